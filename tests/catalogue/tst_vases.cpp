// The vase chooser over a fresh data folder with two vase models: opened through the order
// editor's link and the modal seam, its tiles ticked and double-clicked as the user does,
// and the order's vase rows read back from the table.

#include "DataFolder.h"
#include "TestDb.h"
#include "WidgetSteps.h"

#include "catalogue/VaseChoice.h"
#include "catalogue/VaseLinks.h"
#include "catalogue/frmExtraVase.h"
#include "catalogue/frmVase.h"
#include "data/Alias.h"
#include "data/DataModules.h"
#include "data/dmVase.h"
#include "data/Catalogue.h"
#include "engine/Filter.h"
#include "data/dmOrder.h"
#include "orders/OrderEditorEntry.h"
#include "orders/OrderEditorLinks.h"
#include "orders/frmOrder.h"
#include "platform/Clock.h"
#include "tools/qvdata/Seed.h"
#include "ui/PictureTiles.h"
#include "ui/ScriptedPrompts.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using engine::TableView;
using Steps = std::function<void(TVaseForm&)>;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

void click(QWidget& w, const char* button)
{
    QAbstractButton* b = w.findChild<QAbstractButton*>(QLatin1String(button));
    if (!b)
        qFatal("no button %s", button);
    b->click();
}

// The rows of a table as stored for one order, sorted, each as its fields joined by '|'.
QStringList storedRows(const char* table, const QString& orderNo, const QStringList& fields)
{
    TableView t(data::Alias::connection(), data::tableDef(QLatin1String(table)));
    t.setFilter(s("(OrderNo = ") + engine::quoteFilterValue(orderNo) + s(")"));
    t.setFiltered(true);
    t.open();
    QStringList out;
    for (int row = 0; row < t.recordCount(); ++row) {
        QStringList cells;
        for (const QString& f : fields)
            cells << t.valueAt(row, t.fieldIndex(f)).toString();
        out << cells.join(QLatin1Char('|'));
    }
    out.sort();
    return out;
}

// The order's vase rows: "QVK|Colour|ColourExcVat|Head|ExcVat|IncVat|Qty".
QStringList vaseRows(const QString& orderNo)
{
    return storedRows("VaseOrder.DB", orderNo,
                      {s("QVK"), s("Colour"), s("ColourExcVat"), s("Head"), s("ExcVat"), s("IncVat"), s("Qty")});
}

// Every stored field of the order's vase rows: "QVK|Colour|ColourExcVat|ColourVat|
// ColourIncVat|Head|HeadExcVat|HeadVat|HeadIncVat|Base|BaseExcVat|BaseVat|BaseIncVat|
// ExcVat|Vat|IncVat|Qty".
QStringList fullRows(const QString& orderNo)
{
    const QStringList fields = s("QVK Colour ColourExcVat ColourVat ColourIncVat Head HeadExcVat HeadVat HeadIncVat "
                                 "Base BaseExcVat BaseVat BaseIncVat ExcVat Vat IncVat Qty")
                                   .split(QLatin1Char(' '));
    return storedRows("VaseOrder.DB", orderNo, fields);
}

// The three boxes of a price group as shown.
QStringList boxes(QWidget& w, const char* net, const char* vat, const char* gross)
{
    return {testui::child<QLineEdit>(w, net)->text(), testui::child<QLineEdit>(w, vat)->text(),
            testui::child<QLineEdit>(w, gross)->text()};
}

// Chooses an entry of a drop-down list as a user does.
void choose(QWidget& w, const char* name, const QString& entry)
{
    auto* box = testui::child<QComboBox>(w, name);
    const int i = box->findText(entry);
    if (i < 0)
        qFatal("%s has no %s", name, qPrintable(entry));
    box->setCurrentIndex(i);
    emit box->activated(i);
}

// Types into a box key by key, replacing what it held, and leaves it with Enter.
void type(QWidget& w, const char* name, const QString& keys)
{
    auto* edit = testui::child<QLineEdit>(w, name);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, keys);
    QTest::keyClick(edit, Qt::Key_Return);
}

