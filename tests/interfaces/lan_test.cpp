// LAN attachment tables after address changes, and their lookups.
#include "lab.h"

using namespace velmora;

namespace {

class Lan : public test::IfLab {};

TEST_F(Lan, RouterAddressReachesTheSwitchLan) {
    on("WS1", ":");
    ok("ip address 10.0.0.9 255.255.255.0");
    interface("R1", "e0");
    ok("ip address 10.0.0.1 255.255.255.0");
    EXPECT_EQ(q("SELECT count(*) FROM eth_iplist WHERE master_ip = '10.0.0.1' AND sub_ip = '10.0.0.9'"), "1");
    auto masters = eth_masters_of_address(app, "10.0.0.9", "WS1");
    ASSERT_EQ(masters.size(), 2u);
    EXPECT_EQ(masters[1], "10.0.0.1");
    // The rows that name R1's ethernet0 carry the new address.
    EXPECT_EQ(q("SELECT count(*) FROM sw_riplist WHERE mast_dev = 'R1' AND mast_int = 'ethernet0' AND mast_ip <> '10.0.0.1'"), "0");
    EXPECT_NE(q("SELECT count(*) FROM sw_riplist WHERE mast_dev = 'R1' AND mast_int = 'ethernet0'"), "0");
    app.state.current_device = "WS1";
    auto routers = switch_attached_routers(app);
    ASSERT_GE(routers.size(), 2u);
    EXPECT_EQ(routers[0], "");
    EXPECT_EQ(routers[1], "R1");

    // NAT on the router hides its LAN from paths that start elsewhere.
    app.db.exec("UPDATE nat_dev_def SET nat_status = 1 WHERE dev_name = 'R1'");
    EXPECT_EQ(eth_masters_of_address(app, "10.0.0.9", "WS1").size(), 1u);
    EXPECT_EQ(eth_masters_of_address(app, "10.0.0.9", "R1").size(), 2u);

    interface("R1", "e0");
    ok("no ip address");
    EXPECT_EQ(q("SELECT count(*) FROM eth_iplist WHERE master_ip = '10.0.0.1'"), "0");
    EXPECT_EQ(q("SELECT count(*) FROM sw_riplist WHERE mast_dev = 'R1' AND mast_int = 'ethernet0' AND mast_ip <> 'UA'"), "0");
    EXPECT_EQ(eth_masters_of_address(app, "10.0.0.9", "WS1").size(), 1u);
}

TEST_F(Lan, AddDeviceBySubnetAlone) {
    interface("R1", "e0");
    ok("ip address 10.0.0.1 255.255.255.0");
    interface("R2", "e0");
    ok("ip address 10.0.0.2 255.255.255.0");
    app.db.exec("DELETE FROM eth_iplist");
    eth_iplist_add_device(app, "10.0.0.50", "255.255.255.0");
    EXPECT_EQ(q("SELECT count(*) FROM eth_iplist WHERE sub_ip = '10.0.0.50'"), "2");
    eth_iplist_add_device(app, "10.9.0.50", "255.255.255.0");
    EXPECT_EQ(q("SELECT count(*) FROM eth_iplist WHERE sub_ip = '10.9.0.50'"), "0");
}

}  // namespace
