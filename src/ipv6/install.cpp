/*
 * Fills the handler and show slots of the registry with the IPv6 functions, so that code holding
 * only the registry can reach them. Nothing runs here: each line stores a function, a second call
 * stores the same ones again, and slots not named keep what they held.
 */
#include "ipv6/install.h"

#include "ipv6/ipv6.h"

namespace velmora {

void install_ipv6(Registry& registry) {
    Handlers& h = registry.handlers;
    h.cmd_ipv6_enable = cmd_ipv6_enable;
    h.cmd_ping_ipv6 = cmd_ping_ipv6;
    h.cmd_traceroute_ipv6 = cmd_traceroute_ipv6;
    h.cmd_ipv6_address = cmd_ipv6_address;
    h.cmd_ipv6_ospf = cmd_ipv6_ospf;
    h.cmd_ipv6_rip = cmd_ipv6_rip;
    h.cmd_ipv6_router_rip_sub = cmd_ipv6_router_rip_sub;
    h.cmd_ipv6_eigrp = cmd_ipv6_eigrp;
    h.cmd_ipv6_unicast_routing = cmd_ipv6_unicast_routing;
    h.check_ipv6_eui64_prefix = check_ipv6_eui64_prefix;
    h.check_ipv6_prefix = check_ipv6_prefix;
    h.check_ipv6_address = check_ipv6_address;
    h.check_ipv6_prefix_syntax = check_ipv6_prefix_syntax;

    ShowHooks& s = registry.shows;
    s.ipv6_rip = show_ipv6_rip;
    s.ipv6_ospf = show_ipv6_ospf;
    s.ipv6_route = show_ipv6_route;
    s.ipv6_interface = show_ipv6_interface;
    s.interfaces_loopback = show_interfaces_loopback;
}

}  // namespace velmora
