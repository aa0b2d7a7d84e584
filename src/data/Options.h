#pragma once
// Settings: rows of Options.db, one key per row, read and written through one of the
// options views (the order, stock and catalogue data modules each have one).
// A key matches only when it is spelt exactly, letter case included.

#include "engine/TableView.h"

#include <optional>

namespace data {

class Options {
public:
    // The value of the first row whose OptionName equals `key`; nothing when missing.
    static std::optional<QString> read(engine::TableView& options, const QString& key);
    // The value as a number, read with the locale's decimal conversion. Throws DbError
    // naming the setting when it is missing or not a number.
    static double readNumber(engine::TableView& options, const QString& key);
    // The value, or `fallback` when the key is missing; still throws when it is there
    // but not a number.
    static double readNumber(engine::TableView& options, const QString& key, double fallback);
    // Sets the key's value, adding the row when the key is missing.
    static void write(engine::TableView& options, const QString& key, const QString& value);
    // Reads a number from a setting's text; nothing when it is not one.
    static std::optional<double> toNumber(const QString& text);

    // The settings the pricing of an order reads: the VAT rate in percent and the number
    // of inscription letters that cost nothing.
    static inline const QString VatRateKey = QStringLiteral("VATRate");
    static inline const QString FreeLettersKey = QStringLiteral("FreeLetters");

    // The proof drawing of an inscription: the margin kept clear round the wording on the
    // stone's face, in millimetres, and for each lettering style the font family its letters
    // are drawn in. A style's key is "Font " and its name, cut to the twenty characters of
    // a key, so two styles alike in their first fifteen characters share one font.
    static inline const QString ProofMarginKey = QStringLiteral("ProofMargin");
    static QString letteringFontKey(const QString& style);

    // The administrator PIN of the order editor's administration shortcut. Only a salted
    // hash of it is kept, under AdminPinKey; while that key is missing the PIN is
    // DefaultAdminPin, whose hash is stored the first time it is asked about. A PIN is
    // never written anywhere as it was typed.
    static constexpr const char* AdminPinKey = "AdminPinHash";
    static constexpr const char* DefaultAdminPin = "9035";
    static bool adminPinMatches(engine::TableView& options, const QString& pin);
    static void setAdminPin(engine::TableView& options, const QString& pin);
    // The stored form of a PIN with a given salt: base64 salt, "$", base64 hash, short
    // enough for an option value (20 characters).
    static QString adminPinHash(const QByteArray& salt, const QString& pin);
};

}  // namespace data
