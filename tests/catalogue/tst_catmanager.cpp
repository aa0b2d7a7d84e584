// The catalogue manager over a fresh data folder with a small catalogue: opened as the job
// board opens it, through the modal seam, driven through its controls, and read back from
// the tables. The size, colour and borrowing dialogs are stood in for, so each test sees
// what the manager asked of them.

#include "DataFolder.h"
#include "TestDb.h"
#include "WidgetSteps.h"

#include "catalogue/frmCM.h"
#include "data/Alias.h"
#include "data/Catalogue.h"
#include "data/DataModules.h"
#include "data/dmCat.h"
#include "data/dmChangeLog.h"
#include "engine/Filter.h"
#include "platform/Clock.h"
#include "tools/qvdata/Seed.h"
#include "ui/DatasetGrid.h"
#include "ui/DropDownCombo.h"
#include "ui/ScriptedPrompts.h"

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using catalogue::SizeKind;
using engine::TableView;
using namespace testui;

namespace {

// A table's rows as stored, in row order, each as the fields joined by '|'.
QStringList stored(const char* table, const QStringList& fields, const QString& filter = {})
{
    TableView t(data::Alias::connection(), data::tableDef(QLatin1String(table)));
    if (!filter.isEmpty()) {
        t.setFilter(filter);
        t.setFiltered(true);
    }
    t.open();
    QStringList out;
    for (int row = 0; row < t.recordCount(); ++row) {
        QStringList cells;
        for (const QString& f : fields)
            cells << t.valueAt(row, t.fieldIndex(f)).toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// A model's stored fields, "|"-joined.
QString model(const QString& code, const char* fields)
{
    const QStringList found = stored("QVK.DB", s(fields).split(QLatin1Char(' ')),
                                     s("QVK = ") + engine::quoteFilterValue(code));
    return found.isEmpty() ? QString() : found.first();
}

// A model's sizes of one kind as "Index|Size", in price order.
QStringList sizesOf(const QString& code, const char* option)
{
    QStringList rows = stored("QVKSizes.db", {s("ExcVat"), s("Index"), s("Size")},
                              s("(QVK = ") + engine::quoteFilterValue(code) + s(") AND (Option = '")
                                  + QLatin1String(option) + s("')"));
    std::sort(rows.begin(), rows.end(), [](const QString& a, const QString& b) {
        return a.section(QLatin1Char('|'), 0, 0).toDouble() < b.section(QLatin1Char('|'), 0, 0).toDouble();
    });
    for (QString& r : rows)
        r = r.section(QLatin1Char('|'), 1);
    return rows;
}

QStringList changeLog()
{
    TableView& log = *data::ChangeLogDM->ChangeLogTable;
    log.refresh();
    QStringList out;
    for (int row = 0; row < log.recordCount(); ++row)
        out << log.valueAt(row, log.fieldIndex(s("Desc"))).toString();
    return out;
}

QStringList boxes(QWidget& w, const char* net, const char* vat, const char* gross)
{
    return {child<QLineEdit>(w, net)->text(), child<QLineEdit>(w, vat)->text(), child<QLineEdit>(w, gross)->text()};
}

// Types into a box key by key, replacing what it held; Enter leaves it.
void type(QWidget& w, const char* name, const QString& keys, bool leave = true)
{
    auto* edit = child<QLineEdit>(w, name);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, keys);
    if (leave)
        QTest::keyClick(edit, Qt::Key_Return);
}

QAction* action(QWidget& w, const char* name)
{
    return child<QAction>(w, name);
}

int rows(QWidget& w, const char* grid)
{
    return child<ui::DatasetGrid>(w, grid)->model()->rowCount();
}

// One call of the size dialog as the manager made it.
struct SizeCall {
    SizeKind kind;
    QString code;
    QString size;
    bool creating;
    bool vase;
    bool managerHidden;
};

}  // namespace

class TestCatManager : public QObject {
    Q_OBJECT

