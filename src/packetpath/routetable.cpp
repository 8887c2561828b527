#include "packetpath/routetable.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <queue>

#include "common/linkrule.h"
#include "common/marker.h"
#include "common/routesource.h"
#include "common/state.h"
#include "common/text.h"
#include "packetpath/snapshot.h"

namespace velmora {

// ------------------------------------------------------------------ RouteTable

const Route* RouteTable::lookup(std::uint32_t address) const {
    for (const Route& r : routes)
        if (r.prefix.holds(address)) return &r;
    return nullptr;
}

const Route* RouteTable::lookup(std::string_view address) const {
    auto a = parse_ipv4(address);
    return a ? lookup(*a) : nullptr;
}

const Route* RouteTable::find(const Prefix& prefix) const {
    for (const Route& r : routes)
        if (r.prefix == prefix) return &r;
    return nullptr;
}

// -------------------------------------------------------------------- Segments

namespace {

std::string if_key(std::string_view device, std::string_view int_name) {
    std::string k = to_lower(device);
    k += '\n';
    k += to_lower(int_name);
    return k;
}

struct UnionFind {
    std::vector<int> parent;
    int add() {
        parent.push_back(static_cast<int>(parent.size()));
        return parent.back();
    }
    int find(int x) {
        while (parent[static_cast<std::size_t>(x)] != x) {
            parent[static_cast<std::size_t>(x)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(x)])];
            x = parent[static_cast<std::size_t>(x)];
        }
        return x;
    }
    void unite(int a, int b) { parent[static_cast<std::size_t>(find(a))] = find(b); }
};

const std::vector<const InterfaceRow*> kNoMembers;

}  // namespace

void Segments::build(const NetworkSnapshot& net) {
    by_key_.clear();
    members_.clear();
    management_.clear();
    switches_.clear();
    const auto& rows = net.route.rows;
    // The wires: each interface with its recorded far end while both are up,
    // a subinterface with its interface, and all ports of a switch.
    UnionFind uf;
    std::unordered_map<std::string, int> node;
    node.reserve(rows.size());
    for (const InterfaceRow& r : rows) node.emplace(if_key(r.dev_name, r.int_name), uf.add());
    std::unordered_map<std::string, int> first_port;
    auto far_of = [&](const InterfaceRow& r) -> const InterfaceRow* {
        if (no_address(r.next_hop_devname) || no_address(r.next_hop_intname)) return nullptr;
        for (const InterfaceRow* f : net.route.of_device(r.next_hop_devname))
            if (iequals(f->int_name, r.next_hop_intname)) return f;
        return nullptr;
    };
    auto parent_of = [&](const InterfaceRow& r) -> std::string {
        auto dot = r.int_name.find('.');
        return dot == std::string::npos ? std::string() : r.int_name.substr(0, dot);
    };
    for (const InterfaceRow& r : rows) {
        const int me = node.at(if_key(r.dev_name, r.int_name));
        // A cable whose line protocol is down carries no frames.
        if (const InterfaceRow* far = far_of(r); far && r.int_status && far->int_status)
            uf.unite(me, node.at(if_key(far->dev_name, far->int_name)));
        if (net.device_kind_of(r.dev_name) == kSwitch) {
            auto [it, fresh] = first_port.emplace(to_lower(r.dev_name), me);
            if (!fresh) uf.unite(me, it->second);
        }
        if (std::string parent = parent_of(r); !parent.empty()) {
            auto p = node.find(if_key(r.dev_name, parent));
            if (p != node.end()) uf.unite(me, p->second);
        }
    }
    // Which wires hold a switch: those are split by VLAN.
    std::unordered_map<int, bool> switched;
    for (const InterfaceRow& r : rows)
        if (net.device_kind_of(r.dev_name) == kSwitch) switched[uf.find(node.at(if_key(r.dev_name, r.int_name)))] = true;

    constexpr int kNowhere = -1;
    // The VLAN an interface's frames travel in on a switched wire.
    auto vlan_of = [&](const InterfaceRow& r) -> int {
        if (net.device_kind_of(r.dev_name) == kSwitch) {
            const SwitchPort p = net.switch_port(r.dev_name, r.int_name);
            return p.trunk ? 1 : p.vlan;
        }
        const std::string parent = parent_of(r);
        const InterfaceRow* far = far_of(r);
        if (!far && !parent.empty())
            for (const InterfaceRow* f : net.route.of_device(r.dev_name))
                if (iequals(f->int_name, parent)) far = far_of(*f);
        if (!far || net.device_kind_of(far->dev_name) != kSwitch) return parent.empty() ? 1 : kNowhere;
        const SwitchPort port = net.switch_port(far->dev_name, far->int_name);
        if (parent.empty()) return port.trunk ? 1 : port.vlan;
        if (!port.trunk) return kNowhere;
        return net.dot1q_vlan_of(r.dev_name, r.int_name).value_or(kNowhere);
    };

    std::map<std::pair<int, int>, int> number;  // (wire, VLAN) -> segment
    auto segment = [&](int wire, int vlan) {
        auto [it, fresh] = number.emplace(std::make_pair(wire, vlan), static_cast<int>(members_.size()));
        if (fresh) members_.emplace_back();
        return it->second;
    };
    for (const InterfaceRow& r : rows) {
        const std::string key = if_key(r.dev_name, r.int_name);
        if (by_key_.count(key)) continue;
        const int wire = uf.find(node.at(key));
        int id;
        if (!switched.count(wire)) {
            id = segment(wire, 0);
        } else if (int vlan = vlan_of(r); vlan == kNowhere) {
            id = static_cast<int>(members_.size());  // alone
            members_.emplace_back();
        } else {
            id = segment(wire, vlan);
        }
        by_key_.emplace(key, id);
        members_[static_cast<std::size_t>(id)].push_back(&r);
        if (net.device_kind_of(r.dev_name) == kSwitch && !management_.count(to_lower(r.dev_name))) {
            const int m = segment(wire, 1);
            management_.emplace(to_lower(r.dev_name), m);
            switches_[m].push_back(r.dev_name);
        }
    }
}

int Segments::management(std::string_view device) const {
    auto it = management_.find(to_lower(device));
    return it == management_.end() ? -1 : it->second;
}

