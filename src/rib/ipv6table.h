// One IPv6 route table per router, computed from the network snapshot: what
// the router forwards IPv6 packets by, and what show ipv6 route lists.
//
// An IPv6 interface carries packets when it has an address and its line is
// up (the IPv4 tables' rule: RouteTables::line_up). A router that routes
// IPv6 (ipv6 unicast-routing) holds
//   C  the prefix of each such interface, L  its address (/128);
//   R  RIPng, O/OI OSPFv3, D EIGRP for IPv6: the prefixes of the interfaces
//      each protocol runs on at the routers it reaches over adjacencies that
//      form: both ends of an up link (one layer-2 segment) run the protocol
//      on routers that route IPv6; OSPFv3 ends in one area, areas joined
//      through area 0; EIGRP ends in one AS, each with a router id and the
//      process out of shutdown (each AS carries only its own prefixes). RIPng counts the hops to the network plus
//      one (15 at most), OSPFv3 sums 10^8/bandwidth, EIGRP takes the
//      composite of the lowest bandwidth and the summed delay.
// Per prefix the lowest distance wins (connected 0, EIGRP 90, OSPF 110,
// RIP 120), then the lowest metric. A router that does not route IPv6 has
// an empty table: it forwards nothing and reaches only its own links.
#pragma once

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/routesource.h"

namespace velmora {

struct NetworkSnapshot;
struct Ipv6Row;
class RouteTables;

struct Ipv6Address {
    std::uint64_t hi = 0, lo = 0;
    auto operator<=>(const Ipv6Address&) const = default;
};
// An address of 8 groups of 1 to 4 hexadecimal digits; none otherwise.
std::optional<Ipv6Address> parse_ipv6(std::string_view text);
// The groups of an address text between its colons ("a::b" gives "a", "", "b").
std::vector<std::string> colon_groups(std::string_view text);

struct Ipv6Prefix {
    Ipv6Address network;
    int length = 0;
    static Ipv6Prefix of(const Ipv6Address& address, int length);
    bool holds(const Ipv6Address& address) const;
    auto operator<=>(const Ipv6Prefix&) const = default;
};

// The prefix of an interface's address as show ipv6 route writes it before
// "::/": the EUI-64 prefix as entered, else the address's leading groups,
// one for each 16 bits of the length (a half rounding to even).
std::string ipv6_prefix_text(const Ipv6Row& row);

// An interface that carries IPv6 packets.
struct Ipv6Interface {
    const Ipv6Row* row = nullptr;
    Ipv6Address address;
    Ipv6Prefix prefix;
    int router = -1;
    int segment = -1;
};

struct Ipv6Route {
    Ipv6Prefix prefix;
    std::string prefix_text;  // as the show writes it; for L the whole address
    std::string code;         // C, L, R, O, OI, D
    RouteSource source = RouteSource::connected;
    int distance = 0;
    std::uint64_t metric = 0;
    const Ipv6Interface* exit = nullptr;  // the router's interface the route leaves by
    const Ipv6Interface* next = nullptr;  // the neighbour's interface (learned routes)
    std::string next_hop;                 // "::" for C and L, else the neighbour's link-local address
};

class Ipv6RouteTable {
public:
    std::string device;
    bool routing = false;
    // C and L for each interface in table order, then the learned routes by prefix.
    std::vector<Ipv6Route> routes;
    // The longest prefix that holds the address; none when no route does.
    const Ipv6Route* lookup(const Ipv6Address& address) const;
};

class Ipv6RouteTables {
public:
    Ipv6RouteTables(const NetworkSnapshot& net, const RouteTables& ipv4);
    ~Ipv6RouteTables();
    Ipv6RouteTables(Ipv6RouteTables&&) noexcept;
    Ipv6RouteTables(const Ipv6RouteTables&) = delete;
    Ipv6RouteTables& operator=(const Ipv6RouteTables&) = delete;

    // The table of a router (name without regard to case); empty for a
    // device that has no IPv6 interface rows.
    const Ipv6RouteTable& of(std::string_view device) const;
    // The interfaces of a device that carry IPv6, in table order.
    std::vector<const Ipv6Interface*> interfaces_of(std::string_view device) const;
    // The interfaces that carry IPv6 on a layer-2 segment.
    std::vector<const Ipv6Interface*> on_segment(int segment) const;
    // The first interface that carries the address; none when no up interface does.
    const Ipv6Interface* holder(const Ipv6Address& address) const;
    const NetworkSnapshot& snapshot() const;

    struct Impl;

private:
    const Impl& impl() const;
    const NetworkSnapshot& net_;
    const RouteTables& ipv4_;
    mutable std::unique_ptr<Impl> impl_;
};

}  // namespace velmora
