// The reset to the default lab and the reading of a large network file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "common/app.h"
#include "common/devsettings.h"
#include "common/paths.h"
#include "networkfiles/confile.h"
#include "networkfiles/loaders.h"
#include "networkfiles/netfile.h"
#include "networkfiles/network.h"
#include "netgen.h"

namespace fs = std::filesystem;
using namespace velmora;

namespace {

struct BenchDb {
    fs::path dir = fs::temp_directory_path() / ("velmora-netfiles-bench-" + std::to_string(::getpid()));
    App app;
    BenchDb() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy_file(fs::path(VELMORA_PROGRAM_DIR_PATH) / kSeedDatabase, dir / "work.db");
        app.db.open((dir / "work.db").string());
        app.db.exec("PRAGMA journal_mode = WAL");
    }
    ~BenchDb() {
        app.db.close();
        fs::remove_all(dir);
    }
};

}  // namespace

static void BM_ResetDefaultLab(benchmark::State& state) {
    BenchDb b;
    b.app.state.tables.select_default_lab();
    for (auto _ : state) benchmark::DoNotOptimize(set_default(b.app));
}
BENCHMARK(BM_ResetDefaultLab)->Unit(benchmark::kMillisecond);

// Clearing and reading a generated network of 100 devices, as a load does;
// each round is rolled back so that the next starts from the same tables.
static void BM_OpenFile100Devices(benchmark::State& state) {
    BenchDb b;
    fs::path file = b.dir / "hundred.exp";
    std::ofstream(file, std::ios::binary) << test::generated_network_file(b.app.db, 100);
    b.app.state.tables.select_loaded_network();
    for (auto _ : state) {
        Transaction t(b.app.db);
        for (const char* tname : {"device", "int_device", "int_det"}) b.app.db.exec(std::string("DELETE FROM ") + tname);
        delcolumn(b.app);
        openfile(b.app, file);
        remove_nonrouter_interface_rows(b.app);
        if (state.range(0) > 0) {
            device_id_populate(b.app);
            rebuild_lan_tables(b.app, false);
        }
    }
}
BENCHMARK(BM_OpenFile100Devices)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Reading and checking the file alone, before any table changes.
static void BM_ParseFile100Devices(benchmark::State& state) {
    BenchDb b;
    fs::path file = b.dir / "hundred.exp";
    std::ofstream(file, std::ios::binary) << test::generated_network_file(b.app.db, 100);
    for (auto _ : state) benchmark::DoNotOptimize(parse_network_file(file).devices.size());
}
BENCHMARK(BM_ParseFile100Devices)->Unit(benchmark::kMillisecond);

// The whole of Open Exported File, Save Config and Load Config on a network
// of 100 devices; each load replaces the network the round before loaded.
static void BM_OpenExported100Devices(benchmark::State& state) {
    BenchDb b;
    fs::path file = b.dir / "hundred.exp";
    std::ofstream(file, std::ios::binary) << test::generated_network_file(b.app.db, 100);
    for (auto _ : state) open_exported_file(b.app, file);
}
BENCHMARK(BM_OpenExported100Devices)->Unit(benchmark::kMillisecond);

static void BM_SaveConfig100Devices(benchmark::State& state) {
    BenchDb b;
    fs::path file = b.dir / "hundred.exp";
    std::ofstream(file, std::ios::binary) << test::generated_network_file(b.app.db, 100);
    open_exported_file(b.app, file);
    for (auto _ : state) save_config(b.app, b.dir / "hundred.con");
}
BENCHMARK(BM_SaveConfig100Devices)->Unit(benchmark::kMillisecond);

static void BM_LoadConfig100Devices(benchmark::State& state) {
    BenchDb b;
    fs::path file = b.dir / "hundred.exp";
    std::ofstream(file, std::ios::binary) << test::generated_network_file(b.app.db, 100);
    open_exported_file(b.app, file);
    save_config(b.app, b.dir / "hundred.con");
    for (auto _ : state) load_config(b.app, b.dir / "hundred.con");
}
BENCHMARK(BM_LoadConfig100Devices)->Unit(benchmark::kMillisecond);

// A generated network of 1,000 routers (and 111 switches, one on every tenth
// router's ethernet0) as a file beside the bench database.
static fs::path thousand_router_file(BenchDb& b) {
    fs::path file = b.dir / "thousand.exp";
    std::ofstream(file, std::ios::binary) << test::generated_network_file(b.app.db, 1111);
    return file;
}

// The whole of Open Exported File of a network of 1,000 routers: reading and
// checking the file, replacing the network the round before loaded, the LAN
// tables, addresses and link states, in one transaction.
static void BM_OpenExported1000Routers(benchmark::State& state) {
    BenchDb b;
    const fs::path file = thousand_router_file(b);
    for (auto _ : state) open_exported_file(b.app, file);
}
BENCHMARK(BM_OpenExported1000Routers)->Unit(benchmark::kMillisecond);

// The whole of Load Config of a network of 1,000 routers, saved once from the
// exported network; each load replaces the network the round before loaded.
static void BM_LoadConfig1000Routers(benchmark::State& state) {
    BenchDb b;
    open_exported_file(b.app, thousand_router_file(b));
    save_config(b.app, b.dir / "thousand.con");
    for (auto _ : state) load_config(b.app, b.dir / "thousand.con");
}
BENCHMARK(BM_LoadConfig1000Routers)->Unit(benchmark::kMillisecond);

// Reading and checking a configuration file of 100 devices, before any
// table changes.
static void BM_ParseConfig100Devices(benchmark::State& state) {
    BenchDb b;
    fs::path file = b.dir / "hundred.exp";
    std::ofstream(file, std::ios::binary) << test::generated_network_file(b.app.db, 100);
    open_exported_file(b.app, file);
    save_config(b.app, b.dir / "hundred.con");
    for (auto _ : state) benchmark::DoNotOptimize(parse_config_file(b.dir / "hundred.con").sections.size());
}
BENCHMARK(BM_ParseConfig100Devices)->Unit(benchmark::kMillisecond);

// One setting of the console device, as every typed line reads several.
static void BM_GetSetting(benchmark::State& state) {
    BenchDb b;
    b.app.state.tables.select_default_lab();
    set_default(b.app);
    for (auto _ : state) benchmark::DoNotOptimize(get_setting(b.app, "R1", "FastEthernet0/24_vlan"));
}
BENCHMARK(BM_GetSetting)->Unit(benchmark::kMicrosecond);
