/*
 * Takes an accepted command line to the hook that carries it out, then puts the mode back after a
 * do line. dispatch_command wraps the line in a Dispatch, run looks up the table rows filed under
 * the first word, and the first row whose words, mode and extra test all fit gets its handler.
 * Handlers change the mode state themselves, pass the typed and expanded words to a hook, or do
 * both. A handler's false result ends the line before the mode is put back, so it is not the same
 * as a refusal, which is marked in the line state.
 */
#include "interpreter/dispatch.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/devsettings.h"
#include "common/pingreply.h"
#include "common/routesource.h"
#include "common/text.h"

namespace velmora {

// Copies the fields by value, so changes made by the command in between can't reach the saved
// context. The prompt is not among them; dispatch_command puts it back from entry_prompt.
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

// Must name the same fields as save_mode_context. A field added to ModeContext but left out here
// would keep the value the do command gave it.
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
    // The word is checked in full first because stod would take "12abc" as 12 and also accept
    // exponents and hex. Here "1e5" and "1.2.3" give nothing, while "-7.9" goes on and is cut to
    // -7.
    for (std::size_t j = i; j < w.size(); ++j) {
        if (w[j] >= '0' && w[j] <= '9') digits = true;
        else if (w[j] == '.' && !dot) dot = true;
        else return std::nullopt;
    }
    // A lone sign or dot has no digits; stod would throw invalid_argument for it, which is not
    // caught below.
    if (!digits) return std::nullopt;
    try {
        double v = std::stod(w);
        // 9e15 lies below 2^53, so whole numbers up to it are exact in a double and the cast to
        // long long can't overflow.
        if (std::fabs(v) > 9e15) return std::nullopt;
        return static_cast<long long>(std::trunc(v));
    } catch (const std::out_of_range&) {  // too great for a double
        return std::nullopt;
    }
}

// The value of the leading digits of a word; 0 when it has none.
long long leading_number(const std::string& w) {
    long long v = 0;
    for (char c : w) {
        if (c < '0' || c > '9') break;
        v = v * 10 + (c - '0');
        // Stops long before long long could overflow: v is at most 10^12 before a step, so about
        // 10^13 after it. Callers get a large number for such a word, not its exact value.
        if (v > 1000000000000LL) break;
    }
    return v;
}

std::string interface_type_word(const std::string& iface) {
    if (iface.empty()) return {};
    auto slash = iface.find('/');
    // Without a slash the last character is taken as the number, so "serial0" gives "serial".
    if (slash == std::string::npos) return iface.substr(0, iface.size() - 1);
    auto next = iface.find('/', slash + 1);
    std::string part = iface.substr(slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1);
    return part.empty() ? part : part.substr(0, part.size() - 1);
}

// One accepted line on its way to its handler.
struct Dispatch {
    App& app;
    SimState& st;
    Handlers& h;
    // A reference to the array in the line state, so a word rewritten here is also changed for
    // hooks that read the state.
    std::array<std::string, 11>& W;  // the expanded command words
    std::vector<std::string> T;      // the words as typed
    std::string prompt;              // the mode the line was typed in
    std::string type_word;           // the kind of the current interface

    // The typed words, prompt and interface kind are copied before a handler runs. Rule tests
    // therefore see the mode the line was typed in, even after a handler has set a new prompt.
    explicit Dispatch(App& a)
        : app(a), st(a.state), h(a.hooks.handlers), W(a.state.line.command_words),
          T(split_blank(a.state.line.command_line)),
          prompt(a.state.mode.current_prompt),
          type_word(interface_type_word(a.state.mode.current_interface)) {}

    // An index past the end gives an empty string, so handlers can ask for optional words without
    // a size check. The reference into T holds only until T is replaced, as run does for IPv6
    // targets.
    const std::string& t(std::size_t i) const {
        static const std::string empty;
        return i < T.size() ? T[i] : empty;
    }
    LineWords words() const { return {T, W}; }
    // A device that is neither router nor switch keeps the category already in the state.
    void set_class_word() {
        if (st.device.device_kind == kRouter) st.device.current_dev_cat = "Router";
        else if (st.device.device_kind == kSwitch) st.device.current_dev_cat = "Switch";
    }
    template <typename F, typename... A>
    void call(const F& f, A&&... args) {
        // A hook that is not set is skipped silently and the line still counts as accepted.
        if (f) f(app, std::forward<A>(args)...);
    }
    // Only marks the line as refused; the handler's return value separately decides whether a do
    // line gets its mode back.
    void not_found() { st.line.cmd_found = false; }
};

