// One route of a router's table and the one rule that chooses between two
// routes to the same network.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/ipv4.h"
#include "common/routesource.h"

namespace velmora {

using Prefix = Ipv4Prefix;

// Where a route leaves: the next hop's address (empty for a connected
// network and for a static route naming only an interface), the exit
// interface of the router and that interface's address, and the device that
// holds the next hop (empty when none answers at it).
struct Hop {
    std::string next_hop;
    std::string exit_interface;
    std::string exit_address;
    std::string next_device;
};

struct Route {
    Prefix prefix;
    RouteSource source = RouteSource::connected;
    int distance = 0;          // 0, 1, 120, 110, 90, 170, 20
    std::uint32_t metric = 0;  // hops, cost, composite; 0 for connected and static
    bool inter_area = false;   // OSPF: the network lies in an area the router has no interface in
    std::vector<Hop> via;      // one or more; connected: the interface itself
};

// Among the sources of one distance, a protocol's own routes come before
// the routes redistributed into it (an OSPF route before an O E2 one).
constexpr int rank_within_distance(RouteSource s) {
    return s == RouteSource::ospf_external || s == RouteSource::eigrp_external ? 1 : 0;
}

// Whether `a` is the better of two routes to one network:
//   1. the lower administrative distance;
//   2. at one distance, a protocol's own route before an external one;
//   3. the lower metric.
// Routes equal on all three are equally good: neither is better, and the
// route kept first stays (its equal-cost paths may be added to it).
inline bool better(const Route& a, const Route& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    const int ra = rank_within_distance(a.source), rb = rank_within_distance(b.source);
    if (ra != rb) return ra < rb;
    return a.metric < b.metric;
}

// Equally good, and from one source: the paths of both are the network's
// equal-cost paths.
inline bool equal_cost(const Route& a, const Route& b) {
    return a.source == b.source && !better(a, b) && !better(b, a);
}

}  // namespace velmora
