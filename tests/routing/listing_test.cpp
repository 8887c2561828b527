// show ip route written from hand-made route lists.
#include "routing/routelisting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text.h"

using namespace velmora;

namespace {

using Kind = ListedRoute::Kind;

// Packs four octets with the first in the highest byte, so comparing the numbers compares the
// addresses: ip(10, 1, 1, 0) is 0x0a010100, below ip(172, 16, 1, 0). Each octet is widened to
// unsigned before the shift, since 192 << 24 does not fit a signed int. Octets must be 0 to 255; a
// larger one would spill into its neighbour.
std::uint32_t ip(int a, int b, int c, int d) {
    return static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(b) << 16 | static_cast<std::uint32_t>(c) << 8 |
           static_cast<std::uint32_t>(d);
}
// Masks in the same byte order as ip(), so that a network and its mask can be combined bit by bit.
constexpr std::uint32_t k24 = 0xffffff00u, k16 = 0xffff0000u, k8 = 0xff000000u;

// A connected network has distance 0, metric 0 and no next hop; the line printed for it shows only
// the interface. The last member, the further paths, starts empty and is filled by paths().
ListedRoute connected(std::uint32_t network, std::uint32_t mask, const char* interface) {
    return {network, mask, Kind::connected, "C", 0, 0, "", interface, {}};
}
// Kind and code are given separately because the kind, not the letters, settles the layout: "O IA"
// is passed as learned and prints a time before the interface, while "O E2" is external and prints
// none. An empty next hop stands for a route that names only an interface.
ListedRoute route(Kind kind, const char* code, std::uint32_t network, std::uint32_t mask, int distance,
                  std::uint32_t metric, const char* next_hop, const char* interface) {
    return {network, mask, kind, code, distance, metric, next_hop, interface, {}};
}
// The same with further equal-cost paths.
ListedRoute paths(ListedRoute r, std::vector<ListedRoute::Path> further) {
    // The first path stays in the route's own next hop and interface; this list holds only those
    // beyond it. A network with four equal paths therefore has three entries here.
    r.further = std::move(further);
    return r;
}

// The lines the console shows: empty lines are dropped.
std::vector<std::string> shown(const std::string& text) {
    std::vector<std::string> out;
    // Only lines of length zero are dropped. A line of one or two blanks stays, which the
    // whole-listing test relies on when it counts lines.
    for (auto l : split_lines(text))
        if (!l.empty()) out.emplace_back(l);
    // The result holds strings of its own, so it stays valid after a listing passed in as a
    // temporary is gone.
    return out;
}

TEST(RouteListing, LinesOfEachKindInTheirGroups) {
    struct Case {
        const char* what;
        // Several cases give their routes out of address order on purpose; the expected lines are
        // in order, so the sorting is tested too. With one address under two masks, the /24 is
        // expected before the /16 although it is given second.
        std::vector<ListedRoute> routes;
        std::vector<std::string> lines;
    } cases[] = {
        {"nothing", {}, {}},
        {"connected networks of each class, in address order",
         {connected(ip(192, 168, 1, 0), k24, "ethernet0"), connected(ip(10, 1, 1, 0), k24, "serial0"),
          connected(ip(172, 16, 1, 0), k24, "serial1")},
         {"     10.0.0.0 is subnetted, 1 subnets", "C        10.1.1.0 is directly connected, serial0",
          "     172.16.0.0 is subnetted, 1 subnets", "C    172.16.1.0 is directly connected, serial1",
          "     192.168.1.0 is subnetted, 1 subnets", "C    192.168.1.0 is directly connected, ethernet0"}},
        {"learned, static and external lines share their classful group",
         {route(Kind::learned, "R", ip(10, 3, 3, 0), k24, 120, 2, "10.1.1.2", "serial0"),
          connected(ip(10, 1, 1, 0), k24, "serial0"),
          route(Kind::static_route, "S", ip(10, 9, 0, 0), k16, 1, 0, "10.1.1.2", "serial0"),
          route(Kind::learned, "O IA", ip(10, 4, 4, 0), k24, 110, 128, "10.1.1.2", "serial0"),
          route(Kind::external, "D EX", ip(10, 5, 5, 0), k24, 170, 2172416, "10.1.1.2", "serial0"),
          route(Kind::external, "O E2", ip(172, 16, 0, 0), k16, 110, 20, "10.1.1.2", "serial0"),
          route(Kind::learned, "D", ip(10, 2, 2, 0), k24, 90, 2681856, "10.1.1.2", "serial0")},
         {"     10.0.0.0 is subnetted, 6 subnets", "C        10.1.1.0 is directly connected, serial0",
          "D         10.2.2.0       [90/2681856] via 10.1.1.2, 00:00:08, serial0",
          "R         10.3.3.0       [120/2] via 10.1.1.2, 00:00:08, serial0",
          "O IA      10.4.4.0       [110/128] via 10.1.1.2, 00:00:08, serial0",
          "D EX      10.5.5.0 [170/2172416] via 10.1.1.2 serial0", "S         10.9.0.0       [1/0] via 10.1.1.2",
          "     172.16.0.0 is subnetted, 1 subnets", "O E2      172.16.0.0 [110/20] via 10.1.1.2 serial0"}},
        {"a static route naming only an interface",
         {route(Kind::static_route, "S", ip(192, 168, 9, 0), k24, 1, 0, "", "serial1")},
         {"     192.168.9.0 is subnetted, 1 subnets", "S         192.168.9.0 is directly connected, serial1"}},
        {"one network address under two masks: two networks, each on its own line",
         {route(Kind::static_route, "S", ip(10, 2, 0, 0), k16, 1, 0, "10.1.1.2", "serial0"),
          route(Kind::learned, "R", ip(10, 2, 0, 0), k24, 120, 1, "10.1.1.2", "serial0")},
         {"     10.0.0.0 is subnetted, 2 subnets", "R         10.2.0.0       [120/1] via 10.1.1.2, 00:00:08, serial0",
          "S         10.2.0.0       [1/0] via 10.1.1.2"}},
        {"equal-cost paths: the network on its first line, each further path on a line of its own, counted once",
         {paths(route(Kind::learned, "O", ip(10, 3, 3, 0), k24, 110, 128, "10.1.1.2", "serial0"),
                {{"10.2.2.2", "serial1"}}),
          paths(route(Kind::learned, "D", ip(172, 16, 3, 0), k24, 90, 2681856, "10.1.1.2", "serial0"),
                {{"10.2.2.2", "serial1"}, {"10.4.4.2", "serial2"}, {"10.5.5.2", "serial3"}}),
          paths(route(Kind::static_route, "S", ip(10, 9, 0, 0), k16, 1, 0, "10.1.1.2", "serial0"),
                {{"10.2.2.2", "serial1"}}),
          paths(route(Kind::static_route, "S", ip(10, 8, 0, 0), k16, 1, 0, "", "serial0"), {{"", "serial1"}}),
          paths(connected(ip(10, 1, 1, 0), k24, "ethernet0"), {{"", "ethernet1"}}),
          paths(connected(ip(192, 168, 1, 0), k24, "ethernet2"), {{"", "ethernet3"}}),
          paths(route(Kind::learned, "O IA", ip(10, 4, 4, 0), k24, 110, 65, "10.1.1.2", "serial0"),
                {{"10.2.2.2", "serial1"}}),
          paths(route(Kind::static_route, "S", 0, 0, 1, 0, "10.1.1.2", "serial0"), {{"10.2.2.2", "serial1"}})},
         {"     10.0.0.0 is subnetted, 5 subnets", "C        10.1.1.0 is directly connected, ethernet0",
          "C          is directly connected, ethernet1",
          "O         10.3.3.0       [110/128] via 10.1.1.2, 00:00:08, serial0",
          "O                                   [110/128] via 10.2.2.2, 00:00:08, serial1",
          "O IA      10.4.4.0       [110/65] via 10.1.1.2, 00:00:08, serial0",
          "O IA                                [110/65] via 10.2.2.2, 00:00:08, serial1",
          "S         10.8.0.0 is directly connected, serial0", "S           is directly connected, serial1",
          "S         10.9.0.0       [1/0] via 10.1.1.2", "S                                   [1/0] via 10.2.2.2",
          "     172.16.0.0 is subnetted, 1 subnets",
          "D         172.16.3.0       [90/2681856] via 10.1.1.2, 00:00:08, serial0",
          "D                                   [90/2681856] via 10.2.2.2, 00:00:08, serial1",
          "D                                   [90/2681856] via 10.4.4.2, 00:00:08, serial2",
          "D                                   [90/2681856] via 10.5.5.2, 00:00:08, serial3",
          "     192.168.1.0 is subnetted, 1 subnets", "C    192.168.1.0 is directly connected, ethernet2",
          "C      is directly connected, ethernet3", "S*        0.0.0.0       [1/0] via 10.1.1.2",
          "S*                                  [1/0] via 10.2.2.2"}},
        {"networks outside classes A to C are not listed",
         {connected(ip(224, 0, 0, 0), 0xf0000000u, "serial0"), connected(ip(0, 1, 0, 0), k16, "serial0"),
          connected(ip(172, 16, 1, 0), k24, "serial1")},
         {"     172.16.0.0 is subnetted, 1 subnets", "C    172.16.1.0 is directly connected, serial1"}},
        {"the default route comes last as the candidate default",
         {route(Kind::static_route, "S", 0, 0, 1, 0, "10.1.1.2", "serial0"), connected(ip(10, 0, 0, 0), k8, "serial0")},
         {"     10.0.0.0 is subnetted, 1 subnets", "C        10.0.0.0 is directly connected, serial0",
          "S*        0.0.0.0       [1/0] via 10.1.1.2"}},
    };
    for (const auto& c : cases) {
        // Puts the case's description into the failure message; the trace ends with each turn of
        // the loop.
        SCOPED_TRACE(c.what);
        // An expectation rather than an assertion, so one wrong layout does not hide the results
        // of the cases after it. Empty lines in the output are not checked here, since shown()
        // removes them.
        EXPECT_EQ(shown(route_lines(c.routes)), c.lines);
    }
}

TEST(RouteListing, GatewayLineNamesTheDefaultRoutesNextHop) {
    // Here "none" means no default route: the list still has a connected network, which must not
    // be taken for a gateway.
    const std::vector<ListedRoute> none{connected(ip(10, 1, 1, 0), k24, "serial0")};
    EXPECT_EQ(gateway_line(none), " Gateway of last resort is not set");
    // Zero for both network and mask makes the second entry the default route, and its next hop is
    // what the gateway line has to name.
    const std::vector<ListedRoute> with_default{connected(ip(10, 1, 1, 0), k24, "serial0"),
                                                route(Kind::static_route, "S", 0, 0, 1, 0, "10.1.1.2", "serial0")};
    // The blank at the end belongs to the expected text; the "not set" line above has none.
    EXPECT_EQ(gateway_line(with_default), " Gateway of last resort is 10.1.1.2 to network 0.0.0.0 ");

    // The whole listing: the codes, a line of two blanks, the gateway line,
    // a line of one blank, the routes.
    const auto all = shown(route_listing(with_default));
    // Thirteen lines: seven of codes (0 to 6), a blank one, the gateway, another blank one, then
    // the heading, the connected network and the default route. This must be an assertion, because
    // the checks below index up to 12 and would read past the end of a shorter list.
    ASSERT_EQ(all.size(), 13u);
    EXPECT_EQ(all[0], "Codes: C - connected, S - static, I - IGRP, R - RIP, M - mobile, B - BGP_");
    EXPECT_EQ(all[6], "P - periodic downloaded static route");
    // Two blanks here and one at index 9: both survive shown() because they are not empty, and
    // their lengths tell the two separators apart.
    EXPECT_EQ(all[7], "  ");
    EXPECT_EQ(all[8], " Gateway of last resort is 10.1.1.2 to network 0.0.0.0 ");
    EXPECT_EQ(all[9], " ");
    EXPECT_EQ(all[10], "     10.0.0.0 is subnetted, 1 subnets");
    // Index 11, the connected line, is passed over; its layout is covered by the cases of the
    // first test.
    EXPECT_EQ(all[12], "S*        0.0.0.0       [1/0] via 10.1.1.2");
}

}  // namespace
