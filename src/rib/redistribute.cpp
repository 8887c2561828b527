// Routes redistributed into a protocol.
#include <algorithm>

#include "rib/graph.h"
#include "rib/snapshot.h"

namespace velmora {

using namespace rib;

namespace {

int proto_of(RouteSource s) {
    return s == RouteSource::rip ? kRip : s == RouteSource::ospf ? kOspf : s == RouteSource::eigrp ? kEigrp : -1;
}

// OSPF area type of a router interface: "S" stub, "T" without summaries.
std::string area_type(const NetworkSnapshot& net, const RIf& f) {
    const InterfaceRow* o = net.ospf.by_ip(f.row->ip);
    return o ? o->int_area_type : std::string();
}

}  // namespace

// Routes other routers redistribute into a protocol this router runs:
// the source protocol's networks (or the static routes typed there) at
// the redistributing router, reached over the receiving protocol's
// adjacencies, with the metric the redistribution gives them.
//   RIP    the given metric one hop from that router, one more for each
//          further hop, none past 15; without a metric the hops alone.
//   EIGRP  distance 170, the composite of the seed metric's bandwidth
//          and delay taken on along the path (its lowest bandwidth, the
//          delays added); without a seed the path's own composite.
//   OSPF   type 2 externals of the given metric, 20 without one; stub
//          areas take none, and no default route is handed to OSPF.
// Static routes redistributed into RIP or EIGRP include the router's static
// default route, which the receivers take as their gateway of last resort.
// A network keeps the better route (rib/route.h); of two as good the one
// kept first stays.
void RouteTables::Impl::external_routes(int index, Candidates& best) const {
    if (net.redistributions.empty()) return;
    const Router& me = routers[static_cast<std::size_t>(index)];
    std::vector<Reach> paths[kProtocols];
    for (const auto& rd : net.redistributions) {
        const bool from_static = rd.from == RouteSource::static_route;
        const int into = proto_of(rd.into), from = proto_of(rd.from);
        if (into < 0 || (!from_static && (from < 0 || into == from))) continue;
        int source = -1;
        for (std::size_t i = 0; i < routers.size() && source < 0; ++i)
            if (net.dev_no_of(routers[i].name) == rd.dev_no) source = static_cast<int>(i);
        if (source < 0 || source == index) continue;
        bool runs = false, normal_area = false;
        for (const RIf& f : me.ifs)
            if (f.runs[into]) {
                runs = true;
                const std::string type = area_type(net, f);
                normal_area = normal_area || (type != "S" && type != "T");
            }
        if (!runs || (into == kOspf && !normal_area)) continue;
        if (paths[into].empty()) paths[into] = reach(index, static_cast<Proto>(into));
        const Reach& path = paths[into][static_cast<std::size_t>(source)];
        if (path.cost.dist == kInfinite || !path.first) continue;

        // The metric of the routes at this router; none when RIP's is
        // past its reach.
        std::uint64_t metric = 0;
        if (into == kRip) {
            // A metric of 0 is none; past 15 it reaches no one.
            const std::uint64_t given = rd.metric && *rd.metric > 0 ? static_cast<std::uint64_t>(*rd.metric) : 1;
            if (given > 15 || given + path.cost.dist - 1 > 15) continue;
            metric = given + path.cost.dist - 1;
        } else if (into == kOspf) {
            metric = rd.metric && *rd.metric >= 0 ? static_cast<std::uint64_t>(*rd.metric) : 20;
        } else if (rd.bandwidth && *rd.bandwidth > 0 && rd.delay && *rd.delay >= 0) {
            // The figures as the command takes them, at most 2^32 - 1.
            auto figure = [](std::int64_t v) {
                return std::min<std::uint64_t>(static_cast<std::uint64_t>(v), 0xffffffffu);
            };
            metric = eigrp_composite(std::min(figure(*rd.bandwidth), path.cost.min_bw),
                                     figure(*rd.delay) * 10 + path.cost.delay);
        } else {
            metric = path.cost.dist;
        }

        static constexpr RouteSource kOwn[] = {RouteSource::rip, RouteSource::ospf, RouteSource::eigrp};
        static constexpr RouteSource kExternal[] = {RouteSource::rip, RouteSource::ospf_external,
                                                    RouteSource::eigrp_external};
        const Router& rs = routers[static_cast<std::size_t>(source)];
        const std::vector<StaticRoute>* typed = nullptr;
        if (from_static) {
            auto it = net.static_routes.find(rd.dev_no);
            if (it != net.static_routes.end()) typed = &it->second;
        }
        for (const Route& r : internal_of(source).routes) {
            const Prefix& prefix = r.prefix;
            bool take = false;
            if (from_static) {
                if (r.source != RouteSource::static_route || (into == kOspf && prefix.mask == 0)) continue;
                // The static default route (ip route 0.0.0.0 0.0.0.0, kept as
                // the router's default gateway) goes with the typed ones.
                take = prefix == Prefix{0, 0};
                if (typed)
                    for (const StaticRoute& t : *typed)
                        take = take || t.destination == prefix;
            } else {
                take = r.source == kOwn[from];
                if (r.source == RouteSource::connected)
                    for (const RIf& f : rs.ifs) take = take || (f.prefix == prefix && f.runs[from]);
            }
            if (!take) continue;
            Route ext;
            ext.prefix = prefix;
            ext.via.push_back(*path.first);
            ext.source = kExternal[into];
            ext.distance = default_distance(ext.source);
            ext.metric = static_cast<std::uint32_t>(std::min<std::uint64_t>(metric, 0xffffffffu));
            offer(best, std::move(ext), Ties::keep_first);
        }
    }
}

}  // namespace velmora
