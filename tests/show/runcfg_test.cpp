// Running configuration, switch interface status, CDP, protocols,
// controllers, write memory and erase.
#include "show/runcfg.h"
#include "show/install.h"

#include <crypt.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "common/devsettings.h"
#include "common/secret.h"
#include "show_fixture.h"

namespace velmora::test {
namespace {

// The texts are built from settings, interface rows and routing rows, so SetUp fills all three for
// R1, with R2 as its neighbour. Each test then changes the few values it is about.
class ConfigTexts : public ShowFixture {
protected:
    void SetUp() override {
        add_config_text_arms(hooks_);
        // Each setting is a row of routervariables with a column per device, so the rows are put
        // in before any device's value is stored.
        for (const char* name : {"lineaux_pass", "linevty_pass", "startup-config"})
            exec("INSERT INTO routervariables (Config_Variable) VALUES (?1)", {std::string(name)});
        // nill stands for no password and leaves the line's block bare. An empty text would count
        // as a password, as LineBlocksFollowThePasswords shows.
        for (const char* dev : {"R1", "R2", "Sw1"})
            for (const char* name : {"lineconsole_pass", "lineaux_pass", "linevty_pass"})
                set_setting(dev, name, "nill");
        // The two times differ so that a CDP listing shows whose is printed: 160 is the
        // neighbour's and 180 the router's own.
        set_setting("R1", "cdp_holdtime", "180");
        set_setting("R2", "cdp_holdtime", "160");
        app_.state.device.current_hostname = "R1";
        add_interface(1, 1, "ethernet0", "192.168.1.1", "255.255.255.0");
        add_interface(1, 2, "serial0", "10.1.1.1", "255.255.255.252", "up", "down");
        add_interface(2, 3, "serial1", "10.1.1.2", "255.255.255.252");
        // The doubled quote is SQL for a single one, so the stored text is R1's LAN. It checks
        // that a quote survives both the building of the texts and their storing.
        exec("UPDATE int_det SET description = 'R1''s LAN' WHERE int_name = 'ethernet0' AND ref = 1");
    }
    // Link R1 serial0 <-> R2 serial1 in the routing view, both ends up.
    void link() {
        // ref is the device number here. Each end names the other as its next hop, so a test can
        // break one field and call link again to restore both ends.
        exec(
            "UPDATE route_ip SET next_hop_devname = 'R2', next_hop_intname = 'serial1', next_hopip = '10.1.1.2', "
            "int_status = 1 WHERE ref = 1 AND int_name = 'serial0'");
        exec(
            "UPDATE route_ip SET next_hop_devname = 'R1', next_hop_intname = 'serial0', next_hopip = '10.1.1.1', "
            "int_status = 1 WHERE ref = 2 AND int_name = 'serial1'");
    }
    // A missing value reads as ?, which is none of the expected texts, so a store that failed
    // cannot pass for an empty one.
    std::string stored(const std::string& device) { return get_setting(app_, device, "startup-config").value_or("?"); }
};

TEST_F(ConfigTexts, RouterRunningConfigInItsOrder) {
    // ethernet0 gets a UA row before its real one, and the UA row must be passed over. The third
    // row is R2's serial0, so R1's interface of the same name still has to read Not Set.
    exec("INSERT INTO IPV_Info (ref, int_name, ip_fulladd, subnet_mask) VALUES (1, 'ethernet0', 'UA', 'UA')");
    exec("INSERT INTO IPV_Info (ref, int_name, ip_fulladd, subnet_mask) VALUES (1, 'ethernet0', '2001:DB8::1', '64')");
    exec("INSERT INTO IPV_Info (ref, int_name, ip_fulladd, subnet_mask) VALUES (2, 'serial0', '2001:DB8:2::1', '64')");
    // RIP runs on both of R1's interfaces and OSPF on serial0 alone, so the RIP section lists two
    // networks and the OSPF section one.
    exec("UPDATE route_ip SET nw_protocol = 'r' WHERE ref = 1");
    exec("UPDATE ospf_ip SET nw_protocol = 'o', int_area_num = 0 WHERE ref = 1 AND int_name = 'serial0'");
    set_setting("R1", "linevty_pass", "class");
    show("show Router running-config");
    EXPECT_EQ(lines(), (std::vector<std::string>{"Building configuration...",
                                                 "Current configuration:",
                                                 "!",
                                                 " Version 12.0",
                                                 "service timestamps debug uptime",
                                                 "service timestamps log uptime",
                                                 "no service password-encryption",
                                                 "!",
                                                 "hostname R1",
                                                 "!",
                                                 "ip subnet - zero",
                                                 "!",
                                                 "!",
                                                 "interface ethernet0",
                                                 "ip address 192.168.1.1",
                                                 "mask address 255.255.255.0",
                                                 "ipv6 address 2001:DB8::1",
                                                 "ipv6 mask address 64",
                                                 "description R1's LAN",
                                                 "interface serial0",
                                                 "ip address 10.1.1.1",
                                                 "mask address 255.255.255.252",
                                                 "ipv6 address Not Set",
                                                 "ipv6 mask address Not Set",
                                                 "description ",
                                                 "no ip directed-broadcast",
                                                 "no fair - queue",
                                                 "!",
                                                 "!",
                                                 "ip classless",
                                                 "no ip http server",
                                                 "no scheduler allocate",
                                                 "End",
                                                 "line cons 0",
                                                 "line aux 0",
                                                 "line vty 0 4 ",
                                                 "Password class",
                                                 "login",
                                                 "router rip",
                                                 "network 192.168.1.0",
                                                 "network 10.0.0.0",  // RIP's classful network
                                                 "router OSPF 1",
                                                 "network 10.1.1.0 0.0.0.3 area 0"}));
    // The builder goes through the interfaces, and none of them may stay behind as the current
    // one.
    EXPECT_EQ(app_.state.mode.current_interface, "");
}

// An interface without an address reads "unassigned" in the running and the
// saved configuration, as in the interface brief.
TEST_F(ConfigTexts, InterfaceWithoutAnAddressReadsUnassigned) {
    // Only int_det is changed, since that is where the interface block takes its address and mask
    // from.
    exec("UPDATE int_det SET ip_address = 'UA', mask_address = 'UA' WHERE int_name = 'serial0' AND ref = 1");
    const std::string text = running_config_interfaces(app_);
    EXPECT_NE(text.find("interface serial0\r\nip address unassigned\r\nmask address unassigned\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("ip address 192.168.1.1\r\nmask address 255.255.255.0\r\n"), std::string::npos);
    // UA is how the tables mark a missing value; it must not reach the text anywhere, not just in
    // the lines checked above.
    EXPECT_EQ(text.find("UA"), std::string::npos);
    // startup_config_text goes by current_dev_cat, so this must say Router for the router's form
    // of the text.
    app_.state.device.current_dev_cat = "Router";
    const std::string saved = startup_config_text(app_);
    EXPECT_NE(saved.find("ip address unassigned\r\nmask address unassigned"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("UA"), std::string::npos);
}

TEST_F(ConfigTexts, LineBlocksFollowThePasswords) {
    // An empty password still gives a Password line and login, while nill gives neither. The vty
    // line ends in a blank when a password follows and without one when none does, and the block
    // has no line break at its end.
    struct Case {
        const char *console, *aux, *vty;
        std::string block;
    } cases[] = {
        {"nill", "nill", "nill", "line cons 0\r\nline aux 0\r\nline vty 0 4"},
        {"", "nill", "nill", "line cons 0\r\nPassword \r\nlogin\r\nline aux 0\r\nline vty 0 4"},
        {"c", "a", "v",
         "line cons 0\r\nPassword c\r\nlogin\r\nline aux 0\r\nPassword a\r\nlogin\r\n"
         "line vty 0 4 \r\nPassword v\r\nlogin"},
    };
    for (const auto& c : cases) {
        set_setting("R1", "lineconsole_pass", c.console);
        set_setting("R1", "lineaux_pass", c.aux);
        set_setting("R1", "linevty_pass", c.vty);
        EXPECT_EQ(router_line_block(app_), c.block) << c.console << c.aux << c.vty;
    }
}

TEST_F(ConfigTexts, RoutingSectionsSkipRowsWithoutFourPartAddresses) {
    // No autonomous system number is stored for R1 yet, so the first header below reads 0.
    exec("INSERT INTO eigrp_dev (dev_no, dev_name) VALUES (1, 'R1')");
    exec("INSERT INTO eigrp_ip (nw_protocol, int_name, ip, mask, ref) VALUES ('e', 'ethernet0', 'UA', 'UA', 1)");
    exec(
        "INSERT INTO eigrp_ip (nw_protocol, int_name, ip, mask, ref) VALUES ('e', 'serial0', '10.9.8.7', "
        "'255.255.0.0', 1)");
    exec(
        "INSERT INTO eigrp_ip (nw_protocol, int_name, ip, mask, ref) VALUES ('e', 'serial1', '10.1.1.2', "
        "'255.255.255.0', 2)");
    EXPECT_EQ(running_config_router_eigrp(app_), "router eigrp 0\r\nnetwork 10.9.0.0\r\n");
    // 40000 is above 32767, so the number must not pass through a signed 16-bit type.
    exec("INSERT INTO eigrp_asnum VALUES (1, 40000)");
    EXPECT_EQ(running_config_router_eigrp(app_), "router eigrp 40000\r\nnetwork 10.9.0.0\r\n");
    EXPECT_EQ(running_config_router_rip(app_), "");  // no RIP interface, no header
}

TEST_F(ConfigTexts, SwitchTextsOfThe2970) {
    exec("UPDATE device SET Dev_cat = '2970G-24T' WHERE Device_Name = 'Sw1'");
    // The settings keep their FastEthernet names on this model. FastEthernet0/3 supplies what is
    // printed under GigabitEthernet0/3, and FastEthernet1 what is printed under Vlan 1.
    for (const char* name : {"FastEthernet1_ip_address", "FastEthernet1_dec_mask", "FastEthernet1_shutdown",
                             "FastEthernet1_line", "FastEthernet1_prot", "FastEthernet0/3_line", "FastEthernet0/3_prot",
                             "FastEthernet0/3_dtype", "FastEthernet0/3_speed"})
        exec("INSERT INTO routervariables (Config_Variable) VALUES (?1)", {std::string(name)});
    set_setting("Sw1", "FastEthernet1_ip_address", "10.0.0.2");
    set_setting("Sw1", "FastEthernet1_shutdown", "shutdown");
    set_setting("Sw1", "FastEthernet1_line", "up");
    set_setting("Sw1", "FastEthernet1_prot", "down");
    set_setting("Sw1", "FastEthernet0/3_line", "up");
    set_setting("Sw1", "FastEthernet0/3_prot", "down");
    set_setting("Sw1", "FastEthernet0/3_dtype", "Full");
    set_setting("Sw1", "FastEthernet0/3_speed", "100");
    app_.state.device.current_device = "Sw1";
    app_.state.device.device_kind = kSwitch;

    show("show Switch running-config");
    auto r = lines();
    // Port 3's duplex and speed are the two lines beyond the fixed ones.
    ASSERT_EQ(r.size(), 74u);
    EXPECT_EQ(std::vector<std::string>(r.begin() + 8, r.begin() + 20),
              (std::vector<std::string>{"!", "HostName", "Sw1", "!", "!", "ip subnet - zero", "!",
                                        "spanning-tree extend system-id", "!", "!", "interface GigabitEthernet0/1",
                                        "no ip address"}));
    EXPECT_EQ(std::vector<std::string>(r.begin() + 24, r.begin() + 28),
              (std::vector<std::string>{"interface GigabitEthernet0/3", "no ip address", " duplex Full", " speed 100"}));
    // With its duplex and speed port 3 takes five lines, so port 4 starts at 29 and port 12 at 29
    // + 8 * 3 = 53.
    EXPECT_EQ(r[53], "interface GigabitEthernet0/12");
    // The address stands on a line of its own below ip address. No mask is stored for Vlan 1, so
    // nothing comes between mask address and the next fixed line.
    EXPECT_EQ(std::vector<std::string>(r.begin() + 56, r.begin() + 63),
              (std::vector<std::string>{"interface Vlan 1", "ip address", "10.0.0.2", "mask address",
                                        "no ip route-cache", "shutdown", "!"}));
    EXPECT_EQ(r.back(), "End");

    show("show Switch interfaces");
    r = lines();
    ASSERT_EQ(r.size(), 1u + 19u + 12u * 19u);
    EXPECT_EQ(r[0], "Vlan 1 is up , line protocol is down");
    EXPECT_EQ(r[1], "   Hardware is CPU Interface, address is 0005.7428.6123 (bia  0005.7428.6123)");
    EXPECT_EQ(r[5], "Encapsulation ARPA, loopback not set");
    // Two ports come before port 3, so it starts at 20 + 38 = 58.
    const std::size_t port3 = 20 + 2 * 19;
    EXPECT_EQ(r[port3], "GigabitEthernet0/3 is up , line protocol is down");
    EXPECT_EQ(r[port3 + 2],
              "  MTU 1500 bytes, BW 10000 Kbit, DLY 1000 usec,    reliability 255/255, txload 1/255, rxload 1/255");
    EXPECT_EQ(r[port3 + 3], "Full -duplex , 100 -speed");
    EXPECT_EQ(r[port3 + 4], " Encapsulation ARPA, loopback not set");
    EXPECT_EQ(r[20], "GigabitEthernet0/1 is  , line protocol is ");  // no settings: nothing in their place
    EXPECT_TRUE(app_.state.out.paging_active);

    // Another switch model takes the template.
    exec("UPDATE device SET Dev_cat = '2950' WHERE Device_Name = 'Sw1'");
    // The 2970's arm is still in hooks_; the changed category alone sends the show to this
    // section.
    write_templates("show Switch running-config\nfrom the template\n\n");
    show("show Switch running-config");
    EXPECT_EQ(lines(), (std::vector<std::string>{"from the template"}));
}

TEST_F(ConfigTexts, CdpListsNeighboursWithTheOwnInterface) {
    link();
    add_device(1, "2501", "R3");  // dev_no 4
    // R3 is device 4 and this interface is number 5, so R3's row in route_ip is found by ref 4
    // below.
    add_interface(4, 5, "serial0");
    exec(
        "UPDATE route_ip SET next_hop_devname = 'R3', next_hop_intname = 'serial0', int_status = 1, "
        "nw_protocol = 'r' WHERE ref = 1 AND int_name = 'ethernet0'");
    exec("UPDATE route_ip SET int_status = 1 WHERE ref = 4");
    show("show Router cdp neighbors");
    const auto r = lines();
    // Three heading lines and one line for each neighbour, in the order of R1's own interfaces.
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0], "Capability Codes: R - Router, T - Trans Bridge, B - Source Route Bridge ");
    EXPECT_EQ(r[1], "S -Switch, H - Host, i - IGMP, r - Repeater ");
    EXPECT_EQ(r[2], "Device ID      Local Intrfce         HoldTime   Capability   Platform    Port ID");
    // A link whose interface runs a routing protocol still has its neighbour.
    EXPECT_EQ(r[3],
              "R3             ethernet0             " + std::string(11, ' ') + "R             2501       serial0");
    // R2's own holdtime of 160 is printed, not R1's 180. R3 has none stored, so its line above has
    // 11 blanks there, the width of that column.
    EXPECT_EQ(r[4], "R2             serial0               160        R             2501       serial1");
    // The port must start right under its heading, which checks the widths of all the columns
    // before it.
    EXPECT_EQ(r[4].find("serial1"), r[2].find("Port ID"));

    show("show Router cdp neighbors detail");
    const auto d = lines();
    // R3 announces no address: its block has no address line.
    ASSERT_EQ(d.size(), 9u);
    EXPECT_EQ(d[0], "Device ID: R3");
    EXPECT_EQ(d[1], "Platform:   2501");
    EXPECT_EQ(std::vector<std::string>(d.begin() + 4, d.end()),
              (std::vector<std::string>{"Device ID: R2", "IP address: 10.1.1.2", "Platform:   2501",
                                        "Interface:  serial0,  Port ID: serial1", "Holdtime:   160 sec"}));
}

// A neighbour announces its hostname, not the name the network file gives
// the device; a subinterface shares its interface's link and lists nothing
// of its own.
TEST_F(ConfigTexts, CdpNamesTheNeighbourByItsHostname) {
    link();
    exec("INSERT INTO routervariables (Config_Variable) VALUES ('hostname')");
    set_setting("R2", "hostname", "Boston");
    // This row is up and leads to the same neighbour, so listing it would name R2 a second time
    // and make five lines instead of four.
    exec("INSERT INTO route_ip (int_name, ip, mask, ref, next_hop_devname, next_hop_intname, next_hopip, int_status) "
         "VALUES ('serial0.1', '10.2.2.1', '255.255.255.0', 1, 'R2', 'serial1', '10.1.1.2', 1)");
    show("show Router cdp neighbors");
    const auto r = lines();
    ASSERT_EQ(r.size(), 4u);
    // Only the printed name changes: the holdtime and the platform are still found under the
    // device name R2.
    EXPECT_EQ(r[3], "Boston         serial0               160        R             2501       serial1");
    show("show Router cdp neighbors detail");
    const auto d = lines();
    ASSERT_EQ(d.size(), 5u);
    EXPECT_EQ(d[0], "Device ID: Boston");
    // A device without a hostname is named as the network names it.
    set_setting("R2", "hostname", "");
    show("show Router cdp neighbors detail");
    EXPECT_EQ(lines().front(), "Device ID: R2");
}

TEST_F(ConfigTexts, CdpHidesLinksThatAreDownOrUnattached) {
    link();
    exec("UPDATE route_ip SET int_status = 0 WHERE ref = 2");  // neighbour's end down
    show("show Router cdp neighbors");
    // Three lines are the heading alone.
    EXPECT_EQ(lines().size(), 3u);
    // Brings R2's end up again, so that the next update leaves R1's end as the only one down.
    link();
    exec("UPDATE route_ip SET int_status = 0 WHERE ref = 1");  // own end down
    show("show Router cdp neighbors");
    EXPECT_EQ(lines().size(), 3u);
    // R1's end is up again but names no neighbour. The detail form has no heading, so it prints
    // nothing at all.
    exec("UPDATE route_ip SET int_status = 1, next_hop_devname = 'UA' WHERE ref = 1");
    show("show Router cdp neighbors detail");
    EXPECT_TRUE(lines().empty());
    // A neighbour name too wide for its column stays apart from the next one.
    exec("UPDATE device SET Dev_cat = 'Work Station' WHERE Device_Name = 'R2'");
    link();
    show("show Router cdp neighbors");
    // Work Station has 12 characters and the column 11, so a single blank is added and the port
    // moves two places to the right.
    EXPECT_EQ(lines()[3], "R2             serial0               160        R             Work Station serial1");
}

TEST_F(ConfigTexts, ProtocolsAndControllers) {
    show("show Router protocols");
    // The status and the protocol are printed separately, as serial0 is up with its protocol down.
    // R2's serial1 is not listed.
    EXPECT_EQ(lines(), (std::vector<std::string>{"Global values:", "Internet Protocol routing is enabled",
                                                 "ethernet0 is up , line protocol is up",
                                                 "serial0 is up , line protocol is down"}));
    app_.state.device.current_device = "R9";
    show("show Router protocols");
    // The two fixed lines are printed even for a device without interfaces.
    EXPECT_EQ(lines().size(), 2u);

    app_.state.device.current_device = "R1";
    // The cable end comes from this table, and an interface without a row reads DTE. serial 1 and
    // ethernet 7 are not interfaces of R1 here and are answered all the same.
    exec("INSERT INTO dev_conntype VALUES ('R1', 'serial0', 'DCE')");
    // The unit is read from the typed text, joined to the name or apart from it, while expanded is
    // the full interface word that goes into the word list.
    struct Case {
        const char *typed, *expanded, *unit, *cable;
    } cases[] = {
        {"show controllers serial 0", "serial", "0", "DCE"},     {"sh contr s 0", "serial", "0", "DCE"},
        {"show controllers serial0", "serial", "0", "DCE"},      {"show controllers serial 1", "serial", "1", "DTE"},
        {"show controllers ethernet 7", "ethernet", "7", "DTE"},
    };
    for (const auto& c : cases) {
        show("show Router controller", c.typed, {"show", "controller", c.expanded});
        EXPECT_EQ(lines(), (std::vector<std::string>{
                               std::string("HD unit ") + c.unit + ", idb = 0x1DBFEC, driver structure at 0x1E35D0",
                               std::string("buffer size 1524 HD unit ") + c.unit + ", V.35 " + c.cable + " cable",
                               "<-- output omitted -->"}))
            << c.typed;
    }
}

TEST_F(ConfigTexts, WriteMemoryOfARouterAndErase) {
    // The password has a quote in it, so the text that is stored later has one too and would break
    // an SQL statement that it was pasted into.
    set_setting("R1", "lineconsole_pass", "con'1");
    // R2's text is in the same row as R1's, in another column, so a write or an erase that hit the
    // whole row would destroy it.
    set_setting("R2", "startup-config", "kept");
    app_.state.device.current_dev_cat = "Router";
    cmd_write_memory(app_);
    // Unlike the running text, this one repeats the hostname line before each interface. Line
    // breaks go before the blocks and not after them, so the text ends without one.
    const std::string expected =
        "Current Configuration: 500 bytes\r\nversion 12.0\r\nservice timestamps debug uptime\r\n"
        "service timestamps log uptime\r\nno service password-encryption\r\n!"
        "\r\nhostname R1\r\ninterface ethernet0\r\nip address 192.168.1.1\r\nmask address 255.255.255.0"
        "\r\nipv6 address Not Set\r\nipv6 mask address Not Set\r\ndescription R1's LAN"
        "\r\nhostname R1\r\ninterface serial0\r\nip address 10.1.1.1\r\nmask address 255.255.255.252"
        "\r\nipv6 address Not Set\r\nipv6 mask address Not Set\r\ndescription "
        "\r\nline cons 0\r\nPassword con'1\r\nlogin\r\nline aux 0\r\nline vty 0 4";
    EXPECT_EQ(stored("R1"), expected);
    // A second write must replace the stored text and not add to it.
    cmd_write_memory(app_);
    EXPECT_EQ(stored("R1"), expected);
    EXPECT_EQ(stored("R2"), "kept");

    // show startup-config prints the stored text through its template section.
    write_templates("show Router startup-config\n$startup-config\n\n");
    show("show Router startup-config");
    // One template field spreads over as many lines as its value has: 6 of header, 7 for each of
    // the two interfaces and 5 for the line blocks, 25 in all.
    ASSERT_EQ(lines().size(), 25u);
    EXPECT_EQ(lines()[0], "Current Configuration: 500 bytes");
    EXPECT_EQ(lines()[24], "line vty 0 4");

    cmd_erase_startup_config(app_, "startup-config");
    // Erasing stores this message in place of the text, so the show that follows prints it through
    // the same template without a case of its own.
    EXPECT_EQ(stored("R1"), "%% Non-volatile configuration memory is not present");
    EXPECT_EQ(stored("R2"), "kept");
    show("show Router startup-config");
    EXPECT_EQ(lines(), (std::vector<std::string>{"%% Non-volatile configuration memory is not present"}));
    cmd_erase_startup_config(app_, "no-such-setting");  // changes nothing

    // A router without interface rows keeps the header alone.
    app_.state.device.current_device = "R2";
    exec("DELETE FROM int_det WHERE ref = 2");
    cmd_write_memory(app_);
    // The line blocks are left out too when there are no interfaces, and the header is followed by
    // a line break.
    EXPECT_EQ(stored("R2"), startup_config_header() + "\r\n");

    // A device without a settings column: nothing stored, nothing thrown.
    app_.state.device.current_device = "R7";
    EXPECT_NO_THROW(cmd_write_memory(app_));
    EXPECT_NO_THROW(cmd_erase_startup_config(app_, "startup-config"));
}

TEST_F(ConfigTexts, WriteMemoryOfASwitchFromTheTemplate) {
    // A title ending in |2950 is that model's own section and goes before the common one. In the
    // common section the line with a single blank is content and must not be taken for the empty
    // line that ends a section. The line whose only field is unknown is dropped whole.
    write_templates(
        "show Switch running-config\n"
        "!\n"
        "$hostname\n"
        "$no_such_setting\n"
        "interface FastEthernet0/5\n"
        " \n"
        "end\n"
        "\n"
        "show Switch running-config|2950\n"
        "model section\n"
        "\n");
    app_.state.device.current_device = "Sw1";
    app_.state.device.current_dev_cat = "Switch";
    // The switch's own section, as show running-config prints it.
    cmd_write_memory(app_);
    EXPECT_EQ(stored("Sw1"), startup_config_header() + "\r\nmodel section\r\n");
    // A model without a section of its own: the common one.
    exec("UPDATE device SET Dev_cat = '1912' WHERE Device_Name = 'Sw1'");
    cmd_write_memory(app_);
    EXPECT_EQ(stored("Sw1"), startup_config_header() + "\r\n!\r\nSw1\r\ninterface FastEthernet0/5\r\n \r\nend\r\n");
    // This model has no section of its own in the templates, so it takes the common one with the
    // port names rewritten in lower case, unlike its running configuration, which prints
    // GigabitEthernet.
    exec("UPDATE device SET Dev_cat = '2970G-24T' WHERE Device_Name = 'Sw1'");
    cmd_write_memory(app_);
    EXPECT_EQ(stored("Sw1"), startup_config_header() + "\r\n!\r\nSw1\r\ninterface gigabitethernet0/5\r\n \r\nend\r\n");
    // No section at all: the header alone, and no endless read.
    write_templates("");
    cmd_write_memory(app_);
    // Here no line break follows the header, unlike for a router without interfaces.
    EXPECT_EQ(stored("Sw1"), startup_config_header());
}

// The enable secret shows as its MD5-crypt digest, which checks against the
// secret and never holds it; the same secret reads the same each time.
TEST(EnableSecretDigest, IsTheDevicesType5Form) {
    const std::string d = enable_secret_digest("R1", "s3cretword");
    ASSERT_EQ(d.rfind("5 $1$", 0), 0u) << d;
    // The parts are 5 and a blank, then $1$, a salt of 4 characters, a $ and 22 characters of
    // hash, 32 in all.
    ASSERT_EQ(d.size(), 2u + 3u + 4u + 1u + 22u) << d;
    // crypt_r needs its work area zeroed before the first call.
    crypt_data data{};
    // crypt_r takes the method and the salt from the digest it is given, so hashing the secret
    // again must give the same string. The offset of 2 skips the 5 and its blank, which are not
    // part of the crypt form.
    EXPECT_EQ(std::string(crypt_r("s3cretword", d.c_str() + 2, &data)), d.substr(2));
    EXPECT_EQ(d.find("s3cretword"), std::string::npos);
    EXPECT_EQ(enable_secret_digest("R1", "s3cretword"), d);
    EXPECT_NE(enable_secret_digest("R1", "Class"), d);
}

// The configuration texts of routers and switches carry the enable lines,
// the banner and the line passwords, as a device lists them.
TEST_F(ConfigTexts, EnableLinesBannerAndLinePasswords) {
    // Some of these rows are there already from SetUp, so each is inserted only if it is missing.
    // ?1 is bound once and used twice.
    for (const char* name : {"enable_password", "secret_password", "banner_motd", "lineconsole_pass"})
        exec("INSERT INTO routervariables (Config_Variable) SELECT ?1 WHERE NOT EXISTS "
             "(SELECT 1 FROM routervariables WHERE Config_Variable = ?1)",
             {std::string(name)});
    // These fields stand for whole lines with their wording, not just for values. $enable_lines
    // gives none, one or two lines, and $banner_line gives none when no banner is set.
    write_templates(
        "show Switch running-config|2950\n"
        "hostname $hostname\n"
        "$enable_lines\n"
        "!\n"
        "$banner_line\n"
        "line con 0\n"
        "$con_password\n"
        "line vty 0 4\n"
        "$vty_password\n"
        " login\n"
        "end\n"
        "\n");
    exec("UPDATE device SET Dev_cat = '2950' WHERE Device_Name = 'Sw1'");
    // Two marks mean not set: nill for the secret and the password, unassigned for the banner.
    struct Case {
        const char *secret, *password, *banner;
        std::vector<std::string> enable;  // the enable lines, the digest as "5 $1$..."
    } cases[] = {
        {"nill", "nill", "unassigned", {}},
        {"s3cretword", "nill", "unassigned", {"enable secret 5 $1$"}},
        {"nill", "class", "Authorised access only", {"enable password class"}},
        {"s3cretword", "class", "Authorised access only", {"enable secret 5 $1$", "enable password class"}},
    };
    // Keeps the enable lines and cuts a secret's line after 19 characters, the length of enable
    // secret 5 $1$, because the salt and hash behind it cannot be written into the table of cases.
    auto enable_lines = [](const std::vector<std::string>& r) {
        std::vector<std::string> out;
        for (const auto& l : r)
            if (l.rfind("enable ", 0) == 0) out.push_back(l.rfind("enable secret", 0) == 0 ? l.substr(0, 19) : l);
        return out;
    };
    auto has = [](const std::vector<std::string>& r, const std::string& l) {
        return std::find(r.begin(), r.end(), l) != r.end();
    };
    // Splits at each line break and keeps what follows the last one, since a stored text may end
    // without a break and its last line would otherwise be lost.
    auto split = [](const std::string& t) {
        std::vector<std::string> out;
        std::size_t a = 0;
        for (std::size_t b; (b = t.find("\r\n", a)) != std::string::npos; a = b + 2) out.push_back(t.substr(a, b - a));
        out.push_back(t.substr(a));
        return out;
    };
    for (const auto& c : cases) {
        for (const char* dev : {"R1", "Sw1"}) {
            SCOPED_TRACE(std::string(dev) + " " + c.secret + " " + c.password);
            set_setting(dev, "secret_password", c.secret);
            set_setting(dev, "enable_password", c.password);
            set_setting(dev, "banner_motd", c.banner);
            set_setting(dev, "lineconsole_pass", "con");
            set_setting(dev, "linevty_pass", "vty");
            const bool sw = std::string(dev) == "Sw1";
            // These three have to agree: the settings are read by device name, the show goes by
            // the kind, and write memory goes by current_dev_cat.
            app_.state.device.current_device = dev;
            app_.state.device.device_kind = sw ? kSwitch : kRouter;
            app_.state.device.current_dev_cat = sw ? "Switch" : "Router";
            show(sw ? "show Switch running-config" : "show Router running-config");
            cmd_write_memory(app_);
            // The running and the stored text are built from the same settings, so one set of
            // checks serves both.
            for (const auto& r : {lines(), split(stored(dev))}) {
                EXPECT_EQ(enable_lines(r), c.enable);
                EXPECT_EQ(has(r, "banner motd ^CAuthorised access only^C"), std::string(c.banner) != "unassigned");
                for (const auto& l : r) EXPECT_EQ(l.find("s3cretword"), std::string::npos) << "the secret in the clear";
                // A switch words these lines as password with a blank in front. A router's begin
                // with Password and are checked in LineBlocksFollowThePasswords.
                if (sw) {
                    EXPECT_TRUE(has(r, " password con") && has(r, " password vty"));
                }
            }
        }
    }
    // The digest's salt comes from the device: each device's line checks
    // against the secret.
    app_.state.device.current_device = "R1";
    // The settings of the last case are still stored, so R1 has both a secret and a password here.
    show("show Router running-config");
    const auto r = lines();
    const auto line = std::find_if(r.begin(), r.end(), [](const std::string& l) { return l.rfind("enable secret", 0) == 0; });
    // Stops the test before the end iterator is dereferenced.
    ASSERT_NE(line, r.end());
    crypt_data data{};
    // The offset of 16 skips enable secret 5 and its blank, so crypt_r is given the digest from
    // $1$ on.
    EXPECT_EQ(std::string(crypt_r("s3cretword", line->c_str() + 16, &data)), line->substr(16));
    // A secret kept as its digest is listed as kept.
    const std::string kept = secret_digest("s3cretword");
    set_setting("R1", "secret_password", kept);
    show("show Router running-config");
    const auto again = lines();
    EXPECT_NE(std::find(again.begin(), again.end(), "enable secret 5 " + kept), again.end());
}

TEST(GigabitInterfaceName, Rewrites) {
    // The name is made from what stands between the first slash and the next one or the end: 0/12
    // gives 12 and 0/1/3 gives 1. Without a slash the result is empty. The words before the slash
    // are not checked, so a b/ still gives a name, with nothing after its slash.
    struct Case {
        const char *line, *name;
    } cases[] = {
        {"interface FastEthernet0/12", "interface gigabitethernet0/12"},
        {"interface FastEthernet0/1/3", "interface gigabitethernet0/1"},
        {"interface Vlan1", ""},
        {"interface", ""},
        {"a b/", "interface gigabitethernet0/"},
    };
    for (const auto& c : cases) EXPECT_EQ(gigabit_interface_name(c.line), c.name) << c.line;
}

TEST_F(ConfigTexts, InstalledHandlersReachTheArms) {
    // This fills app_.hooks, not the hooks_ that SetUp filled, and the handlers are then called
    // directly instead of through the fixture's show.
    install_show(app_.hooks);
    const Handlers& h = app_.hooks.handlers;
    // A handler left unset must end the test here, before it is called below.
    ASSERT_TRUE(h.show_commands && h.cmd_write_memory && h.cmd_erase_startup_config);
    // The fixture's show is not used here, so the buffer is emptied by hand.
    app_.state.out.page_buffer.clear();
    h.show_commands(app_, "show Router protocols");
    // The text itself is checked in ProtocolsAndControllers; one line is enough to show that the
    // handler reached the arm.
    EXPECT_NE(app_.state.out.page_buffer.find("serial0 is up , line protocol is down"), std::string::npos);
    app_.state.device.current_dev_cat = "Router";
    h.cmd_write_memory(app_);
    EXPECT_EQ(stored("R1").rfind("Current Configuration: 500 bytes", 0), 0u);
    h.cmd_erase_startup_config(app_, "startup-config");
    EXPECT_EQ(stored("R1"), kErasedStartupConfig);
}

}  // namespace
}  // namespace velmora::test
