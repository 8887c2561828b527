// The VTP checks: whether a switch shares VTP information with its
// neighbours, and whose VLANs it learns. They read and never write.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

struct App;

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
};

// The current table set's network, read from the database.
SwitchNetwork read_switch_network(App& app);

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
