// The catalogue's small editors over a fresh data folder with a small catalogue: the colour
// dialog, the size dialog and borrowing sizes, each opened through its opener and the modal
// seam, driven through its controls and read back from the catalogue tables.

#include "WidgetSteps.h"
#include "DataFolder.h"
#include "TestDb.h"

#include "catalogue/CatalogueEditing.h"
#include "catalogue/CatalogueEditors.h"
#include "catalogue/CatalogueLinks.h"
#include "data/Alias.h"
#include "data/Catalogue.h"
#include "data/DataModules.h"
#include "data/dmCat.h"
#include "data/dmOrder.h"
#include "engine/TableView.h"
#include "orders/OrderEditorLinks.h"
#include "platform/Clock.h"
#include "tools/qvdata/Seed.h"
#include "ui/ScriptedPrompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>

using engine::TableView;
using ui::Question;

using namespace testui;

namespace {

// Types into a box key by key, replacing what it held, and leaves it with Enter.
void type(QLineEdit* edit, const QString& keys)
{
    // Focus must be on the box for the key clicks to reach it; selecting all and then Backspace
    // empties it, so the keys replace the old text rather than add to it. Each key is sent as its
    // Latin-1 character, so the text must be Latin-1. The closing Return is what the tests rely on
    // for the dialog to act on a finished entry, such as turning "rose red" into "ROSE RED".
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    for (const QChar c : keys)
        QTest::keyClick(edit, c.toLatin1());
    QTest::keyClick(edit, Qt::Key_Return);
}

// Reads the net, VAT and gross texts of a price group whose boxes are named stem + "ExcVatEdit",
// stem + vat + "Edit" and stem + gross + "Edit". For example, stem "T2" reads T2ExcVatEdit,
// T2VatEdit and T2IncVatEdit, and an empty stem reads ExcVatEdit, VatEdit and IncVatEdit. Every
// named box must exist in the widget.
QStringList boxes(QWidget& w, const QString& stem, const char* vat = "Vat", const char* gross = "IncVat")
{
    const auto box = [&](const QString& name) { return w.findChild<QLineEdit*>(name)->text(); };
    return {box(stem + s("ExcVatEdit")), box(stem + QLatin1String(vat) + s("Edit")),
            box(stem + QLatin1String(gross) + s("Edit"))};
}

// Adds one row through a data-module view and posts it. The filter is switched off first so the
// appended row is not hidden by it. Editing is started only if append did not already start it.
// The fields are set in the map's key order, which is alphabetical by field name.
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

// The stored fields of the rows of a table the filter admits, one "a|b|c" text per row in
// the order they were added.
QStringList rows(const QString& table, const QString& filter, const QStringList& fields)
{
    // A new view on the shared connection, separate from the data modules' views, so it reads what
    // was actually posted. An empty filter reads every row.
    TableView t(data::Alias::connection(), data::tableDef(table));
    if (!filter.isEmpty()) {
        t.setFilter(filter);
        t.setFiltered(true);
    }
    t.open();
    QStringList out;
    for (t.first(); !t.eof(); t.next()) {
        QStringList values;
        for (const QString& f : fields) {
            const QVariant v = t.value(f);
            // QString::number ignores the default locale, so 12.5 reads back as "12.5" even under
            // a German locale, and 100.0 reads back as "100".
            values << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble()) : v.toString());
        }
        out << values.join(u'|');
    }
    return out;
}

// The widgets Tab visits from `from`, in order, `count` of them.
QStringList tabChain(QWidget* from, int count)
{
    // The first name is always `from` itself. After that, each step walks the focus chain past
    // widgets that take no Tab focus or are disabled or hidden, which is the order Tab would
    // follow.
    QStringList names;
    QWidget* w = from;
    while (names.size() < count) {
        names << w->objectName();
        do
            w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !w->isVisible());
    }
    return names;
}

}  // namespace

// Each test slot runs over a fresh data folder, seeded and then filled by addCatalogue. Every
// modal dialog is answered by a handler that runs the test's steps and then returns Rejected, and
// the scripted prompts record every question asked along the way.
class TestCatDialogs : public QObject {
    Q_OBJECT

    std::unique_ptr<testdb::DataFolder> folder;
    // Built after the folder is seeded and torn down before the folder, so the views always sit
    // over an existing database.
    std::unique_ptr<data::DataModules> modules;
    // Holds the modal handlers registered by the open helpers and records every question the
    // dialogs ask; cleanup requires that every handler has been used.
    ui::ScriptedPrompts script;
    // While this exists, prompts and modal dialogs go to `script` instead of being shown on
    // screen.
    std::unique_ptr<ui::PromptOverride> useScript;
    // The parent the editors are opened with; the tests check each dialog's parentWidget against
    // it.
    std::unique_ptr<QWidget> manager;

