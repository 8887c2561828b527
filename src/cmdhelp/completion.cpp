// Space and Tab: completion of the last typed word, and the "Possible
// completions" list when the word begins several keywords.
#include <exception>

#include <fmt/format.h>

#include "cmdhelp/cmdhelp.h"
#include "cmdhelp/walk.h"
#include "common/text.h"

namespace velmora::cmdhelp {

using detail::kCrLf;

namespace {

bool exec_mode(std::string_view prompt) { return prompt == "#" || prompt == ">"; }

// Placeholder rows are tried in keyword order on the first levels below the
// first word and in stored order further down.
std::vector<const TreeRow*> placeholders_in_trial_order(const TreeRow& parent, int level) {
    auto rows = detail::placeholder_children(parent);
    if (level <= 4) detail::sort_by_keyword(rows);
    return rows;
}

// A word typed in full is that keyword even where it also begins a longer
// one ("vlan" beside "vlan-membership"), as the interpreter takes it.
std::vector<const TreeRow*> keyword_children_exact_first(const TreeRow& parent, std::string_view word) {
    auto cands = detail::keyword_children(parent, word);
    if (cands.size() >= 2)
        for (const TreeRow* r : cands)
            if (iequals(r->command, word)) return {r};
    return cands;
}

// A do line of a configuration mode is walked without "do" among the exec
// commands. Returns the words to walk and sets the mode.
std::vector<std::string> strip_do(std::vector<std::string> words, std::string& mode) {
    if (words.size() >= 2 && words[0] == "do" && !exec_mode(mode)) {
        mode = "#";
        words.erase(words.begin());
        words = detail::split_words(detail::normalise_line(join(words, " ")));
    }
    return words;
}

void walk_completion(App& app, Completion& c, std::string_view line_in) {
    auto& st = app.state;
    const CommandTree& tree = command_tree(app);
    std::string mode = st.mode.current_prompt;
    auto words = strip_do(detail::split_words(line_in), mode);
    if (words.size() == 1 && words[0].empty()) return;

    detail::TrialRun trial(app);
    // The argument checks read the line being completed, not the last line entered.
    st.line.command_line = join(words, " ");

    const std::string& first_word = words[0];
    auto first = detail::first_word_candidates(tree, st.device.device_kind, mode, first_word);
    if (words.size() == 1) {
        if (first.empty()) c.result = kNotFound;
        else if (first.size() == 1) c.result = first.front()->command;
        else c.result = detail::exact_retry_word(first_word) ? first_word : kAmbiguous;
        return;
    }

    for (auto& w : st.line.command_words) w.clear();
    c.words = words;
    const int n = static_cast<int>(words.size()) - 1;
    const TreeRow* row = nullptr;
    if (first.empty()) return;
    if (first.size() >= 2) {
        if (!detail::exact_retry_word(first_word)) {
            c.result = kAmbiguous;
            return;
        }
        row = detail::exact_first_word(tree, st.device.device_kind, mode, first_word);
        if (!row) return;
    } else {
        row = first.front();
        if (!row->hasnext) return;
    }
    st.line.command_words[0] = row->command;
    c.path_index[0] = row->index;

    for (int k = 1; k <= n && k <= 9; ++k) {
        const std::string& word = words[static_cast<std::size_t>(k)];
        auto cands = keyword_children_exact_first(*row, word);
        if (cands.size() >= 2) {
            c.result = kAmbiguous;
            return;
        }
        if (cands.size() == 1) {
            row = cands.front();
            st.line.command_words[static_cast<std::size_t>(k)] = row->command;
            c.path_index[static_cast<std::size_t>(k)] = row->index;
            if (k == n) {
                c.result = row->is_end_cmd() ? "" : row->command;
                return;
            }
            if (!row->hasnext || k >= 9) return;
            continue;
        }
        // An argument value: the walk goes on below the placeholder row that
        // accepts it. A value itself is never completed.
        const TreeRow* accepted = nullptr;
        for (const TreeRow* p : placeholders_in_trial_order(*row, k)) {
            if (k <= 8) c.path_index[static_cast<std::size_t>(k)] = p->index;
            if (trial.accepts(*p, word)) {
                accepted = p;
                break;
            }
        }
        if (!accepted || !accepted->hasnext || k >= 9 || k == n) return;
        row = accepted;
    }
}

CompletionList first_word_list(App& app, std::string_view mode, std::string_view word) {
    CompletionList out;
    std::string list = kCompletionsHeader;
    for (const TreeRow* r : detail::first_word_candidates(command_tree(app), app.state.device.device_kind, mode, word)) {
        if (!r->enabled) continue;
        list += kCrLf;
        list += detail::list_line(r->command, 20, r->description);
    }
    out.pending = true;
    out.first_word = true;
    out.list = std::move(list);
    return out;
}

std::string later_word_list(const std::vector<const TreeRow*>& rows) {
    std::string list = kCompletionsHeader;
    for (const TreeRow* r : rows) {
        list += kCrLf;
        list += detail::list_line(r->is_end_cmd() ? kEndCmdEntry : r->command, 40, r->description);
    }
    return list;
}

CompletionList walk_list(App& app, std::string_view line) {
    auto& st = app.state;
    const CommandTree& tree = command_tree(app);
    std::string mode = st.mode.current_prompt;
    auto words = strip_do(detail::split_words(line), mode);
    if (words.size() == 1) return first_word_list(app, mode, words[0]);

    detail::TrialRun trial(app);
    st.line.command_line = join(words, " ");
    for (auto& w : st.line.command_words) w.clear();
    const int n = static_cast<int>(words.size()) - 1;

    auto first = detail::first_word_candidates(tree, st.device.device_kind, mode, words[0]);
    detail::sort_by_keyword(first);
    const TreeRow* row = nullptr;
    if (first.empty()) return {};
    if (first.size() >= 2) {
        if (!detail::exact_retry_word(words[0])) return {};
        row = detail::exact_first_word(tree, st.device.device_kind, mode, words[0]);
        if (!row) return {};
    } else {
        row = first.front();
        if (!row->hasnext) return {};
    }
    st.line.command_words[0] = row->command;

    CompletionList out;
    out.pending = true;
    for (int k = 1; k <= 9; ++k) {
        const std::string& word = words[static_cast<std::size_t>(k)];
        auto cands = keyword_children_exact_first(*row, word);
        detail::sort_by_keyword(cands);
        bool more = k < n && k < 9;
        if (cands.empty()) {
            // Step over an argument value as the completion does.
            const TreeRow* accepted = nullptr;
            for (const TreeRow* p : placeholders_in_trial_order(*row, k))
                if (trial.accepts(*p, word)) {
                    accepted = p;
                    break;
                }
            if (accepted && accepted->hasnext && more) {
                row = accepted;
                continue;
            }
            out.list = kCompletionsHeader;
            return out;
        }
        // A word before the last that begins several keywords is where the
        // line became ambiguous: its keywords are the list.
        if (cands.size() == 1 && cands.front()->hasnext && more) {
            row = cands.front();
            st.line.command_words[static_cast<std::size_t>(k)] = row->command;
            continue;
        }
        out.list = later_word_list(cands);
        return out;
    }
    out.list = kCompletionsHeader;
    return out;
}

}  // namespace

Completion complete_command_line(App& app, std::string_view line) {
    Completion c;
    try {
        walk_completion(app, c, line);
    } catch (const std::exception& e) {
        fmt::print(stderr, "keyword completion: {}\n", e.what());
        c.result.clear();
    }
    return c;
}

CompletionList list_first_word_completions(App& app, std::string_view word) {
    CompletionList out;
    try {
        out = first_word_list(app, app.state.mode.current_prompt, word);
    } catch (const std::exception& e) {
        fmt::print(stderr, "keyword completion: {}\n", e.what());
        return {};
    }
    app.state.out.line_already_written = true;
    return out;
}

CompletionList list_completions(App& app, std::string_view line) {
    CompletionList out;
    try {
        out = walk_list(app, line);
    } catch (const std::exception& e) {
        fmt::print(stderr, "keyword completion: {}\n", e.what());
        return {};
    }
    if (out.pending) app.state.out.line_already_written = true;
    return out;
}

}  // namespace velmora::cmdhelp
