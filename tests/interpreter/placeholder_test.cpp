// The built-in rules of the placeholder words.
#include <gtest/gtest.h>

#include "fixture.h"

using namespace velmora;
using velmora::test::Lab;

namespace {

// A lab whose tree enables every rule.
std::shared_ptr<const CommandTree> all_rules_tree() {
    // Only the second argument is filled, with the name of every built-in rule. The rules can then
    // be called directly, without command rows that would lead to them.
    return CommandTree::build({}, placeholder_rule_names(), {});
}

// Acceptance and recording are separate results. "<MTU>" accepts "0" but records nothing, so an
// empty recorded value does not mean a refusal.
struct RuleCase {
    const char* placeholder;
    const char* word;
    bool accepted;
    const char* recorded;  // slot 0 afterwards ("" when nothing is recorded)
};

}  // namespace

TEST(Placeholders, RulesAcceptRefuseAndRecord) {
    // Many rows sit on both sides of a limit: "<D_LIST_NUM>" takes 99 and refuses 0 and 100, and
    // "<WORD>" takes 40 characters and refuses 41. "<Switch_Priority>" takes multiples of 4096 up
    // to 61440, but refuses "08192", whose value would fit. Rule names that look alike can differ:
    // "<PERMIT/DENY>" takes "Permit" and "<PERMIT_DENY>" does not.
    const RuleCase cases[] = {
        {"<NUMBER>", "1200", true, "1200"},
        {"<NUMBER>", "1199", false, ""},
        {"<NUMBER>", "1201", false, ""},
        {"<PROC_ID>", "1", true, "1"},
        {"<MTU>", "0", true, ""},
        {"<local_preference>", "0", true, ""},
        {"<Bandwidth1>", "0", false, ""},
        {"<SECONDS>", "3599", true, "3599"},
        {"<SECONDS>", "-5", true, "-5"},
        {"<SECONDS>", "3600", false, ""},
        {"<MINUTES>", "60", false, ""},
        {"<D_LIST_NUM>", "0", false, ""},
        {"<D_LIST_NUM>", "100", false, ""},
        {"<D_LIST_NUM>", "99", true, "99"},
        {"<NUMBER1>", "12.5", true, ""},
        {"<VLAN_NUM>", "12.5", true, "12.5"},
        {"<VLAN_NUM>", "1006", false, ""},
        {"<VLAN_NUM>", "ten", false, ""},
        {"<VLAN_NUM>", "1e2", false, ""},
        {"<A.B.C.D>", "10.0.0.255", true, "10.0.0.255"},
        {"<A.B.C.D>", "10.0.0", false, ""},
        {"<A.B.C.D>", "10.0.0.256", false, ""},
        {"<A.B.C.D>", "10.0.0.1.2", false, ""},
        {"<A.B.C.D>", "10..0.1", false, ""},
        // Kept as the device keeps an address: without leading zeros.
        {"<A.B.C.D>", "010.001.000.255", true, "10.1.0.255"},
        {"<A.B.C.D>", "255.255.255.000", true, "255.255.255.0"},
        {"<A.B.C.D>", "0010.0.0.1", true, "10.0.0.1"},
        {"<A.B.C.D>", "010.0.0.256", false, ""},
        {"<HH:MM:SS>", "23:59:59", true, "23:59:59"},
        {"<HH:MM:SS>", "24:00:00", false, ""},
        {"<HH:MM:SS>", "12:30", false, ""},
        {"<MAC_ADDR>", "00a0.c914.f3b2", true, "00a0.c914.f3b2"},
        {"<MAC_ADDR>", "00A0.C914.A3B2", true, "00A0.C914.A3B2"},
        {"<MAC_ADDR>", "00a0.c914.a3g2", false, ""},
        {"<MAC_ADDR>", "00A0.C914.A3G2", false, ""},
        {"<MAC_ADDR>", "00a0.c914.a3b", false, ""},
        {"<MAC_ADDR>", "00a0.c914.a3b2.0001", false, ""},
        {"<WORD>", "abcdefghijabcdefghijabcdefghijabcdefghij", true, "abcdefghijabcdefghijabcdefghijabcdefghij"},
        {"<WORD>", "abcdefghijabcdefghijabcdefghijabcdefghijk", false, ""},
        // Names take letters, digits, '-' and '_', as devices and network files do.
        {"<WORD>", "Lab-1", true, "Lab-1"},
        {"<WORD>", "SALES_BLOCK", true, "SALES_BLOCK"},
        {"<WORD>", "Lab+1", false, ""},
        {"<WORD>", "lab.1", false, ""},
        {"<Pool_Name>", "LAN-POOL", true, "LAN-POOL"},
        {"<Pool_Name>", "LAN/POOL", false, ""},
        {"<peer-group-name>", "EDGE_PEERS-2", true, "EDGE_PEERS-2"},
        {"<WORD1>", "map1", false, ""},
        {"<WORD1>", "map", true, ""},
        {"<Domain_Name>", "lab.local", true, "lab.local"},
        {"<SPID_NUM>", "123456789", true, "123456789"},
        {"<SPID_NUM>", "1234567890", false, ""},
        {"<DEST_PHONE>", "5551234", true, "5551234"},
        {"<DEST_PHONE>", "555-1234", false, ""},
        {"<Switch_Priority>", "0", true, ""},
        {"<Switch_Priority>", "4096", true, ""},
        {"<Switch_Priority>", "8192", true, ""},
        {"<Switch_Priority>", "61440", true, ""},
        {"<Switch_Priority>", "08192", false, ""},
        {"<Switch_Priority>", "100", false, ""},
        {"<Switch_Priority>", "65536", false, ""},
        {"<SPEED>", "10", true, "10"},
        {"<SPEED>", "100", true, "100"},
        {"<SPEED>", "AUTO", true, "AUTO"},
        {"<SPEED>", "1000", false, ""},
        {"<PERMIT_DENY>", "Permit", false, ""},
        {"<PERMIT/DENY>", "Permit", true, "Permit"},
        {"<PPP/HDLC>", "ppp", true, "ppp"},
        {"<dotlq>", "802.1q", true, "802.1q"},
        {"<SWITCH_TYPE>", "basic-ni1", true, "basic-ni1"},
        {"<SWITCH_TYPE>", "Basic-ni1", false, ""},
        {"<BROADCAST>", "broadcast", true, "broadcast"},
        {"<BROADCAST>", "Broadcast", false, ""},
        {"<PROT_TYPE>", "TCP", true, ""},
        {"<OPRTR>", "neq", true, ""},
        {"<OPRTR>", "ne", false, ""},
        {"<PROTOCOL_PORT>", "telnet", true, ""},
        {"<DLCI_NUM>", "15", false, ""},
        {"<DLCI_NUM>", "1007", true, "1007"},
        {"<CLOCK_RATE>", "64000", true, "64000"},
        {"<YEAR>", "2003", false, ""},
        {"<Diameter>", "7", true, ""},
        {"<LOOPBACK_NUM>", "9", true, ""},
        {"<LOOPBACK_NUM>", "10", false, ""},
        {"<NOT_A_RULE>", "1", false, ""},
    };
    for (const auto& c : cases) {
        // Slot 0 and the count are checked after one evaluation, so each row needs a lab whose
        // slots are still empty.
        Lab lab(all_rules_tree());
        bool got = eval_placeholder(lab.app, c.placeholder, c.word);
        EXPECT_EQ(got, c.accepted) << c.placeholder << " " << c.word;
        EXPECT_EQ(lab.app.state.line.arg_values[0], c.recorded) << c.placeholder << " " << c.word;
        // recorded[0] is the terminating zero when the text is empty, so the expected count is 0
        // for refused words and for those accepted without being kept.
        EXPECT_EQ(lab.app.state.line.arg_count, c.recorded[0] ? 1 : 0) << c.placeholder << " " << c.word;
    }
}

