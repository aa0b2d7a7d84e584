// The report host over a fresh database: where templates are found, the run and its
// messages, the filters it puts on the templates' datasets, the shared texts, the restore of
// the invoice's inscription line, the data provider over the database engine, and every
// default template rendered over the demo workshop. Documents are checked on the prepared
// pages (objects, texts, positions, page count), not as pictures.

#include "DataFolder.h"
#include "TestDb.h"

#include "data/Alias.h"
#include "data/Catalogue.h"
#include "data/DataModules.h"
#include "data/Schema.h"
#include "data/dmOrder.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "reportengine/ReportExport.h"
#include "reportengine/ReportPreview.h"
#include "reportengine/ReportTemplateReader.h"
#include "reportengine/ReportUnits.h"
#include "reports/EngineReportData.h"
#include "reports/ReportTexts.h"
#include "reports/DocumentKinds.h"
#include "reports/frmReports.h"
#include "tools/qvdata/DemoData.h"
#include "tools/qvdata/Seed.h"
#include "ui/ScriptedPrompts.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSqlQuery>

using reportengine::PreparedReport;

namespace {

// Fixed instant handed to the clock in init and to the demo data, so every date a document prints
// or computes is the same on each run.
const QDateTime kNow(QDate(2026, 3, 10), QTime(12, 0));

// Builds expected texts from UTF-8 literals, so they compare as QStrings however the literal is
// encoded.
QString txt(const char* s)
{
    return QString::fromUtf8(s);
}

// Every text placed on the pages, object by object.
QStringList allTexts(const PreparedReport& report)
{
    // Walks pages in order and their objects in order, keeping only non-empty texts. Callers use
    // the list both for substring searches and, joined with '|', as the failure message.
    QStringList texts;
    for (const reportengine::PreparedPage& page : report.pages)
        for (const reportengine::PreparedObject& object : page.objects)
            if (!object.text.isEmpty())
                texts << object.text;
    return texts;
}

QStringList textsOf(const PreparedReport& report, const QString& name)
{
    // Unlike allTexts, this keeps empty texts too, so its size counts how many times the named
    // object was placed across all pages. For example, a list of one shows the object printed
    // exactly once.
    QStringList texts;
    for (const reportengine::PreparedPage& page : report.pages)
        for (const reportengine::PreparedObject* object : page.objectsNamed(name))
            texts << object->text;
    return texts;
}

bool printsText(const PreparedReport& report, const QString& text)
{
    // Matches by substring, not equality: a surname alone finds any text that contains it. Because
    // allTexts drops empty texts, an empty object never matches.
    for (const QString& t : allTexts(report))
        if (t.contains(text))
            return true;
    return false;
}

QString kindName(reportengine::ObjectKind kind)
{
    // Maps an object kind to the prefix used in the template table ("rich:InscriptionTxt" gives
    // "rich"). A kind not listed falls through to an empty string, which never equals a prefix, so
    // the kind check then fails.
    switch (kind) {
    case reportengine::ObjectKind::Memo: return QStringLiteral("memo");
    case reportengine::ObjectKind::RichText: return QStringLiteral("rich");
    case reportengine::ObjectKind::Line: return QStringLiteral("line");
    case reportengine::ObjectKind::CheckBox: return QStringLiteral("checkbox");
    case reportengine::ObjectKind::Picture: return QStringLiteral("picture");
    }
    return {};
}

// Order B is made current in most tests. Order A's number and surname must then never appear in
// B's documents.
const QString OrderA = QStringLiteral("260301/090000");
const QString OrderB = QStringLiteral("260302/090000");

}  // namespace

// Each slot runs over a fresh data folder and database built by init and torn down by cleanup.
// Documents are captured by the printer callback instead of being sent to a printer.
class TestReportHost : public QObject {
    Q_OBJECT

    std::unique_ptr<testdb::DataFolder> folder;
    // Together with hadServerRoot, this is saved once in initTestCase. cleanupTestCase can then
    // tell an unset variable from one set to an empty value and restore the right state.
    QByteArray oldServerRoot;
    bool hadServerRoot = false;
    // Created after the folder and the fixed clock in init, so the data modules open the fresh
    // database. cleanup resets them before the folder.
    std::unique_ptr<data::DataModules> modules;
    // Records every question, message and modal the code under test raises. The prompt override
    // routes them here only while it is alive.
    std::unique_ptr<ui::ScriptedPrompts> script;
    std::unique_ptr<ui::PromptOverride> use;
    // Filled by the printer installed in makeHost, one entry per printed document, and emptied by
    // run before each kind.
    QList<PreparedReport> printed;

    // Every table view and query in the tests shares this one connection with the data modules.
    std::shared_ptr<engine::Connection> connection() { return data::Alias::connection(); }
    // The order data module's head table is the current order the host reads its documents from.
    engine::TableView& orders() { return *data::OrderDM->OrderHeadTable; }


    // Refreshes first so that rows written with writeRow after the table opened are seen. A failed
    // locate fails the test and names the order number.
    void goTo(const QString& orderNo)
    {
        // Without this refresh, locate would search a stale view and miss newly written orders.
        orders().refresh();
        QVERIFY2(orders().locate(QStringLiteral("OrderNo"), orderNo), qPrintable(orderNo));
    }

    // Two orders with a line, a payment, an inscription revision and an R&R row each; every
    // text of order A carries "Archer", every text of order B "Baker".
    void addTwoOrders()
    {
        // Writes one row into each of five tables per order, and puts the surname into every text.
        // A document can then be checked for which order it read. Prices: one line at 100 plus 20
        // VAT gives 120, and a payment of 20.
        const auto order = [&](const QString& no, const QString& who, const QString& jobNo) {
            testdb::writeRow(QStringLiteral("OrderHead.DB"),
                   {{"OrderNo", no}, {"JobNo", jobNo}, {"Name", who}, {"Address", who + txt(" House\nOld Lane")},
                    {"PostCode", txt("HX5 0AA")}, {"Inscription", txt("IN MEMORY OF ") + who.toUpper()},
                    {"Location", txt("ELLAND CEMETERY")}, {"DueDate", QDate(2026, 6, 1)}, {"IsActive", true},
                    {"Balance", 100.0}, {"Lettering", txt("Gold Leaf")}, {"Kerb", txt("NONE")}});
            testdb::writeRow(QStringLiteral("OrderLines.db"), {{"OrderNo", no}, {"Index", 1}, {"Description", txt("HEADSTONE FOR ") + who},
                                                     {"PriceExcVAT", 100.0}, {"VAT", 20.0}, {"PriceIncVAT", 120.0}});
            testdb::writeRow(QStringLiteral("Payments.db"), {{"OrderNo", no}, {"Date", QDate(2026, 3, 1)}, {"Amount", 20.0}});
            testdb::writeRow(QStringLiteral("IncyLog.DB"), {{"OrderNo", no}, {"Index", 1.0}, {"ChangeDate", QDate(2026, 3, 2)},
                                                  {"Reason", txt("SPELLING")}, {"Incy", txt("OLD WORDING FOR ") + who}});
            testdb::writeRow(QStringLiteral("RNR.DB"), {{"OrderNo", no}, {"Name", who.toUpper()}, {"CurrentLocation", txt("In Workyard")}});
        };
        // Order A is written first and B second. Both are active and have the same due date.
        order(OrderA, txt("Alice Archer"), txt("AAAAAAAA"));
        order(OrderB, txt("Brian Baker"), txt("BBBBBBBB"));
    }

