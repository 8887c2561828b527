#include "interpreter/dispatch.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "common/text.h"

namespace velmora {

ModeContext save_mode_context(const SimState& st) {
    ModeContext c;
    c.config_prefix = st.mode.config_prefix;
    c.current_interface = st.mode.current_interface;
    c.current_port = st.mode.current_port;
    c.port_number = st.mode.port_number;
    c.subinterface_number = st.mode.subinterface_number;
    c.range_interfaces = st.mode.range_interfaces;
    c.router_protocol = st.mode.router_protocol;
    c.loopback_number = st.mode.loopback_number;
    return c;
}

void restore_mode_context(SimState& st, const ModeContext& c) {
    st.mode.config_prefix = c.config_prefix;
    st.mode.current_interface = c.current_interface;
    st.mode.current_port = c.current_port;
    st.mode.port_number = c.port_number;
    st.mode.subinterface_number = c.subinterface_number;
    st.mode.range_interfaces = c.range_interfaces;
    st.mode.router_protocol = c.router_protocol;
    st.mode.loopback_number = c.loopback_number;
}

namespace {

// A whole number from a typed word; a fraction is cut off. Nothing for a
// word that is no number.
std::optional<long long> whole(const std::string& w) {
    if (w.empty()) return std::nullopt;
    std::size_t i = 0;
    if (w[0] == '+' || w[0] == '-') ++i;
    bool digits = false, dot = false;
    for (std::size_t j = i; j < w.size(); ++j) {
        if (w[j] >= '0' && w[j] <= '9') digits = true;
        else if (w[j] == '.' && !dot) dot = true;
        else return std::nullopt;
    }
    if (!digits) return std::nullopt;
    try {
        double v = std::stod(w);
        if (std::fabs(v) > 9e15) return std::nullopt;
        return static_cast<long long>(std::trunc(v));
    } catch (...) {
        return std::nullopt;
    }
}

// The value of the leading digits of a word; 0 when it has none.
long long leading_number(const std::string& w) {
    long long v = 0;
    for (char c : w) {
        if (c < '0' || c > '9') break;
        v = v * 10 + (c - '0');
        if (v > 1000000000000LL) break;
    }
    return v;
}

std::string interface_type_word(const std::string& iface) {
    if (iface.empty()) return {};
    auto slash = iface.find('/');
    if (slash == std::string::npos) return iface.substr(0, iface.size() - 1);
    auto next = iface.find('/', slash + 1);
    std::string part = iface.substr(slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1);
    return part.empty() ? part : part.substr(0, part.size() - 1);
}

struct Dispatch {
    App& app;
    SimState& st;
    Handlers& h;
    std::array<std::string, 11>& W;
    std::vector<std::string> T;
    std::string expanded;
    std::string type_word;

    explicit Dispatch(App& a) : app(a), st(a.state), h(a.hooks.handlers), W(a.state.line.command_words) {}

    const std::string& t(std::size_t i) const {
        static const std::string empty;
        return i < T.size() ? T[i] : empty;
    }
    bool w_in(std::size_t i, std::initializer_list<const char*> list) const {
        for (const char* k : list)
            if (W[i] == k) return true;
        return false;
    }
    void set_class_word() {
        if (st.device.device_kind == kRouter) st.device.current_dev_cat = "Router";
        else if (st.device.device_kind == kSwitch) st.device.current_dev_cat = "Switch";
    }
    template <typename F, typename... A>
    void call(const F& f, A&&... args) {
        if (f) f(app, std::forward<A>(args)...);
    }
    void not_found() { st.line.cmd_found = false; }

