#include "switching/stp.h"

#include <algorithm>
#include <deque>
#include <unordered_set>

#include <fmt/format.h>

#include "common/app.h"
#include "common/text.h"

namespace velmora {

namespace {

std::string key(std::string_view name) { return to_lower(name); }

std::string text_or_empty(const Stmt& s, int i) { return s.is_null(i) ? std::string() : s.text(i); }

}  // namespace

// ------------------------------------------------------------------ input

StpInput StpInput::read(App& app) {
    StpInput in;
    Db& db = app.db;
    {
        Stmt s = db.prepare(
            "SELECT devnum, devname, switch_priority, root_switch, hello_time, forward_time, max_age FROM stp_info "
            "ORDER BY rowid");
        while (s.next()) {
            StpBridge b;
            b.devnum = s.is_null(0) ? 0 : static_cast<int>(s.integer(0));
            b.devname = text_or_empty(s, 1);
            b.priority = s.is_null(2) ? 32768 : s.integer(2);
            b.root_flag = !s.is_null(3) && s.integer(3) != 0;
            b.hello_time = s.is_null(4) ? 0 : static_cast<int>(s.integer(4));
            b.forward_time = s.is_null(5) ? 0 : static_cast<int>(s.integer(5));
            b.max_age = s.is_null(6) ? 0 : static_cast<int>(s.integer(6));
            in.bridges.push_back(std::move(b));
        }
    }
    {
        Stmt s = db.prepare("SELECT devname, ports, port_priority FROM stp_portinfo ORDER BY rowid");
        while (s.next()) {
            in.port_rows.emplace_back(text_or_empty(s, 0), text_or_empty(s, 1));
            in.port_priorities.push_back(s.is_null(2) ? 128 : s.integer(2));
        }
    }
    const std::string& table = app.state.tables.route_ip_table;
    if (Db::valid_identifier(table)) {
        Stmt s = db.prepare(fmt::format(
            "SELECT int_name, next_hop_devname, next_hop_intname, ref FROM {} WHERE next_hop_devname <> 'UA' "
            "ORDER BY rowid",
            Db::ident(table)));
        while (s.next())
            in.links.push_back(StpLinkRow{text_or_empty(s, 0), text_or_empty(s, 1), text_or_empty(s, 2),
                                          s.is_null(3) ? 0 : static_cast<int>(s.integer(3))});
    }
    {
        Stmt s = db.prepare("SELECT mac_addr, dev_name FROM switch_macaddr ORDER BY rowid");
        while (s.next()) in.macs.emplace_back(text_or_empty(s, 0), text_or_empty(s, 1));
    }
    in.index();
    return in;
}

void StpInput::index() {
    bridge_by_name_.clear();
    mac_by_name_.clear();
    device_by_mac_.clear();
    port_by_key_.clear();
    links_by_ref_.clear();
    for (std::size_t i = 0; i < bridges.size(); ++i) bridge_by_name_.emplace(key(bridges[i].devname), i);
    for (std::size_t i = 0; i < macs.size(); ++i) {
        mac_by_name_.emplace(key(macs[i].second), i);
        device_by_mac_.emplace(key(macs[i].first), i);
    }
    for (std::size_t i = 0; i < port_rows.size(); ++i)
        port_by_key_.emplace(key(port_rows[i].first) + '\n' + key(port_rows[i].second), i);
    for (std::size_t i = 0; i < links.size(); ++i) links_by_ref_[links[i].ref].push_back(i);
}

const StpBridge* StpInput::bridge(std::string_view device) const {
    auto it = bridge_by_name_.find(key(device));
    return it == bridge_by_name_.end() ? nullptr : &bridges[it->second];
}

int StpInput::devnum_of(std::string_view device) const {
    const StpBridge* b = bridge(device);
    return b ? b->devnum : 0;
}

std::int64_t StpInput::priority_num(std::string_view device) const {
    const StpBridge* b = bridge(device);
    return b ? b->priority : 32768;
}

std::int64_t StpInput::priority_direct(std::string_view device) const {
    const StpBridge* b = bridge(device);
    return b ? b->priority : 0;
}

const std::string& StpInput::mac_of(std::string_view device) const {
    static const std::string none;
    auto it = mac_by_name_.find(key(device));
    return it == mac_by_name_.end() ? none : macs[it->second].first;
}

std::int64_t StpInput::port_priority(std::string_view device, std::string_view port) const {
    auto it = port_by_key_.find(key(device) + '\n' + key(port));
    return it == port_by_key_.end() ? 128 : port_priorities[it->second];
}

std::string StpInput::device_with_mac(std::string_view mac) const {
    auto it = device_by_mac_.find(key(mac));
    return it == device_by_mac_.end() ? std::string() : macs[it->second].second;
}

const std::vector<std::size_t>& StpInput::links_of(int devnum) const {
    static const std::vector<std::size_t> none;
    auto it = links_by_ref_.find(devnum);
    return it == links_by_ref_.end() ? none : it->second;
}

// ------------------------------------------------------------ root election

std::pair<std::string, std::string> stp_elect_root(const StpInput& in) {
    for (const auto& b : in.bridges)
        if (b.root_flag) return {b.devname, in.mac_of(b.devname)};
    if (in.bridges.empty()) return {};
    std::int64_t lowest = in.bridges.front().priority;
    for (const auto& b : in.bridges) lowest = std::min(lowest, b.priority);
    const StpBridge* first = nullptr;
    const StpBridge* best = nullptr;
    int holders = 0;
    for (const auto& b : in.bridges) {
        if (b.priority != lowest) continue;
        ++holders;
        if (!first) first = &b;
        const std::string& mac = in.mac_of(b.devname);
        if (!mac.empty() && (!best || mac < in.mac_of(best->devname))) best = &b;
    }
    if (holders == 1 || !best) return {first->devname, holders == 1 ? in.mac_of(first->devname) : std::string()};
    return {best->devname, in.mac_of(best->devname)};
}

// ------------------------------------------------------------ link table

std::pair<std::string, std::string> stp_pick_root_port(const StpInput& in, std::string_view a, std::string_view b) {
    const bool a_decides = in.mac_of(a) < in.mac_of(b);
    auto choose = [&](std::string_view x, std::string_view y) -> const StpLinkRow* {
        const StpLinkRow* best = nullptr;
        std::int64_t best_priority = 0;
        const int number = in.devnum_of(x);
        if (!in.bridge(x)) return nullptr;
        for (std::size_t i : in.links_of(number)) {
            const StpLinkRow& r = in.links[i];
            if (!iequals(r.next_hop_devname, y)) continue;
            std::int64_t p = in.port_priority(x, r.int_name);
            if (!best || p < best_priority || (p == best_priority && r.int_name < best->int_name)) {
                best = &r;
                best_priority = p;
            }
        }
        return best;
    };
    bool x_is_a = a_decides;
    const StpLinkRow* chosen = x_is_a ? choose(a, b) : choose(b, a);
    // A device that lists no link toward the other leaves the choice to it.
    if (!chosen) {
        x_is_a = !x_is_a;
        chosen = x_is_a ? choose(a, b) : choose(b, a);
    }
    if (!chosen) return {};
    if (x_is_a) return {chosen->int_name, chosen->next_hop_intname};
    return {chosen->next_hop_intname, chosen->int_name};
}

std::vector<StpLink> stp_build_link_table(const StpInput& in) {
    std::vector<std::size_t> order(in.bridges.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t l, std::size_t r) {
        const auto& a = in.bridges[l];
        const auto& b = in.bridges[r];
        if (a.devnum != b.devnum) return a.devnum < b.devnum;
        return key(a.devname) < key(b.devname);
    });
    std::vector<StpLink> table;
    for (std::size_t bi : order) {
        const StpBridge& d = in.bridges[bi];
        std::unordered_set<std::string> met;
        for (std::size_t i : in.links_of(d.devnum)) {
            const StpLinkRow& r = in.links[i];
            const std::string n = key(r.next_hop_devname);
            if (met.insert(n).second) {
                table.push_back(StpLink{r.int_name, r.next_hop_devname, r.next_hop_intname, d.devnum});
                continue;
            }
            // A parallel link: the one chosen replaces the row toward N.
            auto [n_if, d_if] = stp_pick_root_port(in, r.next_hop_devname, d.devname);
            if (n_if.empty() && d_if.empty()) continue;
            std::string neighbour;
            for (auto it = table.begin(); it != table.end();) {
                if (it->ref == d.devnum && key(it->next_hop_devname) == n) {
                    neighbour = it->next_hop_devname;
                    it = table.erase(it);
                } else {
                    ++it;
                }
            }
            if (neighbour.empty()) neighbour = r.next_hop_devname;
            table.push_back(StpLink{d_if, neighbour, n_if, d.devnum});
        }
    }
    return table;
}

