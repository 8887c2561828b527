// The path search on networks written straight into a snapshot: one table of
// cases per stage (first hop, first arrival, the walk of the stack, dead
// ends with gateways and static routes), the recording of paths, and a
// property test on random networks.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "netbuild.h"

using namespace velmora;
using velmora::test::NetBuild;

namespace {

// R1 s0 10.1.1.1 - 10.1.1.2 s0 R2 s1 10.2.2.1 - 10.2.2.2 s0 R3 s1 10.3.3.1 - 10.3.3.2 s0 R4,
// and R4 s1 10.4.4.1 unlinked.
NetBuild chain() {
    NetBuild b;
    b.iface("R1", "ethernet0", "UA", "UA");
    b.iface("R1", "serial0", "10.1.1.1");
    b.iface("R2", "serial0", "10.1.1.2");
    b.iface("R2", "serial1", "10.2.2.1");
    b.iface("R3", "serial0", "10.2.2.2");
    b.iface("R3", "serial1", "10.3.3.1");
    b.iface("R4", "serial0", "10.3.3.2");
    b.iface("R4", "serial1", "10.4.4.1");
    b.link("10.1.1.1", "10.1.1.2").link("10.2.2.1", "10.2.2.2").link("10.3.3.1", "10.3.3.2");
    return b;
}

void all_run(NetBuild& b, const std::string& letter) {
    for (auto ip : {"10.1.1.1", "10.1.1.2", "10.2.2.1", "10.2.2.2", "10.3.3.1", "10.3.3.2", "10.4.4.1"})
        b.runs(ip, letter);
}

struct Case {
    const char* name;
    std::function<void(NetBuild&, App&)> setup;
    std::string target;
    std::vector<std::string> paths;  // recorded after one call from R1
};

std::vector<std::string> search_once(NetBuild& b, App& app, const std::string& from, const std::string& target) {
    const NetworkSnapshot net = b.build();
    test::start_series(app, net, from, target);
    search_ip_paths(app, net);
    return test::recorded(app.state.path);
}

const std::string kNone;
const std::vector<std::string> none{};
const std::vector<std::string> first_link{"10.1.1.1 10.1.1.2"};

void deny(App& app, const std::string& address, const std::string& direction) {
    app.hooks.path.acl_std_check = [address, direction](App&, const NetworkSnapshot&, const std::string& a,
                                                        const std::string& d) { return !(a == address && d == direction); };
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SearchCases : public ::testing::TestWithParam<Case> {};

TEST_P(SearchCases, RecordsTheExpectedPath) {
    const Case& c = GetParam();
    NetBuild b = chain();
    App app;
    c.setup(b, app);
    EXPECT_EQ(search_once(b, app, "R1", c.target), c.paths);
}

// ------------------------------------------------------------- first hop
INSTANTIATE_TEST_SUITE_P(
    FirstHop, SearchCases,
    ::testing::Values(
        Case{"Neighbour", [](NetBuild&, App&) {}, "10.1.1.2", first_link},
        Case{"NeighbourDown", [](NetBuild& b, App&) { b.at("10.1.1.2").up = false; }, "10.1.1.2", none},
        Case{"ExitDown", [](NetBuild& b, App&) { b.at("10.1.1.1").up = false; }, "10.1.1.2", none},
        Case{"SubnetsDisagree",
             [](NetBuild& b, App&) {
                 b.at("10.1.1.2").ip = "10.1.2.2";
                 b.link("10.1.1.1", "10.1.2.2");
             },
             "10.1.2.2", none},
        Case{"FrameRelayOnOneEndOnly",
             [](NetBuild& b, App&) {
                 b.at("10.1.1.1").l2_frame = true;
                 b.encapsulation("R1", "serial0", "framerelay");
             },
             "10.1.1.2", none},
        Case{"FrameRelayBothEnds",
             [](NetBuild& b, App&) {
                 b.at("10.1.1.1").l2_frame = true;
                 b.encapsulation("R1", "serial0", "framerelay").encapsulation("R2", "serial0", "framerelay");
             },
             "10.1.1.2", first_link},
        Case{"FrameRelayLmiDiffers",
             [](NetBuild& b, App&) {
                 b.at("10.1.1.1").l2_frame = true;
                 b.encapsulation("R1", "serial0", "framerelay", "ansi").encapsulation("R2", "serial0", "framerelay");
             },
             "10.1.1.2", none},
        Case{"FrameRelayLayer2Down",
             [](NetBuild& b, App&) {
                 b.encapsulation("R1", "serial0", "framerelay").encapsulation("R2", "serial0", "framerelay");
             },
             "10.1.1.2", none},
        Case{"IsdnLayer2Down", [](NetBuild& b, App&) { b.at("10.1.1.1").name = "IsdnBri0"; }, "10.1.1.2", none},
        Case{"IsdnLayer2Up",
             [](NetBuild& b, App&) {
                 b.at("10.1.1.1").name = "isdnbri0";
                 b.at("10.1.1.1").l2_isdn = true;
             },
             "10.1.1.2", first_link},
        Case{"NextHopInboundListDenies", [](NetBuild&, App& app) { deny(app, "10.1.1.2", "inbound_check"); },
             "10.1.1.2", none},
        Case{"OspfExitBetweenAreas",
             [](NetBuild& b, App&) {
                 b.at("10.1.1.1").area = 0;
                 b.at("10.1.1.2").area = 1;
             },
             "10.1.1.2", none}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------- first arrival
INSTANTIATE_TEST_SUITE_P(
    FirstArrival, SearchCases,
    ::testing::Values(
        Case{"OtherInterfaceWithoutProtocol", [](NetBuild&, App&) {}, "10.2.2.1", none},
        Case{"OtherInterfaceRunsRip", [](NetBuild& b, App&) { all_run(b, "r"); }, "10.2.2.1", first_link},
        Case{"OtherInterfaceOffTheRipPath",
             [](NetBuild& b, App&) {
                 all_run(b, "r");
                 b.at("10.2.2.1").route_proto = "d";
             },
             "10.2.2.1", none},
        Case{"ConsoleDefaultGatewayCarriesAnyProtocol",
             [](NetBuild& b, App&) { b.gateway("R1", "10.1.1.2"); }, "10.2.2.1", first_link},
        Case{"OspfRuleOneCrossesAreas",
             [](NetBuild& b, App&) {
                 all_run(b, "o");
                 b.at("10.1.1.1").area = 0;
                 b.at("10.1.1.2").area = 0;
                 b.at("10.2.2.1").area = 1;
                 b.at("10.2.2.1").area_type = "S";
             },
             "10.2.2.1", first_link},
        Case{"OspfWithoutBackboneNoCrossing",
             [](NetBuild& b, App&) {
                 all_run(b, "o");
                 b.at("10.1.1.1").area = 0;
                 b.at("10.1.1.2").area = 0;
                 b.at("10.1.1.2").backbone = false;
                 b.at("10.2.2.1").area = 1;
             },
             "10.2.2.1", none}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------- the walk through the stack
const std::vector<std::string> to_r4{"10.1.1.1 10.1.1.2 10.2.2.1 10.2.2.2 10.3.3.1 10.3.3.2"};
INSTANTIATE_TEST_SUITE_P(
    DeepWalk, SearchCases,
    ::testing::Values(
        Case{"RipChain", [](NetBuild& b, App&) { all_run(b, "r"); }, "10.3.3.2", to_r4},
        Case{"RipChainOtherInterfaceAtTheEnd", [](NetBuild& b, App&) { all_run(b, "r"); }, "10.4.4.1", to_r4},
        Case{"OutboundListDenies",
             [](NetBuild& b, App& app) {
                 all_run(b, "r");
                 deny(app, "10.2.2.1", "outbound_check");
             },
             "10.3.3.2", none},
        Case{"InboundListDeniesAnotherInterface",
             [](NetBuild& b, App& app) {
                 all_run(b, "r");
                 deny(app, "10.3.3.2", "inbound_check");
             },
             "10.4.4.1", none},
        Case{"InboundListDeniesButArrivalIsTarget",
             [](NetBuild& b, App& app) {
                 all_run(b, "r");
                 deny(app, "10.3.3.2", "inbound_check");
             },
             "10.3.3.2", to_r4},
        Case{"EigrpSameAs",
             [](NetBuild& b, App&) {
                 all_run(b, "e");
                 for (auto r : {"R1", "R2", "R3", "R4"}) b.eigrp_as(r, 10);
             },
             "10.3.3.2", to_r4},
        Case{"EigrpOtherAs",
             [](NetBuild& b, App&) {
                 all_run(b, "e");
                 for (auto r : {"R1", "R2", "R3"}) b.eigrp_as(r, 10);
                 b.eigrp_as("R4", 20);
             },
             "10.3.3.2", none},
        Case{"OspfLinkBetweenAreas",
             [](NetBuild& b, App&) {
                 all_run(b, "o");
                 for (auto ip : {"10.1.1.1", "10.1.1.2", "10.2.2.1", "10.2.2.2", "10.3.3.1"}) b.at(ip).area = 0;
                 b.at("10.3.3.2").area = 1;
             },
             "10.3.3.2", none},
        Case{"FrameRelayDeepExitLayer2Down",
             [](NetBuild& b, App&) {
                 all_run(b, "r");
                 b.encapsulation("R3", "serial1", "framerelay");
             },
             "10.3.3.2", none}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------- dead ends, gateways, routes
// R2 also reaches R5 (s2 10.5.5.1 - 10.5.5.2 s0), which holds 10.9.9.1.
void with_r5(NetBuild& b) {
    b.iface("R2", "serial2", "10.5.5.1");
    b.iface("R5", "serial0", "10.5.5.2");
    b.iface("R5", "ethernet0", "10.9.9.1");
    b.link("10.5.5.1", "10.5.5.2");
}
const std::vector<std::string> rip_to_r3{"10.1.1.1 10.1.1.2 10.2.2.1 10.2.2.2"};
INSTANTIATE_TEST_SUITE_P(
    DeadEnds, SearchCases,
    ::testing::Values(
        Case{"StaticRouteAtFirstArrival",
             [](NetBuild& b, App&) { b.static_route("R2", "10.3.3.0", "255.255.255.0", "10.2.2.2"); }, "10.3.3.1",
             first_link},
        Case{"StaticRouteNotHoldingTarget",
             [](NetBuild& b, App&) { b.static_route("R2", "10.7.0.0", "255.255.0.0", "10.2.2.2"); }, "10.3.3.1",
             none},
        Case{"DefaultStaticRouteHoldsEveryTarget",
             [](NetBuild& b, App&) { b.static_route("R2", "0.0.0.0", "0.0.0.0", "10.2.2.2"); }, "10.3.3.1",
             first_link},
        Case{"GatewayAtFirstArrival", [](NetBuild& b, App&) { b.gateway("R2", "10.2.2.2"); }, "10.3.3.1",
             first_link},
        Case{"GatewayChainOfTwo",
             [](NetBuild& b, App&) { b.gateway("R2", "10.2.2.2").gateway("R3", "10.3.3.2"); }, "10.4.4.1",
             first_link},
        Case{"GatewayBeforeStaticRoute",
             [](NetBuild& b, App&) {
                 with_r5(b);
                 b.gateway("R2", "10.2.2.2").static_route("R2", "10.9.9.0", "255.255.255.0", "10.5.5.2");
             },
             "10.9.9.1", none},
        Case{"StaticRouteWithoutGateway",
             [](NetBuild& b, App&) {
                 with_r5(b);
                 b.static_route("R2", "10.9.9.0", "255.255.255.0", "10.5.5.2");
             },
             "10.9.9.1", first_link},
        Case{"GatewayOfTheExitDevice", [](NetBuild& b, App&) { b.gateway("R2", "10.1.1.1"); }, "10.2.2.2", none},
        Case{"GatewayNotOnALink", [](NetBuild& b, App&) { b.gateway("R2", "10.3.3.2"); }, "10.3.3.2", none},
        Case{"GatewayUnassignedAnyCase",
             [](NetBuild& b, App&) {
                 b.gateway("R2", "UNASSIGNED");
                 b.static_route("R2", "10.3.3.0", "255.255.255.0", "10.2.2.2");
             },
             "10.3.3.1", first_link},
        Case{"DeepDeadEndArrivalIsTarget",
             [](NetBuild& b, App&) {
                 for (auto ip : {"10.1.1.1", "10.1.1.2", "10.2.2.1"}) b.runs(ip, "r");
             },
             "10.2.2.2", rip_to_r3},
        Case{"DeepDeadEndGatewayIsTarget",
             [](NetBuild& b, App&) {
                 for (auto ip : {"10.1.1.1", "10.1.1.2", "10.2.2.1", "10.2.2.2"}) b.runs(ip, "r");
                 b.gateway("R3", "10.3.3.2");
             },
             "10.3.3.2", rip_to_r3},
        Case{"DeepDeadEndBacksOffToTheNextExit",
             [](NetBuild& b, App&) {
                 // R2 has two RIP exits; the one followed first (the last
                 // row, to R5) is a dead end, the other leads on.
                 with_r5(b);
                 all_run(b, "r");
                 b.runs("10.5.5.1", "r").runs("10.5.5.2", "r");
             },
             "10.4.4.1", to_r4}),
    [](const auto& info) { return std::string(info.param.name); });

// A ring of three default gateways (R2 -> R3 -> R4 -> R2) whose devices have
// no onward interfaces ends as a dead end.
TEST(GatewayWalk, RingOfThreeGatewaysEnds) {
    NetBuild b = chain();
    b.iface("R2", "serial2", "10.5.5.1");
    b.iface("R4", "serial2", "10.5.5.2");
    b.link("10.5.5.1", "10.5.5.2");
    b.gateway("R2", "10.2.2.2").gateway("R3", "10.3.3.2").gateway("R4", "10.5.5.1");
    App app;
    EXPECT_EQ(search_once(b, app, "R1", "10.8.8.8"), none);
    EXPECT_FALSE(app.state.path.reachable);
}

// A ring from a deeper dead end (the walker of the deeper levels): R3's
// gateway is on R4, R4's on R5, R5's on R3.
TEST(GatewayWalk, RingBeyondTheFirstArrivalEnds) {
    NetBuild b = chain();
    b.iface("R3", "serial2", "10.6.6.1");
    b.iface("R5", "serial1", "10.6.6.2");
    b.link("10.6.6.1", "10.6.6.2");
    b.iface("R4", "serial3", "10.7.7.1");
    b.iface("R5", "serial0", "10.7.7.2");
    b.link("10.7.7.1", "10.7.7.2");
    for (auto ip : {"10.1.1.1", "10.1.1.2", "10.2.2.1", "10.2.2.2"}) b.runs(ip, "r");
    b.gateway("R3", "10.3.3.2").gateway("R4", "10.7.7.2").gateway("R5", "10.6.6.1");
    App app;
    EXPECT_EQ(search_once(b, app, "R1", "10.8.8.8"), none);
}

// ------------------------------------------------------------- recording
TEST(Recording, ASecondCallFromTheSameRouterSkipsRecordedExits) {
    NetBuild b = chain();
    App app;
    const NetworkSnapshot net = b.build();
    test::start_series(app, net, "R1", "10.1.1.2");
    search_ip_paths(app, net);
    search_ip_paths(app, net);
    EXPECT_EQ(test::recorded(app.state.path), first_link);
    EXPECT_EQ(app.state.path.path_hops, (std::vector<std::string>{"10.1.1.1", "10.1.1.2", ""}));
    EXPECT_EQ(app.state.path.path_ends, (std::vector<int>{0, 2}));
}

TEST(Recording, TheSamePathFoundAgainIsADuplicate) {
    NetBuild b = chain();
    App app;
    const NetworkSnapshot net = b.build();
    test::start_series(app, net, "R1", "10.1.1.2");
    search_ip_paths(app, net);
    app.state.path.source_device = "R9";  // the exits are no longer skipped
    search_ip_paths(app, net);
    EXPECT_TRUE(app.state.path.duplicate_path);
    EXPECT_EQ(test::recorded(app.state.path), first_link);
}

// A copy of a path inside a longer one is not the same path.
TEST(Recording, DuplicatesAreComparedPathByPath) {
    NetBuild b = chain();
    App app;
    const NetworkSnapshot net = b.build();
    test::start_series(app, net, "R1", "10.1.1.2");
    PathState& ps = app.state.path;
    ps.path_hops = {"10.1.1.1", "10.1.1.1", "10.1.1.2", ""};
    ps.path_ends = {0, 3};
    ps.source_device = "R9";
    search_ip_paths(app, net);
    EXPECT_EQ(test::recorded(ps), (std::vector<std::string>{"10.1.1.1 10.1.1.1 10.1.1.2", "10.1.1.1 10.1.1.2"}));
}

TEST(Recording, PrefixWithoutTheTargetAndLoops) {
    NetBuild b = chain();
    App app;
    const NetworkSnapshot net = b.build();
    PathState& ps = app.state.path;
    // The prefix's entry equal to the target is left out: one empty entry ends the path.
    test::start_series(app, net, "R1", "10.1.1.2");
    ps.path_hops = {"10.9.9.9", "10.1.1.2", ""};
    ps.path_ends = {0, 2};
    ps.prefix_end = 2;
    ps.source_device = "R9";
    search_ip_paths(app, net);
    EXPECT_EQ(test::recorded(ps), (std::vector<std::string>{"10.9.9.9 10.1.1.2", "10.9.9.9 10.1.1.1 10.1.1.2 -"}));

    // A new stretch that comes back to a prefix address loops: nothing is added.
    test::start_series(app, net, "R1", "10.1.1.2");
    ps.path_hops = {"10.1.1.1", "10.7.7.7", ""};
    ps.path_ends = {0, 2};
    ps.prefix_end = 2;
    ps.source_device = "R9";
    search_ip_paths(app, net);
    EXPECT_EQ(ps.path_count(), 1);
}

// ------------------------------------------------ switch and host consoles
TEST(HostConsole, EntersTheRouterThroughTheExitAndTakesItsProtocol) {
    NetBuild b;
    b.iface("R1", "ethernet0", "192.168.1.1");
    b.iface("R1", "serial0", "10.1.1.1");
    b.iface("R2", "serial0", "10.1.1.2");
    b.device("PC1", kHost);
    b.iface("PC1", "Ethernet0", "192.168.1.10");
    b.link("192.168.1.1", "192.168.1.10").link("10.1.1.1", "10.1.1.2");
    for (auto ip : {"192.168.1.1", "10.1.1.1", "10.1.1.2"}) b.runs(ip, "r");
    App app;
    const NetworkSnapshot net = b.build();
    test::start_series(app, net, "R1", "10.1.1.2");
    test::set_console(app, "PC1", kHost);
    host_path_protocol_setup(app, net);
    EXPECT_EQ(app.state.path.path_protocol, "r");
    EXPECT_EQ(app.state.path.path_table, "route_ip");
    search_ip_paths(app, net);
    EXPECT_EQ(test::recorded(app.state.path),
              (std::vector<std::string>{"192.168.1.1 192.168.1.1 10.1.1.1 10.1.1.2"}));
}

TEST(HostConsole, AnExitWhoseInboundListDeniesIsRefused) {
    NetBuild b = chain();
    App app;
    deny(app, "10.1.1.1", "inbound_check");
    const NetworkSnapshot net = b.build();
    test::start_series(app, net, "R1", "10.1.1.1");
    test::set_console(app, "R1", kSwitch);
    search_ip_paths(app, net);
    EXPECT_FALSE(app.state.path.has_path());
}

// ------------------------------------------------------------ property
// Random networks of routers with random links, protocols, gateways, static
// routes and down interfaces: every call ends, records at most one path, and
// in every path recorded from a router console each exit is followed by its
// link's far end.
TEST(Property, RandomNetworksEndWithAtMostOnePathPerCall) {
    std::mt19937 rng(20240611);
    int with_paths = 0, through_gateways = 0;
    for (int round = 0; round < 300; ++round) {
        NetBuild b;
        const int routers = 2 + static_cast<int>(rng() % 8);
        std::vector<std::string> ips;
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        const std::vector<std::string> letters{"d", "r", "o", "e"};
        const std::string letter = letters[static_cast<std::size_t>(pick(4))];
        int subnet = 0;
        for (int i = 0; i < routers * 2; ++i) {
            const int a = pick(routers) + 1, c = pick(routers) + 1;
            if (a == c) continue;
            ++subnet;
            const std::string x = "10." + std::to_string(subnet) + ".0.1", y = "10." + std::to_string(subnet) + ".0.2";
            b.iface("R" + std::to_string(a), "serial" + std::to_string(i), x).up = pick(8) != 0;
            b.iface("R" + std::to_string(c), "serial" + std::to_string(i) + "b", y).up = pick(8) != 0;
            b.link(x, y);
            if (pick(3) != 0) b.runs(x, letter);
            if (pick(3) != 0) b.runs(y, letter);
            ips.push_back(x);
            ips.push_back(y);
        }
        if (ips.empty()) continue;
        for (int r = 1; r <= routers; ++r) {
            if (!b.has("R" + std::to_string(r))) continue;
            if (pick(3) == 0) b.gateway("R" + std::to_string(r), ips[static_cast<std::size_t>(pick(static_cast<int>(ips.size())))]);
            if (pick(4) == 0)
                b.static_route("R" + std::to_string(r), "10.0.0.0", "255.0.0.0",
                               ips[static_cast<std::size_t>(pick(static_cast<int>(ips.size())))]);
        }
        const NetworkSnapshot net = b.build();
        App app;
        const std::string target = ips[static_cast<std::size_t>(pick(static_cast<int>(ips.size())))];
        test::start_series(app, net, "R1", target);
        for (int call = 0; call < 3; ++call) {
            const int before = app.state.path.path_count();
            app.state.path.source_device = call == 0 ? "R1" : "R9";
            search_ip_paths(app, net);
            ASSERT_LE(app.state.path.path_count(), before + 1) << "round " << round;
        }
        const PathState& ps = app.state.path;
        ASSERT_EQ(ps.path_hops.back(), "");
        with_paths += ps.has_path();
        through_gateways += ps.reachable;
        for (int k = 1; k <= ps.path_count(); ++k) {
            const auto path = ps.path(k);
            ASSERT_GE(path.size(), 2u);
            for (std::size_t i = 0; i + 1 < path.size(); i += 2) {
                const InterfaceRow* exit = net.route.by_ip(path[i]);
                ASSERT_NE(exit, nullptr) << path[i];
                EXPECT_EQ(exit->next_hopip, path[i + 1]) << "round " << round;
            }
        }
    }
    // The networks exercise both ways of reaching a target.
    EXPECT_GT(with_paths, 30);
    EXPECT_GE(through_gateways, 3);
}

}  // namespace
