// Priority jobs and the cemetery windows of the job board: the priority job dialog and its
// new-stone dialog (alone and from the order editor), the section-and-grave filter and the
// priority job list, over a fresh data folder, driven through scripted prompts.

#include "WidgetSteps.h"
#include "DataFolder.h"
#include "TestDb.h"

#include "cemetery/ColumnFilters.h"
#include "cemetery/frmFilterGraveSection.h"
#include "cemetery/frmJewishJobs.h"
#include "contacts/OrderEditorLink.h"
#include "data/Alias.h"
#include "data/DataModules.h"
#include "data/Options.h"
#include "data/dmChangeLog.h"
#include "data/dmOrder.h"
#include "engine/DbError.h"
#include "extras/PriorityJobs.h"
#include "extras/frmJewish.h"
#include "orders/OrderEditorEntry.h"
#include "orders/OrderEditorLinks.h"
#include "platform/Clock.h"
#include "tools/qvdata/Seed.h"
#include "ui/DatasetGrid.h"
#include "ui/DbControls.h"
#include "ui/ScriptedPrompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using engine::TableView;
using extras::StonePosition;

using namespace testui;

namespace {

const QDate kToday(2024, 6, 3);

QString txt(const char* s)
{
    return QString::fromUtf8(s);
}

void type(QWidget& w, const char* box, const QString& text)
{
    auto* edit = child<QLineEdit>(w, box);
    edit->setText(text);
    emit edit->editingFinished();
}

// A modal window driven by `steps`; closed with Cancel unless the steps closed it.
ui::ScriptedPrompts::ModalHandler drive(std::function<void(QDialog&)> steps)
{
    return [steps](QDialog& d) {
        steps(d);
        return int(QDialog::Rejected);
    };
}

QStringList column(engine::Dataset& d, const char* field)
{
    QStringList out;
    const int index = d.fieldIndex(QLatin1String(field));
    for (int row = 0; row < d.recordCount(); ++row)
        out << d.valueAt(row, index).toString();
    return out;
}

}  // namespace

Q_DECLARE_METATYPE(StonePosition)

class TestPriorityJobs : public QObject {
    Q_OBJECT

    std::unique_ptr<testdb::DataFolder> folder;
    std::unique_ptr<data::DataModules> modules;
    ui::ScriptedPrompts script;
    std::unique_ptr<ui::PromptOverride> useScript;

    static data::TOrderDM& dm() { return *data::OrderDM; }
    static TableView& heads() { return *dm().OrderHeadTable; }
    static TableView& records() { return *dm().JewishTable; }

    void addPlace(const QString& name, double fee, bool jewish)
    {
        testdb::writeRow(txt("Locations.db"), {{txt("PlaceName"), name}, {txt("CemFee"), fee}, {txt("isJewish"), jewish}});
    }

    // An order with the new-order defaults, then these values; left current.
    QString addOrder(const QVariantMap& values)
    {
        TableView& h = heads();
        h.setFiltered(false);
        h.append();
        const QString no = h.fieldByName(txt("OrderNo")).asString();
        h.edit();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            h.setValue(it.key(), it.value());
        h.post();
        platform::Clock::advance(1000);  // the next order gets another number
        return no;
    }

    // As the order editor does before the dialog: the order's record, made when missing.
    void prepare(const QString& orderNo)
    {
        QVERIFY(heads().locate(txt("OrderNo"), orderNo));
        records().setFilter(txt("(OrderNo = '%1')").arg(orderNo));
        records().setFiltered(true);
        if (records().isEmpty())
            records().append();
    }

    void showDialog(const QString& orderNo, std::function<void(TJewishForm&)> steps)
    {
        prepare(orderNo);
        script.onModal(txt("JewishForm"), drive([&](QDialog& d) { steps(static_cast<TJewishForm&>(d)); }));
        orders::editorLinks().openPriorityJob(nullptr);
    }

