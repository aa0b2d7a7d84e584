// qvdata import-paradox: a folder of Paradox tables written with pxlib, as a workshop's old
// data folder holds them, arrives in a new data set (a folder, or a server database on the
// PostgreSQL pass) with every value as it was, rich-text memos turned from RTF into the
// rich text our windows edit; what does not fit is reported and the import goes on; a
// damaged file stops it and leaves nothing behind.

#include "TestDb.h"
#include "AsOtherUser.h"

#include "data/Alias.h"
#include "data/Catalogue.h"
#include "data/DataModules.h"
#include "data/SchemaUpgrade.h"
#include "data/dmOrder.h"
#include "tools/paradox/ParadoxWriter.h"
#include "tools/paradox/Rtf.h"
#include "tools/qvdata/Cli.h"
#include "tools/qvdata/FolderCheck.h"
#include "tools/qvdata/ParadoxImport.h"
#include "tools/qvdata/Seed.h"
#include "tools/qvdata/ToolError.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QtEndian>

using engine::Connection;
using engine::ConnectionParams;
using engine::FieldDef;
using engine::FieldType;
using engine::TableDef;
using paradox::FieldKind;
using paradox::FieldSpec;
using tools::ParadoxImport;

namespace {

// Order notes as the old program's rich edit saved them: font table, two paragraphs, a
// bold word, an apostrophe and a pound sign escaped in Windows-1252.
const QString kNotesRtf = QStringLiteral(
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang2057{\\fonttbl{\\f0\\fnil\\fcharset0 MS Sans Serif;}}\r\n"
    "\\viewkind4\\uc1\\pard\\f0\\fs16 Mrs O\\'92Brien rang: the kerb is to be \\b grey\\b0 .\\par\r\n"
    "Deposit of \\'a3250.00 taken.\\par\r\n}\r\n");
const QString kNotesText = QString::fromUtf8("Mrs O’Brien rang: the kerb is to be grey.\nDeposit of £250.00 taken.");

const QString kAddressRtf = QStringLiteral(
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}{\\colortbl ;\\red0\\green0\\blue128;}\r\n"
    "\\viewkind4\\uc1\\pard\\cf1\\lang2057\\f0\\fs20 12 Church Lane\\par\r\nLittle Ashby\\par\r\nNorthshire\\cf0\\par\r\n}\r\n");
const QString kAddressText = QStringLiteral("12 Church Lane\nLittle Ashby\nNorthshire");

// A memo's leader: the first bytes of a memo that Paradox keeps in the record itself.
constexpr int kMemoLeader = 11;

// The memos our windows edit as rich text; the old program kept them as formatted memos.
bool isRichMemo(const TableDef& table, const FieldDef& field)
{
    static const QStringList fields = {
        QStringLiteral("Contacts.db/Notes"), QStringLiteral("OrderHead.DB/Address"), QStringLiteral("OrderHead.DB/ContactNos"),
        QStringLiteral("OrderHead.DB/Notes"), QStringLiteral("Jobs.DB/Address"),    QStringLiteral("Jobs.DB/PhoneNo"),
        QStringLiteral("Jobs.DB/JobDesc"),    QStringLiteral("Pictures.DB/Comments"),
    };
    return fields.contains(table.fileName + QLatin1Char('/') + field.name);
}

FieldSpec specFor(const TableDef& table, const FieldDef& f)
{
    switch (f.type) {
    case FieldType::Text: return {f.name, FieldKind::Alpha, f.size};
    case FieldType::Memo:
        return {f.name, isRichMemo(table, f) ? FieldKind::FormattedMemo : FieldKind::Memo, kMemoLeader};
    case FieldType::Date: return {f.name, FieldKind::Date};
    case FieldType::Time: return {f.name, FieldKind::Time};
    case FieldType::Float: return {f.name, FieldKind::Number};
    case FieldType::Money: return {f.name, FieldKind::Money};
    case FieldType::Logical: return {f.name, FieldKind::Logical};
    case FieldType::Integer: return {f.name, FieldKind::Long};
    case FieldType::AutoInc: return {f.name, FieldKind::AutoInc};
    }
    return {};
}

// A value for every field of every row, with an empty one here and there (never in an
// auto-increment field, which Paradox always fills).
QVariant sample(const FieldDef& f, int row, int column)
{
    if (f.type != FieldType::AutoInc && (row + column) % 5 == 4)
        return {};
    switch (f.type) {
    case FieldType::Text: return QStringLiteral("%1 %2").arg(f.name).arg(row + 1).left(f.size);
    case FieldType::Memo: return QStringLiteral("%1, row %2\r\nsecond line").arg(f.name).arg(row + 1);
    case FieldType::Date: return QDate(2019, 2, 28).addDays(row * 41 + column);
    case FieldType::Time: return QTime(8, 15, 30).addSecs(row * 3671 + column);
    case FieldType::Float: return row * 1.25 - column;
    case FieldType::Money: return 10.01 * (row + 1) + column;
    case FieldType::Logical: return (row + column) % 2 == 0;
    case FieldType::Integer: return row * 7 - column;
    case FieldType::AutoInc: return 100 + row * 3;  // with gaps, as deletions leave them
    }
    return {};
}

// The rows of a folder of Paradox tables, by table file, values in the catalogue's order.
class Fixture {
public:
    // A few rows in every table of the program.
    static Fixture everyTable(int rows)
    {
        Fixture f;
        for (const TableDef& def : data::allTables()) {
            QList<QVariantList>& list = f.m_rows[def.fileName];
            for (int r = 0; r < rows; ++r) {
                QVariantList row;
                for (int c = 0; c < def.fields.size(); ++c)
                    row << sample(def.fields[c], r, c);
                list << row;
            }
        }
        return f;
    }

