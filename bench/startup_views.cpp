// Where start-up's time goes: runs the program's start-up on a data folder as the program
// does (without the splash), with the time of each step, then the time until the job board
// has painted, then every view of the five data modules closed and opened again on its
// own, slowest first, with the rows it admits. A view's second opening finds the file in
// the operating system's cache and its statement prepared, so it is the view's own work
// that shows.
//
//   bench_startup_views FOLDER     (FOLDER holds Data/QVData.sqlite, e.g. one made by
//                                   `qvdata demo FOLDER/Data --orders 100000`)

#include "app/Startup.h"
#include "data/DataModule.h"
#include "data/dmCat.h"
#include "data/dmChangeLog.h"
#include "data/dmOrder.h"
#include "data/dmStock.h"
#include "data/dmVase.h"
#include "engine/Dataset.h"
#include "engine/DbError.h"
#include "engine/TableView.h"
#include "platform/Fonts.h"
#include "shell/frmMain.h"
#include "ui/PromptService.h"
#include "ui/ScriptedPrompts.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Notes the first painting of a widget.
class PaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

struct ViewTime {
    QString name;
    QString table;
    QString filter;
    int rows = 0;
    double ms = 0;
};

QString tableOf(const engine::Dataset* d)
{
    if (const auto* t = qobject_cast<const engine::TableView*>(d))
        return t->table().fileName;
    return QStringLiteral("(query)");
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    qputenv("OSTREVAN_STARTUP_TIMES", "1");
    qputenv("OSTREVAN_SERVER_ROOT", "");
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    if (argc != 2 || !QDir::setCurrent(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "usage: bench_startup_views FOLDER (a folder holding Data/QVData.sqlite)\n");
        return 1;
    }
    // The questions of a first start: the workstation's ID when the folder has no TID.txt
    // (asked as the board is made), and, when a font is missing, "continue" as it shows.
    ui::ScriptedPrompts script;
    if (!QFile::exists(QStringLiteral("TID.txt")))
        script.answerText(QStringLiteral("007"));
    if (!platform::Fonts::isInstalled(QStringLiteral("ZurichCalligraphic")))
        script.answer(ui::FirstCommand);
    ui::PromptOverride prompts(script);

    QString why;
    if (!app::Startup::findDatabase(&why)) {
        std::fprintf(stderr, "no database: %s\n", qPrintable(why));
        return 1;
    }
    try {
        QElapsedTimer total;
        total.start();
        app::Startup startup;
        startup.run(nullptr);
        std::printf("start-up steps together: %lld ms\n", qint64(total.elapsed()));

        QElapsedTimer shown;
        shown.start();
        TMainForm* board = startup.mainForm();
        PaintWatch watch;
        if (auto* grid = board->findChild<QAbstractScrollArea*>(QStringLiteral("JobsAdvGrid")))
            grid->viewport()->installEventFilter(&watch);
        board->resize(1280, 800);
        board->show();
        while (!watch.painted && shown.elapsed() < 600000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        std::printf("board shown and painted: %lld ms (start-up to painted board %lld ms)\n", qint64(shown.elapsed()),
                    qint64(total.elapsed()));

        std::vector<ViewTime> times;
        const std::pair<const char*, data::DataModule*> modules[] = {{"OrderDM", data::OrderDM},
                                                                      {"VaseDM", data::VaseDM},
                                                                      {"StockDM", data::StockDM},
                                                                      {"ChangeLogDM", data::ChangeLogDM},
                                                                      {"CatDM", data::CatDM}};
        for (const auto& [moduleName, module] : modules) {
            if (!module)
                continue;
            for (engine::Dataset* v : module->views()) {
                if (!v->isActive())
                    continue;
                v->close();
                QElapsedTimer t;
                t.start();
                v->open();
                const int rows = v->recordCount();
                times.push_back({QStringLiteral("%1.%2").arg(QLatin1String(moduleName), v->name()), tableOf(v),
                                 v->isFiltered() ? v->filter() : QString(), rows, double(t.nsecsElapsed()) / 1e6});
            }
        }
        std::sort(times.begin(), times.end(), [](const ViewTime& a, const ViewTime& b) { return a.ms > b.ms; });
        std::printf("\nViews open after start-up, each closed and opened again (slowest first)\n");
        std::printf("%-40s %-18s %9s %10s  %s\n", "view", "table", "rows", "open ms", "filter");
        double sum = 0;
        for (const ViewTime& t : times) {
            sum += t.ms;
            std::printf("%-40s %-18s %9d %10.2f  %s\n", qPrintable(t.name), qPrintable(t.table), t.rows, t.ms,
                        qPrintable(t.filter));
        }
        std::printf("%-40s %-18s %9s %10.2f\n", "all views", "", "", sum);
        std::fflush(stdout);
        board->hide();
    } catch (const engine::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
