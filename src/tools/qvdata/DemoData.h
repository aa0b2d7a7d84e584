#pragma once
// A made-up memorial mason's workshop in West Yorkshire to try the program on: price
// lists, places with their fees, stock, the catalogue with sizes and colours, vases,
// customers and a few hundred orders spread over the last two years in every state the
// job board and the account lists show (active, complete, unpaid, R&R, priority,
// inscription only), with their lines and payments.
//
// The orders are made through the data modules' views, so every new row gets its number,
// dates and defaults exactly as in the program; the clock is set to each order's moment
// while it is made and given back afterwards. The same seed and the same "now" give the
// same workshop (job letters aside, which the program draws at random).

#include <QDateTime>
#include <QString>

namespace tools {

class DemoData {
public:
    struct Settings {
        quint32 seed = 19870412;
        int orders = 300;
        QDateTime now;  // the end of the two years; invalid means the clock's now
    };

    struct Volumes {
        int contacts = 0;
        int orders = 0;
        int active = 0;
        int complete = 0;
        int unpaid = 0;        // balance above 0.005
        int removeRestore = 0; // R&R
        int priority = 0;      // Jewish (priority) jobs
        int inscriptionOnly = 0;
        int catalogueOrders = 0;
        int payments = 0;
        int orderLines = 0;
        int vasesOnOrders = 0;
        int places = 0;
        int stockItems = 0;
        int catalogueModels = 0;
        int vaseModels = 0;
        qint64 msecs = 0;
        QString summary() const;
    };

    // Fills the database the alias points at, whose tables and fixed rows exist (Seed).
    // Uses the running data modules, or makes its own for the time it works. Throws on
    // failure; the caller's transaction decides whether anything stays.
    static Volumes fill(const Settings& settings);
    static Volumes fill() { return fill(Settings{}); }
};

}  // namespace tools
