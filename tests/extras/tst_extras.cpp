// The extras dialogs of the order header (cleaning, tubs, flower container, etching,
// discount, custom stone, photo tiles) over a fresh data folder with the rows a workshop
// starts with: opened through the order editor's links and the modal seam, driven through
// their controls and the scripted prompts, and read back from the tables. The last tests
// open the order editor itself, use one dialog and check the rebuilt lines and totals.

#include "WidgetSteps.h"
#include "OrderSteps.h"
#include "DataFolder.h"
#include "TestDb.h"

#include "data/Alias.h"
#include "data/DataModules.h"
#include "data/dmOrder.h"
#include "extras/ExtrasLinks.h"
#include "extras/OrderExtras.h"
#include "extras/frmCustomStone.h"
#include "extras/frmPhotoTiles.h"
#include "orders/OrderEditorEntry.h"
#include "orders/OrderEditorLinks.h"
#include "orders/frmOrder.h"
#include "platform/Clock.h"
#include "platform/Fonts.h"
#include "shell/frmMain.h"
#include "tools/qvdata/Seed.h"
#include "ui/DatasetGrid.h"
#include "ui/LocateDialog.h"
#include "ui/ScriptedPrompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using engine::TableView;
using Steps = std::function<void(QDialog&)>;

using namespace testui;
using namespace testorder;

namespace {


// Looks up the named line edit under the widget; every helper below reaches the price and name
// boxes through it.
QLineEdit* box(QWidget& w, const char* name)
{
    return child<QLineEdit>(w, name);
}

// Types into a box key by key as a user does (replacing what it held), without leaving it.
void typeKeys(QWidget& w, const char* name, const QString& keys)
{
    // Selecting everything and pressing Backspace empties the box first, so the keys replace its
    // contents instead of adding to them; with an empty `keys` the box is just left empty.
    QLineEdit* edit = box(w, name);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    // Each character goes in as its Latin-1 key, so only characters with a Latin-1 form can be
    // typed this way.
    for (const QChar c : keys)
        QTest::keyClick(edit, c.toLatin1());
}

// Types into a box and leaves it with Enter.
void type(QWidget& w, const char* name, const QString& keys)
{
    typeKeys(w, name, keys);
    // Return is the key the dialogs take as leaving the box; the discount test shows that net-box
    // totals are worked out only at this point.
    QTest::keyClick(box(w, name), Qt::Key_Return);
}

QStringList prices(QWidget& w)
{
    // Read in the order net, VAT, gross and compared as the shown text, so "0.00" (as loaded) and
    // "45" (as worked out) are different values.
    return {box(w, "ExcVatEdit")->text(), box(w, "VatEdit")->text(), box(w, "IncVatEdit")->text()};
}

// The messages and questions asked since `from`, as "title | content".
QStringList askedSince(const ui::ScriptedPrompts& script, qsizetype from)
{
    QStringList out;
    // The script records the windows opened through it as well, with kind Modal; those are skipped
    // so only the messages and questions put to the user remain.
    for (qsizetype i = from; i < script.questions().size(); ++i) {
        const ui::Question& q = script.questions().at(i);
        if (q.kind != ui::Question::Kind::Modal)
            out << q.title + s(" | ") + q.content;
    }
    return out;
}

}  // namespace

// Each test gets a fresh data folder with the seeded rows, new data modules, an empty prompt
// script and the extras links installed. Each extras dialog is driven through the modal seam by
// handlers registered before the link that opens it is called. Results are then read back from the
// stored order row.
class TestExtras : public QObject {
    Q_OBJECT

    std::unique_ptr<testdb::DataFolder> folder;
    // Rebuilt in `init` after the seed rows are written, so its tables open over the starting
    // data.
    std::unique_ptr<data::DataModules> modules;
    // Holds the modal handlers and the queued answers; `cleanup` checks that every queued answer
    // was used.
    ui::ScriptedPrompts script;
    // While it exists, prompts and modal windows go to `script` instead of the screen; reset
    // before the modules and folder go.
    std::unique_ptr<ui::PromptOverride> useScript;
    std::unique_ptr<QWidget> editor;  // the window the dialogs open over

    // The shared link table that `init` empties and `installExtrasLinks` fills, so the tests call
    // the same entry points the order editor uses.
    orders::OrderEditorLinks& links() { return orders::editorLinks(); }

    // An order with the new-order defaults and then these values, current in the header view.
    QString addOrder(const QVariantMap& values = {})
    {
        // Works on the shared header view, so the new order stays its current row for `stored` and
        // for the editor tests.
        TableView& h = head();
        h.setFiltered(false);
        h.append();
        // Read straight after `append`, before any value is set, so this is the number the
        // new-order defaults gave the row.
        const QString no = text(h, "OrderNo");
        h.edit();
        h.setValue(s("Name"), s("Ann Evans"));
        // Applied after the name, so a caller's values can override both the defaults and the
        // name.
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            h.setValue(it.key(), it.value());
        h.post();
        platform::Clock::advance(1000);  // the next order gets a number of its own
        return no;
    }

    // Adds one row to any table view with only the given fields set; other fields keep whatever
    // defaults the table gives new rows.
    static void addRow(TableView& view, const QVariantMap& values)
    {
        view.setFiltered(false);
        view.append();
        // Calling `edit` only when `append` has not already left the view editing avoids a second
        // `edit` on the new row.
        if (!view.isEditing())
            view.edit();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            view.setValue(it.key(), it.value());
        view.post();
    }

    static void addTub(const QString& group, const QString& desc, double net)
    {
        // Tubs live in the kerbs table, told apart by Group ("Tub" or "BTub"), priced at 20%: a
        // net of 40 gives VAT 8 and gross 48, as the editor test expects for GRANITE.
        addRow(*dm().KerbsTable, {{s("Group"), group}, {s("Desc"), desc}, {s("ExcVat"), net}, {s("VAT"), net * 0.2},
                                  {s("IncVat"), net * 1.2}});
        // Both grouped views are refreshed so the tubs dialog sees the new row in its group's list
        // and enables that group's button.
        dm().TubTable->refresh();
        dm().BTubTable->refresh();
    }

