// Ping, traceroute, telnet and resume, clear arp-cache, static routes, the
// TFTP host test and show users, with the path search behind them.
#pragma once

#include "common/registry.h"

namespace velmora {

void install_packetpath(Registry& registry);

}  // namespace velmora
