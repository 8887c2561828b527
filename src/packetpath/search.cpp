// The IPv4 path search: first-hop exits, the first arrival, the walk of the
// exit stack through deeper devices, dead ends with their default gateway or
// static route, the two gateway walkers and the recording of a found path.
//
// One call is one depth-first search. Addresses taken stay visited for the
// whole call; every stage that reaches the target records the current path
// (at most one path per call) and ends the call.
#include <unordered_set>

#include "common/app.h"
#include "common/text.h"
#include "packetpath/console.h"
#include "packetpath/packetpath.h"

namespace velmora {

namespace {

constexpr const char* kInbound = "inbound_check";
constexpr const char* kOutbound = "outbound_check";

// "", "UA" and "NA" are no address (exact, as the tables write them).
bool no_address(const std::string& ip) { return ip.empty() || ip == "UA" || ip == "NA"; }
bool unaddressed(const std::string& ip) { return ip.empty() || ip == "UA"; }
bool contains(const std::vector<std::string>& list, const std::string& v) {
    for (const auto& x : list)
        if (x == v) return true;
    return false;
}

struct Permits {
    bool std = true, ext = true, named = true;
    bool all() const { return std && ext && named; }
};

// The services of the other areas, with the answers of empty tables when an
// area has not plugged in.
struct Services {
    App& app;
    const NetworkSnapshot& net;
    const PathServices& hooks;

    Permits acl(const std::string& address, const std::string& destination, const char* direction) const {
        Permits p;
        const std::string dir = direction;
        if (hooks.acl_std_check) p.std = hooks.acl_std_check(app, net, address, dir);
        if (hooks.acl_ext_check) p.ext = hooks.acl_ext_check(app, net, address, destination, dir);
        if (hooks.named_acl_check) p.named = hooks.named_acl_check(app, net, address, destination, dir);
        return p;
    }
    bool nat_status_of_device(const std::string& d) const {
        return hooks.nat_status_of_device && hooks.nat_status_of_device(app, net, d);
    }
    std::vector<std::string> nat_translate_hosts(const std::string& d) const {
        return hooks.nat_translate_hosts ? hooks.nat_translate_hosts(app, net, d) : std::vector<std::string>{};
    }
    bool nat_outside_state(const std::string& d) const {
        if (hooks.nat_outside_state) return hooks.nat_outside_state(app, net, d);
        PathState& ps = app.state.path;
        ps.nat_device_flag = false;
        ps.nat_source_flag = false;
        ps.nat_outside_flag = true;
        return false;
    }
    bool nat_outside_global_match(const std::string& a, const std::string& m, const std::string& t,
                                  const std::string& d) const {
        return hooks.nat_outside_global_match && hooks.nat_outside_global_match(app, net, a, m, t, d);
    }
};

class Search {
public:
    Search(App& app, const NetworkSnapshot& net)
        : app_(app), ps_(app.state.path), net_(net), sv_{app, net, app.hooks.path},
          router_console_(pp::console_kind(app.state) == kRouter) {}

    void run();

private:
    App& app_;
    PathState& ps_;
    const NetworkSnapshot& net_;
    Services sv_;
    const bool router_console_;
    // The first-hop exits are the translated exits of a NAT start router:
    // each is left through, as a router console's exit is.
    bool translated_ = false;

    // ------------------------------------------------ state of one call
    std::vector<std::string> start_device_addresses_;
    std::vector<std::string> visited_;
    std::unordered_set<std::string> visited_set_;
    // The accepted first-hop exit whose next hop is not taken (yet): it
    // counts as visited until the next accepted exit replaces it.
    std::string tentative_;
    std::vector<std::string> current_path_;
    std::vector<std::string> exit_stack_;  // live entries 0 .. top
    std::string exit_device_, next_hop_device_, next_hop_protocol_;
    std::string gateway_device_, static_device_;
    bool link_ok_ = true;
    Permits inbound_, outbound_;
    AreaSide a1_, a2_;
    int reference_as_ = 0, next_as_ = 0;
    bool ended_ = false;  // the call ends (recorded, duplicate, loop, walk reached)

