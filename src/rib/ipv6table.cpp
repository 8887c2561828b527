/*
 * Computes IPv6 route tables from the snapshot on demand. The first query builds Impl, which keeps
 * the usable interfaces, groups them by segment and links neighbouring routers per protocol; a
 * router's table is then computed when first asked for and kept. For that, connected and local
 * routes go in first, a shortest-path pass per protocol and EIGRP AS offers learned routes, and
 * the best offer per prefix is added. Routes point to interfaces and these to snapshot rows, so
 * the snapshot must outlive the tables.
 */
#include "rib/ipv6table.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <unordered_map>

#include "common/marker.h"
#include "common/state.h"
#include "common/text.h"
#include "rib/routetable.h"
#include "rib/snapshot.h"

namespace velmora {

namespace {

// Marks a state not reached yet. It is also the starting min_bw, so the first std::min on a path
// takes the bandwidth of the link itself.
constexpr std::uint64_t kInfinite = std::numeric_limits<std::uint64_t>::max();
// The highest RIPng metric that still gives a route; 16 means unreachable in RIP.
constexpr int kRipLimit = 15;

// Gives -1 for a character that is no hexadecimal digit, on which parse_ipv6 rejects the text.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Length 0 is refused like one above 128, and the Impl constructor then leaves the interface out.
std::optional<int> prefix_length(std::string_view text) {
    auto n = whole_number(trim(text));
    if (!n || *n < 1 || *n > 128) return std::nullopt;
    return static_cast<int>(*n);
}

// kProtocols is the count: it sizes the edges array and ends the loop over protocols, so it must
// stay last. A new protocol also needs its own branch in learned, where the final else handles
// EIGRP.
enum Proto { kRip, kOspf, kEigrp, kProtocols };

// One direction of an adjacency. from_if and to_if index ifs and to_router indexes routers; the
// way back is an edge of its own in the neighbour's list.
struct Edge {
    int from_if, to_if, to_router;
};

struct Router {
    std::string name;
    bool routing = false;
    std::vector<int> ifs;  // interface indexes, table order
};

}  // namespace

// Empty groups are kept, so n colons give n + 1 groups and an empty text gives one empty group.
std::vector<std::string> colon_groups(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        auto c = text.find(':', start);
        out.emplace_back(text.substr(start, c == std::string_view::npos ? std::string_view::npos : c - start));
        if (c == std::string_view::npos) return out;
        start = c + 1;
    }
}

// Takes the full form only: "2001:db8::1" splits into four groups and gives none.
std::optional<Ipv6Address> parse_ipv6(std::string_view text) {
    auto groups = colon_groups(text);
    if (groups.size() != 8) return std::nullopt;
    Ipv6Address a;
    for (std::size_t i = 0; i < 8; ++i) {
        const std::string& g = groups[i];
        // The limit of four digits also keeps v within 16 bits, so that a group cannot spill into
        // its neighbour when shifted below.
        if (g.empty() || g.size() > 4) return std::nullopt;
        std::uint64_t v = 0;
        for (char c : g) {
            const int h = hex_value(c);
            if (h < 0) return std::nullopt;
            v = v * 16 + static_cast<std::uint64_t>(h);
        }
        std::uint64_t& half = i < 4 ? a.hi : a.lo;
        // Groups 0 to 3 are shifted by 48, 32, 16 and 0 bits into hi, groups 4 to 7 likewise into
        // lo.
        half |= v << (16 * (3 - i % 4));
    }
    return a;
}

Ipv6Prefix Ipv6Prefix::of(const Ipv6Address& address, int length) {
    // The two end cases are needed because shifting by 64 bits is undefined. For /72, hi keeps all
    // its bits and lo gets mask(8), its top 8 bits; for /48, lo gets mask(-16), which is 0.
    auto mask = [](int bits) -> std::uint64_t {
        if (bits <= 0) return 0;
        if (bits >= 64) return ~std::uint64_t{0};
        return ~std::uint64_t{0} << (64 - bits);
    };
    Ipv6Prefix p;
    p.length = length;
    p.network.hi = address.hi & mask(length);
    p.network.lo = address.lo & mask(length - 64);
    return p;
}

// Expects network to be masked already, as of leaves it; stray host bits there would make the
// comparison fail.
bool Ipv6Prefix::holds(const Ipv6Address& address) const { return of(address, length).network == network; }

