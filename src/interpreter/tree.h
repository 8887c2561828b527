// The command-word tree in memory.
//
// Every command the learner may type is a path through this tree: level 0
// holds the first word of a command per mode suffix and device kind, level N
// the word at position N of the line. The tree is static data; it is read once
// from the database (the ten tblsublabcmds tables, tblevalsyntax and
// prevmodecmds) and matched here. The command help walks the same structure.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace velmora {

class Db;
struct App;

inline constexpr int kTreeLevels = 10;  // levels 0 to 9

struct TreeRow {
    enum class Kind { Keyword, Placeholder, EndCmd };

    int level = 0;
    int index = 0;        // key within its level's table
    int ref = 0;          // level 0: device kind; below: index of the parent row
    std::string prompt;   // level 0 only: mode suffix in which the row is valid
    std::string command;  // keyword, placeholder ("<...>") or "end_cmd"
    std::string nextprompt;  // level 0 only
    bool enabled = true;     // level 0 only
    bool executable = false;
    int paramcount = 0;
    std::array<std::string, 4> execparam;
    bool hasnext = false;
    std::string message;
    std::string description;

    Kind kind = Kind::Keyword;
    const TreeRow* parent = nullptr;
    // Children in stored order, all kinds together.
    std::vector<const TreeRow*> children;

    bool is_keyword() const { return kind == Kind::Keyword; }
    bool is_placeholder() const { return kind == Kind::Placeholder; }
    bool is_end_cmd() const { return kind == Kind::EndCmd; }

    // The executor's argument array: paramcount texts, filled from execparam1
    // to execparam4; further elements stay empty.
    std::vector<std::string> executor_args() const;
};

// A row as the tables store it, before it is linked into the tree.
struct TreeRowData {
    int level = 0;
    int index = 0;
    int ref = 0;
    std::string prompt, command, nextprompt;
    bool enabled = true, executable = false, hasnext = false;
    int paramcount = 0;
    std::array<std::string, 4> execparam;
    std::string message, description;
};

class CommandTree {
public:
    // Builds the tree from rows (any order within a level; a level's stored
    // order is its index order). Throws std::runtime_error on a row whose
    // parent is missing.
    static std::shared_ptr<const CommandTree> build(std::vector<TreeRowData> rows,
                                                    std::vector<std::string> enabled_placeholders,
                                                    std::vector<std::pair<std::string, int>> do_commands);
    static std::shared_ptr<const CommandTree> load(Db& db);

    // The level-0 rows of a mode suffix and device kind, in stored order.
    const std::vector<const TreeRow*>& first_words(int device_kind, std::string_view prompt) const;
    // Every row of a level in stored order.
    const std::vector<const TreeRow*>& level_rows(int level) const { return levels_.at(level); }
    const TreeRow* find(int level, int index) const;

    // Rows among `rows` that are keywords beginning with `typed` (letter case
    // ignored). Placeholder and end_cmd rows never match a typed word.
    static void match_keywords(const std::vector<const TreeRow*>& rows, std::string_view typed,
                               std::vector<const TreeRow*>& out);
    // The first end_cmd child of a row, or null.
    static const TreeRow* end_cmd_child(const TreeRow& row);

    // True when tblevalsyntax lists the placeholder (exact comparison).
    bool placeholder_enabled(std::string_view placeholder) const {
        return enabled_placeholders_.count(std::string(placeholder)) != 0;
    }
    const std::vector<std::string>& enabled_placeholders() const { return enabled_list_; }
    // Number of exec commands of a device kind beginning with `word` (letter
    // case ignored): what decides whether a word after "do" is ambiguous.
    int count_do_commands(int device_kind, std::string_view word) const;
    const std::vector<std::pair<std::string, int>>& do_commands() const { return do_commands_; }

private:
    std::vector<std::unique_ptr<TreeRow>> storage_;
    std::array<std::vector<const TreeRow*>, kTreeLevels> levels_;
    std::array<std::unordered_map<int, const TreeRow*>, kTreeLevels> by_index_;
    std::unordered_map<std::string, std::vector<const TreeRow*>> modes_;
    std::unordered_set<std::string> enabled_placeholders_;
    std::vector<std::string> enabled_list_;
    std::vector<std::pair<std::string, int>> do_commands_;
};

// The tree of the application's database: read on first use (the programs
// read it at start-up) and kept in the application's caches.
const CommandTree& command_tree(App& app);
// Puts a tree in place of the one read from the database (tests, tools).
void install_command_tree(App& app, std::shared_ptr<const CommandTree> tree);

}  // namespace velmora
