// The state of the links: each interface's status and line protocol derived
// by the link rule (common/linkrule.h) from what is configured at both ends
// of its cable, and stored where the shows, the routing shows and the path
// search read it: a router interface's int_det line and prot and its
// int_status in the routing views, a switch port's _line and _prot settings
// (and its int_status), a host's int_status, and the switch's VLAN 1
// interface, which is up while a port of VLAN 1 (or a trunk) is.
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/devsettings.h"
#include "common/linkends.h"
#include "common/linkrule.h"
#include "common/marker.h"
#include "common/text.h"
#include "common/viewrows.h"
#include "interfaces/ifcommon.h"
#include "interfaces/interfaces.h"

namespace velmora {

using namespace ifc;

namespace {

constexpr int kSwitchPorts = 12;

// One interface as the tables hold it.
struct EndRow {
    bool found = false;
    std::string device, int_name;
    int kind = kRouter;
    std::int64_t dev_no = 0;
    bool has_route = false;
    std::string far_dev, far_int;
    std::int64_t int_status = -1;
    bool l2_isdn = false, l2_frame = false;
    // Router: the int_det row (rowid 0: none) with its stored words.
    std::int64_t det_rowid = 0;
    std::string line, prot;
    std::string encap, lmi;
    link::End end;
};

std::string end_key(std::string_view device, std::string_view int_name) {
    std::string k = to_lower(device);
    k += '\n';
    k += to_lower(int_name);
    return k;
}

// The tables the rule reads, read once for a whole network (after a load).
struct Preloaded {
    std::unordered_map<std::string, int> kind;  // by device, lower case
    struct Route {
        std::int64_t dev_no = 0;
        std::string far_dev, far_int;
        bool l2_isdn = false, l2_frame = false;
        std::int64_t int_status = -1;
    };
    std::unordered_map<std::string, Route> route;  // by end_key
    struct Det {
        std::int64_t rowid = 0;
        std::string shutdown, encap, lmi, clock_rate, line, prot;
    };
    std::unordered_map<std::string, Det> det;  // by end_key
    std::unordered_set<std::string> dce;       // by end_key
    // A switch's settings by name (lower case).
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> settings;

    std::string setting(const std::string& device, const std::string& name) const {
        auto d = settings.find(to_lower(device));
        if (d == settings.end()) return {};
        auto v = d->second.find(to_lower(name));
        return v == d->second.end() ? std::string() : v->second;
    }
    // The settings a whole-network pass changes, written together at its end
    // (write_settings): by setting name as written, the devices' columns and
    // values in the order of the changes.
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> pending;
    std::unordered_map<std::string, std::size_t> pending_of_name;  // lower case -> index in `pending`

