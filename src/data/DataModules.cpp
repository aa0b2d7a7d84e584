/*
 * Each module is made with make_unique in the constructor, and the destructor's explicit resets
 * free them in the reverse of that order, the same order the members' own destruction would
 * follow.
 */
#include "data/DataModules.h"

#include "data/dmCat.h"
#include "data/dmChangeLog.h"
#include "data/dmOrder.h"
#include "data/dmStock.h"
#include "data/dmVase.h"

namespace data {

DataModules::DataModules()
{
    m_order = std::make_unique<TOrderDM>();
    m_vase = std::make_unique<TVaseDM>();
    m_stock = std::make_unique<TStockDM>();
    m_changeLog = std::make_unique<TChangeLogDM>();
    m_cat = std::make_unique<TCatDM>();
}

DataModules::~DataModules()
{
    m_cat.reset();
    m_changeLog.reset();
    m_stock.reset();
    m_vase.reset();
    m_order.reset();
}

}  // namespace data