TEST(Placeholders, OnlyEnabledPlaceholdersAreEvaluated) {
    // This tree enables a single rule, in contrast to the shared helper that enables them all.
    Lab lab(CommandTree::build({}, {"<A.B.C.D>"}, {}));
    EXPECT_TRUE(eval_placeholder(lab.app, "<A.B.C.D>", "10.0.0.1"));
    // "10" is a valid VLAN number and the rule exists, but the tree does not list it, so the
    // answer is a refusal.
    EXPECT_FALSE(eval_placeholder(lab.app, "<VLAN_NUM>", "10"));
    // Rule names are compared with regard to case, unlike the keywords a learner types.
    EXPECT_FALSE(eval_placeholder(lab.app, "<a.b.c.d>", "10.0.0.1"));
}

TEST(Placeholders, ValuesFillSlotsInTypedOrder) {
    Lab lab(all_rules_tree());
    auto& st = lab.app.state;
    EXPECT_TRUE(eval_placeholder(lab.app, "<A.B.C.D>", "10.0.0.1"));
    EXPECT_TRUE(eval_placeholder(lab.app, "<A.B.C.D>", "255.0.0.0"));
    EXPECT_TRUE(eval_placeholder(lab.app, "<VLAN_NUM>", "7"));
    EXPECT_TRUE(eval_placeholder(lab.app, "<Cost>", "5"));  // checked, not kept
    // Four words were accepted but only three kept: "<Cost>" takes up no slot, so it does not
    // shift the values after it.
    EXPECT_EQ(st.line.arg_count, 3);
    EXPECT_EQ(st.line.arg_values[0], "10.0.0.1");
    EXPECT_EQ(st.line.arg_values[1], "255.0.0.0");
    EXPECT_EQ(st.line.arg_values[2], "7");
    // The loop offers 10 to 15 with three slots already taken. 10 to 13 fill slots 3 to 6, and 14
    // and 15 find no room.
    for (int i = 0; i < 6; ++i) eval_placeholder(lab.app, "<VLAN_NUM>", std::to_string(i + 10));
    EXPECT_EQ(st.line.arg_count, 7);  // an eighth value is not kept
    // The last slot keeps the first value that reached it; later ones do not overwrite it.
    EXPECT_EQ(st.line.arg_values[6], "13");
    // A new line starts with empty slots.
    lab.type("en");
    // Without this clearing, a command with fewer values would pick up those of the line before.
    for (const auto& v : st.line.arg_values) EXPECT_EQ(v, "");
}

