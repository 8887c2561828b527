#include "routing/install.h"

#include "routing/routing.h"

namespace velmora {

void install_routing(Registry& registry) {
    Handlers& h = registry.handlers;
    h.cmd_router_network = cmd_router_network;
    h.cmd_no_router = cmd_no_router;
    h.cmd_router_eigrp_as = cmd_router_eigrp_as;
    h.cmd_ospf_area_stub = cmd_ospf_area_stub;
    h.cmd_ospf_area_virtual_link = cmd_ospf_area_virtual_link;
    h.cmd_redistribute_rip = cmd_redistribute_rip;
    h.cmd_redistribute_eigrp = cmd_redistribute_eigrp;
    h.cmd_redistribute_ospf = cmd_redistribute_ospf;
    h.cmd_default_metric = cmd_default_metric;

    ShowHooks& s = registry.shows;
    s.ip_route = show_ip_route;
    s.ip_protocols = show_ip_protocols;
    s.ip_eigrp_topology = show_ip_eigrp_topology;
    s.ip_ospf = show_ip_ospf;
    s.ip_ospf_neighbor = show_ip_ospf_neighbor;
    s.ip_ospf_database = show_ip_ospf_database;
    s.ip_eigrp_neighbors = show_ip_eigrp_neighbors;
}

}  // namespace velmora
