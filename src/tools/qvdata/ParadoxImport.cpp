#include "tools/qvdata/ParadoxImport.h"

#include "data/Catalogue.h"
#include "data/Schema.h"
#include "engine/DbError.h"
#include "tools/paradox/ParadoxTable.h"
#include "tools/paradox/Rtf.h"
#include "tools/qvdata/FolderCheck.h"
#include "tools/qvdata/Migration.h"
#include "tools/qvdata/RowWriter.h"
#include "tools/qvdata/Target.h"
#include "tools/qvdata/ToolError.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <dirent.h>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace tools {

namespace {

using engine::FieldDef;
using engine::FieldType;
using engine::TableDef;
using paradox::FieldKind;

// The memos the windows show and edit as rich text (notes, the address and telephone
// numbers printed on an order, job sheets, picture comments): the old program kept RTF in
// them. The other memos (the inscription, a contact's address) are plain text.
bool keepsRichText(const TableDef& table, const FieldDef& field)
{
    static const QSet<QString> fields = {
        QStringLiteral("contacts.db/notes"),     QStringLiteral("orderhead.db/address"),
        QStringLiteral("orderhead.db/contactnos"), QStringLiteral("orderhead.db/notes"),
        QStringLiteral("jobs.db/address"),       QStringLiteral("jobs.db/phoneno"),
        QStringLiteral("jobs.db/jobdesc"),       QStringLiteral("pictures.db/comments"),
    };
    return fields.contains((table.fileName + QLatin1Char('/') + field.name).toLower());
}

bool isNumber(FieldKind kind)
{
    return kind == FieldKind::Number || kind == FieldKind::Money || kind == FieldKind::BCD || kind == FieldKind::Short
        || kind == FieldKind::Long || kind == FieldKind::AutoInc;
}

// Which Paradox fields can fill a field of ours without guessing. Anything else (a date
// kept as text, a picture) is left out and reported.
bool accepts(FieldType type, FieldKind kind)
{
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo:
        return kind == FieldKind::Alpha || kind == FieldKind::Memo || kind == FieldKind::FormattedMemo;
    case FieldType::Date:
        return kind == FieldKind::Date || kind == FieldKind::Timestamp;
    case FieldType::Time:
        return kind == FieldKind::Time || kind == FieldKind::Timestamp;
    case FieldType::Float:
    case FieldType::Money:
    case FieldType::Integer:
    case FieldType::AutoInc:
        return isNumber(kind);
    case FieldType::Logical:
        return kind == FieldKind::Logical;
    }
    return false;
}

// What had to change in a value so that it fits the field it goes into.
enum class Change { Cut, RtfAsPlainText, NulRemoved, Rounded, TooLarge, TimeLeftOut, DateLeftOut, Numbered };

QString describe(Change change, const FieldDef& field)
{
    switch (change) {
    case Change::Cut:
        return QStringLiteral("longer than %1 characters: cut to %1").arg(field.size);
    case Change::RtfAsPlainText:
        return QStringLiteral("held RTF, where the program keeps plain text: kept as plain text");
    case Change::NulRemoved:
        return QStringLiteral("held NUL characters, which text cannot keep: removed");
    case Change::Rounded:
        return QStringLiteral("held a fraction, where the program keeps whole numbers: rounded");
    case Change::TooLarge:
        return QStringLiteral("held a number too large for a whole-number field: left empty");
    case Change::TimeLeftOut:
        return QStringLiteral("held a time of day beside the date: the time was left out");
    case Change::DateLeftOut:
        return QStringLiteral("held a date beside the time of day: the date was left out");
    case Change::Numbered:
        return QStringLiteral("had no number in an auto-increment field: numbered after the highest");
    }
    return {};
}

// The changes made to one table's values, kept per field and kind with the first few
// rows as examples, so that a long table gives one line per kind of change.
class Changes {
public:
    void add(const FieldDef& field, Change change, int row)
    {
        for (Entry& e : m_entries) {
            if (e.field == &field && e.change == change) {
                ++e.count;
                if (e.rows.size() < kExamples)
                    e.rows << row;
                return;
            }
        }
        m_entries << Entry{&field, change, 1, {row}};
    }

