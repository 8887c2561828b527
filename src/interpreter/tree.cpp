/*
 * Turns the command tables of the database into a linked tree of command words and answers lookups
 * on it. Loading reads each table into plain row data, and build then sorts, checks and links
 * these rows level by level. First words are grouped by device kind and prompt, and deeper words
 * hang from their parent through the row's ref. The finished tree is constant and shared. It is
 * kept in the application's caches, where the first request loads it unless another tree was
 * installed before.
 */
#include "interpreter/tree.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include <fmt/format.h>
#include <sqlite3.h>

#include "common/app.h"
#include "common/text.h"

namespace velmora {

namespace {

// The control character keeps the two parts apart: without it, kind 1 with prompt "2x" and kind 12
// with prompt "x" would share a key. The prompt is lowered, so its case does not matter.
std::string mode_key(int kind, std::string_view prompt) {
    std::string k = std::to_string(kind);
    k += '\x01';
    k += to_lower(prompt);
    return k;
}

// first_words returns a reference, so a miss needs an empty list that outlives the call.
const std::vector<const TreeRow*> kNoRows;

}  // namespace

std::vector<std::string> TreeRow::executor_args() const {
    // The result always has paramcount entries: surplus parameters are left out, missing ones are
    // empty, and a negative count gives none.
    std::vector<std::string> args(static_cast<std::size_t>(std::max(paramcount, 0)));
    for (std::size_t i = 0; i < args.size() && i < execparam.size(); ++i) args[i] = execparam[i];
    return args;
}

std::shared_ptr<const CommandTree> CommandTree::build(std::vector<TreeRowData> rows,
                                                      std::vector<std::string> enabled_placeholders,
                                                      std::vector<std::pair<std::string, int>> do_commands) {
    auto tree = std::make_shared<CommandTree>();
    // Parents must be registered before their children look them up, hence the order by level.
    // Within a level the order by index also becomes the order of every child list.
    std::stable_sort(rows.begin(), rows.end(), [](const TreeRowData& a, const TreeRowData& b) {
        return a.level != b.level ? a.level < b.level : a.index < b.index;
    });
    for (auto& d : rows) {
        if (d.level < 0 || d.level >= kTreeLevels)
            throw std::runtime_error(fmt::format("tree row {} has level {}", d.index, d.level));
        auto row = std::make_unique<TreeRow>();
        row->level = d.level;
        row->index = d.index;
        row->ref = d.ref;
        row->prompt = std::move(d.prompt);
        row->command = std::move(d.command);
        row->nextprompt = std::move(d.nextprompt);
        row->enabled = d.enabled;
        row->executable = d.executable;
        row->paramcount = d.paramcount;
        row->execparam = std::move(d.execparam);
        row->hasnext = d.hasnext;
        row->message = std::move(d.message);
        row->description = std::move(d.description);
        // Rows of level 0 keep the default kind, whatever their command text is.
        if (row->level > 0) {
            if (row->command == "end_cmd") row->kind = TreeRow::Kind::EndCmd;
            else if (!row->command.empty() && row->command.front() == '<') row->kind = TreeRow::Kind::Placeholder;
        }
        // An index has to be unique within its level only; the same number may occur again on
        // another level.
        auto& idx = tree->by_index_[row->level];
        if (!idx.emplace(row->index, row.get()).second)
            throw std::runtime_error(fmt::format("level {}: index {} used twice", row->level, row->index));
        if (row->level == 0) {
            tree->modes_[mode_key(row->ref, row->prompt)].push_back(row.get());
        } else {
            auto& up = tree->by_index_[row->level - 1];
            auto p = up.find(row->ref);
            if (p == up.end())
                throw std::runtime_error(fmt::format("level {} row {} ({}): no parent {} at level {}", row->level,
                                                     row->index, row->command, row->ref, row->level - 1));
            row->parent = p->second;
            // The index map holds pointers to const, but the row was created above as a non-const
            // object, so adding a child through the cast is allowed.
            const_cast<TreeRow*>(p->second)->children.push_back(row.get());
        }
        tree->levels_[row->level].push_back(row.get());
        // Must come last, as row is null after the move. The pointers handed out before stay valid
        // because only the ownership moves, not the row itself.
        tree->storage_.push_back(std::move(row));
    }
    // A repeated name is skipped, and the list keeps the order of first appearance.
    for (auto& p : enabled_placeholders)
        if (tree->enabled_placeholders_.insert(p).second) tree->enabled_list_.push_back(p);
    tree->do_commands_ = std::move(do_commands);
    return tree;
}

std::shared_ptr<const CommandTree> CommandTree::load(Db& db) {
    std::vector<TreeRowData> rows;
    auto truth = [](const Stmt& s, int i) { return !s.is_null(i) && s.integer(i) != 0; };
    auto text = [](const Stmt& s, int i) { return s.is_null(i) ? std::string() : s.text(i); };
    {
        Stmt s = db.prepare("SELECT * FROM tblsublabcmds ORDER BY \"index\"");
        while (s.next()) {
            TreeRowData d;
            d.level = 0;
            d.index = static_cast<int>(s.integer(0));
            d.ref = static_cast<int>(s.integer(1));
            d.prompt = text(s, 2);
            d.command = text(s, 3);
            d.nextprompt = text(s, 4);
            d.enabled = truth(s, 5);
            d.executable = truth(s, 6);
            d.paramcount = s.is_null(9) ? 0 : static_cast<int>(s.integer(9));
            // Columns are read by position, so the tables' column order matters. The fourth
            // parameter lies apart from the other three, at 17 here and at 11 in the deeper
            // tables.
            d.execparam = {text(s, 10), text(s, 11), text(s, 12), text(s, 17)};
            d.hasnext = truth(s, 13);
            d.message = text(s, 14);
            d.description = text(s, 15);
            rows.push_back(std::move(d));
        }
    }
    for (int level = 1; level < kTreeLevels; ++level) {
        Stmt s = db.prepare(fmt::format("SELECT * FROM tblsublabcmds{} ORDER BY \"index\"", level));
        while (s.next()) {
            TreeRowData d;
            d.level = level;
            d.index = static_cast<int>(s.integer(0));
            d.command = text(s, 1);
            d.executable = truth(s, 2);
            d.paramcount = s.is_null(3) ? 0 : static_cast<int>(s.integer(3));
            d.execparam = {text(s, 4), text(s, 5), text(s, 6), text(s, 11)};
            d.hasnext = truth(s, 7);
            d.message = text(s, 8);
            d.description = text(s, 9);
            d.ref = static_cast<int>(s.integer(10));
            rows.push_back(std::move(d));
        }
    }
    std::vector<std::string> enabled;
    {
        Stmt s = db.prepare("SELECT syntax FROM tblevalsyntax ORDER BY rowid");
        while (s.next()) enabled.push_back(text(s, 0));
    }
    std::vector<std::pair<std::string, int>> dos;
    {
        Stmt s = db.prepare("SELECT command, devindex FROM prevmodecmds ORDER BY rowid");
        while (s.next()) dos.emplace_back(text(s, 0), static_cast<int>(s.integer(1)));
    }
    return build(std::move(rows), std::move(enabled), std::move(dos));
}

const std::vector<const TreeRow*>& CommandTree::first_words(int device_kind, std::string_view prompt) const {
    auto it = modes_.find(mode_key(device_kind, prompt));
    return it == modes_.end() ? kNoRows : it->second;
}

const TreeRow* CommandTree::find(int level, int index) const {
    // The level is checked first because it indexes an array.
    if (level < 0 || level >= kTreeLevels) return nullptr;
    auto it = by_index_[level].find(index);
    return it == by_index_[level].end() ? nullptr : it->second;
}

// Collects every keyword that begins with the typed text, ignoring case. More than one row in out
// means that the abbreviation is ambiguous, as "sh" is between "show" and "shutdown".
void CommandTree::match_keywords(const std::vector<const TreeRow*>& rows, std::string_view typed,
                                 std::vector<const TreeRow*>& out) {
    out.clear();
    for (const TreeRow* r : rows)
        if (r->is_keyword() && istarts_with(r->command, typed)) out.push_back(r);
}

const TreeRow* CommandTree::end_cmd_child(const TreeRow& row) {
    for (const TreeRow* c : row.children)
        if (c->is_end_cmd()) return c;
    return nullptr;
}

int CommandTree::count_do_commands(int device_kind, std::string_view word) const {
    int n = 0;
    for (const auto& [cmd, kind] : do_commands_)
        if (kind == device_kind && istarts_with(cmd, word)) ++n;
    return n;
}

// ------------------------------------------------------------------ cache

namespace {

// The tree in the application's caches, read before the first typed line.
struct KeptCommandTree {
    std::shared_ptr<const CommandTree> tree;
};

}  // namespace

const CommandTree& command_tree(App& app) {
    // The cache slot is found by type, which is why the pointer has a struct of its own.
    auto& kept = app.caches.get<KeptCommandTree>().tree;
    // If loading throws, the slot stays empty and the next call tries again.
    if (!kept) kept = CommandTree::load(app.db);
    return *kept;
}

void install_command_tree(App& app, std::shared_ptr<const CommandTree> tree) {
    // Replacing the tree gives up the cache's share of the old one, so references from
    // command_tree must not be used afterwards unless somebody else holds that tree. Installing
    // null makes the next request load from the database.
    app.caches.get<KeptCommandTree>().tree = std::move(tree);
}

}  // namespace velmora
