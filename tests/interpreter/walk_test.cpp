// The rules of the walk that the shipped tree exercises rarely, on small
// trees of their own.
#include <gtest/gtest.h>

#include "fixture.h"

using namespace velmora;
using velmora::test::Lab;

namespace {

// Types command lines into a Lab that runs on small trees and checks what the walk leaves behind:
// the parsed line, the mode and the answer. Most tests share one outline, compiled and built in
// memory; two build their rows by hand to reach shapes of their own. A test first places the lab
// on a device, kind and prompt, and later lines go on from the mode the earlier ones left. Where
// the chosen executor or handler matters, a hook is replaced by a lambda that records its
// arguments.
std::shared_ptr<const CommandTree> tree_of(const std::string& text) {
    return build_tree(compile_tree_texts({{"walk.tree", text}}));
}

// Words that begin others are put here on purpose: ip before ipv6 and ipx, dial before dialing,
// and vlan before vlan-membership.
const char* kTree = R"(
@mode router (config)#
ip "IP"
  route
    <A.B.C.D> exec=gw
ipv6 "IPv6"
  address
    <ipv6-prefix/prefixlength>
ipx "IPX"
  routing
dial "dial"
  peer
dialing "dialing"
  peer
show
  vlan
    <VLAN_NUM>
  vlan-membership
    brief
banner
  motd
    <BANNER> msg="banner stored"
  exec
    <BANNER>
  login
    <WORD>
interface ->(config-if)#
  loop
    end_cmd exec=e1
    <WORD>
@mode router (config-if)#
shutdown exec=shutdown
mode ->(config-if)#
  end_cmd exec=m1
  x
)";

}  // namespace

TEST(Walk, ExactFirstWordsAmongLongerOnes) {
    Lab lab(tree_of(kTree));
    auto& st = lab.app.state;
    lab.on("R1", kRouter, "(config)#");
    // "ip" begins three first words. The line has more words, so the row equal to "ip" is taken
    // and the walk goes on below it.
    lab.type("ip route 10.0.0.1");
    EXPECT_TRUE(st.line.cmd_found && !st.line.cmd_ambiguous) << lab.answer();
    EXPECT_EQ(st.line.command_words[0], "ip");
    // Only multi-word lines get the exact retry.
    lab.type("ip");
    EXPECT_EQ(lab.answer(), "ambigious command");
    // "dial" has an equal row; "dia" does not and stays ambiguous.
    lab.type("dial peer");
    EXPECT_EQ(st.line.command_words[0], "dial");
    EXPECT_TRUE(st.line.cmd_found && !st.line.cmd_ambiguous);
    lab.type("dia peer");
    EXPECT_EQ(lab.answer(), "ambigious command");
}

TEST(Walk, VlanAmongSeveralSecondWords) {
    Lab lab(tree_of(kTree));
    auto& st = lab.app.state;
    std::string shown;
    // Replaces the show handler to capture the text the walk hands over.
    lab.app.hooks.handlers.show_commands = [&](App&, const std::string& t) { shown = t; };
    lab.on("R1", kRouter, "(config)#");
    lab.type("show vlan 77");
    EXPECT_EQ(st.line.command_words[1], "vlan");
    // The handler's text has the device kind put in after show and leaves out the typed 77.
    EXPECT_EQ(shown, "show Router vlan");
    EXPECT_EQ(st.line.arg_count, 0);  // the further words are not walked
    // "vlan-m" fits only one word, and the handler receives that word in full, not the
    // abbreviation.
    lab.type("show vlan-m brief");
    EXPECT_EQ(shown, "show Router vlan-membership brief");
}

TEST(Walk, TheTenthWord) {
    // A chain deep a b ... h, and at the tenth word a keyword and a
    // placeholder that both claim to need more words.
    std::vector<TreeRowData> rows;
    // Builds rows by hand so that the rows of the last level can claim further words while having
    // no children. ref is the device kind at level 0 and the parent's index below it.
    auto add = [&](int level, int index, int ref, const std::string& cmd, bool hasnext) {
        TreeRowData r;
        r.level = level;
        r.index = index;
        r.ref = ref;
        r.command = cmd;
        r.hasnext = hasnext;
        r.message = level ? "null" : "nill";
        if (level == 0) r.prompt = r.nextprompt = "(config)#";
        rows.push_back(r);
    };
    add(0, 1, kRouter, "deep", true);
    const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
    // Each level gets one row with index 1 and ref 1, which links a to h into a single chain under
    // deep.
    for (int level = 1; level <= 8; ++level) add(level, 1, 1, names[level - 1], true);
    add(9, 1, 1, "i", true);
    add(9, 2, 1, "<WORD>", true);
    Lab lab(CommandTree::build(rows, {"<WORD>"}, {}));
    lab.on("R1", kRouter, "(config)#");
    // Eight words: the walk stops at g, which still needs h.
    lab.type("deep a b c d e f g");
    EXPECT_EQ(lab.answer(), "incomplete command");
    // deep, a to h and i make ten words. The keyword is accepted although its hasnext is set.
    lab.type("deep a b c d e f g h i");
    EXPECT_EQ(lab.answer(), "");
    EXPECT_EQ(lab.app.state.line.command_words[9], "i");
    // The same place filled by the placeholder is refused, so the two kinds of row differ at the
    // tenth word.
    lab.type("deep a b c d e f g h word");
    EXPECT_EQ(lab.answer(), "Command Not Found");
    lab.type("deep a b c d e f g h i j");
    EXPECT_EQ(lab.answer(), "Command Not Found");
}

