// "?" at the console: the command list of a mode, the exec commands after
// "do", next-word and partial-word help, and the console state they leave.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "fixture.h"

using namespace velmora;
using velmora::test::HelpLab;
using velmora::test::tree_of;
using velmora::test::unix_lines;

namespace {

// A mode of `n` enabled first words "cmd01" .. in reverse table order.
std::string mode_of(int n) {
    std::string t = "@mode router (config)#\n";
    for (int i = n; i >= 1; --i) t += fmt::format("cmd{:02} \"Command {}\"\n", i, i);
    return t;
}

// Ten levels of single words, "w0" to "w9".
std::string deep_tree() {
    std::string t = "@mode router #\n";
    for (int i = 0; i < 10; ++i) t += std::string(static_cast<std::size_t>(2 * i), ' ') + fmt::format("w{} \"Word {}\"\n", i, i);
    return t;
}

const char* kFormatTree = R"(@mode router #
show "Show running system information"
  zone "Zone information"
  cdp "CDP information"
    neighbors "CDP neighbor entries"
    end_cmd
    interface "CDP interface status"
  <A.B.C.D> "An address"
    detail "Detailed information"
      end_cmd
      all "Everything"
abcdefghijklmnopqrst "Twenty letters"
abcdefghijklmnopqrstu "Twenty-one letters"
reload off "Halt and perform a cold restart"
remark "A remark"
)";

}  // namespace

TEST(ModeList, ListsTheEnabledFirstWordsOfTheModeAndKind) {
    HelpLab lab;
    lab.on("R1", kRouter, ">");
    EXPECT_EQ(lab.help(""),
              "R1>\n"
              "list of supported Commands in this mode:\n"
              "disconnect          Disconnect an existing network connection\n"
              "enable              Turn on privileged commands\n"
              "exit                Exit from the EXEC\n"
              "logout              Exit from the EXEC\n"
              "ping                Send echo messages\n"
              "resume              Resume an active network connection\n"
              "show                Show running system information\n"
              "telnet              Open a telnet connection\n"
              "traceroute          Trace route to destination\n"
              "R1>");
    // Privileged exec and global configuration list their own commands; the
    // switch lists the switch's.
    lab.on("R1", kRouter, "#");
    std::string exec = unix_lines(cmdhelp::mode_command_list(lab.app, "#"));
    EXPECT_NE(exec.find("\nconfigure           Enter configuration mode\n"), std::string::npos);
    EXPECT_NE(exec.find("\nundebug             Disable debugging functions"), std::string::npos);
    EXPECT_NE(exec.find("\nwrite               "), std::string::npos);
    EXPECT_EQ(lab.help("").substr(4), exec + "\nR1#");  // one page: no "--MORE--"
    lab.on("R1", kRouter, "(config)#");
    std::string config = lab.help("");
    EXPECT_NE(config.find("\nhostname            Set system's network name\n"), std::string::npos);
    EXPECT_EQ(config.find("\nconfigure "), std::string::npos);
    EXPECT_EQ(config.substr(config.size() - 12), "\nR1(config)#");
    lab.on("2950", kSwitch, "(config)#");
    EXPECT_NE(lab.help("").find("\nvtp "), std::string::npos);
    EXPECT_FALSE(lab.app.state.out.paging_active);
}

TEST(ModeList, OrderPaddingAndDisabledRows) {
    HelpLab lab(tree_of(kFormatTree));
    std::string list = unix_lines(cmdhelp::mode_command_list(lab.app, "#"));
    EXPECT_EQ(list,
              "list of supported Commands in this mode:\n"
              "abcdefghijklmnopqrstTwenty letters\n"
              "abcdefghijklmnopqrstu Twenty-one letters\n"
              "remark              A remark\n"
              "show                Show running system information");
    // Rows are listed in keyword order whatever their order in the table.
    HelpLab reversed(tree_of(mode_of(3)));
    EXPECT_EQ(unix_lines(cmdhelp::mode_command_list(reversed.app, "(config)#")),
              "list of supported Commands in this mode:\n"
              "cmd01               Command 1\n"
              "cmd02               Command 2\n"
              "cmd03               Command 3");
    // A mode without enabled rows: the header alone.
    EXPECT_EQ(cmdhelp::mode_command_list(lab.app, "(config-if)#"), cmdhelp::kModeListHeader);
}

