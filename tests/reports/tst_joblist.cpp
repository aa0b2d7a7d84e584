// Job list printing: the dialog's choices, the orders each list marks with this
// workstation's identifier, the titles, the R&R lists chosen inside their template, the
// template check in both reports folders, and the job board's "Print", which puts its own
// filter back afterwards. Every list is also printed from the board over the demo workshop.

#include "ReportsFixture.h"

#include "platform/Fonts.h"
#include "reportengine/ReportSheetExport.h"
#include "reportengine/ReportTemplateReader.h"
#include "reports/DocumentKinds.h"
#include "reports/JobListSelection.h"
#include "reports/frmPrintJobList.h"
#include "shell/JobBoard.h"
#include "shell/frmMain.h"
#include "tools/qvdata/DemoData.h"
#include "tools/qvdata/Seed.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>

#include <shapefil.h>

using namespace reportstest;

namespace {

// Tests the job list dialog through the shared Fixture, with every date reckoned from a fixed
// clock of 10 March 2026, noon. Before each test, init starts the fixture, copies the report
// templates, writes "007" to TID.txt as this workstation's number and builds the host. After each
// test, cleanup checks that every queued scripted answer was used. A test seeds orders with
// addOrders, opens the dialog with withDialog, and drives it with print, which clicks the widgets
// a user would. It then checks what the fixture captured in printed and printedKinds, and uses
// marked to read which orders carry a workstation's SelectedBy mark.
const QDateTime kNow(QDate(2026, 3, 10), QTime(12, 0));

// Returns the named child of type T, or stops the whole run with qFatal. A renamed widget then
// fails loudly instead of handing back a null pointer.
template <typename T>
T* child(QWidget& w, const QString& name)
{
    T* found = w.findChild<T*>(name);
    if (!found)
        qFatal("no child %s", qPrintable(name));
    return found;
}

}  // namespace

// Each private slot is one Qt Test case, run between init and cleanup. A slot with a matching
// _data slot runs once per data row.
class TestJobList : public QObject {
    Q_OBJECT

    Fixture f;

    // Writes the workstation file into the current directory. A failing QVERIFY here returns only
    // from this helper, so the test itself carries on. With "007\r\n" written, the dialog is
    // expected to report "007", so the line break does not end up in the id.
    void writeTid(const QByteArray& content)
    {
        QFile tid(QStringLiteral("TID.txt"));
        QVERIFY(tid.open(QIODevice::WriteOnly));
        tid.write(content);
    }

    // Orders named after their number, due `dueDays` after today; `active` says which are open.
    void addOrders(const QList<std::tuple<const char*, int, bool>>& orders)
    {
        // Order numbers count up from 1 and are padded to two digits, so the third order is
        // "260301/090003". rnrLists builds its RNR rows with the same numbering so that they join
        // these orders.
        int n = 0;
        for (const auto& [name, dueDays, active] : orders)
            f.addOrder(QStringLiteral("260301/0900%1").arg(++n, 2, 10, QLatin1Char('0')),
                       {{"Name", txt(name)}, {"DueDate", kNow.date().addDays(dueDays)}, {"IsActive", active}});
        // Refreshes the fixture's order view so that it sees the rows just written.
        f.orders().refresh();
    }

    // The names of the orders this workstation has marked, in due-date order.
    QStringList marked(const QString& id = txt("007"))
    {
        // Opens a separate view over the order table, so the fixture's own order view and its
        // filter are left untouched.
        engine::TableView t(f.connection(), data::tableDef(QStringLiteral("OrderHead.DB")));
        // The iDueDate index makes the names come back in due-date order, the same order the
        // printed lists are compared in.
        t.setIndexName(QStringLiteral("iDueDate"));
        // The filter text has the same form as the one the test expects on the order view while
        // the dialog is open.
        t.setFilter(txt("(SelectedBy = '%1')").arg(id));
        t.setFiltered(true);
        t.open();
        QStringList names;
        for (t.first(); !t.eof(); t.next())
            names << t.fieldByName(QStringLiteral("Name")).asString();
        return names;
    }

