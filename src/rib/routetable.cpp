// The route tables: the graph of the routers, their connected and static
// routes, and the table of a router from every source's candidates.
#include "rib/routetable.h"

#include <algorithm>
#include <functional>

#include "common/linkrule.h"
#include "common/marker.h"
#include "common/state.h"
#include "common/text.h"
#include "rib/graph.h"
#include "rib/linkstate.h"
#include "rib/snapshot.h"

namespace velmora {

using namespace rib;

std::uint64_t rib::prefix_key(const Prefix& p) { return (std::uint64_t{p.network} << 32) | p.mask; }

// ------------------------------------------------------------------ RouteTable

const std::string& Hop::none() {
    static const std::string empty;
    return empty;
}
const std::string& Hop::exit_interface() const { return exit_ ? exit_->int_name : none(); }
const std::string& Hop::exit_address() const { return exit_ ? exit_->ip : none(); }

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

// ------------------------------------------------------------------ the tables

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

// The route-view row of a device's interface; none when it has none.
const InterfaceRow* RouteTables::Impl::route_row(std::string_view device, std::string_view int_name) const {
    auto it = row_by_name.find(row_key(device, int_name));
    return it == row_by_name.end() ? nullptr : it->second;
}

std::string RouteTables::Impl::row_key(std::string_view device, std::string_view int_name) {
    std::string key = to_lower(device);
    key += '\n';
    key += to_lower(int_name);
    return key;
}

// One end of a link as its configuration gives it to the link rule
// (common/linkrule.h); an interface the tables know nothing more of is down.
link::End RouteTables::Impl::end_of(const InterfaceRow& r) const {
    if (auto e = net.link_end(r.dev_name, r.int_name)) return *e;
    link::End e;
    e.medium = link::medium_of(r.int_name);
    return e;
}

// An interface carries packets while its line protocol is up, as the
// snapshot judges it (a subinterface only on an interface that is up).
bool RouteTables::Impl::line_up(const InterfaceRow& r) const { return link_state(net, r.dev_name, r.int_name).up; }

// The row of the far end of an interface's cable; none when none is recorded.
const InterfaceRow* RouteTables::Impl::far_row(const InterfaceRow& r) const {
    if (no_address(r.next_hop_devname) || no_address(r.next_hop_intname)) return nullptr;
    return route_row(r.next_hop_devname, r.next_hop_intname);
}

// A serial interface that is not frame relay: one far end, whatever its
// subnet.
bool RouteTables::Impl::point_to_point(const InterfaceRow& r) const {
    const link::End e = end_of(r);
    return e.medium == link::Medium::serial && e.encap != link::Encap::frame_relay;
}

// An interface sends routing updates to a neighbour on its link unless a
// frame-relay map to the neighbour's address leaves out broadcasts.
bool RouteTables::Impl::sends_updates(const rib::RIf& from, const rib::RIf& to) const {
    const auto it = net.frame_maps.find({to_lower(from.row->dev_name), to_lower(from.row->int_name)});
    if (it == net.frame_maps.end()) return true;
    bool mapped = false, broadcast = false;
    for (const auto& [far, carries] : it->second)
        if (far == to.row->ip) mapped = true, broadcast = broadcast || carries;
    return !mapped || broadcast;
}

int RouteTables::Impl::area_slot(int area) {
    for (std::size_t i = 0; i < area_numbers.size(); ++i)
        if (area_numbers[i] == area) return static_cast<int>(i);
    area_numbers.push_back(area);
    return static_cast<int>(area_numbers.size()) - 1;
}

void RouteTables::Impl::build() {
    segments.build(net);
    for (const InterfaceRow& r : net.route.rows) row_by_name.emplace(row_key(r.dev_name, r.int_name), &r);
    for (const InterfaceRow& r : net.route.rows) {
        if (net.device_kind_of(r.dev_name) != kRouter) continue;
        auto [it, fresh] = router_index.emplace(to_lower(r.dev_name), static_cast<int>(routers.size()));
        if (fresh) {
            Router rt;
            rt.name = r.dev_name;
            rt.eigrp_as = net.eigrp_as_of_device(r.dev_name);
            rt.rip_version = net.rip_version_of(r.dev_name);
            routers.push_back(std::move(rt));
        }
        Router& router = routers[static_cast<std::size_t>(it->second)];
        auto prefix = r.prefix();
        if (!prefix || !line_up(r)) continue;
        RIf f;
        f.row = &r;
        f.ip = *r.ip_value;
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
        const NominalFigures nom = nominal_figures(r.int_name);
        f.bandwidth = nom.bandwidth;
        f.delay = nom.delay;
        if (const InterfaceDetail* d = net.detail(r.dev_name, r.int_name); d && d->bandwidth > 0)
            f.bandwidth = static_cast<std::uint64_t>(d->bandwidth);
        f.ospf_cost = std::max<std::uint64_t>(1, 100000000ull / (f.bandwidth * 1000ull));
        auto [pit, pfresh] = prefix_index.emplace(prefix_key(f.prefix), static_cast<int>(prefixes.size()));
        if (pfresh) prefixes.push_back(f.prefix);
        f.prefix_id = pit->second;
        // OSPF takes a loopback in as a host route, whatever its mask.
        f.loopback = istarts_with(r.int_name, "loopback");
        if (f.loopback && f.runs[kOspf]) {
            const Prefix host{f.ip, 0xffffffffu};
            auto [hit, hfresh] = prefix_index.emplace(prefix_key(host), static_cast<int>(prefixes.size()));
            if (hfresh) prefixes.push_back(host);
            f.host_id = hit->second;
        }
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

    // Adjacencies: router interfaces on one segment, the protocol at both
    // ends, each address in the other's subnet; OSPF on a point-to-point
    // serial link forms whatever the two subnets. An adjacency of a router
    // leads to a neighbour whose routes it takes: under RIP only where it
    // takes the neighbour's version, so one side may learn while the other
    // does not.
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
                const bool subnet = x.prefix.holds(y.ip) && y.prefix.holds(x.ip);
                if (!subnet && !(list.size() == 2 && point_to_point(*x.row) && point_to_point(*y.row))) continue;
                const Edge edge{ai, b, bi};
                // Over frame relay a router sends its updates only across a
                // map that carries broadcasts: a router takes RIP routes
                // where the neighbour sends, OSPF and EIGRP need both ways.
                const bool y_sends = sends_updates(y, x), x_sends = sends_updates(x, y);
                const Router& ra = routers[static_cast<std::size_t>(a)];
                const Router& rb = routers[static_cast<std::size_t>(b)];
                if (subnet && y_sends && x.runs[kRip] && y.runs[kRip] && rip_accepts(ra.rip_version, rb.rip_version))
                    edges[kRip][static_cast<std::size_t>(a)].push_back(edge);
                if (x_sends && y_sends && x.runs[kOspf] && y.runs[kOspf] && x.area == y.area && x.stub == y.stub)
                    edges[kOspf][static_cast<std::size_t>(a)].push_back(edge);
                if (subnet && x_sends && y_sends && x.runs[kEigrp] && y.runs[kEigrp] && ra.eigrp_as == rb.eigrp_as)
                    edges[kEigrp][static_cast<std::size_t>(a)].push_back(edge);
            }
    }
}

