#pragma once
// Where the order editor reaches the catalogue: its "Catalogue" button opens TOrderFromCat
// (openCatalogue) modally over the editor at the system VAT rate, and frees it.

namespace catalogue {

// Installs the opener above into orders::editorLinks(). Called once at start-up.
void installCatalogueLinks();

}  // namespace catalogue
