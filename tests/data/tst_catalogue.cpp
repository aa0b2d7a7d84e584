// The table catalogue is typed in by hand; these checks catch the slips that would
// otherwise only show when a window opens a field or an index that is not there.

#include "data/Catalogue.h"

#include <QLocale>
#include <QSet>
#include <QtTest>

#include <stdexcept>

using engine::FieldType;
using engine::TableDef;

Q_DECLARE_METATYPE(engine::FieldType)

class TestCatalogue : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void everyTableFileIsDeclaredOnce();
    void tablesAreWellFormed();
    void indexesReferToFieldsOfTheirTable();
    void everyOrderLinkIsIndexed();

    void lookUpIgnoresCase_data();
    void lookUpIgnoresCase();
    void lookUpOfUnknownFileFails();

    void fieldsOtherCodeReliesOn_data();
    void fieldsOtherCodeReliesOn();
    void indexesViewsOrderBy_data();
    void indexesViewsOrderBy();
    void orderHeaderShape();
};

void TestCatalogue::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
}

void TestCatalogue::everyTableFileIsDeclaredOnce()
{
    // Spelt as the program opens them, extension case included.
    const QStringList expected{
        "Contacts.db", "OrderHead.DB", "OrderLines.db", "Payments.db", "Additions.DB",
        "Sundries.DB", "Jobs.DB", "IncyLog.DB", "Pictures.DB", "Jewish.DB", "RNR.DB",
        "VaseOrder.DB", "VaseTemp.db", "Proofs.db", "Stock.DB", "StoneGroup.db", "Designs.DB", "Letters.db",
        "PhotTile.db", "CleanPrices.db", "Kerbs.db", "JewishStones.db", "TCs.db",
        "Locations.db", "Permits.db", "QVK.DB", "QVK_Colours.DB", "QVKSizes.db", "Inscriptions.DB",
        "Options.db", "Terminals.db", "ChangeLog.db"};
    QStringList actual;
    QSet<QString> sqlNames;
    for (const TableDef& t : data::allTables()) {
        actual << t.fileName;
        // Two files that differ only in case would be one table to the look-up and to SQL.
        QVERIFY2(!sqlNames.contains(t.sqlName().toLower()), qPrintable(t.fileName));
        sqlNames.insert(t.sqlName().toLower());
    }
    QCOMPARE(actual, expected);
}

void TestCatalogue::tablesAreWellFormed()
{
    for (const TableDef& t : data::allTables()) {
        QVERIFY2(!t.fields.isEmpty(), qPrintable(t.fileName));
        QSet<QString> seen;
        for (const engine::FieldDef& f : t.fields) {
            const QString where = t.fileName + "." + f.name;
            QVERIFY2(!f.name.isEmpty() && f.name.trimmed() == f.name, qPrintable(where));
            QVERIFY2(!seen.contains(f.name.toLower()), qPrintable("duplicate " + where));
            seen.insert(f.name.toLower());
            // The engine adds the row identity itself.
            QVERIFY2(f.name.compare(engine::kRowIdColumn, Qt::CaseInsensitive) != 0,
                     qPrintable(where));
            // Only text carries a size, and every text has one.
            QVERIFY2((f.type == FieldType::Text) == (f.size > 0), qPrintable(where));
        }
    }
}

void TestCatalogue::indexesReferToFieldsOfTheirTable()
{
    for (const TableDef& t : data::allTables()) {
        QSet<QString> names;
        QSet<QString> fieldLists;
        for (const engine::IndexDef& ix : t.indexes) {
            const QString where = t.fileName + " index " + ix.name + "(" + ix.fields.join(',') + ")";
            QVERIFY2(!ix.fields.isEmpty(), qPrintable(where));
            for (const QString& f : ix.fields)
                QVERIFY2(t.field(f) && t.field(f)->name == f, qPrintable(where + ": " + f));
            QVERIFY2(ix.name.isEmpty() || !names.contains(ix.name.toLower()), qPrintable(where));
            names.insert(ix.name.toLower());
            // An unnamed index that repeats another one only slows writing down.
            const QString key = ix.fields.join(',').toLower();
            QVERIFY2(!ix.name.isEmpty() || !fieldLists.contains(key), qPrintable(where));
            fieldLists.insert(key);
        }
    }
}