const std::vector<std::string>& Segments::switches(int segment) const {
    static const std::vector<std::string> none;
    auto it = switches_.find(segment);
    return it == switches_.end() ? none : it->second;
}

int Segments::of(std::string_view device, std::string_view int_name) const {
    auto it = by_key_.find(if_key(device, int_name));
    return it == by_key_.end() ? -1 : it->second;
}

int Segments::of(const InterfaceRow& row) const { return of(row.dev_name, row.int_name); }

const std::vector<const InterfaceRow*>& Segments::members(int segment) const {
    if (segment < 0 || segment >= static_cast<int>(members_.size())) return kNoMembers;
    return members_[static_cast<std::size_t>(segment)];
}

// ------------------------------------------------------------------ the tables

namespace {
constexpr std::uint64_t kInfinite = std::numeric_limits<std::uint64_t>::max();
}  // namespace

NominalFigures nominal_figures(std::string_view int_name) {
    const std::string n = to_lower(int_name);
    if (n.find("gigabit") != std::string::npos) return {1000000, 10};
    if (n.find("fastethernet") != std::string::npos) return {100000, 100};
    if (n.find("ethernet") != std::string::npos) return {10000, 1000};
    if (n.find("loopback") != std::string::npos) return {8000000, 5000};
    if (n.find("bri") != std::string::npos) return {64, 20000};
    return {1544, 20000};  // serial
}

std::uint64_t eigrp_composite(std::uint64_t min_bandwidth, std::uint64_t delay) {
    if (min_bandwidth == kInfinite || min_bandwidth == 0) return 0;
    return 256 * (10000000 / min_bandwidth + delay / 10);
}

namespace {

using Nominal = NominalFigures;

enum Proto { kRip, kOspf, kEigrp, kProtocols };

// A router interface that carries packets: up, with an address and mask.
struct RIf {
    const InterfaceRow* row = nullptr;
    std::uint32_t ip = 0;
    Prefix prefix;
    int prefix_id = 0;  // the network's number among all the routers' networks
    int segment = -1;
    bool runs[kProtocols] = {false, false, false};
    int area = -1;       // OSPF area, -1 when none
    bool stub = false;   // the area is a stub area on this side
    bool no_summary = false;  // and takes no routes of other areas
    int area_index = 0;  // into the list of areas
    std::uint64_t bandwidth = 0, delay = 0;
    std::uint64_t ospf_cost = 1;
};

struct Router {
    std::string name;
    std::vector<RIf> ifs;
    int eigrp_as = 0;
    bool virtual_link = false;
};

struct Edge {
    int exit_if;   // index in the router's ifs
    int to;        // router index
    int to_if;     // index in that router's ifs
};

std::uint64_t prefix_key(const Prefix& p) { return (std::uint64_t{p.network} << 32) | p.mask; }

// The candidates of one table: a slot for each network of the routers (by
// its number) and for each other destination, naming its route in `routes`
// (-1: none yet).
struct Candidates {
    std::vector<int> slot;
    std::unordered_map<std::uint64_t, int> other;
    std::vector<Route> routes;
};

}  // namespace

struct RouteTables::Impl {
    const NetworkSnapshot& net;
    Segments segments;
    std::vector<Router> routers;
    std::unordered_map<std::string, int> router_index;  // lower-case name
    std::vector<std::vector<Edge>> edges[kProtocols];
    int area_count = 0;
    std::vector<int> area_numbers;
    // The networks of the routers' interfaces, numbered; `ordered` lists
    // their numbers in table order (longest prefix first, then by network).
    std::vector<Prefix> prefixes;
    std::unordered_map<std::uint64_t, int> prefix_index;
    std::vector<int> ordered;

    mutable std::mutex lock;
    mutable std::unordered_map<int, std::unique_ptr<RouteTable>> tables;
    RouteTable empty;

    explicit Impl(const NetworkSnapshot& n) : net(n) {}

    const InterfaceRow* far_row(const InterfaceRow& r) const {
        if (no_address(r.next_hop_devname) || no_address(r.next_hop_intname)) return nullptr;
        for (const InterfaceRow* f : net.route.of_device(r.next_hop_devname))
            if (iequals(f->int_name, r.next_hop_intname)) return f;
        return nullptr;
    }

    bool layer2_ready(const InterfaceRow& r) const {
        const std::string name = to_lower(r.int_name);
        if (name.find("serial") != std::string::npos) {
            const InterfaceDetail* d = net.detail(r.dev_name, r.int_name);
            if (d && iequals(d->encap_short, "framerelay")) return r.l2_frame;
            return true;
        }
        if (name.find("isdnbri") != std::string::npos) return r.l2_isdn;
        return true;
    }

    // An end of a link as the snapshot holds it: int_status is the state the
    // link rule stored for it, the rest what the rule judges the link by.
    link::End end_of(const InterfaceRow& r) const {
        link::End e;
        e.medium = link::medium_of(r.int_name);
        e.admin_up = r.int_status;
        e.cabled = true;
        e.layer2_ready = layer2_ready(r);
        if (const InterfaceDetail* d = net.detail(r.dev_name, r.int_name)) {
            e.encap = link::encap_of(d->encap_short);
            e.lmi = d->lmi_type;
        }
        return e;
    }

    bool line_up(const InterfaceRow& r) const {
        if (!r.int_status || !layer2_ready(r)) return false;
        // A subinterface is up only on an interface that is.
        if (auto dot = r.int_name.find('.'); dot != std::string::npos)
            for (const InterfaceRow* p : net.route.of_device(r.dev_name))
                if (iequals(p->int_name, r.int_name.substr(0, dot))) return line_up(*p);
        // Without a far end the stored state decides; with one, both ends
        // are judged by the link rule.
        const InterfaceRow* far = far_row(r);
        if (!far) return true;
        const link::End there = end_of(*far);
        return link::protocol_up(end_of(r), &there);
    }

    int area_slot(int area) {
        for (std::size_t i = 0; i < area_numbers.size(); ++i)
            if (area_numbers[i] == area) return static_cast<int>(i);
        area_numbers.push_back(area);
        return static_cast<int>(area_numbers.size()) - 1;
    }