// EIGRP autonomous-system numbers run 1 to 65535; OSPF areas start at 0.
TEST(Placeholders, AutonomousSystemAndAreaNumbers) {
    // One lab can serve all rows because only the answer is checked, not the slots, which fill up
    // along the way.
    Lab lab(all_rules_tree());
    struct Case {
        const char *rule, *word;
        bool accepted;
    } cases[] = {
        {"<AUT_SYS>", "0", false},     {"<AUT_SYS>", "1", true},      {"<AUT_SYS>", "100", true},
        {"<AUT_SYS>", "65535", true},  {"<AUT_SYS>", "65536", false}, {"<AUT_SYS>", "70000", false},
        {"<AUT_SYS>", "-1", false},    {"<AUT_SYS>", "1a", false},    {"<AREA_ID>", "0", true},
        {"<AREA_ID>", "65535", true},  {"<AREA_ID>", "65536", false},
    };
    for (const auto& c : cases) EXPECT_EQ(eval_placeholder(lab.app, c.rule, c.word), c.accepted) << c.rule << " " << c.word;
}

TEST(Placeholders, RulesThatSetVariables) {
    Lab lab(all_rules_tree());
    auto& st = lab.app.state;
    // No line is typed here, so the test itself sets the words and the command line that the rules
    // look at.
    st.line.command_words[0] = "router";
    st.line.command_words[1] = "bgp";
    EXPECT_TRUE(eval_placeholder(lab.app, "<AUT_SYSNUM>", "64000"));
    // The number goes into a mode variable as an integer, not into a value slot, so it outlives
    // the line that set it.
    EXPECT_EQ(st.mode.bgp_as_number, 64000);
    EXPECT_FALSE(eval_placeholder(lab.app, "<AUT_SYSNUM>", "64512"));
    st.line.command_words[0] = "route-map";
    EXPECT_TRUE(eval_placeholder(lab.app, "<map-tag>", "EDGE"));
    EXPECT_EQ(st.mode.route_map_name, "EDGE");

    st.line.command_line = "banner motd #Lab R1 ready# now";
    // The rule is handed only the first word, "#Lab". It takes the full text from command_line,
    // between the two marks.
    EXPECT_TRUE(eval_placeholder(lab.app, "<BANNER>", "#Lab"));
    EXPECT_EQ(st.line.arg_values[0], "Lab R1 ready");
    st.line.command_line = "banner motd #no end";
    // Without a closing mark there is no complete banner, so the word is refused and no slot is
    // used.
    EXPECT_FALSE(eval_placeholder(lab.app, "<BANNER>", "#no"));
    st.line.command_line = "description uplink to R2";
    EXPECT_TRUE(eval_placeholder(lab.app, "<LINE>", "uplink"));
    // The text runs from the matched word to the end of the line. It lands in slot 1 because the
    // banner still holds slot 0: calling the rules directly does not clear the slots.
    EXPECT_EQ(st.line.arg_values[1], "uplink to R2");

    // IPv6 forms: the prefix check's answer is kept, an empty one refuses.
    lab.app.hooks.handlers.check_ipv6_prefix = [](App&, const std::string& a, const std::string& l) {
        // This replacement check accepts the length 64 only. An empty string is its way of
        // refusing, and "/full" makes its answer recognisable.
        return l == "64" ? a + "/full" : std::string();
    };
    // The word is split at the slash, so the check receives "2001::1" and "64" separately.
    EXPECT_TRUE(eval_placeholder(lab.app, "<ipv6-prefix/prefixlength>", "2001::1/64"));
    EXPECT_EQ(st.mode.ipv6_prefix_arg, "2001::1/full");
    EXPECT_FALSE(eval_placeholder(lab.app, "<ipv6-prefix/prefixlength>", "2001::1/200"));
    // A refusal by the check overwrites the earlier prefix with the empty answer.
    EXPECT_EQ(st.mode.ipv6_prefix_arg, "");
    st.mode.ipv6_prefix_arg = "kept";
    EXPECT_FALSE(eval_placeholder(lab.app, "<ipv6-prefix/prefixlength>", "2001::1"));
    // With no slash the form itself is wrong, and the stored prefix is left untouched. The two
    // kinds of refusal therefore leave different states behind.
    EXPECT_EQ(st.mode.ipv6_prefix_arg, "kept");
}