    // Shows the dialog and runs `steps` on it.
    void withDialog(const std::function<void(TPrintJobListForm&)>& steps)
    {
        // Records whether the scripted handler ran, so a dialog that never opens fails the test
        // instead of passing silently. The handler accepts the dialog once the steps are done.
        bool shown = false;
        f.script->onModal(QStringLiteral("PrintJobListForm"), [&](QDialog& d) {
            shown = true;
            steps(static_cast<TPrintJobListForm&>(d));
            return int(QDialog::Accepted);
        });
        reports::openJobListPrinting(nullptr);
        QVERIFY(shown);
    }

    // Chooses a list as a user does (which also sets the pickers), then prints it without
    // preview.
    static void print(TPrintJobListForm& w, int item, int count = 10, QDate start = {}, QDate end = {})
    {
        // Ticking "no preview" sends each list straight to the fixture's printer rather than to a
        // preview window.
        child<QCheckBox>(w, txt("NoPrevCB"))->setChecked(true);
        // A click, rather than setChecked, runs the dialog's own handlers, which show or hide the
        // count spinner and the date pickers.
        child<QRadioButton>(w, QStringLiteral("PrintWhat%1").arg(item))->click();
        child<QSpinBox>(w, txt("ActiveCountSpin"))->setValue(count);
        // An invalid date leaves the picker at the dialog's default, which showingTheDialog checks
        // is today minus and plus seven days.
        if (start.isValid())
            child<QDateEdit>(w, txt("StartDatePicker"))->setDate(start);
        if (end.isValid())
            child<QDateEdit>(w, txt("EndDatePicker"))->setDate(end);
        child<QPushButton>(w, txt("PrintButton"))->click();
    }

private slots:
    // The UK locale gives dd/MM/yyyy dates, such as 10/03/2026 in the titles, and the pound sign
    // on money.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    void init()
    {
        // makeHost comes last, after the templates and TID.txt are in place. templateFolders
        // builds a second host after changing the server root, so the host is expected to settle
        // on its folders when it is built.
        f.setUp(kNow);
        f.copyTemplates();
        writeTid("007\r\n");
        f.makeHost();
    }
    void cleanup()
    {
        // Every answer a test queued on the script must have been consumed by a question. A
        // leftover answer means a question the test expected was never asked.
        QCOMPARE(f.script->remaining(), 0);
        f.tearDown();
    }

    void showingTheDialog()
    {
        addOrders({{"Ann", 1, true}});
        // OLD/1 is marked by this workstation and OLD/2 by workstation 008. Opening the dialog
        // should clear only the first mark.
        testdb::writeRow(QStringLiteral("OrderHead.DB"), {{"OrderNo", txt("OLD/1")}, {"Name", txt("Left over")}, {"SelectedBy", txt("007")}});
        testdb::writeRow(QStringLiteral("OrderHead.DB"), {{"OrderNo", txt("OLD/2")}, {"Name", txt("Elsewhere")}, {"SelectedBy", txt("008")}});
        withDialog([&](TPrintJobListForm& w) {
            QCOMPARE(w.windowTitle(), txt("Print Jobs"));
            QCOMPARE(w.WorkstationId, txt("007"));
            QVERIFY(child<QRadioButton>(w, txt("PrintWhat0"))->isChecked());
            // In button text a single & marks the shortcut letter and && shows a literal
            // ampersand, so this label reads "All, active,  R&R".
            QCOMPARE(child<QRadioButton>(w, txt("PrintWhat5"))->text(), txt("All, active,  &R&&R"));
            QCOMPARE(child<QRadioButton>(w, txt("PrintWhat8"))->text(), txt("R&&R, active, R&eturned"));
            auto* count = child<QSpinBox>(w, txt("ActiveCountSpin"));
            QVERIFY(!count->isVisible());
            QCOMPARE(count->value(), 10);
            for (const char* hidden : {"StartDatePicker", "EndDatePicker", "StartDateLabel", "EndDateLabel", "ProgressBar"})
                QVERIFY2(!child<QWidget>(w, txt(hidden))->isVisible(), hidden);
            QCOMPARE(child<QLabel>(w, txt("StartDateLabel"))->text(), txt("&Start Date"));
            QCOMPARE(child<QCheckBox>(w, txt("NoPrevCB"))->toolTip(),
                     txt("If no preview is selected all reports will be sent to the last printer used "));
            QCOMPARE(marked(), QStringList{});  // this workstation's marks are cleared
            QCOMPARE(marked(txt("008")), QStringList{txt("Elsewhere")});

            // Item 2, "last N active", shows the count spinner. Item 4, all jobs in a due-date
            // range, hides the spinner and shows the pickers instead.
            child<QRadioButton>(w, txt("PrintWhat2"))->click();
            QVERIFY(count->isVisible());
            QVERIFY(!child<QWidget>(w, txt("StartDatePicker"))->isVisible());
            child<QRadioButton>(w, txt("PrintWhat4"))->click();
            QVERIFY(!count->isVisible());
            QVERIFY(child<QWidget>(w, txt("StartDatePicker"))->isVisible());
            // The default range is 3 March to 17 March 2026, which is kNow minus and plus seven
            // days.
            QCOMPARE(child<QDateEdit>(w, txt("StartDatePicker"))->date(), kNow.date().addDays(-7));
            QCOMPARE(child<QDateEdit>(w, txt("EndDatePicker"))->date(), kNow.date().addDays(7));
            QCOMPARE(child<QDateEdit>(w, txt("StartDatePicker"))->text(), txt("03/03/2026"));
        });
    }

