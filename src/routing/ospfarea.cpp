// OSPF stub areas and virtual links.
#include <fmt/format.h>

#include "common/text.h"
#include "rib/snapcache.h"
#include "routing/routing.h"
#include "routing/rtcommon.h"

namespace velmora {

using namespace rt;

namespace {

// The tab keeps the two names apart, so two different pairs of routers cannot run together into
// one text.
constexpr char kPendingSeparator = '\t';

// The order of the names carries meaning: the router that typed the command comes first. R1 stores
// R1, tab, R2; when R2 answers, it looks for the entry with its peer in front and finds that same
// text.
std::string pending_entry(const std::string& from, const std::string& to) {
    return from + kPendingSeparator + to;
}

}  // namespace

// Returns the message to show, or empty text. Area 0 is turned down before anything is written.
std::string cmd_ospf_area_stub(App& app, int area, const std::string& type) {
    if (area == 0) return "Backbone area(Area 0) cannot be set as stub type";
    as_unit(app, [&] {
        const std::string& device = app.state.device.current_device;
        auto no = dev_no(app, device);
        // A device without a number leaves the unit with no row changed, and the command still
        // returns empty text.
        if (!no) return;
        const std::string ospf_ip = tbl(app, "ospf_ip");
        run(app, fmt::format("UPDATE {} SET int_area_type = ?1 WHERE int_area_num = ?2 AND ref = ?3", ospf_ip),
            {type, area, *no});
        // Rows whose next hop is this router hold their own copy of the area type. It is changed
        // in the same unit as the router's own rows so that the two stay in step.
        run(app, fmt::format("UPDATE {} SET nxt_int_area_type = ?1 WHERE nxt_int_area_num = ?2 AND next_hop_devname = ?3",
                             ospf_ip),
            {type, area, device});
    });
    return "";
}

// A link needs the command on both routers: the first call only records a pending entry, the
// matching call from the other end writes the tables. Only a stub area yields a message; the other
// failed checks return empty text and leave the state as it was.
std::string cmd_ospf_area_virtual_link(App& app, int area, const std::string& router_id) {
    const std::string ospf_ip = tbl(app, "ospf_ip");
    const std::string rout_dev = tbl(app, "rout_dev");
    const std::string& me = app.state.device.current_device;

    // A stub area carries no virtual link.
    if (integer(app,
                fmt::format("SELECT 1 FROM {} WHERE int_area_num = ?1 AND int_area_type IN ('S', 'T') LIMIT 1", ospf_ip),
                {area}))
        return "Stub areas cannot act as transit areas";

    // Asked twice with different names, for this router and then for the peer, since both must
    // have an interface in the transit area.
    const std::string in_area = fmt::format(
        "SELECT 1 FROM {} i JOIN {} d ON d.dev_no = i.ref WHERE d.dev_name = ?1 AND i.int_area_num = ?2 LIMIT 1", ospf_ip,
        rout_dev);
    if (!integer(app, in_area, {me, area})) return "";

    // The far end: another router whose router id is the typed address.
    const auto kept = kept_network(app);
    std::string peer;
    for (const auto& r : rows(app, fmt::format("SELECT dev_name FROM {} ORDER BY rowid", rout_dev), {}))
        if (!iequals(r[0], me) && kept->routes.router_id(r[0], RouteSource::ospf) == router_id) {
            peer = r[0];
            break;
        }
    if (peer.empty()) return "";
    if (!integer(app, in_area, {peer, area})) return "";

    // One of the two routers must reach the backbone.
    auto backbone = rows(app,
                         fmt::format("SELECT d.dev_name FROM {} i JOIN {} d ON d.dev_no = i.ref "
                                     "WHERE (d.dev_name = ?1 OR d.dev_name = ?2) AND i.int_area_num = 0 "
                                     "ORDER BY i.rowid LIMIT 1",
                                     ospf_ip, rout_dev),
                         {peer, me});
    if (backbone.empty()) return "";
    // If both routers have an interface in area 0, the one with the earlier row counts as the
    // backbone end.
    const std::string backbone_router = backbone[0][0];

    auto& pending = app.state.routing.pending_virtual_links;
    const std::string wanted = pending_entry(peer, me);
    // The list's size stands for "not found", as no valid index can equal it.
    std::size_t found = pending.size();
    for (std::size_t i = 0; i < pending.size(); ++i)
        if (pending[i] == wanted) {
            found = i;
            break;
        }
    if (found == pending.size()) {
        // The first end: it waits for the other one.
        if (pending.empty() || !pending.back().empty()) pending.emplace_back();
        // The last slot is free at this point: either it was already empty or the line above has
        // just added one.
        pending.back() = pending_entry(me, peer);
        return "";
    }

    // The second end: the link takes effect.
    as_unit(app, [&] {
        // The end that is not the backbone router has its areas marked. With R2 in areas 0 and 1
        // and R3 in areas 1 and 2, R3 is chosen and areas 1 and 2 become connected.
        const std::string other = (backbone_router == peer) ? me : peer;
        std::vector<std::int64_t> done;
        for (const auto& r : rows(app,
                                  fmt::format("SELECT i.int_area_num FROM {} i JOIN {} d ON d.dev_no = i.ref "
                                              "WHERE d.dev_name = ?1 AND i.int_area_num IS NOT NULL ORDER BY i.rowid",
                                              ospf_ip, rout_dev),
                                  {other})) {
            auto n = whole_number(r[0]);
            if (!n || *n == 0 || *n == -1) continue;
            const std::int64_t x = *n;
            bool seen = false;
            for (auto d : done) seen = seen || d == x;
            if (seen) continue;
            done.push_back(x);
            // The update goes by area number alone, so it reaches the rows of every router in that
            // area, not just those of the two ends.
            run(app, fmt::format("UPDATE {} SET con_to_backbone = 1 WHERE int_area_num = ?1", ospf_ip), {x});
            run(app, fmt::format("UPDATE {} SET nxt_con_to_backbone = 1 WHERE nxt_int_area_num = ?1", ospf_ip), {x});
        }
        const std::string ospf_dev = tbl(app, "ospf_dev");
        // Each end stores the other's router id: this router the typed one, the peer this router's
        // own.
        run(app,
            fmt::format("UPDATE {} SET virtual_link = 1, transit_area = ?1, vlink_to_router = ?2 WHERE dev_name = ?3",
                        ospf_dev),
            {area, router_id, me});
        const std::string my_id = kept->routes.router_id(me, RouteSource::ospf);
        run(app,
            fmt::format("UPDATE {} SET virtual_link = 1, transit_area = ?1, vlink_to_router = ?2 WHERE dev_name = ?3",
                        ospf_dev),
            {area, my_id, peer});
        // The index is still good because nothing has touched the list since the search. An
        // emptied list gets one blank slot back.
        pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(found));
        if (pending.empty()) pending.emplace_back();
    });
    return "";
}

}  // namespace velmora
