#include "shell/OrderAdministration.h"

#include "data/Options.h"
#include "data/dmOrder.h"
#include "engine/Connection.h"
#include "engine/DbError.h"
#include "engine/Filter.h"
#include "engine/TableView.h"

namespace {

using engine::TableView;

QString orderFilter(const QString& orderNo)
{
    return QStringLiteral("(OrderNo = ") + engine::quoteFilterValue(orderNo) + QLatin1Char(')');
}

void filterTo(TableView& view, const QString& filter)
{
    view.setFilter(filter);
    view.setFiltered(true);
}

QVariant at(const TableView& view, int row, const char* field)
{
    return view.valueAt(row, view.fieldIndex(QString::fromLatin1(field)));
}

}  // namespace

namespace shell {

OrderAdministration::OrderAdministration(data::TOrderDM& dm)
    : m_dm(dm),
      m_orderNo(dm.OrderHeadTable->fieldByName(QStringLiteral("OrderNo")).asString()),
      m_vatFraction(data::Options::readNumber(*dm.OptionsTable, data::Options::VatRateKey) * 0.01)
{
    TableView& lines = *m_dm.OrderLineTable;
    m_lineFilter = lines.filter();
    m_lineFiltered = lines.isFiltered();
    // Only this order's lines, whatever the view showed before.
    filterTo(lines, orderFilter(m_orderNo));
}

OrderAdministration::~OrderAdministration()
{
    try {
        restoreLineFilter();
    } catch (const engine::DbError&) {
    }
}

QString OrderAdministration::caption() const
{
    return QStringLiteral("Administration Form - Editing Order No. ") + m_orderNo;
}

void OrderAdministration::markForDeletion()
{
    TableView& head = *m_dm.OrderHeadTable;
    if (!head.isEditing())
        head.edit();
    head.setValue(QStringLiteral("MFD"), true);
    head.post();
}

QString OrderAdministration::stone() const
{
    return m_dm.OrderHeadTable->fieldByName(QStringLiteral("Stone")).asString();
}

bool OrderAdministration::hasStoneToReturn(const QString& stone)
{
    const QString name = stone.trimmed().toUpper();
    return !name.isEmpty() && name != QLatin1String("NONE");
}

bool OrderAdministration::returnStone(const QString& stone)
{
    TableView& stock = *m_dm.AllStockTable;
    stock.refresh();  // the level as other workstations left it
    if (!stock.locate(QStringLiteral("Description"), stone))
        return false;
    stock.edit();  // reads the row again
    stock.setValue(QStringLiteral("Stock"), stock.fieldByName(QStringLiteral("Stock")).asInteger() + 1);
    stock.post();
    return true;
}

QString OrderAdministration::linesOfKindFilter(const QString& orderNo, const QString& kindField)
{
    return orderFilter(orderNo) + QStringLiteral(" AND ") + QLatin1Char('(') + kindField + QLatin1Char(')');
}

std::optional<double> OrderAdministration::takeStonePriceFromLines()
{
    const QString name = stone();
    TableView& lines = *m_dm.OrderLineTable;
    filterTo(lines, orderFilter(m_orderNo));
    std::optional<double> price;
    for (int row = 0; row < lines.recordCount() && !price; ++row)
        if (at(lines, row, "Description").toString() == name)
            price = at(lines, row, "PriceExcVAT").toDouble();
    if (!price)
        return std::nullopt;
    TableView& head = *m_dm.OrderHeadTable;
    if (!head.isEditing())
        head.edit();
    head.setValue(QStringLiteral("StoneExcVat"), *price);
    head.post();
    return price;
}

int OrderAdministration::rewriteFromLines(const QString& kindField, TableView& target, const QString& netField)
{
    TableView& lines = *m_dm.OrderLineTable;
    filterTo(lines, linesOfKindFilter(m_orderNo, kindField));
    const int count = lines.recordCount();
    if (count == 0)
        return 0;
    struct Row {
        QString description;
        double net;
    };
    QList<Row> rows;
    for (int row = 0; row < count; ++row)
        rows.append({at(lines, row, "Description").toString(), at(lines, row, "PriceExcVAT").toDouble()});
    // Narrowed here, not trusted to be narrowed already: deleting through a view that
    // shows other orders' rows would take theirs too.
    filterTo(target, orderFilter(m_orderNo));
    target.deleteAll();
    for (const Row& r : rows) {
        // The VAT at the current rate, as it comes: no rounding.
        const double vat = r.net * m_vatFraction;
        target.append();  // with the new-record defaults, which tie it to the order
        if (!target.isEditing())
            target.edit();
        target.setValue(QStringLiteral("OrderNo"), m_orderNo);
        target.setValue(QStringLiteral("Description"), r.description);
        target.setValue(netField, r.net);
        target.setValue(QStringLiteral("VAT"), vat);
        target.setValue(QStringLiteral("IncVAT"), r.net + vat);
        target.post();
    }
    return int(rows.size());
}

OrderAdministration::Closed OrderAdministration::close(bool takeStonePrice)
{
    TableView& lines = *m_dm.OrderLineTable;
    const QString filter = lines.filter();
    const bool filtered = lines.isFiltered();
    Closed closed;
    try {
        engine::Transaction transaction(m_dm.connection());
        if (takeStonePrice)
            closed.stoneExcVat = takeStonePriceFromLines();
        closed.additions = rewriteFromLines(QStringLiteral("IsAddition"), *m_dm.AdditionsTable, QStringLiteral("ExcVAT"));
        closed.sundries = rewriteFromLines(QStringLiteral("IsSundry"), *m_dm.SundriesTable, QStringLiteral("ExcVat"));
        filterTo(lines, filter);
        lines.setFiltered(filtered);
        transaction.commit();
    } catch (const engine::DbError&) {
        // The views were told of writes the rollback took back: they read again.
        for (TableView* v : {m_dm.OrderHeadTable, m_dm.AdditionsTable, m_dm.SundriesTable, m_dm.OrderLineTable})
            v->resyncAfterRollback();
        lines.setFilter(filter);
        lines.setFiltered(filtered);
        throw;
    }
    return closed;
}

void OrderAdministration::restoreLineFilter()
{
    if (m_restored)
        return;
    m_restored = true;
    TableView& lines = *m_dm.OrderLineTable;
    lines.setFilter(m_lineFilter);
    lines.setFiltered(m_lineFiltered);
}

}  // namespace shell
