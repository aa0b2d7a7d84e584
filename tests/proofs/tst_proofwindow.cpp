// The clerk's road with a proof, through the windows over a fresh data folder: the order
// editor's "Proofs" opens the proof window; proof 1 is made (the face size asked for a custom
// stone, taken from the catalogue for a catalogue order), shown beside the list, sent and
// approved; the badge says so and the work sheet's heading names the approval. Changing a
// word of the inscription afterwards supersedes the approval: the badge and the work sheet
// say that no approved proof matches, and printing the work sheet warns.

#include "WidgetSteps.h"
#include "OrderSteps.h"
#include "DataFolder.h"
#include "TestDb.h"

#include "data/Alias.h"
#include "data/DataModules.h"
#include "orders/OrderEditorEntry.h"
#include "orders/OrderEditorLinks.h"
#include "orders/frmOrder.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "data/Options.h"
#include "proofs/ProofDrawing.h"
#include "proofs/ProofRecords.h"
#include "proofs/ProofSettingsDialog.h"
#include "proofs/frmProofs.h"
#include "reports/DocumentKinds.h"
#include "reports/frmReports.h"
#include "tools/qvdata/Seed.h"
#include "ui/BadgeButton.h"
#include "ui/ScriptedPrompts.h"

#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QListWidget>
#include <QTextEdit>
#include <QTreeWidget>

using namespace testui;
using namespace testorder;
using namespace proofs;

namespace {

const QDate kToday(2026, 12, 13);
const QString kOrderNo = QStringLiteral("261201/090000");
const QString kWording = QStringLiteral("IN LOVING MEMORY\nOF\nJOHN SMITH");

// Wraps test steps as a modal handler that runs them on the dialog and then gives Rejected as the
// dialog's result. The tests check what the clicks stored, not how the window closed.
ui::ScriptedPrompts::ModalHandler drive(std::function<void(QDialog&)> steps)
{
    return [steps](QDialog& d) {
        steps(d);
        return int(QDialog::Rejected);
    };
}

}  // namespace

// Each slot runs against a fresh data folder and fixed clock that init builds and cleanup tears
// down, so no proof or order carries from one test to the next.
class TestProofWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void proofApprovedThenWordingChanged();
    void catalogueOrderTakesHeadSize();
    void refusedAndCancelledLeaveNothing();
    void fontsAndMarginAreSettings();

private:
    void addOrder(const QVariantMap& values = {});
    int runEditor(const std::function<void(TOrderForm&)>& steps);
    // Reads the badge text of the editor's ProofsButton: empty while the order has no proof,
    // otherwise the number and state of the proof that counts, such as "1 approved".
    QString badge(TOrderForm& f) { return child<ui::BadgeButton>(f, "ProofsButton")->badge(); }
    // The work sheet as printed: its heading's proof line.
    QString workSheetProofLine();

    std::unique_ptr<testdb::DataFolder> folder;
    std::unique_ptr<data::DataModules> modules;
    ui::ScriptedPrompts script;
    std::unique_ptr<ui::PromptOverride> useScript;
    std::unique_ptr<TReportsForm> host;
    // Every report the host's printer is handed, in order; workSheetProofLine clears it before
    // each print so exactly one entry means one work sheet.
    QList<reportengine::PreparedReport> printed;
};

