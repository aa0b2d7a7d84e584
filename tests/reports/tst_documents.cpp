// The order documents, the statement and the stock lists as the report host produces them
// with the default templates: the texts the program builds, their fonts, which blocks show
// and which print, checked on the prepared pages; and the rules behind the texts as plain
// functions.

#include "ReportsFixture.h"

#include "reports/DocumentKinds.h"
#include "reports/DocumentLinks.h"
#include "reports/DocumentTexts.h"
#include "reports/ReportTexts.h"
#include "orders/SummaryPaymentsLink.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace reportstest;

namespace {

const QDateTime kNow(QDate(2026, 3, 10), QTime(12, 0));
const QString Order = QStringLiteral("260301/090000");
const QString Other = QStringLiteral("260302/090000");

}  // namespace

class TestDocuments : public QObject {
    Q_OBJECT

    Fixture f;

    // Every line is written with Index 1, VAT at 20% and the price including VAT at 1.2 times,
    // e.g. exc 150 gives VAT 30 and 180 in all.
    void addLine(const QString& orderNo, const QString& description, double exc = 10.0)
    {
        testdb::writeRow(QStringLiteral("OrderLines.db"), {{"OrderNo", orderNo}, {"Index", 1}, {"Description", description},
                                                   {"PriceExcVAT", exc}, {"VAT", exc * 0.2}, {"PriceIncVAT", exc * 1.2}});
    }

private slots:
    // UK English for the whole run, so money prints as £50.00 and dates day first.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    // A fresh fixture at kNow with the default templates copied in; tests that set host fields
    // call makeHost themselves.
    void init()
    {
        f.setUp(kNow);
        f.copyTemplates();
    }
    void cleanup() { f.tearDown(); }

    // ------------------------------------------------------------ the texts as rules

    void detailsBlocks_data()
    {
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QString>("details1");
        QTest::addColumn<QString>("details2");
        const QVariantMap none{{"photoTile", txt("No Tile")}, {"fc", txt("NON")}, {"tubType", txt("NONE")}, {"pebChip", txt("NONE")}};
        // Copies the "nothing" values and inserts each key given, replacing the default of the
        // same name.
        const auto with = [&](const QVariantMap& more) {
            QVariantMap v = none;
            for (auto it = more.cbegin(); it != more.cend(); ++it)
                v.insert(it.key(), it.value());
            return v;
        };
        QTest::newRow("nothing") << none << QString() << QString();
        // "NONE" and "no tile" in any case count as no photo tile, as "No Tile" does.
        QTest::newRow("photo tile none in capitals") << with({{"photoTile", txt("NONE")}}) << QString() << QString();
        QTest::newRow("photo tile no tile any case") << with({{"photoTile", txt("no tile")}}) << QString() << QString();
        // A photo tile adds its text and a CRLF to the first block even when nothing follows it.
        QTest::newRow("photo tile") << with({{"photoTile", txt("OVAL 5X7")}}) << txt("OVAL 5X7\r\n") << QString();
        QTest::newRow("extra flower container") << with({{"fc", txt("2LR")}}) << txt("Extra Flower Container") << QString();
        // The flower container code matches whatever its case: "2nw" gives the two new containers
        // text.
        QTest::newRow("two new, small letters") << with({{"fc", txt("2nw")}}) << txt("Two New Flower Container") << QString();
        QTest::newRow("other container") << with({{"fc", txt("1LR")}}) << txt("Flower Container") << QString();
        QTest::newRow("tile then container") << with({{"photoTile", txt("OVAL")}, {"fc", txt("2LR")}})
                                            << txt("OVAL\r\nExtra Flower Container") << QString();
        // A ground anchor puts "Ground Anchor" in the first block and "NAMM Pinning" in the
        // second.
        QTest::newRow("only ground anchor") << with({{"groundAnchor", true}}) << txt("Ground Anchor") << txt("NAMM Pinning");
        QTest::newRow("incy, frame, anchor, clean")
            << with({{"incy", true}, {"pictureFrame", true}, {"groundAnchor", true}, {"clean", true}})
            << txt("INCY\r\nPicture Frame\r\n\r\nGround Anchor\r\nClean") << txt("NAMM Pinning");
        // The tub text ends in a space after the tub type.
        QTest::newRow("tub") << with({{"tub", txt("Granite")}, {"tubType", txt("Oval")}}) << QString() << txt("Granite Oval ");
        QTest::newRow("chippings") << with({{"pebChip", txt("Marble")}, {"pebChipColour", txt("White")}, {"pebChipQty", 3.0}})
                                   << QString() << txt("Marble (White) x 3");
        // With a new foundation, the pinning, the tub and the chippings, the second block holds
        // four lines joined by CRLF, the quantity printed as 2.5.
        QTest::newRow("foundation, anchor, tub, chippings")
            << with({{"newFoundation", true}, {"groundAnchor", true}, {"tub", txt("Granite")}, {"tubType", txt("Oval")},
                     {"pebChip", txt("Marble")}, {"pebChipColour", txt("White")}, {"pebChipQty", 2.5}})
            << txt("Ground Anchor") << txt("New Foundation\r\nNAMM Pinning\r\nGranite Oval \r\nMarble (White) x 2.5");
    }

