// BGP neighbours and their shows, route maps, and the RIP and EIGRP debug
// traces, typed at the console of the default lab.
#include "lab.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

#include "networkfiles/loaders.h"
#include "packetpath/netbuild.h"
#include "rib/routetable.h"

using namespace velmora;

namespace {

using Lines = std::vector<std::string>;

const Lines kBgpHeader = {
    "BGP table version is 5, local router ID is 192.168.1.1",
    "Status codes: s suppressed, d damped, h history, * valid, > best, i - internal",
    "Origin codes: i - IGP, e - EGP, ? - incomplete",
    "Network           Next Hop          Metric  LocPrf      Weight  Path",
};
const Lines kSummaryHeader = {
    "BGP currently operating :",
    "AS: 100",
    "Router ID: 192.168.1.1",
    "Neighbor           V  AS      MsgRcvd  MsgSent  Up/Down  State/PfxRcd",
};
const Lines kNeighbor = {
    "BGP neighbor 10.1.1.2 using remote AS 200",
    "router ID: 10.1.1.2 version: 4",
    "state: Active time: 23:37:29",
    "Update src: loopback 0",
    "hold time: 0 sec keepalive time: 0 sec",
    "configured hold time/keepalive time: 180/60 sec",
    "advertisement interval: 5 sec",
    "[output omitted for brevity]",
};
const std::string kSummaryLine = "10.1.1.2           4  200     -        -        never    estab";
// R2 names no neighbour back: configured, the session does not form.
const std::string kSummaryActive = "10.1.1.2           4  200     -        -        never    Active";

Lines plus(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class Bgp : public test::RoutingLab {
protected:
    // R1 (AS 100) and R2 (AS 200) share 10.1.1.0/24; R2 also has 10.2.2.0/24.
    void SetUp() override {
        test::RoutingLab::SetUp();
        three_routers();
        router("R2", "bgp 200", {"network 10.1.1.0"});
        router("R1", "bgp 100", {"network 10.1.1.0"});
        on("R1", "(config-router)#");
    }
    // Types lines in router bgp mode of R1 and collects the answers.
    std::vector<std::string> neighbour_lines(const std::vector<std::string>& lines) {
        std::vector<std::string> answers;
        for (const auto& l : lines) {
            on("R1", l.rfind("clear", 0) == 0 ? "#" : "(config-router)#");
            std::string a = type(l);
            answers.push_back(a == "nill" || a == "null" ? "" : a);
        }
        return answers;
    }
    std::string negtbl_rows() { return q("SELECT count(*) FROM bgp_negtbl"); }
    // The B lines of a router's show ip route.
    Lines b_lines(const std::string& device) {
        on(device, "#");
        Lines out;
        for (const std::string& l : show("show ip route"))
            if (l.rfind("B ", 0) == 0) out.push_back(l);
        return out;
    }
    bool pings(const std::string& device, const std::string& target) {
        on(device, "#");
        return type("ping " + target).find("!!!!!") != std::string::npos;
    }
};

TEST_F(Bgp, NeighbourSequencesAgainstTheThreeShows) {
    // R2 names no neighbour back: no session forms, and R1 lists its own
    // network all the same.
    const Lines bgp_line = {"10.1.1.0          0.0.0.0           0       100         32768   "};
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        Lines bgp, neighbors, summary;
    } cases[] = {
        {"remote-as", {"neighbor 10.1.1.2 remote-as 200"}, bgp_line, kNeighbor, {kSummaryActive}},
        {"password before remote-as",
         {"neighbor 10.1.1.2 password class", "neighbor 10.1.1.2 remote-as 200"},
         bgp_line,
         kNeighbor,
         {kSummaryActive}},
        {"password alone", {"neighbor 10.1.1.2 password class"},
         bgp_line, {}, {}},
        {"weight alone, then changed", {"neighbor 10.1.1.2 weight 50", "neighbor 10.1.1.2 weight 60"},
         bgp_line, {}, {}},
        {"weight before remote-as", {"neighbor 10.1.1.2 weight 50", "neighbor 10.1.1.2 remote-as 200"},
         bgp_line, kNeighbor, {kSummaryActive}},
        {"remote-as then shutdown", {"neighbor 10.1.1.2 remote-as 200", "neighbor 10.1.1.2 shutdown"}, bgp_line, {}, {}},
        {"another remote AS than the peer's",
         {"neighbor 10.1.1.2 remote-as 300"},
         bgp_line,
         {"BGP neighbor 10.1.1.2 using remote AS 300", "router ID: 10.1.1.2 version: 4", "state: Active time: 23:37:29",
          "Update src: loopback 0", "hold time: 0 sec keepalive time: 0 sec",
          "configured hold time/keepalive time: 180/60 sec", "advertisement interval: 5 sec",
          "[output omitted for brevity]"},
         {"10.1.1.2           4  300     -        -        never    Active"}},
        // Clearing resets sessions; the neighbour stays configured.
        {"cleared", {"neighbor 10.1.1.2 remote-as 200", "clear ip bgp *"}, bgp_line, kNeighbor, {kSummaryActive}},
        {"cleared by address",
         {"neighbor 10.1.1.2 remote-as 200", "clear ip bgp 10.1.1.2"},
         bgp_line,
         kNeighbor,
         {kSummaryActive}},
        {"local preference",
         {"neighbor 10.1.1.2 remote-as 200", "bgp default local-preference 250"},
         {"10.1.1.0          0.0.0.0           0       250         32768   "},
         kNeighbor,
         {kSummaryActive}},
        {"peer group shut",
         {"neighbor GRP peer-group", "neighbor 10.1.1.2 peer-group GRP", "neighbor 10.1.1.2 remote-as 200",
          "neighbor GRP shutdown"},
         bgp_line, {}, {}},
    };
    for (const auto& c : cases) {
        // Each sequence starts without neighbours, from router bgp 100.
        app.db.exec("DELETE FROM bgp_negtbl");
        app.db.exec("UPDATE bgp_ip_def SET local_pref = 100");
        router("R1", "bgp 100", {});
        for (const auto& a : neighbour_lines(c.lines)) EXPECT_EQ(a, "") << c.name;
        on("R1", "#");
        EXPECT_EQ(show("show ip bgp"), plus(kBgpHeader, c.bgp)) << c.name;
        EXPECT_EQ(show("show ip bgp neighbors"), c.neighbors) << c.name;
        EXPECT_EQ(show("show ip bgp summary"), plus(kSummaryHeader, c.summary)) << c.name;
    }
    // R2 names R1 back: the session forms, and R1 lists its own network at
    // its local preference.
    app.db.exec("DELETE FROM bgp_negtbl");
    router("R2", "bgp 200", {"neighbor 10.1.1.1 remote-as 100"});
    router("R1", "bgp 100", {});
    neighbour_lines({"neighbor 10.1.1.2 remote-as 200", "neighbor 10.1.1.2 weight 30", "bgp default local-preference 250"});
    on("R1", "#");
    EXPECT_EQ(show("show ip bgp"), plus(kBgpHeader, {"10.1.1.0          0.0.0.0           0       250         32768   "}));
    EXPECT_EQ(show("show ip bgp summary"), plus(kSummaryHeader, {kSummaryLine}));
}

TEST_F(Bgp, RefusalsChangeNothing) {
    struct Case {
        const char* line;
        const char* answer;
    } cases[] = {
        {"neighbor 10.9.9.9 weight 5", "Neighbor ip doesn't match or check the AS number of this router"},
        {"neighbor 10.9.9.9 password x", "Neighbor ip doesn't match or check the AS number of this router"},
        {"neighbor 10.9.9.9 shutdown", "Neighbor ip doesn' match"},
        {"neighbor 10.1.1.2 peer-group OTHER", "Peer group name doesn't exist,first configure the peer"},
        {"neighbor GRP shutdown", "Peer group name doesn't exist"},
        // A setting for a group that was never created makes no group.
        {"neighbor GRP remote-as 200", "Peer group name doesn't exist"},
        {"neighbor GRP password x", "Peer group name doesn't exist"},
        {"neighbor GRP weight 5", "Peer group name doesn't exist"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(neighbour_lines({c.line}), Lines{c.answer}) << c.line;
        EXPECT_EQ(negtbl_rows(), "0") << c.line;
    }
    // Once created, the group takes its settings.
    EXPECT_EQ(neighbour_lines({"neighbor GRP peer-group", "neighbor GRP remote-as 200", "neighbor GRP shutdown"}),
              (Lines{"", "", ""}));
    EXPECT_EQ(q("SELECT count(*) FROM bgp_negtbl WHERE peer_grpname = 'GRP' AND shutdown = 1"), "2");
}

// A setting's keyword typed short or in capitals does what the keyword
// written out does: the same rows, the same shows.
TEST_F(Bgp, KeywordsTypedShortOrInCapitalsConfigureAsWrittenOut) {
    struct Case {
        std::vector<std::string> written_out, typed;
    } cases[] = {
        {{"neighbor 10.1.1.2 remote-as 200"}, {"neighbor 10.1.1.2 REMOTE-AS 200"}},
        {{"neighbor 10.1.1.2 remote-as 200"}, {"nei 10.1.1.2 rem 200"}},
        {{"neighbor 10.1.1.2 password class", "neighbor 10.1.1.2 weight 60"},
         {"NEIGHBOR 10.1.1.2 Password class", "nei 10.1.1.2 w 60"}},
        {{"neighbor GRP peer-group", "neighbor 10.1.1.2 peer-group GRP", "neighbor 10.1.1.2 remote-as 200"},
         {"neighbor GRP PEER-GROUP", "nei 10.1.1.2 pe GRP", "nei 10.1.1.2 REM 200"}},
    };
    auto outcome = [&](const std::vector<std::string>& lines) {
        app.db.exec("DELETE FROM bgp_negtbl");
        router("R1", "bgp 100", {});
        Lines seen = neighbour_lines(lines);
        const std::string rows =
            q("SELECT group_concat(neg_ip || '/' || neg_asnum || '/' || neg_pass || '/' || peer_grpname || '/' || weight, "
              "' ') FROM (SELECT * FROM bgp_negtbl ORDER BY rowid)");
        seen.push_back(rows);
        on("R1", "#");
        for (const char* s : {"show ip bgp", "show ip bgp neighbors", "show ip bgp summary"})
            seen = plus(seen, show(s));
        return seen;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.front());
        const Lines expected = outcome(c.written_out);
        ASSERT_NE(expected[c.written_out.size()], "<null>");
        EXPECT_EQ(outcome(c.typed), expected);
    }
}

// clear ip bgp works on a router that runs BGP, whichever router bgp line
// was typed last. It resets the sessions only: every neighbour and peer group
// row stays, and the sessions, the routes learned over them and the pings
// that follow those routes are as before.
TEST_F(Bgp, ClearKeepsNeighboursSessionsAndRoutes) {
    address("R2", "ethernet0", "192.168.2.1");
    lan_hosts();
    router("R2", "bgp 200", {"network 192.168.2.0", "neighbor 10.1.1.1 remote-as 100"});
    router("R1", "bgp 100", {"network 192.168.1.0"});
    neighbour_lines({"neighbor GRP peer-group", "neighbor 10.1.1.2 remote-as 200", "neighbor 10.1.1.2 weight 30"});
    router("R2", "bgp 200", {});  // the last router bgp line is R2's
    const std::string rows_before = q("SELECT group_concat(ref || ':' || neg_ip || ':' || neg_asnum || ':' || "
                                      "weight || ':' || shutdown || ':' || peer_grpname, ' ') FROM bgp_negtbl");
    auto state = [&](const std::string& device) {
        on(device, "#");
        const Lines summary = show("show ip bgp summary");
        const Lines table = show("show ip route");
        const std::string far_lan = device == "R1" ? "192.168.2.1" : "192.168.1.1";
        on(device, "#");
        const std::string ping = type("ping " + far_lan);
        return plus(plus(summary, table), {ping.find("!!!!!") != std::string::npos ? "ping ok" : "ping fails"});
    };
    const Lines r1 = state("R1"), r2 = state("R2");
    EXPECT_EQ(r1.back(), "ping ok");
    EXPECT_EQ(r2.back(), "ping ok");
    for (const char* line : {"clear ip bgp *", "clear ip bgp 10.1.1.2", "clear ip bgp 10.9.9.9"}) {
        EXPECT_EQ(neighbour_lines({line}), Lines{""}) << line;
        EXPECT_EQ(q("SELECT group_concat(ref || ':' || neg_ip || ':' || neg_asnum || ':' || weight || ':' || "
                    "shutdown || ':' || peer_grpname, ' ') FROM bgp_negtbl"),
                  rows_before)
            << line;
        EXPECT_EQ(state("R1"), r1) << line;
        EXPECT_EQ(state("R2"), r2) << line;
    }
    // A router without BGP answers as before.
    on("R3", "#");
    EXPECT_EQ(type("clear ip bgp *"), "Check the autonomous system number of this device");
}

// show ip route lists a neighbour's networks once the session to it is
// established, from another AS at distance 20 and from the router's own at
// 200; pings to the far LAN go exactly when the line is there.
TEST_F(Bgp, SessionsGiveTheRoutesAndThePings) {
    struct Case {
        const char* name;
        const char* r2_process;
        std::vector<std::string> r1, r2;
        const char* r1_line;  // R1's line for R2's LAN, "" for none
        const char* r2_line;  // R2's line for R1's LAN
    } cases[] = {
        {"one autonomous system", "bgp 100", {"neighbor 10.1.1.2 remote-as 100"}, {"neighbor 10.1.1.1 remote-as 100"},
         "B         192.168.2.0       [200/0] via 10.1.1.2, 00:00:08, serial0",
         "B         192.168.1.0       [200/0] via 10.1.1.1, 00:00:08, serial0"},
        {"only R1 names its neighbour", "bgp 200", {"neighbor 10.1.1.2 remote-as 200"}, {}, "", ""},
        {"R1 names another AS", "bgp 200", {"neighbor 10.1.1.2 remote-as 300"}, {"neighbor 10.1.1.1 remote-as 100"}, "",
         ""},
        {"R2 shuts its neighbour", "bgp 200", {"neighbor 10.1.1.2 remote-as 200"},
         {"neighbor 10.1.1.1 remote-as 100", "neighbor 10.1.1.1 shutdown"}, "", ""},
        {"each names the other", "bgp 200", {"neighbor 10.1.1.2 remote-as 200"}, {"neighbor 10.1.1.1 remote-as 100"},
         "B         192.168.2.0       [20/0] via 10.1.1.2, 00:00:08, serial0",
         "B         192.168.1.0       [20/0] via 10.1.1.1, 00:00:08, serial0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(set_default(app));
        three_routers();
        address("R2", "ethernet0", "192.168.2.1");
        test::add_lan_host(app, "R1", "ethernet0", "PC1");
        lan_hosts();
        router("R1", "bgp 100", {"network 10.1.1.0", "network 192.168.1.0"});
        for (const auto& l : c.r1) neighbour_lines({l});
        router("R2", c.r2_process, {"network 10.1.1.0", "network 192.168.2.0"});
        on("R2", "(config-router)#");
        for (const auto& l : c.r2) ok({l});
        EXPECT_EQ(b_lines("R1"), *c.r1_line ? Lines{c.r1_line} : Lines{});
        EXPECT_EQ(b_lines("R2"), *c.r2_line ? Lines{c.r2_line} : Lines{});
        EXPECT_EQ(pings("R1", "192.168.2.1"), *c.r1_line != 0);
        EXPECT_EQ(pings("R2", "192.168.1.1"), *c.r2_line != 0);
    }
    // Of the last network, R2's LAN down: its network goes from R1's table,
    // the session stays.
    on("R2", "(config)#");
    ok({"interface ethernet0", "shutdown", "exit"});
    EXPECT_EQ(b_lines("R1"), Lines{});
    EXPECT_EQ(b_lines("R2"), Lines{"B         192.168.1.0       [20/0] via 10.1.1.1, 00:00:08, serial0"});
}

// Networks travel on from AS to AS: R1 (AS 100) - R2 - R3, each with a LAN.
// A router passes to a neighbour of its own AS only its own networks.
TEST_F(Bgp, NetworksTravelFromAsToAs) {
    struct Case {
        const char* name;
        const char* r3_as;
        Lines r1, r3;  // their B lines
        bool r1_to_r3_lan, r3_to_r1_lan;
    } cases[] = {
        {"three ASes",
         "300",
         {"B         10.2.2.0       [20/0] via 10.1.1.2, 00:00:08, serial0",
          "B         192.168.2.0       [20/0] via 10.1.1.2, 00:00:08, serial0",
          "B         192.168.3.0       [20/0] via 10.1.1.2, 00:00:08, serial0"},
         {"B         10.1.1.0       [20/0] via 10.2.2.1, 00:00:08, serial0",
          "B         192.168.1.0       [20/0] via 10.2.2.1, 00:00:08, serial0",
          "B         192.168.2.0       [20/0] via 10.2.2.1, 00:00:08, serial0"},
         true,
         true},
        // R3 learns R2's own networks, and so a way back to R1's address on
        // the link, but not R1's LAN.
        {"R2 and R3 in one AS",
         "200",
         {"B         10.2.2.0       [20/0] via 10.1.1.2, 00:00:08, serial0",
          "B         192.168.2.0       [20/0] via 10.1.1.2, 00:00:08, serial0",
          "B         192.168.3.0       [20/0] via 10.1.1.2, 00:00:08, serial0"},
         {"B         10.1.1.0       [200/0] via 10.2.2.1, 00:00:08, serial0",
          "B         192.168.2.0       [200/0] via 10.2.2.1, 00:00:08, serial0"},
         true,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(set_default(app));
        three_routers();
        address("R2", "ethernet0", "192.168.2.1");
        address("R3", "ethernet0", "192.168.3.1");
        test::add_lan_host(app, "R1", "ethernet0", "PC1");
        lan_hosts();
        const std::string r3_as = c.r3_as;
        router("R1", "bgp 100", {"network 10.1.1.0", "network 192.168.1.0"});
        neighbour_lines({"neighbor 10.1.1.2 remote-as 200"});
        router("R2", "bgp 200",
               {"network 10.1.1.0", "network 10.2.2.0", "network 192.168.2.0", "neighbor 10.1.1.1 remote-as 100",
                "neighbor 10.2.2.2 remote-as " + r3_as});
        router("R3", "bgp " + r3_as, {"network 10.2.2.0", "network 192.168.3.0", "neighbor 10.2.2.1 remote-as 200"});
        EXPECT_EQ(b_lines("R1"), c.r1);
        EXPECT_EQ(b_lines("R3"), c.r3);
        EXPECT_EQ(pings("R1", "192.168.3.1"), c.r1_to_r3_lan);
        EXPECT_EQ(pings("R3", "192.168.1.1"), c.r3_to_r1_lan);
    }
}

// Neighbours are kept in whatever order the routers are configured; the
// shows of both routers give the state the two configurations give when
// they run, and the neighbour show agrees with the summary.
TEST_F(Bgp, NeighboursInAnyOrder) {
    const std::string r1_estab = "10.1.1.2           4  200     -        -        never    estab";
    const std::string r2_estab = "10.1.1.1           4  100     -        -        never    estab";
    auto state_line = [&](const std::string& device) {
        on(device, "#");
        const Lines n = show("show ip bgp neighbors");
        return n.size() > 2 ? n[2] : std::string();
    };
    auto summary_line = [&](const std::string& device) {
        on(device, "#");
        const Lines s = show("show ip bgp summary");
        return s.size() > 4 ? s[4] : std::string();
    };
    struct Step {
        const char* device;
        const char* as;
        std::vector<std::string> lines;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        // R1 finished before R2 runs BGP at all, and before its own networks.
        {"R1 first",
         {{"R1", "bgp 100", {"neighbor 10.1.1.2 remote-as 200", "network 10.1.1.0"}},
          {"R2", "bgp 200", {"network 10.1.1.0", "neighbor 10.1.1.1 remote-as 100"}}}},
        {"R2 first",
         {{"R2", "bgp 200", {"neighbor 10.1.1.1 remote-as 100", "network 10.1.1.0"}},
          {"R1", "bgp 100", {"neighbor 10.1.1.2 remote-as 200", "network 10.1.1.0"}}}},
        {"neighbours without networks",
         {{"R1", "bgp 100", {"neighbor 10.1.1.2 remote-as 200"}}, {"R2", "bgp 200", {"neighbor 10.1.1.1 remote-as 100"}}}},
    };
    auto quiet = [&](const std::string& line) {
        const std::string a = type(line);
        return a == "nill" || a == "null" ? std::string() : a;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(set_default(app));
        three_routers();
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& st = c.steps[i];
            on(st.device, "(config)#");
            EXPECT_EQ(quiet(std::string("router ") + st.as), "");
            on(st.device, "(config-router)#");
            for (const auto& l : st.lines) EXPECT_EQ(quiet(l), "") << l;
            if (i == 0) {
                // Only the first router is configured: configured, not established.
                const std::string first = st.device, second = first == "R1" ? "R2" : "R1";
                EXPECT_NE(summary_line(first).find("Active"), std::string::npos);
                EXPECT_EQ(state_line(first), "state: Active time: 23:37:29");
                EXPECT_EQ(summary_line(second), "");
            }
        }
        EXPECT_EQ(summary_line("R1"), r1_estab);
        EXPECT_EQ(summary_line("R2"), r2_estab);
        EXPECT_EQ(state_line("R1"), "state: Established time: 23:37:29");
        EXPECT_EQ(state_line("R2"), "state: Established time: 23:37:29");

        // What breaks the session, seen from both ends.
        on("R2", "(config)#");
        type("router bgp 200");
        on("R2", "(config-router)#");
        EXPECT_EQ(quiet("neighbor 10.1.1.1 shutdown"), "");
        EXPECT_EQ(summary_line("R1"), "10.1.1.2           4  200     -        -        never    Active");
        EXPECT_EQ(state_line("R1"), "state: Active time: 23:37:29");
        EXPECT_EQ(summary_line("R2"), "") << "a shut neighbour is not listed";
    }
}

// The router id: the greatest address of an interface whose line is up,
// compared as numbers (R1's serial1 is not cabled); a router that runs no
// BGP has none.
TEST_F(Bgp, RouterIdIsTheGreatestAddressOfAnUpInterface) {
    address("R1", "serial1", "199.1.1.1");
    router("R1", "bgp 100", {"network 199.1.1.0"});
    on("R1", "#");
    EXPECT_EQ(show("show ip bgp").front(), "BGP table version is 5, local router ID is 192.168.1.1");
    EXPECT_EQ(show("show ip bgp summary")[2], "Router ID: 192.168.1.1");
    // R3 runs no BGP: no summary at all.
    on("R3", "#");
    EXPECT_EQ(show("show ip bgp summary"), Lines{});
    EXPECT_EQ(show("show ip bgp").front(), "BGP table version is 5, local router ID is UA");
}

// A router lists its own networks at once, with or without a session, and
// a network statement covering a loopback's network takes the loopback in:
// listed, and announced once a session forms.
TEST_F(Bgp, OwnAndLoopbackNetworksAreListedAndAnnounced) {
    on("R1", "(config)#");
    ok({"interface loopback 0", "ip address 1.1.1.1 255.255.255.0", "exit"});
    router("R1", "bgp 100", {"network 1.1.1.0"});
    on("R1", "#");
    EXPECT_EQ(show("show ip bgp"),
              (Lines{"BGP table version is 5, local router ID is 1.1.1.1", kBgpHeader[1], kBgpHeader[2], kBgpHeader[3],
                     "1.1.1.0           0.0.0.0           0       100         32768   ",
                     "10.1.1.0          0.0.0.0           0       100         32768   "}));
    EXPECT_FALSE(pings("R2", "1.1.1.1"));
    router("R1", "bgp 100", {"neighbor 10.1.1.2 remote-as 200"});
    router("R2", "bgp 200", {"neighbor 10.1.1.1 remote-as 100"});
    EXPECT_EQ(b_lines("R2"), Lines{"B         1.1.1.0       [20/0] via 10.1.1.1, 00:00:08, serial0"});
    EXPECT_TRUE(pings("R2", "1.1.1.1"));
}

TEST_F(Bgp, NeighboursAndRouteMapsSurviveSaveAndLoad) {
    neighbour_lines({"neighbor 10.1.1.2 remote-as 200", "neighbor 10.1.1.2 weight 40"});
    on("R1", "(config)#");
    ok({"route-map ALPHA permit 10", "set metric 5"});
    on("R1", "#");
    const Lines bgp = show("show ip bgp"), maps = show("show route-map");
    const auto file = env.root() / "bgp.con";
    save_config(app, file);
    app.db.exec("DELETE FROM bgp_negtbl");
    app.db.exec("DELETE FROM rout_map_tbl");
    load_config(app, file);
    on("R1", "#");
    EXPECT_EQ(show("show ip bgp"), bgp);
    EXPECT_EQ(show("show route-map"), maps);
    EXPECT_EQ(show("show ip bgp summary"), plus(kSummaryHeader, {kSummaryActive}));

    // An older file: neighbour records without the AS they were typed under.
    std::string text;
    {
        std::ifstream in(file, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::size_t from = text.find("BGPneg-Information\r\n"), to = text.find("route_redist_information\r\n");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    std::string section = text.substr(from, to - from), older;
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < section.size();) {
        const std::size_t end = section.find("\r\n", at);
        lines.push_back(section.substr(at, end - at));
        at = end + 2;
    }
    int records = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i + 1 < lines.size() && lines[i + 1] == "EOR") {
            ++records;
            continue;  // the record's last value goes
        }
        older += lines[i] + "\r\n";
    }
    ASSERT_GT(records, 0);
    text.replace(from, to - from, older);
    const auto old_file = env.root() / "old-bgp.con";
    std::ofstream(old_file, std::ios::binary) << text;
    app.db.exec("DELETE FROM bgp_negtbl");
    load_config(app, old_file);
    on("R1", "#");
    EXPECT_EQ(show("show ip bgp"), bgp);
    EXPECT_EQ(show("show ip bgp summary"), plus(kSummaryHeader, {kSummaryActive}));
    EXPECT_EQ(q("SELECT count(*) FROM bgp_negtbl WHERE local_as IS NULL"), std::to_string(records));
}

// A network statement is kept with the router's BGP process: typed before the
// interface that holds the network has its address, it is offered once the
// address is given, in every order of the same lab, and after Save and Load;
// the address taken away takes the offer with it.
TEST_F(Bgp, NetworksFollowTheAddressesInEveryOrder) {
    using Step = std::pair<const char*, std::vector<std::string>>;
    const std::vector<Step> steps = {
        {"R1", {"interface ethernet0", "ip address 192.168.1.1 255.255.255.0", "no shutdown", "exit"}},
        {"R1", {"router bgp 100", "network 192.168.1.0", "exit"}},
        {"R1", {"router bgp 100", "neighbor 10.1.1.2 remote-as 200", "network 10.1.1.0", "exit"}},
        {"R2", {"router bgp 200", "neighbor 10.1.1.1 remote-as 100", "network 10.1.1.0", "exit"}},
    };
    const Lines offered = {"B         192.168.1.0       [20/0] via 10.1.1.1, 00:00:08, serial0"};
    std::vector<std::size_t> order = {0, 1, 2, 3};
    std::optional<Lines> first_bgp;
    int orders = 0;
    do {
        const std::string name = fmt::format("order {}{}{}{}", order[0], order[1], order[2], order[3]);
        SCOPED_TRACE(name);
        ASSERT_TRUE(set_default(app));
        address("R1", "serial0", "10.1.1.1");
        address("R2", "serial0", "10.1.1.2");
        for (std::size_t k : order) {
            on(steps[k].first, "(config)#");
            for (const auto& l : steps[k].second) ok({l});
        }
        EXPECT_EQ(b_lines("R2"), offered);
        on("R1", "#");
        const Lines bgp = show("show ip bgp");
        if (!first_bgp) first_bgp = bgp;
        EXPECT_EQ(bgp, *first_bgp);
        ++orders;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(orders, 24);

    // The last order typed the network before the address: it travels with
    // the saved configuration.
    const auto file = env.root() / "bgp-order.con";
    save_config(app, file);
    ASSERT_TRUE(set_default(app));
    load_config(app, file);
    EXPECT_EQ(b_lines("R2"), offered);
    on("R1", "(config)#");
    ok({"interface ethernet0", "no ip address", "exit"});
    EXPECT_EQ(b_lines("R2"), Lines{});
    on("R1", "(config)#");
    ok({"interface ethernet0", "ip address 192.168.1.1 255.255.255.0", "exit"});
    EXPECT_EQ(b_lines("R2"), offered);
}

// Which offer of a network a router keeps: a triangle R1 - R2 - R3 - R1,
// every interface announced and every link's ends naming each other; R1's
// route to R3's LAN.
TEST(BgpChoice, WeightThenShortestAsPathWithoutLoops) {
    struct Case {
        const char* name;
        std::int64_t r3_as;
        std::int64_t weight_on_r2;  // R1's neighbor 10.0.1.2 weight
        bool r1_r3_link_up;
        const char* via;  // "" for no route
        int distance;
    } cases[] = {
        {"the direct path is shorter", 300, 0, true, "10.0.3.2", 20},
        {"the weight of R2 wins over the shorter path", 300, 50, true, "10.0.1.2", 20},
        {"with the direct link down, through R2", 300, 0, false, "10.0.1.2", 20},
        // R2 passes R3's LAN on with AS 100 on its path: R1 takes it only
        // from R3 itself.
        {"R3 in R1's AS", 100, 50, true, "10.0.3.2", 200},
        {"R3 in R1's AS, the direct link down", 100, 0, false, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int64_t as[] = {100, 200, c.r3_as};
        test::NetBuild b;
        struct Link {
            int x, y;
            const char *a, *b;
        } links[] = {{0, 1, "10.0.1.1", "10.0.1.2"}, {1, 2, "10.0.2.1", "10.0.2.2"}, {0, 2, "10.0.3.1", "10.0.3.2"}};
        const std::string names[] = {"R1", "R2", "R3"};
        for (const Link& l : links) {
            b.iface(names[l.x], fmt::format("serial{}", &l - links), l.a);
            b.iface(names[l.y], fmt::format("serial{}", &l - links), l.b);
            b.link(l.a, l.b).bgp_network(l.a, as[l.x]).bgp_network(l.b, as[l.y]);
            b.bgp_neighbor(names[l.x], l.b, as[l.y], as[l.x], false, l.x == 0 && l.y == 1 ? c.weight_on_r2 : 0);
            b.bgp_neighbor(names[l.y], l.a, as[l.x], as[l.y]);
        }
        b.iface("R3", "ethernet0", "172.16.3.1");
        b.bgp_network("172.16.3.1", c.r3_as);
        b.at("10.0.3.2").up = c.r1_r3_link_up;
        const NetworkSnapshot net = b.build();
        const RouteTables tables = routes_of(net);
        const Route* r = tables.of("R1").lookup("172.16.3.1");
        if (!*c.via) {
            EXPECT_EQ(r, nullptr);
            continue;
        }
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->source, RouteSource::bgp);
        EXPECT_EQ(r->distance, c.distance);
        ASSERT_EQ(r->via.size(), 1u);
        EXPECT_EQ(r->via.front().next_hop(), c.via);
    }
}

// ------------------------------------------------------------ route maps

class RouteMaps : public test::RoutingLab {};

Lines route_map(const char* head, const char* metric_set) {
    return {head,          "  Match clauses:", "    ip address (access-lists): ", "    Metric ",
            "    ip next-hop ", "    interface ", "  Set clauses:", "    interface ",
            "    ip nexthop ", std::string("    Metric ") + metric_set, "    weight ", "    local preference "};
}

TEST_F(RouteMaps, ClausesFillTheEntryLastOpened) {
    on("R1", "(config)#");
    ok({"route-map ALPHA permit 10", "set metric 5", "exit", "route-map ALPHA deny 20", "set metric 7"});
    on("R1", "#");
    EXPECT_EQ(show("show route-map"), plus(route_map("route-map ALPHA, permit, sequence 10", "5"),
                                           route_map("route-map ALPHA, deny, sequence 20", "7")));
    EXPECT_EQ(q("SELECT metric_set FROM rout_map_tbl WHERE seq_num = 20"), "7");

    // Every clause lands in its own column of the open entry.
    on("R1", "(config)#");
    ok({"route-map BETA permit 5", "match ip address 101", "match metric 9", "match ip next-hop 10.0.0.1",
        "match interface serial0", "set interface ethernet0", "set ip next-hop 10.0.0.2", "set weight 100",
        "set local-preference 300"});
    EXPECT_EQ(q("SELECT acclist_num || '/' || metric || '/' || nexthop_ipadd || '/' || int_name || '/' || intname_set "
                "|| '/' || nexthop_ipaddset || '/' || weight_set || '/' || localpref_set FROM rout_map_tbl "
                "WHERE routmap_name = 'BETA'"),
              "101/9/10.0.0.1/serial0/ethernet0/10.0.0.2/100/300");

    // Another router's entry is its own; R1 keeps filling BETA 5.
    on("R2", "(config)#");
    ok({"route-map GAMMA permit 10"});
    on("R1", "(config-route-map)#");
    ok({"set metric 11"});
    EXPECT_EQ(q("SELECT metric_set FROM rout_map_tbl WHERE routmap_name = 'BETA'"), "11");
    EXPECT_EQ(q("SELECT count(*) FROM rout_map_tbl WHERE routmap_name = 'GAMMA' AND metric_set IS NOT NULL"), "0");
    on("R2", "#");
    EXPECT_EQ(show("show route-map"), route_map("route-map GAMMA, permit, sequence 10", ""));
    on("R3", "#");
    EXPECT_EQ(show("show route-map"), Lines{});
}

// show route-map lists every map of the router and every sequence of each
// map, each entry with its own clauses; typing an entry again opens it.
TEST_F(RouteMaps, ShowListsEveryMapAndSequence) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::vector<Lines> entries;
    } cases[] = {
        {"one entry", {"route-map ALPHA permit 10", "set metric 5"},
         {route_map("route-map ALPHA, permit, sequence 10", "5")}},
        {"sequences typed out of order",
         {"route-map ALPHA deny 20", "set metric 7", "exit", "route-map ALPHA permit 10", "set metric 5"},
         {route_map("route-map ALPHA, permit, sequence 10", "5"), route_map("route-map ALPHA, deny, sequence 20", "7")}},
        {"two maps, the first made listed first",
         {"route-map BETA permit 10", "set metric 1", "exit", "route-map ALPHA permit 10", "set metric 2", "exit",
          "route-map BETA deny 30", "set metric 3"},
         {route_map("route-map BETA, permit, sequence 10", "1"), route_map("route-map BETA, deny, sequence 30", "3"),
          route_map("route-map ALPHA, permit, sequence 10", "2")}},
        {"an entry typed again is that entry, with its action as now typed",
         {"route-map ALPHA permit 10", "set metric 5", "exit", "route-map ALPHA deny 10", "set metric 6"},
         {route_map("route-map ALPHA, deny, sequence 10", "6")}},
    };
    for (const auto& c : cases) {
        app.db.exec("DELETE FROM rout_map_tbl");
        on("R1", "(config)#");
        for (const auto& l : c.lines) {
            if (l != "exit" && l.rfind("route-map", 0) != 0) on("R1", "(config-route-map)#");
            if (l == "exit") on("R1", "(config)#");
            else ok({l});
        }
        Lines all;
        for (const auto& e : c.entries) all = plus(all, e);
        on("R1", "#");
        EXPECT_EQ(show("show route-map"), all) << c.name;
    }
}

