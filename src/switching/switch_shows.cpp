// show interfaces trunk, show vlan, show ip interface brief,
// show vlan-membership, show vtp status and show mac-address-table on a
// switch.
#include <array>
#include <ctime>

#include <algorithm>

#include <fmt/format.h>

#include "common/devsettings.h"
#include "common/marker.h"
#include "common/text.h"
#include "show/show.h"
#include "switching/checks.h"
#include "switching/shows.h"
#include "switching/switching.h"

namespace velmora {

namespace {

// Builds a switch's show pages from its stored settings and the vlan_info and mac_addr tables. The
// trunk and VLAN pages are put together as one text that replaces state.out.page_buffer; the other
// four open run.scratch and print to it. Port settings are read through port_setting for ports 1
// to kPorts. A vlan_info row belongs to the switch whose key is in ref_dev, and the VLAN and VTP
// pages choose by VTP mode between the switch's own rows and those of the servers it reaches.
constexpr int kPorts = 12;
constexpr const char* kCrLf = "\r\n";

// The model changes only the printed names; settings are read under FastEthernet0/ for either kind
// of switch.
bool gigabit(const ShowRun& run) { return run.model == "2970G-24T"; }
std::string port_label(const ShowRun& run, int p) { return (gigabit(run) ? "ge0/" : "fa0/") + std::to_string(p); }
std::string port_name(const ShowRun& run, int p) {
    return (gigabit(run) ? "GigabitEthernet0/" : "FastEthernet0/") + std::to_string(p);
}

// `what` is the end of a setting name: "_vlan" with port 3 reads FastEthernet0/3_vlan. A missing
// setting comes back as empty text, so callers need no separate case for it.
std::string port_setting(App& app, int p, const char* what) {
    // A port that port security err-disabled reads down.
    const std::string w = what;
    if ((w == "_line" || w == "_prot") &&
        app.state.net.port_err_disabled(app.state.device.current_device, fmt::format("0/{}", p)))
        return "down";
    return get_setting(app, app.state.device.current_device, fmt::format("FastEthernet0/{}{}", p, what))
        .value_or(std::string());
}
std::string device_setting(App& app, const char* name) {
    return get_setting(app, app.state.device.current_device, name).value_or(std::string());
}

// The access VLAN of each port 1 to 12; nothing when the setting is missing
// or no number.
std::array<std::optional<int>, kPorts + 1> port_vlans(App& app) {
    // One slot more than there are ports, so that v[p] is port p; slot 0 stays empty.
    std::array<std::optional<int>, kPorts + 1> v{};
    for (int p = 1; p <= kPorts; ++p) v[p] = small_number(trim(port_setting(app, p, "_vlan")));
    return v;
}

// One row of vlan_info; ref is the key of the switch that owns it, to be compared with switch_key.
struct VlanRow {
    int number = 0;
    std::string name;
    std::int64_t ref = 0;
};

// Null columns become 0 or empty text. The rowid order is kept by show_switch_vlan within its own
// and its learned VLANs.
std::vector<VlanRow> vlan_rows(App& app) {
    std::vector<VlanRow> rows;
    Stmt s = app.db.prepare("SELECT vlan_num, vlan_name, ref_dev FROM vlan_info ORDER BY rowid");
    while (s.next())
        rows.push_back(VlanRow{s.is_null(0) ? 0 : static_cast<int>(s.integer(0)), s.is_null(1) ? "" : s.text(1),
                               s.is_null(2) ? 0 : s.integer(2)});
    return rows;
}

}  // namespace

// One pass over the ports fills four tables side by side, joined at the end. Each row starts with
// its line break, so the four headings still print without trunk ports. The setting must read
// exactly "trunk"; the other columns are fixed text.
void show_switch_interfaces_trunk(App& app, ShowRun& run) {
    std::string page = "Port    Mode    Enacpsulation    Status    Native vlan";
    std::string allowed = "Port    vlans allowed on trunk";
    std::string active = "Port    vlans allowed and active in management domain ";
    std::string forwarding = "Port    vlans in spanning tree forwarding state and not pruned";
    for (int p = 1; p <= kPorts; ++p) {
        if (port_setting(app, p, "_trunk_opmode") != "trunk") continue;
        const std::string label = pad_to(port_label(run, p), 8);
        page += kCrLf + label + "on      802.1q" + std::string(11, ' ') + "trunking      1";
        allowed += kCrLf + label + "1-4094";
        active += kCrLf + label + "1";
        forwarding += kCrLf + label + "1";
    }
    page += std::string(kCrLf) + kCrLf + allowed + kCrLf + kCrLf + active + kCrLf + kCrLf + forwarding + kCrLf;
    app.state.out.page_buffer = page;
}

void show_switch_vlan(App& app, ShowRun& run) {
    const std::int64_t key = switch_key(app);
    const std::string mode = device_setting(app, "vtp_mode");
    const auto vlans = port_vlans(app);
    // Continued port lists start under Ports: 14 characters of number and name heading, 28 blanks
    // and 8 for the status make 50. The rows built below add up the same way, 6 + 36 + 8.
    const std::string wrap = std::string(kCrLf) + std::string(50, ' ');

    std::string page = "VLAN  NAME    " + std::string(28, ' ') + "Status  Ports" + kCrLf + std::string(94, '-');
    std::string list;
    for (int p = 1; p <= kPorts; ++p) {
        // A port without a readable VLAN is an empty optional, which differs from 1, so it is left
        // out just as trunk ports are.
        if (vlans[p] != 1 || port_setting(app, p, "_trunk_opmode") == "trunk") continue;
        // Each label brings its comma in front, and the first comma is cut off after the loop. The
        // break goes by port number here, by count in row.
        list += "," + ((p == 5 || p == 9) ? wrap : std::string()) + port_label(run, p);
    }
    if (!list.empty()) list.erase(0, 1);
    page += kCrLf + std::string("1     default ") + std::string(28, ' ') + "active  " + list + kCrLf;

    // A learned VLAN lists the access ports the switch put in it.
    auto row = [&](const VlanRow& v, bool with_ports, bool access_only = false) {
        std::string ports;
        if (with_ports) {
            int placed = 0;
            for (int p = 1; p <= kPorts; ++p) {
                if (vlans[p] != v.number) continue;
                if (access_only && port_setting(app, p, "_trunk_opmode") == "trunk") continue;
                ++placed;
                // The break falls before the 5th and 9th port placed: with ports 1, 2, 3, 7 and 8
                // in the VLAN it comes before port 8.
                ports += "," + ((placed > 4 && placed % 4 == 1) ? wrap : std::string()) + port_label(run, p);
            }
            if (!ports.empty()) ports.erase(0, 1);
        }
        page += kCrLf + pad_to(std::to_string(v.number), 6) + pad_to(v.name, 36) + "active  " + ports;
    };
    const auto rows = vlan_rows(app);
    // Each VLAN number once: the switch's own first, then those learned by
    // VTP from the servers it reaches.
    std::vector<int> listed;
    // The first row with a number wins, so own VLANs must be listed before learned ones: with VLAN
    // 10 on both the switch and a server, the switch's own name for it is shown. Only learned rows
    // leave trunk ports out.
    auto list_row = [&](const VlanRow& v) {
        if (std::find(listed.begin(), listed.end(), v.number) != listed.end()) return;
        listed.push_back(v.number);
        row(v, true, v.ref != key);
    };
    // A server shows both groups, a client only learned VLANs, a transparent switch only its own.
    // With another or an empty mode the page ends after the default VLAN.
    if (mode == "transparent" || mode == "server")
        for (const auto& v : rows)
            if (v.ref == key) list_row(v);
    if (mode == "server" || mode == "client") {
        const auto servers = vtp_servers_reached(app);
        for (const auto& v : rows)
            if (v.ref != key && std::find(servers.begin(), servers.end(), v.ref) != servers.end()) list_row(v);
    }
    if (mode == "transparent" || mode == "server" || mode == "client") page += kCrLf;
    app.state.out.page_buffer = page;
}

void show_switch_ip_interface_brief(App& app, ShowRun& run) {
    auto& out = run.scratch;
    out.open();
    out.print("Interface             IP-Address            OK?     Method      Status    Protocol");
    // An unset address reads "unassigned", as the ports' lines do, never the stored marker.
    std::string vlan_address = device_setting(app, "FastEthernet1_ip_address");
    if (no_address(vlan_address)) vlan_address = "unassigned";
    // "administratively down" runs past the status column: one blank after it.
    auto status = [](const std::string& word) { return word.size() < 11 ? pad_to(word, 11) : word + " "; };
    out.print("vlan 1                " + pad_to(vlan_address, 22) +
              "YES     Manual       " + status(device_setting(app, "FastEthernet1_line")) +
              device_setting(app, "FastEthernet1_prot"));
    // port_setting gives down in both columns for an err-disabled port, whatever is stored.
    for (int p = 1; p <= kPorts; ++p)
        out.print(pad_to(port_name(run, p), 22) + pad_to("Unassigned", 22) + "YES     Manual       " +
                  status(port_setting(app, p, "_line")) + port_setting(app, p, "_prot"));
}

void show_switch_vlan_membership(App& app, ShowRun& run) {
    auto& out = run.scratch;
    out.open();
    out.print("Port    VLAN    Membership Type");
    out.print(std::string(31, '-'));
    const auto vlans = port_vlans(app);
    for (int p = 1; p <= kPorts; ++p) {
        int v = vlans[p].value_or(1);
        // Rows of any switch count here. A port in VLAN 20 prints 1 when no row has number 20,
        // while a number outside 1 to 1005 that does have a row drops the port's line.
        auto known = app.db.scalar_int("SELECT 1 FROM vlan_info WHERE vlan_num = ?1 LIMIT 1", {std::int64_t{v}});
        if (!known) v = 1;
        if (v < 1 || v > 1005) continue;
        out.print(pad_to(std::to_string(p), 8) + pad_to(std::to_string(v), 9) + "Static");
    }
}

void show_switch_vtp_status(App& app, ShowRun& run) {
    auto& out = run.scratch;
    out.open();
    const std::int64_t key = switch_key(app);
    const std::string mode = device_setting(app, "vtp_mode");
    auto count_own = [&] {
        return app.db.scalar_int("SELECT count(*) FROM vlan_info WHERE ref_dev = ?1", {key}).value_or(0);
    };
    // Adds up the rows of the servers reached: two servers with 3 and 2 rows give 5.
    auto count_learned = [&] {
        std::int64_t n = 0;
        for (int server : vtp_servers_reached(app))
            n += app.db.scalar_int("SELECT count(*) FROM vlan_info WHERE ref_dev = ?1", {std::int64_t{server}}).value_or(0);
        return n;
    };
    std::int64_t existing = 0;
    if (mode == "client") existing = count_learned();
    else if (mode == "server") existing = count_own() + count_learned();
    else if (mode == "transparent") existing = count_own();

    const std::pair<const char*, std::string> rows[] = {
        {"VTP Version", ": 2"},
        {"Configuration Revision", fmt::format(": {}", app.state.mode.vtp_config_revision)},
        {"Maximum VLANs supported locally", ": 1005"},
        {"Number of existing VLANs", fmt::format(": {}", existing)},
        {"VTP Operating Mode", ": " + mode},
        {"VTP Domain Name", ": " + device_setting(app, "vtp_domain")},
        {"VTP Pruning Mode", ": " + device_setting(app, "vtp_prun")},
        {"VTP V2 Mode", ": Disabled"},
        {"VTP Traps Generation", ": Disabled"},
        {"MD5 digest", ": <removed>"},
    };
    std::string text;
    for (const auto& [label, value] : rows) text += pad_to(label, 32) + value + kCrLf;
    const std::tm now = device_clock(app);
    // tm_mon counts from 0 and tm_year from 1900, so a tm_year of 124 prints as 24.
    text += fmt::format("Configuration last modified by 0.0.0.0 at {:02d}-{:02d}-{:02d} {:02d}:{:02d}:{:02d}",
                        now.tm_mday, now.tm_mon + 1, now.tm_year % 100, now.tm_hour, now.tm_min, now.tm_sec);
    out.print(text);
}

void show_switch_mac_address_table(App& app, ShowRun& run) {
    auto& out = run.scratch;
    out.open();
    out.print("MAC Address Table");
    out.print(std::string(41, '-'));
    out.print("Vlan    Mac Address       Type    Ports");
    out.print(std::string(41, '-'));
    // Counted while printing, so the total agrees with the rows shown; an empty table gives the
    // headings and a total of 0.
    std::int64_t count = 0;
    Stmt s = app.db.prepare("SELECT vla_num, mac_addr, type, ports FROM mac_addr ORDER BY rowid");
    while (s.next()) {
        ++count;
        out.print((s.is_null(0) ? std::string("0") : std::to_string(s.integer(0))) + "      " +
                  pad_to(s.is_null(1) ? "" : s.text(1), 18) + pad_to(s.is_null(2) ? "" : s.text(2), 8) +
                  (s.is_null(3) ? "" : s.text(3)));
    }
    out.print(fmt::format("Total Mac Addresses for this criterion:{}", count));
}

}  // namespace velmora