    static void addStone(const QString& desc, double net, bool active = true)
    {
        // Stock rows marked as stones at a 20% rate; `active` false gives the inactive stone that
        // the pick list must leave out.
        addRow(*dm().AllStockTable, {{s("Description"), desc}, {s("PriceExcVat"), net}, {s("Vatrate"), 20.0},
                                     {s("Active"), active}, {s("IsStone"), true}, {s("IsSundry"), false}});
        // The stones view is refreshed so the custom-stone dialog and its grid list the new stone.
        dm().StonesTable->refresh();
    }

    static void addTile(const QString& desc, double net)
    {
        // Same 20% pricing as tubs: a net of 40 gives a gross of 48, the value shown in the picker
        // grid.
        addRow(*dm().PhotoTilesTable, {{s("Desc"), desc}, {s("ExcVat"), net}, {s("VAT"), net * 0.2}, {s("IncVat"), net * 1.2}});
    }

    // Registers `steps` for the window and closes it with Cancel unless the steps closed it.
    void onModal(const char* window, Steps steps)
    {
        // `steps` is captured by value because the handler is kept by the script and runs later,
        // when the link opens the window.
        script.onModal(QLatin1String(window), [steps](QDialog& d) {
            steps(d);
            // The value returned here is not what the tests check; what reaches the order comes
            // from the buttons the steps click.
            return int(QDialog::Rejected);
        });
    }

private slots:
    void initTestCase()
    {
        // UK English gives "," thousands separators, "." decimals and "£", which the expected
        // texts such as "1,250.00" and "£1,100.00" rely on.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }

    void init()
    {
        // A new folder per test, so no order, tub, stone or tile from another test is seen.
        folder = std::make_unique<testdb::DataFolder>();
        // The clock is fixed before the seed and the first order, so the order numbers and dates
        // made from it repeat from run to run.
        platform::Clock::setFixed(QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
        tools::Seed::write(*data::Alias::connection());
        // Created only after `Seed::write`, so its tables open over the seeded rows.
        modules = std::make_unique<data::DataModules>();
        script.clear();
        useScript = std::make_unique<ui::PromptOverride>(script);
        // Cleared before the extras links are installed, so no link set by an earlier test is left
        // behind.
        orders::editorLinks() = {};
        extras::installExtrasLinks();
        editor = std::make_unique<QWidget>();
    }

    void cleanup()
    {
        // A queued answer left unused means an expected question was never asked, so the test
        // fails here.
        QCOMPARE(script.remaining(), 0);
        editor.reset();
        orders::editorLinks() = {};
        // The stock window opener is cleared as well, so the custom-stone tests fall back to the
        // pick list.
        extras::stockWindowOpener() = {};
        useScript.reset();
        // Modules go before the folder, so the tables are closed before their data is removed.
        modules.reset();
        folder.reset();
        platform::Clock::reset();
    }

    // ---------------------------------------------------------------- cleaning

    void cleaningCustomPrice()
    {
        const QString orderNo = addOrder();
        onModal("CleaningForm", [&](QDialog& d) {
            QCOMPARE(d.windowTitle(), s("Clean Price"));
            QCOMPARE(d.parentWidget(), editor.get());
            // No close button, and as below Escape does not close it either: "Done" is the only
            // way out.
            QVERIFY(!(d.windowFlags() & Qt::WindowCloseButtonHint));
            QVERIFY(child<QRadioButton>(d, "NoneRB")->isChecked());
            QVERIFY(!box(d, "ExcVatEdit")->isEnabled());
            QCOMPARE(prices(d), (QStringList{"0.00", "0.00", "0.00"}));
            QCOMPARE(child(d, "ClearButton")->toolTip(), s("Clear price Information"));
            click(d, "CustomRB");
            QVERIFY(box(d, "ExcVatEdit")->isEnabled());
            // With the rate of 20 passed to `openCleaning`, a net of 45 gives VAT 9 and gross 54
            // once Return leaves the box.
            type(d, "ExcVatEdit", s("45"));
            QCOMPARE(prices(d), (QStringList{"45", "9", "54"}));
            d.reject();  // Escape does not close it: "Done" is the way out
            QVERIFY(d.isVisible());
            click(d, "DoneButton");
        });
        links().openCleaning(editor.get(), 20);
        TableView& o = stored(orderNo);
        // "Custom" is stored as the description "Other".
        QCOMPARE(text(o, "CleanDesc"), s("Other"));
        QVERIFY(!o.fieldByName(s("Clean")).asBoolean());  // the editor sets it from CleanDesc
        QCOMPARE(number(o, "CleanExcVAT"), 45.0);
        QCOMPARE(number(o, "CleanVAT"), 9.0);
        QCOMPARE(number(o, "CleanIncVAT"), 54.0);

        // Opened again on "Other": its price, "Custom" chosen, the gross box focused.
        onModal("CleaningForm", [&](QDialog& d) {
            QVERIFY(child<QRadioButton>(d, "CustomRB")->isChecked());
            QCOMPARE(prices(d), (QStringList{"45", "9", "54"}));
            // Reopening on a custom price puts focus in the gross box, so a new total can be typed
            // at once.
            QCOMPARE(d.focusWidget(), box(d, "IncVatEdit"));
            // "Clear", then a gross of 60 typed.
            click(d, "ClearButton");
            QVERIFY(child<QRadioButton>(d, "NoneRB")->isChecked());
            QCOMPARE(text(stored(orderNo), "CleanDesc"), s("Other"));  // written by "Done" only
            click(d, "CustomRB");
            // No Return here: the gross is worked back while typing, 60 / 1.2 = 50 net and 10 VAT.
            typeKeys(d, "IncVatEdit", s("60"));
            QCOMPARE(prices(d), (QStringList{"50", "10", "60"}));
            click(d, "DoneButton");
        });
        links().openCleaning(editor.get(), 20);
        QCOMPARE(number(stored(orderNo), "CleanExcVAT"), 50.0);
        QCOMPARE(number(stored(orderNo), "CleanIncVAT"), 60.0);

        // "&None" clears the order's cleaning at once, before "Done".
        onModal("CleaningForm", [&](QDialog& d) {
            // Unlike "Clear", choosing "&None" writes straight away, as the checks before "Done"
            // show.
            click(d, "NoneRB");
            TableView& now = stored(orderNo);
            QCOMPARE(text(now, "CleanDesc"), s("None"));
            QCOMPARE(number(now, "CleanExcVAT"), 0.0);
            QCOMPARE(number(now, "CleanIncVAT"), 0.0);
            click(d, "DoneButton");
        });
        links().openCleaning(editor.get(), 20);
    }

    void cleaningRefusesAnEmptyBox()
    {
        const QString orderNo = addOrder({{s("CleanDesc"), s("Other")}, {s("CleanExcVAT"), 45.0}, {s("CleanVAT"), 9.0},
                                          {s("CleanIncVAT"), 54.0}});
        onModal("CleaningForm", [&](QDialog& d) {
            // The net box is emptied and left empty, which "Done" must refuse.
            typeKeys(d, "ExcVatEdit", QString());
            click(d, "DoneButton");
            QVERIFY(d.isVisible());
            QCOMPARE(script.questions().last().title, s("Clean Price"));
            // The refusal is titled like the dialog and names the "Exc. VAT" box; the stored price
            // stays 45 until a valid value is given.
            QVERIFY(script.questions().last().content.contains(s("\"Exc. VAT\"")));
            QCOMPARE(number(stored(orderNo), "CleanExcVAT"), 45.0);
            typeKeys(d, "ExcVatEdit", s("40"));
            click(d, "DoneButton");  // the box still being typed in is finished first
        });
        links().openCleaning(editor.get(), 20);
        // 40 typed without Return is taken by "Done": 40 net at 20% gives a gross of 48.
        QCOMPARE(number(stored(orderNo), "CleanExcVAT"), 40.0);
        QCOMPARE(number(stored(orderNo), "CleanIncVAT"), 48.0);
    }

    // ---------------------------------------------------------------- tubs

    void tubsEmptyGroups_data()
    {
        // Each row seeds a Tub row, a BTub row, both or neither, and gives the message expected at
        // opening, empty when none is expected.
        QTest::addColumn<bool>("tubs");
        QTest::addColumn<bool>("bTubs");
        QTest::addColumn<QString>("message");
        QTest::newRow("BTubs empty") << true << false
                                     << s("Until you populate BTUBs you will not be able to set TUB or BTUB");
        QTest::newRow("Tubs empty") << false << true
                                    << s("Until you populate TUBs you will not be able to set TUB or BTUB");
        QTest::newRow("both empty") << false << false
                                    << s("Until you populate BTUBs and/or TUBs you will not be able to set TUB or BTUB");
        QTest::newRow("both filled") << true << true << QString();
    }

    void tubsEmptyGroups()
    {
        QFETCH(bool, tubs);
        QFETCH(bool, bTubs);
        QFETCH(QString, message);
        if (tubs)
            addTub(s("Tub"), s("GRANITE"), 40);
        if (bTubs)
            addTub(s("BTub"), s("BLACK"), 25);
        addOrder();
        onModal("TubsForm", [&](QDialog& d) {
            QCOMPARE(d.windowTitle(), s("Tubs"));
            QVERIFY(child<QRadioButton>(d, "NoneRB")->isChecked());
            QVERIFY(child<QComboBox>(d, "TubLookup")->isHidden());
            // Each kind's radio button is enabled only when its group has at least one row.
            QCOMPARE(child<QRadioButton>(d, "TubRB")->isEnabled(), tubs);
            QCOMPARE(child<QRadioButton>(d, "BTubRB")->isEnabled(), bTubs);
            click(d, "DoneButton");
        });
        links().openTubs(editor.get());
        const QStringList asked = askedSince(script, 0);
        // The warning is titled with the application's display name; with both groups filled
        // nothing at all may be asked.
        QCOMPARE(asked, message.isEmpty() ? QStringList() : QStringList{QApplication::applicationDisplayName() + s(" | ") + message});
    }

    void tubChosenAndShownAgain()
    {
        // Two BTub rows and one Tub row, so the BTub list must show exactly the two BTub tubs.
        addTub(s("BTub"), s("BLACK"), 25);
        addTub(s("BTub"), s("GREY"), 30);
        addTub(s("Tub"), s("GRANITE"), 40);
        const QString orderNo = addOrder({{s("TubType"), s("none")}});
        onModal("TubsForm", [&](QDialog& d) {
            auto* list = child<QComboBox>(d, "TubLookup");
            click(d, "BTubRB");
            QVERIFY(!list->isHidden());
            // Choosing the kind writes it at once, in upper case, before any tub is picked.
            QCOMPARE(text(stored(orderNo), "TubType"), s("BTUB"));
            // Neither "Done" nor closing leaves a kind without a tub on the order.
            click(d, "DoneButton");
            QVERIFY(d.isVisible());
            QCOMPARE(script.questions().last().content, s("Please choose a tub from the BTUB list, or choose None for no tub."));
            d.reject();
            QVERIFY(d.isVisible());
            // Only BLACK and GREY: the GRANITE tub of the other group is not offered.
            QCOMPARE(list->count(), 2);
            list->setCurrentIndex(1);
            // `setCurrentIndex` does not emit `activated`, which the dialog reacts to, so the
            // signal is emitted by hand as a user's pick would.
            emit list->activated(1);
            click(d, "DoneButton");
        });
        links().openTubs(editor.get());
        TableView& o = stored(orderNo);
        // Once a tub is picked, the kind is stored as the group's own spelling "BTub", and the
        // prices come from the row: 30 net, 36 gross.
        QCOMPARE(text(o, "TubType"), s("BTub"));
        QCOMPARE(text(o, "Tub"), s("GREY"));
        QCOMPARE(number(o, "TubPriceExcVAT"), 30.0);
        QCOMPARE(number(o, "TubPriceIncVAT"), 36.0);

        // Opened again, whatever the letter case of the kind: "&BTUB" with that tub.
        head().edit();
        // Stored in lower case to show that the kind is matched whatever its case.
        head().setValue(s("TubType"), s("btub"));
        head().post();
        onModal("TubsForm", [&](QDialog& d) {
            QVERIFY(child<QRadioButton>(d, "BTubRB")->isChecked());
            QCOMPARE(child<QComboBox>(d, "TubLookup")->currentText(), s("GREY"));
            // "N&one" takes the tub off at once.
            click(d, "NoneRB");
            TableView& now = stored(orderNo);
            QCOMPARE(text(now, "TubType"), s("NONE"));
            QCOMPARE(text(now, "Tub"), QString());
            QCOMPARE(number(now, "TubPriceExcVAT"), 0.0);
            QVERIFY(child<QComboBox>(d, "TubLookup")->isHidden());
            click(d, "DoneButton");
        });
        links().openTubs(editor.get());
        QCOMPARE(text(stored(orderNo), "TubType"), s("NONE"));
    }

    // ---------------------------------------------------------------- flower container

    void flowerContainer_data()
    {
        // `fc` is the code on the order, `shown` the button expected checked at opening, `pick`
        // the button clicked (none if empty) and `stored` the code expected after "Done".
        QTest::addColumn<QString>("fc");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("pick");
        QTest::addColumn<QString>("stored");
        // A lower-case code still selects its button, and "Done" alone stores it back in upper
        // case.
        QTest::newRow("lower case code") << "2lr" << "TwoLRRB" << QString() << "2LR";
        QTest::newRow("none") << "NON" << "NoneRB" << "TwoNWRB" << "2NW";
        // A code with no button opens on "None" like "NON" does, and picking a button replaces it.
        QTest::newRow("unknown code") << "XX" << "NoneRB" << "OneLRB" << "1L";
    }

    void flowerContainer()
    {
        QFETCH(QString, fc);
        QFETCH(QString, shown);
        QFETCH(QString, pick);
        QFETCH(QString, stored);
        const QString orderNo = addOrder({{s("FC"), fc}});
        onModal("FlowerForm", [&](QDialog& d) {
            QVERIFY(child<QRadioButton>(d, shown.toLatin1().constData())->isChecked());
            QCOMPARE(child<QGroupBox>(d, "FlowerContainerGroup")->title(), s("Flower Container"));
            if (!pick.isEmpty())
                click(d, pick.toLatin1().constData());
            click(d, "DoneButton");
        });
        links().openFlowerContainer(editor.get());
        // The local `stored` string hides the `stored` function, so the function is named from the
        // global namespace.
        QCOMPARE(text(::stored(orderNo), "FC"), stored);
    }

    // ---------------------------------------------------------------- etching

    void etchingPriceAndRate()
    {
        const QString orderNo = addOrder();
        onModal("EtchingsForm", [&](QDialog& d) {
            QCOMPARE(d.windowTitle(), s("Etching"));
            auto* group = child<QGroupBox>(d, "EtchingGroup");
            QVERIFY(!group->isChecked());
            // An unticked etching shows "None" and zero prices.
            QCOMPARE(box(d, "DescEdit")->text(), s("None"));
            QCOMPARE(prices(d), (QStringList{"0.00", "0.00", "0.00"}));
            group->setChecked(true);
            type(d, "DescEdit", s("rose"));
            type(d, "ExcVatEdit", s("50"));
            // 50 net at the rate 20 gives 10 VAT and 60 gross.
            QCOMPARE(prices(d), (QStringList{"50", "10", "60"}));
            // Typed key by key: the box typed into is never rewritten under the cursor.
            typeKeys(d, "IncVatEdit", s("10."));
            // 10 / 1.2 = 8.333, shown as 8.33, with 1.67 VAT, while the box keeps "10." exactly as
            // typed.
            QCOMPARE(prices(d), (QStringList{"8.33", "1.67", "10."}));
            QTest::keyClick(box(d, "IncVatEdit"), '5');
            // With "10.5" the net becomes 8.75 and VAT 1.75.
            QCOMPARE(prices(d), (QStringList{"8.75", "1.75", "10.5"}));
            typeKeys(d, "IncVatEdit", s("30"));
            QCOMPARE(prices(d), (QStringList{"25", "5", "30"}));
            click(d, "DoneButton");
        });
        links().openEtching(editor.get(), 20);
        TableView& o = stored(orderNo);
        // The description is stored in upper case, and the rate passed to the link is stored with
        // the price.
        QCOMPARE(text(o, "Etching1Desc"), s("ROSE"));
        QCOMPARE(number(o, "Etching1ExcVat"), 25.0);
        QCOMPARE(number(o, "Etching1VatRate"), 20.0);

        // A rate already on the order stays; the price shows worked from the net.
        head().edit();
        head().setValue(s("Etching1VatRate"), 17.5);
        head().post();
        onModal("EtchingsForm", [&](QDialog& d) {
            QVERIFY(child<QGroupBox>(d, "EtchingGroup")->isChecked());
            QCOMPARE(box(d, "DescEdit")->text(), s("ROSE"));
            // The shown VAT and gross are still worked at 20%, not at the 17.5 now on the order.
            QCOMPARE(prices(d), (QStringList{"25", "5", "30"}));
            typeKeys(d, "IncVatEdit", s("2.5"));
            click(d, "DoneButton");
        });
        links().openEtching(editor.get(), 20);
        QCOMPARE(number(stored(orderNo), "Etching1VatRate"), 17.5);
        // The typed gross of 2.5 is divided by 1.2, the rate passed in: 2.0833 is stored as 2.08,
        // while the stored rate stays 17.5.
        QCOMPARE(number(stored(orderNo), "Etching1ExcVat"), 2.08);

        // Unticked: "None", no price and no rate.
        onModal("EtchingsForm", [&](QDialog& d) {
            // Unticking resets the boxes at once, before "Done".
            child<QGroupBox>(d, "EtchingGroup")->setChecked(false);
            QCOMPARE(box(d, "DescEdit")->text(), s("None"));
            QCOMPARE(prices(d), (QStringList{"0.00", "0.00", "0.00"}));
            click(d, "DoneButton");
        });
        links().openEtching(editor.get(), 20);
        TableView& none = stored(orderNo);
        QCOMPARE(text(none, "Etching1Desc"), s("None"));
        QCOMPARE(number(none, "Etching1ExcVat"), 0.0);
        QCOMPARE(number(none, "Etching1VatRate"), 0.0);
    }

    void etchingNeedsADescription()
    {
        const QString orderNo = addOrder();
        onModal("EtchingsForm", [&](QDialog& d) {
            child<QGroupBox>(d, "EtchingGroup")->setChecked(true);
            // Ticking the group clears the "None" text and leaves the description empty, which
            // "Done" then refuses.
            QCOMPARE(box(d, "DescEdit")->text(), QString());  // entering it cleared "None"
            type(d, "ExcVatEdit", s("50"));
            click(d, "DoneButton");
            QVERIFY(d.isVisible());
            // The order still has its new-order "NONE": the refused "Done" wrote nothing.
            QCOMPARE(text(stored(orderNo), "Etching1Desc"), s("NONE"));
            d.reject();
        });
        links().openEtching(editor.get(), 20);
        // Two entries: the window itself and the one refusal shown at "Done".
        QCOMPARE(script.questions().size(), 2);
    }

    // ---------------------------------------------------------------- discount

    void discount()
    {
        const QString orderNo = addOrder();
        onModal("DiscountForm", [&](QDialog& d) {
            QCOMPARE(d.windowTitle(), s("Discount"));
            // Opens on the values passed in the brace list below: 30 net, 6 VAT, 36 gross.
            QCOMPARE(prices(d), (QStringList{"30", "6", "36"}));
            QCOMPARE(d.focusWidget(), box(d, "ExcVatEdit"));
            QCOMPARE(child(d, "DoneButton")->toolTip(), s("Click to save changes && close form"));
            click(d, "ClearButton");
            QCOMPARE(prices(d), (QStringList{"0.00", "0.00", "0.00"}));
            typeKeys(d, "ExcVatEdit", s("40"));
            // The net box is worked out only when it is left, so VAT and gross still show the
            // cleared zeros here.
            QCOMPARE(prices(d), (QStringList{"40", "0.00", "0.00"}));  // worked out on leaving
            QTest::keyClick(box(d, "ExcVatEdit"), Qt::Key_Return);
            QCOMPARE(prices(d), (QStringList{"40", "8", "48"}));
            typeKeys(d, "IncVatEdit", s("12"));
            // The gross is worked back while typing: 12 / 1.2 = 10 net and 2 VAT.
            QCOMPARE(prices(d), (QStringList{"10", "2", "12"}));
            click(d, "DoneButton");
        });
        // The list carries the rate 20 and then the gross, VAT and net that the dialog opens with.
        links().openDiscount(editor.get(), {20, 36, 6, 30});
        TableView& o = stored(orderNo);
        QCOMPARE(number(o, "DiscountExcVat"), 10.0);
        QCOMPARE(number(o, "DiscountVat"), 2.0);
        QCOMPARE(number(o, "DiscountIncVat"), 12.0);
    }

    // ---------------------------------------------------------------- custom stone

    void customStoneOnAnOrderWithout()
    {
        addStone(s("BLACK GRANITE"), 1250);
        addStone(s("GREY GRANITE"), 900);
        const QString orderNo = addOrder();
        onModal("CustomStoneForm", [&](QDialog& d) {
            QCOMPARE(d.windowTitle(), s("Choose Custom Stone"));
            // The label shows the order's stone and price, here "NONE" at zero, and "Remove" reads
            // "Cancel" when the order has no stone.
            QCOMPARE(child<QLabel>(d, "StoneLabel")->text(), s("NONE £0.00"));
            QCOMPARE(child(d, "RemoveButton")->text(), s("Cancel"));
            auto* grid = child<ui::DatasetGrid>(d, "StonesGrid");
            // The first row is BLACK GRANITE, its price shown with the UK thousands separator.
            QCOMPARE(grid->model()->data(grid->model()->index(0, 1)).toString(), s("1,250.00"));
            // Moving the shared stones view moves the grid's selection, so "Done" takes GREY
            // GRANITE.
            dm().StonesTable->last();
            click(d, "DoneButton");
        });
        links().openCustomStone(editor.get(), s("NONE"), 20);
        TableView& o = stored(orderNo);
        QCOMPARE(text(o, "Stone"), s("GREY GRANITE"));
        // Net and rate come from the stock row: 900 and 20.
        QCOMPARE(number(o, "StoneExcVat"), 900.0);
        QCOMPARE(number(o, "StoneVatRate"), 20.0);
        QVERIFY(askedSince(script, 0).isEmpty());  // no question on an order without a stone
    }

    void customStoneChangeAsksFirst()
    {
        addStone(s("BLACK GRANITE"), 1250);
        addStone(s("GREY GRANITE"), 900);
        const QString orderNo = addOrder({{s("Stone"), s("BLACK GRANITE")}, {s("StoneExcVat"), 1100.0}, {s("StoneVatRate"), 17.5}});
        // `answer` is captured by reference in the handler, which is safe to rely on only because
        // it runs inside `openCustomStone`, before `choose` returns.
        const auto choose = [&](int answer) {
            onModal("CustomStoneForm", [&](QDialog& d) {
                // The label shows the order's own price, 1,100.00, not the stock price of 1,250.
                QCOMPARE(child<QLabel>(d, "StoneLabel")->text(), s("BLACK GRANITE £1,100.00"));
                QCOMPARE(child(d, "RemoveButton")->text(), s("Remove"));
                QCOMPARE(text(*dm().StonesTable, "Description"), s("BLACK GRANITE"));  // the grid on the order's stone
                dm().StonesTable->last();
                // Queued before "Done", because the question comes from "Done" once a different
                // stone is picked.
                script.answer(answer);
                click(d, "DoneButton");
            });
            links().openCustomStone(editor.get(), text(stored(orderNo), "Stone"), 20);
        };
        // The second button, "&No, Put it back to how it was", so the order keeps BLACK GRANITE at
        // 1,100.
        choose(ui::FirstCommand + 1);
        const ui::Question q = script.questions().last();
        QCOMPARE(q.title, s("Change to GREY GRANITE?"));
        QCOMPARE(q.instruction, s("Stone Changed"));
        QCOMPARE(q.content, s("The Stone has been changed.\n\rFrom: \n\r      BLACK GRANITE\n\rTo: \n\r      GREY GRANITE\n\r\n\r"
                              "If this was done by accident this is your last chance to undo the error."));
        QCOMPARE(q.footer, s("Once the order has been updated any cutom price information will be lost"));
        QCOMPARE(q.buttons, (QStringList{s("&Yes, Update to order"), s("&No, Put it back to how it was")}));
        QCOMPARE(text(stored(orderNo), "Stone"), s("BLACK GRANITE"));
        QCOMPARE(number(stored(orderNo), "StoneExcVat"), 1100.0);

        // The first button, "&Yes, Update to order": the stock row's 900 net and 20% replace the
        // custom 1,100 and 17.5.
        choose(ui::FirstCommand);
        TableView& o = stored(orderNo);
        QCOMPARE(text(o, "Stone"), s("GREY GRANITE"));
        QCOMPARE(number(o, "StoneExcVat"), 900.0);
        QCOMPARE(number(o, "StoneVatRate"), 20.0);
    }

    void customStoneSameStoneOtherPrice()
    {
        addStone(s("BLACK GRANITE"), 1250);
        const QString orderNo = addOrder({{s("Stone"), s("BLACK GRANITE")}, {s("StoneExcVat"), 1100.0}, {s("StoneVatRate"), 20.0}});
        // "Done" on the order's own stone, whose stock price (1,250) differs from the order's
        // (1,100), only reports that the price was kept.
        onModal("CustomStoneForm", [&](QDialog& d) { click(d, "DoneButton"); });
        links().openCustomStone(editor.get(), s("BLACK GRANITE"), 20);
        QCOMPARE(askedSince(script, 0), QStringList{QApplication::applicationDisplayName() + s(" | The price was not updated")});
        QCOMPARE(number(stored(orderNo), "StoneExcVat"), 1100.0);

        // "Remove" takes the stone off.
        onModal("CustomStoneForm", [&](QDialog& d) { click(d, "RemoveButton"); });
        links().openCustomStone(editor.get(), s("BLACK GRANITE"), 20);
        TableView& o = stored(orderNo);
        // "Remove" stores "None" with no price and no rate.
        QCOMPARE(text(o, "Stone"), s("None"));
        QCOMPARE(number(o, "StoneExcVat"), 0.0);
        QCOMPARE(number(o, "StoneVatRate"), 0.0);
    }

    void customStoneEmptyListChangesNothing()
    {
        // No stones in stock, so the grid is empty and the order's SLATE is not in it.
        const QString orderNo = addOrder({{s("Stone"), s("SLATE")}, {s("StoneExcVat"), 300.0}});
        onModal("CustomStoneForm", [&](QDialog& d) { click(d, "DoneButton"); });
        links().openCustomStone(editor.get(), s("SLATE"), 20);
        QCOMPARE(text(stored(orderNo), "Stone"), s("SLATE"));
        QCOMPARE(number(stored(orderNo), "StoneExcVat"), 300.0);
        // Two entries in all: the window and one message; the stone and its price stay as they
        // were.
        QCOMPARE(script.questions().size(), 2);
    }

    void customStoneFindAndPickList()
    {
        addStone(s("BLACK GRANITE"), 1250);
        addStone(s("GREY GRANITE"), 900);
        addStone(s("ST MARY'S WHITE"), 700);
        addStone(s("OLD SLATE"), 100, false);
        addOrder({{s("Stone"), s("BLACK GRANITE")}, {s("StoneExcVat"), 1250.0}});
        onModal("CustomStoneForm", [&](QDialog& d) {
            TableView& stones = *dm().StonesTable;
            // "Find.." with nothing found puts the grid back on the order's stone.
            stones.last();
            onModal("StoneSearchDialog", [&](QDialog& find) {
                QCOMPARE(find.windowTitle(), s("Search"));
                // The stone dialog is hidden while the search is open and shown again after it, as
                // checked below.
                QVERIFY(!d.isVisible());
                auto* search = static_cast<ui::LocateDialog*>(&find);
                QCOMPARE(search->fieldName(), s("Description"));
                search->setSearchText(s("MARBLE"));
                // No stone contains "MARBLE", so the search finds nothing.
                QVERIFY(!search->findNext());
            });
            click(d, "FindButton");
            QVERIFY(d.isVisible());
            QCOMPARE(text(stones, "Description"), s("BLACK GRANITE"));
            // Found: the grid stays there.
            onModal("StoneSearchDialog", [&](QDialog& find) {
                auto* search = static_cast<ui::LocateDialog*>(&find);
                // Lower case finds "ST MARY'S WHITE", so the match ignores case.
                search->setSearchText(s("mary's"));
                QVERIFY(search->findNext());
            });
            click(d, "FindButton");
            QCOMPARE(text(stones, "Description"), s("ST MARY'S WHITE"));
            // "Custom Stone" without the stock window: the active stones to pick from.
            onModal("StonePickForm", [&](QDialog& pick) {
                QCOMPARE(pick.parentWidget(), &d);
                auto* grid = child<ui::DatasetGrid>(pick, "StonesGrid");
                // Three of the four stones: OLD SLATE is inactive.
                QCOMPARE(grid->model()->rowCount(), 3);  // not the inactive one
                // Row 1 of the active stones is GREY GRANITE, which "Choose" puts the stones view
                // on.
                grid->setCurrentIndex(grid->model()->index(1, 0));
                click(pick, "ChooseButton");
            });
            click(d, "CustomStoneButton");
            QCOMPARE(text(stones, "Description"), s("GREY GRANITE"));
            d.reject();
        });
        links().openCustomStone(editor.get(), s("BLACK GRANITE"), 20);
    }

    // ---------------------------------------------------------------- photo tiles

    void photoTilePrices()
    {
        addTile(s("OVAL 5X7"), 40);
        // A tile row with no name; opening the dialog must delete it.
        addRow(*dm().PhotoTilesTable, {{s("Desc"), QVariant()}});  // left by an "Add" never named
        onModal("PhotoTilesForm", [&](QDialog& d) {
            QCOMPARE(d.windowTitle(), s("Photo Tiles"));
            TableView& tiles = *dm().PhotoTilesTable;
            QCOMPARE(tiles.recordCount(), 1);  // the nameless tile went at opening
            QVERIFY(box(d, "DescEdit")->isReadOnly());
            QCOMPARE(d.focusWidget(), child<QWidget>(d, "TilesGrid"));
            click(d, "AddButton");
            QVERIFY(!box(d, "DescEdit")->isReadOnly());
            // "Add" makes the name box editable and moves focus into it.
            QCOMPARE(d.focusWidget(), box(d, "DescEdit"));
            // A name in use is refused.
            type(d, "DescEdit", s("oval 5x7"));
            // The name in use is matched whatever its case.
            QCOMPARE(script.questions().last().content, s("There is already a photo tile called OVAL 5X7, please give this one another name."));
            type(d, "DescEdit", s("round"));
            // Names are stored in upper case as soon as they are entered.
            QCOMPARE(text(tiles, "Desc"), s("ROUND"));
            // Priced from the net when it is left, stored at once.
            type(d, "ExcVatEdit", s("25"));
            QCOMPARE(prices(d), (QStringList{"25", "5", "30"}));
            // 25 net at 20% gives 5 VAT and 30 gross, written to the row at once.
            QCOMPARE(number(tiles, "IncVat"), 30.0);
            // A net changed while the gross is set recalculates nothing ...
            type(d, "ExcVatEdit", s("35"));
            // Once a gross is set, a new net is stored but VAT and gross stay at 5 and 30.
            QCOMPARE(prices(d), (QStringList{"35", "5", "30"}));
            QCOMPARE(number(tiles, "ExcVat"), 35.0);
            // ... until "Clear".
            click(d, "ClearButton");
            QCOMPARE(prices(d), (QStringList{"0.00", "0.00", "0.00"}));
            QCOMPARE(number(tiles, "IncVat"), 0.0);
            type(d, "IncVatEdit", s("48"));
            // After "Clear", a gross of 48 works back to 40 net and 8 VAT.
            QCOMPARE(prices(d), (QStringList{"40", "8", "48"}));
            QCOMPARE(number(tiles, "ExcVat"), 40.0);
            QCOMPARE(number(tiles, "VAT"), 8.0);
            // The name can be typed only until the user moves to another tile.
            click(d, "FirstButton");
            QVERIFY(box(d, "DescEdit")->isReadOnly());
            QCOMPARE(text(tiles, "Desc"), s("OVAL 5X7"));
            QCOMPARE(box(d, "DescEdit")->text(), s("OVAL 5X7"));
            // An "Add" left without a name does not stay.
            click(d, "AddButton");
            // OVAL 5X7, ROUND and the new nameless row.
            QCOMPARE(tiles.recordCount(), 3);
            click(d, "DoneButton");
        });
        extras::openPhotoTilePrices(editor.get());
        TableView& tiles = *dm().PhotoTilesTable;
        // Refreshed to read what the dialog stored: the nameless row is gone, leaving 2.
        tiles.refresh();
        QCOMPARE(tiles.recordCount(), 2);
        QVERIFY(tiles.locate(s("Desc"), s("ROUND")));
        QCOMPARE(number(tiles, "IncVat"), 48.0);
    }

    void photoTilePricesOnAnEmptyList()
    {
        onModal("PhotoTilesForm", [&](QDialog& d) {
            // With no tiles there is nothing to price, so the price boxes and "Clear" are
            // disabled.
            QVERIFY(!box(d, "ExcVatEdit")->isEnabled());
            QVERIFY(!child(d, "ClearButton")->isEnabled());
            // Clicking the disabled button does nothing; the table stays empty.
            click(d, "ClearButton");
            QVERIFY(dm().PhotoTilesTable->isEmpty());
            click(d, "DoneButton");
        });
        extras::openPhotoTilePrices(editor.get());
        QVERIFY(dm().PhotoTilesTable->isEmpty());
    }

    void photoTilePricesFromTheBoard()
    {
        addTile(s("OVAL 5X7"), 40);
        TMainForm board;
        // The board goes through `show` as usual but is not put on screen.
        board.setAttribute(Qt::WA_DontShowOnScreen);
        if (!platform::Fonts::isInstalled(s("ZurichCalligraphic")))
            script.answer(ui::FirstCommand);  // carry on without the inscription font
        board.show();
        // Lets the board finish showing, so its hiding during the dialog can be seen.
        QCoreApplication::processEvents();
        bool boardHidden = false;
        onModal("PhotoTilesForm", [&](QDialog& d) {
            // Taken while the dialog is open, since the board is shown again once it closes.
            boardHidden = !board.isVisible();
            QCOMPARE(d.parentWidget(), static_cast<QWidget*>(&board));
            click(d, "ClearButton");  // then priced at the system's rate
            type(d, "IncVatEdit", s("60"));
            // A gross of 60 at 20% gives 50 net and 10 VAT.
            QCOMPARE(prices(d), (QStringList{"50", "10", "60"}));
            click(d, "DoneButton");
        });
        QAction* open = nullptr;
        // The menu action is found by its text, mnemonic included.
        for (QAction* a : board.findChild<QMenu*>(s("ChangeDefaultsMenu"))->actions())
            if (a->text() == s("&Photo Tiles"))
                open = a;
        QVERIFY(open);
        open->trigger();
        QVERIFY(boardHidden);
        QVERIFY(board.isVisible());
        QCOMPARE(number(*dm().PhotoTilesTable, "ExcVat"), 50.0);
    }

    void photoTilePicker()
    {
        addTile(s("OVAL 5X7"), 40);
        addTile(s("ROUND"), 30);
        onModal("OrderPhotoTileForm", [&](QDialog& d) {
            QCOMPARE(d.windowTitle(), s("Add Photo Tile to order"));
            auto* grid = child<ui::DatasetGrid>(d, "TilesGrid");
            QStringList headers;
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                headers << grid->model()->headerData(c, Qt::Horizontal).toString();
            QCOMPARE(headers, (QStringList{s("Description"), s("Exc. VAT"), s("Inc. VAT")}));
            // Row 0 is OVAL 5X7 at 40 net, 48.00 gross.
            QCOMPARE(grid->model()->data(grid->model()->index(0, 2)).toString(), s("48.00"));
            click(d, "LastButton");
            click(d, "DoneButton");
        });
        links().openPhotoTile(editor.get(), s("Add Photo Tile to order"));
        // The picked tile is left as the current row of the tiles view.
        QCOMPARE(text(*dm().PhotoTilesTable, "Desc"), s("ROUND"));
    }

    // ---------------------------------------------------------------- through the order editor

    void throughTheEditor_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("window");
        // `line` is a "description|net" pair expected among the rebuilt order lines; `totalIncVat`
        // is the order's gross total after the rebuild.
        QTest::addColumn<QString>("line");
        QTest::addColumn<double>("totalIncVat");
        QTest::newRow("cleaning") << "CleanCB" << "CleaningForm" << "Clean|45" << 54.0;
        QTest::newRow("tub") << "TubsCB" << "TubsForm" << "GRANITE|40" << 48.0;
        // Two new flower containers come in at 70 net, so 84 gross at 20%.
        QTest::newRow("flower container") << "FlowerCB" << "FlowerForm" << "Two New Flower Containers|70" << 84.0;
        QTest::newRow("etching") << "EtchingButton" << "EtchingsForm" << "Etching: ROSE|50" << 60.0;
        // A gross discount of 12 works back to -10 net, so the total comes out at -12.
        QTest::newRow("discount") << "DiscountButton" << "DiscountForm" << "Discount|-10" << -12.0;
        QTest::newRow("custom stone") << "CustomOrderButton" << "CustomStoneForm" << "GREY GRANITE|900" << 1080.0;
        QTest::newRow("photo tile") << "PhotoTileCB" << "OrderPhotoTileForm" << "Photo Tile ROUND|30" << 36.0;
    }

    void throughTheEditor()
    {
        QFETCH(QString, button);
        QFETCH(QString, window);
        QFETCH(QString, line);
        QFETCH(double, totalIncVat);
        addTub(s("Tub"), s("GRANITE"), 40);
        addStone(s("GREY GRANITE"), 900);
        addTile(s("ROUND"), 30);
        const QString orderNo = addOrder();
        QList<QString> used;
        onModal(window.toLatin1().constData(), [&](QDialog& d) {
            // The object names are collected to show that exactly the expected window opened, and
            // only once.
            used << d.objectName();
            // The dialog's parent is the order form, which is hidden while the extras dialog is
            // open.
            QVERIFY(!static_cast<QWidget*>(d.parent())->isVisible());  // the editor hides meanwhile
            if (window == QLatin1String("CleaningForm")) {
                click(d, "CustomRB");
                type(d, "ExcVatEdit", s("45"));
            } else if (window == QLatin1String("TubsForm")) {
                click(d, "TubRB");
                auto* list = child<QComboBox>(d, "TubLookup");
                // Index 0 is GRANITE, the only tub in the Tub group.
                list->setCurrentIndex(0);
                emit list->activated(0);
            } else if (window == QLatin1String("FlowerForm")) {
                click(d, "TwoNWRB");
            } else if (window == QLatin1String("EtchingsForm")) {
                child<QGroupBox>(d, "EtchingGroup")->setChecked(true);
                type(d, "DescEdit", s("Rose"));
                type(d, "ExcVatEdit", s("50"));
            } else if (window == QLatin1String("DiscountForm")) {
                type(d, "IncVatEdit", s("12"));
            } else if (window == QLatin1String("CustomStoneForm")) {
                // The first and only stone is GREY GRANITE.
                dm().StonesTable->first();
            }
            click(d, "DoneButton");
        });
        script.onModal(s("OrderForm"), [&](QDialog& d) {
            auto& form = static_cast<TOrderForm&>(d);
            // Names ending in "CB" are check boxes and are clicked as such; the rest are buttons.
            if (button.endsWith(QLatin1String("CB")))
                child<QCheckBox>(form, button.toLatin1().constData())->click();
            else
                click(form, button.toLatin1().constData());
            // Recalculated while the form is still open, so the lines and the total are rebuilt
            // from what the dialog stored.
            form.RecalculateOrder();
            return int(QDialog::Rejected);
        });
        head().setFiltered(false);
        // The header view is put on the new order so the editor opens on it.
        QVERIFY(head().locate(s("OrderNo"), orderNo));
        order_editor::show(nullptr, false, false);
        // Exactly one extras window was opened through the editor: the one for this row.
        QCOMPARE(used, QList<QString>{window});

        TableView& lines = *dm().OrderLineTable;
        // Only this order's lines are kept in the view.
        lines.setFilter(s("(OrderNo = '") + orderNo + s("')"));
        lines.setFiltered(true);
        QStringList found;
        // Each line becomes "description|net", with the net written by `QString::number`, so 40.0
        // reads "40".
        for (int row = 0; row < lines.recordCount(); ++row)
            found << lines.valueAt(row, lines.fieldIndex(s("Description"))).toString() + QLatin1Char('|')
                         + QString::number(lines.valueAt(row, lines.fieldIndex(s("PriceExcVAT"))).toDouble());
        // On failure, the lines that were found are printed.
        QVERIFY2(found.contains(line), qPrintable(found.join(s(", "))));
        QCOMPARE(number(stored(orderNo), "TotalIncVat"), totalIncVat);
    }
};

int main(int argc, char** argv)
{
    // The dialogs and the board are widgets, so a `QApplication` must exist before any test runs.
    QApplication app(argc, argv);
    testdb::fixLocale();
    TestExtras tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_extras.moc"