void TestProofWindow::init()
{
    // The folder comes first, because the seed data and the data modules below are written into
    // and opened over its connection.
    folder = std::make_unique<testdb::DataFolder>();
    qputenv(platform::Paths::ServerRootVariable, QByteArray());
    // The clock is fixed at noon on kToday. addOrder's dates and the expected approval date
    // (kToday plus 3 days, 16/12/2026) all follow from it.
    platform::Clock::setFixed(QDateTime(kToday, QTime(12, 0)));
    tools::Seed::write(*data::Alias::connection());
    modules = std::make_unique<data::DataModules>();
    script.clear();
    // Prompts go to the scripted answers while this override lives; cleanup releases it before the
    // modules and folder.
    useScript = std::make_unique<ui::PromptOverride>(script);
    // The default templates in ./Reports, and a host that keeps what it prints.
    QDir().mkpath("Reports");
    const QDir source(QStringLiteral(OSTREVAN_REPORT_TEMPLATES_DIR));
    for (const QString& file : source.entryList({"*.fr3"}, QDir::Files))
        QFile::copy(source.filePath(file), QDir("Reports").filePath(file));
    host = std::make_unique<TReportsForm>();
    // The printer accepts every report and only keeps it, returning true so printing counts as
    // done without a device; the error text pointer is left alone.
    host->setPrinter([this](const reportengine::PreparedReport& report, QString*) {
        printed << report;
        return true;
    });
    // cleanup empties orders::editorLinks, so the proof links are installed afresh for every test.
    proofs::installProofLinks();
}

void TestProofWindow::cleanup()
{
    // Every queued answer must have been used; one left over means a prompt the test expected,
    // such as the refusal of "large", never came.
    QCOMPARE(script.remaining(), 0);
    orders::editorLinks() = {};
    host.reset();
    useScript.reset();
    modules.reset();
    folder.reset();
    platform::Clock::reset();
}

void TestProofWindow::addOrder(const QVariantMap& values)
{
    // Defaults for an order; values passed in replace the key of the same name, as
    // catalogueOrderTakesHeadSize does with QVK and the head and base sizes.
    QVariantMap row{{"OrderNo", kOrderNo}, {"JobNo", "ABCDEFGH"}, {"Name", "Ann Archer"}, {"ClientID", "One off"},
                    {"Inscription", kWording}, {"Lettering", "Letters"}, {"Kerb", "NONE"}, {"Stone", "NONE"},
                    {"StoneDesign", "None"}, {"QVK", "000"}, {"PhotoTile", "No Tile"}, {"FC", "NON"},
                    {"TubType", "NONE"}, {"PebChip", "NONE"}, {"IsActive", true}, {"FreeLetters", 120},
                    {"DueDate", kToday.addDays(60)}, {"OrderDate", kToday.addDays(-12)}};
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        row.insert(it.key(), it.value());
    testdb::writeRow("OrderHead.DB", row);
    // Unfiltered and refreshed so the head view sees the row just written behind its back.
    head().setFiltered(false);
    head().refresh();
}

int TestProofWindow::runEditor(const std::function<void(TOrderForm&)>& steps)
{
    head().setFiltered(false);
    head().refresh();
    // qFatal stops the whole run, not just this test, since no later step could work without the
    // order.
    if (!head().locate(QStringLiteral("OrderNo"), kOrderNo))
        qFatal("no order");
    script.onModal(QStringLiteral("OrderForm"), [steps](QDialog& d) {
        steps(static_cast<TOrderForm&>(d));
        return int(QDialog::Rejected);
    });
    return order_editor::show(nullptr, false, false);
}

QString TestProofWindow::workSheetProofLine()
{
    head().setFiltered(false);
    head().refresh();
    head().locate(QStringLiteral("OrderNo"), kOrderNo);
    printed.clear();
    // No preview, so DoReportClick sends the work sheet straight to the printer lambda set up in
    // init.
    host->NoPreview = true;
    host->DocumentKind = reports::WorkSheet;
    host->DoReportClick();
    // A marker text rather than a failure, so the caller's QCOMPARE shows what came out instead of
    // an empty string.
    if (printed.size() != 1)
        return QStringLiteral("<no work sheet>");
    QStringList texts;
    // Every ProofTxt object on every page, joined by "|"; a single object gives just its text.
    for (const auto& page : printed.first().pages)
        for (const auto* o : page.objectsNamed("ProofTxt"))
            texts << o->text;
    return texts.join("|");
}

