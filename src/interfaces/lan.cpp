// LAN attachment tables: which switches and hosts share a LAN with which
// router interface. Rebuilt after every load and reset, completed after an
// address change, and looked up by the path search.
#include <array>
#include <cstdio>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

#include "common/devsettings.h"
#include "common/ipv4.h"
#include "common/marker.h"
#include "interfaces/ifcommon.h"
#include "common/text.h"
#include "interfaces/interfaces.h"
#include "common/viewrows.h"

namespace velmora {

namespace {

struct IfRow {
    std::string dev, int_name, ip, mask, nh_dev, nh_ip, nh_mask;
};

// One read of the routing view and the device kinds, for a whole rebuild.
struct LanSnapshot {
    std::vector<IfRow> rows;
    std::unordered_map<std::string, int> kinds;  // lower-case name -> first device row's kind
    // The rows of each device (lower-case name), in row order; made by index().
    std::unordered_map<std::string, std::vector<const IfRow*>> by_device;

    int kind(std::string_view name) const {
        auto it = kinds.find(to_lower(name));
        return it == kinds.end() ? kNoDevice : it->second;
    }
    void index() {
        by_device.clear();
        for (const auto& r : rows) by_device[to_lower(r.dev)].push_back(&r);
    }
    const std::vector<const IfRow*>& rows_of(std::string_view dev) const {
        static const std::vector<const IfRow*> none;
        auto it = by_device.find(to_lower(dev));
        return it == by_device.end() ? none : it->second;
    }
};

using viewrows::text_or_empty;

// The routing view's rows of every device in (device row, interface row)
// order, as the join of the two tables orders them, read by the one reader
// of the views' rows (common/viewrows.h), their address columns alone. Without `router_rows` the routers'
// own rows are left out (the walks of eth_iplist_build start from a switch or
// a host and pass only devices that are not routers).
LanSnapshot take_snapshot(App& app, bool router_rows) {
    LanSnapshot snap;
    const TableSet& ts = app.state.tables;
    {
        Stmt& d = app.db.cached(R"(SELECT Device_Name, "index" FROM device ORDER BY rowid)");
        while (d.next()) snap.kinds.emplace(to_lower(text_or_empty(d, 0)), static_cast<int>(d.integer(1)));
        d.reset();
    }
    std::vector<std::pair<std::int64_t, std::string>> devices;  // dev_no, dev_name in row order
    {
        Stmt& d = app.db.cached(fmt::format("SELECT dev_no, dev_name FROM {} WHERE dev_no IS NOT NULL ORDER BY rowid",
                                            Db::ident(ts.rout_dev_table)));
        while (d.next()) {
            std::string name = text_or_empty(d, 1);
            if (router_rows || snap.kind(name) != kRouter) devices.emplace_back(d.integer(0), std::move(name));
        }
        d.reset();
    }
    std::unordered_set<std::int64_t> wanted;
    for (const auto& dev : devices) wanted.insert(dev.first);
    std::unordered_map<std::int64_t, std::vector<IfRow>> rows_of_device;
    {
        std::vector<InterfaceRow> rows;
        std::vector<std::int64_t> rowids;
        viewrows::Only addresses;
        addresses.addresses = true;
        viewrows::read_rows(app.db, rows, rowids, ts.rout_dev_table, ts.route_ip_table, viewrows::ViewKind::route,
                            addresses);
        for (InterfaceRow& row : rows) {
            if (!wanted.count(row.dev_no)) continue;
            IfRow r;
            r.int_name = std::move(row.int_name);
            r.ip = std::move(row.ip);
            r.mask = std::move(row.mask);
            r.nh_dev = std::move(row.next_hop_devname);
            r.nh_ip = std::move(row.next_hopip);
            r.nh_mask = std::move(row.next_hopmask);
            rows_of_device[row.dev_no].push_back(std::move(r));
        }
    }
    for (const auto& [no, name] : devices) {
        auto it = rows_of_device.find(no);
        if (it == rows_of_device.end()) continue;
        for (const IfRow& r : it->second) {
            snap.rows.push_back(r);
            snap.rows.back().dev = name;
        }
    }
    snap.index();
    return snap;
}

// The network of an address: each number ANDed with the mask's.
std::optional<std::string> network_of(std::string_view address, std::string_view mask) {
    std::string n = network_text(address, mask);
    if (n.empty()) return std::nullopt;
    return n;
}

}  // namespace

void eth_iplist_build(App& app) {
    LanSnapshot snap = take_snapshot(app, false);
    std::set<std::pair<std::string, std::string>> present;
    {
        Stmt& s = app.db.cached("SELECT master_ip, sub_ip FROM eth_iplist");
        while (s.next()) present.emplace(to_lower(text_or_empty(s, 0)), to_lower(text_or_empty(s, 1)));
        s.reset();
    }
    Stmt& ins = app.db.cached("INSERT INTO eth_iplist (master_ip, sub_ip) VALUES (?1, ?2)");
    auto insert_rule = [&](const std::string& router_ip, const std::string& router_mask, const std::string& own_ip,
                           const std::string& own_mask) {
        if (no_address(router_ip) || no_address(own_ip)) return;
        auto rn = network_of(router_ip, router_mask);
        auto on = network_of(own_ip, own_mask);
        if (!rn || !on || *rn != *on) return;
        if (!present.emplace(to_lower(router_ip), to_lower(own_ip)).second) return;
        ins.reset();
        ins.bind(1, router_ip).bind(2, own_ip).run();
    };

    // A switch's management address and mask, read once per switch.
    std::unordered_map<std::string, std::optional<std::pair<std::string, std::string>>> management;
    for (const IfRow& r : snap.rows) {
        int kind = snap.kind(r.dev);
        if (kind == kRouter) continue;
        std::string own_ip, own_mask;
        if (kind == kSwitch) {
            auto [it, added] = management.try_emplace(to_lower(r.dev));
            if (added) {
                auto a = get_setting(app, r.dev, "FastEthernet1_ip_address");
                auto m = a ? get_setting(app, r.dev, "FastEthernet1_dec_mask") : std::nullopt;
                if (a && m) it->second.emplace(std::move(*a), std::move(*m));
            }
            if (!it->second) continue;  // no management address: nothing to record
            own_ip = it->second->first;
            own_mask = it->second->second;
        } else {
            own_ip = r.ip;
            own_mask = r.mask;
        }
        // Directly on a router.
        if (snap.kind(r.nh_dev) == kRouter) {
            insert_rule(r.nh_ip, r.nh_mask, own_ip, own_mask);
            continue;
        }
        // Through one device: every router link of it.
        const std::string& via = r.nh_dev;
        const auto& via_rows = snap.rows_of(via);
        bool any = false;
        for (const IfRow* v : via_rows) {
            if (snap.kind(v->nh_dev) != kRouter) continue;
            insert_rule(v->nh_ip, v->nh_mask, own_ip, own_mask);
            any = true;
        }
        if (any) continue;
        // Further away: the neighbours of that device from the last to the
        // first, then the devices found behind them, each examined once; the
        // first one with a router link decides.
        std::vector<std::string> work;
        for (auto it = via_rows.rbegin(); it != via_rows.rend(); ++it) work.push_back((*it)->nh_dev);
        std::set<std::string> examined{to_lower(via)};
        for (std::size_t i = 0; i < work.size(); ++i) {
            const std::string d = work[i];
            if (!examined.insert(to_lower(d)).second) continue;
            const auto& d_rows = snap.rows_of(d);
            bool done = false;
            for (const IfRow* w : d_rows) {
                if (snap.kind(w->nh_dev) != kRouter) continue;
                insert_rule(w->nh_ip, w->nh_mask, own_ip, own_mask);
                done = true;
                break;
            }
            if (done) break;
            for (const IfRow* w : d_rows)
                if (!examined.count(to_lower(w->nh_dev))) work.push_back(w->nh_dev);
        }
    }
}

void sw_riplist_build(App& app) {
    LanSnapshot snap = take_snapshot(app, true);
    std::set<std::array<std::string, 3>> present;  // mast_dev, mast_int, sub_dev (lower case)
    {
        Stmt s = app.db.prepare("SELECT mast_dev, mast_int, sub_dev FROM sw_riplist");
        while (s.next())
            present.insert({to_lower(text_or_empty(s, 0)), to_lower(text_or_empty(s, 1)), to_lower(text_or_empty(s, 2))});
    }
    Stmt ins = app.db.prepare("INSERT INTO sw_riplist (sub_dev, mast_ip, mast_int, mast_dev) VALUES (?1, ?2, ?3, ?4)");
    auto lan_device = [&](std::string_view name) {
        int k = snap.kind(name);
        return k == kSwitch || k == kHost;
    };
    for (const IfRow& r : snap.rows) {
        if (snap.kind(r.dev) != kRouter) continue;
        auto insert = [&](const std::string& sub) {
            present.insert({to_lower(r.dev), to_lower(r.int_name), to_lower(sub)});
            ins.reset();
            ins.bind(1, sub).bind(2, r.ip).bind(3, r.int_name).bind(4, r.dev).run();
        };
        if (!lan_device(r.nh_dev)) continue;
        insert(r.nh_dev);
        std::vector<std::string> work;
        for (const IfRow* s : snap.rows_of(r.nh_dev)) {
            if (!lan_device(s->nh_dev)) continue;
            insert(s->nh_dev);
            work.push_back(s->nh_dev);
        }
        // Walk on from the newest entry; every step either records a new
        // device for this interface or moves towards the start. A device
        // whose links were all looked at has nothing more to give (what it
        // reaches is recorded): it is looked at once.
        std::unordered_set<std::string> walked;  // lower case
        std::ptrdiff_t p = static_cast<std::ptrdiff_t>(work.size()) - 1;
        while (p >= 0) {
            std::string d = work[static_cast<std::size_t>(p)];
            if (!walked.insert(to_lower(d)).second) {
                --p;
                continue;
            }
            bool inserted = false;
            for (const IfRow* s : snap.rows_of(d)) {
                if (!lan_device(s->nh_dev)) continue;
                if (present.count({to_lower(r.dev), to_lower(r.int_name), to_lower(s->nh_dev)})) continue;
                insert(s->nh_dev);
                work.push_back(s->nh_dev);
                p = static_cast<std::ptrdiff_t>(work.size()) - 1;
                inserted = true;
            }
            if (!inserted) --p;
        }
    }
}

void rebuild_lan_tables(App& app, bool addressed_only) {
    Db& db = app.db;
    db.exec("DELETE FROM eth_iplist");
    db.exec("DELETE FROM sw_riplist");
    // The list of addresses in use starts again from the new network's tables.
    rebuild_used_addresses(app);
    bool any = false;
    {
        const TableSet& ts = app.state.tables;
        Stmt s = db.prepare(fmt::format(
            R"(SELECT i.ip FROM {} d JOIN {} i ON d.dev_no = i.ref JOIN device v ON v.Device_Name = d.dev_name
               WHERE v."index" = 1 AND i.int_name LIKE '%ethernet%')",
            Db::ident(ts.rout_dev_table), Db::ident(ts.route_ip_table)));
        while (!any && s.next()) {
            std::string ip = text_or_empty(s, 0);
            any = !addressed_only || !no_address(ip);
        }
    }
    if (any) eth_iplist_build(app);
    sw_riplist_build(app);
}

