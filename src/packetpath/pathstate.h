// The variables of the IPv4 path search that outlive one search call: what a
// reachability command (ping, traceroute, telnet, the TFTP host test) sets
// before it calls the search, the path record the search appends to, and the
// result flags. One instance lives in the simulator state (`state.path`); the
// search reads and writes nothing else of the state but the console device.
//
// How a command uses it:
//   1. set target_ip, path_start_device, source_device, source_addresses,
//      packet_source_ip (switch or host console; a router console's is set
//      per first-hop exit by the search), prefix_start = prefix_end = 0 and
//      the three trace_* values "" (a fresh search);
//   2. begin_series() (path_hops = {""}, path_ends = {0});
//   3. host_path_protocol_setup(), then search_ip_paths() (packetpath.h);
//   4. has_path() tells whether a path was recorded; path(k) reads path k.
// A traceroute keeps the record between its calls and steers the further
// calls through prefix_start/prefix_end and the trace_* values.
#pragma once

#include <string>
#include <vector>

namespace velmora {

struct PathState {
    // ----------------------------------------------------- set by the caller
    std::string target_ip;          // the address sought
    std::string path_start_device;  // device whose interfaces are the first-hop exits
    std::string source_device;      // device the series of calls started from
    // Assigned addresses of the source router: a next hop or gateway among
    // them is refused. Always refilled by the caller (empty when none).
    std::vector<std::string> source_addresses;
    // Source address of the packet for the access-list checks.
    std::string packet_source_ip;
    // The address the switch VLAN checks read (ping from a switch or host).
    std::string switch_ping_target;

    // ------------------------------------------- fixed by the first exit
    // "r", "o", "e" (a routing protocol letter as the tables hold it), "dr"
    // (the console device's default gateway), "sr" (its static route) or ""
    // (none yet). path_table names the interface table of the current set that
    // holds the letter; it is left as it was for "dr" and "sr".
    std::string path_protocol;
    std::string path_table;

    // ------------------------------------ left behind by the last search call
    std::string next_hop_ip, next_hop_mask;  // of the first-hop exit examined last
    std::string deep_next_hop_ip, deep_next_hop_device, deep_next_hop_mask;
    std::string walk_mode;  // "all_int_down" before a gateway walk beyond the first arrival

    // ------------------------------------------------------ the path record
    // The hop addresses of every recorded path, path after path (exit and
    // far-end address alternately), followed by one spare empty slot.
    std::vector<std::string> path_hops{""};
    // path_ends[0] = 0; path k (from 1) is path_hops[path_ends[k-1] .. path_ends[k]-1].
    std::vector<int> path_ends{0};
    std::vector<std::string> candidate_path;  // the path being recorded last
    bool duplicate_path = false;

    // ------------------------------------------- traceroute continuation
    // path_hops[prefix_start .. prefix_end-1] is copied in front of a path found.
    int prefix_start = 0;
    int prefix_end = 0;
    // trace_prev_hop not empty marks a continuation call; exits and next hops
    // equal to trace_current_hop or trace_prev_hop are refused.
    std::string trace_next_hop, trace_prev_hop, trace_current_hop;
    // Left by the last traceroute: the last index of the cheapest path in
    // path_hops (0 when none), and whether the target was an up address of
    // the source router itself (cleared before each router of a switch or
    // host console is tried).
    int best_path_end = 0;
    bool target_is_own = false;

    // ------------------------------------------------------------- NAT flags
    // Written by the NAT service nat_outside_state for the device examined.
    bool nat_device_flag = false;  // translation on at that device
    bool nat_source_flag = false;  // translation on at path_start_device
    bool nat_outside_flag = false; // that device holds no outside pair

    // Result of the last reachability test (ping, traceroute, telnet, IPv6
    // ping), True = reached. A gateway walk that meets the target sets it.
    bool reachable = false;

    // Starts a series of searches: an empty record.
    void begin_series() {
        path_hops.assign(1, std::string());
        path_ends.assign(1, 0);
    }
    // True when a path was recorded since begin_series().
    bool has_path() const { return path_hops.size() > 1; }
    int path_count() const { return static_cast<int>(path_ends.size()) - 1; }
    // Path k, counted from 1, as recorded (trailing empty entries included).
    std::vector<std::string> path(int k) const {
        if (k < 1 || k > path_count()) return {};
        return {path_hops.begin() + path_ends[static_cast<std::size_t>(k) - 1],
                path_hops.begin() + path_ends[static_cast<std::size_t>(k)]};
    }
    void clear_trace_hops() {
        trace_next_hop.clear();
        trace_prev_hop.clear();
        trace_current_hop.clear();
    }
};

}  // namespace velmora
