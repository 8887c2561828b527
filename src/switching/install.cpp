/*
 * Connects the switching commands, shows and checks to the registry, through which the rest of the
 * program calls them. Nothing is run here: the function only fills in slots, replacing whatever
 * they held before.
 */
#include "rib/snapshot.h"
#include "switching/install.h"

#include "common/app.h"
#include "switching/shows.h"
#include "switching/switching.h"

namespace velmora {

void install_switching(Registry& registry) {
    Handlers& h = registry.handlers;
    h.vtp_mode_of_device = vtp_mode_of_device;
    h.vtp_allows_vlan_config = vtp_allows_vlan_config;
    h.vlan_known = vlan_known;
    h.cmd_vlan_database = cmd_vlan_database;
    h.cmd_vtp_mode = cmd_vtp_mode;
    h.cmd_spanning_tree = cmd_spanning_tree;
    h.cmd_mac_address_table_static = cmd_mac_address_table_static;
    h.cmd_port_security_sticky_mac = cmd_port_security_sticky_mac;
    h.cmd_no_port_security = cmd_no_port_security;
    h.stp_add_port = stp_add_port;

    // Path searches hold a PathNetwork while the check needs the snapshot behind it, so this
    // wrapper converts between them. The call is more than a query: port_security_admits may learn
    // the sender's address, count a violation or err-disable the port in the App's state.
    registry.path.port_security_admits = [](App& app, const PathNetwork& net, const std::string& device,
                                            const std::string& interface_name) {
        return port_security_admits(app, snapshot_of(net), device, interface_name);
    };

    // A reference, as with the handlers above; a copy would lose the assignments when the function
    // returns.
    ShowHooks& s = registry.shows;
    s.switch_interfaces_trunk = show_switch_interfaces_trunk;
    s.switch_vlan = show_switch_vlan;
    s.switch_ip_interface_brief = show_switch_ip_interface_brief;
    s.switch_vlan_membership = show_switch_vlan_membership;
    s.switch_vtp_status = show_switch_vtp_status;
    s.switch_mac_address_table = show_switch_mac_address_table;
    s.switch_port_security = show_switch_port_security;
    // The port-role shows compute the tree themselves from one read of the
    // tables; the dispatcher's computation step has nothing left to do.
    s.stp_compute_topology = nullptr;
    s.spanning_tree = show_spanning_tree;
    s.spanning_tree_vlan = show_spanning_tree_vlan;
    s.spanning_tree_summary = show_spanning_tree_summary;
}

}  // namespace velmora
