// Frame-relay maps and subinterfaces on the shipped default lab.
#include "common/linkverdict.h"
#include "lab.h"

using namespace velmora;

namespace {

// The fixture adds a row counter for the map table, where both the maps of physical interfaces and
// the subinterfaces are kept.
class Frame : public test::IfLab {
protected:
    // The condition goes into the query as it stands, and the count comes back as text. It covers
    // all devices, so a condition without a router also counts the rows of the others. Expecting 1
    // proves both that the row exists and that it isn't doubled.
    std::string maps(const std::string& where) {
        return q("SELECT count(*) FROM frame_map_def WHERE " + where);
    }
};

TEST_F(Frame, MapsOfAPhysicalInterface) {
    interface("R1", "s0");
    ok("encapsulation frame-relay");
    ok("frame-relay map ip 10.1.1.2 102 broadcast");
    // A map on the physical interface marks the subinterface columns NA, and so does a type that
    // wasn't typed. The word broadcast is stored as 1.
    EXPECT_EQ(maps("subint_num = 'NA' AND subint_ip = 'NA' AND subint_mask = 'NA' AND protocol_name = 'ip' AND "
                   "dest_ipadd = '10.1.1.2' AND dlci_num = 102 AND broadcast = 1 AND frame_type = 'NA'"),
              "1");
    // The destination is new and only DLCI 102 repeats, so the number alone decides the refusal.
    EXPECT_EQ(type("frame-relay map ip 10.1.1.3 102"),
              "This DLCI number has been assigned,Please choose another DLCI number");
    ok("frame-relay map ip 10.1.1.3 103 ietf");
    ok("frame-relay map ip 10.1.1.4 104 broadcast zelta");
    // The two optional words are independent: 103 has a type without broadcast, 104 has both.
    EXPECT_EQ(maps("dlci_num = 103 AND broadcast = 0 AND frame_type = 'ietf'"), "1");
    EXPECT_EQ(maps("dlci_num = 104 AND broadcast = 1 AND frame_type = 'zelta'"), "1");
    // The same DLCI on another router is accepted.
    interface("R2", "s0");
    ok("frame-relay map ip 10.1.1.1 102");
    EXPECT_EQ(maps("dlci_num = 102"), "2");
    // Removal needs every word as stored.
    interface("R1", "s0");
    ok("no frame-relay map ip 10.1.1.2 102");
    // The command gets no complaint although nothing matched, so only the count shows that the map
    // is still there. Adding broadcast then brings it from 2 to 1, which leaves the row of R2.
    EXPECT_EQ(maps("dlci_num = 102"), "2");
    ok("no frame map ip 10.1.1.2 102 broadcast");
    EXPECT_EQ(maps("dlci_num = 102"), "1");
    // Maps belong to serial interfaces.
    interface("R1", "e0");
    EXPECT_EQ(type("frame-relay map ip 10.1.1.9 109"), "Command Not Found");
    EXPECT_EQ(maps("dlci_num = 109"), "0");
}

// The test follows one subinterface from creation to removal, and each step builds on the row left
// by the one before.
TEST_F(Frame, PointToPointSubinterface) {
    interface("R1", "s0");
    ok("encapsulation frame-relay");
    on("R1", "(config)#");
    ok("interface serial0.1 point-to-point");
    ASSERT_EQ(app.state.mode.current_prompt, "(config-subif)#");
    ASSERT_EQ(app.state.mode.subinterface_number, "1");
    // Entering it again creates nothing more.
    on("R1", "(config)#");
    ok("interface serial0.1 point-to-point");
    EXPECT_EQ(maps("subint_num = '1'"), "1");
    // A subinterface has a row in the map table and another in the route table, so entering it
    // again must find both instead of inserting.
    EXPECT_EQ(q("SELECT count(*) FROM route_ip_def WHERE int_name = 'serial0.1'"), "1");
    // A serial subinterface starts without a neighbour, unlike the Ethernet one further down,
    // which takes over the wire of its interface.
    EXPECT_EQ(view("route_ip", "R1", "serial0.1", "next_hop_devname"), "UA");

    ok("ip address 10.2.2.1 255.255.255.0");
    // The address is written to the map row as well as the route row, and both have to agree.
    EXPECT_EQ(maps("subint_num = '1' AND subint_ip = '10.2.2.1' AND subint_mask = '255.255.255.0'"), "1");
    EXPECT_EQ(view("route_ip", "R1", "serial0.1", "ip"), "10.2.2.1");
    ok("frame-relay interface-dlci 201");
    EXPECT_EQ(maps("subint_num = '1' AND dlci_num = 201"), "1");
    ok("encapsulation frame-relay");
    EXPECT_EQ(maps("subint_num = '1' AND encap_short = 'framerelay' AND frame_type = 'zelta'"), "1");
    ok("shutdown");
    // In this table shutdown is a number, 0 for shut and 1 for not shut, where the interface
    // details use words.
    EXPECT_EQ(maps("subint_num = '1' AND shutdown = 0"), "1");
    // Its own shutdown gives the administrative wording. Once that is lifted, the verdict falls
    // back to plain down because of serial0.
    EXPECT_EQ(link_verdict(app, "R1", "serial0.1").status, "administratively down");
    ok("no shutdown");
    EXPECT_EQ(maps("subint_num = '1' AND shutdown = 1"), "1");
    // Not shut, it follows its interface, which is.
    EXPECT_EQ(link_verdict(app, "R1", "serial0.1").status, "down");
    ok("description to R2");
    EXPECT_EQ(maps("subint_num = '1' AND description = 'to R2'"), "1");

    // The subinterface's address is taken: elsewhere too.
    interface("R2", "s0");
    EXPECT_EQ(type("ip address 10.2.2.1 255.255.255.0"), "This address is already assigned.Please choose another Address");

    // The DLCI of a subinterface takes part in the map check of its interface.
    interface("R1", "s0");
    // The map is typed on serial0 itself, while 201 belongs to serial0.1, so the check has to look
    // beyond the rows of the physical interface.
    EXPECT_EQ(type("frame-relay map ip 10.1.1.2 201"),
              "This DLCI number has been assigned,Please choose another DLCI number");

    // Removing the address removes the subinterface; later commands answer
    // that there is none.
    on("R1", "(config)#");
    ok("interface serial0.1 point-to-point");
    ok("no ip address");
    EXPECT_EQ(maps("subint_num = '1'"), "0");
    // Both rows must go, otherwise the name would live on in the routing table without its map
    // row.
    EXPECT_EQ(q("SELECT count(*) FROM route_ip_def WHERE int_name = 'serial0.1'"), "0");
    EXPECT_EQ(type("frame-relay interface-dlci 200"), "Please create the subinterface fiirst");
    // The address command has its own reply, different from that of the DLCI command, and the
    // texts are compared letter by letter.
    EXPECT_EQ(type("ip address 10.2.2.1 255.255.255.0"), "Please create the suninterface fiirst");
    // A row under this name would mean that the address command went on writing after the
    // subinterface was gone.
    EXPECT_EQ(q("SELECT count(*) FROM ARP WHERE int_name = 'serial0.-1'"), "0");
    // The address is free again.
    interface("R2", "s0");
    // This also shows that the refused attempt just above didn't take the address again.
    ok("ip address 10.2.2.1 255.255.255.0");
}

TEST_F(Frame, SubinterfaceRefusedOnAnAddressedOrMappedInterface) {
    interface("R1", "s0");
    // Each half of the rule is tried alone: serial0 has only a map and serial1 has only an
    // address.
    ok("frame-relay map ip 10.1.1.2 102");
    on("R1", "(config)#");
    EXPECT_EQ(type("interface serial0.1 point-to-point"),
              "Please remove the IP address and manual resolution for the interface to configure subinterface");
    // The refusal must leave the session in global configuration, or the next commands would act
    // on a subinterface that doesn't exist.
    EXPECT_EQ(app.state.mode.current_prompt, "(config)#");
    interface("R1", "s1");
    ok("ip address 10.5.5.1 255.255.255.0");
    on("R1", "(config)#");
    EXPECT_EQ(type("interface serial1.1 point-to-point"),
              "Please remove the IP address and manual resolution for the interface to configure subinterface");
}

TEST_F(Frame, EthernetSubinterfaceKeepsTheWire) {
    on("R1", "(config)#");
    ok("interface ethernet0.10");
    ASSERT_EQ(app.state.mode.current_prompt, "(config-subif)#");
    EXPECT_EQ(view("route_ip", "R1", "ethernet0.10", "next_hop_devname"), "2950");
    EXPECT_EQ(link_verdict(app, "R1", "ethernet0.10").status, "down");  // ethernet0 is shut
    ok("encapsulation dot1q 10");
    // For dot1q the number typed after it is stored in the frame type column.
    EXPECT_EQ(maps("subint_num = '10' AND encap_short = 'dot1q' AND frame_type = '10'"), "1");
    ok("ip address 10.10.0.1 255.255.255.0");
    ok("no ip address");
    // Removing the address deletes the whole subinterface here too. As it shares its neighbour
    // with ethernet0, the cleanup must not reach the far end of that wire.
    EXPECT_EQ(maps("subint_num = '10'"), "0");
    // The switch port is still wired to the router's physical interface.
    EXPECT_EQ(view("route_ip", "2950", "fastethernet0/1", "next_hop_devname"), "R1");
    EXPECT_EQ(view("route_ip", "2950", "fastethernet0/1", "next_hop_intname"), "ethernet0");
}

}  // namespace

