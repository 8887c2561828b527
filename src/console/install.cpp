// The console's own hooks: "?" help and Tab/Space completion put their
// results on the console.
#include "cmdhelp/cmdhelp.h"
#include "console/console.h"

namespace velmora::console {

namespace {

// Puts a help display in place: the new console text, and the repaint that
// the queued Up does. Without a display the "?" goes into the line as typed.
void show_help(Console& c, const cmdhelp::HelpDisplay& d) {
    if (!d.written) return;
    c.box().rewrite(d.text);  // only the part after the unchanged text is repainted
    ConsoleState& f = c.form();
    f.help_list_shown = d.help_list_shown;
    f.do_help_list_shown = d.do_help_list_shown;
    f.help_exec_shown = d.help_exec_shown;
    f.help_config_shown = d.help_config_shown;
    f.help_words = d.help_words;
    f.help_word_count = d.help_word_count;
    f.help_next_word = d.help_next_word;
    c.state().out.line_already_written = true;
    c.box().send(KeyCode::Up);
}

void take_completion_list(Console& c, const cmdhelp::CompletionList& l) {
    ConsoleState& f = c.form();
    f.completion_list = l.list;
    f.completion_list_pending = l.pending && !l.first_word;
    f.first_word_list_pending = l.pending && l.first_word;
}

}  // namespace

void install_console(Registry& registry) {
    HelpServices& s = registry.areas.get<HelpServices>();
    s.help_list_mode_commands = [](Console& c) {
        show_help(c, cmdhelp::help_list_mode_commands(c.app(), c.box().text()));
    };
    s.help_context = [](Console& c, std::string& line) {
        show_help(c, cmdhelp::help_context(c.app(), line, c.box().text()));
    };
    s.complete_command_line = [](Console& c, std::string& line) {
        c.form().completion_result = cmdhelp::complete_command_line(c.app(), line).result;
    };
    s.list_first_word_completions = [](Console& c, const std::string& word) {
        take_completion_list(c, cmdhelp::list_first_word_completions(c.app(), word));
    };
    s.list_completions = [](Console& c, const std::string& line) {
        take_completion_list(c, cmdhelp::list_completions(c.app(), line));
    };
}

}  // namespace velmora::console