    // Keys a row leaves out read as an empty string, false or 0 in the values passed to the two
    // rules.
    void detailsBlocks()
    {
        QFETCH(QVariantMap, values);
        QFETCH(QString, details1);
        QFETCH(QString, details2);
        reports::WorkSheetValues v;
        v.photoTile = values.value("photoTile").toString();
        v.flowerContainer = values.value("fc").toString();
        v.incy = values.value("incy").toBool();
        v.pictureFrame = values.value("pictureFrame").toBool();
        v.groundAnchor = values.value("groundAnchor").toBool();
        v.clean = values.value("clean").toBool();
        v.newFoundation = values.value("newFoundation").toBool();
        v.tub = values.value("tub").toString();
        v.tubType = values.value("tubType").toString();
        v.pebChip = values.value("pebChip").toString();
        v.pebChipColour = values.value("pebChipColour").toString();
        v.pebChipQty = values.value("pebChipQty").toDouble();
        QCOMPARE(reports::orderDetails1(v), details1);
        QCOMPARE(reports::orderDetails2(v), details2);
    }

    // The smaller text rules, each called with plain values.
    void smallerTexts()
    {
        // A balance under 0.01 counts as a receipt: 0.009 and any negative do, 0.01 does not.
        QVERIFY(reports::isReceipt(0.009));
        QVERIFY(reports::isReceipt(-12.5));
        QVERIFY(!reports::isReceipt(0.01));
        // Foundations work matches these exact starred texts: without the star, in small letters
        // or with a trailing space the line does not count.
        QVERIFY(reports::hasFoundationsWork({txt("Inscription"), txt("NAMM Pinnings*")}));
        QVERIFY(!reports::hasFoundationsWork({txt("New Foundations"), txt("new foundations*"), txt("NAMM Pinnings* ")}));
        // Rabbi, stone and position each on a labelled line joined by CRLF; with no rabbi or
        // position only the stone line is left, still ending in CRLF.
        QCOMPARE(reports::priorityJobText(txt("LEVINE"), txt("GREY"), txt("UPRIGHT")),
                 txt("Rabbi LEVINE\r\nStone : GREY\r\nPosition : UPRIGHT"));
        QCOMPARE(reports::priorityJobText(QString(), txt("GREY"), QString()), txt("Stone : GREY\r\n"));
        // A heading, then each item indented by three spaces on its own CRLF line; an empty list
        // gives no text at all, not the heading alone.
        QCOMPARE(reports::sundriesText({txt("VASE"), txt("LANTERN")}), txt("Sundries\r\n   VASE\r\n   LANTERN"));
        QCOMPARE(reports::additionsText({txt("A"), txt("B")}), txt("Additions\r\n   A\r\n   B"));
        QCOMPARE(reports::sundriesText({}), QString());
        QCOMPARE(reports::additionsText({}), QString());
        // "none" gives no custom order text; any other stone is put under the heading.
        QCOMPARE(reports::customOrderText(txt("none")), QString());
        QCOMPARE(reports::customOrderText(txt("BLACK GRANITE")), txt("Custom Order\r\nBLACK GRANITE"));
        // No heading when no lettering is required or the lettering is empty; otherwise 28 spaces
        // before the sentence.
        QCOMPARE(reports::workSheetInscriptionHeading(txt("NO LETTERING REQUIRED")), QString());
        QCOMPARE(reports::workSheetInscriptionHeading(QString()), QString());
        QCOMPARE(reports::workSheetInscriptionHeading(txt("Gold Leaf")),
                 QString(28, u' ') + txt("Inscription in Gold Leaf to read:"));
    }

    // ------------------------------------------------------------ quotation, invoice, receipt

    void quotation()
    {
        // A two-line inscription, to show the quotation keeps its line break.
        f.addOrder(Order, {{"Name", txt("Ann Archer")}, {"Inscription", txt("IN LOVING MEMORY\nOF JOHN")}});
        f.addOrder(Other, {{"Name", txt("Bob Baker")}});
        addLine(Order, txt("Inscription using 'Gold Leaf'"));
        addLine(Order, txt("New Foundations*"), 150);
        // A line of the other order, which must not appear among this quotation's lines.
        addLine(Other, txt("HEADSTONE FOR BAKER"));
        QVERIFY(f.goTo(Order));
        const PreparedReport report = f.run(reports::Quotation);
        savePdf(report, QStringLiteral("quotation"));
        QCOMPARE(textOf(report, txt("DocumentTypeTxt")), txt("Quotation"));
        QCOMPARE(fontsOf(report, txt("DocumentTypeTxt")), QStringList{txt("Times New Roman 18 bold")});
        QCOMPARE(textOf(report, txt("InscriptionTxt")), txt("IN LOVING MEMORY\nOF JOHN"));
        QCOMPARE(fontsOf(report, txt("InscriptionTxt")), QStringList{txt("Times New Roman 12")});
        QCOMPARE(textOf(report, txt("AddressTxt")), txt("Ann Archer\n1 Acre Lane\nElland\nHX5 0AA"));
        QCOMPARE(textOf(report, txt("InscriptionHeader")), txt("Inscription to read:"));  // the template's own
        QVERIFY(prints(report, txt("TOCText")));
        QVERIFY(prints(report, txt("Rich6")));  // foundations work
        // These objects must not be placed at all, which is stronger than being placed and not
        // printing.
        for (const char* off : {"Rich5", "Rich7", "PayNow", "PaidInFull", "TOCExtPaid", "Memo4", "Memo5", "Memo6", "Memo7"})
            QVERIFY2(placed(report, txt(off)).isEmpty(), off);
        // Only printing is checked here, so the object may be placed without printing.
        QVERIFY(!prints(report, txt("DueOnTxt")));
        QVERIFY(prints(report, txt("Agree1Txt")) && prints(report, txt("Agree2Txt")));
        QCOMPARE(textsOf(report, txt("LineDescription")),
                 (QStringList{txt("Inscription using 'Gold Leaf'"), txt("New Foundations*")}));
        // One page, and the run asked no question and showed no message.
        QCOMPARE(report.pageCount(), 1);
        QVERIFY(f.script->questions().isEmpty());
    }

