// Networks for the path search written straight into a snapshot: devices,
// interfaces, links, protocol marks, gateways and static routes, without a
// database. The console device and the services are set on the App.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "common/app.h"
#include "common/routesource.h"
#include "common/text.h"
#include "packetpath/packetpath.h"

namespace velmora::test {

class NetBuild {
public:
    struct If {
        std::string dev, name, ip, mask = "255.255.255.0";
        bool up = true;
        std::string route_proto = "d", ospf_proto = "d", eigrp_proto = "d";
        std::optional<int> area, far_area;
        std::string area_type = "N", far_area_type = "N";
        bool backbone = true, far_backbone = true;
        bool l2_isdn = false, l2_frame = false;
        int metric = 0;  // the same in every view
        std::int64_t bgp_as = 0;  // a bgp network statement took it in, under this AS
        std::string far_dev = "UA", far_if = "UA", far_ip = "UA", far_mask = "UA";
    };

    // A device of a kind (1 router, 2 switch, 3 host).
    NetBuild& device(const std::string& name, int kind = kRouter) {
        devices_.push_back({name, kind});
        return *this;
    }
    bool has(const std::string& name) const {
        for (auto& d : devices_)
            if (d.first == name) return true;
        return false;
    }
    // An interface; the device is added as a router when new.
    If& iface(const std::string& dev, const std::string& name, const std::string& ip,
              const std::string& mask = "255.255.255.0") {
        if (!has(dev)) device(dev);
        ifs_.push_back(If{dev, name, ip, mask});
        return ifs_.back();
    }
    If& at(const std::string& ip) {
        for (auto& i : ifs_)
            if (i.ip == ip) return i;
        throw std::runtime_error("no interface " + ip);
    }
    // A link between two interfaces given by address: each side learns the other.
    NetBuild& link(const std::string& a, const std::string& b) {
        If& x = at(a);
        If& y = at(b);
        x.far_dev = y.dev, x.far_if = y.name, x.far_ip = y.ip, x.far_mask = y.mask;
        y.far_dev = x.dev, y.far_if = x.name, y.far_ip = x.ip, y.far_mask = x.mask;
        return *this;
    }
    // RIP ("r" in the route view), OSPF ("o", OSPF view) or EIGRP ("e").
    NetBuild& runs(const std::string& ip, const std::string& letter) {
        If& i = at(ip);
        (letter == "o" ? i.ospf_proto : letter == "e" ? i.eigrp_proto : i.route_proto) = letter;
        return *this;
    }
    // A bgp network statement of the interface's router, under an AS.
    NetBuild& bgp_network(const std::string& ip, std::int64_t as) {
        at(ip).bgp_as = as;
        return *this;
    }
    // A neighbour row of a router: "neighbor ADDRESS remote-as AS" typed
    // under router bgp LOCAL_AS, shut when asked, with a weight.
    NetBuild& bgp_neighbor(const std::string& dev, const std::string& address, std::int64_t as,
                           std::int64_t local_as, bool shutdown = false, std::int64_t weight = 0) {
        neighbors_.push_back({dev, address, as, local_as, shutdown, weight});
        return *this;
    }
    If& named(const std::string& dev, const std::string& name) {
        for (auto& i : ifs_)
            if (i.dev == dev && i.name == name) return i;
        throw std::runtime_error("no interface " + dev + " " + name);
    }
    // A cable between two interfaces given by device and name (switch ports
    // and unaddressed interfaces included).
    NetBuild& wire(const std::string& da, const std::string& ia, const std::string& db, const std::string& ib) {
        If& x = named(da, ia);
        If& y = named(db, ib);
        x.far_dev = y.dev, x.far_if = y.name, x.far_ip = y.ip, x.far_mask = y.mask;
        y.far_dev = x.dev, y.far_if = x.name, y.far_ip = x.ip, y.far_mask = x.mask;
        return *this;
    }
    // A switch port's VLAN (access) or trunk mode.
    NetBuild& port(const std::string& sw, const std::string& name, int vlan, bool trunk = false) {
        ports_.push_back({{sw, name}, SwitchPort{vlan, trunk}});
        return *this;
    }
    NetBuild& dot1q(const std::string& dev, const std::string& sub, int vlan) {
        dot1q_.push_back({{dev, sub}, vlan});
        return *this;
    }
    NetBuild& management(const std::string& sw, const std::string& address) {
        mgmt_.push_back({sw, address});
        return *this;
    }
    NetBuild& gateway(const std::string& dev, const std::string& address) {
        gateways_.push_back({dev, address});
        return *this;
    }
    NetBuild& static_route(const std::string& dev, const std::string& dest, const std::string& mask,
                           const std::string& next_hop) {
        routes_.push_back({dev, {dest, mask, next_hop}});
        return *this;
    }
    // The RIP version set under router rip (1 or 2; 0 none).
    NetBuild& rip_version(const std::string& dev, int version) {
        rip_versions_.push_back({dev, version});
        return *this;
    }
    NetBuild& eigrp_as(const std::string& dev, int as) {
        as_.push_back({dev, as});
        return *this;
    }
    NetBuild& encapsulation(const std::string& dev, const std::string& int_name, const std::string& encap,
                            const std::string& lmi = "zelta") {
        details_.push_back({{dev, int_name}, {encap, lmi}});
        return *this;
    }

