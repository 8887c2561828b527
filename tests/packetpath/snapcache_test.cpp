// The network snapshot is kept between commands and taken again exactly when
// a command, a load or another writer changed a table it reads.
#include "lab.h"

#include <sqlite3.h>

#include <array>
#include <functional>
#include <map>

#include <fmt/format.h>

#include "common/db.h"
#include "networkfiles/loaders.h"
#include "rib/snapcache.h"
#include "rib/snapshot.h"

using namespace velmora;

namespace {

// Snapshots are compared here as shared pointers, so "another one" means another object, whatever
// it holds. A snapshot with the same contents at a new address still counts as taken again, which
// is what lets these tests see a needless retake.
class SnapshotKept : public test::DefaultLab {
protected:
    // Types the lines on a device from a prompt; true when the snapshot
    // after them is another one than before.
    bool retaken_after(const std::string& device, const std::string& prompt, const std::vector<std::string>& lines) {
        // This pointer is held until the comparison at the end. Were it let go earlier, a new
        // snapshot could be allocated at the same address and pass for the old one.
        auto before = network_snapshot(app);
        on(device, prompt);
        for (const auto& l : lines) type(l);
        auto after = network_snapshot(app);
        // Without this check, a cache that takes a new snapshot on each call would still satisfy
        // the cases that expect a change.
        EXPECT_EQ(network_snapshot(app), after) << "a second call without a change keeps it";
        return before != after;
    }
};

TEST_F(SnapshotKept, TakenAgainAfterEveryKindOfChangeAndNotOtherwise) {
    struct Case {
        const char* what;
        const char* device;
        const char* prompt;
        std::vector<std::string> lines;
        bool changes;
    };
    // The cases run in this order on one lab, and later ones lean on earlier ones. "no shutdown"
    // counts as a change because the case before it shut the same interface, and "switchport
    // access vlan 10" uses the VLAN made just above it. Moving or removing a case can alter the
    // expected value of the next.
    const Case cases[] = {
        {"show commands", "R1", "#", {"show ip interface brief", "show running-config", "show ip route"}, false},
        {"ping and traceroute", "R1", "#", {"ping 10.2.2.2", "traceroute 10.2.2.2", "ping 10.9.9.9"}, false},
        {"entering and leaving modes", "R1", "#", {"configure terminal", "interface serial0", "exit", "exit"}, false},
        {"an address", "R1", "(config)#", {"interface serial1", "ip address 10.7.7.1 255.255.255.0"}, true},
        {"an address refused", "R1", "(config)#", {"interface serial1", "ip address 10.2.2.2 255.255.255.0"}, false},
        {"shutdown", "R2", "(config)#", {"interface serial1", "shutdown"}, true},
        {"no shutdown", "R2", "(config)#", {"interface serial1", "no shutdown"}, true},
        {"a static route", "R1", "(config)#", {"ip route 10.2.2.0 255.255.255.0 10.1.1.2"}, true},
        {"a routing protocol", "R1", "(config)#", {"router rip", "network 10.1.1.0"}, true},
        {"an access list", "R2", "(config)#", {"access-list 1 deny host 10.1.1.1"}, true},
        {"an access list on an interface", "R2", "(config)#", {"interface serial0", "ip access-group 1 in"}, true},
        {"NAT", "R1", "(config)#", {"interface serial0", "ip nat outside"}, true},
        // A VLAN no port is in: no table the search reads.
        {"a VLAN", "2950", "#", {"vlan database", "vlan 10"}, false},
        {"a port in a VLAN", "2950", "(config)#", {"interface fastethernet0/2", "switchport access vlan 10"}, true},
        {"the encapsulation", "R1", "(config)#", {"interface serial0", "encapsulation ppp"}, true},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the label tells
    // which case it was.
    for (const auto& c : cases) EXPECT_EQ(retaken_after(c.device, c.prompt, c.lines), c.changes) << c.what;
}

TEST_F(SnapshotKept, ReadsTheChangedNetwork) {
    on("R1", "#");
    // The ping has to succeed first. Otherwise the failure expected at the end could come from a
    // link that never worked and would say nothing about the shutdown on R2.
    EXPECT_NE(type("ping 10.1.1.2").find("!!!!!"), std::string::npos);
    on("R2", "(config)#");
    type("interface serial0");
    type("shutdown");
    on("R1", "#");
    // The row of exclamation marks must now be missing. The change was typed on R2 while the ping
    // runs on R1, so the fresh state has to reach a command on another device.
    EXPECT_EQ(type("ping 10.1.1.2").find("!!!!!"), std::string::npos);
}

TEST_F(SnapshotKept, TakenAgainAfterLoadsRollbacksAndOtherWriters) {
    // A reset to the default lab and a configuration saved and loaded again.
    auto before = network_snapshot(app);
    // Only the pointer is compared after the reset, so a new snapshot is required even where the
    // rebuilt lab reads the same as the old one.
    ASSERT_TRUE(set_default(app));
    auto after_reset = network_snapshot(app);
    EXPECT_NE(before, after_reset);
    const auto file = env.root() / "lab.con";
    save_config(app, file);
    EXPECT_EQ(network_snapshot(app), after_reset) << "saving changes nothing";
    load_config(app, file);
    auto after_load = network_snapshot(app);
    EXPECT_NE(after_load, after_reset);

    // A snapshot taken inside a unit of work that is then rolled back.
    std::shared_ptr<const NetworkSnapshot> inside;
    {
        // Nothing commits t, so leaving the block undoes the update. The snapshot taken in between
        // describes a state that never becomes permanent.
        Transaction t(app.db);
        app.db.exec("UPDATE route_ip SET int_status = 0");
        inside = network_snapshot(app);
        EXPECT_NE(inside, after_load);
    }
    // The comparison is with the snapshot from inside the block, not with after_load. Going back
    // to the earlier object or taking a new one would both pass; still handing out the rolled back
    // state would not. As inside is still held, its address cannot have been reused.
    EXPECT_NE(network_snapshot(app), inside);

    // A commit of another connection to the same database.
    auto kept = network_snapshot(app);
    {
        // A write through a second connection does not show in SQLite's change counters of the
        // first one, so counting the changes of app.db alone would miss it. The statement runs
        // outside an explicit transaction and is therefore committed by itself before the check.
        Db other(app.db.path());
        other.exec("UPDATE route_ip SET metric = 7");
    }
    EXPECT_NE(network_snapshot(app), kept);

    // The other table set taken into use.
    kept = network_snapshot(app);
    // No row is written here, only the choice of tables changes. Watching the database for changes
    // is not enough to notice this, the chosen table names have to count too.
    app.state.tables.select_default_lab();
    EXPECT_NE(network_snapshot(app), kept);
}

}  // namespace

namespace {

// The unit of work a change ran in is rolled back by SQLite itself, as after a
// full disk: the change must be gone for the next command, in every kind of
// table, the access lists read on first use included.
class ImplicitRollback : public SnapshotKept {
protected:
    // A statement that fails for want of room; SQLite then rolls the whole
    // transaction back by itself.
    void fill_the_disk() {
        // The count is read when the function is called, after the changes of the unit, so the
        // pages those changes added are already included in the limit.
        const auto pages = app.db.scalar_int("PRAGMA page_count").value_or(0);
        // With the limit equal to the present size the file cannot grow by a single page. The
        // limit belongs to this connection and is not stored in the database.
        app.db.exec(fmt::format("PRAGMA max_page_count = {}", pages));
        try {
            // The blob is far larger than the room left in pages already allocated. With pages of
            // 4096 bytes, for example, 4000000 bytes need about 977 of them. If the insert
            // succeeds all the same, the test is marked as failed, because no rollback has then
            // taken place.
            app.db.exec("INSERT INTO ARP (int_name) VALUES (zeroblob(4000000))");
            ADD_FAILURE() << "the insert found room";
        } catch (const DbError& e) {
            // The code matters as well as the failure. An error such as a constraint violation
            // would normally undo just the statement and leave the transaction open, which is not
            // the situation wanted here.
            EXPECT_EQ(e.code(), SQLITE_FULL) << e.what();
        }
        // The limit is lifted again because the following cases use the same connection and their
        // changes may need new pages.
        app.db.exec("PRAGMA max_page_count = 1073741823");
    }
    // The whole output of the ping is returned, not just success or failure, so callers compare
    // two runs to the letter. This relies on the same network giving the same text each time.
    std::string ping_from_r1(const std::string& target) {
        on("R1", "#");
        return type("ping " + target);
    }
};

TEST_F(ImplicitRollback, TheNextCommandSeesTheNetworkAsItWas) {
    struct Line {
        const char* device;
        const char* line;
    };
    struct Case {
        const char* what;
        std::vector<Line> lines;  // typed in order from configuration mode on each device
        const char* target;       // pinged from R1 before, inside and after
    };
    const Case cases[] = {
        {"an interface shut", {{"R2", "interface serial0"}, {"R2", "shutdown"}}, "10.1.1.2"},
        {"an address", {{"R2", "interface serial0"}, {"R2", "ip address 10.5.5.2 255.255.255.0"}}, "10.1.1.2"},
        {"the encapsulation", {{"R1", "interface serial0"}, {"R1", "encapsulation ppp"}}, "10.1.1.2"},
        {"static routes there and back",
         {{"R1", "ip route 10.2.2.0 255.255.255.0 10.1.1.2"}, {"R3", "ip route 10.1.1.0 255.255.255.0 10.2.2.1"}},
         "10.2.2.2"},
        {"a routing protocol on the three routers",
         {{"R1", "router rip"}, {"R1", "network 10.0.0.0"},
          {"R2", "router rip"}, {"R2", "network 10.0.0.0"},
          {"R3", "router rip"}, {"R3", "network 10.0.0.0"}},
         "10.2.2.2"},
        {"an access list on an interface",
         {{"R2", "access-list 1 deny host 10.1.1.1"}, {"R2", "interface serial0"}, {"R2", "ip access-group 1 in"}},
         "10.1.1.2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken again for each case, and before the unit opens, so it is the output of the
        // committed state.
        const std::string before = ping_from_r1(c.target);
        {
            Transaction unit(app.db);
            std::string device;
            for (const auto& l : c.lines) {
                // The prompt is set only when the device changes. For "interface serial0" and then
                // "shutdown" on R2 it is set once, and the second line runs in the interface mode
                // the first one reached. Setting it before each line would go back to
                // configuration mode and lose the interface.
                if (device != l.device) on(device = l.device, "(config)#");
                type(l.line);
            }
            // This ping does two jobs. It proves that the change alters the output, and it makes
            // the program read the changed tables while they are still uncommitted. Without it
            // nothing stale could be kept, and the last check of the case would pass for no
            // reason.
            ASSERT_NE(ping_from_r1(c.target), before) << "the change shows inside its unit";
            fill_the_disk();
            // If the transaction were still open, the destructor of unit would do the rollback in
            // the ordinary way, and the case would no longer test a rollback that SQLite does on
            // its own.
            ASSERT_FALSE(app.db.in_transaction()) << "SQLite rolled the unit back";
        }
        // The text must equal the first one although the program itself never asked for a
        // rollback.
        EXPECT_EQ(ping_from_r1(c.target), before);
    }
}

}  // namespace

namespace {

// Everything a snapshot holds besides the security tables, as text: two
// snapshots that read alike hold the same network.
std::string described(const NetworkSnapshot& net) {
    std::string out;
    for (const InterfaceView* v : {&net.route, &net.ospf, &net.eigrp}) {
        // The table name and the row count go into the text, so a view read from another table or
        // with a row missing differs even before its rows are compared.
        out += fmt::format("view {} ({} rows)\n", v->table, v->rows.size());
        // Rows are printed in the order the view holds them, so a changed order counts as a
        // difference. For each real address the lookup is tried as well, and a miss adds a line,
        // so an index left behind by an update shows up even if the rows themselves are right.
        for (const InterfaceRow& r : v->rows) {
            out += fmt::format(
                "  {} {} {} {} {} | {} {} {} {} | {} {} {} {} {} | {} {} {} {} | {} {} {} {} {} {} {} {}\n", r.dev_name,
                r.dev_no, r.int_name, r.ip, r.mask, r.next_hopip, r.next_hopmask, r.next_hop_devname,
                r.next_hop_intname, static_cast<int>(r.nw_protocol), r.int_status, r.l2_isdn, r.l2_frame, r.metric,
                r.in_acl_num, r.out_acl_num, r.nat_inside_int, r.nat_outside_int, r.int_area_num.value_or(-99),
                r.int_area_type, r.con_to_backbone, r.nxt_int_area_num.value_or(-99), r.nxt_int_area_type,
                r.nxt_con_to_backbone, r.virtual_link, r.mac_addr);
            // The lookups agree with the rows.
            if (v->by_ip(r.ip) == nullptr && !r.ip.empty() && r.ip != "UA" && r.ip != "NA" && r.ip != "Unassigned")
                out += "  (not found by address)\n";
        }
    }
    auto settings = [&](const char* what, const auto& map) {
        // Copying into a sorted map makes the text independent of the order in which the source
        // map is walked. A null value is written as <null>, which keeps it apart from an empty
        // string.
        std::map<std::string, std::string> sorted;
        for (const auto& [k, v] : map) sorted[k] = v.value_or("<null>");
        out += what;
        for (const auto& [k, v] : sorted) out += fmt::format(" {}={}", k, v);
        out += '\n';
    };
    out += fmt::format("gateway row {}\n", net.has_default_gateway_row);
    settings("gateways", net.default_gateway);
    settings("management", net.mgmt_address);
    for (const auto& [column, name] : net.hostnames) out += fmt::format("hostname {}={}\n", column, name);
    // Sorted for the same reason as the settings: two maps with equal contents may be walked in
    // different orders after different histories of inserts.
    for (const auto& [name, kind] : std::map<std::string, int>(net.device_kind.begin(), net.device_kind.end()))
        out += fmt::format("kind {}={}\n", name, kind);
    for (const auto& [name, no] : std::map<std::string, int>(net.dev_no.begin(), net.dev_no.end()))
        out += fmt::format("dev_no {}={}\n", name, no);
    // Only the device numbers are sorted. The routes of one device keep their own order, so a swap
    // of two static routes is reported as a difference.
    for (const auto& [no, routes] : std::map<int, std::vector<StaticRoute>>(net.static_routes.begin(), net.static_routes.end()))
        for (const StaticRoute& s : routes) out += fmt::format("static {} {} {} {}\n", no, s.dest_ipadd, s.dest_mask, s.nexthop_ipadd);
    // Missing values are printed as -1, which tells an unset metric from a metric of 0.
    for (const auto& r : net.redistributions)
        out += fmt::format("redistribute {} {} {} {} {} {}\n", r.dev_no, static_cast<int>(r.into), static_cast<int>(r.from),
                           r.metric.value_or(-1), r.bandwidth.value_or(-1), r.delay.value_or(-1));
    for (const auto& [no, as] : std::map<int, int>(net.eigrp_as.begin(), net.eigrp_as.end()))
        out += fmt::format("eigrp as {}={}\n", no, as);
    for (const auto& [key, d] : net.int_det)
        out += fmt::format("detail {} {} {} {} {} {} {}\n", key.first, key.second, d.encap_short, d.lmi_type,
                           d.bandwidth, d.shutdown, d.clock_rate);
    for (const auto& [device, int_name] : net.dce_ends) out += fmt::format("dce {} {}\n", device, int_name);
    for (const auto& [key, value] : net.port_shutdown) out += fmt::format("port shutdown {} {} {}\n", key.first, key.second, value);
    out += fmt::format("one device {}\n", net.one_device);
    for (const auto& [key, p] : net.switch_ports) out += fmt::format("port {} {} {} {}\n", key.first, key.second, p.vlan, p.trunk);
    for (const auto& [key, p] : net.port_security)
        out += fmt::format("port security {} {} {} {} {}\n", key.first, key.second, p.security, p.maximum, p.violation_mode);
    for (const auto& a : net.sticky_addresses)
        out += fmt::format("sticky {} {} {} {}\n", a.port, a.mac_addr, a.any_switch, a.ref_dev.value_or(-1));
    for (const auto& [key, vlan] : net.dot1q_vlans) out += fmt::format("dot1q {} {} {}\n", key.first, key.second, vlan);
    for (const auto& [key, up] : net.sub_up) out += fmt::format("subinterface {} {} {}\n", key.first, key.second, up);
    for (const auto& [name, no] : net.bgp.devices) out += fmt::format("bgp device {} {}\n", name, no);
    for (const auto& r : net.bgp.rows)
        out += fmt::format("bgp row {} {} {} {} {} {} {} {} {}\n", r.ref, r.int_name, r.ip, r.mask, r.next_hopip,
                           r.next_hop_devname, r.runs, r.as_number, r.local_pref);
    for (const auto& n : net.bgp.neighbours)
        out += fmt::format("bgp neighbour {} {} {} {} {} {} {}\n", n.ref, n.address, n.as, n.weight, n.shutdown,
                           n.remote_as, n.local_as);
    return out;
}

// A change brings the kept snapshot up to date by reading only what it
// touched: after it the kept snapshot reads as one taken whole.
class SnapshotUpToDate : public SnapshotKept {
protected:
    // Types the lines (each: device, the prompt to start from or "" to go
    // on in the mode reached, line) with the snapshot kept before; holding
    // the earlier snapshot meanwhile when `held`.
    void expect_up_to_date_after(const std::vector<std::array<std::string, 3>>& lines, bool held) {
        // There has to be a kept snapshot before the lines are typed, or the later call would have
        // nothing to bring up to date and would take a whole one.
        auto before = network_snapshot(app);
        const std::string before_text = described(*before);
        // Dropping this reference tests the update when the test holds no pointer to the old
        // snapshot. With held set, the old object is still in use and must not be altered under
        // its holder.
        if (!held) before.reset();
        for (const auto& [device, prompt, line] : lines) {
            if (!prompt.empty()) on(device, prompt);
            // A line the parser rejects would change nothing, and the comparison below would then
            // pass without having tested anything.
            EXPECT_NE(type(line), "Command Not Found") << line;
        }
        auto after = network_snapshot(app);
        // The right side is read afresh from the tables, so it serves as the reference for the
        // snapshot that was brought up to date.
        EXPECT_EQ(described(*after), described(NetworkSnapshot::take(app)));
        // The pointer is null when it was not held, so it may be read only in the held case.
        if (held) EXPECT_EQ(described(*before), before_text) << "the snapshot a command holds stays as it was";
    }
};

TEST_F(SnapshotUpToDate, AfterAChangeOfEachKindOfTable) {
    using Lines = std::vector<std::array<std::string, 3>>;
    struct Case {
        const char* what;
        Lines lines;
    };
    const Case cases[] = {
        {"an address", {{"R1", "(config)#", "interface serial1"}, {"R1", "", "ip address 10.7.7.1 255.255.255.0"}}},
        {"an interface shut and brought up",
         {{"R2", "(config)#", "interface serial1"}, {"R2", "", "shutdown"}, {"R1", "(config)#", "interface serial0"},
          {"R1", "", "no shutdown"}}},
        {"the encapsulation and the bandwidth",
         {{"R1", "(config)#", "interface serial0"}, {"R1", "", "encapsulation ppp"}, {"R1", "", "bandwidth 128"}}},
        {"a subinterface with its VLAN",
         {{"R1", "(config)#", "interface ethernet 0.10"}, {"R1", "", "encapsulation dot1q 10"},
          {"R1", "", "ip address 192.168.10.1 255.255.255.0"}}},
        {"a subinterface shut down",
         {{"R1", "(config)#", "interface ethernet 0.10"}, {"R1", "", "encapsulation dot1q 10"},
          {"R1", "", "ip address 192.168.10.1 255.255.255.0"}, {"R1", "", "shutdown"}}},
        {"a static route", {{"R1", "(config)#", "ip route 10.2.2.0 255.255.255.0 10.1.1.2"}}},
        {"RIP", {{"R1", "(config)#", "router rip"}, {"R1", "", "network 10.0.0.0"}}},
        {"OSPF", {{"R2", "(config)#", "router ospf 1"}, {"R2", "", "network 10.1.1.0 0.0.0.255 area 0"}}},
        {"EIGRP", {{"R3", "(config)#", "router eigrp 100"}, {"R3", "", "network 10.0.0.0"}}},
        {"redistribution", {{"R1", "(config)#", "router rip"}, {"R1", "", "redistribute static metric 2"}}},
        {"BGP", {{"R1", "(config)#", "router bgp 100"}, {"R1", "", "neighbor 10.1.1.2 remote-as 200"}}},
        {"an access list on an interface",
         {{"R2", "(config)#", "access-list 1 deny host 10.1.1.1"}, {"R2", "(config)#", "interface serial0"},
          {"R2", "", "ip access-group 1 in"}}},
        {"NAT", {{"R1", "(config)#", "interface serial0"}, {"R1", "", "ip nat outside"}}},
        {"the host name", {{"R3", "(config)#", "hostname Edge"}}},
        {"a switch port's VLAN and trunk",
         {{"2950", "#", "vlan database"}, {"2950", "", "vlan 10"}, {"2950", "(config)#", "interface fastethernet0/2"},
          {"2950", "", "switchport access vlan 10"}, {"2950", "(config)#", "interface fastethernet0/3"},
          {"2950", "", "switchport mode trunk"}}},
        {"port security",
         {{"2950", "(config)#", "interface fastethernet0/2"}, {"2950", "", "switchport port-security"},
          {"2950", "", "switchport port-security maximum 5"}}},
        {"a switch port shut down and brought up",
         {{"2950", "(config)#", "interface fastethernet0/2"}, {"2950", "", "shutdown"},
          {"2950", "(config)#", "interface fastethernet0/3"}, {"2950", "", "shutdown"}, {"2950", "", "no shutdown"}}},
        {"a clock rate", {{"R1", "(config)#", "interface serial0"}, {"R1", "", "clock rate 64000"}}},
    };
    // The lab is not reset between the two passes, so the second types the same lines on a network
    // that already has them. Some lines may then change nothing, which is why the cases compare
    // contents and do not demand a new snapshot.
    for (bool held : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(fmt::format("{}{}", c.what, held ? ", the earlier snapshot held" : ""));
            expect_up_to_date_after(c.lines, held);
        }
}

TEST_F(SnapshotUpToDate, AfterRowsOfTheInterfaceTablesAddedRemovedOrMoved) {
    const auto& t = app.state.tables;
    // The statements run in this order on one database. They are written against the tables
    // directly, which reaches states that commands may not produce, such as a row whose ref
    // belongs to no device. The renames come after the statements that look up the same device by
    // name in the same table.
    const std::string statements[] = {
        // A new interface of R3, and one of a device no router table holds.
        fmt::format("INSERT INTO {} (int_name, ip, mask, int_status, ref) SELECT 'serial9', '10.9.9.1', "
                    "'255.255.255.0', 1, dev_no FROM {} WHERE dev_name = 'R3'",
                    t.route_ip_table, t.rout_dev_table),
        fmt::format("INSERT INTO {} (int_name, ip, ref) VALUES ('serial9', '10.9.9.1', 99999)", t.ospf_ip_table),
        // R2's serial1 handed to R1; an interface row removed.
        fmt::format("UPDATE {0} SET ref = (SELECT dev_no FROM {1} WHERE dev_name = 'R1') WHERE int_name = 'serial1' "
                    "AND ref = (SELECT dev_no FROM {1} WHERE dev_name = 'R2')",
                    t.route_ip_table, t.rout_dev_table),
        fmt::format("DELETE FROM {0} WHERE rowid = (SELECT MIN(rowid) FROM {0})", t.eigrp_ip_table),
        // Many rows at once.
        fmt::format("UPDATE {} SET metric = metric + 1", t.route_ip_table),
        // A device renamed.
        fmt::format("UPDATE {} SET dev_name = 'R9' WHERE dev_name = 'R3'", t.ospf_dev_table),
        // The BGP interface rows: one changed, one added, one removed, all
        // at once; a BGP device renamed.
        fmt::format("UPDATE {} SET nw_protocol = 'b', as_number = 100, int_status = 1 WHERE int_name = 'serial0' "
                    "AND ref = (SELECT dev_no FROM {} WHERE dev_name = 'R1')",
                    t.bgp_ip_table, t.bgp_dev_table),
        fmt::format("INSERT INTO {} (int_name, ip_add, mask_add, ref) SELECT 'serial9', '10.9.9.1', '255.255.255.0', "
                    "dev_no FROM {} WHERE dev_name = 'R3'",
                    t.bgp_ip_table, t.bgp_dev_table),
        fmt::format("DELETE FROM {0} WHERE rowid = (SELECT MIN(rowid) FROM {0})", t.bgp_ip_table),
        fmt::format("UPDATE {} SET local_pref = local_pref + 1, ip_add = ip_add || ''", t.bgp_ip_table),
        fmt::format("UPDATE {} SET dev_name = 'R8' WHERE dev_name = 'R2'", t.bgp_dev_table),
    };
    for (const auto& sql : statements) {
        SCOPED_TRACE(sql);
        auto before = network_snapshot(app);
        // A statement that matches no row would prove nothing, so a result of 0 ends the test
        // here.
        ASSERT_GT(app.db.exec(sql), 0);
        auto after = network_snapshot(app);
        EXPECT_NE(after, before);
        EXPECT_EQ(described(*after), described(NetworkSnapshot::take(app)));
    }
}

// What the link rule judges a link by: a change of any of it is seen by the
// next command, and the kept snapshot reads as one taken whole.
TEST_F(SnapshotUpToDate, AfterAChangeOfWhatALinkIsJudgedBy) {
    auto reaches = [&] {
        on("R1", "#");
        return type("ping 10.1.1.2").find("!!!!!") != std::string::npos;
    };
    auto at_serial0 = [&](const std::string& device, const std::string& line) {
        on(device, "(config)#");
        type("interface serial0");
        EXPECT_NE(type(line), "Command Not Found") << line;
    };
    // The link must work at the start, since the first step expects it to fail because of the
    // recorded cable end alone.
    ASSERT_TRUE(reaches());
    struct Step {
        const char* what;
        std::function<void()> change;
        bool reached;
    };
    // Each step starts from the state the last one left, so the expected results form a chain. The
    // clock rate repairs the first step, ppp on R2 alone breaks the link until R1 has it too, and
    // taking the clock away at the end breaks it again although both ends are up and agree.
    const Step steps[] = {
        // R1's end recorded as the DCE end of the cable: it gives no clock yet.
        {"the DCE end recorded",
         [&] {
             app.db.exec("INSERT INTO dev_conntype (dev_name, int_type, conn_type) VALUES ('R1', 'Serial0', "
                         "'DCE (Data Circuit-Terminating Equipment)')");
         },
         false},
        {"a clock rate on the DCE end", [&] { at_serial0("R1", "clock rate 64000"); }, true},
        {"the encapsulation at one end", [&] { at_serial0("R2", "encapsulation ppp"); }, false},
        {"the same encapsulation at the other", [&] { at_serial0("R1", "encapsulation ppp"); }, true},
        {"the far end shut down", [&] { at_serial0("R2", "shutdown"); }, false},
        {"the far end brought up", [&] { at_serial0("R2", "no shutdown"); }, true},
        {"the clock rate taken away", [&] { at_serial0("R1", "no clock rate"); }, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // The result is not needed. The call makes sure a snapshot is kept before the change, so
        // that the next call has to update it.
        network_snapshot(app);
        s.change();
        EXPECT_EQ(described(*network_snapshot(app)), described(NetworkSnapshot::take(app)));
        EXPECT_EQ(reaches(), s.reached);
    }
}

TEST_F(SnapshotUpToDate, AfterALeaseTakenOrGiven) {
    // WS1 takes a lease on its ethernet0; the lease then goes.
    const auto& t = app.state.tables;
    const auto ws1 = app.db.scalar_int(fmt::format("SELECT dev_no FROM {} WHERE dev_name = 'WS1'", t.rout_dev_table));
    ASSERT_TRUE(ws1);
    network_snapshot(app);
    app.db.exec("INSERT INTO dhcp_info_tbl (ref, int_name, ip_add) VALUES (?1, 'ethernet0', '192.168.1.20')", {*ws1});
    EXPECT_EQ(described(*network_snapshot(app)), described(NetworkSnapshot::take(app)));
    // Comparing with a whole snapshot would also pass if both left the lease out, so the address
    // itself is looked for.
    EXPECT_NE(described(*network_snapshot(app)).find("192.168.1.20"), std::string::npos);
    // This touches the interface rows of WS1 while the lease stands. Reading those rows again must
    // not lose the leased address.
    app.db.exec(fmt::format("UPDATE {} SET metric = 3 WHERE ref = ?1", t.route_ip_table), {*ws1});
    EXPECT_EQ(described(*network_snapshot(app)), described(NetworkSnapshot::take(app)));
    app.db.exec("DELETE FROM dhcp_info_tbl WHERE ref = ?1", {*ws1});
    EXPECT_EQ(described(*network_snapshot(app)), described(NetworkSnapshot::take(app)));
    // Once the lease row is gone its address must not linger in the updated snapshot.
    EXPECT_EQ(described(*network_snapshot(app)).find("192.168.1.20"), std::string::npos);
}

// The access lists and NAT tables are those of the snapshot's own moment:
// a snapshot a command holds keeps judging by them after a change, and the
// next command judges by the changed ones.
TEST_F(SnapshotUpToDate, SecurityTablesGoWithTheirSnapshot) {
    const PathServices& sv = app.hooks.path;
    ASSERT_TRUE(sv.acl_std_check);
    const Packet packet{"10.1.1.1", "10.1.1.2", PacketKind::ping};
    // The snapshot is a parameter so that the same packet can be judged by an older and a newer
    // one at the same moment.
    auto permits = [&](const NetworkSnapshot& net) { return sv.acl_std_check(app, net, "10.1.1.2", packet, "inbound_check"); };

    on("R2", "(config)#");
    type("interface serial0");
    // The interface is given group 1 before list 1 exists, and the check lets the packet through
    // while the list is missing.
    type("ip access-group 1 in");
    auto held = network_snapshot(app);
    on("R2", "(config)#");
    type("access-list 1 deny host 10.1.1.1");
    // This is the first time the held snapshot is asked, and the list has been written since. If
    // its access lists were read only now from the live tables, it would wrongly deny the packet.
    EXPECT_TRUE(permits(*held)) << "the held snapshot judges by the lists of its moment";
    EXPECT_FALSE(permits(*network_snapshot(app)));
    on("R1", "#");
    EXPECT_EQ(type("ping 10.1.1.2").find("!!!!!"), std::string::npos);

    // Kept while nothing changes, then after the list goes.
    auto kept = network_snapshot(app);
    // Here the snapshot is asked before the change, so its lists have already been used when list
    // 1 is removed. Together with the held one above this covers both orders.
    EXPECT_FALSE(permits(*kept));
    on("R2", "(config)#");
    type("no access-list 1");
    EXPECT_FALSE(permits(*kept));
    // The interface still names group 1, but with the list gone the packet passes again, as it did
    // at the start.
    EXPECT_TRUE(permits(*network_snapshot(app)));
    on("R1", "#");
    EXPECT_NE(type("ping 10.1.1.2").find("!!!!!"), std::string::npos);
}

}  // namespace
