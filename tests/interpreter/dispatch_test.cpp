// Every handler of the dispatch is reachable through the authored tree with
// the words and arguments it expects, and the dispatch's own effects.
#include <gtest/gtest.h>

#include "common/routesource.h"
#include "common/text.h"
#include "fixture.h"

using namespace velmora;
using velmora::test::Lab;

namespace {

using S = const std::string&;
using Words = const LineWords&;

// Installs a handler for every member that records its name and arguments.
void record_all(Handlers& h, std::vector<std::string>& calls) {
    // Keeps a reference to the caller's list, which therefore has to outlive the typing of lines.
    // Each handler below carries its own copy of this small function.
    auto rec = [&calls](std::string s) { calls.push_back(std::move(s)); };
// The digit is the number of text arguments after the app. #m turns the member's name into text,
// so a record starts with the very name that the expected calls use. Without arguments it is the
// bare name, as in cmd_write_memory; with two it reads cmd_no_ip_address(R1|serial0).
#define R0(m) h.m = [rec](App&) { rec(#m); };
#define R1(m) h.m = [rec](App&, S a) { rec(std::string(#m) + "(" + a + ")"); };
#define R2(m) h.m = [rec](App&, S a, S b) { rec(std::string(#m) + "(" + a + "|" + b + ")"); };
#define R3(m) h.m = [rec](App&, S a, S b, S c) { rec(std::string(#m) + "(" + a + "|" + b + "|" + c + ")"); };
// A handler of the line's words: the words as typed.
#define RW(m) h.m = [rec](App&, Words w) { rec(std::string(#m) + "(" + join(w.typed, " ") + ")"); };
#define RW1(m) h.m = [rec](App&, Words w, S b) { rec(std::string(#m) + "(" + join(w.typed, " ") + "|" + b + ")"); };
    // The macro chosen has to fit the member's parameters. A handler not set here or below leaves
    // no record when it is called, so a new one needs an entry as well as a row in the table of
    // cases.
    R1(show_commands) R0(cmd_write_memory) R1(cmd_erase_startup_config) R1(cmd_resume) R1(cmd_ping)
    R0(cmd_ipv6_enable) R1(cmd_traceroute) RW(cmd_traceroute_ipv6) RW(cmd_spanning_tree) R0(cmd_create_subinterface)
    R0(cmd_clear_arp_cache) RW(cmd_interface_range) RW(cmd_no_router) RW(cmd_vlan_database) R1(cmd_vtp_mode)
    RW(cmd_router_eigrp_as) RW(cmd_redistribute_rip) RW(cmd_redistribute_eigrp) RW(cmd_redistribute_ospf)
    RW(cmd_default_metric) R1(cmd_telnet) RW(cmd_mac_address_table_static) RW(cmd_port_security_sticky_mac)
    RW(cmd_frame_relay_map) RW(cmd_no_frame_relay_map) R0(cmd_subif_no_ip_address) R2(cmd_subif_ip_address)
    RW(cmd_access_list_standard) RW(cmd_access_list_extended) RW(cmd_ip_access_group) RW(cmd_no_ip_access_group)
    RW(cmd_ip_access_list_extended) RW(cmd_named_acl_entry) RW1(cmd_ip_nat) RW(cmd_ip_nat_pool)
    RW(cmd_no_ip_nat_pool) RW1(cmd_no_ip_nat_static) RW(cmd_ip_route) RW(cmd_no_access_list)
    R2(cmd_no_ip_address) R1(cmd_ipv6_address) RW(cmd_ipv6_ospf) RW(cmd_ipv6_rip) RW(cmd_ipv6_router_rip_sub)
    RW(cmd_ipv6_eigrp) RW(cmd_dhcp_pool) R0(cmd_ip_address_dhcp) R1(cmd_no_ip_address_dhcp)
    RW(cmd_clear_ip_dhcp_binding) R0(cmd_debug_ip_rip) R0(cmd_debug_eigrp) RW(cmd_bgp_neighbor)
    RW(cmd_bgp_neighbor_shutdown) RW(cmd_clear_ip_bgp) RW(cmd_bgp_default_local_pref) RW(cmd_route_map)
    RW(cmd_route_map_clause)
#undef R0
#undef R1
#undef R2
#undef R3
#undef RW
#undef RW1
    h.cmd_no_router_network = [rec](App&, S a, S b) { rec("cmd_no_router_network(" + a + "|" + b + ")"); };
    h.cmd_router_network = [rec](App&, S a, S b, int area) {
        rec("cmd_router_network(" + a + "|" + b + "|" + std::to_string(area) + ")");
    };
    h.cmd_frame_relay_interface_dlci = [rec](App&, int d) { rec("cmd_frame_relay_interface_dlci(" + std::to_string(d) + ")"); };
    // This handler and the stub one return the reply to be shown. Here it is empty.
    h.cmd_ospf_area_virtual_link = [rec](App&, int a, S id) {
        rec("cmd_ospf_area_virtual_link(" + std::to_string(a) + "|" + id + ")");
        return std::string();
    };
    // Refuses whatever the area number is. The rows for area 1 only look at the recorded call and
    // the flags; the reply itself is read in ClassWordAndReplies.
    h.cmd_ospf_area_stub = [rec](App&, int a, S t) {
        rec("cmd_ospf_area_stub(" + std::to_string(a) + "|" + t + ")");
        return std::string("Backbone area(Area 0) cannot be set as stub type");
    };
    // Answers as a VTP server, the mode in which vlan database raises the configuration revision.
    h.vtp_mode_of_device = [](App&) { return std::string("server"); };
    // Syntax checks that accept what the tests type.
    h.check_ipv6_address = [](App&, S w) { return w.find(':') != std::string::npos; };
    // The added "-full" shows which form of the address is handed on: for 2001::1/64 the IPv6
    // address handler has to receive 2001::1-full, the result of this check, and not the word as
    // typed.
    h.check_ipv6_prefix = [](App&, S a, S) { return a + "-full"; };
    h.check_ipv6_prefix_syntax = [](App&, S, S) { return true; };
}

// One line typed in a given state and what must follow from it. The device and its kind have to
// belong together, as the test passes both on and does not look the kind up.
struct Case {
    const char* device;
    int kind;
    const char* prompt;
    const char* iface;  // current interface before the line
    const char* protocol;  // the letter of the router mode; "" for none
    const char* line;
    const char* call;  // the one handler call expected ("" for none)
    const char* prompt_after;
};

}  // namespace