void TestProofWindow::proofApprovedThenWordingChanged()
{
    addOrder();
    // With no proof at all, the heading says so and printing still goes ahead after a warning
    // prompt.
    QCOMPARE(workSheetProofLine(), QString("NO APPROVED PROOF"));
    QCOMPARE(script.questions().last().title, QString("No Approved Proof"));  // warned: no proof at all
    QVERIFY(script.questions().last().content.contains("has no proof"));

    runEditor([&](TOrderForm& f) {
        QCOMPARE(badge(f), QString());
        script.onModal("ProofsForm", drive([&](QDialog& d) {
            auto& w = static_cast<TProofsForm&>(d);
            QCOMPARE(child<QTreeWidget>(w, "ProofsList")->topLevelItemCount(), 0);
            QVERIFY(!child(w, "MarkSentButton")->isEnabled());
            // A custom stone: its face is asked for; a text that is no size is refused first.
            script.answerText("large").answerText("600 x 750 mm");
            click(w, "NewProofButton");
            QCOMPARE(w.selectedProof(), 1);
            QCOMPARE(w.shownProof().pageCount(), 1);  // drawn beside the list
            QCOMPARE(child<QListWidget>(w, "LinesList")->count(), 3);
            // The name line cut larger; the draft is drawn again with it.
            child<QListWidget>(w, "LinesList")->setCurrentRow(2);
            click(w, "LargerButton");
            QCOMPARE(ProofBook(data::Alias::connection(), kOrderNo).proof(1)->sizeSteps, QList<int>({0, 0, 1}));

            // The first command is the sending way that p.sentHow later reads as "post".
            script.answer(ui::FirstCommand).answerDate(kToday);  // by post, today
            click(w, "MarkSentButton");
            QVERIFY(!child(w, "LargerButton")->isEnabled());  // it went out as drawn
            // Who decided, the date (kToday plus 3, printed as 16/12/2026) and the notes, in the
            // order the approval asks them.
            script.answerText("Mrs Archer").answerDate(kToday.addDays(3)).answerText("Signed and returned");
            click(w, "ApprovedButton");
            QVERIFY(!child(w, "ApprovedButton")->isEnabled());
        }));
        click(f, "ProofsButton");
        QCOMPARE(badge(f), QString("1 approved"));
    });
    const Proof p = *ProofBook(data::Alias::connection(), kOrderNo).proof(1);
    QCOMPARE(p.status, ProofStatus::Approved);
    QCOMPARE(p.faceMm, QSizeF(600, 750));
    QCOMPARE(p.sentHow, QString("post"));
    QCOMPARE(p.decidedBy, QString("Mrs Archer"));
    QCOMPARE(p.notes, QString("Signed and returned"));
    // The number of prompts before printing; the same number afterwards shows the approved proof
    // raised no warning.
    const qsizetype asked = script.questions().size();
    QCOMPARE(workSheetProofLine(), QString("Proof 1 approved on 16/12/2026 by Mrs Archer"));
    QCOMPARE(script.questions().size(), asked);  // no warning

    // One word changed and "Done": the reason is asked, the approval superseded.
    runEditor([&](TOrderForm& f) {
        child<QGroupBox>(f, "InscriptionGB")->setChecked(true);
        child<QTextEdit>(f, "InscriptionEdit")->setPlainText("IN LOVING MEMORY\nOF\nJOHN SMYTH");
        // Leaving the editor with changed wording asks for a reason; this answer is that reason,
        // after which proof 1 is superseded.
        script.answerText("Spelling");
        click(f, "ExitButton");
    });
    QCOMPARE(ProofBook(data::Alias::connection(), kOrderNo).proof(1)->status, ProofStatus::Superseded);
    runEditor([&](TOrderForm& f) { QCOMPARE(badge(f), QString("1 superseded")); });
    QCOMPARE(workSheetProofLine(), QString("NO APPROVED PROOF"));
    QCOMPARE(script.questions().last().title, QString("No Approved Proof"));
    QVERIFY(script.questions().last().content.contains("proof 1, is superseded"));
}

