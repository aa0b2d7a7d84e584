// The vase chooser over a fresh data folder with two vase models: opened through the order
// editor's link and the modal seam, its tiles ticked and double-clicked as the user does,
// and the order's vase rows read back from the table.

#include "DataFolder.h"
#include "TestDb.h"

#include "catalogue/VaseChoice.h"
#include "catalogue/VaseLinks.h"
#include "catalogue/frmVase.h"
#include "data/Alias.h"
#include "data/DataModules.h"
#include "data/dmVase.h"
#include "data/Catalogue.h"
#include "engine/Filter.h"
#include "orders/OrderEditorLinks.h"
#include "platform/Clock.h"
#include "tools/qvdata/Seed.h"
#include "ui/PictureTiles.h"
#include "ui/ScriptedPrompts.h"

#include <QApplication>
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

    static void addModel(const QString& code, const QString& colour, double net)
    {
        testdb::writeRow(s("QVK.DB"), {{s("QVK"), code},
                                       {s("IsVase"), true},
                                       {s("DefaultColour"), colour},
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
        addModel(s("V1"), s("BLACK"), 10);
        addModel(s("V2"), s("GREY"), 25);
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
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    testdb::fixLocale();
    TestVases tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_vases.moc"
