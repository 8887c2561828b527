// The network as the path search sees it: the tables of the current table set
// read once per command (ping, traceroute, telnet, the TFTP host test) into
// memory. The search and its route tables read only this snapshot, never the
// database, and never write anything back.
//
// Row order is table order (the interface table's rowid), so "the first row"
// of a lookup is the first row the database would return. Device and
// interface names are found without regard to letter case, as the database
// compares them; the settings columns are found by their exact name.
// A value that names no address (no_address in common/marker.h) names no row.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/db.h"
#include "common/ipv4.h"
#include "common/linkrule.h"
#include "common/pathservices.h"
#include "common/viewrows.h"
#include "common/routesource.h"
#include "rib/bgpview.h"
#include "rib/ipv6snapshot.h"

namespace velmora {

struct App;
struct SecurityTables;  // security/checks.h

// The rows of one routing view (route_ip, ospf_ip or eigrp_ip with its
// device table) in table order, with lookups by address and by device.
class InterfaceView {
public:
    std::string table;  // current name of the interface table ("route_ip" or "route_ip_def" ...)
    std::vector<InterfaceRow> rows;
    // The interface table's rowid of each row, as read from the database
    // (empty for a view made otherwise).
    std::vector<std::int64_t> rowids;

    // Parses the rows' addresses and indexes the rows; call after filling
    // or changing `rows`.
    void index();
    // The first row holding the address; none for a value that names no address.
    const InterfaceRow* by_ip(std::string_view ip) const;
    // The rows of a device in table order (name without regard to case).
    std::vector<const InterfaceRow*> of_device(std::string_view device) const;
    // The first row of a device's interface; none when it has none.
    const InterfaceRow* named(std::string_view device, std::string_view int_name) const;

private:
    std::unordered_map<std::string, std::size_t> first_by_ip_;
    std::unordered_map<std::string, std::vector<std::size_t>> by_device_;
};

struct StaticRoute {
    std::string dest_ipadd, dest_mask, nexthop_ipadd;
    // The destination and the next hop as numbers, parsed as the route is
    // made; nothing where the texts name none.
    std::optional<Ipv4Prefix> destination;
    std::optional<std::uint32_t> next_hop;

    StaticRoute(std::string dest, std::string mask, std::string hop)
        : dest_ipadd(std::move(dest)), dest_mask(std::move(mask)), nexthop_ipadd(std::move(hop)),
          destination(Ipv4Prefix::of(dest_ipadd, dest_mask)), next_hop(parse_ipv4(nexthop_ipadd)) {}
};

// A switch port's access VLAN (1 when none is set) and whether it trunks.
struct SwitchPort {
    int vlan = 1;
    bool trunk = false;
};

// The port-security settings of a switch port as stored ("FastEthernet0/2_security",
// "_secmax", "_secviolatmode"), blanks trimmed; "" for a missing or NULL value.
struct PortSecuritySettings {
    std::string security, maximum, violation_mode;
};

// A row of the sticky secure addresses: the port ("0/2"), the address, and
// the switch it belongs to by number (a row naming no switch belongs to any;
// one naming something else than a number to none).
struct StickyAddress {
    std::string port;
    std::string mac_addr;
    bool any_switch = false;
    std::optional<std::int64_t> ref_dev;
};

struct InterfaceDetail {
    std::string encap_short, lmi_type;
    int bandwidth = 0;  // kbit/s as set on the interface; 0 when not set
    std::string shutdown;    // "down" when shut down
    std::string clock_rate;  // as set; empty or unset when none
};

struct NetworkSnapshot : PathNetwork {
    InterfaceView route, ospf, eigrp;

    // The per-device settings rows the search and ping read, by exact
    // column name; a missing key is a missing column, nullopt a NULL value.
    bool has_default_gateway_row = false;
    std::unordered_map<std::string, std::optional<std::string>> default_gateway;
    std::unordered_map<std::string, std::optional<std::string>> mgmt_address;  // FastEthernet1_ip_address
    // The RIP version each router's router rip was given (1 or 2), by device
    // name in lower case; a router without one is not listed.
    std::unordered_map<std::string, int> rip_version;
    // The router id typed under router ospf and under router bgp, by device
    // name in lower case; a router without one is not listed.
    std::unordered_map<std::string, std::uint32_t> ospf_router_id, bgp_router_id;
    // The hostname of each device column, in column order (the working
    // columns only in the default lab's table).
    std::vector<std::pair<std::string, std::string>> hostnames;

