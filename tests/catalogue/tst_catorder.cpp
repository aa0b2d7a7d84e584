// Ordering from the catalogue: the rules on their own, then the order-from-catalogue dialog
// over a fresh data folder with a small catalogue, opened through the order editor's link and
// the modal seam, driven through its controls and read back from the order header.

#include "WidgetSteps.h"
#include "OrderSteps.h"
#include "DataFolder.h"
#include "TestDb.h"

#include "catalogue/CatalogueLinks.h"
#include "catalogue/CatalogueOrder.h"
#include "data/Alias.h"
#include "data/DataModules.h"
#include "data/dmCat.h"
#include "data/dmOrder.h"
#include "orders/OrderEditorLinks.h"
#include "platform/Clock.h"
#include "tools/qvdata/Seed.h"
#include "ui/ScriptedPrompts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using engine::TableView;
using Steps = std::function<void(QDialog&)>;

using namespace testui;
using namespace testorder;

namespace {


// Returns the three price boxes' texts in net, VAT, gross order, so one comparison checks a whole
// price row.
QStringList group(QWidget& w, const char* net, const char* vat, const char* gross)
{
    return {child<QLineEdit>(w, net)->text(), child<QLineEdit>(w, vat)->text(), child<QLineEdit>(w, gross)->text()};
}

// The colour price row; the tests watch it change as the head size, the tier or a typed price
// moves it.
QStringList colourBoxes(QWidget& w)
{
    return group(w, "ColourExcVatEdit", "ColourVatEdit", "ColourIncVatEdit");
}

// Types into a box key by key, replacing what it held, and leaves it with Enter.
void type(QLineEdit* edit, const QString& keys)
{
    // Clearing by select-all and Backspace first means the typed keys replace the box's text
    // instead of adding to it.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    // Each character goes in as its own key click, so the box's key handling sees every keystroke;
    // the closing Return is what makes the dialog act on the text, for example padding "99" to
    // "099".
    for (const QChar c : keys)
        QTest::keyClick(edit, c.toLatin1());
    QTest::keyClick(edit, Qt::Key_Return);
}

// Chooses an entry of a drop-down list as a user does.
void choose(QWidget& w, const char* name, const QString& entry)
{
    // A missing entry stops the run at once with qFatal, so a misspelt entry cannot pass as a
    // choice that changed nothing.
    auto* box = child<QComboBox>(w, name);
    const int i = box->findText(entry);
    if (i < 0)
        qFatal("%s has no %s", name, qPrintable(entry));
    box->setCurrentIndex(i);
    // setCurrentIndex alone does not emit activated, which Qt emits only for a user's pick, so it
    // is emitted by hand to run the handlers that answer a choice.
    emit box->activated(i);
}

// Appends one row through a view and posts it. The filter is lifted first so the new row is not
// hidden from the view, and edit is called only if append did not already start editing.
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

}  // namespace

// Each test gets a fresh data folder, seeded data modules, scripted prompts and a bare widget that
// stands in as the dialog's parent. cleanup resets them all again.
class TestCatOrder : public QObject {
    Q_OBJECT

    std::unique_ptr<testdb::DataFolder> folder;
    // Created after the folder is seeded, so the data modules open over the seeded tables.
    std::unique_ptr<data::DataModules> modules;
    // Answers prompts and runs the given steps for each modal dialog, matched by name. cleanup
    // requires every scripted answer to have been used.
    ui::ScriptedPrompts script;
    std::unique_ptr<ui::PromptOverride> useScript;
    std::unique_ptr<QWidget> editor;

    // Adds an order header named "Ann Evans" with any extra fields and returns its number. The
    // number is read straight after append, before the fields are set, and the fixed clock is
    // moved on once the row is posted.
    QString addOrder(const QVariantMap& values = {})
    {
        TableView& h = head();
        h.setFiltered(false);
        h.append();
        const QString no = text(h, "OrderNo");
        h.edit();
        h.setValue(s("Name"), s("Ann Evans"));
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            h.setValue(it.key(), it.value());
        h.post();
        platform::Clock::advance(1000);
        return no;
    }

