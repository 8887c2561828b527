// Interface addresses, the checks whether an address is in use, and the
// generated MAC addresses.
#include <random>
#include <unordered_set>

#include <fmt/format.h>

#include "common/ipv4.h"
#include "common/text.h"
#include "interfaces/ifcommon.h"
#include "interfaces/interfaces.h"

namespace velmora {

using namespace ifc;

// Builds two letter-digit pairs such as "c4a9", the letters from a to f. That makes 3600 possible
// suffixes, so one can repeat. Each call takes four draws from the state's generator and so shifts
// whatever is drawn after it.
std::string random_mac_suffix(SimState& st) {
    std::uniform_int_distribution<int> letter(0, 5), digit(0, 9);
    std::string s;
    for (int i = 0; i < 2; ++i) {
        s += static_cast<char>('a' + letter(st.random));
        s += static_cast<char>('0' + digit(st.random));
    }
    return s;
}

std::string generated_mac(SimState& st) { return "00A0.c914." + random_mac_suffix(st); }

// Keeps the current id only when joined_parts gives a value for both texts and the new one is
// lower. An equal value, or a text without a value, yields the new address.
std::string router_id_after(const std::string& current_id, const std::string& new_address) {
    auto n = joined_parts(new_address);
    auto c = joined_parts(current_id);
    if (n && c && *n < *c) return current_id;
    return new_address;
}

void set_interface_address(App& app, const std::string& address, const std::string& mask, const std::string& device,
                           const std::string& interface_name) {
    auto no = dev_no(app, device);
    if (!no) return;  // a device outside the routing views has no interface rows
    set_interface_address_of(app, address, mask, device, interface_name, *no, route_link(app, interface_name, *no));
}

// Expects `link` as it was read before any change: it supplies the old address to release and the
// neighbour whose next hop must follow. The interface's rows are updated first, then the router id
// and the neighbour, and the network statements are applied last, when the tables already hold the
// new address.
void ifc::set_interface_address_of(App& app, const std::string& address, const std::string& mask, const std::string& device,
                                   const std::string& interface_name, std::int64_t no, const RouteLink& link) {
    auto& st = app.state;
    const std::string route_ip = tbl(app, "route_ip");
    // The address and the protocols that follow it change together.
    Transaction unit(app.db);

    // The address this interface held leaves the in-use list.
    if (link.found && !link.ip_null && !no_address(link.ip)) used_release(st, link.ip);

    // Generated once, so that the interface row and the ARP row carry the same MAC address.
    const std::string mac = generated_mac(st);
    run(app, fmt::format("UPDATE {} SET ip = ?1, mask = ?2, mac_addr = ?3 WHERE int_name = ?4 AND ref = ?5", route_ip),
        {address, mask, mac, interface_name, no});
    run(app, "INSERT INTO ARP (int_name, ip_addr, mac_addr, ref) VALUES (?1, ?2, ?3, ?4)",
        {interface_name, address, mac, no});
    for (auto v : {"ospf_ip", "eigrp_ip"})
        run(app, fmt::format("UPDATE {} SET ip = ?1, mask = ?2 WHERE int_name = ?3 AND ref = ?4", tbl(app, v)),
            {address, mask, interface_name, no});
    // Set apart from the loop above because this table names its columns ip_add and mask_add.
    run(app, fmt::format("UPDATE {} SET ip_add = ?1, mask_add = ?2 WHERE int_name = ?3 AND ref = ?4", tbl(app, "bgp_ip")),
        {address, mask, interface_name, no});

    // Router id: only moves to a higher address text.
    const std::string ospf_dev = tbl(app, "ospf_dev");
    // Only the device's first row is read. A null id is treated as the unassigned marker, and a
    // device without a row here gets no router id update.
    Stmt& rid = app.db.cached(fmt::format("SELECT device_id FROM {} WHERE dev_name = ?1 ORDER BY rowid LIMIT 1", ospf_dev));
    rid.bind(1, device);
    bool has_row = rid.next();
    std::string current = has_row && !rid.is_null(0) ? rid.text(0) : std::string(marker::unassigned);
    // The text has been copied out by now. Resetting the cached statement ends its read before the
    // same table is updated.
    rid.reset();
    if (has_row)
        run(app, fmt::format("UPDATE {} SET device_id = ?1 WHERE dev_no = ?2", ospf_dev),
            {router_id_after(current, address), no});

    // The neighbour learns its next hop.
    if (!no_address(link.next_hop_devname) && !no_address(link.next_hop_intname)) {
        // The neighbour's rows are found by its own device number and interface name; a neighbour
        // without a device number is left alone.
        if (auto nb_no = dev_no(app, link.next_hop_devname)) {
            for (auto v : {"route_ip", "ospf_ip", "eigrp_ip", "bgp_ip"})
                run(app,
                    fmt::format("UPDATE {} SET next_hopip = ?1, next_hopmask = ?2 WHERE int_name = ?3 AND ref = ?4",
                                tbl(app, v)),
                    {address, mask, link.next_hop_intname, *nb_no});
        }
    }
    // The routing protocols run where their network statements now cover.
    if (const auto& apply = app.hooks.handlers.apply_network_statements) apply(app, device);
    // The hook above runs before this commit, so what it writes through app.db belongs to the same
    // unit.
    unit.commit();
    used_add(st, address);
}

namespace {

// A switch's management address held in another device's column.
bool management_address_elsewhere(App& app, const std::string& address, const std::string* own_device) {
    // This table has a column per device and a row per variable, so the search runs across the
    // columns of a single row. Columns starting with def_ are passed over only while the loaded
    // network is not the current one. With a null own_device no device is exempt.
    const bool def_set = !app.state.tables.loaded_network_current();
    Stmt& s = app.db.cached(fmt::format("SELECT * FROM {} WHERE Config_Variable = 'FastEthernet1_ip_address' ORDER BY rowid LIMIT 1",
                                        tbl(app, "routervariables")));
    bool found = false;
    if (s.next()) {
        for (int i = 0, n = s.column_count(); i < n && !found; ++i) {
            if (s.is_null(i) || s.text(i) != address) continue;
            std::string name = s.column_name(i);
            if (iequals(name, "Config_Variable")) continue;
            if (def_set && istarts_with(name, "def_")) continue;  // starting values, not devices
            if (own_device && iequals(name, *own_device)) continue;
            found = true;
        }
    }
    // The loop stops on an open row, so the cached statement is reset before it is used again.
    s.reset();
    return found;
}

}  // namespace

bool ip_address_in_use(App& app, const std::string& address, const std::string& device,
                       const std::string& interface_name) {
    // Another interface's row holding the address (its device found by
    // number only for the rows that hold it).
    auto held = integer(app,
                        fmt::format("SELECT 1 FROM {} i WHERE i.ip = ?1 AND EXISTS (SELECT 1 FROM {} d WHERE "
                                    "d.dev_no = i.ref AND (d.dev_name <> ?2 OR i.int_name <> ?3)) LIMIT 1",
                                    tbl(app, "route_ip"), tbl(app, "rout_dev")),
                        {address, device, interface_name});
    if (held) return true;
    if (management_address_elsewhere(app, address, &device)) return true;
    return integer(app, fmt::format("SELECT 1 FROM {} WHERE subint_ip = ?1 LIMIT 1", tbl(app, "frame_map")), {address})
        .has_value();
}

// The subinterface being configured is taken from the current device, interface and subinterface
// number in the state, so these must be set before the call. Main interface and management
// addresses count as used even when they belong to the current device.
bool subint_address_in_use(App& app, const std::string& address) {
    const auto& st = app.state;
    if (integer(app, fmt::format("SELECT 1 FROM {} WHERE ip = ?1 LIMIT 1", tbl(app, "route_ip")), {address})) return true;
    if (management_address_elsewhere(app, address, nullptr)) return true;
    // A mapping leads through its interface row to the device. It is exempt only when device,
    // interface and subinterface number all match; the same address on another subinterface of
    // that interface is a clash.
    return integer(app,
                   fmt::format(R"(SELECT 1 FROM {} m JOIN {} i ON i."index" = m.ref JOIN {} d ON d.dev_no = i.ref
                                  WHERE m.subint_ip = ?1 AND (d.dev_name <> ?2 OR i.int_name <> ?3 OR m.subint_num <> ?4)
                                  LIMIT 1)",
                               tbl(app, "frame_map"), tbl(app, "frame_ip"), tbl(app, "frame_device")),
                   {address, st.device.current_device, st.mode.current_interface, st.mode.subinterface_number})
        .has_value();
}

