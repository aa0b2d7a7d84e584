// The rebuild of an order's lines and totals over a fresh database on each back end: the
// line builders with their Index rules, the VAT-change question and its answers, the
// balance, the estimate, refused input, an order marked for deletion, and a rebuild that
// fails midway.

#include "DataFolder.h"
#include "TestDb.h"

#include "data/Alias.h"
#include "data/Catalogue.h"
#include "data/DataModules.h"
#include "data/Options.h"
#include "data/Schema.h"
#include "data/dmOrder.h"
#include "data/dmVase.h"
#include "engine/Field.h"
#include "orders/OrderPricing.h"
#include "ui/ScriptedPrompts.h"

#include <QApplication>
#include <QDir>
#include <QFile>

using namespace orders;
using engine::TableView;

namespace {

using Fields = QVariantMap;

QString num(double v)
{
    return Decimal::fromDouble(v).toString();
}

}  // namespace

class TestOrderPricing : public QObject {
    Q_OBJECT

    std::unique_ptr<testdb::DataFolder> folder;
    std::unique_ptr<data::DataModules> modules;
    std::unique_ptr<ui::ScriptedPrompts> script;
    std::unique_ptr<ui::PromptOverride> useScript;
    QString orderNo;

    TableView& head() { return *data::OrderDM->OrderHeadTable; }
    engine::Connection& db() { return *data::Alias::connection(); }

    void option(const QString& key, const QString& value)
    {
        data::Options::write(*data::OrderDM->OptionsTable, key, value);
    }

    void setHeader(const Fields& fields)
    {
        head().edit();
        for (auto it = fields.begin(); it != fields.end(); ++it)
            head().setValue(it.key(), it.value());
        head().post();
    }

    // Appends a row to a view and sets its fields.
    static void addRow(TableView& view, const Fields& fields)
    {
        view.append();
        view.edit();
        for (auto it = fields.begin(); it != fields.end(); ++it)
            view.setValue(it.key(), it.value());
        view.post();
    }

    // The order's lines as stored, in the order they were written:
    // "Description|PriceExcVAT|VATRate|Index", and the flags when asked for.
    QStringList storedLines(bool withFlags = false)
    {
        const engine::SqlDialect& d = db().dialect();
        const QString table = d.table(data::tableDef(QStringLiteral("OrderLines.db")));
        QSqlQuery q = db().exec(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 WHERE %8 = ? ORDER BY %9")
                                    .arg(d.column("Description"), d.column("PriceExcVAT"), d.column("VATRate"),
                                         d.column("Index"), d.column("IsAddition"), d.column("IsSundry"), table,
                                         d.column("OrderNo"), d.column("rid")),
                                {orderNo});
        QStringList out;
        while (q.next()) {
            QString line = QStringLiteral("%1|%2|%3|%4")
                               .arg(q.value(0).toString(), num(q.value(1).toDouble()), num(q.value(2).toDouble()))
                               .arg(q.value(3).toInt());
            if (withFlags)
                line += QStringLiteral("|%1%2").arg(q.value(4).toBool() ? "A" : "-", q.value(5).toBool() ? "S" : "-");
            out << line;
        }
        return out;
    }

    // TotalExcVat|VAT|TotalincVat|Balance as stored.
    QString storedTotals()
    {
        const engine::SqlDialect& d = db().dialect();
        QSqlQuery q = db().exec(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 = ?")
                                    .arg(d.column("TotalExcVat"), d.column("VAT"), d.column("TotalincVat"),
                                         d.column("Balance"), d.table(data::tableDef(QStringLiteral("OrderHead.DB"))),
                                         d.column("OrderNo")),
                                {orderNo});
        if (!q.next())
            return QStringLiteral("no order");
        return QStringList{num(q.value(0).toDouble()), num(q.value(1).toDouble()), num(q.value(2).toDouble()),
                           num(q.value(3).toDouble())}
            .join(QLatin1Char('|'));
    }

    static EditorValues editorWith(const Fields& overrides)
    {
        EditorValues e;
        e.cemeteryFee = QStringLiteral("0.00");
        e.freeLetters = QStringLiteral("120");
        e.lettering = QStringLiteral("Gold Leaf");
        e.weeksIndex = 4;
        for (auto it = overrides.begin(); it != overrides.end(); ++it) {
            const QString& k = it.key();
            const QVariant& v = it.value();
            if (k == "cemeteryFee") e.cemeteryFee = v.toString();
            else if (k == "freeLetters") e.freeLetters = v.toString();
            else if (k == "lettering") e.lettering = v.toString();
            else if (k == "inscription") e.inscription = v.toString();
            else if (k == "weeksIndex") e.weeksIndex = v.toInt();
            else if (k == "incy") e.incy = v.toBool();
            else if (k == "pictureFrame") e.pictureFrame = v.toBool();
            else if (k == "storage") e.storage = v.toBool();
            else if (k == "clean") e.clean = v.toBool();
            else if (k == "rnr") e.rnr = v.toBool();
            else if (k == "customStone") e.customStone = v.toBool();
            else if (k == "photoTile") e.photoTile = v.toString();
            else qFatal("unknown editor value %s", qPrintable(k));
        }
        return e;
    }

