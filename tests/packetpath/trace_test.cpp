// The trace engine on networks written straight into a snapshot: the re-runs
// that find further paths, the choice of the cheapest, the reply lines, the
// gateway walkers under re-run conditions, and the cap on the re-runs.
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

bool trace(App& app, const NetworkSnapshot& net, const std::string& from, const std::string& reach,
           const std::string& asked = {}) {
    test::set_console(app, from, kRouter);
    PathState& ps = app.state.path;
    ps.path_start_device = ps.source_device = from;
    ps.path_protocol.clear();
    ps.path_table.clear();
    return traceroute_ipv4(app, net, reach, asked.empty() ? reach : asked);
}

TEST(Trace, ReRunsFindTheOtherSideOfASquare) {
    App app;
    const NetworkSnapshot net = square().build();
    ASSERT_TRUE(trace(app, net, "R1", "10.0.4.4"));
    EXPECT_EQ(test::recorded(app.state.path), (std::vector<std::string>{kTop, kBottom}));
    // Equal costs: the first path found is printed, then the target.
    EXPECT_EQ(app.state.line.output_text, reply(kTop, {"10.0.4.4"}));
    // The engine leaves the source router and no re-run hops behind.
    EXPECT_EQ(app.state.path.path_start_device, "R1");
    EXPECT_EQ(app.state.path.trace_current_hop, "");
    EXPECT_EQ(app.state.path.trace_prev_hop, "");
    EXPECT_EQ(app.state.path.trace_next_hop, "");
}

TEST(Trace, CheapestPathByTheMetricsOfItsExits) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> metrics;
        std::string printed;
    };
    const std::vector<Case> cases = {
        {"tie keeps the first", {}, kTop},
        {"bottom cheaper", {{"10.0.12.1", 10}, {"10.0.24.2", 10}, {"10.0.13.1", 5}, {"10.0.34.3", 5}}, kBottom},
        {"far-end metrics do not count", {{"10.0.12.2", 50}, {"10.0.24.4", 50}, {"10.0.13.1", 1}}, kTop},
        // Sums past 16 bits are still compared as they are.
        {"large sums", {{"10.0.12.1", 30000}, {"10.0.24.2", 30000}, {"10.0.13.1", 40000}, {"10.0.34.3", 40000}}, kTop},
    };
    for (const Case& c : cases) {
        NetBuild b = square();
        for (auto& [ip, m] : c.metrics) b.at(ip).metric = m;
        App app;
        const NetworkSnapshot net = b.build();
        ASSERT_TRUE(trace(app, net, "R1", "10.0.4.4")) << c.name;
        EXPECT_EQ(app.state.line.output_text, reply(c.printed, {"10.0.4.4"})) << c.name;
    }
}

TEST(Trace, BestPathOfAnEmptyRecordIsNone) {
    PathState ps;
    const NetworkSnapshot net = square().build();
    EXPECT_EQ(best_path_by_metric(ps, net), 0);
    EXPECT_EQ(ps.best_path_end, 0);
    // Costed in the route table when the path names no table.
    ps.path_hops = {"10.0.12.1", "10.0.12.2", "10.0.13.1", "10.0.13.3", ""};
    ps.path_ends = {0, 2, 4};
    ps.path_table.clear();
    NetBuild b = square();
    b.at("10.0.12.1").metric = 3;
    const NetworkSnapshot costed = b.build();
    EXPECT_EQ(best_path_by_metric(ps, costed), 2);
    EXPECT_EQ(ps.best_path_end, 3);
}

TEST(Trace, RepliesForOwnAddressesNeighboursAndFailures) {
    App app;
    NetBuild b = square();
    b.iface("R1", "ethernet0", "10.0.1.1").up = false;
    const NetworkSnapshot net = b.build();

    // An own up address: one closing line, no search.
    ASSERT_TRUE(trace(app, net, "R1", "10.0.12.1"));
    EXPECT_EQ(app.state.line.output_text, reply("", {"10.0.12.1"}));
    EXPECT_TRUE(app.state.path.target_is_own);
    EXPECT_EQ(app.state.path.path_count(), 0);
    // A host behind an own LAN address: the host's address closes.
    ASSERT_TRUE(trace(app, net, "R1", "10.0.12.1", "10.0.12.9"));
    EXPECT_EQ(app.state.line.output_text, reply("", {"10.0.12.9"}));

    // The neighbour: exit and far end, no closing line.
    ASSERT_TRUE(trace(app, net, "R1", "10.0.12.2"));
    EXPECT_EQ(app.state.line.output_text, reply("10.0.12.1 10.0.12.2", {}));
    // A host behind the neighbour's LAN: the gateway closes, then the host.
    ASSERT_TRUE(trace(app, net, "R1", "10.0.4.4", "10.0.4.20"));
    EXPECT_EQ(app.state.line.output_text, reply(kTop, {"10.0.4.4", "10.0.4.20"}));

    // An own address that is down is searched for like any other: nothing leads there.
    app.state.line.output_text = "left over";
    EXPECT_FALSE(trace(app, net, "R1", "10.0.1.1"));
    EXPECT_EQ(app.state.line.output_text, "");
}

