// The IPv6 path search and the ping and traceroute commands over it.
//
// The search reads the tables once into memory and walks it depth first: from
// each addressed interface of the start router over its link to the far
// address, then through that router's other addresses as exits, the last exit
// in table order first. A link is open when the far router routes IPv6, both
// ends lie in one prefix and, when the walk's start interface runs a routing
// protocol, both ends run it with matching settings. One visited list spans
// the whole call, so every address is entered at most once.
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

#include "common/marker.h"
#include "common/routesource.h"
#include "common/text.h"
#include "ipv6/address_text.h"
#include "ipv6/ipv6.h"

namespace velmora {

namespace {

struct Row {
    std::string dev_name;
    std::int64_t ref = 0;
    std::string int_name, ip, next_hopip, next_hop_dev, next_hop_intname, next_hopmask, subnet_mask;
    RouteSource nw_protocol = RouteSource::none;  // a stored letter no source has: none
};

std::string key(std::string_view a) { return to_lower(a); }

std::string to_upper(std::string_view a) {
    std::string out(a);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}
std::string if_key(std::int64_t ref, std::string_view int_name) { return std::to_string(ref) + "|" + to_lower(int_name); }

std::string cell(const Stmt& s, int i) {
    if (s.is_null(i)) return {};
    Value v = s.value(i);
    if (auto* n = std::get_if<std::int64_t>(&v)) return std::to_string(*n);
    return s.text(i);
}

// The tables as the search reads them.
struct Snapshot {
    std::vector<Row> joined;                                            // IPV_Info rows of listed devices
    std::unordered_map<std::string, std::vector<std::size_t>> of_device;  // joined rows by device
    std::unordered_map<std::string, std::size_t> joined_by_ip;           // first joined row by address
    std::vector<Row> all;                                                // every IPV_Info row
    std::unordered_map<std::string, std::size_t> all_by_ip;              // first row by address
    std::unordered_map<std::string, std::string> unicast;                // device -> setting
    std::unordered_map<std::string, bool> route_up, eigrp_up;            // (ref, interface) -> status
    std::unordered_map<std::string, std::string> rip_name;
    std::unordered_map<std::string, std::int64_t> ospf_area;
    struct Eigrp {
        std::int64_t as = 0;
        std::string router_id;
        bool running = false;
    };
    std::unordered_map<std::string, Eigrp> eigrp;

    static Snapshot take(App& app);

