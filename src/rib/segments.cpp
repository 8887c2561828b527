/*
 * Sorts every interface row of a snapshot into numbered layer-2 segments and answers lookups by
 * device and interface. Building first merges rows into wires with a union-find, then marks the
 * wires that hold a switch, and last numbers one segment per wire, or per wire and VLAN where a
 * switch is present. The lookups read only the maps the build fills, so before it they find
 * nothing. Members are pointers into the snapshot's rows, which must stay in place as long as the
 * segments are used.
 */
#include "rib/segments.h"

#include <map>
#include <utility>

#include "common/marker.h"
#include "common/state.h"
#include "common/text.h"
#include "rib/snapshot.h"

namespace velmora {

namespace {

// The newline keeps the two names apart: without it, device "r1" with "1a" and device "r11" with
// "a" would share one key. Lowering both makes lookups ignore case.
std::string if_key(std::string_view device, std::string_view int_name) {
    std::string k = to_lower(device);
    k += '\n';
    k += to_lower(int_name);
    return k;
}

struct UnionFind {
    std::vector<int> parent;
    int add() {
        parent.push_back(static_cast<int>(parent.size()));
        return parent.back();
    }
    // Follows parents to the root and shortens the path on the way: with 0->1->2->3, find(0)
    // points 0 at 2 and returns 3.
    int find(int x) {
        while (parent[static_cast<std::size_t>(x)] != x) {
            parent[static_cast<std::size_t>(x)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(x)])];
            x = parent[static_cast<std::size_t>(x)];
        }
        return x;
    }
    void unite(int a, int b) { parent[static_cast<std::size_t>(find(a))] = find(b); }
};

// Lives as long as the program, so members() can return a reference to it for an unknown segment.
const std::vector<const InterfaceRow*> kNoMembers;

}  // namespace

