// The contact windows over a fresh database: the contact form, the open-contact form and
// the open-by form with its look-up, custom filter, reset, search and open, and the places
// the job board opens them from. Driven through scripted prompts.

#include "DataFolder.h"
#include "TestDb.h"

#include "contacts/ContactFilters.h"
#include "contacts/ContactWindows.h"
#include "contacts/FilterDialog.h"
#include "contacts/OrderEditorLink.h"
#include "contacts/frmClient.h"
#include "contacts/frmOpenBy.h"
#include "contacts/frmOpenContact.h"
#include "data/Alias.h"
#include "data/DataModules.h"
#include "data/Options.h"
#include "data/Schema.h"
#include "data/dmOrder.h"
#include "platform/Clock.h"
#include "ui/DatasetGrid.h"
#include "ui/DbControls.h"
#include "ui/RichTextEditorDialog.h"
#include "ui/ScriptedPrompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>

using engine::TableView;

namespace {

// Looks a child up by object name and stops the whole run with qFatal when it is absent, so a
// renamed widget fails at once rather than through a null pointer. T defaults to QPushButton,
// which lets click() pass just a name.
template <typename T = QPushButton>
T* child(QWidget& w, const char* name)
{
    T* found = w.findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

// A modal window driven by `steps`; closed with Cancel unless the steps closed it.
ui::ScriptedPrompts::ModalHandler drive(std::function<void(QDialog&)> steps)
{
    return [steps](QDialog& d) {
        steps(d);
        return int(QDialog::Rejected);
    };
}

void click(QWidget& w, const char* button)
{
    child(w, button)->click();
}

// Reads the field at the dataset's current record only, so callers must position the cursor first.
QString text(const engine::Dataset& d, const char* field)
{
    return d.fieldByName(QLatin1String(field)).asString();
}

// Reads every row by position, from 0 to recordCount()-1, through valueAt. An empty dataset gives
// an empty list.
QStringList column(engine::Dataset& d, const char* field)
{
    QStringList out;
    const int index = d.fieldIndex(QLatin1String(field));
    for (int row = 0; row < d.recordCount(); ++row)
        out << d.valueAt(row, index).toString();
    return out;
}

}  // namespace

// Each test slot starts on a new data folder and new data modules made in init(). cleanup() fails
// the slot if any scripted response queued in `script` was not used.
class TestContacts : public QObject {
    Q_OBJECT

    std::unique_ptr<testdb::DataFolder> folder;
    // Made after `folder` in init() and reset before it in cleanup(), so the teardown runs in
    // reverse order of creation.
    std::unique_ptr<data::DataModules> modules;
    // Holds the modal handlers keyed by window name and the queued answers. It also records every
    // question a form asks, which the tests read back through questions().
    ui::ScriptedPrompts script;
    std::unique_ptr<ui::PromptOverride> useScript;

    // Dereferences the global order data module. The tests call it only between init() and
    // cleanup(), while the data modules exist.
    static data::TOrderDM& dm() { return *data::OrderDM; }

    // A contact, stored, with its number.
    QString addContact(const QString& name, const QString& postCode = {})
    {
        // CustomerID is not set here. It is read back after post(), so the returned number is
        // whatever the table assigned when the row was inserted.
        TableView& c = *dm().ClientTable;
        c.insert();
        c.edit();
        c.setValue(QStringLiteral("Name"), name);
        // The address is the name followed by a street line, which gives each contact distinct
        // address text.
        c.setValue(QStringLiteral("Adddress"), name + QStringLiteral("\n1 High Street"));
        c.setValue(QStringLiteral("PostCode"), postCode);
        c.post();
        return text(c, "CustomerID");
    }

    // An order row written straight into the table (no new-order defaults needed here).
    void addOrder(const QString& orderNo, const QString& clientId, bool paid, bool active = true, int dueInDays = 30)
    {
        TableView& o = *dm().OrderHeadCopyTable;
        o.append();
        o.setValue(QStringLiteral("OrderNo"), orderNo);
        // JobNo is "JOB" plus the last five characters of the order number, so "240501/000002"
        // gives "JOB00002".
        o.setValue(QStringLiteral("JobNo"), QStringLiteral("JOB") + orderNo.right(5));
        o.setValue(QStringLiteral("ClientID"), clientId);
        o.setValue(QStringLiteral("Name"), QStringLiteral("Order ") + orderNo);
        o.setValue(QStringLiteral("OrderDate"), QDate(2024, 5, 1));
        // With the order date of 1 May 2024, dueInDays of 20, 30 and 40 give due dates of 21 May,
        // 31 May and 10 June. The open-by list is sorted by these dates.
        o.setValue(QStringLiteral("DueDate"), QDate(2024, 5, 1).addDays(dueInDays));
        o.setValue(QStringLiteral("PaidInFull"), paid);
        // An unpaid order carries a balance of 150.5 and a paid one carries 0.
        o.setValue(QStringLiteral("Balance"), paid ? 0.0 : 150.5);
        o.setValue(QStringLiteral("IsActive"), active);
        o.post();
    }