    QStringList lines(const TableDef& table) const
    {
        QStringList out;
        for (const Entry& e : m_entries) {
            QStringList rows;
            for (int r : e.rows)
                rows << QString::number(r);
            QString where = (e.count == 1 ? QStringLiteral("row ") : QStringLiteral("rows ")) + rows.join(QStringLiteral(", "));
            if (e.count > e.rows.size())
                where += QStringLiteral(" and %1 more").arg(e.count - e.rows.size());
            out << QStringLiteral("%1, field %2: %3 row(s) %4 (%5)")
                       .arg(table.fileName, e.field->name)
                       .arg(e.count)
                       .arg(describe(e.change, *e.field), where);
        }
        return out;
    }

private:
    static constexpr int kExamples = 5;
    struct Entry {
        const FieldDef* field;
        Change change;
        int count;
        QList<int> rows;
    };
    QList<Entry> m_entries;
};

// The values the reader could not read (and left empty), kept per source field and
// problem with the first few as examples: where they are and what they held.
class BadValues {
public:
    void add(const paradox::BadValue& bad)
    {
        for (Entry& e : m_entries) {
            if (e.field == bad.field && e.problem == bad.problem) {
                ++e.count;
                if (e.examples.size() < kExamples)
                    e.examples << bad;
                return;
            }
        }
        m_entries << Entry{bad.field, bad.problem, 1, {bad}};
    }

    QStringList lines(const TableDef& table, const paradox::ParadoxTable& source) const
    {
        QStringList out;
        for (const Entry& e : m_entries) {
            QStringList examples;
            for (const paradox::BadValue& b : e.examples) {
                QString example = QStringLiteral("row %1: ").arg(b.row + 1);
                if (!b.reading.isEmpty())
                    example += b.reading + QStringLiteral(", ");
                examples << example + QStringLiteral("raw bytes ") + b.rawHex();
            }
            QString where = examples.join(QStringLiteral("; "));
            if (e.count > e.examples.size())
                where += QStringLiteral("; and %1 more").arg(e.count - e.examples.size());
            const QString outcome = e.examples.first().leftEmpty
                ? QStringLiteral("left empty")
                : QStringLiteral("kept with %1 in their place").arg(QChar(0xFFFD));
            out << QStringLiteral("%1, field %2: %3 row(s) held %4: %5 (%6)")
                       .arg(table.fileName, source.fields()[e.field].name)
                       .arg(e.count)
                       .arg(e.problem, outcome, where);
        }
        return out;
    }

private:
    static constexpr int kExamples = 5;
    struct Entry {
        int field;
        QString problem;
        int count;
        QList<paradox::BadValue> examples;
    };
    QList<Entry> m_entries;
};

// One field of ours and where its values come from in the source table.
struct FieldPlan {
    const FieldDef* def;
    int source;  // position in the source row
    FieldKind kind;
    bool richText;
};

struct TableConversion {
    Changes changes;
    int richTextMemos = 0;
};

// A NUL would cut a text short in the database (or be refused there). Paradox memos can
// hold them, and so can what RTF escapes turn into: they are removed from the final text.
QVariant textValue(const FieldPlan& p, const QString& source, int row, TableConversion& out)
{
    QString s = source;
    if (rtf::isRtf(s)) {
        if (p.richText) {
            // An RTF memo without any text is what an emptied editor leaves: the windows
            // store that as empty too.
            if (rtf::toPlainText(s).trimmed().isEmpty())
                return {};
            ++out.richTextMemos;
            s = rtf::toRichText(s);
        } else {
            out.changes.add(*p.def, Change::RtfAsPlainText, row);
            s = rtf::toPlainText(s);
        }
    }
    if (s.contains(QChar(0))) {
        out.changes.add(*p.def, Change::NulRemoved, row);
        s.remove(QChar(0));
    }
    if (s.isEmpty())
        return {};
    if (p.def->type == FieldType::Text && p.def->size > 0 && s.size() > p.def->size) {
        out.changes.add(*p.def, Change::Cut, row);
        s.truncate(p.def->size);
    }
    return s;
}

QVariant wholeNumber(const FieldPlan& p, const QVariant& source, int row, TableConversion& out)
{
    if (p.kind == FieldKind::Short || p.kind == FieldKind::Long || p.kind == FieldKind::AutoInc)
        return source.toInt();
    const double d = source.toDouble();
    const double r = std::round(d);
    if (!std::isfinite(r) || r < double(std::numeric_limits<qint32>::min())
        || r > double(std::numeric_limits<qint32>::max())) {
        out.changes.add(*p.def, Change::TooLarge, row);
        return {};
    }
    if (r != d)
        out.changes.add(*p.def, Change::Rounded, row);
    return int(r);
}

