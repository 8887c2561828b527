/*
 * Finds typed words in the command tree, formats list lines and runs argument checks whose effects
 * are undone afterwards. The lookups filter a row list and return pointers into the tree, so their
 * results are valid only as long as the tree is. Stored order is kept unless a function sorts by
 * keyword. A TrialRun wraps one walk: it copies the state at the start, opens a savepoint at the
 * first argument check, and its destructor undoes the database changes before putting the state
 * back.
 */
#include "cmdhelp/walk.h"

#include <algorithm>

#include "common/text.h"
#include "interpreter/interpreter.h"

namespace velmora::cmdhelp::detail {

namespace {

// Byte order of the keywords with A-Z read as a-z: the order in which the
// database sorts a column that ignores letter case.
bool keyword_before(const TreeRow* a, const TreeRow* b) {
    // Bytes are compared unsigned, so those above 127 sort after the ASCII letters. If one keyword
    // begins the other, the shorter comes first: "ip" before "ipv6".
    const std::string& x = a->command;
    const std::string& y = b->command;
    std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto cx = static_cast<unsigned char>(ascii_lower(x[i]));
        auto cy = static_cast<unsigned char>(ascii_lower(y[i]));
        if (cx != cy) return cx < cy;
    }
    return x.size() < y.size();
}

// accepts opens the savepoint and the destructor rolls back to it, so both must use this one name.
const char* const kSavepoint = "cmdhelp_trial";

}  // namespace

// The stable sort keeps keywords that differ in letter case alone in stored order.
void sort_by_keyword(std::vector<const TreeRow*>& rows) { std::stable_sort(rows.begin(), rows.end(), keyword_before); }

// Disabled rows are returned too; a caller that must hide them checks enabled itself.
std::vector<const TreeRow*> first_word_candidates(const CommandTree& tree, int device_kind, std::string_view prompt,
                                                  std::string_view word) {
    std::vector<const TreeRow*> out;
    for (const TreeRow* r : tree.first_words(device_kind, prompt))
        if (r->prompt == prompt && r->is_keyword() && istarts_with(r->command, word)) out.push_back(r);
    return out;
}

const TreeRow* exact_first_word(const CommandTree& tree, int device_kind, std::string_view prompt,
                                std::string_view word) {
    for (const TreeRow* r : tree.first_words(device_kind, prompt))
        if (r->prompt == prompt && r->is_keyword() && iequals(r->command, word)) return r;
    return nullptr;
}

// Placeholder rows are not filtered out here, unlike in the two lookups above.
std::vector<const TreeRow*> enabled_first_words(const CommandTree& tree, int device_kind, std::string_view prompt) {
    std::vector<const TreeRow*> out;
    for (const TreeRow* r : tree.first_words(device_kind, prompt))
        if (r->prompt == prompt && r->enabled) out.push_back(r);
    sort_by_keyword(out);
    return out;
}

std::vector<const TreeRow*> keyword_children(const TreeRow& parent, std::string_view word) {
    std::vector<const TreeRow*> out;
    for (const TreeRow* c : parent.children)
        if (c->is_keyword() && istarts_with(c->command, word)) out.push_back(c);
    return out;
}

void prefer_exact(std::vector<const TreeRow*>& candidates, std::string_view word) {
    if (candidates.size() < 2) return;
    for (const TreeRow* c : candidates)
        if (iequals(c->command, word)) {
            // Replacing the contents invalidates the loop's iterators, so the function has to
            // return at once.
            candidates.assign(1, c);
            return;
        }
}

std::vector<const TreeRow*> placeholder_children(const TreeRow& parent) {
    std::vector<const TreeRow*> out;
    for (const TreeRow* c : parent.children)
        if (c->is_placeholder()) out.push_back(c);
    return out;
}

std::vector<const TreeRow*> children_by_keyword(const TreeRow& parent) {
    std::vector<const TreeRow*> out(parent.children.begin(), parent.children.end());
    sort_by_keyword(out);
    return out;
}

bool exact_retry_word(std::string_view word) {
    return word == "dial" || word == "ip" || word == "dialer" || word == "router";
}

// At width 20 "show" gets 16 blanks, a 20-character word touches its description, and a
// 22-character word gets one blank.
std::string list_line(std::string_view word, std::size_t width, std::string_view description) {
    std::string out(word);
    if (word.size() < width) out.append(width - word.size(), ' ');
    else if (word.size() > width) out += ' ';
    out += description;
    return out;
}

std::vector<std::string> split_words(std::string_view line) { return split_blank(line); }

std::string normalise_line(std::string_view line) {
    std::string out;
    for (const auto& w : split_blank(line)) {
        // Runs of blanks arrive as empty words; skipping them turns "  show   ip " into "show ip".
        if (w.empty()) continue;
        if (!out.empty()) out += ' ';
        out += w;
    }
    return out;
}

namespace {

// The console's long lists (history, pages) are no business of an argument
// check: they stay in place instead of being copied at every key.
struct LongLists {
    // Moves the lists out of the state, which leaves them empty there until the destructor moves
    // them back.
    explicit LongLists(SimState& st)
        : st_(st), history_(std::move(st.out.command_history)), pages_(std::move(st.out.page_lines)) {}
    ~LongLists() {
        st_.out.command_history = std::move(history_);
        st_.out.page_lines = std::move(pages_);
    }
    SimState& st_;
    std::vector<std::string> history_, pages_;
};

SimState copy_without_long_lists(SimState& st) {
    LongLists aside(st);
    // The return value is copied before aside is destroyed, so the copy has empty lists and the
    // live state then gets its own back.
    return st;
}

}  // namespace

TrialRun::TrialRun(App& app) : app_(app), saved_(copy_without_long_lists(app.state)) {}

TrialRun::~TrialRun() {
    if (savepoint_open_) {
        // An exception leaving a destructor during unwinding would end the program.
        try {
            app_.db.rollback_to(kSavepoint);
        } catch (...) {
            // The connection undoes an unfinished transaction itself.
        }
    }
    // saved_ holds empty lists, so the current ones are set aside across the assignment. Entries
    // added to them during the run therefore survive it.
    LongLists aside(app_.state);
    app_.state = std::move(saved_);
}

bool TrialRun::accepts(const TreeRow& placeholder, const std::string& word) {
    // Opened at the first check, so a walk of keywords alone never touches the database. One
    // savepoint covers all checks of the run, and a later check sees what an earlier one wrote.
    if (!savepoint_open_ && app_.db.is_open()) {
        app_.db.savepoint(kSavepoint);
        savepoint_open_ = true;
    }
    app_.state.line.arg_count = 0;
    return eval_placeholder(app_, placeholder.command, word);
}

}  // namespace velmora::cmdhelp::detail