    void addOrderLine(const QString& orderNo, const QString& description)
    {
        TableView& l = *dm().OrderLineTable;
        l.setFiltered(false);
        l.append();
        l.setValue(QStringLiteral("OrderNo"), orderNo);
        l.setValue(QStringLiteral("Description"), description);
        l.post();
    }

    // Holds the CustomerIDs that addContact returned for the three seeded contacts.
    struct People {
        QString smith, jones, obrien;
    };

    // Smith has a paid and an unpaid order, Jones none, O'Brien one unpaid and completed;
    // one order is for a one-off customer. The query is read as at start-up.
    People seedOrders()
    {
        // The elements of a braced initializer list are evaluated left to right, so Smith, Jones
        // and O'Brien are stored in that order.
        People p{addContact(QStringLiteral("Smith"), QStringLiteral("S1 1AA")), addContact(QStringLiteral("Jones")),
                 addContact(QStringLiteral("O'Brien"), QStringLiteral("OB1 2CD"))};
        addOrder(QStringLiteral("240501/000001"), p.smith, true, true, 40);
        addOrder(QStringLiteral("240501/000002"), p.smith, false, true, 20);
        addOrder(QStringLiteral("240501/000003"), p.obrien, false, false, 30);
        // "One off" matches no stored contact. The open-by list must leave this order out.
        addOrder(QStringLiteral("240501/000004"), QStringLiteral("One off"), false);
        addOrderLine(QStringLiteral("240501/000003"), QStringLiteral("Headstone"));
        addOrderLine(QStringLiteral("240501/000002"), QStringLiteral("Kerbs"));
        // The open-jobs query is refreshed so that it includes the rows just written before a form
        // reads it.
        dm().openJobs().refresh();
        return p;
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }

    void init()
    {
        // A new folder for each slot means every test starts on an empty database.
        folder = std::make_unique<testdb::DataFolder>();
        modules = std::make_unique<data::DataModules>();
        data::Options::write(*dm().OptionsTable, QStringLiteral("VATRate"), QStringLiteral("20"));
        data::Options::write(*dm().OptionsTable, QStringLiteral("FreeLetters"), QStringLiteral("120"));
        // Pins the clock to 3 June 2024, 12:00, so anything that reads the time gets a known
        // value.
        platform::Clock::setFixed(QDateTime(QDate(2024, 6, 3), QTime(12, 0)));
        script.clear();
        // Installs the script as the prompt handler for the rest of the slot. The script was
        // cleared first so that no handler survives from an earlier slot.
        useScript = std::make_unique<ui::PromptOverride>(script);
    }

    void cleanup()
    {
        // Every queued scripted response must have been used. A dialog that never opened therefore
        // fails the slot here.
        QCOMPARE(script.remaining(), 0);
        contacts::setExistingOrderOpener({});
        useScript.reset();
        modules.reset();
        folder.reset();
        // Returns the clock to real time after the pin set in init().
        platform::Clock::reset();
    }

    // ---------------------------------------------------------------- filter texts

    void openByFilterText_data()
    {
        // Each row gives the chosen customer ID, the unpaid flag and the filter text that
        // openByFilter must build from them.
        QTest::addColumn<QString>("customer");
        QTest::addColumn<bool>("unpaid");
        QTest::addColumn<QString>("filter");
        // With no customer and no unpaid flag, the filter is empty, which lists every order.
        QTest::newRow("nothing chosen") << QString() << false << QString();
        QTest::newRow("customer") << QStringLiteral("140613/331405") << false << QStringLiteral("(CustomerID = '140613/331405')");
        QTest::newRow("unpaid alone") << QString() << true << QStringLiteral("Not(PaidInFull)");
        QTest::newRow("both") << QStringLiteral("140613/331405") << true
                              << QStringLiteral("(CustomerID = '140613/331405') AND Not(PaidInFull)");
        // A quote in the value is doubled inside the quoted literal: O'B becomes 'O''B'.
        QTest::newRow("quote in the value") << QStringLiteral("O'B") << false << QStringLiteral("(CustomerID = 'O''B')");
    }

