// Template fields that describe one router interface as a device of the 12.x
// era prints it, computed from the interface's row, its routing row and the
// ARP table, so that every interface section agrees with what was configured:
// the state line, the hardware line with the interface's own MAC address,
// the address with its prefix length, the description, bandwidth,
// encapsulation, keepalive and the modem signals of a serial line.
#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "common/ipv4.h"
#include "common/marker.h"
#include "common/text.h"
#include "show/runcfg.h"
#include "show/show_internal.h"

namespace velmora::show_detail {

namespace {

// Worked out from the interface name alone, the kind picks the chip name, the default MTU,
// bandwidth and delay, and the default encapsulation in interface_field. Other takes the names
// kind_of does not recognise, so those choices have an answer for them too.
enum class Kind { Ethernet, FastEthernet, Gigabit, Serial, Loopback, Bri, Other };

// Case is folded first and then the start of the name decides: "FastEthernet0/1" and
// "fastethernet0/1" both give FastEthernet. Slot and port numbers play no part.
Kind kind_of(std::string_view iface) {
    const std::string n = to_lower(iface);
    // rfind with position 0 can match at the first character only, which makes this a starts-with
    // test: "ethernet" is not found inside "fastethernet0".
    auto starts = [&](const char* p) { return n.rfind(p, 0) == 0; };
    if (starts("fastethernet")) return Kind::FastEthernet;
    if (starts("gigabitethernet")) return Kind::Gigabit;
    if (starts("ethernet")) return Kind::Ethernet;
    if (starts("serial")) return Kind::Serial;
    if (starts("loopback")) return Kind::Loopback;
    if (starts("bri") || starts("isdnbri")) return Kind::Bri;
    return Kind::Other;
}

// A field value that is not set: blank, a marker, or "Not Set".
bool unset(const std::string& v) {
    // The comparison is exact, with no trimming or case folding, so a caller that expects stray
    // blanks trims the value first.
    return v.empty() || v == " " || v == marker::unassigned || v == marker::not_applicable || v == "Not Set";
}

// The prefix length of a contiguous mask, or nothing.
std::optional<int> prefix_length(std::string_view mask) {
    const auto m = parse_ipv4(mask);
    return m ? mask_length(*m) : std::nullopt;
}

// A MAC address of the generated form for an interface that has none yet
// (none is made before its first address): the same interface always gets
// the same one.
std::string standing_mac(std::string_view device, std::string_view iface) {
    // This is the 32-bit FNV-1a hash: xor the byte in, then multiply. The unsigned type makes the
    // product wrap modulo 2^32, which the hash relies on.
    std::uint32_t h = 2166136261u;
    // Both names are lower-cased so that their spelling does not change the result, and the "/"
    // keeps "ab" with "c" apart from "a" with "bc".
    for (char c : to_lower(device) + "/" + to_lower(iface)) {
        // The cast stops a byte above 127 from being sign-extended into the upper bits where char
        // is signed.
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    // The last group is read off the hash as letter, digit, letter, digit, by dividing by 6, then
    // 60, then 360. A hash of 1234 gives 4, 5, 2 and 3, so the address ends in "e5c3".
    std::string out = "00A0.c914.";
    out += static_cast<char>('a' + h % 6);
    out += static_cast<char>('0' + (h / 6) % 10);
    out += static_cast<char>('a' + (h / 60) % 6);
    out += static_cast<char>('0' + (h / 360) % 10);
    return out;
}

}  // namespace

// Swaps a known prefix for its display spelling and keeps the rest as given: "serial0/1" becomes
// "Serial0/1" and "isdnbri0" becomes "BRI0". A name with no known prefix comes back unchanged.
std::string interface_display_name(std::string_view iface) {
    static constexpr std::pair<const char*, const char*> kNames[] = {
        {"fastethernet", "FastEthernet"}, {"gigabitethernet", "GigabitEthernet"}, {"ethernet", "Ethernet"},
        {"serial", "Serial"},             {"loopback", "Loopback"},               {"isdnbri", "BRI"},
        {"bri", "BRI"},
    };
    const std::string lower = to_lower(iface);
    for (const auto& [prefix, shown] : kNames)
        if (lower.rfind(prefix, 0) == 0) return shown + std::string(iface.substr(std::string_view(prefix).size()));
    return std::string(iface);
}

// The mac_addr field and the hardware line both take their address from here, so one interface
// cannot show two different MACs in its section.
std::string interface_mac(ShowEnv& env, const std::string& iface) {
    // The entry that show arp prints for the interface's current address,
    // else the MAC made with that address, else the standing one.
    const std::string ip = env.dev.routing_value(iface, "ip").value_or("");
    if (!unset(ip)) {
        const auto& t = env.app.state.tables;
        // A table name cannot be a bound parameter, so it is formatted in through Db::ident, while
        // the device, interface and address are bound.
        Stmt& s = env.app.db.cached(fmt::format(
            "SELECT a.mac_addr FROM ARP AS a JOIN {} AS d ON d.dev_no = a.ref WHERE d.dev_name = ?1 AND "
            "a.int_name = ?2 AND a.ip_addr = ?3 ORDER BY a.rowid LIMIT 1",
            Db::ident(t.rout_dev_table)));
        // The cached statement is used again by later calls, so it has to be reset on both ways
        // out of this block, including the early return below. The returned text is built before
        // the guard runs.
        ResetOnExit done{s};
        s.bind(1, env.app.state.device.current_device);
        s.bind(2, iface);
        s.bind(3, ip);
        if (s.next() && !unset(s.text(0))) return s.text(0);
    }
    const std::string stored = env.dev.routing_value(iface, "mac_addr").value_or("");
    if (!unset(stored)) return stored;
    return standing_mac(env.app.state.device.current_device, iface);
}

// No value means that the name is not one of these fields or the interface has no row. An empty
// string means that the field is known but has nothing to print, as with a missing description, so
// the two results must stay distinct.
std::optional<std::string> interface_field(ShowEnv& env, const std::string& iface, std::string_view name) {
    static constexpr std::string_view kNames[] = {"if_state",     "if_hardware",      "if_address",
                                                  "if_prefix",    "if_description",   "if_mtu",
                                                  "if_encapsulation", "if_keepalive", "if_modem",
                                                  "mac_addr"};
    bool known = false;
    for (auto n : kNames) known |= n == name;
    if (!known || !env.dev.interface_row(iface)) return std::nullopt;

    // A missing column reads as empty text, which unset() treats like a blank value, so the
    // branches below need no separate test for it.
    auto col = [&](const char* c) { return env.dev.interface_value(iface, c).value_or(""); };
    const Kind kind = kind_of(iface);
    const bool lan = kind == Kind::Ethernet || kind == Kind::FastEthernet || kind == Kind::Gigabit;

    if (name == "mac_addr") return interface_mac(env, iface);
    if (name == "if_state") {
        const std::string line = unset(col("line")) ? "down" : col("line");
        const std::string prot = unset(col("prot")) ? "down" : col("prot");
        // "down" in the shutdown column means shut, but the line must be down as well: with
        // shutdown "down" and line "up", the state still reads "up".
        const bool shut = col("shutdown") == "down" && line == "down";
        return fmt::format("{} is {}, line protocol is {}", interface_display_name(iface),
                           shut ? "administratively down" : line, prot);
    }
    if (name == "if_hardware") {
        switch (kind) {
        case Kind::Ethernet:
        case Kind::FastEthernet:
        case Kind::Gigabit: {
            // Read once and printed twice, so the address and the burned-in address agree.
            const std::string mac = interface_mac(env, iface);
            const char* chip = kind == Kind::Ethernet ? "Lance" : kind == Kind::FastEthernet ? "AmdFE" : "BCM1125 Internal MAC";
            return fmt::format("  Hardware is {}, address is {} (bia {})", chip, mac, mac);
        }
        case Kind::Serial: return std::string("  Hardware is HD64570");
        case Kind::Loopback: return std::string("  Hardware is Loopback");
        case Kind::Bri: return std::string("  Hardware is BRI with U interface and external S bus interface");
        case Kind::Other: return std::string("  Hardware is unknown");
        }
    }
    if (name == "if_address" || name == "if_prefix") {
        std::string ip = col("ip_address"), mask = col("mask_address");
        // An Ethernet interface with no stored address may hold one from DHCP. Address and mask
        // are replaced together, because the stored mask would not belong to the leased address.
        if (unset(ip) && is_ethernet(iface)) {
            ip = dhcp_address(env, iface);
            mask = dhcp_mask(env, iface);
        }
        // The two fields differ when there is no address: if_prefix gives the word "unassigned",
        // if_address gives empty text.
        if (unset(ip)) return name == "if_prefix" ? std::string("unassigned") : std::string();
        const auto len = prefix_length(mask);
        const std::string text = len ? fmt::format("{}/{}", ip, *len) : ip;
        return name == "if_prefix" ? text : "  Internet address is " + text;
    }
    if (name == "if_description") {
        const std::string d = col("description");
        if (unset(d)) return std::string();
        return "  Description: " + d;
    }
    if (name == "if_mtu") {
        const std::string bw_set = col("bandwidth");
        std::string bw, delay, mtu = "1500";
        switch (kind) {
        case Kind::Ethernet: bw = "10000", delay = "1000"; break;
        case Kind::FastEthernet: bw = "100000", delay = "100"; break;
        case Kind::Gigabit: bw = "1000000", delay = "10"; break;
        case Kind::Serial: bw = "1544", delay = "20000"; break;
        case Kind::Loopback: bw = "8000000", delay = "5000", mtu = "1514"; break;
        case Kind::Bri: bw = "64", delay = "20000"; break;
        case Kind::Other: bw = "1544", delay = "20000"; break;
        }
        // A configured bandwidth replaces the default of the kind, while delay and MTU stay. A
        // serial line set to 64 prints MTU 1500, BW 64 and DLY 20000.
        if (!unset(bw_set)) bw = bw_set;
        return fmt::format("  MTU {} bytes, BW {} Kbit, DLY {} usec,", mtu, bw, delay);
    }
    if (name == "if_encapsulation") {
        // The stored encapsulation is tried before the kind of interface, so an Ethernet interface
        // set to dot1q shows 802.1Q rather than ARPA. Text that matches none of the four spellings
        // falls back to the default of the kind.
        const std::string e = to_lower(col("encap_short"));
        std::string shown;
        if (e == "framerelay" || e == "frame-relay") shown = "FRAME-RELAY";
        else if (e == "ppp") shown = "PPP";
        else if (e == "hdlc") shown = "HDLC";
        else if (e == "dot1q") shown = "802.1Q Virtual LAN";
        else if (lan) shown = "ARPA";
        else if (kind == Kind::Loopback) shown = "LOOPBACK";
        else shown = "HDLC";
        // The frame type counts for frame relay alone; a value left over from an earlier
        // encapsulation adds nothing to the other names.
        if (shown == "FRAME-RELAY" && !unset(col("frame_type")) && to_lower(col("frame_type")) == "ietf")
            shown += " IETF";
        return "  Encapsulation " + shown + ", loopback not set";
    }
    if (name == "if_keepalive") {
        const std::string k = col("keepalive");
        return fmt::format("  Keepalive set ({} sec)", unset(k) ? std::string("10") : k);
    }
    if (name == "if_modem") {
        // One word serves the five signals, and a line value other than exactly "up" reads as
        // down.
        const std::string s = col("line") == "up" ? "up" : "down";
        return fmt::format("     DCD={0}  DSR={0}  DTR={0}  RTS={0}  CTS={0}", s);
    }
    // Each name in kNames has a branch above. A name added to the list without a branch would end
    // here and look like an unknown field.
    return std::nullopt;
}

}  // namespace velmora::show_detail

namespace velmora::show_detail {

namespace {

bool is_port_digits(std::string_view s) {
    // "0/3": digits, one slash, digits.
    const auto slash = s.find('/');
    // Rejects "03", "/3" and "0/": there must be a slash with something on both sides.
    if (slash == std::string_view::npos || slash == 0 || slash + 1 >= s.size()) return false;
    // Just the first slash is skipped, so a second one fails the digit test and "0/1/2" is
    // refused.
    for (std::size_t i = 0; i < s.size(); ++i)
        if (i != slash && (s[i] < '0' || s[i] > '9')) return false;
    return true;
}

}  // namespace

// Answers the template fields of a switch, trying the security lines, then VLAN 1 and the
// switch-wide settings, then the ports. As in interface_field, no value means an unknown name and
// empty text means nothing to print. The VLAN 1 values are kept under the FastEthernet1_ settings.
std::optional<std::string> switch_field(ShowEnv& env, std::string_view name) {
    // A known security name returns here even when its text is empty, because the test is on the
    // optional and not on the string.
    if (auto lines = security_config_field(env.app, name)) return lines;
    DeviceView& dev = env.dev;
    auto value = [&](const std::string& key) { return dev.setting(key).value; };
    auto set = [&](const std::string& key) {
        const auto s = dev.setting(key);
        // "no ip address" leaves "unassigned": no address, as never set.
        return s.kind == DeviceView::Setting::Found && !unset(s.value) && s.value != "nill" &&
               !iequals(s.value, "unassigned");
    };

    if (name == "vlan1_address") {
        if (!set("FastEthernet1_ip_address")) return std::string(" no ip address");
        return " ip address " + value("FastEthernet1_ip_address") + " " + value("FastEthernet1_dec_mask");
    }
    if (name == "vlan1_shutdown") return value("FastEthernet1_shutdown") == "down" ? std::string(" shutdown") : "";
    if (name == "vlan1_state") {
        // The state show ip interface brief lists for vlan 1.
        const std::string line = unset(value("FastEthernet1_line")) ? "down" : value("FastEthernet1_line");
        const std::string prot = unset(value("FastEthernet1_prot")) ? "down" : value("FastEthernet1_prot");
        // Here the shutdown setting decides by itself and also forces the protocol down, unlike
        // if_state of a router, which looks at the line too.
        const bool shut = value("FastEthernet1_shutdown") == "down";
        return fmt::format("Vlan1 is {}, line protocol is {}", shut ? "administratively down" : line,
                           shut ? "down" : prot);
    }
    if (name == "vlan1_internet") {
        if (!set("FastEthernet1_ip_address")) return std::string();
        const auto length = prefix_length(value("FastEthernet1_dec_mask"));
        return "  Internet address is " + value("FastEthernet1_ip_address") +
               (length ? "/" + std::to_string(*length) : std::string());
    }
    if (name == "gateway_line")
        return set("default_gateway") ? "ip default-gateway " + value("default_gateway") : std::string();
    if (name == "vtp_lines") {
        // The domain once named, and the mode when it is not the server a
        // switch starts as.
        std::string out;
        if (set("vtp_domain")) out = "vtp domain " + value("vtp_domain");
        const std::string mode = to_lower(trim(value("vtp_mode")));
        // The line break goes in only when a domain line stands before it. Domain "lab" with mode
        // " Client " gives two lines, the second "vtp mode client"; server mode adds nothing.
        if (!unset(mode) && mode != "server") out += (out.empty() ? "" : kCrLf) + ("vtp mode " + mode);
        return out;
    }
    if (name == "stp_lines") {
        // The bridge settings of VLAN 1 that differ from a switch's own.
        Stmt& s = env.app.db.cached(
            "SELECT switch_priority, root_switch, hello_time, forward_time, max_age FROM stp_info WHERE devname = ?1 "
            "ORDER BY rowid LIMIT 1");
        ResetOnExit done{s};
        s.bind(1, dev.device());
        std::string out;
        auto add = [&](const std::string& l) {
            if (!out.empty()) out += kCrLf;
            out += l;
        };
        if (s.next()) {
            // NULL reads as 0, and for the root flag and the three timers 0 means that there is no
            // line to list.
            auto number = [&](int i) { return s.is_null(i) ? std::int64_t{0} : s.integer(i); };
            if (number(1) != 0) add("spanning-tree vlan 1 root primary");
            // Priority 0 can be a configured value, so NULL is tested separately here; 32768 is
            // the value that is left out.
            if (!s.is_null(0) && number(0) != 32768) add(fmt::format("spanning-tree vlan 1 priority {}", number(0)));
            if (number(2) != 0) add(fmt::format("spanning-tree vlan 1 hello-time {}", number(2)));
            if (number(3) != 0) add(fmt::format("spanning-tree vlan 1 forward-time {}", number(3)));
            if (number(4) != 0) add(fmt::format("spanning-tree vlan 1 max-age {}", number(4)));
        }
        return out;
    }

    // Port fields: "port_<what>" for the port typed in the command, or
    // "FastEthernet0/<n>_<what>".
    std::string number, what;
    if (name.rfind("port_", 0) == 0) {
        number = env.run.argument_text;
        what = std::string(name.substr(5));
    } else if (name.rfind("FastEthernet", 0) == 0) {
        // The prefix has 12 characters and no underscore, so the last underscore lies at 12 or
        // later. "FastEthernet0/3_config" splits into "0/3" and "config";
        // "FastEthernet1_ip_address" leaves "1_ip", which the digit test refuses.
        const auto us = name.rfind('_');
        if (us == std::string_view::npos) return std::nullopt;
        number = std::string(name.substr(12, us - 12));
        what = std::string(name.substr(us + 1));
        if (!is_port_digits(number)) return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (what != "state" && what != "config" && what != "status" && what != "media" && what != "description")
        return std::nullopt;
    // Settings are keyed by FastEthernet on each model. The model changes just the printed name,
    // label and media type chosen below, so this key must not follow them.
    const std::string port = "FastEthernet" + number;
    const bool gigabit = env.run.model == "2970G-24T";
    const bool ten = env.run.model == "1912";  // ten-megabit Ethernet ports
    const std::string line = unset(value(port + "_line")) ? "down" : value(port + "_line");
    const std::string prot = unset(value(port + "_prot")) ? "down" : value(port + "_prot");
    const bool shut = value(port + "_shutdown") == "down";
    const bool trunk = value(port + "_trunk_opmode") == "trunk";
    std::string duplex = value(port + "_dtype"), speed = value(port + "_speed");
    if (unset(duplex)) duplex = "auto";
    if (unset(speed)) speed = "auto";
    std::string description = value(port + "_description");
    if (unset(description) || description == "nill") description.clear();
    const std::string vlan = unset(value(port + "_vlan")) ? "1" : value(port + "_vlan");
    const char* type = gigabit ? "10/100/1000BaseTX" : ten ? "10BaseT" : "10/100BaseTX";
    const char* long_name = gigabit ? "GigabitEthernet" : ten ? "Ethernet" : "FastEthernet";
    const char* label = gigabit ? "Gi" : ten ? "Et" : "Fa";

    if (what == "state")
        return fmt::format("{}{} is {}, line protocol is {}", long_name, number,
                           shut ? "administratively down" : line, shut ? "down" : prot);
    if (what == "description") return description.empty() ? std::string() : "  Description: " + description;
    if (what == "media") {
        // A duplex that is neither "auto" nor "full" prints as half. A speed of "100" becomes
        // "100Mb/s".
        const std::string d = duplex == "auto" ? "Auto-duplex" : duplex == "full" ? "Full-duplex" : "Half-duplex";
        const std::string s = speed == "auto" ? "Auto-speed" : speed + "Mb/s";
        return fmt::format("  {}, {}, media type is {}", d, s, type);
    }
    if (what == "status") {
        // Shutdown is tested first and wins over the line state. "connected" needs both line and
        // protocol up.
        const std::string status = shut ? "disabled" : line == "up" && prot == "up" ? "connected" : "notconnect";
        // The name column shows the description's first eighteen characters.
        return pad(label + number, 10) + pad(description.substr(0, 18), 19) + pad(status, 13) +
               pad(trunk ? std::string("trunk") : vlan, 11) + pad(duplex, 8) + pad(speed, 6) + type;
    }
    // what == "config": the port's own lines, as a device lists them.
    std::string out;
    auto add = [&](const std::string& l) {
        if (!out.empty()) out += kCrLf;
        out += l;
    };
    if (!description.empty()) add(" description " + description);
    // A trunk lists no access VLAN, and an access port in VLAN 1, the value assumed when none is
    // stored, lists none either.
    if (!trunk && vlan != "1") add(" switchport access vlan " + vlan);
    if (trunk) add(" switchport mode trunk");
    if (duplex != "auto") add(" duplex " + duplex);
    if (speed != "auto") add(" speed " + speed);
    // The limits and sticky addresses are listed only while port security is enabled, so values
    // kept from earlier stay hidden. A maximum of 1 and the violation mode "shutdown" are left out
    // as defaults.
    if (iequals(trim(value(port + "_security")), "enable")) {
        add(" switchport port-security");
        const std::string maximum(trim(value(port + "_secmax")));
        if (!unset(maximum) && maximum != "1") add(" switchport port-security maximum " + maximum);
        const std::string violation = to_lower(trim(value(port + "_secviolatmode")));
        if (!unset(violation) && violation != "shutdown") add(" switchport port-security violation " + violation);
        // The sticky addresses the port learned or was given.
        Stmt& s = env.app.db.cached(
            "SELECT mac_addr FROM port_security WHERE port = ?1 AND (ref_dev = ?2 OR ref_dev IS NULL) ORDER BY rowid");
        ResetOnExit done{s};
        // The table is searched by the bare number, such as "0/3", and not by the full setting
        // prefix in port.
        s.bind(1, number);
        // Kept under the switch's number in the routing view, else its
        // device number.
        std::int64_t key = rout_dev_no(env.app, dev.device());
        // rout_dev_no answers 0 when the device has no row there, which is what sends the lookup
        // to the device table.
        if (key == 0)
            key = env.app.db
                      .scalar_int("SELECT \"index\" FROM device WHERE Device_Name = ?1 ORDER BY rowid LIMIT 1",
                                  {dev.device()})
                      .value_or(0);
        s.bind(2, key);
        while (s.next())
            if (!unset(s.text(0))) add(" switchport port-security mac-address sticky " + s.text(0));
    }
    if (shut) add(" shutdown");
    return out;
}

}  // namespace velmora::show_detail
