// IPv4 reachability: the path search, its link tests, the ping test and the
// commands ping, clear arp-cache and ip route.
//
// The path search (`search_ip_paths`) walks the snapshot of the network
// (snapshot.h) depth first from state.path.path_start_device towards
// state.path.target_ip and records at most one path per call in the path
// record of state.path (pathstate.h). It asks the other areas through
// app.hooks.path (services.h) and never writes the database. Traceroute and
// telnet build on it the way ping_reachable does:
//
//     NetworkSnapshot net = NetworkSnapshot::take(app);  // once per command
//     PathState& ps = app.state.path;
//     ps.target_ip = ...; ps.path_start_device = ps.source_device = router;
//     ps.source_addresses = assigned_addresses(net, router);
//     ps.prefix_start = ps.prefix_end = 0; ps.clear_trace_hops();
//     ps.begin_series();
//     host_path_protocol_setup(app, net);
//     search_ip_paths(app, net);          // again with prefix/trace hops set to continue
//     ... ps.has_path(), ps.path(k) ...
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packetpath/pathstate.h"
#include "packetpath/snapshot.h"

namespace velmora {

// ----------------------------------------------------------- address texts
// The network text of an address under a mask: each octet ANDed with the
// mask's, written in decimal, joined by "."; "" when either is not four
// decimal octets of 0 to 255.
std::string network_text(std::string_view address, std::string_view mask);
// The address lies in the network under the mask (both reduced by the mask).
bool ip_in_network(std::string_view address, std::string_view network, std::string_view mask);
// "Unassigned" in any letter case.
bool is_unassigned_word(std::string_view value);

// ------------------------------------------------------------- link tests
// The interface holding the address is up (route view).
bool interface_is_up(const NetworkSnapshot& net, std::string_view address);
// The address's nw_protocol in the view named by ps.path_table is `letter`.
bool ip_runs_protocol(const NetworkSnapshot& net, const PathState& ps, std::string_view letter,
                      std::string_view address);
// The interface holding the address and its recorded neighbour lie in one
// subnet, each end reduced by its own mask, and the two ends agree on PPP.
bool link_subnet_matches(const NetworkSnapshot& net, std::string_view address);
// A packet from `source` to `host`, a host on the LAN of the router interface
// `lan`, leaves through that interface: its outbound access lists judge it.
// Packets of that router itself (the source router) are not judged.
bool lan_exit_permits(App& app, const NetworkSnapshot& net, const std::string& lan, const std::string& host,
                      const std::string& source);
// LMI type and encapsulation of the interface that holds ps.target_ip; "" when none.
std::string lmi_type_of_address(const NetworkSnapshot& net, const PathState& ps);
std::string encap_of_address(const NetworkSnapshot& net, const PathState& ps);
// "dr" when the device has a default gateway; "sr" when it has a static route.
std::string default_route_marker(const NetworkSnapshot& net, std::string_view device);
std::string static_route_marker(const NetworkSnapshot& net, std::string_view device);
// Clears ps.path_protocol; for a host console takes the protocol of the
// router interface its Ethernet0 is wired to.
void host_path_protocol_setup(App& app, const NetworkSnapshot& net);

// OSPF area-crossing rule: the arrival side (area, type, backbone flag) and
// the onward side (area, type, backbone flag, virtual link). Types other
// than "S" and "T" count as normal areas.
struct AreaSide {
    std::optional<int> num;
    std::string type;
    bool backbone = false;
    bool virtual_link = false;
};
bool area_crossing_allowed(const AreaSide& arrival, const AreaSide& onward);

// The assigned addresses ("" and "UA" left out) of a device, in table order.
std::vector<std::string> assigned_addresses(const NetworkSnapshot& net, std::string_view device);

// ------------------------------------------------------------ the search
// One search call (see the top of this file). Gateway chains are bounded:
// a gateway met twice in one walk is a dead end.
void search_ip_paths(App& app, const NetworkSnapshot& net);

// ---------------------------------------------------------------- ping
// The ping test of one address from ps.path_start_device / ps.source_device:
// an up address of the source device (with the trunk check) and an
// inside-global NAT address answer at once and leave the success reply in
// output_text; otherwise one fresh search decides.
bool ping_reachable(App& app, const NetworkSnapshot& net, const std::string& target);
// The success reply naming an address.
std::string ping_success_reply(const std::string& address);
// The device column whose hostname is exactly `name`; "" when none.
std::string device_by_hostname(const NetworkSnapshot& net, const std::string& name);
// Source address of a switch (management address) or host (first interface)
// console; "" for a router.
std::string own_source_address(App& app, const NetworkSnapshot& net);
// Tries an address from the console's source routers (the console router, or
// the routers wired to a switch or host console), through the LAN gateways of
// the address; leaves the result in ps.reachable.
bool ping_from_sources(App& app, const NetworkSnapshot& net, const std::string& address, bool set_switch_target);

// ---------------------------------------------------------- traceroute
// Every address line of a trace is preceded by the header pair; the path's
// exit and far-end addresses are printed alike, in path order.
std::string trace_header();
std::string trace_address_line(const std::string& address);  // ends in a blank
std::string trace_closing_line(const std::string& address);  // no blank at the end
// "Trying T" and the unreachable line, after a line break.
std::string trace_failure_reply(const std::string& typed);

// The re-runs of one trace stop after this many search calls, so that a
// meshed network with a great many loop-free paths still answers at once.
// Lab networks need a few dozen; the cheapest path found by then is printed.
inline constexpr int kTraceSearchCap = 400;

// The cheapest recorded path by the summed metrics of its exit addresses
// (in the interface table of the path's protocol, ps.path_table; the route
// table for a path without one; an address without a row costs 0). Returns the index of its
// first entry and sets ps.best_path_end to its last; 0 and 0 when nothing
// was recorded. Ties keep the earlier path.
int best_path_by_metric(PathState& ps, const NetworkSnapshot& net);

// The trace engine from the router in ps.path_start_device (also the
// source_device): finds every loop-free path to `reach` by re-running the
// search from each exit of the paths found (up to kTraceSearchCap calls) and
// leaves the reply for the cheapest in output_text. `asked` is the address
// the command serves (a host behind the LAN gateway `reach`). False, with
// an empty reply, when no path was found. The source router is set back in
// ps after the re-runs.
bool traceroute_ipv4(App& app, const NetworkSnapshot& net, const std::string& reach, const std::string& asked);

// --------------------------------------------------------------- telnet
// The device column a telnet to the typed target opens its session on: a
// host name as typed, or the hostname of the device owning an address (its
// interface, or a switch's management address); "" when no device has it.
std::string telnet_target_column(App& app, const NetworkSnapshot& net, const std::string& typed);
// Moves the console onto the column found by telnet_target_column: the
// device left becomes the home device, the target's vty password is armed,
// the target gets a session number and a slot of the home device.
void telnet_session_open(App& app, const NetworkSnapshot& net, const std::string& column);
// One address from the source router in ps: an up address of the source
// router, or a path found, opens the session on `column`.
bool telnet_reachable(App& app, const NetworkSnapshot& net, const std::string& address, const std::string& column);

// show users: the header, and on a device reached by telnet the vty line
// naming the home device and where the session comes from.
struct ShowRun;
void show_users(App& app, ShowRun& run);

// ------------------------------------------------------------- commands
void cmd_traceroute(App& app);
void cmd_telnet(App& app);
// resume N, or resume HOSTNAME of a device holding a session number.
void cmd_resume(App& app);
void cmd_ping(App& app);
void cmd_clear_arp_cache(App& app);
// Whether a host answers at the address from the console device (the TFTP
// server test): the ping test without a reply.
bool host_reachable(App& app, const std::string& address);
// ip route D M H: stores the route as typed; D and M both 0.0.0.0 set the
// router's default gateway instead.
void cmd_ip_route(App& app, const std::string& line);
// no ip route D M [H]: removes the router's routes equal to the typed words
// (and a default gateway equal to H for D and M 0.0.0.0).
void cmd_no_ip_route(App& app, const std::string& line);

}  // namespace velmora
