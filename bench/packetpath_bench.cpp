// The path search on generated networks: a ping and a traceroute across a
// chain of 200 routers, one search with its snapshot on a network of 500
// devices, and the trace engine on a meshed network of 500 routers.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "common/app.h"
#include "common/areas.h"
#include "common/paths.h"
#include "networkfiles/loaders.h"
#include "netbuild.h"
#include "netgen.h"
#include "packetpath/packetpath.h"

namespace fs = std::filesystem;
using namespace velmora;

namespace {

// A generated network (a chain of routers, every tenth device a switch)
// loaded with its links up and RIP on every router interface.
struct ChainNetwork {
    fs::path dir = fs::temp_directory_path() / "velmora-packetpath-bench";
    App app;
    std::string last_router, far_address;

    explicit ChainNetwork(int devices) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy_file(fs::path(VELMORA_PROGRAM_DIR_PATH) / kSeedDatabase, dir / "work.db");
        app.db.open((dir / "work.db").string());
        app.program_folder = VELMORA_PROGRAM_DIR_PATH;
        install_areas(app.hooks);
        const fs::path file = dir / "chain.exp";
        std::ofstream(file, std::ios::binary) << test::generated_network_file(app.db, devices);
        open_exported_file(app, file);
        // Every link: the far end's address, up, carried by RIP.
        app.db.exec(R"(UPDATE route_ip SET int_status = 1, nw_protocol = 'r' WHERE ip <> 'NA')");
        app.db.exec(R"(UPDATE route_ip SET next_hopip = (SELECT f.ip FROM route_ip f JOIN rout_dev fd ON fd.dev_no = f.ref
                         WHERE fd.dev_name = route_ip.next_hop_devname AND f.int_name = route_ip.next_hop_intname),
                       next_hopmask = '255.255.255.0'
                       WHERE next_hop_devname <> 'UA' AND next_hop_intname LIKE 'serial%')");
        int last = devices % 10 == 0 ? devices - 1 : devices;
        last_router = fmt::format("R{}", last);
        far_address = *app.db.scalar_text(
            "SELECT i.ip FROM route_ip i JOIN rout_dev d ON d.dev_no = i.ref WHERE d.dev_name = ?1 AND "
            "i.int_name = 'serial1'",
            {last_router});
        app.state.device.current_device = "R1";
        app.state.device.device_kind = kRouter;
    }
    ~ChainNetwork() {
        app.db.close();
        fs::remove_all(dir);
    }
};

}  // namespace

// ping from R1 to the far end of a chain of 200 routers (222 devices): the
// whole command, snapshot included.
static void BM_PingAcross200RouterChain(benchmark::State& state) {
    ChainNetwork n(222);
    n.app.state.line.command_line = "ping " + n.far_address;
    for (auto _ : state) {
        cmd_ping(n.app);
        if (!n.app.state.path.reachable) state.SkipWithError("the far end was not reached");
    }
}
BENCHMARK(BM_PingAcross200RouterChain)->Unit(benchmark::kMillisecond);

// One path search on a network of 500 devices, the snapshot taken first.
static void BM_SearchOn500Devices(benchmark::State& state) {
    ChainNetwork n(500);
    for (auto _ : state) {
        const NetworkSnapshot net = NetworkSnapshot::take(n.app);
        PathState& ps = n.app.state.path;
        ps.target_ip = n.far_address;
        ps.path_start_device = ps.source_device = "R1";
        ps.source_addresses = assigned_addresses(net, "R1");
        ps.prefix_start = ps.prefix_end = 0;
        ps.clear_trace_hops();
        ps.begin_series();
        host_path_protocol_setup(n.app, net);
        search_ip_paths(n.app, net);
        if (!ps.has_path()) state.SkipWithError("no path");
    }
}
BENCHMARK(BM_SearchOn500Devices)->Unit(benchmark::kMillisecond);

// The snapshot of the 500 devices alone.
static void BM_SnapshotOf500Devices(benchmark::State& state) {
    ChainNetwork n(500);
    for (auto _ : state) benchmark::DoNotOptimize(NetworkSnapshot::take(n.app).route.rows.size());
}
BENCHMARK(BM_SnapshotOf500Devices)->Unit(benchmark::kMillisecond);

// traceroute from R1 to the far end of the chain of 200 routers: one path,
// re-run from each of its exits.
static void BM_TracerouteAcross200RouterChain(benchmark::State& state) {
    ChainNetwork n(222);
    n.app.state.line.command_line = "traceroute " + n.far_address;
    for (auto _ : state) {
        cmd_traceroute(n.app);
        if (!n.app.state.path.reachable) state.SkipWithError("the far end was not reached");
    }
}
BENCHMARK(BM_TracerouteAcross200RouterChain)->Unit(benchmark::kMillisecond);

// The trace engine on a ladder of 500 routers, whose loop-free paths are
// beyond counting: the cap on the re-runs bounds it.
static void BM_TraceOn500RouterLadder(benchmark::State& state) {
    App app;
    const NetworkSnapshot net = test::ladder(249).build();
    app.state.device.current_device = "T0";
    app.state.device.device_kind = kRouter;
    for (auto _ : state) {
        PathState& ps = app.state.path;
        ps.path_start_device = ps.source_device = "T0";
        ps.path_protocol.clear();
        ps.path_table.clear();
        if (!traceroute_ipv4(app, net, "172.16.0.1", "172.16.0.1")) state.SkipWithError("no path");
        state.counters["paths"] = ps.path_count();
    }
}
BENCHMARK(BM_TraceOn500RouterLadder)->Unit(benchmark::kMillisecond);