    // Two models: 007 with head and base sizes, 010 with a head size only; one colour whose
    // tiers 3 and 4 cost the same.
    static void addCatalogue()
    {
        // Rows go in through AllQVKTable and the other catalogue views; the views that show the
        // dialog's lists are refreshed at the end so they see the new rows.
        data::TCatDM& cat = *data::CatDM;
        addRow(*cat.AllQVKTable, {{s("QVK"), s("007")}, {s("DefaultPriceExcVat"), 500.0}, {s("DefaultPriceVat"), 100.0},
                                  {s("DefaultPriceIncVat"), 600.0}, {s("DefaultColour"), s("BLACK")},
                                  {s("DefaultHead"), s("24x30")}, {s("DefaultBase"), s("30x12")}, {s("IsVase"), false}});
        addRow(*cat.AllQVKTable, {{s("QVK"), s("010")}, {s("DefaultPriceExcVat"), 300.0}, {s("DefaultPriceVat"), 60.0},
                                  {s("DefaultPriceIncVat"), 360.0}, {s("DefaultColour"), s("BLACK")},
                                  {s("DefaultHead"), s("20x24")}, {s("DefaultBase"), QString()}, {s("IsVase"), false}});
        QVariantMap black{{s("Colour"), s("BLACK")}};
        // Tiers 3 and 4 share a net of 70. This is what makes a colour price of 70 map back to
        // tier 4, the last equal tier. VAT is 20% of net and gross is 1.2 times net throughout.
        const double nets[] = {50, 60, 70, 70, 90, 100};
        for (int n = 1; n <= 6; ++n) {
            black[QStringLiteral("T%1ExcVat").arg(n)] = nets[n - 1];
            black[QStringLiteral("T%1Vat").arg(n)] = nets[n - 1] * 0.2;
            black[QStringLiteral("T%1IncVat").arg(n)] = nets[n - 1] * 1.2;
        }
        addRow(*cat.QVKColourTable, black);
        // The size's ColourTeir picks which colour tier prices the colour. 24x30 has tier 0, which
        // prices as tier 1 (50/10/60), and 30x36 has tier 5 (90/18/108).
        const auto size = [&](const char* qvk, const char* option, const char* name, double net, int tier) {
            addRow(*cat.QVKSizeTable, {{s("QVK"), s(qvk)}, {s("Option"), s(option)}, {s("Size"), s(name)},
                                       {s("ExcVat"), net}, {s("VAT"), net * 0.2}, {s("IncVAT"), net * 1.2},
                                       {s("ColourTeir"), tier}});
        };
        size("007", "H", "24x30", 200, 0);
        size("007", "H", "30x36", 250, 5);
        size("007", "B", "30x12", 100, 0);
        size("010", "H", "20x24", 150, 2);
        for (TableView* v : {cat.QVKTable, cat.ColourCopyTable, cat.HeadSizesTable, cat.BaseSizeTable})
            v->refresh();
    }

    // The steps run inside the "OrderFromCat" dialog, and the scripted result is always Rejected,
    // so the order is changed only by what the dialog's own buttons do. editing=true reopens the
    // order current in the header, which is why the tests locate it first.
    void open(bool editing, Steps steps)
    {
        script.onModal(s("OrderFromCat"), [steps](QDialog& d) {
            steps(d);
            return int(QDialog::Rejected);
        });
        orders::editorLinks().openCatalogue(editor.get(), editing, 20);
    }

private slots:
    void initTestCase()
    {
        // UK English formatting keeps numbers such as "10.01" and "12.01" in the form the
        // comparisons expect.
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
        // The links are cleared and then the catalogue's links are installed, so openCatalogue
        // reaches the catalogue dialog. cleanup clears them again so no link carries over into the
        // next test.
        orders::editorLinks() = {};
        catalogue::installCatalogueLinks();
        editor = std::make_unique<QWidget>();
        // Runs last because it writes through the data modules created just above.
        addCatalogue();
    }

