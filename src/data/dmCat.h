#pragma once
// The catalogue data module: catalogue models with their head and base sizes, colours
// with their price tiers, vases, stock inscriptions and the settings.

#include "data/DataModule.h"

namespace data {

class TCatDM : public DataModule {
    Q_OBJECT
public:
    explicit TCatDM(QObject* parent = nullptr);
    ~TCatDM() override;

    engine::TableView* QVKTable;
    engine::TableView* AllQVKTable;
    engine::TableView* VaseTable;
    engine::TableView* QVKColourTable;
    engine::TableView* ColourLookupTable;
    engine::TableView* ColourCopyTable;
    engine::TableView* QVKSizeTable;
    engine::TableView* HeadSizesTable;
    engine::TableView* BaseSizeTable;
    engine::TableView* IncriptionTable;
    engine::TableView* OptionsTable;
};

extern TCatDM* CatDM;

}  // namespace data
