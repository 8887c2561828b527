// show ip route: the console router's route table, the one it forwards by,
// written as the listing; BGP's networks one hop away are added to it.
#include <fmt/format.h>

#include "common/ipv4.h"
#include "common/marker.h"
#include "common/routesource.h"
#include "packetpath/routetable.h"
#include "packetpath/snapcache.h"
#include "routing/routelisting.h"
#include "routing/routing.h"
#include "routing/rtcommon.h"
#include "show/show.h"

namespace velmora {

using namespace rt;

namespace {

std::uint32_t address_value(const std::string& dotted) { return parse_ipv4(dotted).value_or(0); }

// Whether the interface holding `address` is up (the first routing-view row
// with that address). An unset address names no interface.
bool interface_up(App& app, const std::string& address) {
    if (no_address(address)) return false;
    auto v = integer(app, fmt::format("SELECT int_status FROM {} WHERE ip = ?1 ORDER BY rowid LIMIT 1", tbl(app, "route_ip")),
                     {address});
    return v && *v != 0;
}

// BGP: over each of the router's BGP links whose far end is up, the
// neighbour's other up BGP interfaces. Networks the table already holds are
// left to it.
void add_bgp_routes(App& app, std::vector<ListedRoute>& out) {
    const std::string ip_table = tbl(app, "bgp_ip");
    const std::string dev_table = tbl(app, "bgp_dev");
    const std::string& me = app.state.device.current_device;
    const std::string neighbour_sql =
        fmt::format("SELECT i.ip_add, i.mask_add FROM {} i JOIN {} d ON d.dev_no = i.ref "
                    "WHERE d.dev_name = ?1 AND i.nw_protocol = '{}' AND i.next_hop_devname <> ?2 AND i.int_status = 1 "
                    "ORDER BY i.rowid",
                    ip_table, dev_table, letter_of(RouteSource::bgp));
    for (const auto& link : rows(app,
                                 fmt::format("SELECT i.int_name, i.next_hop_devname, i.next_hopip FROM {} i "
                                             "JOIN {} d ON d.dev_no = i.ref "
                                             "WHERE d.dev_name = ?1 AND i.nw_protocol = '{}' AND i.int_status = 1 "
                                             "ORDER BY i.rowid",
                                             ip_table, dev_table, letter_of(RouteSource::bgp)),
                                 {me})) {
        if (!interface_up(app, link[2])) continue;
        for (const auto& r : rows(app, neighbour_sql, {link[1], me})) {
            const std::string network = network_text(r[0], r[1]);
            if (network.empty()) continue;
            ListedRoute route;
            route.network = address_value(network);
            route.mask = address_value(r[1]);
            bool known = false;
            for (const auto& o : out) known = known || (o.network == route.network && o.mask == route.mask);
            if (known) continue;
            route.kind = ListedRoute::Kind::learned;
            route.code = "B";
            route.distance = default_distance(RouteSource::bgp);
            route.next_hop = link[2];
            route.interface = link[0];
            out.push_back(std::move(route));
        }
    }
}

}  // namespace

std::vector<ListedRoute> listed_routes(const RouteTable& table) {
    std::vector<ListedRoute> out;
    out.reserve(table.routes.size());
    for (const Route& r : table.routes) {
        if (r.via.empty()) continue;
        const Hop& hop = r.via.front();  // the path the router forwards by
        ListedRoute l;
        l.network = r.prefix.network;
        l.mask = r.prefix.mask;
        l.distance = r.distance;
        l.metric = r.metric;
        l.next_hop = hop.next_hop;
        l.interface = hop.exit_interface;
        using Kind = ListedRoute::Kind;
        switch (r.source) {
        case RouteSource::connected: l.kind = Kind::connected, l.code = "C"; break;
        case RouteSource::static_route: l.kind = Kind::static_route, l.code = "S"; break;
        case RouteSource::rip: l.kind = Kind::learned, l.code = "R"; break;
        case RouteSource::ospf: l.kind = Kind::learned, l.code = r.inter_area ? "O IA" : "O"; break;
        case RouteSource::eigrp: l.kind = Kind::learned, l.code = "D"; break;
        case RouteSource::bgp: l.kind = Kind::learned, l.code = "B"; break;
        case RouteSource::ospf_external: l.kind = Kind::external, l.code = "O E2"; break;
        case RouteSource::eigrp_external: l.kind = Kind::external, l.code = "D EX"; break;
        case RouteSource::none:
        case RouteSource::default_route: continue;  // never in a table
        }
        out.push_back(std::move(l));
    }
    return out;
}

std::string ip_route_text(App& app) {
    // The tables ping and traceroute forward by, kept while the network
    // stays as it is.
    const auto kept = kept_network(app);
    std::vector<ListedRoute> routes = listed_routes(kept->routes.of(app.state.device.current_device));
    add_bgp_routes(app, routes);
    return route_listing(routes);
}

void show_ip_route(App& app, ShowRun& run) {
    run.scratch.open();
    run.scratch.print(ip_route_text(app));
}

}  // namespace velmora