int tempRows(const QString& orderNo)
{
    return int(storedRows("VaseTemp.db", orderNo, {s("QVK")}).size());
}

}  // namespace

class TestVases : public QObject {
    Q_OBJECT

    std::unique_ptr<testdb::DataFolder> folder;
    std::unique_ptr<data::DataModules> modules;
    ui::ScriptedPrompts script;
    std::unique_ptr<ui::PromptOverride> useScript;
    std::unique_ptr<QWidget> editor;

    static void addModel(const QString& code, const QString& colour, double net, const QString& head = {},
                         const QString& base = {})
    {
        testdb::writeRow(s("QVK.DB"), {{s("QVK"), code},
                                       {s("IsVase"), true},
                                       {s("DefaultColour"), colour},
                                       {s("DefaultHead"), head},
                                       {s("DefaultBase"), base},
                                       {s("DefaultPriceExcVat"), net},
                                       {s("DefaultPriceVat"), net * 0.2},
                                       {s("DefaultPriceIncVat"), net * 1.2}});
    }

    static void addRow(const QString& orderNo, const QString& code, int qty, const QString& colour = s("RED"))
    {
        testdb::writeRow(s("VaseOrder.DB"), {{s("OrderNo"), orderNo},
                                             {s("QVK"), code},
                                             {s("Colour"), colour},
                                             {s("ColourExcVat"), 5},
                                             {s("ExcVat"), 40},
                                             {s("Qty"), qty}});
    }

    static void addColour(const QString& colour, double net, double vat, double gross)
    {
        testdb::writeRow(s("QVK_Colours.DB"),
                         {{s("Colour"), colour}, {s("VaseExcVat"), net}, {s("VaseVat"), vat}, {s("VaseIncVat"), gross}});
    }

    static void addSize(const QString& code, const QString& option, const QString& size, double net, double vat,
                        double gross)
    {
        testdb::writeRow(s("QVKSizes.db"), {{s("QVK"), code},
                                            {s("Option"), option},
                                            {s("Size"), size},
                                            {s("ExcVat"), net},
                                            {s("VAT"), vat},
                                            {s("IncVAT"), gross}});
    }

    // Opens the vase editor on a model's tile of an order's chooser, runs `steps` in it,
    // then closes the chooser with "Done".
    void editVase(const QString& orderNo, const QString& code, std::function<void(QDialog&)> steps)
    {
        catalogue::installVaseLinks();
        openVases(orderNo, [&](TVaseForm& form) {
            script.onModal(s("EditVaseForm"), [&](QDialog& d) {
                steps(d);
                return int(QDialog::Rejected);
            });
            form.VaseTileDblClick(code);
            click(form, "DoneButton");
        });
    }

