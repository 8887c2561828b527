// The command interpreter.
//
// The console hands every typed line it does not serve itself to
// lookup_command_word. The interpreter walks the command-word tree (tree.h)
// word by word with prefix matching, checks argument words by the placeholder
// rules, runs the executor of the matched row (the generic executor, which
// writes the per-device settings, or the interface executor of router
// interface modes), and hands a complete command to the dispatch, which calls
// the handler of the command (handlers.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/app.h"

namespace velmora {

// Interprets the typed line in app.state.command_line (hostname and mode
// suffix removed, blanks collapsed and trimmed) in the mode app.state.current_prompt
// on the console device. Leaves its results in the state: the four result
// flags, output_text ("nill": nothing to print), the new mode suffix in
// current_prompt, command_words, arg_values, and for long output page_buffer
// with show_output_pending raised.
void lookup_command_word(App& app);

// A line of two or more words (called by lookup_command_word).
void interpret_command(App& app);

// True when `word` is a valid argument for the placeholder (a tree row's
// command such as "<A.B.C.D>"); records the value or sets the variables the
// rule names. The command help calls it too, with the same effects.
bool eval_placeholder(App& app, std::string_view placeholder, const std::string& word);
// The word a placeholder accepted as the handlers take it: an address in
// its plain form (010.1.1.1 is 10.1.1.1), any other word as typed.
std::string accepted_word(std::string_view placeholder, const std::string& word);
// Every placeholder name that has a built-in rule.
std::vector<std::string> placeholder_rule_names();

// The generic executor: writes the command's values into the per-device
// settings named by `settings`.
void exec_config_command(App& app, std::vector<std::string> settings, const std::string& command_text);

// The do prefix: the exec command of a do line, and the one-word exec command
// run at the "#" rows.
std::string expand_do_command(App& app, const std::string& line);
void run_exec_command_from_table(App& app);

}  // namespace velmora
