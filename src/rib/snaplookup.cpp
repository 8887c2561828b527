// The lookups of a network snapshot: its interface rows by address and by
// device, and the settings of a device or an interface.
#include "common/ipv4.h"
#include "common/marker.h"
#include "common/text.h"
#include "rib/snapshot.h"

namespace velmora {

// ------------------------------------------------------------- InterfaceView

void InterfaceView::index() {
    // Both indexes hold positions in `rows`, so they are emptied and rebuilt whole; after rows are
    // added, removed or moved, old positions would name the wrong row.
    first_by_ip_.clear();
    by_device_.clear();
    first_by_ip_.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        InterfaceRow& r = rows[i];
        r.parse_addresses();
        if (!no_address(r.ip)) first_by_ip_.emplace(r.ip, i);
        // Positions are appended in ascending order, which is what keeps of_device and named in
        // table order.
        by_device_[to_lower(r.dev_name)].push_back(i);
    }
}

const InterfaceRow* InterfaceView::by_ip(std::string_view ip) const {
    if (no_address(ip)) return nullptr;
    // Compares the address as text, so it must be spelled as in the row. The pointer returned goes
    // into `rows` and holds only until that vector changes.
    auto it = first_by_ip_.find(std::string(ip));
    return it == first_by_ip_.end() ? nullptr : &rows[it->second];
}

std::vector<const InterfaceRow*> InterfaceView::of_device(std::string_view device) const {
    std::vector<const InterfaceRow*> out;
    auto it = by_device_.find(to_lower(device));
    if (it == by_device_.end()) return out;
    // An unknown device has returned an empty list by now. The pointers share the lifetime of
    // those from by_ip.
    out.reserve(it->second.size());
    for (std::size_t i : it->second) out.push_back(&rows[i]);
    return out;
}

const InterfaceRow* InterfaceView::named(std::string_view device, std::string_view int_name) const {
    auto it = by_device_.find(to_lower(device));
    if (it == by_device_.end()) return nullptr;
    // Only the device's own rows are walked, and the first match ends the search.
    for (std::size_t i : it->second)
        if (iequals(rows[i].int_name, int_name)) return &rows[i];
    return nullptr;
}

// ----------------------------------------------------------- NetworkSnapshot

int NetworkSnapshot::device_kind_of(std::string_view device) const {
    // The key is lowered here, so the map must be filled with lower-case names or the device is
    // not found.
    auto it = device_kind.find(to_lower(device));
    return it == device_kind.end() ? 0 : it->second;
}

std::optional<int> NetworkSnapshot::dev_no_of(std::string_view device) const {
    auto it = dev_no.find(to_lower(device));
    if (it == dev_no.end()) return std::nullopt;
    return it->second;
}

int NetworkSnapshot::eigrp_as_of_device(std::string_view device) const {
    // Two steps: the name gives the dev_no, and that number gives the autonomous system. An
    // unknown device and a router without a number both yield 0.
    auto no = dev_no_of(device);
    if (!no) return 0;
    auto it = eigrp_as.find(*no);
    return it == eigrp_as.end() ? 0 : it->second;
}

const InterfaceDetail* NetworkSnapshot::detail(std::string_view device, std::string_view int_name) const {
    auto it = int_det.find({to_lower(device), to_lower(int_name)});
    return it == int_det.end() ? nullptr : &it->second;
}

SwitchPort NetworkSnapshot::switch_port(std::string_view device, std::string_view port) const {
    auto it = switch_ports.find({to_lower(device), to_lower(port)});
    // Returned by value, so a port without an entry can be given the defaults, VLAN 1 and no
    // trunk.
    return it == switch_ports.end() ? SwitchPort{} : it->second;
}

PortSecuritySettings NetworkSnapshot::port_security_of(std::string_view device, int port) const {
    auto it = port_security.find({to_lower(device), port});
    return it == port_security.end() ? PortSecuritySettings{} : it->second;
}

std::optional<int> NetworkSnapshot::dot1q_vlan_of(std::string_view device, std::string_view int_name) const {
    auto it = dot1q_vlans.find({to_lower(device), to_lower(int_name)});
    if (it == dot1q_vlans.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> NetworkSnapshot::default_gateway_of(std::string_view device) const {
    // The name is used as given, unlike in the lookups by lower-case name: "r1" does not find a
    // column "R1". The stored value is itself optional, so a NULL passes through as nullopt.
    auto it = default_gateway.find(std::string(device));
    if (it == default_gateway.end()) return std::nullopt;
    return it->second;
}

int NetworkSnapshot::rip_version_of(std::string_view device) const {
    auto it = rip_version.find(to_lower(device));
    return it == rip_version.end() ? 0 : it->second;
}

bool NetworkSnapshot::has_default_gateway_column(std::string_view device) const {
    // Tests for the key, not its value: a column holding NULL counts as present here although
    // default_gateway_of returns nothing for it. This tells the two cases apart.
    return has_default_gateway_row && default_gateway.count(std::string(device)) != 0;
}

}  // namespace velmora
