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

// Tests the outline compiler on small inline outlines, then the command tree held in the seed
// database. Each inline text is compiled under the name t.tree, which is why the expected error
// messages begin with that name. Compiled rows are inspected directly, turned into a tree in
// memory, or written to tables and loaded back, so the three forms can be held against each other.
// The fixture further down loads the seed database's tree anew for each test, and its tests go
// over the rows level by level, from first words at level 0 to their children.
CompiledTree compile(const std::string& text) { return compile_tree_texts({{"t.tree", text}}); }

// The count nth drops only on rows whose level and command already match, because && stops early:
// nth 0 gives the first match and nth 1 the second. The result points into t.rows, so it holds
// only while t lives unchanged; it is null when there are too few matches.
const TreeRowData* row(const CompiledTree& t, int level, const std::string& command, int nth = 0) {
    for (const auto& r : t.rows)
        if (r.level == level && r.command == command && nth-- == 0) return &r;
    return nullptr;
}

}  // namespace

TEST(TreeCompiler, RowsFromTheOutline) {
    // The raw string keeps each backslash, so the compiler itself sees \n and \" in msg= as two
    // characters each. The @mode line names two device kinds and two prompts, and each first word
    // below it is compiled once for each pairing.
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
    // At level 0, ref holds the device kind. The first configure row in file order is the one for
    // kind 1 in the "#" mode, which the prompt check confirms.
    EXPECT_EQ(conf->ref, 1);
    EXPECT_EQ(conf->prompt, "#");
    EXPECT_EQ(conf->nextprompt, "(config)#");
    EXPECT_TRUE(conf->hasnext);
    // A row without msg= still carries a marker word: "nill" at level 0 and "null" on deeper
    // levels, as the clock row shows.
    EXPECT_EQ(conf->message, "nill");
    const TreeRowData* term = row(t, 1, "terminal");
    ASSERT_TRUE(term);
    // Below level 0, ref holds the parent's index on the level above, not a device kind.
    EXPECT_EQ(term->ref, conf->index);
    // The written \n comes out as carriage return plus line feed, and \" as a bare quote.
    EXPECT_EQ(term->message, "Enter configuration commands,\r\nEnd with \"CNTL/Z\".");
    EXPECT_FALSE(term->hasnext);
    const TreeRowData* clock = row(t, 1, "clock");
    EXPECT_EQ(clock->message, "null");
    const TreeRowData* vlan = row(t, 0, "vlan");
    EXPECT_FALSE(vlan->enabled);
    // Without "->" a first word leads back to its own mode, so nextprompt repeats the prompt.
    EXPECT_EQ(vlan->nextprompt, "#");
    // The block was written at indent 0, but @use stands one step below vlan, so its row lands on
    // level 1.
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
    // show, configure and vlan make three: "off" clears the enabled flag, but the row still stands
    // among the first words.
    EXPECT_EQ(tree->first_words(2, "(config)#").size(), 3u);
    // The second argument is a prefix: of the do commands of kind 1, only configure begins with
    // "c".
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
            // Reached only when compile did not throw. The failure is recorded without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "compiled: " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.text;
        }
    }
}

TEST(TreeCompiler, RowsStoredInTheTablesReadBackAsTheTree) {
    Db db(":memory:", Db::Mode::ReadWriteCreate);
    // The schema has to run first, since a new in-memory database has no tables for the rows to go
    // into.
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
    // The outline says switch, which is kind 2 here. The rows are reached through pointers into
    // the tree, so tree must outlive the references taken below.
    const auto& firsts = tree->first_words(2, "#");
    ASSERT_EQ(firsts.size(), 1u);
    const TreeRow& show = *firsts[0];
    EXPECT_EQ(show.description, "Show");
    ASSERT_EQ(show.children.size(), 1u);
    const TreeRow& vlan = *show.children[0];
    // Order matters as well as number: end_cmd was written before <VLAN_NUM> and must come back
    // first.
    ASSERT_EQ(vlan.children.size(), 2u);
    EXPECT_TRUE(vlan.children[0]->is_end_cmd());
    EXPECT_TRUE(vlan.children[1]->is_placeholder());
    EXPECT_EQ(vlan.children[1]->executor_args(), (std::vector<std::string>{"x", "y"}));
    // Compares addresses: the child must point to the very node it was reached from, not to an
    // equal copy.
    EXPECT_EQ(vlan.children[1]->parent, &vlan);
    EXPECT_TRUE(tree->placeholder_enabled("<VLAN_NUM>"));
    EXPECT_EQ(tree->count_do_commands(2, "sh"), 1);
}

// ------------------------------------------------------------ shipped tree

