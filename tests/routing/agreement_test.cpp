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
#include "packetpath/routetable.h"
#include "routing/routing.h"

using namespace velmora;

namespace {

// Network -> interface of the lines show ip route prints.
std::map<std::string, std::string> listed(const std::string& listing) {
    std::map<std::string, std::string> out;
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
        if (comma == std::string::npos) continue;
        if (l.find(" is directly connected, ") != std::string::npos || l.find(" via ") != std::string::npos)
            out[words[1]] = l.substr(comma + 2);
    }
    return out;
}

TEST(Agreement, ListedExactlyWhenForwardedAndByTheListedInterface) {
    std::mt19937 rng(1217);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    int forwarded = 0, dropped = 0;
    for (int round = 0; round < 40; ++round) {
        test::NetBuild b;
        struct Iface {
            std::string dev, name, ip;
        };
        std::vector<Iface> ifs;
        const int count = 3 + pick(8);
        std::vector<std::string> routers;
        for (int i = 1; i <= count; ++i) routers.push_back(fmt::format("R{}", i));
        // One protocol per network, as a lab would run it; links up or down.
        const std::string proto = std::vector<std::string>{"r", "o", "e"}[static_cast<std::size_t>(pick(3))];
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
            if (pick(6) != 0) {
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
        const NetworkSnapshot net = b.build();
        const RouteTables tables = routes_of(net);

        for (const std::string& r : routers) {
            const auto lines = listed(route_listing(listed_routes(tables.of(r))));
            for (const Iface& target : ifs) {
                if (target.dev == r) continue;
                SCOPED_TRACE(fmt::format("round {}: {} -> {}", round, r, target.ip));
                App app;
                const PathResult path = test::reach(app, net, r, target.ip);
                const std::string network = target.ip.substr(0, target.ip.rfind('.')) + ".0";
                auto line = lines.find(network);
                ASSERT_EQ(line != lines.end(), !path.hops.empty()) << test::joined(path.hops) << " reached " << path.reached;
                if (path.hops.empty()) {
                    ++dropped;
                    continue;
                }
                ++forwarded;
                std::string exit_name;
                for (const Iface& f : ifs)
                    if (f.dev == r && f.ip == path.hops.front()) exit_name = f.name;
                EXPECT_EQ(line->second, exit_name);
            }
        }
    }
    // Both answers are exercised.
    EXPECT_GT(forwarded, 200);
    EXPECT_GT(dropped, 200);
}

}  // namespace
