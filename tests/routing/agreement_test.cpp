// One truth: over generated networks, a router lists a network exactly when
// a packet for it leaves the router, and by the interface the line names; a
// neighbour exactly when its table forms the adjacency; a show ip bgp line
// exactly when it holds the network by BGP.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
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
        const std::size_t via = l.find(" via ");
        if (out.count(words[1])) continue;
        if (comma == std::string::npos) {
            // A static route names its next hop alone.
            if (via != std::string::npos) out[words[1]] = {"", l.substr(via + 5)};
            continue;
        }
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
        if (line == lines.end()) line = lines.find(address);  // a host route
        if (line == lines.end()) return false;
        if (line->second.next_hop.empty()) return true;
        from.clear();
        for (const Iface& f : ifs)
            if (f.ip == line->second.next_hop) from = f.dev;
        if (from.empty()) return false;
    }
    return false;
}

// Whether a packet from `from` reaches `address` by the routes of the
// tables, any of a route's equal-cost paths, each router tried once: where
// static routes lead in a circle, the listing's first path is not always
// the one that arrives.
bool table_way(const RouteTables& tables, const std::vector<Iface>& ifs, const std::string& from,
               const std::string& address, std::set<std::string>& seen) {
    if (!seen.insert(from).second) return false;
    const Route* route = tables.of(from).lookup(address);
    if (!route) return false;
    if (route->source == RouteSource::connected) return true;
    for (const Hop& h : route->via)
        for (const Iface& f : ifs)
            if (f.ip == h.next_hop() && table_way(tables, ifs, f.dev, address, seen)) return true;
    return false;
}

// A link of a generated network: its two routers, their addresses and the
// interface name both ends share, which ends are up, whether the round's
// protocol runs on it, and (BGP) which end's network statement takes it in.
struct Link {
    std::string x, y, a, c, name;
    bool x_up = false, y_up = false, runs = false, x_announced = false, y_announced = false;
};

std::vector<std::string> words_of(const std::string& line) {
    std::vector<std::string> words;
    for (std::size_t i = 0; i < line.size();) {
        const std::size_t end = std::min(line.find(' ', i), line.size());
        if (end > i) words.push_back(line.substr(i, end - i));
        i = end + 1;
    }
    return words;
}

// The neighbours a router's view lists, as (address, own interface): the
// OSPF and EIGRP neighbour shows, RIP's trace by the updates received.
using Neighbours = std::set<std::pair<std::string, std::string>>;
Neighbours listed_neighbours(const RouteTables& tables, const std::string& proto, const std::string& router) {
    Neighbours out;
    if (proto == "r") {
        for (const std::string& l : rip_debug_lines(tables, router))
            if (l.rfind("RIP: received v1 update from ", 0) == 0 || l.rfind("RIP: received v2 update from ", 0) == 0) {
                const auto w = words_of(l);
                out.emplace(w[5], w[7]);
            }
        return out;
    }
    const std::string text = proto == "o" ? ip_ospf_neighbor_text(tables, router, [](const std::string& d) { return d; })
                                          : ip_eigrp_neighbors_text(tables, router);
    std::size_t skip = proto == "o" ? 1 : 2;
    for (auto line : split_lines(text)) {
        if (skip > 0) {
            --skip;
            continue;
        }
        const auto w = words_of(std::string(line));
        if (proto == "o")
            out.emplace(w[4], w[5]);
        else
            out.emplace(w[0], w[1]);
    }
    return out;
}

// The RIP version a router has set (0 none), by router.
using Versions = std::map<std::string, int>;

// Whether a RIP router takes its neighbour's updates: one without a version
// takes both, one with a version that version only; a router sends version
// 2 when it has version 2 set, else version 1.
bool takes_updates(const Versions& versions, const std::string& receiver, const std::string& sender) {
    auto version = [&](const std::string& r) {
        auto it = versions.find(r);
        return it == versions.end() ? 0 : it->second;
    };
    const int sent = version(sender) == 2 ? 2 : 1;
    return version(receiver) == 0 || version(receiver) == sent;
}

