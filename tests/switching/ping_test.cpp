// The trunk and VLAN check on the ping road of the default lab: WS1 on the
// switch's fa0/2, R1's ethernet0 on fa0/1.
#include "fixture.h"

using namespace velmora;

namespace {

class Ping : public test::SwitchLab {
protected:
    void SetUp() override {
        SwitchLab::SetUp();
        on("R1", "(config)#");
        type("interface ethernet0");
        ASSERT_EQ(type("ip address 192.168.1.1 255.255.255.0"), "");
        type("no shutdown");
        on("R1", "(config)#");
        type("interface serial0");
        type("ip address 10.0.0.1 255.0.0.0");
        type("no shutdown");
        on("R2", "(config)#");
        type("interface serial0");
        type("ip address 10.0.0.2 255.0.0.0");
        type("no shutdown");
        on("WS1", ":");
        ASSERT_EQ(type("ip address 192.168.1.10 255.255.255.0"), "");
        type("ip default-gateway 192.168.1.1");
    }
    bool ping(const std::string& target) {
        on("WS1", ":");
        return type("ping " + target).find("Success rate is 100 percent") != std::string::npos;
    }
    void port(const std::string& number, const std::string& line) {
        on("2950", "(config)#");
        type("interface fastethernet " + number);
        EXPECT_EQ(type(line), "") << line;
    }
};

TEST_F(Ping, AccessVlansAndTrunks) {
    EXPECT_TRUE(ping("192.168.1.1"));
    on("2950", "(vlan)#");
    type("vlan 10");
    port("0/2", "switchport access vlan 10");
    EXPECT_FALSE(ping("192.168.1.1"));
    EXPECT_FALSE(ping("10.0.0.1"));  // the gateway is in another VLAN
    port("0/1", "switchport access vlan 10");
    EXPECT_TRUE(ping("192.168.1.1"));
    EXPECT_TRUE(ping("10.0.0.1"));

    // A router-on-a-stick subinterface is reached over a trunk only.
    on("R1", "(config)#");
    type("interface ethernet0");
    type("no ip address");
    on("R1", "(config)#");
    type("interface ethernet 0.10");
    ASSERT_EQ(app.state.mode.current_prompt, "(config-subif)#");
    type("encapsulation dot1q 10");
    type("ip address 192.168.10.1 255.255.255.0");
    on("WS1", ":");
    type("ip address 192.168.10.10 255.255.255.0");
    type("ip default-gateway 192.168.10.1");
    EXPECT_FALSE(ping("192.168.10.1"));  // the access port drops the tagged frames
    port("0/1", "switchport mode trunk");
    EXPECT_TRUE(ping("192.168.10.1"));
}

// From the router's own console a host on its LAN is reached only while the
// host's switch port and the router's share a VLAN; its own address always.
TEST_F(Ping, ARouterReachesAHostOnItsLanOnlyInTheSameVlan) {
    auto router_ping = [&](const std::string& target) {
        on("R1", "#");
        return type("ping " + target).find("Success rate is 100 percent") != std::string::npos;
    };
    EXPECT_TRUE(router_ping("192.168.1.10"));
    on("2950", "(vlan)#");
    type("vlan 10");
    port("0/2", "switchport access vlan 10");
    EXPECT_FALSE(ping("192.168.1.1"));  // the host's last target is the router's address
    EXPECT_FALSE(router_ping("192.168.1.10"));
    EXPECT_TRUE(router_ping("192.168.1.1"));
    EXPECT_TRUE(router_ping("10.0.0.2"));  // beyond the serial link no switch decides
    port("0/1", "switchport access vlan 10");
    EXPECT_TRUE(router_ping("192.168.1.10"));
}

}  // namespace
