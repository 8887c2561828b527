// The path search on generated networks: a ping across a chain of 200
// routers, and one search with its snapshot on a network of 500 devices.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "common/app.h"
#include "common/areas.h"
#include "common/paths.h"
#include "networkfiles/loaders.h"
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
