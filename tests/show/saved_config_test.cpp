// What is saved comes back: reload answered No brings back the startup
// configuration, copy startup-config running-config and a copy from the
// TFTP server merge a saved text into the running configuration, the banner
// greets the console and a telnet login, and names take '-' and '_'. Each
// case keys a script into velmora-replay, the console as the learner drives
// it.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/testenv.h"

using namespace velmora::test;

namespace {

// Strips blanks alone; tabs and other white space stay. A line of nothing but blanks, or an empty
// one, gives an empty string, which answer() uses to drop blank lines.
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Blanks after a show page through a long answer; Enter leaves a clean prompt.
std::string show(const std::string& command) { return command + "\n" + std::string(40, ' ') + "\n"; }

// Both streams of one finished run. The exit status is not kept, since replay() has already
// checked it.
struct Replayed {
    std::string out, err;
};

// Runs one script in a TempEnv of its own. The answers go in as one comma-separated argument, so a
// script that reloads twice passes "No,No". The status check is an EXPECT because a gtest ASSERT
// cannot be used in a function that returns a value; the output is handed back even after a
// failure.
Replayed replay(const std::string& script, const std::string& answers = "No") {
    TempEnv env;
    auto r = run_process(program_dir() / "velmora-replay", {"--seed", "1", "--answers", answers}, script);
    EXPECT_EQ(r.status, 0) << r.err << "\n" << r.out;
    return {r.out, r.err};
}

// A console line that begins with a prompt: the hostname (and a mode) then
// "#" or ">", with no blank before it.
std::size_t prompt_end(const std::string& line) {
    // Returns the index just after the mark, where the typed command starts: "R1#show
    // running-config" gives 3 and "R1(config)#end" gives 11. The test for a blank before the mark
    // keeps a configuration line such as "banner motd #Lab 3#" from passing for a prompt, which
    // would cut an answer short.
    const auto p = line.find_first_of("#>");
    if (p == std::string::npos || p == 0 || line.substr(0, p).find(' ') != std::string::npos) return std::string::npos;
    return p + 1;
}

// The lines printed after the `nth` (from 0) line where `command` was typed
// at a prompt, up to the next prompt.
std::vector<std::string> answer(const std::string& out, const std::string& command, int nth = 0) {
    std::istringstream in(out);
    std::vector<std::string> all;
    for (std::string l; std::getline(in, l);) all.push_back(l);
    int seen = -1;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto p = prompt_end(all[i]);
        // The order of these tests matters: seen goes up only when the line is a prompt followed
        // by exactly this command. It starts at -1, so the first match makes it 0 and nth 0 takes
        // that one.
        if (p == std::string::npos || all[i].substr(p) != command || ++seen != nth) continue;
        std::vector<std::string> lines;
        // Indentation is trimmed and blank lines are dropped while the order stays, so the tests
        // write their expected lines flush left whatever mode a statement stands under.
        for (std::size_t j = i + 1; j < all.size() && prompt_end(all[j]) == std::string::npos; ++j)
            if (!trim(all[j]).empty()) lines.push_back(trim(all[j]));
        return lines;
    }
    // A command that was never typed and one that printed nothing both end as an empty list. A
    // caller that checks for absent lines must first assert that the list is not empty, or those
    // checks would pass on no output at all.
    return {};
}

