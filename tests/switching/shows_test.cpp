// The switch shows at the console, byte for byte (line ends as LF).
#include <algorithm>

#include "fixture.h"

using namespace velmora;

namespace {

// Width of everything left of the Ports column in show vlan: 14 characters of number and name, 28
// blanks and the 8 of "Status  ". Continued port lists start there.
const std::string b50(50, ' ');

// The setup stays in configure() and not in SetUp(), because the spanning-tree tests start from
// the lab without these VLANs and trunks.
class Shows : public test::SwitchLab {
protected:
    // VLANs 10 and 20, fa0/3 in VLAN 10, ports 1 to 4 trunks.
    void configure() {
        // VLAN 10 has to exist before port 3 is put in it; a switch answers an unknown VLAN number
        // with a message instead of the empty string asserted below. A fatal assertion in here
        // returns from configure() alone, and the calling test goes on.
        on("2950", "#");
        type("vlan database");
        type("vlan 10");
        // VLAN 10 is given no name and shows the generated VLAN0010, so both ways of naming are
        // covered.
        type("vlan 20 name Sales");
        on("2950", "(config)#");
        type("interface fastethernet 0/3");
        ASSERT_EQ(type("switchport access vlan 10"), "");
        on("2950", "(config)#");
        type("interface range fastethernet 0/1 - 4");
        // The prompt tells that the range was accepted. Under another prompt the trunk line below
        // would not reach ports 1 to 4 together.
        ASSERT_EQ(app.state.mode.current_prompt, "(config-if-range)#");
        // Port 3 becomes a trunk after it was put in VLAN 10 and keeps that VLAN: show vlan still
        // lists it there, while the trunks 1, 2 and 4 disappear from the list of VLAN 1.
        type("switchport mode trunk");
        on("2950", "(config)#");
        // The only MAC entry the table shows; its VLAN and port come back as the columns 10 and
        // 0/3.
        type("mac-address-table static 0011.2233.4455 vlan 10 interface fastethernet 0/3");
        on("2950", "#");
    }
};

TEST_F(Shows, VlanTrunkMembershipAndTables) {
    configure();
    // Status starts at column 42 whatever the name: "10    VLAN0010" is 14 characters and takes 28
    // blanks, "20    Sales" is 11 and takes 31. VLAN 1 has none of the ports 1 to 4, so its first
    // line ends right after "active  " and the list begins on the next one.
    EXPECT_EQ(show("show vlan"),
              "VLAN  NAME    " + std::string(28, ' ') + "Status  Ports\n" + std::string(94, '-') + "\n" +
                  "1     default " + std::string(28, ' ') + "active  \n" + b50 + "fa0/5,fa0/6,fa0/7,fa0/8,\n" + b50 +
                  "fa0/9,fa0/10,fa0/11,fa0/12\n\n" + "10    VLAN0010" + std::string(28, ' ') + "active  fa0/3\n" +
                  "20    Sales" + std::string(31, ' ') + "active  \n");

    // The four trunks differ in nothing but the port name, so they share the rest of the row; the
    // 1 at the end is the native VLAN.
    const std::string trunk_line = "on      802.1q           trunking      1\n";
    // Compared whole, with the headings as spelled here and the blank before the line end in
    // "management domain ".
    EXPECT_EQ(show("show interfaces trunk"),
              "Port    Mode    Enacpsulation    Status    Native vlan\n"
              "fa0/1   " + trunk_line + "fa0/2   " + trunk_line + "fa0/3   " + trunk_line + "fa0/4   " + trunk_line +
                  "\nPort    vlans allowed on trunk\nfa0/1   1-4094\nfa0/2   1-4094\nfa0/3   1-4094\nfa0/4   1-4094\n\n"
                  "Port    vlans allowed and active in management domain \nfa0/1   1\nfa0/2   1\nfa0/3   1\nfa0/4   1\n\n"
                  "Port    vlans in spanning tree forwarding state and not pruned\nfa0/1   1\nfa0/2   1\nfa0/3   1\n"
                  "fa0/4   1\n");

    std::string membership = "Port    VLAN    Membership Type\n" + std::string(31, '-') + "\n";
    // Unlike show vlan, this show gives trunks a row too: ports 1, 2 and 4 appear with VLAN 1,
    // port 3 with its access VLAN 10.
    for (int p = 1; p <= 12; ++p)
        membership += test::pad_text(std::to_string(p), 8) + (p == 3 ? "10       " : "1        ") + "Static\n";
    EXPECT_EQ(show("show vlan-membership"), membership);

    // The total counts the one static entry typed in configure(). The port is written 0/3 here,
    // without the "fa" of the other tables.
    EXPECT_EQ(show("show mac-address-table"),
              "MAC Address Table\n" + std::string(41, '-') + "\nVlan    Mac Address       Type    Ports\n" +
                  std::string(41, '-') + "\n10      0011.2233.4455    static  0/3\n"
                  "Total Mac Addresses for this criterion:1\n");

    std::string brief = "Interface             IP-Address            OK?     Method      Status    Protocol\n"
                        "vlan 1                unassigned            YES     Manual       up         up\n";
    // Port 1 faces R1's ethernet0, shut down; port 2 WS1; the others have no cable.
    for (int p = 1; p <= 12; ++p)
        brief += test::pad_text("FastEthernet0/" + std::to_string(p), 22) + "Unassigned            YES     Manual       " +
                 (p == 1 ? "up         down\n" : p == 2 ? "up         up\n" : "down       down\n");
    EXPECT_EQ(show("show ip interface brief"), brief);

    // The number of existing VLANs is 2, for 10 and 20; VLAN 1 is not counted. No domain has been
    // set, so that line ends in the blank after the colon.
    EXPECT_EQ(show("show vtp status"),
              "VTP Version                     : 2\n"
              "Configuration Revision          : 1\n"
              "Maximum VLANs supported locally : 1005\n"
              "Number of existing VLANs        : 2\n"
              "VTP Operating Mode              : server\n"
              "VTP Domain Name                 : \n"
              "VTP Pruning Mode                : Disabled\n"
              "VTP V2 Mode                     : Disabled\n"
              "VTP Traps Generation            : Disabled\n"
              "MD5 digest                      : <removed>\n"
              "Configuration last modified by 0.0.0.0 at 03-05-07 09:05:07\n");
}

TEST_F(Shows, ClientSeesTheServersVlansOverATrunk) {
    // The 6 is the device number under which other tests refer to SWB, as devnum in stp_info and
    // ref_dev in vlan_info.
    add_switch("SWB", 6);
    configure();
    // Port 4 of the 2950 is a trunk since configure(). SWB's end has to be one as well before any
    // VLAN crosses the link.
    link("2950", "fastethernet0/4", "SWB", "fastethernet0/1");
    set_setting(app, "SWB", "vtp_mode", "client");
    set_setting(app, "SWB", "FastEthernet0/1_trunk_opmode", "trunk");
    // With its VLAN set to 20, SWB's port 1 stays out of the VLAN 1 list both as a trunk and,
    // further down, as an access port, so the same head serves both comparisons.
    set_setting(app, "SWB", "FastEthernet0/1_vlan", "20");
    on("SWB", "#");
    // Port lists break after port numbers 4 and 8, not after four names: without port 1 the first
    // line holds three ports and the next still starts at fa0/5.
    const std::string head = "VLAN  NAME    " + std::string(28, ' ') + "Status  Ports\n" + std::string(94, '-') + "\n" +
                             "1     default " + std::string(28, ' ') + "active  fa0/2,fa0/3,fa0/4,\n" + b50 +
                             "fa0/5,fa0/6,fa0/7,fa0/8,\n" + b50 + "fa0/9,fa0/10,fa0/11,fa0/12\n";
    // The learned VLANs follow the head with the names they have on the 2950, and with no ports of
    // SWB.
    EXPECT_EQ(show("show vlan"), head + "\n10    VLAN0010" + std::string(28, ' ') + "active  \n20    Sales" +
                                     std::string(31, ' ') + "active  \n");
    EXPECT_NE(show("show vtp status").find("Number of existing VLANs        : 2\n"), std::string::npos);
    // Turning one end into an access port is enough to lose both VLANs: the client shows what it
    // can reach at the moment of the command, not what it once learned.
    set_setting(app, "SWB", "FastEthernet0/1_trunk_opmode", "access");
    EXPECT_EQ(show("show vlan"), head + "\n");
    EXPECT_NE(show("show vtp status").find("Number of existing VLANs        : 0\n"), std::string::npos);
}

TEST_F(Shows, SpanningTreeTriangle) {
    add_switch("SWB", 6);
    add_switch("SWC", 7);
    link("2950", "fastethernet0/3", "SWB", "fastethernet0/1");
    link("2950", "fastethernet0/4", "SWC", "fastethernet0/1");
    link("SWB", "fastethernet0/2", "SWC", "fastethernet0/2");
    // The rows of the default lab are cleared so that the addresses and the devices taking part
    // are exactly the ones inserted below.
    app.db.exec("DELETE FROM switch_macaddr");
    app.db.exec("DELETE FROM stp_info");
    // The addresses run against the order of the devices: at equal priority SWB, with the lowest,
    // is the root, and the 2950, with the highest, loses ties.
    for (const auto& [mac, dev] : {std::pair{"0000.0c00.0003", "2950"}, std::pair{"0000.0c00.0001", "SWB"},
                                   std::pair{"0000.0c00.0002", "SWC"}})
        app.db.exec("INSERT INTO switch_macaddr (mac_addr, dev_name) VALUES (?1, ?2)", {mac, dev});
    // Only the switches take part here.
    app.db.exec("INSERT INTO stp_info (devnum, devname) VALUES (5, '2950'), (6, 'SWB'), (7, 'SWC')");

    on("SWB", "#");
    EXPECT_EQ(show("show spanning-tree"),
              "VLAN0001\nSpanning tree enabled protocol ieee\nRoot ID Priority 32768\n        Address 0000.0c00.0001\n"
              "This bridge is the root\nHello time 2 sec Max Age 20 sec Forward Delay 15 sec\n"
              "Bridge ID Priority 32768\n        Address 0000.0c00.0001\n"
              "Hello time 2 sec Max Age 20 sec Forward Delay 15 sec\n[output omitted for brevity]\n");
    // What the VLAN form of the show prints on top, on the root and on the 2950 alike. The cost
    // line reads 19 on the root too. The 2950 adds its own bridge block after it, the root does
    // not.
    const std::string identity = "VLAN0001\nSpanning tree enabled protocol ieee\nRoot ID Priority 32768\n"
                                 "Address 0000.0c00.0001\nCost 19\nHello Time 2 sec Max Age 20 sec Forward Delay 15 sec\n";
    const std::string heading = "Interface        Role    Sts   Cost  Prio.Nbr  Type\n";
    // Asked for VLAN 7, the switch answers with the same tree, headed VLAN0001. Both ports are
    // designated because SWB is the root.
    EXPECT_EQ(show("show spanning-tree vlan 7"),
              identity + heading + "fastethernet0/1  Desg    FWD   19    128       P2p\n" +
                  "fastethernet0/2  Desg    FWD   19    128       P2p\n");

    // Port 3 is the root port with or without this; the priority shows up in its Prio.Nbr column,
    // 64 where the others have 128.
    on("2950", "(config)#");
    type("interface fastethernet 0/3");
    type("spanning-tree port-priority 64");
    on("2950", "#");
    // On the link to SWC both bridges are 19 from the root, so the lower MAC, SWC's, is designated
    // and the 2950 blocks port 4. Ports 1 and 2 lead to R1 and WS1, which have no row in stp_info
    // here; a bridge that is not the root blocks toward such devices.
    EXPECT_EQ(show("show spanning-tree vlan 1"),
              identity + "Bridge ID Priority 32768\nAddress 0000.0c00.0003\n"
                         "Hello Time 2 sec Max Age 20 sec Forward Delay 15 sec\nAging Time 300\n" +
                  heading + "fastethernet0/3  RP      FWD   19    64        P2p\n" +
                  "fastethernet0/1  NDP     BLK   19    128       P2p\n" +
                  "fastethernet0/2  NDP     BLK   19    128       P2p\n" +
                  "fastethernet0/4  NDP     BLK   19    128       P2p\n");
    const std::string rule(66, '-');
    // Forwarding counts the root port alone and Blocking is the rest of the 16 active: 16 - 1 =
    // 15. In the default lab the same 16 split into 14 and 2.
    EXPECT_EQ(show("show spanning-tree summary"),
              "Root switch for vlans: none\nPortfast bpdu-guard disabled for bridge.\nUplinkFast is disabled\n"
              "Summary of connected spanning tree ports by vlan\n"
              "Name      Blocking   Listening   Learning  Forwarding   STP Active\n" +
                  rule + "\nVLAN1     15         0           0         1             16\n" + rule +
                  "\n1 VLAN    15         0           0         1             16\n");
    // The other end of the link the 2950 blocks is designated here. The root port is listed first,
    // although its number is the higher one.
    on("SWC", "#");
    EXPECT_NE(show("show spanning-tree vlan 1").find("fastethernet0/2  RP      FWD   19    128       P2p\n"
                                                     "fastethernet0/1  Desg    FWD   19    128       P2p\n"),
              std::string::npos);

    // The highest MAC becomes root with a lower priority.
    on("2950", "(config)#");
    // 4096 is below the 32768 of the others, and priority is compared before the MAC address.
    type("spanning-tree vlan 1 priority 4096");
    on("2950", "#");
    EXPECT_NE(show("show spanning-tree").find("This bridge is the root"), std::string::npos);
    EXPECT_NE(show("show spanning-tree summary").find("Root switch for vlans: 1\n"), std::string::npos);
}

// A port's cost, typed in the port's configuration, takes part in the tree:
// the cheaper way decides the root port, the cost to the root which end of
// a link is designated, and the shows give both.
TEST_F(Shows, SpanningTreePortCostMovesTheBlockedPort) {
    add_switch("SWB", 6);
    add_switch("SWC", 7);
    link("2950", "fastethernet0/3", "SWB", "fastethernet0/1");
    link("2950", "fastethernet0/4", "SWC", "fastethernet0/1");
    link("SWB", "fastethernet0/2", "SWC", "fastethernet0/2");
    // stp_info is not emptied this time. The lab's own rows stay and two are added, which is why
    // the 2950's ports toward R1 and WS1 come out designated below and not blocked.
    app.db.exec("DELETE FROM switch_macaddr");
    app.db.exec("INSERT INTO switch_macaddr (mac_addr, dev_name) VALUES ('0000.0c00.0003', '2950'), "
                "('0000.0c00.0001', 'SWB'), ('0000.0c00.0002', 'SWC')");
    app.db.exec("INSERT INTO stp_info (devnum, devname) VALUES (6, 'SWB'), (7, 'SWC')");
    struct Case {
        const char* cost;        // on the 2950's port toward the root SWB; "" for none
        const char* cost_line;   // the 2950's cost to the root
        const char* ports_2950;  // its port lines toward the switches
        const char* swc_fa1;     // SWC's port toward the 2950
    };
    // Both ways from the 2950 to the root SWB are weighed: port 3 directly, port 4 through SWC at
    // 19 + 19 = 38. With no cost typed, 19 ties with SWC's 19 and SWC's lower MAC makes the 2950
    // block port 4. With 18 the 2950 is nearer, so SWC blocks its end. With 100 the way through
    // SWC wins, and port 3 blocks. Rows come as root port, designated ports by neighbour name (R1,
    // SWC, WS1), then blocked ports; hence 3, 1, 4, 2 in the second case.
    const Case cases[] = {
        {"", "Cost 19",
         "fastethernet0/3  RP      FWD   19    128       P2p\nfastethernet0/1  Desg    FWD   19    128       P2p\n"
         "fastethernet0/2  Desg    FWD   19    128       P2p\nfastethernet0/4  NDP     BLK   19    128       P2p\n",
         "fastethernet0/1  Desg    FWD   19"},
        {"18", "Cost 18",
         "fastethernet0/3  RP      FWD   18    128       P2p\nfastethernet0/1  Desg    FWD   19    128       P2p\n"
         "fastethernet0/4  Desg    FWD   19    128       P2p\nfastethernet0/2  Desg    FWD   19    128       P2p\n",
         "fastethernet0/1  NDP     BLK   19"},
        {"100", "Cost 38",
         "fastethernet0/4  RP      FWD   19    128       P2p\nfastethernet0/1  Desg    FWD   19    128       P2p\n"
         "fastethernet0/2  Desg    FWD   19    128       P2p\nfastethernet0/3  NDP     BLK   100   128       P2p\n",
         "fastethernet0/1  Desg    FWD   19"},
    };
    // The cases share one lab and a typed cost stays until the next one replaces it, so the case
    // without a cost has to come first.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cost);
        if (*c.cost) {
            on("2950", "(config)#");
            type("interface fastethernet 0/3");
            EXPECT_EQ(type(std::string("spanning-tree cost ") + c.cost), "");
        }
        on("2950", "#");
        const std::string tree = show("show spanning-tree vlan 1");
        // The line ends on both sides keep "Cost 18" from matching inside a longer number and from
        // matching the Cost column of the heading.
        EXPECT_NE(tree.find(std::string("\n") + c.cost_line + "\n"), std::string::npos) << tree;
        // "Type" ends the heading, so the match starts at the first port row and checks the order
        // of the rows along with their contents.
        EXPECT_NE(tree.find("Type\n" + std::string(c.ports_2950)), std::string::npos) << tree;
        on("SWC", "#");
        EXPECT_NE(show("show spanning-tree vlan 1").find(c.swc_fa1), std::string::npos);
    }
}

