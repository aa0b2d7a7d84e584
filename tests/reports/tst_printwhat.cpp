// The print selection: what it offers for an order, the "&All" toggle, the quotation that
// brings the statement along, the order in which "Print" produces the documents with the
// host's settings, the invoiced question; how the order editor, the summary and the payments
// window reach it; and the whole road from the order editor of a demo order to the
// documents.

#include "ReportsFixture.h"

#include "cemetery/Permits.h"
#include "orders/OrderEditorEntry.h"
#include "orders/OrderEditorLinks.h"
#include "orders/SummaryPaymentsLink.h"
#include "orders/frmPrintWhat.h"
#include "reports/DocumentKinds.h"
#include "reports/DocumentLinks.h"
#include "tools/qvdata/DemoData.h"
#include "tools/qvdata/Seed.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QSqlQuery>

using namespace reportstest;

namespace {

// Tests the print selection dialog through the shared Fixture, with a fixed clock of 10 March
// 2026. addOrder builds a single order OrderNo whose R&R flags, revisions, payments and invoiced
// state come from a Shape, and positions the fixture on it. withPrintWhat opens the dialog over no
// parent, runs the test's steps and then rejects it. Questions the dialog asks are answered from
// answers queued on f.script beforehand, in the order they are asked. cleanup resets the global
// editor and statement links, so links installed by one test are not seen by the next.
const QDateTime kNow(QDate(2026, 3, 10), QTime(12, 0));
const QString OrderNo = QStringLiteral("260301/090000");

// Finds the named child of type T by a Latin-1 name, or stops the whole run with qFatal if it is
// missing.
template <typename T>
T* child(QWidget& w, const char* name)
{
    T* found = w.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

QCheckBox* box(QWidget& w, const char* name)
{
    return child<QCheckBox>(w, name);
}

}  // namespace

class TestPrintWhat : public QObject {
    Q_OBJECT

    Fixture f;

    // Describes the order addOrder builds. Brace initialisation fills the fields in declaration
    // order, so {rnr, rnrKerb, revisions, payments} leaves invoiced false.
    struct Shape {
        bool rnr = false;
        bool rnrKerb = false;
        int revisions = 0;
        int payments = 0;
        bool invoiced = false;
    };

    void addOrder(const Shape& o)
    {
        f.addOrder(OrderNo, {{"RNR", o.rnr}, {"RNRKerb", o.rnrKerb}, {"Invoiced", o.invoiced}});
        // One order line of 100 plus 20 VAT, making 120.
        testdb::writeRow(QStringLiteral("OrderLines.db"), {{"OrderNo", OrderNo}, {"Description", txt("HEADSTONE")}, {"PriceExcVAT", 100.0},
                                                   {"VAT", 20.0}, {"PriceIncVAT", 120.0}});
        // The revisions are numbered 1 to n in the Index column.
        for (int i = 0; i < o.revisions; ++i)
            testdb::writeRow(QStringLiteral("IncyLog.DB"), {{"OrderNo", OrderNo}, {"Index", double(i + 1)}, {"Incy", txt("OLD")}});
        // Each payment is 10.00, dated 1 March 2026.
        for (int i = 0; i < o.payments; ++i)
            testdb::writeRow(QStringLiteral("Payments.db"), {{"OrderNo", OrderNo}, {"Date", QDate(2026, 3, 1)}, {"Amount", 10.0}});
        // The order gets an R&R row even when neither R&R flag is set. RnRCB's visibility
        // therefore follows the order's flags, not whether this row exists.
        testdb::writeRow(QStringLiteral("RNR.DB"), {{"OrderNo", OrderNo}, {"Name", txt("ARCHER")}});
        // Another order's rows count for nothing.
        testdb::writeRow(QStringLiteral("Payments.db"), {{"OrderNo", txt("OTHER")}, {"Amount", 10.0}});
        testdb::writeRow(QStringLiteral("IncyLog.DB"), {{"OrderNo", txt("OTHER")}, {"Incy", txt("OLD")}});
        // Every test expects the fixture to be positioned on this order before the dialog opens.
        QVERIFY(f.goTo(OrderNo));
    }

