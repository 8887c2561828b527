// Interfaces, addresses and WAN links: the executor of the interface modes
// and the handlers of the interface commands.
#pragma once

#include "common/registry.h"

namespace velmora {

void install_interfaces(Registry& registry);

}  // namespace velmora
