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
#include <tuple>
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

namespace {

// Every path a listing prints, by network: its first line and its further
// paths' lines, as (interface, next hop); a static route by a next hop
// names no interface.
std::map<std::string, std::vector<Listed>> listed_paths(const std::string& listing) {
    std::map<std::string, std::vector<Listed>> out;
    std::string network;
    for (auto line : split_lines(listing)) {
        const std::string l(line);
        if (l.size() < 12 || l[0] == ' ' || l.rfind("Codes:", 0) == 0) continue;
        const auto words = words_of(l);
        if (words.size() < 3) continue;
        std::size_t w = 1;
        while (w < words.size() && (words[w] == "IA" || words[w] == "E2" || words[w] == "EX")) ++w;
        if (w < words.size() && words[w][0] >= '0' && words[w][0] <= '9') network = words[w];
        if (network.empty()) continue;
        Listed p;
        const std::size_t via = l.find(" via ");
        const std::size_t connected = l.find("is directly connected, ");
        if (connected != std::string::npos) {
            p.interface = l.substr(connected + 23);
        } else if (via != std::string::npos) {
            const std::size_t end = l.find_first_of(", ", via + 5);
            p.next_hop = l.substr(via + 5, end == std::string::npos ? std::string::npos : end - via - 5);
            const std::size_t comma = l.rfind(", ");
            if (comma != std::string::npos && comma > via) p.interface = l.substr(comma + 2);
        } else {
            continue;
        }
        out[network].push_back(p);
    }
    return out;
}

bool operator<(const Listed& a, const Listed& b) {
    return std::tie(a.interface, a.next_hop) < std::tie(b.interface, b.next_hop);
}
bool operator==(const Listed& a, const Listed& b) { return a.interface == b.interface && a.next_hop == b.next_hop; }
std::ostream& operator<<(std::ostream& o, const Listed& p) { return o << p.interface << " " << p.next_hop; }
using Paths = std::set<Listed>;
Paths as_set(const std::vector<Listed>& v) { return Paths(v.begin(), v.end()); }

// A ring of routers with parallel links beside some of its links and a few
// chords, every link a /24 on serial interfaces (so that every protocol's
// metric grows with the hops alone), the round's protocol on most links,
// now and then an end shut.
struct EqualCostRound {
    test::NetBuild b;
    std::vector<std::string> routers;
    std::vector<Link> links;
    std::vector<Iface> ifs;
};

EqualCostRound equal_cost_network(std::mt19937& rng, const std::string& proto) {
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    EqualCostRound n;
    const int count = 4 + pick(6);
    for (int i = 1; i <= count; ++i) n.routers.push_back(fmt::format("R{}", i));
    int subnet = 0;
    auto add = [&](int x, int y) {
        ++subnet;
        const std::string a = fmt::format("10.0.{}.1", subnet), c = fmt::format("10.0.{}.2", subnet);
        Link l{n.routers[static_cast<std::size_t>(x)], n.routers[static_cast<std::size_t>(y)], a, c,
               fmt::format("serial{}", subnet)};
        l.x_up = pick(10) != 0;
        l.y_up = pick(10) != 0;
        l.runs = pick(8) != 0;
        n.b.iface(l.x, l.name, a).up = l.x_up;
        n.b.iface(l.y, l.name, c).up = l.y_up;
        n.b.link(a, c);
        if (l.runs) {
            n.b.runs(a, proto).runs(c, proto);
            n.b.at(a).area = 0;
            n.b.at(c).area = 0;
        }
        n.links.push_back(l);
        n.ifs.push_back({l.x, l.name, a});
        n.ifs.push_back({l.y, l.name, c});
    };
    for (int i = 0; i < count; ++i) {
        add(i, (i + 1) % count);
        if (pick(3) == 0) add(i, (i + 1) % count);  // a parallel link
    }
    for (int extra = pick(3); extra > 0; --extra) {
        const int x = pick(count), y = pick(count);
        if (x != y) add(x, y);
    }
    for (const std::string& r : n.routers) n.b.eigrp_as(r, 1);
    return n;
}

// The reference: hops over the links that form adjacencies (the protocol at
// both ends, both up); a link's network is offered by its two routers when
// it forms one. A router's paths to a network are its adjacencies to
// neighbours one hop nearer to it.
std::map<std::string, Paths> expected_paths(const EqualCostRound& n, const std::string& router) {
    std::map<std::string, std::map<std::string, int>> hops;  // from -> to -> hops
    auto formed = [](const Link& l) { return l.runs && l.x_up && l.y_up; };
    for (const std::string& from : n.routers) {
        auto& h = hops[from];
        h[from] = 0;
        std::vector<std::string> queue{from};
        for (std::size_t q = 0; q < queue.size(); ++q)
            for (const Link& l : n.links) {
                if (!formed(l)) continue;
                for (const auto& [u, v] : {std::pair{l.x, l.y}, std::pair{l.y, l.x}})
                    if (u == queue[q] && !h.count(v)) {
                        h[v] = h[u] + 1;
                        queue.push_back(v);
                    }
            }
    }
    auto distance = [&](const std::string& from, const Link& network) {
        const auto& h = hops.at(from);
        int d = 1 << 20;
        for (const std::string& end : {network.x, network.y})
            if (h.count(end)) d = std::min(d, h.at(end));
        return d;
    };
    std::map<std::string, Paths> out;
    for (const Link& net : n.links) {
        if (!net.x_up || !net.y_up) continue;
        const std::string network = network_of(net.a);
        if (net.x == router || net.y == router) {
            out[network].insert({net.name, ""});
            continue;
        }
        if (!net.runs) continue;
        const int d = distance(router, net);
        if (d >= (1 << 20)) continue;
        for (const Link& l : n.links) {
            if (!formed(l)) continue;
            if (l.x == router && distance(l.y, net) == d - 1) out[network].insert({l.name, l.c});
            if (l.y == router && distance(l.x, net) == d - 1) out[network].insert({l.name, l.a});
        }
    }
    return out;
}

// The listing holds every tied path (the first four when more tie) and the
// ping leaves by one of them; a network no listing holds is not reached.
void check_equal_cost(const EqualCostRound& n, const std::string& what, int& multi) {
    const NetworkSnapshot net = n.b.build();
    const RouteTables tables = routes_of(net);
    for (const std::string& r : n.routers) {
        SCOPED_TRACE(fmt::format("{}: {}", what, r));
        const auto listed = listed_paths(route_listing(listed_routes(tables.of(r))));
        const auto expected = expected_paths(n, r);
        std::set<std::string> networks;
        for (const auto& [network, paths] : listed) networks.insert(network);
        for (const auto& [network, paths] : expected) networks.insert(network);
        for (const std::string& network : networks) {
            SCOPED_TRACE(network);
            const Paths want = expected.count(network) ? expected.at(network) : Paths{};
            const Paths got = listed.count(network) ? as_set(listed.at(network)) : Paths{};
            ASSERT_EQ(got.size(), listed.count(network) ? listed.at(network).size() : 0u) << "a path listed twice";
            if (want.size() <= kMaxPaths) {
                EXPECT_EQ(got, want);
            } else {
                EXPECT_EQ(got.size(), kMaxPaths);
                for (const Listed& p : got) EXPECT_TRUE(want.count(p));
            }
            multi += got.size() > 1;
        }
        for (const Iface& target : n.ifs) {
            if (target.dev == r) continue;
            SCOPED_TRACE(fmt::format("{} -> {}", r, target.ip));
            App app;
            const PathResult path = test::reach(app, net, r, target.ip);
            auto line = listed.find(network_of(target.ip));
            ASSERT_EQ(line != listed.end(), path.reached) << test::joined(path.hops);
            if (!path.reached) continue;
            bool listed_exit = false;
            for (const Listed& p : line->second)
                for (const Iface& f : n.ifs)
                    listed_exit = listed_exit || (f.dev == r && f.name == p.interface && f.ip == path.hops.front());
            EXPECT_TRUE(listed_exit) << test::joined(path.hops);
        }
    }
}

TEST(Agreement, EqualCostPathsAreAllListedAndPingLeavesByAnyUpOne) {
    std::mt19937 rng(2058);
    int multi = 0, failovers = 0;
    for (int round = 0; round < 50; ++round) {
        const std::string proto = std::vector<std::string>{"r", "o", "e"}[static_cast<std::size_t>(round % 3)];
        EqualCostRound n = equal_cost_network(rng, proto);
        const std::string what = fmt::format("{} round {}", proto, round);
        check_equal_cost(n, what, multi);
        // One of a router's tied paths goes down: the others stay listed
        // and carry the packets.
        const NetworkSnapshot whole = n.b.build();
        const RouteTables before = routes_of(whole);
        for (const std::string& r : n.routers) {
            const auto listed = listed_paths(route_listing(listed_routes(before.of(r))));
            const auto expected = expected_paths(n, r);
            auto it = std::find_if(listed.begin(), listed.end(), [&](const auto& e) {
                return e.second.size() > 1 && !e.second.front().next_hop.empty() && expected.count(e.first) &&
                       expected.at(e.first).size() <= kMaxPaths;
            });
            if (it == listed.end()) continue;
            const Listed gone = it->second.front();
            for (Link& l : n.links)
                if (l.name == gone.interface) {
                    (l.x == r ? l.x_up : l.y_up) = false;
                    n.b.named(r, l.name).up = false;
                }
            check_equal_cost(n, what + " with " + r + " " + gone.interface + " shut", multi);
            const NetworkSnapshot shut = n.b.build();
            const auto after = listed_paths(route_listing(listed_routes(routes_of(shut).of(r))));
            Paths left = as_set(it->second);
            left.erase(gone);
            ASSERT_TRUE(after.count(it->first));
            EXPECT_EQ(as_set(after.at(it->first)), left);
            ++failovers;
            break;
        }
    }
    // Tied paths are exercised, and their failing.
    EXPECT_GT(multi, 80);
    EXPECT_GT(failovers, 25);
}

}  // namespace

