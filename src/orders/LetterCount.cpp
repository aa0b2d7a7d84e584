/*
 * Counts the chargeable characters of an inscription and builds, from that count, the free
 * letters, the price per letter and the VAT rate, the group caption, the cost panel and the order
 * line's text. Amounts go through Decimal, so cost and VAT are exact until they are turned into
 * text.
 */
#include "orders/LetterCount.h"

#include "data/Options.h"

#include <cmath>
#include <limits>

namespace orders {

bool isCountedLetter(QChar c)
{
    // Compared as UTF-16 code units; only these seven characters are excluded.
    switch (c.unicode()) {
    case ' ':
    case '\'':
    case ',':
    case '-':
    case '.':
    case '\r':
    case '\n':
        return false;
    // A character beyond the Basic Multilingual Plane is two code units; only the high half is
    // counted, so it counts once.
    default:
        // The second half of a surrogate pair belongs to a character already counted.
        return !c.isLowSurrogate();
    }
}

int countLetters(const QString& inscription)
{
    int n = 0;
    for (const QChar c : inscription)
        if (isCountedLetter(c))
            ++n;
    return n;
}

std::optional<int> freeLettersFromText(const QString& text)
{
    // An empty box, or one holding only spaces, means no free letters.
    if (text.trimmed().isEmpty())
        return 0;
    const std::optional<double> v = data::Options::toNumber(text);
    // A fraction such as 2.5, text that is not a number and anything beyond int's range give
    // nothing; a negative whole number passes.
    if (!v || *v != std::trunc(*v) || std::fabs(*v) > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*v);
}

InscriptionCount countInscription(const QString& inscription, const QString& freeLettersText, int freeLetters,
                                  double extraLetterPrice, double vatRate)
{
    InscriptionCount c;
    c.counted = countLetters(inscription);
    c.freeLetters = freeLetters;
    // More free letters than letters charges nothing: 30 letters with 50 free gives 0, not -20.
    c.charged = std::max(0, c.counted - freeLetters);
    c.cost = Decimal::fromInt(c.charged) * dec(extraLetterPrice);
    c.memoHint = kComplimentaryLettersHint;

    // With 10 free letters: 12 counted gives "Letters Charged for 2", 10 gives "No Free Letters
    // Left", and 8 gives "(8 of 10 letters used)", the box text shown as typed.
    if (c.counted > freeLetters)
        c.groupCaption = QStringLiteral("Inscription - Letters Charged for %1").arg(c.counted - freeLetters);
    else if (c.counted == freeLetters)
        c.groupCaption = QStringLiteral("Inscription - No Free Letters Left");
    else
        c.groupCaption = QStringLiteral("Inscription (%1 of %2 letters used)").arg(c.counted).arg(freeLettersText);

    if (c.counted > freeLetters) {
        // lineVat rounds the VAT to thousandths and currencyText rounds the sum to pennies: 3
        // letters at 1.25 and 20 % give 3.75 + 0.75, shown as 4.50.
        const Decimal gross = c.cost + lineVat(c.cost, dec(vatRate));
        c.costPanel = QStringLiteral("Inscription Cost : ") + currencyText(gross.toDouble()) + QStringLiteral(" Inc. VAT");
    } else {
        c.costPanel = QStringLiteral("Inscription Cost : £0.00");
    }
    return c;
}

QString inscriptionLineText(const InscriptionCount& count, double extraLetterPrice, const QString& lettering)
{
    // The test is on the cost, not the count, so letters charged at a price of 0 still give the
    // short text.
    if (count.cost > Decimal())
        return QStringLiteral("Inscription for %1 extra letters used @ %2 per letter using '%3'")
            .arg(count.charged)
            .arg(currencyText(extraLetterPrice), lettering);
    return QStringLiteral("Inscription using '%1'").arg(lettering);
}

}  // namespace orders
