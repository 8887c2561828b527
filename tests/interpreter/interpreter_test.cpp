// The walk of typed lines through the authored tree: modes and prompts,
// the console's messages, placeholders, the do prefix and typed text that
// must stay as typed.
#include <gtest/gtest.h>

#include "fixture.h"

using namespace velmora;
using velmora::test::Lab;

// One Lab carries its state from line to line, so each expectation rests on the lines typed before
// it. The prompt string itself is the mode: a line is looked up against whatever current_prompt
// holds, which is why the test can move the learner by assigning it.
TEST(Interpreter, ModesAndPromptsOfARouter) {
    Lab lab;
    auto& st = lab.app.state;
    lab.type("en");
    EXPECT_EQ(st.mode.current_prompt, "#");
    // A one-word command that has no message answers the literal text "nill", which is not the
    // same as an empty answer.
    EXPECT_EQ(lab.answer(), "nill");
    lab.type("conf t");
    EXPECT_EQ(st.mode.current_prompt, "(config)#");
    EXPECT_EQ(lab.answer(), "Enter configuration commands, one per line.  End with CNTL/Z.");
    // The digits are attached to the abbreviation: "s0" is split into the keyword "s" and the
    // number "0", the keyword is completed to "serial", and both joined give "serial0".
    lab.type("int s0");
    EXPECT_EQ(st.mode.current_prompt, "(config-if)#");
    EXPECT_EQ(st.mode.current_interface, "serial0");
    // command_words holds the completed keywords, not the typed abbreviations. The placeholder
    // rules read the interface type from these words, so a short form left here would give a wrong
    // interface name.
    EXPECT_EQ(st.line.command_words[0], "interface");
    EXPECT_EQ(st.line.command_words[1], "serial");
    lab.type("no shut");
    EXPECT_EQ(st.mode.current_prompt, "(config-if)#");
    // Shutting or opening the interface does not move the mode, so acceptance shows in the flag
    // and not in the prompt.
    EXPECT_TRUE(st.line.cmd_accepted);
    // The console serves exit and end; the tree takes the learner on from there.
    st.mode.current_prompt = "(config)#";
    // A number typed as its own word has to give the same name as an attached one: "serial" and
    // "1" become "serial1".
    lab.type("interface serial 1");
    EXPECT_EQ(st.mode.current_interface, "serial1");
    EXPECT_EQ(st.mode.current_prompt, "(config-if)#");
    st.mode.current_prompt = "#";
    lab.type("disable");
    EXPECT_EQ(st.mode.current_prompt, ">");
}

// The console serves exit and end typed in full; abbreviations reach the tree
// and lead to the same modes.
TEST(Interpreter, AbbreviatedExitAndEnd) {
    // Each row gives the place to start from, the abbreviated line, and the prompt and reply
    // expected afterwards. The reply depends on the mode being left, so leaving "(config)#" and
    // leaving "(vlan)#" have messages of their own while the other rows answer "nill".
    struct Case {
        int kind;
        const char* device;
        const char* prompt;
        const char* line;
        const char* after;
        const char* reply;
    } cases[] = {
        {kRouter, "R1", "(config-if)#", "exi", "(config)#", "nill"},
        {kRouter, "R1", "(config-router)#", "exi", "(config)#", "nill"},
        {kRouter, "R1", "(config)#", "exi", "#", "%SYS-5-CONFIG_I: Configured from console by console"},
        {kRouter, "R1", "(config-line)#", "en", "#", "nill"},
        {kRouter, "R1", "#", "exi", ">", "nill"},
        {kSwitch, "2950", "(vlan)#", "ex", "#", "APPLY completed.\r\nExiting..."},
    };
    for (const auto& c : cases) {
        // A fresh lab for each row keeps the prompt and reply of one case from reaching the next.
        Lab lab;
        lab.on(c.device, c.kind, c.prompt);
        // An abbreviation is resolved among the commands of the current mode: "en" leads from
        // "(config-line)#" back to "#" here, while the first test uses the same two letters to
        // enter "#" from the start.
        lab.type(c.line);
        EXPECT_EQ(lab.app.state.mode.current_prompt, c.after) << c.prompt << " " << c.line;
        EXPECT_EQ(lab.answer(), c.reply) << c.prompt << " " << c.line;
    }
}

