// A workstation for the tests: a program process that opens the data modules on one
// database and does one job the way the order windows do it, printing a line as it goes
// so that a test can start two at the same moment, follow them, or kill one midway.
//
//   qv_worker DATABASE JOB ARGS...
//
// DATABASE is the path of an SQLite file or a postgresql:// address. Every job but seed
// prints "ready" once it is set up and starts when a line arrives on its input:
//   seed N                   tables (when missing), settings, price lists and N orders,
//                            each with a sundry, priced and with a payment of 1.00
//   create N                 N new orders, numbered as the job board's new order is
//   contacts N               N new contacts, numbered as the contact form's new contact is
//   edit ORDER FIELD VALUE   the order read into edit and FIELD set before "ready";
//                            posted after the go line
//   pay ORDER K              K payments of 1.00, each stored with the recount
//   rebuild ORDER N          the order priced N times over, with other prices each time
//   churn SEED               prices, payments, deletions and new orders at random,
//                            until it is killed
// Progress lines name what was finished ("created 260412/051403", "step 7 pay ...");
// a job ends with "done MSECS", a failure with "error: MESSAGE" and exit code 1.

#include "data/Alias.h"
#include "data/DataModules.h"
#include "data/Options.h"
#include "data/Schema.h"
#include "data/dmOrder.h"
#include "data/dmVase.h"
#include "engine/DbError.h"
#include "engine/Field.h"
#include "engine/Filter.h"
#include "orders/OrderLock.h"
#include "orders/OrderPayments.h"
#include "orders/OrderPricing.h"
#include "ui/PromptService.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <stdexcept>

