#pragma once
// The stock phrases of the inscription library (Inscriptions.DB). A phrase is one row, or
// two rows sharing one code for a two-line phrase (line 1 first); its code is three digits
// or more. A new phrase takes the highest code + 1, so codes never repeat however phrases
// were edited or deleted; an edited phrase keeps its code.

#include "engine/Connection.h"

#include <QString>

#include <memory>

namespace extras {

enum class PhraseType { Header, OneLine, TwoLine, Children };

struct Phrase {
    PhraseType type = PhraseType::Header;
    QString line1;
    QString line2;  // two-line phrases only
};

class InscriptionPhrases {
public:
    explicit InscriptionPhrases(std::shared_ptr<engine::Connection> connection);

    // "H", "O", "T", "C" and back; an unknown letter reads as a header.
    static QString typeCode(PhraseType type);
    static PhraseType typeFromCode(const QString& code);
    // "Head" for a header, "Body" for the rest.
    static QString position(PhraseType type);

    // The code the next new phrase takes.
    QString nextCode();
    // Stores a new phrase; answers its code.
    QString add(const Phrase& phrase);
    // Gives the phrase `code` new lines and a new type, keeping its code: its rows move to
    // the type, a second row is added or removed as the type needs.
    void change(const QString& code, const Phrase& phrase);

private:
    std::shared_ptr<engine::Connection> m_connection;
};

}  // namespace extras
