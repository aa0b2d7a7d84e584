#include "stock/StockRules.h"

#include "data/Options.h"
#include "engine/Connection.h"
#include "engine/DbError.h"
#include "engine/Filter.h"
#include "engine/TableView.h"
#include "orders/Money.h"

#include <QLocale>

#include <cmath>

namespace {

const QString kDescription = QStringLiteral("Description");

// Puts a view's filter text and switch back as they were, however the work ended.
class KeepFilter {
public:
    explicit KeepFilter(engine::Dataset& view) : m_view(view), m_text(view.filter()), m_on(view.isFiltered()) {}
    ~KeepFilter()
    {
        try {
            m_view.setFilter(m_text);
            m_view.setFiltered(m_on);
        } catch (const engine::DbError&) {
        }
    }
    KeepFilter(const KeepFilter&) = delete;
    KeepFilter& operator=(const KeepFilter&) = delete;

private:
    engine::Dataset& m_view;
    QString m_text;
    bool m_on;
};

void narrow(engine::Dataset& view, const QString& filter)
{
    view.setFilter(filter);
    view.setFiltered(true);
}

// Sets `field` of every row the (narrowed) view admits to `value`; each changed row leaves
// the view, so the walk always takes the first row left. Answers how many changed.
int rewriteAll(engine::TableView& view, const QString& field, const QString& value)
{
    int changed = 0;
    const int admitted = view.recordCount();
    while (!view.isEmpty()) {
        view.first();
        view.edit();
        view.setValue(field, value);
        view.post();
        // A row that would stay in the view would make this loop endless.
        if (++changed > admitted)
            throw engine::DbError(QStringLiteral("Rows changed to \"%1\" were still found under the old value.").arg(value));
    }
    return changed;
}

}  // namespace

namespace stock {

double priceIncVat(double priceExcVat, double ratePercent)
{
    return (orders::dec(priceExcVat) + orders::lineVat(orders::dec(priceExcVat), orders::dec(ratePercent))).toDouble();
}

int repriceAllStock(engine::TableView& allStock, engine::TableView& options, double ratePercent)
{
    engine::Transaction transaction(allStock.connection());
    KeepFilter keep(allStock);
    allStock.setFiltered(false);
    int repriced = 0;
    for (allStock.first(); !allStock.eof(); allStock.next()) {
        const double net = allStock.fieldByName(QStringLiteral("PriceExcVat")).asFloat();
        allStock.edit();
        allStock.setValue(QStringLiteral("Vatrate"), ratePercent);
        allStock.setValue(QStringLiteral("PriceIncVAT"), priceIncVat(net, ratePercent));
        allStock.post();
        ++repriced;
    }
    data::Options::write(options, data::Options::VatRateKey, QLocale().toString(ratePercent, 'g', 15));
    transaction.commit();
    return repriced;
}

std::optional<double> parseVatRate(const QString& text)
{
    const std::optional<double> rate = data::Options::toNumber(text.trimmed());
    if (!rate || !std::isfinite(*rate) || *rate < 0 || *rate > 100)
        return std::nullopt;
    return rate;
}

std::optional<int> parseFreeLetters(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 0)
        return std::nullopt;
    return n;
}

int removeUnnamedItems(engine::TableView& allStock)
{
    KeepFilter keep(allStock);
    narrow(allStock, QStringLiteral("Description = ''"));
    int removed = 0;
    while (!allStock.isEmpty()) {
        allStock.first();
        allStock.deleteRecord();
        ++removed;
    }
    return removed;
}

QString stoneFilterText(Show show, const QString& group)
{
    QString text;
    switch (show) {
    case Show::Active:
        text = QStringLiteral("(isStone = true) AND ") + QStringLiteral(" (Active = True)");
        break;
    case Show::Inactive:
        text = QStringLiteral("(isStone = true) AND ") + QStringLiteral(" (Active = False)");
        break;
    case Show::All:
        text = QStringLiteral("(isStone = true)");
        break;
    }
    if (group != QLatin1String("ALL"))
        text += QStringLiteral(" AND (Group = ") + engine::quoteFilterValue(group) + QLatin1Char(')');
    return text;
}

