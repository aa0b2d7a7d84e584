// The Paradox reader over tables written with ParadoxWriter, its errors on damaged files,
// the values it reads as empty and reports, the code pages and the RTF reader.

#include "tools/paradox/ParadoxTable.h"
#include "tools/paradox/ParadoxWriter.h"
#include "tools/paradox/Rtf.h"
#include "tools/paradox/Windows1252.h"

#include "support/AsOtherUser.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QtEndian>
#include <QtTest>
#include <cmath>
#include <cstring>
#include <limits>

Q_DECLARE_METATYPE(paradox::FieldSpec)

using namespace paradox;

namespace {

const QByteArray kNotesRtf =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang2057{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\r\n"
    "\\viewkind4\\uc1\\pard\\f0\\fs20 Customer rang about Mrs O'Brien's kerb.\\par\r\n"
    "Deposit \\b \\'a35.00\\b0  paid\\par\r\n}\r\n";

QList<FieldSpec> contactFields() {
    return {
        {"Index", FieldKind::AutoInc},
        {"CustomerID", FieldKind::Alpha, 13},
        {"Name", FieldKind::Alpha, 80},
        {"Adddress", FieldKind::Memo, 1},
        {"Notes", FieldKind::FormattedMemo, 20},
        {"DateAdded", FieldKind::Date},
        {"CallTime", FieldKind::Time},
        {"Stamp", FieldKind::Timestamp},
        {"Balance", FieldKind::Money},
        {"DateOffSet", FieldKind::Number},
        {"FollowUp", FieldKind::Logical},
        {"Letters", FieldKind::Short},
        {"Count", FieldKind::Long},
        {"Exact", FieldKind::BCD, 2},
        {"Photo", FieldKind::Blob, 0},
    };
}

QByteArray binaryBytes(int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 37) & 0xFF);
    return bytes;
}

QString longMemo() {
    QString text;
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("Line %1 of the inscription – café\r\n").arg(i);
    return text;  // about 10 KiB: a block of its own in the blob file
}

QList<QVariantList> contactRows() {
    return {
        {QVariant(), "C0000001", "O'Brien", "1 High Street\r\nTownsville", QString::fromLatin1(kNotesRtf),
         QDate(2024, 3, 5), QTime(13, 14, 15), QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58), Qt::UTC),
         12.34, 4.0, true, 7, -100000, 123.45, binaryBytes(40)},
        // Zero, false and empty are three different things.
        {QVariant(), "C0000002", QString::fromUtf8("£5 Shop"), QVariant(), QVariant(),
         QVariant(), QTime(0, 0), QVariant(), 0.0, -0.5, false, 0, 0, QVariant(), QVariant()},
        {41, "C0000003", QString::fromUtf8("Zoë – “café” €"), longMemo(), "short",
         QDate(1999, 12, 31), QVariant(), QVariant(), -1234567.89, QVariant(), QVariant(), -32767,
         2147483647, -0.07, binaryBytes(3000)},
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
         QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
    };
}

void compareRow(const QVariantList& actual, const QVariantList& expected, int row) {
    QCOMPARE(actual.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const QByteArray where = QByteArray("row ") + QByteArray::number(row) + " field " + QByteArray::number(i);
        const QVariant& want = expected[i];
        const QVariant& got = actual[i];
        if (!want.isValid()) {
            QVERIFY2(!got.isValid(), where + ": expected null, got " + got.toString().toUtf8());
            continue;
        }
        QVERIFY2(got.isValid(), where + ": unexpectedly null");
        QVERIFY2(got.typeId() == want.typeId(),
                 where + ": type " + got.typeName() + " instead of " + want.typeName());
        QVERIFY2(got == want, where + ": " + got.toString().toUtf8() + " instead of " + want.toString().toUtf8());
    }
}

// Writes the contact fixture and returns the table's path.
QString writeContacts(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("Contacts.db"));
    ParadoxWriter::write(path, contactFields(), contactRows());
    return path;
}

// Where the rows of a table written by ParadoxWriter end: its rows all sit in the first
// data block, after the header and the block's 6-byte head.
qint64 rowsEnd(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray h = file.read(0x0A);
    const int recordSize = qFromLittleEndian<quint16>(h.constData());
    const int headerSize = qFromLittleEndian<quint16>(h.constData() + 2);
    const qint32 rows = qFromLittleEndian<qint32>(h.constData() + 6);
    return headerSize + 6 + qint64(rows) * recordSize;
}