    void cleanup()
    {
        QCOMPARE(script.remaining(), 0);
        editor.reset();
        orders::editorLinks() = {};
        useScript.reset();
        modules.reset();
        folder.reset();
        platform::Clock::reset();
    }

    // ---------------------------------------------------------------- the rules

    void modelCodes_data()
    {
        // Codes shorter than three characters are padded with leading zeros to three. Codes of
        // three or more are returned as typed.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("code");
        QTest::newRow("one digit") << "7" << "007";
        QTest::newRow("two digits") << "42" << "042";
        QTest::newRow("three") << "007" << "007";
        QTest::newRow("four kept") << "1234" << "1234";
    }

    void modelCodes()
    {
        QFETCH(QString, typed);
        QFETCH(QString, code);
        QCOMPARE(catalogue::padModelCode(typed), code);
    }

    void rules()
    {
        // A typed code cannot change what the filter selects.
        QCOMPARE(catalogue::sizeFilter(s("0'7"), QLatin1Char('H')), s("(QVK = '0''7') AND (Option = 'H')"));
        // Tier 0 on a head size is treated as tier 1, while any other tier, such as 4, stands as
        // it is.
        QCOMPARE(catalogue::headSizeTier(0), 1);
        QCOMPARE(catalogue::headSizeTier(4), 4);
        const std::array<double, 6> nets{50, 60, 70, 70, 90, 100};
        // No price gives 0. An exact net match gives the highest tier with that net: 70 matches
        // tiers 3 and 4 and gives 4. A net that matches no tier, such as 55, gives -1.
        QCOMPARE(catalogue::colourTierOf(std::nullopt, nets), 0);
        QCOMPARE(catalogue::colourTierOf(70.0, nets), 4);  // the last equal tier
        QCOMPARE(catalogue::colourTierOf(50.0, nets), 1);
        QCOMPARE(catalogue::colourTierOf(55.0, nets), -1);
        catalogue::CatalogueChoice c;
        c.modelPrice = {500, 100, 600};
        c.colourPrice = {50, 10, 60};
        c.headPrice = {200, 40, 240};
        c.basePrice = {100, 20, 120};
        // The total sums model, colour, head and base row by row: 500+50+200+100 = 850 net,
        // 100+10+40+20 = 170 VAT, 600+60+240+120 = 1020 gross.
        const catalogue::Triple t = c.total();
        QCOMPARE(t.net, 850.0);
        QCOMPARE(t.vat, 170.0);
        QCOMPARE(t.gross, 1020.0);
    }

    // ---------------------------------------------------------------- the dialog

