// Forwarding on networks written straight into a snapshot: small networks
// (a chain, a ring, a star of LANs with switches and hosts) under static
// routes, default routes, RIP, OSPF, EIGRP, a mix, and a missing route back,
// judged in both directions between every pair of places; the link tests,
// access lists and translations on the way; and a property test against a
// plain hop-by-hop reference.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "common/routesource.h"
#include "netbuild.h"

using namespace velmora;
using velmora::test::NetBuild;

namespace {

// ------------------------------------------------------------ topologies
// A topology: routers joined by serial links, each router with a LAN on
// ethernet0 (a switch with a host on it in the star), and where each
// router's place is: the device pinged from and the address pinged.
struct Place {
    std::string device, address;
};
struct Topology {
    NetBuild b;
    std::vector<std::string> routers;
    // Serial links: (router a, address a, router b, address b).
    struct Link {
        std::string a, ip_a, b, ip_b;
    };
    std::vector<Link> links;
    std::vector<std::string> lans;  // each router's LAN address, in router order
    std::vector<Place> places;
};

void add_link(Topology& t, const std::string& a, const std::string& b, int n) {
    const std::string x = fmt::format("10.0.{}.1", n), y = fmt::format("10.0.{}.2", n);
    t.b.iface(a, fmt::format("serial{}", n), x);
    t.b.iface(b, fmt::format("serial{}", n), y);
    t.b.link(x, y);
    t.links.push_back({a, x, b, y});
}

void add_lan(Topology& t, const std::string& r, int n, bool with_host) {
    const std::string lan = fmt::format("192.168.{}.1", n);
    t.b.iface(r, "ethernet0", lan);
    t.lans.push_back(lan);
    t.places.push_back({r, lan});
    if (!with_host) return;
    const std::string sw = fmt::format("SW{}", n), pc = fmt::format("PC{}", n);
    const std::string host = fmt::format("192.168.{}.10", n);
    t.b.device(sw, kSwitch).device(pc, kHost);
    t.b.iface(sw, "fastethernet0/1", "UA", "UA");
    t.b.iface(sw, "fastethernet0/2", "UA", "UA");
    t.b.iface(pc, "Ethernet0", host);
    t.b.wire(r, "ethernet0", sw, "fastethernet0/1").wire(pc, "Ethernet0", sw, "fastethernet0/2");
    t.b.gateway(pc, lan);
    t.places.push_back({pc, host});
}

Topology chain() {
    Topology t;
    t.routers = {"R1", "R2", "R3"};
    add_link(t, "R1", "R2", 12);
    add_link(t, "R2", "R3", 23);
    for (int i = 1; i <= 3; ++i) add_lan(t, fmt::format("R{}", i), i, false);
    return t;
}

Topology ring() {
    Topology t;
    t.routers = {"R1", "R2", "R3", "R4"};
    add_link(t, "R1", "R2", 12);
    add_link(t, "R2", "R3", 23);
    add_link(t, "R3", "R4", 34);
    add_link(t, "R4", "R1", 41);
    for (int i = 1; i <= 4; ++i) add_lan(t, fmt::format("R{}", i), i, false);
    return t;
}

// R0 in the middle, R1..R3 around it, a switch and a host on each outer LAN.
Topology star() {
    Topology t;
    t.routers = {"R0", "R1", "R2", "R3"};
    for (int i = 1; i <= 3; ++i) add_link(t, "R0", fmt::format("R{}", i), i);
    add_lan(t, "R0", 100, false);
    for (int i = 1; i <= 3; ++i) add_lan(t, fmt::format("R{}", i), i, true);
    return t;
}

// ---------------------------------------------------------- configurations
// Every addressed interface of the routers (serial and LAN) as prefixes.
std::vector<std::string> router_addresses(const Topology& t, const std::string& r) {
    std::vector<std::string> out;
    for (const auto& l : t.links) {
        if (l.a == r) out.push_back(l.ip_a);
        if (l.b == r) out.push_back(l.ip_b);
    }
    for (std::size_t i = 0; i < t.routers.size(); ++i)
        if (t.routers[i] == r) out.push_back(t.lans[i]);
    return out;
}

void run_everywhere(Topology& t, const std::string& letter, const std::vector<std::string>& only = {}) {
    for (const auto& r : t.routers) {
        if (!only.empty() && std::find(only.begin(), only.end(), r) == only.end()) continue;
        for (const auto& ip : router_addresses(t, r)) {
            t.b.runs(ip, letter);
            if (letter == "o") t.b.at(ip).area = 0;
        }
        if (letter == "e") t.b.eigrp_as(r, 10);
    }
}

// Static routes along the fewest hops (the first neighbour found on ties)
// to every network a router is not on; `skip` leaves one route out.
void static_everywhere(Topology& t, const std::string& skip_router = "", const std::string& skip_network = "") {
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> next;  // router -> (neighbour, its address)
    for (const auto& l : t.links) {
        next[l.a].push_back({l.b, l.ip_b});
        next[l.b].push_back({l.a, l.ip_a});
    }
    std::map<std::string, std::string> network_of;  // network -> router on it
    for (const auto& r : t.routers)
        for (const auto& ip : router_addresses(t, r)) network_of.emplace(network_text(ip, "255.255.255.0"), r);
    for (const auto& r : t.routers) {
        // Breadth first from r: the first hop towards each router.
        std::map<std::string, std::string> first{{r, ""}};
        std::deque<std::string> queue{r};
        while (!queue.empty()) {
            const std::string u = queue.front();
            queue.pop_front();
            for (const auto& [v, via] : next[u])
                if (!first.count(v)) {
                    first[v] = u == r ? via : first[u];
                    queue.push_back(v);
                }
        }
        std::set<std::string> own;
        for (const auto& ip : router_addresses(t, r)) own.insert(network_text(ip, "255.255.255.0"));
        for (const auto& [network, owner] : network_of) {
            if (own.count(network) || !first.count(owner)) continue;
            if (r == skip_router && network == skip_network) continue;
            t.b.static_route(r, network, "255.255.255.0", first[owner]);
        }
    }
}

// ------------------------------------------------------------------ cases
struct Case {
    const char* name;
    std::function<Topology()> topology;
    std::function<void(Topology&)> configure;
    // Places (by device) whose pings to another place fail.
    std::set<std::pair<std::string, std::string>> cut;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Forwarding : public ::testing::TestWithParam<Case> {};

TEST_P(Forwarding, EveryPlaceReachesEveryOtherBothWays) {
    const Case& c = GetParam();
    Topology t = c.topology();
    c.configure(t);
    const NetworkSnapshot net = t.b.build();
    for (const Place& from : t.places)
        for (const Place& to : t.places) {
            if (from.device == to.device) continue;
            App app;
            const bool cut = c.cut.count({from.device, to.device}) != 0;
            const PathResult r = test::reach(app, net, from.device, to.address);
            EXPECT_EQ(r.reached, !cut) << from.device << " -> " << to.address;
            EXPECT_EQ(app.state.path.reachable, r.reached);
            if (r.reached) EXPECT_EQ(r.target_device, to.device);
        }
}

const std::set<std::pair<std::string, std::string>> kNone;

INSTANTIATE_TEST_SUITE_P(
    Networks, Forwarding,
    ::testing::Values(
        Case{"ChainStatic", chain, [](Topology& t) { static_everywhere(t); }, kNone},
        Case{"ChainDefault",
             chain,
             [](Topology& t) {
                 t.b.gateway("R1", "10.0.12.2").gateway("R3", "10.0.23.1");
                 t.b.static_route("R2", "192.168.1.0", "255.255.255.0", "10.0.12.1");
                 t.b.static_route("R2", "192.168.3.0", "255.255.255.0", "10.0.23.2");
             },
             kNone},
        Case{"ChainRip", chain, [](Topology& t) { run_everywhere(t, "r"); }, kNone},
        Case{"ChainOspf", chain, [](Topology& t) { run_everywhere(t, "o"); }, kNone},
        Case{"ChainEigrp", chain, [](Topology& t) { run_everywhere(t, "e"); }, kNone},
        // RIP between R1 and R2, OSPF between R2 and R3, nothing
        // redistributed: the edge routers' default routes point at R2,
        // which learns both sides.
        Case{"ChainMixed",
             chain,
             [](Topology& t) {
                 for (auto ip : {"10.0.12.1", "10.0.12.2", "192.168.1.1"}) t.b.runs(ip, "r");
                 for (auto ip : {"10.0.23.1", "10.0.23.2", "192.168.3.1"}) t.b.runs(ip, "o"), t.b.at(ip).area = 0;
                 t.b.gateway("R1", "10.0.12.2").gateway("R3", "10.0.23.1");
             },
             kNone},
        // R3 has no way back to R1's serial link, where R1's pings come
        // from: they arrive, and no reply returns. R3's own pings to R1 come
        // from R3's serial link, which R1 knows.
        Case{"ChainMissingRouteBack",
             chain,
             [](Topology& t) { static_everywhere(t, "R3", "10.0.12.0"); },
             {{"R1", "R3"}}},
        Case{"RingStatic", ring, [](Topology& t) { static_everywhere(t); }, kNone},
        // Every router's default route points round the ring one way.
        Case{"RingDefault",
             ring,
             [](Topology& t) {
                 t.b.gateway("R1", "10.0.12.2").gateway("R2", "10.0.23.2").gateway("R3", "10.0.34.2");
                 t.b.gateway("R4", "10.0.41.2");
             },
             kNone},
        Case{"RingRip", ring, [](Topology& t) { run_everywhere(t, "r"); }, kNone},
        Case{"RingOspf", ring, [](Topology& t) { run_everywhere(t, "o"); }, kNone},
        Case{"RingEigrp", ring, [](Topology& t) { run_everywhere(t, "e"); }, kNone},
        Case{"RingMixed",
             ring,
             [](Topology& t) {
                 run_everywhere(t, "e", {"R1", "R2", "R3", "R4"});
                 run_everywhere(t, "r", {"R1", "R2", "R3", "R4"});  // RIP learns the same, EIGRP wins
             },
             kNone},
        Case{"RingMissingRouteBack",
             ring,
             [](Topology& t) { static_everywhere(t, "R2", "192.168.4.0"); },
             {{"R2", "R4"}}},  // R4's pings to R2 come from a network R2 knows
        Case{"StarStatic", star, [](Topology& t) { static_everywhere(t); }, kNone},
        Case{"StarDefault",
             star,
             [](Topology& t) {
                 for (int i = 1; i <= 3; ++i) {
                     t.b.gateway(fmt::format("R{}", i), fmt::format("10.0.{}.1", i));
                     t.b.static_route("R0", fmt::format("192.168.{}.0", i), "255.255.255.0", fmt::format("10.0.{}.2", i));
                 }
             },
             kNone},
        Case{"StarRip", star, [](Topology& t) { run_everywhere(t, "r"); }, kNone},
        Case{"StarOspf", star, [](Topology& t) { run_everywhere(t, "o"); }, kNone},
        Case{"StarEigrp", star, [](Topology& t) { run_everywhere(t, "e"); }, kNone},
        Case{"StarMixed",
             star,
             [](Topology& t) {
                 run_everywhere(t, "o", {"R0", "R1"});
                 run_everywhere(t, "e", {"R0", "R2"});
                 run_everywhere(t, "r", {"R0", "R3"});
                 // R0 learns every LAN; the outer routers learn only their
                 // own protocol's part and send the rest to R0.
                 for (int i = 1; i <= 3; ++i) t.b.gateway(fmt::format("R{}", i), fmt::format("10.0.{}.1", i));
             },
             kNone},
        // R2 has no route to R1's LAN: PC1's pings to R2's side arrive and
        // get no reply, and nothing of R2's side reaches that LAN. R1's own
        // pings come from its serial link, which R2 knows.
        Case{"StarMissingRouteBack",
             star,
             [](Topology& t) { static_everywhere(t, "R2", "192.168.1.0"); },
             {{"PC1", "R2"}, {"PC1", "PC2"}, {"R2", "R1"}, {"R2", "PC1"}, {"PC2", "R1"}, {"PC2", "PC1"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// --------------------------------------------------- the chains
// R1 s0 10.1.1.1 - 10.1.1.2 s0 R2 s1 10.2.2.1 - 10.2.2.2 s0 R3.
NetBuild three_routers() {
    NetBuild b;
    b.iface("R1", "serial0", "10.1.1.1");
    b.iface("R2", "serial0", "10.1.1.2");
    b.iface("R2", "serial1", "10.2.2.1");
    b.iface("R3", "serial0", "10.2.2.2");
    b.link("10.1.1.1", "10.1.1.2").link("10.2.2.1", "10.2.2.2");
    return b;
}

TEST(WayBack, AStaticRouteOnEachEndIsEnoughAndBothAreNeeded) {
    NetBuild b = three_routers();
    b.static_route("R1", "10.2.2.0", "255.255.255.0", "10.1.1.2");
    {
        App app;
        const NetworkSnapshot net = b.build();
        const PathResult r = test::reach(app, net, "R1", "10.2.2.2");
        EXPECT_FALSE(r.reached);  // R3 has no way back to 10.1.1.1
    }
    b.static_route("R3", "10.1.1.0", "255.255.255.0", "10.2.2.1");
    App app;
    const NetworkSnapshot net = b.build();
    const PathResult there = test::reach(app, net, "R1", "10.2.2.2");
    ASSERT_TRUE(there.reached);
    EXPECT_EQ(test::joined(there.hops), "10.1.1.1 10.1.1.2 10.2.2.1 10.2.2.2");
    EXPECT_EQ(test::joined(there.back), "10.2.2.2 10.2.2.1 10.1.1.2 10.1.1.1");
    EXPECT_EQ(there.source_address, "10.1.1.1");
    const PathResult from_r3 = test::reach(app, net, "R3", "10.1.1.1");
    EXPECT_TRUE(from_r3.reached);
    EXPECT_EQ(test::joined(from_r3.hops), "10.2.2.2 10.2.2.1 10.1.1.2 10.1.1.1");
}

// A router judges all its static routes, the most specific first.
TEST(StaticRoutes, MostSpecificFirstThenTheOrderTyped) {
    NetBuild b = three_routers();
    b.iface("R2", "serial2", "10.5.5.1");
    b.iface("R5", "serial0", "10.5.5.2");
    b.iface("R5", "ethernet0", "10.9.9.1");
    b.link("10.5.5.1", "10.5.5.2");
    b.iface("R3", "ethernet0", "10.9.9.1");  // the same address behind R3 as behind R5
    b.static_route("R1", "0.0.0.0", "0.0.0.0", "10.1.1.2");
    b.static_route("R2", "10.0.0.0", "255.0.0.0", "10.2.2.2");
    b.static_route("R2", "10.9.9.0", "255.255.255.0", "10.5.5.2");
    b.static_route("R2", "10.9.9.0", "255.255.255.0", "10.2.2.2");
    b.gateway("R3", "10.2.2.1").gateway("R5", "10.5.5.1");
    App app;
    const NetworkSnapshot net = b.build();
    const RouteTables routes = routes_of(net);
    const Route* r = routes.of("R2").lookup("10.9.9.1");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->prefix.length(), 24);
    ASSERT_EQ(r->via.size(), 2u);
    EXPECT_EQ(r->via[0].next_hop(), "10.5.5.2");
    EXPECT_EQ(r->via[1].next_hop(), "10.2.2.2");
    const PathResult p = test::reach(app, net, "R1", "10.9.9.1");
    ASSERT_TRUE(p.reached);
    EXPECT_EQ(p.target_device, "R5");
    // The /8 catches the rest.
    EXPECT_EQ(routes.of("R2").lookup("10.7.7.7")->via[0].next_hop(), "10.2.2.2");
}

// ---------------------------------------------------------- link tests
struct LinkCase {
    const char* name;
    std::function<void(NetBuild&)> setup;
    bool reached;
};

class Links : public ::testing::TestWithParam<LinkCase> {};
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

// R1 pings R2's serial0 across one serial link.
TEST_P(Links, TheNeighbourAcrossOneLink) {
    NetBuild b = three_routers();
    GetParam().setup(b);
    App app;
    const NetworkSnapshot net = b.build();
    EXPECT_EQ(test::reach(app, net, "R1", "10.1.1.2").reached, GetParam().reached);
}

INSTANTIATE_TEST_SUITE_P(
    Serial, Links,
    ::testing::Values(
        LinkCase{"Up", [](NetBuild&) {}, true},
        LinkCase{"NeighbourDown", [](NetBuild& b) { b.at("10.1.1.2").up = false; }, false},
        LinkCase{"ExitDown", [](NetBuild& b) { b.at("10.1.1.1").up = false; }, false},
        LinkCase{"SubnetsDisagree",
                 [](NetBuild& b) {
                     b.at("10.1.1.2").ip = "10.1.2.2";
                     b.link("10.1.1.1", "10.1.2.2");
                 },
                 false},
        LinkCase{"PppFacingHdlc", [](NetBuild& b) { b.encapsulation("R1", "serial0", "ppp"); }, false},
        LinkCase{"PppBothEnds",
                 [](NetBuild& b) { b.encapsulation("R1", "serial0", "ppp").encapsulation("R2", "serial0", "ppp"); },
                 true},
        LinkCase{"FrameRelayOnOneEndOnly",
                 [](NetBuild& b) {
                     b.at("10.1.1.1").l2_frame = true;
                     b.encapsulation("R1", "serial0", "framerelay");
                 },
                 false},
        LinkCase{"FrameRelayBothEnds",
                 [](NetBuild& b) {
                     b.at("10.1.1.1").l2_frame = true;
                     b.at("10.1.1.2").l2_frame = true;
                     b.encapsulation("R1", "serial0", "framerelay").encapsulation("R2", "serial0", "framerelay");
                 },
                 true},
        LinkCase{"FrameRelayLmiDiffers",
                 [](NetBuild& b) {
                     b.at("10.1.1.1").l2_frame = true;
                     b.at("10.1.1.2").l2_frame = true;
                     b.encapsulation("R1", "serial0", "framerelay", "ansi").encapsulation("R2", "serial0", "framerelay");
                 },
                 false},
        LinkCase{"FrameRelayLayer2Down",
                 [](NetBuild& b) {
                     b.encapsulation("R1", "serial0", "framerelay").encapsulation("R2", "serial0", "framerelay");
                 },
                 false},
        // R1's end becomes an ISDN interface, the cable still between the two.
        LinkCase{"IsdnLayer2Down",
                 [](NetBuild& b) {
                     b.at("10.1.1.1").name = "IsdnBri0";
                     b.link("10.1.1.1", "10.1.1.2");
                 },
                 false},
        LinkCase{"IsdnLayer2Up",
                 [](NetBuild& b) {
                     b.at("10.1.1.1").name = "isdnbri0";
                     b.at("10.1.1.1").l2_isdn = true;
                     b.link("10.1.1.1", "10.1.1.2");
                 },
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

// The route tables judge a link by what its ends configure; the status the
// commands stored last is what the shows print, and where it disagrees with
// the configuration the configuration decides.
TEST(Links, TheTablesJudgeTheConfigurationNotTheStoredStatus) {
    struct Case {
        const char* name;
        bool stored_up;           // int_status of both ends' rows
        const char* shutdown;     // R2 serial0's shutdown setting
        const char* clock_rate;   // R1 serial0's, recorded as the DCE end
        bool reached;
    };
    const Case cases[] = {
        {"stored up, the far end shut down", true, "down", "64000", false},
        {"stored up, the DCE end without a clock", true, "up", "", false},
        {"stored down, both ends configured up", false, "up", "64000", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NetworkSnapshot net = three_routers().build();
        for (InterfaceView* v : {&net.route, &net.ospf, &net.eigrp})
            for (InterfaceRow& r : v->rows) r.int_status = c.stored_up;
        net.int_det[{"r2", "serial0"}].shutdown = c.shutdown;
        net.int_det[{"r1", "serial0"}].clock_rate = c.clock_rate;
        net.dce_ends.insert({"r1", "serial0"});
        const RouteTables routes = routes_of(net);
        EXPECT_EQ(routes.of("R1").lookup("10.1.1.2") != nullptr, c.reached) << "the connected network";
        EXPECT_EQ(routes.of("R2").lookup("10.1.1.1") != nullptr, c.reached) << "the connected network";
        App app;
        if (c.stored_up) EXPECT_EQ(test::reach(app, net, "R1", "10.1.1.2").reached, c.reached);
    }
}

// A subinterface is shut down by its map row, whatever status is stored
// with it; it carries nothing on an interface that is down.
TEST(Links, ASubinterfaceIsJudgedByItsMapRow) {
    struct Case {
        const char* name;
        bool stored_up, map_up;
        const char* parent_shutdown;
        bool listed;
    };
    const Case cases[] = {
        {"stored up, shut down in the map", true, false, "up", false},
        {"stored down, up in the map", false, true, "up", true},
        {"up in the map on a shut interface", true, true, "down", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NetBuild b = three_routers();
        b.iface("R1", "ethernet0", "10.8.8.1");
        b.iface("R1", "ethernet0.1", "10.9.9.1");
        NetworkSnapshot net = b.build();
        for (InterfaceView* v : {&net.route, &net.ospf, &net.eigrp})
            for (InterfaceRow& r : v->rows)
                if (r.int_name == "ethernet0.1") r.int_status = c.stored_up;
        net.sub_up[{"r1", "ethernet0.1"}] = c.map_up;
        net.int_det[{"r1", "ethernet0"}].shutdown = c.parent_shutdown;
        EXPECT_EQ(routes_of(net).of("R1").lookup("10.9.9.5") != nullptr, c.listed);
    }
}

// ------------------------------------------------------------ protocols
// R1 - R2 - R3 - R4 in a line of serial links with R4's LAN.
NetBuild line4(const std::string& letter) {
    NetBuild b = three_routers();
    b.iface("R3", "serial1", "10.3.3.1");
    b.iface("R4", "serial0", "10.3.3.2");
    b.iface("R4", "ethernet0", "10.4.4.1");
    b.link("10.3.3.1", "10.3.3.2");
    for (auto ip : {"10.1.1.1", "10.1.1.2", "10.2.2.1", "10.2.2.2", "10.3.3.1", "10.3.3.2", "10.4.4.1"}) {
        b.runs(ip, letter);
        b.at(ip).area = 0;
    }
    for (auto r : {"R1", "R2", "R3", "R4"}) b.eigrp_as(r, 10);
    return b;
}

TEST(Protocols, AdjacenciesFormOnlyWhereBothEndsAgree) {
    struct P {
        const char* name;
        std::string letter;
        std::function<void(NetBuild&)> change;
        bool reached;
    };
    const std::vector<P> cases = {
        {"rip", "r", [](NetBuild&) {}, true},
        {"rip off at one end", "r", [](NetBuild& b) { b.at("10.2.2.2").route_proto = "d"; }, false},
        {"eigrp one as", "e", [](NetBuild&) {}, true},
        {"eigrp another as", "e", [](NetBuild& b) { b.eigrp_as("R4", 20); }, false},
        {"ospf area 0", "o", [](NetBuild&) {}, true},
        {"ospf link between areas", "o", [](NetBuild& b) { b.at("10.3.3.2").area = 1; }, false},
        // R3-R4 and R4's LAN in area 1, R3 an area border router on area 0.
        {"ospf area 1 through the backbone", "o",
         [](NetBuild& b) {
             for (auto ip : {"10.3.3.1", "10.3.3.2", "10.4.4.1"}) b.at(ip).area = 1;
         },
         true},
        // Area 1 and area 2 meet at R3 without touching area 0.
        {"ospf two areas without the backbone", "o",
         [](NetBuild& b) {
             for (auto ip : {"10.1.1.1", "10.1.1.2", "10.2.2.1", "10.2.2.2"}) b.at(ip).area = 1;
             for (auto ip : {"10.3.3.1", "10.3.3.2", "10.4.4.1"}) b.at(ip).area = 2;
         },
         false},
    };
    for (const P& c : cases) {
        NetBuild b = line4(c.letter);
        c.change(b);
        App app;
        const NetworkSnapshot net = b.build();
        EXPECT_EQ(test::reach(app, net, "R1", "10.4.4.1").reached, c.reached) << c.name;
        EXPECT_EQ(test::reach(app, net, "R4", "10.1.1.1").reached, c.reached) << c.name;
    }
}

TEST(Protocols, MetricsAndDistances) {
    NetBuild b = line4("r");
    for (auto ip : {"10.1.1.1", "10.1.1.2", "10.2.2.1", "10.2.2.2", "10.3.3.1", "10.3.3.2", "10.4.4.1"})
        b.runs(ip, "o").runs(ip, "e");
    b.iface("R4", "fastethernet0", "10.6.6.1");
    b.runs("10.6.6.1", "r");
    const NetworkSnapshot net = b.build();
    const RouteTables routes = routes_of(net);
    const RouteTable& r1 = routes.of("R1");
    // EIGRP's 90 wins over OSPF and RIP: three serial links and an Ethernet.
    const Route* lan = r1.lookup("10.4.4.1");
    ASSERT_NE(lan, nullptr);
    EXPECT_EQ(lan->source, RouteSource::eigrp);
    EXPECT_EQ(lan->distance, 90);
    EXPECT_EQ(lan->metric, 256u * (10000000u / 1544u + (3 * 20000u + 1000u) / 10u));
    ASSERT_EQ(lan->via.size(), 1u);
    EXPECT_EQ(lan->via[0].next_hop(), "10.1.1.2");
    EXPECT_EQ(lan->via[0].exit_interface(), "serial0");
    EXPECT_EQ(lan->via[0].next_device(), "R2");
    // Only RIP carries the Fast Ethernet network: three hops.
    const Route* fast = r1.lookup("10.6.6.9");
    ASSERT_NE(fast, nullptr);
    EXPECT_EQ(fast->source, RouteSource::rip);
    EXPECT_EQ(fast->distance, 120);
    EXPECT_EQ(fast->metric, 3u);
    // Connected networks.
    const Route* own = r1.lookup("10.1.1.7");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->source, RouteSource::connected);
    EXPECT_EQ(own->distance, 0);
    EXPECT_EQ(own->via[0].next_hop(), "");

    // OSPF alone: 64 for each serial link and 10 for the Ethernet.
    NetBuild o = line4("o");
    const NetworkSnapshot onet = o.build();
    const RouteTables oroutes = routes_of(onet);
    const Route* olan = oroutes.of("R1").lookup("10.4.4.1");
    ASSERT_NE(olan, nullptr);
    EXPECT_EQ(olan->source, RouteSource::ospf);
    EXPECT_EQ(olan->metric, 3u * 64u + 10u);
    EXPECT_FALSE(olan->inter_area);
}

TEST(Protocols, RipStopsAtFifteenHops) {
    NetBuild b;
    for (int i = 1; i <= 17; ++i) {
        const std::string x = fmt::format("10.0.{}.1", i), y = fmt::format("10.0.{}.2", i);
        b.iface(fmt::format("R{}", i), "serial1", x);
        b.iface(fmt::format("R{}", i + 1), "serial0", y);
        b.link(x, y).runs(x, "r").runs(y, "r");
    }
    const NetworkSnapshot net = b.build();
    const RouteTables routes = routes_of(net);
    // R1 reaches R16's far network 10.0.16.0 in 15 hops; 10.0.17.0 is R17's at 16.
    ASSERT_NE(routes.of("R1").lookup("10.0.16.2"), nullptr);
    EXPECT_EQ(routes.of("R1").lookup("10.0.16.2")->metric, 15u);
    EXPECT_EQ(routes.of("R1").lookup("10.0.17.2"), nullptr);
}

// ---------------------------------------------------------- access lists
void deny(App& app, const std::string& address, const std::string& direction, const std::string& source = "") {
    app.hooks.path.acl_std_check = [address, direction, source](App&, const PathNetwork&, const std::string& at,
                                                                const Packet& packet, const std::string& d) {
        return !(at == address && d == direction && (source.empty() || packet.source == source));
    };
}

TEST(AccessLists, JudgedThereAndBack) {
    struct A {
        const char* name;
        std::string address, direction, source;
        bool reached;
    };
    const std::vector<A> cases = {
        {"nothing denies", "", "", "", true},
        {"inbound at the first arrival", "10.1.1.2", "inbound_check", "", false},
        {"outbound at a router passed", "10.2.2.1", "outbound_check", "", false},
        // The router's own packets leave unjudged by its outbound lists.
        {"outbound at the source router", "10.1.1.1", "outbound_check", "", true},
        {"inbound at the target", "10.3.3.2", "inbound_check", "", false},
        // The reply, from R4's 10.4.4.1, enters R2 at 10.2.2.1.
        {"inbound on the way back only", "10.2.2.1", "inbound_check", "10.4.4.1", false},
        {"another source denied", "10.2.2.1", "inbound_check", "10.9.9.9", true},
    };
    for (const A& c : cases) {
        NetBuild b = line4("r");
        App app;
        if (!c.address.empty()) deny(app, c.address, c.direction, c.source);
        const NetworkSnapshot net = b.build();
        EXPECT_EQ(test::reach(app, net, "R1", "10.4.4.1").reached, c.reached) << c.name;
    }
}

// ------------------------------------------------- hosts behind gateways
TEST(Hosts, BehindTheirGatewayUnderEveryProtocol) {
    for (const std::string letter : {"r", "o", "e"}) {
        Topology t = chain();
        add_lan(t, "R2", 20, false);  // not used: R2's LAN is 192.168.2.1
        t = chain();
        // WS1 on a switch on R1's LAN.
        t.b.device("SW", kSwitch).device("WS1", kHost);
        t.b.iface("SW", "fastethernet0/1", "UA", "UA");
        t.b.iface("SW", "fastethernet0/2", "UA", "UA");
        t.b.iface("WS1", "Ethernet0", "192.168.1.10");
        t.b.wire("R1", "ethernet0", "SW", "fastethernet0/1").wire("WS1", "Ethernet0", "SW", "fastethernet0/2");
        t.b.gateway("WS1", "192.168.1.1");
        run_everywhere(t, letter);
        const NetworkSnapshot net = t.b.build();
        for (auto target : {"10.0.12.2", "10.0.23.2", "192.168.3.1", "192.168.2.1"}) {
            App app;
            EXPECT_TRUE(test::reach(app, net, "WS1", target).reached) << letter << " " << target;
            App back;
            EXPECT_TRUE(test::reach(back, net, "R3", "192.168.1.10").reached) << letter;
        }
        // Without its gateway the host reaches its own LAN only.
        NetBuild no_gateway = t.b;
        no_gateway.gateway("WS1", "UA");
        const NetworkSnapshot alone = no_gateway.build();
        App app;
        EXPECT_TRUE(test::reach(app, alone, "WS1", "192.168.1.1").reached) << letter;
        EXPECT_FALSE(test::reach(app, alone, "WS1", "10.0.12.2").reached) << letter;
    }
}

// ---------------------------------------------------------------- VLANs
// SW1: PC1 on fa0/1 in VLAN 10, PC2 on fa0/2 in VLAN 20, fa0/12 a trunk to
// R1's ethernet0 with the subinterfaces ethernet0.10 and ethernet0.20.
NetBuild router_on_a_stick() {
    NetBuild b;
    b.device("SW1", kSwitch).device("PC1", kHost).device("PC2", kHost).device("PC3", kHost);
    for (auto p : {"fastethernet0/1", "fastethernet0/2", "fastethernet0/3", "fastethernet0/12"})
        b.iface("SW1", p, "UA", "UA");
    b.iface("R1", "ethernet0", "UA", "UA");
    b.iface("R1", "ethernet0.10", "192.168.10.1");
    b.iface("R1", "ethernet0.20", "192.168.20.1");
    b.iface("PC1", "Ethernet0", "192.168.10.11");
    b.iface("PC2", "Ethernet0", "192.168.20.12");
    b.iface("PC3", "Ethernet0", "192.168.10.13");
    b.wire("R1", "ethernet0", "SW1", "fastethernet0/12");
    b.named("R1", "ethernet0.10").far_dev = "SW1", b.named("R1", "ethernet0.10").far_if = "fastethernet0/12";
    b.named("R1", "ethernet0.20").far_dev = "SW1", b.named("R1", "ethernet0.20").far_if = "fastethernet0/12";
    b.wire("PC1", "Ethernet0", "SW1", "fastethernet0/1").wire("PC2", "Ethernet0", "SW1", "fastethernet0/2");
    b.wire("PC3", "Ethernet0", "SW1", "fastethernet0/3");
    b.port("SW1", "fastethernet0/1", 10).port("SW1", "fastethernet0/2", 20).port("SW1", "fastethernet0/3", 10);
    b.port("SW1", "fastethernet0/12", 1, true);
    b.dot1q("R1", "ethernet0.10", 10).dot1q("R1", "ethernet0.20", 20);
    b.gateway("PC1", "192.168.10.1").gateway("PC2", "192.168.20.1").gateway("PC3", "192.168.10.1");
    return b;
}

TEST(Vlans, RouterOnAStickRoutesBetweenItsVlans) {
    struct V {
        const char* name;
        std::function<void(NetBuild&)> change;
        std::vector<std::tuple<std::string, std::string, bool>> pings;
    };
    const std::vector<V> cases = {
        {"trunk",
         [](NetBuild&) {},
         {{"PC1", "192.168.20.12", true},
          {"PC2", "192.168.10.11", true},
          {"R1", "192.168.10.11", true},
          {"R1", "192.168.20.12", true},
          {"PC1", "192.168.10.13", true}}},
        // An access port drops the tagged frames: only the same VLAN's hosts meet.
        {"access port",
         [](NetBuild& b) { b.port("SW1", "fastethernet0/12", 1, false); },
         {{"PC1", "192.168.20.12", false}, {"R1", "192.168.10.11", false}, {"PC1", "192.168.10.13", true}}},
        // The subinterfaces shut: PC1 and PC3 (VLAN 10) still reach each other.
        {"router down",
         [](NetBuild& b) {
             b.named("R1", "ethernet0.10").up = false;
             b.named("R1", "ethernet0.20").up = false;
         },
         {{"PC1", "192.168.10.13", true}, {"PC3", "192.168.10.11", true}, {"PC1", "192.168.20.12", false}}},
        // A host in VLAN 20 with a VLAN 10 address reaches nobody of VLAN 10.
        {"wrong vlan",
         [](NetBuild& b) { b.port("SW1", "fastethernet0/3", 20); },
         {{"PC1", "192.168.10.13", false}, {"R1", "192.168.10.13", false}}},
    };
    for (const V& c : cases) {
        NetBuild b = router_on_a_stick();
        c.change(b);
        const NetworkSnapshot net = b.build();
        for (const auto& [from, to, reached] : c.pings) {
            App app;
            EXPECT_EQ(test::reach(app, net, from, to).reached, reached) << c.name << ": " << from << " -> " << to;
        }
    }
}

// ---------------------------------------------------------- translation
// PC1 behind R1 (ethernet0 inside, serial0 outside) pings R2, which has no
// route to PC1's LAN: only a translated source comes back.
TEST(Translation, AHostsPacketComesBackThroughItsTranslation) {
    for (const bool translating : {false, true}) {
        NetBuild b;
        b.device("PC1", kHost);
        b.iface("PC1", "Ethernet0", "192.168.1.10");
        b.iface("R1", "ethernet0", "192.168.1.1");
        b.iface("R1", "serial0", "10.0.0.1");
        b.iface("R2", "serial0", "10.0.0.2");
        b.link("192.168.1.10", "192.168.1.1").link("10.0.0.1", "10.0.0.2");
        b.gateway("PC1", "192.168.1.1");
        NetworkSnapshot net = b.build();
        for (auto& r : net.route.rows) {
            if (r.ip == "192.168.1.1") r.nat_inside_int = true;
            if (r.ip == "10.0.0.1") r.nat_outside_int = true;
        }
        App app;
        app.hooks.path.nat_status_of_device = [translating](App&, const PathNetwork&, const std::string& d) {
            return translating && d == "R1";
        };
        app.hooks.path.nat_translate_hosts = [](App&, const PathNetwork&, const std::string&) {
            return std::vector<std::string>{"10.0.0.1"};
        };
        const PathResult r = test::reach(app, net, "PC1", "10.0.0.2");
        EXPECT_EQ(r.reached, translating);
        if (translating) EXPECT_EQ(test::joined(r.back), "10.0.0.2 10.0.0.1 192.168.1.1 192.168.1.10");
    }
}

// ------------------------------------------------------------- property
// A plain reference over serial links only: each router's next hops for a
// destination read from the network description itself, by the longest
// prefix (a connected /24, then a /24 a protocol's neighbours learn by the
// fewest hops, then a static /16, then the default gateway), followed hop
// by hop there and back. Where several next hops are equally good, any of
// them may carry the packet.
struct RefNet {
    struct If {
        std::string dev, ip;
        bool up;
        std::string proto;  // "" or the one protocol of its link
    };
    struct Link {
        int a, b;  // indices into ifs
    };
    std::vector<std::string> routers;
    std::vector<If> ifs;
    std::vector<Link> links;
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> statics;  // router -> (network /16, next hop)
    std::map<std::string, std::string> gateway;

    static std::uint32_t ip(const std::string& a) { return *parse_ipv4(a); }
    static std::uint32_t net24(const std::string& a) { return ip(a) & 0xffffff00u; }
    bool link_up(const Link& l) const { return ifs[static_cast<std::size_t>(l.a)].up && ifs[static_cast<std::size_t>(l.b)].up; }
    const If& side(const Link& l, int s) const { return ifs[static_cast<std::size_t>(s ? l.b : l.a)]; }

    // The device answering at an address: an interface whose link is up
    // (both ends not shut down), as its line protocol is.
    std::string owner(const std::string& a) const {
        for (const Link& l : links)
            for (int s = 0; s < 2; ++s)
                if (side(l, s).ip == a && link_up(l)) return side(l, s).dev;
        return {};
    }
    bool on_connected(const std::string& r, const std::string& nh) const {
        for (const Link& l : links)
            for (int s = 0; s < 2; ++s)
                if (side(l, s).dev == r && link_up(l) && net24(side(l, s).ip) == net24(nh) && side(l, s).ip != nh)
                    return true;
        return false;
    }
    std::vector<std::string> next_hops(const std::string& r, const std::string& dest) const {
        for (const Link& l : links)
            for (int s = 0; s < 2; ++s)
                if (side(l, s).dev == r && link_up(l) && net24(side(l, s).ip) == net24(dest)) return {dest};
        for (const std::string proto : {"e", "o", "r"}) {
            // Breadth first over the protocol's up links, with every first hop of the fewest hops.
            std::map<std::string, std::pair<int, std::set<std::string>>> seen{{r, {0, {}}}};
            std::deque<std::string> queue{r};
            while (!queue.empty()) {
                const std::string u = queue.front();
                queue.pop_front();
                for (const Link& l : links) {
                    if (!link_up(l) || side(l, 0).proto != proto) continue;
                    for (int s = 0; s < 2; ++s) {
                        const If& me = side(l, s);
                        const If& far = side(l, 1 - s);
                        if (me.dev != u) continue;
                        const int hops = seen[u].first + 1;
                        std::set<std::string> first = u == r ? std::set<std::string>{far.ip} : seen[u].second;
                        auto it = seen.find(far.dev);
                        if (it == seen.end()) {
                            seen[far.dev] = {hops, first};
                            queue.push_back(far.dev);
                        } else if (it->second.first == hops) {
                            it->second.second.insert(first.begin(), first.end());
                        }
                    }
                }
            }
            int best = 1 << 30;
            std::set<std::string> hops;
            for (const auto& [dev, hv] : seen) {
                if (dev == r) continue;
                bool offers = false;
                for (const Link& l : links)
                    for (int s = 0; s < 2; ++s)
                        if (side(l, s).dev == dev && link_up(l) && side(l, s).proto == proto &&
                            net24(side(l, s).ip) == net24(dest))
                            offers = true;
                if (!offers) continue;
                if (hv.first < best) best = hv.first, hops.clear();
                if (hv.first == best) hops.insert(hv.second.begin(), hv.second.end());
            }
            if (!hops.empty()) return {hops.begin(), hops.end()};
        }
        std::vector<std::string> out;
        auto it = statics.find(r);
        if (it != statics.end())
            for (const auto& [network, nh] : it->second)
                if ((ip(network) & 0xffff0000u) == (ip(dest) & 0xffff0000u) && on_connected(r, nh)) out.push_back(nh);
        if (!out.empty()) return out;
        auto g = gateway.find(r);
        if (g != gateway.end() && on_connected(r, g->second)) return {g->second};
        return {};
    }
    // The device across an up link at the next hop.
    std::string across(const std::string& r, const std::string& nh, std::string* exit = nullptr) const {
        for (const Link& l : links)
            for (int s = 0; s < 2; ++s)
                if (side(l, s).dev == r && link_up(l) && side(l, 1 - s).ip == nh) {
                    if (exit) *exit = side(l, s).ip;
                    return side(l, 1 - s).dev;
                }
        return {};
    }
    // Some choice of next hops from r reaches the device owning dest.
    bool delivers(const std::string& r, const std::string& dest, std::set<std::string>& passed) const {
        if (owner(dest) == r) return true;
        if (!passed.insert(r).second) return false;
        for (const std::string& nh : next_hops(r, dest)) {
            const std::string next = across(r, nh);
            if (!next.empty() && delivers(next, dest, passed)) return true;
        }
        return false;
    }
    // A ping from router r: some first hop whose packet arrives and whose
    // reply comes back to that hop's exit address.
    bool ping(const std::string& r, const std::string& dest) const {
        if (owner(dest) == r) return true;
        const std::string at = owner(dest);
        for (const std::string& nh : next_hops(r, dest)) {
            std::string exit;
            const std::string next = across(r, nh, &exit);
            std::set<std::string> there{r}, back;
            if (!next.empty() && delivers(next, dest, there) && delivers(at, exit, back)) return true;
        }
        return false;
    }
};

TEST(Property, PingSucceedsExactlyWhenTheReferenceSaysSo) {
    std::mt19937 rng(20261217);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    int reached = 0, failed = 0, networks = 0;
    for (int round = 0; round < 60; ++round) {
        RefNet ref;
        NetBuild b;
        const int count = 3 + pick(10);
        for (int i = 1; i <= count; ++i) ref.routers.push_back(fmt::format("R{}", i));
        // A random tree, then a few more links; each link one protocol or none.
        const std::vector<std::string> letters{"", "r", "o", "e"};
        int subnet = 0;
        auto add = [&](int x, int y) {
            ++subnet;
            const std::string a = fmt::format("10.{}.{}.1", subnet / 200, subnet % 200);
            const std::string c = fmt::format("10.{}.{}.2", subnet / 200, subnet % 200);
            const std::string proto = letters[static_cast<std::size_t>(pick(4))];
            const bool up_a = pick(10) != 0, up_c = pick(10) != 0;
            ref.ifs.push_back({ref.routers[static_cast<std::size_t>(x)], a, up_a, proto});
            ref.ifs.push_back({ref.routers[static_cast<std::size_t>(y)], c, up_c, proto});
            ref.links.push_back({static_cast<int>(ref.ifs.size()) - 2, static_cast<int>(ref.ifs.size()) - 1});
            b.iface(ref.routers[static_cast<std::size_t>(x)], fmt::format("serial{}", subnet), a).up = up_a;
            b.iface(ref.routers[static_cast<std::size_t>(y)], fmt::format("serial{}", subnet), c).up = up_c;
            b.link(a, c);
            if (!proto.empty()) {
                b.runs(a, proto).runs(c, proto);
                b.at(a).area = 0;
                b.at(c).area = 0;
            }
        };
        for (int i = 1; i < count; ++i) add(pick(i), i);
        for (int extra = pick(count); extra > 0; --extra) {
            const int x = pick(count), y = pick(count);
            if (x != y) add(x, y);
        }
        for (const std::string& r : ref.routers) b.eigrp_as(r, 1);
        // Static /16 routes and default gateways towards random neighbours.
        for (const std::string& r : ref.routers) {
            std::vector<std::string> neighbours;
            for (const auto& l : ref.links) {
                if (ref.ifs[l.a].dev == r) neighbours.push_back(ref.ifs[l.b].ip);
                if (ref.ifs[l.b].dev == r) neighbours.push_back(ref.ifs[l.a].ip);
            }
            if (neighbours.empty()) continue;
            auto any = [&] { return neighbours[static_cast<std::size_t>(pick(static_cast<int>(neighbours.size())))]; };
            if (pick(2) == 0) {
                const std::string g = any();
                ref.gateway[r] = g;
                b.gateway(r, g);
            }
            for (int s = pick(3); s > 0; --s) {
                const std::string network = fmt::format("10.{}.0.0", pick(2));
                const std::string nh = any();
                ref.statics[r].push_back({network, nh});
                b.static_route(r, network, "255.255.0.0", nh);
            }
        }
        const NetworkSnapshot net = b.build();
        ++networks;
        for (int probe = 0; probe < 8; ++probe) {
            const std::string from = ref.routers[static_cast<std::size_t>(pick(count))];
            const std::string target = ref.ifs[static_cast<std::size_t>(pick(static_cast<int>(ref.ifs.size())))].ip;
            const bool expected = ref.ping(from, target);
            App app;
            const PathResult r = test::reach(app, net, from, target);
            ASSERT_EQ(r.reached, expected) << "round " << round << " " << from << " -> " << target;
            (expected ? reached : failed)++;
        }
    }
    EXPECT_GE(networks, 50);
    // Both answers are exercised.
    EXPECT_GT(reached, 60);
    EXPECT_GT(failed, 60);
}

}  // namespace
