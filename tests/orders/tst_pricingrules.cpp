// The pricing rules that need no database: line VAT and its rounding, exact sums, letter
// counting and the inscription texts, the kerb, R&R and vase lines, the task code and the
// answers to the VAT-change question.

#include "orders/LetterCount.h"
#include "orders/Money.h"
#include "orders/OrderLineBuilder.h"

#include <QLocale>
#include <QTest>

using namespace orders;

namespace {

// The exact decimal a double names, so a comparison cannot be fuzzy.
QString exact(double v)
{
    return Decimal::fromDouble(v).toString();
}

}  // namespace

class TestPricingRules : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }

    void lineVat_data()
    {
        QTest::addColumn<double>("net");
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("vat");
        QTest::newRow("10.00 at 20 %") << 10.0 << 20.0 << "2";
        QTest::newRow("0.125 at 20 % keeps three decimals") << 0.125 << 20.0 << "0.025";
        QTest::newRow("12.3456 rounds to 12.346") << 61.728 << 20.0 << "12.346";
        QTest::newRow("9.99 at 17.5 %") << 9.99 << 17.5 << "1.748";
        // Exact halves of a thousandth go to the even digit. In double, 0.0625 x 0.2 lies a
        // hair above 0.0125 and would round up.
        QTest::newRow("half goes down to even") << 0.0625 << 20.0 << "0.012";
        QTest::newRow("half goes up to even") << 0.0675 << 20.0 << "0.014";
        QTest::newRow("discount is negative") << -30.0 << 20.0 << "-6";
        QTest::newRow("negative half goes to even") << -0.0625 << 20.0 << "-0.012";
        QTest::newRow("zero rate") << 150.0 << 0.0 << "0";
        QTest::newRow("whole part kept") << 123456.789 << 20.0 << "24691.358";
        QTest::newRow("binary noise of a sum is ignored") << (0.1 + 0.2) << 20.0 << "0.06";
    }

    void lineVat()
    {
        QFETCH(double, net);
        QFETCH(double, rate);
        QFETCH(QString, vat);
        QCOMPARE(exact(calcLineVat(net, rate)), vat);
    }

    void decimalArithmeticIsExact()
    {
        // What double arithmetic gets wrong, and the balance rule would act on.
        QVERIFY(120.02 - 120.01 < 0.01);
        QCOMPARE((dec(120.02) - dec(120.01)).toString(), QStringLiteral("0.01"));
        QVERIFY((dec(0.1) + dec(0.2)).toDouble() == 0.3);
        QCOMPARE(clampedBalance(dec(120.02), dec(120.01)).toString(), QStringLiteral("0.01"));
        QCOMPARE(clampedBalance(dec(119.995), dec(120.0)).toString(), QStringLiteral("0"));
        QCOMPARE(clampedBalance(dec(120.005), dec(120.0)).toString(), QStringLiteral("0"));
        QCOMPARE(dec(2.5).roundedToWhole(), 2LL);
        QCOMPARE(dec(3.5).roundedToWhole(), 4LL);
        QCOMPARE(dec(-2.5).roundedToWhole(), -2LL);
        QCOMPARE(dec(1.5e-7).toString(), QStringLiteral("0.00000015"));
        QCOMPARE(unroundedVat(0.0625, 20), 0.0125);
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, dec(1e20));
        QVERIFY_THROWS_EXCEPTION(std::domain_error, dec(qQNaN()));
    }

    void currency()
    {
        QCOMPARE(currencyText(119.995), QStringLiteral("£120.00"));
        QCOMPARE(currencyText(-0.004), QStringLiteral("£0.00"));
        QCOMPARE(currencyText(-36), QLocale().toCurrencyString(-36.0));  // the locale says how
    }

    void letterCount_data()
    {
        QTest::addColumn<QString>("inscription");
        QTest::addColumn<int>("count");
        QTest::newRow("spaces are free") << "IN LOVING MEMORY" << 14;
        QTest::newRow("punctuation free, digits counted") << "J. O'NEILL, 1920-2001" << 15;
        QTest::newRow("line breaks are free") << "MUM\r\nDAD\n" << 6;
        QTest::newRow("other signs count") << "R.I.P. & £5!" << 7;
        QTest::newRow("a tab counts") << "A\tB" << 3;
        QTest::newRow("empty") << "" << 0;
    }

    void letterCount()
    {
        QFETCH(QString, inscription);
        QFETCH(int, count);
        QCOMPARE(countLetters(inscription), count);
    }

    void freeLettersBox_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("free");  // -1: not a whole number
        QTest::newRow("empty counts as 0") << "" << 0;
        QTest::newRow("number") << "120" << 120;
        QTest::newRow("spaces") << " 12 " << 12;
        QTest::newRow("whole with decimals") << "12.0" << 12;
        QTest::newRow("fraction") << "1.5" << -1;
        QTest::newRow("text") << "abc" << -1;
    }

    void freeLettersBox()
    {
        QFETCH(QString, text);
        QFETCH(int, free);
        QCOMPARE(freeLettersFromText(text).value_or(-1), free);
    }

    void inscriptionTexts_data()
    {
        QTest::addColumn<QString>("freeText");
        QTest::addColumn<int>("letters");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<int>("charged");
        QTest::newRow("one over") << "120" << 121 << "Inscription - Letters Charged for 1"
                                  << "Inscription Cost : £1.50 Inc. VAT" << 1;
        QTest::newRow("exactly the free ones") << "120" << 120 << "Inscription - No Free Letters Left"
                                               << "Inscription Cost : £0.00" << 0;
        QTest::newRow("some used") << "120" << 5 << "Inscription (5 of 120 letters used)"
                                   << "Inscription Cost : £0.00" << 0;
        QTest::newRow("empty box counts as 0") << "" << 3 << "Inscription - Letters Charged for 3"
                                               << "Inscription Cost : £4.50 Inc. VAT" << 3;
        QTest::newRow("INCY charges every letter") << "0" << 14 << "Inscription - Letters Charged for 14"
                                                   << "Inscription Cost : £21.00 Inc. VAT" << 14;
    }

    void inscriptionTexts()
    {
        QFETCH(QString, freeText);
        QFETCH(int, letters);
        QFETCH(QString, caption);
        QFETCH(QString, panel);
        QFETCH(int, charged);
        const InscriptionCount c =
            countInscription(QString(letters, QLatin1Char('A')), freeText, *freeLettersFromText(freeText), 1.25, 20);
        QCOMPARE(c.groupCaption, caption);
        QCOMPARE(c.costPanel, panel);
        QCOMPARE(c.charged, charged);
        QCOMPARE(c.cost.toDouble(), charged * 1.25);
        QCOMPARE(c.memoHint, QStringLiteral("Complimentary letters <space> . , -'"));
        QCOMPARE(inscriptionLineText(c, 1.25, QStringLiteral("Gold Leaf")),
                 charged ? QStringLiteral("Inscription for %1 extra letters used @ £1.25 per letter using 'Gold Leaf'").arg(charged)
                         : QStringLiteral("Inscription using 'Gold Leaf'"));
    }

    void kerbLine_data()
    {
        QTest::addColumn<QString>("kerb");
        QTest::addColumn<QString>("footStone");
        QTest::addColumn<QString>("pebChip");
        QTest::addColumn<double>("qty");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("net");
        // Prices: colour 100, sides 200, footstone 50, a bag 10.
        QTest::newRow("everything") << "GRAVE" << "FS1" << "Pebbles" << 2.0
                                    << "GRAVE, BLACK.  Footstone 2x1 FS1. Pebbles WHITE x 2" << "370";
        QTest::newRow("half a bag rounds to even") << "GRAVE" << "NONE" << "Chippings" << 2.5
                                                   << "GRAVE, BLACK. Chippings WHITE x 2.5" << "320";
        QTest::newRow("footstone alone") << "NONE" << "FS1" << "NONE" << 0.0 << " Footstone 2x1 FS1" << "150";
        QTest::newRow("nothing but the colour") << "" << "" << "NONE" << 0.0 << "No Kerb" << "100";
    }

    void kerbLine()
    {
        QFETCH(QString, kerb);
        QFETCH(QString, footStone);
        QFETCH(QString, pebChip);
        QFETCH(double, qty);
        QFETCH(QString, description);
        QFETCH(QString, net);
        OrderFacts f;
        f.kerb = kerb;
        f.kerbColour = QStringLiteral("BLACK");
        f.footStone = footStone;
        f.footstoneSize = QStringLiteral("2x1");
        f.pebChip = pebChip;
        f.pebChipColour = QStringLiteral("WHITE");
        f.pebChipQty = qty;
        f.kerbColourPriceExcVat = 100;
        f.kerbPriceExcVat = 200;
        f.footStonePriceExcVat = 50;
        f.pebChipPriceExcVat = 10;
        const KerbLine k = orders::kerbLine(f);
        QCOMPARE(k.description, description);
        QCOMPARE(k.net.toString(), net);
    }

    void rnrLine_data()
    {
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("head");
        QTest::addColumn<bool>("kerb");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("net");
        QTest::newRow("headstone") << true << true << false << "R&R : Headstone " << "100";
        QTest::newRow("both") << true << true << true << "R&R : Headstone and Kerb" << "150";
        QTest::newRow("kerb only") << true << false << true << "R&R : Kerb" << "50";
        QTest::newRow("none: an empty line, dropped") << false << false << false << "" << "0";
    }

    void rnrLine()
    {
        QFETCH(bool, ticked);
        QFETCH(bool, head);
        QFETCH(bool, kerb);
        QFETCH(QString, description);
        QFETCH(QString, net);
        OrderFacts f;
        f.rnr = head;
        f.rnrKerb = kerb;
        f.rnrHeadExcVat = head ? 100 : 0;  // the R&R dialog zeroes the prices of what is not chosen
        f.rnrKerbExcVat = kerb ? 50 : 0;
        const KerbLine r = orders::rnrLine(f, ticked);
        QCOMPARE(r.description, description);
        QCOMPARE(r.net.toString(), net);
    }

    void vaseLine_data()
    {
        QTest::addColumn<double>("qty");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("net");
        // Each: colour 10 + head 5 + base 0 + vase 20.
        QTest::newRow("three") << 3.0 << "" << "3 x V12: BLACK H. 12in" << "105";
        QTest::newRow("one, with base") << 1.0 << "6in" << "V12: BLACK H. 12inB. 6in" << "35";
        QTest::newRow("two and a half rounds to even") << 2.5 << "" << "2.5 x V12: BLACK H. 12in" << "70";
        QTest::newRow("none") << 0.0 << "" << "V12: BLACK H. 12in" << "0";
        QTest::newRow("negative") << -1.0 << "" << "V12: BLACK H. 12in" << "0";
    }

    void vaseLine()
    {
        QFETCH(double, qty);
        QFETCH(QString, base);
        QFETCH(QString, description);
        QFETCH(QString, net);
        const VaseRow v{qty, QStringLiteral("V12"), QStringLiteral("BLACK"), QStringLiteral("12in"), base, 10, 5, 0, 20};
        QCOMPARE(vaseLineText(v), description);
        QCOMPARE(vaseLineNet(v).toString(), net);
    }

    void taskCode_data()
    {
        QTest::addColumn<bool>("groundAnchor");
        QTest::addColumn<bool>("newFoundation");
        QTest::addColumn<bool>("clean");
        QTest::addColumn<bool>("customStone");
        QTest::addColumn<QString>("tile");
        QTest::addColumn<QString>("code");
        QTest::newRow("nothing") << false << false << false << false << "No Tile" << "";
        QTest::newRow("pinning") << true << false << false << false << "No Tile" << "GA ";
        QTest::newRow("longest") << true << false << true << false << "OVAL7" << "GA CL PT ";
        QTest::newRow("all but cleaning") << true << true << false << true << "OVAL7" << "N GA PT ";
        QTest::newRow("cleaning stops the N") << true << true << true << true << "OVAL7" << "GA CL PT ";
        QTest::newRow("empty tile is no tile") << false << false << false << false << "" << "";
    }

    void taskCode()
    {
        QFETCH(bool, groundAnchor);
        QFETCH(bool, newFoundation);
        QFETCH(bool, clean);
        QFETCH(bool, customStone);
        QFETCH(QString, tile);
        QFETCH(QString, code);
        OrderFacts f;
        f.groundAnchor = groundAnchor;
        f.newFoundation = newFoundation;
        EditorValues e;
        e.clean = clean;
        e.customStone = customStone;
        e.photoTile = tile;
        const TaskCode t = buildTaskCode(f, e);
        QCOMPARE(t.code, code);
        QCOMPARE(t.photoTileChosen, !tile.isEmpty() && tile != kNoTile);
        QVERIFY(t.code.size() <= 9);
    }

    void vatAnswers_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QList<double>>("rates");
        // Lines at 20, 17.5, 0 (the cemetery fee), 17.5, 17.5; the current rate is 20.
        QTest::newRow("update this item") << QList<int>{100, 102, 102} << QList<double>{20, 20, 0, 17.5, 17.5};
        QTest::newRow("all in this order") << QList<int>{101} << QList<double>{20, 20, 0, 20, 20};
        QTest::newRow("skip this item") << QList<int>{102, 100, 102} << QList<double>{20, 17.5, 0, 20, 17.5};
        QTest::newRow("skip all") << QList<int>{103} << QList<double>{20, 17.5, 0, 17.5, 17.5};
        QTest::newRow("closing leaves the line") << QList<int>{0, 0, 100} << QList<double>{20, 17.5, 0, 17.5, 20};
    }

    void vatAnswers()
    {
        QFETCH(QList<int>, answers);
        QFETCH(QList<double>, rates);
        QList<LineDraft> lines;
        for (double r : {20.0, 17.5, 0.0, 17.5, 17.5}) {
            LineDraft d;
            d.vatRate = r;
            lines << d;
        }
        int next = 0;
        const int asked = applyVatRateChange(lines, 20, [&] { return VatAnswer(answers.value(next++, -1)); });
        QCOMPARE(asked, answers.size());
        QList<double> got;
        for (const LineDraft& d : lines)
            got << d.vatRate;
        QCOMPARE(got, rates);
    }
};

QTEST_GUILESS_MAIN(TestPricingRules)

#include "tst_pricingrules.moc"
