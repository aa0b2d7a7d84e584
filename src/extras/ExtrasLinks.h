#pragma once
// Where the order editor reaches the extras dialogs of the order header:
//
//   "&Clean" box                  openCleaning       TCleaningForm at the system VAT rate
//   "Tubs" box                    openTubs           TTubsForm
//   "Extra &Flower Container" box openFlowerContainer TFlowerForm
//   "Etching"                     openEtching        TEtchingsForm
//   "Discount"                    openDiscount       TDiscountForm
//   "Custom Order"                openCustomStone    TCustomStoneForm
//   "&Photo Tile" box             openPhotoTile      TOrderPhotoTileForm
//
// Each opener shows its dialog modally over the editor and frees it; the editor does the
// rest (hiding itself, rebuilding, badges). The main window opens the photo tile price
// list with extras::openPhotoTilePrices() (frmPhotoTiles.h).

namespace extras {

// Installs the openers above into orders::editorLinks(). Called once at start-up.
void installExtrasLinks();

}  // namespace extras
