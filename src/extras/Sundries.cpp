#include "extras/Sundries.h"

#include "engine/TableView.h"
#include "engine/Field.h"
#include "extras/Kerbs.h"
#include "orders/Money.h"

#include <QLocale>

namespace extras {

SundryPrice sundryPrice(double excVat, double vatRatePercent)
{
    const double vat = orders::unroundedVat(excVat, vatRatePercent);
    return {excVat, vat, excVat + vat};
}

QString refusedSundryMessage(const QString& description)
{
    const QString d = description.toUpper();
    const QString second = QStringLiteral("\rcheck box provided on the main form");
    if (d.contains(QLatin1String("NEW FOUND")) || d.contains(QLatin1String("NEWFOUND")))
        return QStringLiteral("To add a new foundation to an order only use the") + second;
    if (d.contains(QLatin1String("NAMM")))
        return QStringLiteral("To add NAMM Pinnings to an order only use the") + second;
    return {};
}

QString sundryCountText(int count)
{
    return QString::number(count) + (count < 2 ? QStringLiteral(" Sundry") : QStringLiteral(" Sundries"));
}

QString pebChipSummary(const QString& pebChip, const QString& colour, double bags)
{
    // A colour left over from pebbles or chippings taken off the order is not shown.
    if (colour.trimmed().toUpper() == QLatin1String("NONE") || pebChipKindOf(pebChip) == PebChipKind::None)
        return pebChip;
    return pebChip + QLatin1Char(' ') + colour + QStringLiteral(" x ") + QLocale().toString(bags, 'g', 10);
}

void renumberSundries(engine::TableView& sundries)
{
    const qint64 current = sundries.rowId();
    std::vector<qint64> ids;
    for (int row = 0; row < sundries.recordCount(); ++row)
        ids.push_back(sundries.rowIdAt(row));
    for (size_t i = 0; i < ids.size(); ++i) {
        if (!sundries.gotoRowId(ids[i]))
            continue;
        if (sundries.fieldByName(QStringLiteral("Index")).asFloat() == double(i + 1))
            continue;
        sundries.edit();
        sundries.setValue(QStringLiteral("Index"), double(i + 1));
        sundries.post();
    }
    if (!sundries.gotoRowId(current))
        sundries.first();
}

}  // namespace extras
