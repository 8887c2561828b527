#include "show/show.h"

#include <cstdio>
#include <ctime>
#include <exception>

#include "common/text.h"
#include "show/lookups.h"
#include "show/show_internal.h"

namespace velmora {

using namespace show_detail;

std::tm show_local_time(const ShowHooks& hooks) {
    if (hooks.local_time) return hooks.local_time();
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

namespace {

// Word `i` of the typed line cut at blanks, or "" when the line is shorter.
std::string typed_word(const SimState& s, std::size_t i) {
    const auto words = split_blank(s.command_line);
    return i < words.size() ? words[i] : std::string();
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A port typed together with its interface word ("fa0/1"): the part from the
// first digit on; empty when there is none.
std::string joined_port(std::string_view word) {
    for (std::size_t i = 0; i < word.size(); ++i)
        if (is_digit(word[i])) return std::string(word.substr(i));
    return {};
}

void normalise(ShowEnv& env) {
    SimState& st = env.app.state;
    ShowRun& run = env.run;
    const auto& w = st.command_words;

    if (w[1] == "interfaces" && w[2] == "FastEthernet" && (w[4] == "switchport" || w[3] == "switchport")) {
        run.text = kSwitchportText;
        // The port typed as the fourth word, or together with the interface
        // word ("fa0/1").
        run.argument_text = joined_port(typed_word(st, 2));
        if (run.argument_text.empty()) run.argument_text = typed_word(st, 3);
    }
    if (w[1] == "controller") {
        const auto words = split_blank(st.command_line);
        if (words.size() >= 4) {
            run.argument_text = words[2] + " " + words[3];
        } else if (words.size() == 3) {
            // serial0 typed as one word: its type and number.
            const std::string port = joined_port(words[2]);
            run.argument_text = port.empty() ? words[2] : words[2].substr(0, words[2].size() - port.size()) + " " + port;
        } else {
            run.argument_text.clear();
        }
        run.text = "show Router controller " + run.argument_text;
    }
    if (w[1] == "spanning-tree" && w[2] == "interface" && w[3] == "FastEthernet") {
        run.text = "show Switch spanning-tree interface FastEhernet port_num";
        run.argument_text = typed_word(st, 4);
    }
    if (w[1] == "spanning-tree" && w[2] == "vlan") run.text = "show Switch spanning-tree vlan vln_num";
    if (st.current_interface == "loopback") st.current_interface = "loopback" + std::to_string(st.loopback_number);
    if (st.ipv6_keyword == "ipv6" && w[1].empty()) {
        if (w[2] == "interface")
            run.text = "show Router ipv6 interface " + st.current_interface;
        else if (w[2] == "rip")
            run.text = "show Router ipv6 rip";
        else if (w[2] == "protocols")
            run.text = "show Router ipv6 protocols";
        else if (w[2] == "ospf")
            run.text = "show Router ipv6 ospf";
        else if (w[2] == "route")
            run.text = "show Router ipv6 route";
    }
    const auto& rw = run.received_words;
    if (rw.size() == 4 && rw[2] == "interfaces" && rw[3] == "serial") serial_setup(env);
}

void call(const ShowHooks::Arm& arm, ShowEnv& env) {
    if (arm) arm(env.app, env.run);
}

// The dispatch chain: the first text that matches runs its arm. False when
// the arm ended the show early.
bool dispatch(ShowEnv& env) {
    App& app = env.app;
    const ShowHooks& h = env.hooks;
    const std::string& t = env.run.text;

    if (t == "show history") show_history(app);
    else if (t == "show clock") show_clock(app, show_local_time(h));
    else if (t == "show Switch interfaces trunk") call(h.switch_interfaces_trunk, env);
    else if (t == "show Switch vlan") call(h.switch_vlan, env);
    else if (t == "show Switch ip interface brief") call(h.switch_ip_interface_brief, env);
    else if (t == "show Switch vlan-membership") call(h.switch_vlan_membership, env);
    else if (t == "show Switch vtp status") call(h.switch_vtp_status, env);
    else if (t == "show Switch mac-address-table") call(h.switch_mac_address_table, env);
    else if (t == "show Switch spanning-tree") call(h.spanning_tree, env);
    else if (t == "show Switch spanning-tree interface FastEhernet port_num") {
        // prints nothing
    } else if (t == "show Switch spanning-tree vlan vln_num") {
        call(h.stp_compute_topology, env);
        call(h.spanning_tree_vlan, env);
    } else if (t == "show Switch spanning-tree summary") {
        call(h.stp_compute_topology, env);
        call(h.spanning_tree_summary, env);
    } else if (t == "show Router sessions") show_sessions(env);
    else if (t == "show Router frame-relay map") show_frame_relay_map(env);
    else if (t == "show Router frame-relay lmi") show_frame_relay_lmi(env);
    else if (t == "show Router running-config") call(h.running_config_router, env);
    else if (t == "show Switch interfaces" && env.run.model == "2970G-24T") call(h.interfaces_switch, env);
    else if (t == "show Switch running-config" && env.run.model == "2970G-24T") call(h.running_config_switch, env);
    else if (t == "show Router protocols") call(h.protocols, env);
    else if (t == "show Router controller " + env.run.argument_text) call(h.controllers, env);
    else if (t == "show Router access-list") call(h.access_list, env);
    else if (t == "show Router cdp interface" || t == "show Router ip interface" || t == "show Router ip ospf interface" ||
             t == "show Router ip ospf virtual-links" || t == "show Router interfaces")
        per_interface_template_arm(env);
    else if (t == "show Router ip interface brief") show_ip_interface_brief(env);
    else if (t == "show Router ipv6 rip" || t == "show Router ipv6 protocols") call(h.ipv6_rip, env);
    else if (t == "show Router ipv6 ospf") call(h.ipv6_ospf, env);
    else if (t == "show Router ipv6 route") call(h.ipv6_route, env);
    else if (t == "show Router ip dhcp binding") call(h.ip_dhcp_binding, env);
    else if (t == "show Router ip arp" || t == "show Router arp") show_arp(env);
    else if (t == "show Router cdp neighbors") call(h.cdp_neighbors, env);
    else if (t == "show Router cdp neighbors detail") call(h.cdp_neighbors_detail, env);
    else if (t == "show Router ip ospf") call(h.ip_ospf, env);
    else if (t == "show Router ip ospf neighbor") call(h.ip_ospf_neighbor, env);
    else if (t == "show Router ip ospf database") call(h.ip_ospf_database, env);
    else if (t == "show Router ip eigrp neighbors") call(h.ip_eigrp_neighbors, env);
    else if (t == "show Router ip bgp") call(h.ip_bgp, env);
    else if (t == "show Router ip bgp neighbors") call(h.ip_bgp_neighbors, env);
    else if (t == "show Router ip bgp summary") call(h.ip_bgp_summary, env);
    else if (t == "show Router route-map") call(h.route_map, env);
    else if (t == "show Router ip eigrp topology") call(h.ip_eigrp_topology, env);
    else if (t == "show Router ip protocols") call(h.ip_protocols, env);
    else if (t == "show Router users") call(h.users, env);
    else if (t == "show Router ip route") call(h.ip_route, env);
    else if (t == "show Router ipv6 interface " + app.state.current_interface) call(h.ipv6_interface, env);
    else if (t == "show Router ip nat translations") call(h.ip_nat_translations, env);
    else if (t == "show Router interfaces loopback") {
        if (h.interfaces_loopback && h.interfaces_loopback(app, env.run)) return false;
        run_template_engine(env);
    } else {
        run_template_engine(env);
    }
    return true;
}

void common_ending(App& app, const ShowRun& run) {
    run.scratch.read_back(app.state.page_buffer);
    app.state.show_output_pending = true;
    mark_paging(app.state);
}

}  // namespace

bool show_text_has_builder(const std::string& t, const std::string& model) {
    static const char* const fixed[] = {
        "show history", "show clock", "show Switch interfaces trunk", "show Switch vlan",
        "show Switch ip interface brief", "show Switch vlan-membership", "show Switch vtp status",
        "show Switch mac-address-table", "show Switch spanning-tree",
        "show Switch spanning-tree interface FastEhernet port_num", "show Switch spanning-tree vlan vln_num",
        "show Switch spanning-tree summary", "show Router sessions", "show Router frame-relay map",
        "show Router frame-relay lmi", "show Router running-config", "show Router protocols",
        "show Router access-list", "show Router cdp interface", "show Router ip interface",
        "show Router ip ospf interface", "show Router ip ospf virtual-links", "show Router interfaces",
        "show Router ip interface brief", "show Router ipv6 rip", "show Router ipv6 protocols",
        "show Router ipv6 ospf", "show Router ipv6 route", "show Router ip dhcp binding", "show Router ip arp",
        "show Router arp", "show Router cdp neighbors", "show Router cdp neighbors detail", "show Router ip ospf",
        "show Router ip ospf neighbor", "show Router ip ospf database", "show Router ip eigrp neighbors",
        "show Router ip bgp", "show Router ip bgp neighbors", "show Router ip bgp summary", "show Router route-map",
        "show Router ip eigrp topology", "show Router ip protocols", "show Router users", "show Router ip route",
        "show Router ip nat translations"};
    for (const char* f : fixed)
        if (t == f) return true;
    if (model == "2970G-24T" && (t == "show Switch interfaces" || t == "show Switch running-config")) return true;
    return t.rfind("show Router controller ", 0) == 0 || t.rfind("show Router ipv6 interface ", 0) == 0;
}

void show_commands(App& app, const std::string& show_text, const ShowHooks& hooks) {
    ShowRun run;
    run.text = show_text;
    app.state.page_buffer.clear();
    try {
        ShowEnv env(app, hooks, run);
        run.received_words = split_blank(show_text);
        run.model = device_category(app, app.state.current_device);
        normalise(env);
        if (run.text == "show Router frame-relay pvc" && !pvc_setup(env)) return;
        if (!dispatch(env)) return;
    } catch (const std::exception& e) {
        // A show that fails keeps what it printed so far and says why.
        std::fprintf(stderr, "velmora: show failed: %s\n", e.what());
        run.scratch.print(std::string("% Internal error: ") + e.what());
    }
    common_ending(app, run);
}

void show_commands(App& app, const std::string& show_text) {
    static const ShowHooks no_hooks;
    show_commands(app, show_text, no_hooks);
}

}  // namespace velmora
