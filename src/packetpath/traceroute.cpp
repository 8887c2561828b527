// Traceroute: the command and its reply, every address of the way there.
#include "common/app.h"
#include "common/marker.h"
#include "common/pingreply.h"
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
    const auto kept = begin_test(app);
    for (const std::string& a : target_addresses(kept->net, target)) {
        const PathResult r = reach_address(app, kept->net, kept->routes, a, PacketKind::traceroute);
        if (!r.reached) continue;
        pp::output_text(app.state) = trace_reply(app, r, a);
        break;
    }
    if (!app.state.path.reachable) pp::output_text(app.state) = trace_failure_reply(target);
    end_test(app);
}

}  // namespace velmora
