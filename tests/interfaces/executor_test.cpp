// The executor of router interface modes on the shipped default lab.
#include "lab.h"

using namespace velmora;

namespace {

// The class adds nothing to the IfLab fixture. It gives these tests their own suite name and
// access to helpers such as interface, ok, type, view, int_det and state. Each test types commands
// and then reads the tables back, because a reply alone doesn't show what was written.
class Executor : public test::IfLab {};

TEST_F(Executor, AddressShutdownAndRemoval) {
    interface("R1", "e0");
    // These two are ASSERTs because each line typed below acts on the current mode and interface.
    // The short name e0 must have become ethernet0, the name under which the tables are read.
    ASSERT_EQ(app.state.mode.current_prompt, "(config-if)#");
    ASSERT_EQ(app.state.mode.current_interface, "ethernet0");
    ok("ip address 10.0.0.1 255.255.255.0");
    ok("no shut");
    EXPECT_EQ(view("route_ip", "R1", "ethernet0", "ip"), "10.0.0.1");
    EXPECT_EQ(view("route_ip", "R1", "ethernet0", "mask"), "255.255.255.0");
    EXPECT_EQ(state("R1", "ethernet0"), "1");
    EXPECT_EQ(state("R1", "ethernet0"), "1");
    // The address is kept in the interface details as well as in the routing views, so a change to
    // the address command has to keep all of them in step.
    EXPECT_EQ(int_det("R1", "ethernet0", "ip_address"), "10.0.0.1");
    EXPECT_EQ(int_det("R1", "ethernet0", "mask_address"), "255.255.255.0");
    EXPECT_EQ(int_det("R1", "ethernet0", "shutdown"), "up");
    EXPECT_EQ(view("ospf_ip", "R1", "ethernet0", "ip"), "10.0.0.1");
    EXPECT_EQ(view("eigrp_ip", "R1", "ethernet0", "ip"), "10.0.0.1");
    EXPECT_EQ(view("bgp_ip", "R1", "ethernet0", "ip_add"), "10.0.0.1");

    // The same address on another router is refused and changes nothing.
    interface("R2", "e0");
    EXPECT_EQ(type("ip address 10.0.0.1 255.255.255.0"), "This address is already assigned.Please choose another Address");
    // UA is what an interface without an address reads as. Finding it in both places shows that
    // the refusal came before the first write.
    EXPECT_EQ(view("route_ip", "R2", "ethernet0", "ip"), "UA");
    EXPECT_EQ(int_det("R2", "ethernet0", "ip_address"), "UA");

    // Removed on R1, it is free for R2.
    interface("R1", "e0");
    ok("no ip address");
    EXPECT_EQ(view("route_ip", "R1", "ethernet0", "ip"), "UA");
    // The BGP view calls its address column ip_add, not ip, so removal has to cover it separately.
    EXPECT_EQ(view("bgp_ip", "R1", "ethernet0", "ip_add"), "UA");
    EXPECT_EQ(int_det("R1", "ethernet0", "ip_address"), "UA");
    interface("R2", "e0");
    ok("ip address 10.0.0.1 255.255.255.0");
    EXPECT_EQ(view("route_ip", "R2", "ethernet0", "ip"), "10.0.0.1");

    // shutdown takes the interface down.
    ok("shutdown");
    // The details hold the words up and down, while state answers with 1 and 0. Both must turn
    // over together.
    EXPECT_EQ(int_det("R2", "ethernet0", "shutdown"), "down");
    EXPECT_EQ(state("R2", "ethernet0"), "0");
}

TEST_F(Executor, ReplacedAndRepeatedAddresses) {
    interface("R1", "s0");
    ok("ip address 10.1.1.1 255.255.255.252");
    // The interface's own address may be given again.
    ok("ip address 10.1.1.1 255.255.255.252");
    // The new address is typed over the old one with no removal in between, so the command itself
    // has to release 10.1.1.1. With this mask the two lie in different subnets, .0 to .3 and .4 to
    // .7.
    ok("ip address 10.1.1.5 255.255.255.252");
    // The replaced address is free again, on another device too.
    interface("R2", "s1");
    ok("ip address 10.1.1.1 255.255.255.252");
    EXPECT_EQ(view("route_ip", "R2", "serial1", "ip"), "10.1.1.1");
    // An address handed out by a DHCP pool stays refused.
    app.state.net.used_addresses = {"192.168.5.9", ""};
    EXPECT_EQ(type("ip address 192.168.5.9 255.255.255.0"),
              "This address is already assigned to some other device or interface through DHCP pool, choose another address");
}

TEST_F(Executor, DhcpLeaseBlocksTheAddress) {
    app.db.exec("INSERT INTO dhcp_info_tbl (ref, int_name, ip_add) SELECT dev_no, 'ethernet0', '172.16.0.9' "
                "FROM rout_dev_def WHERE dev_name = 'R1'");
    interface("R1", "e0");
    EXPECT_EQ(type("ip address 10.9.9.1 255.255.255.0"),
              "Address is already assigned to this interface through DHCP server,first remove that address using no "
              "ip address dhcp command");
    EXPECT_EQ(view("route_ip", "R1", "ethernet0", "ip"), "UA");
    // Another interface has no lease.
    interface("R1", "s0");
    // This is the very address refused on ethernet0, so the refused attempt must not have marked
    // it as used.
    ok("ip address 10.9.9.1 255.255.255.0");
}

TEST_F(Executor, SerialSettings) {
    interface("R1", "s0");
    ok("clock rate 64000");
    ok("bandwidth 128");
    // The apostrophe would end a quoted SQL string early if the text were pasted in as it stands,
    // so the description has to come back whole.
    ok("description R1's link to R2");
    ok("keepalive 20");
    EXPECT_EQ(int_det("R1", "serial0", "clock_rate"), "64000");
    EXPECT_EQ(int_det("R1", "serial0", "bandwidth"), "128");
    EXPECT_EQ(int_det("R1", "serial0", "description"), "R1's link to R2");
    EXPECT_EQ(int_det("R1", "serial0", "keepalive"), "20");
    ok("no clock rate");
    ok("no bandwidth");
    // The removal commands name no value, and the columns go back to the text Not Set, not to an
    // empty string.
    EXPECT_EQ(int_det("R1", "serial0", "clock_rate"), "Not Set");
    EXPECT_EQ(int_det("R1", "serial0", "bandwidth"), "Not Set");
    ok("no cdp enable");
    EXPECT_EQ(int_det("R1", "serial0", "cdp"), "disabled");
    ok("cdp enable");
    EXPECT_EQ(int_det("R1", "serial0", "cdp"), "enabled");

    ok("encapsulation frame-relay");
    EXPECT_EQ(int_det("R1", "serial0", "encap_short"), "framerelay");
    // With no type word the frame type becomes zelta. Naming ietf in a second command replaces it
    // without removing the encapsulation first.
    EXPECT_EQ(int_det("R1", "serial0", "frame_type"), "zelta");
    ok("encapsulation frame-relay ietf");
    EXPECT_EQ(int_det("R1", "serial0", "frame_type"), "ietf");
    ok("frame-relay lmi-type ansi");
    EXPECT_EQ(int_det("R1", "serial0", "lmi_type"), "ansi");
    ok("encapsulation ppp");
    EXPECT_EQ(int_det("R1", "serial0", "encap_short"), "ppp");
}

TEST_F(Executor, SerialOnlyCommandsRefusedElsewhere) {
    interface("R1", "e0");
    EXPECT_EQ(type("encapsulation frame-relay"), "Command Not Found");
    EXPECT_EQ(int_det("R1", "ethernet0", "encap_short"), "Not Set");
    EXPECT_EQ(type("frame-relay lmi-type ansi"), "Command Not Found");
    // The LMI type reads zelta here, not Not Set, so that is the value the refused ansi must leave
    // in place.
    EXPECT_EQ(int_det("R1", "ethernet0", "lmi_type"), "zelta");
    // ISDN commands belong to ISDN interfaces and write nothing elsewhere.
    EXPECT_EQ(type("isdn switch-type basic-5ess"), "Command Not Found");
    EXPECT_EQ(int_det("R1", "ethernet0", "isdn_switch_type"), "Not Set");
}

TEST_F(Executor, LoopbackShutsDownAndComesBack) {
    on("R1", "(config)#");
    ok("interface loopback 0");
    ASSERT_EQ(app.state.mode.current_prompt, "(config-if)#");
    ASSERT_NE(int_det("R1", "loopback0", "shutdown"), "<none>") << "the loopback has no row";
    ok("no shutdown");
    EXPECT_EQ(app.state.mode.current_interface, "loopback0");
    EXPECT_EQ(int_det("R1", "loopback0", "shutdown"), "up");
    EXPECT_EQ(state("R1", "loopback0"), "1");
    ok("shutdown");
    EXPECT_EQ(int_det("R1", "loopback0", "shutdown"), "down");
    EXPECT_EQ(state("R1", "loopback0"), "0");
    // Bringing it up a second time starts from a state known to be down, which the first no
    // shutdown doesn't prove.
    ok("no shutdown");
    EXPECT_EQ(state("R1", "loopback0"), "1");
}

TEST_F(Executor, NeighbourNextHopFollowsTheAddress) {
    interface("R1", "s0");
    ok("ip address 10.1.1.1 255.255.255.252");
    // The commands run on R1 but the rows read belong to R2, whose serial0 is wired to R1. All
    // four views keep their own copy of the next hop, and the streamed name tells which one is
    // behind.
    for (auto v : {"route_ip", "ospf_ip", "eigrp_ip", "bgp_ip"}) {
        EXPECT_EQ(view(v, "R2", "serial0", "next_hopip"), "10.1.1.1") << v;
        EXPECT_EQ(view(v, "R2", "serial0", "next_hopmask"), "255.255.255.252") << v;
    }
    ok("no ip address");
    for (auto v : {"route_ip", "ospf_ip", "eigrp_ip", "bgp_ip"}) {
        EXPECT_EQ(view(v, "R2", "serial0", "next_hopip"), "UA") << v;
        // The wire stays.
        EXPECT_EQ(view(v, "R2", "serial0", "next_hop_devname"), "R1") << v;
    }
}

}  // namespace

