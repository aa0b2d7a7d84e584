// The kerb catalogue over a fresh data folder with a small kerb price list: its rules read
// without a window, then the editor opened as the job board opens it and driven through
// the modal seam (the item dialog and the look-up list inside it) and the scripted
// prompts, with the price list read back from the table.

#include "WidgetSteps.h"
#include "DataFolder.h"
#include "TestDb.h"

#include "catalogue/KerbCatalogue.h"
#include "catalogue/KerbGroupBox.h"
#include "catalogue/frmKerbEditor.h"
#include "data/Alias.h"
#include "data/DataModules.h"
#include "data/dmOrder.h"
#include "extras/frmKerbs.h"
#include "platform/Clock.h"
#include "tools/qvdata/Seed.h"
#include "ui/ScriptedPrompts.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using catalogue::KerbGroupBox;
using engine::TableView;
using namespace testui;
using Steps = std::function<void(QDialog&)>;

namespace {

// Every helper and test reaches the order data module through this one accessor; it dereferences
// the global pointer without a check, so it may only be called once init has built the data
// modules.
data::TOrderDM& dm()
{
    return *data::OrderDM;
}

// The price list's rows of a group as "Index|Desc|ExcVat|VAT|IncVat", in description order.
QStringList groupRows(const QString& group)
{
    // The whole kerb price list is read and filtered here row by row, rather than through the
    // view's own filter, so that a filter a test has set on the view is neither relied on nor
    // disturbed.
    TableView& k = *dm().KerbsTable;
    // The view is refreshed first so that rows stored by the editor or by storeKerbItem since the
    // last read are seen.
    k.refresh();
    QStringList out;
    for (int row = 0; row < k.recordCount(); ++row) {
        if (k.valueAt(row, k.fieldIndex(s("Group"))).toString() != group)
            continue;
        QStringList cells;
        for (const char* f : {"Index", "Desc", "ExcVat", "VAT", "IncVat"})
            cells << k.valueAt(row, k.fieldIndex(QLatin1String(f))).toString();
        // Each kept row becomes one joined string such as "1|GRAVE|300|60|360", so a whole group
        // can be compared against one list literal.
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

QLineEdit* box(QWidget& w, const char* name)
{
    return child<QLineEdit>(w, name);
}

// Types into a box and leaves it (the box's leaving rule runs).
void type(QWidget& w, const char* name, const QString& text)
{
    // Every named line edit the tests touch is looked up through this helper, so a missing or
    // renamed box fails inside child rather than at each call site.
    QLineEdit* e = box(w, name);
    e->setFocus();
    // Select-all followed by one Backspace empties the box whatever it held, such as the "0" a new
    // item starts with, before the new text is typed.
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, text);
    // Emitting the signal directly runs the box's leaving rule without having to move focus to
    // another widget.
    emit e->editingFinished();
}

KerbGroupBox& group(QWidget& editor, const char* name)
{
    return *child<KerbGroupBox>(editor, name);
}

bool enabled(QWidget& editor, const char* groupName, const char* button)
{
    // Buttons are looked up inside the named group box, because every group box has its own
    // buttons with the same object names.
    return child<QAbstractButton>(group(editor, groupName), button)->isEnabled();
}

// The boxes and buttons Tab reaches from the focused one, in order, each named with the
// group box it is in ("KerbColourGroup.AddButton").
QStringList tabChain(QWidget& window)
{
    QStringList chain;
    // The walk starts from the window's focused widget, so the list begins with whatever currently
    // holds focus.
    QWidget* start = window.focusWidget();
    QWidget* w = start;
    do {
        // A widget that hands its focus on (the page tabs' frame) is not a stop of its own.
        if (w->isVisibleTo(&window) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) {
            auto* box = qobject_cast<KerbGroupBox*>(w->parentWidget());
            // A stop whose parent is not a KerbGroupBox, such as the tab bar or DoneButton, is
            // listed by its bare object name.
            chain << (box ? box->objectName() + QLatin1Char('.') : QString()) + w->objectName();
        }
        // The loop ends when the focus chain comes back to the start or runs out, so each stop is
        // listed at most once.
        w = w->nextInFocusChain();
    } while (w && w != start);
    return chain;
}

}  // namespace

// Every test runs against a fresh data folder, seed and data modules, with all modal dialogs and
// prompts routed to the scripted prompts instead of being shown for a person to answer.
class TestKerbEditor : public QObject {
    Q_OBJECT

