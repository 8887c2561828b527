#include "console/console.h"

#include <array>
#include <ctime>
#include <exception>
#include <optional>

#include "common/devsettings.h"
#include "common/text.h"

namespace velmora::console {

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::size_t kPageLines = 20;

// Modes that exit leaves for "(config)#".
constexpr std::array<std::string_view, 10> kSubModes = {
    "(config-router)#", "(config-if)#",     "(config-line)#",     "(config-subif)#", "(config-controller)#",
    "(config-ext-nacl)#", "(config-if-range)#", "(config-ext-acl)#", "(config-dhcp)#", "(config-route-map)#"};

// Modes that Ctrl+Z leaves for "#".
constexpr std::array<std::string_view, 8> kCtrlZModes = {
    "(config)#",       "(config-if)#",         "(config-router)#",   "(config-line)#",
    "(config-subif)#", "(config-controller)#", "(config-ext-nacl)#", "(vlan)#"};

// Questions of the TFTP copy, in the order of their answer methods.
constexpr std::array<std::string_view, 4> kTftpQuestions = {"Enter host address:", "Enter Destination filename:",
                                                           "Enter address of remote host[]:",
                                                           "Enter Destination filename[]:"};

template <std::size_t N>
bool one_of(std::string_view s, const std::array<std::string_view, N>& list) {
    for (auto x : list)
        if (s == x) return true;
    return false;
}

int tftp_question(std::string_view prompt) {
    for (std::size_t i = 0; i < kTftpQuestions.size(); ++i)
        if (iequals(prompt, kTftpQuestions[i])) return static_cast<int>(i);
    return -1;
}

std::string trim_blanks(std::string_view s) {
    std::size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    std::size_t e = s.find_last_not_of(' ');
    return std::string(s.substr(b, e - b + 1));
}

bool ends_with(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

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

void set_result(SimState& s, bool found, bool accepted) {
    s.line.cmd_found = found;
    s.line.cmd_accepted = accepted;
    s.line.cmd_incomplete = false;
    s.line.cmd_ambiguous = false;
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

Console::Console(App& app) : app_(app), services_(app.hooks.console) {}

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

    if (app_.db.is_open()) {
        Transaction tx(app_.db);
        for (const std::string& t :
             {s.tables.bgp_dev_table, s.tables.bgp_ip_table, std::string("eigrp_asnum"), std::string("dev_conntype")})
            if (app_.db.table_exists(t)) app_.db.exec("DELETE FROM " + Db::ident(t));
        if (services_.fill_bgp_from_routing) services_.fill_bgp_from_routing(app_);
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
    s.net.used_addresses.assign(1, std::string());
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
        case KeyCode::Tab:
            if (!locked) box_.insert_at_caret("\t");
            break;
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

// ------------------------------------------------------------- key down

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

std::size_t Console::keep_all_but_last() const {
    std::size_t n = box_.last_line();
    return n == 0 ? 0 : box_.line_end(n - 1);
}

std::size_t Console::keep_all_but_last_two() const {
    std::size_t n = box_.last_line();
    return n < 2 ? box_.line_end(0) : box_.line_end(n - 2);
}

// The text before the command line: the recalled line replaces the command
// line, whether or not the console ends with the empty line after it.
static std::size_t keep_before_command_line(const ConsoleBox& box) {
    std::size_t n = box.last_line();
    std::size_t cmd = (box.line(n).empty() && n > 0) ? n - 1 : n;
    return cmd == 0 ? 0 : box.line_end(cmd - 1);
}

// No earlier line is recalled onto the start text or a password prompt: the
// line there is not a command line.
bool Console::recall_refused() const {
    const SimState& s = app_.state;
    return s.out.awaiting_start || s.pw.login_password_pending || s.pw.enable_password_pending;
}

void Console::on_down() {
    SimState& s = app_.state;
    if (form_.synthetic_down) {
        form_.synthetic_down = false;
        return;
    }
    if (s.out.paging_active) {
        end_paging();
        return;
    }
    if (recall_refused()) return;
    const bool any = form_.history_next_index > 1;
    const int highest = static_cast<int>(s.out.command_history.size()) - 1;
    if (any) form_.history_up_index = highest;
    std::string t = std::string(kCrLf) + prompt();
    if (any && form_.history_down_index <= highest) {
        t += s.out.command_history[form_.history_down_index];
        ++form_.history_down_index;
    }
    t += kCrLf;
    box_.replace_tail(keep_before_command_line(box_), t);
    form_.synthetic_up_from_down = true;
    box_.send(KeyCode::Up);
    box_.send(KeyCode::End);
}

void Console::on_up() {
    SimState& s = app_.state;
    ConsoleState& f = form_;
    if (f.synthetic_up_from_down) {
        f.synthetic_up_from_down = false;
        return;
    }
    if (f.synthetic_up_from_right) {
        f.synthetic_up_from_right = false;
        return;
    }
    if (f.help_list_shown || f.do_help_list_shown) {
        const bool with_do = !f.help_list_shown;
        (with_do ? f.do_help_list_shown : f.help_list_shown) = false;
        s.out.line_already_written = false;
        f.text_repainted = true;
        std::string t;
        if (!s.out.paging_active) {
            t = std::string(kCrLf) + prompt();
            if (with_do) t += "do ";
        }
        t += kCrLf;
        box_.replace_tail(keep_all_but_last(), t);
        box_.send(KeyCode::End);
        box_.send(KeyCode::Backspace);
        return;
    }
    if (f.help_config_shown || f.help_exec_shown) {
        const bool with_do = f.help_config_shown;
        (with_do ? f.help_config_shown : f.help_exec_shown) = false;
        f.text_repainted = true;
        std::string w;
        for (int i = 0; i <= f.help_word_count && i < static_cast<int>(f.help_words.size()); ++i) {
            if (i > 0) w += ' ';
            w += f.help_words[i];
        }
        if (f.help_next_word) {
            w += ' ';
            f.help_next_word = false;
        }
        s.out.line_already_written = false;
        std::string t = std::string(kCrLf) + prompt() + (with_do ? "do " : "") + w + std::string(kCrLf);
        box_.replace_tail(keep_all_but_last(), t);
        box_.send(KeyCode::End);
        // The Backspace takes back the blank after the words; a partly typed
        // word keeps all its letters.
        if (!w.empty() && w.back() == ' ') box_.send(KeyCode::Backspace);
        return;
    }
    if (s.pw.mask_next_char) {
        s.pw.mask_next_char = false;
        box_.replace_tail(keep_all_but_last(), "*\r\n");
        box_.send(KeyCode::End);
        return;
    }
    if (s.out.paging_active && !s.out.line_already_written) {
        end_paging();
        f.synthetic_down = true;
        box_.send(KeyCode::Down);
        box_.send(KeyCode::End);
        return;
    }
    if (f.text_repainted) {
        f.text_repainted = false;
        f.synthetic_down = true;
        box_.send(KeyCode::Down);
        box_.send(KeyCode::End);
        return;
    }
    if (s.out.line_already_written) {
        s.out.line_already_written = false;
        return;
    }
    // Recall backward.
    if (recall_refused()) return;
    f.history_down_index = 1;
    std::string t = std::string(kCrLf) + prompt();
    if (f.history_up_index >= 1 && f.history_up_index < static_cast<int>(s.out.command_history.size())) {
        t += s.out.command_history[f.history_up_index];
        --f.history_up_index;
    }
    t += kCrLf;
    box_.replace_tail(keep_before_command_line(box_), t);
    box_.send(KeyCode::End);
}

// ------------------------------------------------------------ key press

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

void Console::end_of_key() {
    SimState& s = app_.state;
    if (form_.session_ended) {
        box_.send(KeyCode::End);
        box_.set_text(text::press_enter);
        form_.session_ended = false;
        s.out.awaiting_start = true;
        s.out.start_prompt = s.device.current_hostname + ">";
    }
    form_.escape_pending = false;
    s.line.output_text.clear();
    for (auto& w : s.line.command_words) w.clear();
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

void Console::on_ordinary(const Key& key) {
    SimState& s = app_.state;
    if (s.pw.enable_password_pending || s.pw.login_password_pending) {
        box_.lock();
        if (s.pw.typed_password_count >= s.pw.expected_password_length) {
            if (app_.ui) app_.ui->message(text::too_long_password);
            return;
        }
        if (static_cast<int>(s.pw.typed_password.size()) <= s.pw.typed_password_count)
            s.pw.typed_password.resize(s.pw.typed_password_count + 1);
        s.pw.typed_password[s.pw.typed_password_count] = std::string(1, key.ch);
        s.pw.mask_next_char = true;
        ++s.pw.typed_password_count;
        box_.send(KeyCode::Up);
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
    if (s.pw.enable_password_pending || s.pw.login_password_pending) {
        std::size_t n = box_.last_line();
        std::size_t len = n > 0 ? box_.line(n - 1).size() : box_.line(0).size();
        if (len <= 9) {
            box_.lock();
            return;
        }
        if (s.pw.typed_password_count > 0) --s.pw.typed_password_count;
        if (s.pw.typed_password_count < static_cast<int>(s.pw.typed_password.size()))
            s.pw.typed_password[s.pw.typed_password_count].clear();
        return;
    }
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

void Console::on_help() {
    SimState& s = app_.state;
    if (s.pw.enable_password_pending || s.pw.login_password_pending) {
        box_.lock();
        return;
    }
    if (s.out.paging_active) {
        end_paging();
        box_.lock();
        return;
    }
    s.line.command_line = text_after_prompt(typed_line());
    form_.history_down_index = 1;
    form_.history_up_index = form_.history_next_index - 1;
    if (s.line.command_line.empty()) {
        if (services_.help_list_mode_commands) services_.help_list_mode_commands(*this);
        else box_.lock();
    } else {
        if (services_.help_context) services_.help_context(*this, s.line.command_line);
        else box_.lock();
    }
}

void Console::on_ctrl_z() {
    SimState& s = app_.state;
    if (s.out.paging_active) {
        end_paging();
        box_.lock();
        end_of_key();
        return;
    }
    if (one_of(s.mode.current_prompt, kCtrlZModes)) {
        link_state_updates();
        s.out.newline_pending = true;
        s.mode.current_port.clear();
        s.mode.current_prompt = "#";
        s.mode.config_prefix = marker::nothing;
        s.mode.current_interface.clear();
        box_.append(std::string(text::configured) + "\r\n" + s.device.current_hostname + "#");
        box_.send(KeyCode::End);
    } else {
        box_.lock();
    }
    end_of_key();
}

void Console::on_return_home() {
    SimState& s = app_.state;
    s.device.current_hostname = s.device.home_hostname;
    s.device.current_device = s.device.home_device;
    if (app_.db.is_open() && app_.db.table_exists("device")) {
        auto kind = app_.db.scalar_int("SELECT \"index\" FROM device WHERE Device_Name = ?1 ORDER BY rowid LIMIT 1",
                                       {s.device.current_device});
        if (kind) s.device.device_kind = static_cast<int>(*kind);
    }
    s.mode.current_prompt = s.device.device_kind == kHost ? ":" : "#";
    box_.append(prompt());
    form_.help_list_shown = true;
    box_.send(KeyCode::Up);
    form_.escape_pending = false;
}

void Console::on_completion() {
    SimState& s = app_.state;
    ConsoleState& f = form_;
    f.completion_key_used = true;
    std::string_view line = typed_line();
    std::string t;
    if (line.find(s.mode.current_prompt) != std::string_view::npos) t = text_after_prompt(line);
    t = collapse_blanks(trim_blanks(t));
    if (t.empty()) return;
    if (!services_.complete_command_line) {
        end_of_key();
        return;
    }
    f.completion_result.clear();
    services_.complete_command_line(*this, t);
    s.out.page_buffer.clear();
    const std::string& r = f.completion_result;
    if (r != "Command not found" && !r.empty() && r != "Ambigiuos Command" && r != "identifier" && r != t) {
        std::size_t sp = t.rfind(' ');
        std::string last = sp == std::string::npos ? t : t.substr(sp + 1);
        std::string rest = r.size() > last.size() ? r.substr(last.size()) : std::string();
        std::size_t keep = box_.line(box_.last_line()).empty() ? box_.size() - 2 : box_.size();
        box_.replace_tail(keep, rest + " ");
        s.out.line_already_written = true;
        s.out.newline_pending = true;
        box_.lock();  // the blank or tab is already written
        box_.send(KeyCode::End);
        end_of_key();
        return;
    }
    if (r == "Ambigiuos Command") {
        s.out.newline_pending = true;
        if (t.find(' ') == std::string::npos) {
            if (services_.list_first_word_completions) services_.list_first_word_completions(*this, t);
        } else if (services_.list_completions) {
            services_.list_completions(*this, t);
        }
        if (f.completion_list_pending || f.first_word_list_pending) {
            f.completion_list_pending = false;
            f.first_word_list_pending = false;
            box_.append(std::string(kCrLf) + f.completion_list + std::string(kCrLf) + prompt() + t);
            box_.lock();
            box_.send(KeyCode::End);
            f.completion_list.clear();
        }
    }
    end_of_key();
}

// ----------------------------------------------------------------- Enter

void Console::on_enter() {
    SimState& s = app_.state;
    if (s.out.awaiting_start) {
        password_lookups(true);
        box_.append(std::string(kCrLf) + s.out.start_prompt);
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
        password_check(form_.stored_enable_password);
        return;
    }
    if (s.out.paging_active) {
        page_enter_step();
        return;
    }

    // One line is one unit of work: what it changed is kept only when it
    // ran through.
    if (app_.db.is_open()) line_tx_.emplace(app_.db);
    try {
        int q = tftp_question(s.mode.current_prompt);
        if (q >= 0) {
            const std::function<void(App&, std::string_view)>* answer[] = {
                &services_.tftp_host_answer, &services_.tftp_dest_filename_answer,
                &services_.tftp_remote_host_answer, &services_.copy_tftp_running_config};
            if (*answer[q]) {
                (*answer[q])(app_, box_.text());
            } else {
                s.mode.current_prompt = "#";
                s.line.output_text = marker::nothing;
                set_result(s, true, true);
            }
            print_result();
        } else {
            on_enter_line();
        }
        commit_line();
    } catch (const std::exception& e) {
        line_tx_.reset();
        set_result(s, true, true);
        s.out.paging_active = false;
        s.out.show_output_pending = false;
        s.out.page_buffer.clear();
        print_message(std::string("% Internal error: ") + e.what());
    }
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

void Console::link_state_updates() {
    SimState& s = app_.state;
    if (s.mode.current_interface.find("IsdnBri") != std::string::npos && s.mode.current_prompt == "(config-if)#" &&
        s.device.device_kind != kSwitch && app_.hooks.handlers.isdn_l2_state_update)
        app_.hooks.handlers.isdn_l2_state_update(app_);
    if (((s.mode.current_interface.find("serial") != std::string::npos && s.mode.current_prompt == "(config-if)#" &&
          s.device.device_kind != kSwitch) ||
         s.mode.current_prompt == "(config-subif)#") &&
        app_.hooks.handlers.frame_l2_state_update)
        app_.hooks.handlers.frame_l2_state_update(app_);
}

bool Console::serve_console_word() {
    SimState& s = app_.state;
    const std::string& cl = s.line.command_line;
    if (iequals(cl, "exit")) {
        link_state_updates();
        const std::string p = s.mode.current_prompt;
        if (one_of(p, kSubModes)) {
            s.mode.current_prompt = "(config)#";
            s.mode.config_prefix = marker::nothing;
            s.mode.current_interface.clear();
            s.mode.current_port.clear();
            s.line.output_text = marker::nothing;
        } else if (p == "(config)#") {
            s.mode.current_prompt = "#";
            s.line.output_text = text::configured;
        } else if (p == "(vlan)#") {
            s.mode.current_prompt = "#";
            s.line.output_text = "APPLY completed.\r\nExiting...";
        } else if (p == "#") {
            s.mode.current_prompt = ">";
            s.line.output_text = marker::nothing;
        } else if (p == ">") {
            form_.session_ended = true;
            s.line.output_text = marker::nothing;
            end_of_key();
            return true;
        } else {
            return false;
        }
        set_result(s, true, true);
        print_result();
        return true;
    }
    if (iequals(cl, "logout") && (s.mode.current_prompt == ">" || s.mode.current_prompt == "#")) {
        s.mode.current_prompt = ">";
        form_.session_ended = true;
        s.line.output_text = marker::nothing;
        end_of_key();
        return true;
    }
    if (iequals(cl, "end") && s.mode.current_prompt != ">") {
        s.mode.current_prompt = "#";
        s.mode.config_prefix = marker::nothing;
        s.mode.current_interface.clear();
        s.mode.current_port.clear();
        s.mode.router_protocol.clear();
        s.line.output_text = marker::nothing;
        set_result(s, true, true);
        print_result();
        return true;
    }
    return false;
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

void Console::on_enter_line() {
    SimState& s = app_.state;
    take_line();
    s.line.command_line = trim_blanks(collapse_blanks(s.line.command_line));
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
    interpret_line();
    print_result();
}

// --------------------------------------------------------------- replies

void Console::commit_line() {
    if (line_tx_) {
        line_tx_->commit();
        line_tx_.reset();
    }
}

bool Console::take_pending_break() {
    SimState& s = app_.state;
    if (form_.text_repainted || s.out.newline_pending) {
        form_.text_repainted = false;
        s.out.newline_pending = false;
        return true;
    }
    return false;
}

void Console::write_answer(std::string_view tail_text, std::size_t keep) {
    SimState& s = app_.state;
    s.out.line_already_written = true;
    box_.replace_tail(keep, tail_text);
    box_.send(KeyCode::Up);
    box_.send(KeyCode::End);
    s.line.command_line = " ";
    end_of_key();
}

void Console::loopback_check() {
    SimState& s = app_.state;
    if (!s.line.cmd_found || s.line.command_words[0] != "interface" || s.line.command_words[1] != "loopback") return;
    if (!app_.db.is_open() || !app_.db.table_exists("int_device") || !app_.db.table_exists("int_det")) return;
    auto row = app_.db.scalar(
        "SELECT 1 FROM int_device JOIN int_det ON int_device.\"index\" = int_det.ref "
        "WHERE int_device.dev_name = ?1 AND int_det.int_name = ?2 LIMIT 1",
        {s.device.current_device, "loopback" + std::to_string(s.mode.loopback_number)});
    if (!row) {
        s.line.output_text = "Only one Loopback Interface is supported";
        s.mode.current_prompt = "(config)#";
    }
}

void Console::print_result() {
    SimState& s = app_.state;
    loopback_check();
    if (!s.line.cmd_found) {
        std::string m = text::command_not_found;
        if (s.line.command_words[0] == "router" && s.line.command_words[1] == "eigrp") m = "only autonomus no 0 is supported";
        else if (s.line.command_words[0] == "router" && s.line.command_words[1] == "ospf") m = "only process no 1 is supported";
        print_message(m);
        return;
    }
    if (s.line.cmd_accepted && !s.line.cmd_incomplete && !s.line.cmd_ambiguous) {
        print_accepted();
        return;
    }
    if (s.line.cmd_incomplete) {
        print_message(text::incomplete);
    } else if (s.line.cmd_ambiguous) {
        print_message(text::ambiguous);
    } else {
        // "command is disabled" does not look at the extra line break.
        std::string t;
        if (take_pending_break()) t = std::string(kCrLf) + text::disabled + std::string(kCrLf) + prompt();
        else t = std::string(text::disabled) + std::string(kCrLf) + prompt();
        write_answer(t, box_.size());
    }
}

void Console::print_message(const std::string& m) {
    SimState& s = app_.state;
    std::string t;
    if (take_pending_break()) {
        t = std::string(kCrLf) + m + std::string(kCrLf) + prompt();
    } else if (s.out.extra_line_before_message) {
        t = std::string(kCrLf) + m + std::string(kCrLf) + prompt();
        s.out.extra_line_before_message = false;
    } else {
        t = m + std::string(kCrLf) + prompt();
    }
    write_answer(t, box_.size());
}

void Console::print_accepted() {
    SimState& s = app_.state;
    ConsoleState& f = form_;
    std::string x;  // what follows the console text
    if (s.line.output_text != marker::nothing) {
        if (take_pending_break()) x = std::string(kCrLf) + s.line.output_text + std::string(kCrLf);
        else x = s.line.output_text + std::string(kCrLf);
        s.line.output_text = marker::nothing;
    }
    if (iequals(s.line.last_command_word, "reload")) {
        reload_dialogue(box_.size(), std::move(x));
        return;
    }
    if (f.enable_password_armed) {
        s.out.line_already_written = true;
        if (f.text_repainted) {
            f.text_repainted = false;
            x += kCrLf;
        } else if (f.completion_key_used) {
            f.completion_key_used = false;
            x += kCrLf;
        }
        x += text::password;
        box_.append(x);
        s.pw.enable_password_pending = true;
        s.pw.typed_password.assign(static_cast<std::size_t>(f.stored_enable_password_length) + 1, std::string());
        s.pw.typed_password_count = 0;
        s.pw.expected_password_length = f.stored_enable_password_length;
        box_.send(KeyCode::Up);
        box_.send(KeyCode::End);
        f.enable_password_armed = false;
        return;
    }
    if (s.pw.telnet_password_prompt) {
        s.out.line_already_written = true;
        if (f.text_repainted) {
            f.text_repainted = false;
            x += kCrLf;
        }
        x += text::password;
        box_.append(x);
        box_.send(KeyCode::Up);
        box_.send(KeyCode::End);
        s.pw.telnet_password_prompt = false;
        return;
    }
    if (s.out.show_output_pending) {
        if (s.out.paging_active) {
            s.out.page_lines.clear();
            if (s.out.page_buffer.find_first_of("\r\n") != std::string::npos)
                s.out.page_buffer = normalize_line_breaks(s.out.page_buffer);
            std::string_view buf = s.out.page_buffer;
            std::size_t from = 0;
            while (true) {
                std::size_t at = buf.find(kCrLf, from);
                if (at == std::string_view::npos) {
                    s.out.page_lines.emplace_back(buf.substr(from));
                    break;
                }
                s.out.page_lines.emplace_back(buf.substr(from, at - from));
                from = at + 2;
            }
            std::string page;
            for (std::size_t i = 0; i < kPageLines && i < s.out.page_lines.size(); ++i) {
                page += s.out.page_lines[i];
                page += kCrLf;
            }
            page += text::more;
            s.out.page_buffer = std::move(page);
            form_.page_line_index = static_cast<int>(kPageLines) - 1;
        }
        if (take_pending_break()) x += kCrLf;
        x += s.out.page_buffer;
        if (!s.out.paging_active) x += prompt();
        s.out.page_buffer.clear();
        s.out.show_output_pending = false;
        write_answer(x, box_.size());
        return;
    }
    if (take_pending_break()) {
        x += std::string(kCrLf) + s.out.page_buffer + prompt();
    } else if (s.out.extra_line_before_message) {
        x += s.out.page_buffer + std::string(kCrLf) + prompt();
        s.out.extra_line_before_message = false;
    } else if (tftp_question(s.mode.current_prompt) >= 0) {
        x += s.out.page_buffer + s.mode.current_prompt;
    } else {
        x += s.out.page_buffer + prompt();
    }
    s.out.page_buffer.clear();
    write_answer(x, box_.size());
}

void Console::reload_dialogue(std::size_t keep, std::string x) {
    SimState& s = app_.state;
    s.line.last_command_word.clear();
    s.out.line_already_written = true;
    commit_line();  // nothing stays locked while the question waits
    UiPort::Answer a = UiPort::Answer::Cancel;
    if (app_.ui) a = app_.ui->message(text::reload_question, kApplicationTitle, UiPort::Buttons::YesNoCancel);
    if (a == UiPort::Answer::Yes) {
        s.mode.current_prompt = ">";
        s.out.page_buffer = "Building configuration\r\n\r\n\r\nSimulated Bootstrap, Version 5.0, RELEASE SOF \r\n";
        x += std::string(kCrLf) + s.out.page_buffer;
        password_lookups(false);
    } else if (a == UiPort::Answer::No) {
        s.mode.current_prompt = ">";
        s.out.page_buffer = "\r\n\r\nSimulated Bootstrap, Version 5.0, RELEASE SOF\r\n";
        x += std::string(kCrLf) + s.out.page_buffer;
        if (s.tables.loaded_network_current()) {
            if (services_.reload_network) {
                // The network comes back whole or not at all.
                try {
                    std::optional<Transaction> tx;
                    if (app_.db.is_open()) tx.emplace(app_.db);
                    services_.reload_network(app_, form_.loaded_file_path);
                    if (tx) tx->commit();
                } catch (const std::exception& e) {
                    if (app_.ui)
                        app_.ui->message(e.what(), kApplicationTitle, UiPort::Buttons::Ok, UiPort::Icon::Warning);
                }
            }
        } else if (services_.reset_default_lab) {
            services_.reset_default_lab(app_);
        }
    } else {
        x += kCrLf;
    }
    box_.send(KeyCode::Up);
    box_.send(KeyCode::End);
    x += prompt();
    s.out.page_buffer.clear();
    box_.replace_tail(keep, x);
    s.line.command_line = " ";
}

// ---------------------------------------------------------------- paging

// The console text without the "--MORE--" marker that ends it (and the line
// break typed after it). The shown lines keep their own line breaks.
std::size_t Console::text_without_more_marker() const {
    std::string_view t = box_.text();
    std::string more = std::string(text::more);
    if (ends_with(t, more + "\r\n")) return t.size() - more.size() - 2;
    if (ends_with(t, more)) return t.size() - more.size();
    return t.size();
}

void Console::page_enter_step() {
    SimState& s = app_.state;
    ConsoleState& f = form_;
    std::size_t keep = text_without_more_marker();
    ++f.page_line_index;
    if (f.page_line_index >= static_cast<int>(s.out.page_lines.size()))
        s.out.page_lines.resize(static_cast<std::size_t>(f.page_line_index) + 1);
    std::string t = s.out.page_lines[f.page_line_index] + std::string(kCrLf);
    const bool last = f.page_line_index >= static_cast<int>(s.out.page_lines.size()) - 1;
    if (!last) {
        t += text::more;
        s.out.newline_pending = true;
    } else {
        s.out.line_already_written = true;
        box_.send(KeyCode::Up);
        t += prompt();
        s.out.paging_active = false;
        f.text_repainted = true;
        f.page_line_index = 19;
        // The Enter's own line break follows the prompt.
        s.out.newline_pending = false;
    }
    s.out.page_buffer.clear();
    s.out.line_already_written = true;
    box_.replace_tail(keep, t);
    box_.send(KeyCode::Up);
    box_.send(KeyCode::End);
}

void Console::page_space_step() {
    SimState& s = app_.state;
    ConsoleState& f = form_;
    std::size_t keep = text_without_more_marker();
    const int first = f.page_line_index + 1;
    f.page_line_index = first;
    std::string t;
    for (int i = first; i <= first + 19; ++i) {
        if (i >= static_cast<int>(s.out.page_lines.size())) {
            s.out.paging_active = false;
            break;
        }
        t += s.out.page_lines[i];
        t += kCrLf;
    }
    if (s.out.paging_active) {
        t += text::more;
        f.page_line_index += 19;
    } else {
        f.text_repainted = true;
        f.page_line_index = 19;
        t += prompt();
        f.history_down_index = 1;
        f.history_up_index = f.history_next_index - 1;
    }
    s.out.page_buffer.clear();
    s.out.newline_pending = true;
    // No Up follows this step, so nothing is left for one to pass over: the
    // next Up typed during paging ends it, after paging it recalls as usual.
    s.out.line_already_written = false;
    box_.replace_tail(keep, t);
    box_.lock();  // the page key itself is not written
    end_of_key();
}

void Console::end_paging() {
    SimState& s = app_.state;
    form_.page_line_index = 19;
    s.out.paging_active = false;
    box_.replace_tail(text_without_more_marker(), prompt());
    s.out.newline_pending = true;
}

// ------------------------------------------------------------- passwords

void Console::password_lookups(bool login_too) {
    SimState& s = app_.state;
    if (!app_.db.is_open() || s.tables.routervariables_table.empty()) return;
    // A device without the setting, or a settings table that cannot be
    // read, has no password.
    auto get = [&](const char* name) -> std::optional<std::string> {
        try {
            auto v = get_setting(app_, s.device.current_device, name);
            if (v && *v == marker::nothing) return std::nullopt;
            return v;
        } catch (const DbError&) {
            return std::nullopt;
        }
    };
    if (login_too) {
        if (auto v = get("lineconsole_pass")) {
            s.pw.expected_password = *v;
            s.pw.expected_password_length = static_cast<int>(v->size());
            s.out.start_prompt = text::password;
            s.pw.login_password_pending = true;
            s.pw.typed_password.assign(v->size() + 1, std::string());
        }
    }
    for (const char* name : {"enable_password", "secret_password"}) {
        if (auto v = get(name)) {
            form_.stored_enable_password = *v;
            form_.stored_enable_password_length = static_cast<int>(v->size());
            form_.enable_password_armed = true;
        }
    }
}

void Console::password_check(const std::string& expected) {
    SimState& s = app_.state;
    std::string typed;
    for (int i = 0; i < s.pw.typed_password_count && i < static_cast<int>(s.pw.typed_password.size()); ++i)
        typed += s.pw.typed_password[i];
    if (typed == expected) {
        s.pw.mask_next_char = false;
        s.line.output_text.clear();
        s.pw.typed_password_count = 0;
        if (s.pw.login_prompt_active) {
            s.mode.current_prompt = ">";
            s.pw.login_prompt_active = false;
        } else {
            s.mode.current_prompt = "#";
        }
        box_.append(prompt());
    } else {
        if (s.pw.login_prompt_active) {
            s.pw.login_password_pending = true;
            s.pw.login_prompt_active = false;
        } else {
            s.pw.enable_password_pending = true;
        }
        s.pw.typed_password_count = 0;
        box_.append(std::string(text::wrong_password) + "\r\n" + text::password);
    }
    s.out.line_already_written = true;
    box_.send(KeyCode::Up);
    box_.send(KeyCode::End);
}

// ---------------------------------------------------------------- screen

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