    std::unique_ptr<testdb::DataFolder> folder;
    std::unique_ptr<data::DataModules> modules;
    ui::ScriptedPrompts script;
    std::unique_ptr<ui::PromptOverride> useScript;
    std::unique_ptr<QWidget> board;
    QList<SizeCall> sizeCalls;
    QStringList otherCalls;
    // What the stand-in size dialog stores when it is called, as the real one would.
    std::function<void(const SizeCall&)> sizeDialogStores;

    static void addModel(const QString& code, bool vase, const QString& head, const QString& base, double net)
    {
        testdb::writeRow(s("QVK.DB"), {{s("QVK"), code},
                                       {s("IsVase"), vase},
                                       {s("DefaultColour"), s("BLACK")},
                                       {s("DefaultHead"), head},
                                       {s("DefaultBase"), base},
                                       {s("DefaultPriceExcVat"), net},
                                       {s("DefaultPriceVat"), net * 0.2},
                                       {s("DefaultPriceIncVat"), net * 1.2}});
    }

    static void addSize(const QString& code, const char* option, const QString& size, double net, int index)
    {
        testdb::writeRow(s("QVKSizes.db"), {{s("QVK"), code},
                                            {s("Option"), QLatin1String(option)},
                                            {s("Size"), size},
                                            {s("ExcVat"), net},
                                            {s("VAT"), net * 0.2},
                                            {s("IncVAT"), net * 1.2},
                                            {s("Index"), index},
                                            {s("ColourTeir"), 2}});
    }

    static void addPhrase(const char* oc, const char* type, const char* text)
    {
        testdb::writeRow(s("Inscriptions.DB"), {{s("OC"), QLatin1String(oc)},
                                                {s("Type"), QLatin1String(type)},
                                                {s("Position"), QLatin1String(*type == 'H' ? "Head" : "Body")},
                                                {s("Text"), QLatin1String(text)}});
    }

    void openManager(std::function<void(TCMForm&)> steps)
    {
        script.onModal(s("CMForm"), [steps](QDialog& d) {
            steps(static_cast<TCMForm&>(d));
            return int(QDialog::Rejected);
        });
        catalogue::openCatalogueManager(board.get(), 20);
    }

private slots:
    void initTestCase()
    {
        testdb::fixLocale();
    }

