/*
 * Assigns the DHCP functions straight to the registry's command and show slots, with no adapters,
 * so a changed signature in dhcp.h must still fit its slot.
 */
#include "security/install_dhcp.h"

#include "security/dhcp.h"

namespace velmora {

void install_dhcp(Registry& registry) {
    Handlers& h = registry.handlers;
    h.cmd_dhcp_pool = cmd_dhcp_pool;
    h.cmd_ip_address_dhcp = cmd_ip_address_dhcp;
    h.cmd_no_ip_address_dhcp = cmd_no_ip_address_dhcp;
    h.cmd_clear_ip_dhcp_binding = cmd_clear_ip_dhcp_binding;

    ShowHooks& s = registry.shows;
    s.ip_dhcp_binding = show_ip_dhcp_binding;
    s.dhcp_interface_address = dhcp_interface_address;
    s.dhcp_interface_mask = dhcp_interface_mask;
    s.dhcp_running_config = dhcp_running_config;
}

}  // namespace velmora
