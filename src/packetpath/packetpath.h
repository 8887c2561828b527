// IPv4 reachability: the path search, the ping test and the
// commands ping, clear arp-cache and ip route.
//
// The path search (`search_ip_paths`) forwards a packet through the snapshot
// of the network (rib/snapshot.h) by each router's route table (rib/routetable.h)
// and a host's or switch's default gateway, and its reply back to the
// source. Its inputs are one PathQuery and its result one PathResult; it
// asks the other areas through app.hooks.path (common/pathservices.h) and
// never writes the database. Ping, traceroute, telnet and the TFTP host
// test use it so:
//
//     NetworkSnapshot net = NetworkSnapshot::take(app);  // once per command
//     RouteTables routes = routes_of(net);
//     PathResult r = search_ip_paths(app, net, routes, {console, source, target, PacketKind::ping});
//     ... r.reached, r.hops ...
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/ipv4.h"
#include "common/pathservices.h"
#include "common/pingreply.h"
#include "common/pathstate.h"
#include "rib/routetable.h"
#include "rib/snapcache.h"
#include "rib/snapshot.h"

namespace velmora {

struct LineWords;  // common/handlers.h

// ------------------------------------------------------------ the search

struct PathQuery {
    std::string source_device;   // the device the packet starts from: router, switch or host
    std::string source_address;  // its source; "" for a router: the address of the interface it leaves by
    std::string target;          // the address sought
    PacketKind kind = PacketKind::ping;
};

struct PathResult {
    bool reached = false;         // the target answered and its reply came back
    std::string source_address;   // the source the packet left with
    std::string target_device;    // the device that answered
    // The way there and the way back: for each link crossed, the address the
    // packet left by and the address it arrived at.
    std::vector<std::string> hops, back;
};

PathResult search_ip_paths(App& app, const NetworkSnapshot& net, const RouteTables& routes, const PathQuery& query);

// ---------------------------------------------------------------- ping
// The reachability test of one address from the console device: an up
// address of its own, an inside-global address of a translating console
// router, or a search that reaches the address and comes back. Leaves the
// result in state.path.reachable; the way there is the result's.
PathResult reach_address(App& app, const NetworkSnapshot& net, const RouteTables& routes, const std::string& target,
                         PacketKind kind);
// The addresses a test of a device tries in turn: a switch's management
// address, else the device's interface addresses in table order.
std::vector<std::string> device_addresses(const NetworkSnapshot& net, const std::string& device);
// The addresses a test of a typed target tries: the address typed, or those
// of the device whose hostname it is.
std::vector<std::string> target_addresses(const NetworkSnapshot& net, const std::string& target);
// The start of a reachability command: no result yet, and the network of
// the command; its end leaves no start device behind.
std::shared_ptr<const KeptNetwork> begin_test(App& app);
void end_test(App& app);
// The device column whose hostname is exactly `name`; "" when none.
std::string device_by_hostname(const NetworkSnapshot& net, const std::string& name);
// Source address of a switch (management address) or host (first interface)
// console; "" for a router.
std::string own_source_address(App& app, const NetworkSnapshot& net);

// ---------------------------------------------------------- traceroute
// Every address line of a trace is preceded by the header pair; the path's
// exit and far-end addresses are printed alike, in path order.
std::string trace_header();
std::string trace_address_line(const std::string& address);  // ends in a blank
std::string trace_closing_line(const std::string& address);  // no blank at the end
// "Trying T" and the unreachable line, after a line break.
std::string trace_failure_reply(const std::string& typed);
// The reply of a trace that reached `target`: every address of the way
// there, and the target's closing line unless the way ends at it. From a
// switch or host the ping block to its gateway comes first.
std::string trace_reply(App& app, const PathResult& result, const std::string& target);

// --------------------------------------------------------------- telnet
// The device column a telnet to the typed target opens its session on: a
// host name as typed, or the hostname of the device owning an address (its
// interface, or a switch's management address); "" when no device has it.
std::string telnet_target_column(App& app, const NetworkSnapshot& net, const std::string& typed);
// Moves the console onto the column found by telnet_target_column: the
// device left becomes the home device, the target's vty password is armed,
// the target gets a session number and a slot of the home device.
void telnet_session_open(App& app, const NetworkSnapshot& net, const std::string& column);
// One address from the console device: reached, it opens the session on `column`.
bool telnet_reachable(App& app, const NetworkSnapshot& net, const RouteTables& routes, const std::string& address,
                      const std::string& column);

// show users: the header, and on a device reached by telnet the vty line
// naming the home device and where the session comes from.
struct ShowRun;
void show_users(App& app, ShowRun& run);

// ------------------------------------------------------------- commands
// ping, traceroute and telnet to `target`, the word typed after the command:
// an address or a device's hostname.
void cmd_traceroute(App& app, const std::string& target);
void cmd_telnet(App& app, const std::string& target);
// resume N, or resume HOSTNAME of a device holding a session number.
void cmd_resume(App& app, const std::string& word);
void cmd_ping(App& app, const std::string& target);
void cmd_clear_arp_cache(App& app);
// Whether a host answers at the address from the console device (the TFTP
// server test): the ping test without a reply.
bool host_reachable(App& app, const std::string& address);
// ip route D M H: stores the route as typed; D and M both 0.0.0.0 set the
// router's default gateway instead.
void cmd_ip_route(App& app, const LineWords& words);
// no ip route D M [H]: removes the router's routes equal to the typed words
// (and a default gateway equal to H for D and M 0.0.0.0).
void cmd_no_ip_route(App& app, const LineWords& words);

}  // namespace velmora
