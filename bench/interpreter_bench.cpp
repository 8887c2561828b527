// The interpreter's answer to typed lines on a small lab: the walk of the
// command-word tree, the placeholder rules, the executor and the dispatch.
#include <benchmark/benchmark.h>

#include <string>

#include "common/app.h"
#include "common/devsettings.h"
#include "common/paths.h"
#include "interpreter/interpreter.h"
#include "interpreter/tree.h"
#include "interpreter/treecompile.h"

using namespace velmora;

namespace {

// Times the interpreter's answer to single typed lines, from the command-word walk to the
// executor, on a lab small enough to live in memory. BenchLab runs this script and installs the
// compiled command tree, on() picks the device and mode, and run_line sends the same line through
// lookup_command_word in each pass. The rows are chosen to suit the lines: R1 has a serial0 to
// enter, and the switch has VLAN 1 and a setting for port 0/5. BM_LoadTree stands apart and times
// reading the tree itself from a database.
const char* kTables = R"sql(
CREATE TABLE routervariables_def (Config_Variable TEXT COLLATE NOCASE, def_R1 TEXT COLLATE NOCASE,
  R1 TEXT COLLATE NOCASE, def_2950 TEXT COLLATE NOCASE, "2950" TEXT COLLATE NOCASE);
CREATE TABLE device ("index" INTEGER, Dev_cat TEXT COLLATE NOCASE, Device_Name TEXT COLLATE NOCASE);
CREATE TABLE int_device ("index" INTEGER, dev_name TEXT COLLATE NOCASE);
CREATE TABLE int_det ("index" INTEGER, int_name TEXT COLLATE NOCASE, ref INTEGER);
CREATE TABLE rout_dev_def (dev_no INTEGER, dev_name TEXT COLLATE NOCASE);
CREATE TABLE vlan_info (vlan_num INTEGER, vlan_name TEXT COLLATE NOCASE, ref_dev INTEGER);
INSERT INTO device VALUES (1, '2501', 'R1'), (2, '2950', '2950');
INSERT INTO rout_dev_def VALUES (1, 'R1'), (2, '2950');
INSERT INTO int_device VALUES (1, 'R1');
INSERT INTO int_det VALUES (1, 'ethernet0', 1), (2, 'serial0', 1), (3, 'serial1', 1);
INSERT INTO vlan_info VALUES (1, 'default', 2);
INSERT INTO routervariables_def VALUES ('hostname', 'R1', 'R1', '2950', '2950'),
  ('FastEthernet0/5_vlan', '1', '1', '1', '1'), ('description', '', '', '', '');
)sql";

// Each line benchmark builds a lab of its own, so settings written by one are not seen by another.
// The tree is compiled here, outside the timed loop.
struct BenchLab {
    App app;
    BenchLab() {
        app.db.open(":memory:", Db::Mode::ReadWriteCreate);
        app.db.exec_script(kTables);
        install_command_tree(app, build_tree(compile_tree_dir(VELMORA_DATA_SOURCE_DIR "/tree")));
        // Makes the interpreter use the default lab's tables; the script creates
        // routervariables_def and rout_dev_def and has no tables named without the suffix.
        app.state.tables.select_default_lab();
    }
    // The prefix "nill" stands for no interface. The switch benchmark passes "fastethernet0/5",
    // which fits the row 'FastEthernet0/5_vlan' despite the capitals because the column is NOCASE.
    void on(const char* device, int kind, const char* prompt, const char* prefix = "nill") {
        app.state.device.current_device = device;
        app.state.device.device_kind = kind;
        app.state.mode.current_prompt = prompt;
        app.state.mode.config_prefix = prefix;
    }
};

// The prompt is passed again, besides the one given to on(), because a command may change the
// mode: after "interface serial 0" the next pass must start from "(config)#" again. Clearing the
// output keeps answers from adding up. The interface prefix is not reset between passes.
void run_line(benchmark::State& state, BenchLab& lab, const char* line, const char* prompt) {
    for (auto _ : state) {
        lab.app.state.mode.current_prompt = prompt;
        lab.app.state.line.output_text.clear();
        lab.app.state.line.command_line = line;
        lookup_command_word(lab.app);
        benchmark::DoNotOptimize(lab.app.state.line.cmd_found);
    }
}

}  // namespace

// Five words, three of them addresses checked by their rule.
static void BM_StaticRouteLine(benchmark::State& state) {
    BenchLab lab;
    lab.on("R1", kRouter, "(config)#");
    run_line(state, lab, "ip route 10.0.0.0 255.0.0.0 10.0.0.1", "(config)#");
}
BENCHMARK(BM_StaticRouteLine)->Unit(benchmark::kMicrosecond);

// Abbreviated keywords only.
static void BM_ShowLine(benchmark::State& state) {
    BenchLab lab;
    lab.on("R1", kRouter, "#");
    // Each word is a shortened form, such as "sh" for show, so the walk has to match by prefix.
    run_line(state, lab, "sh ip int br", "#");
}
BENCHMARK(BM_ShowLine)->Unit(benchmark::kMicrosecond);

// An interface looked up in the database.
static void BM_InterfaceLine(benchmark::State& state) {
    BenchLab lab;
    lab.on("R1", kRouter, "(config)#");
    // The typed "serial 0" has a space where the table holds 'serial0'. That row's ref is 1, the
    // index of R1 in int_device.
    run_line(state, lab, "interface serial 0", "(config)#");
}
BENCHMARK(BM_InterfaceLine)->Unit(benchmark::kMicrosecond);

// A setting written by the generic executor after its VLAN check.
static void BM_SwitchportVlanLine(benchmark::State& state) {
    BenchLab lab;
    // VLAN 1 belongs to ref_dev 2, which is the index of the 2950 in the device table, so the VLAN
    // check has a row to find.
    lab.on("2950", kSwitch, "(config-if)#", "fastethernet0/5");
    run_line(state, lab, "switchport access vlan 1", "(config-if)#");
}
BENCHMARK(BM_SwitchportVlanLine)->Unit(benchmark::kMicrosecond);

// A line that matches nothing.
static void BM_UnknownLine(benchmark::State& state) {
    BenchLab lab;
    lab.on("R1", kRouter, "(config)#");
    run_line(state, lab, "frobnicate the router now please", "(config)#");
}
BENCHMARK(BM_UnknownLine)->Unit(benchmark::kMicrosecond);

// Reading the tree from the database: once per process, on the first line.
static void BM_LoadTree(benchmark::State& state) {
    Db db(":memory:", Db::Mode::ReadWriteCreate);
    // The schema must exist before the compiled tree can be written into it, and the tree must be
    // there before it can be loaded. Both steps run once; the loop times the load alone.
    db.exec_script(read_file(VELMORA_DATA_SOURCE_DIR "/schema.sql"));
    write_compiled_tree(db, compile_tree_dir(VELMORA_DATA_SOURCE_DIR "/tree"));
    for (auto _ : state) benchmark::DoNotOptimize(CommandTree::load(db));
}
BENCHMARK(BM_LoadTree)->Unit(benchmark::kMillisecond);