namespace {

// A learner's session from the user prompt, as the console hands the lines over.
TEST_F(Executor, LearnerSession) {
    // The session starts at the user prompt, so the mode changes come from typed commands and not
    // from the helpers.
    on("R1", ">");
    ok("en");
    EXPECT_EQ(type("conf t"), "Enter configuration commands, one per line.  End with CNTL/Z.");
    ASSERT_EQ(app.state.mode.current_prompt, "(config)#");
    ok("int e0");
    ok("ip address 10.0.0.1 255.255.255.0");
    ok("no shut");
    EXPECT_EQ(int_det("R1", "ethernet0", "shutdown"), "up");
    // This is typed while still in ethernet0, so an interface command must be accepted inside
    // interface mode and move the session on.
    ok("int s0");
    ASSERT_EQ(app.state.mode.current_interface, "serial0");
    ok("clock rate 64000");
    ok("encapsulation frame-relay");
    ok("frame-relay lmi-type ansi");
    EXPECT_EQ(int_det("R1", "serial0", "clock_rate"), "64000");
    EXPECT_EQ(int_det("R1", "serial0", "encap_short"), "framerelay");
    // Bad words get the device's answers and write nothing.
    for (const char* line : {"clock rate fast", "encapsulation frame-relay bogus", "frame-relay lmi-type xyz",
                             "ip address 10.0.0.300 255.255.255.0", "ip address 10.0.0.3"}) {
        std::string a = type(line);
        // Either answer passes for each line. The bad lines include an octet above 255 (300) and
        // an address without its mask.
        EXPECT_TRUE(a == "Command Not Found" || a == "incomplete command") << line << " -> " << a;
    }
    // These are the values set before the bad lines: 64000 as typed, zelta from the encapsulation
    // without a type word, and ansi. The address is UA because serial0 was never given one.
    EXPECT_EQ(int_det("R1", "serial0", "clock_rate"), "64000");
    EXPECT_EQ(int_det("R1", "serial0", "frame_type"), "zelta");
    EXPECT_EQ(int_det("R1", "serial0", "lmi_type"), "ansi");
    EXPECT_EQ(view("route_ip", "R1", "serial0", "ip"), "UA");
    ok("exit");
    // This works only while serial0 has no address or map of its own, since either makes the
    // command refuse a subinterface.
    ok("interface serial0.102 point-to-point");
    ASSERT_EQ(app.state.mode.current_prompt, "(config-subif)#");
    ok("ip address 10.1.1.1 255.255.255.252");
    ok("frame-relay interface-dlci 102");
    // The map table stores only the part after the dot, here 102, while the route view uses the
    // full name serial0.102. The DLCI has the same number but is a separate column.
    EXPECT_EQ(q("SELECT dlci_num FROM frame_map_def WHERE subint_num = '102'"), "102");
    EXPECT_EQ(view("route_ip", "R1", "serial0.102", "ip"), "10.1.1.1");
}

}  // namespace
