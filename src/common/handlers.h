// The command handlers that the interpreter reaches: the dispatch of an
// accepted command, the executors and the services the placeholder rules and
// the generic executor call. Each area fills the members it builds from its
// installer (registry.h); an empty member means "not built yet": the command
// is accepted with no reply, and a question gets the neutral answer noted
// beside it.
//
// Every handler gets the application first. A handler of a command with
// words of its own gets them as the dispatch holds them (LineWords) or the
// one word it needs.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace velmora {

struct App;

// The words of an accepted line: `typed` as the learner typed them, cut at
// single blanks (a doubled blank leaves an empty word), and `expanded` the
// command words, each keyword written out as the grammar matched it and
// empty where the line holds a value.
struct LineWords {
    const std::vector<std::string>& typed;
    const std::array<std::string, 11>& expanded;

    // Typed word i; empty past the end of the line.
    const std::string& at(std::size_t i) const {
        static const std::string none;
        return i < typed.size() ? typed[i] : none;
    }
};

struct Handlers {
    using Line = const std::string&;
    using Args = const std::vector<std::string>&;
    using Words = const LineWords&;

    // ------------------------------------------------ interfaces, WAN links
    // Executor of router and host interface modes: int_det column names.
    std::function<void(App&, Args columns, Line command_text)> interface_cmd_apply;
    std::function<bool(App&, Line address, Line device, Line prefix)> ip_address_in_use;  // empty: false
    std::function<void(App&, Line address, Line mask, Line device, Line interface_name)> set_interface_address;
    std::function<void(App&, Line address, Line mask)> eth_iplist_add_device;
    std::function<void(App&, Line device, Line interface_name)> cmd_no_ip_address;
    std::function<void(App&, Words words)> cmd_frame_relay_map;
    std::function<void(App&, Words words)> cmd_no_frame_relay_map;
    std::function<void(App&)> cmd_subif_no_ip_address;
    std::function<bool(App&, Line address)> subint_address_in_use;  // empty: false
    std::function<void(App&, Line address, Line mask)> cmd_subif_ip_address;
    std::function<void(App&, int dlci)> cmd_frame_relay_interface_dlci;
    std::function<bool(App&)> interface_has_address_or_map;  // empty: false
    std::function<void(App&)> cmd_create_subinterface;
    std::function<void(App&, Words words)> cmd_interface_range;
    // Link-layer readiness, run when exit or Ctrl+Z leaves an ISDN or serial
    // interface mode (before the mode changes).
    std::function<void(App&)> isdn_l2_state_update;
    std::function<void(App&)> frame_l2_state_update;
    // The status and line protocol of an interface (a switch port, a switch's
    // VLAN interface) and of the far end of its cable follow a change of it.
    std::function<void(App&, Line device, Line interface_name)> link_state_update;

    // ------------------------------------------- show and configuration text
    std::function<void(App&, Line show_text)> show_commands;
    std::function<void(App&)> cmd_write_memory;
    std::function<void(App&, Line setting)> cmd_erase_startup_config;

    // -------------------------------------- ping, traceroute, telnet, resume
    // The word typed after the command: the target, or resume's session.
    std::function<void(App&, Line target)> cmd_ping;
    std::function<void(App&, Line target)> cmd_traceroute;
    std::function<void(App&, Line target)> cmd_telnet;
    std::function<void(App&, Line session)> cmd_resume;
    std::function<void(App&)> cmd_clear_arp_cache;
    // Whether a host answers at `address` from the console device (the TFTP
    // server test). Empty: the address check alone decides.
    std::function<bool(App&, Line address)> host_reachable;