TEST(Interpreter, HostnameChangesThePromptAtOnce) {
    Lab lab;
    auto& st = lab.app.state;
    st.mode.current_prompt = "(config)#";
    lab.type("hostname Lab1");
    EXPECT_EQ(st.device.current_hostname, "Lab1");
    // The setting is still read under "R1" after the rename. The device key stays fixed while the
    // displayed name changes, so settings must not be looked up by current_hostname.
    EXPECT_EQ(lab.setting("R1", "hostname"), "Lab1");
    // current_prompt holds only the mode part, without the host name, so a rename must leave it as
    // it is.
    EXPECT_EQ(st.mode.current_prompt, "(config)#");
    // Another device's name, or the name it has, is refused and nothing is written.
    lab.type("hostname R2");
    EXPECT_EQ(lab.answer(), "this host name is already assigned");
    // Both copies of the name are checked after the refusal, because the stored setting and the
    // name in the state could otherwise drift apart.
    EXPECT_EQ(lab.setting("R1", "hostname"), "Lab1");
    EXPECT_EQ(st.device.current_hostname, "Lab1");
    lab.type("hostname Lab1");
    EXPECT_EQ(lab.answer(), "this host name is already assigned");
    // The device's default name is no device's name any more: it may come back.
    lab.type("hostname R1");
    EXPECT_EQ(st.device.current_hostname, "R1");
}

// Keywords match in any letter case, but this does not extend to everything typed: the do prefix
// and some placeholder rules do tell capitals apart.
TEST(Interpreter, LetterCaseIsIgnored) {
    Lab lab;
    auto& st = lab.app.state;
    lab.type("EN");
    EXPECT_EQ(st.mode.current_prompt, "#");
    lab.type("CoNf T");
    EXPECT_EQ(st.mode.current_prompt, "(config)#");
    lab.type("INTERFACE SERIAL 0");
    EXPECT_EQ(st.mode.current_prompt, "(config-if)#");
    // The word is recorded in the tree's spelling, so "SERIAL" arrives as "serial" and later steps
    // see one form only.
    EXPECT_EQ(st.line.command_words[1], "serial");
}

TEST(Interpreter, UnknownAmbiguousAndIncompleteLinesChangeNothing) {
    // Three refusals are told apart. A word that fits nothing gives "Command Not Found", a word
    // that begins several commands is ambiguous, and a line that fits so far but stops early is
    // incomplete. "conf" shows the last: it names one command, yet that command needs another
    // word.
    struct Case {
        const char* prompt;
        const char* line;
        // The answer is compared to the letter, so a changed spelling in the program's message
        // must be changed here too.
        const char* answer;
    } cases[] = {
        {"#", "foo", "Command Not Found"},
        {"#", "show foo", "Command Not Found"},
        {"#", "foo bar", "Command Not Found"},
        {"#", "c", "ambigious command"},           // clear, clock, configure, copy
        {"#", "co t", "ambigious command"},        // configure, copy
        {"#", "show ip interface b x", "Command Not Found"},
        {"#", "conf", "incomplete command"},
        {"#", "show ip", "incomplete command"},
        {"(config)#", "interface serial", "incomplete command"},
        {"(config)#", "hostname Lab+1", "Command Not Found"},  // <WORD> refuses the plus
        {"(config)#", "interface serial 7", "Command Not Found"},  // no such interface
        {"(config)#", "ip route 10.0.0.0 255.0.0.0 10.0.0.1 7", "Command Not Found"},  // one word too many
        {"(config)#", "a b c d e f g h i j k", "Command Not Found"},  // eleven words
    };
    for (const auto& c : cases) {
        Lab lab;
        auto& st = lab.app.state;
        lab.on("R1", kRouter, c.prompt);
        st.mode.current_interface = "serial1";
        lab.type(c.line);
        EXPECT_EQ(lab.answer(), c.answer) << c.prompt << " " << c.line;
        // A refused line must leave the learner where they were, even when its first words
        // matched, as in "interface serial 7".
        EXPECT_EQ(st.mode.current_prompt, c.prompt) << c.line;
        // This matters for the "hostname Lab+1" row: the keyword is right and only the name is
        // refused, so nothing may have been written by then.
        EXPECT_EQ(lab.setting("R1", "hostname"), "R1");
    }
}