class ShippedTree : public ::testing::Test {
protected:
    // Runs before each test of the fixture. The seed database is opened read-only, so the tests
    // cannot alter the file they check.
    void SetUp() override {
        db.open((test::program_dir() / kSeedDatabase).string(), Db::Mode::ReadOnly);
        tree = CommandTree::load(db);
    }
    // Stays open after the tree is loaded, because ExecutorNamesExist also queries the tables
    // directly.
    Db db;
    std::shared_ptr<const CommandTree> tree;
};

// Compiles the outline directory again and compares the total number of rows and the placeholder
// list with the database. The text of single rows is not compared.
TEST_F(ShippedTree, IsTheCompiledOutline) {
    auto compiled = compile_tree_dir(test::data_source_dir() / "tree");
    std::size_t rows = 0;
    for (int l = 0; l < kTreeLevels; ++l) rows += tree->level_rows(l).size();
    EXPECT_EQ(rows, compiled.rows.size());
    EXPECT_EQ(tree->enabled_placeholders(), compiled.placeholders);
}

TEST_F(ShippedTree, EveryModeOfEveryDeviceKindHasCommands) {
    // The prompts are listed by hand, so a mode that vanishes from the tree altogether is noticed;
    // a list drawn from the rows themselves could not show that.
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

// Walks every row of every level and checks the relations between its fields that the compiler is
// expected to set up. The checks are EXPECTs, so one run reports all the rows that break a rule.
TEST_F(ShippedTree, RowsKeepTheInvariants) {
    std::set<std::string> rules;
    for (auto& n : placeholder_rule_names()) rules.insert(n);
    for (int level = 0; level < kTreeLevels; ++level) {
        for (const TreeRow* r : tree->level_rows(level)) {
            std::string where = std::to_string(level) + ":" + r->command;
            if (level == 0) {
                EXPECT_LE(r->index, 32767) << where;
                // The two markers for "no message" must not be mixed: level 0 uses "nill" and the
                // deeper levels "null".
                EXPECT_NE(r->message, "null") << where;
                EXPECT_LE(r->command.size(), 20u) << where;
                // At level 0, ref is a device kind, so only 1 to 3 can occur.
                EXPECT_TRUE(r->ref >= 1 && r->ref <= 3) << where;
            } else {
                EXPECT_NE(r->message, "nill") << where;
                if (r->is_keyword()) EXPECT_LE(r->command.size(), 40u) << where;
            }
            // A row that runs an executor must name at least one and at most four arguments, none
            // of them empty among the first paramcount.
            if (r->executable) {
                EXPECT_GE(r->paramcount, 1) << where;
                EXPECT_LE(r->paramcount, 4) << where;
                for (int i = 0; i < r->paramcount; ++i) EXPECT_FALSE(r->execparam[i].empty()) << where;
            }
            // hasnext must say whether a real further word exists. Children end_cmd and <WORD>
            // give true; end_cmd alone would give false, because it marks the end of the line and
            // is not a word to type.
            bool more = false;
            for (const TreeRow* c : r->children) more |= !c->is_end_cmd();
            EXPECT_EQ(r->hasnext, more) << where;
            if (r->is_end_cmd()) EXPECT_TRUE(r->children.empty()) << where;
            if (r->is_placeholder()) {
                EXPECT_TRUE(tree->placeholder_enabled(r->command)) << where;
                // A placeholder needs both an entry in the enabled list and a rule of its own
                // name.
                EXPECT_TRUE(rules.count(r->command)) << "no rule for " << where;
            }
            if (!r->is_end_cmd()) EXPECT_FALSE(r->description.empty()) << "no help text: " << where;
        }
    }
}

// Words may be shortened, so a keyword that begins a sibling matches both even when typed in full.
// Only the pairs listed as allowed may do so; a new one has to be weighed against how the walk
// treats exact words at that level.
TEST_F(ShippedTree, NoKeywordIsAPrefixOfASibling) {
    auto check = [&](const std::vector<const TreeRow*>& siblings, int level) {
        for (const TreeRow* a : siblings) {
            if (!a->is_keyword()) continue;
            for (const TreeRow* b : siblings) {
                // Only the row itself is skipped, by address. Two separate rows with the same word
                // are still compared, and equal words count as prefixes of each other.
                if (a == b || !b->is_keyword()) continue;
                // Case is ignored. Only one direction is tested here, since the two loops also
                // visit the pair the other way round.
                if (!istarts_with(b->command, a->command)) continue;
                bool allowed = (level == 0 && (a->command == "ip" || a->command == "dial" || a->command == "dialer" ||
                                                 a->command == "router")) ||
                               (level == 1 && (a->command == "vlan" || a->command == "ip"));
                EXPECT_TRUE(allowed) << a->command << " / " << b->command << " at level " << level;
            }
        }
    };
    // The set keeps each pairing of kind and prompt once, so a mode with many first words is
    // checked a single time. First words compete only within one mode.
    std::set<std::pair<int, std::string>> modes;
    for (const TreeRow* r : tree->level_rows(0)) modes.insert({r->ref, r->prompt});
    for (const auto& [kind, prompt] : modes) check(tree->first_words(kind, prompt), 0);
    // Children of a row at one level are words of the next, hence level + 1 for the exceptions.
    for (int level = 0; level < kTreeLevels; ++level)
        for (const TreeRow* r : tree->level_rows(level)) check(r->children, level + 1);
}

// Every name an executor row writes exists where the executor writes it: the
// settings rows of config_template, or the interface tables' columns in the
// interface modes of routers and hosts (interface itself excepted: it selects
// as in global configuration wherever it is typed).
TEST_F(ShippedTree, ExecutorNamesExist) {
    std::set<std::string> settings;
    {
        // The inner block destroys the statement as soon as the names are read. Names are lowered
        // here and below, so the comparison ignores case.
        Stmt s = db.prepare("SELECT Config_Variable FROM config_template");
        while (s.next()) settings.insert(to_lower(s.text(0)));
    }
    auto columns = [&](const char* table) {
        std::set<std::string> out;
        for (auto& c : db.column_names(table)) out.insert(to_lower(c));
        return out;
    };
    const auto int_det = columns("int_det");
    const auto frame_map = columns("frame_map");
    // Removing a static route names no setting: the executor only clears the routes.
    const std::set<std::string> no_setting = {"static_route"};
    // Counts the names actually looked up, so that the test cannot pass by finding no executor
    // rows at all.
    int checked = 0;
    for (int level = 0; level < kTreeLevels; ++level) {
        for (const TreeRow* r : tree->level_rows(level)) {
            if (!r->executable) continue;
            // Climbs to the first word, because the mode and device kind that decide where a name
            // is written are taken from the level 0 row.
            const TreeRow* top = r;
            while (top->parent) top = top->parent;
            const std::string& mode = top->prompt;
            for (int i = 0; i < r->paramcount; ++i) {
                std::string name = to_lower(r->execparam[i]);
                if (no_setting.count(name)) continue;
                ++checked;
                std::string where = mode + " " + top->command + ": " + name;
                // The order of these branches matters: interface has to come first, or in
                // (config-if)# its names would be looked up among the columns of int_det.
                if (top->command == "interface") {
                    // Selecting an interface runs as in global configuration, in every mode.
                    EXPECT_TRUE(settings.count(name)) << where;
                } else if (top->ref != kSwitch && mode == "(config-if)#") {
                    // Routers and hosts keep interface values in columns; switch ports are handled
                    // further down as settings.
                    EXPECT_TRUE(int_det.count(name)) << where;
                } else if (mode == "(config-subif)#") {
                    EXPECT_TRUE(frame_map.count(name)) << where;
                } else if (top->ref == kSwitch && (mode == "(config-if)#" || mode == "(config-if-range)#") &&
                           name.rfind("fastethernet1_", 0) != 0 && name != "description") {
                    // On a switch port the name is completed with the port, with port 0/1 standing
                    // for the rest: speed is looked up as fastethernet0/1_speed. Names starting
                    // with fastethernet1_ and description skip this branch and are looked up
                    // unchanged.
                    EXPECT_TRUE(settings.count("fastethernet0/1_" + name)) << where;
                } else if (mode == "(config-line)#") {
                    EXPECT_TRUE(settings.count("lineconsole_" + name)) << where;
                } else if (top->ref == kHost && top->command == "ip" && name.find('_') == name.rfind('_') &&
                           name.rfind("ethernet0_", 0) != 0 && name != "default_gateway") {
                    // The find and rfind test holds for names with at most one underscore. So
                    // ip_address is looked up as ethernet0_ip_address, while default_gateway and
                    // names that already carry the prefix go to the last branch.
                    EXPECT_TRUE(settings.count("ethernet0_" + name)) << where;
                } else {
                    EXPECT_TRUE(settings.count(name)) << where;
                }
            }
        }
    }
    EXPECT_GT(checked, 40);
}

// The commands whose writes the interface executors fix name exactly the
// columns (or, on switches, the per-port settings) those writes cover: a
// state command that named only "shutdown" left the line and protocol state
// that the shows print untouched, so "no shutdown" kept an interface down.
TEST_F(ShippedTree, StateAndSettingCommandsNameTheColumnsTheyWrite) {
    // The row reached by these words in the mode (an end_cmd child when the
    // last word ends a longer command), or null.
    auto find = [&](int kind, const std::string& prompt, const std::vector<std::string>& words) -> const TreeRow* {
        // Stays null when the first word is missing in this mode; the loop below then does not run
        // and null is returned.
        const TreeRow* at = nullptr;
        for (const TreeRow* r : tree->first_words(kind, prompt))
            if (r->command == words[0]) at = r;
        // Rows are matched by their own text, so placeholders are given as <A.B.C.D> and not as
        // typed values. A missing word sets at to null, which ends the loop.
        for (std::size_t i = 1; at && i < words.size(); ++i) {
            const TreeRow* next = nullptr;
            for (const TreeRow* c : at->children)
                if (c->command == words[i]) next = c;
            at = next;
        }
        // A command that may stop here or go on keeps its executor on the end_cmd child. With
        // "encapsulation frame-relay", which can be followed by ietf, the row itself need not be
        // executable.
        if (at && !at->executable)
            for (const TreeRow* c : at->children)
                if (c->is_end_cmd()) return c;
        return at;
    };
    struct Case {
        int kind;
        const char* prompt;
        std::vector<std::string> words;
        std::vector<std::string> columns;
    };
    const std::vector<std::string> router_state = {"status", "line", "prot", "shutdown"};
    // Unlike the router list, this one has no status entry.
    const std::vector<std::string> port_state = {"line", "prot", "shutdown"};
    const std::vector<Case> cases = {
        {kRouter, "(config-if)#", {"shutdown"}, router_state},
        {kRouter, "(config-if)#", {"no", "shutdown"}, router_state},
        {kRouter, "(config-if)#", {"ip", "address", "<A.B.C.D>", "<A.B.C.D>"}, {"ip_address", "mask_address"}},
        {kRouter, "(config-if)#", {"encapsulation", "frame-relay"}, {"encap_short", "frame_type"}},
        {kRouter, "(config-if)#", {"encapsulation", "frame-relay", "ietf"}, {"encap_short", "frame_type"}},
        {kRouter, "(config-if)#", {"encapsulation", "ppp"}, {"encap_short"}},
        {kRouter, "(config-if)#", {"encapsulation", "hdlc"}, {"encap_short"}},
        {kRouter, "(config-if)#", {"cdp", "enable"}, {"cdp"}},
        {kRouter, "(config-if)#", {"no", "cdp", "enable"}, {"cdp"}},
        {kRouter, "(config-if)#", {"clock", "rate", "<CLOCK_RATE>"}, {"clock_rate"}},
        {kRouter, "(config-if)#", {"no", "clock", "rate"}, {"clock_rate"}},
        {kRouter, "(config-if)#", {"bandwidth", "<BANDWIDTH>"}, {"bandwidth"}},
        {kRouter, "(config-if)#", {"no", "bandwidth"}, {"bandwidth"}},
        {kRouter, "(config-if)#", {"description", "<LINE>"}, {"description"}},
        {kRouter, "(config-if)#", {"keepalive", "<SECONDS>"}, {"keepalive"}},
        {kRouter, "(config-if)#", {"frame-relay", "lmi-type", "<LMI_TYPE>"}, {"lmi_type"}},
        {kRouter, "(config-if)#", {"frame-relay", "interface-dlci", "<DLCI_NUM>"}, {"interface_dlci"}},
        {kRouter, "(config-subif)#", {"encapsulation", "dot1q", "<VLAN_NUM>"}, {"encap_short", "frame_type"}},
        {kRouter, "(config-subif)#", {"description", "<LINE>"}, {"description"}},
        {kSwitch, "(config-if)#", {"shutdown"}, port_state},
        {kSwitch, "(config-if)#", {"no", "shutdown"}, port_state},
        {kSwitch, "(config-if)#", {"duplex", "<DUPLEX_TYPE>"}, {"dtype"}},
        {kSwitch, "(config-if)#", {"speed", "<SPEED>"}, {"speed"}},
        {kSwitch, "(config-if)#", {"description", "<LINE>"}, {"description"}},
    };
    for (const Case& c : cases) {
        std::string where = std::string(c.prompt) + " " + join(c.words, " ");
        const TreeRow* r = find(c.kind, c.prompt, c.words);
        // Must be an ASSERT, since r is dereferenced right after it; a missing row therefore ends
        // the whole test, not just this case.
        ASSERT_TRUE(r) << where;
        ASSERT_TRUE(r->executable) << where;
        // Compares the lists in order, so the same columns in another order also fail.
        EXPECT_EQ(r->executor_args(), c.columns) << where;
    }
}
