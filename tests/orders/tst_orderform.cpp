// The order editor over a fresh data folder with the rows a workshop starts with: opened
// from the job board and on its own, driven through its controls, the scripted prompts and
// the modal seam, and read back from the tables.

#include "WidgetSteps.h"
#include "OrderSteps.h"
#include "DataFolder.h"
#include "TestDb.h"

#include "data/Alias.h"
#include "data/Catalogue.h"
#include "data/DataModules.h"
#include "data/Options.h"
#include "data/Schema.h"
#include "data/dmChangeLog.h"
#include "data/dmOrder.h"
#include "data/dmVase.h"
#include "contacts/OrderEditorLink.h"
#include "orders/AdminPin.h"
#include "orders/OrderEditorEntry.h"
#include "orders/OrderEditorLinks.h"
#include "orders/OrderEditorRules.h"
#include "orders/frmOrder.h"
#include "platform/Clock.h"
#include "platform/Fonts.h"
#include "shell/frmMain.h"
#include "tools/qvdata/Seed.h"
#include "ui/BadgeButton.h"
#include "ui/DatasetGrid.h"
#include "ui/DbControls.h"
#include "ui/RichTextEditorDialog.h"
#include "ui/ScriptedPrompts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>

using engine::TableView;
using Steps = std::function<void(TOrderForm&)>;

using namespace testui;
using namespace testorder;

namespace {

// The fixed date that init sets the clock to, at noon; the tests derive dates from it, so a reset
// order's due date is kToday plus 84 days, which is 24/05/2024, and the notes footer and permit
// date read 01/03/2024 under the UK locale.
const QDate kToday(2024, 3, 1);

// A modal window driven by `steps`; closed with `result` unless the steps closed it.
ui::ScriptedPrompts::ModalHandler drive(std::function<void(QDialog&)> steps, int result = QDialog::Rejected)
{
    // The handler copies the steps and the result, so it can run after drive has returned;
    // whatever the steps do to the window, the handler then returns `result` to the script.
    return [steps, result](QDialog& d) {
        steps(d);
        return result;
    };
}

// Finds a ui::BadgeButton child of `w` by object name with the child<> helper, so tests can read
// its badge, shadow and tooltip.
ui::BadgeButton* badgeButton(QWidget& w, const char* name)
{
    return child<ui::BadgeButton>(w, name);
}

// Reads the field on the view's current row only, so the caller must first make the wanted row
// current, for example through stored() or makeCurrent.
bool flag(TableView& v, const char* field)
{
    return v.fieldByName(QLatin1String(field)).asBoolean();
}

// Looks in the copy of the header table after reading it again, so a deleted order is not found.
// The header view the editor works on keeps its filter and current row.
bool orderExists(const QString& orderNo)
{
    TableView& copy = *dm().OrderHeadCopyTable;
    copy.refresh();
    return copy.locate(QStringLiteral("OrderNo"), orderNo);
}

// One priced line of an order: its description, its price before VAT, and the VAT rate stored on
// the line.
struct Line {
    QString description;
    double net;
    double rate;
};

// Leaves OrderLineTable narrowed to this order after it returns, and does not refresh the view
// first. The rows come back in the view's own order, which descriptions() and the QCOMPARE of
// whole lists depend on.
QList<Line> linesOf(const QString& orderNo)
{
    TableView& l = *dm().OrderLineTable;
    l.setFilter(QStringLiteral("(OrderNo = '") + orderNo + QStringLiteral("')"));
    l.setFiltered(true);
    QList<Line> out;
    for (int row = 0; row < l.recordCount(); ++row)
        out.append({l.valueAt(row, l.fieldIndex(QStringLiteral("Description"))).toString(),
                    l.valueAt(row, l.fieldIndex(QStringLiteral("PriceExcVAT"))).toDouble(),
                    l.valueAt(row, l.fieldIndex(QStringLiteral("VATRate"))).toDouble()});
    // An order with no lines gives an empty list. Tests read that as "nothing was priced".
    return out;
}

// Keeps only the descriptions, in the same row order as linesOf, so whole lists of line texts can
// be compared.
QStringList descriptions(const QString& orderNo)
{
    QStringList out;
    for (const Line& l : linesOf(orderNo))
        out << l.description;
    return out;
}

// Reads the change log again before collecting it, so entries written by the editor just now are
// included. Tests look for exact entry texts with contains().
QStringList changeLog()
{
    TableView& log = *data::ChangeLogDM->ChangeLogTable;
    log.refresh();
    QStringList out;
    for (int row = 0; row < log.recordCount(); ++row)
        out << log.valueAt(row, log.fieldIndex(QStringLiteral("Desc"))).toString();
    return out;
}

// The texts of the questions and messages asked, title and content.
QStringList asked(const ui::ScriptedPrompts& script)
{
    // Each entry joins title and content with " | ". A fragment can therefore span both parts, as
    // in the "Custom Stone Not Found | As ..." check.
    QStringList out;
    for (const ui::Question& q : script.questions())
        out << q.title + QStringLiteral(" | ") + q.content;
    return out;
}

// A substring match over every question asked so far, not only the last one, for checks where
// later prompts follow the one of interest.
bool wasAsked(const ui::ScriptedPrompts& script, const QString& fragment)
{
    for (const QString& q : asked(script))
        if (q.contains(fragment))
            return true;
    return false;
}

}  // namespace

// Every test gets a new data folder with seed rows, a fixed clock, fresh data modules and an empty
// prompt script. cleanup takes these down again in reverse order and fails the test if any queued
// answer was left unused.
class TestOrderForm : public QObject {
    Q_OBJECT

    std::unique_ptr<testdb::DataFolder> folder;
    // Made after the seed rows are written in init, and destroyed before the folder in cleanup.
    std::unique_ptr<data::DataModules> modules;
    // Holds the queued answers, the input answers and the modal handlers, and records every
    // question and modal shown. cleanup requires remaining() to be zero, so each answer a test
    // queues must be used by a prompt.
    ui::ScriptedPrompts script;
    // While this object lives, prompts and modal windows go to `script` instead of real dialogs.
    // It is destroyed in cleanup before the modules.
    std::unique_ptr<ui::PromptOverride> useScript;
    // Made only when a test calls showBoard, and reset first in cleanup, before the modules it
    // works on go away.
    std::unique_ptr<TMainForm> board;

    // An order with the new-order defaults and then these values, current in the header view.
    QString addOrder(const QVariantMap& values = {})
    {
        // Takes any narrowing off the header first, so the appended row is in the list the view
        // shows and stays current afterwards.
        TableView& h = head();
        h.setFiltered(false);
        h.append();
        // The order number is read straight after append, before edit, because the new row is
        // numbered and stored when it is appended.
        const QString no = text(h, "OrderNo");
        h.edit();
        // QVariantMap iterates in key order, so the values are set alphabetically by field name
        // rather than in the order the test wrote them.
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            h.setValue(it.key(), it.value());
        h.post();
        // The clock is fixed, so the next order would get the same number.
        platform::Clock::advance(1000);
        // The new order is left as the header's current row, which is how runEditor(true, ...)
        // calls open on it without calling makeCurrent.
        return no;
    }

    // Unfilters the header so an order hidden by a board filter can still be located. A failed
    // QVERIFY here marks the test failed but returns only from this helper.
    void makeCurrent(const QString& orderNo)
    {
        head().setFiltered(false);
        QVERIFY(head().locate(QStringLiteral("OrderNo"), orderNo));
    }

    // Uses insert rather than append, then edit, so the contact is built as one row; the id is
    // read only after post.
    QString addContact(const QString& name, const QString& postCode)
    {
        TableView& c = *dm().ClientTable;
        c.insert();
        c.edit();
        c.setValue(QStringLiteral("Name"), name);
        // "Adddress" is the contact table's field name as it stands. The address repeats the name
        // on its first line, as newOrderForRegularClientCopiesTheContact expects: "Smith\n1 High
        // Street".
        c.setValue(QStringLiteral("Adddress"), name + QStringLiteral("\n1 High Street"));
        c.setValue(QStringLiteral("PostCode"), postCode);
        c.setValue(QStringLiteral("ContactNos"), QStringLiteral("01234 567890"));
        c.setValue(QStringLiteral("Email"), name.toLower() + QStringLiteral("@example.com"));
        c.post();
        platform::Clock::advance(1000);
        return text(c, "CustomerID");
    }

    // Unfilters the view, then calls edit only when append has not already put the view into
    // editing. This lets views that store a new row at once and views that do not both take the
    // values.
    void addRow(TableView& view, const QVariantMap& values)
    {
        view.setFiltered(false);
        view.append();
        if (!view.isEditing())
            view.edit();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            view.setValue(it.key(), it.value());
        view.post();
    }

    // An empty abbreviation is stored when none is given. locationFeeAndFord passes "NR" to check
    // that LocationABV is copied onto the order.
    void addLocation(const QString& place, double fee, const QString& abbreviation = QString())
    {
        addRow(*dm().LocationsTable,
               {{QStringLiteral("PlaceName"), place}, {QStringLiteral("CemFee"), fee}, {QStringLiteral("PlaceAbv"), abbreviation}});
    }

    // Opens the editor on the current order; `steps` drive it and may click "Done", else
    // the window is closed as by its title bar.
    int runEditor(bool isNewOrder, bool noContact, const Steps& steps)
    {
        // The handler is registered before show, because show runs the editor as a modal window
        // through the script. It returns Rejected, so without a click on "Done" the run counts as
        // a close by the title bar.
        script.onModal(QStringLiteral("OrderForm"), [steps](QDialog& d) {
            steps(static_cast<TOrderForm&>(d));
            return int(QDialog::Rejected);
        });
        // `isNewOrder` and `noContact` go straight to order_editor::show. The editor opens on
        // whatever row the header has current, so callers choose the order beforehand.
        return order_editor::show(nullptr, isNewOrder, noContact);
    }

    // Opens an order that already exists, with a contact, after making it current in the
    // unfiltered header.
    int runExisting(const QString& orderNo, const Steps& steps)
    {
        makeCurrent(orderNo);
        return runEditor(false, false, steps);
    }

    // Types into a control as a user does, then leaves it.
    static void type(QWidget* w, const QString& typed)
    {
        // keyClicks alone never leaves the box, so editingFinished is emitted by hand for line
        // edits. That is the point where the editor stores or checks the value. Other widgets,
        // such as a QTextEdit, only receive the keys.
        QTest::keyClicks(w, typed);
        if (auto* line = qobject_cast<QLineEdit*>(w))
            emit line->editingFinished();
    }