std::string ipv6_prefix_text(const Ipv6Row& row) {
    if (row.interface_id != marker::unassigned) return row.entered;
    const auto length = whole_number(trim(row.length)).value_or(0);
    // lrint follows the rounding mode, by default half to even: /64 gives 4 groups, /56 (3.5) also
    // 4, but /40 (2.5) only 2. The text can thus differ from the real prefix, which is why routes
    // are compared by prefix and not by text.
    const long count = std::lrint(static_cast<double>(length) / 16.0);
    auto g = colon_groups(row.address);
    std::string out;
    for (long i = 0; i < count && i < static_cast<long>(g.size()); ++i) {
        if (i) out += ':';
        out += g[static_cast<std::size_t>(i)];
    }
    return out;
}

// The strict comparison keeps the earlier of two routes of equal length. A router's own address
// matches its L route (/128) ahead of the shorter C route.
const Ipv6Route* Ipv6RouteTable::lookup(const Ipv6Address& address) const {
    const Ipv6Route* best = nullptr;
    for (const Ipv6Route& r : routes)
        if (r.prefix.holds(address) && (!best || r.prefix.length > best->prefix.length)) best = &r;
    return best;
}

// The containers refer to each other by position: Router::ifs, segment_ifs and Edge hold indexes
// into ifs, while router_index, edges and tables share the numbering of routers. After the
// constructor only tables changes.
struct Ipv6RouteTables::Impl {
    const NetworkSnapshot& net;
    // Routes and callers hold pointers into this vector, so it must not grow or be reordered once
    // the constructor is done.
    std::vector<Ipv6Interface> ifs;
    std::vector<Router> routers;
    std::unordered_map<std::string, int> router_index;  // lower-case name
    std::unordered_map<int, std::vector<int>> segment_ifs;
    std::vector<std::vector<Edge>> edges[kProtocols];  // by router
    std::vector<std::int64_t> area_numbers;            // OSPF areas seen on adjacencies and interfaces
    std::unordered_map<std::int64_t, int> area_slot;
    // One slot per router, null until Ipv6RouteTables::of asks for that router.
    mutable std::vector<std::unique_ptr<Ipv6RouteTable>> tables;
    Ipv6RouteTable empty;

    Impl(const NetworkSnapshot& n, const RouteTables& ipv4);
    bool runs(Proto p, const Ipv6Interface& f) const;
    bool adjacent(Proto p, const Ipv6Interface& a, const Ipv6Interface& b) const;
    std::uint64_t bandwidth(const Ipv6Interface& f) const;
    // Integer division, raised to at least 1 so that each link adds to the path: 1544 gives 64,
    // 10000 gives 10, and 1000000 gives 0 and thus 1.
    std::uint64_t ospf_cost(const Ipv6Interface& f) const { return std::max<std::uint64_t>(1, 100000 / bandwidth(f)); }
    // Numbers the areas 0, 1, 2 and so on as they are first seen, so that learned can index arrays
    // by area however large the area number is.
    int slot(std::int64_t area) {
        auto [it, fresh] = area_slot.emplace(area, static_cast<int>(area_numbers.size()));
        if (fresh) area_numbers.push_back(area);
        return it->second;
    }
    // EIGRP: the AS an interface runs; 0 for the other protocols.
    std::int64_t as_of(Proto p, const Ipv6Interface& f) const {
        // The EIGRP entry is used without a null check, so callers must know that the interface
        // runs EIGRP: learned and compute test runs first or take the interface from an edge,
        // which adjacent has checked.
        return p == kEigrp ? net.ipv6.eigrp_of(f.row->ref, f.row->int_name)->as : 0;
    }
    void learned(int source, Proto p, std::int64_t as, std::vector<Ipv6Route>& out) const;
    std::unique_ptr<Ipv6RouteTable> compute(int index) const;
};

