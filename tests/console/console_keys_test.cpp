// The console's key rules, driven through key scripts on a console with a
// fake interpreter: what the learner sees at the end of each script.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/routesource.h"
#include "common/text.h"
#include "fakes.h"
#include "interfaces/interfaces.h"

using namespace velmora;
using namespace velmora::test;

namespace {

// Puts a line break between the entries and none after the last, so a final empty entry makes the
// text end in a line break: {"R1>foo", ""} becomes "R1>foo\n".
std::string join_lines(std::initializer_list<const char*> lines) {
    std::string out;
    bool first = true;
    for (const char* l : lines) {
        if (!first) out += '\n';
        out += l;
        first = false;
    }
    return out;
}

// Gives the number of lines to take from the screen. This matches the joined text only while no
// entry holds a line break of its own.
std::size_t count_lines(std::initializer_list<const char*> lines) { return lines.size(); }

// One key script and the screen it must leave. Copying a Case copies only the handle of its tail,
// not the strings' array; the copies made for the test parameters stay valid because the table
// below lives as long as the program.
struct Case {
    const char* name;
    const char* mode;
    const char* script;
    std::initializer_list<const char*> tail;  // the last lines of the console, the empty last line included
};

// googletest finds this overload by argument lookup and prints the case name in its messages;
// without it the struct would be shown as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ScreenTail : public ::testing::TestWithParam<Case> {};

// Each case runs on a rig of its own, so no history or mode carries over. Only as many lines as
// the tail has are compared, which lets a case leave out the welcome text; a failure prints the
// whole screen.
TEST_P(ScreenTail, ShowsWhatTheDeviceWould) {
    const Case& c = GetParam();
    ConsoleRig rig(c.mode);
    rig.keys(c.script);
    EXPECT_EQ(rig.tail(count_lines(c.tail)), join_lines(c.tail)) << "whole screen:\n" << rig.screen();
}

// In a script, \n is Enter and a name in braces is one key; the leading \n gets past the start
// text. Most tails end in an empty entry because an empty line follows the prompt line, but after
// Ctrl+Z in line mode the prompt itself is last. The history walks in a ring with a bare prompt
// between its ends: after one, two, three, four Ups give three, two, one and bare, and a Down from
// there gives one. After a fresh line the first Down is bare and the second gives the oldest line.
const Case kCases[] = {
    {"first_enter_network", "network", "\n", {"                                          Press \"Enter\" to start", "R1>", ""}},
    {"first_enter_switch", "switch", "\n", {"2950>", ""}},
    {"unknown_line", "network", "\nfoo\n", {"R1>foo", "Command Not Found", "R1>", ""}},
    {"reply_on_its_own_line", "network", "\nhello\n", {"R1>hello", "Hello there", "R1>", ""}},
    {"empty_reply_prints_empty_line", "network", "\nt4\n", {"R1>t4", "", "R1>", ""}},
    {"incomplete", "network", "\ninc\n", {"R1>inc", "incomplete command", "R1>", ""}},
    {"ambiguous_then_empty_line", "network", "\namb\n\n", {"R1>amb", "ambigious command", "R1>", "R1>", ""}},
    {"disabled", "network", "\ndis\n", {"R1>dis", "command is disabled", "R1>", ""}},
    {"router_eigrp_number", "network", "\nrouter eigrp 5\n", {"Command Not Found", "R1>", ""}},
    {"router_ospf_number", "network", "\nrouter ospf 9\n", {"only process no 1 is supported", "R1>", ""}},
    {"enable_then_exit", "network", "\nenable\nexit\n", {"R1>enable", "R1#exit", "R1>", ""}},
    {"exit_config", "network", "\nenable\nconf t\nexit\n",
     {"R1(config)#exit", "%SYS-5-CONFIG_I: Configured from console by console", "R1#", ""}},
    {"exit_vlan", "switch", "\nenable\nvlan database\nexit\n", {"2950(vlan)#exit", "APPLY completed.", "Exiting...", "2950#", ""}},
    {"exit_interface_in_capitals", "network", "\nenable\nconf t\ninterface serial0\nEXIT\n",
     {"R1(config-if)#EXIT", "R1(config)#", ""}},
    {"exit_with_more_words_goes_to_interpreter", "network", "\nexit now\n", {"R1>exit now", "Command Not Found", "R1>", ""}},
    {"exit_at_user_mode_starts_over", "network", "\nexit\n", {"Press \"Enter\" to start", ""}},
    {"start_again_after_exit", "network", "\nexit\n\n", {"Press \"Enter\" to start", "", "R1>", ""}},
    {"logout_at_enable", "network", "\nenable\nlogout\n", {"Press \"Enter\" to start", ""}},
    {"logout_in_config_goes_to_interpreter", "network", "\nenable\nconf t\nlogout\n",
     {"R1(config)#logout", "Command Not Found", "R1(config)#", ""}},
    {"end_from_router_mode", "network", "\nenable\nconf t\nrouter rip\nend\n", {"R1(config-router)#end", "R1#", ""}},
    {"end_at_user_mode_goes_to_interpreter", "network", "\nend\n", {"R1>end", "Command Not Found", "R1>", ""}},
    {"ctrl_z_in_line_mode", "network", "\nenable\nconf t\nline console 0\n{Ctrl+Z}",
     {"R1(config-line)#", "%SYS-5-CONFIG_I: Configured from console by console", "R1#"}},
    {"reply_after_ctrl_z_starts_on_new_line", "network", "\nenable\nconf t\nline console 0\n{Ctrl+Z}foo\n",
     {"%SYS-5-CONFIG_I: Configured from console by console", "R1#foo", "Command Not Found", "R1#", ""}},
    {"ctrl_z_does_nothing_in_dhcp_mode", "network", "\nenable\nconf t\nip dhcp pool P1\n{Ctrl+Z}",
     {"R1(config)#ip dhcp pool P1", "", "R1(config-dhcp)#", ""}},
    {"blanks_collapsed", "network", "\nhello    \n", {"R1>hello    ", "Hello there", "R1>", ""}},
    {"backspace_edits_the_line", "network", "\nhelx{Backspace}lo\n", {"R1>hello", "Hello there", "R1>", ""}},
    {"backspace_never_eats_the_prompt", "network", "\n{Backspace}{Backspace}hello\n", {"R1>hello", "Hello there", "R1>", ""}},
    {"delete_deletes_nothing", "network", "\nhello{Left}{Delete}\n", {"R1>hello", "Hello there", "R1>", ""}},
    {"left_keeps_caret_at_end", "network", "\nhel{Left}{Left}lo\n", {"R1>hello", "Hello there", "R1>", ""}},
    {"right_keeps_caret_at_end", "network", "\nhel{Right}lo\n", {"R1>hello", "Hello there", "R1>", ""}},
    {"escape_then_other_letter_types_both", "network", "\n{Ctrl+^}ax\n", {"R1>ax", "Command Not Found", "R1>", ""}},
    {"control_keys_insert_nothing", "network", "\nhel{Ctrl+^}{Ctrl+Z}lo\n", {"R1>hello", "Hello there", "R1>", ""}},
    {"history_up_three_then_bare", "network", "\none\ntwo\nthree\n{Up}{Up}{Up}{Up}", {"R1>three", "Command Not Found", "R1>", ""}},
    {"history_up_newest", "network", "\none\ntwo\nthree\n{Up}", {"R1>three", "Command Not Found", "R1>three", ""}},
    {"history_up_oldest", "network", "\none\ntwo\nthree\n{Up}{Up}{Up}", {"Command Not Found", "R1>one", ""}},
    {"history_down_after_up_starts_oldest", "network", "\none\ntwo\nthree\n{Up}{Up}{Up}{Up}{Down}",
     {"Command Not Found", "R1>one", ""}},
    {"history_down_past_newest_is_bare", "network", "\none\ntwo\n{Up}{Up}{Down}{Down}{Down}", {"Command Not Found", "R1>", ""}},
    {"first_down_after_a_line_is_bare", "network", "\none\ntwo\n{Down}", {"R1>two", "Command Not Found", "R1>", ""}},
    {"second_down_after_a_line_is_oldest", "network", "\none\ntwo\n{Down}{Down}", {"Command Not Found", "R1>one", ""}},
    {"recalled_line_runs", "network", "\nhello\n{Up}\n", {"R1>hello", "Hello there", "R1>", ""}},
    {"recall_keeps_message_after_ctrl_z", "network", "\nenable\nconf t\nline console 0\n{Ctrl+Z}{Up}",
     {"%SYS-5-CONFIG_I: Configured from console by console", "R1#line console 0", ""}},
    {"reload_cancelled", "network", "\nreload\n", {"R1>reload", "", "R1>", ""}},
};

// The case name becomes part of the test name, so it must be unique in the table and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Console, ScreenTail, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConsoleLoad, WelcomeTextIsTheWholeConsole) {
    ConsoleRig rig;
    rig.load();
    EXPECT_EQ(rig.screen(), std::string(7, ' ') +
                                "The router simulator is a software-based tool provided for learning purpose.\n\n" +
                                std::string(42, ' ') + "Press \"Enter\" to start");
    // The caret must stand behind the last character, since the keys pressed next continue the
    // text there.
    EXPECT_EQ(rig.con->box().caret(), rig.con->box().size());
    EXPECT_TRUE(rig.app.state.out.awaiting_start);
    EXPECT_EQ(rig.app.state.out.start_prompt, "R1>");
    EXPECT_EQ(rig.app.state.net.lab_description,
              "The default lab consists of 3 routers R1, R2, and R3 (2501) with console terminals attached. Router R1 "
              "has switch 2950 attached to Ethernet E0 interface. A work station is attached to the Swtich 2950. The "
              "physical configuration is as shown in the diagram.");
    // A fresh console works on the default lab, so the table names carry the _def ending.
    EXPECT_EQ(rig.app.state.tables.routervariables_table, "routervariables_def");
    EXPECT_EQ(rig.app.state.tables.bgp_ip_table, "bgp_ip_def");
}

