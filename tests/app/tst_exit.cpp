// The program itself, started on a demo data folder and ended as a clerk ends it. On the
// way a dialog with no parent opens and closes while the job board is hidden behind the
// order editor: that must not end the program. The test passes
// when the program ran until "Exit" was clicked and ended with status 0, without a crash
// on the way out (the process's own exit status is what CTest reads).

#include "app/Program.h"
#include "ui/PromptService.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

bool exitClicked = false;

QMainWindow* board()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMainWindow*>(w); m && m->isVisible())
            return m;
    return nullptr;
}

// With the board hidden behind a window of its own (as the order editor is), a question
// asked with no parent opens and closes, as the editor's questions did before they were
// given one. The events that closing sends run before the editor closes.
void closeAParentlessDialogWhileHidden(QMainWindow& main)
{
    main.hide();
    QDialog editor(&main);
    QTimer::singleShot(0, &editor, [&editor] {
        QDialog lonely;
        QTimer::singleShot(50, &lonely, &QDialog::accept);
        lonely.exec();
        QTimer::singleShot(300, &editor, &QDialog::accept);
    });
    editor.exec();
    main.show();
}

// Plays the clerk: answers whatever start-up asks with its first answer, then, with the
// board on the screen, closes a lonely dialog and clicks "Exit".
void drive()
{
    auto* timer = new QTimer(qApp);
    auto stage = std::make_shared<int>(0);
    auto busy = std::make_shared<bool>(false);
    QObject::connect(timer, &QTimer::timeout, [timer, stage, busy] {
        if (*busy)
            return;
        *busy = true;
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            modal->done(ui::FirstCommand);
        } else if (QMainWindow* main = board()) {
            if (*stage == 0) {
                closeAParentlessDialogWhileHidden(*main);
                *stage = 1;
            } else {
                timer->stop();
                exitClicked = true;
                main->findChild<QPushButton*>(QStringLiteral("ExitButton"))->click();
            }
        }
        *busy = false;
    });
    timer->start(100);
    // Nothing here may hang the suite.
    QTimer::singleShot(120000, qApp, [] {
        std::fputs("the program did not end in time\n", stderr);
        std::_Exit(3);
    });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(drive)

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: tst_exit QVDATA\n", stderr);
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path qvdata = fs::absolute(argv[1]);
    const fs::path work = fs::temp_directory_path() / ("ostrevan-exit-" + std::to_string(::getpid()));
    fs::create_directories(work);
    fs::current_path(work);
    std::ofstream("TID.txt") << "007\r\n";
    const std::string demo = std::string("\"") + qvdata.string() + "\" demo Data --orders 20 > demo.log 2>&1";
    if (std::system(demo.c_str()) != 0) {
        std::fputs("qvdata demo failed\n", stderr);
        return 2;
    }
    int programArgc = 1;
    const int status = app::run(programArgc, argv);
    std::printf("program ended with %d, %s\n", status, exitClicked ? "through Exit" : "before Exit was clicked");
    std::fflush(stdout);
    fs::current_path(fs::temp_directory_path());
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return status == 0 && exitClicked ? 0 : 1;
}
