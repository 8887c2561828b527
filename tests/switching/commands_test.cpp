// VLAN database, VTP mode, static MAC entries, port security and the
// spanning-tree settings, typed at the console of the default lab's switch.
#include "fixture.h"

#include "common/text.h"

using namespace velmora;

namespace {

class Commands : public test::SwitchLab {
protected:
    // Types the command instead of setting the prompt with on(), because the command itself counts
    // the revision. A failed ASSERT leaves this helper but not the test that called it.
    void vlan_mode() {
        on("2950", "#");
        type("vlan database");
        ASSERT_EQ(app.state.mode.current_prompt, "(vlan)#");
    }
    std::string vlans() {
        std::string out;
        // ref_dev is the key of the switch that holds the VLAN, so a row reads "10 VLAN0010 5;".
        // An empty table gives "".
        Stmt s = app.db.prepare("SELECT vlan_num, vlan_name, ref_dev FROM vlan_info ORDER BY rowid");
        while (s.next()) out += s.text(0) + " " + s.text(1) + " " + s.text(2) + ";";
        return out;
    }
};

TEST_F(Commands, VlanDatabaseAddsNamesAndRefuses) {
    vlan_mode();
    // Without a name the number is filled up to four digits: 10 gives VLAN0010, 100 gives VLAN0100
    // and 1000 gives VLAN1000.
    EXPECT_EQ(type("vlan 10"), "VLAN  10  added\r\n    Name: VLAN0010");
    EXPECT_EQ(type("vlan 10"), "This Vlan number already exists,give a different number");
    // A new name does not rename a VLAN that exists; the list at the end still has VLAN0010.
    EXPECT_EQ(type("vlan 10 name Other"), "This Vlan number already exists,give a different number");
    EXPECT_EQ(type("vlan 1"), "VLAN 1is the default vlan give a different number");
    EXPECT_EQ(type("vlan 20 name Sales"), "VLAN  20  added\r\n    Name: Sales");
    EXPECT_EQ(type("vlan 100"), "VLAN  100  added\r\n    Name: VLAN0100");
    EXPECT_EQ(type("vlan 1000"), "VLAN  1000  added\r\n    Name: VLAN1000");
    // The 2950 has key 5. The refused lines, VLAN 1 among them, left no row.
    EXPECT_EQ(vlans(), "10 VLAN0010 5;20 Sales 5;100 VLAN0100 5;1000 VLAN1000 5;");
}

TEST_F(Commands, VtpModeDecidesVlanChangesAndRevision) {
    vlan_mode();
    EXPECT_EQ(app.state.mode.vtp_config_revision, 1);  // a server entering the VLAN database
    type("vtp client");
    EXPECT_EQ(setting("2950", "vtp_mode"), "client");
    EXPECT_EQ(type("vlan 30"), "switch should be either in server or transparent mode to configure vlan");
    EXPECT_EQ(type("no vlan 30"), "switch should be either in server or transparent mode to configure vlan");
    EXPECT_EQ(vlans(), "");
    type("exit");
    vlan_mode();
    EXPECT_EQ(app.state.mode.vtp_config_revision, 1);  // a client does not count
    type("vtp transparent");
    // Also shows that the line refused as a client stored nothing, or 30 would now exist already.
    EXPECT_EQ(type("vlan 30"), "VLAN  30  added\r\n    Name: VLAN0030");
    // Letter case: "Client" refuses, "Server" does not count.
    set_setting(app, "2950", "vtp_mode", "Client");
    EXPECT_EQ(type("vlan 31"), "switch should be either in server or transparent mode to configure vlan");
    set_setting(app, "2950", "vtp_mode", "Server");
    vlan_mode();
    // The count wants "server" in lower case, so entering as "Server" leaves it at 1.
    EXPECT_EQ(app.state.mode.vtp_config_revision, 1);
    set_setting(app, "2950", "vtp_mode", "server");
    vlan_mode();
    vlan_mode();
    // Two entries as "server" on top of the 1 from before.
    EXPECT_EQ(app.state.mode.vtp_config_revision, 3);
    // Not a switch: no revision.
    on("R1", "#");
    type("vlan database");
    // The revision is kept in the console's state, not per device, so the value from the switch is
    // still there to compare with.
    EXPECT_EQ(app.state.mode.vtp_config_revision, 3);
}

TEST_F(Commands, NoVlanKeepsOtherSwitchesAndResetsOwnPorts) {
    add_switch("SWB", 6);
    vlan_mode();
    type("vlan 20");
    on("SWB", "(vlan)#");
    // A VLAN number has to be unique within one ref_dev: the 2950 holds 20 under key 5, SWB under
    // key 6.
    EXPECT_EQ(type("vlan 20"), "VLAN  20  added\r\n    Name: VLAN0020");  // another key
    set_setting(app, "SWB", "FastEthernet0/3_vlan", "20");
    // Ports are matched by number and not by text, so "020" counts as VLAN 20 and is reset as
    // well.
    set_setting(app, "SWB", "FastEthernet0/4_vlan", "020");
    set_setting(app, "SWB", "FastEthernet0/5_vlan", "twenty");
    set_setting(app, "2950", "FastEthernet0/3_vlan", "20");
    // Typed on SWB, so the row with key 6 goes and the 2950's row and port stay as they are.
    EXPECT_EQ(type("no vlan 20"), "");
    EXPECT_EQ(vlans(), "20 VLAN0020 5;");
    EXPECT_EQ(setting("SWB", "FastEthernet0/3_vlan"), "1");
    EXPECT_EQ(setting("SWB", "FastEthernet0/4_vlan"), "1");
    EXPECT_EQ(setting("SWB", "FastEthernet0/5_vlan"), "twenty");  // no number: left alone
    EXPECT_EQ(setting("2950", "FastEthernet0/3_vlan"), "20");
    // A VLAN no switch holds: the ports are still reset.
    set_setting(app, "SWB", "FastEthernet0/6_vlan", "44");
    type("no vlan 44");
    EXPECT_EQ(setting("SWB", "FastEthernet0/6_vlan"), "1");
}

TEST_F(Commands, SwitchWithoutRoutingRowKeysByKind) {
    add_switch("SWB", 6);
    add_switch("SWC", 7);
    // Without a row here there is no dev_no to use as key, and the device kind takes its place.
    // add_switch gives both switches kind 2, so they share one VLAN list and SWC is refused the
    // VLAN that SWB added.
    app.db.exec("DELETE FROM rout_dev_def WHERE dev_name IN ('SWB', 'SWC')");
    on("SWB", "(vlan)#");
    type("vlan 10");
    on("SWC", "(vlan)#");
    EXPECT_EQ(type("vlan 10"), "This Vlan number already exists,give a different number");
    EXPECT_EQ(vlans(), "10 VLAN0010 2;");
}

TEST_F(Commands, AccessVlanNeedsTheVlan) {
    on("2950", "(config)#");
    type("interface fastethernet 0/3");
    EXPECT_EQ(type("switchport access vlan 10"), "This Vlan number doesn't exist,so you cant assign this no. to a port");
    on("2950", "(vlan)#");
    type("vlan 10");
    on("2950", "(config)#");
    // The interface has to be entered again, since on() clears the current one.
    type("interface fastethernet 0/3");
    EXPECT_EQ(type("switchport access vlan 10"), "");
    EXPECT_EQ(setting("2950", "FastEthernet0/3_vlan"), "10");
    // The default VLAN needs no entry: the port goes back to it.
    EXPECT_EQ(type("switchport access vlan 1"), "");
    EXPECT_EQ(setting("2950", "FastEthernet0/3_vlan"), "1");
    EXPECT_EQ(type("switchport access vlan 11"), "This Vlan number doesn't exist,so you cant assign this no. to a port");
    // The refused line leaves the port in the VLAN it had.
    EXPECT_EQ(setting("2950", "FastEthernet0/3_vlan"), "1");
}

TEST_F(Commands, StaticMacAndStickyAddresses) {
    on("2950", "(config)#");
    type("mac-address-table static 0011.2233.4455 vlan 10 interface fastethernet 0/3");
    // The same line again is not taken as a duplicate: each one adds a row, hence the count of 2.
    // The port is stored in its short form, 0/3.
    type("mac-address-table static 0011.2233.4455 vlan 10 interface fastethernet 0/3");
    EXPECT_EQ(q("SELECT count(*) FROM mac_addr WHERE vla_num = 10 AND mac_addr = '0011.2233.4455' AND type = 'static' "
                "AND ports = '0/3'"),
              "2");

    add_switch("SWB", 6);
    // The 2950 goes first, so its sticky address is row 1 with key 5 and SWB's is row 2 with key
    // 6. The same port and address on both show that the key keeps them apart.
    for (const char* dev : {"2950", "SWB"}) {
        on(dev, "(config)#");
        type("interface fastethernet 0/1");
        // The short form is the one port_security stores; the settings use the full name, as in
        // FastEthernet0/1_secmax.
        EXPECT_EQ(app.state.mode.current_port, "0/1");
        type("switchport port-security");
        type("switchport port-security maximum 5");
        type("switchport port-security mac-address sticky 0011.2233.4455");
    }
    // No ref_dev is given, so the row belongs to no switch.
    app.db.exec("INSERT INTO port_security (port, mac_addr) VALUES ('0/1', 'aaaa.bbbb.cccc')");  // from an older file
    EXPECT_EQ(q("SELECT ref_dev FROM port_security WHERE rowid = 2"), "6");
    EXPECT_EQ(setting("SWB", "FastEthernet0/1_secmax"), "5");
    // The loop ended on SWB at port 0/1, so the line works there. It also puts the maximum back
    // from 5 to 1 and the violation mode to shutdown.
    type("no switchport port-security");
    EXPECT_EQ(setting("SWB", "FastEthernet0/1_security"), "disable");
    EXPECT_EQ(setting("SWB", "FastEthernet0/1_secmax"), "1");
    EXPECT_EQ(setting("SWB", "FastEthernet0/1_secviolatmode"), "shutdown");
    EXPECT_EQ(setting("2950", "FastEthernet0/1_security"), "enable");
    // The other switch keeps its sticky address; the row that names no
    // switch goes.
    EXPECT_EQ(q("SELECT group_concat(ref_dev) FROM port_security"), "5");
}

// A MAC address is taken in either case and kept in lower case.
TEST_F(Commands, MacAddressesInEitherCase) {
    struct Case {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"00a0.c912.3456", "00a0.c912.3456"},
        {"00A0.C912.3456", "00a0.c912.3456"},
        {"AbCd.eF01.2345", "abcd.ef01.2345"},
        {"00A0.C912.345G", nullptr},  // no hex digit: refused, nothing kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Both tables start empty for each case, so that group_concat returns the one address just
        // typed.
        app.db.exec("DELETE FROM mac_addr");
        app.db.exec("DELETE FROM port_security");
        on("2950", "(config)#");
        // The same address goes through both commands: the static entry at the configuration
        // prompt, the sticky one inside an interface.
        const std::string a = type(std::string("mac-address-table static ") + c.typed + " vlan 1 interface fastethernet 0/3");
        type("interface fastethernet 0/1");
        const std::string b = type(std::string("switchport port-security mac-address sticky ") + c.typed);
        if (!c.kept) {
            EXPECT_EQ(a, "Command Not Found");
            EXPECT_EQ(b, "Command Not Found");
            // Two counts joined as text: "00" means that both tables are empty.
            EXPECT_EQ(q("SELECT count(*) FROM mac_addr") + q("SELECT count(*) FROM port_security"), "00");
            continue;
        }
        EXPECT_EQ(a, "");
        EXPECT_EQ(b, "");
        EXPECT_EQ(q("SELECT group_concat(mac_addr) FROM mac_addr"), c.kept);
        EXPECT_EQ(q("SELECT group_concat(mac_addr) FROM port_security"), c.kept);
    }
}

