// The administration form behind the PIN and what it does to an order, the PIN itself
// (checked with a growing pause, changed from the form), and the order rebuilt after the
// form and after a custom stone, over a fresh data folder driven through scripted prompts.

#include "WidgetSteps.h"
#include "OrderSteps.h"
#include "DataFolder.h"

#include "data/Alias.h"
#include "data/Catalogue.h"
#include "data/DataModules.h"
#include "data/Options.h"
#include "data/dmOrder.h"
#include "engine/DbError.h"
#include "extras/ExtrasLinks.h"
#include "orders/AdminPin.h"
#include "orders/OrderEditorEntry.h"
#include "orders/OrderEditorLinks.h"
#include "orders/frmOrder.h"
#include "platform/Clock.h"
#include "shell/OrderAdministration.h"
#include "shell/frmAdmin.h"
#include "tools/qvdata/Seed.h"
#include "ui/DatasetGrid.h"
#include "ui/ScriptedPrompts.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

using engine::TableView;
using namespace testui;
using namespace testorder;

namespace {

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

struct Priced {
    QString description;
    double net;
    double vat;
    double gross;
    bool operator==(const Priced& o) const
    {
        return description == o.description && qFuzzyCompare(1 + net, 1 + o.net) && qFuzzyCompare(1 + vat, 1 + o.vat)
               && qFuzzyCompare(1 + gross, 1 + o.gross);
    }
};

char* toString(const Priced& p)
{
    return qstrdup(qPrintable(QStringLiteral("%1 %2/%3/%4").arg(p.description).arg(p.net, 0, 'g', 15).arg(p.vat, 0, 'g', 15).arg(p.gross, 0, 'g', 15)));
}

// The rows of a detail table for one order, as stored, read through a view of their own
// making (the program's views keep their filters).
QList<Priced> rowsOf(const QString& table, const QString& orderNo, const char* net, const char* vat, const char* gross)
{
    TableView view(data::Alias::connection(), data::tableDef(table));
    view.setFilter(s("(OrderNo = '") + orderNo + s("')"));
    view.setFiltered(true);
    view.open();
    QList<Priced> out;
    for (view.first(); !view.eof(); view.next())
        out.append({view.fieldByName(s("Description")).asString(), number(view, net), number(view, vat), number(view, gross)});
    return out;
}

QList<Priced> additionsOf(const QString& orderNo)
{
    return rowsOf(s("Additions.DB"), orderNo, "ExcVAT", "VAT", "IncVAT");
}

QList<Priced> sundriesOf(const QString& orderNo)
{
    return rowsOf(s("Sundries.DB"), orderNo, "ExcVat", "VAT", "IncVAT");
}

QList<Priced> linesOf(const QString& orderNo)
{
    return rowsOf(s("OrderLines.db"), orderNo, "PriceExcVAT", "VAT", "PriceIncVAT");
}

std::optional<Priced> lineNamed(const QString& orderNo, const QString& description)
{
    for (const Priced& l : linesOf(orderNo))
        if (l.description == description)
            return l;
    return std::nullopt;
}

ui::DatasetGrid* linesGrid(QDialog& d)
{
    return child<ui::DatasetGrid>(d, "LinesGrid");
}

// The grid row showing the line with this description.
int rowOf(ui::DatasetGrid* grid, const QString& description)
{
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        if (grid->datasetModel()->text(row, 0) == description)
            return row;
    qFatal("no line %s", qPrintable(description));
}

// Types over a cell of the lines grid as a user does: the cell opened by typing, Return
// to store.
void typeIntoCell(QDialog& d, const QString& description, const QString& column, const QString& typed)
{
    ui::DatasetGrid* grid = linesGrid(d);
    const QModelIndex at = grid->model()->index(rowOf(grid, description), grid->datasetModel()->columnOf(column));
    grid->setFocus();
    grid->setCurrentIndex(at);
    QTest::keyClick(grid, Qt::Key_F2);
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            editor = e;
    if (!editor)
        qFatal("the cell did not open for typing");
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!editor->isVisible());  // the cell is stored once the editor has closed
}

