// The shortest-path pass of the routing protocols, and the routes each
// protocol gives a router.
//
// One pass serves every protocol; what differs is the metric policy:
//   RIP    hops; a path ends past 15;
//   OSPF   the sum of the costs (10^8 / bandwidth) of the interfaces left,
//          and of the network's own interface; a path leaves an area for
//          another only through area 0 or over a virtual link;
//   EIGRP  the composite of the path's lowest bandwidth and summed delay.
#include <algorithm>
#include <queue>
#include <unordered_map>

#include "common/text.h"
#include "rib/graph.h"
#include "rib/snapshot.h"

namespace velmora {

using namespace rib;

int FirstHopSets::merged(int a, int b) {
    if (a == b || a < 0) return a < 0 ? b : a;
    if (b < 0) return a;
    bool missing = false;
    for (const int* h = begin(b); h != end(b); ++h) missing = missing || std::find(begin(a), end(a), *h) == end(a);
    if (!missing) return a;
    // The new set goes at the pool's end: copied by index, as the pool may
    // grow under it.
    const int start = static_cast<int>(pool.size());
    const auto [a_start, a_size] = sets[static_cast<std::size_t>(a)];
    const auto [b_start, b_size] = sets[static_cast<std::size_t>(b)];
    for (int i = 0; i < a_size; ++i) pool.push_back(pool[static_cast<std::size_t>(a_start + i)]);
    for (int i = 0; i < b_size; ++i) {
        const int h = pool[static_cast<std::size_t>(b_start + i)];
        if (std::find(pool.begin() + start, pool.end(), h) == pool.end()) pool.push_back(h);
    }
    sets.emplace_back(start, static_cast<int>(pool.size()) - start);
    return static_cast<int>(sets.size()) - 1;
}

// OSPF: a router passes traffic from one area into another only through the
// backbone, or over a virtual link.
bool RouteTables::Impl::crossing_ok(int router, int from_area_index, int to_area_index) const {
    if (from_area_index < 0 || from_area_index == to_area_index) return true;
    // An area stub without summaries is not led out of: its routers learn no
    // networks of other areas.
    for (const RIf& f : routers[static_cast<std::size_t>(router)].ifs)
        if (f.area_index == from_area_index && f.runs[kOspf] && f.no_summary) return false;
    if (from_area_index == 0 || to_area_index == 0) return true;
    return routers[static_cast<std::size_t>(router)].virtual_link;
}

namespace {

// What a protocol makes of a path.
struct MetricPolicy {
    const RouteTables::Impl& g;
    Proto proto;

    // The cost of a path from `router` (arrived in `arrival_area`) on over
    // its interface `exit`, and the area it enters; none where the protocol
    // goes no further.
    std::optional<PathCost> extend(int router, int arrival_area, const PathCost& at, const RIf& exit,
                                   int& next_area) const {
        PathCost next;
        next_area = 0;
        switch (proto) {
        case kRip:
            next.dist = at.dist + 1;
            if (next.dist > 15) return std::nullopt;
            break;
        case kOspf:
            if (!g.crossing_ok(router, arrival_area, exit.area_index)) return std::nullopt;
            next.dist = at.dist + exit.ospf_cost;
            next_area = exit.area_index;
            break;
        default:
            next.min_bw = std::min(at.min_bw, exit.bandwidth);
            next.delay = at.delay + exit.delay;
            next.dist = eigrp_composite(next.min_bw, next.delay);
            break;
        }
        return next;
    }

