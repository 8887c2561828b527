// One truth for IPv6: over generated networks, ping ipv6 succeeds exactly
// when a plain reference says the echo and its reply get through, and show
// ipv6 route lists exactly the networks the reference says the router
// forwards by.
//
// The reference: an interface is up when it and its far end are not shut;
// an adjacency joins two up link ends that both run the network's protocol
// on routers that route IPv6 (EIGRP: one AS, a router id, out of
// shutdown). A routing router reaches its up prefixes and every prefix a
// protocol interface holds at a router of its adjacency component (EIGRP:
// of the interface's AS); a router
// that does not route reaches only its own links. With one protocol per
// network and one prefix per link, a packet gets through exactly when the
// prefix is reached and the target's interface is up.
#include <gtest/gtest.h>

#include <map>
#include <queue>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "ipv6/ipv6.h"
#include "packetpath/netbuild.h"
#include "rib/ipv6table.h"
#include "rib/routetable.h"

using namespace velmora;

namespace {

struct V6If {
    std::string dev, name, address, prefix;  // prefix as listed: "2001:0db8:0007:0000::/64"
    int router = 0;
    int far = -1;  // index of the far end
    bool admin_up = true, runs = false;
    std::int64_t as = 10;
};

struct Net {
    int routers = 0;
    std::string proto;
    std::vector<bool> routing, eigrp_ok;
    std::vector<V6If> ifs;

