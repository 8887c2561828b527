// The RIP version of each router decides whose updates it takes, and so
// what its table lists, what it pings, what its debug trace and its
// protocols show say; a static default route redistributed into a protocol
// becomes the other routers' gateway of last resort.
#include <algorithm>
#include <string>
#include <vector>

#include "lab.h"
#include "networkfiles/loaders.h"

using namespace velmora;

namespace {

using Lines = std::vector<std::string>;

class RipVersion : public test::RoutingLab {
protected:
    // R1 (LAN 192.168.1.0) - R2 (LAN 192.168.2.0) on 10.1.1.0, RIP on both,
    // each router with the version given ("" none).
    void pair(const std::string& v1, const std::string& v2) {
        ASSERT_TRUE(set_default(app));
        test::add_lan_host(app, "R2", "ethernet0", "PC2");
        address("R1", "serial0", "10.1.1.1");
        address("R1", "ethernet0", "192.168.1.1");
        address("R2", "serial0", "10.1.1.2");
        address("R2", "ethernet0", "192.168.2.1");
        struct Router {
            const char* device;
            const char* lan;
            const std::string& version;
        } routers[] = {{"R1", "192.168.1.0", v1}, {"R2", "192.168.2.0", v2}};
        for (const Router& r : routers) {
            on(r.device, "(config)#");
            ok({"router rip", "network 10.0.0.0", std::string("network ") + r.lan});
            if (!r.version.empty()) ok({"version " + r.version});
            ok({"exit"});
        }
    }
    bool lists(const std::string& device, const std::string& network) {
        on(device, "#");
        for (const std::string& l : show("show ip route"))
            if (l.rfind("R ", 0) == 0 && l.find(" " + network + " ") != std::string::npos) return true;
        return false;
    }
    bool ping(const std::string& from, const std::string& target) {
        on(from, "#");
        return type("ping " + target).find("Success rate is 100 percent") != std::string::npos;
    }
    // The lines of a show that begin with a text.
    Lines starting(const std::string& device, const std::string& command, const std::string& begin) {
        on(device, "#");
        Lines out;
        for (const std::string& l : show(command))
            if (l.rfind(begin, 0) == 0) out.push_back(l);
        return out;
    }
};

TEST_F(RipVersion, EachRouterTakesTheVersionsItAccepts) {
    struct Case {
        const char *r1, *r2;
        bool r1_learns, r2_learns;  // R1 lists R2's LAN; R2 lists R1's
    } cases[] = {
        {"", "", true, true},   {"1", "1", true, true},    {"2", "2", true, true},
        {"2", "1", false, false}, {"1", "2", false, false},
        // No version: sends version 1, takes both.
        {"", "2", true, false}, {"2", "", false, true},    {"", "1", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("R1 version '") + c.r1 + "', R2 version '" + c.r2 + "'");
        pair(c.r1, c.r2);
        EXPECT_EQ(lists("R1", "192.168.2.0"), c.r1_learns);
        EXPECT_EQ(lists("R2", "192.168.1.0"), c.r2_learns);
        // Each ping leaves from the serial link, which the far end has connected.
        EXPECT_EQ(ping("R1", "192.168.2.1"), c.r1_learns);
        EXPECT_EQ(ping("R2", "192.168.1.1"), c.r2_learns);

        // The debug trace names the version the sender's updates carry, and
        // lists an update received only where the router takes its version.
        const std::string r1_sends = std::string(c.r1) == "2" ? "v2" : "v1";
        const std::string r2_sends = std::string(c.r2) == "2" ? "v2" : "v1";
        EXPECT_EQ(starting("R1", "debug ip rip", "RIP: received"),
                  c.r1_learns ? Lines{"RIP: received " + r2_sends + " update from 10.1.1.2 on serial0"} : Lines{});
        for (const std::string& l : starting("R1", "debug ip rip", "RIP: sending"))
            EXPECT_EQ(l.substr(0, 16), "RIP: sending " + r1_sends + " ") << l;
    }
}

// show ip protocols speaks of the version set on the router it runs on,
// whatever another router was given.
TEST_F(RipVersion, ProtocolsShowFollowsTheRoutersVersion) {
    struct Case {
        const char* version;
        Lines lines;
    } cases[] = {
        {"", {"Routing Protocol is rip", "Redistributing:rip", "Default version control: send version 1, receive any version ",
              "ethernet0   1     1 2  trees ", "serial0     1     1 2  trees "}},
        {"1", {"Routing Protocol is rip", "Redistributing:rip", "Default version control: send version 1, receive version 1 ",
               "ethernet0   1     1    trees ", "serial0     1     1    trees "}},
        {"2", {"Routing Protocol is rip v2", "Redistributing:rip v2",
               "Default version control: send version 2, receive version 2 ", "ethernet0   2     2    trees ",
               "serial0     2     2    trees "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("R1 version '") + c.version + "'");
        pair(c.version, std::string(c.version) == "2" ? "1" : "2");
        Lines got;
        for (const char* begin : {"Routing Protocol", "Redistributing", "Default version", "ethernet0", "serial0"})
            for (const std::string& l : starting("R1", "show ip protocols", begin)) got.push_back(l);
        EXPECT_EQ(got, c.lines);
    }
}

// The versions travel with a saved configuration. A network saved before
// the version was kept has no row for it: every router runs without a
// version, as before.
TEST_F(RipVersion, VersionsAreSavedAndOlderNetworksHaveNone) {
    pair("", "2");
    const auto con = env.root() / "saved.con";
    save_config(app, con);
    ASSERT_TRUE(set_default(app));
    load_config(app, con);
    EXPECT_TRUE(lists("R1", "192.168.2.0"));
    EXPECT_FALSE(lists("R2", "192.168.1.0"));

    pair("2", "1");
    ASSERT_FALSE(lists("R1", "192.168.2.0"));
    app.db.exec("DELETE FROM " + Db::ident(app.state.tables.routervariables_table) +
                " WHERE Config_Variable = 'rip_version'");
    EXPECT_TRUE(lists("R1", "192.168.2.0"));
    EXPECT_TRUE(lists("R2", "192.168.1.0"));
    EXPECT_EQ(starting("R1", "debug ip rip", "RIP: received"), (Lines{"RIP: received v1 update from 10.1.1.2 on serial0"}));
}

// R1 - R2 - R3 in a chain, the protocol on the serial links only; R3 has a
// static default route out of its LAN and redistributes its static routes.
class DefaultRedistributed : public test::RoutingLab {
protected:
    void chain(const std::string& process, const Lines& protocol_lines, const Lines& r3_lines) {
        ASSERT_TRUE(set_default(app));
        lan_hosts();
        three_routers();
        address("R3", "ethernet0", "192.168.3.1");
        for (const char* device : {"R1", "R2", "R3"}) {
            on(device, "(config)#");
            ok({"router " + process});
            for (const auto& l : protocol_lines) ok({l});
            if (device == std::string("R3"))
                for (const auto& l : r3_lines) ok({l});
            ok({"exit"});
        }
        on("R3", "(config)#");
        ok({"ip route 0.0.0.0 0.0.0.0 192.168.3.2"});
    }
    Lines route_lines(const std::string& device) {
        on(device, "#");
        Lines out;
        for (const std::string& l : show("show ip route"))
            if (l.find(" 0.0.0.0") != std::string::npos || l.rfind(" Gateway", 0) == 0) out.push_back(l);
        return out;
    }
    bool ping(const std::string& from, const std::string& target) {
        on(from, "#");
        return type("ping " + target).find("Success rate is 100 percent") != std::string::npos;
    }
};

TEST_F(DefaultRedistributed, ReceiversTakeItAsGatewayOfLastResort) {
    const Lines rip = {"network 10.0.0.0"};
    const Lines eigrp = {"network 10.0.0.0"};
    const Lines ospf = {"network 10.0.0.0 0.255.255.255 area 0"};
    struct Case {
        const char* what;
        const char* process;
        Lines protocol, r3;
        Lines r2, r1;  // the lines of show ip route naming 0.0.0.0
    } cases[] = {
        {"RIP, metric 1", "rip", rip, {"redistribute static metric 1"},
         {" Gateway of last resort is 10.2.2.2 to network 0.0.0.0 ",
          "R*        0.0.0.0       [120/1] via 10.2.2.2, 00:00:08, serial1"},
         {" Gateway of last resort is 10.1.1.2 to network 0.0.0.0 ",
          "R*        0.0.0.0       [120/2] via 10.1.1.2, 00:00:08, serial0"}},
        {"RIP, default-metric 3", "rip", rip, {"redistribute static", "default-metric 3"},
         {" Gateway of last resort is 10.2.2.2 to network 0.0.0.0 ",
          "R*        0.0.0.0       [120/3] via 10.2.2.2, 00:00:08, serial1"},
         {" Gateway of last resort is 10.1.1.2 to network 0.0.0.0 ",
          "R*        0.0.0.0       [120/4] via 10.1.1.2, 00:00:08, serial0"}},
        {"RIP, no redistribution", "rip", rip, {},
         {" Gateway of last resort is not set"}, {" Gateway of last resort is not set"}},
        {"EIGRP, seed 1544 kbit/s 2000", "eigrp 100", eigrp, {"redistribute static metric 1544 2000 255 1 1500"},
         {" Gateway of last resort is 10.2.2.2 to network 0.0.0.0 ",
          "D EX*     0.0.0.0 [170/2681856] via 10.2.2.2 serial1"},
         {" Gateway of last resort is 10.1.1.2 to network 0.0.0.0 ",
          "D EX*     0.0.0.0 [170/3193856] via 10.1.1.2 serial0"}},
        // OSPF hands no default route on.
        {"OSPF", "ospf 1", ospf, {"redistribute static metric 40 subnets"},
         {" Gateway of last resort is not set"}, {" Gateway of last resort is not set"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        chain(c.process, c.protocol, c.r3);
        EXPECT_EQ(route_lines("R2"), c.r2);
        EXPECT_EQ(route_lines("R1"), c.r1);
        // R3's LAN is in no protocol: only the default route leads there.
        EXPECT_EQ(ping("R1", "192.168.3.1"), c.r1.size() > 1);
        EXPECT_EQ(ping("R2", "192.168.3.1"), c.r2.size() > 1);
        // The redistributing router keeps its own static default.
        EXPECT_EQ(route_lines("R3").front(), " Gateway of last resort is 192.168.3.2 to network 0.0.0.0 ");
    }
}

}  // namespace
