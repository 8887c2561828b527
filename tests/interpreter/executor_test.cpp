// The generic executor: per-device settings written by typed commands.
#include <gtest/gtest.h>

#include "common/secret.h"
#include "common/text.h"
#include "fixture.h"

using namespace velmora;
using velmora::test::Lab;

// Every case gets a fresh Lab, so no setting carries over from one row to the next. Rows that
// start in global configuration use their first line to enter a line or interface mode, and the
// last line then writes the setting under test.
TEST(Executor, SettingsOfGlobalAndLineCommands) {
    struct Case {
        const char* device;
        int kind;
        const char* prompt;
        // Typed in this order on one console, because the mode entered by one line decides what
        // the next one means: "password c0nsole" after "line console 0" goes to lineconsole_pass,
        // while "password vty1" after "line vty 0 4" goes to linevty_pass.
        std::vector<const char*> lines;
        const char* setting;
        const char* value;
    } cases[] = {
        {"R1", kRouter, "(config)#", {"enable password en4ble"}, "enable_password", "en4ble"},
        {"R1", kRouter, "(config)#", {"line console 0", "password c0nsole"}, "lineconsole_pass", "c0nsole"},
        {"R1", kRouter, "(config)#", {"line vty 0 4", "login"}, "lineconsole_login", "UA"},
        {"R1", kRouter, "(config)#", {"line console 0", "login"}, "lineconsole_login", "enable"},
        {"R1", kRouter, "(config)#", {"line vty 0 4", "password vty1"}, "linevty_pass", "vty1"},
        {"R1", kRouter, "(config)#", {"ip routing"}, "ip_routing", "enable"},
        {"R1", kRouter, "(config)#", {"no ip routing"}, "ip_routing", "disable"},
        {"R1", kRouter, "(config)#", {"no ip domain-lookup"}, "ip_domain_lookup", "disable"},
        {"R1", kRouter, "(config)#", {"banner motd #hi#", "no banner motd"}, "banner_motd", "unassigned"},
        {"2950", kSwitch, "(config)#", {"ip default-gateway 10.0.0.1"}, "default_gateway", "10.0.0.1"},
        {"2950", kSwitch, "(config)#", {"vtp domain LAB"}, "vtp_domain", "LAB"},
        {"2950", kSwitch, "(config)#", {"int fa0/5", "switchport access vlan 1"}, "FastEthernet0/5_vlan", "1"},
        {"2950", kSwitch, "(config)#", {"int fa0/5", "shutdown"}, "FastEthernet0/5_shutdown", "down"},
        {"2950", kSwitch, "(config)#", {"int fa0/5", "sw port-security violation restrict"},
         "FastEthernet0/5_secviolatmode", "restrict"},
        {"WS1", kHost, ":", {"ip address 10.0.0.2 255.0.0.0"}, "Ethernet0_ip_address", "10.0.0.2"},
        {"WS1", kHost, ":", {"ip address 10.0.0.2 255.0.0.0"}, "Ethernet0_dec_mask", "255.0.0.0"},
        {"WS1", kHost, ":", {"ip default-gateway 10.0.0.1"}, "default_gateway", "10.0.0.1"},
    };
    for (const auto& c : cases) {
        Lab lab;
        // The 3 is the 2950's dev_no in rout_dev_def. The "switchport access vlan 1" row needs
        // this VLAN to exist, as a number without a row for the switch is refused.
        lab.app.db.exec("INSERT INTO vlan_info VALUES (1, 'default', 3)");
        lab.on(c.device, c.kind, c.prompt);
        for (const char* line : c.lines) {
            lab.type(line);
            // Checked after every line, since a rejected mode line would leave the next one
            // running in the wrong mode. A failure prints the line together with the console's
            // reply.
            EXPECT_TRUE(lab.app.state.line.cmd_accepted) << line << ": " << lab.answer();
        }
        // Some rows expect a value the Lab already starts with. For "login" under "line vty 0 4"
        // the expected UA shows that the console's own login setting is left alone, whereas
        // "login" under "line console 0" turns it to enable.
        EXPECT_EQ(lab.setting(c.device, c.setting), c.value) << c.lines.back();
    }
}

// The enable secret is kept as a salted digest, never as typed; typing it
// again gives a new salt.
TEST(Executor, EnableSecretIsKeptAsItsDigest) {
    Lab lab;
    lab.on("R1", kRouter, "(config)#");
    lab.type("enable secret s3cret");
    ASSERT_TRUE(lab.app.state.line.cmd_accepted);
    // Copied before the command is typed again, so that the two stored digests can be compared
    // below.
    const std::string first = lab.setting("R1", "secret_password");
    EXPECT_TRUE(is_secret_digest(first)) << first;
    EXPECT_EQ(first.find("s3cret"), std::string::npos);
    EXPECT_TRUE(secret_matches("s3cret", first));
    // Only the case of one letter differs. The settings columns collate NOCASE, but that affects
    // comparisons made in SQL, not the check of a typed secret against its digest.
    EXPECT_FALSE(secret_matches("S3cret", first));
    lab.type("enable secret s3cret");
    const std::string second = lab.setting("R1", "secret_password");
    // Both digests match the same secret although their text differs, so a stored secret can be
    // tested only through secret_matches, not by comparing strings.
    EXPECT_TRUE(secret_matches("s3cret", second));
    EXPECT_NE(second, first);
    // The enable password is not a secret: devices list it as typed.
    lab.type("enable password en4ble");
    EXPECT_EQ(lab.setting("R1", "enable_password"), "en4ble");
}