    void build() {
        segments.build(net);
        for (const InterfaceRow& r : net.route.rows) {
            if (net.device_kind_of(r.dev_name) != kRouter) continue;
            auto [it, fresh] = router_index.emplace(to_lower(r.dev_name), static_cast<int>(routers.size()));
            if (fresh) {
                Router rt;
                rt.name = r.dev_name;
                rt.eigrp_as = net.eigrp_as_of_device(r.dev_name);
                routers.push_back(std::move(rt));
            }
            Router& router = routers[static_cast<std::size_t>(it->second)];
            auto ip = parse_ipv4(r.ip);
            auto prefix = Prefix::of(r.ip, r.mask);
            if (!ip || !prefix || !line_up(r)) continue;
            RIf f;
            f.row = &r;
            f.ip = *ip;
            f.prefix = *prefix;
            f.segment = segments.of(r);
            f.runs[kRip] = r.nw_protocol == RouteSource::rip;
            if (const InterfaceRow* o = net.ospf.by_ip(r.ip); o && iequals(o->dev_name, r.dev_name)) {
                f.runs[kOspf] = o->nw_protocol == RouteSource::ospf;
                f.area = o->int_area_num.value_or(-1);
                f.stub = o->int_area_type == "S" || o->int_area_type == "T";
                f.no_summary = o->int_area_type == "T";
                if (o->virtual_link) router.virtual_link = true;
            }
            if (const InterfaceRow* e = net.eigrp.by_ip(r.ip); e && iequals(e->dev_name, r.dev_name))
                f.runs[kEigrp] = e->nw_protocol == RouteSource::eigrp;
            Nominal nom = nominal_figures(r.int_name);
            f.bandwidth = nom.bandwidth;
            f.delay = nom.delay;
            if (const InterfaceDetail* d = net.detail(r.dev_name, r.int_name); d && d->bandwidth > 0)
                f.bandwidth = static_cast<std::uint64_t>(d->bandwidth);
            f.ospf_cost = std::max<std::uint64_t>(1, 100000000ull / (f.bandwidth * 1000ull));
            auto [pit, pfresh] = prefix_index.emplace(prefix_key(f.prefix), static_cast<int>(prefixes.size()));
            if (pfresh) prefixes.push_back(f.prefix);
            f.prefix_id = pit->second;
            router.ifs.push_back(f);
        }
        ordered.resize(prefixes.size());
        for (std::size_t i = 0; i < ordered.size(); ++i) ordered[i] = static_cast<int>(i);
        std::sort(ordered.begin(), ordered.end(), [&](int a, int b) {
            return prefixes[static_cast<std::size_t>(a)] < prefixes[static_cast<std::size_t>(b)];
        });
        area_slot(0);
        for (Router& r : routers)
            for (RIf& f : r.ifs)
                if (f.runs[kOspf]) f.area_index = area_slot(f.area);
        area_count = static_cast<int>(area_numbers.size());

        // Adjacencies: router interfaces on one segment, each address in the
        // other's subnet, the protocol at both ends.
        for (auto& e : edges) e.assign(routers.size(), {});
        std::unordered_map<int, std::vector<std::pair<int, int>>> on_segment;  // segment -> (router, if)
        for (std::size_t i = 0; i < routers.size(); ++i)
            for (std::size_t k = 0; k < routers[i].ifs.size(); ++k)
                on_segment[routers[i].ifs[k].segment].emplace_back(static_cast<int>(i), static_cast<int>(k));
        for (auto& [segment, list] : on_segment) {
            for (auto [a, ai] : list)
                for (auto [b, bi] : list) {
                    if (a == b) continue;
                    const RIf& x = routers[static_cast<std::size_t>(a)].ifs[static_cast<std::size_t>(ai)];
                    const RIf& y = routers[static_cast<std::size_t>(b)].ifs[static_cast<std::size_t>(bi)];
                    if (!x.prefix.holds(y.ip) || !y.prefix.holds(x.ip)) continue;
                    const Edge edge{ai, b, bi};
                    if (x.runs[kRip] && y.runs[kRip]) edges[kRip][static_cast<std::size_t>(a)].push_back(edge);
                    if (x.runs[kOspf] && y.runs[kOspf] && x.area == y.area && x.stub == y.stub)
                        edges[kOspf][static_cast<std::size_t>(a)].push_back(edge);
                    if (x.runs[kEigrp] && y.runs[kEigrp] &&
                        routers[static_cast<std::size_t>(a)].eigrp_as == routers[static_cast<std::size_t>(b)].eigrp_as)
                        edges[kEigrp][static_cast<std::size_t>(a)].push_back(edge);
                }
        }
    }

    // OSPF: a router passes traffic from one area into another only through
    // the backbone, or over a virtual link.
    bool crossing_ok(int router, int from_area_index, int to_area_index) const {
        if (from_area_index < 0 || from_area_index == to_area_index) return true;
        // An area stub without summaries is not led out of: its routers
        // learn no networks of other areas.
        for (const RIf& f : routers[static_cast<std::size_t>(router)].ifs)
            if (f.area_index == from_area_index && f.runs[kOspf] && f.no_summary) return false;
        if (from_area_index == 0 || to_area_index == 0) return true;
        return routers[static_cast<std::size_t>(router)].virtual_link;
    }

    static Hop hop_of(const RIf& exit, const Router& to, const RIf& far) {
        return Hop{far.row->ip, exit.row->int_name, exit.row->ip, to.name};
    }