// Types each row into a lab of its own, with recording handlers in place of the real ones. A row
// passes when the expected handler is called with the expected arguments, no second one is called,
// the prompt is the one named, and the line counts as found, complete and unambiguous.
TEST(Dispatch, EveryHandlerIsReachedWithItsArguments) {
    const char* R = "R1";
    const char* SW = "2950";
    const int r = kRouter, s = kSwitch;
    // The expected texts also fix how a line is passed on. Show commands get full words, with the
    // class of the device put in where the command has one: sh run on R1 becomes "show Router
    // running-config", while show clock has no class word. Interface numbers are left out, so
    // serial 0 arrives as serial. Handlers of the line's words mostly get them as typed, but "no
    // shut" arrives as "no shutdown", and "traceroute 2001::1" gains the word ipv6.
    const Case cases[] = {
        {R, r, "#", "", "", "sh run", "show_commands(show Router running-config)", "#"},
        {R, r, "#", "", "", "sh ip int br", "show_commands(show Router ip interface brief)", "#"},
        {R, r, "#", "", "", "show clock", "show_commands(show clock)", "#"},
        {R, r, "#", "", "", "show interfaces serial 0", "show_commands(show Router interfaces serial)", "#"},
        {R, r, "#", "", "", "show ipv6 interface serial 0", "show_commands(show Router ipv6 interface serial)", "#"},
        {SW, s, "#", "", "", "show int FastEthernet 0/1 switchport",
         "show_commands(show Switch interfaces FastEthernet switchport)", "#"},
        {SW, s, "#", "", "", "show spanning-tree vlan 1", "show_commands(show Switch spanning-tree vlan)", "#"},
        {SW, s, "#", "", "", "show vlan", "show_commands(show Switch vlan)", "#"},
        {R, r, "#", "", "", "copy run start", "cmd_write_memory", "#"},
        {R, r, "#", "", "", "copy run tftp:", "", "Enter host address:"},
        {R, r, "#", "", "", "copy tftp: run", "", "Enter address of remote host[]:"},
        {R, r, "#", "", "", "erase startup-config", "cmd_erase_startup_config(startup-config)", "#"},
        {R, r, "#", "", "", "resume 3", "cmd_resume(3)", "#"},
        {R, r, "#", "", "", "ping 10.0.0.1", "cmd_ping(10.0.0.1)", "#"},
        {R, r, ">", "", "", "ping R2", "cmd_ping(R2)", ">"},
        {R, r, "(config-if)#", "serial0", "", "ipv6 enable", "cmd_ipv6_enable", "(config-if)#"},
        {R, r, "#", "", "", "traceroute 10.0.0.1", "cmd_traceroute(10.0.0.1)", "#"},
        {R, r, "#", "", "", "traceroute ipv6 2001::1", "cmd_traceroute_ipv6(traceroute ipv6 2001::1)", "#"},
        {R, r, "#", "", "", "traceroute 2001::1", "cmd_traceroute_ipv6(traceroute ipv6 2001::1)", "#"},
        {SW, s, "#", "", "", "vlan database", "", "(vlan)#"},
        {SW, s, "(config)#", "", "", "spanning-tree vlan 1 priority 4096",
         "cmd_spanning_tree(spanning-tree vlan 1 priority 4096)", "(config)#"},
        {SW, s, "(config)#", "", "", "no spanning-tree vlan 1", "cmd_spanning_tree(no spanning-tree vlan 1)", "(config)#"},
        {SW, s, "(config-if)#", "", "", "spanning-tree cost 19", "cmd_spanning_tree(spanning-tree cost 19)", "(config-if)#"},
        {R, r, "#", "", "", "clear arp-cache", "cmd_clear_arp_cache", "#"},
        {SW, s, "(config)#", "", "", "interface range fastethernet 0/3 - 4",
         "cmd_interface_range(interface range fastethernet 0/3 - 4)", "(config-if-range)#"},
        {R, r, "(config)#", "", "", "no router rip", "cmd_no_router(no router rip)", "(config)#"},
        {R, r, "(config-router)#", "", "r", "no network 10.0.0.0", "cmd_no_router_network(10.0.0.0|)", "(config-router)#"},
        {SW, s, "(config)#", "", "", "vlan 10 name Lab", "cmd_vlan_database(vlan 10 name Lab)", "(config)#"},
        {SW, s, "(vlan)#", "", "", "no vlan 10", "cmd_vlan_database(no vlan 10)", "(vlan)#"},
        {SW, s, "(vlan)#", "", "", "vtp client", "cmd_vtp_mode(client)", "(vlan)#"},
        {R, r, "(config-router)#", "", "r", "network 10.0.0.0", "cmd_router_network(10.0.0.0||0)", "(config-router)#"},
        {R, r, "(config-router)#", "", "o", "network 10.0.0.0 0.255.255.255 area 2",
         "cmd_router_network(10.0.0.0|0.255.255.255|2)", "(config-router)#"},
        {R, r, "(config-router)#", "", "e", "network 10.1.1.0 0.0.0.255", "cmd_router_network(10.1.1.0|0.0.0.255|0)",
         "(config-router)#"},
        {R, r, "(config-router)#", "", "e", "no network 10.1.1.0 0.0.0.255", "cmd_no_router_network(10.1.1.0|0.0.0.255)",
         "(config-router)#"},
        {R, r, "(config)#", "", "", "router eigrp 10", "cmd_router_eigrp_as(router eigrp 10)", "(config-router)#"},
        {R, r, "(config-router)#", "", "e", "redistribute static", "cmd_redistribute_eigrp(redistribute static)",
         "(config-router)#"},
        {R, r, "(config-router)#", "", "r", "redistribute ospf 1 metric 3",
         "cmd_redistribute_rip(redistribute ospf 1 metric 3)", "(config-router)#"},
        {R, r, "(config-router)#", "", "o", "redistribute rip", "cmd_redistribute_ospf(redistribute rip)",
         "(config-router)#"},
        {R, r, "(config-router)#", "", "e", "default-metric 10", "cmd_default_metric(default-metric 10)", "(config-router)#"},
        {R, r, "(config-router)#", "", "o", "area 1 stub", "cmd_ospf_area_stub(1|S)", "(config-router)#"},
        {R, r, "(config-router)#", "", "o", "area 1 stub no-summary", "cmd_ospf_area_stub(1|T)", "(config-router)#"},
        {R, r, "(config-router)#", "", "o", "area 1 virtual-link 2.2.2.2", "cmd_ospf_area_virtual_link(1|2.2.2.2)",
         "(config-router)#"},
        {R, r, "#", "", "", "wr mem", "cmd_write_memory", "#"},
        {R, r, "#", "", "", "write erase", "cmd_erase_startup_config(startup-config)", "#"},
        {R, r, "#", "", "", "write terminal", "show_commands(write terminal)", "#"},
        {R, r, "#", "", "", "telnet 10.0.0.2", "cmd_telnet(10.0.0.2)", "#"},
        {SW, s, "(config)#", "", "", "mac-address-table static 00a0.c914.f3b2 vlan 1 interface FastEthernet 0/5",
         "cmd_mac_address_table_static(mac-address-table static 00a0.c914.f3b2 vlan 1 interface FastEthernet 0/5)",
         "(config)#"},
        {SW, s, "(config-if)#", "", "", "switchport port-security mac-address sticky 00a0.c914.f3b2",
         "cmd_port_security_sticky_mac(switchport port-security mac-address sticky 00a0.c914.f3b2)", "(config-if)#"},
        {R, r, "(config-if)#", "serial0", "", "frame-relay map ip 10.0.0.2 102 broadcast",
         "cmd_frame_relay_map(frame-relay map ip 10.0.0.2 102 broadcast)", "(config-if)#"},
        {R, r, "(config-if)#", "serial0", "", "no frame map ip 10.0.0.2 102",
         "cmd_no_frame_relay_map(no frame map ip 10.0.0.2 102)", "(config-if)#"},
        {R, r, "(config-subif)#", "serial0", "", "no ip address", "cmd_subif_no_ip_address", "(config-subif)#"},
        {R, r, "(config-subif)#", "serial0", "", "ip address 10.1.1.1 255.255.255.0",
         "cmd_subif_ip_address(10.1.1.1|255.255.255.0)", "(config-subif)#"},
        {R, r, "(config-subif)#", "serial0", "", "frame-relay interface-dlci 102", "cmd_frame_relay_interface_dlci(102)",
         "(config-subif)#"},
        {R, r, "(config)#", "", "", "access-list 10 permit any",
         "cmd_access_list_standard(access-list 10 permit any)", "(config)#"},
        {R, r, "(config)#", "", "", "access-list 150 permit tcp any host 10.0.0.1 eq telnet",
         "cmd_access_list_extended(access-list 150 permit tcp any host 10.0.0.1 eq telnet)", "(config)#"},
        {R, r, "(config-if)#", "serial0", "", "ip access-group 5 in",
         "cmd_ip_access_group(ip access-group 5 in)", "(config-if)#"},
        {R, r, "(config-if)#", "serial0", "", "ip access-group blocklist in",
         "cmd_ip_access_list_extended(ip access-group blocklist in)", "(config-if)#"},
        {R, r, "(config-if)#", "serial0", "", "no ip access-group 5 in",
         "cmd_no_ip_access_group(no ip access-group 5 in)", "(config-if)#"},
        {R, r, "(config)#", "", "", "ip access-list extended blocklist",
         "cmd_ip_access_list_extended(ip access-list extended blocklist)", "(config-ext-acl)#"},
        {R, r, "(config-ext-acl)#", "", "", "permit ip any any", "cmd_named_acl_entry(permit ip any any)",
         "(config-ext-acl)#"},
        {R, r, "(config)#", "serial0", "", "ip nat inside source static 10.0.0.1 20.0.0.1",
         "cmd_ip_nat(ip nat inside source static 10.0.0.1 20.0.0.1|serial0)", "(config)#"},
        {R, r, "(config)#", "", "", "ip nat inside source list 1 interface serial 0 overload",
         "cmd_ip_nat(ip nat inside source list 1 interface serial 0 overload|serial0)", "(config)#"},
        {R, r, "(config)#", "", "", "ip nat pool P1 1.1.1.1 1.1.1.9 netmask 255.255.255.0",
         "cmd_ip_nat_pool(ip nat pool P1 1.1.1.1 1.1.1.9 netmask 255.255.255.0)", "(config)#"},
        {R, r, "(config)#", "", "", "ip nat inside source list 1 pool P1",
         "cmd_ip_nat_pool(ip nat inside source list 1 pool P1)", "(config)#"},
        {R, r, "(config)#", "", "", "no ip nat pool P1", "cmd_no_ip_nat_pool(no ip nat pool P1)", "(config)#"},
        {R, r, "(config)#", "", "", "no ip nat inside source static 10.0.0.1 20.0.0.1",
         "cmd_no_ip_nat_static(no ip nat inside source static 10.0.0.1 20.0.0.1|)", "(config)#"},
        {R, r, "(config)#", "", "", "ip route 10.0.0.0 255.0.0.0 10.0.0.1",
         "cmd_ip_route(ip route 10.0.0.0 255.0.0.0 10.0.0.1)", "(config)#"},
        {R, r, "(config)#", "", "", "no access-list 10", "cmd_no_access_list(no access-list 10)", "(config)#"},
        {R, r, "(config-if)#", "serial0", "", "no ip address", "cmd_no_ip_address(R1|serial0)", "(config-if)#"},
        {R, r, "(config-if)#", "serial0", "", "ipv6 address 2001::1/64", "cmd_ipv6_address(2001::1-full)",
         "(config-if)#"},
        {R, r, "(config-if)#", "serial0", "", "ipv6 ospf 1 area 0", "cmd_ipv6_ospf(ipv6 ospf 1 area 0)", "(config-if)#"},
        {R, r, "(config)#", "", "", "ipv6 router ospf 1", "cmd_ipv6_ospf(ipv6 router ospf 1)", "(config-router)#"},
        {R, r, "(config-if)#", "serial0", "", "ipv6 rip RIPNG enable", "cmd_ipv6_rip(ipv6 rip RIPNG enable)",
         "(config-if)#"},
        {R, r, "(config)#", "", "", "ipv6 router rip RIPNG", "cmd_ipv6_rip(ipv6 router rip RIPNG)", "(config-router)#"},
        {R, r, "(config-router)#", "", "", "timers 30 180 180 240", "cmd_ipv6_router_rip_sub(timers 30 180 180 240)",
         "(config-router)#"},
        {R, r, "(config-router)#", "", "", "maximum-paths 4", "cmd_ipv6_router_rip_sub(maximum-paths 4)",
         "(config-router)#"},
        {R, r, "(config-if)#", "serial0", "", "ipv6 eigrp 10", "cmd_ipv6_eigrp(ipv6 eigrp 10)", "(config-if)#"},
        {R, r, "(config)#", "", "", "ipv6 router eigrp 10", "cmd_ipv6_eigrp(ipv6 router eigrp 10)", "(config-router)#"},
        {R, r, "(config-router)#", "", "", "router-id 1.1.1.1", "cmd_ipv6_eigrp(router-id 1.1.1.1)", "(config-router)#"},
        {R, r, "(config-router)#", "", "", "no shut", "cmd_ipv6_eigrp(no shutdown)", "(config-router)#"},
        {R, r, "(config)#", "", "", "ip dhcp pool P1", "cmd_dhcp_pool(ip dhcp pool P1)", "(config-dhcp)#"},
        {R, r, "(config)#", "", "", "service dhcp", "cmd_dhcp_pool(service dhcp)", "(config)#"},
        {R, r, "(config-dhcp)#", "", "", "domain-name lab.local", "cmd_dhcp_pool(domain-name lab.local)",
         "(config-dhcp)#"},
        {R, r, "(config-dhcp)#", "", "", "dns-server 10.0.0.9", "cmd_dhcp_pool(dns-server 10.0.0.9)", "(config-dhcp)#"},
        {R, r, "(config-dhcp)#", "", "r", "network 10.0.0.0 255.0.0.0", "cmd_dhcp_pool(network 10.0.0.0 255.0.0.0)",
         "(config-dhcp)#"},
        {R, r, "(config-dhcp)#", "", "", "lease 7", "cmd_dhcp_pool(lease 7)", "(config-dhcp)#"},
        {R, r, "(config-dhcp)#", "", "", "default-router 10.0.0.1", "cmd_dhcp_pool(default-router 10.0.0.1)",
         "(config-dhcp)#"},
        {R, r, "(config-if)#", "ethernet0", "", "ip address dhcp", "cmd_ip_address_dhcp", "(config-if)#"},
        {R, r, "(config-if)#", "ethernet0", "", "no ip address dhcp", "cmd_no_ip_address_dhcp(ethernet0)", "(config-if)#"},
        {R, r, "#", "", "", "clear ip dhcp binding *", "cmd_clear_ip_dhcp_binding(clear ip dhcp binding *)", "#"},
        {R, r, "#", "", "", "debug ip rip", "cmd_debug_ip_rip", "#"},
        {R, r, "#", "", "", "debug ip eigrp", "cmd_debug_eigrp", "#"},
        {R, r, "(config-router)#", "", "b", "neighbor 10.0.0.2 remote-as 200",
         "cmd_bgp_neighbor(neighbor 10.0.0.2 remote-as 200)", "(config-router)#"},
        {R, r, "(config-router)#", "", "b", "neighbor 10.0.0.2 shutdown",
         "cmd_bgp_neighbor_shutdown(neighbor 10.0.0.2 shutdown)", "(config-router)#"},
        {R, r, "#", "", "", "clear ip bgp *", "cmd_clear_ip_bgp(clear ip bgp *)", "#"},
        {R, r, "(config-router)#", "", "b", "bgp default local-preference 200",
         "cmd_bgp_default_local_pref(bgp default local-preference 200)", "(config-router)#"},
        {R, r, "(config)#", "", "", "route-map MAP permit 10", "cmd_route_map(route-map MAP permit 10)",
         "(config-route-map)#"},
        {R, r, "(config-route-map)#", "", "", "set metric 10", "cmd_route_map_clause(set metric 10)",
         "(config-route-map)#"},
        {R, r, "(config-route-map)#", "", "", "match ip address 10", "cmd_route_map_clause(match ip address 10)",
         "(config-route-map)#"},
    };
    for (const auto& c : cases) {
        // A new lab for each row, since a line may change the prompt, the mode and the settings
        // that the next row relies on.
        Lab lab;
        auto& st = lab.app.state;
        std::vector<std::string> calls;
        record_all(lab.app.hooks.handlers, calls);
        // Puts session 3 on R2, the number that the resume 3 row asks for.
        set_setting(lab.app, "R2", "telnetsession_id", "3");
        lab.on(c.device, c.kind, c.prompt);
        // The mode fields are set after on, so the line meets exactly the values of its row.
        st.mode.current_interface = c.iface;
        // The protocol decides between handlers for the same words: redistribute goes to the RIP,
        // EIGRP or OSPF handler for r, e or o. An empty letter gives none, which the IPv6 router
        // rows use, such as timers or router-id.
        st.mode.router_protocol = route_source_of_letter(c.protocol).value_or(RouteSource::none);
        // The subinterface rows name only serial0 as their interface, so the number after the dot
        // is supplied here.
        st.mode.subinterface_number = "1";
        lab.type(c.line);
        std::string expected = c.call;
        // No call at all reads as an empty text. That is what rows such as copy run tftp: expect,
        // whose whole effect is the new prompt asking for a host address.
        std::string got = calls.empty() ? std::string() : calls.front();
        EXPECT_EQ(got, expected) << c.prompt << " " << c.line;
        // Only the first call is compared above, so a second handler run by the same line would be
        // missed without this.
        EXPECT_LE(calls.size(), 1u) << c.line;
        EXPECT_EQ(st.mode.current_prompt, c.prompt_after) << c.line;
        // A line can reach its handler and still be marked as incomplete or ambiguous; the flags
        // are checked for that reason.
        EXPECT_TRUE(st.line.cmd_found && !st.line.cmd_incomplete && !st.line.cmd_ambiguous) << c.line << " -> " << lab.answer();
    }
}

