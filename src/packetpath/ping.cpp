// The ping test, the ping command, clear arp-cache and the TFTP host test.
#include <fmt/format.h>

#include "common/app.h"
#include "common/text.h"
#include "interfaces/interfaces.h"
#include "packetpath/console.h"
#include "packetpath/packetpath.h"

namespace velmora {

std::string ping_success_reply(const std::string& address) {
    return "\r\nType escape sequence to abort.\r\nSending 5,100-byte ICMP Echos to  " + address +
           " ,\r\nTimeout is 2 seconds:\r\n !!!!! \r\n"
           "Success rate is 100 percent (5/5), round-trip min/avg/max = 6/6/6 ms";
}

bool ping_reachable(App& app, const NetworkSnapshot& net, const std::string& target) {
    PathState& ps = app.state.path;
    const PathServices& sv = app.hooks.path;
    ps.target_ip = target;
    ps.prefix_start = ps.prefix_end = 0;

    // An up address of the source device answers itself.
    for (const InterfaceRow& r : net.route.rows) {
        if (r.ip != target || r.ip == "UA" || !r.int_status || !iequals(r.dev_name, ps.source_device)) continue;
        if (sv.dot1q_intervlan_check && !sv.dot1q_intervlan_check(app, net)) return false;
        pp::output_text(app.state) = ping_success_reply(target);
        return true;
    }
    if (sv.nat_inside_global_match && sv.nat_inside_global_match(app, net)) {
        pp::output_text(app.state) = ping_success_reply(target);
        return true;
    }

    ps.source_addresses = assigned_addresses(net, ps.path_start_device);
    ps.begin_series();
    host_path_protocol_setup(app, net);
    search_ip_paths(app, net);
    const bool found = ps.has_path();
    ps.clear_trace_hops();
    return found;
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

namespace {

// One address from the source router set in ps: through the LAN gateways of
// the address when it lies on a router's Ethernet LAN.
bool test_address(App& app, const NetworkSnapshot& net, const std::string& address) {
    PathState& ps = app.state.path;
    const std::vector<std::string> masters = eth_masters_of_address(app, address, ps.path_start_device);
    if (masters.size() <= 1) return ps.reachable = ping_reachable(app, net, address);
    // The packet leaves through the gateway's interface towards the host:
    // from a router console its source is the first exit of the path found.
    auto source = [&] {
        if (pp::console_kind(app.state) != kRouter) return ps.packet_source_ip;
        return ps.has_path() ? ps.path_hops.front() : std::string();
    };
    for (std::size_t i = 1; i < masters.size(); ++i)
        if ((ps.reachable = ping_reachable(app, net, masters[i]) &&
                            lan_exit_permits(app, net, masters[i], address, source())))
            break;
    return ps.reachable;
}

}  // namespace

bool ping_from_sources(App& app, const NetworkSnapshot& net, const std::string& address, bool set_switch_target) {
    PathState& ps = app.state.path;
    if (pp::console_kind(app.state) == kRouter) {
        ps.path_start_device = ps.source_device = pp::console_device(app.state);
        return test_address(app, net, address);
    }
    const std::vector<std::string> routers = switch_attached_routers(app);
    for (std::size_t i = 1; i < routers.size(); ++i) {
        ps.path_start_device = ps.source_device = routers[i];
        if (set_switch_target) ps.switch_ping_target = address;
        if (test_address(app, net, address)) break;
    }
    return ps.reachable;
}

void cmd_ping(App& app) {
    PathState& ps = app.state.path;
    auto& st = app.state;
    const std::vector<std::string> words = split_blank(pp::command_line(st));
    const std::string target = words.size() > 1 ? words[1] : std::string();
    const NetworkSnapshot net = NetworkSnapshot::take(app);

    ps.packet_source_ip.clear();
    if (pp::console_kind(st) != kRouter) ps.packet_source_ip = own_source_address(app, net);
    ps.reachable = false;

    std::string reply_address;
    bool tried = false;
    if (target.find('.') != std::string::npos) {
        reply_address = target;
        tried = true;
        // A router's ping answered through its own LAN address asks the
        // VLAN check about the typed target too, so that a host whose
        // switch port sits in another VLAN than the router's is not reached.
        if (pp::console_kind(st) == kRouter) ps.switch_ping_target = target;
        ping_from_sources(app, net, target, pp::console_kind(st) != kRouter);
    } else if (!target.empty()) {
        const std::string device = device_by_hostname(net, target);
        if (net.device_kind_of(device) == kSwitch) {
            auto it = net.mgmt_address.find(device);
            const std::string address = it == net.mgmt_address.end() ? std::string() : it->second.value_or("");
            if (!address.empty() && address != "UA") {
                reply_address = address;
                tried = true;
                ping_from_sources(app, net, address, false);
            }
        } else if (!device.empty()) {
            for (const InterfaceRow* r : net.route.of_device(device)) {
                if (ps.reachable) break;
                if (r->ip.empty() || r->ip == "UA") continue;
                ps.switch_ping_target = r->ip;
                reply_address = r->ip;
                tried = true;
                ping_from_sources(app, net, r->ip, false);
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
    const NetworkSnapshot net = NetworkSnapshot::take(app);
    const std::string kept_reply = pp::output_text(app.state);
    ps.packet_source_ip.clear();
    if (pp::console_kind(app.state) != kRouter) ps.packet_source_ip = own_source_address(app, net);
    ps.reachable = false;
    const bool reached = ping_from_sources(app, net, address, pp::console_kind(app.state) != kRouter);
    // The test answers; the own-address rule's reply is not the dialogue's.
    pp::output_text(app.state) = kept_reply;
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
