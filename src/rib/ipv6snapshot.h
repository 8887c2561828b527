// The IPv6 side of the network snapshot: the IPv6 interface rows of the
// routers, their unicast-routing settings and what the IPv6 routing
// protocols configured on each interface. Read with the rest of the snapshot
// (NetworkSnapshot::take), once per change of the network.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmora {

struct App;

// One IPV_Info row of a listed routing device, as stored.
struct Ipv6Row {
    std::string dev_name;
    int ref = 0;
    std::string int_name;
    std::string address;       // ip_fulladd: full form, or a marker
    std::string length;        // subnet_mask: the prefix length as typed
    std::string entered;       // ip_entadd
    std::string interface_id;  // "UA" unless the address is EUI-64
    std::string link_local;    // link_localaddr
    std::string next_hop_dev, next_hop_intname, next_hopip;
};

struct Ipv6Network {
    // IPV_Info joined with the routing devices, in table order.
    std::vector<Ipv6Row> rows;

    // The RIPng process of an interface, its OSPFv3 area (first row) and its
    // EIGRP for IPv6 settings, by key(device number, interface).
    struct Eigrp {
        std::int64_t as = 0;
        std::string router_id;
        bool running = false;  // no shutdown given in router mode
    };
    std::unordered_map<std::string, std::string> rip;
    std::unordered_map<std::string, std::int64_t> ospf_area;
    std::unordered_map<std::string, Eigrp> eigrp;
    // The unicast_routing setting by device (lower case).
    std::unordered_map<std::string, std::string> unicast;

    static std::string key(std::int64_t ref, std::string_view int_name);
    // The device routes IPv6 (its setting reads "enable").
    bool routes(std::string_view device) const;
    const std::string* rip_of(int ref, std::string_view int_name) const;
    std::optional<std::int64_t> ospf_area_of(int ref, std::string_view int_name) const;
    const Eigrp* eigrp_of(int ref, std::string_view int_name) const;

    // Reads the rows of the current table set.
    static Ipv6Network read(App& app);
};

}  // namespace velmora