    PricingDisplay rebuild(const Fields& editor = {})
    {
        OrderPricing pricing;
        if (!pricing.open())
            return {};
        return pricing.recalculateOrder(editorWith(editor));
    }

    // A trigger that makes the database refuse a write, as a full disk or a lost server would.
    void failWrites(const QString& table, const QString& when)
    {
        const engine::SqlDialect& d = db().dialect();
        const QString t = d.table(data::tableDef(table));
        if (testdb::backend() == engine::Backend::SQLite) {
            db().exec(QStringLiteral("CREATE TRIGGER qv_fail BEFORE %1 ON %2 %3 BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END")
                          .arg(table == QLatin1String("OrderHead.DB") ? "UPDATE" : "INSERT", t,
                               when.isEmpty() ? QString() : QStringLiteral("WHEN ") + when));
        } else {
            db().exec(QStringLiteral("CREATE OR REPLACE FUNCTION qv_fail() RETURNS trigger LANGUAGE plpgsql AS "
                                     "$$ BEGIN RAISE EXCEPTION 'disk I/O error'; END $$"));
            db().exec(QStringLiteral("CREATE TRIGGER qv_fail BEFORE %1 ON %2 FOR EACH ROW %3 EXECUTE FUNCTION qv_fail()")
                          .arg(table == QLatin1String("OrderHead.DB") ? "UPDATE" : "INSERT", t,
                               when.isEmpty() ? QString() : QStringLiteral("WHEN (%1)").arg(when)));
        }
    }

    void dropFailure(const QString& table)
    {
        if (testdb::backend() == engine::Backend::SQLite)
            db().exec(QStringLiteral("DROP TRIGGER qv_fail"));
        else
            db().exec(QStringLiteral("DROP TRIGGER qv_fail ON %1").arg(db().dialect().table(data::tableDef(table))));
    }

    int errorsShown() const
    {
        int n = 0;
        for (const ui::Question& q : script->questions())
            if (q.kind == ui::Question::Kind::Message)
                ++n;
        return n;
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }

    void init()
    {
        folder = std::make_unique<testdb::DataFolder>();
        script = std::make_unique<ui::ScriptedPrompts>();
        useScript = std::make_unique<ui::PromptOverride>(*script);
        modules = std::make_unique<data::DataModules>();
        option(QStringLiteral("VATRate"), QStringLiteral("20"));
        option(QStringLiteral("FreeLetters"), QStringLiteral("120"));
        option(QStringLiteral("StorageExcVat"), QStringLiteral("35"));
        option(QStringLiteral("StorageVAT"), QStringLiteral("7"));
        option(QStringLiteral("StorageIncVat"), QStringLiteral("42"));
        addRow(*data::OrderDM->LetteringTable, {{"Description", "Gold Leaf"}, {"ExcVAT", 1.25}, {"IsDefault", true}});
        TableView& stock = *data::OrderDM->AllStockTable;
        addRow(stock, {{"Description", "Extra Flower Container"}, {"PriceExcVat", 25.0}});
        addRow(stock, {{"Description", "New Foundations"}, {"PriceExcVat", 70.0}});
        addRow(stock, {{"Description", "NAMM Pinnings"}, {"PriceExcVat", 30.0}});
        addRow(stock, {{"Description", "Picture Frame"}, {"PriceExcVat", 15.0}});
        addRow(*data::OrderDM->PhotoTilesTable, {{"Desc", "OVAL7"}, {"ExcVat", 45.0}, {"VAT", 9.0}, {"IncVat", 54.0}});
        // Another order, whose lines the rebuild must leave alone.
        head().append();
        data::OrderDM->OrderLineTable->setFilter(QStringLiteral("(OrderNo = 'OTHER')"));
        data::OrderDM->OrderLineTable->setFiltered(true);
        setHeader({{"OrderNo", "OTHER"}});
        addRow(*data::OrderDM->OrderLineTable, {{"Description", "Their stone"}, {"PriceExcVAT", 9.0}});
        head().append();
        orderNo = head().fieldByName(QStringLiteral("OrderNo")).asString();
        QVERIFY(orderNo != QLatin1String("OTHER"));
    }

