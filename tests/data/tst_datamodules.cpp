// The data modules over a fresh database on each back end: settings, the fixed query,
// the name search, new-record defaults, numbering and the change log.

#include "DataFolder.h"
#include "TestDb.h"

#include "data/Alias.h"
#include "data/DataModules.h"
#include "data/Numbering.h"
#include "data/Options.h"
#include "data/Schema.h"
#include "data/dmCat.h"
#include "data/dmChangeLog.h"
#include "data/dmOrder.h"
#include "data/dmStock.h"
#include "data/dmVase.h"
#include "engine/DbError.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace data;
using engine::Dataset;
using engine::TableView;

class TestDataModules : public QObject {
    Q_OBJECT

    std::unique_ptr<testdb::DataFolder> folder;
    std::unique_ptr<DataModules> modules;
    QStringList messages;

    void addOption(const QString& key, const QString& value)
    {
        Options::write(*OrderDM->OptionsTable, key, value);
    }

    void addLetteringStyle(const QString& name, double price, bool isDefault)
    {
        TableView& l = *OrderDM->LetteringTable;
        l.append();
        l.edit();
        l.setValue(QStringLiteral("Description"), name);
        l.setValue(QStringLiteral("ExcVAT"), price);
        l.setValue(QStringLiteral("IsDefault"), isDefault);
        l.post();
    }

    QString newOrder()
    {
        OrderDM->OrderHeadTable->append();
        return OrderDM->OrderHeadTable->fieldByName(QStringLiteral("OrderNo")).asString();
    }

private slots:
    void init()
    {
        folder = std::make_unique<testdb::DataFolder>();
        messages.clear();
        DataModule::messageSink() = [this](const QString& t) { messages << t; };
        modules = std::make_unique<DataModules>();
        addOption(QStringLiteral("VATRate"), QStringLiteral("20"));
        addOption(QStringLiteral("FreeLetters"), QStringLiteral("120"));
    }

    void cleanup()
    {
        modules.reset();
        folder.reset();
        platform::Clock::reset();
    }

    void schemaIsComplete()
    {
        QCOMPARE(Schema::problems(*Alias::connection()), QStringList());
        Alias::connection()->exec(QStringLiteral("DROP TABLE %1").arg(Alias::connection()->dialect().quote(QStringLiteral("Jobs"))));
        QCOMPARE(Schema::problems(*Alias::connection()), QStringList{QStringLiteral("The table Jobs.DB is missing")});
    }

    void optionKeysAreCaseSensitive()
    {
        TableView& o = *OrderDM->OptionsTable;
        QCOMPARE(Options::read(o, QStringLiteral("VATRate")).value_or(QString()), QStringLiteral("20"));
        QVERIFY(!Options::read(o, QStringLiteral("vatrate")));
        QCOMPARE(Options::readNumber(o, QStringLiteral("VATRate")), 20.0);
        // Writing an existing key changes that row; the three options views see one set.
        Options::write(o, QStringLiteral("VATRate"), QStringLiteral("17.5"));
        QCOMPARE(Options::readNumber(*StockDM->OptionsTable, QStringLiteral("VATRate")), 17.5);
        QCOMPARE(Options::readNumber(*CatDM->OptionsTable, QStringLiteral("VATRate")), 17.5);
        QCOMPARE(o.recordCount(), 2);
        Options::write(o, QStringLiteral("Band 1"), QStringLiteral("clRed"));
        QCOMPARE(o.recordCount(), 3);
        Options::write(o, QStringLiteral("Odd"), QStringLiteral("abc"));
        QVERIFY_THROWS_EXCEPTION(engine::DbError, Options::readNumber(o, QStringLiteral("Odd")));
        QVERIFY_THROWS_EXCEPTION(engine::DbError, Options::readNumber(o, QStringLiteral("Missing")));
        QCOMPARE(Options::readNumber(o, QStringLiteral("Missing"), 120), 120.0);
    }