// The letters land behind "start" on the same line and are not run as a command: the Enter after
// them still only brings up the first prompt.
TEST(ConsoleLoad, KeysBeforeTheFirstEnterAreTypedIntoTheStartText) {
    ConsoleRig rig;
    rig.keys("ab\n");
    EXPECT_EQ(rig.tail(3), "                                          Press \"Enter\" to startab\nR1>\n");
}

// Dirties the state a session can leave behind, loads again on the same rig, and expects a console
// like a new one. A field that load forgets would leak from one lab into the next.
TEST(ConsoleLoad, ANewConsoleStartsWithNothingLeftOver) {
    ConsoleRig rig;
    // The long reply of "show 30" stops in the pager, so the second load happens with paging
    // active; the assertion below makes sure of that.
    rig.keys("\none\nshow 30\n");
    ASSERT_TRUE(rig.app.state.out.paging_active);
    rig.app.state.routing.pending_virtual_links = {"R1 1 R2", "R3 2 R1"};
    rig.app.state.out.newline_pending = true;
    rig.app.state.out.extra_line_before_message = true;
    rig.app.state.tables.select_loaded_network();
    rig.load();
    const SimState& s = rig.app.state;
    EXPECT_FALSE(s.out.paging_active);
    EXPECT_TRUE(s.out.command_history.empty());
    // The cleared form of these two lists is one empty string, not an empty vector, so code that
    // reads them must expect that entry.
    EXPECT_EQ(s.routing.pending_virtual_links, std::vector<std::string>{""});
    EXPECT_EQ(s.net.used_addresses, std::vector<std::string>{""});
    EXPECT_EQ(s.tables.routervariables_table, "routervariables_def");
    // Up has nothing to recall and leaves the prompt bare, so the Enter after it gives just
    // another prompt. Had the history survived, the old line would show here.
    rig.keys("\n{Up}\nfoo\n");
    EXPECT_EQ(rig.tail(5), "R1>\nR1>foo\nCommand Not Found\nR1>\n");
}

