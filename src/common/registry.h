// How an area plugs into the simulator. The registry holds every hook the
// core calls into an area: the command handlers of the interpreter, the arms
// of the show dispatcher, the services of the console and the hooks of the
// windows. Each area has one installer (`install_interfaces`, `install_show`,
// ...) that fills the members it builds; `install_areas` (app/areas.h) calls
// them all, and the programs, the benchmarks and the tests start from it.
//
// An empty member means "not built yet": the caller does without it, as
// noted beside each member.
//
// A hook table that names an area's own types (the console's help and
// completion, which write the console) lives in that area, in the registry's
// slot of its type (`areas`).
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/handlers.h"
#include "common/pathservices.h"
#include "common/showrun.h"
#include "common/slots.h"

namespace velmora {

struct App;

// The arms of the show dispatcher that areas build. An arm prints into
// `run.scratch` (opening it first) or, for the buffer route, appends to
// `page_buffer`. An arm left empty prints nothing.
struct ShowHooks {
    using Arm = std::function<void(App&, ShowRun&)>;

    // Switch shows.
    Arm switch_interfaces_trunk, switch_vlan;  // buffer route
    Arm switch_ip_interface_brief, switch_vlan_membership, switch_vtp_status, switch_mac_address_table;
    Arm switch_port_security;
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

    // OSPF on an interface of the console router (the interface name), as
    // its show describes it; empty when the interface runs no OSPF.
    struct OspfInterface {
        std::uint64_t cost = 1;
        std::string network_type;  // BROADCAST, POINT_TO_POINT or LOOPBACK
        std::string state;         // POINT_TO_POINT, LOOPBACK, DR, BDR, DROTHER or DOWN
        int neighbours = 0, adjacent = 0;
    };
    std::function<std::optional<OspfInterface>(App&, const std::string&)> ospf_interface;

    // DHCP lease of an interface (interface name, device name): address and
    // mask, the unassigned marker when none. Empty: no lease anywhere.
    std::function<std::string(App&, const std::string&, const std::string&)> dhcp_interface_address;
    std::function<std::string(App&, const std::string&, const std::string&)> dhcp_interface_mask;
    // The DHCP lines of the console router's running configuration, joined
    // by CR LF; empty for none.
    std::function<std::string(App&)> dhcp_running_config;
    // A router's OSPF router id (device name); empty: none. Empty hook: the
    // stored one stands.
    std::function<std::string(App&, const std::string&)> ospf_router_id;

    // The local time of day; empty: the system clock.
    std::function<std::tm()> local_time;
};

// What the console calls outside itself, filled by the areas that own it.
// (Help and completion, which write the console, are the console's own:
// console/console.h.)
struct ConsoleHooks {
    // The interpreter: works on the typed line of app.state and leaves the
    // result flags, the reply, the prompt and the page output. Empty: every
    // line is "Command Not Found".
    std::function<void(App&)> interpret;

    // Answers to the questions of a TFTP copy; each reads the typed answer
    // from the console text and leaves the reply, the flags and the prompt.
    std::function<void(App&, std::string_view console_text)> tftp_host_answer;
    std::function<void(App&, std::string_view console_text)> tftp_dest_filename_answer;
    std::function<void(App&, std::string_view console_text)> tftp_remote_host_answer;
    std::function<void(App&, std::string_view console_text)> copy_tftp_running_config;

    // The network: the reset to the default lab (which also chooses the
    // console device), the tables a console starts afresh (the BGP tables
    // filled from the routing tables, no EIGRP AS numbers, no connection
    // types), the clearing of the loaded network, and reload answered No on
    // a loaded network, which reads the network back from the file it was
    // loaded from.
    std::function<void(App&)> reset_default_lab;
    std::function<void(App&)> renew_session_tables;
    std::function<void(App&)> clear_network;
    std::function<void(App&, const std::string& path)> reload_network;

    // Whether a device has an interface of that name (the console's check
    // of the one loopback interface). Empty: no check.
    std::function<bool(App&, const std::string& device, const std::string& interface_name)> device_has_interface;
};

// What the windows open that other areas build (manuals, labs, diagram,
// designer, help). Empty: the window says the feature is not in this build.
struct WindowHooks {
    using Open = std::function<void(App&)>;
    // How a start of the network designer went: the designer's process id
    // once its window is shown, or the reason it did not start.
    struct DesignerStart {
        bool started = false;
        std::int64_t pid = 0;
        std::string error;
    };
    // Main window menus. Open Network Designer returns after the designer's
    // window is shown (or the start failed); the designer runs on its own.
    std::function<DesignerStart(App&)> open_network_designer;
    Open open_networking_essentials, open_lab_exercises, open_help_contents, open_disclaimer;
    // Console window buttons.
    Open show_network_diagram, open_lab_manual;
    // Run when the console window closes: the windows it opened go with it.
    Open close_other_windows;
};

struct Registry {
    Handlers handlers;
    ShowHooks shows;
    ConsoleHooks console;
    WindowHooks windows;
    // What the path search asks the areas beside it (common/pathservices.h).
    PathServices path;
    // The hook tables of the areas' own types, one slot per type.
    Slots areas;
};

}  // namespace velmora
