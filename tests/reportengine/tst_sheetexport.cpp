// Spreadsheet and DBF exports of a prepared job list, read back: the .xlsx unzipped and its
// sheet XML checked cell by cell, the DBF opened with shapelib.
#include "ReportFixtures.h"

#include "reportengine/ReportEngine.h"
#include "reportengine/ReportExport.h"
#include "reportengine/ReportPreview.h"
#include "reportengine/ReportSheetExport.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QXmlStreamReader>

#include <shapefil.h>

#include <memory>

using namespace reportengine;
using namespace reportfixtures;

namespace {

constexpr int kJobs = 100;

// The date a spreadsheet stores as a serial number (days since 30/12/1899).
double sheetSerial(const QDate& date) { return double(QDate(1899, 12, 30).daysTo(date)); }

// One cell of the sheet as stored: its type attribute, style index and raw value.
struct SheetCell {
    QString type;  // "" for a number, "s" shared string, "b" logical
    int style = 0;
    QString value;
};

// Just enough of a spreadsheet to check what was written: the cells of the first sheet, its
// column widths and page breaks, shared strings and the number format behind each style.
struct Workbook {
    QHash<QString, SheetCell> cells;  // "B3" -> cell
    QHash<int, double> columnWidths;  // 1-based column -> width in characters
    QList<int> rowBreaks;             // a break after each of these 1-based rows
    QStringList strings;
    QList<QString> styleFormats;      // style index -> number format code
    QList<QString> styleFills;        // style index -> solid fill colour ("FFE4E4E4"), empty for none

    QString text(const QString& ref) const {
        const SheetCell cell = cells.value(ref);
        return cell.type == QLatin1String("s") ? strings.value(cell.value.toInt()) : cell.value;
    }
    QString format(const QString& ref) const { return styleFormats.value(cells.value(ref).style); }
    QString fill(const QString& ref) const { return styleFills.value(cells.value(ref).style); }
    // The first row (1-based) whose cell in the column holds that text, 0 when none.
    int rowOf(const QString& column, const QString& wanted) const {
        for (int row = 1; row <= 2000; ++row) {
            if (cells.contains(column + QString::number(row)) && text(column + QString::number(row)) == wanted)
                return row;
        }
        return 0;
    }
};

QByteArray unzipMember(const QString& archive, const QString& member) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, member});
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0)
        return {};
    return unzip.readAllStandardOutput();
}

bool readWorkbook(const QString& path, Workbook* book) {
    const QByteArray sheet = unzipMember(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    const QByteArray styles = unzipMember(path, QStringLiteral("xl/styles.xml"));
    if (sheet.isEmpty() || styles.isEmpty())
        return false;
    QXmlStreamReader xml(sheet);
    QString ref;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto a = xml.attributes();
        if (xml.name() == QLatin1String("c")) {
            ref = a.value("r").toString();
            book->cells[ref] = SheetCell{a.value("t").toString(), a.value("s").toInt(), QString()};
        } else if (xml.name() == QLatin1String("v")) {
            book->cells[ref].value = xml.readElementText();
        } else if (xml.name() == QLatin1String("col")) {
            for (int c = a.value("min").toInt(); c <= a.value("max").toInt(); ++c)
                book->columnWidths[c] = a.value("width").toDouble();
        } else if (xml.name() == QLatin1String("brk") && xml.attributes().hasAttribute("id")) {
            // Only the row breaks come before the sheet's end; column breaks would say colBreaks.
            book->rowBreaks << a.value("id").toInt();
        }
    }
    const QByteArray shared = unzipMember(path, QStringLiteral("xl/sharedStrings.xml"));
    QXmlStreamReader strings(shared);
    while (!strings.atEnd()) {
        strings.readNext();
        if (strings.isStartElement() && strings.name() == QLatin1String("t"))
            book->strings << strings.readElementText();
    }
    QHash<int, QString> codes = {{0, QString()}, {14, QStringLiteral("m/d/yyyy")}};
    QXmlStreamReader style(styles);
    bool inCellXfs = false;
    QStringList fills;  // fill index -> foreground colour of a solid fill
    while (!style.atEnd()) {
        style.readNext();
        if (style.isStartElement() && style.name() == QLatin1String("fill"))
            fills << QString();
        else if (style.isStartElement() && style.name() == QLatin1String("fgColor") && !fills.isEmpty())
            fills.last() = style.attributes().value("rgb").toString();
        else if (style.isStartElement() && style.name() == QLatin1String("numFmt"))
            codes[style.attributes().value("numFmtId").toInt()] = style.attributes().value("formatCode").toString();
        else if (style.isStartElement() && style.name() == QLatin1String("cellXfs"))
            inCellXfs = true;
        else if (style.isEndElement() && style.name() == QLatin1String("cellXfs"))
            inCellXfs = false;
        else if (inCellXfs && style.isStartElement() && style.name() == QLatin1String("xf")) {
            book->styleFormats << codes.value(style.attributes().value("numFmtId").toInt(), QStringLiteral("builtin"));
            book->styleFills << fills.value(style.attributes().value("fillId").toInt());
        }
    }
    return !book->cells.isEmpty();
}