    // Two models: 007 with head and base sizes, 010 with none; a vase V01 with one size; the
    // colours BLACK and GREY.
    static void addCatalogue()
    {
        // Models go in through AllQVKTable, each priced 500 net, 100 VAT and 600 gross, with BLACK
        // as its default colour.
        data::TCatDM& cat = *data::CatDM;
        const auto model = [&](const char* code, const char* head, const char* base, bool vase) {
            addRow(*cat.AllQVKTable, {{s("QVK"), s(code)}, {s("DefaultPriceExcVat"), 500.0}, {s("DefaultPriceVat"), 100.0},
                                      {s("DefaultPriceIncVat"), 600.0}, {s("DefaultColour"), s("BLACK")},
                                      {s("DefaultHead"), s(head)}, {s("DefaultBase"), s(base)}, {s("IsVase"), vase}});
        };
        model("007", "24x30", "30x12", false);
        model("010", "", "", false);
        model("V01", "", "", true);
        // Tier n's net is first + 10 × (n − 1), with VAT at 20% and gross at 120%. For BLACK that
        // gives T1 50, T2 60/12/72 and T6 100; for GREY it gives T1 20, T2 30/6/36 and T6 70.
        // These are the rows colourRow reads back.
        const auto colour = [&](const char* name, double first) {
            QVariantMap row{{s("Colour"), s(name)}};
            for (int n = 1; n <= 6; ++n) {
                const double net = first + 10 * (n - 1);
                row[QStringLiteral("T%1ExcVat").arg(n)] = net;
                row[QStringLiteral("T%1Vat").arg(n)] = net * 0.2;
                row[QStringLiteral("T%1IncVat").arg(n)] = net * 1.2;
            }
            row[s("VaseExcVat")] = 5.0;
            row[s("VaseVat")] = 1.0;
            row[s("VaseIncVat")] = 6.0;
            addRow(*cat.QVKColourTable, row);
        };
        colour("BLACK", 50);
        colour("GREY", 20);
        // Numbers the four sizes 1 to 4, so a size added later by a dialog is expected to be
        // numbered 5. The cost is half the net; for example, 30x36 costs 125 against a net of 250.
        int index = 0;
        const auto size = [&](const char* qvk, const char* option, const char* name, double net, int tier) {
            addRow(*cat.QVKSizeTable, {{s("Index"), ++index}, {s("QVK"), s(qvk)}, {s("Option"), s(option)}, {s("Size"), s(name)},
                                       {s("Cost"), net / 2}, {s("ExcVat"), net}, {s("VAT"), net * 0.2},
                                       {s("IncVAT"), net * 1.2}, {s("ColourTeir"), tier}});
        };
        size("007", "H", "24x30", 200, 0);
        size("007", "H", "30x36", 250, 5);
        size("007", "B", "30x12", 100, 0);
        size("V01", "H", "10x10", 40, 0);
        // Refreshed after the rows are posted so every dependent view and lookup holds the new
        // rows before a dialog opens.
        for (TableView* v : {cat.QVKTable, cat.AllQVKTable, cat.VaseTable, cat.QVKColourTable, cat.ColourCopyTable,
                             cat.ColourLookupTable, cat.QVKSizeTable, cat.HeadSizesTable, cat.BaseSizeTable})
            v->refresh();
    }

    // Only the Notice and Message questions, in the order they were asked; other kinds of question
    // are left out.
    QStringList notices() const
    {
        QStringList out;
        for (const Question& q : script.questions())
            if (q.kind == Question::Kind::Notice || q.kind == Question::Kind::Message)
                out << q.content;
        return out;
    }

    // T1 net, T2 net, VAT and gross, T6 net and vase net, joined as "a|b|c". The list is empty if
    // the colour is not stored.
    static QStringList colourRow(const char* name)
    {
        return rows(s("QVK_Colours.DB"), QStringLiteral("Colour = '%1'").arg(s(name)),
                    {s("T1ExcVat"), s("T2ExcVat"), s("T2Vat"), s("T2IncVat"), s("T6ExcVat"), s("VaseExcVat")});
    }

    // The handler is registered before the editor opens, so it answers the QVKColourForm modal
    // that the opener shows. The opener's bool result is what the tests treat as "stored".
    bool openColour(const QString& colour, std::function<void(QDialog&)> steps)
    {
        script.onModal(s("QVKColourForm"), [steps](QDialog& d) {
            steps(d);
            return int(QDialog::Rejected);
        });
        return catalogue::openColourEditor(manager.get(), colour, 20);
    }

    // Same pattern as openColour, for the NewSizeForm modal. `creating` selects a new size rather
    // than editing `size`, and `vase` selects the vase variant.
    bool openSize(catalogue::SizeKind kind, const char* code, const char* size, bool creating, bool vase,
                  std::function<void(QDialog&)> steps)
    {
        script.onModal(s("NewSizeForm"), [steps](QDialog& d) {
            steps(d);
            return int(QDialog::Rejected);
        });
        return catalogue::openSizeEditor(manager.get(), kind, s(code), s(size), creating, vase);
    }

    // Index, option, size, net, VAT, gross and colour tier of each size row of a model, in the
    // order the rows were added.
    static QStringList sizeRows(const char* code)
    {
        return rows(s("QVKSizes.db"), QStringLiteral("QVK = '%1'").arg(s(code)),
                    {s("Index"), s("Option"), s("Size"), s("ExcVat"), s("VAT"), s("IncVAT"), s("ColourTeir")});
    }