TEST(Walk, BannerArgumentsTakeTheRestOfTheLine) {
    Lab lab(tree_of(kTree));
    auto& st = lab.app.state;
    lab.on("R1", kRouter, "(config)#");
    // The first character of the argument serves as delimiter: the value is the text between the
    // two # signs, and what follows the second is dropped.
    lab.type("banner motd #Welcome to the lab# ignored");
    EXPECT_TRUE(st.line.cmd_found && !st.line.cmd_incomplete) << lab.answer();
    EXPECT_EQ(st.line.arg_values[0], "Welcome to the lab");
    EXPECT_EQ(st.mode.current_prompt, "(config)#");
    lab.type("banner exec %Hello there%");
    EXPECT_TRUE(st.line.cmd_found) << lab.answer();
    // This argument has no delimiter and its placeholder is <WORD>, yet the extra words do not
    // make the line fail.
    lab.type("banner login word more words");
    EXPECT_TRUE(st.line.cmd_found) << lab.answer();
}

TEST(Walk, Eui64AddressIsFound) {
    Lab lab(tree_of(kTree));
    auto& st = lab.app.state;
    std::string rest_seen;
    // Stands in for the real check and returns a recognisable value. The typed text is split at
    // the slash, so a is "2001:db8::" and r is the rest with its case kept.
    lab.app.hooks.handlers.check_ipv6_eui64_prefix = [&](App&, const std::string& a, const std::string& r) {
        rest_seen = r;
        return a + "full";
    };
    lab.on("R1", kRouter, "(config)#");
    lab.type("ipv6 address 2001:db8::/64 EuI-64");
    EXPECT_EQ(rest_seen, "64 EuI-64");
    EXPECT_TRUE(st.line.cmd_found);
    EXPECT_EQ(st.mode.ipv6_prefix_arg, "2001:db8::full");
    // The replaced handler never returns an empty text, so this refusal does not come from its
    // result.
    lab.type("ipv6 address 2001:db8::/64 other");
    EXPECT_EQ(lab.answer(), "Command Not Found");
}

TEST(Walk, ExecutorChoiceAndOptionalWords) {
    Lab lab(tree_of(kTree));
    auto& st = lab.app.state;
    std::vector<std::string> iface;
    // Records the typed text and the first column, which shows both that the interface executor
    // ran and for which row.
    lab.app.hooks.handlers.interface_cmd_apply = [&](App&, const std::vector<std::string>& cols, const std::string& text) {
        iface.push_back(text + ":" + (cols.empty() ? "" : cols[0]));
    };
    lab.on("R1", kRouter, "(config)#");
    // The end_cmd of a multi-word line runs with the mode before the command
    // (the generic executor here), then the mode changes.
    lab.type("interface loop");
    EXPECT_EQ(st.mode.current_prompt, "(config-if)#");
    EXPECT_TRUE(iface.empty());
    // A one-word command's end_cmd runs with the mode before it too.
    lab.type("mode");
    EXPECT_EQ(iface, (std::vector<std::string>{"mode:m1"}));
    lab.type("shutdown");
    EXPECT_EQ(iface.back(), "shutdown:shutdown");
    // On a switch the same modes use the generic executor.
    lab.on("2950", kSwitch, "(config-if)#");
    lab.type("shutdown");
    EXPECT_EQ(iface.size(), 2u);
}

TEST(Walk, ArgumentArrayOfMoreThanFourNames) {
    TreeRowData row;
    row.level = 0;
    row.index = 1;
    row.ref = kRouter;
    row.prompt = "(config)#";
    row.nextprompt = "(config)#";
    row.command = "six";
    row.executable = true;
    row.paramcount = 6;
    // Four names against a paramcount of six: the argument list takes its length from paramcount,
    // and the last two places are filled with empty strings.
    row.execparam = {"a", "b", "c", "d"};
    auto tree = CommandTree::build({row}, {}, {});
    auto args = tree->first_words(kRouter, "(config)#").front()->executor_args();
    EXPECT_EQ(args, (std::vector<std::string>{"a", "b", "c", "d", "", ""}));
}
