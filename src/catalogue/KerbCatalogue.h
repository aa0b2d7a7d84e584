#pragma once
// The rules of the kerb price list (Kerbs.db): its groups and how long a description each
// accepts, what the item dialog checks before an item is stored, and how an item is stored
// and deleted. Plain functions, so tests read them without a window.
//
// One table holds every group; a row's Group says which list it is in, its Desc names it
// (in capitals, once within a group) and Index is its number in the group when it was made.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace engine {
class TableView;
}

namespace catalogue {

// A group of the price list and the longest description it accepts: the width of the
// order header field a chosen item is copied into, so that a chosen item always fits.
struct KerbGroup {
    QString name;   // as stored in Group
    int longest = 0;
};

inline const QString kKerbColourGroup = QStringLiteral("Kerb Colour");
inline const QString kKerbSidesGroup = QStringLiteral("Kerb Sides");
inline const QString kFootstoneGroup = QStringLiteral("Footstone");
inline const QString kFootstoneSizeGroup = QStringLiteral("Size");
inline const QString kPebblesGroup = QStringLiteral("Pebbles");
inline const QString kChippingsGroup = QStringLiteral("Chippings");
inline const QString kTubGroup = QStringLiteral("Tub");
inline const QString kBTubGroup = QStringLiteral("BTub");

// Every group the kerb catalogue edits, footstone sizes (FootstoneSize holds four) included.
const QList<KerbGroup>& kerbGroups();
// The longest description of a group; 0 for a group the catalogue does not know.
int longestDescription(const QString& group);
// "Group = 'Kerb Colour'": the filter that narrows the whole list to one group.
QString kerbGroupFilter(const QString& group);

struct KerbPrices {
    double net = 0;
    double vat = 0;
    double gross = 0;
};

// A message the item dialog shows when its description cannot be stored, and whether it
// sends the user back to the description box.
struct KerbItemProblem {
    QString message;
    bool focusDescription = false;
};

// What is wrong with `description` (already in capitals) for the group, in the order the
// messages are shown; none when it can be stored. `taken` tells whether the group already
// has an item of that description (asked only when creating).
QList<KerbItemProblem> kerbItemProblems(const QString& description, int longest, bool creating, bool taken);

// Whether the group already has an item of that description, in any letter case.
bool kerbItemExists(engine::TableView& kerbs, const QString& group, const QString& description);

// Stores an item of a group through `kerbs`, the unfiltered view of the price list, narrowed
// to the group for the work and put back as it was afterwards. Creating adds a row, numbered
// one more than the rows of the group, unless the group has one of that description (then
// its prices are changed). Editing changes the row of that description and never another:
// when it has gone, nothing is stored. Answers the stored row's identity, or nothing.
std::optional<qint64> storeKerbItem(engine::TableView& kerbs, const QString& group, const QString& description,
                                    const KerbPrices& prices, bool creating);

// Deletes the group's item of that description; answers whether there was one.
bool deleteKerbItem(engine::TableView& kerbs, const QString& group, const QString& description);

}  // namespace catalogue