// The default lab's switch runs the tree: it is the root, designated toward
// R1 and WS1, and the settings typed on it are kept and shown.
TEST_F(Shows, SpanningTreeRunsInTheDefaultLab) {
    const std::string rule(66, '-');
    // The root's own view: the root ID and the bridge ID are the same bridge, so {p} stands for
    // one priority in two places.
    const std::string root_block = "VLAN0001\nSpanning tree enabled protocol ieee\nRoot ID Priority {p}\n"
                                   "        Address 0050.0f00.0001\nThis bridge is the root\n"
                                   "Hello time 2 sec Max Age 20 sec Forward Delay 15 sec\nBridge ID Priority {p}\n"
                                   "        Address 0050.0f00.0001\nHello time 2 sec Max Age 20 sec Forward Delay 15 sec\n"
                                   "[output omitted for brevity]\n";
    auto with = [&](const std::string& p) {
        std::string out = root_block;
        // Replaces until no {p} is left. This ends because a priority put in never contains the
        // mark itself.
        for (std::size_t at; (at = out.find("{p}")) != std::string::npos;) out.replace(at, 3, p);
        return out;
    };
    // Nothing has been configured yet: this is the tree of the lab as it is set up, at the default
    // priority.
    EXPECT_EQ(show("show spanning-tree"), with("32768"));
    EXPECT_EQ(show("show spanning-tree vlan 1"),
              "VLAN0001\nSpanning tree enabled protocol ieee\nRoot ID Priority 32768\nAddress 0050.0f00.0001\n"
              "Cost 19\nHello Time 2 sec Max Age 20 sec Forward Delay 15 sec\n"
              "Interface        Role    Sts   Cost  Prio.Nbr  Type\n"
              "fastethernet0/1  Desg    FWD   19    128       P2p\n"
              "fastethernet0/2  Desg    FWD   19    128       P2p\n");
    // Two ports forward, the designated ones toward R1 and WS1, which leaves 14 of the 16
    // blocking.
    EXPECT_NE(show("show spanning-tree summary").find("VLAN1     14         0           0         2             16\n"),
              std::string::npos);
    // A router is no bridge: a higher priority leaves the switch the root.
    on("2950", "(config)#");
    type("spanning-tree vlan 1 priority 61440");
    on("2950", "#");
    EXPECT_EQ(show("show spanning-tree"), with("61440"));
    on("2950", "(config)#");
    // Replaces the priority typed just before: 61440 becomes 24576, below the default of 32768.
    type("spanning-tree vlan 1 root primary");
    on("2950", "#");
    EXPECT_EQ(show("show spanning-tree"), with("24576"));
}

}  // namespace

