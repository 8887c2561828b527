// Port security on the default lab: WS1's ethernet0 on the 2950's fa0/2,
// R1's ethernet0 on fa0/1. What the configured ports admit, what a refusal
// leaves (violations, err-disabled), and show port-security.
#include "fixture.h"

#include "rib/snapshot.h"

using namespace velmora;

namespace {

constexpr const char* kWs1Mac = "00e0.1e7e.b440";

class PortSecurity : public test::SwitchLab {
protected:
    void SetUp() override {
        SwitchLab::SetUp();
        app.program_folder = test::program_dir();  // the show templates
        ws1_mac();
    }
    // WS1's MAC address, written over the generated one.
    void ws1_mac() {
        app.db.exec("UPDATE " + Db::ident(app.state.tables.route_ip_table) +
                        " SET mac_addr = ?1 WHERE int_name = 'ethernet0' AND ref = (SELECT dev_no FROM " +
                        Db::ident(app.state.tables.rout_dev_table) + " WHERE dev_name = 'WS1')",
                    {std::string(kWs1Mac)});
    }
    void port(const std::string& number, std::initializer_list<std::string> lines) {
        on("2950", "(config)#");
        type("interface fastethernet " + number);
        for (const auto& l : lines) EXPECT_EQ(type(l), "") << l;
    }
    // One line's worth of WS1's frames at its switch port.
    bool admits() {
        ++app.state.line.serial;
        return app.hooks.path.port_security_admits(app, NetworkSnapshot::take(app), "WS1", "ethernet0");
    }
    std::string port_line(int n) {
        on("2950", "#");
        const std::string out = show("show port-security");
        const std::string label = "Fa0/" + std::to_string(n);
        const auto at = out.find(label + " ");
        return at == std::string::npos ? std::string() : out.substr(at - (11 - label.size()), out.find('\n', at) - at + 11 - label.size());
    }
};

TEST_F(PortSecurity, ShowReadsTheConfiguredPorts) {
    on("2950", "#");
    EXPECT_EQ(show("show port-security"),
              "Secure Port  MaxSecureAddr  CurrentAddr  SecurityViolation  Security Action\n"
              "                (Count)       (Count)          (Count)\n"
              "---------------------------------------------------------------------------\n"
              "---------------------------------------------------------------------------\n"
              "Total Addresses in System (excluding one mac per port)     : 0\n"
              "Max Addresses limit in System (excluding one mac per port) : 6272\n");
    port("0/2", {"switchport port-security", "switchport port-security maximum 3",
                 "switchport port-security violation restrict", "switchport port-security mac-address sticky 0011.2233.4455",
                 "switchport port-security mac-address sticky 0011.2233.4466"});
    port("0/5", {"switchport port-security"});
    port("0/7", {"switchport port-security maximum 4"});  // not secure: no line
    on("2950", "#");
    EXPECT_EQ(show("show port-security"),
              "Secure Port  MaxSecureAddr  CurrentAddr  SecurityViolation  Security Action\n"
              "                (Count)       (Count)          (Count)\n"
              "---------------------------------------------------------------------------\n"
              "      Fa0/2              3            2                  0         Restrict\n"
              "      Fa0/5              1            0                  0         Shutdown\n"
              "---------------------------------------------------------------------------\n"
              "Total Addresses in System (excluding one mac per port)     : 1\n"
              "Max Addresses limit in System (excluding one mac per port) : 6272\n");
    port("0/2", {"no switchport port-security"});
    EXPECT_EQ(port_line(2), "");
}

// What a secure port admits, by its maximum, its secure addresses and its
// violation mode; what two lines of frames leave behind.
TEST_F(PortSecurity, AdmitsSecureAddressesAndDropsTheRest) {
    struct Case {
        const char* name;
        std::vector<std::string> config;  // after switchport port-security
        bool first, second;               // two lines of frames
        int current, violations;
        bool err_disabled;
    } cases[] = {
        {"its own sticky address", {"switchport port-security mac-address sticky 00e0.1e7e.b440"}, true, true, 1, 0, false},
        {"its own sticky address in capitals", {"switchport port-security mac-address sticky 00E0.1E7E.B440"}, true,
         true, 1, 0, false},
        {"room left: learned", {}, true, true, 1, 0, false},
        {"room for two", {"switchport port-security maximum 2", "switchport port-security mac-address sticky 0011.2233.4455"},
         true, true, 2, 0, false},
        {"shutdown (the default)", {"switchport port-security mac-address sticky 0011.2233.4455"}, false, false, 1, 1, true},
        {"restrict", {"switchport port-security violation restrict", "switchport port-security mac-address sticky 0011.2233.4455"},
         false, false, 1, 2, false},
        {"protect", {"switchport port-security violation protect", "switchport port-security mac-address sticky 0011.2233.4455"},
         false, false, 1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        port("0/2", {"no switchport port-security", "shutdown", "no shutdown", "switchport port-security"});
        on("2950", "(config)#");
        type("interface fastethernet 0/2");
        for (const auto& l : c.config) EXPECT_EQ(type(l), "") << l;
        EXPECT_EQ(admits(), c.first);
        EXPECT_EQ(admits(), c.second);
        const auto& met = app.state.net.secure_ports[NetworkState::secure_port_key("2950", "0/2")];
        EXPECT_EQ(met.violations, c.violations);
        EXPECT_EQ(met.err_disabled, c.err_disabled);
        const std::string line = port_line(2);
        EXPECT_EQ(line.substr(0, 11), "      Fa0/2");
        EXPECT_EQ(std::stoi(line.substr(26, 13)), c.current) << line;
        EXPECT_EQ(std::stoi(line.substr(39, 19)), c.violations) << line;
    }
    // A port without port security admits anything.
    port("0/2", {"no switchport port-security", "shutdown", "no shutdown"});
    EXPECT_TRUE(admits());
}

// An err-disabled port reads down in the shows and carries nothing until
// shutdown and no shutdown.
TEST_F(PortSecurity, ViolationShutdownErrDisablesThePort) {
    port("0/2", {"switchport port-security", "switchport port-security mac-address sticky 0011.2233.4455"});
    ASSERT_FALSE(admits());
    on("2950", "#");
    const std::string brief = show("show ip interface brief");
    EXPECT_NE(brief.find(test::pad_text("FastEthernet0/2", 22) + test::pad_text("Unassigned", 22) +
                         "YES     Manual       " + test::pad_text("down", 11) + "down"),
              std::string::npos)
        << brief;
    on("2950", "#");
    EXPECT_NE(show("show interfaces").find("FastEthernet0/2 is down, line protocol is down"),
              std::string::npos);
    port("0/2", {"no shutdown"});
    EXPECT_FALSE(admits()) << "no shutdown alone leaves it err-disabled";
    port("0/2", {"shutdown", "no shutdown"});
    EXPECT_FALSE(app.state.net.port_err_disabled("2950", "0/2"));
    on("2950", "#");
    EXPECT_NE(show("show interfaces").find("FastEthernet0/2 is up, line protocol is up"),
              std::string::npos);
    // The same sender violates again.
    EXPECT_FALSE(admits());
    EXPECT_TRUE(app.state.net.port_err_disabled("2950", "0/2"));
    port("0/2", {"shutdown", "no shutdown", "switchport port-security maximum 2"});
    EXPECT_TRUE(admits()) << "room for a second address";
}

// The check on a hop reads the port and the sender's MAC address as the
// network snapshot of the command holds them: what is written afterwards
// counts from the next snapshot on.
TEST_F(PortSecurity, ReadsThePortAndTheSenderFromTheSnapshot) {
    port("0/2", {"switchport port-security", "switchport port-security violation protect",
                 "switchport port-security mac-address sticky 0011.2233.4455"});
    const NetworkSnapshot before = NetworkSnapshot::take(app);
    port("0/2", {"switchport port-security maximum 2", "switchport port-security mac-address sticky 00e0.1e7e.b440"});
    auto admits_on = [&](const NetworkSnapshot& net) {
        ++app.state.line.serial;
        return app.hooks.path.port_security_admits(app, net, "WS1", "ethernet0");
    };
    EXPECT_FALSE(admits_on(before)) << "one address allowed, WS1's not among them";
    const NetworkSnapshot after = NetworkSnapshot::take(app);
    EXPECT_TRUE(admits_on(after));
    // Another MAC address on WS1 after the snapshot: the snapshot's address
    // is still the sender's.
    app.db.exec("UPDATE " + Db::ident(app.state.tables.route_ip_table) +
                    " SET mac_addr = '0022.4466.8800' WHERE int_name = 'ethernet0' AND ref = (SELECT dev_no FROM " +
                    Db::ident(app.state.tables.rout_dev_table) + " WHERE dev_name = 'WS1')");
    EXPECT_TRUE(admits_on(after));
    EXPECT_FALSE(admits()) << "two addresses known and the new one beyond them";
    // The port's security switched off after the snapshot still judges by it.
    port("0/2", {"no switchport port-security"});
    EXPECT_FALSE(admits_on(before));
    EXPECT_TRUE(admits());
}

// On the ping road: WS1 (192.168.1.10 on fa0/2) pings R1's ethernet0
// (192.168.1.1 on fa0/1); its frames cross fa0/2 only as port security lets
// them.
TEST_F(PortSecurity, PingCrossesASecurePortOnlyFromASecureAddress) {
    on("R1", "(config)#");
    type("interface ethernet0");
    ASSERT_EQ(type("ip address 192.168.1.1 255.255.255.0"), "");
    type("no shutdown");
    on("WS1", ":");
    ASSERT_EQ(type("ip address 192.168.1.10 255.255.255.0"), "");
    ws1_mac();  // an address gives the host a new generated MAC
    auto ping = [&] {
        on("WS1", ":");
        ++app.state.line.serial;
        return type("ping 192.168.1.1").find("Success rate is 100 percent") != std::string::npos;
    };
    auto router_ping = [&] {
        on("R1", "#");
        ++app.state.line.serial;
        return type("ping 192.168.1.10").find("Success rate is 100 percent") != std::string::npos;
    };
    ASSERT_TRUE(ping());
    struct Case {
        const char* name;
        std::vector<std::string> config;  // after switchport port-security
        bool reached;
        int violations;
        bool err_disabled;
    } cases[] = {
        {"its own sticky address", {"switchport port-security mac-address sticky 00e0.1e7e.b440"}, true, 0, false},
        {"another sticky address, shutdown", {"switchport port-security mac-address sticky 0011.2233.4455"}, false, 1, true},
        {"another, restrict", {"switchport port-security violation restrict", "switchport port-security mac-address sticky 0011.2233.4455"},
         false, 1, false},
        {"another, protect", {"switchport port-security violation protect", "switchport port-security mac-address sticky 0011.2233.4455"},
         false, 0, false},
        {"maximum 2", {"switchport port-security maximum 2", "switchport port-security mac-address sticky 0011.2233.4455"},
         true, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        port("0/2", {"no switchport port-security", "shutdown", "no shutdown", "switchport port-security"});
        on("2950", "(config)#");
        type("interface fastethernet 0/2");
        for (const auto& l : c.config) EXPECT_EQ(type(l), "") << l;
        EXPECT_EQ(ping(), c.reached);
        EXPECT_EQ(router_ping(), c.reached) << "the host's reply crosses the same port";
        const auto& met = app.state.net.secure_ports[NetworkState::secure_port_key("2950", "0/2")];
        EXPECT_EQ(met.violations > 0, c.violations > 0);
        EXPECT_EQ(met.err_disabled, c.err_disabled);
    }
    // Nothing crosses an err-disabled port, from either end, until shutdown
    // and no shutdown; without port security the host is reached again.
    port("0/2", {"no switchport port-security", "switchport port-security",
                 "switchport port-security mac-address sticky 0011.2233.4455"});
    EXPECT_FALSE(ping());
    port("0/2", {"no switchport port-security"});
    EXPECT_FALSE(ping()) << "still err-disabled";
    port("0/2", {"shutdown", "no shutdown"});
    EXPECT_TRUE(ping());
    EXPECT_TRUE(router_ping());
}

}  // namespace