// A neighbour is listed exactly when the table forms the adjacency, and the
// table forms it exactly over a link the protocol runs on, both ends up (all
// links are one subnet, one area, one autonomous system), under RIP where
// the router takes the neighbour's version.
void check_neighbours(const RouteTables& tables, const std::vector<Link>& links, const std::string& proto,
                      const std::string& router, const Versions& versions) {
    Neighbours expected, formed;
    for (const Link& l : links) {
        if (!l.runs || !l.x_up || !l.y_up) continue;
        if (l.x == router && (proto != "r" || takes_updates(versions, l.x, l.y))) expected.emplace(l.c, l.name);
        if (l.y == router && (proto != "r" || takes_updates(versions, l.y, l.x))) expected.emplace(l.a, l.name);
    }
    const RouteSource source = proto == "o" ? RouteSource::ospf : proto == "e" ? RouteSource::eigrp : RouteSource::rip;
    for (const Adjacency& a : tables.adjacencies(router, source)) formed.emplace(a.neighbour_address, a.interface);
    EXPECT_EQ(formed, expected);
    EXPECT_EQ(listed_neighbours(tables, proto, router), formed);
}

// show ip bgp lists a network exactly when the router holds it: a learned
// network that no connected one hides is a B line of the route table by the
// same next hop; its own networks are the up links its network statements
// take in, whether or not a session of it is established.
void check_bgp_lines(const RouteTables& tables, const std::vector<Link>& links, const std::string& router) {
    std::map<std::string, std::string> lines;  // network -> next hop
    const auto all = ip_bgp_lines(tables, router);
    for (std::size_t i = 4; i < all.size(); ++i) {
        const auto w = words_of(all[i]);
        EXPECT_TRUE(lines.emplace(w[0], w[1]).second) << all[i];
    }
    std::map<std::string, std::string> own, learned;
    for (const Link& l : links)
        if (l.x_up && l.y_up && ((l.x == router && l.x_announced) || (l.y == router && l.y_announced)))
            own[network_of(l.a)] = "0.0.0.0";
    for (const Route& r : tables.of(router).routes)
        if (r.source == RouteSource::bgp) learned[r.prefix.network_text()] = r.via.front().next_hop();
    for (const auto& [network, next_hop] : lines) {
        if (next_hop == "0.0.0.0") {
            EXPECT_TRUE(own.count(network)) << network;
            continue;
        }
        const Route* r = tables.of(router).find(*Prefix::of(network, "255.255.255.0"));
        ASSERT_NE(r, nullptr) << network;
        if (r->source == RouteSource::connected) continue;  // held by BGP, the connected network kept
        EXPECT_EQ(learned[network], next_hop) << network;
    }
    for (const auto& [network, next_hop] : own) EXPECT_EQ(lines[network], next_hop) << network;
    for (const auto& [network, next_hop] : learned) EXPECT_EQ(lines[network], next_hop) << network;
}

// A static route of a generated network: its router, the network and the
// next hop.
struct Static {
    std::string router, network, next_hop;
};