// A rule's handler returns false when the line ends at once, without the
// return to the mode of a do line.
using Handle = bool (*)(Dispatch&);

// A rule: the leading command words it is for, the mode it needs, a further
// test, and its handler. In `words` a word may be "a|b" (either); after the
// first, also "!a" or "!a|b" (any word but these; an absent word too) or "*"
// (any word). `mode` is a prompt, "!P" for any mode but P, or empty for any.
struct Rule {
    std::string_view words;
    std::string_view mode;
    bool (*when)(const Dispatch&);
    Handle handle;
};

// Compares whole alternatives, so "rip" doesn't match "ripng". For the last one bar is npos and
// the length bar - at is huge, which substr cuts to the end of the text.
bool one_of(std::string_view alternatives, const std::string& word) {
    for (std::size_t at = 0;;) {
        const std::size_t bar = alternatives.find('|', at);
        if (alternatives.substr(at, bar - at) == word) return true;
        if (bar == std::string_view::npos) return false;
        at = bar + 1;
    }
}

// Walks the pattern and the expanded words side by side. Pattern words must be split by exactly
// one blank, since p[0] is read without a check for an empty word, and a pattern can't have more
// words than W has places.
bool applies(const Rule& r, const Dispatch& d) {
    std::size_t i = 0;
    for (std::size_t at = 0; at < r.words.size(); ++i) {
        std::size_t end = r.words.find(' ', at);
        if (end == std::string_view::npos) end = r.words.size();
        const std::string_view p = r.words.substr(at, end - at);
        at = end + 1;
        // The star also passes an absent word, as nothing is compared; a later pattern word still
        // has to match at its own position.
        if (p == "*") continue;
        // For "!range" the rule fails if the word is range. For "rip|ospf" it fails if the word is
        // neither, and so also if it is absent.
        if (p[0] == '!' ? one_of(p.substr(1), d.W[i]) : !one_of(p, d.W[i])) return false;
    }
    // The mode is compared with the prompt saved at the start, as an exact string including
    // brackets and "#".
    if (!r.mode.empty() && (r.mode[0] == '!' ? r.mode.substr(1) == d.prompt : r.mode != d.prompt)) return false;
    return !r.when || r.when(d);
}

// ------------------------------------------------------------ the handlers

// A handler's own hook, called with nothing, with the word after the
// command or with the line's words.
template <auto Hook>
bool hook(Dispatch& d) {
    // Hook is a pointer to a member fixed at compile time, so each use of the template is a plain
    // function that fits in the constexpr table.
    d.call(d.h.*Hook);
    return true;
}
template <auto Hook>
bool hook_target(Dispatch& d) {  // the word after the command
    d.call(d.h.*Hook, d.t(1));
    return true;
}
template <auto Hook>
bool hook_words(Dispatch& d) {
    d.call(d.h.*Hook, d.words());
    return true;
}

bool show(Dispatch& d) {
    std::string text = "show";
    // Clock and history go without the device category; the rest get it as second word. On a
    // router, show ip route is passed on as "show Router ip route".
    if (d.W[1] != "clock" && d.W[1] != "history") {
        d.set_class_word();
        text += " " + d.st.device.current_dev_cat;
    }
    for (std::size_t i = 1; i < d.W.size(); ++i)
        if (!d.W[i].empty()) text += " " + d.W[i];
    d.call(d.h.show_commands, text);
    return true;
}

bool write_memory(Dispatch& d) {
    d.set_class_word();
    d.call(d.h.cmd_write_memory);
    return true;
}

// Only changes the prompt to the question. No hook is called here, so the copy itself is not done
// by this handler.
bool ask_tftp_host(Dispatch& d) {
    d.set_class_word();
    d.st.mode.current_prompt = "Enter host address:";
    return true;
}

bool ask_tftp_source(Dispatch& d) {
    d.set_class_word();
    d.st.mode.current_prompt = "Enter address of remote host[]:";
    return true;
}

bool erase(Dispatch& d) {
    d.call(d.h.cmd_erase_startup_config, d.W[1]);
    return true;
}

