// Loading templates: a good file, and every way a file can be wrong giving a message that
// names the file (and the line, when the file is faulty) and no template.
#include "ReportFixtures.h"

#include "reportengine/ReportEngine.h"
#include "reportengine/ReportTemplateReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace reportengine;
using namespace reportfixtures;

// QTest calls initTestCase first and then each test slot in turn; each data row of
// refusesFaultyFiles_data becomes one run of refusesFaultyFiles.
class TemplateTest : public QObject {
    Q_OBJECT

private slots:
    // Because initTestCase runs before every other slot, each test reads and formats under a
    // British English default locale, whatever the machine's own locale is.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

    void readsAWholeTemplate() {
        // One template with each object kind (memo, rich, line, checkbox) and a group header, data
        // band and group footer in sequence; the data band names its dataset as "rnrresults" yet
        // the load must still succeed, so dataset names match without regard to case.
        const QByteArray xml = R"xml(<?xml version="1.0"?>
<report version="1" title="Work sheet">
  <page paper="A4" orientation="landscape" left="12" top="8" right="10" bottom="9"/>
  <datasets>
    <dataset name="OrderHeadTable" table="OrderHead.DB" filter="(OrderNo = '1')" filtered="true"/>
    <dataset name="RnRResults"><sql>SELECT IsActive, Location FROM RNR</sql></dataset>
  </datasets>
  <bands>
    <band kind="reportTitle" height="51" canGrow="true">
      <memo name="Heading" x="1" y="0" width="89" height="22" halign="center" valign="center" canGrow="true">
        <font family="ZurichCalligraphic" size="26" bold="true" color="#102030"/>
        <frame sides="left,top,right" width="0.3" shadow="1"/>
        <text>Ostrevan Company Ltd</text>
      </memo>
      <rich name="Address" x="1" y="22" width="89" height="5"><text><![CDATA[<b>Job No. </b>[OrderHeadTable.JobNo]]]></text></rich>
      <line name="AgreeLine" x="0" y="40" width="100" height="0" lineWidth="0.5"/>
      <checkbox name="PaidBox" x="100" y="40" width="4" height="4" mark="cross"><text>[OrderHeadTable.PaidInFull]</text></checkbox>
    </band>
    <band kind="groupHeader" height="6" condition="[RnRResults.Location]" repeatOnNewPage="true" keepWithNext="true"/>
    <band kind="masterData" dataset="rnrresults" height="5"/>
    <band kind="groupFooter" height="6">
      <memo name="GroupTotal" x="0" y="0" width="50" height="5"><text>[SUM(RnRResults.IsActive)]</text></memo>
    </band>
    <band kind="pageFooter" height="8" printOnFirstPage="false"/>
  </bands>
</report>)xml";
        // The folder is dropped from the path: only "QVWorkSheet.fr3" is kept as fileName.
        const ReportLoadResult result = readReportTemplate(xml, "/reports/QVWorkSheet.fr3");
        QVERIFY2(result.ok(), qPrintable(result.error));
        const ReportTemplate& t = *result.report;
        QCOMPARE(t.fileName, QStringLiteral("QVWorkSheet.fr3"));
        QCOMPARE(t.title, QStringLiteral("Work sheet"));
        // Landscape swaps the A4 sides, so the 210 by 297 mm sheet becomes 297 mm wide and 210 mm
        // high.
        QCOMPARE(t.paperMm, QSizeF(297, 210));
        QCOMPARE(t.marginsMm, QMarginsF(12, 8, 10, 9));
        QCOMPARE(t.datasets.size(), 2);
        QCOMPARE(t.datasets.at(0).def.filter, QStringLiteral("(OrderNo = '1')"));
        QVERIFY(t.datasets.at(0).filtered);
        QCOMPARE(t.datasets.at(1).def.sql, QStringLiteral("SELECT IsActive, Location FROM RNR"));
        // Only the dataset named by a data band is expected to be printed; OrderHeadTable is only
        // read in texts, so it is not printed.
        QVERIFY(t.datasets.at(1).printed);
        QVERIFY(!t.datasets.at(0).printed);