TEST(ModeList, PagesALongListAt20Lines) {
    {
        // Header and 19 commands: shown whole.
        HelpLab lab(tree_of(mode_of(19)));
        lab.on("R1", kRouter, "(config)#");
        auto d = cmdhelp::help_list_mode_commands(lab.app, "R1(config)#");
        EXPECT_FALSE(lab.app.state.out.paging_active);
        EXPECT_EQ(d.text.find(cmdhelp::kMore), std::string::npos);
        EXPECT_EQ(unix_lines(d.text).substr(unix_lines(d.text).size() - 42),
                  "cmd19               Command 19\nR1(config)#");
    }
    HelpLab lab(tree_of(mode_of(20)));
    lab.on("R1", kRouter, "(config)#");
    auto& st = lab.app.state;
    st.out.page_buffer = "left over";
    auto d = cmdhelp::help_list_mode_commands(lab.app, "R1(config)#");
    EXPECT_TRUE(st.out.paging_active);
    ASSERT_EQ(st.out.page_lines.size(), 21u);
    EXPECT_EQ(st.out.page_lines.back(), "cmd20               Command 20");
    EXPECT_TRUE(st.out.page_buffer.empty());
    EXPECT_TRUE(d.help_list_shown);
    // The first page ends with the 19th command and "--MORE--"; the prompt
    // line below it is the one the console's repaint drops.
    EXPECT_EQ(d.listing.substr(d.listing.size() - 40), "cmd19               Command 19\r\n--MORE--");
    EXPECT_EQ(d.text, "R1(config)#" + d.listing + "\r\nR1(config)#");
    // While paging the console ends with the "--MORE--" line.
    EXPECT_EQ(lab.help("").substr(lab.help("").size() - 9), "\n--MORE--");
}

TEST(ModeList, LineBreakBeforeTheListOnlyWhenAsked) {
    HelpLab lab;
    auto& st = lab.app.state;
    auto d = cmdhelp::help_list_mode_commands(lab.app, "R1#");
    EXPECT_EQ(d.text.rfind("R1#list of supported Commands in this mode:\r\n", 0), 0u);
    st.out.newline_pending = true;
    st.out.extra_line_before_message = true;
    d = cmdhelp::help_list_mode_commands(lab.app, "R1#");
    EXPECT_EQ(d.text.rfind("R1#\r\nlist of", 0), 0u);
    EXPECT_FALSE(st.out.newline_pending);
    EXPECT_TRUE(st.out.extra_line_before_message);
    d = cmdhelp::help_list_mode_commands(lab.app, "R1#");
    EXPECT_EQ(d.text.rfind("R1#\r\nlist of", 0), 0u);
    EXPECT_FALSE(st.out.extra_line_before_message);
}

TEST(ModeList, DoListsTheExecCommandsInConfigurationModes) {
    HelpLab lab;
    lab.on("R1", kRouter, "#");
    std::string exec_list = unix_lines(cmdhelp::mode_command_list(lab.app, "#"));
    for (const char* mode : {"(config)#", "(config-if)#", "(config-router)#"}) {
        lab.on("R1", kRouter, mode);
        std::string prompt = std::string("R1") + mode;
        for (const char* typed : {"do ", "do   "}) {
            std::string line = typed;
            auto d = cmdhelp::help_context(lab.app, line, prompt + typed);
            EXPECT_TRUE(d.do_help_list_shown) << mode << typed;
            EXPECT_FALSE(d.help_exec_shown || d.help_config_shown || d.help_list_shown);
            EXPECT_EQ(unix_lines(d.listing), exec_list);
            EXPECT_EQ(d.text.substr(d.text.size() - prompt.size() - 4), "\r\n" + prompt + "do");
            EXPECT_EQ(lab.help(typed), prompt + typed + "\n" + exec_list + "\n" + prompt + "do ");
        }
    }
    // In the exec modes "do" is an ordinary (unknown) first word.
    lab.on("R1", kRouter, "#");
    EXPECT_EQ(lab.help("do "), "R1#do \n\nR1#do ");
}