    void openByFilterText()
    {
        QFETCH(QString, customer);
        QFETCH(bool, unpaid);
        QFETCH(QString, filter);
        QCOMPARE(contacts::openByFilter(customer, unpaid), filter);
    }

    void customFilterText_data()
    {
        using C = contacts::FilterCondition;
        // Each condition is a field, a comparison and a value. When all is true the conditions are
        // joined with AND; otherwise they are joined with OR.
        QTest::addColumn<QList<C>>("conditions");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QString>("filter");
        QTest::newRow("none") << QList<C>{} << true << QString();
        QTest::newRow("one") << QList<C>{{"Name", "=", "O'Brien"}} << true << QStringLiteral("(Name = 'O''Brien')");
        QTest::newRow("all") << QList<C>{{"Balance", ">", "10"}, {"DueDate", "<=", "01/07/2024"}} << true
                             << QStringLiteral("(Balance > '10') AND (DueDate <= '01/07/2024')");
        // The condition with an empty field name is dropped, but an empty value is kept and
        // compared as ''.
        QTest::newRow("any, blank row left out") << QList<C>{{"JobNo", "<>", "X"}, {"", "=", "y"}, {"Name", "=", ""}} << false
                                                 << QStringLiteral("(JobNo <> 'X') OR (Name = '')");
        // A comparison outside the known set becomes "=". The text of the comparison therefore
        // does not reach the filter.
        QTest::newRow("unknown comparison read as =") << QList<C>{{"Name", ") OR (1", "a"}} << true
                                                      << QStringLiteral("(Name = 'a')");
    }

    void customFilterText()
    {
        QFETCH(QList<contacts::FilterCondition>, conditions);
        QFETCH(bool, all);
        QFETCH(QString, filter);
        QCOMPARE(contacts::conditionsFilter(conditions, all), filter);
    }

    // ---------------------------------------------------------------- open-contact form

    void newContactIsStoredWithOnlyItsNumber()
    {
        // One contact is stored first, so the copy cursor should count two rows after the new one.
        addContact(QStringLiteral("Smith"));
        platform::Clock::setFixed(QDateTime(QDate(2015, 2, 1), QTime(9, 7, 5)));
        TOpenClientForm form;
        script.onModal(QStringLiteral("OpenClientForm"), drive([](QDialog& d) {
            click(d, "NewButton");  // closes the form itself
        }));
        QCOMPARE(ui::execModal(form), int(QDialog::Accepted));

        TableView& c = *dm().ClientTable;
        // Browse state shows that the inserted row was posted and not left in insert.
        QCOMPARE(c.state(), engine::DatasetState::Browse);
        QCOMPARE(text(c, "CustomerID"), QStringLiteral("150201/050907"));
        // Stored: another cursor reads it, with nothing but its number.
        TableView& copy = *dm().ClientCopyTable;
        // The copy cursor is refreshed so that it reads what was stored rather than its earlier
        // snapshot.
        copy.refresh();
        QCOMPARE(copy.recordCount(), 2);
        QVERIFY(copy.locate(QStringLiteral("CustomerID"), QStringLiteral("150201/050907")));
        // Every field except CustomerID must be null. The new row holds nothing but its number.
        for (const char* f : {"Name", "Adddress", "PostCode", "ContactNos", "Email", "Notes", "DateAdded", "IsClient"})
            QVERIFY2(copy.fieldByName(QLatin1String(f)).isNull(), f);
    }

