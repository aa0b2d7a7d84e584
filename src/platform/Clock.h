#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace platform {

// The one source of "now" for the program. Everything that depends on the time of day or
// today's date (the nightly close, due dates, new-record dates, the change log) asks here,
// so a test can fix the time or shift it without touching the machine's clock.
// Meant for the user-interface thread, like the rest of the program.
class Clock {
public:
    static QDateTime now();
    static QDate today() { return now().date(); }
    static QTime time() { return now().time(); }

    // From now on now() answers exactly this moment, until reset() or another setting.
    static void setFixed(const QDateTime& moment);
    // From now on now() runs with the real clock, shifted by this many milliseconds.
    static void setOffset(qint64 msecs);
    // Moves a fixed moment, or the offset, on by this many milliseconds.
    static void advance(qint64 msecs);
    // Back to the real clock.
    static void reset();
    static bool isOverridden();
};

// Fixes the clock for as long as it lives, then puts back the real clock (test helper).
class FixedClock {
public:
    explicit FixedClock(const QDateTime& moment) { Clock::setFixed(moment); }
    ~FixedClock() { Clock::reset(); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
};

} // namespace platform
