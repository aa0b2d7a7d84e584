// The preview's own work on prepared pages: finding texts, and the window's find bar.
#include "ReportFixtures.h"

#include "reportengine/ReportEngine.h"
#include "reportengine/ReportPreview.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace reportengine;
using namespace reportfixtures;

class PreviewTest : public QObject {
    Q_OBJECT

private slots:
    // A job list of 70 orders in three places, over four pages.
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        MemoryReportData provider;
        QList<QVariantList> rows = orderRows(70, 30);
        rows[4][1] = QStringLiteral("Mrs O'Brien and customer 5");
        provider.addTable("OrderHead.DB", orderColumns(), rows);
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

private:
    ReportEngine m_engine;
};

std::unique_ptr<QObject> makePreviewTest() { return std::make_unique<PreviewTest>(); }

#include "tst_preview.moc"
