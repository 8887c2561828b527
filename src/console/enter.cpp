// Enter: the start text, the password prompts and paging take it first;
// otherwise the typed line is taken from the console text, stored in the
// history, served by the console itself or the interpreter, and answered,
// all as one unit of work.
#include "console/console.h"

#include <exception>

#include "common/text.h"
#include "console/detail.h"

namespace velmora::console {

using detail::kCrLf;
using detail::set_result;

namespace {

// What a line may change of the state beside the database: the device and
// mode, the typed line's results, the network's addresses and the routing
// commands waiting. A line that fails puts them back as they were, as the
// database rolls back; the console's output state and history stay.
class LineSnapshot {
public:
    explicit LineSnapshot(const SimState& s)
        : tables_(s.tables), device_(s.device), line_(s.line), mode_(s.mode), net_(s.net), routing_(s.routing) {}
    void restore(SimState& s) {
        s.tables = std::move(tables_);
        s.device = std::move(device_);
        s.line = std::move(line_);
        s.mode = std::move(mode_);
        s.net = std::move(net_);
        s.routing = std::move(routing_);
    }

private:
    TableSet tables_;
    DeviceState device_;
    LineState line_;
    ModeState mode_;
    NetworkState net_;
    RoutingState routing_;
};

}  // namespace

void Console::on_enter() {
    SimState& s = app_.state;
    if (s.out.awaiting_start) {
        login_password_lookup();
        // The banner comes first, before the login or the prompt.
        box_.append(std::string(kCrLf) + detail::banner_lines(app_) + s.out.start_prompt);
        form_.console_first_start = false;
        s.out.line_already_written = true;
        box_.send(KeyCode::Up);
        box_.send(KeyCode::End);
        s.out.awaiting_start = false;
        return;
    }
    if (s.pw.login_password_pending) {
        s.pw.login_prompt_active = true;
        s.pw.login_password_pending = false;
        password_check(s.pw.expected_password);
        return;
    }
    if (s.pw.enable_password_pending) {
        s.pw.enable_password_pending = false;
        password_check(form_.stored_enable_password, form_.stored_enable_is_digest);
        return;
    }
    if (s.out.paging_active) {
        page_enter_step();
        return;
    }

    // One line is one unit of work: what it changed, in the database and in
    // the state, is kept only when it ran through.
    if (app_.db.is_open()) line_tx_.emplace(app_.db);
    LineSnapshot before(s);
    try {
        int q = detail::tftp_question(s.mode.current_prompt);
        if (q >= 0) answer_tftp_question(q);
        else on_enter_line();
        commit_line();
    } catch (const std::exception& e) {
        line_tx_.reset();
        before.restore(s);
        set_result(s, true, true);
        s.out.paging_active = false;
        s.out.show_output_pending = false;
        s.out.page_buffer.clear();
        log_failed_statement("console line", e);
        print_message(std::string("% Internal error: ") + e.what());
    }
}

void Console::on_enter_line() {
    SimState& s = app_.state;
    take_line();
    s.line.command_line = detail::trim_blanks(collapse_blanks(s.line.command_line));
    if (serve_console_word()) return;
    if (s.line.command_line.empty()) {
        if (form_.history_next_index > 1) {
            form_.history_down_index = 1;
            form_.history_up_index = static_cast<int>(s.out.command_history.size()) - 1;
        }
        s.line.output_text = marker::nothing;
        set_result(s, true, true);
        print_result();
        return;
    }
    store_history();
    const bool user_level = s.mode.current_prompt == ">";
    interpret_line();
    // enable from user level asks for the device's enable password each time.
    // Over a telnet session a device without one refuses: privilege on a vty
    // needs a password, only the console enables without.
    if (user_level && s.mode.current_prompt == "#" && s.line.cmd_found && s.line.cmd_accepted &&
        !s.line.cmd_incomplete && !s.line.cmd_ambiguous && s.line.command_words[0] == "enable" &&
        !enable_password_lookup() && in_telnet_session()) {
        s.mode.current_prompt = ">";
        s.line.output_text = text::no_password_set;
    }
    print_result();
}

void Console::take_line() {
    SimState& s = app_.state;
    std::size_t n = box_.last_line();
    std::string_view candidate;
    bool found = false;
    std::string_view ln = box_.line(n);
    if (!ln.empty() && ln.substr(0, s.device.current_hostname.size()) == s.device.current_hostname) {
        candidate = ln;
        found = true;
    } else if (n >= 1) {
        std::string_view before = box_.line(n - 1);
        if (before.substr(0, s.device.current_hostname.size()) == s.device.current_hostname) {
            candidate = before;
            found = true;
        }
    }
    if (!found) return;
    if (candidate.find(prompt()) != std::string_view::npos) s.line.command_line = text_after_prompt(candidate);
    else s.line.command_line.clear();
}

void Console::store_history() {
    SimState& s = app_.state;
    ConsoleState& f = form_;
    s.out.command_history.resize(static_cast<std::size_t>(f.history_next_index) + 1);
    s.out.command_history[f.history_next_index] = s.line.command_line;
    f.history_up_index = f.history_next_index;
    f.history_down_index = 0;
    ++f.history_next_index;
}

void Console::interpret_line() {
    SimState& s = app_.state;
    if (services_.interpret) {
        services_.interpret(app_);
    } else {
        s.reset_line_results();
        s.line.output_text = marker::nothing;
    }
}

void Console::commit_line() {
    if (line_tx_) {
        line_tx_->commit();
        line_tx_.reset();
    }
}

}  // namespace velmora::console
