// The kerbs dialog and the sundries list over a fresh data folder with a small kerb price
// list: opened through the order editor's links and the modal seam, driven through their
// controls and the scripted prompts, and read back from the tables. The last tests open the
// order editor itself, use a dialog and check the rebuilt lines and totals.

#include "WidgetSteps.h"
#include "OrderSteps.h"
#include "DataFolder.h"
#include "TestDb.h"

#include "data/Alias.h"
#include "data/DataModules.h"
#include "data/dmChangeLog.h"
#include "data/dmOrder.h"
#include "extras/KerbLinks.h"
#include "extras/Kerbs.h"
#include "extras/Sundries.h"
#include "ui/DatasetGrid.h"
#include "orders/OrderEditorEntry.h"
#include "orders/OrderEditorLinks.h"
#include "orders/frmOrder.h"
#include "platform/Clock.h"
#include "tools/qvdata/Seed.h"
#include "ui/ScriptedPrompts.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QLabel>
#include <QSpinBox>

using engine::TableView;
using extras::PebChipKind;
using Steps = std::function<void(QDialog&)>;

using namespace testui;
using namespace testorder;

namespace {


// Finds the named combo box among the widget's children through child<>, so every list lookup in
// these tests goes through one place.
QComboBox* list(QWidget& w, const char* name)
{
    return child<QComboBox>(w, name);
}

// Picks an item of a list as the user does.
void pick(QWidget& w, const char* name, const QString& item)
{
    QComboBox* l = list(w, name);
    // findText matches the whole text with letter case by default, so "GRAVE" will not match
    // "Grave".
    const int row = l->findText(item);
    // qFatal ends the whole run rather than failing one test, because a missing item means the
    // price list or the form is not what every later step assumes.
    if (row < 0)
        qFatal("%s has no %s", name, qPrintable(item));
    // The index is set before the signal is emitted, so a handler reading currentText() sees the
    // new item.
    l->setCurrentIndex(row);
    // setCurrentIndex() alone never emits activated(), which Qt sends only for a user's choice;
    // emitting it by hand makes the dialog react as it would to a click.
    emit l->activated(row);
}

// Types a text into a list and leaves it.
void typeInto(QWidget& w, const char* name, const QString& text)
{
    // The text need not be an item of the list, which is how an unknown side such as "DOUBLE" gets
    // in; lineEdit() exists only on an editable combo box.
    QComboBox* l = list(w, name);
    l->lineEdit()->setText(text);
    // setText() does not emit editingFinished(), so it is sent by hand to run the form's leave
    // handling.
    emit l->lineEdit()->editingFinished();
}

bool checked(QWidget& w, const char* radio)
{
    // Reads the named radio button's checked state, as the dialog shows it after its own handlers
    // have run.
    return child<QRadioButton>(w, radio)->isChecked();
}

// FootstoneSize, which the copy view does not read, as stored.
QString footstoneSize(const QString& orderNo)
{
    TableView& h = head();
    // Rereads the head table first so that a value the dialog posted is seen, not the row as it
    // was cached before the dialog opened.
    h.rereadRows();
    if (!h.locate(s("OrderNo"), orderNo))
        qFatal("order %s is gone", qPrintable(orderNo));
    return h.fieldByName(s("FootstoneSize")).asString();
}

// The three prices of a stem as stored.
QList<double> prices(TableView& v, const char* stem)
{
    // Field names are built from the stem, e.g. "KerbPrice" gives KerbPriceExcVAT, KerbPriceVAT
    // and KerbPriceIncVAT, returned in that order to compare with {net, VAT, gross}.
    const QString st = QLatin1String(stem);
    return {v.fieldByName(st + s("ExcVAT")).asFloat(), v.fieldByName(st + s("VAT")).asFloat(),
            v.fieldByName(st + s("IncVAT")).asFloat()};
}

QStringList askedSince(const ui::ScriptedPrompts& script, qsizetype from)
{
    // Collects every question from index from onward as "title | content", leaving out the entries
    // recorded for modal dialogs, so only prompts remain; from 0 means every prompt of the test,
    // since init() clears the script.
    QStringList out;
    for (qsizetype i = from; i < script.questions().size(); ++i) {
        const ui::Question& q = script.questions().at(i);
        // Modal entries are the dialogs opened through onModal(); they would otherwise sit among
        // the messages being compared.
        if (q.kind != ui::Question::Kind::Modal)
            out << q.title + s(" | ") + q.content;
    }
    return out;
}

// The change log's entries, oldest first.
QStringList changeLog()
{
    TableView& log = *data::ChangeLogDM->ChangeLogTable;
    // Refreshes the log first so that entries written while a dialog was open are read.
    log.refresh();
    QStringList out;
    for (int row = 0; row < log.recordCount(); ++row)
        out << log.valueAt(row, log.fieldIndex(s("Desc"))).toString();
    return out;
}

// The order's sundries as "Index|Description|ExcVat|VAT|IncVAT".
QStringList sundryRows(const QString& orderNo)
{
    TableView& t = *dm().SundriesTable;
    // Filters the shared sundries table to one order and refreshes it, so rows added by the
    // dialogs are read; the filter stays set after the call.
    t.setFilter(s("(OrderNo = '") + orderNo + s("')"));
    t.setFiltered(true);
    t.refresh();
    QStringList out;
    for (int row = 0; row < t.recordCount(); ++row) {
        QStringList cells;
        for (const char* f : {"Index", "Description", "ExcVat", "VAT", "IncVAT"})
            cells << t.valueAt(row, t.fieldIndex(QLatin1String(f))).toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

QStringList panels(QWidget& w)
{
    QStringList out;
    // Reads StatusPanel0 to StatusPanel3 in order: the sundry count, net total, VAT and gross
    // total; all four labels must exist on the widget.
    for (int i = 0; i < 4; ++i)
        out << w.findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(i))->text();
    return out;
}

void typeBox(QWidget& w, const char* name, const QString& text, bool leave = true)
{
    // Types as a user does: focus, select all, one Backspace to empty the box, then key by key, so
    // handlers that react to each key, such as upper-casing, run.
    QLineEdit* e = child<QLineEdit>(w, name);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, text);
    // With leave false no Return is pressed, so the box's leave handling has not run when the next
    // step, such as clicking Done, happens.
    if (leave)
        QTest::keyClick(e, Qt::Key_Return);
}

}  // namespace