    std::unique_ptr<testdb::DataFolder> folder;
    // Built over the folder's seeded connection in init; it owns the tables that dm() returns.
    std::unique_ptr<data::DataModules> modules;
    // Answers modal windows by object name and records every question asked; cleanup requires each
    // registered handler to have been used.
    ui::ScriptedPrompts script;
    // While this object lives, prompts go to the script; it is reset before the modules and the
    // folder.
    std::unique_ptr<ui::PromptOverride> useScript;
    // Plain parent widget passed to the editor and the kerbs dialog, as the job board would pass
    // itself.
    std::unique_ptr<QWidget> board;

    // Every row added here gets Index 1, and its VAT and gross come from the net at 20 %: a net of
    // 100 gives VAT 20 and gross 120, a net of 300 gives 60 and 360.
    static void addItem(const QString& groupName, const QString& desc, double net)
    {
        TableView& k = *dm().KerbsTable;
        k.append();
        k.setValue(s("Index"), 1);
        k.setValue(s("Group"), groupName);
        k.setValue(s("Desc"), desc);
        k.setValue(s("ExcVat"), net);
        k.setValue(s("VAT"), net * 0.2);
        k.setValue(s("IncVat"), net + net * 0.2);
        k.post();
    }

    // Registers a handler for the next modal window with this object name; the steps are copied
    // into it, and it always reports Rejected, so results are checked in the tables and widgets,
    // not in the dialog's return code.
    void onModal(const char* window, Steps steps)
    {
        script.onModal(QLatin1String(window), [steps](QDialog& d) {
            steps(d);
            return int(QDialog::Rejected);
        });
    }

    // Opens the editor as the job board does and runs `steps` in it.
    void openEditor(Steps steps)
    {
        // The handler must be registered before openKerbEditor, because the editor's modal run
        // reaches the script while this call is still inside it.
        onModal("KerbEditorForm", std::move(steps));
        catalogue::openKerbEditor(board.get());
    }

