// The proof layout arithmetic (cut heights, sizes, wording lines) and the rules of the proof
// records over a fresh data folder: numbering, sending and deciding, superseding on a new
// proof or a change of wording, the order header's awaiting mark, and the texts the
// editor's badge, the work sheet and the job board show.

#include "DataFolder.h"
#include "TestDb.h"

#include "data/Alias.h"
#include "engine/DbError.h"
#include "engine/TableView.h"
#include "data/Catalogue.h"
#include "data/SchemaUpgrade.h"
#include "engine/SqlDialect.h"
#include "proofs/ProofLayout.h"
#include "proofs/ProofRecords.h"

#include <QApplication>

using namespace proofs;

Q_DECLARE_METATYPE(QList<LineMeasure>)
Q_DECLARE_METATYPE(QList<double>)

class TestProofRules : public QObject {
    Q_OBJECT
private slots:
    void cutHeights_data();
    void cutHeights();
    void stoneSizes_data();
    void stoneSizes();
    void wordingLines();
    void sizeStepsRoundTrip();

    void numberingAndSupersedingByNewProof();
    void sendingAndDeciding();
    void wordingChangeSupersedesApproval();
    void orderHeaderKeepsAwaitingMark();
    void stateTexts();
    void upgradeAddsProofsToAnOlderFolder();
};

void TestProofRules::cutHeights_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("margin");
    QTest::addColumn<QList<LineMeasure>>("lines");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<QList<double>>("expected");

    // 500 mm of width for a line ten times as wide as high: 50 mm; the height allows more.
    QTest::newRow("one line, width decides")
        << 600.0 << 300.0 << 50.0 << QList<LineMeasure>{{10, 0}} << true << QList<double>{50};
    // Five short lines: 200 mm of height over 5 x 1.5 pitches = 26.67, rounded down.
    QTest::newRow("many lines, height decides")
        << 600.0 << 300.0 << 50.0 << QList<LineMeasure>{{2, 0}, {2, 0}, {2, 0}, {2, 0}, {2, 0}} << true
        << QList<double>{26, 26, 26, 26, 26};
    // The longest line decides for all; the short one is cut at the same height.
    QTest::newRow("longest line decides")
        << 600.0 << 600.0 << 25.0 << QList<LineMeasure>{{5, 0}, {11, 0}} << true << QList<double>{50, 50};
    // A line marked larger is cut 1.25 times as high and limits the base by its own width.
    QTest::newRow("line marked larger")
        << 600.0 << 300.0 << 25.0 << QList<LineMeasure>{{10, 1}, {5, 0}} << true << QList<double>{55, 44};
    QTest::newRow("line marked smaller")
        << 600.0 << 300.0 << 25.0 << QList<LineMeasure>{{5, 0}, {10, -1}} << true << QList<double>{68, 55};
    // An empty line takes its place in the height without limiting the width.
    QTest::newRow("blank line between")
        << 600.0 << 250.0 << 25.0 << QList<LineMeasure>{{2, 0}, {0, 0}, {2, 0}} << true << QList<double>{44, 44, 44};
    QTest::newRow("inches face, 24 x 20")
        << 609.6 << 508.0 << 25.4 << QList<LineMeasure>{{12, 0}} << true << QList<double>{46};
    QTest::newRow("margins leave no room")
        << 100.0 << 300.0 << 50.0 << QList<LineMeasure>{{3, 0}} << false << QList<double>{0};
    QTest::newRow("too long to cut 1 mm")
        << 300.0 << 300.0 << 25.0 << QList<LineMeasure>{{600, 0}} << false << QList<double>{0};
    QTest::newRow("no lines") << 600.0 << 300.0 << 25.0 << QList<LineMeasure>{} << false << QList<double>{};
}

void TestProofRules::cutHeights()
{
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(double, margin);
    QFETCH(QList<LineMeasure>, lines);
    QFETCH(bool, fits);
    QFETCH(QList<double>, expected);
    const CutHeights h = proofs::cutHeights(width, height, margin, lines);
    QCOMPARE(h.fits, fits);
    QCOMPARE(h.lineMm, expected);
    // What is printed fits: every line within the width, all lines within the height.
    double stack = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QVERIFY(lines[i].widthPerMm * h.lineMm[i] <= width - 2 * margin + 1e-6);
        stack += h.lineMm[i] * LineSpacing;
    }
    QVERIFY(stack <= height - 2 * margin + 1e-6);
}

