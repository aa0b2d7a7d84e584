/*
 * Installs the onNewRecord handlers that fill a freshly inserted row of every view in the order,
 * stock, vase, catalogue and change-log data modules. Order headers, contacts and catalogue models
 * take their number inside a transaction that holds the numbering lock from Numbering, so finding
 * a free number and posting the row happen as one step. Child rows of an order take their OrderNo
 * from the current row of the global OrderDM's order header view. Handlers hold their data module
 * by reference, so each module must outlive the views it attached to. newOrder and defaultFooter
 * filter the lettering and terms views for a moment and then switch the filter off.
 */
#include "data/NewRecords.h"

#include "data/Numbering.h"
#include "data/Options.h"
#include "data/dmCat.h"
#include "data/dmChangeLog.h"
#include "data/dmOrder.h"
#include "data/dmStock.h"
#include "data/dmVase.h"
#include "platform/Clock.h"

#include <QLocale>

namespace data {

namespace {

using engine::Dataset;
using engine::TableView;

// What an order gets when FreeLetters is missing, the same the order editor falls back to.
constexpr double kDefaultFreeLetters = 120;

// Field names are Latin-1 literals converted for the lookup; the value goes in through setValue,
// so a QVariant() leaves the field null.
void set(Dataset& d, const char* field, const QVariant& value)
{
    d.fieldByName(QString::fromLatin1(field)).setValue(value);
}

// The number of rows the view holds now, plus one: the new row not counted.
int sequence(const Dataset& d)
{
    return d.recordCount() + 1;
}

// Reads the global OrderDM rather than a module passed in, so every child row links to whichever
// order header is current there when the row is inserted.
QString currentOrderNo()
{
    return OrderDM->OrderHeadTable->fieldByName(QStringLiteral("OrderNo")).asString();
}

// ---------------------------------------------------------------- order header

void newOrder(TOrderDM& dm, Dataset& d)
{
    // 1. The default lettering style.
    TableView& letters = *dm.LetteringTable;
    // Narrowing to the rows marked default lets the row count show whether more than one style is
    // marked.
    letters.setFilter(QStringLiteral("(isDefault)"));
    letters.setFiltered(true);
    // Several defaults only raise a message; the order still takes the first row of the filtered
    // view.
    if (letters.recordCount() > 1)
        DataModule::showMessage(QStringLiteral("An error has occured you have more than one default letter style"));
    letters.first();
    // With no default style, the order gets a letter price of 0 and an empty Lettering.
    const bool haveStyle = !letters.isEmpty();
    const double letterPrice = haveStyle ? letters.fieldByName(QStringLiteral("ExcVAT")).asFloat() : 0.0;
    const QString style = haveStyle ? letters.fieldByName(QStringLiteral("Description")).asString() : QString();
    // Clearing the filter and switching it off puts the lettering view back to all its rows for
    // its other users.
    letters.setFilter(QString());
    letters.setFiltered(false);

    // 2. The settings, before anything is stored.
    const double vat = Options::readNumber(*dm.OptionsTable, Options::VatRateKey);
    // Both settings and the footer are read before the transaction opens, so a missing VAT rate
    // throws before any lock is taken or any field is set; FreeLetters falls back to 120 only when
    // absent, and a non-numeric value still throws.
    const double freeLetters = Options::readNumber(*dm.OptionsTable, Options::FreeLettersKey, kDefaultFreeLetters);
    const QString footer = NewRecords::defaultFooter(dm);

    // 3-16. Numbering and storing are one step, so no other workstation takes the number.
    engine::Transaction t(dm.connection());
    // The lock must come before the search for a free number. Otherwise another workstation could
    // find the same number before this row is posted.
    Numbering::lockNumbering(dm.connection(), QStringLiteral("OrderHead.DB"));
    // The number, the order date and the due date all come from this one clock reading. The due
    // date is 84 days on, so an order made on 1 March is due on 24 May.
    const QDateTime now = platform::Clock::now();
    set(d, "OrderNo", Numbering::freeOrderStyleNumber(dm.connection(), QStringLiteral("OrderHead.DB"),
                                                      QStringLiteral("OrderNo"), now));
    set(d, "OrderDate", now.date());
    set(d, "DueDate", now.date().addDays(84));
    set(d, "DateOffSet", 4);
    set(d, "JobNo", Numbering::jobLetters());
    set(d, "ExtraLetterPrice", letterPrice);
    set(d, "FreeLetters", freeLetters);
    // The four money totals start at zero.
    for (const char* f : {"Balance", "TotalExcVat", "VAT", "TotalincVat"})
        set(d, f, 0);
    set(d, "PaidInFull", false);
    set(d, "MFD", false);
    set(d, "IsActive", true);
    set(d, "Lettering", style);
    set(d, "Incy", false);
    set(d, "CemFee", 0);
    set(d, "StoneDesign", QStringLiteral("None"));
    set(d, "DesignExcVat", 0);
    set(d, "DesignVatRate", vat);
    set(d, "Stone", QStringLiteral("NONE"));
    set(d, "StoneExcVat", 0);
    set(d, "StoneVatRate", vat);
    set(d, "Invoiced", false);
    set(d, "IsPhotoTile", false);
    set(d, "PhotoTile", QStringLiteral("No Tile"));
    set(d, "Clean", false);
    set(d, "CleanDesc", QStringLiteral("None"));
    set(d, "KerbColour", QVariant());
    set(d, "Kerb", QStringLiteral("NONE"));
    set(d, "FootStone", QVariant());
    set(d, "PebChip", QStringLiteral("NONE"));
    set(d, "PebChipQty", 0);
    set(d, "PebChipColour", QStringLiteral("NONE"));
    set(d, "TubType", QStringLiteral("NONE"));
    set(d, "Tub", QVariant());
    set(d, "RNR", false);
    set(d, "Storage", false);
    set(d, "StoragePriceExcVat", 0);
    set(d, "FC", QStringLiteral("NON"));
    set(d, "Footer", footer);
    set(d, "GroundAnchor", false);
    set(d, "QVKColourTier", 0);
    set(d, "IsJewish", false);
    set(d, "Location", QVariant());
    set(d, "Etching1Desc", QStringLiteral("NONE"));
    set(d, "QVK", QStringLiteral("000"));
    set(d, "FootstoneSize", QVariant());
    // The row is posted before the commit, so the lock stays held until the row carrying the new
    // number is stored.
    d.post();
    t.commit();
}

void newContact(TOrderDM& dm, Dataset& d)
{
    engine::Transaction t(dm.connection());
    Numbering::lockNumbering(dm.connection(), QStringLiteral("Contacts.db"));
    set(d, "CustomerID", Numbering::freeOrderStyleNumber(dm.connection(), QStringLiteral("Contacts.db"),
                                                         QStringLiteral("CustomerID"), platform::Clock::now()));
    d.post();
    t.commit();
}

// ---------------------------------------------------------------- catalogue codes

void newCatalogueModel(TCatDM& dm, Dataset& d, bool vase)
{
    // Catalogue codes are locked on QVK.DB for both ordinary models and vases, so the two views
    // share one sequence of codes.
    engine::Transaction t(dm.connection());
    Numbering::lockNumbering(dm.connection(), QStringLiteral("QVK.DB"));
    // The refresh brings in rows other workstations added, so the count is current. The search
    // starts at count plus two: with 40 rows it tries "042" first and walks up to the first free
    // code.
    dm.AllQVKTable->refresh();
    set(d, "QVK", Numbering::freeCatalogueCode(dm.connection(), dm.AllQVKTable->recordCount() + 2));
    set(d, "DefaultColour", QStringLiteral("BLACK"));
    // Only vases get IsVase set here; ordinary models keep whatever the table gives the field.
    if (vase)
        set(d, "IsVase", true);
    d.post();
    t.commit();
}

}  // namespace

// Returns the Footer of the first row matching IsDefault = True. The TnC view is left with its
// filter switched off, whether or not it was filtered when called.
QString NewRecords::defaultFooter(TOrderDM& dm)
{
    TableView& tnc = *dm.TnCTable;
    // Empty and unfiltered means the terms table has no rows at all. An empty view that is
    // filtered may only be hiding rows, so it is filtered again.
    if (tnc.isEmpty() && !tnc.isFiltered())
        return QString();
    tnc.setFilter(QStringLiteral("(IsDefault = True)"));
    tnc.setFiltered(true);
    tnc.first();
    const QString footer = tnc.isEmpty() ? QString() : tnc.fieldByName(QStringLiteral("Footer")).asString();
    tnc.setFiltered(false);
    return footer;
}

void NewRecords::attach(TOrderDM& dm)
{
    // A new contact is numbered and posted at once by newContact; the order header is filled and
    // posted by newOrder.
    dm.ClientTable->onNewRecord = [&dm](Dataset& d) { newContact(dm, d); };
    dm.OrderHeadTable->onNewRecord = [&dm](Dataset& d) { newOrder(dm, d); };
    // Order lines are not posted. Their Description starts as an order-style number of the moment,
    // not checked against other rows, and their VAT rate is read on each insert, so a missing
    // setting throws here.
    dm.OrderLineTable->onNewRecord = [&dm](Dataset& d) {
        set(d, "Index", sequence(d));
        set(d, "OrderNo", currentOrderNo());
        set(d, "Description", Numbering::orderStyleNumber(platform::Clock::now()));
        set(d, "VATRate", Options::readNumber(*dm.OptionsTable, Options::VatRateKey));
        set(d, "IsAddition", false);
        set(d, "IsSundry", false);
    };
    // Payments and sundries are left unposted, in insert mode, for the caller to finish.
    dm.PaymentsTable->onNewRecord = [](Dataset& d) {
        set(d, "OrderNo", currentOrderNo());
        set(d, "Index", sequence(d));
        set(d, "Date", platform::Clock::today());
    };
    dm.SundriesTable->onNewRecord = [](Dataset& d) {
        set(d, "OrderNo", currentOrderNo());
        set(d, "ExcVat", 0);
        set(d, "VAT", 0);
        set(d, "IncVAT", 0);
        set(d, "Index", sequence(d));
    };
    dm.AdditionsTable->onNewRecord = [](Dataset& d) {
        set(d, "OrderNo", currentOrderNo());
        set(d, "Index", sequence(d));
        set(d, "ExcVAT", 0);
        set(d, "VAT", 0);
        set(d, "IncVAT", 0);
        d.post();
    };
    dm.IncyChangesTable->onNewRecord = [](Dataset& d) {
        set(d, "Index", sequence(d));
        set(d, "OrderNo", currentOrderNo());
        set(d, "ChangeDate", platform::Clock::today());
        d.post();
    };
    dm.PicturesTable->onNewRecord = [](Dataset& d) {
        set(d, "OrderNo", currentOrderNo());
        set(d, "Index", sequence(d));
        d.post();
    };
    // Name, OrderNo and JobNo are copied from the current row of this module's order header view.
    // RecID is always 1, and the row is due seven days from today.
    dm.JewishTable->onNewRecord = [&dm](Dataset& d) {
        TableView& order = *dm.OrderHeadTable;
        set(d, "RecID", 1);
        set(d, "Name", order.fieldByName(QStringLiteral("Name")).value());
        set(d, "OrderNo", order.fieldByName(QStringLiteral("OrderNo")).value());
        set(d, "JobNo", order.fieldByName(QStringLiteral("JobNo")).value());
        set(d, "Priority", 0);
        set(d, "DueDate", platform::Clock::today().addDays(7));
        d.post();
    };
    dm.RNRTable->onNewRecord = [](Dataset& d) {
        set(d, "OrderNo", currentOrderNo());
        d.post();
    };
    // A new lettering style is never the default, so newOrder's default style is unchanged until a
    // user marks it.
    dm.LetteringTable->onNewRecord = [](Dataset& d) {
        set(d, "Index", sequence(d));
        set(d, "IsDefault", false);
        set(d, "ExcVAT", 0);
        d.post();
    };
    dm.PhotoTilesTable->onNewRecord = [](Dataset& d) {
        set(d, "Desc", QVariant());
        set(d, "ExcVat", 0);
        set(d, "VAT", 0);
        set(d, "IncVat", 0);
        d.post();
    };
    dm.JewishStoneTable->onNewRecord = [](Dataset& d) {
        set(d, "Index", sequence(d));
        d.post();
    };
    // IsDefault starts false, so defaultFooter keeps returning the old footer until the new row is
    // marked.
    dm.TnCTable->onNewRecord = [](Dataset& d) {
        set(d, "IndexKey", sequence(d));
        set(d, "IsDefault", false);
        d.post();
    };
}

void NewRecords::attach(TStockDM& dm)
{
    // One lambda serves both views, with only the IsStone flag differing. The VAT rate is read
    // from the options view on each insert.
    const auto stock = [&dm](Dataset& d, bool stone) {
        set(d, "IsStone", stone);
        set(d, "Active", true);
        set(d, "Vatrate", Options::readNumber(*dm.OptionsTable, Options::VatRateKey));
        d.post();
    };
    dm.StonesTable->onNewRecord = [stock](Dataset& d) { stock(d, true); };
    dm.NonStonesTable->onNewRecord = [stock](Dataset& d) { stock(d, false); };
}

void NewRecords::attach(TVaseDM& dm)
{
    // Both views share this handler. CurrentOrderNo is read through the module reference at
    // insertion time, so it follows whatever the module holds then.
    const auto vaseRow = [&dm](Dataset& d) {
        set(d, "Index", sequence(d));
        set(d, "OrderNo", dm.CurrentOrderNo);
        d.post();
    };
    dm.TempOrderTable->onNewRecord = vaseRow;
    dm.VaseOrderTable->onNewRecord = vaseRow;
}

void NewRecords::attach(TCatDM& dm)
{
    dm.QVKTable->onNewRecord = [&dm](Dataset& d) { newCatalogueModel(dm, d, false); };
    dm.VaseTable->onNewRecord = [&dm](Dataset& d) { newCatalogueModel(dm, d, true); };
}

void NewRecords::attach(TChangeLogDM& dm)
{
    // ChangeDate is stored as the locale's short date text and Ddate is parsed back from that same
    // text, so the two always name the same day. ChangeTime is 24-hour HH:mm:ss.
    dm.ChangeLogTable->onNewRecord = [&dm](Dataset& d) {
        // One reading of the clock for both texts, so an entry just before midnight does
        // not get one day's date and the next day's time.
        const QDateTime now = platform::Clock::now();
        const QString date = QLocale().toString(now.date(), QLocale::ShortFormat);
        set(d, "Index", sequence(d));
        set(d, "ChangeDate", date);
        set(d, "ChangeTime", QLocale().toString(now.time(), QStringLiteral("HH:mm:ss")));
        set(d, "TerminalID", dm.WorkstationId);
        set(d, "Ddate", QLocale().toDate(date, QLocale::ShortFormat));
        d.post();
    };
}

}  // namespace data
