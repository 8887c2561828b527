// Start-up of the database: data-source section, working copy check and
// connection with the password check (the part of the start before the main
// window, which the window's own creation follows).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "common/paths.h"
#include "common/startup.h"

namespace fs = std::filesystem;
using namespace velmora;

static void BM_StartDatabase(benchmark::State& state) {
    fs::path tmp = fs::temp_directory_path() / "velmora-bench";
    fs::create_directories(tmp);
    ::setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (tmp / "config").c_str(), 1);
    for (auto _ : state) {
        Db db;
        start_database(db, VELMORA_PROGRAM_DIR_PATH, data_folder(), settings_file("velmora"));
        benchmark::DoNotOptimize(db.is_open());
    }
    fs::remove_all(tmp);
}
BENCHMARK(BM_StartDatabase)->Unit(benchmark::kMillisecond);
