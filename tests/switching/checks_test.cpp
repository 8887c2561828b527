// The trunk, VLAN and VTP checks on networks built in memory.
#include <gtest/gtest.h>

#include <map>

#include "switching/checks.h"

using namespace velmora;

namespace {

struct Net {
    SwitchNetwork net;
    std::map<std::string, int> kinds;
    std::map<std::pair<std::string, std::string>, std::string> settings;

    Net() {
        net.device_kind = [this](const std::string& d) {
            auto it = kinds.find(d);
            return it == kinds.end() ? 0 : it->second;
        };
        net.setting = [this](const std::string& d, const std::string& n) -> std::optional<std::string> {
            auto it = settings.find({d, n});
            if (it == settings.end()) return std::nullopt;
            return it->second;
        };
    }
    void device(const std::string& name, int kind) { kinds[name] = kind; }
    void link(const std::string& a, int a_no, const std::string& a_if, const std::string& a_ip, const std::string& b,
              int b_no, const std::string& b_if, const std::string& b_ip = "UA") {
        net.links.push_back({a, a_no, a_if, a_ip, b, b_if});
        net.links.push_back({b, b_no, b_if, b_ip, a, a_if});
    }
    void set(const std::string& d, const std::string& n, const std::string& v) { settings[{d, n}] = v; }
};

// WS1 - fa0/2 SW fa0/1 - R1 ethernet0 (192.168.1.1); R1 serial0 (10.0.0.1) - R2.
Net lan() {
    Net n;
    n.device("R1", 1), n.device("R2", 1), n.device("WS1", 3), n.device("SW", 2);
    n.link("R1", 2, "ethernet0", "192.168.1.1", "SW", 5, "fastethernet0/1");
    n.link("WS1", 4, "ethernet0", "192.168.1.10", "SW", 5, "fastethernet0/2");
    n.link("R1", 2, "serial0", "10.0.0.1", "R2", 3, "serial0", "10.0.0.2");
    n.set("SW", "fastethernet0/1_vlan", "1");
    n.set("SW", "fastethernet0/2_vlan", "1");
    return n;
}

TEST(Checks, AccessVlansOnThePingRoad) {
    Net n = lan();
    auto ping = [&](const std::string& target) {
        return dot1q_intervlan_check(n.net, target, "WS1", target);
    };
    EXPECT_TRUE(ping("192.168.1.1"));  // no VLANs at all
    n.net.has_vlans = true;
    n.set("SW", "fastethernet0/2_vlan", "10");
    EXPECT_FALSE(ping("192.168.1.1"));
    EXPECT_TRUE(ping("10.0.0.1"));  // no switch next to the serial link
    n.set("SW", "fastethernet0/1_vlan", "10");
    EXPECT_TRUE(ping("192.168.1.1"));
    n.set("SW", "fastethernet0/1_vlan", "ten");  // no number: the VLAN stays 0
    EXPECT_FALSE(ping("192.168.1.1"));
}

TEST(Checks, Dot1qNeedsATrunkFacingTheTarget) {
    Net n = lan();
    n.net.has_dot1q = true;
    // The subinterface shares the link of ethernet0; R1 is not device 1.
    n.net.links.push_back({"R1", 2, "ethernet0.10", "192.168.10.1", "SW", "fastethernet0/1"});
    n.set("SW", "fastethernet0/1_trunk_opmode", "access");
    EXPECT_FALSE(dot1q_intervlan_check(n.net, "192.168.10.1", "WS1", "192.168.10.1"));
    n.set("SW", "fastethernet0/1_trunk_opmode", "Trunk");
    EXPECT_FALSE(dot1q_intervlan_check(n.net, "192.168.10.1", "WS1", "192.168.10.1"));
    n.set("SW", "fastethernet0/1_trunk_opmode", "trunk");
    EXPECT_TRUE(dot1q_intervlan_check(n.net, "192.168.10.1", "WS1", "192.168.10.1"));
}

TEST(Checks, SwitchesAroundBothEndsMustAgree) {
    // WS1 - SWA = SWB - R1: VLAN 10 on both ends.
    Net n;
    n.device("R1", 1), n.device("WS1", 3), n.device("SWA", 2), n.device("SWB", 2);
    n.link("WS1", 1, "ethernet0", "10.0.0.9", "SWA", 2, "fa0/2");
    n.link("SWA", 2, "fa0/1", "UA", "SWB", 3, "fa0/1");
    n.link("R1", 4, "ethernet0", "10.0.0.1", "SWB", 3, "fa0/2");
    n.net.has_vlans = true;
    n.set("SWA", "fa0/2_vlan", "10"), n.set("SWB", "fa0/2_vlan", "10");
    n.set("SWA", "fa0/1_trunk_opmode", "trunk"), n.set("SWB", "fa0/1_trunk_opmode", "trunk");
    for (const char* s : {"SWA", "SWB"}) n.set(s, "vtp_domain", "lab"), n.set(s, "vtp_pass", "pw");
    EXPECT_TRUE(trunk_vlan_path_check(n.net, "WS1", "10.0.0.1"));
    n.set("SWB", "vtp_pass", "other");
    EXPECT_FALSE(trunk_vlan_path_check(n.net, "WS1", "10.0.0.1"));
    n.set("SWB", "vtp_pass", "pw");
    n.set("SWA", "fa0/1_trunk_opmode", "access");
    EXPECT_FALSE(trunk_vlan_path_check(n.net, "WS1", "10.0.0.1"));
}

TEST(Checks, VtpPropagation) {
    Net n;
    n.device("S1", 2), n.device("S2", 2), n.device("T", 2), n.device("R1", 1);
    n.link("S1", 1, "fa0/1", "UA", "S2", 2, "fa0/1");
    n.link("S1", 1, "fa0/2", "UA", "R1", 3, "ethernet0");  // a router after the switch
    for (const char* s : {"S1", "S2"}) n.set(s, "vtp_domain", "lab"), n.set(s, "vtp_pass", "pw");
    n.set("S2", "vtp_mode", "server");
    n.set("S1", "fa0/1_trunk_opmode", "trunk");
    n.set("S2", "fa0/1_trunk_opmode", "access");
    EXPECT_FALSE(vtp_propagation_check(n.net, "S1"));
    n.set("S2", "fa0/1_trunk_opmode", "trunk");
    EXPECT_TRUE(vtp_propagation_check(n.net, "S1"));
    EXPECT_TRUE(vtp_propagation_check(n.net, "S2"));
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
    m.set("S", "fa0/1_trunk_opmode", "access");
    EXPECT_FALSE(vtp_propagation_check(m.net, "C"));
}

}  // namespace
