#pragma once
// The order's priced lines, worked out in memory from what the order header and its detail
// rows hold and what the order editor's controls show. Nothing here reads or writes a
// table: OrderPricing gathers the facts, asks the VAT questions and stores the result.

#include "orders/LetterCount.h"
#include "orders/Money.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace orders {

// The sentinel of the photo-tile choice when no tile is chosen.
inline const QString kNoTile = QStringLiteral("No Tile");

// What the order editor's controls hold when it asks for a rebuild: the unbound boxes as
// their texts, the ticks as they are.
struct EditorValues {
    QString cemeteryFee;              // "&Cemetery fee" box (CemFeeDBEdit)
    int weeksIndex = 4;               // item index of the "Weeks" choice, stored in DateOffSet
    QString freeLetters;              // "&Free Letters" box
    QString lettering;                // "Le&ttering" box
    QString inscription;              // the inscription memo
    bool incy = false;                // "&INCY"
    bool pictureFrame = false;        // "Pi&cture Frame"
    bool storage = false;             // "&Storage"
    bool clean = false;               // "&Clean"
    bool rnr = false;                 // "&R&&R"
    bool customStone = false;         // the custom-stone marker (StoneLookupCB)
    QString photoTile = kNoTile;      // the hidden photo-tile choice (PhotoTileLookUp)
};

// One detail row that becomes one line: a sundry or an addition.
struct PricedRow {
    QString description;
    double excVat = 0;
};

// One vase row of the order (VaseOrder.DB).
struct VaseRow {
    double qty = 0;
    QString qvk;
    QString colour;
    QString head;
    QString base;
    double colourExcVat = 0;
    double headExcVat = 0;
    double baseExcVat = 0;
    double excVat = 0;
};

struct PriceTriple {
    double excVat = 0;
    double vat = 0;
    double incVat = 0;
};

// What the rebuild reads from the order header and its detail rows.
struct OrderFacts {
    QString orderNo;
    bool markedForDeletion = false;

    QString fc;
    bool newFoundation = false;
    double nfExcVat = 0;
    bool groundAnchor = false;
    double gaExcVat = 0;
    QString tubType;
    QString tub;
    double tubPriceExcVat = 0;
    QString stone;
    double stoneExcVat = 0;
    double stoneVatRate = 0;
    double extraLetterPrice = 0;

    QString kerb;
    QString kerbColour;
    QString footStone;
    QString footstoneSize;
    QString pebChip;
    QString pebChipColour;
    double kerbPriceExcVat = 0;
    double kerbColourPriceExcVat = 0;
    double footStonePriceExcVat = 0;
    double pebChipPriceExcVat = 0;
    double pebChipQty = 0;

    bool rnr = false;
    bool rnrKerb = false;
    double rnrHeadExcVat = 0;  // from the order's R&R row
    double rnrKerbExcVat = 0;

    PriceTriple storagePrice;           // StoragePriceExcVat, StoragePriceVat, StoragePriceIncVat
    PriceTriple storageSetting;         // the settings StorageExcVat, StorageVAT, StorageIncVat
    PriceTriple photoTilePrice;         // PTExcVAT, PTVAT, PTIncVAT as stored
    std::optional<PriceTriple> photoTileListPrice;  // the price-list row of the chosen tile

    bool clean = false;
    double cleanExcVat = 0;
    QString qvk;
    QString qvkColour;
    QString qvkHeadSize;
    QString qvkBaseSize;
    double qvkTotalExcVat = 0;
    double discountExcVat = 0;
    QString etching1Desc;
    double etching1ExcVat = 0;
    double etching1VatRate = 0;

    QList<PricedRow> sundries;
    QList<PricedRow> additions;
    QList<VaseRow> vases;
};

// The rates and prices the editor fixed when it opened, and the setting read now.
struct PricingRates {
    double current = 0;         // CurrentVatRate: read once when the editor opened
    double setting = 0;         // the VATRate setting now: what a new line gets by default
    std::array<double, 4> extras{};  // ExtrasPrice 1 to 4
};

// One line of the order as the rebuild makes it.
struct LineDraft {
    QString description;
    Decimal net;
    double vatRate = 0;
    int index = 0;
    bool isAddition = false;
    bool isSundry = false;
    // Set by priceLines():
    Decimal vat;      // CalcLineVat: what the totals add up
    Decimal gross;    // net + vat
};

// The header fields the rebuild writes besides the totals.
struct HeaderUpdate {
    double cemFee = 0;
    int dateOffSet = 0;
    double freeLetters = 0;
    QString lettering;
    QString additions;
    bool storage = false;
    PriceTriple storagePrice;
    bool isPhotoTile = false;
    QString photoTile;
    PriceTriple photoTilePrice;
};

struct LinePlan {
    QList<LineDraft> lines;   // in the order they are written; empty descriptions still in
    HeaderUpdate header;
    InscriptionCount inscription;
};

// The checked numbers of the editor's boxes.
struct BoxNumbers {
    double cemFee = 0;
    double freeLetters = 0;   // what FreeLetters takes
    int freeForCount = 0;     // the free letters of the count
};

// Works out every line in the order of the builders, with their Index rules, and the
// header fields they write. Lines whose description comes out empty (the R&R line when no
// R&R is chosen) are kept in the list, because they count in later Index values, and
// dropped by the caller when it stores the lines.
LinePlan planLines(const OrderFacts& facts, const EditorValues& editor, const BoxNumbers& boxes,
                   const PricingRates& rates);

// The kerb line: its description and net sum.
struct KerbLine {
    QString description;
    Decimal net;
};
KerbLine kerbLine(const OrderFacts& facts);
// The R&R line: its description (empty when none) and net sum.
KerbLine rnrLine(const OrderFacts& facts, bool rnrTicked);
// The catalogue memorial's line text: "QVK" + code + " " + colour, and the head and base
// sizes when given.
QString catalogueDescription(const OrderFacts& facts);
QString vaseLineText(const VaseRow& vase);
Decimal vaseLineNet(const VaseRow& vase);

// The answers of the VAT-change question, in the order of its buttons.
enum class VatAnswer {
    Closed = 0,          // the dialog closed without an answer: this line is left as it is
    UpdateThis = 100,    // "&Update this item"
    AllInOrder = 101,    // "&All in this order"
    SkipThis = 102,      // "&Skip this Item"
    SkipAll = 103,       // "S&kip all"
};

// Goes through the lines in order and asks about each one whose rate is neither 0 nor the
// current rate, until an answer stops the questions; sets the rates the answers choose.
// `ask` shows the question and returns the answer. Returns the number of questions asked.
int applyVatRateChange(QList<LineDraft>& lines, double currentRate, const std::function<VatAnswer()>& ask);

// Sets each line's VAT (CalcLineVat) and gross.
void priceLines(QList<LineDraft>& lines);

struct Totals {
    Decimal net;
    Decimal vat;
    Decimal gross;
};
// Throws std::overflow_error, as Decimal::fromDouble does, when a line's amount or a
// total is too large to be stored and read back.
Totals sumLines(const QList<LineDraft>& lines);

// The balance the rebuild stores: gross total minus payments, and 0 when that is below
// a penny (an overpayment included).
Decimal clampedBalance(const Decimal& gross, const Decimal& payments);

// The task code of the job board.
struct TaskCode {
    QString code;
    bool photoTileChosen = false;  // the "&Photo Tile" box is ticked accordingly
};
TaskCode buildTaskCode(const OrderFacts& facts, const EditorValues& editor);

}  // namespace orders