    bool up(int i) const {
        const V6If& f = ifs[static_cast<std::size_t>(i)];
        if (!f.admin_up) return false;
        if (f.far < 0) return f.name.rfind("loopback", 0) == 0;
        return ifs[static_cast<std::size_t>(f.far)].admin_up;
    }
    bool speaks(int i) const {
        const V6If& f = ifs[static_cast<std::size_t>(i)];
        return up(i) && f.runs && routing[static_cast<std::size_t>(f.router)] &&
               (proto != "e" || eigrp_ok[static_cast<std::size_t>(f.router)]);
    }
    // Hops from each router over the adjacencies (EIGRP: of one AS); -1
    // where not reached.
    std::vector<int> hops_from(int source, std::int64_t as = 10) const {
        std::vector<int> d(static_cast<std::size_t>(routers), -1);
        std::queue<int> q;
        d[static_cast<std::size_t>(source)] = 0;
        q.push(source);
        while (!q.empty()) {
            const int r = q.front();
            q.pop();
            for (std::size_t i = 0; i < ifs.size(); ++i) {
                const V6If& f = ifs[i];
                if (f.router != r || f.far < 0 || !speaks(static_cast<int>(i)) || !speaks(f.far)) continue;
                if (proto == "e" && (f.as != as || ifs[static_cast<std::size_t>(f.far)].as != as)) continue;
                const int to = ifs[static_cast<std::size_t>(f.far)].router;
                if (d[static_cast<std::size_t>(to)] < 0) {
                    d[static_cast<std::size_t>(to)] = d[static_cast<std::size_t>(r)] + 1;
                    q.push(to);
                }
            }
        }
        return d;
    }
    // The lines a router should list: "C prefix", "L address/128", and for
    // each learned prefix its code (with RIPng's metric, hops + 1).
    std::set<std::string> listed(int r) const {
        std::set<std::string> out;
        if (!routing[static_cast<std::size_t>(r)]) return out;
        std::set<std::string> connected;
        for (std::size_t i = 0; i < ifs.size(); ++i)
            if (ifs[i].router == r && up(static_cast<int>(i))) {
                out.insert("C " + ifs[i].prefix + " [0/0]");
                out.insert("L " + ifs[i].address + "/128 [0/0]");
                connected.insert(ifs[i].prefix);
            }
        std::map<std::string, int> best;  // prefix -> hops to the nearest router holding it
        for (std::int64_t as : {10, 11}) {
            const auto d = hops_from(r, as);
            for (std::size_t i = 0; i < ifs.size(); ++i) {
                const int at = d[static_cast<std::size_t>(ifs[i].router)];
                if (ifs[i].router == r || at < 0 || !speaks(static_cast<int>(i)) || connected.count(ifs[i].prefix))
                    continue;
                if (proto == "e" && ifs[i].as != as) continue;
                auto [it, fresh] = best.emplace(ifs[i].prefix, at);
                if (!fresh && at < it->second) it->second = at;
            }
        }
        for (const auto& [prefix, h] : best)
            out.insert(proto == "r" ? fmt::format("R {} [120/{}]", prefix, h + 1)
                                    : (proto == "o" ? "O " : "D ") + prefix);
        return out;
    }
    // Whether a packet from router r reaches the address, and the address it
    // left r by.
    bool reaches(int r, const std::string& address, std::string& source) const {
        int target = -1;
        for (std::size_t i = 0; i < ifs.size(); ++i)
            if (ifs[i].address == address && up(static_cast<int>(i))) target = static_cast<int>(i);
        if (target < 0) return false;
        const std::string& prefix = ifs[static_cast<std::size_t>(target)].prefix;
        for (std::size_t i = 0; i < ifs.size(); ++i)
            if (ifs[i].router == r && up(static_cast<int>(i)) && ifs[i].prefix == prefix) {
                source = ifs[i].address;
                return true;
            }
        if (!routing[static_cast<std::size_t>(r)]) return false;
        for (std::int64_t as : {10, 11}) {
            if (proto != "e" && as != 10) break;
            const auto d = hops_from(r, as);
            bool learned = false;
            for (std::size_t i = 0; i < ifs.size(); ++i)
                learned = learned || (ifs[i].prefix == prefix && ifs[i].router != r && (proto != "e" || ifs[i].as == as) &&
                                      d[static_cast<std::size_t>(ifs[i].router)] > 0 && speaks(static_cast<int>(i)));
            if (!learned) continue;
            // Any adjacency of r (in the AS) leaves by an interface whose
            // prefix r's neighbours reach alike: take the first.
            for (std::size_t i = 0; i < ifs.size() && source.empty(); ++i) {
                const V6If& f = ifs[i];
                if (f.router == r && f.far >= 0 && speaks(static_cast<int>(i)) && speaks(f.far) &&
                    (proto != "e" || (f.as == as && ifs[static_cast<std::size_t>(f.far)].as == as)))
                    source = f.address;
            }
            return true;
        }
        return false;
    }
};

std::string full(int group3, int last) { return fmt::format("2001:0db8:{:04x}:0000:0000:0000:0000:{:04x}", group3, last); }
std::string listed_prefix(int group3) { return fmt::format("2001:0db8:{:04x}:0000::/64", group3); }

// The route lines of a router's table in the reference's form.
std::set<std::string> shown(const Ipv6RouteTable& table) {
    std::set<std::string> out;
    for (const std::string& line : ipv6_route_lines(table)) {
        if (line.rfind("      via", 0) == 0) continue;
        const std::string code = line.substr(0, line.find(' '));
        std::string rest = line.substr(5);
        if (code == "O" || code == "D") rest = rest.substr(0, rest.find(' '));
        out.insert(code + " " + rest);
    }
    return out;
}

void check_round(std::mt19937& rng, int round, const std::string& proto, int& reached, int& dropped) {
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    Net n;
    n.proto = proto;
    n.routers = 3 + pick(8);
    for (int r = 0; r < n.routers; ++r) {
        n.routing.push_back(pick(8) != 0);
        n.eigrp_ok.push_back(pick(10) != 0);
    }
    test::NetBuild b;
    int group = 0, v4 = 0;
    auto v4_address = [&] { ++v4; return fmt::format("10.{}.{}.1", v4 / 200, v4 % 200); };
    auto add_if = [&](int r, const std::string& name, int group3, int last) {
        V6If f;
        f.router = r;
        f.dev = fmt::format("R{}", r + 1);
        f.name = name;
        f.address = full(group3, last);
        f.prefix = listed_prefix(group3);
        f.admin_up = pick(8) != 0;
        f.runs = pick(6) != 0;
        f.as = pick(12) == 0 ? 11 : 10;
        n.ifs.push_back(f);
        return static_cast<int>(n.ifs.size()) - 1;
    };
    std::vector<int> serials(static_cast<std::size_t>(n.routers), 0);
    auto link = [&](int x, int y) {
        ++group;
        const int a = add_if(x, fmt::format("serial{}", serials[static_cast<std::size_t>(x)]++), group, 1);
        const int c = add_if(y, fmt::format("serial{}", serials[static_cast<std::size_t>(y)]++), group, 2);
        n.ifs[static_cast<std::size_t>(a)].far = c;
        n.ifs[static_cast<std::size_t>(c)].far = a;
    };
    for (int i = 1; i < n.routers; ++i) link(pick(i), i);
    for (int extra = pick(n.routers); extra > 0; --extra) {
        const int x = pick(n.routers), y = pick(n.routers);
        if (x != y) link(x, y);
    }
    for (int r = 0; r < n.routers; ++r) {
        if (pick(2) == 0) add_if(r, "loopback0", 0x1000 + r, 1);
        if (pick(3) == 0) add_if(r, "ethernet0", 0x2000 + r, 1);  // no cable: down
    }
    // The IPv4 side: the interface rows whose line state the IPv6 side takes.
    std::vector<std::string> v4s;
    for (const V6If& f : n.ifs) {
        v4s.push_back(v4_address());
        b.iface(f.dev, f.name, v4s.back()).up = f.admin_up && f.name != "ethernet0";
    }
    for (std::size_t i = 0; i < n.ifs.size(); ++i)
        if (n.ifs[i].far > static_cast<int>(i)) b.link(v4s[i], v4s[static_cast<std::size_t>(n.ifs[i].far)]);
    for (V6If& f : n.ifs)
        if (f.name == "ethernet0") f.admin_up = false;
    NetworkSnapshot net = b.build();
    int link_local = 0;
    for (const V6If& f : n.ifs) {
        Ipv6Row row;
        row.dev_name = f.dev;
        row.ref = net.dev_no.at(to_lower(f.dev));
        row.int_name = f.name;
        row.address = row.entered = f.address;
        row.length = "64";
        row.interface_id = "UA";
        row.link_local = fmt::format("FE80:0000:0000:0000:0000:FEFF:FE00:{:04}", ++link_local);
        net.ipv6.rows.push_back(row);
        const std::string key = Ipv6Network::key(row.ref, f.name);
        if (!f.runs) continue;
        if (proto == "r") net.ipv6.rip[key] = "LAB";
        if (proto == "o") net.ipv6.ospf_area[key] = 0;
        if (proto == "e")
            net.ipv6.eigrp[key] = Ipv6Network::Eigrp{f.as, n.eigrp_ok[static_cast<std::size_t>(f.router)] ? "1.1.1.1" : "UA",
                                                     n.eigrp_ok[static_cast<std::size_t>(f.router)]};
    }
    for (int r = 0; r < n.routers; ++r)
        net.ipv6.unicast[fmt::format("r{}", r + 1)] = n.routing[static_cast<std::size_t>(r)] ? "enable" : "";
    const RouteTables v4_tables = routes_of(net);
    const Ipv6RouteTables tables(net, v4_tables);

    for (int r = 0; r < n.routers; ++r) {
        const std::string dev = fmt::format("R{}", r + 1);
        SCOPED_TRACE(fmt::format("{} round {}: {}", proto, round, dev));
        EXPECT_EQ(shown(tables.of(dev)), n.listed(r));
        for (const V6If& target : n.ifs) {
            if (target.router == r) continue;
            std::string source, back;
            const bool expected = n.reaches(r, target.address, source) && n.reaches(target.router, source, back);
            const auto path = ipv6_echo(tables, dev, target.address);
            ASSERT_EQ(expected, !path.empty()) << target.dev << " " << target.address;
            (path.empty() ? dropped : reached)++;
        }
    }
}

TEST(Ipv6Agreement, PingSucceedsAndRoutesAreListedExactlyAsTheReferenceSays) {
    std::mt19937 rng(2611);
    int reached = 0, dropped = 0;
    for (int round = 0; round < 60; ++round)
        check_round(rng, round, std::vector<std::string>{"r", "o", "e"}[static_cast<std::size_t>(round % 3)], reached,
                    dropped);
    // Both answers are exercised.
    EXPECT_GT(reached, 300);
    EXPECT_GT(dropped, 300);
}

}  // namespace