// The stored forms of values, as Paradox keeps them (big-endian, sign bit flipped).
QByteArray longBytes(qint64 value) {
    QByteArray bytes(4, '\0');
    qToBigEndian<quint32>(quint32(qint32(value)) ^ 0x80000000u, bytes.data());
    return bytes;
}

QByteArray dayBytes(const QDate& date) {
    return longBytes(date.toJulianDay() - 1721425);  // Paradox's day 1 is 1 January of year 1
}

QByteArray doubleBytes(double value) {
    quint64 raw;
    std::memcpy(&raw, &value, sizeof raw);
    raw = std::signbit(value) ? ~raw : raw | 0x8000000000000000ull;
    QByteArray bytes(8, '\0');
    qToBigEndian<quint64>(raw, bytes.data());
    return bytes;
}

// A BCD value: the head byte (sign, decimals it is laid out with), then the 32 digit
// nibbles given as hex text, inverted for a negative number.
QByteArray bcdBytes(bool positive, int decimals, const QByteArray& nibbles) {
    QByteArray digits = QByteArray::fromHex(nibbles);
    if (!positive) {
        for (char& c : digits)
            c = char(~c);
    }
    return char((positive ? 0x80 : 0x00) | decimals) + digits;
}

void readEverything(const QString& path) {
    ParadoxTable table(path);
    for (int i = 0; i < table.rowCount(); ++i)
        table.row(i);
}

}  // namespace