TEST(ConsoleLoad, RenewsTheSessionTablesInOneUnitThenResets) {
    ConsoleRig rig;
    rig.load();
    EXPECT_EQ(rig.calls.renew_tables, 1);
    // The fake records whether a transaction was open when it was called. The next check shows
    // that load also closed it, so later commands do not run inside it.
    EXPECT_TRUE(rig.calls.renew_in_transaction);
    EXPECT_FALSE(rig.app.db.in_transaction());
    EXPECT_EQ(rig.calls.reset_default_lab, 1);
}

// Unloading must call the network clean-up once and drop both mode flags, whichever mode the
// console was opened in.
TEST(ConsoleLoad, UnloadClearsTheNetworkAndTheModeFlags) {
    ConsoleRig rig("router");
    rig.load();
    EXPECT_EQ(rig.app.state.device.current_hostname, "R1");
    rig.con->unload();
    EXPECT_EQ(rig.calls.clear_network, 1);
    EXPECT_FALSE(rig.app.state.session.router_sim_mode);
    EXPECT_FALSE(rig.app.state.session.switch_sim_mode);
}

TEST(ConsoleLine, GoesToTheInterpreterCollapsedAndIntoTheHistory) {
    ConsoleRig rig;
    // The Enter that starts the console and the empty line at the end add nothing: one line
    // reaches the interpreter. The blanks before "show" go entirely, although collapse_blanks
    // alone would keep one of them.
    rig.keys("\n  show    version  \n\n");
    ASSERT_EQ(rig.interp.lines.size(), 1u);
    EXPECT_EQ(rig.interp.lines[0], "show version");
    // The size is two after a single command, and the command sits at index 1, so an index into
    // the history is not simply the number of the command.
    ASSERT_EQ(rig.app.state.out.command_history.size(), 2u);
    EXPECT_EQ(rig.app.state.out.command_history[1], "show version");
    // exit, end, logout and empty lines never reach the interpreter or the history
    rig.keys("enable\nend\nexit\n");
    // Of the three lines just typed only "enable" counts, which raises the interpreter's lines
    // from 1 to 2 and the history from 2 to 3.
    EXPECT_EQ(rig.interp.lines.size(), 2u);
    EXPECT_EQ(rig.app.state.out.command_history.size(), 3u);
}

