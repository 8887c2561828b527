// The one verdict on an interface's state (common/linkverdict.h), judged on
// a network snapshot: the route tables and every view read it.
#pragma once

#include <string_view>

#include "common/linkverdict.h"

namespace velmora {

struct NetworkSnapshot;

// A physical interface (a switch port and a host's included) is judged by
// the link rule on both ends of its cable, a loopback by its shutdown alone,
// a subinterface by its own shutdown and its interface's verdict, a switch's
// VLAN interface (vlan1, kept as FastEthernet1) by its shutdown and the ports
// of VLAN 1 and the trunks that are up. Not known for an interface the
// tables do not hold.
link::Verdict link_state(const NetworkSnapshot& net, std::string_view device, std::string_view int_name);

}  // namespace velmora