TEST(ContextHelp, NextWordListsTheChildrenOfTheTypedCommand) {
    HelpLab lab;
    std::string show = lab.help("show ");
    EXPECT_EQ(show.rfind("R1#show \n"
                         "access-lists                            List access lists\n",
                         0),
              0u);
    // ipv6 stands among the keywords, after ip.
    EXPECT_NE(show.find("\nip                                      IP information\n"
                        "ipv6                                    IPv6 information\n"),
              std::string::npos)
        << show;
    EXPECT_EQ(show.substr(show.size() - 9), "\nR1#show ");
    // An abbreviation lists the same, and the line typed again keeps it.
    std::string sh = lab.help("sh ");
    EXPECT_EQ(sh.substr(sh.find('\n')), show.substr(show.find('\n'), show.rfind('\n') - show.find('\n')) + "\nR1#sh ");
    // Children of a second word matched alone have their description in
    // column 46; an end_cmd child shows as "carriage return" where it sorts.
    EXPECT_EQ(lab.help("show cdp "),
              "R1#show cdp \n"
              "carriage return                              \n"
              "interface                                    CDP interface status and configuration\n"
              "neighbors                                    CDP neighbor entries\n"
              "R1#show cdp ");
    // Deeper levels in column 41.
    EXPECT_EQ(lab.help("show ip interface "),
              "R1#show ip interface \n"
              "brief                                   Brief summary of IP status and configuration\n"
              "carriage return                         \n"
              "R1#show ip interface ");
}

// A word typed in full names its keyword though a longer one begins with it:
// "ip" beside "ipv6" under show.
TEST(ContextHelp, IpAndIpv6BesideEachOther) {
    HelpLab lab;
    auto row = [](std::string word, std::size_t width, const char* text) {
        word.resize(width, ' ');
        return word + text;
    };
    struct Case {
        const char* typed;
        std::string listed;  // a line the help lists
    } cases[] = {
        {"show ip", row("ip", 40, "IP information")},
        {"show ip", row("ipv6", 40, "IPv6 information")},
        {"show ipv", row("ipv6", 40, "IPv6 information")},
        {"show ip ", row("route", 45, "IP routing table")},
        {"show ipv6 ", row("route", 45, "Show IPv6 route table entries")},
        {"show IPv6 ", row("rip", 45, "RIP routing protocol status")},
        {"show ip ro", row("route", 40, "IP routing table")},
        {"show ipv6 ro", row("route", 40, "Show IPv6 route table entries")},
    };
    for (const auto& c : cases) {
        const std::string out = lab.help(c.typed);
        EXPECT_NE(out.find("\n" + c.listed + "\n"), std::string::npos) << c.typed << "?\n" << out;
    }
    EXPECT_EQ(lab.help("show ipv").find("\nip "), std::string::npos);
}

TEST(ContextHelp, CompleteCommandsAndWordsPastTheEnd) {
    HelpLab lab;
    EXPECT_EQ(lab.help("show clock "), "R1#show clock \n<carriage return>\nR1#show clock");
    EXPECT_EQ(lab.help("show clock extra "), "R1#show clock extra \n<carriage return>\nR1#show clock extra");
    EXPECT_EQ(lab.help("sh ip ro "), "R1#sh ip ro \n<carriage return>\nR1#sh ip ro");
    // A first word that takes further words lists them in column 41.
    EXPECT_EQ(lab.help("write "), "R1#write \n"
                                  "erase                                   Erase NV memory\n"
                                  "memory                                  Write to NV memory\n"
                                  "terminal                                Write to terminal\n"
                                  "R1#write ");
    lab.on("R1", kRouter, "(config)#");
    EXPECT_EQ(lab.help("end "), "R1(config)#end \n<carriage return>\nR1(config)#end");
}

