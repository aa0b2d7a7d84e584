/*
 * Builds the catalogue module: eleven views over five tables, several of them sharing one table
 * with a different condition or index. It then hands the module to NewRecords and opens every
 * view. The global CatDM names the module from the start of construction until it is destroyed.
 */
#include "data/dmCat.h"

#include "data/NewRecords.h"

namespace data {

TCatDM* CatDM = nullptr;

TCatDM::TCatDM(QObject* parent)
    : DataModule(QStringLiteral("CatDM"), QStringLiteral("CatDatabase"), QStringLiteral("CatDB"), parent)
{
    CatDM = this;
    // QVK.DB is seen three ways: QVKTable keeps rows where IsVase is false, AllQVKTable keeps
    // every row, and VaseTable keeps only vases.
    QVKTable = table(QStringLiteral("QVKTable"), QStringLiteral("QVK.DB"), QStringLiteral("IsVase = false"), {}, QStringLiteral("QVK"));
    AllQVKTable = table(QStringLiteral("AllQVKTable"), QStringLiteral("QVK.DB"));
    VaseTable = table(QStringLiteral("VaseTable"), QStringLiteral("QVK.DB"), QStringLiteral("IsVase"));
    QVKColourTable = table(QStringLiteral("QVKColourTable"), QStringLiteral("QVK_Colours.DB"));
    ColourLookupTable = table(QStringLiteral("ColourLookupTable"), QStringLiteral("QVK_Colours.DB"), {}, QStringLiteral("iColour"));
    ColourCopyTable = table(QStringLiteral("ColourCopyTable"), QStringLiteral("QVK_Colours.DB"));
    QVKSizeTable = table(QStringLiteral("QVKSizeTable"), QStringLiteral("QVKSizes.db"));
    // HeadSizesTable and BaseSizeTable split QVKSizes.db by its option letter, H or B, while
    // QVKSizeTable keeps every row.
    HeadSizesTable = table(QStringLiteral("HeadSizesTable"), QStringLiteral("QVKSizes.db"), QStringLiteral("option='H'"), {}, QStringLiteral("ExcVat"));
    BaseSizeTable = table(QStringLiteral("BaseSizeTable"), QStringLiteral("QVKSizes.db"), QStringLiteral("option='B'"), {}, QStringLiteral("ExcVat"));
    IncriptionTable = table(QStringLiteral("IncriptionTable"), QStringLiteral("Inscriptions.DB"));
    OptionsTable = table(QStringLiteral("OptionsTable"), QStringLiteral("Options.DB"));
    // Called once every view exists and before any view is opened.
    NewRecords::attach(*this);
    openAll();
}

TCatDM::~TCatDM()
{
    // Cleared only while it still points here, so a module made later keeps its place in the
    // global.
    if (CatDM == this)
        CatDM = nullptr;
}

}  // namespace data