Hop RouteTables::Impl::hop_of(const RIf& exit, const Router& to, const RIf& far) {
    return Hop{&far.row->ip, exit.row, &to.name};
}

// The candidate slot of a network: its number among the routers'
// networks, or one of the other destinations of the table.
int& RouteTables::Impl::slot_of(Candidates& c, const Prefix& prefix) const {
    auto it = prefix_index.find(prefix_key(prefix));
    if (it != prefix_index.end()) return c.slot[static_cast<std::size_t>(it->second)];
    return c.other.try_emplace(prefix_key(prefix), -1).first->second;
}
void RouteTables::Impl::offer_in(Candidates& c, int& slot, Route&& r, Ties ties) {
    if (slot < 0) {
        slot = static_cast<int>(c.routes.size());
        c.routes.push_back(std::move(r));
        return;
    }
    Route& kept = c.routes[static_cast<std::size_t>(slot)];
    if (better(r, kept)) {
        kept = std::move(r);
    } else if (ties == Ties::join && equal_cost(r, kept)) {
        for (const Hop& h : r.via)
            if (kept.via.size() < kMaxPaths) kept.via.push_back(h);
    }
}

void RouteTables::Impl::offer(Candidates& c, Route&& r, Ties ties) const {
    offer_in(c, slot_of(c, r.prefix), std::move(r), ties);
}