    // -------------------------------------------------------------- helpers
    bool visited(const std::string& a) const { return visited_set_.count(a) != 0 || (!a.empty() && a == tentative_); }
    void visit(const std::string& a) {
        visited_.push_back(a);
        visited_set_.insert(a);
    }
    bool trace_hop(const std::string& a) const { return a == ps_.trace_current_hop || a == ps_.trace_prev_hop; }
    bool own_address(const std::string& a) const {
        return contains(start_device_addresses_, a) || contains(ps_.source_addresses, a);
    }
    int top() const { return static_cast<int>(exit_stack_.size()) - 1; }
    void pop() {
        if (!exit_stack_.empty()) exit_stack_.pop_back();
    }
    // Appends to the current path, over its last entry when that is empty.
    void append(const std::string& a) {
        if (!current_path_.empty() && current_path_.back().empty())
            current_path_.back() = a;
        else
            current_path_.push_back(a);
    }
    // Cuts the current path at the first entry equal to `a` (the entries
    // before it stay); an empty result is held as one empty entry.
    void cut_at(const std::string& a) {
        for (std::size_t i = 0; i < current_path_.size(); ++i)
            if (current_path_[i] == a) {
                current_path_.resize(i);
                break;
            }
        if (current_path_.empty()) current_path_.assign(1, std::string());
    }
    bool runs_on_arrival_protocol(const std::string& ip) const {
        return !ps_.path_protocol.empty() && next_hop_protocol_ == ps_.path_protocol &&
               ip_runs_protocol(net_, ps_, next_hop_protocol_, ip);
    }
    // One of the three ways a hop address reaches the target.
    bool reach(const std::string& ip, bool nat_outside_ok) const {
        return (ip == ps_.target_ip && !ps_.nat_source_flag && !ps_.nat_device_flag) ||
               (nat_outside_ok && ps_.nat_device_flag) || (ip == ps_.target_ip && ps_.nat_outside_flag);
    }
    // NAT verdict of a hop address on a device (nat_outside_state and the match).
    bool nat_outside_ok(const std::string& ip, const std::string& mask, const std::string& device) {
        if (!sv_.nat_outside_state(device)) return true;
        return !unaddressed(ip) && sv_.nat_outside_global_match(ip, mask, ps_.target_ip, device);
    }
    // Layer 2 of an interface row beyond the first hop: a frame-relay serial
    // needs its layer 2 up, an ISDN BRI too.
    bool layer2_up(const InterfaceRow& r) const {
        std::string name = to_lower(r.int_name);
        if (name.find("serial") != std::string::npos) {
            const InterfaceDetail* d = net_.detail(r.dev_name, r.int_name);
            if (d && iequals(d->encap_short, "framerelay")) return r.l2_frame;
            return true;
        }
        if (name.find("isdnbri") != std::string::npos) return r.l2_isdn;
        return true;
    }
    static AreaSide own_side(const InterfaceRow& r) {
        return {r.int_area_num, r.int_area_type, r.con_to_backbone, r.virtual_link};
    }
    static AreaSide far_side(const InterfaceRow& r) {
        return {r.nxt_int_area_num, r.nxt_int_area_type, r.nxt_con_to_backbone, r.virtual_link};
    }
    std::string next_hop_protocol_of(const std::string& ip) const {
        const std::string& p = ps_.path_protocol;
        if (p != "o" && p != "r" && p != "e") return {};
        const InterfaceView* v = net_.view_named(ps_.path_table);
        const InterfaceRow* r = v ? v->by_ip(ip) : nullptr;
        return r ? r->nw_protocol : std::string();
    }