    // The model's default head, base and colour as "head|base|colour"; an empty default shows as
    // an empty part, as in "||BLACK".
    static QStringList defaults(const char* code)
    {
        return rows(s("QVK.DB"), QStringLiteral("QVK = '%1'").arg(s(code)),
                    {s("DefaultHead"), s("DefaultBase"), s("DefaultColour")});
    }

    // Same pattern for the BorrowForm modal; `target` is the model that receives the sizes.
    bool openBorrow(const char* target, std::function<void(QDialog&)> steps)
    {
        script.onModal(s("BorrowForm"), [steps](QDialog& d) {
            steps(d);
            return int(QDialog::Rejected);
        });
        return catalogue::openBorrow(manager.get(), s(target));
    }

    // For each of the five boxes: "on" or "off", with "/disabled" added when the box cannot be
    // changed.
    static QStringList ticks(QDialog& d)
    {
        QStringList out;
        for (const char* name : {"HeadSizesCB", "BaseSizesCB", "DefaultHeadCB", "DefaultBaseCB", "DefaultColourCB"}) {
            auto* box = child<QCheckBox>(d, name);
            out << QString::fromLatin1(box->isChecked() ? "on" : "off") + (box->isEnabled() ? "" : "/disabled");
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        // Fixes number formatting to full stops before any test runs.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }

    void init()
    {
        // Set again before each test because the decimal separator tests switch the default to
        // German.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        folder = std::make_unique<testdb::DataFolder>();
        // Dates taken from the clock are fixed, so they are the same on every run.
        platform::Clock::setFixed(QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
        // The seed is written before the data modules are made, so their views open over seeded
        // tables.
        tools::Seed::write(*data::Alias::connection());
        modules = std::make_unique<data::DataModules>();
        // Recordings left from the previous test are cleared before the script is installed for
        // this one.
        script.clear();
        useScript = std::make_unique<ui::PromptOverride>(script);
        manager = std::make_unique<QWidget>();
        // These three tables are emptied so that only addCatalogue's rows exist, and the size
        // indices begin at 1.
        data::CatDM->QVKColourTable->emptyTable();
        data::CatDM->QVKSizeTable->emptyTable();
        data::CatDM->AllQVKTable->emptyTable();
        addCatalogue();
    }

    void cleanup()
    {
        // Every modal handler a test registered must have been consumed; a dialog that never
        // opened leaves one behind.
        QCOMPARE(script.remaining(), 0);
        // Torn down in reverse order of init: the parent widget, then the prompt override, the
        // views and the folder; the clock is released last.
        manager.reset();
        useScript.reset();
        modules.reset();
        folder.reset();
        platform::Clock::reset();
    }

    // ---------------------------------------------------------------- colours

    void newColourIsAddedInCapitals()
    {
        // A new colour opens with every price at "0.00" and focus on the name. Typing a T2 net of
        // 100 gives VAT 20 and gross 120. Typing a vase gross of 6 works back to net 5 and VAT 1,
        // which is 6 / 1.2.
        const bool stored = openColour(QString(), [&](QDialog& d) {
            QCOMPARE(d.windowTitle(), s("Enter New Colour Details"));
            QCOMPARE(d.parentWidget(), manager.get());
            auto* name = child<QLineEdit>(d, "ColourDBEdit");
            QCOMPARE(d.focusWidget(), name);
            QCOMPARE(boxes(d, s("T4")), (QStringList{"0.00", "0.00", "0.00"}));
            QCOMPARE(child(d, "DoneButton")->toolTip(), s("Click when done to close form"));
            type(name, s("rose red"));
            QCOMPARE(name->text(), s("ROSE RED"));
            type(child<QLineEdit>(d, "T2ExcVatEdit"), s("100"));
            QCOMPARE(boxes(d, s("T2")), (QStringList{"100", "20", "120"}));
            type(child<QLineEdit>(d, "VaseIncVatEdit"), s("6"));
            QCOMPARE(boxes(d, s("Vase")), (QStringList{"5", "1", "6"}));
            click(d, "DoneButton");
        });
        QVERIFY(stored);
        // T1 and T6 were never typed, so they are stored as 0.
        QCOMPARE(colourRow("ROSE RED"), (QStringList{"0|100|20|120|0|5"}));
        // No other colour changes.
        QCOMPARE(colourRow("BLACK"), (QStringList{"50|60|12|72|100|5"}));
        QCOMPARE(colourRow("GREY"), (QStringList{"20|30|6|36|70|5"}));
    }

    // A new colour never takes a name in use, however the dialog is left.
    void duplicateNameIsRefused_data()
    {
        // Three ways of leaving a name that is already in use: tabbing out of the box, clicking
        // Done, and the window's close button.
        QTest::addColumn<QString>("how");
        QTest::newRow("leaving the name") << "leave";
        QTest::newRow("Done") << "done";
        QTest::newRow("window's close button") << "close";
    }

    void duplicateNameIsRefused()
    {
        QFETCH(QString, how);
        // The expected notice: a line break, then the text padded with six non-breaking spaces on
        // each side.
        const QString notice = s("\n") + QString(6, QChar(0xA0)) + s("The colour BLACK already exsists.")
                               + QString(6, QChar(0xA0));
        const bool stored = openColour(QString(), [&](QDialog& d) {
            auto* name = child<QLineEdit>(d, "ColourDBEdit");
            if (how == s("leave")) {
                type(name, s("black"));
            } else {
                // setText sends no keys and does not leave the box, so the name is checked only by
                // Done or by closing.
                name->setText(s("black"));  // typed, not yet left
                if (how == s("done"))
                    click(d, "DoneButton");
                else
                    d.close();
            }
            // Each of the three ways gives exactly one notice and empties the name box.
            QCOMPARE(notices(), QStringList{notice});
            QCOMPARE(name->text(), QString());
            QVERIFY(d.isVisible());
            // Done after the refusal keeps the dialog open for another name.
            click(d, "DoneButton");
            QVERIFY(d.isVisible());
            click(d, "CancelButton");
        });
        // Nothing is reported as stored, and the colour table still holds only BLACK and GREY.
        QVERIFY(!stored);
        QCOMPARE(rows(s("QVK_Colours.DB"), QString(), {s("Colour"), s("T1ExcVat")}),
                 (QStringList{"BLACK|50", "GREY|20"}));
    }

    void editingChangesPricesNotTheName()
    {
        const bool stored = openColour(s("GREY"), [&](QDialog& d) {
            // The title carries the colour's name, and the name box is read-only when editing.
            QCOMPARE(d.windowTitle(), s("Editing - GREY"));
            auto* name = child<QLineEdit>(d, "ColourDBEdit");
            QCOMPARE(name->text(), s("GREY"));
            QVERIFY(name->isReadOnly());
            QCOMPARE(boxes(d, s("T2")), (QStringList{"30", "6", "36"}));
            QCOMPARE(boxes(d, s("Vase")), (QStringList{"5", "1", "6"}));
            type(child<QLineEdit>(d, "T2ExcVatEdit"), s("100"));
            QCOMPARE(boxes(d, s("T2")), (QStringList{"100", "20", "120"}));
            click(d, "DoneButton");
        });
        QVERIFY(stored);
        // Only GREY's T2 changed; its T1, T6 and vase prices and all of BLACK's prices are as they
        // were.
        QCOMPARE(colourRow("GREY"), (QStringList{"20|100|20|120|70|5"}));
        QCOMPARE(colourRow("BLACK"), (QStringList{"50|60|12|72|100|5"}));
    }

    // Cancel and Escape store nothing; the window's close button stores the tiers of a named
    // colour but not the vase.
    void waysOfClosing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("rose");
        QTest::addColumn<QStringList>("grey");
        const QStringList greyAsWas{"20|30|6|36|70|5"};
        QTest::newRow("Cancel") << "cancel" << QStringList{} << greyAsWas;
        QTest::newRow("Escape") << "escape" << QStringList{} << greyAsWas;
        // The close button stores a new colour's T2 of 100/20/120 but leaves its vase at 0,
        // although 9 was typed. GREY keeps a vase of 5 after the same typing.
        QTest::newRow("close button") << "close" << QStringList{"0|100|20|120|0|0"}
                                      << QStringList{"20|100|20|120|70|5"};
    }

    void waysOfClosing()
    {
        QFETCH(QString, how);
        QFETCH(QStringList, rose);
        QFETCH(QStringList, grey);
        // Both a new colour (empty name) and an edit of GREY are closed the same way within one
        // test, so both results are checked together.
        for (const QString& colour : {QString(), s("GREY")}) {
            openColour(colour, [&](QDialog& d) {
                if (colour.isEmpty())
                    type(child<QLineEdit>(d, "ColourDBEdit"), s("rose"));
                type(child<QLineEdit>(d, "T2ExcVatEdit"), s("100"));
                type(child<QLineEdit>(d, "VaseExcVatEdit"), s("9"));
                if (how == s("cancel"))
                    click(d, "CancelButton");
                else if (how == s("escape"))
                    QTest::keyClick(&d, Qt::Key_Escape);
                else
                    d.close();
                // Each of the three ways hides the dialog.
                QVERIFY(!d.isVisible());
            });
        }
        QCOMPARE(colourRow("ROSE"), rose);
        QCOMPARE(colourRow("GREY"), grey);
    }

    void priceThatIsNotANumberIsRefused()
    {
        openColour(s("GREY"), [&](QDialog& d) {
            // An empty tier 3 gross box is not a number. Done refuses it with a single notice
            // naming the box by its label.
            child<QLineEdit>(d, "T3IncVatEdit")->clear();
            click(d, "DoneButton");
            QVERIFY(d.isVisible());
            QCOMPARE(notices().size(), 1);
            QVERIFY2(notices().constFirst().contains(s("\"Tier 3 Inc. Vat\"")), qPrintable(notices().constFirst()));
            d.close();  // the close button refuses it too
            QVERIFY(d.isVisible());
            click(d, "CancelButton");
        });
        // After Cancel, every GREY price read here is unchanged.
        QCOMPARE(colourRow("GREY"), (QStringList{"20|30|6|36|70|5"}));
    }

    // A colour removed by another workstation while it was being edited is said, not
    // reported as stored.
    void colourRemovedMeanwhile()
    {
        const bool stored = openColour(s("GREY"), [&](QDialog& d) {
            // Deletes GREY through the data module's own view while the dialog is still open on
            // it.
            TableView& colours = *data::CatDM->QVKColourTable;
            QVERIFY(colours.locate(s("Colour"), s("GREY")));
            colours.deleteRecord();
            click(d, "DoneButton");
            QCOMPARE(notices(), QStringList{s("The colour GREY is no longer in the catalogue.")});
            QVERIFY(d.isVisible());
            click(d, "CancelButton");
        });
        QVERIFY(!stored);
        // The deletion stands: the Done press does not write GREY back.
        QCOMPARE(colourRow("GREY"), QStringList{});
    }

    void tabFollowsTheGroups()
    {
        openColour(QString(), [&](QDialog& d) {
            // Only the net and gross boxes of each tier are in the Tab chain. Tier 3 gross leads
            // on to tier 4 net, and tier 6 gross leads to the vase boxes and then Done.
            QCOMPARE(tabChain(child<QLineEdit>(d, "ColourDBEdit"), 5),
                     (QStringList{"ColourDBEdit", "T1ExcVatEdit", "T1IncVatEdit", "T2ExcVatEdit", "T2IncVatEdit"}));
            QCOMPARE(tabChain(child<QLineEdit>(d, "T3IncVatEdit"), 2), (QStringList{"T3IncVatEdit", "T4ExcVatEdit"}));
            QCOMPARE(tabChain(child<QLineEdit>(d, "T6IncVatEdit"), 4),
                     (QStringList{"T6IncVatEdit", "VaseExcVatEdit", "VaseIncVatEdit", "DoneButton"}));
            click(d, "CancelButton");
        });
    }

    void localeDecimalSeparator()
    {
        // Under a German locale, prices are shown and typed with a comma: 12,5 net gives 2,5 VAT
        // and 15 gross.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        openColour(s("GREY"), [&](QDialog& d) {
            QCOMPARE(boxes(d, s("T1")), (QStringList{"20", "4", "24"}));
            type(child<QLineEdit>(d, "T1ExcVatEdit"), s("12,5"));
            QCOMPARE(boxes(d, s("T1")), (QStringList{"12,5", "2,5", "15"}));
            click(d, "DoneButton");
        });
        // The stored values are numbers, so rows() reads them back with full stops whatever the
        // locale.
        QCOMPARE(rows(s("QVK_Colours.DB"), s("Colour = 'GREY'"), {s("T1ExcVat"), s("T1Vat"), s("T1IncVat")}),
                 QStringList{"12.5|2.5|15"});
    }
    // ---------------------------------------------------------------- sizes

