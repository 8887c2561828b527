// One key at the console on a console that already holds 10,000 lines: a
// typed character, a whole line answered, a history recall and a page step.
#include <benchmark/benchmark.h>

#include <memory>

#include "common/app.h"
#include "console/console.h"

using namespace velmora;
using namespace velmora::console;

namespace {

// Times single key presses on a console that has first been filled to a given number of lines. The
// rig plugs in its own small interpret function, which answers a fixed text to a typed line, so
// the times are those of the console and not of the command interpreter. The line "show long" is
// the exception: it fills the page buffer with 2000 lines for the paging benchmark. The hooks are
// set before the console is created, loaded and typed into.
struct Rig {
    App app;
    std::unique_ptr<Console> con;
    explicit Rig(int lines) {
        ConsoleServices& s = app.hooks.console;
        s.interpret = [](App& a) {
            SimState& st = a.state;
            // Clears what the previous line left before this line's flags and text are set.
            st.reset_line_results();
            st.line.cmd_found = st.line.cmd_accepted = true;
            st.line.output_text = "Hello there";
            if (st.line.command_line == "show long") {
                // The long answer travels in page_buffer with both output flags raised, and
                // output_text holds "nill" in place of a text.
                st.line.output_text = "nill";
                st.out.page_buffer.clear();
                for (int i = 0; i < 2000; ++i) st.out.page_buffer += "line " + std::to_string(i) + "\r\n";
                st.out.show_output_pending = st.out.paging_active = true;
            }
        };
        s.reset_default_lab = [](App& a) {
            a.state.device.current_device = a.state.device.current_hostname = "R1";
            a.state.device.device_kind = kRouter;
        };
        con = std::make_unique<Console>(app);
        con->load();
        con->type("\n");
        while (con->box().line_count() < static_cast<std::size_t>(lines)) con->type("hello\n");
    }
};

void BM_TypeCharacter(benchmark::State& state) {
    Rig rig(10000);
    for (auto _ : state) {
        // The Backspace takes the character away again, so the line does not grow from pass to
        // pass; the pair counts as two items below.
        rig.con->press(Key::character('a'));
        rig.con->press(Key::of(KeyCode::Backspace));
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_TypeCharacter);

void BM_EnterLine(benchmark::State& state) {
    Rig rig(10000);
    for (auto _ : state) {
        // Typing the word is kept out of the time, which leaves the Enter key and the answer to
        // the line.
        state.PauseTiming();
        rig.con->type("hello");
        state.ResumeTiming();
        rig.con->press(Key::of(KeyCode::Enter));
    }
}
BENCHMARK(BM_EnterLine);

void BM_HistoryRecall(benchmark::State& state) {
    Rig rig(10000);
    for (auto _ : state) {
        // Down undoes the step made by Up, so the passes do not wander further back through the
        // history.
        rig.con->press(Key::of(KeyCode::Up));
        rig.con->press(Key::of(KeyCode::Down));
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_HistoryRecall);

void BM_PageStep(benchmark::State& state) {
    Rig rig(10000);
    for (auto _ : state) {
        state.PauseTiming();
        // Once the pages have run out, a new long answer is started with the clock stopped; the
        // timed part is one Space.
        if (!rig.app.state.out.paging_active) rig.con->type("show long\n");
        state.ResumeTiming();
        rig.con->press(Key::character(' '));
    }
}
// A fixed number of page steps, in place of a count the library would choose from its own timing.
BENCHMARK(BM_PageStep)->Iterations(5000);

}  // namespace