TEST(Dispatch, ClassWordAndReplies) {
    Lab lab;
    auto& st = lab.app.state;
    std::vector<std::string> calls;
    record_all(lab.app.hooks.handlers, calls);
    lab.on("R1", kRouter, "#");
    // A value that the dispatch would not set for R1 itself, so a change can be seen. show clock
    // has no class word and leaves it alone; copy run start replaces it with Router.
    st.device.current_dev_cat = "2501";
    lab.type("show clock");
    EXPECT_EQ(st.device.current_dev_cat, "2501");
    lab.type("copy run start");
    EXPECT_EQ(st.device.current_dev_cat, "Router");

    // The stub handler's refusal becomes the reply.
    lab.on("R1", kRouter, "(config-router)#");
    st.mode.router_protocol = RouteSource::ospf;
    // Needs the OSPF protocol set just before, as area is one of its router commands.
    lab.type("area 0 stub");
    EXPECT_EQ(lab.answer(), "Backbone area(Area 0) cannot be set as stub type");

    // Network statements with the wrong number of words for the protocol.
    lab.type("network 10.0.0.0");
    EXPECT_EQ(lab.answer(), "Command Not Found");
    st.mode.router_protocol = RouteSource::rip;
    lab.type("network 10.0.0.0 0.0.0.255 area 0");
    EXPECT_EQ(lab.answer(), "Command Not Found");

    // Frame relay only on serial interfaces.
    lab.on("R1", kRouter, "(config-if)#");
    // The prompt and the command are those of a row accepted in the table above; only the
    // interface differs, ethernet0 where the row has serial0.
    st.mode.current_interface = "ethernet0";
    lab.type("frame-relay map ip 10.0.0.2 102");
    EXPECT_EQ(lab.answer(), "Command Not Found");

    lab.on("R1", kRouter, "(config-subif)#");
    st.mode.current_interface = "ethernet0";
    // Earlier lines left records, so the list is emptied to make the check below speak for this
    // line alone.
    calls.clear();
    lab.type("frame-relay interface-dlci 102");
    EXPECT_EQ(lab.answer(), "Command Not Found");
    // The message is built only when the check fails, that is, when the list has an entry, so
    // front is not called on an empty list.
    EXPECT_TRUE(calls.empty()) << calls.front();

    // A VLAN command on a VTP client switch.
    lab.app.hooks.handlers.vtp_allows_vlan_config = [](App&) { return false; };
    lab.on("2950", kSwitch, "(config)#");
    // The handler set just above now forbids VLAN changes, and the line must end in this reply.
    lab.type("vlan 20");
    EXPECT_EQ(lab.answer(), "switch should be either in server or transparent mode to configure vlan");

    // vlan database on a VTP server switch counts the revision each time.
    lab.on("2950", kSwitch, "#");
    // The difference is checked rather than a fixed number, so the starting revision does not
    // matter.
    int before = st.mode.vtp_config_revision;
    lab.type("vlan database");
    // The first vlan database moved the prompt to (vlan)#; the command belongs to privileged mode,
    // so the prompt is put back before it is typed again.
    st.mode.current_prompt = "#";
    lab.type("vlan database");
    EXPECT_EQ(st.mode.vtp_config_revision, before + 2);
}

