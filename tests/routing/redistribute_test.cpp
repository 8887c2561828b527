// Redistribution commands: what each line stores at once, what waits for
// default-metric, where a commit stores it and with what metric; the route
// lines the metrics give, and the metrics in saved configurations.
#include <fstream>
#include <iterator>
#include <random>

#include <fmt/format.h>

#include "common/routesource.h"
#include "lab.h"
#include "networkfiles/loaders.h"
#include "packetpath/netbuild.h"
#include "rib/routetable.h"

using namespace velmora;

namespace {

class Redistribute : public test::RoutingLab {
protected:
    // The flag columns set in R1's rows, one text per row in row order
    // ("r:statictorip").
    std::vector<std::string> stored(int ref = 1) {
        std::vector<std::string> out;
        Stmt s = app.db.prepare("SELECT * FROM redist_tbl WHERE ref = ?1 ORDER BY rowid");
        s.bind(1, ref);
        while (s.next()) {
            std::string row = s.text(0) + ":";
            for (int i = 1; i < s.column_count() - 1; ++i)
                if (s.integer(i) != 0) row += s.column_name(i);
            out.push_back(row);
        }
        return out;
    }
    // The metric rows of a router, one text per row in row order: the
    // receiving letter, the source, then metric, bandwidth, delay,
    // reliability, load and MTU ("-" for none): "r ospf 3 - - - - -".
    std::vector<std::string> metrics(int ref = 1) {
        std::vector<std::string> out;
        Stmt s = app.db.prepare("SELECT nw_protocol, source, metric, bandwidth, delay, reliability, load, mtu "
                                "FROM redist_metric WHERE ref = ?1 ORDER BY rowid");
        s.bind(1, ref);
        while (s.next()) {
            std::string row = s.text(0) + " " + s.text(1);
            for (int i = 2; i < 8; ++i) row += " " + (s.is_null(i) ? std::string("-") : s.text(i));
            out.push_back(row);
        }
        return out;
    }
    void in_mode(const std::string& device, const std::string& process) {
        on(device, "(config)#");
        ok({"router " + process});
    }
};

TEST_F(Redistribute, WhatEachLineStores) {
    struct Case {
        const char* process;
        const char* line;
        std::vector<std::string> stored;   // at once
        std::vector<std::string> pending;  // words waiting for default-metric
        std::vector<std::string> metric;   // the metric rows
    } cases[] = {
        {"rip", "redistribute static", {}, {"static"}, {}},
        {"rip", "redistribute static metric 2", {"r:statictorip"}, {}, {"r static 2 - - - - -"}},
        {"rip", "redistribute eigrp 100", {}, {"eigrp"}, {}},
        {"rip", "redistribute eigrp 100 metric 2", {"r:eigrptorip"}, {}, {"r eigrp 2 - - - - -"}},
        {"rip", "redistribute ospf 1", {}, {"ospf"}, {}},
        {"rip", "redistribute ospf 1 metric 3", {"r:ospftorip"}, {}, {"r ospf 3 - - - - -"}},
        {"rip", "redistribute ospf 1 subnets", {"r:ospftorip"}, {}, {}},
        {"eigrp 100", "redistribute rip", {}, {"rip"}, {}},
        {"eigrp 100", "redistribute rip metric 1 1 1", {"e:riptoeigrp"}, {}, {"e rip - 1 1 1 - -"}},
        {"eigrp 100", "redistribute rip metric 1544 2000 255 1 1500", {"e:riptoeigrp"}, {},
         {"e rip - 1544 2000 255 1 1500"}},
        {"eigrp 100", "redistribute rip metric", {}, {}, {}},
        {"eigrp 100", "redistribute static metric 1", {}, {}, {}},
        {"eigrp 100", "redistribute ospf 1", {}, {"ospf"}, {}},
        {"eigrp 100", "redistribute ospf 1 metric 1 1", {"e:ospftoeigrp"}, {}, {"e ospf - 1 1 - - -"}},
        {"eigrp 100", "redistribute ospf 1 metric", {}, {}, {}},
        {"ospf 1", "redistribute static subnets", {"o:statictoospf"}, {}, {}},
        {"ospf 1", "redistribute eigrp 100 subnets", {"o:eigrptoospf"}, {}, {}},
        {"ospf 1", "redistribute rip metric 10 subnets", {"o:riptoospf"}, {}, {"o rip 10 - - - - -"}},
        {"ospf 1", "redistribute eigrp 100 metric 10 subnets", {"o:eigrptoospf"}, {}, {"o eigrp 10 - - - - -"}},
        {"ospf 1", "redistribute static metric 50 subnets", {"o:statictoospf"}, {}, {"o static 50 - - - - -"}},
        // Keywords typed short or in capitals count as written out.
        {"rip", "redist static metric 2", {"r:statictorip"}, {}, {"r static 2 - - - - -"}},
        {"rip", "redistribute STATIC METRIC 2", {"r:statictorip"}, {}, {"r static 2 - - - - -"}},
        {"rip", "REDIST stat", {}, {"static"}, {}},
        {"rip", "red o 1 m 3", {"r:ospftorip"}, {}, {"r ospf 3 - - - - -"}},
        {"eigrp 100", "redistribute Rip Metric 1544 2000 255 1 1500", {"e:riptoeigrp"}, {},
         {"e rip - 1544 2000 255 1 1500"}},
        {"eigrp 100", "redistribute r", {}, {"rip"}, {}},
        {"ospf 1", "redistribute EIGRP 100 met 10 sub", {"o:eigrptoospf"}, {}, {"o eigrp 10 - - - - -"}},
        {"bgp 100", "redistribute static metric 2", {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.process) + ": " + c.line);
        app.db.exec("DELETE FROM redist_tbl");
        app.db.exec("DELETE FROM redist_metric");
        app.state.routing.redistribute_list.assign(1, std::string());
        in_mode("R1", c.process);
        type(c.line);  // a short line is refused by the command tree itself
        EXPECT_EQ(stored(), c.stored);
        EXPECT_EQ(metrics(), c.metric);
        EXPECT_EQ(pending_redistribution(app.state, "R1", app.state.mode.router_protocol), c.pending);
        EXPECT_TRUE(app.state.routing.redistribute_list.back().empty());
    }
}

// One metric row a router, protocol and source: the line typed last decides,
// and a line without a metric leaves none.
TEST_F(Redistribute, TheLastLineTypedGivesTheMetric) {
    in_mode("R1", "rip");
    ok({"redistribute ospf 1 metric 3", "redistribute static metric 2", "redistribute ospf 1 metric 7"});
    EXPECT_EQ(metrics(), (std::vector<std::string>{"r static 2 - - - - -", "r ospf 7 - - - - -"}));
    ok({"redistribute ospf 1 subnets"});
    EXPECT_EQ(metrics(), std::vector<std::string>{"r static 2 - - - - -"});
    // Another protocol's row of the same source is its own.
    in_mode("R1", "ospf 1");
    ok({"redistribute static metric 40 subnets"});
    EXPECT_EQ(metrics(), (std::vector<std::string>{"r static 2 - - - - -", "o static 40 - - - - -"}));
}

TEST_F(Redistribute, DefaultMetricCommitsThisRoutersModeOnce) {
    in_mode("R1", "rip");
    ok({"redistribute static", "redistribute eigrp 100"});
    in_mode("R1", "eigrp 100");
    ok({"redistribute rip"});
    in_mode("R2", "rip");
    ok({"redistribute ospf 1"});

    // RIP on R1 stores its two sources and no one else's.
    in_mode("R1", "rip");
    ok({"default-metric 3"});
    EXPECT_EQ(stored(), (std::vector<std::string>{"r:statictorip", "r:eigrptorip"}));
    EXPECT_EQ(metrics(), (std::vector<std::string>{"r static 3 - - - - -", "r eigrp 3 - - - - -"}));
    // Committed entries are gone: a second default-metric stores nothing more.
    ok({"default-metric 3"});
    EXPECT_EQ(stored().size(), 2u);
    EXPECT_TRUE(pending_redistribution(app.state, "R1", RouteSource::rip).empty());
    EXPECT_EQ(pending_redistribution(app.state, "R1", RouteSource::eigrp), std::vector<std::string>{"rip"});
    EXPECT_EQ(pending_redistribution(app.state, "R2", RouteSource::rip), std::vector<std::string>{"ospf"});

    // OSPF takes no default-metric commit; EIGRP on R1 stores its own.
    in_mode("R1", "ospf 1");
    ok({"default-metric 3"});
    in_mode("R1", "eigrp 100");
    ok({"default-metric 1544 2000 255 1 1500"});
    EXPECT_EQ(stored(), (std::vector<std::string>{"r:statictorip", "r:eigrptorip", "e:riptoeigrp"}));
    EXPECT_EQ(metrics(), (std::vector<std::string>{"r static 3 - - - - -", "r eigrp 3 - - - - -",
                                                   "e rip - 1544 2000 255 1 1500"}));
    in_mode("R2", "rip");
    ok({"default-metric 3"});
    EXPECT_EQ(stored(2), std::vector<std::string>{"r:ospftorip"});
    EXPECT_EQ(app.state.routing.redistribute_list, std::vector<std::string>{""});
}


// no router takes the process's sources and metrics with it, stored or
// waiting for default-metric; the router's other processes and the same
// process on another router keep theirs.
TEST_F(Redistribute, NoRouterForgetsTheProcesssSources) {
    struct Case {
        const char* process;
        std::vector<std::string> stored;  // R1's rows left
        std::vector<std::string> metric;
    } cases[] = {
        {"rip", {"e:riptoeigrp", "o:statictoospf"}, {"e rip - 1544 2000 255 1 1500", "o static 40 - - - - -"}},
        {"eigrp 100", {"r:statictorip", "o:statictoospf"}, {"r static 2 - - - - -", "o static 40 - - - - -"}},
        {"ospf 1", {"r:statictorip", "e:riptoeigrp"}, {"r static 2 - - - - -", "e rip - 1544 2000 255 1 1500"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.process);
        ASSERT_TRUE(set_default(app));
        app.state.routing.redistribute_list.assign(1, std::string());
        for (const char* device : {"R1", "R2"}) {
            in_mode(device, "rip");
            ok({"redistribute static metric 2", "redistribute eigrp 100"});
            in_mode(device, "eigrp 100");
            ok({"redistribute rip metric 1544 2000 255 1 1500", "redistribute ospf 1"});
            in_mode(device, "ospf 1");
            ok({"redistribute static metric 40 subnets"});
        }
        const auto r2_stored = stored(2);
        const auto r2_metric = metrics(2);
        const RouteSource protocol = *c.process == 'r'   ? RouteSource::rip
                                     : *c.process == 'e' ? RouteSource::eigrp
                                                         : RouteSource::ospf;
        on("R1", "(config)#");
        ok({std::string("no router ") + c.process});
        EXPECT_EQ(stored(), c.stored);
        EXPECT_EQ(metrics(), c.metric);
        EXPECT_TRUE(pending_redistribution(app.state, "R1", protocol).empty());
        EXPECT_EQ(stored(2), r2_stored);
        EXPECT_EQ(metrics(2), r2_metric);
        EXPECT_EQ(pending_redistribution(app.state, "R2", RouteSource::rip), std::vector<std::string>{"eigrp"});
        EXPECT_EQ(pending_redistribution(app.state, "R2", RouteSource::eigrp), std::vector<std::string>{"ospf"});
        // Typed again, the process starts with nothing to hand on.
        in_mode("R1", c.process);
        ok({"default-metric 1544 2000 255 1 1500"});
        EXPECT_EQ(stored(), c.stored);
        EXPECT_TRUE(app.state.routing.redistribute_list.back().empty());
    }
}


// A source waiting for default-metric belongs to the network it was typed
// in: neither a reset nor a load hands it to the next network's router of the
// same name.
TEST_F(Redistribute, PendingSourcesEndWithTheNetwork) {
    const auto con = env.root() / "saved.con";
    for (const char* event : {"reset", "load"}) {
        SCOPED_TRACE(event);
        ASSERT_TRUE(set_default(app));
        in_mode("R2", "rip");
        ok({"redistribute eigrp 100"});
        ASSERT_EQ(pending_redistribution(app.state, "R2", RouteSource::rip), std::vector<std::string>{"eigrp"});

        if (std::string(event) == "reset") {
            ASSERT_TRUE(set_default(app));
        } else {
            save_config(app, con);
            load_config(app, con);
        }
        EXPECT_TRUE(pending_redistribution(app.state, "R2", RouteSource::rip).empty());
        in_mode("R2", "rip");
        ok({"default-metric 3"});
        EXPECT_EQ(app.db.scalar_int("SELECT count(*) FROM redist_tbl").value_or(-1), 0);
    }
}

}  // namespace

namespace {

// R1 - R2 - R3 in a chain (10.1.1.0 and 10.2.2.0), R1's LAN 192.168.1.0 and
// R3's LAN 192.168.3.0: R3 redistributes what it has on its LAN, or its
// static routes, into the protocol of the chain.
class RedistributedMetric : public test::RoutingLab {
protected:
    // The chain afresh, no protocol running.
    void chain() {
        ASSERT_TRUE(set_default(app));
        lan_hosts();
        three_routers();
        address("R3", "ethernet0", "192.168.3.1");
    }
    // The line of show ip route that lists a network; "" when none does.
    std::string line_of(const std::string& device, const std::string& network) {
        on(device, "#");
        for (const std::string& l : show("show ip route"))
            if (l.find(" " + network + " ") != std::string::npos && l.find(" via ") != std::string::npos) return l;
        return {};
    }
    bool ping(const std::string& from, const std::string& target) {
        on(from, "#");
        return type("ping " + target).find("Success rate is 100 percent") != std::string::npos;
    }
};

TEST_F(RedistributedMetric, LinesCarryTheMetricGiven) {
    struct Config {
        const char* device;
        const char* process;  // "" : global configuration
        std::vector<std::string> lines;
    };
    const std::vector<Config> rip_chain = {{"R1", "rip", {"network 10.0.0.0", "network 192.168.1.0"}},
                                           {"R2", "rip", {"network 10.0.0.0"}}};
    const std::vector<Config> eigrp_chain = {{"R1", "eigrp 100", {"network 10.0.0.0", "network 192.168.1.0"}},
                                             {"R2", "eigrp 100", {"network 10.0.0.0"}}};
    const std::vector<Config> ospf_chain = {
        {"R1", "ospf 1", {"network 10.0.0.0 0.255.255.255 area 0", "network 192.168.1.0 0.0.0.255 area 0"}},
        {"R2", "ospf 1", {"network 10.0.0.0 0.255.255.255 area 0"}}};
    const Config ospf_lan{"R3", "ospf 1", {"network 192.168.3.0 0.0.0.255 area 0"}};
    const Config rip_lan{"R3", "rip", {"network 192.168.3.0"}};
    const Config static_route{"R3", "", {"ip route 172.20.0.0 255.255.0.0 192.168.3.2"}};
    struct Case {
        const char* what;
        std::vector<Config> chain;
        std::vector<Config> r3;
        const char* network;
        const char* r2;  // the lines of R2 and R1 for the network
        const char* r1;
        const char* ping;  // an address of the network pinged from R1 and R2; "" none
    } cases[] = {
        // RIP: the metric given one hop from R3, one more a hop; none past 15.
        {"OSPF into RIP, metric 3", rip_chain,
         {ospf_lan, {"R3", "rip", {"network 10.0.0.0", "redistribute ospf 1 metric 3"}}}, "192.168.3.0",
         "R         192.168.3.0       [120/3] via 10.2.2.2, 00:00:08, serial1",
         "R         192.168.3.0       [120/4] via 10.1.1.2, 00:00:08, serial0", "192.168.3.1"},
        {"OSPF into RIP, default-metric 5", rip_chain,
         {ospf_lan, {"R3", "rip", {"network 10.0.0.0", "redistribute ospf 1", "default-metric 5"}}}, "192.168.3.0",
         "R         192.168.3.0       [120/5] via 10.2.2.2, 00:00:08, serial1",
         "R         192.168.3.0       [120/6] via 10.1.1.2, 00:00:08, serial0", "192.168.3.1"},
        {"OSPF into RIP, metric 14", rip_chain,
         {ospf_lan, {"R3", "rip", {"network 10.0.0.0", "redistribute ospf 1 metric 14"}}}, "192.168.3.0",
         "R         192.168.3.0       [120/14] via 10.2.2.2, 00:00:08, serial1",
         "R         192.168.3.0       [120/15] via 10.1.1.2, 00:00:08, serial0", "192.168.3.1"},
        {"OSPF into RIP, metric 15", rip_chain,
         {ospf_lan, {"R3", "rip", {"network 10.0.0.0", "redistribute ospf 1 metric 15"}}}, "192.168.3.0",
         "R         192.168.3.0       [120/15] via 10.2.2.2, 00:00:08, serial1", "", "192.168.3.1"},
        {"OSPF into RIP, metric 16", rip_chain,
         {ospf_lan, {"R3", "rip", {"network 10.0.0.0", "redistribute ospf 1 metric 16"}}}, "192.168.3.0", "", "",
         "192.168.3.1"},
        {"static routes into RIP, metric 2", rip_chain,
         {static_route, {"R3", "rip", {"network 10.0.0.0", "redistribute static metric 2"}}}, "172.20.0.0",
         "R         172.20.0.0       [120/2] via 10.2.2.2, 00:00:08, serial1",
         "R         172.20.0.0       [120/3] via 10.1.1.2, 00:00:08, serial0", ""},
        // EIGRP: the seed's bandwidth and delay taken on along the path:
        // 256 x (10^7 / lowest bandwidth + delay in tens of microseconds).
        {"RIP into EIGRP, seed 1544 kbit/s 2000", eigrp_chain,
         {rip_lan, {"R3", "eigrp 100", {"network 10.0.0.0", "redistribute rip metric 1544 2000 255 1 1500"}}},
         "192.168.3.0", "D EX      192.168.3.0 [170/2681856] via 10.2.2.2 serial1",
         "D EX      192.168.3.0 [170/3193856] via 10.1.1.2 serial0", "192.168.3.1"},
        {"RIP into EIGRP, seed 64 kbit/s 100", eigrp_chain,
         {rip_lan, {"R3", "eigrp 100", {"network 10.0.0.0", "redistribute rip metric 64 100 255 1 1500"}}},
         "192.168.3.0", "D EX      192.168.3.0 [170/40537600] via 10.2.2.2 serial1",
         "D EX      192.168.3.0 [170/41049600] via 10.1.1.2 serial0", "192.168.3.1"},
        {"RIP into EIGRP, default-metric 10000 100", eigrp_chain,
         {rip_lan, {"R3", "eigrp 100", {"network 10.0.0.0", "redistribute rip", "default-metric 10000 100 255 1 1500"}}},
         "192.168.3.0", "D EX      192.168.3.0 [170/2195456] via 10.2.2.2 serial1",
         "D EX      192.168.3.0 [170/2707456] via 10.1.1.2 serial0", "192.168.3.1"},
        {"static routes into EIGRP, seed 1544 kbit/s 2000", eigrp_chain,
         {static_route, {"R3", "eigrp 100", {"network 10.0.0.0", "redistribute static metric 1544 2000 255 1 1500"}}},
         "172.20.0.0", "D EX      172.20.0.0 [170/2681856] via 10.2.2.2 serial1",
         "D EX      172.20.0.0 [170/3193856] via 10.1.1.2 serial0", ""},
        // OSPF: type 2 externals of the metric given, 20 without one.
        {"RIP into OSPF, metric 50", ospf_chain,
         {rip_lan, {"R3", "ospf 1", {"network 10.0.0.0 0.255.255.255 area 0", "redistribute rip metric 50 subnets"}}},
         "192.168.3.0", "O E2      192.168.3.0 [110/50] via 10.2.2.2 serial1",
         "O E2      192.168.3.0 [110/50] via 10.1.1.2 serial0", "192.168.3.1"},
        {"RIP into OSPF, no metric", ospf_chain,
         {rip_lan, {"R3", "ospf 1", {"network 10.0.0.0 0.255.255.255 area 0", "redistribute rip subnets"}}},
         "192.168.3.0", "O E2      192.168.3.0 [110/20] via 10.2.2.2 serial1",
         "O E2      192.168.3.0 [110/20] via 10.1.1.2 serial0", "192.168.3.1"},
        {"static routes into OSPF, metric 40", ospf_chain,
         {static_route,
          {"R3", "ospf 1", {"network 10.0.0.0 0.255.255.255 area 0", "redistribute static metric 40 subnets"}}},
         "172.20.0.0", "O E2      172.20.0.0 [110/40] via 10.2.2.2 serial1",
         "O E2      172.20.0.0 [110/40] via 10.1.1.2 serial0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        chain();
        for (const auto* list : {&c.chain, &c.r3})
            for (const Config& k : *list) {
                on(k.device, "(config)#");
                if (*k.process) ok({std::string("router ") + k.process});
                for (const auto& l : k.lines) ok({l});
                if (*k.process) ok({"exit"});
            }
        EXPECT_EQ(line_of("R2", c.network), c.r2);
        EXPECT_EQ(line_of("R1", c.network), c.r1);
        if (*c.ping) {
            EXPECT_EQ(ping("R2", c.ping), *c.r2 != '\0');
            EXPECT_EQ(ping("R1", c.ping), *c.r1 != '\0');
        }
    }
}

}  // namespace

namespace {

class SavedMetric : public RedistributedMetric {
protected:
    std::string dump() {
        std::string out;
        Stmt s = app.db.prepare("SELECT * FROM redist_metric ORDER BY rowid");
        while (s.next()) {
            for (int i = 0; i < s.column_count(); ++i) out += (s.is_null(i) ? std::string("-") : s.text(i)) + " ";
            out += "\n";
        }
        return out;
    }
};

// The metrics travel with a saved configuration; a file saved before they
// were kept loads as before, its routes with the metric the path gives.
TEST_F(SavedMetric, TravelsWithTheConfigurationAndOlderFilesLoad) {
    chain();
    router("R1", "rip", {"network 10.0.0.0", "network 192.168.1.0"});
    router("R2", "rip", {"network 10.0.0.0"});
    router("R3", "ospf 1", {"network 192.168.3.0 0.0.0.255 area 0"});
    router("R3", "rip", {"network 10.0.0.0", "redistribute ospf 1 metric 3"});
    router("R3", "eigrp 100", {"redistribute rip metric 1544 2000 255 1 1500"});
    const std::string rows = dump();
    ASSERT_EQ(rows, "3 r ospf 3 - - - - - \n3 e rip - 1544 2000 255 1 1500 \n");
    const std::string listed = "R         192.168.3.0       [120/4] via 10.1.1.2, 00:00:08, serial0";
    ASSERT_EQ(line_of("R1", "192.168.3.0"), listed);

    const auto con = env.root() / "saved.con";
    save_config(app, con);
    ASSERT_TRUE(set_default(app));
    EXPECT_EQ(dump(), "");
    load_config(app, con);
    EXPECT_EQ(dump(), rows);
    EXPECT_EQ(line_of("R1", "192.168.3.0"), listed);

    // The same file as written before the section was appended.
    std::string text;
    {
        std::ifstream in(con, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const auto at = text.find("\r\nroute redistribution metric information\r\n");
    ASSERT_NE(at, std::string::npos);
    text.resize(at + 2);
    const auto older = env.root() / "older.con";
    std::ofstream(older, std::ios::binary) << text;
    load_config(app, older);
    EXPECT_EQ(dump(), "");
    EXPECT_EQ(app.db.scalar_int("SELECT count(*) FROM redist_tbl").value_or(0), 2);
    EXPECT_EQ(line_of("R1", "192.168.3.0"), "R         192.168.3.0       [120/2] via 10.1.1.2, 00:00:08, serial0");
}

}  // namespace

namespace {

// Over generated networks of two routing regions joined by one border router
// that redistributes between them, with metrics or without: a router has a
// route exactly when its ping to the network goes out, and by an interface
// the route names.
TEST(RedistributedAgreement, RoutedExactlyWhenForwarded) {
    std::mt19937 rng(3317);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const std::string letters[] = {"r", "o", "e"};
    const RouteSource sources[] = {RouteSource::rip, RouteSource::ospf, RouteSource::eigrp};
    int forwarded = 0, dropped = 0, externals = 0;
    for (int round = 0; round < 40; ++round) {
        test::NetBuild b;
        struct Iface {
            std::string dev, name, ip;
        };
        std::vector<Iface> ifs;
        const int a = pick(3), c = (a + 1 + pick(2)) % 3;  // the two regions' protocols
        const int per_region = 2 + pick(4);
        // B0 the border; A1.. and C1.. the routers of the regions.
        std::vector<std::string> region[2];
        for (int i = 1; i <= per_region; ++i) {
            region[0].push_back(fmt::format("A{}", i));
            region[1].push_back(fmt::format("C{}", i));
        }
        int subnet = 0;
        auto add = [&](const std::string& x, const std::string& y, const std::string& proto) {
            ++subnet;
            const std::string p = fmt::format("10.{}.{}.1", subnet / 200, subnet % 200);
            const std::string q = fmt::format("10.{}.{}.2", subnet / 200, subnet % 200);
            b.iface(x, fmt::format("serial{}", subnet), p).up = pick(10) != 0;
            b.iface(y, fmt::format("serial{}", subnet), q).up = pick(10) != 0;
            b.link(p, q);
            if (pick(8) != 0) {
                b.runs(p, proto).runs(q, proto);
                b.at(p).area = 0;
                b.at(q).area = 0;
            }
            ifs.push_back({x, fmt::format("serial{}", subnet), p});
            ifs.push_back({y, fmt::format("serial{}", subnet), q});
        };
        for (int side = 0; side < 2; ++side) {
            const std::string& proto = letters[side == 0 ? a : c];
            const auto& rs = region[side];
            add("B0", rs[0], proto);
            for (std::size_t i = 1; i < rs.size(); ++i) add(rs[static_cast<std::size_t>(pick(static_cast<int>(i)))], rs[i], proto);
            for (int extra = pick(3); extra > 0; --extra) {
                const int x = pick(per_region), y = pick(per_region);
                if (x != y) add(rs[static_cast<std::size_t>(x)], rs[static_cast<std::size_t>(y)], proto);
            }
            // A LAN on each router of the region.
            for (const std::string& r : rs) {
                ++subnet;
                const std::string lan = fmt::format("172.16.{}.1", subnet % 250);
                b.iface(r, "ethernet0", lan);
                b.runs(lan, proto).at(lan).area = 0;
                ifs.push_back({r, "ethernet0", lan});
            }
        }
        for (const std::string& r : region[0]) b.eigrp_as(r, 1);
        for (const std::string& r : region[1]) b.eigrp_as(r, 1);
        b.eigrp_as("B0", 1);
        NetworkSnapshot net = b.build();
        // Both ways, so that replies have their way back, each with a metric
        // or without one; or not at all. RIP's metrics stay within its reach
        // over the regions' few hops.
        const int border = net.dev_no.at("b0");
        const bool redistributes = pick(4) != 0;
        for (auto [into, from] : {std::pair{a, c}, std::pair{c, a}}) {
            if (!redistributes) continue;
            NetworkSnapshot::Redistribution rd{border, sources[into], sources[from], {}, {}, {}};
            if (pick(3) != 0) {
                rd.metric = 1 + pick(sources[into] == RouteSource::rip ? 3 : 100);
                rd.bandwidth = std::vector<int>{64, 1544, 10000}[static_cast<std::size_t>(pick(3))];
                rd.delay = 1 + pick(3000);
            }
            net.redistributions.push_back(rd);
        }
        const RouteTables tables = routes_of(net);

        std::vector<std::string> routers = {"B0"};
        for (const auto& rs : region) routers.insert(routers.end(), rs.begin(), rs.end());
        for (const std::string& r : routers) {
            const RouteTable& table = tables.of(r);
            // The searches from one router share tables of their own,
            // computed as the searches ask for them.
            const RouteTables searched = routes_of(net);
            App app;
            for (const Iface& target : ifs) {
                if (target.dev == r) continue;
                SCOPED_TRACE(fmt::format("round {}: {} -> {}", round, r, target.ip));
                const PathResult path = test::reach(app, net, searched, r, target.ip);
                const Route* route = table.lookup(target.ip);
                ASSERT_EQ(route != nullptr, !path.hops.empty()) << test::joined(path.hops);
                if (!route) {
                    ++dropped;
                    continue;
                }
                ++forwarded;
                if (route->source == RouteSource::ospf_external || route->source == RouteSource::eigrp_external)
                    ++externals;
                bool named = false;
                for (const Hop& h : route->via) named = named || h.exit_address() == path.hops.front();
                EXPECT_TRUE(named) << test::joined(path.hops);
            }
        }
    }
    // Every answer is exercised.
    EXPECT_GT(forwarded, 200);
    EXPECT_GT(dropped, 50);
    EXPECT_GT(externals, 50);
}

// X between A and B, OSPF on both links; A and B each keep a static route
// to 192.168.50.0/24 and redistribute their static routes into OSPF. Of two
// externals as good, X keeps the one of the redistribution listed first; a
// lower metric wins wherever it is listed; a router takes no external of a
// network it holds by a better source.
TEST(RedistributedTies, TheRedistributionListedFirstStays) {
    struct Case {
        const char* order;  // the redistributing routers, in the order listed
        std::optional<std::int64_t> metric_a, metric_b;
        const char* next_hop;  // X's next hop to 192.168.50.0
    };
    const Case cases[] = {
        {"AB", {}, {}, "10.0.1.2"},
        {"BA", {}, {}, "10.0.2.2"},
        {"AB", 30, 10, "10.0.2.2"},
        {"BA", 10, 30, "10.0.1.2"},
        {"A", {}, {}, "10.0.1.2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} {} {}", c.order, c.metric_a.value_or(-1), c.metric_b.value_or(-1)));
        test::NetBuild b;
        for (const auto& [x, y] : {std::pair{"10.0.1.1", "10.0.1.2"}, std::pair{"10.0.2.1", "10.0.2.2"}}) {
            b.iface("X", x[5] == '1' ? "serial0" : "serial1", x);
            b.iface(x[5] == '1' ? "A" : "B", "serial0", y);
            b.link(x, y).runs(x, "o").runs(y, "o");
            b.at(x).area = 0;
            b.at(y).area = 0;
        }
        for (const char* r : {"A", "B"}) {
            const std::string lan = std::string(r) == "A" ? "172.16.1" : "172.16.2";
            b.iface(r, "ethernet0", lan + ".1");
            b.static_route(r, "192.168.50.0", "255.255.255.0", lan + ".2");
        }
        // X's own LAN, which A also redistributes as a static route: X
        // keeps its connected route.
        b.iface("X", "ethernet0", "172.16.9.1");
        b.static_route("A", "172.16.9.0", "255.255.255.0", "172.16.1.2");
        NetworkSnapshot net = b.build();
        for (const char* r = c.order; *r; ++r) {
            NetworkSnapshot::Redistribution rd{net.dev_no.at(*r == 'A' ? "a" : "b"), RouteSource::ospf,
                                               RouteSource::static_route, *r == 'A' ? c.metric_a : c.metric_b, {}, {}};
            net.redistributions.push_back(rd);
        }
        const RouteTables tables = routes_of(net);
        const Route* route = tables.of("X").find(*Prefix::of("192.168.50.0", "255.255.255.0"));
        ASSERT_NE(route, nullptr);
        EXPECT_EQ(route->source, RouteSource::ospf_external);
        ASSERT_EQ(route->via.size(), 1u);
        EXPECT_EQ(route->via[0].next_hop(), c.next_hop);
        const Route* lan = tables.of("X").find(*Prefix::of("172.16.9.0", "255.255.255.0"));
        ASSERT_NE(lan, nullptr);
        EXPECT_EQ(lan->source, RouteSource::connected);
        // B keeps its own static route over A's external; B has no route to
        // 172.16.9.0 but A's external.
        const Route* at_b = tables.of("B").find(*Prefix::of("192.168.50.0", "255.255.255.0"));
        ASSERT_NE(at_b, nullptr);
        EXPECT_EQ(at_b->source, RouteSource::static_route);
        const Route* lan_at_b = tables.of("B").find(*Prefix::of("172.16.9.0", "255.255.255.0"));
        ASSERT_NE(lan_at_b, nullptr);
        EXPECT_EQ(lan_at_b->source, RouteSource::ospf_external);
    }
}

}  // namespace