    void cleanup()
    {
        modules.reset();
        useScript.reset();
        script.reset();
        folder.reset();
    }

    void builders_data()
    {
        QTest::addColumn<Fields>("header");
        QTest::addColumn<Fields>("editor");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("totals");  // TotalExcVat|VAT|TotalincVat|Balance

        const QString plain = QStringLiteral("Inscription using 'Gold Leaf'|0|20|0");
        QTest::newRow("a bare order has its inscription line")
            << Fields{} << Fields{} << QStringList{plain} << "0|0|0|0";
        QTest::newRow("cemetery fee: no VAT, Index 10000")
            << Fields{} << Fields{{"cemeteryFee", "150"}}
            << QStringList{"Cemetery Fee (Paid on your behalf) - No VAT|150|0|10000", plain} << "150|0|150|150";
        QTest::newRow("2NW is twice the container price")
            << Fields{{"FC", "2NW"}} << Fields{}
            << QStringList{"Two New Flower Containers|50|20|1", plain} << "50|10|60|60";
        QTest::newRow("2LR is the container price")
            << Fields{{"FC", "2LR"}} << Fields{}
            << QStringList{"Flower Container - 2LR|25|20|1", plain} << "25|5|30|30";
        QTest::newRow("other container codes cost nothing")
            << Fields{{"FC", "1C"}} << Fields{}
            << QStringList{"Flower Container - 1C|0|20|1", plain} << "0|0|0|0";
        QTest::newRow("fixed extras at their own Index")
            << Fields{{"NewFoundation", true}, {"NFExcVat", 70.0}, {"GroundAnchor", true}, {"GAExcVat", 30.0}}
            << Fields{{"pictureFrame", true}}
            << QStringList{"New Foundations*|70|20|2", "NAMM Pinnings*|30|20|3", "Picture Frame|15|20|4", plain}
            << "115|23|138|138";
        QTest::newRow("discount of 30.00")
            << Fields{{"Stone", "GRANITE"}, {"StoneExcVat", 100.0}, {"DiscountExcVat", 30.0}} << Fields{}
            << QStringList{"GRANITE|100|20|7", plain, "Discount|-30|20|4"} << "70|14|84|84";
        QTest::newRow("a discount beyond the price leaves no negative balance")
            << Fields{{"DiscountExcVat", 30.0}} << Fields{}
            << QStringList{plain, "Discount|-30|20|3"} << "-30|-6|-36|0";
        QTest::newRow("count-based Index values")
            << Fields{{"TubType", "Tub"}, {"Tub", "T1"}, {"TubPriceExcVAT", 40.0}, {"Stone", "GRANITE"},
                      {"StoneExcVat", 500.0}, {"Clean", true}, {"CleanExcVAT", 60.0}, {"Etching1Desc", "ROSE"},
                      {"Etching1ExcVat", 80.0}, {"Etching1VatRate", 20.0}}
            << Fields{}
            << QStringList{"T1|40|20|30", "GRANITE|500|20|8", plain, "Clean|60|20|104", "Etching: ROSE|80|20|605"}
            << "680|136|816|816";
        QTest::newRow("no tub in any letter case")
            << Fields{{"TubType", "None"}, {"Tub", "T1"}, {"TubPriceExcVAT", 40.0}} << Fields{} << QStringList{plain}
            << "0|0|0|0";
        QTest::newRow("chargeable letters")
            << Fields{} << Fields{{"inscription", "IN LOVING MEMORY"}, {"freeLetters", "10"}}
            << QStringList{"Inscription for 4 extra letters used @ £1.25 per letter using 'Gold Leaf'|5|20|0"}
            << "5|1|6|6";
        QTest::newRow("kerb description and price")
            << Fields{{"Kerb", "GRAVE"}, {"KerbColour", "BLACK"}, {"FootStone", "FS1"}, {"FootstoneSize", "2x1"},
                      {"PebChip", "Pebbles"}, {"PebChipColour", "WHITE"}, {"PebChipQty", 3.0},
                      {"KerbColourPriceExcVAT", 100.0}, {"KerbPriceExcVAT", 200.0}, {"FootStonePriceExcVAT", 50.0},
                      {"PebChipPriceExcVAT", 12.5}}
            << Fields{}
            << QStringList{plain, "GRAVE, BLACK.  Footstone 2x1 FS1. Pebbles WHITE x 3|387.5|20|2"}
            << "387.5|77.5|465|465";
        QTest::newRow("an empty kerb still gets a line")
            << Fields{{"Kerb", ""}} << Fields{} << QStringList{plain, "No Kerb|0|20|2"} << "0|0|0|0";
        QTest::newRow("storage takes the settings' price")
            << Fields{} << Fields{{"storage", true}} << QStringList{plain, "Storage|35|20|3"} << "35|7|42|42";
        QTest::newRow("storage keeps the order's price")
            << Fields{{"StoragePriceExcVat", 20.0}} << Fields{{"storage", true}}
            << QStringList{plain, "Storage|20|20|3"} << "20|4|24|24";
        QTest::newRow("photo tile priced from the list")
            << Fields{{"PTExcVAT", 1.0}} << Fields{{"photoTile", "OVAL7"}}
            << QStringList{plain, "Photo Tile OVAL7|45|20|502"} << "45|9|54|54";
        QTest::newRow("catalogue memorial")
            << Fields{{"QVK", "012"}, {"QVKColour", "BLACK"}, {"QVKHeadSize", "24x20"}, {"QVKTotalExcVat", 900.0}}
            << Fields{} << QStringList{plain, "QVK012 BLACK H: 24x20|900|20|3"} << "900|180|1080|1080";
        QTest::newRow("sub-penny VAT is kept")
            << Fields{{"Stone", "SLATE"}, {"StoneExcVat", 0.125}} << Fields{}
            << QStringList{"SLATE|0.125|20|7", plain} << "0.125|0.025|0.15|0.15";
        QTest::newRow("an exact half of a thousandth goes to even")
            << Fields{{"Stone", "SLATE"}, {"StoneExcVat", 0.0625}} << Fields{}
            << QStringList{"SLATE|0.0625|20|7", plain} << "0.0625|0.012|0.0745|0.0745";
    }