TEST(ContextHelp, WordsThatLeadNowhereListNothing) {
    HelpLab lab;
    struct Case {
        const char* prompt;
        const char* typed;
    } cases[] = {
        {"#", "foo "},            // no keyword
        {"#", "c "},              // clear, clock, configure, copy
        {"#", "show foo "},       // nothing below show
        {"#", "show  "},          // an empty second word begins every child
        {"#", "show it's "},      // a quote is an ordinary character
        {"#", "show [ip "},       // so is "["
        {"#", "show 50% "},       // and "%"
        {"(config)#", "IP "},     // ip, ipv6, ipx: only "ip" itself is retried exactly
        {"(config)#", "int serial 9 "},  // no such interface
    };
    for (const auto& c : cases) {
        lab.app.state.mode.current_prompt = c.prompt;
        std::string p = std::string("R1") + c.prompt;
        EXPECT_EQ(lab.help(c.typed), p + c.typed + "\n\n" + p + c.typed) << c.typed;
    }
}

TEST(ContextHelp, ExactFirstWordIp) {
    HelpLab lab;
    lab.on("R1", kRouter, "(config)#");
    std::string ip = lab.entries("ip ");
    EXPECT_EQ(ip.substr(0, 41), "access-list                             N");
    EXPECT_NE(ip.find("\nroute "), std::string::npos);
    EXPECT_EQ(lab.entries("ip ro"), "route                                   Establish static routes\n"
                                    "routing                                 Enable IP routing");
    EXPECT_EQ(lab.entries("ip nat in"), "inside                                  Inside address translation");
}

TEST(ContextHelp, PlaceholderWords) {
    HelpLab lab;
    lab.on("R1", kRouter, "(config)#");
    // A value accepted by a placeholder row lists that row's children ...
    EXPECT_EQ(lab.entries("ip route 10.0.0.0 255.0.0.0 "),
              "<A.B.C.D>                               Forwarding router's address");
    // ... or, as the word being typed, the row itself when it accepts the word.
    EXPECT_EQ(lab.entries("ip route 10.0.0.0 255.0.0.0"), "<A.B.C.D>                               Destination prefix mask");
    EXPECT_EQ(lab.entries("ip route 10.0.0.0 255.0"), "");
    EXPECT_EQ(lab.entries("int serial 0 "), "<carriage return>");
    lab.on("R1", kRouter, "#");
    EXPECT_EQ(lab.entries("ping 10.0.0.1 "), "<carriage return>");
    // The children of a second word matched through a placeholder are padded to 40.
    HelpLab fmt_lab(tree_of(kFormatTree));
    EXPECT_EQ(fmt_lab.entries("show 10.1.1.1 "), "detail                                  Detailed information");
    EXPECT_EQ(fmt_lab.entries("show 10.1.1.1 d"), "detail                                  Detailed information");
    EXPECT_EQ(fmt_lab.entries("show 10.1.1.1 detail "), "all                                     Everything\n"
                                                        "carriage return                         ");
}

TEST(ContextHelp, PartialWords) {
    HelpLab lab;
    EXPECT_EQ(lab.help("sh"), "R1#sh\nshow                                    Show running system information\nR1#sh");
    EXPECT_EQ(lab.entries("c"),
              "clear                                   Reset functions\n"
              "clock                                   Manage the system clock\n"
              "configure                               Enter configuration mode\n"
              "copy                                    Copy from one file to another");
    std::string show_i = lab.help("show i");
    EXPECT_EQ(show_i.rfind("R1#show i\n"
                           "interfaces                              Interface status and configuration\n"
                           "ip                                      IP information\n",
                           0),
              0u);
    EXPECT_EQ(show_i.substr(show_i.size() - 10), "\nR1#show i");
    EXPECT_EQ(lab.entries("SHOW IP RO"), "route                                   IP routing table");
    EXPECT_EQ(lab.entries("show clock x"), "<carriage return>");
    EXPECT_EQ(lab.entries("show zz"), "");
    EXPECT_EQ(lab.entries("c x"), "");
    // Partial-word help knows no do prefix: "do" is looked up in the mode.
    lab.on("R1", kRouter, "(config)#");
    EXPECT_EQ(lab.help("do sh"), "R1(config)#do sh\n\nR1(config)#do sh");
    // A disabled first word is offered while it is being typed.
    HelpLab fmt_lab(tree_of(kFormatTree));
    EXPECT_EQ(fmt_lab.entries("rel"), "reload                                  Halt and perform a cold restart");
}

