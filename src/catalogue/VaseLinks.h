#pragma once
// Puts the vase chooser into the order editor's links, and the vase editor into the chooser.

namespace catalogue {

void installVaseLinks();

}  // namespace catalogue