// The gateway walkers under re-run conditions. R1 s0 10.1.1.1 - 10.1.1.2 R2
// s1 10.2.2.1 - 10.2.2.2 R3 s1 10.4.4.1 - 10.4.4.2 R5, which holds the
// target 10.3.3.1. R2 and R3 have no onward interface on the path's
// protocol: R2's default gateway leads to R3, R3's to R5.
NetBuild gateway_line() {
    NetBuild b;
    b.iface("R1", "serial0", "10.1.1.1");
    b.iface("R2", "serial0", "10.1.1.2");
    b.iface("R2", "serial1", "10.2.2.1");
    b.iface("R3", "serial0", "10.2.2.2");
    b.iface("R3", "serial1", "10.4.4.1");
    b.iface("R5", "serial0", "10.4.4.2");
    b.iface("R5", "ethernet0", "10.3.3.1");
    b.link("10.1.1.1", "10.1.1.2").link("10.2.2.1", "10.2.2.2").link("10.4.4.1", "10.4.4.2");
    b.runs("10.1.1.1", "r").runs("10.1.1.2", "r");
    b.gateway("R2", "10.2.2.2").gateway("R3", "10.4.4.2");
    return b;
}

TEST(Trace, WalkersRefuseTheReRunHops) {
    for (const std::string hop : {"", "current", "prev"}) {
        App app;
        const NetworkSnapshot net = gateway_line().build();
        test::start_series(app, net, "R1", "10.3.3.1");
        PathState& ps = app.state.path;
        // As in a re-run from R1 of a RIP path.
        ps.path_protocol = "r";
        ps.path_table = "route_ip";
        ps.next_hop_ip = "10.1.1.2";
        if (hop == "current") ps.trace_current_hop = "10.4.4.2";
        if (hop == "prev") ps.trace_prev_hop = "10.4.4.2";
        search_ip_paths(app, net);
        if (hop.empty()) {
            EXPECT_EQ(test::recorded(ps), (std::vector<std::string>{"10.1.1.1 10.1.1.2"}));
            EXPECT_TRUE(ps.reachable);
        } else {
            EXPECT_EQ(ps.path_count(), 0) << hop;
            EXPECT_FALSE(ps.reachable) << hop;
        }
    }
}

TEST(Trace, WalkerPathBackIntoItsPrefixIsNotRecorded) {
    App app;
    const NetworkSnapshot net = gateway_line().build();
    test::start_series(app, net, "R1", "10.3.3.1");
    PathState& ps = app.state.path;
    // A re-run whose prefix already went through R2's address 10.1.1.2.
    ps.path_hops = {"10.9.9.1", "10.1.1.2", ""};
    ps.path_ends = {0, 2};
    ps.prefix_end = 2;
    ps.source_device = "R9";
    search_ip_paths(app, net);
    EXPECT_TRUE(ps.reachable);  // the walk met the target ...
    EXPECT_EQ(ps.path_count(), 1);  // ... but the path loops
}

TEST(Trace, GatewayPathClosesWithTheTarget) {
    App app;
    const NetworkSnapshot net = gateway_line().build();
    ASSERT_TRUE(trace(app, net, "R1", "10.3.3.1"));
    EXPECT_EQ(app.state.line.output_text, reply("10.1.1.1 10.1.1.2", {"10.3.3.1"}));
}

TEST(Trace, ReRunsStopAtTheCap) {
    App app;
    const NetworkSnapshot net = test::ladder(12).build();
    ASSERT_TRUE(trace(app, net, "T0", "172.16.0.1"));
    const PathState& ps = app.state.path;
    // Each search records at most one path; the cap bounds the searches.
    EXPECT_GT(ps.path_count(), 1);
    EXPECT_LT(ps.path_count(), kTraceSearchCap);
    // The reply is a whole path from T0 that ends beside the target.
    const std::string& out = app.state.line.output_text;
    EXPECT_EQ(out.rfind(trace_header() + trace_closing_line("172.16.0.1")),
              out.size() - (trace_header() + trace_closing_line("172.16.0.1")).size());
}

}  // namespace
