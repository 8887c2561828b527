// The lines of show ip route, written from a router's list of routes: the
// gateway line, the classful groups with their "is subnetted" headers, the
// connected, static and learned lines with distance and metric, and the
// candidate default.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

// One route as the listing prints it.
struct ListedRoute {
    enum class Kind {
        connected,  // C, the network of an interface
        static_route,
        learned,    // R, O, D, B: the protocol's own networks
        external,   // D EX, O E2
    };
    std::uint32_t network = 0, mask = 0;
    Kind kind = Kind::connected;
    std::string code;  // "C", "S", "R", "O", "O IA", "D", "B", "D EX", "O E2"
    int distance = 0;
    std::uint32_t metric = 0;
    std::string next_hop;   // empty: connected, or a static route naming an interface
    std::string interface;  // the router's exit interface
    // The network's further equal-cost paths, each listed on a line of its
    // own below the network's line.
    struct Path {
        std::string next_hop, interface;
        bool operator==(const Path&) const = default;
    };
    std::vector<Path> further;
};

// The gateway line: the next hop of the default route (0.0.0.0/0), or "not
// set" when the list has none.
std::string gateway_line(const std::vector<ListedRoute>& routes);

// The groups and lines below the gateway line, each line preceded by CR LF
// (groups by two, the show drops the empty line). Networks come in address
// order; networks outside classes A to C are not listed, except the default
// route, which comes last as the candidate default.
std::string route_lines(const std::vector<ListedRoute>& routes);

// The whole listing: the codes, the gateway line and the route lines.
std::string route_listing(const std::vector<ListedRoute>& routes);

}  // namespace velmora
