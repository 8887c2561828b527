/*
 * Fills the caller's registry with the routing code's entry points, so that code holding the
 * registry can reach them without naming the routing functions. Nothing is run here; each
 * assignment replaces what the slot held before.
 */
#include "routing/install.h"

#include "routing/routing.h"

namespace velmora {

void install_routing(Registry& registry) {
    Handlers& h = registry.handlers;
    // One handler serves RIP, EIGRP, OSPF and BGP: it takes the protocol from the current router
    // mode, not from an argument.
    h.cmd_router_network = cmd_router_network;
    h.cmd_no_router = cmd_no_router;
    h.cmd_no_router_network = cmd_no_router_network;
    // Takes a device name instead of typed words, and marks that device's interfaces again from
    // its kept network statements.
    h.apply_network_statements = apply_network_statements;
    h.cmd_router_eigrp_as = cmd_router_eigrp_as;
    h.cmd_ospf_area_stub = cmd_ospf_area_stub;
    h.cmd_ospf_area_virtual_link = cmd_ospf_area_virtual_link;
    h.cmd_redistribute_rip = cmd_redistribute_rip;
    h.cmd_redistribute_eigrp = cmd_redistribute_eigrp;
    h.cmd_redistribute_ospf = cmd_redistribute_ospf;
    h.cmd_default_metric = cmd_default_metric;
    h.cmd_bgp_neighbor = cmd_bgp_neighbor;
    h.cmd_bgp_neighbor_shutdown = cmd_bgp_neighbor_shutdown;
    h.cmd_clear_ip_bgp = cmd_clear_ip_bgp;
    h.cmd_bgp_default_local_pref = cmd_bgp_default_local_pref;
    h.cmd_route_map = cmd_route_map;
    h.cmd_route_map_clause = cmd_route_map_clause;
    h.cmd_debug_ip_rip = cmd_debug_ip_rip;
    h.cmd_debug_eigrp = cmd_debug_eigrp;

    // Must stay a reference: slots set on a copy would be lost on return.
    ShowHooks& s = registry.shows;
    s.ip_route = show_ip_route;
    s.ip_protocols = show_ip_protocols;
    s.ip_eigrp_topology = show_ip_eigrp_topology;
    s.ip_ospf = show_ip_ospf;
    s.ip_ospf_neighbor = show_ip_ospf_neighbor;
    s.ip_ospf_database = show_ip_ospf_database;
    s.ip_eigrp_neighbors = show_ip_eigrp_neighbors;
    s.ospf_interface = ospf_interface;
    s.ip_bgp = show_ip_bgp;
    s.ip_bgp_neighbors = show_ip_bgp_neighbors;
    s.ip_bgp_summary = show_ip_bgp_summary;
    s.route_map = show_route_map;
    s.ospf_router_id = ospf_router_id;
}

}  // namespace velmora
