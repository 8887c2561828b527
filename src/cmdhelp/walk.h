// Helpers shared by the command help and the keyword completion: the lookups
// of typed words in the command-word tree, the fixed-column list lines, and
// the trial run in which argument words are checked without any lasting
// effect on the console state or the database.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/app.h"
#include "interpreter/tree.h"

namespace velmora::cmdhelp::detail {

// Keyword order of the lists: letter case ignored, rows of equal keywords in
// stored order.
void sort_by_keyword(std::vector<const TreeRow*>& rows);

// Level-0 rows of a device kind and mode suffix (exact suffix) whose keyword
// begins with `word` (letter case ignored), in stored order.
std::vector<const TreeRow*> first_word_candidates(const CommandTree& tree, int device_kind, std::string_view prompt,
                                                  std::string_view word);
// The level-0 row whose keyword is `word` (letter case ignored), or null.
const TreeRow* exact_first_word(const CommandTree& tree, int device_kind, std::string_view prompt,
                                std::string_view word);
// Enabled level-0 rows of a mode, in keyword order.
std::vector<const TreeRow*> enabled_first_words(const CommandTree& tree, int device_kind, std::string_view prompt);

// Keyword children of a row that begin with `word`, in stored order.
std::vector<const TreeRow*> keyword_children(const TreeRow& parent, std::string_view word);
// Several keywords begin with `word`: the one it names in full, alone
// ("ip" beside "ipv6"); the list is left as it is when none does.
void prefer_exact(std::vector<const TreeRow*>& candidates, std::string_view word);
// Placeholder children of a row, in stored order.
std::vector<const TreeRow*> placeholder_children(const TreeRow& parent);
// Every child of a row, in keyword order.
std::vector<const TreeRow*> children_by_keyword(const TreeRow& parent);

// The first words that "dial", "ip" and "dialer" retry exactly when they
// begin several keywords (a case-sensitive comparison).
bool exact_retry_word(std::string_view word);

// One list line: the word, blanks up to `width`, the description. A word of
// `width` characters or more is followed by one blank only when it is longer.
std::string list_line(std::string_view word, std::size_t width, std::string_view description);

// The words of a line split at single blanks (runs of blanks give empty words).
std::vector<std::string> split_words(std::string_view line);
// The line trimmed of blanks and with runs of blanks collapsed to one.
std::string normalise_line(std::string_view line);

inline constexpr const char* kCrLf = "\r\n";

// A trial run of argument checks. The console state is copied when the run
// starts and put back when it ends; database changes made by a check (a
// spanning-tree port row, for one) are rolled back. The walk may change the
// state freely in between (it writes command_words for the checks to read).
class TrialRun {
public:
    explicit TrialRun(App& app);
    ~TrialRun();
    TrialRun(const TrialRun&) = delete;
    TrialRun& operator=(const TrialRun&) = delete;

    // True when the placeholder row accepts the word; arg_count is set to 0
    // before the check, as for every check of a typed word.
    bool accepts(const TreeRow& placeholder, const std::string& word);

private:
    App& app_;
    SimState saved_;
    bool savepoint_open_ = false;
};

}  // namespace velmora::cmdhelp::detail