void TestProofWindow::catalogueOrderTakesHeadSize()
{
    // A catalogue stone: the face comes from QVKHeadSize (24 by 20 in, 609.6 by 508 mm) and the
    // base from the first and third numbers of QVKBaseSize (27 and 6 in), so no size is asked.
    addOrder({{"QVK", "007"}, {"QVKHeadSize", "24 X 20 X 3"}, {"QVKBaseSize", "27 X 10 X 6"}});
    runEditor([&](TOrderForm& f) {
        script.onModal("ProofsForm", drive([&](QDialog& d) { click(d, "NewProofButton"); }));  // nothing asked
        click(f, "ProofsButton");
        QCOMPARE(badge(f), QString("1 draft"));
    });
    const Proof p = *ProofBook(data::Alias::connection(), kOrderNo).proof(1);
    QCOMPARE(p.faceMm.width(), 24 * 25.4);
    QCOMPARE(p.faceMm.height(), 20 * 25.4);
    QCOMPARE(p.baseMm.width(), 27 * 25.4);
    QCOMPARE(p.baseMm.height(), 6 * 25.4);
}

void TestProofWindow::refusedAndCancelledLeaveNothing()
{
    // With no inscription, New Proof is refused with a message, and nothing is stored.
    addOrder({{"Inscription", QString()}});
    runEditor([&](TOrderForm& f) {
        script.onModal("ProofsForm", drive([&](QDialog& d) { click(d, "NewProofButton"); }));
        click(f, "ProofsButton");
    });
    QCOMPARE(script.questions().last().content, QString("The order has no inscription to make a proof of."));
    QVERIFY(ProofBook(data::Alias::connection(), kOrderNo).proofs().isEmpty());

    // The wording is written straight through the head view, without the editor, so the second run
    // starts from an order that has an inscription.
    head().edit();
    head().fieldByName("Inscription").setAsString(kWording);
    head().post();
    runEditor([&](TOrderForm& f) {
        script.onModal("ProofsForm", drive([&](QDialog& d) {
            // Cancelling the face-size prompt leaves no proof selected (0) and no row stored.
            script.cancel();  // the face size not given
            click(d, "NewProofButton");
            QCOMPARE(static_cast<TProofsForm&>(d).selectedProof(), 0);
        }));
        click(f, "ProofsButton");
    });
    QVERIFY(ProofBook(data::Alias::connection(), kOrderNo).proofs().isEmpty());
}

// "Fonts and margin" stores the margin and each lettering style's font; the drawing reads them.
void TestProofWindow::fontsAndMarginAreSettings()
{
    addOrder();
    // The first installed family with a name of at most 20 characters that QFont gives back
    // unchanged, so the name stored in the setting compares equal when read back.
    QString family;  // an installed family whose name a setting holds
    for (const QString& f : QFontDatabase::families())
        if (family.isEmpty() && f.size() <= 20 && QFont(f).family() == f)
            family = f;
    QVERIFY(!family.isEmpty());
    runEditor([&](TOrderForm& f) {
        script.onModal("ProofsForm", drive([&](QDialog& d) {
            script.onModal("ProofSettingsDialog", [&](QDialog& s) -> int {
                auto& settings = static_cast<ProofSettingsDialog&>(s);
                settings.marginBox()->setValue(40);
                // fontBox gives null for a style it has no box for; the font is then not set and
                // the family check at the end fails.
                if (QFontComboBox* letters = settings.fontBox("Letters"))
                    letters->setCurrentFont(QFont(family));
                settings.accept();
                return int(QDialog::Accepted);
            });
            click(d, "SettingsButton");
        }));
        click(f, "ProofsButton");
    });
    engine::TableView& options = *dm().OptionsTable;
    // The margin is stored as the text "40" and read back by letteringLook as 40.0 mm.
    QCOMPARE(data::Options::read(options, data::Options::ProofMarginKey), std::optional<QString>("40"));
    const LetteringLook look = letteringLook(options, "Letters");
    QCOMPARE(look.marginMm, 40.0);
    QCOMPARE(look.fontFamily, QFont(family).family());
}

QV_TEST_MAIN_BOTH(TestProofWindow)
#include "tst_proofwindow.moc"