    // Rows on both sides of the 0.01 boundary, with an overpaid order as a receipt.
    void invoiceOrReceipt_data()
    {
        QTest::addColumn<double>("balance");
        QTest::addColumn<QString>("type");
        QTest::newRow("0.009 is nothing owed") << 0.009 << txt("Receipt");
        QTest::newRow("nothing owed") << 0.0 << txt("Receipt");
        QTest::newRow("overpaid") << -25.0 << txt("Receipt");
        QTest::newRow("a penny owed") << 0.01 << txt("Invoice");
        QTest::newRow("owed") << 1234.5 << txt("Invoice");
    }

    void invoiceOrReceipt()
    {
        QFETCH(double, balance);
        QFETCH(QString, type);
        f.addOrder(Order, {{"Balance", balance}});
        addLine(Order, txt("HEADSTONE"));
        QVERIFY(f.goTo(Order));
        // makeHost returns the host to set before running; the inscription is kept here so its
        // blocks can be checked.
        f.makeHost().HideInvoiceInscription = false;
        const PreparedReport report = f.run(reports::Invoice);
        QCOMPARE(textOf(report, txt("DocumentTypeTxt")), type);
        QCOMPARE(fontsOf(report, txt("DocumentTypeTxt")), QStringList{txt("Times New Roman 18 bold")});
        const bool receipt = type == txt("Receipt");
        // Receipt and invoice swap two pairs of objects: the paid-in-full notes against the
        // pay-now and terms texts.
        QCOMPARE(prints(report, txt("PaidInFull")), receipt);
        QCOMPARE(prints(report, txt("TOCExtPaid")), receipt);
        QCOMPARE(prints(report, txt("PayNow")), !receipt);
        QCOMPARE(prints(report, txt("TOCText")), !receipt);
        for (const char* shown : {"Memo4", "Memo5", "Memo6", "Memo7"})
            QVERIFY2(prints(report, txt(shown)), shown);
        for (const char* off : {"DueOnTxt", "Agree1Txt", "Agree2Txt", "AgreeLine", "Rich5", "Rich6", "Rich7"})
            QVERIFY2(placed(report, txt(off)).isEmpty(), off);
        // The invoice has its own heading text and font, unlike the quotation, which keeps the
        // template's heading.
        QCOMPARE(textOf(report, txt("InscriptionHeader")), txt("Inscription read:"));
        QCOMPARE(fontsOf(report, txt("InscriptionHeader")), QStringList{txt("ZurichCalligraphic 18")});
        // Only the first line of the inscription is expected here, the fixture's default.
        QCOMPARE(textOf(report, txt("InscriptionTxt")), txt("IN LOVING MEMORY"));
        QCOMPARE(textOf(report, txt("AddressTxt")), txt("Ann Archer\n1 Acre Lane\nElland\nHX5 0AA"));
        savePdf(report, receipt ? QStringLiteral("receipt") : QStringLiteral("invoice"));
    }

    // With the inscription hidden, its heading and text are not placed at all, while the
    // foundations note still prints.
    void invoiceCanLeaveTheInscriptionOff()
    {
        f.addOrder(Order);
        addLine(Order, txt("NAMM Pinnings*"));
        QVERIFY(f.goTo(Order));
        f.makeHost().HideInvoiceInscription = true;
        const PreparedReport report = f.run(reports::Invoice);
        QVERIFY(!report.isEmpty());
        QVERIFY(placed(report, txt("InscriptionHeader")).isEmpty());
        QVERIFY(placed(report, txt("InscriptionTxt")).isEmpty());
        QVERIFY(prints(report, txt("Rich6")));  // pinnings are foundations work
    }

