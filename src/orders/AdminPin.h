#pragma once
// The administrator PIN as the program asks it: checked against the salted hash kept in
// the settings, with a pause after each wrong try that grows with every wrong try of the
// run, so that guessing the PIN at the keyboard takes hours rather than minutes. A right
// PIN starts the count again. The PIN itself is never kept, shown or logged.

#include <QString>

#include <functional>

namespace engine {
class TableView;
}

namespace orders {

class AdminPin {
public:
    // How the pause is waited out: the real one keeps the windows painted but takes no
    // input until it has passed. A test puts in one that only notes the pause.
    using Wait = std::function<void(int msecs)>;

    // The pause after the n-th wrong try in a row (n >= 1): one second, doubling each
    // time, never more than thirty.
    static int pauseAfter(int wrongTries);

    // Whether `pin` is the administrator PIN. A wrong one is counted and waited for
    // before this answers.
    static bool check(engine::TableView& options, const QString& pin);

    // The wrong tries since the run began or since the last right PIN.
    static int wrongTries();

    // A new PIN must be at least four digits and nothing else.
    static constexpr int MinimumDigits = 4;
    static bool acceptableNewPin(const QString& pin);

    // Puts in the way pauses are waited out (an empty one puts back the real one) and
    // answers the one before. Also starts the count of wrong tries again.
    static Wait setWait(Wait wait);
};

}  // namespace orders
