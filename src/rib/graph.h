// Inside the route tables: the routers of a snapshot with the interfaces
// that carry packets, the adjacencies of each protocol, and the passes that
// turn them into routes. Only the files of this folder include it.
//
//   routetable.cpp   the graph, connected and static routes, the tables
//   spf.cpp          the shortest-path pass and the protocols' own routes
//   bgp.cpp          BGP sessions and the choice among BGP offers
//   redistribute.cpp routes redistributed into a protocol
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/linkrule.h"
#include "rib/routetable.h"

namespace velmora {

struct BgpInterfaceRow;

namespace rib {

inline constexpr std::uint64_t kInfinite = std::numeric_limits<std::uint64_t>::max();

enum Proto { kRip, kOspf, kEigrp, kProtocols };

// A router interface that carries packets: up, with an address and mask.
struct RIf {
    const InterfaceRow* row = nullptr;
    std::uint32_t ip = 0;
    Prefix prefix;
    int prefix_id = 0;  // the network's number among all the routers' networks
    int segment = -1;
    bool runs[kProtocols] = {false, false, false};
    int area = -1;            // OSPF area, -1 when none
    bool stub = false;        // the area is a stub area on this side
    bool no_summary = false;  // and takes no routes of other areas
    int area_index = 0;       // into the list of areas
    bool loopback = false;
    int host_id = -1;         // a loopback's: the number of its address as a host route
    std::uint64_t bandwidth = 0, delay = 0;
    std::uint64_t ospf_cost = 1;
};

struct Router {
    std::string name;
    std::vector<RIf> ifs;
    int eigrp_as = 0;
    int rip_version = 0;  // 1 or 2 as set under router rip; 0 none
    bool virtual_link = false;
};

struct Edge {
    int exit_if;  // index in the router's ifs
    int to;       // router index
    int to_if;    // index in that router's ifs
};

// The candidates of one table: a slot for each network of the routers (by
// its number) and for each other destination, naming its route in `routes`
// (-1: none yet).
struct Candidates {
    std::vector<int> slot;
    std::unordered_map<std::uint64_t, int> other;
    std::vector<Route> routes;
    // The static routes whose next hop lies on no connected network, in the
    // order typed: resolved through the other routes once those are known.
    struct Recursive {
        Prefix prefix;
        const std::string* next_hop = nullptr;  // as typed
        std::uint32_t address = 0;
        bool offered = false;  // found a way once and was offered
    };
    std::vector<Recursive> recursive;
};

// The routes the redistributions of a snapshot offer, gathered once from the
// redistributing routers' own tables: the rules that hold (a known router,
// a source other than the target), and per destination the rules offering
// it, in the order the redistributions are listed.
struct Redistributed {
    struct Rule {
        std::size_t line = 0;  // in the snapshot's redistributions
        int source = -1;       // the redistributing router
        int into = -1, from = -1;  // protocols; from -1: the static routes
    };
    std::vector<Rule> rules;
    std::vector<Prefix> destinations;
    std::vector<int> network_of;  // by destination: its number among the routers' networks; -1 another
    // By destination: the numbers of the rules offering it, ascending, as
    // runs of consecutive numbers (first, count): a route is mostly offered
    // by several rules of its router in a row.
    std::vector<std::vector<std::pair<int, int>>> offered_by;
};

// What a candidate does when it is as good as the route kept: its paths join
// the kept route's (connected and static routes, a protocol's equal-cost
// paths), or the route kept first stays (BGP, externals).
enum class Ties { join, keep_first };

// The cost of a path so far: its distance in the protocol's metric, and for
// EIGRP the lowest bandwidth and the summed delay it is made of.
struct PathCost {
    std::uint64_t dist = kInfinite, min_bw = kInfinite, delay = 0;
};

// The sets of first hops of a pass: each set lists the adjacencies of the
// source (by their index in its edges) that lead on equal-cost paths; set k
// below the source's number of adjacencies holds adjacency k alone. Each set
// is kept once and shared by the routers reached through it; the sets lie
// one after another in one array.
struct FirstHopSets {
    std::vector<int> pool;
    std::vector<std::pair<int, int>> sets;  // start in the pool, size

    void clear() {
        pool.clear();
        sets.clear();
    }
    // Adds the set of one adjacency.
    void add_single(int adjacency) {
        sets.emplace_back(static_cast<int>(pool.size()), 1);
        pool.push_back(adjacency);
    }
    const int* begin(int set) const { return pool.data() + sets[static_cast<std::size_t>(set)].first; }
    const int* end(int set) const { return begin(set) + sets[static_cast<std::size_t>(set)].second; }
    // The set of a's hops followed by those of b it lacks, in order.
    int merged(int a, int b);
};

// One shortest-path pass of a protocol from one router. States are a router
// and, for OSPF, the area it was entered by (the source's own state stands
// for no area).
struct ShortestPaths {
    int states_per_router = 1;
    int any = 0;                     // the area of the source's own state
    std::vector<PathCost> cost;      // by state
    std::vector<int> first;          // by state: its first-hop set, -1 none
    std::vector<std::size_t> order;  // the states in the order they were settled
    FirstHopSets hops;
    // The pass's own buffers.
    std::vector<char> done;
    std::vector<std::pair<std::uint64_t, std::size_t>> queue;

