// The stock window, the stock card, the stock filter, the stone groups and the system
// defaults (VAT rate and free letters) over a fresh database, driven through scripted
// prompts.

#include "WidgetSteps.h"
#include "DataFolder.h"

#include "data/DataModules.h"
#include "data/Options.h"
#include "data/dmOrder.h"
#include "data/dmStock.h"
#include "engine/DbError.h"
#include "extras/frmCustomStone.h"
#include "platform/MachineFacts.h"
#include "shell/SystemDefaults.h"
#include "shell/frmAbout.h"
#include "stock/StockRules.h"
#include "stock/frmStock.h"
#include "ui/DatasetGrid.h"
#include "ui/DbControls.h"
#include "ui/ScriptedPrompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using engine::TableView;

using namespace testui;

namespace {

void type(QWidget& dialog, const char* box, const QString& text)
{
    auto* edit = child<QLineEdit>(dialog, box);
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);  // done with the box
}

data::TStockDM& dm()
{
    return *data::StockDM;
}

// Stock rows as stored, read through a view of their own.
struct Item {
    QString description;
    double net = 0;
    double rate = 20;
    bool stone = true;
    bool active = true;
    QString group;
    int stock = 0;
    int reorderLevel = 0;
};

qint64 addItem(const Item& item)
{
    TableView& all = *dm().AllStockTable;
    all.append();
    all.setValue(s("Description"), item.description);
    all.setValue(s("PriceExcVat"), item.net);
    all.setValue(s("Vatrate"), item.rate);
    all.setValue(s("PriceIncVAT"), stock::priceIncVat(item.net, item.rate));
    all.setValue(s("IsStone"), item.stone);
    all.setValue(s("Active"), item.active);
    all.setValue(s("Group"), item.group);
    all.setValue(s("Stock"), item.stock);
    all.setValue(s("ReorderLvl"), item.reorderLevel);
    all.post();
    return all.lastInsertedRowId();
}

QVariant stockValue(qint64 id, const char* field)
{
    return testdb::storedValue(s("Stock.DB"), id, s(field));
}

QStringList column(TableView& view, const char* field)
{
    view.refresh();
    QStringList values;
    const int index = view.fieldIndex(s(field));
    for (int row = 0; row < view.recordCount(); ++row)
        values << view.valueAt(row, index).toString();
    return values;
}

void addGroup(const QString& name)
{
    TableView& g = *dm().StoneGroupTable;
    g.append();
    g.setValue(s("Description"), name);
    g.post();
}

void addOrder(const QString& orderNo, const QString& stone)
{
    TableView& o = *data::OrderDM->OrderHeadCopyTable;
    o.append();
    o.setValue(s("OrderNo"), orderNo);
    o.setValue(s("Stone"), stone);
    o.post();
}

QStringList orderStones()
{
    return column(*data::OrderDM->OrderHeadCopyTable, "Stone");
}

std::optional<QString> option(const QString& key)
{
    return data::Options::read(*data::OrderDM->OptionsTable, key);
}

}  // namespace

class TestStock : public QObject {
    Q_OBJECT

    std::unique_ptr<testdb::DataFolder> folder;
    std::unique_ptr<data::DataModules> modules;
    ui::ScriptedPrompts script;
    std::unique_ptr<ui::PromptOverride> useScript;

    // Drives the stock window with `steps`, opened as the job board opens it.
    void withStockWindow(std::function<void(QDialog&)> steps)
    {
        script.onModal(s("StockForm"), [steps](QDialog& d) {
            steps(d);
            if (d.isVisible())
                click(d, "ExitButton");
            return int(QDialog::Accepted);
        });
        stock::openStock(nullptr);
    }

    void onModal(const char* window, std::function<void(QDialog&)> steps)
    {
        script.onModal(QLatin1String(window), [steps](QDialog& d) {
            steps(d);
            return int(QDialog::Rejected);
        });
    }

    // What the windows asked, without the windows themselves.
    QList<ui::Question> asked() const
    {
        QList<ui::Question> list;
        for (const ui::Question& q : script.questions())
            if (q.kind != ui::Question::Kind::Modal)
                list << q;
        return list;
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
        data::Options::write(*data::OrderDM->OptionsTable, data::Options::VatRateKey, s("17.5"));
        script.clear();
        useScript = std::make_unique<ui::PromptOverride>(script);
    }

