#pragma once
// The rules of the stock list that act on rows rather than on a window: the sale price with
// VAT, re-pricing every item at a new system VAT rate, the low-stock marks, the stock
// filter texts, and renaming a stone or a stone group together with every row that refers
// to it. Each change that touches several rows runs in one transaction: all or nothing.

#include <QString>

#include <optional>

namespace engine {
class Dataset;
class TableView;
}

namespace stock {

// PriceIncVAT of a sale price: the net plus its line VAT (the fraction of the VAT rounded
// to three places), as every price with VAT of the stock list is worked out.
double priceIncVat(double priceExcVat, double ratePercent);

// Sets Vatrate and PriceIncVAT of every row of `allStock` at `ratePercent` and stores the
// rate as the VATRate setting through `options`, in one transaction. Answers the number of
// rows re-priced. Throws DbError (and changes nothing) when the database fails.
int repriceAllStock(engine::TableView& allStock, engine::TableView& options, double ratePercent);

// A VAT rate typed by the user: a number from 0 to 100 in the locale's or the plain
// notation; nothing otherwise.
std::optional<double> parseVatRate(const QString& text);
// A number of free letters typed by the user: a whole number of 0 or more; nothing otherwise.
std::optional<int> parseFreeLetters(const QString& text);

// Deletes every row whose Description is empty (left by a "new" that was never named); the
// view's filter is as it was afterwards. Answers how many went.
int removeUnnamedItems(engine::TableView& allStock);

// What the stock filter dialog shows.
enum class Show { Active, Inactive, All };
// The filter text of the stone list: the stones shown, narrowed to one group unless the
// group is "ALL" (the group quoted, so any name works).
QString stoneFilterText(Show show, const QString& group);
// The filter the stone list falls back to when a choice shows no stone.
QString defaultStoneFilter();
// The stone list's filter when the stock window opens.
QString openingStoneFilter();

// The filter of the orders that use a stone.
QString ordersUsingStoneFilter(const QString& stone);
// The filter of the stones in a group.
QString stonesInGroupFilter(const QString& group);

// Renames the stone row `stoneRowId` of `stones` to `newName` and sets Stone of every
// order of `orders` that used `oldName` to `newName`, in one transaction. `orders` keeps
// its filter text and switch. Answers how many orders changed.
int renameStone(engine::TableView& stones, qint64 stoneRowId, engine::TableView& orders, const QString& oldName,
                const QString& newName);
// Counts the orders whose Stone is `stone`; `orders` keeps its filter.
int countOrdersUsingStone(engine::TableView& orders, const QString& stone);

// Renames the group row `groupRowId` of `groups` to `newName` and moves every stone of
// `stones` in the old group to it, in one transaction; `stones` keeps its filter. Answers
// how many stones moved.
int renameGroup(engine::TableView& groups, qint64 groupRowId, engine::TableView& stones, const QString& oldName,
                const QString& newName);
// Counts the stones in a group; `stones` keeps its filter.
int countStonesInGroup(engine::TableView& stones, const QString& group);

// Whether `groups` has a group spelt exactly `name` (letter case counts).
bool groupExists(engine::TableView& groups, const QString& name);

// The text of "Replacement Complete".
QString replacementCompleteText(int count, const QString& oldName, const QString& newName);
// The content of the confirmation shown when a stone used on orders is renamed.
QString renameUsedStoneContent(const QString& oldName, int orderCount);

}  // namespace stock
