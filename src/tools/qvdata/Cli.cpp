#include "tools/qvdata/Cli.h"

#include "engine/DbError.h"
#include "tools/qvdata/Backup.h"
#include "tools/qvdata/DataFolder.h"
#include "tools/qvdata/FolderCheck.h"
#include "tools/qvdata/Migration.h"
#include "tools/qvdata/ParadoxImport.h"
#include "tools/qvdata/ToolError.h"

#include <QElapsedTimer>

namespace tools {

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 1;  // a wrong command line is a failure like any other

class UsageError : public ToolError {
public:
    using ToolError::ToolError;
};

// The arguments of one command: plain words, "--name value" options and "--name"
// switches (the `switches` named, which take no value).
struct Arguments {
    QStringList words;
    QHash<QString, QString> options;

    static Arguments read(const QStringList& args, const QStringList& known, const QStringList& switches = {})
    {
        Arguments a;
        for (int i = 0; i < args.size(); ++i) {
            const QString& s = args[i];
            if (!s.startsWith(QLatin1String("--"))) {
                a.words << s;
                continue;
            }
            QString name = s.mid(2);
            if (switches.contains(name)) {
                a.options.insert(name, QString());
                continue;
            }
            QString value;
            const int eq = name.indexOf(QLatin1Char('='));
            if (eq >= 0) {
                value = name.mid(eq + 1);
                name = name.left(eq);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                throw UsageError(QStringLiteral("The option --%1 needs a value.").arg(name));
            }
            if (!known.contains(name))
                throw UsageError(QStringLiteral("Unknown option --%1.").arg(name));
            a.options.insert(name, value);
        }
        return a;
    }

    int number(const QString& name, int fallback, int low, int high) const
    {
        if (!options.contains(name))
            return fallback;
        bool ok = false;
        const int v = options.value(name).toInt(&ok);
        if (!ok || v < low || v > high)
            throw UsageError(QStringLiteral("--%1 takes a whole number from %2 to %3.").arg(name).arg(low).arg(high));
        return v;
    }
};

// "create DIR" or "create --to postgresql://...": exactly one place.
QString oneTarget(const Arguments& a, const QString& command)
{
    const bool to = a.options.contains(QStringLiteral("to"));
    if (a.words.size() + (to ? 1 : 0) != 1)
        throw UsageError(QStringLiteral("qvdata %1 needs one data folder, or --to and a postgresql:// address.").arg(command));
    return to ? a.options.value(QStringLiteral("to")) : a.words.first();
}

QString seconds(qint64 msecs)
{
    return QString::number(double(msecs) / 1000.0, 'f', 1);
}

int create(const QStringList& args, bool demo, QTextStream& out)
{
    const Arguments a = Arguments::read(args, demo ? QStringList{QStringLiteral("to"), QStringLiteral("orders"),
                                                                 QStringLiteral("seed")}
                                                   : QStringList{QStringLiteral("to")});
    const QString target = oneTarget(a, demo ? QStringLiteral("demo") : QStringLiteral("create"));
    std::optional<DemoData::Settings> settings;
    if (demo) {
        settings = DemoData::Settings{};
        settings->orders = a.number(QStringLiteral("orders"), settings->orders, 12, 100000);
        settings->seed = quint32(a.number(QStringLiteral("seed"), int(settings->seed), 0, INT_MAX));
    }
    QElapsedTimer timer;
    timer.start();
    const DataFolder::Result r = DataFolder::create(target, settings);
    const bool folder = r.where.startsWith(QLatin1String("data folder"));
    out << QStringLiteral("%1 %2 with %3 tables")
               .arg(folder ? QStringLiteral("Created") : QStringLiteral("Set up"), r.where)
               .arg(r.tables)
        << Qt::endl;
    if (r.demo)
        out << QStringLiteral("Demo workshop: %1").arg(r.demo->summary()) << Qt::endl
            << QStringLiteral("Took %1 s").arg(seconds(timer.elapsed())) << Qt::endl;
    return kOk;
}

int check(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const Arguments a = Arguments::read(args, {}, {QStringLiteral("full")});
    if (a.words.size() != 1)
        throw UsageError(QStringLiteral("qvdata check needs one data folder or postgresql:// address."));
    const QStringList problems = FolderCheck::problems(a.words.first(), a.options.contains(QStringLiteral("full")));
    for (const QString& step : FolderCheck::upgradesDue(a.words.first()))
        out << QStringLiteral("Made by an earlier version; opening it in the program adds %1").arg(step) << Qt::endl;
    if (problems.isEmpty()) {
        out << QStringLiteral("%1: every table, field and fixed row is in place").arg(a.words.first()) << Qt::endl;
        return kOk;
    }
    for (const QString& p : problems)
        out << p << Qt::endl;
    err << QStringLiteral("%1: %2 problem(s) found").arg(a.words.first()).arg(problems.size()) << Qt::endl;
    return kFailed;
}

int migrate(const QStringList& args, QTextStream& out)
{
    const Arguments a = Arguments::read(args, {QStringLiteral("from"), QStringLiteral("to")});
    if (!a.words.isEmpty() || !a.options.contains(QStringLiteral("from")) || !a.options.contains(QStringLiteral("to")))
        throw UsageError(QStringLiteral("qvdata migrate needs --from DIR and --to postgresql://..."));
    const Migration::Report r = Migration::copy(a.options.value(QStringLiteral("from")), a.options.value(QStringLiteral("to")));
    for (const QString& step : r.upgraded)
        out << QStringLiteral("Brought the source up to date first: %1").arg(step) << Qt::endl;
    out << QStringLiteral("Copied %1 rows in %2 tables from %3 to %4; the row counts match (%5 s)")
               .arg(r.rows)
               .arg(r.rowsPerTable.size())
               .arg(r.from, r.to, seconds(r.msecs))
        << Qt::endl;
    if (r.nulsRemoved > 0)
        out << QStringLiteral("%1 text(s) held a NUL character, which no database stores; they were copied without it")
                   .arg(r.nulsRemoved)
            << Qt::endl;
    return kOk;
}

int backup(const QStringList& args, QTextStream& out)
{
    const Arguments a = Arguments::read(args, {});
    if (a.words.size() != 2)
        throw UsageError(QStringLiteral("qvdata backup needs the data folder and then the file to write the copy to."));
    const Backup::Taken t = Backup::take(a.words.at(0), a.words.at(1));
    out << QStringLiteral("Copied the data folder %1 to %2 (%3 KiB); the copy passed its check")
               .arg(a.words.at(0), t.file)
               .arg((t.bytes + 1023) / 1024)
        << Qt::endl;
    return kOk;
}

int restore(const QStringList& args, QTextStream& out)
{
    const Arguments a = Arguments::read(args, {});
    if (a.words.size() != 2)
        throw UsageError(QStringLiteral("qvdata restore needs the copy's file and then the data folder to put it into."));
    const Backup::Restored r = Backup::restore(a.words.at(0), a.words.at(1));
    out << QStringLiteral("Put the copy %1 back as %2").arg(a.words.at(0), r.database) << Qt::endl;
    if (!r.kept.isEmpty())
        out << QStringLiteral("The database it replaced is kept as %1").arg(r.kept) << Qt::endl;
    return kOk;
}

// "import-paradox SOURCE DIR" or "import-paradox SOURCE --to postgresql://...".
int importParadox(const QStringList& args, QTextStream& out)
{
    const Arguments a = Arguments::read(args, {QStringLiteral("to")});
    const bool to = a.options.contains(QStringLiteral("to"));
    if (a.words.size() != (to ? 1 : 2))
        throw UsageError(QStringLiteral("qvdata import-paradox needs the folder of Paradox tables and then one new data "
                                        "folder, or --to and a postgresql:// address."));
    const QString target = to ? a.options.value(QStringLiteral("to")) : a.words.at(1);
    const ParadoxImport::Report r = ParadoxImport::run(a.words.first(), target, [&out](const QString& line) {
        out << line << Qt::endl;
    });
    out << Qt::endl << r.text() << Qt::flush;
    return kOk;
}

}  // namespace

