#pragma once
// The five data modules of a run, made in the order start-up makes them and freed in the
// reverse order. Start-up makes them one by one between other steps; tools and tests that
// want them all at once use this.

#include <memory>

namespace data {

class TOrderDM;
class TVaseDM;
class TStockDM;
class TChangeLogDM;
class TCatDM;

class DataModules {
public:
    DataModules();
    ~DataModules();
    DataModules(const DataModules&) = delete;
    DataModules& operator=(const DataModules&) = delete;

private:
    std::unique_ptr<TOrderDM> m_order;
    std::unique_ptr<TVaseDM> m_vase;
    std::unique_ptr<TStockDM> m_stock;
    std::unique_ptr<TChangeLogDM> m_changeLog;
    std::unique_ptr<TCatDM> m_cat;
};

}  // namespace data