    void newOrderOffersFirstModelAndCancelWritesNothing()
    {
        const QString orderNo = addOrder();
        open(false, [&](QDialog& d) {
            QCOMPARE(d.windowTitle(), s("Order From Catalogue"));
            QCOMPARE(d.parentWidget(), editor.get());
            QCOMPARE(child<QComboBox>(d, "QVKDropDown")->currentText(), s("007"));
            QCOMPARE(group(d, "StartPriceExcVat", "StartPriceVat", "StartPriceiNcVat"), (QStringList{"500", "100", "600"}));
            QVERIFY(child<QLineEdit>(d, "StartPriceVat")->isReadOnly());
            QCOMPARE(child<QComboBox>(d, "ColourLookup")->currentText(), s("BLACK"));
            QCOMPARE(colourBoxes(d), (QStringList{"50", "10", "60"}));  // tier 0 prices as tier 1
            // The colour list shows the first three tiers' net prices beside each colour.
            const QAbstractItemModel* colourList = child<QComboBox>(d, "ColourLookup")->model();
            // Column 0 of the colour list holds the colour's name, and columns 1 to 3 hold the
            // nets of tiers 1 to 3.
            QCOMPARE(colourList->headerData(1, Qt::Horizontal).toString(), s("Tier 1 Exc."));
            QCOMPARE(colourList->headerData(3, Qt::Horizontal).toString(), s("Tier 3 Exc."));
            QCOMPARE((QStringList{colourList->index(0, 0).data().toString(), colourList->index(0, 1).data().toString(),
                                  colourList->index(0, 3).data().toString()}),
                     (QStringList{"BLACK", "50", "70"}));
            QCOMPARE(group(d, "HeadPriceExcVatEdit", "HeadPriceVatEdit", "HeadPriceIncVatEdit"),
                     (QStringList{"200", "40", "240"}));
            QCOMPARE(group(d, "BasePriceExcVatEdit", "BasePriceVatEdit", "BasePriceIncVatEdit"),
                     (QStringList{"100", "20", "120"}));
            QCOMPARE(child(d, "CancleBtn")->toolTip(), s("Click to close without saving changes"));
            // The head size of tier 5 prices the colour at tier 5.
            choose(d, "HeadStoneDropDown", s("30x36"));
            QCOMPARE(colourBoxes(d), (QStringList{"90", "18", "108"}));
            click(d, "CancleBtn");
        });
        TableView& o = stored(orderNo);
        QCOMPARE(text(o, "QVK"), s("000"));  // Cancel leaves the order without a model
        QCOMPARE(number(o, "QVKTotalExcVat"), 0.0);
    }

    // Done with every default stores model 007, BLACK, 24x30 and 30x12. The colour is priced at
    // tier 1 because 24x30 carries tier 0.
    void doneStoresChoiceAndTotals()
    {
        const QString orderNo = addOrder();
        open(false, [&](QDialog& d) { click(d, "ExitButton"); });
        TableView& o = stored(orderNo);
        QCOMPARE(text(o, "QVK"), s("007"));
        QCOMPARE(text(o, "QVKColour"), s("BLACK"));
        QCOMPARE(text(o, "QVKHeadSize"), s("24x30"));
        QCOMPARE(text(o, "QVKBaseSize"), s("30x12"));
        QCOMPARE(number(o, "QVKTotalExcVat"), 850.0);
        QCOMPARE(number(o, "QVKTotalVat"), 170.0);
        QCOMPARE(number(o, "QVKTotalIncVat"), 1020.0);
        QCOMPARE(number(o, "QVKColourTier"), 1.0);
    }

    void typedModelCodes()
    {
        const QString orderNo = addOrder();
        open(false, [&](QDialog& d) {
            QLineEdit* code = child<QComboBox>(d, "QVKDropDown")->lineEdit();
            // "99" is padded to "099", which is not in the catalogue, so the not-found message is
            // shown. The code stays in the box.
            type(code, s("99"));
            QCOMPARE(code->text(), s("099"));
            QCOMPARE(script.questions().last().content, s("Catalogue No. 099 not found"));
            QCOMPARE(script.questions().size(), 2);  // said once
            type(code, s("10"));
            QCOMPARE(code->text(), s("010"));
            QCOMPARE(group(d, "StartPriceExcVat", "StartPriceVat", "StartPriceiNcVat"), (QStringList{"300", "60", "360"}));
            // Model 010 has no base sizes.
            QVERIFY(!child<QComboBox>(d, "BaseStoneDropDown")->isEnabled());
            QVERIFY(!child<QLineEdit>(d, "BasePriceExcVatEdit")->isEnabled());
            // Typing a code keeps the colour prices as they were.
            QCOMPARE(colourBoxes(d), (QStringList{"50", "10", "60"}));
            click(d, "ExitButton");
        });
        TableView& o = stored(orderNo);
        QCOMPARE(text(o, "QVK"), s("010"));
        QCOMPARE(number(o, "QVKBaseExcVat"), 0.0);
        // Model 010 costs 300, the colour at tier 1 costs 50 and head 20x24 costs 150. With no
        // base sizes the base adds 0.
        QCOMPARE(number(o, "QVKTotalExcVat"), 300.0 + 50.0 + 150.0);
    }