bool ping_ipv6(Dispatch& d) {
    // Without the hook there is no way to tell whether the target answers, so no reply is written.
    if (!d.h.cmd_ping_ipv6) return true;
    std::string target;
    bool reachable = d.h.cmd_ping_ipv6(d.app, d.words(), target);
    auto& out = d.st.line.output_text;
    if (!reachable) {
        // The hook may leave target empty when it fails; the reply then names the word from the
        // command.
        out = ping_failure_reply(target.empty() ? d.W[2] : target);
    } else if (target == "::1" || target == "0000:0000:0000:0000:0000:0000:0000:0001" || target == "0:0:0:0:0:0:0:1") {
        out = "\r\n64 bytes from ::1 icmp_seq=1 tt1=64 time=0.026 ms";
    } else {
        out = ping_success_reply(target);
    }
    return true;
}

bool vlan_database(Dispatch& d) {
    // With no hook the mode is empty, so the revision stays as it is. It goes up when a switch in
    // server mode enters the database, before anything has been edited.
    std::string mode = d.h.vtp_mode_of_device ? d.h.vtp_mode_of_device(d.app) : std::string();
    if (mode == "server" && d.st.device.device_kind == kSwitch) ++d.st.mode.vtp_config_revision;
    return true;
}

bool interface_selection(Dispatch& d) {
    auto& st = d.st;
    const auto& W = d.W;
    // On a switch the kind is the expanded word but the port is as typed, so fastethernet with 0/1
    // gives "fastethernet0/1".
    if (st.device.device_kind == kSwitch) {
        st.mode.config_prefix = W[1] + d.t(2);
        st.mode.current_port = d.t(2);
        return true;
    }
    std::string kind;
    // Both numbers must already be in the mode state when the line gets here; this handler only
    // reads and clears them.
    bool both = !st.mode.subinterface_number.empty() && !st.mode.port_number.empty();
    // A serial line is treated as a subinterface by its fourth word, point-to-point, whereas
    // Ethernet kinds are recognised by having both numbers.
    if (W[1] == "serial" && W[3] == "point-to-point") kind = "serial";
    else if (both && W[1] == "ethernet") kind = "ethernet";
    else if (both && W[1] == "fastethernet") kind = "fastethernet";
    if (!kind.empty()) {
        // The prefix names the parent interface without the subinterface number. It is set ahead
        // of the check, whose hook gets nothing but the app and has to find the interface in the
        // state.
        st.mode.config_prefix = kind + st.mode.port_number;
        bool taken = d.h.interface_has_address_or_map && d.h.interface_has_address_or_map(d.app);
        if (taken) {
            // An address or map on the parent blocks the subinterface: the learner is put back in
            // global configuration with no interface selected.
            st.mode.current_prompt = "(config)#";
            st.mode.current_interface.clear();
            st.mode.config_prefix = "nill";
            st.line.output_text = "Please remove the IP address and manual resolution for the interface to configure subinterface";
        } else {
            st.mode.current_prompt = "(config-subif)#";
            d.call(d.h.cmd_create_subinterface);
        }
        return true;
    }
    // Without a number word the earlier prefix and interface stay as they are.
    if (!W[2].empty()) st.mode.config_prefix = st.mode.current_interface = W[1] + W[2];
    // Numbers left over from a subinterface would make the next Ethernet line pass the test for
    // both numbers above.
    st.mode.port_number.clear();
    st.mode.subinterface_number.clear();
    return true;
}

bool interface_range(Dispatch& d) {
    if (d.st.device.device_kind == kSwitch) {
        d.call(d.h.cmd_interface_range, d.words());
        // The hook clears cmd_found and sets its own prompt for ports out of range, so range mode
        // is entered only if the flag is still set.
        if (d.st.line.cmd_found) d.st.mode.current_prompt = "(config-if-range)#";
    }
    return true;
}

bool line_selection(Dispatch& d) {
    // The words are joined without a blank, so line vty gives "linevty".
    d.st.mode.config_prefix = d.W[0] + d.W[1];
    return true;
}

// The router protocol of the mode.
void set_protocol(Dispatch& d, RouteSource source) { d.st.mode.router_protocol = source; }

bool no_router(Dispatch& d) {
    // The last branch can stand for eigrp without a test because the table admits only rip, ospf
    // and eigrp here.
    set_protocol(d, d.W[2] == "rip" ? RouteSource::rip : d.W[2] == "ospf" ? RouteSource::ospf : RouteSource::eigrp);
    d.call(d.h.cmd_no_router, d.words());
    return true;
}

