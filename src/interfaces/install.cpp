#include "interfaces/install.h"

#include "interfaces/interfaces.h"

namespace velmora {

void install_interfaces(Registry& registry) {
    Handlers& h = registry.handlers;
    h.interface_cmd_apply = interface_cmd_apply;
    h.ip_address_in_use = [](App& app, const std::string& address, const std::string& device,
                             const std::string& interface_name) {
        return ip_address_in_use(app, address, device, interface_name);
    };
    h.set_interface_address = set_interface_address;
    h.eth_iplist_add_device = eth_iplist_add_device;
    h.cmd_no_ip_address = cmd_no_ip_address;
    h.cmd_frame_relay_map = cmd_frame_relay_map;
    h.cmd_no_frame_relay_map = cmd_no_frame_relay_map;
    h.cmd_subif_no_ip_address = cmd_subif_no_ip_address;
    h.subint_address_in_use = subint_address_in_use;
    h.cmd_subif_ip_address = cmd_subif_ip_address;
    h.cmd_frame_relay_interface_dlci = cmd_frame_relay_interface_dlci;
    h.interface_has_address_or_map = interface_has_address_or_map;
    h.cmd_create_subinterface = cmd_create_subinterface;
    h.cmd_interface_range = cmd_interface_range;
    h.isdn_l2_state_update = isdn_l2_state_update;
    h.frame_l2_state_update = frame_l2_state_update;
    h.link_state_update = link_state_update;
    registry.console.device_has_interface = device_has_interface;
}

}  // namespace velmora
