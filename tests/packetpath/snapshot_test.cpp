// Address texts and the snapshot's lookups by address and by device.
#include <gtest/gtest.h>

#include "netbuild.h"

using namespace velmora;
using velmora::test::NetBuild;

namespace {

// Pins down two things: the network text computed from an address and a mask, and which interface
// rows a snapshot built through NetBuild gives back by address or by device. Malformed input must
// yield an empty text, and a placeholder address must find no row.
TEST(AddressTexts, NetworkOfAnAddressUnderAMask) {
    struct Row {
        const char *address, *mask, *network;
    };
    for (const Row& r : std::vector<Row>{{"192.168.1.77", "255.255.255.0", "192.168.1.0"},
                                          {"10.0.0.2", "255.255.0.0", "10.0.0.0"},
                                          {"10.2.3.4", "255.255.0.0", "10.2.0.0"},
                                          {"172.16.9.9", "0.0.0.0", "0.0.0.0"},
                                          {"010.1.2.3", "255.255.255.255", "10.1.2.3"},
                                          {"10.1.1", "255.0.0.0", ""},
                                          {"10.2.3", "255.255.0.0", ""},
                                          {"10.1.1.1.1", "255.0.0.0", ""},
                                          {"10.1.1.256", "255.0.0.0", ""},
                                          {"UA", "255.0.0.0", ""},
                                          {"10.1.1.1", "UA", ""},
                                          {"10..1.1", "255.0.0.0", ""}})
        EXPECT_EQ(network_text(r.address, r.mask), r.network) << r.address << " " << r.mask;
}

TEST(Snapshot, NoAddressNamesNoRow) {
    NetBuild b;
    b.iface("R1", "serial0", "UA").up = true;
    b.iface("R1", "serial1", "unassigned").up = true;
    b.iface("R1", "serial2", "10.0.0.1");
    const NetworkSnapshot net = b.build();
    for (const char* a : {"UA", "ua", "NA", "", "Unassigned", "unassigned"}) EXPECT_EQ(net.route.by_ip(a), nullptr) << a;
    const InterfaceRow* row = net.route.by_ip("10.0.0.1");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->int_name, "serial2");
    // The two rows without an address still count here, though by_ip cannot find them.
    EXPECT_EQ(net.route.of_device("r1").size(), 3u);  // device names without regard to case
}

}  // namespace
