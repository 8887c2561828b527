// The console's life (load and unload) and the routing of a key through its
// rules. The rules themselves live beside this file, one job a file:
//
//   recall.cpp     Up and Down: the repaints other keys queue, history recall
//   helpkeys.cpp   "?" help and Space/Tab completion
//   enter.cpp      Enter: the typed line as one unit of work
//   modes.cpp      exit, end, logout and Ctrl+Z
//   reply.cpp      the answer printed after a line
//   paging.cpp     "--MORE--" paging
//   passwords.cpp  login and enable passwords
//   reload.cpp     the reload question
//   tftp.cpp       the questions of a TFTP copy
//   session.cpp    sessions: the escape to the home device, telnet's
//                  password prompt, the end of a session. Telnet and the
//                  switch between sessions belong there.
#include "console/console.h"

#include <ctime>

#include "common/text.h"
#include "console/detail.h"

namespace velmora::console {

using detail::kCrLf;

namespace {

bool has_char(KeyCode k) {
    switch (k) {
        case KeyCode::Char:
        case KeyCode::Enter:
        case KeyCode::Backspace:
        case KeyCode::Tab:
        case KeyCode::CtrlZ:
        case KeyCode::CtrlCaret: return true;
        default: return false;
    }
}

}  // namespace

std::string text::welcome() {
    return std::string(7, ' ') + "The router simulator is a software-based tool provided for learning purpose." +
           "\r\n\r\n" + std::string(42, ' ') + press_enter;
}

std::string collapse_blanks(std::string_view in) {
    std::vector<std::string> words = split_blank(in);
    if (words.empty()) return {};
    std::string out = words[0];
    for (std::size_t i = 1; i < words.size(); ++i)
        if (!words[i].empty()) {
            out += ' ';
            out += words[i];
        }
    return out;
}

Console::Console(App& app) : app_(app), services_(app.hooks.console), help_(app.hooks.areas.get<HelpServices>()) {}

// ------------------------------------------------------------------ load

void Console::load() {
    SimState& s = app_.state;
    s.tables.select_default_lab();
    s.net.diagram_picture_path = (app_.program_folder / "quorvin.jpg").string();
    s.net.exported_file_path = "/quorvin.exp";
    s.pw.typed_password_count = 0;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    s.session.console_start_minute = local.tm_min;
    s.session.console_start_hour = local.tm_hour;
    s.net.diagram_from_coordinates = false;

    if (app_.db.is_open() && services_.renew_session_tables) {
        Transaction tx(app_.db);
        services_.renew_session_tables(app_);
        tx.commit();
    }
    if (services_.reset_default_lab) services_.reset_default_lab(app_);

    s.mode.current_prompt = ">";
    s.out.start_prompt = s.device.current_hostname + ">";

    box_ = ConsoleBox();
    box_.set_text(text::welcome());

    // A new console starts with nothing left over from the last one.
    form_ = ConsoleState{};
    s.out.awaiting_start = true;
    s.pw.enable_password_pending = false;
    s.pw.login_password_pending = false;
    s.pw.login_prompt_active = false;
    s.pw.mask_next_char = false;
    s.pw.telnet_password_prompt = false;
    s.out.line_already_written = false;
    s.out.newline_pending = false;
    s.out.extra_line_before_message = false;
    s.out.page_buffer.clear();
    s.out.page_lines.clear();
    s.line.output_text = marker::nothing;
    s.out.paging_active = false;
    s.out.show_output_pending = false;
    s.session.telnet_session_count = 0;
    s.out.command_history.clear();
    s.line.command_line.clear();
    s.line.last_command_word.clear();
    s.routing.pending_virtual_links.assign(1, std::string());
    s.routing.open_route_maps.clear();
    s.net.restart_addresses();
    s.routing.redistribute_list.assign(1, std::string());
    s.net.lab_description = text::default_lab_description;

    box_.send(KeyCode::End);
    while (box_.has_queued()) process(box_.next_queued(), false);
}

void Console::unload() {
    if (services_.clear_network) {
        if (app_.db.is_open()) {
            Transaction tx(app_.db);
            services_.clear_network(app_);
            tx.commit();
        } else {
            services_.clear_network(app_);
        }
    }
    app_.state.session.router_sim_mode = false;
    app_.state.session.switch_sim_mode = false;
}

// ------------------------------------------------------------------ keys

void Console::press(Key key) {
    process(key, true);
    // Sent keys follow in order; a rule that keeps sending keys is cut off.
    int guard = 0;
    while (box_.has_queued()) {
        if (++guard > 256) {
            box_.clear_queue();
            break;
        }
        process(box_.next_queued(), false);
    }
}

void Console::type(std::string_view text) {
    for (char c : text) {
        if (c == '\n') press(Key::of(KeyCode::Enter));
        else if (c == '\t') press(Key::of(KeyCode::Tab));
        else press(Key::character(c));
    }
}

void Console::click() {
    if (hide_tooltips) hide_tooltips();
    box_.set_caret(box_.size() > 0 ? box_.size() - 1 : 0);
    box_.send(KeyCode::End);
    while (box_.has_queued()) process(box_.next_queued(), false);
}

// A double click places the caret as a click does. (Sending it a Backspace
// would delete the console's last line break and glue the next reply onto
// the command line.)
void Console::double_click() { click(); }

void Console::process(Key key, bool typed) {
    key_down(key);
    if (has_char(key.code)) key_press(key);
    if (typed && (has_char(key.code) || key.code == KeyCode::Delete)) {
        // What the learner types goes to the command line, never into old output.
        std::size_t n = box_.last_line();
        std::size_t l = box_.line_of(box_.caret());
        if (l + 1 < n) {
            std::size_t cmd = (box_.line(n).empty() && n > 0) ? n - 1 : n;
            box_.set_caret(box_.line_end(cmd));
        }
    }
    default_action(key);
}

void Console::default_action(const Key& key) {
    const bool locked = box_.locked();
    switch (key.code) {
        case KeyCode::Char:
            if (!locked && (static_cast<unsigned char>(key.ch) >= 32 && key.ch != 127))
                box_.insert_at_caret(std::string_view(&key.ch, 1));
            break;
        case KeyCode::Tab: break;  // completes or pages; never a character of the line
        case KeyCode::Enter:
            if (!locked) box_.insert_at_caret(kCrLf);
            break;
        case KeyCode::Backspace:
            if (!locked) box_.delete_before_caret();
            break;
        case KeyCode::Delete:
            if (!locked) box_.delete_after_caret();
            break;
        case KeyCode::Up: box_.caret_up(); break;
        case KeyCode::Down: box_.caret_down(); break;
        case KeyCode::Left: box_.caret_left(); break;
        case KeyCode::Right: box_.caret_right(); break;
        case KeyCode::End: box_.caret_to_line_end(); break;
        case KeyCode::CtrlZ:
        case KeyCode::CtrlCaret: break;
    }
}

// The rules of the keys that carry no character.
void Console::key_down(const Key& key) {
    if (hide_tooltips) hide_tooltips();
    box_.unlock();
    SimState& s = app_.state;
    switch (key.code) {
        case KeyCode::Left:
            if (s.out.paging_active) end_paging();
            box_.send(KeyCode::End);
            break;
        case KeyCode::Right:
            if (s.out.paging_active) {
                end_paging();
                box_.send(KeyCode::Backspace);
            } else {
                form_.synthetic_up_from_right = true;
                box_.send(KeyCode::Up);
                box_.send(KeyCode::End);
            }
            break;
        case KeyCode::Delete: box_.lock(); break;
        case KeyCode::Down: on_down(); break;
        case KeyCode::Up: on_up(); break;
        default: break;
    }
}

// The rules of the keys that carry a character.
void Console::key_press(const Key& key) {
    SimState& s = app_.state;
    s.line.output_text.clear();
    switch (key.code) {
        case KeyCode::Enter: on_enter(); return;
        case KeyCode::CtrlZ: on_ctrl_z(); return;
        case KeyCode::Backspace: on_backspace(); return;
        case KeyCode::CtrlCaret: form_.escape_pending = true; return;
        case KeyCode::Tab:
            if (s.out.paging_active) page_space_step();
            else on_completion();
            return;
        default: break;
    }
    if (key.ch == '?') {
        on_help();
    } else if (key.ch == 'x' && form_.escape_pending && !s.pw.login_password_pending && !s.pw.enable_password_pending) {
        on_return_home();
    } else if (key.ch == ' ') {
        if (s.out.paging_active) page_space_step();
        else on_completion();
    } else {
        on_ordinary(key);
    }
}

void Console::on_ordinary(const Key& key) {
    SimState& s = app_.state;
    if (s.pw.enable_password_pending || s.pw.login_password_pending) {
        password_character(key.ch);
        return;
    }
    if (s.out.paging_active) {
        // The key ends the paging and is not inserted.
        end_paging();
        box_.lock();
    }
    end_of_key();
}

void Console::on_backspace() {
    SimState& s = app_.state;
    if (password_backspace()) return;
    if (s.out.paging_active) {  // "--MORE--" is not for editing
        box_.lock();
        return;
    }
    if (typed_line().size() < s.device.current_hostname.size() + s.mode.current_prompt.size() + 1) {
        box_.lock();
        return;
    }
    end_of_key();
}

void Console::end_of_key() {
    SimState& s = app_.state;
    if (form_.session_ended) end_session();
    form_.escape_pending = false;
    s.line.output_text.clear();
    for (auto& w : s.line.command_words) w.clear();
}

// ----------------------------------------------------------- console text

std::size_t Console::keep_all_but_last() const {
    std::size_t n = box_.last_line();
    return n == 0 ? 0 : box_.line_end(n - 1);
}

std::string_view Console::typed_line() const {
    std::size_t n = box_.last_line();
    std::string_view l = box_.line(n);
    if (l.empty() && n > 0) return box_.line(n - 1);
    return l;
}

std::string Console::text_after_prompt(std::string_view line) const {
    std::size_t n = app_.state.device.current_hostname.size() + app_.state.mode.current_prompt.size();
    return line.size() > n ? std::string(line.substr(n)) : std::string();
}

std::string Console::screen() const {
    std::string out;
    const std::string& t = box_.text();
    out.reserve(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') continue;
        out += t[i];
    }
    return out;
}

std::string Console::tail(std::size_t n) const {
    std::size_t last = box_.last_line();
    std::size_t first = last + 1 > n ? last + 1 - n : 0;
    std::string out;
    for (std::size_t i = first; i <= last; ++i) {
        if (i > first) out += '\n';
        out += box_.line(i);
    }
    return out;
}

}  // namespace velmora::console