// The device answering at an address on the segment of an interface; none
// when no device does.
const std::string* RouteTables::Impl::device_at(int segment, std::uint32_t address) const {
    for (const InterfaceRow* m : segments.members(segment))
        if (m->ip_value == address) return &m->dev_name;
    return nullptr;
}

// A static route to a network by a next hop: its address as typed and as a
// number (none for a route naming its exit interface).
void RouteTables::Impl::static_candidate(const Router& me, const Prefix& prefix, const std::string& next_hop,
                                         std::optional<std::uint32_t> next_hop_value, Candidates& out) const {
    Route r;
    r.prefix = prefix;
    r.source = RouteSource::static_route;
    r.distance = default_distance(r.source);
    if (const auto nh = next_hop_value) {
        // Connected first: a next hop on the network of an interface.
        bool own = false;
        for (const RIf& f : me.ifs) own = own || f.ip == *nh;
        for (const RIf& f : me.ifs)
            if (f.prefix.holds(*nh) && f.ip != *nh) {
                r.via.push_back(Hop{&next_hop, f.row, device_at(f.segment, *nh)});
                break;
            }
        // Else through another route, once the others are known; a next
        // hop of the router's own is none.
        if (r.via.empty() && !own) out.recursive.push_back({prefix, &next_hop, *nh, false});
    } else {
        // A route naming its exit interface.
        std::string typed;
        for (char c : next_hop)
            if (c != ' ') typed += c;
        for (const RIf& f : me.ifs)
            if (iequals(f.row->int_name, typed)) {
                r.via.push_back(Hop{nullptr, f.row, nullptr});
                break;
            }
    }
    if (!r.via.empty()) offer(out, std::move(r), Ties::join);
}

const Route* RouteTables::Impl::longest_match(const Candidates& c, std::uint32_t address) {
    const Route* found = nullptr;
    for (const Route& r : c.routes)
        if (!r.via.empty() && r.prefix.holds(address) && (!found || r.prefix.mask > found->prefix.mask)) found = &r;
    return found;
}

// A static route whose next hop lies on no connected network takes the
// paths of the route of the longest prefix holding that next hop, itself
// resolved the same way down to a connected network. One that the route it
// would go by leads back to (its own network, or a shorter one it would
// take over) is not installed, nor one whose next hop no route holds.
//
// Static routes are offered, in the order typed, as soon as a route holds
// their next hop, until none more is; their paths are then worked out anew
// from the final routes, as a static route offered later may hold the next
// hop of one offered earlier. Static routes that lead to each other in a
// circle keep no path and are left out.
void RouteTables::Impl::resolve_statics(Candidates& c) const {
    auto& pending = c.recursive;
    if (pending.empty()) return;
    for (bool more = true; more;) {
        more = false;
        for (Candidates::Recursive& p : pending) {
            if (p.offered) continue;
            const Route* by = longest_match(c, p.address);
            if (!by || (p.prefix.holds(p.address) && p.prefix.mask >= by->prefix.mask)) continue;
            Route r;
            r.prefix = p.prefix;
            r.source = RouteSource::static_route;
            r.distance = default_distance(r.source);
            for (const Hop& h : by->via)
                if (r.via.size() < kMaxPaths) r.via.push_back(h.resolving(p.next_hop));
            p.offered = more = true;
            offer(c, std::move(r), Ties::join);
        }
    }

    // The paths of each static route offered, from the final routes: the
    // hops of a route its next hop leads to, in which the static routes are
    // resolved first (state 1 while being resolved: a circle).
    const std::size_t n = pending.size();
    std::vector<signed char> state(n, 0);
    std::vector<std::vector<Hop>> paths(n);
    auto member_of = [&](const Route& r, std::size_t k) {
        return r.source == RouteSource::static_route && pending[k].offered && pending[k].prefix == r.prefix;
    };
    std::function<void(std::size_t)> resolve;
    // The hops a route leads by, its static routes' resolved.
    auto hops_of = [&](const Route& r, std::vector<Hop>& out) {
        for (const Hop& h : r.via)
            if (!h.recursive()) out.push_back(h);
        if (r.source != RouteSource::static_route) return;
        for (std::size_t k = 0; k < n; ++k)
            if (member_of(r, k)) {
                resolve(k);
                for (const Hop& h : paths[k]) out.push_back(h);
            }
    };
    resolve = [&](std::size_t i) {
        if (state[i] != 0) return;
        state[i] = 1;
        const Candidates::Recursive& p = pending[i];
        const Route* by = longest_match(c, p.address);
        std::vector<Hop> found;
        if (by && by->prefix != p.prefix) hops_of(*by, found);
        for (const Hop& h : found) {
            if (paths[i].size() == kMaxPaths) break;
            Hop mine;
            if (h.next_hop().empty()) {
                // The route names an interface: the next hop on its network.
                const int segment = h.exit_row() ? segments.of(*h.exit_row()) : -1;
                mine = Hop{p.next_hop, h.exit_row(), segment < 0 ? nullptr : device_at(segment, p.address), p.next_hop};
            } else {
                mine = h.resolving(p.next_hop);
            }
            bool seen = false;
            for (const Hop& k : paths[i])
                seen = seen || (k.next_hop() == mine.next_hop() && k.exit_row() == mine.exit_row() &&
                                k.gateway() == mine.gateway());
            if (!seen) paths[i].push_back(mine);
        }
        state[i] = 2;
    };
    // A route of a static route offered is resolved while its slot holds a
    // static route (a connected network stays before it).
    for (std::size_t i = 0; i < n; ++i)
        if (pending[i].offered) resolve(i);
    for (Route& r : c.routes) {
        if (r.source != RouteSource::static_route) continue;
        bool has_member = false;
        for (std::size_t k = 0; k < n && !has_member; ++k) has_member = member_of(r, k);
        if (!has_member) continue;
        HopList via;
        for (const Hop& h : r.via)
            if (!h.recursive() && via.size() < kMaxPaths) via.push_back(h);
        for (std::size_t k = 0; k < n; ++k)
            if (member_of(r, k))
                for (const Hop& h : paths[k])
                    if (via.size() < kMaxPaths) via.push_back(h);
        r.via = std::move(via);
    }
}

