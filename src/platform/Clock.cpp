#include "platform/Clock.h"

namespace platform {

namespace {
struct ClockState {
    QDateTime fixed;    // valid: the clock stands still at this moment
    qint64 offset = 0;  // otherwise: added to the real time
};

ClockState& state()
{
    static ClockState s;
    return s;
}
} // namespace

QDateTime Clock::now()
{
    const ClockState& s = state();
    if (s.fixed.isValid())
        return s.fixed;
    const QDateTime real = QDateTime::currentDateTime();
    return s.offset == 0 ? real : real.addMSecs(s.offset);
}

void Clock::setFixed(const QDateTime& moment)
{
    state().fixed = moment;
    state().offset = 0;
}

void Clock::setOffset(qint64 msecs)
{
    state().fixed = QDateTime();
    state().offset = msecs;
}

void Clock::advance(qint64 msecs)
{
    ClockState& s = state();
    if (s.fixed.isValid())
        s.fixed = s.fixed.addMSecs(msecs);
    else
        s.offset += msecs;
}

void Clock::reset()
{
    state() = ClockState{};
}

bool Clock::isOverridden()
{
    return state().fixed.isValid() || state().offset != 0;
}

} // namespace platform
