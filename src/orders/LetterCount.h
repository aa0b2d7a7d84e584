#pragma once
// Counting the chargeable letters of an inscription and the texts the order editor shows
// for them: the inscription group's caption, the memo's hint and the inscription-cost
// panel of the status bar.

#include "orders/Money.h"

#include <QString>

#include <optional>

namespace orders {

// The hint of the inscription memo, set at every count.
inline const QString kComplimentaryLettersHint = QStringLiteral("Complimentary letters <space> . , -'");

// Every character counts except the space, the apostrophe, the comma, the hyphen, the
// full stop, carriage return and line feed: digits and other punctuation are cut too.
bool isCountedLetter(QChar c);
int countLetters(const QString& inscription);

// The free letters typed in the "&Free Letters" box as a whole number; an empty box counts
// as 0. Nothing when the text is not a whole number.
std::optional<int> freeLettersFromText(const QString& text);

// What one count gives: the numbers and the texts the editor shows (UpdateInscriptionCount).
struct InscriptionCount {
    int counted = 0;          // n, the chargeable characters of the inscription
    int freeLetters = 0;      // free, from the free-letters box
    int charged = 0;          // max(0, n - free): UpdateInscriptionCount's result
    Decimal cost;             // charged x ExtraLetterPrice, net: InscriptionCost
    QString groupCaption;     // caption of the "Inscription" group
    QString costPanel;        // status panel 1
    QString memoHint;         // hint of the inscription memo
};

// Counts `inscription` against the free-letters box text; the cost panel adds the VAT of
// the cost at `vatRate` (the VATRate setting). The caller has checked the box text with
// freeLettersFromText().
InscriptionCount countInscription(const QString& inscription, const QString& freeLettersText, int freeLetters,
                                  double extraLetterPrice, double vatRate);

// The description of the order line for the inscription.
QString inscriptionLineText(const InscriptionCount& count, double extraLetterPrice, const QString& lettering);

}  // namespace orders