namespace {

// Static routes resolved through each other: routers in a random tree with
// a few more links, every link up, no protocol. Each router has static
// routes to some links it is not on: by its neighbour's address, by an
// address on a link it has a static route to already (so that the routes
// lead on to a neighbour without coming back), or by an address on a link
// it has no route to, which only its default route holds; most routers
// have a default route by a neighbour or through a static route. The routes
// are typed in any order.
struct StaticRound {
    test::NetBuild b;
    std::vector<std::string> routers;
    std::vector<Link> links;
    std::vector<Iface> ifs;
    struct Typed {
        std::string network, next_hop;  // network "0.0.0.0": the default route
    };
    std::map<std::string, std::vector<Typed>> statics;
};

StaticRound static_network(std::mt19937& rng) {
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    StaticRound n;
    const int count = 3 + pick(6);
    for (int i = 1; i <= count; ++i) n.routers.push_back(fmt::format("R{}", i));
    auto add = [&](int x, int y) {
        const int subnet = static_cast<int>(n.links.size()) + 1;
        const std::string a = fmt::format("10.0.{}.1", subnet), c = fmt::format("10.0.{}.2", subnet);
        Link l{n.routers[static_cast<std::size_t>(x)], n.routers[static_cast<std::size_t>(y)], a, c,
               fmt::format("serial{}", subnet)};
        l.x_up = l.y_up = true;
        n.b.iface(l.x, l.name, a);
        n.b.iface(l.y, l.name, c);
        n.b.link(a, c);
        n.links.push_back(l);
        n.ifs.push_back({l.x, l.name, a});
        n.ifs.push_back({l.y, l.name, c});
    };
    for (int i = 1; i < count; ++i) add(pick(i), i);
    for (int extra = pick(3); extra > 0; --extra) {
        const int x = pick(count), y = pick(count);
        if (x != y) add(x, y);
    }
    for (const std::string& r : n.routers) {
        std::vector<std::string> neighbours;  // the far addresses of its links
        std::vector<const Link*> remote;
        for (const Link& l : n.links) {
            if (l.x == r) neighbours.push_back(l.c);
            else if (l.y == r) neighbours.push_back(l.a);
            else remote.push_back(&l);
        }
        std::shuffle(remote.begin(), remote.end(), rng);
        std::vector<StaticRound::Typed> typed;
        std::vector<const Link*> routed, unrouted;
        for (const Link* l : remote) {
            if (pick(3) == 0) {
                unrouted.push_back(l);
                continue;
            }
            std::string hop = neighbours[static_cast<std::size_t>(pick(static_cast<int>(neighbours.size())))];
            if (!routed.empty() && pick(2) == 0) {
                const Link* by = routed[static_cast<std::size_t>(pick(static_cast<int>(routed.size())))];
                hop = pick(2) == 0 ? by->a : by->c;
            }
            typed.push_back({network_of(l->a), hop});
            routed.push_back(l);
        }
        // Routes by an address only the default route holds: to some of the
        // links without a route, by an address on another of them.
        if (unrouted.size() >= 2) {
            const std::size_t half = unrouted.size() / 2;
            for (std::size_t i = 0; i < half; ++i)
                if (pick(2) == 0) {
                    const Link* by = unrouted[half + static_cast<std::size_t>(pick(static_cast<int>(unrouted.size() - half)))];
                    typed.push_back({network_of(unrouted[i]->a), pick(2) == 0 ? by->a : by->c});
                }
        }
        if (pick(4) != 0) {
            std::string hop = neighbours[static_cast<std::size_t>(pick(static_cast<int>(neighbours.size())))];
            if (!routed.empty() && pick(2) == 0) hop = routed[static_cast<std::size_t>(pick(static_cast<int>(routed.size())))]->c;
            typed.push_back({"0.0.0.0", hop});
        }
        std::shuffle(typed.begin(), typed.end(), rng);
        for (const auto& t : typed)
            n.b.static_route(r, t.network, t.network == "0.0.0.0" ? "0.0.0.0" : "255.255.255.0", t.next_hop);
        n.statics[r] = typed;
    }
    return n;
}

// The reference of one router: its connected networks and the static routes
// it keeps, a static route kept when the route of the longest prefix holding
// its next hop (its own left aside) is a connected network or a static route
// kept, and what address a packet for an address is handed to.
struct StaticReference {
    const StaticRound& n;