// Connected and static routes of a router (static routes whose next hop
// lies on no connected network wait in `best.recursive`).
void RouteTables::Impl::local_routes(int index, Candidates& best) const {
    const Router& me = routers[static_cast<std::size_t>(index)];
    best.slot.assign(prefixes.size(), -1);
    best.other.clear();
    best.routes.clear();
    best.routes.reserve(prefixes.size() + 1);
    best.recursive.clear();
    for (const RIf& f : me.ifs) {
        Route r;
        r.prefix = f.prefix;
        r.source = RouteSource::connected;
        r.via.push_back(Hop{nullptr, f.row, nullptr});
        offer_in(best, best.slot[static_cast<std::size_t>(f.prefix_id)], std::move(r), Ties::join);
    }
    if (auto no = net.dev_no_of(me.name)) {
        auto it = net.static_routes.find(*no);
        if (it != net.static_routes.end())
            for (const StaticRoute& s : it->second)
                if (s.destination) static_candidate(me, *s.destination, s.nexthop_ipadd, s.next_hop, best);
    }
    // The gateway's text as the snapshot holds it: the route's hop names it.
    if (auto gateway = net.default_gateway.find(me.name); gateway != net.default_gateway.end() && gateway->second)
        if (auto value = parse_ipv4(*gateway->second))
            static_candidate(me, Prefix{0, 0}, *gateway->second, value, best);
}

// Connected, static and the protocols' own routes of a router.
void RouteTables::Impl::internal_routes(int index, Candidates& best) const {
    local_routes(index, best);
    // The protocols by their distance, the lowest first: a route beaten
    // already is not built (the choice is the same in any order).
    for (Proto p : {kEigrp, kOspf, kRip}) protocol_routes(index, p, best);
    bgp_routes(index, best);
    resolve_statics(best);
}

