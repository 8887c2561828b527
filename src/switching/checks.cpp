#include "switching/checks.h"

#include <algorithm>

#include <fmt/format.h>

#include "common/app.h"
#include "common/devsettings.h"
#include "common/marker.h"
#include "common/text.h"
#include "packetpath/snapshot.h"
#include "switching/switching.h"

namespace velmora {

namespace {

// What the checks read beside the links: device kinds and settings from the
// database, whether any switch holds a VLAN, and whether the current
// frame-relay tables hold an 802.1Q subinterface.
void read_beside_links(App& app, SwitchNetwork& net) {
    const TableSet& ts = app.state.tables;
    net.device_kind = [&app](const std::string& device) {
        return static_cast<int>(
            app.db.scalar_int("SELECT \"index\" FROM device WHERE Device_Name = ?1 ORDER BY rowid LIMIT 1", {device})
                .value_or(0));
    };
    net.setting = [&app](const std::string& device, const std::string& name) { return get_setting(app, device, name); };
    net.has_vlans = app.db.scalar_int("SELECT 1 FROM vlan_info LIMIT 1").has_value();
    if (Db::valid_identifier(ts.frame_map_table) && Db::valid_identifier(ts.frame_ip_table))
        net.has_dot1q = app.db
                            .scalar_int(fmt::format("SELECT 1 FROM {} m JOIN {} f ON m.ref = f.\"index\" "
                                                    "WHERE m.encap_short = 'dot1q' LIMIT 1",
                                                    Db::ident(ts.frame_map_table), Db::ident(ts.frame_ip_table)))
                            .has_value();
}

}  // namespace

SwitchNetwork read_switch_network(App& app) {
    SwitchNetwork net;
    const TableSet& ts = app.state.tables;
    if (Db::valid_identifier(ts.rout_dev_table) && Db::valid_identifier(ts.route_ip_table)) {
        Stmt s = app.db.prepare(fmt::format(
            "SELECT d.dev_name, d.dev_no, i.int_name, i.ip, i.next_hop_devname, i.next_hop_intname FROM {} i "
            "JOIN {} d ON d.dev_no = i.ref WHERE i.next_hop_devname <> 'UA' ORDER BY i.rowid",
            Db::ident(ts.route_ip_table), Db::ident(ts.rout_dev_table)));
        auto text = [&](int i) { return s.is_null(i) ? std::string() : s.text(i); };
        while (s.next())
            net.links.push_back(SwitchLink{text(0), s.is_null(1) ? 0 : static_cast<int>(s.integer(1)), text(2),
                                           text(3), text(4), text(5)});
    }
    read_beside_links(app, net);
    return net;
}

SwitchNetwork switch_network_from(App& app, const NetworkSnapshot& snapshot) {
    SwitchNetwork net;
    for (const InterfaceRow& r : snapshot.route.rows)
        if (!iequals(r.next_hop_devname, marker::unassigned))
            net.links.push_back(SwitchLink{r.dev_name, r.dev_no, r.int_name, r.ip, r.next_hop_devname, r.next_hop_intname});
    read_beside_links(app, net);
    net.device_kind = [&snapshot](const std::string& device) { return snapshot.device_kind_of(device); };
    return net;
}

namespace {

constexpr int kSwitchKind = 2;

bool is_switch(const SwitchNetwork& net, const std::string& device) {
    return net.device_kind && net.device_kind(device) == kSwitchKind;
}

// Replaces `value` with the setting when the device has it.
void gather(const SwitchNetwork& net, const std::string& device, const std::string& name, std::string& value) {
    if (!net.setting) return;
    if (auto v = net.setting(device, name)) value = *v;
}

// A port's access VLAN; a missing or non-numeric setting leaves it as it was.
void gather_vlan(const SwitchNetwork& net, const std::string& device, const std::string& port, int& vlan) {
    std::string text;
    bool found = false;
    if (net.setting)
        if (auto v = net.setting(device, port + "_vlan")) text = *v, found = true;
    if (!found) return;
    if (auto n = small_number(trim(text))) vlan = *n;
}

struct Around {
    std::string trunk, password, domain;
};

// The switches linked to a device: the mode of their port facing it and
// their VTP password and domain; the last such link wins.
Around around(const SwitchNetwork& net, const std::string& device) {
    Around a;
    if (device.empty()) return a;
    for (const auto& l : net.links) {
        if (!iequals(l.dev_name, device) || !is_switch(net, l.next_hop_devname)) continue;
        gather(net, l.next_hop_devname, l.next_hop_intname + "_trunk_opmode", a.trunk);
        gather(net, l.next_hop_devname, "vtp_pass", a.password);
        gather(net, l.next_hop_devname, "vtp_domain", a.domain);
    }
    return a;
}

}  // namespace

bool trunk_vlan_path_check(const SwitchNetwork& net, const std::string& console_device,
                           const std::string& switch_ping_target) {
    if (!net.has_vlans) return true;
    int near_vlan = 0, far_vlan = 0;
    std::string near_device, far_device;
    for (const auto& l : net.links) {
        if (!iequals(l.dev_name, console_device)) continue;
        near_device = l.next_hop_devname;
        if (is_switch(net, l.next_hop_devname)) gather_vlan(net, l.next_hop_devname, l.next_hop_intname, near_vlan);
    }
    // The target's VLAN counts only where a switch stands next to it.
    bool far_on_switch = false;
    for (const auto& l : net.links) {
        if (l.ip != switch_ping_target) continue;
        far_device = l.next_hop_devname;
        if (is_switch(net, l.next_hop_devname)) {
            far_on_switch = true;
            gather_vlan(net, l.next_hop_devname, l.next_hop_intname, far_vlan);
        }
    }
    const Around n = around(net, near_device), f = around(net, far_device);
    const bool consistent = n.trunk.empty() || f.trunk.empty() ||
                            (n.trunk == "trunk" && f.trunk == "trunk" && n.password == f.password &&
                             n.domain == f.domain);
    return (!far_on_switch || near_vlan == far_vlan) && consistent;
}

bool dot1q_intervlan_check(const SwitchNetwork& net, const std::string& target_ip, const std::string& console_device,
                           const std::string& switch_ping_target) {
    if (!net.has_dot1q) return trunk_vlan_path_check(net, console_device, switch_ping_target);
    std::string mode;
    for (const auto& l : net.links)
        if (l.ip == target_ip && is_switch(net, l.next_hop_devname))
            gather(net, l.next_hop_devname, l.next_hop_intname + "_trunk_opmode", mode);
    return mode == "trunk";
}

bool vtp_propagation_check(const SwitchNetwork& net, const std::string& device) {
    std::string own_domain, own_password;
    gather(net, device, "vtp_domain", own_domain);
    gather(net, device, "vtp_pass", own_password);
    std::string neighbour, mode, domain, password, far_port, own_port;
    for (const auto& l : net.links) {
        if (!iequals(l.dev_name, device) || !is_switch(net, l.next_hop_devname)) continue;
        neighbour = l.next_hop_devname;
        gather(net, neighbour, "vtp_mode", mode);
        gather(net, neighbour, "vtp_domain", domain);
        gather(net, neighbour, "vtp_pass", password);
        gather(net, neighbour, l.next_hop_intname + "_trunk_opmode", far_port);
        gather(net, device, l.int_name + "_trunk_opmode", own_port);
    }
    if (neighbour.empty()) return false;
    if (mode == "transparent") {
        // Through the transparent switch to the switch beyond it.
        std::string z_domain, z_password, z_port;
        for (const auto& l : net.links) {
            if (!iequals(l.dev_name, neighbour) || l.next_hop_devname == device ||
                !is_switch(net, l.next_hop_devname))
                continue;
            gather(net, l.next_hop_devname, "vtp_domain", z_domain);
            gather(net, l.next_hop_devname, "vtp_pass", z_password);
            gather(net, l.next_hop_devname, l.next_hop_intname + "_trunk_opmode", z_port);
        }
        return own_port == "trunk" && far_port == "trunk" && z_port == "trunk" && z_domain == own_domain &&
               z_password == own_password;
    }
    return own_port == "trunk" && far_port == "trunk" && domain == own_domain && password == own_password;
}

bool vtp_propagation_check(App& app) {
    return vtp_propagation_check(read_switch_network(app), app.state.device.current_device);
}

std::vector<int> vtp_servers_reached(const SwitchNetwork& net, const std::string& device) {
    std::vector<int> out;
    std::string own_mode, own_domain, own_password;
    gather(net, device, "vtp_mode", own_mode);
    if (own_mode == "transparent") return out;
    gather(net, device, "vtp_domain", own_domain);
    gather(net, device, "vtp_pass", own_password);
    std::vector<std::string> seen = {to_lower(device)};
    std::vector<std::string> queue = {device};
    auto known = [&](const std::string& name) {
        return std::find(seen.begin(), seen.end(), to_lower(name)) != seen.end();
    };
    for (std::size_t at = 0; at < queue.size(); ++at) {
        const std::string here = queue[at];
        for (const auto& l : net.links) {
            if (!iequals(l.dev_name, here) || !is_switch(net, l.next_hop_devname) || known(l.next_hop_devname)) continue;
            std::string near_port, far_port;
            gather(net, here, l.int_name + "_trunk_opmode", near_port);
            gather(net, l.next_hop_devname, l.next_hop_intname + "_trunk_opmode", far_port);
            if (near_port != "trunk" || far_port != "trunk") continue;
            std::string mode, domain, password;
            gather(net, l.next_hop_devname, "vtp_mode", mode);
            gather(net, l.next_hop_devname, "vtp_domain", domain);
            gather(net, l.next_hop_devname, "vtp_pass", password);
            const bool member = mode != "transparent" && domain == own_domain && password == own_password;
            if (mode != "transparent" && !member) continue;
            seen.push_back(to_lower(l.next_hop_devname));
            queue.push_back(l.next_hop_devname);
            if (member && mode == "server")
                for (const auto& m : net.links)
                    if (iequals(m.dev_name, l.next_hop_devname)) {
                        if (std::find(out.begin(), out.end(), m.dev_no) == out.end()) out.push_back(m.dev_no);
                        break;
                    }
        }
    }
    return out;
}

std::vector<int> vtp_servers_reached(App& app) {
    return vtp_servers_reached(read_switch_network(app), app.state.device.current_device);
}

}  // namespace velmora