bool no_network(Dispatch& d) {
    const RouteSource p = d.st.mode.router_protocol;
    if (p == RouteSource::rip || p == RouteSource::eigrp || p == RouteSource::bgp) {
        // EIGRP also takes the form with a wildcard.
        if (d.T.size() > (p == RouteSource::eigrp ? 4u : 3u)) return d.not_found(), false;
        d.call(d.h.cmd_no_router_network, d.t(2), p == RouteSource::eigrp ? d.t(3) : std::string());
    } else if (p == RouteSource::ospf) {
        // Exactly four words means network and wildcard without an area, which is reported as
        // incomplete, not as unknown.
        if (d.T.size() == 4) return d.st.line.cmd_incomplete = true, false;  // the area is missing
        if (d.T.size() <= 3) return d.not_found(), false;
        d.call(d.h.cmd_no_router_network, d.t(2), d.t(3));
    }
    return true;
}

bool vlan(Dispatch& d) {
    // Without a hook that checks the VTP mode, the VLAN command is allowed. This handler serves
    // both vlan and no vlan, and the hook tells them apart by the words.
    bool allowed = !d.h.vtp_allows_vlan_config || d.h.vtp_allows_vlan_config(d.app);
    if (allowed) d.call(d.h.cmd_vlan_database, d.words());
    else d.st.line.output_text = "switch should be either in server or transparent mode to configure vlan";
    return true;
}

bool vtp_mode(Dispatch& d) {
    d.call(d.h.cmd_vtp_mode, d.W[1]);
    return true;
}

bool router_network(Dispatch& d) {
    const RouteSource p = d.st.mode.router_protocol;
    // EIGRP with three words must be tested first, or the two-word limit in the next branch would
    // refuse its wildcard.
    if (p == RouteSource::eigrp && d.T.size() == 3) {
        d.call(d.h.cmd_router_network, d.t(1), d.t(2), 0);  // network and wildcard
    } else if (p == RouteSource::rip || p == RouteSource::eigrp || p == RouteSource::bgp) {
        if (d.T.size() > 2) return d.not_found(), false;
        d.call(d.h.cmd_router_network, d.t(1), std::string(), 0);
    } else if (p == RouteSource::ospf) {
        if (d.T.size() == 3) return d.st.line.cmd_incomplete = true, false;  // the area is missing
        if (d.T.size() < 5) return d.not_found(), false;
        auto area = whole(d.t(4));
        // The range is checked before the cast to int. This refusal returns true, so a do line
        // still gets its mode back.
        if (!area || *area < INT32_MIN || *area > INT32_MAX) return d.not_found(), true;
        d.call(d.h.cmd_router_network, d.t(1), d.t(2), static_cast<int>(*area));
    }
    return true;
}

// version 1|2 under router rip: the router keeps the version it runs.
bool rip_version(Dispatch& d) {
    // The mode keeps the version under any protocol, but it is stored with the device only under
    // rip.
    d.st.mode.rip_version = d.W[1] == "2" ? 2 : 1;
    if (d.st.mode.router_protocol == RouteSource::rip)
        set_setting(d.app, d.st.device.current_device, "rip_version", d.W[1]);
    return true;
}

bool router(Dispatch& d) {
    // Clears the flag that ipv6_router sets, so a following router-id goes to the IPv4 process
    // again.
    d.st.mode.ipv6_router = false;
    if (d.W[1] == "rip") set_protocol(d, RouteSource::rip);
    else if (d.W[1] == "ospf") set_protocol(d, RouteSource::ospf);
    else if (d.W[1] == "eigrp") {
        set_protocol(d, RouteSource::eigrp);
        // Of the four protocols only eigrp calls a hook here, to deal with its number; the others
        // just change the protocol.
        d.call(d.h.cmd_router_eigrp_as, d.words());
    } else if (d.W[1] == "bgp") set_protocol(d, RouteSource::bgp);
    return true;
}

bool redistribute(Dispatch& d) {
    const RouteSource p = d.st.mode.router_protocol;
    // Under bgp or with no protocol, none of the branches fits and the line is accepted without
    // effect.
    if (p == RouteSource::rip) d.call(d.h.cmd_redistribute_rip, d.words());
    else if (p == RouteSource::eigrp) d.call(d.h.cmd_redistribute_eigrp, d.words());
    else if (p == RouteSource::ospf) d.call(d.h.cmd_redistribute_ospf, d.words());
    return true;
}

