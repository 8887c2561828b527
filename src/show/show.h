// The show dispatcher: every show command the interpreter accepts (and write
// terminal) ends here with its canonical show text ("show Router ip route",
// "show Switch vlan", "show clock", "write terminal"). The dispatcher
// normalises the text, runs the arm that builds the output (or the template
// engine), and leaves the output in `page_buffer` with `show_output_pending`
// set and paging from 20 lines.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "common/app.h"
#include "show/scratch.h"

namespace velmora {

class DeviceView;

// One run of the dispatcher: the text and the values its set-up prepared for
// the arms and the template engine.
struct ShowRun {
    std::string text;                         // canonical text, after the rewrites
    std::vector<std::string> received_words;  // the text as received, cut at blanks
    std::string model;                        // model of the console device, "" when unknown
    std::string argument_text;                // port or controller words taken from the typed line
    bool subinterface_mark = false;           // the serial interface shown has frame-relay subinterfaces
    std::string typed_dlci;                   // frame-relay PVC show
    std::string dlci_interface;
    ScratchOutput scratch;  // where scratch-route arms print
};

// The arms that other parts of the simulator build. An arm prints into
// `run.scratch` (opening it first) or, for the buffer route, appends to
// `page_buffer`. An arm left empty prints nothing. The program fills one set
// of hooks at start-up and hands it to every show, for example:
//   app.handlers.show_commands = [hooks](App& a, const std::string& text) {
//       show_commands(a, text, hooks);
//   };
struct ShowHooks {
    using Arm = std::function<void(App&, ShowRun&)>;

    // Switch shows.
    Arm switch_interfaces_trunk, switch_vlan;  // buffer route
    Arm switch_ip_interface_brief, switch_vlan_membership, switch_vtp_status, switch_mac_address_table;
    Arm spanning_tree, stp_compute_topology, spanning_tree_vlan, spanning_tree_summary;
    // Configuration and status texts.
    Arm running_config_router, interfaces_switch, running_config_switch, protocols;
    Arm controllers;  // reads run.argument_text ("serial 0")
    Arm access_list;
    Arm cdp_neighbors, cdp_neighbors_detail;
    // IPv6, DHCP.
    Arm ipv6_rip;  // reads run.text: ipv6 rip or ipv6 protocols
    Arm ipv6_ospf, ipv6_route, ipv6_interface;
    Arm ip_dhcp_binding;
    // Routing.
    Arm ip_ospf, ip_ospf_neighbor, ip_ospf_database, ip_eigrp_neighbors;
    Arm ip_bgp, ip_bgp_neighbors, ip_bgp_summary, route_map, ip_eigrp_topology, ip_protocols, ip_route;
    Arm users, ip_nat_translations;
    // show interfaces loopback: true when the loopback interface is disabled
    // (the arm has left its one line in page_buffer and the show ends there);
    // false to go on with the template engine.
    std::function<bool(App&, ShowRun&)> interfaces_loopback;

    // DHCP lease of an interface (interface name, device name): address and
    // mask, "UA" when none. Empty: no lease anywhere.
    std::function<std::string(App&, const std::string&, const std::string&)> dhcp_interface_address;
    std::function<std::string(App&, const std::string&, const std::string&)> dhcp_interface_mask;

    // The local time of day; empty: the system clock.
    std::function<std::tm()> local_time;
};

// Runs one show command with the arms of `hooks`.
void show_commands(App& app, const std::string& show_text, const ShowHooks& hooks);
// Runs one show command; arms that other parts provide print nothing.
void show_commands(App& app, const std::string& show_text);

// True when the dispatcher builds the output of `text` itself or hands it to
// an arm of another part (on a device of `model`); false when the template
// engine answers it.
bool show_text_has_builder(const std::string& text, const std::string& model);

// The local time through the hooks (system clock when none is set).
std::tm show_local_time(const ShowHooks& hooks);

}  // namespace velmora