// Keywords typed short or in capitals open and fill the entry as written out.
TEST_F(RouteMaps, KeywordsTypedShortOrInCapitals) {
    const std::vector<std::string> written_out = {
        "route-map BETA permit 5", "match ip address 101", "match metric 9", "match ip next-hop 10.0.0.1",
        "match interface serial0", "set interface ethernet0", "set ip next-hop 10.0.0.2", "set metric 4",
        "set weight 100", "set local-preference 300"};
    const std::vector<std::string> forms[] = {
        {"ROUTE-MAP BETA permit 5", "MATCH IP ADDRESS 101", "Match Metric 9", "MATCH IP NEXT-HOP 10.0.0.1",
         "match INTERFACE serial0", "SET interface ethernet0", "set IP next-hop 10.0.0.2", "SET METRIC 4",
         "set WEIGHT 100", "SET LOCAL-PREFERENCE 300"},
        {"route-m BETA permit 5", "mat ip add 101", "mat met 9", "ma ip n 10.0.0.1", "mat int serial0",
         "se int ethernet0", "set ip n 10.0.0.2", "set m 4", "set w 100", "set l 300"},
    };
    auto entry = [&](const std::vector<std::string>& lines) {
        app.db.exec("DELETE FROM rout_map_tbl");
        on("R1", "(config)#");
        for (const auto& l : lines) {
            const std::string a = type(l);
            EXPECT_TRUE(a.empty() || a == "nill") << l << " -> " << a;
        }
        on("R1", "#");
        return show("show route-map");
    };
    const Lines expected = entry(written_out);
    ASSERT_EQ(expected.size(), 12u);
    EXPECT_EQ(expected[2], "    ip address (access-lists): 101");
    for (const auto& lines : forms) {
        SCOPED_TRACE(lines.front());
        EXPECT_EQ(entry(lines), expected);
    }
}

