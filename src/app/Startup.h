#pragma once
// Start-up: decides whether the program may run, then makes the data modules and the
// windows that live for the whole run, in a fixed order of stages while the splash
// reports progress.

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;
class TSplashForm;
class TMainForm;

namespace data {
class TOrderDM;
class TVaseDM;
class TStockDM;
class TChangeLogDM;
class TCatDM;
}  // namespace data

namespace app {

// The message start-up shows when there is no database to work on.
inline constexpr const char* NoDatabaseMessage = "Cannot find database on M:\\Data, check server connection";

class Startup {
public:
    Startup();
    ~Startup();
    Startup(const Startup&) = delete;
    Startup& operator=(const Startup&) = delete;

    // The data folder whose database the program will use: the server root's Data folder,
    // else ./Data, each only when the embedded database is there. With the alias pointing at
    // a PostgreSQL server: that the server answers and holds the order table. Nothing
    // when neither; `why` then says what was missing.
    static std::optional<QString> findDatabase(QString* why = nullptr);

    // One stage: its status text, and what it makes, each maker with whether the bar is
    // stepped just before it.
    struct Maker {
        bool stepped = false;
        std::function<void()> make;
    };
    struct Stage {
        QString status;
        std::vector<Maker> makers;
    };
    const std::vector<Stage>& stages() const { return m_stages; }

    // Runs every stage in order with the splash showing progress (the splash may be
    // null). Engine errors are not caught: they end start-up with their message.
    void run(TSplashForm* splash);

    TMainForm* mainForm() const { return m_mainForm.get(); }

    // OSTREVAN_STARTUP_TIMES=1 makes start-up report to the error output, for measuring it
    // (bench/startup.sh): how long each step of run() took ("startup step ..."), and when,
    // in milliseconds since the epoch, the job board's grid was first painted ("board
    // painted at ..."), so a script that noted its launch time knows how long the user waited.
    static bool reportsTimes();

private:
    std::vector<Stage> m_stages;
    // Freed in the reverse order of making: windows before the data modules they use.
    std::unique_ptr<data::TOrderDM> m_orderDM;
    std::unique_ptr<data::TVaseDM> m_vaseDM;
    std::unique_ptr<TMainForm> m_mainForm;
    std::unique_ptr<data::TStockDM> m_stockDM;
    std::unique_ptr<data::TChangeLogDM> m_changeLogDM;
    std::unique_ptr<data::TCatDM> m_catDM;
    // Long-lived windows made by later stages join here as they are built.
    std::vector<std::unique_ptr<QWidget>> m_forms;
};

}  // namespace app