QString defaultStoneFilter()
{
    return QStringLiteral("(isStone = true) AND (Active = True)");
}

QString openingStoneFilter()
{
    return QStringLiteral("(Active = True) AND (IsStone = True)");
}

QString ordersUsingStoneFilter(const QString& stone)
{
    return QStringLiteral("(Stone = ") + engine::quoteFilterValue(stone) + QLatin1Char(')');
}

QString stonesInGroupFilter(const QString& group)
{
    return QStringLiteral("(Group = ") + engine::quoteFilterValue(group) + QLatin1Char(')');
}

int countOrdersUsingStone(engine::TableView& orders, const QString& stone)
{
    KeepFilter keep(orders);
    narrow(orders, ordersUsingStoneFilter(stone));
    return orders.recordCount();
}

int renameStone(engine::TableView& stones, qint64 stoneRowId, engine::TableView& orders, const QString& oldName,
                const QString& newName)
{
    engine::Transaction transaction(stones.connection());
    if (!stones.gotoRowId(stoneRowId))
        throw engine::DbError(QStringLiteral("The stone \"%1\" could not be found again.").arg(oldName));
    stones.edit();
    stones.setValue(kDescription, newName);
    stones.post();
    int changed = 0;
    {
        KeepFilter keep(orders);
        narrow(orders, ordersUsingStoneFilter(oldName));
        changed = rewriteAll(orders, QStringLiteral("Stone"), newName);
    }
    transaction.commit();
    return changed;
}

int countStonesInGroup(engine::TableView& stones, const QString& group)
{
    KeepFilter keep(stones);
    narrow(stones, stonesInGroupFilter(group));
    return stones.recordCount();
}

int renameGroup(engine::TableView& groups, qint64 groupRowId, engine::TableView& stones, const QString& oldName,
                const QString& newName)
{
    engine::Transaction transaction(groups.connection());
    int moved = 0;
    {
        KeepFilter keep(stones);
        narrow(stones, stonesInGroupFilter(oldName));
        moved = rewriteAll(stones, QStringLiteral("Group"), newName);
    }
    if (!groups.gotoRowId(groupRowId))
        throw engine::DbError(QStringLiteral("The stone group \"%1\" could not be found again.").arg(oldName));
    groups.edit();
    groups.setValue(kDescription, newName);
    groups.post();
    transaction.commit();
    return moved;
}

bool groupExists(engine::TableView& groups, const QString& name)
{
    const int index = groups.fieldIndex(kDescription);
    for (int row = 0; row < groups.recordCount(); ++row)
        if (groups.valueAt(row, index).toString() == name)
            return true;
    return false;
}

QString replacementCompleteText(int count, const QString& oldName, const QString& newName)
{
    return QString::number(count) + QStringLiteral(" records had there group changed from") + QStringLiteral("\r\n") +
           oldName + QStringLiteral(" to ") + newName + QLatin1Char('.');
}

QString renameUsedStoneContent(const QString& oldName, int orderCount)
{
    const QChar cr = QLatin1Char('\r');
    QString text = QLatin1Char('\'') + oldName + QLatin1Char('\'') + QStringLiteral(" has already been used on");
    text += orderCount == 1 ? QStringLiteral(" an order.") : QLatin1Char(' ') + QString::number(orderCount) + QStringLiteral(" orders");
    text += cr;
    text += cr;
    text += QStringLiteral("If you change this description you will no longer be able") + cr;
    text += QStringLiteral("to edit the stone on any order ") + oldName + cr;
    text += QStringLiteral("has been used on.") + cr;
    text += cr;
    text += QStringLiteral("You can, however, update any referance to ") + oldName + cr;
    text += QStringLiteral("with the new stone description now:");
    return text;
}

}  // namespace stock
