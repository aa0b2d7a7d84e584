// The payments window over a fresh database: the recount, receiving a payment with its
// over-payment rule, confirmation, way out and refusal of text that is no amount, the
// "Balance" command, correcting and deleting a payment by double click, the statement,
// what closing leaves on the header, and the editor's payments badge. Driven through
// scripted prompts.

#include "WidgetSteps.h"
#include "DataFolder.h"
#include "TestDb.h"

#include "data/Alias.h"
#include "data/Catalogue.h"
#include "data/DataModules.h"
#include "data/Options.h"
#include "data/Schema.h"
#include "data/dmOrder.h"
#include "orders/OrderPayments.h"
#include "orders/OrderPricing.h"
#include "orders/SummaryPaymentsLink.h"
#include "orders/frmPayments.h"
#include "platform/Clock.h"
#include "ui/DatasetGrid.h"
#include "ui/ScriptedPrompts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>

using engine::TableView;
using orders::Decimal;

using namespace testui;

namespace {

QString num(double v)
{
    return Decimal::fromDouble(v).toString();
}

QString labelText(QWidget& w, const char* name)
{
    return child<QLabel>(w, name)->text();
}

}  // namespace

class TestPayments : public QObject {
    Q_OBJECT

    std::unique_ptr<testdb::DataFolder> folder;
    std::unique_ptr<data::DataModules> modules;
    ui::ScriptedPrompts script;
    std::unique_ptr<ui::PromptOverride> useScript;
    QString orderNo;
    QString otherOrderNo;

    static data::TOrderDM& dm() { return *data::OrderDM; }
    static TableView& head() { return *dm().OrderHeadTable; }
    static TableView& payments() { return *dm().PaymentsTable; }

    void setHeader(const QVariantMap& fields)
    {
        head().edit();
        for (auto it = fields.begin(); it != fields.end(); ++it)
            head().setValue(it.key(), it.value());
        head().post();
    }

    double headValue(const char* field) const { return head().fieldByName(QLatin1String(field)).asFloat(); }

    // A payment of the current order (OrderNo and date from the new-record defaults).
    void addPayment(double amount, int index = 0)
    {
        payments().append();
        payments().setValue(QStringLiteral("Amount"), amount);
        if (index)
            payments().setValue(QStringLiteral("Index"), index);
        payments().post();
    }

