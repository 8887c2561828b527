// Access lists typed on the default lab: what each entry line stores, the
// bindings, the checks on ping and telnet, and show access-lists.
#include "security/acl_address.h"
#include "security/checks.h"
#include "networkfiles/loaders.h"
#include "packetpath/packetpath.h"
#include "security/acllab.h"

namespace velmora::test {
namespace {

// Types access-list commands into the AclLab console and checks them on three levels: the rows
// they store, whether pings and traceroutes get through, and the text of the show command. Tests
// with traffic build the routers with wan(), add a host with lan() where one is needed, type
// entries with config() and bind a list with iface(). An entry judges nothing until its list is
// bound to an interface and a direction, so most traffic tests ping before and after a binding.
// The queries over entries sort by rowid because entries are tried in the order typed.
const std::string kExtColumns =
    "SELECT acl_num, acl_pmt, acl_deny, prot_type, saddr, swcmask, daddr, dwcmask, doptr, dportno FROM Ext_Aclist "
    "ORDER BY rowid";

TEST(Wildcard, BitsWhereTheWildcardIsZeroMustAgree) {
    using acl::wildcard_match;
    EXPECT_TRUE(wildcard_match("10.1.1.200", "10.1.1.128", "0.0.0.127"));
    EXPECT_FALSE(wildcard_match("10.1.1.100", "10.1.1.128", "0.0.0.127"));
    // A wildcard of all ones compares no bit, which is how "any" is stored; the all-zero wildcard
    // below compares every bit and so names a single host.
    EXPECT_TRUE(wildcard_match("172.16.9.9", "0.0.0.0", "255.255.255.255"));
    EXPECT_TRUE(wildcard_match("10.1.1.1", "10.1.1.1", "0.0.0.0"));
    EXPECT_FALSE(wildcard_match("10.1.1.2", "10.1.1.1", "0.0.0.0"));
    // Texts that are no dotted address never match, not even "any".
    for (const char* bad : {"", "UA", "10.1.1", "10.1.1.256", "10.1..1", "10.1.1.1.1", "a.b.c.d", "10.1.1.1 "})
        EXPECT_FALSE(wildcard_match(bad, "0.0.0.0", "255.255.255.255")) << bad;
    EXPECT_TRUE(acl::wildcard_match_ext("1.1.1.1", "2.2.2.2", "1.1.1.0", "0.0.0.0", "0.0.0.255", "255.255.255.255"));
    EXPECT_FALSE(acl::wildcard_match_ext("1.1.1.1", "2.2.2.2", "1.1.1.0", "3.3.3.3", "0.0.0.255", "0.0.0.0"));
}

TEST_F(AclLab, StandardEntriesStoreTheirAddressAndWildcard) {
    struct Case {
        const char* line;
        const char* stored;  // num|ip|wildcard|deny, "" for nothing
    };
    // A lone address and the host form both store wildcard 0.0.0.0. Numbers 1, 5 and 99 are taken
    // as standard lists, while 0 and 100 lie just outside and store nothing. A malformed address
    // or wildcard drops the whole entry rather than storing part of it.
    const Case cases[] = {
        {"access-list 1 deny 10.0.0.0 0.0.0.255", "1|10.0.0.0|0.0.0.255|1"},
        {"access-list 1 permit any", "1|0.0.0.0|255.255.255.255|0"},
        {"access-list 5 permit 10.1.1.1", "5|10.1.1.1|0.0.0.0|0"},
        {"access-list 5 permit host 10.1.1.1", "5|10.1.1.1|0.0.0.0|0"},
        {"access-list 5 d any", "5|0.0.0.0|255.255.255.255|1"},  // an abbreviated action
        {"access-list 99 permit 10.1.0.0 0.0.255.255", "99|10.1.0.0|0.0.255.255|0"},
        {"access-list 0 permit any", ""},
        {"access-list 100 permit any", ""},
        {"access-list 5 permit 10.1.1", ""},
        {"access-list 5 permit 10.1.1.1 0.0.0.256", ""},
    };
    for (const Case& c : cases) {
        // Each case compares the full contents of the table, so rows left from the case before
        // would spoil it.
        app.db.exec("DELETE FROM access_list");
        config("R1", {c.line});
        // The appended 1 is the ref_devce column, the number of R1. A refused line leaves no row,
        // and the query then gives an empty text without a newline.
        const std::string want = *c.stored ? std::string(c.stored) + "|1\n" : "";
        EXPECT_EQ(rows("SELECT accesslist_num, ip, wildcard_mask, deny, ref_devce FROM access_list"), want) << c.line;
    }
}

TEST_F(AclLab, ExtendedEntriesReadEachSideAndThePort) {
    struct Case {
        const char* line;
        const char* stored;  // num|permit|deny|protocol|source|wildcard|destination|wildcard|operator|port
    };
    // Permit and deny are two columns with opposite flags. Each side is read as "any", a host, a
    // lone address or an address with its wildcard, and what follows the destination is the port
    // test. Names become numbers, as telnet becomes 23; with no port test the operator is stored
    // as UA and the port as 0. Port 65535 is the highest taken: 65536 stores no entry at all, nor
    // does a line without a destination.
    const Case cases[] = {
        {"access-list 101 permit tcp 10.1.1.1 any eq 23", "101|1|0|tcp|10.1.1.1|0.0.0.0|0.0.0.0|255.255.255.255|eq|23"},
        {"access-list 101 permit tcp 10.1.1.1 any eq telnet",
         "101|1|0|tcp|10.1.1.1|0.0.0.0|0.0.0.0|255.255.255.255|eq|23"},
        {"access-list 101 permit udp any any eq domain", "101|1|0|udp|0.0.0.0|255.255.255.255|0.0.0.0|255.255.255.255|eq|53"},
        {"access-list 101 permit tcp any host 10.0.0.2 eq www",
         "101|1|0|tcp|0.0.0.0|255.255.255.255|10.0.0.2|0.0.0.0|eq|80"},
        {"access-list 101 permit tcp any any neq 23", "101|1|0|tcp|0.0.0.0|255.255.255.255|0.0.0.0|255.255.255.255|neq|23"},
        // A destination with its wildcard keeps the operator that follows.
        {"access-list 101 deny ip 10.0.0.0 0.0.0.255 20.0.0.0 0.0.0.255 eq 80",
         "101|0|1|ip|10.0.0.0|0.0.0.255|20.0.0.0|0.0.0.255|eq|80"},
        {"access-list 101 permit tcp host 1.1.1.1 host 2.2.2.2 eq 23",
         "101|1|0|tcp|1.1.1.1|0.0.0.0|2.2.2.2|0.0.0.0|eq|23"},
        {"access-list 101 permit tcp host 1.1.1.1 2.2.2.0 0.0.0.255 log",
         "101|1|0|tcp|1.1.1.1|0.0.0.0|2.2.2.0|0.0.0.255|UA|0"},
        {"access-list 101 permit ip any host 2.2.2.2", "101|1|0|ip|0.0.0.0|255.255.255.255|2.2.2.2|0.0.0.0|UA|0"},
        {"access-list 101 deny tcp any any", "101|0|1|tcp|0.0.0.0|255.255.255.255|0.0.0.0|255.255.255.255|UA|0"},
        // "any" before a destination with its wildcard, a source network
        // before a lone destination address: stored by the same rules.
        {"access-list 101 permit ip any 20.0.0.0 0.0.0.255", "101|1|0|ip|0.0.0.0|255.255.255.255|20.0.0.0|0.0.0.255|UA|0"},
        {"access-list 101 permit ip 10.0.0.0 0.0.0.255 20.0.0.1", "101|1|0|ip|10.0.0.0|0.0.0.255|20.0.0.1|0.0.0.0|UA|0"},
        {"access-list 101 permit icmp 10.1.1.1 any", "101|1|0|icmp|10.1.1.1|0.0.0.0|0.0.0.0|255.255.255.255|UA|0"},
        {"access-list 199 permit tcp any any eq 65535", "199|1|0|tcp|0.0.0.0|255.255.255.255|0.0.0.0|255.255.255.255|eq|65535"},
        {"access-list 101 permit tcp any any eq 65536", ""},
        {"access-list 101 permit tcp any", ""},
    };
    for (const Case& c : cases) {
        app.db.exec("DELETE FROM Ext_Aclist");
        config("R1", {c.line});
        EXPECT_EQ(rows(kExtColumns), *c.stored ? std::string(c.stored) + "\n" : "") << c.line;
    }
}

TEST_F(AclLab, NamedEntriesAndTheMode) {
    // The named list is opened once, and the entries below depend on the console staying in that
    // list's mode, since their lines carry neither a name nor a number.
    on("R1", "(config)#");
    EXPECT_EQ(type("ip access-list extended WEB"), "");
    EXPECT_EQ(app.state.mode.current_prompt, "(config-ext-acl)#");
    type("permit tcp host 10.1.1.1 20.1.1.0 0.0.0.255");
    type("deny ip any any");
    type("permit ip host 10.1.1.1 any");
    type("permit ip host 10.1.1.1 host 20.1.1.1");
    type("permit ip host 10.1.1.1 20.1.1.1");
    type("permit ip 10.1.1.0 0.0.0.255 any");  // the numbered forms are taken too
    type("permit tcp any any eq telnet");      // the port is not kept
    EXPECT_EQ(rows("SELECT acl_pmt, acl_deny, prot_type, saddr, swcmask, daddr, dwcmask FROM Namd_Aclist_Det "
                   "ORDER BY rowid"),
              "1|0|tcp|10.1.1.1|0.0.0.0|20.1.1.0|0.0.0.255\n"
              "0|1|ip|0.0.0.0|255.255.255.255|0.0.0.0|255.255.255.255\n"
              "1|0|ip|10.1.1.1|0.0.0.0|0.0.0.0|255.255.255.255\n"
              "1|0|ip|10.1.1.1|0.0.0.0|20.1.1.1|0.0.0.0\n"
              "1|0|ip|10.1.1.1|0.0.0.0|20.1.1.1|0.0.0.0\n"
              "1|0|ip|10.1.1.0|0.0.0.255|0.0.0.0|255.255.255.255\n"
              "1|0|tcp|0.0.0.0|255.255.255.255|0.0.0.0|255.255.255.255\n");
    // The list itself has one row, however many entries it holds; they are kept in
    // Namd_Aclist_Det.
    EXPECT_EQ(rows("SELECT acl_name, ref_dev FROM Namd_Aclist"), "WEB|1\n");
}

TEST_F(AclLab, BindingsAndRemovals) {
    wan();
    config("R2", {"access-list 1 deny host 10.0.0.1", "access-list 1 permit any", "access-list 101 permit ip any any"});
    config("R1", {"access-list 1 permit any"});
    // ref = 2 is R2. Each direction has its own column, and -1 marks a direction with no list
    // bound.
    const std::string binding =
        "SELECT in_acl_num, out_acl_num FROM route_ip_def WHERE ref = 2 AND int_name = 'serial0'";
    iface("R2", "serial0", {"ip access-group 1 in"});
    EXPECT_EQ(rows(binding), "1|-1\n");
    // A second list for the same direction is refused; the other direction is free.
    on("R2", "(config)#");
    type("interface serial0");
    // List 2 has no entries on R2, yet the answer speaks of the list already applied: the taken
    // direction decides.
    EXPECT_EQ(type("ip access-group 2 in"), "Another access list is applied on this interface\r\nPlease remove that list");
    EXPECT_EQ(type("ip access-group 101 out"), "");
    EXPECT_EQ(rows(binding), "1|101\n");
    // The binding is written to the OSPF interface table as well as to route_ip_def, and the two
    // have to stay in step.
    EXPECT_EQ(rows("SELECT in_acl_num, out_acl_num FROM ospf_ip_def WHERE ref = 2 AND int_name = 'serial0'"), "1|101\n");
    // Only the bound number is removed.
    EXPECT_EQ(type("no ip access-group 7 in"), "");
    // Number 7 is not the one bound inbound, so the command is accepted without a message and
    // changes nothing.
    EXPECT_EQ(rows(binding), "1|101\n");
    type("no ip access-group 1 in");
    EXPECT_EQ(rows(binding), "-1|101\n");
    // no access-list removes the device's own list only.
    config("R2", {"no access-list 1"});
    // R1 and R2 both had a list 1. The one row left belongs to device 1, so the removal went by
    // device as well as by number.
    EXPECT_EQ(rows("SELECT ref_devce, count(*) FROM access_list GROUP BY ref_devce"), "1|1\n");
}

TEST_F(AclLab, StandardListOnTheNeighbourStopsThePingUntilRemoved) {
    wan();
    // This first ping shows that the path works, so the later failure can only come from the list.
    EXPECT_EQ(ping("R1", "10.0.0.2"), ping_ok("10.0.0.2"));
    config("R2", {"access-list 1 deny host 10.0.0.1", "access-list 1 permit any"});
    iface("R2", "serial0", {"ip access-group 1 in"});
    EXPECT_EQ(ping("R1", "10.0.0.2"), ping_failed("10.0.0.2"));
    // R3's packets come from another address.
    EXPECT_EQ(ping("R3", "20.0.0.1"), ping_ok("20.0.0.1"));
    iface("R2", "serial0", {"no ip access-group 1 in"});
    EXPECT_EQ(ping("R1", "10.0.0.2"), ping_ok("10.0.0.2"));
    // The entries decide in their order; no entry matching refuses.
    config("R2", {"no access-list 1", "access-list 1 permit host 10.0.0.1", "access-list 1 deny 10.0.0.0 0.0.0.255"});
    iface("R2", "serial0", {"ip access-group 1 in"});
    EXPECT_EQ(ping("R1", "10.0.0.2"), ping_ok("10.0.0.2"));
    config("R2", {"no access-list 1", "access-list 1 deny 10.9.0.0 0.0.255.255"});
    EXPECT_EQ(ping("R1", "10.0.0.2"), ping_failed("10.0.0.2"));
    // A bound number without entries passes everything.
    config("R2", {"no access-list 1"});
    EXPECT_EQ(ping("R1", "10.0.0.2"), ping_ok("10.0.0.2"));
}

// A host's packets that go on over a static route are judged where they
// leave the router and where they enter the next one.
TEST_F(AclLab, ListsJudgeTheHostsPacketsOverAStaticRoute) {
    wan();
    lan();
    config("R1", {"ip route 20.0.0.0 255.255.255.0 10.0.0.2"});
    EXPECT_EQ(ping("WS1", "20.0.0.1"), ping_failed("20.0.0.1"));  // R2 has no way back to the host
    // A ping needs a route in both directions: R1's static route carries the request, this one the
    // reply.
    config("R2", {"ip route 192.168.1.0 255.255.255.0 10.0.0.1"});
    EXPECT_EQ(ping("WS1", "20.0.0.1"), ping_ok("20.0.0.1"));
    config("R2", {"access-list 1 deny 192.168.1.0 0.0.0.255", "access-list 1 permit any"});
    iface("R2", "serial0", {"ip access-group 1 in"});
    EXPECT_EQ(ping("WS1", "20.0.0.1"), ping_failed("20.0.0.1"));
    EXPECT_EQ(ping("R1", "20.0.0.1"), ping_ok("20.0.0.1"));  // from 10.0.0.1
    // The inbound list comes off R2 first, so that the next failure can be put down to R1's
    // outbound list alone.
    iface("R2", "serial0", {"no ip access-group 1 in"});
    EXPECT_EQ(ping("WS1", "20.0.0.1"), ping_ok("20.0.0.1"));
    config("R1", {"access-list 2 deny 192.168.1.0 0.0.0.255", "access-list 2 permit any"});
    iface("R1", "serial0", {"ip access-group 2 out"});
    EXPECT_EQ(ping("WS1", "20.0.0.1"), ping_failed("20.0.0.1"));
    EXPECT_EQ(ping("R1", "20.0.0.1"), ping_ok("20.0.0.1"));
}

// A host on a router's LAN is reached through that router's LAN interface,
// whose outbound list judges the packets of other routers, not its own.
TEST_F(AclLab, OutboundListOnTheLanInterfaceJudgesPacketsToItsHosts) {
    wan();
    lan();
    config("R2", {"ip route 192.168.1.0 255.255.255.0 10.0.0.1"});
    EXPECT_EQ(ping("R2", "192.168.1.10"), ping_ok("192.168.1.10"));
    config("R1", {"access-list 3 deny host 10.0.0.2", "access-list 3 permit any"});
    iface("R1", "ethernet0", {"ip access-group 3 out"});
    EXPECT_EQ(ping("R2", "192.168.1.10"), ping_failed("192.168.1.10"));
    on("R2", "#");
    // Traceroute is stopped by the same outbound list as ping, and says so with its own message.
    EXPECT_NE(type("traceroute 192.168.1.10").find("% Destination unreachable"), std::string::npos);
    EXPECT_EQ(ping("R2", "192.168.1.1"), ping_ok("192.168.1.1"));    // the interface itself
    EXPECT_EQ(ping("R1", "192.168.1.10"), ping_ok("192.168.1.10"));  // R1's own packets
    iface("R1", "ethernet0", {"no ip access-group 3 out"});
    EXPECT_EQ(ping("R2", "192.168.1.10"), ping_ok("192.168.1.10"));
    on("R2", "#");
    EXPECT_EQ(type("traceroute 192.168.1.10").find("% Destination unreachable"), std::string::npos);
}

TEST_F(AclLab, ExtendedListJudgesPingAndTelnetApart) {
    wan();
    // A tcp entry does not cover ping, so the ping passes over the deny and is let through by the
    // ip entry after it.
    config("R2", {"access-list 102 deny tcp any any", "access-list 102 permit ip any any"});
    iface("R2", "serial0", {"ip access-group 102 in"});
    EXPECT_EQ(ping("R1", "10.0.0.2"), ping_ok("10.0.0.2"));

    // A telnet packet: the tcp entry decides, whatever was typed last.
    NetworkSnapshot net = NetworkSnapshot::take(app);
    // The last command typed is made to read "ping" while the packet is telnet. A check that went
    // by the command line instead of the packet's kind would pass over the tcp entry and let it
    // through.
    app.state.line.command_words[0] = "ping";
    const Packet telnet{"10.0.0.1", "10.0.0.2", PacketKind::telnet};
    EXPECT_FALSE(acl::acl_ext_check(app, net, "10.0.0.2", telnet, "inbound_check"));
    EXPECT_TRUE(acl::acl_ext_check(app, net, "10.0.0.2", telnet, "outbound_check"));  // nothing bound out
    // List 102 is bound inbound, but its number is an extended one, so the standard check leaves
    // it alone and passes the packet.
    EXPECT_TRUE(acl::acl_std_check(app, net, "10.0.0.2", telnet, "inbound_check"));  // an extended number
    // None of these kinds is covered by the tcp entry, so each falls through to "permit ip any
    // any".
    for (PacketKind kind : {PacketKind::ping, PacketKind::traceroute, PacketKind::transfer}) {
        const Packet p{"10.0.0.1", "10.0.0.2", kind};
        EXPECT_TRUE(acl::acl_ext_check(app, net, "10.0.0.2", p, "inbound_check")) << static_cast<int>(kind);
    }

    // icmp covers ping; an entry whose protocol does not cover the command
    // is passed over, and no entry left refuses.
    config("R2", {"no access-list 102", "access-list 102 permit udp any any", "access-list 102 permit icmp any host 10.0.0.2"});
    EXPECT_EQ(ping("R1", "10.0.0.2"), ping_ok("10.0.0.2"));
    config("R2", {"no access-list 102", "access-list 102 permit icmp any host 10.0.0.9"});
    EXPECT_EQ(ping("R1", "10.0.0.2"), ping_failed("10.0.0.2"));
}

TEST_F(AclLab, NamedListFiltersOnlyWhereItIsBound) {
    wan();
    config("R2", {"ip access-list extended BLOCK", "deny ip any any"});
    on("R2", "(config)#");
    type("interface serial1");
    type("ip access-group BLOCK in");
    // Bound on serial1: serial0 stays open, R3's packets entering serial1 are stopped.
    EXPECT_EQ(ping("R1", "10.0.0.2"), ping_ok("10.0.0.2"));
    // R3 reaches R2 through serial1, where BLOCK is bound, even though the address pinged is R2's
    // own.
    EXPECT_EQ(ping("R3", "20.0.0.1"), ping_failed("20.0.0.1"));
    // A list bound outbound does not judge what enters.
    config("R2", {"ip access-list extended OUT"});
    iface("R2", "serial0", {"ip access-group OUT out"});
    EXPECT_EQ(ping("R1", "10.0.0.2"), ping_ok("10.0.0.2"));
    // A name that is no list of the device binds nothing.
    iface("R2", "serial0", {"ip access-group NOSUCH in"});
    EXPECT_EQ(ping("R1", "10.0.0.2"), ping_ok("10.0.0.2"));
    // A named binding is kept on the list's own row, as the inbound name, the outbound name and
    // the interface. NOSUCH has no row to hold one, so both rows stand as they were.
    EXPECT_EQ(rows("SELECT acl_name, in_acl_name, out_acl_name, intname FROM Namd_Aclist ORDER BY rowid"),
              "BLOCK|BLOCK||serial1\nOUT||OUT|serial0\n");
}

TEST_F(AclLab, NamedListsAndTheirBindingsAreSavedWithTheConfiguration) {
    wan();
    config("R2", {"access-list 1 permit any", "ip access-list extended BLOCK", "deny icmp any any"});
    iface("R2", "serial0", {"ip access-group BLOCK in"});
    EXPECT_EQ(ping("R1", "10.0.0.2"), ping_failed("10.0.0.2"));
    // Both tables are kept as text before saving, bindings included, to compare with what the file
    // brings back.
    const std::string lists = rows("SELECT * FROM Namd_Aclist") + rows("SELECT * FROM Namd_Aclist_Det");
    const auto file = env.root() / "named.con";
    save_config(app, file);
    // The reset empties the tables, so whatever is found after loading must have come from the
    // file.
    set_default(app);
    EXPECT_EQ(rows("SELECT * FROM Namd_Aclist"), "");
    load_config(app, file);
    EXPECT_EQ(rows("SELECT * FROM Namd_Aclist") + rows("SELECT * FROM Namd_Aclist_Det"), lists);
    EXPECT_EQ(rows("SELECT count(*) FROM access_list"), "1\n");
    // Equal rows alone would not show that the binding works again; the refused ping does. R3's
    // ping enters by serial1, where nothing is bound, and shows that the rest of the network came
    // back too.
    EXPECT_EQ(ping("R1", "10.0.0.2"), ping_failed("10.0.0.2"));
    EXPECT_EQ(ping("R3", "20.0.0.1"), ping_ok("20.0.0.1"));
}

TEST_F(AclLab, ShowAccessListsPrintsEveryEntryUnderItsHeader) {
    config("R1", {"access-list 1 deny 10.0.0.0 0.0.0.255", "access-list 1 permit any",
                  "access-list 101 permit tcp host 10.1.1.1 any eq telnet", "access-list 101 deny ip any any",
                  "access-list 102 permit tcp any host 10.0.0.2 eq 80", "access-list 103 permit ip 10.0.0.0 0.0.0.255 any",
                  "access-list 104 permit udp 10.0.0.0 0.0.0.255 20.0.0.0 0.0.0.255 eq 53",
                  "ip access-list extended WEB"});
    on("R1", "(config-ext-acl)#");
    type("permit tcp host 10.1.1.1 20.1.1.0 0.0.0.255");
    type("deny ip any any");
    config("R2", {"access-list 2 permit any"});  // another router's list is not shown
    on("R1", "#");
    type("show access-list");
    EXPECT_EQ(app.state.out.page_buffer,
              "Standard IP access-list 1(compiled)\r\n"
              "deny 10.0.0.0  wildcard bits 0.0.0.255\r\n"
              "Standard IP access-list 1(compiled)\r\n"
              "permit any\r\n"
              "Extended IP access-list 101\r\n"
              "permit tcp host 10.1.1.1 any eq 23\r\n"
              "Extended IP access-list 101\r\n"
              "deny ip any any\r\n"
              "Extended IP access-list 102\r\n"
              "permit tcp any host 10.0.0.2 eq 80\r\n"
              "Extended IP access-list 103\r\n"
              "permit ip 10.0.0.0 0.0.0.255 any\r\n"
              "Extended IP access-list 104\r\n"
              "permit udp 10.0.0.0 0.0.0.255 20.0.0.0 0.0.0.255 eq 53\r\n"
              "Extended IP access list WEB\r\n"
              "permit tcp host 10.1.1.1 20.1.1.0 0.0.0.255\r\n"
              "Extended IP access list WEB\r\n"
              "deny ip any any\r\n");
    // The text is copied because the next command replaces the page buffer; both spellings of the
    // command must print the same.
    const std::string all = app.state.out.page_buffer;
    type("show access-lists");
    EXPECT_EQ(app.state.out.page_buffer, all);
    // A router without lists shows nothing.
    on("R3", "#");
    type("show access-lists");
    // R1 and R2 still hold lists here, so an empty page shows that the command reads only the
    // current router's.
    EXPECT_EQ(app.state.out.page_buffer, "");
}

}  // namespace
}  // namespace velmora::test