    // The invoice names the inscription without its lettering; the stored line is put back
    // after the run however it went: printed, template missing, or preparing failed.
    void invoiceInscriptionLine_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("printed") << txt("printed");
        QTest::newRow("previewed") << txt("previewed");
        QTest::newRow("template missing") << txt("missing");
        QTest::newRow("preparing fails") << txt("fails");
    }

    // Writes an inscription line that the run shortens while it prepares the invoice, then checks
    // the stored row after each of the four endings.
    void invoiceInscriptionLine()
    {
        QFETCH(QString, how);
        f.addOrder(Order, {{"Lettering", txt("Gold Leaf")}});
        addLine(Order, txt("HEADSTONE"));
        // The row id is kept to read the stored fields back after the run.
        const qint64 line = testdb::writeRow(QStringLiteral("OrderLines.db"),
                                     {{"OrderNo", Order}, {"Index", 4}, {"Description", txt("Inscription using 'Gold Leaf'")},
                                      {"PriceExcVAT", 50.0}, {"VAT", 10.0}, {"PriceIncVAT", 60.0}});
        QVERIFY(f.goTo(Order));
        TReportsForm& host = f.makeHost();
        QStringList seen;
        // With the template removed, the run reports exactly one message.
        if (how == txt("missing"))
            QVERIFY(QFile::remove(txt("Reports/QVDB Blank.fr3")));
        if (how == txt("fails")) {
            // A template whose lines come from a table that does not exist.
            QFile t(txt("Reports/QVDB Blank.fr3"));
            QVERIFY(t.open(QIODevice::WriteOnly));
            t.write("<report version=\"1\"><datasets><dataset name=\"OrderLineTable\" table=\"Gone.DB\"/></datasets>"
                    "<bands><band kind=\"masterData\" dataset=\"OrderLineTable\" height=\"5\"/></bands></report>");
        }
        if (how == txt("previewed")) {
            // With preview on, the catcher reads the stored description while the preview is open;
            // it is expected shortened to "Inscription " at that moment.
            host.NoPreview = false;
            f.script->onModal(QStringLiteral("ReportPreview"), [&](QDialog&) {
                seen << testdb::storedValue(QStringLiteral("OrderLines.db"), line, QStringLiteral("Description")).toString();
                return int(QDialog::Rejected);
            });
        }
        const PreparedReport report = f.run(reports::Invoice);
        if (how == txt("printed"))
            QVERIFY(textsOf(report, txt("LineDescription")).contains(txt("Inscription ")));
        if (how == txt("previewed"))
            QCOMPARE(seen, QStringList{txt("Inscription ")});
        if (how == txt("missing"))
            QCOMPARE(f.messages().size(), 1);
        if (how == txt("fails"))
            QVERIFY(f.messages().last().content.contains(txt("Gone.DB")));
        // After every ending, the host no longer counts the line as shortened and the stored
        // description and prices are as written.
        QVERIFY(!host.inscriptionLineShortened());
        QCOMPARE(testdb::storedValue(QStringLiteral("OrderLines.db"), line, QStringLiteral("Description")).toString(),
                 txt("Inscription using 'Gold Leaf'"));
        QCOMPARE(testdb::storedValue(QStringLiteral("OrderLines.db"), line, QStringLiteral("Index")).toInt(), 0);
        QCOMPARE(testdb::storedValue(QStringLiteral("OrderLines.db"), line, QStringLiteral("PriceExcVAT")).toDouble(), 50.0);
        QCOMPARE(testdb::storedValue(QStringLiteral("OrderLines.db"), line, QStringLiteral("VAT")).toDouble(), 10.0);
        QCOMPARE(testdb::storedValue(QStringLiteral("OrderLines.db"), line, QStringLiteral("PriceIncVAT")).toDouble(), 60.0);
    }

    // ------------------------------------------------------------ work sheet

    void workSheet_data()
    {
        QTest::addColumn<QVariantMap>("header");
        QTest::addColumn<QStringList>("sundries");
        QTest::addColumn<QStringList>("additions");
        QTest::addColumn<QStringList>("expected");  // object=text, or object hidden with "object!"
        // On a plain order every optional block is hidden, and the heading is the worksheet
        // heading of Gold Leaf: 28 spaces and the sentence.
        QTest::newRow("plain order")
            << QVariantMap{} << QStringList{} << QStringList{}
            << QStringList{txt("KerbsRich!"), txt("SundriesRich!"), txt("AddiRich!"), txt("CustomOrder!"), txt("StoneRich!"),
                           txt("OrderDetails1!"), txt("OrderDetails2!"), txt("OrderNotes!"),
                           txt("InscriptionHeader=                            Inscription in Gold Leaf to read:"),
                           txt("InscriptionTxt=IN LOVING MEMORY")};
        // With no lettering required the worksheet heading is empty and the template's own heading
        // shows instead.
        QTest::newRow("no lettering required")
            << QVariantMap{{"Lettering", txt("NO LETTERING REQUIRED")}} << QStringList{} << QStringList{}
            << QStringList{txt("InscriptionHeader=Inscription to read:"), txt("InscriptionTxt=IN LOVING MEMORY")};
        // Without an inscription both the heading and the text are left off.
        QTest::newRow("no inscription")
            << QVariantMap{{"Inscription", QString()}} << QStringList{} << QStringList{}
            << QStringList{txt("InscriptionHeader!"), txt("InscriptionTxt!")};
        // Unset kerb fields still print their labels: an empty foot stone and "  x NONE" for the
        // chippings.
        QTest::newRow("kerbs, sundries, additions, custom stone")
            << QVariantMap{{"Kerb", txt("GRAVE")}, {"KerbColour", txt("GREY")}, {"Stone", txt("Black Granite Book")}}
            << QStringList{txt("VASE"), txt("LANTERN")} << QStringList{txt("EXTRA LETTERS"), txt("DESIGN")}
            << QStringList{txt("KerbsRich=Kerbs\nSide: GRAVE\nColour: GREY\nFoot Stone: \nPebbles/Chippings:  x NONE"),
                           txt("SundriesRich=Sundries\n   VASE\n   LANTERN"), txt("AddiRich=Additions\n   EXTRA LETTERS\n   DESIGN"),
                           txt("CustomOrder=Custom Order\nBlack Granite Book")};
        // The rules join lines with CRLF, while the prepared texts show "\n"; the HTML notes print
        // as plain text under a heading.
        QTest::newRow("details")
            << QVariantMap{{"FC", txt("2nw")}, {"GroundAnchor", true}, {"Tub", txt("Granite")}, {"TubType", txt("Oval")},
                           {"PebChip", txt("Marble")}, {"PebChipColour", txt("White")}, {"PebChipQty", 3.0},
                           {"Notes", txt("<p>Ring first</p>")}}
            << QStringList{} << QStringList{}
            << QStringList{txt("OrderDetails1=Two New Flower Container\nGround Anchor"),
                           txt("OrderDetails2=NAMM Pinning\nGranite Oval \nMarble (White) x 3"),
                           txt("OrderNotes=Order Notes\nRing first")};
    }

    void workSheet()
    {
        QFETCH(QVariantMap, header);
        QFETCH(QStringList, sundries);
        QFETCH(QStringList, additions);
        QFETCH(QStringList, expected);
        f.addOrder(Order, header);
        f.addOrder(Other);
        for (const QString& s : sundries)
            testdb::writeRow(QStringLiteral("Sundries.DB"), {{"OrderNo", Order}, {"Description", s}});
        for (const QString& a : additions)
            testdb::writeRow(QStringLiteral("Additions.DB"), {{"OrderNo", Order}, {"Description", a}});
        // A sundry of the other order, which must not reach this work sheet.
        testdb::writeRow(QStringLiteral("Sundries.DB"), {{"OrderNo", Other}, {"Description", txt("NOT THIS ORDER'S")}});
        addLine(Order, txt("HEADSTONE"));
        QVERIFY(f.goTo(Order));
        const PreparedReport report = f.run(reports::WorkSheet);
        QCOMPARE(report.pageCount(), 1);
        for (const QString& e : expected) {
            if (e.endsWith(u'!')) {
                QVERIFY2(placed(report, e.chopped(1)).isEmpty(), qPrintable(e));
                continue;
            }
            // section splits at the first '=' and keeps everything after it, so an expected text
            // could itself hold '='.
            const QString object = e.section(u'=', 0, 0);
            QCOMPARE(textOf(report, object), e.section(u'=', 1));
        }
        // Fonts are checked only for blocks the row expects to show.
        if (!sundries.isEmpty())
            QCOMPARE(fontsOf(report, txt("SundriesRich")), QStringList{txt("Times New Roman 12")});
        if (!additions.isEmpty())
            QCOMPARE(fontsOf(report, txt("AddiRich")), QStringList{txt("Times New Roman 10")});
        // The 16-point font is checked only when the heading is the Gold Leaf one.
        if (textsOf(report, txt("InscriptionHeader")).value(0).contains(txt("Gold Leaf")))
            QCOMPARE(fontsOf(report, txt("InscriptionHeader")), QStringList{txt("ZurichCalligraphic 16")});
        if (!placed(report, txt("InscriptionTxt")).isEmpty())
            QCOMPARE(fontsOf(report, txt("InscriptionTxt")), QStringList{txt("Times New Roman 12")});
        // The job address block, in Times New Roman of 10 points.
        QCOMPARE(textOf(report, txt("Address")),
                 txt("Ann Archer\n1 Acre Lane\nElland\nHX5 0AA\nOrder No. 260301/090000\nRef No. ABCDEFGH"));
        QCOMPARE(fontsOf(report, txt("Address")), QStringList{txt("Times New Roman 10")});
        // The data tag names the PDF, with its spaces turned into dashes.
        savePdf(report, QStringLiteral("worksheet-") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
    }

    // A hidden block gives up its room: the next block follows the last one shown.
    void workSheetClosesUpHiddenBlocks()
    {
        f.addOrder(Order, {{"Kerb", txt("GRAVE")}, {"GroundAnchor", true}});
        QVERIFY(f.goTo(Order));
        const PreparedReport report = f.run(reports::WorkSheet);
        const QList<const reportengine::PreparedObject*> kerbs = placed(report, txt("KerbsRich"));
        const QList<const reportengine::PreparedObject*> details = placed(report, txt("OrderDetails1"));
        QCOMPARE(kerbs.size(), 1);
        QCOMPARE(details.size(), 1);
        QVERIFY(placed(report, txt("SundriesRich")).isEmpty());
        // Rectangles are in dots at 1200 per inch, so dots times 25.4/1200 gives mm, e.g. 47 dots
        // is about 0.99 mm; the gap must be positive and under 3 mm.
        const double gapMm = (details.first()->rect.top() - kerbs.first()->rect.bottom()) * 25.4 / 1200.0;
        QVERIFY2(gapMm > 0 && gapMm < 3, qPrintable(QString::number(gapMm)));
    }

    void workSheetPriorityJob_data()
    {
        QTest::addColumn<bool>("rowPresent");
        QTest::newRow("its row") << true;
        QTest::newRow("row missing") << false;
    }

    void workSheetPriorityJob()
    {
        QFETCH(bool, rowPresent);
        // Both orders are flagged; the other order's row must not stand in when this order has
        // none, so the block is left off instead.
        f.addOrder(Order, {{"IsJewish", true}});
        f.addOrder(Other, {{"IsJewish", true}});
        testdb::writeRow(QStringLiteral("Jewish.DB"), {{"OrderNo", Other}, {"Rabbi", txt("OTHER")}, {"Stone", txt("OTHER STONE")}});
        if (rowPresent)
            testdb::writeRow(QStringLiteral("Jewish.DB"),
                     {{"OrderNo", Order}, {"Rabbi", txt("M. LEVINE")}, {"Stone", txt("GREY GRANITE")}, {"Position", txt("UPRIGHT")}});
        QVERIFY(f.goTo(Order));
        const PreparedReport report = f.run(reports::WorkSheet);
        if (rowPresent) {
            QCOMPARE(textOf(report, txt("StoneRich")), txt("Rabbi M. LEVINE\nStone : GREY GRANITE\nPosition : UPRIGHT"));
            QVERIFY(prints(report, txt("StoneRich")));
            QCOMPARE(fontsOf(report, txt("StoneRich")), QStringList{txt("Times New Roman 10")});
        } else {
            QVERIFY(placed(report, txt("StoneRich")).isEmpty());
        }
    }

    // ------------------------------------------------------------ revisions, R&R sheet

    void inscriptionRevisions()
    {
        f.addOrder(Order, {{"ContactNos", txt("01422 000000")}});
        // One revision of this order and one of the other; only this order's revision may print.
        testdb::writeRow(QStringLiteral("IncyLog.DB"), {{"OrderNo", Order}, {"Index", 1.0}, {"ChangeDate", QDate(2026, 3, 2)},
                                                {"Reason", txt("SPELLING")}, {"Incy", txt("IN LOVNG MEMORY")}});
        testdb::writeRow(QStringLiteral("IncyLog.DB"), {{"OrderNo", Other}, {"Index", 1.0}, {"Incy", txt("OTHER ORDER")}});
        QVERIFY(f.goTo(Order));
        const PreparedReport report = f.run(reports::InscriptionRevisions);
        QCOMPARE(textOf(report, txt("Address")),
                 txt("Ann Archer\n1 Acre Lane\nElland\nHX5 0AA\n01422 000000\nOrder No. 260301/090000\nRef No. ABCDEFGH"));
        QCOMPARE(fontsOf(report, txt("Address")), QStringList{txt("Times New Roman 10")});
        // Every text of every page is gathered, so the revision is found wherever it lands.
        QStringList all;
        for (const reportengine::PreparedPage& page : report.pages)
            for (const reportengine::PreparedObject& o : page.objects)
                all << o.text;
        QVERIFY(all.join(u'|').contains(txt("IN LOVNG MEMORY")));
        QVERIFY(!all.join(u'|').contains(txt("OTHER ORDER")));
        savePdf(report, QStringLiteral("revisions"));
    }

    // Expected job text for each combination; the head-stone-only text ends in a space, and with
    // neither only the heading and the indent are left.
    void rnrJobSheet_data()
    {
        QTest::addColumn<bool>("headStone");
        QTest::addColumn<bool>("kerbs");
        QTest::addColumn<QString>("jobRef");
        QTest::addColumn<QString>("details");
        QTest::newRow("both") << true << true << txt("ABCDEFGH") << txt("Job Details\n     Remove Head Stone and Kerbs");
        QTest::newRow("head stone") << true << false << QString() << txt("Job Details\n     Only Remove Head Stone ");
        QTest::newRow("kerbs") << false << true << QString() << txt("Job Details\n     Only Remove Kerbs");
        QTest::newRow("neither") << false << false << QString() << txt("Job Details\n     ");
    }

    void rnrJobSheet()
    {
        QFETCH(bool, headStone);
        QFETCH(bool, kerbs);
        QFETCH(QString, jobRef);
        QFETCH(QString, details);
        f.addOrder(Order, {{"RNR", headStone}, {"RNRKerb", kerbs}});
        testdb::writeRow(QStringLiteral("RNR.DB"), {{"OrderNo", Order}, {"Name", txt("ARCHER")}, {"JobRef", jobRef},
                                            {"CurrentLocation", txt("In Workyard")}});
        QVERIFY(f.goTo(Order));
        const PreparedReport report = f.run(reports::RnRJobSheet);
        QCOMPARE(textOf(report, txt("JobDescTxt")), details);
        QCOMPARE(fontsOf(report, txt("JobDescTxt")), QStringList{txt("Tahoma 24")});
        // The job reference prints only when one was stored.
        QCOMPARE(prints(report, txt("RnRTableJobRef")), !jobRef.isEmpty());
        // The rule itself puts a bare CR after the heading, which shows as "\n" in the prepared
        // text.
        QVERIFY(reports::rnrJobDetailsText(headStone, kerbs).startsWith(txt("Job Details\r     ")));
        savePdf(report, QStringLiteral("rnr-") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
    }

    // ------------------------------------------------------------ statement

    void statementOfPayments()
    {
        f.addOrder(Order, {{"Balance", 70.0}});
        addLine(Order, txt("HEADSTONE"), 100);
        // One payment for this order and a large one for the other, so the statement must list
        // £50.00 alone.
        testdb::writeRow(QStringLiteral("Payments.db"), {{"OrderNo", Order}, {"Date", QDate(2026, 3, 1)}, {"Amount", 50.0}});
        testdb::writeRow(QStringLiteral("Payments.db"), {{"OrderNo", Other}, {"Date", QDate(2026, 3, 1)}, {"Amount", 999.0}});
        QVERIFY(f.goTo(Order));
        const PreparedReport report = f.run(reports::Statement);
        QCOMPARE(textOf(report, txt("AddressTxt")), txt("Ann Archer\n1 Acre Lane\nElland\nHX5 0AA"));
        QCOMPARE(textsOf(report, txt("PaymentAmount")), QStringList{txt("£50.00")});
        savePdf(report, QStringLiteral("statement"));

        // The payments window's "Statement" shows it in the preview.
        reports::installDocumentLinks();
        int previews = 0;
        f.script->onModal(QStringLiteral("ReportPreview"), [&](QDialog&) {
            ++previews;
            return int(QDialog::Rejected);
        });
        // Set first, so the check at the end shows the link turned preview back on for the
        // statement.
        f.host->NoPreview = true;
        orders::printStatement(nullptr);
        QCOMPARE(previews, 1);
        QCOMPARE(f.host->DocumentKind, int(reports::Statement));
        QVERIFY(!f.host->NoPreview);
    }

    // ------------------------------------------------------------ stock lists

    void stockLists_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QStringList>("items");
        // Three stock rows; the all-stock list orders them by description.
        QTest::newRow("all stock") << int(reports::StockAll) << txt("All Stock")
                                   << QStringList{txt("GREY GRANITE"), txt("LANTERN"), txt("VASE")};  // by description
        QTest::newRow("stones only") << int(reports::StockStones) << txt("Stones Only") << QStringList{txt("GREY GRANITE")};
        QTest::newRow("accessories only") << int(reports::StockAccessories) << txt("Accessories Only")
                                          << QStringList{txt("LANTERN"), txt("VASE")};
        // Only the lantern is low: 0 is below its level of 1, while the vase's 2 equals its level
        // of 2.
        QTest::newRow("low stock") << int(reports::StockLow) << txt("Low Stock") << QStringList{txt("LANTERN")};
    }

    void stockLists()
    {
        QFETCH(int, kind);
        QFETCH(QString, description);
        QFETCH(QStringList, items);
        testdb::writeRow(QStringLiteral("Stock.DB"), {{"Description", txt("GREY GRANITE")}, {"IsStone", true}, {"Stock", 5}, {"ReorderLvl", 1}});
        testdb::writeRow(QStringLiteral("Stock.DB"), {{"Description", txt("VASE")}, {"IsStone", false}, {"Stock", 2}, {"ReorderLvl", 2}});
        testdb::writeRow(QStringLiteral("Stock.DB"), {{"Description", txt("LANTERN")}, {"IsStone", false}, {"Stock", 0},
                                              {"ReorderLvl", 1}, {"Reorder", true}});
        // Whatever filter the template was saved with, the list's own is in force.
        QFile t(txt("Reports/StockList.fr3"));
        QVERIFY(t.open(QIODevice::ReadOnly));
        QByteArray xml = t.readAll();
        t.close();
        // Writes a filter that would keep only the vase into the template's dataset; each list
        // must still show its own rows.
        xml.replace("<dataset name=\"StockTable\" table=\"Stock.DB\"/>",
                    "<dataset name=\"StockTable\" table=\"Stock.DB\" filter=\"(Description = 'VASE')\" filtered=\"true\"/>");
        QVERIFY(t.open(QIODevice::WriteOnly | QIODevice::Truncate));
        t.write(xml);
        t.close();
        // No order is made current, since the stock lists do not read one.
        const PreparedReport report = f.run(kind);
        QCOMPARE(textOf(report, txt("ReportDesc")), description);
        QCOMPARE(fontsOf(report, txt("ReportDesc")), QStringList{txt("Times New Roman 12")});
        QCOMPARE(textsOf(report, txt("StockDescription")), items);
        savePdf(report, QStringLiteral("stock-") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
    }

    // The low stock list marks what is low first; equal is not low.
    void lowStock()
    {
        // The granite is at its re-order level but flagged beforehand, so the run clears its flag;
        // the vase, 1 below its level of 2, gets flagged and listed.
        const qint64 granite = testdb::writeRow(QStringLiteral("Stock.DB"), {{"Description", txt("GREY GRANITE")}, {"IsStone", true},
                                                                     {"Stock", 1}, {"ReorderLvl", 1}, {"Reorder", true}});
        const qint64 vase = testdb::writeRow(QStringLiteral("Stock.DB"), {{"Description", txt("VASE")}, {"Stock", 1}, {"ReorderLvl", 2}});
        f.makeHost();
        // Returns 1 here, with one low item printed as a low stock list, and 0 below when none is
        // low.
        QCOMPARE(reports::printLowStock(nullptr), 1);
        QCOMPARE(f.printed.size(), 1);
        QCOMPARE(f.printedKinds, QList<int>{reports::StockLow});
        QCOMPARE(textsOf(f.printed.first(), txt("StockDescription")), QStringList{txt("VASE")});
        QCOMPARE(testdb::storedValue(QStringLiteral("Stock.DB"), granite, QStringLiteral("Reorder")).toBool(), false);
        QCOMPARE(testdb::storedValue(QStringLiteral("Stock.DB"), vase, QStringLiteral("Reorder")).toBool(), true);

        // Restocked: the message, and no list.
        engine::TableView stock(f.connection(), data::tableDef(QStringLiteral("Stock.DB")));
        stock.open();
        QVERIFY(stock.gotoRowId(vase));
        stock.edit();
        stock.setValue(QStringLiteral("Stock"), 2);
        stock.post();
        f.printed.clear();
        // Nothing is printed, the message says why, and the vase's flag is cleared.
        QCOMPARE(reports::printLowStock(nullptr), 0);
        QVERIFY(f.printed.isEmpty());
        const ui::Question told = f.script->questions().last();
        QCOMPARE(told.title, txt("Nothing to show"));
        QCOMPARE(told.content, txt("There are no stock items below the re-order level"));
        QCOMPARE(testdb::storedValue(QStringLiteral("Stock.DB"), vase, QStringLiteral("Reorder")).toBool(), false);
    }

    // ------------------------------------------------------------ the memorial permit

    // The application form for the grave owner to sign, read back from its PDF: the grave,
    // the fee, the deceased, the inscription, the memorial, the owner and the signature box.
    void permitApplicationReadsBackFromItsPdf()
    {
        // Skipped where pdftotext is not on the path, since the check reads the PDF's text with
        // it.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed (poppler-utils)");
        f.addOrder(Order, {{"Location", txt("NORTH ROAD")}, {"Section", txt("C")}, {"GraveNo", txt("12")},
                           {"Stone", txt("BLACK GRANITE")}, {"QVKHeadSize", txt("24 x 20 x 3")},
                           {"QVKBaseSize", txt("28 x 10 x 6")}, {"NewFoundation", true},
                           {"GraveOwnerName", txt("Mary O'Brien")}, {"GraveOwnerAddress", txt("2 Mill Lane\nElland")},
                           {"GraveOwnerPostCode", txt("HX5 9ZZ")}, {"GraveOwnerRelation", txt("Widow")},
                           {"GraveDeedNo", txt("D-4471")}, {"DeceasedNames", txt("John O'Brien")},
                           {"Inscription", txt("IN LOVING MEMORY\nOF JOHN")}});
        testdb::writeRow(QStringLiteral("Permits.db"), {{"OrderNo", Order}, {"Status", txt("applied")},
                                                        {"Authority", txt("ELLAND TOWN COUNCIL")},
                                                        {"Reference", txt("ETC/2026/31")}, {"Fee", 125.0}});
        QVERIFY(f.goTo(Order));
        const PreparedReport report = f.run(reports::PermitApplication);
        QCOMPARE(report.pageCount(), 1);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("application.pdf"));
        {
            QFile out(pdf);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QVERIFY(reportengine::exportPdf(report, &out));
        }
        QProcess pdftotext;
        // -layout keeps the page's line layout and "-" sends the text to standard output.
        pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(pdftotext.waitForFinished(30000));
        // simplified folds runs of spaces and line breaks into one space, so phrases match however
        // the layout spaced them.
        const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
        // Each wanted phrase must be in the text; a failure prints the phrase and the whole text.
        for (const char* wanted :
             {"Application for a", "Memorial Permit", "ELLAND TOWN COUNCIL", "ETC/2026/31",
              "Cemetery: NORTH ROAD Section: C Grave No. 12", "Permit fee: £125.00", "John O'Brien",
              "IN LOVING MEMORY", "OF JOHN", "Memorial: BLACK GRANITE", "Head: 24 x 20 x 3", "Base: 28 x 10 x 6",
              "Foundation: new foundation", "Mary O'Brien", "2 Mill Lane", "HX5 9ZZ", "Relationship to the deceased: Widow",
              "Deed (grant) no.: D-4471", "Signature of the grave owner"})
            QVERIFY2(text.contains(QString::fromUtf8(wanted)), qPrintable(QString::fromUtf8(wanted) + txt(" in: ") + text));
        savePdf(report, QStringLiteral("permit-application"));
    }

    // The work sheet and the job list name the order's permit: status and reference.
    void workSheetAndJobListNameThePermit()
    {
        // Both orders are selected by the same workstation, so the job list set to that id below
        // holds both.
        f.addOrder(Order, {{"Stone", txt("BLACK GRANITE")}, {"SelectedBy", txt("012")}});
        f.addOrder(Other, {{"SelectedBy", txt("012")}});
        testdb::writeRow(QStringLiteral("Permits.db"),
                         {{"OrderNo", Order}, {"Status", txt("granted")}, {"Reference", txt("NR/77")}});
        QVERIFY(f.goTo(Order));
        // The stored status "granted" prints capitalised, followed by the reference.
        QCOMPARE(textOf(f.run(reports::WorkSheet), txt("PermitTxt")), txt("Permit: Granted   Ref. NR/77"));
        f.makeHost().WorkstationId = txt("012");
        const PreparedReport list = f.run(reports::JobList);
        // The order with no permit shows "n/a " with a trailing space.
        QCOMPARE(textsOf(list, txt("JobPermit")), (QStringList{txt("Granted NR/77"), txt("n/a ")}));
    }
};

QV_TEST_MAIN_BOTH(TestDocuments)

#include "tst_documents.moc"