    // Clicks a button of a group box, the item dialog being driven by `item`.
    void itemDialog(QWidget& editor, const char* groupName, const char* button, Steps item)
    {
        // The editor is captured by reference; that is sound because the handler runs during the
        // click below, while the editor's own handler is still running.
        onModal("KerbItemEditForm", [&editor, item](QDialog& d) {
            // The editor must be hidden while the item dialog is up and the dialog must be its
            // child; a failed check here only ends this lambda early, with the failure recorded.
            QVERIFY(!editor.isVisible());
            QCOMPARE(d.parentWidget(), &editor);
            item(d);
        });
        click(group(editor, groupName), button);
        // After the item dialog closes, the editor must be shown again.
        QVERIFY(editor.isVisible());
    }

private slots:
    void initTestCase()
    {
        // Prices such as "120.00" and the 20 % sums are compared as English text, so a UK default
        // locale fixes the decimal point for every test.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }

    void init()
    {
        folder = std::make_unique<testdb::DataFolder>();
        // A fixed clock makes anything that reads the current time give the same result in every
        // run.
        platform::Clock::setFixed(QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
        // The seed is written before the data modules exist, so their tables open over seeded
        // data, including the "NONE" rows.
        tools::Seed::write(*data::Alias::connection());
        modules = std::make_unique<data::DataModules>();
        // Handlers or answers left over from the previous test are dropped before the override
        // starts routing prompts to the script.
        script.clear();
        useScript = std::make_unique<ui::PromptOverride>(script);
        board = std::make_unique<QWidget>();
        // "NONE" rows come with the seed. A colour named like a side shows that each group
        // keeps its own items; chippings, tubs and sizes start empty.
        addItem(s("Kerb Sides"), s("GRAVE"), 300);
        addItem(s("Kerb Colour"), s("BLACK"), 100);
        addItem(s("Kerb Colour"), s("GRAVE"), 999);
        addItem(s("Pebbles"), s("WHITE"), 10);
    }

    // A handler that was never used means a dialog the test expected never opened, so that is
    // checked before anything is torn down.
    void cleanup()
    {
        QCOMPARE(script.remaining(), 0);
        // Teardown runs in the reverse of init's order, so the data modules are gone before the
        // folder they were built over.
        board.reset();
        useScript.reset();
        modules.reset();
        folder.reset();
        platform::Clock::reset();
    }

    // ---------------------------------------------------------------- rules

    void longestDescriptions()
    {
        // Each group has its own longest allowed description, and the pebble, chipping and tub
        // groups all share 8.
        QCOMPARE(catalogue::longestDescription(s("Kerb Colour")), 12);
        QCOMPARE(catalogue::longestDescription(s("Kerb Sides")), 8);
        QCOMPARE(catalogue::longestDescription(s("Footstone")), 15);
        QCOMPARE(catalogue::longestDescription(s("Size")), 4);
        for (const char* g : {"Pebbles", "Chippings", "Tub", "BTub"})
            QCOMPARE(catalogue::longestDescription(QLatin1String(g)), 8);
        // An apostrophe in the group name is doubled, so the name stays a single quoted string in
        // the filter.
        QCOMPARE(catalogue::kerbGroupFilter(s("O'NEIL")), s("Group = 'O''NEIL'"));
    }

    void itemProblems_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("longest");
        QTest::addColumn<bool>("creating");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("focusDescription");

        // The message texts are compared exactly, including their spelling and the "\n\r" line
        // breaks.
        const QString used = s("You must entere a description that has not previously been used.\n\r"
                               "Or click cancel to abort without saving any changes");
        const QString empty = s("You must entere a description for this item.\n\r"
                                "Or click cancel to abort without saving any changes");
        QTest::newRow("new and free") << s("SLATE") << 12 << true << false << QStringList{} << false;
        QTest::newRow("exactly the longest") << s("CREMCREM") << 8 << true << false << QStringList{} << false;
        QTest::newRow("used already") << s("BLACK") << 12 << true << true << QStringList{used} << false;
        // A name that is already taken is only a problem when an item is being created; an edit
        // keeps its own name.
        QTest::newRow("editing keeps its name") << s("BLACK") << 12 << false << true << QStringList{} << false;
        const QString tooLong =
            s("The Description entered is to long for this item,\n\rYou may only use 8 charachters");
        QTest::newRow("one too long") << s("GRAVESIDE") << 8 << true << false << QStringList{tooLong} << true;
        QTest::newRow("empty") << QString() << 8 << true << false << QStringList{empty} << true;
        // When several rules fail, every message is given, with "used" before "too long", and
        // focus goes to the description if any problem asks for it.
        QTest::newRow("used and too long") << s("GRAVESIDE") << 8 << true << true << QStringList{used, tooLong} << true;
    }

    void itemProblems()
    {
        QFETCH(QString, description);
        QFETCH(int, longest);
        QFETCH(bool, creating);
        QFETCH(bool, taken);
        QFETCH(QStringList, messages);
        QFETCH(bool, focusDescription);
        QStringList got;
        bool focus = false;
        // The focus flags of all problems are combined with "or", so one problem that wants the
        // description focused is enough.
        for (const catalogue::KerbItemProblem& p : catalogue::kerbItemProblems(description, longest, creating, taken)) {
            got << p.message;
            focus = focus || p.focusDescription;
        }
        QCOMPARE(got, messages);
        QCOMPARE(focus, focusDescription);
    }

    void storingKeepsToTheGroup()
    {
        TableView& kerbs = *dm().KerbsTable;
        // The view is given a filter for another group and left unfiltered, so the checks below
        // show that storing neither follows nor changes it.
        kerbs.setFilter(s("Group = 'Pebbles'"));
        kerbs.setFiltered(false);
        // A new item is numbered after the items of its own group.
        const auto added = catalogue::storeKerbItem(kerbs, s("Kerb Colour"), s("SLATE"), {50, 10, 60}, true);
        QVERIFY(added);
        QVERIFY(groupRows(s("Kerb Colour")).contains(s("4|SLATE|50|10|60")));
        // Editing changes the item of that name in that group only.
        QVERIFY(catalogue::storeKerbItem(kerbs, s("Kerb Colour"), s("GRAVE"), {1, 0.2, 1.2}, false));
        QCOMPARE(groupRows(s("Kerb Sides")), (QStringList{s("1|GRAVE|300|60|360"), s("1|NONE|0|0|0")}));
        QVERIFY(groupRows(s("Kerb Colour")).contains(s("1|GRAVE|1|0.2|1.2")));
        // An item that has gone is not made again by an edit, nor is another row changed.
        const QStringList before = groupRows(s("Kerb Colour"));
        // BLUE is not in the group, so an edit returns false and adds no row.
        QVERIFY(!catalogue::storeKerbItem(kerbs, s("Kerb Colour"), s("BLUE"), {5, 1, 6}, false));
        QCOMPARE(groupRows(s("Kerb Colour")), before);
        // Existence is matched regardless of case, but only within the group given.
        QVERIFY(catalogue::kerbItemExists(kerbs, s("Kerb Colour"), s("black")));
        QVERIFY(!catalogue::kerbItemExists(kerbs, s("Kerb Sides"), s("BLACK")));
        // The view's own filter is as it was.
        QCOMPARE(kerbs.filter(), s("Group = 'Pebbles'"));
        QVERIFY(!kerbs.isFiltered());
    }

    // ---------------------------------------------------------------- the editor

    void showingOpensOnColourKerbWithEmptyGroupsUneditable()
    {
        openEditor([&](QDialog& e) {
            QCOMPARE(e.windowTitle(), s("Kerb Details Editor"));
            auto* pages = child<QTabWidget>(e, "EditorPages");
            QCOMPARE(pages->currentWidget()->objectName(), s("ColourKerbPage"));
            // On opening, focus is on the page tabs' bar, so Tab order is measured from there.
            QCOMPARE(e.focusWidget(), static_cast<QWidget*>(pages->tabBar()));
            // Tab goes through the page as it reads: the colours, then the sides, then Done.
            // (The first and prior buttons are off on the first item.)
            QStringList reading{pages->tabBar()->objectName()};
            for (const char* g : {"KerbColourGroup", "KerbSidesGroup"})
                for (const char* b : {"NextButton", "LastButton", "AddButton", "EditButton", "FindButton"})
                    reading << QLatin1String(g) + QLatin1Char('.') + QLatin1String(b);
            reading << s("DoneButton");
            QCOMPARE(tabChain(e), reading);
            QStringList captions;
            for (int i = 0; i < pages->count(); ++i)
                captions << pages->tabText(i);
            QCOMPARE(captions, (QStringList{s("Colour/Kerb"), s("&Foot Stones"), s("Pebbles/Chippings"), s("Tubs")}));
            // Colours in description order, the first shown with its prices.
            QCOMPARE(box(group(e, "KerbColourGroup"), "DescEdit")->text(), s("BLACK"));
            // BLACK's net of 100 is shown as a gross of 120, with two decimals.
            QCOMPARE(box(group(e, "KerbColourGroup"), "IncVatEdit")->text(), s("120.00"));
            for (const char* g : {"KerbColourGroup", "KerbSidesGroup", "PebblesGroup"})
                QVERIFY2(enabled(e, g, "EditButton"), g);
            // These groups have no items after the seed and init, so Edit is disabled while Add
            // stays enabled.
            for (const char* g : {"ChippingsGroup", "TubGroup", "BTubGroup", "FootStoneSizeGroup"}) {
                QVERIFY2(!enabled(e, g, "EditButton"), g);
                QVERIFY2(enabled(e, g, "AddButton"), g);
            }
            // Only the footstone sizes can be deleted.
            QVERIFY(child<QAbstractButton>(group(e, "KerbColourGroup"), "DeleteButton")->isHidden());
            QVERIFY(!child<QAbstractButton>(group(e, "FootStoneSizeGroup"), "DeleteButton")->isHidden());
            // Edit on an empty group makes nothing.
            click(group(e, "TubGroup"), "EditButton");
            click(e, "DoneButton");
        });
        QVERIFY(groupRows(s("Tub")).isEmpty());
    }

    void addingStoresCapitalsAndShowsTheNewItem()
    {
        openEditor([&](QDialog& e) {
            itemDialog(e, "KerbColourGroup", "AddButton", [](QDialog& d) {
                QCOMPARE(d.windowTitle(), s("New Kerb Colour"));
                QVERIFY(!box(d, "DescEdit")->isReadOnly());
                QCOMPARE(d.focusWidget(), box(d, "DescEdit"));
                // A new item starts with a net of "0".
                QCOMPARE(box(d, "ExcVatEdit")->text(), s("0"));
                type(d, "DescEdit", s("grey"));
                type(d, "ExcVatEdit", s("50"));
                // Leaving the net of 50 fills in the gross of 60 and VAT of 10 at 20 %.
                QCOMPARE(box(d, "IncVatEdit")->text(), s("60"));
                QCOMPARE(box(d, "VatEdit")->text(), s("10"));
                click(d, "DoneButton");
                // Lower case "grey" is stored and shown as "GREY".
                QCOMPARE(box(d, "DescEdit")->text(), s("GREY"));
            });
            // The new item is shown, though it is not the last in description order.
            QCOMPARE(box(group(e, "KerbColourGroup"), "DescEdit")->text(), s("GREY"));
            QCOMPARE(child<QTabWidget>(e, "EditorPages")->currentWidget()->objectName(), s("ColourKerbPage"));
            click(e, "DoneButton");
        });
        // 4 follows the three Kerb Colour rows already there, as in storingKeepsToTheGroup.
        QVERIFY(groupRows(s("Kerb Colour")).contains(s("4|GREY|50|10|60")));
    }

    void refusedDescriptionsKeepTheDialogOpen_data()
    {
        QTest::addColumn<QByteArray>("groupBox");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // "Black" is refused because BLACK exists: the used-name check ignores case.
        QTest::newRow("colour used in another case")
            << QByteArray("KerbColourGroup") << s("Black")
            << s("You must entere a description that has not previously been used.\n\r"
                 "Or click cancel to abort without saving any changes");
        QTest::newRow("side of nine letters")
            << QByteArray("KerbSidesGroup") << s("GRAVESIDE")
            << s("The Description entered is to long for this item,\n\rYou may only use 8 charachters");
        // A footstone size may have at most 4 characters, so "24X12" is one too many.
        QTest::newRow("size of five letters")
            << QByteArray("FootStoneSizeGroup") << s("24X12")
            << s("The Description entered is to long for this item,\n\rYou may only use 4 charachters");
        QTest::newRow("empty") << QByteArray("TubGroup") << QString()
                               << s("You must entere a description for this item.\n\r"
                                    "Or click cancel to abort without saving any changes");
    }

    void refusedDescriptionsKeepTheDialogOpen()
    {
        QFETCH(QByteArray, groupBox);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QString storedGroup;
        QStringList before;
        openEditor([&](QDialog& e) {
            // The table group name comes from the group box itself, so each data row only has to
            // name the box.
            storedGroup = group(e, groupBox.constData()).group();
            before = groupRows(storedGroup);
            itemDialog(e, groupBox.constData(), "AddButton", [&](QDialog& d) {
                type(d, "DescEdit", typed);
                type(d, "ExcVatEdit", s("10"));
                // The number of questions asked so far is taken before Done, so exactly one new
                // question can be checked.
                const qsizetype asked = script.questions().size();
                click(d, "DoneButton");
                QVERIFY(d.isVisible());
                QCOMPARE(script.questions().size(), asked + 1);
                QCOMPARE(script.questions().last().content, message);
                // Cancel is the only way out after a refused Done; the dialog must close without
                // storing.
                click(d, "CancelButton");
                QVERIFY(!d.isVisible());
            });
            click(e, "DoneButton");
        });
        QCOMPARE(groupRows(storedGroup), before);
    }

    void editingChangesOnlyThePrices()
    {
        openEditor([&](QDialog& e) {
            // The second colour, reached with the navigator.
            click(group(e, "KerbColourGroup"), "NextButton");
            QCOMPARE(box(group(e, "KerbColourGroup"), "DescEdit")->text(), s("GRAVE"));
            itemDialog(e, "KerbColourGroup", "EditButton", [](QDialog& d) {
                QCOMPARE(d.windowTitle(), s("Edit Kerb Colour"));
                QVERIFY(box(d, "DescEdit")->isReadOnly());
                QCOMPARE(box(d, "DescEdit")->text(), s("GRAVE"));
                // In edit mode the description is read-only and focus starts on the net price.
                QCOMPARE(d.focusWidget(), box(d, "ExcVatEdit"));
                QCOMPARE(box(d, "ExcVatEdit")->text(), s("999"));
                // A gross typed while the net is 0 gives the net and VAT at 20 %; leaving
                // the net afterwards changes nothing.
                click(d, "ClearButton");
                QCOMPARE(box(d, "ExcVatEdit")->text(), s("0.00"));
                // With the net at 0, a gross of 60 is split back into a net of 50 and VAT of 10
                // (60 / 1.2).
                type(d, "IncVatEdit", s("60"));
                QCOMPARE(box(d, "ExcVatEdit")->text(), s("50"));
                QCOMPARE(box(d, "VatEdit")->text(), s("10"));
                // Leaving the net again must not recalculate the gross from it; the gross stays
                // 60.
                emit box(d, "ExcVatEdit")->editingFinished();
                QCOMPARE(box(d, "IncVatEdit")->text(), s("60"));
                click(d, "DoneButton");
            });
            QCOMPARE(box(group(e, "KerbColourGroup"), "DescEdit")->text(), s("GRAVE"));
            // The group box shows the stored net with two decimals, 50.00.
            QCOMPARE(box(group(e, "KerbColourGroup"), "ExcVatEdit")->text(), s("50.00"));
            click(e, "DoneButton");
        });
        // The edited row keeps Index 1 and now holds 50, 10 and 60.
        QVERIFY(groupRows(s("Kerb Colour")).contains(s("1|GRAVE|50|10|60")));
        // The side of the same name is untouched.
        QVERIFY(groupRows(s("Kerb Sides")).contains(s("1|GRAVE|300|60|360")));
    }

    void aPriceThatIsNoNumberIsRefused()
    {
        openEditor([&](QDialog& e) {
            itemDialog(e, "TubGroup", "AddButton", [&](QDialog& d) {
                type(d, "DescEdit", s("ROUND"));
                // The net box is emptied without leaving it, so Done meets a price that is no
                // number.
                box(d, "ExcVatEdit")->clear();
                const qsizetype asked = script.questions().size();
                click(d, "DoneButton");
                QVERIFY(d.isVisible());
                QCOMPARE(script.questions().size(), asked + 1);
                // Only part of this message is checked: it must name the Exc. VAT price.
                QVERIFY(script.questions().last().content.contains(s("Exc. VAT")));
                click(d, "CancelButton");
            });
            click(e, "DoneButton");
        });
        QVERIFY(groupRows(s("Tub")).isEmpty());
    }

    void footstoneSizesAreAddedEditedAndDeleted()
    {
        openEditor([&](QDialog& e) {
            // Sizes are added through the dialog one after another; the lower case "x" in "12x6"
            // is stored as upper case.
            for (const char* size : {"12x6", "18X8"})
                itemDialog(e, "FootStoneSizeGroup", "AddButton", [size](QDialog& d) {
                    QCOMPARE(d.windowTitle(), s("New Size"));
                    type(d, "DescEdit", QLatin1String(size));
                    click(d, "DoneButton");
                });
            // The &Foot Stones page is shown on the size stored last.
            QCOMPARE(child<QTabWidget>(e, "EditorPages")->currentWidget()->objectName(), s("FootStonesPage"));
            KerbGroupBox& sizes = group(e, "FootStoneSizeGroup");
            // After both adds the sizes group shows the size stored last.
            QCOMPARE(box(sizes, "DescEdit")->text(), s("18X8"));
            QVERIFY(enabled(e, "FootStoneSizeGroup", "EditButton"));
            // Deleting asks first; the question keeps the size unless told otherwise.
            script.answer(ui::FirstCommand + 1);
            click(sizes, "DeleteButton");
            const ui::Question& q = script.questions().last();
            QCOMPARE(q.title, s("Footstone Size Deletion"));
            QVERIFY(q.content.contains(s("18X8")));
            // The question's default answer is FirstCommand + 1, the answer that keeps the size.
            QCOMPARE(q.defaultAnswer, ui::FirstCommand + 1);
            QCOMPARE(groupRows(s("Size")).size(), 2);
            // Closing the question without choosing also keeps the size, so two rows are still
            // there.
            script.answer(ui::TaskClosed);
            click(sizes, "DeleteButton");
            QCOMPARE(groupRows(s("Size")).size(), 2);
            // Only FirstCommand deletes; it removes 18X8, the size shown.
            script.answer(ui::FirstCommand);
            click(sizes, "DeleteButton");
            click(e, "DoneButton");
        });
        // The remaining size has the prices 0, 0, 0, since the size dialog never had a price typed
        // in this test.
        QCOMPARE(groupRows(s("Size")), (QStringList{s("1|12X6|0|0|0")}));
        // The kerbs dialog's size list offers what is kept here.
        TableView& offered = *dm().FootStoneSizesTasble;
        offered.refresh();
        QCOMPARE(offered.recordCount(), 1);
        QCOMPARE(offered.fieldByName(s("Desc")).asString(), s("12X6"));
    }

    // A size kept in the catalogue is offered by the kerbs dialog and stored on the order.
    void aNewSizeReachesTheKerbsDialog()
    {
        // The order needs a footstone for its size to be chosen; HEADER is added so it can be
        // named on the order below.
        addItem(s("Footstone"), s("HEADER"), 150);
        openEditor([&](QDialog& e) {
            itemDialog(e, "FootStoneSizeGroup", "AddButton", [](QDialog& d) {
                type(d, "DescEdit", s("24x9"));
                click(d, "DoneButton");
            });
            click(e, "DoneButton");
        });
        TableView& h = *dm().OrderHeadTable;
        // Appending fills in a new order number, which is kept so the order can be found again
        // after the kerbs dialog has stored it.
        h.append();
        const QString orderNo = h.fieldByName(s("OrderNo")).asString();
        h.edit();
        h.setValue(s("Name"), s("Ann Evans"));
        h.setValue(s("FootStone"), s("HEADER"));
        h.post();
        // The kerbs dialog's size list must be enabled for an order that has a footstone, and must
        // offer the size added through the editor.
        onModal("KerbsForm", [](QDialog& d) {
            auto* sizes = child<QComboBox>(d, "FootStoneSizeLookup");
            QVERIFY(sizes->isEnabled());
            const int row = sizes->findText(s("24X9"));
            QVERIFY(row >= 0);
            sizes->setCurrentIndex(row);
            // Setting the index alone does not emit activated, so the signal the dialog reacts to
            // to a user's choice is emitted by hand.
            emit sizes->activated(row);
            click(d, "DoneButton");
            QVERIFY(!d.isVisible());
        });
        extras::openKerbs(board.get());
        // The rows are read again so that the size the kerbs dialog stored on the order is seen.
        h.rereadRows();
        QVERIFY(h.locate(s("OrderNo"), orderNo));
        QCOMPARE(h.fieldByName(s("FootstoneSize")).asString(), s("24X9"));
    }

    void findMovesTheGroupAndFootstonesGoOnToEdit()
    {
        // Two footstones are added so that the search "led" has a row to skip and one to find.
        addItem(s("Footstone"), s("HEADER"), 150);
        addItem(s("Footstone"), s("LEDGER"), 200);
        openEditor([&](QDialog& e) {
            // A cancelled look-up leaves the group where it was.
            onModal("LookupDialog", [](QDialog& d) {
                QCOMPARE(d.windowTitle(), s("Lookup"));
                // The colour look-up list has no Edit button; only the footstone list offers one.
                QVERIFY(!d.findChild<QAbstractButton*>(s("EditButton")));
                QTest::keyClicks(child<QLineEdit>(d, "SearchEdit"), s("gr"));
                click(d, "CancelButton");
            });
            // A cancelled search leaves the colour group on BLACK, the item it showed before.
            click(group(e, "KerbColourGroup"), "FindButton");
            QCOMPARE(box(group(e, "KerbColourGroup"), "DescEdit")->text(), s("BLACK"));
            onModal("LookupDialog", [](QDialog& d) {
                QTest::keyClicks(child<QLineEdit>(d, "SearchEdit"), s("gr"));
                // "gr" first matches GRAVE, so OK moves the group there.
                click(d, "OkButton");
            });
            click(group(e, "KerbColourGroup"), "FindButton");
            QCOMPARE(box(group(e, "KerbColourGroup"), "DescEdit")->text(), s("GRAVE"));

            // The footstone list's "Edit" opens the item picked.
            onModal("LookupDialog", [](QDialog& d) {
                QTest::keyClicks(child<QLineEdit>(d, "SearchEdit"), s("led"));
                click(d, "EditButton");
            });
            onModal("KerbItemEditForm", [](QDialog& d) {
                QCOMPARE(d.windowTitle(), s("Edit Footstone"));
                QCOMPARE(box(d, "DescEdit")->text(), s("LEDGER"));
                // Clear is pressed so that the new net of 210 gives the VAT and gross, 42 and 252,
                // on leaving the box.
                click(d, "ClearButton");
                type(d, "ExcVatEdit", s("210"));
                click(d, "DoneButton");
            });
            click(group(e, "FootStoneGroup"), "FindButton");
            click(e, "DoneButton");
        });
        // LEDGER keeps Index 1 and holds 210, 42 and 252 after the edit.
        QVERIFY(groupRows(s("Footstone")).contains(s("1|LEDGER|210|42|252")));
    }
};

// QTEST_MAIN builds the QApplication and runs each private slot in turn, with init before and
// cleanup after every test and once per data row.
QTEST_MAIN(TestKerbEditor)
#include "tst_kerbeditor.moc"