    // The items are 0 all active, 1 first N, 2 last N, 3 active in a due range and 4 all in a due
    // range. With the orders seeded in jobLists, the active ones in due order are Ann (-3 days),
    // Bob (+5), Cat (+10) and Dan (+30). Eve (+2) and Old (-40) are inactive.
    void jobLists_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("count");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("names");  // in due-date order
        const QDate today = kNow.date();
        QTest::newRow("all active") << 0 << 10 << QDate() << QDate() << txt("All Active Jobs")
                                    << QStringList{txt("Ann"), txt("Bob"), txt("Cat"), txt("Dan")};
        // Asking for 10 of only four active orders titles the list "First 4", so the title counts
        // what was actually listed.
        QTest::newRow("first 10 of 4") << 1 << 10 << QDate() << QDate() << txt("First 4 Active Jobs")
                                       << QStringList{txt("Ann"), txt("Bob"), txt("Cat"), txt("Dan")};
        QTest::newRow("first 2") << 1 << 2 << QDate() << QDate() << txt("First 2 Active Jobs")
                                 << QStringList{txt("Ann"), txt("Bob")};
        QTest::newRow("last 3") << 2 << 3 << QDate() << QDate() << txt("Last 3 Active Jobs")
                                << QStringList{txt("Bob"), txt("Cat"), txt("Dan")};
        QTest::newRow("first 0") << 1 << 0 << QDate() << QDate() << txt("First 0 Active Jobs") << QStringList{};
        // The range 10 to 20 March takes Bob (+5) and Cat (+10), so the end date counts as inside.
        // Ann at -3 falls before the range.
        QTest::newRow("active due range") << 3 << 10 << today << today.addDays(10)
                                          << txt("Active Jobs Between 10/03/2026 and 20/03/2026")
                                          << QStringList{txt("Bob"), txt("Cat")};
        QTest::newRow("dates in reverse") << 3 << 10 << today.addDays(10) << today
                                          << txt("Active Jobs Between 10/03/2026 and 20/03/2026")
                                          << QStringList{txt("Bob"), txt("Cat")};
        // The range is -10 to +10 days with its ends entered backwards. The list covers inactive
        // orders too, so Eve appears, while Old at -40 and the undated Elsewhere row are left out.
        // Ten days before 10 March 2026 is 28 February, since 2026 has no 29 February.
        QTest::newRow("all jobs due range") << 4 << 10 << today.addDays(10) << today.addDays(-10)
                                            << txt("All Jobs Between 28/02/2026 and 20/03/2026")
                                            << QStringList{txt("Ann"), txt("Eve"), txt("Bob"), txt("Cat")};
    }

    void jobLists()
    {
        QFETCH(int, item);
        QFETCH(int, count);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(QString, title);
        QFETCH(QStringList, names);
        // Rows added out of due-date order: the lists follow the board's order by due date.
        addOrders({{"Cat", 10, true}, {"Ann", -3, true}, {"Dan", 30, true}, {"Eve", 2, false}, {"Bob", 5, true},
                   {"Old", -40, false}});
        // An inactive order marked by workstation 008. Its mark must survive printing from
        // workstation 007.
        testdb::writeRow(QStringLiteral("OrderHead.DB"), {{"OrderNo", txt("OLD/2")}, {"Name", txt("Elsewhere")},
                                                  {"IsActive", false}, {"SelectedBy", txt("008")}});
        withDialog([&](TPrintJobListForm& w) {
            print(w, item, count, start, end);
            // Only the rows with their dates entered backwards reach this check, and the dialog
            // must show the swapped order on its pickers too.
            if (start.isValid() && end < start) {  // swapped on the pickers too
                QCOMPARE(child<QDateEdit>(w, txt("StartDatePicker"))->date(), end);
                QCOMPARE(child<QDateEdit>(w, txt("EndDatePicker"))->date(), start);
            }
            QVERIFY(!child<QWidget>(w, txt("ProgressBar"))->isVisible());
            QVERIFY(w.isVisible());  // open for another list
        });
        // Exactly one report is printed, and it is of the job list kind.
        QCOMPARE(f.printedKinds, QList<int>{reports::JobList});
        const PreparedReport& report = f.printed.first();
        QCOMPARE(textOf(report, txt("JobListHeader")), title);
        QCOMPARE(fontsOf(report, txt("JobListHeader")), QStringList{txt("ZurichCalligraphic 18")});
        QCOMPARE(textsOf(report, txt("JobName")), names);
        // U+00A3 is the pound sign that the UK locale puts before money amounts.
        for (const QString& balance : textsOf(report, txt("JobBalance")))  // money as on every document
            QVERIFY2(balance.startsWith(QChar(0xa3)), qPrintable(balance));
        // After printing, this workstation's marks are exactly the listed orders, so the marks and
        // the printed list agree.
        QCOMPARE(marked(), names);
        QCOMPARE(marked(txt("008")), QStringList{txt("Elsewhere")});
        // The host keeps the printed title and the workstation number, which the report's header
        // is expected to draw on.
        QCOMPARE(f.host->JobListTitle, title);
        QCOMPARE(f.host->WorkstationId, txt("007"));
        // While the dialog was open the order view showed this workstation's marks.
        QCOMPARE(f.orders().filter(), txt("(SelectedBy = '007')"));
        // The data tag's spaces become dashes, so the row "first 10 of 4" is saved as
        // joblist-first-10-of-4.
        savePdf(report, QStringLiteral("joblist-") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
    }

    void jobLettersFitTheirColumn_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("job list") << txt("JobList.fr3");
        QTest::newRow("R&R job list") << txt("RnRJobList.fr3");
    }

    // Eight of the widest capital, measured at a printer's resolution, fit the job letters'
    // box inside its padding.
    void jobLettersFitTheirColumn()
    {
        QFETCH(QString, file);
        // Reads the template from the source templates folder, not from the fixture's copy.
        const reportengine::ReportLoadResult loaded =
            reportengine::loadReportTemplate(QDir(QStringLiteral(OSTREVAN_REPORT_TEMPLATES_DIR)).filePath(file));
        QVERIFY2(loaded.ok(), qPrintable(loaded.error));
        // findObject returns the object's index, or a negative number when no object has that
        // name.
        const int at = loaded.report->findObject(txt("JobNo"));
        QVERIFY(at >= 0);
        const reportengine::ReportObject& box = loaded.report->objects.at(at);
        // A 1×1 image serves only as the paint device that fixes the resolution the font is
        // measured at.
        QImage device(1, 1, QImage::Format_RGB32);
        // 1200 dots per inch is 1200 / 0.0254 ≈ 47244.09 dots per metre, rounded here to 47244.
        const int dotsPerMetre = qRound(1200 / 0.0254);
        device.setDotsPerMeterX(dotsPerMetre);
        device.setDotsPerMeterY(dotsPerMetre);
        const QFontMetricsF metrics(box.font, &device);
        double widest = 0;
        // Measures each capital repeated eight times and keeps the widest, since advances differ
        // from letter to letter.
        for (char c = 'A'; c <= 'Z'; ++c)
            widest = std::max(widest, metrics.horizontalAdvance(QString(8, QLatin1Char(c))));
        // Converts device dots to millimetres: 1200 dots make one inch, which is 25.4 mm, so 600
        // dots would be 12.7 mm.
        const double widestMm = widest / 1200 * 25.4;
        // Padding applies on both sides, so it counts twice against the box's width.
        QVERIFY2(widestMm + 2 * box.paddingMm <= box.rectMm.width(),
                 qPrintable(QStringLiteral("%1 mm needed, %2 mm given").arg(widestMm + 2 * box.paddingMm).arg(box.rectMm.width())));
    }

    void printingTwiceListsOnlyTheSecondChoice()
    {
        addOrders({{"Ann", 1, true}, {"Bob", 2, true}, {"Cat", 3, true}});
        withDialog([&](TPrintJobListForm& w) {
            child<QCheckBox>(w, txt("NoPrevCB"))->setChecked(true);
            print(w, 0);
            // After the first list, all three active orders carry this workstation's mark.
            QCOMPARE(marked(), (QStringList{txt("Ann"), txt("Bob"), txt("Cat")}));
            // Item 2 with a count of 1 is the last active job, which is Cat.
            print(w, 2, 1);
        });
        QCOMPARE(f.printed.size(), 2);
        QCOMPARE(textsOf(f.printed.last(), txt("JobName")), QStringList{txt("Cat")});
        // The second print replaces the earlier marks rather than adding to them.
        QCOMPARE(marked(), QStringList{txt("Cat")});
    }

    // The list as the program prints it keeps its values typed for the spreadsheet and DBF
    // exports: due dates as dates, balances as money, one DBF record per order.
    void jobListExportsTypedValues()
    {
        // Adds the orders directly, not through addOrders, so that each can carry a Balance.
        f.addOrder(txt("260301/090001"), {{"Name", txt("Ann")}, {"DueDate", kNow.date().addDays(3)}, {"IsActive", true},
                                          {"Balance", 1250.5}});
        f.addOrder(txt("260301/090002"), {{"Name", txt("Bob")}, {"DueDate", kNow.date().addDays(9)}, {"IsActive", true},
                                          {"Balance", 0.0}});
        f.orders().refresh();
        withDialog([&](TPrintJobListForm& w) { print(w, 0); });
        QCOMPARE(f.printed.size(), 1);
        const PreparedReport& report = f.printed.first();
        // placed gives the report's placed objects with the named name, which carry a typed value
        // besides their text.
        const auto dates = placed(report, txt("JobDueDate"));
        const auto balances = placed(report, txt("JobBalance"));
        QCOMPARE(dates.size(), 2);
        QCOMPARE(dates.first()->valueKind, reportengine::PreparedValueKind::Date);
        QCOMPARE(dates.first()->value.toDate(), kNow.date().addDays(3));
        QCOMPARE(balances.first()->valueKind, reportengine::PreparedValueKind::Money);
        QCOMPARE(balances.first()->value.toDouble(), 1250.5);

        QByteArray bytes;
        QString error;
        // Builds the DBF file in memory. The error text explains a failure.
        QVERIFY2(reportengine::reportToDbf(report, &bytes, &error), qPrintable(error));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("jobs.dbf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        // Reads the file back with shapelib, so the check does not depend on the exporter's own
        // reader.
        DBFHandle dbf = DBFOpen(QFile::encodeName(path).constData(), "rb");
        QVERIFY(dbf);
        // The guard closes the DBF handle on every way out of the test, including a failing
        // QCOMPARE that returns early.
        const auto closeDbf = qScopeGuard([dbf] { DBFClose(dbf); });
        QCOMPARE(DBFGetRecordCount(dbf), 2);
        // The DBF field names are the report object names in upper case.
        const int due = DBFGetFieldIndex(dbf, "JOBDUEDATE"), balance = DBFGetFieldIndex(dbf, "JOBBALANCE"),
                  name = DBFGetFieldIndex(dbf, "JOBNAME");
        QVERIFY(due >= 0 && balance >= 0 && name >= 0);
        // In DBF, 'D' is a date field, 'N' a numeric field and 'C' a character field.
        QCOMPARE(DBFGetNativeFieldType(dbf, due), 'D');
        QCOMPARE(DBFGetNativeFieldType(dbf, balance), 'N');
        QCOMPARE(DBFGetNativeFieldType(dbf, name), 'C');
        // Character fields are padded with spaces to their width, so the name is trimmed before
        // comparing.
        QCOMPARE(QString::fromLatin1(DBFReadStringAttribute(dbf, 0, name)).trimmed(), txt("Ann"));
        // DBF stores a date as yyyyMMdd text, so 13 March 2026 reads "20260313".
        QCOMPARE(QString::fromLatin1(DBFReadStringAttribute(dbf, 0, due)), kNow.date().addDays(3).toString(QStringLiteral("yyyyMMdd")));
        QCOMPARE(DBFReadDoubleAttribute(dbf, 0, balance), 1250.5);
    }

    // Items 5 to 8 pick R&R lists. The host's RnRListKind is expected to run 1 to 4 in the same
    // order. The names come from the RNR table's Name column, which holds them in capitals.
    void rnrLists_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("listKind");
        QTest::addColumn<QString>("reportType");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("all active") << 5 << 1 << txt("All Active") << QStringList{txt("ANN"), txt("BOB"), txt("CAT")};
        QTest::newRow("in the workyard") << 6 << 2 << txt("All In Workyard") << QStringList{txt("ANN")};
        QTest::newRow("in the cemetery") << 7 << 3 << txt("All to be collected") << QStringList{txt("BOB")};
        QTest::newRow("returned") << 8 << 4 << txt("All that have been returned") << QStringList{txt("CAT")};
    }

    void rnrLists()
    {
        QFETCH(int, item);
        QFETCH(int, listKind);
        QFETCH(QString, reportType);
        QFETCH(QStringList, names);
        addOrders({{"Ann", 1, true}, {"Bob", 2, true}, {"Cat", 3, true}, {"Dan", 4, false}});
        // ANN is in the workyard, BOB is not collected, and both CAT and DAN are returned. DAN's
        // order is inactive, so it is missing from both the "all active" and the "returned" rows,
        // which shows that the R&R lists also look at whether the order is active.
        const QStringList where{txt("In Workyard"), txt("Not Collected"), txt("Returned"), txt("Returned")};
        // Row i joins order number i + 1, the numbering addOrders gives.
        for (int i = 0; i < 4; ++i)
            testdb::writeRow(QStringLiteral("RNR.DB"), {{"OrderNo", QStringLiteral("260301/0900%1").arg(i + 1, 2, 10, QLatin1Char('0'))},
                                                {"Name", QStringList{txt("ANN"), txt("BOB"), txt("CAT"), txt("DAN")}.at(i)},
                                                {"CurrentLocation", where.at(i)}});
        withDialog([&](TPrintJobListForm& w) { print(w, item); });
        QCOMPARE(f.printedKinds, QList<int>{reports::RnRJobList});
        QCOMPARE(f.host->RnRListKind, listKind);
        const PreparedReport& report = f.printed.first();
        QCOMPARE(textOf(report, txt("ReportType")), reportType);
        QStringList printed = textsOf(report, txt("NameOnStone"));
        // Sorted, because the test does not fix the order of the names on the sheet.
        printed.sort();
        QCOMPARE(printed, names);
        QCOMPARE(marked(), QStringList{});  // R&R lists mark nothing
        savePdf(report, QStringLiteral("rnrlist-") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
    }

    // Both rows remove the local template, so these cases print only from the server folder or not
    // at all.
    void templateFolders_data()
    {
        QTest::addColumn<bool>("local");
        QTest::addColumn<bool>("server");
        QTest::newRow("only under the server root") << false << true;
        QTest::newRow("in neither folder") << false << false;
    }

    void templateFolders()
    {
        QFETCH(bool, local);
        QFETCH(bool, server);
        addOrders({{"Ann", 1, true}});
        // The server root is a folder under the test's current directory.
        const QString root = QDir::current().filePath(txt("server"));
        QDir().mkpath(root);
        if (!local)
            QVERIFY(QFile::remove(txt("Reports/JobList.fr3")));
        if (server)
            f.copyTemplates(root + txt("/Reports"));
        // The variable must be set before makeHost, because the new host is built against it.
        qputenv(platform::Paths::ServerRootVariable, root.toUtf8());
        f.makeHost();  // reads from the server's folder when it has one
        withDialog([&](TPrintJobListForm& w) { print(w, 0); });
        // The variable is emptied again so that later tests do not pick up this server root.
        qputenv(platform::Paths::ServerRootVariable, QByteArray());
        // One list prints when some folder holds JobList.fr3. When neither does, nothing prints
        // and the user is told which file to copy.
        QCOMPARE(f.printed.size(), server || local ? 1 : 0);
        if (!server && !local) {
            QCOMPARE(f.messages().size(), 1);
            QCOMPARE(f.messages().first().content, txt("Please copy the report file JobList.fr3 to the Reports folder"));
        }
        QCOMPARE(marked(), QStringList{txt("Ann")});  // marked all the same
    }

    void workstationWithoutNumber()
    {
        addOrders({{"Ann", 1, true}});
        // Without TID.txt the workstation has no number, so the dialog must refuse to print.
        QVERIFY(QFile::remove(txt("TID.txt")));
        withDialog([&](TPrintJobListForm& w) {
            QCOMPARE(w.WorkstationId, QString());
            QVERIFY(!child<QPushButton>(w, txt("PrintButton"))->isEnabled());
        });
        // The second recorded question is a message naming the missing file.
        QCOMPARE(f.script->questions().at(1).kind, ui::Question::Kind::Message);
        QVERIFY(f.script->questions().at(1).content.contains(txt("TID.txt")));
        QVERIFY(f.printed.isEmpty());
    }

    // The board's "Print": hidden meanwhile, its filter put back afterwards; every list over
    // the demo workshop.
    void everyListFromTheBoard()
    {
        // Seed data first, then 300 demo orders dated from the same fixed clock, so the lists have
        // enough rows to fill pages.
        tools::Seed::write(*f.connection());
        tools::DemoData::Settings settings;
        settings.orders = 300;
        settings.now = kNow;
        tools::DemoData::fill(settings);
        TMainForm board;
        // WA_DontShowOnScreen lets show() make the board visible to the test without a window
        // appearing on screen.
        board.setAttribute(Qt::WA_DontShowOnScreen);
        board.show();
        // The board's own filter on the order view, which must be back in place once printing is
        // done.
        const QString boardFilter = f.orders().filter();
        QVERIFY(!boardFilter.isEmpty());
        bool hidden = false;
        f.script->onModal(QStringLiteral("PrintJobListForm"), [&](QDialog& d) {
            // Records whether the board is hidden at the moment the dialog is up.
            hidden = !board.isVisible();
            auto& w = static_cast<TPrintJobListForm&>(d);
            child<QCheckBox>(w, txt("NoPrevCB"))->setChecked(true);
            // Prints all nine items in one dialog session, over a range wide enough to catch demo
            // orders due from 30 days before to 60 after.
            for (int item = 0; item <= 8; ++item)
                print(w, item, 10, kNow.date().addDays(-30), kNow.date().addDays(60));
            return int(QDialog::Accepted);
        });
        child<QPushButton>(board, txt("PrintButton"))->click();
        QVERIFY(hidden);
        QVERIFY(board.isVisible());
        QCOMPARE(f.orders().filter(), boardFilter);
        // One report kind per item, 0 to 8, in the order they were printed.
        QCOMPARE(f.printedKinds, (QList<int>{7, 7, 7, 7, 7, 12, 12, 12, 12}));
        const QStringList names{txt("all-active"), txt("first-10"), txt("last-10"), txt("active-range"), txt("all-range"),
                                txt("rnr-all"), txt("rnr-workyard"), txt("rnr-cemetery"), txt("rnr-returned")};
        for (int i = 0; i < f.printed.size(); ++i) {
            QVERIFY2(f.printed.at(i).pageCount() >= 1, qPrintable(names.at(i)));
            savePdf(f.printed.at(i), QStringLiteral("board-") + names.at(i));
        }
        // "First 10" lists exactly 10 jobs, while "all active" over 300 demo orders lists more
        // than that.
        QCOMPARE(textsOf(f.printed.at(1), txt("JobName")).size(), 10);
        QVERIFY(textsOf(f.printed.at(0), txt("JobName")).size() > 10);
        QVERIFY(!textsOf(f.printed.at(5), txt("NameOnStone")).isEmpty());
    }
};

QV_TEST_MAIN_BOTH(TestJobList)

#include "tst_joblist.moc"
