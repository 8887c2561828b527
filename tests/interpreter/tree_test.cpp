// The outline compiler and the invariants of the shipped command-word tree.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "common/paths.h"
#include "common/text.h"
#include "fixture.h"

using namespace velmora;
namespace fs = std::filesystem;

namespace {

CompiledTree compile(const std::string& text) { return compile_tree_texts({{"t.tree", text}}); }

const TreeRowData* row(const CompiledTree& t, int level, const std::string& command, int nth = 0) {
    for (const auto& r : t.rows)
        if (r.level == level && r.command == command && nth-- == 0) return &r;
    return nullptr;
}

}  // namespace

TEST(TreeCompiler, RowsFromTheOutline) {
    auto t = compile(R"(
# blocks are written from indent 0 and used anywhere
@block num
<VLAN_NUM> exec=vlan "VLAN ID"
@mode router,switch # (config)#
show "Show running system information"
  clock "Display the system clock"
configure ->(config)# "Enter configuration mode"
  terminal msg="Enter configuration commands,\nEnd with \"CNTL/Z\"." "Configure from the terminal"
vlan off nodo
  @use num
  name
    end_cmd exec=a,b,c,d
    <WORD>
)");
    // Two kinds times two modes.
    int shows = 0;
    for (const auto& r : t.rows) shows += r.level == 0 && r.command == "show";
    EXPECT_EQ(shows, 4);
    const TreeRowData* conf = row(t, 0, "configure");
    ASSERT_TRUE(conf);
    EXPECT_EQ(conf->ref, 1);
    EXPECT_EQ(conf->prompt, "#");
    EXPECT_EQ(conf->nextprompt, "(config)#");
    EXPECT_TRUE(conf->hasnext);
    EXPECT_EQ(conf->message, "nill");
    const TreeRowData* term = row(t, 1, "terminal");
    ASSERT_TRUE(term);
    EXPECT_EQ(term->ref, conf->index);
    EXPECT_EQ(term->message, "Enter configuration commands,\r\nEnd with \"CNTL/Z\".");
    EXPECT_FALSE(term->hasnext);
    const TreeRowData* clock = row(t, 1, "clock");
    EXPECT_EQ(clock->message, "null");
    const TreeRowData* vlan = row(t, 0, "vlan");
    EXPECT_FALSE(vlan->enabled);
    EXPECT_EQ(vlan->nextprompt, "#");
    const TreeRowData* num = row(t, 1, "<VLAN_NUM>");
    EXPECT_TRUE(num->executable);
    EXPECT_EQ(num->paramcount, 1);
    EXPECT_EQ(num->execparam[0], "vlan");
    const TreeRowData* end = row(t, 2, "end_cmd");
    EXPECT_EQ(end->paramcount, 4);
    EXPECT_EQ(end->execparam[3], "d");
    EXPECT_TRUE(row(t, 1, "name")->hasnext);  // end_cmd makes the further words optional
    // Indexes count per level in file order.
    EXPECT_LT(row(t, 0, "show")->index, conf->index);
    // Placeholders and the do commands (the "#" first words, vlan left out).
    EXPECT_EQ(t.placeholders, (std::vector<std::string>{"<VLAN_NUM>", "<WORD>"}));
    EXPECT_EQ(t.do_commands, (std::vector<std::pair<std::string, int>>{{"show", 1}, {"configure", 1}, {"show", 2},
                                                                        {"configure", 2}}));
    // The rows build a tree.
    auto tree = build_tree(t);
    EXPECT_EQ(tree->first_words(2, "(config)#").size(), 3u);
    EXPECT_EQ(tree->count_do_commands(1, "c"), 1);
}

TEST(TreeCompiler, FaultsNameTheLine) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"show\n", "t.tree:1: row outside a @mode section"},
        {"@mode router #\nshow\n   clock\n", "t.tree:3: indent must be a multiple of two blanks"},
        {"@mode router #\nshow\n    clock\n", "t.tree:3: indented deeper than one level below its parent"},
        {"@mode router #\nshow bogus\n", "t.tree:2: unknown attribute bogus"},
        {"@mode router #\nshow exec=a,b,c,d,e\n", "t.tree:2: exec= needs one to four names"},
        {"@mode router #\n<WORD>\n", "t.tree:2: a first word must be a keyword"},
        {"@mode router #\nshow\nShow\n", "t.tree:3: first word twice in one mode: Show"},
        {"@mode router #\nshow\n  end_cmd\n    x\n", "t.tree:4: end_cmd cannot have children"},
        {"@mode printer #\n", "t.tree:1: unknown device kind printer"},
        {"@mode router #\n  @use nothing\n", "t.tree:2: unknown block nothing"},
        {"@mode router #\nshow \"open\n", "t.tree:2: unclosed quote"},
        {"@mode router #\nshow\n  clock ->#\n", "t.tree:3: ->, off and nodo belong to first words only"},
        {"@mode router #\nshow\n  end_cmd\n", "show has end_cmd but no further words"},
        {"@mode router #\na\n  b\n    c\n      d\n        e\n          f\n            g\n              h\n                i\n"
         "                  j\n                    k\n",
         "t.tree:12: a command has at most ten words"},
    };
    for (const auto& c : cases) {
        try {
            compile(c.text);
            ADD_FAILURE() << "compiled: " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.text;
        }
    }
}