void TestProofRules::stoneSizes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("base");
    QTest::addColumn<QSizeF>("expected");  // invalid: refused
    QTest::newRow("catalogue head, inches") << "24 X 20 X 3" << false << QSizeF(609.6, 508);
    QTest::newRow("millimetres by size") << "600 x 750" << false << QSizeF(600, 750);
    QTest::newRow("millimetres named") << "60 x 75 mm" << false << QSizeF(60, 75);
    QTest::newRow("inches named") << "24 x 30 in" << false << QSizeF(609.6, 762);
    QTest::newRow("times sign, decimals") << QString::fromUtf8("24.5\u00d730") << false << QSizeF(622.3, 762);
    QTest::newRow("one number") << "24" << false << QSizeF();
    QTest::newRow("words") << "LARGE" << false << QSizeF();
    QTest::newRow("catalogue base: width and height") << "27 X 10 X 6" << true << QSizeF(685.8, 152.4);
    QTest::newRow("base without height") << "27 X 10" << true << QSizeF();
}

void TestProofRules::stoneSizes()
{
    QFETCH(QString, text);
    QFETCH(bool, base);
    QFETCH(QSizeF, expected);
    const std::optional<QSizeF> size = base ? parseBaseSize(text) : parseStoneSize(text);
    QCOMPARE(size.has_value(), expected.isValid());
    if (size) {
        QVERIFY2(qAbs(size->width() - expected.width()) < 1e-6, qPrintable(QString::number(size->width())));
        QVERIFY2(qAbs(size->height() - expected.height()) < 1e-6, qPrintable(QString::number(size->height())));
    }
}

void TestProofRules::wordingLines()
{
    QCOMPARE(inscriptionLines("\r\nIN LOVING MEMORY  \r\nOF\r\n\r\nJOHN\r\n\r\n"),
             QStringList({"IN LOVING MEMORY", "OF", "", "JOHN"}));
    QVERIFY(sameWording("IN LOVING MEMORY\r\nOF JOHN", "IN LOVING MEMORY \nOF JOHN\n"));
    QVERIFY(!sameWording("IN LOVING MEMORY\r\nOF JOHN", "IN LOVING MEMORY OF JOHN"));
    QVERIFY(!sameWording("OF JOHN", "OF JON"));
    // Wider text is wider in any typeface; an empty line has no width.
    const QFont font(QStringLiteral("DejaVu Serif"));
    QVERIFY(widthPerMm("WWWWWW", font) > widthPerMm("IIIIII", font));
    QCOMPARE(widthPerMm("   ", font), 0.0);
}

void TestProofRules::sizeStepsRoundTrip()
{
    QCOMPARE(sizeStepsText({0, 1, -1, 0, 0}), QString("0,1,-1"));
    QCOMPARE(parseSizeSteps("0,1,-1", 5), QList<int>({0, 1, -1, 0, 0}));
    QCOMPARE(parseSizeSteps("9,-9", 2), QList<int>({MaxSizeStep, -MaxSizeStep}));
    QCOMPARE(parseSizeSteps("", 2), QList<int>({0, 0}));
}

namespace {

const QString Wording = QStringLiteral("IN LOVING MEMORY\r\nOF\r\nJOHN SMITH");

ProofContent content(const QString& wording = Wording)
{
    return {wording, QStringLiteral("Gold Leaf"), QSizeF(600, 750), QSizeF()};
}

qint64 orderRow(const QString& orderNo)
{
    return testdb::writeRow("OrderHead.DB", {{"OrderNo", orderNo}, {"Inscription", Wording}});
}

}  // namespace

void TestProofRules::numberingAndSupersedingByNewProof()
{
    testdb::DataFolder folder;
    orderRow("261213/090000");
    orderRow("261213/100000");
    ProofBook book(data::Alias::connection(), "261213/090000");
    ProofBook other(data::Alias::connection(), "261213/100000");
    const QDate today(2026, 12, 13);
    QCOMPARE(book.create(content(), today), 1);
    QCOMPARE(other.create(content(), today), 1);  // numbered per order
    QCOMPARE(book.markSent(1, "post", today), QString());
    QCOMPARE(book.create(content("IN LOVING MEMORY\r\nOF\r\nJOHN SMYTH"), today), 2);

    const QList<Proof> list = book.proofs();
    QCOMPARE(list.size(), 2);
    QCOMPARE(list[0].status, ProofStatus::Superseded);  // the sent one is no longer chased
    QCOMPARE(list[1].status, ProofStatus::Draft);
    QCOMPARE(list[1].createdOn, today);
    QCOMPARE(list[1].lettering, QString("Gold Leaf"));
    QCOMPARE(list[1].faceMm, QSizeF(600, 750));
    QCOMPARE(other.proofs().size(), 1);

    // Nothing to show, or nothing to show it on, is refused with nothing stored.
    QVERIFY_THROWS_EXCEPTION(engine::DbError, book.create(content("  \r\n"), today));
    QVERIFY_THROWS_EXCEPTION(engine::DbError, book.create({Wording, "Gold Leaf", QSizeF(0, 750), QSizeF()}, today));
    QCOMPARE(book.proofs().size(), 2);
}

