#include "packetpath/install.h"

#include "packetpath/packetpath.h"
#include "common/linkverdict.h"
#include "rib/linkstate.h"
#include "rib/snapcache.h"

namespace velmora {

void install_packetpath(Registry& registry) {
    Handlers& h = registry.handlers;
    h.cmd_ping = cmd_ping;
    h.cmd_clear_arp_cache = cmd_clear_arp_cache;
    h.host_reachable = host_reachable;
    h.cmd_ip_route = cmd_ip_route;
    h.cmd_no_ip_route = cmd_no_ip_route;
    h.cmd_traceroute = cmd_traceroute;
    h.cmd_telnet = cmd_telnet;
    h.cmd_resume = cmd_resume;
    registry.shows.users = show_users;
    // Every view reads an interface's state from the snapshot the search
    // and the route tables judge by.
    registry.areas.get<LinkVerdictHook>().judge = [](App& app, const std::string& device, const std::string& int_name) {
        return link_state(kept_network(app)->net, device, int_name);
    };
}

}  // namespace velmora
