// The interface brief lists a router's subinterfaces under their interface.
#include "lab.h"

using namespace velmora;

namespace {

// Adds nothing to the shared lab fixture; it only gives these tests their own suite name.
class Brief : public test::RoutingLab {};

TEST_F(Brief, SubinterfacesFollowTheirInterfaceWithAddressAndState) {
    // A router on a stick: the interface itself keeps no address.
    on("R1", "(config)#");
    ok({"interface ethernet0", "no shutdown", "exit"});
    on("R1", "(config)#");
    // Typed with a space, "ethernet 0.10" is listed as "ethernet0.10". No "no shutdown" is entered
    // here, so the up state expected below comes without one.
    ok({"interface ethernet 0.10", "encapsulation dot1q 10", "ip address 192.168.10.1 255.255.255.0", "exit"});
    on("R1", "(config)#");
    ok({"interface ethernet 0.20", "encapsulation dot1q 20", "exit"});
    on("R1", "#");
    const std::string header = "Interface                   IP-Address     OK?   Method     Status    Protocol";
    // The whole output is compared, so row order, column padding and the two untouched serial
    // interfaces count too.
    EXPECT_EQ(show("show ip interface brief"),
              (std::vector<std::string>{header,
                                        "ethernet0                   unassigned     YES   Manual     up        up",
                                        "ethernet0.10                192.168.10.1   YES   Manual     up        up",
                                        "ethernet0.20                unassigned     YES   Manual     up        up",
                                        "serial0                     unassigned     YES   Manual     administratively down down",
                                        "serial1                     unassigned     YES   Manual     administratively down down"}));

    // A shut interface takes its subinterfaces down with it.
    on("R1", "(config)#");
    ok({"interface ethernet0", "shutdown", "exit"});
    const auto shut = show("show ip interface brief");
    // Stops the test before the indexing below can run past the end: header, ethernet0 and its two
    // subinterfaces make four lines.
    ASSERT_GE(shut.size(), 4u);
    EXPECT_EQ(shut[1], "ethernet0                   unassigned     YES   Manual     administratively down down");
    // Plain "down", not "administratively down", because the shutdown was typed on ethernet0 only;
    // the address stays listed.
    EXPECT_EQ(shut[2], "ethernet0.10                192.168.10.1   YES   Manual     down      down");
}

}  // namespace
