// Configuration texts on the shipped default lab (R2 with both serial links
// up) and on a router with 100 addressed interfaces.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/app.h"
#include "common/paths.h"
#include "networkfiles/network.h"
#include "show/runcfg.h"
#include "app/areas.h"

using namespace velmora;

namespace {

// Times show commands and the write-memory command on two prepared routers: a copy of the seed lab
// in a database file, and a router with a hundred interfaces built in memory. Each fixture's
// constructor opens its database, installs the areas and makes one router the current device. The
// two templates take the fixture as a parameter and reach the commands through the handlers in
// app.hooks, so install_areas has to run before their loops. Building a fixture happens ahead of
// the timed loop and is not measured.
struct Lab {
    App app;
    std::filesystem::path folder;
    Lab() {
        // mkdtemp writes the folder's unique name over the X characters, so this has to be a
        // writable array and not a pointer to a literal.
        char name[] = "/tmp/velmora-bench-XXXXXX";
        folder = ::mkdtemp(name);
        // The updates below and the timed writes go to this copy; the seed database stays as
        // shipped.
        std::filesystem::copy_file(std::filesystem::path(VELMORA_PROGRAM_DIR_PATH) / kSeedDatabase, folder / "lab.db");
        app.db.open((folder / "lab.db").string());
        app.program_folder = VELMORA_PROGRAM_DIR_PATH;
        app.state.tables.select_default_lab();
        set_default(app);
        // Without a WHERE clause this and the next statement give each row of both tables the same
        // address, whatever the seed held.
        app.db.exec("UPDATE route_ip_def SET int_status = 1, ip = '10.0.0.1', mask = '255.255.255.0'");
        app.db.exec("UPDATE int_det SET ip_address = '10.0.0.1', mask_address = '255.255.255.0'");
        install_areas(app.hooks);
        app.state.device.current_device = "R2";
        app.state.device.current_hostname = "R2";
        app.state.device.device_kind = kRouter;
        app.state.device.current_dev_cat = "Router";
    }
    ~Lab() {
        // The database is closed before its folder goes. The error_code form of remove_all keeps a
        // failed deletion from throwing out of the destructor.
        app.db.close();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

struct BigRouter {
    App app;
    BigRouter() {
        app.db.open(":memory:", Db::Mode::ReadWriteCreate);
        app.db.exec_script(read_file(VELMORA_SCHEMA_PATH));
        // routervariables keeps a router's settings in a column named after it, so R1 must exist
        // before the inserts below can name it.
        app.db.exec("ALTER TABLE routervariables ADD COLUMN R1 TEXT");
        app.program_folder = VELMORA_PROGRAM_DIR_PATH;
        app.state.tables.select_loaded_network();
        Transaction t(app.db);
        for (const char* s : {"hostname", "lineconsole_pass", "lineaux_pass", "linevty_pass", "startup-config"})
            app.db.exec("INSERT INTO routervariables (Config_Variable, R1) VALUES (?1, 'nill')", {std::string(s)});
        app.db.exec("INSERT INTO device VALUES (1, '2501', 'R1')");
        app.db.exec("INSERT INTO int_device VALUES (1, 'R1')");
        app.db.exec("INSERT INTO rout_dev VALUES (1, 'R1')");
        app.db.exec("INSERT INTO ospf_dev (dev_no, dev_name) VALUES (1, 'R1')");
        for (int i = 0; i < 100; ++i) {
            const std::string name = "serial" + std::to_string(i);
            const std::string ip = "10.0." + std::to_string(i) + ".1";
            // The last value, ref 1, matches the number R1 got in the device tables above; the
            // route_ip and ospf_ip rows carry it too.
            app.db.exec(
                "INSERT INTO int_det (\"index\", int_name, ip_address, mask_address, line, prot, ref) "
                "VALUES (?1, ?2, ?3, '255.255.255.0', 'up', 'up', 1)",
                {std::int64_t{i + 1}, name, ip});
            app.db.exec(
                "INSERT INTO route_ip (nw_protocol, int_name, ip, mask, ref) VALUES ('r', ?1, ?2, "
                "'255.255.255.0', 1)",
                {name, ip});
            app.db.exec(
                "INSERT INTO ospf_ip (nw_protocol, int_name, ip, mask, ref, int_area_num) VALUES ('o', ?1, "
                "?2, '255.255.255.0', 1, 0)",
                {name, ip});
        }
        t.commit();
        install_areas(app.hooks);
        app.state.device.current_device = "R1";
        app.state.device.current_hostname = "R1";
        app.state.device.device_kind = kRouter;
        app.state.device.current_dev_cat = "Router";
    }
};

template <typename Net>
void run_show(benchmark::State& state, const char* text) {
    Net n;
    for (auto _ : state) {
        // A typed line runs in one transaction, as the console runs it.
        Transaction line(n.app.db);
        n.app.hooks.handlers.show_commands(n.app, text);
        line.commit();
        benchmark::DoNotOptimize(n.app.state.out.page_buffer.data());
        // Emptied on each pass so that no output is carried into the next one.
        n.app.state.out.page_buffer.clear();
    }
}

template <typename Net>
void run_write_memory(benchmark::State& state) {
    Net n;
    for (auto _ : state) {
        Transaction line(n.app.db);
        n.app.hooks.handlers.cmd_write_memory(n.app);
        // The commit is inside the timed loop, so its cost counts. Later passes work on the rows
        // that earlier ones saved.
        line.commit();
    }
}

}  // namespace

static void BM_LabRunningConfig(benchmark::State& s) { run_show<Lab>(s, "show Router running-config"); }
static void BM_LabCdpNeighbors(benchmark::State& s) { run_show<Lab>(s, "show Router cdp neighbors"); }
static void BM_LabProtocols(benchmark::State& s) { run_show<Lab>(s, "show Router protocols"); }
static void BM_LabWriteMemory(benchmark::State& s) { run_write_memory<Lab>(s); }
// Same text as BM_LabRunningConfig, so the two results differ by fixture alone.
static void BM_RunningConfig100(benchmark::State& s) { run_show<BigRouter>(s, "show Router running-config"); }
static void BM_WriteMemory100(benchmark::State& s) { run_write_memory<BigRouter>(s); }
BENCHMARK(BM_LabRunningConfig)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LabCdpNeighbors)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LabProtocols)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LabWriteMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RunningConfig100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteMemory100)->Unit(benchmark::kMicrosecond);
