// The order conditions editor and the lettering price list over a fresh data folder with
// the rows a workshop starts with, driven through their controls, the scripted prompts and
// the modal seam, and read back from the tables.

#include "WidgetSteps.h"
#include "DataFolder.h"

#include "data/Alias.h"
#include "data/DataModules.h"
#include "data/NewRecords.h"
#include "data/Options.h"
#include "data/dmOrder.h"
#include "extras/frmLettingPrice.h"
#include "extras/frmTnCEditor.h"
#include "platform/Clock.h"
#include "tools/qvdata/Seed.h"
#include "ui/BalloonTip.h"
#include "ui/DatasetGrid.h"
#include "ui/ScriptedPrompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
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

data::TOrderDM& dm()
{
    return *data::OrderDM;
}

// Every row of a table as another cursor reads it: `fields` joined by "|".
QStringList rowsOf(TableView& view, const QStringList& fields)
{
    view.refresh();
    QStringList out;
    for (int row = 0; row < view.recordCount(); ++row) {
        QStringList values;
        for (const QString& f : fields)
            values << view.valueAt(row, view.fieldIndex(f)).toString();
        out << values.join(QLatin1Char('|'));
    }
    return out;
}

// The input task dialogs asked, in order.
QList<ui::Question> inputs(const ui::ScriptedPrompts& script)
{
    QList<ui::Question> out;
    for (const ui::Question& q : script.questions())
        if (q.kind == ui::Question::Kind::InputTask)
            out << q;
    return out;
}

QStringList conditions()
{
    return rowsOf(*dm().TnCTable, {s("Footer"), s("IsDefault")});
}

QStringList styles()
{
    return rowsOf(*dm().LetteringTable, {s("Description"), s("ExcVAT"), s("IsDefault")});
}

QStringList optionRows(const QString& prefix)
{
    QStringList out;
    for (const QString& row : rowsOf(*dm().OptionsTable, {s("OptionName"), s("OptionValue")}))
        if (row.startsWith(prefix))
            out << row;
    return out;
}

}  // namespace

class TestPriceLists : public QObject {
    Q_OBJECT

    std::unique_ptr<testdb::DataFolder> folder;
    std::unique_ptr<data::DataModules> modules;
    ui::ScriptedPrompts script;
    std::unique_ptr<ui::PromptOverride> useScript;

    QStringList messages() const
    {
        QStringList out;
        for (const ui::Question& q : script.questions())
            if (q.kind == ui::Question::Kind::Message)
                out << q.content;
        return out;
    }

    void addCondition(const QString& footer, bool isDefault = false)
    {
        testdb::writeRow(s("TCs.db"), {{s("Footer"), footer}, {s("IsDefault"), isDefault}, {s("IndexKey"), 9}});
        dm().TnCTable->refresh();
    }

    void addStyle(const QString& description, double price)
    {
        testdb::writeRow(s("Letters.db"), {{s("Index"), 9}, {s("Description"), description}, {s("ExcVAT"), price},
                                           {s("IsDefault"), false}});
        dm().LetteringTable->refresh();
    }

    static void answerCondition(ui::ScriptedPrompts& script, const QString& text)
    {
        script.answerInput(QMessageBox::Ok, text);
    }

private slots:
    void initTestCase()
    {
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
    }

    void cleanup()
    {
        QCOMPARE(script.remaining(), 0);
        useScript.reset();
        modules.reset();
        folder.reset();
        platform::Clock::reset();
    }

    // ---------------------------------------------------------------- order conditions

    void conditionsEditorStartsDisabledWhenEmpty()
    {
        dm().TnCTable->emptyTable();
        dm().TnCTable->refresh();
        script.onModal(s("TnCEditorForm"), drive([&](QDialog& d) {
            QCOMPARE(d.windowTitle(), s("Order Conditions Editor"));
            auto* grid = child<ui::DatasetGrid>(d, "TnCGrid");
            QVERIFY(!grid->isEnabled());
            QVERIFY(!child(d, "MakeDefaultButton")->isEnabled());
            // Nothing to make the default, nothing to change: no row appears.
            click(d, "MakeDefaultButton");
            QCOMPARE(conditions(), QStringList());

            answerCondition(script, QString());
            click(d, "AddButton");
            QCOMPARE(messages().last(), s("Condition left blank, nothing has been stored."));
            QVERIFY(!grid->isEnabled());

            answerCondition(script, s("Payment due on completion"));
            click(d, "AddButton");
            QVERIFY(grid->isEnabled());
            QVERIFY(child(d, "MakeDefaultButton")->isEnabled());
            QStringList headers;
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                headers << grid->model()->headerData(c, Qt::Horizontal).toString();
            QCOMPARE(headers, (QStringList{s("Footer"), s("Default")}));
            click(d, "DoneButton");
        }));
        extras::openOrderConditions(nullptr);
        QCOMPARE(conditions(), QStringList{s("Payment due on completion|false")});
        const ui::Question input = inputs(script).first();
        QCOMPARE(input.title, s("New Condition"));
        QCOMPARE(input.content, s("Please enter the new Condtion"));
        QCOMPARE(input.buttons, QStringList{s("Ok")});
    }