    // The routes one protocol gives the router `source`. A path's first hops
    // are kept as a set of the source's adjacencies (by their index), each
    // set stored once and shared by the routers reached through it.
    void protocol_routes(int source, Proto proto, Candidates& out) const {
        const std::vector<Edge>& own_edges = edges[proto][static_cast<std::size_t>(source)];
        if (own_edges.empty()) return;  // no adjacency: nothing learned
        const int states_per_router = proto == kOspf ? area_count + 1 : 1;
        const int any = proto == kOspf ? area_count : 0;  // the state of the source itself
        const std::size_t n = routers.size() * static_cast<std::size_t>(states_per_router);
        std::vector<std::uint64_t> dist(n, kInfinite), min_bw(n, kInfinite), delay(n, 0);
        std::vector<int> first(n, -1);
        std::vector<char> done(n, 0);
        // Sets of first hops; set k (k < own_edges.size()) holds adjacency k alone.
        std::vector<std::vector<int>> sets;
        sets.reserve(own_edges.size() * 2);
        for (std::size_t k = 0; k < own_edges.size(); ++k) sets.push_back({static_cast<int>(k)});
        // The set of a's hops followed by those of b it lacks, in order.
        auto merged = [&sets](int a, int b) -> int {
            if (a == b || a < 0) return a < 0 ? b : a;
            if (b < 0) return a;
            const std::vector<int>& x = sets[static_cast<std::size_t>(a)];
            const std::vector<int>& y = sets[static_cast<std::size_t>(b)];
            bool missing = false;
            for (int h : y) missing = missing || std::find(x.begin(), x.end(), h) == x.end();
            if (!missing) return a;
            std::vector<int> u = x;
            for (int h : y)
                if (std::find(u.begin(), u.end(), h) == u.end()) u.push_back(h);
            sets.push_back(std::move(u));
            return static_cast<int>(sets.size()) - 1;
        };
        auto id = [&](int router, int area) { return static_cast<std::size_t>(router * states_per_router + area); };
        using Item = std::pair<std::uint64_t, std::size_t>;
        std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
        const std::size_t start = id(source, any);
        dist[start] = 0;
        queue.push({0, start});
        // Per network: the best metric offered, the state that offered it
        // first, and (OSPF) the area it lies in; the later offers that tie.
        const std::size_t networks = prefixes.size();
        std::vector<std::uint64_t> best_metric(networks, kInfinite);
        std::vector<std::size_t> best_state(networks, 0);
        std::vector<int> best_area(networks, 0);
        std::vector<int> offered;
        struct Tie {
            int network;
            std::size_t state;
            std::uint64_t metric;
        };
        std::vector<Tie> ties;
        while (!queue.empty()) {
            auto [d, s] = queue.top();
            queue.pop();
            if (done[s] || d != dist[s]) continue;
            done[s] = 1;
            const int u = static_cast<int>(s) / states_per_router;
            const int area = static_cast<int>(s) % states_per_router;
            const int arrival_area = area == any && proto == kOspf ? -1 : area;
            const Router& ru = routers[static_cast<std::size_t>(u)];

            // The networks this router offers.
            if (u != source) {
                for (const RIf& g : ru.ifs) {
                    if (!g.runs[proto]) continue;
                    std::uint64_t metric = 0;
                    if (proto == kRip) {
                        metric = d;
                        if (metric > 15) continue;
                    } else if (proto == kOspf) {
                        if (!crossing_ok(u, arrival_area, g.area_index)) continue;
                        metric = d + g.ospf_cost;
                    } else {
                        metric = eigrp_composite(std::min(min_bw[s], g.bandwidth), delay[s] + g.delay);
                    }
                    const std::size_t pid = static_cast<std::size_t>(g.prefix_id);
                    if (best_metric[pid] == kInfinite) offered.push_back(g.prefix_id);
                    if (metric < best_metric[pid]) {
                        best_metric[pid] = metric;
                        best_state[pid] = s;
                        best_area[pid] = g.area_index;
                    } else if (metric == best_metric[pid] && best_state[pid] != s) {
                        ties.push_back({g.prefix_id, s, metric});
                    }
                }
            }
            // On along the adjacencies.
            const std::vector<Edge>& out_edges = edges[proto][static_cast<std::size_t>(u)];
            for (std::size_t k = 0; k < out_edges.size(); ++k) {
                const Edge& e = out_edges[k];
                const RIf& exit = ru.ifs[static_cast<std::size_t>(e.exit_if)];
                std::uint64_t nd = 0, nbw = kInfinite, ndelay = 0;
                int next_area = 0;
                if (proto == kRip) {
                    nd = d + 1;
                    if (nd > 15) continue;
                } else if (proto == kOspf) {
                    if (!crossing_ok(u, arrival_area, exit.area_index)) continue;
                    nd = d + exit.ospf_cost;
                    next_area = exit.area_index;
                } else {
                    nbw = std::min(min_bw[s], exit.bandwidth);
                    ndelay = delay[s] + exit.delay;
                    nd = eigrp_composite(nbw, ndelay);
                }
                const std::size_t t = id(e.to, next_area);
                if (done[t]) continue;
                const int hops = u == source ? static_cast<int>(k) : first[s];
                if (nd < dist[t]) {
                    dist[t] = nd;
                    min_bw[t] = nbw;
                    delay[t] = ndelay;
                    first[t] = hops;
                    queue.push({nd, t});
                } else if (nd == dist[t]) {
                    first[t] = merged(first[t], hops);
                }
            }
        }

        static constexpr RouteSource kSource[] = {RouteSource::rip, RouteSource::ospf, RouteSource::eigrp};
        const Router& me = routers[static_cast<std::size_t>(source)];
        std::vector<int> via_set(networks, -1);
        for (int pid : offered)
            via_set[static_cast<std::size_t>(pid)] = first[best_state[static_cast<std::size_t>(pid)]];
        for (const Tie& t : ties) {
            const std::size_t pid = static_cast<std::size_t>(t.network);
            if (t.metric == best_metric[pid]) via_set[pid] = merged(via_set[pid], first[t.state]);
        }
        for (int network : offered) {
            const std::size_t pid = static_cast<std::size_t>(network);
            if (via_set[pid] < 0) continue;
            Route r;
            r.prefix = prefixes[pid];
            r.source = kSource[proto];
            r.distance = default_distance(r.source);
            r.metric = static_cast<std::uint32_t>(std::min<std::uint64_t>(best_metric[pid], 0xffffffffu));
            const std::vector<int>& hops = sets[static_cast<std::size_t>(via_set[pid])];
            r.via.reserve(hops.size());
            for (int k : hops) {
                const Edge& e = own_edges[static_cast<std::size_t>(k)];
                const Router& to = routers[static_cast<std::size_t>(e.to)];
                Hop h = hop_of(me.ifs[static_cast<std::size_t>(e.exit_if)], to,
                               to.ifs[static_cast<std::size_t>(e.to_if)]);
                bool seen = false;
                for (const Hop& kept : r.via)
                    seen = seen || (kept.next_hop == h.next_hop && kept.exit_address == h.exit_address);
                if (!seen) r.via.push_back(std::move(h));
            }
            if (proto == kOspf) {
                bool own_area = false;
                for (const RIf& g : me.ifs)
                    if (g.runs[kOspf] && g.area_index == best_area[pid]) own_area = true;
                r.inter_area = !own_area;
            }
            offer_at(out, network, std::move(r));
        }
    }