// The order of the steps matters: neighbours can be paired only when all interfaces and routers
// are known, and the number of area slots must be final before learned sizes its states.
Ipv6RouteTables::Impl::Impl(const NetworkSnapshot& n, const RouteTables& ipv4) : net(n) {
    ifs.reserve(net.ipv6.rows.size());
    for (const Ipv6Row& row : net.ipv6.rows) {
        auto [it, fresh] = router_index.emplace(to_lower(row.dev_name), static_cast<int>(routers.size()));
        // The router is entered before its row is checked, so a device whose interfaces are all
        // down still has a table and its routing flag. The name keeps the spelling of its first
        // row.
        if (fresh) routers.push_back(Router{row.dev_name, net.ipv6.routes(row.dev_name), {}});
        auto address = parse_ipv6(row.address);
        auto length = prefix_length(row.length);
        if (!address || !length) continue;
        const InterfaceRow* v4 = nullptr;
        for (const InterfaceRow* r : net.route.of_device(row.dev_name))
            if (iequals(r->int_name, row.int_name)) {
                v4 = r;
                break;
            }
        // Line state and segment come from the IPv4 side, so an IPv6 row without an IPv4 interface
        // row of the same name is dropped.
        if (!v4 || !ipv4.line_up(*v4)) continue;
        Ipv6Interface f;
        f.row = &row;
        f.address = *address;
        f.prefix = Ipv6Prefix::of(*address, *length);
        f.router = it->second;
        f.segment = ipv4.segments().of(*v4);
        // ifs.size() is the index f is about to get, so both lists must be filled before the
        // push_back below.
        routers[static_cast<std::size_t>(f.router)].ifs.push_back(static_cast<int>(ifs.size()));
        // An interface with a negative segment keeps its C and L routes but finds no neighbours.
        if (f.segment >= 0) segment_ifs[f.segment].push_back(static_cast<int>(ifs.size()));
        ifs.push_back(f);
    }
    for (auto& e : edges) e.resize(routers.size());
    // Each OSPF interface in ifs needs its area registered, even without a neighbour, because
    // area_of in learned uses at, which throws for an unknown area.
    for (const Ipv6Interface& f : ifs)
        if (auto area = net.ipv6.ospf_area_of(f.row->ref, f.row->int_name)) slot(*area);
    // Visits ordered pairs, so an adjacency is stored once from each end. Segments come in hash
    // order, which the sort below turns into table order.
    for (const auto& [segment, members] : segment_ifs)
        for (int a : members)
            for (int b : members) {
                const Ipv6Interface &fa = ifs[static_cast<std::size_t>(a)], &fb = ifs[static_cast<std::size_t>(b)];
                // Also covers a == b, and two interfaces of one router on the same segment.
                if (fa.router == fb.router) continue;
                if (!routers[static_cast<std::size_t>(fa.router)].routing ||
                    !routers[static_cast<std::size_t>(fb.router)].routing)
                    continue;
                for (int p = 0; p < kProtocols; ++p)
                    if (adjacent(static_cast<Proto>(p), fa, fb))
                        edges[p][static_cast<std::size_t>(fa.router)].push_back(Edge{a, b, fb.router});
            }
    // Adjacencies in table order of the near interface, so that ties go to
    // the interface listed first.
    for (auto& by_router : edges)
        for (auto& list : by_router)
            std::stable_sort(list.begin(), list.end(), [](const Edge& x, const Edge& y) { return x.from_if < y.from_if; });
    tables.resize(routers.size());
}

// For RIPng and OSPFv3 a row for the interface is enough, whatever process name it holds; EIGRP
// also needs a running process and a usable router id.
bool Ipv6RouteTables::Impl::runs(Proto p, const Ipv6Interface& f) const {
    const Ipv6Row& r = *f.row;
    switch (p) {
    case kRip: return net.ipv6.rip_of(r.ref, r.int_name) != nullptr;
    case kOspf: return net.ipv6.ospf_area_of(r.ref, r.int_name).has_value();
    case kEigrp: {
        const auto* e = net.ipv6.eigrp_of(r.ref, r.int_name);
        return e && e->running && !no_address(e->router_id) && !e->router_id.empty();
    }
    default: return false;
    }
}

bool Ipv6RouteTables::Impl::adjacent(Proto p, const Ipv6Interface& a, const Ipv6Interface& b) const {
    // Must come first: it ensures that the EIGRP entries dereferenced below exist.
    if (!runs(p, a) || !runs(p, b)) return false;
    if (p == kOspf)
        return net.ipv6.ospf_area_of(a.row->ref, a.row->int_name) == net.ipv6.ospf_area_of(b.row->ref, b.row->int_name);
    if (p == kEigrp)
        return net.ipv6.eigrp_of(a.row->ref, a.row->int_name)->as == net.ipv6.eigrp_of(b.row->ref, b.row->int_name)->as;
    // RIPng process names are not compared, as they have meaning only on their own router.
    return true;
}