    void openContactPicksFindsAndCancels()
    {
        addContact(QStringLiteral("Smith"));
        const QString obrien = addContact(QStringLiteral("O'Brien"));
        addContact(QStringLiteral("Jones"));
        TableView& c = *dm().ClientTable;
        TOpenClientForm form;

        // Shown: first contact, address page; the search finds O'Brien; Done chooses it.
        script.onModal(QStringLiteral("OpenClientForm"), drive([&](QDialog& d) {
            // The cursor was moved to the last row before the form was shown, yet it is on row 0.
            // Showing the form moves the contact table to the first row.
            QCOMPARE(c.recNo(), 0);
            QCOMPARE(child<QTabWidget>(d, "ContactPC")->currentIndex(), 0);
            // Page 2 is selected here, so the next showing can prove that the form returns to page
            // 0.
            child<QTabWidget>(d, "ContactPC")->setCurrentIndex(2);
            // This handler is queued before SearchButton is clicked, because the find dialog opens
            // modally inside that click.
            script.onModal(QStringLiteral("GridFindDialog"), drive([](QDialog& find) {
                QCOMPARE(find.windowTitle(), QStringLiteral("Find Contact"));
                // Lower-case text finds "O'Brien", so the search does not depend on case.
                child<QLineEdit>(find, "FindEdit")->setText(QStringLiteral("o'brien"));
                click(find, "FindButton");
            }));
            click(d, "SearchButton");
            click(d, "DoneButton");
        }));
        c.last();
        QCOMPARE(ui::execModal(form), int(QDialog::Accepted));
        QCOMPARE(text(c, "CustomerID"), obrien);

        // Shown again (the same form): back on the first contact and page; Cancel.
        script.onModal(QStringLiteral("OpenClientForm"), drive([&](QDialog& d) {
            QCOMPARE(c.recNo(), 0);
            QCOMPARE(child<QTabWidget>(d, "ContactPC")->currentIndex(), 0);
            click(d, "CancelButton");
        }));
        QCOMPARE(ui::execModal(form), int(QDialog::Rejected));

        // A double-click does what Done does.
        script.onModal(QStringLiteral("OpenClientForm"), drive([&](QDialog& d) {
            auto* grid = child<ui::DatasetGrid>(d, "ClientGrid");
            const QModelIndex jones = grid->model()->index(2, 1);
            grid->setCurrentIndex(jones);
            // The signal is emitted directly rather than through mouse events. It takes the same
            // path as Done.
            emit grid->doubleClicked(jones);
        }));
        QCOMPARE(ui::execModal(form), int(QDialog::Accepted));
        QCOMPARE(text(c, "Name"), QStringLiteral("Jones"));
    }

    // ---------------------------------------------------------------- contact form

    void contactFormEditsNotesAndFlushesOnExit()
    {
        addContact(QStringLiteral("Smith"));
        TClientForm form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Contact Information"));
        TableView& c = *dm().ClientTable;

        // An edit left open in another view of the order data is stored by "Exit".
        addOrder(QStringLiteral("240501/000009"), QStringLiteral("One off"), false);
        TableView& orders = *dm().OrderHeadCopyTable;
        orders.edit();
        orders.setValue(QStringLiteral("Section"), QStringLiteral("B"));

        script.onModal(QStringLiteral("ClientForm"), drive([&](QDialog& d) {
            QCOMPARE(child<QTabWidget>(d, "ContactPC")->currentIndex(), 0);
            QCOMPARE(child<QLineEdit>(d, "NameEdit")->text(), QStringLiteral("Smith"));
            child<QTabWidget>(d, "ContactPC")->setCurrentIndex(1);
            script.onModal(QStringLiteral("RichTextEditor"), drive([](QDialog& notes) {
                // The window named "RichTextEditor" is taken to be a RichTextEditorDialog, which
                // gives access to its editor and print job name.
                auto* editor = static_cast<ui::RichTextEditorDialog*>(&notes);
                // Both the title and the print job name end with the current contact's name.
                QCOMPARE(editor->windowTitle(), QStringLiteral("Client Notes - Smith"));
                QCOMPARE(editor->printJobName(), QStringLiteral("QV Database Client Notes - Smith"));
                editor->editor()->setPlainText(QStringLiteral("Prefers a call after six"));
                click(notes, "OkButton");
            }));
            click(d, "NotesButton");
            auto* postCode = child<ui::DbLineEdit>(d, "PostCodeEdit");
            postCode->selectAll();
            // The typed text is still only in the editor and has not been written to the field.
            // Exit must store it anyway.
            QTest::keyClicks(postCode, "S2 2BB");  // typed, the box not left
            click(d, "ExitButton");
        }));
        QCOMPARE(ui::execModal(form), int(QDialog::Accepted));

        // Both tables are back in Browse, so Exit posted the contact edit and the open order edit.
        QCOMPARE(c.state(), engine::DatasetState::Browse);
        QCOMPARE(orders.state(), engine::DatasetState::Browse);
        TableView& copy = *dm().ClientCopyTable;
        copy.refresh();
        copy.first();
        QCOMPARE(text(copy, "PostCode"), QStringLiteral("S2 2BB"));
        // The check uses contains rather than equality, because the stored Notes may hold more
        // than the plain text typed.
        QVERIFY(text(copy, "Notes").contains(QStringLiteral("Prefers a call after six")));
        // The head table is refreshed to read the Section value that was posted through the copy
        // cursor.
        dm().OrderHeadTable->refresh();
        QVERIFY(dm().OrderHeadTable->locate(QStringLiteral("OrderNo"), QStringLiteral("240501/000009")));
        QCOMPARE(text(*dm().OrderHeadTable, "Section"), QStringLiteral("B"));

        // The form is made once and shown again: the address page comes to the front.
        script.onModal(QStringLiteral("ClientForm"), drive([&](QDialog& d) {
            QCOMPARE(child<QTabWidget>(d, "ContactPC")->currentIndex(), 0);
            // On a repeat showing, focus is on the name box as well as the first page being in
            // front.
            QCOMPARE(d.focusWidget(), child<QLineEdit>(d, "NameEdit"));
        }));
        ui::execModal(form);
    }