bool ospf_area(Dispatch& d) {
    auto n = whole(d.t(1));
    if (!n || *n < INT32_MIN || *n > INT32_MAX) return d.not_found(), true;
    int area = static_cast<int>(*n);
    auto& out = d.st.line.output_text;
    if (d.W[2] == "virtual-link") {
        // The hook's result replaces the reply text, even if it is empty.
        if (d.h.cmd_ospf_area_virtual_link) out = d.h.cmd_ospf_area_virtual_link(d.app, area, d.t(3));
    } else if (d.W[2] == "stub") {
        // Three words, as in area 1 stub, pass "S"; adding no-summary passes "T". Any other fourth
        // word changes nothing.
        if (d.T.size() == 3) {
            if (d.h.cmd_ospf_area_stub) out = d.h.cmd_ospf_area_stub(d.app, area, "S");
        } else if (d.W[3] == "no-summary") {
            if (d.h.cmd_ospf_area_stub) out = d.h.cmd_ospf_area_stub(d.app, area, "T");
        }
    }
    return true;
}

bool write(Dispatch& d) {
    if (d.W[1] == "erase") d.call(d.h.cmd_erase_startup_config, std::string("startup-config"));
    else if (d.W[1] == "memory") write_memory(d);
    else if (d.W[1] == "terminal") d.call(d.h.show_commands, d.W[0] + " " + d.W[1]);
    return true;
}

// The four words of the rule plus one value. With another count the rule is passed over and the
// line is accepted without a reply.
bool five_words(const Dispatch& d) { return d.T.size() == 5; }
bool on_serial(const Dispatch& d) { return d.type_word == "serial"; }
bool off_serial(const Dispatch& d) { return d.type_word != "serial"; }

bool frame_relay_map(Dispatch& d) {
    // Tested in the handler and not in the rule, so that a line off a serial interface is refused;
    // a failed rule test would let it through silently.
    if (on_serial(d)) d.call(d.h.cmd_frame_relay_map, d.words());
    else d.not_found();
    return true;
}

bool no_frame_relay_map(Dispatch& d) {
    if (on_serial(d)) d.call(d.h.cmd_no_frame_relay_map, d.words());
    else d.not_found();
    return true;
}

bool subif_ip_address(Dispatch& d) {
    // Copies, since the hook called first gets the app and could change the argument values before
    // they are used again.
    const std::string a = d.st.line.arg_values[0], m = d.st.line.arg_values[1];
    if (d.h.subint_address_in_use && d.h.subint_address_in_use(d.app, a))
        d.st.line.output_text = "This address is already assigned.Please choose another Address";
    else
        d.call(d.h.cmd_subif_ip_address, a, m);
    return true;
}

bool interface_dlci(Dispatch& d) {
    auto dlci = whole(d.st.line.arg_values[0]);
    // Words that are no number or don't fit an int are refused before the cast.
    if (!dlci || *dlci < INT32_MIN || *dlci > INT32_MAX) return d.not_found(), true;
    d.call(d.h.cmd_frame_relay_interface_dlci, static_cast<int>(*dlci));
    return true;
}

bool refuse(Dispatch& d) {
    d.not_found();
    return true;
}

bool access_list(Dispatch& d) {
    auto n = whole(d.t(1));
    if (!n) return d.not_found(), true;
    // The number chooses the kind of list: 10 goes to the standard hook and 110 to the extended
    // one. Other numbers are accepted with no effect.
    if (*n >= 1 && *n <= 99) d.call(d.h.cmd_access_list_standard, d.words());
    else if (*n >= 100 && *n <= 199) d.call(d.h.cmd_access_list_extended, d.words());
    return true;
}

bool ip_access_group(Dispatch& d) {
    // A group such as 101 has a leading number and goes to the numbered hook; a name starts with
    // no digit, gives 0 and goes to the named one.
    if (leading_number(d.t(2)) != 0) d.call(d.h.cmd_ip_access_group, d.words());
    else d.call(d.h.cmd_ip_access_list_extended, d.words());
    return true;
}

bool no_ip_access_group(Dispatch& d) {
    d.call(d.h.cmd_no_ip_access_group, d.words());
    return true;
}

bool ip_access_list_extended(Dispatch& d) {
    d.st.mode.current_prompt = "(config-ext-acl)#";
    d.call(d.h.cmd_ip_access_list_extended, d.words());
    return true;
}

