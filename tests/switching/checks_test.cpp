// The VTP checks on networks built in memory.
#include <gtest/gtest.h>

#include <map>

#include "switching/checks.h"

using namespace velmora;

namespace {

// A small network held in maps, so that a test can change one setting between two checks. Both
// callbacks capture `this`: a copied Net would still read the maps of the one it was copied from.
struct Net {
    SwitchNetwork net;
    std::map<std::string, int> kinds;
    std::map<std::pair<std::string, std::string>, std::string> settings;

    Net() {
        net.device_kind = [this](const std::string& d) {
            // A name that was not given to device() answers kind 0.
            auto it = kinds.find(d);
            return it == kinds.end() ? 0 : it->second;
        };
        // A setting nobody set is nullopt, which the checks can tell from one set to an empty
        // text.
        net.setting = [this](const std::string& d, const std::string& n) -> std::optional<std::string> {
            auto it = settings.find({d, n});
            if (it == settings.end()) return std::nullopt;
            return it->second;
        };
    }
    void device(const std::string& name, int kind) { kinds[name] = kind; }
    void link(const std::string& a, int a_no, const std::string& a_if, const std::string& a_ip, const std::string& b,
              int b_no, const std::string& b_if, const std::string& b_ip = "UA") {
        // One record for each end, so the link is found from either device. A record carries the
        // number and address of its own end, and just the name and port of the far one.
        net.links.push_back({a, a_no, a_if, a_ip, b, b_if});
        net.links.push_back({b, b_no, b_if, b_ip, a, a_if});
    }
    void set(const std::string& d, const std::string& n, const std::string& v) { settings[{d, n}] = v; }
};

TEST(Checks, VtpPropagation) {
    Net n;
    n.device("S1", 2), n.device("S2", 2), n.device("T", 2), n.device("R1", 1);
    n.link("S1", 1, "fa0/1", "UA", "S2", 2, "fa0/1");
    n.link("S1", 1, "fa0/2", "UA", "R1", 3, "ethernet0");  // a router after the switch
    for (const char* s : {"S1", "S2"}) n.set(s, "vtp_domain", "lab"), n.set(s, "vtp_pass", "pw");
    n.set("S2", "vtp_mode", "server");
    n.set("S1", "fa0/1_trunk_opmode", "trunk");
    n.set("S2", "fa0/1_trunk_opmode", "access");
    // One access end is enough to fail, although S1's end is a trunk.
    EXPECT_FALSE(vtp_propagation_check(n.net, "S1"));
    n.set("S2", "fa0/1_trunk_opmode", "trunk");
    EXPECT_TRUE(vtp_propagation_check(n.net, "S1"));
    EXPECT_TRUE(vtp_propagation_check(n.net, "S2"));
    // The domains still agree and both ends are trunks, so the password alone decides.
    n.set("S2", "vtp_pass", "x");
    EXPECT_FALSE(vtp_propagation_check(n.net, "S1"));
    EXPECT_FALSE(vtp_propagation_check(n.net, "R1"));  // a router port is no trunk

    // A client behind a transparent switch: the transparent switch's own
    // domain and password do not matter.
    Net m;
    m.device("C", 2), m.device("T", 2), m.device("S", 2);
    m.link("C", 1, "fa0/1", "UA", "T", 2, "fa0/1");
    m.link("T", 2, "fa0/2", "UA", "S", 3, "fa0/1");
    m.set("T", "vtp_mode", "transparent");
    for (const char* s : {"C", "S"}) m.set(s, "vtp_domain", "lab"), m.set(s, "vtp_pass", "pw");
    m.set("C", "fa0/1_trunk_opmode", "trunk"), m.set("T", "fa0/1_trunk_opmode", "trunk");
    m.set("S", "fa0/1_trunk_opmode", "trunk");
    EXPECT_TRUE(vtp_propagation_check(m.net, "C"));
    // The link from C to T stays good; the result changes with a port beyond T, so the check has
    // to go on past the transparent switch.
    m.set("S", "fa0/1_trunk_opmode", "access");
    EXPECT_FALSE(vtp_propagation_check(m.net, "C"));
}

}  // namespace
