// IPv6 on the simulated routers: interface addresses (typed in full, or a
// 64-bit prefix with a generated EUI-64 identifier) and link-local addresses,
// unicast routing per router, RIPng, OSPFv3 and EIGRP for IPv6, their shows,
// and ping and traceroute over the routers' IPv6 route tables
// (rib/ipv6table.h).
//
// IPV_Info holds one row per router interface; the four protocol tables hold
// what the protocol commands configured. Addresses are compared without
// regard to letter case and shown as typed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/app.h"

namespace velmora {

struct ShowRun;
class Ipv6RouteTable;
class Ipv6RouteTables;

// ------------------------------------------------------ argument checks
// Set the mode's prefix length and entered address as the interpreter needs.
std::string check_ipv6_prefix(App& app, const std::string& prefix, const std::string& length);
std::string check_ipv6_eui64_prefix(App& app, const std::string& prefix, const std::string& rest);
bool check_ipv6_prefix_syntax(App& app, const std::string& prefix, const std::string& length);
bool check_ipv6_address(App& app, const std::string& address);

// ------------------------------------------- addresses and unicast routing
// ipv6 address with the checked argument (8 groups, or 4 for eui-64).
void cmd_ipv6_address(App& app, const std::string& prefix);
// ipv6 enable: the interface's link-local address.
void cmd_ipv6_enable(App& app);
// ipv6 unicast-routing on the console device.
void cmd_ipv6_unicast_routing(App& app);
// The device's unicast-routing setting ("enable" when on); "" when none.
std::string ipv6_unicast_routing_state(App& app, const std::string& device);

// ---------------------------------------------------- routing protocols
void cmd_ipv6_ospf(App& app, const LineWords& words);
void cmd_ipv6_rip(App& app, const LineWords& words);
void cmd_ipv6_router_rip_sub(App& app, const LineWords& words);
void cmd_ipv6_eigrp(App& app, const LineWords& words);

// ----------------------------------------------------------------- shows
void show_ipv6_rip(App& app, ShowRun& run);  // ipv6 rip or ipv6 protocols, by run.text
void show_ipv6_ospf(App& app, ShowRun& run);
void show_ipv6_route(App& app, ShowRun& run);
// The route lines of show ipv6 route for a router's table (two lines a
// route: the route and its via line), between the legend and the fixed routes.
std::vector<std::string> ipv6_route_lines(const Ipv6RouteTable& table);
void show_ipv6_interface(App& app, ShowRun& run);
// show interfaces loopback: true when the loopback is disabled (the one line
// is in the page buffer and the show ends).
bool show_interfaces_loopback(App& app, ShowRun& run);

// ---------------------------------------------------- path search, ping
// What one IPv6 echo leaves: its path (the address it left the start router
// by, then the address it entered each router at and the one it left by),
// empty when the echo or its reply was dropped; the first next hop.
struct Ipv6SearchResult {
    std::vector<std::string> path;
    std::string next_hop_ip, next_hop_mask;
    std::string deep_next_hop_ip, deep_next_hop_device, deep_next_hop_mask;
    bool found() const { return !path.empty(); }
};
// The echo from the router `start_device` to `target` (full form) over the
// kept snapshot's route tables.
Ipv6SearchResult ipv6_path_search(App& app, const std::string& start_device, const std::string& target);

// An echo from a router to an address (full form) and its reply over the
// route tables: the echo's path (the address it left the router by, then
// for each router reached the address it entered at and the one it left by)
// when both got through; empty when either was dropped.
std::vector<std::string> ipv6_echo(const Ipv6RouteTables& tables, const std::string& device,
                                   const std::string& target);

// ping ipv6: reachable or not; `target_ip` receives the target as compared.
bool cmd_ping_ipv6(App& app, const LineWords& words, std::string& target_ip);
// traceroute ipv6: leaves its whole reply.
void cmd_traceroute_ipv6(App& app, const LineWords& words);

}  // namespace velmora
