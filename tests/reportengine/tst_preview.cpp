// The preview's own work on prepared pages: finding texts, the saved report file, and the
// window's find bar, open and save.
#include "ReportFixtures.h"

#include "reportengine/ReportEngine.h"
#include "reportengine/PreparedReportFile.h"
#include "reportengine/ReportExport.h"
#include "reportengine/ReportPreview.h"
#include "reportengine/ReportPreviewPageSetup.h"
#include "reportengine/ReportRenderer.h"

#include <QDoubleSpinBox>
#include <QFile>
#include <QComboBox>
#include <QRadioButton>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>

#include <memory>

using namespace reportengine;
using namespace reportfixtures;

namespace {

QImage rendered(const PreparedReport& report, int page) {
    QImage image(420, 594, QImage::Format_ARGB32);
    image.setDotsPerMeterX(2000);  // about 50 dpi: the whole page, small
    image.setDotsPerMeterY(2000);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, report, page);
    return image;
}

// The fixture's report with a picture on its first page, as a letter head would have.
PreparedReport withPicture(PreparedReport report) {
    QImage logo(40, 20, QImage::Format_ARGB32);
    logo.fill(QColor(20, 90, 160, 200));
    PreparedItem item;
    item.kind = PreparedItem::Kind::Image;
    item.image = report.addImage(logo);
    item.rect = QRectF(mmToDots(150), mmToDots(12), mmToDots(40), mmToDots(20));
    report.pages.first().items << item;
    return report;
}

}  // namespace