void rebuild_used_addresses(App& app) {
    auto& used = app.state.net.used_addresses;
    // The list restarts with one empty entry at the front, which is why dhcp_address_in_use has to
    // turn away an empty address before it searches.
    used.assign(1, std::string());
    std::unordered_set<std::string> seen;
    auto take = [&](const std::string& sql) {
        Stmt s = app.db.prepare(sql);
        while (s.next()) {
            if (s.is_null(0)) continue;
            std::string a = s.text(0);
            // An address met in several places, say on an interface and as a DHCP gateway, is
            // added once, at its first occurrence in the order of the queries below.
            if (no_address(a) || !seen.insert(a).second) continue;
            used_add(app.state, a);
        }
    };
    take(fmt::format("SELECT ip FROM {} ORDER BY rowid", tbl(app, "route_ip")));
    take(fmt::format("SELECT subint_ip FROM {} ORDER BY rowid", tbl(app, "frame_map")));
    for (const char* c : {"ip_add", "dns_serv_addr", "default_gate_addr"})
        take(fmt::format("SELECT {} FROM dhcp_info_tbl ORDER BY rowid", c));
}

// Searches the list in memory and runs no query, so the answer is as current as the last rebuild
// and the additions and releases since. The comparison is of exact text.
bool dhcp_address_in_use(const SimState& st, const std::string& address) {
    if (address.empty()) return false;
    for (const auto& a : st.net.used_addresses)
        if (a == address) return true;
    return false;
}

}  // namespace velmora
