// The inscription revisions viewer, the clear-inscription dialog and the inscription phrase
// editor over a fresh data folder, driven through their controls, the scripted prompts and
// the modal seam, and read back from the tables; and the order editor using the first two.

#include "WidgetSteps.h"
#include "DataFolder.h"

#include "data/Alias.h"
#include "data/DataModules.h"
#include "data/dmCat.h"
#include "data/dmOrder.h"
#include "extras/InscriptionPhrases.h"
#include "extras/PaperworkLinks.h"
#include "extras/frmClearInscription.h"
#include "extras/frmIncyChangeView.h"
#include "extras/frmInscriptionAppend.h"
#include "orders/OrderEditorEntry.h"
#include "orders/OrderEditorLinks.h"
#include "platform/Clock.h"
#include "reports/frmReports.h"
#include "tools/qvdata/Seed.h"
#include "ui/DbControls.h"
#include "ui/ScriptedPrompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

using engine::TableView;

using namespace testui;

namespace {

const QDate kToday(2024, 3, 1);

ui::ScriptedPrompts::ModalHandler drive(std::function<void(QDialog&)> steps, int result = QDialog::Rejected)
{
    return [steps, result](QDialog& d) {
        steps(d);
        return result;
    };
}

data::TOrderDM& dm()
{
    return *data::OrderDM;
}

TableView& head()
{
    return *dm().OrderHeadTable;
}

QString panel(QWidget& d)
{
    return child<QLabel>(d, "StatusPanel0")->text();
}

// The order's revisions as stored: "Index|Reason|Incy".
QStringList revisionRows(const QString& orderNo)
{
    TableView& r = *dm().IncyChangesTable;
    r.setFilter(s("(OrderNo = '") + orderNo + s("')"));
    r.setFiltered(true);
    QStringList out;
    for (int row = 0; row < r.recordCount(); ++row)
        out << QStringList{r.valueAt(row, r.fieldIndex(s("Index"))).toString(),
                           r.valueAt(row, r.fieldIndex(s("Reason"))).toString(),
                           r.valueAt(row, r.fieldIndex(s("Incy"))).toString()}
                   .join(QLatin1Char('|'));
    return out;
}

// The phrase library as stored: "OC|Position|Type|Text", in the order rows were added.
QStringList phraseRows()
{
    TableView& p = *data::CatDM->IncriptionTable;
    p.refresh();
    QStringList out;
    for (int row = 0; row < p.recordCount(); ++row)
        out << QStringList{p.valueAt(row, p.fieldIndex(s("OC"))).toString(),
                           p.valueAt(row, p.fieldIndex(s("Position"))).toString(),
                           p.valueAt(row, p.fieldIndex(s("Type"))).toString(),
                           p.valueAt(row, p.fieldIndex(s("Text"))).toString()}
                   .join(QLatin1Char('|'));
    return out;
}

QList<int> printedKinds;
bool recordRun(TReportsForm& host)
{
    printedKinds << (host.NoPreview ? -host.DocumentKind : host.DocumentKind);
    return false;  // nothing to produce
}

}  // namespace

class TestInscriptions : public QObject {
    Q_OBJECT

    std::unique_ptr<testdb::DataFolder> folder;
    std::unique_ptr<data::DataModules> modules;
    ui::ScriptedPrompts script;
    std::unique_ptr<ui::PromptOverride> useScript;

    QString addOrder(const QVariantMap& values)
    {
        TableView& h = head();
        h.setFiltered(false);
        h.append();
        const QString no = h.fieldByName(s("OrderNo")).asString();
        h.edit();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            h.setValue(it.key(), it.value());
        h.post();
        platform::Clock::advance(1000);
        return no;
    }

    void addRevision(const QString& orderNo, int index, const QDate& date, const QString& reason, const QString& incy)
    {
        testdb::writeRow(s("IncyLog.DB"), {{s("Index"), index}, {s("OrderNo"), orderNo}, {s("ChangeDate"), date},
                                           {s("Reason"), reason}, {s("Incy"), incy}});
    }

    void addPhrase(const QString& code, const QString& type, const QString& text)
    {
        testdb::writeRow(s("Inscriptions.DB"), {{s("OC"), code}, {s("Position"), type == s("H") ? s("Head") : s("Body")},
                                                {s("Type"), type}, {s("Text"), text}});
    }

