// The order summary over a fresh database: the rows of a full order and of an empty one
// with their three styles and hints, the price summary read from the header, the messages
// shown before the window opens, and the "Print" hook.

#include "DataFolder.h"
#include "TestDb.h"

#include "data/Alias.h"
#include "data/DataModules.h"
#include "data/Options.h"
#include "data/Schema.h"
#include "data/dmOrder.h"
#include "data/dmVase.h"
#include "orders/OrderPricing.h"
#include "orders/OrderSummaryRows.h"
#include "orders/SummaryPaymentsLink.h"
#include "orders/frmOrderSummary.h"
#include "platform/Clock.h"
#include "ui/ScriptedPrompts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

using engine::TableView;
using Fields = QVariantMap;

namespace {

QString styleName(const orders::SummaryRow& r)
{
    QString s = r.style == orders::RowStyle::Value       ? QStringLiteral("value")
                : r.style == orders::RowStyle::AbsentRed ? QStringLiteral("red")
                                                         : QStringLiteral("grey");
    if (r.valueRed)
        s += QStringLiteral(" in red");
    if (r.valueItalic)
        s += QStringLiteral(" italic");
    if (r.captionGrey)
        s += QStringLiteral(", caption grey");
    return s;
}

// "caption | value | style | caption hint | value hint"
QString describe(const orders::SummaryRow& r)
{
    return QStringList{r.caption, r.value, styleName(r), r.captionHint, r.valueHint}.join(QStringLiteral(" | "));
}

QStringList describeAll(const orders::SummaryValues& v)
{
    QStringList out;
    for (const orders::SummaryRow& r : orders::orderDetailRows(v))
        out << describe(r);
    out << describe(orders::discountRow(v.discount));
    return out;
}

QLabel* label(QWidget& w, const QString& name)
{
    auto* found = w.findChild<QLabel*>(name);
    if (!found)
        qFatal("no label %s", qPrintable(name));
    return found;
}

QColor colourOf(QLabel* l)
{
    return l->palette().color(QPalette::WindowText);
}

bool isGrey(const QColor& c)
{
    return c.red() == c.green() && c.green() == c.blue() && c.red() > 0x40 && c.red() < 0xc0;
}

bool isRed(const QColor& c)
{
    return c.red() > 0x80 && c.green() < 0x40 && c.blue() < 0x40;
}

}  // namespace

class TestSummary : public QObject {
    Q_OBJECT

    std::unique_ptr<testdb::DataFolder> folder;
    std::unique_ptr<data::DataModules> modules;
    ui::ScriptedPrompts script;
    std::unique_ptr<ui::PromptOverride> useScript;
    QString orderNo;

    static data::TOrderDM& dm() { return *data::OrderDM; }
    static TableView& head() { return *dm().OrderHeadTable; }

    void setHeader(const Fields& fields)
    {
        head().edit();
        for (auto it = fields.begin(); it != fields.end(); ++it)
            head().setValue(it.key(), it.value());
        head().post();
    }

    static void addRow(TableView& view, const Fields& fields)
    {
        view.append();
        view.edit();
        for (auto it = fields.begin(); it != fields.end(); ++it)
            view.setValue(it.key(), it.value());
        view.post();
    }

    void rebuild(const orders::EditorValues& editor)
    {
        orders::OrderPricing pricing;
        QVERIFY(pricing.open());
        QCOMPARE(pricing.recalculateOrder(editor).outcome, orders::PricingDisplay::Outcome::Rebuilt);
    }

    static orders::EditorValues plainEditor()
    {
        orders::EditorValues e;
        e.cemeteryFee = QStringLiteral("0.00");
        e.freeLetters = QStringLiteral("120");
        e.lettering = QStringLiteral("Gold Leaf");
        return e;
    }

