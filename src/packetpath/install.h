// Ping, clear arp-cache, static routes and the TFTP host test, with the path
// search behind them.
#pragma once

#include "common/registry.h"

namespace velmora {

void install_packetpath(Registry& registry);

}  // namespace velmora
