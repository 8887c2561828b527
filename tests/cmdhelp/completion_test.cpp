// Space and Tab at the console: completion of the last word, the "Possible
// completions" lists, and the rule that neither leaves anything behind.
#include <gtest/gtest.h>

#include "fixture.h"

using namespace velmora;
using velmora::test::HelpLab;
using velmora::test::tree_of;
using velmora::test::unix_lines;

namespace {
enum class Action { Insert, Append, List };
}  // namespace

namespace {

const char* kListTree = R"(@mode router #
show "Show running system information"
  ip "IP information"
    route "IP routing table"
    rip "RIP information"
  interfaces "Interface status"
  <A.B.C.D> "An address"
    detail "Detailed information"
    deep "Deep information"
reload off "Halt and perform a cold restart"
remark "A remark"
)";

// Ten levels of single words, "w0" to "w9".
std::string deep_tree() {
    std::string t = "@mode router #\n";
    for (int i = 0; i < 10; ++i)
        t += std::string(static_cast<std::size_t>(2 * i), ' ') + "w" + std::to_string(i) + " \"Word\"\n";
    return t;
}

}  // namespace

TEST(Completion, WhatSpaceOrTabDoesToTheLine) {
    HelpLab lab;
    struct Case {
        const char* prompt;
        const char* typed;
        Action action;
        const char* append;
    } cases[] = {
        {"#", "conf", Action::Append, "igure "},
        {"#", "sh", Action::Append, "ow "},
        {"#", "SH", Action::Append, "ow "},  // the typed letters stay as typed
        {"#", "sh ip int", Action::Append, "erface "},
        {"#", "  sh   ip  int", Action::Append, "erface "},
        {"#", "show ip", Action::Append, " "},  // a complete last word gets the blank
        {"#", "show", Action::Insert, ""},      // the whole line is the keyword
        {"#", "foo", Action::Insert, ""},
        {"#", "show foo", Action::Insert, ""},
        {"#", "foo ip", Action::Insert, ""},
        {"#", "show clock det", Action::Insert, ""},  // clock ends its command
        {"#", "ping 10.0.0.1", Action::Insert, ""},   // a value is never completed
        {"#", "show it's", Action::Insert, ""},
        {"#", "show [ip", Action::Insert, ""},
        {"#", "show i_", Action::Insert, ""},  // "_" and "%" are no wildcards
        {"#", "show %", Action::Insert, ""},
        {"#", "c", Action::List, ""},
        {"#", "show i", Action::List, ""},
        {"#", "do sh", Action::Insert, ""},  // no do prefix in the exec modes
        {"(config)#", "do sh", Action::Append, "ow "},
        {"(config)#", "do sh ip ro", Action::Append, "ute "},
        {"(config-if)#", "do  wr   mem", Action::Append, "ory "},
        {"(config)#", "DO sh", Action::Insert, ""},
        {"(config)#", "ip", Action::Insert, ""},  // ip, ipv6, ipx: "ip" is taken as typed
        {"(config)#", "IP", Action::List, ""},
        {"(config)#", "ip dh", Action::Append, "cp "},
        {"(config)#", "int s 0", Action::Insert, ""},
        {"(config)#", "ip route 10.0.0.0 255.0.0.0 10.0.0.2", Action::Insert, ""},
        // Through placeholder values to the keywords below them.
        {"(config)#", "ip nat inside source list 1 int", Action::Append, "erface "},
        {"(config)#", "ip nat inside source list 1 po", Action::Append, "ol "},
        {"(config)#", "ip nat inside source list 100 po", Action::Insert, ""},  // 100 is no standard list
        {"(config)#", "ip nat inside source list 1 interface serial 0 ov", Action::Append, "erload "},
        {"(config)#", "ip nat inside source list 1 interface serial 7 ov", Action::Insert, ""},
    };
    for (const auto& c : cases) {
        for (char key : {'\t', ' '}) {
            lab.app.state.mode.current_prompt = c.prompt;
            auto k = lab.key(c.typed, key);
            const std::string what = std::string(c.prompt) + " " + c.typed + (key == ' ' ? " (Space)" : " (Tab)");
            switch (c.action) {
                case Action::Append:  // the rest of the word and a blank go in place of the key
                    EXPECT_EQ(k.line, std::string(c.typed) + c.append) << what;
                    EXPECT_EQ(k.list, "") << what;
                    break;
                case Action::Insert:  // a blank is typed as it is; a tab never enters the line
                    EXPECT_EQ(k.line, std::string(c.typed) + (key == ' ' ? " " : "")) << what;
                    EXPECT_EQ(k.list, "") << what;
                    break;
                case Action::List:  // the list, then the prompt and the typed text again
                    EXPECT_EQ(k.line, console::collapse_blanks(c.typed)) << what;
                    EXPECT_EQ(k.list.rfind("Possible completions", 0), 0u) << what;
                    break;
            }
        }
    }
}

