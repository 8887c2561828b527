// show ipv6 rip, protocols, ospf, route and interface; show interfaces
// loopback.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "common/devsettings.h"
#include "common/linkverdict.h"
#include "common/routesource.h"
#include "common/text.h"
#include "interfaces/ifcommon.h"
#include "ipv6/ipv6.h"
#include "rib/snapcache.h"
#include "show/show.h"

namespace velmora {

namespace {

std::int64_t console_device_number(App& app) { return ifc::dev_no(app, app.state.device.current_device).value_or(0); }

// A column as text: numbers in decimal, NULL as nothing.
std::string cell(const Stmt& s, int i) {
    // NULL is tested first, so it prints as nothing. After that the stored type, not the declared
    // one, picks the format, which lets one helper print numbers and markers such as UA from the
    // same column.
    if (s.is_null(i)) return {};
    Value v = s.value(i);
    if (auto* n = std::get_if<std::int64_t>(&v)) return std::to_string(*n);
    if (auto* d = std::get_if<double>(&v)) return fmt::format("{}", *d);
    return s.text(i);
}

// Asking for more groups than there are gives them all, and a count of 0 gives empty text.
std::string first_groups(const std::string& address, long count) {
    auto g = colon_groups(address);
    std::string out;
    for (long i = 0; i < count && i < static_cast<long>(g.size()); ++i) {
        if (i) out += ':';
        out += g[static_cast<std::size_t>(i)];
    }
    return out;
}

long length_number(const std::string& text) {
    // Empty, longer than nine digits or not purely digits gives 0, which show_ipv6_interface turns
    // into no groups at all.
    if (text.empty() || text.size() > 9) return 0;
    long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        v = v * 10 + (c - '0');
    }
    return v;
}

// The name, the maximum paths and the timers come in as text, so an unset one prints as stored.
// The port, pid, distance and update counts are fixed text and not measured. The caller adds the
// interface names after the last line.
void rip_block(ScratchOutput& out, const std::string& name, const std::string& max, const std::string& update,
               const std::string& expire, const std::string& hold, const std::string& garbage) {
    out.print("RIP process " + name + ", port 521, multicast-group FF02::9, pid 62");
    out.print("    Administrative distance is 120. Maximum paths is " + max);
    out.print("    Updates every " + update + " seconds, expire after " + expire);
    out.print("    Holddown lasts " + hold + " seconds, garbage collect after " + garbage);
    out.print("    Split horizon is on; poison reverse is off");
    out.print("    Default routes are generated");
    out.print("    Periodic updates 223, trigger updates 1");
    out.print("   Interfaces:");
}

}  // namespace

void show_ipv6_rip(App& app, ShowRun& run) {
    // One function serves two commands, told apart by the exact text of the command; other text
    // leaves the output unopened.
    const bool rip = run.text == "show Router ipv6 rip";
    if (!rip && run.text != "show Router ipv6 protocols") return;
    const std::int64_t dev = console_device_number(app);
    ScratchOutput& out = run.scratch;
    out.open();
    if (rip) {
        // The columns are read by position: 0 is the maximum paths, 1 to 4 the timers in the order
        // of rip_block's parameters, and 5 the name. A change to the column order of the table
        // would silently mix them up.
        Stmt r = app.db.prepare("SELECT * FROM IPV6_riprouter_info WHERE ref = ?1 ORDER BY rowid LIMIT 1");
        r.bind(1, dev);
        if (r.next()) {
            const std::string name = cell(r, 5);
            rip_block(out, name, cell(r, 0), cell(r, 1), cell(r, 2), cell(r, 3), cell(r, 4));
            // The interfaces that run this process.
            Stmt i = app.db.prepare("SELECT int_name FROM IPV6_rip_info WHERE ref = ?1 AND rip_name = ?2 ORDER BY rowid");
            i.bind(1, dev).bind(2, name);
            while (i.next()) out.print("     " + cell(i, 0));
            // A process set up with ipv6 router rip ends the show here; the part below is for a
            // device where only interfaces run RIPng.
            return;
        }
        // Without a process row there are no timers to print, so UA stands in their place. Column
        // 0 is the interface and column 1 the process name, and each interface row prints a block
        // of its own.
        Stmt s = app.db.prepare("SELECT * FROM IPV6_rip_info WHERE ref = ?1 ORDER BY rowid");
        s.bind(1, dev);
        while (s.next()) {
            out.print("RIP process " + cell(s, 1) + ", port 521, multicast-group FF02::9, pid 62");
            out.print("    Administrative distance is 120. Maximum paths is UA");
            out.print("    Updates every UA, expire after UA");
            out.print("    Holddown lasts  UA, garbage collect after UA");
            out.print("    Split horizon is on; poison reverse is off");
            out.print("    Default routes are generated");
            out.print("    Periodic updates 223, trigger updates 1");
            out.print("   Interfaces:");
            out.print("     " + cell(s, 0));
        }
        return;
    }
    // The protocol of each interface (nothing for a letter no source has) and its name.
    std::vector<std::pair<std::optional<RouteSource>, std::string>> rows;
    {
        // The rows are kept in memory because they are gone through twice, once for the heading
        // and once for the interface names.
        Stmt s = app.db.prepare("SELECT nw_protocol, int_name FROM IPV_Info WHERE ref = ?1 ORDER BY rowid");
        s.bind(1, dev);
        while (s.next()) rows.emplace_back(route_source_of_letter(cell(s, 0)), cell(s, 1));
    }
    bool wrote = false;
    // The first interface with RIP, EIGRP or OSPF gives the heading and ends the loop. With rows
    // of none, EIGRP and OSPF the heading names EIGRP.
    for (const auto& [source, name] : rows) {
        const char* protocol = source == RouteSource::rip     ? "RIP"
                               : source == RouteSource::eigrp ? "EIGRP"
                               : source == RouteSource::ospf  ? "OSPF"
                                                              : nullptr;
        if (!protocol) continue;
        out.print("IPv6 Routing Protocol is \"connected\"");
        out.print("IPv6 Routing Protocol is \"static\"");
        out.print(fmt::format("IPv6 Routing Protocol is \"{}\"", protocol));
        out.print("  Interfaces:");
        wrote = true;
        break;
    }
    // The source is an optional, and an empty one differs from RouteSource::none, so an interface
    // whose letter is not recognised is listed as well.
    for (const auto& [source, name] : rows)
        if (source != RouteSource::none) {
            out.print("     " + name);
            wrote = true;
        }
    // The closing line is left out when neither loop printed anything.
    if (wrote) out.print("-- output omitted for brevity --");
}

