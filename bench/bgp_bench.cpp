// A hub router with 200 neighbours, each on its own link and with a LAN of
// its own: the RIP debug trace of the hub, its BGP summary, and its route
// table when every neighbour names the hub back.
#include <benchmark/benchmark.h>

#include <string>

#include "common/app.h"
#include "app/areas.h"
#include "common/paths.h"
#include "routing/routing.h"
#include "show/show.h"

using namespace velmora;

namespace {

// Times three commands on a hub router, R0, whose network is built in an in-memory database before
// the timed loop starts. The constructor loads the schema, writes the devices, links and BGP
// neighbours as plain rows, and makes R0 the current device. The rows hang together by number:
// router Ri has dev_no i + 1, and its interface and neighbour rows carry that number in ref, so R0
// is 1 throughout. Each benchmark then runs its command through the App and empties the page
// buffer after each pass, so the output of one pass does not lengthen the next.
struct Hub {
    App app;
    explicit Hub(int neighbours, bool named_back = false) {
        app.db.open(":memory:", Db::Mode::ReadWriteCreate);
        app.db.exec_script(read_file(VELMORA_SCHEMA_PATH));
        // The insert into routervariables below names a column R0, so the column has to be added
        // first. The neighbours get no column of their own.
        app.db.exec("ALTER TABLE routervariables ADD COLUMN R0 TEXT");
        app.program_folder = VELMORA_PROGRAM_DIR_PATH;
        app.state.tables.select_loaded_network();
        install_areas(app.hooks);
        // Groups the inserts up to t.commit() into one transaction, so SQLite does not open and
        // close one for each statement.
        Transaction t(app.db);
        app.db.exec("INSERT INTO routervariables (Config_Variable, R0) VALUES ('hostname', 'R0'), ('default_gateway', 'UA')");
        app.db.exec("INSERT INTO device VALUES (1, '2501', 'R0')");
        auto s = [](const std::string& v) { return Value{v}; };
        // The bound is inclusive because R0 takes index 0: 200 neighbours give 201 rows in each of
        // the two tables, numbered 1 to 201.
        for (int i = 0; i <= neighbours; ++i) {
            const std::string name = "R" + std::to_string(i);
            // R0 already has its device row from above, hence i > 0. Without named_back the hub
            // stays the sole entry in device.
            if (named_back && i > 0) app.db.exec("INSERT INTO device VALUES (1, '2501', ?1)", {s(name)});
            for (const char* dev : {"rout_dev", "bgp_dev"})
                app.db.exec(std::string("INSERT INTO ") + dev + " (dev_no, dev_name) VALUES (?1, ?2)",
                            {std::int64_t{i + 1}, s(name)});
        }
        // Both insert texts number their first six parameters alike, and the BGP one adds ?7 for
        // the AS number. The same value lists can therefore serve both tables.
        const std::string route = "INSERT INTO route_ip (nw_protocol, int_name, ip, mask, next_hop_devname, "
                                  "next_hop_intname, next_hopip, next_hopmask, int_status, ref) "
                                  "VALUES ('r', ?1, ?2, '255.255.255.0', ?3, ?4, ?5, '255.255.255.0', 1, ?6)";
        const std::string bgp = "INSERT INTO bgp_ip (nw_protocol, int_name, ip_add, mask_add, next_hop_devname, "
                                "next_hop_intname, next_hopip, next_hopmask, int_status, ref, as_number) "
                                "VALUES ('b', ?1, ?2, '255.255.255.0', ?3, ?4, ?5, '255.255.255.0', 1, ?6, ?7)";
        for (int i = 1; i <= neighbours; ++i) {
            const std::string n = "R" + std::to_string(i), port = "serial" + std::to_string(i);
            const std::string hub_ip = "10.0." + std::to_string(i) + ".1", far_ip = "10.0." + std::to_string(i) + ".2";
            const std::string lan = "172.16." + std::to_string(i) + ".1";
            const std::int64_t no = i + 1;
            // Iterates over pointers to the two strings rather than copies, because the comparison
            // with &bgp tells which table is being filled.
            for (const auto* sql : {&route, &bgp}) {
                const bool b = sql == &bgp;
                // Adds the AS number for bgp_ip alone; route_ip has six placeholders, so a seventh
                // value would have nothing to bind to.
                auto values = [&](std::initializer_list<Value> v, std::int64_t as) {
                    std::vector<Value> out(v);
                    if (b) out.push_back(as);
                    return out;
                };
                // Prepared once and run for three rows; the reset after each run is what lets the
                // statement be bound again.
                Stmt st = app.db.prepare(*sql);
                auto add = [&](const std::vector<Value>& v) {
                    st.bind_all(v);
                    st.run();
                    st.reset();
                };
                // The three rows are the hub's end of the link, the neighbour's end and the
                // neighbour's LAN. For i = 7 the hub's serial7 (ref 1) points to R7 serial0, and
                // R7's serial0 (ref 8) points back to R0 serial7. The LAN has no next hop and
                // holds 'UA' there. The hub's rows carry AS 100 and R7's carry AS 1007.
                add(values({s(port), s(hub_ip), s(n), s("serial0"), s(far_ip), std::int64_t{1}}, 100));
                add(values({s("serial0"), s(far_ip), s("R0"), s(port), s(hub_ip), no}, 1000 + i));
                add(values({s("ethernet0"), s(lan), s("UA"), s("UA"), s("UA"), no}, 1000 + i));
            }
            // The hub's side of the session: ref 1 names the far address with AS 1000 + i, the
            // same number the neighbour's bgp_ip rows carry.
            app.db.exec("INSERT INTO bgp_negtbl (ref, neg_ip, neg_asnum, neg_pass, neg_conn, peer_grpname, weight, "
                        "shutdown) VALUES (1, ?1, ?2, '', 1, '', 0, 0)",
                        {s(far_ip), std::int64_t{1000 + i}});
            // The neighbour's side, naming the hub's address and AS 100. Without this row just the
            // hub names its peer.
            if (named_back)
                app.db.exec("INSERT INTO bgp_negtbl (ref, neg_ip, neg_asnum, neg_pass, neg_conn, peer_grpname, weight, "
                            "shutdown) VALUES (?1, ?2, 100, '', 1, '', 0, 0)",
                            {no, s(hub_ip)});
        }
        t.commit();
        app.state.device.current_device = "R0";
        app.state.device.device_kind = kRouter;
    }
};

void BM_DebugIpRip200Neighbours(benchmark::State& state) {
    Hub hub(200);
    for (auto _ : state) {
        cmd_debug_ip_rip(hub.app);
        benchmark::DoNotOptimize(hub.app.state.out.page_buffer.data());
        hub.app.state.out.page_buffer.clear();
    }
}
BENCHMARK(BM_DebugIpRip200Neighbours)->Unit(benchmark::kMillisecond);

void BM_ShowIpBgpSummary200Neighbours(benchmark::State& state) {
    Hub hub(200);
    for (auto _ : state) {
        show_commands(hub.app, "show Router ip bgp summary");
        benchmark::DoNotOptimize(hub.app.state.out.page_buffer.data());
        hub.app.state.out.page_buffer.clear();
    }
}
BENCHMARK(BM_ShowIpBgpSummary200Neighbours)->Unit(benchmark::kMillisecond);

// The network changes before each show, so the snapshot and the tables are
// taken again each time, as after a typed configuration line.
void BM_ShowIpRouteOver200BgpSessions(benchmark::State& state) {
    Hub hub(200, true);
    for (auto _ : state) {
        // From the second pass on the value is already 100, but SQLite still carries out the
        // update and counts the row as changed, so each pass makes a real write.
        hub.app.db.exec("UPDATE bgp_ip SET local_pref = 100 WHERE rowid = 1");
        show_commands(hub.app, "show Router ip route");
        benchmark::DoNotOptimize(hub.app.state.out.page_buffer.data());
        hub.app.state.out.page_buffer.clear();
    }
}
BENCHMARK(BM_ShowIpRouteOver200BgpSessions)->Unit(benchmark::kMillisecond);

}  // namespace
