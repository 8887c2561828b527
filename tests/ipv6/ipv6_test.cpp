// IPv6 addresses, routing protocols, shows, ping and traceroute on the default
// lab: R1 serial0 to R2 serial0, R2 serial1 to R3 serial0.
#include "interfaces/lab.h"
#include "ipv6/ipv6.h"
#include "networkfiles/loaders.h"

namespace velmora::test {
namespace {

// Fixture for driving the lab as a user would: a helper puts a router into the right mode, types a
// line, and the test then checks the reply, the page buffer or the database rows behind it. Most
// helpers change the current router and mode and leave them changed, so each one begins by
// selecting its own device and later lines act on whatever was selected last.
class Ipv6 : public IfLab {
protected:
    // Reads one column of an interface's IPv6 row. The column name is joined into the SQL because
    // a name cannot be a bound parameter, while device and interface are bound as ?1 and ?2. The
    // expected value "UA" in these tests marks a column that has not been set.
    std::string row(const std::string& device, const std::string& iface, const std::string& column) {
        return q("SELECT v." + column + " FROM IPV_Info v JOIN rout_dev_def d ON d.dev_no = v.ref "
                 "WHERE d.dev_name = ?1 AND v.int_name = ?2",
                 {device, iface});
    }
    // Ends with the interface still selected, and fails the test if the address is refused. Tests
    // of refused addresses therefore call type() directly and compare the reply.
    void address(const std::string& device, const std::string& iface, const std::string& arg) {
        interface(device, iface);
        ok("ipv6 address " + arg);
    }
    std::string show(const std::string& device, const std::string& line) {
        on(device, "#");
        // Cleared after the mode change and just before the command, so the returned text is that
        // of this one show and not what earlier commands left in the buffer.
        app.state.out.page_buffer.clear();
        type(line);
        return app.state.out.page_buffer;
    }
    // Ping, traceroute and error replies are read from the return value of type(), whereas show()
    // takes its text from the page buffer.
    std::string exec(const std::string& device, const std::string& line) {
        on(device, "#");
        return type(line);
    }
    // Switches IPv6 routing on for one router only and leaves it in global configuration mode, so
    // interface commands that follow must select their interface again.
    void routing(const std::string& device) {
        on(device, "(config)#");
        ok("ipv6 unicast-routing");
    }
    // Brings an interface up (R1 gives the clock of its serial links).
    void up(const std::string& device, const std::string& iface) {
        // The prefix test limits the clock to serial links of R1: up("R1", "ethernet0") and
        // up("R2", "serial1") send only "no shutdown".
        interface(device, iface);
        ok("no shutdown");
        if (device == "R1" && iface.rfind("serial", 0) == 0) ok("clock rate 64000");
    }
    // R1 serial0 2001:db8:1::1/64 to R2 serial0 2001:db8:1::2/64, both up.
    void serial_link() {
        // Both ends need an address and "no shutdown". The link counts as up only when neither
        // side is shut, so tests that want a working link start here.
        address("R1", "serial0", "2001:db8:1::1/64");
        address("R2", "serial0", "2001:db8:1::2/64");
        up("R1", "serial0");
        up("R2", "serial0");
    }
    // R2's end of the serial link with every group written out in four digits, the form in which
    // these tests hand addresses to ipv6_path_search.
    static constexpr const char* kR2 = "2001:0db8:0001:0000:0000:0000:0000:0002";
    // Start of a successful ping reply. Tests look for it with rfind(kReached, 0), which tries
    // position 0 only and so gives 0 for a reply that begins with it and npos otherwise.
    static constexpr const char* kReached =
        "\r\nType escape sequence to abort.\r\nSending 5,100-byte ICMP Echos to  ";
    // Tail of a failed ping or traceroute. The full reply is "Trying ", the expanded target
    // without its prefix length, and then this text.
    static constexpr const char* kUnreachable = "\r\n% Destination unreachable; gateway or host down";
};

// The generated interface id comes from one counter shared by all routers. R1 serial0 takes number
// 1, the address typed in full on R3 takes none, and R2 serial1 takes number 2.
TEST_F(Ipv6, Eui64AddressesCountAcrossTheNetwork) {
    address("R1", "serial0", "2001:db8::/64 eui-64");
    // The full address is the typed prefix padded to four groups, 2001:0db8:0000:0000, followed by
    // the interface id 0000:FEFF:FE00:0001. The link-local address below joins the same id to FE80
    // and three zero groups.
    EXPECT_EQ(row("R1", "serial0", "ip_fulladd"), "2001:0db8:0000:0000:0000:FEFF:FE00:0001");
    EXPECT_EQ(row("R1", "serial0", "interface_id"), "0000:FEFF:FE00:0001");
    EXPECT_EQ(row("R1", "serial0", "ip_entadd"), "2001:0db8:0000:0000");
    EXPECT_EQ(row("R1", "serial0", "subnet_mask"), "64");
    EXPECT_EQ(row("R1", "serial0", "link_localaddr"), "FE80:0000:0000:0000:0000:FEFF:FE00:0001");
    // Addressing one end of a cable also writes that address and its mask as the next hop in the
    // row of the interface at the other end, here R2 serial0.
    EXPECT_EQ(row("R2", "serial0", "next_hopip"), "2001:0db8:0000:0000:0000:FEFF:FE00:0001");
    EXPECT_EQ(row("R2", "serial0", "next_hopmask"), "64");

    address("R3", "serial0", "2001:db8:9::1/64");
    // An address with its host part typed out has no generated interface id, so the column stays
    // unset.
    EXPECT_EQ(row("R3", "serial0", "interface_id"), "UA");
    address("R2", "serial1", "2001:db8:5::/64 eui-64");
    EXPECT_EQ(row("R2", "serial1", "ip_fulladd"), "2001:0db8:0005:0000:0000:FEFF:FE00:0002");
}

TEST_F(Ipv6, RefusedArgumentsAndAddresses) {
    interface("R1", "serial0");
    // In turn: a prefix length of 63, a link-local address typed as a global one, eui-64 with a
    // /48 prefix, and an address without a prefix length. Each gets the same reply as an unknown
    // command.
    for (const char* line : {"ipv6 address 2001:db8::1/63", "ipv6 address fe80::1/64", "ipv6 address 2001:db8::/48 eui-64",
                             "ipv6 address 2001:db8::1"})
        EXPECT_EQ(type(line), "Command Not Found") << line;
    ok("ipv6 address 2001:db8::1/64");
    // The duplicate check ignores letter case: 2001:DB8::1 is the address just stored as
    // 2001:db8::1. It applies to the same interface as well as to other routers, as the next check
    // shows.
    EXPECT_EQ(type("ipv6 address 2001:DB8::1/64"), "This address is already assigned.Please choose another address");
    interface("R2", "serial0");
    EXPECT_EQ(type("ipv6 address 2001:db8::1/64"), "This address is already assigned.Please choose another address");
    // A refused address leaves the row untouched.
    EXPECT_EQ(row("R2", "serial0", "ip_fulladd"), "UA");

    // Puts a DHCP address straight into the table for R2, so the conflict can be tested without
    // setting up a DHCP exchange.
    app.db.exec("UPDATE dhcp_info_tbl SET ip_add = '10.0.0.1' WHERE ref = 2 AND int_name = 'ethernet0'");
    interface("R2", "ethernet0");
    EXPECT_EQ(type("ipv6 address 2001:db8:7::1/64"),
              "Address is already assigned to this interface through DHCP server,first remove that address using no "
              "ip address dhcp command");
    // The refusal comes before anything is written: not even a link-local address is given to the
    // interface.
    EXPECT_EQ(row("R2", "ethernet0", "link_localaddr"), "UA");
}

// The first "ipv6 enable" gives an interface its number and a repeat gives no new one. R1 serial0
// gets 1, R1 serial1 gets 2, serial0 again keeps 1, and R2 serial0 therefore gets 3.
TEST_F(Ipv6, LinkLocalAddressesStayAndNeverRepeat) {
    interface("R1", "serial0");
    ok("ipv6 enable");
    interface("R1", "serial1");
    ok("ipv6 enable");
    interface("R1", "serial0");
    ok("ipv6 enable");
    EXPECT_EQ(row("R1", "serial0", "link_localaddr"), "FE80:0000:0000:0000:0000:FEFF:FE00:0001");
    interface("R2", "serial0");
    ok("ipv6 enable");
    // Number 3 shows two things at once: numbers run on from router to router, and the repeated
    // enable on R1 serial0 used none up. Had it taken one, this would end in 0004.
    EXPECT_EQ(row("R2", "serial0", "link_localaddr"), "FE80:0000:0000:0000:0000:FEFF:FE00:0003");
    EXPECT_EQ(row("R2", "serial0", "ipv6_enable"), "1");
}

TEST_F(Ipv6, LoopbackInterfaceTakesAnAddress) {
    on("R1", "(config)#");
    ok("interface loopback 0");
    ok("ipv6 address 2001:db8:1::1/64");
    // The interface is typed with a space, "loopback 0", but is kept as "loopback0". That joined
    // spelling is the one row() and later interface selections must use.
    EXPECT_EQ(app.state.mode.current_interface, "loopback0");
    EXPECT_EQ(row("R1", "loopback0", "ip_fulladd"), "2001:0db8:0001:0000:0000:0000:0000:0001");
}

// The expected tables are matched character by character, spacing and line ends included. Both
// ends of the serial link are brought up, because R1 serial0 reports its line protocol as up only
// with a working far end.
TEST_F(Ipv6, InterfaceAndRouteShows) {
    address("R1", "serial0", "2001:db8::/64 eui-64");
    address("R1", "ethernet0", "2001:DB8:1:1::1/64");
    up("R1", "serial0");
    up("R2", "serial0");
    up("R1", "ethernet0");
    // The link-local address is stored with all its groups but shown with the three zero groups
    // after FE80 folded into "::". The subnet line gives the four prefix groups, the length and
    // the EUI-64 mark.
    EXPECT_EQ(show("R1", "show ipv6 interface serial 0"),
              "serial0 is up, line protocol is up\r\n"
              "ipv6 is enabled, link local address is FE80::0000:FEFF:FE00:0001\r\n"
              "Global unicast address(es): 2001:0db8:0000:0000:0000:FEFF:FE00:0001,\r\n"
              "Subnet is 2001:0db8:0000:0000/64 EUI-64\r\n"
              "MTU is 1500 bytes\r\n"
              "ICMP error messages limited to every 500 milliseconds\r\n"
              "ND advertised reachable time is 0 milliseconds\r\n"
              "ND advertised retransmit interval is 0 milliseconds\r\n"
              "ND router advertisements are sent every 200 seconds\r\n"
              "ND router advertisements live for 1800 seconds\r\n"
              "Hosts use stateles autoconfig for addresses.\r\n"
              "! Lines omitted for brevity\r\n");
    // The interface's own state, whatever IPv6 does on it: serial1 is shut.
    EXPECT_EQ(show("R1", "show ipv6 interface serial 1").substr(0, 75),
              "serial1 is administratively down, line protocol is down\r\nipv6 is disabled, ");

    const std::string legend =
        "Codes: C - Connected, L - Local, S - Static, R - RIP, B - BGP\r\n"
        "       U - Per-user Static route\r\n"
        "       I1 - ISIS L1, I2 - ISIS L2, IA - ISIS interarea\r\n"
        "       O - OSPF intra, OI - OSPF inter, OE1 - OSPF ext 1, OE2 - OSPF ext 2\r\n";
    // These two entries close the table whether or not the router routes IPv6, so they are kept
    // apart from the routes that come and go.
    const std::string fixed =
        "L    FE80::/10 [0/0]\r\n      via ::, NULL0\r\nL    FF00::/8 [0/0]\r\n      via ::, NULL0\r\n";
    EXPECT_EQ(show("R1", "show ipv6 route"), legend + fixed) << "no address routes without unicast routing";
    routing("R1");
    // Each address on an interface that is up gives two entries: C for its prefix, made of the
    // first four groups, and L for the full address as a /128. Groups keep the letter case they
    // were typed in, hence 0DB8 for ethernet0 and 0db8 for serial0.
    EXPECT_EQ(show("R1", "show ipv6 route"),
              legend +
                  "C    2001:0DB8:0001:0001::/64 [0/0]\r\n      via ::, ethernet0\r\n"
                  "L    2001:0DB8:0001:0001:0000:0000:0000:0001/128 [0/0]\r\n      via ::, ethernet0\r\n"
                  "C    2001:0db8:0000:0000::/64 [0/0]\r\n      via ::, serial0\r\n"
                  "L    2001:0db8:0000:0000:0000:FEFF:FE00:0001/128 [0/0]\r\n      via ::, serial0\r\n" +
                  fixed);
    // What is down carries nothing: a shut interface leaves the table.
    interface("R1", "ethernet0");
    ok("shutdown");
    EXPECT_EQ(show("R1", "show ipv6 route").find("ethernet0"), std::string::npos);
}

// The steps build on each other: the RIP show is read first with no router process and then with
// one, and the OSPF row made on serial0 is changed later from router mode.
TEST_F(Ipv6, ProtocolCommandsAndTheirShows) {
    interface("R1", "serial0");
    ok("ipv6 ospf 1 area 0");
    ok("ipv6 ospf 1 area 0");
    interface("R1", "serial1");
    // Abbreviated keywords are accepted. The next line then gives the same interface another
    // process name, which replaces the first, so the query finds a single row named OTHER.
    ok("ipv6 ri RIPNG en");
    ok("ipv6 rip OTHER enable");
    EXPECT_EQ(q("SELECT count(*) || rip_name FROM IPV6_rip_info WHERE ref = 1"), "1OTHER");
    EXPECT_EQ(row("R1", "serial1", "nw_protocol"), "r");

    // One process, one area, whatever number of rows they have.
    EXPECT_EQ(show("R1", "show ipv6 ospf"),
              "Routing Process \"ospfv3 1\" with ID UA\r\n It is an autonomous system boundary router\r\n"
              "   -- output omitted for brevity --\r\n"
              "Number of areas in this router is 1. 1 normal 0 stub 0 nssa\r\n"
              "   Area is 0\r\n -- output omitted for brevity --\r\n");
    EXPECT_EQ(show("R1", "show ipv6 protocols"),
              "IPv6 Routing Protocol is \"connected\"\r\nIPv6 Routing Protocol is \"static\"\r\n"
              "IPv6 Routing Protocol is \"OSPF\"\r\n  Interfaces:\r\n     serial0\r\n     serial1\r\n"
              "-- output omitted for brevity --\r\n");
    // Without an "ipv6 router rip" process the show takes its name from the interface row, and the
    // settings that belong to router mode appear as UA.
    EXPECT_EQ(show("R1", "show ipv6 rip"),
              "RIP process OTHER, port 521, multicast-group FF02::9, pid 62\r\n"
              "    Administrative distance is 120. Maximum paths is UA\r\n"
              "    Updates every UA, expire after UA\r\n"
              "    Holddown lasts  UA, garbage collect after UA\r\n"
              "    Split horizon is on; poison reverse is off\r\n"
              "    Default routes are generated\r\n"
              "    Periodic updates 223, trigger updates 1\r\n"
              "   Interfaces:\r\n     serial1\r\n");

    on("R1", "(config)#");
    ok("ipv6 router rip RIPNG");
    ok("maximum-paths 4");
    // The four timers fill, in this order, update 10, expire 20, holddown 30 and garbage collect
    // 40, as the next show spells out.
    ok("timers 10 20 30 40");
    // Once a router process exists, the show describes that one. Its interface list is empty
    // because serial1 runs OTHER and not RIPNG.
    EXPECT_EQ(show("R1", "show ipv6 rip"),
              "RIP process RIPNG, port 521, multicast-group FF02::9, pid 62\r\n"
              "    Administrative distance is 120. Maximum paths is 4\r\n"
              "    Updates every 10 seconds, expire after 20\r\n"
              "    Holddown lasts 30 seconds, garbage collect after 40\r\n"
              "    Split horizon is on; poison reverse is off\r\n"
              "    Default routes are generated\r\n"
              "    Periodic updates 223, trigger updates 1\r\n"
              "   Interfaces:\r\n");

    on("R1", "(config)#");
    // R1 already has a row for process 1 from serial0. Entering process 7 renumbers that row and
    // adds no second one, which group_concat would reveal as another entry after a comma.
    ok("ipv6 router ospf 7");
    ok("router-id 1.1.1.1");
    // serial0's area typed twice is one row.
    EXPECT_EQ(q("SELECT group_concat(proc_id || '/' || router_id) FROM IPV6_OSPF_Info WHERE ref = 1"), "7/1.1.1.1");
    // A router without OSPFv3 rows prints nothing at all, not even a heading.
    EXPECT_EQ(show("R3", "show ipv6 ospf"), "");
}

TEST_F(Ipv6, PingAndTracerouteOnTheConsoleRouter) {
    address("R1", "serial0", "2001:db8:1::1/64");
    const char* own = "2001:0db8:0001:0000:0000:0000:0000:0001";
    // Ping accepts a prefix length after the address and leaves it out of the echoed target. The
    // address is R1's own, yet it answers only after the interface is brought up below.
    EXPECT_EQ(exec("R1", "ping ipv6 2001:db8:1::1/64"), std::string("Trying ") + own + kUnreachable)
        << "an own address on a shut interface does not answer";
    up("R1", "serial0");
    up("R2", "serial0");
    EXPECT_EQ(exec("R1", "ping ipv6 2001:DB8:1::1"),
              std::string(kReached) + "2001:0DB8:0001:0000:0000:0000:0000:0001" +
                  " ,\r\nTimeout is 2 seconds:\r\n !!!!! \r\nSuccess rate is 100 percent (5/5), round-trip "
                  "min/avg/max = 6/6/6 ms");
    // The loopback address ::1 has replies of its own for ping and traceroute, different from
    // those for any other reachable target.
    EXPECT_EQ(exec("R1", "ping ipv6 ::1"), "\r\n64 bytes from ::1 icmp_seq=1 tt1=64 time=0.026 ms");
    EXPECT_EQ(exec("R1", "traceroute ipv6 ::1"),
              "\r\nType escape sequence to abort.\r\nTracing route to  ::1 1000 msec 8 msec 4 msec");
    // No interface or route covers 2001:db8:2::/64, so both commands end in the unreachable reply.
    EXPECT_EQ(exec("R1", "ping ipv6 2001:db8:2::9/64"),
              std::string("Trying 2001:0db8:0002:0000:0000:0000:0000:0009") + kUnreachable);
    EXPECT_EQ(exec("R1", "traceroute ipv6 2001:db8:2::9/64"),
              std::string("Trying 2001:0db8:0002:0000:0000:0000:0000:0009") + kUnreachable);
}

// Neighbours on one link answer whatever their routing settings.
TEST_F(Ipv6, PingAcrossALinkWhateverTheRoutingSettings) {
    serial_link();
    EXPECT_EQ(exec("R1", "ping ipv6 2001:db8:1::2").rfind(kReached, 0), 0u) << "neither router routes IPv6";
    routing("R2");
    interface("R2", "serial0");
    ok("ipv6 rip LAB enable");
    // The same address with its zero groups written out instead of "::" must lead to the same
    // neighbour.
    EXPECT_EQ(exec("R1", "ping ipv6 2001:db8:1:0:0:0:0:2").rfind(kReached, 0), 0u);
    // For a direct neighbour the target is also hop 1, so it is printed twice. The trace shows it
    // in upper case although it was typed in lower case.
    EXPECT_EQ(exec("R1", "traceroute ipv6 2001:db8:1::2"),
              std::string("\r\nType escape sequence to abort.\r\nTracing route to ") +
                  "2001:0DB8:0001:0000:0000:0000:0000:0002" +
                  ", 1000 msec 8 msec 4 msec \r\n1 2001:0DB8:0001:0000:0000:0000:0000:0002 ,1000 msec 8 msec 4 msec");
}

// An IPv6 address typed straight after ping or traceroute is taken as if
// the keyword ipv6 stood before it.
TEST_F(Ipv6, PingAndTracerouteTakeAnIpv6AddressWithoutTheKeyword) {
    serial_link();
    routing("R2");
    for (const char* target : {"2001:db8:1::2", "2001:db8:1:0:0:0:0:2"}) {
        SCOPED_TRACE(target);
        // Both spellings must give identical text, which covers the whole reply without repeating
        // it here.
        EXPECT_EQ(exec("R1", std::string("ping ") + target), exec("R1", std::string("ping ipv6 ") + target));
        EXPECT_EQ(exec("R1", std::string("traceroute ") + target),
                  exec("R1", std::string("traceroute ipv6 ") + target));
    }
    // Equal replies would also come from two failures, so this check confirms that the short form
    // does reach the neighbour.
    EXPECT_EQ(exec("R1", "ping 2001:db8:1::2").rfind(kReached, 0), 0u);
    EXPECT_EQ(exec("R1", "ping 2001:db8:7::2"), exec("R1", "ping ipv6 2001:db8:7::2"));
    EXPECT_EQ(exec("R1", "ping 2001:db8:7::2").rfind("Trying 2001:0db8:0007:", 0), 0u);
    // Two "::" in one address leave its length open, so this is not an IPv6 address and the line
    // is not taken as the ipv6 form.
    EXPECT_EQ(exec("R1", "ping 2001:db8::1::2"), "Command Not Found");
}

// The chain is R1 serial0 to R2 serial0, R2 serial1 to R3 serial0, with the final target on R3's
// loopback. RIPng has to run on every interface along it for R1 to learn the far networks.
TEST_F(Ipv6, TracerouteCrossesRoutersThroughTheirExits) {
    serial_link();
    address("R2", "serial1", "2001:db8:2::1/64");
    address("R3", "serial0", "2001:db8:2::2/64");
    on("R3", "(config)#");
    ok("interface loopback 0");
    ok("ipv6 address 2001:db8:3::1/64");
    // Typed while loopback0 is still selected. Without RIPng on the loopback, R3 would not pass
    // 2001:db8:3::/64 on to the others.
    ok("ipv6 rip LAB enable");
    up("R2", "serial1");
    up("R3", "serial0");
    for (const char* d : {"R1", "R2", "R3"}) routing(d);
    // Both ends of both links are listed, since a link with RIPng on one end only carries no
    // routes.
    for (const auto& [d, i] : {std::pair{"R1", "serial0"}, {"R2", "serial0"}, {"R2", "serial1"}, {"R3", "serial0"}}) {
        interface(d, i);
        ok("ipv6 rip LAB enable");
    }
    EXPECT_EQ(exec("R1", "traceroute ipv6 2001:db8:3::1"),
              "\r\nType escape sequence to abort.\r\nTracing route to 2001:0DB8:0003:0000:0000:0000:0000:0001, "
              "1000 msec 8 msec 4 msec \r\n"
              "1 2001:0DB8:0001:0000:0000:0000:0000:0002 ,1000 msec 8 msec 4 msec\r\n"
              "2 2001:0DB8:0003:0000:0000:0000:0000:0001 ,1000 msec 8 msec 4 msec")
        << "the routers after the source, by the address the packet entered them at, and the target last";
    // Here the target is the address at which the packet enters R3, so the last hop and the entry
    // address are the same, and R3 still appears only once.
    EXPECT_EQ(exec("R1", "traceroute ipv6 2001:db8:2::2"),
              "\r\nType escape sequence to abort.\r\nTracing route to 2001:0DB8:0002:0000:0000:0000:0000:0002, "
              "1000 msec 8 msec 4 msec \r\n"
              "1 2001:0DB8:0001:0000:0000:0000:0000:0002 ,1000 msec 8 msec 4 msec\r\n"
              "2 2001:0DB8:0002:0000:0000:0000:0000:0002 ,1000 msec 8 msec 4 msec");
    EXPECT_EQ(ipv6_path_search(app, "R1", "2001:0db8:0002:0000:0000:0000:0000:0002").path.size(), 4u)
        << "the path is the search result's: R1's exit, then R2's entry and exit, then R3's entry";
    // A shut interface on the way closes it.
    EXPECT_TRUE(ipv6_path_search(app, "R1", "2001:0db8:0003:0000:0000:0000:0000:0001").found());
    interface("R3", "serial0");
    ok("shutdown");
    EXPECT_FALSE(ipv6_path_search(app, "R1", "2001:0db8:0003:0000:0000:0000:0000:0001").found());
}

// The router id of OSPFv3 is kept whether it was typed before or after the
// interfaces joined the process.
TEST_F(Ipv6, Ospfv3RouterIdInEitherOrder) {
    struct Case {
        const char* name;
        // True runs the router mode commands before the interfaces join, false runs them
        // afterwards. The expected output is the same for both.
        bool id_first;
        const char* process;
    } cases[] = {{"router id first", true, "1"}, {"interfaces first", false, "1"}, {"another process", true, "5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts without OSPFv3 rows, otherwise the router id kept from the case before
        // would make the check pass by itself.
        app.db.exec("DELETE FROM IPV6_OSPF_Info");
        const std::string process = c.process;
        auto router_mode = [&] {
            on("R1", "(config)#");
            ok("ipv6 router ospf " + process);
            ok("router-id 1.1.1.1");
        };
        if (c.id_first) router_mode();
        for (const char* i : {"serial0", "serial1"}) {
            interface("R1", i);
            ok("ipv6 ospf " + process + " area 0");
        }
        if (!c.id_first) router_mode();
        EXPECT_EQ(show("R1", "show ipv6 ospf"),
                  "Routing Process \"ospfv3 " + process +
                      "\" with ID 1.1.1.1\r\n It is an autonomous system boundary router\r\n"
                      "   -- output omitted for brevity --\r\n"
                      "Number of areas in this router is 1. 1 normal 0 stub 0 nssa\r\n"
                      "   Area is 0\r\n -- output omitted for brevity --\r\n");
    }
    // Two areas are counted and listed once each.
    interface("R1", "ethernet0");
    ok("ipv6 ospf 5 area 2");
    const std::string out = show("R1", "show ipv6 ospf");
    EXPECT_NE(out.find("Number of areas in this router is 2. 2 normal 0 stub 0 nssa\r\n   Area is 0\r\n   Area is 2\r\n"),
              std::string::npos)
        << out;
}

TEST_F(Ipv6, RipngShowListsTheInterfacesOfTheProcess) {
    // The third name differs from the first only in letter case and counts as the same process, so
    // ethernet0 is listed with serial0 while serial1 is left out.
    for (const auto& [iface, name] : {std::pair{"serial0", "LAB"}, {"serial1", "OTHER"}, {"ethernet0", "lab"}}) {
        interface("R1", iface);
        ok(std::string("ipv6 rip ") + name + " enable");
    }
    on("R1", "(config)#");
    ok("ipv6 router rip LAB");
    const std::string out = show("R1", "show ipv6 rip");
    // Compares everything from the heading to the end of the output, so an extra interface would
    // show. If the heading were absent, substr would throw and fail the test.
    EXPECT_EQ(out.substr(out.find("   Interfaces:")), "   Interfaces:\r\n     serial0\r\n     ethernet0\r\n");
}

// The ipv6 shows answer the word in any letter case, and help offers it.
TEST_F(Ipv6, ShowsTakeTheWordIpv6InAnyCase) {
    address("R1", "serial0", "2001:db8:1::1/64");
    routing("R1");
    interface("R1", "serial0");
    ok("ipv6 rip LAB enable");
    for (const char* what : {"route", "protocols", "rip", "interface serial 0"}) {
        const std::string lower = show("R1", std::string("show ipv6 ") + what);
        // An empty reply would make the comparisons below pass without testing anything, so the
        // reference text must have content first.
        ASSERT_FALSE(lower.empty()) << what;
        for (const char* word : {"IPv6", "IPV6", "ipV6"})
            EXPECT_EQ(show("R1", std::string("show ") + word + " " + what), lower) << word << " " << what;
        // The abbreviation "ipv" is long enough to tell ipv6 from ip.
        EXPECT_EQ(show("R1", std::string("sh ipv ") + what), lower) << "abbreviated: " << what;
    }
    // The IPv4 words beside it keep their meaning.
    EXPECT_NE(show("R1", "show ip protocols"), show("R1", "show ipv6 protocols"));
    // "Command" would come from the reply "Command Not Found"; its absence means the IPv4 show is
    // still recognised.
    EXPECT_EQ(exec("R1", "show ip route").find("Command"), std::string::npos);
}

// R1 reaches R2's loopback only over an adjacency of the protocol that
// runs on both ends of the link; the neighbour itself answers whatever the
// settings.
TEST_F(Ipv6, RoutingProtocolsCarryALinkOnlyWithMatchingSettings) {
    serial_link();
    on("R2", "(config)#");
    ok("interface loopback 0");
    ok("ipv6 address 2001:db8:2::1/64");
    routing("R1");
    routing("R2");
    const std::string loopback = "2001:0db8:0002:0000:0000:0000:0000:0001";
    struct Case {
        const char* name;
        const char* r1;      // on R1 serial0
        const char* r2;      // on R2 serial0 and loopback0
        const char* router;  // lines of the routers' router mode, "|" between them
        bool reached;
    } cases[] = {
        {"no protocol", "ipv6 enable", "ipv6 enable", "", false},
        {"RIPng, names are the router's own", "ipv6 rip A enable", "ipv6 rip B enable", "", true},
        {"RIPng on one end only", "ipv6 rip A enable", "ipv6 enable", "", false},
        {"OSPFv3 areas differ", "ipv6 ospf 1 area 0", "ipv6 ospf 1 area 1", "", false},
        {"OSPFv3 one area, other processes", "ipv6 ospf 1 area 2", "ipv6 ospf 5 area 2", "", true},
        {"EIGRP without router id", "ipv6 eigrp 10", "ipv6 eigrp 10", "no shutdown", false},
        {"EIGRP shut down", "ipv6 eigrp 10", "ipv6 eigrp 10", "router-id 1.1.1.1", false},
        {"EIGRP running", "ipv6 eigrp 10", "ipv6 eigrp 10", "router-id 1.1.1.1|no shutdown", true},
        {"EIGRP AS numbers differ", "ipv6 eigrp 10", "ipv6 eigrp 11", "router-id 1.1.1.1|no shutdown", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Protocol rows of the previous case would remain on the same interfaces and could carry
        // the link for the wrong reason.
        for (const char* t : {"IPV6_OSPF_Info", "IPV6_rip_info", "IPV6_eigrp_info"})
            app.db.exec(std::string("DELETE FROM ") + t);
        interface("R1", "serial0");
        ok(c.r1);
        // The loopback runs the protocol too, because its network has to be announced for R1 to
        // learn it.
        for (const char* i : {"serial0", "loopback0"}) {
            interface("R2", i);
            ok(c.r2);
        }
        for (const char* d : {"R1", "R2"}) {
            // The same lines go to both routers, so R1 and R2 end up with equal router ids in the
            // EIGRP cases. An empty list enters the mode but types nothing.
            on(d, "(config-router)#");
            std::string lines = c.router;
            while (!lines.empty()) {
                const std::size_t bar = std::min(lines.find('|'), lines.size());
                ok(lines.substr(0, bar));
                lines.erase(0, std::min(bar + 1, lines.size()));
            }
        }
        // The show after << is run only when the check fails, so it does not disturb the current
        // mode in a passing run.
        EXPECT_EQ(ipv6_path_search(app, "R1", loopback).found(), c.reached) << show("R1", "show ipv6 route");
        EXPECT_TRUE(ipv6_path_search(app, "R1", kR2).found()) << "the neighbour on the link";
    }
}

// The routing commands keep what was typed whatever the order: a process
// set up in router mode before any interface runs it (as the labs type it),
// or after; an interface's OSPFv3 area typed again replaces the one it had.
TEST_F(Ipv6, RoutingCommandsKeepWhatWasTypedInAnyOrder) {
    serial_link();
    on("R2", "(config)#");
    ok("interface loopback 0");
    ok("ipv6 address 2001:db8:2::1/64");
    routing("R1");
    routing("R2");
    const std::string loopback = "2001:0db8:0002:0000:0000:0000:0000:0001";
    struct Case {
        const char* name;
        bool router_first;
        const char* as_r2;  // R2's AS number
        bool reached;
    } cases[] = {
        {"router mode first", true, "10", true},
        {"interfaces first", false, "10", true},
        {"router mode first, AS numbers differ", true, "11", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.db.exec("DELETE FROM IPV6_eigrp_info");
        // Sets up a complete EIGRP process. Router id and "no shutdown" are both needed before it
        // forms an adjacency, so when a case fails to reach, the AS number is the only thing left
        // to explain it.
        auto router_mode = [&](const std::string& device, const std::string& as, const std::string& id) {
            on(device, "(config)#");
            ok("ipv6 router eigrp " + as);
            ok("router-id " + id);
            ok("no shutdown");
        };
        auto interfaces = [&](const std::string& device, const std::string& as,
                              std::initializer_list<const char*> names) {
            for (const char* i : names) {
                interface(device, i);
                ok("ipv6 eigrp " + as);
            }
        };
        // Exactly one of the two blocks around the interface commands runs, so the same lines are
        // typed in both orders.
        if (c.router_first) {
            router_mode("R1", "10", "1.1.1.1");
            router_mode("R2", c.as_r2, "2.2.2.2");
        }
        interfaces("R1", "10", {"serial0"});
        interfaces("R2", c.as_r2, {"serial0", "loopback0"});
        if (!c.router_first) {
            router_mode("R1", "10", "1.1.1.1");
            router_mode("R2", c.as_r2, "2.2.2.2");
        }
        EXPECT_EQ(ipv6_path_search(app, "R1", loopback).found(), c.reached) << show("R1", "show ipv6 route");
    }

    // OSPFv3: R1's link typed in area 1 faces R2's area 0; typed again in
    // area 0 it moves there, and the link carries.
    for (const char* t : {"IPV6_OSPF_Info", "IPV6_eigrp_info"}) app.db.exec(std::string("DELETE FROM ") + t);
    for (const char* i : {"serial0", "loopback0"}) {
        interface("R2", i);
        ok("ipv6 ospf 1 area 0");
    }
    interface("R1", "serial0");
    ok("ipv6 ospf 1 area 1");
    EXPECT_FALSE(ipv6_path_search(app, "R1", loopback).found());
    interface("R1", "serial0");
    ok("ipv6 ospf 1 area 0");
    EXPECT_TRUE(ipv6_path_search(app, "R1", loopback).found()) << show("R1", "show ipv6 route");
    const std::string ospf = show("R1", "show ipv6 ospf");
    // One area with only "Area is 0" listed shows that the second command replaced area 1. An
    // added row would give a count of 2 and a further area line.
    EXPECT_NE(ospf.find("Number of areas in this router is 1. 1 normal 0 stub 0 nssa\r\n   Area is 0\r\n -- output"),
              std::string::npos)
        << ospf;
}

// The RIPng lab: R1 ethernet0 and serial0, R2 serial0 and loopback0, all
// running RIPng. What each router lists is what it forwards by; an address
// behind an interface that is down is not reached, nor listed.
TEST_F(Ipv6, RipngRoutesAreListedAndForwardedOnlyOverWhatIsUp) {
    address("R1", "ethernet0", "2001:db8:4::1/64");
    up("R1", "ethernet0");
    serial_link();
    on("R2", "(config)#");
    ok("interface loopback 0");
    ok("ipv6 address 2001:db8:2::1/64");
    address("R2", "ethernet0", "2001:db8:3::1/64");  // no cable
    for (const auto& [d, i] : {std::pair{"R1", "ethernet0"}, {"R1", "serial0"}, {"R2", "serial0"}, {"R2", "loopback0"},
                               {"R2", "ethernet0"}}) {
        interface(d, i);
        ok("ipv6 rip LAB enable");
    }
    routing("R1");
    routing("R2");
    // The next hop of a RIPng route is the neighbour's link-local address, reached through the
    // router's own serial0. It is read from the table because its number depends on the order in
    // which the interfaces were set up.
    const std::string via_r2 = "      via " + row("R2", "serial0", "link_localaddr") + ", serial0\r\n";
    const std::string via_r1 = "      via " + row("R1", "serial0", "link_localaddr") + ", serial0\r\n";
    const std::string r1 = show("R1", "show ipv6 route");
    EXPECT_NE(r1.find("C    2001:0db8:0004:0000::/64 [0/0]\r\n      via ::, ethernet0\r\n"), std::string::npos) << r1;
    EXPECT_NE(r1.find("R    2001:0db8:0002:0000::/64 [120/2]\r\n" + via_r2), std::string::npos) << r1;
    // RIPng was enabled on this interface as well, so only its state keeps the network out of the
    // update to R1.
    EXPECT_EQ(r1.find("2001:0db8:0003"), std::string::npos) << "R2's ethernet0 is down: " << r1;
    const std::string r2 = show("R2", "show ipv6 route");
    EXPECT_NE(r2.find("C    2001:0db8:0002:0000::/64 [0/0]\r\n      via ::, loopback0\r\n"), std::string::npos) << r2;
    EXPECT_NE(r2.find("R    2001:0db8:0004:0000::/64 [120/2]\r\n" + via_r1), std::string::npos) << r2;
    EXPECT_EQ(r2.find("ethernet0"), std::string::npos) << r2;

    struct Case {
        const char* from;
        const char* target;
        bool reached;
    } cases[] = {
        {"R1", "2001:db8:2::1", true},   // R2's loopback, by RIPng
        {"R2", "2001:db8:4::1", true},   // R1's LAN address, by RIPng
        {"R1", "2001:db8:3::1", false},  // behind R2's shut ethernet0
        {"R2", "2001:db8:3::1", false},  // R2's own address on a shut interface
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.target);
        // rfind gives 0 or npos here, and comparing it with 0 turns the reply into the yes or no
        // that the case expects.
        EXPECT_EQ(exec(c.from, std::string("ping ipv6 ") + c.target).rfind(kReached, 0) == 0, c.reached);
    }
    // Brought up without a cable it stays down.
    up("R2", "ethernet0");
    EXPECT_EQ(exec("R1", "ping ipv6 2001:db8:3::1").rfind(kReached, 0), std::string::npos);
    EXPECT_EQ(show("R1", "show ipv6 route").find("2001:0db8:0003"), std::string::npos);
    // The RIPng process reaches no further than the link that is up.
    interface("R1", "serial0");
    ok("shutdown");
    EXPECT_EQ(exec("R1", "ping ipv6 2001:db8:2::1").rfind(kReached, 0), std::string::npos);
    // "R" with four spaces is the start of a RIPng route line. The legend writes "R - RIP" and so
    // does not match.
    EXPECT_EQ(show("R1", "show ipv6 route").find("R    "), std::string::npos);
}

// Directly connected routers answer each other whatever either runs.
TEST_F(Ipv6, NeighboursOnOneLinkAnswerWhateverTheirRoutingSettings) {
    struct Case {
        const char* name;
        bool r1_routes, r2_routes;
        const char *r1, *r2;  // on each router's serial0
    } cases[] = {
        {"neither routes", false, false, "ipv6 enable", "ipv6 enable"},
        {"one routes", true, false, "ipv6 rip A enable", "ipv6 enable"},
        {"RIPng facing OSPFv3", true, true, "ipv6 rip A enable", "ipv6 ospf 1 area 0"},
        {"OSPFv3 areas differ", true, true, "ipv6 ospf 1 area 0", "ipv6 ospf 1 area 1"},
        {"EIGRP facing no protocol", true, true, "ipv6 eigrp 10", "ipv6 enable"},
    };
    // The link is set up once, outside the loop. The cases change only routing and protocols,
    // never the addresses or the state of the interfaces.
    serial_link();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One row holds the routing switch with a column for each router. It is written directly
        // because each case needs to set it either way, while routing() can only turn it on.
        app.db.exec("UPDATE routervariables_def SET R1 = ?1, R2 = ?2 WHERE Config_Variable = 'unicast_routing'",
                    {c.r1_routes ? "enable" : "", c.r2_routes ? "enable" : ""});
        for (const char* t : {"IPV6_OSPF_Info", "IPV6_rip_info", "IPV6_eigrp_info"})
            app.db.exec(std::string("DELETE FROM ") + t);
        interface("R1", "serial0");
        ok(c.r1);
        interface("R2", "serial0");
        ok(c.r2);
        // Ping is tried from both ends, since most cases give the two routers different settings
        // and either side could be the one that refuses.
        EXPECT_EQ(exec("R1", "ping ipv6 2001:db8:1::2").rfind(kReached, 0), 0u);
        EXPECT_EQ(exec("R2", "ping ipv6 2001:db8:1::1").rfind(kReached, 0), 0u);
    }
}

// All three protocols are put on one interface, and the RIPng process is added in router mode, so
// one save and load covers each of the four protocol tables.
TEST_F(Ipv6, SavedConfigurationKeepsTheRoutingProtocols) {
    serial_link();
    interface("R1", "serial0");
    ok("ipv6 rip A enable");
    ok("ipv6 ospf 1 area 3");
    ok("ipv6 eigrp 10");
    on("R1", "(config)#");
    ok("ipv6 router rip A");
    const auto file = env.root() / "v6.con";
    save_config(app, file);
    // Emptied between save and load, so the rows found afterwards must have come from the file.
    for (const char* t : {"IPV6_OSPF_Info", "IPV6_rip_info", "IPV6_riprouter_info", "IPV6_eigrp_info"})
        app.db.exec(std::string("DELETE FROM ") + t);
    load_config(app, file, {});
    EXPECT_EQ(q("SELECT int_name || rip_name FROM IPV6_rip_info"), "serial0A");
    EXPECT_EQ(q("SELECT int_area_num FROM IPV6_OSPF_Info"), "3");
    // The router id was never typed, and the unset mark UA comes back from the file unchanged.
    EXPECT_EQ(q("SELECT eigrp_num || router_id FROM IPV6_eigrp_info"), "10UA");
    // No "maximum-paths" was typed, so 16 is the value a new RIPng process starts with.
    EXPECT_EQ(q("SELECT rip_name || maximum_path FROM IPV6_riprouter_info"), "A16");
    // The final e is the nw_protocol column after "ipv6 eigrp", the last of the three protocol
    // commands typed on serial0.
    EXPECT_EQ(q("SELECT ip_fulladd || nw_protocol FROM IPV_Info WHERE int_name = 'serial0' AND ref = 1"),
              "2001:0db8:0001:0000:0000:0000:0000:0001e");
}

TEST_F(Ipv6, LoopbackDisabledAnswersWithOneLine) {
    // No loopback interface has been created on R1 in this test, so the reply is the heading line
    // alone.
    EXPECT_EQ(show("R1", "show interfaces loopback 0"), "Loopback Interface\r\n");
}

}  // namespace
}  // namespace velmora::test