    // ---------------------------------------------------------------- board entry points

    void boardEntryPoints()
    {
        // Both forms exist before the entry points are called. The handler below is found by
        // window name, and it serves both showings of the contact form.
        TClientForm clientForm;
        TOpenClientForm openForm;
        QStringList shown;
        script.onModal(QStringLiteral("ClientForm"), drive([&](QDialog& d) {
            shown << text(*dm().ClientTable, "CustomerID");
            click(d, "ExitButton");
        }));

        // Contacts > New > Client: a client, stored, in the contact form.
        contacts::newClient(nullptr);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(dm().ClientTable->recordCount(), 1);
        QVERIFY(dm().ClientTable->fieldByName(QStringLiteral("IsClient")).asBoolean());

        // Contacts > Open > Client on an empty list first says so.
        dm().ClientTable->deleteRecord();
        script.answer(ui::FirstCommand);
        contacts::showNoClients();
        const ui::Question q = script.questions().last();
        QCOMPARE(q.title, QStringLiteral("No Clients"));
        QCOMPARE(q.instruction, QStringLiteral("No Clients"));
        QVERIFY(q.content.endsWith(QStringLiteral("please use the 'New' button rather than 'Open'. ")));
        QCOMPARE(q.buttons, QStringList{QStringLiteral("Ok, I'll do that")});

        // The open-contact form; Cancel shows no contact form, OK does.
        addContact(QStringLiteral("Smith"));
        script.onModal(QStringLiteral("OpenClientForm"), drive([](QDialog& d) {
            click(d, "CancelButton");
        }));
        // After Cancel, both openClient and pickContact return false, and the contact form is not
        // shown again (shown stays 1).
        QVERIFY(!contacts::openClient(nullptr));
        QVERIFY(!contacts::pickContact(nullptr));
        QCOMPARE(shown.size(), 1);
        script.onModal(QStringLiteral("OpenClientForm"), drive([](QDialog& d) {
            click(d, "DoneButton");
        }));
        QVERIFY(contacts::openClient(nullptr));
        QCOMPARE(shown.size(), 2);
        // OK shows the contact form on the contact that was picked, which is still current in
        // ClientTable.
        QCOMPARE(shown.last(), text(*dm().ClientTable, "CustomerID"));
    }

    // ---------------------------------------------------------------- open-by form