bool ip_nat(Dispatch& d) {
    // Two places can hold pool: word 2 in ip nat pool, and word 6 in ip nat inside source list 1
    // pool P. The interface is needed only for the other forms.
    if (d.W[2] == "pool" || d.W[6] == "pool") d.call(d.h.cmd_ip_nat_pool, d.words());
    else d.call(d.h.cmd_ip_nat, d.words(), d.st.mode.current_interface);
    return true;
}

bool no_ip_nat(Dispatch& d) {
    // The leading "no" moves both places up by one, to 3 and 7.
    if (d.W[3] == "pool" || d.W[7] == "pool") d.call(d.h.cmd_no_ip_nat_pool, d.words());
    else d.call(d.h.cmd_no_ip_nat_static, d.words(), d.st.mode.current_interface);
    return true;
}

bool no_ip_address(Dispatch& d) {
    d.call(d.h.cmd_no_ip_address, d.st.device.current_device, d.st.mode.current_interface);
    return true;
}

bool ipv6_address(Dispatch& d) {
    // The prefix comes from the mode state, so it must be filled in before dispatch; the line's
    // words are not passed.
    d.call(d.h.cmd_ipv6_address, d.st.mode.ipv6_prefix_arg);
    return true;
}

// ipv6 router PROTOCOL: the protocol's handler, then router mode.
template <auto Hook>
bool ipv6_router(Dispatch& d) {
    // The flag is set before the hook and the prompt after it, so the hook still finds the old
    // prompt, and a prompt it sets is overwritten.
    d.st.mode.ipv6_router = true;
    d.call(d.h.*Hook, d.words());
    d.st.mode.current_prompt = "(config-router)#";
    return true;
}

// router-id under router ospf or router bgp gives the IPv4 process its id;
// under an IPv6 router mode it goes to the IPv6 protocols.
bool router_id(Dispatch& d) {
    const RouteSource p = d.st.mode.router_protocol;
    // Without an id word the line falls through to the IPv6 hook, so an empty id is never stored
    // here.
    if (!d.st.mode.ipv6_router && (p == RouteSource::ospf || p == RouteSource::bgp) && d.T.size() > 1) {
        set_setting(d.app, d.st.device.current_device, p == RouteSource::ospf ? "ospf_router_id" : "bgp_router_id",
                    d.t(1));
        return true;
    }
    d.call(d.h.cmd_ipv6_eigrp, d.words());
    return true;
}

bool router_no_shutdown(Dispatch& d) {
    // The stored line and the typed words are both cut to the two expanded words, so the hook gets
    // the same text from either source, even if the learner typed short forms.
    d.st.line.command_line = d.W[0] + " " + d.W[1];
    const std::vector<std::string> typed{d.W[0], d.W[1]};
    d.call(d.h.cmd_ipv6_eigrp, LineWords{typed, d.W});
    return true;
}

bool dhcp_pool_mode(Dispatch& d) {
    d.st.mode.current_prompt = "(config-dhcp)#";
    d.call(d.h.cmd_dhcp_pool, d.words());
    return true;
}

bool no_ip_address_dhcp(Dispatch& d) {
    d.call(d.h.cmd_no_ip_address_dhcp, d.st.mode.current_interface);
    return true;
}

using H = Handlers;

