// Traceroute's reply on networks written straight into a snapshot: every
// router passed is printed, the fewest hops win where costs tie, own
// addresses, neighbours, hosts behind gateways, and traces from a host.
#include <gtest/gtest.h>

#include "netbuild.h"

using namespace velmora;
using velmora::test::NetBuild;

namespace {

// R1 - R2 - R4 over the top, R1 - R3 - R4 below; R4's LAN 10.0.4.4 is the
// target. Every interface runs RIP.
//   R1 s0 10.0.12.1 - 10.0.12.2 s0 R2 s1 10.0.24.2 - 10.0.24.4 s0 R4
//   R1 s1 10.0.13.1 - 10.0.13.3 s0 R3 s1 10.0.34.3 - 10.0.34.4 s1 R4
NetBuild square() {
    NetBuild b;
    b.iface("R1", "serial0", "10.0.12.1");
    b.iface("R1", "serial1", "10.0.13.1");
    b.iface("R2", "serial0", "10.0.12.2");
    b.iface("R2", "serial1", "10.0.24.2");
    b.iface("R3", "serial0", "10.0.13.3");
    b.iface("R3", "serial1", "10.0.34.3");
    b.iface("R4", "serial0", "10.0.24.4");
    b.iface("R4", "serial1", "10.0.34.4");
    b.iface("R4", "ethernet0", "10.0.4.4");
    b.link("10.0.12.1", "10.0.12.2").link("10.0.24.2", "10.0.24.4");
    b.link("10.0.13.1", "10.0.13.3").link("10.0.34.3", "10.0.34.4");
    for (auto ip : {"10.0.12.1", "10.0.13.1", "10.0.12.2", "10.0.24.2", "10.0.13.3", "10.0.34.3", "10.0.24.4",
                    "10.0.34.4", "10.0.4.4"})
        b.runs(ip, "r");
    return b;
}

const std::string kTop = "10.0.12.1 10.0.12.2 10.0.24.2 10.0.24.4";
const std::string kBottom = "10.0.13.1 10.0.13.3 10.0.34.3 10.0.34.4";

// The reply for the addresses of a path and the closing lines after it.
std::string reply(const std::string& path, const std::vector<std::string>& closing) {
    std::string out;
    for (const std::string& a : split_blank(path))
        if (!a.empty()) out += trace_header() + trace_address_line(a);
    for (const std::string& a : closing) out += trace_header() + trace_closing_line(a);
    return out;
}

// The reply of a trace from `from`, "" when the target is not reached.
std::string trace(const NetworkSnapshot& net, const std::string& from, const std::string& target) {
    App app;
    const PathResult r = test::reach(app, net, from, target);
    return r.reached ? trace_reply(app, r, target) : std::string();
}

TEST(Trace, EqualCostsPrintOneWholePath) {
    const NetworkSnapshot net = square().build();
    EXPECT_EQ(trace(net, "R1", "10.0.4.4"), reply(kTop, {"10.0.4.4"}));
    // The top shut: the way below.
    NetBuild b = square();
    b.at("10.0.24.4").up = false;
    EXPECT_EQ(trace(b.build(), "R1", "10.0.4.4"), reply(kBottom, {"10.0.4.4"}));
}

// Interface metrics of 0 everywhere (as the shipped labs have them): the
// neighbour across a direct link is one hop away, not the way round.
TEST(Trace, FewestHopsWhereCostsTie) {
    NetBuild b = square();
    b.iface("R1", "serial2", "10.0.14.1");
    b.iface("R4", "serial2", "10.0.14.4");
    b.link("10.0.14.1", "10.0.14.4").runs("10.0.14.1", "r").runs("10.0.14.4", "r");
    const NetworkSnapshot net = b.build();
    EXPECT_EQ(trace(net, "R1", "10.0.4.4"), reply("10.0.14.1 10.0.14.4", {"10.0.4.4"}));
    EXPECT_EQ(trace(net, "R1", "10.0.14.4"), reply("10.0.14.1 10.0.14.4", {}));
}

// A chain of default gateways: every router passed is printed.
TEST(Trace, EveryRouterOfAGatewayChain) {
    NetBuild b;
    b.iface("R1", "serial0", "10.1.1.1");
    b.iface("R2", "serial0", "10.1.1.2");
    b.iface("R2", "serial1", "10.2.2.1");
    b.iface("R3", "serial0", "10.2.2.2");
    b.iface("R3", "serial1", "10.4.4.1");
    b.iface("R5", "serial0", "10.4.4.2");
    b.iface("R5", "ethernet0", "10.3.3.1");
    b.link("10.1.1.1", "10.1.1.2").link("10.2.2.1", "10.2.2.2").link("10.4.4.1", "10.4.4.2");
    b.gateway("R1", "10.1.1.2").gateway("R2", "10.2.2.2").gateway("R3", "10.4.4.2");
    // The way back: R5 and R3 send everything towards R1.
    b.gateway("R5", "10.4.4.1").static_route("R3", "10.1.1.0", "255.255.255.0", "10.2.2.1");
    const NetworkSnapshot net = b.build();
    EXPECT_EQ(trace(net, "R1", "10.3.3.1"), reply("10.1.1.1 10.1.1.2 10.2.2.1 10.2.2.2 10.4.4.1 10.4.4.2", {"10.3.3.1"}));
}

TEST(Trace, OwnAddressesNeighboursHostsAndFailures) {
    NetBuild b = square();
    b.iface("R1", "ethernet0", "10.0.1.1").up = false;
    b.device("PC4", kHost);
    b.iface("PC4", "Ethernet0", "10.0.4.20");
    b.link("10.0.4.4", "10.0.4.20");
    b.gateway("PC4", "10.0.4.4");
    const NetworkSnapshot net = b.build();
    // An own up address: one line, no search.
    App app;
    test::set_console(app, "R1", kRouter);
    const PathResult own = reach_address(app, net, routes_of(net), "10.0.12.1", PacketKind::traceroute);
    ASSERT_TRUE(own.reached);
    EXPECT_EQ(trace_reply(app, own, "10.0.12.1"), reply("", {"10.0.12.1"}));
    // The neighbour: exit and far end, no closing line.
    EXPECT_EQ(trace(net, "R1", "10.0.12.2"), reply("10.0.12.1 10.0.12.2", {}));
    // A host behind R4's LAN: its gateway's address, then the host.
    EXPECT_EQ(trace(net, "R1", "10.0.4.20"), reply(kTop + " 10.0.4.4 10.0.4.20", {}));
    // An own address that is down leads nowhere.
    EXPECT_EQ(trace(net, "R1", "10.0.1.1"), "");
}

// From a host the ping block names the gateway; the trace goes on from there.
TEST(Trace, FromAHostThroughItsGateway) {
    NetBuild b = square();
    b.device("PC1", kHost);
    b.iface("R1", "ethernet0", "10.0.1.1");
    b.iface("PC1", "Ethernet0", "10.0.1.10");
    b.link("10.0.1.1", "10.0.1.10").runs("10.0.1.1", "r");
    b.gateway("PC1", "10.0.1.1");
    const NetworkSnapshot net = b.build();
    App app;
    const PathResult r = test::reach(app, net, "PC1", "10.0.4.4");
    ASSERT_TRUE(r.reached);
    EXPECT_EQ(trace_reply(app, r, "10.0.4.4"),
              ping_success_reply("10.0.1.1") + "\r\n\r\n" + reply(kTop, {"10.0.4.4"}) + "\r\n");
}

// A meshed ladder: one search, a shortest way across.
TEST(Trace, LadderTakesAShortestWay) {
    const NetworkSnapshot net = test::ladder(12).build();
    App app;
    const PathResult r = test::reach(app, net, "T0", "172.16.0.1");
    ASSERT_TRUE(r.reached);
    // T0 down to B0 and along the bottom rail, or along the top and down: 13 links.
    EXPECT_EQ(r.hops.size(), 26u);
    EXPECT_EQ(r.back.size(), 26u);
}

}  // namespace
