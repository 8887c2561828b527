// The adjacencies, BGP choices and EIGRP path figures of the route tables,
// as the views read them.
#include <algorithm>

#include "common/text.h"
#include "rib/graph.h"
#include "rib/routetable.h"
#include "rib/snapshot.h"

namespace velmora {

using namespace rib;

namespace {

// The result indexes the per-protocol edge lists; -1 marks a source that has none, and must be
// tested before indexing.
int proto_of(RouteSource s) {
    return s == RouteSource::rip ? kRip : s == RouteSource::ospf ? kOspf : s == RouteSource::eigrp ? kEigrp : -1;
}

// A router's adjacencies of one protocol by its interfaces in table order,
// then by the neighbours in table order.
std::vector<Edge> sorted_edges(const RouteTables::Impl& g, int router, int proto) {
    // A copy is sorted, so the shared graph keeps its own edge order.
    std::vector<Edge> out = g.edges[proto][static_cast<std::size_t>(router)];
    // The last key, the neighbour's interface, settles the order when one exit interface has two
    // edges to the same neighbour.
    std::sort(out.begin(), out.end(), [](const Edge& a, const Edge& b) {
        if (a.exit_if != b.exit_if) return a.exit_if < b.exit_if;
        if (a.to != b.to) return a.to < b.to;
        return a.to_if < b.to_if;
    });
    return out;
}

// An edge holds only indexes: exit_if counts in this router's interfaces, to_if in the
// neighbour's, so the two must not be swapped.
Adjacency adjacency_of(const RouteTables::Impl& g, int router, const Edge& e) {
    const RIf& mine = g.routers[static_cast<std::size_t>(router)].ifs[static_cast<std::size_t>(e.exit_if)];
    const Router& to = g.routers[static_cast<std::size_t>(e.to)];
    const RIf& far = to.ifs[static_cast<std::size_t>(e.to_if)];
    return Adjacency{mine.row->int_name, mine.row->ip, to.name, far.row->int_name, far.row->ip};
}

}  // namespace

// An unknown device or a protocol without adjacencies gives an empty list, not an error.
std::vector<Adjacency> RouteTables::adjacencies(std::string_view device, RouteSource protocol) const {
    const Impl& g = *impl_;
    const int proto = proto_of(protocol);
    auto it = g.router_index.find(to_lower(device));
    if (proto < 0 || it == g.router_index.end()) return {};
    std::vector<Adjacency> out;
    for (const Edge& e : sorted_edges(g, it->second, proto)) out.push_back(adjacency_of(g, it->second, e));
    return out;
}

// Lists one entry for each prefix the device holds a BGP choice for, in the order of g.ordered.
std::vector<BgpHeld> RouteTables::bgp_held(std::string_view device) const {
    const Impl& g = *impl_;
    auto it = g.router_index.find(to_lower(device));
    if (it == g.router_index.end()) return {};
    // Speakers and best choices are both indexed by the router's number.
    const BgpRibs& ribs = g.bgp_tables();
    const std::size_t index = static_cast<std::size_t>(it->second);
    const BgpSpeaker& me = ribs.speakers[index];
    const std::vector<BgpChoice>& held = ribs.best[index];
    std::vector<BgpHeld> out;
    for (int pid : g.ordered) {
        // The list of choices can be shorter than the prefix numbering; a prefix past its end is
        // one not held.
        if (static_cast<std::size_t>(pid) >= held.size()) continue;
        const BgpChoice& c = held[static_cast<std::size_t>(pid)];
        if (!c.held) continue;
        BgpHeld h;
        h.prefix = g.prefixes[static_cast<std::size_t>(pid)];
        h.own = c.own;
        // A router's own networks weigh 32768, as a device weighs the routes
        // it originates; a learned one weighs what its neighbour is given.
        if (c.own) h.weight = 32768;
        // An own network has no peer to look up, so its next hop, exit interface and AS path keep
        // their defaults.
        if (!c.own) {
            const BgpPeer& peer = me.peers[static_cast<std::size_t>(c.peer)];
            h.internal = c.internal;
            h.next_hop = peer.address;
            h.exit_interface = peer.exit->row->int_name;
            h.weight = c.weight;
            // AS paths are chains: each entry holds one AS and the index of the rest, and a
            // negative index ends it. If entry 5 is AS 65001 with rest 2, and entry 2 is AS 65002
            // with rest -1, path 5 gives 65001, 65002.
            for (int p = c.path; p >= 0; p = ribs.paths[static_cast<std::size_t>(p)].rest)
                h.as_path.push_back(ribs.paths[static_cast<std::size_t>(p)].as);
        }
        out.push_back(std::move(h));
    }
    return out;
}

// Pairs each EIGRP adjacency with the routes that leave through it, giving the figures from the
// neighbour onward and those of the whole path from this device. A route with two next hops can
// appear once under each neighbour.
std::vector<EigrpLearned> RouteTables::eigrp_learned(std::string_view device) const {
    const Impl& g = *impl_;
    auto it = g.router_index.find(to_lower(device));
    if (it == g.router_index.end()) return {};
    const int router = it->second;
    const std::vector<Edge> edges = sorted_edges(g, router, kEigrp);
    if (edges.empty()) return {};
    const RouteTable& table = of(device);
    const Router& me = g.routers[static_cast<std::size_t>(router)];
    std::vector<EigrpLearned> out;
    for (const Edge& e : edges) {
        const Adjacency adjacency = adjacency_of(g, router, e);
        const RIf& exit = me.ifs[static_cast<std::size_t>(e.exit_if)];
        // Empty means not computed yet, so a neighbour that carries no route costs no path search.
        std::vector<Impl::Reach> from_neighbour;  // computed for the first route through it
        for (const Route& r : table.routes) {
            if (r.source != RouteSource::eigrp) continue;
            bool through = false;
            // Address and interface must both match, which ties the hop to this one adjacency.
            for (const Hop& h : r.via)
                through = through || (h.next_hop() == adjacency.neighbour_address && h.exit_interface() == adjacency.interface);
            if (!through) continue;
            if (from_neighbour.empty()) from_neighbour = g.reach(e.to, kEigrp);
            // The neighbour's own best path to the network.
            EigrpLearned l{r.prefix, adjacency, {}, {}};
            std::uint64_t best = kInfinite;
            // Any router with an EIGRP interface in the prefix can end the path, so all those the
            // neighbour reaches are compared.
            for (std::size_t u = 0; u < g.routers.size(); ++u) {
                const PathCost& at = from_neighbour[u].cost;
                if (at.dist == kInfinite) continue;
                for (const RIf& f : g.routers[u].ifs) {
                    if (!f.runs[kEigrp] || !(f.prefix == r.prefix)) continue;
                    // Bandwidth is the smallest along the path and delay is the sum: a path of
                    // 1544 and 2000 ending on an interface of 100000 and 100 gives 1544 and 2100.
                    const EigrpFigures fig{std::min(at.min_bw, f.bandwidth), at.delay + f.delay};
                    const std::uint64_t metric = eigrp_composite(fig.bandwidth, fig.delay);
                    // The strict comparison keeps the first router in index order when metrics
                    // tie.
                    if (metric < best) {
                        best = metric;
                        l.reported = fig;
                    }
                }
            }
            if (best == kInfinite) continue;
            // The device's own exit interface is added the same way: with 10000 and 1000, a
            // reported 1544 and 2100 becomes 1544 and 3100.
            l.path = {std::min(exit.bandwidth, l.reported.bandwidth), exit.delay + l.reported.delay};
            out.push_back(std::move(l));
        }
    }
    return out;
}

}  // namespace velmora
