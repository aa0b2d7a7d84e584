// Memorial permits: the status and date rules as tables of cases, the warnings, and the
// permit of an order as stored and as read for many orders at once.

#include "DataFolder.h"
#include "TestDb.h"

#include "cemetery/PermitRules.h"
#include "cemetery/Permits.h"
#include "data/Alias.h"

#include <QApplication>
#include <QTest>

using namespace cemetery;

Q_DECLARE_METATYPE(cemetery::PermitStatus)

namespace {

const QDate Today(2026, 6, 10);

Permit permit(PermitStatus status, const QDate& appliedOn = {}, const QDate& expectedOn = {},
              const QDate& expiresOn = {})
{
    Permit p;
    p.orderNo = QStringLiteral("260601/120000");
    p.authority = QStringLiteral("NORTH ROAD");
    p.reference = QStringLiteral("NR/77");
    p.status = status;
    p.appliedOn = appliedOn;
    p.expectedOn = expectedOn;
    p.expiresOn = expiresOn;
    if (status == PermitStatus::Granted)
        p.grantedOn = Today.addDays(-30);
    return p;
}

}  // namespace

class TestPermits : public QObject {
    Q_OBJECT

private slots:
    void statusWordsReadBack()
    {
        for (PermitStatus s : {PermitStatus::NotNeeded, PermitStatus::ToApply, PermitStatus::Applied,
                               PermitStatus::Granted, PermitStatus::Refused})
            QVERIFY(permitStatusFromText(permitStatusText(s).toUpper()) == s);
        QVERIFY(!permitStatusFromText(QStringLiteral("pending")));
        QVERIFY(!permitStatusFromText(QString()));
    }

    void startingStatus_data()
    {
        QTest::addColumn<QString>("stone");
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("foundation");
        QTest::addColumn<QString>("location");
        QTest::addColumn<PermitStatus>("expected");
        QTest::newRow("stone, no place yet") << "BLACK GRANITE" << "000" << false << "" << PermitStatus::ToApply;
        QTest::newRow("catalogue model") << "NONE" << "Q12" << false << "NORTH ROAD" << PermitStatus::ToApply;
        QTest::newRow("new foundation only") << "NONE" << "" << true << "" << PermitStatus::ToApply;
        QTest::newRow("no work in a cemetery") << "NONE" << "000" << false << "" << PermitStatus::NotNeeded;
        QTest::newRow("stone in small letters none") << "none" << "" << false << "  " << PermitStatus::NotNeeded;
        QTest::newRow("other work at a place") << "NONE" << "000" << false << "NORTH ROAD" << PermitStatus::ToApply;
    }
    void startingStatus()
    {
        QFETCH(QString, stone);
        QFETCH(QString, model);
        QFETCH(bool, foundation);
        QFETCH(QString, location);
        QFETCH(PermitStatus, expected);
        QCOMPARE(startingPermitStatus({stone, model, foundation, location}), expected);
    }

