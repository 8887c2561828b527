// The spanning tree of the simulated network, computed afresh for each show
// from one read of the tables: the root election, the link table (one link
// per pair of neighbouring devices) and the role of each port.
//
// Every device with a spanning-tree settings row takes part as a bridge,
// routers and hosts included; other devices are only seen as the far end of
// a link. Device and interface names are matched without regard to letter
// case, as the database compares them; "first" and "table order" mean the
// order of the rows as they were inserted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velmora {

struct App;

struct StpBridge {
    int devnum = 0;
    std::string devname;
    std::int64_t priority = 32768;
    bool root_flag = false;
    int hello_time = 0, forward_time = 0, max_age = 0;  // 0: the default (2, 15, 20)
    // A switch bridges: it may be the root and passes the tree on. A router
    // or host with settings is a leaf of the tree.
    bool switch_device = true;
};

// A linked interface of a device (the routing interface table).
struct StpLinkRow {
    std::string int_name, next_hop_devname, next_hop_intname;
    int ref = 0;
};

// What the computation reads: the settings tables, the interface links and
// the bridge MAC addresses, in table order.
struct StpInput {
    std::vector<StpBridge> bridges;                                      // stp_info
    std::vector<std::pair<std::string, std::string>> port_rows;          // stp_portinfo: device, port
    std::vector<std::int64_t> port_priorities;                           // stp_portinfo: port_priority
    std::vector<std::int64_t> port_costs;                                // stp_portinfo: port_cost
    std::vector<StpLinkRow> links;                                       // linked interface rows
    std::vector<std::pair<std::string, std::string>> macs;               // switch_macaddr: mac, device

    // Reads the tables of the current table set.
    static StpInput read(App& app);
    // Builds the lookups; call after filling the members by hand.
    void index();

    const StpBridge* bridge(std::string_view device) const;
    int devnum_of(std::string_view device) const;                  // 0 without a row
    std::int64_t priority_num(std::string_view device) const;      // 32768 without a row
    std::int64_t priority_direct(std::string_view device) const;   // 0 without a row
    const std::string& mac_of(std::string_view device) const;      // "" without a row
    std::int64_t port_priority(std::string_view device, std::string_view port) const;  // 128 without a row
    // The path cost of a port: the cost given with spanning-tree cost, 19
    // (a FastEthernet port's) without one.
    std::int64_t port_cost(std::string_view device, std::string_view port) const;
    // The device of the first switch_macaddr row holding the MAC; "" when none.
    std::string device_with_mac(std::string_view mac) const;
    // Indexes into `links` of a device number's rows, in table order.
    const std::vector<std::size_t>& links_of(int devnum) const;

private:
    std::unordered_map<std::string, std::size_t> bridge_by_name_;
    std::unordered_map<std::string, std::size_t> mac_by_name_;
    std::unordered_map<std::string, std::size_t> device_by_mac_;
    std::unordered_map<std::string, std::size_t> port_by_key_;
    std::unordered_map<int, std::vector<std::size_t>> links_by_ref_;
};

// One row of the link table: a device's own interface toward a neighbour.
struct StpLink {
    std::string int_name, next_hop_devname, next_hop_intname;
    int ref = 0;
};

// One port role. A port without a role is blocked.
struct StpRole {
    bool rootswitch = false;
    std::string devname, ports;
    bool rootport = false, desport = false;
};

struct StpTopology {
    std::string root, root_mac;   // empty when no device takes part
    std::vector<StpLink> links;   // the link table
    std::vector<StpRole> roles;   // port roles, in the order they were given
    // The root path cost of each bridge the tree reaches, by name in lower
    // case: the least sum of the costs of the ports that receive the root's
    // messages on the way (0 at the root).
    std::unordered_map<std::string, std::int64_t> root_costs;

    // A bridge's root path cost; nothing for one the tree does not reach.
    std::optional<std::int64_t> root_cost(std::string_view device) const;
};

// The root bridge, a switch: the first switch flagged as root, else the
// lowest priority, then the lowest bridge MAC among the tied switches that
// have one, then the first of them. Name and MAC; both empty when no switch
// takes part.
std::pair<std::string, std::string> stp_elect_root(const StpInput& in);

// The link table: for each device (by number, then name) its links in table
// order, one per neighbour; between parallel links the one chosen by
// stp_pick_root_port.
std::vector<StpLink> stp_build_link_table(const StpInput& in);

// The link chosen between two devices joined by several links: decided by
// the device with the lower bridge MAC, on its lowest port priority, then its
// lowest interface name. A's interface and B's interface; both empty when
// neither device lists a link toward the other.
std::pair<std::string, std::string> stp_pick_root_port(const StpInput& in, std::string_view a, std::string_view b);

// The whole computation: root, link table and port roles. Each bridge's
// root path cost is the least sum of port costs toward the root; its root
// port is the one on that cheapest way (ties: the neighbour of lower
// priority, then lower MAC, then the neighbour's and its own lower port
// priority and name). The root's linked ports are designated; on every
// other link between two bridges the end of lower root path cost is
// designated, and between equal costs the lower priority, then the lower MAC.
StpTopology stp_compute_topology(const StpInput& in);

// The priority spanning-tree vlan 1 root primary gives a device: 24576 when
// that is below the priority of the current root, else 4096 below the
// root's; a device that is the root already keeps a priority at or below
// 24576. Nothing when the root's priority leaves no lower step (or no
// device takes part).
std::optional<std::int64_t> stp_root_primary_priority(const StpInput& in, std::string_view device);

}  // namespace velmora
