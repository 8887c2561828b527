// "?" on an empty line, and "?" after "do" in a configuration mode: the list
// of a mode's first words.
#include <exception>

#include <fmt/format.h>

#include "cmdhelp/cmdhelp.h"
#include "cmdhelp/walk.h"
#include "common/text.h"

namespace velmora::cmdhelp {

using detail::kCrLf;

namespace {

// The header is the first element and therefore counts as a line when the list is paged.
// Exceptions pass through to the caller.
std::vector<std::string> mode_list_lines(App& app, std::string_view prompt) {
    std::vector<std::string> lines{kModeListHeader};
    for (const TreeRow* r : detail::enabled_first_words(command_tree(app), app.state.device.device_kind, prompt))
        lines.push_back(detail::list_line(r->command, 20, r->description));
    return lines;
}

HelpDisplay write_mode_list(App& app, std::string_view console_text, std::string_view prompt, bool after_do) {
    HelpDisplay d;
    std::vector<std::string> lines;
    // The lines are built before any state is changed, so a failure returns an unwritten display
    // and leaves paging and line flags as they were.
    try {
        lines = mode_list_lines(app, prompt);
    } catch (const std::exception& e) {
        fmt::print(stderr, "command help: {}\n", e.what());
        return d;
    }
    auto& st = app.state;
    std::string shown;
    // A list of exactly kPageLines lines still goes out whole. A longer one shows its first page,
    // and page_lines receives the complete list, including the lines already shown.
    if (lines.size() > static_cast<std::size_t>(kPageLines)) {
        st.out.paging_active = true;
        for (int i = 0; i < kPageLines; ++i) {
            shown += lines[static_cast<std::size_t>(i)];
            shown += kCrLf;
        }
        // The last page line ended with a line break, so this text starts on a line of its own.
        shown += kMore;
        st.out.page_lines = std::move(lines);
    } else {
        shown = join(lines, kCrLf);
    }
    d.text = std::string(console_text);
    // At most one break is put before the list: a pending newline takes precedence and leaves the
    // other flag set.
    if (st.out.newline_pending) {
        d.text += kCrLf;
        st.out.newline_pending = false;
    } else if (st.out.extra_line_before_message) {
        d.text += kCrLf;
        st.out.extra_line_before_message = false;
    }
    d.text += shown;
    d.listing = shown;
    d.text += kCrLf;
    d.text += st.device.current_hostname;
    d.text += st.mode.current_prompt;
    // Puts the typed "do" back after the prompt, so that the user can go on with the line.
    if (after_do) d.text += "do";
    st.out.page_buffer.clear();
    st.out.line_already_written = true;
    d.written = true;
    d.help_list_shown = !after_do;
    d.do_help_list_shown = after_do;
    return d;
}

}  // namespace

// Gives the list unpaged and without touching the output state; a failure reaches the caller as an
// exception.
std::string mode_command_list(App& app, std::string_view prompt) { return join(mode_list_lines(app, prompt), kCrLf); }

HelpDisplay help_list_mode_commands(App& app, std::string_view console_text) {
    return write_mode_list(app, console_text, app.state.mode.current_prompt, false);
}

// The prompt given here selects the list, while the prompt printed below it is still that of the
// current mode.
HelpDisplay help_list_exec_commands(App& app, std::string_view console_text, std::string_view prompt) {
    return write_mode_list(app, console_text, prompt, true);
}

}  // namespace velmora::cmdhelp