// The rules in the order they are tried; the first that applies handles the
// line. A line no rule applies to is accepted with no reply.
constexpr Rule kRules[] = {
    {"show", "", nullptr, show},
    {"copy !tftp: !tftp:", "", nullptr, write_memory},
    {"copy running-config tftp:", "", nullptr, ask_tftp_host},
    {"copy tftp: startup-config|running-config", "", nullptr, ask_tftp_source},
    {"clock set", "", nullptr, hook_words<&H::cmd_clock_set>},
    {"erase", "", nullptr, erase},
    {"resume", "", nullptr, hook_target<&H::cmd_resume>},
    {"ping !ipv6", "", nullptr, hook_target<&H::cmd_ping>},
    {"ipv6 enable", "", nullptr, hook<&H::cmd_ipv6_enable>},
    {"traceroute !ipv6", "", nullptr, hook_target<&H::cmd_traceroute>},
    {"ping ipv6", "", nullptr, ping_ipv6},
    {"traceroute ipv6", "", nullptr, hook_words<&H::cmd_traceroute_ipv6>},
    {"vlan database", "", nullptr, vlan_database},
    {"spanning-tree", "", nullptr, hook_words<&H::cmd_spanning_tree>},
    {"no spanning-tree vlan", "", nullptr, hook_words<&H::cmd_spanning_tree>},
    {"interface !range", "", nullptr, interface_selection},
    {"clear arp-cache", "", nullptr, hook<&H::cmd_clear_arp_cache>},
    {"interface range", "", nullptr, interface_range},
    {"line", "", nullptr, line_selection},
    {"no router rip|ospf|eigrp", "", nullptr, no_router},
    {"no network", "", nullptr, no_network},
    {"vlan !database", "", nullptr, vlan},
    {"no vlan", "", nullptr, vlan},
    {"vtp client|server|transparent", "", nullptr, vtp_mode},
    {"network", "!(config-dhcp)#", nullptr, router_network},
    {"version 1|2", "", nullptr, rip_version},
    {"router", "", nullptr, router},
    {"redistribute", "", nullptr, redistribute},
    {"default-metric", "", nullptr, hook_words<&H::cmd_default_metric>},
    {"area", "", nullptr, ospf_area},
    {"write", "", nullptr, write},
    {"telnet", "", nullptr, hook_target<&H::cmd_telnet>},
    {"mac-address-table", "", nullptr, hook_words<&H::cmd_mac_address_table_static>},
    {"switchport port-security mac-address sticky", "", five_words, hook_words<&H::cmd_port_security_sticky_mac>},
    {"frame-relay map", "", nullptr, frame_relay_map},
    {"no frame|frame-relay map", "", nullptr, no_frame_relay_map},
    {"no ip address", "(config-subif)#", nullptr, hook<&H::cmd_subif_no_ip_address>},
    {"ip address", "(config-subif)#", nullptr, subif_ip_address},
    {"frame-relay interface-dlci", "(config-subif)#", on_serial, interface_dlci},
    {"frame-relay interface-dlci", "", off_serial, refuse},
    {"access-list", "", nullptr, access_list},
    {"ip access-group", "", nullptr, ip_access_group},
    {"no ip access-group", "", nullptr, no_ip_access_group},
    {"ip access-list extended", "", nullptr, ip_access_list_extended},
    {"permit|deny", "(config-ext-acl)#", nullptr, hook_words<&H::cmd_named_acl_entry>},
    {"ip nat", "", nullptr, ip_nat},
    {"no ip nat", "", nullptr, no_ip_nat},
    {"ip route", "", nullptr, hook_words<&H::cmd_ip_route>},
    {"no access-list", "", nullptr, hook_words<&H::cmd_no_access_list>},
    {"no ip address !dhcp", "", nullptr, no_ip_address},
    {"ipv6 address", "(config-if)#", nullptr, ipv6_address},
    {"ipv6 ospf", "(config-if)#", nullptr, hook_words<&H::cmd_ipv6_ospf>},
    {"ipv6 router ospf", "", nullptr, ipv6_router<&H::cmd_ipv6_ospf>},
    {"ipv6 rip", "(config-if)#", nullptr, hook_words<&H::cmd_ipv6_rip>},
    {"ipv6 router rip", "", nullptr, ipv6_router<&H::cmd_ipv6_rip>},
    {"timers|maximum-paths", "(config-router)#", nullptr, hook_words<&H::cmd_ipv6_router_rip_sub>},
    {"ipv6 eigrp", "(config-if)#", nullptr, hook_words<&H::cmd_ipv6_eigrp>},
    {"ipv6 router eigrp", "", nullptr, ipv6_router<&H::cmd_ipv6_eigrp>},
    {"router-id", "(config-router)#", nullptr, router_id},
    {"no shutdown", "(config-router)#", nullptr, router_no_shutdown},
    {"ip dhcp pool", "", nullptr, dhcp_pool_mode},
    {"ip dhcp excluded-address", "", nullptr, hook_words<&H::cmd_dhcp_pool>},
    {"service dhcp", "", nullptr, hook_words<&H::cmd_dhcp_pool>},
    {"domain-name|dns-server|network|lease|default-router", "(config-dhcp)#", nullptr, hook_words<&H::cmd_dhcp_pool>},
    {"ip address dhcp", "", nullptr, hook<&H::cmd_ip_address_dhcp>},
    {"no ip address dhcp", "", nullptr, no_ip_address_dhcp},
    {"clear ip dhcp binding", "", nullptr, hook_words<&H::cmd_clear_ip_dhcp_binding>},
    {"debug ip rip", "", nullptr, hook<&H::cmd_debug_ip_rip>},
    {"debug ip eigrp", "", nullptr, hook<&H::cmd_debug_eigrp>},
    {"neighbor * password|remote-as|peer-group|weight", "", nullptr, hook_words<&H::cmd_bgp_neighbor>},
    {"neighbor * shutdown", "", nullptr, hook_words<&H::cmd_bgp_neighbor_shutdown>},
    {"clear ip bgp", "", nullptr, hook_words<&H::cmd_clear_ip_bgp>},
    {"bgp default local-preference", "", nullptr, hook_words<&H::cmd_bgp_default_local_pref>},
    {"route-map", "", nullptr, hook_words<&H::cmd_route_map>},
    {"set|match", "", nullptr, hook_words<&H::cmd_route_map_clause>},
};

