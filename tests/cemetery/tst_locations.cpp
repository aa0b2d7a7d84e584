// The locations form, its add/edit dialog and the clear-location dialog over a fresh
// database, driven through scripted prompts.

#include "WidgetSteps.h"
#include "DataFolder.h"
#include "TestDb.h"

#include "cemetery/frmClearLocation.h"
#include "cemetery/frmLocation.h"
#include "data/Alias.h"
#include "data/DataModules.h"
#include "data/Schema.h"
#include "data/dmOrder.h"
#include "platform/Clock.h"
#include "ui/DatasetGrid.h"
#include "ui/DbControls.h"
#include "ui/RealPrompts.h"
#include "ui/ScriptedPrompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using engine::TableView;

using namespace testui;

namespace {

// A modal window driven by `steps`; closed with Cancel unless the steps closed it.
ui::ScriptedPrompts::ModalHandler drive(std::function<void(QDialog&)> steps)
{
    return [steps](QDialog& d) {
        steps(d);
        return int(QDialog::Rejected);
    };
}

void type(QWidget& dialog, const char* box, const QString& text)
{
    auto* edit = child<QLineEdit>(dialog, box);
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);  // done with the box
}

}  // namespace

class TestLocations : public QObject {
    Q_OBJECT

    std::unique_ptr<testdb::DataFolder> folder;
    std::unique_ptr<data::DataModules> modules;
    ui::ScriptedPrompts script;
    std::unique_ptr<ui::PromptOverride> useScript;

    static data::TOrderDM& dm() { return *data::OrderDM; }
    static TableView& places() { return *dm().LocationsTable; }

    void addPlace(const QVariant& name, double cemFee = 0, bool jewish = false)
    {
        TableView& p = places();
        p.append();
        p.setValue(QStringLiteral("PlaceName"), name);
        p.setValue(QStringLiteral("CemFee"), cemFee);
        p.setValue(QStringLiteral("isJewish"), jewish);
        p.post();
    }

    // Every place's name, as another cursor reads the table.
    static QStringList storedNames()
    {
        TableView& shadow = *dm().LocationShadowTable;
        shadow.refresh();
        QStringList names;
        const int index = shadow.fieldIndex(QStringLiteral("PlaceName"));
        for (int row = 0; row < shadow.recordCount(); ++row)
            names << shadow.valueAt(row, index).toString();
        return names;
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
        platform::Clock::setFixed(QDateTime(QDate(2024, 6, 3), QTime(12, 0)));
        script.clear();
        useScript = std::make_unique<ui::PromptOverride>(script);
    }

    void cleanup()
    {
        QCOMPARE(script.remaining(), 0);
        useScript.reset();
        modules.reset();
        folder.reset();
        platform::Clock::reset();
    }

    // ---------------------------------------------------------------- locations form

    void openingRemovesUnnamedPlaces()
    {
        addPlace(QStringLiteral("NORTH ROAD"), 25);
        addPlace(QVariant());           // never named
        addPlace(QString());            // named with nothing
        addPlace(QStringLiteral("ST MARY'S"), 10);
        places().setFilter(QStringLiteral("(CemFee > 20)"));
        places().setFiltered(false);

        script.onModal(QStringLiteral("LocationForm"), drive([&](QDialog& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Location Form"));
            QCOMPARE(storedNames(), (QStringList{QStringLiteral("NORTH ROAD"), QStringLiteral("ST MARY'S")}));
            // The list shows what it did before: the filter text and switch are put back.
            QCOMPARE(places().filter(), QStringLiteral("(CemFee > 20)"));
            QVERIFY(!places().isFiltered());
            QCOMPARE(places().recordCount(), 2);
            auto* grid = child<ui::DatasetGrid>(d, "LocationsGrid");
            QStringList headers;
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                headers << grid->model()->headerData(c, Qt::Horizontal).toString();
            QCOMPARE(headers, (QStringList{"Place Name", "Cemetary Fee", "Visit Fee", "Abbreviation", "FormLoc",
                                           "PlaceAbv", "Jewish"}));
            // A place added and left without a name ...
            script.onModal(QStringLiteral("AppendLocationForm"), drive([](QDialog& add) { click(add, "DoneButton"); }));
            click(d, "AddButton");
            QCOMPARE(storedNames().size(), 3);
            click(d, "DoneButton");
        }));
        cemetery::openLocations(nullptr);
        // ... is gone the next time the form opens.
        script.onModal(QStringLiteral("LocationForm"), drive([](QDialog& d) {
            QCOMPARE(storedNames(), (QStringList{QStringLiteral("NORTH ROAD"), QStringLiteral("ST MARY'S")}));
            click(d, "DoneButton");
        }));
        cemetery::openLocations(nullptr);
    }