    void set(const QString& table, int row, const QString& field, const QVariant& value)
    {
        m_rows[table][row][data::tableDef(table).fieldIndex(field)] = value;
    }
    // A row of its own: the fields named, the others empty.
    void add(const QString& table, const QList<std::pair<QString, QVariant>>& values)
    {
        const TableDef& def = data::tableDef(table);
        QVariantList row(def.fields.size());
        for (const auto& [field, value] : values)
            row[def.fieldIndex(field)] = value;
        m_rows[table] << row;
    }
    void clear(const QString& table) { m_rows[table].clear(); }
    // The field is left out of the table's file, as in a folder written before it existed.
    void omit(const QString& table, const QString& field) { m_omitted[table] << field; }
    void drop(const QString& table) { m_rows.remove(table); }
    const QList<QVariantList>& rows(const QString& table) const { return m_rows.find(table).value(); }
    QStringList tables() const { return m_rows.keys(); }

    void write(const QString& folder) const
    {
        QDir().mkpath(folder);
        for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
            const TableDef& def = data::tableDef(it.key());
            const QStringList omitted = m_omitted.value(it.key());
            QList<FieldSpec> specs;
            QList<int> kept;
            for (int i = 0; i < def.fields.size(); ++i)
                if (!omitted.contains(def.fields[i].name)) {
                    specs << specFor(def, def.fields[i]);
                    kept << i;
                }
            QList<QVariantList> rows;
            for (const QVariantList& row : it.value()) {
                QVariantList values;
                for (int i : kept)
                    values << row[i];
                rows << values;
            }
            paradox::ParadoxWriter::write(QDir(folder).filePath(def.fileName), specs, rows);
        }
    }

private:
    QMap<QString, QList<QVariantList>> m_rows;
    QMap<QString, QStringList> m_omitted;
};

// The workshop the main tests import: every table, and in the tables an order, its lines
// and payments, its customer and the price lists, with values a conversion could spoil.
Fixture workshop()
{
    Fixture f = Fixture::everyTable(3);
    const QString contacts = QStringLiteral("Contacts.db");
    f.set(contacts, 0, QStringLiteral("CustomerID"), QStringLiteral("C000001"));
    f.set(contacts, 0, QStringLiteral("Name"), QStringLiteral("Mary O'Brien"));
    f.set(contacts, 0, QStringLiteral("Notes"), kNotesRtf);
    f.set(contacts, 1, QStringLiteral("Name"), QString::fromUtf8("£5 Florists – café"));
    f.set(contacts, 1, QStringLiteral("Notes"), QVariant());

    const QString head = QStringLiteral("OrderHead.DB");
    f.set(head, 0, QStringLiteral("OrderNo"), QStringLiteral("Q000101"));
    f.set(head, 0, QStringLiteral("ClientID"), QStringLiteral("C000001"));
    f.set(head, 0, QStringLiteral("Name"), QStringLiteral("Mary O'Brien"));
    f.set(head, 0, QStringLiteral("Address"), kAddressRtf);
    f.set(head, 0, QStringLiteral("ContactNos"), QStringLiteral("01632 960123\r\n07700 900456"));
    f.set(head, 0, QStringLiteral("Notes"), kNotesRtf);
    f.set(head, 0, QStringLiteral("Inscription"), QStringLiteral("IN LOVING MEMORY OF\r\nJOHN O'BRIEN"));
    f.set(head, 0, QStringLiteral("OrderDate"), QDate(2023, 11, 2));
    f.set(head, 0, QStringLiteral("TotalExcVat"), 1028.80);
    f.set(head, 0, QStringLiteral("VAT"), 205.76);
    f.set(head, 0, QStringLiteral("TotalincVat"), 1234.56);
    f.set(head, 0, QStringLiteral("Balance"), 234.55);
    f.set(head, 0, QStringLiteral("PaidInFull"), false);
    f.set(head, 0, QStringLiteral("IsActive"), true);
    f.set(head, 0, QStringLiteral("MFD"), QVariant());  // written before the field existed

    const QString payments = QStringLiteral("Payments.db");
    f.clear(payments);
    f.add(payments, {{"Date", QDate(2023, 11, 2)}, {"Amount", 500.00}, {"OrderNo", "Q000101"}, {"Index", 1}});
    f.add(payments, {{"Date", QDate(2024, 1, 15)}, {"Amount", 500.01}, {"OrderNo", "Q000101"}, {"Index", 2}});
    f.add(payments, {{"Date", QVariant()}, {"Amount", 0.99}, {"OrderNo", "Q000101"}, {"Index", 3}});

    const QString lines = QStringLiteral("OrderLines.db");
    f.set(lines, 0, QStringLiteral("OrderNo"), QStringLiteral("Q000101"));
    f.set(lines, 0, QStringLiteral("Description"), QString::fromUtf8("Black granite headstone – O'Brien"));
    f.set(lines, 0, QStringLiteral("PriceExcVAT"), 1028.80);
    f.set(lines, 0, QStringLiteral("VATRate"), 20.0);
    f.set(lines, 0, QStringLiteral("VAT"), 205.76);
    f.set(lines, 0, QStringLiteral("PriceIncVAT"), 1234.56);

    // What a workshop's tables hold before its first order, so that `check` is content.
    f.add(QStringLiteral("Options.db"), {{"OptionName", "VATRate"}, {"OptionValue", "17.5"}});
    f.add(QStringLiteral("Options.db"), {{"OptionName", "FreeLetters"}, {"OptionValue", "100"}});
    for (const tools::Seed::StockItem& item : tools::Seed::fixedStockItems())
        f.add(QStringLiteral("Stock.DB"),
              {{"Description", QString::fromLatin1(item.description)}, {"PriceExcVat", 12.34}, {"Vatrate", 17.5},
               {"PriceIncVAT", 14.50}, {"Active", true}});
    f.add(QStringLiteral("Stock.DB"), {{"Description", QString::fromUtf8("Pearl granite £ per ft")},
                                       {"PriceExcVat", 399.99}, {"PriceIncVAT", 479.99}, {"IsStone", true}});
    f.clear(QStringLiteral("Letters.db"));
    f.add(QStringLiteral("Letters.db"), {{"Index", 1.0}, {"Description", "Letters"}, {"ExcVAT", 1.95}, {"IsDefault", true}});
    f.add(QStringLiteral("Letters.db"), {{"Index", 2.0}, {"Description", "Gilt"}, {"ExcVAT", 2.45}, {"IsDefault", false}});
    for (const QString& group : tools::Seed::kerbGroupsWithNone())
        f.add(QStringLiteral("Kerbs.db"), {{"Group", group}, {"Desc", "NONE"}, {"ExcVat", 0.0}});
    f.clear(QStringLiteral("TCs.db"));
    f.add(QStringLiteral("TCs.db"), {{"Footer", "Payment due on fixing."}, {"IsDefault", true}, {"IndexKey", 1.0}});
    return f;
}

