#include "orders/OrderSummaryRows.h"

#include "data/dmOrder.h"
#include "data/dmVase.h"
#include "orders/OrderEditorRules.h"
#include "orders/OrderPricing.h"
#include "ui/RichText.h"

namespace orders {

namespace {

using engine::TableView;

QString text(const engine::Dataset& d, const char* field)
{
    return d.fieldByName(QString::fromLatin1(field)).asString();
}

double number(const engine::Dataset& d, const char* field)
{
    return d.fieldByName(QString::fromLatin1(field)).asFloat();
}

bool flag(const engine::Dataset& d, const char* field)
{
    return d.fieldByName(QString::fromLatin1(field)).asBoolean();
}

bool isNone(const QString& value)
{
    return value.toUpper() == QLatin1String("NONE");
}

// A stone or design is on the order unless its field holds the sentinel or nothing.
std::optional<QString> chosen(const QString& value)
{
    if (value.isEmpty() || isNone(value))
        return std::nullopt;
    return value;
}

// The net price of the first line of the order matching `matches`; nothing when none does.
std::optional<double> linePrice(const TableView& lines, const std::function<bool(const QString&)>& matches)
{
    const int description = lines.fieldIndex(QStringLiteral("Description"));
    const int price = lines.fieldIndex(QStringLiteral("PriceExcVAT"));
    for (int row = 0; row < lines.recordCount(); ++row)
        if (matches(lines.valueAt(row, description).toString()))
            return lines.valueAt(row, price).toDouble();
    return std::nullopt;
}

std::optional<double> linePrice(const TableView& lines, const QString& description)
{
    return linePrice(lines, [&description](const QString& d) { return d == description; });
}

std::optional<double> linePriceStartingWith(const TableView& lines, const QString& start)
{
    return linePrice(lines, [&start](const QString& d) { return d.startsWith(start); });
}

double flowerContainerPrice(const TableView& lines, const QString& fc, QStringList& messages)
{
    const QString code = fc.toUpper();
    QString start;
    QString missing;
    if (code == QLatin1String("2LR")) {
        start = QStringLiteral("Flower Container - 2LR");
        missing = QStringLiteral("Extra Flower Containers Price not found");
    } else if (code == QLatin1String("2NW")) {
        start = QStringLiteral("Two New Flower Containers");
        missing = QStringLiteral("Two New Flower Containers Price not found");
    } else {
        return 0;
    }
    const std::optional<double> price = linePriceStartingWith(lines, start);
    if (!price)
        messages << QStringLiteral("Error\n") + missing;
    return price.value_or(0);
}

QString rnrText(bool headstone, bool kerbs)
{
    QString t;
    if (headstone)
        t += QStringLiteral("Headstone ");
    if (headstone && kerbs)
        t += QStringLiteral("and ");
    if (kerbs)
        t += QStringLiteral("Kerbs");
    return t;
}

double sum(const QList<PricedRow>& rows)
{
    Decimal total;
    for (const PricedRow& r : rows)
        total += dec(r.excVat);
    return total.toDouble();
}

SummaryRow amountRow(const QString& key, const QString& caption, bool shown, double amount, RowStyle otherwise,
                     const QString& absentText, bool captionGreyWhenAbsent = false)
{
    SummaryRow r;
    r.key = key;
    r.caption = caption;
    if (shown) {
        r.value = currencyText(amount);
    } else {
        r.value = absentText;
        r.style = otherwise;
        r.captionGrey = captionGreyWhenAbsent;
    }
    return r;
}

SummaryRow greyWhenAbsent(const QString& key, const QString& caption, bool shown, double amount, const QString& absentText)
{
    return amountRow(key, caption, shown, amount, RowStyle::AbsentGrey, absentText, true);
}

SummaryRow redWhenAbsent(const QString& key, const QString& caption, bool shown, double amount, const QString& absentText)
{
    return amountRow(key, caption, shown, amount, RowStyle::AbsentRed, absentText);
}

}  // namespace

QString summaryAddress(const QString& name, const QString& addressMemo, const QString& postCode)
{
    QString address = ui::richTextToPlain(addressMemo);
    // The post code goes on a line of its own under the address's last line.
    if (!address.isEmpty() && !postCode.isEmpty() && !address.endsWith(QLatin1Char('\n')))
        address += QLatin1Char('\n');
    return name + QLatin1Char('\n') + address + postCode;
}

QString sundriesText(int count)
{
    if (count == 0)
        return QStringLiteral("No Sundries");
    return QString::number(count) + QLatin1Char(' ')
           + (count == 1 ? QStringLiteral("Sundry") : QStringLiteral("Sundries")) + QStringLiteral(" on this order");
}

GatheredSummary gatherSummary(data::TOrderDM& dm, data::TVaseDM* vases, const SummaryRequest& editor)
{
    GatheredSummary out;
    SummaryValues& v = out.values;
    OrderPricing pricing(dm, vases);
    // Also narrows the lines and detail views to the order.
    const OrderFacts f = pricing.readFacts();
    const TableView& h = *dm.OrderHeadTable;
    const TableView& lines = *dm.OrderLineTable;

    v.addressText = summaryAddress(text(h, "Name"), text(h, "Address"), text(h, "PostCode"));
    v.stone = chosen(f.stone);
    v.stonePrice = f.stoneExcVat;
    v.design = chosen(text(h, "StoneDesign"));
    v.designPrice = number(h, "DesignExcVat");
    v.inscriptionCost = editor.inscriptionCost;
    if (editor.extraFlowerContainer)
        v.flowerContainer = flowerContainerPrice(lines, f.fc, out.messages);
    if (f.newFoundation && linePrice(lines, QStringLiteral("New Foundations*")))
        v.newFoundations = f.nfExcVat;
    if (f.groundAnchor)
        v.nammPinnings = linePrice(lines, QStringLiteral("NAMM Pinnings*")).value_or(0);
    v.pictureFrame = linePrice(lines, QStringLiteral("Picture Frame")).value_or(0);
    v.cemeteryFee = number(h, "CemFee");

    if (!isNone(f.kerb)) {
        v.kerbText = kerbLine(f).description;
        const QString wanted = v.kerbText.toUpper();
        const std::optional<double> price =
            linePrice(lines, [&wanted](const QString& d) { return d.toUpper() == wanted; });
        if (!price)
            out.messages << QStringLiteral("Not Found in order : \"") + v.kerbText + QLatin1Char('"');
        v.kerbPrice = price.value_or(0);
    } else {
        v.kerbText = f.kerb;
    }

    v.rnrText = rnrText(f.rnr, f.rnrKerb);
    v.rnrPrice = (dec(f.rnrHeadExcVat) + dec(f.rnrKerbExcVat)).toDouble();
    v.storage = f.storagePrice.excVat;
    v.cleaning = f.cleanExcVat;
    v.cleanDesc = text(h, "CleanDesc");
    if (flag(h, "IsPhotoTile")) {
        v.photoTile = text(h, "PhotoTile");
        v.photoTilePrice = f.photoTilePrice.excVat;
    }
    if (!isNone(f.tubType)) {
        v.tub = f.tub;
        v.tubPrice = f.tubPriceExcVat;
    }
    if (isCatalogueOrder(f.qvk)) {
        v.catalogue = catalogueDescription(f);
        v.cataloguePrice = f.qvkTotalExcVat;
    }
    v.vaseTotal = vasesNetTotal(f.vases);
    v.vaseList = vaseListText(f.vases);
    v.etchingDesc = f.etching1Desc;
    v.etchingPrice = f.etching1ExcVat;
    v.discount = f.discountExcVat;
    v.sundryCount = int(f.sundries.size());
    v.sundriesText = sundriesText(v.sundryCount);
    v.sundriesTotal = sum(f.sundries);
    v.additionCount = int(f.additions.size());
    v.additionsTotal = sum(f.additions);
    int unpriced = 0;
    for (const PricedRow& a : f.additions)
        if (a.excVat == 0)
            ++unpriced;
    if (unpriced > 0)
        out.messages << QString::number(unpriced) + QStringLiteral(" of the Additions had no price assigned to them");

    v.totalExcVat = number(h, "TotalExcVat");
    v.vat = number(h, "VAT");
    v.totalIncVat = number(h, "TotalincVat");
    return out;
}

GatheredSummary gatherSummary(const SummaryRequest& editor)
{
    return gatherSummary(*data::OrderDM, data::VaseDM, editor);
}

QList<SummaryRow> orderDetailRows(const SummaryValues& v)
{
    QList<SummaryRow> rows;

    SummaryRow memorial = greyWhenAbsent(QStringLiteral("Memorial"), QStringLiteral("Memorial:"), v.stone.has_value(),
                                         v.stonePrice, QStringLiteral("No Memorial"));
    memorial.captionHint = v.stone.value_or(QString());
    rows << memorial;

    SummaryRow design = greyWhenAbsent(QStringLiteral("Design"), QStringLiteral("Design :"), v.design.has_value(),
                                       v.designPrice, QStringLiteral("No Design"));
    if (v.design)
        design.captionHint = QStringLiteral("Design 1: ") + *v.design;
    rows << design;

    rows << redWhenAbsent(QStringLiteral("Inscription"), QStringLiteral("Inscription Cost:"), v.inscriptionCost > 0,
                          v.inscriptionCost, QStringLiteral("None"));
    rows << greyWhenAbsent(QStringLiteral("FlowerContainer"), QStringLiteral("Extra Flower Container:"),
                           v.flowerContainer > 0, v.flowerContainer, QStringLiteral("No"));
    rows << greyWhenAbsent(QStringLiteral("NewFoundations"), QStringLiteral("New Foundations:"), v.newFoundations > 0,
                           v.newFoundations, QStringLiteral("No"));
    rows << greyWhenAbsent(QStringLiteral("NammPinnings"), QStringLiteral("NAMM Pinnings:"), v.nammPinnings > 0,
                           v.nammPinnings, QStringLiteral("No"));
    rows << greyWhenAbsent(QStringLiteral("PictureFrame"), QStringLiteral("Picture Frame:"), v.pictureFrame > 0,
                           v.pictureFrame, QStringLiteral("No"));

    SummaryRow fee = greyWhenAbsent(QStringLiteral("CemeteryFee"), QStringLiteral("Cemetery Fee:"), v.cemeteryFee > 0,
                                    v.cemeteryFee, QStringLiteral("None"));
    if (v.cemeteryFee > 0)
        fee.value += QStringLiteral(" (No VAT)");
    rows << fee;

    const bool kerb = !isNone(v.kerbText);
    SummaryRow kerbRow = amountRow(QStringLiteral("Kerb"), QStringLiteral("Kerb:"), kerb, v.kerbPrice,
                                   RowStyle::AbsentGrey, QStringLiteral("No Kerb"));
    kerbRow.valueItalic = !kerb;
    kerbRow.valueHint = v.kerbText;
    rows << kerbRow;

    SummaryRow rnr = redWhenAbsent(QStringLiteral("RNR"), QStringLiteral("R&&R:"), v.rnrPrice > 0, v.rnrPrice,
                                   QStringLiteral("None"));
    rnr.valueHint = v.rnrText;
    rows << rnr;

    rows << redWhenAbsent(QStringLiteral("Storage"), QStringLiteral("Storage:"), v.storage > 0, v.storage,
                          QStringLiteral("None"));

    SummaryRow cleaning = redWhenAbsent(QStringLiteral("Cleaning"), QStringLiteral("Cleaning:"), v.cleaning > 0,
                                        v.cleaning, QStringLiteral("None"));
    if (v.cleaning > 0)
        cleaning.valueHint = v.cleanDesc;
    rows << cleaning;

    SummaryRow tile = redWhenAbsent(QStringLiteral("PhotoTile"), QStringLiteral("Photo Tile:"), v.photoTile.has_value(),
                                    v.photoTilePrice, QStringLiteral("No Phototile"));
    tile.valueHint = v.photoTile.value_or(QString());
    rows << tile;

    SummaryRow tub = redWhenAbsent(QStringLiteral("Tub"), QStringLiteral("Tub:"), v.tub.has_value(), v.tubPrice,
                                   QStringLiteral("No Tub"));
    tub.valueHint = v.tub.value_or(QString());
    rows << tub;

    SummaryRow qvk = redWhenAbsent(QStringLiteral("QVK"), QStringLiteral("QVK:"), v.catalogue.has_value(),
                                   v.cataloguePrice, QStringLiteral("Not a Catalogue order"));
    qvk.valueHint = v.catalogue.value_or(QString());
    rows << qvk;

    SummaryRow vase = redWhenAbsent(QStringLiteral("Vase"), QStringLiteral("Vase:"), v.vaseTotal != 0, v.vaseTotal,
                                    QStringLiteral("No Vases On Order"));
    if (v.vaseTotal != 0)
        vase.valueHint = v.vaseList;
    rows << vase;

    const bool etching = !isNone(v.etchingDesc);
    SummaryRow etch = redWhenAbsent(QStringLiteral("Etching"), QStringLiteral("Etching:"), etching, v.etchingPrice,
                                    QStringLiteral("No Etching On Order"));
    if (etching)
        etch.valueHint = v.etchingDesc;
    rows << etch;

    SummaryRow sundries = greyWhenAbsent(QStringLiteral("Sundries"), QStringLiteral("Sundries:"), v.sundryCount > 0,
                                         v.sundriesTotal, QStringLiteral("No Sundries"));
    sundries.captionHint = v.sundriesText;
    rows << sundries;

    SummaryRow additions = greyWhenAbsent(QStringLiteral("Additions"), QStringLiteral("Additions:"),
                                          v.additionCount > 0, v.additionsTotal, QStringLiteral("No Additions"));
    additions.captionHint = QStringLiteral("There are ") + QString::number(v.additionCount) + QStringLiteral(" additions");
    rows << additions;
    return rows;
}

SummaryRow discountRow(double discount)
{
    SummaryRow r;
    r.key = QStringLiteral("Discount");
    r.caption = QStringLiteral("Discountl:");
    r.value = currencyText(discount);
    r.valueRed = discount != 0;
    r.valueHint = discount != 0 ? QStringLiteral("Discount") : QStringLiteral("No Discount");
    return r;
}

}  // namespace orders
