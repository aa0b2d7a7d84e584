#pragma once
// Puts the vase chooser into the order editor's links.

namespace catalogue {

void installVaseLinks();

}  // namespace catalogue