// A modal window driven by `steps`, answering the result it was closed with.
ui::ScriptedPrompts::ModalHandler drive(std::function<void(QDialog&)> steps)
{
    return [steps](QDialog& d) {
        steps(d);
        return d.result();
    };
}

void pressToggle(QDialog& d)
{
    d.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QTest::keyClick(&d, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
}

std::optional<QString> pinHash()
{
    return data::Options::read(*dm().OptionsTable, QString::fromLatin1(data::Options::AdminPinKey));
}

}  // namespace

class TestAdmin : public QObject {
    Q_OBJECT

    std::unique_ptr<testdb::DataFolder> folder;
    std::unique_ptr<data::DataModules> modules;
    ui::ScriptedPrompts script;
    std::unique_ptr<ui::PromptOverride> useScript;
    QList<int> pauses;

    QString addOrder(const QVariantMap& values)
    {
        TableView& h = head();
        h.setFiltered(false);
        h.append();
        const QString no = h.fieldByName(s("OrderNo")).asString();
        h.edit();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            h.setValue(it.key(), it.value());
        h.post();
        platform::Clock::advance(1000);  // the next order gets a number of its own
        return no;
    }

    void makeCurrent(const QString& orderNo)
    {
        head().setFiltered(false);
        QVERIFY(head().locate(s("OrderNo"), orderNo));
    }

    void addLine(const QString& orderNo, const QString& description, double net, bool addition = false,
                 bool sundry = false)
    {
        addRow(*dm().OrderLineTable, {{s("OrderNo"), orderNo},
                                      {s("Description"), description},
                                      {s("PriceExcVAT"), net},
                                      {s("VATRate"), 20.0},
                                      {s("VAT"), net * 0.2},
                                      {s("PriceIncVAT"), net * 1.2},
                                      {s("IsAddition"), addition},
                                      {s("IsSundry"), sundry}});
    }

    void addStock(const QString& description, int level, bool stone = true)
    {
        addRow(*dm().AllStockTable, {{s("Description"), description}, {s("PriceExcVat"), 900.0}, {s("Vatrate"), 20.0},
                                     {s("Active"), true}, {s("IsStone"), stone}, {s("IsSundry"), false},
                                     {s("Stock"), level}});
        dm().StonesTable->refresh();
    }

    int stockLevel(const QString& description)
    {
        TableView& all = *dm().AllStockTable;
        all.refresh();
        if (!all.locate(s("Description"), description))
            return -1;
        return all.fieldByName(s("Stock")).asInteger();
    }

    // Opens the form on the order, as the editor's link does; `steps` drive it and may
    // close it, else it is closed as by its title bar.
    void runForm(const QString& orderNo, std::function<void(QDialog&)> steps)
    {
        makeCurrent(orderNo);
        script.onModal(s("AdminForm"), [steps](QDialog& d) {
            steps(d);
            if (d.isVisible())
                d.reject();
            return d.result();
        });
        shell::openAdministration(nullptr);
    }

    int runEditor(const QString& orderNo, std::function<void(TOrderForm&)> steps)
    {
        makeCurrent(orderNo);
        script.onModal(s("OrderForm"), [steps](QDialog& d) {
            steps(static_cast<TOrderForm&>(d));
            return int(QDialog::Rejected);
        });
        return order_editor::show(nullptr, false, false);
    }

    QList<ui::Question> messages() const
    {
        QList<ui::Question> out;
        for (const ui::Question& q : script.questions())
            if (q.kind != ui::Question::Kind::Modal)
                out << q;
        return out;
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }

