#pragma once
// Where the order editor reaches the dialogs of an order's paperwork:
//
//   "Revisions"        openRevisions          TIncyChangesForm
//   inscription "Clear" openClearInscription  TClearInscriptionForm (the one kept from start-up)
//   "&R&&R" box        openRemoveAndRestore   TRNRForm at the system VAT rate
//
// Each opener shows its dialog modally over the editor; the editor does the rest (hiding
// itself, re-ticking its box, rebuilding).

namespace extras {

// Installs the openers above into orders::editorLinks(). Called once at start-up.
void installPaperworkLinks();

}  // namespace extras
