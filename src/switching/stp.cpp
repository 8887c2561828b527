/*
 * Works in two stages: the tables are read once into an StpInput, and the rest is calculation on
 * that snapshot without touching the database again. stp_compute_topology builds the link table,
 * elects the root, spreads path costs outward from it, picks a root port for each bridge reached
 * and finally hands out port roles. Each stage relies on the results of the earlier ones, so their
 * order matters. Lookups go by lower-case name and hold positions in the snapshot's vectors, so
 * index() has to run after those vectors are filled. stp_root_primary_priority needs just the
 * election and skips the rest.
 */
#include "switching/stp.h"

#include <algorithm>
#include <deque>
#include <queue>
#include <unordered_set>

#include <fmt/format.h>

#include "common/app.h"
#include "common/state.h"
#include "common/text.h"

namespace velmora {

namespace {

// Folds a name for use in the maps and sets below. Insertions and lookups must both go through it,
// or two spellings of one device would count as two.
std::string key(std::string_view name) { return to_lower(name); }

// A FastEthernet port's path cost.
constexpr std::int64_t kDefaultPortCost = 19;

std::string text_or_empty(const Stmt& s, int i) { return s.is_null(i) ? std::string() : s.text(i); }

}  // namespace

// ------------------------------------------------------------------ input

StpInput StpInput::read(App& app) {
    StpInput in;
    Db& db = app.db;
    {
        // Rows are read in rowid order because several later ties go to the first row. The
        // subquery yields NULL when no device row has the bridge's name.
        Stmt s = db.prepare(
            "SELECT devnum, devname, switch_priority, root_switch, hello_time, forward_time, max_age, "
            "(SELECT d.\"index\" FROM device d WHERE d.Device_Name = stp_info.devname ORDER BY d.rowid LIMIT 1) "
            "FROM stp_info ORDER BY rowid");
        while (s.next()) {
            StpBridge b;
            b.devnum = s.is_null(0) ? 0 : static_cast<int>(s.integer(0));
            b.devname = text_or_empty(s, 1);
            // A NULL priority counts as 32768, so the bridge still competes in the election with
            // that value.
            b.priority = s.is_null(2) ? 32768 : s.integer(2);
            b.root_flag = !s.is_null(3) && s.integer(3) != 0;
            b.hello_time = s.is_null(4) ? 0 : static_cast<int>(s.integer(4));
            b.forward_time = s.is_null(5) ? 0 : static_cast<int>(s.integer(5));
            b.max_age = s.is_null(6) ? 0 : static_cast<int>(s.integer(6));
            // A bridge with no type on record is taken for a switch, so it can become root and
            // pass the tree on.
            b.switch_device = s.is_null(7) || s.integer(7) == kSwitch;
            in.bridges.push_back(std::move(b));
        }
    }
    {
        Stmt s = db.prepare("SELECT devname, ports, port_priority, port_cost FROM stp_portinfo ORDER BY rowid");
        while (s.next()) {
            // port_rows, port_priorities and port_costs run in parallel: position i in each comes
            // from the same row, and port_by_key_ stores one position for all three. Nothing may
            // be added to one without the others.
            in.port_rows.emplace_back(text_or_empty(s, 0), text_or_empty(s, 1));
            in.port_priorities.push_back(s.is_null(2) ? 128 : s.integer(2));
            in.port_costs.push_back(s.is_null(3) ? kDefaultPortCost : s.integer(3));
        }
    }
    const std::string& table = app.state.tables.route_ip_table;
    if (Db::valid_identifier(table)) {
        // A table name cannot be a bound parameter, so it is checked first and then placed in the
        // SQL text. If the check fails, links stays empty and the topology has a root but no port
        // roles. The condition also drops rows whose next hop is NULL, since a comparison with
        // NULL is not true in SQL.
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
    // Comes last because the lookups record positions in the finished vectors. Positions, unlike
    // pointers, stay correct when the StpInput is moved or copied.
    in.index();
    return in;
}

void StpInput::index() {
    // Clearing first lets index() be called again after the vectors change.
    bridge_by_name_.clear();
    mac_by_name_.clear();
    device_by_mac_.clear();
    port_by_key_.clear();
    links_by_ref_.clear();
    // emplace leaves an existing entry alone, so with duplicate names the first row wins. The MAC,
    // device and port lookups below follow the same rule.
    for (std::size_t i = 0; i < bridges.size(); ++i) bridge_by_name_.emplace(key(bridges[i].devname), i);
    for (std::size_t i = 0; i < macs.size(); ++i) {
        mac_by_name_.emplace(key(macs[i].second), i);
        device_by_mac_.emplace(key(macs[i].first), i);
    }
    // The newline keeps the two parts apart: without it, device "ab" with port "c" and device "a"
    // with port "bc" would share a key.
    for (std::size_t i = 0; i < port_rows.size(); ++i)
        port_by_key_.emplace(key(port_rows[i].first) + '\n' + key(port_rows[i].second), i);
    for (std::size_t i = 0; i < links.size(); ++i) links_by_ref_[links[i].ref].push_back(i);
}

// The pointer leads into bridges, so it is good only while that vector is unchanged. Null means
// the device has no settings row.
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
    // A lasting empty string, so that a reference can be returned for a device without a MAC row.
    static const std::string none;
    auto it = mac_by_name_.find(key(device));
    return it == mac_by_name_.end() ? none : macs[it->second].first;
}

std::int64_t StpInput::port_priority(std::string_view device, std::string_view port) const {
    auto it = port_by_key_.find(key(device) + '\n' + key(port));
    return it == port_by_key_.end() ? 128 : port_priorities[it->second];
}

std::int64_t StpInput::port_cost(std::string_view device, std::string_view port) const {
    auto it = port_by_key_.find(key(device) + '\n' + key(port));
    // The size test lets an input filled by hand leave port_costs short or empty; those ports then
    // cost 19.
    if (it == port_by_key_.end() || it->second >= port_costs.size()) return kDefaultPortCost;
    return port_costs[it->second];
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
    // A root flag on a switch outranks any priority, and the first flagged switch wins. A flag on
    // a router or host is passed over.
    for (const auto& b : in.bridges)
        if (b.root_flag && b.switch_device) return {b.devname, in.mac_of(b.devname)};
    std::optional<std::int64_t> lowest;
    for (const auto& b : in.bridges)
        if (b.switch_device) lowest = lowest ? std::min(*lowest, b.priority) : b.priority;
    if (!lowest) return {};
    const StpBridge* first = nullptr;
    const StpBridge* best = nullptr;
    int holders = 0;
    // Looks at the switches that share the lowest priority. With 32768, 4096 and 4096, lowest is
    // 4096, holders ends at 2 and the MACs decide between those two.
    for (const auto& b : in.bridges) {
        if (b.priority != *lowest || !b.switch_device) continue;
        ++holders;
        if (!first) first = &b;
        const std::string& mac = in.mac_of(b.devname);
        // MACs compare as text. A switch without one cannot become best, and the strict comparison
        // keeps the earlier switch when two MACs are equal.
        if (!mac.empty() && (!best || mac < in.mac_of(best->devname))) best = &b;
    }
    // first is set here, because lowest was taken from one of these same switches. A sole holder
    // wins with whatever MAC it has, even none; several holders without MACs leave the first one
    // as root with an empty MAC.
    if (holders == 1 || !best) return {first->devname, holders == 1 ? in.mac_of(first->devname) : std::string()};
    return {best->devname, in.mac_of(best->devname)};
}

// ------------------------------------------------------------ link table

std::pair<std::string, std::string> stp_pick_root_port(const StpInput& in, std::string_view a, std::string_view b) {
    // A missing MAC is an empty string and sorts before a real one, so a device without a MAC
    // decides against one that has it. When the two are equal, b decides.
    const bool a_decides = in.mac_of(a) < in.mac_of(b);
    auto choose = [&](std::string_view x, std::string_view y) -> const StpLinkRow* {
        const StpLinkRow* best = nullptr;
        std::int64_t best_priority = 0;
        const int number = in.devnum_of(x);
        // devnum_of gives 0 for an unknown device, so without this test link rows stored under
        // number 0 could be taken for its own.
        if (!in.bridge(x)) return nullptr;
        for (std::size_t i : in.links_of(number)) {
            const StpLinkRow& r = in.links[i];
            if (!iequals(r.next_hop_devname, y)) continue;
            std::int64_t p = in.port_priority(x, r.int_name);
            // The lower priority value wins: Fa0/2 at 64 beats Fa0/1 at 128. On equal values the
            // names compare as text, so Fa0/10 comes before Fa0/2.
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
    // The chosen row is seen from the deciding device. The result is a's interface followed by
    // b's, so the pair is swapped when the row belongs to b.
    if (x_is_a) return {chosen->int_name, chosen->next_hop_intname};
    return {chosen->next_hop_intname, chosen->int_name};
}

std::vector<StpLink> stp_build_link_table(const StpInput& in) {
    // Sorts positions rather than the bridges themselves, because the lookups in the input depend
    // on the order of that vector.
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
        // Starts empty for each device, so a link listed at both ends gives two rows, one per
        // owner. The role calculation needs both views.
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
                    // The old row goes and the chosen one is appended, which also changes the
                    // order: rows toward N, M, N end up as M, N. The neighbour's name keeps the
                    // spelling of the removed row. A third parallel link repeats the choice with
                    // the same outcome, since the choice looks at all the input links.
                    it = table.erase(it);
                } else {
                    ++it;
                }
            }
            if (neighbour.empty()) neighbour = r.next_hop_devname;
            // The neighbour was passed first to stp_pick_root_port, so d_if is this device's own
            // interface and n_if the far one.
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
    // Points into the StpInput, or at the shared empty string. It is set for each entry that
    // Devices::of creates, so users may dereference it without a test.
    const std::string* mac = nullptr;
    int devnum = 0;
};

class Devices {
public:
    explicit Devices(const StpInput& in) : in_(in) {}
    // lower_name must be the folded form of name, because it alone is the cache key. References
    // stay valid while the cache grows, since unordered_map does not move its elements; the root
    // port comparison relies on this when it holds two at once.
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

// Means that no candidate row has been found yet; 0 would not do, being a valid row.
constexpr std::size_t kNoRow = static_cast<std::size_t>(-1);

}  // namespace

std::optional<std::int64_t> StpTopology::root_cost(std::string_view device) const {
    auto it = root_costs.find(key(device));
    if (it == root_costs.end()) return std::nullopt;
    return it->second;
}

StpTopology stp_compute_topology(const StpInput& in) {
    StpTopology topo;
    topo.links = stp_build_link_table(in);
    auto [root, root_mac] = stp_elect_root(in);
    topo.root = root;
    topo.root_mac = root_mac;
    // Without a root, the caller gets the link table with no costs and no roles.
    if (root.empty()) return topo;

    const auto& links = topo.links;
    const std::size_t n = links.size();
    // Names in lower case, once per link row; the rows of each device and
    // the rows that lead to each device.
    std::vector<std::string> nkey(n), pkey(n), qkey(n), owner(n), owner_key(n);
    std::unordered_map<int, std::vector<std::size_t>> rows_of;
    std::unordered_map<std::string, std::vector<std::size_t>> rows_toward;
    std::unordered_map<int, std::size_t> bridge_of_number;
    for (std::size_t b = 0; b < in.bridges.size(); ++b) bridge_of_number.emplace(in.bridges[b].devnum, b);
    for (std::size_t i = 0; i < n; ++i) {
        nkey[i] = key(links[i].next_hop_devname);
        pkey[i] = key(links[i].int_name);
        qkey[i] = key(links[i].next_hop_intname);
        auto b = bridge_of_number.find(links[i].ref);
        if (b != bridge_of_number.end()) owner[i] = in.bridges[b->second].devname;
        owner_key[i] = key(owner[i]);
        rows_of[links[i].ref].push_back(i);
        rows_toward[nkey[i]].push_back(i);
    }
    Devices devices(in);
    auto far_info = [&](std::size_t i) -> const DeviceInfo& { return devices.of(nkey[i], links[i].next_hop_devname); };
    static const std::vector<std::size_t> kNone;
    auto rows_of_device = [&](const DeviceInfo& d) -> const std::vector<std::size_t>& {
        // A device without settings has devnum 0 here, so the test keeps it from picking up rows
        // filed under that number.
        if (!d.bridge) return kNone;
        auto it = rows_of.find(d.devnum);
        return it == rows_of.end() ? kNone : it->second;
    };
    const std::string root_key = key(root);
    const DeviceInfo& root_info = devices.of(root_key, root);

    // Root path costs: the root's messages travel outward from bridge to
    // bridge, and each bridge adds the cost of the port it receives them on.
    auto& cost = topo.root_costs;
    {
        using Item = std::pair<std::int64_t, std::string>;  // cost, lower-case name
        // std::greater puts the lowest cost on top; equal costs come out in name order.
        std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
        std::unordered_set<std::string> settled;
        cost[root_key] = 0;
        queue.push({0, root_key});
        while (!queue.empty()) {
            auto [c, at] = queue.top();
            queue.pop();
            // A device is queued again when a cheaper way to it turns up, so outdated entries
            // remain. The first one taken out has the least cost, and the later ones are dropped
            // here.
            if (!settled.insert(at).second) continue;
            auto toward = rows_toward.find(at);
            if (toward == rows_toward.end()) continue;
            // A device without settings, a router or a host passes nothing on.
            if (const DeviceInfo& d = devices.of(at, at); at != root_key && (!d.bridge || !d.bridge->switch_device))
                continue;
            // These are the rows of other devices that lead to this one, so the cost added belongs
            // to the port receiving the root's messages, not the one sending them.
            for (std::size_t j : toward->second) {
                if (owner[j].empty()) continue;
                // A port cost below 1 counts as 1, so each hop raises the total, and a settled
                // cost cannot be improved later. Say C has a port of cost 100 to the root and one
                // of cost 19 to B, which is itself at 19. C is first given 100, then 19 + 19 = 38
                // once B is settled.
                const std::int64_t via = c + std::max<std::int64_t>(1, in.port_cost(owner[j], links[j].int_name));
                auto it = cost.find(owner_key[j]);
                if (it == cost.end() || via < it->second) {
                    cost[owner_key[j]] = via;
                    queue.push({via, owner_key[j]});
                }
            }
        }
    }
    auto cost_of = [&](const std::string& lower) -> std::optional<std::int64_t> {
        auto it = cost.find(lower);
        if (it == cost.end()) return std::nullopt;
        return it->second;
    };

    // Each bridge's root port: the row on its cheapest way to the root.
    std::unordered_map<std::string, std::size_t> root_port;  // lower-case device -> row
    for (const auto& b : in.bridges) {
        const std::string bk = key(b.devname);
        // Skips the root, a repeated bridge name and a bridge the tree does not reach.
        if (bk == root_key || root_port.count(bk) || !cost.count(bk)) continue;
        std::size_t best = kNoRow;
        std::int64_t best_total = 0;
        // Tells whether row a beats row c. Lower values win throughout, and a later test counts
        // only when all earlier ones are equal. The far device is judged before its port, and this
        // bridge's own port comes last.
        auto better = [&](std::size_t a, std::int64_t ta, std::size_t c, std::int64_t tc) {
            if (ta != tc) return ta < tc;
            const DeviceInfo &ia = far_info(a), &ic = far_info(c);
            if (ia.priority_num != ic.priority_num) return ia.priority_num < ic.priority_num;
            if (ia.mac->empty() != ic.mac->empty()) return !ia.mac->empty();  // a MAC before none
            if (*ia.mac != *ic.mac) return *ia.mac < *ic.mac;
            if (nkey[a] != nkey[c]) return nkey[a] < nkey[c];
            const auto pa = in.port_priority(links[a].next_hop_devname, links[a].next_hop_intname);
            const auto pc = in.port_priority(links[c].next_hop_devname, links[c].next_hop_intname);
            if (pa != pc) return pa < pc;
            if (qkey[a] != qkey[c]) return qkey[a] < qkey[c];
            const auto oa = in.port_priority(b.devname, links[a].int_name);
            const auto oc = in.port_priority(b.devname, links[c].int_name);
            if (oa != oc) return oa < oc;
            return pkey[a] < pkey[c];
        };
        for (std::size_t i : rows_of_device(devices.of(bk, b.devname))) {
            // Only a switch passes the tree on, so a port toward a router or host cannot be a root
            // port.
            if (!far_info(i).bridge || !far_info(i).bridge->switch_device) continue;
            auto far_cost = cost_of(nkey[i]);
            if (!far_cost) continue;
            // Uses the same minimum of 1 as the cost search, so both measure a path alike. For C
            // in the example there, the row to the root totals 0 + 100 and the row to B totals 19
            // + 19 = 38, so the port toward B is chosen.
            const std::int64_t total = *far_cost + std::max<std::int64_t>(1, in.port_cost(b.devname, links[i].int_name));
            if (best == kNoRow || better(i, total, best, best_total)) best = i, best_total = total;
        }
        if (best != kNoRow) root_port.emplace(bk, best);
    }
    auto is_root_port = [&](const std::string& lower_device, std::size_t row) {
        auto it = root_port.find(lower_device);
        return it != root_port.end() && it->second == row;
    };

    // The designated end of a row's link: the root's ports, a switch's ports
    // toward routers and hosts, and between two switches the end of lower
    // root path cost, then lower priority, then lower MAC. A port toward a
    // device without settings is designated on the root only.
    auto designated = [&](std::size_t i) {
        const std::string& ok = owner_key[i];
        if (ok == root_key) return true;
        const DeviceInfo& far = far_info(i);
        if (!far.bridge) return false;
        auto mine = cost_of(ok);
        if (!mine) return false;
        // Tested before the comparisons below so that a root port is not also called designated.
        if (is_root_port(ok, i)) return false;
        const DeviceInfo& me = devices.of(ok, owner[i]);
        if (!me.bridge || !me.bridge->switch_device) return false;  // a router or host sends no tree messages
        if (!far.bridge->switch_device) return true;
        auto theirs = cost_of(nkey[i]);
        if (!theirs) return true;
        // The other end makes the same comparison with the sides exchanged, so both cannot win.
        // With costs 19 and 38 the end at 19 is designated; with 19 on both sides, priority 4096
        // beats 32768. The name decides last, for switches whose MACs are equal or both missing.
        if (*mine != *theirs) return *mine < *theirs;
        if (me.priority_direct != far.priority_direct) return me.priority_direct < far.priority_direct;
        if (*me.mac != *far.mac) return *me.mac < *far.mac;
        return ok < nkey[i];
    };

    // The roles, given in the order the tree is walked: the root's ports in
    // table order, then each bridge outward, its links by neighbour name; a
    // neighbour whose root port faces the bridge gets it there.
    std::unordered_set<std::string> given;
    auto give = [&](StpRole role, const std::string& lower_device, const std::string& lower_port) {
        // A port keeps the first role it is given. The walk can reach a root port twice, from the
        // neighbour and from its own device, and the second offer is ignored.
        if (!given.insert(lower_device + '\n' + lower_port).second) return;
        topo.roles.push_back(std::move(role));
    };
    for (std::size_t i : rows_of_device(root_info)) give(StpRole{true, root, links[i].int_name, false, true}, root_key, pkey[i]);

    struct Visit {
        std::string name, lower;
    };
    std::vector<Visit> order{{root, root_key}};
    std::unordered_set<std::string> seen{root_key};
    auto visit_from = [&](std::size_t at) {
        for (; at < order.size(); ++at) {
            // A copy, because push_back below may move the vector's contents while v is still in
            // use. For the same reason the loop goes by position rather than by iterator.
            const Visit v = order[at];
            for (std::size_t i : rows_of_device(devices.of(v.lower, v.name)))
                if (far_info(i).bridge && cost.count(nkey[i]) && seen.insert(nkey[i]).second)
                    order.push_back({links[i].next_hop_devname, nkey[i]});
        }
    };
    visit_from(0);
    // Costs spread along rows that lead to a device, while the walk follows rows that leave it. A
    // bridge whose link is listed only at its own end therefore has a cost but is missed by the
    // walk; it is added here, along with what lies beyond it.
    for (const auto& b : in.bridges) {
        const std::string bk = key(b.devname);
        if (cost.count(bk) && seen.insert(bk).second) {
            order.push_back({b.devname, bk});
            visit_from(order.size() - 1);
        }
    }
    // Starts at 1 because position 0 is the root, whose ports already have their roles. order no
    // longer grows, so a reference to its elements is enough now.
    for (std::size_t at = 1; at < order.size(); ++at) {
        const Visit& v = order[at];
        // A copy, so that sorting by neighbour name leaves the shared list in table order.
        std::vector<std::size_t> rows = rows_of_device(devices.of(v.lower, v.name));
        std::stable_sort(rows.begin(), rows.end(), [&](std::size_t l, std::size_t r) { return nkey[l] < nkey[r]; });
        for (std::size_t i : rows) {
            if (is_root_port(v.lower, i)) give(StpRole{false, v.name, links[i].int_name, true, false}, v.lower, pkey[i]);
            else if (designated(i)) give(StpRole{false, v.name, links[i].int_name, false, true}, v.lower, pkey[i]);
            // The neighbour's root port on this link.
            auto rp = root_port.find(nkey[i]);
            // The neighbour's root port must lead to this device and be the far end of this very
            // link. Without the interface test, a role could be given on account of a different
            // link between the same two devices.
            if (rp != root_port.end() && owner_key[rp->second] == nkey[i] && nkey[rp->second] == v.lower &&
                qkey[i] == pkey[rp->second])
                give(StpRole{false, links[i].next_hop_devname, links[rp->second].int_name, true, false}, nkey[i],
                     pkey[rp->second]);
        }
    }
    return topo;
}

// ------------------------------------------------------------ root primary

std::optional<std::int64_t> stp_root_primary_priority(const StpInput& in, std::string_view device) {
    constexpr std::int64_t kPrimary = 24576, kStep = 4096;
    const StpBridge* me = in.bridge(device);
    if (!me) return std::nullopt;
    auto [root, mac] = stp_elect_root(in);
    (void)mac;
    if (root.empty()) return std::nullopt;
    // A root at 32768 drops to 24576, while one at 8192 keeps 8192.
    if (iequals(root, device)) return std::min(me->priority, kPrimary);
    // This is the elected root's priority, which need not be the lowest one, since a root flag
    // wins regardless of priority.
    const std::int64_t current = in.priority_num(root);
    // A root at 32768 gives 24576. A root at 24576 is not above that value, so the result is one
    // step lower, 20480. A root at 4096 still gives 0, but one at 0 would need a negative
    // priority, so nothing is returned.
    if (kPrimary < current) return kPrimary;
    if (current - kStep < 0) return std::nullopt;
    return current - kStep;
}

}  // namespace velmora