namespace {

using engine::TableView;

void say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

[[noreturn]] void fail(const QString& why)
{
    throw std::runtime_error(why.toStdString());
}

// Answers every question "no" (a task dialog closed, a message acknowledged) and writes
// it to the error output, so a question nobody expected shows in the test's log.
class AnswerNo final : public ui::PromptService {
public:
    QMessageBox::StandardButton messageBox(ui::Icon, const QString& title, const QString& text,
                                           QMessageBox::StandardButtons,
                                           QMessageBox::StandardButton defaultButton) override
    {
        std::fprintf(stderr, "message: %s: %s\n", qPrintable(title), qPrintable(text));
        return defaultButton == QMessageBox::NoButton ? QMessageBox::Ok : defaultButton;
    }
    int taskDialog(const ui::TaskDialog& d) override
    {
        std::fprintf(stderr, "question: %s: %s\n", qPrintable(d.title), qPrintable(d.content));
        return ui::TaskClosed;
    }
    ui::InputAnswer inputTask(const ui::TaskDialog& d) override
    {
        taskDialog(d);
        return {};
    }
    std::optional<QString> inputQuery(const QString& caption, const QString&, const QString&) override
    {
        std::fprintf(stderr, "input: %s\n", qPrintable(caption));
        return std::nullopt;
    }
    void notice(const QString& text, int) override { std::fprintf(stderr, "notice: %s\n", qPrintable(text)); }
    int execModal(QDialog&) override { return 0; }
};

data::TOrderDM& dm()
{
    return *data::OrderDM;
}

TableView& head()
{
    return *dm().OrderHeadTable;
}

engine::Connection& db()
{
    return dm().connection();
}

QString orderFilter(const QString& orderNo)
{
    return QStringLiteral("(OrderNo = ") + engine::quoteFilterValue(orderNo) + QLatin1Char(')');
}

// The view narrowed to the order and read again: another workstation may have changed
// its rows since it last fetched them.
void narrowTo(TableView& view, const QString& orderNo)
{
    view.setFilter(orderFilter(orderNo));
    view.setFiltered(true);
    view.refresh();
}

// A new row with these values. Some views store a new row at once and need edit() to
// take more; for the others edit() changes nothing.
void addRow(TableView& view, const QList<std::pair<const char*, QVariant>>& values)
{
    view.append();
    view.edit();
    for (const auto& [field, value] : values)
        view.setValue(QString::fromLatin1(field), value);
    view.post();
}

void goToOrder(const QString& orderNo)
{
    head().refresh();
    if (!head().locate(QStringLiteral("OrderNo"), orderNo))
        fail(QStringLiteral("there is no order %1").arg(orderNo));
}

QStringList orderNumbers()
{
    head().refresh();
    QStringList out;
    const int column = head().fieldIndex(QStringLiteral("OrderNo"));
    for (int row = 0; row < head().recordCount(); ++row)
        out << head().valueAt(row, column).toString();
    return out;
}

QString currentOrderNo()
{
    return head().fieldByName(QStringLiteral("OrderNo")).asString();
}

// A new order as the job board makes it: numbered and stored at once.
QString newOrder()
{
    head().append();
    return currentOrderNo();
}

void addSundry(const QString& orderNo)
{
    goToOrder(orderNo);
    TableView& sundries = *dm().SundriesTable;
    narrowTo(sundries, orderNo);
    addRow(sundries, {{"Description", QStringLiteral("Lettering touch-up")}, {"ExcVat", 12.5}});
}

// The order editor's "Done": the header's prices set, then the rebuild of lines and totals.
void price(const QString& orderNo, QRandomGenerator& rng)
{
    goToOrder(orderNo);
    head().edit();
    head().setValue(QStringLiteral("Stone"), QStringLiteral("GRANITE"));
    head().setValue(QStringLiteral("StoneExcVat"), 100 + rng.bounded(80000) / 100.0);
    head().setValue(QStringLiteral("DiscountExcVat"), rng.bounded(5000) / 100.0);
    head().post();
    orders::EditorValues editor;
    editor.cemeteryFee = QString::number(rng.bounded(150));
    editor.freeLetters = QStringLiteral("20");
    editor.lettering = QStringLiteral("Gold Leaf");
    editor.inscription = QStringLiteral("IN LOVING MEMORY OF ").repeated(1 + int(rng.bounded(3)));
    orders::OrderPricing pricing(dm(), data::VaseDM);
    if (!pricing.open())
        fail(QStringLiteral("the pricing of %1 did not open").arg(orderNo));
    const orders::PricingDisplay shown = pricing.recalculateOrder(editor);
    if (shown.outcome != orders::PricingDisplay::Outcome::Rebuilt)
        fail(QStringLiteral("%1 was not priced: %2").arg(orderNo, shown.error));
}

// A payment as the payments window takes it: stored with the recount of the order's
// payments and balance, in one transaction under the order's lock.
void pay(const QString& orderNo, double amount)
{
    goToOrder(orderNo);
    orders::OrderPayments payments(dm());
    payments.open();
    payments.receive(orders::dec(amount));
}

// The order editor's deletion: the order goes with every row tied to it, or not at all.
void deleteOrder(const QString& orderNo)
{
    engine::Transaction transaction(db());
    orders::lockOrder(db(), orderNo);
    goToOrder(orderNo);
    for (TableView* v : {dm().RNRTable, dm().OrderLineTable, dm().SundriesTable, dm().AdditionsTable,
                         dm().PaymentsTable, dm().JewishTable}) {
        narrowTo(*v, orderNo);
        while (!v->isEmpty()) {
            v->last();
            v->deleteRecord();
        }
    }
    head().deleteRecord();
    transaction.commit();
}

void seed(int count)
{
    TableView& options = *dm().OptionsTable;
    data::Options::write(options, QStringLiteral("VATRate"), QStringLiteral("20"));
    data::Options::write(options, QStringLiteral("FreeLetters"), QStringLiteral("20"));
    addRow(*dm().LetteringTable, {{"Description", QStringLiteral("Gold Leaf")}, {"ExcVAT", 1.25}, {"IsDefault", true}});
    for (const auto& [name, priceExcVat] : {std::pair{"Extra Flower Container", 25.0}, std::pair{"New Foundations", 70.0},
                                            std::pair{"NAMM Pinnings", 30.0}, std::pair{"Picture Frame", 15.0}})
        addRow(*dm().AllStockTable, {{"Description", QString::fromLatin1(name)}, {"PriceExcVat", priceExcVat}});
    QRandomGenerator rng(7);
    for (int i = 0; i < count; ++i) {
        const QString no = newOrder();
        addSundry(no);
        price(no, rng);
        pay(no, 1.0);
        say(QStringLiteral("seeded ") + no);
    }
}

void waitForGo()
{
    say(QStringLiteral("ready"));
    QTextStream in(stdin);
    if (in.readLine().isNull())
        fail(QStringLiteral("the input closed before the go line"));
}

int number(const QStringList& args, int i)
{
    bool ok = false;
    const int n = args.value(i).toInt(&ok);
    if (!ok)
        fail(QStringLiteral("argument %1 (\"%2\") is not a number").arg(i).arg(args.value(i)));
    return n;
}

void run(const QString& job, const QStringList& args, QElapsedTimer& timer)
{
    if (job == QLatin1String("seed")) {
        seed(number(args, 0));
        return;
    }
    if (job == QLatin1String("create")) {
        const int n = number(args, 0);
        waitForGo();
        timer.start();
        for (int i = 0; i < n; ++i)
            say(QStringLiteral("created ") + newOrder());
        return;
    }
    if (job == QLatin1String("contacts")) {
        const int n = number(args, 0);
        waitForGo();
        timer.start();
        TableView& contacts = *dm().ClientTable;
        for (int i = 0; i < n; ++i) {
            contacts.append();  // numbered and stored at once
            say(QStringLiteral("created ") + contacts.fieldByName(QStringLiteral("CustomerID")).asString());
        }
        return;
    }
    if (job == QLatin1String("edit")) {
        goToOrder(args.value(0));
        head().edit();
        head().setValue(args.value(1), args.value(2));
        waitForGo();
        timer.start();
        head().post();
        return;
    }
    if (job == QLatin1String("pay")) {
        const int k = number(args, 1);
        waitForGo();
        timer.start();
        for (int i = 1; i <= k; ++i) {
            pay(args.value(0), 1.0);
            say(QStringLiteral("paid %1").arg(i));
        }
        return;
    }
    if (job == QLatin1String("rebuild")) {
        const int n = number(args, 1);
        QRandomGenerator rng(QRandomGenerator::system()->generate());
        waitForGo();
        timer.start();
        for (int i = 1; i <= n; ++i) {
            price(args.value(0), rng);
            say(QStringLiteral("rebuilt %1").arg(i));
        }
        return;
    }
    if (job == QLatin1String("churn")) {
        QRandomGenerator rng(quint32(number(args, 0)));
        waitForGo();
        timer.start();
        for (int step = 1;; ++step) {
            const QStringList numbers = orderNumbers();
            if (numbers.isEmpty())
                fail(QStringLiteral("no orders to work on"));
            const QString no = numbers.at(int(rng.bounded(quint32(numbers.size()))));
            const quint32 roll = rng.bounded(10);
            if (roll < 5) {
                price(no, rng);
                say(QStringLiteral("step %1 price %2").arg(step).arg(no));
            } else if (roll < 8) {
                pay(no, 1.0);
                say(QStringLiteral("step %1 pay %2").arg(step).arg(no));
            } else {
                deleteOrder(no);
                const QString added = newOrder();
                addSundry(added);
                price(added, rng);
                say(QStringLiteral("step %1 replace %2 %3").arg(step).arg(no, added));
            }
        }
    }
    fail(QStringLiteral("unknown job \"%1\"").arg(job));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fputs("usage: qv_worker DATABASE JOB ARGS...\n", stderr);
        return 2;
    }
    // A working folder of its own, as each workstation has; made in the current folder, so
    // that the test that starts the worker also clears away what a killed one leaves.
    QTemporaryDir work(QDir::current().filePath(QStringLiteral("workstation-XXXXXX")));
    QDir::setCurrent(work.path());
    QFile tid(QStringLiteral("TID.txt"));
    if (tid.open(QIODevice::WriteOnly))
        tid.write("901\r\n");
    tid.close();

    AnswerNo prompts;
    ui::PromptOverride usePrompts(prompts);
    try {
        const QString address = args.at(0);
        const QString job = args.at(1);
        engine::ConnectionParams params = address.contains(QLatin1String("://"))
            ? engine::ConnectionParams::fromUrl(address)
            : engine::ConnectionParams::sqlite(address, job == QLatin1String("seed"));
        data::Alias::use(params);
        if (job == QLatin1String("seed"))
            data::Schema::createTables(*data::Alias::connection());
        QElapsedTimer timer;
        timer.start();
        {
            data::DataModules modules;
            run(job, args.mid(2), timer);
        }
        say(QStringLiteral("done %1").arg(timer.elapsed()));
    } catch (const std::exception& e) {
        const auto* db = dynamic_cast<const engine::DbError*>(&e);
        say(QStringLiteral("error: ") + (db ? db->message() : QString::fromLocal8Bit(e.what())).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        data::Alias::release();
        return 1;
    }
    data::Alias::release();
    return 0;
}