    // Device kind (1 router, 2 switch, 3 host) by device name.
    std::unordered_map<std::string, int> device_kind;
    // dev_no of rout_dev by device name (first row).
    std::unordered_map<std::string, int> dev_no;
    // Every static route of each router, in the order typed.
    std::unordered_map<int, std::vector<StaticRoute>> static_routes;
    // What each router redistributes: from a protocol (RIP, OSPF, EIGRP) or
    // its static routes into another protocol, by the router's dev_no
    // (redist_tbl), with the metric it gives them (redist_metric): RIP's
    // hops or OSPF's metric in `metric`; EIGRP's seed bandwidth (kbit/s) and
    // delay (tens of microseconds). Nothing where none was given.
    struct Redistribution {
        int dev_no = 0;
        RouteSource into = RouteSource::none, from = RouteSource::none;
        std::optional<std::int64_t> metric, bandwidth, delay;
    };
    std::vector<Redistribution> redistributions;
    // The EIGRP autonomous-system number of each router (eigrp_asnum, first row).
    std::unordered_map<int, int> eigrp_as;
    // int_device joined with int_det by (device, interface), lower case.
    std::map<std::pair<std::string, std::string>, InterfaceDetail> int_det;
    // The interfaces dev_conntype records as the DCE end of their cable, by
    // (device, interface) in lower case.
    std::set<std::pair<std::string, std::string>> dce_ends;
    // The switch ports' shutdown settings ("FastEthernet0/3_shutdown"), by
    // (device, setting) in lower case.
    std::map<std::pair<std::string, std::string>, std::string> port_shutdown;
    // The single-router or single-switch simulator: every interface faces a
    // neighbour that is not simulated and agrees with it.
    bool one_device = false;
    // The ports of the switches with a VLAN or trunk setting, by (switch,
    // port) in lower case.
    std::map<std::pair<std::string, std::string>, SwitchPort> switch_ports;
    // The port-security settings of the ports 1 to 12 of the switches that
    // have any, by (switch in lower case, port number).
    std::map<std::pair<std::string, int>, PortSecuritySettings> port_security;
    // The sticky secure addresses (port_security), in table order.
    std::vector<StickyAddress> sticky_addresses;
    // The 802.1Q VLAN of each router subinterface that has one, by (device,
    // subinterface) in lower case ("ethernet0.10").
    std::map<std::pair<std::string, std::string>, int> dot1q_vlans;
    // Whether each subinterface (lower-case device, "serial0.1") is not shut
    // down, as its map row holds it.
    std::map<std::pair<std::string, std::string>, bool> sub_up;
    // The frame-relay maps of each router interface or subinterface (device,
    // "serial0" or "serial0.1", in lower case): the far address and whether
    // the map carries broadcasts, the routing updates among them.
    std::map<std::pair<std::string, std::string>, std::vector<std::pair<std::string, bool>>> frame_maps;

    // The BGP interface rows and the neighbour rows.
    BgpView bgp;
    // The IPv6 interfaces, unicast-routing settings and IPv6 protocols.
    Ipv6Network ipv6;

    // The access lists and NAT tables read for this command, made by the
    // security area's services on first use.
    mutable std::shared_ptr<const SecurityTables> security;

    int device_kind_of(std::string_view device) const;     // 0 when unknown
    std::optional<int> dev_no_of(std::string_view device) const;
    int eigrp_as_of_device(std::string_view device) const;  // 0 when none
    const InterfaceDetail* detail(std::string_view device, std::string_view int_name) const;
    // One end of a link as its configuration gives it to the link rule
    // (common/linkends.h); nothing when the tables know no such interface.
    std::optional<link::End> link_end(std::string_view device, std::string_view int_name) const;
    // Whether an interface's line protocol is up, by the link rule on the
    // configuration of both ends of its cable.
    bool link_up(const InterfaceRow& row) const;
    // A switch port's settings: VLAN 1, no trunk when nothing is set.
    SwitchPort switch_port(std::string_view device, std::string_view port) const;
    // A switch port's port-security settings; all "" when none is stored.
    PortSecuritySettings port_security_of(std::string_view device, int port) const;
    std::optional<int> dot1q_vlan_of(std::string_view device, std::string_view int_name) const;
    // The default_gateway setting of a device column; nullopt when the row or
    // the column is missing or the value is NULL.
    std::optional<std::string> default_gateway_of(std::string_view device) const;
    bool has_default_gateway_column(std::string_view device) const;
    // The RIP version set on a router: 1 or 2; 0 when none is set.
    int rip_version_of(std::string_view device) const;

    // The parts a snapshot is read in, each from its own tables of the
    // current set (tables_of).
    enum class Part {
        interfaces,        // route, ospf, eigrp (with the DHCP leases), dev_no
        settings,          // the per-device settings, device_kind, switch_ports, port_security, port_shutdown
        static_routes,
        redistributions,
        sticky_addresses,
        dot1q,             // the subinterfaces: dot1q_vlans, sub_up
        bgp,
        eigrp_as,
        details,           // int_det, dce_ends
        ipv6,              // the IPv6 addresses, unicast routing and IPv6 routing rows
    };
    static constexpr int kParts = 10;
    static std::vector<std::string> tables_of(App& app, Part part);

    // Whether a DHCP lease stands in a row of the interface views.
    bool leases_overlaid = false;

    // Reads the snapshot of the current table set.
    static NetworkSnapshot take(App& app);
    // Brings a snapshot of the current table set, taken when the database
    // stood at `mark`, up to date: reads again the parts whose tables were
    // written since, and of the interface views only the rows written when
    // the database can tell which. The security tables are not taken over.
    static NetworkSnapshot take_again(App& app, NetworkSnapshot earlier, const Db::WriteMark& mark);
};

// The snapshot a path service is given (common/pathservices.h): the search
// hands the services nothing else.
inline const NetworkSnapshot& snapshot_of(const PathNetwork& network) {
    return static_cast<const NetworkSnapshot&>(network);
}

}  // namespace velmora