// A keyword typed in full that also begins a longer keyword is complete:
// it gets its blank and nothing is listed; the longer one still completes.
TEST(Completion, AWholeKeywordThatBeginsALongerOne) {
    HelpLab lab;
    struct Case {
        const char* typed;
        char key;
        const char* line;
        bool list;
    } cases[] = {
        {"show vlan", ' ', "show vlan ", false},
        {"show vlan", '\t', "show vlan ", false},
        {"sh vlan", ' ', "sh vlan ", false},
        {"show VLAN", ' ', "show VLAN ", false},
        {"show vlan-", ' ', "show vlan-membership ", false},
        {"show vl", ' ', "show vl", true},
        {"show vl", '\t', "show vl", true},
    };
    for (const auto& c : cases) {
        lab.on("2950", kSwitch, "#");
        auto k = lab.key(c.typed, c.key);
        const std::string what = std::string(c.typed) + (c.key == ' ' ? " (Space)" : " (Tab)");
        EXPECT_EQ(k.line, c.line) << what;
        EXPECT_EQ(!k.list.empty(), c.list) << what << ": " << k.list;
    }
    lab.on("2950", kSwitch, "#");
    EXPECT_EQ(cmdhelp::complete_command_line(lab.app, "show vlan").result, "vlan");
}

TEST(Completion, Results) {
    HelpLab lab;
    struct Case {
        const char* prompt;
        const char* line;
        const char* result;
    } cases[] = {
        {"#", "sh", "show"},
        {"#", "foo", cmdhelp::kNotFound},
        {"#", "c", cmdhelp::kAmbiguous},
        {"#", "c t", cmdhelp::kAmbiguous},
        {"#", "show i", cmdhelp::kAmbiguous},
        {"#", "show ip", "ip"},  // typed in full beside ipv6
        {"#", "show ipv", "ipv6"},
        {"#", "show IPV6", "ipv6"},
        {"#", "show ip ro", "route"},
        {"#", "show ipv6 ro", "route"},
        {"#", "show foo", ""},
        {"#", "foo bar", ""},
        {"#", "ping 10.0.0.1", ""},
        {"(config)#", "ip", "ip"},
        {"(config)#", "ip ro", cmdhelp::kAmbiguous},  // route, routing
        {"(config)#", "IP ro", cmdhelp::kAmbiguous},  // the first word itself
        {"(config)#", "ip route", "route"},
        {"(config)#", "end x", ""},
    };
    for (const auto& c : cases) {
        lab.app.state.mode.current_prompt = c.prompt;
        EXPECT_EQ(cmdhelp::complete_command_line(lab.app, c.line).result, c.result) << c.prompt << " " << c.line;
    }
    // The walk's path and words.
    auto c = cmdhelp::complete_command_line(lab.app, "ip route");
    EXPECT_EQ(c.words, (std::vector<std::string>{"ip", "route"}));
    EXPECT_NE(c.path_index[0], 0);
    EXPECT_NE(c.path_index[1], 0);
}

TEST(Completion, DisabledCommandsAndTheLastLevels) {
    HelpLab lab(tree_of(kListTree));
    // A disabled first word completes (Enter then answers that it is disabled).
    EXPECT_EQ(cmdhelp::complete_command_line(lab.app, "rel").result, "reload");
    // "re" begins reload and remark; the list shows the enabled one only.
    EXPECT_EQ(lab.key("re").list, "Possible completions\nremark              A remark");

    HelpLab deep(tree_of(deep_tree()));
    EXPECT_EQ(cmdhelp::complete_command_line(deep.app, "w0 w1 w2 w3 w4 w5 w6 w7 w8 w").result, "w9");
    EXPECT_EQ(cmdhelp::complete_command_line(deep.app, "w0 w1 w2 w3 w4 w5 w6 w7 w8 w9 w").result, "");
}