    // Opens the chooser for an order through the editor's link and runs `steps` in it.
    void openVases(const QString& orderNo, Steps steps)
    {
        script.onModal(s("VaseForm"), [steps](QDialog& d) {
            steps(static_cast<TVaseForm&>(d));
            return int(d.result());
        });
        orders::editorLinks().openVases(editor.get(), orderNo, 20);
    }

private slots:
    void init()
    {
        folder = std::make_unique<testdb::DataFolder>();
        platform::Clock::setFixed(QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
        tools::Seed::write(*data::Alias::connection());
        modules = std::make_unique<data::DataModules>();
        script.clear();
        useScript = std::make_unique<ui::PromptOverride>(script);
        orders::editorLinks() = {};
        catalogue::installVaseLinks();
        TVaseForm::editVase() = {};
        editor = std::make_unique<QWidget>();
        addModel(s("V1"), s("BLACK"), 10, s("SMALL"), s("PLINTH"));
        addModel(s("V2"), s("GREY"), 25);
        // The colours' vase prices and V1's sizes; V2 has none.
        addColour(s("BLACK"), 5, 1, 6);
        addColour(s("GREY"), 3, 0.6, 3.6);
        addSize(s("V1"), s("H"), s("SMALL"), 8, 1.6, 9.6);
        addSize(s("V1"), s("H"), s("LARGE"), 14, 2.8, 16.8);
        addSize(s("V1"), s("B"), s("PLINTH"), 4, 0.8, 4.8);
        addSize(s("V1"), s("B"), s("SLAB"), 6, 1.2, 7.2);
    }

    void cleanup()
    {
        QCOMPARE(script.remaining(), 0);
        TVaseForm::editVase() = {};
        editor.reset();
        orders::editorLinks() = {};
        useScript.reset();
        modules.reset();
        folder.reset();
        platform::Clock::reset();
    }

    // A tick adds one row from the model's defaults; the caption names the order; the
    // chooser's parent is the editor.
    void tickAndDoneAddsDefaultRow()
    {
        openVases(s("1001"), [&](TVaseForm& form) {
            QCOMPARE(form.windowTitle(), s("Vases for order No. 1001"));
            QCOMPARE(form.parentWidget(), editor.get());
            QCOMPARE(form.tiles()->codes(), (QStringList{s("V1"), s("V2")}));
            QVERIFY(!form.tiles()->isTicked(s("V1")));
            form.tiles()->setTicked(s("V1"), true);
            click(form, "DoneButton");
        });
        QCOMPARE(vaseRows(s("1001")), QStringList{s("V1|BLACK|||10|12|1")});
    }

    // Rows stored elsewhere show as ticks; unticking drops the row with its customisation;
    // another order's row is not touched.
    void storedRowsTickAndUntickDeletes()
    {
        addRow(s("1001"), s("V2"), 3);
        addRow(s("2002"), s("V2"), 1);
        openVases(s("1001"), [&](TVaseForm& form) {
            QVERIFY(form.tiles()->isTicked(s("V2")));
            QVERIFY(!form.tiles()->isTicked(s("V1")));
            form.tiles()->setTicked(s("V2"), false);
            click(form, "DoneButton");
        });
        QCOMPARE(vaseRows(s("1001")), QStringList{});
        QCOMPARE(vaseRows(s("2002")).size(), 1);
    }

    // Closing without "Done" keeps the rows as they were, and clears the order's scratch
    // rows only.
    void closingClearsScratchRowsOnly()
    {
        testdb::writeRow(s("VaseTemp.db"), {{s("OrderNo"), s("1001")}, {s("QVK"), s("V1")}});
        testdb::writeRow(s("VaseTemp.db"), {{s("OrderNo"), s("2002")}, {s("QVK"), s("V1")}});
        openVases(s("1001"), [&](TVaseForm& form) {
            QCOMPARE(tempRows(s("1001")), 0);
            form.tiles()->setTicked(s("V1"), true);
            form.reject();
        });
        QCOMPARE(vaseRows(s("1001")), QStringList{});
        QCOMPARE(tempRows(s("2002")), 1);
    }

    // An order number with a quote narrows the rows as any other.
    void quotedOrderNumber()
    {
        addRow(s("10'A"), s("V1"), 2);
        addRow(s("10"), s("V2"), 1);
        catalogue::VaseChoice choice(*data::VaseDM);
        choice.open(s("10'A"));
        QCOMPARE(choice.onOrder(), QSet<QString>{s("V1")});
        choice.bringInLine({s("V1"), s("V2")}, {s("V2")});
        choice.close();
        QCOMPARE(vaseRows(s("10'A")), QStringList{s("V2|GREY|||25|30|1")});
        QCOMPARE(vaseRows(s("10")).size(), 1);
    }

    // A double-click brings the rows in line, then the tick follows what the editor left:
    // a quantity keeps the vase, quantity 0 ("Remove") or no row ("Cancel") takes it off.
    void doubleClickFollowsTheEditor_data()
    {
        QTest::addColumn<bool>("tickedBefore");
        QTest::addColumn<int>("editorQty");  // -1: the editor stores nothing
        QTest::addColumn<bool>("tickedAfter");
        QTest::addColumn<int>("rows");
        QTest::newRow("cancel on an unticked tile") << false << -1 << false << 0;
        QTest::newRow("remove") << true << 0 << false << 0;
        QTest::newRow("quantity 3") << false << 3 << true << 1;
        QTest::newRow("cancel on a ticked tile") << true << -1 << true << 1;
    }

    void doubleClickFollowsTheEditor()
    {
        QFETCH(bool, tickedBefore);
        QFETCH(int, editorQty);
        QFETCH(bool, tickedAfter);
        QFETCH(int, rows);
        QString seenCode;
        QWidget* seenParent = nullptr;
        TVaseForm::editVase() = [&](QWidget* parent, const QString& code, double vatRate) {
            seenCode = code;
            seenParent = parent;
            QCOMPARE(vatRate, 20.0);
            if (editorQty < 0)
                return;
            TableView& t = *data::VaseDM->VaseOrderTable;
            if (!t.locate(s("QVK"), code)) {
                t.append();
                t.gotoRowId(t.lastInsertedRowId());
            }
            if (!t.isEditing())
                t.edit();
            t.setValue(s("QVK"), code);
            t.setValue(s("Qty"), editorQty);
            t.post();
        };
        openVases(s("1001"), [&](TVaseForm& form) {
            form.tiles()->setTicked(s("V1"), tickedBefore);
            form.VaseTileDblClick(s("V1"));
            QVERIFY(form.isVisible());
            QCOMPARE(form.tiles()->isTicked(s("V1")), tickedAfter);
            click(form, "DoneButton");
        });
        QCOMPARE(seenCode, s("V1"));
        QCOMPARE(seenParent, editor.get());
        QCOMPARE(vaseRows(s("1001")).size(), rows);
        if (editorQty > 0)
            QVERIFY(vaseRows(s("1001")).first().endsWith(s("|3")));
    }

    // "View" stores the ticks first and lists the order's rows over the chooser.
    void viewListsTheRows()
    {
        openVases(s("1001"), [&](TVaseForm& form) {
            form.tiles()->setTicked(s("V2"), true);
            script.onModal(s("VaseOrderForm"), [&](QDialog& list) {
                [&] { QCOMPARE(list.parentWidget(), static_cast<QWidget*>(&form)); }();
                [&] { QCOMPARE(data::VaseDM->VaseOrderTable->recordCount(), 1); }();
                return int(QDialog::Accepted);
            });
            click(form, "ViewButton");
            form.reject();
        });
        QCOMPARE(vaseRows(s("1001")).size(), 1);
    }

    // Pictures come from the catalogue folder, a model without one shows "NoImage.jpg",
    // and each is read off the window's thread.
    void picturesLoad()
    {
        QDir().mkpath(s("Catalogue"));
        QImage big(1600, 1200, QImage::Format_RGB32);
        big.fill(Qt::red);
        QVERIFY(big.save(s("Catalogue/V1.jpg")));
        QImage none(50, 50, QImage::Format_RGB32);
        none.fill(Qt::gray);
        QVERIFY(none.save(s("Catalogue/NoImage.jpg")));
        QVERIFY(catalogue::VaseChoice::pictureOf(s("V1")).endsWith(s("Catalogue/V1.jpg")));
        QVERIFY(catalogue::VaseChoice::pictureOf(s("V2")).endsWith(s("Catalogue/NoImage.jpg")));
        openVases(s("1001"), [&](TVaseForm& form) {
            QTRY_COMPARE(form.tiles()->pendingPictures(), 0);
            QVERIFY(form.tiles()->pictureLoaded(s("V1")));
            QVERIFY(form.tiles()->pictureLoaded(s("V2")));
            form.reject();
        });
    }
    // ---------------------------------------------------------------- the vase editor

    // A vase not on the order starts from the model: its price, its default colour, head
    // and base, each priced from the catalogue (the base as the head is), quantity 1; "Done"
    // stores every box.
    void newVaseStartsFromTheModel()
    {
        editVase(s("1001"), s("V1"), [&](QDialog& d) {
            QCOMPARE(d.windowTitle(), s("V1"));
            QCOMPARE(d.parentWidget(), editor.get());
            QCOMPARE(d.focusWidget(), testui::child<QWidget>(d, "StartPriceExcVat"));
            QCOMPARE(boxes(d, "StartPriceExcVat", "StartPriceVat", "StartPriceIncVat"), s("10 2 12").split(' '));
            QCOMPARE(testui::child<QComboBox>(d, "ColourLookup")->currentText(), s("BLACK"));
            QCOMPARE(boxes(d, "ColourExcVatEdit", "ColourVatEdit", "ColourIncVatEdit"), s("5 1 6").split(' '));
            QCOMPARE(testui::child<QComboBox>(d, "HeadStoneDropDown")->currentText(), s("SMALL"));
            QCOMPARE(boxes(d, "HeadPriceExcVatEdit", "HeadPriceVatEdit", "HeadPriceIncVatEdit"), s("8 1.6 9.6").split(' '));
            QCOMPARE(testui::child<QComboBox>(d, "BaseStoneDropDown")->currentText(), s("PLINTH"));
            QCOMPARE(boxes(d, "BasePriceExcVatEdit", "BasePriceVatEdit", "BasePriceIncVatEdit"), s("4 0.8 4.8").split(' '));
            QCOMPARE(testui::child<QSpinBox>(d, "QtySpinEdit")->value(), 1);
            click(d, "DoneButton");
        });
        QCOMPARE(fullRows(s("1001")), QStringList{s("V1|BLACK|5|1|6|SMALL|8|1.6|9.6|PLINTH|4|0.8|4.8|10|2|12|1")});
    }

    // Editing a vase already on the order shows the row's own colour, sizes, prices and
    // quantity, not the model's defaults, and "Done" keeps them. A row added by a tick has
    // no colour price yet: its colour is priced from the catalogue.
    void reEditingKeepsTheRowsOwnChoices_data()
    {
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<QString>("shown");   // colour, head, base, their nets and the quantity
        QTest::addColumn<QString>("stored");  // the row after "Done"
        const QVariantMap customised{{s("Colour"), s("GREY")},   {s("ColourExcVat"), 7},  {s("ColourVat"), 1.4},
                                     {s("ColourIncVat"), 8.4},   {s("Head"), s("LARGE")}, {s("HeadExcVat"), 15},
                                     {s("HeadVat"), 3},          {s("HeadIncVat"), 18},   {s("Base"), s("SLAB")},
                                     {s("BaseExcVat"), 6.5},     {s("BaseVat"), 1.3},     {s("BaseIncVat"), 7.8},
                                     {s("ExcVat"), 11},          {s("Vat"), 2.2},         {s("IncVat"), 13.2},
                                     {s("Qty"), 2}};
        QTest::newRow("customised") << customised << s("GREY 7 LARGE 15 SLAB 6.5 11 2")
                                    << s("V1|GREY|7|1.4|8.4|LARGE|15|3|18|SLAB|6.5|1.3|7.8|11|2.2|13.2|2");
        const QVariantMap ticked{{s("Colour"), s("BLACK")}, {s("ExcVat"), 10}, {s("Vat"), 2}, {s("IncVat"), 12},
                                 {s("Qty"), 1}};
        QTest::newRow("added by a tick") << ticked << s("BLACK 5  0.00  0.00 10 1")
                                         << s("V1|BLACK|5|1|6||0|0|0||0|0|0|10|2|12|1");
    }

    void reEditingKeepsTheRowsOwnChoices()
    {
        QFETCH(QVariantMap, row);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        row.insert(s("OrderNo"), s("1001"));
        row.insert(s("QVK"), s("V1"));
        testdb::writeRow(s("VaseOrder.DB"), row);
        editVase(s("1001"), s("V1"), [&](QDialog& d) {
            const QStringList seen{testui::child<QComboBox>(d, "ColourLookup")->currentText(),
                                   testui::child<QLineEdit>(d, "ColourExcVatEdit")->text(),
                                   testui::child<QComboBox>(d, "HeadStoneDropDown")->currentText(),
                                   testui::child<QLineEdit>(d, "HeadPriceExcVatEdit")->text(),
                                   testui::child<QComboBox>(d, "BaseStoneDropDown")->currentText(),
                                   testui::child<QLineEdit>(d, "BasePriceExcVatEdit")->text(),
                                   testui::child<QLineEdit>(d, "StartPriceExcVat")->text(),
                                   QString::number(testui::child<QSpinBox>(d, "QtySpinEdit")->value())};
            QCOMPARE(seen.join(QLatin1Char(' ')), shown);
            click(d, "DoneButton");
        });
        QCOMPARE(fullRows(s("1001")), QStringList{stored});
    }

    // Choices from the lists price their groups, a typed base size that names one of the
    // model's sizes prices the base, a net typed with the locale's decimal separator sets
    // its group, and "Done" stores all of it with the quantity.
    void doneStoresEveryChoice_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::newRow("en_GB") << s("en_GB") << s("12.5");
        QTest::newRow("de_DE") << s("de_DE") << s("12,5");
    }

