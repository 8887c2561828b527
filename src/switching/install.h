// Switching: VLANs, VTP, static MAC entries, port security and the spanning
// tree of the simulated switches.
#pragma once

#include "common/registry.h"

namespace velmora {

void install_switching(Registry& registry);

}  // namespace velmora
