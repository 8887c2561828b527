// The windows: the launcher to the simulator's main window on screen (splash
// included), and one rescale of the console window.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "common/app.h"
#include "app/areas.h"
#include "common/paths.h"
#include "common/startup.h"
#include "console/ui/consoleview.h"
#include "console/ui/frmroutsim.h"
#include "formkit/modresize.h"
#include "formkit/qtuiport.h"

namespace fs = std::filesystem;
using namespace velmora;

namespace {

// Measures how long the launcher takes to bring up the simulator's main window, and how long one
// resize of the console window takes. Both benchmarks call bench_home first, which points the XDG
// folders at a temporary directory, and delete that directory at the end. The launcher run spans
// several processes, so its start is read from the monotonic clock here and its end comes from a
// number in a report file. main creates the QApplication before the benchmarks run, because
// widgets need one.
long long monotonic_ns() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// The process id in the name keeps parallel runs apart. The variables are set in this process, so
// a forked launcher inherits them.
fs::path bench_home() {
    fs::path tmp = fs::temp_directory_path() / ("velmora-shell-bench-" + std::to_string(::getpid()));
    fs::create_directories(tmp);
    ::setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (tmp / "config").c_str(), 1);
    return tmp;
}

}  // namespace

// velmorastart shows its splash, starts the simulator and ends; the simulator
// notes the moment its main window is first shown and ends.
static void BM_LauncherToMainWindow(benchmark::State& state) {
    const fs::path home = bench_home();
    const fs::path report = home / "shown.txt";
    for (auto _ : state) {
        // A report left by the previous pass would end the wait below at once with an old time.
        fs::remove(report);
        const long long start = monotonic_ns();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("VELMORA_REPORT_SHOWN", report.c_str(), 1);
            ::execl(VELMORA_LAUNCHER_PATH, VELMORA_LAUNCHER_PATH, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::waitpid(pid, nullptr, 0);
        long long shown = 0;
        // The launcher may end before the window is up, so the report is polled: 5,000 tries 2 ms
        // apart, about 10 s. The polling step does not blur the result, as the time comes from the
        // report.
        for (int waited = 0; waited < 10000 && shown == 0; waited += 2) {
            std::ifstream in(report);
            if (!(in >> shown)) {
                shown = 0;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        if (shown == 0) {
            state.SkipWithError("the main window was not shown within 10 s");
            break;
        }
        // Nanoseconds to seconds: a difference of 850,000,000 is reported as 0.85 s. The sleep
        // below is not part of it.
        state.SetIterationTime(static_cast<double>(shown - start) / 1e9);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // let the simulator end
    }
    fs::remove_all(home);
}
// UseManualTime makes the library use the value given to SetIterationTime. The fixed count stops
// it from repeating whole program starts to fill its minimum time.
BENCHMARK(BM_LauncherToMainWindow)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The console window shown, resized between two sizes: each resize rescales
// every control of the window.
static void BM_ConsoleRescale(benchmark::State& state) {
    const fs::path home = bench_home();
    {
        // The inner block destroys App and its database before the home folder is removed.
        App app;
        install_areas(app.hooks);
        QtUiPort ui;
        app.ui = &ui;
        app.data_folder = data_folder();
        start_database(app.db, VELMORA_PROGRAM_DIR_PATH, app.data_folder, settings_file("velmora"));
        QWidget main;
        auto* console = new FrmRoutSim(app, &main);
        console->show();
        QApplication::processEvents();
        const QSize sizes[2] = {QSize(900, 700), QSize(1100, 760)};
        int i = 0;
        for (auto _ : state) {
            // The index flips before use, giving 1, 0, 1 and so on. Each pass therefore changes
            // the size; resizing to the current size would trigger no resize event.
            console->resize(sizes[i ^= 1]);
            benchmark::DoNotOptimize(console->consoleView()->geometry());
        }
        // Deleted while its parent still lives, which also takes it off the parent's child list,
        // so main does not delete it again.
        delete console;
    }
    fs::remove_all(home);
}
BENCHMARK(BM_ConsoleRescale)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("VELMORA_MESSAGES", "stderr", 0);
    // Qt takes its own options out of argv first, so the check for unrecognized arguments below
    // does not see them. The platform variable must be set by now; a value from the caller's
    // environment wins.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