    // A setting changed since the tables were read: read from here on as
    // changed, and written with the others. A device without a column of
    // its own changes nothing.
    void change(const std::string& device, const std::string& name, const std::string& value) {
        auto d = settings.find(to_lower(device));
        if (d == settings.end()) return;
        d->second[to_lower(name)] = value;
        auto [it, added] = pending_of_name.emplace(to_lower(name), pending.size());
        if (added) pending.emplace_back(name, std::vector<std::pair<std::string, std::string>>{});
        pending[it->second].second.emplace_back(device, value);
    }
};

// Writes a setting; in a whole-network pass, with the pass's other settings.
void put_setting(App& app, Preloaded* pre, const std::string& device, const std::string& name,
                 const std::string& value) {
    if (pre) pre->change(device, name, value);
    else set_setting(app, device, name, value);
}

// The changed settings of a whole-network pass: each row of the settings
// table is as wide as the network has devices, so each is rewritten once
// with all its changed columns, not once per device.
void write_settings(App& app, const Preloaded& pre) {
    constexpr std::size_t kColumnsPerStatement = 500;  // well below SQLite's limit of 2,000
    for (const auto& [name, changes] : pre.pending) {
        // The last change of a device stands.
        std::vector<std::pair<std::string, std::string>> last;
        std::unordered_map<std::string, std::size_t> at;
        for (const auto& [device, value] : changes) {
            auto [it, added] = at.emplace(to_lower(device), last.size());
            if (added) last.emplace_back(device, value);
            else last[it->second].second = value;
        }
        // One device (the default lab has one switch): the statement typed
        // lines keep.
        if (last.size() == 1) {
            set_setting(app, last[0].first, name, last[0].second);
            continue;
        }
        for (std::size_t first = 0; first < last.size(); first += kColumnsPerStatement) {
            const std::size_t end = std::min(last.size(), first + kColumnsPerStatement);
            std::string sets;
            std::vector<Value> values;
            for (std::size_t i = first; i < end; ++i) {
                sets += fmt::format("{}{} = ?{}", i == first ? "" : ", ", Db::ident(last[i].first), i - first + 1);
                values.emplace_back(last[i].second);
            }
            values.emplace_back(name);
            app.db.exec(fmt::format("UPDATE {} SET {} WHERE Config_Variable = ?{}",
                                    Db::ident(app.state.tables.routervariables_table), sets, end - first + 1),
                        values);
        }
    }
}

// The route view's row of a device's interface: from the rows a
// whole-network pass read (common/viewrows.h), or, for one link, from the
// interface table alone by its key, which costs far less than the joined
// read where it runs for each of many links.
void read_route(App& app, EndRow& e, const Preloaded* pre) {
    if (pre) {
        auto it = pre->route.find(end_key(e.device, e.int_name));
        if (it == pre->route.end()) return;
        const auto& r = it->second;
        e.found = e.has_route = true;
        e.dev_no = r.dev_no;
        e.far_dev = r.far_dev;
        e.far_int = r.far_int;
        e.l2_isdn = r.l2_isdn;
        e.l2_frame = r.l2_frame;
        e.int_status = r.int_status;
        return;
    }
    const auto no = dev_no(app, e.device);
    if (!no) return;
    Stmt& s = app.db.cached(fmt::format(
        "SELECT next_hop_devname, next_hop_intname, l2_isdn, l2_frame, int_status FROM {} "
        "WHERE ref = ?1 AND int_name = ?2 ORDER BY rowid LIMIT 1",
        tbl(app, "route_ip")));
    s.bind(1, *no).bind(2, e.int_name);
    if (s.next()) {
        e.found = e.has_route = true;
        e.dev_no = *no;
        e.far_dev = s.is_null(0) ? "" : s.text(0);
        e.far_int = s.is_null(1) ? "" : s.text(1);
        e.l2_isdn = !s.is_null(2) && s.integer(2) != 0;
        e.l2_frame = !s.is_null(3) && s.integer(3) != 0;
        e.int_status = s.is_null(4) ? -1 : s.integer(4);
    }
    s.reset();
}

// A router interface's settings row.
void read_router_settings(App& app, EndRow& e, std::string& clock_rate, std::string& shutdown, const Preloaded* pre) {
    if (pre) {
        auto it = pre->det.find(end_key(e.device, e.int_name));
        if (it == pre->det.end()) return;
        const auto& d = it->second;
        e.found = true;
        e.det_rowid = d.rowid;
        shutdown = d.shutdown;
        e.encap = d.encap;
        e.lmi = d.lmi;
        clock_rate = d.clock_rate;
        e.line = d.line;
        e.prot = d.prot;
        return;
    }
    const auto index = device_index(app, e.device);
    if (!index) return;
    Stmt& s = app.db.cached(
        "SELECT rowid, shutdown, encap_short, lmi_type, clock_rate, line, prot FROM int_det "
        "WHERE ref = ?1 AND int_name = ?2 ORDER BY rowid LIMIT 1");
    s.bind(1, *index).bind(2, e.int_name);
    if (s.next()) {
        e.found = true;
        auto col = [&](int i) { return s.is_null(i) ? std::string() : s.text(i); };
        e.det_rowid = s.integer(0);
        shutdown = col(1);
        e.encap = col(2);
        e.lmi = col(3);
        clock_rate = col(4);
        e.line = col(5);
        e.prot = col(6);
    }
    s.reset();
}

bool recorded_dce(App& app, const std::string& device, const std::string& int_name, const Preloaded* pre) {
    if (pre) return pre->dce.count(end_key(device, int_name)) > 0;
    auto type = text(app, "SELECT conn_type FROM dev_conntype WHERE dev_name = ?1 AND int_type = ?2 ORDER BY rowid LIMIT 1",
                     {device, int_name});
    return type && istarts_with(trim(*type), "DCE");
}

EndRow read_end(App& app, const std::string& device, const std::string& int_name, const Preloaded* pre = nullptr) {
    EndRow e;
    e.device = device;
    e.int_name = int_name;
    std::string clock_rate, shutdown;
    if (pre) {
        auto k = pre->kind.find(to_lower(device));
        e.kind = k == pre->kind.end() ? kRouter : k->second;
    } else {
        e.kind = static_cast<int>(
            integer(app, R"(SELECT "index" FROM device WHERE Device_Name = ?1 ORDER BY rowid LIMIT 1)", {device})
                .value_or(kRouter));
    }
    if (e.kind == kRouter) read_router_settings(app, e, clock_rate, shutdown, pre);
    read_route(app, e, pre);
    if (!e.found) {
        e.end.medium = link::medium_of(int_name);
        return e;
    }
    link::Stored in;
    in.kind = e.kind;
    in.has_route = e.has_route;
    in.far_dev = e.far_dev;
    in.far_int = e.far_int;
    in.l2_isdn = e.l2_isdn;
    in.l2_frame = e.l2_frame;
    in.int_status = e.int_status;
    if (e.kind == kSwitch) {
        const std::string key = link::port_setting_name(int_name);
        auto setting = [&](const std::string& name) {
            return pre ? pre->setting(device, name) : get_setting(app, device, name).value_or("");
        };
        in.switch_port = !key.empty();
        if (in.switch_port) in.switch_shutdown = setting(key + "_shutdown");
        e.line = setting(key + "_line");
        e.prot = setting(key + "_prot");
    } else if (e.kind != kHost) {
        in.has_det = e.det_rowid != 0;
        in.shutdown = shutdown;
        in.encap = e.encap;
        in.lmi = e.lmi;
        in.clock_rate = clock_rate;
        // Only an unclocked serial end asks whether it was recorded as DCE.
        in.recorded_dce = link::medium_of(int_name) == link::Medium::serial && !link::is_set(clock_rate) &&
                          recorded_dce(app, device, int_name, pre);
    }
    e.end = link::end_from(int_name, in);
    return e;
}

// int_status of the ends a whole-network pass derived, by dev_no and name.
using StatusMap = std::unordered_map<std::string, std::int64_t>;
std::string status_key(std::int64_t dev_no, std::string_view int_name) {
    return std::to_string(dev_no) + '\n' + to_lower(int_name);
}

void write_status(App& app, const EndRow& e, std::int64_t status, StatusMap* bulk) {
    if (!e.has_route) return;
    if (bulk) {
        bulk->emplace(status_key(e.dev_no, e.int_name), status);
        return;
    }
    if (e.int_status == status) return;
    for (auto v : {"route_ip", "ospf_ip", "eigrp_ip", "bgp_ip"})
        run(app, fmt::format("UPDATE {} SET int_status = ?1 WHERE int_name = ?2 AND ref = ?3", tbl(app, v)),
            {status, e.int_name, e.dev_no});
}

// Stores what the rule gives for one end, writing only what changed; a
// whole-network pass collects the routing views' state in `bulk`.
void store(App& app, const EndRow& e, const link::End* far, StatusMap* bulk, Preloaded* pre = nullptr) {
    if (!e.found) return;
    const std::string line(link::status_word(e.end));
    const bool up = link::protocol_up(e.end, far);
    const std::string prot = up ? "up" : "down";
    if (e.kind == kSwitch) {
        const std::string key = link::port_setting_name(e.int_name);
        if (!key.empty()) {
            if (e.line != line) put_setting(app, pre, e.device, key + "_line", line);
            if (e.prot != prot) put_setting(app, pre, e.device, key + "_prot", prot);
        }
    } else if (e.det_rowid != 0 && (e.line != line || e.prot != prot)) {
        run(app, "UPDATE int_det SET line = ?1, prot = ?2 WHERE rowid = ?3", {line, prot, e.det_rowid});
    }
    write_status(app, e, up ? 1 : 0, bulk);
}

// The single-router and single-switch simulators have one device: every
// interface of it faces a neighbour that is not simulated and agrees with it.
bool one_device(const App& app) { return app.state.session.router_sim_mode || app.state.session.switch_sim_mode; }

using link::agreeing_neighbour;

// The far end of an interface's cable; not found when there is none.
EndRow far_end_of(App& app, const EndRow& e) {
    if (!e.end.cabled) return EndRow{};
    return read_end(app, e.far_dev, e.far_int);
}

// The words of a switch port that has no row in the routing views.
void store_uncabled_port(App& app, const std::string& sw, const std::string& key, Preloaded* pre = nullptr) {
    auto setting = [&](const std::string& name, const char* none) {
        return pre ? pre->setting(sw, name) : get_setting(app, sw, name).value_or(none);
    };
    const bool admin_up = setting(key + "_shutdown", "up") != "down";
    const bool up = admin_up && one_device(app);
    const std::string line = admin_up ? (up ? "up" : "down") : std::string(link::kAdminDown);
    const std::string prot = up ? "up" : "down";
    if (setting(key + "_line", "") != line) put_setting(app, pre, sw, key + "_line", line);
    if (setting(key + "_prot", "") != prot) put_setting(app, pre, sw, key + "_prot", prot);
}

// Both ends of one link, as the rule gives them.
bool update_link(App& app, const std::string& device, const std::string& int_name,
                 std::vector<std::string>* switches) {
    EndRow me = read_end(app, device, int_name);
    if (!me.found) return false;
    if (one_device(app)) {
        me.end.cabled = true;
        const link::End n = agreeing_neighbour(me.end);
        store(app, me, &n, nullptr);
        if (switches && me.kind == kSwitch) switches->push_back(me.device);
        return true;
    }
    EndRow far = far_end_of(app, me);
    store(app, me, far.found ? &far.end : nullptr, nullptr);
    if (far.found) store(app, far, &me.end, nullptr);
    if (switches) {
        if (me.kind == kSwitch) switches->push_back(me.device);
        if (far.found && far.kind == kSwitch) switches->push_back(far.device);
    }
    return true;
}

// A switch's VLAN 1 interface: up unless shut down; its line protocol is up
// while a port in VLAN 1 or a trunk port is.
void update_vlan1(App& app, const std::string& sw, Preloaded* pre = nullptr) {
    auto setting = [&](const std::string& name) {
        return pre ? pre->setting(sw, name) : get_setting(app, sw, name).value_or("");
    };
    const bool admin_up = setting("FastEthernet1_shutdown") != "down";
    bool carried = false;
    for (int p = 1; admin_up && !carried && p <= kSwitchPorts; ++p) {
        const std::string key = fmt::format("FastEthernet0/{}", p);
        if (setting(key + "_prot") != "up") continue;
        const std::string vlan_setting = setting(key + "_vlan");
        const std::string_view vlan = trim(vlan_setting);
        carried = setting(key + "_trunk_opmode") == "trunk" || vlan == "1" || !link::is_set(vlan);
    }
    const std::string line(admin_up ? "up" : link::kAdminDown);
    const std::string prot = carried ? "up" : "down";
    if (setting("FastEthernet1_line") != line) put_setting(app, pre, sw, "FastEthernet1_line", line);
    if (setting("FastEthernet1_prot") != prot) put_setting(app, pre, sw, "FastEthernet1_prot", prot);
}

}  // namespace

void link_state_update(App& app, const std::string& device, const std::string& interface_name) {
    std::vector<std::string> switches;
    // A switch's VLAN interface follows its ports.
    if (istarts_with(interface_name, "vlan") || iequals(interface_name, "FastEthernet1")) {
        update_vlan1(app, device);
        return;
    }
    // A switch port that has no cable has no row in the routing views.
    if (!update_link(app, device, interface_name, &switches) &&
        device_kind_of(app, device).value_or(kRouter) == kSwitch) {
        const std::string key = link::port_setting_name(interface_name);
        if (!key.empty()) store_uncabled_port(app, device, key);
        switches.push_back(device);
    }
    for (const auto& sw : switches) update_vlan1(app, sw);
}

namespace {

Preloaded preload(App& app, const std::vector<std::string>& switches) {
    Preloaded pre;
    auto col = [](Stmt& s, int i) { return s.is_null(i) ? std::string() : s.text(i); };
    {
        Stmt s = app.db.prepare(R"(SELECT Device_Name, "index" FROM device ORDER BY rowid)");
        while (s.next())
            if (!s.is_null(0) && !s.is_null(1)) pre.kind.emplace(to_lower(s.text(0)), static_cast<int>(s.integer(1)));
    }
    {
        std::vector<InterfaceRow> rows;
        std::vector<std::int64_t> rowids;
        viewrows::read_rows(app.db, rows, rowids, app.state.tables.rout_dev_table, app.state.tables.route_ip_table,
                            viewrows::ViewKind::route);
        for (InterfaceRow& row : rows) {
            if (row.dev_name.empty() || row.int_name.empty()) continue;
            Preloaded::Route r;
            r.dev_no = row.dev_no;
            r.far_dev = std::move(row.next_hop_devname);
            r.far_int = std::move(row.next_hop_intname);
            r.l2_isdn = row.l2_isdn;
            r.l2_frame = row.l2_frame;
            r.int_status = !row.int_status_stored ? -1 : row.int_status ? 1 : 0;
            pre.route.emplace(end_key(row.dev_name, row.int_name), std::move(r));
        }
    }
    {
        Stmt s = app.db.prepare(
            R"(SELECT i.dev_name, t.rowid, t.int_name, t.shutdown, t.encap_short, t.lmi_type, t.clock_rate, t.line, t.prot
               FROM int_det t JOIN int_device i ON i."index" = t.ref ORDER BY t.rowid)");
        while (s.next()) {
            if (s.is_null(0) || s.is_null(2)) continue;
            Preloaded::Det d{s.integer(1), col(s, 3), col(s, 4), col(s, 5), col(s, 6), col(s, 7), col(s, 8)};
            pre.det.emplace(end_key(s.text(0), s.text(2)), std::move(d));
        }
    }
    {
        Stmt s = app.db.prepare("SELECT dev_name, int_type, conn_type FROM dev_conntype ORDER BY rowid");
        std::unordered_set<std::string> typed;
        while (s.next()) {
            if (s.is_null(0) || s.is_null(1)) continue;
            // The first row of an interface says what it is.
            const std::string k = end_key(s.text(0), s.text(1));
            if (!typed.insert(k).second) continue;
            if (istarts_with(trim(col(s, 2)), "DCE")) pre.dce.insert(k);
        }
    }
    // The switches' columns of the settings table, read in a few passes of
    // many columns each: every row is as wide as the network has devices, and
    // one pass per switch would read each row once per switch.
    std::unordered_set<std::string> columns;
    for (const auto& c : app.db.column_names(app.state.tables.routervariables_table)) columns.insert(to_lower(c));
    std::vector<std::string> with_column;
    for (const auto& sw : switches)
        if (Db::valid_identifier(sw) && columns.count(to_lower(sw)) && !pre.settings.count(to_lower(sw))) {
            pre.settings[to_lower(sw)];
            with_column.push_back(sw);
        }
    constexpr std::size_t kColumnsPerPass = 500;  // well below SQLite's limit of 2,000
    for (std::size_t first = 0; first < with_column.size(); first += kColumnsPerPass) {
        const std::size_t last = std::min(with_column.size(), first + kColumnsPerPass);
        std::string names = "Config_Variable";
        for (std::size_t i = first; i < last; ++i) names += ", " + Db::ident(with_column[i]);
        Stmt s = app.db.prepare(fmt::format("SELECT {} FROM {} ORDER BY rowid", names,
                                            Db::ident(app.state.tables.routervariables_table)));
        while (s.next()) {
            if (s.is_null(0)) continue;
            const std::string name = to_lower(s.text(0));
            // Only the port settings the pass reads are kept.
            if (!name.ends_with("_shutdown") && !name.ends_with("_line") && !name.ends_with("_prot") &&
                !name.ends_with("_vlan") && !name.ends_with("_trunk_opmode"))
                continue;
            for (std::size_t i = first; i < last; ++i)
                pre.settings[to_lower(with_column[i])].emplace(name, col(s, static_cast<int>(i - first + 1)));
        }
    }
    return pre;
}

// Writes the derived int_status into every routing view where it differs.
void write_statuses(App& app, const StatusMap& statuses) {
    for (auto v : {"route_ip", "ospf_ip", "eigrp_ip", "bgp_ip"}) {
        std::vector<std::pair<std::int64_t, std::int64_t>> changes;  // rowid, status
        {
            Stmt s = app.db.prepare(fmt::format("SELECT rowid, ref, int_name, int_status FROM {}", tbl(app, v)));
            while (s.next()) {
                if (s.is_null(1) || s.is_null(2)) continue;
                auto it = statuses.find(status_key(s.integer(1), s.text(2)));
                if (it == statuses.end()) continue;
                if (s.is_null(3) || s.integer(3) != it->second) changes.emplace_back(s.integer(0), it->second);
            }
        }
        for (const auto& [rowid, status] : changes)
            run(app, fmt::format("UPDATE {} SET int_status = ?1 WHERE rowid = ?2", tbl(app, v)), {status, rowid});
    }
}

}  // namespace

void link_states_derive(App& app) {
    // Every interface with a row in the routing views, then the interfaces of
    // the settings table alone, the uncabled switch ports and the VLAN
    // interfaces of the switches; the tables are read once.
    std::vector<std::string> switches;
    {
        Stmt s = app.db.prepare(R"(SELECT Device_Name FROM device WHERE "index" = 2 ORDER BY rowid)");
        while (s.next())
            if (!s.is_null(0)) switches.push_back(s.text(0));
    }
    Preloaded pre = preload(app, switches);
    std::vector<std::pair<std::string, std::string>> ends;
    {
        Stmt s = app.db.prepare(fmt::format(
            "SELECT d.dev_name, r.int_name FROM {} d JOIN {} r ON r.ref = d.dev_no ORDER BY d.rowid, r.rowid",
            tbl(app, "rout_dev"), tbl(app, "route_ip")));
        while (s.next())
            if (!s.is_null(0) && !s.is_null(1)) ends.emplace_back(s.text(0), s.text(1));
    }
    std::unordered_set<std::string> seen;
    for (const auto& [d, i] : ends) seen.insert(end_key(d, i));
    {
        Stmt s = app.db.prepare(
            R"(SELECT i.dev_name, t.int_name FROM int_device i JOIN int_det t ON t.ref = i."index" ORDER BY i.rowid, t.rowid)");
        while (s.next())
            if (!s.is_null(0) && !s.is_null(1) && !seen.count(end_key(s.text(0), s.text(1))))
                ends.emplace_back(s.text(0), s.text(1));
    }
    StatusMap statuses;
    for (const auto& [d, i] : ends) {
        // A subinterface follows its interface where it is read.
        if (i.find('.') != std::string::npos) continue;
        EndRow me = read_end(app, d, i, &pre);
        if (!me.found) continue;
        if (one_device(app)) {
            me.end.cabled = true;
            const link::End n = agreeing_neighbour(me.end);
            store(app, me, &n, &statuses, &pre);
            continue;
        }
        EndRow far = me.end.cabled ? read_end(app, me.far_dev, me.far_int, &pre) : EndRow{};
        store(app, me, far.found ? &far.end : nullptr, &statuses, &pre);
    }
    write_statuses(app, statuses);
    for (const auto& sw : switches) {
        for (int p = 1; p <= kSwitchPorts; ++p) {
            const std::string port = fmt::format("FastEthernet0/{}", p);
            if (seen.count(end_key(sw, port))) continue;
            store_uncabled_port(app, sw, port, &pre);
        }
        update_vlan1(app, sw, &pre);
    }
    write_settings(app, pre);
}

}  // namespace velmora