TEST(ContextHelp, DoLinesAreAnsweredFromTheExecCommands) {
    HelpLab lab;
    std::string exec_show = lab.entries("show ");
    lab.on("R1", kRouter, "(config-if)#");
    std::string line = "do  show   ";
    auto d = cmdhelp::help_context(lab.app, line, "R1(config-if)#do  show   ");
    EXPECT_TRUE(d.help_config_shown);
    EXPECT_FALSE(d.help_exec_shown);
    EXPECT_EQ(line, "show");  // the words after "do", for the argument checks
    EXPECT_EQ(unix_lines(d.listing), exec_show);
    // The console types the do line again with its words and one blank.
    std::string shown = lab.help("do  show   ");
    EXPECT_EQ(shown.substr(shown.rfind('\n') + 1), "R1(config-if)#do show ");
    EXPECT_EQ(lab.help("do sh ip ro "), "R1(config-if)#do sh ip ro \n<carriage return>\nR1(config-if)#do sh ip ro");
}

TEST(ContextHelp, NineCompleteWordsAreWalkedTenAreNot) {
    HelpLab lab(tree_of(deep_tree()));
    EXPECT_EQ(lab.entries("w0 w1 w2 w3 w4 w5 w6 w7 w8 "), "w9                                      Word 9");
    EXPECT_EQ(lab.entries("w0 w1 w2 w3 w4 w5 w6 w7 w8 w9 "), "");
    // The tenth word can be typed partly; an eleventh cannot.
    EXPECT_EQ(lab.entries("w0 w1 w2 w3 w4 w5 w6 w7 w8 w"), "w9                                      Word 9");
    EXPECT_EQ(lab.entries("w0 w1 w2 w3 w4 w5 w6 w7 w8 w9 w"), "");
}

TEST(ContextHelp, LeavesTheRepaintState) {
    HelpLab lab;
    std::string line = "show  ip ";
    auto d = cmdhelp::help_context(lab.app, line, "R1#show  ip ");
    EXPECT_TRUE(d.written);
    EXPECT_TRUE(d.help_exec_shown);
    EXPECT_EQ(d.help_words, (std::vector<std::string>{"show", "", "ip", ""}));
    EXPECT_EQ(d.help_word_count, 2);
    EXPECT_TRUE(d.help_next_word);
    EXPECT_EQ(line, "show  ip ");
    EXPECT_TRUE(lab.app.state.out.line_already_written);
    // The console's repaint types the words again, blanks and all.
    std::string shown = lab.help("show  ip ");
    EXPECT_EQ(shown.substr(shown.rfind('\n') + 1), "R1#show  ip ");
    // The new text: the typed line, the help text, and a prompt line for the
    // typed "?" to go into.
    EXPECT_EQ(d.text, "R1#show  ip \r\n\r\nR1#");
    // Partial-word help never retypes a blank after the word.
    line = "sh";
    d = cmdhelp::help_context(lab.app, line, "R1#sh");
    EXPECT_FALSE(d.help_next_word);
    EXPECT_EQ(d.help_word_count, 0);
}

TEST(ShippedTree, EveryListedWordFitsItsColumnAndHasADescription) {
    auto tree = velmora::test::authored_tree();
    for (int level = 0; level < kTreeLevels; ++level)
        for (const TreeRow* r : tree->level_rows(level)) {
            if (r->is_end_cmd()) continue;
            // Placeholder names are fixed by their rules; a longer one is
            // listed with a single blank before its description.
            if (r->is_keyword()) EXPECT_LE(r->command.size(), level == 0 ? 20u : 40u) << r->command;
            EXPECT_FALSE(r->description.empty()) << "level " << level << ": " << r->command;
        }
}