// Test case for the kerbs dialog and the sundries dialogs; each test gets a fresh data folder,
// seeded data modules, the kerb price list from init() and scripted prompts in place of real
// message boxes.
class TestKerbs : public QObject {
    Q_OBJECT

    std::unique_ptr<testdb::DataFolder> folder;
    // Created after the seed is written, so the modules open the fresh folder's data; reset before
    // the folder in cleanup().
    std::unique_ptr<data::DataModules> modules;
    // Records every question asked and hands out queued answers; cleanup() requires every queued
    // answer to have been used.
    ui::ScriptedPrompts script;
    // While it lives, prompts and modal dialogs go to script instead of the screen; created after
    // script.clear() and reset before the modules.
    std::unique_ptr<ui::PromptOverride> useScript;
    // Plain widget passed as the parent to the links; the dialogs are expected to report it as
    // their parentWidget().
    std::unique_ptr<QWidget> editor;

    orders::OrderEditorLinks& links() { return orders::editorLinks(); }

    // Appends an order with the head filter off, so the new row can be reached, and returns its
    // number, which is read right after append().
    QString addOrder(const QVariantMap& values = {})
    {
        TableView& h = head();
        h.setFiltered(false);
        h.append();
        const QString no = text(h, "OrderNo");
        h.edit();
        h.setValue(s("Name"), s("Ann Evans"));
        // The given values are set after Name, so a caller can set any field, including a null
        // QVariant() for an empty one.
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            h.setValue(it.key(), it.value());
        h.post();
        // Moves the fixed clock forward, so two orders added in one test do not share one clock
        // reading.
        platform::Clock::advance(1000);
        return no;
    }

    static void addItem(const QString& group, const QString& desc, double net)
    {
        TableView& k = *dm().KerbsTable;
        k.append();
        // edit() is called only if append() has not already left the row editing.
        if (!k.isEditing())
            k.edit();
        k.setValue(s("Group"), group);
        k.setValue(s("Desc"), desc);
        k.setValue(s("ExcVat"), net);
        // VAT is a flat 20 percent of net, e.g. net 300 gives VAT 60 and 360 with VAT, the figures
        // graveSideWithPebbles expects for the GRAVE side.
        k.setValue(s("VAT"), net * 0.2);
        k.setValue(s("IncVat"), net * 1.2);
        k.post();
    }

    void onModal(const char* window, Steps steps)
    {
        // The handler runs when a modal dialog with this object name is opened; it always returns
        // Rejected, so the tests read what the dialog stored, not its result code.
        script.onModal(QLatin1String(window), [steps](QDialog& d) {
            steps(d);
            return int(QDialog::Rejected);
        });
    }

    // Opens the kerbs dialog from the sundries list and chooses a grave side with its colour.
    void openKerbsOver(QDialog& list)
    {
        // Checks that the list is hidden while the kerbs dialog is open and is its parent, picks
        // GRAVE and answers yes to the "Kerb has been changed" prompt raised by Done.
        onModal("KerbsForm", [&](QDialog& d) {
            QVERIFY(!list.isVisible());
            QCOMPARE(d.parentWidget(), static_cast<QWidget*>(&list));
            pick(d, "KerbSideLookup", s("GRAVE"));
            script.answer(ui::FirstCommand);
            click(d, "DoneButton");
        });
        click(list, "KerbsButton");
        // Once the kerbs dialog has closed, the sundries list is shown again.
        QVERIFY(list.isVisible());
    }

    // The order's lines as "Description|PriceExcVAT".
    static QStringList lines(const QString& orderNo)
    {
        TableView& l = *dm().OrderLineTable;
        // Unlike sundryRows() the table is not refreshed here; numbers go through QString::number,
        // so 12.5 reads "12.5" and 310.0 reads "310".
        l.setFilter(s("(OrderNo = '") + orderNo + s("')"));
        l.setFiltered(true);
        QStringList found;
        for (int row = 0; row < l.recordCount(); ++row)
            found << l.valueAt(row, l.fieldIndex(s("Description"))).toString() + QLatin1Char('|')
                         + QString::number(l.valueAt(row, l.fieldIndex(s("PriceExcVAT"))).toDouble());
        return found;
    }