    void captions_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("creating");
        QTest::addColumn<bool>("vase");
        QTest::addColumn<QString>("caption");
        const int head = int(catalogue::SizeKind::Head);
        const int base = int(catalogue::SizeKind::Base);
        QTest::newRow("new head") << head << true << false << "New Head Size for QVK-007";
        QTest::newRow("edit head") << head << false << false << "Edit Head Size for QVK-007";
        QTest::newRow("new base") << base << true << false << "New Base Size for QVK-007";
        QTest::newRow("edit base") << base << false << false << "Edit Base Size for QVK-007";
        // The vase captions do not include the model code that was passed in.
        QTest::newRow("new vase size") << head << true << true << "New Size for QVK -";
        QTest::newRow("edit vase size") << head << false << true << "Edit Vase Size for QVK -";
    }

    void captions()
    {
        QFETCH(int, kind);
        QFETCH(bool, creating);
        QFETCH(bool, vase);
        QFETCH(QString, caption);
        QCOMPARE(catalogue::sizeCaption(catalogue::SizeKind(kind), s("007"), creating, vase), caption);
    }

    // The first head size of a model is its default; a gross typed fills the net.
    void firstHeadSizeBecomesTheDefault()
    {
        // Model 010 has no sizes, so "Use As Default" starts ticked. The tier group is enabled for
        // a head size, and no tier is selected yet.
        const bool stored = openSize(catalogue::SizeKind::Head, "010", "", true, false, [&](QDialog& d) {
            QCOMPARE(d.windowTitle(), s("New Head Size for QVK-010"));
            QCOMPARE(d.parentWidget(), manager.get());
            auto* name = child<QLineEdit>(d, "SizeDBEdit");
            QCOMPARE(d.focusWidget(), name);
            QVERIFY(!name->isReadOnly());
            QCOMPARE(boxes(d, QString(), "Vat", "IncVat"), (QStringList{"0.00", "0.00", "0.00"}));
            QVERIFY(child<QCheckBox>(d, "DefaultCB")->isChecked());
            QVERIFY(child<QWidget>(d, "ColourTierGroup")->isEnabled());
            for (const char* r : {"Tier1", "Tier2", "Tier3", "Tier4", "Tier5", "Tier6"})
                QVERIFY(!child<QRadioButton>(d, r)->isChecked());
            type(name, s("20x24"));
            // A gross of 60 works back to net 50 and VAT 10, which is 60 / 1.2 and the difference.
            type(child<QLineEdit>(d, "IncVatEdit"), s("60"));
            QCOMPARE(boxes(d, QString(), "Vat", "IncVat"), (QStringList{"50", "10", "60"}));
            child<QRadioButton>(d, "Tier3")->click();
            click(d, "DoneButton");
        });
        QVERIFY(stored);
        // Four size rows before it: the new one is numbered five.
        QCOMPARE(sizeRows("010"), QStringList{"5|H|20x24|50|10|60|3"});
        // 010's default head becomes the new size; its base stays empty and its colour stays
        // BLACK.
        QCOMPARE(defaults("010"), QStringList{"20x24||BLACK"});
    }

    // A base size stores tier 0; a net typed is kept as typed and fills the gross.
    void baseSizeHasNoTier()
    {
        const bool stored = openSize(catalogue::SizeKind::Base, "007", "", true, false, [&](QDialog& d) {
            QCOMPARE(d.windowTitle(), s("New Base Size for QVK-007"));
            // For a base size the tier group is disabled.
            QVERIFY(!child<QCheckBox>(d, "DefaultCB")->isChecked());  // 007 has a base already
            QVERIFY(!child<QWidget>(d, "ColourTierGroup")->isEnabled());
            type(child<QLineEdit>(d, "SizeDBEdit"), s("36x14"));
            type(child<QLineEdit>(d, "ExcVatEdit"), s("50"));
            // A net of 50 gives VAT 10 and gross 60.
            QCOMPARE(boxes(d, QString(), "Vat", "IncVat"), (QStringList{"50", "10", "60"}));
            click(d, "DoneButton");
        });
        QVERIFY(stored);
        QCOMPARE(sizeRows("007").last(), s("5|B|36x14|50|10|60|0"));
        QCOMPARE(defaults("007"), QStringList{"24x30|30x12|BLACK"});
    }

    void editingChangesPricesAndTierNotTheName()
    {
        // Editing 007's 30x36 shows its stored 250/50/300 and tier 5.
        const bool stored = openSize(catalogue::SizeKind::Head, "007", "30x36", false, false, [&](QDialog& d) {
            QCOMPARE(d.windowTitle(), s("Edit Head Size for QVK-007"));
            auto* name = child<QLineEdit>(d, "SizeDBEdit");
            QCOMPARE(name->text(), s("30x36"));
            QVERIFY(name->isReadOnly());
            QCOMPARE(boxes(d, QString(), "Vat", "IncVat"), (QStringList{"250", "50", "300"}));
            QVERIFY(child<QRadioButton>(d, "Tier5")->isChecked());
            QVERIFY(!child<QCheckBox>(d, "DefaultCB")->isChecked());  // 007 has two head sizes
            // Clicking the read-only name gives a notice and moves focus to the net box.
            QTest::mouseClick(name, Qt::LeftButton);
            QCOMPARE(notices(), QStringList{s("Size Descriptions can not be changed\nOnly prices can be changed")});
            QCOMPARE(d.focusWidget(), child<QLineEdit>(d, "ExcVatEdit"));
            // A net of 275 gives VAT 55 and gross 330. The row keeps its index 2, and its tier
            // changes from 5 to 6.
            type(child<QLineEdit>(d, "ExcVatEdit"), s("275"));
            child<QRadioButton>(d, "Tier6")->click();
            click(d, "DoneButton");
        });
        QVERIFY(stored);
        QCOMPARE(sizeRows("007"), (QStringList{"1|H|24x30|200|40|240|0", "2|H|30x36|275|55|330|6", "3|B|30x12|100|20|120|0"}));
        QCOMPARE(defaults("007"), QStringList{"24x30|30x12|BLACK"});
    }

    // A vase's only size shows "Use As Default" ticked, which changes no model: a vase's
    // default size is kept elsewhere.
    void vaseSizeDefaultChangesNoModel()
    {
        // The result is not checked here; what matters is that V01's size row changes and its
        // model row does not.
        openSize(catalogue::SizeKind::Head, "V01", "10x10", false, true, [&](QDialog& d) {
            QCOMPARE(d.windowTitle(), s("Edit Vase Size for QVK -"));
            QVERIFY(child<QCheckBox>(d, "DefaultCB")->isChecked());
            type(child<QLineEdit>(d, "ExcVatEdit"), s("45"));
            click(d, "DoneButton");
        });
        // A net of 45 gives VAT 9 and gross 54.
        QCOMPARE(sizeRows("V01"), QStringList{"4|H|10x10|45|9|54|0"});
        QCOMPARE(defaults("V01"), QStringList{"||BLACK"});
    }

    void duplicateSizeIsRefused()
    {
        // Same padding as the duplicate colour notice.
        const QString notice = s("\n") + QString(6, QChar(0xA0)) + s("The size 24x30 for 007 already exsists.")
                               + QString(6, QChar(0xA0));
        openSize(catalogue::SizeKind::Head, "007", "", true, false, [&](QDialog& d) {
            auto* name = child<QLineEdit>(d, "SizeDBEdit");
            // The duplicate is refused as soon as the name box is left, and the box is emptied.
            type(name, s("24x30"));
            QCOMPARE(notices(), QStringList{notice});
            QCOMPARE(name->text(), QString());
            click(d, "DoneButton");  // just refused: stays open
            QVERIFY(d.isVisible());
            click(d, "CancelButton");
        });
        // 007 still has only its three sizes.
        QCOMPARE(sizeRows("007").size(), 3);
    }

    // Prices are typed with the locale's decimal separator; a second one is refused.
    void decimalSeparator_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("full stop") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "12.5" << "Only one \".\" please";
        QTest::newRow("comma") << QLocale(QLocale::German, QLocale::Germany) << "12,5" << "Only one \",\" please";
    }

    void decimalSeparator()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QLocale::setDefault(locale);
        openSize(catalogue::SizeKind::Base, "007", "", true, false, [&](QDialog& d) {
            type(child<QLineEdit>(d, "SizeDBEdit"), s("12x12"));
            auto* net = child<QLineEdit>(d, "ExcVatEdit");
            net->setFocus();
            net->selectAll();
            QTest::keyClick(net, Qt::Key_Backspace);
            // typed.at(2) is the separator in both "12.5" and "12,5", so the separator is typed a
            // second time. The extra one is refused with a notice, and the text stays as first
            // typed.
            for (const QChar c : typed + typed.at(2))
                QTest::keyClick(net, c.toLatin1());
            QCOMPARE(net->text(), typed);
            QCOMPARE(notices(), QStringList{refusal});
            QTest::keyClick(net, Qt::Key_Return);
            click(d, "DoneButton");
        });
        // The stored figures are the same in both locales, because rows() formats numbers without
        // the locale.
        QCOMPARE(sizeRows("007").last(), s("5|B|12x12|12.5|2.5|15|0"));
    }

    void sizeRefusals()
    {
        // No model: nothing is shown.
        QVERIFY(!catalogue::openSizeEditor(manager.get(), catalogue::SizeKind::Head, QString(), QString(), true, false));
        QCOMPARE(notices(), QStringList{s("The Calling form has not passed a valid QVK code")});
        // A price box that is not a number is named and nothing is stored.
        openSize(catalogue::SizeKind::Head, "007", "24x30", false, false, [&](QDialog& d) {
            child<QLineEdit>(d, "IncVatEdit")->clear();
            click(d, "DoneButton");
            QVERIFY(d.isVisible());
            // The earlier notice is still recorded, so the last one is checked.
            QVERIFY2(notices().constLast().contains(s("\"Inc. VAT\"")), qPrintable(notices().constLast()));
            click(d, "CancelButton");
        });
        // The first 007 row keeps all its stored values.
        QCOMPARE(sizeRows("007").constFirst(), s("1|H|24x30|200|40|240|0"));
    }
    // ---------------------------------------------------------------- borrowing sizes

    // Borrowing into a model without sizes copies every size with its cost, prices and
    // colour tier, numbered after the table's rows, and the chosen model's defaults into the
    // model being edited only.
    void borrowIntoModelWithoutSizes()
    {
        const bool stored = openBorrow("010", [&](QDialog& d) {
            QCOMPARE(d.parentWidget(), manager.get());
            // The lookup opens on 007, and the grids show its two head sizes and one base size.
            // All five ticks are on because 010 has no sizes of either kind.
            auto* lookup = child<QComboBox>(d, "SourceLookup");
            QCOMPARE(lookup->currentText(), s("007"));
            QVERIFY(d.focusWidget() == lookup || d.focusWidget() == lookup->lineEdit());
            QCOMPARE(child<QTableView>(d, "HeadSizeGrid")->model()->rowCount(), 2);
            QCOMPARE(child<QTableView>(d, "BaseSizeGrid")->model()->rowCount(), 1);
            QCOMPARE(ticks(d), (QStringList{"on", "on", "on", "on", "on"}));
            QCOMPARE(child(d, "BorrowButton")->toolTip(), s("Click to Borrow All Sizes"));
            click(d, "BorrowButton");
        });
        QVERIFY(stored);
        // The rows are numbered 5 to 7, after the table's four rows. Cost, prices and tier are
        // copied; for example, 30x36 keeps cost 125 and tier 5.
        QCOMPARE(rows(s("QVKSizes.db"), s("QVK = '010'"),
                      {s("Index"), s("Option"), s("Size"), s("Cost"), s("ExcVat"), s("VAT"), s("IncVAT"), s("ColourTeir")}),
                 (QStringList{"5|H|24x30|100|200|40|240|0", "6|H|30x36|125|250|50|300|5", "7|B|30x12|50|100|20|120|0"}));
        QCOMPARE(defaults("010"), QStringList{"24x30|30x12|BLACK"});
        QCOMPARE(defaults("007"), QStringList{"24x30|30x12|BLACK"});
        QCOMPARE(sizeRows("007").size(), 3);
        // After borrowing, the model view is left on the model that received the sizes.
        QCOMPARE(data::CatDM->QVKTable->fieldByName(s("QVK")).asString(), s("010"));
    }

    // A kind the model already has is not borrowed; a default naming a size the model does
    // not have is not copied, and the user is told.
    void kindTheTargetHasIsNotBorrowed()
    {
        // 010 is given a head size of its own, numbered 5, before borrowing.
        addRow(*data::CatDM->QVKSizeTable, {{s("Index"), 5}, {s("QVK"), s("010")}, {s("Option"), s("H")},
                                            {s("Size"), s("20x24")}, {s("ExcVat"), 150.0}, {s("ColourTeir"), 2}});
        openBorrow("010", [&](QDialog& d) {
            // Because 010 has a head size, head sizes cannot be borrowed, so their box is off and
            // disabled.
            QCOMPARE(ticks(d), (QStringList{"off/disabled", "on", "on", "on", "on"}));
            click(d, "BorrowButton");
        });
        QCOMPARE(notices(), QStringList{s("QVK 010 has no size 24x30, so it was not made its default.")});
        // Only the base size is copied, and it is numbered 6 after the added row.
        QCOMPARE(rows(s("QVKSizes.db"), s("QVK = '010'"), {s("Index"), s("Option"), s("Size")}),
                 (QStringList{"5|H|20x24", "6|B|30x12"}));
        // The base default and the colour default are copied; the head default is not.
        QCOMPARE(defaults("010"), QStringList{"|30x12|BLACK"});
    }

    void sourceRefusals_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // Typing 7 in 007's dialog is refused as the model itself; a code containing a quote is
        // reported as not found.
        QTest::newRow("the model itself") << "7" << "You Can Not Borrow Into the same Code you are borrowinf from";
        QTest::newRow("quote in the code") << "0'7" << "Catalogue No. 0'7 not found";
    }

    void sourceRefusals()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        openBorrow("007", [&](QDialog& d) {
            auto* lookup = child<QComboBox>(d, "SourceLookup");
            lookup->setEditText(typed);
            // setEditText does not emit editingFinished, so it is emitted here, as leaving the box
            // would do.
            emit lookup->lineEdit()->editingFinished();
            click(d, "BorrowButton");
            QCOMPARE(notices(), QStringList{message});
            QVERIFY(d.isVisible());
            click(d, "CancelButton");
        });
        // The table still holds its four size rows, so nothing was copied.
        QCOMPARE(rows(s("QVKSizes.db"), QString(), {s("Size")}).size(), 4);
    }

    // A borrowed head size keeps its colour tier: the catalogue order prices the colour at it.
    void borrowedHeadSizePricesTheColourAtItsTier()
    {
        // 010 first borrows 007's sizes, so it has 30x36 at tier 5; the catalogue links are
        // installed after that.
        openBorrow("010", [&](QDialog& d) { click(d, "BorrowButton"); });
        catalogue::installCatalogueLinks();
        TableView& h = *data::OrderDM->OrderHeadTable;
        // An order head is appended and posted with a name, so the catalogue dialog has an order
        // to write into.
        h.setFiltered(false);
        h.append();
        const QString orderNo = h.fieldByName(s("OrderNo")).asString();
        h.edit();
        h.setValue(s("Name"), s("Ann Evans"));
        h.post();
        const std::function<void(QDialog&)> steps = [&](QDialog& d) {
            auto* model = child<QComboBox>(d, "QVKDropDown");
            // setCurrentIndex does not emit activated, so it is emitted by hand, as a user's
            // choice would do.
            model->setCurrentIndex(model->findText(s("010")));
            emit model->activated(model->currentIndex());
            auto* head = child<QComboBox>(d, "HeadStoneDropDown");
            head->setCurrentIndex(head->findText(s("30x36")));
            emit head->activated(head->currentIndex());
            // BLACK at tier 5.
            QCOMPARE(boxes(d, s("Colour"), "Vat", "IncVat"), (QStringList{"90", "18", "108"}));
            click(d, "ExitButton");
        };
        script.onModal(s("OrderFromCat"), [&](QDialog& d) {
            steps(d);
            return int(QDialog::Rejected);
        });
        orders::editorLinks().openCatalogue(manager.get(), false, 20);
        // Exit still leaves the chosen model, head size, colour net and tier stored on the order.
        QCOMPARE(rows(s("OrderHead.DB"), QStringLiteral("OrderNo = '%1'").arg(orderNo),
                      {s("QVK"), s("QVKHeadSize"), s("QVKColourExcVat"), s("QVKColourTier")}),
                 QStringList{"010|30x36|90|5"});
        // The shared links object is reset to a default value, so what this test installed does
        // not carry into later tests.
        orders::editorLinks() = {};
    }
};

// QTest's main builds the application and runs each private slot. Including the moc output is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestCatDialogs)
#include "tst_catdialogs.moc"