// The reference: the source by which a device's router holds each network
// (connected, static, the round's protocol, or none). A connected network
// first; else a static route whose next hop lies on an up link of the
// router; else the protocol's route when adjacencies lead to a router
// running the protocol on the network, the router taking the updates of
// the next one at each step, through routers that would all install the
// network by the protocol themselves: under RIP and EIGRP a router that
// keeps the network by a static route passes it on no further. OSPF takes
// a loopback in as the host route of its address.
using Holdings = std::map<std::pair<std::string, std::string>, RouteSource>;  // (router, network) -> source
Holdings reference_holdings(const std::vector<std::string>& routers, const std::vector<Link>& links,
                            const std::map<std::string, std::string>& loopbacks,  // router -> address
                            const std::vector<Static>& statics, const std::string& proto, const Versions& versions) {
    const RouteSource source = proto == "o" ? RouteSource::ospf : proto == "e" ? RouteSource::eigrp : RouteSource::rip;
    std::map<std::string, std::set<std::string>> connected, running;  // router -> networks
    std::map<std::string, std::vector<std::string>> takes_from;       // router -> neighbours it learns from
    for (const Link& l : links) {
        if (!l.x_up || !l.y_up) continue;
        const std::string n = network_of(l.a);
        connected[l.x].insert(n);
        connected[l.y].insert(n);
        if (!l.runs) continue;
        running[l.x].insert(n);
        running[l.y].insert(n);
        if (proto != "r" || takes_updates(versions, l.x, l.y)) takes_from[l.x].push_back(l.y);
        if (proto != "r" || takes_updates(versions, l.y, l.x)) takes_from[l.y].push_back(l.x);
    }
    for (const auto& [r, ip] : loopbacks) {
        connected[r].insert(network_of(ip));
        running[r].insert(proto == "o" ? ip : network_of(ip));
    }
    std::map<std::pair<std::string, std::string>, bool> by_static;
    for (const Static& st : statics)
        for (const Link& l : links)
            if (l.x_up && l.y_up && ((l.x == st.router && l.c == st.next_hop) || (l.y == st.router && l.a == st.next_hop)))
                by_static[{st.router, st.network}] = true;
    std::set<std::string> networks;
    for (const auto& [r, ns] : running) networks.insert(ns.begin(), ns.end());
    for (const Static& st : statics) networks.insert(st.network);
    Holdings out;
    for (const std::string& r : routers)
        for (const std::string& n : networks) {
            if (connected[r].count(n)) {
                out[{r, n}] = RouteSource::connected;
                continue;
            }
            if (by_static.count({r, n})) {
                out[{r, n}] = RouteSource::static_route;
                continue;
            }
            auto passes_on = [&](const std::string& w) {
                return proto == "o" || running[w].count(n) || !by_static.count({w, n});
            };
            std::set<std::string> seen = {r};
            std::vector<std::string> todo = {r};
            bool reached = false;
            while (!todo.empty() && !reached) {
                const std::string at = todo.back();
                todo.pop_back();
                for (const std::string& next : takes_from[at]) {
                    if (seen.count(next) || !passes_on(next)) continue;
                    if (running[next].count(n)) reached = true;
                    seen.insert(next);
                    todo.push_back(next);
                }
            }
            if (reached) out[{r, n}] = source;
        }
    return out;
}

