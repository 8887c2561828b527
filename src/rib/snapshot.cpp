#include "rib/snapshot.h"

#include <algorithm>
#include <set>
#include <tuple>
#include <stdexcept>

#include <fmt/format.h>

#include "common/app.h"
#include "common/marker.h"
#include "common/routesource.h"
#include "common/text.h"

namespace velmora {

namespace {

std::string text_or_empty(const Stmt& s, int i) { return s.is_null(i) ? std::string() : s.text(i); }

bool truth(const Stmt& s, int i) {
    Value v = s.value(i);
    if (auto* n = std::get_if<std::int64_t>(&v)) return *n != 0;
    if (auto* d = std::get_if<double>(&v)) return *d != 0;
    if (auto* t = std::get_if<std::string>(&v)) {
        std::string_view w = trim(*t);
        if (iequals(w, "true") || iequals(w, "yes")) return true;
        if (iequals(w, "false") || iequals(w, "no") || w.empty()) return false;
        try {
            return std::stol(std::string(w)) != 0;
        } catch (const std::logic_error&) {  // not a number, or too great
            return false;
        }
    }
    return false;
}

std::optional<int> number_or_null(const Stmt& s, int i) {
    if (s.is_null(i)) return std::nullopt;
    Value v = s.value(i);
    if (auto* n = std::get_if<std::int64_t>(&v)) return static_cast<int>(*n);
    if (auto* t = std::get_if<std::string>(&v)) {
        try {
            return std::stoi(std::string(trim(*t)));
        } catch (const std::logic_error&) {  // not a number, or too great
            return std::nullopt;
        }
    }
    return std::nullopt;
}

int number_or(const Stmt& s, int i, int fallback) { return number_or_null(s, i).value_or(fallback); }

enum class ViewKind { route, ospf, eigrp };

// Reads the rows of a routing view in table order into `rows` and their
// rowids into `rowids`: all of them, or those of one rowid of the interface
// table.
void read_view_rows(Db& db, std::vector<InterfaceRow>& rows, std::vector<std::int64_t>& rowids,
                    const std::string& dev_table, const std::string& ip_table, ViewKind kind,
                    std::optional<std::int64_t> only = std::nullopt) {
    const bool ospf = kind == ViewKind::ospf;
    std::string sql = fmt::format(
        "SELECT d.dev_name, d.dev_no, i.int_name, i.ip, i.mask, i.next_hopip, i.next_hopmask, i.next_hop_devname, "
        "i.next_hop_intname, i.nw_protocol, i.int_status, i.l2_isdn, i.l2_frame, i.metric, i.in_acl_num, "
        "i.out_acl_num, i.nat_inside_int, i.nat_outside_int{}, i.rowid FROM {} AS i JOIN {} AS d ON d.dev_no = i.ref "
        "{}ORDER BY i.rowid, d.rowid",
        ospf ? ", i.int_area_num, i.int_area_type, i.con_to_backbone, i.nxt_int_area_num, i.nxt_int_area_type, "
               "i.nxt_con_to_backbone, d.virtual_link"
        : kind == ViewKind::route ? ", i.mac_addr"
                                  : "",
        Db::ident(ip_table), Db::ident(dev_table), only ? "WHERE i.rowid = ?1 " : "");
    Stmt& s = db.cached(sql);
    ResetOnExit done{s};
    if (only) s.bind(1, *only);
    const int rowid_column = s.column_count() - 1;
    while (s.next()) {
        InterfaceRow r;
        r.dev_name = text_or_empty(s, 0);
        r.dev_no = number_or(s, 1, 0);
        r.int_name = text_or_empty(s, 2);
        r.ip = text_or_empty(s, 3);
        r.mask = text_or_empty(s, 4);
        r.next_hopip = text_or_empty(s, 5);
        r.next_hopmask = text_or_empty(s, 6);
        r.next_hop_devname = text_or_empty(s, 7);
        r.next_hop_intname = text_or_empty(s, 8);
        r.nw_protocol = route_source_of_letter(text_or_empty(s, 9)).value_or(RouteSource::none);
        r.int_status = truth(s, 10);
        r.l2_isdn = truth(s, 11);
        r.l2_frame = truth(s, 12);
        r.metric = number_or(s, 13, 0);
        r.in_acl_num = number_or(s, 14, -1);
        r.out_acl_num = number_or(s, 15, -1);
        r.nat_inside_int = truth(s, 16);
        r.nat_outside_int = truth(s, 17);
        if (ospf) {
            r.int_area_num = number_or_null(s, 18);
            r.int_area_type = text_or_empty(s, 19);
            r.con_to_backbone = truth(s, 20);
            r.nxt_int_area_num = number_or_null(s, 21);
            r.nxt_int_area_type = text_or_empty(s, 22);
            r.nxt_con_to_backbone = truth(s, 23);
            r.virtual_link = truth(s, 24);
        } else if (kind == ViewKind::route) {
            r.mac_addr = text_or_empty(s, 18);
        }
        rows.push_back(std::move(r));
        rowids.push_back(s.integer(rowid_column));
    }
}

void read_view(Db& db, InterfaceView& view, const std::string& dev_table, const std::string& ip_table, ViewKind kind) {
    view.table = ip_table;
    read_view_rows(db, view.rows, view.rowids, dev_table, ip_table, kind);
    view.index();
}

// Reads again the rows of a view whose interface-table rows were written
// (rowids ascending): each one's rows take the place of those it had, or
// of none at its place in table order.
void reread_view_rows(Db& db, InterfaceView& view, const std::string& dev_table, ViewKind kind,
                      const std::vector<std::int64_t>& written) {
    if (written.empty()) return;
    // Rows changed in place, as a changed setting leaves them: each keeps
    // its place, and the lookups stand while no address or device changed.
    {
        std::vector<InterfaceRow> fresh;
        std::vector<std::int64_t> fresh_ids;
        std::vector<std::pair<std::size_t, std::size_t>> places;  // [first, last) of each written rowid
        bool in_place = true;
        for (std::int64_t id : written) {
            const auto range = std::equal_range(view.rowids.begin(), view.rowids.end(), id);
            const std::size_t before = fresh.size();
            read_view_rows(db, fresh, fresh_ids, dev_table, view.table, kind, id);
            if (fresh.size() - before != static_cast<std::size_t>(range.second - range.first)) {
                in_place = false;
                break;
            }
            places.emplace_back(range.first - view.rowids.begin(), range.second - view.rowids.begin());
        }
        if (in_place) {
            bool moved = false;
            std::size_t k = 0;
            for (const auto& [first, last] : places)
                for (std::size_t i = first; i < last; ++i, ++k) {
                    InterfaceRow& r = view.rows[i];
                    moved = moved || r.ip != fresh[k].ip || r.dev_name != fresh[k].dev_name;
                    r = std::move(fresh[k]);
                    r.parse_addresses();
                }
            if (moved) view.index();
            return;
        }
    }
    std::vector<InterfaceRow> rows;
    std::vector<std::int64_t> rowids;
    rows.reserve(view.rows.size() + written.size());
    rowids.reserve(view.rows.size() + written.size());
    std::size_t i = 0;
    for (std::int64_t id : written) {
        for (; i < view.rows.size() && view.rowids[i] < id; ++i) {
            rows.push_back(std::move(view.rows[i]));
            rowids.push_back(view.rowids[i]);
        }
        while (i < view.rows.size() && view.rowids[i] == id) ++i;
        read_view_rows(db, rows, rowids, dev_table, view.table, kind, id);
    }
    for (; i < view.rows.size(); ++i) {
        rows.push_back(std::move(view.rows[i]));
        rowids.push_back(view.rowids[i]);
    }
    view.rows = std::move(rows);
    view.rowids = std::move(rowids);
    view.index();
}

void read_settings(App& app, NetworkSnapshot& net) {
    const auto& t = app.state.tables;
    Stmt& s = app.db.cached(fmt::format(
        "SELECT * FROM {} WHERE Config_Variable IN ('default_gateway', 'hostname', 'FastEthernet1_ip_address', "
        "'rip_version') ORDER BY rowid",
        Db::ident(t.routervariables_table)));
    ResetOnExit done{s};
    const bool loaded = t.loaded_network_current();
    bool seen_gateway = false, seen_hostname = false, seen_mgmt = false, seen_rip_version = false;
    while (s.next()) {
        const std::string name = to_lower(text_or_empty(s, 0));
        const int columns = s.column_count();
        auto all_columns = [&](auto& into) {
            for (int c = 1; c < columns; ++c)
                into.emplace(s.column_name(c), s.is_null(c) ? std::nullopt : std::optional<std::string>(s.text(c)));
        };
        if (name == "default_gateway" && !seen_gateway) {
            seen_gateway = true;
            net.has_default_gateway_row = true;
            all_columns(net.default_gateway);
        } else if (name == "fastethernet1_ip_address" && !seen_mgmt) {
            seen_mgmt = true;
            all_columns(net.mgmt_address);
        } else if (name == "rip_version" && !seen_rip_version) {
            // Files saved before the setting was kept have no row: no version.
            seen_rip_version = true;
            for (int c = 1; c < columns; ++c) {
                if (s.is_null(c)) continue;
                const std::string text = s.text(c);
                const std::string_view v = trim(text);
                if (v == "1" || v == "2") net.rip_version.emplace(to_lower(s.column_name(c)), v[0] - '0');
            }
        } else if (name == "hostname" && !seen_hostname) {
            seen_hostname = true;
            // The default lab's table keeps a starting value before each
            // working column: only the working columns count.
            for (int c = loaded ? 1 : 2; c < columns; c += loaded ? 1 : 2)
                net.hostnames.emplace_back(s.column_name(c), text_or_empty(s, c));
        }
    }
}

// An Ethernet interface that holds a DHCP lease answers at the leased
// address, the one the shows list for it with its mask, and the far end of
// its link sees that address as its next hop.
void overlay_leases(App& app, NetworkSnapshot& net) {
    struct Lease {
        int dev_no;
        std::string int_name, ip;
    };
    std::vector<Lease> leases;
    {
        Stmt& s = app.db.cached("SELECT ref, int_name, ip_add FROM dhcp_info_tbl WHERE ip_add IS NOT NULL ORDER BY rowid");
        ResetOnExit done{s};
        while (s.next()) {
            Lease l{number_or(s, 0, 0), text_or_empty(s, 1), text_or_empty(s, 2)};
            if (!no_address(l.ip)) leases.push_back(std::move(l));
        }
    }
    if (leases.empty()) return;
    const auto& mask_of = app.hooks.shows.dhcp_interface_mask;
    for (InterfaceView* view : {&net.route, &net.ospf, &net.eigrp}) {
        bool changed = false;
        for (const Lease& l : leases) {
            for (InterfaceRow& r : view->rows) {
                if (r.dev_no != l.dev_no || !iequals(r.int_name, l.int_name) || !no_address(r.ip)) continue;
                std::string mask = mask_of ? mask_of(app, r.int_name, r.dev_name) : std::string();
                if (no_address(mask)) mask.clear();
                r.ip = l.ip;
                r.mask = mask;
                changed = true;
                net.leases_overlaid = true;
                for (InterfaceRow& far : view->rows)
                    if (iequals(far.next_hop_devname, r.dev_name) && iequals(far.next_hop_intname, r.int_name) &&
                        no_address(far.next_hopip)) {
                        far.next_hopip = l.ip;
                        far.next_hopmask = mask;
                    }
                break;
            }
        }
        if (changed) view->index();
    }
}

// Which port-security setting of which port 1 to 12 a setting name
// ("fastethernet0/2_secmax", in lower case) stores; nothing for any other name.
struct PortSecurityName {
    int port;
    std::string PortSecuritySettings::*field;
};
std::optional<PortSecurityName> port_security_name(std::string_view name) {
    constexpr std::string_view kPrefix = "fastethernet0/";
    if (name.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
    name.remove_prefix(kPrefix.size());
    const auto underscore = name.find('_');
    if (underscore == std::string_view::npos) return std::nullopt;
    const std::string_view number = name.substr(0, underscore), what = name.substr(underscore + 1);
    int port = 0;
    for (int p = 1; p <= 12; ++p)
        if (number == std::to_string(p)) port = p;
    if (port == 0) return std::nullopt;
    if (what == "security") return PortSecurityName{port, &PortSecuritySettings::security};
    if (what == "secmax") return PortSecurityName{port, &PortSecuritySettings::maximum};
    if (what == "secviolatmode") return PortSecurityName{port, &PortSecuritySettings::violation_mode};
    return std::nullopt;
}

// The switch ports' VLAN, trunk and port-security settings
// ("FastEthernet0/2_vlan", "FastEthernet0/1_trunk_opmode",
// "FastEthernet0/3_secmax" ...), one column per device; of each setting the
// first row counts.
void read_switch_ports(App& app, NetworkSnapshot& net) {
    const auto& t = app.state.tables;
    Stmt& s = app.db.cached(fmt::format(
        R"(SELECT * FROM {} WHERE Config_Variable LIKE '%\_vlan' ESCAPE '\' OR
           Config_Variable LIKE '%\_trunk\_opmode' ESCAPE '\' OR Config_Variable LIKE '%\_sec%' ESCAPE '\'
           ORDER BY rowid)",
        Db::ident(t.routervariables_table)));
    ResetOnExit done{s};
    std::set<std::pair<std::string, std::string>> seen_security;  // (device, setting name)
    // The switches among the device columns (column number, lower-case name).
    std::vector<std::pair<int, std::string>> switches;
    for (int c = 1; c < s.column_count(); ++c) {
        std::string device = to_lower(s.column_name(c));
        if (net.device_kind_of(device) == kSwitch) switches.emplace_back(c, std::move(device));
    }
    while (s.next()) {
        const std::string name = to_lower(text_or_empty(s, 0));
        if (auto security = port_security_name(name)) {
            for (const auto& [c, device] : switches) {
                if (!seen_security.emplace(device, name).second) continue;
                std::string& value = net.port_security[{device, security->port}].*(security->field);
                value = s.is_null(c) ? std::string() : std::string(trim(s.text(c)));
            }
            continue;
        }
        const bool vlan = name.size() > 5 && name.compare(name.size() - 5, 5, "_vlan") == 0;
        const bool trunk = name.size() > 13 && name.compare(name.size() - 13, 13, "_trunk_opmode") == 0;
        if (!vlan && !trunk) continue;
        const std::string port = name.substr(0, name.size() - (vlan ? 5 : 13));
        for (const auto& [c, device] : switches) {
            if (s.is_null(c)) continue;
            const std::string value = s.text(c);
            auto [it, fresh] = net.switch_ports.try_emplace({device, port});
            if (vlan) {
                try {
                    it->second.vlan = std::stoi(std::string(trim(value)));
                } catch (const std::logic_error&) {  // not a number, or too great
                }
            } else {
                it->second.trunk = iequals(trim(value), "trunk");
            }
        }
    }
}

// The 802.1Q subinterfaces of the routers and their VLANs.
void read_dot1q(App& app, NetworkSnapshot& net) {
    const auto& t = app.state.tables;
    for (const std::string* name : {&t.frame_device_table, &t.frame_ip_table, &t.frame_map_table})
        if (!Db::valid_identifier(*name) || !app.db.table_exists(*name)) return;
    Stmt& s = app.db.cached(fmt::format(
        R"(SELECT d.dev_name, i.int_name, m.subint_num, m.frame_type FROM {} m JOIN {} i ON m.ref = i."index"
           JOIN {} d ON d.dev_no = i.ref WHERE m.encap_short = 'dot1q' ORDER BY m.rowid)",
        Db::ident(t.frame_map_table), Db::ident(t.frame_ip_table), Db::ident(t.frame_device_table)));
    ResetOnExit done{s};
    while (s.next()) {
        auto vlan = number_or_null(s, 3);
        if (!vlan) continue;
        net.dot1q_vlans.emplace(
            std::make_pair(to_lower(text_or_empty(s, 0)), to_lower(text_or_empty(s, 1) + "." + text_or_empty(s, 2))),
            *vlan);
    }
}

// The kind of each device.
void read_device_kinds(App& app, NetworkSnapshot& net) {
    Stmt& s = app.db.cached(R"(SELECT Device_Name, "index" FROM device ORDER BY rowid)");
    ResetOnExit done{s};
    while (s.next()) net.device_kind.emplace(to_lower(text_or_empty(s, 0)), number_or(s, 1, 0));
}

// Every static route of each router, in the order typed.
void read_static_routes(App& app, NetworkSnapshot& net) {
    Stmt& s = app.db.cached("SELECT refdev, dest_ipadd, dest_mask, nexthop_ipadd FROM staticroutedet ORDER BY rowid");
    ResetOnExit done{s};
    while (s.next()) {
        StaticRoute route{text_or_empty(s, 1), text_or_empty(s, 2), text_or_empty(s, 3)};
        net.static_routes[number_or(s, 0, 0)].push_back(std::move(route));
    }
}

// What each router redistributes, with the metrics it gives.
void read_redistributions(App& app, NetworkSnapshot& net) {
    // The metrics by (dev_no, receiving letter, source word).
    struct Metric {
        std::optional<std::int64_t> metric, bandwidth, delay;
    };
    std::map<std::tuple<int, std::string, std::string>, Metric> metrics;
    auto figure = [](const Stmt& s, int c) -> std::optional<std::int64_t> {
        if (s.is_null(c)) return std::nullopt;
        return whole_number(s.text(c));
    };
    {
        Stmt& s = app.db.cached("SELECT ref, nw_protocol, source, metric, bandwidth, delay FROM redist_metric "
                                "ORDER BY rowid");
        ResetOnExit done{s};
        while (s.next())
            metrics[{number_or(s, 0, 0), to_lower(text_or_empty(s, 1)), to_lower(text_or_empty(s, 2))}] =
                Metric{figure(s, 3), figure(s, 4), figure(s, 5)};
    }
    Stmt& s = app.db.cached(
        "SELECT ref, nw_protocol, eigrptorip, ospftorip, statictorip, riptoeigrp, ospftoeigrp, statictoeigrp, "
        "riptoospf, eigrptoospf, statictoospf FROM redist_tbl ORDER BY rowid");
    ResetOnExit done{s};
    // Flags stored by the commands are 1; files may hold "True" or "False".
    auto set = [&](int c) {
        const std::string v = text_or_empty(s, c);
        return !v.empty() && v != "0" && !iequals(v, "false");
    };
    while (s.next()) {
        const std::string letter = to_lower(text_or_empty(s, 1));
        const auto into = route_source_of_letter(letter);
        if (!into) continue;
        const int no = number_or(s, 0, 0);
        const int first = *into == RouteSource::rip     ? 2
                          : *into == RouteSource::eigrp ? 5
                          : *into == RouteSource::ospf  ? 8
                                                        : -1;
        if (first < 0) continue;
        static constexpr RouteSource kFrom[3][3] = {
            {RouteSource::eigrp, RouteSource::ospf, RouteSource::static_route},
            {RouteSource::rip, RouteSource::ospf, RouteSource::static_route},
            {RouteSource::rip, RouteSource::eigrp, RouteSource::static_route}};
        const auto& from = kFrom[(first - 2) / 3];
        for (int k = 0; k < 3; ++k) {
            if (!set(first + k)) continue;
            NetworkSnapshot::Redistribution rd{no, *into, from[k], {}, {}, {}};
            auto m = metrics.find({no, letter, std::string(name_of(from[k]))});
            if (m != metrics.end()) {
                rd.metric = m->second.metric;
                rd.bandwidth = m->second.bandwidth;
                rd.delay = m->second.delay;
            }
            net.redistributions.push_back(rd);
        }
    }
}

// The sticky secure addresses.
void read_sticky_addresses(App& app, NetworkSnapshot& net) {
    Stmt& s = app.db.cached("SELECT port, mac_addr, ref_dev FROM port_security ORDER BY rowid");
    ResetOnExit done{s};
    while (s.next()) {
        if (s.is_null(1)) continue;
        StickyAddress a{text_or_empty(s, 0), s.text(1), s.is_null(2), std::nullopt};
        const Value ref = s.value(2);
        if (auto* n = std::get_if<std::int64_t>(&ref)) a.ref_dev = *n;
        if (auto* d = std::get_if<double>(&ref); d && *d > -9e18 && *d < 9e18 &&
                                                  *d == static_cast<double>(static_cast<std::int64_t>(*d)))
            a.ref_dev = static_cast<std::int64_t>(*d);
        net.sticky_addresses.push_back(std::move(a));
    }
}

// The EIGRP autonomous-system number of each router.
void read_eigrp_as(App& app, NetworkSnapshot& net) {
    Stmt& s = app.db.cached("SELECT dev_no, As_Num FROM eigrp_asnum ORDER BY rowid");
    ResetOnExit done{s};
    while (s.next()) net.eigrp_as.emplace(number_or(s, 0, 0), number_or(s, 1, 0));
}

// The interfaces' encapsulation, LMI type and bandwidth.
void read_details(App& app, NetworkSnapshot& net) {
    Stmt& s = app.db.cached(
        R"(SELECT d.dev_name, t.int_name, t.encap_short, t.lmi_type, t.bandwidth FROM int_device AS d JOIN int_det AS t
           ON d."index" = t.ref ORDER BY t.rowid, d.rowid)");
    ResetOnExit done{s};
    while (s.next())
        net.int_det.emplace(std::make_pair(to_lower(text_or_empty(s, 0)), to_lower(text_or_empty(s, 1))),
                            InterfaceDetail{text_or_empty(s, 2), text_or_empty(s, 3), number_or(s, 4, 0)});
}

// dev_no of each router.
void read_dev_no(App& app, NetworkSnapshot& net) {
    const auto& t = app.state.tables;
    Stmt& s = app.db.cached(fmt::format("SELECT dev_name, dev_no FROM {} ORDER BY rowid", Db::ident(t.rout_dev_table)));
    ResetOnExit done{s};
    while (s.next()) net.dev_no.emplace(to_lower(text_or_empty(s, 0)), number_or(s, 1, 0));
}

using Part = NetworkSnapshot::Part;

// Reads one part of a snapshot into it, the part's members empty before.
void read_part(App& app, NetworkSnapshot& net, Part part) {
    const auto& t = app.state.tables;
    switch (part) {
    case Part::interfaces:
        read_view(app.db, net.route, t.rout_dev_table, t.route_ip_table, ViewKind::route);
        read_view(app.db, net.ospf, t.ospf_dev_table, t.ospf_ip_table, ViewKind::ospf);
        read_view(app.db, net.eigrp, t.eigrp_dev_table, t.eigrp_ip_table, ViewKind::eigrp);
        overlay_leases(app, net);
        read_dev_no(app, net);
        break;
    case Part::settings:
        read_settings(app, net);
        read_device_kinds(app, net);
        read_switch_ports(app, net);
        break;
    case Part::static_routes: read_static_routes(app, net); break;
    case Part::redistributions: read_redistributions(app, net); break;
    case Part::sticky_addresses: read_sticky_addresses(app, net); break;
    case Part::dot1q: read_dot1q(app, net); break;
    case Part::bgp: net.bgp = BgpView::read(app); break;
    case Part::eigrp_as: read_eigrp_as(app, net); break;
    case Part::details: read_details(app, net); break;
    case Part::ipv6: net.ipv6 = Ipv6Network::read(app); break;
    }
}

// Empties the members of one part.
void clear_part(NetworkSnapshot& net, Part part) {
    switch (part) {
    case Part::interfaces:
        net.route = InterfaceView{};
        net.ospf = InterfaceView{};
        net.eigrp = InterfaceView{};
        net.leases_overlaid = false;
        net.dev_no.clear();
        break;
    case Part::settings:
        net.has_default_gateway_row = false;
        net.default_gateway.clear();
        net.mgmt_address.clear();
        net.hostnames.clear();
        net.device_kind.clear();
        net.switch_ports.clear();
        net.port_security.clear();
        net.rip_version.clear();
        break;
    case Part::static_routes: net.static_routes.clear(); break;
    case Part::redistributions: net.redistributions.clear(); break;
    case Part::sticky_addresses: net.sticky_addresses.clear(); break;
    case Part::dot1q: net.dot1q_vlans.clear(); break;
    case Part::bgp: net.bgp = BgpView{}; break;
    case Part::eigrp_as: net.eigrp_as.clear(); break;
    case Part::details: net.int_det.clear(); break;
    case Part::ipv6: net.ipv6 = Ipv6Network{}; break;
    }
}

// Brings the interface views up to date row by row, when the database can
// tell which rows of the interface tables were written and nothing else of
// the part was: no device table, no lease. False when it cannot.
bool reread_interface_rows(App& app, NetworkSnapshot& net, const Db::WriteMark& mark) {
    const auto& t = app.state.tables;
    if (net.leases_overlaid) return false;
    for (const std::string* table : {&t.rout_dev_table, &t.ospf_dev_table, &t.eigrp_dev_table})
        if (app.db.written_since(mark, *table)) return false;
    if (app.db.written_since(mark, "dhcp_info_tbl")) return false;
    struct View {
        InterfaceView& view;
        const std::string& dev_table;
        ViewKind kind;
    };
    const View views[] = {{net.route, t.rout_dev_table, ViewKind::route},
                          {net.ospf, t.ospf_dev_table, ViewKind::ospf},
                          {net.eigrp, t.eigrp_dev_table, ViewKind::eigrp}};
    std::vector<std::int64_t> written[3];
    for (int k = 0; k < 3; ++k) {
        const InterfaceView& v = views[k].view;
        if (v.rowids.size() != v.rows.size()) return false;
        auto rows = app.db.rows_written_since(mark, v.table);
        if (!rows) return false;
        written[k] = std::move(*rows);
    }
    for (int k = 0; k < 3; ++k) reread_view_rows(app.db, views[k].view, views[k].dev_table, views[k].kind, written[k]);
    // No row held a lease: the views were as read. A row read again may
    // take one now.
    overlay_leases(app, net);
    return true;
}

}  // namespace

