// The proof drawing as a document of the report host: a catalogue stone and a custom one
// rendered to PDF and read back with pdftotext (wording, proof number, order, sizes and the
// cut height of every line), the letters drawn at their cut height to the stated scale, and
// a proof the order does not have refused.

#include "reports/ReportsFixture.h"

#include "data/Options.h"
#include "engine/TableView.h"
#include "proofs/ProofDrawing.h"
#include "proofs/ProofRecords.h"
#include "reportengine/ReportTextLayout.h"
#include "reportengine/ReportUnits.h"
#include "reports/DocumentKinds.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QProcess>
#include <QTemporaryDir>

using namespace reportstest;
using namespace proofs;

namespace {

// The text pdftotext reads from a prepared report, with its layout kept.
QString pdfText(const PreparedReport& report)
{
    // The temporary folder and the PDF in it are removed when the function returns; only the
    // extracted text survives.
    QTemporaryDir dir;
    QFile pdf(dir.filePath("proof.pdf"));
    // Returns empty if the file can't be opened or the export fails, so callers test for empty
    // text.
    if (!pdf.open(QIODevice::WriteOnly) || !reportengine::exportPdf(report, &pdf))
        return QString();
    pdf.close();
    QProcess p;
    // The -layout option keeps text on the same line where it stands side by side, and "-" sends
    // the text to standard output.
    p.start("pdftotext", {"-layout", pdf.fileName(), "-"});
    // If pdftotext can't be started or runs longer than 60 seconds, waitForFinished is false and
    // the result is empty.
    if (!p.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

class TestProofDocument : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void proofReadsBack_data();
    void proofReadsBack();
    void missingProofIsSaid();

private:
    Fixture f;
};

void TestProofDocument::init()
{
    // Each test starts a fresh fixture at a fixed date and time, and cleanup tears it down again.
    f.setUp(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    f.copyTemplates();
}

void TestProofDocument::cleanup()
{
    f.tearDown();
}

void TestProofDocument::proofReadsBack_data()
{
    QTest::addColumn<QSizeF>("face");
    QTest::addColumn<QSizeF>("base");
    QTest::addColumn<QString>("sizes");
    QTest::addColumn<QList<int>>("steps");
    QTest::newRow("catalogue stone with base")
        << *parseStoneSize("24 X 20 X 3") << *parseBaseSize("27 X 10 X 6")
        << "Face 610 x 508 mm (24.0 x 20.0 in), base 686 x 152 mm (27.0 x 6.0 in)" << QList<int>{};
    QTest::newRow("custom stone, name line larger")
        << QSizeF(600, 750) << QSizeF() << "Face 600 x 750 mm (23.6 x 29.5 in)" << QList<int>{0, 0, 1};
}

void TestProofDocument::proofReadsBack()
{
    QFETCH(QSizeF, face);
    QFETCH(QSizeF, base);
    QFETCH(QString, sizes);
    QFETCH(QList<int>, steps);
    // The four CRLF-separated lines give four cut heights below.
    const QString wording = "IN LOVING MEMORY\r\nOF\r\nJOHN ARTHUR SMITH\r\n1931 - 2026";
    f.addOrder("261213/090000", {{"Inscription", wording}, {"Location", "Elland Cemetery"}, {"Section", "C"},
                                 {"GraveNo", "114"}});
    QVERIFY(f.goTo("261213/090000"));
    ProofBook book(f.connection(), "261213/090000");
    book.create({wording, "Gold Leaf", face, base}, QDate(2026, 12, 13));
    // Proof numbers count up per order, so the second create returns 2, and the report is asked
    // for that proof.
    QCOMPARE(book.create({wording, "Gold Leaf", face, base}, QDate(2026, 12, 13)), 2);
    // An empty string means the size steps were accepted.
    QCOMPARE(book.setSizeSteps(2, steps), QString());

    f.makeHost().ProofNo = 2;
    const PreparedReport report = f.run(reports::InscriptionProof);
    QCOMPARE(report.pageCount(), 1);
    savePdf(report, QTest::currentDataTag());

    const QString text = pdfText(report);
    QVERIFY2(!text.isEmpty(), "pdftotext read nothing");
    for (const char* expected : {"Inscription Proof 2", "Order No. 261213/090000", "Job letters ABCDEFGH", "Ann Archer",
                                 "Elland Cemetery", "Grave No.: 114", "I approve this inscription as shown",
                                 "IN LOVING MEMORY", "JOHN ARTHUR SMITH", "1931 - 2026"})
        QVERIFY2(text.contains(expected), expected);
    QVERIFY2(text.contains(sizes), qPrintable(text));

    // Each line's cut height stands in the drawing, as the layout works it out.
    engine::TableView options(f.connection(), data::tableDef("Options.db"));
    options.open();
    const LetteringLook look = letteringLook(options, "Gold Leaf");
    const ProofPicture picture = drawProof(*book.proof(2), look, QSizeF(190, 178));
    QVERIFY(picture.heights.fits);
    QCOMPARE(picture.heights.lineMm.size(), 4);
    for (double h : picture.heights.lineMm)
        QVERIFY2(text.contains(QString("%1 mm").arg(h)), qPrintable(QString::number(h)));
    QVERIFY(text.contains(QString("Drawn to scale 1:%1,").arg(picture.scale)));
    if (!steps.isEmpty())
        QVERIFY(picture.heights.lineMm[2] > picture.heights.lineMm[0]);

    // The letters are drawn at their cut height to that scale, in gold.
    const reportengine::PreparedPage& page = report.pages.first();
    bool found = false;
    for (const reportengine::PreparedItem& item : page.items) {
        if (item.kind != reportengine::PreparedItem::Kind::Text || item.text != "JOHN ARTHUR SMITH")
            continue;
        found = true;
        QFont font = report.fonts.at(item.font);
        const double points = font.pointSizeF();
        // Metrics are read at 100 pt and scaled down, so small point sizes don't lose precision to
        // rounding.
        font.setPointSizeF(100);
        const QFontMetricsF m(font, reportengine::referenceDevice());
        // For example, a 25 mm cap height at 100 pt and an 8 pt item give 2 mm, which matches a 20
        // mm cut line at a scale of 10.
        const double capMm = reportengine::dotsToMm(m.capHeight()) * points / 100;
        QVERIFY2(qAbs(capMm - picture.heights.lineMm[2] / picture.scale) < 0.05, qPrintable(QString::number(capMm)));
        QCOMPARE(item.colour, letteringColour("Gold Leaf"));
    }
    QVERIFY(found);
}

void TestProofDocument::missingProofIsSaid()
{
    f.addOrder("261213/090000");
    QVERIFY(f.goTo("261213/090000"));
    f.makeHost().ProofNo = 1;
    const PreparedReport report = f.run(reports::InscriptionProof);
    // A proof the order lacks yields an empty report and exactly one message with this wording.
    QVERIFY(report.isEmpty());
    QCOMPARE(f.messages().size(), 1);
    QCOMPARE(f.messages().first().content, QString("Order 261213/090000 has no proof 1."));
}

QV_TEST_MAIN_BOTH(TestProofDocument)
#include "tst_proofdocument.moc"