    int router_of(std::size_t state) const { return static_cast<int>(state) / states_per_router; }
    // The area a path arrived in; -1 at the source.
    int arrival_area(std::size_t state, Proto proto) const {
        const int area = static_cast<int>(state) % states_per_router;
        return area == any && proto == kOspf ? -1 : area;
    }
};

// BGP: a session's far end, the paths and the offer a router keeps.
struct BgpPeer {
    int router = -1;      // the neighbour
    std::string address;  // its address on the link: the next hop
    const RIf* exit = nullptr;
    bool internal = false;
    std::int64_t weight = 0;
};
struct BgpChoice {
    bool held = false, own = false, internal = false;
    std::int64_t weight = 0;
    int peer = -1;  // index into the router's peers
    int path = -1;  // index into the AS paths; -1 the empty path
    bool operator==(const BgpChoice&) const = default;
};
struct BgpSpeaker {
    std::int64_t as = 0;
    std::vector<BgpPeer> peers;
    std::vector<int> own;  // prefix ids
};
// An AS path is a list: its nearest AS and the path behind it, each
// path kept once.
struct BgpPath {
    std::int64_t as = 0;
    int rest = -1;  // -1: the empty path
    int length = 0;
};
struct BgpRibs {
    std::vector<BgpSpeaker> speakers;          // by router index
    std::vector<std::vector<BgpChoice>> best;  // by router index, then prefix id; empty: no BGP
    std::vector<BgpPath> paths;                // what BgpChoice::path numbers
};
// An established session of a router to a neighbour address: the router's
// row of the link and the neighbour's; whether the neighbour is in the
// router's own AS.
struct BgpSession {
    const BgpInterfaceRow* mine = nullptr;
    const BgpInterfaceRow* far = nullptr;
    std::string peer;
    std::int64_t peer_ref = 0;
    bool internal = false;
};

// The networks routers of a distance-vector protocol keep by a source of
// their own that wins over the protocol's route (a static route, a
// connected interface the protocol does not run on): such a router installs
// its own route and passes on no route of the protocol for the network.
// By network number, the routers.
struct Overridden {
    std::vector<std::pair<int, std::vector<int>>> networks;
};

// What the protocols' pass of one router gathers per network (spf.cpp).
struct Offers {
    struct Tie {
        int network;
        std::size_t state;
        std::uint64_t metric;
    };
    std::vector<std::uint64_t> best_metric;  // by network; kInfinite: none offered
    std::vector<std::size_t> best_state;
    std::vector<int> best_area, via_set;
    std::vector<int> offered;  // the networks offered, in the order first offered
    std::vector<Tie> ties;
};

// How a router reaches another over one protocol's adjacencies: the path's
// cost and its first hop, by the number of the router's adjacency (-1:
// none, as for itself).
struct Reach {
    PathCost cost;
    int first = -1;
};

// A redistribution rule as worked out at one router: its metric and first
// hop, or none.
struct RuleAtRouter {
    signed char state = 0;  // 0 not yet, 1 offers, -1 none
    int first = -1;
    std::uint32_t metric = 0;
};

// Buffers the passes reuse from one router to the next, so that a table
// costs no allocation but its own routes. The program runs one command at
// a time; each buffer serves one pass at a time.
struct Scratch {
    Candidates table;           // the table being computed
    Candidates redistributing;  // a redistributing router's own routes
    ShortestPaths paths;        // the protocols' own routes
    ShortestPaths reach;        // the reach of one router
    ShortestPaths restricted;   // the protocol's paths around the routers that override a network
    std::vector<char> excluded;  // by router: left out of the restricted pass
    Offers offers;
    // The reach of the router whose own routes were worked out last, by
    // protocol (source -1: none kept); the redistributed routes of its table
    // take their paths from it.
    std::vector<Reach> reached[kProtocols];
    int reached_from[kProtocols] = {-1, -1, -1};
    // The redistribution rules at the router whose table is computed; the
    // ones worked out are listed to be reset.
    std::vector<RuleAtRouter> rules;
    std::vector<int> rules_worked;
};

// Every network a table of the snapshot may hold, by prefix_key; the masks
// among them, the longest first; those that are no router's network.
struct Destinations {
    std::unordered_set<std::uint64_t> keys;
    std::vector<std::uint32_t> masks;
    std::vector<Prefix> others;
};

std::uint64_t prefix_key(const Prefix& p);

// Whether a RIP router takes the updates of a neighbour, by the versions set
// on the two (0 none): a router without a version sends version 1 and takes
// both; one with a version sends and takes that version only.
constexpr bool rip_accepts(int receiver_version, int sender_version) {
    const int sent = sender_version == 2 ? 2 : 1;
    return receiver_version == 0 || receiver_version == sent;
}

}  // namespace rib

struct RouteTables::Impl {
    using Proto = rib::Proto;

