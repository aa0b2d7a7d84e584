/*
 * Builds the texts of the order documents and lists from plain values. Each function compares its
 * inputs with fixed marker strings and joins lines with LineBreak. rnrJobDetailsText is the
 * exception and uses a lone carriage return. The stock and R&R list choices map a number to a
 * heading and a filter string for the list's table or query.
 */
#include "reports/DocumentTexts.h"

#include "reports/DocumentKinds.h"
#include "reports/ReportTexts.h"

namespace reports {

namespace {

// Appends a line break first when the text already holds something.
void addLine(QString& text, const QString& line)
{
    if (!text.isEmpty())
        text += LineBreak;
    text += line;
}

}  // namespace

bool isReceipt(double balance)
{
    // For example, a balance of 0.009 gives a receipt, 0.01 gives an invoice and -5 gives a
    // receipt.
    return balance < 0.01;
}

bool hasFoundationsWork(const QStringList& lineDescriptions)
{
    for (const QString& description : lineDescriptions)
        if (description == QLatin1String("New Foundations*") || description == QLatin1String("NAMM Pinnings*"))
            return true;
    return false;
}

QString priorityJobText(const QString& rabbi, const QString& stone, const QString& position)
{
    QString text;
    // The rabbi and stone lines end with a break but the position line does not, so with a rabbi
    // alone the text ends in a line break.
    if (!rabbi.isEmpty())
        text += QStringLiteral("Rabbi ") + rabbi + LineBreak;
    if (!stone.isEmpty())
        text += QStringLiteral("Stone : ") + stone + LineBreak;
    if (!position.isEmpty())
        text += QStringLiteral("Position : ") + position;
    return text;
}

QString sundriesText(const QStringList& descriptions)
{
    if (descriptions.isEmpty())
        return QString();
    QString text = QStringLiteral("Sundries");
    // A break and three spaces go before each description, so the text never ends in a break.
    for (const QString& description : descriptions)
        text += LineBreak + QStringLiteral("   ") + description;
    return text;
}

QString additionsText(const QStringList& descriptions)
{
    if (descriptions.isEmpty())
        return QString();
    QStringList lines;
    for (const QString& description : descriptions)
        lines << QStringLiteral("   ") + description;
    // Gives the same layout as sundriesText, built by joining the lines instead of appending them.
    return QStringLiteral("Additions") + LineBreak + lines.join(LineBreak);
}

QString customOrderText(const QString& stone)
{
    // "none" and "None" also clear the block, because the stone is compared in capitals.
    if (stone.toUpper() == QLatin1String("NONE"))
        return QString();
    return QStringLiteral("Custom Order") + LineBreak + stone;
}

QString workSheetInscriptionHeading(const QString& lettering)
{
    if (lettering.isEmpty() || lettering == QLatin1String("NO LETTERING REQUIRED"))
        return QString();
    // The heading is pushed right by 28 spaces. For example, "Gold" gives 28 spaces and then
    // "Inscription in Gold to read:".
    return QString(28, u' ') + QStringLiteral("Inscription in ") + lettering + QStringLiteral(" to read:");
}

QString orderDetails1(const WorkSheetValues& v)
{
    QString text;
    // "NONE" matches only in exactly that case, while "No Tile" matches in any case.
    if (v.photoTile != QLatin1String("NONE") && v.photoTile.toUpper() != QLatin1String("NO TILE"))
        text += v.photoTile + LineBreak;
    // The flower container text has no trailing break; the INCY line after it starts on a new line
    // only because addLine adds one.
    if (v.flowerContainer != QLatin1String("NON")) {
        const QString kind = v.flowerContainer.toUpper();
        if (kind == QLatin1String("2LR"))
            text += QStringLiteral("Extra ");
        else if (kind == QLatin1String("2NW"))
            text += QStringLiteral("Two New ");
        text += QStringLiteral("Flower Container");
    }
    if (v.incy)
        addLine(text, QStringLiteral("INCY"));
    // This line carries its own trailing break, so the next line of the block follows a blank
    // line. When it is the last line, the block ends in a break.
    if (v.pictureFrame)
        addLine(text, QStringLiteral("Picture Frame") + LineBreak);
    if (v.groundAnchor)
        addLine(text, QStringLiteral("Ground Anchor"));
    if (v.clean)
        addLine(text, QStringLiteral("Clean"));
    return text;
}

QString orderDetails2(const WorkSheetValues& v)
{
    QString text;
    if (v.newFoundation)
        text += QStringLiteral("New Foundation");
    // The ground-anchor flag prints "NAMM Pinning" here as well as "Ground Anchor" in the first
    // block.
    if (v.groundAnchor)
        addLine(text, QStringLiteral("NAMM Pinning"));
    if (v.tubType != QLatin1String("NONE"))
        addLine(text, v.tub + u' ' + v.tubType + u' ');
    if (v.pebChip != QLatin1String("NONE"))
        addLine(text, v.pebChip + QStringLiteral(" (") + v.pebChipColour + QStringLiteral(") x ") + QString::number(v.pebChipQty));
    return text;
}

QString rnrJobDescription(bool headStone, bool kerbs)
{
    // Both gives "Remove Head Stone and Kerbs". The headstone alone gives "Only Remove Head Stone
    // " with a trailing space.
    if (headStone && kerbs)
        return QStringLiteral("Remove ") + QStringLiteral("Head Stone ") + QStringLiteral("and ") + QStringLiteral("Kerbs");
    if (headStone)
        return QStringLiteral("Only Remove ") + QStringLiteral("Head Stone ");
    if (kerbs)
        return QStringLiteral("Only Remove ") + QStringLiteral("Kerbs");
    return QString();
}

QString rnrJobDetailsText(bool headStone, bool kerbs)
{
    // With neither part chosen, the text ends in the five spaces.
    return QStringLiteral("Job Details") + u'\r' + QString(5, u' ') + rnrJobDescription(headStone, kerbs);
}

StockListChoice stockListChoice(int kind)
{
    switch (kind) {
    // The strings are filters on the stock table. The empty filter of the default case means every
    // row is listed.
    case StockStones: return {QStringLiteral("Stones Only"), QStringLiteral("(IsStone)")};
    case StockAccessories: return {QStringLiteral("Accessories Only"), QStringLiteral("NOT(IsStone)")};
    case StockLow: return {QStringLiteral("Low Stock"), QStringLiteral("(ReOrder)")};
    default: return {QStringLiteral("All Stock"), QString()};
    }
}

RnRListChoice rnrListChoice(int listKind)
{
    // Numbers 2 to 4 add a Location match to the active condition; 1 and any other number give
    // every active job.
    switch (listKind) {
    case 2: return {QStringLiteral("All In Workyard"), QStringLiteral("(IsActive = True ) AND (Location = 'In Workyard')")};
    case 3: return {QStringLiteral("All to be collected"), QStringLiteral("(IsActive = True ) AND (Location = 'Not Collected')")};
    case 4: return {QStringLiteral("All that have been returned"), QStringLiteral("(IsActive = True ) AND (Location = 'Returned')")};
    default: return {QStringLiteral("All Active"), QStringLiteral("(IsActive = True )")};
    }
}

}  // namespace reports