    // Copies every .fr3 from the templates directory into the given folder, which is relative to
    // the current directory. It expects exactly 10 files, so adding or removing a template shows
    // up here first.
    void copyTemplates(const QString& folder = QStringLiteral("Reports"))
    {
        QDir().mkpath(folder);
        const QDir source(QStringLiteral(OSTREVAN_REPORT_TEMPLATES_DIR));
        const QStringList files = source.entryList({QStringLiteral("*.fr3")}, QDir::Files);
        QCOMPARE(files.size(), 10);
        for (const QString& file : files)
            QVERIFY(QFile::copy(source.filePath(file), QDir(folder).filePath(file)));
    }

    // Creates a minimal template: the given dataset elements, and one report-title band 40 high
    // holding the given objects. The two-argument arg fills %1 and %2 in one pass, so a '%' inside
    // the datasets is not replaced again.
    void writeTemplate(const QString& path, const QString& datasets, const QString& objects)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report version=\"1\" title=\"Test\">"
                               "<datasets>%1</datasets><bands><band kind=\"reportTitle\" height=\"40\">%2</band></bands></report>")
                    .arg(datasets, objects)
                    .toUtf8());
    }

    // NoPreview is set to true, so a run prints at once instead of showing the preview. The
    // printer keeps each prepared report and reports success; its error-string argument is
    // ignored.
    std::unique_ptr<TReportsForm> makeHost(const QString& folder = QString())
    {
        auto host = folder.isEmpty() ? std::make_unique<TReportsForm>() : std::make_unique<TReportsForm>(folder);
        host->NoPreview = true;
        host->setPrinter([this](const PreparedReport& report, QString*) {
            printed << report;
            return true;
        });
        return host;
    }

    // Runs a kind and answers the one document it printed.
    PreparedReport run(TReportsForm& host, int kind)
    {
        // Clears earlier captures so that printed holds only this kind's output.
        printed.clear();
        host.DocumentKind = kind;
        host.DoReport()->click();
        // Zero or several printed documents give an empty report. The caller's page-count or text
        // checks then fail instead of reading a wrong document.
        return printed.size() == 1 ? printed.first() : PreparedReport();
    }

    // Keeps only questions of the message kind, leaving out modals such as the designer or the
    // preview.
    QList<ui::Question> messages() const
    {
        QList<ui::Question> found;
        for (const ui::Question& q : script->questions())
            if (q.kind == ui::Question::Kind::Message)
                found << q;
        return found;
    }

    // An empty root still sets the variable. init relies on this to mean "set but no server root".
    void setServerRoot(const QString& root)
    {
        qputenv(platform::Paths::ServerRootVariable, root.toUtf8());
    }

