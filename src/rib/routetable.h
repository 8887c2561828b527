// One route table per router, computed from the network snapshot: what the
// router forwards by, and what show ip route lists.
//
// Candidates of a router:
//   connected  every interface with an address whose line is up
//              (subinterfaces included);
//   static     every static route whose next hop lies on a connected network
//              (or that names an up interface), in the order typed; the
//              router's default gateway is the static route 0.0.0.0/0;
//   RIP, OSPF, EIGRP
//              the networks of the interfaces each protocol runs on, reached
//              over adjacencies that form: the same protocol at both ends of
//              an up link in one subnet (OSPF on a point-to-point serial link
//              whatever the two subnets), one EIGRP autonomous system, one
//              OSPF area on a link and areas joined through area 0 (or a
//              virtual link); a RIP router takes a neighbour's routes only in
//              a version it accepts (one without a version sends version 1
//              and takes both, one with a version that version only).
//              RIP counts hops (15 at most), OSPF sums 10^8/bandwidth
//              of the interfaces left (and of the network's own interface),
//              EIGRP takes the composite of the lowest bandwidth and the summed
//              delay;
//   BGP        over the established sessions (see bgp_session_established)
//              each router announces the networks its bgp network statements
//              take in; a neighbour in another AS is passed on every network
//              the router holds by BGP, unless the neighbour's AS is on the
//              path already, one in the router's own AS only the router's own
//              networks. A router keeps one offer per network: the greatest
//              neighbour weight, then the shortest AS path, then from another
//              AS, then from the neighbour typed first; distance 20 from
//              another AS, 200 from its own, metric 0.
//   redistributed
//              what another router redistributes into a protocol this router
//              runs (its networks of the source protocol or its static
//              routes, the static default included for RIP and EIGRP),
//              reached over that protocol's adjacencies, with the metric the
//              redistribution gives: R 120, D EX 170, O E2 110.
// Per network the candidate of the lowest distance wins, then the lowest
// metric; equal-cost paths of the winner are all kept in `via`.
//
// The tables are derived from the snapshot alone, so they may be kept with
// it. RouteTables keeps a reference to the snapshot; each router's table is
// computed on first use.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/routesource.h"
#include "rib/adjacency.h"
#include "rib/route.h"
#include "rib/segments.h"

namespace velmora {

struct NetworkSnapshot;
struct InterfaceRow;

class RouteTable {
public:
    std::string device;
    // One route per network, longest prefix first (then by network).
    std::vector<Route> routes;

    // The route a packet for the address leaves by: the longest prefix
    // that holds it; none when no route does.
    const Route* lookup(std::uint32_t address) const;
    const Route* lookup(std::string_view address) const;
    const Route* find(const Prefix& prefix) const;
};

class RouteTables {
public:
    explicit RouteTables(const NetworkSnapshot& net);
    ~RouteTables();
    RouteTables(RouteTables&&) noexcept;
    RouteTables(const RouteTables&) = delete;
    RouteTables& operator=(const RouteTables&) = delete;

    // The table of a router (device name without regard to case); an empty
    // table for a device that is no router.
    const RouteTable& of(std::string_view device) const;
    // The route of the router's table a packet for the address leaves by,
    // as of(device).lookup(address) gives it; where a connected or static
    // route of the router holds the address by the longest network any
    // table may hold it by, the rest of the table is not computed (a packet
    // passing many routers costs no whole table at each).
    const Route* route_to(std::string_view device, std::string_view address) const;
    const Segments& segments() const;
    const NetworkSnapshot& snapshot() const;

    // The interface's line is up: the interface is up, its layer 2 is ready
    // (frame relay, ISDN), and a recorded far end is up and agrees on the
    // encapsulation.
    bool line_up(const InterfaceRow& row) const;

    // A BGP session of the router to a neighbour address is established:
    // the router names the neighbour with remote-as, not shut; its link to
    // the address is up at both ends; the device there runs BGP in the AS
    // named, and names this router's address on the link back, not shut,
    // with this router's AS.
    bool bgp_session_established(std::string_view device, std::string_view address) const;

    // A router's id under OSPF or BGP: the one typed under the protocol's
    // router mode, else the greatest address of its loopbacks, else the
    // greatest address of its interfaces, whose line is up, compared as
    // numbers; empty when the router has none.
    std::string router_id(std::string_view device, RouteSource protocol) const;

    // The adjacencies a protocol (RIP, OSPF, EIGRP) forms at the router, by
    // its interfaces in table order; none for another source.
    std::vector<Adjacency> adjacencies(std::string_view device, RouteSource protocol) const;
    // The networks the router holds by BGP, in table order: its own ones at
    // once, learned ones over its established sessions.
    std::vector<BgpHeld> bgp_held(std::string_view device) const;
    // The router's EIGRP routes (not the external ones) through each of
    // their neighbours: by adjacency, then in table order.
    std::vector<EigrpLearned> eigrp_learned(std::string_view device) const;

    // The graph and the passes behind the tables (rib/graph.h, inside this
    // folder).
    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// The figures an interface's kind gives the protocols' metrics: bandwidth in
// kbit/s, delay in microseconds.
struct NominalFigures {
    std::uint64_t bandwidth, delay;
};
NominalFigures nominal_figures(std::string_view int_name);
// EIGRP's composite metric of a path: 256 x (10^7 / its lowest bandwidth +
// its summed delay in tens of microseconds); 0 for no bandwidth.
std::uint64_t eigrp_composite(std::uint64_t min_bandwidth, std::uint64_t delay);

// Every router's table of the snapshot (computed as each is first asked for).
RouteTables routes_of(const NetworkSnapshot& net);

}  // namespace velmora