// The console finds the command by the prompt in front of it. When "R1>foo" no longer fits the
// hostname R9, the text is dropped without an answer and a prompt with the new name follows.
TEST(ConsoleLine, ALineThatNoLongerStartsWithTheHostnameIsNotTaken) {
    ConsoleRig rig;
    rig.keys("\nfoo");
    rig.app.state.device.current_hostname = "R9";  // changed behind the console's back
    rig.keys("\n");
    EXPECT_EQ(rig.tail(3), "R1>foo\nR9>\n");
    EXPECT_TRUE(rig.interp.lines.empty());
}

// Here the name changes through a command, so the new prompt is on the screen before the next line
// is typed, and "hello" is accepted behind it.
TEST(ConsoleLine, HostnameChangeGivesTheNewPrompt) {
    ConsoleRig rig;
    rig.keys("\nenable\nconf t\nhostname Edge\nhello\n");
    EXPECT_EQ(rig.tail(4), "Edge(config)#hello\nHello there\nEdge(config)#\n");
}

TEST(ConsoleLine, ExitEndAndCtrlZRunTheLinkStateUpdatesOfTheInterface) {
    ConsoleRig rig;
    rig.keys("\nenable\nconf t\ninterface serial0\nexit\ninterface bri0\n{Ctrl+Z}");
    // Leaving serial0 by exit accounts for the frame update, and leaving bri0 by Ctrl+Z for the
    // isdn one; each runs once, for its own kind of interface.
    EXPECT_EQ(rig.calls.frame, 1);
    EXPECT_EQ(rig.calls.isdn, 1);
    rig.keys("conf t\ninterface serial0\nend\n");
    EXPECT_EQ(rig.calls.frame, 2);  // end leaves the interface as exit does
    EXPECT_EQ(rig.app.state.mode.current_interface, "");
    // Outside an interface the prefix is the literal text "nill" while the interface name is
    // empty, so the two fields need different tests for "none".
    EXPECT_EQ(rig.app.state.mode.config_prefix, "nill");
}