    // Keeps the better of two candidates for one network.
    static void keep_better(Route& kept, Route&& r) {
        if (r.distance < kept.distance || (r.distance == kept.distance && r.metric < kept.metric)) {
            kept = std::move(r);
        } else if (r.distance == kept.distance && r.metric == kept.metric && r.source == kept.source) {
            for (Hop& h : r.via) kept.via.push_back(std::move(h));
        }
    }
    // The candidate slot of a network: its number among the routers'
    // networks, or one of the other destinations of the table.
    int& slot_of(Candidates& c, const Prefix& prefix) const {
        auto it = prefix_index.find(prefix_key(prefix));
        if (it != prefix_index.end()) return c.slot[static_cast<std::size_t>(it->second)];
        return c.other.try_emplace(prefix_key(prefix), -1).first->second;
    }
    static void offer_in(Candidates& c, int& slot, Route&& r) {
        if (slot < 0) {
            slot = static_cast<int>(c.routes.size());
            c.routes.push_back(std::move(r));
        } else {
            keep_better(c.routes[static_cast<std::size_t>(slot)], std::move(r));
        }
    }
    static void offer_at(Candidates& c, int network, Route&& r) {
        offer_in(c, c.slot[static_cast<std::size_t>(network)], std::move(r));
    }
    void offer(Candidates& c, Route&& r) const { offer_in(c, slot_of(c, r.prefix), std::move(r)); }

    // The device answering at an address on the segment of an interface.
    std::string device_at(int segment, const std::string& address) const {
        for (const InterfaceRow* m : segments.members(segment))
            if (m->ip == address) return m->dev_name;
        return {};
    }

    void static_candidate(const Router& me, const Prefix& prefix, const std::string& next_hop,
                          Candidates& out) const {
        Route r;
        r.prefix = prefix;
        r.source = RouteSource::static_route;
        r.distance = default_distance(r.source);
        if (auto nh = parse_ipv4(next_hop)) {
            for (const RIf& f : me.ifs)
                if (f.prefix.holds(*nh) && f.ip != *nh) {
                    r.via.push_back(Hop{next_hop, f.row->int_name, f.row->ip, device_at(f.segment, next_hop)});
                    break;
                }
        } else {
            // A route naming its exit interface.
            std::string typed;
            for (char c : next_hop)
                if (c != ' ') typed += c;
            for (const RIf& f : me.ifs)
                if (iequals(f.row->int_name, typed)) {
                    r.via.push_back(Hop{"", f.row->int_name, f.row->ip, ""});
                    break;
                }
        }
        if (!r.via.empty()) offer(out, std::move(r));
    }

    // ------------------------------------------------------------- BGP

    // The route-view row of a device's interface; none when it has none.
    const InterfaceRow* route_row(std::string_view device, std::string_view int_name) const {
        for (const InterfaceRow* r : net.route.of_device(device))
            if (iequals(r->int_name, int_name)) return r;
        return nullptr;
    }

    // An established session of a router to a neighbour address: the
    // router's row of the link and the neighbour's; whether the neighbour is
    // in the router's own AS.
    struct BgpSession {
        const BgpInterfaceRow* mine = nullptr;
        const BgpInterfaceRow* far = nullptr;
        std::string peer;
        std::int64_t peer_ref = 0;
        bool internal = false;
    };
    std::optional<BgpSession> bgp_session(std::string_view device, std::string_view address) const {
        const BgpView& bgp = net.bgp;
        const std::int64_t me = bgp.ref_of(device);
        const BgpNeighbor n = bgp.neighbour(me, address);
        if (!n.configured || n.shutdown) return std::nullopt;
        BgpSession s;
        s.mine = bgp.link_to(me, address);
        if (!s.mine || no_address(s.mine->ip) || no_address(s.mine->next_hop_devname) || !s.mine->up)
            return std::nullopt;
        s.peer_ref = bgp.ref_of(s.mine->next_hop_devname);
        if (s.peer_ref == 0) return std::nullopt;
        s.far = bgp.interface_at(s.peer_ref, address);
        if (!s.far || !s.far->up) return std::nullopt;
        // Both ends of the link carry packets.
        const InterfaceRow* here = route_row(device, s.mine->int_name);
        const InterfaceRow* there = route_row(s.mine->next_hop_devname, s.far->int_name);
        if (!here || !there || !line_up(*here) || !line_up(*there)) return std::nullopt;
        const std::int64_t own = bgp.own_as(me), peer_as = bgp.own_as(s.peer_ref);
        if (peer_as == 0 || peer_as != n.as) return std::nullopt;
        const BgpNeighbor back = bgp.neighbour(s.peer_ref, s.mine->ip);
        if (!back.configured || back.shutdown || back.as != own) return std::nullopt;
        s.peer = s.mine->next_hop_devname;
        s.internal = own == peer_as;
        return s;
    }

