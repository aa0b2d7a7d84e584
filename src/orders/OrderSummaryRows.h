#pragma once
// What the order summary shows: the net amount of every item of the current order, read
// from the order as the last rebuild left it, and the rows of the window built from them.
// The window only paints the rows; a test reads them here.

#include "orders/OrderEditorLinks.h"
#include "orders/OrderLineBuilder.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace data {
class TOrderDM;
class TVaseDM;
}

namespace orders {

// The values of one order for the summary; every amount is net.
struct SummaryValues {
    QString addressText;               // Name, a line break, the address and the post code

    std::optional<QString> stone;      // none when "NONE" or empty
    double stonePrice = 0;
    std::optional<QString> design;
    double designPrice = 0;
    double inscriptionCost = 0;
    double flowerContainer = 0;
    double newFoundations = 0;
    double nammPinnings = 0;
    double pictureFrame = 0;
    double cemeteryFee = 0;
    QString kerbText;                  // the kerb description, or Kerb itself when "NONE"
    double kerbPrice = 0;
    QString rnrText;                   // "Headstone and Kerbs", "Kerbs", ...; empty when none
    double rnrPrice = 0;
    double storage = 0;
    double cleaning = 0;
    QString cleanDesc;
    std::optional<QString> photoTile;  // only while IsPhotoTile
    double photoTilePrice = 0;
    std::optional<QString> tub;        // only while TubType is not "NONE"
    double tubPrice = 0;
    std::optional<QString> catalogue;  // the catalogue memorial's description
    double cataloguePrice = 0;
    double vaseTotal = 0;
    QString vaseList;                  // as the editor's "Vases" hint lists them
    QString etchingDesc;
    double etchingPrice = 0;
    double discount = 0;
    int sundryCount = 0;
    QString sundriesText;
    double sundriesTotal = 0;
    int additionCount = 0;
    double additionsTotal = 0;

    // The "Price Summary": the header's totals as the rebuild wrote them.
    double totalExcVat = 0;
    double vat = 0;
    double totalIncVat = 0;
};

// The values and the messages to show before the window opens (missing lines of a
// flower container or kerb, additions without a price), in the order they arise.
struct GatheredSummary {
    SummaryValues values;
    QStringList messages;
};

// Reads the current order of `orders` (its header, the lines of the last rebuild and its
// detail rows; vases from `vases` when given) with what the editor hands over.
GatheredSummary gatherSummary(data::TOrderDM& orders, data::TVaseDM* vases, const SummaryRequest& editor);
// Over the program's data modules.
GatheredSummary gatherSummary(const SummaryRequest& editor);

// Name, a line break, the address memo's plain text and the post code (the last two run
// together, as the summary has always shown them).
QString summaryAddress(const QString& name, const QString& addressMemo, const QString& postCode);

// "No Sundries", "1 Sundry on this order", "3 Sundries on this order".
QString sundriesText(int count);

// How a row's value is painted; the three must stay distinguishable.
enum class RowStyle {
    Value,        // normal text: the amount as currency
    AbsentRed,    // the value text in red
    AbsentGrey,   // the value text in grey bold
};

struct SummaryRow {
    QString key;           // the stem of its labels' object names: <key>Label, <key>Value
    QString caption;       // as the window's label reads it
    QString value;
    RowStyle style = RowStyle::Value;
    bool captionGrey = false;  // the caption in grey italic
    bool valueItalic = false;  // "No Kerb" is grey italic
    bool valueRed = false;     // a discount shows its amount in red
    QString captionHint;
    QString valueHint;
};

// The rows of "Order Details (Exc. VAT)", top to bottom.
QList<SummaryRow> orderDetailRows(const SummaryValues& values);
// "Discountl:" in "Price Summary".
SummaryRow discountRow(double discount);

}  // namespace orders
