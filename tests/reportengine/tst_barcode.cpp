// Bar codes on report pages: encoded by libzint from a field or a fixed text, printed as
// bars that a scanner reads back from the PDF; a template without bar codes reads as before,
// and a faulty type is named.

#include "ReportFixtures.h"

#include "reportengine/ReportEngine.h"
#include "reportengine/ReportExport.h"
#include "reportengine/ReportPreparer.h"
#include "reportengine/ReportTemplateReader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace reportfixtures;

namespace {

// Name and type go in as given, while the text is escaped as XML so field brackets and characters
// of a link stay data.
QString barcode(const QString& name, const QString& type, double x, double y, double w, double h, const QString& text) {
    return QStringLiteral("<barcode name=\"%1\" type=\"%2\" x=\"%3\" y=\"%4\" width=\"%5\" height=\"%6\"><text>%7</text></barcode>\n")
        .arg(name, type).arg(x).arg(y).arg(w).arg(h).arg(text.toHtmlEscaped());
}

// What zbarimg reads from a picture, one code a line, without the kind in front.
QStringList scan(const QString& picture) {
    QProcess zbar;
    // --raw prints only the decoded data, without the symbology in front.
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), picture});
    // On a timeout the result is a line no expected value equals, so the comparison fails and
    // shows why.
    if (!zbar.waitForFinished(30000))
        return {QStringLiteral("zbarimg did not finish")};
    // Empty lines are dropped, so the trailing newline adds no empty entry.
    return QString::fromUtf8(zbar.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

}  // namespace

