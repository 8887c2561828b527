// The network snapshot's tables besides the interface views: the settings
// of each device, switch ports, subinterface VLANs, static routes,
// redistributions, sticky addresses, EIGRP autonomous systems and the
// interface details.
#include <map>
#include <set>
#include <tuple>

#include <fmt/format.h>

#include "common/app.h"
#include "common/marker.h"
#include "common/routesource.h"
#include "common/text.h"
#include "rib/snapread.h"

namespace velmora::snapread {

// Makes two passes over the variables table: the first takes the named settings from whole rows,
// the second reads the port shutdown rows from the switches' columns alone. Column 0 holds the
// setting's name and the later columns hold the devices' values.
void read_settings(App& app, NetworkSnapshot& net) {
    const auto& t = app.state.tables;
    Stmt& s = app.db.cached(fmt::format(
        "SELECT * FROM {} WHERE Config_Variable IN ('default_gateway', 'hostname', 'FastEthernet1_ip_address', "
        "'rip_version', 'ospf_router_id', 'bgp_router_id') ORDER BY rowid",
        Db::ident(t.routervariables_table)));
    ResetOnExit done{s};
    // Decides which columns the hostname row is read from: 1, 2, 3 and on when true, 2, 4, 6 and
    // on when false.
    const bool loaded = t.loaded_network_current();
    // Each flag is set before its row's values are looked at, so the first row in rowid order
    // stands even when its values are null or unusable; a later row of the same name fills no
    // gaps.
    bool seen_gateway = false, seen_hostname = false, seen_mgmt = false, seen_rip_version = false;
    bool seen_ospf_id = false, seen_bgp_id = false;
    while (s.next()) {
        const std::string name = to_lower(text_or_empty(s, 0));
        const int columns = s.column_count();
        // A null column is entered as an empty optional, which keeps it apart from an empty text.
        // The keys keep the column name's own case, while the RIP versions and router ids below
        // are keyed in lower case.
        auto all_columns = [&](auto& into) {
            for (int c = 1; c < columns; ++c)
                into.emplace(s.column_name(c), s.is_null(c) ? std::nullopt : std::optional<std::string>(s.text(c)));
        };
        if (name == "default_gateway" && !seen_gateway) {
            seen_gateway = true;
            // Records the row itself, so its presence does not have to be judged from the entries
            // copied out of it.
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
                // The text needs a variable of its own, because v is a view of its characters.
                const std::string text = s.text(c);
                const std::string_view v = trim(text);
                // The digit's character code less that of '0' gives the number: "2" gives 50 - 48
                // = 2. Other text, such as "3" or "02", leaves the device without an entry.
                if (v == "1" || v == "2") net.rip_version.emplace(to_lower(s.column_name(c)), v[0] - '0');
            }
        } else if ((name == "ospf_router_id" && !seen_ospf_id) || (name == "bgp_router_id" && !seen_bgp_id)) {
            // Files saved before the setting was kept have no row: no id typed.
            (name == "ospf_router_id" ? seen_ospf_id : seen_bgp_id) = true;
            // Both kinds of router id share this branch, and the row's name picks the map. A null,
            // or text that does not parse as an IPv4 address, leaves the device without an entry
            // instead of with a zero id.
            auto& ids = name == "ospf_router_id" ? net.ospf_router_id : net.bgp_router_id;
            for (int c = 1; c < columns; ++c)
                if (!s.is_null(c))
                    if (const auto id = parse_ipv4(trim(s.text(c)))) ids.emplace(to_lower(s.column_name(c)), *id);
        } else if (name == "hostname" && !seen_hostname) {
            seen_hostname = true;
            // The default lab's table keeps a starting value before each
            // working column: only the working columns count.
            for (int c = loaded ? 1 : 2; c < columns; c += loaded ? 1 : 2)
                net.hostnames.emplace_back(s.column_name(c), text_or_empty(s, c));
        }
    }
    // The switches' port shutdown settings, read from their columns alone (a
    // network of routers reads none).
    std::vector<std::string> switches;  // column names
    for (int c = 1; c < s.column_count(); ++c)
        if (net.device_kind_of(s.column_name(c)) == kSwitch) switches.push_back(s.column_name(c));
    if (switches.empty()) return;
    std::string names = "Config_Variable";
    // The columns follow Config_Variable in the order of the list, so the value of switches[k] is
    // column k + 1 of the second query. The loop that stores the values relies on this.
    for (const std::string& sw : switches) names += ", " + Db::ident(sw);
    Stmt q = app.db.prepare(fmt::format("SELECT {} FROM {} WHERE Config_Variable LIKE 'FastEthernet%shutdown' ORDER BY rowid",
                                        names, Db::ident(t.routervariables_table)));
    while (q.next()) {
        const std::string name = to_lower(text_or_empty(q, 0));
        // The LIKE pattern does not ask for the underscore, so the ending is tested here; 9 is the
        // length of "_shutdown". "fastethernet0/1_shutdown" has 24 characters and is compared from
        // position 15. The size test comes first because compare throws when its start lies past
        // the end. The stored key keeps the whole name, ending included.
        if (name.size() <= 9 || name.compare(name.size() - 9, 9, "_shutdown") != 0) continue;
        // The first row of each name stands.
        for (std::size_t k = 0; k < switches.size(); ++k)
            net.port_shutdown.emplace(std::make_pair(to_lower(switches[k]), name),
                                      text_or_empty(q, static_cast<int>(k) + 1));
    }
}

