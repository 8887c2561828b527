/*
 * Answers two VTP questions about a switch: whether it shares its domain with a neighbour, and
 * which VTP servers it can learn from. read_switch_network loads the linked interface rows up
 * front, while device kinds and settings are looked up in the database each time a check asks for
 * them. The checks take that picture as an argument and work on any SwitchNetwork; the overloads
 * on App build a new one and ask about the current device.
 */
#include "switching/checks.h"

#include <algorithm>

#include <fmt/format.h>

#include "common/app.h"
#include "common/devsettings.h"
#include "common/text.h"
#include "switching/switching.h"

namespace velmora {

namespace {

// What the checks read beside the links: device kinds and settings from the
// database.
void read_beside_links(App& app, SwitchNetwork& net) {
    // Both functions hold a reference to the App, so the network must not outlive it.
    net.device_kind = [&app](const std::string& device) {
        return static_cast<int>(
            app.db.scalar_int("SELECT \"index\" FROM device WHERE Device_Name = ?1 ORDER BY rowid LIMIT 1", {device})
                .value_or(0));
    };
    net.setting = [&app](const std::string& device, const std::string& name) { return get_setting(app, device, name); };
}

}  // namespace

SwitchNetwork read_switch_network(App& app) {
    SwitchNetwork net;
    const TableSet& ts = app.state.tables;
    // The table names go into the SQL text, so they are checked first. An invalid name leaves the
    // links empty: the propagation check then gives false and the server search finds none.
    if (Db::valid_identifier(ts.rout_dev_table) && Db::valid_identifier(ts.route_ip_table)) {
        // The comparison with 'UA' also drops rows whose next_hop_devname is NULL, since SQL does
        // not count NULL <> 'UA' as true.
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

namespace {

constexpr int kSwitchKind = 2;

bool is_switch(const SwitchNetwork& net, const std::string& device) {
    return net.device_kind && net.device_kind(device) == kSwitchKind;
}

// Replaces `value` with the setting when the device has it.
void gather(const SwitchNetwork& net, const std::string& device, const std::string& name, std::string& value) {
    // Calling an empty std::function would throw. Without a stored value the caller's string stays
    // as it was.
    if (!net.setting) return;
    if (auto v = net.setting(device, name)) value = *v;
}

}  // namespace

// Each link from the device to a switch overwrites what the one before it gave, so the last such
// link in table order decides. Port modes are read under the interface name plus a suffix: for a
// link to FastEthernet0/2 the far end is the neighbour's setting FastEthernet0/2_trunk_opmode.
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
    // A transparent neighbour's own domain and password are not compared; those of the switch
    // beyond it count instead. The link leading back to the device is skipped, or the device would
    // be matched against itself.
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

// Searches breadth first from the device. With A linked to transparent T and T to server B, all
// ports trunking and A and B in one domain, T is queued but not listed, then B is reached through
// T and its number returned.
std::vector<int> vtp_servers_reached(const SwitchNetwork& net, const std::string& device) {
    std::vector<int> out;
    std::string own_mode, own_domain, own_password;
    gather(net, device, "vtp_mode", own_mode);
    if (own_mode == "transparent") return out;
    gather(net, device, "vtp_domain", own_domain);
    gather(net, device, "vtp_pass", own_password);
    // The device starts out as seen, so it is never listed as its own server and loops in the
    // cabling end. Names are kept in lower case to match however they are written.
    std::vector<std::string> seen = {to_lower(device)};
    std::vector<std::string> queue = {device};
    auto known = [&](const std::string& name) {
        return std::find(seen.begin(), seen.end(), to_lower(name)) != seen.end();
    };
    for (std::size_t at = 0; at < queue.size(); ++at) {
        // A copy, because push_back below may move the queue's strings.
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
            // A switch of another domain is neither listed nor searched through. It is not marked
            // as seen either, so another link to it is simply tested again.
            if (mode != "transparent" && !member) continue;
            seen.push_back(to_lower(l.next_hop_devname));
            queue.push_back(l.next_hop_devname);
            // Members in other modes pass the search on without being listed. The number comes
            // from the first link row the server itself owns; a server without one adds nothing.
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