    void builders()
    {
        QFETCH(Fields, header);
        QFETCH(Fields, editor);
        QFETCH(QStringList, lines);
        QFETCH(QString, totals);
        setHeader(header);
        const PricingDisplay shown = rebuild(editor);
        QCOMPARE(int(shown.outcome), int(PricingDisplay::Outcome::Rebuilt));
        QCOMPARE(storedLines(), lines);
        QCOMPARE(storedTotals(), totals);
        QCOMPARE(QStringList({num(shown.totalExcVat), num(shown.vat), num(shown.totalIncVat), num(shown.balance)})
                     .join(QLatin1Char('|')),
                 totals);
        QCOMPARE(shown.vatQuestions, 0);
        QCOMPARE(script->questions().size(), 0);
        // The estimate summed from the lines as written is the one read back from them.
        OrderPricing again;
        QVERIFY(again.open());
        QCOMPARE(num(shown.estimate.total), num(again.refreshEstimate().total));
        // The other order is untouched.
        const QString mine = orderNo;
        orderNo = QStringLiteral("OTHER");
        QCOMPARE(storedLines(), QStringList{"Their stone|9|20|1"});
        orderNo = mine;
    }

    void detailRows()
    {
        data::OrderDM->SundriesTable->setFilter(QStringLiteral("(OrderNo = '%1')").arg(orderNo));
        data::OrderDM->SundriesTable->setFiltered(true);
        addRow(*data::OrderDM->SundriesTable, {{"Description", "LEAD LETTERS"}, {"ExcVat", 8.333333333333334}});
        addRow(*data::OrderDM->SundriesTable, {{"Description", ""}, {"ExcVat", 0.0}});
        addRow(*data::OrderDM->AdditionsTable, {{"OrderNo", orderNo}, {"Description", "SECOND NAME"}, {"ExcVAT", 40.0}});
        data::VaseDM->CurrentOrderNo = orderNo;
        addRow(*data::VaseDM->VaseOrderTable, {{"QVK", "V12"}, {"Colour", "BLACK"}, {"Head", "12in"}, {"Qty", 3.0},
                                                {"ColourExcVat", 10.0}, {"HeadExcVat", 5.0}, {"ExcVat", 20.0}});
        addRow(*data::VaseDM->VaseOrderTable, {{"QVK", "S4"}, {"Colour", "GREY"}, {"Base", "6in"}, {"Qty", 1.0},
                                                {"BaseExcVat", 4.0}, {"ExcVat", 6.0}});
        addRow(*data::OrderDM->RNRTable, {{"OrderNo", orderNo}, {"HeadExcVat", 100.0}, {"KerbExcVat", 50.0}});
        setHeader({{"RNR", true}, {"RNRKerb", true}});
        const PricingDisplay shown = rebuild({{"rnr", true}});
        QCOMPARE(storedLines(true), (QStringList{
                                        "Inscription using 'Gold Leaf'|0|20|0|--",
                                        "LEAD LETTERS|8.333333333333334|20|11|-S",
                                        // the sundry without a description is dropped, but counted
                                        "SECOND NAME|40|20|13|A-",
                                        "R&R : Headstone and Kerb|150|20|5|--",
                                        "3 x V12: BLACK H. 12in|105|20|6|--",
                                        "S4: GREY B. 6in|10|20|7|--",
                                    }));
        // 8.333333333333334 x 0.2 = 1.6666666666666668, whose fraction rounds to 1.667.
        QCOMPARE(num(shown.vat), QStringLiteral("62.667"));
        QCOMPARE(head().fieldByName(QStringLiteral("Additions")).asString(), QStringLiteral("1"));
    }