    void openByNarrowsByCustomerAndUnpaid()
    {
        const People p = seedOrders();
        engine::QueryView& q = *dm().JobsSQL;
        TOpenByForm form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Open By..."));

        script.onModal(QStringLiteral("OpenByForm"), drive([&](QDialog& d) {
            // One-off orders are not listed; the list is ordered by due date.
            QCOMPARE(column(q, "OrderNo"), (QStringList{QStringLiteral("240501/000002"), QStringLiteral("240501/000003"),
                                                        QStringLiteral("240501/000001")}));
            auto* unpaid = child<QCheckBox>(d, "UnpaidCB");
            QVERIFY(!unpaid->isChecked());

            // By Customer: the look-up finds O'Brien by the first letters typed.
            script.onModal(QStringLiteral("LookupDialog"), drive([](QDialog& pick) {
                QCOMPARE(pick.windowTitle(), QStringLiteral("Select Contact"));
                QTest::keyClicks(child<QLineEdit>(pick, "SearchEdit"), "o'b");
                click(pick, "OkButton");
            }));
            click(d, "ByCustomerButton");
            QCOMPARE(form.selectedCustomerId(), p.obrien);
            // Choosing a customer sets the query filter at once, and the query is filtered.
            QCOMPARE(q.filter(), QStringLiteral("(CustomerID = '%1')").arg(p.obrien));
            QVERIFY(q.isFiltered());
            QCOMPARE(column(q, "OrderNo"), QStringList{QStringLiteral("240501/000003")});

            // Smith, then only his unpaid order.
            script.onModal(QStringLiteral("LookupDialog"), drive([](QDialog& pick) {
                QTest::keyClicks(child<QLineEdit>(pick, "SearchEdit"), "sm");
                click(pick, "OkButton");
            }));
            click(d, "ByCustomerButton");
            // Ticking the box rebuilds the filter from the remembered customer plus
            // Not(PaidInFull). For Smith this leaves only 000002.
            unpaid->click();
            QCOMPARE(q.filter(), QStringLiteral("(CustomerID = '%1') AND Not(PaidInFull)").arg(p.smith));
            QCOMPARE(column(q, "OrderNo"), QStringList{QStringLiteral("240501/000002")});

            // Reset lists every order; the customer is still remembered.
            click(d, "ResetButton");
            QCOMPARE(q.filter(), QString());
            QCOMPARE(q.recordCount(), 3);
            QVERIFY(unpaid->isChecked());
            unpaid->click();
            QCOMPARE(q.filter(), QStringLiteral("(CustomerID = '%1')").arg(p.smith));
            unpaid->click();
            QCOMPARE(q.filter(), QStringLiteral("(CustomerID = '%1') AND Not(PaidInFull)").arg(p.smith));

            // A cancelled look-up changes nothing.
            script.onModal(QStringLiteral("LookupDialog"), drive([](QDialog& pick) {
                click(pick, "CancelButton");
            }));
            // A cancelled look-up keeps the earlier customer.
            click(d, "ByCustomerButton");
            QCOMPARE(form.selectedCustomerId(), p.smith);

            // A customer without orders: an empty list, and Open does nothing.
            script.onModal(QStringLiteral("LookupDialog"), drive([](QDialog& pick) {
                QTest::keyClicks(child<QLineEdit>(pick, "SearchEdit"), "jon");
                click(pick, "OkButton");
            }));
            click(d, "ByCustomerButton");
            QCOMPARE(q.recordCount(), 0);
            // The number of questions is taken before Open. An unchanged count means Open on an
            // empty list asked nothing, and the form stays open.
            const qsizetype asked = script.questions().size();
            click(d, "OpenButton");
            QCOMPARE(script.questions().size(), asked);
            QVERIFY(d.isVisible());
            click(d, "DoneButton");
        }));
        ui::execModal(form);

        // Shown again: no customer; the ticked box is unticked, which rebuilds the filter.
        script.onModal(QStringLiteral("OpenByForm"), drive([&](QDialog& d) {
            QCOMPARE(form.selectedCustomerId(), QString());
            QVERIFY(!child<QCheckBox>(d, "UnpaidCB")->isChecked());
            QCOMPARE(q.filter(), QString());
            QCOMPARE(q.recordCount(), 3);
            // Leave with a customer chosen and the box unticked ...
            script.onModal(QStringLiteral("LookupDialog"), drive([](QDialog& pick) {
                QTest::keyClicks(child<QLineEdit>(pick, "SearchEdit"), "sm");
                click(pick, "OkButton");
            }));
            // The form is left with Smith chosen and the box unticked. The next showing clears the
            // customer, but with no tick to undo the filter is not rebuilt, so Smith's filter
            // stays in force.
            click(d, "ByCustomerButton");
        }));
        ui::execModal(form);
        // ... and that filter is still in force at the next showing.
        script.onModal(QStringLiteral("OpenByForm"), drive([&](QDialog&) {
            QCOMPARE(form.selectedCustomerId(), QString());
            QCOMPARE(q.filter(), QStringLiteral("(CustomerID = '%1')").arg(p.smith));
        }));
        ui::execModal(form);
    }