// A source value as the field of ours keeps it; null stays null.
QVariant convert(const FieldPlan& p, const QVariant& source, int row, TableConversion& out)
{
    if (!source.isValid() || source.isNull())
        return {};
    switch (p.def->type) {
    case FieldType::Text:
    case FieldType::Memo:
        return textValue(p, source.toString(), row, out);
    case FieldType::Date:
        if (p.kind == FieldKind::Timestamp) {
            const QDateTime dt = source.toDateTime();
            if (dt.time() != QTime(0, 0))
                out.changes.add(*p.def, Change::TimeLeftOut, row);
            return dt.date();
        }
        return source.toDate();
    case FieldType::Time:
        if (p.kind == FieldKind::Timestamp) {
            out.changes.add(*p.def, Change::DateLeftOut, row);
            return source.toDateTime().time();
        }
        return source.toTime();
    case FieldType::Float:
    case FieldType::Money:
        return source.toDouble();
    case FieldType::Integer:
    case FieldType::AutoInc:
        return wholeNumber(p, source, row, out);
    case FieldType::Logical:
        return source.toBool();
    }
    return {};
}

// Every row needs a number in an auto-increment field (the server refuses an empty one);
// rows the source left without one get the numbers after the highest.
void numberEmptyRows(const QList<FieldPlan>& plan, QList<QVariantList>& rows, TableConversion& out)
{
    for (int c = 0; c < plan.size(); ++c) {
        if (plan[c].def->type != FieldType::AutoInc)
            continue;
        qint64 highest = 0;
        for (const QVariantList& row : rows)
            if (row[c].isValid())
                highest = qMax(highest, row[c].toLongLong());
        for (int r = 0; r < rows.size(); ++r) {
            if (rows[r][c].isValid())
                continue;
            rows[r][c] = int(++highest);
            out.changes.add(*plan[c].def, Change::Numbered, r + 1);
        }
    }
}

qint64 rowCount(engine::Connection& c, const TableDef& def)
{
    QSqlQuery q = c.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(c.dialect().table(def)));
    return q.next() ? q.value(0).toLongLong() : -1;
}

struct SourceTable {
    const TableDef* def;
    QString path;  // empty when the source folder lacks the table
    std::unique_ptr<paradox::ParadoxTable> table;
};

// The source folder with every table of the program opened, so that a damaged header is
// found before anything is written.
struct Source {
    QString folder;
    std::vector<SourceTable> tables;  // catalogue order
    QStringList problems;       // files left alone
};

// Why the folder of Paradox tables cannot be listed, in the system's words; empty when it
// can. QDir would only find it empty.
QString unreadableFolder(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    struct stat info {};
    if (::stat(path.constData(), &info) != 0) {
        if (errno == ENOENT)
            return QStringLiteral("The folder %1 of Paradox tables does not exist.").arg(folder);
        return QStringLiteral("The folder %1 of Paradox tables cannot be reached: %2.")
            .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("%1 is a file, not the folder of Paradox tables: give the folder that holds Contacts.db, "
                              "OrderHead.DB, ...")
            .arg(folder);
    DIR* listing = ::opendir(path.constData());
    if (!listing)
        return QStringLiteral("The folder %1 of Paradox tables cannot be read: %2.")
            .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    ::closedir(listing);
    return {};
}

Source openSource(const QString& folder)
{
    if (const QString why = unreadableFolder(folder); !why.isEmpty())
        throw ToolError(why);
    const QDir dir(folder);
    Source source;
    source.folder = folder;
    // Tables copied from Windows may have changed letter case on the way (CONTACTS.DB).
    QHash<const TableDef*, QString> found;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (QFileInfo(name).suffix().compare(QLatin1String("db"), Qt::CaseInsensitive) != 0)
            continue;
        const TableDef* def = data::findTableDef(name);
        if (!def) {
            source.problems << QStringLiteral("%1 in the source folder is not a table the program knows; it was not imported")
                                   .arg(name);
            continue;
        }
        if (!found.contains(def)) {
            found.insert(def, name);
            continue;
        }
        // Two spellings of one table: the program's own spelling wins, else the first.
        QString kept = found.value(def);
        QString other = name;
        if (other == def->fileName)
            std::swap(kept, other);
        found.insert(def, kept);
        source.problems << QStringLiteral("%1 and %2 in the source folder are both the table %3; %1 was imported and "
                                          "%2 left alone")
                               .arg(kept, other, def->fileName);
    }
    if (found.isEmpty())
        throw ToolError(QStringLiteral("The folder %1 holds none of the program's Paradox tables (Contacts.db, "
                                       "OrderHead.DB, ...); nothing was imported.")
                            .arg(folder));
    for (const TableDef& def : data::allTables()) {
        SourceTable t{&def, found.value(&def), nullptr};
        if (!t.path.isEmpty())
            t.table = std::make_unique<paradox::ParadoxTable>(dir.filePath(t.path));
        source.tables.push_back(std::move(t));
    }
    return source;
}

