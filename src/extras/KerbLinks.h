#pragma once
// Where the order editor reaches the kerbs dialog and the sundries list:
//
//   "Kerbs"      openKerbs      TKerbsForm
//   "Sundries"   openSundries   TSundryEditForm (which opens the kerbs dialog too)

namespace extras {

// Installs the openers above into orders::editorLinks(). Called once at start-up.
void installKerbLinks();

}  // namespace extras
