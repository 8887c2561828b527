// The spanning-tree computation on networks built in memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <tuple>

#include "switching/stp.h"

using namespace velmora;

namespace {

// Collects the rows of an StpInput call by call and turns the result into short strings to
// compare. The calls return the tree itself so they can be chained, and the input is public so
// that a test can change rows before computing.
class Tree {
public:
    // A bridge (a device with spanning-tree settings); its number follows
    // the order of the calls.
    Tree& bridge(const std::string& name, const std::string& mac = "", std::int64_t priority = 32768,
                 bool root_flag = false) {
        StpBridge b;
        b.devnum = number(name);
        b.devname = name;
        b.priority = priority;
        b.root_flag = root_flag;
        in.bridges.push_back(b);
        // An empty MAC adds no address row at all, which is how the tests build a bridge without
        // one.
        if (!mac.empty()) in.macs.emplace_back(mac, name);
        return *this;
    }
    Tree& link(const std::string& a, const std::string& a_if, const std::string& b, const std::string& b_if) {
        // One cable is two rows, one seen from each end, each with the number of the device that
        // owns it. A device named only here gets a number but no bridge row, so it counts as one
        // without spanning-tree settings.
        in.links.push_back({a_if, b, b_if, number(a)});
        in.links.push_back({b_if, a, a_if, number(b)});
        return *this;
    }
    Tree& port_priority(const std::string& device, const std::string& port, std::int64_t p) {
        // port_rows, port_priorities and port_costs belong together by position, so each call has
        // to add to all three. The 19 is the default cost, so that only the priority changes.
        in.port_rows.emplace_back(device, port);
        in.port_priorities.push_back(p);
        in.port_costs.push_back(19);
        return *this;
    }
    Tree& port_cost(const std::string& device, const std::string& port, std::int64_t cost) {
        // The counterpart of port_priority(): 128 is the default priority, so that only the cost
        // changes.
        in.port_rows.emplace_back(device, port);
        in.port_priorities.push_back(128);
        in.port_costs.push_back(cost);
        return *this;
    }
    StpTopology compute() {
        // The index is built anew for each computation, since rows may have been added since the
        // last one.
        in.index();
        return stp_compute_topology(in);
    }
    // The roles of a device: "port:RP", "port:D" (designated), in order.
    static std::string roles(const StpTopology& t, const std::string& device) {
        // A blocked port has no row among the roles, so it is missing from the string: "fa1:RP"
        // for a bridge with two links means that the other one is blocked.
        std::string out;
        for (const auto& r : t.roles)
            if (r.devname == device) out += (out.empty() ? "" : " ") + r.ports + (r.rootport ? ":RP" : ":D");
        return out;
    }
    static std::string links(const StpTopology& t, const std::string& device, int ref) {
        // The rows are picked by ref, the device's number, which is its place in the order of
        // first mention: 1 for the first bridge of a test, 2 for the second.
        std::string out;
        for (const auto& l : t.links)
            if (l.ref == ref) out += (out.empty() ? "" : " ") + l.int_name + ">" + l.next_hop_devname;
        (void)device;
        return out;
    }

    int number(const std::string& name) {
        auto it = numbers_.find(name);
        if (it != numbers_.end()) return it->second;
        // Numbers start at 1 and a known name keeps its own, so bridge() and link() may mention a
        // device in any order.
        int n = static_cast<int>(numbers_.size()) + 1;
        numbers_[name] = n;
        return n;
    }