        // findObject ignores case ("HEADING" finds Heading) and answers an index into objects, or
        // -1 when no object has that name.
        const int heading = t.findObject("HEADING");
        QVERIFY(heading >= 0);
        const ReportObject& h = t.objects.at(heading);
        QCOMPARE(h.rectMm, QRectF(1, 0, 89, 22));
        QCOMPARE(h.font.family(), QStringLiteral("ZurichCalligraphic"));
        QCOMPARE(h.font.pointSizeF(), 26.0);
        QVERIFY(h.font.bold());
        QCOMPARE(h.textColour, QColor("#102030"));
        // halign and valign "center" combine into a single alignment value.
        QCOMPARE(h.alignment, Qt::AlignHCenter | Qt::AlignVCenter);
        // sides="left,top,right" sets those three sides and leaves bottom unset.
        QVERIFY(h.frame.left && h.frame.top && h.frame.right && !h.frame.bottom);
        QCOMPARE(h.frame.shadowMm, 1.0);
        QVERIFY(h.canGrow);
        QCOMPARE(t.objects.at(t.findObject("address")).kind, ObjectKind::RichText);
        QCOMPARE(t.objects.at(t.findObject("agreeline")).lineWidthMm, 0.5);
        QVERIFY(t.objects.at(t.findObject("paidbox")).crossMark);
        QCOMPARE(t.findObject("NoSuchObject"), -1);