// After exit the console is in configuration mode with rip still set, so a set protocol does not
// prove that router mode is active. Only end returns it to none.
TEST(ConsoleLine, EndClearsTheRouterProtocolButExitKeepsIt) {
    ConsoleRig rig;
    rig.keys("\nenable\nconf t\nrouter rip\nexit\n");
    EXPECT_EQ(rig.app.state.mode.router_protocol, RouteSource::rip);
    rig.keys("router rip\nend\n");
    EXPECT_EQ(rig.app.state.mode.router_protocol, RouteSource::none);
}

TEST(ConsoleLine, AFailingLineIsRolledBackAndAnswered) {
    ConsoleRig rig;
    // The table is made before the failing line, outside its unit of work, so it survives the
    // rollback and its rows can be counted afterwards.
    rig.app.db.exec("CREATE TABLE scratch (v TEXT)");
    rig.keys("\nboom\nhello\n");
    // The error text becomes the answer to the line, and "hello" after it shows that the console
    // goes on working.
    EXPECT_EQ(rig.tail(6), "R1>boom\n% Internal error: no such column: nothing\nR1>hello\nHello there\nR1>\n");
    EXPECT_EQ(rig.app.db.scalar_int("SELECT count(*) FROM scratch"), 0);
}

// Undoing the database work is not enough when a line fails: the mode, the interface, the
// arguments and the hostname live in memory and must return to their old values too.
TEST(ConsoleLine, AFailingLineLeavesTheModeAsItWas) {
    ConsoleRig rig;
    rig.keys("\nenable\nconf t\ninterface serial0\n");
    // A full copy, not a reference: it keeps the values from before the failing line, while s
    // below refers to the live state.
    const SimState before = rig.app.state;
    rig.keys("half way\n");
    EXPECT_EQ(rig.tail(4), "R1(config-if)#half way\n% Internal error: half way\nR1(config-if)#\n");
    const SimState& s = rig.app.state;
    EXPECT_EQ(s.mode.current_prompt, "(config-if)#");
    EXPECT_EQ(s.mode.current_interface, "serial0");
    EXPECT_EQ(s.mode.config_prefix, before.mode.config_prefix);
    EXPECT_EQ(s.mode.subinterface_number, before.mode.subinterface_number);
    EXPECT_EQ(s.device.current_hostname, "R1");
    EXPECT_EQ(s.line.arg_values, before.line.arg_values);
    EXPECT_EQ(s.line.arg_count, before.line.arg_count);
    EXPECT_EQ(s.net.used_addresses, before.net.used_addresses);
    // The line stays in the history, and the next line works in the old mode.
    EXPECT_EQ(s.out.command_history.back(), "half way");
    rig.keys("exit\n");
    // exit steps from the interface to configuration mode, which works only if the failing line
    // left the interface mode intact.
    EXPECT_EQ(rig.tail(3), "R1(config-if)#exit\nR1(config)#\n");
}

