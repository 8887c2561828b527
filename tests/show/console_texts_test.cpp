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
    auto r = run_process(program_dir() / "velmora-replay", {"--mode", mode}, "\n" + script);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

// The text printed after the last line typed that starts with `command`.
std::string after(const std::string& out, const std::string& command) {
    const auto at = out.rfind(command);
    return at == std::string::npos ? std::string() : out.substr(at);
}

struct Case {
    const char* what;
    const char* mode;
    const char* script;
    const char* read_back;                // prompt and command whose answer is checked (typed last)
    std::vector<std::string> present;     // lines (or pieces) it must hold
    std::vector<std::string> absent = {};  // pieces it must not hold
};

void check(const Case& c) {
    SCOPED_TRACE(c.what);
    const std::string prompted = c.read_back;
    const std::string typed = prompted.substr(prompted.find_first_of("#>") + 1);
    const std::string out = console(c.script + typed + "\n", c.mode);
    const std::string answer = after(out, c.read_back);
    ASSERT_FALSE(answer.empty()) << out;
    for (const auto& p : c.present) EXPECT_NE(answer.find(p), std::string::npos) << "missing: " << p << "\n" << answer;
    for (const auto& p : c.absent) EXPECT_EQ(answer.find(p), std::string::npos) << "unwanted: " << p << "\n" << answer;
}

TEST(ConsoleTexts, InterfaceStateFollowsShutdownAndNoShutdown) {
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
         {"ethernet0                   UA             YES   Manual     down      down"}},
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

TEST(ConsoleTexts, OnlyOspfProcessOneIsAccepted) {
    const std::string out = console("en\nconf t\nrouter ospf 2\nrouter ospf 1\n");
    EXPECT_NE(out.find("R1(config)#router ospf 2\nonly process no 1 is supported\nR1(config)#router ospf 1\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("R1(config-router)#"), std::string::npos) << out;
}

}  // namespace
