// Command help ("?") and keyword completion (Space and Tab) of the console.
//
// Both read the command-word tree of the current mode and device kind. The
// operations here know nothing of the console window: each one takes the
// application, the typed text (and, for help, the console text as it stands)
// and returns what the console shows. They change the console state only as
// their comments say; argument words are checked in a trial run, so no
// interface is selected, no value captured and no table row added by a "?",
// a Space or a Tab.
//
// How the console finishes a help display: the operations return the whole
// new console text, which ends with a prompt line (hostname and mode
// suffix). The console puts it in place, lets the typed "?" go in at the end,
// and at the Up key it then queues replaces that last line by the prompt line
// with the words typed again as the display's help_words say (or, while
// paging, drops it so that the console ends with "--MORE--"). What Space and
// Tab do to the line is decided by the console alone, from the results of
// the completion operations below.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/app.h"

namespace velmora::cmdhelp {

inline constexpr const char* kModeListHeader = "list of supported Commands in this mode:";
inline constexpr const char* kCompletionsHeader = "Possible completions";
inline constexpr const char* kCarriageReturnEntry = "<carriage return>";
inline constexpr const char* kEndCmdEntry = "carriage return";
inline constexpr const char* kMore = "--MORE--";
// Results of the keyword completion.
inline constexpr const char* kAmbiguous = "Ambigiuos Command";
inline constexpr const char* kNotFound = "Command not found";

// Lines shown per page of a long list.
inline constexpr int kPageLines = 20;

// ----------------------------------------------------------------- help

// What a "?" wrote.
struct HelpDisplay {
    // False when nothing was written (an internal failure): the console then
    // lets the "?" go into the line as typed.
    bool written = false;
    // The console's whole new text.
    std::string text;
    // What it shows below the typed line: the list (its first page and
    // "--MORE--" when it is paged) or the help text ("" when nothing is
    // listed, which shows as an empty line).
    std::string listing;

    // The repaint the console does at the queued Up (exactly one is set).
    bool help_list_shown = false;     // list of the mode's commands
    bool do_help_list_shown = false;  // list of the exec commands after "do"
    bool help_exec_shown = false;     // context help
    bool help_config_shown = false;   // context help of a do line

    // The words the repaint types again after context help: positions 0 to
    // help_word_count, then one blank when help_next_word is set.
    std::vector<std::string> help_words;
    int help_word_count = 0;
    bool help_next_word = false;
};

// The list of the enabled first words of a mode: the header, then one line
// per word in keyword order (the word padded to 20 characters, then its
// description), lines joined by CR LF. Reads nothing but the tree.
std::string mode_command_list(App& app, std::string_view prompt);

// "?" on an empty line: the commands of the current mode. Sets the paging
// state when the list is longer than one page (paging_active, page_lines),
// empties page_buffer, sets line_already_written and uses up newline_pending
// or extra_line_before_message.
HelpDisplay help_list_mode_commands(App& app, std::string_view console_text);

// "?" after "do" in a configuration mode: the commands of `prompt` (the
// privileged exec mode "#"), with "do" after the prompt. Same state as above.
HelpDisplay help_list_exec_commands(App& app, std::string_view console_text, std::string_view prompt);

// "?" after text: `line` is the text after the prompt as typed (not trimmed).
// Next-word help when it ends with a blank, partial-word help otherwise; a
// do line of a configuration mode is answered from the exec commands, and
// then `line` becomes the words after "do". Sets line_already_written.
HelpDisplay help_context(App& app, std::string& line, std::string_view console_text);

// ----------------------------------------------------------- completion

struct Completion {
    // A keyword (the last word matched exactly one), kAmbiguous, kNotFound
    // (a line of one word that begins no keyword), the typed word itself
    // ("dial", "ip" or "dialer" beginning several keywords) or "" (nothing to
    // complete).
    std::string result;
    // Index of the row matched at each level of the walk.
    std::array<int, 11> path_index{};
    // The words of a line of several words.
    std::vector<std::string> words;
};

// Space or Tab: completion of the last word of `line` (trimmed, single blanks
// between words, not empty). Changes no state.
Completion complete_command_line(App& app, std::string_view line);

// A "Possible completions" list for the console to print.
struct CompletionList {
    bool pending = false;     // a list waits (else nothing is printed)
    bool first_word = false;  // the list of a first word (first_word_list_pending)
    std::string list;         // header and lines joined by CR LF
};

// The list for a line of one word: the enabled first words of the mode
// beginning with it, padded to 20 characters.
CompletionList list_first_word_completions(App& app, std::string_view word);
// The list for a line of several words: the keywords of the level the words
// reach that begin with the word typed there, padded to 40 characters.
CompletionList list_completions(App& app, std::string_view line);

}  // namespace velmora::cmdhelp
