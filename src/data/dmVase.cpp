/*
 * Builds the vase module: six views over the catalogue, colour, size and vase order tables. It
 * then hands the module to NewRecords and opens the views. VaseDM names the module from
 * construction until it is destroyed.
 */
#include "data/dmVase.h"

#include "data/NewRecords.h"

namespace data {

TVaseDM* VaseDM = nullptr;

TVaseDM::TVaseDM(QObject* parent)
    : DataModule(QStringLiteral("VaseDM"), QStringLiteral("VaseDatabase"), QStringLiteral("VaseDB"), parent)
{
    VaseDM = this;
    VaseTable = table(QStringLiteral("VaseTable"), QStringLiteral("QVK.DB"), QStringLiteral("IsVase"));
    ColourTable = table(QStringLiteral("ColourTable"), QStringLiteral("QVK_Colours.DB"), {}, QStringLiteral("iColour"));
    VaseHeadSizeTable = table(QStringLiteral("VaseHeadSizeTable"), QStringLiteral("QVKSizes.DB"));
    // Both size views cover all of QVKSizes.DB, with no option condition.
    VaseBaseSizeTable = table(QStringLiteral("VaseBaseSizeTable"), QStringLiteral("QVKSizes.DB"));
    TempOrderTable = table(QStringLiteral("TempOrderTable"), QStringLiteral("VaseTemp.db"));
    VaseOrderTable = table(QStringLiteral("VaseOrderTable"), QStringLiteral("VaseOrder.DB"));
    NewRecords::attach(*this);
    openAll();
}

TVaseDM::~TVaseDM()
{
    if (VaseDM == this)
        VaseDM = nullptr;
}

}  // namespace data
