// BGP: the sessions that form, and what each router holds by BGP.
#include <algorithm>
#include <map>

#include "common/marker.h"
#include "common/text.h"
#include "rib/bgpview.h"
#include "rib/graph.h"
#include "rib/snapshot.h"

namespace velmora {

using namespace rib;

std::optional<BgpSession> RouteTables::Impl::bgp_session(std::string_view device, std::string_view address) const {
    const BgpView& bgp = net.bgp;
    const std::int64_t me = bgp.ref_of(device);
    const BgpNeighbor n = bgp.neighbour(me, address);
    if (!n.configured || n.shutdown) return std::nullopt;
    BgpSession s;
    s.mine = bgp.link_to(me, address);
    if (!s.mine || no_address(s.mine->ip) || no_address(s.mine->next_hop_devname))
        return std::nullopt;
    s.peer_ref = bgp.ref_of(s.mine->next_hop_devname);
    if (s.peer_ref == 0) return std::nullopt;
    s.far = bgp.interface_at(s.peer_ref, address);
    if (!s.far) return std::nullopt;
    // Both ends of the link carry packets, as the link rule judges them.
    const InterfaceRow* here = route_row(device, s.mine->int_name);
    const InterfaceRow* there = route_row(s.mine->next_hop_devname, s.far->int_name);
    if (!here || !there || !line_up(*here) || !line_up(*there)) return std::nullopt;
    const std::int64_t own = bgp.own_as(me), peer_as = bgp.own_as(s.peer_ref);
    if (peer_as == 0 || peer_as != n.as) return std::nullopt;
    const BgpNeighbor back = bgp.neighbour(s.peer_ref, s.mine->ip);
    if (!back.configured || back.shutdown || back.as != own) return std::nullopt;
    s.peer = s.mine->next_hop_devname;
    s.internal = own == peer_as;
    return s;
}

// What BGP gives the routers. Each router that runs BGP holds the networks
// its bgp network statements take in (those whose interfaces carry
// packets), with or without a session, and announces them over its
// established sessions; to a neighbour in
// another AS it passes on every network it holds by BGP, its own AS put
// before the path, and a neighbour whose AS is already on the path takes
// nothing; to a neighbour in its own AS only its own networks. Of the
// offers of a network a router keeps the one of the greatest neighbour
// weight, then of the shortest AS path, then from another AS, then from
// the neighbour typed first. The offers are passed on until nothing
// changes.
const BgpRibs& RouteTables::Impl::bgp_tables() const {
    if (bgp_ribs) return *bgp_ribs;
    auto ribs = std::make_unique<BgpRibs>();
    const std::size_t n = routers.size();
    ribs->speakers.resize(n);
    ribs->best.resize(n);
    bool sessions = false;
    for (std::size_t i = 0; i < n; ++i) {
        const Router& me = routers[i];
        const std::int64_t ref = net.bgp.ref_of(me.name);
        if (ref == 0) continue;
        BgpSpeaker& sp = ribs->speakers[i];
        sp.as = net.bgp.own_as(ref);
        // Without neighbours no session forms.
        for (const std::string& address : net.bgp.neighbours.empty() ? std::vector<std::string>()
                                                                      : net.bgp.neighbour_addresses(ref)) {
            const auto session = bgp_session(me.name, address);
            if (!session) continue;
            BgpPeer peer;
            for (const RIf& f : me.ifs)
                if (iequals(f.row->int_name, session->mine->int_name)) peer.exit = &f;
            auto at = router_index.find(to_lower(session->peer));
            if (!peer.exit || at == router_index.end()) continue;
            peer.router = at->second;
            peer.address = address;
            peer.internal = session->internal;
            peer.weight = net.bgp.neighbour(ref, address).weight;
            sp.peers.push_back(std::move(peer));
        }
        for (std::size_t k : net.bgp.rows_of(ref)) {
            const BgpInterfaceRow& row = net.bgp.rows[k];
            if (!row.runs) continue;  // a network on an interface that is down is in no table
            auto ip = parse_ipv4(row.ip);
            auto prefix = Prefix::of(row.ip, row.mask);
            if (!ip || !prefix) continue;
            for (const RIf& g : me.ifs)
                if (g.ip == *ip && g.prefix == *prefix &&
                    std::find(sp.own.begin(), sp.own.end(), g.prefix_id) == sp.own.end())
                    sp.own.push_back(g.prefix_id);
        }
        sessions = sessions || !sp.peers.empty();
    }

    std::vector<BgpPath>& paths = ribs->paths;
    std::map<std::pair<std::int64_t, int>, int> path_index;  // (as, rest) -> path
    auto prepend = [&](std::int64_t as, int rest) {
        auto [it, fresh] = path_index.try_emplace({as, rest}, static_cast<int>(paths.size()));
        if (fresh) paths.push_back({as, rest, rest < 0 ? 1 : paths[static_cast<std::size_t>(rest)].length + 1});
        return it->second;
    };
    auto on_path = [&](int path, std::int64_t as) {
        for (; path >= 0; path = paths[static_cast<std::size_t>(path)].rest)
            if (paths[static_cast<std::size_t>(path)].as == as) return true;
        return false;
    };
    auto length = [&](int path) { return path < 0 ? 0 : paths[static_cast<std::size_t>(path)].length; };
    auto preferred = [&](const BgpChoice& a, const BgpChoice& b) {
        if (!b.held) return true;
        if (a.weight != b.weight) return a.weight > b.weight;
        if (length(a.path) != length(b.path)) return length(a.path) < length(b.path);
        if (a.internal != b.internal) return !a.internal;
        return a.peer < b.peer;
    };
    // Each router's own networks, and nothing more.
    auto announce = [&](std::vector<std::vector<BgpChoice>>& out) {
        out.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            const BgpSpeaker& sp = ribs->speakers[i];
            if (sp.peers.empty() && sp.own.empty()) continue;
            out[i].assign(prefixes.size(), BgpChoice{});
            for (int pid : sp.own) {
                BgpChoice& c = out[i][static_cast<std::size_t>(pid)];
                c.held = c.own = true;
            }
        }
    };
    std::vector<std::vector<BgpChoice>> held, next;
    // A router lists its own networks whether or not a session forms.
    announce(held);
    if (!sessions) {
        ribs->best = std::move(held);
        bgp_ribs = std::move(ribs);
        return *bgp_ribs;
    }
    // Each round a network goes one session further; paths are bounded
    // by the ASes, the rounds by the routers.
    for (std::size_t round = 0; round <= 2 * n + 1; ++round) {
        announce(next);
        for (std::size_t v = 0; v < n; ++v) {
            const BgpSpeaker& sv = ribs->speakers[v];
            for (std::size_t k = 0; k < sv.peers.size(); ++k) {
                const BgpPeer& link = sv.peers[k];
                const auto& offers = held[static_cast<std::size_t>(link.router)];
                const std::int64_t their_as = ribs->speakers[static_cast<std::size_t>(link.router)].as;
                for (std::size_t pid = 0; pid < offers.size(); ++pid) {
                    const BgpChoice& e = offers[pid];
                    BgpChoice& mine = next[v][pid];
                    if (!e.held || mine.own || (link.internal && !e.own)) continue;
                    if (!link.internal && on_path(e.path, sv.as)) continue;
                    BgpChoice offer;
                    offer.held = true;
                    offer.internal = link.internal;
                    offer.weight = link.weight;
                    offer.peer = static_cast<int>(k);
                    offer.path = link.internal ? e.path : prepend(their_as, e.path);
                    if (preferred(offer, mine)) mine = offer;
                }
            }
        }
        const bool settled = next == held;
        std::swap(held, next);
        if (settled) break;
    }
    ribs->best = std::move(held);
    bgp_ribs = std::move(ribs);
    return *bgp_ribs;
}

// The networks the router holds by BGP, each by the neighbour it kept
// (distance 20 from another AS, 200 from its own, metric 0, one path);
// a source of a lower distance keeps the network.
void RouteTables::Impl::bgp_routes(int index, Candidates& best) const {
    static constexpr int kInternalDistance = 200;
    const BgpRibs& ribs = bgp_tables();
    const auto& held = ribs.best[static_cast<std::size_t>(index)];
    const BgpSpeaker& me = ribs.speakers[static_cast<std::size_t>(index)];
    for (std::size_t pid = 0; pid < held.size(); ++pid) {
        const BgpChoice& c = held[pid];
        if (!c.held || c.own) continue;
        const BgpPeer& peer = me.peers[static_cast<std::size_t>(c.peer)];
        Route r;
        r.prefix = prefixes[pid];
        r.source = RouteSource::bgp;
        r.distance = c.internal ? kInternalDistance : default_distance(r.source);
        r.via.push_back(Hop{&peer.address, peer.exit->row, &routers[static_cast<std::size_t>(peer.router)].name});
        offer(best, std::move(r), Ties::keep_first);
    }
}

}  // namespace velmora