    // --------------------------------------------------------------- stages
    std::vector<std::string> first_hop_exits();
    void fix_path_protocol(const std::string& exit);
    void try_first_hop(const std::string& exit);
    void first_arrival();
    void deep_walk();
    void after_target_test(const std::vector<const InterfaceRow*>& rows, const std::string& arrival);
    struct Gateway {
        std::string address, device;
        bool usable = false;
    };
    Gateway judge_default_gateway(const std::string& device);
    Gateway judge_static_route(const std::string& device);
    bool gateway_link_test(const std::string& device, const std::string& address) const;
    void walk_gateways(bool back, std::string walk_address, std::string walk_device, std::string& from_device);
    bool walk_permits(const std::string& device_before, const std::string& arrival) const;
    void record();
};

// ------------------------------------------------------------------ recording

void Search::record() {
    ended_ = true;
    const int start = std::max(ps_.prefix_start, 0);
    const int end = std::min(ps_.prefix_end, static_cast<int>(ps_.path_hops.size()));
    std::vector<std::string> prefix;
    int left_out = 0;
    for (int i = start; i < end; ++i) {
        const std::string& h = ps_.path_hops[static_cast<std::size_t>(i)];
        if (h == ps_.target_ip)
            ++left_out;
        else
            prefix.push_back(h);
    }
    std::vector<std::string>& cand = ps_.candidate_path;
    cand = prefix;
    cand.insert(cand.end(), current_path_.begin(), current_path_.end());
    cand.resize(cand.size() + static_cast<std::size_t>(left_out));

    // A path that comes back to an address of its prefix loops.
    for (const auto& p : prefix)
        if (contains(current_path_, p)) return;

    // Duplicates are compared path by path, trailing empty entries aside.
    auto trimmed = [](std::vector<std::string>::const_iterator b, std::vector<std::string>::const_iterator e) {
        while (e != b && (e - 1)->empty()) --e;
        return std::vector<std::string>(b, e);
    };
    const std::vector<std::string> mine = trimmed(cand.begin(), cand.end());
    ps_.duplicate_path = false;
    for (int k = 1; k <= ps_.path_count(); ++k) {
        auto b = ps_.path_hops.begin() + ps_.path_ends[static_cast<std::size_t>(k) - 1];
        auto e = ps_.path_hops.begin() + ps_.path_ends[static_cast<std::size_t>(k)];
        if (trimmed(b, e) == mine) {
            ps_.duplicate_path = true;
            return;
        }
    }

    // Written over the spare slot, which follows the path again.
    ps_.path_hops.pop_back();
    ps_.path_hops.insert(ps_.path_hops.end(), cand.begin(), cand.end());
    ps_.path_hops.emplace_back();
    ps_.path_ends.push_back(static_cast<int>(ps_.path_hops.size()) - 1);
}

// ------------------------------------------------------------ start of a call

std::vector<std::string> Search::first_hop_exits() {
    const std::string& start = ps_.path_start_device;
    if (sv_.nat_status_of_device(start)) {
        // The translated exits, those that name an interface.
        translated_ = true;
        std::vector<std::string> out;
        for (auto& a : sv_.nat_translate_hosts(start))
            if (net_.route.by_ip(a)) out.push_back(a);
        return out;
    }
    const bool continuation = !ps_.trace_prev_hop.empty();
    const bool from_source = iequals(start, ps_.source_device);
    std::vector<std::string> out;
    for (const InterfaceRow* r : net_.route.of_device(start)) {
        if (unaddressed(r->ip) || trace_hop(r->ip) || !r->int_status) continue;
        if (continuation && (ps_.path_protocol.empty() || ps_.path_protocol != next_hop_protocol_ ||
                             !ip_runs_protocol(net_, ps_, next_hop_protocol_, r->ip)))
            continue;
        if (from_source && contains(ps_.path_hops, r->ip)) continue;
        out.push_back(r->ip);
    }
    return out;
}

void Search::run() {
    if (!ps_.trace_prev_hop.empty()) next_hop_protocol_ = next_hop_protocol_of(ps_.next_hop_ip);
    start_device_addresses_ = assigned_addresses(net_, ps_.path_start_device);
    const std::vector<std::string> exits = first_hop_exits();
    for (const std::string& exit : exits) {
        try_first_hop(exit);
        if (ended_) return;
        exit_stack_.clear();
    }
}

void Search::fix_path_protocol(const std::string& exit) {
    auto letter = [](const InterfaceRow* r) { return r && !r->nw_protocol.empty() && r->nw_protocol != "d"; };
    const std::string& console = pp::console_device(app_.state);
    if (const InterfaceRow* r = net_.route.by_ip(exit); letter(r)) {
        ps_.path_protocol = r->nw_protocol;
        ps_.path_table = net_.route.table;
    } else if (const InterfaceRow* o = net_.ospf.by_ip(exit); letter(o)) {
        ps_.path_protocol = o->nw_protocol;
        ps_.path_table = net_.ospf.table;
    } else if (std::string dr = default_route_marker(net_, console); !dr.empty()) {
        ps_.path_protocol = dr;
    } else if (std::string sr = static_route_marker(net_, console); !sr.empty()) {
        ps_.path_protocol = sr;
    } else if (const InterfaceRow* e = net_.eigrp.by_ip(exit); letter(e)) {
        ps_.path_protocol = e->nw_protocol;
        ps_.path_table = net_.eigrp.table;
    }
}

// ------------------------------------------------------------- the first hop

void Search::try_first_hop(const std::string& exit) {
    // Values of an exit are its own: nothing carries over from the one before.
    link_ok_ = true;
    a1_ = a2_ = AreaSide{};
    reference_as_ = next_as_ = 0;
    exit_stack_.clear();

    if (router_console_) ps_.packet_source_ip = exit;
    inbound_ = Permits{};
    if (!router_console_) inbound_ = sv_.acl(exit, ps_.target_ip, kInbound);
    if (ps_.path_protocol.empty()) fix_path_protocol(exit);
    const bool exit_visited = visited(exit);

    // The exit's row in the path protocol's tables; an exit without one is refused.
    const std::string& p = ps_.path_protocol;
    const InterfaceRow* row = net_.protocol_view(p).by_ip(exit);
    if (!row) return;
    if (p == "e") reference_as_ = net_.eigrp_as_of_device(ps_.path_start_device);
    const bool ospf_row = p != "r" && p != "e";
    AreaSide exit_own, exit_far;
    if (ospf_row) {
        exit_own = own_side(*row);
        exit_far = far_side(*row);
    }

    // Layer 2 of the exit: a frame-relay serial needs the target's interface
    // on frame relay too, with the same LMI type, and its layer 2 up.
    const std::string name = to_lower(row->int_name);
    if (name.find("serial") != std::string::npos) {
        if (const InterfaceDetail* d = net_.detail(row->dev_name, row->int_name)) {
            const bool exit_fr = iequals(d->encap_short, "framerelay");
            const bool target_fr = iequals(encap_of_address(net_, ps_), "framerelay");
            if (exit_fr && target_fr)
                link_ok_ = iequals(d->lmi_type, lmi_type_of_address(net_, ps_)) && row->l2_frame;
            else if (exit_fr != target_fr)
                link_ok_ = false;
        }
    } else if (name.find("isdnbri") != std::string::npos) {
        link_ok_ = row->l2_isdn;
    }
    if (exit_visited || !inbound_.std || !link_ok_) return;
    tentative_ = exit;
    current_path_.assign(1, exit);

    // The next hop: the far end of the exit's link, or for a switch or host
    // console the exit itself, where the packet enters the start router.
    const InterfaceRow* route_row = net_.route.by_ip(exit);
    if (!route_row) return;
    exit_device_ = route_row->dev_name;
    const bool leaves = router_console_ || translated_;
    if (leaves) {
        next_hop_device_ = route_row->next_hop_devname;
        ps_.next_hop_ip = route_row->next_hopip;
        ps_.next_hop_mask = route_row->next_hopmask;
        inbound_ = sv_.acl(ps_.next_hop_ip, ps_.target_ip, kInbound);
    } else {
        next_hop_device_ = route_row->dev_name;
        ps_.next_hop_ip = exit;
        ps_.next_hop_mask = route_row->mask;
    }
    const std::string& nh = ps_.next_hop_ip;
    bool nh_up = false, subnet_ok = true;
    if (!no_address(nh)) {
        next_hop_protocol_ = next_hop_protocol_of(nh);
        nh_up = interface_is_up(net_, nh);
        if (leaves) subnet_ok = link_subnet_matches(net_, nh);
    }
    const bool own_start = leaves && contains(start_device_addresses_, nh);
    const bool own_source = leaves && contains(ps_.source_addresses, nh);
    if (p == "e") next_as_ = net_.eigrp_as_of_device(next_hop_device_);
    const bool taken = link_ok_ && !no_address(nh) && !trace_hop(nh) && nh_up && !own_source && subnet_ok &&
                       !own_start && exit_far.num == exit_own.num && next_as_ == reference_as_;
    if (!taken) return;

    visit(exit);
    tentative_.clear();
    visit(nh);
    current_path_ = {exit, nh};
    a1_ = exit_far;  // the arrival side of the first arrival
    first_arrival();
    if (!ended_) deep_walk();
}

// ---------------------------------------------------------- the first arrival

void Search::first_arrival() {
    const std::string& nh = ps_.next_hop_ip;
    const bool nat_ok = nat_outside_ok(nh, ps_.next_hop_mask, next_hop_device_);
    if (inbound_.all() && reach(nh, nat_ok)) return record();

    const std::string& p = ps_.path_protocol;
    std::vector<const InterfaceRow*> rows;
    for (const InterfaceRow* r : net_.protocol_view(p).of_device(next_hop_device_))
        if (r->ip != nh) rows.push_back(r);
    if (p == "e" && !rows.empty()) reference_as_ = net_.eigrp_as_of_device(rows.front()->dev_name);
    const bool gateway_path = p == "dr" || p == "sr";

    // The target among the device's other interfaces.
    for (const InterfaceRow* r : rows) {
        if (unaddressed(r->ip)) continue;
        const bool runs = gateway_path || runs_on_arrival_protocol(r->ip);
        const bool up = interface_is_up(net_, r->ip);
        const bool area_ok = p != "o" || area_crossing_allowed(a1_, own_side(*r));
        const bool nat_ok_r = nat_outside_ok(r->ip, r->mask, r->dev_name);
        if (runs && up && area_ok && inbound_.all() && reach(r->ip, nat_ok_r)) return record();
    }

    // Onward exits: a default-gateway or static-route path has none.
    std::vector<std::string> onward;
    for (const InterfaceRow* r : rows) {
        if (unaddressed(r->ip) || is_unassigned_word(r->ip) || r->ip == nh || trace_hop(r->ip)) continue;
        const bool area_ok = p != "o" || area_crossing_allowed(a1_, own_side(*r));
        if (runs_on_arrival_protocol(r->ip) && interface_is_up(net_, r->ip) && area_ok && inbound_.all())
            onward.push_back(r->ip);
    }

    const Gateway gateway = judge_default_gateway(next_hop_device_);
    const Gateway route = judge_static_route(next_hop_device_);
    if (!onward.empty()) {
        exit_stack_ = std::move(onward);
        return;
    }
    // A dead end: its default gateway first, else its static route.
    const Gateway* via = gateway.usable ? &gateway : route.usable ? &route : nullptr;
    if (!via) {
        exit_stack_.clear();
        current_path_.assign(1, std::string());
        return;
    }
    ps_.reachable = false;
    walk_gateways(false, via->address, via->device, next_hop_device_);
    if (ps_.reachable) ended_ = true;
}

// ----------------------------------------------------------- gateways, routes

bool Search::gateway_link_test(const std::string& device, const std::string& address) const {
    if (is_unassigned_word(address)) return false;
    for (const InterfaceRow* r : net_.route.of_device(device))
        if (r->next_hopip == address && r->next_hopip != "UA") return link_subnet_matches(net_, address);
    return false;
}

Search::Gateway Search::judge_default_gateway(const std::string& device) {
    Gateway g;
    auto value = net_.default_gateway_of(device);
    if (!value) return g;
    g.address = *value;
    const bool up = !is_unassigned_word(g.address) && interface_is_up(net_, g.address);
    if (const InterfaceRow* owner = net_.route.by_ip(g.address)) gateway_device_ = owner->dev_name;
    g.device = gateway_device_;
    g.usable = !visited(g.address) && !is_unassigned_word(g.address) && !iequals(g.device, exit_device_) &&
               !own_address(g.address) && up && gateway_link_test(device, g.address);
    return g;
}

Search::Gateway Search::judge_static_route(const std::string& device) {
    Gateway g;
    const StaticRoute* route = net_.first_static_route_of(device);
    if (!route) return g;
    g.address = route->nexthop_ipadd;
    const bool ua = iequals(g.address, "UA");
    const bool up = !ua && interface_is_up(net_, g.address);
    if (const InterfaceRow* owner = net_.route.by_ip(g.address)) static_device_ = owner->dev_name;
    g.device = static_device_;
    const bool link = !ua && gateway_link_test(device, g.address);
    g.usable = !ua && !visited(g.address) && !iequals(g.device, exit_device_) && !own_address(g.address) && up &&
               link && ip_in_network(ps_.target_ip, route->dest_ipadd, route->dest_mask);
    return g;
}

// A walker follows default gateways from device to device. It ends when the
// target is met (recorded, reachable set), at a device with onward
// interfaces (handed back on the exit stack) or at a dead end. A gateway met
// twice in one walk is a dead end, so a ring of gateways ends.
void Search::walk_gateways(bool back, std::string walk_address, std::string walk_device, std::string& from_device) {
    const std::string& p = ps_.path_protocol;
    std::string device_before = from_device;
    std::unordered_set<std::string> followed{walk_address};
    auto dead_end = [&] {
        if (!back) {
            exit_stack_.clear();
            current_path_.assign(1, std::string());
        } else if (ps_.walk_mode == "all_int_down" && !exit_stack_.empty()) {
            const std::string e = exit_stack_.back();
            pop();
            cut_at(e);
        }
    };
    while (true) {
        // The access lists on the way in: the outbound lists of the interface
        // of the device before that leads to the arrival, and the inbound
        // lists of the arrival itself.
        if (!walk_permits(device_before, walk_address)) return dead_end();
        if (walk_address == ps_.target_ip) {
            ps_.reachable = true;
            record();
            return;
        }
        // The arrival: its protocol letter and, on OSPF paths, its area.
        std::string arrival_letter;
        if (p == "r" || p == "o" || p == "e") arrival_letter = next_hop_protocol_of(walk_address);
        AreaSide arrival;
        if (p == "o")
            if (const InterfaceRow* a = net_.ospf.by_ip(walk_address)) arrival = own_side(*a);
        const std::vector<const InterfaceRow*> rows = (p == "o" ? net_.ospf : net_.route).of_device(walk_device);

        auto up_of = [&](const InterfaceRow* r) { return !unaddressed(r->ip) && interface_is_up(net_, r->ip); };
        auto runs_of = [&](const InterfaceRow* r) {
            return !unaddressed(r->ip) && !p.empty() && p == arrival_letter &&
                   ip_runs_protocol(net_, ps_, arrival_letter, r->ip);
        };
        // The walkers' crossing has no virtual-link case.
        auto area_of = [&](const InterfaceRow* r) {
            if (p != "o") return true;
            if (!arrival.num || !r->nxt_int_area_num || *arrival.num == *r->nxt_int_area_num) return true;
            return arrival.type != "T" && arrival.backbone && r->nxt_con_to_backbone;
        };
        for (const InterfaceRow* r : rows)
            if (r->ip == ps_.target_ip && up_of(r) && area_of(r) && (!back || runs_of(r))) {
                ps_.reachable = true;
                record();
                return;
            }
        std::vector<std::string> onward;
        for (const InterfaceRow* r : rows)
            if (!unaddressed(r->ip) && !is_unassigned_word(r->ip) && !trace_hop(r->ip) && runs_of(r) && up_of(r) &&
                area_of(r))
                onward.push_back(r->ip);

        // The gateway of the device the walk stands on.
        bool followable = false;
        std::string gateway;
        if (net_.has_default_gateway_column(walk_device)) {
            gateway = net_.default_gateway_of(walk_device).value_or("");
            from_device = walk_device;
            if (const InterfaceRow* owner = net_.route.by_ip(gateway)) walk_device = owner->dev_name;
            followable = !is_unassigned_word(gateway) && gateway != "<>" && !visited(gateway) &&
                         !iequals(walk_device, device_before) && !own_address(gateway) &&
                         interface_is_up(net_, gateway) && !trace_hop(gateway) &&
                         gateway_link_test(from_device, gateway) && !followed.count(gateway);
        }

        if (!onward.empty()) {
            if (back) {
                exit_stack_.insert(exit_stack_.end(), onward.begin(), onward.end());
            } else {
                exit_stack_ = std::move(onward);
            }
            return;
        }
        if (followable) {
            device_before = from_device;
            walk_address = gateway;
            followed.insert(gateway);
            continue;
        }
        return dead_end();
    }
}

bool Search::walk_permits(const std::string& device_before, const std::string& arrival) const {
    for (const InterfaceRow* r : net_.route.of_device(device_before))
        if (r->next_hopip == arrival) {
            if (!sv_.acl(r->ip, ps_.target_ip, kOutbound).all()) return false;
            break;
        }
    return sv_.acl(arrival, ps_.target_ip, kInbound).all();
}

// ------------------------------------------------------- the walk of the stack

void Search::deep_walk() {
    const std::string& p = ps_.path_protocol;
    const InterfaceView& view = net_.protocol_view(p);
    while (!ended_ && !exit_stack_.empty()) {
        const std::string x = exit_stack_.back();
        outbound_ = sv_.acl(x, ps_.target_ip, kOutbound);
        const InterfaceRow* xrow = view.by_ip(x);
        link_ok_ = xrow && layer2_up(*xrow);

        // An exit found visited on top has been explored: it is finished.
        if (visited(x)) {
            if (contains(current_path_, x)) cut_at(x);
            pop();
            continue;
        }
        visit(x);
        append(x);
        if (!link_ok_) {
            cut_at(x);
            pop();
            continue;
        }

        // The link from x to its next hop n.
        if (p == "o") {
            a1_ = own_side(*xrow);
            a2_ = far_side(*xrow);
        }
        if (p == "e") next_as_ = net_.eigrp_as_of_device(xrow->next_hop_devname);
        ps_.deep_next_hop_device = xrow->next_hop_devname;
        ps_.deep_next_hop_ip = xrow->next_hopip;
        ps_.deep_next_hop_mask = xrow->next_hopmask;
        const std::string n = ps_.deep_next_hop_ip;
        const bool valid = !no_address(n);
        const bool up = !unaddressed(n) && interface_is_up(net_, n);
        if (valid) next_hop_protocol_ = next_hop_protocol_of(n);
        const bool subnet_ok = valid && link_subnet_matches(net_, x);
        const bool followed = valid && !trace_hop(n) && up && !own_address(n) && subnet_ok && outbound_.all() &&
                              next_as_ == reference_as_ && a1_.num == a2_.num;
        if (!followed) {
            // A refused link drops its exit; one without a next hop is
            // finished by the next pass, which finds it visited.
            if (valid) {
                pop();
                if (!current_path_.empty()) current_path_.pop_back();
                if (current_path_.empty()) current_path_.assign(1, std::string());
            }
            continue;
        }

        // The arrival at n.
        visit(n);
        append(n);
        const InterfaceRow* arrival_row = net_.route.by_ip(n);
        link_ok_ = !arrival_row || layer2_up(*arrival_row);
        a1_ = a2_;
        inbound_ = sv_.acl(n, ps_.target_ip, kInbound);
        const std::string& device = ps_.deep_next_hop_device;
        const std::vector<const InterfaceRow*> rows = view.of_device(device);
        if (p == "e") reference_as_ = net_.eigrp_as_of_device(device);

        // The target among the interfaces of the device reached.
        for (const InterfaceRow* r : rows) {
            bool runs = false, r_up = false;
            if (!unaddressed(r->ip)) {
                runs = runs_on_arrival_protocol(r->ip);
                r_up = interface_is_up(net_, r->ip);
            }
            AreaSide side = a1_;
            if (p == "o") side = own_side(*r);
            const bool area_ok = area_crossing_allowed(a1_, side);
            const bool nat_ok = nat_outside_ok(r->ip, r->mask, r->dev_name);
            const bool place_ok = r->ip != n ? area_ok : a1_.num == side.num;
            if (reach(r->ip, nat_ok) && runs && r_up && link_ok_ && place_ok && (inbound_.all() || n == ps_.target_ip))
                return record();
        }
        after_target_test(rows, n);
    }
}

// What follows a failed target test at a device beyond the first arrival:
// its onward exits, or the dead end (the arrival itself, the default
// gateway, or backing off).
void Search::after_target_test(const std::vector<const InterfaceRow*>& rows, const std::string& n) {
    const std::string& p = ps_.path_protocol;
    std::vector<std::string> onward;
    for (const InterfaceRow* r : rows) {
        if (unaddressed(r->ip) || is_unassigned_word(r->ip) || r->ip == n || trace_hop(r->ip) || visited(r->ip))
            continue;
        const bool area_ok = p != "o" || area_crossing_allowed(a1_, own_side(*r));
        if (inbound_.all() && area_ok && interface_is_up(net_, r->ip) && runs_on_arrival_protocol(r->ip))
            onward.push_back(r->ip);
    }
    const std::string& device = ps_.deep_next_hop_device;
    const Gateway gateway = judge_default_gateway(device);
    if (!onward.empty()) {
        exit_stack_.insert(exit_stack_.end(), onward.begin(), onward.end());
        return;
    }

    // A dead end: the arrival address may be the target itself.
    const bool up = !unaddressed(n) && interface_is_up(net_, n);
    const InterfaceRow* arrival_row = net_.route.by_ip(n);
    const bool l2 = !arrival_row || layer2_up(*arrival_row);
    const bool nat_ok = nat_outside_ok(n, ps_.deep_next_hop_mask, device);
    if (l2 && up && reach(n, nat_ok)) return record();
    if (gateway.usable) {
        ps_.reachable = false;
        ps_.walk_mode = "all_int_down";
        walk_gateways(true, gateway.address, gateway.device, next_hop_device_);
        if (ps_.reachable) ended_ = true;
        return;
    }
    // Back off: the exit that led here is dropped.
    if (!exit_stack_.empty()) {
        const std::string e = exit_stack_.back();
        pop();
        cut_at(e);
    }
}

}  // namespace

void search_ip_paths(App& app, const NetworkSnapshot& net) {
    Search search(app, net);
    search.run();
}

}  // namespace velmora