    void addPlace_data()
    {
        QTest::addColumn<QString>("cemFee");
        QTest::addColumn<QString>("attFee");
        QTest::addColumn<double>("storedCemFee");
        QTest::addColumn<double>("storedAttFee");
        QTest::newRow("empty fee boxes") << QString() << QString() << 0.0 << 0.0;
        QTest::newRow("fees typed") << QStringLiteral("25") << QStringLiteral("12.50") << 25.0 << 12.5;
    }

    void addPlace()
    {
        QFETCH(QString, cemFee);
        QFETCH(QString, attFee);
        QFETCH(double, storedCemFee);
        QFETCH(double, storedAttFee);

        // An order and a contact that adding a place must leave alone.
        TableView& contacts = *dm().ClientTable;
        contacts.insert();
        contacts.edit();
        contacts.setValue(QStringLiteral("Name"), QStringLiteral("Smith"));
        contacts.post();
        TableView& orders = *dm().OrderHeadCopyTable;
        orders.append();
        orders.setValue(QStringLiteral("OrderNo"), QStringLiteral("240603/000001"));
        orders.setValue(QStringLiteral("Location"), QStringLiteral("north road"));
        orders.setValue(QStringLiteral("CemFee"), 40.0);
        orders.post();
        const auto snapshot = [] {
            QStringList rows;
            for (TableView* t : {dm().ClientCopyTable, dm().OrderHeadCopyTable}) {
                t->refresh();
                for (int row = 0; row < t->recordCount(); ++row)
                    for (int f = 0; f < t->fieldCount(); ++f)
                        rows << t->valueAt(row, f).toString();
            }
            return rows;
        };
        const QStringList before = snapshot();

        script.onModal(QStringLiteral("LocationForm"), drive([&](QDialog& d) {
            script.onModal(QStringLiteral("AppendLocationForm"), drive([&](QDialog& add) {
                QCOMPARE(add.windowTitle(), QStringLiteral("New Location"));
                auto* name = child<QLineEdit>(add, "LoctionEdit");
                QVERIFY(!name->isReadOnly());
                QCOMPARE(name->toolTip(), QStringLiteral("Enter a name for this location, once created this can not be changed"));
                QVERIFY(child<QWidget>(add, "LocationNavigator")->isHidden());
                QCOMPARE(add.focusWidget(), name);
                QVERIFY(!d.isVisible());  // the locations form is hidden meanwhile
                type(add, "LoctionEdit", QStringLiteral("north road"));
                type(add, "AbvEdit", QStringLiteral("nrd"));
                type(add, "CemFeeEdit", cemFee);
                type(add, "AttFeeEdit", attFee);
                auto* formLoc = child<ui::DbLookupCombo>(add, "FormLocCombo");
                formLoc->setCurrentIndex(1);
                emit formLoc->activated(1);
                click(add, "DoneButton");
                QCOMPARE(name->text(), QStringLiteral("NORTH ROAD"));
                if (cemFee.isEmpty())
                    QCOMPARE(child<QLineEdit>(add, "CemFeeEdit")->text(), QStringLiteral("0.00"));
            }));
            click(d, "AddButton");
            QVERIFY(d.isVisible());
            click(d, "DoneButton");
        }));
        cemetery::openLocations(nullptr);

        TableView& shadow = *dm().LocationShadowTable;
        QCOMPARE(storedNames(), QStringList{QStringLiteral("NORTH ROAD")});
        shadow.first();
        QCOMPARE(shadow.fieldByName(QStringLiteral("CemFee")).isNull(), false);
        QCOMPARE(shadow.fieldByName(QStringLiteral("CemFee")).asFloat(), storedCemFee);
        QCOMPARE(shadow.fieldByName(QStringLiteral("AttFee")).isNull(), false);
        QCOMPARE(shadow.fieldByName(QStringLiteral("AttFee")).asFloat(), storedAttFee);
        QCOMPARE(shadow.fieldByName(QStringLiteral("FormLoc")).asString(), QStringLiteral("COL"));
        places().refresh();
        places().first();
        QCOMPARE(places().fieldByName(QStringLiteral("PlaceAbv")).asString(), QStringLiteral("NRD"));
        QCOMPARE(places().state(), engine::DatasetState::Browse);
        QCOMPARE(snapshot(), before);
    }

