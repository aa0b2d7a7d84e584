// The Paradox reader over tables written with ParadoxWriter, its errors on damaged files,
// the Windows-1252 codec and the RTF reader.

#include "tools/paradox/ParadoxTable.h"
#include "tools/paradox/ParadoxWriter.h"
#include "tools/paradox/Rtf.h"
#include "tools/paradox/Windows1252.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QtTest>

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
            QVERIFY(db.resize(dbSize - 100));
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

    void writerRefusesValuesThatDoNotFit_data() {
        QTest::addColumn<FieldSpec>("field");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("text too long") << FieldSpec{"Name", FieldKind::Alpha, 3} << QVariant("O'Brien");
        QTest::newRow("short out of range") << FieldSpec{"N", FieldKind::Short} << QVariant(40000);
        QTest::newRow("not a date") << FieldSpec{"D", FieldKind::Date} << QVariant("tomorrow");
        QTest::newRow("not a number") << FieldSpec{"M", FieldKind::Money} << QVariant("lots");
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