namespace {

// A chain of routers on serial links, each end in the area (or AS) given,
// and a loopback on some; every interface runs the protocol.
struct Chain6 {
    test::NetBuild b;
    std::vector<std::tuple<std::string, std::string, std::string, std::int64_t>> rows;  // dev, if, address, area/AS
    int v4 = 0;
    void iface(const std::string& dev, const std::string& name, int group3, int last, std::int64_t setting) {
        ++v4;
        b.iface(dev, name, fmt::format("10.0.{}.1", v4));
        rows.emplace_back(dev, name, full(group3, last), setting);
    }
    void link(const std::string& x, const std::string& xi, const std::string& y, const std::string& yi, int group3,
              std::int64_t setting) {
        iface(x, xi, group3, 1, setting);
        iface(y, yi, group3, 2, setting);
        b.wire(x, xi, y, yi);
    }
    std::vector<std::string> routes(const std::string& proto, const std::string& of) {
        net = b.build();
        for (const auto& [dev, name, address, setting] : rows) {
            Ipv6Row row;
            row.dev_name = dev;
            row.ref = net.dev_no.at(to_lower(dev));
            row.int_name = name;
            row.address = row.entered = address;
            row.length = "64";
            row.interface_id = row.link_local = "UA";
            net.ipv6.rows.push_back(row);
            const std::string key = Ipv6Network::key(row.ref, name);
            if (proto == "o") net.ipv6.ospf_area[key] = setting;
            if (proto == "e") net.ipv6.eigrp[key] = Ipv6Network::Eigrp{setting, "1.1.1.1", true};
            net.ipv6.unicast[to_lower(dev)] = "enable";
        }
        const RouteTables v4_tables = routes_of(net);
        const Ipv6RouteTables tables(net, v4_tables);
        std::vector<std::string> out;
        for (const std::string& line : ipv6_route_lines(tables.of(of)))
            if (line[0] != 'C' && line[0] != 'L' && line[0] != ' ') out.push_back(line);
        return out;
    }
    NetworkSnapshot net;
};

// OSPFv3 areas meet only through area 0: R1 (area 0) reaches area 1 behind
// R2 as inter-area routes, costs summed from the bandwidths; area 2, joined
// to area 1 alone, is reached by no one outside it.
TEST(Ipv6Table, Ospfv3AreasMeetThroughTheBackbone) {
    Chain6 c;
    c.link("R1", "serial0", "R2", "serial0", 1, 0);
    c.link("R2", "serial1", "R3", "serial0", 2, 1);
    c.iface("R3", "loopback0", 3, 1, 1);
    c.link("R3", "serial1", "R4", "serial0", 4, 2);
    EXPECT_EQ(c.routes("o", "R1"), (std::vector<std::string>{"OI   2001:0db8:0002:0000::/64 [110/128]",
                                                            "OI   2001:0db8:0003:0000::/64 [110/129]"}));
    EXPECT_EQ(c.routes("o", "R3"), (std::vector<std::string>{"OI   2001:0db8:0001:0000::/64 [110/128]"}));
    EXPECT_EQ(c.routes("o", "R4"), std::vector<std::string>{});
}

// EIGRP for IPv6: the composite of the lowest bandwidth and the summed
// delay; another AS's prefixes are not carried.
TEST(Ipv6Table, EigrpMetricsAndAutonomousSystems) {
    Chain6 c;
    c.link("R1", "serial0", "R2", "serial0", 1, 10);
    c.iface("R2", "loopback0", 2, 1, 10);
    c.link("R2", "serial1", "R3", "serial0", 3, 11);
    EXPECT_EQ(c.routes("e", "R1"), (std::vector<std::string>{"D    2001:0db8:0002:0000::/64 [90/2297856]"}));
    EXPECT_EQ(c.routes("e", "R3"), std::vector<std::string>{});
}

}  // namespace