// A positive figure from the interface detail goes before the nominal one for the interface name.
// Delay has no such override here: learned takes the nominal value.
std::uint64_t Ipv6RouteTables::Impl::bandwidth(const Ipv6Interface& f) const {
    if (const InterfaceDetail* d = net.detail(f.row->dev_name, f.row->int_name); d && d->bandwidth > 0)
        return static_cast<std::uint64_t>(d->bandwidth);
    return nominal_figures(f.row->int_name).bandwidth;
}

// One shortest-path pass of a protocol (EIGRP: of one AS) from a router,
// then a route for each prefix its protocol interfaces hold at every router
// reached. OSPF states are a router and the area it was entered by (the last
// slot: the source).
void Ipv6RouteTables::Impl::learned(int source, Proto p, std::int64_t as, std::vector<Ipv6Route>& out) const {
    // With OSPF areas 0 and 5 there are three slots: 0, 1 and any = 2. A state is router * areas +
    // slot, so router 4 in slot 1 is state 13. Other protocols have one slot, and the state is the
    // router index.
    const int areas = p == kOspf ? static_cast<int>(area_numbers.size()) + 1 : 1;
    const int any = areas - 1;
    // min_bw and delay travel along for EIGRP, whose composite is not a sum of link costs. first
    // is the edge by which the path left the source; it later gives the route its exit and next
    // hop.
    struct Cost {
        std::uint64_t dist = kInfinite, min_bw = kInfinite, delay = 0;
        const Edge* first = nullptr;
    };
    std::vector<Cost> cost(routers.size() * static_cast<std::size_t>(areas));
    using Item = std::pair<std::uint64_t, std::size_t>;
    // Smallest distance first, and at equal distance the lower state number, which makes the order
    // repeatable.
    std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
    const std::size_t start = static_cast<std::size_t>(source) * static_cast<std::size_t>(areas) + static_cast<std::size_t>(any);
    cost[start].dist = 0;
    queue.emplace(0, start);
    auto area_of = [&](const Ipv6Interface& f) {
        return area_slot.at(*net.ipv6.ospf_area_of(f.row->ref, f.row->int_name));
    };
    // Takes slots, not area numbers. A path may go from area 5 to 0 and on to 7, but not from 5 to
    // 7 directly, so the arrival area has to be part of the state. The test for any comes first
    // because that slot has no entry in area_numbers.
    auto crossing = [&](int from, int to) {
        return from == any || from == to || area_numbers[static_cast<std::size_t>(from)] == 0 ||
               area_numbers[static_cast<std::size_t>(to)] == 0;
    };
    while (!queue.empty()) {
        auto [d, state] = queue.top();
        queue.pop();
        // A state is queued again at each improvement; this drops the entries that a shorter path
        // has overtaken.
        if (d != cost[state].dist) continue;
        const Cost here = cost[state];
        const int router = static_cast<int>(state) / areas, arrived = static_cast<int>(state) % areas;
        for (const Edge& e : edges[p][static_cast<std::size_t>(router)]) {
            const Ipv6Interface& exit = ifs[static_cast<std::size_t>(e.from_if)];
            // Testing the near end is enough, since adjacent has matched the AS of both ends.
            if (as_of(p, exit) != as) continue;
            int area = 0;
            if (p == kOspf) {
                area = area_of(exit);
                if (!crossing(arrived, area)) continue;
            }
            Cost next = here;
            // Set on the first hop only and then copied from state to state.
            if (!next.first) next.first = &e;
            if (p == kRip) next.dist = here.dist + 1;
            if (p == kOspf) next.dist = here.dist + ospf_cost(exit);
            if (p == kEigrp) {
                next.min_bw = std::min(here.min_bw, bandwidth(exit));
                next.delay = here.delay + nominal_figures(exit.row->int_name).delay;
                // Recomputed from the whole path's figures, not added to here.dist.
                next.dist = eigrp_composite(next.min_bw, next.delay);
            }
            const std::size_t to = static_cast<std::size_t>(e.to_router) * static_cast<std::size_t>(areas) +
                                   static_cast<std::size_t>(area);
            // Strictly less, so on a tie the path found first stays.
            if (next.dist < cost[to].dist) {
                cost[to] = next;
                queue.emplace(next.dist, to);
            }
        }
    }
    // The slots of the areas in which the source itself runs OSPF; they decide between O and OI
    // below.
    std::vector<bool> own_areas(static_cast<std::size_t>(areas), false);
    for (int i : routers[static_cast<std::size_t>(source)].ifs)
        if (p == kOspf && runs(p, ifs[static_cast<std::size_t>(i)])) own_areas[static_cast<std::size_t>(area_of(ifs[static_cast<std::size_t>(i)]))] = true;
    for (std::size_t state = 0; state < cost.size(); ++state) {
        const Cost& c = cost[state];
        // Skips unreached states and the start. OSPF can come back to the source in an area slot
        // and offer its own prefixes, which compute drops as connected.
        if (c.dist == kInfinite || !c.first) continue;
        const int router = static_cast<int>(state) / areas, arrived = static_cast<int>(state) % areas;
        for (int i : routers[static_cast<std::size_t>(router)].ifs) {
            const Ipv6Interface& f = ifs[static_cast<std::size_t>(i)];
            if (!runs(p, f) || as_of(p, f) != as) continue;
            Ipv6Route r;
            r.prefix = f.prefix;
            r.prefix_text = ipv6_prefix_text(*f.row);
            // Both ends come from the first edge of the path, so the next hop is a direct
            // neighbour even when the prefix is many hops away.
            r.exit = &ifs[static_cast<std::size_t>(c.first->from_if)];
            r.next = &ifs[static_cast<std::size_t>(c.first->to_if)];
            // Falls back to the neighbour's full address when its link-local field holds no
            // address.
            r.next_hop = no_address(r.next->row->link_local) ? r.next->row->address : r.next->row->link_local;
            if (p == kRip) {
                // A router 14 hops away gives metric 15 and is kept; at 15 hops the metric would
                // be 16 and the prefix is left out.
                if (c.dist + 1 > kRipLimit) continue;
                r.code = "R", r.source = RouteSource::rip, r.distance = 120, r.metric = c.dist + 1;
            } else if (p == kOspf) {
                const int area = area_of(f);
                // The step into the prefix's own area obeys the same rule as the steps between
                // routers.
                if (!crossing(arrived, area)) continue;
                r.code = own_areas[static_cast<std::size_t>(area)] ? "O" : "OI";
                r.source = RouteSource::ospf, r.distance = 110, r.metric = c.dist + ospf_cost(f);
            } else {
                r.code = "D", r.source = RouteSource::eigrp, r.distance = 90;
                // The interface that holds the prefix counts as the last link, in both bandwidth
                // and delay.
                r.metric = eigrp_composite(std::min(c.min_bw, bandwidth(f)), c.delay + nominal_figures(f.row->int_name).delay);
            }
            out.push_back(std::move(r));
        }
    }
}

