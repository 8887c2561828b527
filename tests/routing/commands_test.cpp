// Network statements, router removal, EIGRP AS numbers, OSPF stub areas and
// virtual links, typed at the console of the default lab.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>

#include "common/ipv4.h"
#include "common/routesource.h"
#include "lab.h"
#include "networkfiles/loaders.h"

using namespace velmora;

namespace {

class Commands : public test::RoutingLab {
protected:
    // R1: serial0 10.1.1.1/24, serial1 10.2.2.1/24, ethernet0 192.168.1.1/24.
    void r1_addressed() {
        address("R1", "serial0", "10.1.1.1");
        address("R1", "serial1", "10.2.2.1");
        address("R1", "ethernet0", "192.168.1.1");
    }
    // The routing sections of show running-config on the console device:
    // from the first "router" line on.
    std::vector<std::string> router_sections() {
        const auto config = show("show running-config");
        auto first = std::find_if(config.begin(), config.end(),
                                  [](const std::string& l) { return l.rfind("router ", 0) == 0; });
        return {first, config.end()};
    }
    // The "network" lines of those sections.
    std::vector<std::string> network_lines() {
        std::vector<std::string> out;
        for (const auto& l : router_sections())
            if (l.rfind("network ", 0) == 0) out.push_back(l);
        return out;
    }
    // What show ip protocols lists under "Routing for Networks:", every
    // process in turn.
    std::vector<std::string> protocol_networks() {
        std::vector<std::string> out;
        bool networks = false;
        for (const auto& l : show("show ip protocols")) {
            if (l == "Routing for Networks:") networks = true;
            else if (l.rfind("Routing Protocol is", 0) == 0 || l.rfind("Distance:", 0) == 0) networks = false;
            else if (networks) out.push_back(l);
        }
        return out;
    }
};

using Lines = std::vector<std::string>;

TEST(NetworkAddress, AndsEachOctet) {
    struct Case {
        const char *address, *mask, *network;
    } cases[] = {
        {"192.168.1.77", "255.255.255.192", "192.168.1.64"},
        {"10.1.1.1", "255.0.0.0", "10.0.0.0"},
        {"172.16.200.9", "255.255.240.0", "172.16.192.0"},
        {"010.001.1.9", "255.255.255.255", "10.1.1.9"},  // written without leading zeros
        {"UA", "255.0.0.0", ""},
        {"10.1.1", "255.0.0.0", ""},
        {"10.1.1.1", "", ""},
        {"10.1.1.256", "255.255.255.0", ""},
        {"10.1.1.1.1", "255.255.255.0", ""},
        {"10..1.1", "255.255.255.0", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(network_text(c.address, c.mask), c.network) << c.address << " " << c.mask;
}

// Which interfaces a network statement covers, per protocol. R1 has serial0
// 10.1.1.1/24, serial1 10.2.2.1/24 and ethernet0 192.168.1.1/24.
TEST_F(Commands, NetworkStatementsCoverInterfacesAsDevicesMatchThem) {
    struct Case {
        const char *process, *statement, *table;
        bool serial0, serial1, ethernet0;
    } cases[] = {
        // RIP and EIGRP's short form: the classful network of the address.
        {"rip", "network 10.0.0.0", "route_ip", true, true, false},
        {"rip", "network 10.1.1.0", "route_ip", true, true, false},
        {"rip", "network 192.168.1.0", "route_ip", false, false, true},
        {"rip", "network 172.16.0.0", "route_ip", false, false, false},
        {"eigrp 100", "network 10.0.0.0", "eigrp_ip", true, true, false},
        // EIGRP and OSPF with a wildcard: the bits the wildcard keeps.
        {"eigrp 100", "network 10.1.1.0 0.0.0.255", "eigrp_ip", true, false, false},
        {"eigrp 100", "network 10.1.1.1 0.0.0.0", "eigrp_ip", true, false, false},
        {"eigrp 100", "network 10.0.0.0 0.255.255.255", "eigrp_ip", true, true, false},
        {"ospf 1", "network 10.0.0.0 0.255.255.255 area 0", "ospf_ip", true, true, false},
        {"ospf 1", "network 10.1.1.1 0.0.0.0 area 0", "ospf_ip", true, false, false},
        {"ospf 1", "network 10.1.1.2 0.0.0.0 area 0", "ospf_ip", false, false, false},
        {"ospf 1", "network 192.168.0.0 0.0.255.255 area 1", "ospf_ip", false, false, true},
        {"ospf 1", "network 0.0.0.0 255.255.255.255 area 0", "ospf_ip", true, true, true},
        // BGP announces a network equal to the interface's own.
        {"bgp 64511", "network 10.2.2.0", "bgp_ip", false, true, false},
        {"bgp 64511", "network 10.0.0.0", "bgp_ip", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.process) + ": " + c.statement);
        ASSERT_TRUE(set_default(app));
        address("R1", "serial0", "10.1.1.1");
        address("R1", "serial1", "10.2.2.1");
        address("R1", "ethernet0", "192.168.1.1");
        router("R1", c.process, {c.statement});
        const std::string letter(1, c.table[0]);
        const bool bgp = std::string(c.table) == "bgp_ip";
        auto marked = [&](const char* int_name) {
            return q(std::string("SELECT i.nw_protocol FROM ") + c.table + "_def i JOIN " + (bgp ? "bgp_dev_def" : "rout_dev_def") +
                     " d ON d.dev_no = i.ref WHERE d.dev_name = 'R1' AND i.int_name = ?1 ORDER BY i.rowid",
                     {std::string(int_name)}) == letter;
        };
        EXPECT_EQ(marked("serial0"), c.serial0);
        EXPECT_EQ(marked("serial1"), c.serial1);
        EXPECT_EQ(marked("ethernet0"), c.ethernet0);
    }
}

TEST_F(Commands, NetworkStatementsRefuseWhatTheProtocolDoesNotTake) {
    address("R1", "serial0", "10.1.1.1");
    // A wildcard under RIP is refused; OSPF needs its area.
    on("R1", "(config-router)#");
    app.state.mode.router_protocol = RouteSource::rip;
    EXPECT_EQ(type("network 10.1.1.0 0.0.0.255"), "Command Not Found");
    EXPECT_EQ(type("network 10.1.1.0 0.0.0.255 area 0"), "Command Not Found");
    app.state.mode.router_protocol = RouteSource::ospf;
    EXPECT_EQ(type("network 10.1.1.0 0.0.0.255"), "incomplete command");
    EXPECT_EQ(type("no network 10.1.1.0 0.0.0.255"), "incomplete command");
    EXPECT_EQ(view("route_ip", "R1", "serial0", "nw_protocol"), "d");
    EXPECT_EQ(view("ospf_ip", "R1", "serial0", "nw_protocol"), "d");
    EXPECT_EQ(q("SELECT count(*) FROM route_ip_def WHERE ip = 'UA' AND nw_protocol <> 'd'"), "0");
    // EIGRP's form with a wildcard is taken off as it was typed.
    router("R1", "eigrp 100", {"network 10.1.1.0 0.0.0.255"});
    EXPECT_EQ(view("eigrp_ip", "R1", "serial0", "nw_protocol"), "e");
    router("R1", "eigrp 100", {"no network 10.1.1.0 0.0.0.255"});
    EXPECT_EQ(view("eigrp_ip", "R1", "serial0", "nw_protocol"), "d");
}

// no network takes back that one statement: an interface stays in the
// process while another remaining statement covers it, the other statements
// stay as typed, and the EIGRP AS stays.
TEST_F(Commands, NoNetworkTakesBackOneStatement) {
    struct Case {
        const char* process;
        const char* table;
        std::vector<std::string> statements;
        const char* removal;
        bool serial0, serial1, ethernet0;  // still running after the removal
        Lines config;                      // the network lines of show running-config after it
    } cases[] = {
        {"rip", "route_ip", {"network 10.0.0.0", "network 192.168.1.0"}, "no network 192.168.1.0", true, true, false,
         {"network 10.0.0.0"}},
        {"rip", "route_ip", {"network 10.0.0.0", "network 192.168.1.0"}, "no network 10.0.0.0", false, false, true,
         {"network 192.168.1.0"}},
        {"rip", "route_ip", {"network 10.0.0.0"}, "no network 172.16.0.0", true, true, false, {"network 10.0.0.0"}},
        {"eigrp 100", "eigrp_ip", {"network 10.1.1.0 0.0.0.255", "network 10.2.2.0 0.0.0.255", "network 192.168.1.0"},
         "no network 10.2.2.0 0.0.0.255", true, false, true, {"network 10.1.1.0 0.0.0.255", "network 192.168.1.0"}},
        {"eigrp 100", "eigrp_ip", {"network 10.0.0.0", "network 192.168.1.0"}, "no network 10.0.0.0", false, false,
         true, {"network 192.168.1.0"}},
        {"ospf 1", "ospf_ip",
         {"network 10.1.1.1 0.0.0.0 area 0", "network 10.2.2.0 0.0.0.255 area 0", "network 192.168.1.0 0.0.0.255 area 1"},
         "no network 10.1.1.1 0.0.0.0 area 0", false, true, true,
         {"network 10.2.2.0 0.0.0.255 area 0", "network 192.168.1.0 0.0.0.255 area 1"}},
        {"ospf 1", "ospf_ip", {"network 10.0.0.0 0.255.255.255 area 0", "network 192.168.1.0 0.0.0.255 area 0"},
         "no network 10.0.0.0 0.255.255.255 area 0", false, false, true, {"network 192.168.1.0 0.0.0.255 area 0"}},
        // Overlapping statements: what the other one covers keeps running.
        {"ospf 1", "ospf_ip", {"network 10.0.0.0 0.255.255.255 area 0", "network 10.1.1.0 0.0.0.255 area 0"},
         "no network 10.0.0.0 0.255.255.255 area 0", true, false, false, {"network 10.1.1.0 0.0.0.255 area 0"}},
        {"ospf 1", "ospf_ip", {"network 10.0.0.0 0.255.255.255 area 0", "network 10.1.1.0 0.0.0.255 area 0"},
         "no network 10.1.1.0 0.0.0.255 area 0", true, true, false, {"network 10.0.0.0 0.255.255.255 area 0"}},
        {"eigrp 100", "eigrp_ip", {"network 10.0.0.0", "network 10.1.1.0 0.0.0.255"}, "no network 10.0.0.0", true,
         false, false, {"network 10.1.1.0 0.0.0.255"}},
        {"eigrp 100", "eigrp_ip", {"network 10.1.1.0 0.0.0.255", "network 10.0.0.0"}, "no network 10.1.1.0 0.0.0.255",
         true, true, false, {"network 10.0.0.0"}},
        // The statement taken back is the one covering the same addresses,
        // whatever address it was typed with.
        {"eigrp 100", "eigrp_ip", {"network 10.1.1.0", "network 192.168.1.0"}, "no network 10.0.0.0", false, false,
         true, {"network 192.168.1.0"}},
        {"ospf 1", "ospf_ip", {"network 10.1.1.1 0.0.0.255 area 0"}, "no network 10.1.1.0 0.0.0.255 area 0", false,
         false, false, {}},
        // A statement the process does not have takes nothing back.
        {"ospf 1", "ospf_ip", {"network 10.0.0.0 0.255.255.255 area 0"}, "no network 10.1.1.0 0.0.0.255 area 0", true,
         true, false, {"network 10.0.0.0 0.255.255.255 area 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.process) + ": " + c.removal);
        ASSERT_TRUE(set_default(app));
        app.db.exec("DELETE FROM eigrp_asnum");
        r1_addressed();
        on("R1", "(config)#");
        ok({std::string("router ") + c.process});
        for (const auto& st : c.statements) ok({st});
        ok({c.removal, "exit"});
        const std::string letter(1, c.table[0]);
        EXPECT_EQ(view(c.table, "R1", "serial0", "nw_protocol") == letter, c.serial0);
        EXPECT_EQ(view(c.table, "R1", "serial1", "nw_protocol") == letter, c.serial1);
        EXPECT_EQ(view(c.table, "R1", "ethernet0", "nw_protocol") == letter, c.ethernet0);
        if (std::string(c.table) == "eigrp_ip") EXPECT_EQ(eigrp_as_of_device(app, "R1"), 100);
        EXPECT_EQ(network_lines(), c.config);
    }
}

// An interface two OSPF statements cover keeps running when one goes, in the
// area of the one that stays.
TEST_F(Commands, AnOverlappingOspfStatementKeepsItsArea) {
    three_routers();
    router("R1", "ospf 1", {"network 10.0.0.0 0.255.255.255 area 0", "network 10.1.1.0 0.0.0.255 area 1"});
    EXPECT_EQ(view("ospf_ip", "R1", "serial0", "int_area_num"), "1");
    EXPECT_EQ(view("ospf_ip", "R2", "serial0", "nxt_int_area_num"), "1");
    router("R1", "ospf 1", {"no network 10.1.1.0 0.0.0.255 area 1"});
    EXPECT_EQ(view("ospf_ip", "R1", "serial0", "nw_protocol"), "o");
    EXPECT_EQ(view("ospf_ip", "R1", "serial0", "int_area_num"), "0");
    EXPECT_EQ(view("ospf_ip", "R2", "serial0", "nxt_int_area_num"), "0");
    on("R1", "#");
    EXPECT_EQ(network_lines(), Lines{"network 10.0.0.0 0.255.255.255 area 0"});
}

// OSPF and EIGRP list their network statements in typed order in show
// running-config and show ip protocols, each address with the bits its
// statement ignores cleared (EIGRP's short form reads as its classful
// network); RIP lists its classful networks; a process without statements
// lists nothing.
TEST_F(Commands, NetworkStatementsAreListedInTypedOrder) {
    struct Case {
        const char* process;
        std::vector<std::string> statements;
        Lines config;     // show running-config, from the first router line on
        Lines protocols;  // show ip protocols, under "Routing for Networks:"
    } cases[] = {
        {"ospf 1",
         {"network 10.0.0.0 0.255.255.255 area 0"},
         {"router OSPF 1", "network 10.0.0.0 0.255.255.255 area 0"},
         {"10.0.0.0 0.255.255.255 area 0"}},
        {"ospf 1",
         {"network 192.168.1.0 0.0.0.255 area 1", "network 10.1.1.1 0.0.0.0 area 0"},
         {"router OSPF 1", "network 192.168.1.0 0.0.0.255 area 1", "network 10.1.1.1 0.0.0.0 area 0"},
         {"192.168.1.0 0.0.0.255 area 1", "10.1.1.1 0.0.0.0 area 0"}},
        // The same statement again is one statement, in the area typed last.
        {"ospf 1",
         {"network 10.1.1.1 0.0.0.255 area 0", "network 10.2.2.0 0.0.0.255 area 0", "network 10.1.1.0 0.0.0.255 area 2"},
         {"router OSPF 1", "network 10.1.1.0 0.0.0.255 area 2", "network 10.2.2.0 0.0.0.255 area 0"},
         {"10.1.1.0 0.0.0.255 area 2", "10.2.2.0 0.0.0.255 area 0"}},
        {"ospf 1",
         {"network 10.1.1.77 0.0.255.255 area 0"},
         {"router OSPF 1", "network 10.1.0.0 0.0.255.255 area 0"},
         {"10.1.0.0 0.0.255.255 area 0"}},
        // A statement that covers no interface is kept all the same.
        {"ospf 1",
         {"network 172.16.0.0 0.0.255.255 area 0"},
         {"router OSPF 1", "network 172.16.0.0 0.0.255.255 area 0"},
         {"172.16.0.0 0.0.255.255 area 0"}},
        {"eigrp 100", {"network 10.0.0.0"}, {"router eigrp 100", "network 10.0.0.0"}, {"10.0.0.0"}},
        {"eigrp 100",
         {"network 10.1.1.0 0.0.0.255", "network 192.168.1.0"},
         {"router eigrp 100", "network 10.1.1.0 0.0.0.255", "network 192.168.1.0"},
         {"10.1.1.0 0.0.0.255", "192.168.1.0"}},
        // Two addresses of one classful network are one EIGRP statement, the
        // classful network.
        {"eigrp 100",
         {"network 10.1.1.0", "network 10.2.2.0", "network 10.0.0.0 0.255.255.255"},
         {"router eigrp 100", "network 10.0.0.0"},
         {"10.0.0.0"}},
        {"eigrp 100",
         {"network 10.1.1.9 0.0.0.255"},
         {"router eigrp 100", "network 10.1.1.0 0.0.0.255"},
         {"10.1.1.0 0.0.0.255"}},
        // RIP: the classful networks of its statements, in address order.
        {"rip",
         {"network 192.168.1.0", "network 10.1.1.0"},
         {"router rip", "network 10.0.0.0", "network 192.168.1.0"},
         {"192.168.1.0", "10.0.0.0"}},
        {"ospf 1", {}, {}, {}},
        {"eigrp 100", {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.process) + (c.statements.empty() ? "" : ": " + c.statements.front()));
        ASSERT_TRUE(set_default(app));
        app.db.exec("DELETE FROM eigrp_asnum");
        r1_addressed();
        on("R1", "(config)#");
        ok({std::string("router ") + c.process});
        for (const auto& st : c.statements) ok({st});
        ok({"exit"});
        EXPECT_EQ(router_sections(), c.config);
        EXPECT_EQ(protocol_networks(), c.protocols);
    }
}

// no router takes the process's statements with it; the other processes
// keep theirs.
TEST_F(Commands, RemovingTheRouterRemovesItsStatements) {
    r1_addressed();
    router("R1", "eigrp 100", {"network 10.1.1.0 0.0.0.255"});
    router("R1", "ospf 1", {"network 10.0.0.0 0.255.255.255 area 0", "network 192.168.1.1 0.0.0.0 area 1"});
    on("R1", "(config)#");
    ok({"no router ospf 1"});
    EXPECT_EQ(router_sections(), (Lines{"router eigrp 100", "network 10.1.1.0 0.0.0.255"}));
    // A new process starts with no statement of the old one.
    router("R1", "ospf 1", {"network 10.2.2.0 0.0.0.255 area 0"});
    EXPECT_EQ(network_lines(), (Lines{"network 10.1.1.0 0.0.0.255", "network 10.2.2.0 0.0.0.255 area 0"}));
    EXPECT_EQ(view("ospf_ip", "R1", "serial0", "nw_protocol"), "d");
    on("R1", "(config)#");
    ok({"no router eigrp 100", "no router ospf 1"});
    EXPECT_EQ(router_sections(), Lines{});
    EXPECT_EQ(q("SELECT count(*) FROM router_network"), "0");
}

// The statements travel with a saved configuration. A file saved without
// them (an older one) lists what runs from the interfaces: no network takes
// back what the typed statement covers, and the first statement typed keeps
// the listed ones beside itself.
TEST_F(Commands, StatementsTravelWithTheSavedConfiguration) {
    r1_addressed();
    router("R1", "ospf 1", {"network 10.0.0.0 0.255.255.255 area 0", "network 192.168.1.1 0.0.0.0 area 1"});
    router("R1", "eigrp 100", {"network 10.1.1.0 0.0.0.255"});
    on("R1", "#");
    const Lines typed = router_sections();
    const Lines networks = protocol_networks();
    ASSERT_EQ(typed, (Lines{"router eigrp 100", "network 10.1.1.0 0.0.0.255", "router OSPF 1",
                            "network 10.0.0.0 0.255.255.255 area 0", "network 192.168.1.1 0.0.0.0 area 1"}));

    const std::filesystem::path saved = env.root() / "net.con";
    save_config(app, saved);
    load_config(app, saved);
    on("R1", "#");
    EXPECT_EQ(router_sections(), typed);
    EXPECT_EQ(protocol_networks(), networks);

    // Without the section: the file as an older build wrote it.
    std::string text;
    {
        std::ifstream in(saved, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const auto at = text.find("\r\nrouter network information\r\n");
    ASSERT_NE(at, std::string::npos);
    text.erase(at + 2);
    const std::filesystem::path older = env.root() / "older.con";
    std::ofstream(older, std::ios::binary) << text;
    load_config(app, older);
    on("R1", "#");
    // (interface order: ethernet0, serial0, serial1)
    EXPECT_EQ(router_sections(),
              (Lines{"router eigrp 100", "network 10.1.1.0", "router OSPF 1", "network 192.168.1.0 0.0.0.255 area 1",
                     "network 10.1.1.0 0.0.0.255 area 0", "network 10.2.2.0 0.0.0.255 area 0"}));
    EXPECT_EQ(protocol_networks(), (Lines{"10.1.1.0", "192.168.1.0", "10.1.1.0", "10.2.2.0"}));
    router("R1", "eigrp 100", {"no network 10.0.0.0"});
    EXPECT_EQ(q("SELECT nw_protocol FROM eigrp_ip i JOIN rout_dev d ON d.dev_no = i.ref "
                "WHERE d.dev_name = 'R1' AND i.int_name = 'serial0'"),
              "d");
    router("R1", "ospf 1", {"network 172.16.0.0 0.0.255.255 area 2"});
    on("R1", "#");
    EXPECT_EQ(router_sections(),
              (Lines{"router OSPF 1", "network 192.168.1.0 0.0.0.255 area 1",
                     "network 10.1.1.0 0.0.0.255 area 0", "network 10.2.2.0 0.0.0.255 area 0",
                     "network 172.16.0.0 0.0.255.255 area 2"}));
    router("R1", "ospf 1", {"no network 10.2.2.0 0.0.0.255 area 0"});
    EXPECT_EQ(q("SELECT nw_protocol FROM ospf_ip i JOIN rout_dev d ON d.dev_no = i.ref "
                "WHERE d.dev_name = 'R1' AND i.int_name = 'serial1'"),
              "d");
    EXPECT_EQ(q("SELECT nw_protocol FROM ospf_ip i JOIN rout_dev d ON d.dev_no = i.ref "
                "WHERE d.dev_name = 'R1' AND i.int_name = 'serial0'"),
              "o");
}

TEST_F(Commands, RipOverAClassfulNetworkRunsOnEveryInterfaceInside) {
    address("R1", "serial0", "10.1.1.1");
    address("R1", "serial1", "10.2.2.1");
    router("R1", "rip", {"network 10.0.0.0"});
    on("R1", "#");
    const auto out = show("show ip protocols");
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.front(), "Routing Protocol is rip");
    // Both interfaces run RIP (no version: sends 1, takes 1 and 2); the
    // network reads as typed, once.
    EXPECT_NE(std::find(out.begin(), out.end(), "serial0     1     1 2  trees "), out.end());
    EXPECT_NE(std::find(out.begin(), out.end(), "serial1     1     1 2  trees "), out.end());
    EXPECT_EQ(std::count(out.begin(), out.end(), "10.0.0.0"), 1);
    EXPECT_EQ(std::find(out.begin(), out.end(), "10.1.1.0"), out.end());
}

// OSPF areas: the area of each interface, the neighbour's view of it and
// the backbone flags, for the statement orders a learner may use.
TEST_F(Commands, OspfAreasAndBackboneFlags) {
    three_routers();
    struct Step {
        const char* device;
        const char* line;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        // serial1 of R2 (area 1 in every case): its own and R3's far-end flag.
        const char *r2_s1_connected, *r3_s0_far_connected;
    } cases[] = {
        {"area 0 first, then area 1 on the same router",
         {{"R2", "network 10.1.1.0 0.0.0.255 area 0"}, {"R2", "network 10.2.2.0 0.0.0.255 area 1"}}, "1", "1"},
        {"area 1 first, then area 0 on the same router",
         {{"R2", "network 10.2.2.0 0.0.0.255 area 1"}, {"R2", "network 10.1.1.0 0.0.0.255 area 0"}}, "1", "1"},
        {"area 1 on a router without area 0, its neighbour later in area 1 too",
         {{"R3", "network 10.2.2.0 0.0.0.255 area 1"}, {"R2", "network 10.2.2.0 0.0.0.255 area 1"}}, "0", "0"},
        {"area 1 joins an area already connected",
         {{"R2", "network 10.1.1.0 0.0.0.255 area 0"},
          {"R2", "network 10.2.2.0 0.0.0.255 area 1"},
          {"R3", "network 10.2.2.0 0.0.0.255 area 1"}},
         "1", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(set_default(app));
        three_routers();
        for (const auto& s : c.steps) router(s.device, "ospf 1", {s.line});
        EXPECT_EQ(view("ospf_ip", "R2", "serial1", "int_area_num"), "1");
        EXPECT_EQ(view("ospf_ip", "R2", "serial1", "con_to_backbone"), c.r2_s1_connected);
        EXPECT_EQ(view("ospf_ip", "R3", "serial0", "nxt_int_area_num"), "1");
        EXPECT_EQ(view("ospf_ip", "R3", "serial0", "nxt_con_to_backbone"), c.r3_s0_far_connected);
    }
    // The neighbour learns the area of this side; area 0 counts as connected.
    ASSERT_TRUE(set_default(app));
    three_routers();
    router("R2", "ospf 1", {"network 10.1.1.0 0.0.0.255 area 0"});
    EXPECT_EQ(view("ospf_ip", "R1", "serial0", "nxt_int_area_num"), "0");
    EXPECT_EQ(view("ospf_ip", "R1", "serial0", "nxt_con_to_backbone"), "1");
    EXPECT_EQ(view("ospf_ip", "R2", "serial0", "con_to_backbone"), "1");
    EXPECT_EQ(view("ospf_ip", "R2", "serial0", "nw_protocol"), "o");
    // A line without its area is refused before anything changes.
    on("R2", "(config-router)#");
    app.state.mode.router_protocol = RouteSource::ospf;
    EXPECT_EQ(type("network 10.2.2.0 0.0.0.255"), "incomplete command");
    EXPECT_EQ(view("ospf_ip", "R2", "serial1", "nw_protocol"), "d");
}

TEST_F(Commands, RemovalTakesTheProtocolOffTheRouter) {
    three_routers();
    app.db.exec("INSERT INTO nat_inout_def (ref, in_gl_rprot, out_gl_rprot) VALUES (1, 'r', 'o'), (2, 'r', 'r')");
    app.db.exec("INSERT INTO nat_pool (pool_name, glob_port, dev_ref) VALUES ('p', 'e', 1)");
    router("R1", "rip", {"network 10.1.1.0", "network 192.168.1.0"});
    router("R2", "rip", {"network 10.1.1.0"});
    router("R1", "ospf 1", {"network 10.1.1.0 0.0.0.255 area 0"});
    router("R1", "eigrp 100", {"network 10.1.1.0"});
    router("R1", "eigrp 200", {});

    // no network takes back the interfaces of its own statement only: one
    // that covers no interface changes nothing; when the last is taken back
    // the NAT protocol marks reset as for the router's removal.
    router("R1", "rip", {"no network 172.16.0.0"});
    EXPECT_EQ(view("route_ip", "R1", "serial0", "nw_protocol"), "r");
    EXPECT_EQ(q("SELECT in_gl_rprot || out_gl_rprot FROM nat_inout_def WHERE ref = 1"), "ro");
    router("R1", "rip", {"no network 10.1.1.0"});
    EXPECT_EQ(view("route_ip", "R1", "serial0", "nw_protocol"), "d");
    EXPECT_EQ(view("route_ip", "R1", "ethernet0", "nw_protocol"), "r");
    EXPECT_EQ(q("SELECT glob_port FROM nat_pool"), "e");
    router("R1", "rip", {"no network 192.168.1.0"});
    EXPECT_EQ(view("route_ip", "R1", "ethernet0", "nw_protocol"), "d");
    EXPECT_EQ(view("route_ip", "R2", "serial0", "nw_protocol"), "r");
    EXPECT_EQ(q("SELECT in_gl_rprot || out_gl_rprot FROM nat_inout_def WHERE ref = 1"), "dd");
    EXPECT_EQ(q("SELECT in_gl_rprot || out_gl_rprot FROM nat_inout_def WHERE ref = 2"), "rr");
    EXPECT_EQ(q("SELECT glob_port FROM nat_pool"), "d");

    // no router ospf keeps the areas and flags; no router eigrp drops every AS row.
    on("R1", "(config)#");
    ok({"no router ospf 1"});
    EXPECT_EQ(view("ospf_ip", "R1", "serial0", "nw_protocol"), "d");
    EXPECT_EQ(view("ospf_ip", "R1", "serial0", "int_area_num"), "0");
    EXPECT_EQ(view("ospf_ip", "R1", "serial0", "con_to_backbone"), "1");
    EXPECT_EQ(q("SELECT count(*) FROM eigrp_asnum WHERE dev_no = 1"), "2");
    ok({"no router eigrp 100"});
    EXPECT_EQ(view("eigrp_ip", "R1", "serial0", "nw_protocol"), "d");
    EXPECT_EQ(q("SELECT count(*) FROM eigrp_asnum WHERE dev_no = 1"), "0");
}

// no router eigrp of an AS the router does not run leaves its process as it
// is; of one it runs, or on a router that recorded none, it takes it away.
TEST_F(Commands, NoRouterEigrpOfAnotherAs) {
    struct Case {
        const char* line;
        bool removed;
    } cases[] = {
        {"no router eigrp 200", false},
        {"no router eigrp 0100", true},
        {"no router eigrp 100", true},
        {"no router eigrp 300", true},  // the second number typed on the router
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_TRUE(set_default(app));
        r1_addressed();
        router("R1", "eigrp 100", {"network 10.1.1.0 0.0.0.255", "redistribute rip metric 1544 2000 255 1 1500"});
        router("R1", "eigrp 300", {});
        on("R1", "(config)#");
        ok({c.line});
        EXPECT_EQ(view("eigrp_ip", "R1", "serial0", "nw_protocol"), c.removed ? "d" : "e");
        EXPECT_EQ(q("SELECT count(*) FROM eigrp_asnum WHERE dev_no = 1"), c.removed ? "0" : "2");
        EXPECT_EQ(q("SELECT count(*) FROM redist_tbl WHERE ref = 1"), c.removed ? "0" : "1");
        EXPECT_EQ(router_sections().empty(), c.removed);
    }
    // A router without a recorded number (as an older file leaves it) takes
    // the process away whatever the number.
    app.db.exec("DELETE FROM eigrp_asnum");
    on("R1", "(config)#");
    ok({"router eigrp 100"});
    app.db.exec("DELETE FROM eigrp_asnum");
    ok({"network 10.1.1.0 0.0.0.255", "exit", "no router eigrp 200"});
    EXPECT_EQ(view("eigrp_ip", "R1", "serial0", "nw_protocol"), "d");
}

// A router's id under OSPF and BGP: the one typed under the router mode,
// else its greatest loopback address, else the greatest address of an
// interface whose line is up, compared as numbers.
TEST_F(Commands, RouterIdsByTheDeviceRule) {
    address("R1", "serial0", "10.0.0.1");
    address("R1", "ethernet0", "9.1.1.1");
    address("R2", "serial0", "10.0.0.2");
    router("R1", "ospf 1", {"network 10.0.0.0 0.255.255.255 area 0", "network 9.0.0.0 0.255.255.255 area 0"});
    router("R2", "ospf 1", {"network 10.0.0.0 0.255.255.255 area 0"});
    router("R1", "bgp 100", {"network 10.0.0.0"});
    const std::function<void()> none = [] {};
    struct Case {
        const char* name;
        std::function<void()> step;
        const char *ospf, *bgp;
    } cases[] = {
        {"numbers, not text (9.1.1.1 ranks below 10.0.0.1)", none, "10.0.0.1", "10.0.0.1"},
        {"an interface whose line is down does not count", [&] { address("R1", "serial1", "12.0.0.1"); }, "10.0.0.1",
         "10.0.0.1"},
        {"a loopback before the interfaces",
         [&] {
             on("R1", "(config)#");
             ok({"interface loopback 0", "ip address 1.1.1.1 255.255.255.255", "exit"});
         },
         "1.1.1.1", "1.1.1.1"},
        {"typed under router ospf", [&] { router("R1", "ospf 1", {"router-id 5.5.5.5"}); }, "5.5.5.5", "1.1.1.1"},
        {"typed under router bgp", [&] { router("R1", "bgp 100", {"router-id 6.6.6.6"}); }, "5.5.5.5", "6.6.6.6"},
        {"no router ospf takes its id away",
         [&] {
             on("R1", "(config)#");
             ok({"no router ospf 1"});
             router("R1", "ospf 1", {"network 10.0.0.0 0.255.255.255 area 0"});
         },
         "1.1.1.1", "6.6.6.6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.step();
        on("R1", "#");
        const auto ospf = show("show ip ospf");
        ASSERT_FALSE(ospf.empty());
        EXPECT_EQ(ospf[0], std::string("Routing Process \"OSPF 1\" with ID ") + c.ospf);
        EXPECT_EQ(show("show ip bgp").at(0), std::string("BGP table version is 5, local router ID is ") + c.bgp);
        // The neighbour knows R1 by the same id.
        on("R2", "#");
        const auto neighbours = show("show ip ospf neighbor");
        ASSERT_EQ(neighbours.size(), 2u);
        EXPECT_EQ(neighbours[1].substr(0, neighbours[1].find(' ')), c.ospf);
    }
    // The typed id is kept with the configuration.
    on("R1", "#");
    const auto sections = router_sections();
    EXPECT_EQ(std::count(sections.begin(), sections.end(), "router-id 6.6.6.6"), 1);
    EXPECT_EQ(std::count(sections.begin(), sections.end(), "router-id 5.5.5.5"), 0);
}

TEST_F(Commands, EigrpAsNumbers) {
    router("R1", "eigrp 100", {});
    router("R2", "eigrp 200", {});
    EXPECT_EQ(eigrp_as_of_device(app, "R1"), 100);
    EXPECT_EQ(eigrp_as_of_device(app, "R2"), 200);
    EXPECT_EQ(eigrp_as_of_device(app, "R3"), 0);
    EXPECT_EQ(eigrp_as_of_device(app, "nosuch"), 0);
    // A second number adds a row; the first one stays the router's.
    router("R1", "eigrp 300", {});
    EXPECT_EQ(eigrp_as_of_device(app, "R1"), 100);
    on("R1", "(config)#");
    ok({"no router eigrp 100"});
    router("R1", "eigrp 200", {});
    EXPECT_EQ(eigrp_as_of_device(app, "R1"), 200);
}

TEST_F(Commands, StubAreas) {
    three_routers();
    router("R1", "ospf 1", {"network 10.1.1.0 0.0.0.255 area 1"});
    router("R2", "ospf 1", {"network 10.1.1.0 0.0.0.255 area 1", "network 10.2.2.0 0.0.0.255 area 1"});
    router("R3", "ospf 1", {"network 10.2.2.0 0.0.0.255 area 1"});
    on("R2", "(config-router)#");
    app.state.mode.router_protocol = RouteSource::ospf;
    EXPECT_EQ(type("area 0 stub"), "Backbone area(Area 0) cannot be set as stub type");
    EXPECT_EQ(type("area 0 stub no-summary"), "Backbone area(Area 0) cannot be set as stub type");
    EXPECT_EQ(type("area 2 stub"), "");
    EXPECT_EQ(q("SELECT count(*) FROM ospf_ip_def WHERE int_area_type <> 'N'"), "0");
    EXPECT_EQ(type("area 1 stub"), "");
    EXPECT_EQ(view("ospf_ip", "R2", "serial0", "int_area_type"), "S");
    EXPECT_EQ(view("ospf_ip", "R2", "serial1", "int_area_type"), "S");
    EXPECT_EQ(view("ospf_ip", "R1", "serial0", "nxt_int_area_type"), "S");
    EXPECT_EQ(view("ospf_ip", "R3", "serial0", "nxt_int_area_type"), "S");
    EXPECT_EQ(view("ospf_ip", "R1", "serial0", "int_area_type"), "N");  // R1 is configured on its own
    EXPECT_EQ(type("area 1 stub no-summary"), "");
    EXPECT_EQ(view("ospf_ip", "R2", "serial0", "int_area_type"), "T");
}

// R1 in areas 0 and 1, R2 in areas 1 and 2: the virtual link through area 1
// connects area 2 once both ends name each other.
class VirtualLinks : public test::RoutingLab {
protected:
    void areas() {
        three_routers();
        router("R1", "ospf 1", {"network 192.168.1.0 0.0.0.255 area 0", "network 10.1.1.0 0.0.0.255 area 1"});
        router("R2", "ospf 1", {"network 10.1.1.0 0.0.0.255 area 1", "network 10.2.2.0 0.0.0.255 area 2"});
        router("R3", "ospf 1", {"network 10.2.2.0 0.0.0.255 area 2"});
    }
    std::string vlink(const std::string& device, const std::string& line) {
        on(device, "(config-router)#");
        app.state.mode.router_protocol = RouteSource::ospf;
        return type(line);
    }
    std::string dev(const std::string& device, const std::string& column) {
        return q("SELECT " + column + " FROM ospf_dev_def WHERE dev_name = ?1", {device});
    }
};

TEST_F(VirtualLinks, PairedInEitherOrder) {
    for (bool r1_first : {true, false}) {
        SCOPED_TRACE(r1_first ? "R1 first" : "R2 first");
        ASSERT_TRUE(set_default(app));
        app.state.routing.pending_virtual_links.assign(1, std::string());
        areas();
        EXPECT_EQ(view("ospf_ip", "R3", "serial0", "con_to_backbone"), "0");
        const std::string r1_id = dev("R1", "device_id"), r2_id = dev("R2", "device_id");
        ASSERT_EQ(r1_id, "192.168.1.1");
        ASSERT_EQ(r2_id, "10.2.2.1");
        const std::pair<std::string, std::string> first{r1_first ? "R1" : "R2", r1_first ? r2_id : r1_id};
        const std::pair<std::string, std::string> second{r1_first ? "R2" : "R1", r1_first ? r1_id : r2_id};
        EXPECT_EQ(vlink(first.first, "area 1 virtual-link " + first.second), "");
        EXPECT_EQ(dev("R1", "virtual_link"), "0");
        EXPECT_EQ(vlink(second.first, "area 1 virtual-link " + second.second), "");
        for (const char* d : {"R1", "R2"}) {
            EXPECT_EQ(dev(d, "virtual_link"), "1") << d;
            EXPECT_EQ(dev(d, "transit_area"), "1") << d;
        }
        EXPECT_EQ(dev("R1", "vlink_to_router"), r2_id);
        EXPECT_EQ(dev("R2", "vlink_to_router"), r1_id);
        EXPECT_EQ(view("ospf_ip", "R3", "serial0", "con_to_backbone"), "1");
        EXPECT_EQ(view("ospf_ip", "R2", "serial1", "nxt_con_to_backbone"), "1");
        EXPECT_EQ(app.state.routing.pending_virtual_links, std::vector<std::string>{""});
    }
}

TEST_F(VirtualLinks, RefusedLinksRecordNothing) {
    areas();
    // Not the peer's router id (a lower address of R2 in router-id order).
    EXPECT_EQ(vlink("R1", "area 1 virtual-link 10.1.1.2"), "");
    // An address of the console's own router, and one nobody has.
    EXPECT_EQ(vlink("R1", "area 1 virtual-link 192.168.1.1"), "");
    EXPECT_EQ(vlink("R1", "area 1 virtual-link 10.9.9.9"), "");
    // No interface of R1 in the transit area.
    EXPECT_EQ(vlink("R1", "area 2 virtual-link 10.2.2.1"), "");
    EXPECT_EQ(app.state.routing.pending_virtual_links, std::vector<std::string>{""});
    // Neither end in area 0: R2 and R3 share area 2.
    EXPECT_EQ(vlink("R2", "area 2 virtual-link 10.2.2.2"), "");
    EXPECT_EQ(app.state.routing.pending_virtual_links, std::vector<std::string>{""});
    // A stub transit area refuses with its message.
    EXPECT_EQ(vlink("R3", "area 2 stub"), "");
    EXPECT_EQ(vlink("R2", "area 2 virtual-link 10.2.2.2"), "Stub areas cannot act as transit areas");
    EXPECT_EQ(dev("R1", "virtual_link"), "0");
    EXPECT_EQ(dev("R2", "virtual_link"), "0");
}

}  // namespace