    // The snapshot. The route tables judge a link by what both ends
    // configure, as a learner makes it: an interface that is not up is shut
    // down (a host's, which cannot be, has its cable pulled), and one that is
    // up without a link is cabled to a host of its own with no address, so
    // that its line protocol is up.
    NetworkSnapshot build() const {
        NetworkSnapshot net;
        net.route.table = "route_ip";
        net.ospf.table = "ospf_ip";
        net.eigrp.table = "eigrp_ip";
        int no = 0;
        for (auto& [name, kind] : devices_) {
            net.device_kind[to_lower(name)] = kind;
            net.dev_no[to_lower(name)] = ++no;
            net.hostnames.emplace_back(name, name);
        }
        std::vector<If> ifs = ifs_;
        auto kind_of = [&](const std::string& dev) { return net.device_kind_of(dev); };
        auto unset = [](const std::string& v) { return v.empty() || v == "UA"; };
        for (If& i : ifs) {
            if (i.up || kind_of(i.dev) != kHost || unset(i.far_dev)) continue;
            for (If& f : ifs)
                if (f.dev == i.far_dev && f.name == i.far_if && f.far_dev == i.dev && f.far_if == i.name)
                    f.far_dev = f.far_if = "UA";
            i.far_dev = i.far_if = "UA";
        }
        std::vector<InterfaceRow> stubs;
        for (If& i : ifs) {
            if (!i.up) {
                if (kind_of(i.dev) == kRouter) net.int_det[{to_lower(i.dev), to_lower(i.name)}].shutdown = "down";
                if (kind_of(i.dev) == kSwitch) {
                    const auto digit = i.name.find_first_of("0123456789");
                    if (digit != std::string::npos)
                        net.port_shutdown[{to_lower(i.dev), "fastethernet" + to_lower(i.name.substr(digit)) +
                                                                "_shutdown"}] = "down";
                }
            }
            if (!i.up || !unset(i.far_dev) || i.name.find('.') != std::string::npos ||
                to_lower(i.name).find("loopback") != std::string::npos)
                continue;
            InterfaceRow stub;
            stub.dev_name = "lan of " + i.dev + " " + i.name;
            stub.dev_no = ++no;
            stub.int_name = "Ethernet0";
            stub.ip = stub.mask = stub.next_hopip = stub.next_hopmask = "UA";
            stub.next_hop_devname = i.dev;
            stub.next_hop_intname = i.name;
            stub.int_status = true;
            net.device_kind[to_lower(stub.dev_name)] = kHost;
            net.dev_no[to_lower(stub.dev_name)] = stub.dev_no;
            i.far_dev = stub.dev_name;
            i.far_if = stub.int_name;
            stubs.push_back(std::move(stub));
        }
        for (std::size_t k = 0; k < ifs.size(); ++k) {
            const If& i = ifs[k];
            InterfaceRow r;
            r.dev_name = i.dev;
            r.dev_no = net.dev_no.at(to_lower(i.dev));
            r.int_name = i.name;
            r.ip = i.ip;
            r.mask = i.mask;
            r.next_hopip = i.far_ip;
            r.next_hopmask = i.far_mask;
            r.next_hop_devname = i.far_dev;
            r.next_hop_intname = i.far_if;
            r.int_status = i.up;
            r.l2_isdn = i.l2_isdn;
            r.l2_frame = i.l2_frame;
            r.metric = i.metric;
            InterfaceRow route = r, ospf = r, eigrp = r;
            auto source = [](const std::string& letter) {
                return route_source_of_letter(letter).value_or(RouteSource::none);
            };
            route.nw_protocol = source(i.route_proto);
            eigrp.nw_protocol = source(i.eigrp_proto);
            ospf.nw_protocol = source(i.ospf_proto);
            // The far end's area values are those of the interface at the
            // other end of the link unless the test sets them.
            const If* far = nullptr;
            for (const If& f : ifs_)
                if (f.ip == ifs_[k].far_ip && f.dev == ifs_[k].far_dev) far = &f;
            ospf.int_area_num = i.area.value_or(-1);
            ospf.int_area_type = i.area_type;
            ospf.con_to_backbone = i.backbone;
            ospf.nxt_int_area_num = i.far_area ? *i.far_area : far ? far->area.value_or(-1) : -1;
            ospf.nxt_int_area_type = far && !i.far_area ? far->area_type : i.far_area_type;
            ospf.nxt_con_to_backbone = far && !i.far_area ? far->backbone : i.far_backbone;
            net.route.rows.push_back(route);
            net.ospf.rows.push_back(ospf);
            net.eigrp.rows.push_back(eigrp);
            BgpInterfaceRow bgp;
            bgp.ref = r.dev_no;
            bgp.int_name = i.name;
            bgp.ip = i.ip;
            bgp.mask = i.mask;
            bgp.next_hopip = i.far_ip;
            bgp.next_hop_devname = i.far_dev;
            bgp.runs = i.bgp_as != 0;
            bgp.as_number = i.bgp_as;
            net.bgp.rows.push_back(bgp);
        }
        for (auto& [name, kind] : devices_) net.bgp.devices.emplace_back(name, net.dev_no.at(to_lower(name)));
        for (const Neighbor& n : neighbors_) {
            BgpNeighbourRow row;
            row.ref = net.dev_no.at(to_lower(n.dev));
            row.address = n.address;
            row.as = n.as;
            row.local_as = n.local_as;
            row.remote_as = true;
            row.shutdown = n.shutdown;
            row.weight = n.weight;
            net.bgp.neighbours.push_back(row);
        }
        for (InterfaceRow& stub : stubs) net.route.rows.push_back(std::move(stub));
        net.bgp.index();
        net.route.index();
        net.ospf.index();
        net.eigrp.index();
        net.has_default_gateway_row = true;
        for (auto& [name, kind] : devices_) net.default_gateway[name] = "UA";
        for (auto& [dev, address] : gateways_) net.default_gateway[dev] = address;
        for (auto& [dev, route] : routes_) {
            net.static_routes[net.dev_no.at(to_lower(dev))].push_back(route);
        }
        for (auto& [dev, as] : as_) net.eigrp_as[net.dev_no.at(to_lower(dev))] = as;
        for (auto& [dev, version] : rip_versions_)
            if (version != 0) net.rip_version[to_lower(dev)] = version;
        for (auto& [key, detail] : details_) {
            InterfaceDetail& d = net.int_det[{to_lower(key.first), to_lower(key.second)}];
            d.encap_short = detail.encap_short;
            d.lmi_type = detail.lmi_type;
            d.bandwidth = detail.bandwidth;
        }
        for (auto& [key, p] : ports_) net.switch_ports[{to_lower(key.first), to_lower(key.second)}] = p;
        for (auto& [key, v] : dot1q_) net.dot1q_vlans[{to_lower(key.first), to_lower(key.second)}] = v;
        for (auto& [sw, address] : mgmt_) net.mgmt_address[sw] = address;
        return net;
    }

private:
    struct Neighbor {
        std::string dev, address;
        std::int64_t as, local_as;
        bool shutdown;
        std::int64_t weight;
    };
    std::vector<std::pair<std::string, int>> devices_;
    std::vector<Neighbor> neighbors_;
    std::vector<If> ifs_;
    std::vector<std::pair<std::string, std::string>> gateways_;
    std::vector<std::pair<std::string, StaticRoute>> routes_;
    std::vector<std::pair<std::string, int>> as_;
    std::vector<std::pair<std::string, int>> rip_versions_;
    std::vector<std::pair<std::pair<std::string, std::string>, InterfaceDetail>> details_;
    std::vector<std::pair<std::pair<std::string, std::string>, SwitchPort>> ports_;
    std::vector<std::pair<std::pair<std::string, std::string>, int>> dot1q_;
    std::vector<std::pair<std::string, std::string>> mgmt_;
};

// The console device and its kind.
inline void set_console(App& app, const std::string& device, int kind) {
    app.state.device.current_device = device;
    app.state.device.device_kind = kind;
}

// The search from a console device, as ping runs it.
inline PathResult reach(App& app, const NetworkSnapshot& net, const std::string& from, const std::string& target) {
    set_console(app, from, net.device_kind_of(from));
    const RouteTables routes = routes_of(net);
    return reach_address(app, net, routes, target, PacketKind::ping);
}
// The same by route tables of the network computed before (a search asks
// them for the routers it passes as a command does).
inline PathResult reach(App& app, const NetworkSnapshot& net, const RouteTables& routes, const std::string& from,
                        const std::string& target) {
    set_console(app, from, net.device_kind_of(from));
    return reach_address(app, net, routes, target, PacketKind::ping);
}
inline std::string joined(const std::vector<std::string>& hops) {
    std::string out;
    for (const auto& h : hops) out += (out.empty() ? "" : " ") + h;
    return out;
}

// A ladder of `rungs` squares: routers T0..Tn over B0..Bn, each linked to
// its neighbours on its rail and to the one across, RIP everywhere, and Bn's
// LAN 172.16.0.1. The loop-free paths from T0 to that LAN grow as 2^n.
inline NetBuild ladder(int rungs) {
    NetBuild b;
    int net_no = 0;
    auto link = [&](const std::string& from, const std::string& to) {
        ++net_no;
        const std::string x = fmt::format("10.{}.{}.1", net_no / 250, net_no % 250);
        const std::string y = fmt::format("10.{}.{}.2", net_no / 250, net_no % 250);
        b.iface(from, fmt::format("serial{}", net_no), x);
        b.iface(to, fmt::format("serial{}", net_no), y);
        b.link(x, y).runs(x, "r").runs(y, "r");
    };
    for (int i = 0; i <= rungs; ++i) {
        link(fmt::format("T{}", i), fmt::format("B{}", i));
        if (i < rungs) {
            link(fmt::format("T{}", i), fmt::format("T{}", i + 1));
            link(fmt::format("B{}", i), fmt::format("B{}", i + 1));
        }
    }
    b.iface(fmt::format("B{}", rungs), "ethernet0", "172.16.0.1");
    b.runs("172.16.0.1", "r");
    return b;
}

}  // namespace velmora::test
