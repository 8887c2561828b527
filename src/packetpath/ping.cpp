// The ping test, the ping command, clear arp-cache and the TFTP host test.
#include <fmt/format.h>

#include "common/app.h"
#include "common/marker.h"
#include "common/pingreply.h"
#include "common/text.h"
#include "packetpath/console.h"
#include "packetpath/packetpath.h"
#include "rib/snapcache.h"

namespace velmora {

// Decides whether the console device reaches an address and turns the answer into command output.
// cmd_ping and host_reachable both take a kept snapshot from begin_test, run reach_address on it
// and close with end_test, which clears the path's start and source devices. reach_address leaves
// its verdict in app.state.path.reachable as well as in the result, and cmd_ping words its reply
// from that flag. cmd_clear_arp_cache stands apart and works on the database alone.
PathResult reach_address(App& app, const NetworkSnapshot& net, const RouteTables& routes, const std::string& target,
                         PacketKind kind) {
    const PathServices& sv = app.hooks.path;
    const std::string& console = pp::console_device(app.state);
    PathResult result;

    // An address of the console device whose line protocol is up answers
    // itself; so does an inside-global address of a translating console
    // router.
    for (const InterfaceRow* r : net.route.of_device(console))
        if (r->ip == target && r->ip != marker::unassigned && (net.device_kind_of(console) == kHost || routes.line_up(*r)))
            result.reached = true;
    // A switch answers at its management address, which is held outside the interface rows and may
    // be present without a value.
    if (net.device_kind_of(console) == kSwitch) {
        auto it = net.mgmt_address.find(console);
        if (it != net.mgmt_address.end() && it->second && *it->second == target) result.reached = true;
    }
    if (!result.reached && sv.nat_inside_global_match && sv.nat_inside_global_match(app, net, console, target))
        result.reached = true;
    if (result.reached) {
        result.target_device = console;
    } else {
        // A router searches with an empty source. A switch or host needs an address of its own,
        // and without one the search is skipped and the target stays unreached.
        const std::string source = pp::console_kind(app.state) == kRouter ? std::string() : own_source_address(app, net);
        if (pp::console_kind(app.state) == kRouter || !source.empty())
            result = search_ip_paths(app, net, routes, PathQuery{console, source, target, kind});
    }
    app.state.path.reachable = result.reached;
    return result;
}

// Matches the hostname exactly, case included; if two devices share one, the first in iteration
// order wins. Empty means no match.
std::string device_by_hostname(const NetworkSnapshot& net, const std::string& name) {
    for (const auto& [column, hostname] : net.hostnames)
        if (!hostname.empty() && hostname == name) return column;
    return {};
}

std::string own_source_address(App& app, const NetworkSnapshot& net) {
    const std::string& console = pp::console_device(app.state);
    if (pp::console_kind(app.state) == kSwitch) {
        auto it = net.mgmt_address.find(console);
        return it == net.mgmt_address.end() ? std::string() : it->second.value_or("");
    }
    if (pp::console_kind(app.state) == kHost) {
        auto rows = net.route.of_device(console);
        return rows.empty() ? std::string() : rows.front()->ip;
    }
    return {};
}

std::vector<std::string> device_addresses(const NetworkSnapshot& net, const std::string& device) {
    std::vector<std::string> out;
    if (device.empty()) return out;
    if (net.device_kind_of(device) == kSwitch) {
        auto it = net.mgmt_address.find(device);
        const std::string a = it == net.mgmt_address.end() ? std::string() : it->second.value_or("");
        if (!a.empty() && a != marker::unassigned) out.push_back(a);
        return out;
    }
    for (const InterfaceRow* r : net.route.of_device(device))
        if (!r->ip.empty() && r->ip != marker::unassigned) out.push_back(r->ip);
    return out;
}

std::vector<std::string> target_addresses(const NetworkSnapshot& net, const std::string& target) {
    if (target.find('.') != std::string::npos) return {target};
    if (target.empty()) return {};
    return device_addresses(net, device_by_hostname(net, target));
}

// The reset matters when a name yields no addresses: reach_address then never runs, and cmd_ping
// would otherwise read the previous test's verdict. Hold the returned pointer for as long as its
// net or routes are in use.
std::shared_ptr<const KeptNetwork> begin_test(App& app) {
    app.state.path.reachable = false;
    return kept_network(app);
}

void end_test(App& app) {
    app.state.path.path_start_device.clear();
    app.state.path.source_device.clear();
}

void cmd_ping(App& app, const std::string& target) {
    const auto kept = begin_test(app);
    std::string reply_address;
    for (const std::string& address : target_addresses(kept->net, target)) {
        reply_address = address;
        if (reach_address(app, kept->net, kept->routes, address, PacketKind::ping).reached) break;
    }
    pp::output_text(app.state) =
        app.state.path.reachable ? ping_success_reply(reply_address) : ping_failure_reply(target);
    end_test(app);
}

bool host_reachable(App& app, const std::string& address) {
    const auto kept = begin_test(app);
    const bool reached = reach_address(app, kept->net, kept->routes, address, PacketKind::transfer).reached;
    end_test(app);
    return reached;
}

void cmd_clear_arp_cache(App& app) {
    const auto& t = app.state.tables;
    auto dev_no = app.db.scalar_int(
        fmt::format("SELECT dev_no FROM {} WHERE dev_name = ?1 ORDER BY rowid LIMIT 1", Db::ident(t.rout_dev_table)),
        {pp::console_device(app.state)});
    // A console device without a row in the device table deletes nothing.
    if (dev_no) app.db.exec("DELETE FROM ARP WHERE ref = ?1", {*dev_no});
}

}  // namespace velmora