QString Cli::help()
{
    return QStringLiteral(
        "Usage: qvdata COMMAND ...\n"
        "\n"
        "Makes, checks, copies and imports the data of the memorial mason's order system.\n"
        "\n"
        "  qvdata create DIR            make a new data folder with every table and the rows a\n"
        "                               workshop needs before its first order\n"
        "  qvdata create --to URL       the same in an empty PostgreSQL database\n"
        "  qvdata demo DIR              the same plus a demo workshop to try the program on\n"
        "  qvdata demo --to URL           (--orders N: how many orders, default 300;\n"
        "                                  --seed N: another demo workshop)\n"
        "  qvdata check DIR|URL         report a damaged database file, missing tables, fields\n"
        "                               and fixed rows; only reads (--full: check every index\n"
        "                               against its table too, slower)\n"
        "  qvdata backup DIR FILE       write a checked copy of the data folder's database to\n"
        "                               FILE (a new file), safe while workstations work\n"
        "  qvdata restore FILE DIR      put a copy back; refused while the folder is in use,\n"
        "                               and the database it replaces is kept beside it\n"
        "  qvdata migrate --from DIR --to URL\n"
        "                               copy every table and row of a data folder into an\n"
        "                               empty PostgreSQL database\n"
        "  qvdata import-paradox SOURCE DIR\n"
        "  qvdata import-paradox SOURCE --to URL\n"
        "                               bring the old program's Paradox tables (a folder of .db\n"
        "                               and .MB files) into a new data folder or an empty\n"
        "                               PostgreSQL database, and report what did not fit\n"
        "\n"
        "DIR is a data folder holding the embedded database (QVData.sqlite); an existing\n"
        "folder is never overwritten. URL is postgresql://user@host:port/database or\n"
        "postgresql:///database?service=name; the password goes in ~/.pgpass, never in the URL.\n"
        "Exit code 0 on success, 1 on failure (the reason is written to the error output).\n");
}

int Cli::run(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")
        || args.first() == QLatin1String("help")) {
        (args.isEmpty() ? err : out) << help();
        return args.isEmpty() ? kUsage : kOk;
    }
    const QString command = args.first();
    const QStringList rest = args.mid(1);
    try {
        if (command == QLatin1String("create"))
            return create(rest, false, out);
        if (command == QLatin1String("demo"))
            return create(rest, true, out);
        if (command == QLatin1String("check"))
            return check(rest, out, err);
        if (command == QLatin1String("migrate"))
            return migrate(rest, out);
        if (command == QLatin1String("backup"))
            return backup(rest, out);
        if (command == QLatin1String("restore"))
            return restore(rest, out);
        if (command == QLatin1String("import-paradox"))
            return importParadox(rest, out);
        throw UsageError(QStringLiteral("Unknown command \"%1\".").arg(command));
    } catch (const UsageError& e) {
        err << e.message() << Qt::endl << QStringLiteral("Run qvdata --help for the commands.") << Qt::endl;
        return kUsage;
    } catch (const ToolError& e) {
        err << e.message() << Qt::endl;
    } catch (const engine::DbError& e) {
        err << e.message() << Qt::endl;
    } catch (const std::exception& e) {
        err << QString::fromLocal8Bit(e.what()) << Qt::endl;
    }
    return kFailed;
}

}  // namespace tools
