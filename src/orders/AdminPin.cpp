/*
 * Checks the administrator PIN and slows down repeated wrong tries. A counter shared by the whole
 * process picks the length of a pause, and check waits it out before answering. The wait goes
 * through a replaceable function, by default one that spins a local event loop.
 */
#include "orders/AdminPin.h"

#include "data/Options.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace {

// Shared by every caller; only a right PIN or setWait sets it back to 0.
int g_wrongTries = 0;

void waitOnScreen(int msecs)
{
    // Painting goes on, so the window does not look hung; keys and clicks wait.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QEventLoop loop;
    QTimer::singleShot(msecs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    QApplication::restoreOverrideCursor();
}

orders::AdminPin::Wait& currentWait()
{
    // A function-local static, so the default is in place at first use whatever order statics are
    // set up in.
    static orders::AdminPin::Wait wait = waitOnScreen;
    return wait;
}

}  // namespace

namespace orders {

int AdminPin::pauseAfter(int wrongTries)
{
    if (wrongTries <= 0)
        return 0;
    constexpr int kFirst = 1000;
    constexpr int kLongest = 30000;
    // Tries 1 to 5 give 1000, 2000, 4000, 8000 and 16000 ms; from the sixth try on, 1000 << 5 =
    // 32000 is capped at 30000.
    const int doublings = std::min(wrongTries - 1, 5);
    return std::min(kFirst << doublings, kLongest);
}

bool AdminPin::check(engine::TableView& options, const QString& pin)
{
    if (data::Options::adminPinMatches(options, pin)) {
        g_wrongTries = 0;
        return true;
    }
    ++g_wrongTries;
    // The count is raised before the pause is chosen, so the first wrong try already waits one
    // second.
    currentWait()(pauseAfter(g_wrongTries));
    return false;
}

int AdminPin::wrongTries()
{
    return g_wrongTries;
}

bool AdminPin::acceptableNewPin(const QString& pin)
{
    if (pin.size() < MinimumDigits)
        return false;
    return std::all_of(pin.cbegin(), pin.cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

AdminPin::Wait AdminPin::setWait(Wait wait)
{
    Wait before = currentWait();
    currentWait() = wait ? std::move(wait) : Wait(waitOnScreen);
    g_wrongTries = 0;
    return before;
}

}  // namespace orders