    void cleanup()
    {
        QCOMPARE(script.remaining(), 0);
        extras::stockWindowOpener() = {};
        useScript.reset();
        modules.reset();
        folder.reset();
    }

    // ---------------------------------------------------------------- rules

    void stoneFilterText_data()
    {
        QTest::addColumn<int>("show");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("text");
        QTest::newRow("active") << int(stock::Show::Active) << s("ALL") << s("(isStone = true) AND  (Active = True)");
        QTest::newRow("inactive") << int(stock::Show::Inactive) << s("ALL")
                                  << s("(isStone = true) AND  (Active = False)");
        QTest::newRow("all") << int(stock::Show::All) << s("ALL") << s("(isStone = true)");
        QTest::newRow("group quoted") << int(stock::Show::All) << s("ST MARY'S")
                                      << s("(isStone = true) AND (Group = 'ST MARY''S')");
    }

    void stoneFilterText()
    {
        QFETCH(int, show);
        QFETCH(QString, group);
        QFETCH(QString, text);
        QCOMPARE(stock::stoneFilterText(stock::Show(show), group), text);
        // Every text is one the stone list takes.
        dm().StonesTable->setFilter(text);
    }

    // ---------------------------------------------------------------- system defaults

    void vatRate_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<bool>("refused");
        QTest::newRow("OK 20") << int(QMessageBox::Ok) << s("20") << true << false;
        QTest::newRow("OK unchanged") << int(QMessageBox::Ok) << s("17.5") << true << false;
        QTest::newRow("Cancel with a new rate") << int(QMessageBox::Cancel) << s("20") << false << false;
        QTest::newRow("not a number") << int(QMessageBox::Ok) << s("twenty") << false << true;
        QTest::newRow("above 100") << int(QMessageBox::Ok) << s("150") << false << true;
        QTest::newRow("negative") << int(QMessageBox::Ok) << s("-5") << false << true;
    }

    void vatRate()
    {
        QFETCH(int, button);
        QFETCH(QString, typed);
        QFETCH(bool, applied);
        QFETCH(bool, refused);
        const qint64 stone = addItem({.description = s("BLACK GRANITE"), .net = 100.125, .rate = 17.5});
        const qint64 acc = addItem({.description = s("NAMM Pinnings"), .net = 30, .rate = 17.5, .stone = false});
        script.answerInput(button, typed);
        QCOMPARE(shell::changeVatRate(), applied);
        const ui::Question& q = script.questions().first();
        QCOMPARE(q.title, s("Set Default VAT Rate"));
        QCOMPARE(q.instruction, s("New VAT Rate"));
        QCOMPARE(q.content, s("Enter the new global VAT Rate"));
        QCOMPARE(q.value, s("17.5"));
        QCOMPARE(script.questions().size(), refused ? 2 : 1);
        const double rate = applied ? typed.toDouble() : 17.5;
        QCOMPARE(option(data::Options::VatRateKey), applied ? typed : s("17.5"));
        QCOMPARE(stockValue(stone, "Vatrate").toDouble(), rate);
        QCOMPARE(stockValue(acc, "Vatrate").toDouble(), rate);
        // 100.125 x 20 % = 20.025 exactly: the fraction rounded to three places keeps it.
        QCOMPARE(stockValue(stone, "PriceIncVAT").toDouble(), applied && rate == 20 ? 120.15 : stock::priceIncVat(100.125, 17.5));
        QCOMPARE(stockValue(acc, "PriceIncVAT").toDouble(), stock::priceIncVat(30, rate));
    }

    // A write failing part-way through the re-pricing takes back every row already
    // re-priced, and the rate stays as it was.
    void vatRateFailingPartWayChangesNothing()
    {
        const QList<qint64> items{addItem({.description = s("BLACK GRANITE"), .net = 100, .rate = 17.5}),
                                  addItem({.description = s("GREY GRANITE"), .net = 200, .rate = 17.5}),
                                  addItem({.description = s("NAMM Pinnings"), .net = 30, .rate = 17.5, .stone = false})};
        int posted = 0;
        dm().AllStockTable->onAfterPost = [&posted](engine::Dataset&) {
            if (++posted == 2)
                throw engine::DbError(s("The disk is full"));
        };
        script.answerInput(QMessageBox::Ok, s("20"));
        QVERIFY(!shell::changeVatRate());
        dm().AllStockTable->onAfterPost = {};
        QCOMPARE(posted, 2);
        QVERIFY(script.questions().last().content.startsWith(s("The disk is full")));
        QCOMPARE(option(data::Options::VatRateKey), s("17.5"));
        const QList<double> nets{100, 200, 30};
        for (int i = 0; i < items.size(); ++i) {
            QCOMPARE(stockValue(items[i], "Vatrate").toDouble(), 17.5);
            QCOMPARE(stockValue(items[i], "PriceIncVAT").toDouble(), stock::priceIncVat(nets[i], 17.5));
        }
        // The program's own views show what is stored, not the writes taken back.
        TableView& all = *dm().AllStockTable;
        QVERIFY(all.locate(s("Description"), s("BLACK GRANITE")));
        QCOMPARE(all.fieldByName(s("Vatrate")).asFloat(), 17.5);
        QCOMPARE(data::Options::readNumber(*data::OrderDM->OptionsTable, data::Options::VatRateKey), 17.5);
    }

    void freeLetters_data()
    {
        QTest::addColumn<QString>("stored");  // "-" for a missing key
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("refused");
        QTest::newRow("missing, left at 0") << s("-") << int(QMessageBox::Ok) << s("0") << s("-") << false;
        QTest::newRow("missing, 5") << s("-") << int(QMessageBox::Ok) << s("5") << s("5") << false;
        QTest::newRow("changed") << s("3") << int(QMessageBox::Ok) << s("10") << s("10") << false;
        QTest::newRow("cancelled") << s("3") << int(QMessageBox::Cancel) << s("10") << s("3") << false;
        QTest::newRow("not whole") << s("3") << int(QMessageBox::Ok) << s("2.5") << s("3") << true;
        QTest::newRow("negative") << s("3") << int(QMessageBox::Ok) << s("-1") << s("3") << true;
    }

    void freeLetters()
    {
        QFETCH(QString, stored);
        QFETCH(int, button);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        QFETCH(bool, refused);
        if (stored != s("-"))
            data::Options::write(*data::OrderDM->OptionsTable, data::Options::FreeLettersKey, stored);
        script.answerInput(button, typed);
        shell::changeFreeLetters();
        const ui::Question& q = script.questions().first();
        QCOMPARE(q.title, s("Number of default free letters"));
        QCOMPARE(q.instruction, s("Default free letters"));
        QCOMPARE(q.value, stored == s("-") ? s("0") : stored);
        QCOMPARE(script.questions().size(), refused ? 2 : 1);
        const std::optional<QString> now = option(data::Options::FreeLettersKey);
        QCOMPARE(now.value_or(s("-")), after);
    }

    void aboutBox()
    {
        QStringList shown;
        script.onModal(s("AboutForm"), [&shown](QDialog& d) {
            shown << d.windowTitle();
            for (const char* label : {"CompanyLabel", "ProductLabel", "VersionLabel", "OperatingSystemLabel", "PCNameLabel",
                                      "SystemFoldersLabel"})
                shown << child<QLabel>(d, label)->text();
            shown << child(d, "ExitButton")->toolTip();
            click(d, "ExitButton");
            return int(QDialog::Rejected);
        });
        shell::openAbout(nullptr);
        QCOMPARE(shown.mid(0, 3), (QStringList{"About", "Ostrevan Company Ltd", "Order Processing System"}));
        QCOMPARE(shown.mid(3, 4), platform::MachineFacts::informationLines());
        QCOMPARE(shown.last(), s("Click to close"));
    }

    // ---------------------------------------------------------------- stock window

    void openingRemovesBlankRowsAndCounts()
    {
        addItem({.description = s("BLACK GRANITE"), .net = 100});
        addItem({.description = s("GREY GRANITE"), .net = 80, .active = false});
        addItem({.description = QString(), .net = 1});
        addItem({.description = QString(), .stone = false});
        addItem({.description = s("Picture Frame"), .net = 12, .stone = false});
        addGroup(s("GRANITE"));
        withStockWindow([](QDialog& d) {
            QCOMPARE(d.windowTitle(), s("Stock Edit"));
            QCOMPARE(column(*dm().AllStockTable, "Description"),
                     (QStringList{"BLACK GRANITE", "GREY GRANITE", "Picture Frame"}));
            QCOMPARE(dm().StonesTable->filter(), s("(Active = True) AND (IsStone = True)"));
            QCOMPARE(child<QLabel>(d, "StatusPanel0")->text(), s("Active Stones: 1"));
            QCOMPARE(child<QLabel>(d, "StatusPanel1")->text(), s("Inactive Stones: 1"));
            QCOMPARE(child<QLabel>(d, "StatusPanel2")->text(), s("Groups: 1"));
            QCOMPARE(child<QLabel>(d, "StatusPanel3")->text(), s("Accessories: 1"));
            QVERIFY(!child(d, "ReplaceButton")->isEnabled());
            QCOMPARE(child<QLineEdit>(d, "StoneDescriptionEdit")->text(), s("BLACK GRANITE"));
        });
    }

    void emptyListMakesNoRow()
    {
        withStockWindow([](QDialog& d) {
            for (const char* box : {"ActiveCB", "StoneSaleExcVatEdit", "StoneSaleVatRateEdit", "AccSaleExcVatEdit",
                                    "StockLevelEdit"})
                QVERIFY2(!child<QWidget>(d, box)->isEnabled(), box);
            QVERIFY(!child(d, "FindButton")->isEnabled());
        });
        QCOMPARE(dm().AllStockTable->recordCount(), 0);
    }

    // Made as small as it goes, the stock window still shows a few stones at a time.
    void stoneListAtTheSmallestSize()
    {
        for (int i = 0; i < 8; ++i)
            addItem({.description = s("STONE %1").arg(i), .net = 100});
        withStockWindow([](QDialog& d) {
            d.resize(d.minimumSizeHint().expandedTo(d.minimumSize()));
            QCoreApplication::processEvents();
            auto* grid = child<ui::DatasetGrid>(d, "StonesGrid");
            QVERIFY(grid->viewport()->height() >= 5 * grid->verticalHeader()->defaultSectionSize());
        });
    }

    void salePriceFollowsNetAndRate()
    {
        const qint64 id = addItem({.description = s("BLACK GRANITE"), .net = 100, .rate = 20});
        withStockWindow([](QDialog& d) {
            type(d, "StoneSaleExcVatEdit", s("200.50"));
            QCOMPARE(child<QLineEdit>(d, "StoneSaleIncVatEdit")->text().toDouble(), 240.6);
            type(d, "StoneSaleVatRateEdit", s("5"));
            // Purchase figures are kept as typed.
            type(d, "StoneCostExcVatEdit", s("50"));
            type(d, "StoneCostIncVatEdit", s("61"));
        });
        QCOMPARE(stockValue(id, "PriceExcVat").toDouble(), 200.5);
        QCOMPARE(stockValue(id, "PriceIncVAT").toDouble(), 210.525);
        QCOMPARE(stockValue(id, "CostIncVat").toDouble(), 61.0);
    }

    void activeToggle()
    {
        addItem({.description = s("BLACK GRANITE")});
        const qint64 grey = addItem({.description = s("GREY GRANITE")});
        withStockWindow([](QDialog& d) {
            child<QToolButton>(d, "StoneLastButton")->click();
            child<QCheckBox>(d, "ActiveCB")->click();
            QCOMPARE(child<QLabel>(d, "StatusPanel0")->text(), s("Active Stones: 1"));
            QCOMPARE(child<QLabel>(d, "StatusPanel1")->text(), s("Inactive Stones: 1"));
        });
        QCOMPARE(asked().last().content, s("GREY GRANITE was made Inactive."));
        QVERIFY(!stockValue(grey, "Active").toBool());
    }

    void newAccessory_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("accessories");
        const QStringList before{s("Picture Frame")};
        QTest::newRow("new") << int(QMessageBox::Ok) << s("Vase Insert") << QString()
                             << QStringList{s("Picture Frame"), s("Vase Insert")};
        QTest::newRow("exists") << int(QMessageBox::Ok) << s("Picture Frame") << s("Item Previously Created") << before;
        QTest::newRow("empty") << int(QMessageBox::Ok) << QString() << s("Item Not Created") << before;
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << s("Vase Insert") << QString() << before;
    }

    void newAccessory()
    {
        QFETCH(int, button);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QStringList, accessories);
        addItem({.description = s("Picture Frame"), .stone = false});
        script.answerInput(button, typed);
        if (!message.isEmpty())
            script.answer(ui::FirstCommand);
        withStockWindow([](QDialog& d) { click(d, "NewAccButton"); });
        QCOMPARE(asked().first().title, s("Create New Accessory"));
        QCOMPARE(asked().size(), message.isEmpty() ? 1 : 2);
        if (!message.isEmpty())
            QCOMPARE(asked().last().title, message);
        QCOMPARE(column(*dm().NonStonesTable, "Description"), accessories);
        if (button == int(QMessageBox::Ok) && message.isEmpty())
            QCOMPARE(dm().NonStonesTable->fieldByName(s("Vatrate")).asFloat(), 17.5);
    }

    void filterDialog()
    {
        addItem({.description = s("BLACK GRANITE"), .group = s("GRANITE")});
        addItem({.description = s("OLD SLATE"), .active = false, .group = s("SLATE")});
        addGroup(s("GRANITE"));
        addGroup(s("SLATE"));
        withStockWindow([this](QDialog& d) {
            // Inactive granite: none, so the dialog says so and the active stones show.
            onModal("FilterStockForm", [](QDialog& f) {
                QCOMPARE(f.windowTitle(), s("Filter Stock Form"));
                auto* groups = child<QComboBox>(f, "GroupCombo");
                QCOMPARE(groups->count(), 3);
                QCOMPARE(groups->itemText(0), s("ALL"));
                child<QRadioButton>(f, "InactiveRB")->setChecked(true);
                groups->setCurrentIndex(1);
                click(f, "DoneButton");
            });
            script.answer(ui::FirstCommand);
            click(d, "FilterButton");
            QCOMPARE(asked().last().instruction, s("No Records Match Filter"));
            QCOMPARE(dm().StonesTable->filter(), s("(isStone = true) AND (Active = True)"));
            // Inactive slate: one.
            onModal("FilterStockForm", [](QDialog& f) {
                child<QRadioButton>(f, "InactiveRB")->setChecked(true);
                child<QComboBox>(f, "GroupCombo")->setCurrentIndex(2);
                click(f, "DoneButton");
            });
            click(d, "FilterButton");
            QCOMPARE(column(*dm().StonesTable, "Description"), QStringList{s("OLD SLATE")});
            // Closed without "Done": the list keeps that filter.
            onModal("FilterStockForm", [](QDialog& f) { child<QRadioButton>(f, "AllRB")->setChecked(true); });
            click(d, "FilterButton");
            QCOMPARE(column(*dm().StonesTable, "Description"), QStringList{s("OLD SLATE")});
        });
    }

    // ---------------------------------------------------------------- stock card

    void renameUsedStone_data()
    {
        QTest::addColumn<int>("orders");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("stone");
        QTest::addColumn<QString>("onOrders");
        QTest::newRow("one order, yes") << 1 << ui::FirstCommand << s("O'NEIL BLACK") << s("O'NEIL BLACK");
        QTest::newRow("three orders, yes") << 3 << ui::FirstCommand << s("O'NEIL BLACK") << s("O'NEIL BLACK");
        QTest::newRow("no") << 3 << ui::FirstCommand + 1 << s("O'NEIL BLACK") << s("ST MARY'S GREY");
        QTest::newRow("revert") << 1 << ui::FirstCommand + 2 << s("ST MARY'S GREY") << s("ST MARY'S GREY");
        QTest::newRow("closed") << 1 << ui::TaskClosed << s("ST MARY'S GREY") << s("ST MARY'S GREY");
    }

    void renameUsedStone()
    {
        QFETCH(int, orders);
        QFETCH(int, answer);
        QFETCH(QString, stone);
        QFETCH(QString, onOrders);
        const QString old = s("ST MARY'S GREY");
        const qint64 id = addItem({.description = old});
        addItem({.description = s("BLACK GRANITE")});
        for (int i = 0; i < orders; ++i)
            addOrder(QStringLiteral("240301/00000%1").arg(i), old);
        addOrder(s("240301/000009"), s("BLACK GRANITE"));
        script.answer(answer);
        withStockWindow([this](QDialog& d) {
            onModal("StockCardForm", [](QDialog& card) {
                QCOMPARE(card.windowTitle(), s("Stock Card"));
                QCOMPARE(child<QLabel>(card, "StockLabel")->text(), s("Stock &Level"));
                type(card, "DescriptionEdit", s("o'neil black"));
                click(card, "DoneButton");
            });
            auto* grid = child<ui::DatasetGrid>(d, "StonesGrid");
            emit grid->doubleClicked(grid->model()->index(0, 1));
        });
        const ui::Question q = asked().first();
        QCOMPARE(q.title, old + s(" already used!"));
        QCOMPARE(q.instruction, s("Change to 'O'NEIL BLACK'?"));
        QVERIFY2(q.content.startsWith(orders == 1 ? s("'ST MARY'S GREY' has already been used on an order.\r")
                                                  : s("'ST MARY'S GREY' has already been used on 3 orders\r")),
                 qPrintable(q.content));
        QCOMPARE(stockValue(id, "Description").toString(), stone);
        QStringList expected(orders, onOrders);
        expected << s("BLACK GRANITE");
        QCOMPARE(orderStones(), expected);
    }

    void cardBlankAndUnusedNames()
    {
        const qint64 id = addItem({.description = s("BLACK GRANITE")});
        withStockWindow([this](QDialog& d) {
            // An existing stone cleared keeps its name.
            onModal("StockCardForm", [](QDialog& card) {
                type(card, "DescriptionEdit", QString());
                click(card, "DoneButton");
            });
            auto* grid = child<ui::DatasetGrid>(d, "StonesGrid");
            emit grid->doubleClicked(grid->model()->index(0, 1));
            // A new stone left blank is not kept; one named is, in capitals, at the system rate.
            onModal("StockCardForm", [](QDialog& card) {
                QCOMPARE(child<QLabel>(card, "StockLabel")->text(), s("&Opening Stock"));
                click(card, "DoneButton");
            });
            click(d, "NewStoneButton");
            onModal("StockCardForm", [](QDialog& card) {
                type(card, "DescriptionEdit", s("blue pearl"));
                type(card, "ReorderLevelEdit", s("2"));
                click(card, "DoneButton");
            });
            click(d, "NewStoneButton");
            // Cancel on a new stone makes none.
            onModal("StockCardForm", [](QDialog& card) {
                type(card, "DescriptionEdit", s("red"));
                click(card, "CancelButton");
            });
            click(d, "NewStoneButton");
            // Renaming a stone no order uses asks nothing.
            onModal("StockCardForm", [](QDialog& card) {
                type(card, "DescriptionEdit", s("jet black"));
                click(card, "DoneButton");
            });
            emit grid->doubleClicked(grid->model()->index(0, 1));
        });
        QCOMPARE(asked().size(), 0);
        QCOMPARE(stockValue(id, "Description").toString(), s("JET BLACK"));
        QCOMPARE(column(*dm().AllStockTable, "Description"), (QStringList{"JET BLACK", "BLUE PEARL"}));
        dm().AllStockTable->last();
        QCOMPARE(dm().AllStockTable->fieldByName(s("Vatrate")).asFloat(), 17.5);
        QCOMPARE(dm().AllStockTable->fieldByName(s("ReorderLvl")).asInteger(), 2);
    }

    // ---------------------------------------------------------------- stone groups

    void renameGroup()
    {
        addGroup(s("GRANITE"));
        addGroup(s("SLATE"));
        for (const char* name : {"A", "B", "C"})
            addItem({.description = s(name), .group = s("GRANITE")});
        addItem({.description = s("D"), .group = s("SLATE")});
        // Refused: the same name, an empty one, an existing one; then a real rename.
        script.answerInput(ui::FirstCommand + 1, s("GRANITE")).answer(ui::FirstCommand);
        script.answerInput(ui::FirstCommand + 1, QString()).answer(ui::FirstCommand);
        script.answerInput(ui::FirstCommand + 1, s("SLATE")).answer(ui::FirstCommand);
        script.answerInput(ui::FirstCommand + 1, s("ST MARY'S")).answer(ui::FirstCommand);
        withStockWindow([this](QDialog& d) {
            onModal("StoneGroupForm", [](QDialog& g) {
                QCOMPARE(g.windowTitle(), s("Stone Group Create/Edit Form"));
                for (int i = 0; i < 4; ++i)
                    click(g, "ReplaceButton");
            });
            click(d, "StoneGroupsButton");
            QCOMPARE(child<QLabel>(d, "StatusPanel2")->text(), s("Groups: 2"));
        });
        const QList<ui::Question> q = asked();
        QCOMPARE(q.size(), 8);
        QCOMPARE(q[0].title, s("Rename Stone Group"));
        QCOMPARE(q[0].value, s("GRANITE"));
        QCOMPARE(q[1].instruction, s("No Change"));
        QCOMPARE(q[3].title, s("No Changes Made"));
        QCOMPARE(q[5].instruction, s("Already Exists"));
        QCOMPARE(q[7].title, s("Replacement Complete"));
        QCOMPARE(q[7].content, s("3 records had there group changed from\r\nGRANITE to ST MARY'S."));
        QCOMPARE(column(*dm().StoneGroupTable, "Description"), (QStringList{"ST MARY'S", "SLATE"}));
        QCOMPARE(column(*dm().AllStockTable, "Group"), (QStringList{"ST MARY'S", "ST MARY'S", "ST MARY'S", "SLATE"}));
    }

    void addAndDeleteGroups()
    {
        addGroup(s("GRANITE"));
        addGroup(s("SLATE"));
        addItem({.description = s("A"), .group = s("GRANITE")});
        script.answerInput(ui::FirstCommand + 1, s("GRANITE")).answer(ui::FirstCommand);  // exists
        script.answerInput(ui::FirstCommand + 1, s("granite"));                           // other case: new
        script.answerInput(ui::FirstCommand, s("MARBLE"));                                // Cancel
        script.answer(ui::FirstCommand);  // in use: "Cancel Delete"
        withStockWindow([this](QDialog& d) {
            onModal("StoneGroupForm", [](QDialog& g) {
                click(g, "AddButton");
                click(g, "AddButton");
                click(g, "AddButton");
                auto* grid = child<ui::DatasetGrid>(g, "GroupsGrid");
                dm();  // the editor works on the order module's list
                data::OrderDM->StoneGroupTable->first();
                click(g, "DeleteButton");  // GRANITE is in use
                data::OrderDM->StoneGroupTable->locate(s("Description"), s("SLATE"));
                click(g, "DeleteButton");  // SLATE goes without a question
                Q_UNUSED(grid);
            });
            click(d, "StoneGroupsButton");
        });
        QCOMPARE(asked()[1].instruction, s("Already Exists"));
        QCOMPARE(asked().last().title, s("Can Not Delete Group"));
        QCOMPARE(column(*dm().StoneGroupTable, "Description"), (QStringList{"GRANITE", "granite"}));
    }

    // ---------------------------------------------------------------- the custom stone button

    void customStoneButtonOpensStockWindow()
    {
        stock::installStockLinks();
        QWidget opener;
        opener.show();
        bool shown = false;
        bool overOpener = false;
        bool openerHidden = false;
        script.onModal(s("StockForm"), [&](QDialog& d) {
            shown = true;
            overOpener = d.parentWidget() == &opener;
            openerHidden = !opener.isVisible();
            return int(QDialog::Accepted);
        });
        extras::stockWindowOpener()(&opener);
        QVERIFY(shown);
        QVERIFY(overOpener);
        QVERIFY(openerHidden);  // hidden meanwhile
        QVERIFY(opener.isVisible());
    }
};

QTEST_MAIN(TestStock)
#include "tst_stock.moc"
