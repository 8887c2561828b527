// What the reachability commands leave for others to read: the IPv6
// search's target and start device and its last next hops, and the result
// of the last test. One instance lives in the simulator state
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

    // Result of the last reachability test (ping, traceroute, telnet, IPv6
    // ping), True = reached. A gateway walk that meets the target sets it.
    bool reachable = false;
};

}  // namespace velmora
