// Output of prepared reports: the renderer on devices of different resolution, PDF, the
// printer path, the text exports and the preview window.
#include "ReportFixtures.h"

#include "reportengine/ReportEngine.h"
#include "reportengine/ReportExport.h"
#include "reportengine/ReportPreview.h"
#include "reportengine/ReportPrinting.h"
#include "reportengine/ReportRenderer.h"

#include <QGuiApplication>
#include <QScreen>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <climits>
#include <memory>

using namespace reportengine;
using namespace reportfixtures;

namespace {

// A paint device of a chosen resolution that records the texts painted on it, where, and
// at what size they come out on the device.
struct DrawnText {
    QString text;
    QPointF position;   // device pixels
    qreal pixelSize;    // font height in device pixels
};

class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        const QTransform transform = painter()->transform();
        const QFont font = item.font();
        const qreal logicalPixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * dpi / 72.0;
        texts << DrawnText{item.text(), transform.map(p), logicalPixels * transform.m22()};
    }
    Type type() const override { return QPaintEngine::User; }

    int dpi = 96;
    QList<DrawnText> texts;
};

class RecordingDevice : public QPaintDevice {
public:
    explicit RecordingDevice(int dpi) { m_engine.dpi = dpi; }
    QPaintEngine* paintEngine() const override { return const_cast<RecordingEngine*>(&m_engine); }
    const QList<DrawnText>& texts() const { return m_engine.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return m_engine.dpi;
        case PdmWidth:
            return 210 * m_engine.dpi / 25;
        case PdmHeight:
            return 297 * m_engine.dpi / 25;
        case PdmWidthMM:
            return 210;
        case PdmHeightMM:
            return 297;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    RecordingEngine m_engine;
};

int pdfPageCount(const QByteArray& pdf) {
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    return int(QString::fromLatin1(pdf).count(page));
}

}  // namespace

class OutputTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        MemoryReportData provider;
        QList<QVariantList> rows = orderRows(60);
        rows[2][1] = QStringLiteral("Jones, \"Bill\"");
        provider.addTable("OrderHead.DB", orderColumns(), rows);
        const QString bands =
            band("pageHeader", 8,
                 memo("Heading", 0, 0, 100, 6, "Job list") + memo("Hidden", 120, 0, 60, 6, "preview only", "printable=\"false\"")) +
            band("masterData", 10,
                 memo("OrderNo", 0, 0, 30, 8, "[Orders.OrderNo]") + memo("Name", 40, 0, 100, 8, "[Orders.Name]") +
                     memo("Amount", 150, 0, 40, 8, "[Orders.Amount|0.00]", "halign=\"right\"") +
                     QStringLiteral("<line name=\"Rule\" x=\"0\" y=\"9\" width=\"190\" height=\"0\"/>"),
                 "dataset=\"Orders\"") +
            pageFooter();
        QVERIFY(m_engine.loadFromData(reportXml("<dataset name=\"Orders\" table=\"OrderHead.DB\"/>", bands), "/reports/JobList.fr3"));
        QVERIFY(m_engine.prepare(provider));
        QCOMPARE(m_engine.preparedReport().pageCount(), 3);
    }

    // Text lands where it was measured, at its point size, whatever the device's resolution.
    void rendererScalesToTheDevice_data() {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<qreal>("zoom");
        QTest::newRow("screen") << 96 << 1.0;
        QTest::newRow("screen at 150 %") << 96 << 1.5;
        QTest::newRow("printer") << 600 << 1.0;
        QTest::newRow("reference") << 1200 << 1.0;
    }
    void rendererScalesToTheDevice() {
        QFETCH(int, dpi);
        QFETCH(qreal, zoom);
        const PreparedReport& report = m_engine.preparedReport();
        RecordingDevice device(dpi);
        QPainter painter(&device);
        RenderOptions options;
        options.zoom = zoom;
        paintPage(painter, report, 0, options);
        painter.end();

        QList<const PreparedItem*> expected;
        for (const PreparedItem& item : report.pages.first().items) {
            if (item.kind == PreparedItem::Kind::Text)
                expected << &item;
        }
        QCOMPARE(device.texts().size(), expected.size());
        const qreal scale = zoom * dpi / kReferenceDpi;
        for (int i = 0; i < expected.size(); ++i) {
            const PreparedItem& item = *expected.at(i);
            const DrawnText& drawn = device.texts().at(i);
            QCOMPARE(drawn.text, item.text);
            QVERIFY2(qAbs(drawn.position.x() - item.rect.left() * scale) < 0.05, qPrintable(QStringLiteral("%1 vs %2").arg(drawn.position.x()).arg(item.rect.left() * scale)));
            QVERIFY(qAbs(drawn.position.y() - item.baseline * scale) < 0.05);
            const qreal points = report.fonts.at(item.font).pointSizeF();
            QVERIFY2(qAbs(drawn.pixelSize - points * dpi * zoom / 72.0) < 0.01,
                     qPrintable(QStringLiteral("%1 px for %2 pt at %3 dpi").arg(drawn.pixelSize).arg(points).arg(dpi)));
        }
    }

    // On paper and in exports, objects that are not printable are left out; the preview shows them.
    void printingLeavesOutWhatIsNotPrintable() {
        const PreparedReport& report = m_engine.preparedReport();
        for (const bool printing : {false, true}) {
            RecordingDevice device(300);
            QPainter painter(&device);
            RenderOptions options;
            options.printing = printing;
            paintPage(painter, report, 0, options);
            painter.end();
            bool shown = false;
            for (const DrawnText& text : device.texts())
                shown |= text.text == QLatin1String("preview only");
            QCOMPARE(shown, !printing);
        }
        QVERIFY(!reportToPlainText(report).contains("preview only"));
        QVERIFY(!reportToCsv(report).contains("preview only"));
        QVERIFY(!reportToHtml(report).contains("preview only"));
    }

    void pdfHasOnePagePerPreparedPage() {
        QTemporaryDir dir;
        const QString path = dir.filePath("JobList.pdf");
        QString error;
        QVERIFY2(exportReport(m_engine.preparedReport(), ExportFormat::Pdf, path, &error), qPrintable(error));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();
        QVERIFY(pdf.startsWith("%PDF"));
        QCOMPARE(pdfPageCount(pdf), 3);

        // The printer path, with the printer writing PDF, gives the same pages.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("printed.pdf"));
        QVERIFY2(printReport(m_engine.preparedReport(), printer, &error), qPrintable(error));
        QFile printed(dir.filePath("printed.pdf"));
        QVERIFY(printed.open(QIODevice::ReadOnly));
        QCOMPARE(pdfPageCount(printed.readAll()), 3);
    }

    void exportToAFolderThatDoesNotExistFails() {
        QString error;
        QVERIFY(!exportReport(m_engine.preparedReport(), ExportFormat::Csv, "/nonexistent/folder/list.csv", &error));
        QVERIFY2(error.startsWith("Can not write /nonexistent/folder/list.csv"), qPrintable(error));
    }

    void plainTextKeepsLinesAndPages() {
        const QString text = reportToPlainText(m_engine.preparedReport());
        QCOMPARE(text.count(u'\f'), 2);
        const QStringList pages = text.split(u'\f');
        QVERIFY(pages.at(0).startsWith("Job list\n"));
        QVERIFY(pages.at(0).contains(QRegularExpression("0001 +Customer 1 +1\\.50\n")));
        QVERIFY(pages.at(2).contains("Page 3 of 3"));
        // Rows stay in their order.
        QVERIFY(text.indexOf("Customer 9\n") < 0 || text.indexOf("Customer 9 ") < text.indexOf("Customer 10 "));
        QVERIFY(text.indexOf("0009 ") < text.indexOf("0010 "));
    }

    void csvHasARecordPerBand() {
        const QString csv = reportToCsv(m_engine.preparedReport());
        const QStringList records = csv.split("\r\n", Qt::SkipEmptyParts);
        // 60 rows, and a header and a footer on each of the 3 pages.
        QCOMPARE(records.size(), 60 + 3 + 3);
        QCOMPARE(records.at(0), QStringLiteral("Job list"));
        QCOMPARE(records.at(1), QStringLiteral("0001,Customer 1,1.50"));
        QVERIFY(records.contains(QStringLiteral("0003,\"Jones, \"\"Bill\"\"\",1.50")));
        QCOMPARE(records.last(), QStringLiteral("Page 3 of 3"));
    }

    void htmlHasEveryPageAndText() {
        const QString html = reportToHtml(m_engine.preparedReport());
        QCOMPARE(html.count("<div class=\"page\""), 3);
        QVERIFY(html.contains("style=\"width:210.00mm;height:297.00mm\""));
        QVERIFY(html.contains("Jones, &quot;Bill&quot;"));
        QVERIFY(html.contains(">Page 2 of 3</span>"));
    }

    // The preview opens no larger than the screen's work area, frame included, so the foot of
    // the page and its scroll bar can be reached on a 900-pixel screen.
    void previewFitsTheScreen() {
        QCOMPARE(previewWindowSize(QSize(1920, 1050)), QSize(900, 1000));
        QCOMPARE(previewWindowSize(QSize(1600, 860)), QSize(900, 812));
        QCOMPARE(previewWindowSize(QSize(800, 560)), QSize(784, 512));
        ReportPreview preview(m_engine.preparedReport());
        const QSize available = QGuiApplication::primaryScreen()->availableGeometry().size();
        QVERIFY(preview.width() <= available.width());
        QVERIFY(preview.height() <= available.height());
    }

    // The preview: page navigation, zoom, print and export, driven through its hooks.
    void previewNavigatesZoomsPrintsAndExports() {
        ReportPreview preview(m_engine.preparedReport());
        QCOMPARE(preview.objectName(), QStringLiteral("ReportPreview"));
        QStringList messages;
        QStringList chosenCaptions;
        QTemporaryDir dir;
        QString nextFile = dir.filePath("list");
        int printed = 0;
        preview.setMessageSink([&](QWidget*, const QString& message) { messages << message; });
        preview.setFileChooser([&](QWidget*, const QString& caption, const QString&, const QString&) {
            chosenCaptions << caption;
            return nextFile;
        });
        preview.setPrintRunner([&](const PreparedReport& report, QWidget*, QString*) {
            printed += report.pageCount();
            return true;
        });
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));

        auto button = [&](const char* name) { return preview.findChild<QToolButton*>(QString::fromLatin1(name)); };
        auto* label = preview.findChild<QLabel*>("PageLabel");
        QVERIFY(label && button("FirstPageButton") && button("PriorPageButton") && button("NextPageButton") && button("LastPageButton"));
        QCOMPARE(label->text(), QStringLiteral("Page 1 of 3"));
        QVERIFY(!button("PriorPageButton")->isEnabled());
        button("NextPageButton")->click();
        QCOMPARE(preview.currentPage(), 1);
        button("LastPageButton")->click();
        QCOMPARE(label->text(), QStringLiteral("Page 3 of 3"));
        QVERIFY(!button("NextPageButton")->isEnabled());
        button("PriorPageButton")->click();
        QCOMPARE(preview.currentPage(), 1);
        button("FirstPageButton")->click();
        QCOMPARE(preview.currentPage(), 0);

        auto* view = preview.findChild<ReportPageView*>("PageView");
        QVERIFY(view);
        QCOMPARE(preview.zoom(), 1.0);
        const QSize full = view->size();
        auto* zoom = preview.findChild<QComboBox*>("ZoomCombo");
        QVERIFY(zoom);
        zoom->setCurrentIndex(zoom->findText("200%"));
        emit zoom->activated(zoom->currentIndex());
        QCOMPARE(preview.zoom(), 2.0);
        QVERIFY(view->width() > full.width() * 3 / 2);
        zoom->setCurrentIndex(zoom->findText("Whole page"));
        emit zoom->activated(zoom->currentIndex());
        QVERIFY(preview.zoom() < 1.0);

        button("PrintButton")->click();
        QCOMPARE(printed, 3);

        button("ExportCsvButton")->click();
        QCOMPARE(chosenCaptions.last(), QStringLiteral("Export to CSV"));
        QVERIFY(QFile::exists(dir.filePath("list.csv")));
        nextFile = dir.filePath("list.pdf");
        button("ExportPdfButton")->click();
        QFile pdf(nextFile);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QCOMPARE(pdfPageCount(pdf.readAll()), 3);
        QVERIFY(messages.isEmpty());

        nextFile = "/nonexistent/folder/list.html";
        button("ExportHtmlButton")->click();
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.first().contains("/nonexistent/folder/list.html"));

        nextFile.clear();  // the user cancels the file dialog
        button("ExportTextButton")->click();
        QCOMPARE(messages.size(), 1);

        button("CloseButton")->click();
        QVERIFY(!preview.isVisible());
    }

private:
    ReportEngine m_engine;
};

std::unique_ptr<QObject> makeOutputTest() { return std::make_unique<OutputTest>(); }

#include "tst_output.moc"
