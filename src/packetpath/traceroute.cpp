// Traceroute: the command, the trace engine with its re-runs of the path
// search, and the choice of the cheapest path.
#include <cstdint>

#include "common/app.h"
#include "common/text.h"
#include "interfaces/interfaces.h"
#include "packetpath/console.h"
#include "packetpath/packetpath.h"

namespace velmora {

std::string trace_header() { return "\r\nType escape sequence to abort.\r\n"; }
std::string trace_address_line(const std::string& address) {
    return "Tracing route to  " + address + " 1000 msec 8 msec 4 msec ";
}
std::string trace_closing_line(const std::string& address) {
    return "Tracing route to  " + address + " 1000 msec 8 msec 4 msec";
}
std::string trace_failure_reply(const std::string& typed) {
    return "\r\nTrying " + typed + "\r\n% Destination unreachable; gateway or host down";
}

int best_path_by_metric(PathState& ps, const NetworkSnapshot& net) {
    ps.best_path_end = 0;
    if (!ps.has_path()) return 0;
    // The interface table of the path's routing protocol; a path over
    // default gateways and static routes names none (path_table may still
    // name the table of an earlier command): the route table.
    const std::string& p = ps.path_protocol;
    const InterfaceView* view = p == "r" || p == "o" || p == "e" ? net.view_named(ps.path_table) : nullptr;
    if (!view) view = &net.route;
    // A path costs the metrics of the interfaces it leaves by: its entries
    // at even offsets.
    auto cost = [&](int k) {
        std::int64_t sum = 0;
        const int end = ps.path_ends[static_cast<std::size_t>(k)];
        for (int i = ps.path_ends[static_cast<std::size_t>(k) - 1]; i < end; i += 2)
            if (const InterfaceRow* r = view->by_ip(ps.path_hops[static_cast<std::size_t>(i)])) sum += r->metric;
        return sum;
    };
    int best = 1;
    std::int64_t best_cost = cost(1);
    for (int k = 2; k <= ps.path_count(); ++k) {
        const std::int64_t c = cost(k);
        if (c < best_cost) {
            best = k;
            best_cost = c;
        }
    }
    ps.best_path_end = ps.path_ends[static_cast<std::size_t>(best)] - 1;
    return ps.path_ends[static_cast<std::size_t>(best) - 1];
}

bool traceroute_ipv4(App& app, const NetworkSnapshot& net, const std::string& reach, const std::string& asked) {
    PathState& ps = app.state.path;
    std::string& out = pp::output_text(app.state);
    const std::string source = ps.path_start_device;
    ps.prefix_start = ps.prefix_end = 0;
    ps.target_ip = reach;

    // An up address of the source router answers without a search.
    for (const InterfaceRow& r : net.route.rows) {
        if (r.ip != reach || r.ip == "UA" || !r.int_status || !iequals(r.dev_name, ps.source_device)) continue;
        ps.target_is_own = true;
        out = trace_header() + trace_closing_line(asked != reach ? asked : reach);
        return true;
    }

    ps.source_addresses = assigned_addresses(net, ps.path_start_device);
    ps.begin_series();
    host_path_protocol_setup(app, net);
    search_ip_paths(app, net);
    int searches = 1;

    // Re-runs: from the device of each exit of each path found (last exit
    // first), with the path in front of that exit kept and the exit barred.
    // Paths found by re-runs are re-run in their turn.
    for (int j = 1; j <= ps.path_count() && searches < kTraceSearchCap; ++j) {
        const int first = ps.path_ends[static_cast<std::size_t>(j) - 1];
        for (int i = ps.path_ends[static_cast<std::size_t>(j)] - 2; i >= first && searches < kTraceSearchCap; i -= 2) {
            ps.trace_prev_hop.clear();
            ps.prefix_start = first;
            const std::string hop = ps.path_hops[static_cast<std::size_t>(i)];
            // The target and the empty entries a left-out target leaves are no exits.
            if (hop == ps.target_ip || hop.empty()) continue;
            ps.trace_current_hop = hop;
            ps.prefix_end = i;
            ps.trace_next_hop = ps.path_hops[static_cast<std::size_t>(i) + 1];
            if (i > first && i > 0 && ps.path_hops[static_cast<std::size_t>(i) - 1] != ps.target_ip)
                ps.trace_prev_hop = ps.path_hops[static_cast<std::size_t>(i) - 1];
            // The device that owns the exit: the far end of the next hop's link.
            if (const InterfaceRow* r = net.route.by_ip(ps.trace_next_hop)) ps.path_start_device = r->next_hop_devname;
            search_ip_paths(app, net);
            ++searches;
        }
    }
    ps.path_start_device = ps.source_device = source;
    ps.clear_trace_hops();
    out.clear();

    const int s = best_path_by_metric(ps, net);
    if (ps.best_path_end <= 0) return false;
    // A host behind the gateway traced to: the packet leaves through the
    // gateway's interface, whose outbound lists judge it.
    if (asked != reach) {
        const std::string from = pp::console_kind(app.state) == kRouter ? ps.path_hops[static_cast<std::size_t>(s)]
                                                                         : ps.packet_source_ip;
        if (!lan_exit_permits(app, net, reach, asked, from)) return false;
    }
    std::string last;
    for (int i = s; i <= ps.best_path_end; ++i) {
        const std::string& h = ps.path_hops[static_cast<std::size_t>(i)];
        if (h.empty()) continue;
        out += trace_header() + trace_address_line(h);
        last = h;
    }
    if (last != reach) out += trace_header() + trace_closing_line(reach);
    if (asked != reach) out += trace_header() + trace_closing_line(asked);
    return true;
}

namespace {

// One router as the source: the address itself, or the gateways of the
// LAN it lies on, each traced in turn until one answers.
bool trace_from(App& app, const NetworkSnapshot& net, const std::string& router, const std::string& address) {
    PathState& ps = app.state.path;
    ps.path_start_device = ps.source_device = router;
    const std::vector<std::string> masters = eth_masters_of_address(app, address, router);
    if (masters.size() <= 1) return ps.reachable = traceroute_ipv4(app, net, address, address);
    for (std::size_t k = 1; k < masters.size(); ++k) {
        ps.path_start_device = ps.source_device = router;
        if ((ps.reachable = traceroute_ipv4(app, net, masters[k], address))) break;
    }
    return ps.reachable;
}

// The address of the router on the console switch's LAN, for the ping
// block in front of a trace from a switch or host; "" when none is known.
std::string lan_address_of(App& app, const std::string& router) {
    if (!app.db.is_open() || !app.db.table_exists("sw_riplist")) return {};
    return app.db.scalar_text("SELECT mast_ip FROM sw_riplist WHERE mast_dev = ?1 ORDER BY rowid LIMIT 1", {router})
        .value_or("");
}

void trace_address(App& app, const NetworkSnapshot& net, const std::string& address) {
    PathState& ps = app.state.path;
    SimState& st = app.state;
    if (pp::console_kind(st) == kRouter) {
        trace_from(app, net, pp::console_device(st), address);
        return;
    }
    ps.target_is_own = false;
    const std::vector<std::string> routers = switch_attached_routers(app);
    for (std::size_t k = 1; k < routers.size(); ++k) {
        if (!trace_from(app, net, routers[k], address)) continue;
        // The console first reaches its router: the ping block names the
        // router's address on the console's LAN.
        const std::string lan = iequals(routers[k], pp::console_device(st)) || ps.target_is_own
                                    ? std::string()
                                    : lan_address_of(app, routers[k]);
        if (!lan.empty()) pp::output_text(st) = ping_success_reply(lan) + "\r\n\r\n" + pp::output_text(st) + "\r\n";
        return;
    }
}

}  // namespace

void cmd_traceroute(App& app) {
    SimState& st = app.state;
    PathState& ps = st.path;
    const std::vector<std::string> words = split_blank(pp::command_line(st));
    const std::string target = words.size() > 1 ? words[1] : std::string();
    const NetworkSnapshot net = NetworkSnapshot::take(app);

    ps.reachable = false;
    ps.packet_source_ip.clear();
    if (pp::console_kind(st) != kRouter) ps.packet_source_ip = own_source_address(app, net);

    std::vector<std::string> addresses;
    if (target.find('.') != std::string::npos) {
        addresses.push_back(target);
    } else if (!target.empty()) {
        const std::string device = device_by_hostname(net, target);
        if (net.device_kind_of(device) == kSwitch) {
            auto it = net.mgmt_address.find(device);
            const std::string a = it == net.mgmt_address.end() ? std::string() : it->second.value_or("");
            if (!a.empty() && a != "UA") addresses.push_back(a);
        } else if (!device.empty()) {
            for (const InterfaceRow* r : net.route.of_device(device))
                if (!r->ip.empty() && r->ip != "UA") addresses.push_back(r->ip);
        }
    }
    for (const std::string& a : addresses) {
        trace_address(app, net, a);
        if (ps.reachable) break;
    }
    if (!ps.reachable) pp::output_text(st) = trace_failure_reply(target);
    ps.path_start_device.clear();
    ps.source_device.clear();
}

}  // namespace velmora