std::unique_ptr<RouteTable> RouteTables::Impl::compute(int index) const {
    const Router& me = routers[static_cast<std::size_t>(index)];
    Candidates& best = scratch.table;
    internal_routes(index, best);
    external_routes(index, best);
    // Static routes may go by the routes redistributed to the router too.
    if (!best.recursive.empty() && !net.redistributions.empty()) resolve_statics(best);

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
    // A route left without a path (static routes leading to each other) is
    // none.
    auto take = [&](int slot) {
        Route& r = best.routes[static_cast<std::size_t>(slot)];
        if (!r.via.empty()) table->routes.push_back(std::move(r));
    };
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

// Every network a router's table may hold: the routers' networks, every
// static route's destination and the default route of a gateway (the
// protocols, BGP and the redistributions offer only these).
const Destinations& RouteTables::Impl::destinations() const {
    if (all_destinations) return *all_destinations;
    auto d = std::make_unique<Destinations>();
    auto add = [&](const Prefix& p) {
        if (!d->keys.insert(prefix_key(p)).second) return;
        if (std::find(d->masks.begin(), d->masks.end(), p.mask) == d->masks.end()) d->masks.push_back(p.mask);
        if (!prefix_index.count(prefix_key(p))) d->others.push_back(p);
    };
    for (const Prefix& p : prefixes) add(p);
    for (const auto& [no, list] : net.static_routes)
        for (const StaticRoute& s : list)
            if (s.destination) add(*s.destination);
    for (const auto& [device, gateway] : net.default_gateway)
        if (gateway && parse_ipv4(*gateway)) add(Prefix{0, 0});
    // The longest masks first.
    std::sort(d->masks.begin(), d->masks.end(), std::greater<>());
    all_destinations = std::move(d);
    return *all_destinations;
}

// The router's connected and static routes as a table of their own.
const RouteTable& RouteTables::Impl::local_table(int index) const {
    auto& slot = local_tables[index];
    if (slot) return *slot;
    Candidates& c = scratch.table;
    local_routes(index, c);
    slot = std::make_unique<RouteTable>();
    slot->device = routers[static_cast<std::size_t>(index)].name;
    for (Route& r : c.routes) slot->routes.push_back(std::move(r));
    return *slot;
}

RouteTables::RouteTables(const NetworkSnapshot& net) : impl_(std::make_unique<Impl>(net)) { impl_->build(); }
RouteTables::~RouteTables() = default;
RouteTables::RouteTables(RouteTables&&) noexcept = default;

const RouteTable& RouteTables::of(std::string_view device) const {
    auto it = impl_->router_index.find(to_lower(device));
    if (it == impl_->router_index.end()) return impl_->empty;
    auto& slot = impl_->tables[it->second];
    if (!slot) slot = impl_->compute(it->second);
    return *slot;
}

const Route* RouteTables::route_to(std::string_view device, std::string_view address) const {
    const auto a = parse_ipv4(address);
    if (!a) return nullptr;
    auto it = impl_->router_index.find(to_lower(device));
    if (it == impl_->router_index.end()) return nullptr;
    if (const auto& table = impl_->tables[it->second]) return table->lookup(*a);
    // The longest network any table may hold the address by; a connected or
    // static route of the router to it beats every other source (distance 0
    // or 1), so it is the table's route.
    const Destinations& d = impl_->destinations();
    for (std::uint32_t mask : d.masks) {
        const Prefix p{*a & mask, mask};
        if (!d.keys.count(prefix_key(p))) continue;
        if (const Route* r = impl_->local_table(it->second).find(p)) return r;
        break;
    }
    return of(device).lookup(*a);
}

const Segments& RouteTables::segments() const { return impl_->segments; }
const NetworkSnapshot& RouteTables::snapshot() const { return impl_->net; }
bool RouteTables::line_up(const InterfaceRow& row) const { return impl_->line_up(row); }
bool RouteTables::bgp_session_established(std::string_view device, std::string_view address) const {
    return impl_->bgp_session(device, address).has_value();
}

std::string RouteTables::router_id(std::string_view device, RouteSource protocol) const {
    const NetworkSnapshot& net = impl_->net;
    const auto& typed = protocol == RouteSource::bgp ? net.bgp_router_id : net.ospf_router_id;
    if (auto it = typed.find(to_lower(device)); it != typed.end()) return ipv4_text(it->second);
    std::optional<std::uint32_t> loopback, any;
    for (const InterfaceRow* r : net.route.of_device(device)) {
        if (!r->ip_value || !impl_->line_up(*r)) continue;
        auto& greatest = istarts_with(r->int_name, "loopback") ? loopback : any;
        if (!greatest || *r->ip_value > *greatest) greatest = r->ip_value;
    }
    if (loopback) return ipv4_text(*loopback);
    return any ? ipv4_text(*any) : std::string();
}

RouteTables routes_of(const NetworkSnapshot& net) { return RouteTables(net); }

}  // namespace velmora