// The default lab holds the bridge settings of every device: the settings
// typed on its switch are kept.
TEST_F(Commands, SpanningTreeSettings) {
    EXPECT_EQ(q("SELECT group_concat(devname) FROM stp_info"), "R1,R2,R3,WS1,2950");
    on("2950", "(config)#");
    auto col = [&](const char* c) { return q(std::string("SELECT ") + c + " FROM stp_info WHERE devname = '2950'"); };
    struct Case {
        const char* line;
        const char* column;
        const char* value;
        const char* reply;
    };
    // The cases share one row and build on each other, so their order matters. The 12288 of the
    // third case must survive the refused VLAN 2 lines and root primary. "root primary" leaves 0
    // in root_switch and a plain "root" leaves 1. "no spanning-tree vlan 1" deletes the row, and
    // the priority typed after it is accepted without bringing the row back.
    const Case cases[] = {
        {"spanning-tree vlan 1 priority 4096", "switch_priority", "4096", ""},
        {"spanning-tree priority 8192", "switch_priority", "8192", ""},
        {"spanning-tree vlan 1 prio 12288", "switch_priority", "12288", ""},  // abbreviated keyword
        {"spanning-tree vlan 2 priority 4096", "switch_priority", "12288", "Vlan number 1 only allowed"},
        {"spanning-tree vlan 1 hello-time 4", "hello_time", "4", ""},
        {"spanning-tree vlan 1 forward-time 20", "forward_time", "20", ""},
        {"spanning-tree vlan 1 max-age 30", "max_age", "30", ""},
        {"spanning-tree vlan 1 cost 7", "vlan_cost", "7", ""},
        {"spanning-tree vlan 1 port-priority 16", "vlan_portpriority", "16", ""},
        {"spanning-tree vlan 1 root primary", "root_switch", "0", ""},
        {"spanning-tree vlan 1 root primary", "switch_priority", "12288", ""},  // the root already, below 24576
        {"spanning-tree vlan 1 root primary diameter 5", "diameter", "5", ""},
        {"spanning-tree vlan 1 root primary diameter 6", "root_switch", "0", ""},
        {"spanning-tree vlan 2 root primary", "switch_priority", "12288", "Vlan number 1 only allowed"},
        {"spanning-tree vlan 1 root", "root_switch", "1", ""},
        {"spanning-tree vlan 1", "sp_endis", "1", ""},
        {"no spanning-tree vlan 2", "count(*)", "1", "Vlan number 1 only allowed"},
        {"no spanning-tree vlan 1", "count(*)", "0", ""},
        {"spanning-tree vlan 1 priority 4096", "count(*)", "0", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(type(c.line), c.reply) << c.line;
        EXPECT_EQ(col(c.column), c.value) << c.line;
    }
}

TEST_F(Commands, PortsRecordedAndTheirSettings) {
    // The port is entered twice on purpose: each entry records a row in stp_portinfo, and a
    // setting typed afterwards goes to both, hence "64/9,64/9".
    on("2950", "(config)#");
    type("interface fastethernet 0/3");
    on("2950", "(config)#");
    type("interface fastethernet 0/3");
    // Compared without regard to case, as the name was typed in lower case.
    EXPECT_TRUE(iequals(app.state.mode.current_interface, "FastEthernet0/3"));
    EXPECT_EQ(type("spanning-tree port-priority 64"), "");
    type("spanning-tree cost 9");
    EXPECT_EQ(q("SELECT group_concat(port_priority || '/' || port_cost) FROM stp_portinfo WHERE ports = 'FastEthernet0/3'"),
              "64/9,64/9");
    on("2950", "#");
    type("show spanning-tree interface fastethernet 0/4");
    // Showing a port does not record it; entering it as above does.
    EXPECT_EQ(q("SELECT count(*) FROM stp_portinfo WHERE ports = 'FastEthernet0/4'"), "0");
}

// root primary sets the priority below the current root's, as the switch
// finds the root when the command is given.
TEST_F(Commands, RootPrimaryTakesAPriorityBelowTheCurrentRoot) {
    add_switch("SWB", 6);
    // SWB needs a bridge row of its own, or the updates in the loop would change nothing for it.
    app.db.exec("INSERT INTO stp_info (devnum, devname) VALUES (6, 'SWB')");
    app.db.exec("DELETE FROM switch_macaddr");
    // SWB has the lower address and so wins a tie: with both at 32768 it is the root, and the 2950
    // has to go below it.
    app.db.exec("INSERT INTO switch_macaddr (mac_addr, dev_name) VALUES ('0000.0c00.0009', '2950'), "
                "('0000.0c00.0001', 'SWB')");
    struct Case {
        const char* line;
        std::int64_t swb, mine;  // priorities before
        const char* after;       // the 2950's priority after
    };
    // The new priority is 24576 if that is below the root's, otherwise one step of 4096 under the
    // root's: 24576 gives 20480 and 4096 gives 0. Under a root at 0 there is no step left, so the
    // 2950 keeps its 32768. If the 2950 is the root itself, 36864 comes down to 24576 while 8192
    // stays.
    const Case cases[] = {
        {"spanning-tree vlan 1 root primary", 32768, 32768, "24576"},
        {"spanning-tree vlan 1 root primary", 24576, 32768, "20480"},
        {"spanning-tree vlan 1 root primary", 8192, 32768, "4096"},
        {"spanning-tree vlan 1 root primary", 4096, 61440, "0"},
        {"spanning-tree vlan 1 root primary", 0, 32768, "32768"},       // no step below the root's
        {"spanning-tree vlan 1 root primary", 61440, 36864, "24576"},   // the root already, above 24576
        {"spanning-tree vlan 1 root primary", 61440, 8192, "8192"},     // the root already, below
        {"spanning-tree vlan 1 root primary", 0, 0, "0"},
        {"spanning-tree vlan 1 root primary diameter 4", 20480, 32768, "16384"},
    };
    for (const auto& c : cases) {
        // Both priorities are written anew for each case, so these cases, unlike those of
        // SpanningTreeSettings, do not depend on their order.
        app.db.exec("UPDATE stp_info SET switch_priority = ?1 WHERE devname = 'SWB'", {c.swb});
        app.db.exec("UPDATE stp_info SET switch_priority = ?1 WHERE devname = '2950'", {c.mine});
        on("2950", "(config)#");
        EXPECT_EQ(type(c.line), "") << c.line;
        // The typed line is the same in nearly all cases, so SWB's priority is printed too, to
        // tell which one failed.
        EXPECT_EQ(q("SELECT switch_priority FROM stp_info WHERE devname = '2950'"), c.after) << c.line << " " << c.swb;
    }
}

}  // namespace