private slots:
    void initTestCase()
    {
        // Fixes a UK English locale, so numbers and dates format the same on every machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        // Read before any test changes the variable, so cleanupTestCase can put back what was
        // there.
        hadServerRoot = qEnvironmentVariableIsSet(platform::Paths::ServerRootVariable);
        oldServerRoot = qgetenv(platform::Paths::ServerRootVariable);
    }

    void init()
    {
        // A fresh folder for each test. The server root is cleared and the clock fixed before the
        // data modules are created, because the modules read both.
        folder = std::make_unique<testdb::DataFolder>();
        setServerRoot(QString());  // set but empty: no server root
        platform::Clock::setFixed(kNow);
        // Any message a data module tries to show fails the test at once, so setup errors cannot
        // pass silently.
        data::DataModule::messageSink() = [](const QString& text) { QFAIL(qPrintable(text)); };
        modules = std::make_unique<data::DataModules>();
        script = std::make_unique<ui::ScriptedPrompts>();
        // From here on, every prompt the host raises is recorded and answered by the script
        // instead of being shown.
        use = std::make_unique<ui::PromptOverride>(*script);
        printed.clear();
    }

    void cleanup()
    {
        // Resets in reverse order of creation: the override before the script it points to, and
        // the modules before the folder whose database they hold.
        use.reset();
        script.reset();
        modules.reset();
        folder.reset();
        platform::Clock::reset();
    }

    void cleanupTestCase()
    {
        // Restores the variable only if it existed before, and removes it otherwise.
        if (hadServerRoot)
            qputenv(platform::Paths::ServerRootVariable, oldServerRoot);
        else
            qunsetenv(platform::Paths::ServerRootVariable);
    }

    // ---------------------------------------------------------------- where templates are

    void reportFolderIsFixedAtCreation_data()
    {
        // root sets a server root; rootReports puts a template in the server's Reports folder;
        // fromRoot is the expected outcome. Only when both are present does the host use the
        // server copy.
        QTest::addColumn<bool>("root");
        QTest::addColumn<bool>("rootReports");
        QTest::addColumn<bool>("fromRoot");
        QTest::newRow("server Reports present") << true << true << true;
        QTest::newRow("server root without Reports") << true << false << false;
        QTest::newRow("no server root") << false << false << false;
    }

    void reportFolderIsFixedAtCreation()
    {
        QFETCH(bool, root);
        QFETCH(bool, rootReports);
        QFETCH(bool, fromRoot);
        addTwoOrders();
        goTo(OrderB);
        // The server root is a folder under the current directory, so the expected paths are known
        // in full.
        const QString server = QDir::current().filePath(QStringLiteral("server"));
        QDir().mkpath(server);
        // The Where memo's text tells which copy of the template was loaded.
        const QString memo = QStringLiteral("<memo name=\"Where\" x=\"0\" y=\"0\" width=\"80\" height=\"6\"><text>%1</text></memo>");
        const QString heads = QStringLiteral("<dataset name=\"OrderHeadTable\" table=\"OrderHead.DB\"/>");
        // The local copy is always written, so a host that does not use the server still finds a
        // template.
        writeTemplate(QStringLiteral("Reports/QVDB Blank.fr3"), heads, memo.arg(txt("local copy")));
        if (rootReports)
            writeTemplate(server + txt("/Reports/QVDB Blank.fr3"), heads, memo.arg(txt("server copy")));
        // The root is set after the templates are written but before the host is created, because
        // the folder is fixed when the host is made.
        if (root)
            setServerRoot(server);

        auto host = makeHost();
        // For example, when the server copy is used, expected is "<cwd>/server/Reports/";
        // otherwise it is "<cwd>/Reports/".
        const QString expected = (fromRoot ? server : QDir::currentPath()) + txt("/Reports/");
        QCOMPARE(host->ReportFolder, expected);
        QCOMPARE(textsOf(run(*host, reports::Quotation), QStringLiteral("Where")),
                 QStringList{fromRoot ? txt("server copy") : txt("local copy")});

        // A server folder that appears or goes later does not move the host.
        if (rootReports)
            QVERIFY(QDir(server + txt("/Reports")).removeRecursively());
        else
            writeTemplate(server + txt("/Reports/QVDB Blank.fr3"), heads, memo.arg(txt("server copy")));
        // The server's Reports folder was removed or created after the host was made, yet the
        // folder the host holds must not change.
        QCOMPARE(host->ReportFolder, expected);
    }

    void missingTemplateNamesThePathAndProducesNothing_data()
    {
        // Kind number to the template file name the host looks for. Several kinds share a file: 1
        // and 3 use QVDB Blank, and 4, 5, 6 and 9 use StockList. File names are spelled exactly as
        // the host expects.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("file");
        const QList<QPair<int, const char*>> kinds = {
            {1, "QVDB Blank.fr3"},  {2, "QVWorkSheet.fr3"}, {3, "QVDB Blank.fr3"},   {4, "StockList.fr3"},
            {5, "StockList.fr3"},   {6, "StockList.fr3"},   {7, "JobList.fr3"},      {8, "Statement.fr3"},
            {9, "StockList.fr3"},   {10, "QVIncriptionRevsions.fr3"}, {11, "RnR.fr3"}, {12, "RnRJobList.fr3"}};
        // One data row per kind, named by its number.
        for (const auto& k : kinds)
            QTest::addRow("kind %d", k.first) << k.first << txt(k.second);
    }

    // No template is copied, so every kind misses its file.
    void missingTemplateNamesThePathAndProducesNothing()
    {
        QFETCH(int, kind);
        QFETCH(QString, file);
        addTwoOrders();
        goTo(OrderB);
        auto host = makeHost();
        // With the preview allowed too, the check shows that neither the print path nor the
        // preview path yields anything.
        host->NoPreview = false;  // nor a preview
        run(*host, kind);
        QVERIFY(printed.isEmpty());
        const QList<ui::Question> asked = script->questions();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().kind, ui::Question::Kind::Message);
        // The message is matched in full: the current directory plus "/Reports/", the file name,
        // then a CRLF line before the advice.
        QCOMPARE(asked.first().content, txt("Can not find report file ") + QDir::currentPath() + txt("/Reports/") + file +
                                            txt("\r\nPlease check the path and file exist"));
        // A missing file leaves the host's report unloaded.
        QVERIFY(!host->MainReport.isLoaded());
    }

    // Kinds 0, -1 and one past the last document kind are run in turn with the templates present.
    void kindsWithoutADocumentDoNothing()
    {
        copyTemplates();
        auto host = makeHost();
        // Custom reports open the designer, empty, and print nothing when it closes.
        int designers = 0;
        bool empty = false;
        // Counts each designer opening and checks that the host's report is unloaded while the
        // designer shows its title. Returning Rejected closes the designer.
        script->onModal(QStringLiteral("ReportDesigner"), [&](QDialog& d) {
            ++designers;
            empty = !host->MainReport.isLoaded() && d.windowTitle() == txt("Report Designer");
            return int(QDialog::Rejected);
        });
        // Across the three kinds, the designer opens exactly once and nothing is printed.
        for (int kind : {0, -1, reports::LastDocumentKind + 1}) {
            run(*host, kind);
            QVERIFY(printed.isEmpty());
        }
        QCOMPARE(designers, 1);
        QVERIFY(empty);
        // The single question is the designer's modal. No message is raised for the other kinds.
        QCOMPARE(script->questions().size(), 1);
        QCOMPARE(script->questions().first().kind, ui::Question::Kind::Modal);
    }

    // ---------------------------------------------------------------- filters

    void orderDocumentsReadOnlyTheCurrentOrder_data()
    {
        // The marker is a text of order B that only this document prints.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("marker");  // a text of the order only that document prints
        QTest::newRow("quotation") << 1 << txt("HEADSTONE FOR Brian Baker");
        QTest::newRow("work sheet") << 2 << txt("HEADSTONE FOR Brian Baker");
        QTest::newRow("invoice") << 3 << txt("HEADSTONE FOR Brian Baker");
        QTest::newRow("statement") << 8 << txt("Brian Baker");
        QTest::newRow("inscription revisions") << 10 << txt("OLD WORDING FOR Brian Baker");
        QTest::newRow("R&R job sheet") << 11 << txt("BRIAN BAKER");
    }

    // Both orders exist, B is current and every template is present. Each order document must show
    // B's data only.
    void orderDocumentsReadOnlyTheCurrentOrder()
    {
        QFETCH(int, kind);
        QFETCH(QString, marker);
        addTwoOrders();
        copyTemplates();
        goTo(OrderB);
        auto host = makeHost();
        const PreparedReport report = run(*host, kind);
        QCOMPARE(report.pageCount(), 1);
        // On failure, every printed text is shown joined by '|'.
        QVERIFY2(printsText(report, marker), qPrintable(allTexts(report).join(u'|')));
        QVERIFY2(!printsText(report, txt("Archer")), qPrintable(allTexts(report).join(u'|')));
        // Order A's number must be absent as well as its surname.
        QVERIFY(!printsText(report, OrderA));
        // Only the work sheet asks, to warn that no proof of the inscription was approved.
        QCOMPARE(script->questions().size(), kind == 2 ? 1 : 0);
        for (const ui::Question& q : script->questions())
            QCOMPARE(q.title, txt("No Approved Proof"));
    }

    // The job list must include only orders whose SelectedBy matches this workstation, sorted by
    // due date.
    void jobListReadsTheOrdersThisWorkstationMarked()
    {
        addTwoOrders();
        testdb::writeRow(QStringLiteral("OrderHead.DB"), {{"OrderNo", txt("260303/090000")}, {"Name", txt("Carol Cole")},
                                                {"DueDate", QDate(2026, 5, 1)}, {"SelectedBy", txt("007")}});
        // Opens the head table directly instead of through the data module, so every edit is
        // posted straight to the table.
        engine::TableView heads(connection(), data::tableDef(QStringLiteral("OrderHead.DB")));
        heads.open();
        // Marks order A "008" and every other order "007", so B and the third order belong to this
        // workstation.
        for (heads.first(); !heads.eof(); heads.next()) {
            heads.edit();
            heads.setValue(QStringLiteral("SelectedBy"),
                           heads.value(QStringLiteral("OrderNo")).toString() == OrderA ? txt("008") : txt("007"));
            heads.post();
        }
        copyTemplates();
        auto host = makeHost();
        // An id of "0071" still matches the "007" rows, because only its first three characters
        // are compared.
        host->WorkstationId = txt("0071");  // only three characters count
        const PreparedReport report = run(*host, reports::JobList);
        // By due date: Carol's order is due first.
        QCOMPARE(textsOf(report, QStringLiteral("JobName")), (QStringList{txt("Carol Cole"), txt("Brian Baker")}));
    }

    // ---------------------------------------------------------------- the run

    void noPreviewPrintsAtOnceOtherwiseThePreviewShows()
    {
        // With NoPreview set, the statement prints once and raises no question.
        addTwoOrders();
        copyTemplates();
        goTo(OrderB);
        auto host = makeHost();
        run(*host, reports::Statement);
        QCOMPARE(printed.size(), 1);
        QVERIFY(script->questions().isEmpty());

        // Starts at -1, so a preview handler that never runs can be told apart from one that found
        // no page view.
        int previewPages = -1;
        QSizeF paperBefore, paperAfterSetup;
        // Runs while the preview dialog is modal. The handler records whether a PageView widget
        // exists.
        script->onModal(QStringLiteral("ReportPreview"), [&](QDialog& d) {
            previewPages = d.findChild<QWidget*>(QStringLiteral("PageView")) ? 1 : 0;
            // Page set-up lays the document out again on the paper chosen.
            auto& preview = static_cast<reportengine::ReportPreview&>(d);
            paperBefore = preview.report().pages.first().sizeMm;
            // The chooser swaps the paper's width and height and accepts, so 210 by 297 becomes
            // 297 by 210. The preview then lays the document out again.
            preview.setPageSetupChooser([](QWidget*, reportengine::PageSetup& setup) {
                setup.paperMm = setup.paperMm.transposed();
                return true;
            });
            if (preview.pageSetup())
                paperAfterSetup = preview.report().pages.first().sizeMm;
            // The preview is closed without printing.
            return int(QDialog::Rejected);
        });
        host->NoPreview = false;
        run(*host, reports::Statement);
        // Showing the preview prints nothing on its own.
        QVERIFY(printed.isEmpty());
        QCOMPARE(previewPages, 1);
        QVERIFY(!paperBefore.isEmpty());
        QCOMPARE(paperAfterSetup, paperBefore.transposed());
        QCOMPARE(script->questions().size(), 1);
        QCOMPARE(script->questions().first().kind, ui::Question::Kind::Modal);
        // The host's prepared report stays available after the preview closes, at one page.
        QCOMPARE(host->MainReport.preparedReport().pageCount(), 1);
    }

    // One host runs two kinds in a row. Nothing the first run sets may be seen in the second.
    void secondRunShowsNothingOfTheFirst()
    {
        addTwoOrders();
        copyTemplates();
        goTo(OrderB);
        auto host = makeHost();
        // The first document sets a text and narrows the lines to another order.
        host->setDocumentSteps(reports::Invoice, [](TReportsForm& h) {
            // If the standard steps fail, that failure is passed on and the extra steps are
            // skipped.
            if (!reports::standardSteps(h))
                return false;
            h.MainReport.setText(QStringLiteral("InscriptionTxt"), QStringLiteral("FIRST RUN"));
            h.MainReport.setFilter(QStringLiteral("OrderLineTable"), reports::orderFilter(OrderA));
            return true;
        });
        // The first run shows both changes: the set text and order A's line.
        const PreparedReport first = run(*host, reports::Invoice);
        QCOMPARE(textsOf(first, QStringLiteral("InscriptionTxt")), QStringList{txt("FIRST RUN")});
        QCOMPARE(textsOf(first, QStringLiteral("LineDescription")), QStringList{txt("HEADSTONE FOR Alice Archer")});

        // The quotation uses the same template, yet shows B's own inscription and line. Neither
        // the text nor the filter carried over.
        const PreparedReport second = run(*host, reports::Quotation);
        QCOMPARE(textsOf(second, QStringLiteral("InscriptionTxt")), QStringList{txt("IN MEMORY OF BRIAN BAKER")});
        QCOMPARE(textsOf(second, QStringLiteral("LineDescription")), QStringList{txt("HEADSTONE FOR Brian Baker")});
    }

    // The statement template is written with only the head dataset and a Name memo. It has no
    // AddressTxt object and no PaymentsTable dataset.
    void faultyTemplateIsToldOnceAndStillPrinted()
    {
        addTwoOrders();
        goTo(OrderB);
        // A statement template without AddressTxt, whose steps set the customer block.
        writeTemplate(QStringLiteral("Reports/Statement.fr3"),
                      QStringLiteral("<dataset name=\"OrderHeadTable\" table=\"OrderHead.DB\"/>"),
                      QStringLiteral("<memo name=\"Name\" x=\"0\" y=\"0\" width=\"80\" height=\"6\"><text>[OrderHeadTable.Name]</text></memo>"));
        auto host = makeHost();
        // The steps add the customer block, which targets the AddressTxt object missing from this
        // template.
        host->setDocumentSteps(reports::Statement, [](TReportsForm& h) {
            if (!reports::standardSteps(h))
                return false;
            h.setCustomerBlock();
            return true;
        });
        PreparedReport report = run(*host, reports::Statement);
        // The document still prints B's name despite the faults.
        QCOMPARE(textsOf(report, QStringLiteral("Name")), QStringList{txt("Brian Baker")});
        QCOMPARE(script->questions().size(), 1);
        const ui::Question fault = script->questions().first();
        // Both faults come in one question, which names the missing object and the dataset the
        // order filter targets.
        QCOMPARE(fault.title, txt("Faulty report template"));
        QVERIFY2(fault.content.contains(txt("AddressTxt")), qPrintable(fault.content));
        QVERIFY2(fault.content.contains(txt("PaymentsTable")), qPrintable(fault.content));  // the order filter's target

        // A second run on the same host prints again without a new question, so the fault is told
        // only once per host.
        report = run(*host, reports::Statement);
        QCOMPARE(textsOf(report, QStringLiteral("Name")), QStringList{txt("Brian Baker")});
        QCOMPARE(script->questions().size(), 1);
    }

    void unreadableTemplateSaysWhy()
    {
        QDir().mkpath(QStringLiteral("Reports"));
        QFile f(QStringLiteral("Reports/StockList.fr3"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The template has no datasets and a band kind the reader does not know.
        f.write("<report version=\"1\"><bands><band kind=\"nonsense\"/></bands></report>");
        f.close();
        auto host = makeHost();
        // The stock kind reads StockList.fr3, the file written above.
        run(*host, reports::StockAll);
        QVERIFY(printed.isEmpty());
        // Exactly one message is raised, it names the file, and nothing is printed.
        QCOMPARE(messages().size(), 1);
        QVERIFY2(messages().first().content.contains(txt("StockList.fr3")), qPrintable(messages().first().content));
    }

    // ---------------------------------------------------------------- shared texts

    void addressBlocks_data()
    {
        // customer and job are the expected customer block and job-address block for the given
        // parts.
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("postCode");
        QTest::addColumn<QString>("phones");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("job");
        // In the customer block, name, address and post code are joined with CRLF even when a part
        // is empty, as the next rows show. The job block adds phones, "Order No." and "Ref No."
        // lines.
        QTest::newRow("several lines") << txt("1 High St\r\nElland") << txt("HX5 0AA") << txt("01422 000000")
                                       << txt("Ann Lee\r\n1 High St\r\nElland\r\nHX5 0AA")
                                       << txt("Ann Lee\r\n1 High St\r\nElland\r\nHX5 0AA\r\n01422 000000\r\nOrder No. 1/2\r\nRef No. ABC");
        // With no post code, the customer block ends with a trailing CRLF, while the job block
        // leaves out the empty post code and phone.
        QTest::newRow("no post code, no phone") << txt("1 High St") << QString() << QString()
                                                << txt("Ann Lee\r\n1 High St\r\n")
                                                << txt("Ann Lee\r\n1 High St\r\nOrder No. 1/2\r\nRef No. ABC");
        // An empty address leaves an empty line in the customer block, but no line in the job
        // block.
        QTest::newRow("no address") << QString() << txt("HX5 0AA") << QString() << txt("Ann Lee\r\n\r\nHX5 0AA")
                                    << txt("Ann Lee\r\nHX5 0AA\r\nOrder No. 1/2\r\nRef No. ABC");
    }

    void addressBlocks()
    {
        QFETCH(QString, address);
        QFETCH(QString, postCode);
        QFETCH(QString, phones);
        QFETCH(QString, customer);
        QFETCH(QString, job);
        // Both blocks are built from the same name and order number, "1/2", and reference, "ABC".
        QCOMPARE(reports::customerBlock(txt("Ann Lee"), address, postCode), customer);
        QCOMPARE(reports::jobAddressBlock(txt("Ann Lee"), address, postCode, phones, txt("1/2"), txt("ABC")), job);
    }

    void filtersQuoteTheirValues()
    {
        // The value is put in single quotes inside parentheses.
        QCOMPARE(reports::orderFilter(txt("260301/090000")), txt("(OrderNo = '260301/090000')"));
        QCOMPARE(reports::selectedByFilter(txt("007")), txt("(SelectedBy = '007')"));
        // An embedded quote is doubled: O'Brien becomes 'O''Brien'.
        QCOMPARE(reports::orderFilter(txt("O'Brien")), txt("(OrderNo = 'O''Brien')"));
    }

    // Address, phones and notes are stored as HTML paragraphs. The host turns each paragraph into
    // a CRLF-separated line and drops inline tags such as bold.
    void richTextFieldsPrintAsPlainLines()
    {
        testdb::writeRow(QStringLiteral("OrderHead.DB"),
               {{"OrderNo", OrderA}, {"JobNo", txt("ABCDEFGH")}, {"Name", txt("Alice Archer")},
                {"Address", txt("<html><body><p>12 Acre Lane</p><p>Almondbury</p><p>Huddersfield</p></body></html>")},
                {"PostCode", txt("HD5 8XY")}, {"ContactNos", txt("<html><body><p>01484 000000</p><p>07700 900000</p></body></html>")},
                {"Notes", txt("<html><body><p>Ring <b>first</b></p><p>Gate code 1234</p></body></html>")}});
        // goTo runs after the row is written, so the refreshed table holds it.
        goTo(OrderA);
        copyTemplates();
        auto host = makeHost();
        QCOMPARE(host->plainAddress(), txt("12 Acre Lane\r\nAlmondbury\r\nHuddersfield"));
        QCOMPARE(host->plainContactNos(), txt("01484 000000\r\n07700 900000"));
        QCOMPARE(host->plainNotes(), txt("Ring first\r\nGate code 1234"));
        // The customer block uses the plain address lines between the name and the post code.
        QCOMPARE(host->customerBlock(), txt("Alice Archer\r\n12 Acre Lane\r\nAlmondbury\r\nHuddersfield\r\nHD5 8XY"));

        // The work sheet's job address block, in Times New Roman of 10 points, a paragraph a line.
        host->setDocumentSteps(reports::WorkSheet, [](TReportsForm& h) {
            if (!reports::standardSteps(h))
                return false;
            // The lower-case name still reaches the template's "Address" object.
            h.setJobAddressBlock(QStringLiteral("address"));  // names are found in any letter case
            return true;
        });
        const PreparedReport report = run(*host, reports::WorkSheet);
        const QList<const reportengine::PreparedObject*> address = report.pages.first().objectsNamed(QStringLiteral("Address"));
        QCOMPARE(address.size(), 1);
        // On the page, lines are split by plain \n. The phone number is split across two literals
        // only in the source.
        QCOMPARE(address.first()->text, txt("Alice Archer\n12 Acre Lane\nAlmondbury\nHuddersfield\nHD5 8XY\n01484 "
                                            "000000\n07700 900000\nOrder No. 260301/090000\nRef No. ABCDEFGH"));
        int texts = 0;
        // Walks the page items from the object's firstItem for itemCount items. Only text items
        // are checked for font family and size.
        for (int i = address.first()->firstItem; i < address.first()->firstItem + address.first()->itemCount; ++i) {
            const reportengine::PreparedItem& item = report.pages.first().items.at(i);
            if (item.kind != reportengine::PreparedItem::Kind::Text)
                continue;
            ++texts;
            QCOMPARE(report.fonts.at(item.font).family(), txt("Times New Roman"));
            QCOMPARE(report.fonts.at(item.font).pointSizeF(), 10.0);
        }
        // 9 text items, one per line: name, three address lines, post code, two phones, order
        // number and reference.
        QCOMPARE(texts, 9);
    }

    // ---------------------------------------------------------------- the invoice's line

    void inscriptionLineIsPutBack_data()
    {
        // shortened is the description expected in the stored row while it is shortened.
        QTest::addColumn<bool>("templatePresent");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("shortened");
        // The first 12 characters, "Inscription " with its trailing space, are kept.
        QTest::newRow("printed") << true << txt("Inscription using 'Gold Leaf'") << txt("Inscription ");
        QTest::newRow("template missing") << false << txt("Inscription using 'Gold Leaf'") << txt("Inscription ");
        // An 11-character description is expected to be stored as empty while shortened.
        QTest::newRow("shorter than the cut") << true << txt("Inscription") << QString();
    }

    void inscriptionLineIsPutBack()
    {
        QFETCH(bool, templatePresent);
        QFETCH(QString, description);
        QFETCH(QString, shortened);
        addTwoOrders();
        // writeRow returns the row's id, which storedValue uses to read the stored fields
        // directly.
        const qint64 line = testdb::writeRow(QStringLiteral("OrderLines.db"),
                                   {{"OrderNo", OrderB}, {"Index", 7}, {"Description", description},
                                    {"PriceExcVAT", 10.0}, {"VAT", 2.0}, {"PriceIncVAT", 12.0}});
        if (templatePresent)
            copyTemplates();
        goTo(OrderB);
        auto host = makeHost();
        // Shortening writes the cut description into the stored row and sets the shortened flag.
        host->shortenInscriptionLine();
        QVERIFY(host->inscriptionLineShortened());
        QCOMPARE(testdb::storedValue(QStringLiteral("OrderLines.db"), line, QStringLiteral("Description")).toString(), shortened);

        // Running the invoice puts the line back, even when the template is missing and nothing
        // prints.
        const PreparedReport report = run(*host, reports::Invoice);
        if (templatePresent && !shortened.isEmpty())
            QVERIFY(textsOf(report, QStringLiteral("LineDescription")).contains(shortened));
        QCOMPARE(printed.size(), templatePresent ? 1 : 0);
        QVERIFY(!host->inscriptionLineShortened());
        QCOMPARE(testdb::storedValue(QStringLiteral("OrderLines.db"), line, QStringLiteral("Description")).toString(), description);
        // After the restore, the stored Index is 0, not the 7 written above. The prices are
        // unchanged.
        QCOMPARE(testdb::storedValue(QStringLiteral("OrderLines.db"), line, QStringLiteral("Index")).toInt(), 0);
        QCOMPARE(testdb::storedValue(QStringLiteral("OrderLines.db"), line, QStringLiteral("PriceExcVAT")).toDouble(), 10.0);
        QCOMPARE(testdb::storedValue(QStringLiteral("OrderLines.db"), line, QStringLiteral("VAT")).toDouble(), 2.0);
        QCOMPARE(testdb::storedValue(QStringLiteral("OrderLines.db"), line, QStringLiteral("PriceIncVAT")).toDouble(), 12.0);
    }

    // Orders from addTwoOrders hold only headstone lines, so shortening finds nothing to cut and
    // leaves the flag unset.
    void orderWithoutInscriptionLineIsLeftAlone()
    {
        addTwoOrders();
        goTo(OrderB);
        auto host = makeHost();
        host->shortenInscriptionLine();
        QVERIFY(!host->inscriptionLineShortened());
    }

    // ---------------------------------------------------------------- the data provider

    void providerFiltersTablesAndTypesQueries()
    {
        addTwoOrders();
        // The third order is inactive. Its R&R row is in the workyard and has a RemoveBefore date.
        testdb::writeRow(QStringLiteral("OrderHead.DB"), {{"OrderNo", txt("260303/090000")}, {"Name", txt("Carol Cole")}, {"IsActive", false}});
        testdb::writeRow(QStringLiteral("RNR.DB"), {{"OrderNo", txt("260303/090000")}, {"Name", txt("COLE")},
                                          {"CurrentLocation", txt("In Workyard")}, {"RemoveBefore", QDate(2026, 4, 1)}});
        engine::TableView rnr(connection(), data::tableDef(QStringLiteral("RNR.DB")));
        rnr.open();
        QVERIFY(rnr.locate(QStringLiteral("OrderNo"), OrderA));
        rnr.edit();
        // Order A's R&R row is moved out of the workyard. Only B and the third order stay there.
        rnr.setValue(QStringLiteral("CurrentLocation"), txt("Returned"));
        rnr.post();

        // open takes a dataset definition of name, table, query and filter, and returns null with
        // an error text on failure.
        reports::EngineReportData provider(connection());
        QString error;
        auto lines = provider.open({QStringLiteral("OrderLineTable"), QStringLiteral("OrderLines.DB"), QString(),
                                    reports::orderFilter(OrderB)},
                                   &error);
        QVERIFY2(lines, qPrintable(error));
        QCOMPARE(lines->recordCount(), 1);
        QVERIFY(lines->first());
        // A lower-case field name still finds the Description value.
        QCOMPARE(lines->value(QStringLiteral("description")).toString(), txt("HEADSTONE FOR Brian Baker"));
        // Past the last record, next fails, eof is set and values read as invalid.
        QVERIFY(!lines->next());
        QVERIFY(lines->eof());
        QVERIFY(!lines->value(0).isValid());

        // An unknown table fails, and the error names it.
        QVERIFY(!provider.open({QStringLiteral("X"), QStringLiteral("Nowhere.DB"), QString(), QString()}, &error));
        QVERIFY2(error.contains(txt("Nowhere.DB")), qPrintable(error));
        // A filter that cannot be parsed fails, and the error quotes the filter.
        QVERIFY(!provider.open({QStringLiteral("X"), QStringLiteral("OrderLines.DB"), QString(), txt("(OrderNo = ")}, &error));
        QVERIFY2(error.contains(txt("(OrderNo = ")), qPrintable(error));

        // The R&R list's query: logical and date columns keep their types, so the list's
        // filters work on them.
        const auto loaded = reportengine::loadReportTemplate(QStringLiteral(OSTREVAN_REPORT_TEMPLATES_DIR "/RnRJobList.fr3"));
        QVERIFY2(loaded.ok(), qPrintable(loaded.error));
        reportengine::ReportDatasetDef def = loaded.report->datasets.first().def;
        // Active and in the workyard leaves only B, because the third order is inactive.
        def.filter = txt("(IsActive = True ) AND (Location = 'In Workyard')");
        auto list = provider.open(def, &error);
        QVERIFY2(list, qPrintable(error));
        QCOMPARE(list->recordCount(), 1);
        QVERIFY(list->first());
        QCOMPARE(list->value(QStringLiteral("OrderNo")).toString(), OrderB);
        // IsActive comes back as a bool, so the filter's True comparison works.
        QCOMPARE(list->value(QStringLiteral("IsActive")).typeId(), QMetaType::Bool);
        // Without the active test, both B and the third order match.
        def.filter = txt("(Location = 'In Workyard')");
        list = provider.open(def, &error);
        QVERIFY2(list, qPrintable(error));
        QCOMPARE(list->recordCount(), 2);
        QHash<QString, QVariant> removeBefore;
        for (bool more = list->first(); more; more = list->next())
            removeBefore.insert(list->value(QStringLiteral("OrderNo")).toString(), list->value(QStringLiteral("RemoveBefore")));
        // The date column keeps its date type. B's unset RemoveBefore reads as null.
        QCOMPARE(removeBefore.value(txt("260303/090000")).toDate(), QDate(2026, 4, 1));
        QVERIFY(removeBefore.value(OrderB).isNull());
    }

    void templateQueriesCanNotWrite()
    {
        addTwoOrders();
        reports::EngineReportData provider(connection());
        QString error;
        // A template query whose CTE deletes rows must be refused before it changes anything.
        QVERIFY(!provider.open({QStringLiteral("Sly"), QString(),
                                txt("WITH gone AS (DELETE FROM \"OrderHead.DB\" RETURNING OrderNo) SELECT OrderNo FROM gone"),
                                QString()},
                               &error));
        QVERIFY(!error.isEmpty());
        orders().refresh();
        // Both orders are still there after the refusal.
        QCOMPARE(orders().recordCount(), 2);
        // The connection writes again afterwards.
        testdb::writeRow(QStringLiteral("OrderHead.DB"), {{"OrderNo", txt("260303/090000")}});
        orders().refresh();
        QCOMPARE(orders().recordCount(), 3);
    }

    // ---------------------------------------------------------------- the default templates

    void templatesCarryWhatTheDocumentsNeed_data()
    {
        QTest::addColumn<QString>("file");
        // Datasets are given as "name=table", objects as "kind:name", and hidden lists the objects
        // expected to be invisible in the template.
        QTest::addColumn<QStringList>("datasets");  // name=table
        QTest::addColumn<QStringList>("objects");   // kind:name
        QTest::addColumn<QStringList>("hidden");
        // Every order document reads the head and lines datasets, and some read a third.
        const QStringList order{txt("OrderHeadTable=OrderHead.DB"), txt("OrderLineTable=OrderLines.DB")};
        QTest::newRow("quotation and invoice")
            << txt("QVDB Blank.fr3") << order
            << QStringList{txt("rich:DocumentTypeTxt"), txt("rich:InscriptionHeader"), txt("rich:InscriptionTxt"),
                           txt("memo:AddressTxt"), txt("rich:DueOnTxt"), txt("rich:TOCText"), txt("rich:TOCExtPaid"),
                           txt("rich:PaidInFull"), txt("rich:PayNow"), txt("rich:Rich5"), txt("rich:Rich6"), txt("rich:Rich7"),
                           txt("rich:Agree1Txt"), txt("rich:Agree2Txt"), txt("line:AgreeLine"), txt("memo:Memo4"),
                           txt("memo:Memo5"), txt("memo:Memo6"), txt("memo:Memo7")}
            << QStringList{txt("TOCExtPaid"), txt("PaidInFull"), txt("PayNow"), txt("Rich6"), txt("Memo4"), txt("Memo5"),
                           txt("Memo6"), txt("Memo7")};
        QTest::newRow("work sheet")
            << txt("QVWorkSheet.fr3") << order
            << QStringList{txt("rich:Address"), txt("rich:StoneRich"), txt("rich:KerbsRich"), txt("rich:SundriesRich"),
                           txt("rich:AddiRich"), txt("rich:CustomOrder"), txt("rich:InscriptionHeader"),
                           txt("rich:InscriptionTxt"), txt("rich:OrderNotes"), txt("rich:OrderDetails1"),
                           txt("rich:OrderDetails2")}
            << QStringList{txt("StoneRich"), txt("SundriesRich"), txt("AddiRich"), txt("CustomOrder"),
                           txt("OrderDetails1"), txt("OrderDetails2")};  // filled and shown by the program
        QTest::newRow("inscription revisions")
            << txt("QVIncriptionRevsions.fr3") << order + QStringList{txt("IncriptionRevTable=IncyLog.DB")}
            << QStringList{txt("rich:Address")} << QStringList{};
        QTest::newRow("R&R job sheet") << txt("RnR.fr3") << order + QStringList{txt("RnRTable=RNR.DB")}
                                       << QStringList{txt("rich:JobDescTxt"), txt("memo:RnRTableJobRef")} << QStringList{};
        QTest::newRow("statement") << txt("Statement.fr3") << order + QStringList{txt("PaymentsTable=Payments.db")}
                                   << QStringList{txt("memo:AddressTxt")} << QStringList{};
        QTest::newRow("stock list") << txt("StockList.fr3") << QStringList{txt("StockTable=Stock.DB")}
                                    << QStringList{txt("rich:ReportDesc")} << QStringList{};
        QTest::newRow("job list") << txt("JobList.fr3") << QStringList{txt("OrderHeadTable=OrderHead.DB")}
                                  << QStringList{txt("memo:JobListHeader")} << QStringList{};
        // An empty table part marks a query dataset. Its stored table must compare equal to an
        // empty string.
        QTest::newRow("R&R job list") << txt("RnRJobList.fr3") << QStringList{txt("RnRResults=")}
                                      << QStringList{txt("rich:ReportType")} << QStringList{};
    }

    void templatesCarryWhatTheDocumentsNeed()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, datasets);
        QFETCH(QStringList, objects);
        QFETCH(QStringList, hidden);
        const auto loaded = reportengine::loadReportTemplate(QStringLiteral(OSTREVAN_REPORT_TEMPLATES_DIR "/") + file);
        QVERIFY2(loaded.ok(), qPrintable(loaded.error));
        const reportengine::ReportTemplate& t = *loaded.report;
        // Either A4 orientation is accepted.
        QVERIFY(t.paperMm == QSizeF(210, 297) || t.paperMm == QSizeF(297, 210));  // A4, either way round
        for (const QString& d : datasets) {
            // For example, "OrderHeadTable=OrderHead.DB" splits into the name "OrderHeadTable" and
            // the table "OrderHead.DB". section(u'=', 1) keeps everything after the first '='.
            const QString name = d.section(u'=', 0, 0);
            const QString table = d.section(u'=', 1);
            const int index = t.findDataset(name);
            QVERIFY2(index >= 0, qPrintable(name));
            QCOMPARE(t.datasets.at(index).def.name, name);
            // Table names are compared without regard to case.
            QVERIFY2(t.datasets.at(index).def.table.compare(table, Qt::CaseInsensitive) == 0, qPrintable(name));
            // No dataset is filtered in the template itself; the host adds the filters when it
            // runs.
            QVERIFY(!t.datasets.at(index).filtered);
        }
        for (const QString& o : objects) {
            const QString name = o.section(u':', 1);
            const int index = t.findObject(name);
            QVERIFY2(index >= 0, qPrintable(name));
            QCOMPARE(t.objects.at(index).name, name);
            QCOMPARE(kindName(t.objects.at(index).kind), o.section(u':', 0, 0));
            // An object is visible exactly when it is not in the hidden list.
            QCOMPARE(t.objects.at(index).visible, !hidden.contains(name));
        }
    }

    // The work sheet's blocks must land at fixed places on an A4 portrait page.
    void workSheetFollowsItsReferenceLayout()
    {
        addTwoOrders();
        copyTemplates();
        goTo(OrderB);
        auto host = makeHost();
        const PreparedReport report = run(*host, reports::WorkSheet);
        QCOMPARE(report.pageCount(), 1);
        const reportengine::PreparedPage& page = report.pages.first();
        QCOMPARE(page.sizeMm, QSizeF(210, 297));
        // Top left of each block on the page, in millimetres: 10 mm margins plus its place.
        const QList<std::tuple<const char*, double, double, double>> blocks = {
            {"Heading", 11, 10, 89}, {"Address", 11, 32, 89}, {"WorkSheetTitle", 112, 14, 75},
            {"DueOnTxt", 118, 38, 63}, {"PrintedOn", 112, 55, 35}};
        // Each block must be placed once, with x, y and width within 0.01 mm of the table.
        // Positions are converted from dots to millimetres.
        for (const auto& [name, x, y, width] : blocks) {
            const QList<const reportengine::PreparedObject*> found = page.objectsNamed(QString::fromLatin1(name));
            QVERIFY2(found.size() == 1, name);
            QVERIFY2(qAbs(reportengine::dotsToMm(found.first()->rect.x()) - x) < 0.01, name);
            QVERIFY2(qAbs(reportengine::dotsToMm(found.first()->rect.y()) - y) < 0.01, name);
            QVERIFY2(qAbs(reportengine::dotsToMm(found.first()->rect.width()) - width) < 0.01, name);
        }
        // The summary's blocks follow the order's data: the inscription under its heading.
        const QRectF header = page.objectsNamed(QStringLiteral("InscriptionHeader")).first()->rect;
        const QRectF inscription = page.objectsNamed(QStringLiteral("InscriptionTxt")).first()->rect;
        // The inscription's top is at or below its heading's bottom.
        QVERIFY(inscription.top() >= header.bottom());
        QCOMPARE(page.objectsNamed(QStringLiteral("InscriptionTxt")).first()->text, txt("IN MEMORY OF BRIAN BAKER"));
        QVERIFY(page.objectsNamed(QStringLiteral("SundriesRich")).isEmpty());  // hidden until the program fills it
    }

    // Seeds the database, fills 80 demo orders at the fixed time and copies the templates. Every
    // kind then runs over realistic data.
    void everyTemplateRendersTheDemoWorkshop()
    {
        tools::Seed::write(*connection());
        tools::DemoData::Settings settings;
        settings.orders = 80;
        settings.now = kNow;
        tools::DemoData::fill(settings);
        copyTemplates();
        // Orders that give each document something to show.
        // The look-ups name tables in lower case, which both back ends read.
        const auto firstOrder = [&](const QString& sql) {
            // Returns the first column of the first row, or an empty string when there is none.
            QSqlQuery q = connection()->exec(sql);
            return q.next() ? q.value(0).toString() : QString();
        };
        // Picks the first active order, by rid, that has at least one line. The boolean literal
        // depends on the back end: 1 for SQLite, TRUE otherwise.
        const QString plain = firstOrder(txt("SELECT o.orderno FROM orderhead o WHERE o.isactive = %1 AND EXISTS "
                                             "(SELECT 1 FROM orderlines l WHERE l.orderno = o.orderno) ORDER BY o.rid")
                                             .arg(testdb::backend() == engine::Backend::SQLite ? txt("1") : txt("TRUE")));
        const QString paid = firstOrder(txt("SELECT o.orderno FROM orderhead o WHERE EXISTS (SELECT 1 FROM payments p "
                                            "WHERE p.orderno = o.orderno) ORDER BY o.rid"));
        const QString rnr = firstOrder(txt("SELECT o.orderno FROM orderhead o WHERE EXISTS (SELECT 1 FROM rnr r "
                                           "WHERE r.orderno = o.orderno) ORDER BY o.rid"));
        // The demo data must offer an order for each of the three needs.
        QVERIFY(!plain.isEmpty() && !paid.isEmpty() && !rnr.isEmpty());
        // An inscription revision on the plain order, so that the revisions list has a row.
        testdb::writeRow(QStringLiteral("IncyLog.DB"), {{"OrderNo", plain}, {"Index", 1.0}, {"ChangeDate", QDate(2026, 3, 2)},
                                              {"Reason", txt("CHANGED AT CUSTOMERS REQUEST")}, {"Incy", txt("IN LOVING MEMORY")}});
        // Marks every active order "007", so the job list for workstation "007" has rows.
        engine::TableView heads(connection(), data::tableDef(QStringLiteral("OrderHead.DB")));
        heads.setFilter(QStringLiteral("(IsActive = True)"));
        heads.setFiltered(true);
        heads.open();
        for (heads.first(); !heads.eof(); heads.next()) {
            heads.edit();
            heads.setValue(QStringLiteral("SelectedBy"), txt("007"));
            heads.post();
        }

        auto host = makeHost();
        host->WorkstationId = txt("007");
        // If this variable names a folder, each document's PDF is also written there.
        const QString pdfFolder = qEnvironmentVariable("QV_REPORT_PDF_DIR");
        // Each entry gives the kind, the order to make current (empty means none), and an object
        // that must carry text.
        const QList<std::tuple<int, QString, const char*>> documents = {
            {1, plain, "DocumentTypeTxt"}, {2, plain, "Address"},         {3, plain, "LineDescription"},
            {4, {}, "StockDescription"},   {5, {}, "StockDescription"},   {6, {}, "StockDescription"},
            {7, {}, "JobName"},            {8, paid, "PaymentAmount"},    {9, {}, "StockDescription"},
            {10, plain, "RevisionText"},   {11, rnr, "JobDescTxt"},       {12, {}, "CustomerName"}};
        for (const auto& [kind, orderNo, shows] : documents) {
            if (!orderNo.isEmpty())
                goTo(orderNo);
            const PreparedReport report = run(*host, kind);
            const QByteArray tag = QByteArray::number(kind);
            // Each document has at least one page, and its named object printed some text.
            QVERIFY2(report.pageCount() >= 1, tag);
            QVERIFY2(!textsOf(report, QString::fromLatin1(shows)).isEmpty(), tag);
            if (!orderNo.isEmpty()) {
                // Order documents fit on two pages and print the current order's customer name.
                QVERIFY2(report.pageCount() <= 2, tag);
                QVERIFY2(printsText(report, orders().fieldByName(QStringLiteral("Name")).asString()), tag);
            }
            QBuffer pdf;
            pdf.open(QIODevice::WriteOnly);
            QString error;
            QVERIFY2(reportengine::exportPdf(report, &pdf, &error), qPrintable(error));
            // The export starts with a PDF header and is larger than 2000 bytes.
            QVERIFY2(pdf.data().startsWith("%PDF") && pdf.data().size() > 2000, tag);
            if (!pdfFolder.isEmpty()) {
                // Files are named with the kind padded to two digits, for example kind01.pdf.
                QFile out(QDir(pdfFolder).filePath(QStringLiteral("kind%1.pdf").arg(kind, 2, 10, QLatin1Char('0'))));
                QVERIFY(out.open(QIODevice::WriteOnly));
                out.write(pdf.data());
            }
        }
        // Nothing is asked but the work sheet's warning that no proof was approved.
        for (const ui::Question& q : script->questions())
            QVERIFY2(q.title == txt("No Approved Proof"), qPrintable(q.content));
    }
};

QV_TEST_MAIN_BOTH(TestReportHost)

#include "tst_reporthost.moc"