// ------------------------------------------------------------ port roles

namespace {

// What the computation needs of a device, looked up once by its name in
// lower case.
struct DeviceInfo {
    const StpBridge* bridge = nullptr;
    std::int64_t priority_num = 32768;    // 32768 without settings
    std::int64_t priority_direct = 0;     // 0 without settings
    const std::string* mac = nullptr;
    int devnum = 0;
};

class Devices {
public:
    explicit Devices(const StpInput& in) : in_(in) {}
    const DeviceInfo& of(const std::string& lower_name, const std::string& name) {
        auto it = cache_.find(lower_name);
        if (it != cache_.end()) return it->second;
        DeviceInfo d;
        d.bridge = in_.bridge(name);
        if (d.bridge) d.priority_num = d.priority_direct = d.bridge->priority, d.devnum = d.bridge->devnum;
        d.mac = &in_.mac_of(name);
        return cache_.emplace(lower_name, d).first->second;
    }

private:
    const StpInput& in_;
    std::unordered_map<std::string, DeviceInfo> cache_;
};

// A port: device and interface, both in lower case.
struct PortKey {
    std::string device, port;
    bool operator==(const PortKey& o) const { return device == o.device && port == o.port; }
};
struct PortKeyHash {
    std::size_t operator()(const PortKey& k) const {
        return std::hash<std::string>()(k.device) * 31 + std::hash<std::string>()(k.port);
    }
};

class Roles {
public:
    void add(StpRole role, PortKey k) {
        rows_.push_back(std::move(role));
        alive_.push_back(true);
        of_port_[std::move(k)].push_back(rows_.size() - 1);
    }
    bool has_role(const PortKey& k) const {
        auto it = of_port_.find(k);
        return it != of_port_.end() && !it->second.empty();
    }
    // Adds the designated port unless the port has a role already.
    void add_designated_once(const std::string& device, const std::string& port, PortKey k) {
        if (has_role(k)) return;
        add(StpRole{false, device, port, false, true}, std::move(k));
    }
    bool has_root_port(const std::string& lower_device) const { return root_port_of_.count(lower_device) != 0; }
    void add_root_port(const std::string& device, const std::string& port, PortKey k) {
        root_port_of_.insert(k.device);
        add(StpRole{false, device, port, true, false}, std::move(k));
    }
    // The winner's earlier rows go, and its designated row comes last.
    void make_designated(const std::string& device, const std::string& port, PortKey k) {
        auto it = of_port_.find(k);
        if (it != of_port_.end()) {
            for (std::size_t i : it->second) alive_[i] = false;
            it->second.clear();
        }
        add(StpRole{false, device, port, false, true}, std::move(k));
    }
    std::vector<StpRole> take() {
        std::vector<StpRole> out;
        for (std::size_t i = 0; i < rows_.size(); ++i)
            if (alive_[i]) out.push_back(std::move(rows_[i]));
        return out;
    }

private:
    std::vector<StpRole> rows_;
    std::vector<bool> alive_;
    std::unordered_map<PortKey, std::vector<std::size_t>, PortKeyHash> of_port_;
    std::unordered_set<std::string> root_port_of_;
};

}  // namespace