// rules_for splits the first pattern word at each bar and uses the parts as map keys. A first word
// with "!" or "*" would be filed under that literal text and never be found, so the build stops on
// it.
static_assert(
    [] {
        for (const Rule& r : kRules)
            if (r.words.empty() || r.words[0] == '!' || r.words[0] == '*') return false;
        return true;
    }(),
    "a rule's first word names the command");

// The rules whose first word is `word`, in table order.
const std::vector<std::size_t>& rules_for(const std::string& word) {
    // Built once on first use. The keys are views into the table's string literals, which live as
    // long as the program, so no copies are needed.
    static const auto by_first_word = [] {
        std::unordered_map<std::string_view, std::vector<std::size_t>> m;
        for (std::size_t i = 0; i < std::size(kRules); ++i) {
            const std::string_view first = kRules[i].words.substr(0, kRules[i].words.find(' '));
            for (std::size_t at = 0;;) {
                const std::size_t bar = first.find('|', at);
                m[first.substr(at, bar - at)].push_back(i);
                // The index is filed under each alternative, so set|match can be found by either
                // word. Going through the table in order keeps each list in table order.
                if (bar == std::string_view::npos) break;
                at = bar + 1;
            }
        }
        return m;
    }();
    // A static empty list gives unknown words something to refer to after the return.
    static const std::vector<std::size_t> none;
    const auto it = by_first_word.find(word);
    return it == by_first_word.end() ? none : it->second;
}

// Returns false when the line ends at once, without the return to the mode
// of a do line.
bool run(Dispatch& d) {
    auto& W = d.W;
    // A colon in the typed target marks it as IPv6, so ping 2001:db8::1 is handled as ping ipv6
    // 2001:db8::1.
    if ((W[0] == "ping" || W[0] == "traceroute") && W[1] != "ipv6" && d.t(1).find(':') != std::string::npos) {
        // An IPv6 address straight after the command word: the IPv6 command.
        d.st.line.command_line = d.t(0) + " ipv6 " + d.t(1);
        W[2] = d.t(1);
        W[1] = "ipv6";
        // T is replaced last because the lines above still read the address as word 1; afterwards
        // it is word 2.
        d.T = split_blank(d.st.line.command_line);
    }
    // Order in the table matters: no ip address in subinterface mode meets its own rule before the
    // general one. Once a handler has run, no later rule is tried, whatever it returns.
    for (std::size_t i : rules_for(W[0]))
        if (applies(kRules[i], d)) return kRules[i].handle(d);
    return true;
}

}  // namespace

void dispatch_command(App& app, const WalkStart& start) {
    auto& st = app.state;
    // A copy, because the handler can change the current device and the name is compared
    // afterwards.
    const std::string device_before = st.device.current_device;
    // A line already refused, incomplete or ambiguous runs no handler but still goes on to the do
    // check, so its mode is put back as well.
    if (st.line.cmd_found && !st.line.cmd_incomplete && !st.line.cmd_ambiguous) {
        Dispatch d(app);
        if (!run(d)) return;
    }
    // A do line that moved the console to another device (telnet, resume)
    // leaves it in the mode it arrived in there.
    if (start.first_typed_word != "do") return;
    if (st.device.current_device == device_before) {
        // The prompt is put back first, then the rest of the context if one was saved, undoing
        // changes the exec command made to those fields.
        st.mode.current_prompt = start.entry_prompt;
        if (start.saved) restore_mode_context(st, *start.saved);
    } else {
        // The saved interface belongs to the device that was left, so it is dropped here, not
        // restored.
        st.mode.config_prefix = "nill";
        st.mode.current_interface.clear();
    }
}

}  // namespace velmora
