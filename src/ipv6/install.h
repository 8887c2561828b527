// Installs the IPv6 commands, argument checks and shows.
#pragma once

#include "common/registry.h"

namespace velmora {

void install_ipv6(Registry& registry);

}  // namespace velmora