    StpInput in;

private:
    std::map<std::string, int> numbers_;
};

std::string fmt_mac(int n) {
    char buf[16];
    // The text is 14 characters and the terminating zero, which fits the 16 as long as n has at
    // most four hex digits; 35 gives 0000.0000.0023.
    std::snprintf(buf, sizeof buf, "0000.0000.%04x", n);
    return buf;
}

// A has the lowest MAC and is the root while priorities are equal. B and C are one link away from
// it, and the link between them closes the loop.
Tree triangle() {
    Tree t;
    t.bridge("A", "0000.0000.000a").bridge("B", "0000.0000.000b").bridge("C", "0000.0000.000c");
    t.link("A", "fa1", "B", "fa1").link("A", "fa2", "C", "fa1").link("B", "fa2", "C", "fa2");
    return t;
}

TEST(Stp, TriangleRolesAndElection) {
    Tree t = triangle();
    auto topo = t.compute();
    EXPECT_EQ(topo.root, "A");
    EXPECT_EQ(topo.root_mac, "0000.0000.000a");
    EXPECT_EQ(Tree::roles(topo, "A"), "fa1:D fa2:D");
    // B and C are both 19 from the root, so the lower MAC makes B's end of their link designated
    // and C's end blocks.
    EXPECT_EQ(Tree::roles(topo, "B"), "fa1:RP fa2:D");
    EXPECT_EQ(Tree::roles(topo, "C"), "fa1:RP");  // fa2 blocked
    EXPECT_TRUE(topo.roles.front().rootswitch);

    struct Case {
        const char* name;
        void (*change)(StpInput&);
        const char* root;
    };
    // The positions follow the calls in triangle(): bridges[1] is B and bridges[2] is C, and the
    // first MAC row is A's. With B and C both at 4096, A's lower MAC no longer counts and B wins
    // over C.
    const Case cases[] = {
        {"lowest priority", [](StpInput& in) { in.bridges[2].priority = 4096; }, "C"},
        {"root flag beats priority",
         [](StpInput& in) {
             in.bridges[2].priority = 4096;
             in.bridges[1].root_flag = true;
         },
         "B"},
        {"MAC among the tied only",
         [](StpInput& in) {
             in.bridges[1].priority = 4096;
             in.bridges[2].priority = 4096;
         },
         "B"},
        {"a tied device without MAC is passed over",
         [](StpInput& in) {
             in.macs.erase(in.macs.begin());
         },
         "B"},
        {"no MACs: the first row", [](StpInput& in) { in.macs.clear(); }, "A"},
    };
    for (const auto& c : cases) {
        Tree u = triangle();
        c.change(u.in);
        // The change was made on the raw rows, so the index has to be built after it and before
        // the election.
        u.in.index();
        EXPECT_EQ(stp_elect_root(u.in).first, c.root) << c.name;
    }
    // No bridges at all give an empty name, not a failure.
    EXPECT_EQ(stp_elect_root(StpInput{}).first, "");
}

TEST(Stp, ParallelLinksKeepOneByPortPriorityThenName) {
    Tree t;
    t.bridge("A", "0000.0000.000a").bridge("B", "0000.0000.000b");
    // The link that should win is added second, so the order of the rows cannot explain the
    // result. The names on A's side decide: fa1 comes before fa2 and brings B's fa9 with it,
    // although fa7 would be first on B's side.
    t.link("A", "fa2", "B", "fa7").link("A", "fa1", "B", "fa9");
    auto topo = t.compute();
    EXPECT_EQ(Tree::links(topo, "A", 1), "fa1>B");
    EXPECT_EQ(Tree::links(topo, "B", 2), "fa9>A");
    EXPECT_EQ(Tree::roles(topo, "B"), "fa9:RP");

    // 64 is below the default of 128 and goes before the name, so the link of A's fa2 stays and
    // B's root port moves from fa9 to fa7.
    t.port_priority("A", "fa2", 64);
    topo = t.compute();
    EXPECT_EQ(Tree::links(topo, "A", 1), "fa2>B");
    EXPECT_EQ(Tree::links(topo, "B", 2), "fa7>A");
    EXPECT_EQ(Tree::roles(topo, "B"), "fa7:RP");
}

TEST(Stp, ChainReachesEveryDistance) {
    Tree t;
    t.bridge("R", "0000.0000.0001").bridge("S", "0000.0000.0002").bridge("N", "0000.0000.0003").bridge("M", "0000.0000.0004");
    t.link("R", "r1", "S", "s1").link("S", "s2", "N", "n1").link("N", "n2", "M", "m1");
    auto topo = t.compute();
    EXPECT_EQ(Tree::roles(topo, "S"), "s2:D s1:RP");  // neighbours in name order
    // The order inside a string is compared too: N, two links from the root, has its root port
    // first, while S has it last.
    EXPECT_EQ(Tree::roles(topo, "N"), "n1:RP n2:D");
    EXPECT_EQ(Tree::roles(topo, "M"), "m1:RP");
}

TEST(Stp, RingOfSixBlocksOnePortOnly) {
    Tree t;
    const char* names[] = {"S1", "S2", "S3", "S4", "S5", "S6"};
    for (int i = 0; i < 6; ++i) t.bridge(names[i], "0000.0000.000" + std::to_string(i + 1));
    // Each right end goes to the left end of the next bridge, and the remainder brings S6 back to
    // S1.
    for (int i = 0; i < 6; ++i) t.link(names[i], "right", names[(i + 1) % 6], "left");
    auto topo = t.compute();
    EXPECT_EQ(topo.root, "S1");
    int root_ports = 0, designated = 0;
    for (const auto& r : topo.roles) (r.rootport ? root_ports : designated)++;
    EXPECT_EQ(root_ports, 5);
    EXPECT_EQ(designated, 6);  // 12 port ends, 5 root ports, one blocked
    // Opposite the root, S4 is three links away both ways: its upstream is
    // the lower MAC (S3); S5, nearer the root, is designated toward it.
    EXPECT_EQ(Tree::roles(topo, "S4"), "left:RP");
    EXPECT_EQ(Tree::roles(topo, "S5"), "right:RP left:D");
}

TEST(Stp, SecondHopUpstreamAmongCandidatesOnly) {
    // Root and S2 share the lowest priority; the settings row of the root
    // comes first but the root is no candidate for N.
    Tree t;
    // The flag makes R the root although S2 has the same priority and a lower MAC. Between N's two
    // neighbours at equal cost the priority goes first: S2 with 4096 beats S1 with 8192, whose MAC
    // is lower.
    t.bridge("R", "0000.0000.0009", 4096, true).bridge("S1", "0000.0000.0001", 8192).bridge("S2", "0000.0000.0002", 4096);
    t.bridge("N", "0000.0000.0003");
    t.link("R", "r1", "S1", "a").link("R", "r2", "S2", "a").link("S1", "b", "N", "n1").link("S2", "b", "N", "n2");
    auto topo = t.compute();
    EXPECT_EQ(Tree::roles(topo, "N"), "n2:RP");
    // S1 is nearer to the root than N, 19 against 38, so its end of their link is designated even
    // though N does not use it as the way up.
    EXPECT_EQ(Tree::roles(topo, "S1"), "b:D a:RP");
}

TEST(Stp, SecondHopWithoutMacsStillGetsARootPort) {
    Tree t;
    // S2 is entered before S1, so picking S1 shows that the name decides here and not the order of
    // the rows. The flag settles the root, as no bridge has a MAC.
    t.bridge("R", "", 32768, true).bridge("S2").bridge("S1").bridge("N");
    t.link("R", "r1", "S2", "a").link("R", "r2", "S1", "a").link("S2", "b", "N", "n2").link("S1", "b", "N", "n1");
    auto topo = t.compute();
    EXPECT_EQ(Tree::roles(topo, "N"), "n1:RP");  // by name: S1
}

TEST(Stp, DevicesWithoutSettingsAndLonelyRoot) {
    Tree t;
    t.bridge("R", "0000.0000.0001").bridge("S", "0000.0000.0002");
    t.link("R", "r1", "S", "s1").link("R", "r2", "H", "e0").link("S", "s2", "H2", "e0");
    auto topo = t.compute();
    // The root is designated on every link, also toward H, which has no settings; S, not being the
    // root, blocks in the same situation.
    EXPECT_EQ(Tree::roles(topo, "R"), "r1:D r2:D");
    EXPECT_EQ(Tree::roles(topo, "S"), "s1:RP");  // toward a device without settings: blocked
    EXPECT_EQ(Tree::roles(topo, "H"), "");

    // Without links there is still a root, but no port to give a role to.
    Tree lonely;
    lonely.bridge("R", "0000.0000.0001");
    topo = lonely.compute();
    EXPECT_EQ(topo.root, "R");
    EXPECT_TRUE(topo.roles.empty());
}

// A port's cost counts where the port receives the root's messages: it
// decides the bridge's root port and, through the bridge's cost to the root,
// which end of a link is designated.
TEST(Stp, PortCostsDecideRootPortsAndBlocking) {
    struct Case {
        const char* name;
        std::vector<std::tuple<const char*, const char*, std::int64_t>> costs;
        const char* b;
        const char* c;
        std::int64_t b_cost, c_cost;
    };
    // Each bridge compares its direct port with the way through the other. At 100 on C's fa1 the
    // way through B costs 19 + 19 = 38 and wins; at 38 the two are equal and the lower MAC, A's,
    // keeps the direct port. In the last case B pays 10 + 19 = 29 through C instead of 100. The
    // cost on B's fa2 changes nothing because B does not receive the root's messages there.
    const Case cases[] = {
        {"no costs: the higher MAC blocks", {}, "fa1:RP fa2:D", "fa1:RP", 19, 19},
        {"a cheaper root port makes C designated toward B", {{"C", "fa1", 18}}, "fa1:RP", "fa1:RP fa2:D", 19, 18},
        {"a dear root port moves C's root port through B", {{"C", "fa1", 100}}, "fa1:RP fa2:D", "fa2:RP", 19, 38},
        {"equal ways: the neighbour of lower MAC, the root", {{"C", "fa1", 38}}, "fa1:RP fa2:D",
         "fa1:RP", 19, 38},
        {"a designated port's own cost changes nothing", {{"B", "fa2", 100}}, "fa1:RP fa2:D", "fa1:RP", 19, 19},
        {"costs on both sides of the root", {{"B", "fa1", 50}, {"C", "fa1", 60}}, "fa1:RP fa2:D", "fa1:RP", 50, 60},
        {"B through C, C direct", {{"B", "fa1", 100}, {"C", "fa1", 10}}, "fa2:RP", "fa1:RP fa2:D", 29, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tree t = triangle();
        for (const auto& [dev, port, cost] : c.costs) t.port_cost(dev, port, cost);
        auto topo = t.compute();
        EXPECT_EQ(topo.root, "A");
        EXPECT_EQ(Tree::roles(topo, "A"), "fa1:D fa2:D");
        EXPECT_EQ(Tree::roles(topo, "B"), c.b);
        EXPECT_EQ(Tree::roles(topo, "C"), c.c);
        // The root's cost is a real 0, which the optional keeps apart from having no cost at all.
        EXPECT_EQ(topo.root_cost("A"), std::optional<std::int64_t>(0));
        EXPECT_EQ(topo.root_cost("B"), std::optional<std::int64_t>(c.b_cost));
        EXPECT_EQ(topo.root_cost("C"), std::optional<std::int64_t>(c.c_cost));
    }
}

// Every bridge that the tree reaches forwards on exactly one root port, and
// every link between two bridges has exactly one designated end, whatever
// the costs: checked on generated rings with chords against these rules.
TEST(Stp, GeneratedNetworksKeepOneRootPortAndOneDesignatedEndPerLink) {
    // The fixed seed gives the same networks on every run, so a failing round can be repeated. The
    // unsigned arithmetic wraps around by definition, and the shift drops the low bits, which
    // repeat after few steps in this kind of generator.
    std::uint32_t seed = 12345;
    auto next = [&](std::uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    for (int round = 0; round < 200; ++round) {
        Tree t;
        const int count = 3 + static_cast<int>(next(6));
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            names.push_back("S" + std::to_string(i));
            // At most eight bridges are made, so i stays below 16 and the addresses never collide:
            // a draw of 2 with i = 3 gives 35. Priorities come from five values only, which makes
            // ties frequent.
            t.bridge(names.back(), fmt_mac(static_cast<int>(next(50)) * 16 + i), 4096 * (4 + static_cast<int>(next(5))));
        }
        std::vector<std::pair<std::string, std::string>> ends;  // (device, port) pairs of each link
        int port = 0;
        auto link = [&](int a, int b) {
            // Port numbers run on through the whole network, so a name is never used twice.
            const std::string pa = "p" + std::to_string(++port), pb = "p" + std::to_string(++port);
            t.link(names[a], pa, names[b], pb);
            ends.emplace_back(names[a] + ":" + pa, names[b] + ":" + pb);
            // About one port in three gets a cost from 1 to 200; the others get no row and count
            // with the default.
            if (next(3) == 0) t.port_cost(names[a], pa, 1 + next(200));
            if (next(3) == 0) t.port_cost(names[b], pb, 1 + next(200));
        };
        for (int i = 0; i < count; ++i) link(i, (i + 1) % count);
        // With three bridges the chord would join S0 and S1 a second time. Of parallel links only
        // one is kept, and the other would have no designated end.
        if (count > 3) link(0, count / 2);
        auto topo = t.compute();
        std::map<std::string, int> root_ports;
        std::map<std::string, char> role;  // "dev:port" -> R / D
        for (const auto& r : topo.roles) {
            if (r.rootport) ++root_ports[r.devname];
            role[r.devname + ":" + r.ports] = r.rootport ? 'R' : 'D';
        }
        // The root is missing from the map and reads as 0 through the subscript, which is the
        // value expected of it.
        for (const auto& n : names) EXPECT_EQ(root_ports[n], n == topo.root ? 0 : 1) << n << " round " << round;
        int blocked = 0;
        for (const auto& [a, b] : ends) {
            // Ports without a role count as blocked. Asking with count() first keeps the subscript
            // from adding empty entries.
            const char ra = role.count(a) ? role[a] : 'B', rb = role.count(b) ? role[b] : 'B';
            // The other end is then a root port or blocked, so a link has at most one blocked end
            // and the blocked ends counted below equal the blocked links. Five bridges have 5 + 1
            // = 6 links, of which 4 forward and 2 are blocked.
            EXPECT_EQ((ra == 'D') + (rb == 'D'), 1) << a << " " << b << " round " << round;
            blocked += (ra == 'B') + (rb == 'B');
        }
        // A tree over the bridges: one link per bridge but the root forwards.
        EXPECT_EQ(static_cast<int>(ends.size()) - blocked, count - 1) << "round " << round;
    }
}

}  // namespace