// One generated network: routers R1..Rn in a random tree with a few more
// links, each a /24 on serial interfaces, links up or down, and on most
// links the round's protocol at both ends; under RIP some routers have a
// version, so that some neighbours take each other's routes one way only.
// Under BGP each router has an AS (some share one), a network statement
// covers most interfaces, and each end of a link names the other as
// neighbour most of the time, now and then with a wrong AS or shut.
void check_round(std::mt19937& rng, int round, const std::string& proto, int& forwarded, int& dropped,
                 bool with_extras = false) {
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
    std::vector<Link> links;
    auto add = [&](int x, int y) {
        ++subnet;
        const std::string a = fmt::format("10.{}.{}.1", subnet / 200, subnet % 200);
        const std::string c = fmt::format("10.{}.{}.2", subnet / 200, subnet % 200);
        const std::string& rx = routers[static_cast<std::size_t>(x)];
        const std::string& ry = routers[static_cast<std::size_t>(y)];
        Link l{rx, ry, a, c, fmt::format("serial{}", subnet)};
        l.x_up = pick(8) != 0;
        b.iface(rx, l.name, a).up = l.x_up;
        l.y_up = pick(8) != 0;
        b.iface(ry, l.name, c).up = l.y_up;
        b.link(a, c);
        if (proto == "b") {
            const std::int64_t ax = as_of[static_cast<std::size_t>(x)], ay = as_of[static_cast<std::size_t>(y)];
            l.x_announced = pick(6) != 0;
            if (l.x_announced) b.bgp_network(a, ax);
            l.y_announced = pick(6) != 0;
            if (l.y_announced) b.bgp_network(c, ay);
            if (pick(6) != 0) b.bgp_neighbor(rx, c, pick(10) != 0 ? ay : ay + 1, ax, pick(12) == 0);
            if (pick(6) != 0) b.bgp_neighbor(ry, a, pick(10) != 0 ? ax : ax + 1, ay, pick(12) == 0);
        } else if (pick(6) != 0) {
            l.runs = true;
            b.runs(a, proto).runs(c, proto);
            b.at(a).area = 0;
            b.at(c).area = 0;
        }
        links.push_back(l);
        ifs.push_back({rx, l.name, a});
        ifs.push_back({ry, l.name, c});
    };
    for (int i = 1; i < count; ++i) add(pick(i), i);
    for (int extra = pick(count); extra > 0; --extra) {
        const int x = pick(count), y = pick(count);
        if (x != y) add(x, y);
    }
    // Under RIP, OSPF and EIGRP: now and then a loopback running the
    // protocol, and static routes to other routers' networks by a
    // neighbour, some of them to networks the protocol also carries.
    std::map<std::string, std::string> loopbacks;
    std::vector<Static> statics;
    if (proto != "b" && with_extras) {
        for (int i = 0; i < count; ++i)
            if (pick(3) == 0) {
                const std::string& r = routers[static_cast<std::size_t>(i)];
                const std::string ip = fmt::format("172.16.{}.1", i + 1);
                b.iface(r, "loopback0", ip);
                b.runs(ip, proto);
                b.at(ip).area = 0;
                loopbacks[r] = ip;
                ifs.push_back({r, "loopback0", ip});
            }
        for (int k = pick(count + 1); k > 0; --k) {
            const Link& via = links[static_cast<std::size_t>(pick(static_cast<int>(links.size())))];
            const bool from_x = pick(2) == 0;
            const std::string& r = from_x ? via.x : via.y;
            const std::string& hop = from_x ? via.c : via.a;
            const Iface& to = ifs[static_cast<std::size_t>(pick(static_cast<int>(ifs.size())))];
            if (to.dev == r) continue;
            b.static_route(r, network_of(to.ip), "255.255.255.0", hop);
            statics.push_back({r, network_of(to.ip), hop});
        }
    }
    for (const std::string& r : routers) b.eigrp_as(r, 1);
    Versions versions;
    if (proto == "r") {
        // Now and then a router with RIP version 1 or 2, from a sequence of
        // its own so that the networks stay those of the other rounds.
        std::mt19937 draw(static_cast<unsigned>(round));
        for (const std::string& r : routers) {
            const int version = draw() % 3u == 0 ? static_cast<int>(1 + draw() % 2u) : 0;
            b.rip_version(r, version);
            versions[r] = version;
        }
    }
    const NetworkSnapshot net = b.build();
    const RouteTables tables = routes_of(net);

    std::map<std::string, std::map<std::string, Listed>> listings;
    for (const std::string& r : routers) listings[r] = listed(route_listing(listed_routes(tables.of(r))));
    // A static line leaves by the router's interface on its next hop's network.
    for (auto& [r, lines] : listings)
        for (auto& [network, line] : lines)
            if (line.interface.empty() && !line.next_hop.empty())
                for (const Iface& f : ifs)
                    if (f.dev == r && network_of(f.ip) == network_of(line.next_hop)) line.interface = f.name;
    if (proto != "b") {
        // Every router holds each network by the source a device would.
        const Holdings reference = reference_holdings(routers, links, loopbacks, statics, proto, versions);
        for (const auto& [key, expected] : reference) {
            SCOPED_TRACE(fmt::format("{} round {}: {} holds {}", proto, round, key.first, key.second));
            const bool host = key.second.back() != '0';
            const Route* route = tables.of(key.first).find(*Prefix::of(key.second, host ? "255.255.255.255" : "255.255.255.0"));
            EXPECT_EQ(route ? route->source : RouteSource::none, expected);
        }
        // And nothing else of the protocol.
        for (const std::string& r : routers)
            for (const Route& route : tables.of(r).routes)
                if (route.source != RouteSource::connected && route.source != RouteSource::static_route)
                    EXPECT_TRUE(reference.count({r, route.prefix.network_text()}))
                        << r << " " << route.prefix.network_text();
    }
    for (const std::string& r : routers) {
        SCOPED_TRACE(fmt::format("{} round {}: {}", proto, round, r));
        if (proto == "b")
            check_bgp_lines(tables, links, r);
        else
            check_neighbours(tables, links, proto, r, versions);
    }
    for (const std::string& r : routers) {
        const auto& lines = listings[r];
        // The searches from one router share tables of their own, computed
        // as the searches ask for them.
        const RouteTables searched = routes_of(net);
        App app;
        for (const Iface& target : ifs) {
            if (target.dev == r) continue;
            SCOPED_TRACE(fmt::format("{} round {}: {} -> {}", proto, round, r, target.ip));
            const PathResult path = test::reach(app, net, searched, r, target.ip);
            auto line = lines.find(network_of(target.ip));
            if (line == lines.end()) line = lines.find(target.ip);  // OSPF: a loopback's host route
            // The reply leaves the target's router for the address of the
            // listed exit, and must find its way back by the listings too.
            if (with_extras) {
                // A path of the route that leads there, and the reply back to
                // the address of its exit.
                bool expected = false;
                std::vector<std::string> exits;
                if (const Route* route = tables.of(r).lookup(target.ip))
                    for (const Hop& h : route->via) {
                        exits.push_back(h.exit_interface());
                        std::set<std::string> there = {r}, back;
                        bool arrives = false;
                        for (const Iface& f : ifs)
                            if (f.ip == h.next_hop() && table_way(tables, ifs, f.dev, target.ip, there)) arrives = true;
                        if (h.next_hop().empty()) arrives = true;  // the target's own network
                        expected = expected || (arrives && table_way(tables, ifs, target.dev, h.exit_address(), back));
                    }
                ASSERT_EQ(expected, !path.hops.empty()) << test::joined(path.hops);
                std::string exit_name;
                for (const Iface& f : ifs)
                    if (f.dev == r && !path.hops.empty() && f.ip == path.hops.front()) exit_name = f.name;
                if (expected) {
                    ++forwarded;
                    EXPECT_NE(std::find(exits.begin(), exits.end(), exit_name), exits.end()) << exit_name;
                } else {
                    ++dropped;
                }
                continue;
            }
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
                        other_path = other_path || (h.exit_interface() == exit_name && exit_name != line->second.interface);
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

// With loopbacks and static routes, some to networks the protocol also
// carries: the tables hold what a device's would, and still list exactly
// what they forward by.
TEST(Agreement, LoopbacksAndStaticRoutesOverLearnedOnes) {
    std::mt19937 rng(1219);
    int forwarded = 0, dropped = 0;
    for (int round = 0; round < 50; ++round) {
        const std::string proto = std::vector<std::string>{"r", "o", "e"}[rng() % 3u];
        check_round(rng, round, proto, forwarded, dropped, true);
    }
    EXPECT_GT(forwarded, 200);
    EXPECT_GT(dropped, 100);
}

TEST(Agreement, BgpListedExactlyWhenForwardedAndByTheListedInterface) {
    std::mt19937 rng(1218);
    int forwarded = 0, dropped = 0;
    for (int round = 0; round < 40; ++round) check_round(rng, round, "b", forwarded, dropped);
    EXPECT_GT(forwarded, 200);
    EXPECT_GT(dropped, 200);
}

}  // namespace