// C and L routes must be in the table before the offers are sifted, because the connected test
// looks for them there.
std::unique_ptr<Ipv6RouteTable> Ipv6RouteTables::Impl::compute(int index) const {
    const Router& me = routers[static_cast<std::size_t>(index)];
    auto t = std::make_unique<Ipv6RouteTable>();
    t->device = me.name;
    t->routing = me.routing;
    if (!me.routing) return t;
    for (int i : me.ifs) {
        const Ipv6Interface& f = ifs[static_cast<std::size_t>(i)];
        Ipv6Route c;
        c.prefix = f.prefix;
        c.prefix_text = ipv6_prefix_text(*f.row);
        c.code = "C";
        c.exit = &f;
        c.next_hop = "::";
        // Copied before c is moved away below; L keeps the exit and next hop and differs in
        // prefix, text and code.
        Ipv6Route l = c;
        l.prefix = Ipv6Prefix::of(f.address, 128);
        l.prefix_text = f.row->address;
        l.code = "L";
        t->routes.push_back(std::move(c));
        t->routes.push_back(std::move(l));
    }
    std::vector<Ipv6Route> offers;
    // The AS argument 0 matches what as_of returns for protocols other than EIGRP.
    learned(index, kRip, 0, offers);
    learned(index, kOspf, 0, offers);
    std::vector<std::int64_t> systems;  // the EIGRP ASes the router runs
    for (int i : me.ifs)
        if (runs(kEigrp, ifs[static_cast<std::size_t>(i)]))
            if (const auto as = as_of(kEigrp, ifs[static_cast<std::size_t>(i)]);
                std::find(systems.begin(), systems.end(), as) == systems.end())
                systems.push_back(as);
    for (std::int64_t as : systems) learned(index, kEigrp, as, offers);
    // Per prefix: none where the router is connected; else the lowest
    // distance, then the lowest metric, the first offered on a tie.
    std::vector<Ipv6Route> best;
    for (Ipv6Route& r : offers) {
        // At this point t->routes holds only C and L routes, since the learned ones wait in best
        // until the loop is over.
        const bool connected = std::any_of(t->routes.begin(), t->routes.end(),
                                           [&](const Ipv6Route& c) { return c.prefix == r.prefix; });
        if (connected) continue;
        // A kept OSPF route (110) gives way to an EIGRP one (90) whatever their metrics; metrics
        // count only at equal distance.
        auto kept = std::find_if(best.begin(), best.end(), [&](const Ipv6Route& b) { return b.prefix == r.prefix; });
        if (kept == best.end())
            best.push_back(std::move(r));
        else if (r.distance < kept->distance || (r.distance == kept->distance && r.metric < kept->metric))
            *kept = std::move(r);
    }
    // Orders by network and then by length, so a /32 comes before a /48 with the same network
    // bits.
    std::stable_sort(best.begin(), best.end(), [](const Ipv6Route& a, const Ipv6Route& b) { return a.prefix < b.prefix; });
    for (Ipv6Route& r : best) t->routes.push_back(std::move(r));
    return t;
}