    // An order with an inscription changed three times, current and filtered as the editor
    // leaves it.
    QString orderWithThreeRevisions()
    {
        const QString no = addOrder({{s("Name"), s("Ann Evans")}, {s("Inscription"), s("IN LOVING MEMORY D")}});
        addRevision(no, 1, QDate(2024, 1, 10), s("CHANGED AT CUSTOMERS REQUEST"), s("IN LOVING MEMORY A"));
        addRevision(no, 2, QDate(2024, 2, 14), s("SPELLING"), s("IN LOVING MEMORY B"));
        addRevision(no, 3, QDate(2024, 2, 20), s("DATES"), s("IN LOVING MEMORY C"));
        // Another order's revision, never shown here.
        addRevision(s("240101/000000"), 1, QDate(2024, 1, 1), s("OTHER"), s("OTHER"));
        head().refresh();
        head().locate(s("OrderNo"), no);
        dm().IncyChangesTable->refresh();
        return no;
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
        script.clear();
        useScript = std::make_unique<ui::PromptOverride>(script);
        printedKinds.clear();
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

    // ---------------------------------------------------------------- revisions viewer

    void viewerShowsTheLastRevisionAndItsPosition()
    {
        orderWithThreeRevisions();
        script.onModal(s("IncyChangesForm"), drive([&](QDialog& d) {
            QCOMPARE(d.windowTitle(), s("Inscription Revisions"));
            QCOMPARE(panel(d), s("3 of 3"));
            QCOMPARE(child<QLineEdit>(d, "ReasonEdit")->text(), s("DATES"));
            QCOMPARE(child<QLineEdit>(d, "ChangeDateEdit")->text(), s("20/02/2024"));
            QCOMPARE(child<QTextEdit>(d, "RevisionMemo")->toPlainText(), s("IN LOVING MEMORY C"));
            QVERIFY(child<QTextEdit>(d, "RevisionMemo")->isReadOnly());
            QCOMPARE(child<QTextEdit>(d, "CurrentInscriptionMemo")->toPlainText(), s("IN LOVING MEMORY D"));
            QVERIFY(child<QTextEdit>(d, "CurrentInscriptionMemo")->isReadOnly());
            click(d, "FirstButton");
            QCOMPARE(panel(d), s("1 of 3"));
            click(d, "NextButton");
            QCOMPARE(panel(d), s("2 of 3"));
            QCOMPARE(child<QTextEdit>(d, "RevisionMemo")->toPlainText(), s("IN LOVING MEMORY B"));
            click(d, "DoneButton");
        }));
        extras::openRevisions(nullptr);
    }

    void revertingTwiceRestoresTheText()
    {
        const QString no = orderWithThreeRevisions();
        script.onModal(s("IncyChangesForm"), drive([&](QDialog& d) {
            click(d, "PriorButton");  // revision 2, of 14/02/2024
            click(d, "RevertButton");
            QCOMPARE(panel(d), s("4 of 4"));
            QCOMPARE(child<QTextEdit>(d, "CurrentInscriptionMemo")->toPlainText(), s("IN LOVING MEMORY B"));
            QCOMPARE(child<QTextEdit>(d, "RevisionMemo")->toPlainText(), s("IN LOVING MEMORY D"));
            // The revert is a revision like any other: reverting it gives the text back.
            click(d, "RevertButton");
            QCOMPARE(panel(d), s("5 of 5"));
            QCOMPARE(child<QTextEdit>(d, "CurrentInscriptionMemo")->toPlainText(), s("IN LOVING MEMORY D"));
            click(d, "DoneButton");
        }));
        extras::openRevisions(nullptr);
        QCOMPARE(revisionRows(no),
                 (QStringList{s("1|CHANGED AT CUSTOMERS REQUEST|IN LOVING MEMORY A"), s("2|SPELLING|IN LOVING MEMORY B"),
                              s("3|DATES|IN LOVING MEMORY C"),
                              s("4|Reverted to previous version dated 14/02/2024|IN LOVING MEMORY D"),
                              s("5|Reverted to previous version dated 01/03/2024|IN LOVING MEMORY B")}));
        TableView& copy = *dm().OrderHeadCopyTable;
        copy.refresh();
        QVERIFY(copy.locate(s("OrderNo"), no));
        QCOMPARE(copy.fieldByName(s("Inscription")).asString(), s("IN LOVING MEMORY D"));
    }

    void printRunsTheRevisionHistory()
    {
        orderWithThreeRevisions();
        QTemporaryDir reports;
        TReportsForm host(reports.path() + QLatin1Char('/'));
        host.NoPreview = true;
        host.setDocumentSteps(reports::InscriptionRevisions, &recordRun);
        script.onModal(s("IncyChangesForm"), drive([&](QDialog& d) {
            click(d, "PrintButton");
            click(d, "DoneButton");
        }));
        extras::openRevisions(nullptr);
        QCOMPARE(printedKinds, QList<int>{reports::InscriptionRevisions});  // in the preview
    }

    // ---------------------------------------------------------------- clear inscription

    void clearInscriptionTicksPersist()
    {
        TClearInscriptionForm kept;  // as start-up makes it
        QCOMPARE(ClearInscriptionForm, &kept);
        QWidget owner;
        script.onModal(s("ClearInscriptionForm"), drive([&](QDialog& d) {
            QCOMPARE(d.windowTitle(), s("Clear Inscription"));
            QCOMPARE(d.parentWidget(), &owner);  // lent to the window that asks
            for (const char* box : {"ClearIncyCB", "ResetFreeLettersCB", "ResetLetterPriceCB"})
                QVERIFY(child<QCheckBox>(d, box)->isChecked());
            click(d, "ClearNoneButton");
            QCOMPARE(child(d, "ClearNoneButton")->text(), s("Clear All"));
            for (const char* box : {"ClearIncyCB", "ResetFreeLettersCB", "ResetLetterPriceCB"})
                QVERIFY(!child<QCheckBox>(d, box)->isChecked());
            click(d, "DoneButton");
        }));
        orders::ClearInscriptionChoice choice = extras::openClearInscription(&owner);
        QVERIFY(!choice.cancelled);
        QVERIFY(!choice.clearInscription && !choice.resetFreeLetters && !choice.resetExtraLetterPrice);
        QCOMPARE(kept.parentWidget(), nullptr);  // given back

        // The ticks are as they were left; the toggle ticks all three again.
        script.onModal(s("ClearInscriptionForm"), drive([&](QDialog& d) {
            QVERIFY(!child<QCheckBox>(d, "ClearIncyCB")->isChecked());
            click(d, "ClearNoneButton");
            QCOMPARE(child(d, "ClearNoneButton")->text(), s("Clear None"));
            child<QCheckBox>(d, "ResetLetterPriceCB")->click();
            click(d, "CancelButton");
        }));
        choice = extras::openClearInscription(&owner);
        QVERIFY(choice.cancelled);
        QVERIFY(choice.clearInscription && choice.resetFreeLetters && !choice.resetExtraLetterPrice);
    }

    // ---------------------------------------------------------------- phrase editor

    void phraseCodes()
    {
        // Five one-line phrases and one two-line phrase: the next code is 007.
        for (int i = 1; i <= 5; ++i)
            addPhrase(s("00%1").arg(i), s("O"), s("Phrase %1").arg(i));
        addPhrase(s("006"), s("T"), s("Line one"));
        addPhrase(s("006"), s("T"), s("Line two"));
        extras::InscriptionPhrases phrases(data::Alias::connection());
        QCOMPARE(phrases.nextCode(), s("007"));

        TInscriptionForm editor;
        QCOMPARE(editor.windowTitle(), s("InscriptionForm"));
        // Editing 003 keeps its code; made two lines, it gains its second row.
        editor.setUpForEdit(s("003"), s("O"), s("Phrase 3"), QString());
        QVERIFY(child<QLineEdit>(editor, "Line2Edit")->isHidden());
        script.onModal(s("InscriptionForm"), drive([&](QDialog& d) {
            child<QRadioButton>(d, "TwoLineRB")->click();
            QVERIFY(!child<QLineEdit>(d, "Line2Edit")->isHidden());
            QCOMPARE(child<QLineEdit>(d, "Line1Edit")->text(), s("Phrase 3"));  // an edit keeps its line
            child<QLineEdit>(d, "Line1Edit")->setText(s("Forever in"));
            child<QLineEdit>(d, "Line2Edit")->setText(s("our hearts"));
            click(d, "DoneButton");
        }));
        ui::execModal(editor);
        QCOMPARE(editor.storedCode(), s("003"));
        // The next new phrase does not repeat a code.
        QCOMPARE(phrases.nextCode(), s("007"));
        // A two-line phrase made one line loses its second row; its type moves with it.
        editor.setUpForEdit(s("006"), s("T"), s("Line one"), s("Line two"));
        QVERIFY(!child<QLineEdit>(editor, "Line2Edit")->isHidden());
        script.onModal(s("InscriptionForm"), drive([&](QDialog& d) {
            child<QRadioButton>(d, "HeaderRB")->click();
            QVERIFY(child<QLineEdit>(d, "Line2Edit")->isHidden());
            click(d, "DoneButton");
        }));
        ui::execModal(editor);
        QCOMPARE(phraseRows(), (QStringList{s("001|Body|O|Phrase 1"), s("002|Body|O|Phrase 2"),
                                            s("003|Body|T|Forever in"), s("004|Body|O|Phrase 4"),
                                            s("005|Body|O|Phrase 5"), s("006|Head|H|Line one"),
                                            s("003|Body|T|our hearts")}));
    }

    void newPhrasesAndCancel()
    {
        addPhrase(s("001"), s("O"), s("Phrase 1"));
        addPhrase(s("009"), s("C"), s("Grandchildren"));  // after deletions, codes have gaps
        TInscriptionForm editor;
        editor.setUpForNew();
        script.onModal(s("InscriptionForm"), drive([&](QDialog& d) {
            QVERIFY(child<QRadioButton>(d, "HeaderRB")->isChecked());
            child<QLineEdit>(d, "Line1Edit")->setText(s("typed first"));
            child<QRadioButton>(d, "TwoLineRB")->click();
            // A new phrase starts again with each choice of kind.
            QCOMPARE(child<QLineEdit>(d, "Line1Edit")->text(), QString());
            child<QLineEdit>(d, "Line1Edit")->setText(s("Peace perfect peace"));
            child<QLineEdit>(d, "Line2Edit")->setText(s("with loved ones far away"));
            click(d, "DoneButton");
        }));
        ui::execModal(editor);
        QCOMPARE(editor.storedCode(), s("010"));
        editor.setUpForNew();
        script.onModal(s("InscriptionForm"), drive([&](QDialog& d) {
            child<QLineEdit>(d, "Line1Edit")->setText(s("never stored"));
            click(d, "CancelButton");
        }));
        ui::execModal(editor);
        QCOMPARE(phraseRows(), (QStringList{s("001|Body|O|Phrase 1"), s("009|Body|C|Grandchildren"),
                                            s("010|Body|T|Peace perfect peace"),
                                            s("010|Body|T|with loved ones far away")}));
    }

    // ---------------------------------------------------------------- through the order editor

    void editorRevertsAndClearsThroughItsLinks()
    {
        extras::installPaperworkLinks();
        const QString no = orderWithThreeRevisions();
        script.onModal(s("OrderForm"), drive([&](QDialog& editor) {
            script.onModal(s("IncyChangesForm"), drive([&](QDialog& d) {
                QVERIFY(!editor.isVisible());
                QCOMPARE(d.parentWidget(), &editor);
                click(d, "FirstButton");
                click(d, "RevertButton");
                click(d, "DoneButton");
            }));
            click(editor, "RevisionsButton");
            QCOMPARE(child<QTextEdit>(editor, "InscriptionEdit")->toPlainText(), s("IN LOVING MEMORY A"));

            child<QGroupBox>(editor, "InscriptionGB")->setChecked(true);  // unlocked to change it
            script.onModal(s("ClearInscriptionForm"), drive([&](QDialog& d) {
                QCOMPARE(d.parentWidget(), &editor);
                child<QCheckBox>(d, "ResetFreeLettersCB")->click();  // clear the text only
                click(d, "DoneButton");
            }));
            click(editor, "ClearButton");
            QCOMPARE(child<QTextEdit>(editor, "InscriptionEdit")->toPlainText(), QString());
        }));
        order_editor::show(nullptr, false, false);
        TableView& copy = *dm().OrderHeadCopyTable;
        copy.refresh();
        QVERIFY(copy.locate(s("OrderNo"), no));
        QCOMPARE(copy.fieldByName(s("Inscription")).asString(), QString());
        QCOMPARE(revisionRows(no).size(), 4);
    }
};

QTEST_MAIN(TestInscriptions)
#include "tst_inscriptions.moc"