TEST(Placeholders, SettingsOfTheDevice) {
    Lab lab(all_rules_tree());
    set_setting(lab.app, "R1", "accesslist_num", "10");
    // The rule has no range of its own here: the word must equal the number stored for the device,
    // so 11 fails only because 10 is stored.
    EXPECT_TRUE(eval_placeholder(lab.app, "<AGNUM>", "10"));
    EXPECT_FALSE(eval_placeholder(lab.app, "<AGNUM>", "11"));
    set_setting(lab.app, "2950", "telnetsession_id", "2");
    // The session number is stored under "2950" although the lab was never moved to that device,
    // and it is found all the same.
    EXPECT_TRUE(eval_placeholder(lab.app, "<TELNET_ID>", "2"));
    EXPECT_FALSE(eval_placeholder(lab.app, "<TELNET_ID>", "3"));
    // "nill" is the program's word for having nothing to say, and it must not pass as a session
    // number.
    EXPECT_FALSE(eval_placeholder(lab.app, "<TELNET_ID>", "nill"));
}

TEST(Placeholders, SwitchPorts) {
    Lab lab(all_rules_tree());
    auto& st = lab.app.state;
    int stp_rows = 0;
    // Counting the calls shows when choosing a port also adds it to the spanning tree.
    lab.app.hooks.handlers.stp_add_port = [&](App&) { ++stp_rows; };
    st.line.command_words[0] = "interface";
    st.line.command_words[1] = "fastethernet";
    EXPECT_TRUE(eval_placeholder(lab.app, "<PNUM>", "0/12"));
    EXPECT_EQ(st.mode.current_interface, "fastethernet0/12");
    EXPECT_TRUE(eval_placeholder(lab.app, "<PNUM>", "0/12"));
    // Choosing the same port twice calls the handler twice: the rule does not look for duplicates.
    EXPECT_EQ(stp_rows, 2);
    // These fail for different reasons: a port above 12, port 0, a slot other than 0, a second
    // slash, and no slash at all.
    for (const char* w : {"0/13", "0/0", "1/1", "0/1/2", "x"}) EXPECT_FALSE(eval_placeholder(lab.app, "<PNUM>", w)) << w;
    st.line.command_words[0] = "show";
    EXPECT_TRUE(eval_placeholder(lab.app, "<PNUM>", "0/1"));
    // The port is valid after "show" too, but the count does not move, because only an interface
    // line adds a port.
    EXPECT_EQ(stp_rows, 2);

    // The word passed in is only the end of the range, so the start has to be read from the whole
    // line. The ends compare as numbers: "0/10 - 9" is refused although "9" sorts after "10" as
    // text.
    struct Range {
        const char* line;
        const char* word;
        bool accepted;
        const char* iface;
    } ranges[] = {
        {"interface range fastethernet 0/1 - 5", "5", true, "fastethernet0/1-5"},
        {"interface range fastethernet 0/1 - 13", "13", false, ""},
        {"interface range fastethernet 0/3 - 2", "2", false, ""},
        {"interface range fastethernet 0/10 - 12", "12", true, "fastethernet0/10-12"},
        {"interface range fastethernet 0/10 - 9", "9", false, ""},
        {"interface range fastethernet 5", "5", false, ""},
    };
    for (const auto& r : ranges) {
        // Refused ranges are expected to leave the interface empty, which can only be seen in a
        // lab where none has been chosen.
        Lab l2(all_rules_tree());
        l2.app.state.line.command_words = {"interface", "range", "fastethernet"};
        l2.app.state.line.command_line = r.line;
        EXPECT_EQ(eval_placeholder(l2.app, "<PNUM1>", r.word), r.accepted) << r.line;
        EXPECT_EQ(l2.app.state.mode.current_interface, r.iface) << r.line;
    }
}

