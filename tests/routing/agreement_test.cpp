// One truth: over generated networks, a router lists a network exactly when
// a packet for it leaves the router, and by the interface the line names.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "packetpath/netbuild.h"
#include "rib/routetable.h"
#include "routing/routing.h"

using namespace velmora;

namespace {

// What a line of show ip route names: the exit interface and the next hop
// ("" on a connected line).
struct Listed {
    std::string interface, next_hop;
};

// Network -> the first line show ip route prints for it.
std::map<std::string, Listed> listed(const std::string& listing) {
    std::map<std::string, Listed> out;
    for (auto line : split_lines(listing)) {
        const std::string l(line);
        if (l.size() < 12 || l[0] == ' ' || l.rfind("Codes:", 0) == 0) continue;
        std::vector<std::string> words;
        for (std::size_t i = 0; i < l.size();) {
            const std::size_t end = std::min(l.find(' ', i), l.size());
            if (end > i) words.push_back(l.substr(i, end - i));
            i = end + 1;
        }
        if (words.size() < 3) continue;
        const std::size_t comma = l.rfind(", ");
        if (comma == std::string::npos || out.count(words[1])) continue;
        const std::size_t via = l.find(" via ");
        if (l.find(" is directly connected, ") != std::string::npos)
            out[words[1]] = {l.substr(comma + 2), ""};
        else if (via != std::string::npos)
            out[words[1]] = {l.substr(comma + 2), l.substr(via + 5, l.find(',', via) - via - 5)};
    }
    return out;
}

struct Iface {
    std::string dev, name, ip;
};

std::string network_of(const std::string& ip) { return ip.substr(0, ip.rfind('.')) + ".0"; }

// Whether a reply from `from` reaches `address` by following, router after
// router, the lines each listing prints; the walk ends at a router that
// lists the address's network as directly connected.
bool listed_way(const std::map<std::string, std::map<std::string, Listed>>& tables, const std::vector<Iface>& ifs,
                std::string from, const std::string& address) {
    for (std::size_t step = 0; step <= tables.size(); ++step) {
        const auto& lines = tables.at(from);
        auto line = lines.find(network_of(address));
        if (line == lines.end()) return false;
        if (line->second.next_hop.empty()) return true;
        from.clear();
        for (const Iface& f : ifs)
            if (f.ip == line->second.next_hop) from = f.dev;
        if (from.empty()) return false;
    }
    return false;
}

// One generated network: routers R1..Rn in a random tree with a few more
// links, each a /24 on serial interfaces, links up or down, and on most
// links the round's protocol at both ends; under RIP some routers have a
// version, so that some neighbours take each other's routes one way only.
// Under BGP each router has an AS (some share one), a network statement
// covers most interfaces, and each end of a link names the other as
// neighbour most of the time, now and then with a wrong AS or shut.
void check_round(std::mt19937& rng, int round, const std::string& proto, int& forwarded, int& dropped) {
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    test::NetBuild b;
    std::vector<Iface> ifs;
    const int count = 3 + pick(8);
    std::vector<std::string> routers;
    std::vector<std::int64_t> as_of;
    for (int i = 1; i <= count; ++i) routers.push_back(fmt::format("R{}", i));
    if (proto == "b")
        for (int i = 0; i < count; ++i) as_of.push_back(100 + pick(count));
    int subnet = 0;
    auto add = [&](int x, int y) {
        ++subnet;
        const std::string a = fmt::format("10.{}.{}.1", subnet / 200, subnet % 200);
        const std::string c = fmt::format("10.{}.{}.2", subnet / 200, subnet % 200);
        const std::string& rx = routers[static_cast<std::size_t>(x)];
        const std::string& ry = routers[static_cast<std::size_t>(y)];
        b.iface(rx, fmt::format("serial{}", subnet), a).up = pick(8) != 0;
        b.iface(ry, fmt::format("serial{}", subnet), c).up = pick(8) != 0;
        b.link(a, c);
        if (proto == "b") {
            const std::int64_t ax = as_of[static_cast<std::size_t>(x)], ay = as_of[static_cast<std::size_t>(y)];
            if (pick(6) != 0) b.bgp_network(a, ax);
            if (pick(6) != 0) b.bgp_network(c, ay);
            if (pick(6) != 0) b.bgp_neighbor(rx, c, pick(10) != 0 ? ay : ay + 1, ax, pick(12) == 0);
            if (pick(6) != 0) b.bgp_neighbor(ry, a, pick(10) != 0 ? ax : ax + 1, ay, pick(12) == 0);
        } else if (pick(6) != 0) {
            b.runs(a, proto).runs(c, proto);
            b.at(a).area = 0;
            b.at(c).area = 0;
        }
        ifs.push_back({rx, fmt::format("serial{}", subnet), a});
        ifs.push_back({ry, fmt::format("serial{}", subnet), c});
    };
    for (int i = 1; i < count; ++i) add(pick(i), i);
    for (int extra = pick(count); extra > 0; --extra) {
        const int x = pick(count), y = pick(count);
        if (x != y) add(x, y);
    }
    for (const std::string& r : routers) b.eigrp_as(r, 1);
    if (proto == "r") {
        // Now and then a router with RIP version 1 or 2, from a sequence of
        // its own so that the networks stay those of the other rounds.
        std::mt19937 versions(static_cast<unsigned>(round));
        for (const std::string& r : routers)
            b.rip_version(r, versions() % 3u == 0 ? static_cast<int>(1 + versions() % 2u) : 0);
    }
    const NetworkSnapshot net = b.build();
    const RouteTables tables = routes_of(net);

    std::map<std::string, std::map<std::string, Listed>> listings;
    for (const std::string& r : routers) listings[r] = listed(route_listing(listed_routes(tables.of(r))));
    for (const std::string& r : routers) {
        const auto& lines = listings[r];
        for (const Iface& target : ifs) {
            if (target.dev == r) continue;
            SCOPED_TRACE(fmt::format("{} round {}: {} -> {}", proto, round, r, target.ip));
            App app;
            const PathResult path = test::reach(app, net, r, target.ip);
            auto line = lines.find(network_of(target.ip));
            // The reply leaves the target's router for the address of the
            // listed exit, and must find its way back by the listings too.
            bool expected = line != lines.end();
            if (expected) {
                std::string source;
                for (const Iface& f : ifs)
                    if (f.dev == r && f.name == line->second.interface) source = f.ip;
                expected = listed_way(listings, ifs, target.dev, source);
            }
            std::string exit_name;
            for (const Iface& f : ifs)
                if (f.dev == r && !path.hops.empty() && f.ip == path.hops.front()) exit_name = f.name;
            // Where neighbours take each other's routes one way only (RIP
            // versions), the reply may find no way back by the listed path
            // while another path of the same cost has one: the router then
            // leaves by that path, which the listing, naming the first, does
            // not show.
            bool other_path = false;
            if (!expected && line != lines.end() && !path.hops.empty())
                if (const Route* route = tables.of(r).lookup(target.ip))
                    for (const Hop& h : route->via)
                        other_path = other_path || (h.exit_interface == exit_name && exit_name != line->second.interface);
            ASSERT_EQ(expected || other_path, !path.hops.empty()) << test::joined(path.hops) << " reached " << path.reached;
            if (path.hops.empty()) {
                ++dropped;
                continue;
            }
            ++forwarded;
            if (!other_path) EXPECT_EQ(line->second.interface, exit_name);
        }
    }
}

TEST(Agreement, ListedExactlyWhenForwardedAndByTheListedInterface) {
    std::mt19937 rng(1217);
    int forwarded = 0, dropped = 0;
    for (int round = 0; round < 40; ++round) {
        // One protocol per network, as a lab would run it.
        const std::string proto = std::vector<std::string>{"r", "o", "e"}[rng() % 3u];
        check_round(rng, round, proto, forwarded, dropped);
    }
    // Both answers are exercised.
    EXPECT_GT(forwarded, 200);
    EXPECT_GT(dropped, 200);
}

TEST(Agreement, BgpListedExactlyWhenForwardedAndByTheListedInterface) {
    std::mt19937 rng(1218);
    int forwarded = 0, dropped = 0;
    for (int round = 0; round < 40; ++round) check_round(rng, round, "b", forwarded, dropped);
    EXPECT_GT(forwarded, 200);
    EXPECT_GT(dropped, 200);
}

}  // namespace