    // An order with every item, rebuilt as the editor's "Summary" does first.
    void fullOrder()
    {
        setHeader({{"Name", "Mrs Ada Smith"}, {"Address", "1 High Street\nElland"}, {"PostCode", "HX5 0AA"},
                   {"Stone", "BLACK GRANITE"}, {"StoneExcVat", 500.0}, {"StoneDesign", "ROSE"}, {"DesignExcVat", 45.0},
                   {"FC", "2LR"}, {"NewFoundation", true}, {"NFExcVat", 70.0}, {"GroundAnchor", true},
                   {"GAExcVat", 30.0}, {"Kerb", "GRAVE"}, {"KerbColour", "BLACK"}, {"KerbPriceExcVAT", 200.0},
                   {"KerbColourPriceExcVAT", 100.0}, {"RNR", true}, {"StoragePriceExcVat", 20.0}, {"Clean", true},
                   {"CleanExcVAT", 60.0}, {"CleanDesc", "FULL CLEAN"}, {"TubType", "Tub"}, {"Tub", "T1"},
                   {"TubPriceExcVAT", 40.0}, {"QVK", "012"}, {"QVKColour", "BLACK"}, {"QVKHeadSize", "24x20"},
                   {"QVKTotalExcVat", 900.0}, {"Etching1Desc", "DOVE"}, {"Etching1ExcVat", 80.0},
                   {"Etching1VatRate", 20.0}, {"DiscountExcVat", 30.0}});
        addRow(*dm().RNRTable, {{"HeadExcVat", 120.0}});
        addRow(*dm().SundriesTable, {{"Description", "POT"}, {"ExcVat", 10.0}});
        addRow(*dm().SundriesTable, {{"Description", "PLAQUE"}, {"ExcVat", 25.5}});
        addRow(*dm().AdditionsTable, {{"Description", "ANCHOR"}, {"ExcVAT", 15.0}});
        TableView& vases = *data::VaseDM->VaseOrderTable;
        addRow(vases, {{"OrderNo", orderNo}, {"QVK", "101"}, {"Colour", "WHITE"}, {"Qty", 2.0}, {"ExcVat", 10.0},
                       {"ColourExcVat", 5.0}});
        addRow(vases, {{"OrderNo", orderNo}, {"QVK", "205"}, {"Colour", "GREY"}, {"Qty", 1.0}, {"ExcVat", 12.5}});
        orders::EditorValues editor = plainEditor();
        editor.cemeteryFee = QStringLiteral("95");
        editor.pictureFrame = true;
        editor.storage = true;
        editor.clean = true;
        editor.rnr = true;
        editor.photoTile = QStringLiteral("OVAL7");
        rebuild(editor);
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
        TableView& options = *dm().OptionsTable;
        data::Options::write(options, QStringLiteral("VATRate"), QStringLiteral("20"));
        data::Options::write(options, QStringLiteral("FreeLetters"), QStringLiteral("120"));
        addRow(*dm().LetteringTable, {{"Description", "Gold Leaf"}, {"ExcVAT", 1.25}, {"IsDefault", true}});
        TableView& stock = *dm().AllStockTable;
        addRow(stock, {{"Description", "Extra Flower Container"}, {"PriceExcVat", 25.0}});
        addRow(stock, {{"Description", "Picture Frame"}, {"PriceExcVat", 15.0}});
        addRow(*dm().PhotoTilesTable, {{"Desc", "OVAL7"}, {"ExcVat", 45.0}, {"VAT", 9.0}, {"IncVat", 54.0}});
        // Another order with detail rows of its own, which the summary must not count.
        head().append();
        addRow(*dm().SundriesTable, {{"Description", "THEIR POT"}, {"ExcVat", 99.0}});
        head().append();
        orderNo = head().fieldByName(QStringLiteral("OrderNo")).asString();
    }

    void cleanup()
    {
        QCOMPARE(script.remaining(), 0);
        orders::editorLinks() = {};
        useScript.reset();
        modules.reset();
        folder.reset();
        platform::Clock::reset();
    }