// A source value as the program keeps it: a rich-text memo's RTF as our rich text.
QVariant expected(const TableDef& def, const FieldDef& f, const QVariant& v)
{
    if (isRichMemo(def, f) && rtf::isRtf(v.toString()))
        return rtf::toRichText(v.toString());
    return v;
}

// Every row of a table as the program reads it, in its natural order, without the row
// identity.
QList<QVariantList> readTable(Connection& c, const TableDef& def)
{
    const engine::SqlDialect& d = c.dialect();
    QStringList columns;
    for (const FieldDef& f : def.fields)
        columns << d.column(f.name);
    QSqlQuery q = c.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                             .arg(columns.join(QStringLiteral(", ")), d.table(def), d.quote(QStringLiteral("rid"))));
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < def.fields.size(); ++i)
            row << d.fromDb(def.fields[i].type, q.value(i));
        rows << row;
    }
    return rows;
}

struct RunResult {
    int code;
    QString out;
    QString err;
};

RunResult runCli(const QStringList& args)
{
    QString out, err;
    QTextStream o(&out), e(&err);
    const int code = tools::Cli::run(args, o, e);
    o.flush();
    e.flush();
    return {code, out, err};
}

// A day as a Paradox date field stores it (big-endian, sign bit flipped, day 1 is
// 1 January of year 1).
QByteArray dayBytes(qint64 day)
{
    QByteArray bytes(4, '\0');
    qToBigEndian<quint32>(quint32(qint32(day)) ^ 0x80000000u, bytes.data());
    return bytes;
}

QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

QString plainText(const QString& richText)
{
    QTextDocument document;
    document.setHtml(richText);
    return document.toPlainText();
}

}  // namespace

class TestImport : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    int counter = 0;

    bool onServer() const { return testdb::backend() == engine::Backend::PostgreSQL; }

    // A place for a new data set on the current back end: a folder that does not exist
    // yet, or the address of an empty server database.
    QString newTarget()
    {
        if (!onServer())
            return dir->filePath(QStringLiteral("Data%1").arg(++counter));
        const ConnectionParams p = testdb::freshParams();
        return QStringLiteral("postgresql://%1@%2:%3/%4").arg(p.user, p.host).arg(p.port).arg(p.database);
    }

    static ConnectionParams paramsOf(const QString& target)
    {
        if (target.startsWith(QLatin1String("postgresql:")))
            return ConnectionParams::fromUrl(target);
        return ConnectionParams::sqlite(QDir(target).filePath(QLatin1String(data::Alias::SqliteFileName)));
    }

    QString source(const Fixture& f)
    {
        const QString folder = dir->filePath(QStringLiteral("Paradox%1").arg(++counter));
        f.write(folder);
        return folder;
    }

    // Whether the target holds nothing at all: no folder, or a server database without
    // tables.
    bool leftNothing(const QString& target)
    {
        if (!onServer())
            return !QFileInfo::exists(target);
        return Connection::open(paramsOf(target))->database().tables().isEmpty();
    }

