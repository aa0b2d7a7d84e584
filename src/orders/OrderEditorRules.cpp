#include "orders/OrderEditorRules.h"

#include <QLocale>

namespace orders {

namespace {

const QString kNone = QStringLiteral("NONE");

bool isNone(const QString& text)
{
    return text.toUpper() == kNone;
}

// A choice field left empty means nothing is chosen, as its sentinel does.
bool nothingChosen(const QString& text)
{
    return text.trimmed().isEmpty() || isNone(text);
}

}  // namespace

std::optional<int> weeksChoiceDays(int index)
{
    switch (index) {
    case 0: return 42;
    case 1: return 56;
    case 2: return 70;
    case 4: return 84;
    case 5: return 112;
    default: return std::nullopt;
    }
}

int weeksChoiceFromOffset(double dateOffSet)
{
    const int index = int(dateOffSet);
    if (double(index) != dateOffSet || index < 0 || index >= kWeeksChoices)
        return kWeeksDefault;
    return index;
}

QString editorCaption(const QString& orderNo, const QString& jobNo, bool markedForDeletion)
{
    if (markedForDeletion)
        return QStringLiteral("Warning: This Record Is Marked for Deletion");
    return QStringLiteral("Order ") + orderNo + QStringLiteral(" (") + jobNo + QStringLiteral(") Details");
}

std::optional<QSize> correctedEditorSize(const QSize& size)
{
    QSize corrected = size;
    if (corrected.height() < kEditorMinHeight)
        corrected.setHeight(kEditorMinHeight);
    if (corrected.width() < kEditorMinWidth)
        corrected.setWidth(kEditorMinWidth);
    if (corrected == size)
        return std::nullopt;
    return corrected;
}

QString revisionsLabel(int revisions)
{
    if (revisions <= 0)
        return kNoRevisionsLabel;
    QString text = QStringLiteral("Incriprion has been changed ") + QString::number(revisions) + QStringLiteral(" time");
    if (revisions > 1)
        text += QLatin1Char('s');
    return text;
}

TickDisplay flowerContainerDisplay(const QString& fc, bool onOpening)
{
    TickDisplay d;
    const QString code = fc.toUpper();
    d.hint = code;
    if (code == QLatin1String("NON")) {
        d.caption = QStringLiteral("No &Flower Container");
        return d;
    }
    d.ticked = true;
    if (code == QLatin1String("2LR"))
        d.caption = QStringLiteral("Extra &Flower Container");
    else if (code == QLatin1String("2NW"))
        d.caption = onOpening ? QStringLiteral("Two New Flower Container") : QStringLiteral("2 New &Flower Containers");
    else
        d.caption = QStringLiteral("&Flower Container");
    return d;
}

bool hasKerb(const QString& kerb)
{
    return !nothingChosen(kerb);
}

Badge kerbsBadge(const QString& kerb, const QString& kerbDescription)
{
    if (!hasKerb(kerb))
        return {QString(), QStringLiteral("No Kerbs")};
    return {QStringLiteral("+"), kerbDescription};
}

double vasesNetTotal(const QList<VaseRow>& vases)
{
    Decimal total;
    for (const VaseRow& v : vases)
        total += vaseLineNet(v);
    return total.toDouble();
}

QString vaseListText(const QList<VaseRow>& vases)
{
    QString text = QString::number(vases.size()) + QLatin1Char(' ')
                   + (vases.size() == 1 ? QStringLiteral("Item on order:") : QStringLiteral("Items on order:"));
    for (const VaseRow& v : vases)
        text += QLatin1Char('\n') + QLocale().toString(v.qty) + QStringLiteral(" x ") + v.qvk;
    return text;
}

Badge vasesBadge(const QList<VaseRow>& vases)
{
    if (vases.isEmpty())
        return {QString(), QStringLiteral("No Vases/Splays/Accessories on order")};
    return {QString::number(vases.size()), vaseListText(vases) + QLatin1Char('\n') + currencyText(vasesNetTotal(vases))
                                               + QStringLiteral(" Exc. VAT")};
}

Badge discountBadge(double discountIncVat)
{
    if (discountIncVat == 0)
        return {};
    return {currencyText(discountIncVat), QString()};
}

Badge etchingBadge(const QString& etching1Desc)
{
    if (nothingChosen(etching1Desc))
        return {QString(), QStringLiteral("Add Etching Details")};
    return {QStringLiteral("+"), QStringLiteral("Edit Etching Details") + QLatin1Char('\n') + etching1Desc};
}

bool isCatalogueOrder(const QString& qvk)
{
    return !qvk.isEmpty() && qvk != QLatin1String("000");
}

QString catalogueBadge(const QString& qvk)
{
    return isCatalogueOrder(qvk) ? qvk : QString();
}

bool hasCustomStone(const QString& stone)
{
    return !nothingChosen(stone);
}

Badge customStoneBadge(const QString& stone)
{
    if (!hasCustomStone(stone))
        return {};
    return {QStringLiteral("+"), stone};
}

QString countBadge(int count)
{
    return count > 0 ? QString::number(count) : QString();
}

CleanDisplay cleanDisplayOnOpening(bool clean, const QString& cleanDesc, double cleanExcVat)
{
    CleanDisplay d;
    if (clean || !isNone(cleanDesc)) {
        d.ticked = true;
        d.labelVisible = true;
        d.label = cleanDesc + QLatin1Char(' ') + currencyText(cleanExcVat);
    }
    return d;
}

CleanDisplay cleanDisplayAfterDialog(const QString& cleanDesc, double cleanIncVat)
{
    CleanDisplay d;
    if (!isNone(cleanDesc)) {
        d.ticked = true;
        d.labelVisible = true;
        d.label = cleanDesc + QStringLiteral(" (") + currencyText(cleanIncVat) + QLatin1Char(')');
    }
    return d;
}

bool hasTub(const QString& tubType)
{
    return !tubType.isEmpty() && !isNone(tubType);
}

TickDisplay tubsDisplay(const QString& tubType, const QString& tub)
{
    TickDisplay d;
    d.caption = QStringLiteral("Tubs");
    if (hasTub(tubType)) {
        d.ticked = true;
        d.hint = tubType.toUpper() + QLatin1Char(' ') + tub.toUpper();
    }
    return d;
}

bool isFordLocation(const QString& location)
{
    return location.left(4) == QLatin1String("FORD");
}

bool graveNoAccepts(QChar typed)
{
    const QChar c = typed.toUpper();
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

std::optional<double> moneyFromBox(const QString& text)
{
    QString t = text.trimmed();
    const QLocale locale;
    const QString symbol = locale.currencySymbol();
    if (!symbol.isEmpty())
        t.remove(symbol);
    t = t.trimmed();
    if (t.isEmpty())
        return 0.0;
    bool ok = false;
    double v = locale.toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

QString notANumberMessage(const QString& box, const QString& text, bool wholeNumber)
{
    return QStringLiteral("The %1 box holds \"%2\", which is not a %3.\nPlease type a number; nothing was stored.")
        .arg(box, text, wholeNumber ? QStringLiteral("whole number") : QStringLiteral("number"));
}

QString jobNumberCopiedMessage(const QString& jobNo)
{
    return QStringLiteral("Job Number ") + jobNo + QStringLiteral(" copied to clipboard");
}

QString notesCaption(const QString& orderNo)
{
    return QStringLiteral("Notes for Order ") + orderNo;
}

}  // namespace orders