    void rowsOfAFullOrder()
    {
        fullOrder();
        const orders::GatheredSummary g = orders::gatherSummary({12.5, true});
        QCOMPARE(g.messages, QStringList());
        QCOMPARE(g.values.addressText, QStringLiteral("Mrs Ada Smith\n1 High Street\nElland\nHX5 0AA"));
        const QStringList expected{
            "Memorial: | £500.00 | value | BLACK GRANITE | ",
            "Design : | £45.00 | value | Design 1: ROSE | ",
            "Inscription Cost: | £12.50 | value |  | ",
            "Extra Flower Container: | £25.00 | value |  | ",
            "New Foundations: | £70.00 | value |  | ",
            "NAMM Pinnings: | £30.00 | value |  | ",
            "Picture Frame: | £15.00 | value |  | ",
            "Cemetery Fee: | £95.00 (No VAT) | value |  | ",
            "Kerb: | £300.00 | value |  | GRAVE, BLACK",
            "R&&R: | £120.00 | value |  | Headstone ",
            "Storage: | £20.00 | value |  | ",
            "Cleaning: | £60.00 | value |  | FULL CLEAN",
            "Photo Tile: | £45.00 | value |  | OVAL7",
            "Tub: | £40.00 | value |  | T1",
            "QVK: | £900.00 | value |  | QVK012 BLACK H: 24x20",
            // R&R on the headstone does not hide the vases.
            "Vase: | £42.50 | value |  | 2 Items on order:\n2 x 101\n1 x 205",
            "Etching: | £80.00 | value |  | DOVE",
            "Sundries: | £35.50 | value | 2 Sundries on this order | ",
            "Additions: | £15.00 | value | There are 1 additions | ",
            "Discountl: | £30.00 | value in red |  | Discount",
        };
        QCOMPARE(describeAll(g.values), expected);

        // Only the price summary carries VAT, read from the header as the rebuild left it.
        const double net = head().fieldByName(QStringLiteral("TotalExcVat")).asFloat();
        QVERIFY(net > 2000);
        QCOMPARE(g.values.totalExcVat, net);
        QCOMPARE(g.values.vat, head().fieldByName(QStringLiteral("VAT")).asFloat());
        QCOMPARE(g.values.totalIncVat, head().fieldByName(QStringLiteral("TotalincVat")).asFloat());

        TOrderSummary form;
        form.SetValues(g.values);
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("Order Summary"));
        QCOMPARE(label(form, "AddressLabel")->text(), g.values.addressText);
        QCOMPARE(label(form, "SubtotalValue")->text(), orders::currencyText(net));
        QCOMPARE(label(form, "VATValue")->text(), orders::currencyText(g.values.vat));
        QCOMPARE(label(form, "TotalValue")->text(), orders::currencyText(g.values.totalIncVat));
        QCOMPARE(label(form, "VaseValue")->toolTip(), QStringLiteral("2 Items on order:\n2 x 101\n1 x 205"));
        QCOMPARE(label(form, "MemorialLabel")->toolTip(), QStringLiteral("BLACK GRANITE"));
        const QColor normal = form.palette().color(QPalette::WindowText);
        QCOMPARE(colourOf(label(form, "MemorialValue")), normal);
        QVERIFY(!label(form, "MemorialValue")->font().bold());
        QVERIFY(isRed(colourOf(label(form, "DiscountValue"))));
    }

    void rowsOfAnEmptyOrder()
    {
        rebuild(plainEditor());
        // A tile chosen but not switched on is not on the order.
        setHeader({{"PhotoTile", "OVAL7"}, {"IsPhotoTile", false}});
        const orders::GatheredSummary g = orders::gatherSummary({0, false});
        QCOMPARE(g.messages, QStringList());
        const QStringList expected{
            "Memorial: | No Memorial | grey, caption grey |  | ",
            "Design : | No Design | grey, caption grey |  | ",
            "Inscription Cost: | None | red |  | ",
            "Extra Flower Container: | No | grey, caption grey |  | ",
            "New Foundations: | No | grey, caption grey |  | ",
            "NAMM Pinnings: | No | grey, caption grey |  | ",
            "Picture Frame: | No | grey, caption grey |  | ",
            "Cemetery Fee: | None | grey, caption grey |  | ",
            "Kerb: | No Kerb | grey italic |  | NONE",
            "R&&R: | None | red |  | ",
            "Storage: | None | red |  | ",
            "Cleaning: | None | red |  | ",
            "Photo Tile: | No Phototile | red |  | ",
            "Tub: | No Tub | red |  | ",
            "QVK: | Not a Catalogue order | red |  | ",
            "Vase: | No Vases On Order | red |  | ",
            "Etching: | No Etching On Order | red |  | ",
            "Sundries: | No Sundries | grey, caption grey | No Sundries | ",
            "Additions: | No Additions | grey, caption grey | There are 0 additions | ",
            "Discountl: | £0.00 | value |  | No Discount",
        };
        QCOMPARE(describeAll(g.values), expected);

        TOrderSummary form;
        form.SetValues(g.values);
        form.show();
        const QColor normal = form.palette().color(QPalette::WindowText);
        // Absent in grey: grey bold value, grey italic caption.
        QVERIFY(isGrey(colourOf(label(form, "MemorialValue"))));
        QVERIFY(label(form, "MemorialValue")->font().bold());
        QVERIFY(isGrey(colourOf(label(form, "MemorialLabel"))));
        QVERIFY(label(form, "MemorialLabel")->font().italic());
        QCOMPARE(label(form, "MemorialLabel")->text(), QStringLiteral("Memorial:"));
        // Absent in red: red value, caption as it was.
        QVERIFY(isRed(colourOf(label(form, "InscriptionValue"))));
        QCOMPARE(colourOf(label(form, "InscriptionLabel")), normal);
        // "No Kerb": grey italic.
        QVERIFY(isGrey(colourOf(label(form, "KerbValue"))));
        QVERIFY(label(form, "KerbValue")->font().italic());
        // No discount: the 0 in normal text.
        QCOMPARE(colourOf(label(form, "DiscountValue")), normal);
        QCOMPARE(label(form, "DiscountValue")->text(), QStringLiteral("£0.00"));
        QCOMPARE(label(form, "RNRLabel")->text(), QStringLiteral("R&&R:"));
    }

    void messagesBeforeOpening()
    {
        setHeader({{"FC", "2LR"}, {"Kerb", "GRAVE"}, {"KerbPriceExcVAT", 200.0}});
        rebuild(plainEditor());
        // Changed after the rebuild, so their lines are not on the order.
        setHeader({{"FC", "2NW"}, {"KerbColour", "RED"}});
        addRow(*dm().AdditionsTable, {{"Description", "ANCHOR"}, {"ExcVAT", 15.0}});
        addRow(*dm().AdditionsTable, {{"Description", "BOLTS"}});
        addRow(*dm().AdditionsTable, {{"Description", "SCREWS"}});

        QWidget editor;
        editor.show();
        QWidget* printOver = nullptr;
        bool editorShown = false;
        QStringList shown;
        script.onModal(QStringLiteral("OrderSummary"), [&](QDialog& d) {
            editorShown = editor.isVisible();  // the summary stays over the editor
            for (const char* name : {"FlowerContainerValue", "KerbValue", "AdditionsValue"})
                shown << label(d, QLatin1String(name))->text();
            auto* print = d.findChild<QPushButton*>(QStringLiteral("PrintButton"));
            print->click();
            orders::editorLinks().openPrintWhat = [&printOver](QWidget* parent) { printOver = parent; };
            print->click();
            return int(QDialog::Accepted);
        });
        orders::installSummaryAndPayments();
        orders::editorLinks().openSummary(&editor, {0, true});

        QStringList said;
        for (const ui::Question& q : script.questions())
            said << (q.kind == ui::Question::Kind::Modal ? QStringLiteral("[window]") : q.content);
        QCOMPARE(said, (QStringList{"Error\nTwo New Flower Containers Price not found",
                                    "Not Found in order : \"GRAVE, RED\"",
                                    "2 of the Additions had no price assigned to them", "[window]",
                                    "The print selection is not installed yet."}));
        QVERIFY(editorShown);
        QCOMPARE(shown, (QStringList{"No", "£0.00", "£15.00"}));
        QVERIFY(printOver);
        QCOMPARE(printOver->objectName(), QStringLiteral("OrderSummary"));
    }
};

QV_TEST_MAIN_BOTH(TestSummary)

#include "tst_summary.moc"