    const NetworkSnapshot& net;
    Segments segments;
    std::vector<rib::Router> routers;
    std::unordered_map<std::string, int> router_index;  // lower-case name
    // The first route-view row of each device and interface name, by
    // row_key.
    std::unordered_map<std::string, const InterfaceRow*> row_by_name;
    std::vector<std::vector<rib::Edge>> edges[rib::kProtocols];
    int area_count = 0;
    std::vector<int> area_numbers;
    // The networks of the routers' interfaces, numbered; `ordered` lists
    // their numbers in table order (longest prefix first, then by network).
    std::vector<Prefix> prefixes;
    std::unordered_map<std::uint64_t, int> prefix_index;
    std::vector<int> ordered;

    // Computed as first asked for (the program runs one command at a time).
    mutable std::unordered_map<int, std::unique_ptr<RouteTable>> tables;
    mutable std::unique_ptr<rib::BgpRibs> bgp_ribs;
    mutable std::unique_ptr<rib::Redistributed> redistributed;
    mutable std::unique_ptr<rib::Overridden> overridden_networks[rib::kProtocols];
    mutable std::unique_ptr<rib::Destinations> all_destinations;
    // Each router's connected and static routes, as route_to asks for them.
    mutable std::unordered_map<int, std::unique_ptr<RouteTable>> local_tables;
    mutable rib::Scratch scratch;
    RouteTable empty;

    explicit Impl(const NetworkSnapshot& n) : net(n) {}

    // routetable.cpp
    void build();
    const InterfaceRow* far_row(const InterfaceRow& r) const;
    link::End end_of(const InterfaceRow& r) const;
    const InterfaceRow* route_row(std::string_view device, std::string_view int_name) const;
    static std::string row_key(std::string_view device, std::string_view int_name);
    bool line_up(const InterfaceRow& r) const;
    bool point_to_point(const InterfaceRow& r) const;
    bool sends_updates(const rib::RIf& from, const rib::RIf& to) const;
    int area_slot(int area);
    static Hop hop_of(const rib::RIf& exit, const rib::Router& to, const rib::RIf& far);
    int& slot_of(rib::Candidates& c, const Prefix& prefix) const;
    // Offers a candidate for its network: kept when it is better than the
    // route kept so far (rib/route.h), joined or not on a tie.
    static void offer_in(rib::Candidates& c, int& slot, Route&& r, rib::Ties ties);
    void offer(rib::Candidates& c, Route&& r, rib::Ties ties) const;
    const std::string* device_at(int segment, std::uint32_t address) const;
    // `next_hop` is held by the snapshot: the route's hop names it.
    void static_candidate(const rib::Router& me, const Prefix& prefix, const std::string& next_hop,
                          std::optional<std::uint32_t> next_hop_value, rib::Candidates& out) const;
    // Resolves the static routes of `c.recursive` through the routes held:
    // offers each whose next hop a route holds, then gives every static
    // route the paths the final routes lead it by.
    void resolve_statics(rib::Candidates& c) const;
    // The route of the longest prefix holding an address; none when none
    // does.
    static const Route* longest_match(const rib::Candidates& c, std::uint32_t address);
    // Fill `best` (its routes and slots cleared first): connected and static
    // routes; internal_routes adds the protocols' own and BGP's.
    void local_routes(int index, rib::Candidates& best) const;
    void internal_routes(int index, rib::Candidates& best) const;
    const rib::Destinations& destinations() const;
    const RouteTable& local_table(int index) const;
    std::unique_ptr<RouteTable> compute(int index) const;

    // spf.cpp
    bool crossing_ok(int router, int from_area_index, int to_area_index) const;
    // `excluded` (by router, when given): routers the paths do not enter.
    void shortest_paths(int source, Proto proto, rib::ShortestPaths& sp,
                        const std::vector<char>* excluded = nullptr) const;
    const rib::Overridden& overridden(Proto proto) const;
    void protocol_routes(int source, Proto proto, rib::Candidates& out) const;
    // How the router reaches each other router over one protocol's
    // adjacencies.
    using Reach = rib::Reach;
    std::vector<Reach> reach(int source, Proto proto) const;
    void reach_of(const rib::ShortestPaths& sp, std::vector<Reach>& out) const;
    // The reach kept from the router's own routes when there is one, else
    // worked out.
    const std::vector<Reach>& reach_kept(int source, Proto proto) const;
    Hop first_hop(int source, Proto proto, int adjacency) const;

    // bgp.cpp
    std::optional<rib::BgpSession> bgp_session(std::string_view device, std::string_view address) const;
    const rib::BgpRibs& bgp_tables() const;
    void bgp_routes(int index, rib::Candidates& best) const;

    // redistribute.cpp
    const rib::Redistributed& redistributed_routes() const;
    void external_routes(int index, rib::Candidates& best) const;
};

}  // namespace velmora
