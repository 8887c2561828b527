/*
 * Checks the shows that go through the console router's interfaces: the brief table, template
 * sections filled in per interface, and the ARP table. SetUp gives R1 an interface without an
 * address, a plain one and one whose name fills its column, and gives R2 one that must stay out of
 * R1's lists. The values come from several tables, so a test updates one of them and runs the show
 * again. The shows must also leave the mode state as they found it.
 */
#include "show_fixture.h"

namespace velmora::test {
namespace {

class InterfaceShows : public ShowFixture {
protected:
    void SetUp() override {
        add_interface(1, 1, "ethernet0", "UA", "UA", "administratively down", "down");
        add_interface(1, 2, "serial0", "10.1.1.1", "255.255.255.0");
        add_interface(1, 3, "abcdefghijklmnopqrstuvwxyz01", "10.1.3.1", "255.255.255.0");
        add_interface(2, 4, "serial0", "10.1.1.2", "255.255.255.0");
    }
};

TEST_F(InterfaceShows, BriefTableIsPaddedToItsColumns) {
    show("show Router ip interface brief", "sh ip int br");
    // The long name has 28 characters, exactly the width of the first column, so no blank parts it
    // from 10.1.3.1. A status wider than its column is followed by a single blank. The stored UA
    // prints as unassigned.
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "Interface                   IP-Address     OK?   Method     Status    Protocol",
                           "ethernet0                   unassigned     YES   Manual     administratively down down",
                           "serial0                     10.1.1.1       YES   Manual     up        up",
                           "abcdefghijklmnopqrstuvwxyz0110.1.3.1       YES   Manual     up        up"}));

    // The hook is asked by interface name and answers UA where it has no address. Its address for
    // ethernet0 takes the place of unassigned.
    hooks_.dhcp_interface_address = [](App&, const std::string& i, const std::string&) {
        return i == "ethernet0" ? std::string("192.168.10.3") : std::string("UA");
    };
    show("show Router ip interface brief");
    EXPECT_EQ(lines()[1], "ethernet0                   192.168.10.3   YES   Manual     administratively down down");

    app_.state.device.current_device = "R3";  // no interface rows
    show("show Router ip interface brief");
    EXPECT_EQ(lines().size(), 1u);
}

TEST_F(InterfaceShows, ShowsLeaveTheInterfaceBeingConfiguredAlone) {
    // A show that loops over interfaces could leave its last one here, and the next configuration
    // command would then reach the wrong interface.
    app_.state.mode.current_interface = "serial0";
    app_.state.mode.config_prefix = "serial0";
    write_templates("show Router interfaces\n$int_name\n\n");
    for (const char* text : {"show Router ip interface brief", "show Router interfaces", "show Router arp",
                             "show Router frame-relay map", "show Router frame-relay lmi"}) {
        show(text);
        EXPECT_EQ(app_.state.mode.current_interface, "serial0") << text;
        EXPECT_EQ(app_.state.mode.config_prefix, "serial0") << text;
    }
}

TEST_F(InterfaceShows, PerInterfaceSectionsUseSettingsInterfaceAndOspfValues) {
    // ethernet0 and serial0 run OSPF in area 0; the third interface runs none.
    exec("UPDATE ospf_ip SET int_area_num = 0 WHERE ref = 1");
    // The area was set on all of R1's rows and the protocol on two of them, so an area number
    // alone must not make an interface an OSPF one.
    exec("UPDATE ospf_ip SET nw_protocol = 'o' WHERE ref = 1 AND int_name IN ('ethernet0', 'serial0')");
    exec("UPDATE ospf_dev SET device_id = '10.1.3.1' WHERE dev_name = 'R1'");
    write_templates(
        "show Router ip ospf interface\n"
        "$int_name is $line , line protocol is $prot\n"
        "  Internet Address $ip_address , Area $int_area_num\n"
        "  Router ID $device_id         , Network Type BROADCAST\n"
        "  Host $hostname      router\n"
        "  Unknown $no_such_field here\n"
        "\n"
        "show Router ip ospf virtual-links\n"
        "Virtual Link to router $vlink_to_router is down\n"
        "\n");
    show("show Router ip ospf interface");
    const auto l = lines();
    // The section has five lines and prints once for each of the two OSPF interfaces; the third
    // interface would make it 15.
    ASSERT_EQ(l.size(), 10u);
    EXPECT_EQ(l[0], "ethernet0  is administratively down , line protocol is down");
    EXPECT_EQ(l[1], "  Internet Address UA  , Area 0");
    EXPECT_EQ(l[2], "  Router ID 10.1.3.1" + std::string(21, ' ') + ", Network Type BROADCAST");
    // The run of blanks after $hostname shrinks to one, unlike the one after $device_id, which is
    // printed wide.
    EXPECT_EQ(l[3], "  Host R1 router");
    // An unknown field ends its line: the word here after it is not printed.
    EXPECT_EQ(l[4], "  Unknown ");
    EXPECT_EQ(l[5], "serial0  is up  , line protocol is up");

    // Without a virtual link the virtual-link show lists nothing.
    show("show Router ip ospf virtual-links");
    EXPECT_TRUE(lines().empty());
    exec("UPDATE ospf_dev SET virtual_link = 1, transit_area = 1, vlink_to_router = '10.1.1.2' WHERE dev_name = 'R1'");
    show("show Router ip ospf virtual-links");
    EXPECT_EQ(lines(), std::vector<std::string>{"Virtual Link to router 10.1.1.2" + std::string(11, ' ') + "is down"});
}

TEST_F(InterfaceShows, ArpTableListsEveryInterfaceWithItsCurrentEntry) {
    // The last column is the device number. The first row has an address serial0 no longer uses
    // and the third is R2's, so the second, which matches both the current address and the device,
    // is the one shown.
    exec(
        "INSERT INTO ARP VALUES ('serial0', '10.9.9.9', '00A0.c914.a1b2', 1), "
        "('serial0', '10.1.1.1', '00A0.c914.c3d4', 1), ('serial0', '10.1.1.2', '00A0.c914.e5f6', 2)");
    // The third interface has an address but no ARP row, so its address reads UA as well.
    const std::vector<std::string> want = {
        "Protocol   Address           Age (min)  Hardware Addr     Type   Interface",
        "Internet   UA                120        UA                ARPA   ethernet0",
        "Internet   10.1.1.1          120        00A0.c914.c3d4    ARPA   serial0",
        "Internet   UA                120        UA                ARPA   abcdefghijklmnopqrstuvwxyz01"};
    show("show Router arp", "show arp");
    EXPECT_EQ(lines(), want);
    show("show Router ip arp", "show ip arp");
    EXPECT_EQ(lines(), want);

    // After the address is removed the old entry is not shown as the interface's.
    exec("UPDATE route_ip SET ip = 'UA' WHERE int_name = 'serial0' AND ref = 1");
    show("show Router arp");
    EXPECT_EQ(lines()[2], "Internet   UA                120        UA                ARPA   serial0");

    app_.state.device.current_device = "R9";
    show("show Router arp");
    EXPECT_EQ(lines().size(), 1u);
}

}  // namespace
}  // namespace velmora::test