    // What BGP gives the routers. Each router that runs BGP announces the
    // networks its bgp network statements take in (those whose interfaces
    // carry packets) over its established sessions; to a neighbour in
    // another AS it passes on every network it holds by BGP, its own AS put
    // before the path, and a neighbour whose AS is already on the path takes
    // nothing; to a neighbour in its own AS only its own networks. Of the
    // offers of a network a router keeps the one of the greatest neighbour
    // weight, then of the shortest AS path, then from another AS, then from
    // the neighbour typed first. The offers are passed on until nothing
    // changes.
    struct BgpPeer {
        int router = -1;      // the neighbour
        std::string address;  // its address on the link: the next hop
        const RIf* exit = nullptr;
        bool internal = false;
        std::int64_t weight = 0;
    };
    // An AS path is a list: its nearest AS and the path behind it, each
    // path kept once.
    struct BgpPath {
        std::int64_t as = 0;
        int rest = -1;  // -1: the empty path
        int length = 0;
    };
    struct BgpChoice {
        bool held = false, own = false, internal = false;
        std::int64_t weight = 0;
        int peer = -1;  // index into the router's peers
        int path = -1;  // index into the paths; -1 the empty path
        bool operator==(const BgpChoice&) const = default;
    };
    struct BgpSpeaker {
        std::int64_t as = 0;
        std::vector<BgpPeer> peers;
        std::vector<int> own;  // prefix ids
    };
    struct BgpRibs {
        std::vector<BgpSpeaker> speakers;          // by router index
        std::vector<std::vector<BgpChoice>> best;  // by router index, then prefix id; empty: no BGP
    };
    // Computed on first use, under `lock` as compute is.
    mutable std::unique_ptr<BgpRibs> bgp_ribs;

    const BgpRibs& bgp_tables() const {
        if (bgp_ribs) return *bgp_ribs;
        auto ribs = std::make_unique<BgpRibs>();
        const std::size_t n = routers.size();
        ribs->speakers.resize(n);
        ribs->best.resize(n);
        bool sessions = false;
        // Without neighbours no session forms.
        for (std::size_t i = 0; i < n && !net.bgp.neighbours.empty(); ++i) {
            const Router& me = routers[i];
            const std::int64_t ref = net.bgp.ref_of(me.name);
            if (ref == 0) continue;
            BgpSpeaker& sp = ribs->speakers[i];
            sp.as = net.bgp.own_as(ref);
            for (const std::string& address : net.bgp.neighbour_addresses(ref)) {
                const auto session = bgp_session(me.name, address);
                if (!session) continue;
                BgpPeer peer;
                for (const RIf& f : me.ifs)
                    if (iequals(f.row->int_name, session->mine->int_name)) peer.exit = &f;
                auto at = router_index.find(to_lower(session->peer));
                if (!peer.exit || at == router_index.end()) continue;
                peer.router = at->second;
                peer.address = address;
                peer.internal = session->internal;
                peer.weight = net.bgp.neighbour(ref, address).weight;
                sp.peers.push_back(std::move(peer));
            }
            for (std::size_t k : net.bgp.rows_of(ref)) {
                const BgpInterfaceRow& row = net.bgp.rows[k];
                if (!row.runs || !row.up) continue;
                auto ip = parse_ipv4(row.ip);
                auto prefix = Prefix::of(row.ip, row.mask);
                if (!ip || !prefix) continue;
                for (const RIf& g : me.ifs)
                    if (g.ip == *ip && g.prefix == *prefix &&
                        std::find(sp.own.begin(), sp.own.end(), g.prefix_id) == sp.own.end())
                        sp.own.push_back(g.prefix_id);
            }
            sessions = sessions || !sp.peers.empty();
        }
        if (!sessions) {
            bgp_ribs = std::move(ribs);
            return *bgp_ribs;
        }

        std::vector<BgpPath> paths;
        std::map<std::pair<std::int64_t, int>, int> path_index;  // (as, rest) -> path
        auto prepend = [&](std::int64_t as, int rest) {
            auto [it, fresh] = path_index.try_emplace({as, rest}, static_cast<int>(paths.size()));
            if (fresh) paths.push_back({as, rest, rest < 0 ? 1 : paths[static_cast<std::size_t>(rest)].length + 1});
            return it->second;
        };
        auto on_path = [&](int path, std::int64_t as) {
            for (; path >= 0; path = paths[static_cast<std::size_t>(path)].rest)
                if (paths[static_cast<std::size_t>(path)].as == as) return true;
            return false;
        };
        auto length = [&](int path) { return path < 0 ? 0 : paths[static_cast<std::size_t>(path)].length; };
        auto better = [&](const BgpChoice& a, const BgpChoice& b) {
            if (!b.held) return true;
            if (a.weight != b.weight) return a.weight > b.weight;
            if (length(a.path) != length(b.path)) return length(a.path) < length(b.path);
            if (a.internal != b.internal) return !a.internal;
            return a.peer < b.peer;
        };
        // Each router's own networks, and nothing more.
        auto announce = [&](std::vector<std::vector<BgpChoice>>& out) {
            out.resize(n);
            for (std::size_t i = 0; i < n; ++i) {
                const BgpSpeaker& sp = ribs->speakers[i];
                if (sp.peers.empty() && sp.own.empty()) continue;
                out[i].assign(prefixes.size(), BgpChoice{});
                for (int pid : sp.own) {
                    BgpChoice& c = out[i][static_cast<std::size_t>(pid)];
                    c.held = c.own = true;
                }
            }
        };
        std::vector<std::vector<BgpChoice>> held, next;
        announce(held);
        // Each round a network goes one session further; paths are bounded
        // by the ASes, the rounds by the routers.
        for (std::size_t round = 0; round <= 2 * n + 1; ++round) {
            announce(next);
            for (std::size_t v = 0; v < n; ++v) {
                const BgpSpeaker& sv = ribs->speakers[v];
                for (std::size_t k = 0; k < sv.peers.size(); ++k) {
                    const BgpPeer& link = sv.peers[k];
                    const auto& offers = held[static_cast<std::size_t>(link.router)];
                    const std::int64_t their_as = ribs->speakers[static_cast<std::size_t>(link.router)].as;
                    for (std::size_t pid = 0; pid < offers.size(); ++pid) {
                        const BgpChoice& e = offers[pid];
                        BgpChoice& mine = next[v][pid];
                        if (!e.held || mine.own || (link.internal && !e.own)) continue;
                        if (!link.internal && on_path(e.path, sv.as)) continue;
                        BgpChoice offer;
                        offer.held = true;
                        offer.internal = link.internal;
                        offer.weight = link.weight;
                        offer.peer = static_cast<int>(k);
                        offer.path = link.internal ? e.path : prepend(their_as, e.path);
                        if (better(offer, mine)) mine = offer;
                    }
                }
            }
            const bool settled = next == held;
            std::swap(held, next);
            if (settled) break;
        }
        ribs->best = std::move(held);
        bgp_ribs = std::move(ribs);
        return *bgp_ribs;
    }