    // Shows the print selection over nothing and runs `steps` on it.
    void withPrintWhat(const std::function<void(TPrintWhatForm&)>& steps)
    {
        // The dialog is rejected after the steps. Everything the tests check is therefore done by
        // the steps while the dialog is open, not by accepting it.
        bool shown = false;
        f.script->onModal(QStringLiteral("PrintWhatForm"), [&](QDialog& d) {
            shown = true;
            steps(static_cast<TPrintWhatForm&>(d));
            return int(QDialog::Rejected);
        });
        orders::openPrintWhat(nullptr);
        QVERIFY(shown);
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    void init()
    {
        f.setUp(kNow);
        f.copyTemplates();
        f.makeHost();
    }
    void cleanup()
    {
        QCOMPARE(f.script->remaining(), 0);
        // Empties the global link tables. linksReachTheDocuments checks they start empty before
        // installing them.
        orders::editorLinks() = {};
        orders::statementPrinter() = {};
        f.tearDown();
    }

    void whatIsOffered_data()
    {
        QTest::addColumn<bool>("rnr");
        QTest::addColumn<bool>("rnrKerb");
        QTest::addColumn<int>("revisions");
        QTest::addColumn<int>("payments");
        QTest::newRow("plain") << false << false << 0 << 0;
        QTest::newRow("R&R headstone, payments") << true << false << 0 << 2;
        QTest::newRow("R&R kerbs, revisions") << false << true << 3 << 1;
    }

    void whatIsOffered()
    {
        QFETCH(bool, rnr);
        QFETCH(bool, rnrKerb);
        QFETCH(int, revisions);
        QFETCH(int, payments);
        // Whether the order is invoiced stays false here, since only the first four fields are
        // given.
        addOrder({rnr, rnrKerb, revisions, payments});
        withPrintWhat([&](TPrintWhatForm& w) {
            QCOMPARE(w.windowTitle(), txt("Print..."));
            QCOMPARE(child<QGroupBox>(w, "PrintWhatGroup")->title(), txt("Which Forms To Print"));
            // No document starts ticked, while "hide inscription" does.
            for (const char* name : {"QuoteCB", "WorkSheetCB", "InvoiceCB", "StatementCB"})
                QVERIFY2(!box(w, name)->isChecked(), name);
            QVERIFY(box(w, "HideInscriptionCB")->isChecked());
            QCOMPARE(child<QPushButton>(w, "AllButton")->text(), txt("&All"));
            // The R&R box shows for either R&R flag, headstone or kerbs.
            QCOMPARE(box(w, "RnRCB")->isVisible(), rnr || rnrKerb);
            QCOMPARE(box(w, "RnRCB")->text(), txt("&R&&R"));
            QCOMPARE(box(w, "RevisionsCB")->isVisible(), revisions > 0);
            QVERIFY(box(w, "StatementCB")->isVisible());
            QCOMPARE(box(w, "StatementCB")->isEnabled(), payments > 0);
            // The count goes into the text as it stands, so two payments read "There are 2 payment
            // on this order".
            QCOMPARE(box(w, "StatementCB")->toolTip(),
                     payments > 0 ? txt("There are %1 payment on this order").arg(payments)
                                  : txt("There are no Payments on this order"));
        });
    }

    void allToggle_data()
    {
        QTest::addColumn<int>("revisions");
        QTest::newRow("without revisions") << 0;
        QTest::newRow("with revisions") << 2;
    }

    void allToggle()
    {
        QFETCH(int, revisions);
        // An R&R order with one payment. Neither the R&R box nor the statement is ticked by
        // "&All".
        addOrder({true, false, revisions, 1});
        withPrintWhat([&](TPrintWhatForm& w) {
            auto* all = child<QPushButton>(w, "AllButton");
            // The first click ticks the documents and "no preview", and ticks revisions only when
            // the order has any. The button then reads "&None".
            all->click();
            QCOMPARE(all->text(), txt("&None"));
            for (const char* name : {"QuoteCB", "WorkSheetCB", "InvoiceCB", "NoPreviewCB"})
                QVERIFY2(box(w, name)->isChecked(), name);
            QCOMPARE(box(w, "RevisionsCB")->isChecked(), revisions > 0);
            QVERIFY(!box(w, "StatementCB")->isChecked());  // not touched, though the order has payments
            QVERIFY(!box(w, "RnRCB")->isChecked());
            QVERIFY(box(w, "HideInscriptionCB")->isChecked());
            // The second click clears all of these, while "hide inscription" keeps its tick
            // through both clicks.
            all->click();
            QCOMPARE(all->text(), txt("&All"));
            for (const char* name : {"QuoteCB", "WorkSheetCB", "InvoiceCB", "NoPreviewCB", "RevisionsCB"})
                QVERIFY2(!box(w, name)->isChecked(), name);
            QVERIFY(box(w, "HideInscriptionCB")->isChecked());
        });
    }

    void quotationBringsTheStatement_data()
    {
        QTest::addColumn<int>("payments");
        QTest::newRow("payments") << 2;
        QTest::newRow("no payments") << 0;
    }

    void quotationBringsTheStatement()
    {
        QFETCH(int, payments);
        addOrder({false, false, 0, payments});
        withPrintWhat([&](TPrintWhatForm& w) {
            // A click runs the box's handler, which ticks the statement only when the order has
            // payments. Unticking the quote unticks the statement again.
            box(w, "QuoteCB")->click();
            QCOMPARE(box(w, "StatementCB")->isChecked(), payments > 0);
            box(w, "QuoteCB")->click();
            QVERIFY(!box(w, "StatementCB")->isChecked());
        });
    }

    // Every ticked document, in the fixed order, each with the host's settings; the invoiced
    // question after the invoice, once.
    void printProducesTheTickedDocumentsInOrder()
    {
        // An order of every shape: R&R headstone and kerbs, one revision and one payment. This
        // lets all six documents print.
        addOrder({true, true, 1, 1});
        QList<bool> noPreview, hideInscription;
        // Replaces the fixture's printer so that the host's settings are recorded at the moment
        // each document prints.
        f.host->setPrinter([&](const PreparedReport& report, QString*) {
            f.printed << report;
            f.printedKinds << f.host->DocumentKind;
            noPreview << f.host->NoPreview;
            hideInscription << f.host->HideInvoiceInscription;
            return true;
        });
        // Queued before the dialog opens. It is used when the invoiced question is asked after the
        // invoice.
        f.script->answer(ui::FirstCommand);  // "&Yes, mark this as Invoiced"
        withPrintWhat([&](TPrintWhatForm& w) {
            // The boxes are ticked in reverse of the printing order, which shows that the output
            // follows a fixed order and not the order of ticking.
            for (const char* name : {"RnRCB", "StatementCB", "InvoiceCB", "WorkSheetCB", "QuoteCB", "RevisionsCB", "NoPreviewCB"})
                box(w, name)->setChecked(true);
            box(w, "HideInscriptionCB")->setChecked(false);
            child<QPushButton>(w, "PrintButton")->click();
            QVERIFY(w.isVisible());  // stays open for more
            // The fixed order is revisions, quotation, work sheet, invoice, statement, then the
            // R&R job sheet.
            QCOMPARE(f.printedKinds, (QList<int>{reports::InscriptionRevisions, reports::Quotation, reports::WorkSheet,
                                                 reports::Invoice, reports::Statement, reports::RnRJobSheet}));
            QCOMPARE(noPreview, QList<bool>(6, true));
            QCOMPARE(hideInscription, QList<bool>(6, false));
            // Index 3 is the invoice. With "hide inscription" cleared, the invoice carries its
            // inscription.
            QVERIFY(!placed(f.printed.at(3), txt("InscriptionTxt")).isEmpty());  // the invoice's inscription shows

            // Already invoiced: not asked again.
            f.printedKinds.clear();
            // Leaves only the invoice and "no preview" ticked, so the second print is the invoice
            // alone.
            for (const char* name : {"RnRCB", "StatementCB", "WorkSheetCB", "QuoteCB", "RevisionsCB"})
                box(w, name)->setChecked(false);
            child<QPushButton>(w, "PrintButton")->click();
            QCOMPARE(f.printedKinds, QList<int>{reports::Invoice});
        });
        // Keeps only the task questions. The dialog itself is also recorded among the script's
        // questions.
        const QList<ui::Question> tasks = [&] {
            QList<ui::Question> found;
            for (const ui::Question& q : f.script->questions())
                if (q.kind == ui::Question::Kind::Task)
                    found << q;
            return found;
        }();
        QCOMPARE(tasks.size(), 1);
        QCOMPARE(tasks.first().title, txt("Mark as Invoiced?"));
        QCOMPARE(tasks.first().instruction, txt("Invoiced"));
        QCOMPARE(tasks.first().content, txt("Would you like to mark this job as invoiced?"));
        QCOMPARE(tasks.first().footer, txt("Once marked as Invoiced this dialog will not be shown again"));
        QCOMPARE(tasks.first().buttons,
                 (QStringList{txt("&Yes, mark this as Invoiced"), txt("&No, don't mark as invoiced")}));
        // Refreshes the view to read what was stored. InvoicedOn takes the fixture clock's date.
        f.orders().refresh();
        QVERIFY(f.orders().fieldByName(txt("Invoiced")).asBoolean());
        QCOMPARE(f.orders().fieldByName(txt("InvoicedOn")).asDate(), kNow.date());
    }

    // A work sheet sends the memorial to fixing: without a granted permit the user is asked
    // first, and the answer that keeps it back is the default.
    void workSheetWithoutAPermitAsksFirst()
    {
        addOrder({});
        // Gives the order a stone before the dialog opens.
        f.orders().edit();
        f.orders().fieldByName(txt("Stone")).setAsString(txt("BLACK GRANITE"));
        f.orders().post();
        // The first print is answered with the keep-back choice, and the second print with yes.
        f.script->answer(ui::FirstCommand + 1).answer(ui::FirstCommand);  // not now; then yes, all the same
        withPrintWhat([&](TPrintWhatForm& w) {
            for (const char* name : {"QuoteCB", "WorkSheetCB", "NoPreviewCB"})
                box(w, name)->setChecked(true);
            child<QPushButton>(w, "PrintButton")->click();
            // The quotation still prints on the first press. Only the work sheet is held back.
            QCOMPARE(f.printedKinds, QList<int>{reports::Quotation});
            child<QPushButton>(w, "PrintButton")->click();
        });
        QCOMPARE(f.printedKinds, (QList<int>{reports::Quotation, reports::Quotation, reports::WorkSheet}));
        // The second recorded question. The first is the dialog itself.
        const ui::Question asked = f.script->questions().at(1);
        QCOMPARE(asked.title, txt("Permit Not Granted"));
        QCOMPARE(asked.instruction, txt("Print the work sheet without a permit?"));
        QCOMPARE(asked.content, txt("The cemetery permit has not been applied for."));
        // The keep-back answer is the default, so simply confirming the question does not send the
        // memorial to fixing.
        QCOMPARE(asked.defaultAnswer, ui::FirstCommand + 1);
    }

    void declinedInvoicedLeavesTheOrder()
    {
        addOrder({});
        // Answers "no" to the invoiced question that follows the invoice.
        f.script->answer(ui::FirstCommand + 1);
        withPrintWhat([&](TPrintWhatForm& w) {
            box(w, "InvoiceCB")->setChecked(true);
            box(w, "NoPreviewCB")->setChecked(true);
            child<QPushButton>(w, "PrintButton")->click();
        });
        QCOMPARE(f.printedKinds, QList<int>{reports::Invoice});
        f.orders().refresh();
        // The invoice printed, but the order is still not invoiced.
        QVERIFY(!f.orders().fieldByName(txt("Invoiced")).asBoolean());
    }

    void nothingTickedPrintsNothing()
    {
        addOrder({true, true, 1, 1});
        withPrintWhat([&](TPrintWhatForm& w) {
            // Even with "hide inscription" cleared, nothing is ticked to print.
            box(w, "HideInscriptionCB")->setChecked(false);
            child<QPushButton>(w, "PrintButton")->click();
        });
        QVERIFY(f.printed.isEmpty());
        QCOMPARE(f.script->questions().size(), 1);  // the window itself
    }

    // Without "No Preview" each document shows in the preview, one after the other.
    void previewsOneAfterTheOther()
    {
        // One payment, so ticking the quote also ticks the statement.
        addOrder({false, false, 0, 1});
        QStringList previewed;
        f.script->onModal(QStringLiteral("ReportPreview"), [&](QDialog&) {
            // Records the title of the prepared report the preview was opened for.
            previewed << f.host->MainReport.preparedReport().title;
            return int(QDialog::Rejected);
        });
        withPrintWhat([&](TPrintWhatForm& w) {
            box(w, "QuoteCB")->click();  // with the statement
            box(w, "WorkSheetCB")->setChecked(true);
            child<QPushButton>(w, "PrintButton")->click();
        });
        // Previewed documents do not reach the fixture's printer.
        QVERIFY(f.printed.isEmpty());
        // The previews follow the same fixed order as printing, with the work sheet before the
        // statement even though the statement was ticked first.
        QCOMPARE(previewed, (QStringList{txt("Quotation / Invoice"), txt("Work Sheet"), txt("Statement")}));
    }

    // The editor's and the summary's "Print" and the payments window's "Statement" once the
    // links are installed.
    void linksReachTheDocuments()
    {
        addOrder({false, false, 0, 1});
        // The editor link is empty until the document links are installed.
        QVERIFY(!orders::editorLinks().openPrintWhat);
        reports::installDocumentLinks();
        QVERIFY(orders::editorLinks().openPrintWhat);
        int shown = 0;
        f.script->onModal(QStringLiteral("PrintWhatForm"), [&](QDialog&) {
            ++shown;
            return int(QDialog::Rejected);
        });
        // The editor's link and the summary's "Print" each open the print selection once.
        orders::editorLinks().openPrintWhat(nullptr);
        orders::openPrintSelection(nullptr);  // the summary's "Print"
        QCOMPARE(shown, 2);
        // Without "no preview" the statement goes to a preview, which is rejected here.
        f.script->onModal(QStringLiteral("ReportPreview"), [&](QDialog&) { return int(QDialog::Rejected); });
        orders::printStatement(nullptr);
        // The host's DocumentKind shows that the statement was the document prepared.
        QCOMPARE(f.host->DocumentKind, int(reports::Statement));
    }

    // The road a new user takes: the order editor of a demo order, "Print", "&All", "Print".
    void fromTheOrderEditorOfADemoOrder()
    {
        // Seed data and 120 demo orders, dated from the fixed clock.
        tools::Seed::write(*f.connection());
        tools::DemoData::Settings settings;
        settings.orders = 120;
        settings.now = kNow;
        tools::DemoData::fill(settings);
        f.copyTemplates();
        // Picks the first demo order, by rid, that is R&R, has payments and has an R&R row. SQLite
        // stores booleans as 1, while other backends take TRUE.
        QSqlQuery q = f.connection()->exec(
            txt("SELECT o.orderno FROM orderhead o WHERE o.rnr = %1 AND EXISTS (SELECT 1 FROM payments p "
                "WHERE p.orderno = o.orderno) AND EXISTS (SELECT 1 FROM rnr r WHERE r.orderno = o.orderno) ORDER BY o.rid")
                .arg(testdb::backend() == engine::Backend::SQLite ? txt("1") : txt("TRUE")));
        // The test needs at least one such order among the demo data.
        QVERIFY(q.next());
        const QString orderNo = q.value(0).toString();
        QVERIFY(f.goTo(orderNo));
        // Installs the document links so that the editor's "Print" reaches the print selection.
        reports::installDocumentLinks();

        f.script->onModal(QStringLiteral("PrintWhatForm"), [&](QDialog& d) {
            child<QPushButton>(d, "AllButton")->click();  // with "No Preview"
            // The statement and R&R boxes are not ticked by "&All", so they are ticked here.
            box(d, "StatementCB")->setChecked(true);
            box(d, "RnRCB")->setChecked(true);
            child<QPushButton>(d, "PrintButton")->click();
            return int(QDialog::Rejected);
        });
        // The permit answer is queued only when the work sheet would ask. Otherwise an unused
        // answer would fail cleanup's count.
        const cemetery::PermitOrder permitOrder = cemetery::permitOrderOf(f.orders());
        if (cemetery::permitWarning(cemetery::PermitStore(f.connection()).permitOf(permitOrder), permitOrder.dueDate))
            f.script->answer(ui::FirstCommand);  // "Yes, print the work sheet" without its permit
        // The invoiced question is asked only for an order not yet invoiced, so its answer is
        // queued on the same condition.
        if (!f.orders().fieldByName(txt("Invoiced")).asBoolean())
            f.script->answer(ui::FirstCommand + 1);  // "&No, don't mark as invoiced"
        // The editor's handler presses its "Print", which opens the print selection handled above,
        // nested inside the editor.
        f.script->onModal(QStringLiteral("OrderForm"), [&](QDialog& d) {
            child<QPushButton>(d, "PrintButton")->click();
            return int(QDialog::Rejected);
        });
        order_editor::show(nullptr, false, false);

        QCOMPARE(f.printedKinds, (QList<int>{reports::Quotation, reports::WorkSheet, reports::Invoice, reports::Statement,
                                             reports::RnRJobSheet}));
        const QStringList names{txt("demo-quotation"), txt("demo-worksheet"), txt("demo-invoice"), txt("demo-statement"),
                                txt("demo-rnr")};
        f.orders().refresh();
        // The customer's name is read after a refresh, so it matches what was stored when the
        // documents were made.
        const QString customer = f.orders().fieldByName(txt("Name")).asString();
        for (int i = 0; i < f.printed.size(); ++i) {
            const PreparedReport& report = f.printed.at(i);
            // Each demo document runs to one or two pages.
            QVERIFY2(report.pageCount() >= 1 && report.pageCount() <= 2, qPrintable(names.at(i)));
            bool named = false;
            for (const reportengine::PreparedPage& page : report.pages)
                for (const reportengine::PreparedObject& o : page.objects)
                    named = named || o.text.contains(customer);
            QVERIFY2(named, qPrintable(names.at(i)));
            savePdf(report, names.at(i));
        }
        // The invoice printed without the inscription, as the selection left ticked.
        QVERIFY(placed(f.printed.at(2), txt("InscriptionTxt")).isEmpty());
    }
};

QV_TEST_MAIN_BOTH(TestPrintWhat)

#include "tst_printwhat.moc"