void show_ipv6_ospf(App& app, ShowRun& run) {
    const std::int64_t dev = console_device_number(app);
    ScratchOutput& out = run.scratch;
    out.open();
    // One block per process, its router id the first one set on any of its
    // rows; each area counted once, whatever number of interfaces it has.
    struct Process {
        std::string id, router_id;
    };
    std::vector<Process> processes;
    std::vector<std::string> areas;
    Stmt s = app.db.prepare("SELECT proc_id, router_id, int_area_num FROM IPV6_OSPF_Info WHERE ref = ?1 ORDER BY rowid");
    s.bind(1, dev);
    while (s.next()) {
        const std::string id = cell(s, 0), router_id = cell(s, 1), area = cell(s, 2);
        // Processes are matched by the text of their number and stay in the order of their first
        // row.
        auto p = std::find_if(processes.begin(), processes.end(), [&](const Process& x) { return x.id == id; });
        if (p == processes.end()) p = processes.insert(processes.end(), Process{id, router_id});
        if (p->router_id == marker::unassigned || p->router_id.empty()) p->router_id = router_id;
        // A process typed before any interface ran it has a row with no area, whose empty text
        // must not count as one.
        if (!area.empty() && std::find(areas.begin(), areas.end(), area) == areas.end()) areas.push_back(area);
    }
    for (const auto& p : processes) {
        out.print("Routing Process \"ospfv3 " + p.id + "\" with ID " + p.router_id);
        out.print(" It is an autonomous system boundary router");
        out.print("   -- output omitted for brevity --");
    }
    // A process that has no area yet shows its own block and nothing more.
    if (areas.empty()) return;
    // The same count is printed twice, as all areas are shown as normal.
    out.print(fmt::format("Number of areas in this router is {0}. {0} normal 0 stub 0 nssa", areas.size()));
    for (const auto& a : areas) {
        out.print("   Area is " + a);
        out.print("");
    }
    out.print(" -- output omitted for brevity --");
}

std::vector<std::string> ipv6_route_lines(const Ipv6RouteTable& table) {
    std::vector<std::string> out;
    for (const Ipv6Route& r : table.routes) {
        // The code is padded to five characters so that the prefixes line up: "R" with prefix text
        // 2001:0DB8:0001:0002, length 64, distance 120 and metric 2 gives "R
        // 2001:0DB8:0001:0002::/64 [120/2]". Local routes are whole addresses, so they get /128
        // and no "::". Connected ones print the length as the interface row stores it.
        const std::string code = fmt::format("{:<5}", r.code);
        if (r.code == "L")
            out.push_back(code + r.prefix_text + "/128 [0/0]");
        else
            out.push_back(fmt::format("{}{}::/{} [{}/{}]", code, r.prefix_text,
                                      r.code == "C" ? r.exit->row->length : std::to_string(r.prefix.length),
                                      r.distance, r.metric));
        // The exit is used without a test, so each route in the table must have one.
        out.push_back("      via " + r.next_hop + ", " + r.exit->row->int_name);
    }
    return out;
}

