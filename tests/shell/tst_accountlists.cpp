// The account lists and the order finder over a fresh data folder: their filters and
// captions, their buttons (guarded on an empty list), opening an order and coming back,
// payments and statements, and the name search. Driven through scripted prompts.

#include "WidgetSteps.h"
#include "DataFolder.h"
#include "TestDb.h"

#include "contacts/OrderEditorLink.h"
#include "data/DataModules.h"
#include "data/Options.h"
#include "data/dmChangeLog.h"
#include "data/dmOrder.h"
#include "platform/Clock.h"
#include "shell/AccountLists.h"
#include "shell/frmFilterAccs.h"
#include "shell/frmPaidOrders.h"
#include "ui/DatasetGrid.h"
#include "ui/ScriptedPrompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using engine::TableView;

using namespace testui;

namespace {

const QDate kToday(2024, 6, 3);

// A modal window driven by `steps`; closed with Cancel unless the steps closed it.
ui::ScriptedPrompts::ModalHandler drive(std::function<void(QDialog&)> steps)
{
    return [steps](QDialog& d) {
        steps(d);
        return int(QDialog::Rejected);
    };
}

QString txt(const char* s)
{
    return QString::fromUtf8(s);
}

QStringList column(engine::Dataset& d, const char* field)
{
    QStringList out;
    const int index = d.fieldIndex(QLatin1String(field));
    for (int row = 0; row < d.recordCount(); ++row)
        out << d.valueAt(row, index).toString();
    return out;
}

}  // namespace

class TestAccountLists : public QObject {
    Q_OBJECT

    std::unique_ptr<testdb::DataFolder> folder;
    std::unique_ptr<data::DataModules> modules;
    ui::ScriptedPrompts script;
    std::unique_ptr<ui::PromptOverride> useScript;

    static data::TOrderDM& dm() { return *data::OrderDM; }
    static TableView& orders() { return *dm().OrderHeadTable; }

    struct Order {
        const char* no;
        const char* name;
        bool active;
        bool paid;
        double balance;
        int dueInDays;
        const char* clientId = "";
    };

    // Orders written straight into the table (the new-order defaults play no part here).
    void addOrders(std::initializer_list<Order> list)
    {
        TableView& o = *dm().OrderHeadCopyTable;
        for (const Order& r : list) {
            o.append();
            o.setValue(txt("OrderNo"), txt(r.no));
            o.setValue(txt("JobNo"), txt("JOB") + txt(r.no).right(5));
            o.setValue(txt("Name"), txt(r.name));
            o.setValue(txt("ClientID"), txt(r.clientId));
            o.setValue(txt("OrderDate"), kToday.addDays(-60));
            o.setValue(txt("DueDate"), kToday.addDays(r.dueInDays));
            o.setValue(txt("IsActive"), r.active);
            o.setValue(txt("PaidInFull"), r.paid);
            o.setValue(txt("Balance"), r.balance);
            o.setValue(txt("CemFee"), 45.0);
            o.setValue(txt("Location"), txt("St Mary's"));
            o.post();
        }
        orders().refresh();
    }

    // Active unpaid; completed but unpaid; active with 0.004 owed and paid; completed and
    // paid; active, paid, due yesterday; active, paid, due today.
    void seed()
    {
        addOrders({{"240401/000001", "Ann Evans", true, false, 120.0, 10},
                   {"240401/000002", "Bob Smithson", false, false, 40.0, -30},
                   {"240401/000003", "Carol Smith", true, true, 0.004, 5},
                   {"240401/000004", "Dan Jones", false, true, 0.0, -90},
                   {"240401/000005", "Eve Goldsmith", true, true, 0.0, -1},
                   {"240401/000006", "Fay O'Brien", true, true, 0.0, 0}});
    }

    void addPayment(const QString& orderNo, double amount)
    {
        testdb::writeRow(txt("Payments.db"), {{txt("OrderNo"), orderNo}, {txt("Date"), kToday}, {txt("Amount"), amount}});
    }

