// CDP as the learner meets it on the default lab: the neighbours each device
// lists after lines typed at its own console, as links come up and go down
// and CDP is turned off and on.
#include <gtest/gtest.h>

#include <algorithm>

#include "routing/lab.h"

using namespace velmora;

namespace {

using Lines = std::vector<std::string>;

// R1 as R2, R3 and the switch see it, and the others as R1 sees them.
const std::string kR1ByR2 = "R1             serial0               180        R             2501       serial0";
const std::string kR2ByR1 = "R2             serial0               180        R             2501       serial0";
const std::string kSwitchByR1 = "2950           ethernet0             180        S I           2950       fastethernet0/1";
const std::string kR1BySwitch = "R1               fastethernet0/1   180        R           2501      ethernet0";
const std::string kOff = "% CDP is not enabled";

struct Step {
    std::string device;
    std::vector<std::string> lines;  // typed in global configuration
};

struct Expect {
    std::string device;
    Lines neighbours;  // the lines below the heading, or the whole answer
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<Expect> expect;
};

// The serial link R1 - R2 and R1's Ethernet to the switch, both up.
const std::vector<Step> kLinksUp = {
    {"R1", {"interface serial0", "ip address 10.1.1.1 255.255.255.0", "no shutdown", "exit", "interface ethernet0",
            "ip address 192.168.1.1 255.255.255.0", "no shutdown", "exit"}},
    {"R2", {"interface serial0", "ip address 10.1.1.2 255.255.255.0", "no shutdown", "exit"}},
};

std::vector<Step> links_up_then(std::vector<Step> more) {
    std::vector<Step> all = kLinksUp;
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Cdp : public test::RoutingLab {
protected:
    void SetUp() override {
        RoutingLab::SetUp();
        app.program_folder = test::program_dir();  // the shipped show templates
    }
    void run(const std::vector<Step>& steps) {
        for (const auto& s : steps) {
            on(s.device, "(config)#");
            for (const auto& line : s.lines) {
                std::string a = type(line);
                ASSERT_TRUE(a.empty() || a == "nill" || a == "null") << s.device << ": " << line << " -> " << a;
                // interface leaves global configuration; exit returns to it.
                if (line == "exit") on(s.device, "(config)#");
            }
        }
    }
    // The neighbour lines of show cdp neighbors on a device: what follows the
    // heading, or the whole answer when there is no heading.
    Lines neighbours(const std::string& device, const std::string& line = "show cdp neighbors") {
        on(device, "#");
        const Lines out = show(line);
        auto heading = std::find_if(out.begin(), out.end(), [](const std::string& l) { return l.rfind("Device ID ", 0) == 0; });
        return heading == out.end() ? out : Lines(heading + 1, out.end());
    }
};

const Case kCases[] = {
    {"NothingUp", {}, {{"R1", {}}, {"R2", {}}, {"2950", {}}}},
    // A work station sends no CDP: the switch lists the router alone.
    {"RouterToRouterAndRouterToSwitch",
     kLinksUp,
     {{"R1", {kSwitchByR1, kR2ByR1}}, {"R2", {kR1ByR2}}, {"2950", {kR1BySwitch}}, {"R3", {}}}},
    {"ShutInterfaceCarriesNothing",
     links_up_then({{"R2", {"interface serial0", "shutdown", "exit"}}}),
     {{"R1", {kSwitchByR1}}, {"R2", {}}}},
    {"SwitchWithNoCdpRun", links_up_then({{"2950", {"no cdp run"}}}), {{"R1", {kR2ByR1}}, {"2950", {kOff}}}},
    {"CdpRunBringsTheSwitchBack",
     links_up_then({{"2950", {"no cdp run", "cdp run"}}}),
     {{"R1", {kSwitchByR1, kR2ByR1}}, {"2950", {kR1BySwitch}}}},
    {"RouterWithNoCdpRun", links_up_then({{"R1", {"no cdp run"}}}), {{"R1", {kOff}}, {"R2", {}}, {"2950", {}}}},
    {"NoCdpEnableOnOneEndOfALink",
     links_up_then({{"R2", {"interface serial0", "no cdp enable", "exit"}}}),
     {{"R1", {kSwitchByR1}}, {"R2", {}}}},
    {"CdpEnableAgain",
     links_up_then({{"R2", {"interface serial0", "no cdp enable", "cdp enable", "exit"}}}),
     {{"R1", {kSwitchByR1, kR2ByR1}}, {"R2", {kR1ByR2}}}},
};

class CdpNetworks : public Cdp, public ::testing::WithParamInterface<Case> {};

TEST_P(CdpNetworks, NeighboursFollowTheLinksAndTheConfiguration) {
    run(GetParam().steps);
    for (const auto& e : GetParam().expect) EXPECT_EQ(neighbours(e.device), e.neighbours) << e.device;
}

INSTANTIATE_TEST_SUITE_P(Cases, CdpNetworks, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST_F(Cdp, EveryCdpShowOfADeviceWithCdpOffSaysSo) {
    run(links_up_then({{"R1", {"no cdp run"}}, {"2950", {"no cdp run"}}}));
    for (const char* line : {"show cdp", "show cdp neighbors", "show cdp neighbors detail", "show cdp interface"})
        EXPECT_EQ(neighbours("R1", line), Lines{kOff}) << line;
    for (const char* line : {"show cdp", "show cdp neighbors", "show cdp neighbors detail"})
        EXPECT_EQ(neighbours("2950", line), Lines{kOff}) << line;
    // Turned on again, the shows answer as before.
    run({{"R1", {"cdp run"}}});
    const Lines global = neighbours("R1", "show cdp");
    ASSERT_FALSE(global.empty());
    EXPECT_EQ(global.front(), "Global CDP information:");
    EXPECT_EQ(neighbours("R1"), Lines{kR2ByR1});
}

TEST_F(Cdp, TheSwitchListsInItsOwnLayoutAndAnnouncesItsManagementAddress) {
    run(links_up_then({{"2950", {"interface vlan 1", "ip address 192.168.1.2 255.255.255.0", "no shutdown", "exit"}}}));
    on("2950", "#");
    const Lines table = show("show cdp neighbors");
    ASSERT_EQ(table.size(), 5u);
    EXPECT_EQ(table[3], "Device ID        Local Intrfce     Holdtme    Capability  Platform  Port ID");
    EXPECT_EQ(table[4].rfind("ethernet0"), table[3].find("Port ID"));
    EXPECT_EQ(table[4].find("R "), table[3].find("Capability"));

    EXPECT_EQ(neighbours("2950", "show cdp neighbors detail"),
              (Lines{"Device ID: R1", "IP address: 192.168.1.1", "Platform:   2501",
                     "Interface:  fastethernet0/1,  Port ID: ethernet0", "Holdtime:   180 sec"}));
    const Lines detail = neighbours("R1", "show cdp neighbors detail");
    ASSERT_EQ(detail.size(), 10u);
    EXPECT_EQ(Lines(detail.begin(), detail.begin() + 2), (Lines{"Device ID: 2950", "IP address: 192.168.1.2"}));
}

TEST_F(Cdp, AnInterfaceWithoutCdpLeavesTheInterfaceShow) {
    run({{"R1", {"interface serial0", "no cdp enable", "exit"}}});
    on("R1", "#");
    const Lines out = show("show cdp interface");
    EXPECT_EQ(std::count_if(out.begin(), out.end(), [](const std::string& l) { return l.rfind("Serial0 ", 0) == 0; }), 0);
    EXPECT_EQ(std::count_if(out.begin(), out.end(), [](const std::string& l) { return l.rfind("Ethernet0 ", 0) == 0; }), 1);
}

}  // namespace