    void tierDialogTakesTheLastEqualTier()
    {
        const QString orderNo = addOrder();
        bool startedOnTier1 = false;
        script.onModal(s("ColourTierForm"), [&](QDialog& t) {
            // R1 starts checked because head 24x30 carries tier 0, which is taken as tier 1.
            startedOnTier1 = child<QRadioButton>(t, "R1")->isChecked();  // the head size's tier
            click(t, "R3");
            click(t, "DoneButton");
            return int(QDialog::Rejected);
        });
        open(false, [&](QDialog& d) {
            click(d, "ColourTierBtn");
            // Tier 3 prices BLACK at 70/14/84, but the stored tier is 4, since colourTierOf takes
            // the last of tiers 3 and 4, which share a net of 70.
            QCOMPARE(colourBoxes(d), (QStringList{"70", "14", "84"}));
            click(d, "ExitButton");
        });
        QVERIFY(startedOnTier1);
        QCOMPARE(number(stored(orderNo), "QVKColourTier"), 4.0);
    }

    void handTypedColourPriceIsKept()
    {
        const QString orderNo = addOrder();
        open(false, [&](QDialog& d) {
            type(child<QLineEdit>(d, "ColourExcVatEdit"), s("10.01"));
            // A net of 10.01 gives a VAT of 2.002, shown as "2", and a gross of 12.01. No tier has
            // that net, so the stored tier is -1.
            QCOMPARE(colourBoxes(d), (QStringList{"10.01", "2", "12.01"}));
            click(d, "ExitButton");
        });
        QCOMPARE(number(stored(orderNo), "QVKColourTier"), -1.0);
        QVERIFY(head().locate(s("OrderNo"), orderNo));
        open(true, [&](QDialog& d) {
            QCOMPARE(colourBoxes(d), (QStringList{"10.01", "2", "12.01"}));
            // Another head size keeps the typed price while model and colour are unchanged.
            choose(d, "HeadStoneDropDown", s("30x36"));
            QCOMPARE(colourBoxes(d), (QStringList{"10.01", "2", "12.01"}));
            click(d, "CancleBtn");
        });
    }

    void badPriceIsRefused()
    {
        const QString orderNo = addOrder();
        open(false, [&](QDialog& d) {
            // An empty VAT box makes Done refuse: the dialog stays open and a prompt is shown.
            // Cancel then leaves the order without a model ("000").
            child<QLineEdit>(d, "HeadPriceVatEdit")->setText(QString());
            click(d, "ExitButton");
            QVERIFY(d.isVisible());
            click(d, "CancleBtn");
        });
        QCOMPARE(script.questions().size() >= 1, true);
        QCOMPARE(text(stored(orderNo), "QVK"), s("000"));
    }

    void removeClearsTheModel()
    {
        const QString orderNo = addOrder();
        open(false, [&](QDialog& d) { click(d, "ExitButton"); });
        QVERIFY(head().locate(s("OrderNo"), orderNo));
        open(true, [&](QDialog& d) {
            QCOMPARE(child<QComboBox>(d, "QVKDropDown")->currentText(), s("007"));
            // Remove puts the model back to "000", empties the colour and zeroes the prices and
            // totals, but leaves the colour tier as it was.
            click(d, "RemoveBTn");
        });
        TableView& o = stored(orderNo);
        QCOMPARE(text(o, "QVK"), s("000"));
        QCOMPARE(text(o, "QVKColour"), QString());
        QCOMPARE(number(o, "QVKTotalIncVat"), 0.0);
        QCOMPARE(number(o, "QVKPriceExcVAT"), 0.0);
        QCOMPARE(number(o, "QVKColourTier"), 1.0);  // left as it was
    }
};

QTEST_MAIN(TestCatOrder)
#include "tst_catorder.moc"