    void init()
    {
        folder = std::make_unique<testdb::DataFolder>();
        platform::Clock::setFixed(QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
        tools::Seed::write(*data::Alias::connection());
        script.clear();
        useScript = std::make_unique<ui::PromptOverride>(script);
        board = std::make_unique<QWidget>();
        sizeCalls.clear();
        otherCalls.clear();
        sizeDialogStores = {};
        // 001: four head sizes (H2 its default) and two base sizes (B1 its default);
        // 002: no sizes; 003: one head size and no default head; V01: a vase with two sizes.
        addModel(s("001"), false, s("H2"), s("B1"), 100);
        addModel(s("002"), false, QString(), QString(), 0);
        addModel(s("003"), false, QString(), QString(), 50);
        addModel(s("V01"), true, s("VS1"), QString(), 10);
        addSize(s("001"), "H", s("H3"), 70, 3);
        addSize(s("001"), "H", s("H1"), 50, 1);
        addSize(s("001"), "H", s("H2"), 60, 2);
        addSize(s("001"), "H", s("H4"), 80, 4);
        addSize(s("001"), "B", s("B1"), 20, 1);
        addSize(s("001"), "B", s("B2"), 30, 2);
        addSize(s("003"), "H", s("ONLY"), 40, 1);
        addSize(s("V01"), "H", s("VS1"), 5, 1);
        addSize(s("V01"), "H", s("VS2"), 7, 2);
        testdb::writeRow(s("QVK_Colours.DB"), {{s("Colour"), s("BLACK")}, {s("T1ExcVat"), 11}, {s("VaseExcVat"), 3}});
        testdb::writeRow(s("QVK_Colours.DB"), {{s("Colour"), s("GREY")}, {s("T1ExcVat"), 22}, {s("VaseExcVat"), 4}});
        addPhrase("001", "H", "IN LOVING MEMORY");
        addPhrase("002", "H", "TREASURED MEMORIES");
        addPhrase("003", "O", "AT REST");
        addPhrase("004", "T", "FOREVER IN");
        addPhrase("004", "T", "OUR HEARTS");
        addPhrase("005", "C", "OUR ANGEL");
        modules = std::make_unique<data::DataModules>();
        TCMForm::editors().size = [this](QWidget* parent, SizeKind kind, const QString& code, const QString& size,
                                         bool creating, bool vase) {
            const SizeCall call{kind, code, size, creating, vase, !parent->isVisible()};
            sizeCalls << call;
            if (sizeDialogStores)
                sizeDialogStores(call);
            return bool(sizeDialogStores);
        };
        TCMForm::editors().colour = [this](QWidget* parent, const QString& colour, double rate) {
            otherCalls << s("colour ") + colour + s(" at ") + QString::number(rate)
                              + (parent->isVisible() ? QString() : s(", manager hidden"));
            return false;
        };
        TCMForm::editors().borrow = [this](QWidget*, const QString& target) {
            otherCalls << s("borrow into ") + target;
            return false;
        };
    }

    void cleanup()
    {
        QCOMPARE(script.remaining(), 0);
        TCMForm::editors() = TCMForm::catalogueEditors();
        board.reset();
        useScript.reset();
        modules.reset();
        folder.reset();
        platform::Clock::reset();
    }

    // Opening shows the first model with its own sizes and price, whatever model and size
    // filter the catalogue order left behind; blank sizes go first and are logged.
    void opensOnTheFirstModel()
    {
        for (int n = 0; n < 3; ++n)
            addSize(s("002"), "H", QString(), 1, n + 1);
        data::CatDM->QVKTable->locate(s("QVK"), s("002"));
        data::CatDM->HeadSizesTable->setFilter(s("(QVK = '003') AND (Option = 'H')"));
        data::CatDM->HeadSizesTable->setFiltered(true);
        openManager([&](TCMForm& form) {
            QCOMPARE(form.windowTitle(), s("Catalogue Manager"));
            QCOMPARE(form.parentWidget(), board.get());
            auto* pages = child<QTabWidget>(form, "PageControl");
            QCOMPARE(pages->currentIndex(), 0);
            QStringList captions;
            for (int i = 0; i < pages->count(); ++i)
                captions << pages->tabText(i);
            QCOMPARE(captions, (QStringList{s("Head Stones"), s("Vase && Accesories"), s("Colours"), s("Inscriptions")}));
            QCOMPARE(child<QLineEdit>(form, "CatNoDBEdit")->text(), s("001"));
            QCOMPARE(form.focusWidget(), child<QWidget>(form, "CatNoDBEdit"));
            QCOMPARE(rows(form, "HeadSizeGrid"), 4);
            QCOMPARE(rows(form, "BaseSizeGrid"), 2);
            QCOMPARE(boxes(form, "QVKExcVatEdit", "QVKVatEdit", "QVKIncVATEdit"), s("100 20 120").split(' '));
            QCOMPARE(child<QComboBox>(form, "DefauldHeadSizeCombo")->currentText(), s("H2"));
            QCOMPARE(child<QComboBox>(form, "DefaultBaseCombo")->currentText(), s("B1"));
            QCOMPARE(child<QComboBox>(form, "DefaultColourCombo")->currentText(), s("BLACK"));
            QCOMPARE(rows(form, "InscriptionGrid"), 2);  // headers only
            QCOMPARE(changeLog().last(), s("3Blank Size records were removed"));
            click(form, "HeadNextButton");
            QCOMPARE(child<QLineEdit>(form, "CatNoDBEdit")->text(), s("002"));
            QCOMPARE(rows(form, "HeadSizeGrid"), 0);
            QVERIFY(!action(form, "HeadSizeDeleteItem")->isEnabled());
            form.reject();
        });
        QCOMPARE(stored("QVKSizes.db", {s("Size")}, s("(Size = '')")), QStringList{});
        QCOMPARE(stored("QVKSizes.db", {s("Size")}).size(), 9);
    }

    // A gross price above a penny is stored at once, worked back to net and VAT; "Done"
    // refuses a box that holds no number and stays open.
    void modelPriceBoxes()
    {
        openManager([&](TCMForm& form) {
            type(form, "QVKIncVATEdit", s("120"), false);
            QCOMPARE(model(s("001"), "DefaultPriceExcVat DefaultPriceVat DefaultPriceIncVat"), s("100|20|120"));
            type(form, "QVKIncVATEdit", s("60"), false);
            QCOMPARE(boxes(form, "QVKExcVatEdit", "QVKVatEdit", "QVKIncVATEdit"), s("50 10 60").split(' '));
            QCOMPARE(model(s("001"), "DefaultPriceExcVat DefaultPriceVat DefaultPriceIncVat"), s("50|10|60"));
            // A net left works out the gross, which stores all three.
            type(form, "QVKExcVatEdit", s("75"));
            QCOMPARE(model(s("001"), "DefaultPriceExcVat DefaultPriceVat DefaultPriceIncVat"), s("75|15|90"));
            type(form, "QVKExcVatEdit", QString());
            click(form, "DoneButton");
            QVERIFY(form.isVisible());
            QVERIFY(script.questions().last().content.contains(s("\"QVK Exc. VAT\"")));
            type(form, "QVKExcVatEdit", s("12.5"));
            click(form, "DoneButton");
            QVERIFY(!form.isVisible());
        });
        QCOMPARE(model(s("001"), "DefaultPriceExcVat DefaultPriceVat DefaultPriceIncVat"), s("12.5|2.5|15"));
    }

    // The vase page shows the first vase with its sizes; its price is stored as a box is
    // left; deleting its default size empties its default.
    void vasePage()
    {
        openManager([&](TCMForm& form) {
            child<QTabWidget>(form, "PageControl")->setCurrentIndex(1);
            QCOMPARE(child<QLineEdit>(form, "VaseEdit")->text(), s("V01"));
            QCOMPARE(rows(form, "VaseSizeGrid"), 2);
            QCOMPARE(child<QComboBox>(form, "VaseDefaultSizeLookUp")->currentText(), s("VS1"));
            QCOMPARE(boxes(form, "VaseExcVatEdit", "VaseVatEdit", "VaseIncVatEdit"), s("10 2 12").split(' '));
            type(form, "VaseExcVatEdit", s("15"));
            QCOMPARE(model(s("V01"), "DefaultPriceExcVat DefaultPriceVat DefaultPriceIncVat"), s("15|3|18"));
            click(form, "NewVaseSizeBtn");
            // Deleting the vase's default size empties its default too.
            QVERIFY(data::CatDM->HeadSizesTable->locate(s("Size"), s("VS1")));
            script.answer(ui::FirstCommand);
            action(form, "VaseSizeDeleteItem")->trigger();
            QCOMPARE(child<QComboBox>(form, "VaseDefaultSizeLookUp")->currentText(), QString());
            QCOMPARE(rows(form, "VaseSizeGrid"), 1);
            // Back on the headstones: the first model and its own sizes again.
            child<QTabWidget>(form, "PageControl")->setCurrentIndex(0);
            QCOMPARE(rows(form, "HeadSizeGrid"), 4);
            form.reject();
        });
        QCOMPARE(model(s("V01"), "DefaultHead"), QString());
        QCOMPARE(sizesOf(s("V01"), "H"), QStringList{s("1|VS2")});
        QCOMPARE(sizeCalls.size(), 1);
        QCOMPARE(sizeCalls[0].code, s("V01"));
        QVERIFY(sizeCalls[0].vase && sizeCalls[0].creating && sizeCalls[0].managerHidden);
    }

    // Deleting a size asks first (keeping it is the default); a default that named it is
    // emptied, for a base size as for a head size, and the rest are numbered again in
    // price order.
    void deletingSizes_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("size");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("defaults");  // DefaultHead|DefaultBase afterwards
        QTest::addColumn<QStringList>("heads");
        QTest::addColumn<QStringList>("bases");
        const QStringList allHeads{s("1|H1"), s("2|H2"), s("3|H3"), s("4|H4")};
        const QStringList allBases{s("1|B1"), s("2|B2")};
        QTest::newRow("the default head, second of four")
            << s("HeadSize") << s("H2") << ui::FirstCommand << s("|B1") << QStringList{s("1|H1"), s("2|H3"), s("3|H4")}
            << allBases;
        QTest::newRow("another head") << s("HeadSize") << s("H4") << ui::FirstCommand << s("H2|B1")
                                      << QStringList{s("1|H1"), s("2|H2"), s("3|H3")} << allBases;
        QTest::newRow("the default base") << s("BaseSize") << s("B1") << ui::FirstCommand << s("H2|")
                                          << allHeads << QStringList{s("1|B2")};
        QTest::newRow("not confirmed") << s("BaseSize") << s("B1") << ui::FirstCommand + 1 << s("H2|B1") << allHeads
                                       << allBases;
    }