TEST(Executor, RefusalsLeaveTheSettings) {
    Lab lab;
    auto& st = lab.app.state;
    lab.on("2950", kSwitch, "(config)#");
    lab.type("int fa0/5");
    lab.type("switchport access vlan 30");
    EXPECT_EQ(lab.answer(), "This Vlan number doesn't exist,so you cant assign this no. to a port");
    // The port keeps the 1 it started with, so the refusal happens before anything is written.
    EXPECT_EQ(lab.setting("2950", "FastEthernet0/5_vlan"), "1");
    // The switch's own VLAN 30 (by its routing device number) makes it valid.
    lab.app.db.exec("INSERT INTO vlan_info VALUES (30, 'lab', 3)");
    // The same line now succeeds without entering the interface again: the refused attempt left
    // the console in the mode for fa0/5.
    lab.type("switchport access vlan 30");
    EXPECT_EQ(lab.setting("2950", "FastEthernet0/5_vlan"), "30");

    lab.app.hooks.handlers.ip_address_in_use = [](App&, const std::string& a, const std::string&, const std::string&) {
        return a == "10.0.0.1";
    };
    lab.on("WS1", kHost, ":");
    lab.type("ip address 10.0.0.1 255.0.0.0");
    EXPECT_EQ(lab.answer(), "This address is already assigned.Please choose another Address");
    EXPECT_EQ(lab.setting("WS1", "Ethernet0_ip_address"), "UA");
}

TEST(Executor, HostAddressReachesTheInterfaceServices) {
    Lab lab;
    // Both handlers append to this one list, so the final comparison checks the order of the calls
    // as well as their arguments.
    std::vector<std::string> calls;
    lab.app.hooks.handlers.set_interface_address = [&](App&, const std::string& a, const std::string& m,
                                                 const std::string& d, const std::string& i) {
        calls.push_back("set " + a + " " + m + " " + d + " " + i);
    };
    lab.app.hooks.handlers.eth_iplist_add_device = [&](App&, const std::string& a, const std::string& m) {
        calls.push_back("lan " + a + " " + m);
    };
    lab.on("WS1", kHost, ":");
    lab.type("ip address 10.0.0.2 255.0.0.0");
    // The interface is addressed first and the LAN list is told second. The host command names no
    // interface, so the executor supplies ethernet0 itself.
    EXPECT_EQ(calls, (std::vector<std::string>{"set 10.0.0.2 255.0.0.0 WS1 ethernet0", "lan 10.0.0.2 255.0.0.0"}));
}

TEST(Executor, InterfaceRangeMembers) {
    Lab lab;
    auto& st = lab.app.state;
    lab.app.db.exec("INSERT INTO vlan_info VALUES (20, 'lab', 3)");
    // Fills in the range directly instead of reading the typed words, so the 3 and 4 here have to
    // agree with the line typed below. Members are stored under their port number:
    // range_interfaces[3] holds "fastethernet0/3".
    lab.app.hooks.handlers.cmd_interface_range = [](App& app, const LineWords&) {
        app.state.mode.range_first = 3;
        app.state.mode.range_last = 4;
        for (int i = 3; i <= 4; ++i) app.state.mode.range_interfaces[i] = "fastethernet0/" + std::to_string(i);
    };
    lab.on("2950", kSwitch, "(config)#");
    lab.type("interface range fastethernet 0/3 - 4");
    // Asserted rather than expected, because the commands that follow reach both ports only from
    // this mode.
    ASSERT_EQ(st.mode.current_prompt, "(config-if-range)#");
    lab.type("switchport mode trunk");
    for (const char* p : {"0/3", "0/4"}) {
        // One "switchport mode trunk" writes four settings: the operational and the administrative
        // mode on each of the two ports.
        EXPECT_EQ(lab.setting("2950", std::string("FastEthernet") + p + "_trunk_opmode"), "trunk");
        EXPECT_EQ(lab.setting("2950", std::string("FastEthernet") + p + "_trunk_admode"), "trunk");
    }
    lab.type("switchport access vlan 20");
    EXPECT_EQ(lab.setting("2950", "FastEthernet0/3_vlan"), "20");
    EXPECT_EQ(lab.setting("2950", "FastEthernet0/4_vlan"), "20");
    // A command without a value sets no VLAN, whatever an earlier line held.
    set_setting(lab.app, "2950", "FastEthernet0/3_vlan", "1");
    // Port 0/3 was just put back to 1 while the previous command carried 20. A leftover value
    // applied again here would turn the 1 back into 20.
    lab.type("switchport mode access");
    EXPECT_EQ(lab.setting("2950", "FastEthernet0/3_vlan"), "1");
    EXPECT_EQ(lab.setting("2950", "FastEthernet0/3_trunk_opmode"), "access");
    // Leaving the range mode forgets the members.
    st.mode.current_prompt = "(config)#";
    // The prompt was changed by hand, which clears nothing by itself. The members are dropped
    // while the next line is handled, so some command has to be typed before the check.
    lab.type("no ip domain-lookup");
    EXPECT_EQ(st.mode.range_interfaces[3], "nill");
}

