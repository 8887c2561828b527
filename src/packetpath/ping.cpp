// The ping test, the ping command, clear arp-cache and the TFTP host test.
#include <fmt/format.h>

#include "common/app.h"
#include "common/marker.h"
#include "common/text.h"
#include "packetpath/console.h"
#include "packetpath/packetpath.h"
#include "rib/snapcache.h"

namespace velmora {

std::string ping_success_reply(const std::string& address) {
    return "\r\nType escape sequence to abort.\r\nSending 5,100-byte ICMP Echos to  " + address +
           " ,\r\nTimeout is 2 seconds:\r\n !!!!! \r\n"
           "Success rate is 100 percent (5/5), round-trip min/avg/max = 6/6/6 ms";
}

PathResult reach_address(App& app, const NetworkSnapshot& net, const RouteTables& routes, const std::string& target,
                         SearchKind kind) {
    PathState& ps = app.state.path;
    const PathServices& sv = app.hooks.path;
    const std::string& console = pp::console_device(app.state);
    ps.target_ip = target;
    ps.path_start_device = ps.source_device = console;
    ps.begin_series();
    PathResult result;

    // An up address of the console device answers itself; so does an
    // inside-global address of a translating console router.
    for (const InterfaceRow* r : net.route.of_device(console))
        if (r->ip == target && r->ip != marker::unassigned && (r->int_status || net.device_kind_of(console) == kHost))
            result.reached = true;
    if (net.device_kind_of(console) == kSwitch) {
        auto it = net.mgmt_address.find(console);
        if (it != net.mgmt_address.end() && it->second && *it->second == target) result.reached = true;
    }
    if (!result.reached && sv.nat_inside_global_match && sv.nat_inside_global_match(app, net))
        result.reached = true;
    if (result.reached) {
        result.target_device = console;
    } else {
        const std::string source = pp::console_kind(app.state) == kRouter ? std::string() : own_source_address(app, net);
        if (pp::console_kind(app.state) == kRouter || !source.empty())
            result = search_ip_paths(app, net, routes, PathQuery{console, source, target, kind});
    }
    if (result.reached && !result.hops.empty()) {
        ps.path_hops.pop_back();
        ps.path_hops.insert(ps.path_hops.end(), result.hops.begin(), result.hops.end());
        ps.path_hops.emplace_back();
        ps.path_ends.push_back(static_cast<int>(ps.path_hops.size()) - 1);
    }
    ps.reachable = result.reached;
    return result;
}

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

void cmd_ping(App& app, const std::string& target) {
    PathState& ps = app.state.path;
    auto& st = app.state;
    const auto kept = kept_network(app);
    const NetworkSnapshot& net = kept->net;
    const RouteTables& routes = kept->routes;

    ps.packet_source_ip.clear();
    if (pp::console_kind(st) != kRouter) ps.packet_source_ip = own_source_address(app, net);
    ps.reachable = false;

    std::string reply_address;
    bool tried = false;
    if (target.find('.') != std::string::npos) {
        reply_address = target;
        tried = true;
        reach_address(app, net, routes, target, SearchKind::ping);
    } else if (!target.empty()) {
        const std::string device = device_by_hostname(net, target);
        if (net.device_kind_of(device) == kSwitch) {
            auto it = net.mgmt_address.find(device);
            const std::string address = it == net.mgmt_address.end() ? std::string() : it->second.value_or("");
            if (!address.empty() && address != marker::unassigned) {
                reply_address = address;
                tried = true;
                reach_address(app, net, routes, address, SearchKind::ping);
            }
        } else if (!device.empty()) {
            for (const InterfaceRow* r : net.route.of_device(device)) {
                if (ps.reachable) break;
                if (r->ip.empty() || r->ip == marker::unassigned) continue;
                reply_address = r->ip;
                tried = true;
                reach_address(app, net, routes, r->ip, SearchKind::ping);
            }
        }
    }

    if (tried && ps.reachable)
        pp::output_text(st) = ping_success_reply(reply_address);
    else
        pp::output_text(st) = "Trying " + target + "\r\n% Destination unreachable; gateway or host down";
    ps.path_start_device.clear();
    ps.source_device.clear();
}

bool host_reachable(App& app, const std::string& address) {
    PathState& ps = app.state.path;
    const auto kept = kept_network(app);
    const NetworkSnapshot& net = kept->net;
    const RouteTables& routes = kept->routes;
    ps.packet_source_ip.clear();
    if (pp::console_kind(app.state) != kRouter) ps.packet_source_ip = own_source_address(app, net);
    ps.reachable = false;
    const bool reached = reach_address(app, net, routes, address, SearchKind::ping).reached;
    ps.path_start_device.clear();
    ps.source_device.clear();
    return reached;
}

void cmd_clear_arp_cache(App& app) {
    const auto& t = app.state.tables;
    auto dev_no = app.db.scalar_int(
        fmt::format("SELECT dev_no FROM {} WHERE dev_name = ?1 ORDER BY rowid LIMIT 1", Db::ident(t.rout_dev_table)),
        {pp::console_device(app.state)});
    if (dev_no) app.db.exec("DELETE FROM ARP WHERE ref = ?1", {*dev_no});
}

}  // namespace velmora