    void headerFollowsTheBoxes()
    {
        const PricingDisplay shown =
            rebuild({{"cemeteryFee", ""}, {"weeksIndex", 1}, {"freeLetters", "95"}, {"lettering", "Silver"},
                     {"incy", true}, {"clean", true}, {"photoTile", "OVAL7"}});
        QCOMPARE(shown.cemeteryFeeText, QStringLiteral("0.00"));
        QCOMPARE(shown.freeLettersText, QStringLiteral("0"));
        QVERIFY(shown.freeLettersReadOnly);
        QVERIFY(shown.photoTileTicked);
        QCOMPARE(shown.taskCode, QStringLiteral("CL PT "));
        const auto f = [&](const char* name) { return head().fieldByName(QString::fromLatin1(name)).asString(); };
        QCOMPARE(f("DateOffSet"), QStringLiteral("1"));
        QCOMPARE(f("FreeLetters"), QStringLiteral("0"));
        QCOMPARE(f("Lettering"), QStringLiteral("Silver"));
        QCOMPARE(f("Additions"), QStringLiteral("NONE"));
        QCOMPARE(f("CemFee"), QStringLiteral("0"));
        QCOMPARE(f("Task"), QStringLiteral("CL PT "));
        QCOMPARE(f("IsPhotoTile"), QStringLiteral("True"));
        QCOMPARE(f("PhotoTile"), QStringLiteral("OVAL7"));
        QCOMPARE(f("PTIncVAT"), QStringLiteral("54"));
        QCOMPARE(f("Storage"), QStringLiteral("False"));

        // Taking the tile and the INCY tick off again.
        rebuild({{"freeLetters", "95"}});
        QCOMPARE(f("FreeLetters"), QStringLiteral("95"));
        QCOMPARE(f("PhotoTile"), QStringLiteral("No Tile"));
        QCOMPARE(f("PTExcVAT"), QStringLiteral("0"));
        QCOMPARE(f("IsPhotoTile"), QStringLiteral("False"));
        QCOMPARE(f("Task"), QString());
    }