    void init()
    {
        folder = std::make_unique<testdb::DataFolder>();
        platform::Clock::setFixed(QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
        tools::Seed::write(*data::Alias::connection());
        modules = std::make_unique<data::DataModules>();
        script.clear();
        useScript = std::make_unique<ui::PromptOverride>(script);
        pauses.clear();
        orders::AdminPin::setWait([this](int msecs) { pauses << msecs; });
    }

    void cleanup()
    {
        QCOMPARE(script.remaining(), 0);
        orders::AdminPin::setWait({});
        orders::editorLinks() = {};
        useScript.reset();
        modules.reset();
        folder.reset();
        platform::Clock::reset();
    }

    // ---------------------------------------------------------------- the form

    void formShowsTheOrdersLines()
    {
        const QString orderNo = addOrder({{s("Name"), s("Ann Evans")}});
        const QString other = addOrder({{s("Name"), s("Bob Hill")}});
        addLine(orderNo, s("BLACK GRANITE"), 500);
        addLine(other, s("GREY GRANITE"), 900);
        addLine(orderNo, s("GOLD LEAF"), 10, true);
        dm().OrderLineTable->setFilter(s("(IsSundry)"));  // whatever the view showed before
        dm().OrderLineTable->setFiltered(false);
        runForm(orderNo, [&](QDialog& d) {
            QCOMPARE(d.windowTitle(), s("Administration Form - Editing Order No. ") + orderNo);
            ui::DatasetGrid* grid = linesGrid(d);
            QCOMPARE(d.focusWidget(), grid);
            QCOMPARE(grid->model()->rowCount(), 2);  // this order's lines only
            QStringList titles;
            QList<bool> editable;
            for (int c = 0; c < grid->model()->columnCount(); ++c) {
                titles << grid->model()->headerData(c, Qt::Horizontal).toString();
                editable << grid->model()->flags(grid->model()->index(0, c)).testFlag(Qt::ItemIsEditable);
            }
            QCOMPARE(titles, (QStringList{"Description", "Exc. VAT", "VAT Rate", "VAT", "Inc. VAT"}));
            QCOMPARE(editable, (QList<bool>{false, true, true, true, true}));
            // As small as it goes, every column still shows.
            d.resize(d.minimumSize());
            QCoreApplication::processEvents();
            QVERIFY(!grid->horizontalScrollBar()->isVisible());
            // The hidden "&Delete" comes and goes with Ctrl+Alt+D.
            QVERIFY(child(d, "DeleteButton")->isHidden());
            pressToggle(d);
            QVERIFY(child(d, "DeleteButton")->isVisible());
            QCOMPARE(child(d, "DeleteButton")->toolTip(), s("Delete This Order"));
            pressToggle(d);
            QVERIFY(child(d, "DeleteButton")->isHidden());
        });
        // The lines view is as it was.
        QCOMPARE(dm().OrderLineTable->filter(), s("(IsSundry)"));
        QVERIFY(!dm().OrderLineTable->isFiltered());
    }

    void typedPricesAreStoredOrRefused()
    {
        const QString orderNo = addOrder({{s("Name"), s("Ann Evans")}});
        addLine(orderNo, s("GOLD LEAF"), 10, true);
        runForm(orderNo, [&](QDialog& d) {
            typeIntoCell(d, s("GOLD LEAF"), s("PriceExcVAT"), s("12.5"));
            typeIntoCell(d, s("GOLD LEAF"), s("VAT"), s("2.125"));
            typeIntoCell(d, s("GOLD LEAF"), s("PriceIncVAT"), s("twelve"));
        });
        QCOMPARE(lineNamed(orderNo, s("GOLD LEAF")), (Priced{s("GOLD LEAF"), 12.5, 2.125, 12}));
        QCOMPARE(messages().size(), 1);
        QCOMPARE(messages().first().content, s("\"twelve\" is not a number; the Inc. VAT was left as it was."));
    }

    // Every way of closing writes the additions and sundries again from the lines; only
    // "&Close" takes the stone's price from its line.
    void closing_data()
    {
        QTest::addColumn<bool>("byCloseButton");
        QTest::newRow("Close") << true;
        QTest::newRow("title bar") << false;
    }

    void closing()
    {
        QFETCH(bool, byCloseButton);
        data::Options::write(*dm().OptionsTable, data::Options::VatRateKey, s("17.5"));
        const QString orderNo = addOrder({{s("Name"), s("Ann Evans")}, {s("Stone"), s("BLACK GRANITE")}, {s("StoneExcVat"), 450.0}});
        const QString other = addOrder({{s("Name"), s("Bob Hill")}});
        addLine(orderNo, s("BLACK GRANITE"), 500);
        addLine(orderNo, s("GOLD LEAF"), 10.005, true);
        addLine(orderNo, s("SILVER LEAF"), 3, true);
        addLine(orderNo, s("VASE"), 40, false, true);
        addRow(*dm().AdditionsTable, {{s("OrderNo"), orderNo}, {s("Description"), s("OLD ADDITION")}, {s("ExcVAT"), 5.0}});
        addRow(*dm().AdditionsTable, {{s("OrderNo"), other}, {s("Description"), s("HIS ADDITION")}, {s("ExcVAT"), 7.0}});
        addRow(*dm().SundriesTable, {{s("OrderNo"), other}, {s("Description"), s("HIS SUNDRY")}, {s("ExcVat"), 8.0}});
        // The views show every order's rows: the form must not delete through them as they are.
        dm().AdditionsTable->setFiltered(false);
        dm().SundriesTable->setFiltered(false);
        runForm(orderNo, [&](QDialog& d) {
            if (byCloseButton)
                click(d, "CloseButton");
        });
        const double fraction = 17.5 * 0.01;
        // VAT at the current rate as it comes, with no rounding.
        QCOMPARE(additionsOf(orderNo), (QList<Priced>{{s("GOLD LEAF"), 10.005, 10.005 * fraction, 10.005 + 10.005 * fraction},
                                                      {s("SILVER LEAF"), 3, 3 * fraction, 3 + 3 * fraction}}));
        QCOMPARE(sundriesOf(orderNo), (QList<Priced>{{s("VASE"), 40, 7, 47}}));
        QCOMPARE(additionsOf(other), (QList<Priced>{{s("HIS ADDITION"), 7, 0, 0}}));
        QCOMPARE(sundriesOf(other), (QList<Priced>{{s("HIS SUNDRY"), 8, 0, 0}}));
        QCOMPARE(number(stored(orderNo), "StoneExcVat"), byCloseButton ? 500.0 : 450.0);
        if (byCloseButton)
            QCOMPARE(messages().last().content, s("500"));
        else
            QVERIFY(messages().isEmpty());
    }

    void closingWithoutSuchLinesKeepsTheRows()
    {
        const QString orderNo = addOrder({{s("Name"), s("Ann Evans")}, {s("Stone"), s("NONE")}});
        addLine(orderNo, s("Lettering"), 60);
        addRow(*dm().AdditionsTable, {{s("OrderNo"), orderNo}, {s("Description"), s("GOLD LEAF")}, {s("ExcVAT"), 5.0}});
        addRow(*dm().SundriesTable, {{s("OrderNo"), orderNo}, {s("Description"), s("VASE")}, {s("ExcVat"), 8.0}});
        runForm(orderNo, [&](QDialog& d) { click(d, "CloseButton"); });
        QCOMPARE(additionsOf(orderNo), (QList<Priced>{{s("GOLD LEAF"), 5, 0, 0}}));
        QCOMPARE(sundriesOf(orderNo), (QList<Priced>{{s("VASE"), 8, 0, 0}}));
        QVERIFY(messages().isEmpty());  // no line is the stone's
    }

    void closingThatFailsChangesNothing()
    {
        const QString orderNo = addOrder({{s("Name"), s("Ann Evans")}, {s("Stone"), s("BLACK GRANITE")}, {s("StoneExcVat"), 450.0}});
        addLine(orderNo, s("BLACK GRANITE"), 500);
        addLine(orderNo, s("GOLD LEAF"), 10, true);
        addLine(orderNo, s("VASE"), 40, false, true);
        addRow(*dm().AdditionsTable, {{s("OrderNo"), orderNo}, {s("Description"), s("OLD ADDITION")}, {s("ExcVAT"), 5.0}});
        addRow(*dm().SundriesTable, {{s("OrderNo"), orderNo}, {s("Description"), s("OLD SUNDRY")}, {s("ExcVat"), 8.0}});
        // The last write of the close fails.
        dm().SundriesTable->onAfterPost = [](engine::Dataset&) { throw engine::DbError(s("The disk is full")); };
        runForm(orderNo, [&](QDialog& d) { click(d, "CloseButton"); });
        dm().SundriesTable->onAfterPost = {};
        QCOMPARE(messages().size(), 1);
        QVERIFY(messages().first().content.startsWith(s("The disk is full")));
        QCOMPARE(number(stored(orderNo), "StoneExcVat"), 450.0);
        QCOMPARE(additionsOf(orderNo), (QList<Priced>{{s("OLD ADDITION"), 5, 0, 0}}));
        QCOMPARE(sundriesOf(orderNo), (QList<Priced>{{s("OLD SUNDRY"), 8, 0, 0}}));
        // The program's own views read what is stored.
        QCOMPARE(number(head(), "StoneExcVat"), 450.0);
    }

    void deleteOrder_data()
    {
        QTest::addColumn<QString>("stone");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<int>("level");       // of BLACK GRANITE afterwards (3 before)
        QTest::addColumn<QString>("notFound"); // the error box's title, if any
        const int yes = ui::FirstCommand;
        const int no = ui::FirstCommand + 1;
        QTest::newRow("kept") << s("BLACK GRANITE") << QList<int>{no} << false << 3 << QString();
        QTest::newRow("closed unanswered") << s("BLACK GRANITE") << QList<int>{ui::TaskClosed} << false << 3 << QString();
        QTest::newRow("no stone") << s("None") << QList<int>{yes} << true << 3 << QString();
        QTest::newRow("stone returned") << s("BLACK GRANITE") << QList<int>{yes, yes} << true << 4 << QString();
        QTest::newRow("stone left out") << s("BLACK GRANITE") << QList<int>{yes, no} << true << 3 << QString();
        QTest::newRow("stone not in stock") << s("PINK MARBLE") << QList<int>{yes, yes} << true << 3
                                            << s("Item PINK MARBLE Not Found");
    }

    void deleteOrder()
    {
        QFETCH(QString, stone);
        QFETCH(QList<int>, answers);
        QFETCH(bool, marked);
        QFETCH(int, level);
        QFETCH(QString, notFound);
        addStock(s("BLACK GRANITE"), 3);
        const QString orderNo = addOrder({{s("Name"), s("Ann Evans")}, {s("Stone"), stone}});
        for (int a : answers)
            script.answer(a);
        bool closed = false;
        runForm(orderNo, [&](QDialog& d) {
            pressToggle(d);
            click(d, "DeleteButton");
            closed = !d.isVisible();  // whatever was chosen
        });
        QVERIFY(closed);
        QCOMPARE(stored(orderNo).fieldByName(s("MFD")).asBoolean(), marked);
        QCOMPARE(stockLevel(s("BLACK GRANITE")), level);
        const QList<ui::Question> asked = messages();
        const ui::Question& warning = asked.first();
        QCOMPARE(warning.title, s("Final Deletion Warning"));
        QCOMPARE(warning.instruction, s("Delete Order"));
        QCOMPARE(warning.footer, s("This Operation Can Not Be Undone"));
        QCOMPARE(warning.buttons, (QStringList{"Yes, Delete the order", "No, Leave the order as is"}));
        QCOMPARE(warning.defaultAnswer, ui::FirstCommand + 1);  // Enter keeps the order
        if (answers.size() > 1) {
            const ui::Question& back = asked.at(1);
            QCOMPARE(back.title, s("Deallocate stock"));
            QCOMPARE(back.instruction, s("Return Stock"));
            QCOMPARE(back.content, s("This order has stock allocated to it, do you want to retunr the item to stock?"));
            QCOMPARE(back.buttons, (QStringList{"Yes, return the item to stock", "No, leave it removed from stock"}));
            QCOMPARE(back.defaultAnswer, ui::FirstCommand + 1);
        }
        if (notFound.isEmpty()) {
            QCOMPARE(asked.size(), answers.size());
        } else {
            QCOMPARE(asked.last().title, notFound);
            QCOMPARE(asked.last().content, s("The item (") + stone + s(") could not be found in the stock database"));
        }
    }

    // ---------------------------------------------------------------- the PIN

    void pauseGrows_data()
    {
        QTest::addColumn<int>("wrongTries");
        QTest::addColumn<int>("msecs");
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("first") << 1 << 1000;
        QTest::newRow("second") << 2 << 2000;
        QTest::newRow("fifth") << 5 << 16000;
        QTest::newRow("sixth, the longest") << 6 << 30000;
        QTest::newRow("many") << 1000 << 30000;
    }

    void pauseGrows()
    {
        QFETCH(int, wrongTries);
        QFETCH(int, msecs);
        QCOMPARE(orders::AdminPin::pauseAfter(wrongTries), msecs);
    }

    void wrongPinsWaitLongerEachTime()
    {
        const QString orderNo = addOrder({{s("Name"), s("Ann Evans")}});
        int shown = 0;
        orders::editorLinks().openAdministration = [&](QWidget*) { ++shown; };
        for (const char* pin : {"1234", "0000", "", "9035", "1111"})
            script.answerInput(QMessageBox::Ok, s(pin));
        script.answerInput(QMessageBox::Cancel, s("4321"));  // cancelled: not a try
        runEditor(orderNo, [](TOrderForm& f) {
            for (int i = 0; i < 6; ++i)
                f.AdminShortcut();
        });
        QCOMPARE(shown, 1);
        // The right PIN starts the count again.
        QCOMPARE(pauses, (QList<int>{1000, 2000, 4000, 1000}));
        QStringList refusals;
        for (const ui::Question& q : messages())
            if (q.title != s("Enter Pin"))
                refusals << q.content;
        QCOMPARE(refusals, QStringList(4, s("The PIN is not correct.")));
    }

    void changePin_data()
    {
        QTest::addColumn<QStringList>("typed");  // old, new, again; "-" cancels that box
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("pinAfter");
        QTest::newRow("changed") << QStringList{"9035", "4711", "4711"} << s("The PIN was changed.") << s("4711");
        QTest::newRow("longer") << QStringList{"9035", "20261213", "20261213"} << s("The PIN was changed.") << s("20261213");
        QTest::newRow("wrong old PIN") << QStringList{"1111"} << s("The PIN is not correct; the PIN was not changed.")
                                       << s("9035");
        QTest::newRow("too short") << QStringList{"9035", "123"}
                                   << s("A PIN is at least 4 digits and nothing else; the PIN was not changed.") << s("9035");
        QTest::newRow("not digits") << QStringList{"9035", "12ab"}
                                    << s("A PIN is at least 4 digits and nothing else; the PIN was not changed.") << s("9035");
        QTest::newRow("the two differ") << QStringList{"9035", "4711", "4712"}
                                        << s("The two new PINs differ; the PIN was not changed.") << s("9035");
        QTest::newRow("cancelled") << QStringList{"9035", "-"} << QString() << s("9035");
    }

    void changePin()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, said);
        QFETCH(QString, pinAfter);
        const QString orderNo = addOrder({{s("Name"), s("Ann Evans")}});
        for (const QString& t : typed)
            script.answerInput(t == s("-") ? QMessageBox::Cancel : QMessageBox::Ok, t);
        runForm(orderNo, [&](QDialog& d) { click(d, "ChangePinButton"); });
        const QList<ui::Question> asked = messages();
        for (int i = 0; i < typed.size(); ++i) {
            QCOMPARE(asked.at(i).title, s("Change PIN"));
            QVERIFY(asked.at(i).masked);
        }
        QCOMPARE(asked.size(), typed.size() + (said.isEmpty() ? 0 : 1));
        if (!said.isEmpty())
            QCOMPARE(asked.last().content, said);
        TableView& options = *dm().OptionsTable;
        QVERIFY(data::Options::adminPinMatches(options, pinAfter));
        QCOMPARE(data::Options::adminPinMatches(options, s("9035")), pinAfter == s("9035"));
        // Only the salted hash is kept.
        QVERIFY(!pinHash().value().contains(pinAfter));
    }

    // ---------------------------------------------------------------- the order rebuilt

    void orderRebuiltAfterTheForm()
    {
        shell::installAdminLinks();
        const QString orderNo = addOrder({{s("Name"), s("Ann Evans")},
                                          {s("Stone"), s("BLACK GRANITE")},
                                          {s("StoneExcVat"), 500.0},
                                          {s("StoneVatRate"), 20.0}});
        addRow(*dm().AdditionsTable, {{s("OrderNo"), orderNo}, {s("Description"), s("GOLD LEAF")}, {s("ExcVAT"), 10.0}});
        addRow(*dm().SundriesTable, {{s("OrderNo"), orderNo}, {s("Description"), s("VASE")}, {s("ExcVat"), 40.0}});
        double netBefore = 0;
        double grossBefore = 0;
        script.answerInput(QMessageBox::Ok, s("9035"));
        runEditor(orderNo, [&](TOrderForm& f) {
            script.onModal(s("AdminForm"), drive([&](QDialog& d) {
                // Rebuilt before: the lines are there to correct.
                netBefore = number(stored(orderNo), "TotalExcVat");
                grossBefore = number(stored(orderNo), "TotalincVat");
                QCOMPARE(lineNamed(orderNo, s("BLACK GRANITE"))->net, 500.0);
                typeIntoCell(d, s("BLACK GRANITE"), s("PriceExcVAT"), s("450"));
                typeIntoCell(d, s("GOLD LEAF"), s("PriceExcVAT"), s("12.5"));
                typeIntoCell(d, s("VASE"), s("PriceExcVAT"), s("45"));
                click(d, "CloseButton");
            }));
            f.AdminShortcut();
        });
        QCOMPARE(messages().last().content, s("450"));
        // Rebuilt after, from the corrected stone price, additions and sundries.
        QCOMPARE(lineNamed(orderNo, s("BLACK GRANITE")), (Priced{s("BLACK GRANITE"), 450, 90, 540}));
        QCOMPARE(lineNamed(orderNo, s("GOLD LEAF")), (Priced{s("GOLD LEAF"), 12.5, 2.5, 15}));
        QCOMPARE(lineNamed(orderNo, s("VASE")), (Priced{s("VASE"), 45, 9, 54}));
        TableView& o = stored(orderNo);
        const double netChange = (450 - 500) + (12.5 - 10) + (45 - 40);
        QCOMPARE(number(o, "TotalExcVat"), netBefore + netChange);
        QCOMPARE(number(o, "TotalincVat"), grossBefore + netChange * 1.2);
        double lineNets = 0;
        for (const Priced& l : linesOf(orderNo))
            lineNets += l.net;
        QCOMPARE(number(o, "TotalExcVat"), lineNets);
    }

    void orderMarkedInTheFormIsNotRebuilt()
    {
        shell::installAdminLinks();
        const QString orderNo = addOrder({{s("Name"), s("Ann Evans")}, {s("Stone"), s("NONE")}});
        script.answerInput(QMessageBox::Ok, s("9035"));
        script.answer(ui::FirstCommand);          // "Yes, Delete the order"
        script.answer(ui::FirstCommand + 1);      // the editor's own warning on closing: keep it
        QString caption;
        runEditor(orderNo, [&](TOrderForm& f) {
            script.onModal(s("AdminForm"), drive([&](QDialog& d) {
                pressToggle(d);
                click(d, "DeleteButton");
            }));
            f.AdminShortcut();
            caption = f.windowTitle();
        });
        QCOMPARE(caption, s("Warning: This Record Is Marked for Deletion"));
    }

    void orderRebuiltAfterACustomStone()
    {
        extras::installExtrasLinks();
        addStock(s("GREY GRANITE"), 2);
        const QString orderNo = addOrder({{s("Name"), s("Ann Evans")}});
        runEditor(orderNo, [&](TOrderForm& f) {
            script.onModal(s("CustomStoneForm"), drive([&](QDialog& d) {
                QVERIFY(dm().StonesTable->locate(s("Description"), s("GREY GRANITE")));
                click(d, "DoneButton");
            }));
            child(f, "CustomOrderButton")->click();
            child(f, "ExitButton")->click();
        });
        QCOMPARE(lineNamed(orderNo, s("GREY GRANITE")), (Priced{s("GREY GRANITE"), 900, 180, 1080}));
        double net = 0;
        double gross = 0;
        for (const Priced& l : linesOf(orderNo)) {
            net += l.net;
            gross += l.gross;
        }
        TableView& o = stored(orderNo);
        QVERIFY(net >= 900);
        QCOMPARE(number(o, "TotalExcVat"), net);
        QCOMPARE(number(o, "TotalincVat"), gross);
    }
};

QTEST_MAIN(TestAdmin)
#include "tst_admin.moc"