    static QString stored(const char* field) { return records().fieldByName(QLatin1String(field)).asString(); }
    static QString order(const char* field) { return heads().fieldByName(QLatin1String(field)).asString(); }

    // The order and the place it is at: ST MARY'S (45, not a Jewish cemetery).
    QString standardOrder()
    {
        return addOrder({{txt("Name"), txt("Mrs Ruth Cohen")},
                         {txt("Location"), txt("ST MARY'S")},
                         {txt("CemFee"), 45.0},
                         {txt("Section"), txt("B")},
                         {txt("GraveNo"), txt("12")}});
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }

    void init()
    {
        folder = std::make_unique<testdb::DataFolder>();
        platform::Clock::setFixed(QDateTime(kToday, QTime(12, 0)));
        tools::Seed::write(*data::Alias::connection());
        modules = std::make_unique<data::DataModules>();
        addPlace(txt("WILLESDEN"), 120.0, true);
        addPlace(txt("BUSHEY"), 95.5, true);
        addPlace(txt("ST MARY'S"), 45.0, false);
        dm().LocationsTable->refresh();
        extras::installPriorityJob();
        script.clear();
        useScript = std::make_unique<ui::PromptOverride>(script);
    }

    void cleanup()
    {
        QCOMPARE(script.remaining(), 0);
        orders::editorLinks() = {};
        contacts::setExistingOrderOpener({});
        useScript.reset();
        modules.reset();
        folder.reset();
        platform::Clock::reset();
    }

    // ---------------------------------------------------------------- texts

    void positions_data()
    {
        QTest::addColumn<StonePosition>("position");
        QTest::addColumn<QString>("custom");
        QTest::addColumn<QString>("text");
        QTest::newRow("upright") << StonePosition::Upright << QString() << txt("UPRIGHT");
        QTest::newRow("recumbant") << StonePosition::Recumbant << txt("ignored") << txt("RECUMBRANT");
        QTest::newRow("custom in capitals") << StonePosition::Custom << txt("lying flat") << txt("LYING FLAT");
        QTest::newRow("none") << StonePosition::None << QString() << QString();
    }

    void positions()
    {
        QFETCH(StonePosition, position);
        QFETCH(QString, custom);
        QFETCH(QString, text);
        QCOMPARE(extras::positionText(position, custom), text);
        QCOMPARE(extras::positionOf(text), position);
    }