TEST_F(RouteMaps, LinesThatOpenNoEntryChangeNothing) {
    on("R1", "(config)#");
    ok({"route-map ALPHA permit 10", "exit", "route-map ALPHA"});  // no sequence: no entry, none open
    ok({"set metric 5"});
    EXPECT_EQ(q("SELECT count(*) FROM rout_map_tbl"), "1");
    EXPECT_EQ(q("SELECT count(*) FROM rout_map_tbl WHERE metric_set IS NOT NULL"), "0");
}

// ---------------------------------------------------------- debug traces

class Debug : public test::RoutingLab {
protected:
    void SetUp() override {
        RoutingLab::SetUp();
        lan_hosts();
    }
    Lines debug(const std::string& device, const std::string& line) {
        on(device, "#");
        return show(line);
    }
    // Moves a router's ethernet0 row behind its other rows in a view.
    void ethernet_last(const std::string& table, int ref) {
        app.db.exec("INSERT INTO " + table + " SELECT * FROM " + table + " WHERE ref = " + std::to_string(ref) +
                    " AND int_name = 'ethernet0'");
        app.db.exec("DELETE FROM " + table + " WHERE rowid = (SELECT min(rowid) FROM " + table +
                    " WHERE ref = " + std::to_string(ref) + " AND int_name = 'ethernet0')");
    }
};

