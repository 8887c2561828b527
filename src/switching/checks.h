// The trunk, VLAN and VTP checks: whether a ping to an own address of a
// router crosses the switch ports between the console device and that
// address, and whether a switch shares VTP information with its neighbours.
// They read and never write.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

struct App;
struct NetworkSnapshot;

// A linked interface row of the network (the routing interface table joined
// with its device table).
struct SwitchLink {
    std::string dev_name;
    int dev_no = 0;
    std::string int_name, ip, next_hop_devname, next_hop_intname;
};

// What the checks read.
struct SwitchNetwork {
    std::vector<SwitchLink> links;  // linked rows only, in table order
    // Device kind by name (2: switch); 0 for an unknown device.
    std::function<int(const std::string& device)> device_kind;
    // A per-device setting; nothing when its row or the device's column is missing.
    std::function<std::optional<std::string>(const std::string& device, const std::string& setting)> setting;
    bool has_vlans = false;  // some switch holds a VLAN
    bool has_dot1q = false;  // the network has an 802.1Q subinterface
};

// The current table set's network, read from the database.
SwitchNetwork read_switch_network(App& app);
// The same with the links and device kinds of a path search's snapshot
// (kept by reference: the snapshot must outlive the result).
SwitchNetwork switch_network_from(App& app, const NetworkSnapshot& snapshot);

// A ping to `target_ip`, an up address of the source router. With 802.1Q
// subinterfaces: the switch port facing the target interface must be a
// trunk. Otherwise trunk_vlan_path_check from the console device.
bool dot1q_intervlan_check(const SwitchNetwork& net, const std::string& target_ip, const std::string& console_device,
                           const std::string& switch_ping_target);

// The switch port next to the console device and the one next to the typed
// target's interface are in the same VLAN (when a switch stands next to the
// target), and the switches around both ends agree on trunk mode, VTP domain
// and password.
bool trunk_vlan_path_check(const SwitchNetwork& net, const std::string& console_device,
                           const std::string& switch_ping_target);

// The switch shares VTP information with its neighbouring switch over a
// trunk, or through one transparent neighbour with the switch beyond it.
bool vtp_propagation_check(const SwitchNetwork& net, const std::string& device);
// The same for the console device on the current network.
bool vtp_propagation_check(App& app);

// The device numbers of the VTP servers whose VLANs the switch learns: every
// other server of its domain (same domain name and password) that it reaches
// over links trunking at both ends, through switches of that domain and
// transparent switches. None for a transparent switch.
std::vector<int> vtp_servers_reached(const SwitchNetwork& net, const std::string& device);
// The same for the console device on the current network.
std::vector<int> vtp_servers_reached(App& app);

}  // namespace velmora
