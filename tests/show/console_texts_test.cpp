// What a learner reads back after configuring a device: each case keys a
// script into velmora-replay (the console as the learner drives it) and
// checks the lines that the configuration must change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/testenv.h"

using namespace velmora::test;

namespace {

// The console text after the script, on the default lab in the given mode.
std::string console(const std::string& script, const std::string& mode = "router") {
    TempEnv env;
    // Each call starts a process of its own. The newline put before the script makes the first
    // typed line an empty one, so a script that begins with "en" has that as its second line.
    auto r = run_process(program_dir() / "velmora-replay", {"--mode", mode}, "\n" + script);
    // EXPECT and not ASSERT, because a fatal gtest assertion can only stand in a function that
    // returns void. On a bad exit status the error output is reported and the caller still gets
    // the text.
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

// The text printed after the last line typed that starts with `command`.
std::string after(const std::string& out, const std::string& command) {
    // Searching from the end matters when a script types the same command twice: the last answer
    // counts. The result runs on to the end of the output, not just to the next prompt, so text
    // printed by later commands is part of it. It is empty when the command is not found.
    const auto at = out.rfind(command);
    return at == std::string::npos ? std::string() : out.substr(at);
}

// One row of a test table, filled by aggregate initialisation in the order of the members. Since
// absent has a default, a row may stop after present. The script has to leave the console at the
// very prompt that read_back starts with, which is why many scripts finish with "end".
struct Case {
    const char* what;
    const char* mode;
    const char* script;
    const char* read_back;                // prompt and command whose answer is checked (typed last)
    std::vector<std::string> present;     // lines (or pieces) it must hold
    std::vector<std::string> absent = {};  // pieces it must not hold
};

// Types the script and then the command in read_back, cuts out the answer to that command and
// looks for the pieces in it. The pieces are searched for one by one, so their order in the row
// proves nothing about their order in the output.
void check(const Case& c) {
    SCOPED_TRACE(c.what);
    const std::string prompted = c.read_back;
    // Splits the prompt off at the first # or >: "R1(config-if)#clock rate ?" gives "clock rate
    // ?". Without either character find_first_of returns npos, npos + 1 wraps to 0 and the whole
    // text is typed.
    const std::string typed = prompted.substr(prompted.find_first_of("#>") + 1);
    // Blanks after the command page through a long answer.
    const std::string out = console(c.script + typed + "\n   ", c.mode);
    // A help request is not echoed: its line shows the words typed before it.
    std::string answer = after(out, c.read_back);
    // For "R1(config-if)#encapsulation ?" the search is for "R1(config-if)#encapsulation "
    // followed by a newline, that is, the line with its question mark dropped but the blank kept.
    // The first such line is taken, so the help text below it is included. The length test comes
    // first to keep size() - 2 from wrapping.
    if (prompted.size() > 2 && prompted.compare(prompted.size() - 2, 2, " ?") == 0) {
        const auto at = out.find(prompted.substr(0, prompted.size() - 1) + "\n");
        answer = at == std::string::npos ? std::string() : out.substr(at);
    }
    // An empty answer would satisfy all the absent pieces, so it has to fail here. The fatal
    // assertion leaves check alone, and the loop in the calling test goes on with its next case.
    ASSERT_FALSE(answer.empty()) << out;
    // A piece that starts with a newline has to begin a line, and one that also ends with a
    // newline has to be the whole line.
    for (const auto& p : c.present) EXPECT_NE(answer.find(p), std::string::npos) << "missing: " << p << "\n" << answer;
    for (const auto& p : c.absent) EXPECT_EQ(answer.find(p), std::string::npos) << "unwanted: " << p << "\n" << answer;
}

TEST(ConsoleTexts, InterfaceStateFollowsShutdownAndNoShutdown) {
    // The first two rows differ in the state they leave: "up" in both columns after no shutdown,
    // "administratively down" and "down" when shutdown is typed last. The third one also rejects
    // "(down)", so no map entry in the answer may read as down.
    const std::vector<Case> cases = {
        {"no shutdown brings a router interface up",
         "router",
         "en\nconf t\ninterface ethernet 0\nip address 10.0.0.1 255.255.255.0\nno shutdown\nend\n",
         "R1#show ip interface brief",
         {"ethernet0                   10.0.0.1       YES   Manual     up        up"}},
        {"shutdown takes it down again",
         "router",
         "en\nconf t\ninterface ethernet 0\nno shutdown\nshutdown\nend\n",
         "R1#show ip interface brief",
         {"ethernet0                   unassigned     YES   Manual     administratively down down"}},
        {"a mapped serial that was brought up is up in the map",
         "router",
         "en\nconf t\ninterface serial 0\nip address 10.1.1.1 255.255.255.0\nencapsulation frame-relay\n"
         "frame-relay map ip 10.1.1.2 102\nno shutdown\nend\n",
         "R1#show frame-relay map",
         {"serial0 (up) : ip 10.1.1.2"},
         {"(down)"}},
    };
    for (const Case& c : cases) check(c);
}

TEST(ConsoleTexts, InterfaceShowsReadWhatWasConfigured) {
    const std::vector<Case> cases = {
        {"serial: encapsulation, bandwidth, description and state",
         "router",
         "en\nconf t\ninterface serial 0\nencapsulation ppp\nbandwidth 64\ndescription uplink\nno shutdown\nend\n",
         "R1#show interfaces serial 0",
         {"\nSerial0 is up, line protocol is up\n", "\n  Description: uplink\n",
          "\n  MTU 1500 bytes, BW 64 Kbit, DLY 20000 usec,\n", "\n  Encapsulation PPP, loopback not set\n",
          "DCD=up  DSR=up  DTR=up  RTS=up  CTS=up"},
         {"HDLC", "1544", "Internet address"}},
        {"a serial left shut down says so",
         "router",
         "en\n",
         "R1#show interfaces serial 1",
         {"\nSerial1 is administratively down, line protocol is down\n", "\n  Encapsulation HDLC,",
          "DCD=down"},
         {"Description", "DCD=up"}},
        {"frame relay on the serial and its PVC",
         "router",
         "en\nconf t\ninterface serial 0\nencapsulation frame-relay\nframe-relay lmi-type ansi\nexit\n"
         "interface serial 0.1 point-to-point\nframe-relay interface-dlci 103\nend\nshow frame-relay pvc 103\n",
         "R1#show frame-relay pvc 103",
         {"PVC STATUS = INACTIVE , INTERFACE = serial0"}},
        {"loopback: its name and address",
         "router",
         "en\nconf t\ninterface loopback 0\nip address 1.1.1.1 255.255.255.255\nend\n",
         "R1#show interfaces loopback 0",
         {"\nLoopback0 is up, line protocol is up\n", "\n  Internet address is 1.1.1.1/32\n"},
         {"UA"}},
    };
    for (const Case& c : cases) check(c);
}

// One interface has one MAC address: show interfaces prints the address that
// show arp lists for the interface, and its address in prefix form.
TEST(ConsoleTexts, OneMacAddressPerInterface) {
    // This test calls console directly because it compares two answers from the same run, which a
    // single read_back cannot do.
    const std::string out = console(
        "en\nconf t\ninterface ethernet 0\nip address 10.1.1.1 255.255.255.0\nno shutdown\nend\nshow arp\n"
        "show interfaces ethernet 0\n");
    // This text also holds the later show interfaces answer, but find returns the first match,
    // which lies in the ARP table.
    const std::string arp = after(out, "R1#show arp");
    const auto at = arp.find("Internet   10.1.1.1          120        ");
    ASSERT_NE(at, std::string::npos) << out;
    // The text searched for is exactly 40 characters long (8 + 3 for "Internet" and its blanks, 8
    // + 10 for the address, 3 + 8 for the age), so the MAC address starts at offset 40. Its form
    // xxxx.xxxx.xxxx takes 14 characters. A change of column widths in show arp has to be followed
    // here.
    const std::string mac = arp.substr(at + 40, 14);
    EXPECT_EQ(mac.substr(0, 10), "00A0.c914.");
    const std::string iface = after(out, "R1#show interfaces ethernet 0");
    EXPECT_NE(iface.find("\n  Hardware is Lance, address is " + mac + " (bia " + mac + ")\n"), std::string::npos)
        << iface;
    EXPECT_NE(iface.find("\n  Internet address is 10.1.1.1/24\n"), std::string::npos) << iface;
    // The search is case-sensitive, so this rejects the lower-case spelling only; the address has
    // to read just as show arp prints it.
    EXPECT_EQ(iface.find("00a0.c914.0a01"), std::string::npos) << iface;
}

TEST(ConsoleTexts, RepliesAndHelpTellWhatHappenedAndWhatToType) {
    // Where a present piece starts with the command and ends with the next prompt, the reply is
    // pinned completely: an extra or missing line between them fails. For show dialer only the
    // echoed command is required, and the absent BRI0 is the real check. The keyword rows want
    // each word at the start of a line with a blank behind it.
    const std::vector<Case> cases = {
        {"write memory", "router", "en\n", "R1#write memory", {"R1#write memory\nBuilding configuration...\n[OK]\nR1#"}},
        {"copy running-config startup-config", "router", "en\n", "R1#copy running-config startup-config",
         {"R1#copy running-config startup-config\nBuilding configuration...\n[OK]\nR1#"}},
        {"erase startup-config", "switch", "en\n", "2950#erase startup-config",
         {"2950#erase startup-config\nErasing the nvram filesystem will remove all configuration files! Continue? "
          "[confirm][OK]\nErase of nvram: complete\n2950#"}},
        {"the debug traces are turned off", "router", "en\nundebug ip rip\nu ip eigrp\n", "R1#undebug all",
         {"R1#undebug all\nAll possible debugging has been turned off\nR1#"}, {"Command Not Found"}},
        {"one trace at a time", "router", "en\n", "R1#undebug ip rip", {"R1#undebug ip rip\nRIP protocol debugging is off\nR1#"}},
        {"a 2501 has no ISDN interface", "router", "en\n", "R1#show isdn status",
         {"% No ISDN interfaces configured"}, {"BRI0"}},
        {"nor a dialer", "router", "en\n", "R1#show dialer", {"R1#show dialer\n"}, {"BRI0"}},
        {"router from router configuration", "router", "en\nconf t\nrouter ospf 1\nrouter eigrp 100\n",
         "R1(config-router)#router-id 1.1.1.1", {"R1(config-router)#router-id 1.1.1.1\n"},
         {"Command Not Found", "ambigious", "router-id eigrp"}},
        {"encapsulation keywords", "router", "en\nconf t\ninterface serial 0\n", "R1(config-if)#encapsulation ?",
         {"\nhdlc ", "\nppp ", "\nframe-relay "}, {"<PPP/HDLC>"}},
        {"clock rates", "router", "en\nconf t\ninterface serial 0\n", "R1(config-if)#clock rate ?",
         {"64000", "2000000"}, {"list above"}},
    };
    for (const Case& c : cases) check(c);
}

TEST(ConsoleTexts, SwitchPortsReadWhatWasConfigured) {
    // The two scripts for port 3 differ only in the description line, so the rows that use the
    // second one show what a description adds to the status table, the running configuration and
    // the port's own show.
    const char* port3 = "en\nconf t\ninterface fastethernet 0/3\nduplex full\nspeed 100\nshutdown\nend\n";
    const char* port3_named =
        "en\nconf t\ninterface fastethernet 0/3\ndescription printer on the second floor\nduplex full\nspeed 100\n"
        "shutdown\nend\n";
    // "printer on the second floor" is cut to "printer on the sec": 18 characters and a blank fill
    // the 19 columns from Name to Status. Port 4 is left alone to show the defaults, which in the
    // configuration is a bare interface header. The newline after "switchport access vlan 1" keeps
    // the piece from matching a longer VLAN number such as 12.
    const std::vector<Case> cases = {
        {"status columns", "switch", port3, "2950#show interfaces status",
         {"\nPort      Name               Status       Vlan       Duplex  Speed Type\n",
          "\nFa0/3                        disabled     1          full    100   10/100BaseTX\n",
          "\nFa0/4                        connected    1          auto    auto  10/100BaseTX\n",
          "\nFa0/12 "},
         {"Fa0/13"}},
        {"running configuration", "switch", port3, "2950#show running-config",
         {"\nhostname 2950\n", "\ninterface FastEthernet0/3\n duplex full\n speed 100\n shutdown\n!\n",
          "\ninterface FastEthernet0/4\n!\n", "\ninterface Vlan1\n no ip address\n"},
         {"UA", "ip default-gateway", "FastEthernet0/13", "switchport access vlan 1\n"}},
        {"one port", "switch", port3, "2950#show interfaces fastethernet 0/3",
         {"\nFastEthernet0/3 is administratively down, line protocol is down\n",
          "\n  Full-duplex, 100Mb/s, media type is 10/100BaseTX\n"}},
        {"a port's description heads the name column", "switch", port3_named, "2950#show interfaces status",
         {"\nFa0/3     printer on the sec disabled     1          full    100   10/100BaseTX\n",
          "\nFa0/4                        connected    1          auto    auto  10/100BaseTX\n"}},
        {"and is the port's first configuration line", "switch", port3_named, "2950#show running-config",
         {"\ninterface FastEthernet0/3\n description printer on the second floor\n duplex full\n"},
         {"interface FastEthernet0/4\n description"}},
        {"and follows the hardware line of the port's show", "switch", port3_named,
         "2950#show interfaces fastethernet 0/3",
         {"\n  Hardware is Fast Ethernet, address is 000a.b7c4.1101 (bia 000a.b7c4.1101)\n"
          "  Description: printer on the second floor\n  MTU 1500"}},
        {"ports beyond twelve are not offered", "switch", "en\nconf t\n", "2950(config)#interface fastethernet 0/13",
         {"Command Not Found"}},
        {"write terminal is the running configuration", "router", "en\n", "R1#write terminal",
         {"\nhostname R1\n", "\ninterface serial0\n"}, {"version 12.1", "\n login\n"}},
        {"a switch saves what it runs", "switch",
         "en\nconf t\nip default-gateway 10.0.0.254\nend\nwrite memory\n", "2950#show startup-config",
         {"\nhostname 2950\n", "\nip default-gateway 10.0.0.254\n"}},
    };
    for (const Case& c : cases) check(c);
}

TEST(ConsoleTexts, OnlyOspfProcessOneIsAccepted) {
    const std::string out = console("en\nconf t\nrouter ospf 2\nrouter ospf 1\n");
    // One unbroken piece, from the refused command to the next one typed, proves that the refusal
    // prints a single line and leaves the console in global configuration mode.
    EXPECT_NE(out.find("R1(config)#router ospf 2\nonly process no 1 is supported\nR1(config)#router ospf 1\n"),
              std::string::npos)
        << out;
    // The router prompt can only come from the accepted process 1, since the piece above shows the
    // mode unchanged after process 2.
    EXPECT_NE(out.find("R1(config-router)#"), std::string::npos) << out;
}

}  // namespace