class TestBarcode : public QObject {
    Q_OBJECT

private slots:
    // Each bar code of the page, printed to PDF and turned into a picture, reads back as the
    // data the row gave it.
    void printedCodeScans_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // "[Orders.OrderNo]" is replaced by the row's value, both alone and inside the QR link;
        // the last row has no field, so its text prints as written.
        QTest::newRow("code 128 of a field") << "code128" << "[Orders.OrderNo]" << "260301/090000";
        QTest::newRow("QR link to the order") << "qr" << "https://ostrevan.example/order?no=[Orders.OrderNo]"
                                              << "https://ostrevan.example/order?no=260301/090000";
        QTest::newRow("code 128 fixed text") << "code128" << "QV-42 Elland" << "QV-42 Elland";
    }

    void printedCodeScans() {
        QFETCH(QString, type);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // Skipped rather than failed when either tool is not installed.
        if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            QSKIP("zbarimg and pdftoppm are needed to read the printed bar code back");

        MemoryReportData data;
        data.addTable(QStringLiteral("OrderHead.DB"), {QStringLiteral("OrderNo")}, {{QStringLiteral("260301/090000")}});
        // QR codes are square, so 40 mm wide by 40 high; code 128 gets 80 mm so its bars stay wide
        // enough to scan.
        const double width = type == QLatin1String("qr") ? 40 : 80;
        const QByteArray xml = reportXml(QStringLiteral("<dataset name=\"Orders\" table=\"OrderHead.DB\"/>"),
                                         band(QStringLiteral("masterData"), 50, barcode(QStringLiteral("Code"), type, 20, 5, width, 40, text),
                                              QStringLiteral("dataset=\"Orders\"")));
        ReportEngine engine;
        QVERIFY2(engine.loadFromData(xml, QStringLiteral("/reports/Codes.fr3")), qPrintable(engine.errorString()));
        QVERIFY2(engine.prepare(data), qPrintable(engine.errorString()));
        // The prepared object already holds the resolved data before any export.
        QCOMPARE(textsOf(engine.preparedReport(), QStringLiteral("Code")), QStringList{expected});

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("codes.pdf"));
        QString error;
        QVERIFY2(exportReport(engine.preparedReport(), ExportFormat::Pdf, pdf, &error), qPrintable(error));
        QProcess render;
        // 200 dpi into a single file named page.png, the name the scan reads.
        render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("200"),
                                                  QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))});
        QVERIFY(render.waitForFinished(60000));
        QCOMPARE(render.exitCode(), 0);
        QCOMPARE(scan(dir.filePath(QStringLiteral("page.png"))), QStringList{expected});
    }

    // Data a code can not carry prints no bars rather than failing the report; an empty field
    // likewise.
    void unencodableDataPrintsNothing() {
        MemoryReportData data;
        // One row whose OrderNo is empty.
        data.addTable(QStringLiteral("OrderHead.DB"), {QStringLiteral("OrderNo")}, {{QString()}});
        const QByteArray xml = reportXml(QStringLiteral("<dataset name=\"Orders\" table=\"OrderHead.DB\"/>"),
                                         band(QStringLiteral("masterData"), 20, barcode(QStringLiteral("Code"), QStringLiteral("code128"), 0, 0, 50, 10,
                                                                                  QStringLiteral("[Orders.OrderNo]")),
                                              QStringLiteral("dataset=\"Orders\"")));
        ReportEngine engine;
        QVERIFY(engine.loadFromData(xml, QStringLiteral("/reports/Codes.fr3")));
        QVERIFY2(engine.prepare(data), qPrintable(engine.errorString()));
        const auto placed = objectsNamed(engine.preparedReport(), QStringLiteral("Code"));
        QCOMPARE(placed.size(), 1);
        // The object is still placed on the page, but with no bars.
        QCOMPARE(placed.first().second->itemCount, 0);
    }

    void faultyTypeIsNamed() {
        const QByteArray xml = reportXml(QString(), band(QStringLiteral("reportTitle"), 20,
                                                         barcode(QStringLiteral("Code"), QStringLiteral("ean13"), 0, 0, 50, 10, QStringLiteral("1"))));
        // A type other than code128 or qr is refused while the template is read, before any data
        // is prepared.
        const ReportLoadResult read = readReportTemplate(xml, QStringLiteral("/reports/Codes.fr3"));
        QVERIFY(!read.ok());
        QVERIFY2(read.error.contains(QStringLiteral("type=\"ean13\" is neither code128 nor qr")), qPrintable(read.error));
    }

    // The designer's drawing: every object alone at its place in its band, texts as written.
    void designShowsTheTemplateAsWritten() {
        const QByteArray xml = reportXml(
            QStringLiteral("<dataset name=\"Orders\" table=\"OrderHead.DB\"/>"),
            band(QStringLiteral("reportTitle"), 20, memo(QStringLiteral("Title"), 5, 2, 80, 6, QStringLiteral("Hello")))
                + band(QStringLiteral("masterData"), 8,
                       memo(QStringLiteral("Name"), 10, 1, 60, 5, QStringLiteral("[Orders.Name]")) +
                           barcode(QStringLiteral("Code"), QStringLiteral("qr"), 100, 0, 8, 8, QStringLiteral("[Orders.OrderNo]")),
                       QStringLiteral("dataset=\"Orders\"")));
        const ReportLoadResult read = readReportTemplate(xml, QStringLiteral("/reports/Design.fr3"));
        QVERIFY2(read.ok(), qPrintable(read.error));
        // Laid out without data: texts stay as written, not resolved.
        const PreparedReport design = prepareDesign(*read.report);
        QCOMPARE(design.pageCount(), 1);
        const PreparedPage& page = design.pages.first();
        QCOMPARE(page.objects.size(), 3);
        QCOMPARE(page.objects.at(0).text, QStringLiteral("Hello"));
        QCOMPARE(page.objects.at(1).text, QStringLiteral("[Orders.Name]"));
        // Placed at its own 10 and 1 mm inside the masterData band, not moved down past the 20 mm
        // title band.
        QCOMPARE(page.objects.at(1).rect.topLeft(), QPointF(mmToDots(10), mmToDots(1)));  // in its band
        QVERIFY(page.objects.at(2).itemCount > 0);  // a sample code of the text as written
    }
};

// Called from main, which runs this class in turn with the others.
std::unique_ptr<QObject> makeBarcodeTest() { return std::make_unique<TestBarcode>(); }

#include "tst_barcode.moc"
