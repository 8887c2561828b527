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