namespace {

TEST_F(Frame, MapOfASubinterface) {
    on("R1", "(config)#");
    ok("interface serial1.5 point-to-point");
    ok("frame-relay map ip 10.3.3.2 305 broadcast ietf");
    // The map is stored in the subinterface's own row, with subint_num 5, where a physical
    // interface gets a row with NA.
    EXPECT_EQ(maps("subint_num = '5' AND protocol_name = 'ip' AND dest_ipadd = '10.3.3.2' AND dlci_num = 305 AND "
                   "broadcast = 1 AND frame_type = 'ietf'"),
              "1");
    // Taking the map off keeps the subinterface, its DLCI and its type.
    ok("no frame-relay map ip 10.3.3.2 305 broadcast");
    // Only the destination and the broadcast mark are reset. The row itself must stay, because it
    // is also the record of the subinterface.
    EXPECT_EQ(maps("subint_num = '5' AND dest_ipadd = 'UA' AND broadcast = 0 AND dlci_num = 305"), "1");
    // Without a subinterface there is nothing to map.
    ok("no ip address");
    EXPECT_EQ(type("frame-relay map ip 10.3.3.2 306"), "Please create the suninterface fiirst");
    // The refused command must not fall back to adding a map for the physical interface.
    EXPECT_EQ(maps("dlci_num = 306"), "0");
}

}  // namespace
