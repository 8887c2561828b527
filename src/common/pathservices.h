// What the IPv4 path search asks other areas: the access-list checks and the
// NAT lookups of the security area, and port security of the switching
// area. The registry holds one instance (`app.hooks.path`); each
// area fills its members from its own installer, and the packet path calls
// them without knowing the areas behind them.
//
// Every service gets the application and the snapshot of the command
// (rib/snapshot.h: the interface rows with their access-list numbers and NAT
// marks, the settings the search reads); the search variables are in
// app.state.path (pathstate.h): target_ip, packet_source_ip,
// path_start_device and the three NAT flags. A service
// may read the database; it must not write it.
//
// An empty member answers as the owning area does on empty tables: the
// access lists permit, no device translates, every switch port admits.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace velmora {

struct App;
struct NetworkSnapshot;

struct PathServices {
    using Snap = const NetworkSnapshot&;
    using Text = const std::string&;

    // ----------------------------------------------------------- access lists
    // True = permit. `address` is the interface address the list is bound
    // to, `direction` "inbound_check" or "outbound_check" (any other text
    // permits); the packet's source is state.path.packet_source_ip and, for
    // the extended and named lists, its destination `destination`.
    std::function<bool(App&, Snap, Text address, Text direction)> acl_std_check;                     // empty: permit
    std::function<bool(App&, Snap, Text address, Text destination, Text direction)> acl_ext_check;   // empty: permit
    std::function<bool(App&, Snap, Text address, Text destination, Text direction)> named_acl_check; // empty: permit

    // -------------------------------------------------------------------- NAT
    // Translation on at the start device of a search from a switch or host
    // console (never for a router console). Empty: false.
    std::function<bool(App&, Snap, Text device)> nat_status_of_device;
    // The first-hop exits that replace the start device's own when
    // nat_status_of_device holds. Empty: none.
    std::function<std::vector<std::string>(App&, Snap, Text device)> nat_translate_hosts;
    // state.path.target_ip is an inside-global address of path_start_device,
    // which translates. Empty: false.
    std::function<bool(App&, Snap)> nat_inside_global_match;
    // Translation on at the far device of a hop; sets the three NAT flags of
    // state.path afresh. Empty: false, with nat_device_flag and
    // nat_source_flag false and nat_outside_flag true (no outside pair).
    std::function<bool(App&, Snap, Text device)> nat_outside_state;
    // The target is reached through the far device's translations (hop
    // address and mask, target, far device). Empty: false.
    std::function<bool(App&, Snap, Text address, Text mask, Text target, Text device)> nat_outside_global_match;

    // -------------------------------------------------------------- switching
    // Port security of the switch port at the far end of `device`'s
    // `interface`: whether the frames leaving that interface enter the
    // switch. A refusal is kept in state.net.secure_ports (the violation,
    // and the port err-disabled under violation shutdown). Empty: true.
    std::function<bool(App&, Snap, Text device, Text interface_name)> port_security_admits;
};

}  // namespace velmora