namespace {

// Which port-security setting of which port 1 to 12 a setting name
// ("fastethernet0/2_secmax", in lower case) stores; nothing for any other name.
struct PortSecurityName {
    int port;
    // A pointer to member: the caller applies it to the settings of whichever device and port it
    // is filling, so one assignment serves all three settings.
    std::string PortSecuritySettings::*field;
};
// Expects the name in lower case already. "fastethernet0/2_secmax" loses its prefix to leave
// "2_secmax", which splits at the underscore into "2" and "secmax": port 2 and the field maximum.
std::optional<PortSecurityName> port_security_name(std::string_view name) {
    constexpr std::string_view kPrefix = "fastethernet0/";
    if (name.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
    name.remove_prefix(kPrefix.size());
    const auto underscore = name.find('_');
    if (underscore == std::string_view::npos) return std::nullopt;
    const std::string_view number = name.substr(0, underscore), what = name.substr(underscore + 1);
    int port = 0;
    // The text is compared with each number as normally written, so "02", "13" and an empty number
    // leave port at 0 and the name is turned down.
    for (int p = 1; p <= 12; ++p)
        if (number == std::to_string(p)) port = p;
    if (port == 0) return std::nullopt;
    if (what == "security") return PortSecurityName{port, &PortSecuritySettings::security};
    if (what == "secmax") return PortSecurityName{port, &PortSecuritySettings::maximum};
    if (what == "secviolatmode") return PortSecurityName{port, &PortSecuritySettings::violation_mode};
    return std::nullopt;
}

}  // namespace

// The switch ports' VLAN, trunk and port-security settings
// ("FastEthernet0/2_vlan", "FastEthernet0/1_trunk_opmode",
// "FastEthernet0/3_secmax" ...), one column per device; of each setting the
// first row counts.
void read_switch_ports(App& app, NetworkSnapshot& net) {
    const auto& t = app.state.tables;
    // An underscore in a LIKE pattern matches any one character, hence the escapes. The last
    // pattern is wider than the names wanted, and port_security_name makes the exact choice.
    Stmt& s = app.db.cached(fmt::format(
        R"(SELECT * FROM {} WHERE Config_Variable LIKE '%\_vlan' ESCAPE '\' OR
           Config_Variable LIKE '%\_trunk\_opmode' ESCAPE '\' OR Config_Variable LIKE '%\_sec%' ESCAPE '\'
           ORDER BY rowid)",
        Db::ident(t.routervariables_table)));
    ResetOnExit done{s};
    // The stored settings cannot show whether a setting was met: a null is stored as an empty
    // text, and the port's entry appears with the first of its settings. The pairs seen are
    // therefore kept apart, and a null in the first row still counts as that setting's value.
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
                // The lookup creates the port's entry when its first setting arrives; rows for the
                // other settings then fill other fields of the same entry.
                std::string& value = net.port_security[{device, security->port}].*(security->field);
                value = s.is_null(c) ? std::string() : std::string(trim(s.text(c)));
            }
            continue;
        }
        const bool vlan = name.size() > 5 && name.compare(name.size() - 5, 5, "_vlan") == 0;
        const bool trunk = name.size() > 13 && name.compare(name.size() - 13, 13, "_trunk_opmode") == 0;
        if (!vlan && !trunk) continue;
        // Cutting off the ending, 5 characters for "_vlan" or 13 for "_trunk_opmode", brings a
        // port's VLAN and trunk rows under one key: "fastethernet0/1_trunk_opmode" and
        // "fastethernet0/1_vlan" both give "fastethernet0/1".
        const std::string port = name.substr(0, name.size() - (vlan ? 5 : 13));
        for (const auto& [c, device] : switches) {
            if (s.is_null(c)) continue;
            const std::string value = s.text(c);
            // The entry is made before the value is parsed, so a port whose VLAN text is not a
            // number is still listed, with its VLAN left as it was.
            auto [it, fresh] = net.switch_ports.try_emplace({device, port});
            if (vlan) {
                try {
                    // stoi throws invalid_argument or out_of_range, and both derive from
                    // logic_error, so the one handler covers them.
                    it->second.vlan = std::stoi(std::string(trim(value)));
                } catch (const std::logic_error&) {  // not a number, or too great
                }
            } else {
                it->second.trunk = iequals(trim(value), "trunk");
            }
        }
    }
}