    void editKeepsTheNameAndStoresTheRest()
    {
        addPlace(QStringLiteral("NORTH ROAD"), 25);
        addPlace(QStringLiteral("ST MARY'S"), 10);
        script.onModal(QStringLiteral("LocationForm"), drive([&](QDialog& d) {
            auto* grid = child<ui::DatasetGrid>(d, "LocationsGrid");
            script.onModal(QStringLiteral("AppendLocationForm"), drive([&](QDialog& edit) {
                QCOMPARE(edit.windowTitle(), QStringLiteral("Edit Location"));
                auto* name = child<QLineEdit>(edit, "LoctionEdit");
                QVERIFY(name->isReadOnly());
                QCOMPARE(name->toolTip(), QStringLiteral("To prevent data corruption this item can not be changed"));
                QVERIFY(!child<QWidget>(edit, "LocationNavigator")->isHidden());
                QVERIFY(!child<QLineEdit>(edit, "AbvEdit")->isReadOnly());
                QCOMPARE(name->text(), QStringLiteral("ST MARY'S"));
                QTest::keyClicks(name, "X");  // read-only: nothing changes
                type(edit, "CemFeeEdit", QString());
                type(edit, "AbvEdit", QStringLiteral("stm"));
                click(edit, "DoneButton");
                QCOMPARE(child<QLineEdit>(edit, "CemFeeEdit")->text(), QStringLiteral("0.00"));
            }));
            grid->setCurrentIndex(grid->model()->index(1, 0));
            emit grid->doubleClicked(grid->currentIndex());  // a double-click edits
            // The place name cannot be changed on the form either.
            QVERIFY(child<ui::DbLookupCombo>(d, "LocationLookup")->isReadOnly());
            click(d, "DoneButton");
        }));
        cemetery::openLocations(nullptr);
        QCOMPARE(storedNames(), (QStringList{QStringLiteral("NORTH ROAD"), QStringLiteral("ST MARY'S")}));
        places().refresh();
        QVERIFY(places().locate(QStringLiteral("PlaceName"), QStringLiteral("ST MARY'S")));
        QCOMPARE(places().fieldByName(QStringLiteral("CemFee")).asFloat(), 0.0);
        QCOMPARE(places().fieldByName(QStringLiteral("PlaceAbv")).asString(), QStringLiteral("STM"));
    }

    void deleteAsksFirst()
    {
        addPlace(QStringLiteral("NORTH ROAD"));
        addPlace(QStringLiteral("ST MARY'S"));
        script.onModal(QStringLiteral("LocationForm"), drive([&](QDialog& d) {
            places().first();
            script.answer(ui::FirstCommand + 1);
            click(d, "DeleteButton");
            const ui::Question q = script.questions().last();
            QCOMPARE(q.title, QStringLiteral("Confirm Delete"));
            QCOMPARE(q.instruction, QStringLiteral("Confirm Deletion"));
            QCOMPARE(q.content, QStringLiteral("You have opted to Delete the currently selected record, this process is not reversable"));
            QCOMPARE(q.buttons, (QStringList{QStringLiteral("Yes, Permanently delete this record"),
                                             QStringLiteral("No, Don't delete this record")}));
            QCOMPARE(storedNames().size(), 2);
            script.answer(ui::FirstCommand);
            click(d, "DeleteButton");
            QCOMPARE(storedNames(), QStringList{QStringLiteral("ST MARY'S")});
            script.cancel();  // closing the question keeps the place
            click(d, "DeleteButton");
            script.answer(ui::FirstCommand);
            click(d, "DeleteButton");
            QVERIFY(storedNames().isEmpty());
            // An empty list asks nothing.
            const qsizetype asked = script.questions().size();
            click(d, "DeleteButton");
            click(d, "EditButton");
            QCOMPARE(script.questions().size(), asked);
            click(d, "DoneButton");
        }));
        cemetery::openLocations(nullptr);
    }

