// show ip route: a router whose RIP neighbour has 1,000 more networks, and
// one router of a network of 200 routers and 1,000 networks; the OSPF network
// line typed on one router of 1,000.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "common/app.h"
#include "app/areas.h"
#include "common/paths.h"
#include "interpreter/interpreter.h"
#include "networkfiles/loaders.h"
#include "netgen.h"
#include "routing/routing.h"
#include "show/show.h"

using namespace velmora;

namespace {

struct LearningRouter {
    App app;
    explicit LearningRouter(int networks) {
        app.db.open(":memory:", Db::Mode::ReadWriteCreate);
        app.db.exec_script(read_file(VELMORA_SCHEMA_PATH));
        app.db.exec("ALTER TABLE routervariables ADD COLUMN R1 TEXT");
        app.db.exec("ALTER TABLE routervariables ADD COLUMN R2 TEXT");
        app.program_folder = VELMORA_PROGRAM_DIR_PATH;
        app.state.tables.select_loaded_network();
        install_areas(app.hooks);
        Transaction t(app.db);
        app.db.exec("INSERT INTO routervariables (Config_Variable, R1, R2) VALUES ('hostname', 'R1', 'R2'), "
                    "('default_gateway', 'UA', 'UA')");
        app.db.exec("INSERT INTO device VALUES (1, '2501', 'R1'), (1, '2501', 'R2')");
        for (const char* dev : {"rout_dev", "ospf_dev", "eigrp_dev", "bgp_dev"})
            app.db.exec(std::string("INSERT INTO ") + dev + " (dev_no, dev_name) VALUES (1, 'R1'), (2, 'R2')");
        const char* link = "INSERT INTO route_ip (nw_protocol, int_name, ip, mask, next_hop_devname, next_hop_intname, "
                           "next_hopip, next_hopmask, int_status, ref) VALUES ('r', ?1, ?2, '255.255.255.0', ?3, ?4, ?5, "
                           "'255.255.255.0', 1, ?6)";
        app.db.exec(link, {std::string("serial0"), std::string("10.0.0.1"), std::string("R2"), std::string("serial0"),
                           std::string("10.0.0.2"), std::int64_t{1}});
        app.db.exec(link, {std::string("serial0"), std::string("10.0.0.2"), std::string("R1"), std::string("serial0"),
                           std::string("10.0.0.1"), std::int64_t{2}});
        // R2's other networks, spread over the three classes.
        for (int i = 0; i < networks; ++i) {
            const int first = i % 3 == 0 ? 10 + i % 50 : i % 3 == 1 ? 172 : 200 + i % 20;
            const std::string ip = std::to_string(first) + "." + std::to_string(i / 250) + "." + std::to_string(i % 250) + ".1";
            app.db.exec(link, {"serial" + std::to_string(i + 1), ip, std::string("R" + std::to_string(3 + i)),
                               std::string("serial0"), std::string("UA"), std::int64_t{2}});
        }
        t.commit();
        app.state.device.current_device = "R1";
        app.state.device.device_kind = kRouter;
    }
};

void BM_ShowIpRoute1000Learned(benchmark::State& state) {
    LearningRouter r(1000);
    for (auto _ : state) {
        show_commands(r.app, "show Router ip route");
        benchmark::DoNotOptimize(r.app.state.out.page_buffer.data());
        r.app.state.out.page_buffer.clear();
    }
}
BENCHMARK(BM_ShowIpRoute1000Learned)->Unit(benchmark::kMillisecond);

// A network of 200 routers: a tree of serial links (router i hangs below
// router i / 2), four LANs on each router, RIP everywhere: 999 networks.
struct RipTree {
    App app;
    RipTree() {
        constexpr int kRouters = 200, kLans = 4;
        app.db.open(":memory:", Db::Mode::ReadWriteCreate);
        app.db.exec_script(read_file(VELMORA_SCHEMA_PATH));
        app.program_folder = VELMORA_PROGRAM_DIR_PATH;
        app.state.tables.select_loaded_network();
        install_areas(app.hooks);
        Transaction t(app.db);
        for (int i = 1; i <= kRouters; ++i) app.db.exec("ALTER TABLE routervariables ADD COLUMN R" + std::to_string(i) + " TEXT");
        app.db.exec("INSERT INTO routervariables (Config_Variable) VALUES ('hostname'), ('default_gateway')");
        const char* row = "INSERT INTO route_ip (nw_protocol, int_name, ip, mask, next_hop_devname, next_hop_intname, "
                          "next_hopip, next_hopmask, int_status, ref) VALUES ('r', ?1, ?2, '255.255.255.0', ?3, ?4, ?5, "
                          "'255.255.255.0', 1, ?6)";
        for (int i = 1; i <= kRouters; ++i) {
            const std::string name = "R" + std::to_string(i);
            app.db.exec("INSERT INTO device VALUES (1, '2501', ?1)", {name});
            for (const char* dev : {"rout_dev", "ospf_dev", "eigrp_dev", "bgp_dev"})
                app.db.exec(std::string("INSERT INTO ") + dev + " (dev_no, dev_name) VALUES (?1, ?2)",
                            {std::int64_t{i}, name});
            if (i > 1) {
                // The link to the parent: 10.(i/250).(i%250).0/24.
                const int p = i / 2;
                const std::string net = "10." + std::to_string(i / 250) + "." + std::to_string(i % 250) + ".";
                const std::string parent = "R" + std::to_string(p), up = "serial" + std::to_string(i);
                app.db.exec(row, {std::string("serial0"), net + "2", parent, up, net + "1", std::int64_t{i}});
                app.db.exec(row, {up, net + "1", name, std::string("serial0"), net + "2", std::int64_t{p}});
            }
            for (int l = 0; l < kLans; ++l) {
                const std::string ip = std::to_string(172 + l) + "." + std::to_string(i / 250) + "." + std::to_string(i % 250) + ".1";
                app.db.exec(row, {"ethernet" + std::to_string(l), ip, std::string("UA"), std::string("UA"),
                                  std::string("UA"), std::int64_t{i}});
            }
        }
        t.commit();
        app.state.device.current_device = "R100";
        app.state.device.device_kind = kRouter;
    }
};

// show ip route on one router of the 200, the network unchanged since the
// last command: the warm path, the kept route table listed (999 networks).
void BM_ShowIpRoute200Routers1000Networks(benchmark::State& state) {
    RipTree r;
    for (auto _ : state) {
        show_commands(r.app, "show Router ip route");
        benchmark::DoNotOptimize(r.app.state.out.page_buffer.data());
        r.app.state.out.page_buffer.clear();
    }
}
BENCHMARK(BM_ShowIpRoute200Routers1000Networks)->Unit(benchmark::kMillisecond);

// The same after a change to the network (one interface row written,
// outside the timing): the cold path. The snapshot is brought up to date
// (the row read again), the route tables are dropped and only the router's
// own is computed, then listed.
void BM_ShowIpRoute200Routers1000NetworksAfterChange(benchmark::State& state) {
    RipTree r;
    for (auto _ : state) {
        state.PauseTiming();
        r.app.db.exec("UPDATE route_ip SET int_status = 1 WHERE rowid = 1");
        state.ResumeTiming();
        show_commands(r.app, "show Router ip route");
        benchmark::DoNotOptimize(r.app.state.out.page_buffer.data());
        r.app.state.out.page_buffer.clear();
    }
}
BENCHMARK(BM_ShowIpRoute200Routers1000NetworksAfterChange)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

void BM_IpRouteText1000Learned(benchmark::State& state) {
    LearningRouter r(1000);
    for (auto _ : state) benchmark::DoNotOptimize(ip_route_text(r.app));
}
BENCHMARK(BM_IpRouteText1000Learned)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A generated network of 1,000 routers (and 111 switches) opened from its
// file; R501 in router OSPF mode, inside one unit of work as a typed line
// runs.
struct ThousandRouters {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("velmora-routing-bench-" + std::to_string(::getpid()));
    App app;
    ThousandRouters() {
        namespace fs = std::filesystem;
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy_file(fs::path(VELMORA_PROGRAM_DIR_PATH) / kSeedDatabase, dir / "work.db");
        app.db.open((dir / "work.db").string());
        app.program_folder = VELMORA_PROGRAM_DIR_PATH;
        install_areas(app.hooks);
        std::ofstream(dir / "thousand.exp", std::ios::binary) << test::generated_network_file(app.db, 1111);
        open_exported_file(app, dir / "thousand.exp");
        app.state.device.current_device = "R501";
        app.state.device.device_kind = kRouter;
        app.db.begin();
        type("(config)#", "router ospf 1");
    }
    ~ThousandRouters() {
        app.db.rollback();
        app.db.close();
        std::filesystem::remove_all(dir);
    }
    void type(const char* prompt, const char* line) {
        app.state.mode.current_prompt = prompt;
        app.state.line.output_text.clear();
        app.state.line.command_line = line;
        lookup_command_word(app);
    }
};

// The network line typed again and again on R501 (its serial0 network, area
// 0): the statement is kept once, the interface marked, the neighbour told.
void BM_OspfNetworkLine1000Routers(benchmark::State& state) {
    ThousandRouters net;
    for (auto _ : state) {
        net.type("(config-router)#", "network 10.2.101.0 0.0.0.255 area 0");
        benchmark::DoNotOptimize(net.app.state.line.cmd_found);
    }
}
BENCHMARK(BM_OspfNetworkLine1000Routers)->Unit(benchmark::kMicrosecond);

}  // namespace
