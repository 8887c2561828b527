// The network diagram of a lab of 100 devices: the window opened on the
// loaded lab (placement lines read, picture read, hot spots laid out) and
// painted.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>
#include <unistd.h>

#include "common/app.h"
#include "app/areas.h"
#include "common/paths.h"
#include "common/startup.h"
#include "console/ui/frmroutsim.h"
#include "formkit/qtuiport.h"
#include "interpreter/tree.h"
#include "networkfiles/loaders.h"
#include "shell/frmkestrelmain.h"
#include "shell/frmnetdgm1.h"
#include "shell/shellwindows.h"

namespace fs = std::filesystem;
using namespace velmora;

namespace {

// A chain of 100 routers on serial links, ten to a row, written by the lab
// network tool.
fs::path write_big_lab(const fs::path& dir) {
    std::ofstream net(dir / "biglab.net");
    net << "title: One Hundred Routers\ndescription: A chain of 100 routers.\n";
    // Ten routers to a row, 110 apart: i = 56 writes R57 at x = 40 + 6 * 110 = 700 and y = 40 + 5
    // * 110 = 590.
    for (int i = 0; i < 100; ++i) net << fmt::format("device R{} 2501 {} {}\n", i + 1, 40 + (i % 10) * 110, 40 + (i / 10) * 110);
    // Gives 99 links, from R1 serial1 to R2 serial0 up to R99 serial1 to R100 serial0. Routers
    // inside the chain use both ports, the two at the ends one each.
    for (int i = 1; i < 100; ++i) net << fmt::format("link R{} serial1 R{} serial0\n", i, i + 1);
    // Closing flushes the text to disk before the tool, a separate process, reads it.
    net.close();
    // With leak detection on, a tool built with AddressSanitizer exits with an error status when
    // it finds a leak, and the check below would take that for a failed run. The single quotes
    // keep paths with spaces whole in the shell.
    const std::string cmd = fmt::format("ASAN_OPTIONS=detect_leaks=0 '{}' --seed '{}/commandsbackup.db' --models '{}/frnet.exp' "
                                        "--source '{}' --out '{}'",
                                        VELMORA_LABNET_PATH, VELMORA_PROGRAM_DIR_PATH, VELMORA_PROGRAM_DIR_PATH,
                                        (dir / "biglab.net").string(), dir.string());
    if (std::system(cmd.c_str()) != 0) throw std::runtime_error("the 100-device lab could not be written");
    return dir / "biglab.exp";
}

}  // namespace

static void BM_DiagramOf100Devices(benchmark::State& state) {
    // The process number in the name keeps two runs at the same time out of each other's files.
    const fs::path home = fs::temp_directory_path() / ("velmora-diagram-bench-" + std::to_string(::getpid()));
    fs::create_directories(home);
    ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    {
        // A program folder of its own: the seed, the system settings and the lab.
        const fs::path prog = home / "program";
        fs::create_directories(prog);
        for (const char* f : {"commandsbackup.db", "system.conf", "showcommands.txt"})
            fs::copy_file(fs::path(VELMORA_PROGRAM_DIR_PATH) / f, prog / f);
        const fs::path lab = write_big_lab(prog);
        App app;
        QtUiPort ui;
        app.ui = &ui;
        app.program_folder = prog;
        app.data_folder = data_folder();
        install_areas(app.hooks);
        // Uses the folders assigned just above; settings_file and data_folder are called after the
        // XDG variables were pointed into the temporary home.
        start_database(app.db, app.program_folder, app.data_folder, settings_file("velmora"));
        command_tree(app);
        FrmKestrelMain main(app);
        // Replaces the window's end_process action with one that does nothing, so that calling it
        // leaves the benchmark process running.
        main.end_process = [] {};
        ShellWindows* shell = install_shell_windows(app, main);
        shell->ensure_console();
        // The lab is loaded once, before the loop, so the time covers opening, painting and
        // closing the diagram and not the reading of the file.
        load_lab_file(app, lab, "/biglab.exp");
        for (auto _ : state) {
            shell->show_network_diagram();
            FrmNetDgm1* d = shell->diagram();
            // Renders the window into a pixmap within the call, so the painting is measured
            // although no event loop is running.
            QPixmap painted = d->grab();
            benchmark::DoNotOptimize(painted);
            d->close();
            // Objects handed to deleteLater are normally freed by the event loop, which does not
            // run here. Delivering these events by hand for all objects frees such windows within
            // the pass, so they do not pile up.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // A constant that puts the size of the lab in the report; it is not counted from the
        // diagram.
        state.counters["hot_spots"] = 100;
        // The console may be absent, hence the test. It is closed, and pending deletions are
        // delivered, while main and app still exist.
        if (main.console()) main.console()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Runs after the inner block has ended, when the App with its database and the windows have
    // been destroyed and no longer use these files.
    fs::remove_all(home);
}
BENCHMARK(BM_DiagramOf100Devices)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("VELMORA_MESSAGES", "stderr", 0);
    // Comes after the two setenv calls because Qt reads the platform while it is constructed;
    // their last argument, 0, keeps values the caller has already set. Qt removes its own options
    // from argv here and the benchmark library does so next, so what is left over is unknown and
    // ends the run with status 1.
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