    static std::uint32_t value(const std::string& a) { return *parse_ipv4(a); }
    static Prefix prefix_of(const std::string& network) {
        return *Prefix::of(network, network == "0.0.0.0" ? "0.0.0.0" : "255.255.255.0");
    }
    bool connected(const std::string& r, const std::string& network) const {
        for (const Iface& f : n.ifs)
            if (f.dev == r && network_of(f.ip) == network) return true;
        return false;
    }
    bool own(const std::string& r, const std::string& address) const {
        for (const Iface& f : n.ifs)
            if (f.dev == r && f.ip == address) return true;
        return false;
    }
    // The static route of the longest prefix holding an address that is
    // kept, `except` aside; none when none is.
    const StaticRound::Typed* longest_kept(const std::string& r, const std::string& address,
                                           const StaticRound::Typed* except, int depth) const {
        std::vector<const StaticRound::Typed*> holding;
        for (const auto& t : n.statics.at(r))
            if (&t != except && prefix_of(t.network).holds(value(address))) holding.push_back(&t);
        std::stable_sort(holding.begin(), holding.end(), [](const auto* a, const auto* b) {
            return prefix_of(a->network).mask > prefix_of(b->network).mask;
        });
        for (const auto* t : holding)
            if (kept(r, *t, depth + 1)) return t;
        return nullptr;
    }
    // The address a packet for `address` is handed to at `r`; "" none.
    std::string hand_to(const std::string& r, const std::string& address, int depth = 0) const {
        if (depth > 64) return "";
        if (connected(r, network_of(address))) return address;
        const StaticRound::Typed* best = longest_kept(r, address, nullptr, depth);
        return best ? hand_to(r, best->next_hop, depth + 1) : "";
    }
    bool kept(const std::string& r, const StaticRound::Typed& t, int depth = 0) const {
        auto known = verdicts.find(&t);
        if (known != verdicts.end()) return known->second;
        const bool verdict = judge(r, t, depth);
        verdicts[&t] = verdict;
        return verdict;
    }
    mutable std::map<const StaticRound::Typed*, bool> verdicts;
    bool judge(const std::string& r, const StaticRound::Typed& t, int depth) const {
        if (depth > 64 || own(r, t.next_hop)) return false;
        if (t.network != "0.0.0.0" && connected(r, t.network)) return false;
        if (connected(r, network_of(t.next_hop))) return true;
        // The longest prefix holding the next hop, this route aside.
        const StaticRound::Typed* best = longest_kept(r, t.next_hop, &t, depth);
        // A route whose own network would then be the longest holding its
        // next hop would lead back to itself.
        const Prefix mine = prefix_of(t.network);
        return best && !(mine.holds(value(t.next_hop)) && mine.mask >= prefix_of(best->network).mask);
    }
    std::string device_at(const std::string& address) const {
        for (const Iface& f : n.ifs)
            if (f.ip == address) return f.dev;
        return "";
    }
    // A packet from `from` for `address`: reaches it, leaving `from` with
    // the address of the interface toward the hand-over address.
    bool delivered(std::string at, const std::string& address, std::string* exit = nullptr) const {
        for (int step = 0; step < 64; ++step) {
            if (own(at, address)) return true;
            const std::string next = hand_to(at, address);
            if (next.empty()) return false;
            if (exit && step == 0)
                for (const Iface& f : n.ifs)
                    if (f.dev == at && network_of(f.ip) == network_of(next)) *exit = f.ip;
            at = device_at(next);
            if (at.empty()) return false;
        }
        return false;
    }
};

TEST(Agreement, StaticRoutesResolvedThroughOtherRoutesAreListedAndForwardedBy) {
    std::mt19937 rng(2059);
    int recursive = 0, reached = 0, dropped = 0;
    for (int round = 0; round < 60; ++round) {
        const StaticRound n = static_network(rng);
        const NetworkSnapshot net = n.b.build();
        const RouteTables tables = routes_of(net);
        const StaticReference ref{n, {}};
        for (const std::string& r : n.routers) {
            SCOPED_TRACE(fmt::format("round {}: {}", round, r));
            // The static lines: each route kept, by the next hop typed.
            std::map<std::string, std::string> want, got;
            for (const auto& t : n.statics.at(r))
                if (ref.kept(r, t)) {
                    want[t.network] = t.next_hop;
                    recursive += !ref.connected(r, network_of(t.next_hop));
                }
            const std::string listing = route_listing(listed_routes(tables.of(r)));
            for (const auto& [network, paths] : listed_paths(listing))
                if (!ref.connected(r, network)) {
                    ASSERT_EQ(paths.size(), 1u) << network;
                    got[network] = paths.front().next_hop;
                }
            std::string typed;
            for (const auto& t : n.statics.at(r)) typed += " " + t.network + " via " + t.next_hop + ";";
            for (const Iface& f : n.ifs)
                if (f.dev == r) typed += " " + f.name + " " + f.ip + ";";
            EXPECT_EQ(got, want) << typed << listing;
            const std::string gateway = want.count("0.0.0.0")
                                            ? " Gateway of last resort is " + want["0.0.0.0"] + " to network 0.0.0.0 "
                                            : " Gateway of last resort is not set";
            EXPECT_NE(listing.find(gateway), std::string::npos);
            for (const Iface& target : n.ifs) {
                if (target.dev == r) continue;
                SCOPED_TRACE(fmt::format("{} -> {}", r, target.ip));
                std::string exit;
                const bool there = ref.delivered(r, target.ip, &exit);
                const bool expected = there && ref.delivered(target.dev, exit);
                App app;
                const PathResult path = test::reach(app, net, r, target.ip);
                ASSERT_EQ(path.reached, expected) << test::joined(path.hops);
                if (expected) EXPECT_EQ(path.hops.front(), exit);
                ++(expected ? reached : dropped);
            }
        }
    }
    EXPECT_GT(recursive, 100);
    EXPECT_GT(reached, 300);
    EXPECT_GT(dropped, 300);
}

}  // namespace