void show_ipv6_route(App& app, ShowRun& run) {
    // The table below is a reference into this snapshot, so the snapshot has to be held until the
    // lines are printed.
    const auto kept = kept_network(app);
    const Ipv6RouteTable& table = kept->routes6.of(app.state.device.current_device);
    ScratchOutput& out = run.scratch;
    out.open();
    out.print("Codes: C - Connected, L - Local, S - Static, R - RIP, B - BGP");
    out.print("       U - Per-user Static route");
    out.print("       I1 - ISIS L1, I2 - ISIS L2, IA - ISIS interarea");
    out.print("       O - OSPF intra, OI - OSPF inter, OE1 - OSPF ext 1, OE2 - OSPF ext 2");
    out.print("");
    out.print("");
    for (const std::string& line : ipv6_route_lines(table)) out.print(line);
    // These two routes are printed for any router, even one whose table is empty.
    out.print("L    FE80::/10 [0/0]");
    out.print("      via ::, NULL0");
    out.print("L    FF00::/8 [0/0]");
    out.print("      via ::, NULL0");
}

void show_ipv6_interface(App& app, ShowRun& run) {
    const std::int64_t dev = console_device_number(app);
    const std::string iface = app.state.mode.current_interface;
    Stmt s = app.db.prepare(
        "SELECT ip_fulladd, subnet_mask, interface_id, link_localaddr FROM IPV_Info "
        "WHERE int_name = ?1 AND ref = ?2 ORDER BY rowid LIMIT 1");
    s.bind(1, iface).bind(2, dev);
    ScratchOutput& out = run.scratch;
    out.open();
    if (!s.next()) return;
    const std::string full = cell(s, 0), length = cell(s, 1), id = cell(s, 2), link_local = cell(s, 3);
    // Either address is enough: after ipv6 enable alone the global address is still unassigned,
    // yet the interface counts as enabled.
    const bool enabled = !(full == marker::unassigned && link_local == marker::unassigned);
    std::string prefix_line, link_text;
    if (enabled) {
        // A group is 16 bits and the division drops the rest, so length 64 prints four groups, 70
        // also four and 112 seven. An unassigned address is printed as the marker itself.
        std::string global = full == marker::unassigned ? full : first_groups(full, length_number(length) / 16);
        prefix_line = global + "/" + length + (id != marker::unassigned ? " EUI-64" : "");
        auto g = colon_groups(link_local);
        // Groups 1 to 3 are replaced by "::", so FE80:0000:0000:0000:0000:FEFF:FE00:0001 prints as
        // FE80::0000:FEFF:FE00:0001. Text without eight groups is printed as stored.
        link_text = g.size() == 8 ? g[0] + "::" + g[4] + ":" + g[5] + ":" + g[6] + ":" + g[7] : link_local;
    } else {
        prefix_line = length;
        link_text = link_local;
    }
    // The interface's state is the snapshot's verdict, whatever IPv6 does on it.
    const link::Verdict v = link_verdict(app, app.state.device.current_device, iface);
    // Only when the verdict is not known does the IPv6 state decide, and then the line protocol
    // repeats the same word.
    const std::string state = v.known ? v.status : enabled ? "up" : "down";
    const std::string protocol = v.known ? std::string(v.protocol()) : state;
    out.print(fmt::format("{} is {}, line protocol is {}", iface, state, protocol));
    out.print(std::string(enabled ? "ipv6 is enabled" : "ipv6 is disabled") + ", link local address is " + link_text);
    out.print("Global unicast address(es): " + full + ",");
    out.print("Subnet is " + prefix_line);
    // From here on the lines are fixed text, the same for every interface.
    out.print("MTU is 1500 bytes");
    out.print("ICMP error messages limited to every 500 milliseconds");
    out.print("ND advertised reachable time is 0 milliseconds");
    out.print("ND advertised retransmit interval is 0 milliseconds");
    out.print("ND router advertisements are sent every 200 seconds");
    out.print("ND router advertisements live for 1800 seconds");
    out.print("Hosts use stateles autoconfig for addresses.");
    out.print("! Lines omitted for brevity");
}

bool show_interfaces_loopback(App& app, ShowRun&) {
    // A device without the setting counts as not disabled; false lets the caller go on with the
    // ordinary show.
    if (get_setting(app, app.state.device.current_device, "loopback_int").value_or(std::string()) != "disable")
        return false;
    app.state.out.page_buffer = "Loopback Interface\r\n";
    return true;
}

}  // namespace velmora
