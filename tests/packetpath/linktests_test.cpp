// The link tests of the path search: address arithmetic, the subnet test of
// a link, the markers of the console device and the OSPF area crossing.
#include <gtest/gtest.h>

#include "netbuild.h"

using namespace velmora;
using velmora::test::NetBuild;

namespace {

TEST(AddressTexts, NetworkOfAnAddressUnderAMask) {
    struct Row {
        const char *address, *mask, *network;
    };
    for (const Row& r : std::vector<Row>{{"192.168.1.77", "255.255.255.0", "192.168.1.0"},
                                          {"10.0.0.2", "255.255.0.0", "10.0.0.0"},
                                          {"010.1.2.3", "255.255.255.255", "10.1.2.3"},
                                          {"10.1.1", "255.0.0.0", ""},
                                          {"10.1.1.1.1", "255.0.0.0", ""},
                                          {"10.1.1.256", "255.0.0.0", ""},
                                          {"UA", "255.0.0.0", ""},
                                          {"10.1.1.1", "UA", ""},
                                          {"10..1.1", "255.0.0.0", ""}})
        EXPECT_EQ(network_text(r.address, r.mask), r.network) << r.address << " " << r.mask;

    EXPECT_TRUE(ip_in_network("10.2.3.4", "10.2.0.0", "255.255.0.0"));
    EXPECT_TRUE(ip_in_network("172.16.9.9", "0.0.0.0", "0.0.0.0"));
    EXPECT_FALSE(ip_in_network("10.3.3.4", "10.2.0.0", "255.255.0.0"));
    EXPECT_FALSE(ip_in_network("10.2.3", "10.2.0.0", "255.255.0.0"));
}

TEST(LinkTests, SubnetOfALinkEachEndUnderItsOwnMask) {
    NetBuild b;
    b.iface("R1", "serial0", "10.0.0.1", "255.255.255.0");
    b.iface("R2", "serial0", "10.0.0.2", "255.255.0.0");
    b.iface("R1", "serial1", "10.5.0.1");
    b.iface("R3", "serial0", "10.6.0.2");
    b.iface("R1", "serial2", "10.7.0.1");
    // link() finds its ends by address and throws when one is missing, so the interfaces have to
    // be added first. serial2 stays out and its far address stays UA.
    b.link("10.0.0.1", "10.0.0.2").link("10.5.0.1", "10.6.0.2");
    const NetworkSnapshot net = b.build();
    EXPECT_TRUE(link_subnet_matches(net, "10.0.0.1"));
    EXPECT_TRUE(link_subnet_matches(net, "10.0.0.2"));
    EXPECT_FALSE(link_subnet_matches(net, "10.5.0.1"));  // two subnets
    EXPECT_FALSE(link_subnet_matches(net, "10.7.0.1"));  // no neighbour
    EXPECT_FALSE(link_subnet_matches(net, "10.9.9.9"));  // no interface
    EXPECT_FALSE(link_subnet_matches(net, "UA"));
}

TEST(LinkTests, NoAddressNamesNoInterface) {
    NetBuild b;
    // Both unaddressed interfaces are up, so a false result below comes from the address text and
    // not from the interface's state.
    b.iface("R1", "serial0", "UA").up = true;
    b.iface("R1", "serial1", "unassigned").up = true;
    b.iface("R1", "serial2", "10.0.0.1");
    const NetworkSnapshot net = b.build();
    for (const char* a : {"UA", "ua", "NA", "", "Unassigned", "unassigned"}) EXPECT_FALSE(interface_is_up(net, a)) << a;
    EXPECT_TRUE(interface_is_up(net, "10.0.0.1"));
    // Rows without an address still count for their device. The hosts that build() cables to
    // unlinked interfaces are devices of their own and add nothing here.
    EXPECT_EQ(net.route.of_device("r1").size(), 3u);  // device names without regard to case
}

TEST(LinkTests, MarkersOfTheConsoleDevice) {
    NetBuild b;
    b.iface("R1", "serial0", "10.0.0.1");
    b.iface("R2", "serial0", "10.0.0.2");
    b.iface("R3", "serial0", "10.0.0.3");
    b.static_route("R3", "10.1.0.0", "255.255.0.0", "10.0.0.1");
    struct Row {
        const char* value;
        const char* marker;
    };
    for (const Row& r : std::vector<Row>{{"10.0.0.9", "dr"},
                                          {"UNASSIGNED", "dr"},
                                          {"UA", ""},
                                          {"NA", ""},
                                          {"", ""},
                                          {"Unassigned", ""},
                                          {"unassigned", ""}}) {
        // Each row sets its gateway on a copy, which leaves b without one for the snapshot built
        // after the loop.
        NetBuild c = b;
        c.gateway("R1", r.value);
        EXPECT_EQ(default_route_marker(c.build(), "R1"), r.marker) << r.value;
    }
    const NetworkSnapshot net = b.build();
    EXPECT_EQ(default_route_marker(net, "R9"), "");  // no settings column
    EXPECT_EQ(static_route_marker(net, "R3"), "sr");
    EXPECT_EQ(static_route_marker(net, "R2"), "");
}

TEST(LinkTests, AreaCrossing) {
    struct Row {
        AreaSide arrival, onward;
        bool allowed;
    };
    // Direction counts: S to T passes, T to N does not. Two unset areas compare as the same area,
    // so the last row passes even without a backbone connection.
    const std::vector<Row> rows{
        {{0, "N", true}, {0, "S", false}, true},                      // one area
        {{0, "N", true}, {1, "S", true}, true},                       // (i)
        {{0, "S", true}, {1, "T", true}, true},                       // (ii)
        {{0, "T", true}, {1, "N", true}, false},                      // out of a totally stubby area
        {{0, "N", false}, {1, "N", true}, false},                     // no backbone connection
        {{0, "N", false}, {1, "N", true, true}, true},                // (iii) virtual link
        {{0, "N", true}, {1, "N", true, true}, true},                 // both on the backbone anyway
        {{std::nullopt, "N", false}, {std::nullopt, "N", false}, true},  // both unset
    };
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(area_crossing_allowed(rows[i].arrival, rows[i].onward), rows[i].allowed) << "row " << i;
}

}  // namespace