// Which fields of ours the source table fills, and what it cannot.
QList<FieldPlan> planFields(const TableDef& def, const paradox::ParadoxTable& table, QStringList& problems)
{
    for (const paradox::Field& f : table.fields())
        if (!def.field(f.name))
            problems << QStringLiteral("%1: the field %2 of the source is not one the program knows; it was not imported")
                            .arg(def.fileName, f.name);
    QList<FieldPlan> plan;
    for (const FieldDef& f : def.fields) {
        const int i = table.fieldIndex(f.name);
        if (i < 0) {
            problems << QStringLiteral("%1: the source table has no field %2; %3")
                            .arg(def.fileName, f.name,
                                 f.type == FieldType::AutoInc ? QStringLiteral("its rows are numbered afresh")
                                                              : QStringLiteral("it is left empty"));
            continue;
        }
        const paradox::Field& sf = table.fields()[i];
        if (!accepts(f.type, sf.kind)) {
            problems << QStringLiteral("%1: the field %2 is %3 in the source, where the program keeps %4; it was not "
                                       "imported and is left empty")
                            .arg(def.fileName, f.name, paradox::fieldKindName(sf.kind), engine::fieldTypeName(f.type));
            continue;
        }
        plan << FieldPlan{&f, i, sf.kind, keepsRichText(def, f)};
    }
    return plan;
}

ParadoxImport::TableResult importTable(engine::Connection& target, const SourceTable& source, QStringList& problems)
{
    const TableDef& def = *source.def;
    ParadoxImport::TableResult result;
    result.table = def.fileName;
    if (!source.table) {
        problems << QStringLiteral("%1 is not in the source folder; the table is left empty").arg(def.fileName);
        return result;
    }
    const paradox::ParadoxTable& table = *source.table;
    result.sourceFile = source.path;
    const QList<FieldPlan> plan = planFields(def, table, problems);

    result.codePage = table.textCodePage().name();
    if (!table.textCodePage().known())
        problems << QStringLiteral("%1: the header names code page %2, which this system cannot read; its text was "
                                   "read as Windows-1252")
                        .arg(def.fileName)
                        .arg(table.codePage());

    TableConversion conversion;
    BadValues badValues;
    QList<QVariantList> rows;
    rows.reserve(table.rowCount());
    QList<paradox::BadValue> bad;
    for (int r = 0; r < table.rowCount(); ++r) {
        bad.clear();
        const QVariantList values = table.row(r, &bad);
        for (const paradox::BadValue& b : bad)
            badValues.add(b);
        QVariantList row;
        row.reserve(plan.size());
        for (const FieldPlan& p : plan)
            row << convert(p, values[p.source], r + 1, conversion);
        rows << row;
    }
    result.read = rows.size();
    problems << badValues.lines(def, table);
    if (plan.isEmpty()) {
        if (!rows.isEmpty())
            problems << QStringLiteral("%1: none of the source table's fields is one the program keeps; its %2 row(s) "
                                       "were not imported")
                            .arg(def.fileName)
                            .arg(rows.size());
        return result;
    }
    numberEmptyRows(plan, rows, conversion);

    QStringList fields;
    for (const FieldPlan& p : plan)
        fields << p.def->name;
    RowWriter writer(target, def, fields);
    for (const QVariantList& row : rows)
        writer.insert(row);
    engine::Connection::touch(def.sqlName());
    result.written = rowCount(target, def);
    if (result.written != result.read)
        throw engine::DbError(QStringLiteral("%1: %2 rows read from %3 but %4 in the target; nothing was imported.")
                                  .arg(def.fileName)
                                  .arg(result.read)
                                  .arg(source.path)
                                  .arg(result.written));
    Migration::continueNumbering(target, def);
    result.richTextMemos = conversion.richTextMemos;
    problems << conversion.changes.lines(def);
    return result;
}