// The same interface can be typed with an attached number, a separate one or a slotted one, and
// each form has to end in the exact name that the device's interface has.
TEST(Interpreter, AttachedInterfaceNumbers) {
    Lab lab;
    auto& st = lab.app.state;
    lab.on("R2", kRouter, "(config)#");
    lab.type("int e0");
    EXPECT_EQ(st.mode.current_interface, "ethernet0");
    EXPECT_EQ(st.mode.current_prompt, "(config-if)#");
    // An accepted interface line moves the prompt to "(config-if)#", so it is put back before the
    // next form is tried from "(config)#".
    st.mode.current_prompt = "(config)#";
    lab.type("interface serial 1/0");  // slotted form
    // The slot becomes part of the name in front of the port: slot 1 and port 0 of type serial
    // give "WAN Slot 1/serial0", not "serial1/0".
    EXPECT_EQ(st.mode.current_interface, "WAN Slot 1/serial0");
    EXPECT_EQ(st.mode.current_prompt, "(config-if)#");
    st.mode.current_prompt = "(config)#";
    lab.type("int bri0");
    EXPECT_EQ(st.mode.current_interface, "IsdnBri0");
    // The typed "bri" is replaced by "IsdnBri" in the recorded words as well, so that word and
    // number joined give the name "IsdnBri0".
    EXPECT_EQ(st.line.command_words[1], "IsdnBri");
    // Letters that begin no interface keyword stay one word.
    st.mode.current_prompt = "(config)#";
    lab.type("int x0");
    // No keyword starts with "x", so "x0" is looked up whole and fails as an unknown word, not as
    // a missing interface.
    EXPECT_EQ(lab.answer(), "Command Not Found");
}

