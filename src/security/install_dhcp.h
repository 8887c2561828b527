// Installs the DHCP commands, the binding show and the lease lookups.
#pragma once

#include "common/registry.h"

namespace velmora {

void install_dhcp(Registry& registry);

}  // namespace velmora
