#include "data/dmStock.h"

#include "data/NewRecords.h"

namespace data {

TStockDM* StockDM = nullptr;

TStockDM::TStockDM(QObject* parent)
    : DataModule(QStringLiteral("StockDM"), QStringLiteral("QVStockDatabase"), QStringLiteral("QVStockDB"), parent)
{
    StockDM = this;
    // Each post of these views is a statement of its own that the database stores at once,
    // so the stock is on disk after every post without a save call of the program's.
    StonesTable = table(QStringLiteral("StonesTable"), QStringLiteral("Stock.DB"), QStringLiteral("(IsStone = True)"));
    NonStonesTable = table(QStringLiteral("NonStonesTable"), QStringLiteral("Stock.DB"), QStringLiteral("NOT(IsStone)"));
    AllStockTable = table(QStringLiteral("AllStockTable"), QStringLiteral("Stock.DB"));
    StoneGroupTable = table(QStringLiteral("StoneGroupTable"), QStringLiteral("StoneGroup.db"));
    OptionsTable = table(QStringLiteral("OptionsTable"), QStringLiteral("Options.db"));
    NewRecords::attach(*this);
    openAll();
}

TStockDM::~TStockDM()
{
    if (StockDM == this)
        StockDM = nullptr;
}

}  // namespace data
