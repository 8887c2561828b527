#include "interpreter/interpreter.h"

#include "common/text.h"
#include "interpreter/dispatch.h"
#include "interpreter/tree.h"

namespace velmora {

namespace {

bool interface_mode(const std::string& prompt) { return prompt == "(config-if)#" || prompt == "(config-subif)#"; }

// Runs the executor of a matched row: the interface executor in the
// interface modes of routers and hosts, the generic executor elsewhere.
void run_executor(App& app, const std::string& mode, const std::vector<std::string>& args, const std::string& text) {
    if (interface_mode(mode) && app.state.device.device_kind != kSwitch) {
        if (app.hooks.handlers.interface_cmd_apply) app.hooks.handlers.interface_cmd_apply(app, args, text);
    } else {
        exec_config_command(app, args, text);
    }
}

void leave_line_modes(App& app, const std::string& next) {
    if (next != "(config-line)#" && next != "(config-if)#") app.state.mode.config_prefix = "nill";
}

// The one-word lookup among the first words of a mode.
void one_word(App& app, const std::string& lookup_prompt) {
    auto& st = app.state;
    const CommandTree& tree = command_tree(app);
    thread_local std::vector<const TreeRow*> found;
    CommandTree::match_keywords(tree.first_words(st.device.device_kind, lookup_prompt), st.line.command_line, found);
    if (found.empty()) return;
    st.line.cmd_found = true;
    if (found.size() > 1) {
        st.line.cmd_ambiguous = true;
        return;
    }
    const TreeRow& r = *found.front();
    st.line.command_words[0] = r.command;
    if (r.hasnext) {
        st.line.cmd_incomplete = true;
        const TreeRow* e = CommandTree::end_cmd_child(r);
        if (!e) return;
        st.line.cmd_incomplete = false;
        st.line.cmd_accepted = true;
        if (e->executable) run_executor(app, st.mode.current_prompt, e->executor_args(), st.line.command_words[0]);
        st.mode.current_prompt = r.nextprompt;
        leave_line_modes(app, st.mode.current_prompt);
        return;
    }
    if (!r.enabled) return;
    st.line.cmd_accepted = true;
    st.mode.current_prompt = r.nextprompt;
    st.line.output_text = r.message;
    st.line.last_command_word = r.command;
    leave_line_modes(app, st.mode.current_prompt);
    if (r.executable) run_executor(app, st.mode.current_prompt, r.executor_args(), st.line.command_words[0]);
}

// Splits typed word k into its leading letters and the rest when the letters
// begin exactly one keyword child of the parent and the rest begins with a
// digit.
bool split_attached_number(const TreeRow& parent, std::vector<std::string>& words, int k) {
    const std::string& w = words[static_cast<std::size_t>(k)];
    std::size_t n = 0;
    while (n < w.size() && ((w[n] >= 'a' && w[n] <= 'z') || (w[n] >= 'A' && w[n] <= 'Z'))) ++n;
    if (n == 0 || n >= w.size() || w[n] < '0' || w[n] > '9') return false;
    std::vector<const TreeRow*> found;
    CommandTree::match_keywords(parent.children, w.substr(0, n), found);
    if (found.size() != 1) return false;
    std::string rest = w.substr(n);
    words[static_cast<std::size_t>(k)] = w.substr(0, n);
    words.insert(words.begin() + k + 1, rest);
    return true;
}

// Word k holds only letters and word k + 1 begins with a digit.
bool is_type_then_number(const std::vector<std::string>& words, int k) {
    const std::string& type = words[static_cast<std::size_t>(k)];
    const std::string& number = words[static_cast<std::size_t>(k) + 1];
    if (type.empty() || number.empty() || number[0] < '0' || number[0] > '9') return false;
    for (char c : type)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}

// A do line that ends before the dispatch: what the placeholder rules of the
// walk changed of the mode context is put back (the mode suffix is unchanged
// on these endings).
void end_directly(SimState& st, const WalkStart& start) {
    if (start.saved) restore_mode_context(st, *start.saved);
}

std::string join_words(const std::array<std::string, 11>& w, int upto) {
    std::string out;
    for (int i = 0; i <= upto && i < 11; ++i) {
        if (i) out += ' ';
        out += w[static_cast<std::size_t>(i)];
    }
    return out;
}

}  // namespace

void lookup_command_word(App& app) {
    auto& st = app.state;
    st.reset_line_results();
    if (st.line.command_line.find(' ') != std::string::npos) {
        interpret_command(app);
        return;
    }
    one_word(app, st.mode.current_prompt);
}

void run_exec_command_from_table(App& app) {
    app.state.reset_line_results();
    one_word(app, "#");
}

std::string expand_do_command(App& app, const std::string& line) {
    auto words = split_blank(line);
    std::string word2 = words.size() > 1 ? words[1] : std::string();
    std::string result;
    if (command_tree(app).count_do_commands(app.state.device.device_kind, word2) <= 1) {
        std::vector<std::string> rest;
        for (std::size_t i = 1; i < words.size(); ++i)
            if (!words[i].empty()) rest.push_back(words[i]);
        result = join(rest, " ");
    }
    if (result.empty()) result = word2;
    return result;
}

void interpret_command(App& app) {
    auto& st = app.state;
    const CommandTree& tree = command_tree(app);
    for (auto& w : st.line.command_words) w.clear();

    WalkStart start;
    start.entry_prompt = st.mode.current_prompt;
    auto first_split = split_blank(st.line.command_line);
    start.first_typed_word = first_split.empty() ? std::string() : first_split[0];
    std::string lookup_prompt = st.mode.current_prompt;
    if (start.first_typed_word == "do" && st.mode.current_prompt != "#" && st.mode.current_prompt != ">") {
        start.saved = save_mode_context(st);
        st.line.command_line = expand_do_command(app, st.line.command_line);
        if (st.line.command_line.find("configure t") != std::string::npos ||
            st.line.command_line.find("vlan d") != std::string::npos) {
            st.line.output_text = "This particular command is disabled at this level";
            st.line.cmd_found = st.line.cmd_accepted = true;
            return;
        }
        lookup_prompt = "#";
    }

    auto words = split_blank(st.line.command_line);
    int u = static_cast<int>(words.size()) - 1;
    st.line.cmd_incomplete = true;
    if (u == 0) {
        run_exec_command_from_table(app);
        return;
    }

    // Level 0.
    thread_local std::vector<const TreeRow*> found;
    const auto& firsts = tree.first_words(st.device.device_kind, lookup_prompt);
    CommandTree::match_keywords(firsts, words[0], found);
    if (found.empty()) {
        st.line.cmd_found = false;
        return end_directly(st, start);
    }
    const TreeRow* row0 = found.front();
    if (found.size() > 1) {
        row0 = nullptr;
        if (words[0] == "ip" || words[0] == "dial" || words[0] == "dialer" || words[0] == "router")
            for (const TreeRow* r : firsts)
                if (r->is_keyword() && iequals(r->command, words[0])) {
                    row0 = r;
                    break;
                }
        if (!row0) {
            st.line.cmd_incomplete = false;
            st.line.cmd_found = st.line.cmd_accepted = st.line.cmd_ambiguous = true;
            return end_directly(st, start);
        }
    }
    st.line.command_words[0] = row0->command;
    const std::string n0 = row0->nextprompt;

    auto acceptance = [&] {
        st.mode.current_prompt = n0;
        if (n0 != "(config-line)#" && n0 != "(config-if)#" && n0 != "(config-subif)#") st.mode.config_prefix = "nill";
        if (n0 != "(config-if-range)#")
            for (std::size_t i = 1; i < st.mode.range_interfaces.size(); ++i) st.mode.range_interfaces[i] = "nill";
    };
    // interface typed in another configuration mode selects as it does in
    // global configuration: its executor runs there, and the interface left
    // behind lends it no prefix.
    const bool selects_interface =
        row0->command == "interface" && n0 == "(config-if)#" && lookup_prompt != "(config)#" && lookup_prompt != "#";
    auto execute = [&](const TreeRow& r, int upto) {
        std::string mode = st.mode.current_prompt;
        if (selects_interface) {
            st.mode.config_prefix = "nill";
            mode = "(config)#";
        }
        run_executor(app, mode, r.executor_args(), join_words(st.line.command_words, upto));
    };
    auto end_cmd_probe = [&](const TreeRow& r, int upto) {
        const TreeRow* e = CommandTree::end_cmd_child(r);
        if (!e) return;
        st.line.cmd_incomplete = false;
        if (e->executable) execute(*e, upto);
        acceptance();
    };

    const TreeRow* parent = row0;
    for (int k = 1; k < kTreeLevels; ++k) {
        st.line.cmd_found = false;
        const std::string& typed = words[static_cast<std::size_t>(k)];
        CommandTree::match_keywords(parent->children, typed, found);
        if (found.size() > 1) {
            if (k == 1 && trim(typed) == "vlan") {
                st.line.command_words[1] = "vlan";
                st.line.cmd_incomplete = false;
                st.line.cmd_found = st.line.cmd_accepted = true;
                break;
            }
            // A word typed in full names its keyword though a longer one
            // begins with it ("show ip" beside "show ipv6").
            const TreeRow* exact = nullptr;
            for (const TreeRow* c : found)
                if (iequals(c->command, typed)) exact = c;
            if (exact) {
                found.assign(1, exact);
            } else {
                st.line.cmd_incomplete = false;
                st.line.cmd_found = st.line.cmd_accepted = st.line.cmd_ambiguous = true;
                return end_directly(st, start);
            }
        }
        if (found.size() == 1) {
            const TreeRow& r = *found.front();
            st.line.command_words[static_cast<std::size_t>(k)] = r.command;
            bool last = u == k;
            if (k == kTreeLevels - 1 && !last) break;  // no eleventh word
            // A keyword with words below it, and more typed: walk down to its children.
            if ((r.hasnext && !last) && k < kTreeLevels - 1) {
                st.line.cmd_incomplete = false;
                parent = &r;
                continue;
            }
            if (!r.hasnext || k == kTreeLevels - 1) {
                // A keyword that ends its command, followed by more words: the line fits nothing.
                if (!last) break;
                // A keyword that ends its command, typed last: its reply and its executor, and the mode it leads to.
                if (!r.message.empty() && r.message != "null") st.line.output_text = r.message;
                if (r.executable) execute(r, k);
                st.line.cmd_found = st.line.cmd_accepted = true;
                st.line.cmd_incomplete = false;
                acceptance();
                break;
            }
            // A keyword typed last that takes more words: incomplete, unless it has an end_cmd child
            // that lets it stand alone.
            st.line.cmd_found = st.line.cmd_accepted = st.line.cmd_incomplete = true;
            end_cmd_probe(r, k);
            break;
        }

        // No keyword: the placeholder rows in stored order. The interface of
        // a no ip nat line may be typed as type and number ("serial 0"),
        // as the line that made it: the tree takes it as one word.
        if (parent->command == "interface" && k + 1 <= u && st.line.command_words[0] == "no" &&
            st.line.command_words[1] == "ip" && st.line.command_words[2] == "nat" && is_type_then_number(words, k)) {
            words[static_cast<std::size_t>(k)] += words[static_cast<std::size_t>(k) + 1];
            words.erase(words.begin() + k + 1);
            --u;
            st.line.command_line = join(words, " ");
        }
        std::string value = typed;
        if (k == 2 && u >= 3 &&
            ((words[0] == "ipv6" && (words[1] == "address" || words[1] == "add" || words[1] == "addr")) ||
             (words[0] == "ping" && words[1] == "ipv6")))
            value = words[2] + " " + words[3];
        const TreeRow* r = nullptr;
        for (const TreeRow* c : parent->children)
            if (c->is_placeholder() && eval_placeholder(app, c->command, value)) {
                r = c;
                break;
            }
        if (!r) {
            // An interface typed with its number attached ("s0", "fa0/1"):
            // the letters choose the keyword, the rest is the next word.
            if (u < kTreeLevels - 1 && split_attached_number(*parent, words, k)) {
                --k;
                ++u;
                st.line.command_line = join(words, " ");
                continue;
            }
            break;
        }
        st.line.cmd_accepted = true;
        // The handlers and executors read the accepted word from the line in
        // the form the device keeps (an address without leading zeros).
        if (value == typed) {
            std::string plain = accepted_word(r->command, typed);
            if (plain != typed) {
                words[static_cast<std::size_t>(k)] = std::move(plain);
                st.line.command_line = join(words, " ");
            }
        }
        // A free-text argument takes the rest of the line.
        const bool last = u == k || r->command == "<LINE>";
        const auto& w = st.line.command_words;
        const bool banner_level = k == 2 && (w[0] == "banner" || w[1] == "motd");
        const bool banner_t4 = k == 2 && ((w[0] == "banner" && w[1] == "motd") || w[1] == "exec" || w[1] == "login");
        if (k == kTreeLevels - 1 && r->hasnext) break;  // nothing below the tenth word
        // A value typed last where more words must follow: incomplete, unless an end_cmd child lets it stand.
        if (!banner_level && r->hasnext && last) {
            st.line.cmd_found = st.line.cmd_accepted = st.line.cmd_incomplete = true;
            end_cmd_probe(*r, k);
            break;
        }
        // A value that ends its command, followed by more words: the line fits nothing (an EUI-64
        // address ends with its keyword).
        if (!banner_level && !r->hasnext && !last) {
            if (k == 2 && words[0] == "ipv6" && u >= 3 && to_lower(words[3]) == "eui-64") st.line.cmd_found = true;
            break;
        }
        // A value typed last that ends its command and runs nothing: its reply and the mode it leads to.
        if (!r->hasnext && last && !r->executable) {
            st.line.cmd_incomplete = false;
            st.line.cmd_found = true;
            if (!r->message.empty() && r->message != "null") st.line.output_text = r->message;
            acceptance();
            break;
        }
        // A value typed last whose row runs an executor (and every banner text): the executor runs on the
        // words before the value, and the mode of the first word follows.
        if ((r->executable && last) || banner_t4) {
            st.line.cmd_incomplete = false;
            st.line.cmd_found = true;
            execute(*r, k - 1);
            st.mode.current_prompt = n0;
            break;
        }
        // A value with words below it, and more typed: walk down to its children.
        if (r->hasnext && !last) {
            parent = r;
            continue;
        }
        break;  // a banner argument followed by words that fit nothing
    }

    dispatch_command(app, start);
}

}  // namespace velmora