    void openKerbs(Steps steps)
    {
        // The handler is registered before the link is called and runs inside that call, so checks
        // written after openKerbs() see what the closed dialog stored.
        onModal("KerbsForm", std::move(steps));
        links().openKerbs(editor.get());
    }

private slots:
    void initTestCase()
    {
        // UK English, so money reads with "£" and a decimal point, as the expected panel texts are
        // written.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }

    void init()
    {
        // Order matters: a fresh folder, a fixed clock, the seed written to its connection, and
        // only then the data modules on the seeded data.
        folder = std::make_unique<testdb::DataFolder>();
        platform::Clock::setFixed(QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
        tools::Seed::write(*data::Alias::connection());
        modules = std::make_unique<data::DataModules>();
        script.clear();
        useScript = std::make_unique<ui::PromptOverride>(script);
        // The links are emptied and then only the kerb links installed, so nothing from another
        // test stays registered.
        orders::editorLinks() = {};
        extras::installKerbLinks();
        editor = std::make_unique<QWidget>();
        // A small price list. A kerb colour named like a kerb side, priced apart, shows
        // that each item is looked up in its own group.
        addItem(s("Kerb Sides"), s("CREM"), 200);
        addItem(s("Kerb Sides"), s("GRAVE"), 300);
        addItem(s("Kerb Colour"), s("BLACK"), 100);
        addItem(s("Kerb Colour"), s("GRAVE"), 999);
        addItem(s("Kerb Colour"), s("GREY"), 80);
        addItem(s("Footstone"), s("HEADER"), 150);
        // A footstone size priced at 0; doneChecks picks it to let the footstone check pass.
        addItem(s("Size"), s("12X6"), 0);
        // Pebble and chipping colours per bag; one bag of WHITE pebbles at 10 gives the 310 line
        // in kerbsThroughTheEditor (side 200 + colour 100 + 10).
        addItem(s("Pebbles"), s("WHITE"), 10);
        addItem(s("Pebbles"), s("BLUE"), 12);
        addItem(s("Chippings"), s("WHITE"), 8);
        addItem(s("Chippings"), s("GREEN"), 9);
    }

    void cleanup()
    {
        // Checked first, so an answer queued for a prompt that never came fails the test that
        // queued it.
        QCOMPARE(script.remaining(), 0);
        // Torn down in reverse of init(): the editor and links first, then the prompt override,
        // the modules before the folder whose data they use, and last the clock.
        editor.reset();
        orders::editorLinks() = {};
        useScript.reset();
        modules.reset();
        folder.reset();
        platform::Clock::reset();
    }

    // ---------------------------------------------------------------- rules

    void pebChipText_data()
    {
        // Each row pairs a stored PebChip text with the kind it should read as.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("kind");
        QTest::newRow("pebbles") << "Pebbles" << int(PebChipKind::Pebbles);
        // Singular and plural, and any letter case, all read as chippings.
        QTest::newRow("chipping as stored") << "Chipping" << int(PebChipKind::Chippings);
        QTest::newRow("chippings in full") << "Chippings" << int(PebChipKind::Chippings);
        QTest::newRow("upper case") << "CHIPPING" << int(PebChipKind::Chippings);
        QTest::newRow("none") << "NONE" << int(PebChipKind::None);
        // An empty text reads as no pebbles or chippings, the same as "NONE".
        QTest::newRow("empty") << "" << int(PebChipKind::None);
    }

    void pebChipText()
    {
        QFETCH(QString, stored);
        QFETCH(int, kind);
        // Reads the stored text, then checks the text written for that kind reads back as the same
        // kind.
        QCOMPARE(int(extras::pebChipKindOf(stored)), kind);
        // What is stored fits the eight letters of PebChip and reads back the same.
        const QString text = extras::pebChipText(PebChipKind(kind));
        QVERIFY(text.size() <= 8);
        // e.g. Chippings is written as "Chipping", which is within eight letters and reads back as
        // Chippings.
        QCOMPARE(int(extras::pebChipKindOf(text)), kind);
    }

    // The last line of the sundries list's kerb summary.
    void pebChipSummary_data()
    {
        // Each row gives PebChip, colour and bag count with the summary text expected for them.
        QTest::addColumn<QString>("pebChip");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<double>("bags");
        QTest::addColumn<QString>("summary");
        QTest::newRow("pebbles") << "Pebbles" << "WHITE" << 3.0 << "Pebbles WHITE x 3";
        QTest::newRow("chippings") << "Chipping" << "GREEN" << 1.0 << "Chipping GREEN x 1";
        // A NONE colour drops the colour and the bag count, leaving only the kind.
        QTest::newRow("no colour") << "Pebbles" << "NONE" << 1.0 << "Pebbles";
        // A colour left from pebbles taken off again says nothing of bags.
        QTest::newRow("taken off") << "NONE" << "WHITE" << 1.0 << "NONE";
    }

    void pebChipSummary()
    {
        QFETCH(QString, pebChip);
        QFETCH(QString, colour);
        QFETCH(double, bags);
        QFETCH(QString, summary);
        // Calls the summary rule directly, with no dialog and no table.
        QCOMPARE(extras::pebChipSummary(pebChip, colour, bags), summary);
    }

    // ---------------------------------------------------------------- showing

    void openingStoresNoneAndReportsMissingItems()
    {
        // Side "None" in mixed case, a null colour and a footstone MARBLE that the price list does
        // not hold.
        const QString orderNo = addOrder({{s("KerbColour"), QVariant()}, {s("Kerb"), s("None")},
                                          {s("FootStone"), s("MARBLE")}});
        openKerbs([&](QDialog& d) {
            QCOMPARE(d.windowTitle(), s("Kerbs"));
            QCOMPARE(d.parentWidget(), editor.get());
            // No close button in the title bar, so the dialog can be left only through its own
            // buttons.
            QVERIFY(!(d.windowFlags() & Qt::WindowCloseButtonHint));
            // Mixed-case "None" and the null colour are both shown as upper-case "NONE".
            QCOMPARE(list(d, "KerbSideLookup")->currentText(), s("NONE"));
            QCOMPARE(list(d, "KerbColourLookup")->currentText(), s("NONE"));
            QCOMPARE(list(d, "FootStoneLookup")->currentText(), s("MARBLE"));
            QVERIFY(list(d, "FootStoneSizeLookup")->isEnabled());
            QVERIFY(checked(d, "NoneRB"));
            QVERIFY(list(d, "PebChipColourLookup")->isHidden());
            QVERIFY(child<QSpinBox>(d, "PebChipQtySpin")->isHidden());
            QCOMPARE(d.focusWidget(), list(d, "KerbSideLookup"));
            // The side list drops down the four columns of the price list.
            QCOMPARE(list(d, "KerbSideLookup")->model()->columnCount(), 4);
            // Three entries in the side list, against the two kerb sides added in init().
            QCOMPARE(list(d, "KerbSideLookup")->count(), 3);
            // reject() is what Escape and the window manager call; the dialog stays open, so only
            // Done ends it.
            d.reject();  // only "Done" closes it
            QVERIFY(d.isVisible());
            pick(d, "FootStoneLookup", s("NONE"));
            // With no footstone chosen, the size list is disabled.
            QVERIFY(!list(d, "FootStoneSizeLookup")->isEnabled());
            click(d, "DoneButton");
        });
        // The MARBLE lookup error is the only prompt; no change prompt follows, since the side
        // stayed NONE.
        QCOMPARE(askedSince(script, 0),
                 QStringList{QApplication::applicationDisplayName() + s(" | An Error hass occured Footstone MARBLE could not be found")});
        TableView& o = stored(orderNo);
        // Done stores all three in upper case, MARBLE is replaced by NONE, and the null colour is
        // written as NONE.
        QCOMPARE(text(o, "Kerb"), s("NONE"));
        QCOMPARE(text(o, "KerbColour"), s("NONE"));
        QCOMPARE(text(o, "FootStone"), s("NONE"));
    }

    // ---------------------------------------------------------------- choosing

    void graveSideWithPebbles()
    {
        const QString orderNo = addOrder();
        openKerbs([&](QDialog& d) {
            pick(d, "KerbSideLookup", s("GRAVE"));
            // The first side while the colour is NONE brings BLACK, stored at once.
            QCOMPARE(list(d, "KerbColourLookup")->currentText(), s("BLACK"));
            QCOMPARE(text(stored(orderNo), "KerbColour"), s("BLACK"));
            // Pebbles on a GRAVE side start at 3 bags of WHITE, and all three fields are stored as
            // soon as the button is clicked.
            click(d, "PebblesRB");
            QCOMPARE(child<QSpinBox>(d, "PebChipQtySpin")->value(), 3);
            QCOMPARE(list(d, "PebChipColourLookup")->currentText(), s("WHITE"));
            QVERIFY(!list(d, "PebChipColourLookup")->isHidden());
            TableView& now = stored(orderNo);
            QCOMPARE(text(now, "PebChip"), s("Pebbles"));
            QCOMPARE(number(now, "PebChipQty"), 3.0);
            QCOMPARE(text(now, "PebChipColour"), s("WHITE"));
            pick(d, "PebChipColourLookup", s("BLUE"));
            script.answer(ui::FirstCommand);  // "Kerb has been changed": yes
            click(d, "DoneButton");
        });
        // The last question is the confirmation raised by Done, answered yes above.
        const ui::Question q = script.questions().last();
        QCOMPARE(q.title, s("Kerb has been changed"));
        QCOMPARE(q.instruction, s("Are you sure you want to do this?"));
        QCOMPARE(q.content, s("Kerb side was changed from NONE to GRAVE"));
        TableView& o = stored(orderNo);
        QCOMPARE(text(o, "Kerb"), s("GRAVE"));
        QCOMPARE(prices(o, "KerbPrice"), (QList<double>{300, 60, 360}));  // the side, not the colour GRAVE
        QCOMPARE(text(o, "KerbColour"), s("BLACK"));
        QCOMPARE(prices(o, "KerbColourPrice"), (QList<double>{100, 20, 120}));
        QCOMPARE(text(o, "PebChipColour"), s("BLUE"));
        // The stored pebble price is one bag's price, 12 with 2.4 VAT and 14.4 with VAT, not
        // multiplied by the 3 bags.
        QCOMPARE(prices(o, "PebChipPrice"), (QList<double>{12, 12 * 0.2, 12 * 1.2}));
        QCOMPARE(number(o, "PebChipQty"), 3.0);
    }

    void sideAtOpeningKeptOnNo()
    {
        const QString orderNo = addOrder();
        openKerbs([&](QDialog& d) {
            pick(d, "KerbSideLookup", s("CREM"));
            // FirstCommand + 1 is the second button, "No", for the "Kerb has been changed" prompt.
            script.answer(ui::FirstCommand + 1);
            click(d, "DoneButton");
        });
        // No: the side at opening stays, so the colour BLACK alone is refused next time ...
        TableView& o = stored(orderNo);
        // The side stays NONE with zero prices, although CREM was picked in the dialog.
        QCOMPARE(text(o, "Kerb"), s("NONE"));
        QCOMPARE(prices(o, "KerbPrice"), (QList<double>{0, 0, 0}));
    }

    void sideChangesAskAboutBags_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("content");
        QTest::addColumn<double>("bags");
        // Going to GRAVE offers 3 bags and going to CREM offers 1.
        QTest::newRow("crem to grave") << "CREM" << "GRAVE" << "Kerbside Changed from CREM to GRAVE\nSet Pebbles to 3?" << 3.0;
        QTest::newRow("grave to crem") << "GRAVE" << "CREM" << "Kerbside Changed from GRAVE to CREM\nSet Pebbles to 1?" << 1.0;
    }

    void sideChangesAskAboutBags()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, content);
        QFETCH(double, bags);
        // The order starts with the other bag count, 1 when 3 is expected and 3 when 1 is, so the
        // change can be seen.
        const QString orderNo = addOrder({{s("Kerb"), from}, {s("KerbColour"), s("BLACK")}, {s("PebChip"), s("Pebbles")},
                                          {s("PebChipColour"), s("WHITE")}, {s("PebChipQty"), bags == 3 ? 1 : 3}});
        openKerbs([&](QDialog& d) {
            QVERIFY(checked(d, "PebblesRB"));
            // Queued before the pick because the "Item Changed" prompt is raised inside pick(),
            // not at Done.
            script.answer(ui::FirstCommand);
            pick(d, "KerbSideLookup", to);
            QCOMPARE(script.questions().last().title, s("Item Changed"));
            QCOMPARE(script.questions().last().content, content);
            // The yes answer sets the spin box and the stored quantity at once, before Done.
            QCOMPARE(child<QSpinBox>(d, "PebChipQtySpin")->value(), int(bags));
            QCOMPARE(number(stored(orderNo), "PebChipQty"), bags);
            click(d, "DoneButton");
        });
        QCOMPARE(text(stored(orderNo), "Kerb"), to);
    }

    void sideToNoneClearsColourAndOffersToRemovePebbles()
    {
        // A CREM side with a priced GREY colour and one bag of WHITE pebbles, all of which the
        // change to NONE should remove.
        const QString orderNo = addOrder({{s("Kerb"), s("CREM")}, {s("KerbColour"), s("GREY")}, {s("KerbColourPriceExcVAT"), 80.0},
                                          {s("PebChip"), s("Pebbles")}, {s("PebChipColour"), s("WHITE")}, {s("PebChipQty"), 1}});
        openKerbs([&](QDialog& d) {
            script.answer(ui::FirstCommand);
            pick(d, "KerbSideLookup", s("NONE"));
            const ui::Question q = script.questions().last();
            QCOMPARE(q.content, s("Kerbside Changed to NONE\nRemove Pebbles?"));
            QCOMPARE(q.buttons, (QStringList{s("&Yes, Update the order"), s("&No, Leave it how it was")}));
            // No, the second button, is the prompt's default; the test answers Yes.
            QCOMPARE(q.defaultAnswer, ui::FirstCommand + 1);
            QCOMPARE(list(d, "KerbColourLookup")->currentText(), s("NONE"));
            TableView& now = stored(orderNo);
            // The colour and its prices are cleared at once, not only when Done is clicked.
            QCOMPARE(text(now, "KerbColour"), s("NONE"));
            QCOMPARE(prices(now, "KerbColourPrice"), (QList<double>{0, 0, 0}));
            QCOMPARE(text(now, "PebChip"), s("NONE"));
            QVERIFY(checked(d, "NoneRB"));
            QVERIFY(list(d, "PebChipColourLookup")->isHidden());
            click(d, "DoneButton");
        });
        TableView& o = stored(orderNo);
        QCOMPARE(text(o, "Kerb"), s("NONE"));
        // With the pebbles removed, the stored pebble prices are zero.
        QCOMPARE(prices(o, "PebChipPrice"), (QList<double>{0, 0, 0}));
    }

    void chippingsComeBackOnReopening()
    {
        const QString orderNo = addOrder({{s("Kerb"), s("CREM")}, {s("KerbColour"), s("BLACK")}});
        openKerbs([&](QDialog& d) {
            click(d, "ChippingsRB");
            // Chippings start at one bag, where pebbles on a GRAVE side start at three.
            QCOMPARE(child<QSpinBox>(d, "PebChipQtySpin")->value(), 1);
            pick(d, "PebChipColourLookup", s("GREEN"));
            // setValue() emits valueChanged() just as typing does, so no signal is sent by hand
            // here.
            child<QSpinBox>(d, "PebChipQtySpin")->setValue(4);
            click(d, "DoneButton");
        });
        TableView& o = stored(orderNo);
        // Chippings are stored as "Chipping" at GREEN's 9 per bag with the 4 bags kept.
        QCOMPARE(text(o, "PebChip"), s("Chipping"));
        QCOMPARE(text(o, "PebChipColour"), s("GREEN"));
        QCOMPARE(prices(o, "PebChipPrice"), (QList<double>{9, 9 * 0.2, 9 * 1.2}));
        QCOMPARE(number(o, "PebChipQty"), 4.0);
        // Reopened (and whatever the letter case): chippings, their colour and bags.
        for (const QString& as : {s("Chipping"), s("CHIPPINGS")}) {
            // Writes the kind into the head table directly, in two spellings, to show that the
            // dialog reads either as chippings.
            head().edit();
            head().setValue(s("PebChip"), as);
            head().post();
            openKerbs([&](QDialog& d) {
                QVERIFY(checked(d, "ChippingsRB"));
                QCOMPARE(list(d, "PebChipColourLookup")->currentText(), s("GREEN"));
                // Only the two chipping colours are offered, not the pebble colours.
                QCOMPARE(list(d, "PebChipColourLookup")->count(), 2);
                QCOMPARE(child<QSpinBox>(d, "PebChipQtySpin")->value(), 4);
                click(d, "DoneButton");
            });
            // Done writes the kind back as "Chipping" and the GREEN price of 9 again, whatever
            // spelling was there.
            QCOMPARE(text(stored(orderNo), "PebChip"), s("Chipping"));
            QCOMPARE(number(stored(orderNo), "PebChipPriceExcVAT"), 9.0);
        }
    }

    // ---------------------------------------------------------------- checks

    void doneChecks_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("footstone");
        QTest::addColumn<QString>("pebColour");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("focus");
        // Each row is a combination that Done refuses, with the prompt title and the list that
        // gets focus; an empty pebColour means no pebbles at all.
        QTest::newRow("side without colour") << "CREM" << "NONE" << "NONE" << "" << "Kerb Colour Not Set" << "KerbColourLookup";
        QTest::newRow("colour without side") << "NONE" << "GREY" << "NONE" << "" << "Kerb Side Not Set" << "KerbSideLookup";
        // The title keeps its two spaces, as the dialog writes it.
        QTest::newRow("footstone without size") << "NONE" << "NONE" << "HEADER" << "" << "Footstone Size  Not Set"
                                                << "FootStoneLookup";
        // Pebbles with colour NONE count as pebbles without a colour.
        QTest::newRow("pebbles without colour") << "NONE" << "NONE" << "NONE" << "NONE" << "Pebbles Colour Not Set"
                                                << "PebChipColourLookup";
    }

    void doneChecks()
    {
        QFETCH(QString, side);
        QFETCH(QString, colour);
        QFETCH(QString, footstone);
        QFETCH(QString, pebColour);
        QFETCH(QString, title);
        QFETCH(QString, focus);
        QVariantMap values{{s("Kerb"), side}, {s("KerbColour"), colour}, {s("FootStone"), footstone}};
        // Only a non-empty pebColour adds pebbles, one bag with that colour.
        if (!pebColour.isEmpty())
            values.insert({{s("PebChip"), s("Pebbles")}, {s("PebChipColour"), pebColour}, {s("PebChipQty"), 1}});
        const QString orderNo = addOrder(values);
        openKerbs([&](QDialog& d) {
            // Used by the refusal prompt, whose only button is "&Ok, I Understand".
            script.answer(ui::FirstCommand);
            click(d, "DoneButton");
            // Refused: the dialog stays open.
            QVERIFY(d.isVisible());
            const ui::Question q = script.questions().last();
            QCOMPARE(q.title, title);
            QCOMPARE(q.buttons, QStringList{s("&Ok, I Understand")});
            // Focus is moved to the list that needs putting right.
            QCOMPARE(d.focusWidget(), static_cast<QWidget*>(list(d, focus.toLatin1().constData())));
            // Put right, it closes.
            if (title == QLatin1String("Kerb Colour Not Set"))
                pick(d, "KerbColourLookup", s("GREY"));
            else if (title == QLatin1String("Kerb Side Not Set"))
                pick(d, "KerbColourLookup", s("NONE"));
            else if (title == QLatin1String("Footstone Size  Not Set"))
                pick(d, "FootStoneSizeLookup", s("12X6"));
            else
                pick(d, "PebChipColourLookup", s("WHITE"));
            // The same Done now passes and closes the dialog, using no further answer.
            click(d, "DoneButton");
            QVERIFY(!d.isVisible());
        });
        // For a footstone, the size picked in the dialog is stored.
        if (title.startsWith(QLatin1String("Footstone"))) {
            QCOMPARE(footstoneSize(orderNo), s("12X6"));
            // The footstone price stays at the 0 it had, since the footstone was not looked up
            // again.
            QCOMPARE(number(stored(orderNo), "FootStonePriceExcVAT"), 0.0);  // unchanged: not looked up again
        }
    }

    void clearThenDone()
    {
        // A fully priced order: side, colour and footstone with its size, all of which Clear
        // should empty.
        const QString orderNo = addOrder({{s("Kerb"), s("CREM")}, {s("KerbColour"), s("GREY")}, {s("KerbPriceExcVAT"), 200.0},
                                          {s("KerbColourPriceExcVAT"), 80.0}, {s("FootStone"), s("HEADER")},
                                          {s("FootstoneSize"), s("12X6")}});
        openKerbs([&](QDialog& d) {
            QCOMPARE(list(d, "FootStoneSizeLookup")->currentText(), s("12X6"));
            // Used by the "Clear Order" confirmation; No leaves the stored side CREM.
            script.answer(ui::FirstCommand + 1);  // No: nothing changes
            click(d, "ClearButton");
            QCOMPARE(text(stored(orderNo), "Kerb"), s("CREM"));
            script.answer(ui::FirstCommand);
            click(d, "ClearButton");
            const ui::Question q = script.questions().last();
            QCOMPARE(q.title, s("Clear Order"));
            QCOMPARE(q.footer, s("This operation can not be undone"));
            // No, the second button, is the default of the clear prompt; the second Clear is
            // answered Yes.
            QCOMPARE(q.defaultAnswer, ui::FirstCommand + 1);
            for (const char* l : {"KerbSideLookup", "KerbColourLookup", "FootStoneLookup"})
                QCOMPARE(list(d, l)->currentText(), s("NONE"));
            QVERIFY(!list(d, "FootStoneSizeLookup")->isEnabled());
            // After clearing, the size list is empty rather than showing NONE.
            QCOMPARE(list(d, "FootStoneSizeLookup")->currentText(), QString());
            click(d, "DoneButton");
        });
        TableView& o = stored(orderNo);
        QCOMPARE(text(o, "Kerb"), s("NONE"));
        QCOMPARE(prices(o, "KerbPrice"), (QList<double>{0, 0, 0}));
        QCOMPARE(text(o, "KerbColour"), s("NONE"));
        QCOMPARE(prices(o, "KerbColourPrice"), (QList<double>{0, 0, 0}));
        QCOMPARE(text(o, "FootStone"), s("NONE"));
        // The stored size becomes empty, and the side, colour and footstone NONE with zero prices.
        QCOMPARE(footstoneSize(orderNo), QString());
    }

    void anItemNotFoundKeepsTheStoredPrice()
    {
        // The stored side price of 180 differs from CREM's 200 in the price list, so any fresh
        // lookup would show.
        const QString orderNo = addOrder({{s("Kerb"), s("CREM")}, {s("KerbColour"), s("BLACK")}, {s("KerbPriceExcVAT"), 180.0}});
        openKerbs([&](QDialog& d) {
            // DOUBLE is not in the price list, so Done reports the lookup error.
            typeInto(d, "KerbSideLookup", s("DOUBLE"));
            click(d, "DoneButton");
        });
        QCOMPARE(askedSince(script, 0).last(),
                 QApplication::applicationDisplayName() + s(" | An Error hass occured Kerb Side DOUBLE could not be found"));
        TableView& o = stored(orderNo);
        // The side and its price are left as they were: still CREM at 180.
        QCOMPARE(text(o, "Kerb"), s("CREM"));
        QCOMPARE(number(o, "KerbPriceExcVAT"), 180.0);
    }

    // ---------------------------------------------------------------- through the order editor

    void kerbsThroughTheEditor()
    {
        const QString orderNo = addOrder();
        // The kerbs dialog's parent, the order form, is hidden while it is open.
        onModal("KerbsForm", [&](QDialog& d) {
            QVERIFY(!static_cast<QWidget*>(d.parent())->isVisible());
            pick(d, "KerbSideLookup", s("CREM"));
            click(d, "PebblesRB");
            script.answer(ui::FirstCommand);
            click(d, "DoneButton");
        });
        script.onModal(s("OrderForm"), [&](QDialog& d) {
            auto& form = static_cast<TOrderForm&>(d);
            click(form, "KerbsButton");
            // Recalculates the order after the kerbs dialog closes, so the lines and totals are
            // rebuilt before the order form is rejected.
            form.RecalculateOrder();
            return int(QDialog::Rejected);
        });
        head().setFiltered(false);
        // The head table is put on the new order first, so the editor opens on that order.
        QVERIFY(head().locate(s("OrderNo"), orderNo));
        order_editor::show(nullptr, false, false);

        TableView& lines = *dm().OrderLineTable;
        lines.setFilter(s("(OrderNo = '") + orderNo + s("')"));
        lines.setFiltered(true);
        QStringList found;
        for (int row = 0; row < lines.recordCount(); ++row)
            found << lines.valueAt(row, lines.fieldIndex(s("Description"))).toString() + QLatin1Char('|')
                         + QString::number(lines.valueAt(row, lines.fieldIndex(s("PriceExcVAT"))).toDouble());
        // Side 200 + colour 100 + one bag of pebbles at 10.
        QVERIFY2(found.contains(s("CREM, BLACK. Pebbles WHITE x 1|310")), qPrintable(found.join(s(", "))));
        // 310 net plus 20 percent VAT gives 372.
        QCOMPARE(number(stored(orderNo), "TotalIncVat"), 372.0);
    }

    // ---------------------------------------------------------------- sundries

    void sundryRules_data()
    {
        // A non-empty message means the description is refused, with the text shown.
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("message");
        QTest::newRow("foundation") << "New Foundation" << "To add a new foundation to an order only use the\rcheck box provided on the main form";
        // Matched inside other words too: "newfound" counts as a new foundation.
        QTest::newRow("foundation run together") << "a newfound base" << "To add a new foundation to an order only use the\rcheck box provided on the main form";
        QTest::newRow("pinnings") << "namm pins" << "To add NAMM Pinnings to an order only use the\rcheck box provided on the main form";
        // An empty message means the description is allowed.
        QTest::newRow("a gate") << "GATE" << "";
    }

    void sundryRules()
    {
        QFETCH(QString, description);
        QFETCH(QString, message);
        QCOMPARE(extras::refusedSundryMessage(description), message);
        // 12.5 net at 20 percent gives 2.5 VAT and 15 in all.
        const extras::SundryPrice p = extras::sundryPrice(12.5, 20);
        QCOMPARE(p.vat, 2.5);
        QCOMPARE(p.incVat, 15.0);
        // Singular for 0 and 1, plural from 2.
        QCOMPARE(extras::sundryCountText(0), s("0 Sundry"));
        QCOMPARE(extras::sundryCountText(1), s("1 Sundry"));
        QCOMPARE(extras::sundryCountText(2), s("2 Sundries"));
    }

    void sundriesAddedAndCounted()
    {
        const QString orderNo = addOrder({{s("Kerb"), s("CREM")}, {s("KerbColour"), s("BLACK")}, {s("PebChip"), s("Pebbles")},
                                          {s("PebChipColour"), s("WHITE")}, {s("PebChipQty"), 3}});
        onModal("SundryEditForm", [&](QDialog& list) {
            QCOMPARE(list.windowTitle(), s("Sundries"));
            QCOMPARE(list.parentWidget(), editor.get());
            // With no sundries, the count and the three totals read zero.
            QCOMPARE(panels(list), (QStringList{s("0 Sundry"), s("Total Exc. Vat £0.00"), s(" VAT £0.00"), s("Total Inc. VAT £0.00")}));
            QCOMPARE(child<QLineEdit>(list, "KerbSideEdit")->text(), s("CREM"));
            // The kerb summary fields show the order's side and its pebbles as "kind colour x
            // bags".
            QCOMPARE(child<QLineEdit>(list, "PebChipEdit")->text(), s("Pebbles WHITE x 3"));
            // Nothing to delete yet, so Delete is disabled.
            QVERIFY(!child(list, "DeleteButton")->isEnabled());
            // Added, its cost left: priced and stored.
            onModal("SundryForm", [&](QDialog& d) {
                QVERIFY(!list.isVisible());
                QCOMPARE(d.windowTitle(), s("Enter New Sundry"));
                QCOMPARE(d.focusWidget(), child<QWidget>(d, "DescriptionEdit"));
                typeBox(d, "DescriptionEdit", s("gate"));
                // The description is upper-cased as it is typed.
                QCOMPARE(child<QLineEdit>(d, "DescriptionEdit")->text(), s("GATE"));
                typeBox(d, "ExcVatEdit", s("12.5"));
                // Return leaves the net box, which fills VAT and the total from 12.5 at 20
                // percent.
                QCOMPARE(child<QLineEdit>(d, "VatEdit")->text(), s("2.5"));
                QCOMPARE(child<QLineEdit>(d, "IncVatEdit")->text(), s("15"));
                click(d, "DoneButton");
            });
            click(list, "AddButton");
            QVERIFY(list.isVisible());
            QCOMPARE(panels(list), (QStringList{s("1 Sundry"), s("Total Exc. Vat £12.50"), s(" VAT £2.50"), s("Total Inc. VAT £15.00")}));
            // Added with "Done" straight after typing the cost: stored all the same.
            onModal("SundryForm", [&](QDialog& d) {
                typeBox(d, "DescriptionEdit", s("vase"));
                // No Return after the cost, so the leave handling has not run; Done still prices
                // and stores it as 10, 2 and 12.
                typeBox(d, "ExcVatEdit", s("10"), false);
                click(d, "DoneButton");
            });
            click(list, "AddButton");
            QCOMPARE(panels(list).first(), s("2 Sundries"));
            click(list, "DoneButton");
        });
        links().openSundries(editor.get());
        // Sundries are numbered from 1 in the order they were added.
        QCOMPARE(sundryRows(orderNo), (QStringList{s("1|GATE|12.5|2.5|15"), s("2|VASE|10|2|12")}));
        // Each add writes one log entry with the order number and the upper-cased description.
        QCOMPARE(changeLog().mid(changeLog().size() - 2),
                 (QStringList{orderNo + s(" Added Sundry - GATE"), orderNo + s(" Added Sundry - VASE")}));
    }

    void refusedDescriptionsAndRemoval()
    {
        const QString orderNo = addOrder();
        onModal("SundryEditForm", [&](QDialog& list) {
            // A new foundation, closed with Alt+F4: refused, then removed before it was stored.
            onModal("SundryForm", [&](QDialog& d) {
                typeBox(d, "DescriptionEdit", s("New Foundation"));
                // Used by the refusal's follow-up prompt, whose first button is "&Edit", after the
                // close attempt.
                script.answer(ui::FirstCommand);  // "&Edit"
                // close() is what Alt+F4 calls; the dialog refuses to close.
                d.close();
                QVERIFY(d.isVisible());
                QCOMPARE(askedSince(script, 0).mid(askedSince(script, 0).size() - 2),
                         (QStringList{QApplication::applicationDisplayName()
                                          + s(" | To add a new foundation to an order only use the\rcheck box provided on the main form"),
                                      s("No Description | Description can not be left blank")}));
                // The refused description is emptied, which is why the "No Description" prompt
                // follows the refusal.
                QCOMPARE(child<QLineEdit>(d, "DescriptionEdit")->text(), QString());
                // "&Remove" drops the sundry that was never stored.
                script.answer(ui::FirstCommand + 1);  // "&Remove"
                click(d, "DoneButton");
            });
            click(list, "AddButton");
            // Nothing was added, so the count is still zero.
            QCOMPARE(panels(list).first(), s("0 Sundry"));
            // A stored sundry renamed to pinnings and removed: gone, and the log says removed.
            onModal("SundryForm", [&](QDialog& d) {
                typeBox(d, "DescriptionEdit", s("gate"));
                typeBox(d, "ExcVatEdit", s("20"));
                click(d, "DoneButton");
            });
            click(list, "AddButton");
            onModal("SundryForm", [&](QDialog& d) {
                QCOMPARE(d.windowTitle(), s("Edit Sundry"));
                QCOMPARE(child<QLineEdit>(d, "DescriptionEdit")->text(), s("GATE"));
                typeBox(d, "DescriptionEdit", s("namm pins"));
                // The second button again removes the refused, already stored sundry, this time
                // from the table.
                script.answer(ui::FirstCommand + 1);
                click(d, "DoneButton");
            });
            // An empty model index is enough: the grid opens the current row, the GATE just added,
            // in the edit dialog.
            emit child<ui::DatasetGrid>(list, "SundriesGrid")->doubleClicked({});
            click(list, "DoneButton");
        });
        links().openSundries(editor.get());
        QVERIFY(sundryRows(orderNo).isEmpty());
        const QStringList log = changeLog();
        QCOMPARE(log.last(), orderNo + s(" Removed Sundry - GATE"));
        // The removed foundation left no log entry with an empty description.
        QVERIFY(!log.contains(orderNo + s(" Added Sundry - ")));
    }

    void deletingRenumbers()
    {
        const QString orderNo = addOrder();
        // Three sundries written straight into the table with no prices; the dialogs never see
        // them being added.
        for (const char* d : {"ONE", "TWO", "THREE"}) {
            TableView& t = *dm().SundriesTable;
            t.setFilter(s("(OrderNo = '") + orderNo + s("')"));
            t.setFiltered(true);
            t.append();
            t.setValue(s("Description"), s(d));
            t.post();
        }
        onModal("SundryEditForm", [&](QDialog& list) {
            TableView& t = *dm().SundriesTable;
            // From the list: "No" keeps it.
            t.moveTo(1);
            // No keeps the sundry, and the count stays at three.
            script.answer(ui::FirstCommand + 1);
            click(list, "DeleteButton");
            const ui::Question q = script.questions().last();
            QCOMPARE(q.title, s("Sundry Deletion"));
            QCOMPARE(q.content, s("You are about to delete TWO from the sundry table."));
            QCOMPARE(q.defaultAnswer, ui::FirstCommand + 1);
            QCOMPARE(panels(list).first(), s("3 Sundries"));
            // From the sundry dialog, the middle one.
            t.moveTo(1);
            onModal("SundryForm", [&](QDialog& d) {
                // Yes to the sundry dialog's own delete prompt, which closes that dialog.
                script.answer(ui::FirstCommand);
                click(d, "DeleteButton");
                QCOMPARE(script.questions().last().content, s("You are about to delete this sundry."));
            });
            emit child<ui::DatasetGrid>(list, "SundriesGrid")->doubleClicked({});
            QCOMPARE(panels(list).first(), s("2 Sundries"));
            click(list, "DoneButton");
        });
        links().openSundries(editor.get());
        // THREE is renumbered from 3 to 2 once TWO is gone.
        QCOMPARE(sundryRows(orderNo), (QStringList{s("1|ONE|0|0|0"), s("2|THREE|0|0|0")}));
        QCOMPARE(changeLog().last(), orderNo + s(" Deleted Sundry - TWO"));
    }

    void kerbsFromTheSundries()
    {
        const QString orderNo = addOrder();
        onModal("SundryEditForm", [&](QDialog& list) {
            QCOMPARE(child<QLineEdit>(list, "KerbSideEdit")->text(), s("NONE"));
            // The list's kerb fields are read again after the kerbs dialog closes, so they show
            // GRAVE with BLACK.
            openKerbsOver(list);
            QCOMPARE(child<QLineEdit>(list, "KerbSideEdit")->text(), s("GRAVE"));
            QCOMPARE(child<QLineEdit>(list, "KerbColourEdit")->text(), s("BLACK"));
            click(list, "DoneButton");
        });
        links().openSundries(editor.get());
        // The side picked through the sundries list is stored on the order.
        QCOMPARE(text(stored(orderNo), "Kerb"), s("GRAVE"));
    }

    void sundriesThroughTheEditor()
    {
        const QString orderNo = addOrder();
        onModal("SundryEditForm", [&](QDialog& list) {
            onModal("SundryForm", [&](QDialog& d) {
                typeBox(d, "DescriptionEdit", s("gate"));
                typeBox(d, "ExcVatEdit", s("12.5"));
                click(d, "DoneButton");
            });
            click(list, "AddButton");
            click(list, "DoneButton");
        });
        script.onModal(s("OrderForm"), [&](QDialog& d) {
            // Opens the sundries list from the order form; the new sundry's line is rebuilt
            // without an explicit RecalculateOrder call.
            click(d, "SundriesButton");
            return int(QDialog::Rejected);
        });
        head().setFiltered(false);
        QVERIFY(head().locate(s("OrderNo"), orderNo));
        order_editor::show(nullptr, false, false);
        QVERIFY2(lines(orderNo).contains(s("GATE|12.5")), qPrintable(lines(orderNo).join(s(", "))));
        // The 12.5 sundry is the only priced item, giving a total of 15 with VAT.
        QCOMPARE(number(stored(orderNo), "TotalIncVat"), 15.0);
    }
};

int main(int argc, char** argv)
{
    // A QApplication must exist before any widget; the locale is then set up for the test
    // database.
    QApplication app(argc, argv);
    testdb::fixLocale();
    TestKerbs tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_kerbs.moc"
