// render-report DATAFOLDER KIND OUT.pdf [--order ORDERNO] [--templates DIR] [--workstation ID]
//                [--rnr-list N] [--title TEXT] [--set OBJECT=TEXT] [--show OBJECT] [--hide OBJECT]
//                [--hide-inscription] [--mark ITEM [--count N] [--from DATE --to DATE]]
//                [--format pdf|xlsx|dbf]
//
// Runs the report host for one document kind over the embedded database of a data folder
// (the current order is ORDERNO, else the first order) and writes what it would print to
// OUT.pdf, or with --format to a spreadsheet or (for a list) a DBF table. --set, --show and
// --hide act on the template's named objects after the kind's own steps, as a document's
// program would, so a template can be tried in each of its states.
// --hide-inscription leaves the inscription off the invoice. --mark chooses the orders of a
// job list as the job list printing does (ITEM 0 to 4: all active, first N, last N, active
// due between the dates, all due between them; dates as dd/mm/yyyy) and titles it so.
// Messages the host gives are written to standard error.

#include "data/Alias.h"
#include "data/DataModules.h"
#include "data/DataModule.h"
#include "data/dmOrder.h"
#include "engine/DbError.h"
#include "reportengine/ReportExport.h"
#include "reports/JobListSelection.h"
#include "reports/frmReports.h"
#include "ui/ScriptedPrompts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTextStream>

#include <cstdio>

namespace {

struct ObjectChanges {
    QList<QPair<QString, QString>> texts;
    QStringList shown;
    QStringList hidden;
};
ObjectChanges g_changes;
reports::DocumentSteps g_kindSteps = nullptr;

bool stepsWithChanges(TReportsForm& host)
{
    if (!g_kindSteps || !g_kindSteps(host))
        return false;
    for (const auto& [object, text] : g_changes.texts)
        host.MainReport.setText(object, QString(text).replace(QLatin1String("\\n"), QLatin1String("\r\n")));
    for (const QString& object : g_changes.shown)
        host.MainReport.setVisible(object, true);
    for (const QString& object : g_changes.hidden)
        host.MainReport.setVisible(object, false);
    return true;
}

int usage()
{
    std::fputs("usage: render-report DATAFOLDER KIND OUT.pdf [--order ORDERNO] [--templates DIR]\n"
               "                     [--workstation ID] [--rnr-list N] [--title TEXT]\n"
               "                     [--set OBJECT=TEXT] [--show OBJECT] [--hide OBJECT]\n"
               "                     [--hide-inscription] [--mark ITEM [--count N] [--from DATE --to DATE]]\n"
               "                     [--format pdf|xlsx|dbf]\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Money and dates as the workshop's workstations show them, unless this machine says.
    if (QLocale::system().language() == QLocale::C)
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QStringList args = app.arguments().mid(1);
    QString orderNo, templates = QStringLiteral(OSTREVAN_DEFAULT_TEMPLATES), workstation = QStringLiteral("001"),
                     title = QStringLiteral("All Active Jobs");
    int rnrList = 1, markItem = -1, markCount = 10;
    bool hideInscription = false, titled = false;
    QString from, to;
    reportengine::ExportFormat format = reportengine::ExportFormat::Pdf;
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--order") && hasValue)
            orderNo = args.at(++i);
        else if (a == QLatin1String("--templates") && hasValue)
            templates = args.at(++i);
        else if (a == QLatin1String("--workstation") && hasValue)
            workstation = args.at(++i);
        else if (a == QLatin1String("--rnr-list") && hasValue)
            rnrList = args.at(++i).toInt();
        else if (a == QLatin1String("--title") && hasValue) {
            title = args.at(++i);
            titled = true;
        }
        else if (a == QLatin1String("--hide-inscription"))
            hideInscription = true;
        else if (a == QLatin1String("--mark") && hasValue)
            markItem = args.at(++i).toInt();
        else if (a == QLatin1String("--count") && hasValue)
            markCount = args.at(++i).toInt();
        else if (a == QLatin1String("--from") && hasValue)
            from = args.at(++i);
        else if (a == QLatin1String("--to") && hasValue)
            to = args.at(++i);
        else if (a == QLatin1String("--format") && hasValue) {
            const QString name = args.at(++i).toLower();
            if (name == QLatin1String("pdf"))
                format = reportengine::ExportFormat::Pdf;
            else if (name == QLatin1String("xlsx"))
                format = reportengine::ExportFormat::Xlsx;
            else if (name == QLatin1String("dbf"))
                format = reportengine::ExportFormat::Dbf;
            else
                return usage();
        }
        else if (a == QLatin1String("--set") && hasValue && args.at(i + 1).contains(QLatin1Char('='))) {
            const QString change = args.at(++i);  // OBJECT=TEXT; "\n" in TEXT breaks the line
            g_changes.texts << qMakePair(change.section(QLatin1Char('='), 0, 0), change.section(QLatin1Char('='), 1));
        }
        else if (a == QLatin1String("--show") && hasValue)
            g_changes.shown << args.at(++i);
        else if (a == QLatin1String("--hide") && hasValue)
            g_changes.hidden << args.at(++i);
        else if (a.startsWith(QLatin1String("--")))
            return usage();
        else
            positional << a;
    }
    if (positional.size() != 3)
        return usage();
    bool kindOk = false;
    const int kind = positional.at(1).toInt(&kindOk);
    if (!kindOk)
        return usage();

    ui::ScriptedPrompts prompts;
    ui::PromptOverride use(prompts);
    QTextStream err(stderr);
    int status = 0;
    try {
        data::Alias::use(engine::ConnectionParams::sqlite(QDir(positional.at(0)).filePath(QString::fromLatin1(data::Alias::SqliteFileName))));
        data::DataModule::messageSink() = [&err](const QString& text) { err << text << Qt::endl; };
        data::DataModules modules;
        engine::TableView& head = *data::OrderDM->OrderHeadTable;
        head.setFilter(QString());
        head.first();
        if (!orderNo.isEmpty() && !head.locate(QStringLiteral("OrderNo"), orderNo)) {
            err << "No order " << orderNo << Qt::endl;
            return 1;
        }

        if (markItem >= 0 && markItem <= 4) {
            reports::clearJobListMarks(head, workstation.left(3));
            const int marked = reports::markJobList(head, workstation.left(3), markItem, markCount,
                                                    reports::jobListFilter(markItem, from, to));
            if (!titled)
                title = reports::jobListTitle(markItem, marked, from, to);
            head.setFilter(QString());
            head.first();
        }

        TReportsForm host(templates);
        host.HideInvoiceInscription = hideInscription;
        host.DocumentKind = kind;
        host.NoPreview = true;
        host.WorkstationId = workstation;
        host.RnRListKind = rnrList;
        host.JobListTitle = title;
        if (const reports::DocumentKindInfo* info = reports::documentKind(kind)) {
            g_kindSteps = info->steps;
            host.setDocumentSteps(kind, stepsWithChanges);
        }
        bool written = false;
        const QString out = positional.at(2);
        host.setPrinter([&](const reportengine::PreparedReport& report, QString* error) {
            written = reportengine::exportReport(report, format, out, error);
            if (written)
                err << out << ": " << report.pageCount() << " page(s)" << Qt::endl;
            return written;
        });
        host.DoReportClick();
        status = written ? 0 : 1;
    } catch (const engine::DbError& e) {
        err << e.message() << Qt::endl;
        status = 1;
    }
    for (const ui::Question& q : prompts.questions())
        err << (q.title.isEmpty() ? QString() : q.title + QStringLiteral(": ")) << q.content << Qt::endl;
    data::Alias::release();
    return status;
}