// The routers' subinterfaces: whether each is shut down, and the VLANs of
// the 802.1Q ones.
void read_subinterfaces(App& app, NetworkSnapshot& net) {
    const auto& t = app.state.tables;
    // The join needs all three tables, so if one has no valid name or does not exist, the function
    // returns with the snapshot untouched.
    for (const std::string* name : {&t.frame_device_table, &t.frame_ip_table, &t.frame_map_table})
        if (!Db::valid_identifier(*name) || !app.db.table_exists(*name)) return;
    // A map row refers to its interface by index, and the interface to its device by dev_no. The
    // reads below go by column position, so a change to this list must be carried into them.
    Stmt& s = app.db.cached(fmt::format(
        R"(SELECT d.dev_name, i.int_name, m.subint_num, m.frame_type, m.encap_short, m.shutdown, m.dest_ipadd,
                  m.broadcast FROM {} m
           JOIN {} i ON m.ref = i."index" JOIN {} d ON d.dev_no = i.ref ORDER BY m.rowid)",
        Db::ident(t.frame_map_table), Db::ident(t.frame_ip_table), Db::ident(t.frame_device_table)));
    ResetOnExit done{s};
    while (s.next()) {
        const std::string sub = text_or_empty(s, 2);
        // A map typed on the interface itself has no subinterface number.
        const bool on_interface = no_address(sub);
        // Maps gather in table order under device and interface, several to a key where there are
        // several. "Serial0" with subinterface 1 is keyed "serial0.1", and a map on the interface
        // itself "serial0". The flag beside each address is true when the broadcast column is not
        // 0.
        if (const std::string far = text_or_empty(s, 6); !no_address(far))
            net.frame_maps[{to_lower(text_or_empty(s, 0)), to_lower(text_or_empty(s, 1) + (on_interface ? "" : "." + sub))}]
                .emplace_back(far, number_or(s, 7, 0) != 0);
        auto key = std::make_pair(to_lower(text_or_empty(s, 0)), to_lower(text_or_empty(s, 1) + "." + sub));
        // The map's shutdown column holds 1 while the subinterface is up.
        if (auto up = number_or_null(s, 5)) net.sub_up.emplace(key, *up != 0);
        // Tested after the up or down state is stored, so subinterfaces of other encapsulations
        // have their state recorded too.
        if (!iequals(text_or_empty(s, 4), "dot1q")) continue;
        // In a dot1q row the frame_type column holds the VLAN number.
        auto vlan = number_or_null(s, 3);
        if (!vlan) continue;
        net.dot1q_vlans.emplace(std::move(key), *vlan);
    }
}