TEST_F(Debug, RipTraceOfTwoAndThreeRouters) {
    address("R1", "serial0", "10.1.1.1");
    address("R1", "ethernet0", "192.168.1.1");
    address("R2", "serial0", "10.1.1.2");
    address("R2", "ethernet0", "192.168.2.1");
    router("R1", "rip", {"network 10.1.1.0", "network 192.168.1.0"});
    router("R2", "rip", {"network 10.1.1.0", "network 192.168.2.0"});
    EXPECT_EQ(debug("R1", "debug ip rip"), (Lines{
                                               "RIP protocol debugging is on",
                                               "RIP: received v1 update from 10.1.1.2 on serial0",
                                               "      192.168.2.0 in 1 hops",
                                               "RIP: sending v1 update to 255.255.255.255 via ethernet0(192.168.1.1)",
                                               "      network 10.1.1.0, metric 1",
                                               "      network 192.168.2.0, metric 2",
                                               "RIP: sending v1 update to 255.255.255.255 via serial0(10.1.1.1)",
                                               "      network 192.168.1.0, metric 1",
                                           }));
    EXPECT_FALSE(app.state.out.paging_active);

    address("R2", "serial1", "10.2.2.1");
    address("R3", "ethernet0", "192.168.3.1");
    address("R3", "serial0", "10.2.2.2");
    router("R2", "rip", {"network 10.2.2.0"});
    router("R3", "rip", {"network 10.2.2.0", "network 192.168.3.0"});
    EXPECT_EQ(debug("R1", "debug ip rip"), (Lines{
                                               "RIP protocol debugging is on",
                                               "RIP: received v1 update from 10.1.1.2 on serial0",
                                               "      10.2.2.0 in 1 hops",
                                               "      192.168.2.0 in 1 hops",
                                               "      192.168.3.0 in 2 hops",
                                               "RIP: sending v1 update to 255.255.255.255 via ethernet0(192.168.1.1)",
                                               "      network 10.1.1.0, metric 1",
                                               "      network 10.2.2.0, metric 2",
                                               "      network 192.168.2.0, metric 2",
                                               "      network 192.168.3.0, metric 3",
                                               "RIP: sending v1 update to 255.255.255.255 via serial0(10.1.1.1)",
                                               "      network 192.168.1.0, metric 1",
                                           }));

    // R2's side of the link down: no adjacency, nothing learned, and the
    // serial link carries no update.
    on("R2", "(config)#");
    ok({"interface serial0", "shutdown", "exit"});
    EXPECT_EQ(debug("R1", "debug ip rip"),
              (Lines{"RIP protocol debugging is on",
                     "RIP: sending v1 update to 255.255.255.255 via ethernet0(192.168.1.1)"}));
    // A router without RIP prints the header alone.
    EXPECT_EQ(debug("R3", "debug ip eigrp"),
              (Lines{"IP-EIGRP Route Events debugging is on", "IP-EIGRP : Processing incoming update packet"}));
}