    // The metric of the network of `router`'s interface `network` to a path
    // reaching the router at `at`; none where it is not offered.
    std::optional<std::uint64_t> offer(int router, int arrival_area, const PathCost& at, const RIf& network) const {
        switch (proto) {
        case kRip:
            if (at.dist > 15) return std::nullopt;
            return at.dist;
        case kOspf:
            if (!g.crossing_ok(router, arrival_area, network.area_index)) return std::nullopt;
            return at.dist + network.ospf_cost;
        default:
            return eigrp_composite(std::min(at.min_bw, network.bandwidth), at.delay + network.delay);
        }
    }
};

}  // namespace

void RouteTables::Impl::shortest_paths(int source, Proto proto, ShortestPaths& sp,
                                       const std::vector<char>* excluded) const {
    const MetricPolicy policy{*this, proto};
    sp.states_per_router = proto == kOspf ? area_count + 1 : 1;
    sp.any = proto == kOspf ? area_count : 0;
    const std::size_t n = routers.size() * static_cast<std::size_t>(sp.states_per_router);
    sp.cost.assign(n, PathCost{});
    sp.first.assign(n, -1);
    sp.order.clear();
    sp.done.assign(n, 0);
    sp.hops.clear();
    const std::size_t own_edges = edges[proto][static_cast<std::size_t>(source)].size();
    for (std::size_t k = 0; k < own_edges; ++k) sp.hops.add_single(static_cast<int>(k));

    auto id = [&](int router, int area) { return static_cast<std::size_t>(router * sp.states_per_router + area); };
    // A heap of (distance, state), the nearest on top.
    auto& queue = sp.queue;
    queue.clear();
    const auto nearer = std::greater<>();
    auto push = [&](std::uint64_t d, std::size_t s) {
        queue.emplace_back(d, s);
        std::push_heap(queue.begin(), queue.end(), nearer);
    };
    const std::size_t start = id(source, sp.any);
    sp.cost[start].dist = 0;
    push(0, start);
    while (!queue.empty()) {
        std::pop_heap(queue.begin(), queue.end(), nearer);
        const auto [d, s] = queue.back();
        queue.pop_back();
        if (sp.done[s] || d != sp.cost[s].dist) continue;
        sp.done[s] = 1;
        sp.order.push_back(s);
        const int u = sp.router_of(s);
        const int arrival = sp.arrival_area(s, proto);
        const Router& ru = routers[static_cast<std::size_t>(u)];
        const std::vector<Edge>& out_edges = edges[proto][static_cast<std::size_t>(u)];
        for (std::size_t k = 0; k < out_edges.size(); ++k) {
            const Edge& e = out_edges[k];
            if (excluded && (*excluded)[static_cast<std::size_t>(e.to)]) continue;
            int next_area = 0;
            const auto next = policy.extend(u, arrival, sp.cost[s], ru.ifs[static_cast<std::size_t>(e.exit_if)], next_area);
            if (!next) continue;
            const std::size_t t = id(e.to, next_area);
            if (sp.done[t]) continue;
            const int hops = u == source ? static_cast<int>(k) : sp.first[s];
            if (next->dist < sp.cost[t].dist) {
                sp.cost[t] = *next;
                sp.first[t] = hops;
                push(next->dist, t);
            } else if (next->dist == sp.cost[t].dist) {
                sp.first[t] = sp.hops.merged(sp.first[t], hops);
            }
        }
    }
}

void RouteTables::Impl::reach_of(const ShortestPaths& sp, std::vector<Reach>& out) const {
    out.assign(routers.size(), Reach{});
    // Per router the cheapest of its states; its first hop is the first of
    // the state's set.
    for (std::size_t s = 0; s < sp.cost.size(); ++s) {
        Reach& r = out[static_cast<std::size_t>(sp.router_of(s))];
        if (sp.cost[s].dist >= r.cost.dist) continue;
        r.cost = sp.cost[s];
        r.first = sp.first[s] < 0 ? -1 : *sp.hops.begin(sp.first[s]);
    }
}

std::vector<RouteTables::Impl::Reach> RouteTables::Impl::reach(int source, Proto proto) const {
    ShortestPaths& sp = scratch.reach;
    shortest_paths(source, proto, sp);
    std::vector<Reach> out;
    reach_of(sp, out);
    return out;
}

const std::vector<RouteTables::Impl::Reach>& RouteTables::Impl::reach_kept(int source, Proto proto) const {
    std::vector<Reach>& kept = scratch.reached[proto];
    if (scratch.reached_from[proto] != source) {
        ShortestPaths& sp = scratch.reach;
        shortest_paths(source, proto, sp);
        reach_of(sp, kept);
        scratch.reached_from[proto] = source;
    }
    return kept;
}

Hop RouteTables::Impl::first_hop(int source, Proto proto, int adjacency) const {
    const Edge& e = edges[proto][static_cast<std::size_t>(source)][static_cast<std::size_t>(adjacency)];
    const Router& to = routers[static_cast<std::size_t>(e.to)];
    return hop_of(routers[static_cast<std::size_t>(source)].ifs[static_cast<std::size_t>(e.exit_if)], to,
                  to.ifs[static_cast<std::size_t>(e.to_if)]);
}

namespace {

// The exit interface a static route names, as typed ("serial 0").
std::string exit_name(const std::string& typed) {
    std::string name;
    for (char c : typed)
        if (c != ' ') name += c;
    return name;
}

}  // namespace

const Overridden& RouteTables::Impl::overridden(Proto proto) const {
    auto& kept = overridden_networks[proto];
    if (kept) return *kept;
    kept = std::make_unique<Overridden>();
    if (proto == kOspf) return *kept;  // OSPF floods what its routers run, whatever they install
    std::unordered_map<int, std::size_t> at;  // network -> its entry
    auto add = [&](int network, int router) {
        auto [it, fresh] = at.emplace(network, kept->networks.size());
        if (fresh) kept->networks.push_back({network, {}});
        auto& routers_of = kept->networks[it->second].second;
        if (routers_of.empty() || routers_of.back() != router) routers_of.push_back(router);
    };
    for (std::size_t w = 0; w < routers.size(); ++w) {
        const Router& r = routers[w];
        if (edges[proto][w].empty()) continue;  // passes nothing on anyway
        auto runs_on = [&](int network) {
            for (const RIf& f : r.ifs)
                if (f.prefix_id == network && f.runs[proto]) return true;
            return false;
        };
        auto connected = [&](int network) {
            for (const RIf& f : r.ifs)
                if (f.prefix_id == network) return true;
            return false;
        };
        for (const RIf& f : r.ifs)
            if (!f.runs[proto] && !runs_on(f.prefix_id)) add(f.prefix_id, static_cast<int>(w));
        const auto no = net.dev_no_of(r.name);
        const auto statics = no ? net.static_routes.find(*no) : net.static_routes.end();
        if (statics == net.static_routes.end()) continue;
        for (const StaticRoute& st : statics->second) {
            if (!st.destination) continue;
            auto it = prefix_index.find(prefix_key(*st.destination));
            if (it == prefix_index.end() || connected(it->second)) continue;
            // Installed: its next hop on a connected network, or its exit up.
            bool installed = false;
            for (const RIf& f : r.ifs)
                installed = installed || (st.next_hop ? f.prefix.holds(*st.next_hop) && f.ip != *st.next_hop
                                                      : iequals(f.row->int_name, exit_name(st.nexthop_ipadd)));
            if (installed) add(it->second, static_cast<int>(w));
        }
    }
    return *kept;
}

// The routes one protocol gives the router `source`: every network the
// routers it reaches run the protocol on, at the lowest metric offered, by
// the first hops of every path of that metric.
void RouteTables::Impl::protocol_routes(int source, Proto proto, Candidates& out) const {
    const std::vector<Edge>& own_edges = edges[proto][static_cast<std::size_t>(source)];
    if (own_edges.empty()) return;  // no adjacency: nothing learned
    ShortestPaths& sp = scratch.paths;
    shortest_paths(source, proto, sp);
    // Kept for the routes redistributed to this router.
    if (!net.redistributions.empty()) {
        reach_of(sp, scratch.reached[proto]);
        scratch.reached_from[proto] = source;
    }
    const MetricPolicy policy{*this, proto};

    // Per network: the best metric offered, the state that offered it first,
    // and (OSPF) the area it lies in; the later offers that tie. The buffers
    // hold no offer between passes.
    const std::size_t networks = prefixes.size();
    Offers& o = scratch.offers;
    std::vector<std::uint64_t>& best_metric = o.best_metric;
    std::vector<std::size_t>& best_state = o.best_state;
    std::vector<int>& best_area = o.best_area;
    std::vector<int>& via_set = o.via_set;
    std::vector<int>& offered = o.offered;
    if (best_metric.size() != networks) {
        best_metric.assign(networks, kInfinite);
        best_state.assign(networks, 0);
        best_area.assign(networks, 0);
        via_set.assign(networks, -1);
    }
    offered.clear();
    o.ties.clear();
    for (std::size_t s : sp.order) {
        const int u = sp.router_of(s);
        if (u == source) continue;
        const int arrival = sp.arrival_area(s, proto);
        for (const RIf& g : routers[static_cast<std::size_t>(u)].ifs) {
            if (!g.runs[proto]) continue;
            const auto metric = policy.offer(u, arrival, sp.cost[s], g);
            if (!metric) continue;
            const int network = proto == kOspf && g.host_id >= 0 ? g.host_id : g.prefix_id;
            const std::size_t pid = static_cast<std::size_t>(network);
            if (best_metric[pid] == kInfinite) offered.push_back(network);
            if (*metric < best_metric[pid]) {
                best_metric[pid] = *metric;
                best_state[pid] = s;
                best_area[pid] = g.area_index;
            } else if (*metric == best_metric[pid] && best_state[pid] != s) {
                o.ties.push_back({network, s, *metric});
            }
        }
    }

    static constexpr RouteSource kSource[] = {RouteSource::rip, RouteSource::ospf, RouteSource::eigrp};
    const Router& me = routers[static_cast<std::size_t>(source)];
    for (int pid : offered)
        via_set[static_cast<std::size_t>(pid)] = sp.first[best_state[static_cast<std::size_t>(pid)]];
    for (const Offers::Tie& t : o.ties) {
        const std::size_t pid = static_cast<std::size_t>(t.network);
        if (t.metric == best_metric[pid]) via_set[pid] = sp.hops.merged(via_set[pid], sp.first[t.state]);
    }
    // A distance-vector protocol: a router that keeps a network by a better
    // source of its own passes on no route of the protocol for it, so the
    // network is learned around such routers, if at all.
    struct Around {
        int network;
        std::uint64_t metric = kInfinite;
        std::vector<int> hops;  // the first hops, by adjacency
    };
    std::vector<Around> around;
    if (proto != kOspf) {
        for (const auto& [network, by] : overridden(proto).networks) {
            if (best_metric[static_cast<std::size_t>(network)] == kInfinite) continue;
            bool on_the_way = false;
            for (int w : by) on_the_way = on_the_way || (w != source && sp.done[static_cast<std::size_t>(w)]);
            if (!on_the_way) continue;
            std::vector<char>& excluded = scratch.excluded;
            excluded.assign(routers.size(), 0);
            for (int w : by)
                if (w != source) excluded[static_cast<std::size_t>(w)] = 1;
            ShortestPaths& rs = scratch.restricted;
            shortest_paths(source, proto, rs, &excluded);
            Around a{network};
            int set = -1;
            for (std::size_t st : rs.order) {
                const int u = rs.router_of(st);
                if (u == source) continue;
                for (const RIf& g : routers[static_cast<std::size_t>(u)].ifs) {
                    if (!g.runs[proto] || g.prefix_id != network) continue;
                    const auto metric = policy.offer(u, -1, rs.cost[st], g);
                    if (!metric) continue;
                    if (*metric < a.metric) {
                        a.metric = *metric;
                        set = rs.first[st];
                    } else if (*metric == a.metric) {
                        set = rs.hops.merged(set, rs.first[st]);
                    }
                }
            }
            if (set >= 0) a.hops.assign(rs.hops.begin(set), rs.hops.end(set));
            around.push_back(std::move(a));
        }
    }

    for (int network : offered) {
        const std::size_t pid = static_cast<std::size_t>(network);
        const Around* other = nullptr;
        for (const Around& a : around)
            if (a.network == network) other = &a;
        if (other ? other->hops.empty() : via_set[pid] < 0) continue;
        Route r;
        r.prefix = prefixes[pid];
        r.source = kSource[proto];
        r.distance = default_distance(r.source);
        r.metric = static_cast<std::uint32_t>(std::min<std::uint64_t>(other ? other->metric : best_metric[pid], 0xffffffffu));
        // A route that loses to the one held needs no paths.
        if (const int held = out.slot[pid]; held >= 0 && better(out.routes[static_cast<std::size_t>(held)], r)) continue;
        const int* first = other ? other->hops.data() : sp.hops.begin(via_set[pid]);
        const int* last = other ? other->hops.data() + other->hops.size() : sp.hops.end(via_set[pid]);
        // The first hops by the router's interfaces in table order (then by
        // the neighbour's address), at most kMaxPaths of them.
        int first_hops[kMaxPaths];
        std::size_t kept = 0;
        auto before = [&](int a, int b) {
            const Edge& x = own_edges[static_cast<std::size_t>(a)];
            const Edge& y = own_edges[static_cast<std::size_t>(b)];
            if (x.exit_if != y.exit_if) return x.exit_if < y.exit_if;
            return routers[static_cast<std::size_t>(x.to)].ifs[static_cast<std::size_t>(x.to_if)].ip <
                   routers[static_cast<std::size_t>(y.to)].ifs[static_cast<std::size_t>(y.to_if)].ip;
        };
        for (const int* k = first; k != last; ++k) {
            int* at = std::lower_bound(first_hops, first_hops + kept, *k, before);
            if (kept == kMaxPaths && at == first_hops + kept) continue;
            if (kept < kMaxPaths) ++kept;
            std::copy_backward(at, first_hops + kept - 1, first_hops + kept);
            *at = *k;
        }
        r.via.reserve(kept);
        for (const int* k = first_hops; k != first_hops + kept; ++k) {
            const Edge& e = own_edges[static_cast<std::size_t>(*k)];
            const Router& to = routers[static_cast<std::size_t>(e.to)];
            const Hop h = hop_of(me.ifs[static_cast<std::size_t>(e.exit_if)], to, to.ifs[static_cast<std::size_t>(e.to_if)]);
            bool seen = false;
            for (const Hop& kept : r.via)
                seen = seen || (kept.next_hop() == h.next_hop() && kept.exit_address() == h.exit_address());
            if (!seen) r.via.push_back(h);
        }
        if (proto == kOspf) {
            bool own_area = false;
            for (const RIf& g : me.ifs)
                if (g.runs[kOspf] && g.area_index == best_area[pid]) own_area = true;
            r.inter_area = !own_area;
        }
        offer_in(out, out.slot[pid], std::move(r), Ties::join);
    }
    for (int pid : offered) {
        best_metric[static_cast<std::size_t>(pid)] = kInfinite;
        via_set[static_cast<std::size_t>(pid)] = -1;
    }
}

}  // namespace velmora