void TestCatalogue::everyOrderLinkIsIndexed()
{
    // Detail views are filtered or linked by OrderNo on every change of the current order.
    for (const TableDef& t : data::allTables()) {
        if (!t.field("OrderNo"))
            continue;
        bool found = false;
        for (const engine::IndexDef& ix : t.indexes)
            if (ix.fields.first() == "OrderNo") {
                found = true;
                // Existing data may repeat an order number; the program does not enforce it.
                QVERIFY2(!ix.unique, qPrintable(t.fileName));
            }
        QVERIFY2(found, qPrintable(t.fileName));
    }
}

void TestCatalogue::lookUpIgnoresCase_data()
{
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("as declared") << "OrderHead.DB" << "OrderHead.DB";
    QTest::newRow("vase module's spelling") << "QVKSizes.DB" << "QVKSizes.db";
    QTest::newRow("catalogue module's spelling") << "Options.DB" << "Options.db";
    QTest::newRow("query's spelling") << "Contacts.DB" << "Contacts.db";
    QTest::newRow("all lower case") << "qvk_colours.db" << "QVK_Colours.DB";
}

void TestCatalogue::lookUpIgnoresCase()
{
    QFETCH(QString, asked);
    QFETCH(QString, fileName);
    QCOMPARE(data::tableDef(asked).fileName, fileName);
    QCOMPARE(data::findTableDef(asked), &data::tableDef(fileName));
}

void TestCatalogue::lookUpOfUnknownFileFails()
{
    QVERIFY(!data::findTableDef("Nowhere.db"));
    QVERIFY(!data::findTableDef(QString()));
    try {
        data::tableDef("Nowhere.db");
        QFAIL("no exception for an unknown table file");
    } catch (const std::invalid_argument& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains("Nowhere.db"), e.what());
    }
}

void TestCatalogue::fieldsOtherCodeReliesOn_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("field");
    QTest::addColumn<FieldType>("type");
    QTest::addColumn<int>("size");
    QTest::newRow("contact address, name as stored") << "Contacts.db" << "Adddress" << FieldType::Memo << 0;
    QTest::newRow("contact number") << "Contacts.db" << "CustomerID" << FieldType::Text << 13;
    QTest::newRow("contact e-mail") << "Contacts.db" << "Email" << FieldType::Text << 120;
    QTest::newRow("order e-mail") << "OrderHead.DB" << "Email" << FieldType::Text << 120;
    QTest::newRow("setting key") << "Options.db" << "OptionName" << FieldType::Text << 20;
    QTest::newRow("setting value") << "Options.db" << "OptionValue" << FieldType::Text << 20;
    QTest::newRow("log text") << "ChangeLog.db" << "Desc" << FieldType::Text << 160;
    QTest::newRow("log workstation") << "ChangeLog.db" << "TerminalID" << FieldType::Text << 3;
    QTest::newRow("workstation id") << "Terminals.db" << "TID" << FieldType::AutoInc << 0;
    QTest::newRow("workstation name") << "Terminals.db" << "Name" << FieldType::Text << 80;
    QTest::newRow("stock cost rate, name as stored") << "Stock.DB" << "CostVaterate" << FieldType::Float << 0;
    QTest::newRow("stock price") << "Stock.DB" << "PriceExcVat" << FieldType::Money << 0;
    QTest::newRow("size tier, name as stored") << "QVKSizes.db" << "ColourTeir" << FieldType::Float << 0;
    QTest::newRow("base width, name as stored") << "Jobs.DB" << "BaswW" << FieldType::Text << 10;
    QTest::newRow("job sheet time") << "Jobs.DB" << "UpdateTime" << FieldType::Time << 0;
    QTest::newRow("payment amount") << "Payments.db" << "Amount" << FieldType::Money << 0;
    QTest::newRow("verse line") << "Inscriptions.DB" << "Text" << FieldType::Text << 255;
    QTest::newRow("vase temp copy") << "VaseTemp.db" << "Qty" << FieldType::Float << 0;
    QTest::newRow("cleaning price list") << "CleanPrices.db" << "Index" << FieldType::AutoInc << 0;
}