    void openByCustomFilter()
    {
        seedOrders();
        engine::QueryView& q = *dm().JobsSQL;
        TOpenByForm form;
        script.onModal(QStringLiteral("OpenByForm"), drive([&](QDialog& d) {
            // Ticking unpaid alone gives the filter Not(PaidInFull).
            child<QCheckBox>(d, "UnpaidCB")->click();
            QCOMPARE(q.filter(), QStringLiteral("Not(PaidInFull)"));

            // Cancelled: the filter before it comes back.
            script.onModal(QStringLiteral("FilterDialog"), drive([&](QDialog& f) {
                // While the filter dialog is open the query shows unfiltered. Cancel puts back the
                // filter that was in force before.
                QCOMPARE(q.filter(), QString());
                click(f, "CancelButton");
            }));
            click(d, "CustomButton");
            QCOMPARE(q.filter(), QStringLiteral("Not(PaidInFull)"));

            // A value the field cannot take is reported and the dialog stays open; then a
            // name with a quote in it filters the list.
            script.onModal(QStringLiteral("FilterDialog"), drive([&](QDialog& f) {
                // The window named "FilterDialog" is taken to be a contacts::FilterDialog, so its
                // conditions can be set directly.
                auto& filter = static_cast<contacts::FilterDialog&>(f);
                // "soon" cannot be read as a date. OK reports a message and leaves the dialog
                // open.
                filter.setConditions({{QStringLiteral("DueDate"), QStringLiteral(">"), QStringLiteral("soon")}});
                click(f, "OkButton");
                QVERIFY(f.isVisible());
                QCOMPARE(script.questions().last().kind, ui::Question::Kind::Message);
                filter.setConditions({{QStringLiteral("Name"), QStringLiteral("="), QStringLiteral("O'Brien")}});
                click(f, "OkButton");
            }));
            click(d, "CustomButton");
            // The custom filter replaces the unpaid filter. The quote is doubled in the filter
            // text as in customFilterText.
            QCOMPARE(q.filter(), QStringLiteral("(Name = 'O''Brien')"));
            // Name here matches "O'Brien", so in this query it holds the contact's name, not the
            // order's own "Order ..." name.
            QCOMPARE(column(q, "OrderNo"), QStringList{QStringLiteral("240501/000003")});

            // Search finds text in the grid.
            script.onModal(QStringLiteral("GridFindDialog"), drive([](QDialog& find) {
                // The find dialog over the jobs grid has a different title from the one on the
                // open-contact form.
                QCOMPARE(find.windowTitle(), QStringLiteral("Find text"));
                child<QLineEdit>(find, "FindEdit")->setText(QStringLiteral("nobody"));
                click(find, "FindButton");
            }));
            click(d, "SearchButton");
            // Text that is not found is reported as a question with this content.
            QCOMPARE(script.questions().last().content, QStringLiteral("Could not find text"));
            click(d, "DoneButton");
        }));
        ui::execModal(form);
    }