// The handler reports whether the target answers and writes the target's address back through its
// last parameter. The dispatch makes the reply from these two, with a short form of its own for
// ::1.
TEST(Dispatch, PingIpv6Replies) {
    struct Case {
        bool reachable;
        const char* target;
        const char* reply;
    } cases[] = {
        {false, "2001::9", "Trying 2001::9\r\n% Destination unreachable; gateway or host down"},
        {true, "::1", "\r\n64 bytes from ::1 icmp_seq=1 tt1=64 time=0.026 ms"},
        {true, "2001::9",
         "\r\nType escape sequence to abort.\r\nSending 5,100-byte ICMP Echos to  2001::9 ,\r\nTimeout is 2 "
         "seconds:\r\n !!!!! \r\nSuccess rate is 100 percent (5/5), round-trip min/avg/max = 6/6/6 ms"},
    };
    for (const auto& c : cases) {
        Lab lab;
        // Accepts any word as an address, so that the line gets as far as the ping handler.
        lab.app.hooks.handlers.check_ipv6_address = [](App&, S) { return true; };
        lab.app.hooks.handlers.cmd_ping_ipv6 = [&](App&, Words, std::string& target) {
            // The reply has to use this address and not the typed one: the second case types
            // 2001::9 but is answered for ::1.
            target = c.target;
            return c.reachable;
        };
        lab.on("R1", kRouter, "#");
        lab.type("ping ipv6 2001::9");
        // Compared in full, so the line breaks and blanks of the reply count too.
        EXPECT_EQ(lab.answer(), c.reply);
    }
}

