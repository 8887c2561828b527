// "?" after text: the words that may follow the typed words (the text ends
// with a blank), or the keywords that begin with the word being typed.
#include <exception>

#include <fmt/format.h>

#include "cmdhelp/cmdhelp.h"
#include "cmdhelp/walk.h"
#include "common/text.h"

namespace velmora::cmdhelp {

using detail::kCrLf;

namespace {

// The outcome of one walk.
struct ContextWalk {
    // These fields carry the result of walk_context to help_context, which no longer sees the
    // trial state by then.
    bool exec_list = false;  // "do" alone in a configuration mode
    bool do_line = false;    // the words after "do" were walked as exec commands
    std::string rest;        // those words
    std::vector<std::string> words;
    // Index of the last complete or partly typed word. "show ip " splits into "show", "ip" and an
    // empty word, so 3 - 2 = 1; "show ip" without the blank gives 2 - 1 = 1.
    int count = 0;
    bool next_word = false;
    std::vector<std::string> entries;
    // Says what an empty entry list means: true shows the carriage-return entry, false shows
    // nothing.
    bool end_of_path = false;

    // Entries win over end_of_path, so the flag matters just when nothing was listed.
    std::string text() const {
        if (entries.empty()) return end_of_path ? kCarriageReturnEntry : "";
        return join(entries, kCrLf);
    }
};

bool exec_mode(std::string_view prompt) { return prompt == "#" || prompt == ">"; }

// A row that ends its command is shown as kEndCmdEntry instead of its stored keyword.
std::string entry_word(const TreeRow& row) { return row.is_end_cmd() ? kEndCmdEntry : row.command; }

// The children of a matched row, each padded to `width`.
void list_children(ContextWalk& w, const TreeRow& row, std::size_t width) {
    // Placeholder children are listed among the keywords, since the next word may be an argument
    // value.
    for (const TreeRow* c : detail::children_by_keyword(row))
        w.entries.push_back(detail::list_line(entry_word(*c), width, c->description));
}

// One row as an entry of partial-word help.
void list_row(ContextWalk& w, const TreeRow& row) {
    // An ending row gets neither padding nor description here, unlike in list_children.
    if (row.is_end_cmd()) w.entries.push_back(kCarriageReturnEntry);
    else w.entries.push_back(detail::list_line(row.command, 40, row.description));
}

// The first row in keyword order that accepts the word decides the path, even if a later one would
// accept it too. The sorting applies at every level, whereas the completion turns to stored order
// below level 4.
const TreeRow* accepting_placeholder(detail::TrialRun& trial, const TreeRow& parent, const std::string& word) {
    auto rows = detail::placeholder_children(parent);
    detail::sort_by_keyword(rows);
    for (const TreeRow* p : rows)
        if (trial.accepts(*p, word)) return p;
    return nullptr;
}

// Next-word help: every word but the last (empty) one is complete.
void walk_next_word(App& app, detail::TrialRun& trial, ContextWalk& w, const std::string& mode) {
    auto& st = app.state;
    const int count = w.count;
    const auto& words = w.words;
    // The loop below reaches index 8 at most; a longer line leaves the walk empty and so shows an
    // empty listing.
    if (count > 8) return;

    enum class Step { Deeper, List, End };
    // Tells what a matched row at level k leads to. For "show ip " count is 1: "show" at k = 0
    // gives Deeper, since 1 > 0, and "ip" at k = 1 gives List if it takes further words. Deeper
    // clears end_of_path because typed words still have to be matched.
    auto rules = [&](const TreeRow& row, int k) {
        if (row.hasnext && count > k) {
            w.end_of_path = false;
            return Step::Deeper;
        }
        if (row.hasnext && count == k) return Step::List;
        return Step::End;  // a keyword that ends its command
    };

    const TreeRow* row = nullptr;
    auto first = detail::first_word_candidates(command_tree(app), st.device.device_kind, mode, words[0]);
    if (first.empty()) return;
    // An ambiguous first word goes on just for the words of exact_retry_word, and then with the
    // row it names in full.
    if (first.size() >= 2) {
        if (!detail::exact_retry_word(words[0])) return;
        row = detail::exact_first_word(command_tree(app), st.device.device_kind, mode, words[0]);
        if (!row) return;
        st.line.command_words[0] = row->command;
        // With no second word there is nothing to walk, so the children are listed without asking
        // rules.
        if (count == 0) {
            list_children(w, *row, 40);
            return;
        }
    } else {
        row = first.front();
        // Set before rules runs, so a first word that takes nothing further shows the
        // carriage-return entry; rules clears it again for Deeper.
        w.end_of_path = true;
        st.line.command_words[0] = row->command;
        Step s = rules(*row, 0);
        if (s == Step::List) list_children(w, *row, 40);
        if (s != Step::Deeper) return;
    }

    for (int k = 1; k <= 8; ++k) {
        const std::string& word = words[static_cast<std::size_t>(k)];
        auto cands = detail::keyword_children(*row, word);
        // The word is complete here, so an exact keyword beats the longer ones it begins.
        detail::prefer_exact(cands, word);
        bool by_placeholder = false;
        if (cands.empty()) {
            // Cleared first, so that a value no placeholder accepts leaves an empty listing.
            w.end_of_path = false;
            const TreeRow* p = accepting_placeholder(trial, *row, word);
            if (!p) return;
            w.end_of_path = true;
            row = p;
            by_placeholder = true;
        } else if (cands.size() >= 2) {
            // Still ambiguous: end_of_path is false from the level above, so nothing is shown.
            return;
        } else {
            row = cands.front();
            w.end_of_path = true;
            // The argument checks read the full keyword from this slot, not the typed
            // abbreviation. A level matched by a placeholder leaves its slot empty.
            st.line.command_words[static_cast<std::size_t>(k)] = row->command;
        }
        Step s = rules(*row, k);
        // The description column is 45 below a second word matched as a keyword and 40 elsewhere:
        // a 5-letter child gets 40 blanks in the first case and 35 in the second.
        if (s == Step::List) list_children(w, *row, k == 1 && !by_placeholder ? 45 : 40);
        if (s != Step::Deeper) return;
    }
}

// Partial-word help: the last word is being typed.
void walk_partial_word(App& app, detail::TrialRun& trial, ContextWalk& w) {
    auto& st = app.state;
    const int count = w.count;
    const auto& words = w.words;
    if (count > 9) return;

    const TreeRow* row = nullptr;
    auto first = detail::first_word_candidates(command_tree(app), st.device.device_kind, st.mode.current_prompt, words[0]);
    detail::sort_by_keyword(first);
    if (first.empty()) return;
    if (first.size() >= 2) {
        // The first word itself is being typed, so ambiguity is the answer: each candidate becomes
        // an entry.
        if (count == 0) {
            w.end_of_path = true;
            for (const TreeRow* r : first) list_row(w, *r);
            return;
        }
        // With more words following, "ip" in lower case is the one ambiguous first word that is
        // resolved here; others show nothing.
        if (words[0] != "ip") return;
        row = detail::exact_first_word(command_tree(app), st.device.device_kind, st.mode.current_prompt, words[0]);
        // The walk goes on below "ip" with the path still open, as below any
        // other first word that takes further words.
        if (!row) return;
    } else {
        row = first.front();
        w.end_of_path = true;
        st.line.command_words[0] = row->command;
        if (count == 0) {
            list_row(w, *row);
            return;
        }
        if (!row->hasnext) return;
        w.end_of_path = false;
    }

    for (int k = 1; k <= 9; ++k) {
        const std::string& word = words[static_cast<std::size_t>(k)];
        auto cands = detail::keyword_children(*row, word);
        detail::sort_by_keyword(cands);
        // The word being typed keeps all its candidates: "ip" as the last word lists "ip" and
        // "ipv6", while "ip" with a word after it means "ip" alone.
        if (count != k) detail::prefer_exact(cands, word);
        if (cands.empty()) {
            w.end_of_path = false;
            const TreeRow* p = accepting_placeholder(trial, *row, word);
            if (!p) return;
            w.end_of_path = true;
            // An accepted value with words after it is stepped over, and the path is open again.
            if (p->hasnext && count > k) {
                row = p;
                w.end_of_path = false;
                continue;
            }
            // A value still being typed is answered with the line of the placeholder that accepts
            // it.
            if (count == k) list_row(w, *p);
            return;
        }
        // Several keywords are listed just for the last word; ambiguity earlier in the line ends
        // the walk with an empty listing.
        if (cands.size() >= 2) {
            if (count == k) {
                w.end_of_path = true;
                for (const TreeRow* r : cands) list_row(w, *r);
            }
            return;
        }
        row = cands.front();
        w.end_of_path = true;
        st.line.command_words[static_cast<std::size_t>(k)] = row->command;
        if (count == k) {
            list_row(w, *row);
            return;
        }
        if (!row->hasnext) return;
        w.end_of_path = false;
    }
}

ContextWalk walk_context(App& app, std::string line) {
    ContextWalk w;
    auto& st = app.state;
    // Must come before the first write to the state, since it takes the copy that is put back when
    // this function returns or throws.
    detail::TrialRun trial(app);
    // Words left from an earlier command would otherwise be read by the argument checks.
    for (auto& c : st.line.command_words) c.clear();
    // The argument checks read the typed line.
    st.line.command_line = line;
    w.words = detail::split_words(line);
    if (!line.empty() && line.back() == ' ') {
        w.next_word = true;
        w.count = static_cast<int>(w.words.size()) - 2;
        std::string mode = st.mode.current_prompt;
        // "do" counts when typed in full and in lower case; in an exec mode it is looked up like
        // any other word.
        if (w.words[0] == "do" && !exec_mode(mode)) {
            std::vector<std::string> after(w.words.begin() + 1, w.words.end());
            w.rest = detail::normalise_line(join(after, " "));
            // "do" followed by blanks alone is "do ?".
            if (w.rest.empty()) {
                w.exec_list = true;
                return w;
            }
            w.do_line = true;
            st.line.command_line = w.rest;
            w.words = detail::split_words(w.rest);
            // The normalised words have no empty word at the end, so one is subtracted instead of
            // two: "do show  ip " becomes "show ip" and count is 1.
            w.count = static_cast<int>(w.words.size()) - 1;
            mode = "#";
        }
        walk_next_word(app, trial, w, mode);
        // With the carriage return as the sole answer there is no next word to offer.
        if (w.entries.empty() && w.end_of_path) w.next_word = false;
    } else {
        w.count = static_cast<int>(w.words.size()) - 1;
        walk_partial_word(app, trial, w);
    }
    return w;
}

}  // namespace

// The line is changed just for a "do" line, where it becomes the normalised words after "do". On
// an exception it stays as typed and the display returned has nothing written.
HelpDisplay help_context(App& app, std::string& line, std::string_view console_text) {
    ContextWalk w;
    try {
        w = walk_context(app, line);
    } catch (const std::exception& e) {
        fmt::print(stderr, "command help: {}\n", e.what());
        return {};
    }
    if (w.exec_list) {
        HelpDisplay d = help_list_exec_commands(app, console_text, "#");
        d.help_next_word = true;
        return d;
    }
    if (w.do_line) line = w.rest;
    // The trial run has ended, so state written from here on is kept.
    auto& st = app.state;
    HelpDisplay d;
    d.written = true;
    d.text = std::string(console_text);
    d.text += kCrLf;
    d.listing = w.text();
    d.text += d.listing;
    d.text += kCrLf;
    d.text += st.device.current_hostname;
    d.text += st.mode.current_prompt;
    st.out.line_already_written = true;
    d.help_config_shown = w.do_line;
    d.help_exec_shown = !w.do_line;
    d.help_words = std::move(w.words);
    d.help_word_count = w.count;
    d.help_next_word = w.next_word;
    return d;
}

}  // namespace velmora::cmdhelp
