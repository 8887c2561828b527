// Where frames go: the layer-2 segments of a network snapshot.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmora {

struct NetworkSnapshot;
struct InterfaceRow;

// The layer-2 places of the network: every interface row (routers, switches
// and hosts) belongs to one segment, the set of interfaces a frame sent on it
// reaches: a serial link's two ends, or one VLAN of a switched LAN. On a
// switched LAN a router interface or host is in the VLAN of the access port
// it is plugged into; on a trunk port a router interface is in VLAN 1 and
// its dot1q subinterfaces in their VLANs (a subinterface on an access port
// reaches nothing). A switch's management address is in its LAN's VLAN 1.
class Segments {
public:
    // Segment number of a device's interface; -1 when the row is unknown.
    int of(std::string_view device, std::string_view int_name) const;
    int of(const InterfaceRow& row) const;
    // The interface rows of a segment.
    const std::vector<const InterfaceRow*>& members(int segment) const;
    // The segment of a switch's management address; -1 for no switch.
    int management(std::string_view device) const;
    // The switches whose management address is on the segment.
    const std::vector<std::string>& switches(int segment) const;

    void build(const NetworkSnapshot& net);

private:
    std::unordered_map<std::string, int> by_key_;
    std::vector<std::vector<const InterfaceRow*>> members_;
    std::unordered_map<std::string, int> management_;
    std::unordered_map<int, std::vector<std::string>> switches_;
};

}  // namespace velmora