    // ---------------------------------------------------- routing protocols
    std::function<void(App&, Words words)> cmd_no_router;
    std::function<void(App&, Line network, Line wildcard, int area)> cmd_router_network;
    std::function<void(App&, Line network, Line wildcard)> cmd_no_router_network;
    // After an address of one of the router's interfaces changed: the
    // interfaces run the protocols whose kept network statements cover their
    // addresses, and stop running those none covers. Empty: nothing changes.
    std::function<void(App&, Line device)> apply_network_statements;
    std::function<void(App&, Words words)> cmd_router_eigrp_as;
    std::function<void(App&, Words words)> cmd_redistribute_rip;
    std::function<void(App&, Words words)> cmd_redistribute_eigrp;
    std::function<void(App&, Words words)> cmd_redistribute_ospf;
    std::function<void(App&, Words words)> cmd_default_metric;
    std::function<std::string(App&, int area, Line router_id)> cmd_ospf_area_virtual_link;  // reply text
    std::function<std::string(App&, int area, Line stub_type)> cmd_ospf_area_stub;          // reply text
    std::function<void(App&, Words words)> cmd_ip_route;
    // no ip route D M [H]: removes the routes it names.
    std::function<void(App&, Words words)> cmd_no_ip_route;
    std::function<void(App&)> cmd_debug_ip_rip;
    std::function<void(App&)> cmd_debug_eigrp;
    std::function<void(App&, Words words)> cmd_bgp_neighbor;
    std::function<void(App&, Words words)> cmd_bgp_neighbor_shutdown;
    std::function<void(App&, Words words)> cmd_clear_ip_bgp;
    std::function<void(App&, Words words)> cmd_bgp_default_local_pref;
    std::function<void(App&, Words words)> cmd_route_map;
    std::function<void(App&, Words words)> cmd_route_map_clause;
    // clock set HH:MM:SS DAY MONTH YEAR.
    std::function<void(App&, Words words)> cmd_clock_set;

    // ------------------------------------------------------------ switching
    std::function<std::string(App&)> vtp_mode_of_device;  // empty: ""
    std::function<bool(App&)> vtp_allows_vlan_config;     // empty: true
    // switchport access vlan N: the console switch knows VLAN N, its own or
    // learned by VTP. Empty: only its own VLANs count.
    std::function<bool(App&, Line vlan)> vlan_known;
    std::function<void(App&, Words words)> cmd_vlan_database;
    std::function<void(App&, Line mode)> cmd_vtp_mode;
    std::function<void(App&, Words words)> cmd_spanning_tree;
    std::function<void(App&, Words words)> cmd_mac_address_table_static;
    std::function<void(App&, Words words)> cmd_port_security_sticky_mac;
    std::function<void(App&, Args settings, Line device_column)> cmd_no_port_security;
    std::function<void(App&)> stp_add_port;

    // ------------------------------------------------ NAT, access lists, DHCP
    std::function<void(App&, Words words, Line interface_name)> cmd_ip_nat;
    std::function<void(App&, Words words)> cmd_ip_nat_pool;
    std::function<void(App&, Words words)> cmd_no_ip_nat_pool;
    std::function<void(App&, Words words, Line interface_name)> cmd_no_ip_nat_static;
    std::function<void(App&, Words words)> cmd_access_list_standard;
    std::function<void(App&, Words words)> cmd_access_list_extended;
    std::function<void(App&, Words words)> cmd_ip_access_group;
    std::function<void(App&, Words words)> cmd_no_ip_access_group;
    std::function<void(App&, Words words)> cmd_ip_access_list_extended;
    std::function<void(App&, Words words)> cmd_named_acl_entry;
    std::function<void(App&, Words words)> cmd_no_access_list;
    std::function<void(App&, Words words)> cmd_dhcp_pool;
    std::function<void(App&)> cmd_ip_address_dhcp;
    std::function<void(App&, Line interface_name)> cmd_no_ip_address_dhcp;
    std::function<void(App&, Words words)> cmd_clear_ip_dhcp_binding;

    // ------------------------------------------------------------------ IPv6
    std::function<void(App&)> cmd_ipv6_enable;
    // Reachable or not; leaves the target as it compares it in target_ip.
    std::function<bool(App&, Words words, std::string& target_ip)> cmd_ping_ipv6;  // empty: no reply composed
    std::function<void(App&, Words words)> cmd_traceroute_ipv6;
    std::function<void(App&, Line prefix)> cmd_ipv6_address;
    std::function<void(App&, Words words)> cmd_ipv6_ospf;
    std::function<void(App&, Words words)> cmd_ipv6_rip;
    std::function<void(App&, Words words)> cmd_ipv6_router_rip_sub;
    std::function<void(App&, Words words)> cmd_ipv6_eigrp;
    std::function<void(App&)> cmd_ipv6_unicast_routing;
    // Syntax checks of the IPv6 placeholders; empty: every word refused.
    std::function<std::string(App&, Line address, Line rest)> check_ipv6_eui64_prefix;
    std::function<std::string(App&, Line address, Line length)> check_ipv6_prefix;
    std::function<bool(App&, Line word)> check_ipv6_address;
    std::function<bool(App&, Line address, Line length)> check_ipv6_prefix_syntax;
};

}  // namespace velmora
