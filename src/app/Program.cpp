// The program's main routine: tests the data folder, shows the splash while start-up makes
// the data modules and long-lived windows, then runs the job board until one of its exit
// paths closes it.

#include "app/Program.h"

#include "app/Application.h"
#include "app/Startup.h"
#include "app/frmSplash.h"
#include "data/DataModule.h"
#include "engine/Connection.h"
#include "engine/DbError.h"
#include "platform/SingleInstanceGuard.h"
#include "shell/frmMain.h"
#include "ui/PromptService.h"

#include <QAbstractScrollArea>
#include <QDateTime>
#include <QLocale>
#include <QTimer>

#include <cstdio>

namespace app {

namespace {

// Reports the first painting of the job board's grid (see Startup::reportsTimes).
class FirstPaintReport : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            std::fprintf(stderr, "board painted at %lld\n", QDateTime::currentMSecsSinceEpoch());
            std::fflush(stderr);
            watched->removeEventFilter(this);
        }
        return false;
    }
};

void reportFirstPaint(QWidget* mainForm)
{
    if (auto* grid = mainForm->findChild<QAbstractScrollArea*>(QStringLiteral("JobsAdvGrid")))
        grid->viewport()->installEventFilter(new FirstPaintReport(mainForm));
}

}  // namespace

int run(int argc, char** argv)
{
    app::Application application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Ostrevan"));
    QApplication::setApplicationName(QStringLiteral("Ostrevan"));
    // The program ends through the job board's exit paths only; a dialog closing while the
    // board is hidden is not "the last window" that would end it.
    QApplication::setQuitOnLastWindowClosed(false);
    // A machine with no locale set (the "C" locale) would show money without the pound
    // sign and dates in its own style; the workshop is British, so it then uses en_GB.
    if (QLocale::system().language() == QLocale::C)
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));

    // A second copy on this workstation brings the first to the front and ends.
    platform::SingleInstanceGuard guard;
    if (!guard.tryAcquire()) {
        ui::prompts().information(QStringLiteral("Ostrevan"),
                                  QString::fromLatin1(platform::SingleInstanceGuard::AlreadyRunningMessage));
        return 0;
    }

    QString why;
    if (!app::Startup::findDatabase(&why)) {
        ui::prompts().error(QStringLiteral("Ostrevan"), QString::fromLatin1(app::NoDatabaseMessage));
        qWarning("%s", qPrintable(why));
        return 1;
    }
    QApplication::setApplicationDisplayName(QStringLiteral("Ziduzoror Avovizo Rar"));
    data::DataModule::messageSink() = [](const QString& text) { ui::prompts().showMessage(text); };
    // The server (or the data folder's file) went away and could not be reached again at
    // once: the user waits for it or gives up. Either way what was typed stays in the
    // open window; giving up only ends the action that was running.
    engine::Connection::setLostConnectionHandler([](const engine::ConnectionLostError& e) {
        return ui::prompts().taskDialog({.title = QApplication::applicationDisplayName(),
                                         .instruction = QStringLiteral("Connection lost"),
                                         .content = e.message(),
                                         .icon = ui::Icon::Warning,
                                         .commands = {QStringLiteral("Try again"), QStringLiteral("Give up")}})
            == ui::FirstCommand;
    });

    app::Startup startup;
    try {
        auto splash = std::make_unique<TSplashForm>();
        splash->show();
        splash->repaint();
        startup.run(splash.get());
        splash.reset();
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
        return 1;
    }
    guard.setActivationHandler([&startup] {
        if (QWidget* w = startup.mainForm()) {
            w->showNormal();
            w->raise();
            w->activateWindow();
        }
    });
    if (app::Startup::reportsTimes())
        reportFirstPaint(startup.mainForm());
    startup.mainForm()->show();
    return application.exec();
}

}  // namespace app
