// The views that speak of neighbours read the route tables: small networks
// written straight into a snapshot, their tables, and the neighbour shows,
// show ip bgp and the debug traces built from them; and the first fault
// typed at the console.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lab.h"
#include "packetpath/netbuild.h"
#include "rib/routetable.h"
#include "routing/routing.h"

using namespace velmora;

namespace {

using Lines = std::vector<std::string>;

Lines lines_of(const std::string& text) {
    Lines out;
    for (auto l : split_lines(text)) out.emplace_back(l);
    return out;
}

std::string ospf_neighbours(const RouteTables& t, const std::string& device) {
    return ip_ospf_neighbor_text(t, device, [](const std::string& d) { return "id-" + d; });
}

// R1 and R2 on one cable, each with a LAN, one protocol on every interface:
// whether an adjacency forms and R2 learns R1's LAN, by the kind of the link
// and whether the two ends share a subnet.
TEST(Adjacencies, FormAsTheDeviceDoes) {
    struct Case {
        const char* name;
        const char* protocol;
        const char* link;  // interface name at both ends
        const char* r2_address;
        bool forms;
    } cases[] = {
        {"OSPF, serial, one subnet", "o", "serial0", "10.1.1.2", true},
        {"OSPF, serial, two subnets", "o", "serial0", "10.1.2.2", true},
        {"OSPF, Ethernet, two subnets", "o", "ethernet1", "10.1.2.2", false},
        {"OSPF, Ethernet, one subnet", "o", "ethernet1", "10.1.1.2", true},
        {"EIGRP, serial, two subnets", "e", "serial0", "10.1.2.2", false},
        {"EIGRP, Ethernet, two subnets", "e", "ethernet1", "10.1.2.2", false},
        {"EIGRP, serial, one subnet", "e", "serial0", "10.1.1.2", true},
        {"RIP, serial, two subnets", "r", "serial0", "10.1.2.2", false},
        {"RIP, serial, one subnet", "r", "serial0", "10.1.1.2", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::NetBuild b;
        b.iface("R1", c.link, "10.1.1.1");
        b.iface("R2", c.link, c.r2_address);
        b.iface("R1", "ethernet0", "192.168.1.1");
        b.iface("R2", "ethernet0", "192.168.2.1");
        b.link("10.1.1.1", c.r2_address);
        for (const char* ip : {"10.1.1.1", "192.168.1.1", "192.168.2.1", c.r2_address}) {
            b.runs(ip, c.protocol);
            b.at(ip).area = 0;
        }
        b.eigrp_as("R1", 1).eigrp_as("R2", 1);
        const NetworkSnapshot net = b.build();
        const RouteTables tables = routes_of(net);
        const RouteSource source = std::string(c.protocol) == "o"   ? RouteSource::ospf
                                   : std::string(c.protocol) == "e" ? RouteSource::eigrp
                                                                    : RouteSource::rip;
        const std::vector<Adjacency> adj = tables.adjacencies("R2", source);
        ASSERT_EQ(adj.size(), c.forms ? 1u : 0u);
        const Route* lan = tables.of("R2").lookup("192.168.1.1");
        EXPECT_EQ(lan != nullptr, c.forms);
        App app;
        EXPECT_EQ(test::reach(app, net, "R2", "192.168.1.1").hops.empty(), !c.forms);
        if (!c.forms) continue;
        EXPECT_EQ(adj[0].neighbour, "R1");
        EXPECT_EQ(adj[0].neighbour_address, "10.1.1.1");
        EXPECT_EQ(adj[0].interface, c.link);
        ASSERT_EQ(lan->via.size(), 1u);
        EXPECT_EQ(lan->via[0].next_hop(), "10.1.1.1");
        // The far end's own network is reached through it as well.
        EXPECT_NE(tables.of("R2").lookup("10.1.1.1"), nullptr);
    }
}

// The first fault as reported: serial0 10.1.1.1/24 facing 10.1.2.2/24, OSPF
// and EIGRP on both. OSPF forms, EIGRP does not; the shows say so, and the
// table and the ping agree.
TEST(NeighbourShows, ListWhatTheTableForms) {
    test::NetBuild b;
    b.iface("R1", "serial0", "10.1.1.1");
    b.iface("R2", "serial0", "10.1.2.2");
    b.link("10.1.1.1", "10.1.2.2");
    for (const char* ip : {"10.1.1.1", "10.1.2.2"}) {
        b.runs(ip, "o").runs(ip, "e");
        b.at(ip).area = 0;
    }
    b.eigrp_as("R1", 1).eigrp_as("R2", 1);
    const NetworkSnapshot net = b.build();
    const RouteTables tables = routes_of(net);
    EXPECT_EQ(lines_of(ospf_neighbours(tables, "R2")),
              (Lines{"Neighbor ID       pri    State    Dead Time    Address           Interface",
                     "id-R1             1      FULL     00:00:36     10.1.1.1          serial0"}));
    EXPECT_EQ(lines_of(ip_eigrp_neighbors_text(tables, "R2")).size(), 2u);  // the headers alone
    const Route* r = tables.of("R2").lookup("10.1.1.1");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->source, RouteSource::ospf);
    App app;
    EXPECT_FALSE(test::reach(app, net, "R2", "10.1.1.1").hops.empty());

    // In one subnet both form, and the EIGRP table names the neighbour.
    test::NetBuild same = b;
    same.at("10.1.2.2").ip = "10.1.1.2";
    same.link("10.1.1.1", "10.1.1.2");
    const NetworkSnapshot net2 = same.build();
    const RouteTables tables2 = routes_of(net2);
    EXPECT_EQ(lines_of(ip_eigrp_neighbors_text(tables2, "R1")).back(),
              "10.1.1.2          serial0      -         -         -      -     -      -    ");
    EXPECT_EQ(lines_of(ospf_neighbours(tables2, "R1")).size(), 2u);
}

// Three ASes in a chain, R1 - R2 - R3, each announcing its LAN: R3's show ip
// bgp lists its own network and those it learned, with next hop and path.
TEST(BgpShow, ListsEveryNetworkTheRouterHolds) {
    test::NetBuild b;
    b.iface("R1", "serial0", "10.1.1.1");
    b.iface("R2", "serial0", "10.1.1.2");
    b.iface("R2", "serial1", "10.2.2.1");
    b.iface("R3", "serial0", "10.2.2.2");
    b.iface("R1", "ethernet0", "172.16.1.1");
    b.iface("R3", "ethernet0", "172.16.3.1");
    b.link("10.1.1.1", "10.1.1.2").link("10.2.2.1", "10.2.2.2");
    b.bgp_network("172.16.1.1", 100).bgp_network("10.1.1.1", 100);
    b.bgp_network("10.1.1.2", 200).bgp_network("10.2.2.1", 200);
    b.bgp_network("172.16.3.1", 300).bgp_network("10.2.2.2", 300);
    b.bgp_neighbor("R1", "10.1.1.2", 200, 100).bgp_neighbor("R2", "10.1.1.1", 100, 200);
    b.bgp_neighbor("R2", "10.2.2.2", 300, 200).bgp_neighbor("R3", "10.2.2.1", 200, 300, false, 40);
    const NetworkSnapshot net = b.build();
    const RouteTables tables = routes_of(net);
    const Lines r3 = ip_bgp_lines(tables, "R3");
    ASSERT_EQ(r3.size(), 8u);
    EXPECT_EQ(r3[0], "BGP table version is 5, local router ID is 172.16.3.1");
    EXPECT_EQ(Lines(r3.begin() + 4, r3.end()),
              (Lines{"10.1.1.0          10.2.2.1          0       0           40      200",
                     "10.2.2.0          0.0.0.0           0       0           32768   ",
                     "172.16.1.0        10.2.2.1          0       0           40      200 100",
                     "172.16.3.0        0.0.0.0           0       0           32768   "}));
    EXPECT_NE(tables.of("R3").lookup("172.16.1.1"), nullptr);

    // R3 names its neighbour shut: no session, nothing learned; its own
    // networks are listed all the same.
    test::NetBuild shut = b;
    shut.bgp_neighbor("R3", "10.2.2.1", 200, 300, true);
    const NetworkSnapshot net2 = shut.build();
    const RouteTables tables2 = routes_of(net2);
    const Lines alone = ip_bgp_lines(tables2, "R3");
    EXPECT_EQ(Lines(alone.begin() + 4, alone.end()),
              (Lines{"10.2.2.0          0.0.0.0           0       0           32768   ",
                     "172.16.3.0        0.0.0.0           0       0           32768   "}));
    EXPECT_EQ(tables2.of("R3").lookup("172.16.1.1"), nullptr);
}

// The traces follow the table past two far ends: a chain of five RIP
// routers, and EIGRP figures by the kinds of the interfaces on the path.
TEST(DebugTraces, NetworksAndMetricsOfTheTable) {
    test::NetBuild b;
    for (int i = 1; i <= 4; ++i) {
        const std::string a = fmt::format("10.0.{}.1", i), c = fmt::format("10.0.{}.2", i);
        b.iface(fmt::format("R{}", i), "serial1", a);
        b.iface(fmt::format("R{}", i + 1), "serial0", c);
        b.link(a, c).runs(a, "r").runs(c, "r");
    }
    b.iface("R5", "ethernet0", "192.168.5.1");
    b.runs("192.168.5.1", "r");
    const NetworkSnapshot net = b.build();
    const RouteTables tables = routes_of(net);
    const Lines rip = rip_debug_lines(tables, "R1");
    EXPECT_EQ(rip, (Lines{"RIP protocol debugging is on", "RIP: received v1 update from 10.0.1.2 on serial1",
                          "      10.0.2.0 in 1 hops", "      10.0.3.0 in 2 hops", "      10.0.4.0 in 3 hops",
                          "      192.168.5.0 in 4 hops",
                          "RIP: sending v1 update to 255.255.255.255 via serial1(10.0.1.1)"}));
    // Every hop count the trace gives is the table's metric.
    for (const char* ip : {"10.0.4.1", "192.168.5.1"})
        EXPECT_NE(std::find(rip.begin(), rip.end(),
                            fmt::format("      {}.0 in {} hops", std::string(ip).substr(0, std::string(ip).rfind('.')),
                                        tables.of("R1").lookup(ip)->metric)),
                  rip.end());

    struct Case {
        const char* far_kind;  // R2's LAN interface
        const char* line;
    } cases[] = {
        {"ethernet0", "M 2195456 - 1657856 537600 SM 281600 - 256000 25600"},
        {"fastethernet0", "M 2172416 - 1657856 514560 SM 28160 - 25600 2560"},
        {"loopback0", "M 2297856 - 1657856 640000 SM 128256 - 256 128000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.far_kind);
        test::NetBuild e;
        e.iface("R1", "serial0", "10.1.1.1");
        e.iface("R2", "serial0", "10.1.1.2");
        e.iface("R2", c.far_kind, "192.168.2.1");
        e.link("10.1.1.1", "10.1.1.2");
        for (const char* ip : {"10.1.1.1", "10.1.1.2", "192.168.2.1"}) e.runs(ip, "e");
        e.eigrp_as("R1", 1).eigrp_as("R2", 1);
        const NetworkSnapshot n = e.build();
        const RouteTables t = routes_of(n);
        const Lines trace = eigrp_debug_lines(t, "R1");
        ASSERT_EQ(trace.size(), 6u);
        EXPECT_EQ(trace[4], "IP-EIGRP(Default-IP- Routing - Table : 100): Int 192.168.2.0/24");
        EXPECT_EQ(trace[5], c.line);
        EXPECT_EQ(trace[5].substr(2, trace[5].find(' ', 2) - 2),
                  std::to_string(t.of("R1").lookup("192.168.2.1")->metric));
    }
}

}  // namespace

namespace {

class ConsoleViews : public test::RoutingLab {};

// The first fault typed at the console: R1's serial0 10.1.1.1/24 and R2's
// serial0 10.1.2.2/24 on one cable, OSPF and EIGRP on both. R2 lists R1 as
// its OSPF neighbour and no EIGRP neighbour; show ip route has the O line
// and the ping goes.
TEST_F(ConsoleViews, SerialLinkInTwoSubnets) {
    address("R1", "serial0", "10.1.1.1");
    address("R2", "serial0", "10.1.2.2");
    router("R1", "ospf 1", {"network 10.1.1.0 0.0.0.255 area 0"});
    router("R2", "ospf 1", {"network 10.1.2.0 0.0.0.255 area 0"});
    router("R1", "eigrp 100", {"network 10.0.0.0"});
    router("R2", "eigrp 100", {"network 10.0.0.0"});
    on("R2", "#");
    const Lines ospf = show("show ip ospf neighbor");
    ASSERT_EQ(ospf.size(), 2u);
    EXPECT_EQ(ospf[1].substr(18), "1      FULL     00:00:36     10.1.1.1          serial0");
    EXPECT_EQ(show("show ip eigrp neighbors").size(), 2u);
    const Lines table = show("show ip route");
    EXPECT_TRUE(std::any_of(table.begin(), table.end(), [](const std::string& l) {
        return l.rfind("O ", 0) == 0 && l.find("10.1.1.0") != std::string::npos && l.find("via 10.1.1.1") != std::string::npos;
    }));
    on("R2", "#");
    EXPECT_NE(type("ping 10.1.1.1").find("!!!!!"), std::string::npos);
    EXPECT_EQ(show("debug ip eigrp").size(), 2u);  // the headers: no adjacency to trace
}

}  // namespace

namespace {

class OspfInterfaceShow : public test::RoutingLab {
protected:
    void SetUp() override {
        test::RoutingLab::SetUp();
        app.program_folder = test::program_dir();  // the show template file
    }
};

// R1 - R2 - R3 over T1 serials, OSPF area 0 on every link and on R1's LAN.
// Each router lists only its OSPF interfaces, with the cost the table's
// routes add up, the neighbours of its adjacencies and the state they give.
TEST_F(OspfInterfaceShow, ListsTheOspfInterfacesWithTheTablesFigures) {
    three_routers();
    test::add_lan_host(app, "R1", "ethernet0", "PC1");
    router("R1", "ospf 1", {"network 10.1.1.0 0.0.0.255 area 0", "network 192.168.1.0 0.0.0.255 area 0"});
    router("R2", "ospf 1", {"network 10.0.0.0 0.255.255.255 area 0"});
    router("R3", "ospf 1", {"network 10.2.2.0 0.0.0.255 area 0"});
    struct Case {
        const char* device;
        std::vector<std::string> interfaces;  // in listed order
        std::vector<std::string> states, counts, costs;
    };
    const Case cases[] = {
        {"R2", {"Serial0", "Serial1"}, {"POINT_TO_POINT", "POINT_TO_POINT"}, {"1", "1"}, {"64", "64"}},
        {"R1", {"Ethernet0", "Serial0"}, {"DR", "POINT_TO_POINT"}, {"0", "1"}, {"10", "64"}},
        {"R3", {"Serial0"}, {"POINT_TO_POINT"}, {"1"}, {"64"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        on(c.device, "#");
        const Lines out = show("show ip ospf interface");
        std::vector<std::string> listed, states, counts, costs;
        for (const std::string& l : out) {
            if (l.find(" is up, line protocol is up") != std::string::npos) listed.push_back(l.substr(0, l.find(' ')));
            if (auto at = l.find("State "); at != std::string::npos)
                states.push_back(l.substr(at + 6, l.find(',', at) - at - 6));
            if (auto at = l.find("Neighbor Count is "); at != std::string::npos) {
                counts.push_back(l.substr(at + 18, l.find(',', at) - at - 18));
                EXPECT_NE(l.find("Adjacent neighbor count is " + counts.back()), std::string::npos) << l;
            }
            if (auto at = l.find("Cost: "); at != std::string::npos) costs.push_back(l.substr(at + 6));
            EXPECT_EQ(l.find("Area -1"), std::string::npos) << l;
            EXPECT_EQ(l.find(" UA"), std::string::npos) << l;
        }
        EXPECT_EQ(listed, c.interfaces);
        EXPECT_EQ(states, c.states);
        EXPECT_EQ(counts, c.counts);
        EXPECT_EQ(costs, c.costs);
    }
    // Two serial hops of cost 64: the route R1 holds to R3's link.
    on("R1", "#");
    const Lines table = show("show ip route");
    EXPECT_TRUE(std::any_of(table.begin(), table.end(), [](const std::string& l) {
        return l.find("10.2.2.0") != std::string::npos && l.find("[110/128]") != std::string::npos;
    }));

    // R3's link shut: R2's serial1 is down and has no neighbour.
    on("R3", "(config)#");
    ok({"interface serial0", "shutdown", "exit"});
    on("R2", "#");
    const Lines after = show("show ip ospf interface");
    std::string joined;
    for (const auto& l : after) joined += l + "\n";
    EXPECT_NE(joined.find("State DOWN"), std::string::npos) << joined;
    EXPECT_EQ(std::count_if(after.begin(), after.end(),
                            [](const std::string& l) { return l.find("Neighbor Count is 1") != std::string::npos; }),
              1);
}

// The virtual-link show lists a configured virtual link and nothing else.
TEST_F(OspfInterfaceShow, VirtualLinksListOnlyWhatIsConfigured) {
    three_routers();
    router("R2", "ospf 1", {"network 10.1.1.0 0.0.0.255 area 0", "network 10.2.2.0 0.0.0.255 area 1"});
    on("R2", "#");
    EXPECT_TRUE(show("show ip ospf virtual-links").empty());
    router("R3", "ospf 1", {"network 10.2.2.0 0.0.0.255 area 1"});
    // A virtual link takes effect when both ends name each other.
    router("R2", "ospf 1", {"area 1 virtual-link 10.2.2.2"});
    router("R3", "ospf 1", {"area 1 virtual-link 10.2.2.1"});
    on("R2", "#");
    const Lines out = show("show ip ospf virtual-links");
    ASSERT_FALSE(out.empty());
    EXPECT_NE(out[0].find("10.2.2.2"), std::string::npos) << out[0];
}

}  // namespace

namespace {

class FrameRelayUpdates : public test::RoutingLab,
                          public ::testing::WithParamInterface<std::tuple<int, bool>> {};

// R1 and R2 on a serial cable with frame relay, each with a map to the
// other; R2 holds 192.168.2.0/24 on a loopback. Routing updates cross only
// maps that carry broadcasts; the ping crosses either way.
TEST_P(FrameRelayUpdates, BroadcastDecidesWhetherRoutingUpdatesCrossAMap) {
    struct Case {
        const char* process;
        std::vector<std::string> networks;
        const char* code;
    };
    const Case protocols[] = {
        {"rip", {"network 10.0.0.0", "network 192.168.2.0"}, "R "},
        {"ospf 1", {"network 10.1.1.0 0.0.0.255 area 0", "network 192.168.2.0 0.0.0.255 area 0"}, "O "},
        {"eigrp 100", {"network 10.0.0.0", "network 192.168.2.0"}, "D "},
    };
    const Case& c = protocols[std::get<0>(GetParam())];
    const bool broadcast = std::get<1>(GetParam());
    address("R1", "serial0", "10.1.1.1");
    address("R2", "serial0", "10.1.1.2");
    address("R2", "loopback0", "192.168.2.1");
    const std::string tail = broadcast ? " broadcast" : "";
    on("R1", "(config)#");
    ok({"interface serial0", "encapsulation frame-relay", "frame-relay map ip 10.1.1.2 102" + tail, "exit"});
    on("R2", "(config)#");
    ok({"interface serial0", "encapsulation frame-relay", "frame-relay map ip 10.1.1.1 201" + tail, "exit"});
    for (const char* device : {"R1", "R2"}) {
        on(device, "(config)#");
        ok({std::string("router ") + c.process});
        for (const auto& n : c.networks) ok({n});
        ok({"exit"});
    }
    on("R1", "#");
    const Lines table = show("show ip route");
    const bool learned = std::any_of(table.begin(), table.end(), [&](const std::string& l) {
        return l.rfind(c.code, 0) == 0 && l.find("192.168.2.") != std::string::npos;  // OSPF: the loopback as a host
    });
    EXPECT_EQ(learned, broadcast);
    on("R1", "#");
    EXPECT_NE(type("ping 10.1.1.2").find("!!!!!"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(RipOspfEigrp, FrameRelayUpdates, ::testing::Combine(::testing::Range(0, 3), ::testing::Bool()));

}  // namespace