StpTopology stp_compute_topology(const StpInput& in) {
    StpTopology topo;
    topo.links = stp_build_link_table(in);
    auto [root, root_mac] = stp_elect_root(in);
    topo.root = root;
    topo.root_mac = root_mac;
    if (root.empty()) return topo;

    const auto& links = topo.links;
    // Names in lower case, once per link row.
    std::vector<std::string> nkey(links.size()), pkey(links.size()), qkey(links.size());
    std::unordered_map<int, std::vector<std::size_t>> rows_of, sorted_of;
    for (std::size_t i = 0; i < links.size(); ++i) {
        nkey[i] = key(links[i].next_hop_devname);
        pkey[i] = key(links[i].int_name);
        qkey[i] = key(links[i].next_hop_intname);
        rows_of[links[i].ref].push_back(i);
    }
    Devices devices(in);
    auto info_of_row = [&](std::size_t i) -> const DeviceInfo& { return devices.of(nkey[i], links[i].next_hop_devname); };
    // A device's link rows ordered by neighbour name (table order among equals).
    auto sorted = [&](int devnum) -> const std::vector<std::size_t>& {
        auto it = sorted_of.find(devnum);
        if (it != sorted_of.end()) return it->second;
        std::vector<std::size_t> v = rows_of[devnum];
        std::stable_sort(v.begin(), v.end(), [&](std::size_t l, std::size_t r) { return nkey[l] < nkey[r]; });
        return sorted_of.emplace(devnum, std::move(v)).first->second;
    };
    static const std::vector<std::size_t> kNone;
    auto rows_of_device = [&](const DeviceInfo& d) -> const std::vector<std::size_t>& {
        return d.bridge ? sorted(d.devnum) : kNone;
    };
    // The end that wins a link between two devices at the same distance: the
    // lower priority, then the lower MAC; ties go to the far end.
    Roles roles;
    auto pick_designated = [&](const std::string& dev1, const std::string& k1, std::size_t row) {
        const DeviceInfo& a = devices.of(k1, dev1);
        const DeviceInfo& b = info_of_row(row);
        const bool first = a.priority_direct != b.priority_direct ? a.priority_direct < b.priority_direct
                                                                  : *a.mac < *b.mac;
        if (first)
            roles.make_designated(dev1, links[row].int_name, PortKey{k1, pkey[row]});
        else
            roles.make_designated(links[row].next_hop_devname, links[row].next_hop_intname, PortKey{nkey[row], qkey[row]});
    };

    const std::string root_key = key(root);
    const DeviceInfo& root_info = devices.of(root_key, root);

    // The root's ports are designated; its neighbours are the first hop.
    std::vector<std::size_t> first_hop;  // the root's link rows
    std::unordered_set<std::string> in_first_hop;
    for (std::size_t i : rows_of[root_info.devnum]) {
        first_hop.push_back(i);
        in_first_hop.insert(nkey[i]);
        roles.add(StpRole{true, root, links[i].int_name, false, true}, PortKey{root_key, pkey[i]});
    }

    // First and second hop.
    for (std::size_t hop : first_hop) {
        const std::string& s = links[hop].next_hop_devname;
        const std::string& skey = nkey[hop];
        for (std::size_t i : rows_of_device(info_of_row(hop))) {
            const StpLink& row = links[i];
            if (nkey[i] == root_key) {
                roles.add_root_port(s, row.int_name, PortKey{skey, pkey[i]});
                continue;
            }
            if (in_first_hop.count(nkey[i])) {
                pick_designated(s, skey, i);
                continue;
            }
            // N is two links from the root: S's port toward it is
            // designated; N's root port goes toward its upstream device.
            const std::string& nd = row.next_hop_devname;
            const DeviceInfo& n_info = info_of_row(i);
            std::vector<std::size_t> candidates;  // N's rows toward the first hop
            for (std::size_t j : rows_of_device(n_info)) {
                if (in_first_hop.count(nkey[j])) candidates.push_back(j);
                if (nkey[j] == skey) roles.add(StpRole{false, s, links[j].next_hop_intname, false, true}, PortKey{skey, qkey[j]});
            }
            if (candidates.empty()) continue;
            std::int64_t p = info_of_row(candidates.front()).priority_num;
            for (std::size_t j : candidates) p = std::min(p, info_of_row(j).priority_num);
            std::string upstream, port;
            if (p == 0 || p == 32768) {
                const std::string* lowest = info_of_row(candidates.front()).mac;
                for (std::size_t j : candidates) lowest = std::min(lowest, info_of_row(j).mac, [](auto* a, auto* b) { return *a < *b; });
                if (lowest->empty()) continue;  // decided below by name
                upstream = in.device_with_mac(*lowest);
                if (!iequals(upstream, s)) continue;
                for (std::size_t j : rows_of_device(n_info))
                    if (nkey[j] == skey) {
                        port = links[j].int_name;
                        break;
                    }
            } else {
                // The first candidate, in settings order, with the lowest priority.
                for (const auto& b : in.bridges) {
                    if (b.priority != p) continue;
                    bool candidate = false;
                    for (std::size_t j : candidates) candidate = candidate || iequals(links[j].next_hop_devname, b.devname);
                    if (candidate) {
                        upstream = b.devname;
                        break;
                    }
                }
                if (!iequals(upstream, s)) continue;
                for (std::size_t j : in.links_of(n_info.devnum))
                    if (iequals(in.links[j].next_hop_devname, s)) {
                        port = in.links[j].int_name;
                        break;
                    }
            }
            const std::string nkey_i = nkey[i];
            if (!port.empty() && !roles.has_root_port(nkey_i)) roles.add_root_port(nd, port, PortKey{nkey_i, key(port)});
        }
    }

    // Every further distance: the distances from the root over the link
    // table (only bridges pass the tree on).
    std::unordered_map<std::string, int> distance;
    struct Visit {
        std::string name, lower;
    };
    std::vector<Visit> order{{root, root_key}};
    distance[root_key] = 0;
    for (std::size_t at = 0; at < order.size(); ++at) {
        const Visit v = order[at];
        const DeviceInfo& d = devices.of(v.lower, v.name);
        if (!d.bridge) continue;
        const int dd = distance[v.lower];
        for (std::size_t i : rows_of[d.devnum])
            if (distance.emplace(nkey[i], dd + 1).second) order.push_back({links[i].next_hop_devname, nkey[i]});
    }
    auto distance_of = [&](const std::string& lower) {
        auto it = distance.find(lower);
        return it == distance.end() ? -1 : it->second;
    };

    for (const Visit& v : order) {
        const int d = distance_of(v.lower);
        const DeviceInfo& info = devices.of(v.lower, v.name);
        if (d < 2 || !info.bridge) continue;
        const auto& rows = rows_of_device(info);
        // The root port: toward the upstream bridge of lowest priority, then
        // lowest MAC (a MAC before none), then lowest name.
        if (!roles.has_root_port(v.lower)) {
            std::size_t best = links.size();
            auto better = [&](std::size_t a, std::size_t b) {
                const DeviceInfo &ia = info_of_row(a), &ib = info_of_row(b);
                if (ia.priority_num != ib.priority_num) return ia.priority_num < ib.priority_num;
                if (ia.mac->empty() != ib.mac->empty()) return !ia.mac->empty();
                if (*ia.mac != *ib.mac) return *ia.mac < *ib.mac;
                return nkey[a] < nkey[b];
            };
            for (std::size_t i : rows) {
                if (!info_of_row(i).bridge || distance_of(nkey[i]) != d - 1) continue;
                if (best == links.size() || better(i, best)) best = i;
            }
            if (best != links.size()) roles.add_root_port(v.name, links[best].int_name, PortKey{v.lower, pkey[best]});
        }
        // Designated ports toward bridges further out, and between ends at
        // the same distance.
        for (std::size_t i : rows) {
            if (!info_of_row(i).bridge) continue;
            const int nd = distance_of(nkey[i]);
            if (nd == d + 1) roles.add_designated_once(v.name, links[i].int_name, PortKey{v.lower, pkey[i]});
            else if (nd == d) pick_designated(v.name, v.lower, i);
        }
    }
    topo.roles = roles.take();
    return topo;
}

}  // namespace velmora
