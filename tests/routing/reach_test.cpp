// Routing protocols carry pings: each router of the default lab, and of the
// shipped frame-relay ring, configured at its own console.
#include "lab.h"

#include <algorithm>
#include "networkfiles/loaders.h"

using namespace velmora;

namespace {

using Lines = std::vector<std::string>;

// The full answer to a ping that succeeds, with fixed round-trip times; only the address varies.
// Comparing all of it also catches a line the console refused, since type() then returns a refusal
// text instead.
std::string success(const std::string& address) {
    return "\r\nType escape sequence to abort.\r\nSending 5,100-byte ICMP Echos to  " + address +
           " ,\r\nTimeout is 2 seconds:\r\n !!!!! \r\nSuccess rate is 100 percent (5/5), round-trip min/avg/max = "
           "6/6/6 ms";
}
std::string failure(const std::string& word) {
    return "Trying " + word + "\r\n% Destination unreachable; gateway or host down";
}

// Each test gets a new fixture and so a fresh copy of the default lab. The helpers here switch the
// console to privileged mode, so a test must call on() or router() before it configures anything
// again.
class Reach : public test::RoutingLab {
protected:
    std::string ping(const std::string& from, const std::string& target) {
        on(from, "#");
        return type("ping " + target);
    }
    // The line is in R1's route table.
    bool listed(const std::string& line) {
        // Selects R1 and leaves the console there, which later show calls depend on, as show()
        // keeps the current device. The match is on the entire line, so distance, metric, next hop
        // and interface must all agree.
        on("R1", "#");
        const auto out = show("show ip route");
        return std::find(out.begin(), out.end(), line) != out.end();
    }
};

TEST_F(Reach, RipCarriesThePingUntilItIsRemoved) {
    three_routers();
    // With addresses alone R1 has no route to the far link, which shows that the later success
    // comes from RIP.
    EXPECT_EQ(ping("R1", "10.2.2.2"), failure("10.2.2.2"));
    router("R1", "rip", {"network 10.1.1.0", "network 192.168.1.0"});
    router("R2", "rip", {"network 10.1.1.0", "network 10.2.2.0"});
    router("R3", "rip", {"network 10.2.2.0"});
    EXPECT_EQ(ping("R1", "10.2.2.2"), success("10.2.2.2"));
    // 120 is RIP's distance and 1 the single hop through R2.
    EXPECT_TRUE(listed("R         10.2.2.0       [120/1] via 10.1.1.2, 00:00:08, serial0"));
    // listed() left R1 in privileged mode, where the configuration line below would not belong.
    on("R1", "(config)#");
    ok({"no router rip"});
    EXPECT_EQ(ping("R1", "10.2.2.2"), failure("10.2.2.2"));
}

TEST_F(Reach, OspfAreaZero) {
    three_routers();
    router("R1", "ospf 1", {"network 10.1.1.0 0.0.0.255 area 0"});
    router("R2", "ospf 1", {"network 10.1.1.0 0.0.0.255 area 0", "network 10.2.2.0 0.0.0.255 area 0"});
    router("R3", "ospf 1", {"network 10.2.2.0 0.0.0.255 area 0"});
    EXPECT_EQ(ping("R1", "10.2.2.2"), success("10.2.2.2"));
    // The metric 128 is the cost of two serial links at 64 each.
    EXPECT_TRUE(listed("O         10.2.2.0       [110/128] via 10.1.1.2, 00:00:08, serial0"));
    EXPECT_EQ(show("show ip ospf neighbor").back(),
              "10.2.2.1          1      FULL     00:00:36     10.1.1.2          serial0");
}

TEST_F(Reach, EigrpNeedsOneAutonomousSystem) {
    three_routers();
    router("R1", "eigrp 100", {"network 10.1.1.0"});
    router("R2", "eigrp 100", {"network 10.1.1.0", "network 10.2.2.0"});
    router("R3", "eigrp 100", {"network 10.2.2.0"});
    EXPECT_EQ(ping("R1", "10.2.2.2"), success("10.2.2.2"));
    // 256 x (10^7 / 1544 + 2000 + 2000) = 256 x (6476 + 4000) = 2681856, for two serial links.
    EXPECT_TRUE(listed("D         10.2.2.0       [90/2681856] via 10.1.1.2, 00:00:08, serial0"));
    on("R2", "(config)#");
    ok({"no router eigrp 100"});
    // R1 and R3 stay in system 100, so R2 in 200 is no neighbor to either and the route must
    // vanish.
    router("R2", "eigrp 200", {"network 10.1.1.0", "network 10.2.2.0"});
    EXPECT_EQ(ping("R1", "10.2.2.2"), failure("10.2.2.2"));
    EXPECT_FALSE(listed("D         10.2.2.0       [90/2681856] via 10.1.1.2, 00:00:08, serial0"));
}

TEST_F(Reach, OspfAroundTheFrameRelayRing) {
    open_exported_file(app, test::program_dir() / "frnet.exp");
    struct Router {
        const char* name;
        std::vector<const char*> networks;
    } ring[] = {{"R1", {"10.1.12.0", "10.1.16.0"}}, {"R2", {"10.1.12.0", "10.1.23.0"}},
                {"R3", {"10.1.23.0", "10.1.34.0"}}, {"R4", {"10.1.34.0", "10.1.45.0"}},
                {"R5", {"10.1.45.0", "10.1.56.0"}}, {"R6", {"10.1.56.0", "10.1.16.0"}}};
    for (const auto& r : ring) {
        on(r.name, "(config)#");
        // No addresses are typed, as the opened file brings them; each group ends with exit to
        // return to global configuration.
        ok({"interface serial0", "no shutdown", "exit", "interface serial1", "no shutdown", "exit"});
        // The DCE ends of the ring's cables give the clock.
        ok({std::string("interface ") + (std::string(r.name) == "R1" ? "serial0" : "serial1"), "clock rate 64000", "exit"});
        ok({"router ospf 1"});
        for (const char* n : r.networks) ok({std::string("network ") + n + " 0.0.0.3 area 0"});
    }
    // The target lies on the link of R4 and R5, which R1 does not touch, so other routers must
    // forward.
    EXPECT_EQ(ping("R1", "10.1.45.1"), success("10.1.45.1"));
    on("R1", "#");
    // Comparing the complete listing proves R1 has exactly two neighbors, R2 and R6, one each way
    // round the ring.
    EXPECT_EQ(show("show ip ospf neighbor"),
              (Lines{"Neighbor ID       pri    State    Dead Time    Address           Interface",
                     "10.1.23.1         1      FULL     00:00:36     10.1.12.2         serial0",
                     "10.1.56.2         1      FULL     00:00:36     10.1.16.1         serial1"}));
}

}  // namespace
