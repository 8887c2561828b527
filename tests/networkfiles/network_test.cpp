// The default lab and its reset, clearing the loaded network, the network
// file reader and the tables derived from a network.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include <fmt/format.h>

#include "common/app.h"
#include "common/paths.h"
#include "common/text.h"
#include "interfaces/interfaces.h"
#include "networkfiles/netfile.h"
#include "networkfiles/network.h"
#include "netgen.h"
#include "support/testenv.h"

using namespace velmora;
namespace fs = std::filesystem;

namespace {

// Checks the network file code against a private copy of the seed database: resetting to the
// default lab, reading, writing and clearing a network, and the tables worked out from one. The
// fixture opens the copy in app and offers two ways in, console_start for the default lab and load
// for a file. Many tests then compare tables as text, either with literal rows or with an earlier
// snapshot of the whole database. Whether the default lab or the loaded network is worked on is
// state kept in app.state.tables, so it is selected before the calls that depend on it.
class NetworkTest : public ::testing::Test {
protected:
    // The seed beside the test program is copied, not opened, so a test's changes go into work.db
    // under its temporary root. The db directory has to exist first, because copy_file does not
    // create it.
    void SetUp() override {
        fs::create_directories(env.root() / "db");
        fs::copy_file(test::program_dir() / kSeedDatabase, env.root() / "db" / "work.db");
        app.db.open((env.root() / "db" / "work.db").string());
        app.state.tables.select_default_lab();
    }

    // Rows of a query as text: values joined by '|', NULL as \N, one row a line.
    std::string dump(const std::string& sql) {
        std::string out;
        Stmt s = app.db.prepare(sql);
        while (s.next()) {
            for (int i = 0; i < s.column_count(); ++i) {
                if (i) out += '|';
                out += s.is_null(i) ? std::string("\\N") : s.text(i);
            }
            out += '\n';
        }
        return out;
    }
    // Snapshots are compared as one string, so row order counts as much as the values; sorting by
    // rowid keeps it stable.
    std::string table(const std::string& name) { return dump(fmt::format("SELECT * FROM {} ORDER BY rowid", Db::ident(name))); }

    // Every table of the database, with its column names.
    std::map<std::string, std::string> everything() {
        std::map<std::string, std::string> all;
        Stmt t = app.db.prepare("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name");
        while (t.next()) {
            std::string name = t.text(0);
            // The column names go in front of the rows, so a column added or removed shows up as a
            // difference even when the table is empty.
            all[name] = join(app.db.column_names(name), ",") + "\n" + table(name);
        }
        return all;
    }