using ifc::tbl;
using ifc::text;
using ifc::integer;

void eth_iplist_add_device(App& app, const std::string& address, const std::string& mask) {
    auto net = network_of(address, mask);
    if (!net) return;
    Stmt s = app.db.prepare(fmt::format(
        R"(SELECT i.int_name, i.ip, i.mask FROM {} d JOIN {} i ON d.dev_no = i.ref
           JOIN device v ON v.Device_Name = d.dev_name AND v."index" = 1 ORDER BY d.rowid, i.rowid)",
        tbl(app, "rout_dev"), tbl(app, "route_ip")));
    std::vector<std::string> masters;
    while (s.next()) {
        std::string name = s.is_null(0) ? "" : s.text(0);
        std::string ip = s.is_null(1) ? "" : s.text(1);
        std::string m = s.is_null(2) ? "" : s.text(2);
        if (to_lower(name).find("ethernet") == std::string::npos) continue;
        if (no_address(ip)) continue;
        auto n = network_of(ip, m);
        if (n && *n == *net) masters.push_back(ip);
    }
    for (const auto& m : masters) app.db.exec("INSERT INTO eth_iplist (master_ip, sub_ip) VALUES (?1, ?2)", {m, address});
}

std::vector<std::string> eth_masters_of_address(App& app, const std::string& address,
                                                const std::string& path_start_device) {
    std::vector<std::string> out{""};
    std::vector<std::string> masters;
    {
        Stmt& s = app.db.cached("SELECT master_ip FROM eth_iplist WHERE sub_ip = ?1 ORDER BY rowid");
        s.bind(1, address);
        while (s.next()) masters.push_back(s.is_null(0) ? "" : s.text(0));
        s.reset();
    }
    for (const auto& m : masters) {
        std::string owner =
            text(app,
                 fmt::format("SELECT d.dev_name FROM {} i JOIN {} d ON d.dev_no = i.ref WHERE i.ip = ?1 ORDER BY d.rowid, i.rowid LIMIT 1",
                             tbl(app, "route_ip"), tbl(app, "rout_dev")),
                 {m})
                .value_or("");
        auto nat = integer(app, fmt::format("SELECT nat_status FROM {} WHERE dev_name = ?1 ORDER BY rowid LIMIT 1", tbl(app, "nat_dev")),
                           {owner})
                       .value_or(0);
        if (owner == path_start_device || nat == 0) out.push_back(m);
    }
    return out;
}

std::vector<std::string> switch_attached_routers(App& app) {
    std::vector<std::string> out{""};
    Stmt& s = app.db.cached("SELECT mast_dev FROM sw_riplist WHERE sub_dev = ?1 ORDER BY rowid");
    s.bind(1, app.state.device.current_device);
    while (s.next()) out.push_back(s.is_null(0) ? "" : s.text(0));
    s.reset();
    return out;
}

}  // namespace velmora