// The kind of each device.
void read_device_kinds(App& app, NetworkSnapshot& net) {
    // INDEX is an SQL keyword, so the column name needs its quotes.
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
        // Routes are keyed by device number, and repeated rows are all kept. A row without a
        // usable number falls under 0.
        net.static_routes[number_or(s, 0, 0)].push_back(std::move(route));
    }
}

// What each router redistributes, with the metrics it gives.
void read_redistributions(App& app, NetworkSnapshot& net) {
    // The metrics by (dev_no, receiving letter, source word).
    struct Metric {
        std::optional<std::int64_t> metric, bandwidth, delay;
    };
    // The source word in the key must be spelt as name_of spells the route source, in lower case,
    // or the lookup further down finds nothing.
    std::map<std::tuple<int, std::string, std::string>, Metric> metrics;
    // A null or a text that is not a whole number gives no figure, which stays distinct from a
    // metric of 0.
    auto figure = [](const Stmt& s, int c) -> std::optional<std::int64_t> {
        if (s.is_null(c)) return std::nullopt;
        return whole_number(s.text(c));
    };
    {
        // Read in full before the redistributions, which look up their metrics as they are built.
        // Rows are assigned, not emplaced, so a later row for the same key replaces the earlier
        // one whole, its missing figures included.
        Stmt& s = app.db.cached("SELECT ref, nw_protocol, source, metric, bandwidth, delay FROM redist_metric "
                                "ORDER BY rowid");
        ResetOnExit done{s};
        while (s.next())
            metrics[{number_or(s, 0, 0), to_lower(text_or_empty(s, 1)), to_lower(text_or_empty(s, 2))}] =
                Metric{figure(s, 3), figure(s, 4), figure(s, 5)};
    }
    // The nine flags stand in groups of three by receiving protocol: columns 2 to 4 into RIP, 5 to
    // 7 into EIGRP, 8 to 10 into OSPF. Both first and kFrom below depend on this order.
    Stmt& s = app.db.cached(
        "SELECT ref, nw_protocol, eigrptorip, ospftorip, statictorip, riptoeigrp, ospftoeigrp, statictoeigrp, "
        "riptoospf, eigrptoospf, statictoospf FROM redist_tbl ORDER BY rowid");
    ResetOnExit done{s};
    // Flags stored by the commands are 1; files may hold "True" or "False".
    auto set = [&](int c) {
        const std::string v = text_or_empty(s, c);
        // Null, empty, "0" and "false" in either case mean off; other text means on.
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
        // A letter may name a route source that has no group of flags here, and such a row is
        // passed over.
        if (first < 0) continue;
        static constexpr RouteSource kFrom[3][3] = {
            {RouteSource::eigrp, RouteSource::ospf, RouteSource::static_route},
            {RouteSource::rip, RouteSource::ospf, RouteSource::static_route},
            {RouteSource::rip, RouteSource::eigrp, RouteSource::static_route}};
        // Turns the first column into a row of kFrom: for OSPF (8 - 2) / 3 = 2, whose sources are
        // RIP, EIGRP and static. With k = 1 the flag read is column 9, eigrptoospf, and the source
        // is EIGRP.
        const auto& from = kFrom[(first - 2) / 3];
        for (int k = 0; k < 3; ++k) {
            if (!set(first + k)) continue;
            NetworkSnapshot::Redistribution rd{no, *into, from[k], {}, {}, {}};
            // A redistribution without a metric row is still recorded, with its three figures left
            // empty.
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
        // Whether the device reference is null is kept apart from its number: a reference that
        // holds text is not null, yet yields no number.
        StickyAddress a{text_or_empty(s, 0), s.text(1), s.is_null(2), std::nullopt};
        const Value ref = s.value(2);
        if (auto* n = std::get_if<std::int64_t>(&ref)) a.ref_dev = *n;
        // The range is tested before the cast, because converting a double that does not fit in 64
        // bits is undefined. The comparison then lets whole values through: 3.0 gives 3, while 3.5
        // would be cut to 3, differs, and leaves no number.
        if (auto* d = std::get_if<double>(&ref); d && *d > -9e18 && *d < 9e18 &&
                                                  *d == static_cast<double>(static_cast<std::int64_t>(*d)))
            a.ref_dev = static_cast<std::int64_t>(*d);
        net.sticky_addresses.push_back(std::move(a));
    }
}

// The EIGRP autonomous-system number of each router.
void read_eigrp_as(App& app, NetworkSnapshot& net) {
    // Keyed by device number, not by name; read_dev_no supplies the numbers for the names.
    Stmt& s = app.db.cached("SELECT dev_no, As_Num FROM eigrp_asnum ORDER BY rowid");
    ResetOnExit done{s};
    while (s.next()) net.eigrp_as.emplace(number_or(s, 0, 0), number_or(s, 1, 0));
}

// The interfaces' encapsulation, LMI type and bandwidth.
void read_details(App& app, NetworkSnapshot& net) {
    {
        // The second sort key settles the order when several int_device rows share one index, so
        // which row is emplaced first does not vary.
        Stmt& s = app.db.cached(
            R"(SELECT d.dev_name, t.int_name, t.encap_short, t.lmi_type, t.bandwidth, t.shutdown, t.clock_rate
               FROM int_device AS d JOIN int_det AS t ON d."index" = t.ref ORDER BY t.rowid, d.rowid)");
        ResetOnExit done{s};
        while (s.next())
            net.int_det.emplace(std::make_pair(to_lower(text_or_empty(s, 0)), to_lower(text_or_empty(s, 1))),
                                InterfaceDetail{text_or_empty(s, 2), text_or_empty(s, 3), number_or(s, 4, 0),
                                                text_or_empty(s, 5), text_or_empty(s, 6)});
    }
    // The first row of an interface says which end of its cable it is.
    Stmt& s = app.db.cached("SELECT dev_name, int_type, conn_type FROM dev_conntype ORDER BY rowid");
    ResetOnExit done{s};
    // The snapshot stores the DCE ends alone, so a first row of another type would leave no trace
    // there. Without this set, a later DCE row could still turn that interface into a DCE end.
    std::set<std::pair<std::string, std::string>> typed;
    while (s.next()) {
        // A row lacking the device or interface name is dropped before it can count as the first
        // row of anything.
        if (s.is_null(0) || s.is_null(1)) continue;
        auto key = std::make_pair(to_lower(s.text(0)), to_lower(s.text(1)));
        // The set receives a copy of the key, which leaves the original free to be moved into
        // dce_ends.
        if (!typed.insert(key).second) continue;
        if (istarts_with(trim(text_or_empty(s, 2)), "DCE")) net.dce_ends.insert(std::move(key));
    }
}

// dev_no of each router.
void read_dev_no(App& app, NetworkSnapshot& net) {
    const auto& t = app.state.tables;
    // The device table's name comes from the application's state, so the query is built with it at
    // each call. Names are keyed in lower case, as in device_kind.
    Stmt& s = app.db.cached(fmt::format("SELECT dev_name, dev_no FROM {} ORDER BY rowid", Db::ident(t.rout_dev_table)));
    ResetOnExit done{s};
    while (s.next()) net.dev_no.emplace(to_lower(text_or_empty(s, 0)), number_or(s, 1, 0));
}

}  // namespace velmora::snapread
