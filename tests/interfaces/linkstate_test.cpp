// The status and line protocol of both ends of a link follow what is typed
// at either end, on the default lab: R1 serial0 - R2 serial0, R1 ethernet0 -
// 2950 fa0/1, WS1 - 2950 fa0/2. Every step reads both ends' shows.
#include <map>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "common/linkverdict.h"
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
        EXPECT_EQ(state("R1", "serial0"), std::string(s.r1) == "up up" ? "1" : "0") << what;
        EXPECT_EQ(state("R2", "serial0"), std::string(s.r2) == "up up" ? "1" : "0") << what;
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
    EXPECT_EQ(state("R1", "serial1"), "0");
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
        EXPECT_EQ(state("WS1", "ethernet0"), s.ws1) << what;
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

// What a learner tries on the default lab: every view reads the one verdict.
TEST_F(LinkState, SubinterfaceLoopbackAndIpv6ReadTheVerdict) {
    auto page = [&](const std::string& device, const std::string& line) {
        on(device, "#");
        app.state.out.page_buffer.clear();
        type(line);
        return app.state.out.page_buffer;
    };
    auto pings = [&](const std::string& target) {
        on("R1", "#");
        return type("ping " + target).find("Success rate is 100 percent") != std::string::npos;
    };
    // Router on a stick: the interface carries no address of its own.
    at("R1", "ethernet0", {"no shutdown"});
    at("R1", "ethernet 0.20", {"encapsulation dot1q 20", "ip address 192.168.20.1 255.255.255.0"});
    at("R1", "loopback 0", {"ip address 172.16.1.1 255.255.255.0"});
    EXPECT_EQ(brief("R1", "ethernet0.20"), "up up");
    EXPECT_EQ(brief("R1", "loopback0"), "up up");
    EXPECT_TRUE(pings("192.168.20.1"));
    EXPECT_TRUE(pings("172.16.1.1"));

    struct Case {
        const char* iface;
        const char* line;
        const char* brief;      // the interface's state in the brief
        const char* network;    // its C line
        const char* address;    // pinged from R1
        bool listed;            // the running configuration lists "shutdown" under it
    } cases[] = {
        {"ethernet 0.20", "shutdown", "administratively down down", "192.168.20.0", "192.168.20.1", true},
        {"ethernet 0.20", "no shutdown", "up up", "192.168.20.0", "192.168.20.1", false},
        {"loopback 0", "shutdown", "administratively down down", "172.16.1.0", "172.16.1.1", true},
        {"loopback 0", "no shutdown", "up up", "172.16.1.0", "172.16.1.1", false},
        // The subinterface follows its interface: a shut interface leaves it down.
        {"ethernet0", "shutdown", "down down", "192.168.20.0", "192.168.20.1", true},
    };
    for (const auto& c : cases) {
        at("R1", c.iface, {c.line});
        const std::string what = std::string(c.iface) + ": " + c.line;
        const std::string name = std::string(c.address).rfind("172", 0) == 0 ? "loopback0" : "ethernet0.20";
        const bool up = std::string(c.brief) == "up up";
        EXPECT_EQ(brief("R1", name), c.brief) << what;
        EXPECT_EQ(page("R1", "show ip route").find(std::string(c.network) + " is directly connected") != std::string::npos,
                  up)
            << what;
        EXPECT_EQ(pings(c.address), up) << what;
        const std::string config = page("R1", "show running-config");
        const std::string block = "interface " + std::string(c.iface).substr(0, std::string(c.iface).find(' ')) +
                                  (std::string(c.iface).find(' ') != std::string::npos
                                       ? std::string(c.iface).substr(std::string(c.iface).find(' ') + 1)
                                       : "");
        const auto at_block = config.find(block + "\r\n");
        ASSERT_NE(at_block, std::string::npos) << what << "\n" << config;
        const auto next = config.find("interface ", at_block + block.size());
        EXPECT_EQ(config.substr(at_block, next - at_block).find("\r\nshutdown\r\n") != std::string::npos, c.listed)
            << what;
    }

    // IPv6 on a serial interface that is shut down: the state of the interface.
    at("R1", "serial0", {"ipv6 address 2001:db8::/64 eui-64"});
    EXPECT_NE(page("R1", "show ipv6 interface serial 0").find("serial0 is administratively down, line protocol is down"),
              std::string::npos);
    EXPECT_NE(page("R1", "show interfaces serial 0").find("Serial0 is administratively down, line protocol is down"),
              std::string::npos);
}

