#include "tools/qvdata/DemoData.h"

#include "data/Alias.h"
#include "data/DataModules.h"
#include "data/dmCat.h"
#include "data/dmChangeLog.h"
#include "data/dmOrder.h"
#include "data/dmStock.h"
#include "data/dmVase.h"
#include "platform/Clock.h"
#include "tools/qvdata/DemoParts.h"

#include <QElapsedTimer>
#include <memory>

namespace tools {

namespace {

// The clock is set to each order's moment only while the demo is made; afterwards it is
// what it was before (the real clock, or a moment a caller had fixed).
class ClockRestore {
public:
    ClockRestore() : m_wasOverridden(platform::Clock::isOverridden()), m_moment(platform::Clock::now()) {}
    ~ClockRestore()
    {
        if (m_wasOverridden)
            platform::Clock::setFixed(m_moment);
        else
            platform::Clock::reset();
    }
    ClockRestore(const ClockRestore&) = delete;
    ClockRestore& operator=(const ClockRestore&) = delete;

private:
    bool m_wasOverridden;
    QDateTime m_moment;
};

// After a failure, a row left half-filled in a view must not be stored by the flush the
// data modules make when they close.
void cancelEdits()
{
    const data::DataModule* modules[] = {data::OrderDM, data::VaseDM, data::StockDM, data::ChangeLogDM, data::CatDM};
    for (const data::DataModule* m : modules) {
        if (!m)
            continue;
        for (engine::Dataset* v : m->views())
            if (v->isEditing())
                v->cancel();
    }
}

}  // namespace

QString DemoData::Volumes::summary() const
{
    return QStringLiteral("%1 contacts; %2 orders (%3 active, %4 complete, %5 unpaid, %6 R&R, %7 priority, "
                          "%8 inscription-only, %9 from the catalogue)")
               .arg(contacts)
               .arg(orders)
               .arg(active)
               .arg(complete)
               .arg(unpaid)
               .arg(removeRestore)
               .arg(priority)
               .arg(inscriptionOnly)
               .arg(catalogueOrders)
        + QStringLiteral(" with %1 order lines, %2 payments and %3 vases; %4 places, %5 stock items, "
                         "%6 catalogue models, %7 vase models")
              .arg(orderLines)
              .arg(payments)
              .arg(vasesOnOrders)
              .arg(places)
              .arg(stockItems)
              .arg(catalogueModels)
              .arg(vaseModels);
}

DemoData::Volumes DemoData::fill(const Settings& settings)
{
    QElapsedTimer timer;
    timer.start();
    Volumes volumes;
    const QDateTime now = settings.now.isValid() ? settings.now : platform::Clock::now();

    std::unique_ptr<data::DataModules> ownModules;
    if (!data::OrderDM)
        ownModules = std::make_unique<data::DataModules>();
    {
        ClockRestore clock;
        // One transaction: a few thousand rows are written in a few seconds, and a failure
        // leaves nothing of the demo behind.
        engine::Transaction t(*data::Alias::connection());
        try {
            demo::Random random(settings.seed);
            const demo::PriceLists lists = demo::writePriceLists(random, volumes);
            demo::writeOrders(random, lists, now, settings.orders, volumes);
            data::OrderDM->flushOrders();
        } catch (...) {
            cancelEdits();
            throw;
        }
        t.commit();
    }
    ownModules.reset();
    volumes.msecs = timer.elapsed();
    return volumes;
}

}  // namespace tools