TEST(Dispatch, Subinterfaces) {
    Lab lab;
    auto& st = lab.app.state;
    std::vector<std::string> calls;
    record_all(lab.app.hooks.handlers, calls);
    bool has_address = true;
    // Holds a reference to has_address, so changing the variable later changes the answer without
    // installing the handler again.
    lab.app.hooks.handlers.interface_has_address_or_map = [&](App&) { return has_address; };
    lab.on("R1", kRouter, "(config)#");
    // Refused because the interface still has an address or a map. The checks that follow make
    // sure the refusal leaves nothing half done: the prompt, the interface and the prefix stay as
    // they were.
    lab.type("interface serial 0.1 point-to-point");
    EXPECT_EQ(lab.answer(),
              "Please remove the IP address and manual resolution for the interface to configure subinterface");
    EXPECT_EQ(st.mode.current_prompt, "(config)#");
    EXPECT_EQ(st.mode.current_interface, "");
    EXPECT_EQ(st.mode.config_prefix, "nill");
    has_address = false;
    // The same line is taken once the address is gone. "serial 0.1" is split at the dot: serial0
    // becomes the prefix and 1 the subinterface number.
    lab.type("interface serial 0.1 point-to-point");
    EXPECT_EQ(st.mode.current_prompt, "(config-subif)#");
    EXPECT_EQ(st.mode.config_prefix, "serial0");
    EXPECT_EQ(st.mode.subinterface_number, "1");
    // An ASSERT, because back may not be called on an empty list.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "cmd_create_subinterface");
    // An address on a subinterface that is in use elsewhere.
    lab.app.hooks.handlers.subint_address_in_use = [](App&, S) { return true; };
    // Typed in the subinterface mode opened above. The address is well formed, but the handler now
    // reports it as used elsewhere, and that alone decides the reply.
    lab.type("ip address 10.0.0.1 255.0.0.0");
    EXPECT_EQ(lab.answer(), "This address is already assigned.Please choose another Address");
}