    void dates_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<int>("count");
        QTest::addColumn<QDate>("decision");
        QTest::addColumn<QDate>("expiry");
        QTest::newRow("six weeks, six months") << QDate(2026, 1, 31) << 6 << QDate(2026, 3, 14) << QDate(2026, 7, 31);
        QTest::newRow("a year") << QDate(2026, 2, 28) << 12 << QDate(2026, 5, 23) << QDate(2027, 2, 28);
        QTest::newRow("to a shorter month") << QDate(2026, 1, 31) << 1 << QDate(2026, 2, 7) << QDate(2026, 2, 28);
        QTest::newRow("not known") << QDate(2026, 1, 31) << 0 << QDate() << QDate();
        QTest::newRow("no date") << QDate() << 6 << QDate() << QDate();
    }
    void dates()
    {
        QFETCH(QDate, from);
        QFETCH(int, count);
        QFETCH(QDate, decision);
        QFETCH(QDate, expiry);
        QCOMPARE(expectedDecision(from, count), decision);
        QCOMPARE(permitExpiry(from, count), expiry);
    }

    // Setting the status or a date fills the dates the place's figures give, and keeps a
    // date the clerk typed.
    void editingFillsDates()
    {
        const PermitPlace place{6, 12};
        Permit p = withStatus(permit(PermitStatus::ToApply), PermitStatus::Applied, place, Today);
        QCOMPARE(p.appliedOn, Today);
        QCOMPARE(p.expectedOn, Today.addDays(42));

        p = withAppliedOn(p, Today.addDays(-7), place);
        QCOMPARE(p.expectedOn, Today.addDays(35));
        p.expectedOn = QDate(2026, 9, 1);  // typed by hand
        p = withAppliedOn(p, Today, place);
        QCOMPARE(p.expectedOn, QDate(2026, 9, 1));

        p = withStatus(p, PermitStatus::Granted, place, Today);
        QCOMPARE(p.grantedOn, Today);
        QCOMPARE(p.expiresOn, QDate(2027, 6, 10));
        QCOMPARE(p.appliedOn, Today);  // kept

        const Permit unknownPlace = withStatus(permit(PermitStatus::ToApply), PermitStatus::Granted, {}, Today);
        QCOMPARE(unknownPlace.grantedOn, Today);
        QCOMPARE(unknownPlace.expiresOn, QDate());
    }

    void toChase_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QDate>("appliedOn");
        QTest::addColumn<QDate>("expectedOn");
        QTest::addColumn<int>("weeks");
        QTest::addColumn<bool>("chase");
        const QDate sixWeeksAgo = Today.addDays(-42);
        QTest::newRow("to apply") << int(PermitStatus::ToApply) << QDate() << QDate() << 6 << true;
        QTest::newRow("applied, on the last expected day") << int(PermitStatus::Applied) << sixWeeksAgo << QDate() << 6 << false;
        QTest::newRow("applied, a day longer") << int(PermitStatus::Applied) << sixWeeksAgo.addDays(-1) << QDate() << 6 << true;
        QTest::newRow("stored decision date wins") << int(PermitStatus::Applied) << sixWeeksAgo.addDays(-10) << Today << 6 << false;
        QTest::newRow("stored date passed") << int(PermitStatus::Applied) << Today << Today.addDays(-1) << 0 << true;
        QTest::newRow("place's weeks not known") << int(PermitStatus::Applied) << Today.addDays(-400) << QDate() << 0 << false;
        QTest::newRow("granted") << int(PermitStatus::Granted) << sixWeeksAgo.addDays(-10) << QDate() << 6 << false;
        QTest::newRow("refused") << int(PermitStatus::Refused) << sixWeeksAgo.addDays(-10) << QDate() << 6 << false;
        QTest::newRow("not needed") << int(PermitStatus::NotNeeded) << QDate() << QDate() << 6 << false;
    }
    void toChase()
    {
        QFETCH(int, status);
        QFETCH(QDate, appliedOn);
        QFETCH(QDate, expectedOn);
        QFETCH(int, weeks);
        QFETCH(bool, chase);
        QCOMPARE(isPermitToChase(permit(PermitStatus(status), appliedOn, expectedOn), {weeks, 12}, Today), chase);
    }

    void warnings_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QDate>("expiresOn");
        QTest::addColumn<QDate>("due");
        QTest::addColumn<QString>("warning");  // empty: none
        const QDate due(2026, 7, 1);
        QTest::newRow("granted") << int(PermitStatus::Granted) << QDate() << due << "";
        QTest::newRow("granted, valid on the due date") << int(PermitStatus::Granted) << due << due << "";
        QTest::newRow("not needed") << int(PermitStatus::NotNeeded) << QDate() << due << "";
        QTest::newRow("granted, expires before")
            << int(PermitStatus::Granted) << due.addDays(-1) << due
            << "The cemetery permit of NORTH ROAD (ref. NR/77) expires on 30/06/2026, before the due date 01/07/2026.";
        QTest::newRow("to apply") << int(PermitStatus::ToApply) << QDate() << due
                                  << "The cemetery permit of NORTH ROAD (ref. NR/77) has not been applied for.";
        QTest::newRow("applied") << int(PermitStatus::Applied) << QDate() << due
                                 << "The cemetery permit of NORTH ROAD (ref. NR/77) was applied for on 01/06/2026 and has "
                                    "not been granted.";
        QTest::newRow("refused, no due date") << int(PermitStatus::Refused) << QDate() << QDate()
                                              << "The cemetery permit of NORTH ROAD (ref. NR/77) was refused.";
    }
    void warnings()
    {
        QFETCH(int, status);
        QFETCH(QDate, expiresOn);
        QFETCH(QDate, due);
        QFETCH(QString, warning);
        const Permit p = permit(PermitStatus(status), QDate(2026, 6, 1), {}, expiresOn);
        QCOMPARE(permitWarning(p, due).value_or(QString()), warning);
        QCOMPARE(permitAllowsFixing(p, due), warning.isEmpty());
    }

    void boardTexts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QDate>("expiresOn");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("badge");
        QTest::newRow("to apply") << int(PermitStatus::ToApply) << QDate() << "To apply" << "To apply";
        QTest::newRow("granted, 40 days left") << int(PermitStatus::Granted) << Today.addDays(40) << "Granted" << "Granted 40d";
        QTest::newRow("granted, no expiry") << int(PermitStatus::Granted) << QDate() << "Granted" << "Granted";
        QTest::newRow("expired") << int(PermitStatus::Granted) << Today.addDays(-1) << "Expired" << "Expired";
        QTest::newRow("not needed") << int(PermitStatus::NotNeeded) << QDate() << "n/a" << "n/a";
    }
    void boardTexts()
    {
        QFETCH(int, status);
        QFETCH(QDate, expiresOn);
        QFETCH(QString, word);
        QFETCH(QString, badge);
        const Permit p = permit(PermitStatus(status), {}, {}, expiresOn);
        QCOMPARE(permitShortWord(p, Today), word);
        QCOMPARE(permitBadge(p, Today), badge);
    }

    void alertBands_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("dueInDays");
        QTest::addColumn<int>("band");
        QTest::newRow("to apply, overdue") << int(PermitStatus::ToApply) << -1 << 5;
        QTest::newRow("applied, due today") << int(PermitStatus::Applied) << 0 << 1;
        QTest::newRow("applied, 3 days") << int(PermitStatus::Applied) << 3 << 1;
        QTest::newRow("refused, 5 days") << int(PermitStatus::Refused) << 5 << 2;
        QTest::newRow("to apply, 10 days") << int(PermitStatus::ToApply) << 10 << 3;
        QTest::newRow("to apply, 20 days") << int(PermitStatus::ToApply) << 20 << 4;
        QTest::newRow("to apply, 21 days") << int(PermitStatus::ToApply) << 21 << 0;
        QTest::newRow("granted, overdue") << int(PermitStatus::Granted) << -1 << 0;
        QTest::newRow("not needed, overdue") << int(PermitStatus::NotNeeded) << -1 << 0;
    }
    void alertBands()
    {
        QFETCH(int, status);
        QFETCH(int, dueInDays);
        QFETCH(int, band);
        QCOMPARE(permitAlertBand(permit(PermitStatus(status)), Today.addDays(dueInDays), Today), band);
    }

    // An order without a stored permit has its starting one; saving writes one row, found
    // again by its order and read the same way by the book of many orders.
    void storedPermitOfAnOrder()
    {
        testdb::DataFolder folder;
        testdb::writeRow(QStringLiteral("Locations.db"), {{QStringLiteral("PlaceName"), QStringLiteral("NORTH ROAD")},
                                                          {QStringLiteral("PermitWeeks"), 6},
                                                          {QStringLiteral("PermitValidMonths"), 12}});
        PermitStore store(data::Alias::connection());
        PermitOrder order;
        order.orderNo = QStringLiteral("260601/120000");
        order.facts = {QStringLiteral("BLACK GRANITE"), QStringLiteral("000"), false, QStringLiteral("NORTH ROAD")};
        order.cemeteryFee = 125;

        Permit p = store.permitOf(order);
        QCOMPARE(p.status, PermitStatus::ToApply);
        QCOMPARE(p.authority, QStringLiteral("NORTH ROAD"));
        QCOMPARE(p.fee, 125.0);
        QVERIFY(!store.isStored(order.orderNo));
        QCOMPARE(store.placeOf(QStringLiteral("north road")).weeks, 6);

        p.status = PermitStatus::Applied;
        p.appliedOn = Today.addDays(-50);
        p.reference = QStringLiteral("O'Brien/1");
        store.save(p);
        p.notes = QStringLiteral("phoned");
        store.save(p);  // the same row again
        const Permit back = store.permitOf(order);
        QCOMPARE(back.status, PermitStatus::Applied);
        QCOMPARE(back.reference, QStringLiteral("O'Brien/1"));
        QCOMPARE(back.notes, QStringLiteral("phoned"));
        QCOMPARE(back.expectedOn, QDate());

        PermitBook book(data::Alias::connection());
        QCOMPARE(book.permitOf(order).reference, back.reference);
        QVERIFY(book.isToChase(order, Today));  // applied 50 days ago, 6 weeks expected
        PermitOrder other = order;
        other.orderNo = QStringLiteral("260602/120000");
        other.facts = {QStringLiteral("NONE"), QStringLiteral("000"), false, QString()};
        QCOMPARE(book.permitOf(other).status, PermitStatus::NotNeeded);
        QVERIFY(!book.isToChase(other, Today));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    testdb::fixLocale();
    TestPermits tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_permits.moc"