TEST(PossibleCompletions, FirstWordList) {
    HelpLab lab;
    auto k = lab.key("c");
    EXPECT_EQ(k.list,
              "Possible completions\n"
              "clear               Reset functions\n"
              "clock               Manage the system clock\n"
              "configure           Enter configuration mode\n"
              "copy                Copy from one file to another");
    EXPECT_EQ(k.line, "c");
    auto l = cmdhelp::list_first_word_completions(lab.app, "c");
    EXPECT_TRUE(l.pending);
    EXPECT_TRUE(l.first_word);
    EXPECT_TRUE(lab.app.state.out.line_already_written);
    // Rows come in table order.
    lab.app.state.mode.current_prompt = "(config)#";
    EXPECT_EQ(lab.key("IP").list,
              "Possible completions\n"
              "ip                  Global IP configuration subcommands\n"
              "ipv6                Global IPv6 configuration commands\n"
              "ipx                 IPX global configuration commands");
    // After "do" the exec commands are listed.
    auto d = lab.key("do   c");
    EXPECT_EQ(d.list, k.list);
    EXPECT_EQ(d.line, "do c");
}

TEST(PossibleCompletions, LaterWordLists) {
    HelpLab lab;
    auto k = lab.key("sh i");
    EXPECT_EQ(k.list.rfind("Possible completions\n"
                                       "interfaces                              Interface status and configuration\n"
                                       "ip                                      IP information",
                                       0),
              0u);
    auto l = cmdhelp::list_completions(lab.app, "sh i");
    EXPECT_TRUE(l.pending);
    EXPECT_FALSE(l.first_word);
    // The words before the last lead the walk down.
    lab.app.state.mode.current_prompt = "(config)#";
    EXPECT_EQ(lab.key("ip ro").list,
              "Possible completions\n"
              "route                                   Establish static routes\n"
              "routing                                 Enable IP routing");
    // A first word that leads nowhere lists nothing, and the key is typed.
    for (const char* line : {"c t", "foo bar", "end x"}) {
        lab.app.state.mode.current_prompt = "#";
        EXPECT_FALSE(cmdhelp::list_completions(lab.app, line).pending) << line;
    }
    // A word that matches nothing below the first: the header alone.
    lab.app.state.mode.current_prompt = "#";
    auto none = cmdhelp::list_completions(lab.app, "show zz");
    EXPECT_TRUE(none.pending);
    EXPECT_EQ(none.list, cmdhelp::kCompletionsHeader);
}

TEST(PossibleCompletions, AmbiguousWordBeforeTheLastIsWhereTheListStops) {
    HelpLab lab(tree_of(kListTree));
    // "i" begins interfaces and ip: the list names them, not the words below
    // one of them.
    EXPECT_EQ(cmdhelp::complete_command_line(lab.app, "show i r").result, cmdhelp::kAmbiguous);
    EXPECT_EQ(lab.key("show i r").list,
              "Possible completions\n"
              "interfaces                              Interface status\n"
              "ip                                      IP information");
    EXPECT_EQ(lab.key("show ip r").list,
              "Possible completions\n"
              "rip                                     RIP information\n"
              "route                                   IP routing table");
    // An argument value is stepped over as the completion does.
    EXPECT_EQ(lab.key("show 10.0.0.1 de").list,
              "Possible completions\n"
              "deep                                    Deep information\n"
              "detail                                  Detailed information");
}

