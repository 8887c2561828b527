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

class Roles {
public:
    explicit Roles(const StpInput& in) : in_(in) {}

    void add(StpRole role) {
        const std::string k = key(role.devname) + '\n' + key(role.ports);
        rows_.push_back(std::move(role));
        alive_.push_back(true);
        of_port_[k].push_back(rows_.size() - 1);
    }
    // Adds the designated port unless the port has a role already.
    void add_designated_once(const std::string& device, const std::string& port) {
        auto it = of_port_.find(key(device) + '\n' + key(port));
        if (it != of_port_.end() && !it->second.empty()) return;
        add(StpRole{false, device, port, false, true});
    }
    bool has_root_port(const std::string& device) const { return root_port_of_.count(key(device)) != 0; }
    void add_root_port(const std::string& device, const std::string& port) {
        root_port_of_.insert(key(device));
        add(StpRole{false, device, port, true, false});
    }
    // Between two ends at the same distance from the root: the lower
    // priority, then the lower MAC wins; ties go to the second end. The
    // winner's earlier rows go, and its designated row comes last.
    void pick_designated(const std::string& dev1, const std::string& port1, const std::string& dev2,
                         const std::string& port2) {
        const std::int64_t p1 = in_.priority_direct(dev1), p2 = in_.priority_direct(dev2);
        bool first = p1 != p2 ? p1 < p2 : in_.mac_of(dev1) < in_.mac_of(dev2);
        const std::string& dev = first ? dev1 : dev2;
        const std::string& port = first ? port1 : port2;
        auto it = of_port_.find(key(dev) + '\n' + key(port));
        if (it != of_port_.end()) {
            for (std::size_t i : it->second) alive_[i] = false;
            it->second.clear();
        }
        add(StpRole{false, dev, port, false, true});
    }
    std::vector<StpRole> take() {
        std::vector<StpRole> out;
        for (std::size_t i = 0; i < rows_.size(); ++i)
            if (alive_[i]) out.push_back(std::move(rows_[i]));
        return out;
    }

private:
    const StpInput& in_;
    std::vector<StpRole> rows_;
    std::vector<bool> alive_;
    std::unordered_map<std::string, std::vector<std::size_t>> of_port_;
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
    // The link rows of each device number, in table order and ordered by
    // neighbour name.
    std::unordered_map<int, std::vector<std::size_t>> rows_of, sorted_of;
    for (std::size_t i = 0; i < links.size(); ++i) rows_of[links[i].ref].push_back(i);
    auto sorted = [&](int devnum) -> const std::vector<std::size_t>& {
        auto it = sorted_of.find(devnum);
        if (it != sorted_of.end()) return it->second;
        std::vector<std::size_t> v = rows_of[devnum];
        std::stable_sort(v.begin(), v.end(), [&](std::size_t l, std::size_t r) {
            return key(links[l].next_hop_devname) < key(links[r].next_hop_devname);
        });
        return sorted_of.emplace(devnum, std::move(v)).first->second;
    };
    auto rows_of_device = [&](const std::string& device) -> const std::vector<std::size_t>& {
        static const std::vector<std::size_t> none;
        return in.bridge(device) ? sorted(in.devnum_of(device)) : none;
    };

    Roles roles(in);
    const std::string root_key = key(root);
    const int root_number = in.devnum_of(root);

    // The root's ports are designated; its neighbours are the first hop.
    std::vector<std::string> first_hop;
    std::unordered_set<std::string> in_first_hop;
    for (std::size_t i : rows_of[root_number]) {
        first_hop.push_back(links[i].next_hop_devname);
        in_first_hop.insert(key(links[i].next_hop_devname));
        roles.add(StpRole{true, root, links[i].int_name, false, true});
    }

