// NAT typed on the default lab: the pairs, pools and marks the commands
// store and remove, the translated first hops of a host behind its router,
// the inside-global ping and show ip nat translations.
#include <random>

#include <fmt/format.h>

#include "packetpath/packetpath.h"
#include "security/acllab.h"
#include "networkfiles/loaders.h"
#include "security/checks.h"

namespace velmora::test {
namespace {

class NatLab : public AclLab {
protected:
    std::string pairs() { return rows("SELECT * FROM nat_inout_def ORDER BY rowid"); }
    std::string status(const std::string& device) {
        return rows("SELECT nat_status FROM nat_dev_def WHERE dev_name = ?1", {device});
    }
    std::string marks(const std::string& table, const std::string& int_name) {
        return rows("SELECT nat_inside_int, nat_outside_int FROM " + table + " WHERE ref = 1 AND int_name = ?1",
                    {int_name});
    }
    // WS1 behind R1: ethernet0 inside, serial0 outside.
    void translating_router() {
        wan();
        lan();
        iface("R1", "ethernet0", {"ip nat inside"});
        iface("R1", "serial0", {"ip nat outside"});
    }
};

TEST_F(NatLab, InterfaceMarks) {
    iface("R1", "serial0", {"ip nat inside", "ip nat outside"});
    for (const char* t : {"route_ip_def", "ospf_ip_def", "eigrp_ip_def"}) EXPECT_EQ(marks(t, "serial0"), "0|1\n") << t;
    EXPECT_EQ(status("R1"), "0\n");
    iface("R1", "serial0", {"no ip nat outside"});
    EXPECT_EQ(marks("route_ip_def", "serial0"), "0|0\n");
    EXPECT_EQ(status("R1"), "0\n");
}

TEST_F(NatLab, PairsAndPoolsComeAndGo) {
    address("R1", "serial0", "10.0.0.1");
    config("R1", {"access-list 1 permit 192.168.1.0 0.0.0.255"});
    // The other pair's columns stay empty.
    config("R1", {"ip nat inside source static 192.168.1.10 200.0.0.10"});
    EXPECT_EQ(pairs(), "1|192.168.1.10|200.0.0.10|||\\N|\\N\n");
    EXPECT_EQ(status("R1"), "1\n");
    config("R1", {"ip nat outside source static 10.1.1.5 192.168.1.5",
                  "ip nat inside source list 1 interface serial 0 overload",
                  "ip nat inside source stat 1.1.1.1 2.2.2.2"});  // an abbreviated keyword
    EXPECT_EQ(pairs(),
              "1|192.168.1.10|200.0.0.10|||\\N|\\N\n"
              "1|||10.1.1.5|192.168.1.5|\\N|\\N\n"
              "1|1.1.1.1|2.2.2.2|||\\N|\\N\n");
    // The overload line binds the list to the interface: no pair of its own.
    const std::string overload = "SELECT * FROM nat_pool WHERE pool_name = 'interface serial0'";
    EXPECT_EQ(rows(overload), "interface serial0|\\N|\\N|\\N|1|\\N|1\n");
    // A pool bound before it is defined; the definition fills the same row.
    config("R1", {"ip nat inside source list 1 pool P", "ip nat pool P 200.0.0.20 200.0.0.30 netmask 255.255.255.0"});
    const std::string pool = "SELECT * FROM nat_pool WHERE pool_name = 'P'";
    EXPECT_EQ(rows(pool), "P|200.0.0.20|200.0.0.30|255.255.255.0|1|\\N|1\n");

    // Removing a binding keeps the pool; translation stays on while pairs or pools remain.
    config("R1", {"no ip nat inside source list 1 pool P"});
    EXPECT_EQ(rows(pool), "P|200.0.0.20|200.0.0.30|255.255.255.0|\\N|\\N|1\n");
    config("R1", {"no ip nat inside source static 192.168.1.10 9.9.9.9",  // the global address is not compared
                  "no ip nat inside source static 1.1.1.1 2.2.2.2"});
    EXPECT_EQ(pairs(), "1|||10.1.1.5|192.168.1.5|\\N|\\N\n");
    // The no form takes the words of the add form, the interface also written as one word.
    for (const char* line : {"no ip nat inside source list 1 interface serial 0 overload",
                             "no ip nat inside source list 1 interface serial0 overload",
                             "no ip nat inside source list 1 interface s 0 overload"}) {
        config("R1", {"ip nat inside source list 1 interface serial 0 overload"});
        ASSERT_NE(rows(overload), "") << line;
        on("R1", "(config)#");
        EXPECT_EQ(type(line), "") << line;
        EXPECT_EQ(rows(overload), "") << line;
    }
    EXPECT_EQ(rows("SELECT pool_name FROM nat_pool"), "P\n");
    EXPECT_EQ(status("R1"), "1\n");
    config("R1", {"no ip nat pool P"});
    EXPECT_EQ(rows("SELECT * FROM nat_pool"), "");
    EXPECT_EQ(status("R1"), "1\n");
    config("R1", {"no ip nat outside source static 10.1.1.5 192.168.1.5"});
    EXPECT_EQ(pairs(), "");
    EXPECT_EQ(status("R1"), "0\n");
    // An overload line naming an interface without an address stores no pair.
    config("R1", {"ip nat inside source list 1 interface serial 1 overload"});
    EXPECT_EQ(pairs(), "");
}

TEST_F(NatLab, InsideGlobalAddressAnswersThePing) {
    wan();
    config("R1", {"ip nat inside source static 192.168.1.10 200.0.0.10"});
    EXPECT_EQ(ping("R1", "200.0.0.10"), ping_ok("200.0.0.10"));
    // Translation on at R1 does not keep its own pings from R2.
    EXPECT_EQ(ping("R1", "10.0.0.2"), ping_ok("10.0.0.2"));
    config("R1", {"no ip nat inside source static 192.168.1.10 200.0.0.10"});
    EXPECT_EQ(ping("R1", "200.0.0.10"), ping_failed("200.0.0.10"));
}

// A static inside pair is reached from the outside at its global address,
// as long as the host sits on an inside LAN and the packet comes in outside.
TEST_F(NatLab, InsideGlobalAddressIsReachedFromOutside) {
    translating_router();
    config("R1", {"ip nat inside source static 192.168.1.10 10.0.0.10"});
    EXPECT_EQ(ping("R2", "10.0.0.10"), ping_ok("10.0.0.10"));
    EXPECT_EQ(ping("R2", "10.0.0.11"), ping_failed("10.0.0.11"));  // no pair holds it
    // A pair whose inside address is on no LAN of R1 answers nothing.
    config("R1", {"ip nat inside source static 192.168.1.77 10.0.0.12"});
    EXPECT_EQ(ping("R2", "10.0.0.12"), ping_failed("10.0.0.12"));
    // Nor does it when the LAN is not marked inside, or the link not outside.
    iface("R1", "ethernet0", {"no ip nat inside"});
    EXPECT_EQ(ping("R2", "10.0.0.10"), ping_failed("10.0.0.10"));
    iface("R1", "ethernet0", {"ip nat inside"});
    iface("R1", "serial0", {"no ip nat outside"});
    EXPECT_EQ(ping("R2", "10.0.0.10"), ping_failed("10.0.0.10"));
}

TEST_F(NatLab, HostBehindTheRouterLeavesThroughItsTranslation) {
    translating_router();
    config("R1", {"ip nat inside source static 192.168.1.10 10.0.0.10"});
    EXPECT_EQ(ping("WS1", "10.0.0.2"), ping_ok("10.0.0.2"));
    // A pair in another subnet than the outside interface's gives no exit.
    config("R1", {"no ip nat inside source static 192.168.1.10 10.0.0.10",
                  "ip nat inside source static 192.168.1.10 150.0.0.10"});
    EXPECT_EQ(ping("WS1", "10.0.0.2"), ping_failed("10.0.0.2"));
    // A pool whose list admits the host.
    config("R1", {"access-list 1 permit 192.168.1.0 0.0.0.255", "ip nat pool P 10.0.0.20 10.0.0.30 netmask 255.255.255.0",
                  "ip nat inside source list 1 pool P"});
    EXPECT_EQ(ping("WS1", "10.0.0.2"), ping_ok("10.0.0.2"));
    // A deny entry before the permit keeps the host out.
    config("R1", {"no access-list 1", "access-list 1 deny host 192.168.1.10", "access-list 1 permit 192.168.1.0 0.0.0.255"});
    EXPECT_EQ(ping("WS1", "10.0.0.2"), ping_failed("10.0.0.2"));
    // Not covered while translation is on: nothing beyond R1, but R1 itself answers.
    EXPECT_EQ(ping("WS1", "10.0.0.1"), ping_ok("10.0.0.1"));
    // The console at R1 takes its usual exits.
    EXPECT_EQ(ping("R1", "10.0.0.2"), ping_ok("10.0.0.2"));
}

TEST_F(NatLab, TranslatedExitsAndTheFarDeviceLookups) {
    translating_router();
    config("R1", {"ip nat inside source static 192.168.1.10 10.0.0.10"});
    on("WS1", ":");
    NetworkSnapshot net = NetworkSnapshot::take(app);
    EXPECT_TRUE(acl::nat_status_of_device(app, net, "R1"));
    EXPECT_EQ(acl::nat_translate_hosts(app, net, "R1"), std::vector<std::string>{"10.0.0.1"});
    on("R1", "#");
    EXPECT_FALSE(acl::nat_status_of_device(app, net, "R1"));

    // The far device: R2 translates nothing; R1 does, whatever the console.
    EXPECT_FALSE(acl::nat_translating(app, net, "R2"));
    EXPECT_TRUE(acl::nat_translating(app, net, "R1"));
    // An inside-global address of the translating start device.
    EXPECT_TRUE(acl::nat_inside_global_match(app, net, "R1", "10.0.0.10"));
    EXPECT_FALSE(acl::nat_inside_global_match(app, net, "R1", "10.0.0.11"));
    EXPECT_FALSE(acl::nat_inside_global_match(app, net, "R2", "10.0.0.10"));

    // R3 holding the outside pair 10.1.1.5 / 192.168.3.5 with 10.1.1.5 on its LAN.
    address("R2", "serial1", "192.168.3.1");
    address("R3", "serial0", "192.168.3.2");
    address("R3", "ethernet0", "10.1.1.1");
    app.db.exec("INSERT INTO eth_iplist (master_ip, sub_ip) VALUES ('10.1.1.1', '10.1.1.5')");
    config("R3", {"ip nat outside source static 10.1.1.5 192.168.3.5"});
    NetworkSnapshot later = NetworkSnapshot::take(app);
    EXPECT_TRUE(acl::nat_translating(app, later, "R3"));
    EXPECT_TRUE(acl::nat_outside_global_match(app, later, "192.168.3.2", "255.255.255.0", "192.168.3.5", "R3"));
    // Outside the hop's subnet: the outside mark of R3's interface holding the target.
    EXPECT_FALSE(acl::nat_outside_global_match(app, later, "192.168.3.2", "255.255.255.0", "10.1.1.1", "R3"));
    iface("R3", "ethernet0", {"ip nat outside"});
    NetworkSnapshot marked = NetworkSnapshot::take(app);
    EXPECT_TRUE(acl::nat_outside_global_match(app, marked, "192.168.3.2", "255.255.255.0", "10.1.1.1", "R3"));
    EXPECT_FALSE(acl::nat_outside_global_match(app, marked, "UA", "UA", "10.9.9.9", "R3"));
}

TEST_F(NatLab, ShowIpNatTranslations) {
    address("R1", "serial0", "10.0.0.1");
    config("R1", {"access-list 1 permit 192.168.1.0 0.0.0.255", "ip nat inside source static 192.168.1.10 200.0.0.10",
                  "ip nat outside source static 10.1.1.5 192.168.1.5",
                  "ip nat pool P 200.0.0.20 200.0.0.30 netmask 255.255.255.0", "ip nat inside source list 1 pool P"});
    on("R1", "#");
    type("show ip nat translations");
    EXPECT_EQ(app.state.out.page_buffer,
              "Pro    Inside global     Inside local      Outside local     Outside global\r\n"
              "---    200.0.0.10        192.168.1.10      ---               ---\r\n"
              "---    ---               ---               10.1.1.5          192.168.1.5\r\n"
              "---    200.0.0.20        192.168.1.0       ---               ---\r\n");
    on("R2", "#");
    type("show ip nat translations");
    EXPECT_EQ(app.state.out.page_buffer, "Pro    Inside global     Inside local      Outside local     Outside global\r\n");

    // A pool whose binding was removed translates nobody: no line for it.
    config("R1", {"no ip nat inside source list 1 pool P"});
    on("R1", "#");
    type("show ip nat translations");
    EXPECT_EQ(app.state.out.page_buffer,
              "Pro    Inside global     Inside local      Outside local     Outside global\r\n"
              "---    200.0.0.10        192.168.1.10      ---               ---\r\n"
              "---    ---               ---               10.1.1.5          192.168.1.5\r\n");
}

// Overload on an interface, as the course types it: every host the list
// permits leaves through the interface's address, the translations list each
// host that sent, and the no form takes the binding and its translations away.
TEST_F(NatLab, OverloadOnAnInterfaceTranslatesEveryPermittedHost) {
    open_exported_file(app, VELMORA_PATNET);
    iface("R1", "ethernet0", {"no shutdown", "ip nat inside"});
    iface("R1", "serial0", {"clock rate 64000", "no shutdown", "ip nat outside"});
    iface("R2", "serial0", {"no shutdown"});
    iface("R2", "ethernet0", {"no shutdown"});
    config("R1", {"ip route 0.0.0.0 0.0.0.0 200.1.1.2", "access-list 1 permit 10.1.1.0 0.0.0.255",
                  "ip nat inside source list 1 interface serial 0 overload"});
    auto from = [&](const std::string& host, const std::string& target) {
        on(host, ":");
        return type("ping " + target);
    };
    auto translations = [&] {
        on("R1", "#");
        type("show ip nat translations");
        return app.state.out.page_buffer;
    };
    const std::string head = "Pro    Inside global     Inside local      Outside local     Outside global\r\n";
    const std::string pc1 = "---    200.1.1.1         10.1.1.10         ---               ---\r\n";
    const std::string pc2 = "---    200.1.1.1         10.1.1.11         ---               ---\r\n";
    EXPECT_EQ(translations(), head) << "nobody has sent yet";

    struct Case {
        const char* host;
        const char* target;
        bool reached;
        std::string listed;  // the translations afterwards
    } cases[] = {
        {"PC1", "198.51.100.10", true, head + pc1},
        {"PC1", "200.1.1.2", true, head + pc1},
        {"PC2", "198.51.100.10", true, head + pc1 + pc2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(from(c.host, c.target), c.reached ? ping_ok(c.target) : ping_failed(c.target)) << c.host;
        EXPECT_EQ(translations(), c.listed) << c.host << " to " << c.target;
    }

    // A list that permits PC1 alone leaves PC2 without a way out.
    config("R1", {"no access-list 1", "access-list 1 permit host 10.1.1.10"});
    EXPECT_EQ(from("PC1", "198.51.100.10"), ping_ok("198.51.100.10"));
    EXPECT_EQ(from("PC2", "198.51.100.10"), ping_failed("198.51.100.10"));

    // The no form, with the words of the add form.
    config("R1", {"no ip nat inside source list 1 interface serial 0 overload"});
    EXPECT_EQ(translations(), head);
    EXPECT_EQ(rows("SELECT pool_name FROM nat_pool"), "");
}

// The translated source travels on with the packet: the access lists of
// the routers beyond judge the inside-global address, on the way there and
// on the way back.
TEST_F(NatLab, LaterRoutersJudgeTheTranslatedSource) {
    const std::vector<std::string> pair = {"ip nat inside source static 10.1.1.10 200.1.1.3"};
    const std::vector<std::string> pool = {"access-list 2 permit 10.1.1.0 0.0.0.255",
                                           "ip nat pool P 200.1.1.4 200.1.1.6 netmask 255.255.255.248",
                                           "ip nat inside source list 2 pool P"};
    struct Case {
        const char* name;
        std::vector<std::string> r1;  // R1's translation
        std::vector<std::string> r2;  // R2's list
        const char* group;            // applied on R2's serial0
        bool reached;
    } cases[] = {
        {"no list", pair, {}, nullptr, true},
        {"the pair's global address denied", pair, {"access-list 1 deny host 200.1.1.3", "access-list 1 permit any"},
         "ip access-group 1 in", false},
        {"R1's own exit address denied", pair, {"access-list 1 deny host 200.1.1.1", "access-list 1 permit any"},
         "ip access-group 1 in", true},
        {"the reply to the global address denied",
         pair,
         {"access-list 101 deny icmp any host 200.1.1.3", "access-list 101 permit ip any any"},
         "ip access-group 101 out",
         false},
        {"the pool's address denied", pool, {"access-list 1 deny host 200.1.1.4", "access-list 1 permit any"},
         "ip access-group 1 in", false},
        {"the pool, another address denied", pool, {"access-list 1 deny host 200.1.1.3", "access-list 1 permit any"},
         "ip access-group 1 in", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open_exported_file(app, VELMORA_PATNET);
        iface("R1", "ethernet0", {"no shutdown", "ip nat inside"});
        iface("R1", "serial0", {"clock rate 64000", "no shutdown", "ip nat outside"});
        iface("R2", "ethernet0", {"no shutdown"});
        iface("R2", "serial0", {"no shutdown"});
        config("R1", {"ip route 0.0.0.0 0.0.0.0 200.1.1.2"});
        for (const std::string& l : c.r1) config("R1", {l});
        for (const std::string& l : c.r2) config("R2", {l});
        if (c.group) iface("R2", "serial0", {c.group});
        on("PC1", ":");
        const std::string target = "198.51.100.10";
        EXPECT_EQ(type("ping " + target), c.reached ? ping_ok(target) : ping_failed(target));
    }
}

// Over seeded rounds on the chain WS1 - R1 - R2 - R3: R1 translates WS1
// by a static pair or a pool, and standard lists on the way there (R2's
// serial0 in, its serial1 out, R3's serial0 in) and an extended list on the
// way back (R2's serial0 out) deny one address each. A device's answer: the
// ping fails exactly when a list denies the translated source, there or as
// the reply's destination; WS1's own address and R1's exit address are
// never what the later routers see.
TEST_F(NatLab, TranslatedSourceAgainstAReferenceOverGeneratedRounds) {
    std::mt19937 rng(5813);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    int reached = 0, refused = 0;
    for (int round = 0; round < 50; ++round) {
        ASSERT_TRUE(set_default(app));
        translating_router();
        config("R1", {"ip route 20.0.0.0 255.255.255.0 10.0.0.2"});
        config("R3", {"ip route 10.0.0.0 255.255.255.0 20.0.0.1"});
        std::string global;
        if (pick(2) == 0) {
            global = "10.0.0." + std::to_string(10 + pick(8));
            config("R1", {"ip nat inside source static 192.168.1.10 " + global});
        } else {
            const int first = 20 + pick(8);
            global = "10.0.0." + std::to_string(first);
            config("R1", {"access-list 5 permit 192.168.1.0 0.0.0.255",
                          "ip nat pool P " + global + " 10.0.0.30 netmask 255.255.255.0",
                          "ip nat inside source list 5 pool P"});
        }
        // The addresses a list may deny: the translated source, R1's exit,
        // WS1's own and one nobody uses.
        const std::vector<std::string> candidates = {global, "10.0.0.1", "192.168.1.10", "10.0.0.99"};
        bool expected = true;
        std::string trace;
        struct Place {
            const char *device, *interface, *group;
            int list;
        } places[] = {{"R2", "serial0", "in", 1}, {"R2", "serial1", "out", 2}, {"R3", "serial0", "in", 3}};
        for (const Place& at : places) {
            if (pick(2) == 0) continue;
            const std::string denied = candidates[static_cast<std::size_t>(pick(4))];
            const std::string list = std::to_string(at.list);
            config(at.device, {"access-list " + list + " deny host " + denied, "access-list " + list + " permit any"});
            iface(at.device, at.interface, {std::string("ip access-group ") + list + " " + at.group});
            expected = expected && denied != global;
            trace += std::string(at.device) + " " + at.interface + " " + at.group + " denies " + denied + "; ";
        }
        if (pick(2) == 0) {
            const std::string denied = candidates[static_cast<std::size_t>(pick(4))];
            config("R2", {"access-list 101 deny icmp any host " + denied, "access-list 101 permit ip any any"});
            iface("R2", "serial0", {"ip access-group 101 out"});
            expected = expected && denied != global;
            trace += "R2 serial0 out denies replies to " + denied;
        }
        SCOPED_TRACE(fmt::format("round {}: translated to {}; {}", round, global, trace));
        EXPECT_EQ(ping("WS1", "20.0.0.2"), expected ? ping_ok("20.0.0.2") : ping_failed("20.0.0.2"));
        (expected ? reached : refused) += 1;
    }
    EXPECT_GT(reached, 10);
    EXPECT_GT(refused, 10);
}

}  // namespace
}  // namespace velmora::test