// A do line is looked up as if typed at "#", and the configuration mode and chosen interface are
// back in place afterwards. The steps share one lab, so the counts in shows and writes build up
// over the test.
TEST(Interpreter, DoRunsExecCommandsAndKeepsTheMode) {
    Lab lab;
    auto& st = lab.app.state;
    std::vector<std::string> shows;
    int writes = 0;
    // This handler takes the place of the real show output and records the text it is given. It
    // also changes the interface on purpose, so that the later checks prove a restore and not
    // merely that nothing happened.
    lab.app.hooks.handlers.show_commands = [&](App& app, const std::string& text) {
        shows.push_back(text);
        app.state.mode.current_interface = "ethernet0";  // a show may point elsewhere
    };
    // Only the number of calls matters here, since the handler gets no text to compare.
    lab.app.hooks.handlers.cmd_write_memory = [&](App&) { ++writes; };
    lab.on("R1", kRouter, "(config)#");
    lab.type("int s1");
    ASSERT_EQ(st.mode.current_prompt, "(config-if)#");

    lab.type("do show ip route");
    ASSERT_EQ(shows.size(), 1u);
    // The handler receives the completed command with the device kind put in after "show": "show
    // ip route" on a router becomes "show Router ip route". The do prefix is gone by then.
    EXPECT_EQ(shows[0], "show Router ip route");
    EXPECT_EQ(st.mode.current_prompt, "(config-if)#");
    // The handler set "ethernet0" a moment ago, so "serial1" here means the earlier interface was
    // saved before the command and put back after it.
    EXPECT_EQ(st.mode.current_interface, "serial1");

    lab.type("do wr mem");
    // Both words are abbreviated, and the line still reaches the write handler exactly once.
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(st.mode.current_prompt, "(config-if)#");
    EXPECT_EQ(st.mode.current_interface, "serial1");

    // A do line refused after an interface word keeps the interface.
    lab.type("do show interfaces serial 0 x");
    EXPECT_EQ(lab.answer(), "Command Not Found");
    // The words "serial 0" fit before the extra "x" fails the line, and matching an interface
    // number sets current_interface. The restore must therefore also happen on refusal, or the
    // next setting would go to serial0.
    EXPECT_EQ(st.mode.current_interface, "serial1");

    // The modes refuse entering configuration again; the mode stays.
    lab.type("do configure terminal");
    // "configure terminal" is a proper command at "#", so this is a refusal of its own with its
    // own message, not an unknown command.
    EXPECT_EQ(lab.answer(), "This particular command is disabled at this level");
    EXPECT_EQ(st.mode.current_prompt, "(config-if)#");
    lab.type("do vlan database");
    EXPECT_EQ(lab.answer(), "This particular command is disabled at this level");

    // "DO" is no do prefix, and in "#" "do" is an ordinary (unknown) word.
    lab.type("DO show ip route");
    // Elsewhere letter case is ignored, but the prefix is recognised only in small letters. "DO"
    // is therefore looked up as an ordinary word of the mode and not found.
    EXPECT_EQ(lab.answer(), "Command Not Found");
    st.mode.current_prompt = "#";
    lab.type("do show ip route");
    EXPECT_EQ(lab.answer(), "Command Not Found");
    // The count is still the one from the first do line, so none of the refused lines reached the
    // show handler.
    EXPECT_EQ(shows.size(), 1u);

    // A switch port mode keeps its setting prefix across a do line.
    lab.on("2950", kSwitch, "(config)#");
    lab.type("interface fastethernet 0/5");
    // On a switch the chosen port is kept in config_prefix, and port settings are filed under it.
    ASSERT_EQ(st.mode.config_prefix, "fastethernet0/5");
    lab.type("do show running-config");
    EXPECT_EQ(shows.back(), "show Switch running-config");
    EXPECT_EQ(st.mode.config_prefix, "fastethernet0/5");
    // This line names no port. It can only reach the right setting if the prefix survived the do
    // line, which the stored "down" for port 0/5 confirms.
    lab.type("shutdown");
    EXPECT_EQ(lab.setting("2950", "FastEthernet0/5_shutdown"), "down");
}

TEST(Interpreter, DoWithOneWordAndAmbiguousFirstWord) {
    Lab lab;
    auto& st = lab.app.state;
    lab.on("R1", kRouter, "(config)#");
    // Several exec commands begin with "c": only that word is looked up at "#".
    lab.type("do c ip");
    // The word "ip" does not help to choose between the commands that begin with "c": the first
    // word has to be unique by itself.
    EXPECT_EQ(lab.answer(), "ambigious command");
    EXPECT_EQ(st.mode.current_prompt, "(config)#");
    // A one-word exec command leaves the mode of its "#" row.
    lab.type("do disable");
    // Unlike the do lines with several words, this one does not put the earlier prompt back, so
    // the learner ends at ">" and not at "(config)#".
    EXPECT_EQ(st.mode.current_prompt, ">");
}