    const Row* row_of(const std::string& ip) const {
        auto it = all_by_ip.find(key(ip));
        return it == all_by_ip.end() ? nullptr : &all[it->second];
    }
    const Row* joined_row_of(const std::string& ip) const {
        auto it = joined_by_ip.find(key(ip));
        return it == joined_by_ip.end() ? nullptr : &joined[it->second];
    }
    std::vector<const Row*> device_rows(const std::string& device) const {
        std::vector<const Row*> out;
        auto it = of_device.find(key(device));
        if (it != of_device.end())
            for (auto i : it->second) out.push_back(&joined[i]);
        return out;
    }
    bool routes(const std::string& device) const {
        auto it = unicast.find(key(device));
        return it != unicast.end() && it->second == "enable";
    }
    // The two ends of the link of `address` share their prefix.
    bool same_prefix(const std::string& address) const {
        const Row* r = row_of(address);
        return r && ipv6::same_prefix(address, r->subnet_mask, r->next_hopip, r->next_hopmask);
    }
    bool link_ok(RouteSource protocol, const std::string& a, const std::string& b, const std::string& ia,
                 const std::string& ib) const;
};

Snapshot Snapshot::take(App& app) {
    Snapshot s;
    const auto& ts = app.state.tables;
    auto row = [](const Stmt& q, int o) {
        Row r;
        r.ref = q.is_null(o) ? 0 : q.integer(o);
        r.int_name = cell(q, o + 1);
        r.ip = cell(q, o + 2);
        r.next_hopip = cell(q, o + 3);
        r.next_hop_dev = cell(q, o + 4);
        r.next_hop_intname = cell(q, o + 5);
        r.next_hopmask = cell(q, o + 6);
        r.subnet_mask = cell(q, o + 7);
        r.nw_protocol = route_source_of_letter(cell(q, o + 8)).value_or(RouteSource::none);
        return r;
    };
    const char* cols =
        "v.ref, v.int_name, v.ip_fulladd, v.next_hopip, v.next_hop_dev, v.next_hop_intname, v.next_hopmask, "
        "v.subnet_mask, v.nw_protocol";
    {
        Stmt q = app.db.prepare(fmt::format("SELECT {} FROM IPV_Info v ORDER BY v.rowid", cols));
        while (q.next()) {
            s.all.push_back(row(q, 0));
            const Row& r = s.all.back();
            if (!no_address(r.ip)) s.all_by_ip.emplace(key(r.ip), s.all.size() - 1);
        }
    }
    {
        Stmt q = app.db.prepare(fmt::format("SELECT d.dev_name, {} FROM IPV_Info v JOIN {} d ON d.dev_no = v.ref "
                                            "ORDER BY v.rowid, d.rowid",
                                            cols, Db::ident(ts.rout_dev_table)));
        while (q.next()) {
            Row r = row(q, 1);
            r.dev_name = cell(q, 0);
            s.joined.push_back(std::move(r));
            const Row& j = s.joined.back();
            s.of_device[key(j.dev_name)].push_back(s.joined.size() - 1);
            if (!no_address(j.ip)) s.joined_by_ip.emplace(key(j.ip), s.joined.size() - 1);
        }
    }
    {
        Stmt q = app.db.prepare(fmt::format("SELECT * FROM {} WHERE Config_Variable = 'unicast_routing' ORDER BY rowid LIMIT 1",
                                            Db::ident(ts.routervariables_table)));
        if (q.next())
            for (int i = 0; i < q.column_count(); ++i)
                s.unicast.emplace(key(q.column_name(i)), cell(q, i));
    }
    auto status = [&](const std::string& table, std::unordered_map<std::string, bool>& into) {
        Stmt q = app.db.prepare(fmt::format("SELECT ref, int_name, int_status FROM {} ORDER BY rowid", Db::ident(table)));
        while (q.next())
            into.emplace(if_key(q.is_null(0) ? 0 : q.integer(0), cell(q, 1)), !q.is_null(2) && q.integer(2) != 0);
    };
    status(ts.route_ip_table, s.route_up);
    status(ts.eigrp_ip_table, s.eigrp_up);
    {
        Stmt q = app.db.prepare("SELECT ref, int_name, rip_name FROM IPV6_rip_info ORDER BY rowid");
        while (q.next()) s.rip_name.emplace(if_key(q.is_null(0) ? 0 : q.integer(0), cell(q, 1)), cell(q, 2));
    }
    {
        Stmt q = app.db.prepare("SELECT ref, int_name, int_area_num FROM IPV6_OSPF_Info ORDER BY rowid");
        while (q.next())
            s.ospf_area.emplace(if_key(q.is_null(0) ? 0 : q.integer(0), cell(q, 1)), q.is_null(2) ? 0 : q.integer(2));
    }
    {
        Stmt q = app.db.prepare("SELECT ref, int_name, eigrp_num, router_id, shut_down FROM IPV6_eigrp_info ORDER BY rowid");
        while (q.next())
            s.eigrp.emplace(if_key(q.is_null(0) ? 0 : q.integer(0), cell(q, 1)),
                            Eigrp{q.is_null(2) ? 0 : q.integer(2), cell(q, 3), !q.is_null(4) && q.integer(4) != 0});
    }
    return s;
}

bool Snapshot::link_ok(RouteSource protocol, const std::string& a, const std::string& b, const std::string& ia,
                       const std::string& ib) const {
    if (protocol != RouteSource::rip && protocol != RouteSource::eigrp && protocol != RouteSource::ospf) return true;
    const Row* ra = row_of(a);
    if (!ra || ra->nw_protocol != protocol) return false;
    const Row* rb = row_of(b);
    if (!rb || rb->nw_protocol != protocol) return false;
    const std::string ka = if_key(ra->ref, ia), kb = if_key(rb->ref, ib);
    auto up = [](const std::unordered_map<std::string, bool>& m, const std::string& k) {
        auto it = m.find(k);
        return it != m.end() && it->second;
    };
    if (protocol == RouteSource::rip) {
        if (!up(route_up, ka) || !up(route_up, kb)) return false;
        auto name = [&](const std::string& k) {
            auto it = rip_name.find(k);
            return it == rip_name.end() ? std::string() : it->second;
        };
        return name(ka) == name(kb);
    }
    if (protocol == RouteSource::eigrp) {
        if (!up(eigrp_up, ka) || !up(eigrp_up, kb)) return false;
        auto ea = eigrp.find(ka), eb = eigrp.find(kb);
        if (ea == eigrp.end() || eb == eigrp.end()) return false;
        return ea->second.router_id != marker::unassigned && eb->second.router_id != marker::unassigned &&
               ea->second.running && eb->second.running && ea->second.as == eb->second.as;
    }
    auto area = [&](const std::string& k) {
        auto it = ospf_area.find(k);
        return it == ospf_area.end() ? std::int64_t{0} : it->second;
    };
    return area(ka) == area(kb);
}

// The walk's current path: cut just before the first entry equal to an
// address (nothing when it is not there).
void cut_before(std::vector<std::string>& path, const std::string& address) {
    for (std::size_t i = 0; i < path.size(); ++i)
        if (iequals(path[i], address)) {
            path.resize(i);
            return;
        }
}

Ipv6SearchResult search(const Snapshot& s, const std::string& start_device, const std::string& target) {
    Ipv6SearchResult res;
    std::vector<std::string> own;
    std::unordered_set<std::string> own_keys;
    for (const Row* r : s.device_rows(start_device))
        if (!no_address(r->ip)) {
            own.push_back(r->ip);
            own_keys.insert(key(r->ip));
        }
    std::unordered_set<std::string> visited;
    auto seen = [&](const std::string& a) { return visited.count(key(a)) != 0; };
    auto visit = [&](const std::string& a) { visited.insert(key(a)); };
    auto is_target = [&](const std::string& a) { return iequals(a, target); };
    auto holds_target = [&](const std::string& device) {
        for (const Row* r : s.device_rows(device))
            if (is_target(r->ip)) return true;
        return false;
    };
    auto exit_address = [](const std::string& ip, const std::string& next_hop) {
        return !no_address(ip) && !iequals(ip, next_hop);
    };
    auto open = [&](RouteSource protocol, const std::string& near, const std::string& far_ip,
                    const std::string& far_dev, const std::string& near_if, const std::string& far_if,
                    const std::string& prefix_of) {
        if (no_address(far_ip) || own_keys.count(key(far_ip))) return false;
        if (!s.routes(far_dev) || !s.same_prefix(prefix_of)) return false;
        return s.link_ok(protocol, near, far_ip, near_if, far_if);
    };

    std::vector<std::string> path;
    for (const std::string& start : own) {
        const Row* first = s.row_of(start);
        const RouteSource protocol = first ? first->nw_protocol : RouteSource::none;
        if (seen(start)) continue;
        visit(start);
        path.assign(1, start);
        const Row* r = s.joined_row_of(start);
        if (!r) continue;
        const std::string nh = r->next_hopip, nd = r->next_hop_dev;
        res.next_hop_ip = nh;
        res.next_hop_mask = r->next_hopmask;
        if (!open(protocol, start, nh, nd, r->int_name, r->next_hop_intname, nh)) continue;
        visit(nh);
        path.push_back(nh);
        if (is_target(nh) || holds_target(nd)) {
            res.path = path;
            return res;
        }
        std::vector<std::string> stack;
        for (const Row* e : s.device_rows(nd))
            if (exit_address(e->ip, nh)) stack.push_back(e->ip);
        if (stack.empty()) {
            path.clear();
            continue;
        }
        std::ptrdiff_t top = static_cast<std::ptrdiff_t>(stack.size()) - 1;
        while (top >= 0) {
            const std::string x = stack[static_cast<std::size_t>(top)];
            if (seen(x)) {
                cut_before(path, x);
                --top;
                continue;
            }
            visit(x);
            path.push_back(x);
            const Row* xr = s.joined_row_of(x);
            const std::string dnh = xr ? xr->next_hopip : std::string(), dnd = xr ? xr->next_hop_dev : std::string();
            res.deep_next_hop_ip = dnh;
            res.deep_next_hop_device = dnd;
            res.deep_next_hop_mask = xr ? xr->next_hopmask : std::string();
            if (xr && open(protocol, x, dnh, dnd, xr->int_name, xr->next_hop_intname, x)) {
                visit(dnh);
                path.push_back(dnh);
                if (is_target(dnh) || holds_target(dnd)) {
                    res.path = path;
                    return res;
                }
                std::size_t before = stack.size();
                for (const Row* e : s.device_rows(dnd))
                    if (exit_address(e->ip, dnh) && !seen(e->ip)) stack.push_back(e->ip);
                if (stack.size() > before) {
                    top = static_cast<std::ptrdiff_t>(stack.size()) - 1;
                    continue;
                }
            }
            cut_before(path, x);
            --top;
        }
    }
    return res;
}

// What ping and traceroute share: the target, the own-address and loopback
// answer, and the search.
struct Attempt {
    std::string target;
    bool at_once = false;  // an own address or the loopback
    Ipv6SearchResult result;
};

// Records the search's path in the path record the IPv4 commands share: the
// path as path 1, and the hop values the search examined last.
void record(PathState& p, const Ipv6SearchResult& r) {
    p.next_hop_ip = r.next_hop_ip;
    p.next_hop_mask = r.next_hop_mask;
    p.deep_next_hop_ip = r.deep_next_hop_ip;
    p.deep_next_hop_device = r.deep_next_hop_device;
    p.deep_next_hop_mask = r.deep_next_hop_mask;
    if (!r.found()) return;
    p.candidate_path = r.path;
    p.duplicate_path = false;
    p.path_hops = r.path;
    p.path_hops.emplace_back();
    p.path_ends.push_back(static_cast<int>(r.path.size()));
}

Attempt attempt(App& app, const LineWords& words) {
    Attempt a;
    a.target = ipv6::expand_address(words.at(2));
    const std::string& device = app.state.device.current_device;
    PathState& p = app.state.path;
    p.target_ip = a.target;
    p.source_device = p.path_start_device = device;
    const Snapshot s = Snapshot::take(app);
    const bool routing = s.routes(device);
    for (const Row& r : s.joined) {
        if (routing && !no_address(r.ip) && iequals(r.dev_name, device) && iequals(r.ip, a.target)) {
            a.at_once = true;
            break;
        }
        if (ipv6::is_loopback_form(a.target)) {
            a.at_once = true;
            break;
        }
    }
    if (!a.at_once) {
        p.begin_series();
        p.prefix_start = p.prefix_end = 0;
        a.result = search(s, device, a.target);
        record(p, a.result);
        p.clear_trace_hops();
    }
    return a;
}

std::string unreachable(const std::string& target, const std::string& typed) {
    return "Trying " + (target.empty() ? typed : target) + "\r\n% Destination unreachable; gateway or host down";
}

}  // namespace

Ipv6SearchResult ipv6_path_search(App& app, const std::string& start_device, const std::string& target) {
    return search(Snapshot::take(app), start_device, target);
}

bool cmd_ping_ipv6(App& app, const LineWords& words, std::string& target_ip) {
    Attempt a = attempt(app, words);
    target_ip = a.target;
    app.state.path.reachable = a.at_once || a.result.found();
    return app.state.path.reachable;
}

void cmd_traceroute_ipv6(App& app, const LineWords& words) {
    Attempt a = attempt(app, words);
    constexpr const char* kTimes = "1000 msec 8 msec 4 msec";
    std::string& out = app.state.line.output_text;
    if (a.at_once) {
        out = "\r\nType escape sequence to abort.\r\nTracing route to  " + a.target + " " + kTimes;
        return;
    }
    if (!a.result.found()) {
        out = unreachable(a.target, words.expanded[2]);
        return;
    }
    // One line per router passed, by the address it was entered at (the
    // path holds the start address, then each router's entry and exit in
    // turn); the last router answers from the target itself.
    std::vector<std::string> hops;
    for (std::size_t i = 1; i < a.result.path.size(); i += 2) hops.push_back(to_upper(a.result.path[i]));
    const std::string target = to_upper(a.target);
    if (hops.empty()) hops.push_back(target);
    hops.back() = target;
    out = "\r\nType escape sequence to abort.\r\nTracing route to " + target + ", " + kTimes + " ";
    for (std::size_t i = 0; i < hops.size(); ++i) out += fmt::format("\r\n{} {} ,{}", i + 1, hops[i], kTimes);
}

}  // namespace velmora
