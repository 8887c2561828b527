// Routes redistributed into a protocol.
#include <algorithm>
#include <memory>
#include <unordered_map>

#include "rib/graph.h"
#include "rib/snapshot.h"

namespace velmora {

using namespace rib;

namespace {

int proto_of(RouteSource s) {
    return s == RouteSource::rip ? kRip : s == RouteSource::ospf ? kOspf : s == RouteSource::eigrp ? kEigrp : -1;
}

// OSPF area type of a router interface: "S" stub, "T" without summaries.
std::string area_type(const NetworkSnapshot& net, const RIf& f) {
    const InterfaceRow* o = net.ospf.by_ip(f.row->ip);
    return o ? o->int_area_type : std::string();
}

}  // namespace

// The redistributions that hold, and per destination the rules that offer
// it: a rule offers the redistributing router's own routes of the source
// protocol (its connected networks the protocol runs on included), or the
// static routes typed there that it keeps. Gathered once per snapshot, so
// that a router's table looks at the destinations only, not at every
// router's table again.
const Redistributed& RouteTables::Impl::redistributed_routes() const {
    if (redistributed) return *redistributed;
    auto out = std::make_unique<Redistributed>();
    std::unordered_map<int, int> by_dev_no;
    for (std::size_t i = 0; i < routers.size(); ++i)
        if (auto no = net.dev_no_of(routers[i].name)) by_dev_no.emplace(*no, static_cast<int>(i));
    // The rules of each redistributing router, in order.
    std::unordered_map<int, std::vector<int>> of_source;
    std::vector<int> sources;
    for (std::size_t line = 0; line < net.redistributions.size(); ++line) {
        const auto& rd = net.redistributions[line];
        const bool from_static = rd.from == RouteSource::static_route;
        const int into = proto_of(rd.into), from = from_static ? -1 : proto_of(rd.from);
        if (into < 0 || (!from_static && (from < 0 || into == from))) continue;
        auto it = by_dev_no.find(rd.dev_no);
        if (it == by_dev_no.end()) continue;
        auto& list = of_source[it->second];
        if (list.empty()) sources.push_back(it->second);
        list.push_back(static_cast<int>(out->rules.size()));
        out->rules.push_back({line, it->second, into, from});
    }
    std::unordered_map<std::uint64_t, int> destination_of;  // the other destinations
    std::vector<int> destination_of_network(prefixes.size(), -1);
    std::vector<std::vector<int>> offers;  // by destination: (rule) pairs gathered per source
    for (int source : sources) {
        const Router& rs = routers[static_cast<std::size_t>(source)];
        const std::vector<int>& rules = of_source[source];
        std::vector<Prefix> typed;
        if (auto it = net.static_routes.find(net.dev_no_of(rs.name).value_or(-1)); it != net.static_routes.end())
            for (const StaticRoute& t : it->second)
                if (t.destination) typed.push_back(*t.destination);
        // The router's own routes are looked at once here and not kept: a
        // table asked for works out its own again, so that a command asking
        // for a few tables holds only those.
        Candidates& own = scratch.redistributing;
        internal_routes(source, own);
        auto gather = [&](const Route& r, int network) {
            const Prefix& prefix = r.prefix;
            // The static default route (ip route 0.0.0.0 0.0.0.0, kept as the
            // router's default gateway) goes with the typed ones.
            const bool typed_static = r.source == RouteSource::static_route &&
                                      (prefix == Prefix{0, 0} ||
                                       std::find(typed.begin(), typed.end(), prefix) != typed.end());
            int* destination = nullptr;
            for (int k : rules) {
                const Redistributed::Rule& rule = out->rules[static_cast<std::size_t>(k)];
                bool take = false;
                if (rule.from < 0) {
                    take = typed_static && !(rule.into == kOspf && prefix.mask == 0);
                } else {
                    static constexpr RouteSource kOwn[] = {RouteSource::rip, RouteSource::ospf, RouteSource::eigrp};
                    take = r.source == kOwn[rule.from];
                    if (r.source == RouteSource::connected)
                        for (const RIf& f : rs.ifs) take = take || (f.prefix == prefix && f.runs[rule.from]);
                }
                if (!take) continue;
                if (!destination) {
                    destination = network >= 0 ? &destination_of_network[static_cast<std::size_t>(network)]
                                               : &destination_of.try_emplace(prefix_key(prefix), -1).first->second;
                    if (*destination < 0) {
                        *destination = static_cast<int>(out->destinations.size());
                        out->destinations.push_back(prefix);
                        out->network_of.push_back(network);
                        out->offered_by.emplace_back();
                    }
                }
                auto& runs = out->offered_by[static_cast<std::size_t>(*destination)];
                if (!runs.empty() && runs.back().first + runs.back().second == k)
                    ++runs.back().second;
                else
                    runs.emplace_back(k, 1);
            }
        };
        // The routers' networks by their number, the other destinations
        // after them: the order of the destinations changes no table.
        for (std::size_t network = 0; network < own.slot.size(); ++network)
            if (const int slot = own.slot[network]; slot >= 0)
                gather(own.routes[static_cast<std::size_t>(slot)], static_cast<int>(network));
        for (const auto& [key, slot] : own.other)
            if (slot >= 0) gather(own.routes[static_cast<std::size_t>(slot)], -1);
    }
    // The offers of a destination in the order of the redistributions.
    for (auto& list : out->offered_by) std::sort(list.begin(), list.end());
    redistributed = std::move(out);
    return *redistributed;
}

// Routes other routers redistribute into a protocol this router runs:
// the source protocol's networks (or the static routes typed there) at
// the redistributing router, reached over the receiving protocol's
// adjacencies, with the metric the redistribution gives them.
//   RIP    the given metric one hop from that router, one more for each
//          further hop, none past 15; without a metric the hops alone.
//   EIGRP  distance 170, the composite of the seed metric's bandwidth
//          and delay taken on along the path (its lowest bandwidth, the
//          delays added); without a seed the path's own composite.
//   OSPF   type 2 externals of the given metric, 20 without one; stub
//          areas take none, and no default route is handed to OSPF.
// Static routes redistributed into RIP or EIGRP include the router's static
// default route, which the receivers take as their gateway of last resort.
// A network keeps the better route (rib/route.h); of two as good the one
// offered first (in the order of the redistributions) stays. A network the
// router holds at a distance below every external's is passed over.
void RouteTables::Impl::external_routes(int index, Candidates& best) const {
    if (net.redistributions.empty()) return;
    const Router& me = routers[static_cast<std::size_t>(index)];
    static constexpr RouteSource kExternal[] = {RouteSource::rip, RouteSource::ospf_external,
                                                RouteSource::eigrp_external};
    int lowest_external = default_distance(kExternal[0]);
    for (RouteSource s : kExternal) lowest_external = std::min(lowest_external, default_distance(s));

    // The protocols this router takes externals by.
    bool takes[kProtocols] = {false, false, false};
    {
        bool runs[kProtocols] = {false, false, false}, normal_area = false;
        for (const RIf& f : me.ifs) {
            for (int p = 0; p < kProtocols; ++p) runs[p] = runs[p] || f.runs[p];
            if (f.runs[kOspf]) {
                const std::string type = area_type(net, f);
                normal_area = normal_area || (type != "S" && type != "T");
            }
        }
        for (int p = 0; p < kProtocols; ++p) takes[p] = runs[p] && (p != kOspf || normal_area);
    }
    if (!takes[kRip] && !takes[kOspf] && !takes[kEigrp]) return;
    // A router holding every network a table may hold at a distance below
    // every external's takes none: the redistributing routers' own routes
    // need not be worked out.
    {
        bool all_held = true;
        for (std::size_t pid = 0; all_held && pid < best.slot.size(); ++pid) {
            const int slot = best.slot[pid];
            all_held = slot >= 0 && best.routes[static_cast<std::size_t>(slot)].distance < lowest_external;
        }
        for (const Prefix& p : destinations().others) {
            if (!all_held) break;
            auto o = best.other.find(prefix_key(p));
            all_held = o != best.other.end() && o->second >= 0 &&
                       best.routes[static_cast<std::size_t>(o->second)].distance < lowest_external;
        }
        if (all_held) return;
    }
    const Redistributed& offered = redistributed_routes();
    if (offered.rules.empty()) return;

    // Each rule at this router, worked out when first needed: its metric and
    // first hop, or none.
    std::vector<RuleAtRouter>& at = scratch.rules;
    std::vector<int>& worked = scratch.rules_worked;
    if (at.size() != offered.rules.size()) at.assign(offered.rules.size(), RuleAtRouter{});
    const std::vector<Reach>* paths[kProtocols] = {nullptr, nullptr, nullptr};
    auto work_out = [&](int k) -> const RuleAtRouter& {
        RuleAtRouter& a = at[static_cast<std::size_t>(k)];
        if (a.state != 0) return a;
        worked.push_back(k);
        a.state = -1;
        const Redistributed::Rule& rule = offered.rules[static_cast<std::size_t>(k)];
        const int into = rule.into;
        if (rule.source == index || !takes[into]) return a;
        if (!paths[into]) paths[into] = &reach_kept(index, static_cast<Proto>(into));
        const Reach& path = (*paths[into])[static_cast<std::size_t>(rule.source)];
        if (path.cost.dist == kInfinite || path.first < 0) return a;
        const auto& rd = net.redistributions[rule.line];
        // The metric of the routes at this router; none when RIP's is
        // past its reach.
        std::uint64_t metric = 0;
        if (into == kRip) {
            // A metric of 0 is none; past 15 it reaches no one.
            const std::uint64_t given = rd.metric && *rd.metric > 0 ? static_cast<std::uint64_t>(*rd.metric) : 1;
            if (given > 15 || given + path.cost.dist - 1 > 15) return a;
            metric = given + path.cost.dist - 1;
        } else if (into == kOspf) {
            metric = rd.metric && *rd.metric >= 0 ? static_cast<std::uint64_t>(*rd.metric) : 20;
        } else if (rd.bandwidth && *rd.bandwidth > 0 && rd.delay && *rd.delay >= 0) {
            // The figures as the command takes them, at most 2^32 - 1.
            auto figure = [](std::int64_t v) {
                return std::min<std::uint64_t>(static_cast<std::uint64_t>(v), 0xffffffffu);
            };
            metric = eigrp_composite(std::min(figure(*rd.bandwidth), path.cost.min_bw),
                                     figure(*rd.delay) * 10 + path.cost.delay);
        } else {
            metric = path.cost.dist;
        }
        a.state = 1;
        a.first = path.first;
        a.metric = static_cast<std::uint32_t>(std::min<std::uint64_t>(metric, 0xffffffffu));
        return a;
    };

    for (std::size_t d = 0; d < offered.destinations.size(); ++d) {
        const Prefix& prefix = offered.destinations[d];
        // The route held so far; one at a lower distance than any external
        // stays.
        int* slot = nullptr;
        if (const int network = offered.network_of[d]; network >= 0) {
            slot = &best.slot[static_cast<std::size_t>(network)];
        } else if (auto o = best.other.find(prefix_key(prefix)); o != best.other.end()) {
            slot = &o->second;
        }
        if (slot && *slot >= 0 && best.routes[static_cast<std::size_t>(*slot)].distance < lowest_external) continue;
        for (const auto& [first, count] : offered.offered_by[d]) {
            for (int k = first; k < first + count; ++k) {
                const RuleAtRouter& a = work_out(k);
                if (a.state < 0) continue;
                const int into = offered.rules[static_cast<std::size_t>(k)].into;
                Route ext;
                ext.prefix = prefix;
                ext.source = kExternal[into];
                ext.distance = default_distance(ext.source);
                ext.metric = a.metric;
                if (!slot) slot = &slot_of(best, prefix);
                if (*slot >= 0 && !better(ext, best.routes[static_cast<std::size_t>(*slot)])) continue;
                ext.via.push_back(first_hop(index, static_cast<Proto>(into), a.first));
                offer_in(best, *slot, std::move(ext), Ties::keep_first);
            }
        }
    }
    for (int k : worked) at[static_cast<std::size_t>(k)] = RuleAtRouter{};
    worked.clear();
}

}  // namespace velmora