    // Returns false when the line ends at once, without the return to the mode
    // of a do line.
    bool run();
    void show();
    void ping_ipv6();
    void interface_selection();
};

void Dispatch::show() {
    std::string text = "show";
    if (W[1] != "clock" && W[1] != "history") {
        set_class_word();
        text += " " + st.device.current_dev_cat;
    }
    for (std::size_t i = 1; i < W.size(); ++i)
        if (!W[i].empty()) text += " " + W[i];
    call(h.show_commands, text);
}

void Dispatch::ping_ipv6() {
    if (!h.cmd_ping_ipv6) return;
    std::string target;
    bool reachable = h.cmd_ping_ipv6(app, target);
    if (!reachable) {
        st.line.output_text = "Trying " + (target.empty() ? W[2] : target) + "\r\n% Destination unreachable; gateway or host down";
    } else if (target == "::1" || target == "0000:0000:0000:0000:0000:0000:0000:0001" || target == "0:0:0:0:0:0:0:1") {
        st.line.output_text = "\r\n64 bytes from ::1 icmp_seq=1 tt1=64 time=0.026 ms";
    } else {
        st.line.output_text = "\r\nType escape sequence to abort.\r\nSending 5,100-byte ICMP Echos to  " + target +
                         " ,\r\nTimeout is 2 seconds:\r\n !!!!! \r\n"
                         "Success rate is 100 percent (5/5), round-trip min/avg/max = 6/6/6 ms";
    }
}

void Dispatch::interface_selection() {
    if (st.device.device_kind == kSwitch) {
        st.mode.config_prefix = W[1] + t(2);
        st.mode.current_port = t(2);
        return;
    }
    std::string kind;
    bool both = !st.mode.subinterface_number.empty() && !st.mode.port_number.empty();
    if (W[1] == "serial" && W[3] == "point-to-point") kind = "serial";
    else if (both && W[1] == "ethernet") kind = "ethernet";
    else if (both && W[1] == "fastethernet") kind = "fastethernet";
    if (!kind.empty()) {
        st.mode.config_prefix = kind + st.mode.port_number;
        bool taken = h.interface_has_address_or_map && h.interface_has_address_or_map(app);
        if (taken) {
            st.mode.current_prompt = "(config)#";
            st.mode.current_interface.clear();
            st.mode.config_prefix = "nill";
            st.line.output_text = "Please remove the IP address and manual resolution for the interface to configure subinterface";
        } else {
            st.mode.current_prompt = "(config-subif)#";
            call(h.cmd_create_subinterface);
        }
        return;
    }
    if (!W[2].empty()) st.mode.config_prefix = st.mode.current_interface = W[1] + W[2];
    st.mode.port_number.clear();
    st.mode.subinterface_number.clear();
}

bool Dispatch::run() {
    const std::string line = st.line.command_line;
    const std::string prompt = st.mode.current_prompt;

    if (W[0] == "show") return show(), true;
    if (W[0] == "copy" && W[1] != "tftp:" && W[2] != "tftp:") {
        set_class_word();
        call(h.cmd_write_memory);
        return true;
    }
    if (W[0] == "copy" && W[1] == "running-config" && W[2] == "tftp:") {
        set_class_word();
        st.mode.current_prompt = "Enter host address:";
        return true;
    }
    if (W[0] == "copy" && W[1] == "tftp:" && (W[2] == "startup-config" || W[2] == "running-config")) {
        set_class_word();
        st.mode.current_prompt = "Enter address of remote host[]:";
        return true;
    }
    if (W[0] == "erase") return call(h.cmd_erase_startup_config, W[1]), true;
    if (W[0] == "resume") return call(h.cmd_resume), true;
    if ((W[0] == "ping" || W[0] == "traceroute") && W[1] != "ipv6" && t(1).find(':') != std::string::npos) {
        // An IPv6 address straight after the command word: the IPv6 command.
        st.line.command_line = t(0) + " ipv6 " + t(1);
        W[2] = t(1);
        W[1] = "ipv6";
    }
    if (W[0] == "ping" && W[1] != "ipv6") return call(h.cmd_ping), true;
    if (W[0] == "ipv6" && W[1] == "enable") return call(h.cmd_ipv6_enable), true;
    if (W[0] == "traceroute" && W[1] != "ipv6") return call(h.cmd_traceroute), true;
    if (W[0] == "ping" && W[1] == "ipv6") return ping_ipv6(), true;
    if (W[0] == "traceroute" && W[1] == "ipv6") return call(h.cmd_traceroute_ipv6), true;
    if (W[0] == "vlan" && W[1] == "database") {
        std::string mode = h.vtp_mode_of_device ? h.vtp_mode_of_device(app) : std::string();
        if (mode == "server" && st.device.device_kind == kSwitch) ++st.mode.vtp_config_revision;
        return true;
    }
    if (W[0] == "spanning-tree" || (W[0] == "no" && W[1] == "spanning-tree" && W[2] == "vlan"))
        return call(h.cmd_spanning_tree, line), true;
    if (W[0] == "interface" && W[1] != "range") return interface_selection(), true;
    if (W[0] == "clear" && W[1] == "arp-cache") return call(h.cmd_clear_arp_cache), true;
    if (W[0] == "interface" && W[1] == "range") {
        if (st.device.device_kind == kSwitch) {
            call(h.cmd_interface_range);
            if (st.line.cmd_found) st.mode.current_prompt = "(config-if-range)#";
        }
        return true;
    }
    if (W[0] == "line") return st.mode.config_prefix = W[0] + W[1], true;
    if (W[0] == "no" && W[1] == "router" && w_in(2, {"rip", "ospf", "eigrp"})) {
        st.mode.router_protocol = W[2] == "rip" ? "r" : W[2] == "ospf" ? "o" : "e";
        call(h.cmd_no_router);
        return true;
    }
    if (W[0] == "no" && W[1] == "network") {
        const auto& p = st.mode.router_protocol;
        if (p == "r" || p == "e" || p == "b") {
            if (T.size() > 3) return not_found(), false;
            call(h.cmd_no_router);
        } else if (p == "o") {
            if (T.size() <= 3) return not_found(), false;
            call(h.cmd_no_router);
        }
        return true;
    }
    if ((W[0] == "vlan" || (W[0] == "no" && W[1] == "vlan")) && W[1] != "database") {
        bool allowed = !h.vtp_allows_vlan_config || h.vtp_allows_vlan_config(app);
        if (allowed) call(h.cmd_vlan_database, line, W[0], W[1]);
        else st.line.output_text = "switch should be either in server or transparent mode to configure vlan";
        return true;
    }
    if (W[0] == "vtp" && w_in(1, {"client", "server", "transparent"})) return call(h.cmd_vtp_mode, W[1]), true;
    if (W[0] == "network" && prompt != "(config-dhcp)#") {
        const auto& p = st.mode.router_protocol;
        if (p == "r" || p == "e" || p == "b") {
            if (T.size() > 2) return not_found(), false;
            call(h.cmd_router_network, t(1), std::string(), 0);
        } else if (p == "o") {
            if (T.size() < 5) return not_found(), false;
            auto area = whole(t(4));
            if (!area || *area < INT32_MIN || *area > INT32_MAX) return not_found(), true;
            call(h.cmd_router_network, t(1), t(2), static_cast<int>(*area));
        }
        return true;
    }
    if (W[0] == "version" && W[1] == "2") return st.mode.rip_version = 2, true;
    if (W[0] == "router") {
        if (W[1] == "rip") st.mode.router_protocol = "r";
        else if (W[1] == "ospf") st.mode.router_protocol = "o";
        else if (W[1] == "eigrp") {
            st.mode.router_protocol = "e";
            call(h.cmd_router_eigrp_as, line);
        } else if (W[1] == "bgp") st.mode.router_protocol = "b";
        return true;
    }
    if (W[0] == "redistribute") {
        const auto& p = st.mode.router_protocol;
        if (p == "r") call(h.cmd_redistribute_rip, line);
        else if (p == "e") call(h.cmd_redistribute_eigrp, line);
        else if (p == "o") call(h.cmd_redistribute_ospf, line);
        return true;
    }
    if (W[0] == "default-metric") return call(h.cmd_default_metric), true;
    if (W[0] == "area") {
        auto n = whole(t(1));
        if (!n || *n < INT32_MIN || *n > INT32_MAX) return not_found(), true;
        int area = static_cast<int>(*n);
        if (W[2] == "virtual-link") {
            if (h.cmd_ospf_area_virtual_link) st.line.output_text = h.cmd_ospf_area_virtual_link(app, area, t(3));
        } else if (W[2] == "stub") {
            if (T.size() == 3) {
                if (h.cmd_ospf_area_stub) st.line.output_text = h.cmd_ospf_area_stub(app, area, "S");
            } else if (W[3] == "no-summary") {
                if (h.cmd_ospf_area_stub) st.line.output_text = h.cmd_ospf_area_stub(app, area, "T");
            }
        }
        return true;
    }
    if (W[0] == "write") {
        if (W[1] == "erase") call(h.cmd_erase_startup_config, std::string("startup-config"));
        else if (W[1] == "memory") {
            set_class_word();
            call(h.cmd_write_memory);
        } else if (W[1] == "terminal") {
            call(h.show_commands, W[0] + " " + W[1]);
        }
        return true;
    }
    if (W[0] == "telnet") return call(h.cmd_telnet), true;
    if (W[0] == "mac-address-table") return call(h.cmd_mac_address_table_static, line), true;
    if (W[0] == "switchport" && W[1] == "port-security" && W[2] == "mac-address" && W[3] == "sticky" && T.size() == 5)
        return call(h.cmd_port_security_sticky_mac, line), true;
    if (W[0] == "frame-relay" && W[1] == "map") {
        if (type_word == "serial") call(h.cmd_frame_relay_map, line);
        else not_found();
        return true;
    }
    if (W[0] == "no" && (W[1] == "frame" || W[1] == "frame-relay") && W[2] == "map") {
        if (type_word == "serial") call(h.cmd_no_frame_relay_map, line);
        else not_found();
        return true;
    }
    if (W[0] == "no" && W[1] == "ip" && W[2] == "address" && prompt == "(config-subif)#")
        return call(h.cmd_subif_no_ip_address), true;
    if (W[0] == "ip" && W[1] == "address" && prompt == "(config-subif)#") {
        const std::string a = st.line.arg_values[0], m = st.line.arg_values[1];
        if (h.subint_address_in_use && h.subint_address_in_use(app, a))
            st.line.output_text = "This address is already assigned.Please choose another Address";
        else
            call(h.cmd_subif_ip_address, a, m);
        return true;
    }
    if (W[0] == "frame-relay" && W[1] == "interface-dlci" && type_word == "serial" && prompt == "(config-subif)#") {
        auto dlci = whole(st.line.arg_values[0]);
        if (!dlci || *dlci < INT32_MIN || *dlci > INT32_MAX) return not_found(), true;
        call(h.cmd_frame_relay_interface_dlci, static_cast<int>(*dlci));
        return true;
    }
    if (W[0] == "frame-relay" && W[1] == "interface-dlci" && type_word != "serial") return not_found(), true;
    if (W[0] == "access-list") {
        auto n = whole(t(1));
        if (!n) return not_found(), true;
        if (*n >= 1 && *n <= 99) call(h.cmd_access_list_standard, line, expanded);
        else if (*n >= 100 && *n <= 199) call(h.cmd_access_list_extended, line);
        return true;
    }
    if (W[0] == "ip" && W[1] == "access-group") {
        if (leading_number(t(2)) != 0) call(h.cmd_ip_access_group, line, expanded);
        else call(h.cmd_ip_access_list_extended, line);
        return true;
    }
    if (W[0] == "no" && W[1] == "ip" && W[2] == "access-group")
        return call(h.cmd_no_ip_access_group, line, expanded), true;
    if (W[0] == "ip" && W[1] == "access-list" && W[2] == "extended") {
        st.mode.current_prompt = "(config-ext-acl)#";
        call(h.cmd_ip_access_list_extended, line);
        return true;
    }
    if ((W[0] == "permit" || W[0] == "deny") && prompt == "(config-ext-acl)#")
        return call(h.cmd_named_acl_entry, line), true;
    if (W[0] == "ip" && W[1] == "nat") {
        if (W[2] == "pool" || W[6] == "pool") call(h.cmd_ip_nat_pool, line, W[2], W[6]);
        else call(h.cmd_ip_nat, line, W[2], st.mode.current_interface);
        return true;
    }
    if (W[0] == "no" && W[1] == "ip" && W[2] == "nat") {
        if (W[3] == "pool" || W[7] == "pool") call(h.cmd_no_ip_nat_pool, line, W[3], W[7]);
        else call(h.cmd_no_ip_nat_static, line, W[3], st.mode.current_interface);
        return true;
    }
    if (W[0] == "ip" && W[1] == "route") return call(h.cmd_ip_route, line), true;
    if (W[0] == "no" && W[1] == "access-list") return call(h.cmd_no_access_list, line), true;
    if (W[0] == "no" && W[1] == "ip" && W[2] == "address" && W[3] != "dhcp")
        return call(h.cmd_no_ip_address, st.device.current_device, st.mode.current_interface), true;
    if (W[0] == "ipv6" && W[1] == "address" && prompt == "(config-if)#")
        return call(h.cmd_ipv6_address, st.mode.ipv6_prefix_arg), true;
    if (W[0] == "ipv6" && W[1] == "ospf" && prompt == "(config-if)#") return call(h.cmd_ipv6_ospf, line), true;
    if (W[0] == "ipv6" && W[1] == "router" && W[2] == "ospf") {
        call(h.cmd_ipv6_ospf, line);
        st.mode.current_prompt = "(config-router)#";
        return true;
    }
    if (W[0] == "ipv6" && W[1] == "rip" && prompt == "(config-if)#") return call(h.cmd_ipv6_rip, line), true;
    if (W[0] == "ipv6" && W[1] == "router" && W[2] == "rip") {
        call(h.cmd_ipv6_rip, line);
        st.mode.current_prompt = "(config-router)#";
        return true;
    }
    if ((W[0] == "timers" || W[0] == "maximum-paths") && prompt == "(config-router)#")
        return call(h.cmd_ipv6_router_rip_sub, line), true;
    if (W[0] == "ipv6" && W[1] == "eigrp" && prompt == "(config-if)#") return call(h.cmd_ipv6_eigrp, line), true;
    if (W[0] == "ipv6" && W[1] == "router" && W[2] == "eigrp") {
        call(h.cmd_ipv6_eigrp, line);
        st.mode.current_prompt = "(config-router)#";
        return true;
    }
    if (W[0] == "router-id" && prompt == "(config-router)#") return call(h.cmd_ipv6_eigrp, line), true;
    if (W[0] == "no" && W[1] == "shutdown" && prompt == "(config-router)#") {
        st.line.command_line = W[0] + " " + W[1];
        call(h.cmd_ipv6_eigrp, st.line.command_line);
        return true;
    }
    if (W[0] == "ip" && W[1] == "dhcp" && W[2] == "pool") {
        st.mode.current_prompt = "(config-dhcp)#";
        call(h.cmd_dhcp_pool, line);
        return true;
    }
    if (W[0] == "ip" && W[1] == "dhcp" && W[2] == "excluded-address") return call(h.cmd_dhcp_pool, line), true;
    if (W[0] == "service" && W[1] == "dhcp") return call(h.cmd_dhcp_pool, line), true;
    if (prompt == "(config-dhcp)#" &&
        w_in(0, {"domain-name", "dns-server", "network", "lease", "default-router"}))
        return call(h.cmd_dhcp_pool, line), true;
    if (W[0] == "ip" && W[1] == "address" && W[2] == "dhcp") return call(h.cmd_ip_address_dhcp), true;
    if (W[0] == "no" && W[1] == "ip" && W[2] == "address" && W[3] == "dhcp")
        return call(h.cmd_no_ip_address_dhcp, st.mode.current_interface), true;
    if (W[0] == "clear" && W[1] == "ip" && W[2] == "dhcp" && W[3] == "binding")
        return call(h.cmd_clear_ip_dhcp_binding, line), true;
    if (W[0] == "debug" && W[1] == "ip" && W[2] == "rip") return call(h.cmd_debug_ip_rip, line), true;
    if (W[0] == "debug" && W[1] == "ip" && W[2] == "eigrp") return call(h.cmd_debug_eigrp, line), true;
    if (W[0] == "neighbor" && w_in(2, {"password", "remote-as", "peer-group", "weight"}))
        return call(h.cmd_bgp_neighbor, line), true;
    if (W[0] == "neighbor" && W[2] == "shutdown") return call(h.cmd_bgp_neighbor_shutdown, line), true;
    if (W[0] == "clear" && W[1] == "ip" && W[2] == "bgp") return call(h.cmd_clear_ip_bgp, line), true;
    if (W[0] == "bgp" && W[1] == "default" && W[2] == "local-preference")
        return call(h.cmd_bgp_default_local_pref, line), true;
    if (W[0] == "route-map") return call(h.cmd_route_map, line), true;
    if (W[0] == "set" || W[0] == "match") return call(h.cmd_route_map_clause, line), true;
    return true;
}

}  // namespace

void dispatch_command(App& app, const WalkStart& start) {
    auto& st = app.state;
    const std::string device_before = st.device.current_device;
    if (st.line.cmd_found && !st.line.cmd_incomplete && !st.line.cmd_ambiguous) {
        Dispatch d(app);
        d.T = split_blank(st.line.command_line);
        d.expanded = join(std::vector<std::string>(st.line.command_words.begin(), st.line.command_words.end()), " ");
        d.type_word = interface_type_word(st.mode.current_interface);
        if (!d.run()) return;
    }
    // A do line that moved the console to another device (telnet, resume)
    // leaves it in the mode it arrived in there.
    if (start.first_typed_word != "do") return;
    if (st.device.current_device == device_before) {
        st.mode.current_prompt = start.entry_prompt;
        if (start.saved) restore_mode_context(st, *start.saved);
    } else {
        st.mode.config_prefix = "nill";
        st.mode.current_interface.clear();
    }
}

}  // namespace velmora