void Segments::build(const NetworkSnapshot& net) {
    by_key_.clear();
    members_.clear();
    management_.clear();
    switches_.clear();
    const auto& rows = net.route.rows;
    // The wires: each interface with its recorded far end while both are up,
    // a subinterface with its interface, and all ports of a switch.
    UnionFind uf;
    std::unordered_map<std::string, int> node;
    node.reserve(rows.size());
    // A repeated device and interface keeps its first node; the later number stays unused.
    for (const InterfaceRow& r : rows) node.emplace(if_key(r.dev_name, r.int_name), uf.add());
    std::unordered_map<std::string, int> first_port;
    auto far_of = [&](const InterfaceRow& r) -> const InterfaceRow* {
        if (no_address(r.next_hop_devname) || no_address(r.next_hop_intname)) return nullptr;
        for (const InterfaceRow* f : net.route.of_device(r.next_hop_devname))
            if (iequals(f->int_name, r.next_hop_intname)) return f;
        return nullptr;
    };
    // Cuts at the first dot: "Serial0/0.1" gives "Serial0/0", a name without a dot gives an empty
    // string.
    auto parent_of = [&](const InterfaceRow& r) -> std::string {
        auto dot = r.int_name.find('.');
        return dot == std::string::npos ? std::string() : r.int_name.substr(0, dot);
    };
    for (const InterfaceRow& r : rows) {
        const int me = node.at(if_key(r.dev_name, r.int_name));
        // A cable whose line protocol is down carries no frames.
        if (const InterfaceRow* far = far_of(r); far && net.link_up(r) && net.link_up(*far))
            uf.unite(me, node.at(if_key(far->dev_name, far->int_name)));
        if (net.device_kind_of(r.dev_name) == kSwitch) {
            // Each further port is joined to the switch's first one, which puts all of them on one
            // wire whatever their VLANs; the split comes later.
            auto [it, fresh] = first_port.emplace(to_lower(r.dev_name), me);
            if (!fresh) uf.unite(me, it->second);
        }
        if (std::string parent = parent_of(r); !parent.empty()) {
            auto p = node.find(if_key(r.dev_name, parent));
            if (p != node.end()) uf.unite(me, p->second);
        }
    }
    // Which wires hold a switch: those are split by VLAN.
    std::unordered_map<int, bool> switched;
    for (const InterfaceRow& r : rows)
        if (net.device_kind_of(r.dev_name) == kSwitch) switched[uf.find(node.at(if_key(r.dev_name, r.int_name)))] = true;

    constexpr int kNowhere = -1;
    // The VLAN an interface's frames travel in on a switched wire.
    auto vlan_of = [&](const InterfaceRow& r) -> int {
        if (net.device_kind_of(r.dev_name) == kSwitch) {
            const SwitchPort p = net.switch_port(r.dev_name, r.int_name);
            return p.trunk ? 1 : p.vlan;
        }
        const std::string parent = parent_of(r);
        const InterfaceRow* far = far_of(r);
        // A subinterface without a far end of its own uses the one recorded on its parent
        // interface.
        if (!far && !parent.empty())
            for (const InterfaceRow* f : net.route.of_device(r.dev_name))
                if (iequals(f->int_name, parent)) far = far_of(*f);
        if (!far || net.device_kind_of(far->dev_name) != kSwitch) return parent.empty() ? 1 : kNowhere;
        const SwitchPort port = net.switch_port(far->dev_name, far->int_name);
        if (parent.empty()) return port.trunk ? 1 : port.vlan;
        if (!port.trunk) return kNowhere;
        return net.dot1q_vlan_of(r.dev_name, r.int_name).value_or(kNowhere);
    };

    std::map<std::pair<int, int>, int> number;  // (wire, VLAN) -> segment
    auto segment = [&](int wire, int vlan) {
        // The size is the next free index, so a new pair gets the number of the member list added
        // just below. If a wire's first row is a switch port in VLAN 10, that pair gets 0, the
        // switch's management in VLAN 1 gets 1, and a later VLAN 20 gets 2.
        auto [it, fresh] = number.emplace(std::make_pair(wire, vlan), static_cast<int>(members_.size()));
        if (fresh) members_.emplace_back();
        return it->second;
    };
    for (const InterfaceRow& r : rows) {
        const std::string key = if_key(r.dev_name, r.int_name);
        // A duplicate row is skipped, so an interface is listed once, by its first row.
        if (by_key_.count(key)) continue;
        const int wire = uf.find(node.at(key));
        int id;
        if (!switched.count(wire)) {
            // Without a switch the whole wire is one segment, subinterfaces included.
            id = segment(wire, 0);
        } else if (int vlan = vlan_of(r); vlan == kNowhere) {
            // This number is not entered in the map of wires and VLANs, so no other row can join
            // it.
            id = static_cast<int>(members_.size());  // alone
            members_.emplace_back();
        } else {
            id = segment(wire, vlan);
        }
        by_key_.emplace(key, id);
        members_[static_cast<std::size_t>(id)].push_back(&r);
        if (net.device_kind_of(r.dev_name) == kSwitch && !management_.count(to_lower(r.dev_name))) {
            // All ports of a switch share a wire, so its first row settles the management segment.
            // That segment may have no member rows, even at the end.
            const int m = segment(wire, 1);
            management_.emplace(to_lower(r.dev_name), m);
            switches_[m].push_back(r.dev_name);
        }
    }
}

int Segments::management(std::string_view device) const {
    auto it = management_.find(to_lower(device));
    return it == management_.end() ? -1 : it->second;
}

const std::vector<std::string>& Segments::switches(int segment) const {
    static const std::vector<std::string> none;
    auto it = switches_.find(segment);
    return it == switches_.end() ? none : it->second;
}

int Segments::of(std::string_view device, std::string_view int_name) const {
    auto it = by_key_.find(if_key(device, int_name));
    return it == by_key_.end() ? -1 : it->second;
}

int Segments::of(const InterfaceRow& row) const { return of(row.dev_name, row.int_name); }

const std::vector<const InterfaceRow*>& Segments::members(int segment) const {
    // Takes the -1 that of() and management() give for an unknown name.
    if (segment < 0 || segment >= static_cast<int>(members_.size())) return kNoMembers;
    return members_[static_cast<std::size_t>(segment)];
}

}  // namespace velmora