// Uses device_has_interface on small tables that give R1 one loopback, number 0. That one can be
// entered, while number 1 is refused with a message and the prompt stays in configuration mode.
TEST(ConsoleLine, LoopbackCheck) {
    ConsoleRig rig;
    rig.app.db.exec("CREATE TABLE int_device (\"index\" INTEGER, dev_name TEXT COLLATE NOCASE)");
    rig.app.db.exec("CREATE TABLE int_det (\"index\" INTEGER, int_name TEXT COLLATE NOCASE, ref INTEGER)");
    rig.app.db.exec("INSERT INTO int_device VALUES (1, 'R1')");
    rig.app.db.exec("INSERT INTO int_det VALUES (1, 'loopback0', 1)");
    rig.services.device_has_interface = device_has_interface;
    rig.keys("\nenable\nconf t\ninterface loopback 0\n");
    EXPECT_EQ(rig.app.state.mode.current_prompt, "(config-if)#");
    rig.keys("exit\ninterface loopback 1\n");
    EXPECT_EQ(rig.tail(4), "R1(config)#interface loopback 1\nOnly one Loopback Interface is supported\nR1(config)#\n");
}

// The flag asks for one empty line before the next answer and is then used up. The steps below try
// it with a disabled command, an error message, empty lines and a normal reply.
TEST(ConsoleLine, ExtraLineBreakAfterADeviceSwitchComesOnce) {
    ConsoleRig rig;
    rig.keys("\n");
    rig.app.state.out.extra_line_before_message = true;
    rig.keys("dis\n");  // "command is disabled" leaves it for the next answer
    EXPECT_EQ(rig.tail(4), "R1>dis\ncommand is disabled\nR1>\n");
    EXPECT_TRUE(rig.app.state.out.extra_line_before_message);
    // This answer takes the line break that the disabled command left over, which shows as the
    // empty line before "Command Not Found".
    rig.keys("foo\n");
    EXPECT_EQ(rig.tail(5), "R1>foo\n\nCommand Not Found\nR1>\n");
    rig.app.state.out.extra_line_before_message = true;
    // The first Enter prints the empty line and a prompt, the second only a prompt, so the flag
    // was used once.
    rig.keys("\n\n");
    EXPECT_EQ(rig.tail(5), "R1>\n\nR1>\nR1>\n");
    // A reply takes the line break before it, as a message does, and the
    // prompt after it gets no second one.
    rig.keys("enable\n");
    rig.app.state.out.extra_line_before_message = true;
    rig.keys("hello\n");
    EXPECT_EQ(rig.tail(5), "R1#hello\n\nHello there\nR1#\n");
    EXPECT_FALSE(rig.app.state.out.extra_line_before_message);
}

TEST(ConsoleEscape, CtrlCaretXReturnsToTheHomeDevice) {
    ConsoleRig rig;
    rig.keys("\nenable\ntelnet R2\n");
    EXPECT_EQ(rig.tail(2), "R2>\n");
    // The x completes the escape and is not typed: the new prompt is clean. With another letter,
    // as in the "ax" case of the table above, the keys are typed as text.
    rig.keys("{Ctrl+^}x");
    EXPECT_EQ(rig.tail(3), "R2>\nR1#\n");
    EXPECT_EQ(rig.app.state.device.current_device, "R1");
    rig.keys("hello\n");
    // The repaint leaves a line break pending for the next reply.
    EXPECT_EQ(rig.tail(5), "R1#hello\n\nHello there\nR1#\n");
}