    // The networks the router holds by BGP, each by the neighbour it kept
    // (distance 20 from another AS, 200 from its own, metric 0, one path);
    // a source of a lower distance keeps the network.
    void bgp_routes(int index, Candidates& best) const {
        static constexpr int kInternalDistance = 200;
        const BgpRibs& ribs = bgp_tables();
        const auto& held = ribs.best[static_cast<std::size_t>(index)];
        const BgpSpeaker& me = ribs.speakers[static_cast<std::size_t>(index)];
        for (std::size_t pid = 0; pid < held.size(); ++pid) {
            const BgpChoice& c = held[pid];
            if (!c.held || c.own) continue;
            const BgpPeer& peer = me.peers[static_cast<std::size_t>(c.peer)];
            Route r;
            r.prefix = prefixes[pid];
            r.source = RouteSource::bgp;
            r.distance = c.internal ? kInternalDistance : default_distance(r.source);
            r.via.push_back(Hop{peer.address, peer.exit->row->int_name, peer.exit->row->ip,
                                routers[static_cast<std::size_t>(peer.router)].name});
            int& slot = slot_of(best, r.prefix);
            if (slot < 0) {
                slot = static_cast<int>(best.routes.size());
                best.routes.push_back(std::move(r));
            } else if (r.distance < best.routes[static_cast<std::size_t>(slot)].distance) {
                best.routes[static_cast<std::size_t>(slot)] = std::move(r);
            }
        }
    }

    // Connected, static and the protocols' own routes of a router.
    Candidates internal_routes(int index) const {
        const Router& me = routers[static_cast<std::size_t>(index)];
        Candidates best;
        best.slot.assign(prefixes.size(), -1);
        best.routes.reserve(prefixes.size() + 1);
        for (const RIf& f : me.ifs) {
            Route r;
            r.prefix = f.prefix;
            r.source = RouteSource::connected;
            r.via.push_back(Hop{"", f.row->int_name, f.row->ip, ""});
            offer_at(best, f.prefix_id, std::move(r));
        }
        if (auto no = net.dev_no_of(me.name)) {
            auto it = net.static_routes.find(*no);
            if (it != net.static_routes.end())
                for (const StaticRoute& s : it->second)
                    if (auto p = Prefix::of(s.dest_ipadd, s.dest_mask))
                        static_candidate(me, *p, s.nexthop_ipadd, best);
        }
        if (auto gateway = net.default_gateway_of(me.name); gateway && parse_ipv4(*gateway))
            static_candidate(me, Prefix{0, 0}, *gateway, best);
        for (int p = 0; p < kProtocols; ++p) protocol_routes(index, static_cast<Proto>(p), best);
        bgp_routes(index, best);
        return best;
    }

    // Called under `lock`, as compute is.
    mutable std::unordered_map<int, Candidates> internal_cache;
    const Candidates& internal_of(int index) const {
        auto it = internal_cache.find(index);
        if (it == internal_cache.end()) it = internal_cache.emplace(index, internal_routes(index)).first;
        return it->second;
    }

    // How a router reaches each other router over one protocol's
    // adjacencies: the path's cost (hops, OSPF cost, or EIGRP's lowest
    // bandwidth and summed delay) and its first hop.
    struct Reach {
        std::uint64_t dist = kInfinite, min_bw = kInfinite, delay = 0;
        std::vector<Hop> first;
    };
    std::vector<Reach> reach(int source, Proto proto) const {
        const int states = proto == kOspf ? area_count + 1 : 1;
        const int any = proto == kOspf ? area_count : 0;
        std::vector<Reach> state(routers.size() * static_cast<std::size_t>(states));
        std::vector<bool> done(state.size(), false);
        auto id = [&](int router, int area) { return static_cast<std::size_t>(router * states + area); };
        using Item = std::pair<std::uint64_t, std::size_t>;
        std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
        state[id(source, any)].dist = 0;
        queue.push({0, id(source, any)});
        while (!queue.empty()) {
            auto [d, s] = queue.top();
            queue.pop();
            if (done[s] || d != state[s].dist) continue;
            done[s] = true;
            const int u = static_cast<int>(s) / states;
            const int area = static_cast<int>(s) % states;
            const int arrival_area = area == any && proto == kOspf ? -1 : area;
            const Router& ru = routers[static_cast<std::size_t>(u)];
            for (const Edge& e : edges[proto][static_cast<std::size_t>(u)]) {
                const RIf& exit = ru.ifs[static_cast<std::size_t>(e.exit_if)];
                Reach next;
                int next_area = 0;
                if (proto == kRip) {
                    next.dist = d + 1;
                } else if (proto == kOspf) {
                    if (!crossing_ok(u, arrival_area, exit.area_index)) continue;
                    next.dist = d + exit.ospf_cost;
                    next_area = exit.area_index;
                } else {
                    next.min_bw = std::min(state[s].min_bw, exit.bandwidth);
                    next.delay = state[s].delay + exit.delay;
                    next.dist = eigrp_composite(next.min_bw, next.delay);
                }
                const std::size_t t = id(e.to, next_area);
                if (done[t] || next.dist >= state[t].dist) continue;
                const Router& rv = routers[static_cast<std::size_t>(e.to)];
                next.first = u == source ? std::vector<Hop>{hop_of(exit, rv, rv.ifs[static_cast<std::size_t>(e.to_if)])}
                                         : state[s].first;
                state[t] = std::move(next);
                queue.push({state[t].dist, t});
            }
        }
        std::vector<Reach> out(routers.size());
        for (std::size_t i = 0; i < state.size(); ++i)
            if (state[i].dist < out[i / static_cast<std::size_t>(states)].dist) out[i / static_cast<std::size_t>(states)] = state[i];
        return out;
    }

    static int proto_of(RouteSource s) {
        return s == RouteSource::rip ? kRip : s == RouteSource::ospf ? kOspf : s == RouteSource::eigrp ? kEigrp : -1;
    }

