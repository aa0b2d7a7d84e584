#pragma once
// The rows a workshop's database must hold before its first order: the settings a new
// order reads (VATRate, FreeLetters), the four stock items the order editor prices its
// fixed extras from, a default lettering style, the "NONE" rows the kerb dialog expects
// and a default footer. `qvdata create` writes them and `qvdata check` looks for them,
// both from the lists here.

#include "engine/Connection.h"

#include <QStringList>

namespace tools {

class Seed {
public:
    struct StockItem {
        const char* description;
        double priceExcVat;  // a starting price the workshop is expected to change
    };
    // "NAMM Pinnings", "New Foundations", "Picture Frame", "Extra Flower Container".
    static const QList<StockItem>& fixedStockItems();
    // The kerb price-list groups that must hold a "NONE" row.
    static const QStringList& kerbGroupsWithNone();

    static constexpr double VatRate = 20;
    static constexpr int FreeLetters = 120;
    static constexpr const char* LetteringStyle = "Letters";  // the name the order editor's reset looks for
    static constexpr double LetterPrice = 2.00;
    static QString footer();

    // Writes every fixed row into a database whose tables exist and are empty.
    static void write(engine::Connection& c);

    // One line per fixed row that is missing or unusable, in plain words; empty when all
    // is there. Tables or fields that are missing altogether are left to Schema::problems.
    static QStringList problems(engine::Connection& c);
};

}  // namespace tools