private slots:
    void initTestCase()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        if (onServer() && !testdb::freshParams().service.isEmpty())
            QSKIP("the PostgreSQL test server is named by a service");
    }

    void cleanup() { data::Alias::release(); }

    // Every value of every table arrives as it was; the report counts every row, meets no
    // problem, and `check` finds nothing missing. The program then opens the data with
    // the order, its payments and the prices as they were, and numbers new rows after the
    // imported ones.
    // A workshop's folder from before proofs were kept: the proofs table is made and left
    // empty, and the data is at the current schema version, with nothing left to upgrade.
    void importsAFolderWithoutProofs()
    {
        Fixture fixture = workshop();
        fixture.drop(QStringLiteral("Proofs.db"));
        const QString target = newTarget();
        const ParadoxImport::Report report = ParadoxImport::run(source(fixture), target);
        QVERIFY(report.problems.contains(QStringLiteral("Proofs.db is not in the source folder; the table is left empty")));
        auto c = Connection::open(paramsOf(target));
        const TableDef& proofs = data::tableDef(QStringLiteral("Proofs.db"));
        QVERIFY(c->hasTable(proofs));
        QVERIFY(readTable(*c, proofs).isEmpty());
        QCOMPARE(data::SchemaUpgrade::storedVersion(*c), data::SchemaUpgrade::currentVersion());
        QVERIFY(data::SchemaUpgrade::pendingAdditions(*c).isEmpty());
    }

    void importsEveryValue()
    {
        const Fixture fixture = workshop();
        const QString from = source(fixture);
        const QString target = newTarget();
        QStringList progress;
        const ParadoxImport::Report report =
            ParadoxImport::run(from, target, [&progress](const QString& line) { progress << line; });

        QCOMPARE(report.problems, QStringList());
        QCOMPARE(report.stillMissing, QStringList());
        QCOMPARE(report.tables.size(), data::allTables().size());
        QCOMPARE(progress.size(), data::allTables().size());
        for (const ParadoxImport::TableResult& t : report.tables) {
            QCOMPARE(t.read, qint64(fixture.rows(t.table).size()));
            QCOMPARE(t.written, t.read);
        }
        QVERIFY2(progress.contains(QStringLiteral("Contacts.db: 3 rows read, 3 written, 1 memo(s) turned from RTF into rich "
                                                  "text")),
                 qPrintable(progress.join(QLatin1Char('\n'))));
        QVERIFY(report.text().contains(QLatin1String("No problems met.")));

        {
            auto c = Connection::open(paramsOf(target));
            for (const TableDef& def : data::allTables()) {
                const QList<QVariantList> rows = readTable(*c, def);
                const QList<QVariantList>& want = fixture.rows(def.fileName);
                QCOMPARE(rows.size(), want.size());
                for (int r = 0; r < rows.size(); ++r)
                    for (int i = 0; i < def.fields.size(); ++i)
                        QVERIFY2(rows[r][i] == expected(def, def.fields[i], want[r][i]),
                                 qPrintable(QStringLiteral("%1 row %2 %3: %4 instead of %5")
                                                .arg(def.fileName)
                                                .arg(r + 1)
                                                .arg(def.fields[i].name, rows[r][i].toString(), want[r][i].toString())));
            }
        }

        data::Alias::use(paramsOf(target));
        data::DataModules modules;
        engine::TableView& order = *data::OrderDM->OrderHeadTable;
        QVERIFY(order.locate(QStringLiteral("OrderNo"), QStringLiteral("Q000101")));
        QCOMPARE(order.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Mary O'Brien"));
        QCOMPARE(order.fieldByName(QStringLiteral("TotalincVat")).asFloat(), 1234.56);
        QCOMPARE(order.fieldByName(QStringLiteral("Balance")).asFloat(), 234.55);
        QCOMPARE(order.fieldByName(QStringLiteral("OrderDate")).value().toDate(), QDate(2023, 11, 2));
        QCOMPARE(order.fieldByName(QStringLiteral("Inscription")).asString(),
                 QStringLiteral("IN LOVING MEMORY OF\r\nJOHN O'BRIEN"));
        QCOMPARE(order.fieldByName(QStringLiteral("ContactNos")).asString(), QStringLiteral("01632 960123\r\n07700 900456"));
        QCOMPARE(plainText(order.fieldByName(QStringLiteral("Address")).asString()), kAddressText);

        // The notes keep their paragraphs and their bold word.
        QTextDocument notes;
        const QString notesText = order.fieldByName(QStringLiteral("Notes")).asString();
        QVERIFY(Qt::mightBeRichText(notesText));
        notes.setHtml(notesText);
        QCOMPARE(notes.toPlainText(), kNotesText);
        QCOMPARE(notes.blockCount(), 2);
        bool boldGrey = false;
        for (auto it = notes.begin().begin(); !it.atEnd(); ++it)
            if (it.fragment().text() == QLatin1String("grey"))
                boldGrey = it.fragment().charFormat().fontWeight() == QFont::Bold;
        QVERIFY(boldGrey);

        engine::TableView& payments = *data::OrderDM->PaymentsTable;
        QCOMPARE(payments.recordCount(), 3);
        double paid = 0;
        for (payments.first(); !payments.eof(); payments.next())
            paid += payments.fieldByName(QStringLiteral("Amount")).asFloat();
        QCOMPARE(paid, 1001.00);

        engine::TableView& stock = *data::OrderDM->AllStockTable;
        QVERIFY(stock.locate(QStringLiteral("Description"), QString::fromUtf8("Pearl granite £ per ft")));
        QCOMPARE(stock.fieldByName(QStringLiteral("PriceIncVAT")).asFloat(), 479.99);

        engine::TableView& contacts = *data::OrderDM->ClientTable;
        contacts.append();  // a new contact is numbered and stored at once
        Connection& c = *data::Alias::connection();
        const engine::SqlDialect& d = c.dialect();
        QSqlQuery q = c.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                 .arg(d.column(QStringLiteral("Index")), d.table(data::tableDef(QStringLiteral("Contacts.db"))),
                                      d.column(QStringLiteral("CustomerID"))),
                             {contacts.fieldByName(QStringLiteral("CustomerID")).asString()});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 100 + 2 * 3 + 1);  // after the highest imported number
    }

    // A workshop's old folder has no e-mail addresses: contacts and orders arrive with the
    // address empty and all else as it was, and the report says only that.
    void anOldFolderWithoutEmailImports()
    {
        Fixture fixture = workshop();
        fixture.omit(QStringLiteral("Contacts.db"), QStringLiteral("Email"));
        fixture.omit(QStringLiteral("OrderHead.DB"), QStringLiteral("Email"));
        const QString target = newTarget();
        const ParadoxImport::Report report = ParadoxImport::run(source(fixture), target);
        QCOMPARE(report.problems,
                 (QStringList{QStringLiteral("Contacts.db: the source table has no field Email; it is left empty"),
                              QStringLiteral("OrderHead.DB: the source table has no field Email; it is left empty")}));
        QCOMPARE(report.stillMissing, QStringList());
        for (const ParadoxImport::TableResult& t : report.tables)
            QCOMPARE(t.written, qint64(fixture.rows(t.table).size()));

        data::Alias::use(paramsOf(target));
        data::DataModules modules;
        engine::TableView& order = *data::OrderDM->OrderHeadTable;
        QVERIFY(order.locate(QStringLiteral("OrderNo"), QStringLiteral("Q000101")));
        QCOMPARE(order.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Mary O'Brien"));
        QCOMPARE(order.fieldByName(QStringLiteral("Email")).asString(), QString());
        engine::TableView& contacts = *data::OrderDM->ClientTable;
        QVERIFY(contacts.locate(QStringLiteral("CustomerID"), QStringLiteral("C000001")));
        QCOMPARE(contacts.fieldByName(QStringLiteral("Email")).asString(), QString());
    }

    // A table missing from the source, a field missing from a table, a field or a file the
    // program does not know, a field of another type, values that do not fit: each is
    // reported, the rest arrives, and what `check` misses is listed at the end.
    void reportsWhatDoesNotFit()
    {
        Fixture fixture = Fixture::everyTable(2);
        fixture.drop(QStringLiteral("Jobs.DB"));
        fixture.drop(QStringLiteral("Options.db"));
        QString from = source(fixture);

        // Tables of another shape than the program's, written over the fixture's.
        const auto write = [&from](const QString& file, const QList<FieldSpec>& fields, const QList<QVariantList>& rows) {
            for (const QString& old : QDir(from).entryList({QFileInfo(file).completeBaseName() + QStringLiteral(".*")}))
                QFile::remove(QDir(from).filePath(old));
            paradox::ParadoxWriter::write(QDir(from).filePath(file), fields, rows);
        };
        // Upper-case names, as copied from Windows; the contact number is not an
        // auto-increment field there and one row lacks it; the date was kept with a time.
        write(QStringLiteral("CONTACTS.DB"),
              {{"Index", FieldKind::Long}, {"CustomerID", FieldKind::Alpha, 13}, {"Name", FieldKind::Alpha, 80},
               {"DateAdded", FieldKind::Timestamp}, {"Notes", FieldKind::FormattedMemo, 1},
               {"Colour", FieldKind::Alpha, 10}},
              {{7, "C1", "Ann", QDateTime(QDate(2020, 5, 1), QTime(9, 30), Qt::UTC), kNotesRtf, "Red"},
               {QVariant(), "C2", "Bob", QDateTime(QDate(2021, 6, 2), QTime(0, 0), Qt::UTC), QVariant(), QVariant()}});
        // A text longer than the program's field, RTF in the plain inscription, no
        // FootstoneSize field.
        write(QStringLiteral("OrderHead.DB"),
              {{"Index", FieldKind::AutoInc}, {"OrderNo", FieldKind::Alpha, 13}, {"LocationABV", FieldKind::Alpha, 20},
               {"Inscription", FieldKind::Memo, 5}, {"Notes", FieldKind::Memo, 5}},
              {{QVariant(), "Q1", "ST MARY'S CHURCHYARD", kNotesRtf, "plain notes"},
               {QVariant(), "Q2", "ASHBY", "IN MEMORY", QVariant()}});
        // The payment date kept as text; a fraction in a whole-number field.
        write(QStringLiteral("Payments.db"),
              {{"Date", FieldKind::Alpha, 10}, {"Amount", FieldKind::Money}, {"OrderNo", FieldKind::Alpha, 13},
               {"Index", FieldKind::Number}},
              {{"01/02/2024", 10.5, "Q1", 1.0}, {"02/02/2024", 20.25, "Q1", 2.5}});
        write(QStringLiteral("Backup.db"), {{"Name", FieldKind::Alpha, 10}}, {{"x"}});
        // A second copy of a table under another spelling: the first is taken.
        QVERIFY(QFile::copy(QDir(from).filePath(QStringLiteral("CONTACTS.DB")), QDir(from).filePath(QStringLiteral("contacts.db"))));

        const QString target = newTarget();
        const ParadoxImport::Report report = ParadoxImport::run(from, target);
        for (const QString& p : {
                 QStringLiteral("Backup.db in the source folder is not a table the program knows; it was not imported"),
                 QStringLiteral("CONTACTS.DB and contacts.db in the source folder are both the table Contacts.db; "
                                "CONTACTS.DB was imported and contacts.db left alone"),
             })
            QVERIFY2(report.problems.contains(p), qPrintable(report.problems.join(QLatin1Char('\n'))));
        const QStringList contactProblems = {
            "Contacts.db: the field Colour of the source is not one the program knows; it was not imported",
            "Contacts.db: the source table has no field Adddress; it is left empty",
            "Contacts.db: the source table has no field PostCode; it is left empty",
            "Contacts.db: the source table has no field ContactNos; it is left empty",
            "Contacts.db: the source table has no field FollowUp; it is left empty",
            "Contacts.db: the source table has no field NextContact; it is left empty",
            "Contacts.db: the source table has no field IsClient; it is left empty",
            "Contacts.db: the source table has no field IsSupplier; it is left empty",
            "Contacts.db: the source table has no field Email; it is left empty",
            "Contacts.db, field DateAdded: 1 row(s) held a time of day beside the date: the time was left out (row 1)",
            "Contacts.db, field Index: 1 row(s) had no number in an auto-increment field: numbered after the highest (row 2)",
        };
        QCOMPARE(report.problems.filter(QRegularExpression(QStringLiteral("^Contacts\\.db"))), contactProblems);
        for (const QString& p : {
                 QStringLiteral("OrderHead.DB: the source table has no field FootstoneSize; it is left empty"),
                 QStringLiteral("OrderHead.DB, field LocationABV: 1 row(s) longer than 8 characters: cut to 8 (row 1)"),
                 QStringLiteral("OrderHead.DB, field Inscription: 1 row(s) held RTF, where the program keeps plain "
                                "text: kept as plain text (row 1)"),
                 QStringLiteral("Payments.db: the field Date is alpha in the source, where the program keeps date; it "
                                "was not imported and is left empty"),
                 QStringLiteral("Payments.db, field Index: 1 row(s) held a fraction, where the program keeps whole "
                                "numbers: rounded (row 2)"),
                 QStringLiteral("Jobs.DB is not in the source folder; the table is left empty"),
                 QStringLiteral("Options.db is not in the source folder; the table is left empty"),
             })
            QVERIFY2(report.problems.contains(p), qPrintable(p + QStringLiteral("\nnot among:\n")
                                                             + report.problems.join(QLatin1Char('\n'))));
        const ParadoxImport::TableResult& jobs = report.tables[6];
        QCOMPARE(jobs.table, QStringLiteral("Jobs.DB"));
        QVERIFY(jobs.sourceFile.isEmpty());
        QCOMPARE(report.tables[0].sourceFile, QStringLiteral("CONTACTS.DB"));
        QCOMPARE(report.stillMissing, tools::FolderCheck::problems(target));
        QVERIFY(report.stillMissing.contains(QStringLiteral("The setting VATRate is missing from Options.db")));
        const QString text = report.text();
        QVERIFY(text.contains(QStringLiteral("%1 problem(s) met:\n  Backup.db in the source folder").arg(report.problems.size())));
        QVERIFY(text.contains(QLatin1String("put them right in the program before the first order:\n  The setting "
                                            "VATRate is missing from Options.db")));

        auto c = Connection::open(paramsOf(target));
        const TableDef& contactsDef = data::tableDef(QStringLiteral("Contacts.db"));
        const QList<QVariantList> contacts = readTable(*c, contactsDef);
        QCOMPARE(contacts.size(), 2);
        const auto value = [](const TableDef& def, const QVariantList& row, const char* field) {
            return row[def.fieldIndex(QString::fromLatin1(field))];
        };
        QCOMPARE(value(contactsDef, contacts[0], "Index"), QVariant(7));
        QCOMPARE(value(contactsDef, contacts[1], "Index"), QVariant(8));
        QCOMPARE(value(contactsDef, contacts[0], "DateAdded"), QVariant(QDate(2020, 5, 1)));
        QCOMPARE(plainText(value(contactsDef, contacts[0], "Notes").toString()), kNotesText);
        QVERIFY(!value(contactsDef, contacts[0], "Adddress").isValid());

        const TableDef& headDef = data::tableDef(QStringLiteral("OrderHead.DB"));
        const QList<QVariantList> heads = readTable(*c, headDef);
        QCOMPARE(value(headDef, heads[0], "LocationABV"), QVariant(QStringLiteral("ST MARY'")));
        QCOMPARE(value(headDef, heads[0], "Inscription"), QVariant(kNotesText));
        QCOMPARE(value(headDef, heads[0], "Notes"), QVariant(QStringLiteral("plain notes")));  // not RTF: as it was
        QCOMPARE(value(headDef, heads[1], "Inscription"), QVariant(QStringLiteral("IN MEMORY")));

        const TableDef& paymentsDef = data::tableDef(QStringLiteral("Payments.db"));
        const QList<QVariantList> payments = readTable(*c, paymentsDef);
        QCOMPARE(value(paymentsDef, payments[1], "Amount"), QVariant(20.25));
        QCOMPARE(value(paymentsDef, payments[1], "Index"), QVariant(3));  // 2.5 rounds away from zero
        QVERIFY(!value(paymentsDef, payments[1], "Date").isValid());
        QCOMPARE(readTable(*c, data::tableDef(QStringLiteral("Jobs.DB"))).size(), 0);
    }

    // RTF as the old program's rich edits saved it: in a memo the windows edit as rich
    // text it becomes our rich text with its paragraphs; in a plain memo, its text; an
    // emptied editor's RTF is empty; a memo that is not RTF stays exactly as it was.
    void rtfMemos_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("text");     // the text both fields show
        QTest::addColumn<int>("paragraphs");  // of the rich text; 0 where the memo is kept as it was

        QTest::newRow("notes with formatting") << kNotesRtf << kNotesText << 2;
        QTest::newRow("address with a colour table") << kAddressRtf << kAddressText << 3;
        QTest::newRow("WordPad with generator and a blank line")
            << QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang2057{\\fonttbl{\\f0\\fnil\\fcharset0 "
                              "Calibri;}}\r\n{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n\\pard\\sa200\\sl276"
                              "\\slmult1\\f0\\fs22\\lang9 Stone to be \\i reset\\i0  before Easter\\par\r\n\\par\r\n"
                              "Call \\u8220?Pat\\u8221? first\\par\r\n}\r\n")
            << QString::fromUtf8("Stone to be reset before Easter\n\nCall “Pat” first") << 3;
        // A line break inside a paragraph stays one paragraph.
        QTest::newRow("line break and a tab") << QStringLiteral("{\\rtf1\\ansi Plot:\\tab B12\\line Row 4\\par}")
                                              << QStringLiteral("Plot:\tB12\nRow 4") << 1;
        QTest::newRow("emptied editor")
            << QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil MS Sans Serif;}}\\viewkind4\\uc1\\pard\\f0\\fs16 "
                              "\\par\r\n}")
            << QString() << 0;
        QTest::newRow("plain text") << QString::fromUtf8("Call after 6pm – ask for Seán\r\n£20 cash")
                                    << QString::fromUtf8("Call after 6pm – ask for Seán\r\n£20 cash") << 0;
    }

    void rtfMemos()
    {
        if (onServer())
            QSKIP("the conversion does not depend on the back end");
        QFETCH(QString, memo);
        QFETCH(QString, text);
        QFETCH(int, paragraphs);
        const QString from = dir->filePath(QStringLiteral("Rtf%1").arg(++counter));
        QDir().mkpath(from);
        paradox::ParadoxWriter::write(QDir(from).filePath(QStringLiteral("OrderHead.DB")),
                                      {{"OrderNo", FieldKind::Alpha, 13}, {"Notes", FieldKind::FormattedMemo, 1},
                                       {"Inscription", FieldKind::Memo, 1}},
                                      {{"Q1", memo, memo}});
        const QString target = newTarget();
        ParadoxImport::run(from, target);
        auto c = Connection::open(paramsOf(target));
        const TableDef& def = data::tableDef(QStringLiteral("OrderHead.DB"));
        const QVariantList row = readTable(*c, def).value(0);
        const QVariant notes = row[def.fieldIndex(QStringLiteral("Notes"))];
        const QVariant inscription = row[def.fieldIndex(QStringLiteral("Inscription"))];
        if (text.isEmpty()) {
            QVERIFY(!notes.isValid());
            QVERIFY(!inscription.isValid());
            return;
        }
        QCOMPARE(inscription.toString(), text);
        if (paragraphs == 0) {
            QCOMPARE(notes.toString(), memo);
            return;
        }
        QVERIFY(Qt::mightBeRichText(notes.toString()));
        QTextDocument document;
        document.setHtml(notes.toString());
        QCOMPARE(document.toPlainText(), text);
        QCOMPARE(document.blockCount(), paragraphs);
    }

    // A damaged file stops the import with its name, and the target keeps nothing: not
    // the tables read before it, not the folder made for it.
    // A folder of the old program has no permits: the table is made and left empty, and the
    // orders arrive without a grave owner, for the clerk to record.
    void oldFolderBringsNoPermits()
    {
        Fixture fixture = Fixture::everyTable(2);
        fixture.drop(QStringLiteral("Permits.db"));
        const QString target = newTarget();
        const ParadoxImport::Report report = ParadoxImport::run(source(fixture), target);
        QVERIFY(report.problems.contains(QStringLiteral("Permits.db is not in the source folder; the table is left empty")));
        auto c = Connection::open(paramsOf(target));
        const TableDef& permits = data::tableDef(QStringLiteral("Permits.db"));
        QVERIFY(c->hasTable(permits));
        QCOMPARE(readTable(*c, permits).size(), 0);
        QCOMPARE(readTable(*c, data::tableDef(QStringLiteral("OrderHead.DB"))).size(), 2);
    }

    void damagedFileStopsTheImport_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("damage");
        QTest::newRow("truncated table") << "OrderLines.db" << "truncate";
        QTest::newRow("broken header") << "Stock.DB" << "header";
        // Found only while rows are read, after the tables before it were written.
        QTest::newRow("memo file missing") << "Pictures.MB" << "remove";
        QTest::newRow("memo file damaged") << "Pictures.MB" << "scribble";
    }

    void damagedFileStopsTheImport()
    {
        QFETCH(QString, file);
        QFETCH(QString, damage);
        Fixture fixture = Fixture::everyTable(3);
        // Memos long enough to live in the memo file.
        for (int r = 0; r < 3; ++r)
            fixture.set(QStringLiteral("Pictures.DB"), r, QStringLiteral("Comments"), kNotesRtf);
        const QString from = source(fixture);
        const QString path = QDir(from).filePath(file);
        QFile f(path);
        QVERIFY(f.exists());
        if (damage == QLatin1String("remove")) {
            QVERIFY(f.remove());
        } else {
            QVERIFY(f.open(QIODevice::ReadWrite));
            if (damage == QLatin1String("truncate")) {
                // Into the last row: the rows sit in the first block, after the header
                // and the block's 6-byte head.
                const QByteArray h = f.read(0x0A);
                const qint64 rowsEnd = qFromLittleEndian<quint16>(h.constData() + 2) + 6
                    + qint64(qFromLittleEndian<qint32>(h.constData() + 6)) * qFromLittleEndian<quint16>(h.constData());
                QVERIFY(f.resize(rowsEnd - 1));
            } else if (damage == QLatin1String("header")) {
                f.seek(0x21);  // the number of fields
                f.write("\x7f\x00", 2);
            } else {
                const QByteArray junk(int(f.size()) - 0x100, '\xee');
                f.seek(0x100);
                f.write(junk);
            }
            f.close();
        }

        const QString target = newTarget();
        try {
            ParadoxImport::run(from, target);
            QFAIL("a damaged file was imported");
        } catch (const tools::ToolError& e) {
            QVERIFY2(e.message().contains(QFileInfo(file).completeBaseName()), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QLatin1String("nothing was imported")), qPrintable(e.message()));
        }
        QVERIFY(leftNothing(target));

        const RunResult run = runCli({QStringLiteral("import-paradox"), from, target});
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(QFileInfo(file).completeBaseName()), qPrintable(run.err));
        QVERIFY(leftNothing(target));
    }

    // Values the reader cannot make sense of (a date outside the years Paradox knows, in
    // a field the program imports or not, a BCD number with a digit that is none) are
    // left empty and reported with their row, field and raw bytes; NUL characters leave
    // the text with a line in the report; a table is read in the code page its header
    // names and the report says which. The rest arrives, on either back end.
    void reportsValuesItCannotRead()
    {
        Fixture fixture = Fixture::everyTable(2);
        fixture.drop(QStringLiteral("OrderHead.DB"));
        fixture.drop(QStringLiteral("Contacts.db"));
        fixture.drop(QStringLiteral("OrderLines.db"));
        const QString from = source(fixture);
        const QByteArray signLost("\x00\x00\x00\x01", 4);
        const QByteArray beforeYear1 = dayBytes(-5);
        // A BCD total: 1234.56 laid out with four decimals, junk in the last two; then a
        // digit that is none.
        const QByteArray total = QByteArray("\x84", 1) + QByteArray::fromHex("0000000000000000000000001234565F");
        const QByteArray noDigit = QByteArray("\x82", 1) + QByteArray::fromHex("00000000000000000000000000A23456");
        paradox::ParadoxWriter::write(
            QDir(from).filePath(QStringLiteral("OrderHead.DB")),
            {{"Index", FieldKind::AutoInc}, {"OrderNo", FieldKind::Alpha, 13}, {"OrderDate", FieldKind::Date},
             {"Anniversary", FieldKind::Date}, {"TotalincVat", FieldKind::BCD, 2}, {"Inscription", FieldKind::Memo, 5}},
            {{QVariant(), "Q1", QDate(200000, 6, 1), beforeYear1, total, QString::fromUtf8("IN LOVING\0 MEMORY", 17)},
             {QVariant(), "Q2", signLost, QDate(1990, 1, 2), noDigit, "AT REST"},
             {QVariant(), "Q3", QDate(2024, 2, 29), QVariant(), QVariant(), QVariant()}});
        // A DOS table: "£" is 0x9C in code page 850.
        paradox::ParadoxWriter::write(QDir(from).filePath(QStringLiteral("Contacts.db")),
                                      {{"Index", FieldKind::AutoInc}, {"Name", FieldKind::Alpha, 40}},
                                      {{QVariant(), QByteArray("\x9c" "5 Florists")}}, 850);
        // Code page 1251 has no character for 0x98.
        paradox::ParadoxWriter::write(QDir(from).filePath(QStringLiteral("OrderLines.db")),
                                      {{"OrderNo", FieldKind::Alpha, 13}, {"Description", FieldKind::Alpha, 40}},
                                      {{"Q1", QByteArray("\xcf\x98")}}, 1251);

        const QString target = newTarget();
        const ParadoxImport::Report report = ParadoxImport::run(from, target);
        const QStringList head = report.problems.filter(QRegularExpression(QStringLiteral("^OrderHead\\.DB, field")));
        const QString all = report.problems.join(QLatin1Char('\n'));
        QCOMPARE(head.size(), 4);
        QVERIFY2(head[0].startsWith(QLatin1String("OrderHead.DB, field OrderDate: 2 row(s) held a date outside 1 January "
                                                  "100 to 31 December 9999: left empty (row 1: 200000-06-01, raw bytes ")),
                 qPrintable(all));
        QVERIFY2(head[0].endsWith(QLatin1String("; row 2: -5879611-06-23, raw bytes 00 00 00 01)")), qPrintable(all));
        QCOMPARE(head[1], QStringLiteral("OrderHead.DB, field Anniversary: 1 row(s) held a date outside 1 January 100 to "
                                         "31 December 9999: left empty (row 1: -1-12-26, raw bytes %1)")
                              .arg(hex(beforeYear1)));
        QCOMPARE(head[2], QStringLiteral("OrderHead.DB, field TotalincVat: 1 row(s) held a BCD number with a digit that is "
                                         "none: left empty (row 2: raw bytes %1)")
                              .arg(hex(noDigit)));
        QCOMPARE(head[3], QStringLiteral("OrderHead.DB, field Inscription: 1 row(s) held NUL characters, which text cannot "
                                         "keep: removed (row 1)"));
        QVERIFY(report.problems.contains(
            QStringLiteral("OrderHead.DB: the field Anniversary of the source is not one the program knows; it was not imported")));
        QVERIFY2(report.problems.contains(QString::fromUtf8("OrderLines.db, field Description: 1 row(s) held bytes code page "
                                                            "1251 has no character for: kept with \uFFFD in their place "
                                                            "(row 1: raw bytes cf 98)")),
                 qPrintable(all));

        QCOMPARE(report.tables[0].table, QStringLiteral("Contacts.db"));
        QCOMPARE(report.tables[0].codePage, QStringLiteral("code page 850"));
        const QString text = report.text();
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("\n  Contacts\\.db +1 +1  code page 850\n"))), qPrintable(text));
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("\n  OrderHead\\.DB +3 +3  Windows-1252\n"))), qPrintable(text));

        auto c = Connection::open(paramsOf(target));
        const TableDef& headDef = data::tableDef(QStringLiteral("OrderHead.DB"));
        const QList<QVariantList> heads = readTable(*c, headDef);
        QCOMPARE(heads.size(), 3);
        const auto value = [&headDef](const QVariantList& row, const char* field) {
            return row[headDef.fieldIndex(QString::fromLatin1(field))];
        };
        QVERIFY(!value(heads[0], "OrderDate").isValid());
        QVERIFY(!value(heads[1], "OrderDate").isValid());
        QCOMPARE(value(heads[2], "OrderDate"), QVariant(QDate(2024, 2, 29)));
        QCOMPARE(value(heads[0], "TotalincVat").toDouble(), 1234.56);
        QVERIFY(!value(heads[1], "TotalincVat").isValid());
        QCOMPARE(value(heads[0], "Inscription"), QVariant(QStringLiteral("IN LOVING MEMORY")));
        QCOMPARE(value(heads[1], "Inscription"), QVariant(QStringLiteral("AT REST")));
        const TableDef& linesDef = data::tableDef(QStringLiteral("OrderLines.db"));
        QCOMPARE(readTable(*c, linesDef).value(0).value(linesDef.fieldIndex(QStringLiteral("Description"))),
                 QVariant(QString::fromUtf8("П\uFFFD")));
        const TableDef& contactsDef = data::tableDef(QStringLiteral("Contacts.db"));
        QCOMPARE(readTable(*c, contactsDef).value(0).value(contactsDef.fieldIndex(QStringLiteral("Name"))),
                 QVariant(QString::fromUtf8("£5 Florists")));
    }

    // A source folder that cannot be used says why, with its path: not "holds none of the
    // program's tables".
    void unreadableSourceFolderNamesTheCause()
    {
        if (onServer())
            QSKIP("one back end is enough");
        const QString from = source(Fixture::everyTable(1));
        // A table file given in place of its folder.
        const QString file = QDir(from).filePath(QStringLiteral("Contacts.db"));
        RunResult r = runCli({QStringLiteral("import-paradox"), file, dir->filePath(QStringLiteral("File"))});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("%1 is a file, not the folder of Paradox tables").arg(file)), qPrintable(r.err));

        // A folder the user may not read.
        QVERIFY(QFile::setPermissions(from, QFileDevice::Permissions()));
        QVERIFY(AsOtherUser::openUp(dir->path()));
        bool switched = false;
        {
            AsOtherUser user;
            switched = user.ok();
            if (switched)
                r = runCli({QStringLiteral("import-paradox"), from, dir->filePath(QStringLiteral("Locked"))});
        }
        QVERIFY(QFile::setPermissions(from, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        if (!switched)
            QSKIP("root here cannot act as another user, and root reads any folder");
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("The folder %1 of Paradox tables cannot be read: Permission denied.").arg(from)),
                 qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(dir->filePath(QStringLiteral("Locked"))));
    }

    void commandLine()
    {
        if (onServer())
            QSKIP("one back end is enough");
        Fixture fixture = Fixture::everyTable(2);
        fixture.drop(QStringLiteral("Jobs.DB"));
        const QString from = source(fixture);
        const QString target = dir->filePath(QStringLiteral("CliData"));

        RunResult r = runCli({QStringLiteral("import-paradox"), from, target});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.startsWith(QLatin1String("Contacts.db: 2 rows read, 2 written\n")), qPrintable(r.out));
        QVERIFY(r.out.contains(QLatin1String("\nJobs.DB: not in the source folder, left empty\n")));
        QVERIFY(r.out.contains(QStringLiteral("Read %1 rows from the Paradox tables in %2 and wrote %1 into data folder %3")
                                   .arg(2 * (data::allTables().size() - 1))
                                   .arg(QDir::toNativeSeparators(from), target)));
        QVERIFY(r.out.contains(QLatin1String("1 problem(s) met:\n  Jobs.DB is not in the source folder; the table is left empty\n")));
        QVERIFY(r.err.isEmpty());

        // The target now exists: a second import is refused and changes nothing.
        r = runCli({QStringLiteral("import-paradox"), from, target});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QLatin1String("not empty")));

        r = runCli({QStringLiteral("import-paradox"), from});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QLatin1String("qvdata import-paradox needs")));
        r = runCli({QStringLiteral("import-paradox"), dir->filePath(QStringLiteral("Nowhere")), dir->filePath(QStringLiteral("X"))});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QLatin1String("does not exist")));
        QVERIFY(!QFileInfo::exists(dir->filePath(QStringLiteral("X"))));
        const QString empty = dir->filePath(QStringLiteral("NoTables"));
        QDir().mkpath(empty);
        r = runCli({QStringLiteral("import-paradox"), empty, dir->filePath(QStringLiteral("Y"))});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QLatin1String("holds none of the program's Paradox tables")));
        QVERIFY(!QFileInfo::exists(dir->filePath(QStringLiteral("Y"))));

        r = runCli({QStringLiteral("--help")});
        QVERIFY(r.out.contains(QLatin1String("qvdata import-paradox SOURCE DIR")));
    }
};

QV_TEST_MAIN_BOTH(TestImport)
#include "tst_import.moc"