std::vector<std::string> NetworkSnapshot::tables_of(App& app, Part part) {
    const auto& t = app.state.tables;
    switch (part) {
    case Part::interfaces:
        return {t.rout_dev_table, t.route_ip_table, t.ospf_dev_table, t.ospf_ip_table,
                t.eigrp_dev_table, t.eigrp_ip_table, "dhcp_info_tbl"};
    case Part::settings: return {t.routervariables_table, "device"};
    case Part::static_routes: return {"staticroutedet"};
    case Part::redistributions: return {"redist_tbl", "redist_metric"};
    case Part::sticky_addresses: return {"port_security"};
    case Part::dot1q: return {t.frame_device_table, t.frame_ip_table, t.frame_map_table};
    case Part::bgp: return {t.bgp_dev_table, t.bgp_ip_table, "bgp_negtbl"};
    case Part::eigrp_as: return {"eigrp_asnum"};
    case Part::details: return {"int_device", "int_det"};
    case Part::ipv6:
        return {"IPV_Info", t.rout_dev_table, t.routervariables_table, "IPV6_rip_info", "IPV6_OSPF_Info",
                "IPV6_eigrp_info"};
    }
    return {};
}

NetworkSnapshot NetworkSnapshot::take(App& app) {
    NetworkSnapshot net;
    for (int p = 0; p < kParts; ++p) read_part(app, net, static_cast<Part>(p));
    if (app.hooks.path.read_tables) app.hooks.path.read_tables(app, net);
    return net;
}

NetworkSnapshot NetworkSnapshot::take_again(App& app, NetworkSnapshot earlier, const Db::WriteMark& mark) {
    NetworkSnapshot net = std::move(earlier);
    // The security tables stand while none of theirs was written.
    const PathServices& services = app.hooks.path;
    bool security_written = !net.security || !services.tables_read;
    if (!security_written)
        for (const std::string& table : services.tables_read(app, net))
            security_written = security_written || app.db.written_since(mark, table);
    if (security_written) net.security.reset();
    for (int p = 0; p < kParts; ++p) {
        const Part part = static_cast<Part>(p);
        bool written = false;
        for (const std::string& table : tables_of(app, part)) written = written || app.db.written_since(mark, table);
        if (!written) continue;
        if (part == Part::interfaces && reread_interface_rows(app, net, mark)) continue;
        clear_part(net, part);
        read_part(app, net, part);
    }
    if (!net.security && services.read_tables) services.read_tables(app, net);
    return net;
}

}  // namespace velmora