TEST(Placeholders, RouterInterfaces) {
    Lab lab(all_rules_tree());
    auto& st = lab.app.state;
    lab.on("R2", kRouter, "(config)#");
    st.line.command_words[0] = "interface";
    st.line.command_words[1] = "serial";
    // A leftover value is planted to show that a plain port number clears the subinterface, even
    // when the word is then refused.
    st.mode.subinterface_number = "9";
    EXPECT_FALSE(eval_placeholder(lab.app, "<PORT_NUMBER>", "0/1"));
    EXPECT_EQ(st.mode.subinterface_number, "");
    EXPECT_TRUE(eval_placeholder(lab.app, "<PORT_NUMBER>", "0"));
    EXPECT_EQ(st.mode.current_interface, "serial0");
    EXPECT_FALSE(eval_placeholder(lab.app, "<PORT_NUMBER>", "4"));
    // The name is built and stored before it is looked up, so after a refusal current_interface
    // may name an interface the device lacks. Callers have to go by the returned answer.
    EXPECT_EQ(st.mode.current_interface, "serial4");  // the candidate stays

    // Both ends of the accepted range: subinterface 1 and the highest number, 429497293.
    for (const char* w : {"0.1", "0.429497293"}) {
        EXPECT_TRUE(eval_placeholder(lab.app, "<PORT_NUMBER>.<SUBINT_NUM>", w)) << w;
    }
    // The parts on either side of the dot are kept separately; these are from the last word
    // accepted, "0.429497293".
    EXPECT_EQ(st.mode.port_number, "0");
    EXPECT_EQ(st.mode.subinterface_number, "429497293");
    // Refused are subinterface 0, one above the highest, a word without a dot, and one with a
    // slash in the port part.
    for (const char* w : {"0.0", "0.429497294", "0", "0/1.1"})
        EXPECT_FALSE(eval_placeholder(lab.app, "<PORT_NUMBER>.<SUBINT_NUM>", w)) << w;

    EXPECT_TRUE(eval_placeholder(lab.app, "<SLOT_NUMBER>/<PORT_NUMBER>", "1/0"));
    EXPECT_EQ(st.mode.current_interface, "WAN Slot 1/serial0");
    // current_port holds the name without its slot, while current_interface has the full one.
    EXPECT_EQ(st.mode.current_port, "serial0");

    // A slashed number against names without a slot: serial 0/7 is serial0.
    EXPECT_TRUE(eval_placeholder(lab.app, "<SLOT_NUMBER1>/<PORT_NUMBER1>", "0/7"));
    EXPECT_EQ(st.mode.current_interface, "serial0");

    // The ISDN keyword is named as the tables name it, for the rest of the line.
    st.line.command_words[1] = "bri";
    EXPECT_TRUE(eval_placeholder(lab.app, "<PORT_NUMBER>", "0"));
    // The rule rewrites the typed keyword itself, so rules evaluated later on the same line see
    // "IsdnBri" and not "bri".
    EXPECT_EQ(st.line.command_words[1], "IsdnBri");
    EXPECT_EQ(st.mode.current_interface, "IsdnBri0");

    // Names compare without regard to case.
    st.line.command_words[1] = "SERIAL";
    EXPECT_TRUE(eval_placeholder(lab.app, "<PORT_NUMBER>", "0"));
    // A device without interface rows refuses every looked-up form.
    lab.on("2950", kSwitch, "(config)#");
    st.line.command_words[1] = "serial";
    // The same word and number were accepted on R2, so the refusal comes from the device's
    // interface rows and not from the form of the word.
    EXPECT_FALSE(eval_placeholder(lab.app, "<PORT_NUMBER>", "0"));
}
