// Paging of long show output: the first page ends with "--MORE--"; Enter
// shows one line more, Space or Tab the next page, and any other key ends
// the paging with a fresh prompt.
#include "console/console.h"

#include "common/text.h"
#include "console/detail.h"

#include <algorithm>

namespace velmora::console {

using detail::kCrLf;
using detail::kPageLines;

// The output in page_buffer is split into page_lines; page_buffer keeps the
// first page and the marker.
void Console::start_paging() {
    SimState& s = app_.state;
    s.out.page_lines.clear();
    if (s.out.page_buffer.find_first_of("\r\n") != std::string::npos) s.out.page_buffer = normalize_line_breaks(s.out.page_buffer);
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
    for (std::size_t i = 0; i < page_rows_ && i < s.out.page_lines.size(); ++i) {
        page += s.out.page_lines[i];
        page += kCrLf;
    }
    page += text::more;
    s.out.page_buffer = std::move(page);
    form_.page_line_index = static_cast<int>(page_rows_) - 1;
}

// The console text without the "--MORE--" marker that ends it (and the line
// break typed after it). The shown lines keep their own line breaks.
std::size_t Console::text_without_more_marker() const {
    std::string_view t = box_.text();
    std::string more = std::string(text::more);
    if (detail::ends_with(t, more + "\r\n")) return t.size() - more.size() - 2;
    if (detail::ends_with(t, more)) return t.size() - more.size();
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
    const int more = static_cast<int>(page_rows_) - 1;
    for (int i = first; i <= first + more; ++i) {
        if (i >= static_cast<int>(s.out.page_lines.size())) {
            s.out.paging_active = false;
            break;
        }
        t += s.out.page_lines[i];
        t += kCrLf;
    }
    if (s.out.paging_active) {
        t += text::more;
        f.page_line_index += more;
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

void Console::set_page_rows(std::size_t rows) { page_rows_ = std::clamp<std::size_t>(rows, 1, kPageLines); }

void Console::show_loaded_network_prompt() {
    SimState& s = app_.state;
    s.session.telnet_session_count = 0;
    s.device.home_device = s.device.current_device;
    s.device.home_hostname = s.device.current_hostname;
    s.pw.enable_password_pending = false;
    s.pw.login_password_pending = false;
    s.pw.login_prompt_active = false;
    s.pw.mask_next_char = false;
    s.pw.telnet_password_prompt = false;
    form_.escape_pending = false;
    if (s.out.awaiting_start) return;
    std::size_t keep = box_.text().size();
    if (s.out.paging_active) {
        keep = text_without_more_marker();
        s.out.paging_active = false;
        s.out.page_lines.clear();
        form_.page_line_index = 19;
    }
    s.out.page_buffer.clear();
    // No Enter wrote this prompt: the next reply begins on a line of its own.
    s.out.newline_pending = true;
    s.out.line_already_written = false;
    form_.text_repainted = false;
    s.line.command_line = " ";
    form_.history_down_index = 1;
    form_.history_up_index = form_.history_next_index - 1;
    std::string_view t = box_.text();
    const bool at_line_start = keep == 0 || (keep >= 2 && t.substr(keep - 2, 2) == kCrLf);
    box_.replace_tail(keep, (at_line_start ? std::string() : std::string(kCrLf)) + prompt());
}

}  // namespace velmora::console