class TestParadox : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }

    void readsBackEveryValueWritten() {
        QTemporaryDir dir;
        const QString path = writeContacts(dir);
        QVERIFY(QFile::exists(dir.filePath("Contacts.MB")));

        ParadoxTable table(path);
        QCOMPARE(table.blobFileName(), dir.filePath("Contacts.MB"));
        QCOMPARE(table.codePage(), 1252);
        const QList<FieldSpec> specs = contactFields();
        QCOMPARE(table.fields().size(), specs.size());
        for (int i = 0; i < specs.size(); ++i) {
            QCOMPARE(table.fields()[i].name, specs[i].name);
            QCOMPARE(table.fields()[i].kind, specs[i].kind);
        }
        QCOMPARE(table.fields()[2].size, 80);
        QCOMPARE(table.fields()[4].size, 20);
        QCOMPARE(table.fields()[13].size, 2);
        QCOMPARE(table.fieldIndex("adddress"), 3);
        QCOMPARE(table.fieldIndex("NoSuchField"), -1);

        QList<QVariantList> expected = contactRows();
        // AutoInc: numbers given are kept, empty ones are assigned in turn.
        expected[0][0] = 1;
        expected[1][0] = 2;
        expected[3][0] = 42;
        QCOMPARE(table.rowCount(), expected.size());
        const QList<QVariantList> rows = table.rows();
        for (int r = 0; r < expected.size(); ++r)
            compareRow(rows[r], expected[r], r);
    }

    void memoHoldsRtfAsTheOldProgramSavedIt() {
        QTemporaryDir dir;
        ParadoxTable table(writeContacts(dir));
        const QString notes = table.row(0)[table.fieldIndex("Notes")].toString();
        QVERIFY(rtf::isRtf(notes));
        QCOMPARE(rtf::toPlainText(notes),
                 QString::fromUtf8("Customer rang about Mrs O'Brien's kerb.\nDeposit £5.00 paid"));
    }

    void manyMemosShareAndOverflowBlobBlocks() {
        // 150 memos of 100 bytes fill more than two suballocated blocks; every one must come
        // back from its own slot.
        QTemporaryDir dir;
        const QString path = dir.filePath("Notes.DB");
        QList<QVariantList> rows;
        for (int i = 0; i < 150; ++i)
            rows.append({i + 1, QStringLiteral("Memo %1 ").arg(i).leftJustified(100, u'x')});
        ParadoxWriter::write(path, {{"No", FieldKind::Long}, {"Text", FieldKind::Memo, 1}}, rows);
        ParadoxTable table(path);
        QCOMPARE(table.rowCount(), 150);
        for (int i = 0; i < 150; ++i)
            QCOMPARE(table.row(i), rows[i]);
    }

    void emptyTableHasFieldsAndNoRows() {
        QTemporaryDir dir;
        const QString path = dir.filePath("Jewish.DB");
        ParadoxWriter::write(path, {{"OrderNo", FieldKind::Alpha, 13}, {"Notes", FieldKind::Memo, 1}}, {});
        ParadoxTable table(path);
        QCOMPARE(table.fields().size(), 2);
        QCOMPARE(table.rowCount(), 0);
        QVERIFY(table.rows().isEmpty());
        QVERIFY_THROWS_EXCEPTION(ParadoxError, table.row(0));
    }

    void findsBlobFileWhateverTheLetterCase() {
        QTemporaryDir dir;
        const QString path = writeContacts(dir);
        QVERIFY(QFile::rename(dir.filePath("Contacts.MB"), dir.filePath("contacts.mb")));
        ParadoxTable table(path);
        QCOMPARE(table.blobFileName(), dir.filePath("contacts.mb"));
        QCOMPARE(table.row(2)[3].toString(), longMemo());
    }

    void missingBlobFileIsAnErrorOnlyWhereNeeded() {
        QTemporaryDir dir;
        const QString path = writeContacts(dir);
        QVERIFY(QFile::remove(dir.filePath("Contacts.MB")));
        ParadoxTable table(path);
        QVERIFY(table.blobFileName().isEmpty());
        QCOMPARE(table.row(1)[2].toString(), QString::fromUtf8("£5 Shop"));  // no blob in this row
        try {
            table.row(0);
            QFAIL("a row whose memo lives in the missing blob file was read");
        } catch (const ParadoxError& e) {
            QVERIFY2(e.message().contains("Contacts.db") && e.message().contains("Adddress"),
                     qPrintable(e.message()));
        }
    }

    void damagedFilesGiveAnErrorNamingTheFile_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("namedFile");
        QTest::newRow("missing table") << "missing" << "Contacts.db";
        QTest::newRow("empty file") << "empty" << "Contacts.db";
        QTest::newRow("not a table") << "text" << "Contacts.db";
        QTest::newRow("header only") << "header only" << "Contacts.db";
        QTest::newRow("cut in the data") << "cut data" << "Contacts.db";
        QTest::newRow("record size wrong") << "record size" << "Contacts.db";
        QTest::newRow("blob file not a blob file") << "blob garbage" << "Contacts.MB";
        QTest::newRow("blob file cut short") << "blob cut" << "Contacts.MB";
        QTest::newRow("blob pointer wrong") << "blob pointer" << "Contacts.MB";
    }

    void damagedFilesGiveAnErrorNamingTheFile() {
        QFETCH(QString, damage);
        QFETCH(QString, namedFile);
        QTemporaryDir dir;
        const QString path = writeContacts(dir);
        const QString mbPath = dir.filePath("Contacts.MB");
        QFile db(path);
        QFile mb(mbPath);
        const qint64 dbSize = db.size();
        if (damage == "missing") {
            QVERIFY(db.remove());
        } else if (damage == "empty") {
            QVERIFY(db.resize(0));
        } else if (damage == "text") {
            QVERIFY(db.open(QIODevice::WriteOnly | QIODevice::Truncate));
            db.write(QByteArray("Name,Address\nO'Brien,1 High Street\n").repeated(100));
            db.close();
        } else if (damage == "header only") {
            QVERIFY(db.resize(0x800));
        } else if (damage == "cut data") {
            QVERIFY(db.resize(rowsEnd(path) - 100));
        } else if (damage == "record size") {
            QVERIFY(db.open(QIODevice::ReadWrite));
            db.seek(0);
            db.write(QByteArray("\x10\x00", 2));
            db.close();
        } else if (damage == "blob garbage") {
            QVERIFY(mb.open(QIODevice::WriteOnly | QIODevice::Truncate));
            mb.write(QByteArray(5000, 'Z'));
            mb.close();
        } else if (damage == "blob cut") {
            QVERIFY(mb.resize(0x2000));  // the header and the first suballocated block only
        } else if (damage == "blob pointer") {
            // Row 3's long memo: point its length one byte past what the block holds.
            ParadoxTable table(path);
            QVERIFY(mb.open(QIODevice::ReadWrite));
            const QByteArray all = mb.readAll();
            const int single = all.indexOf(QByteArray("\x02\x03\x00", 3), 0x1000);
            QVERIFY(single > 0);
            mb.seek(single + 3);
            mb.write(QByteArray("\xff\xff\x00\x00", 4));
            mb.close();
        }
        try {
            readEverything(path);
            QFAIL("the damaged table was read without an error");
        } catch (const ParadoxError& e) {
            QVERIFY2(e.fileName().endsWith(namedFile), qPrintable(e.fileName()));
            QVERIFY2(e.message().contains(namedFile), qPrintable(e.message()));
        }
    }

    void anyDamagedByteGivesDataOrAnErrorNeverACrash() {
        // Every byte of the header and of the first data records, set to 0x00 or 0xFF in
        // turn. Reading may succeed or fail with ParadoxError, nothing else.
        QTemporaryDir dir;
        const QString path = writeContacts(dir);
        QFile original(path);
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray bytes = original.readAll();
        original.close();
        const QString copy = dir.filePath("Copy.db");
        QVERIFY(QFile::copy(dir.filePath("Contacts.MB"), dir.filePath("Copy.MB")));
        int failures = 0;
        for (int offset = 0; offset < 0x900; ++offset) {
            if (offset >= 0x200 && offset < 0x800)
                continue;  // header padding
            for (char value : {char(0x00), char(0xFF)}) {
                if (bytes[offset] == value)
                    continue;
                QByteArray damaged = bytes;
                damaged[offset] = value;
                QFile out(copy);
                QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
                out.write(damaged);
                out.close();
                try {
                    readEverything(copy);
                } catch (const ParadoxError&) {
                    ++failures;
                }
            }
        }
        QVERIFY(failures > 0);
    }

    // A value whose bytes make no sense for its field reads as empty and comes back as a
    // BadValue naming its row and field, with its raw bytes; the rest of the row is read.
    // Dates run from 1 January 100 to 31 December 9999, as in Paradox; a number is finite.
    // A BCD number is read as far as the field's precision: files carry junk in the
    // nibbles past it.
    void unreadableValuesReadAsEmptyAndAreReported_data() {
        QTest::addColumn<FieldSpec>("field");
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QVariant>("value");     // null where the value is bad
        QTest::addColumn<QString>("problem");    // empty where it is fine
        QTest::addColumn<QString>("reading");

        const FieldSpec date{"Died", FieldKind::Date};
        const FieldSpec stamp{"Stamp", FieldKind::Timestamp};
        const FieldSpec bcd2{"Amount", FieldKind::BCD, 2};
        const QString outsideDate = "a date outside 1 January 100 to 31 December 9999";
        const QString outsideStamp = "a timestamp outside 1 January 100 to 31 December 9999";
        const QString noDigit = "a BCD number with a digit that is none";
        const auto day = [](const QDate& d) { return double(d.toJulianDay() - 1721425) * 86400000.0; };

        QTest::newRow("first date") << date << dayBytes(QDate(100, 1, 1)) << QVariant(QDate(100, 1, 1)) << "" << "";
        QTest::newRow("last date") << date << dayBytes(QDate(9999, 12, 31)) << QVariant(QDate(9999, 12, 31)) << "" << "";
        QTest::newRow("date in year 99") << date << dayBytes(QDate(99, 12, 31)) << QVariant() << outsideDate << "99-12-31";
        QTest::newRow("date in year 10000") << date << dayBytes(QDate(10000, 1, 1)) << QVariant() << outsideDate
                                            << "10000-01-01";
        QTest::newRow("date in year 200000") << date << dayBytes(QDate(200000, 6, 1)) << QVariant() << outsideDate
                                             << "200000-06-01";
        QTest::newRow("date before year 1") << date << longBytes(-5) << QVariant() << outsideDate << "-1-12-26";
        QTest::newRow("date with its sign bit lost") << date << QByteArray("\x00\x00\x00\x01", 4) << QVariant()
                                                     << outsideDate << "-5879611-06-23";
        QTest::newRow("time past midnight") << FieldSpec{"At", FieldKind::Time} << longBytes(86400000) << QVariant()
                                            << "a time outside 00:00 to 24:00" << "86400000 ms";
        QTest::newRow("timestamp in range")
            << stamp << doubleBytes(day(QDate(9999, 12, 31)) + 3600000.0)
            << QVariant(QDateTime(QDate(9999, 12, 31), QTime(1, 0), Qt::UTC)) << "" << "";
        QTest::newRow("timestamp before year 1") << stamp << doubleBytes(-1000.0) << QVariant() << outsideStamp
                                                 << "-1-12-30";
        QTest::newRow("timestamp in year 10000") << stamp << doubleBytes(day(QDate(10000, 1, 1))) << QVariant()
                                                 << outsideStamp << "10000-01-01";
        QTest::newRow("timestamp not a number") << stamp << doubleBytes(std::numeric_limits<double>::quiet_NaN())
                                                << QVariant() << outsideStamp << "";

        QTest::newRow("number not a number")
            << FieldSpec{"Rate", FieldKind::Number} << doubleBytes(std::numeric_limits<double>::quiet_NaN()) << QVariant()
            << "a number that is not finite" << "nan";
        QTest::newRow("money infinite")
            << FieldSpec{"Paid", FieldKind::Money} << doubleBytes(-std::numeric_limits<double>::infinity()) << QVariant()
            << "a number that is not finite" << "-inf";
        QTest::newRow("number") << FieldSpec{"Rate", FieldKind::Number} << doubleBytes(-0.125) << QVariant(-0.125) << ""
                                << "";

        QTest::newRow("BCD")
            << bcd2 << bcdBytes(true, 2, "00000000000000000000000000123456") << QVariant(1234.56) << "" << "";
        QTest::newRow("BCD negative")
            << bcd2 << bcdBytes(false, 2, "00000000000000000000000000012550") << QVariant(-125.5) << "" << "";
        QTest::newRow("BCD junk past the precision")
            << bcd2 << bcdBytes(true, 4, "0000000000000000000000001234565F") << QVariant(1234.56) << "" << "";
        QTest::newRow("BCD many decimals, junk past the precision")
            << FieldSpec{"Rate", FieldKind::BCD, 6} << bcdBytes(true, 10, "0000000000000000003141592653EFEF")
            << QVariant(3141.592653) << "" << "";
        QTest::newRow("BCD with a digit that is none")
            << bcd2 << bcdBytes(true, 2, "00000000000000000000000000A23456") << QVariant() << noDigit << "";
        QTest::newRow("BCD laid out with more than 32 decimals")
            << bcd2 << bcdBytes(true, 0x3F, "00000000000000000000000000123456") << QVariant() << noDigit << "";
    }

    void unreadableValuesReadAsEmptyAndAreReported() {
        QFETCH(FieldSpec, field);
        QFETCH(QByteArray, raw);
        QFETCH(QVariant, value);
        QFETCH(QString, problem);
        QFETCH(QString, reading);
        QTemporaryDir dir;
        const QString path = dir.filePath("Values.db");
        ParadoxWriter::write(path, {{"Name", FieldKind::Alpha, 10}, field}, {{"before", raw}, {"after", QVariant()}});
        ParadoxTable table(path);
        QList<BadValue> bad;
        const QVariantList row = table.row(0, &bad);
        QCOMPARE(row[0], QVariant("before"));
        if (problem.isEmpty()) {
            QCOMPARE(bad.size(), 0);
            if (value.typeId() == QMetaType::Double)
                QCOMPARE(row[1].toDouble(), value.toDouble());
            else
                QCOMPARE(row[1], value);
        } else {
            QVERIFY2(!row[1].isValid(), qPrintable(row[1].toString()));
            QCOMPARE(bad.size(), 1);
            QCOMPARE(bad[0].row, 0);
            QCOMPARE(bad[0].field, 1);
            QCOMPARE(bad[0].problem, problem);
            QCOMPARE(bad[0].reading, reading);
            QCOMPARE(bad[0].raw, raw);
            QCOMPARE(bad[0].rawHex(), QString::fromLatin1(raw.toHex(' ')));
        }
        // The next row reads as usual.
        bad.clear();
        QCOMPARE(table.row(1, &bad), QVariantList({"after", QVariant()}));
        QVERIFY(bad.isEmpty());
    }

    // Paradox may leave the unused end of a table's last block out of the file: that is
    // no damage. Only a row the header counts lying beyond the end is.
    void fileEndingInsideItsLastBlock_data() {
        QTest::addColumn<bool>("fromHeader");  // whether `cut` counts from the end of the header
        QTest::addColumn<int>("cut");          // else from the end of the last row
        QTest::addColumn<bool>("readable");
        QTest::newRow("right after the last row") << false << 0 << true;
        QTest::newRow("in the free room after it") << false << 40 << true;
        QTest::newRow("inside the last row") << false << -1 << false;
        QTest::newRow("inside the block's head") << true << 2 << false;
    }

    void fileEndingInsideItsLastBlock() {
        QFETCH(bool, fromHeader);
        QFETCH(int, cut);
        QFETCH(bool, readable);
        QTemporaryDir dir;
        const QString path = writeContacts(dir);
        QFile db(path);
        QVERIFY(db.open(QIODevice::ReadOnly));
        const qint64 headerSize = qFromLittleEndian<quint16>(db.read(4).constData() + 2);
        db.close();
        const qint64 end = (fromHeader ? headerSize : rowsEnd(path)) + cut;
        QVERIFY(end < db.size());
        QVERIFY(db.resize(end));
        if (readable) {
            ParadoxTable table(path);
            QCOMPARE(table.rows().size(), contactRows().size());
            QCOMPARE(table.row(3)[0], QVariant(42));
            return;
        }
        try {
            readEverything(path);
            QFAIL("a table whose rows lie beyond its end was read");
        } catch (const ParadoxError& e) {
            QVERIFY2(e.message().contains("Contacts.db") && e.message().contains("truncated"), qPrintable(e.message()));
        }
    }

    // Text and memos, and the field names, are decoded in the code page the header
    // names; Windows-1252 where it names none or one the system does not know.
    void decodesTheCodePageTheHeaderNames_data() {
        QTest::addColumn<int>("codePage");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("known");
        QTest::newRow("DOS Latin 1") << 850 << QByteArray("\x9c" "5 Caf\x82") << QString::fromUtf8("£5 Café")
                                     << "code page 850" << true;
        QTest::newRow("DOS US") << 437 << QByteArray("\x9c" "5") << QString::fromUtf8("£5") << "code page 437" << true;
        QTest::newRow("DOS Cyrillic") << 866 << QByteArray("\x8f\xa5\xe2\xe0") << QString::fromUtf8("Петр")
                                      << "code page 866" << true;
        QTest::newRow("Windows Cyrillic") << 1251 << QByteArray("\xcf\xe5\xf2\xf0") << QString::fromUtf8("Петр")
                                          << "code page 1251" << true;
        QTest::newRow("Windows-1252") << 1252 << QByteArray("\x9c\x80") << QString::fromUtf8("œ€") << "Windows-1252"
                                      << true;
        QTest::newRow("none named") << 0 << QByteArray("\x9c") << QString::fromUtf8("œ") << "Windows-1252" << true;
        QTest::newRow("unknown") << 9999 << QByteArray("\x9c") << QString::fromUtf8("œ") << "Windows-1252" << false;
        // 0x98 has no character in code page 1251: U+FFFD stands in, and it is reported.
        QTest::newRow("byte without a character") << 1251 << QByteArray("\xcf\x98") << QString::fromUtf8("П\uFFFD")
                                                  << "code page 1251" << true;
    }

    void decodesTheCodePageTheHeaderNames() {
        QFETCH(int, codePage);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(bool, known);
        QTemporaryDir dir;
        const QString path = dir.filePath("Names.db");
        const QByteArray memo = bytes.repeated(200);  // beyond the record: in the blob file
        ParadoxWriter::write(path, {{"Name", FieldKind::Alpha, 20}, {"Notes", FieldKind::Memo, 1}}, {{bytes, memo}},
                             codePage);
        ParadoxTable table(path);
        QCOMPARE(table.codePage(), codePage);
        QCOMPARE(table.textCodePage().name(), name);
        QCOMPARE(table.textCodePage().known(), known);
        QList<BadValue> bad;
        const QVariantList row = table.row(0, &bad);
        QCOMPARE(row[0].toString(), text);
        QCOMPARE(row[1].toString(), text.repeated(200));
        if (!text.contains(QChar(0xFFFD))) {
            QVERIFY(bad.isEmpty());
            return;
        }
        QCOMPARE(bad.size(), 2);
        for (const BadValue& b : bad) {
            QCOMPARE(b.problem, "bytes code page 1251 has no character for");
            QVERIFY(!b.leftEmpty);
        }
        QCOMPARE(bad[0].field, 0);
        QCOMPARE(bad[0].rawHex(), "cf 98");
        QCOMPARE(bad[1].field, 1);
        QCOMPARE(bad[1].rawHex(4), "cf 98 cf 98 ... (400 bytes)");
    }

    // Copies taken off a CD or a share are read-only; reading never asks for more.
    void readsReadOnlyCopies() {
        QTemporaryDir dir;
        const QString path = writeContacts(dir);
        const auto readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        QVERIFY(QFile::setPermissions(path, readOnly));
        QVERIFY(QFile::setPermissions(dir.filePath("Contacts.MB"), readOnly));
        QVERIFY(QFile::setPermissions(dir.path(), readOnly | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
        bool switched = false;
        QString error;
        QList<QVariantList> rows;
        {
            AsOtherUser user;
            switched = user.ok();
            try {
                if (switched)
                    rows = ParadoxTable(path).rows();
            } catch (const ParadoxError& e) {
                error = e.message();
            }
        }
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        if (!switched)
            QSKIP("root here cannot act as another user, and root reads any file");
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(rows.size(), contactRows().size());
        QCOMPARE(rows[2][3].toString(), longMemo());
    }

    void writerRefusesValuesThatDoNotFit_data() {
        QTest::addColumn<FieldSpec>("field");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("text too long") << FieldSpec{"Name", FieldKind::Alpha, 3} << QVariant("O'Brien");
        QTest::newRow("short out of range") << FieldSpec{"N", FieldKind::Short} << QVariant(40000);
        QTest::newRow("not a date") << FieldSpec{"D", FieldKind::Date} << QVariant("tomorrow");
        QTest::newRow("not a number") << FieldSpec{"M", FieldKind::Money} << QVariant("lots");
        QTest::newRow("raw bytes of another size") << FieldSpec{"D", FieldKind::Date} << QVariant(QByteArray(3, '\x01'));
    }

    void writerRefusesValuesThatDoNotFit() {
        QFETCH(FieldSpec, field);
        QFETCH(QVariant, value);
        QTemporaryDir dir;
        QVERIFY_THROWS_EXCEPTION(ParadoxError,
                                 ParadoxWriter::write(dir.filePath("T.db"), {field}, {{value}}));
    }

    void windows1252RoundTripsEveryByte() {
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        const QString text = decodeWindows1252(all);
        QCOMPARE(text.size(), 256);
        QCOMPARE(encodeWindows1252(text), all);
        QCOMPARE(text[0x80], QChar(0x20AC));  // €
        QCOMPARE(text[0x92], QChar(0x2019));  // ’
        QCOMPARE(text[0xA3], QChar(0x00A3));  // £
        QCOMPARE(text[0x81], QChar(0x0081));  // undefined in Windows-1252, kept
        QCOMPARE(encodeWindows1252(QString::fromUtf8("Ω😀")), QByteArray("??"));
    }

    void rtfToText_data() {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        QTest::newRow("rich edit sample")
            << QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang2057{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\r\n"
                          "\\viewkind4\\uc1\\pard\\f0\\fs20 Line one\\par\r\nLine two with \\b bold\\b0  and \\'a3 5.00\\par\r\n}\r\n")
            << QString::fromUtf8("Line one\nLine two with bold and £ 5.00");
        QTest::newRow("apostrophes")
            << QByteArray("{\\rtf1\\ansi Mrs O'Brien\\rquote s and O\\'92Neill\\par}")
            << QString::fromUtf8("Mrs O'Brien’s and O’Neill");
        QTest::newRow("raw 8-bit character")
            << QByteArray("{\\rtf1\\ansi Price \xa3 5\\par}") << QString::fromUtf8("Price £ 5");
        QTest::newRow("tables and info skipped")
            << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times;}}"
                          "{\\colortbl ;\\red255\\green0\\blue0;}{\\stylesheet{\\s0 Normal;}}"
                          "{\\info{\\title Notes}{\\author Office}}{\\*\\generator Riched20 10.0;}"
                          "{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}\\pard\\cf1 Red text\\cf0\\par}")
            << QString("Red text");
        QTest::newRow("nested groups")
            << QByteArray("{\\rtf1 A {\\b B {\\i C} D} E}") << QString("A B C D E");
        QTest::newRow("unicode with fallback")
            << QByteArray("{\\rtf1\\uc1 caf\\u233?\\par \\u8364? 10\\par}") << QString::fromUtf8("café\n€ 10");
        QTest::newRow("unicode with two-byte fallback")
            << QByteArray("{\\rtf1\\uc2 \\u8364\\'80\\'80 5 {\\uc0 \\u233}x}") << QString::fromUtf8("€ 5 éx");
        QTest::newRow("unicode beyond the basic plane")
            << QByteArray("{\\rtf1\\uc1 smile \\u-10179?\\u-8704?}") << QString::fromUtf8("smile 😀");
        QTest::newRow("escaped characters")
            << QByteArray("{\\rtf1 a\\\\b \\{c\\} \\emdash  d}") << QString::fromUtf8("a\\b {c} — d");
        QTest::newRow("line and tab")
            << QByteArray("{\\rtf1 Name:\\tab Smith\\line 2 Lane\\par}") << QString("Name:\tSmith\n2 Lane");
        QTest::newRow("empty paragraphs kept")
            << QByteArray("{\\rtf1 A\\par\\par B\\par}") << QString("A\n\nB");
        QTest::newRow("binary data skipped")
            << QByteArray("{\\rtf1 A{\\pict\\bin3 }{a}B}") << QString("AB");
        QTest::newRow("empty document") << QByteArray("{\\rtf1}") << QString();
        QTest::newRow("empty rich edit")
            << QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil MS Sans Serif;}}\\viewkind4\\uc1\\pard\\f0\\fs16 \\par\r\n}")
            << QString();
        QTest::newRow("unclosed groups")
            << QByteArray("{\\rtf1 Start {\\b bold {\\i still") << QString("Start bold still");
        QTest::newRow("closing brace too many")
            << QByteArray("{\\rtf1 Kept}} lost}") << QString("Kept");
        QTest::newRow("broken escapes")
            << QByteArray("{\\rtf1 A\\'zzB\\'4") << QString("AzzB");
        QTest::newRow("ends inside a control word") << QByteArray("{\\rtf1 Text\\pa") << QString("Text");
        QTest::newRow("trailing nul bytes") << QByteArray("{\\rtf1 Text}\0\0\0", 16) << QString("Text");
    }

    void rtfToText() {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        QVERIFY(rtf::isRtf(rtf));
        QCOMPARE(rtf::toPlainText(rtf), text);
        QTextDocument document;
        document.setHtml(rtf::toRichText(rtf));
        QCOMPARE(document.toPlainText(), text);
    }

    void rtfKeepsFormatting() {
        const QByteArray rtf =
            "{\\rtf1\\ansi\\pard\\fs20 plain \\b bold\\b0  \\i italic\\i0  \\ul under\\ulnone  "
            "{\\b\\fs32 big}after\\par\\qc centred\\par\\pard right\\qr\\par}";
        QTextDocument document;
        document.setHtml(rtf::toRichText(rtf));
        QMap<QString, QTextCharFormat> formats;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it)
                formats.insert(it.fragment().text().trimmed(), it.fragment().charFormat());
        }
        QCOMPARE(formats["plain"].fontWeight(), int(QFont::Normal));
        QCOMPARE(formats["plain"].fontPointSize(), 10.0);
        QCOMPARE(formats["bold"].fontWeight(), int(QFont::Bold));
        QVERIFY(formats["italic"].fontItalic());
        QVERIFY(!formats["italic"].fontUnderline());
        QVERIFY(formats["under"].fontUnderline());
        QCOMPARE(formats["big"].fontPointSize(), 16.0);
        QCOMPARE(formats["big"].fontWeight(), int(QFont::Bold));
        QCOMPARE(formats["after"].fontWeight(), int(QFont::Normal));  // the group closed
        QCOMPARE(formats["after"].fontPointSize(), 10.0);
        QCOMPARE(document.blockCount(), 3);
        const auto horizontal = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify;
        QCOMPARE(document.findBlockByNumber(1).blockFormat().alignment() & horizontal, Qt::AlignHCenter);
        QCOMPARE(document.findBlockByNumber(2).blockFormat().alignment() & horizontal, Qt::AlignRight);
    }

    void textThatIsNotRtfPassesThrough() {
        const QString text = QStringLiteral("1 High Street\r\nTown <North> & Co");
        QVERIFY(!rtf::isRtf(text));
        QVERIFY(!rtf::isRtf(QByteArray(" {\\rtf1 leading space}")));
        QCOMPARE(rtf::toPlainText(text), text);
        QTextDocument document;
        document.setHtml(rtf::toRichText(text));
        QCOMPARE(document.toPlainText(), QStringLiteral("1 High Street\nTown <North> & Co"));
        QCOMPARE(rtf::toPlainText(QString()), QString());
    }
};

QTEST_MAIN(TestParadox)
#include "tst_paradox.moc"
