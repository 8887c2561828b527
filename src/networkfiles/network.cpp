/*
 * Puts the simulated network's database tables and the matching session state back to a known
 * start, and derives rows of some tables from others. Table names mostly come from
 * app.state.tables, so the statements act on whichever table set is current. The default reset
 * does its table work in one transaction, hands back a choice of console device, and changes the
 * session fields after the commit. Clearing and the OSPF router ids go on past a statement that
 * fails, printing it to stderr. The remaining row routines let a DbError reach their caller and
 * open no transaction of their own.
 */
#include "networkfiles/network.h"

#include <cstdio>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

#include "common/devsettings.h"
#include "common/ipv4.h"
#include "common/routesource.h"
#include "common/text.h"
#include "interfaces/interfaces.h"
#include "networkfiles/netfile.h"

namespace velmora {

namespace {

// Table and column names cannot be bound as parameters, so they enter the SQL text as quoted
// identifiers; column names here can be device names such as "2950".
std::string q(std::string_view name) { return Db::ident(name); }

// Runs one statement of a routine that passes over failing statements.
template <typename F>
void skip_on_error(F&& f) {
    // A DbError ends the rest of f and nothing more, so statements that should fail independently
    // need a call each. Other exceptions pass through to the caller.
    try {
        f();
    } catch (const DbError& e) {
        fmt::print(stderr, "velmora: statement skipped: {}\n", e.what());
    }
}

}  // namespace

// The match is on the whole string and respects case: "2960-8TC-L" is a switch, while "2960" alone
// gives kNoDevice.
int device_kind_of_model(std::string_view model) {
    static const char* const routers[] = {"2501", "2503", "2610", "2620", "2621", "805",
                                          "806",  "1710", "1720", "3620", "3640"};
    static const char* const switches[] = {"2950", "1912", "2960-8TC-L", "2960-24TT-L", "2970G-24T"};
    for (const char* m : routers)
        if (model == m) return kRouter;
    for (const char* m : switches)
        if (model == m) return kSwitch;
    if (model == "PC" || model == "Work Station") return kHost;
    return kNoDevice;
}

// ------------------------------------------------------------------ reset

namespace {

// What reset_tables hands to set_default. An empty device or a kind of kNoDevice means nothing was
// chosen and the session keeps its present value; found_kind tells that kind and dev_cat were read
// from a device row.
struct ConsoleChoice {
    std::string device, hostname, dev_cat;
    int kind = kNoDevice;
    bool found_kind = false;
};

// The tables the reset empties, in its order. eigrp_asnum is emptied too:
// an AS number left behind would be the first row of its router after the
// reset and decide the EIGRP AS checks.
const char* const kResetEmptied[] = {
    "device",        "vlan_info",       "mac_addr",        "port_security",       nullptr /* frame_map */,
    "int_device",    "int_det",         "eth_iplist",      "sw_riplist",          "access_list",
    "Ext_Aclist",    "Namd_Aclist",     "Namd_Aclist_Det", "staticroutedet",      "ARP",
    "IPV_Info",      "dhcp_info_tbl",   "IPV6_OSPF_Info",  "IPV6_rip_info",       "IPV6_riprouter_info",
    "IPV6_eigrp_info", "stp_info",      "stp_portinfo",    "switch_macaddr",      "nat_pool",
    "bgp_negtbl",    "rout_map_tbl",    "redist_tbl",      "eigrp_asnum",     "dhcp_excluded",
    "router_network",
    "redist_metric",
};

// `extra` is pasted onto the end of the SET list, so it must be empty or begin with a comma. The
// table needs the column names used here, which the routing, OSPF and EIGRP interface tables
// share.
void reset_interface_view(Db& db, const std::string& table, const char* extra) {
    // Addresses, protocols, access lists, NAT marks and link-layer flags go
    // back to unset; the links stay.
    db.exec(fmt::format("UPDATE {} SET nw_protocol = '{}', ip = 'UA', mask = 'UA', next_hopip = 'UA', "
                        "next_hopmask = 'UA', nwnum = 'UA', metric = 0, int_status = 0, in_acl_num = -1, "
                        "out_acl_num = -1, nat_outside_int = 0, nat_inside_int = 0, l2_isdn = 0, l2_frame = 0{}",
                        q(table), letter_of(RouteSource::none), extra));
    // Has to follow the update above, which has just set int_status to 0 on these rows too.
    db.exec(fmt::format("UPDATE {} SET int_status = 1 WHERE ref = 4", q(table)));
    db.exec(fmt::format("DELETE FROM {} WHERE int_name LIKE 'loopback%'", q(table)));
}

// Runs inside the caller's transaction and throws at the first failing statement. The order
// matters: device and the interface tables are put back first, because the console lookup and the
// derived rows further down read them.
ConsoleChoice reset_tables(App& app) {
    Db& db = app.db;
    const TableSet& ts = app.state.tables;

    // The null entry stands for the table whose name depends on the current table set.
    for (const char* t : kResetEmptied) db.exec(fmt::format("DELETE FROM {}", q(t ? t : ts.frame_map_table)));

    db.exec(R"(INSERT INTO device ("index", Dev_cat, Device_Name)
               SELECT "index", Dev_cat, Device_Name FROM device_def ORDER BY rowid)");

    // Working column k+1 takes the default column k, for k = 1, 3, 5, ...
    auto cols = db.column_names(ts.routervariables_table);
    std::string sets;
    // With columns 0 to 4, column 2 takes column 1 and column 4 takes column 3. A last column
    // without a partner is left alone, and writing the bound as k + 1 < size keeps it right for an
    // empty list, where size - 1 would wrap around.
    for (std::size_t k = 1; k + 1 < cols.size(); k += 2) {
        if (!sets.empty()) sets += ", ";
        sets += fmt::format("{} = {}", q(cols[k + 1]), q(cols[k]));
    }
    // Without any pair the SET list would be empty, which is a syntax error in SQL.
    if (!sets.empty()) db.exec(fmt::format("UPDATE {} SET {}", q(ts.routervariables_table), sets));

    reset_interface_view(db, ts.route_ip_table, ", mac_addr = 'UA'");
    db.exec(fmt::format("DELETE FROM {} WHERE \"index\" = 0", q(ts.route_ip_table)));
    // Areas, their types and backbone flags and the virtual links go with the
    // addresses: a later area statement starts from an ordinary, unconnected area.
    reset_interface_view(db, ts.ospf_ip_table,
                         ", int_area_num = -1, nxt_int_area_num = -1, int_area_type = 'N', nxt_int_area_type = 'N', "
                         "con_to_backbone = 0, nxt_con_to_backbone = 0");
    db.exec(fmt::format("UPDATE {} SET device_id = 'UA', virtual_link = 0, transit_area = -1, vlink_to_router = 'UA'",
                        q(ts.ospf_dev_table)));
    db.exec(fmt::format("DELETE FROM {} WHERE \"index\" = 0", q(ts.ospf_ip_table)));
    reset_interface_view(db, ts.eigrp_ip_table, "");
    // The BGP table calls its address columns ip_add and mask_add and has as_number and local_pref
    // besides, so reset_interface_view cannot serve it.
    db.exec(fmt::format("UPDATE {} SET nw_protocol = '{}', ip_add = 'UA', mask_add = 'UA', next_hopip = 'UA', "
                        "next_hopmask = 'UA', as_number = 0, metric = 0, int_status = 0, local_pref = 100",
                        q(ts.bgp_ip_table), letter_of(RouteSource::none)));
    db.exec(fmt::format("UPDATE {} SET int_status = 1 WHERE ref = 4", q(ts.bgp_ip_table)));
    db.exec(fmt::format("DELETE FROM {}", q(ts.nat_inout_table)));
    db.exec(fmt::format("DELETE FROM {} WHERE \"index\" = 0", q(ts.eigrp_ip_table)));

    db.exec(R"(INSERT INTO int_device ("index", dev_name)
               SELECT "index", dev_name FROM int_device_def ORDER BY rowid)");
    // int_det_def is read by position: first, second and twenty-fifth column.
    {
        Stmt src = db.prepare("SELECT * FROM int_det_def ORDER BY rowid");
        Stmt ins = db.prepare(R"(INSERT INTO int_det ("index", int_name, ref) VALUES (?1, ?2, ?3))");
        while (src.next()) {
            // A statement that has been run must be reset before it takes new bindings.
            ins.reset();
            // Index 24 is the twenty-fifth column; a narrower table supplies a default Value for
            // ref instead of being read out of range.
            ins.bind(1, src.value(0)).bind(2, src.value(1)).bind(3, src.column_count() > 24 ? src.value(24) : Value{});
            ins.run();
        }
    }

    // The console device.
    const SimState& s = app.state;
    ConsoleChoice c;
    // Outside both simulator modes the console is the first working column of the settings table,
    // the column's name being the device's name. Its HostName is read after the defaults were
    // copied into that column, so it is the default one. If both mode flags are set, the router
    // wins.
    if (!s.session.router_sim_mode && !s.session.switch_sim_mode) {
        if (cols.size() > 2) {
            c.device = cols[2];
            Stmt h = db.prepare(fmt::format("SELECT {} FROM {} WHERE Config_Variable = 'HostName' ORDER BY rowid LIMIT 1",
                                            q(cols[2]), q(ts.routervariables_table)));
            if (h.next() && !h.is_null(0)) c.hostname = h.text(0);
        }
    } else if (s.session.router_sim_mode) {
        c.device = c.hostname = "R1";
        c.kind = kRouter;
    } else {
        c.device = c.hostname = "2950";
        c.kind = kSwitch;
    }
    {
        // A device row of the chosen name overrides the kind set by the mode above. Without one,
        // that kind stands and found_kind stays false.
        Stmt d = db.prepare(R"(SELECT "index", Dev_cat FROM device WHERE Device_Name = ?1 ORDER BY rowid LIMIT 1)");
        d.bind(1, c.device);
        if (d.next()) {
            c.kind = static_cast<int>(d.integer(0));
            c.dev_cat = d.text(1);
            c.found_kind = true;
        }
    }

    rebuild_lan_tables(app, /*addressed_only=*/true);

    for (const char* t : {"IPV_Info", "dhcp_info_tbl"}) {
        // The join gives one row for each interface of a device in the routing view, grouped by
        // device. It comes after the routing table's reset, so loopbacks and rows of index 0 are
        // already gone and get no row here.
        db.exec(fmt::format(
            "INSERT INTO {} (int_name, next_hop_dev, next_hop_intname, ref) "
            "SELECT i.int_name, i.next_hop_devname, i.next_hop_intname, d.dev_no FROM {} d JOIN {} i ON i.ref = d.dev_no "
            "ORDER BY d.rowid, i.rowid",
            q(t), q(ts.rout_dev_table), q(ts.route_ip_table)));
    }
    // The spanning tree runs here as in a loaded network: every device has
    // its bridge settings, and each switch a bridge address of its own.
    db.exec(fmt::format("INSERT INTO stp_info (devnum, devname) SELECT dev_no, dev_name FROM {} ORDER BY rowid",
                        q(ts.rout_dev_table)));
    {
        Stmt sw = db.prepare(R"(SELECT Device_Name FROM device WHERE "index" = ?1 ORDER BY rowid)");
        sw.bind(1, static_cast<std::int64_t>(kSwitch));
        int n = 0;
        std::vector<std::string> names;
        while (sw.next())
            if (!sw.is_null(0)) names.push_back(sw.text(0));
        // Addresses count up in the order of the device table, in hexadecimal: the first switch
        // gets 0050.0f00.0001 and the tenth 0050.0f00.000a. Four digits hold up to 65535 switches.
        for (const auto& name : names)
            db.exec("INSERT INTO switch_macaddr (mac_addr, dev_name) VALUES (?1, ?2)",
                    {fmt::format("0050.0f00.{:04x}", ++n), name});
    }
    return c;
}

}  // namespace

// Returns false when the tables could not be restored; the assignments to the session further down
// are then not reached. They follow the commit so that they do not describe a lab the database has
// not taken.
bool set_default(App& app) {
    ConsoleChoice c;
    try {
        Transaction t(app.db);
        c = reset_tables(app);
        t.commit();
    } catch (const std::exception& e) {
        fmt::print(stderr, "velmora: the default lab could not be restored: {}\n", e.what());
        // app.ui may be null, in which case the line on stderr is the sole report.
        if (app.ui)
            app.ui->message(fmt::format("The default lab could not be restored: {}", e.what()), kApplicationTitle,
                            UiPort::Buttons::Ok, UiPort::Icon::Critical);
        return false;
    }
    SimState& s = app.state;
    s.mode.vtp_config_revision = 0;
    s.mode.rip_version = 0;
    // This list and redistribute_list restart with one empty string in them, not with no elements
    // as open_route_maps does.
    s.routing.pending_virtual_links.assign(1, std::string());
    s.routing.open_route_maps.clear();
    s.routing.redistribute_list.assign(1, std::string());
    // Both names change together, so a chosen device without a HostName value ends up with an
    // empty hostname, not the previous device's.
    if (!c.device.empty()) {
        s.device.current_device = c.device;
        s.device.current_hostname = c.hostname;
    }
    if (c.kind != kNoDevice) s.device.device_kind = c.kind;
    if (c.found_kind) s.device.current_dev_cat = c.dev_cat;
    // The telnet escape returns to the home device: it is the chosen device
    // in every mode. Addresses typed before the reset are free again.
    s.device.home_device = s.device.current_device;
    s.device.home_hostname = s.device.current_hostname;
    s.device.telnet_origins.clear();
    s.net.restart_addresses();
    return true;
}

// --------------------------------------------------------------- clearing

void delcolumn(App& app) {
    Db& db = app.db;
    const TableSet& ts = app.state.tables;
    // The settings and the tables of the views are cleared for a loaded network alone; the access
    // lists, static routes and other tables at the end are cleared in either case.
    if (ts.loaded_network_current()) {
        // Drop every device column of the settings table; the rows stay in
        // their order. Rebuilding the table does it in one step.
        skip_on_error([&] {
            auto cols = db.column_names(ts.routervariables_table);
            // Leaves the lambda, not the function: with no device columns to drop, the deletes
            // below still run.
            if (cols.size() <= 1) return;
            // One transaction spans the drop and the rename, since stopping between them would
            // leave no settings table under its name.
            Transaction t(db);
            const std::string tmp = "routervariables_clearing";
            // A table left under this name would make the CREATE fail.
            db.exec(fmt::format("DROP TABLE IF EXISTS {}", q(tmp)));
            db.exec(fmt::format("CREATE TABLE {} (Config_Variable TEXT COLLATE NOCASE)", q(tmp)));
            // New rowids are given in insertion order, so reading by rowid carries the order of
            // the settings over.
            db.exec(fmt::format("INSERT INTO {} (Config_Variable) SELECT Config_Variable FROM {} ORDER BY rowid", q(tmp),
                                q(ts.routervariables_table)));
            db.exec(fmt::format("DROP TABLE {}", q(ts.routervariables_table)));
            db.exec(fmt::format("ALTER TABLE {} RENAME TO {}", q(tmp), q(ts.routervariables_table)));
            // The index went with the dropped table, so it is made again, after the rename has put
            // the new table in place.
            db.exec(fmt::format("CREATE INDEX {} ON {} (Config_Variable)", q(ts.routervariables_table + "_name"),
                                q(ts.routervariables_table)));
            t.commit();
        });
        // Every delete has its own skip_on_error, so a table that cannot be emptied does not keep
        // the others from it.
        for (const std::string* t : {&ts.rout_dev_table, &ts.route_ip_table, &ts.ospf_dev_table, &ts.ospf_ip_table,
                                     &ts.eigrp_dev_table, &ts.eigrp_ip_table, &ts.frame_device_table, &ts.frame_ip_table,
                                     &ts.frame_map_table, &ts.bgp_dev_table, &ts.bgp_ip_table})
            skip_on_error([&] { db.exec(fmt::format("DELETE FROM {}", q(*t))); });
        skip_on_error([&] { db.exec("DELETE FROM eigrp_asnum"); });
        skip_on_error([&] { db.exec("DELETE FROM router_network"); });
        skip_on_error([&] { db.exec(fmt::format("DELETE FROM {}", q(ts.nat_dev_table))); });
        skip_on_error([&] { db.exec(fmt::format("DELETE FROM {}", q(ts.nat_inout_table))); });
    }
    for (const char* t : {"access_list", "Ext_Aclist", "Namd_Aclist", "Namd_Aclist_Det", "staticroutedet", "ARP",
                          "nat_pool", "rout_map_tbl", "bgp_negtbl", "redist_tbl", "redist_metric"})
        skip_on_error([&] { db.exec(fmt::format("DELETE FROM {}", q(t))); });
}

// ------------------------------------------------------ OSPF router ids

std::string choose_router_id(const std::vector<std::string>& addresses) {
    // The address with the greatest joined_parts value wins, the earlier one on a tie, and an
    // address with a value beats one without. If four addresses give none, 7, 12 and 12, the
    // candidate moves from the first to the second to the third and stays there. When none has a
    // value the first address is returned as it is.
    if (addresses.empty()) return marker::unassigned;
    std::string candidate = addresses.front();
    for (std::size_t i = 1; i < addresses.size(); ++i) {
        auto cj = joined_parts(candidate);
        auto aj = joined_parts(addresses[i]);
        if (cj && aj) {
            if (*cj < *aj) candidate = addresses[i];
        } else if (aj) {
            candidate = addresses[i];
        }
    }
    return candidate;
}

// Works in three passes: gather the OSPF addresses by device number, choose an id for each device
// row, then write the ids. A device with no interface rows gets the unassigned marker.
void device_id_populate(App& app) {
    Db& db = app.db;
    const TableSet& ts = app.state.tables;
    std::unordered_map<std::int64_t, std::vector<std::string>> by_device;
    skip_on_error([&] {
        Stmt s = db.prepare(fmt::format("SELECT ref, ip FROM {} ORDER BY rowid", q(ts.ospf_ip_table)));
        while (s.next()) by_device[s.integer(0)].push_back(s.is_null(1) ? std::string() : s.text(1));
    });
    // The id of each row, written to it by its rowid: every row of a device
    // number gets the same id.
    std::vector<std::pair<std::int64_t, std::string>> ids;  // rowid, id
    // The ids are collected before any is written, so the table is not updated while this query is
    // still reading it.
    skip_on_error([&] {
        Stmt s = db.prepare(fmt::format("SELECT dev_no, rowid FROM {} ORDER BY rowid", q(ts.ospf_dev_table)));
        while (s.next()) {
            if (s.is_null(0)) continue;  // no device number: no device's id
            auto it = by_device.find(s.integer(0));
            ids.emplace_back(s.integer(1), it == by_device.end() ? std::string(marker::unassigned)
                                                                 : choose_router_id(it->second));
        }
    });
    // Optional because preparing may fail and be passed over; without the statement there is
    // nothing to write with.
    std::optional<Stmt> update;
    skip_on_error([&] { update.emplace(db.prepare(fmt::format("UPDATE {} SET device_id = ?1 WHERE rowid = ?2",
                                                               q(ts.ospf_dev_table)))); });
    if (!update) return;
    for (const auto& [rowid, id] : ids)
        skip_on_error([&] {
            // Comes first so that a row whose update failed does not leave the statement unusable
            // for the next one.
            update->reset();
            update->bind(1, id).bind(2, rowid).run();
        });
}

// -------------------------------------------------------- derived rows

void remove_nonrouter_interface_rows(App& app) {
    Db& db = app.db;
    const TableSet& ts = app.state.tables;
    // Switches and hosts, by name.
    std::string names = R"(SELECT Device_Name FROM device WHERE "index" IN (2, 3))";
    // Detail rows go before their devices: they are found through int_device by ref, and once that
    // row is deleted nothing links them to a name. The frame tables below keep the same order.
    db.exec(fmt::format(R"(DELETE FROM int_det WHERE ref IN (SELECT "index" FROM int_device WHERE dev_name IN ({})))",
                        names));
    db.exec(fmt::format(R"(DELETE FROM int_device WHERE dev_name IN ({}))", names));
    db.exec(fmt::format("DELETE FROM {} WHERE ref IN (SELECT dev_no FROM {} WHERE dev_name IN ({}))",
                        q(ts.frame_ip_table), q(ts.frame_device_table), names));
    db.exec(fmt::format("DELETE FROM {} WHERE dev_name IN ({})", q(ts.frame_device_table), names));
}

// Appends without clearing, so tables that already hold these rows would end up with them twice;
// renew_session_tables empties them first. A routing device without interfaces still gets its
// device row but none in the interface table.
void fill_bgp_from_routing(App& app) {
    Db& db = app.db;
    const TableSet& ts = app.state.tables;
    db.exec(fmt::format("INSERT INTO {} (dev_no, dev_name) SELECT dev_no, dev_name FROM {} ORDER BY rowid",
                        q(ts.bgp_dev_table), q(ts.rout_dev_table)));
    db.exec(fmt::format(
        "INSERT INTO {} (int_name, ip_add, mask_add, next_hop_devname, next_hop_intname, next_hopip, next_hopmask, ref) "
        "SELECT i.int_name, i.ip, i.mask, i.next_hop_devname, i.next_hop_intname, i.next_hopip, i.next_hopmask, d.dev_no "
        "FROM {} d JOIN {} i ON i.ref = d.dev_no ORDER BY d.rowid, i.rowid",
        q(ts.bgp_ip_table), q(ts.rout_dev_table), q(ts.route_ip_table)));
}

void renew_session_tables(App& app) {
    Db& db = app.db;
    const TableSet& ts = app.state.tables;
    // Tables missing from the database are passed over. Of the five, the two BGP tables are filled
    // again from the routing view below; the others stay empty here.
    for (const std::string& t : {ts.bgp_dev_table, ts.bgp_ip_table, std::string("eigrp_asnum"), std::string("dev_conntype"),
                                 std::string("router_network")})
        if (db.table_exists(t)) db.exec("DELETE FROM " + q(t));
    fill_bgp_from_routing(app);
}

}  // namespace velmora