    QString logged()
    {
        TableView& log = *data::ChangeLogDM->ChangeLogTable;
        log.refresh();
        log.last();
        return log.isEmpty() ? QString() : log.fieldByName(txt("Desc")).asString();
    }

    // Shows the account list in `mode`, running `steps` on it.
    void showList(const QString& mode, std::function<void(TPaidActiveForm&)> steps)
    {
        script.onModal(txt("PaidActiveForm"), drive([&](QDialog& d) { steps(static_cast<TPaidActiveForm&>(d)); }));
        shell::openAccountList(nullptr, mode);
    }

    void showFinder(std::function<void(TFilterAccForm&)> steps)
    {
        script.onModal(txt("FilterAccForm"), drive([&](QDialog& d) { steps(static_cast<TFilterAccForm&>(d)); }));
        shell::openOrderFinder(nullptr);
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }

    void init()
    {
        folder = std::make_unique<testdb::DataFolder>();
        modules = std::make_unique<data::DataModules>();
        data::Options::write(*dm().OptionsTable, txt("VATRate"), txt("20"));
        platform::Clock::setFixed(QDateTime(kToday, QTime(12, 0)));
        script.clear();
        useScript = std::make_unique<ui::PromptOverride>(script);
    }

    void cleanup()
    {
        QCOMPARE(script.remaining(), 0);
        contacts::setExistingOrderOpener({});
        useScript.reset();
        modules.reset();
        folder.reset();
        platform::Clock::reset();
    }

    // ---------------------------------------------------------------- texts