    void vatRateChange_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("rates");  // the stone's and the etching's
        QTest::addColumn<QString>("vat");
        QTest::newRow("update this item") << QList<int>{100, 102} << QStringList{"20", "17.5"} << "21.75";
        QTest::newRow("all in this order") << QList<int>{101} << QStringList{"20", "20"} << "22";
        QTest::newRow("skip this item") << QList<int>{102, 100} << QStringList{"17.5", "20"} << "19.5";
        QTest::newRow("skip all") << QList<int>{103} << QStringList{"17.5", "17.5"} << "19.25";
        QTest::newRow("closed") << QList<int>{0, 0} << QStringList{"17.5", "17.5"} << "19.25";
    }

    void vatRateChange()
    {
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, rates);
        QFETCH(QString, vat);
        // An order made at 17.5 %, then the rate goes to 20 %.
        setHeader({{"Stone", "GRANITE"}, {"StoneExcVat", 100.0}, {"StoneVatRate", 17.5}, {"Etching1Desc", "ROSE"},
                   {"Etching1ExcVat", 10.0}, {"Etching1VatRate", 17.5}});
        option(QStringLiteral("VATRate"), QStringLiteral("20"));
        OrderPricing pricing;
        QVERIFY(pricing.open());
        QCOMPARE(pricing.currentVatRate(), 20.0);
        const EditorValues editor = editorWith({{"cemeteryFee", "150"}});

        for (int a : answers)
            script->answer(a);
        PricingDisplay shown = pricing.recalculateOrder(editor);
        QCOMPARE(shown.vatQuestions, answers.size());
        QCOMPARE(script->remaining(), 0);
        for (const ui::Question& q : script->questions()) {
            QCOMPARE(q.title, QStringLiteral("VAT"));
            QCOMPARE(q.instruction, QStringLiteral("VAT percent change"));
            QCOMPARE(q.content, QStringLiteral("Change VAT Rate?"));
            QCOMPARE(q.buttons, (QStringList{"&Update this item", "&All in this order", "&Skip this Item", "S&kip all"}));
        }
        QCOMPARE(storedLines(), (QStringList{"Cemetery Fee (Paid on your behalf) - No VAT|150|0|10000",
                                             "GRANITE|100|" + rates[0] + "|8",
                                             "Inscription using 'Gold Leaf'|0|20|0",
                                             "Etching: ROSE|10|" + rates[1] + "|604"}));
        QCOMPARE(num(shown.vat), vat);
        // The header keeps its old rates, so the next rebuild asks again.
        QCOMPARE(head().fieldByName(QStringLiteral("StoneVatRate")).asFloat(), 17.5);
        script->answer(int(VatAnswer::SkipAll));
        shown = pricing.recalculateOrder(editor);
        QCOMPARE(shown.vatQuestions, 1);
        QCOMPARE(storedLines()[1], QStringLiteral("GRANITE|100|17.5|8"));
    }

    void balance_data()
    {
        QTest::addColumn<QString>("fee");           // a VAT-free line makes the gross exact
        QTest::addColumn<QList<double>>("payments");
        QTest::addColumn<QString>("rebuilt");       // the rebuild's balance
        QTest::addColumn<QString>("refreshed");     // RefreshBalance: no clamp
        QTest::addColumn<QString>("badge");
        QTest::newRow("120.00 paid against 119.995")
            << "119.995" << QList<double>{120.0} << "0" << "-0.005" << "Paid In Full";
        QTest::newRow("a penny owed, exactly")
            << "120.02" << QList<double>{100.0, 20.01} << "0.01" << "0.01" << "£120.01";
        QTest::newRow("half a penny owed")
            << "120.005" << QList<double>{120.0} << "0" << "0.005" << "Paid In Full";
        QTest::newRow("nothing paid") << "50" << QList<double>{} << "50" << "50" << "";
    }

    void balance()
    {
        QFETCH(QString, fee);
        QFETCH(QList<double>, payments);
        QFETCH(QString, rebuilt);
        QFETCH(QString, refreshed);
        QFETCH(QString, badge);
        for (double amount : payments)
            addRow(*data::OrderDM->PaymentsTable, {{"Amount", amount}});
        OrderPricing pricing;
        QVERIFY(pricing.open());
        const PricingDisplay shown = pricing.recalculateOrder(editorWith({{"cemeteryFee", fee}}));
        QCOMPARE(num(shown.balance), rebuilt);
        QCOMPARE(num(head().fieldByName(QStringLiteral("Balance")).asFloat()), rebuilt);
        QCOMPARE(shown.payments.badge, badge);
        QCOMPARE(shown.payments.hint, payments.isEmpty()    ? QStringLiteral("Click to receive a payment")
                                      : payments.size() == 1 ? QStringLiteral("1 payment of £120.00")
                                                             : QStringLiteral("2 payments totaling £120.01"));
        QCOMPARE(num(pricing.refreshBalance()), refreshed);
        QCOMPARE(num(head().fieldByName(QStringLiteral("Balance")).asFloat()), refreshed);
    }

    void estimateStoresUnroundedVat()
    {
        setHeader({{"Stone", "SLATE"}, {"StoneExcVat", 0.0625}});
        const PricingDisplay shown = rebuild();
        QCOMPARE(num(head().fieldByName(QStringLiteral("VAT")).asFloat()), QStringLiteral("0.012"));
        QCOMPARE(num(shown.estimate.total), QStringLiteral("0.075"));
        QCOMPARE(shown.estimate.text, QStringLiteral("Estimated Total £0.08 print quote or Invoice for exact total"));
        TableView& lines = *data::OrderDM->OrderLineTable;
        QVERIFY(lines.locate(QStringLiteral("Description"), QStringLiteral("SLATE")));
        QCOMPARE(num(lines.fieldByName(QStringLiteral("VAT")).asFloat()), QStringLiteral("0.0125"));
        QCOMPARE(num(lines.fieldByName(QStringLiteral("PriceIncVAT")).asFloat()), QStringLiteral("0.0745"));

        // A line written with the rounded VAT is brought to the unrounded one.
        lines.edit();
        lines.setValue(QStringLiteral("VAT"), 0.012);
        lines.post();
        OrderPricing pricing;
        QVERIFY(pricing.open());
        QCOMPARE(num(pricing.refreshEstimate().total), QStringLiteral("0.075"));
        QCOMPARE(num(lines.fieldByName(QStringLiteral("VAT")).asFloat()), QStringLiteral("0.0125"));
    }

    void extrasPricesWhenTheEditorOpens()
    {
        setHeader({{"NewFoundation", true}, {"NFExcVat", 65.0}, {"FC", "2LR"}});
        rebuild();
        // The stock prices rise; the order keeps the price its line was sold at.
        TableView& stock = *data::OrderDM->AllStockTable;
        for (const char* name : {"Extra Flower Container", "New Foundations", "Picture Frame"}) {
            QVERIFY(stock.locate(QStringLiteral("Description"), QString::fromLatin1(name)));
            stock.edit();
            stock.setValue(QStringLiteral("PriceExcVat"), 99.0);
            stock.post();
        }
        OrderPricing pricing;
        QVERIFY(pricing.open());
        QCOMPARE(pricing.extrasPrice(1), 99.0);  // the container line is named differently
        QCOMPARE(pricing.extrasPrice(2), 65.0);
        QCOMPARE(pricing.extrasPrice(3), 30.0);
        QCOMPARE(pricing.extrasPrice(4), 99.0);
    }

    void refusedInput_data()
    {
        QTest::addColumn<Fields>("editor");
        QTest::addColumn<QString>("vatRate");   // empty: the setting is removed
        QTest::addColumn<QString>("named");
        QTest::newRow("cemetery fee") << Fields{{"cemeteryFee", "£150"}} << "20" << "Cemetery fee";
        QTest::newRow("free letters") << Fields{{"freeLetters", "12a"}} << "20" << "Free Letters";
        QTest::newRow("an absurd fee") << Fields{{"cemeteryFee", "1e300"}} << "20" << "too large";
        QTest::newRow("VAT rate missing") << Fields{} << "" << "VATRate";
        QTest::newRow("VAT rate not a number") << Fields{} << "twenty" << "VATRate";
    }

    void refusedInput()
    {
        QFETCH(Fields, editor);
        QFETCH(QString, vatRate);
        QFETCH(QString, named);
        setHeader({{"Stone", "GRANITE"}, {"StoneExcVat", 100.0}});
        OrderPricing pricing;
        QVERIFY(pricing.open());
        pricing.recalculateOrder(editorWith({}));
        const QStringList lines = storedLines();
        const QString totals = storedTotals();

        setHeader({{"StoneExcVat", 200.0}});
        if (vatRate.isEmpty()) {
            TableView& o = *data::OrderDM->OptionsTable;
            QVERIFY(o.locate(QStringLiteral("OptionName"), QStringLiteral("VATRate")));
            o.deleteRecord();
        } else {
            option(QStringLiteral("VATRate"), vatRate);
        }
        const PricingDisplay shown = pricing.recalculateOrder(editorWith(editor));
        QCOMPARE(int(shown.outcome), int(PricingDisplay::Outcome::Refused));
        QCOMPARE(errorsShown(), 1);
        QVERIFY2(script->questions().last().content.contains(named), qPrintable(script->questions().last().content));
        QVERIFY(script->questions().last().content.contains(QStringLiteral("The order was not changed.")));
        QCOMPARE(storedLines(), lines);
        QCOMPARE(storedTotals(), totals);

        // An editor opening with such a setting is told so too.
        if (named == QLatin1String("VATRate")) {
            OrderPricing another;
            QVERIFY(!another.open());
            QCOMPARE(errorsShown(), 2);
            QVERIFY(script->questions().last().content.contains(named));
            QCOMPARE(int(another.recalculateOrder(editorWith({})).outcome), int(PricingDisplay::Outcome::Refused));
            QCOMPARE(storedLines(), lines);
        }
    }

    // Totals that reach 10^17 cannot be stored and read back: the rebuild refuses them before
    // it writes, and an extra that is off does not count, whatever price it holds.
    void amountsTooLargeToStore()
    {
        setHeader({{"Stone", "GRANITE"}, {"StoneExcVat", 100.0}});
        rebuild();
        const QStringList lines = storedLines();
        const QString totals = storedTotals();

        setHeader({{"StoneExcVat", 9.5e16}});  // 1.14 x 10^17 with VAT at 20 %
        PricingDisplay shown = rebuild();
        QCOMPARE(int(shown.outcome), int(PricingDisplay::Outcome::Refused));
        QVERIFY(script->questions().last().content.contains(QStringLiteral("too large")));
        QCOMPARE(storedLines(), lines);
        QCOMPARE(storedTotals(), totals);

        setHeader({{"StoneExcVat", 150.0}, {"NewFoundation", false}, {"NFExcVat", 1e300}, {"GroundAnchor", false},
                   {"GAExcVat", 1e18}});
        shown = rebuild();
        QCOMPARE(int(shown.outcome), int(PricingDisplay::Outcome::Rebuilt));
        QCOMPARE(num(shown.totalIncVat), QStringLiteral("180"));
        QCOMPARE(num(shown.estimate.total), QStringLiteral("180"));
    }

    void markedForDeletionIsLeftAlone()
    {
        setHeader({{"Stone", "GRANITE"}, {"StoneExcVat", 100.0}});
        rebuild({{"cemeteryFee", "20"}});
        const QStringList lines = storedLines();
        const QString totals = storedTotals();
        setHeader({{"MFD", true}, {"StoneExcVat", 300.0}, {"StoneVatRate", 17.5}});
        const PricingDisplay shown = rebuild({{"cemeteryFee", "abc"}, {"weeksIndex", 0}});
        QCOMPARE(int(shown.outcome), int(PricingDisplay::Outcome::MarkedForDeletion));
        QCOMPARE(script->questions().size(), 0);
        QCOMPARE(storedLines(), lines);
        QCOMPARE(storedTotals(), totals);
        QCOMPARE(head().fieldByName(QStringLiteral("DateOffSet")).asInteger(), 4);
        QCOMPARE(num(shown.estimate.total), QStringLiteral("140"));
    }

    void interruptedRebuildKeepsTheOldLines_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("line");  // the line whose insert fails
        QTest::newRow("the last write, the header") << "OrderHead.DB" << "";
        QTest::newRow("a line midway") << "OrderLines.db" << "Clean";
    }

    void interruptedRebuildKeepsTheOldLines()
    {
        QFETCH(QString, table);
        QFETCH(QString, line);
        const QString when = line.isEmpty() ? QString()
                                            : QStringLiteral("NEW.%1 = '%2'").arg(db().dialect().column("Description"), line);
        setHeader({{"Stone", "GRANITE"}, {"StoneExcVat", 100.0}, {"Clean", true}, {"CleanExcVAT", 40.0}});
        rebuild({{"cemeteryFee", "25"}});
        const QStringList lines = storedLines();
        const QString totals = storedTotals();
        QCOMPARE(lines.size(), 4);

        setHeader({{"StoneExcVat", 250.0}, {"DiscountExcVat", 10.0}});
        failWrites(table, when);
        const PricingDisplay shown = rebuild({{"cemeteryFee", "25"}, {"weeksIndex", 2}});
        QCOMPARE(int(shown.outcome), int(PricingDisplay::Outcome::Failed));
        QCOMPARE(errorsShown(), 1);
        QVERIFY(script->questions().last().content.contains(QStringLiteral("disk I/O error")));
        QCOMPARE(storedLines(), lines);
        QCOMPARE(storedTotals(), totals);
        // The views read the order as it is again.
        QCOMPARE(data::OrderDM->OrderLineTable->recordCount(), lines.size());
        QCOMPARE(head().fieldByName(QStringLiteral("DateOffSet")).asInteger(), 4);
        QCOMPARE(head().fieldByName(QStringLiteral("StoneExcVat")).asFloat(), 250.0);

        dropFailure(table);
        QCOMPARE(int(rebuild({{"cemeteryFee", "25"}}).outcome), int(PricingDisplay::Outcome::Rebuilt));
        QCOMPARE(storedTotals(), QStringLiteral("305|56|361|361"));
    }

    void inscriptionCountThroughTheOrder()
    {
        setHeader({{"ExtraLetterPrice", 2.0}});
        OrderPricing pricing;
        QVERIFY(pricing.open());
        EditorValues e = editorWith({{"inscription", "J. O'NEILL, 1920-2001"}, {"freeLetters", "10"}});
        std::optional<InscriptionCount> c = pricing.updateInscriptionCount(e);
        QVERIFY(c);
        QCOMPARE(c->counted, 15);
        QCOMPARE(c->charged, 5);
        QCOMPARE(c->costPanel, QStringLiteral("Inscription Cost : £12.00 Inc. VAT"));
        QCOMPARE(pricing.inscriptionCost(e).value_or(-1), 10.0);
        e.freeLetters = QStringLiteral("ten");
        QString error;
        QVERIFY(!pricing.updateInscriptionCount(e, &error));
        QVERIFY(error.contains(QStringLiteral("Free Letters")));
        QCOMPARE(script->questions().size(), 0);  // no message while typing
    }

    void defaultFreeLetters()
    {
        OrderPricing pricing;
        QCOMPARE(pricing.defaultFreeLetters(0).value_or(-1), 120.0);
        QCOMPARE(pricing.defaultFreeLetters(120).value_or(-1), 120.0);
        QCOMPARE(pricing.defaultFreeLetters(80).value_or(-1), 80.0);
        TableView& o = *data::OrderDM->OptionsTable;
        QVERIFY(o.locate(QStringLiteral("OptionName"), QStringLiteral("FreeLetters")));
        o.deleteRecord();
        QCOMPARE(pricing.defaultFreeLetters(0).value_or(-1), 120.0);
        QCOMPARE(script->questions().last().content,
                 QStringLiteral("Error - free letters missing from options defaulting to 120"));
    }
};

QV_TEST_MAIN_BOTH(TestOrderPricing)

#include "tst_orderpricing.moc"
