// Benchmarks of the network designer's window: the window built and shown
// on an empty design, and on a 200-device, 300-link design: the full
// repaint, opening its network map, and exporting it as a lab (file and
// picture, and the file alone).
// Budget for each: well under 100 ms.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <random>
#include <string>

#include "common/db.h"
#include "common/paths.h"
#include "designer/exportlab.h"
#include "designer/model.h"
#include "designer/ui/frmdesmain.h"

namespace fs = std::filesystem;
using namespace velmora;
using namespace velmora::designer;

namespace {

// Times the designer window without a user or a screen. QuietUi and Answers stand in for message
// boxes and dialogs and return at once, Bench owns a temporary folder with a copy of the seed
// database, and large_design drives the model with the same drops and clicks a user would make.
// The benchmarks then repaint, open or export that design. The main function creates the
// QApplication before any benchmark runs, because Qt widgets cannot exist without it.
class QuietUi : public UiPort {
public:
    Answer message(const std::string&, const std::string&, Buttons, Icon) override { return Answer::Ok; }
};

// Answers the model's questions from values stored beforehand. The hostname stays until it is
// replaced, while each interface choice is used up by one question, so the choices must be queued
// in the order the questions come.
class Answers : public DesignerDialogs {
public:
    std::string hostname;
    std::deque<InterfaceChoice> interfaces;
    std::string export_file;
    std::string export_as() override { return export_file; }
    std::string ask_hostname(const std::string&) override { return hostname; }
    std::optional<std::vector<std::string>> choose_slots(const std::vector<SlotRow>&) override { return std::nullopt; }
    std::optional<InterfaceChoice> choose_interface(const std::vector<std::string>&, bool, bool,
                                                    const std::string&) override {
        // With the queue used up the answer is "no choice", and front() is not called on an empty
        // deque.
        if (interfaces.empty()) return std::nullopt;
        auto c = interfaces.front();
        interfaces.pop_front();
        return c;
    }
};

// The windows hold on to the database, ui, random source and answers of this object. The
// benchmarks declare the Bench before the window, so the window is destroyed first.
struct Bench {
    fs::path root;
    Db db;
    QuietUi ui;
    Answers answers;
    // The fixed seed gives the same sequence of random numbers in each run.
    std::mt19937 random{1};
    Bench() {
        std::string tmpl = (fs::temp_directory_path() / "designer-bench-XXXXXX").string();
        // mkdtemp writes the final name over the X characters in place, so tmpl holds the real
        // folder afterwards; it returns null on failure.
        if (!::mkdtemp(tmpl.data())) std::abort();
        root = tmpl;
        // The work is done on a copy, which leaves the shipped seed database as it was.
        fs::copy_file(fs::path(VELMORA_PROGRAM_DIR_PATH) / kSeedDatabase, root / "work.db");
        db.open((root / "work.db").string());
    }
    ~Bench() {
        // The database is closed before its folder is deleted. The error_code form of remove_all
        // reports a failure without throwing, which matters inside a destructor.
        db.close();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::unique_ptr<FrmDesMain> window() {
        return std::make_unique<FrmDesMain>(db, ui, random, fs::path(VELMORA_PROGRAM_DIR_PATH), root / "marker",
                                            root / "settings.conf", root, &answers);
    }
};

void BM_WindowShown(benchmark::State& state) {
    Bench b;
    for (auto _ : state) {
        // The window lives for one pass, so its destruction is part of the measured time as well
        // as its building and first events.
        auto w = b.window();
        w->show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(w.get());
    }
}
BENCHMARK(BM_WindowShown)->Unit(benchmark::kMillisecond);

// 200 routers in a grid of 20 x 10; a serial ring and Ethernet pairs.
void large_design(benchmark::State& state, Bench& b, FrmDesMain* w) {
    w->resize(1600, 1200);
    w->picNetwork->resize(1500, 1100);
    DesignModel& m = w->model();
    for (int i = 0; i < 200; ++i) {
        // Set before the drop, which takes the new device's name from ask_hostname. For i = 45 the
        // router is R46 in column 5 of row 2, at x = 360 and y = 210. The last one stands at 1340,
        // 910, inside the 1500 x 1100 picture.
        b.answers.hostname = "R" + std::to_string(i + 1);
        m.drop("2501", 10 + (i % 20) * 70, 10 + (i / 20) * 100);
    }
    auto link = [&](const char* connector, int a, const char* ia, int c, const char* ic) {
        // Both interface answers are queued before the connector is dropped: first the DTE end for
        // device a, then the DCE end for device c. Assigning, rather than appending, also discards
        // choices left over from an earlier link.
        b.answers.interfaces = {{ia, kDte}, {ic, kDce}};
        const auto& d1 = m.devices()[a];
        m.drop(connector, d1.ix() + 15, d1.iy() + 15);
        const auto& d2 = m.devices()[c];
        m.mouse_down(true, false, d2.ix() + 15, d2.iy() + 15, connector);
    };
    // The ring joins each router's Serial0 to the next one's Serial1, and the remainder closes it
    // from index 199 to 0. The Ethernet loop pairs 0 with 1, 2 with 3 and so on, so no port is
    // used twice; 200 + 100 gives the 300 links checked next.
    for (int i = 0; i < 200; ++i) link("Serial", i, "Serial0", (i + 1) % 200, "Serial1");
    for (int k = 0; k < 100; ++k) link("Ethernet", 2 * k, "Ethernet0", 2 * k + 1, "Ethernet0");
    if (m.link_count() != 300) state.SkipWithError("the design did not get its 300 links");
    w->show();
    QCoreApplication::processEvents();
}

void BM_RepaintLargeDesign(benchmark::State& state) {
    Bench b;
    auto w = b.window();
    large_design(state, b, w.get());
    DesignModel& m = w->model();
    for (auto _ : state) {
        // Set in each pass, so that no pass depends on how the previous repaint left the flag.
        m.repaint_from_tables = true;
        m.repaint();
        // QWidget::repaint paints at once, where update() would just queue a paint event that this
        // loop does not process.
        w->picNetwork->repaint();
    }
}
BENCHMARK(BM_RepaintLargeDesign)->Unit(benchmark::kMillisecond);

void BM_OpenLargeMap(benchmark::State& state) {
    Bench b;
    auto w = b.window();
    large_design(state, b, w.get());
    const std::string file = (b.root / "large.dgm").string();
    // The map is written once, outside the timing; the loop opens that same file into the model
    // again and again.
    w->model().write_map(file);
    for (auto _ : state)
        if (!w->model().open_map(file, true)) state.SkipWithError("the map did not open");
}
BENCHMARK(BM_OpenLargeMap)->Unit(benchmark::kMillisecond);

void BM_ExportLargeDesign(benchmark::State& state) {
    Bench b;
    auto w = b.window();
    large_design(state, b, w.get());
    DesignModel& m = w->model();
    m.title_text = "Large";
    m.description_text = "Two hundred routers";
    b.answers.export_file = (b.root / "large.exp").string();
    for (auto _ : state)
        if (!m.export_lab()) state.SkipWithError("the export failed");
}
BENCHMARK(BM_ExportLargeDesign)->Unit(benchmark::kMillisecond);

// The file alone, without the questions and the picture.
void BM_ExportLargeDesignFile(benchmark::State& state) {
    Bench b;
    auto w = b.window();
    large_design(state, b, w.get());
    const auto file = b.root / "large.exp";
    // The last argument holds the two texts of BM_ExportLargeDesign in one string: description,
    // '#', title.
    for (auto _ : state) write_exported_lab(b.db, b.random, file, "Two hundred routers#Large");
}
BENCHMARK(BM_ExportLargeDesignFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Qt reads this variable when the QApplication is constructed, so it must be set before that.
    // A platform chosen by the caller is kept.
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