namespace {

// A client learns the VLANs of every server of its domain it reaches over
// trunks, through other switches, and may put its ports in them.
TEST_F(Shows, VtpClientsLearnFromEveryServerOfTheirDomain) {
    // What varies on the switch in the middle, which the VLANs have to pass on their way to SWC.
    struct Middle {
        const char* mode;
        const char* domain;
        const char* password;
    };
    // The 2950 is a server of domain LAB without a password throughout. A transparent SWB passes
    // the VLANs on even with another domain name, while a client of another domain stops them.
    // VLAN 30 is in SWB's table in every case but reaches SWC only where SWB is a server.
    struct Case {
        const char* name;
        Middle swb;
        const char* swc_password;
        bool trunk_to_swc;
        std::vector<int> learned;  // VLANs SWC knows
    } cases[] = {
        {"through a client of the domain", {"client", "LAB", ""}, "", true, {10, 20}},
        {"through a transparent switch", {"transparent", "OTHER", ""}, "", true, {10, 20}},
        {"from both servers", {"server", "LAB", ""}, "", true, {10, 20, 30}},
        {"not through another domain", {"client", "OTHER", ""}, "", true, {}},
        {"not with another password", {"client", "LAB", ""}, "secret", true, {}},
        {"not over an access link", {"client", "LAB", ""}, "", false, {}},
    };
    // 2950 (server: VLANs 10 and 20) - SWB (VLAN 30 when a server) - SWC (client).
    add_switch("SWB", 6);
    add_switch("SWC", 7);
    configure();  // the 2950: VLANs 10 and 20, ports 1 to 4 trunks
    link("2950", "fastethernet0/4", "SWB", "fastethernet0/1");
    link("SWB", "fastethernet0/2", "SWC", "fastethernet0/1");
    // Written once under SWB's device number 6 and left there for all cases; SWB's mode decides
    // whether it is taught.
    app.db.exec("INSERT INTO vlan_info (vlan_num, vlan_name, ref_dev) VALUES (30, 'VLAN0030', 6)");
    set_setting(app, "2950", "vtp_domain", "LAB");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left port 5 in a learned VLAN. Back in VLAN 1, its place
        // afterwards can come only from this case.
        set_setting(app, "SWC", "FastEthernet0/5_vlan", "1");
        // Each setting that varies is written again in every case, so none depends on the one
        // before it.
        set_setting(app, "SWB", "vtp_mode", c.swb.mode);
        set_setting(app, "SWB", "vtp_domain", c.swb.domain);
        set_setting(app, "SWB", "vtp_pass", c.swb.password);
        set_setting(app, "SWB", "FastEthernet0/1_trunk_opmode", "trunk");
        set_setting(app, "SWB", "FastEthernet0/2_trunk_opmode", "trunk");
        set_setting(app, "SWC", "vtp_mode", "client");
        set_setting(app, "SWC", "vtp_domain", "LAB");
        set_setting(app, "SWC", "vtp_pass", c.swc_password);
        // Changing SWC's end alone is enough: SWB's port 2 stays a trunk and the link still
        // carries no VLANs.
        set_setting(app, "SWC", "FastEthernet0/1_trunk_opmode", c.trunk_to_swc ? "trunk" : "access");

        // All three numbers are tried in every case, so a VLAN that must not be known is tested as
        // well: the port command refuses it and show vlan has no row for it.
        for (int vlan : {10, 20, 30}) {
            const bool learned = std::find(c.learned.begin(), c.learned.end(), vlan) != c.learned.end();
            on("SWC", "(config)#");
            type("interface fastethernet 0/5");
            EXPECT_EQ(type("switchport access vlan " + std::to_string(vlan)),
                      learned ? "" : "This Vlan number doesn't exist,so you cant assign this no. to a port")
                << vlan;
            on("SWC", "#");
            const std::string vlans = show("show vlan");
            // A row starts at the line start with its number padded to six characters; continued
            // port lists start with blanks and cannot match.
            EXPECT_EQ(vlans.find("\n" + std::to_string(vlan) + "    ") != std::string::npos, learned) << vlans;
        }
        on("SWC", "#");
        EXPECT_NE(show("show vtp status")
                      .find("Number of existing VLANs        : " + std::to_string(c.learned.size()) + "\n"),
                  std::string::npos);
        // The numbers were tried in rising order and a refused one leaves the port where it was.
        // With 10 and 20 learned the port ends in 20, although 30 was tried after it.
        if (!c.learned.empty()) {
            // The port sits in the last VLAN it was given, and show vlan lists it there.
            const int last = c.learned.back();
            EXPECT_NE(show("show vlan").find(test::pad_text(std::to_string(last), 6)), std::string::npos);
            // In the list of VLAN 1 port 5 opens a continued line behind 50 blanks. Directly after
            // "active  " it can stand only as the first port of another VLAN.
            EXPECT_NE(show("show vlan").find("active  fa0/5"), std::string::npos);
        }
    }
}

}  // namespace
