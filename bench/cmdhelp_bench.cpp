// "?", Space and Tab on the authored command tree: each key must be answered
// well under a millisecond.
#include <benchmark/benchmark.h>

#include "cmdhelp/cmdhelp.h"
#include "console/console.h"
#include "interpreter/tree.h"
#include "interpreter/treecompile.h"

using namespace velmora;

namespace {

// A console on router R1 (with three interfaces) over the authored tree.
struct Bench {
    // Builds just the two interface tables, where int_det.ref 1 ties the three interfaces to R1 in
    // int_device. The command tree is compiled from the source directory instead of being read
    // from the database. The member con already exists when this body runs, so the console is
    // created before the database is open or the state is filled.
    Bench() {
        app.db.open(":memory:", Db::Mode::ReadWriteCreate);
        app.db.exec_script(R"sql(
CREATE TABLE int_device ("index" INTEGER, dev_name TEXT COLLATE NOCASE);
CREATE TABLE int_det ("index" INTEGER, int_name TEXT COLLATE NOCASE, ref INTEGER);
INSERT INTO int_device VALUES (1, 'R1');
INSERT INTO int_det VALUES (1, 'ethernet0', 1), (2, 'serial0', 1), (3, 'serial1', 1);
)sql");
        install_command_tree(app, build_tree(compile_tree_dir(VELMORA_DATA_SOURCE_DIR "/tree")));
        app.state.device.current_device = "R1";
        app.state.device.current_hostname = "R1";
        app.state.device.device_kind = kRouter;
        app.state.mode.current_prompt = "#";
        console::install_console(app.hooks);
    }
    // Tab at the end of a typed line, as the console answers it.
    std::size_t tab(const std::string& typed) {
        // Replaces the whole text of the box with prompt and line, for instance "R1#sh ip int", so
        // each Tab starts from the same input and not from the completion left by the previous
        // one.
        con.box().set_text(app.state.device.current_hostname + app.state.mode.current_prompt + typed);
        con.press(console::Key::of(console::KeyCode::Tab));
        // The size of the box after the key gives the caller a result to hand to DoNotOptimize.
        return con.box().size();
    }
    // Declared before con, which is built with a reference to it; members are destroyed in reverse
    // order, so the console goes first.
    App app;
    console::Console con{app};
};

// The static is built on the first call and then shared by all benchmarks here. Anything one of
// them leaves in the App is seen by the next, which is why each sets its own prompt before its
// loop.
Bench& bench() {
    static Bench b;
    return b;
}

// Filler of 2000 characters, passed to the help calls as the console's text.
const std::string kConsole(2000, 'x');

}  // namespace

static void BM_ModeList(benchmark::State& state) {
    App& app = bench().app;
    app.state.mode.current_prompt = "(config)#";
    for (auto _ : state) {
        auto d = cmdhelp::help_list_mode_commands(app, kConsole);
        benchmark::DoNotOptimize(d.text.size());
        // The App is shared between passes and benchmarks, so the paging flag is put back here in
        // case the listing raised it.
        app.state.out.paging_active = false;
    }
}
BENCHMARK(BM_ModeList)->Unit(benchmark::kMicrosecond);

static void BM_NextWordHelp(benchmark::State& state) {
    App& app = bench().app;
    app.state.mode.current_prompt = "#";
    for (auto _ : state) {
        // The trailing space asks for the words that may follow "ip", not for completions of "ip"
        // itself. The string is made anew in each pass, so every pass starts from the same text.
        std::string line = "show ip ";
        auto d = cmdhelp::help_context(app, line, kConsole);
        benchmark::DoNotOptimize(d.text.size());
    }
}
BENCHMARK(BM_NextWordHelp)->Unit(benchmark::kMicrosecond);

// Help past two argument values, each checked in a trial run.
static void BM_HelpThroughPlaceholders(benchmark::State& state) {
    App& app = bench().app;
    app.state.mode.current_prompt = "(config)#";
    for (auto _ : state) {
        std::string line = "ip route 10.0.0.0 255.0.0.0 ";
        auto d = cmdhelp::help_context(app, line, kConsole);
        benchmark::DoNotOptimize(d.text.size());
    }
}
BENCHMARK(BM_HelpThroughPlaceholders)->Unit(benchmark::kMicrosecond);

static void BM_CompleteLastWord(benchmark::State& state) {
    App& app = bench().app;
    app.state.mode.current_prompt = "#";
    for (auto _ : state) {
        // The bench() call inside the loop returns the object already built above, so the timing
        // holds no setup.
        benchmark::DoNotOptimize(bench().tab("sh ip int"));
    }
}
BENCHMARK(BM_CompleteLastWord)->Unit(benchmark::kMicrosecond);

static void BM_CompleteThroughInterface(benchmark::State& state) {
    App& app = bench().app;
    app.state.mode.current_prompt = "(config)#";
    for (auto _ : state) {
        // The cut-off word "ov" stands behind a full interface name, so the words before it, among
        // them "serial 0", come first. The fixture's int_det table has serial0 on R1.
        benchmark::DoNotOptimize(bench().tab("ip nat inside source list 1 interface serial 0 ov"));
    }
}
BENCHMARK(BM_CompleteThroughInterface)->Unit(benchmark::kMicrosecond);

static void BM_PossibleCompletions(benchmark::State& state) {
    App& app = bench().app;
    app.state.mode.current_prompt = "#";
    for (auto _ : state) {
        // The lone "i" leaves the last word open, where "sh ip int" in BM_CompleteLastWord has
        // more letters to go on.
        benchmark::DoNotOptimize(bench().tab("show i"));
    }
}
BENCHMARK(BM_PossibleCompletions)->Unit(benchmark::kMicrosecond);

// The same after a long session: the console's history does not weigh on a key.
static void BM_HelpThroughPlaceholdersLongSession(benchmark::State& state) {
    App& app = bench().app;
    app.state.mode.current_prompt = "(config)#";
    // Fills the history of the shared App with 10,000 equal entries; the loop below is otherwise
    // that of BM_HelpThroughPlaceholders, so the two times can be compared.
    app.state.out.command_history.assign(10000, "interface fastethernet 0/1 description uplink to the core switch");
    for (auto _ : state) {
        std::string line = "ip route 10.0.0.0 255.0.0.0 ";
        auto d = cmdhelp::help_context(app, line, kConsole);
        benchmark::DoNotOptimize(d.text.size());
    }
    // Empties the history again, since the same App serves whichever benchmark runs next.
    app.state.out.command_history.clear();
}
BENCHMARK(BM_HelpThroughPlaceholdersLongSession)->Unit(benchmark::kMicrosecond);
