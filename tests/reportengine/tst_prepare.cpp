// Preparing reports: pages, band placement, growth, totals, groups, what the program sets,
// filters, and runs one after another. Checked on the prepared pages (objects, texts and
// positions), not on pixels.
#include "ReportFixtures.h"

#include "reportengine/ReportEngine.h"

#include <QTest>

#include <algorithm>
#include <memory>

using namespace reportengine;
using namespace reportfixtures;

namespace {

constexpr double kFooterTopMm = 297.0 - 10.0 - 10.0;  // A4, 10 mm margin, 10 mm footer
constexpr double kTolerance = 0.02;                   // mm

QString ordersDataset(const QString& attributes = QString()) {
    return QStringLiteral("<dataset name=\"Orders\" table=\"OrderHead.DB\" %1/>").arg(attributes);
}

// Loads a template from memory, failing the test with the message when it does not load.
bool load(ReportEngine& engine, const QByteArray& xml, const QString& name = QStringLiteral("Test.fr3")) {
    const bool ok = engine.loadFromData(xml, QStringLiteral("/reports/") + name);
    if (!ok)
        qWarning("%s", qPrintable(engine.errorString()));
    return ok;
}

PrepareOptions fixedClock() {
    PrepareOptions options;
    options.now = QDateTime(QDate(2026, 4, 12), QTime(9, 30));
    return options;
}

// Numbers in a text, for totals printed by the report.
int numberIn(const QString& text) {
    QString digits;
    for (QChar c : text) {
        if (c.isDigit())
            digits += c;
        else if (!digits.isEmpty())
            break;
    }
    return digits.toInt();
}

}  // namespace

class PrepareTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

    // Rows of every height, one of them taller than a page: nothing lands on the page
    // footer, nothing overlaps, and every line of every row is printed once, in order.
    void dataBandSpanningPagesNeverOverlapsPageFooter_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("longEvery");
        QTest::addColumn<int>("giantRow");
        QTest::addColumn<bool>("allowSplit");
        QTest::newRow("short rows") << 150 << 0 << 0 << false;
        QTest::newRow("some grown rows, moved whole") << 80 << 7 << 0 << false;
        QTest::newRow("some grown rows, split") << 80 << 7 << 0 << true;
        QTest::newRow("a row taller than a page") << 30 << 0 << 12 << false;
        QTest::newRow("a row taller than a page, split") << 30 << 5 << 12 << true;
    }
    void dataBandSpanningPagesNeverOverlapsPageFooter() {
        QFETCH(int, rows);
        QFETCH(int, longEvery);
        QFETCH(int, giantRow);
        QFETCH(bool, allowSplit);

        QList<QVariantList> data;
        QStringList expected;
        for (int i = 1; i <= rows; ++i) {
            int lines = 1;
            if (longEvery && i % longEvery == 0)
                lines = 14;
            if (i == giantRow)
                lines = 160;
            QStringList text;
            for (int k = 1; k <= lines; ++k)
                text << QStringLiteral("row %1 line %2").arg(i).arg(k);
            data << QVariantList{i, text.join(u'\n')};
            expected << text;
        }
        MemoryReportData provider;
        provider.addTable("OrderHead.DB", {"OrderNo", "Notes"}, data);

        const QString bands =
            band("pageHeader", 8, memo("Heading", 0, 0, 190, 6, "Orders")) +
            band("masterData", 6,
                 memo("Row", 0, 0, 150, 6, "[Orders.Notes]", "canGrow=\"true\"", "<frame sides=\"all\"/>") +
                     memo("Number", 155, 0, 35, 6, "[Orders.OrderNo]"),
                 QStringLiteral("dataset=\"Orders\" canGrow=\"true\" allowSplit=\"%1\"").arg(allowSplit ? "true" : "false")) +
            pageFooter();
        ReportEngine engine;
        QVERIFY(load(engine, reportXml(ordersDataset(), bands)));
        QVERIFY2(engine.prepare(provider), qPrintable(engine.errorString()));
        const PreparedReport& report = engine.preparedReport();
        QVERIFY(report.pageCount() > 1);

        for (int p = 0; p < report.pageCount(); ++p) {
            const PreparedPage& page = report.pages.at(p);
            const auto footers = page.objectsNamed("PageNo");
            QCOMPARE(footers.size(), 1);
            QCOMPARE(mm(footers.first()->rect.top()), kFooterTopMm + 2.0);
            QList<QRectF> rowRects;
            for (const PreparedObject& object : page.objects) {
                if (object.bandKind == BandKind::PageFooter)
                    continue;
                QVERIFY2(mm(object.rect.bottom()) <= kFooterTopMm + kTolerance,
                         qPrintable(QStringLiteral("%1 on page %2 ends at %3 mm").arg(object.name).arg(p + 1).arg(mm(object.rect.bottom()))));
                for (int i = object.firstItem; i < object.firstItem + object.itemCount; ++i)
                    QVERIFY(mm(page.items.at(i).rect.bottom()) <= kFooterTopMm + kTolerance);
                if (object.name == QLatin1String("Row"))
                    rowRects << object.rect;
            }
            for (int i = 1; i < rowRects.size(); ++i)
                QVERIFY2(rowRects.at(i).top() >= rowRects.at(i - 1).bottom() - 0.5, "rows overlap");
        }
        QCOMPARE(textsOf(report, "Row").join(u'\n'), expected.join(u'\n'));
        if (!allowSplit && !giantRow) {
            // Rows that fit on a page are moved whole, never split.
            QCOMPARE(textsOf(report, "Number").size(), rows);
        }
    }

    // A memo that grows pushes down what lies below it, and its band, but not what stands
    // beside it; an object hidden by the program that may shrink gives up its room.
    void grownMemoPushesTheBand() {
        MemoryReportData provider;
        QStringList lines;
        for (int k = 1; k <= 10; ++k)
            lines << QStringLiteral("Inscription line %1").arg(k);
        provider.addTable("OrderHead.DB", {{{"Inscription", lines.join("\r\n")}, {"Name", "Smith"}}});
        const QString bands =
            band("masterData", 20,
                 memo("A", 0, 0, 60, 5, "[Orders.Inscription]", "canGrow=\"true\"") +
                     memo("B", 0, 6, 60, 5, "under A") +
                     memo("C", 100, 0, 60, 5, "beside A") +
                     memo("D", 100, 6, 60, 5, "under C") +
                     memo("E", 30, 14, 100, 5, "under A and C") +
                     memo("Gone", 0, 21, 190, 4, "hidden", "canShrink=\"true\"") ,
                 "dataset=\"Orders\" canGrow=\"true\"") +
            band("summary", 10, memo("After", 0, 0, 190, 5, "after the band"));
        ReportEngine engine;
        QVERIFY(load(engine, reportXml(ordersDataset(), bands)));
        QVERIFY(engine.setVisible("Gone", false));
        QVERIFY(engine.prepare(provider));
        const PreparedPage& page = engine.preparedReport().pages.first();
        auto rect = [&](const char* name) {
            const auto found = page.objectsNamed(QString::fromLatin1(name));
            return found.isEmpty() ? QRectF() : QRectF(mm(found.first()->rect.x()), mm(found.first()->rect.y()),
                                                       mm(found.first()->rect.width()), mm(found.first()->rect.height()));
        };
        const QRectF a = rect("A");
        const double growth = a.height() - 5.0;
        QVERIFY2(growth > 20.0, qPrintable(QString::number(growth)));  // ten lines of 10 pt
        QCOMPARE(page.objectsNamed("A").first()->text, lines.join(u'\n'));
        QVERIFY(qAbs(rect("B").top() - (10.0 + 6.0 + growth)) < kTolerance);
        QVERIFY(qAbs(rect("C").top() - 10.0) < kTolerance);
        QVERIFY(qAbs(rect("D").top() - 16.0) < kTolerance);
        QVERIFY(qAbs(rect("E").top() - (10.0 + 14.0 + growth)) < kTolerance);
        QVERIFY(page.objectsNamed("Gone").isEmpty());
        // The band grew with A (the hidden object's 4 mm at the bottom were given up).
        QVERIFY2(qAbs(rect("After").top() - (10.0 + 20.0 + growth - 4.0)) < kTolerance,
                 qPrintable(QString::number(rect("After").top())));
    }

    // "Page n of m" is right on every page: the count is filled in after the last page.
    void pageCountOnEveryPage() {
        MemoryReportData provider;
        provider.addTable("OrderHead.DB", orderColumns(), orderRows(120));
        const QString bands =
            band("reportTitle", 10, memo("Title", 0, 0, 190, 8, "Job list of [#pages] pages, printed [#date]")) +
            band("masterData", 10, memo("Name", 0, 0, 190, 8, "[Orders.Name]"), "dataset=\"Orders\"") + pageFooter();
        ReportEngine engine;
        QVERIFY(load(engine, reportXml(ordersDataset(), bands)));
        QVERIFY(engine.prepare(provider, fixedClock()));
        const PreparedReport& report = engine.preparedReport();
        const int pages = report.pageCount();
        QVERIFY(pages >= 4);
        QStringList expected;
        for (int p = 1; p <= pages; ++p)
            expected << QStringLiteral("Page %1 of %2").arg(p).arg(pages);
        QCOMPARE(textsOf(report, "PageNo"), expected);
        QCOMPARE(textsOf(report, "Title"), QStringList{QStringLiteral("Job list of %1 pages, printed 12/04/2026").arg(pages)});
        QCOMPARE(textsOf(report, "Name").size(), 120);
    }

    // Totals count a row when its band is placed: a row moved to the next page counts there,
    // once; page totals add up to the rows on the page.
    void totalsCountWhenTheBandIsPlaced() {
        QList<QVariantList> rows;
        for (int i = 1; i <= 90; ++i)
            rows << QVariantList{i, 1, i % 9 == 0 ? QStringLiteral("tall\ntall\ntall\ntall\ntall\ntall") : QStringLiteral("short")};
        MemoryReportData provider;
        provider.addTable("OrderHead.DB", {"OrderNo", "Amount", "Notes"}, rows);
        const QString bands =
            band("masterData", 8,
                 memo("Running", 0, 0, 40, 8, "[SUM(Orders.Amount)]") + memo("Notes", 50, 0, 100, 8, "[Orders.Notes]", "canGrow=\"true\""),
                 "dataset=\"Orders\" canGrow=\"true\"") +
            band("summary", 8, memo("ReportTotal", 0, 0, 60, 8, "Total [SUM(Orders.Amount)]")) +
            band("pageFooter", 10, memo("PageTotal", 0, 0, 60, 8, "[SUM(Orders.Amount)|0]"));
        ReportEngine engine;
        QVERIFY(load(engine, reportXml(ordersDataset(), bands)));
        QVERIFY(engine.prepare(provider));
        const PreparedReport& report = engine.preparedReport();
        QVERIFY(report.pageCount() >= 3);

        QStringList running;
        for (int i = 1; i <= 90; ++i)
            running << QString::number(i);
        QCOMPARE(textsOf(report, "Running"), running);
        for (const PreparedPage& page : report.pages) {
            const auto total = page.objectsNamed("PageTotal");
            QCOMPARE(total.size(), 1);
            QCOMPARE(numberIn(total.first()->text), int(page.objectsNamed("Running").size()));
        }
        QCOMPARE(textsOf(report, "ReportTotal"), QStringList{"Total 90"});
    }

    // Groups: a header repeated at the top of each page its group runs on, footers with the
    // group's own total and the values of the group's last row.
    void groupsRepeatTheirHeaderAndTotalTheirRows() {
        MemoryReportData provider;
        provider.addTable("OrderHead.DB", orderColumns(), orderRows(70, 30));
        const QString bands =
            band("pageHeader", 8, memo("Heading", 0, 0, 190, 6, "Jobs")) +
            band("groupHeader", 8, memo("Place", 0, 0, 190, 6, "[Orders.Location]"),
                 "condition=\"[Orders.Location]\" repeatOnNewPage=\"true\"") +
            band("masterData", 10, memo("Name", 0, 0, 190, 8, "[Orders.Name]"), "dataset=\"Orders\"") +
            band("groupFooter", 8, memo("PlaceTotal", 0, 0, 190, 6, "[Orders.Location] [SUM(Orders.Amount)|0.0] [Orders.OrderNo]")) +
            pageFooter();
        ReportEngine engine;
        QVERIFY(load(engine, reportXml(ordersDataset(), bands)));
        QVERIFY(engine.prepare(provider));
        const PreparedReport& report = engine.preparedReport();
        QCOMPARE(textsOf(report, "PlaceTotal"),
                 (QStringList{"Place 1 45.0 0030", "Place 2 45.0 0060", "Place 3 15.0 0070"}));

        int repeats = 0;
        for (int p = 0; p < report.pageCount(); ++p) {
            const PreparedPage& page = report.pages.at(p);
            QList<const PreparedObject*> body;
            for (const PreparedObject& object : page.objects) {
                if (object.bandKind != BandKind::PageHeader && object.bandKind != BandKind::PageFooter)
                    body << &object;
            }
            std::stable_sort(body.begin(), body.end(), [](auto a, auto b) { return a->rect.top() < b->rect.top(); });
            QVERIFY(!body.isEmpty());
            // Every page starts inside a group with that group's header.
            QCOMPARE(body.first()->name, QStringLiteral("Place"));
            const auto firstName = std::find_if(body.cbegin(), body.cend(), [](auto o) { return o->name == QLatin1String("Name"); });
            QVERIFY(firstName != body.cend());
            const int row = numberIn((*firstName)->text);
            QCOMPARE(body.first()->text, QStringLiteral("Place %1").arg((row - 1) / 30 + 1));
            if (p > 0 && (row - 1) % 30 != 0)
                ++repeats;
        }
        QVERIFY(repeats > 0);
    }

    // A group header that keeps with the next band goes to the next page with its first row
    // rather than stand alone at the foot of a page.
    void keepWithNextMovesTheHeaderWithItsRow_data() {
        QTest::addColumn<bool>("keep");
        QTest::addColumn<int>("headerPage");
        QTest::newRow("kept with its row") << true << 1;
        QTest::newRow("left alone") << false << 0;
    }
    void keepWithNextMovesTheHeaderWithItsRow() {
        QFETCH(bool, keep);
        QFETCH(int, headerPage);
        MemoryReportData provider;
        provider.addTable("OrderHead.DB", orderColumns(), orderRows(30, 25));
        // 277 mm less a 10 mm footer: group 1 takes 7 + 25 x 10 = 257 mm, leaving 10 mm,
        // room for the 7 mm header of group 2 but not for its first 10 mm row as well.
        const QString bands =
            band("groupHeader", 7, memo("Place", 0, 0, 190, 6, "[Orders.Location]"),
                 QStringLiteral("condition=\"[Orders.Location]\" keepWithNext=\"%1\"").arg(keep ? "true" : "false")) +
            band("masterData", 10, memo("Name", 0, 0, 190, 8, "[Orders.Name]"), "dataset=\"Orders\"") + pageFooter();
        ReportEngine engine;
        QVERIFY(load(engine, reportXml(ordersDataset(), bands)));
        QVERIFY(engine.prepare(provider));
        const auto headers = objectsNamed(engine.preparedReport(), "Place");
        QCOMPARE(headers.size(), 2);
        QCOMPARE(headers.at(1).second->text, QStringLiteral("Place 2"));
        QCOMPARE(headers.at(1).first, headerPage);
        const auto names = objectsNamed(engine.preparedReport(), "Name");
        QCOMPARE(names.at(25).first, 1);  // the first row of group 2 is on page 2 either way
    }

    // A band that starts a new page does so (unless the page is still empty); page header and
    // footer can stay off the first page, the footer off the last.
    void newPagesAndPageBandsOnFirstAndLastPage() {
        MemoryReportData provider;
        provider.addTable("OrderHead.DB", orderColumns(), orderRows(9, 3));
        const QString bands =
            band("pageHeader", 8, memo("Heading", 0, 0, 190, 6, "Jobs"), "printOnFirstPage=\"false\"") +
            band("groupHeader", 8, memo("Place", 0, 0, 190, 6, "[Orders.Location]"),
                 "condition=\"[Orders.Location]\" startNewPage=\"true\"") +
            band("masterData", 10, memo("Name", 0, 0, 190, 8, "[Orders.Name]"), "dataset=\"Orders\"") +
            band("pageFooter", 10, memo("PageNo", 0, 2, 190, 6, "[#page]"), "printOnFirstPage=\"true\" printOnLastPage=\"false\"");
        ReportEngine engine;
        QVERIFY(load(engine, reportXml(ordersDataset(), bands)));
        QVERIFY(engine.prepare(provider));
        const PreparedReport& report = engine.preparedReport();
        QCOMPARE(report.pageCount(), 3);
        for (int p = 0; p < 3; ++p) {
            const PreparedPage& page = report.pages.at(p);
            QCOMPARE(page.objectsNamed("Place").first()->text, QStringLiteral("Place %1").arg(p + 1));
            QCOMPARE(page.objectsNamed("Name").size(), 3);
            QCOMPARE(page.objectsNamed("Heading").size(), p == 0 ? 0 : 1);
            QCOMPARE(page.objectsNamed("PageNo").size(), p == 2 ? 0 : 1);
        }
        // On the first page the group starts at the top: the missing header leaves no gap.
        QCOMPARE(mm(report.pages.first().objectsNamed("Place").first()->rect.top()), 10.0);
    }

    // Two documents in a row: the second shows nothing of the first's objects, texts or
    // filters, even where the two templates use the same names.
    void twoDocumentsInARowShareNothing() {
        MemoryReportData provider;
        provider.addTable("OrderHead.DB", orderColumns(), orderRows(3));
        provider.setFilterRule("(OrderNo = '0002')", [](const QVariantMap& row) { return row.value("OrderNo") == "0002"; });

        const QByteArray quotation = reportXml(
            ordersDataset(),
            band("masterData", 20,
                 memo("DocumentTypeTxt", 0, 0, 190, 8, "[Orders.Name]") + memo("AddressTxt", 0, 10, 190, 8, "address") +
                     memo("TOCText", 0, 18, 190, 2, "terms"),
                 "dataset=\"Orders\""));
        const QByteArray workSheet = reportXml(
            ordersDataset(),
            band("masterData", 20,
                 memo("DocumentTypeTxt", 0, 0, 190, 8, "Work sheet for [Orders.Name]") + memo("TOCText", 0, 10, 190, 8, "terms"),
                 "dataset=\"Orders\""));

        ReportEngine engine;
        QVERIFY(load(engine, quotation, "QVDB Blank.fr3"));
        QVERIFY(engine.setText("DocumentTypeTxt", "Quotation"));
        QVERIFY(engine.setFont("DocumentTypeTxt", "Times New Roman", 18, true));
        QVERIFY(engine.setVisible("TOCText", false));
        QVERIFY(engine.setFilter("OrderHeadTable", "(OrderNo = '0002')") == false);  // no such dataset here
        QVERIFY(engine.setFilter("Orders", "(OrderNo = '0002')"));
        QVERIFY(engine.prepare(provider));
        QCOMPARE(textsOf(engine.preparedReport(), "DocumentTypeTxt"), QStringList{"Quotation"});
        QVERIFY(textsOf(engine.preparedReport(), "TOCText").isEmpty());

        engine.clear();
        QVERIFY(load(engine, workSheet, "QVWorkSheet.fr3"));
        QVERIFY(engine.prepare(provider));
        const PreparedReport& second = engine.preparedReport();
        QCOMPARE(textsOf(second, "DocumentTypeTxt"),
                 (QStringList{"Work sheet for Customer 1", "Work sheet for Customer 2", "Work sheet for Customer 3"}));
        QCOMPARE(textsOf(second, "TOCText").size(), 3);
        QVERIFY(objectsNamed(second, "AddressTxt").isEmpty());
        QCOMPARE(provider.opened().last().filter, QString());
        for (int font = 0; font < second.fonts.size(); ++font)
            QVERIFY(second.fonts.at(font).pointSizeF() != 18.0);

        // Loading again without clearing starts afresh as well.
        QVERIFY(load(engine, quotation, "QVDB Blank.fr3"));
        QVERIFY(engine.prepare(provider));
        QCOMPARE(textsOf(engine.preparedReport(), "DocumentTypeTxt"), (QStringList{"Customer 1", "Customer 2", "Customer 3"}));
        QCOMPARE(textsOf(engine.preparedReport(), "TOCText").size(), 3);
    }

    // Names the program uses are found in any letter case.
    void objectNamesInAnotherCaseAreFound() {
        MemoryReportData provider;
        provider.addTable("OrderHead.DB", orderColumns(), orderRows(1));
        const QByteArray xml = reportXml(ordersDataset(),
                                         band("summary", 30,
                                              memo("AddressTxt", 0, 0, 190, 20, "template text") +
                                                  memo("DocumentTypeTxt", 0, 22, 190, 8, "[Orders.Name]")));
        ReportEngine engine;
        QVERIFY(load(engine, xml));
        QVERIFY(engine.hasObject("ADDRESSTXT"));
        QVERIFY(engine.hasDataset("orders"));
        QVERIFY(engine.setText("addresstxt", "Mr Smith\r\n1 High Street\r\nAB1 2CD"));
        QVERIFY(engine.setFont("DOCUMENTTYPETXT", "Times New Roman", 18, true));
        QVERIFY(engine.setAlignment("documenttypetxt", Qt::AlignHCenter));
        QVERIFY(engine.prepare(provider));
        QVERIFY(engine.warnings().all().isEmpty());
        const PreparedPage& page = engine.preparedReport().pages.first();
        QCOMPARE(page.objectsNamed("AddressTxt").first()->text, QStringLiteral("Mr Smith\n1 High Street\nAB1 2CD"));
        const PreparedObject* title = page.objectsNamed("DocumentTypeTxt").first();
        QCOMPARE(title->text, QStringLiteral("Customer 1"));
        const PreparedItem& line = page.items.at(title->firstItem);
        const QFont font = engine.preparedReport().fonts.at(line.font);
        QCOMPARE(font.family(), QStringLiteral("Times New Roman"));
        QCOMPARE(font.pointSizeF(), 18.0);
        QVERIFY(font.bold());
        // Centred: as much room on the left as on the right.
        const qreal left = line.rect.left() - title->rect.left();
        const qreal right = title->rect.right() - line.rect.right();
        QVERIFY(qAbs(left - right) < 1.0);
    }

    // An object the template lacks: reported once per template and name, and the run goes on.
    void missingObjectIsReportedOnceAndTheRunGoesOn() {
        MemoryReportData provider;
        provider.addTable("OrderHead.DB", orderColumns(), orderRows(2));
        const QByteArray xml = reportXml(ordersDataset(), band("masterData", 10, memo("Name", 0, 0, 190, 8, "[Orders.Name]"), "dataset=\"Orders\""));
        ReportEngine engine;
        QVERIFY(load(engine, xml, "QVWorkSheet.fr3"));
        QVERIFY(!engine.setText("StoneRich", "Rabbi Cohen"));
        QVERIFY(!engine.setVisible("stonerich", true));
        QVERIFY(!engine.setFont("STONERICH", "Times New Roman", 10));
        QVERIFY(engine.prepare(provider));
        QCOMPARE(textsOf(engine.preparedReport(), "Name"), (QStringList{"Customer 1", "Customer 2"}));
        QCOMPARE(engine.warnings().takeNew(),
                 QStringList{"Report template QVWorkSheet.fr3 has no object named StoneRich; it is left out."});

        // The next run of the same template does not repeat it; another template does.
        QVERIFY(load(engine, xml, "QVWorkSheet.fr3"));
        QVERIFY(!engine.setText("StoneRich", "x"));
        QVERIFY(engine.warnings().takeNew().isEmpty());
        QVERIFY(load(engine, xml, "RnR.fr3"));
        QVERIFY(!engine.setText("StoneRich", "x"));
        QCOMPARE(engine.warnings().takeNew().size(), 1);
        QCOMPARE(engine.warnings().all().size(), 2);
    }

    // The filter in force reaches the data provider as text; only the rows it admits print.
    void filtersAreApplied_data() {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("setByProgram");  // "-" for none
        QTest::addColumn<bool>("filtered");
        QTest::addColumn<QString>("passed");
        QTest::addColumn<int>("rows");
        QTest::newRow("saved filter in force") << "(Location = 'Place 1')" << "-" << true << "(Location = 'Place 1')" << 4;
        QTest::newRow("saved filter switched off") << "(Location = 'Place 1')" << "-" << false << "" << 10;
        QTest::newRow("program's filter") << "(Location = 'Place 1')" << "(Location = 'Place 3')" << true << "(Location = 'Place 3')" << 2;
        QTest::newRow("program's filter, off") << "" << "(Location = 'Place 3')" << false << "" << 10;
        QTest::newRow("quote in a value") << "" << "(Name = 'O''Brien')" << true << "(Name = 'O''Brien')" << 1;
    }
    void filtersAreApplied() {
        QFETCH(QString, saved);
        QFETCH(QString, setByProgram);
        QFETCH(bool, filtered);
        QFETCH(QString, passed);
        QFETCH(int, rows);
        MemoryReportData provider;
        QList<QVariantList> data = orderRows(10, 4);
        data[6][1] = QStringLiteral("O'Brien");
        provider.addTable("OrderHead.DB", orderColumns(), data);
        for (const QString place : {"Place 1", "Place 3"}) {
            provider.setFilterRule(QStringLiteral("(Location = '%1')").arg(place),
                                   [place](const QVariantMap& row) { return row.value("Location") == place; });
        }
        provider.setFilterRule("(Name = 'O''Brien')", [](const QVariantMap& row) { return row.value("Name") == "O'Brien"; });
        const QString attributes = saved.isEmpty() ? QString() : QStringLiteral("filter=\"%1\"").arg(saved.toHtmlEscaped());
        ReportEngine engine;
        QVERIFY(load(engine, reportXml(ordersDataset(attributes),
                                       band("masterData", 10, memo("Name", 0, 0, 190, 8, "[Orders.Name]"), "dataset=\"Orders\""))));
        if (setByProgram != QLatin1String("-"))
            QVERIFY(engine.setFilter("orders", setByProgram, filtered));
        else
            QVERIFY(engine.setFiltered("Orders", filtered));
        QVERIFY2(engine.prepare(provider), qPrintable(engine.errorString()));
        QCOMPARE(provider.opened().size(), 1);
        QCOMPARE(provider.opened().first().table, QStringLiteral("OrderHead.DB"));
        QCOMPARE(provider.opened().first().filter, passed);
        QCOMPARE(textsOf(engine.preparedReport(), "Name").size(), rows);
    }

    // Data that can not be read ends the run with the provider's message and no pages.
    void unreadableDataEndsTheRun() {
        MemoryReportData provider;
        provider.addTable("OrderHead.DB", orderColumns(), orderRows(3));
        ReportEngine engine;
        QVERIFY(load(engine, reportXml(ordersDataset(),
                                       band("masterData", 10, memo("Name", 0, 0, 190, 8, "[Orders.Surname]"), "dataset=\"Orders\""))));
        QVERIFY(!engine.prepare(provider));
        QCOMPARE(engine.errorString(), QStringLiteral("Report Test.fr3: dataset Orders has no field Surname"));
        QVERIFY(engine.preparedReport().isEmpty());

        QVERIFY(load(engine, reportXml(ordersDataset(), band("summary", 10, memo("Name", 0, 0, 190, 8, "[Orders.Name]")))));
        QVERIFY(engine.setFilter("Orders", "(Active)"));
        QVERIFY(!engine.prepare(provider));
        QCOMPARE(engine.errorString(), QStringLiteral("Report Test.fr3: dataset Orders can not be opened: Filter not understood: (Active)"));
    }

    // Rich text: a field holding HTML keeps its bold; a field holding plain text is shown as
    // it is; a template's HTML takes a field's rich text in; the program's font applies to
    // all of it; a text set by the program is plain, brackets and all.
    void richTextKeepsItsFormatting() {
        MemoryReportData provider;
        provider.addTable("OrderHead.DB",
                          {{{"Notes", "<html><body><p>Plain <b>bold</b></p><p>Second</p></body></html>"},
                            {"Plain", "a < b & c"}}});
        const QString order = QStringLiteral("<p align=\"center\"><b>Order Notes</b></p>[Orders.Notes]");
        const QString bands = band(
            "summary", 60,
            QStringLiteral("<rich name=\"Notes\" x=\"0\" y=\"0\" width=\"190\" height=\"5\" canGrow=\"true\"><text>[Orders.Notes]</text></rich>"
                           "<rich name=\"PlainField\" x=\"0\" y=\"20\" width=\"190\" height=\"5\"><text>[Orders.Plain]</text></rich>"
                           "<rich name=\"OrderNotes\" x=\"0\" y=\"30\" width=\"190\" height=\"5\" canGrow=\"true\"><text>%1</text></rich>"
                           "<rich name=\"Inscription\" x=\"0\" y=\"50\" width=\"190\" height=\"5\"><text>[Orders.Notes]</text></rich>")
                .arg(order.toHtmlEscaped()),
            "canGrow=\"true\"");
        ReportEngine engine;
        QVERIFY(load(engine, reportXml(ordersDataset(), bands)));
        QVERIFY(engine.setFont("OrderNotes", "Times New Roman", 14));
        QVERIFY(engine.setText("Inscription", "[In loving memory]"));
        QVERIFY(engine.prepare(provider));
        const PreparedReport& report = engine.preparedReport();
        const PreparedPage& page = report.pages.first();

        const PreparedObject* notes = page.objectsNamed("Notes").first();
        QCOMPARE(notes->text, QStringLiteral("Plain bold\nSecond"));
        bool sawBold = false, sawPlain = false;
        for (int i = notes->firstItem; i < notes->firstItem + notes->itemCount; ++i) {
            const PreparedItem& item = page.items.at(i);
            if (item.kind != PreparedItem::Kind::Text)
                continue;
            const bool bold = report.fonts.at(item.font).bold();
            sawBold |= bold && item.text.contains("bold");
            sawPlain |= !bold && item.text.contains("Plain");
        }
        QVERIFY(sawBold && sawPlain);
        QCOMPARE(page.objectsNamed("PlainField").first()->text, QStringLiteral("a < b & c"));

        const PreparedObject* orderNotes = page.objectsNamed("OrderNotes").first();
        QCOMPARE(orderNotes->text, QStringLiteral("Order Notes\nPlain bold\nSecond"));
        for (int i = orderNotes->firstItem; i < orderNotes->firstItem + orderNotes->itemCount; ++i) {
            const PreparedItem& item = page.items.at(i);
            if (item.kind != PreparedItem::Kind::Text)
                continue;
            QCOMPARE(report.fonts.at(item.font).family(), QStringLiteral("Times New Roman"));
            QCOMPARE(report.fonts.at(item.font).pointSizeF(), 14.0);
            if (item.text == QLatin1String("Order Notes"))
                QVERIFY(report.fonts.at(item.font).bold());
        }
        QCOMPARE(page.objectsNamed("Inscription").first()->text, QStringLiteral("[In loving memory]"));
    }

    // Hidden objects do not print; objects that are not printable are prepared, marked so.
    void visibilityAndPrintability() {
        MemoryReportData provider;
        provider.addTable("OrderHead.DB", orderColumns(), orderRows(1));
        const QByteArray xml = reportXml(
            ordersDataset(),
            band("summary", 30,
                 memo("DueOnTxt", 0, 0, 60, 8, "Due", "", "<frame sides=\"all\" shadow=\"1\"/>") +
                     memo("PayNow", 0, 10, 60, 8, "Pay now", "visible=\"false\"") + memo("Rich6", 0, 20, 60, 8, "Foundations")));
        ReportEngine engine;
        QVERIFY(load(engine, xml));
        QVERIFY(engine.setVisible("PayNow", true));
        QVERIFY(engine.setVisible("Rich6", false));
        QVERIFY(engine.setPrintable("DueOnTxt", false));
        QVERIFY(engine.prepare(provider));
        const PreparedPage& page = engine.preparedReport().pages.first();
        QCOMPARE(page.objectsNamed("PayNow").size(), 1);
        QVERIFY(page.objectsNamed("Rich6").isEmpty());
        const PreparedObject* due = page.objectsNamed("DueOnTxt").first();
        QVERIFY(!due->printable);
        QCOMPARE(due->itemCount, 4);  // shadow, background, text, frame
        for (int i = due->firstItem; i < due->firstItem + due->itemCount; ++i)
            QVERIFY(!page.items.at(i).printable);
    }
};

std::unique_ptr<QObject> makePrepareTest() { return std::make_unique<PrepareTest>(); }

#include "tst_prepare.moc"
