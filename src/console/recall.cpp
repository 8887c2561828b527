// Up and Down. Both keys serve two masters: the repaints that other rules
// queue as a sent Up or Down (after help, a masked password character,
// paging, a completion), and the learner's history recall.
#include "console/console.h"
#include "console/detail.h"

namespace velmora::console {

using detail::kCrLf;

namespace {

// The text before the command line: the recalled line replaces the command
// line, whether or not the console ends with the empty line after it.
std::size_t keep_before_command_line(const ConsoleBox& box) {
    std::size_t n = box.last_line();
    std::size_t cmd = (box.line(n).empty() && n > 0) ? n - 1 : n;
    return cmd == 0 ? 0 : box.line_end(cmd - 1);
}

}  // namespace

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
    // After a list of commands: a fresh prompt line ("do " after the exec list).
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
        // "do " keeps its blank, so that the next word is typed after it.
        box_.send(KeyCode::End);
        return;
    }
    // After context help: the prompt line with the typed words again.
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
        // The words keep their one trailing blank after next-word help, so
        // that the next word is typed after it.
        box_.send(KeyCode::End);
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

}  // namespace velmora::console
