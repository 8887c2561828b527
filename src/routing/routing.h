// IPv4 routing protocols and route tables. The commands mark the interface
// rows of the per-protocol tables (the protocol letter, OSPF areas and
// backbone flags, the EIGRP AS numbers, the redistributions); the route
// table each router forwards by is computed from those marks with the
// network snapshot, and show ip route lists it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/app.h"
#include "common/registry.h"
#include "common/routesource.h"
#include "rib/bgpview.h"
#include "routing/routelisting.h"

namespace velmora {

struct ShowRun;
class RouteTable;
class RouteTables;

// ---------------------------------------------------- network statements
// Marks every interface of the console's router that the statement covers
// with the letter of the router mode: RIP and EIGRP's short form cover the
// classful network of the typed address, OSPF and EIGRP with a wildcard the
// addresses the wildcard matches, BGP the interface whose own network is the
// typed one. OSPF also records the area, tells the neighbour and keeps the
// backbone flags.
void cmd_router_network(App& app, const std::string& network, const std::string& wildcard, int area);
void ospf_network_area(App& app, const std::string& address, int area);
// Takes the protocol of the router mode off the whole router, with its
// statements and redistribution, and resets its NAT protocol marks. An EIGRP
// AS number the router does not run changes nothing.
void cmd_no_router(App& app, const LineWords& words);
// Takes one network statement back: the interfaces the statement covers (as
// the statement itself would cover them) stop running the protocol of the
// router mode; the router's other interfaces keep it. When the protocol then
// runs on none of the router's interfaces, the NAT protocol marks are reset
// as for the removal of the router.
void cmd_no_router_network(App& app, const std::string& network, const std::string& wildcard);
// Runs RIP, EIGRP and OSPF on the interfaces of the router whose addresses
// its kept statements cover, and on no others (OSPF in the area of the last
// covering statement): what an interface runs follows its address, whatever
// was typed first. A protocol of which the router keeps no statement (a
// network from an older file) stays as it runs.
void apply_network_statements(App& app, const std::string& device);

// ------------------------------------------------------ EIGRP AS numbers
void cmd_router_eigrp_as(App& app, const LineWords& words);
// The router's AS number: its first eigrp_asnum row, 0 when it has none.
std::int64_t eigrp_as_of_device(App& app, const std::string& device);

// ----------------------------------------------- OSPF stubs, virtual links
// Reply texts: a refusal, or "" when accepted.
std::string cmd_ospf_area_stub(App& app, int area, const std::string& type);
std::string cmd_ospf_area_virtual_link(App& app, int area, const std::string& router_id);

// -------------------------------------------------------- redistribution
void cmd_redistribute_rip(App& app, const LineWords& words);
void cmd_redistribute_eigrp(App& app, const LineWords& words);
void cmd_redistribute_ospf(App& app, const LineWords& words);
// Stores the sources waiting on this router for this router mode, with the
// metric the line gives.
void cmd_default_metric(App& app, const LineWords& words);
// The source words waiting on a router for a router mode (RIP, EIGRP).
std::vector<std::string> pending_redistribution(const SimState& state, const std::string& device,
                                                RouteSource protocol);
// Forgets the sources waiting on a router for a router mode.
void drop_pending_redistribution(SimState& state, const std::string& device, RouteSource protocol);

// ---------------------------------------------------------- route table
// The lines of a router's table as show ip route lists them: each network
// by the path the router forwards by.
std::vector<ListedRoute> listed_routes(const RouteTable& table);
// The whole route table of the console's router as show ip route prints it.
std::string ip_route_text(App& app);

// ------------------------------------------------------------------- BGP
// The dev_no of a device in the BGP device table; 0 when it has none.
std::int64_t bgp_dev_ref(App& app, const std::string& device);
// True when the router's first BGP row carries this (non-zero) AS number.
bool bgp_as_matches(App& app, std::int64_t ref, std::int64_t as);
// The device at the far end of the router's link to `address`, when that
// link carries the AS number of the last router bgp command; "" otherwise.
std::string bgp_neighbor_device(App& app, const std::string& address, std::int64_t ref);
// Whether the console's router has a peer group of that name.
bool bgp_peer_group_exists(App& app, const std::string& name);
bool bgp_neighbor_exists(App& app, const std::string& address, std::int64_t ref);
// Greatest address of the router's BGP interfaces, the unassigned marker
// when none.
std::string bgp_router_id(App& app, std::int64_t ref);
// A router's OSPF router id by the route tables; empty when it has none.
std::string ospf_router_id(App& app, const std::string& device);

void cmd_bgp_neighbor(App& app, const LineWords& words);
void cmd_bgp_neighbor_shutdown(App& app, const LineWords& words);
void cmd_clear_ip_bgp(App& app, const LineWords& words);
void cmd_bgp_default_local_pref(App& app, const LineWords& words);

std::vector<std::string> ip_bgp_lines(App& app);
// show ip bgp of a router: every network it holds by BGP, its own and those
// learned over its established sessions.
std::vector<std::string> ip_bgp_lines(const RouteTables& tables, const std::string& device);
std::vector<std::string> ip_bgp_neighbors_lines(App& app);
std::vector<std::string> ip_bgp_summary_lines(App& app);

// ------------------------------------------------------------ route maps
void cmd_route_map(App& app, const LineWords& words);
void cmd_route_map_clause(App& app, const LineWords& words);
std::vector<std::string> route_map_lines(App& app);

// --------------------------------------------------------- debug traces
void cmd_debug_ip_rip(App& app);
void cmd_debug_eigrp(App& app);
// The traces of a router, line by line, from its tables: for each adjacency
// the networks held through it, and (RIP) the updates sent out of each
// interface; EIGRP ends with an external line for the router's first static
// route when the trace names its network.
std::vector<std::string> rip_debug_lines(const RouteTables& tables, const std::string& device);
std::vector<std::string> eigrp_debug_lines(const RouteTables& tables, const std::string& device);

// ------------------------------------------------------ protocol shows
std::string ip_protocols_text(App& app);
std::string ip_eigrp_topology_text(App& app);
std::string ip_ospf_text(App& app);
std::string ip_ospf_neighbor_text(App& app);
// OSPF on an interface of the console router that runs it, as
// `show ip ospf interface` describes it.
std::optional<ShowHooks::OspfInterface> ospf_interface(App& app, const std::string& iface);
// The neighbour tables of a router as its tables form the adjacencies; the
// OSPF one names each neighbour by its router id.
std::string ip_ospf_neighbor_text(const RouteTables& tables, const std::string& device,
                                  const std::function<std::string(const std::string&)>& router_id);
std::string ip_eigrp_neighbors_text(const RouteTables& tables, const std::string& device);
std::string ip_ospf_database_text(App& app);
std::string ip_eigrp_neighbors_text(App& app);

// Show arms (they print into the run's scratch output).
void show_ip_route(App& app, ShowRun& run);
void show_ip_protocols(App& app, ShowRun& run);
void show_ip_eigrp_topology(App& app, ShowRun& run);
void show_ip_ospf(App& app, ShowRun& run);
void show_ip_ospf_neighbor(App& app, ShowRun& run);
void show_ip_ospf_database(App& app, ShowRun& run);
void show_ip_eigrp_neighbors(App& app, ShowRun& run);
void show_ip_bgp(App& app, ShowRun& run);
void show_ip_bgp_neighbors(App& app, ShowRun& run);
void show_ip_bgp_summary(App& app, ShowRun& run);
void show_route_map(App& app, ShowRun& run);

}  // namespace velmora
