// Shows of a router with 100 interfaces: the brief table, the per-interface
// template sections, a template section with settings, and the ARP table.
#include <benchmark/benchmark.h>

#include <string>

#include "common/app.h"
#include "common/paths.h"
#include "show/show.h"

using namespace velmora;

namespace {

// Times show commands on one in-memory router with 100 interfaces, calling show_commands directly
// without installing the areas. The BigRouter constructor loads the schema, fills the tables in
// one transaction and then makes R1 the current device. run_show builds a router, repeats one
// command text on it and empties the page buffer after each pass. The benchmarks differ only in
// the text they hand over.
struct BigRouter {
    App app;
    BigRouter() {
        app.db.open(":memory:", Db::Mode::ReadWriteCreate);
        app.db.exec_script(read_file(VELMORA_SCHEMA_PATH));
        // The settings table has one column per router, so this must come before the inserts that
        // name R1.
        app.db.exec("ALTER TABLE routervariables ADD COLUMN R1 TEXT");
        app.program_folder = VELMORA_PROGRAM_DIR_PATH;
        app.state.tables.select_loaded_network();
        Transaction t(app.db);
        // Filler settings, setting_0 to setting_299, so that a lookup of a real one such as
        // hostname works on a table of realistic size.
        for (int i = 0; i < 300; ++i)
            app.db.exec("INSERT INTO routervariables (Config_Variable, R1) VALUES (?1, ?2)",
                        {"setting_" + std::to_string(i), std::string("value")});
        app.db.exec(
            "INSERT INTO routervariables (Config_Variable, R1) VALUES ('hostname', 'R1'), ('cdp_holdtime', '180')");
        app.db.exec("INSERT INTO device VALUES (1, '2501', 'R1')");
        app.db.exec("INSERT INTO int_device VALUES (1, 'R1')");
        app.db.exec("INSERT INTO rout_dev VALUES (1, 'R1')");
        app.db.exec("INSERT INTO ospf_dev (dev_no, dev_name) VALUES (1, 'R1')");
        for (int i = 0; i < 100; ++i) {
            const std::string name = (i % 2 ? "serial" : "fastethernet0/") + std::to_string(i);
            const std::string ip = "10.0." + std::to_string(i) + ".1";
            app.db.exec(
                "INSERT INTO int_det (\"index\", int_name, ip_address, mask_address, line, prot, ref) "
                "VALUES (?1, ?2, ?3, '255.255.255.0', 'up', 'up', 1)",
                {std::int64_t{i + 1}, name, ip});
            // The index i + 1 is the same in int_det, route_ip and ospf_ip, so the three rows of
            // an interface agree in name, address and index.
            app.db.exec("INSERT INTO route_ip (int_name, ip, ref, \"index\") VALUES (?1, ?2, 1, ?3)",
                        {name, ip, std::int64_t{i + 1}});
            app.db.exec("INSERT INTO ospf_ip (int_name, ip, ref, \"index\") VALUES (?1, ?2, 1, ?3)",
                        {name, ip, std::int64_t{i + 1}});
            // One entry per interface, all with the same hardware address; only name and IP
            // address vary.
            app.db.exec("INSERT INTO ARP VALUES (?1, ?2, '00A0.c914.a1b2', 1)", {name, ip});
        }
        t.commit();
        app.state.device.current_device = "R1";
        app.state.device.device_kind = kRouter;
        // Has to be a name the loop above created; serial1 comes from i = 1, while an even number
        // would have no serial port.
        app.state.mode.current_interface = "serial1";
    }
};

void run_show(benchmark::State& state, const char* text) {
    // Built outside the loop, so the several hundred inserts are not timed.
    BigRouter r;
    for (auto _ : state) {
        show_commands(r.app, text);
        benchmark::DoNotOptimize(r.app.state.out.page_buffer.data());
        // Without this, text from one pass could still be in the buffer during the next.
        r.app.state.out.page_buffer.clear();
    }
}

}  // namespace

static void BM_ShowIpInterfaceBrief100(benchmark::State& s) { run_show(s, "show Router ip interface brief"); }
static void BM_ShowInterfaces100(benchmark::State& s) { run_show(s, "show Router interfaces"); }
static void BM_ShowIpOspfInterface100(benchmark::State& s) { run_show(s, "show Router ip ospf interface"); }
static void BM_ShowArp100(benchmark::State& s) { run_show(s, "show Router arp"); }
static void BM_ShowVersion(benchmark::State& s) { run_show(s, "show Router version"); }
// The text gives a type but no number; the fixture's state has serial1 as the current interface.
static void BM_ShowInterfacesSerial(benchmark::State& s) { run_show(s, "show Router interfaces serial"); }
BENCHMARK(BM_ShowIpInterfaceBrief100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShowInterfaces100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShowIpOspfInterface100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShowArp100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShowVersion)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShowInterfacesSerial)->Unit(benchmark::kMicrosecond);
