// What the reachability commands leave for others to read: the IPv6
// search's target and start device, its path record and last next hops, and
// the result of the last test. One instance lives in the simulator state
// (`state.path`); the packet path and the IPv6 search share it, so it is
// declared here in the ground. The IPv4 search takes one PathQuery and
// returns one PathResult (packetpath/packetpath.h), and the services it asks
// take the packet they judge (pathservices.h).
#pragma once

#include <string>
#include <vector>

namespace velmora {

struct PathState {
    // ------------------------------------------- set by the IPv6 search
    std::string target_ip;          // the address sought
    std::string path_start_device;  // the device the test starts from
    std::string source_device;      // the same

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