    void deletingSizes()
    {
        QFETCH(QString, grid);
        QFETCH(QString, size);
        QFETCH(int, answer);
        QFETCH(QString, defaults);
        QFETCH(QStringList, heads);
        QFETCH(QStringList, bases);
        openManager([&](TCMForm& form) {
            TableView& list = grid == s("HeadSize") ? *data::CatDM->HeadSizesTable : *data::CatDM->BaseSizeTable;
            QVERIFY(list.locate(s("Size"), size));
            script.answer(answer);
            action(form, qPrintable(grid + s("DeleteItem")))->trigger();
            const ui::Question q = script.questions().last();
            QCOMPARE(q.title, s("Size Deletion"));
            QCOMPARE(q.defaultAnswer, ui::FirstCommand + 1);
            QVERIFY(q.content.contains(size));
            QCOMPARE(child<QComboBox>(form, "DefauldHeadSizeCombo")->currentText(), defaults.section('|', 0, 0));
            form.reject();
        });
        QCOMPARE(model(s("001"), "DefaultHead DefaultBase"), defaults);
        QCOMPARE(sizesOf(s("001"), "H"), heads);
        QCOMPARE(sizesOf(s("001"), "B"), bases);
    }

    // Dropping down a default size list: with one size and no default that size becomes
    // the default; with none the size dialog makes the first one.
    void defaultSizeLists()
    {
        sizeDialogStores = [](const SizeCall& call) {
            testdb::writeRow(s("QVKSizes.db"),
                             {{s("QVK"), call.code}, {s("Option"), s("H")}, {s("Size"), s("NEW")}, {s("ExcVat"), 9}});
        };
        openManager([&](TCMForm& form) {
            auto* heads = child<ui::DropDownCombo>(form, "DefauldHeadSizeCombo");
            click(form, "HeadNextButton");  // 002: no sizes
            heads->showPopup();
            QCOMPARE(sizeCalls.size(), 1);
            QVERIFY(sizeCalls[0].kind == SizeKind::Head && sizeCalls[0].creating && !sizeCalls[0].vase);
            QCOMPARE(sizeCalls[0].code, s("002"));
            QVERIFY(sizeCalls[0].managerHidden);
            QVERIFY(form.isVisible());
            QCOMPARE(rows(form, "HeadSizeGrid"), 1);
            click(form, "HeadNextButton");  // 003: one size, no default
            heads->showPopup();
            heads->hidePopup();
            QCOMPARE(heads->currentText(), s("ONLY"));
            form.reject();
        });
        QCOMPARE(model(s("003"), "DefaultHead"), s("ONLY"));
        QCOMPARE(model(s("002"), "DefaultHead"), QString());
    }

