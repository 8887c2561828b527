// Interface commands typed on the shipped default lab: the interpreter's walk
// and the interface executor with its table work.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "common/app.h"
#include "common/devsettings.h"
#include "common/paths.h"
#include "interfaces/interfaces.h"
#include "app/areas.h"
#include "interpreter/interpreter.h"
#include "networkfiles/network.h"

using namespace velmora;
namespace fs = std::filesystem;

namespace {

// Times interface commands on a private copy of the shipped default lab. SeedLab opens the copy
// and starts one transaction that lasts for its whole life; in_interface then enters an interface
// by running a typed line from global configuration. The benchmarks go on to repeat one line
// through lookup_command_word, except BM_FrameReadiness, which calls the executor's function
// directly. The writes are rolled back and the file is deleted at the end.
struct SeedLab {
    fs::path file;
    App app;
    SeedLab() {
        file = fs::temp_directory_path() / ("velmora-ifbench-" + std::to_string(::getpid()) + ".db");
        // Overwriting lets the copy succeed even if a file of that name was left behind.
        fs::copy_file(fs::path(VELMORA_PROGRAM_DIR_PATH) / kSeedDatabase, file, fs::copy_options::overwrite_existing);
        app.db.open(file.string());
        app.state.tables.select_default_lab();
        install_areas(app.hooks);
        set_default(app);
        app.db.begin();  // as a typed line runs: inside one unit of work
    }
    ~SeedLab() {
        // The transaction opened in the constructor is ended before the database is closed, and
        // just then are the files deleted.
        app.db.rollback();
        app.db.close();
        fs::remove(file);
        // SQLite keeps these two side files in write-ahead mode. If they are absent, fs::remove
        // returns false and does not throw.
        fs::remove(file.string() + "-wal");
        fs::remove(file.string() + "-shm");
    }
    void in_interface(const char* device, const char* line) {
        auto& st = app.state;
        st.device.current_device = device;
        st.device.device_kind = kRouter;
        st.mode.current_prompt = "(config)#";
        // Starts without an interface; the line run below is what selects one, and the callers
        // rely on the state it leaves.
        st.mode.config_prefix = "nill";
        st.line.command_line = line;
        lookup_command_word(app);
    }
};

// Enters the interface once and then repeats the line in the same open transaction, so from the
// second pass on the command meets the values the first pass wrote.
void typed(benchmark::State& state, const char* iface, const char* line) {
    SeedLab lab;
    lab.in_interface("R1", iface);
    for (auto _ : state) {
        // Prompt, output and line are set again before each pass, so every pass begins with the
        // same input whatever the last command left there.
        lab.app.state.mode.current_prompt = "(config-if)#";
        lab.app.state.line.output_text.clear();
        lab.app.state.line.command_line = line;
        lookup_command_word(lab.app);
        benchmark::DoNotOptimize(lab.app.state.line.cmd_found);
    }
}

void BM_IpAddressEthernet(benchmark::State& s) { typed(s, "interface ethernet 0", "ip address 10.0.0.1 255.255.255.0"); }
void BM_IpAddressRefused(benchmark::State& s) {
    SeedLab lab;
    lab.in_interface("R2", "interface ethernet 0");
    lab.app.state.mode.current_prompt = "(config-if)#";
    lab.app.state.line.command_line = "ip address 10.0.0.1 255.255.255.0";
    lookup_command_word(lab.app);
    lab.in_interface("R1", "interface ethernet 0");
    for (auto _ : s) {
        lab.app.state.mode.current_prompt = "(config-if)#";
        lab.app.state.line.command_line = "ip address 10.0.0.1 255.255.255.0";
        lookup_command_word(lab.app);
        benchmark::DoNotOptimize(lab.app.state.line.output_text);
    }
}
void BM_NoShutdown(benchmark::State& s) { typed(s, "interface serial 0", "no shutdown"); }
void BM_ClockRate(benchmark::State& s) { typed(s, "interface serial 0", "clock rate 64000"); }
void BM_FrameReadiness(benchmark::State& s) {
    SeedLab lab;
    lab.in_interface("R1", "interface serial 0");
    lab.app.state.mode.current_prompt = "(config-if)#";
    // No line is interpreted here: the function works on the device and interface state that
    // in_interface set up.
    for (auto _ : s) frame_l2_state_update(lab.app);
}

BENCHMARK(BM_IpAddressEthernet);
BENCHMARK(BM_IpAddressRefused);
BENCHMARK(BM_NoShutdown);
BENCHMARK(BM_ClockRate);
BENCHMARK(BM_FrameReadiness);

}  // namespace