TEST(Interpreter, TypedTextIsLookedUpSafelyAndStoredAsTyped) {
    Lab lab;
    auto& st = lab.app.state;
    // Each line holds a character that SQL or a text pattern gives a meaning of its own. If "_"
    // stood for any letter, "s_ow ip route" would pass as "show ip route", and a bare quote could
    // end a string in a query.
    for (const char* line : {"%", "s%", "s_ow ip route", "sh'ow", "[", "show ip rout'"}) {
        lab.on("R1", kRouter, "#");
        lab.type(line);
        EXPECT_EQ(lab.answer(), "Command Not Found") << line;
        EXPECT_EQ(st.mode.current_prompt, "#") << line;
    }
    lab.on("R1", kRouter, "(config)#");
    // The first "#" opens the banner and the next one closes it. Only the text between them is
    // stored, so " trailing" is dropped, while quote, brackets, percent sign and underscore stay
    // as typed.
    lab.type("banner motd #R1's [lab] 100%_ready# trailing");
    EXPECT_EQ(lab.setting("R1", "banner_motd"), "R1's [lab] 100%_ready");
    // command_line keeps the whole line, including the part after the closing mark. The banner
    // rule needs it because the split words no longer show the original spacing.
    EXPECT_EQ(st.line.command_line, "banner motd #R1's [lab] 100%_ready# trailing");

    lab.on("2950", kSwitch, "(config)#");
    lab.type("int fa0/5");
    // A description has no closing mark: everything after the keyword is the value, blanks
    // included.
    lab.type("description R1's [uplink] to 50%_core");
    EXPECT_TRUE(st.line.cmd_accepted);
    EXPECT_EQ(lab.setting("2950", "FastEthernet0/5_description"), "R1's [uplink] to 50%_core");
}

// The lines build on one port, fa0/5, chosen once at the start. The later lines name no port and
// rely on that choice.
TEST(Interpreter, OptionalWordsEndCmdAndDisabledCommands) {
    Lab lab;
    auto& st = lab.app.state;
    lab.on("2950", kSwitch, "(config)#");
    lab.type("int fa0/5");
    // "switchport port-security" alone ends on its end_cmd row, whose executor runs.
    lab.type("switchport port-security");
    EXPECT_EQ(lab.answer(), "");
    // More words may follow "port-security", but none are required, so the short form must not
    // count as incomplete.
    EXPECT_FALSE(st.line.cmd_incomplete);
    EXPECT_EQ(lab.setting("2950", "FastEthernet0/5_security"), "enable");
    lab.type("switchport port-security maximum 5");
    // The same keywords with the optional words end on another row, and the number goes to a
    // setting of its own.
    EXPECT_EQ(lab.setting("2950", "FastEthernet0/5_secmax"), "5");
    lab.type("no switchport mode");
    // One line writes two settings. The no form does not remove them but puts fixed values in
    // their place, "down" and "dynamic desirable".
    EXPECT_EQ(lab.setting("2950", "FastEthernet0/5_trunk_opmode"), "down");
    EXPECT_EQ(lab.setting("2950", "FastEthernet0/5_trunk_admode"), "dynamic desirable");
    // Every word is shortened here. The line overwrites both values written by the no form, so the
    // order of these two lines is part of the test.
    lab.type("sw mo tr");
    EXPECT_EQ(lab.setting("2950", "FastEthernet0/5_trunk_opmode"), "trunk");
    EXPECT_EQ(lab.setting("2950", "FastEthernet0/5_trunk_admode"), "trunk");
}

TEST(Interpreter, ReplyTextsAndLastCommandWord) {
    Lab lab;
    auto& st = lab.app.state;
    lab.on("R1", kRouter, "#");
    lab.type("reload");
    EXPECT_EQ(st.line.last_command_word, "reload");
    // "reload" has one word and answers "nill", in contrast to the empty answer of the command
    // with two words below.
    EXPECT_EQ(lab.answer(), "nill");
    // A multi-word command without reply leaves the reply empty.
    lab.type("clear arp-cache");
    EXPECT_EQ(lab.answer(), "");
}