void TestProofRules::sendingAndDeciding()
{
    testdb::DataFolder folder;
    orderRow("261213/090000");
    ProofBook book(data::Alias::connection(), "261213/090000");
    const QDate sent(2026, 12, 1), answered(2026, 12, 9);
    book.create(content(), sent);
    QCOMPARE(book.setSizeSteps(1, {1, 0, -1}), QString());
    QCOMPARE(book.markSent(1, "e-mail", sent), QString());
    QVERIFY(!book.setSizeSteps(1, {0, 0, 0}).isEmpty());  // it went out as it was
    QCOMPARE(book.proof(1)->sizeSteps, QList<int>({1, 0, -1}));
    QCOMPARE(book.decide(1, true, "Mrs Smith", answered, "Signed at the office"), QString());

    const Proof p = *book.proof(1);
    QCOMPARE(p.status, ProofStatus::Approved);
    QCOMPARE(p.sentOn, sent);
    QCOMPARE(p.sentHow, QString("e-mail"));
    QCOMPARE(p.decidedOn, answered);
    QCOMPARE(p.decidedBy, QString("Mrs Smith"));
    QCOMPARE(p.notes, QString("Signed at the office"));
    QCOMPARE(book.approved()->number, 1);

    // A decided proof is not decided or sent again.
    QVERIFY(!book.decide(1, false, "Mr Smith", answered, QString()).isEmpty());
    QVERIFY(!book.markSent(1, "post", answered).isEmpty());
    QCOMPARE(book.proof(1)->status, ProofStatus::Approved);
    QVERIFY(!book.markSent(7, "post", answered).isEmpty());  // no such proof
}

void TestProofRules::wordingChangeSupersedesApproval()
{
    testdb::DataFolder folder;
    orderRow("261213/090000");
    ProofBook book(data::Alias::connection(), "261213/090000");
    const QDate day(2026, 12, 2);
    book.create(content(), day);
    book.decide(1, true, "Mrs Smith", day, QString());
    // Line breaks and trailing blanks are not wording: the approval stands.
    QVERIFY(book.wordingChanged("IN LOVING MEMORY \nOF\nJOHN SMITH\n").isEmpty());
    QCOMPARE(book.proof(1)->status, ProofStatus::Approved);
    // One word changed: superseded, with who approved it and when kept.
    QCOMPARE(book.wordingChanged("IN LOVING MEMORY\r\nOF\r\nJOHN SMYTH"), QList<int>{1});
    const Proof p = *book.proof(1);
    QCOMPARE(p.status, ProofStatus::Superseded);
    QCOMPARE(p.decidedBy, QString("Mrs Smith"));
    QVERIFY(!book.approved());
    // A proof sent back with changes is history, not superseded.
    book.create(content("IN LOVING MEMORY\r\nOF\r\nJOHN SMYTH"), day);
    book.decide(2, false, "Mrs Smith", day, "Spell it Smith");
    QVERIFY(book.wordingChanged(Wording).isEmpty());
    QCOMPARE(book.proof(2)->status, ProofStatus::ChangesAsked);
}

void TestProofRules::orderHeaderKeepsAwaitingMark()
{
    testdb::DataFolder folder;
    const qint64 row = orderRow("261213/090000");
    ProofBook book(data::Alias::connection(), "261213/090000");
    const QDate sent(2026, 12, 3);
    book.create(content(), sent);
    QCOMPARE(testdb::storedValue("OrderHead.DB", row, "ProofAwaiting").toBool(), false);
    book.markSent(1, "post", sent);
    QCOMPARE(testdb::storedValue("OrderHead.DB", row, "ProofAwaiting").toBool(), true);
    QCOMPARE(testdb::storedValue("OrderHead.DB", row, "ProofSentOn").toDate(), sent);
    book.decide(1, false, "Mr Smith", sent.addDays(4), QString());
    QCOMPARE(testdb::storedValue("OrderHead.DB", row, "ProofAwaiting").toBool(), false);
    QVERIFY(testdb::storedValue("OrderHead.DB", row, "ProofSentOn").isNull());
    // Sent, then the wording changes: nothing is awaited any more.
    book.create(content(), sent);
    book.markSent(2, "post", sent.addDays(5));
    QCOMPARE(testdb::storedValue("OrderHead.DB", row, "ProofSentOn").toDate(), sent.addDays(5));
    book.wordingChanged("OTHER WORDS");
    QCOMPARE(testdb::storedValue("OrderHead.DB", row, "ProofAwaiting").toBool(), false);
}