class PreviewTest : public QObject {
    Q_OBJECT

private slots:
    // A job list of 70 orders in three places, over four pages.
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        QList<QVariantList> rows = orderRows(70, 30);
        rows[4][1] = QStringLiteral("Mrs O'Brien and customer 5");
        m_provider.addTable("OrderHead.DB", orderColumns(), rows);
        MemoryReportData& provider = m_provider;
        const QString bands =
            band("pageHeader", 8, memo("Heading", 0, 0, 190, 6, "Jobs")) +
            band("groupHeader", 8, memo("Place", 0, 0, 190, 6, "[Orders.Location]"),
                 "condition=\"[Orders.Location]\" repeatOnNewPage=\"true\"") +
            band("masterData", 10,
                 memo("OrderNo", 0, 0, 30, 8, "[Orders.OrderNo]") + memo("Name", 40, 0, 100, 8, "[Orders.Name]"),
                 "dataset=\"Orders\"") +
            pageFooter();
        QVERIFY(m_engine.loadFromData(reportXml("<dataset name=\"Orders\" table=\"OrderHead.DB\"/>", bands), "/reports/JobList.fr3"));
        QVERIFY(m_engine.prepare(provider));
        QVERIFY(m_engine.preparedReport().pageCount() >= 3);
    }

    void findTextFindsEveryPlaceInReadingOrder_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<QStringList>("lines");  // the lines of the hits, in order
        QTest::newRow("one line") << "Customer 42" << false << QStringList{"Customer 42"};
        QTest::newRow("several on pages") << "Customer 6" << false
                                          << QStringList{"Customer 6", "Customer 60", "Customer 61", "Customer 62", "Customer 63",
                                                         "Customer 64", "Customer 65", "Customer 66", "Customer 67", "Customer 68",
                                                         "Customer 69"};
        QTest::newRow("twice in a line, letter case ignored")
            << "customer 5" << false
            << QStringList{"Mrs O'Brien and customer 5", "Customer 50", "Customer 51", "Customer 52", "Customer 53",
                           "Customer 54", "Customer 55", "Customer 56", "Customer 57", "Customer 58", "Customer 59"};
        QTest::newRow("letter case kept") << "customer 5" << true << QStringList{"Mrs O'Brien and customer 5"};
        QTest::newRow("quote") << "O'Brien" << false << QStringList{"Mrs O'Brien and customer 5"};
        QTest::newRow("absent") << "Customer 71" << false << QStringList{};
        QTest::newRow("empty") << "" << false << QStringList{};
    }

    void findTextFindsEveryPlaceInReadingOrder() {
        QFETCH(QString, text);
        QFETCH(bool, caseSensitive);
        QFETCH(QStringList, lines);
        const PreparedReport& report = m_engine.preparedReport();
        const QList<TextHit> hits = findText(report, text, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
        QStringList found;
        int lastPage = 0;
        qreal lastTop = -1;
        for (const TextHit& hit : hits) {
            const PreparedItem& item = report.pages.at(hit.page).items.at(hit.item);
            found << item.text;
            QCOMPARE(item.text.mid(hit.start, hit.length).compare(text, Qt::CaseInsensitive), 0);
            // The mark lies on the line, no wider than it.
            QVERIFY(hit.rect.left() >= item.rect.left() - 1 && hit.rect.right() <= item.rect.right() + 1);
            QVERIFY(hit.rect.width() > 0);
            QVERIFY(hit.page > lastPage || (hit.page == lastPage && hit.rect.top() >= lastTop));
            lastPage = hit.page;
            lastTop = hit.rect.top();
        }
        QCOMPARE(found, lines);
    }

    // Two places in one line: the second mark lies right of the first.
    void findTextMarksEachPlaceInALine() {
        MemoryReportData provider;
        provider.addTable("OrderHead.DB", orderColumns(), {QVariantList{"0001", "Stone and stone", "Place", 1.0}});
        ReportEngine engine;
        QVERIFY(engine.loadFromData(reportXml("<dataset name=\"Orders\" table=\"OrderHead.DB\"/>",
                                              band("masterData", 10, memo("Name", 0, 0, 150, 8, "[Orders.Name]"), "dataset=\"Orders\"")),
                                    "/reports/x.fr3"));
        QVERIFY(engine.prepare(provider));
        const QList<TextHit> hits = findText(engine.preparedReport(), "STONE");
        QCOMPARE(hits.size(), 2);
        QCOMPARE(hits.at(0).start, 0);
        QCOMPARE(hits.at(1).start, 10);
        QVERIFY(hits.at(1).rect.left() > hits.at(0).rect.right());
    }

    // The outline lists every page, and under the page where it begins each group once,
    // though its header is printed again at the top of the pages it goes on to.
    void outlineListsPagesAndGroups() {
        const PreparedReport& report = m_engine.preparedReport();
        const QList<OutlineEntry> outline = reportOutline(report);
        QCOMPARE(outline.size(), report.pageCount());
        QStringList groups;
        for (int p = 0; p < outline.size(); ++p) {
            QCOMPARE(outline.at(p).text, QStringLiteral("Page %1").arg(p + 1));
            QCOMPARE(outline.at(p).page, p);
            for (const OutlineEntry& group : outline.at(p).children) {
                groups << group.text;
                QCOMPARE(group.page, p);
            }
        }
        QCOMPARE(groups, (QStringList{"Place 1", "Place 2", "Place 3"}));
        // Each group is listed on the page of its first order, above that order.
        const QStringList firstOrders{"0001", "0031", "0061"};
        int g = 0;
        for (const OutlineEntry& page : outline) {
            for (const OutlineEntry& group : page.children) {
                const auto orders = objectsNamed(report, "OrderNo");
                const auto first = std::find_if(orders.begin(), orders.end(), [&](const auto& found) { return found.second->text == firstOrders.at(g); });
                QVERIFY(first != orders.end());
                QCOMPARE(first->first, group.page);
                QVERIFY(group.top < first->second->rect.top());
                ++g;
            }
        }
        // A document without groups lists its pages only.
        PreparedReport plain;
        plain.pages << PreparedPage{QSizeF(210, 297), {}, {}};
        QCOMPARE(reportOutline(plain).size(), 1);
        QVERIFY(reportOutline(plain).first().children.isEmpty());
    }

    // Next goes on from the page shown and round from the last hit to the first; previous
    // goes back the same way.
    void finderStepsFromTheShownPageAndGoesRound() {
        const PreparedReport& report = m_engine.preparedReport();
        TextFinder finder;
        QVERIFY(finder.search(report, "Customer 1"));  // 1, 10..19: all on the first page
        const int count = int(finder.hits().size());
        QCOMPARE(count, 11);
        QCOMPARE(finder.next(0)->page, 0);
        QCOMPARE(finder.currentIndex(), 0);
        for (int i = 1; i < count; ++i)
            finder.next(0);
        QCOMPARE(finder.currentIndex(), count - 1);
        QCOMPARE(finder.next(0), &finder.hits().at(0));
        QCOMPARE(finder.previous(0), &finder.hits().at(count - 1));

        QVERIFY(finder.search(report, "Customer 6"));  // 6 on the first page, 60..69 later
        const int lastPage = report.pageCount() - 1;
        const TextHit* fromLast = finder.next(lastPage);
        QVERIFY(fromLast);
        QVERIFY(fromLast->page > 0);
        QCOMPARE(report.pages.at(fromLast->page).items.at(fromLast->item).text.left(10), QStringLiteral("Customer 6"));
        // From the first page, previous goes back to the hit on the first page itself.
        QVERIFY(finder.search(report, "Customer 6"));
        QCOMPARE(finder.previous(0), &finder.hits().at(0));
        QCOMPARE(finder.previous(0), &finder.hits().last());

        QVERIFY(!finder.search(report, "nowhere"));
        QVERIFY(!finder.next(0));
        QVERIFY(!finder.previous(0));
    }

    // The find bar: Ctrl+F opens it, Enter and the buttons step through the hits, the page
    // turns to the hit, the hit is marked and scrolled into view; Escape closes the bar only.
    void previewFindsMarksAndScrollsToTheHit() {
        ReportPreview preview(m_engine.preparedReport());
        preview.resize(700, 400);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        auto* bar = preview.findChild<QWidget*>("FindBar");
        auto* edit = preview.findChild<QLineEdit*>("FindEdit");
        auto* status = preview.findChild<QLabel*>("FindStatus");
        auto* view = preview.findChild<ReportPageView*>("PageView");
        auto* scroll = preview.findChild<QScrollArea*>("PageScroll");
        auto* next = preview.findChild<QToolButton*>("FindNextButton");
        auto* previous = preview.findChild<QToolButton*>("FindPreviousButton");
        QVERIFY(bar && edit && status && view && scroll && next && previous);
        QVERIFY(!bar->isVisible());

        QTest::keyClick(&preview, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(bar->isVisible());
        QTRY_VERIFY(edit->hasFocus());
        QTest::keyClicks(edit, "customer 6");
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(preview.currentPage(), 0);
        QCOMPARE(status->text(), QStringLiteral("1 of 11"));
        QVERIFY(!view->highlight().isEmpty());

        // The second hit, Customer 60, is further down the list: the page turns or scrolls to it.
        next->click();
        QCOMPARE(status->text(), QStringLiteral("2 of 11"));
        const int hitPage = preview.currentPage();
        const QRect visible(-view->pos(), scroll->viewport()->size());
        QVERIFY2(visible.contains(view->dotsToPixels(view->highlight()).toRect()), "the hit is scrolled into view");
        QCOMPARE(findText(m_engine.preparedReport(), "Customer 60").first().page, hitPage);

        previous->click();
        QCOMPARE(status->text(), QStringLiteral("1 of 11"));
        QCOMPARE(preview.currentPage(), 0);
        QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(status->text(), QStringLiteral("11 of 11"));

        edit->clear();
        QTest::keyClicks(edit, "Mr Nobody");
        next->click();
        QCOMPARE(status->text(), QStringLiteral("Not found"));
        QVERIFY(view->highlight().isEmpty());

        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(!bar->isVisible());
        QVERIFY(preview.isVisible());
    }

    // A saved report opens as it was saved: the same pages, objects, fonts and pictures,
    // painted alike.
    void savedReportOpensAsItWas() {
        const PreparedReport original = withPicture(m_engine.preparedReport());
        QTemporaryDir dir;
        const QString path = dir.filePath("Invoice.qvr");
        QString error;
        QVERIFY2(savePreparedReport(original, path, &error), qPrintable(error));
        const std::optional<PreparedReport> opened = openPreparedReport(path, &error);
        QVERIFY2(opened, qPrintable(error));
        QCOMPARE(opened->title, original.title);
        QCOMPARE(opened->templateName, original.templateName);
        QCOMPARE(opened->pageCount(), original.pageCount());
        QCOMPARE(opened->images.size(), 1);
        QCOMPARE(opened->images.first(), original.images.first());
        QCOMPARE(textsOf(*opened, "Name"), textsOf(original, "Name"));
        QCOMPARE(textsOf(*opened, "PageNo"), textsOf(original, "PageNo"));
        for (int p = 0; p < original.pageCount(); ++p) {
            QCOMPARE(opened->pages.at(p).sizeMm, original.pages.at(p).sizeMm);
            QCOMPARE(opened->pages.at(p).items.size(), original.pages.at(p).items.size());
            QCOMPARE(rendered(*opened, p), rendered(original, p));
        }
        // Saving what was opened writes the same file again.
        QCOMPARE(serializePreparedReport(*opened), serializePreparedReport(original));
    }

    // The values behind the texts come back with their kinds, so a reopened report exports
    // to a spreadsheet or table as typed as the one first printed.
    void savedReportKeepsTypedValues() {
        PreparedReport report = m_engine.preparedReport();
        QList<PreparedObject>& objects = report.pages.first().objects;
        QVERIFY(objects.size() >= 7);
        const QList<std::pair<QVariant, PreparedValueKind>> values = {
            {QVariant(qlonglong(42)), PreparedValueKind::Number},
            {QVariant(1234.5), PreparedValueKind::Money},
            {QVariant(QDate(2026, 12, 13)), PreparedValueKind::Date},
            {QVariant(QDateTime(QDate(2026, 12, 13), QTime(9, 30))), PreparedValueKind::DateTime},
            {QVariant(true), PreparedValueKind::Logical},
            {QVariant(QStringLiteral("Mrs O'Brien and customer 5")), PreparedValueKind::Text},
            {QVariant(), PreparedValueKind::Text},
        };
        for (int i = 0; i < values.size(); ++i) {
            objects[i].value = values.at(i).first;
            objects[i].valueKind = values.at(i).second;
            objects[i].decimals = qint8(i == 1 ? 2 : -1);
            objects[i].grouping = i == 1;
        }
        QString error;
        const std::optional<PreparedReport> opened =
            deserializePreparedReport(serializePreparedReport(report), "x.qvr", &error);
        QVERIFY2(opened, qPrintable(error));
        for (int i = 0; i < values.size(); ++i) {
            const PreparedObject& object = opened->pages.first().objects.at(i);
            QCOMPARE(object.value, values.at(i).first);
            QCOMPARE(object.valueKind, values.at(i).second);
            QCOMPARE(object.decimals, qint8(i == 1 ? 2 : -1));
            QCOMPARE(object.grouping, i == 1);
        }
    }

    // Files that are not a saved report of this program, or no longer whole, are refused
    // with a message that says so.
    void savedReportRefusesBadFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        const QByteArray good = serializePreparedReport(m_engine.preparedReport());
        const QString notReport = QStringLiteral("%1 is not a saved report.");
        const QString damaged = QStringLiteral("%1 is damaged and can not be opened.");
        QTest::newRow("empty") << QByteArray() << notReport;
        QTest::newRow("a PDF") << QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj") << notReport;
        QTest::newRow("a text") << QByteArray("Name,Amount\r\nSmith,12.50\r\n") << notReport;
        QTest::newRow("the mark only") << good.left(8) << damaged;
        QTest::newRow("cut short") << good.left(good.size() / 2) << damaged;
        QByteArray changed = good;
        changed[changed.size() - 20] = char(changed[changed.size() - 20] ^ 0x5a);
        QTest::newRow("a byte changed") << changed << damaged;
        QByteArray later = good;
        later[9] = char(kSavedReportVersion + 1);  // the version follows the eight-byte mark
        QTest::newRow("a later version") << later
                                         << QStringLiteral("%1 was saved by a later version of the program and can not be opened here.");
        QTest::newRow("more after the end") << good + QByteArray("extra") << damaged;
    }

    void savedReportRefusesBadFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath("bad.qvr");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        QString error;
        QVERIFY(!openPreparedReport(path, &error));
        QCOMPARE(error, message.arg(path));
    }

    // A body whose checksum is right but whose contents point outside themselves (a font
    // or picture that is not there, a count larger than the file) is refused, not read.
    void savedReportRefusesInconsistentContents() {
        PreparedReport report = m_engine.preparedReport();
        report.pages.first().items.first().font = int(report.fonts.size()) + 3;
        QString error;
        QVERIFY(!deserializePreparedReport(serializePreparedReport(report), "x.qvr", &error));
        QCOMPARE(error, QStringLiteral("x.qvr is damaged and can not be opened."));
        report = m_engine.preparedReport();
        report.pages.last().items.last().image = 0;  // the report has no pictures
        QVERIFY(!deserializePreparedReport(serializePreparedReport(report), "x.qvr", &error));
        report = m_engine.preparedReport();
        report.pages.first().objects.first().itemCount = 100000;
        QVERIFY(!deserializePreparedReport(serializePreparedReport(report), "x.qvr", &error));
    }

    void savingWhereItCanNotLeavesNoFile() {
        QString error;
        QVERIFY(!savePreparedReport(m_engine.preparedReport(), "/nonexistent/folder/x.qvr", &error));
        QVERIFY(error.startsWith("Can not save the report as /nonexistent/folder/x.qvr"));
        QVERIFY(!openPreparedReport("/nonexistent/folder/x.qvr", &error));
        QVERIFY(error.startsWith("Can not open /nonexistent/folder/x.qvr"));
    }

    // Save and open in the window: the saved report opens in another preview as it was; a
    // file that is not a saved report is refused and the report shown stays.
    void previewSavesAndOpensReports() {
        QTemporaryDir dir;
        QStringList messages;
        QString chosen = dir.filePath("Jobs");
        ReportPreview first(m_engine.preparedReport());
        first.setMessageSink([&](QWidget*, const QString& message) { messages << message; });
        first.setFileChooser([&](QWidget*, const QString& caption, const QString& suggested, const QString& filter) {
            messages << caption + "|" + suggested + "|" + filter;
            return chosen;
        });
        first.findChild<QToolButton*>("SaveButton")->click();
        QCOMPARE(messages, QStringList{"Save report|Test.qvr|Saved reports (*.qvr)"});
        QVERIFY(QFile::exists(dir.filePath("Jobs.qvr")));
        messages.clear();

        PreparedReport other;
        other.title = "Other";
        other.pages << PreparedPage{QSizeF(148, 210), {}, {}};
        ReportPreview second(other);
        second.setMessageSink([&](QWidget*, const QString& message) { messages << message; });
        QString toOpen = dir.filePath("Jobs.qvr");
        second.setOpenChooser([&](QWidget*, const QString&, const QString&) { return toOpen; });
        second.findChild<QToolButton*>("OpenButton")->click();
        QVERIFY(messages.isEmpty());
        QCOMPARE(second.pageCount(), m_engine.preparedReport().pageCount());
        QCOMPARE(second.windowTitle(), QStringLiteral("Preview - Test"));
        QCOMPARE(rendered(second.report(), 1), rendered(m_engine.preparedReport(), 1));

        toOpen = dir.filePath("notes.txt");
        QFile text(toOpen);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a report");
        text.close();
        second.lastPage();
        second.findChild<QToolButton*>("OpenButton")->click();
        QCOMPARE(messages, QStringList{toOpen + " is not a saved report."});
        QCOMPARE(second.pageCount(), m_engine.preparedReport().pageCount());
        QCOMPARE(second.currentPage(), second.pageCount() - 1);
    }

    // The outline is hidden until asked for; choosing a group turns to its page and brings
    // its header into view.
    void previewOutlineGoesToPagesAndGroups() {
        ReportPreview preview(m_engine.preparedReport());
        preview.resize(800, 500);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        auto* tree = preview.findChild<QTreeWidget*>("OutlineTree");
        auto* button = preview.findChild<QToolButton*>("OutlineButton");
        auto* view = preview.findChild<ReportPageView*>("PageView");
        auto* scroll = preview.findChild<QScrollArea*>("PageScroll");
        QVERIFY(tree && button && view && scroll);
        QVERIFY(!tree->isVisible());
        button->click();
        QVERIFY(tree->isVisible());
        QCOMPARE(tree->topLevelItemCount(), preview.pageCount());

        const QList<QTreeWidgetItem*> found = tree->findItems("Place 3", Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(found.size(), 1);
        tree->setCurrentItem(found.first());
        QTest::keyClick(tree, Qt::Key_Return);
        const OutlineEntry group = reportOutline(m_engine.preparedReport()).at(found.first()->parent()->data(0, Qt::UserRole).toInt()).children.last();
        QCOMPARE(preview.currentPage(), group.page);
        const QRect visible(-view->pos(), scroll->viewport()->size());
        QVERIFY(visible.contains(view->dotsToPixels(QRectF(mmToDots(10), group.top, mmToDots(20), mmToDots(5))).toRect()));

        QTreeWidgetItem* lastPage = tree->topLevelItem(tree->topLevelItemCount() - 1);
        tree->setCurrentItem(lastPage);
        QTest::keyClick(tree, Qt::Key_Return);
        QCOMPARE(preview.currentPage(), preview.pageCount() - 1);
        QCOMPARE(scroll->verticalScrollBar()->value(), 0);

        button->click();
        QVERIFY(!tree->isVisible());
    }

    void quickExportNeverOverwrites_data() {
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("expected");
        QTest::newRow("free") << QStringList{} << "pdf" << "/out/Invoice.pdf";
        QTest::newRow("taken") << QStringList{"/out/Invoice.pdf"} << "pdf" << "/out/Invoice (2).pdf";
        QTest::newRow("taken twice") << QStringList{"/out/Invoice.pdf", "/out/Invoice (2).pdf"} << "pdf" << "/out/Invoice (3).pdf";
        QTest::newRow("another kind taken") << QStringList{"/out/Invoice.csv"} << "xlsx" << "/out/Invoice.xlsx";
        QTest::newRow("no suffix") << QStringList{"/out/Invoice"} << "" << "/out/Invoice (2)";
    }

    void quickExportNeverOverwrites() {
        QFETCH(QStringList, taken);
        QFETCH(QString, suffix);
        QFETCH(QString, expected);
        QCOMPARE(quickExportPath("/out", "Invoice", suffix, [&](const QString& path) { return taken.contains(path); }), expected);
    }

    // Quick export repeats the last export of the run, from any preview, in one click: the
    // same kind into the same folder under the report's own name. Before any export it asks
    // for a PDF file.
    void quickExportRepeatsTheLastExport() {
        ReportPreview::forgetLastExport();
        QTemporaryDir dir;
        QStringList asked;
        QString chosen;
        auto hooks = [&](ReportPreview& preview) {
            preview.setFileChooser([&](QWidget*, const QString& caption, const QString&, const QString&) {
                asked << caption;
                return chosen;
            });
            preview.setMessageSink([&](QWidget*, const QString& message) { asked << message; });
        };
        {
            ReportPreview preview(m_engine.preparedReport());
            hooks(preview);
            chosen.clear();  // the user cancels
            QVERIFY(!preview.quickExport());
            QCOMPARE(asked, QStringList{"Export to PDF"});
            chosen = dir.filePath("first.txt");
            preview.findChild<QToolButton*>("ExportTextButton")->click();
            QVERIFY(QFile::exists(chosen));
        }
        asked.clear();
        PreparedReport invoice = m_engine.preparedReport();
        invoice.title = "Invoice 260101";
        ReportPreview preview(invoice);
        hooks(preview);
        auto* quick = preview.findChild<QToolButton*>("QuickExportButton");
        QVERIFY(quick);
        QVERIFY(quick->toolTip().contains(".txt"));
        quick->click();
        quick->click();
        QVERIFY(asked.isEmpty());
        QFile once(dir.filePath("Invoice 260101.txt"));
        QVERIFY(once.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(once.readAll()), reportToPlainText(invoice));
        QVERIFY(QFile::exists(dir.filePath("Invoice 260101 (2).txt")));
        QVERIFY(preview.findChild<QLabel*>("ExportStatus")->text().endsWith("Invoice 260101 (2).txt"));

        // A failed export is told and is not remembered as the last one.
        chosen = "/nonexistent/folder/x.csv";
        preview.findChild<QToolButton*>("ExportCsvButton")->click();
        QCOMPARE(asked.size(), 2);
        asked.clear();
        quick->click();
        QVERIFY(asked.isEmpty());
        QVERIFY(QFile::exists(dir.filePath("Invoice 260101 (3).txt")));
        ReportPreview::forgetLastExport();
    }

    // Another paper or margins lay the report out again: landscape has fewer rows a page,
    // a wider top margin moves the first line down, and every page carries its set-up.
    void pageSetupLaysTheReportOutAgain() {
        const PreparedReport& portrait = m_engine.preparedReport();
        QCOMPARE(portrait.pages.first().sizeMm, QSizeF(210, 297));
        QCOMPARE(portrait.pages.first().marginsMm, QMarginsF(10, 10, 10, 10));
        PrepareOptions options;
        options.page = PageSetup{QSizeF(297, 210), QMarginsF(10, 30, 10, 10)};
        QVERIFY(m_engine.prepare(m_provider, options));
        const PreparedReport landscape = m_engine.preparedReport();
        QVERIFY(m_engine.prepare(m_provider));  // the shared fixture back as it was
        QVERIFY(landscape.pageCount() > portrait.pageCount());
        for (const PreparedPage& page : landscape.pages) {
            QCOMPARE(page.sizeMm, QSizeF(297, 210));
            QCOMPARE(page.marginsMm, QMarginsF(10, 30, 10, 10));
        }
        const auto top = [](const PreparedReport& report) { return report.pages.first().objectsNamed("Heading").first()->rect.top(); };
        QCOMPARE(top(landscape) - top(portrait), mmToDots(20));
        QCOMPARE(textsOf(landscape, "Name"), textsOf(portrait, "Name"));
    }

    void pageSetupProblems_data() {
        QTest::addColumn<QSizeF>("paper");
        QTest::addColumn<QMarginsF>("margins");
        QTest::addColumn<QString>("problem");
        QTest::newRow("A4") << QSizeF(210, 297) << QMarginsF(10, 10, 10, 10) << "";
        QTest::newRow("no margins") << QSizeF(297, 210) << QMarginsF(0, 0, 0, 0) << "";
        QTest::newRow("margins meet") << QSizeF(210, 297) << QMarginsF(100, 10, 100, 10) << "The margins leave too little room on the paper.";
        QTest::newRow("top and bottom") << QSizeF(148, 210) << QMarginsF(10, 100, 10, 90) << "The margins leave too little room on the paper.";
        QTest::newRow("negative") << QSizeF(210, 297) << QMarginsF(-1, 10, 10, 10) << "Margins can not be less than 0 mm.";
        QTest::newRow("no paper") << QSizeF(0, 0) << QMarginsF() << "The paper must be between 50 and 2000 mm wide and high.";
    }

    void pageSetupProblems() {
        QFETCH(QSizeF, paper);
        QFETCH(QMarginsF, margins);
        QFETCH(QString, problem);
        QCOMPARE(pageSetupProblem(PageSetup{paper, margins}), problem);
        if (problem.isEmpty())
            return;
        // Preparing on such paper is refused with the same words, rather than attempted.
        PrepareOptions options;
        options.page = PageSetup{paper, margins};
        ReportEngine engine;
        QVERIFY(engine.loadFromData(reportXml("", band("reportTitle", 10, memo("T", 0, 0, 50, 8, "x"))), "/reports/x.fr3"));
        QVERIFY(!engine.prepare(m_provider, options));
        QCOMPARE(engine.errorString(), problem);
    }

    // The dialog starts from the report's set-up, turns the paper for landscape, keeps a
    // paper it does not list, and stays open with the reason on margins that leave no room.
    void pageSetupDialogChoosesPaperAndMargins() {
        QWidget parent;
        PageSetupDialog dialog(PageSetup{QSizeF(210, 297), QMarginsF(10, 10, 10, 10)}, &parent);
        auto* paper = dialog.findChild<QComboBox*>("PaperCombo");
        auto* landscape = dialog.findChild<QRadioButton*>("LandscapeRadio");
        auto* left = dialog.findChild<QDoubleSpinBox*>("LeftMarginEdit");
        auto* top = dialog.findChild<QDoubleSpinBox*>("TopMarginEdit");
        auto* problem = dialog.findChild<QLabel*>("PageSetupProblem");
        QVERIFY(paper && landscape && left && top && problem);
        QVERIFY(paper->currentText().startsWith("A4"));
        paper->setCurrentIndex(paperIndexOf(QSizeF(148, 210)));
        landscape->setChecked(true);
        left->setValue(15);
        QCOMPARE(dialog.pageSetup(), (PageSetup{QSizeF(210, 148), QMarginsF(15, 10, 10, 10)}));
        dialog.show();
        top->setValue(150);
        dialog.accept();
        QVERIFY(dialog.isVisible());
        QCOMPARE(problem->text(), QStringLiteral("The margins leave too little room on the paper."));
        top->setValue(10);
        dialog.accept();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        PageSetupDialog odd(PageSetup{QSizeF(250, 200), QMarginsF(5, 5, 5, 5)}, &parent);
        QCOMPARE(odd.pageSetup(), (PageSetup{QSizeF(250, 200), QMarginsF(5, 5, 5, 5)}));
    }

    // Page set-up in the window: offered only where the report can be prepared again, the
    // report shown again on the new paper; a cancel or a failure leaves the report as it was;
    // a saved report that is opened is kept as saved.
    void previewPageSetupPreparesAgain() {
        ReportPreview preview(m_engine.preparedReport());
        QStringList messages;
        preview.setMessageSink([&](QWidget*, const QString& message) { messages << message; });
        auto* button = preview.findChild<QToolButton*>("PageSetupButton");
        QVERIFY(button);
        QVERIFY(!button->isEnabled());

        std::optional<PageSetup> answer;
        preview.setPageSetupChooser([&](QWidget*, PageSetup& setup) {
            if (!answer)
                return false;
            setup = *answer;
            return true;
        });
        QString failure;
        preview.setRepreparer([&](const PageSetup& setup, QString* error) -> std::optional<PreparedReport> {
            if (!failure.isEmpty()) {
                *error = failure;
                return std::nullopt;
            }
            PrepareOptions options;
            options.page = setup;
            PrepareResult result = prepareReport(*m_engine.reportTemplate(), ReportRunSettings(), m_provider, options);
            return result.report;
        });
        QVERIFY(button->isEnabled());
        const int portraitPages = preview.pageCount();

        button->click();  // cancelled
        QCOMPARE(preview.report().pages.first().sizeMm, QSizeF(210, 297));

        preview.setCurrentPage(1);
        answer = PageSetup{QSizeF(297, 210), QMarginsF(10, 10, 10, 10)};
        button->click();
        QCOMPARE(preview.report().pages.first().sizeMm, QSizeF(297, 210));
        QVERIFY(preview.pageCount() > portraitPages);
        QCOMPARE(preview.currentPage(), 1);
        QVERIFY(messages.isEmpty());

        failure = "Table OrderHead.DB is locked.";
        answer = PageSetup{QSizeF(210, 297), QMarginsF(10, 10, 10, 10)};
        button->click();
        QCOMPARE(messages, QStringList{failure});
        QCOMPARE(preview.report().pages.first().sizeMm, QSizeF(297, 210));

        QTemporaryDir dir;
        const QString saved = dir.filePath("kept.qvr");
        QVERIFY(savePreparedReport(m_engine.preparedReport(), saved));
        QVERIFY(preview.openReportFile(saved));
        QVERIFY(!button->isEnabled());
    }

    // "E-mail..." shows only where the program gives a mailer, and hands it the report shown
    // with the preview as the dialog's parent.
    void previewEmailHandsOverTheReportShown() {
        ReportPreview preview(m_engine.preparedReport());
        preview.show();
        auto* button = preview.findChild<QToolButton*>("EmailButton");
        QVERIFY(button);
        QVERIFY(!button->isVisible());
        QVERIFY(!preview.emailReport());

        QList<int> handed;
        QWidget* over = nullptr;
        preview.setMailer([&](const PreparedReport& report, QWidget* parent) {
            handed << report.pageCount();
            over = parent;
        });
        QVERIFY(button->isVisible());
        button->click();
        QCOMPARE(handed, QList<int>{m_engine.preparedReport().pageCount()});
        QCOMPARE(over, &preview);
    }

private:
    MemoryReportData m_provider;
    ReportEngine m_engine;
};

std::unique_ptr<QObject> makePreviewTest() { return std::make_unique<PreviewTest>(); }

#include "tst_preview.moc"
