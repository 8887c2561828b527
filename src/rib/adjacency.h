// What the route tables compute besides the routes, for the views that speak
// of neighbours: the adjacencies each protocol forms at a router, the
// networks a router holds by BGP, and the figures of the EIGRP paths.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rib/route.h"

namespace velmora {

// An adjacency of a router: its interface and address on the link, and the
// neighbour's.
struct Adjacency {
    std::string interface, address;
    std::string neighbour, neighbour_interface, neighbour_address;
};

// A network a router holds by BGP: its own (a network statement took it in),
// or learned over an established session from the neighbour at `next_hop`,
// by the AS path it came (nearest AS first) and with that neighbour's weight
// (its own weigh 32768).
struct BgpHeld {
    Prefix prefix;
    bool own = false;
    bool internal = false;       // learned from the router's own AS
    std::string next_hop;        // "" for its own
    std::string exit_interface;  // the router's interface toward the next hop
    std::vector<std::int64_t> as_path;
    std::int64_t weight = 0;
};

// The figures of an EIGRP path: its lowest bandwidth (kbit/s) and summed
// delay (microseconds).
struct EigrpFigures {
    std::uint64_t bandwidth = 0, delay = 0;
};

// A network a router holds by EIGRP through one neighbour: the figures of
// its path and of the neighbour's own path (the distance the neighbour
// reports).
struct EigrpLearned {
    Prefix prefix;
    Adjacency over;
    EigrpFigures path, reported;
};

}  // namespace velmora