    // First and second hop.
    for (const std::string& s : first_hop) {
        for (std::size_t i : rows_of_device(s)) {
            const StpLink& row = links[i];
            const std::string n = key(row.next_hop_devname);
            if (n == root_key) {
                roles.add_root_port(s, row.int_name);
                continue;
            }
            if (in_first_hop.count(n)) {
                roles.pick_designated(s, row.int_name, row.next_hop_devname, row.next_hop_intname);
                continue;
            }
            // N is two links from the root: S's port toward it is
            // designated; N's root port goes toward its upstream device.
            const std::string& nd = row.next_hop_devname;
            struct Candidate {
                std::string name;
                std::int64_t priority;
                std::string mac;
            };
            std::vector<Candidate> candidates;
            for (std::size_t j : rows_of_device(nd)) {
                const StpLink& back = links[j];
                if (in_first_hop.count(key(back.next_hop_devname)))
                    candidates.push_back({back.next_hop_devname, in.priority_num(back.next_hop_devname),
                                          in.mac_of(back.next_hop_devname)});
                if (iequals(back.next_hop_devname, s)) roles.add(StpRole{false, s, back.next_hop_intname, false, true});
            }
            if (candidates.empty()) continue;
            std::int64_t p = candidates.front().priority;
            for (const auto& c : candidates) p = std::min(p, c.priority);
            std::string upstream, port;
            if (p == 0 || p == 32768) {
                std::string lowest = candidates.front().mac;
                for (const auto& c : candidates) lowest = std::min(lowest, c.mac);
                if (lowest.empty()) continue;  // decided below by name
                upstream = in.device_with_mac(lowest);
                if (!iequals(upstream, s)) continue;
                for (std::size_t j : rows_of_device(nd))
                    if (iequals(links[j].next_hop_devname, s)) {
                        port = links[j].int_name;
                        break;
                    }
            } else {
                // The first candidate, in settings order, with the lowest priority.
                for (const auto& b : in.bridges) {
                    if (b.priority != p) continue;
                    bool candidate = false;
                    for (const auto& c : candidates) candidate = candidate || iequals(c.name, b.devname);
                    if (candidate) {
                        upstream = b.devname;
                        break;
                    }
                }
                if (!iequals(upstream, s)) continue;
                for (std::size_t j : in.links_of(in.devnum_of(nd)))
                    if (iequals(in.links[j].next_hop_devname, s)) {
                        port = in.links[j].int_name;
                        break;
                    }
            }
            if (!port.empty() && !roles.has_root_port(nd)) roles.add_root_port(nd, port);
        }
    }

    // Every further distance: the distances from the root over the link
    // table (only bridges pass the tree on).
    std::unordered_map<std::string, int> distance;
    std::vector<std::string> bfs_order;
    distance[root_key] = 0;
    std::deque<std::string> queue{root};
    while (!queue.empty()) {
        std::string d = queue.front();
        queue.pop_front();
        bfs_order.push_back(d);
        const int dd = distance[key(d)];
        if (!in.bridge(d)) continue;
        for (std::size_t i : rows_of[in.devnum_of(d)]) {
            const std::string n = key(links[i].next_hop_devname);
            if (distance.count(n)) continue;
            distance[n] = dd + 1;
            queue.push_back(links[i].next_hop_devname);
        }
    }
    auto distance_of = [&](const std::string& device) {
        auto it = distance.find(key(device));
        return it == distance.end() ? -1 : it->second;
    };

    for (const std::string& v : bfs_order) {
        const int d = distance_of(v);
        if (d < 2 || !in.bridge(v)) continue;
        // The root port: toward the upstream bridge of lowest priority, then
        // lowest MAC (a MAC before none), then lowest name.
        if (!roles.has_root_port(v)) {
            const StpLink* best = nullptr;
            auto better = [&](const StpLink& a, const StpLink& b) {
                const std::int64_t pa = in.priority_num(a.next_hop_devname), pb = in.priority_num(b.next_hop_devname);
                if (pa != pb) return pa < pb;
                const std::string &ma = in.mac_of(a.next_hop_devname), &mb = in.mac_of(b.next_hop_devname);
                if (ma.empty() != mb.empty()) return !ma.empty();
                if (ma != mb) return ma < mb;
                return key(a.next_hop_devname) < key(b.next_hop_devname);
            };
            for (std::size_t i : rows_of_device(v)) {
                const StpLink& row = links[i];
                if (!in.bridge(row.next_hop_devname) || distance_of(row.next_hop_devname) != d - 1) continue;
                if (!best || better(row, *best)) best = &row;
            }
            if (best) roles.add_root_port(v, best->int_name);
        }
        // Designated ports toward bridges further out, and between ends at
        // the same distance.
        for (std::size_t i : rows_of_device(v)) {
            const StpLink& row = links[i];
            if (!in.bridge(row.next_hop_devname)) continue;
            const int nd = distance_of(row.next_hop_devname);
            if (nd == d + 1) roles.add_designated_once(v, row.int_name);
            else if (nd == d) roles.pick_designated(v, row.int_name, row.next_hop_devname, row.next_hop_intname);
        }
    }
    topo.roles = roles.take();
    return topo;
}

}  // namespace velmora