// A DBF table opened with shapelib, closed when it goes.
struct DbfTable {
    explicit DbfTable(const QString& path) : handle(DBFOpen(QFile::encodeName(path).constData(), "rb")) {}
    ~DbfTable() {
        if (handle)
            DBFClose(handle);
    }
    int field(const char* name) const { return DBFGetFieldIndex(handle, name); }
    DBFHandle handle;
};

class SheetExportTest : public QObject {
    Q_OBJECT

    ReportEngine m_engine;
    MemoryReportData m_data;

    static QByteArray jobListXml() {
        const QString title = band("reportTitle", 10, memo("Title", 0, 0, 190, 8, "Job list"));
        const QString header = band("pageHeader", 6,
                                    memo("HOrder", 0, 0, 20, 5, "Order No.", "fill=\"#e4e4e4\"") + memo("HName", 20, 0, 60, 5, "Name") +
                                        memo("HDue", 80, 0, 25, 5, "Due") + memo("HBalance", 105, 0, 30, 5, "Balance") +
                                        memo("HPaid", 188, 0, 10, 5, "Paid"));
        const QString data = band("masterData", 6,
                                  memo("OrderNo", 0, 0, 20, 5, "[Jobs.OrderNo]") + memo("Name", 20, 0, 60, 5, "[Jobs.Name]") +
                                      memo("DueDate", 80, 0, 25, 5, "[Jobs.DueDate|dd/mm/yyyy]") +
                                      memo("Balance", 105, 0, 30, 5, "[Jobs.Balance|£#,##0.00]") +
                                      memo("Stones", 135, 0, 15, 5, "[Jobs.Stones]") +
                                      memo("Note", 150, 0, 40, 5, "Ref [Jobs.OrderNo]") +
                                      "<checkbox name=\"Paid\" x=\"191\" y=\"0.5\" width=\"4\" height=\"4\"><text>[Jobs.Paid]</text></checkbox>\n",
                                  "dataset=\"Jobs\"");
        const QString summary = band("summary", 8, memo("Total", 105, 1, 30, 6, "[SUM(Jobs.Balance)|currency]"));
        return reportXml("<dataset name=\"Jobs\" table=\"Jobs.DB\"/>", title + header + data + summary + pageFooter());
    }

    const PreparedReport& report() const { return m_engine.preparedReport(); }