    void graveFilterTexts_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("grave");
        QTest::addColumn<QString>("filter");
        QTest::newRow("both, section first") << txt("C") << txt("12") << txt("(Section = 'C') AND (GraveNo = '12')");
        QTest::newRow("section") << txt("C") << QString() << txt("(Section = 'C')");
        QTest::newRow("grave") << QString() << txt("12") << txt("(GraveNo = '12')");
        QTest::newRow("neither") << QString() << QString() << QString();
        QTest::newRow("a quote is quoted") << txt("ST MARY'S") << QString() << txt("(Section = 'ST MARY''S')");
    }

    void graveFilterTexts()
    {
        QFETCH(QString, section);
        QFETCH(QString, grave);
        QFETCH(QString, filter);
        QCOMPARE(cemetery::graveFilterText(section, grave), filter);
    }

    void columnConditions_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("passes");
        QTest::newRow("starts") << txt("Starts with") << txt("ra") << txt("RABBI LEVI") << true;
        QTest::newRow("ends") << txt("Ends with") << txt("levi") << txt("RABBI LEVI") << true;
        QTest::newRow("contains") << txt("Contains") << txt("bi l") << txt("RABBI LEVI") << true;
        QTest::newRow("not contains") << txt("Not contains") << txt("levi") << txt("RABBI LEVI") << false;
        QTest::newRow("equal") << txt("Equal") << txt("rabbi levi") << txt("RABBI LEVI") << true;
        QTest::newRow("not equal") << txt("Not equal") << txt("rabbi") << txt("RABBI LEVI") << true;
        QTest::newRow("a quote is a letter") << txt("Contains") << txt("'") << txt("O'HARA") << true;
    }

    void columnConditions()
    {
        QFETCH(QString, choice);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        QFETCH(bool, passes);
        QCOMPARE(cemetery::passes({cemetery::columnTestOf(choice), value}, shown), passes);
    }

    // ---------------------------------------------------------------- priority job dialog

    void aNewRecordKeepsTheOrdersPlaceAndFee()
    {
        const QString orderNo = standardOrder();
        showDialog(orderNo, [&](TJewishForm& d) {
            QCOMPARE(child<QCheckBox>(d, "JewishCB")->text(), txt("Not a Jewish Job"));
            QCOMPARE(child<QLineEdit>(d, "NameEdit")->text(), txt("Mrs Ruth Cohen"));
            QCOMPARE(child<QLineEdit>(d, "SectionEdit")->text(), txt("B"));
            QVERIFY(child<QRadioButton>(d, "UrgentRB")->isChecked());
            QVERIFY(!child<QLineEdit>(d, "CustomPositionEdit")->isVisible());
            // The places offered are the Jewish cemeteries; none is chosen yet.
            auto* places = child<ui::DbLookupCombo>(d, "LocationCombo");
            QCOMPARE(places->count(), 2);
            QCOMPARE(places->currentText(), QString());
            QVERIFY(child<QLineEdit>(d, "RabbiEdit")->hasFocus() || !d.isActiveWindow());
            child<QCheckBox>(d, "JewishCB")->click();
            QCOMPARE(child<QCheckBox>(d, "JewishCB")->text(), txt("Jewish Job"));
            child<QLineEdit>(d, "RabbiEdit")->setText(txt("rabbi levi"));
            click(d, "DoneButton");
        });
        QCOMPARE(order("Location"), txt("ST MARY'S"));
        QCOMPARE(heads().fieldByName(txt("CemFee")).asFloat(), 45.0);
        QVERIFY(heads().fieldByName(txt("IsJewish")).asBoolean());
        QCOMPARE(stored("Location"), txt("ST MARY'S"));
        QCOMPARE(stored("Rabbi"), txt("RABBI LEVI"));
        QCOMPARE(stored("Name"), txt("Mrs Ruth Cohen"));
        QCOMPARE(records().fieldByName(txt("DueDate")).asDate(), kToday.addDays(7));
        // The places are no longer narrowed.
        QCOMPARE(dm().LocationsTable->recordCount(), 3);
    }

    void choicesAreStoredAndShownAgain()
    {
        const QString orderNo = standardOrder();
        showDialog(orderNo, [&](TJewishForm& d) {
            auto* places = child<ui::DbLookupCombo>(d, "LocationCombo");
            places->setCurrentIndex(places->findItem(txt("bushey")));
            click(d, "LowRB");
            click(d, "CustomRB");
            QVERIFY(child<QLineEdit>(d, "CustomPositionEdit")->isVisible());
            child<QLineEdit>(d, "CustomPositionEdit")->setText(txt("lying flat"));
            child<ui::DbDateEdit>(d, "UnvailDateEdit")->setValue(QDate(2024, 9, 1));
            child<QLineEdit>(d, "GraveNoEdit")->setText(txt("14"));
            d.reject();  // the title bar stores as "Done" does
        });
        QCOMPARE(records().fieldByName(txt("Priority")).asInteger(), 2);
        QCOMPARE(stored("Position"), txt("LYING FLAT"));
        QCOMPARE(stored("Location"), txt("BUSHEY"));
        QCOMPARE(records().fieldByName(txt("DueDate")).asDate(), QDate(2024, 9, 1));
        QCOMPARE(order("Location"), txt("BUSHEY"));
        QCOMPARE(order("GraveNo"), txt("14"));
        // The fee of the place chosen, found by its name.
        QCOMPARE(heads().fieldByName(txt("CemFee")).asFloat(), 95.5);

        showDialog(orderNo, [&](TJewishForm& d) {
            QVERIFY(child<QRadioButton>(d, "LowRB")->isChecked());
            QVERIFY(child<QRadioButton>(d, "CustomRB")->isChecked());
            QCOMPARE(child<QLineEdit>(d, "CustomPositionEdit")->text(), txt("LYING FLAT"));
            QCOMPARE(child<ui::DbLookupCombo>(d, "LocationCombo")->currentText(), txt("BUSHEY"));
            click(d, "UprightRB");
            QVERIFY(!child<QLineEdit>(d, "CustomPositionEdit")->isVisible());
            // An unveiling date taken out keeps the one stored.
            child<ui::DbDateEdit>(d, "UnvailDateEdit")->setValue(QDate());
            click(d, "DoneButton");
        });
        QCOMPARE(stored("Position"), txt("UPRIGHT"));
        QCOMPARE(records().fieldByName(txt("DueDate")).asDate(), QDate(2024, 9, 1));
        showDialog(orderNo, [&](TJewishForm& d) {
            QVERIFY(child<QRadioButton>(d, "UprightRB")->isChecked());
            QVERIFY(!child<QLineEdit>(d, "CustomPositionEdit")->isVisible());
        });
    }

    void aNewStoneIsKeptInCapitalsAndOffered()
    {
        const QString orderNo = standardOrder();
        showDialog(orderNo, [&](TJewishForm& d) {
            script.onModal(txt("NewJStoneForm"), drive([&](QDialog& n) {
                QVERIFY(!d.isVisible());
                QTest::keyClicks(child<QLineEdit>(n, "NewStoneEdit"), "black granite");
                click(n, "DoneButton");
            }));
            click(d, "AddStoneButton");
            // An empty stone adds nothing.
            script.onModal(txt("NewJStoneForm"), drive([&](QDialog& n) { click(n, "DoneButton"); }));
            click(d, "AddStoneButton");
            auto* stones = child<ui::DbLookupCombo>(d, "StoneCombo");
            QVERIFY(stones->findItem(txt("BLACK GRANITE")) >= 0);
            QCOMPARE(stones->count(), 1);
            stones->setCurrentIndex(stones->findItem(txt("BLACK GRANITE")));
            click(d, "DoneButton");
        });
        QCOMPARE(column(*dm().JewishStoneTable, "Description"), QStringList{txt("BLACK GRANITE")});
        QCOMPARE(stored("Stone"), txt("BLACK GRANITE"));
    }

    void theOrderEditorOpensItAndPricesThePlace()
    {
        const QString orderNo = standardOrder();
        prepare(orderNo);  // the record exists, and has no place yet
        records().setFiltered(false);
        script.answer(ui::FirstCommand);  // "Urgent Jewish Job": yes
        script.onModal(txt("OrderForm"), [&](QDialog& editor) {
            script.onModal(txt("JewishForm"), drive([&](QDialog& d) {
                QVERIFY(!editor.isVisible());
                auto* places = child<ui::DbLookupCombo>(d, "LocationCombo");
                places->setCurrentIndex(places->findItem(txt("WILLESDEN")));
                child<ui::DbDateEdit>(d, "UnvailDateEdit")->setValue(QDate(2024, 8, 20));
                click(d, "DoneButton");
            }));
            click(editor, "JewishButton");
            click(editor, "ExitButton");  // "Done"
            return int(QDialog::Rejected);
        });
        QVERIFY(heads().locate(txt("OrderNo"), orderNo));
        order_editor::show(nullptr, false, false);

        heads().setFiltered(false);
        QVERIFY(heads().locate(txt("OrderNo"), orderNo));
        QVERIFY(heads().fieldByName(txt("IsJewish")).asBoolean());
        QCOMPARE(order("Location"), txt("WILLESDEN"));
        QCOMPARE(heads().fieldByName(txt("DueDate")).asDate(), QDate(2024, 8, 20));
        QCOMPARE(heads().fieldByName(txt("CemFee")).asFloat(), 120.0);
        // The rebuild priced the new place's fee.
        TableView& lines = *dm().OrderLineTable;
        lines.setFilter(txt("(OrderNo = '%1')").arg(orderNo));
        lines.setFiltered(true);
        QVERIFY(lines.locate(txt("Description"), txt("Cemetery Fee (Paid on your behalf) - No VAT")));
        QCOMPARE(lines.fieldByName(txt("PriceIncVAT")).asFloat(), 120.0);
    }

    // ---------------------------------------------------------------- section and grave filter

    void sectionAndGraveFilter()
    {
        addOrder({{txt("Name"), txt("A")}, {txt("Section"), txt("B")}, {txt("GraveNo"), txt("7")}});
        addOrder({{txt("Name"), txt("C")}, {txt("Section"), txt("C")}, {txt("GraveNo"), txt("12")}});
        addOrder({{txt("Name"), txt("D")}, {txt("Section"), txt("ST MARY'S")}, {txt("GraveNo"), txt("3")}});
        heads().setFilter(txt("(IsActive = True)"));
        heads().setFiltered(true);

        script.onModal(txt("FilterGraveSectionForm"), drive([&](QDialog& d) {
            auto& f = static_cast<TFilterGraveSectionForm&>(d);
            QVERIFY(!f.Cancelled);
            QVERIFY(child<QLineEdit>(d, "SectionEdit")->hasFocus() || !d.isActiveWindow());
            // Typed in small letters, looked up and used in capitals.
            type(d, "SectionEdit", txt("b"));
            QCOMPARE(child<QLineEdit>(d, "SectionEdit")->text(), txt("B"));
            type(d, "GraveEdit", txt("99"));
            QCOMPARE(script.questions().last().content, txt("Grave Number '99' not found"));
            QCOMPARE(child<QLineEdit>(d, "GraveEdit")->text(), QString());
            type(d, "SectionEdit", txt("z"));
            QCOMPARE(script.questions().last().content, txt("Section 'Z' not found"));
            // Section B with grave 12: each exists, but not together.
            type(d, "SectionEdit", txt("b"));
            type(d, "GraveEdit", txt("12"));
            click(d, "ApplyButton");
            QCOMPARE(script.questions().last().content, txt("There are no records found with the details entered"));
            QVERIFY(d.isVisible());
            type(d, "SectionEdit", txt("c"));
            click(d, "ApplyButton");
        }));
        QCOMPARE(cemetery::chooseSectionGraveFilter(nullptr), txt("(Section = 'C') AND (GraveNo = '12')"));
        QCOMPARE(column(heads(), "Name"), QStringList{txt("C")});

        // A section with a quote in it.
        script.onModal(txt("FilterGraveSectionForm"), drive([&](QDialog& d) {
            type(d, "SectionEdit", txt("st mary's"));
            click(d, "ApplyButton");
        }));
        QCOMPARE(cemetery::chooseSectionGraveFilter(nullptr), txt("(Section = 'ST MARY''S')"));
        QCOMPARE(column(heads(), "Name"), QStringList{txt("D")});

        // Cancel, and the window's close button, hand back nothing.
        script.onModal(txt("FilterGraveSectionForm"), drive([&](QDialog& d) { click(d, "CancelButton"); }));
        QCOMPARE(cemetery::chooseSectionGraveFilter(nullptr), std::nullopt);
        script.onModal(txt("FilterGraveSectionForm"), [](QDialog&) { return int(QDialog::Rejected); });
        QCOMPARE(cemetery::chooseSectionGraveFilter(nullptr), std::nullopt);
        // Both boxes empty: an empty filter (every order).
        script.onModal(txt("FilterGraveSectionForm"), drive([&](QDialog& d) { click(d, "ApplyButton"); }));
        QCOMPARE(cemetery::chooseSectionGraveFilter(nullptr), QString());
    }

    // ---------------------------------------------------------------- priority job list

    void theListOpensOrdersAndRemovesOrphans()
    {
        const QString kept = standardOrder();
        prepare(kept);
        records().edit();
        records().setValue(txt("Rabbi"), txt("RABBI LEVI"));
        records().post();
        const QString gone = addOrder({{txt("Name"), txt("Mr Gone")}, {txt("IsActive"), false}});
        prepare(gone);
        const QString done = addOrder({{txt("Name"), txt("Mr Done")}, {txt("IsActive"), false}});
        prepare(done);
        TableView& copy = *dm().OrderHeadCopyTable;
        copy.refresh();
        QVERIFY(copy.locate(txt("OrderNo"), gone));
        copy.deleteRecord();
        heads().setFilter(txt("(IsActive = True)"));
        heads().setFiltered(true);
        // The editor left the entries narrowed to one order: the list shows them all.
        records().setFilter(txt("(OrderNo = '%1')").arg(done));

        QStringList opened;
        contacts::setExistingOrderOpener([&](QWidget* list) {
            opened << order("OrderNo") + (list->isVisible() ? txt(" shown") : QString());
            records().setFilter(txt("(OrderNo = '%1')").arg(order("OrderNo")));
        });
        script.onModal(txt("JewishJobsForm"), drive([&](QDialog& d) {
            auto& list = static_cast<TJewishJobsForm&>(d);
            QCOMPARE(records().recordCount(), 3);
            // A completed job opens too.
            QVERIFY(records().locate(txt("OrderNo"), done));
            list.JobsGridDblClick();
            QVERIFY(d.isVisible());
            QCOMPARE(records().recordCount(), 3);
            QCOMPARE(records().fieldByName(txt("OrderNo")).asString(), done);
            QVERIFY(heads().isFiltered());
            TableView& log = *data::ChangeLogDM->ChangeLogTable;
            log.refresh();
            log.last();
            QCOMPARE(log.fieldByName(txt("Desc")).asString(),
                     txt("Order Number ") + done + txt(" opened for viewing or editing"));

            QVERIFY(records().locate(txt("OrderNo"), gone));
            const qsizetype asked = script.questions().size();
            list.JobsGridDblClick();
            QCOMPARE(script.questions().size(), asked + 1);
            QCOMPARE(script.questions().last().content, gone + txt(" is an orphan record and has been deleted."));
            QCOMPARE(records().recordCount(), 2);
            QVERIFY(!column(records(), "OrderNo").contains(gone));

            // A column's condition narrows the list; "Clear" takes it away.
            list.setColumnFilter(4, txt("Contains"), txt("levi"));
            QCOMPARE(column(records(), "OrderNo"), QStringList{kept});
            list.setColumnFilter(4, txt("Clear"));
            QCOMPARE(records().recordCount(), 2);
            list.setColumnFilter(1, txt("Not equal"), kept);
            QCOMPARE(column(records(), "OrderNo"), QStringList{done});
        }));
        cemetery::openPriorityJobList(nullptr);
        QCOMPARE(opened, QStringList{done});
        QVERIFY(heads().isFiltered());
    }

    void filteringIsBackOnWhenOpeningFails()
    {
        const QString orderNo = standardOrder();
        prepare(orderNo);
        heads().setFiltered(true);
        contacts::setExistingOrderOpener([](QWidget*) { throw engine::DbError(txt("The server went away")); });
        script.onModal(txt("JewishJobsForm"), drive([&](QDialog& d) {
            QVERIFY(records().locate(txt("OrderNo"), orderNo));
            QVERIFY_THROWS_EXCEPTION(engine::DbError, static_cast<TJewishJobsForm&>(d).JobsGridDblClick());
            QVERIFY(heads().isFiltered());
            QVERIFY(d.isVisible());
        }));
        cemetery::openPriorityJobList(nullptr);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    testdb::fixLocale();
    TestPriorityJobs tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_priorityjobs.moc"
