// What the reachability commands leave for others to read: the addresses
// and devices the services of the other areas read while a search runs
// (pathservices.h), the path record (the IPv4 search's way there as path 1, the
// IPv6 search's paths), the IPv6 search's last next hops, the NAT flags and
// the result of the last test. One instance lives in the simulator state
// (`state.path`); the packet path, the IPv6 search and the services of the
// security and switching areas share it, so it is declared here in the
// ground. The IPv4 search itself takes one PathQuery and returns one
// PathResult (packetpath/packetpath.h).
#pragma once

#include <string>
#include <vector>

namespace velmora {

struct PathState {
    // ----------------------------------------------------- set by the caller
    std::string target_ip;          // the address sought
    std::string path_start_device;  // the device the test starts from
    std::string source_device;      // the same, for the IPv6 search
    // Source address of the packet for the access-list checks.
    std::string packet_source_ip;

    // ------------------------------- left behind by the last IPv6 search call
    std::string next_hop_ip, next_hop_mask;  // of the first-hop exit examined last
    std::string deep_next_hop_ip, deep_next_hop_device, deep_next_hop_mask;

    // ------------------------------------------------------ the path record
    // The hop addresses of every recorded path, path after path (exit and
    // far-end address alternately), followed by one spare empty slot.
    std::vector<std::string> path_hops{""};
    // path_ends[0] = 0; path k (from 1) is path_hops[path_ends[k-1] .. path_ends[k]-1].
    std::vector<int> path_ends{0};
    std::vector<std::string> candidate_path;  // the path being recorded last
    bool duplicate_path = false;

    // ------------------------------------- IPv6 traceroute continuation
    // path_hops[prefix_start .. prefix_end-1] is copied in front of a path found.
    int prefix_start = 0;
    int prefix_end = 0;
    std::string trace_next_hop, trace_prev_hop, trace_current_hop;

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