void TestCatalogue::fieldsOtherCodeReliesOn()
{
    QFETCH(QString, file);
    QFETCH(QString, field);
    QFETCH(FieldType, type);
    QFETCH(int, size);
    const engine::FieldDef* f = data::tableDef(file).field(field);
    QVERIFY(f);
    QCOMPARE(f->name, field);
    QCOMPARE(engine::fieldTypeName(f->type), engine::fieldTypeName(type));
    QCOMPARE(f->size, size);
}

void TestCatalogue::indexesViewsOrderBy_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");  // empty: the view orders by a field list
    QTest::addColumn<QString>("field");
    QTest::newRow("job board by due date") << "OrderHead.DB" << "iDueDate" << "DueDate";
    QTest::newRow("job board by order date") << "OrderHead.DB" << "iOrderDate" << "OrderDate";
    QTest::newRow("stock by description") << "Stock.DB" << "iDescription" << "Description";
    QTest::newRow("kerb lists") << "Kerbs.db" << "iDesc" << "Desc";
    QTest::newRow("photo tiles") << "PhotTile.db" << "iDesc" << "Desc";
    QTest::newRow("priority jobs") << "Jewish.DB" << "iPriority" << "Priority";
    QTest::newRow("colours") << "QVK_Colours.DB" << "iColour" << "Colour";
    QTest::newRow("payments") << "Payments.db" << "" << "OrderNo";
    QTest::newRow("priority stones") << "JewishStones.db" << "" << "Description";
    QTest::newRow("models") << "QVK.DB" << "" << "QVK";
    QTest::newRow("sizes cheapest first") << "QVKSizes.db" << "" << "ExcVat";
}

void TestCatalogue::indexesViewsOrderBy()
{
    QFETCH(QString, file);
    QFETCH(QString, name);
    QFETCH(QString, field);
    const TableDef& t = data::tableDef(file);
    if (!name.isEmpty()) {
        const engine::IndexDef* ix = t.index(name);
        QVERIFY(ix);
        QCOMPARE(ix->name, name);
        QCOMPARE(ix->fields, QStringList{field});
    } else {
        const bool found = std::any_of(t.indexes.cbegin(), t.indexes.cend(),
            [&](const engine::IndexDef& ix) { return ix.fields.first() == field; });
        QVERIFY(found);
    }
}

void TestCatalogue::orderHeaderShape()
{
    const TableDef& t = data::tableDef("OrderHead.DB");
    // The 126 fields of the old program's table, then those later versions added.
    QCOMPARE(t.fields.first().name, QString("Index"));
    QCOMPARE(t.fields.at(125).name, QString("FootstoneSize"));
    QCOMPARE(t.fields.at(125).size, 4);
    QStringList added;
    for (qsizetype i = 126; i < t.fields.size(); ++i)
        added << t.fields.at(i).name;
    QCOMPARE(added, (QStringList{"Email", "GraveOwnerName", "GraveOwnerAddress", "GraveOwnerPostCode", "GraveOwnerRelation",
                                 "GraveDeedNo", "CustomerIsGraveOwner", "DeceasedNames", "ProofAwaiting", "ProofSentOn"}));
    // The fixed orders query reads these by name.
    for (const char* name : {"ClientID", "OrderDate", "Location", "Section", "GraveNo",
                             "DueDate", "OrderNo", "JobNo", "Information", "TcReceived",
                             "TcReceivedOn", "Balance", "PaidInFull", "Additions"})
        QVERIFY2(t.field(name) && t.field(name)->name == name, name);
    QCOMPARE(data::tableDef("Stock.DB").fields.size(), 15);
}

QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