void TestProofRules::stateTexts()
{
    auto proof = [](int number, ProofStatus status, const QString& wording = Wording) {
        Proof p;
        p.number = number;
        p.status = status;
        p.inscription = wording;
        p.createdOn = QDate(2026, 12, 1);
        p.sentOn = QDate(2026, 12, 2);
        p.sentHow = "post";
        p.decidedOn = QDate(2026, 12, 9);
        p.decidedBy = "Mrs Smith";
        return p;
    };
    const QString changed = "IN LOVING MEMORY\r\nOF\r\nJOHN SMYTH";
    const QList<Proof> none;
    const QList<Proof> sent{proof(1, ProofStatus::Sent)};
    const QList<Proof> approved{proof(1, ProofStatus::ChangesAsked), proof(2, ProofStatus::Approved)};

    QCOMPARE(badgeText(none, Wording), QString());
    QCOMPARE(badgeText(sent, Wording), QString("1 sent"));
    QCOMPARE(badgeText(approved, Wording), QString("2 approved"));
    QCOMPARE(badgeText(approved, changed), QString("2 superseded"));

    QCOMPARE(workSheetHeading(approved, Wording), QString("Proof 2 approved on 09/12/2026 by Mrs Smith"));
    QCOMPARE(workSheetHeading(approved, changed), QString("NO APPROVED PROOF"));
    QCOMPARE(workSheetHeading(sent, Wording), QString("NO APPROVED PROOF"));
    QCOMPARE(workSheetHeading(none, Wording), QString("NO APPROVED PROOF"));

    QVERIFY(!workSheetWarning(approved, Wording));
    QVERIFY(workSheetWarning(approved, changed)->contains("proof 2, is superseded"));
    QVERIFY(workSheetWarning(sent, Wording)->contains("proof 1, is sent"));
    QVERIFY(workSheetWarning(none, Wording)->contains("has no proof"));

    QCOMPARE(balloonLine(sent, Wording), QString("Proof 1 sent by post on 02/12/2026, awaiting approval"));
    QCOMPARE(balloonLine(approved, Wording), QString("Proof 2 approved on 09/12/2026 by Mrs Smith"));
    QCOMPARE(balloonLine(none, Wording), QString());
}

// A data folder made before proofs were kept gains the proofs table and the orders' proof
// marks when it is opened, keeps its orders, and then keeps proofs like a new one.
void TestProofRules::upgradeAddsProofsToAnOlderFolder()
{
    testdb::DataFolder folder;
    orderRow("261213/090000");
    engine::Connection& c = *data::Alias::connection();
    const engine::SqlDialect& d = c.dialect();
    const engine::TableDef& head = data::tableDef("OrderHead.DB");
    c.dropTable(data::tableDef("Proofs.db"));
    for (const char* field : {"ProofAwaiting", "ProofSentOn"})
        c.exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(d.table(head), d.quote(field)));
    c.exec(QStringLiteral("DROP TABLE %1").arg(d.quote("SchemaVersion")));
    QCOMPARE(data::SchemaUpgrade::storedVersion(c), 1);
    QVERIFY(data::SchemaUpgrade::pendingSteps(c).contains("Schema version 3: Inscription proofs"));

    QVERIFY(data::SchemaUpgrade::run(c).contains("Schema version 3: Inscription proofs"));
    QVERIFY(c.hasTable(data::tableDef("Proofs.db")));
    QVERIFY(c.missingFields(head).isEmpty());
    QCOMPARE(data::SchemaUpgrade::storedVersion(c), data::SchemaUpgrade::currentVersion());
    QVERIFY(data::SchemaUpgrade::run(c).isEmpty());  // once only

    ProofBook book(data::Alias::connection(), "261213/090000");
    book.create(content(), QDate(2026, 12, 13));
    QCOMPARE(book.markSent(1, "post", QDate(2026, 12, 13)), QString());
    engine::TableView orders(data::Alias::connection(), head);
    orders.open();
    QVERIFY(orders.locate("OrderNo", "261213/090000"));
    QVERIFY(orders.fieldByName("ProofAwaiting").asBoolean());
}

QV_TEST_MAIN_BOTH(TestProofRules)
#include "tst_proofrules.moc"