TEST(Interpreter, InterfaceModeGoesToTheInterfaceExecutorOnRoutersOnly) {
    Lab lab;
    auto& st = lab.app.state;
    std::vector<std::string> calls;
    // The call is flattened into one string, command text, then column names, then the first two
    // value slots, separated by "|". A single comparison then covers everything the executor was
    // handed.
    lab.app.hooks.handlers.interface_cmd_apply = [&](App& app, const std::vector<std::string>& cols, const std::string& text) {
        std::string c = text + "|";
        for (auto& x : cols) c += x + ",";
        c += "|" + app.state.line.arg_values[0] + "," + app.state.line.arg_values[1];
        calls.push_back(c);
    };
    lab.on("R1", kRouter, "(config)#");
    lab.type("int e0");
    lab.type("ip address 10.0.0.1 255.0.0.0");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], "ip address |ip_address,mask_address,|10.0.0.1,255.0.0.0");
    lab.type("shutdown");
    ASSERT_EQ(calls.size(), 2u);
    // "shutdown" has no values, and both slots are empty. The address from the previous line must
    // not linger, or it would be handed on with this command.
    EXPECT_EQ(calls[1], "shutdown|status,line,prot,shutdown,|,");
    // A switch's interface vlan 1 writes its management settings itself.
    lab.on("2950", kSwitch, "(config)#");
    lab.type("interface vlan 1");
    EXPECT_EQ(st.mode.config_prefix, "vlan1");
    lab.type("ip address 10.0.0.5 255.0.0.0");
    // The prefix says "vlan1", but the management address is filed under "FastEthernet1", so code
    // that reads it back has to use that name.
    EXPECT_EQ(lab.setting("2950", "FastEthernet1_ip_address"), "10.0.0.5");
    EXPECT_EQ(lab.setting("2950", "FastEthernet1_dec_mask"), "255.0.0.0");
    lab.type("no shutdown");
    // The no form is stored as the opposite value "up"; the setting is not deleted.
    EXPECT_EQ(lab.setting("2950", "FastEthernet1_shutdown"), "up");
    // Still the two router calls: no switch line went through the interface executor.
    EXPECT_EQ(calls.size(), 2u);
}

