// Redistribution commands: what each line stores at once, what waits for
// default-metric, and where a commit stores it.
#include "common/routesource.h"
#include "lab.h"
#include "networkfiles/loaders.h"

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
    } cases[] = {
        {"rip", "redistribute static", {}, {"static"}},
        {"rip", "redistribute static metric 2", {"r:statictorip"}, {}},
        {"rip", "redistribute eigrp 100", {}, {"eigrp"}},
        {"rip", "redistribute eigrp 100 metric 2", {"r:eigrptorip"}, {}},
        {"rip", "redistribute ospf 1", {}, {"ospf"}},
        {"rip", "redistribute ospf 1 metric 3", {"r:ospftorip"}, {}},
        {"eigrp 100", "redistribute rip", {}, {"rip"}},
        {"eigrp 100", "redistribute rip metric 1 1 1", {"e:riptoeigrp"}, {}},
        {"eigrp 100", "redistribute rip metric", {}, {}},
        {"eigrp 100", "redistribute static metric 1", {}, {}},
        {"eigrp 100", "redistribute ospf 1", {}, {"ospf"}},
        {"eigrp 100", "redistribute ospf 1 metric 1 1", {"e:ospftoeigrp"}, {}},
        {"eigrp 100", "redistribute ospf 1 metric", {}, {}},
        {"ospf 1", "redistribute static subnets", {}, {}},
        {"ospf 1", "redistribute eigrp 100 subnets", {}, {}},
        {"ospf 1", "redistribute rip metric 10 subnets", {"o:riptoospf"}, {}},
        {"ospf 1", "redistribute eigrp 100 metric 10 subnets", {"o:eigrptoospf"}, {}},
        // Keywords are taken as typed: abbreviated or in capitals, nothing.
        {"rip", "redist static metric 2", {}, {}},
        {"rip", "redistribute STATIC metric 2", {}, {}},
        {"bgp 100", "redistribute static metric 2", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.process) + ": " + c.line);
        app.db.exec("DELETE FROM redist_tbl");
        app.state.routing.redistribute_list.assign(1, std::string());
        in_mode("R1", c.process);
        type(c.line);  // a short line is refused by the command tree itself
        EXPECT_EQ(stored(), c.stored);
        EXPECT_EQ(pending_redistribution(app.state, "R1", app.state.mode.router_protocol), c.pending);
        EXPECT_TRUE(app.state.routing.redistribute_list.back().empty());
    }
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
    ok({"default-metric 1 1 1 1 1"});
    EXPECT_EQ(stored(), (std::vector<std::string>{"r:statictorip", "r:eigrptorip", "e:riptoeigrp"}));
    in_mode("R2", "rip");
    ok({"default-metric 3"});
    EXPECT_EQ(stored(2), std::vector<std::string>{"r:ospftorip"});
    EXPECT_EQ(app.state.routing.redistribute_list, std::vector<std::string>{""});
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