    void jewishCaptionFollowsTheCurrentPlace()
    {
        addPlace(QStringLiteral("NORTH ROAD"), 0, false);
        addPlace(QStringLiteral("WALTHAMSTOW"), 0, true);
        addPlace(QStringLiteral("ST MARY'S"), 0, false);
        script.onModal(QStringLiteral("LocationForm"), drive([&](QDialog& d) {
            auto* box = child<QCheckBox>(d, "JewishCB");
            auto* grid = child<ui::DatasetGrid>(d, "LocationsGrid");
            // A click in the grid, and a delete that makes the next place current.
            grid->setCurrentIndex(grid->model()->index(1, 0));
            QCOMPARE(box->isChecked(), true);
            QCOMPARE(box->text(), QStringLiteral("Is a &Jewish Location"));
            grid->setCurrentIndex(grid->model()->index(0, 0));
            QCOMPARE(box->text(), QStringLiteral("Is Not a &Jewish Location"));
            script.answer(ui::FirstCommand);
            click(d, "DeleteButton");
            QCOMPARE(places().fieldByName(QStringLiteral("PlaceName")).asString(), QStringLiteral("WALTHAMSTOW"));
            QCOMPARE(box->text(), QStringLiteral("Is a &Jewish Location"));
            // The navigator, and a click on the box itself.
            click(d, "NextButton");
            QCOMPARE(box->text(), QStringLiteral("Is Not a &Jewish Location"));
            box->click();
            QCOMPARE(box->text(), QStringLiteral("Is a &Jewish Location"));
            click(d, "FirstButton");
            QCOMPARE(box->text(), QStringLiteral("Is a &Jewish Location"));
            // An edit still open when the form closes is stored.
            places().edit();
            places().setValue(QStringLiteral("AttFee"), 7.5);
            click(d, "DoneButton");
        }));
        cemetery::openLocations(nullptr);
        QCOMPARE(places().state(), engine::DatasetState::Browse);
        TableView& shadow = *dm().LocationShadowTable;
        shadow.refresh();
        QVERIFY(shadow.locate(QStringLiteral("PlaceName"), QStringLiteral("WALTHAMSTOW")));
        QCOMPARE(shadow.fieldByName(QStringLiteral("AttFee")).asFloat(), 7.5);
        places().refresh();
        QVERIFY(places().locate(QStringLiteral("PlaceName"), QStringLiteral("ST MARY'S")));
        QVERIFY(places().fieldByName(QStringLiteral("isJewish")).asBoolean());
    }

    void addInTheRealModalLoop()
    {
        // With real dialogs the locations form is hidden while the add dialog is open and
        // must still be open, in its own modal loop, when the dialog closes.
        ui::RealPrompts real;
        ui::PromptOverride useReal(real);
        TLocationForm form;
        bool backAfterAdd = false;
        const auto modal = [] { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); };
        QTimer::singleShot(0, &form, [&] {
            QTimer::singleShot(0, &form, [&] {
                if (QDialog* add = modal(); add && add->objectName() == QLatin1String("AppendLocationForm")) {
                    type(*add, "LoctionEdit", QStringLiteral("Eastfield"));
                    click(*add, "DoneButton");
                }
                QTimer::singleShot(0, &form, [&] {
                    backAfterAdd = form.isVisible() && modal() == &form;
                    click(form, "DoneButton");
                });
            });
            click(form, "AddButton");
        });
        QTimer::singleShot(5000, &form, [&] {
            if (QDialog* d = modal())
                d->reject();
        });
        QCOMPARE(ui::execModal(form), int(QDialog::Accepted));
        QVERIFY(backAfterAdd);
        QCOMPARE(storedNames(), QStringList{QStringLiteral("EASTFIELD")});
    }

    // ---------------------------------------------------------------- clear-location dialog

    void clearLocationDialog()
    {
        TClearLocationForm form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Clear Location"));
        QCOMPARE(child<QGroupBox>(form, "ItemsGroup")->title(), QStringLiteral("Place a tick by the item you want to remove"));
        QCOMPARE(child(form, "DoneButton")->toolTip(), QStringLiteral("Click when done to close form"));
        QCOMPARE(child(form, "CancelButton")->toolTip(), QStringLiteral("Click to close form without clearing anything"));

        // All, then the fee unticked, and Done.
        script.onModal(QStringLiteral("ClearLocationForm"), drive([](QDialog& d) {
            click(d, "AllButton");
            click(d, "CemFeeCB");
            click(d, "DoneButton");
        }));
        QCOMPARE(ui::execModal(form), int(QDialog::Accepted));
        QVERIFY(form.Confirmed);
        QVERIFY(form.ClearName && !form.ClearFee && form.ClearSection && form.ClearGrave);

        // Shown again: nothing ticked and not confirmed; Cancel still hands back the ticks.
        script.onModal(QStringLiteral("ClearLocationForm"), drive([](QDialog& d) {
            for (const char* box : {"LocationNameCB", "CemFeeCB", "SectionCB", "GraveCB"})
                QVERIFY(!child<QCheckBox>(d, box)->isChecked());
            click(d, "AllButton");
            click(d, "NoneButton");
            click(d, "GraveCB");
            click(d, "CancelButton");
        }));
        QCOMPARE(ui::execModal(form), int(QDialog::Rejected));
        QVERIFY(!form.Confirmed);
        QVERIFY(!form.ClearName && !form.ClearFee && !form.ClearSection && form.ClearGrave);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    testdb::fixLocale();
    TestLocations tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_locations.moc"