TEST(Executor, DisconnectClearsTheSessionWhereverItIs) {
    Lab lab;
    // The two sessions sit on devices other than R1, where the command is typed, so the row to
    // clear has to be found by its session number and not by the current device.
    set_setting(lab.app, "R2", "telnetsession_id", "2");
    set_setting(lab.app, "2950", "telnetsession_id", "1");
    lab.on("R1", kRouter, "#");
    lab.type("disconnect 2");
    EXPECT_TRUE(lab.app.state.line.cmd_accepted);
    EXPECT_EQ(lab.setting("R2", "telnetsession_id"), "nill");
    EXPECT_EQ(lab.setting("2950", "telnetsession_id"), "1");
    lab.type("disconnect 5");
    // No device holds session 5, and the console then answers as if the command itself were
    // unknown.
    EXPECT_EQ(lab.answer(), "Command Not Found");
}

TEST(Executor, LoopbackInterfaceIsCreatedOnce) {
    Lab lab;
    lab.on("R1", kRouter, "(config)#");
    lab.type("interface loopback 1");
    EXPECT_EQ(lab.app.state.mode.current_prompt, "(config-if)#");
    EXPECT_EQ(lab.setting("R1", "loopback_int"), "enable");
    // The ref of 1 is R1's number in rout_dev_def. The table name is joined into the text because
    // SQL cannot bind one as a parameter, and the result can be dereferenced because count(*)
    // yields a row even when nothing matches.
    auto count = [&](const char* table) {
        return *lab.app.db.scalar_int(std::string("SELECT count(*) FROM ") + table + " WHERE int_name = 'loopback1' AND ref = 1");
    };
    // A new loopback needs its row in the interface list, in each routing protocol's table and in
    // the IPv6 table.
    for (const char* t : {"int_det", "route_ip_def", "ospf_ip_def", "eigrp_ip_def", "bgp_ip_def", "IPV_Info"})
        EXPECT_EQ(count(t), 1) << t;
    lab.app.state.mode.current_prompt = "(config)#";
    lab.type("interface loopback 2");
    // The pattern covers any loopback number, so a count of 1 means that loopback 2 added no
    // second row.
    EXPECT_EQ(*lab.app.db.scalar_int("SELECT count(*) FROM int_det WHERE int_name LIKE 'loopback%'"), 1);
    // A device without interface rows gets none.
    lab.on("2950", kSwitch, "(config)#");
    // The 2950 has no rows in int_device or int_det, and renaming it still works. The setting is
    // read back under the device name 2950, not under the new hostname.
    lab.type("hostname SW1");
    EXPECT_EQ(lab.setting("2950", "hostname"), "SW1");
}

TEST(Executor, RemovalsCallTheirServices) {
    Lab lab;
    std::vector<std::string> calls;
    lab.app.hooks.handlers.cmd_no_ip_route = [&](App&, const LineWords& w) { calls.push_back("routes " + join(w.typed, " ")); };
    lab.app.hooks.handlers.cmd_ipv6_unicast_routing = [&](App&) { calls.push_back("unicast"); };
    // Receives the device's settings column and the names to reset, and flattens them into one
    // string so that a single entry shows both.
    lab.app.hooks.handlers.cmd_no_port_security = [&](App&, const std::vector<std::string>& names, const std::string& col) {
        std::string c = "nosec " + col;
        for (auto& n : names) c += " " + n;
        calls.push_back(c);
    };
    lab.on("R1", kRouter, "(config)#");
    lab.type("no ip route 10.0.0.0 255.0.0.0 10.0.0.1");
    // Adds nothing to the list, since none of the three handlers takes part in it.
    lab.type("no banner motd");
    lab.type("ipv6 unicast-routing");
    lab.on("2950", kSwitch, "(config)#");
    lab.type("int fa0/5");
    lab.type("no switchport port-security");
    // Removing port security passes all three settings of the port in one call, with names in
    // lower case, unlike the mixed case of the fixture's list.
    EXPECT_EQ(calls, (std::vector<std::string>{"routes no ip route 10.0.0.0 255.0.0.0 10.0.0.1", "unicast",
                                               "nosec 2950 fastethernet0/5_security fastethernet0/5_secmax "
                                               "fastethernet0/5_secviolatmode"}));
}