TEST(NoLastingEffects, HelpAndCompletionLeaveStateAndTablesAsTheyWere) {
    HelpLab lab;
    lab.on("2950", kSwitch, "(config)#");
    auto& st = lab.app.state;
    st.mode.current_interface = "fastethernet0/1";
    st.mode.config_prefix = "fastethernet0/1";
    st.line.command_line = "interface fastethernet 0/1";
    st.line.arg_values[0] = "kept";
    st.line.arg_count = 1;
    st.line.output_text = "nill";
    st.out.command_history = {"", "enable", "configure terminal"};
    st.out.page_lines = {"line 0", "line 1"};
    const SimState before = st;
    // (command_line is the console's: "?" leaves the typed text there.)
    auto unchanged = [&](const char* what) {
        EXPECT_EQ(st.mode.current_interface, before.mode.current_interface) << what;
        EXPECT_EQ(st.mode.config_prefix, before.mode.config_prefix) << what;
        EXPECT_EQ(st.line.arg_values, before.line.arg_values) << what;
        EXPECT_EQ(st.line.arg_count, before.line.arg_count) << what;
        EXPECT_EQ(st.line.command_words, before.line.command_words) << what;
        EXPECT_EQ(st.mode.current_prompt, before.mode.current_prompt) << what;
        EXPECT_EQ(st.device.current_device, before.device.current_device) << what;
        EXPECT_EQ(st.out.command_history, before.out.command_history) << what;
        EXPECT_EQ(st.out.page_lines, before.out.page_lines) << what;
        EXPECT_EQ(lab.app.db.scalar_int("SELECT count(*) FROM port_rows"), 0) << what;
        EXPECT_FALSE(lab.app.db.in_transaction()) << what;
    };
    // The port check accepts 0/5 (and would select the port and add its row).
    EXPECT_EQ(lab.entries("interface fastethernet 0/5 "), "<carriage return>");
    unchanged("next-word help");
    EXPECT_EQ(lab.entries("interface fastethernet 0/5"),
              "<PNUM>                                  FastEthernet interface number");
    unchanged("partial-word help");
    // A port range reads the typed line to find the first port.
    EXPECT_EQ(lab.entries("interface range fastethernet 0/2 - 6 "), "<carriage return>");
    unchanged("range");
    EXPECT_EQ(lab.help("interface fastethernet 0/5 "),
              "2950(config)#interface fastethernet 0/5 \n<carriage return>\n2950(config)#interface fastethernet 0/5");
    st.out.line_already_written = before.out.line_already_written;
    unchanged("console help");
    const char* line = "mac-address-table static 0000.1111.2222 vlan 10 interface FastEthernet 0/7";
    EXPECT_EQ(lab.key(line).line, std::string(line));  // the Tab itself never enters the line
    st.out.line_already_written = before.out.line_already_written;
    unchanged("completion");
    EXPECT_EQ(lab.key("mac-address-table static 0000.1111.2222 vlan 10 int").line,
              "mac-address-table static 0000.1111.2222 vlan 10 interface ");
    st.out.line_already_written = before.out.line_already_written;
    st.out.newline_pending = before.out.newline_pending;
    unchanged("completion through values");
    EXPECT_TRUE(cmdhelp::list_completions(lab.app, "mac-address-table static 0000.1111.2222 vlan 10 i").pending);
    st.out.line_already_written = before.out.line_already_written;
    unchanged("list");
}

TEST(NoLastingEffects, HelpOnADoLineKeepsTheInterfaceBeingConfigured) {
    HelpLab lab;
    lab.on("R1", kRouter, "(config-if)#");
    auto& st = lab.app.state;
    st.mode.current_interface = "serial0";
    // The console hands over its own copy of the typed text.
    st.line.command_line = "do show interfaces serial 1 ";
    auto d = cmdhelp::help_context(lab.app, st.line.command_line, "R1(config-if)#do show interfaces serial 1 ");
    EXPECT_EQ(d.listing, "<carriage return>");  // serial1 was found
    EXPECT_EQ(st.mode.current_interface, "serial0");
    EXPECT_EQ(st.line.command_line, "show interfaces serial 1");
    EXPECT_EQ(lab.key("do show interfaces serial 1").line, "do show interfaces serial 1");
    EXPECT_EQ(lab.key("do show interfaces ser").line, "do show interfaces serial ");
    EXPECT_EQ(st.mode.current_interface, "serial0");
}

TEST(NoLastingEffects, WorkOfTheCallerStays) {
    HelpLab lab;
    lab.on("2950", kSwitch, "(config)#");
    lab.app.db.begin();
    lab.app.db.exec("INSERT INTO port_rows VALUES ('2950', 'fastethernet0/9')");
    EXPECT_EQ(lab.entries("interface fastethernet 0/5 "), "<carriage return>");
    EXPECT_TRUE(lab.app.db.in_transaction());
    lab.app.db.commit();
    EXPECT_EQ(lab.app.db.scalar_text("SELECT group_concat(port) FROM port_rows"), "fastethernet0/9");
}

TEST(NoLastingEffects, AFailingCheckLeavesTheKeyToTheConsole) {
    HelpLab lab;
    lab.on("R1", kRouter, "(config)#");
    auto& st = lab.app.state;
    st.mode.current_interface = "serial0";
    lab.app.db.exec("DROP TABLE int_det");
    std::string line = "interface serial 1 ";
    auto d = cmdhelp::help_context(lab.app, line, "R1(config)#interface serial 1 ");
    EXPECT_FALSE(d.written);  // the "?" goes into the line as typed
    EXPECT_EQ(cmdhelp::complete_command_line(lab.app, "interface serial 1 poi").result, "");
    EXPECT_EQ(lab.key("interface serial 1 poi").line, "interface serial 1 poi");
    EXPECT_EQ(st.mode.current_interface, "serial0");
    EXPECT_FALSE(lab.app.db.in_transaction());
    // Help that needs no check still works.
    EXPECT_EQ(lab.key("interface ser").line, "interface serial ");
}
