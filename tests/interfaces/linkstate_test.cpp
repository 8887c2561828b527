// The status and line protocol of both ends of a link follow what is typed
// at either end, on the default lab: R1 serial0 - R2 serial0, R1 ethernet0 -
// 2950 fa0/1, WS1 - 2950 fa0/2. Every step reads both ends' shows.
#include <string>
#include <vector>

#include "lab.h"
#include "networkfiles/loaders.h"
#include "show/show.h"

using namespace velmora;

namespace {

class LinkState : public test::IfLab {
protected:
    void SetUp() override {
        IfLab::SetUp();
        // show interfaces reads the show templates of the program folder.
        app.program_folder = test::program_dir();
    }

    // The "Status Protocol" of an interface in the device's
    // show ip interface brief ("" when it is not listed).
    std::string brief(const std::string& device, const std::string& iface) {
        const auto saved = app.state.device;
        on(device, "#");
        const bool sw = app.state.device.device_kind == kSwitch;
        show_commands(app, sw ? "show Switch ip interface brief" : "show Router ip interface brief");
        app.state.device = saved;
        const std::string page = app.state.out.page_buffer;
        std::size_t at = 0;
        while (at < page.size()) {
            std::size_t end = page.find("\r\n", at);
            if (end == std::string::npos) end = page.size();
            const std::string line = page.substr(at, end - at);
            at = end + 2;
            if (line.rfind(iface + " ", 0) != 0) continue;
            // The status and protocol words follow "Manual".
            const auto m = line.find("Manual");
            std::string rest = line.substr(m + 6);
            std::string words;
            for (std::size_t i = 0; i < rest.size(); ++i)
                if (rest[i] != ' ' || (!words.empty() && words.back() != ' ')) words += rest[i];
            while (!words.empty() && words.back() == ' ') words.pop_back();
            return words;
        }
        return "";
    }
    // The interface section's first line of show interfaces.
    std::string interfaces_state(const std::string& device, const std::string& iface) {
        const auto saved = app.state.device;
        on(device, "#");
        show_commands(app, "show Router interfaces");
        app.state.device = saved;
        const std::string& page = app.state.out.page_buffer;
        const auto at = page.find(iface + " is ");
        if (at == std::string::npos) return "";
        return page.substr(at, page.find("\r\n", at) - at);
    }
    // Types the lines in an interface of a device.
    void at(const std::string& device, const std::string& iface, const std::vector<std::string>& lines) {
        on(device, "(config)#");
        ok("interface " + iface);
        for (const auto& l : lines) ok(l);
        ok("exit");
    }
};

struct Step {
    const char* device;
    const char* iface;
    std::vector<std::string> lines;
    const char* r1;  // R1 serial0, status and protocol
    const char* r2;  // R2 serial0
};

TEST_F(LinkState, SerialEndsFollowEachOther) {
    EXPECT_EQ(brief("R1", "serial0"), "administratively down down");
    EXPECT_EQ(brief("R2", "serial0"), "administratively down down");
    const Step steps[] = {
        {"R1", "serial0", {"no shutdown"}, "up down", "administratively down down"},
        {"R2", "serial0", {"no shutdown"}, "up up", "up up"},
        {"R1", "serial0", {"encapsulation ppp"}, "up down", "up down"},
        {"R2", "serial0", {"encapsulation ppp"}, "up up", "up up"},
        {"R2", "serial0", {"encapsulation frame-relay"}, "up down", "up down"},
        {"R2", "serial0", {"encapsulation hdlc"}, "up down", "up down"},
        {"R1", "serial0", {"encapsulation hdlc"}, "up up", "up up"},
        {"R2", "serial0", {"shutdown"}, "up down", "administratively down down"},
        {"R1", "serial0", {"shutdown"}, "administratively down down", "administratively down down"},
        {"R2", "serial0", {"no shutdown"}, "administratively down down", "up down"},
        {"R1", "serial0", {"no shutdown"}, "up up", "up up"},
    };
    for (const auto& s : steps) {
        at(s.device, s.iface, s.lines);
        const std::string what = std::string(s.device) + " " + s.iface + ": " + s.lines.front();
        EXPECT_EQ(brief("R1", "serial0"), s.r1) << what;
        EXPECT_EQ(brief("R2", "serial0"), s.r2) << what;
        // The routing views hold the same state: what forwarding and the
        // routing shows read.
        EXPECT_EQ(view("route_ip", "R1", "serial0", "int_status"), std::string(s.r1) == "up up" ? "1" : "0") << what;
        EXPECT_EQ(view("ospf_ip", "R2", "serial0", "int_status"), std::string(s.r2) == "up up" ? "1" : "0") << what;
    }
    EXPECT_EQ(interfaces_state("R1", "Serial0"), "Serial0 is up, line protocol is up");
    at("R1", "serial0", {"encapsulation ppp"});
    EXPECT_EQ(interfaces_state("R1", "Serial0"), "Serial0 is up, line protocol is down");
    EXPECT_EQ(interfaces_state("R2", "Serial0"), "Serial0 is up, line protocol is down");
}

TEST_F(LinkState, TheRecordedDceEndGivesTheClock) {
    app.db.exec("INSERT INTO dev_conntype (dev_name, int_type, conn_type) VALUES "
                "('R1', 'Serial0', 'DCE (Data Circuit-Terminating Equipment)'), "
                "('R2', 'Serial0', 'DTE (Data Terminal Equipment)')");
    const Step steps[] = {
        {"R1", "serial0", {"no shutdown"}, "up down", "administratively down down"},
        {"R2", "serial0", {"no shutdown"}, "up down", "up down"},
        // The DTE end's clock does not count.
        {"R2", "serial0", {"clock rate 64000"}, "up down", "up down"},
        {"R1", "serial0", {"clock rate 64000"}, "up up", "up up"},
        {"R1", "serial0", {"no clock rate"}, "up down", "up down"},
    };
    for (const auto& s : steps) {
        at(s.device, s.iface, s.lines);
        const std::string what = std::string(s.device) + ": " + s.lines.front();
        EXPECT_EQ(brief("R1", "serial0"), s.r1) << what;
        EXPECT_EQ(brief("R2", "serial0"), s.r2) << what;
    }
}

TEST_F(LinkState, UncabledAndLoopbackInterfaces) {
    // R1 serial1 has no cable: down once no longer shut down.
    at("R1", "serial1", {"no shutdown"});
    EXPECT_EQ(brief("R1", "serial1"), "down down");
    EXPECT_EQ(view("route_ip", "R1", "serial1", "int_status"), "0");
    EXPECT_EQ(interfaces_state("R1", "Serial1"), "Serial1 is down, line protocol is down");
    on("R1", "(config)#");
    ok("interface loopback 0");
    EXPECT_EQ(brief("R1", "loopback0"), "up up");
}

struct LanStep {
    const char* device;
    const char* iface;
    const char* line;
    const char* r1_e0;
    const char* fa1;  // 2950 FastEthernet0/1, facing R1 ethernet0
    const char* fa2;  // 2950 FastEthernet0/2, facing WS1
    const char* ws1;  // WS1's state in the routing view
};

TEST_F(LinkState, EthernetFollowsTheSwitchPortAndTheSwitchPortWhatIsCabled) {
    const LanStep steps[] = {
        {"R1", "ethernet0", "no shutdown", "up up", "up up", "up up", "1"},
        {"2950", "FastEthernet 0/1", "shutdown", "up down", "administratively down down", "up up", "1"},
        {"2950", "FastEthernet 0/1", "no shutdown", "up up", "up up", "up up", "1"},
        {"R1", "ethernet0", "shutdown", "administratively down down", "up down", "up up", "1"},
        // A host is never shut down; its port is.
        {"2950", "FastEthernet 0/2", "shutdown", "administratively down down", "up down",
         "administratively down down", "0"},
        {"2950", "FastEthernet 0/2", "no shutdown", "administratively down down", "up down", "up up", "1"},
    };
    EXPECT_EQ(brief("R1", "ethernet0"), "administratively down down");
    EXPECT_EQ(brief("2950", "FastEthernet0/1"), "up down");
    EXPECT_EQ(brief("2950", "FastEthernet0/2"), "up up");
    // A port with nothing cabled.
    EXPECT_EQ(brief("2950", "FastEthernet0/3"), "down down");
    for (const auto& s : steps) {
        if (std::string(s.device) == "2950") {
            on("2950", "(config)#");
            ok(std::string("interface ") + s.iface);
            ok(s.line);
        } else {
            at(s.device, s.iface, {s.line});
        }
        const std::string what = std::string(s.device) + " " + s.iface + ": " + s.line;
        EXPECT_EQ(brief("R1", "ethernet0"), s.r1_e0) << what;
        EXPECT_EQ(brief("2950", "FastEthernet0/1"), s.fa1) << what;
        EXPECT_EQ(brief("2950", "FastEthernet0/2"), s.fa2) << what;
        EXPECT_EQ(view("route_ip", "WS1", "ethernet0", "int_status"), s.ws1) << what;
    }
    // The switch's VLAN 1 interface is up while a port of VLAN 1 is.
    on("2950", "(config)#");
    ok("interface vlan 1");
    ok("no shutdown");
    EXPECT_EQ(brief("2950", "vlan 1"), "up up");
    on("2950", "(config)#");
    ok("interface FastEthernet 0/2");
    ok("shutdown");
    EXPECT_EQ(brief("2950", "vlan 1"), "up down");
}

// The switch's VLAN 1 interface follows the ports an interface range moves,
// as it follows a port moved on its own.
TEST_F(LinkState, Vlan1FollowsThePortsOfARange) {
    at("R1", "ethernet0", {"no shutdown"});
    on("2950", "(vlan)#");
    type("vlan 10");
    on("2950", "(config)#");
    ok("interface vlan 1");
    ok("no shutdown");
    ASSERT_EQ(brief("2950", "vlan 1"), "up up");
    struct Step {
        const char* line;  // typed in the range of fa0/1 - 2, the two ports that are up
        const char* vlan1;
    } steps[] = {
        {"switchport access vlan 10", "up down"},
        {"switchport mode trunk", "up up"},
        {"switchport mode access", "up down"},
        {"switchport access vlan 1", "up up"},
    };
    for (const auto& s : steps) {
        on("2950", "(config)#");
        ok("interface range fastethernet 0/1 - 2");
        ASSERT_EQ(app.state.mode.current_prompt, "(config-if-range)#");
        ok(s.line);
        EXPECT_EQ(brief("2950", "vlan 1"), s.vlan1) << s.line;
    }
}

// What the shows read down carries nothing: R1 pings across the serial link
// and its LAN, step by step.
TEST_F(LinkState, ADownLinkCarriesNothing) {
    at("R1", "serial0", {"ip address 10.1.1.1 255.255.255.0", "no shutdown"});
    at("R2", "serial0", {"ip address 10.1.1.2 255.255.255.0"});
    at("R1", "ethernet0", {"ip address 192.168.1.1 255.255.255.0", "no shutdown"});
    on("WS1", ":");
    type("ip address 192.168.1.10 255.255.255.0");
    type("ip default-gateway 192.168.1.1");
    auto reaches = [&](const std::string& from, const std::string& target) {
        on(from, from == "WS1" ? ":" : "#");
        return type("ping " + target).find("Success rate is 100 percent") != std::string::npos;
    };
    struct Case {
        const char* device;
        const char* iface;
        const char* line;
        bool serial, lan;  // R1 reaches R2's serial0, WS1 (and WS1 reaches R1)
    } cases[] = {
        {"R2", "serial0", "shutdown", false, true},
        {"R2", "serial0", "no shutdown", true, true},
        {"R2", "serial0", "encapsulation ppp", false, true},
        {"R1", "serial0", "encapsulation ppp", true, true},
        {"2950", "FastEthernet 0/2", "shutdown", true, false},
        {"2950", "FastEthernet 0/2", "no shutdown", true, true},
        {"2950", "FastEthernet 0/1", "shutdown", true, false},
        {"2950", "FastEthernet 0/1", "no shutdown", true, true},
    };
    for (const auto& c : cases) {
        if (std::string(c.device) == "2950") {
            on("2950", "(config)#");
            ok(std::string("interface ") + c.iface);
            ok(c.line);
        } else {
            at(c.device, c.iface, {c.line});
        }
        const std::string what = std::string(c.device) + " " + c.iface + ": " + c.line;
        EXPECT_EQ(reaches("R1", "10.1.1.2"), c.serial) << what;
        EXPECT_EQ(reaches("R1", "192.168.1.10"), c.lan) << what;
        EXPECT_EQ(reaches("WS1", "192.168.1.1"), c.lan) << what;
    }
}

TEST_F(LinkState, ASavedNetworkReadsTheSameAfterLoading) {
    app.db.exec("INSERT INTO dev_conntype (dev_name, int_type, conn_type) VALUES "
                "('R2', 'Serial1', 'DCE (Data Circuit-Terminating Equipment)')");
    at("R1", "serial0", {"no shutdown", "encapsulation ppp"});
    at("R2", "serial0", {"no shutdown"});
    at("R2", "serial1", {"no shutdown"});
    at("R3", "serial0", {"no shutdown"});
    at("R1", "ethernet0", {"no shutdown"});
    on("2950", "(config)#");
    ok("interface FastEthernet 0/2");
    ok("shutdown");
    const std::vector<std::pair<std::string, std::string>> ends = {
        {"R1", "serial0"}, {"R2", "serial0"},         {"R2", "serial1"},         {"R3", "serial0"},
        {"R1", "ethernet0"}, {"2950", "FastEthernet0/1"}, {"2950", "FastEthernet0/2"}, {"2950", "vlan 1"}};
    std::vector<std::string> before;
    for (const auto& [d, i] : ends) before.push_back(brief(d, i));
    EXPECT_EQ(before[0], "up down");
    EXPECT_EQ(before[2], "up down");  // the DCE end without a clock
    const auto file = env.root() / "links.con";
    save_config(app, file);
    load_config(app, file);
    ASSERT_TRUE(app.state.tables.loaded_network_current());
    for (std::size_t k = 0; k < ends.size(); ++k)
        EXPECT_EQ(brief(ends[k].first, ends[k].second), before[k]) << ends[k].first << " " << ends[k].second;
}

}  // namespace