    void openByOpensTheOrder()
    {
        const People p = seedOrders();
        engine::QueryView& q = *dm().JobsSQL;
        // The job board's filter hides completed jobs; O'Brien's order is one.
        TableView& head = *dm().OrderHeadTable;
        // The head table shows only active orders. O'Brien's order 000003 is inactive, so it is
        // hidden here.
        head.setFilter(QStringLiteral("(IsActive = True)"));
        head.setFiltered(true);
        head.first();
        TOpenByForm form;

        // Records what the tables look like at the moment the order opener is called.
        struct Seen {
            QString order, contact, linesFilter;
            QStringList lines;
            bool formHidden = false;
        } seen;
        int opened = 0;
        // The opener replaces the order editor. Its lambda captures this slot's locals by
        // reference.
        contacts::setExistingOrderOpener([&](QWidget*) {
            ++opened;
            seen.order = text(head, "OrderNo");
            seen.contact = text(*dm().ClientTable, "CustomerID");
            seen.linesFilter = dm().OrderLineTable->filter();
            seen.lines = column(*dm().OrderLineTable, "Description");
            // The form must already be hidden when the order editor is opened.
            seen.formHidden = !form.isVisible();
        });
        script.onModal(QStringLiteral("OpenByForm"), drive([&](QDialog& d) {
            // locate makes 000003 the current row, and the grid's current index follows it.
            QVERIFY(q.locate(QStringLiteral("OrderNo"), QStringLiteral("240501/000003")));
            auto* grid = child<ui::DatasetGrid>(d, "JobsGrid");
            emit grid->doubleClicked(grid->currentIndex());
        }));
        QCOMPARE(ui::execModal(form), int(QDialog::Accepted));
        QCOMPARE(opened, 1);
        QCOMPARE(seen.order, QStringLiteral("240501/000003"));
        // Opening moves the contact table to the order's customer and filters the lines to that
        // order. It does this even though the head filter hid the order.
        QCOMPARE(seen.contact, p.obrien);
        QCOMPARE(seen.linesFilter, QStringLiteral("(OrderNo = '240501/000003')"));
        QCOMPARE(seen.lines, QStringList{QStringLiteral("Headstone")});
        QVERIFY(seen.formHidden);

        // An order removed (at another workstation) since the list was read is not opened in
        // its place.
        head.setFiltered(true);  // as the job board sets it again when it is shown
        QString before;
        script.onModal(QStringLiteral("OpenByForm"), drive([&](QDialog& d) {
            QVERIFY(q.locate(QStringLiteral("OrderNo"), QStringLiteral("240501/000001")));
            TableView& copy = *dm().OrderHeadCopyTable;
            QVERIFY(copy.locate(QStringLiteral("OrderNo"), QStringLiteral("240501/000001")));
            // The order is deleted through the copy cursor while the query still lists it. The
            // head table is then refreshed, and its current order is noted.
            copy.deleteRecord();
            head.refresh();
            head.first();
            before = text(head, "OrderNo");
            click(d, "OpenButton");
            // Open reports the missing order and keeps the form open. The opener is not called,
            // and the head table keeps its current row and its filter.
            QVERIFY(d.isVisible());
            QCOMPARE(script.questions().last().content,
                     QStringLiteral("Order No. 240501/000001 is no longer in the order table."));
            click(d, "DoneButton");
        }));
        ui::execModal(form);
        QCOMPARE(opened, 1);
        QCOMPARE(text(head, "OrderNo"), before);
        QVERIFY(head.isFiltered());

        // Without an order editor the user is told, and the form still closes.
        contacts::setExistingOrderOpener({});
        script.onModal(QStringLiteral("OpenByForm"), drive([&](QDialog& d) {
            QVERIFY(q.locate(QStringLiteral("OrderNo"), QStringLiteral("240501/000002")));
            click(d, "OpenButton");
        }));
        QCOMPARE(ui::execModal(form), int(QDialog::Accepted));
        QCOMPARE(script.questions().last().content,
                 QStringLiteral("The order editor is not installed yet."));
    }

    // The list is read again on every showing: an order made since is there, and the row
    // the user was on stays current.
    void ordersMadeSinceAreListedOnShowing()
    {
        const People p = seedOrders();
        TOpenByForm form;
        // The global OpenByForm points at the form made here, which is the form that openOpenBy
        // shows.
        QCOMPARE(OpenByForm, &form);  // the form of the run, which the board's entry point shows
        QString current;
        script.onModal(QStringLiteral("OpenByForm"), drive([&](QDialog&) {
            QCOMPARE(dm().JobsSQL->recordCount(), 3);
            // moveTo(1) makes the second row current, which is 000003 in due-date order.
            dm().JobsSQL->moveTo(1);
            current = dm().JobsSQL->fieldByName(QStringLiteral("OrderNo")).asString();
        }));
        contacts::openOpenBy(nullptr);
        // Jones's new order is due on 31 May, the same date as 000003. It must show at the next
        // showing, and the row the user was on must stay current.
        addOrder(QStringLiteral("240603/000005"), p.jones, false);
        script.onModal(QStringLiteral("OpenByForm"), drive([&](QDialog&) {
            QVERIFY(column(*dm().JobsSQL, "OrderNo").contains(QStringLiteral("240603/000005")));
            QCOMPARE(dm().JobsSQL->recordCount(), 4);
            QCOMPARE(dm().JobsSQL->fieldByName(QStringLiteral("OrderNo")).asString(), current);
        }));
        contacts::openOpenBy(nullptr);
        // The last recorded prompt belongs to the OpenByForm window.
        QCOMPARE(script.questions().last().window, QStringLiteral("OpenByForm"));
    }
};

int main(int argc, char** argv)
{
    // QApplication must exist before any widget is made.
    QApplication app(argc, argv);
    // Runs before the test object is made, so every slot sees its effect.
    testdb::fixLocale();
    TestContacts tc;
    // qExec runs the private slots in order, with init() and cleanup() around each one. The moc
    // include at the end is needed because the Q_OBJECT class is declared in this .cpp file.
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_contacts.moc"
