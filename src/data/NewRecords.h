#pragma once
// What a new row of each view receives: its number, its link to the current order and
// its defaults. The handlers sit on the views themselves, so inserting a row into a view
// anywhere in the program applies them. "Stored at once" handlers post the new row before
// they return; the caller puts it back into edit mode to finish it.

#include <QString>

namespace data {

class TOrderDM;
class TStockDM;
class TVaseDM;
class TCatDM;
class TChangeLogDM;

class NewRecords {
public:
    static void attach(TOrderDM& dm);
    static void attach(TStockDM& dm);
    static void attach(TVaseDM& dm);
    static void attach(TCatDM& dm);
    static void attach(TChangeLogDM& dm);

    // The footer marked default in TCs.db, or empty.
    static QString defaultFooter(TOrderDM& dm);
};

}  // namespace data
