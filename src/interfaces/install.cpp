/*
 * Fills the registry's handler slots with the interface, address and WAN commands, and gives the
 * console its interface lookup. Four commands go through settling, which runs the command first
 * and then refreshes the frame-relay link layer if the mode left behind calls for it. The other
 * functions are stored without that step, so calling them through the registry adds no refresh.
 */
#include "interfaces/install.h"

#include <functional>
#include <string>

#include "interfaces/interfaces.h"

namespace velmora {

namespace {

// A frame-relay interface's link layer follows its configuration as each
// command changes it, however its mode is left afterwards.
void settle_frame_relay(App& app) {
    const auto& st = app.state;
    // Tested on the state the command leaves: "(config-if)#" also needs a device that is not a
    // switch and a lower-case "serial" in the interface name, while "(config-subif)#" is enough
    // alone.
    if ((st.mode.current_prompt == "(config-if)#" && st.device.device_kind != kSwitch &&
         st.mode.current_interface.find("serial") != std::string::npos) ||
        st.mode.current_prompt == "(config-subif)#")
        frame_l2_state_update(app);
}

template <typename... Args>
std::function<void(App&, Args...)> settling(void (*command)(App&, Args...)) {
    // Args come from the command's own signature, so a reference parameter stays a reference here.
    return [command](App& app, Args... args) {
        command(app, args...);
        settle_frame_relay(app);
    };
}

}  // namespace

void install_interfaces(Registry& registry) {
    Handlers& h = registry.handlers;
    h.interface_cmd_apply = settling(interface_cmd_apply);
    h.ip_address_in_use = [](App& app, const std::string& address, const std::string& device,
                             const std::string& interface_name) {
        return ip_address_in_use(app, address, device, interface_name);
    };
    h.set_interface_address = set_interface_address;
    h.eth_iplist_add_device = eth_iplist_add_device;
    h.cmd_no_ip_address = cmd_no_ip_address;
    h.cmd_frame_relay_map = settling(cmd_frame_relay_map);
    h.cmd_no_frame_relay_map = settling(cmd_no_frame_relay_map);
    h.cmd_subif_no_ip_address = cmd_subif_no_ip_address;
    h.subint_address_in_use = subint_address_in_use;
    h.cmd_subif_ip_address = cmd_subif_ip_address;
    h.cmd_frame_relay_interface_dlci = settling(cmd_frame_relay_interface_dlci);
    h.interface_has_address_or_map = interface_has_address_or_map;
    h.cmd_create_subinterface = cmd_create_subinterface;
    h.cmd_interface_range = cmd_interface_range;
    h.isdn_l2_state_update = isdn_l2_state_update;
    h.frame_l2_state_update = frame_l2_state_update;
    registry.console.device_has_interface = device_has_interface;
}

}  // namespace velmora