    fs::path write(const std::string& name, const std::string& text) {
        fs::path p = env.root() / name;
        // Binary mode keeps the line ends of the test texts as they are, also on Windows. The
        // stream is a temporary that closes at the end of the statement, so the file is complete
        // before its path is returned.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

    // What every loader does around the reader.
    void load(const fs::path& file) {
        // The set has to be chosen before delcolumn, which clears different tables for the default
        // lab and for a loaded network.
        app.state.tables.select_loaded_network();
        // A transaction that goes out of scope without commit is rolled back, so an exception from
        // openfile also brings back the rows deleted just before it.
        Transaction t(app.db);
        // delcolumn leaves the device table filled, as ClearingTheLoadedNetwork shows, so the
        // loader empties it here together with the two interface tables.
        for (const char* tname : {"device", "int_device", "int_det"}) app.db.exec(fmt::format("DELETE FROM {}", tname));
        delcolumn(app);
        openfile(app, file);
        remove_nonrouter_interface_rows(app);
        t.commit();
    }

    // The console's start on the default lab.
    void console_start() {
        app.state.tables.select_default_lab();
        renew_session_tables(app);
        // ASSERT_TRUE returns from the function it stands in and compiles only where that function
        // returns void, so this helper cannot return a value.
        ASSERT_TRUE(set_default(app));
    }

    // Members are destroyed in reverse order: app and its open database go first, then env, whose
    // root holds the database file. Swapping the two lines would reverse that.
    test::TempEnv env;
    App app;
};

// ------------------------------------------------------------ default lab

TEST_F(NetworkTest, ConsoleStartRenewsTheSessionTables) {
    // One row goes into the default lab's table and one into its loaded twin; after the renewal
    // just the first may be gone.
    app.db.exec("INSERT INTO bgp_dev_def (dev_no, dev_name) VALUES (99, 'stale')");
    app.db.exec("INSERT INTO bgp_dev (dev_no, dev_name) VALUES (98, 'loaded')");
    for (const char* t : {"eigrp_asnum", "dev_conntype"})
        app.db.exec(fmt::format("INSERT INTO {} DEFAULT VALUES", t));
    renew_session_tables(app);
    // The renewed list is a copy of rout_dev_def, with the same numbers, names and order, so the
    // stale device 99 cannot be in it.
    EXPECT_EQ(table("bgp_dev_def"), dump("SELECT dev_no, dev_name FROM rout_dev_def ORDER BY rowid"));
    EXPECT_EQ(dump("SELECT count(*) FROM bgp_ip_def"), dump("SELECT count(*) FROM route_ip_def"));
    EXPECT_EQ(dump("SELECT count(*) FROM eigrp_asnum"), "0\n");
    EXPECT_EQ(dump("SELECT count(*) FROM dev_conntype"), "0\n");
    EXPECT_EQ(dump("SELECT dev_name FROM bgp_dev WHERE dev_no = 98"), "loaded\n");  // the loaded set stays
}

TEST_F(NetworkTest, ResetGivesTheDefaultLab) {
    console_start();
    // The leading number is the kind of device and not its device number: routers have 1, the
    // switch 2 and the work station 3, while 2950 is device 5 in the tables below.
    EXPECT_EQ(table("device"),
              "1|2501|R1\n1|2501|R2\n1|2501|R3\n3|Work Station|WS1\n2|2950|2950\n");
    // The twelfth value is ref, the number of the device, and the fifteenth is the index of the
    // interface. For the first port of 2950 they are 5 and 11, and its link to R1's ethernet0
    // mirrors the first row.
    EXPECT_EQ(table("route_ip_def"),
              "d|UA|ethernet0|UA|UA|2950|fastethernet0/1|UA|UA|0|0|1|0|0|1|0|-1|-1|0|UA\n"
              "d|UA|serial0|UA|UA|R2|serial0|UA|UA|0|0|1|0|0|2|0|-1|-1|0|UA\n"
              "d|UA|serial1|UA|UA|UA|UA|UA|UA|0|0|1|0|0|3|0|-1|-1|0|UA\n"
              "d|UA|ethernet0|UA|UA|UA|UA|UA|UA|0|0|2|0|0|4|0|-1|-1|0|UA\n"
              "d|UA|serial0|UA|UA|R1|serial0|UA|UA|0|0|2|0|0|5|0|-1|-1|0|UA\n"
              "d|UA|serial1|UA|UA|R3|serial0|UA|UA|0|0|2|0|0|6|0|-1|-1|0|UA\n"
              "d|UA|ethernet0|UA|UA|UA|UA|UA|UA|0|0|3|0|0|7|0|-1|-1|0|UA\n"
              "d|UA|serial0|UA|UA|R2|serial1|UA|UA|0|0|3|0|0|8|0|-1|-1|0|UA\n"
              "d|UA|serial1|UA|UA|UA|UA|UA|UA|0|0|3|0|0|9|0|-1|-1|0|UA\n"
              "d|UA|ethernet0|UA|UA|2950|fastethernet0/2|UA|UA|0|1|4|0|0|10|0|-1|-1|0|UA\n"
              "d|UA|fastethernet0/1|UA|UA|R1|ethernet0|UA|UA|0|0|5|0|0|11|0|-1|-1|0|UA\n"
              // The seed's rows as they are: the links' state is judged where it is read.
              "d|UA|fastethernet0/2|UA|UA|WS1|ethernet0|UA|UA|0|0|5|0|0|12|0|-1|-1|0|UA\n");
    EXPECT_EQ(table("int_device"), "1|R1\n2|R2\n3|R3\n");
    // Three routers with three interfaces each give nine rows. Indexes 10 to 12 of the routing
    // view belong to WS1 and 2950, which have no interface settings and are missing from
    // int_device as well.
    EXPECT_EQ(dump(R"(SELECT "index", int_name, ip_address, mask_address, line, prot, shutdown, encap_short, ref
                      FROM int_det ORDER BY rowid)"),
              "1|ethernet0|UA|UA|down|down|down|Not Set|1\n"
              "2|serial0|UA|UA|down|down|down|Not Set|1\n"
              "3|serial1|UA|UA|down|down|down|Not Set|1\n"
              "4|ethernet0|UA|UA|down|down|down|Not Set|2\n"
              "5|serial0|UA|UA|down|down|down|Not Set|2\n"
              "6|serial1|UA|UA|down|down|down|Not Set|2\n"
              "7|ethernet0|UA|UA|down|down|down|Not Set|3\n"
              "8|serial0|UA|UA|down|down|down|Not Set|3\n"
              "9|serial1|UA|UA|down|down|down|Not Set|3\n");
    EXPECT_EQ(table("ospf_dev_def"), "1|R1|UA|0|-1|UA|\\N\n2|R2|UA|0|-1|UA|\\N\n3|R3|UA|0|-1|UA|\\N\n"
                                     "4|WS1|UA|0|-1|UA|\\N\n5|2950|UA|0|-1|UA|\\N\n");
    // Unlike int_det, this table has a row for all twelve interfaces, those of the work station
    // and the switch included.
    EXPECT_EQ(dump("SELECT ref, int_name, next_hop_dev, next_hop_intname FROM IPV_Info ORDER BY rowid"),
              "1|ethernet0|2950|fastethernet0/1\n1|serial0|R2|serial0\n1|serial1|UA|UA\n2|ethernet0|UA|UA\n"
              "2|serial0|R1|serial0\n2|serial1|R3|serial0\n3|ethernet0|UA|UA\n3|serial0|R2|serial1\n3|serial1|UA|UA\n"
              "4|ethernet0|2950|fastethernet0/2\n5|fastethernet0/1|R1|ethernet0\n5|fastethernet0/2|WS1|ethernet0\n");
    EXPECT_EQ(dump("SELECT ref, int_name, next_hop_dev, next_hop_intname FROM dhcp_info_tbl ORDER BY rowid"),
              dump("SELECT ref, int_name, next_hop_dev, next_hop_intname FROM IPV_Info ORDER BY rowid"));
    EXPECT_EQ(table("eth_iplist"), "");
    // Devices reached through a switch count too: WS1 is cabled to 2950 and 2950 to R1's
    // ethernet0, so both are listed under R1.
    EXPECT_EQ(table("sw_riplist"), "2950|UA|ethernet0|R1\nWS1|UA|ethernet0|R1\n");
    // The double quotes make 2950 a column name; without them SQL would read the number 2950 and
    // return it for each row.
    EXPECT_EQ(dump(R"(SELECT Config_Variable, R1, R2, R3, WS1, "2950" FROM routervariables_def
                      WHERE Config_Variable IN ('hostname', 'default_gateway', 'FastEthernet0/2_vlan') ORDER BY rowid)"),
              "hostname|R1|R2|R3|WS1|2950\ndefault_gateway|UA|UA|UA|UA|UA\nFastEthernet0/2_vlan|1|1|1|1|1\n");
    // The spanning tree runs: every device has its bridge settings, the
    // switch its bridge address.
    EXPECT_EQ(dump("SELECT devnum, devname, switch_priority FROM stp_info ORDER BY rowid"),
              "1|R1|32768\n2|R2|32768\n3|R3|32768\n4|WS1|32768\n5|2950|32768\n");
    EXPECT_EQ(table("switch_macaddr"), "0050.0f00.0001|2950\n");
    // Every other table of the reset's list is empty, and so is the frame-relay map.
    for (const char* t : {"vlan_info", "mac_addr", "port_security", "frame_map_def", "access_list", "Ext_Aclist",
                          "Namd_Aclist", "Namd_Aclist_Det", "staticroutedet", "ARP", "IPV6_OSPF_Info", "IPV6_rip_info",
                          "IPV6_riprouter_info", "IPV6_eigrp_info", "stp_portinfo",
                          "nat_pool", "bgp_negtbl", "rout_map_tbl", "redist_tbl", "eigrp_asnum", "nat_inout_def", "router_network"})
        EXPECT_EQ(table(t), "") << t;
}

TEST_F(NetworkTest, SeedSettingsFollowTheTemplate) {
    // Every setting name has its row in both settings tables, in the same
    // order, and every device starts with its default values.
    std::string names = dump("SELECT Config_Variable FROM config_template ORDER BY rowid");
    // The equal order matters beyond this check, because the join further down pairs settings and
    // template rows by rowid.
    EXPECT_EQ(dump("SELECT Config_Variable FROM routervariables_def ORDER BY rowid"), names);
    EXPECT_EQ(dump("SELECT Config_Variable FROM routervariables ORDER BY rowid"), names);
    auto cols = app.db.column_names("routervariables_def");
    // One column of setting names plus a pair of columns per device, the default before the
    // current value, makes an odd total. The loop below depends on this layout.
    ASSERT_EQ(cols.size() % 2, 1u);
    EXPECT_EQ(cols[2], "R1");
    // Here k is the default column of a pair and k + 1 the device's current one. IS NOT treats
    // NULL as a value, where <> would give NULL and let the row slip through. The hostname is left
    // out of the template check because it differs from device to device.
    for (std::size_t k = 1; k + 1 < cols.size(); k += 2)
        EXPECT_EQ(app.db.scalar_int(fmt::format("SELECT count(*) FROM routervariables_def r JOIN config_template t "
                                                "ON t.rowid = r.rowid WHERE r.{0} IS NOT r.{1} OR (r.{0} IS NOT "
                                                "t.\"default\" AND r.Config_Variable <> 'hostname')",
                                                Db::ident(cols[k]), Db::ident(cols[k + 1]))),
                  0)
            << cols[k + 1];
    // Interface indexes are unique, the three views list the same interfaces,
    // and every router interface row belongs to a router of the lab.
    EXPECT_EQ(app.db.scalar_int(R"(SELECT count(*) - count(DISTINCT "index") FROM route_ip_def)"), 0);
    for (const char* view : {"ospf_ip_def", "eigrp_ip_def"})
        EXPECT_EQ(dump(fmt::format(R"(SELECT "index", int_name, ref, next_hop_devname, next_hop_intname FROM {}
                                      ORDER BY rowid)", view)),
                  dump(R"(SELECT "index", int_name, ref, next_hop_devname, next_hop_intname FROM route_ip_def
                          ORDER BY rowid)"))
            << view;
    // The ref of an interface row is a router's number, which int_device_def holds in its index
    // column.
    EXPECT_EQ(app.db.scalar_int("SELECT count(*) FROM int_det_def WHERE ref NOT IN (SELECT \"index\" FROM int_device_def)"),
              0);
    EXPECT_EQ(dump(R"(SELECT "index", int_name, ref FROM int_det_def ORDER BY rowid)"),
              dump(R"(SELECT "index", int_name, ref FROM route_ip_def WHERE ref IN (SELECT "index" FROM int_device_def)
                      ORDER BY rowid)"));
    // The links of the default lab point back at each other.
    EXPECT_EQ(app.db.scalar_int(R"(SELECT count(*) FROM route_ip_def a JOIN rout_dev_def d ON d.dev_no = a.ref
                                   WHERE a.next_hop_devname <> 'UA' AND NOT EXISTS (
                                     SELECT 1 FROM route_ip_def b JOIN rout_dev_def e ON e.dev_no = b.ref
                                     WHERE e.dev_name = a.next_hop_devname AND b.int_name = a.next_hop_intname
                                       AND b.next_hop_devname = d.dev_name AND b.next_hop_intname = a.int_name))"),
              0);
}

TEST_F(NetworkTest, ResetAfterChangesRestoresTheLab) {
    console_start();
    // The reference is the result of a first reset, so the test asks for a second reset to end in
    // exactly the same database.
    auto fresh = everything();
    // This list lives in memory, outside the snapshots, so it is checked on its own further down.
    app.state.net.used_addresses = {"10.0.0.1", "10.0.0.2", ""};
    // What a learner's session leaves behind.
    for (const char* sql : {
             "UPDATE routervariables_def SET R1 = 'Core', WS1 = 'secret' WHERE Config_Variable IN ('hostname', "
             "'enable_password')",
             "UPDATE route_ip_def SET ip = '10.0.0.1', mask = '255.0.0.0', nw_protocol = 'r', int_status = 1, "
             "nat_inside_int = 1, nat_outside_int = 1, l2_isdn = 1, l2_frame = 1, in_acl_num = 5, mac_addr = "
             "'00A0.c914.a1b2' WHERE ref = 1",
             "UPDATE ospf_ip_def SET ip = '10.0.0.1', int_area_num = 0, nat_inside_int = 1, l2_frame = 1",
             "UPDATE eigrp_ip_def SET nw_protocol = 'e', nat_inside_int = 1, l2_isdn = 1, int_status = 1",
             "UPDATE bgp_ip_def SET nw_protocol = 'b', ip_add = '10.0.0.1', as_number = 100, local_pref = 300",
             "UPDATE ospf_dev_def SET device_id = '10.0.0.1'",
             "INSERT INTO route_ip_def (int_name, ref, \"index\") VALUES ('Loopback0', 1, 13)",
             "INSERT INTO ospf_ip_def (int_name, ref, \"index\") VALUES ('loopback0', 1, 13)",
             "INSERT INTO eigrp_ip_def (int_name, ref, \"index\") VALUES ('loopback0', 1, 13)",
             "INSERT INTO route_ip_def (int_name, ref) VALUES ('serial0.1', 2)",
             "INSERT INTO ospf_ip_def (int_name, ref) VALUES ('serial0.1', 2)",
             "INSERT INTO eigrp_ip_def (int_name, ref) VALUES ('serial0.1', 2)",
             "INSERT INTO frame_map_def (subint_num, ref) VALUES ('1', 5)",
             "INSERT INTO int_det (\"index\", int_name, ref) VALUES (13, 'loopback0', 1)",
             "INSERT INTO nat_inout_def (ref, inside_local) VALUES (1, '10.0.0.5')",
             "INSERT INTO eigrp_asnum VALUES (1, 100)",
             "INSERT INTO dhcp_excluded VALUES (1, '10.0.0.1', '10.0.0.9')",
             "INSERT INTO redist_metric (ref, nw_protocol, source, metric) VALUES (1, 'r', 'static', 2)",
             "INSERT INTO access_list VALUES (1, '10.0.0.0', '0.255.255.255', 0, 1)",
             "INSERT INTO vlan_info VALUES (10, 'sales', 5)",
             "INSERT INTO stp_info (devnum, devname) VALUES (5, '2950')",
             "INSERT INTO ARP VALUES ('ethernet0', '10.0.0.1', '00A0.c914.a1b2', 1)",
             "INSERT INTO eth_iplist VALUES ('10.0.0.1', '10.0.0.2')",
             "INSERT INTO IPV_Info (ref, int_name) VALUES (1, 'loopback0')",
             "DELETE FROM sw_riplist",
             "INSERT INTO device VALUES (1, '2501', 'R9')",
         })
        app.db.exec(sql);
    // The reset has to restore changed values, remove added interfaces such as loopback0 and
    // serial0.1, and also put rows back: sw_riplist was emptied above and held two rows before.
    ASSERT_TRUE(set_default(app));
    auto again = everything();
    // For a table that has vanished, operator[] gives an empty text, which differs from the column
    // names and rows kept in fresh.
    for (const auto& [name, content] : fresh) EXPECT_EQ(again[name], content) << name;
    // The list goes back to a single element; it does not become an empty vector.
    EXPECT_EQ(app.state.net.used_addresses, std::vector<std::string>{""});
    // R1's current hostname setting was changed to 'Core' above, so the name R1 has to come from
    // the default value.
    EXPECT_EQ(app.state.device.current_hostname, "R1");
}

TEST_F(NetworkTest, ConsoleDeviceFollowsTheSimulatorMode) {
    struct Case {
        bool router, sw;
        const char* device;
        const char* hostname;
        int kind;
        const char* model;
    };
    // The first device's default hostname decides in network mode; Router
    // Simulator wins when both flags are set.
    app.db.exec("UPDATE routervariables_def SET def_R1 = 'Edge' WHERE Config_Variable = 'hostname'");
    // Without a flag the hostname is the changed default, Edge. With the router flag it is the
    // device's own name, so R1 is expected there although def_R1 still says Edge.
    for (const Case& c : {Case{false, false, "R1", "Edge", kRouter, "2501"}, Case{true, false, "R1", "R1", kRouter, "2501"},
                          Case{false, true, "2950", "2950", kSwitch, "2950"}, Case{true, true, "R1", "R1", kRouter, "2501"}}) {
        app.state.session.router_sim_mode = c.router;
        app.state.session.switch_sim_mode = c.sw;
        // Kind and model are wiped before each reset, so that values left over from the previous
        // case cannot satisfy the checks.
        app.state.device.device_kind = kNoDevice;
        app.state.device.current_dev_cat.clear();
        ASSERT_TRUE(set_default(app));
        EXPECT_EQ(app.state.device.current_device, c.device);
        EXPECT_EQ(app.state.device.current_hostname, c.hostname);
        EXPECT_EQ(app.state.device.device_kind, c.kind);
        EXPECT_EQ(app.state.device.current_dev_cat, c.model);
        EXPECT_EQ(app.state.device.home_device, c.device);
        EXPECT_EQ(app.state.device.home_hostname, c.hostname);
    }
}

TEST_F(NetworkTest, FailedResetChangesNothing) {
    console_start();
    // A reset that works would wipe this address, so finding it afterwards shows that the
    // statements before the failing one were rolled back.
    app.db.exec("UPDATE route_ip_def SET ip = '10.0.0.1' WHERE ref = 1");
    auto before = everything();
    app.db.exec("DROP TABLE nat_inout_def");  // a statement late in the reset fails
    // The dropped table is missing from the later snapshot too and would compare as an empty text,
    // so it is taken out of the reference.
    before.erase("nat_inout_def");
    // A successful reset makes R1 the current device. R2 still standing afterwards shows that a
    // failed one leaves the state in memory alone as well.
    app.state.device.current_device = "R2";
    EXPECT_FALSE(set_default(app));
    auto after = everything();
    for (const auto& [name, content] : before) EXPECT_EQ(after[name], content) << name;
    EXPECT_EQ(app.state.device.current_device, "R2");
}

// ----------------------------------------------------------- the reader

TEST_F(NetworkTest, DefaultLabFileGivesTheDefaultNetwork) {
    console_start();
    // The flag names the view to build from: true for the default lab here, false for the loaded
    // network further down.
    rebuild_lan_tables(app, true);
    std::map<std::string, std::string> def;
    // The keys leave out the _def suffix, so the loaded tables can be looked up under the same
    // names in the final loop.
    for (const char* t : {"rout_dev", "route_ip", "ospf_dev", "ospf_ip", "eigrp_dev", "eigrp_ip", "nat_dev",
                          "frame_device", "frame_ip", "bgp_dev"})
        def[t] = table(std::string(t) + "_def");
    def["bgp_ip"] = dump("SELECT int_name, ip_add, mask_add, next_hop_devname, next_hop_intname, ref FROM bgp_ip_def");
    // These tables have no _def twin: the load below writes to the same ones, so their text has to
    // be taken before it.
    for (const char* t : {"device", "int_device", "int_det", "IPV_Info", "dhcp_info_tbl", "sw_riplist", "eth_iplist"})
        def[t] = table(t);
    // The columns are named one by one because routervariables_def also has a default column for
    // each device, which the loaded table lacks.
    def["settings"] = dump(R"(SELECT Config_Variable, R1, R2, R3, WS1, "2950" FROM routervariables_def ORDER BY rowid)");

    load(test::program_dir() / "quorvin.exp");
    // The reader leaves router ids, BGP rows and LAN lists to separate calls. They work from the
    // rows it has written, so they must follow load.
    device_id_populate(app);
    fill_bgp_from_routing(app);
    rebuild_lan_tables(app, false);
    link_states_store(app);
    EXPECT_EQ(app.db.column_names("routervariables"),
              (std::vector<std::string>{"Config_Variable", "R1", "R2", "R3", "WS1", "2950"}));
    std::map<std::string, std::string> loaded;
    for (const char* t : {"rout_dev", "route_ip", "ospf_dev", "ospf_ip", "eigrp_dev", "eigrp_ip", "nat_dev",
                          "frame_device", "frame_ip", "bgp_dev", "device", "int_device", "int_det", "IPV_Info",
                          "dhcp_info_tbl", "sw_riplist", "eth_iplist"})
        loaded[t] = table(t);
    loaded["bgp_ip"] = dump("SELECT int_name, ip_add, mask_add, next_hop_devname, next_hop_intname, ref FROM bgp_ip");
    loaded["settings"] = dump(R"(SELECT Config_Variable, R1, R2, R3, WS1, "2950" FROM routervariables ORDER BY rowid)");
    for (const auto& [name, content] : def) EXPECT_EQ(loaded[name], content) << name;
    // The reader also lists every device for spanning tree; the reset does not.
    EXPECT_EQ(table("stp_info"), "1|R1|0|32768|0|0|0|0|0|0|0\n2|R2|0|32768|0|0|0|0|0|0|0\n3|R3|0|32768|0|0|0|0|0|0|0\n"
                                 "4|WS1|0|32768|0|0|0|0|0|0|0\n5|2950|0|32768|0|0|0|0|0|0|0\n");
    EXPECT_EQ(app.state.net.lab_description, "");
}

// A small configuration file that exercises the reading rules.
const char* kSmallCon =
    "<2501>\r\n[Edge 1]\r\nhostname:Edge 1\r\nFastEthernet0/1_vlan:fe80::1:2\r\nno_such_setting:x\r\n"
    "<2950>\r\n[SW1]\r\nhostname:SW1\r\nnotasetting line\r\n"
    "netpath:C:\\labs\\small.jpg\r\n<routing information>\r\n"
    // Edge 1: ethernet0 to SW1, serial0 to a device that is not in the file.
    "<1>\r\n<Edge 1>\r\nr\r\n10.0.0.0\r\nethernet0\r\n10.0.0.1\r\n255.0.0.0\r\nSW1\r\nfastethernet0/1\r\nUA\r\nUA\r\n 1 \r\n"
    "True\r\n 1 \r\nFalse\r\nFalse\r\n 1 \r\nFalse\r\n-1 \r\n-1 \r\nFalse\r\n00A0.c914.a1b2\r\nextra line\r\n"
    "<1>\r\n<ignored name>\r\nd\r\nUA\r\nserial0\r\n192.168.1.1\r\n255.255.255.0\r\nR9\r\nserial0\r\n1.1.1.1\r\n255.0.0.0\r\n"
    "<x1>\r\n<bad number>\r\nd\r\nUA\r\nserial9\r\n"
    // A frame-relay subinterface link row (index 0) and a short record.
    "<1>\r\n<Edge 1>\r\nd\r\nUA\r\nserial0.1\r\nUA\r\nUA\r\nUA\r\nUA\r\nUA\r\nUA\r\n 0 \r\nFalse\r\n 1 \r\nFalse\r\nFalse\r\n 0 \r\n"
    "<2>\r\n<SW1>\r\nd\r\nUA\r\nfastethernet0/1\r\n\r\n\r\nEdge 1\r\nethernet0\r\nUA\r\nUA\r\n 0 \r\nTrue\r\n 2 \r\nFalse\r\n"
    "False\r\n 4 \r\n"
    "<ospf information>\r\n"
    "<1>\r\n<Edge 1>\r\nd\r\nUA\r\nethernet0\r\n10.0.0.1\r\n255.0.0.0\r\nUA\r\nUA\r\nUA\r\nUA\r\n 0 \r\nTrue\r\n 1 \r\n"
    "<1>\r\n<Edge 1>\r\nd\r\nUA\r\nserial0\r\n9.1.1.1\r\n255.0.0.0\r\nUA\r\nUA\r\nUA\r\nUA\r\n 0 \r\nTrue\r\n 1 \r\n"
    "<eigrp information>\r\n<description>\r\nsmall lab\r\n<vlan information>\r\n"
    "Extended Access list\r\n 101 \r\nTrue\r\nFalse\r\nip\r\nany\r\n\r\n\r\n 1 \r\nany\r\n\r\neq\r\n 80 \r\nEOR\r\n"
    "MAC-Address Information\r\nethernet0\r\n10.0.0.1\r\n00A0.c914.a1b2\r\n 1 \r\nEOR\r\nserial0\r\n 7 \r\n"
    "IPV6-Information\r\n";

TEST_F(NetworkTest, ReaderFollowsTheFileRules) {
    load(write("small.con", kSmallCon));
    EXPECT_EQ(table("device"), "1|2501|Edge 1\n2|2950|SW1\n");
    EXPECT_EQ(app.state.net.diagram_picture_path, "C:\\labs\\small.jpg");
    // Values keep their colons; unknown keys and lines without a colon change nothing.
    EXPECT_EQ(dump(R"(SELECT Config_Variable, "Edge 1", SW1 FROM routervariables WHERE "Edge 1" IS NOT NULL
                      OR SW1 IS NOT NULL ORDER BY rowid)"),
              "hostname|Edge 1|SW1\nFastEthernet0/1_vlan|fe80::1:2|\\N\n");
    // One device row per device, with the name of its first record; the
    // record with a bad number is skipped; a short record keeps the defaults;
    // next hops come from the far end when it is in the view (an empty
    // address gives UA), else stay as the file gave them.
    EXPECT_EQ(table("rout_dev"), "1|Edge 1\n2|SW1\n");
    EXPECT_EQ(table("nat_dev"), "1|Edge 1|0\n2|SW1|0\n");
    EXPECT_EQ(table("route_ip"),
              "r|10.0.0.0|ethernet0|10.0.0.1|255.0.0.0|SW1|fastethernet0/1|UA|UA|1|1|1|0|0|1|0|-1|-1|0|00A0.c914.a1b2\n"
              "d|UA|serial0|192.168.1.1|255.255.255.0|R9|serial0|1.1.1.1|255.0.0.0|0|0|1|0|0|0|0|-1|-1|0|UA\n"
              "d|UA|serial0.1|UA|UA|UA|UA|UA|UA|0|0|1|0|0|0|0|-1|-1|0|UA\n"
              "d|UA|fastethernet0/1|||Edge 1|ethernet0|10.0.0.1|255.0.0.0|0|1|2|0|0|4|0|-1|-1|0|UA\n");
    // Interface-settings rows only for router interfaces with an index.
    EXPECT_EQ(table("frame_ip"), "1|ethernet0|1\n");
    // SW1's port has index 4 but belongs to a switch, and serial0 and serial0.1 stand at index 0,
    // which leaves ethernet0 as the one row.
    EXPECT_EQ(dump(R"(SELECT "index", int_name, ip_address, mask_address, ref FROM int_det)"),
              "1|ethernet0|10.0.0.1|255.0.0.0|1\n");
    EXPECT_EQ(table("int_device"), "1|Edge 1\n");
    EXPECT_EQ(table("frame_device"), "1|Edge 1\n");
    // Subinterface rows still get their IPv6 and DHCP rows.
    EXPECT_EQ(dump("SELECT ref, int_name FROM IPV_Info"), "1|ethernet0\n1|serial0\n1|serial0.1\n2|fastethernet0/1\n");
    EXPECT_EQ(dump("SELECT devnum, devname FROM stp_info"), "1|Edge 1\n2|SW1\n");
    // Device rows follow the records of their own section: SW1 has none under OSPF, and Edge 1's
    // two records give one row.
    EXPECT_EQ(dump("SELECT dev_no, dev_name FROM ospf_dev"), "1|Edge 1\n");
    EXPECT_EQ(table("eigrp_dev"), "");
    // The record sections of configuration files: a record without its end
    // line is dropped; numbers lose their blanks.
    EXPECT_EQ(table("ARP"), "ethernet0|10.0.0.1|00A0.c914.a1b2|1\n");
    // True and False become 1 and 0. Empty lines stay as empty values, so the values after them
    // keep their columns.
    EXPECT_EQ(table("Ext_Aclist"), "101|1|0|ip|any|||1|any||eq|80\n");

    device_id_populate(app);
    EXPECT_EQ(dump("SELECT device_id FROM ospf_dev"), "9.1.1.1\n");
}

// Each setting line finds its row by name without regard to case, wherever
// it stands in its block; a name given twice in one block is refused, also
// when the two lines differ in case.
TEST_F(NetworkTest, SettingLinesFindTheirRowsWhateverTheirCaseAndPlace) {
    // These four markers must follow the device blocks even when there are no records between
    // them; BadFilesChangeNothing shows a file refused for lacking one.
    const std::string tail = "<routing information>\r\n<ospf information>\r\n<eigrp information>\r\n<description>\r\n";
    // R2's lines stand in another order and another case than R1's, so matching by position or by
    // exact spelling would put its values in the wrong rows or lose them.
    load(write("order.con", "<2501>\r\n[R1]\r\nhostname:R1\r\nFastEthernet0/1_vlan:10\r\nenable_password:a\r\n"
                            "<2501>\r\n[R2]\r\nenable_password:b\r\nHOSTNAME:R2\r\nfastethernet0/1_VLAN:20\r\n"
                            "<2950>\r\n[SW1]\r\nhostname:SW1\r\n" +
                                tail));
    // SW1 gives nothing but its hostname, so its other cells stay NULL and are not filled with the
    // template's defaults.
    EXPECT_EQ(dump(R"(SELECT Config_Variable, R1, R2, SW1 FROM routervariables
                      WHERE Config_Variable IN ('hostname', 'FastEthernet0/1_vlan', 'enable_password') ORDER BY rowid)"),
              "hostname|R1|R2|SW1\nenable_password|a|b|\\N\nFastEthernet0/1_vlan|10|20|\\N\n");

    const auto before = everything();
    struct Case {
        const char* name;
        std::string block;
    };
    // In the third case the first block is good, so the refusal also has to undo whatever was
    // taken over before the error was met.
    const Case refused[] = {
        {"same spelling", "<2501>\r\n[R1]\r\nhostname:R1\r\nhostname:R2\r\n"},
        {"another case", "<2501>\r\n[R1]\r\nhostname:R1\r\nenable_password:a\r\nHostName:R2\r\n"},
        {"in the second block", "<2501>\r\n[R1]\r\nhostname:R1\r\n<2501>\r\n[R2]\r\nHOSTNAME:R2\r\nhostname:R3\r\n"},
    };
    for (const Case& c : refused) {
        try {
            // openfile is called here without the transaction that load puts around it, so leaving
            // the database unchanged is the reader's own duty.
            openfile(app, write("twice.con", c.block + tail));
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const NetworkFileError& e) {
            EXPECT_NE(std::string(e.what()).find("is given twice"), std::string::npos) << c.name << ": " << e.what();
        }
    }
    const auto after = everything();
    for (const auto& [name, content] : before) EXPECT_EQ(after.at(name), content) << name;
}

// The column lists the readers and writers take follow every schema
// change, also one undone by a rollback and one made again in its place.
TEST_F(NetworkTest, TableColumnsFollowTheSchema) {
    // Lists the columns as one string, with an exclamation mark after a name whose flag is set; in
    // the checks below shutdown has it and first_try does not.
    auto names = [&] {
        std::string out;
        for (const ColumnInfo& c : table_columns(app.db, "vlan_info")) out += c.name + (c.flag ? "!," : ",");
        return out;
    };
    // This first call also gives table_columns the chance to keep a list, which the schema changes
    // below then make out of date.
    const std::string before = names();
    {
        Transaction t(app.db);
        app.db.exec("ALTER TABLE vlan_info ADD COLUMN first_try TEXT");
        EXPECT_EQ(names(), before + "first_try,");
    }  // rolled back
    EXPECT_EQ(names(), before);
    // SQLite raises its schema version with each change and a rollback puts the old number back,
    // so both ALTER statements here end on the same version with different columns. A list kept by
    // version alone would still show first_try after the second one. The two passes try this with
    // and without a call after the rollback.
    for (bool asked_between : {false, true}) {
        {
            Transaction t(app.db);
            app.db.exec("ALTER TABLE vlan_info ADD COLUMN first_try TEXT");
            EXPECT_EQ(names(), before + "first_try,");
        }  // rolled back
        if (asked_between) EXPECT_EQ(names(), before);
        // This transaction ends with the loop body, so the second pass starts from the original
        // columns again.
        Transaction t(app.db);
        app.db.exec("ALTER TABLE vlan_info ADD COLUMN shutdown INTEGER");
        EXPECT_EQ(names(), before + "shutdown!,") << asked_between;
    }  // rolled back
    {
        Transaction t(app.db);
        app.db.exec("ALTER TABLE vlan_info ADD COLUMN shutdown INTEGER");
        t.commit();
    }
    EXPECT_EQ(names(), before + "shutdown!,");
    // Another connection's change.
    {
        // The change is made without app.db seeing any statement, so the column list has to be
        // checked against the database itself and not against calls made through app.db.
        Db other(app.db.path());
        other.exec("ALTER TABLE vlan_info ADD COLUMN third TEXT");
    }
    EXPECT_EQ(names(), before + "shutdown!,third,");
}

TEST_F(NetworkTest, BadFilesChangeNothing) {
    load(test::program_dir() / "quorvin.exp");
    std::string good = kSmallCon;
    // Swaps the first occurrence of a text in the good file, so a case differs from an accepted
    // file in one place. The text must occur there: a failed find would make replace throw
    // std::out_of_range.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    struct Case {
        std::string text;
        std::string expected;  // part of the message
    };
    // Device names are compared without regard to case, hence the clash of EDGE 1 with Edge 1.
    // Config_Variable is already the name column of the settings table, where each device gets a
    // column. With netpath and the routing marker cut out, the reader is still expecting device
    // blocks, so it takes the record line <1> for a model and reports that.
    std::vector<Case> cases = {
        {replaced("<2950>", "<2951>"), "device blocks: unknown model \"2951\""},
        {replaced("<2950>", "<pc>"), "unknown model \"pc\""},
        {replaced("[SW1]", "[SW1;drop]"), "invalid device name \"SW1;drop\""},
        {replaced("[SW1]", "[EDGE 1]"), "the device name \"EDGE 1\" is used twice"},
        {replaced("[SW1]", "[Config_Variable]"), "invalid device name"},
        {replaced("<ospf information>\r\n", ""), "or the marker \"<ospf information>\" should"},
        {replaced("<eigrp information>\r\n", ""), "or the marker \"<eigrp information>\" should"},
        {replaced("<description>\r\n", ""), "or the marker \"<description>\" should"},
        {replaced("netpath:C:\\labs\\small.jpg\r\n<routing information>\r\n", ""), "unknown model \"1\""},
        {"<2501>\r\n[R1]\r\nhostname:R1\r\n", "missing marker \"<routing information>\""},
        {replaced("<routing information>\r\n", "<1>\r\n"), "netpath line is not followed"},
        {"", "no device block"},
        {"<2501>", "has no device name line"},
    };
    auto before = everything();
    auto state_before = app.state.net.diagram_picture_path;
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets its own file name, and the message must contain that path, so an error
        // naming an earlier file would not pass.
        fs::path file = write(fmt::format("bad{}.con", n++), c.text);
        try {
            openfile(app, file);
            ADD_FAILURE() << "accepted: " << c.expected;
        } catch (const NetworkFileError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find(file.string()), std::string::npos) << what;
            EXPECT_NE(what.find(c.expected), std::string::npos) << what;
        }
    }
    EXPECT_THROW(openfile(app, env.root() / "missing.exp"), NetworkFileError);
    auto after = everything();
    for (const auto& [name, content] : before) EXPECT_EQ(after[name], content) << name;
    // Most of these texts still contain a netpath line, so a refused file must not leave its
    // picture path in the state either.
    EXPECT_EQ(app.state.net.diagram_picture_path, state_before);
}

TEST_F(NetworkTest, WriterEscapesLineBreaks) {
    console_start();
    fs::path file = env.root() / "out.exp";
    write_exported_network(app, file, "two\r\nlines");
    // A description may run over several lines up to the next marker, so its line break is written
    // as it stands.
    EXPECT_NE(read_file(file).find("<description>\r\ntwo\r\nlines\r\n<bgp information>"), std::string::npos);
    // The value holds a real line feed and a backslash. A setting takes one line of the file, so
    // the line feed cannot be written as it is.
    app.db.exec("UPDATE routervariables_def SET R2 = 'a\nb\\c' WHERE Config_Variable = 'banner_motd'");
    write_exported_network(app, file, "");
    // The escape character after the colon comes before an escaped value; the line feed turns into
    // a backslash and an n, and the backslash is doubled. The literal is split after \x1b because
    // the following a would otherwise count as one more hex digit.
    EXPECT_NE(read_file(file).find("\r\nbanner_motd:\x1b" "a\\nb\\\\c\r\n"), std::string::npos);
    load(file);
    // Reading gives back the original value, so reader and writer share one escaping rule and have
    // to be changed together.
    EXPECT_EQ(app.db.scalar_text("SELECT R2 FROM routervariables WHERE Config_Variable = 'banner_motd'"), "a\nb\\c");
}

TEST_F(NetworkTest, ReaderAcceptsLineFeedsAndWideDeviceNumbers) {
    Db seed((test::program_dir() / kSeedDatabase).string(), Db::Mode::ReadOnly);
    // Twelve devices put the switch SW10 inside the chain with R11 and R12 beyond it, and bring in
    // two-digit device numbers.
    std::string text = test::generated_network_file(seed, 12);
    std::string lf;
    for (char c : text)
        if (c != '\r') lf += c;
    load(write("twelve.exp", lf));
    EXPECT_EQ(app.db.scalar_int("SELECT count(*) FROM device"), 12);
    EXPECT_EQ(app.db.scalar_text("SELECT dev_name FROM rout_dev WHERE dev_no = 12"), "R12");
    EXPECT_EQ(app.db.scalar_text("SELECT next_hopip FROM route_ip WHERE ref = 11 AND int_name = 'serial1'"),
              "10.0.9.1");
    EXPECT_EQ(app.db.scalar_text(R"(SELECT R12 FROM routervariables WHERE Config_Variable = 'Serial0_ip_address')"),
              "10.0.12.1");
    // Switches keep their routing rows but no interface-settings rows.
    EXPECT_EQ(app.db.scalar_int("SELECT count(*) FROM int_device WHERE dev_name = 'SW10'"), 0);
    EXPECT_EQ(app.db.scalar_int("SELECT count(*) FROM route_ip WHERE ref = 10"), 1);
}

TEST_F(NetworkTest, ReadingTheSameFileAgainGivesNoDuplicates) {
    load(test::program_dir() / "quorvin.exp");
    auto first = everything();
    // The console's reload: clearing and reading, without emptying the
    // device and interface tables itself.
    delcolumn(app);
    // No rows were deleted from device, int_device or int_det by the test itself, so a reader that
    // just added its rows would leave doubles.
    openfile(app, test::program_dir() / "quorvin.exp");
    remove_nonrouter_interface_rows(app);
    auto second = everything();
    for (const auto& [name, content] : first) EXPECT_EQ(second[name], content) << name;
}

// The addresses a router's DHCP server keeps out belong to the network they
// were typed in: the next network read has none of them.
TEST_F(NetworkTest, ReadingANetworkEndsTheExcludedAddressesOfTheLastOne) {
    load(test::program_dir() / "quorvin.exp");
    app.db.exec("INSERT INTO dhcp_excluded VALUES (1, '192.168.1.1', '192.168.1.10')");
    // Reading the same file again counts as a new network: the range has to go although nothing in
    // the file has changed.
    load(test::program_dir() / "quorvin.exp");
    EXPECT_EQ(table("dhcp_excluded"), "");
}

TEST_F(NetworkTest, BgpSection) {
    app.state.tables.select_loaded_network();
    // The first record has a line too many, the second has empty values and True in place of a
    // number, <x> has no usable number, and the last one breaks off after its interface name.
    std::vector<std::string> lines = {
        "<eigrp information>", "<description>", " ", "<bgp information>",
        "<12>", "<R12>", "serial0", "10.0.0.1", "255.0.0.0", "R3", "serial1", "UA", "UA", " 12 ", "b", " 100 ", " 0 ",
        " 1 ", " 100 ", "extra",
        "<3>", "<R3>", "serial1", "10.0.0.2", "255.0.0.0", "R12", "serial0", "", "", " 3 ", "d", "", " 0 ", "True",
        "<x>", "<bad>", "serial9",
        "<3>", "<R3>", "ethernet0", "<switchmacaddress>", "<dev_coordinates>"};
    // Reading and storing are two steps: read_bgp_section turns lines into records, and
    // load_bgp_records writes them to the tables. The marker passed in ends the section and closes
    // the last record.
    load_bgp_records(app, read_bgp_section(lines, {"<switchmacaddress>"}));
    complete_bgp_next_hops(app);
    EXPECT_EQ(table("bgp_dev"), "12|R12\n3|R3\n");
    // In the second row the empty AS number becomes 0, True becomes 1 and the missing last value
    // becomes 100. The record that breaks off has no line for ref, so that stays NULL although its
    // <3> line was read.
    EXPECT_EQ(table("bgp_ip"), "serial0|10.0.0.1|255.0.0.0|R3|serial1|10.0.0.2|255.0.0.0|12|b|100|0|1|100\n"
                               "serial1|10.0.0.2|255.0.0.0|R12|serial0|10.0.0.1|255.0.0.0|3|d|0|0|1|100\n"
                               "ethernet0|UA|UA|UA|UA|UA|UA|\\N|d|0|0|0|100\n");
    // A file that ends inside the section drops the open record; no marker, no records.
    lines.resize(lines.size() - 2);
    // With the closing marker cut off, R3's ethernet0 record is still open at the end. R12's
    // record and R3's serial1 remain; <x> does not count.
    EXPECT_EQ(read_bgp_section(lines, {"<switchmacaddress>"}).size(), 2u);
    EXPECT_TRUE(read_bgp_section({"<description>", "x"}, {"<switchmacaddress>"}).empty());
}

// ------------------------------------------------------------- clearing

TEST_F(NetworkTest, ClearingTheLoadedNetwork) {
    load(write("small.con", kSmallCon));
    app.db.exec("INSERT INTO eigrp_asnum VALUES (1, 10)");
    app.db.exec("INSERT INTO vlan_info VALUES (10, 'x', 2)");
    delcolumn(app);
    // The devices' columns go while the rows with the setting names stay, so the next network
    // finds the full list of settings to add its columns to.
    EXPECT_EQ(app.db.column_names("routervariables"), std::vector<std::string>{"Config_Variable"});
    EXPECT_EQ(dump("SELECT Config_Variable FROM routervariables ORDER BY rowid"),
              dump("SELECT Config_Variable FROM config_template ORDER BY rowid"));
    for (const char* t : {"rout_dev", "route_ip", "ospf_dev", "ospf_ip", "eigrp_dev", "eigrp_ip", "frame_device",
                          "frame_ip", "frame_map", "bgp_dev", "bgp_ip", "eigrp_asnum", "nat_dev", "nat_inout",
                          "ARP", "Ext_Aclist"})
        EXPECT_EQ(table(t), "") << t;
    // The loaders empty these themselves.
    EXPECT_NE(table("device"), "");
    EXPECT_NE(table("vlan_info"), "");
    // Clearing twice is harmless.
    delcolumn(app);
    EXPECT_EQ(app.db.column_names("routervariables"), std::vector<std::string>{"Config_Variable"});
}

TEST_F(NetworkTest, ClearingWithTheDefaultLabKeepsIt) {
    console_start();
    app.db.exec("INSERT INTO access_list VALUES (1, '10.0.0.0', '0.255.255.255', 0, 1)");
    // With the loaded network selected delcolumn empties this table, as the test above shows; with
    // the default lab selected the row has to survive.
    app.db.exec("INSERT INTO eigrp_asnum VALUES (1, 10)");
    auto before = everything();
    delcolumn(app);
    auto after = everything();
    for (const auto& [name, content] : before) {
        // access_list is the one table that may change here; the snapshot was taken after both
        // inserts, so all others must match it.
        if (name == "access_list")
            EXPECT_EQ(table(name), "");
        else
            EXPECT_EQ(after[name], content) << name;
    }
}

// --------------------------------------------------------- router ids

TEST(RouterId, ChosenByTextComparison) {
    struct Case {
        std::vector<std::string> addresses;
        const char* id;
    };
    for (const Case& c : std::vector<Case>{
             {{"10.0.0.1", "9.1.1.1"}, "9.1.1.1"},
             {{"192.168.10.1", "192.168.1.1"}, "192.168.1.1"},
             {{"1.11.1.1", "11.1.1.1"}, "1.11.1.1"},
             {{"UA", "10.0.0.1"}, "10.0.0.1"},
             {{"10.0.0.1", "UA", "2.0.0.1"}, "2.0.0.1"},
             {{"UA"}, "UA"},
             {{}, "UA"},
         })
        EXPECT_EQ(choose_router_id(c.addresses), c.id) << join(c.addresses, ",");
}

// ------------------------------------------------------------------ BGP

TEST_F(NetworkTest, BgpViewFromTheRoutingView) {
    app.state.tables.select_loaded_network();
    app.db.exec("INSERT INTO rout_dev VALUES (1, 'A'), (2, 'B'), (3, 'C')");
    app.db.exec(R"(INSERT INTO route_ip (int_name, ip, mask, next_hop_devname, next_hop_intname, ref, "index")
                   VALUES ('serial0', '10.0.0.1', '255.0.0.0', 'B', 'serial0', 1, 1),
                          ('serial0', 'UA', 'UA', 'A', 'serial0', 2, 2), ('ethernet0', 'UA', 'UA', 'UA', 'UA', 1, 3))");
    fill_bgp_from_routing(app);
    EXPECT_EQ(table("bgp_dev"), "1|A\n2|B\n3|C\n");
    EXPECT_EQ(table("bgp_ip"), "serial0|10.0.0.1|255.0.0.0|B|serial0|UA|UA|1|d|0|0|0|100\n"
                               "ethernet0|UA|UA|UA|UA|UA|UA|1|d|0|0|0|100\n"
                               "serial0|UA|UA|A|serial0|UA|UA|2|d|0|0|0|100\n");
}

// ---------------------------------------------------- LAN attachments

TEST_F(NetworkTest, LanAttachmentTables) {
    app.state.tables.select_loaded_network();
    // Router R: ethernet0 to switch A; A to switch B and host H1; B to host
    // H2 and back to A through a second cable; host H3 is on R's serial0
    // in another subnet.
    app.db.exec(R"(INSERT INTO device VALUES (1, '2501', 'R'), (2, '2950', 'A'), (2, '2950', 'B'), (3, 'PC', 'H1'),
                   (3, 'PC', 'H2'), (3, 'PC', 'H3'))");
    // These numbers are the refs of the interface rows below: 1 is the router, 2 and 3 are the
    // switches, 4 to 6 the hosts.
    app.db.exec("INSERT INTO rout_dev VALUES (1, 'R'), (2, 'A'), (3, 'B'), (4, 'H1'), (5, 'H2'), (6, 'H3')");
    // Switch ports have NA for an address, so the way through a switch can be followed by device
    // names alone. The next-hop addresses are written out because no reader runs here to fill them
    // in.
    app.db.exec(R"(INSERT INTO route_ip (int_name, ip, mask, next_hop_devname, next_hopip, next_hopmask, ref) VALUES
        ('ethernet0', '10.1.1.1', '255.255.255.0', 'A', 'UA', 'UA', 1),
        ('serial0', '172.16.0.1', '255.255.0.0', 'H3', '192.168.0.9', '255.255.255.0', 1),
        ('fastethernet0/1', 'NA', 'NA', 'R', '10.1.1.1', '255.255.255.0', 2),
        ('fastethernet0/2', 'NA', 'NA', 'B', 'UA', 'UA', 2),
        ('fastethernet0/3', 'NA', 'NA', 'H1', '10.1.1.5', '255.255.255.0', 2),
        ('fastethernet0/1', 'NA', 'NA', 'A', 'UA', 'UA', 3),
        ('fastethernet0/2', 'NA', 'NA', 'H2', '10.1.1.6', '255.255.255.0', 3),
        ('fastethernet0/3', 'NA', 'NA', 'A', 'UA', 'UA', 3),
        ('ethernet0', '10.1.1.5', '255.255.255.0', 'A', 'UA', 'UA', 4),
        ('ethernet0', '10.1.1.6', '255.255.255.0', 'B', 'UA', 'UA', 5),
        ('ethernet0', '192.168.0.9', '255.255.255.0', 'R', '172.16.0.1', '255.255.0.0', 6))");
    rebuild_lan_tables(app, false);
    // H1 through one switch, H2 through two; H3 is in another subnet.
    EXPECT_EQ(table("eth_iplist"), "10.1.1.1|10.1.1.5\n10.1.1.1|10.1.1.6\n");
    // Called alone, this rebuilds just the address pairs; the unchanged two rows show that it
    // replaces the list and does not add to it.
    eth_iplist_build(app);
    EXPECT_EQ(table("eth_iplist"), "10.1.1.1|10.1.1.5\n10.1.1.1|10.1.1.6\n");
    // Each switch and host behind ethernet0 once, although B is wired to A
    // twice; H3 hangs on serial0.
    EXPECT_EQ(table("sw_riplist"), "A|10.1.1.1|ethernet0|R\nB|10.1.1.1|ethernet0|R\nH1|10.1.1.1|ethernet0|R\n"
                                   "H2|10.1.1.1|ethernet0|R\nH3|172.16.0.1|serial0|R\n");
}

}  // namespace