    void newOrderDefaults()
    {
        addLetteringStyle(QStringLiteral("Gold Leaf"), 1.25, true);
        TableView& tnc = *OrderDM->TnCTable;
        tnc.append();
        tnc.edit();
        tnc.setValue(QStringLiteral("Footer"), QStringLiteral("Standard terms"));
        tnc.setValue(QStringLiteral("IsDefault"), true);
        tnc.post();
        platform::Clock::setFixed(QDateTime(QDate(2015, 2, 1), QTime(9, 7, 5)));

        QCOMPARE(newOrder(), QStringLiteral("150201/050907"));
        TableView& o = *OrderDM->OrderHeadTable;
        QCOMPARE(o.state(), engine::DatasetState::Browse);  // stored at once
        const auto s = [&](const char* f) { return o.fieldByName(QString::fromLatin1(f)).asString(); };
        const auto n = [&](const char* f) { return o.fieldByName(QString::fromLatin1(f)).asFloat(); };
        QCOMPARE(o.fieldByName(QStringLiteral("OrderDate")).asDate().daysTo(o.fieldByName(QStringLiteral("DueDate")).asDate()), 84);
        QCOMPARE(n("DateOffSet"), 4.0);
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Y]{8}$")).match(s("JobNo")).hasMatch());
        QCOMPARE(n("ExtraLetterPrice"), 1.25);
        QCOMPARE(s("Lettering"), QStringLiteral("Gold Leaf"));
        QCOMPARE(n("FreeLetters"), 120.0);
        QCOMPARE(n("StoneVatRate"), 20.0);
        QCOMPARE(n("DesignVatRate"), 20.0);
        QCOMPARE(s("Stone"), QStringLiteral("NONE"));
        QCOMPARE(s("StoneDesign"), QStringLiteral("None"));
        QCOMPARE(s("PhotoTile"), QStringLiteral("No Tile"));
        QCOMPARE(s("FC"), QStringLiteral("NON"));
        QCOMPARE(s("QVK"), QStringLiteral("000"));
        QCOMPARE(s("Etching1Desc"), QStringLiteral("NONE"));
        QCOMPARE(s("Footer"), QStringLiteral("Standard terms"));
        QVERIFY(o.fieldByName(QStringLiteral("IsActive")).asBoolean());
        QVERIFY(o.fieldByName(QStringLiteral("Location")).isNull());
        // A logical never written reads false.
        QVERIFY(o.fieldByName(QStringLiteral("TcReceived")).isNull());
        QVERIFY(!o.fieldByName(QStringLiteral("TcReceived")).asBoolean());
        // The shared views it borrowed are left as they were.
        QVERIFY(!OrderDM->LetteringTable->isFiltered());
        QVERIFY(!OrderDM->TnCTable->isFiltered());
        QVERIFY(messages.isEmpty());
    }

    void sameSecondGivesTheNextFreeNumber()
    {
        platform::Clock::setFixed(QDateTime(QDate(2015, 2, 1), QTime(9, 7, 5)));
        QCOMPARE(newOrder(), QStringLiteral("150201/050907"));
        QCOMPARE(newOrder(), QStringLiteral("150201/060907"));
        QCOMPARE(newOrder(), QStringLiteral("150201/070907"));
        OrderDM->ClientTable->append();
        QCOMPARE(OrderDM->ClientTable->fieldByName(QStringLiteral("CustomerID")).asString(), QStringLiteral("150201/050907"));
        OrderDM->ClientTable->append();
        QCOMPARE(OrderDM->ClientTable->fieldByName(QStringLiteral("CustomerID")).asString(), QStringLiteral("150201/060907"));
    }

    void numbersRunOnPastMidnight()
    {
        platform::Clock::setFixed(QDateTime(QDate(2015, 2, 1), QTime(23, 59, 58)));
        QCOMPARE(newOrder(), QStringLiteral("150201/582359"));
        QCOMPARE(newOrder(), QStringLiteral("150201/592359"));
        QCOMPARE(newOrder(), QStringLiteral("150202/000000"));
        QCOMPARE(newOrder(), QStringLiteral("150202/010000"));
    }

    void twoDefaultStylesAreReportedAndTheFirstUsed()
    {
        addLetteringStyle(QStringLiteral("First"), 1.0, true);
        addLetteringStyle(QStringLiteral("Second"), 2.0, true);
        newOrder();
        QCOMPARE(messages, QStringList{QStringLiteral("An error has occured you have more than one default letter style")});
        QCOMPARE(OrderDM->OrderHeadTable->fieldByName(QStringLiteral("Lettering")).asString(), QStringLiteral("First"));
    }

    void newOrderWithBadVatRateIsRefusedWhole()
    {
        addOption(QStringLiteral("VATRate"), QStringLiteral("twenty"));
        QVERIFY_THROWS_EXCEPTION(engine::DbError, OrderDM->OrderHeadTable->append());
        QCOMPARE(OrderDM->OrderHeadTable->state(), engine::DatasetState::Browse);
        QCOMPARE(OrderDM->OrderHeadTable->recordCount(), 0);
    }

    void numberingFormats()
    {
        QCOMPARE(Numbering::orderStyleNumber(QDateTime(QDate(2014, 6, 13), QTime(14, 5, 33))), QStringLiteral("140613/331405"));
        for (int i = 0; i < 2000; ++i)
            QVERIFY(!Numbering::jobLetters().contains(QLatin1Char('Z')));
        QCOMPARE(Numbering::catalogueCode(7), QStringLiteral("007"));
        QCOMPARE(Numbering::catalogueCode(1234), QStringLiteral("1234"));
    }

    void catalogueCodes()
    {
        TableView& models = *CatDM->QVKTable;
        for (int i = 0; i < 10; ++i)
            models.append();
        // Each code is the row count plus 2: the tenth model made is "011", the next "012".
        QCOMPARE(models.fieldByName(QStringLiteral("QVK")).asString(), QStringLiteral("011"));
        models.append();
        QCOMPARE(models.fieldByName(QStringLiteral("QVK")).asString(), QStringLiteral("012"));
        QCOMPARE(models.fieldByName(QStringLiteral("DefaultColour")).asString(), QStringLiteral("BLACK"));
        // A code already held moves on to the next free number.
        models.first();
        models.edit();
        models.setValue(QStringLiteral("QVK"), QStringLiteral("013"));
        models.post();
        CatDM->VaseTable->append();
        QCOMPARE(CatDM->VaseTable->fieldByName(QStringLiteral("QVK")).asString(), QStringLiteral("014"));
        QVERIFY(CatDM->VaseTable->fieldByName(QStringLiteral("IsVase")).asBoolean());
    }

    void detailSequencesCountWithinTheOrder()
    {
        const QString first = newOrder();
        TableView& pay = *OrderDM->PaymentsTable;
        pay.append();
        pay.setValue(QStringLiteral("Amount"), 10.0);
        pay.post();
        pay.append();
        pay.setValue(QStringLiteral("Amount"), 20.0);
        pay.post();
        const QString second = newOrder();
        pay.append();
        QCOMPARE(pay.fieldByName(QStringLiteral("Index")).asInteger(), 1);
        QCOMPARE(pay.fieldByName(QStringLiteral("OrderNo")).asString(), second);
        pay.cancel();
        QVERIFY(OrderDM->OrderHeadTable->locate(QStringLiteral("OrderNo"), first));
        pay.append();
        QCOMPARE(pay.fieldByName(QStringLiteral("Index")).asInteger(), 3);
        QCOMPARE(pay.fieldByName(QStringLiteral("Date")).asDate(), platform::Clock::today());
        QCOMPARE(pay.state(), engine::DatasetState::Insert);  // left open

        TableView& lines = *OrderDM->OrderLineTable;
        lines.setFilter(QStringLiteral("(OrderNo = ") + engine::quoteFilterValue(first) + QLatin1Char(')'));
        lines.setFiltered(true);
        lines.append();
        QCOMPARE(lines.fieldByName(QStringLiteral("Index")).asInteger(), 1);
        QCOMPARE(lines.fieldByName(QStringLiteral("VATRate")).asFloat(), 20.0);
        QCOMPARE(lines.fieldByName(QStringLiteral("OrderNo")).asString(), first);
        QVERIFY(!lines.fieldByName(QStringLiteral("IsSundry")).asBoolean());
    }

    void newPlaceTouchesNothingElse()
    {
        OrderDM->ClientTable->append();
        OrderDM->LocationsTable->append();
        QCOMPARE(OrderDM->LocationsTable->state(), engine::DatasetState::Insert);
        OrderDM->LocationsTable->setValue(QStringLiteral("PlaceName"), QStringLiteral("St Mary's"));
        OrderDM->LocationsTable->post();
        QCOMPARE(OrderDM->LocationsTable->fieldByName(QStringLiteral("CemFee")).asFloat(), 0.0);
        OrderDM->ClientTable->refresh();
        QCOMPARE(OrderDM->ClientTable->recordCount(), 1);
    }

    void jobsQueryLeavesOutOneOffOrders()
    {
        OrderDM->ClientTable->append();
        const QString customer = OrderDM->ClientTable->fieldByName(QStringLiteral("CustomerID")).asString();
        OrderDM->ClientTable->edit();
        OrderDM->ClientTable->setValue(QStringLiteral("Name"), QStringLiteral("Mrs Jones"));
        OrderDM->ClientTable->post();
        TableView& o = *OrderDM->OrderHeadTable;
        for (const QString& client : {customer, QStringLiteral("One off")}) {
            o.append();
            o.edit();
            o.setValue(QStringLiteral("ClientID"), client);
            o.post();
        }
        OrderDM->openJobs().refresh();
        QCOMPARE(OrderDM->JobsSQL->recordCount(), 1);
        QCOMPARE(OrderDM->JobsSQL->fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Mrs Jones"));
        OrderDM->JobsSQL->setFilter(QStringLiteral("(CustomerID = ") + engine::quoteFilterValue(customer)
                                    + QStringLiteral(") AND Not(PaidInFull)"));
        OrderDM->JobsSQL->setFiltered(true);
        QCOMPARE(OrderDM->JobsSQL->recordCount(), 1);
    }

    void nameSearchAnyCaseAnyPlace()
    {
        TableView& o = *OrderDM->OrderHeadTable;
        for (const char* name : {"MARY SMITHSON", "John Smith", "Alice Brown", "Jo Goldsmith"}) {
            o.append();
            o.edit();
            o.setValue(QStringLiteral("Name"), QString::fromLatin1(name));
            o.setValue(QStringLiteral("IsActive"), QString::fromLatin1(name) != QLatin1String("Jo Goldsmith"));
            o.post();
        }
        o.setFilter(QStringLiteral("(IsActive = True)"));
        QCOMPARE(o.recordCount(), 3);
        OrderDM->setNameSearch(QStringLiteral("smith"));
        QCOMPARE(o.recordCount(), 2);
        o.setFilter(QString());
        QCOMPARE(o.recordCount(), 3);
        OrderDM->setNameSearch(QString());
        QCOMPARE(o.recordCount(), 4);
    }

    void visibleOrderFieldsAndLabels()
    {
        QStringList shown;
        for (engine::Field* f : OrderDM->OrderHeadTable->visibleFields())
            shown << f->displayLabel();
        QCOMPARE(shown, (QStringList{QStringLiteral("Index"), QStringLiteral("Order No."),
                                     QStringLiteral("Name"), QStringLiteral("Address"), QStringLiteral("Post Code"),
                                     QStringLiteral("Contact No."), QStringLiteral("Inscription"), QStringLiteral("Notes"),
                                     QStringLiteral("Section"), QStringLiteral("Grave No."), QStringLiteral("Job No.")}));
        QVERIFY(!OrderDM->OrderHeadCopyTable->findField(QStringLiteral("Information")));
        QVERIFY(OrderDM->OrderHeadCopyTable->findField(QStringLiteral("IsActive")));
    }

    void changeLogEntries()
    {
        platform::Clock::setFixed(QDateTime(QDate(2026, 3, 9), QTime(23, 59, 59)));
        ChangeLogDM->LogChange(QStringLiteral("Order Number 1 opened for viewing or editing"));
        ChangeLogDM->LogChange(QString(200, QLatin1Char('x')));
        TableView& log = *ChangeLogDM->ChangeLogTable;
        log.first();
        QCOMPARE(log.fieldByName(QStringLiteral("Index")).asInteger(), 1);
        QCOMPARE(log.fieldByName(QStringLiteral("TerminalID")).asString(), QStringLiteral("012"));
        QCOMPARE(log.fieldByName(QStringLiteral("ChangeDate")).asString(), QStringLiteral("09/03/2026"));
        QCOMPARE(log.fieldByName(QStringLiteral("ChangeTime")).asString(), QStringLiteral("23:59:59"));
        QCOMPARE(log.fieldByName(QStringLiteral("Ddate")).asDate(), QDate(2026, 3, 9));
        QCOMPARE(log.fieldByName(QStringLiteral("Desc")).asString(), QStringLiteral("Order Number 1 opened for viewing or editing"));
        log.next();
        QCOMPARE(log.fieldByName(QStringLiteral("Index")).asInteger(), 2);
        QCOMPARE(log.fieldByName(QStringLiteral("Desc")).asString().size(), 160);
    }

    void stockDefaults()
    {
        StockDM->StonesTable->append();
        QVERIFY(StockDM->StonesTable->fieldByName(QStringLiteral("IsStone")).asBoolean());
        QCOMPARE(StockDM->StonesTable->fieldByName(QStringLiteral("Vatrate")).asFloat(), 20.0);
        StockDM->NonStonesTable->append();
        QVERIFY(!StockDM->NonStonesTable->fieldByName(QStringLiteral("IsStone")).asBoolean());
        QCOMPARE(StockDM->NonStonesTable->recordCount(), 1);
        QCOMPARE(StockDM->StonesTable->recordCount(), 1);
        VaseDM->CurrentOrderNo = QStringLiteral("X1");
        VaseDM->TempOrderTable->append();
        QCOMPARE(VaseDM->TempOrderTable->fieldByName(QStringLiteral("OrderNo")).asString(), QStringLiteral("X1"));
    }

    void pendingEditIsStoredAtTheEnd()
    {
        newOrder();
        OrderDM->OrderHeadTable->edit();
        OrderDM->OrderHeadTable->setValue(QStringLiteral("Name"), QStringLiteral("Kept"));
        modules.reset();
        modules = std::make_unique<DataModules>();
        OrderDM->OrderHeadTable->first();
        QCOMPARE(OrderDM->OrderHeadTable->fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Kept"));
    }
};

QV_TEST_MAIN_BOTH(TestDataModules)

#include "tst_datamodules.moc"
