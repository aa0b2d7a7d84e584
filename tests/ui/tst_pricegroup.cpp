// The two-way price group: its sums and roundings, what typing and leaving a box do under
// each kind of rules, the key filter in two locales, and refusing a box with no number.

#include "ui/PriceGroup.h"
#include "ui/ScriptedPrompts.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

using ui::PriceGroup;
using Box = PriceGroup::Box;

namespace {

struct Boxes {
    QWidget window;
    QLineEdit* net = new QLineEdit(&window);
    QLineEdit* vat = new QLineEdit(&window);
    QLineEdit* gross = new QLineEdit(&window);
    QLineEdit* elsewhere = new QLineEdit(&window);
    PriceGroup* group;

    explicit Boxes(const PriceGroup::Rules& rules, double rate = 20)
        : group(new PriceGroup(net, vat, gross, rules, &window))
    {
        window.setWindowTitle(QStringLiteral("Prices"));
        group->setRate(rate);
        group->showZero();
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    // Types into a box key by key, as a user does.
    static void type(QLineEdit* box, const QString& keys)
    {
        box->setFocus();
        box->selectAll();
        for (const QChar c : keys)
            QTest::keyClick(box, c.toLatin1());
    }
    static void leave(QLineEdit* box) { QTest::keyClick(box, Qt::Key_Return); }
    QStringList texts() const { return {net->text(), vat->text(), gross->text()}; }
};

PriceGroup::Rules etchingRules()
{
    return {};  // both rules on every change and on leaving
}

PriceGroup::Rules cleaningRules()
{
    PriceGroup::Rules r;
    r.net = PriceGroup::OnLeave;
    r.gross = PriceGroup::OnChange;
    r.onlyWhileOtherIsZero = true;
    return r;
}

PriceGroup::Rules photoTileRules()
{
    PriceGroup::Rules r;
    r.net = PriceGroup::OnLeave;
    r.gross = PriceGroup::OnLeave;
    r.onlyWhileOtherIsZero = true;
    r.netAbove = 0.01;
    r.typingZeroesOthers = false;
    return r;
}

}  // namespace

class TestPriceGroup : public QObject {
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

    void sums_data()
    {
        QTest::addColumn<bool>("fromNet");
        QTest::addColumn<double>("typed");
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("net");
        QTest::addColumn<QString>("vat");
        QTest::addColumn<QString>("gross");
        QTest::newRow("net 10.01") << true << 10.01 << 20.0 << "10.01" << "2" << "12.01";
        QTest::newRow("net 100") << true << 100.0 << 20.0 << "100" << "20" << "120";
        QTest::newRow("net 45") << true << 45.0 << 20.0 << "45" << "9" << "54";
        QTest::newRow("net 50 at 17.5") << true << 50.0 << 17.5 << "50" << "8.75" << "58.75";
        QTest::newRow("net, exact half up") << true << 0.125 << 20.0 << "0.13" << "0.03" << "0.15";
        QTest::newRow("gross 60") << false << 60.0 << 20.0 << "50" << "10" << "60";
        QTest::newRow("gross 48") << false << 48.0 << 20.0 << "40" << "8" << "48";
        QTest::newRow("gross 100") << false << 100.0 << 20.0 << "83.33" << "16.67" << "100";
        // 0.15 / 1.2 is exactly 0.125, though double division says 0.12499999999999999.
        QTest::newRow("gross, exact half") << false << 0.15 << 20.0 << "0.13" << "0.03" << "0.15";
        QTest::newRow("gross 2.5") << false << 2.5 << 20.0 << "2.08" << "0.42" << "2.5";
    }

    void sums()
    {
        QFETCH(bool, fromNet);
        QFETCH(double, typed);
        QFETCH(double, rate);
        QFETCH(QString, net);
        QFETCH(QString, vat);
        QFETCH(QString, gross);
        const PriceGroup::Triple t = fromNet ? PriceGroup::fromNet(typed, rate) : PriceGroup::fromGross(typed, rate);
        QCOMPARE(PriceGroup::priceText(t.net), net);
        QCOMPARE(PriceGroup::priceText(t.vat), vat);
        QCOMPARE(PriceGroup::priceText(t.gross), gross);
    }

    void textsFollowTheLocale()
    {
        QCOMPARE(PriceGroup::priceText(6.5), QStringLiteral("6.5"));
        QCOMPARE(PriceGroup::priceText(33.333), QStringLiteral("33.33"));
        QCOMPARE(PriceGroup::zeroText(), QStringLiteral("0.00"));
        QCOMPARE(PriceGroup::parse(QStringLiteral("10.")), std::optional<double>(10.0));
        QCOMPARE(PriceGroup::parse(QStringLiteral(".5")), std::optional<double>(0.5));
        for (const char* bad : {"", ".", "1.2.3", "1,5", "12a", "-3"})
            QVERIFY2(!PriceGroup::parse(QString::fromLatin1(bad)), bad);

        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(PriceGroup::priceText(6.5), QStringLiteral("6,5"));
        QCOMPARE(PriceGroup::zeroText(), QStringLiteral("0,00"));
        QCOMPARE(PriceGroup::parse(QStringLiteral("1,5")), std::optional<double>(1.5));
        QVERIFY(!PriceGroup::parse(QStringLiteral("1.5")));
    }

    void keyFilter_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        const QLocale gb(QLocale::English, QLocale::UnitedKingdom);
        const QLocale de(QLocale::German, QLocale::Germany);
        QTest::newRow("digits and a point") << gb << "12.5" << "12.5";
        QTest::newRow("a second point") << gb << "1.2.5" << "1.25";
        QTest::newRow("letters and signs") << gb << "1a-b2+e" << "12";
        QTest::newRow("comma in en_GB") << gb << "1,5" << "15";
        QTest::newRow("comma in de_DE") << de << "1,5" << "1,5";
        QTest::newRow("point in de_DE") << de << "1.5" << "15";
    }

