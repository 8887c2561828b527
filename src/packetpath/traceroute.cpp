// Traceroute: the command and its reply, every address of the way there.
#include "common/app.h"
#include "common/marker.h"
#include "common/text.h"
#include "packetpath/console.h"
#include "packetpath/packetpath.h"
#include "rib/snapcache.h"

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

std::string trace_reply(App& app, const PathResult& r, const std::string& target) {
    std::string out;
    std::size_t first = 0;
    std::string lead;
    // A switch or host whose target is on its own LAN: the target alone.
    if (pp::console_kind(app.state) != kRouter && r.hops.size() <= 2)
        return trace_header() + trace_closing_line(target);
    // From a switch or host the packet first reaches its gateway: the ping
    // block names it, and the trace goes on from the gateway's router.
    if (pp::console_kind(app.state) != kRouter && r.hops.size() > 2) {
        lead = r.hops[1];
        first = 2;
    }
    std::string last;
    for (std::size_t i = first; i < r.hops.size(); ++i) {
        out += trace_header() + trace_address_line(r.hops[i]);
        last = r.hops[i];
    }
    if (last != target) out += trace_header() + trace_closing_line(target);
    if (!lead.empty()) out = ping_success_reply(lead) + "\r\n\r\n" + out + "\r\n";
    return out;
}

void cmd_traceroute(App& app, const std::string& target) {
    SimState& st = app.state;
    PathState& ps = st.path;
    const auto kept = kept_network(app);
    const NetworkSnapshot& net = kept->net;
    const RouteTables& routes = kept->routes;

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
            if (!a.empty() && a != marker::unassigned) addresses.push_back(a);
        } else if (!device.empty()) {
            for (const InterfaceRow* r : net.route.of_device(device))
                if (!r->ip.empty() && r->ip != marker::unassigned) addresses.push_back(r->ip);
        }
    }
    for (const std::string& a : addresses) {
        const PathResult r = reach_address(app, net, routes, a, SearchKind::traceroute);
        if (!r.reached) continue;
        pp::output_text(st) = trace_reply(app, r, a);
        break;
    }
    if (!ps.reachable) pp::output_text(st) = trace_failure_reply(target);
    ps.path_start_device.clear();
    ps.source_device.clear();
}

}  // namespace velmora
