// ping ipv6 and traceroute ipv6 over the routers' IPv6 route tables.
//
// A packet at a router is delivered when the router holds the target on an
// interface that carries IPv6. Otherwise it leaves by the router's route
// for the target (the longest prefix): a connected prefix hands it to the
// interface on that link that holds the target, whatever that router's
// routing settings; a learned route to the neighbour the route names. A
// router that does not route IPv6 forwards nothing: it only sends its own
// packets onto its links. The echo counts only when the reply, sent from the
// target's router to the address the echo left by, finds its way back by the
// same rules.
#include <fmt/format.h>

#include "common/text.h"
#include "ipv6/address_text.h"
#include "ipv6/ipv6.h"
#include "rib/snapcache.h"

namespace velmora {

namespace {

std::string to_upper(std::string_view a) {
    std::string out(a);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Where a packet went: the addresses it passed (the address it left the
// first router by, then for each router the address it entered at and, when
// it went on, the one it left by), whether it reached the target and at
// which router.
struct Walk {
    bool arrived = false;
    std::vector<std::string> path;
    std::string device;
    std::string source;  // the address the packet left the first router by
};

const Ipv6Interface* on_link(const Ipv6RouteTables& t, const Ipv6Interface& exit, const Ipv6Address& target) {
    if (exit.segment < 0) return nullptr;
    for (const Ipv6Interface* f : t.on_segment(exit.segment))
        if (f->router != exit.router && f->address == target) return f;
    return nullptr;
}

Walk walk(const Ipv6RouteTables& t, std::string here, const Ipv6Address& target) {
    Walk w;
    // Each router is passed at most once on a path that gets anywhere.
    const std::size_t limit = t.snapshot().ipv6.rows.size() + 1;
    for (std::size_t step = 0; step <= limit; ++step) {
        for (const Ipv6Interface* f : t.interfaces_of(here))
            if (f->address == target) {
                w.arrived = true;
                w.device = here;
                if (w.source.empty()) w.source = f->row->address;
                return w;
            }
        const Ipv6RouteTable& table = t.of(here);
        const Ipv6Interface* exit = nullptr;
        const Ipv6Interface* next = nullptr;
        if (table.routing) {
            const Ipv6Route* r = table.lookup(target);
            if (!r) return w;
            exit = r->exit;
            next = r->next ? r->next : on_link(t, *exit, target);
        } else {
            if (step > 0) return w;
            for (const Ipv6Interface* f : t.interfaces_of(here))
                if (f->prefix.holds(target)) {
                    exit = f;
                    break;
                }
            if (!exit) return w;
            next = on_link(t, *exit, target);
        }
        if (!next) return w;
        if (w.source.empty()) w.source = exit->row->address;
        w.path.push_back(exit->row->address);
        w.path.push_back(next->row->address);
        here = next->row->dev_name;
    }
    return w;
}

}  // namespace

std::vector<std::string> ipv6_echo(const Ipv6RouteTables& t, const std::string& device, const std::string& target) {
    auto address = parse_ipv6(target);
    if (!address) return {};
    Walk there = walk(t, device, *address);
    if (!there.arrived || there.path.empty()) return {};
    auto source = parse_ipv6(there.source);
    if (!source) return {};
    Walk back = walk(t, there.device, *source);
    if (!back.arrived || !iequals(back.device, device)) return {};
    return there.path;
}

namespace {

// What ping and traceroute share: the target, the own-address and loopback
// answer, and the echo.
struct Attempt {
    std::string target;
    bool at_once = false;  // an own address or the loopback
    Ipv6SearchResult result;
};

// Leaves the echo's next hops in the state the reachability commands share;
// the path itself is the result's.
void record(PathState& p, const Ipv6SearchResult& r) {
    p.next_hop_ip = r.next_hop_ip;
    p.next_hop_mask = r.next_hop_mask;
    p.deep_next_hop_ip = r.deep_next_hop_ip;
    p.deep_next_hop_device = r.deep_next_hop_device;
    p.deep_next_hop_mask = r.deep_next_hop_mask;
}

Ipv6SearchResult search(const Ipv6RouteTables& t, const std::string& device, const std::string& target) {
    Ipv6SearchResult res;
    res.path = ipv6_echo(t, device, target);
    if (res.path.size() > 1) res.next_hop_ip = res.path[1];
    return res;
}

Attempt attempt(App& app, const LineWords& words) {
    Attempt a;
    a.target = ipv6::expand_address(words.at(2));
    const std::string& device = app.state.device.current_device;
    PathState& p = app.state.path;
    p.target_ip = a.target;
    p.source_device = p.path_start_device = device;
    const auto kept = kept_network(app);
    const Ipv6RouteTables& t = kept->routes6;
    // The loopback answers on a network with IPv6 interface rows; an own
    // address while its interface carries IPv6.
    if (ipv6::is_loopback_form(a.target) && !kept->net.ipv6.rows.empty()) a.at_once = true;
    if (auto own = parse_ipv6(a.target))
        for (const Ipv6Interface* f : t.interfaces_of(device))
            if (f->address == *own) a.at_once = true;
    if (!a.at_once) {
        a.result = search(t, device, a.target);
        record(p, a.result);
    }
    return a;
}

std::string unreachable(const std::string& target, const std::string& typed) {
    return "Trying " + (target.empty() ? typed : target) + "\r\n% Destination unreachable; gateway or host down";
}

}  // namespace

Ipv6SearchResult ipv6_path_search(App& app, const std::string& start_device, const std::string& target) {
    return search(kept_network(app)->routes6, start_device, target);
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