        // The group bands know their data band, and the footer's total is a group total.
        const int data = 2;
        // Bands keep file order: 0 reportTitle, 1 groupHeader, 2 masterData, 3 groupFooter, 4
        // pageFooter.
        QCOMPARE(t.bands.at(data).kind, BandKind::MasterData);
        QCOMPARE(t.bands.at(data).groupHeaders, QList<int>{1});
        QCOMPARE(t.bands.at(data).groupFooters, QList<int>{3});
        // The footer links back to the header that opens its group, which is how the SUM below is
        // tied to group 1.
        QCOMPARE(t.bands.at(3).groupHeader, 1);
        QVERIFY(t.bands.at(1).repeatOnNewPage);
        QVERIFY(t.bands.at(1).keepWithNext);
        QVERIFY(!t.bands.at(4).printOnFirstPage);
        // SUM in a group footer gives one accumulator with group scope, reset by header 1.
        QCOMPARE(t.accumulators.size(), 1);
        QCOMPARE(t.accumulators.first().scope, ReportAccumulator::Scope::Group);
        QCOMPARE(t.accumulators.first().groupHeader, 1);
        // Every field read by an expression has a slot in its dataset.
        QCOMPARE(t.datasets.at(0).fields, (QStringList{"JobNo", "PaidInFull"}));
        QCOMPARE(t.datasets.at(1).fields, (QStringList{"Location", "IsActive"}));
    }

    // Each row pairs faulty bytes with text that the message must contain; the test checks the
    // file's path separately.
    void refusesFaultyFiles_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("message");  // beyond the file's path

        QTest::newRow("not XML") << QByteArray("<report version=\"1\">\n<page>\n</report>")
                                 << "is not valid XML";
        QTest::newRow("empty file") << QByteArray() << "is empty or is not a report template";
        QTest::newRow("another program's format")
            << QByteArray("<?xml version=\"1.0\"?>\n<TfrxReport Version=\"4.9\"/>")
            << "is not a report template of this program (line 2: <TfrxReport> found where <report> was expected)";
        QTest::newRow("newer version") << QByteArray("<report version=\"7\"/>") << "newer version of the program (template version 7, line 1)";
        // Unknown attributes are refused, not ignored, so a misspelt height cannot silently fall
        // back to a default.
        QTest::newRow("misspelt attribute")
            << reportXml("", band("summary", 5, "", "heigth=\"4\"")) << "line 8: <band> has no attribute heigth";
        QTest::newRow("unknown band kind") << reportXml("", band("detail", 5, "")) << "line 8: kind=\"detail\" is not a band kind";
        QTest::newRow("unknown element") << reportXml("", band("summary", 5, "<crosstab name=\"B\"/>")) << "line 9: <crosstab> is not expected here";
        QTest::newRow("unknown dataset in a text")
            << reportXml("", band("summary", 5, memo("M", 0, 0, 10, 5, "[Orders.Name]")))
            << "line 9: object M: unknown dataset \"Orders\" in [Orders.Name]";
        QTest::newRow("data band without dataset")
            << reportXml("", band("masterData", 5, "", "dataset=\"Orders\"")) << "dataset=\"Orders\" names no dataset";
        QTest::newRow("group header without data band")
            << reportXml("<dataset name=\"T\" table=\"T.DB\"/>", band("groupHeader", 5, "", "condition=\"[T.A]\"") + band("summary", 5, ""))
            << "a group header must be followed by its masterData band";
        // Object names clash without regard to case: "Total" and "TOTAL" are duplicates, and the
        // message gives the lines of both.
        QTest::newRow("two objects of one name")
            << reportXml("", band("summary", 5, memo("Total", 0, 0, 10, 5, "a") + memo("TOTAL", 0, 0, 10, 5, "b")))
            << "line 10: a second object named TOTAL (the first is on line 9)";
        // A statement that writes and a second statement after a SELECT are both refused with the
        // same message.
        QTest::newRow("query that writes")
            << reportXml("<dataset name=\"Q\"><sql>DELETE FROM OrderHead</sql></dataset>", "")
            << "a query must be one read-only SELECT statement";
        QTest::newRow("two statements")
            << reportXml("<dataset name=\"Q\"><sql>SELECT 1; DROP TABLE OrderHead</sql></dataset>", "")
            << "a query must be one read-only SELECT statement";
        // Left and right margins of 80 mm each total 160 mm, which is more than the 148 mm width
        // of a portrait A5 sheet.
        QTest::newRow("margins eat the page") << reportXml("", "", "<page paper=\"A5\" left=\"80\" right=\"80\"/>")
                                               << "the margins leave no room on the page";
    }
    // Every faulty file must give no template, and an error that contains the path and the row's
    // message.
    void refusesFaultyFiles() {
        QFETCH(QByteArray, xml);
        QFETCH(QString, message);
        const QString path = QStringLiteral("/reports/StockList.fr3");
        const ReportLoadResult result = readReportTemplate(xml, path);
        QVERIFY(!result.ok());
        QVERIFY2(result.error.contains(path), qPrintable(result.error));
        QVERIFY2(result.error.contains(message), qPrintable(result.error));
        if (QByteArray(QTest::currentDataTag()) == "not XML")
            QVERIFY2(result.error.contains("line 3"), qPrintable(result.error));
    }

    // A missing file gives the message the report host shows, and the engine holds nothing.
    void missingFileLeavesNothingLoaded() {
        // QTemporaryDir deletes the folder and both files when the test ends.
        QTemporaryDir dir;
        ReportEngine engine;
        QFile good(dir.filePath("Statement.fr3"));
        QVERIFY(good.open(QIODevice::WriteOnly));
        good.write(reportXml("", band("summary", 5, memo("AddressTxt", 0, 0, 50, 5, "x"))));
        good.close();
        // A good template is loaded first, so the failed load below must also drop it; hasObject
        // proves that it did.
        QVERIFY(engine.loadFromFile(good.fileName()));

        const QString path = dir.filePath("JobList.fr3");
        QVERIFY(!engine.loadFromFile(path));
        // The message must match exactly, including the "\r\n" between its two sentences.
        QCOMPARE(engine.errorString(), "Can not find report file " + path + "\r\nPlease check the path and file exist");
        QVERIFY(!engine.isLoaded());
        QVERIFY(!engine.hasObject("AddressTxt"));
        MemoryReportData data;
        // With nothing loaded, prepare fails before it opens any dataset and leaves the prepared
        // report empty.
        QVERIFY(!engine.prepare(data));
        QVERIFY(engine.preparedReport().isEmpty());
        QVERIFY(data.opened().isEmpty());
        QVERIFY(engine.warnings().all().isEmpty());  // a missing file is an error, not a warning
    }
};

// Returns a new TemplateTest, owned by the caller through the unique_ptr; the moc include below
// supplies the code that Q_OBJECT declares.
std::unique_ptr<QObject> makeTemplateTest() { return std::make_unique<TemplateTest>(); }

#include "tst_template.moc"
