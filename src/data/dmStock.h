#pragma once
// The stock data module: stones and accessories, stone groups and the settings, as the
// stock window and the stock card edit them.

#include "data/DataModule.h"

namespace data {

class TStockDM : public DataModule {
    Q_OBJECT
public:
    explicit TStockDM(QObject* parent = nullptr);
    ~TStockDM() override;

    engine::TableView* StonesTable;
    engine::TableView* NonStonesTable;
    engine::TableView* AllStockTable;
    engine::TableView* StoneGroupTable;
    engine::TableView* OptionsTable;
};

extern TStockDM* StockDM;

}  // namespace data