    // "Index:Amount" of the order's payments, read straight from the table in stored order.
    QStringList storedPayments() { return storedPayments(orderNo); }
    QStringList storedPayments(const QString& order)
    {
        engine::Connection& db = *data::Alias::connection();
        const engine::SqlDialect& d = db.dialect();
        QSqlQuery q = db.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? ORDER BY %5")
                                  .arg(d.column("Index"), d.column("Amount"),
                                       d.table(data::tableDef(QStringLiteral("Payments.db"))), d.column("OrderNo"),
                                       d.column("rid")),
                              {order});
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1:%2").arg(q.value(0).toInt()).arg(num(q.value(1).toDouble()));
        return out;
    }

    // Questions asked, in short: "input Payment Amount [0.00]", "task Over Payment",
    // "message <text>".
    QStringList asked() const
    {
        QStringList out;
        for (const ui::Question& q : script.questions()) {
            switch (q.kind) {
            case ui::Question::Kind::InputTask:
                out << QStringLiteral("input %1 [%2]").arg(q.title, q.value);
                break;
            case ui::Question::Kind::Task:
                out << QStringLiteral("task ") + q.title;
                break;
            case ui::Question::Kind::Message:
                out << QStringLiteral("message ") + q.content;
                break;
            default:
                out << QStringLiteral("other ") + q.title;
            }
        }
        return out;
    }

    // Scripts the prompts from short steps: "type <text>", "full" (the "&Full Balance"
    // button), "yes"/"no" (first/second command of a task), "cancel".
    void play(const QStringList& steps)
    {
        for (const QString& s : steps) {
            if (s.startsWith(QLatin1String("type ")))
                script.answerText(s.mid(5));
            else if (s == QLatin1String("type"))
                script.answerText(QString());
            else if (s == QLatin1String("full") || s == QLatin1String("yes"))
                script.answer(ui::FirstCommand);
            else if (s == QLatin1String("no"))
                script.answer(ui::FirstCommand + 1);
            else if (s == QLatin1String("cancel"))
                script.cancel();
            else
                qFatal("unknown step %s", qPrintable(s));
        }
    }

    // An order owing `total`, with `paid` already received.
    void order(double total, const QList<double>& paid = {})
    {
        setHeader({{"TotalincVat", total}, {"Balance", total}});
        for (double amount : paid)
            addPayment(amount);
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }

    void init()
    {
        folder = std::make_unique<testdb::DataFolder>();
        platform::Clock::setFixed(QDateTime(QDate(2024, 6, 3), QTime(12, 0)));
        script.clear();
        useScript = std::make_unique<ui::PromptOverride>(script);
        modules = std::make_unique<data::DataModules>();
        data::Options::write(*dm().OptionsTable, QStringLiteral("VATRate"), QStringLiteral("20"));
        // Another order with a payment, which nothing here may count or touch.
        head().append();
        otherOrderNo = head().fieldByName(QStringLiteral("OrderNo")).asString();
        addPayment(500.0, 7);
        head().append();
        orderNo = head().fieldByName(QStringLiteral("OrderNo")).asString();
        QVERIFY(orderNo != otherOrderNo);
    }

    void cleanup()
    {
        QCOMPARE(script.remaining(), 0);
        orders::statementPrinter() = {};
        orders::editorLinks() = {};
        useScript.reset();
        modules.reset();
        folder.reset();
        platform::Clock::reset();
    }

    // ---------------------------------------------------------------- amount rules

    void amountRules_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("amount");  // "none" when refused
        QTest::addColumn<bool>("overAgainst100");
        QTest::newRow("half a penny over is accepted") << "100.005" << "100.005" << false;
        QTest::newRow("just inside the tolerance") << "100.009" << "100.009" << false;
        QTest::newRow("a penny over is refused") << "100.01" << "100.01" << true;
        QTest::newRow("group separators") << "1,250.00" << "1250" << true;
        QTest::newRow("spaces around") << " 12.50 " << "12.5" << false;
        QTest::newRow("a comma for the point") << "12,5" << "none" << false;
        QTest::newRow("letter O for a nought") << "12,5O" << "none" << false;
        QTest::newRow("letters") << "abc" << "none" << false;
        QTest::newRow("empty") << "" << "none" << false;
        QTest::newRow("infinity") << "inf" << "none" << false;
        QTest::newRow("absurdly large") << "1e300" << "none" << false;
    }

    void amountRules()
    {
        QFETCH(QString, typed);
        QFETCH(QString, amount);
        QFETCH(bool, overAgainst100);
        const std::optional<Decimal> parsed = orders::parseAmount(typed);
        QCOMPARE(parsed ? parsed->toString() : QStringLiteral("none"), amount);
        if (parsed)
            QCOMPARE(orders::isOverPayment(*parsed, Decimal::fromInt(100)), overAgainst100);
    }

    // ---------------------------------------------------------------- opening and recount

    void openingRecounts()
    {
        order(100.0);
        addPayment(30.0, 5);
        addPayment(20.0, 9);
        TPaymentsForm form;
        form.show();
        QCOMPARE(storedPayments(), (QStringList{"1:30", "2:20"}));
        QCOMPARE(num(headValue("Balance")), QStringLiteral("50"));
        QCOMPARE(labelText(form, "OrderTotalValue"), QStringLiteral("£100.00"));
        QCOMPARE(labelText(form, "TotalPaidValue"), QStringLiteral("£50.00"));
        QCOMPARE(labelText(form, "BalanceDueValue"), QStringLiteral("£50.00"));
        QVERIFY(child(form, "StatementButton")->isEnabled());
        QVERIFY(child(form, "ReceivePaymentButton")->isEnabled());
        QVERIFY(child(form, "BalanceButton")->isEnabled());
        QCOMPARE(payments().recordCount(), 2);
        // The other order's payment is neither counted nor renumbered.
        QCOMPARE(storedPayments(otherOrderNo), QStringList{"7:500"});
    }

    void statement()
    {
        order(100.0);
        {
            TPaymentsForm form;
            form.show();
            QVERIFY(!child(form, "StatementButton")->isEnabled());
            QCOMPARE(labelText(form, "TotalPaidValue"), QStringLiteral("£0.00"));
            form.accept();
        }
        addPayment(25.0);
        TPaymentsForm form;
        form.show();
        QVERIFY(child(form, "StatementButton")->isEnabled());
        child(form, "StatementButton")->click();
        QCOMPARE(asked(), QStringList{"message Printing statements is not installed yet."});

        QWidget* printedOver = nullptr;
        orders::statementPrinter() = [&printedOver](QWidget* parent) { printedOver = parent; };
        child(form, "StatementButton")->click();
        QCOMPARE(printedOver, &form);
    }

    // ---------------------------------------------------------------- "Receive Payment"

    void receive_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("balance");

        const QString prompt = QStringLiteral("input Payment Amount [%1]");
        const QString confirm = QStringLiteral("task Confirm Recipt");
        const QString over = QStringLiteral("task Over Payment");
        QTest::newRow("100.005 against 100.00 is taken and leaves nothing")
            << 100.0 << QStringList{"type 100.005", "yes"} << QStringList{prompt.arg("0.00"), confirm}
            << QStringList{"1:100.005"} << "0";
        QTest::newRow("100.01 against 100.00 is refused; cancel leaves")
            << 100.0 << QStringList{"type 100.01", "yes", "cancel"}
            << QStringList{prompt.arg("0.00"), over, prompt.arg("100.01")} << QStringList{} << "100";
        QTest::newRow("full balance fills in the exact balance")
            << 119.995 << QStringList{"full", "yes"} << QStringList{prompt.arg("0.00"), confirm}
            << QStringList{"1:119.995"} << "0";
        QTest::newRow("no goes back with the last text")
            << 100.0 << QStringList{"type 40", "no", "type 30", "yes"}
            << QStringList{prompt.arg("0.00"), confirm, prompt.arg("40"), confirm} << QStringList{"1:30"} << "70";
        QTest::newRow("full balance refused at confirmation goes back with it")
            << 80.0 << QStringList{"full", "no", "cancel"}
            << QStringList{prompt.arg("0.00"), confirm, prompt.arg("80.00")} << QStringList{} << "80";
        QTest::newRow("nothing confirmed is nothing received")
            << 100.0 << QStringList{"type 0", "yes", "cancel"}
            << QStringList{prompt.arg("0.00"), confirm, prompt.arg("0")} << QStringList{} << "100";
        for (const char* typed : {"12,5O", "abc", ""}) {
            const QString t = QString::fromLatin1(typed);
            QTest::newRow(qPrintable(QStringLiteral("\"%1\" is not an amount").arg(t)))
                << 100.0 << QStringList{QStringLiteral("type ") + t, "cancel"}
                << QStringList{prompt.arg("0.00"),
                               QStringLiteral("message \"%1\" is not an amount of money.\nPlease enter the amount as a "
                                              "number, for example 125.50.")
                                   .arg(t),
                               prompt.arg(t)}
                << QStringList{} << "100";
        }
        QTest::newRow("closing the prompt leaves at once")
            << 100.0 << QStringList{"cancel"} << QStringList{prompt.arg("0.00")} << QStringList{} << "100";
    }

    void receive()
    {
        QFETCH(double, total);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, asked);
        QFETCH(QStringList, stored);
        QFETCH(QString, balance);
        order(total);
        TPaymentsForm form;
        form.show();
        play(steps);
        child(form, "ReceivePaymentButton")->click();
        QCOMPARE(this->asked(), asked);
        QCOMPARE(storedPayments(), stored);
        QCOMPARE(num(headValue("Balance")), balance);
        const bool owing = balance != QLatin1String("0");
        QCOMPARE(child(form, "ReceivePaymentButton")->isEnabled(), owing);
        QCOMPARE(child(form, "BalanceButton")->isEnabled(), owing);
        QCOMPARE(child(form, "StatementButton")->isEnabled(), !stored.isEmpty());
    }

    void receiveTexts()
    {
        order(100.0, {40.0});
        TPaymentsForm form;
        form.show();
        play({"type 100.01", "yes", "type 60.005", "yes"});
        child(form, "ReceivePaymentButton")->click();
        const QList<ui::Question>& q = script.questions();
        QCOMPARE(q.size(), 4);
        QCOMPARE(q[0].content, QStringLiteral("Please enter the amount being paid"));
        QCOMPARE(q[0].buttons, (QStringList{"&Full Balance", "Ok", "Cancel"}));
        QCOMPARE(q[1].instruction, QStringLiteral("Over Payment"));
        QCOMPARE(q[1].content, QStringLiteral("The amount entered is more than the balance due.  "
                                              "Please enter the amount owed or less."));
        QCOMPARE(q[1].buttons, QStringList{"Ok, I'll enter a lower amount"});
        QCOMPARE(q[3].instruction, QStringLiteral("Receive This Amount?"));
        QCOMPARE(q[3].content, QStringLiteral("You are about to recieve £60.01 from this order.\n"
                                              "Leaving a Balance of £0.00"));
        QCOMPARE(q[3].buttons, (QStringList{"Yes, receive this amount", "No, let me re-enter the amount"}));
        QCOMPARE(storedPayments(), (QStringList{"1:40", "2:60.005"}));
        QCOMPARE(payments().fieldByName(QStringLiteral("Date")).asDate(), QDate(2024, 6, 3));
        QCOMPARE(labelText(form, "TotalPaidValue"), QStringLiteral("£100.01"));
        QCOMPARE(labelText(form, "BalanceDueValue"), QStringLiteral("£0.00"));
    }

    void aPaymentTakenElsewhereCounts()
    {
        order(100.0, {30.0});
        TPaymentsForm form;
        form.show();
        QCOMPARE(labelText(form, "BalanceDueValue"), QStringLiteral("£70.00"));
        // Another workstation takes 50 on this order while the window is open.
        engine::Connection& db = *data::Alias::connection();
        const engine::SqlDialect& d = db.dialect();
        db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
                    .arg(d.table(data::tableDef(QStringLiteral("Payments.db"))), d.column("OrderNo"),
                         d.column("Amount"), d.column("Index")),
                {orderNo, 50.0, 2});
        // "Balance" offers what is owed now, not what the window showed.
        play({"yes"});
        child(form, "BalanceButton")->click();
        QCOMPARE(script.questions().last().content, QStringLiteral("You are about to receive the full balance of £20.00"));
        QCOMPARE(storedPayments(), (QStringList{"1:30", "2:50", "3:20"}));
        QCOMPARE(num(headValue("Balance")), QStringLiteral("0"));
        QCOMPARE(labelText(form, "TotalPaidValue"), QStringLiteral("£100.00"));
    }

    void aFailedWriteRecordsNothing()
    {
        order(100.0, {30.0});
        TPaymentsForm form;
        form.show();
        // The database refuses new payments, as a full disk or a lost server would.
        engine::Connection& db = *data::Alias::connection();
        const QString table = db.dialect().table(data::tableDef(QStringLiteral("Payments.db")));
        if (testdb::backend() == engine::Backend::SQLite) {
            db.exec(QStringLiteral("CREATE TRIGGER qv_fail BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END")
                        .arg(table));
        } else {
            db.exec(QStringLiteral("CREATE OR REPLACE FUNCTION qv_fail() RETURNS trigger LANGUAGE plpgsql AS "
                                   "$$ BEGIN RAISE EXCEPTION 'disk I/O error'; END $$"));
            db.exec(QStringLiteral("CREATE TRIGGER qv_fail BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION qv_fail()")
                        .arg(table));
        }
        play({"type 20", "yes"});
        child(form, "ReceivePaymentButton")->click();
        const ui::Question& said = script.questions().last();
        QCOMPARE(said.kind, ui::Question::Kind::Message);
        QVERIFY2(said.content.contains(QLatin1String("disk I/O error")), qPrintable(said.content));
        QCOMPARE(storedPayments(), QStringList{"1:30"});
        QCOMPARE(num(headValue("Balance")), QStringLiteral("70"));
        QVERIFY(!head().isEditing());
        QCOMPARE(payments().recordCount(), 1);
        QCOMPARE(labelText(form, "TotalPaidValue"), QStringLiteral("£30.00"));
        QVERIFY(child(form, "ReceivePaymentButton")->isEnabled());
    }

    // ---------------------------------------------------------------- "Balance"

    void balanceButton()
    {
        order(119.995, {20.0});
        TPaymentsForm form;
        form.show();
        play({"no"});
        child(form, "BalanceButton")->click();
        QCOMPARE(storedPayments(), QStringList{"1:20"});

        play({"yes"});
        child(form, "BalanceButton")->click();
        const ui::Question& q = script.questions().last();
        QCOMPARE(q.title, QStringLiteral("Confirm Recipt"));
        QCOMPARE(q.content, QStringLiteral("You are about to receive the full balance of £100.00"));
        QCOMPARE(storedPayments(), (QStringList{"1:20", "2:99.995"}));
        QCOMPARE(num(headValue("Balance")), QStringLiteral("0"));
        QVERIFY(!child(form, "BalanceButton")->isEnabled());
        QVERIFY(!child(form, "ReceivePaymentButton")->isEnabled());
    }

    // ---------------------------------------------------------------- double click

    void edit_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("balance");
        QTest::newRow("to 0 deletes and renumbers")
            << QStringList{"type 0"} << QStringList{"Payment Deleted"} << QStringList{"1:40"} << "60";
        QTest::newRow("upwards past the total is accepted")
            << QStringList{"type 150"} << QStringList{"Payment changed from £60.00 to £150.00"}
            << QStringList{"1:150", "2:40"} << "0";
        QTest::newRow("downwards") << QStringList{"type 55.5"} << QStringList{"Payment changed from £60.00 to £55.50"}
                                   << QStringList{"1:55.5", "2:40"} << "4.5";
        QTest::newRow("the same amount says nothing")
            << QStringList{"type 60.00"} << QStringList{} << QStringList{"1:60", "2:40"} << "0";
        QTest::newRow("not a number, then cancel")
            << QStringList{"type abc", "cancel"}
            << QStringList{"\"abc\" is not an amount of money.\nPlease enter the amount as a number, for example 125.50."}
            << QStringList{"1:60", "2:40"} << "0";
    }

    void edit()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, stored);
        QFETCH(QString, balance);
        order(100.0, {60.0, 40.0});
        TPaymentsForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* grid = child<ui::DatasetGrid>(form, "PaymentsGrid");
        payments().last();  // the double click must move to the row clicked
        play(steps);
        const QRect cell = grid->visualRect(grid->model()->index(0, 0));
        QVERIFY(cell.isValid());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());

        const ui::Question& first = script.questions().first();
        QCOMPARE(first.title, QStringLiteral("Edit Payment"));
        QCOMPARE(first.content, QStringLiteral("Please enter the amount being paid"));
        QCOMPARE(first.value, QStringLiteral("60.00"));
        QStringList said;
        for (const ui::Question& q : script.questions())
            if (q.kind == ui::Question::Kind::Message)
                said << q.content;
        QCOMPARE(said, messages);
        QCOMPARE(storedPayments(), stored);
        QCOMPARE(num(headValue("Balance")), balance);
    }

    // ---------------------------------------------------------------- closing

    void closing_data()
    {
        QTest::addColumn<QList<double>>("paid");
        QTest::addColumn<bool>("paidInFull");
        QTest::addColumn<QString>("balance");
        QTest::newRow("paid up: marked, the total kept") << QList<double>{60.0, 40.0} << true << "0";
        QTest::newRow("half a penny over") << QList<double>{100.005} << true << "0";
        QTest::newRow("still owing: unchanged") << QList<double>{60.0} << false << "40";
    }

    void closing()
    {
        QFETCH(QList<double>, paid);
        QFETCH(bool, paidInFull);
        QFETCH(QString, balance);
        order(100.0, paid);
        script.onModal(QStringLiteral("PaymentsForm"), [](QDialog& d) {
            child(d, "ExitButton")->click();
            return int(QDialog::Rejected);
        });
        QCOMPARE(orders::openPayments(nullptr), int(QDialog::Accepted));
        QCOMPARE(head().fieldByName(QStringLiteral("PaidInFull")).asBoolean(), paidInFull);
        QCOMPARE(num(headValue("Balance")), balance);
        QCOMPARE(num(headValue("TotalincVat")), QStringLiteral("100"));
    }

    // ---------------------------------------------------------------- the editor's badge

    void badge_data()
    {
        QTest::addColumn<QList<double>>("paid");
        QTest::addColumn<QStringList>("steps");  // while the window is open
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("hint");
        QTest::newRow("no payments") << QList<double>{} << QStringList{} << "" << "Click to receive a payment";
        QTest::newRow("a deposit taken in the window")
            << QList<double>{} << QStringList{"type 40", "yes"} << "£40.00" << "1 payment of £40.00";
        QTest::newRow("two payments, balance owed")
            << QList<double>{25.0, 15.5} << QStringList{} << "£40.50" << "2 payments totaling £40.50";
        QTest::newRow("paid in full") << QList<double>{60.0} << QStringList{"full", "yes"} << "Paid In Full"
                                      << "2 payments totaling £100.00";
    }

    void badge()
    {
        QFETCH(QList<double>, paid);
        QFETCH(QStringList, steps);
        QFETCH(QString, badge);
        QFETCH(QString, hint);
        order(100.0, paid);
        orders::installSummaryAndPayments();
        script.onModal(QStringLiteral("PaymentsForm"), [&](QDialog& d) {
            if (!steps.isEmpty()) {
                play(steps);
                child(d, "ReceivePaymentButton")->click();
            }
            return int(QDialog::Rejected);
        });
        // As the editor's "Payments" does: the window, then RefreshPaymentsBadge.
        QWidget editor;
        orders::editorLinks().openPayments(&editor);
        orders::OrderPricing pricing;
        const orders::PaymentsBadge shown = pricing.paymentsBadge();
        QCOMPARE(shown.badge, badge);
        QCOMPARE(shown.hint, hint);
    }
};

QV_TEST_MAIN_BOTH(TestPayments)

#include "tst_payments.moc"