    // The board is built once per test and never drawn on screen. The font check happens only on
    // that first build, since that is when the board asks its question.
    TMainForm& showBoard()
    {
        if (!board) {
            board = std::make_unique<TMainForm>();
            board->setAttribute(Qt::WA_DontShowOnScreen);
            if (!platform::Fonts::isInstalled(QStringLiteral("ZurichCalligraphic")))
                script.answer(ui::FirstCommand);  // carry on without the inscription font
        }
        // Shown on every call, because the editor hides the board while it runs; processing events
        // a few times lets the work queued by showing finish before the test clicks anything.
        board->show();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        return *board;
    }

private slots:
    // UK English makes QLocale short dates read dd/MM/yyyy, for example 01/03/2024. weeksChoice
    // and the permit and notes checks compare against that format.
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }

    // The steps run in this order: the data folder, the fixed clock at noon on kToday, the seed
    // rows written through the alias connection, and then the data modules. The script is emptied
    // and installed last, so no question from setting up is recorded.
    void init()
    {
        folder = std::make_unique<testdb::DataFolder>();
        platform::Clock::setFixed(QDateTime(kToday, QTime(12, 0)));
        tools::Seed::write(*data::Alias::connection());
        modules = std::make_unique<data::DataModules>();
        script.clear();
        useScript = std::make_unique<ui::PromptOverride>(script);
    }

    // Runs in reverse of init. The editor links are reset to their default so lambdas that capture
    // a finished test's locals cannot run again, and the clock goes back to real time last.
    void cleanup()
    {
        board.reset();
        QCOMPARE(script.remaining(), 0);
        orders::editorLinks() = {};
        useScript.reset();
        modules.reset();
        folder.reset();
        platform::Clock::reset();
    }

    // ---------------------------------------------------------------- rules

    void weeksAndCaptions()
    {
        // The weeks choices count whole weeks from the order date. Choice 0 is 42 days (1 March to
        // 12 April 2024), choice 4 is 84 days (to 24 May). The special choice has no day count.
        const QDate march1(2024, 3, 1);
        QCOMPARE(march1.addDays(*orders::weeksChoiceDays(0)), QDate(2024, 4, 12));
        QCOMPARE(march1.addDays(*orders::weeksChoiceDays(4)), QDate(2024, 5, 24));
        QVERIFY(!orders::weeksChoiceDays(orders::kWeeksSpecial));
        // An offset in range maps to its own choice; 9 is out of range and falls back to
        // kWeeksDefault.
        QCOMPARE(orders::weeksChoiceFromOffset(5), 5);
        QCOMPARE(orders::weeksChoiceFromOffset(9), orders::kWeeksDefault);

        // The caption shows the order and job numbers, unless the order is marked for deletion, in
        // which case only the warning shows.
        QCOMPARE(orders::editorCaption(s("240301/001200"), s("ABCDEFGH"), false), s("Order 240301/001200 (ABCDEFGH) Details"));
        QCOMPARE(orders::editorCaption(s("x"), s("y"), true), s("Warning: This Record Is Marked for Deletion"));
        QCOMPARE(orders::revisionsLabel(0), s("Ther have been no changes to the inscription"));
        QCOMPARE(orders::revisionsLabel(1), s("Incriprion has been changed 1 time"));
        QCOMPARE(orders::revisionsLabel(3), s("Incriprion has been changed 3 times"));
        // A size one short in either dimension comes back raised to 858 wide or 641 high; a size
        // already at 858×641 needs no correction and gives nothing.
        QCOMPARE(orders::correctedEditorSize(QSize(900, 640)), std::optional<QSize>(QSize(900, 641)));
        QCOMPARE(orders::correctedEditorSize(QSize(857, 700)), std::optional<QSize>(QSize(858, 700)));
        QVERIFY(!orders::correctedEditorSize(QSize(858, 641)));
    }

    // The code is matched without regard to case: "2lr" gives the extra container caption and the
    // hint is upper-cased. The opening flag changes only the 2NW caption. "NON" is the one row
    // left unticked.
    void flowerContainerCaptions_data()
    {
        QTest::addColumn<QString>("fc");
        QTest::addColumn<bool>("onOpening");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("caption");
        QTest::newRow("none") << s("NON") << true << false << s("No &Flower Container");
        QTest::newRow("2LR") << s("2lr") << false << true << s("Extra &Flower Container");
        QTest::newRow("2NW opening") << s("2NW") << true << true << s("Two New Flower Container");
        QTest::newRow("2NW after dialog") << s("2NW") << false << true << s("2 New &Flower Containers");
        QTest::newRow("other code") << s("1SB") << false << true << s("&Flower Container");
    }

    // For every row, the hint must be the code in upper case, as well as the tick and caption
    // given in the table.
    void flowerContainerCaptions()
    {
        QFETCH(QString, fc);
        QFETCH(bool, onOpening);
        const orders::TickDisplay d = orders::flowerContainerDisplay(fc, onOpening);
        QTEST(d.ticked, "ticked");
        QTEST(d.caption, "caption");
        QCOMPARE(d.hint, fc.toUpper());
    }

    // The money box drops the pound sign, the thousands comma and surrounding spaces. An empty box
    // counts as 0 and text that is not a number gives nothing. Grave numbers take only letters and
    // digits, and Ford is recognised only in capitals.
    void boxesAndKeys()
    {
        QCOMPARE(orders::moneyFromBox(s("£1,234.50")), std::optional<double>(1234.5));
        QCOMPARE(orders::moneyFromBox(s(" 2.5 ")), std::optional<double>(2.5));
        QCOMPARE(orders::moneyFromBox(QString()), std::optional<double>(0.0));
        QVERIFY(!orders::moneyFromBox(s("two pounds")));
        QVERIFY(orders::graveNoAccepts(QLatin1Char('a')));
        QVERIFY(orders::graveNoAccepts(QLatin1Char('7')));
        QVERIFY(!orders::graveNoAccepts(QLatin1Char('/')));
        QVERIFY(!orders::graveNoAccepts(QLatin1Char(' ')));
        QVERIFY(orders::isFordLocation(s("FORD CEMETERY")));
        QVERIFY(!orders::isFordLocation(s("Ford Cemetery")));
    }

    // No PIN hash is stored until the first check. A failed check with the default PIN in force
    // still writes that default's salted hash, 20 characters long.
    void adminPinIsKeptHashed()
    {
        TableView& options = *dm().OptionsTable;
        QVERIFY(!data::Options::read(options, QString::fromLatin1(data::Options::AdminPinKey)));
        QVERIFY(!data::Options::adminPinMatches(options, s("1234")));
        // The default PIN applies while none is set; only its salted hash is stored.
        const QString hash = data::Options::read(options, QString::fromLatin1(data::Options::AdminPinKey)).value();
        QVERIFY(!hash.contains(s("9035")));
        QCOMPARE(hash.size(), 20);
        QVERIFY(data::Options::adminPinMatches(options, s("9035")));
        // A new PIN replaces the default, so from then on only the new one matches.
        data::Options::setAdminPin(options, s("4711"));
        QVERIFY(!data::Options::adminPinMatches(options, s("9035")));
        QVERIFY(data::Options::adminPinMatches(options, s("4711")));
        // The same PIN stored twice reads differently: each has its own salt.
        const QString first = data::Options::read(options, QString::fromLatin1(data::Options::AdminPinKey)).value();
        data::Options::setAdminPin(options, s("4711"));
        QVERIFY(first != data::Options::read(options, QString::fromLatin1(data::Options::AdminPinKey)).value());
    }

    // ---------------------------------------------------------------- job board

    void newOrderFromBoardToDone()
    {
        // A location exists, yet none is chosen, so the order is stored with an empty Location
        // while the fee typed in the box is still charged.
        addLocation(s("NORTH ROAD"), 25);
        TMainForm& b = showBoard();
        QString orderNo;
        // The board must be hidden while the editor runs. Its current header row is the new order,
        // which gives the number the checks below use.
        script.onModal(QStringLiteral("OrderForm"), drive([&](QDialog& d) {
            auto& f = static_cast<TOrderForm&>(d);
            QVERIFY(!b.isVisible());
            orderNo = text(head(), "OrderNo");
            QCOMPARE(f.windowTitle(), s("Order ") + orderNo + s(" (") + text(head(), "JobNo") + s(") Details"));
            QVERIFY(f.formReady());
            QCOMPARE(child(f, "ContactButton")->text(), s("Add"));
            QVERIFY(child<QGroupBox>(f, "InscriptionGB")->isChecked());  // empty inscription: editable
            QCOMPARE(child<QLineEdit>(f, "FreeLettersEdit")->text(), s("120"));
            QCOMPARE(child<QLineEdit>(f, "LettercostEdit")->text(), s("£2.00"));
            QCOMPARE(child<QLabel>(f, "StatusPanel0")->text(), text(head(), "JobNo"));
            QCOMPARE(child<QComboBox>(f, "LocationLookupComb")->currentText(), QString());
            QCOMPARE(child<QComboBox>(f, "LetteringLookup")->currentText(), s("Letters"));
            dm().LocationsTable->refresh();  // the list filled again keeps the box as it was
            QCOMPARE(child<QComboBox>(f, "LocationLookupComb")->currentText(), QString());
            // The 125 letters with 120 free leave 5 charged at £2.00: £10.00 before VAT, £12.00
            // with 20% VAT, which is the inscription cost in the status bar.
            type(child<QLineEdit>(f, "NameDBEdit"), s("Ann Evans"));
            child<QTextEdit>(f, "InscriptionEdit")->setPlainText(QString(125, QLatin1Char('A')));
            QCOMPARE(child<QGroupBox>(f, "InscriptionGB")->title(), s("Inscription - Letters Charged for 5"));
            QCOMPARE(child<QLabel>(f, "StatusPanel1")->text(), s("Inscription Cost : £12.00 Inc. VAT"));
            // setText without leaving the box: "Done" still reads the fee from the box.
            child<QLineEdit>(f, "CemFeeDBEdit")->setText(s("150"));
            child(f, "ExitButton")->click();
        }));
        // The click blocks until the scripted editor has closed; afterwards the board is shown
        // again.
        child<QPushButton>(b, "NewOrderButton")->click();
        QVERIFY(b.isVisible());

        TableView& o = stored(orderNo);
        QCOMPARE(text(o, "Name"), s("Ann Evans"));
        QCOMPARE(text(o, "ClientID"), s("One off"));
        QCOMPARE(descriptions(orderNo), (QStringList{s("Cemetery Fee (Paid on your behalf) - No VAT"),
                                                     s("Inscription for 5 extra letters used @ £2.00 per letter using 'Letters'")}));
        // Totals from the priced lines: the 150 fee plus 10 for letters gives 160 before VAT. VAT
        // is charged on the letters only (20% of 10 = 2), giving 162, and with no payment the
        // balance is all 162.
        QCOMPARE(number(o, "TotalExcVat"), 160.0);
        QCOMPARE(number(o, "VAT"), 2.0);
        QCOMPARE(number(o, "TotalincVat"), 162.0);
        QCOMPARE(number(o, "Balance"), 162.0);
        QCOMPARE(number(o, "CemFee"), 150.0);
        QCOMPARE(text(o, "Location"), QString());
        QVERIFY(changeLog().contains(orderNo + s(" was created")));
    }

    void newOrderForRegularClientCopiesTheContact()
    {
        const QString smith = addContact(s("Smith"), s("S1 1AA"));
        addContact(s("Jones"), s("J2 2BB"));
        TMainForm& b = showBoard();
        // Row 0 of the contact grid is expected to be Smith; accepting the form copies that
        // contact into the new order.
        script.onModal(QStringLiteral("OpenClientForm"), drive([](QDialog& d) {
            auto* grid = child<ui::DatasetGrid>(d, "ClientGrid");
            grid->setCurrentIndex(grid->model()->index(0, 1));
            child(d, "DoneButton")->click();
        }, QDialog::Accepted));
        QString orderNo;
        script.onModal(QStringLiteral("OrderForm"), drive([&](QDialog& d) {
            auto& f = static_cast<TOrderForm&>(d);
            orderNo = text(head(), "OrderNo");
            QCOMPARE(child<QLineEdit>(f, "NameDBEdit")->text(), s("Smith"));
            QCOMPARE(child(f, "ContactButton")->text(), s("&Edit"));
            child(f, "ExitButton")->click();
        }, QDialog::Accepted));
        // The menu item runs the contact form and then the editor, both through the script.
        child<QAction>(b, "NewOrderRegularClientItem")->trigger();
        TableView& o = stored(orderNo);
        QCOMPARE(text(o, "ClientID"), smith);
        QCOMPARE(text(o, "PostCode"), s("S1 1AA"));
        QCOMPARE(text(o, "Address"), s("Smith\n1 High Street"));
        QCOMPARE(text(o, "ContactNos"), s("01234 567890"));
        QCOMPARE(text(o, "Email"), s("smith@example.com"));

        // Cancelling the open-contact form makes no order.
        const int orders = dm().OrderHeadCopyTable->recordCount();
        script.onModal(QStringLiteral("OpenClientForm"), drive([](QDialog&) {}));
        child<QAction>(b, "NewOrderRegularClientItem")->trigger();
        dm().OrderHeadCopyTable->refresh();
        QCOMPARE(dm().OrderHeadCopyTable->recordCount(), orders);
    }

    void boardOpensExistingOrders()
    {
        // The order is made current by addOrder, so "Open order" opens it without any choice on
        // the board.
        const QString orderNo = addOrder({{s("Name"), s("Ann Evans")}});
        TMainForm& b = showBoard();
        int opened = 0;
        bool boardShown = true;
        script.onModal(QStringLiteral("OrderForm"), drive([&](QDialog& d) {
            ++opened;
            boardShown = b.isVisible();
            QCOMPARE(static_cast<TOrderForm&>(d).loadedOrderNo(), orderNo);
        }));
        child<QAction>(b, "OpenOrderItem")->trigger();
        QCOMPARE(opened, 1);
        QVERIFY(!boardShown);
        QVERIFY(b.isVisible());

        // The open-by form opens its order in the editor too.
        script.onModal(QStringLiteral("OpenByForm"), drive([](QDialog&) {}));
        child<QAction>(b, "OpenByCustomItem")->trigger();
        QCOMPARE(script.questions().last().window, s("OpenByForm"));
        QVERIFY(b.isVisible());
        dm().OrderHeadCopyTable->refresh();
        dm().ClientTable->refresh();
        // A one-off order made on the board, then opened from the open-by form's link.
        makeCurrent(orderNo);
        // Opens the header's current order, so it is placed first with makeCurrent after the views
        // are read again.
        contacts::openExistingOrder(nullptr);
        QCOMPARE(opened, 2);
    }

    // An order that only the board's narrowed list shows, with a line and a contact of its own.
    QString orderTheFilterShows(const QString& box)
    {
        // Each filter box shows orders by one field: a balance owed for unpaid, then Incy,
        // IsJewish, and RnR for the remaining box. The order also gets a line of its own, so any
        // change to it can be seen.
        QVariantMap values{{s("Name"), s("Victim")}, {s("ClientID"), s("One off")}};
        if (box == s("UnpaidCB"))
            values[s("Balance")] = 100.0;
        else if (box == s("IncyCB"))
            values[s("Incy")] = true;
        else if (box == s("JewishCB"))
            values[s("IsJewish")] = true;
        else
            values[s("RnR")] = true;
        const QString orderNo = addOrder(values);
        addRow(*dm().OrderLineTable, {{s("OrderNo"), orderNo}, {s("Description"), s("Stone")}});
        return orderNo;
    }

    // Every pairing of the four filter boxes with the three new-order commands, twelve rows in
    // all.
    void newOrdersOpenOnTheNewRowWhateverTheBoardShows_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("command");
        for (const char* box : {"UnpaidCB", "IncyCB", "JewishCB", "RNRCB"})
            for (const char* command : {"NewOrderButton", "NewOrderNewClientItem", "NewOrderRegularClientItem"})
                QTest::newRow(qPrintable(s(box) + QLatin1Char(' ') + s(command))) << s(box) << s(command);
    }

    void newOrdersOpenOnTheNewRowWhateverTheBoardShows()
    {
        QFETCH(QString, box);
        QFETCH(QString, command);
        addContact(s("Smith"), s("S1 1AA"));
        const QString victim = orderTheFilterShows(box);
        TMainForm& b = showBoard();
        // With the box ticked the board lists only the order from orderTheFilterShows, so that
        // order is the header's current row when the command runs.
        child<QCheckBox>(b, qPrintable(box))->click();
        QCOMPARE(head().recordCount(), 1);

        const bool regular = command == s("NewOrderRegularClientItem");
        if (regular)
            script.onModal(QStringLiteral("OpenClientForm"), drive([](QDialog& d) {
                auto* grid = child<ui::DatasetGrid>(d, "ClientGrid");
                grid->setCurrentIndex(grid->model()->index(0, 1));
                child(d, "DoneButton")->click();
            }, QDialog::Accepted));
        QString opened;
        script.onModal(QStringLiteral("OrderForm"), drive([&](QDialog& d) {
            auto& f = static_cast<TOrderForm&>(d);
            opened = f.loadedOrderNo();
            // A regular-client order takes its name from the chosen contact; the others get a name
            // typed so that closing asks nothing about a blank name.
            if (!regular)
                type(child<QLineEdit>(f, "NameDBEdit"), s("New Customer"));
            child(f, "ExitButton")->click();
        }, QDialog::Accepted));
        if (command == s("NewOrderButton"))
            child(b, "NewOrderButton")->click();
        else
            child<QAction>(b, qPrintable(command))->trigger();

        QVERIFY(!opened.isEmpty());
        // The editor must open on a new row, not on the order the narrowed board had current.
        QVERIFY(opened != victim);
        QCOMPARE(text(stored(opened), "Name"), regular ? s("Smith") : s("New Customer"));
        // The order the board showed is as it was: name, contact, lines, log.
        TableView& v = stored(victim);
        QCOMPARE(text(v, "Name"), s("Victim"));
        QCOMPARE(text(v, "ClientID"), s("One off"));
        QCOMPARE(descriptions(victim), QStringList{s("Stone")});
        // Only the new order gets a "was created" entry; the shown order must not be logged as
        // created or overwritten.
        QVERIFY(!changeLog().contains(victim + s(" was created")));
        QVERIFY(changeLog().contains(opened + s(" was created")));
        // Shown again, the board narrows its list as it does on every showing.
        QVERIFY(b.isVisible());
        QVERIFY(head().isFiltered());
    }

    void openFromANarrowedBoardOpensTheChosenOrder_data()
    {
        QTest::addColumn<QString>("box");
        for (const char* box : {"UnpaidCB", "IncyCB", "JewishCB", "RNRCB"})
            QTest::newRow(box) << s(box);
    }

    void openFromANarrowedBoardOpensTheChosenOrder()
    {
        QFETCH(QString, box);
        // The chosen order sits between two that the filter hides, so opening the wrong row would
        // show a different name.
        addOrder({{s("Name"), s("Not shown")}});
        const QString chosen = orderTheFilterShows(box);
        addOrder({{s("Name"), s("Not shown either")}});
        TMainForm& b = showBoard();
        child<QCheckBox>(b, qPrintable(box))->click();
        QString opened;
        script.onModal(QStringLiteral("OrderForm"), drive([&](QDialog& d) {
            opened = static_cast<TOrderForm&>(d).loadedOrderNo();
            QCOMPARE(text(head(), "Name"), s("Victim"));
        }));
        child<QAction>(b, "OpenOrderItem")->trigger();
        QCOMPARE(opened, chosen);
        QCOMPARE(descriptions(chosen), QStringList{s("Stone")});
    }

    // A new order opens with the name focused; Tab or Enter after the name lands in the
    // address, on its page; the focus then follows the form's reading order, the boxes
    // before the buttons.
    void keyboardFlowOfANewOrder()
    {
        // The second order is the one left current and opened as new with no contact; the first
        // gives the editor an order that already has a name and inscription.
        addOrder({{s("Name"), s("Old")}, {s("Inscription"), s("IN LOVING MEMORY")}});
        addOrder();
        QStringList chain;
        runEditor(true, true, [&](TOrderForm& f) {
            QCOMPARE(f.focusWidget(), child<QLineEdit>(f, "NameDBEdit"));
            auto* pages = child<QTabWidget>(f, "AddressPC");
            // Both keys are tried from the second page, so the check shows that the editor
            // switches back to the address page as well as moving the focus.
            for (int key : {int(Qt::Key_Tab), int(Qt::Key_Return)}) {
                pages->setCurrentIndex(1);
                child<QLineEdit>(f, "NameDBEdit")->setFocus();
                QTest::keyClick(child<QLineEdit>(f, "NameDBEdit"), Qt::Key(key));
                QCOMPARE(pages->currentIndex(), 0);
                QCOMPARE(f.focusWidget(), f.findChild<QWidget*>(s("AddressEdit")));
            }
            // Walks at most 200 widgets because the focus chain loops back on itself. Each named
            // widget that takes Tab focus is recorded the first time it appears.
            QWidget* w = f.findChild<QWidget*>(s("NameDBEdit"));
            for (int i = 0; i < 200 && w; ++i, w = w->nextInFocusChain())
                if (!w->objectName().isEmpty() && (w->focusPolicy() & Qt::TabFocus) && !chain.contains(w->objectName()))
                    chain << w->objectName();
            // A name is typed so that the closing does not stop on the blank-name question.
            type(child<QLineEdit>(f, "NameDBEdit"), s("Keyed"));
        });
        const QStringList reading{s("NameDBEdit"), s("AddressEdit"), s("TelNoEdit"), s("PostCodeEdit"),
                                  s("LocationLookupComb"), s("SectionEdit"), s("GraveNoEdit"), s("CemFeeDBEdit"),
                                  s("DueDatePicker"), s("InscriptionEdit"), s("FreeLettersEdit"), s("ContactButton"),
                                  s("ExitButton")};
        // Only the listed controls are kept, in chain order, so other focusable widgets may come
        // between them without failing the check.
        QStringList seen;
        for (const QString& name : chain)
            if (reading.contains(name))
                seen << name;
        QCOMPARE(seen, reading);
    }

    void aChangeThatLeavesTheCallersFilterKeepsTheOrder()
    {
        // Both orders match the header's filter at first, and both have no free letters.
        const QString first = addOrder({{s("Name"), s("Ann Evans")}, {s("Incy"), true}, {s("FreeLetters"), 0.0}});
        const QString second = addOrder({{s("Name"), s("Bob Hill")}, {s("Incy"), true}, {s("FreeLetters"), 0.0}});
        makeCurrent(first);
        TableView& h = head();
        h.setFilter(s("(IsActive = True) AND (Incy = True)"));
        h.setFiltered(true);
        QVERIFY(h.locate(s("OrderNo"), first));
        // Unticking Incy on the first order takes it out of the filtered list. The rebuild must
        // still act on that order, not on the second, which the filter would show next.
        runEditor(false, false, [](TOrderForm& f) {
            child<QCheckBox>(f, "IncyCB")->click();  // no longer an inscription-only order
            child(f, "ExitButton")->click();
        });
        QVERIFY(!flag(stored(first), "Incy"));
        // With Incy off, the free letters go back to the usual 120 and the order is priced.
        QCOMPARE(number(stored(first), "FreeLetters"), 120.0);
        QVERIFY(!linesOf(first).isEmpty());
        QVERIFY(flag(stored(second), "Incy"));
        QCOMPARE(text(stored(second), "Name"), s("Bob Hill"));
        QVERIFY(linesOf(second).isEmpty());
        // The header keeps the caller's filter text and state after the editor closes.
        QVERIFY(h.isFiltered());
        QCOMPARE(h.filter(), s("(IsActive = True) AND (Incy = True)"));
    }

    // ---------------------------------------------------------------- closing

    void blankNameAtClose_data()
    {
        // The answer to the final warning picks the row: the first command deletes, the next
        // keeps.
        QTest::addColumn<bool>("deleteIt");
        QTest::newRow("leave the order") << false;
        QTest::newRow("delete the order") << true;
    }

    void blankNameAtClose()
    {
        QFETCH(bool, deleteIt);
        // Something is still owed, so the closing asks nothing about completion.
        const QString orderNo = addOrder({{s("Balance"), 50.0}});
        addRow(*dm().PaymentsTable, {{s("OrderNo"), orderNo}, {s("Amount"), 10.0}});
        addRow(*dm().SundriesTable, {{s("OrderNo"), orderNo}, {s("Description"), s("BRASS PLATE")}});
        makeCurrent(orderNo);
        // The input answer is used by the blank-name question, and the following answer by the
        // final deletion warning, in that order.
        script.answerInput(ui::FirstCommand, QString());  // "&Delete", the name still blank
        script.answer(ui::FirstCommand + (deleteIt ? 0 : 1));
        // Opened as a new order with no contact and closed by the title bar, which is what raises
        // the blank-name question.
        runEditor(true, true, [](TOrderForm&) {});

        const QList<ui::Question>& q = script.questions();
        QCOMPARE(q[q.size() - 2].title, s("Name can not be left blank"));
        QCOMPARE(q[q.size() - 2].buttons.mid(0, 2), (QStringList{s("&Delete"), s("&Ok")}));
        QCOMPARE(q.last().title, s("Final Deletion Warning"));
        // Enter pressed twice keeps the order: both questions default to the keeping answer.
        QCOMPARE(q[q.size() - 2].defaultAnswer, ui::FirstCommand + 1);
        QCOMPARE(q.last().defaultAnswer, ui::FirstCommand + 1);
        // The entry is written in both rows, including when the final warning keeps the order.
        QVERIFY(changeLog().contains(orderNo + s(" Was deleted by the user when the name was set to blank")));
        if (deleteIt) {
            QVERIFY(!orderExists(orderNo));
            TableView& p = *dm().PaymentsTable;
            // The payments view is detached from its master first, so the filter alone picks the
            // rows instead of the header's current order.
            p.setMasterSource(nullptr, {}, {});
            p.setFilter(s("(OrderNo = '") + orderNo + s("')"));
            p.setFiltered(true);
            QCOMPARE(p.recordCount(), 0);
            QVERIFY(linesOf(orderNo).isEmpty());
            dm().SundriesTable->setFiltered(true);
            QCOMPARE(dm().SundriesTable->recordCount(), 0);
        } else {
            TableView& o = stored(orderNo);
            QVERIFY(!flag(o, "MFD"));
            QCOMPARE(text(o, "Name"), QString());
        }
    }

    void completionQuestionOnPaidActiveOrder()
    {
        // Fully paid and still active: that combination is what makes the closing ask about
        // completion.
        const QString orderNo = addOrder({{s("Name"), s("Ann Evans")}, {s("TotalincVat"), 100.0}, {s("Balance"), 0.0}});
        addRow(*dm().PaymentsTable, {{s("OrderNo"), orderNo}, {s("Amount"), 100.0}});
        // Answering No leaves the order active, although it is recorded as paid in full.
        script.answer(ui::FirstCommand + 1);  // "No, don't mark as complete"
        runExisting(orderNo, [](TOrderForm&) {});
        QCOMPARE(script.questions().last().title, s("Order ") + orderNo + s(" Complete?"));
        QCOMPARE(script.questions().last().buttons.mid(0, 2),
                 (QStringList{s("Yes, mark as complete"), s("No, don't mark as complete")}));
        QVERIFY(flag(stored(orderNo), "PaidInFull"));
        QVERIFY(flag(stored(orderNo), "IsActive"));

        // Asked again at the next closing, until answered Yes.
        script.answer(ui::FirstCommand);
        runExisting(orderNo, [](TOrderForm&) {});
        QCOMPARE(script.questions().last().title, s("Order ") + orderNo + s(" Complete?"));
        QVERIFY(!flag(stored(orderNo), "IsActive"));
        QCOMPARE(number(stored(orderNo), "Balance"), 0.0);
    }

    // The "Grave owner" page keeps the owner with the order; its tick makes the customer the
    // owner, also after the customer's details change. The "Permit" button's badge tells the
    // permit, and the permit window stores it.
    void graveOwnerPageAndPermitButton()
    {
        addLocation(s("NORTH ROAD"), 25);
        const QString orderNo = addOrder({{s("Name"), s("Ann Evans")}, {s("PostCode"), s("HX5 0AA")},
                                          {s("Stone"), s("BLACK GRANITE")}, {s("Location"), s("NORTH ROAD")},
                                          {s("CemFee"), 25.0}});
        QString appliedOn;
        // Index 2 of the status box is the applied status. activated is emitted by hand because
        // setCurrentIndex does not emit it; that signal is what fills the applied-on date.
        script.onModal(s("PermitForm"), [&appliedOn](QDialog& d) {
            auto* status = child<QComboBox>(d, "StatusCombo");
            status->setCurrentIndex(2);  // applied
            emit status->activated(2);
            appliedOn = child<QLineEdit>(d, "AppliedOnEdit")->text();
            child<QLineEdit>(d, "ReferenceEdit")->setText(s("NR/77"));
            child(d, "DoneButton")->click();
            return int(QDialog::Rejected);
        });
        // Ticking the box copies the customer's name into the owner page, and the later name
        // change carries over to it, as the stored GraveOwnerName shows.
        runExisting(orderNo, [](TOrderForm& f) {
            auto* permit = child<ui::BadgeButton>(f, "PermitButton");
            QCOMPARE(permit->badge(), s("To apply"));
            child<QCheckBox>(f, "CustomerIsGraveOwnerCB")->click();
            QCOMPARE(child<QLineEdit>(f, "GraveOwnerNameEdit")->text(), s("Ann Evans"));
            type(child<QLineEdit>(f, "GraveOwnerRelationEdit"), s("Daughter"));
            auto* name = child<QLineEdit>(f, "NameDBEdit");
            name->selectAll();
            type(name, s("Ann Evans-Hall"));
            permit->click();
            QCOMPARE(permit->badge(), s("Applied"));
            child(f, "ExitButton")->click();
        });
        QCOMPARE(appliedOn, s("01/03/2024"));  // marked applied today
        TableView& o = stored(orderNo);
        QCOMPARE(text(o, "GraveOwnerName"), s("Ann Evans-Hall"));
        QCOMPARE(text(o, "GraveOwnerPostCode"), s("HX5 0AA"));
        QCOMPARE(text(o, "GraveOwnerRelation"), s("Daughter"));
        // A separate view of the permits table, opened on the alias connection, reads back what
        // the permit window stored. The fee comes from the order's 25 cemetery fee.
        TableView permits(data::Alias::connection(), data::tableDef(s("Permits.db")));
        permits.open();
        QVERIFY(permits.locate(s("OrderNo"), orderNo));
        QCOMPARE(text(permits, "Status"), s("applied"));
        QCOMPARE(text(permits, "Reference"), s("NR/77"));
        QCOMPARE(number(permits, "Fee"), 25.0);
    }

    // Completing a paid order whose memorial has no permit asks again, naming the permit.
    void completionAsksAboutThePermit()
    {
        // A fully paid order with a stone and no permit row.
        const QString orderNo = addOrder({{s("Name"), s("Ann Evans")}, {s("TotalincVat"), 100.0}, {s("Balance"), 0.0},
                                          {s("Stone"), s("BLACK GRANITE")}});
        addRow(*dm().PaymentsTable, {{s("OrderNo"), orderNo}, {s("Amount"), 100.0}});
        // Two answers in queue order: Yes to the completion question, then No to the permit
        // question, so the order stays active.
        script.answer(ui::FirstCommand).answer(ui::FirstCommand + 1);  // complete; then no, not without a permit
        runExisting(orderNo, [](TOrderForm&) {});
        QCOMPARE(script.questions().last().title, s("Permit Not Granted"));
        QCOMPARE(script.questions().last().content, s("The cemetery permit has not been applied for."));
        QVERIFY(flag(stored(orderNo), "IsActive"));
    }

    void graveAndSectionUpperCasedOnlyByDone_data()
    {
        QTest::addColumn<bool>("done");
        QTest::newRow("Done") << true;
        QTest::newRow("title bar") << false;
    }

    // Both fields are upper-cased only by "Done"; closing by the title bar stores the section as
    // typed and leaves the grave number as it was set on the row.
    void graveAndSectionUpperCasedOnlyByDone()
    {
        QFETCH(bool, done);
        const QString orderNo = addOrder({{s("Name"), s("Ann Evans")}, {s("GraveNo"), s("b7")}});
        runExisting(orderNo, [&](TOrderForm& f) {
            type(child<QLineEdit>(f, "SectionEdit"), s("north"));
            if (done)
                child(f, "ExitButton")->click();
        });
        TableView& o = stored(orderNo);
        QCOMPARE(text(o, "Section"), done ? s("NORTH") : s("north"));
        QCOMPARE(text(o, "GraveNo"), done ? s("B7") : s("b7"));
    }

    // The grave box upper-cases letters and refuses "/" and spaces as they are typed, so "a1/2 b"
    // becomes "A12B".
    void graveNumberKeys()
    {
        const QString orderNo = addOrder({{s("Name"), s("Ann Evans")}});
        runExisting(orderNo, [](TOrderForm& f) {
            auto* grave = child<QLineEdit>(f, "GraveNoEdit");
            type(grave, s("a1/2 b"));
            QCOMPARE(grave->text(), s("A12B"));
            QTest::keyClick(grave, Qt::Key_Backspace);
            QCOMPARE(grave->text(), s("A12"));
            // The window is closed by the title bar, so leaving the box is what stores "A12".
            emit grave->editingFinished();
        });
        QCOMPARE(text(stored(orderNo), "GraveNo"), s("A12"));
    }

    // The first run closes with "Done" and builds the lines; the second closes by the title bar
    // and must leave the same lines.
    void openingAndClosingKeepsTheLines()
    {
        const QString orderNo = addOrder({{s("Name"), s("Ann Evans")}, {s("Inscription"), s("IN LOVING MEMORY")}});
        runExisting(orderNo, [](TOrderForm& f) { child(f, "ExitButton")->click(); });
        const QStringList lines = descriptions(orderNo);
        QVERIFY(!lines.isEmpty());
        runExisting(orderNo, [](TOrderForm&) {});
        QCOMPARE(descriptions(orderNo), lines);
    }

    // ---------------------------------------------------------------- inscription

    void inscriptionLockAndRevision()
    {
        // An inscription present at opening is locked. The reason answer is used by the input
        // question that "Done" asks after the text changes.
        const QString orderNo = addOrder({{s("Name"), s("Ann Evans")}, {s("Inscription"), s("IN LOVING MEMORY")}});
        script.answerInput(QMessageBox::Ok, s("Changed at customers request"));
        runExisting(orderNo, [&](TOrderForm& f) {
            auto* group = child<QGroupBox>(f, "InscriptionGB");
            auto* memo = child<QTextEdit>(f, "InscriptionEdit");
            QVERIFY(!group->isChecked());
            QVERIFY(!memo->isEnabled());
            // Spaces are not counted: "IN LOVING MEMORY" is 16 characters with 2 spaces, so 14
            // letters of the 120 free.
            QCOMPARE(group->title(), s("Inscription (14 of 120 letters used)"));
            QVERIFY(!child(f, "RevisionsButton")->isVisible());
            group->setChecked(true);
            QCOMPARE(script.questions().last().content,
                     s("The Inscription CAN be edited\nclick on it to change the inscription"));
            QVERIFY(memo->isEnabled());
            memo->setPlainText(s("IN LOVING MEMORY OF JOHN"));
            child(f, "ExitButton")->click();
        });
        const ui::Question reason = script.questions().last();
        QCOMPARE(reason.title, s("Enter Reason"));
        QCOMPARE(reason.content, s("Please enter your a reason for the inscription change"));
        QCOMPARE(reason.value, s("Changed at customers request"));

        TableView& log = *dm().IncyChangesTable;
        log.setFilter(s("(OrderNo = '") + orderNo + s("')"));
        log.setFiltered(true);
        QCOMPARE(log.recordCount(), 1);
        // The reason is stored upper-cased, next to the inscription as it was before the change.
        QCOMPARE(text(log, "Reason"), s("CHANGED AT CUSTOMERS REQUEST"));
        QCOMPARE(text(log, "Incy"), s("IN LOVING MEMORY"));
        QCOMPARE(text(stored(orderNo), "Inscription"), s("IN LOVING MEMORY OF JOHN"));

        // Reopened: the revision shows; clearing the lock says so.
        runExisting(orderNo, [&](TOrderForm& f) {
            QVERIFY(child(f, "RevisionsButton")->isVisible());
            QCOMPARE(child<QLabel>(f, "RevisionsLabel")->text(), s("Incriprion has been changed 1 time"));
            auto* group = child<QGroupBox>(f, "InscriptionGB");
            group->setChecked(true);
            group->setChecked(false);
            QCOMPARE(script.questions().last().content, s("The Inscription can NOT be edited"));
        });
    }

    void inscriptionEmptyAtOpeningKeepsNoRevision()
    {
        // An empty inscription at opening leaves the box editable, and no reason is asked for its
        // first text.
        const QString orderNo = addOrder({{s("Name"), s("Ann Evans")}});
        runExisting(orderNo, [](TOrderForm& f) {
            QVERIFY(child<QGroupBox>(f, "InscriptionGB")->isChecked());
            child<QTextEdit>(f, "InscriptionEdit")->setPlainText(s("J. O'NEILL, 1920-2001"));
            // Only letters and digits count: J, O, N, E, I, L, L and the eight digits make 15,
            // while the full stop, apostrophe, comma, hyphen and spaces do not count.
            QCOMPARE(child<QGroupBox>(f, "InscriptionGB")->title(), s("Inscription (15 of 120 letters used)"));
            child(f, "ExitButton")->click();
        });
        TableView& log = *dm().IncyChangesTable;
        log.setFilter(s("(OrderNo = '") + orderNo + s("')"));
        log.setFiltered(true);
        QCOMPARE(log.recordCount(), 0);
    }

    void incyAndLettering()
    {
        // Gold Leaf at 3.50 is added to the lettering list so choosing it can be seen to take its
        // price.
        addRow(*dm().LetteringTable, {{s("Description"), s("Gold Leaf")}, {s("ExcVAT"), 3.5}});
        const QString orderNo =
            addOrder({{s("Name"), s("Ann Evans")}, {s("Inscription"), s("ABCDE")}, {s("FreeLetters"), 50.0}});
        // The order's own 50 free letters trigger the question when Incy is ticked; the first
        // command accepts the reset to zero.
        script.answer(ui::FirstCommand);  // "Free letters set to Zero": the order had its own 50
        runExisting(orderNo, [&](TOrderForm& f) {
            child<QCheckBox>(f, "IncyCB")->click();
            QCOMPARE(script.questions().last().title, s("Free letters set to Zero"));
            QCOMPARE(child<QLabel>(f, "ExLetLab")->text(), s("Letter &Cost"));
            QCOMPARE(child<QLineEdit>(f, "FreeLettersEdit")->text(), s("0"));
            QVERIFY(child<QLineEdit>(f, "FreeLettersEdit")->isReadOnly());
            QVERIFY(flag(head(), "Incy"));
            QCOMPARE(number(head(), "FreeLetters"), 0.0);
            // Every counted letter is charged.
            QCOMPARE(f.UpdateInscriptionCount(), 5);

            // A style of the list takes its price; one typed that is not takes the box's.
            auto* lettering = child<QComboBox>(f, "LetteringLookup");
            // Setting the edit text does not run the change handler here, so the test calls it by
            // hand.
            lettering->setEditText(s("Gold Leaf"));
            f.LetteringLookupChange();
            QCOMPARE(text(head(), "Lettering"), s("Gold Leaf"));
            QCOMPARE(number(head(), "ExtraLetterPrice"), 3.5);
            QCOMPARE(child<QLineEdit>(f, "LettercostEdit")->text(), s("£3.50"));
            child<QLineEdit>(f, "LettercostEdit")->setText(s("£4.25"));
            // "Copper" is not in the list, so the price comes from the cost box, which was just
            // set to £4.25.
            lettering->setEditText(s("Copper"));
            f.LetteringLookupChange();
            QCOMPARE(text(head(), "Lettering"), s("Copper"));
            QCOMPARE(number(head(), "ExtraLetterPrice"), 4.25);
        });
    }

    void numberBoxesRefuseText()
    {
        // Bad text in a number box gives a notice, puts back the last good value and stores
        // nothing.
        const QString orderNo = addOrder({{s("Name"), s("Ann Evans")}, {s("FreeLetters"), 100.0}});
        runExisting(orderNo, [&](TOrderForm& f) {
            auto* free = child<QLineEdit>(f, "FreeLettersEdit");
            free->setText(s("ten"));
            emit free->editingFinished();
            QCOMPARE(script.questions().last().content,
                     s("The Free Letters box holds \"ten\", which is not a whole number.\nPlease type a number; "
                       "nothing was stored."));
            QCOMPARE(free->text(), s("100"));
            QCOMPARE(number(head(), "FreeLetters"), 100.0);

            auto* fee = child<QLineEdit>(f, "CemFeeDBEdit");
            fee->setText(s("lots"));
            emit fee->editingFinished();
            QVERIFY(script.questions().last().content.startsWith(s("The Cemetery fee box holds \"lots\"")));
            // The fee box had no fee, so it goes back to 0.00 in money format.
            QCOMPARE(fee->text(), s("0.00"));

            // "Done" with a fee that is not a number keeps the window open and changes nothing.
            fee->setText(s("lots"));
            // With bad text in the fee box, "Done" leaves the window open and does not price the
            // order.
            child(f, "ExitButton")->click();
            QVERIFY(f.isVisible());
            QVERIFY(script.questions().last().content.contains(s("The order was not changed.")));
            QVERIFY(linesOf(orderNo).isEmpty());
            // A valid fee is put back before the window closes by the title bar; the free letters
            // must still be 100.
            fee->setText(s("25"));
        });
        QCOMPARE(number(stored(orderNo), "FreeLetters"), 100.0);
    }

    // ---------------------------------------------------------------- options

    void newFoundationAndPinningTicks()
    {
        // Ticking the new foundation rebuilds at once: a 150 line, 180 with 20% VAT.
        const QString orderNo = addOrder({{s("Name"), s("Ann Evans")}});
        runExisting(orderNo, [&](TOrderForm& f) {
            child<QCheckBox>(f, "NewFoundationCB")->click();
            QVERIFY(descriptions(orderNo).contains(s("New Foundations*")));
            QCOMPARE(number(head(), "NFExcVat"), 150.0);
            QCOMPARE(number(head(), "TotalExcVat"), 150.0);
            QCOMPARE(number(head(), "TotalincVat"), 180.0);

            // The pinning is stored at once but priced by the next rebuild.
            child<QCheckBox>(f, "NammPinningCB")->click();
            QVERIFY(flag(head(), "GroundAnchor"));
            QCOMPARE(number(head(), "GAExcVat"), 85.0);
            QVERIFY(!descriptions(orderNo).contains(s("NAMM Pinnings*")));
            QCOMPARE(number(head(), "TotalExcVat"), 150.0);
            // Double-clicking the status bar forces a rebuild, which prices the pinning: 150 + 85
            // = 235.
            f.StatusBarDblClick();
            QVERIFY(descriptions(orderNo).contains(s("NAMM Pinnings*")));
            QCOMPARE(number(head(), "TotalExcVat"), 235.0);

            // Unticking gives a notice and removes the line, leaving 85 with 17 VAT, which is 20%
            // of 85.
            child<QCheckBox>(f, "NewFoundationCB")->click();
            QCOMPARE(script.questions().last().content, s("The Check from New Foundation was removed \nChange was made by user"));
            QVERIFY(!descriptions(orderNo).contains(s("New Foundations*")));
            QCOMPARE(number(head(), "TotalExcVat"), 85.0);
            QCOMPARE(number(head(), "VAT"), 17.0);

            child<QCheckBox>(f, "NammPinningCB")->click();
            QCOMPARE(script.questions().last().content,
                     s("The Check from Namm Pinning was removed \nby default this removes Ground Anchor\nChange was made by user"));
            QVERIFY(!flag(head(), "GroundAnchor"));

            child<QCheckBox>(f, "PictureFrameCB")->click();
            QVERIFY(descriptions(orderNo).contains(s("Picture Frame")));
        });
        // Each tick and untick writes its own log entry, named with the order number.
        const QStringList log = changeLog();
        for (const char* entry : {" New Foundation was clicked to add", " Namm pinings was clicked to add",
                                  " New Foundation was clicked to remove", " Namm pinings was clicked to remove"})
            QVERIFY2(log.contains(orderNo + s(entry)), entry);
        // Reopened, the picture frame is ticked from its line.
        runExisting(orderNo, [](TOrderForm& f) { QVERIFY(child<QCheckBox>(f, "PictureFrameCB")->isChecked()); });
    }

    // Fourteen controls, each paired with the notice text it gives when its dialog link is not
    // installed.
    void buttonsWhoseDialogsAreNotInstalled_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("what");
        QTest::newRow("flower") << s("FlowerCB") << s("The flower container dialog");
        QTest::newRow("clean") << s("CleanCB") << s("The cleaning dialog");
        QTest::newRow("R&R") << s("RNRCB") << s("The R&R dialog");
        QTest::newRow("tubs") << s("TubsCB") << s("The tubs dialog");
        QTest::newRow("photo tile") << s("PhotoTileCB") << s("The photo tile dialog");
        QTest::newRow("kerbs") << s("KerbsButton") << s("The kerbs dialog");
        QTest::newRow("vases") << s("VasesButton") << s("The vase dialog");
        QTest::newRow("sundries") << s("SundriesButton") << s("The sundries list");
        QTest::newRow("priority") << s("JewishButton") << s("The priority job dialog");
        QTest::newRow("discount") << s("DiscountButton") << s("The discount dialog");
        QTest::newRow("custom stone") << s("CustomOrderButton") << s("The custom stone dialog");
        QTest::newRow("catalogue") << s("CatalogueButton") << s("The catalogue order dialog");
        QTest::newRow("etching") << s("EtchingButton") << s("The etching dialog");
        QTest::newRow("print") << s("PrintButton") << s("The print selection");
    }

    void buttonsWhoseDialogsAreNotInstalled()
    {
        QFETCH(QString, control);
        QFETCH(QString, what);
        const QString orderNo = addOrder({{s("Name"), s("Ann Evans")}});
        runExisting(orderNo, [&](TOrderForm& f) {
            // Looked up as an abstract button so that check boxes and push buttons are handled
            // alike.
            auto* b = f.findChild<QAbstractButton*>(control);
            QVERIFY(b);
            const bool ticked = b->isChecked();
            const qsizetype before = script.questions().size();
            b->click();
            // Exactly one notice per click, and a check box keeps its previous tick.
            QCOMPARE(script.questions().size(), before + 1);
            QCOMPARE(script.questions().last().content, what + s(" is not installed yet."));
            QCOMPARE(b->isChecked(), ticked);
            QVERIFY(f.isVisible());
        });
        // Nothing was priced or changed.
        QVERIFY(linesOf(orderNo).isEmpty());
        TableView& o = stored(orderNo);
        QVERIFY(!flag(o, "IsJewish"));
        QCOMPARE(text(o, "FC"), s("NON"));
    }

    void dialogsRunThroughTheirLinks()
    {
        const QString orderNo = addOrder({{s("Name"), s("Ann Evans")}});
        orders::OrderEditorLinks& links = orders::editorLinks();
        QStringList calls;
        // The editor is hidden while the dialog link runs and has already rebuilt the lines. The
        // link sets FC to 2NW, which gives the two-container caption afterwards.
        links.openFlowerContainer = [&](QWidget* editor) {
            calls << s("flower");
            QVERIFY(!editor->isVisible());
            // The rebuild ran before the dialog.
            QVERIFY(!linesOf(orderNo).isEmpty());
            head().edit();
            head().setValue(s("FC"), s("2NW"));
            head().post();
        };
        links.openTubs = [&](QWidget*) {
            calls << s("tubs");
            head().edit();
            head().setValue(s("TubType"), s("btub"));
            head().setValue(s("Tub"), s("granite"));
            head().post();
        };
        // The rate passed to the cleaning and discount links is the 20 VAT rate; the calls list
        // records it in each entry.
        links.openCleaning = [&](QWidget*, double rate) {
            calls << s("clean %1").arg(rate);
            head().edit();
            head().setValue(s("CleanDesc"), s("Full"));
            head().setValue(s("CleanIncVAT"), 60.0);
            head().post();
        };
        links.openDiscount = [&](QWidget*, const orders::DiscountRequest& r) {
            calls << s("discount %1").arg(r.currentVatRate);
            head().edit();
            head().setValue(s("DiscountIncVat"), 36.0);
            head().post();
        };
        // The link edits the priority-job table, and the header then shows that table's due date
        // and location; IsJewish stays unticked.
        links.openPriorityJob = [&](QWidget*) {
            calls << s("priority");
            TableView& j = *dm().JewishTable;
            j.edit();
            j.setValue(s("DueDate"), QDate(2024, 6, 30));
            j.setValue(s("Location"), s("WILLESDEN"));
            j.post();
        };
        // The one queued answer is used by the question shown before the priority job dialog.
        script.answer(ui::FirstCommand + 1);  // "&No, not now": the dialog still opens
        runExisting(orderNo, [&](TOrderForm& f) {
            child<QCheckBox>(f, "FlowerCB")->click();
            QCOMPARE(child<QCheckBox>(f, "FlowerCB")->text(), s("2 New &Flower Containers"));
            QVERIFY(child<QCheckBox>(f, "FlowerCB")->isChecked());
            QVERIFY(f.isVisible());
            child<QCheckBox>(f, "TubsCB")->click();
            QVERIFY(child<QCheckBox>(f, "TubsCB")->isChecked());
            QCOMPARE(child<QCheckBox>(f, "TubsCB")->toolTip(), s("BTUB GRANITE"));
            child<QCheckBox>(f, "CleanCB")->click();
            QCOMPARE(child<QLabel>(f, "CleanLabel")->text(), s("Full (£60.00)"));
            QVERIFY(flag(head(), "Clean"));
            child(f, "DiscountButton")->click();
            QCOMPARE(badgeButton(f, "DiscountButton")->badge(), s("£36.00"));
            child(f, "JewishButton")->click();
            QCOMPARE(script.questions().last().title, s("Urgent Jewish Job"));
            QCOMPARE(head().fieldByName(s("DueDate")).asDate(), QDate(2024, 6, 30));
            QCOMPARE(text(head(), "Location"), s("WILLESDEN"));
            QVERIFY(!flag(head(), "IsJewish"));
        });
        QCOMPARE(calls, (QStringList{s("flower"), s("tubs"), s("clean 20"), s("discount 20"), s("priority")}));
    }

    void summaryAndPaymentsWindows()
    {
        // install() is called first so that the payments and summary windows run as real windows
        // through the script.
        order_editor::install();
        // 122 letters with 120 free give 2 charged at £2.00, which is the single line checked
        // below.
        const QString orderNo = addOrder({{s("Name"), s("Ann Evans")}, {s("Inscription"), QString(122, QLatin1Char('B'))}});
        bool editorShown = true;
        QStringList lines;
        // The editor is hidden while payments are open. A payment of 1.00 added inside the window
        // shows in the badge and tooltip afterwards.
        script.onModal(QStringLiteral("PaymentsForm"), drive([&](QDialog& d) {
            editorShown = static_cast<QWidget*>(d.parent())->isVisible();
            lines = descriptions(orderNo);  // rebuilt before the window opened
            addRow(*dm().PaymentsTable, {{s("OrderNo"), orderNo}, {s("Amount"), 1.0}});
        }));
        // The summary is recorded for the editor's visibility; the editor must stay visible under
        // it.
        script.onModal(QStringLiteral("OrderSummary"), drive([&](QDialog& d) {
            editorShown = static_cast<QWidget*>(d.parent())->isVisible();
        }));
        runExisting(orderNo, [&](TOrderForm& f) {
            child(f, "PaymentsButton")->click();
            QVERIFY(!editorShown);
            QCOMPARE(lines, QStringList{s("Inscription for 2 extra letters used @ £2.00 per letter using 'Letters'")});
            QCOMPARE(badgeButton(f, "PaymentsButton")->badge(), s("£1.00"));
            QCOMPARE(badgeButton(f, "PaymentsButton")->toolTip(), s("1 payment of £1.00"));
            child(f, "SummaryButton")->click();
            QVERIFY(editorShown);  // the summary stays over the editor
        });
        QCOMPARE(script.questions().last().window, s("OrderSummary"));
    }

    void photoTileChangeIsLogged()
    {
        // The tile row is located by the link, and the editor takes the tile's name and 48.00
        // price with VAT from that current row.
        addRow(*dm().PhotoTilesTable, {{s("Desc"), s("OVAL 5X7")}, {s("ExcVat"), 40.0}, {s("VAT"), 8.0}, {s("IncVat"), 48.0}});
        const QString orderNo = addOrder({{s("Name"), s("Ann Evans")}});
        QString caption;
        orders::editorLinks().openPhotoTile = [&](QWidget*, const QString& c) {
            caption = c;
            QVERIFY(dm().PhotoTilesTable->locate(s("Desc"), s("OVAL 5X7")));
        };
        runExisting(orderNo, [&](TOrderForm& f) {
            child<QCheckBox>(f, "PhotoTileCB")->click();
            QCOMPARE(caption, s("Add Photo Tile to order"));
            QVERIFY(child<QCheckBox>(f, "PhotoTileCB")->isChecked());
            QCOMPARE(child<QCheckBox>(f, "PhotoTileCB")->toolTip(), s("OVAL 5X7"));
            QCOMPARE(text(head(), "PhotoTile"), s("OVAL 5X7"));
            QCOMPARE(number(head(), "PTIncVAT"), 48.0);
            child(f, "ExitButton")->click();
        });
        // The log text joins "from" to the old value with no space, exactly as the entry is
        // written.
        QVERIFY(changeLog().contains(orderNo + s(" Photo Tile was changed fromNo Tile to OVAL 5X7")));
        QVERIFY(descriptions(orderNo).contains(s("Photo Tile OVAL 5X7")));
        // The task gets "PT " added for the photo tile.
        QCOMPARE(text(stored(orderNo), "Task"), s("PT "));
    }

    void badgesOnOpening()
    {
        const QString orderNo = addOrder({{s("Name"), s("Ann Evans")},
                                          {s("FC"), s("2NW")},
                                          {s("Kerb"), s("6FT")},
                                          {s("KerbColour"), s("BLACK")},
                                          {s("DiscountIncVat"), 36.0},
                                          {s("Etching1Desc"), s("ROSE")},
                                          {s("QVK"), s("007")},
                                          {s("Stone"), s("GREY GRANITE")},
                                          {s("TubType"), s("BTUB")},
                                          {s("TubPriceExcVAT"), 25.0},
                                          {s("Clean"), true},
                                          {s("CleanDesc"), s("Full")},
                                          {s("CleanExcVAT"), 50.0},
                                          {s("Notes"), s("Call first")}});
        // Two vase rows, with quantities 1 and 2 at 10.00 each. The badge counts the rows (2),
        // while the tooltip totals 1×10 + 2×10 = £30.00.
        for (const auto& [qvk, qty] : {std::pair{s("010"), 1.0}, std::pair{s("011"), 2.0}})
            addRow(*data::VaseDM->VaseOrderTable,
                   {{s("OrderNo"), orderNo}, {s("QVK"), qvk}, {s("Qty"), qty}, {s("ExcVat"), 10.0}});
        for (int i = 0; i < 2; ++i)
            addRow(*dm().PicturesTable, {{s("OrderNo"), orderNo}, {s("FileName"), s("p%1.jpg").arg(i)}});
        addRow(*dm().SundriesTable, {{s("OrderNo"), orderNo}, {s("Description"), s("BRASS PLATE")}});
        runExisting(orderNo, [](TOrderForm& f) {
            // At opening, a 2NW order uses the opening caption, not the one used after the dialog.
            QCOMPARE(child<QCheckBox>(f, "FlowerCB")->text(), s("Two New Flower Container"));
            QCOMPARE(badgeButton(f, "KerbsButton")->badge(), s("+"));
            QCOMPARE(badgeButton(f, "KerbsButton")->toolTip(), s("6FT, BLACK"));
            QCOMPARE(badgeButton(f, "VasesButton")->badge(), s("2"));
            QCOMPARE(badgeButton(f, "VasesButton")->toolTip(), s("2 Items on order:\n1 x 010\n2 x 011\n£30.00 Exc. VAT"));
            QCOMPARE(badgeButton(f, "DiscountButton")->badge(), s("£36.00"));
            QCOMPARE(badgeButton(f, "EtchingButton")->badge(), s("+"));
            QCOMPARE(badgeButton(f, "EtchingButton")->toolTip(), s("Edit Etching Details\nROSE"));
            QCOMPARE(badgeButton(f, "CatalogueButton")->badge(), s("007"));
            QCOMPARE(badgeButton(f, "CustomOrderButton")->badge(), s("+"));
            QCOMPARE(badgeButton(f, "CustomOrderButton")->toolTip(), s("GREY GRANITE"));
            QCOMPARE(badgeButton(f, "PicturesButton")->badge(), s("2"));
            QCOMPARE(badgeButton(f, "SundriesButton")->badge(), s("1"));
            QVERIFY(badgeButton(f, "SundriesButton")->hasShadow());
            QCOMPARE(badgeButton(f, "OrderNotesEdit")->badge(), s("Notes"));
            QCOMPARE(badgeButton(f, "PaymentsButton")->toolTip(), s("Click to receive a payment"));
            QCOMPARE(child<QLabel>(f, "TubPriceLabel")->text(), s("£25.00"));
            QVERIFY(child<QCheckBox>(f, "TubsCB")->isChecked());
            // Shown at opening as the description and the price before VAT, without brackets;
            // after the cleaning link the label showed the VAT-inclusive price in brackets.
            QCOMPARE(child<QLabel>(f, "CleanLabel")->text(), s("Full £50.00"));
            QVERIFY(child<QCheckBox>(f, "CleanCB")->isChecked());
        });
        // An order with none of them shows no badges.
        const QString plain = addOrder({{s("Name"), s("Bob Hill")}});
        runExisting(plain, [](TOrderForm& f) {
            for (const char* b : {"KerbsButton", "VasesButton", "DiscountButton", "EtchingButton", "CatalogueButton",
                                  "CustomOrderButton", "PicturesButton", "SundriesButton", "OrderNotesEdit"})
                QVERIFY2(!badgeButton(f, b)->hasBadge(), b);
            QCOMPARE(badgeButton(f, "KerbsButton")->toolTip(), s("No Kerbs"));
            QCOMPARE(badgeButton(f, "VasesButton")->toolTip(), s("No Vases/Splays/Accessories on order"));
            QCOMPARE(badgeButton(f, "EtchingButton")->toolTip(), s("Add Etching Details"));
            QCOMPARE(child<QCheckBox>(f, "FlowerCB")->text(), s("No &Flower Container"));
        });
    }

    void stoneGuards()
    {
        // An order with a catalogue number may not use the custom stone options.
        const QString catalogue = addOrder({{s("Name"), s("Ann Evans")}, {s("QVK"), s("007")}});
        runExisting(catalogue, [](TOrderForm& f) { child(f, "CustomOrderButton")->click(); });
        QCOMPARE(script.questions().last().content, s("You can not use custom stone options on catalogue orders"));

        const QString custom = addOrder({{s("Name"), s("Bob Hill")}, {s("Stone"), s("PINK MARBLE")}, {s("StoneExcVat"), 300.0}});
        // The answer removes the custom stone because it is not in the stock list; after that the
        // order's stone is "NONE" at 0.
        script.answer(ui::FirstCommand);  // "&Yes, Remove the custom stone"
        runExisting(custom, [this](TOrderForm& f) {
            child(f, "CatalogueButton")->click();
            QCOMPARE(script.questions().last().content, s("Catalogue system can not be used with custom order"));
            // The stone is not in the stock list: it can only be taken off the order.
            child(f, "CustomOrderButton")->click();
            QVERIFY(!badgeButton(f, "CustomOrderButton")->hasBadge());
        });
        QVERIFY(wasAsked(script, s("Custom Stone Not Found | As 'PINK MARBLE'\nhas been removed or changed")));
        QCOMPARE(text(stored(custom), "Stone"), s("NONE"));
        QCOMPARE(number(stored(custom), "StoneExcVat"), 0.0);

        // Kerbs need a name; pictures need the picture folder.
        const QString unnamed = addOrder();
        runExisting(unnamed, [this](TOrderForm& f) {
            child(f, "KerbsButton")->click();
            QCOMPARE(script.questions().last().content, s("Please enter a name for this order before editing Kerbs"));
            child(f, "PicturesButton")->click();
            const QString pictures = script.questions().last().content;
            QVERIFY(pictures.startsWith(s("Pictures can not be added as the folder \"")));
            QVERIFY(pictures.endsWith(s("\" can not be reached.")));
            // A name is typed so that closing by the title bar does not ask the blank-name
            // question.
            type(child<QLineEdit>(f, "NameDBEdit"), s("Carl"));
        });
    }

    // ---------------------------------------------------------------- customer and placement

    void contactLinkOnOpening()
    {
        const QString smith = addContact(s("Smith"), s("S1 1AA"));
        // An empty contact id on opening is stored as "One off", and the button offers to add a
        // contact.
        const QString oneOff = addOrder({{s("Name"), s("Ann Evans")}, {s("ClientID"), QString()}});
        runExisting(oneOff, [](TOrderForm& f) { QCOMPARE(child(f, "ContactButton")->text(), s("Add")); });
        QCOMPARE(text(stored(oneOff), "ClientID"), s("One off"));
        const QString linked = addOrder({{s("Name"), s("Smith")}, {s("ClientID"), smith}});
        runExisting(linked, [](TOrderForm& f) { QCOMPARE(child(f, "ContactButton")->text(), s("&Edit")); });
    }

    void contactButtonWithoutContact()
    {
        const QString orderNo = addOrder({{s("Name"), s("Ann Evans")}, {s("PostCode"), s("A1 1AA")}});
        // With no contact, the button makes one from the order's name and post code and links it,
        // so the button then reads "&Edit".
        runExisting(orderNo, [](TOrderForm& f) {
            child(f, "ContactButton")->click();
            QCOMPARE(child(f, "ContactButton")->text(), s("&Edit"));
        });
        const QString id = text(stored(orderNo), "ClientID");
        QVERIFY(id != s("One off"));
        TableView& c = *dm().ClientCopyTable;
        c.refresh();
        QVERIFY(c.locate(s("CustomerID"), id));
        QCOMPARE(text(c, "Name"), s("Ann Evans"));
        QCOMPARE(text(c, "PostCode"), s("A1 1AA"));

        // A second one-off order of that name and post code finds the contact and asks.
        const QString again = addOrder({{s("Name"), s("Ann Evans")}, {s("PostCode"), s("A1 1AA")}, {s("ContactNos"), s("999")}});
        // The two answers go to the questions named below: first to keep editing, then to import
        // the stored details.
        script.answer(ui::FirstCommand + 1).answer(ui::FirstCommand);  // switch to edit mode, import
        runExisting(again, [](TOrderForm& f) {
            child(f, "ContactButton")->click();
            QCOMPARE(child(f, "ContactButton")->text(), s("&Edit"));
        });
        QCOMPARE(script.questions()[script.questions().size() - 2].title, s("Client Already Exsists"));
        QCOMPARE(script.questions().last().title, s("Import Exisiting Details"));
        QCOMPARE(text(stored(again), "ClientID"), s("One off"));
        // Importing takes the stored contact's details, and that contact has no numbers, so the
        // order's "999" is cleared.
        QCOMPARE(text(stored(again), "ContactNos"), QString());
    }

    void contactButtonWithContact()
    {
        const QString smith = addContact(s("Smith"), s("S1 1AA"));
        const QString orderNo = addOrder({{s("Name"), s("Smith")}, {s("ClientID"), smith}, {s("PostCode"), s("S9 9ZZ")},
                                          {s("Email"), s("jo.smith@example.com")}});
        // Smith is made the current contact in the contact view before the editor opens.
        QVERIFY(dm().ClientTable->locate(s("CustomerID"), smith));
        // Yes sends the order's differing post code and email to the stored contact.
        script.answer(ui::FirstCommand);  // "&Yes, update the exsisting details"
        runExisting(orderNo, [](TOrderForm& f) { child(f, "ContactButton")->click(); });
        QCOMPARE(script.questions().last().title, s("Export Order Details"));
        TableView& c = *dm().ClientCopyTable;
        c.refresh();
        QVERIFY(c.locate(s("CustomerID"), smith));
        QCOMPARE(text(c, "PostCode"), s("S9 9ZZ"));
        QCOMPARE(text(c, "Email"), s("jo.smith@example.com"));

        // Editing the stored details, then taking them into the order.
        script.onModal(QStringLiteral("ClientForm"), drive([](QDialog& d) {
            auto* postCode = child<QLineEdit>(d, "PostCodeEdit");
            postCode->selectAll();
            type(postCode, s("S2 2BB"));
            auto* email = child<QLineEdit>(d, "EmailEdit");
            email->selectAll();
            type(email, s("smiths@example.com"));
            child(d, "ExitButton")->click();
        }));
        // The third command opens the contact form handled above; the next answer takes the edited
        // details into the order.
        script.answer(ui::FirstCommand + 2).answer(ui::FirstCommand);  // edit the stored details, then import
        runExisting(orderNo, [](TOrderForm& f) { child(f, "ContactButton")->click(); });
        QCOMPARE(script.questions().last().content, s("Use the newly edited details to update this order."));
        QCOMPARE(text(stored(orderNo), "PostCode"), s("S2 2BB"));
        QCOMPARE(text(stored(orderNo), "Email"), s("smiths@example.com"));
    }

    void locationFeeAndFord()
    {
        // A place in capitals is Ford only when it matches exactly; "Ford Road" is a mixed-case
        // name and is kept as a control.
        addLocation(s("NORTH ROAD"), 25, s("NR"));
        addLocation(s("FORD CEMETERY"), 40);
        addLocation(s("Ford Road"), 10);
        const QString orderNo = addOrder({{s("Name"), s("Ann Evans")}, {s("Kerb"), s("6FT")}, {s("TubType"), s("BTUB")},
                                          {s("FC"), s("2LR")}});
        // Answers the Ford question, which removes the kerb. Choosing Ford also takes off the tubs
        // and the flower container, as the stored NONE and NON show.
        script.answer(ui::FirstCommand);  // "&Yes, remove the Kerb details"
        runExisting(orderNo, [&](TOrderForm& f) {
            auto* place = child<QComboBox>(f, "LocationLookupComb");
            auto* fee = child<QLineEdit>(f, "CemFeeDBEdit");
            place->setEditText(s("NORTH ROAD"));
            // Setting the edit text does not run the handler, so it is called by hand. The fee and
            // abbreviation come from the chosen place.
            f.LocationLookupCombChange();
            QCOMPARE(fee->text(), s("25.00"));
            QCOMPARE(text(head(), "LocationABV"), s("NR"));
            QCOMPARE(number(head(), "CemFee"), 25.0);
            // Mixed case is not Ford: nothing asked.
            const qsizetype before = script.questions().size();
            place->setEditText(s("Ford Road"));
            f.LocationLookupCombChange();
            QCOMPARE(script.questions().size(), before);
            // Leaving the box keeps a fee already on the order.
            f.LocationLookupCombExit();
            QCOMPARE(number(head(), "CemFee"), 10.0);
            place->setEditText(s("FORD CEMETERY"));
            f.LocationLookupCombChange();
            QCOMPARE(script.questions().last().title, s("Kerbs Not Allowd at Ford"));
            QVERIFY(!child(f, "KerbsButton")->isEnabled());
            QVERIFY(!child<QCheckBox>(f, "TubsCB")->isChecked());
        });
        TableView& o = stored(orderNo);
        QCOMPARE(text(o, "Kerb"), s("NONE"));
        QCOMPARE(text(o, "TubType"), s("NONE"));
        QCOMPARE(text(o, "FC"), s("NON"));
        QCOMPARE(text(o, "Location"), s("FORD CEMETERY"));
    }

    void removedLocationAndClearLocation()
    {
        // The order names a place that is then deleted from the locations table.
        addLocation(s("OLD CHAPEL"), 30);
        const QString orderNo = addOrder({{s("Name"), s("Ann Evans")}, {s("Location"), s("OLD CHAPEL")}, {s("CemFee"), 30.0},
                                          {s("Section"), s("B")}, {s("GraveNo"), s("12")}});
        // Deleting a place leaves the orders that name it as they are.
        QVERIFY(dm().LocationsTable->locate(s("PlaceName"), s("OLD CHAPEL")));
        dm().LocationsTable->deleteRecord();
        // Clearing the fee and grave ticks leaves the section untouched, so Section stays "B".
        script.onModal(QStringLiteral("ClearLocationForm"), drive([](QDialog& d) {
            child<QCheckBox>(d, "CemFeeCB")->setChecked(true);
            child<QCheckBox>(d, "GraveCB")->setChecked(true);
            child(d, "DoneButton")->click();
        }, QDialog::Accepted));
        // With the place gone, the lookup is read-only and still shows the old name.
        script.onModal(QStringLiteral("OrderForm"), drive([](QDialog& d) {
            auto* place = child<ui::DbLookupCombo>(d, "LocationLookupComb");
            QVERIFY(place->isReadOnly());
            QCOMPARE(place->currentText(), s("OLD CHAPEL"));
            child(d, "ClearLocationButton")->click();
            QCOMPARE(child<QLineEdit>(d, "CemFeeDBEdit")->text(), s("0.00"));
        }, QDialog::Rejected));
        makeCurrent(orderNo);
        order_editor::show(nullptr, false, false);
        QVERIFY(wasAsked(script, s("The location on this order can not be changed\nas the location has be removed from "
                                   "the Locations table.")));
        TableView& o = stored(orderNo);
        QCOMPARE(text(o, "Location"), s("OLD CHAPEL"));
        QCOMPARE(number(o, "CemFee"), 0.0);
        QCOMPARE(text(o, "Section"), s("B"));
        QCOMPARE(text(o, "GraveNo"), QString());
    }

    // Days from 1 March 2024: 42 to 12 April, 84 to 24 May and 112 to 21 June. The special choice
    // keeps 1 July when its question is answered No.
    void weeksChoice_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QDate>("due");
        QTest::newRow("+6") << s("Weeks6RB") << QDate(2024, 4, 12);
        QTest::newRow("+12") << s("Weeks12RB") << QDate(2024, 5, 24);
        QTest::newRow("+16") << s("Weeks16RB") << QDate(2024, 6, 21);
        QTest::newRow("special, left as is") << s("WeeksSpecialRB") << QDate(2024, 7, 1);
    }

    void weeksChoice()
    {
        QFETCH(QString, choice);
        QFETCH(QDate, due);
        // An offset of 1 opens the editor with the eight-week choice ticked.
        const QString orderNo = addOrder({{s("Name"), s("Ann Evans")}, {s("DueDate"), QDate(2024, 7, 1)}, {s("DateOffSet"), 1}});
        if (choice == s("WeeksSpecialRB"))
            script.answer(ui::FirstCommand + 1);  // "No, Leave the date as is"
        runExisting(orderNo, [&](TOrderForm& f) {
            QVERIFY(child<QRadioButton>(f, "Weeks8RB")->isChecked());
            f.findChild<QRadioButton*>(choice)->click();
        });
        QCOMPARE(stored(orderNo).fieldByName(s("DueDate")).asDate(), due);
        // Even a date left as is is logged, using the UK short format from initTestCase.
        QVERIFY(changeLog().contains(orderNo + s(" date was set to ") + QLocale().toString(due, QLocale::ShortFormat)));
    }

    // ---------------------------------------------------------------- the rest of the window

    void resetClearsTheForm()
    {
        // Every value below differs from what the reset puts back, so each one can be seen to
        // change.
        addLocation(s("NORTH ROAD"), 25);
        const QString orderNo = addOrder({{s("Name"), s("Ann Evans")}, {s("Location"), s("NORTH ROAD")}, {s("Section"), s("C")},
                                          {s("OrderDate"), QDate(2024, 1, 5)}, {s("MFD"), false}, {s("ExtraLetterPrice"), 9.0},
                                          {s("FreeLetters"), 60.0}, {s("Inscription"), s("ABC")}});
        // The reset's question about the inscription is answered Yes, so the inscription is
        // cleared as well.
        script.answer(QMessageBox::Yes);  // clear the inscription too
        runExisting(orderNo, [](TOrderForm& f) {
            child(f, "ResetButton")->click();
            QVERIFY(child<QRadioButton>(f, "Weeks12RB")->isChecked());
            QCOMPARE(child<QLineEdit>(f, "LettercostEdit")->text(), s("£2.00"));
            QCOMPARE(child<QLineEdit>(f, "FreeLettersEdit")->text(), s("120"));
        });
        TableView& o = stored(orderNo);
        // Reset stores today's date and a due date 84 days later (12 weeks), even though the
        // window closes by the title bar.
        QCOMPARE(o.fieldByName(s("OrderDate")).asDate(), kToday);
        QCOMPARE(o.fieldByName(s("DueDate")).asDate(), kToday.addDays(84));
        QCOMPARE(number(o, "ExtraLetterPrice"), 2.0);
        QCOMPARE(number(o, "FreeLetters"), 120.0);
        QCOMPARE(text(o, "Location"), QString());
        QCOMPARE(text(o, "Inscription"), QString());
    }

    void orderNotesEditor()
    {
        const QString orderNo = addOrder({{s("Name"), s("Ann Evans")}});
        // The header and footer are built from the order; "Jobe No." is the footer text as it
        // stands. The date comes from the fixed clock.
        script.onModal(QStringLiteral("RichTextEditor"), drive([&](QDialog& d) {
            auto& notes = static_cast<ui::RichTextEditorDialog&>(d);
            QCOMPARE(notes.windowTitle(), s("Notes for Order ") + orderNo);
            QCOMPARE(notes.printHeader().left, s("Ann Evans"));
            QCOMPARE(notes.printHeader().center, s("Order No.") + orderNo);
            QCOMPARE(notes.printFooter().left, s("Printed On 01/03/2024"));
            QCOMPARE(notes.printFooter().right, s("Jobe No.") + text(head(), "JobNo"));
            notes.editor()->setPlainText(s("Call before fixing"));
            notes.accept();
        }, QDialog::Accepted));
        runExisting(orderNo, [](TOrderForm& f) {
            QVERIFY(!badgeButton(f, "OrderNotesEdit")->hasBadge());
            child(f, "OrderNotesEdit")->click();
            QCOMPARE(badgeButton(f, "OrderNotesEdit")->badge(), s("Notes"));
            QVERIFY(badgeButton(f, "OrderNotesEdit")->hasShadow());
        });
        // Checked with contains because the editor may store the notes as rich text around the
        // typed words.
        QVERIFY(text(stored(orderNo), "Notes").contains(s("Call before fixing")));
    }

    void statusBarAndSize()
    {
        const QString orderNo = addOrder({{s("Name"), s("Ann Evans")}});
        runExisting(orderNo, [this](TOrderForm& f) {
            // The editor's minimum size is the same 858×641 that correctedEditorSize raises
            // smaller sizes to.
            QCOMPARE(f.minimumSize(), QSize(858, 641));
            QCOMPARE(f.statusMenu()->actions().first()->text(), s("&Copy"));
            f.statusMenu()->actions().first()->trigger();
            QCOMPARE(QApplication::clipboard()->text(), text(head(), "JobNo"));
            QCOMPARE(script.questions().last().content, s("Job Number ") + text(head(), "JobNo") + s(" copied to clipboard"));
            // An order not yet priced shows an estimated total of £0.00.
            QVERIFY(child<QLabel>(f, "StatusPanel2")->text().startsWith(s("Estimated Total £0.00")));
        });
    }

    void administrationShortcut()
    {
        // The administration link must see the editor hidden and the lines rebuilt before it.
        const QString orderNo = addOrder({{s("Name"), s("Ann Evans")}});
        int shown = 0;
        orders::editorLinks().openAdministration = [&](QWidget* editor) {
            ++shown;
            QVERIFY(!editor->isVisible());
            QVERIFY(!linesOf(orderNo).isEmpty());  // rebuilt before
        };
        // Two PIN inputs in queue order: a wrong one for the first shortcut, then the right
        // default for the second.
        script.answerInput(QMessageBox::Ok, s("1234"));
        script.answerInput(QMessageBox::Ok, s("9035"));
        QList<int> pauses;
        // The pause after a wrong PIN goes through this hook, which records 1000 instead of
        // waiting.
        orders::AdminPin::setWait([&pauses](int msecs) { pauses << msecs; });
        runExisting(orderNo, [&](TOrderForm& f) {
            f.AdminShortcut();
            QCOMPARE(shown, 0);
            const ui::Question pin = script.questions().at(script.questions().size() - 2);
            QCOMPARE(pin.title, s("Enter Pin"));
            QCOMPARE(pin.content, s("Please enter your Personal Identification Number"));
            QVERIFY(pin.masked);  // not readable over the user's shoulder
            // A wrong PIN is refused, after a pause.
            QCOMPARE(script.questions().last().content, s("The PIN is not correct."));
            QCOMPARE(pauses, QList<int>{1000});
            f.AdminShortcut();
            QCOMPARE(shown, 1);
            QVERIFY(f.isVisible());
        });
        // Removes the hook so a later test waits for real. The scan below checks that no setting
        // holds the PIN in plain text.
        orders::AdminPin::setWait({});
        // The PIN itself is nowhere in the settings.
        TableView& options = *dm().OptionsTable;
        for (int row = 0; row < options.recordCount(); ++row)
            QVERIFY(!options.valueAt(row, options.fieldIndex(s("OptionValue"))).toString().contains(s("9035")));
    }

};

// Runs each private slot as a test, with init before it and cleanup after it, and the _data slots
// supplying the rows.
QTEST_MAIN(TestOrderForm)
#include "tst_orderform.moc"
