#include "show/show.h"

#include <ctime>

#include <fmt/format.h>

#include "common/devclock.h"
#include "common/text.h"
#include "show/lookups.h"
#include "show/runcfg.h"
#include "show/show_internal.h"

namespace velmora {

using namespace show_detail;

std::tm show_local_time(const ShowHooks& hooks) { return local_time_of(hooks.local_time); }

namespace {

// Word `i` of the typed line cut at blanks, or "" when the line is shorter.
std::string typed_word(const SimState& s, std::size_t i) {
    const auto words = split_blank(s.line.command_line);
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

constexpr const char* kWithoutIsdn = " without isdn";

bool has_isdn_interface(ShowEnv& env) {
    const RowSet& rows = env.dev.interfaces();
    const int name_col = rows.column("int_name");
    if (name_col < 0) return false;
    for (const auto& r : rows.rows)
        if (to_lower(r[static_cast<std::size_t>(name_col)]).find("bri") != std::string::npos) return true;
    return false;
}

void normalise(ShowEnv& env) {
    SimState& st = env.app.state;
    ShowRun& run = env.run;
    const auto& w = st.line.command_words;

    if (w[1] == "interfaces" && w[2] == "FastEthernet" && (w[4] == "switchport" || w[3] == "switchport")) {
        run.text = kSwitchportText;
        // The port typed as the fourth word, or together with the interface
        // word ("fa0/1").
        run.argument_text = joined_port(typed_word(st, 2));
        if (run.argument_text.empty()) run.argument_text = typed_word(st, 3);
    }
    if (w[1] == "interfaces" && w[2] == "FastEthernet" && run.text != kSwitchportText) {
        // The port of show interfaces fastethernet 0/5.
        run.argument_text = joined_port(typed_word(st, 2));
        if (run.argument_text.empty()) run.argument_text = typed_word(st, 3);
    }
    if (w[1] == "controller" || w[1] == "controllers") {
        // The interface type and number typed after the command word: two
        // words ("serial 0") or one ("serial0"); an abbreviated type is
        // written out as the command tree expanded it ("s 0" is serial 0).
        const auto words = split_blank(st.line.command_line);
        std::string type, number;
        if (words.size() >= 4) {
            type = words[2];
            number = words[3];
        } else if (words.size() == 3) {
            number = joined_port(words[2]);
            type = words[2].substr(0, words[2].size() - number.size());
        }
        if (!type.empty() && !w[2].empty() && istarts_with(w[2], type)) type = w[2];
        run.argument_text = number.empty() ? type : type + " " + number;
        run.text = "show Router controller " + run.argument_text;
    }
    if (w[1] == "spanning-tree" && w[2] == "interface" && w[3] == "FastEthernet") {
        run.text = "show Switch spanning-tree interface FastEhernet port_num";
        run.argument_text = typed_word(st, 4);
    }
    if (w[1] == "spanning-tree" && w[2] == "vlan") run.text = "show Switch spanning-tree vlan vln_num";
    // write terminal prints the running configuration.
    if (run.text == "write terminal")
        run.text = st.device.device_kind == kSwitch ? "show Switch running-config" : "show Router running-config";
    if (st.mode.current_interface == "loopback") st.mode.current_interface = "loopback" + std::to_string(st.mode.loopback_number);
    if (w[1] == "ipv6") {
        if (w[2] == "interface")
            run.text = "show Router ipv6 interface " + st.mode.current_interface;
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
    // A router without an ISDN interface answers the ISDN shows as one.
    if ((run.text == "show Router isdn status" || run.text == "show Router dialer") && !has_isdn_interface(env))
        run.text += kWithoutIsdn;
}

void call(const ShowHooks::Arm& arm, ShowEnv& env) {
    if (arm) arm(env.app, env.run);
}

using Hook = ShowHooks::Arm ShowHooks::*;

// One row of the dispatch chain: the text, the model it is limited to (none:
// every model) and what runs.
struct ChainRow {
    const char* text;
    const char* model;
    void (*own)(ShowEnv&);  // a builder of this folder, or
    Hook hook;              // an arm that another part provides
    Hook before = nullptr;  // run first (the spanning-tree computation)
};

void run_history(ShowEnv& env) { show_history(env.app); }
void run_clock(ShowEnv& env) { show_clock(env.app, device_clock(env.app, env.hooks)); }
void run_nothing(ShowEnv&) {}
// The level of the mode the console is in: user exec is level 1, the
// privileged exec and the configuration modes (a do line) level 15.
void run_privilege(ShowEnv& env) {
    ScratchOutput& out = env.run.scratch;
    out.open();
    const bool user_exec = env.app.state.mode.current_prompt == ">";
    out.print(fmt::format("Current privilege level is {}", user_exec ? 1 : 15));
}

// The dispatch chain, tested in this order; the first text that matches runs.
const ChainRow kChain[] = {
    {"show history", nullptr, run_history, nullptr},
    {"show clock", nullptr, run_clock, nullptr},
    {"show Router privilege", nullptr, run_privilege, nullptr},
    {"show Switch privilege", nullptr, run_privilege, nullptr},
    {"show Switch interfaces trunk", nullptr, nullptr, &ShowHooks::switch_interfaces_trunk},
    {"show Switch vlan", nullptr, nullptr, &ShowHooks::switch_vlan},
    {"show Switch ip interface brief", nullptr, nullptr, &ShowHooks::switch_ip_interface_brief},
    {"show Switch vlan-membership", nullptr, nullptr, &ShowHooks::switch_vlan_membership},
    {"show Switch vtp status", nullptr, nullptr, &ShowHooks::switch_vtp_status},
    {"show Switch mac-address-table", nullptr, nullptr, &ShowHooks::switch_mac_address_table},
    {"show Switch port-security", nullptr, nullptr, &ShowHooks::switch_port_security},
    {"show Switch spanning-tree", nullptr, nullptr, &ShowHooks::spanning_tree},
    {"show Switch spanning-tree interface FastEhernet port_num", nullptr, run_nothing, nullptr},
    {"show Switch spanning-tree vlan vln_num", nullptr, nullptr, &ShowHooks::spanning_tree_vlan,
     &ShowHooks::stp_compute_topology},
    {"show Switch spanning-tree summary", nullptr, nullptr, &ShowHooks::spanning_tree_summary,
     &ShowHooks::stp_compute_topology},
    {"show Router sessions", nullptr, show_sessions, nullptr},
    {"show Router frame-relay map", nullptr, show_frame_relay_map, nullptr},
    {"show Router frame-relay lmi", nullptr, show_frame_relay_lmi, nullptr},
    {"show Router running-config", nullptr, nullptr, &ShowHooks::running_config_router},
    {"show Switch interfaces", "2970G-24T", nullptr, &ShowHooks::interfaces_switch},
    {"show Switch running-config", "2970G-24T", nullptr, &ShowHooks::running_config_switch},
    {"show Router protocols", nullptr, nullptr, &ShowHooks::protocols},
    // "show Router controller " and the argument text: see the chain walk.
    {"show Router access-list", nullptr, nullptr, &ShowHooks::access_list},
    {"show Router access-lists", nullptr, nullptr, &ShowHooks::access_list},
    {"show Router cdp interface", nullptr, per_interface_template_arm, nullptr},
    {"show Router ip interface", nullptr, per_interface_template_arm, nullptr},
    {"show Router ip ospf interface", nullptr, per_interface_template_arm, nullptr},
    {"show Router ip ospf virtual-links", nullptr, per_interface_template_arm, nullptr},
    {"show Router interfaces", nullptr, per_interface_template_arm, nullptr},
    {"show Router ip interface brief", nullptr, show_ip_interface_brief, nullptr},
    {"show Router ipv6 rip", nullptr, nullptr, &ShowHooks::ipv6_rip},
    {"show Router ipv6 protocols", nullptr, nullptr, &ShowHooks::ipv6_rip},
    {"show Router ipv6 ospf", nullptr, nullptr, &ShowHooks::ipv6_ospf},
    {"show Router ipv6 route", nullptr, nullptr, &ShowHooks::ipv6_route},
    {"show Router ip dhcp binding", nullptr, nullptr, &ShowHooks::ip_dhcp_binding},
    {"show Router ip arp", nullptr, show_arp, nullptr},
    {"show Router arp", nullptr, show_arp, nullptr},
    {"show Router cdp neighbors", nullptr, nullptr, &ShowHooks::cdp_neighbors},
    {"show Router cdp neighbors detail", nullptr, nullptr, &ShowHooks::cdp_neighbors_detail},
    {"show Switch cdp neighbors", nullptr, nullptr, &ShowHooks::cdp_neighbors},
    {"show Switch cdp neighbors detail", nullptr, nullptr, &ShowHooks::cdp_neighbors_detail},
    {"show Router ip ospf", nullptr, nullptr, &ShowHooks::ip_ospf},
    {"show Router ip ospf neighbor", nullptr, nullptr, &ShowHooks::ip_ospf_neighbor},
    {"show Router ip ospf database", nullptr, nullptr, &ShowHooks::ip_ospf_database},
    {"show Router ip eigrp neighbors", nullptr, nullptr, &ShowHooks::ip_eigrp_neighbors},
    {"show Router ip bgp", nullptr, nullptr, &ShowHooks::ip_bgp},
    {"show Router ip bgp neighbors", nullptr, nullptr, &ShowHooks::ip_bgp_neighbors},
    {"show Router ip bgp summary", nullptr, nullptr, &ShowHooks::ip_bgp_summary},
    {"show Router route-map", nullptr, nullptr, &ShowHooks::route_map},
    {"show Router ip eigrp topology", nullptr, nullptr, &ShowHooks::ip_eigrp_topology},
    {"show Router ip protocols", nullptr, nullptr, &ShowHooks::ip_protocols},
    {"show Router users", nullptr, nullptr, &ShowHooks::users},
    {"show Router ip route", nullptr, nullptr, &ShowHooks::ip_route},
    // "show Router ipv6 interface " and the current interface: see the chain walk.
    {"show Router ip nat translations", nullptr, nullptr, &ShowHooks::ip_nat_translations},
};

constexpr const char* kControllerPrefix = "show Router controller ";
constexpr const char* kIpv6InterfacePrefix = "show Router ipv6 interface ";

const ChainRow* chain_row(const std::string& t, const std::string& model) {
    for (const ChainRow& r : kChain)
        if (t == r.text && (!r.model || model == r.model)) return &r;
    return nullptr;
}

// The dispatch chain: the first text that matches runs its arm. False when
// the arm ended the show early.
bool dispatch(ShowEnv& env) {
    App& app = env.app;
    const ShowHooks& h = env.hooks;
    const std::string& t = env.run.text;
    // A device with CDP turned off answers every CDP show alike.
    if ((t == "show Router cdp" || t == "show Switch cdp" || t.rfind("show Router cdp ", 0) == 0 ||
         t.rfind("show Switch cdp ", 0) == 0) &&
        !cdp_running(app, app.state.device.current_device)) {
        app.state.out.page_buffer = "% CDP is not enabled\r\n";
        return false;
    }

    // Rows whose text holds a value of this run keep their place in the
    // chain: the controller show before the access-list show, the IPv6
    // interface show after the route table.
    static const std::ptrdiff_t controller_at = [] {
        for (std::size_t i = 0; i < std::size(kChain); ++i)
            if (std::string_view(kChain[i].text) == "show Router access-list") return static_cast<std::ptrdiff_t>(i);
        return static_cast<std::ptrdiff_t>(std::size(kChain));
    }();
    static const std::ptrdiff_t ipv6_interface_at = [] {
        for (std::size_t i = 0; i < std::size(kChain); ++i)
            if (std::string_view(kChain[i].text) == "show Router ip nat translations")
                return static_cast<std::ptrdiff_t>(i);
        return static_cast<std::ptrdiff_t>(std::size(kChain));
    }();

    for (std::ptrdiff_t i = 0; i <= static_cast<std::ptrdiff_t>(std::size(kChain)); ++i) {
        if (i == controller_at && t == kControllerPrefix + env.run.argument_text) {
            call(h.controllers, env);
            return true;
        }
        if (i == ipv6_interface_at && t == kIpv6InterfacePrefix + app.state.mode.current_interface) {
            call(h.ipv6_interface, env);
            return true;
        }
        if (i == static_cast<std::ptrdiff_t>(std::size(kChain))) break;
        const ChainRow& r = kChain[i];
        if (t != r.text || (r.model && env.run.model != r.model)) continue;
        if (r.before) call(h.*r.before, env);
        if (r.own)
            r.own(env);
        else
            call(h.*r.hook, env);
        return true;
    }
    if (t == "show Router interfaces loopback" && h.interfaces_loopback && h.interfaces_loopback(app, env.run))
        return false;
    run_template_engine(env);
    return true;
}

void common_ending(App& app, const ShowRun& run) {
    run.scratch.read_back(app.state.out.page_buffer);
    app.state.out.show_output_pending = true;
    mark_paging(app.state);
}

}  // namespace

bool show_text_has_builder(const std::string& t, const std::string& model) {
    return t == "write terminal" || chain_row(t, model) || t.rfind(kControllerPrefix, 0) == 0 ||
           t.rfind(kIpv6InterfacePrefix, 0) == 0;
}

void show_commands(App& app, const std::string& show_text, const ShowHooks& hooks) {
    ShowRun run;
    run.text = show_text;
    app.state.out.page_buffer.clear();
    // A show that fails throws on to the line's edge, which answers it.
    ShowEnv env(app, hooks, run);
    run.received_words = split_blank(show_text);
    run.model = device_category(app, app.state.device.current_device);
    normalise(env);
    if (run.text == "show Router frame-relay pvc" && !pvc_setup(env)) return;
    if (!dispatch(env)) return;
    common_ending(app, run);
}

void show_commands(App& app, const std::string& show_text) { show_commands(app, show_text, app.hooks.shows); }

}  // namespace velmora