// ------------------------------------------------------- generated networks
// The default lab's routers configured at random: shutdowns of interfaces,
// loopbacks and a dot1q subinterface, the encapsulations of the two serial
// links (frame relay among them), recorded DCE ends with or without a
// clock, pulled cables and a shut switch port. Every view's status equals
// what the plain rule below gives, and so do the route table and ping.

namespace {

struct SerialEnd {
    const char* device;
    const char* iface;   // as typed and listed ("serial0")
    const char* shown;   // as show interfaces names it
    const char* address;
    bool up = false;     // no shutdown
    std::string encap;   // "hdlc", "ppp", "frame-relay"
    bool dce = false, clocked = false;
};

struct SerialLink {
    SerialEnd a, b;
    bool pulled = false;
    int dlci = 0;
};

// The plain rule: the status word, and the line protocol of an end.
std::string status_of(bool admin_up, bool cabled) { return !admin_up ? "administratively down" : cabled ? "up" : "down"; }

bool serial_protocol(const SerialLink& l) {
    const SerialEnd &a = l.a, &b = l.b;
    if (!a.up || !b.up || l.pulled) return false;
    if (a.encap != b.encap) return false;
    if ((a.dce && !a.clocked) || (b.dce && !b.clocked)) return false;
    return true;
}

class LinkProperty : public LinkState, public ::testing::WithParamInterface<unsigned> {
protected:
    std::string page(const std::string& device, const std::string& show) {
        const auto saved = app.state.device;
        on(device, "#");
        show_commands(app, show);
        app.state.device = saved;
        return app.state.out.page_buffer;
    }
    bool pings(const std::string& from, const std::string& target) {
        on(from, "#");
        return type("ping " + target).find("Success rate is 100 percent") != std::string::npos;
    }
};

TEST_P(LinkProperty, EveryViewReadsTheTablesVerdict) {
    std::mt19937 rng(GetParam());
    auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
    SerialLink links[2] = {
        {{"R1", "serial0", "Serial0", "10.1.1.1"}, {"R2", "serial0", "Serial0", "10.1.1.2"}},
        {{"R2", "serial1", "Serial1", "10.2.2.1"}, {"R3", "serial0", "Serial0", "10.2.2.2"}},
    };
    const char* encaps[] = {"hdlc", "ppp", "frame-relay"};
    for (SerialLink& l : links) {
        l.dlci = 100 + static_cast<int>(rng() % 800);
        const std::string both = encaps[rng() % 3];
        for (SerialEnd* e : {&l.a, &l.b}) {
            e->up = chance(75);
            e->encap = chance(80) ? both : encaps[rng() % 3];
        }
        SerialEnd& dce = chance(50) ? l.a : l.b;
        dce.dce = chance(50);
        dce.clocked = chance(50);
        l.pulled = chance(20);
    }
    for (const SerialLink& l : links)
        for (const auto& [me, far] : {std::pair{&l.a, &l.b}, std::pair{&l.b, &l.a}}) {
            std::vector<std::string> lines = {std::string("ip address ") + me->address + " 255.255.255.0",
                                              "encapsulation " + me->encap};
            if (me->encap == "frame-relay")
                lines.push_back(fmt::format("frame-relay map ip {} {} broadcast", far->address, l.dlci));
            if (me->clocked) lines.push_back("clock rate 64000");
            lines.push_back(me->up ? "no shutdown" : "shutdown");
            at(me->device, me->iface, lines);
            if (me->dce)
                app.db.exec("INSERT INTO dev_conntype (dev_name, int_type, conn_type) VALUES (?1, ?2, ?3)",
                            {std::string(me->device), std::string(me->shown), std::string("DCE")});
        }
    for (const SerialLink& l : links)
        if (l.pulled)
            for (const SerialEnd* e : {&l.a, &l.b})
                app.db.exec("UPDATE route_ip_def SET next_hop_devname = 'UA', next_hop_intname = 'UA' WHERE int_name = ?1 "
                            "AND ref = (SELECT dev_no FROM rout_dev_def WHERE dev_name = ?2)",
                            {std::string(e->iface), std::string(e->device)});
    // R1's LAN behind the switch, with a dot1q subinterface and loopbacks.
    // With a subinterface the interface carries no address of its own.
    const bool e0_up = chance(75), port_up = chance(80), sub = chance(60), sub_up = chance(60);
    at("R1", "ethernet0", {sub ? "no ip address" : "ip address 192.168.1.1 255.255.255.0", e0_up ? "no shutdown" : "shutdown"});
    if (!port_up) {
        on("2950", "(config)#");
        ok("interface FastEthernet 0/1");
        ok("shutdown");
    }
    if (sub)
        at("R1", "ethernet 0.10",
           {"encapsulation dot1q 10", "ip address 192.168.10.1 255.255.255.0", sub_up ? "no shutdown" : "shutdown"});
    std::map<std::string, bool> loopback_up;  // by router
    for (const char* r : {"R1", "R2", "R3"}) {
        if (!chance(50)) continue;
        loopback_up[r] = chance(60);
        at(r, "loopback 0",
           {fmt::format("ip address 172.16.{}.1 255.255.255.0", r[1]), loopback_up[r] ? "no shutdown" : "shutdown"});
    }

    const std::string seed = "seed " + std::to_string(GetParam());
    auto expect_views = [&](const std::string& device, const std::string& iface, const std::string& shown,
                            const std::string& status, bool up, const std::string& address, const std::string& network) {
        const std::string what = seed + ": " + device + " " + iface;
        const std::string protocol = up ? "up" : "down";
        EXPECT_EQ(brief(device, iface), status + " " + protocol) << what;
        if (!shown.empty())
            EXPECT_EQ(interfaces_state(device, shown), shown + " is " + status + ", line protocol is " + protocol)
                << what;
        EXPECT_EQ(link_verdict(app, device, iface).up, up) << what;
        if (address.empty()) return;
        const std::string routes = page(device, "show Router ip route");
        EXPECT_EQ(routes.find(network + " is directly connected, " + iface) != std::string::npos, up) << what;
        EXPECT_EQ(pings(device, address), up) << what;
    };
    for (const SerialLink& l : links) {
        const bool up = serial_protocol(l);
        for (const auto& [me, far] : {std::pair{&l.a, &l.b}, std::pair{&l.b, &l.a}}) {
            expect_views(me->device, me->iface, me->shown, status_of(me->up, !l.pulled), up, me->address,
                         std::string(me->address).substr(0, 7) + "0");
            EXPECT_EQ(pings(me->device, far->address), up) << seed << ": " << me->device << " to " << far->address;
        }
        // CDP sees the neighbour over an up link only.
        const std::string cdp = page(l.a.device, "show Router cdp neighbors");
        EXPECT_EQ(cdp.find(std::string(l.a.iface) + " ") != std::string::npos, up) << seed << ": CDP " << l.a.device;
    }
    const bool e0 = e0_up && port_up;
    expect_views("R1", "ethernet0", "Ethernet0", status_of(e0_up, true), e0, sub ? "" : "192.168.1.1", "192.168.1.0");
    if (sub)
        expect_views("R1", "ethernet0.10", "", !sub_up ? "administratively down" : e0_up ? "up" : "down",
                     sub_up && e0, "192.168.10.1", "192.168.10.0");
    for (const auto& [r, up] : loopback_up)
        expect_views(r, "loopback0", "Loopback0", status_of(up, true), up, fmt::format("172.16.{}.1", r[1]),
                     fmt::format("172.16.{}.0", r[1]));
}

INSTANTIATE_TEST_SUITE_P(Seeds, LinkProperty, ::testing::Range(1u, 53u));

}  // namespace