    void keyFilter()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QLocale::setDefault(locale);
        Boxes b(::photoTileRules());
        Boxes::type(b.net, keys);
        QCOMPARE(b.net->text(), shown);
        QTest::keyClick(b.net, Qt::Key_Backspace);
        QCOMPARE(b.net->text(), shown.chopped(1));
        QVERIFY(b.vat->isReadOnly());
    }

    void typedBoxIsNeverRewritten()
    {
        // Both rules on every change: each key recalculates the other two boxes only.
        Boxes b(etchingRules());
        Boxes::type(b.net, QStringLiteral("10."));
        QCOMPARE(b.texts(), (QStringList{"10.", "2", "12"}));
        QTest::keyClick(b.net, '5');
        QCOMPARE(b.texts(), (QStringList{"10.5", "2.1", "12.6"}));
        Boxes::leave(b.net);
        QCOMPARE(b.texts(), (QStringList{"10.5", "2.1", "12.6"}));

        Boxes::type(b.gross, QStringLiteral("2.5"));
        QCOMPARE(b.texts(), (QStringList{"2.08", "0.42", "2.5"}));
        Boxes::type(b.gross, QStringLiteral("30"));
        QCOMPARE(b.texts(), (QStringList{"25", "5", "30"}));
        Boxes::leave(b.gross);
        QCOMPARE(b.texts(), (QStringList{"25", "5", "30"}));
    }

    void aFocusedBoxIsTypedOver()
    {
        // A window focusing a box (after "Clear", or on showing) leaves it ready to be typed over.
        Boxes b(::cleaningRules());
        b.net->setFocus();
        QTRY_COMPARE(b.net->selectedText(), QStringLiteral("0.00"));
        for (const char c : {'4', '5', '.', '5'})
            QTest::keyClick(b.net, c);
        Boxes::leave(b.net);
        QCOMPARE(b.texts(), (QStringList{"45.5", "9.1", "54.6"}));
    }

    void leavingRoundsTheTypedBox()
    {
        Boxes b(etchingRules());
        Boxes::type(b.net, QStringLiteral("10.555"));
        QCOMPARE(b.net->text(), QStringLiteral("10.555"));
        b.elsewhere->setFocus();  // leaving by the focus
        QCOMPARE(b.texts(), (QStringList{"10.56", "2.11", "12.67"}));
        Boxes::type(b.net, QStringLiteral("7."));
        b.group->commit();  // what "Done" does with a box still being typed in
        QCOMPARE(b.net->text(), QStringLiteral("7"));
    }

    void cleaningRules()
    {
        // Typing zeroes the other two; the net rule runs on leaving, the gross rule on change.
        Boxes b(::cleaningRules());
        Boxes::type(b.net, QStringLiteral("45"));
        QCOMPARE(b.texts(), (QStringList{"45", "0.00", "0.00"}));
        Boxes::leave(b.net);
        QCOMPARE(b.texts(), (QStringList{"45", "9", "54"}));
        Boxes::type(b.gross, QStringLiteral("6"));
        QCOMPARE(b.texts(), (QStringList{"5", "1", "6"}));
        QTest::keyClick(b.gross, '0');
        QCOMPARE(b.texts(), (QStringList{"50", "10", "60"}));
        // A net left while the gross is set recalculates nothing.
        b.net->setText(QStringLiteral("70"));
        b.group->applyFrom(Box::Net);
        QCOMPARE(b.texts(), (QStringList{"70", "10", "60"}));
    }

    void photoTileRules()
    {
        // No zeroing: a changed net with a gross set recalculates nothing until cleared.
        Boxes b(::photoTileRules());
        QList<Box> left;
        connect(b.group, &PriceGroup::left, b.group, [&](Box box) { left << box; });
        Boxes::type(b.net, QStringLiteral("25"));
        Boxes::leave(b.net);
        QCOMPARE(b.texts(), (QStringList{"25", "5", "30"}));
        Boxes::type(b.net, QStringLiteral("40"));
        Boxes::leave(b.net);
        QCOMPARE(b.texts(), (QStringList{"40", "5", "30"}));
        b.group->showZero();
        Boxes::type(b.gross, QStringLiteral("48"));
        QCOMPARE(b.texts(), (QStringList{"0.00", "0.00", "48"}));
        Boxes::leave(b.gross);
        QCOMPARE(b.texts(), (QStringList{"40", "8", "48"}));
        QVERIFY(left.contains(Box::Net) && left.contains(Box::Gross));
        // A net of a penny or less is not priced.
        b.group->showZero();
        Boxes::type(b.net, QStringLiteral("0.01"));
        Boxes::leave(b.net);
        QCOMPARE(b.texts(), (QStringList{"0.01", "0.00", "0.00"}));
    }

    void readRefusesABoxWithoutANumber()
    {
        ui::ScriptedPrompts script;
        ui::PromptOverride use(script);
        Boxes b(etchingRules());
        b.group->show({12.5, 2.5, 15});
        const std::optional<PriceGroup::Values> v = b.group->read();
        QVERIFY(v);
        QCOMPARE(v->net, 12.5);
        QCOMPARE(v->gross, 15.0);
        b.gross->clear();
        QVERIFY(!b.group->read());
        QCOMPARE(script.questions().size(), 1);
        QCOMPARE(script.questions().last().title, QStringLiteral("Prices"));
        QVERIFY(script.questions().last().content.contains(QStringLiteral("\"Inc. VAT\"")));
        b.gross->setText(QStringLiteral("."));
        QVERIFY(!b.group->read());
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestPriceGroup tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_pricegroup.moc"
