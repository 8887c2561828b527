// Switching: the VLAN database and VTP modes of the simulated switches, their
// static MAC entries and sticky secure addresses, the spanning-tree settings,
// and the helpers the shows and checks of this folder share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/app.h"

namespace velmora {

struct ShowRun;
struct NetworkSnapshot;

// ------------------------------------------------------------ shared helpers

// The key under which the console switch's VLANs are stored: its number in
// the routing device table, else its device kind from the device table,
// else 0.
std::int64_t switch_key(App& app);

// A whole number as a VLAN or port value: decimal digits with an optional
// sign, within the 16-bit range; nothing for anything else.
std::optional<int> small_number(std::string_view text);

// `value` followed by blanks up to `width` characters; a wider value is kept
// whole, with no blanks.
std::string pad_to(std::string_view value, std::size_t width);

// ------------------------------------------------------ VLAN database, VTP

// The console device's vtp_mode setting; "" when the row or column is missing.
std::string vtp_mode_of_device(App& app);
// False on a client (any letter case) or when the device has no vtp_mode.
// switchport access vlan: the switch's own VLAN or one it learned by VTP.
bool vlan_known(App& app, const std::string& vlan);
bool vtp_allows_vlan_config(App& app);
// vlan N, vlan N name X, no vlan N.
void cmd_vlan_database(App& app, const LineWords& words);
void cmd_vtp_mode(App& app, const std::string& mode);

// ------------------------------------------ static MAC entries, port security

void cmd_mac_address_table_static(App& app, const LineWords& words);
void cmd_port_security_sticky_mac(App& app, const LineWords& words);
// `settings`: the port's setting names ("FastEthernet0/1_secmax" ...);
// `device_column`: the console device's column of the settings table.
void cmd_no_port_security(App& app, const std::vector<std::string>& settings, const std::string& device_column);

// Port security as configured on the ports 1 to 12 of a switch, with what
// frames met there since the network was loaded.
struct SecurePortView {
    int port = 0;              // 1 to 12
    int maximum = 1;           // switchport port-security maximum
    std::string mode;          // "shutdown", "restrict" or "protect"
    std::vector<std::string> addresses;  // secure addresses: sticky, then learned
    int violations = 0;
    bool err_disabled = false;
};
// Port `port` (1 to 12) of `device` when it has switchport port-security.
std::optional<SecurePortView> secure_port_of(App& app, const std::string& device, int port);
// The ports of `device` that have switchport port-security, in port order.
std::vector<SecurePortView> secure_ports_of(App& app, const std::string& device);
// The key of a port in the state's port-security record ("sw1|0/3").
std::string secure_port_key(std::string_view device, int port);
// Whether the frames leaving `device`'s `interface_name` enter the secure
// switch port at its far end: a secure address, or one learned while the
// port holds fewer than its maximum. A refusal counts a violation (not under
// protect) and err-disables the port under shutdown, in state.net.
bool port_security_admits(App& app, const NetworkSnapshot& net, const std::string& device,
                          const std::string& interface_name);
// show port-security on the console switch.
void show_switch_port_security(App& app, ShowRun& run);

// ------------------------------------------------- spanning-tree settings

void cmd_spanning_tree(App& app, const LineWords& words);
// Records the port named by current_interface for the console device.
void stp_add_port(App& app);

}  // namespace velmora