    QString exported(ExportFormat format, const QString& name, QTemporaryDir& dir) {
        const QString path = dir.filePath(name);
        QString error;
        if (!exportReport(report(), format, path, &error))
            qWarning("%s", qPrintable(error));
        return path;
    }

private slots:
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
            QFAIL("unzip is needed to read the spreadsheet back (scripts/install-deps.sh installs it)");
        QList<QVariantList> rows;
        for (int i = 1; i <= kJobs; ++i) {
            const QVariant balance = i == 2 ? QVariant() : QVariant(1234.5 + i);  // order 2 owes nothing on record
            rows << QVariantList{QStringLiteral("2601%1/1030").arg(i, 2, 10, QLatin1Char('0')),
                                 i == 3 ? QStringLiteral("Jones, \"Bill\" £") : QStringLiteral("Customer %1").arg(i),
                                 QDate(2026, 1, 4).addDays(i), balance, i % 4, i % 2 == 1};
        }
        m_data.addTable("Jobs.DB", {"OrderNo", "Name", "DueDate", "Balance", "Stones", "Paid"}, rows);
        QVERIFY2(m_engine.loadFromData(jobListXml(), "JobList.fr3"), qPrintable(m_engine.errorString()));
        QVERIFY2(m_engine.prepare(m_data), qPrintable(m_engine.errorString()));
        QVERIFY(report().pageCount() >= 3);
    }

    // Values keep their kind: the order number and a name as text, the balance as money with
    // the pound format, the due date as a date, a whole number as a number, a tick as logical.
    void spreadsheetCellsAreTyped() {
        QTemporaryDir dir;
        Workbook book;
        QVERIFY(readWorkbook(exported(ExportFormat::Xlsx, "jobs.xlsx", dir), &book));
        QCOMPARE(book.text("A1"), QStringLiteral("Job list"));
        const int first = book.rowOf("A", "260101/1030");
        QVERIFY(first > 0);
        const QString row = QString::number(first);
        QCOMPARE(book.cells.value("A" + row).type, QStringLiteral("s"));
        QCOMPARE(book.text("B" + row), QStringLiteral("Customer 1"));
        QVERIFY(book.fill("B" + row).isEmpty());
        QCOMPARE(book.cells.value("C" + row).type, QString());
        QCOMPARE(book.cells.value("C" + row).value.toDouble(), sheetSerial(QDate(2026, 1, 5)));
        QCOMPARE(book.format("C" + row), QStringLiteral("dd/mm/yyyy"));
        QCOMPARE(book.cells.value("D" + row).type, QString());
        QCOMPARE(book.cells.value("D" + row).value.toDouble(), 1235.5);
        QCOMPARE(book.format("D" + row), QStringLiteral("£#,##0.00"));
        QCOMPARE(book.cells.value("E" + row).type, QString());
        QCOMPARE(book.cells.value("E" + row).value, QStringLiteral("1"));
        QCOMPARE(book.text("F" + row), QStringLiteral("Ref 260101/1030"));  // text around a value stays text
        QCOMPARE(book.text("G" + QString::number(first - 1)), QStringLiteral("Paid"));  // the box under its heading
        QCOMPARE(book.cells.value("G" + row).type, QStringLiteral("b"));
        QCOMPARE(book.cells.value("G" + row).value, QStringLiteral("1"));

        // An empty balance leaves an empty cell; awkward text arrives whole.
        const QString second = QString::number(book.rowOf("A", "260102/1030"));
        QVERIFY(!book.cells.contains("D" + second));
        QCOMPARE(book.text("B" + QString::number(book.rowOf("A", "260103/1030"))), QStringLiteral("Jones, \"Bill\" £"));

        // The total of the summary is money too.
        double sum = 0;
        for (int i = 1; i <= kJobs; ++i)
            sum += i == 2 ? 0 : 1234.5 + i;
        bool found = false;
        for (auto it = book.cells.cbegin(); it != book.cells.cend(); ++it) {
            if (it.key().startsWith(u'D') && it->type.isEmpty() && qFuzzyCompare(it->value.toDouble(), sum)) {
                QCOMPARE(book.format(it.key()), QStringLiteral("£#,##0.00"));
                found = true;
            }
        }
        QVERIFY(found);
    }

    // Each new page of the report begins after a page break of the sheet, with its page header
    // and the header's background.
    void spreadsheetKeepsPageBreaks() {
        QTemporaryDir dir;
        Workbook book;
        QVERIFY(readWorkbook(exported(ExportFormat::Xlsx, "jobs.xlsx", dir), &book));
        QCOMPARE(book.rowBreaks.size(), report().pageCount() - 1);
        for (int page = 0; page < book.rowBreaks.size(); ++page) {
            const int lastRow = book.rowBreaks.at(page);
            QCOMPARE(book.text("A" + QString::number(lastRow)), QStringLiteral("Page %1 of %2").arg(page + 1).arg(report().pageCount()));
            QCOMPARE(book.text("A" + QString::number(lastRow + 1)), QStringLiteral("Order No."));
            QCOMPARE(book.fill("A" + QString::number(lastRow + 1)), QStringLiteral("FFE4E4E4"));  // its background too
        }
    }

    // Columns take the widths of the objects that start in them: the 60 mm name is three times
    // the 20 mm order number, the 10 mm heading of the tick boxes the narrowest.
    void spreadsheetColumnsFollowObjectWidths() {
        QTemporaryDir dir;
        Workbook book;
        QVERIFY(readWorkbook(exported(ExportFormat::Xlsx, "jobs.xlsx", dir), &book));
        const double order = book.columnWidths.value(1), name = book.columnWidths.value(2), tick = book.columnWidths.value(7);
        QVERIFY2(order > 0 && qAbs(name / order - 3.0) < 0.3, qPrintable(QStringLiteral("%1 / %2").arg(name).arg(order)));
        QVERIFY(tick > 0 && tick < order);
    }

    // One record per data row, fields named after the data band's objects and typed from their values.
    void dbfHasTypedFieldsAndARecordPerRow() {
        QTemporaryDir dir;
        const QString path = exported(ExportFormat::Dbf, "jobs.dbf", dir);
        DbfTable dbf(path);
        QVERIFY(dbf.handle);
        QCOMPARE(DBFGetRecordCount(dbf.handle), kJobs);
        const struct {
            const char* name;
            char type;
            int decimals;
        } expected[] = {{"ORDERNO", 'C', 0}, {"NAME", 'C', 0}, {"DUEDATE", 'D', 0}, {"BALANCE", 'N', 2},
                        {"STONES", 'N', 0},  {"NOTE", 'C', 0}, {"PAID", 'L', 0}};
        QCOMPARE(DBFGetFieldCount(dbf.handle), int(std::size(expected)));
        for (const auto& field : expected) {
            const int index = dbf.field(field.name);
            QVERIFY2(index >= 0, field.name);
            QCOMPARE(DBFGetNativeFieldType(dbf.handle, index), field.type);
            int width = 0, decimals = 0;
            DBFGetFieldInfo(dbf.handle, index, nullptr, &width, &decimals);
            QCOMPARE(decimals, field.decimals);
        }
        QCOMPARE(QString::fromLatin1(DBFReadStringAttribute(dbf.handle, 0, dbf.field("ORDERNO"))), QStringLiteral("260101/1030"));
        QCOMPARE(QString::fromLatin1(DBFReadStringAttribute(dbf.handle, 0, dbf.field("DUEDATE"))), QStringLiteral("20260105"));
        QCOMPARE(DBFReadDoubleAttribute(dbf.handle, 0, dbf.field("BALANCE")), 1235.5);
        QCOMPARE(DBFReadIntegerAttribute(dbf.handle, 0, dbf.field("STONES")), 1);
        QCOMPARE(QString::fromLatin1(DBFReadLogicalAttribute(dbf.handle, 0, dbf.field("PAID"))), QStringLiteral("T"));
        QCOMPARE(QString::fromLatin1(DBFReadLogicalAttribute(dbf.handle, 1, dbf.field("PAID"))), QStringLiteral("F"));
        QVERIFY(DBFIsAttributeNULL(dbf.handle, 1, dbf.field("BALANCE")));
        // Single-byte text in the workstations' code page, the pound sign included.
        QCOMPARE(QString::fromLatin1(DBFReadStringAttribute(dbf.handle, 2, dbf.field("NAME"))), QStringLiteral("Jones, \"Bill\" £"));
        QCOMPARE(DBFReadDoubleAttribute(dbf.handle, kJobs - 1, dbf.field("BALANCE")), 1234.5 + kJobs);
    }

    // A document without data rows has no table to give: the user is told, and no file is left.
    void dbfOfADocumentWithoutRowsFails() {
        ReportEngine engine;
        QVERIFY(engine.loadFromData(reportXml(QString(), band("reportTitle", 10, memo("Title", 0, 0, 190, 8, "Quotation"))), "Q.fr3"));
        QVERIFY2(engine.prepare(m_data), qPrintable(engine.errorString()));
        QTemporaryDir dir;
        const QString path = dir.filePath("quote.dbf");
        QString error;
        QVERIFY(!exportReport(engine.preparedReport(), ExportFormat::Dbf, path, &error));
        QVERIFY2(error.contains("no list of data rows"), qPrintable(error));
        QVERIFY(!QFile::exists(path));
    }

    // Both come from the preview's own buttons, named after the report, ending as they should.
    void previewExportsSpreadsheetAndDbf() {
        ReportPreview preview(report());
        QTemporaryDir dir;
        QStringList captions, suggested, messages;
        QString next;
        preview.setFileChooser([&](QWidget*, const QString& caption, const QString& name, const QString&) {
            captions << caption;
            suggested << name;
            return next;
        });
        preview.setMessageSink([&](QWidget*, const QString& message) { messages << message; });
        next = dir.filePath("list");
        preview.findChild<QToolButton*>("ExportXlsxButton")->click();
        next = dir.filePath("list");
        preview.findChild<QToolButton*>("ExportDbfButton")->click();
        QCOMPARE(captions, (QStringList{"Export to spreadsheet", "Export to DBF"}));
        QCOMPARE(suggested, (QStringList{"Test.xlsx", "Test.dbf"}));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
        Workbook book;
        QVERIFY(readWorkbook(dir.filePath("list.xlsx"), &book));
        DbfTable dbf(dir.filePath("list.dbf"));
        QVERIFY(dbf.handle);
        QCOMPARE(DBFGetRecordCount(dbf.handle), kJobs);
    }
};

}  // namespace

std::unique_ptr<QObject> makeSheetExportTest() { return std::make_unique<SheetExportTest>(); }

#include "tst_sheetexport.moc"