    void addingAndChangingRefusesBlanksAndCopies()
    {
        const QString seeded = tools::Seed::footer();
        script.onModal(s("TnCEditorForm"), drive([&](QDialog& d) {
            auto* grid = child<ui::DatasetGrid>(d, "TnCGrid");
            QVERIFY(grid->isEnabled());
            answerCondition(script, seeded);  // the same text and case
            click(d, "AddButton");
            QCOMPARE(messages().last(), seeded + s(" is already in the Conditions table."));
            answerCondition(script, seeded.toUpper());  // another case is another condition
            click(d, "AddButton");
            answerCondition(script, s("Prices held for 30 days."));
            click(d, "AddButton");
            QCOMPARE(conditions().size(), 3);

            // A double click (or Enter) on the last condition changes it ...
            dm().TnCTable->last();
            answerCondition(script, QString());
            emit grid->activated(grid->currentIndex());
            QCOMPARE(messages().last(), s("Condition left blank, nothing has been stored."));
            answerCondition(script, seeded);  // ... but not into a copy of another
            emit grid->activated(grid->currentIndex());
            QCOMPARE(messages().last(), seeded + s(" is already in the Conditions table."));
            answerCondition(script, s("Prices held for 60 days."));
            emit grid->activated(grid->currentIndex());
            // Closing the input without OK changes nothing.
            script.cancel();
            emit grid->activated(grid->currentIndex());
            click(d, "DoneButton");
        }));
        extras::openOrderConditions(nullptr);
        QCOMPARE(conditions(), (QStringList{seeded + s("|true"), seeded.toUpper() + s("|false"),
                                            s("Prices held for 60 days.|false")}));
        QCOMPARE(inputs(script).at(3).value, s("Prices held for 30 days."));  // the edit starts from the text
    }

    void makeDefaultMarksTheChosenRow()
    {
        // Two conditions with one text (an imported list): the one chosen is marked, not the
        // first of that text.
        addCondition(s("Thank you for your order."));
        addCondition(s("Thank you for your order."));
        script.onModal(s("TnCEditorForm"), drive([&](QDialog& d) {
            dm().TnCTable->last();
            const qint64 chosen = dm().TnCTable->rowId();
            click(d, "MakeDefaultButton");
            QCOMPARE(dm().TnCTable->rowId(), chosen);
            click(d, "DoneButton");
        }));
        extras::openOrderConditions(nullptr);
        QCOMPARE(conditions(), (QStringList{tools::Seed::footer() + s("|false"), s("Thank you for your order.|false"),
                                            s("Thank you for your order.|true")}));
        // A new order takes it as its footer.
        QCOMPARE(data::NewRecords::defaultFooter(dm()), s("Thank you for your order."));
    }

    // ---------------------------------------------------------------- lettering prices