bool holds(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Ends every line with a newline, so two answers are equal as text just when they hold the same
// lines in the same order. The round trips compare this way; elsewhere it fills failure messages.
std::string text(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

// The first newline is the Enter that starts the console. The script is left in global
// configuration mode, so whatever follows must type "end" before a copy, reload or show.
const char* const kStart = "\nenable\nconfigure terminal\n";

// R1's ethernet0 on WS1's LAN, WS1 the TFTP server, reached once.
const char* const kServer =
    "configure terminal\ninterface ethernet0\nip address 192.168.1.1 255.255.255.0\nno shutdown\nend\n"
    "{Device WS1}ip address 192.168.1.10 255.255.255.0\nip default-gateway 192.168.1.1\n{Device R1}enable\n"
    "ping 192.168.1.10\n";

// One script and what its closing show must and must not print. The script carries its own leading
// newline, through kStart or spelled out, because check() adds nothing in front of it.
struct Case {
    const char* what;
    std::string script;              // after the start Enter
    const char* read_back;           // the command whose answer is checked (typed last)
    std::vector<std::string> present;
    // Defaults to empty, so a case with nothing to rule out can leave it off.
    std::vector<std::string> absent = {};
};

// Appends the read_back command itself and then reads the first answer to it, so a script must not
// type that same command earlier. The script must also end in a mode that accepts a show.
void check(const Case& c) {
    SCOPED_TRACE(c.what);
    const Replayed r = replay(c.script + show(c.read_back));
    const auto lines = answer(r.out, c.read_back);
    // Without this, a run that never reached the show would satisfy every absent line. A failure
    // leaves check() alone, so the caller's loop still runs its remaining cases.
    ASSERT_FALSE(lines.empty()) << r.out;
    for (const auto& p : c.present) EXPECT_TRUE(holds(lines, p)) << "missing: " << p << "\n" << text(lines);
    for (const auto& p : c.absent) EXPECT_FALSE(holds(lines, p)) << "unwanted: " << p << "\n" << text(lines);
}

TEST(SavedConfig, ReloadAnsweredNoBringsBackTheStartupConfiguration) {
    // The saved text holds a name, an address with its clock rate and a route, and ends in
    // privileged mode, ready for the next "configure terminal" or reload.
    const std::string saved = std::string(kStart) +
                              "hostname Branch1\ninterface serial0\nip address 10.0.0.1 255.255.255.0\nclock rate 64000\n"
                              "exit\nip route 172.16.0.0 255.255.0.0 10.0.0.2\nend\ncopy running-config startup-config\n";
    const std::string change = "configure terminal\nhostname Changed\ninterface serial0\nno ip address\nexit\n"
                               "ip route 172.17.0.0 255.255.0.0 10.0.0.2\nend\n";
    // The same saved and changed scripts run through reload and through copy, so the cases differ
    // in how the startup text is applied. Each reload is followed by a fresh "enable", since the
    // session starts again in user mode. With nothing saved, or the save erased, the name falls
    // back to R1.
    const std::vector<Case> cases = {
        {"the saved configuration comes back, the change is gone",
         saved + change + "reload\nenable\n",
         "show running-config",
         {"hostname Branch1", "ip address 10.0.0.1", "mask address 255.255.255.0", "clock rate 64000",
          "ip route 172.16.0.0 255.255.0.0 10.0.0.2"},
         {"hostname Changed", "ip route 172.17.0.0 255.255.0.0 10.0.0.2"}},
        {"the startup configuration itself stays saved",
         saved + change + "reload\nenable\n",
         "show startup-config",
         {"hostname Branch1", "ip address 10.0.0.1"}},
        {"nothing saved: the network as loaded",
         std::string(kStart) + "hostname Changed\nend\nreload\nenable\n",
         "show running-config",
         {"hostname R1"},
         {"hostname Changed"}},
        {"an erased startup configuration: the network as loaded",
         saved + "erase startup-config\nreload\nenable\n",
         "show running-config",
         {"hostname R1"},
         {"hostname Branch1", "ip address 10.0.0.1"}},
        {"copy startup-config running-config merges the saved text",
         saved + change + "copy startup-config running-config\n",
         "show running-config",
         // The saved statements are back; what the text does not name stays.
         {"hostname Branch1", "ip address 10.0.0.1", "ip route 172.16.0.0 255.255.0.0 10.0.0.2",
          "ip route 172.17.0.0 255.255.0.0 10.0.0.2"},
         {"hostname Changed"}},
    };
    for (const auto& c : cases) check(c);
}


TEST(SavedConfig, ReloadBringsBackTheSecretAndASwitchsConfiguration) {
    // The enable secret comes back as its digest: enable asks for it again.
    Replayed r = replay(std::string(kStart) + "enable secret Sec9\nend\ncopy running-config startup-config\n" +
                        "reload\nenable\nSec9\n" + show("show running-config"));
    // The first enable runs before a secret exists and asks for nothing, so this text can come
    // only from the enable after the reload. Sec9 is echoed as four asterisks, and the R1# that
    // follows shows that it was accepted.
    EXPECT_NE(r.out.find("R1>enable\n\npassword:****\nR1#"), std::string::npos) << r.out;
    // Matches just the start of the statement; what follows $1$ is salt and digest, which the test
    // does not pin down.
    EXPECT_NE(r.out.find("enable secret 5 $1$"), std::string::npos) << r.out;
    // A switch keeps its hostname, port description and management address.
    r = replay(std::string("\n{Device 2950}enable\nconfigure terminal\nhostname SW-A\ninterface fastethernet0/2\n") +
               "description host\nexit\ninterface vlan 1\nip address 192.168.1.5 255.255.255.0\nend\n" +
               "copy running-config startup-config\nconfigure terminal\nhostname Other\nend\nreload\n" +
               "{Device 2950}enable\n" + show("show running-config"));
    const auto lines = answer(r.out, "show running-config");
    for (const char* line : {"hostname SW-A", "description host", "ip address 192.168.1.5 255.255.255.0"})
        EXPECT_TRUE(holds(lines, line)) << line << "\n" << text(lines);
    // The name was changed after the save, so its absence shows that the reload really replaced
    // the running configuration.
    EXPECT_FALSE(holds(lines, "hostname Other")) << text(lines);
}

TEST(SavedConfig, ReloadAnsweredNoKeepsWhatWasTakenBackBeforeTheSave) {
    // A network file that carries R1's statements; the learner takes some
    // back, saves, changes more, and reload answered No brings back exactly
    // what was saved: the loaded statements taken back stay gone.
    TempEnv env;
    // The environment belongs to the test rather than to a replay() call, so this one file
    // outlives the run that writes it and can be loaded again for each removal. replay() also has
    // no way to pass --load.
    const auto lab = env.root() / "lab.con";
    auto r = run_process(program_dir() / "velmora-replay", {"--save", lab.string()},
                         std::string(kStart) +
                             "interface serial0\nip address 10.0.0.1 255.255.255.0\nclock rate 64000\nexit\n"
                             "interface loopback0\nip address 10.5.5.1 255.255.255.0\nexit\n"
                             "ip route 172.16.0.0 255.255.0.0 10.0.0.2\nip route 172.18.0.0 255.255.0.0 10.0.0.2\n"
                             "access-list 7 permit 10.0.0.0 0.255.255.255\nrouter rip\nnetwork 10.0.0.0\nend\n");
    // Stops the test here, since every later run loads the file this one should have written.
    ASSERT_EQ(r.status, 0) << r.err;
    // The gone lines must stay away after the reload, although the loaded file still carries them.
    // The kept lines guard against the opposite mistake, a removal or reload that takes away more
    // than was asked.
    struct Removal {
        const char* what;
        std::string typed;  // in global configuration mode
        std::vector<std::string> gone, kept;
    };
    const std::vector<Removal> removals = {
        {"an interface's address", "interface loopback0\nno ip address\nexit\n",
         {"ip address 10.5.5.1"}, {"ip address 10.0.0.1", "router rip"}},
        {"a routing process", "no router rip\n", {"router rip", "network 10.0.0.0"}, {"ip address 10.5.5.1"}},
        {"one static route of two", "no ip route 172.16.0.0 255.255.0.0 10.0.0.2\n",
         {"ip route 172.16.0.0 255.255.0.0 10.0.0.2"}, {"ip route 172.18.0.0 255.255.0.0 10.0.0.2"}},
        {"an access list", "no access-list 7\n", {"access-list 7 permit 10.0.0.0 0.255.255.255"}, {"router rip"}},
        {"a clock rate", "interface serial0\nno clock rate\nexit\n", {"clock rate 64000"}, {"ip address 10.0.0.1"}},
    };
    // Typed after the save, so none of it may survive the reload.
    const std::string change = "configure terminal\nhostname Changed\nip route 172.30.0.0 255.255.0.0 10.0.0.2\nend\n";
    for (const auto& m : removals) {
        SCOPED_TRACE(m.what);
        r = run_process(program_dir() / "velmora-replay", {"--seed", "1", "--answers", "No", "--load", lab.string()},
                        std::string(kStart) + m.typed + "end\ncopy running-config startup-config\n" + change +
                            "reload\nenable\n" + show("show running-config"));
        ASSERT_EQ(r.status, 0) << r.err;
        const auto lines = answer(r.out, "show running-config");
        ASSERT_FALSE(lines.empty()) << r.out;
        for (const auto& g : m.gone) EXPECT_FALSE(holds(lines, g)) << "came back: " << g << "\n" << text(lines);
        for (const auto& k : m.kept) EXPECT_TRUE(holds(lines, k)) << "missing: " << k << "\n" << text(lines);
        // These two checks prove that the reload took place. Had it done nothing, the gone lines
        // would be missing anyway, simply because the learner had just removed them.
        EXPECT_FALSE(holds(lines, "hostname Changed")) << text(lines);
        EXPECT_FALSE(holds(lines, "ip route 172.30.0.0 255.255.0.0 10.0.0.2")) << text(lines);
    }
}

TEST(SavedConfig, CopyStartupWithNothingSavedSaysSo) {
    // Erasing first makes sure that there is no startup text, whatever the device began with.
    const Replayed r = replay("\nenable\nerase startup-config\ncopy startup-config running-config\n");
    EXPECT_TRUE(holds(answer(r.out, "copy startup-config running-config"),
                      "%% Non-volatile configuration memory is not present"))
        << r.out;
}


TEST(SavedConfig, TftpRestoreMergesAndStoresTheTextAlone) {
    // Starts from plain privileged mode rather than kStart, because kServer types its own
    // "configure terminal". The two lines after the copy answer its questions: the server's
    // address, then the file name.
    const std::string backup = std::string("\nenable\n") + kServer +
                               "configure terminal\nhostname Branch1\ninterface serial0\n"
                               "ip address 10.0.0.1 255.255.255.0\nend\ncopy running-config tftp:\n192.168.1.10\nlab1\n";
    // Changes the name and removes the address, so a restore has one statement to replace and one
    // to add back.
    const std::string change = "configure terminal\nhostname Changed\ninterface serial0\nno ip address\nend\n";
    // The restore's last answer names a destination, not the backup to fetch: lab2 is new, while
    // lab1 already exists and leads to a second question, where ../x is refused. The two cases
    // that must change nothing first save "hostname Changed", so a restore that went through would
    // show up as Branch1. The stored text must also be free of the copy's own dialogue and
    // progress lines.
    const std::vector<Case> cases = {
        {"copy tftp: running-config brings the backup into the running configuration",
         backup + change + "copy tftp: running-config\n192.168.1.10\nlab2\n",
         "show running-config",
         {"hostname Branch1", "ip address 10.0.0.1"},
         {"hostname Changed"}},
        {"copy tftp: startup-config keeps the configuration text alone",
         backup + change + "copy tftp: startup-config\n192.168.1.10\nlab2\n",
         "show startup-config",
         {"Current Configuration: 500 bytes", "hostname Branch1", "ip address 10.0.0.1"},
         {"!!", "1030 bytes copied in 2.489 secs(395 bytes/sec)", "Address or name of remote host[]:192.168.1.10"}},
        {"copy tftp: startup-config leaves the running configuration as it is",
         backup + change + "copy tftp: startup-config\n192.168.1.10\nlab2\n",
         "show running-config",
         {"hostname Changed"},
         {"hostname Branch1"}},
        {"a refused server changes nothing",
         backup + change + "copy running-config startup-config\ncopy tftp: startup-config\n10.9.9.9\n",
         "show startup-config",
         {"hostname Changed"},
         {"hostname Branch1"}},
        {"a destination that exists, then a name refused: nothing changes",
         backup + change + "copy running-config startup-config\ncopy tftp: startup-config\n192.168.1.10\nlab1\n../x\n",
         "show startup-config",
         {"hostname Changed"},
         {"hostname Branch1"}},
    };
    for (const auto& c : cases) check(c);
}


TEST(SavedConfig, TftpRestoreReportsOnlyWhatItDid) {
    // The copy's own lines follow a restore that merged; a restore before
    // any backup reports the missing file and merges nothing.
    Replayed r = replay(std::string("\nenable\n") + kServer +
                   "copy running-config tftp:\n192.168.1.10\nlab1\ncopy tftp: running-config\n192.168.1.10\nlab2\n");
    // These lines stand for a restore that went through. The second half of the test looks for the
    // same byte count and time to prove that a failed restore does not print them.
    EXPECT_NE(r.out.find("Loading backup_cfg_for_router from 192.168.1.10(via FastEthernet0/0):\n"
                         "1030 bytes copied in 9.612 secs(107 bytes/sec)"),
              std::string::npos)
        << r.out;
    r = replay(std::string("\nenable\n") + kServer + "configure terminal\nhostname Other\nend\n" +
               "copy tftp: running-config\n192.168.1.10\nlab2\n" + show("show running-config"));
    EXPECT_NE(r.out.find("%Error opening tftp://backup_cfg_for_router (No such file or directory)"), std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("1030 bytes copied in 9.612"), std::string::npos) << r.out;
    // The name was typed before the failed restore, so finding it shows that the running
    // configuration was left alone.
    EXPECT_TRUE(holds(answer(r.out, "show running-config"), "hostname Other")) << r.out;
}


TEST(SavedConfig, ConfigurationTextListsEveryStatementKept) {
    // These cases check which lines are present, not their order. A second remote-as for the same
    // neighbour replaces the first. Shutting the group is written once, under the group's name,
    // and is not repeated for its member.
    const std::vector<Case> cases = {
        {"RIP networks that cover no interface yet, in address order",
         std::string(kStart) + "router rip\nversion 2\nnetwork 172.16.0.0\nnetwork 10.0.0.0\nend\n",
         "show running-config",
         {"router rip", "version 2", "network 10.0.0.0", "network 172.16.0.0"}},
        {"one remote-as per neighbour, the last typed",
         std::string(kStart) +
             "router bgp 100\nneighbor 10.0.0.2 remote-as 200\nneighbor 10.0.0.2 remote-as 300\nend\n",
         "show running-config",
         {"router bgp 100", "neighbor 10.0.0.2 remote-as 300"},
         {"neighbor 10.0.0.2 remote-as 200"}},
        {"a peer group with a member, shut as a group",
         std::string(kStart) +
             "router bgp 100\nneighbor EDGE peer-group\nneighbor 10.0.0.2 remote-as 200\n"
             "neighbor 10.0.0.2 peer-group EDGE\nneighbor EDGE shutdown\nend\n",
         "show running-config",
         {"neighbor EDGE peer-group", "neighbor 10.0.0.2 peer-group EDGE", "neighbor EDGE shutdown"},
         {"neighbor 10.0.0.2 shutdown"}},
    };
    for (const auto& c : cases) check(c);
    // RIP networks stand in address order, whatever order they were typed.
    const Replayed r = replay(std::string(kStart) + "router rip\nnetwork 192.168.9.0\nnetwork 10.0.0.0\nend\n" +
                         show("show running-config"));
    const auto lines = answer(r.out, "show running-config");
    const auto a = std::find(lines.begin(), lines.end(), "network 10.0.0.0");
    const auto b = std::find(lines.begin(), lines.end(), "network 192.168.9.0");
    // Both must be found before their positions are compared; a missing line would give the end of
    // the list, which is no position at all.
    ASSERT_TRUE(a != lines.end() && b != lines.end()) << text(lines);
    EXPECT_LT(a - lines.begin(), b - lines.begin()) << text(lines);
}


TEST(SavedConfig, BannerGreetsTheConsoleAndATelnetLogin) {
    // The # signs only delimit the text. In the echoed command "only" is followed by #, so the
    // searches below, which want a line break there, cannot match the typing itself.
    const std::string banner = std::string(kStart) + "banner motd #Authorized access only#\n";
    // The console's start: Enter after the session ended shows the banner,
    // before the login when the console asks for one.
    Replayed r = replay(banner + "end\nexit\nexit\n\n");
    EXPECT_NE(r.out.find("Authorized access only\nR1>"), std::string::npos) << r.out;
    // The class typed at the end answers the console's password prompt, which has to come straight
    // after the banner.
    r = replay(banner + "line console 0\npassword class\nend\nexit\nexit\n\nclass\n");
    EXPECT_NE(r.out.find("Authorized access only\npassword:"), std::string::npos) << r.out;
    // A telnet login on R2 shows R2's banner before its password prompt.
    const std::string r2 =
        "interface serial0\nip address 10.1.1.1 255.255.255.0\nclock rate 64000\nno shutdown\nend\n"
        "{Device R2}enable\nconfigure terminal\nbanner motd $R2 only$\nline vty 0 4\npassword zelta1\nexit\n"
        "interface serial0\nip address 10.1.1.2 255.255.255.0\nno shutdown\nend\n{Device R1}enable\ntelnet 10.1.1.2\n";
    // R2 gets its own banner with $ as the delimiter, and the match needs R2's text directly
    // before the password prompt. The telnet comes last, so both ends of the serial link are
    // already up.
    r = replay(std::string(kStart) + r2);
    EXPECT_NE(r.out.find("R2 only\npassword:"), std::string::npos) << r.out;
    // No banner set: nothing before the prompt.
    r = replay("\n");
    EXPECT_EQ(r.out.find("Authorized"), std::string::npos) << r.out;
}


TEST(SavedConfig, NamesTakeHyphensAndUnderscores) {
    // Each name must come back unchanged in the running configuration; a name cut at the hyphen or
    // underscore would not equal the expected line.
    const std::vector<Case> cases = {
        {"hostname", std::string(kStart) + "hostname Branch-1\nend\n", "show running-config", {"hostname Branch-1"}},
        {"DHCP pool", std::string(kStart) + "ip dhcp pool LAN-POOL\nnetwork 192.168.5.0 255.255.255.0\nend\n",
         "show running-config", {"ip dhcp pool LAN-POOL"}},
        {"named access list",
         std::string(kStart) + "ip access-list extended SALES_BLOCK\npermit ip any any\nend\n",
         "show running-config",
         {"ip access-list extended SALES_BLOCK"}},
    };
    for (const auto& c : cases) check(c);
    // The other side of the rule: a plus sign is not taken in a hostname, and the line is refused.
    const Replayed r = replay(std::string(kStart) + "hostname Lab+1\n");
    EXPECT_NE(r.out.find("Command Not Found"), std::string::npos) << r.out;
}


// ------------------------------------------------------------ round trip

// A generated configuration of R1: statements of the kinds a learner types
// in the first labs, on serial0, serial1 and a loopback (ethernet0 stays the
// server's LAN).
std::string generated(std::mt19937& rng, int round) {
    // Gives 0 to n-1, so n must be above zero. Each call uses up one number from the shared
    // generator: adding, removing or moving a pick changes everything generated after it, in this
    // round and in later ones.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // The text enters configuration mode here and leaves it with the final "end", so a caller can
    // join it to other privileged-mode commands on either side.
    std::string s = "configure terminal\n";
    const char* names[] = {"Branch-1", "HQ_Core", "R1", "Edge-2"};
    s += std::string("hostname ") + names[pick(4)] + "\n";
    for (const char* port : {"serial0", "serial1", "loopback0"}) {
        // Leaves out about one port in three, so saved and changed configurations often differ in
        // which interfaces they set.
        if (pick(3) == 0) continue;
        s += std::string("interface ") + port + "\n";
        // The round is the second octet, which keeps the addresses of different texts apart: round
        // 3 gives 10.3.x.1 and its change, called with 103, gives 10.103.x.1. The value must
        // therefore stay at or below 255. The third octet runs from 1 to 250.
        s += "ip address 10." + std::to_string(round) + "." + std::to_string(pick(250) + 1) + ".1 255.255.255.0\n";
        if (pick(2)) s += "description link " + std::to_string(pick(99)) + "\n";
        if (std::string(port) == "serial0" && pick(2)) s += "clock rate 64000\n";
        if (std::string(port) != "loopback0" && pick(2)) s += "no shutdown\n";
        // Multiples of 64 from 64 to 512, on the serial ports alone.
        if (std::string(port) != "loopback0" && pick(3) == 0) s += "bandwidth " + std::to_string(64 * (pick(8) + 1)) + "\n";
        s += "exit\n";
    }
    for (int i = pick(3); i > 0; --i)
        s += "ip route 172." + std::to_string(16 + pick(8)) + ".0.0 255.255.0.0 10.0.0." + std::to_string(pick(200) + 2) + "\n";
    // Draws 1 to 99, the numbers of standard access lists, which match the source address alone as
    // this statement does.
    if (pick(2)) s += "access-list " + std::to_string(pick(99) + 1) + " permit 10.0.0.0 0.255.255.255\n";
    // This block opens serial0 and serial1 again even when the loop above skipped them. The list's
    // name and the name bound to the interface are drawn separately, so the two digits may differ.
    if (pick(2)) {
        // A named list bound to an interface, and NAT between the serials.
        s += "ip access-list extended SALES_" + std::to_string(pick(9)) + "\ndeny ip any host 10.9.9.9\npermit ip any any\n";
        s += "exit\ninterface serial0\nip access-group SALES_" + std::to_string(pick(9)) + " in\nip nat inside\nexit\n";
        s += "interface serial1\nip nat outside\nexit\naccess-list 5 permit 10.0.0.0 0.255.255.255\n";
        s += "ip nat inside source list 5 interface serial1 overload\n";
    }
    if (pick(3) == 0) s += "router ospf 1\nnetwork 10." + std::to_string(round) + ".0.0 0.0.255.255 area 0\nexit\n";

    if (pick(2)) {
        s += "router rip\n";
        if (pick(2)) s += "version 2\n";
        s += "network 10.0.0.0\n";
        if (pick(2)) s += "network 172.20.0.0\n";
        s += "exit\n";
    }
    if (pick(2)) s += "banner motd #Lab " + std::to_string(pick(9)) + "#\n";
    if (pick(2)) s += "line console 0\npassword pw" + std::to_string(pick(9)) + "\nexit\n";
    if (pick(2)) s += "line vty 0 4\npassword vt" + std::to_string(pick(9)) + "\nexit\n";
    s += "end\n";
    return s;
}

// The startup text as show startup-config prints it.
std::vector<std::string> startup(const std::string& out, int nth) { return answer(out, "show startup-config", nth); }

TEST(SavedConfig, RoundTripThroughReloadAndThroughTftp) {
    std::mt19937 rng(20261218);
    for (int round = 1; round <= 8; ++round) {
        // The two texts use round numbers 100 apart, so an address left over from the change
        // cannot look like a saved one.
        const std::string config = generated(rng, round);
        const std::string change = generated(rng, round + 100);
        SCOPED_TRACE("round " + std::to_string(round) + "\n" + config + "-- then --\n" + change);
        // Reload: the running configuration saved again reads as the first save.
        std::string script = "\nenable\n" + config + "copy running-config startup-config\n" +
                             show("show startup-config") + change + "reload\nenable\n" +
                             "copy running-config startup-config\n" + show("show startup-config");
        // TFTP: backed up, the device erased and reloaded to a fresh one, the
        // server reached again, the backup restored into the running one.
        script += kServer;
        // Saved again once the server's LAN is set up, because kServer adds statements to
        // ethernet0. The restored device gets the same ones, so this third listing, and not the
        // first, is the one to compare it with.
        script += "copy running-config startup-config\n" + show("show startup-config");
        script += "copy running-config tftp:\n192.168.1.10\nbackup\nerase startup-config\nreload\nenable\n";
        // The erased device came back without its ethernet0 address, so the server has to be set
        // up and reached again before the copy can work.
        script += kServer;
        script += "copy tftp: running-config\n192.168.1.10\nrestore\n";
        script += "copy running-config startup-config\n" + show("show startup-config");
        // One No for each of the two reloads in the script.
        const Replayed r = replay(script, "No,No");
        // The script lists the startup configuration four times: 0 after the first save, 1 after
        // the reload, 2 before the backup and 3 after the restore.
        const auto saved = startup(r.out, 0), reloaded = startup(r.out, 1);
        // Two empty listings would compare as equal, so the reference must hold something first.
        ASSERT_FALSE(saved.empty()) << r.out;
        EXPECT_EQ(text(reloaded), text(saved));
        const auto backed_up = startup(r.out, 2), restored = startup(r.out, 3);
        ASSERT_FALSE(backed_up.empty()) << r.out;
        EXPECT_EQ(text(restored), text(backed_up));
    }
}

// What a learner takes back of a loaded configuration: for each statement of
// `config` (as generated above) that a device can take back, now and then
// the line that does.
std::string removals(std::mt19937& rng, const std::string& config) {
    std::istringstream in(config);
    // The variable port holds the interface line the scan is currently under, and is empty outside
    // an interface.
    std::string s = "configure terminal\n", port;
    for (std::string line; std::getline(in, line);) {
        // Drawn once for every line, before its kind is looked at, so the amount of random numbers
        // used depends on how many lines there are and not on what they say.
        const bool pick = rng() % 2 == 0;
        // Must come before the skip below. Otherwise an interface line that was not picked would
        // leave port empty or naming the wrong interface, and a later removal would miss its
        // target.
        if (line.rfind("interface ", 0) == 0) port = line;
        if (line == "exit" || line == "end") port.clear();
        if (!pick) continue;
        // Opens the interface again just for this one line: under serial0 it adds "interface
        // serial0", "no ip address" and "exit". The removals for clock rate and description work
        // the same way.
        if (!port.empty() && line.rfind("ip address ", 0) == 0) s += port + "\nno ip address\nexit\n";
        if (!port.empty() && line.rfind("clock rate", 0) == 0) s += port + "\nno clock rate\nexit\n";
        if (!port.empty() && line.rfind("description ", 0) == 0) s += port + "\nno description\nexit\n";
        // A route is taken back by its full text, so another route in the same configuration
        // stays.
        if (line.rfind("ip route ", 0) == 0) s += "no " + line + "\n";
        // The number starts at index 12, just after "access-list ", and runs to the next blank:
        // "access-list 42 permit ..." has that blank at 14, so two characters are taken and the
        // result is "no access-list 42".
        if (line.rfind("access-list ", 0) == 0) s += "no access-list " + line.substr(12, line.find(' ', 12) - 12) + "\n";
        if (line == "router rip" || line == "router ospf 1") s += "no " + line + "\n";
        if (line.rfind("banner motd", 0) == 0) s += "no banner motd\n";
    }
    return s + "end\n";
}

TEST(SavedConfig, RoundTripFromALoadedNetworkAfterRemovals) {
    // The lab file carries a generated configuration; the learner takes some
    // of it back and adds more, saves, changes again and reloads answered
    // No: the running configuration saved again reads as the first save.
    std::mt19937 rng(20261219);
    for (int round = 1; round <= 6; ++round) {
        TempEnv env;
        const auto lab = env.root() / "lab.con";
        // The lab asks for no console password: the script starts at once.
        std::string loaded = generated(rng, round);
        // Cuts from the console line through the first "exit" after it; the 5 is the length of
        // "exit" and its newline. The generator closes this block with an exit, so the second
        // search finds one.
        if (const auto c = loaded.find("line console 0\n"); c != std::string::npos)
            loaded.erase(c, loaded.find("exit\n", c) + 5 - c);
        auto r = run_process(program_dir() / "velmora-replay", {"--save", lab.string()}, "\nenable\n" + loaded);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string taken_back = removals(rng, loaded);
        // About half the rounds add a second configuration on top of the removals. Its number is
        // 50 higher, which keeps its addresses apart from both the loaded text and the later
        // change.
        const std::string added = rng() % 2 ? generated(rng, round + 50) : std::string();
        const std::string change = generated(rng, round + 100);
        SCOPED_TRACE("round " + std::to_string(round) + "\n" + loaded + "-- taken back --\n" + taken_back +
                     "-- added --\n" + added + "-- then --\n" + change);
        const std::string script = "\nenable\n" + taken_back + added + "copy running-config startup-config\n" +
                                   show("show startup-config") + change + "reload\nenable\n" +
                                   "copy running-config startup-config\n" + show("show startup-config");
        // The file supplies the starting network, and the single No answers the one reload in the
        // script.
        r = run_process(program_dir() / "velmora-replay", {"--seed", "1", "--answers", "No", "--load", lab.string()},
                        script);
        ASSERT_EQ(r.status, 0) << r.err;
        // Listing 0 is the save after the removals and additions, and 1 is the save after the
        // reload. They differ if a removed statement comes back or a later change survives.
        const auto saved = startup(r.out, 0), reloaded = startup(r.out, 1);
        ASSERT_FALSE(saved.empty()) << r.out;
        EXPECT_EQ(text(reloaded), text(saved));
    }
}

TEST(SavedConfig, ASwitchsPortsComeBackAsSaved) {
    // The 2950's saved text lists each port's mode and description; the
    // reload brings back exactly those, and the management address taken
    // back stays gone.
    const std::string start =
        "\n{Device 2950}enable\nconfigure terminal\ninterface fastethernet0/3\nswitchport mode trunk\n"
        "description uplink\nexit\ninterface vlan 1\nip address 192.168.1.5 255.255.255.0\nend\n";
    // The first case undoes both port settings after the save, so the reload has to restore them.
    // In the second, the interface is saved without an address: the reload must bring back neither
    // the first address nor the later one, and must print "no ip address" rather than an address
    // line filled with "unassigned".
    const std::vector<Case> cases = {
        {"a trunk port and its description",
         start + "copy running-config startup-config\nconfigure terminal\ninterface fastethernet0/3\n"
                 "switchport mode access\nno description\nend\nreload\n{Device 2950}enable\n",
         "show running-config",
         {"switchport mode trunk", "description uplink", "ip address 192.168.1.5 255.255.255.0"}},
        {"the address taken back before the save",
         start + "configure terminal\ninterface vlan 1\nno ip address\nend\ncopy running-config startup-config\n"
                 "configure terminal\ninterface vlan 1\nip address 192.168.1.9 255.255.255.0\nend\n"
                 "reload\n{Device 2950}enable\n",
         "show running-config",
         {"switchport mode trunk", "no ip address"},
         {"ip address 192.168.1.9 255.255.255.0", "ip address 192.168.1.5 255.255.255.0",
          "ip address unassigned unassigned"}},
    };
    for (const auto& c : cases) check(c);
}

}  // namespace
