/*
 * Builds the order module: table views over contacts, orders, stock, price lists and settings,
 * plus the JobsSQL query. Some tables are seen through several views, each with its own condition,
 * index or field list. The constructor then narrows OrderHeadCopyTable's fields, declares
 * JobsSQL's columns, ties payments to the current order header, chooses which header fields show,
 * hands the module to NewRecords and opens the views. applyRecordFilter merges the name search and
 * the board narrowing into one record filter on OrderHeadTable. The destructor flushes pending
 * edits before clearing the global OrderDM.
 */
#include "data/dmOrder.h"

#include "data/NewRecords.h"

namespace data {

TOrderDM* OrderDM = nullptr;

TOrderDM::TOrderDM(QObject* parent)
    : DataModule(QStringLiteral("OrderDM"), QStringLiteral("OrderDatabase"), QStringLiteral("OrderDB"), parent)
{
    OrderDM = this;
    ClientTable = table(QStringLiteral("ClientTable"), QStringLiteral("Contacts.db"));
    ClientCopyTable = table(QStringLiteral("ClientCopyTable"), QStringLiteral("Contacts.db"));
    // Uses the iDueDate index; OrderHeadCopyTable, over the same table, has none.
    OrderHeadTable = table(QStringLiteral("OrderHeadTable"), QStringLiteral("OrderHead.DB"), {}, QStringLiteral("iDueDate"));
    OrderHeadCopyTable = table(QStringLiteral("OrderHeadCopyTable"), QStringLiteral("OrderHead.DB"));
    OrderLineTable = table(QStringLiteral("OrderLineTable"), QStringLiteral("OrderLines.db"));
    PaymentsTable = table(QStringLiteral("PaymentsTable"), QStringLiteral("Payments.db"), {}, {}, QStringLiteral("OrderNo"));
    AdditionsTable = table(QStringLiteral("AdditionsTable"), QStringLiteral("Additions.DB"));
    SundriesTable = table(QStringLiteral("SundriesTable"), QStringLiteral("Sundries.DB"));
    // StonesTable and StoneShadowTable carry the same condition, active stones only;
    // AllStonesTable and AllStockTable keep every stock row.
    StonesTable = table(QStringLiteral("StonesTable"), QStringLiteral("Stock.DB"),
                        QStringLiteral("(IsStone = True) AND (Active = True)"));
    StoneShadowTable = table(QStringLiteral("StoneShadowTable"), QStringLiteral("Stock.DB"),
                             QStringLiteral("(IsStone = True) AND (Active = True)"));
    AllStonesTable = table(QStringLiteral("AllStonesTable"), QStringLiteral("Stock.DB"), {}, QStringLiteral("iDescription"));
    AllStockTable = table(QStringLiteral("AllStockTable"), QStringLiteral("Stock.DB"));
    StoneGroupTable = table(QStringLiteral("StoneGroupTable"), QStringLiteral("StoneGroup.db"));
    DesignsTable = table(QStringLiteral("DesignsTable"), QStringLiteral("Designs.DB"));
    LocationsTable = table(QStringLiteral("LocationsTable"), QStringLiteral("Locations.db"));
    LocationShadowTable = table(QStringLiteral("LocationShadowTable"), QStringLiteral("Locations.db"));
    // Limits the shadow view to these five fields of Locations.db, while LocationsTable keeps them
    // all.
    LocationShadowTable->setFieldList({QStringLiteral("PlaceName"), QStringLiteral("CemFee"), QStringLiteral("PlaceId"),
                                       QStringLiteral("AttFee"), QStringLiteral("FormLoc")});
    OptionsTable = table(QStringLiteral("OptionsTable"), QStringLiteral("Options.db"));
    TerminalTable = table(QStringLiteral("TerminalTable"), QStringLiteral("Terminals.db"));
    LetteringTable = table(QStringLiteral("LetteringTable"), QStringLiteral("Letters.db"));
    PhotoTilesTable = table(QStringLiteral("PhotoTilesTable"), QStringLiteral("PhotTile.db"), {}, QStringLiteral("iDesc"));
    CleaningPricesTable = table(QStringLiteral("CleaningPricesTable"), QStringLiteral("CleanPrices.db"));
    KerbsTable = table(QStringLiteral("KerbsTable"), QStringLiteral("Kerbs.db"), {}, QStringLiteral("iDesc"));
    // Each of these views holds one Group of Kerbs.db, all ordered by iDesc; KerbsTable keeps
    // every group.
    KerbColourTable = table(QStringLiteral("KerbColourTable"), QStringLiteral("Kerbs.db"), QStringLiteral("Group='Kerb Colour'"), QStringLiteral("iDesc"));
    KerbSidesTable = table(QStringLiteral("KerbSidesTable"), QStringLiteral("Kerbs.db"), QStringLiteral("group='Kerb Sides'"), QStringLiteral("iDesc"));
    PebblesTable = table(QStringLiteral("PebblesTable"), QStringLiteral("Kerbs.db"), QStringLiteral("Group='Pebbles'"), QStringLiteral("iDesc"));
    ChippingsTable = table(QStringLiteral("ChippingsTable"), QStringLiteral("Kerbs.db"), QStringLiteral("Group='Chippings'"), QStringLiteral("iDesc"));
    TubTable = table(QStringLiteral("TubTable"), QStringLiteral("Kerbs.db"), QStringLiteral("Group='Tub'"), QStringLiteral("iDesc"));
    BTubTable = table(QStringLiteral("BTubTable"), QStringLiteral("Kerbs.db"), QStringLiteral("Group='BTub'"), QStringLiteral("iDesc"));
    FootStoneTable = table(QStringLiteral("FootStoneTable"), QStringLiteral("Kerbs.db"), QStringLiteral("Group='Footstone'"), QStringLiteral("iDesc"));
    FootStoneSizesTasble = table(QStringLiteral("FootStoneSizesTasble"), QStringLiteral("Kerbs.db"), QStringLiteral("Group='Size'"), QStringLiteral("iDesc"));
    CemJobsTable = table(QStringLiteral("CemJobsTable"), QStringLiteral("Jobs.DB"));
    IncyChangesTable = table(QStringLiteral("IncyChangesTable"), QStringLiteral("IncyLog.DB"));
    PicturesTable = table(QStringLiteral("PicturesTable"), QStringLiteral("Pictures.DB"));
    JewishTable = table(QStringLiteral("JewishTable"), QStringLiteral("Jewish.DB"), {}, QStringLiteral("iPriority"));
    JewishStoneTable = table(QStringLiteral("JewishStoneTable"), QStringLiteral("JewishStones.db"), {}, {}, QStringLiteral("Description"));
    RNRTable = table(QStringLiteral("RNRTable"), QStringLiteral("RNR.DB"));
    TnCTable = table(QStringLiteral("TnCTable"), QStringLiteral("TCs.db"));

    // Every order header field except Information, Active and FootstoneSize.
    QStringList copyFields;
    // Built from the catalogue fields, so a field added to the order header table is copied with
    // no change here. It needs OrderHeadTable to exist, which is why it follows the table() calls.
    for (const engine::FieldDef& f : OrderHeadTable->table().fields)
        if (f.name != QLatin1String("Information") && f.name != QLatin1String("Active")
            && f.name != QLatin1String("FootstoneSize"))
            copyFields << f.name;
    OrderHeadCopyTable->setFieldList(copyFields);
    // The board points it at the order under the mouse or the click, anywhere in the list.
    OrderHeadCopyTable->setWholeListForLookups(true);

    // Only made here; openJobs opens it when it is first needed.
    JobsSQL = query(QStringLiteral("JobsSQL"), false);
    JobsSQL->setSql(jobsSqlText());
    using enum engine::FieldType;
    // One declaration per column, in the order of the SELECT list in jobsSqlText. Both lists have
    // sixteen entries, so a column added to one needs the same entry in the other.
    JobsSQL->declareFields({{QStringLiteral("CustomerID"), Text, 13}, {QStringLiteral("ClientID"), Text, 13},
                            {QStringLiteral("Name"), Text, 80}, {QStringLiteral("OrderDate"), Date, 0},
                            {QStringLiteral("Location"), Text, 80}, {QStringLiteral("Section"), Text, 10},
                            {QStringLiteral("GraveNo"), Text, 10}, {QStringLiteral("DueDate"), Date, 0},
                            {QStringLiteral("OrderNo"), Text, 13}, {QStringLiteral("JobNo"), Text, 8},
                            {QStringLiteral("Information"), Memo, 0}, {QStringLiteral("TcReceived"), Logical, 0},
                            {QStringLiteral("TcReceivedOn"), Date, 0}, {QStringLiteral("Balance"), Money, 0},
                            {QStringLiteral("PaidInFull"), Logical, 0}, {QStringLiteral("Additions"), Text, 4}});

    // Filtering is on from the start, so the name search acts as soon as it is set.
    OrderHeadTable->setFiltered(true);
    // PaymentsTable follows the current OrderHeadTable row, matching its OrderNo to the header's
    // OrderNo.
    PaymentsTable->setMasterSource(OrderHeadTable, QStringLiteral("OrderNo"), QStringLiteral("OrderNo"));

    // Runs once every view exists and before openAll.
    setUpOrderHeadFields();
    NewRecords::attach(*this);
    openAll();
}

TOrderDM::~TOrderDM()
{
    // What is still being edited at the end of the run is stored, not lost.
    try {
        // Any exception is dropped here: one leaving a destructor, which is noexcept by default,
        // would end the program.
        flushOrdersWithRefresh();
    } catch (...) {
    }
    if (OrderDM == this)
        OrderDM = nullptr;
}

// Later calls find the query already active and return it without running it again.
engine::QueryView& TOrderDM::openJobs()
{
    if (!JobsSQL->isActive())
        JobsSQL->open();
    return *JobsSQL;
}

QString TOrderDM::jobsSqlText()
{
    // An inner join: an order whose ClientID matches no CustomerID is left out. Rows come in
    // DueDate order, earliest first.
    return QStringList{
        QStringLiteral("SELECT Contacts.CustomerID, Orderhead.ClientID, Contacts.Name, Orderhead.OrderDate, "
                       "Orderhead.Location, Orderhead.Section, Orderhead.GraveNo, Orderhead.DueDate, "
                       "Orderhead.OrderNo, Orderhead.JobNo, Orderhead.Information, Orderhead.TcReceived, "
                       "Orderhead.TcReceivedOn, Orderhead.Balance, Orderhead.PaidInFull, Orderhead.Additions"),
        QStringLiteral("FROM \"Contacts.DB\" Contacts"),
        QStringLiteral("   INNER JOIN \"OrderHead.DB\" Orderhead"),
        QStringLiteral("   ON  (Contacts.CustomerID = Orderhead.ClientID)  "),
        QStringLiteral("ORDER BY Orderhead.DueDate")}
        .join(QLatin1Char('\n'));
}

void TOrderDM::setNameSearch(const QString& text)
{
    // Setting the same text again does nothing, not even a refresh.
    if (text == NameSearch)
        return;
    NameSearch = text;
    applyRecordFilter();
    if (OrderHeadTable->isActive() && OrderHeadTable->isFiltered())
        OrderHeadTable->refresh();
}

void TOrderDM::setBoardNarrowing(engine::Dataset::RecordFilter test, const QStringList& fields)
{
    m_narrowing = std::move(test);
    // The fields are kept only along with a test: an empty test given {"Balance"} leaves the list
    // empty.
    m_narrowingFields = m_narrowing ? fields : QStringList();
    applyRecordFilter();
}

void TOrderDM::applyRecordFilter()
{
    // The record filter is in place only while there is something to test, so the job
    // board does not read every name when nobody searches.
    if (NameSearch.isEmpty() && !m_narrowing) {
        OrderHeadTable->clearRecordFilter();
        return;
    }
    // These are the fields the filter reads: the narrowing's fields, plus Name, added once, when a
    // search is set. Example: narrowing fields {"TcReceived"} with the search "smi" give
    // {"TcReceived", "Name"}.
    QStringList fields = m_narrowingFields;
    if (!NameSearch.isEmpty() && !fields.contains(QStringLiteral("Name")))
        fields << QStringLiteral("Name");
    OrderHeadTable->setRecordFilter(
        [this](const engine::RowValues& row) {
            if (!NameSearch.isEmpty() && !row.asString(QStringLiteral("Name")).contains(NameSearch, Qt::CaseInsensitive))
                return false;
            return !m_narrowing || m_narrowing(row);
        },
        fields);
}

void TOrderDM::setUpOrderHeadFields()
{
    // Field 0 is left as it is; every other field is hidden, and the ten listed below are then
    // shown again.
    const QList<engine::Field*> all = OrderHeadTable->fields();
    for (int i = 1; i < all.size(); ++i)
        all[i]->setVisible(false);
    const std::pair<const char*, const char*> shown[] = {
        {"Name", nullptr}, {"Notes", nullptr}, {"Address", nullptr}, {"PostCode", "Post Code"},
        {"ContactNos", "Contact No."}, {"OrderNo", "Order No."}, {"JobNo", "Job No."},
        {"Inscription", nullptr}, {"GraveNo", "Grave No."}, {"Section", nullptr}};
    for (const auto& [name, label] : shown) {
        engine::Field& f = OrderHeadTable->fieldByName(QString::fromLatin1(name));
        f.setVisible(true);
        // A null label keeps the field's own label.
        if (label)
            f.setDisplayLabel(QString::fromLatin1(label));
    }
}

}  // namespace data
