// Ping, clear arp-cache, ip route and the TFTP host test typed on the
// shipped default lab (R1 serial0 - R2 serial0, R2 serial1 - R3 serial0,
// R1 ethernet0 and WS1 on the switch 2950).
#include <gtest/gtest.h>

#include <filesystem>

#include "support/lanhost.h"
#include "app/areas.h"
#include "common/devsettings.h"
#include "common/paths.h"
#include "interpreter/interpreter.h"
#include "networkfiles/loaders.h"
#include "networkfiles/network.h"
#include "packetpath/packetpath.h"
#include "show/tftp.h"
#include "lab.h"
#include "support/testenv.h"

namespace velmora::test {
namespace {

const std::string kUnreachable = "% Destination unreachable; gateway or host down";

std::string success(const std::string& address) {
    return "\r\nType escape sequence to abort.\r\nSending 5,100-byte ICMP Echos to  " + address +
           " ,\r\nTimeout is 2 seconds:\r\n !!!!! \r\nSuccess rate is 100 percent (5/5), round-trip min/avg/max = "
           "6/6/6 ms";
}
std::string failure(const std::string& word) { return "Trying " + word + "\r\n" + kUnreachable; }

using PingLab = DefaultLab;

TEST_F(PingLab, OwnAddressNeighbourAndHostNames) {
    EXPECT_EQ(type("ping 10.1.1.1"), success("10.1.1.1"));
    EXPECT_TRUE(app.state.path.reachable);
    EXPECT_EQ(type("ping 10.1.1.2"), success("10.1.1.2"));
    EXPECT_EQ(type("ping R2"), success("10.1.1.2"));
    EXPECT_EQ(type("ping r2"), failure("r2"));  // host names keep their case
    EXPECT_FALSE(app.state.path.reachable);
    EXPECT_EQ(type("ping 10.2.2.1"), failure("10.2.2.1"));
    EXPECT_EQ(type("ping 10.9.9"), failure("10.9.9"));
    EXPECT_EQ(type("ping 10.1.1.300"), failure("10.1.1.300"));
    // The command leaves no source behind, and the search wrote nothing.
    EXPECT_EQ(app.state.path.path_start_device, "");
    EXPECT_EQ(count("SELECT count(*) FROM staticroutedet"), 0);
}

// R1's static route to R3's link and R3's route back: R2 needs none, its
// own networks carry the packets; without the way back nothing answers.
TEST_F(PingLab, StaticRoutesAtBothEndsAndTheirRemoval) {
    config("R1", "ip route 10.2.2.0 255.255.255.0 10.1.1.2");
    on("R1", "#");
    EXPECT_EQ(type("ping 10.2.2.2"), failure("10.2.2.2"));
    config("R3", "ip route 10.1.1.0 255.255.255.0 10.2.2.1");
    on("R1", "#");
    EXPECT_EQ(type("ping 10.2.2.2"), success("10.2.2.2"));
    EXPECT_EQ(type("ping R3"), success("10.2.2.2"));
    on("R3", "#");
    EXPECT_EQ(type("ping 10.1.1.1"), success("10.1.1.1"));
    config("R3", "no ip route 10.1.1.0 255.255.255.0 10.2.2.1");
    on("R1", "#");
    EXPECT_EQ(type("ping 10.2.2.2"), failure("10.2.2.2"));
}

// Default routes on R1 and R3 and a LAN on each router's ethernet0: R2
// knows every LAN by static routes, and every LAN reaches every other.
TEST_F(PingLab, DefaultRoutesAtTheEndsReachEveryLan) {
    // R1's LAN is the switch's; R2 and R3 get a host on theirs.
    test::add_lan_host(app, "R2", "ethernet0", "PC2");
    test::add_lan_host(app, "R3", "ethernet0", "PC3");
    addresses("R1", {{"ethernet0", "192.168.1.1"}});
    addresses("R2", {{"ethernet0", "192.168.2.1"}});
    addresses("R3", {{"ethernet0", "192.168.3.1"}});
    config("R1", "ip route 0.0.0.0 0.0.0.0 10.1.1.2");
    config("R3", "ip route 0.0.0.0 0.0.0.0 10.2.2.1");
    config("R2", "ip route 192.168.1.0 255.255.255.0 10.1.1.1");
    config("R2", "ip route 192.168.3.0 255.255.255.0 10.2.2.2");
    for (const char* router : {"R1", "R2", "R3"}) {
        on(router, "#");
        for (const char* lan : {"192.168.1.1", "192.168.2.1", "192.168.3.1"})
            EXPECT_EQ(type(std::string("ping ") + lan), success(lan)) << router;
    }
}

TEST_F(PingLab, NoIpRouteRemovesOnlyTheRouteItNames) {
    config("R2", "ip route 10.7.0.0 255.255.0.0 10.2.2.2");
    config("R2", "ip route 10.8.0.0 255.255.0.0 10.2.2.2");
    config("R2", "ip route 10.8.0.0 255.255.0.0 10.2.2.2");
    config("R1", "ip route 10.8.0.0 255.255.0.0 10.1.1.2");
    const std::string r2 = "(SELECT dev_no FROM rout_dev_def WHERE dev_name = 'R2')";
    EXPECT_EQ(count("SELECT count(*) FROM staticroutedet WHERE refdev = " + r2), 3);
    // Words are stored as typed.
    EXPECT_EQ(app.db.scalar_text("SELECT dest_ipadd || ' ' || dest_mask || ' ' || nexthop_ipadd FROM staticroutedet "
                                 "ORDER BY rowid LIMIT 1"),
              "10.7.0.0 255.255.0.0 10.2.2.2");
    config("R2", "no ip route 10.8.0.0 255.255.0.0 10.2.2.2");
    EXPECT_EQ(count("SELECT count(*) FROM staticroutedet WHERE refdev = " + r2), 1);
    EXPECT_EQ(count("SELECT count(*) FROM staticroutedet WHERE dest_ipadd = '10.8.0.0'"), 1);  // R1's
    // Other removals keep the routes.
    on("R2", "(config)#");
    type("no banner motd");
    type("interface serial1");
    type("no ip address");
    EXPECT_EQ(count("SELECT count(*) FROM staticroutedet WHERE refdev = " + r2), 1);
    // A line naming no next hop removes the routes to that network.
    config("R2", "no ip route 10.7.0.0 255.255.0.0");
    EXPECT_EQ(count("SELECT count(*) FROM staticroutedet WHERE refdev = " + r2), 0);
}

TEST_F(PingLab, DefaultRouteIsTheDefaultGateway) {
    EXPECT_EQ(type("ping 10.2.2.1"), failure("10.2.2.1"));
    config("R1", "ip route 0.0.0.0 0.0.0.0 10.1.1.2");
    EXPECT_EQ(get_setting(app, "R1", "default_gateway"), "10.1.1.2");
    // Other lines with a 0.0.0.0 word store nothing.
    config("R1", "ip route 10.0.0.0 0.0.0.0 10.1.1.2");
    config("R1", "ip route 0.0.0.0 255.0.0.0 10.1.1.2");
    EXPECT_EQ(count("SELECT count(*) FROM staticroutedet"), 0);
    on("R1", "#");
    EXPECT_EQ(type("ping 10.2.2.1"), success("10.2.2.1"));
    // Removing another gateway's route leaves this one.
    config("R1", "no ip route 0.0.0.0 0.0.0.0 10.1.1.9");
    EXPECT_EQ(get_setting(app, "R1", "default_gateway"), "10.1.1.2");
    config("R1", "no ip route 0.0.0.0 0.0.0.0 10.1.1.2");
    EXPECT_EQ(get_setting(app, "R1", "default_gateway"), "unassigned");
    on("R1", "#");
    EXPECT_EQ(type("ping 10.2.2.1"), failure("10.2.2.1"));
}

TEST_F(PingLab, FrameRelayOnOneEndOfTheLink) {
    on("R1", "(config)#");
    type("interface serial0");
    type("encapsulation frame-relay");
    on("R1", "#");
    EXPECT_EQ(type("ping 10.1.1.2"), failure("10.1.1.2"));
}

// PPP at one end of a serial link and HDLC at the other: nothing crosses,
// neither to the neighbour nor beyond it.
TEST_F(PingLab, PppOnOneEndOfTheLink) {
    config("R1", "ip route 10.2.2.0 255.255.255.0 10.1.1.2");
    config("R3", "ip route 10.1.1.0 255.255.255.0 10.2.2.1");
    auto encapsulation = [&](const std::string& router, const std::string& encap) {
        on(router, "(config)#");
        type("interface serial0");
        type("encapsulation " + encap);
        on("R1", "#");
    };
    const struct {
        const char *router, *encap;
        bool crosses;
    } steps[] = {{"R1", "ppp", false}, {"R2", "ppp", true}, {"R1", "hdlc", false}, {"R1", "PPP", true}};
    for (const auto& s : steps) {
        encapsulation(s.router, s.encap);
        SCOPED_TRACE(std::string(s.router) + " " + s.encap);
        EXPECT_EQ(type("ping 10.1.1.2"), s.crosses ? success("10.1.1.2") : failure("10.1.1.2"));
        EXPECT_EQ(type("ping 10.2.2.2"), s.crosses ? success("10.2.2.2") : failure("10.2.2.2"));
    }
}

TEST_F(PingLab, ClearArpCacheEmptiesTheConsoleRoutersTable) {
    const std::string r1 = "(SELECT dev_no FROM rout_dev_def WHERE dev_name = 'R1')";
    ASSERT_GT(count("SELECT count(*) FROM ARP WHERE ref = " + r1), 0);
    const auto others = count("SELECT count(*) FROM ARP WHERE ref <> " + r1);
    EXPECT_EQ(type("clear arp-cache"), "");
    EXPECT_EQ(count("SELECT count(*) FROM ARP WHERE ref = " + r1), 0);
    EXPECT_EQ(count("SELECT count(*) FROM ARP WHERE ref <> " + r1), others);
}

TEST_F(PingLab, HostAndRouterOnOneLan) {
    lan();
    EXPECT_EQ(type("ping 192.168.1.10"), success("192.168.1.10"));  // through the LAN's router address
    on("WS1", ":");
    EXPECT_EQ(type("ping 192.168.1.1"), success("192.168.1.1"));
    EXPECT_EQ(type("ping 10.1.1.1"), success("10.1.1.1"));
    EXPECT_EQ(type("ping 10.9.9.9"), failure("10.9.9.9"));
}

// R1 - R2 - R3 over 192.168 networks with WS1 on R1's LAN: the host reaches
// what its gateway reaches, under each protocol, and is reached back.
TEST_F(PingLab, AHostReachesWhatItsGatewayReachesUnderEveryProtocol) {
    addresses("R1", {{"serial0", "192.168.12.1"}});
    addresses("R2", {{"serial0", "192.168.12.2"}, {"serial1", "192.168.23.1"}});
    addresses("R3", {{"serial0", "192.168.23.2"}});
    lan();
    struct Protocol {
        std::string process;
        std::vector<std::string> r1, r2, r3;
    };
    const std::vector<Protocol> protocols = {
        {"rip", {"network 192.168.12.0", "network 192.168.1.0"}, {"network 192.168.12.0", "network 192.168.23.0"},
         {"network 192.168.23.0"}},
        {"ospf 1", {"network 192.168.0.0 0.0.255.255 area 0"}, {"network 192.168.0.0 0.0.255.255 area 0"},
         {"network 192.168.0.0 0.0.255.255 area 0"}},
        {"eigrp 10", {"network 192.168.12.0", "network 192.168.1.0"}, {"network 192.168.12.0", "network 192.168.23.0"},
         {"network 192.168.23.0"}},
    };
    for (const Protocol& p : protocols) {
        SCOPED_TRACE(p.process);
        for (const auto& [router, lines] : {std::pair{"R1", p.r1}, std::pair{"R2", p.r2}, std::pair{"R3", p.r3}}) {
            config(router, "router " + p.process);
            for (const std::string& line : lines) type(line);
        }
        on("R1", "#");
        EXPECT_EQ(type("ping 192.168.23.2"), success("192.168.23.2"));
        on("WS1", ":");
        for (const char* target : {"192.168.12.2", "192.168.23.1", "192.168.23.2"})
            EXPECT_EQ(type(std::string("ping ") + target), success(target));
        on("R3", "#");
        EXPECT_EQ(type("ping 192.168.1.10"), success("192.168.1.10"));
        for (const char* router : {"R1", "R2", "R3"}) config(router, "no router " + p.process);
        on("WS1", ":");
        EXPECT_EQ(type("ping 192.168.23.2"), failure("192.168.23.2"));
    }
}

// The switch lab: PC1 on fa0/1 and PC2 on fa0/2 of SW1, R1's ethernet0 on
// fa0/12, shut when the lab opens.
TEST_F(PingLab, VlansOfTheSwitchLabAndARouterOnAStick) {
    open_exported_file(app, program_dir() / "swlab.exp");
    auto ping = [&](const std::string& from, const std::string& prompt, const std::string& target) {
        on(from, prompt);
        return type("ping " + target) == success(target);
    };
    auto port = [&](const std::string& number, const std::string& line) {
        on("SW1", "(config)#");
        type("interface fastethernet " + number);
        type(line);
    };
    // One VLAN, no router: the hosts meet directly.
    EXPECT_TRUE(ping("PC1", ":", "192.168.10.12"));
    on("SW1", "(vlan)#");
    type("vlan 10");
    type("vlan 20");
    port("0/1", "switchport access vlan 10");
    port("0/2", "switchport access vlan 20");
    EXPECT_FALSE(ping("PC1", ":", "192.168.10.12"));

    // R1 routes between the VLANs over the trunk.
    port("0/12", "switchport mode trunk");
    on("R1", "(config)#");
    type("interface ethernet0");
    type("no ip address");
    type("no shutdown");
    for (const auto& [vlan, address] : {std::pair{"10", "192.168.10.1"}, std::pair{"20", "192.168.20.1"}}) {
        on("R1", "(config)#");
        type(std::string("interface ethernet0.") + vlan);
        type(std::string("encapsulation dot1q ") + vlan);
        type(std::string("ip address ") + address + " 255.255.255.0");
    }
    on("PC1", ":");
    type("ip default-gateway 192.168.10.1");
    on("PC2", ":");
    type("ip address 192.168.20.12 255.255.255.0");
    type("ip default-gateway 192.168.20.1");
    EXPECT_TRUE(ping("PC1", ":", "192.168.20.12"));
    EXPECT_TRUE(ping("PC2", ":", "192.168.10.11"));
    EXPECT_TRUE(ping("R1", "#", "192.168.10.11"));
    EXPECT_TRUE(ping("R1", "#", "192.168.20.12"));
    // The trunk back to an access port: the tagged frames stop at the switch.
    port("0/12", "switchport mode access");
    EXPECT_FALSE(ping("PC1", ":", "192.168.20.12"));
    EXPECT_FALSE(ping("R1", "#", "192.168.10.11"));
}

// The NAT lab: R1 translates PC1 statically to 200.1.1.3 and routes to the
// server's LAN behind R2; R2 has no route to the private LAN. The provider's
// side reaches R1's serial and PC1's inside global address, and PC1 reaches
// R2's serial as well as the LAN behind it.
TEST_F(PingLab, NatLabBothSidesReachWhatTheirRoutesAndTheTranslationGive) {
    open_exported_file(app, program_dir() / "natlab.exp");
    on("R1", "(config)#");
    for (const char* line : {"interface ethernet0", "no shutdown", "ip nat inside", "exit", "interface serial0",
                             "clock rate 64000", "no shutdown", "ip nat outside", "exit",
                             "ip route 198.51.100.0 255.255.255.0 200.1.1.2",
                             "ip nat inside source static 10.1.1.10 200.1.1.3"})
        type(line);
    on("R2", "(config)#");
    for (const char* line : {"interface serial0", "no shutdown", "exit", "interface ethernet0", "no shutdown"})
        type(line);
    struct Case {
        const char* from;
        const char* prompt;
        const char* target;
        bool reached;
    };
    for (const Case& c : {Case{"PC1", ":", "200.1.1.2", true}, Case{"PC1", ":", "198.51.100.10", true},
                          Case{"PC2", ":", "200.1.1.1", true}, Case{"PC2", ":", "200.1.1.3", true},
                          Case{"R2", "#", "200.1.1.3", true}, Case{"R2", "#", "10.1.1.10", false}}) {
        on(c.from, c.prompt);
        const std::string reply = type(std::string("ping ") + c.target);
        EXPECT_EQ(reply == success(c.target), c.reached) << c.from << " -> " << c.target << "\n" << reply;
    }
}

TEST_F(PingLab, TftpServerBehindAShutInterface) {
    lan();
    EXPECT_TRUE(host_reachable(app, "192.168.1.10"));
    EXPECT_EQ(app.state.line.output_text, "");  // the test prints nothing
    on("R1", "(config)#");
    type("interface ethernet0");
    type("shutdown");
    on("R1", "#");
    EXPECT_FALSE(host_reachable(app, "192.168.1.10"));
    type("copy running-config tftp:");
    ASSERT_EQ(app.state.mode.current_prompt, kTftpHostQuestion);
    tftp_host_answer(app, "R1#copy running-config tftp:\r\nEnter host address:192.168.1.10\r\n");
    EXPECT_EQ(app.state.line.output_text, "Destination is unknown or destination unreachable");
}

// The shipped frame-relay lab's ring R1 - R2 - R3 - R4 - R5 - R6 - R1 with its
// links brought up: static routes towards R3 - R4 and R3's default route.
TEST_F(PingLab, RingOfTheShippedLab) {
    open_exported_file(app, program_dir() / "frnet.exp");
    const std::vector<std::pair<const char*, std::vector<const char*>>> ring{
        {"R1", {"serial0", "serial1"}}, {"R2", {"serial0", "serial1"}}, {"R3", {"serial0", "serial1"}},
        {"R4", {"serial0", "serial1"}}, {"R5", {"serial0", "serial1"}}, {"R6", {"serial0", "serial1"}}};
    for (auto& [device, ifs] : ring) {
        on(device, "(config)#");
        for (const char* i : ifs) {
            type(std::string("interface ") + i);
            type("no shutdown");
            // The DCE ends of the ring's cables give the clock.
            if (std::string(i) == (std::string(device) == "R1" ? "serial0" : "serial1")) type("clock rate 64000");
            app.state.mode.current_prompt = "(config)#";
        }
    }
    on("R1", "#");
    EXPECT_EQ(type("ping 10.1.12.2"), success("10.1.12.2"));
    EXPECT_EQ(type("ping 10.1.16.1"), success("10.1.16.1"));
    config("R1", "ip route 10.1.34.0 255.255.255.252 10.1.12.2");
    config("R2", "ip route 10.1.34.0 255.255.255.252 10.1.23.2");
    on("R1", "#");
    EXPECT_EQ(type("ping 10.1.34.2"), failure("10.1.34.2"));
    config("R3", "ip route 0.0.0.0 0.0.0.0 10.1.34.2");
    on("R1", "#");
    EXPECT_EQ(type("ping 10.1.34.2"), failure("10.1.34.2"));  // R4 has no way back
    config("R4", "ip route 0.0.0.0 0.0.0.0 10.1.34.1");
    config("R3", "ip route 10.1.12.0 255.255.255.252 10.1.23.1");
    on("R1", "#");
    EXPECT_EQ(type("ping 10.1.34.2"), success("10.1.34.2"));
    // Interface by interface: R4's LAN address is not reached, its serial0 is.
    EXPECT_EQ(type("ping R4"), success("10.1.34.2"));
}

}  // namespace
}  // namespace velmora::test