TEST(TreeCompiler, RowsStoredInTheTablesReadBackAsTheTree) {
    Db db(":memory:", Db::Mode::ReadWriteCreate);
    db.exec_script(read_file(test::data_source_dir() / "schema.sql"));
    auto compiled = compile(R"(
@mode switch #
show "Show"
  vlan "VTP VLAN status"
    end_cmd exec=a
    <VLAN_NUM> exec=x,y "VLAN"
)");
    write_compiled_tree(db, compiled);
    auto tree = CommandTree::load(db);
    const auto& firsts = tree->first_words(2, "#");
    ASSERT_EQ(firsts.size(), 1u);
    const TreeRow& show = *firsts[0];
    EXPECT_EQ(show.description, "Show");
    ASSERT_EQ(show.children.size(), 1u);
    const TreeRow& vlan = *show.children[0];
    ASSERT_EQ(vlan.children.size(), 2u);
    EXPECT_TRUE(vlan.children[0]->is_end_cmd());
    EXPECT_TRUE(vlan.children[1]->is_placeholder());
    EXPECT_EQ(vlan.children[1]->executor_args(), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(vlan.children[1]->parent, &vlan);
    EXPECT_TRUE(tree->placeholder_enabled("<VLAN_NUM>"));
    EXPECT_EQ(tree->count_do_commands(2, "sh"), 1);
}

// ------------------------------------------------------------ shipped tree

class ShippedTree : public ::testing::Test {
protected:
    void SetUp() override {
        db.open((test::program_dir() / kSeedDatabase).string(), Db::Mode::ReadOnly);
        tree = CommandTree::load(db);
    }
    Db db;
    std::shared_ptr<const CommandTree> tree;
};

TEST_F(ShippedTree, IsTheCompiledOutline) {
    auto compiled = compile_tree_dir(test::data_source_dir() / "tree");
    std::size_t rows = 0;
    for (int l = 0; l < kTreeLevels; ++l) rows += tree->level_rows(l).size();
    EXPECT_EQ(rows, compiled.rows.size());
    EXPECT_EQ(tree->enabled_placeholders(), compiled.placeholders);
}

TEST_F(ShippedTree, EveryModeOfEveryDeviceKindHasCommands) {
    const std::map<int, std::vector<std::string>> modes = {
        {kRouter,
         {">", "#", "(config)#", "(config-if)#", "(config-subif)#", "(config-line)#", "(config-router)#",
          "(config-ext-acl)#", "(config-dhcp)#", "(config-route-map)#", "(config-controller)#"}},
        {kSwitch, {">", "#", "(config)#", "(config-if)#", "(config-line)#", "(config-if-range)#", "(vlan)#"}},
        {kHost, {":"}},
    };
    for (const auto& [kind, list] : modes)
        for (const auto& m : list) EXPECT_FALSE(tree->first_words(kind, m).empty()) << kind << " " << m;
    // Every mode a command leads to has commands of its own.
    for (const TreeRow* r : tree->level_rows(0))
        EXPECT_FALSE(tree->first_words(r->ref, r->nextprompt).empty()) << r->command << " -> " << r->nextprompt;
    EXPECT_GT(tree->count_do_commands(kRouter, "show"), 0);
    EXPECT_GT(tree->count_do_commands(kSwitch, "write"), 0);
}

TEST_F(ShippedTree, RowsKeepTheInvariants) {
    std::set<std::string> rules;
    for (auto& n : placeholder_rule_names()) rules.insert(n);
    for (int level = 0; level < kTreeLevels; ++level) {
        for (const TreeRow* r : tree->level_rows(level)) {
            std::string where = std::to_string(level) + ":" + r->command;
            if (level == 0) {
                EXPECT_LE(r->index, 32767) << where;
                EXPECT_NE(r->message, "null") << where;
                EXPECT_LE(r->command.size(), 20u) << where;
                EXPECT_TRUE(r->ref >= 1 && r->ref <= 3) << where;
            } else {
                EXPECT_NE(r->message, "nill") << where;
                if (r->is_keyword()) EXPECT_LE(r->command.size(), 40u) << where;
            }
            if (r->executable) {
                EXPECT_GE(r->paramcount, 1) << where;
                EXPECT_LE(r->paramcount, 4) << where;
                for (int i = 0; i < r->paramcount; ++i) EXPECT_FALSE(r->execparam[i].empty()) << where;
            }
            bool more = false;
            for (const TreeRow* c : r->children) more |= !c->is_end_cmd();
            EXPECT_EQ(r->hasnext, more) << where;
            if (r->is_end_cmd()) EXPECT_TRUE(r->children.empty()) << where;
            if (r->is_placeholder()) {
                EXPECT_TRUE(tree->placeholder_enabled(r->command)) << where;
                EXPECT_TRUE(rules.count(r->command)) << "no rule for " << where;
            }
            if (!r->is_end_cmd()) EXPECT_FALSE(r->description.empty()) << "no help text: " << where;
        }
    }
}

TEST_F(ShippedTree, NoKeywordIsAPrefixOfASibling) {
    auto check = [&](const std::vector<const TreeRow*>& siblings, int level) {
        for (const TreeRow* a : siblings) {
            if (!a->is_keyword()) continue;
            for (const TreeRow* b : siblings) {
                if (a == b || !b->is_keyword()) continue;
                if (!istarts_with(b->command, a->command)) continue;
                bool allowed = (level == 0 && (a->command == "ip" || a->command == "dial" || a->command == "dialer")) ||
                               (level == 1 && a->command == "vlan");
                EXPECT_TRUE(allowed) << a->command << " / " << b->command << " at level " << level;
            }
        }
    };
    std::set<std::pair<int, std::string>> modes;
    for (const TreeRow* r : tree->level_rows(0)) modes.insert({r->ref, r->prompt});
    for (const auto& [kind, prompt] : modes) check(tree->first_words(kind, prompt), 0);
    for (int level = 0; level < kTreeLevels; ++level)
        for (const TreeRow* r : tree->level_rows(level)) check(r->children, level + 1);
}