    // A double-click on a size edits the size under it; on an empty grid it makes one.
    void sizeGridDoubleClick()
    {
        openManager([&](TCMForm& form) {
            auto* grid = child<ui::DatasetGrid>(form, "BaseSizeGrid");
            const QRect second = grid->visualRect(grid->model()->index(1, 0));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second.center());
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, second.center());
            click(form, "HeadNextButton");
            form.SizeGridDblClick(false, SizeKind::Head);
            form.reject();
        });
        QCOMPARE(sizeCalls.size(), 2);
        QVERIFY(sizeCalls[0].kind == SizeKind::Base && !sizeCalls[0].creating);
        QCOMPARE(sizeCalls[0].code + sizeCalls[0].size, s("001B2"));
        QVERIFY(sizeCalls[1].kind == SizeKind::Head && sizeCalls[1].creating);
        QCOMPARE(sizeCalls[1].code + sizeCalls[1].size, s("002"));
    }

    // "New QVK" numbers the model from the rows of the catalogue (12 rows: 014), and shows
    // it with empty lists; the price boxes keep what they held.
    void newModel()
    {
        for (int n = 5; n <= 12; ++n)
            addModel(QStringLiteral("1%1").arg(n, 2, 10, QLatin1Char('0')), false, QString(), QString(), 1);
        openManager([&](TCMForm& form) {
            click(form, "NewQVKBtn");
            QCOMPARE(child<QLineEdit>(form, "CatNoDBEdit")->text(), s("014"));
            QCOMPARE(rows(form, "HeadSizeGrid"), 0);
            QCOMPARE(rows(form, "BaseSizeGrid"), 0);
            QCOMPARE(child<QLineEdit>(form, "QVKIncVATEdit")->text(), s("120"));
            click(form, "DoneButton");
        });
        QCOMPARE(model(s("014"), "DefaultColour DefaultPriceIncVat"), s("BLACK|120"));
    }

    // An empty catalogue: nothing that would act on a model, a colour or a phrase can be
    // used, and "Done" closes without making a row.
    void emptyCatalogueMakesNothing()
    {
        for (const char* table : {"QVK.DB", "QVKSizes.db", "QVK_Colours.DB", "Inscriptions.DB"})
            data::Alias::connection()->exec(s("DELETE FROM ") + data::Alias::connection()->dialect().table(
                                                                      data::tableDef(QLatin1String(table))));
        modules.reset();
        modules = std::make_unique<data::DataModules>();
        openManager([&](TCMForm& form) {
            for (const char* name : {"QVKExcVatEdit", "QVKIncVATEdit", "NewHEadBtn", "NewBaseBtn", "BorrowBtn",
                                     "DefauldHeadSizeCombo", "EditColourBtn", "EditPhraseBtn", "VaseExcVatEdit",
                                     "VaseIncVatEdit", "NewVaseSizeBtn"})
                QVERIFY2(!child<QWidget>(form, name)->isEnabled(), name);
            for (const char* name : {"HeadSizeDeleteItem", "BaseSizeDeleteItem", "VaseSizeDeleteItem"})
                QVERIFY2(!action(form, name)->isEnabled(), name);
            child<QWidget>(form, "EditColourBtn")->setEnabled(true);
            click(form, "EditColourBtn");
            click(form, "DoneButton");
            QVERIFY(!form.isVisible());
        });
        QCOMPARE(stored("QVK.DB", {s("QVK")}), QStringList{});
        QCOMPARE(otherCalls, QStringList{});
    }

    // The phrase list narrows by type; editing a two-line phrase gives the phrase editor
    // both lines and its type, and the list keeps its narrowing.
    void phrases()
    {
        openManager([&](TCMForm& form) {
            TableView& list = *data::CatDM->IncriptionTable;
            QCOMPARE(list.filter(), s("Type ='H'"));
            child<QRadioButton>(form, "AllRB")->click();
            QCOMPARE(rows(form, "InscriptionGrid"), 6);
            child<QRadioButton>(form, "TwoLineRB")->click();
            QCOMPARE(rows(form, "InscriptionGrid"), 2);
            bool hidden = false;
            script.onModal(s("InscriptionForm"), [&](QDialog& d) {
                hidden = !form.isVisible();
                [&] {
                    QVERIFY(child<QRadioButton>(d, "TwoLineRB")->isChecked());
                    QCOMPARE(child<QLineEdit>(d, "Line1Edit")->text(), s("FOREVER IN"));
                    QCOMPARE(child<QLineEdit>(d, "Line2Edit")->text(), s("OUR HEARTS"));
                }();
                child<QLineEdit>(d, "Line2Edit")->setText(s("OUR THOUGHTS"));
                click(d, "DoneButton");
                return int(QDialog::Accepted);
            });
            click(form, "EditPhraseBtn");
            QVERIFY(hidden);
            QCOMPARE(list.filter(), s("Type ='T'"));
            QCOMPARE(child<QTabWidget>(form, "PageControl")->currentIndex(), 3);
            form.reject();
        });
        QCOMPARE(stored("Inscriptions.DB", {s("Text")}, s("Type = 'T'")), (QStringList{s("FOREVER IN"), s("OUR THOUGHTS")}));
    }

    // The colour page shows the current colour's prices; "Edit" opens the colour dialog on
    // it at the VAT rate with the manager hidden; "Borrow..." is given the model on show.
    void coloursAndBorrowing()
    {
        openManager([&](TCMForm& form) {
            child<QTabWidget>(form, "PageControl")->setCurrentIndex(2);
            QVERIFY(data::CatDM->QVKColourTable->locate(s("Colour"), s("GREY")));
            QCOMPARE(child<QLineEdit>(form, "T1ExcVatEdit")->text(), s("22"));
            QCOMPARE(child<QLineEdit>(form, "ColourVaseExcVatEdit")->text(), s("4"));
            click(form, "EditColourBtn");
            QCOMPARE(child<QTabWidget>(form, "PageControl")->currentIndex(), 2);
            click(form, "AddColourBtn");
            child<QTabWidget>(form, "PageControl")->setCurrentIndex(0);
            click(form, "BorrowBtn");
            QCOMPARE(child<QLineEdit>(form, "CatNoDBEdit")->text(), s("001"));
            form.reject();
        });
        QCOMPARE(otherCalls, (QStringList{s("colour GREY at 20, manager hidden"), s("colour  at 20, manager hidden"),
                                          s("borrow into 001")}));
    }
    // With the catalogue's own size dialog: "New Head" opens it over the hidden manager,
    // and the size it stores (the model's first, so its default) shows in the lists.
    void newHeadThroughTheSizeDialog()
    {
        TCMForm::editors() = TCMForm::catalogueEditors();
        openManager([&](TCMForm& form) {
            click(form, "HeadNextButton");  // 002: no sizes
            bool hidden = false;
            script.onModal(s("NewSizeForm"), [&](QDialog& d) {
                hidden = !form.isVisible() && d.parentWidget() == &form;
                type(d, "SizeDBEdit", s("20x24"));
                type(d, "IncVatEdit", s("60"));
                click(d, "DoneButton");
                return int(QDialog::Accepted);
            });
            click(form, "NewHEadBtn");
            QVERIFY(hidden);
            QVERIFY(form.isVisible());
            QCOMPARE(rows(form, "HeadSizeGrid"), 1);
            QCOMPARE(child<QComboBox>(form, "DefauldHeadSizeCombo")->currentText(), s("20x24"));
            form.reject();
        });
        QCOMPARE(sizesOf(s("002"), "H").size(), 1);
    }

    // A default colour typed in small letters is stored in capitals.
    void defaultColourInCapitals()
    {
        openManager([&](TCMForm& form) {
            auto* colour = child<QComboBox>(form, "DefaultColourCombo");
            colour->setFocus();
            colour->lineEdit()->selectAll();
            QTest::keyClicks(colour->lineEdit(), s("grey"));
            QCOMPARE(colour->currentText(), s("GREY"));
            QTest::keyClick(colour->lineEdit(), Qt::Key_Return);
            form.reject();
        });
        QCOMPARE(model(s("001"), "DefaultColour"), s("GREY"));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    testdb::fixLocale();
    TestCatManager tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_catmanager.moc"
