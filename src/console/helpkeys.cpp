// "?" help and Space/Tab completion at the console. The words come from the
// help and completion hooks (filled from the command help by install.cpp);
// what the keys do to the line is decided here, once, for the console and
// for everything that drives it.
#include "console/console.h"

#include "cmdhelp/cmdhelp.h"
#include "console/detail.h"

namespace velmora::console {

using detail::kCrLf;

using cmdhelp::kAmbiguous;
using cmdhelp::kNotFound;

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
        if (help_.help_list_mode_commands) help_.help_list_mode_commands(*this);
        else box_.lock();
    } else {
        if (help_.help_context) help_.help_context(*this, s.line.command_line);
        else box_.lock();
    }
}

// Space or Tab after text: the last word completed in place of the key, a
// list of possible completions when the word begins several keywords, else
// the key typed as it is.
void Console::on_completion() {
    SimState& s = app_.state;
    ConsoleState& f = form_;
    f.completion_key_used = true;
    std::string_view line = typed_line();
    std::string t;
    if (line.find(s.mode.current_prompt) != std::string_view::npos) t = text_after_prompt(line);
    t = collapse_blanks(detail::trim_blanks(t));
    if (t.empty()) return;
    if (!help_.complete_command_line) {
        end_of_key();
        return;
    }
    f.completion_result.clear();
    help_.complete_command_line(*this, t);
    s.out.page_buffer.clear();
    const std::string& r = f.completion_result;
    if (r != kNotFound && !r.empty() && r != kAmbiguous && r != "identifier" && r != t) {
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
    if (r == kAmbiguous) {
        s.out.newline_pending = true;
        if (t.find(' ') == std::string::npos) {
            if (help_.list_first_word_completions) help_.list_first_word_completions(*this, t);
        } else if (help_.list_completions) {
            help_.list_completions(*this, t);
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

}  // namespace velmora::console