// --------------------------------------------------------------- the tables

Ipv6RouteTables::Ipv6RouteTables(const NetworkSnapshot& net, const RouteTables& ipv4) : net_(net), ipv4_(ipv4) {}
// Defined here, where Impl is a complete type, because unique_ptr needs that to delete it.
Ipv6RouteTables::~Ipv6RouteTables() = default;
// Impl stays where it is on the heap, so pointers and references handed out before the move remain
// valid.
Ipv6RouteTables::Ipv6RouteTables(Ipv6RouteTables&&) noexcept = default;

// Built at the first query, so the snapshot and the IPv4 tables must still be alive then; later
// changes to them are not picked up. This and of fill their caches inside const methods without a
// lock, so calls from several threads must be serialised.
const Ipv6RouteTables::Impl& Ipv6RouteTables::impl() const {
    if (!impl_) impl_ = std::make_unique<Impl>(net_, ipv4_);
    return *impl_;
}

// The reference stays valid as long as the tables live, because each table sits behind its own
// pointer and is not computed again.
const Ipv6RouteTable& Ipv6RouteTables::of(std::string_view device) const {
    const Impl& m = impl();
    auto it = m.router_index.find(to_lower(device));
    if (it == m.router_index.end()) return m.empty;
    auto& slot = m.tables[static_cast<std::size_t>(it->second)];
    if (!slot) slot = m.compute(it->second);
    return *slot;
}

// Also answers for a device that does not route IPv6; an unknown name gives an empty list.
std::vector<const Ipv6Interface*> Ipv6RouteTables::interfaces_of(std::string_view device) const {
    const Impl& m = impl();
    std::vector<const Ipv6Interface*> out;
    auto it = m.router_index.find(to_lower(device));
    if (it != m.router_index.end())
        for (int i : m.routers[static_cast<std::size_t>(it->second)].ifs) out.push_back(&m.ifs[static_cast<std::size_t>(i)]);
    return out;
}

// Includes interfaces of routers with IPv6 routing off, which have no edges but are still on the
// link.
std::vector<const Ipv6Interface*> Ipv6RouteTables::on_segment(int segment) const {
    const Impl& m = impl();
    std::vector<const Ipv6Interface*> out;
    auto it = m.segment_ifs.find(segment);
    if (it != m.segment_ifs.end())
        for (int i : it->second) out.push_back(&m.ifs[static_cast<std::size_t>(i)]);
    return out;
}

// Searches the interfaces of all devices in table order, so of two with the same address the one
// listed first is found.
const Ipv6Interface* Ipv6RouteTables::holder(const Ipv6Address& address) const {
    for (const Ipv6Interface& f : impl().ifs)
        if (f.address == address) return &f;
    return nullptr;
}

const NetworkSnapshot& Ipv6RouteTables::snapshot() const { return net_; }

}  // namespace velmora
