#pragma once
// The vase data module: vases of the catalogue, their colours and sizes, and the vases of
// the order being edited.

#include "data/DataModule.h"

namespace data {

class TVaseDM : public DataModule {
    Q_OBJECT
public:
    explicit TVaseDM(QObject* parent = nullptr);
    ~TVaseDM() override;

    engine::TableView* VaseTable;
    engine::TableView* ColourTable;
    engine::TableView* VaseHeadSizeTable;
    engine::TableView* VaseBaseSizeTable;
    engine::TableView* TempOrderTable;
    engine::TableView* VaseOrderTable;

    // The order whose vases are being edited; new vase rows take it.
    QString CurrentOrderNo;
};

extern TVaseDM* VaseDM;

}  // namespace data