// Lines a learner types in the labs: the tree accepts each as a complete
// command of its mode.
TEST(Interpreter, LabLinesAreAccepted) {
    // A row places the learner straight into a mode and types one line there. Only acceptance is
    // tested, so a row says nothing about what the command stores or prints.
    struct Case {
        const char* device;
        int kind;
        const char* prompt;
        const char* line;
    } cases[] = {
        {"R1", kRouter, ">", "ping 10.0.0.1"},
        {"R1", kRouter, ">", "show ip route"},
        {"R1", kRouter, "#", "show running-config"},
        {"R1", kRouter, "#", "sh ip dhcp bin"},
        {"R1", kRouter, "#", "show frame-relay pvc 102"},
        {"R1", kRouter, "#", "show controller serial 0"},
        {"R1", kRouter, "#", "show ipv6 route"},
        {"R1", kRouter, "#", "clock set 10:20:30 17 12 2026"},
        {"R1", kRouter, "#", "copy tftp: startup-config"},
        {"R1", kRouter, "#", "clear ip dhcp binding 10.0.0.5"},
        {"R1", kRouter, "(config)#", "access-list 1 permit 10.0.0.0 0.0.0.255"},
        {"R1", kRouter, "(config)#", "access-list 1 deny 10.1.1.0 0.0.0.255"},
        {"R1", kRouter, "(config)#", "access-list 101 permit ip any any"},
        {"R1", kRouter, "(config)#", "access-list 101 deny tcp 10.0.0.0 0.0.0.255 20.0.0.0 0.0.0.255 eq 80"},
        {"R1", kRouter, "(config)#", "access-list 101 permit udp host 10.0.0.1 any log"},
        {"R1", kRouter, "(config)#", "no ip nat inside source list 1 interface serial0 overload"},
        {"R1", kRouter, "(config)#", "ip nat outside source list 2 pool P"},
        {"R1", kRouter, "(config)#", "ip dh po P"},
        {"R1", kRouter, "(config)#", "access-list 1 deny 10.0.0.2"},
        {"R1", kRouter, "(config)#", "access-list 5 deny any"},
        {"R1", kRouter, "(config)#", "access-list 1 permit host 10.0.0.3"},
        {"R1", kRouter, "(config)#", "access-list 101 permit tcp 10.1.1.1 any eq 23"},
        {"R1", kRouter, "(config)#", "access-list 101 permit ip any host 2.2.2.2"},
        {"R1", kRouter, "(config)#", "access-list 101 permit tcp host 1.1.1.1 host 2.2.2.2 eq 23"},
        {"R1", kRouter, "(config)#", "access-list 101 deny ip 10.0.0.0 0.0.0.255 20.0.0.0 0.0.0.255 eq 80"},
        {"R1", kRouter, "(config-ext-acl)#", "permit ip host 10.1.1.1 20.1.1.1"},
        {"R1", kRouter, "(config-ext-acl)#", "permit ip 10.1.1.0 0.0.0.255 any"},
        {"R1", kRouter, "(config-router)#", "neighbor GRP peer-group"},
        {"R1", kRouter, "(config-router)#", "neighbor 10.0.0.2 peer-group GRP"},
        {"R1", kRouter, "(config-router)#", "neighbor GRP remote-as 100"},
        {"R1", kRouter, "(config)#", "router bgp 101"},
        {"R1", kRouter, "(config)#", "interface ethernet0.10"},
        {"R1", kRouter, "(config)#", "interface serial0.1 point-to-point"},
        {"R1", kRouter, "(config)#", "ipv6 unicast-routing"},
        {"R1", kRouter, "(config)#", "no ip route 10.0.0.0 255.0.0.0"},
        {"R1", kRouter, "(config-if)#", "encapsulation frame-relay"},
        {"R1", kRouter, "(config-if)#", "encapsulation frame-relay ietf"},
        {"R1", kRouter, "(config-if)#", "encapsulation ppp"},
        {"R1", kRouter, "(config-if)#", "frame-relay lmi-type ansi"},
        {"R1", kRouter, "(config-if)#", "clock rate 64000"},
        {"R1", kRouter, "(config-if)#", "no clock rate"},
        {"R1", kRouter, "(config-if)#", "no cdp enable"},
        {"R1", kRouter, "(config-if)#", "no bandwidth"},
        {"R1", kRouter, "(config-if)#", "bandwidth 64"},
        {"R1", kRouter, "(config-if)#", "ip nat inside"},
        {"R1", kRouter, "(config-if)#", "no ip nat inside"},
        {"R1", kRouter, "(config-if)#", "no ip access-group 7 in"},
        {"R1", kRouter, "(config-if)#", "isdn switch-type basic-ni1"},
        {"R1", kRouter, "(config-if)#", "description link to R2"},
        {"R1", kRouter, "(config-subif)#", "encapsulation dot1q 10"},
        {"R1", kRouter, "(config-router)#", "redistribute static subnets"},
        {"R1", kRouter, "(config-router)#", "redistribute static metric 2"},
        {"R1", kRouter, "(config-router)#", "redistribute rip metric 10 subnets"},
        {"R1", kRouter, "(config-router)#", "redistribute rip metric 1 1 1"},
        {"R1", kRouter, "(config-router)#", "redistribute ospf 1 metric 1 1"},
        {"R1", kRouter, "(config-router)#", "redistribute eigrp 100 subnets"},
        {"R1", kRouter, "(config-router)#", "redistribute eigrp 100 metric 2"},
        {"R1", kRouter, "(config-router)#", "default-metric 3"},
        {"R1", kRouter, "(config-router)#", "neighbor 10.9.9.9 weight 5"},
        {"R1", kRouter, "(config-router)#", "network 10.0.0.64 0.0.0.63 area 0"},
        {"R1", kRouter, "(config-router)#", "version 2"},
        {"R1", kRouter, "(config-route-map)#", "match ip next-hop 10.0.0.1"},
        {"R1", kRouter, "(config-route-map)#", "match interface serial0"},
        {"R1", kRouter, "(config-route-map)#", "match ip address 101"},
        {"R1", kRouter, "(config-route-map)#", "set weight 100"},
        {"R1", kRouter, "(config-dhcp)#", "network 192.168.1.0 255.255.255.0"},
        {"R1", kRouter, "(config-dhcp)#", "dns-server 10.1.1.1 10.1.1.2"},
        {"R1", kRouter, "(config-dhcp)#", "lease 7 12"},
        {"R1", kRouter, "(config-dhcp)#", "lease 0"},
        {"R1", kRouter, "(config-ext-acl)#", "permit tcp host 10.1.1.1 20.1.1.0 0.0.0.255"},
        {"R1", kRouter, "(config-ext-acl)#", "deny ip any any"},
        {"R1", kRouter, "(config-line)#", "password class"},
        {"2950", kSwitch, "#", "show vtp status"},
        {"2950", kSwitch, "#", "show spanning-tree summary"},
        {"2950", kSwitch, "#", "show mac-address-table"},
        {"2950", kSwitch, "(config)#", "spanning-tree vlan 1 root primary diameter 5"},
        {"2950", kSwitch, "(config)#", "spanning-tree vlan 1 root"},
        {"2950", kSwitch, "(config)#", "spanning-tree vlan 2 priority 4096"},
        {"2950", kSwitch, "(config)#", "spanning-tree vlan 1 cost 19"},
        {"2950", kSwitch, "(config)#", "spanning-tree vlan 1 port-priority 64"},
        {"2950", kSwitch, "(config)#", "spanning-tree priority 4096"},
        {"2950", kSwitch, "(config)#", "mac-address-table static 0011.2233.4455 vlan 10 interface fastethernet 0/3"},
        {"2950", kSwitch, "(config)#", "vlan 100"},
        {"2950", kSwitch, "(config)#", "no vlan 20"},
        {"2950", kSwitch, "(config)#", "interface range fastethernet 0/1 - 4"},
        {"2950", kSwitch, "(config-if)#", "spanning-tree port-priority 64"},
        {"2950", kSwitch, "(config-if)#", "switchport mode access"},
        {"2950", kSwitch, "(config-if)#", "duplex full"},
        {"2950", kSwitch, "(config-if)#", "speed 100"},
        {"2950", kSwitch, "(vlan)#", "vtp transparent"},
        {"2950", kSwitch, "(vlan)#", "vlan 5 name Sales"},
        {"WS1", kHost, ":", "ip address 10.0.0.2 255.0.0.0"},
        {"WS1", kHost, ":", "ip address dhcp"},
        {"WS1", kHost, ":", "ping 10.0.0.1"},
        {"WS1", kHost, ":", "telnet R1"},
    };
    for (const auto& c : cases) {
        // Each line gets its own lab, so no row depends on something an earlier row configured.
        Lab lab;
        // VLAN 1 is entered before the line is typed, as several of the switch rows refer to it.
        lab.app.db.exec("INSERT INTO vlan_info VALUES (1, 'default', 3)");
        lab.on(c.device, c.kind, c.prompt);
        // Starting directly at "(config-if)#" skips the interface line that would normally choose
        // an interface, so one is set by hand.
        lab.app.state.mode.current_interface = "serial0";
        lab.type(c.line);
        const auto& st = lab.app.state;
        // All four flags are needed: a line can be found and still be incomplete or ambiguous. The
        // reply is printed only when the check fails, to show which refusal occurred.
        EXPECT_TRUE(st.line.cmd_found && st.line.cmd_accepted && !st.line.cmd_incomplete && !st.line.cmd_ambiguous)
            << c.prompt << " " << c.line << " -> " << lab.answer();
    }
}