    void listTexts_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("caption");
        QTest::newRow("unpaid") << txt("UNPAID") << txt("NOT(PaidInFull)") << txt("Showing 7 unpaid orders");
        QTest::newRow("paid") << txt("PAID") << txt("(Balance < 0.01) AND (IsActive)")
                              << txt("Showing 7 paid but still active orders");
        QTest::newRow("past due") << txt("PASTDUE") << txt("(DueDate < '03/06/2024') AND (IsActive)")
                                  << txt("Showing 7 past due but still active orders");
        QTest::newRow("special, in the unpaid wording")
            << txt("SPECIAL") << txt("(IsActive = True) AND (DateOffSet = 3)") << txt("Showing 7 unpaid orders");
        QTest::newRow("no mode") << QString() << QString()
                                 << txt("If you can read this no valid mode has been passed to the form");
    }

    void listTexts()
    {
        QFETCH(QString, mode);
        QFETCH(QString, filter);
        QFETCH(QString, caption);
        QCOMPARE(shell::accountListFilter(mode, kToday), filter);
        QCOMPARE(shell::accountListCaption(mode, 7), caption);
    }

    void finderFilter_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("unpaid");
        QTest::addColumn<QString>("filter");
        QTest::newRow("both") << true << true << txt("(IsActive) AND NOT (PaidInFull)");
        QTest::newRow("active") << true << false << txt("(IsActive)");
        QTest::newRow("unpaid") << false << true << txt("NOT (PaidInFull)");
        QTest::newRow("neither") << false << false << QString();
    }

    void finderFilter()
    {
        QFETCH(bool, active);
        QFETCH(bool, unpaid);
        QFETCH(QString, filter);
        QCOMPARE(shell::orderFinderFilter(active, unpaid), filter);
    }

    // ---------------------------------------------------------------- account lists

    void listsHoldTheirOrders_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("caption");
        // Completed but unpaid is unpaid; 0.004 owed on an active order is paid; due
        // today is not past due, due yesterday is.
        QTest::newRow("unpaid") << txt("UNPAID") << QStringList{txt("240401/000001"), txt("240401/000002")}
                                << txt("Showing 2 unpaid orders");
        QTest::newRow("paid") << txt("PAID")
                              << QStringList{txt("240401/000003"), txt("240401/000005"), txt("240401/000006")}
                              << txt("Showing 3 paid but still active orders");
        QTest::newRow("past due") << txt("PASTDUE") << QStringList{txt("240401/000005")}
                                  << txt("Showing 1 past due but still active orders");
    }

    void listsHoldTheirOrders()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, listed);
        QFETCH(QString, caption);
        seed();
        showList(mode, [&](TPaidActiveForm& d) {
            QStringList got = column(orders(), "OrderNo");
            got.sort();
            QCOMPARE(got, listed);
            QCOMPARE(d.windowTitle(), caption);
            QCOMPARE(child<ui::DatasetGrid>(d, "OrdersGrid")->model()->rowCount(), int(listed.size()));
        });
        // The list leaves its filter: the board puts its own back when it is shown again.
        QCOMPARE(orders().recordCount(), int(listed.size()));
    }

    void completeMarksTheHighlightedOrder()
    {
        seed();
        showList(txt("PAID"), [&](TPaidActiveForm& d) {
            QVERIFY(orders().locate(txt("OrderNo"), txt("240401/000003")));
            click(d, "CompleteButton");
            QCOMPARE(d.windowTitle(), txt("Showing 2 paid but still active orders"));
            QVERIFY(!column(orders(), "OrderNo").contains(txt("240401/000003")));
        });
        TableView& all = *dm().OrderHeadCopyTable;
        all.refresh();
        QVERIFY(all.locate(txt("OrderNo"), txt("240401/000003")));
        QVERIFY(!all.fieldByName(txt("IsActive")).asBoolean());
        QVERIFY(all.fieldByName(txt("PaidInFull")).asBoolean());

        // In the unpaid list a completed order stays listed and is still unpaid.
        showList(txt("UNPAID"), [&](TPaidActiveForm& d) {
            QVERIFY(orders().locate(txt("OrderNo"), txt("240401/000001")));
            click(d, "CompleteButton");
            QCOMPARE(d.windowTitle(), txt("Showing 2 unpaid orders"));
        });
        all.refresh();
        QVERIFY(all.locate(txt("OrderNo"), txt("240401/000001")));
        QVERIFY(!all.fieldByName(txt("IsActive")).asBoolean());
        QVERIFY(!all.fieldByName(txt("PaidInFull")).asBoolean());
    }

    void anEmptyListMakesNothing()
    {
        seed();
        const int before = dm().OrderHeadCopyTable->recordCount();
        showList(txt("SPECIAL"), [&](TPaidActiveForm& d) {
            QCOMPARE(d.windowTitle(), txt("Showing 0 unpaid orders"));
            for (const char* b : {"CompleteButton", "SearchButton", "PaymentsButton", "StatementButton"})
                QVERIFY2(!child(d, b)->isEnabled(), b);
            // Even when reached by other means than the buttons.
            d.CompleteButtonClick();
            d.PaymentsButtonClick();
            d.StatementButtonClick();
            d.OrdersGridDblClick();
            QVERIFY(child(d, "ExitButton")->isEnabled());
        });
        dm().OrderHeadCopyTable->refresh();
        QCOMPARE(dm().OrderHeadCopyTable->recordCount(), before);
        QVERIFY(script.questions().size() == 1);  // the list itself, nothing else asked
    }

    void openingAnOrderComesBackToIt()
    {
        seed();
        QString openedOn;
        bool listHidden = false;
        contacts::setExistingOrderOpener([&](QWidget* parent) {
            openedOn = orders().fieldByName(txt("OrderNo")).asString();
            listHidden = parent && !parent->isVisible();
            // The editor takes a payment in full: the order leaves the unpaid list.
            orders().edit();
            orders().setValue(txt("PaidInFull"), true);
            orders().post();
            orders().setFilter(QString());  // and leaves the view on another filter
        });
        showList(txt("UNPAID"), [&](TPaidActiveForm& d) {
            QVERIFY(orders().locate(txt("OrderNo"), txt("240401/000002")));
            d.OrdersGridDblClick();
            QCOMPARE(openedOn, txt("240401/000002"));
            QVERIFY(listHidden);
            QVERIFY(d.isVisible());
            QCOMPARE(orders().filter(), txt("NOT(PaidInFull)"));
            QCOMPARE(d.windowTitle(), txt("Showing 1 unpaid orders"));
            QCOMPARE(orders().fieldByName(txt("OrderNo")).asString(), txt("240401/000001"));
        });
    }

    void searchFindsByName()
    {
        seed();
        showList(txt("PAID"), [&](TPaidActiveForm& d) {
            script.onModal(txt("LocateDialog"), drive([](QDialog& find) {
                QCOMPARE(find.windowTitle(), txt("Find Order"));
                QCOMPARE(child<QComboBox>(find, "FieldCombo")->currentText(), txt("Name"));
                QTest::keyClicks(child<QLineEdit>(find, "SearchEdit"), "o'brien");
                click(find, "FindNextButton");
            }));
            click(d, "SearchButton");
            QCOMPARE(orders().fieldByName(txt("OrderNo")).asString(), txt("240401/000006"));
        });
    }

    void paymentsAndStatement()
    {
        seed();
        addPayment(txt("240401/000005"), 250.0);
        showList(txt("PAID"), [&](TPaidActiveForm& d) {
            // No payments: the message, nothing printed.
            QVERIFY(orders().locate(txt("OrderNo"), txt("240401/000003")));
            click(d, "StatementButton");
            QCOMPARE(script.questions().last().content,
                     txt("Can not print statement as there \n\rare no payments for this order."));
            QVERIFY(d.isVisible());

            QVERIFY(orders().locate(txt("OrderNo"), txt("240401/000005")));
            const qsizetype asked = script.questions().size();
            click(d, "StatementButton");
            QCOMPARE(script.questions().size(), asked);

            bool hidden = false;
            script.onModal(txt("PaymentsForm"), drive([&](QDialog&) {
                hidden = !d.isVisible();
                TableView& p = *dm().PaymentsTable;
                QCOMPARE(column(p, "OrderNo"), QStringList{txt("240401/000005")});
            }));
            click(d, "PaymentsButton");
            QVERIFY(hidden);
            QVERIFY(d.isVisible());
            QCOMPARE(orders().fieldByName(txt("OrderNo")).asString(), txt("240401/000005"));
        });
    }

    // ---------------------------------------------------------------- order finder

    void finderListsTheProgramsOwnOrders()
    {
        seed();
        showFinder([&](TFilterAccForm& d) {
            // Both boxes ticked: the active orders still owed on.
            QCOMPARE(column(orders(), "OrderNo"), QStringList{txt("240401/000001")});
            QVERIFY(child<QLineEdit>(d, "SearchEdit")->hasFocus() || !d.isActiveWindow());
            // A part of the name, anywhere in it, any case; Enter writes it in capitals.
            click(d, "ShowActiveCB");
            click(d, "UnpaidCB");
            QCOMPARE(child<QCheckBox>(d, "ShowActiveCB")->text(), txt("&Showing all orders"));
            QCOMPARE(child<QCheckBox>(d, "UnpaidCB")->text(), txt("&Showing paid && unpaid orders"));
            QCOMPARE(orders().filter(), QString());
            QCOMPARE(orders().recordCount(), 6);
            auto* search = child<QLineEdit>(d, "SearchEdit");
            QTest::keyClicks(search, "smith");
            QTest::keyClick(search, Qt::Key_Return);
            QCOMPARE(search->text(), txt("SMITH"));
            QStringList got = column(orders(), "Name");
            got.sort();
            QCOMPARE(got, (QStringList{txt("Bob Smithson"), txt("Carol Smith"), txt("Eve Goldsmith")}));
            click(d, "ShowActiveCB");
            QCOMPARE(child<QCheckBox>(d, "ShowActiveCB")->text(), txt("&&Showing only active orders"));
            QCOMPARE(orders().recordCount(), 2);
            // A quote in the name is only a letter.
            search->setText(txt("o'b"));
            QTest::keyClick(search, Qt::Key_Return);
            QCOMPARE(column(orders(), "OrderNo"), QStringList{txt("240401/000006")});
        });
        // Closing clears the name search: the board lists every name again.
        QCOMPARE(dm().nameSearch(), QString());
        orders().setFilter(QString());
        QCOMPARE(orders().recordCount(), 6);
    }

    void finderShowsPaymentsOfTheCurrentOrder()
    {
        seed();
        addPayment(txt("240401/000001"), 20.0);
        addPayment(txt("240401/000002"), 5.0);
        addPayment(txt("240401/000002"), 7.5);
        showFinder([&](TFilterAccForm& d) {
            click(d, "UnpaidCB");
            click(d, "ShowActiveCB");
            TableView& p = *dm().PaymentsTable;
            for (const char* no : {"240401/000002", "240401/000001", "240401/000004"}) {
                QVERIFY(orders().locate(txt("OrderNo"), txt(no)));
                QCOMPARE(p.filter(), txt("(OrderNo = '%1')").arg(txt(no)));
                QCOMPARE(child<ui::DatasetGrid>(d, "PaymentsGrid")->model()->rowCount(),
                         QString::fromLatin1(no).endsWith(QLatin1Char('2')) ? 2
                         : QString::fromLatin1(no).endsWith(QLatin1Char('1')) ? 1 : 0);
            }
            QVERIFY(child<QLineEdit>(d, "BalanceEdit")->isReadOnly());
            QVERIFY(child<QLineEdit>(d, "LocationEdit")->isReadOnly());
            QCOMPARE(child<QLineEdit>(d, "LocationEdit")->text(), txt("St Mary's"));
        });
    }

    void finderOpensTheOrder()
    {
        seed();
        TableView& c = *dm().ClientTable;
        c.insert();
        c.edit();
        c.setValue(txt("Name"), txt("Ann Evans"));
        c.post();
        const QString ann = c.fieldByName(txt("CustomerID")).asString();
        c.insert();
        c.edit();
        c.setValue(txt("Name"), txt("Somebody Else"));
        c.post();
        const QString other = c.fieldByName(txt("CustomerID")).asString();
        addOrders({{"240401/000007", "Gus One-Off", true, false, 10.0, 3, "One off"}});
        TableView& o = *dm().OrderHeadCopyTable;
        QVERIFY(o.locate(txt("OrderNo"), txt("240401/000001")));
        o.edit();
        o.setValue(txt("ClientID"), ann);
        o.post();

        QStringList opened;
        contacts::setExistingOrderOpener([&](QWidget* parent) {
            opened << orders().fieldByName(txt("OrderNo")).asString() + txt(" ")
                          + c.fieldByName(txt("CustomerID")).asString() + (parent->isVisible() ? txt(" shown") : QString());
        });
        showFinder([&](TFilterAccForm& d) {
            QVERIFY(c.locate(txt("CustomerID"), other));
            QVERIFY(orders().locate(txt("OrderNo"), txt("240401/000001")));
            click(d, "OrderButton");
            QCOMPARE(logged(), txt("Order Number 240401/000001 opened for viewing or editing from FilterAccForm"));
            QVERIFY(orders().locate(txt("OrderNo"), txt("240401/000007")));
            click(d, "OrderButton");
            QVERIFY(d.isVisible());
            QCOMPARE(orders().fieldByName(txt("OrderNo")).asString(), txt("240401/000007"));
        });
        // The one-off order leaves the contacts where they were.
        QCOMPARE(opened, (QStringList{txt("240401/000001 ") + ann, txt("240401/000007 ") + ann}));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    testdb::fixLocale();
    TestAccountLists tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_accountlists.moc"