TEST_F(Debug, EigrpTraceAndItsExternalLine) {
    three_routers();
    address("R2", "ethernet0", "192.168.2.1");
    router("R1", "eigrp 100", {"network 10.1.1.0", "network 192.168.1.0"});
    router("R2", "eigrp 100", {"network 10.1.1.0", "network 10.2.2.0", "network 192.168.2.0"});
    ethernet_last("eigrp_ip_def", 2);  // R2: serial0, serial1, then ethernet0
    const Lines head = {
        "IP-EIGRP Route Events debugging is on",
        "IP-EIGRP : Processing incoming update packet",
        "IP-EIGRP(Default-IP- Routing - Table : 100): Int 10.1.1.0/24",
        "M 2169856 - 1657856 512000 SM 2169856 - 1657856 512000",
        "IP-EIGRP(Default-IP- Routing - Table : 100): Int 10.2.2.0/24",
        "M 2681856 - 1657856 1024000 SM 2169856 - 1657856 512000",
        "IP-EIGRP(Default-IP- Routing - Table : 100): Int 192.168.2.0/24",
        "M 2195456 - 1657856 537600 SM 281600 - 256000 25600",
    };
    EXPECT_EQ(debug("R1", "debug ip eigrp"), head);
    // The figure through the neighbour is the metric the route table lists:
    // lowest bandwidth and summed delay in tens of microseconds.
    on("R1", "#");
    const Lines table = show("show ip route");
    for (const char* metric : {"[90/2681856] via 10.1.1.2", "[90/2195456] via 10.1.1.2"})
        EXPECT_TRUE(std::any_of(table.begin(), table.end(),
                                [&](const std::string& l) { return l.find(metric) != std::string::npos; }))
            << metric;

    struct Case {
        const char* route;
        const char* external;  // "" for none
    } cases[] = {
        {"ip route 10.1.1.0 255.255.255.0 10.1.1.2",
         "IP-EIGRP: Ext 10.1.1.0 255.255.255.0 M 2169856 - 1657856 512000 SM 2169856 - 1657856 512000"},
        // The static route takes the network from EIGRP: the trace no
        // longer names it.
        {"ip route 10.2.2.0 255.255.255.0 10.1.1.2", ""},
        {"ip route 192.168.5.0 255.255.255.0 10.1.1.2", ""},
    };
    for (const auto& c : cases) {
        app.db.exec("DELETE FROM staticroutedet");
        on("R1", "(config)#");
        ok({c.route, "ip route 10.1.1.0 255.255.255.0 10.1.1.2"});  // a second route is never looked at
        Lines expected = head;
        if (std::string(c.route).find(" 10.2.2.0 ") != std::string::npos)
            expected.erase(expected.begin() + 4, expected.begin() + 6);
        if (*c.external) expected.push_back(c.external);
        EXPECT_EQ(debug("R1", "debug ip eigrp"), expected) << c.route;
    }

    // R2's interface on the link down: no adjacency, no pair.
    on("R2", "(config)#");
    ok({"interface serial0", "shutdown", "exit"});
    app.db.exec("DELETE FROM staticroutedet");
    EXPECT_EQ(debug("R1", "debug ip eigrp"), Lines(head.begin(), head.begin() + 2));
}

TEST_F(Debug, RingOfTheExportedLab) {
    // The exported ring, RIP on every router: its frame-relay links carry
    // nothing until mapped, so no adjacency forms and no interface sends; the
    // trace says no more than show ip route, which has no R line.
    open_exported_file(app, test::program_dir() / "frnet.exp");
    on("R1", "(config)#");
    ok({"router rip", "network 10.1.12.0", "network 10.1.16.0", "exit"});
    for (const char* r : {"R2", "R6"}) {
        on(r, "(config)#");
        type("router rip");
        type("network 10.0.0.0");
        type("exit");
    }
    EXPECT_EQ(debug("R1", "debug ip rip"), Lines{"RIP protocol debugging is on"});
    on("R1", "#");
    for (const auto& l : show("show ip route")) EXPECT_NE(l.rfind("R ", 0), 0u) << l;
}

}  // namespace