QString progressLine(const ParadoxImport::TableResult& r)
{
    if (r.sourceFile.isEmpty())
        return QStringLiteral("%1: not in the source folder, left empty").arg(r.table);
    QString line = r.table;
    if (r.sourceFile != r.table)
        line += QStringLiteral(" (from %1)").arg(r.sourceFile);
    line += QStringLiteral(": %1 rows read, %2 written").arg(r.read).arg(r.written);
    if (r.richTextMemos > 0)
        line += QStringLiteral(", %1 memo(s) turned from RTF into rich text").arg(r.richTextMemos);
    return line;
}

ParadoxImport::Report importInto(const Source& source, engine::Connection& target,
                                 const ParadoxImport::Progress& progress)
{
    QElapsedTimer timer;
    timer.start();
    ParadoxImport::Report report;
    report.from = QStringLiteral("the Paradox tables in %1").arg(QDir::toNativeSeparators(source.folder));
    report.to = target.params().describe();
    report.problems = source.problems;
    Target::requireEmptyDatabase(target);
    {
        engine::Transaction t(target);
        data::Schema::createTables(target);
        for (const SourceTable& s : source.tables) {
            report.tables << importTable(target, s, report.problems);
            if (progress)
                progress(progressLine(report.tables.constLast()));
        }
        t.commit();
    }
    report.stillMissing = FolderCheck::problems(target);
    report.msecs = timer.elapsed();
    return report;
}

[[noreturn]] void stopAt(const paradox::ParadoxError& e)
{
    throw ToolError(QStringLiteral("%1\nThe import stopped there: nothing was imported.").arg(e.message()));
}

}  // namespace

qint64 ParadoxImport::Report::rowsRead() const
{
    qint64 n = 0;
    for (const TableResult& t : tables)
        n += t.read;
    return n;
}

qint64 ParadoxImport::Report::rowsWritten() const
{
    qint64 n = 0;
    for (const TableResult& t : tables)
        n += t.written;
    return n;
}

QString ParadoxImport::Report::text() const
{
    QStringList out;
    out << QStringLiteral("Read %1 rows from %2 and wrote %3 into %4 (%5 s)")
               .arg(rowsRead())
               .arg(from)
               .arg(rowsWritten())
               .arg(to, QString::number(double(msecs) / 1000.0, 'f', 1));
    out << QString();
    qsizetype width = 5;
    for (const TableResult& t : tables)
        width = qMax(width, t.table.size());
    out << QStringLiteral("  %1  %2  %3  %4")
               .arg(QStringLiteral("Table"), -int(width))
               .arg(QStringLiteral("Read"), 8)
               .arg(QStringLiteral("Written"), 8)
               .arg(QStringLiteral("Text read in"));
    for (const TableResult& t : tables) {
        if (t.sourceFile.isEmpty())
            out << QStringLiteral("  %1  %2").arg(t.table, -int(width)).arg(QStringLiteral("not in the source folder"));
        else
            out << QStringLiteral("  %1  %2  %3  %4").arg(t.table, -int(width)).arg(t.read, 8).arg(t.written, 8).arg(t.codePage);
    }
    out << QString();
    if (problems.isEmpty()) {
        out << QStringLiteral("No problems met.");
    } else {
        out << QStringLiteral("%1 problem(s) met:").arg(problems.size());
        for (const QString& p : problems)
            out << QStringLiteral("  ") + p;
    }
    out << QString();
    if (stillMissing.isEmpty()) {
        out << QStringLiteral("qvdata check finds every table, field and fixed row in place.");
    } else {
        out << QStringLiteral("qvdata check finds %1 thing(s) the old tables did not have; put them right in the "
                              "program before the first order:")
                   .arg(stillMissing.size());
        for (const QString& p : stillMissing)
            out << QStringLiteral("  ") + p;
    }
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

ParadoxImport::Report ParadoxImport::run(const QString& sourceFolder, engine::Connection& target,
                                         const Progress& progress)
{
    try {
        const Source source = openSource(sourceFolder);
        return importInto(source, target, progress);
    } catch (const paradox::ParadoxError& e) {
        stopAt(e);
    }
}

ParadoxImport::Report ParadoxImport::run(const QString& sourceFolder, const QString& targetText,
                                         const Progress& progress)
{
    const Target to = Target::parse(targetText);
    try {
        const Source source = openSource(sourceFolder);
        NewFolderGuard folder(to);
        Report report;
        {
            auto c = engine::Connection::open(to.params(true));
            report = importInto(source, *c, progress);
        }
        report.to = to.describe();
        folder.release();
        return report;
    } catch (const paradox::ParadoxError& e) {
        stopAt(e);
    }
}

}  // namespace tools
