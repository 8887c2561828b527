/*
 * Turns device and interface names into the numbers that key their rows, keeps the list of
 * addresses in use, and reads or clears link data. The numbers are not interchangeable: dev_no
 * keys the routing views, device_index keys int_det and frame_index keys frame_map. route_link
 * copies a row into a struct, so a caller can change or delete the row and still hand the old
 * neighbour to far_end_forgets_next_hop. Where names repeat, these lookups take the row with the
 * lowest rowid.
 */
#include "interfaces/ifcommon.h"

#include <sqlite3.h>

#include <fmt/format.h>

#include "common/text.h"

namespace velmora::ifc {

// sqlite3_changes reports the latest INSERT, UPDATE or DELETE on the connection, so no other write
// may come between the two calls.
int changes(App& app, const std::string& sql, std::initializer_list<Value> values) {
    run(app, sql, values);
    return sqlite3_changes(app.db.handle());
}

std::optional<std::int64_t> dev_no(App& app, const std::string& device) {
    return integer(app, fmt::format("SELECT dev_no FROM {} WHERE dev_name = ?1 ORDER BY rowid LIMIT 1", tbl(app, "rout_dev")),
                   {device});
}

std::optional<std::int64_t> device_index(App& app, const std::string& device) {
    return integer(app, R"(SELECT "index" FROM int_device WHERE dev_name = ?1 ORDER BY rowid LIMIT 1)", {device});
}

std::optional<std::int64_t> frame_index(App& app, const std::string& device, const std::string& interface_name) {
    return integer(app,
                   fmt::format(R"(SELECT i."index" FROM {} d JOIN {} i ON d.dev_no = i.ref
                                  WHERE d.dev_name = ?1 AND i.int_name = ?2 ORDER BY i.rowid LIMIT 1)",
                               tbl(app, "frame_device"), tbl(app, "frame_ip")),
                   {device, interface_name});
}

// The statement is never stepped: preparing it is enough to learn the column names. The table name
// goes into the SQL as given, so it must already be quoted.
bool has_column(App& app, const std::string& quoted_table, const std::string& column) {
    if (column.empty()) return false;
    Stmt& s = app.db.cached(fmt::format("SELECT * FROM {} LIMIT 0", quoted_table));
    for (int i = 0, n = s.column_count(); i < n; ++i)
        if (iequals(s.column_name(i), column)) return true;
    return false;
}

void used_normalise(SimState& st) {
    if (st.net.used_addresses.empty() || !st.net.used_addresses.back().empty()) st.net.used_addresses.emplace_back();
}

void used_add(SimState& st, const std::string& address) {
    used_normalise(st);
    // A slot a released address left takes the new one, so that a session
    // that gives and takes addresses again and again keeps the list short.
    auto& used = st.net.used_addresses;
    for (std::size_t i = 0; i + 1 < used.size(); ++i)
        if (used[i].empty()) {
            used[i] = address;
            return;
        }
    used.back() = address;
    used.emplace_back();
}

void used_release(SimState& st, const std::string& address) {
    if (address.empty()) return;
    for (auto& a : st.net.used_addresses)
        if (a == address) {
            // Cleared, not erased, so the slot is free for used_add and the other elements keep
            // their places.
            a.clear();
            return;
        }
}

bool subinterface_current(const SimState& st) {
    return !st.mode.subinterface_number.empty() && st.mode.subinterface_number != "-1";
}

std::string subinterface_name(const SimState& st) { return st.mode.current_interface + "." + st.mode.subinterface_number; }

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

RouteLink route_link(App& app, const std::string& interface_name, std::int64_t dev_no) {
    Stmt& row = app.db.cached(fmt::format(
        "SELECT ip, next_hop_devname, next_hop_intname FROM {} WHERE int_name = ?1 AND ref = ?2 ORDER BY rowid LIMIT 1",
        tbl(app, "route_ip")));
    row.bind(1, interface_name).bind(2, dev_no);
    RouteLink link;
    if (row.next()) {
        link.found = true;
        // Kept apart from ip because a NULL and an empty text both read as "" there.
        link.ip_null = row.is_null(0);
        link.ip = row.is_null(0) ? "" : row.text(0);
        link.next_hop_devname = row.is_null(1) ? "" : row.text(1);
        link.next_hop_intname = row.is_null(2) ? "" : row.text(2);
    }
    // The statement is cached and shared, so it is reset for its next user once the values are
    // copied.
    row.reset();
    return link;
}

// The neighbour's rows are found by its own device number and its own interface name, not by those
// of the interface losing its address.
void far_end_forgets_next_hop(App& app, const RouteLink& link) {
    if (no_address(link.next_hop_devname) || no_address(link.next_hop_intname)) return;
    auto nb_no = dev_no(app, link.next_hop_devname);
    if (!nb_no) return;
    for (auto v : {"route_ip", "ospf_ip", "eigrp_ip", "bgp_ip"})
        run(app,
            fmt::format("UPDATE {} SET next_hopip = 'UA', next_hopmask = 'UA' WHERE int_name = ?1 AND ref = ?2",
                        tbl(app, v)),
            {link.next_hop_intname, *nb_no});
}

}  // namespace velmora::ifc

namespace velmora {

bool device_has_interface(App& app, const std::string& device, const std::string& interface_name) {
    // The tables are checked first because SQLite cannot prepare a query on a missing table;
    // without them the answer is false.
    if (!app.db.is_open() || !app.db.table_exists("int_device") || !app.db.table_exists("int_det")) return false;
    return app.db
        .scalar("SELECT 1 FROM int_device JOIN int_det ON int_device.\"index\" = int_det.ref "
                "WHERE int_device.dev_name = ?1 AND int_det.int_name = ?2 LIMIT 1",
                {device, interface_name})
        .has_value();
}

}  // namespace velmora
