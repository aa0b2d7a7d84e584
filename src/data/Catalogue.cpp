#include "data/Catalogue.h"

#include <QHash>

#include <stdexcept>

namespace data {

namespace {

using engine::FieldDef;
using engine::IndexDef;
using engine::TableDef;
using enum engine::FieldType;

// An index the views select by name ("iDueDate"); it orders by the one field its name spells.
IndexDef named(const char* name, const char* field)
{
    return IndexDef{QString::fromLatin1(name), {QString::fromLatin1(field)}, false};
}

// An index the engine names itself: behind a view ordered by a field list, or on a key
// or link that look-ups, filters and master/detail links search by.
IndexDef by(const char* field)
{
    return IndexDef{QString(), {QString::fromLatin1(field)}, false};
}

// ---- Contacts and order headers -------------------------------------------------------

// CustomerID identifies a contact, but nothing enforces its uniqueness beyond the way
// numbers are generated, so its index is not unique either.
TableDef contacts()
{
    return {"Contacts.db", {
        {"Index", AutoInc},
        {"CustomerID", Text, 13},
        {"Name", Text, 80},
        {"Adddress", Memo},
        {"PostCode", Text, 12},
        {"ContactNos", Memo},
        {"DateAdded", Date},
        {"Notes", Memo},
        {"FollowUp", Logical},
        {"NextContact", Date},
        {"IsClient", Logical},
        {"IsSupplier", Logical},
        {"Email", Text, 120},
    }, {by("CustomerID")}};
}

// OrderNo is the order's key and every detail row's link. The program does not enforce
// its uniqueness, and an existing data folder may hold duplicates, so the index that
// speeds up searching by it is not unique.
TableDef orderHead()
{
    return {"OrderHead.DB", {
        {"Index", AutoInc},
        {"OrderNo", Text, 13},
        {"ClientID", Text, 13},
        {"Name", Text, 80},
        {"Address", Memo},
        {"PostCode", Text, 12},
        {"ContactNos", Memo},
        {"OrderDate", Date},
        {"DueDate", Date},
        {"DateOffSet", Float},
        {"TotalExcVat", Money},
        {"VAT", Money},
        {"TotalincVat", Money},
        {"Balance", Money},
        {"Inscription", Memo},
        {"Notes", Memo},
        {"Location", Text, 80},
        {"LocationABV", Text, 8},
        {"Section", Text, 10},
        {"GraveNo", Text, 10},
        {"FreeLetters", Float},
        {"Incy", Logical},
        {"ExtraLetterPrice", Money},
        {"Deposit", Money},
        {"PaidInFull", Logical},
        {"JobNo", Text, 8},
        {"Information", Memo},
        {"TcReceived", Logical},
        {"TcReceivedOn", Date},
        {"TcReminderSent", Logical},
        {"TcReminderSentOn", Date},
        {"Additional", Memo},
        {"AdditionalCost", Money},
        {"MFD", Logical},
        {"Additions", Text, 4},
        {"Active", Logical},
        {"Lettering", Text, 30},
        {"CemFee", Float},
        {"StoneDesign", Text, 20},
        {"DesignExcVat", Float},
        {"DesignVatRate", Float},
        {"Stone", Text, 80},
        {"StoneExcVat", Float},
        {"StoneVatRate", Float},
        {"Invoiced", Logical},
        {"InvoicedOn", Date},
        {"Task", Text, 14},
        {"IsPhotoTile", Logical},
        {"PhotoTile", Text, 12},
        {"PTExcVAT", Float},
        {"PTVAT", Float},
        {"PTIncVAT", Float},
        {"Clean", Logical},
        {"CleanDesc", Text, 10},
        {"CleanExcVAT", Float},
        {"CleanVAT", Float},
        {"CleanIncVAT", Float},
        {"KerbColour", Text, 12},
        {"KerbColourPriceExcVAT", Float},
        {"KerbColourPriceVAT", Float},
        {"KerbColourPriceIncVAT", Float},
        {"Kerb", Text, 8},
        {"KerbPriceExcVAT", Float},
        {"KerbPriceVAT", Float},
        {"KerbPriceIncVAT", Float},
        {"FootStone", Text, 15},
        {"FootStonePriceExcVAT", Float},
        {"FootStonePriceVAT", Float},
        {"FootStonePriceIncVAT", Float},
        {"PebChip", Text, 8},
        {"PebChipPriceExcVAT", Float},
        {"PebChipPriceVAT", Float},
        {"PebChipPriceIncVAT", Float},
        {"PebChipQty", Float},
        {"TubType", Text, 4},
        {"Tub", Text, 8},
        {"TubPriceExcVAT", Float},
        {"TubPriceVAT", Float},
        {"TubPriceIncVAT", Float},
        {"SelectedBy", Text, 3},
        {"FC", Text, 3},
        {"PebChipColour", Text, 30},
        {"RNR", Logical},
        {"RNRKerb", Logical},
        {"Storage", Logical},
        {"StoragePriceExcVat", Float},
        {"StoragePriceVat", Float},
        {"StoragePriceIncVat", Float},
        {"Footer", Text, 80},
        {"GroundAnchor", Logical},
        {"QVK", Text, 30},
        {"QVKPriceExcVAT", Float},
        {"QVKPriceVAT", Float},
        {"QVKPriceIncVAT", Float},
        {"QVKHeadSize", Text, 35},
        {"QVKBaseSize", Text, 35},
        {"QVKColourTier", Float},
        {"QVKColour", Text, 30},
        {"QVKColourExcVat", Float},
        {"QVKColourVat", Float},
        {"QVKColourIncVat", Float},
        {"QVKHeadExcVat", Float},
        {"QVKHeadVat", Float},
        {"QVKHeadIncVat", Float},
        {"QVKBaseExcVat", Float},
        {"QVKBaseVat", Float},
        {"QVKBaseIncVat", Float},
        {"QVKTotalExcVat", Float},
        {"QVKTotalVat", Float},
        {"QVKTotalIncVat", Float},
        {"DiscountExcVat", Float},
        {"DiscountVat", Float},
        {"DiscountIncVat", Float},
        {"Etching1Desc", Text, 80},
        {"Etching1ExcVat", Float},
        {"Etching1VatRate", Float},
        {"IsCemJob", Logical},
        {"NewFoundation", Logical},
        {"NFExcVat", Float},
        {"NFVatRate", Float},
        {"GAVatRate", Float},
        {"GAExcVat", Float},
        {"IsJewish", Logical},
        {"IsInterment", Logical},
        {"IsActive", Logical},
        {"FootstoneSize", Text, 4},
        {"Email", Text, 120},
        // The grave owner (holder of the exclusive right of burial) who signs the permit
        // application. One owner per order, read and printed with the order, so the fields
        // sit on the order header: they go with the order when it is deleted, and the
        // order's documents print them from the header they already read.
        {"GraveOwnerName", Text, 80},
        {"GraveOwnerAddress", Memo},
        {"GraveOwnerPostCode", Text, 12},
        {"GraveOwnerRelation", Text, 40},
        {"GraveDeedNo", Text, 20},
        {"CustomerIsGraveOwner", Logical},
        {"DeceasedNames", Text, 160},  // as the permit application names them
        // Kept by the proof records (Proofs.db): whether a proof sent to the customer awaits
        // an answer, and since when, so the job board can list and sort the orders to chase.
        {"ProofAwaiting", Logical},
        {"ProofSentOn", Date},
    }, {named("iDueDate", "DueDate"), named("iOrderDate", "OrderDate"),
        by("OrderNo"), by("ClientID"),
        // The job board's usual list: the active orders in due-date order, read from the index alone.
        IndexDef{QString(), {QStringLiteral("IsActive"), QStringLiteral("DueDate")}, false},
        // The same list sorted by order date; without it the board walks every order's row.
        IndexDef{QString(), {QStringLiteral("IsActive"), QStringLiteral("OrderDate")}, false}}};
}

// ---- Order detail records: each row is tied to its order by OrderNo ---------------------

TableDef orderLines()
{
    return {"OrderLines.db", {
        {"OrderNo", Text, 13},
        {"Index", Integer},
        {"Description", Text, 80},
        {"PriceExcVAT", Money},
        {"VATRate", Float},
        {"VAT", Money},
        {"PriceIncVAT", Money},
        {"Visible", Logical},
        {"IsAddition", Logical},
        {"IsSundry", Logical},
    }, {by("OrderNo")}};
}

// The payments view is a detail of the order header, ordered by OrderNo.
TableDef payments()
{
    return {"Payments.db", {
        {"Date", Date},
        {"Amount", Money},
        {"OrderNo", Text, 13},
        {"Index", Integer},
    }, {by("OrderNo")}};
}

TableDef additions()
{
    return {"Additions.DB", {
        {"OrderNo", Text, 13},
        {"Description", Text, 80},
        {"Index", Float},
        {"IsStone", Logical},
        {"Group", Text, 80},
        {"Selected", Logical},
        {"ExcVAT", Float},
        {"VAT", Float},
        {"IncVAT", Float},
        {"Session", Text, 8},
    }, {by("OrderNo")}};
}

TableDef sundries()
{
    return {"Sundries.DB", {
        {"OrderNo", Text, 13},
        {"Index", Float},
        {"Description", Text, 80},
        {"ExcVat", Float},
        {"VAT", Float},
        {"IncVAT", Float},
    }, {by("OrderNo")}};
}

// Cemetery job sheets are not tied to an order. The table is opened but not used.
TableDef cemeteryJobs()
{
    return {"Jobs.DB", {
        {"Index", Integer},
        {"JobNo", Text, 13},
        {"JobDate", Date},
        {"Name", Text, 80},
        {"Address", Memo},
        {"PostCode", Text, 15},
        {"PhoneNo", Memo},
        {"JobDesc", Memo},
        {"StoneName", Text, 80},
        {"Cemetery", Text, 80},
        {"Section", Text, 10},
        {"GraveNo", Text, 10},
        {"StoneType", Text, 80},
        {"StoneH", Text, 10},
        {"StoneW", Text, 10},
        {"StoneD", Text, 10},
        {"BaseH", Text, 10},
        {"BaswW", Text, 10},
        {"BaseD", Text, 10},
        {"FoundationH", Text, 10},
        {"FoundationW", Text, 10},
        {"FoundationD", Text, 10},
        {"SpaceH", Text, 10},
        {"SpaceW", Text, 10},
        {"SpaceD", Text, 10},
        {"Letters", Text, 10},
        {"Design", Text, 20},
        {"Info", Memo},
        {"Missing", Memo},
        {"Loose", Memo},
        {"Reglid", Text, 3},
        {"Vases", Text, 80},
        {"Containers", Text, 10},
        {"Updatedate", Date},
        {"UpdateTime", Time},
    }, {}};
}

TableDef inscriptionLog()
{
    return {"IncyLog.DB", {
        {"Index", Float},
        {"OrderNo", Text, 13},
        {"ChangeDate", Date},
        {"Reason", Text, 80},
        {"Incy", Memo},
    }, {by("OrderNo")}};
}

TableDef pictures()
{
    return {"Pictures.DB", {
        {"OrderNo", Text, 13},
        {"Index", Integer},
        {"FileName", Text, 255},
        {"Comments", Memo},
    }, {by("OrderNo")}};
}

TableDef priorityJobs()
{
    return {"Jewish.DB", {
        {"OrderNo", Text, 13},
        {"Rabbi", Text, 80},
        {"Stone", Text, 80},
        {"Position", Text, 80},
        {"Priority", Integer},
        {"JobNo", Text, 8},
        {"DueDate", Date},
        {"RecID", Integer},
        {"Location", Text, 80},
        {"Name", Text, 80},
    }, {named("iPriority", "Priority"), by("OrderNo")}};
}

TableDef removeAndRestore()
{
    return {"RNR.DB", {
        {"OrderNo", Text, 13},
        {"RemoveBefore", Date},
        {"RemovedOn", Date},
        {"CurrentLocation", Text, 40},
        {"ReturnedOn", Date},
        {"JobRef", Text, 8},
        {"Name", Text, 80},
        {"HeadExcVat", Float},
        {"HeadVAT", Float},
        {"HeadIncVat", Float},
        {"KerbExcVat", Float},
        {"KerbVAT", Float},
        {"KerbIncVat", Float},
        {"BurialDate", Date},
    }, {by("OrderNo")}};
}

// The vases of an order and the working copy the vase dialog edits have the same shape.
QList<FieldDef> vaseFields()
{
    return {
        {"Index", Float},
        {"OrderNo", Text, 13},
        {"QVK", Text, 6},
        {"Colour", Text, 30},
        {"ColourExcVat", Float},
        {"ColourVat", Float},
        {"ColourIncVat", Float},
        {"Head", Text, 35},
        {"HeadExcVat", Float},
        {"HeadVat", Float},
        {"HeadIncVat", Float},
        {"Base", Text, 35},
        {"BaseExcVat", Float},
        {"BaseVat", Float},
        {"BaseIncVat", Float},
        {"ExcVat", Float},
        {"Vat", Float},
        {"IncVat", Float},
        {"Qty", Float},
    };
}

TableDef vaseOrder()
{
    return {"VaseOrder.DB", vaseFields(), {by("OrderNo")}};
}

TableDef vaseTemp()
{
    return {"VaseTemp.db", vaseFields(), {by("OrderNo")}};
}

// The proofs of an order's inscription, numbered 1, 2, ... per order. Each keeps the wording,
// lettering and stone size (face, and the base under it when there is one) it shows, so a proof reprints as it was sent whatever the order
// says now. LineSizes holds one step per line ("0,1,-1"): a line marked larger or smaller.
TableDef proofs()
{
    return {"Proofs.db", {
        {"OrderNo", Text, 13},
        {"ProofNo", Integer},
        {"Inscription", Memo},
        {"Lettering", Text, 30},
        {"FaceWidth", Float},
        {"FaceHeight", Float},
        {"BaseWidth", Float},
        {"BaseHeight", Float},
        {"LineSizes", Text, 80},
        {"CreatedOn", Date},
        {"SentOn", Date},
        {"SentHow", Text, 10},
        {"Status", Text, 14},
        {"DecidedOn", Date},
        {"DecidedBy", Text, 80},
        {"Notes", Memo},
    }, {by("OrderNo")}};
}

// ---- Stock and price lists ----------------------------------------------------------------

// The stock card declares this table with exactly these fields.
TableDef stock()
{
    return {"Stock.DB", {
        {"Description", Text, 80},
        {"PriceExcVat", Money},
        {"Vatrate", Float},
        {"PriceIncVAT", Money},
        {"Stock", Integer},
        {"CostExcVat", Money},
        {"CostVaterate", Float},
        {"CostIncVat", Money},
        {"Active", Logical},
        {"IsStone", Logical},
        {"IsSundry", Logical},
        {"Group", Text, 20},
        {"Selected", Logical},
        {"ReorderLvl", Integer},
        {"Reorder", Logical},
    }, {named("iDescription", "Description")}};
}

TableDef stoneGroups()
{
    return {"StoneGroup.db", {
        {"Description", Text, 20},
    }, {}};
}

TableDef designs()
{
    return {"Designs.DB", {
        {"Design", Text, 20},
        {"Cost", Money},
        {"Active", Logical},
    }, {}};
}

TableDef letteringStyles()
{
    return {"Letters.db", {
        {"Index", Float},
        {"Description", Text, 30},
        {"ExcVAT", Float},
        {"IsDefault", Logical},
    }, {}};
}

// Photo tiles and cleaning prices share one shape; only the photo tiles are listed by Desc.
QList<FieldDef> priceListFields()
{
    return {
        {"Index", AutoInc},
        {"Desc", Text, 10},
        {"ExcVat", Float},
        {"VAT", Float},
        {"IncVat", Float},
    };
}

TableDef photoTiles()
{
    return {"PhotTile.db", priceListFields(), {named("iDesc", "Desc")}};
}

TableDef cleaningPrices()
{
    return {"CleanPrices.db", priceListFields(), {}};
}

// One table holds the kerb, pebble, chipping, tub and footstone lists, told apart by Group;
// each list is a view filtered on Group and ordered by Desc.
TableDef kerbs()
{
    return {"Kerbs.db", {
        {"Index", Float},
        {"Group", Text, 12},
        {"Desc", Text, 30},
        {"ExcVat", Float},
        {"VAT", Float},
        {"IncVat", Float},
    }, {named("iDesc", "Desc"), by("Group")}};
}

TableDef priorityJobStones()
{
    return {"JewishStones.db", {
        {"Index", Integer},
        {"Description", Text, 80},
    }, {by("Description")}};
}

TableDef footers()
{
    return {"TCs.db", {
        {"Footer", Text, 80},
        {"IsDefault", Logical},
        {"IndexKey", Float},
    }, {}};
}

TableDef locations()
{
    return {"Locations.db", {
        {"PlaceName", Text, 80},
        {"CemFee", Money},
        {"PlaceId", Float},
        {"AttFee", Money},
        {"FormLoc", Text, 3},
        {"PlaceAbv", Text, 8},
        {"isJewish", Logical},
        // How long the place's burial authority takes to decide on a memorial permit, and
        // how long a granted permit stays valid (0: not known).
        {"PermitWeeks", Integer},
        {"PermitValidMonths", Integer},
    }, {}};
}

// The memorial permit of an order: at most one row per order. Status holds one of the
// words "not needed", "to apply", "applied", "granted", "refused"
// (cemetery/PermitRules.h).
TableDef permits()
{
    return {"Permits.db", {
        {"OrderNo", Text, 13},
        {"Authority", Text, 80},
        {"AppliedOn", Date},
        {"ExpectedOn", Date},
        {"Reference", Text, 30},
        {"Fee", Money},
        {"Status", Text, 12},
        {"GrantedOn", Date},
        {"ExpiresOn", Date},
        {"Notes", Memo},
    }, {by("OrderNo")}};
}

// ---- Memorial catalogue, vases and verses -------------------------------------------------

TableDef catalogueModels()
{
    return {"QVK.DB", {
        {"QVK", Text, 6},
        {"DefaultPriceExcVat", Float},
        {"DefaultPriceVat", Float},
        {"DefaultColour", Text, 30},
        {"DefaultHead", Text, 35},
        {"DefaultBase", Text, 35},
        {"DefaultPriceIncVat", Float},
        {"DefaultPrice", Float},
        {"IsVase", Logical},
    }, {by("QVK")}};
}

TableDef catalogueColours()
{
    return {"QVK_Colours.DB", {
        {"Colour", Text, 30},
        {"T1ExcVat", Float},
        {"T1Vat", Float},
        {"T1IncVat", Float},
        {"T2ExcVat", Float},
        {"T2Vat", Float},
        {"T2IncVat", Float},
        {"T3ExcVat", Float},
        {"T3Vat", Float},
        {"T3IncVat", Float},
        {"T4ExcVat", Float},
        {"T4Vat", Float},
        {"T4IncVat", Float},
        {"T5ExcVat", Float},
        {"T5Vat", Float},
        {"T5IncVat", Float},
        {"T6ExcVat", Float},
        {"T6Vat", Float},
        {"T6IncVat", Float},
        {"VaseExcVat", Float},
        {"VaseVat", Float},
        {"VaseIncVat", Float},
    }, {named("iColour", "Colour")}};
}

// Size lists are ordered cheapest first and narrowed to one model.
TableDef catalogueSizes()
{
    return {"QVKSizes.db", {
        {"Index", Integer},
        {"QVK", Text, 8},
        {"Option", Text, 1},
        {"Size", Text, 35},
        {"Cost", Float},
        {"ExcVat", Float},
        {"VAT", Float},
        {"IncVAT", Float},
        {"ColourTeir", Float},
    }, {by("ExcVat"), by("QVK")}};
}

TableDef inscriptionVerses()
{
    return {"Inscriptions.DB", {
        {"Index", AutoInc},
        {"OC", Text, 3},
        {"Position", Text, 10},
        {"Type", Text, 1},
        {"Text", Text, 255},
    }, {}};
}

// ---- Settings, workstations and the change log ----------------------------------------

// Settings are read by exact key; numbers are stored as text.
TableDef options()
{
    return {"Options.db", {
        {"OptionName", Text, 20},
        {"OptionValue", Text, 20},
    }, {by("OptionName")}};
}

TableDef terminals()
{
    return {"Terminals.db", {
        {"TID", AutoInc},
        {"Name", Text, 80},
    }, {}};
}

TableDef changeLog()
{
    return {"ChangeLog.db", {
        {"Index", Float},
        {"ChangeDate", Text, 10},
        {"ChangeTime", Text, 10},
        {"TerminalID", Text, 3},
        {"Desc", Text, 160},
        {"Ddate", Date},
    }, {}};
}

QList<TableDef> buildCatalogue()
{
    return {
        contacts(), orderHead(), orderLines(), payments(), additions(), sundries(),
        cemeteryJobs(), inscriptionLog(), pictures(), priorityJobs(), removeAndRestore(),
        vaseOrder(), vaseTemp(), proofs(),
        stock(), stoneGroups(), designs(), letteringStyles(), photoTiles(), cleaningPrices(),
        kerbs(), priorityJobStones(), footers(), locations(), permits(),
        catalogueModels(), catalogueColours(), catalogueSizes(), inscriptionVerses(),
        options(), terminals(), changeLog(),
    };
}

// File names fold to lower case for the look-up.
QHash<QString, qsizetype> buildLookup(const QList<TableDef>& tables)
{
    QHash<QString, qsizetype> lookup;
    for (qsizetype i = 0; i < tables.size(); ++i)
        lookup.insert(tables[i].fileName.toLower(), i);
    return lookup;
}

}  // namespace

const QList<TableDef>& allTables()
{
    static const QList<TableDef> tables = buildCatalogue();
    return tables;
}

const TableDef* findTableDef(const QString& fileName)
{
    static const QHash<QString, qsizetype> lookup = buildLookup(allTables());
    const auto it = lookup.constFind(fileName.toLower());
    return it == lookup.constEnd() ? nullptr : &allTables()[*it];
}

const TableDef& tableDef(const QString& fileName)
{
    if (const TableDef* def = findTableDef(fileName))
        return *def;
    throw std::invalid_argument("unknown table file: " + fileName.toStdString());
}

}  // namespace data
