// LAN attachment tables after address changes, and their lookups.
#include "lab.h"

using namespace velmora;

namespace {

// Checks eth_iplist and sw_riplist in two ways: by typing addresses through the fixture's console,
// and by writing cabling rows straight into the database and calling rebuild_lan_tables. Typed
// address commands are expected to refresh both tables on their own, while edits made by SQL show
// only after the rebuild call. Each test starts from its own copy of the seed database, but steps
// within a test build on the rows left by earlier ones.
class Lan : public test::IfLab {};

TEST_F(Lan, RouterAddressReachesTheSwitchLan) {
    on("WS1", ":");
    ok("ip address 10.0.0.9 255.255.255.0");
    interface("R1", "e0");
    ok("ip address 10.0.0.1 255.255.255.0");
    EXPECT_EQ(q("SELECT count(*) FROM eth_iplist WHERE master_ip = '10.0.0.1' AND sub_ip = '10.0.0.9'"), "1");
    auto masters = eth_masters_of_address(app, "10.0.0.9", "WS1");
    // Fatal on a wrong size, because masters[1] is indexed next.
    ASSERT_EQ(masters.size(), 2u);
    EXPECT_EQ(masters[1], "10.0.0.1");
    // The rows that name R1's ethernet0 carry the new address.
    EXPECT_EQ(q("SELECT count(*) FROM sw_riplist WHERE mast_dev = 'R1' AND mast_int = 'ethernet0' AND mast_ip <> '10.0.0.1'"), "0");
    // Without a matching row the zero count above would pass on an empty set.
    EXPECT_NE(q("SELECT count(*) FROM sw_riplist WHERE mast_dev = 'R1' AND mast_int = 'ethernet0'"), "0");
    // switch_attached_routers is given no device, and interface() left R1 as the current one.
    app.state.device.current_device = "WS1";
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
    // Emptied so that the rows counted below can only come from the calls under test.
    app.db.exec("DELETE FROM eth_iplist");
    eth_iplist_add_device(app, "10.0.0.50", "255.255.255.0");
    EXPECT_EQ(q("SELECT count(*) FROM eth_iplist WHERE sub_ip = '10.0.0.50'"), "2");
    eth_iplist_add_device(app, "10.9.0.50", "255.255.255.0");
    EXPECT_EQ(q("SELECT count(*) FROM eth_iplist WHERE sub_ip = '10.9.0.50'"), "0");
}

}  // namespace

namespace {

// A host three switches away from its router: WS1 - SWA - SWB - SWC - R1.
TEST_F(Lan, RouterSeveralSwitchesAway) {
    auto& db = app.db;
    db.exec("INSERT INTO device (\"index\", Dev_cat, Device_Name) VALUES (2, '2950', 'SWA'), (2, '2950', 'SWB'), "
            "(2, '2950', 'SWC')");
    db.exec("INSERT INTO rout_dev_def VALUES (11, 'SWA'), (12, 'SWB'), (13, 'SWC')");
    // Writes one direction of a cable; a link between two switches takes two calls, one from each
    // end.
    auto link = [&](int ref, const char* name, const char* nh_dev, const char* nh_int, const char* nh_ip,
                    const char* nh_mask) {
        db.exec("INSERT INTO route_ip_def (int_name, ref, next_hop_devname, next_hop_intname, next_hopip, next_hopmask) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                {name, static_cast<std::int64_t>(ref), nh_dev, nh_int, nh_ip, nh_mask});
    };
    link(11, "fastethernet0/1", "WS1", "ethernet0", "UA", "UA");
    link(11, "fastethernet0/2", "SWB", "fastethernet0/1", "UA", "UA");
    link(12, "fastethernet0/1", "SWA", "fastethernet0/2", "UA", "UA");
    link(12, "fastethernet0/2", "SWC", "fastethernet0/1", "UA", "UA");
    link(13, "fastethernet0/1", "SWB", "fastethernet0/2", "UA", "UA");
    link(13, "fastethernet0/2", "R1", "ethernet0", "10.0.0.1", "255.255.255.0");
    db.exec("UPDATE route_ip_def SET next_hop_devname = 'SWA', next_hop_intname = 'fastethernet0/1', ip = '10.0.0.9', "
            "mask = '255.255.255.0' WHERE int_name = 'ethernet0' AND ref = (SELECT dev_no FROM rout_dev_def WHERE dev_name = 'WS1')");
    rebuild_lan_tables(app, false);
    EXPECT_EQ(q("SELECT count(*) FROM eth_iplist WHERE master_ip = '10.0.0.1' AND sub_ip = '10.0.0.9'"), "1");
    // A loop among the switches ends too.
    link(13, "fastethernet0/3", "SWA", "fastethernet0/3", "UA", "UA");
    // Closes the ring SWA - SWB - SWC - SWA, so a walk that forgot where it had been would never
    // return.
    link(11, "fastethernet0/3", "SWC", "fastethernet0/3", "UA", "UA");
    // Cuts R1 off, leaving the ring without a router: the rebuild must also drop the host's
    // earlier pair.
    db.exec("UPDATE route_ip_def SET next_hop_devname = 'UA' WHERE ref = 13 AND int_name = 'fastethernet0/2'");
    rebuild_lan_tables(app, false);
    EXPECT_EQ(q("SELECT count(*) FROM eth_iplist WHERE sub_ip = '10.0.0.9'"), "0");
}

}  // namespace