// Ctrl+^ then x suspends a telnet session: the console is back on the device
// telnet was typed on, at the privilege it had there. Outside a session the
// keys do nothing, whatever the device's passwords.
TEST(ConsoleEscape, SuspendsTheSessionAtThePrivilegeOfItsOrigin) {
    // Each return undoes one telnet. From R4, reached through R2, the first escape gives R2 and
    // the second R1. The privilege is that of the device telnet was typed on: being privileged on
    // R2 does not make R1 privileged. Rows that leave out secret get false.
    struct Case {
        const char* name;
        const char* keys;
        const char* tail;    // the last lines
        const char* device;  // where the console is
        bool secret = false;  // R1 has an enable secret
    } cases[] = {
        {"from privileged", "\nenable\ntelnet R2\n{Ctrl+^}x", "R2>\nR1#\n", "R1"},
        {"from user level, with a secret set", "\ntelnet R2\n{Ctrl+^}x", "R2>\nR1>\n", "R1", true},
        {"privileged at the far end", "\ntelnet R2\nenable\nen\n{Ctrl+^}x", "R2#\nR1>\n", "R1"},
        {"two sessions deep", "\nenable\ntelnet R2\ntelnet R4\n{Ctrl+^}x", "R4>\nR2>\n", "R2"},
        {"and back to the first", "\nenable\ntelnet R2\ntelnet R4\n{Ctrl+^}x{Ctrl+^}x", "R2>\nR1#\n", "R1"},
        {"outside a session", "\n{Ctrl+^}x", "R1>\n", "R1"},
        {"outside, with a secret set", "\n{Ctrl+^}x", "R1>\n", "R1", true},
        {"after the session was left", "\ntelnet R2\n{Ctrl+^}x{Ctrl+^}x", "R2>\nR1>\n", "R1"},
        {"then a line as usual", "\n{Ctrl+^}xhello\n", "Hello there\nR1>\n", "R1"},
    };
    for (const Case& c : cases) {
        ConsoleRig rig;
        if (c.secret) rig.setting("R1", "secret_password", "sec");
        // Set before any key is sent. In the scripts that enable on R2, the line "en" after
        // "enable" is the answer to the password question, not a command.
        rig.setting("R2", "enable_password", "en");  // enable over a vty needs one
        rig.keys(c.keys);
        const std::string want = c.tail;
        // A text with n line breaks has n + 1 lines, the last one possibly empty: "R2>\nR1#\n" has
        // two breaks, so three lines are taken from the screen.
        const std::size_t lines = static_cast<std::size_t>(std::count(want.begin(), want.end(), '\n')) + 1;
        EXPECT_EQ(rig.tail(lines), want) << c.name;
        EXPECT_EQ(rig.app.state.device.current_device, c.device) << c.name;
    }
}

TEST(ConsoleEscape, ReturnToAHostGivesItsColonPrompt) {
    ConsoleRig rig;
    rig.app.db.exec("CREATE TABLE device (\"index\" INTEGER, Dev_cat TEXT, Device_Name TEXT COLLATE NOCASE)");
    rig.app.db.exec("INSERT INTO device VALUES (3, 'Work Station', 'WS1')");
    rig.load();
    // Stands in for a telnet typed on a work station: the entry is put on the list by hand while
    // the console is on R1, and the escape must then return to WS1.
    rig.app.state.device.telnet_origins.push_back({"WS1", "WS1", kHost, ":", "R1", "R1"});
    rig.keys("\n{Ctrl+^}x");
    EXPECT_EQ(rig.app.state.device.device_kind, kHost);
    // A host prompt is the name and a colon, with none of the router's privilege signs.
    EXPECT_EQ(rig.tail(2), "WS1:\n");
}

