// Interface addresses: generated MAC addresses, ARP rows, router ids and the
// in-use checks.
#include <regex>

#include "lab.h"

using namespace velmora;

namespace {

class Address : public test::IfLab {};

TEST(MacAddress, FormAndRange) {
    SimState st;
    st.random.seed(1);
    const std::regex form("00A0\\.c914\\.[a-f][0-9][a-f][0-9]");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string mac = generated_mac(st);
        ASSERT_TRUE(std::regex_match(mac, form)) << mac;
        seen.insert(mac);
    }
    EXPECT_GT(seen.size(), 100u);
}

TEST(RouterId, ComparesTheDigitsAsText) {
    struct Case {
        const char *current, *address, *result;
    } cases[] = {
        {"9.0.0.1", "10.0.0.1", "9.0.0.1"},    // "10001" sorts before "9001"
        {"10.0.0.1", "9.0.0.1", "9.0.0.1"},
        {"UA", "10.0.0.1", "10.0.0.1"},
        {"1.11.1.1", "11.1.1.1", "11.1.1.1"},  // equal texts take the new address
        {"192.168.1.1", "192.168.1.2", "192.168.1.2"},
    };
    for (const auto& c : cases) EXPECT_EQ(router_id_after(c.current, c.address), c.result) << c.current << " " << c.address;
}

TEST_F(Address, MacArpAndRouterId) {
    interface("R1", "e0");
    ok("ip address 10.0.0.1 255.255.255.0");
    std::string mac1 = view("route_ip", "R1", "ethernet0", "mac_addr");
    EXPECT_TRUE(std::regex_match(mac1, std::regex("00A0\\.c914\\.[a-f][0-9][a-f][0-9]"))) << mac1;
    EXPECT_EQ(q("SELECT device_id FROM ospf_dev_def WHERE dev_name = 'R1'"), "10.0.0.1");
    ok("ip address 10.0.0.2 255.255.255.0");
    std::string mac2 = view("route_ip", "R1", "ethernet0", "mac_addr");
    EXPECT_EQ(q("SELECT count(*) FROM ARP WHERE int_name = 'ethernet0' AND ref = "
                "(SELECT dev_no FROM rout_dev_def WHERE dev_name = 'R1')"),
              "2");
    EXPECT_EQ(q("SELECT mac_addr FROM ARP WHERE ip_addr = '10.0.0.2'"), mac2);
    EXPECT_EQ(q("SELECT device_id FROM ospf_dev_def WHERE dev_name = 'R1'"), "10.0.0.2");
    // A lower address text leaves the id; removal leaves it too.
    interface("R1", "s0");
    ok("ip address 1.0.0.0 255.0.0.0");
    ok("no ip address");
    EXPECT_EQ(q("SELECT device_id FROM ospf_dev_def WHERE dev_name = 'R1'"), "10.0.0.2");
}

TEST_F(Address, InUseRules) {
    interface("R1", "e0");
    ok("ip address 10.0.0.1 255.255.255.0");
    // Only the current interface holds it: not in use for that interface.
    EXPECT_FALSE(ip_address_in_use(app, "10.0.0.1", "R1", "ethernet0"));
    EXPECT_TRUE(ip_address_in_use(app, "10.0.0.1", "R1", "serial0"));
    EXPECT_TRUE(ip_address_in_use(app, "10.0.0.1", "R2", "ethernet0"));
    // A switch's management address is in use for everyone but the switch.
    set_setting(app, "2950", "FastEthernet1_ip_address", "10.0.0.2");
    EXPECT_TRUE(ip_address_in_use(app, "10.0.0.2", "R1", "serial0"));
    EXPECT_FALSE(ip_address_in_use(app, "10.0.0.2", "2950", "vlan1"));
}

TEST_F(Address, SwitchAndHostAddresses) {
    interface("R1", "e0");
    ok("ip address 10.0.0.1 255.255.255.0");
    on("WS1", ":");
    EXPECT_EQ(type("ip address 10.0.0.1 255.255.255.0"), "This address is already assigned.Please choose another Address");
    ok("ip address 10.0.0.9 255.255.255.0");
    EXPECT_EQ(view("route_ip", "WS1", "ethernet0", "ip"), "10.0.0.9");
    EXPECT_EQ(q("SELECT count(*) FROM eth_iplist WHERE master_ip = '10.0.0.1' AND sub_ip = '10.0.0.9'"), "1");
    ok("no ip address");
    EXPECT_EQ(view("route_ip", "WS1", "ethernet0", "ip"), "UA");
    EXPECT_EQ(q("SELECT count(*) FROM eth_iplist WHERE sub_ip = '10.0.0.9'"), "0");

    // The switch's management address: refused when taken, recorded on the
    // router's LAN otherwise, and then taken for the others.
    on("2950", "(config)#");
    ok("interface vlan 1");
    EXPECT_EQ(type("ip address 10.0.0.1 255.255.255.0"), "This address is already assigned.Please choose another Address");
    ok("ip address 10.0.0.2 255.255.255.0");
    EXPECT_EQ(get_setting(app, "2950", "FastEthernet1_ip_address"), "10.0.0.2");
    EXPECT_EQ(q("SELECT count(*) FROM eth_iplist WHERE master_ip = '10.0.0.1' AND sub_ip = '10.0.0.2'"), "1");
    interface("R2", "e0");
    EXPECT_EQ(type("ip address 10.0.0.2 255.255.255.0"), "This address is already assigned.Please choose another Address");
}

}  // namespace

namespace {

TEST_F(Address, InUseListStaysShortWhenAddressesAreGivenAgainAndAgain) {
    interface("R1", "s0");
    for (int i = 0; i < 10; ++i) {
        ok("ip address 10.1.1.1 255.255.255.252");
        ok("ip address 10.1.1.5 255.255.255.252");
    }
    // The slot the replaced address left is taken by the next one: the list
    // holds the one address in use and its closing empty slot.
    EXPECT_EQ(app.state.net.used_addresses, (std::vector<std::string>{"10.1.1.5", ""}));
    // The replaced address is free elsewhere; the one in use is refused.
    interface("R2", "s0");
    ok("ip address 10.1.1.1 255.255.255.252");
    EXPECT_EQ(type("ip address 10.1.1.5 255.255.255.252"), "This address is already assigned.Please choose another Address");
}

TEST_F(Address, InUseListIsRebuiltFromTheTablesAfterALoad) {
    interface("R1", "s0");
    ok("ip address 10.1.1.1 255.255.255.252");
    app.state.net.used_addresses = {"10.1.1.1", "192.168.5.9", ""};
    rebuild_lan_tables(app, true);
    // Only what the tables hold stays in use: the address typed before the
    // load is free again.
    ASSERT_EQ(app.state.net.used_addresses, (std::vector<std::string>{"10.1.1.1", ""}));
    // The address held in the tables is still refused elsewhere, and given
    // again on its own interface.
    interface("R2", "s0");
    EXPECT_EQ(type("ip address 10.1.1.1 255.255.255.252"), "This address is already assigned.Please choose another Address");
    interface("R1", "s0");
    ok("ip address 10.1.1.1 255.255.255.252");
    ok("ip address 192.168.5.9 255.255.255.0");
}

}  // namespace