    // OSPF area type of a router interface: "S" stub, "T" without summaries.
    std::string area_type(const RIf& f) const {
        const InterfaceRow* o = net.ospf.by_ip(f.row->ip);
        return o ? o->int_area_type : std::string();
    }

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
    // A network keeps the candidate of the lowest distance; at equal
    // distance a route of the same kind with a lower metric replaces it.
    void external_routes(int index, Candidates& best) const {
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
                    const std::string type = area_type(f);
                    normal_area = normal_area || (type != "S" && type != "T");
                }
            if (!runs || (into == kOspf && !normal_area)) continue;
            if (paths[into].empty()) paths[into] = reach(index, static_cast<Proto>(into));
            const Reach& path = paths[into][static_cast<std::size_t>(source)];
            if (path.dist == kInfinite || path.first.empty()) continue;

            // The metric of the routes at this router; none when RIP's is
            // past its reach.
            std::uint64_t metric = 0;
            if (into == kRip) {
                // A metric of 0 is none; past 15 it reaches no one.
                const std::uint64_t given = rd.metric && *rd.metric > 0 ? static_cast<std::uint64_t>(*rd.metric) : 1;
                if (given > 15 || given + path.dist - 1 > 15) continue;
                metric = given + path.dist - 1;
            } else if (into == kOspf) {
                metric = rd.metric && *rd.metric >= 0 ? static_cast<std::uint64_t>(*rd.metric) : 20;
            } else if (rd.bandwidth && *rd.bandwidth > 0 && rd.delay && *rd.delay >= 0) {
                // The figures as the command takes them, at most 2^32 - 1.
                auto figure = [](std::int64_t v) {
                    return std::min<std::uint64_t>(static_cast<std::uint64_t>(v), 0xffffffffu);
                };
                metric = eigrp_composite(std::min(figure(*rd.bandwidth), path.min_bw),
                                         figure(*rd.delay) * 10 + path.delay);
            } else {
                metric = path.dist;
            }

            static constexpr RouteSource kOwn[] = {RouteSource::rip, RouteSource::ospf, RouteSource::eigrp};
            static constexpr RouteSource kExternal[] = {RouteSource::rip, RouteSource::ospf_external,
                                                        RouteSource::eigrp_external};
            const Router& rs = routers[static_cast<std::size_t>(source)];
            const std::vector<StaticRoute>* typed = nullptr;
            if (from_static) {
                auto it = net.static_routes.find(rd.dev_no);
                if (it == net.static_routes.end()) continue;
                typed = &it->second;
            }
            for (const Route& r : internal_of(source).routes) {
                const Prefix& prefix = r.prefix;
                bool take = false;
                if (from_static) {
                    if (r.source != RouteSource::static_route || (into == kOspf && prefix.mask == 0)) continue;
                    for (const StaticRoute& t : *typed)
                        take = take || Prefix::of(t.dest_ipadd, t.dest_mask) == prefix;
                } else {
                    take = r.source == kOwn[from];
                    if (r.source == RouteSource::connected)
                        for (const RIf& f : rs.ifs) take = take || (f.prefix == prefix && f.runs[from]);
                }
                if (!take) continue;
                Route ext;
                ext.prefix = prefix;
                ext.via = path.first;
                ext.source = kExternal[into];
                ext.distance = default_distance(ext.source);
                ext.metric = static_cast<std::uint32_t>(std::min<std::uint64_t>(metric, 0xffffffffu));
                int& slot = slot_of(best, prefix);
                if (slot < 0) {
                    slot = static_cast<int>(best.routes.size());
                    best.routes.push_back(std::move(ext));
                    continue;
                }
                Route& kept = best.routes[static_cast<std::size_t>(slot)];
                if (ext.distance < kept.distance ||
                    (ext.distance == kept.distance && ext.source == kept.source && ext.metric < kept.metric))
                    kept = std::move(ext);
            }
        }
    }

    std::unique_ptr<RouteTable> compute(int index) const {
        const Router& me = routers[static_cast<std::size_t>(index)];
        // Without redistribution no other router's routes are needed.
        Candidates best = net.redistributions.empty() ? internal_routes(index) : internal_of(index);
        external_routes(index, best);

        // In table order: the routers' networks in their known order, the
        // other destinations sorted among them.
        std::vector<std::pair<Prefix, int>> others;
        others.reserve(best.other.size());
        for (const auto& [key, slot] : best.other)
            if (slot >= 0) others.emplace_back(best.routes[static_cast<std::size_t>(slot)].prefix, slot);
        std::sort(others.begin(), others.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        auto table = std::make_unique<RouteTable>();
        table->device = me.name;
        table->routes.reserve(best.routes.size());
        auto take = [&](int slot) { table->routes.push_back(std::move(best.routes[static_cast<std::size_t>(slot)])); };
        auto o = others.begin();
        for (int network : ordered) {
            const int slot = best.slot[static_cast<std::size_t>(network)];
            if (slot < 0) continue;
            const Prefix& p = prefixes[static_cast<std::size_t>(network)];
            for (; o != others.end() && o->first < p; ++o) take(o->second);
            take(slot);
        }
        for (; o != others.end(); ++o) take(o->second);
        return table;
    }
};

RouteTables::RouteTables(const NetworkSnapshot& net) : impl_(std::make_unique<Impl>(net)) { impl_->build(); }
RouteTables::~RouteTables() = default;
RouteTables::RouteTables(RouteTables&&) noexcept = default;

const RouteTable& RouteTables::of(std::string_view device) const {
    auto it = impl_->router_index.find(to_lower(device));
    if (it == impl_->router_index.end()) return impl_->empty;
    std::lock_guard<std::mutex> guard(impl_->lock);
    auto& slot = impl_->tables[it->second];
    if (!slot) slot = impl_->compute(it->second);
    return *slot;
}

const Segments& RouteTables::segments() const { return impl_->segments; }
const NetworkSnapshot& RouteTables::snapshot() const { return impl_->net; }
bool RouteTables::line_up(const InterfaceRow& row) const { return impl_->line_up(row); }
bool RouteTables::bgp_session_established(std::string_view device, std::string_view address) const {
    return impl_->bgp_session(device, address).has_value();
}

RouteTables routes_of(const NetworkSnapshot& net) { return RouteTables(net); }

}  // namespace velmora