// exit and logout at the exec level of a session's device close the session;
// in a configuration mode, and outside a session, they do what they always do.
TEST(ConsoleSession, ExitAndLogoutCloseTheSession) {
    // Closing a session prints an empty line and the notice, then the prompt of the origin at its
    // old privilege, so a session opened from "R1>" ends there even when R2 was privileged. In the
    // last row the session is already gone: exit only lowers the privilege on R1, and the empty
    // line is the break still pending from the escape.
    struct Case {
        const char* name;
        const char* keys;
        const char* tail;
        const char* device;
    } cases[] = {
        {"exit at user level", "\nenable\ntelnet R2\nexit\n",
         "R2>exit\n\n[Connection to R2 closed by foreign host]\nR1#\n", "R1"},
        {"logout", "\nenable\ntelnet R2\nlogout\n", "R2>logout\n\n[Connection to R2 closed by foreign host]\nR1#\n",
         "R1"},
        {"exit when privileged there", "\ntelnet R2\nenable\nen\nEXIT\n",
         "R2#EXIT\n\n[Connection to R2 closed by foreign host]\nR1>\n", "R1"},
        {"the inner one of two", "\nenable\ntelnet R2\ntelnet R4\nexit\n",
         "R4>exit\n\n[Connection to R4 closed by foreign host]\nR2>\n", "R2"},
        {"exit in configuration", "\nenable\ntelnet R2\nenable\nen\nconf t\nexit\n",
         "R2(config)#exit\n%SYS-5-CONFIG_I: Configured from console by console\nR2#\n", "R2"},
        {"exit outside a session", "\nenable\nexit\n", "R1#exit\nR1>\n", "R1"},
        {"exit after the session closed", "\nenable\ntelnet R2\nexit\nexit\n", "R1#exit\nR1>\n", "R1"},
        {"exit after an escape", "\nenable\ntelnet R2\n{Ctrl+^}xexit\n", "R1#exit\n\nR1>\n", "R1"},
    };
    for (const Case& c : cases) {
        ConsoleRig rig;
        rig.setting("R2", "enable_password", "en");
        rig.keys(c.keys);
        const std::string want = c.tail;
        // The empty line before the notice counts as well: the first row has four line breaks, so
        // five lines are compared.
        const std::size_t lines = static_cast<std::size_t>(std::count(want.begin(), want.end(), '\n')) + 1;
        EXPECT_EQ(rig.tail(lines), want) << c.name;
        EXPECT_EQ(rig.app.state.device.current_device, c.device) << c.name;
    }
}

TEST(ConsoleMouse, DoubleClickDoesNotGlueTheReplyToTheLine) {
    ConsoleRig rig;
    rig.keys("\nhel");
    // Comes in the middle of a word, while the click further down comes at a fresh prompt. In both
    // places the typed text must stay in one piece and the reply must start on its own line.
    rig.con->double_click();
    rig.keys("lo\n");
    rig.con->click();
    rig.keys("foo\n");
    EXPECT_EQ(rig.tail(6), "R1>hello\nHello there\nR1>foo\nCommand Not Found\nR1>\n");
}

TEST(ConsoleMouse, TypingGoesToTheCommandLineWhereverTheCaretWas) {
    ConsoleRig rig;
    rig.keys("\nfoo\n");
    rig.con->box().set_caret(3);  // somewhere in the welcome text
    rig.keys("hello\n");
    EXPECT_EQ(rig.tail(4), "R1>hello\nHello there\nR1>\n");
    // Seven blanks and "The" are the untouched start of the welcome text. Keys inserted at caret
    // position 3 would have split those blanks.
    EXPECT_EQ(rig.screen().substr(0, 10), "       The");
}

// A run of blanks shrinks to one, and blanks at the end vanish. A leading run therefore keeps one
// blank, but a line of blanks only becomes empty. A tab is not a blank here: it stays and does not
// join a run.
TEST(CollapseBlanks, Table) {
    struct Row {
        const char* in;
        const char* out;
    } rows[] = {
        {"show   ip  route", "show ip route"}, {"  show ip", " show ip"}, {"", ""},
        {"show\tip   x", "show\tip x"},       {"a ", "a"},               {"   ", ""},
    };
    for (const Row& r : rows) EXPECT_EQ(console::collapse_blanks(r.in), r.out) << '"' << r.in << '"';
}

}  // namespace