    void doneStoresEveryChoice()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QLocale::setDefault(QLocale(locale));
        editVase(s("1001"), s("V1"), [&](QDialog& d) {
            testui::child<QSpinBox>(d, "QtySpinEdit")->setValue(3);
            choose(d, "ColourLookup", s("GREY"));
            choose(d, "HeadStoneDropDown", s("LARGE"));
            testui::child<QComboBox>(d, "BaseStoneDropDown")->setEditText(s("SLAB"));
            type(d, "StartPriceExcVat", typed);
            QCOMPARE(testui::child<QLineEdit>(d, "StartPriceIncVat")->text(), s("15"));
            QCOMPARE(testui::child<QLineEdit>(d, "BasePriceExcVatEdit")->text(), s("6"));
            click(d, "DoneButton");
        });
        testdb::fixLocale();
        QCOMPARE(fullRows(s("1001")), QStringList{s("V1|GREY|3|0.6|3.6|LARGE|14|2.8|16.8|SLAB|6|1.2|7.2|12.5|2.5|15|3")});
    }

    // A price box left empty is named in a message when "Done" is pressed; the editor stays
    // open and nothing is stored.
    void emptyPriceBoxIsRefused_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("named");
        QTest::newRow("start net") << s("StartPriceExcVat") << s("Start Price Exc. VAT");
        QTest::newRow("colour gross") << s("ColourIncVatEdit") << s("Colour Price Inc. VAT");
    }

    void emptyPriceBoxIsRefused()
    {
        QFETCH(QString, box);
        QFETCH(QString, named);
        editVase(s("1001"), s("V1"), [&](QDialog& d) {
            type(d, qPrintable(box), QString());
            click(d, "DoneButton");
            QVERIFY(d.isVisible());
            const ui::Question q = script.questions().last();
            QCOMPARE(q.title, s("V1"));
            QVERIFY2(q.content.contains(s("\"") + named + s("\"")), qPrintable(q.content));
            QCOMPARE(vaseRows(s("1001")), QStringList{});
            click(d, "CancelButton");
        });
        QCOMPARE(vaseRows(s("1001")), QStringList{});
    }

    // "Remove" takes a customised vase off the order; "Cancel" leaves its row as it was.
    void removeAndCancel_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("rows");
        QTest::newRow("remove") << s("RemoveButton") << 0;
        QTest::newRow("cancel") << s("CancelButton") << 1;
    }

    void removeAndCancel()
    {
        QFETCH(QString, button);
        QFETCH(int, rows);
        addRow(s("1001"), s("V1"), 3);
        const QStringList before = fullRows(s("1001"));
        editVase(s("1001"), s("V1"), [&](QDialog& d) {
            testui::child<QSpinBox>(d, "QtySpinEdit")->setValue(5);
            click(d, qPrintable(button));
        });
        QCOMPARE(fullRows(s("1001")), rows ? before : QStringList{});
    }

    // A vase without head sizes: dropping down the head list shows the notice and leaves
    // the head prices at 0; net 10 in the colour group at 20 % makes gross 12 and VAT 2.
    void vaseWithoutSizes()
    {
        editVase(s("1001"), s("V2"), [&](QDialog& d) {
            const qsizetype asked = script.questions().size();
            testui::child<QComboBox>(d, "HeadStoneDropDown")->showPopup();
            QCOMPARE(script.questions().size(), asked + 1);
            const ui::Question q = script.questions().last();
            QCOMPARE(q.kind, ui::Question::Kind::Notice);
            const QString pad(6, QChar(0x00A0));
            QCOMPARE(q.content, s("\n") + pad + s("No Sizes for this item avaialble") + pad);
            QCOMPARE(boxes(d, "HeadPriceExcVatEdit", "HeadPriceVatEdit", "HeadPriceIncVatEdit"),
                     s("0.00 0.00 0.00").split(' '));
            type(d, "ColourExcVatEdit", s("10"));
            QCOMPARE(boxes(d, "ColourExcVatEdit", "ColourVatEdit", "ColourIncVatEdit"), s("10 2 12").split(' '));
            click(d, "CancelButton");
        });
        QCOMPARE(vaseRows(s("1001")), QStringList{});
    }

    // Through the order editor: a vase edited (colour, head, base, quantity) becomes its
    // order line, and the order's totals follow.
    void editedVaseIsPricedOnTheOrder()
    {
        TableView& h = *data::OrderDM->OrderHeadTable;
        h.setFiltered(false);
        h.append();
        const QString orderNo = h.fieldByName(s("OrderNo")).asString();
        h.edit();
        h.setValue(s("Name"), s("Ann Evans"));
        h.post();
        script.onModal(s("OrderForm"), [&](QDialog& d) {
            script.onModal(s("VaseForm"), [&](QDialog& chooser) {
                auto& form = static_cast<TVaseForm&>(chooser);
                script.onModal(s("EditVaseForm"), [&](QDialog& e) {
                    choose(e, "ColourLookup", s("GREY"));
                    choose(e, "HeadStoneDropDown", s("LARGE"));
                    choose(e, "BaseStoneDropDown", s("SLAB"));
                    testui::child<QSpinBox>(e, "QtySpinEdit")->setValue(2);
                    click(e, "DoneButton");
                    return int(QDialog::Accepted);
                });
                form.VaseTileDblClick(s("V1"));
                click(form, "DoneButton");
                return int(QDialog::Accepted);
            });
            auto& order = static_cast<TOrderForm&>(d);
            click(order, "VasesButton");
            order.RecalculateOrder();
            return int(QDialog::Rejected);
        });
        catalogue::installVaseLinks();
        QVERIFY(h.locate(s("OrderNo"), orderNo));
        order_editor::show(nullptr, false, false);

        TableView& lines = *data::OrderDM->OrderLineTable;
        lines.setFilter(s("(OrderNo = ") + engine::quoteFilterValue(orderNo) + s(")"));
        lines.setFiltered(true);
        lines.refresh();
        QStringList found;
        for (int row = 0; row < lines.recordCount(); ++row)
            found << lines.valueAt(row, lines.fieldIndex(s("Description"))).toString() + QLatin1Char('|')
                         + QString::number(lines.valueAt(row, lines.fieldIndex(s("PriceExcVAT"))).toDouble());
        // 2 x (vase 10 + colour 3 + head 14 + base 6).
        QVERIFY2(found.contains(s("2 x V1: GREY H. LARGEB. SLAB|66")), qPrintable(found.join(s(", "))));
        TableView& copy = *data::OrderDM->OrderHeadCopyTable;
        copy.refresh();
        QVERIFY(copy.locate(s("OrderNo"), orderNo));
        QCOMPARE(copy.fieldByName(s("TotalExcVat")).asFloat(), 66.0);
        QCOMPARE(copy.fieldByName(s("TotalIncVat")).asFloat(), 79.2);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    testdb::fixLocale();
    TestVases tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_vases.moc"