    void stylePriceAndDefaultCaption()
    {
        addStyle(s("Gold Leaf"), 3.5);
        script.onModal(s("LetterPriceForm"), drive([&](QDialog& d) {
            QCOMPARE(d.windowTitle(), s("Lettering Style and Price"));
            auto* description = child<QLineEdit>(d, "DescriptionEdit");
            auto* cost = child<QLineEdit>(d, "CostEdit");
            auto* isDefault = child<QCheckBox>(d, "DefaultCB");
            QCOMPARE(description->text(), s("Letters"));
            QVERIFY(description->isReadOnly());
            QCOMPARE(d.focusWidget(), cost);
            QCOMPARE(isDefault->text(), s("This is the current default"));
            QVERIFY(isDefault->isChecked());
            click(d, "NextButton");
            QCOMPARE(description->text(), s("Gold Leaf"));
            QCOMPARE(isDefault->text(), s("This is NOT the current default"));
            QCOMPARE(cost->text(), s("3.50"));
            // Not a number: refused, naming the box; the stored price stays.
            cost->selectAll();
            QTest::keyClicks(cost, s("3,x"));
            QTest::keyClick(cost, Qt::Key_Return);
            QCOMPARE(messages().last(), s("Please enter a price in Cost Exc. Vat"));
            cost->selectAll();
            QTest::keyClicks(cost, s("4.25"));
            QTest::keyClick(cost, Qt::Key_Return);
            click(d, "FirstButton");
            QCOMPARE(cost->text(), s("2.00"));
            click(d, "LastButton");
            QCOMPARE(cost->text(), s("4.25"));
            // The balloon of "&Change Default".
            auto* change = child(d, "ChangeDefaultButton");
            QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), change->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(change, &help);
            QVERIFY(ui::BalloonTip::shown());
            QCOMPARE(ui::BalloonTip::shown()->title(), s("Change Default Lettering"));
            QCOMPARE(ui::BalloonTip::shown()->text(), s("Open the change default lettering dialog\nto change the "
                                                         "default lettering used in \nfurture orders."));
            ui::BalloonTip::hideBalloon();
            click(d, "DoneButton");
        }));
        extras::openLetteringPrices(nullptr);
        QCOMPARE(styles(), (QStringList{s("Letters|2|true"), s("Gold Leaf|4.25|false")}));
    }

    void addingAStyleAndItsSettingsRow()
    {
        // Ok with nothing typed asks again; the style is then added and its cost focused.
        script.answerInput(QMessageBox::Ok, QString()).answerInput(QMessageBox::Ok, s("Roman Incised"));
        script.onModal(s("LetterPriceForm"), drive([&](QDialog& d) {
            click(d, "AddButton");
            QCOMPARE(child<QLineEdit>(d, "DescriptionEdit")->text(), s("Roman Incised"));
            QCOMPARE(d.focusWidget(), child<QLineEdit>(d, "CostEdit"));
            script.cancel();  // Cancel adds nothing
            click(d, "AddButton");
            click(d, "DoneButton");
        }));
        extras::openLetteringPrices(nullptr);
        const ui::Question input = inputs(script).first();
        QCOMPARE(input.title, s("New Lettering"));
        QCOMPARE(input.instruction, s("New Lettering"));
        QCOMPARE(input.content, s("Enter Description for new  Lettering"));
        QCOMPARE(input.buttons, (QStringList{s("Ok"), s("Cancel")}));
        QCOMPARE(inputs(script).size(), 3);
        QCOMPARE(styles(), (QStringList{s("Letters|2|true"), s("Roman Incised|0|false")}));
        // "&Done" gave every style its settings row, with the price it had then ...
        QCOMPARE(optionRows(s("Roman")), QStringList{s("Roman Incised|0")});
        QCOMPARE(optionRows(s("Letters")), QStringList{s("Letters|2")});

        // ... which a later price leaves alone.
        script.onModal(s("LetterPriceForm"), drive([&](QDialog& d) {
            click(d, "LastButton");
            auto* cost = child<QLineEdit>(d, "CostEdit");
            cost->selectAll();
            QTest::keyClicks(cost, s("1.75"));
            click(d, "DoneButton");  // stores the price typed without leaving the box
        }));
        extras::openLetteringPrices(nullptr);
        QCOMPARE(styles().last(), s("Roman Incised|1.75|false"));
        QCOMPARE(optionRows(s("Roman")), QStringList{s("Roman Incised|0")});
    }

    void longStyleNamesKeepOneSettingsRow()
    {
        // A description longer than a settings key: the key holds its first 20 characters,
        // and "&Done" finds that row again instead of adding another each time.
        addStyle(s("Hand Cut Gothic Raised Lead"), 4);
        for (int i = 0; i < 2; ++i) {
            script.onModal(s("LetterPriceForm"), drive([](QDialog& d) { click(d, "DoneButton"); }));
            extras::openLetteringPrices(nullptr);
        }
        QCOMPARE(optionRows(s("Hand")), QStringList{s("Hand Cut Gothic Rais|4")});
    }

    void changeDefaultLeavesExactlyOne()
    {
        addStyle(s("Gold Leaf"), 3.5);
        addStyle(s("Raised Lead"), 5);
        script.onModal(s("LetterPriceForm"), drive([&](QDialog& d) {
            script.onModal(s("NoLetterDefaultForm"), drive([&](QDialog& pick) {
                QVERIFY(!d.isVisible());
                // Every mark is off while the choice is made.
                QCOMPARE(styles(), (QStringList{s("Letters|2|false"), s("Gold Leaf|3.5|false"), s("Raised Lead|5|false")}));
                child<QListWidget>(pick, "LetteringGrid")->setCurrentRow(2);
                click(pick, "ExitButton");
            }));
            click(d, "ChangeDefaultButton");
            QVERIFY(d.isVisible());
            QCOMPARE(child<QCheckBox>(d, "DefaultCB")->text(), s("This is the current default"));
            QCOMPARE(child<QLineEdit>(d, "DescriptionEdit")->text(), s("Raised Lead"));
            click(d, "DoneButton");
        }));
        extras::openLetteringPrices(nullptr);
        QCOMPARE(styles(), (QStringList{s("Letters|2|false"), s("Gold Leaf|3.5|false"), s("Raised Lead|5|true")}));
    }
};

QTEST_MAIN(TestPriceLists)
#include "tst_pricelists.moc"
