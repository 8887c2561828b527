// Routing protocols and route tables: the handlers of the router modes and
// the routing shows.
#pragma once

#include "common/registry.h"

namespace velmora {

void install_routing(Registry& registry);

}  // namespace velmora
