// show ip route: the console router's route table, the one it forwards by,
// written as the listing.
#include "common/routesource.h"
#include "rib/routetable.h"
#include "rib/snapcache.h"
#include "routing/routelisting.h"
#include "routing/routing.h"
#include "show/show.h"

namespace velmora {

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
        l.next_hop = hop.gateway();
        l.interface = hop.exit_interface();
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
        // The further paths, each as the listing prints it once: a static
        // route by a next hop prints no interface.
        const bool by_next_hop = l.kind == Kind::static_route;
        auto listed = [&](const ListedRoute::Path& p) {
            auto same = [&](const std::string& next_hop, const std::string& interface) {
                return next_hop == p.next_hop && ((by_next_hop && !p.next_hop.empty()) || interface == p.interface);
            };
            if (same(l.next_hop, l.interface)) return true;
            for (const ListedRoute::Path& f : l.further)
                if (same(f.next_hop, f.interface)) return true;
            return false;
        };
        for (std::size_t i = 1; i < r.via.size(); ++i) {
            ListedRoute::Path p{r.via[i].gateway(), r.via[i].exit_interface()};
            if (!listed(p)) l.further.push_back(std::move(p));
        }
        out.push_back(std::move(l));
    }
    return out;
}

std::string ip_route_text(App& app) {
    // The tables ping and traceroute forward by, kept while the network
    // stays as it is.
    const auto kept = kept_network(app);
    return route_listing(listed_routes(kept->routes.of(app.state.device.current_device)));
}

void show_ip_route(App& app, ShowRun& run) {
    run.scratch.open();
    run.scratch.print(ip_route_text(app));
}

}  // namespace velmora
