// Route maps: route-map opens an entry (map name, sequence, permit or deny)
// of the console's router, or opens it again when the router has it, the
// match and set lines of route-map mode fill the clauses of that entry, and
// show route-map prints every entry of the router. Route maps are kept and
// shown; nothing applies them to routes.
#include <fmt/format.h>

#include "common/text.h"
#include "routing/routing.h"
#include "routing/rtcommon.h"
#include "show/show.h"

namespace velmora {

using namespace rt;

// Keywords are read from the expanded words, so a keyword typed short or in
// capitals counts as written out; names and numbers are taken as typed.
void cmd_route_map(App& app, const LineWords& words) {
    const auto& w = words.typed;
    if (w.size() < 2) return;
    const std::string& device = app.state.device.current_device;
    auto& open = app.state.routing.open_route_maps;
    // A line that adds no entry opens none: the clauses that follow change
    // nothing rather than an entry opened before.
    open.erase(device);
    if (words.expanded[0] != "route-map" || w.size() < 4) return;
    auto seq = whole_number(w[3]);
    if (!seq) return;
    as_unit(app, [&] {
        const std::int64_t me = bgp_dev_ref(app, device);
        const std::int64_t permit = w[2] == "permit" ? 1 : 0;
        // The same map and sequence again is that entry, its action as now typed.
        if (app.db.exec("UPDATE rout_map_tbl SET permit = ?1 WHERE routmap_name = ?2 AND seq_num = ?3 AND ref = ?4",
                        {permit, w[1], *seq, me}) == 0)
            run(app, "INSERT INTO rout_map_tbl (routmap_name, seq_num, permit, ref) VALUES (?1, ?2, ?3, ?4)",
                {w[1], *seq, permit, me});
        open[device] = RouteMapEntry{w[1], *seq};
    });
}

namespace {

struct ClauseForm {
    const char* w0;
    const char* w1;
    const char* w2;   // third keyword, or nullptr when the value is the third word
    const char* column;
    bool number;
};

// The column names below are the only ones that reach the statement.
constexpr ClauseForm kForms[] = {
    {"match", "ip", "address", "acclist_num", true},
    {"match", "metric", nullptr, "metric", true},
    {"match", "ip", "next-hop", "nexthop_ipadd", false},
    {"match", "interface", nullptr, "int_name", false},
    {"set", "interface", nullptr, "intname_set", false},
    {"set", "ip", "next-hop", "nexthop_ipaddset", false},
    {"set", "metric", nullptr, "metric_set", false},
    {"set", "weight", nullptr, "weight_set", false},
    {"set", "local-preference", nullptr, "localpref_set", false},
};

}  // namespace

void cmd_route_map_clause(App& app, const LineWords& words) {
    const auto& w = words.typed;
    const auto& W = words.expanded;
    if (w.size() < 2) return;
    const std::string& device = app.state.device.current_device;
    auto it = app.state.routing.open_route_maps.find(device);
    if (it == app.state.routing.open_route_maps.end()) return;
    const RouteMapEntry entry = it->second;
    for (const ClauseForm& f : kForms) {
        if (W[0] != f.w0 || W[1] != f.w1) continue;
        if (f.w2 && (w.size() < 3 || W[2] != f.w2)) continue;
        const std::size_t at = f.w2 ? 3 : 2;
        if (w.size() <= at) return;
        Value value = w[at];
        if (f.number) {
            // An access list may be named: the name is kept as typed.
            if (auto n = whole_number(w[at])) value = *n;
        }
        as_unit(app, [&] {
            Stmt& s = app.db.cached(fmt::format(
                "UPDATE rout_map_tbl SET {} = ?1 WHERE routmap_name = ?2 AND seq_num = ?3 AND ref = ?4", f.column));
            s.bind_all({value, entry.name, entry.sequence, bgp_dev_ref(app, device)});
            s.run();
            s.reset();
        });
        return;
    }
}

std::vector<std::string> route_map_lines(App& app) {
    // Every entry of the router: the maps in the order they were made, each
    // map's entries by sequence number.
    auto r = rows(app,
                  "SELECT m.routmap_name, m.nexthop_ipadd, m.int_name, m.acclist_num, m.metric, m.intname_set, "
                  "m.nexthop_ipaddset, m.metric_set, m.weight_set, m.localpref_set, m.permit, m.seq_num FROM "
                  "rout_map_tbl m JOIN (SELECT routmap_name AS name, MIN(rowid) AS first FROM rout_map_tbl WHERE ref = ?1 "
                  "GROUP BY routmap_name) f ON f.name = m.routmap_name WHERE m.ref = ?1 "
                  "ORDER BY f.first, m.seq_num, m.rowid",
                  {bgp_dev_ref(app, app.state.device.current_device)});
    std::vector<std::string> out;
    for (const auto& m : r) {
        const bool permit = whole_number(m[10]).value_or(0) != 0;
        out.insert(out.end(), {
        "route-map " + m[0] + ", " + (permit ? "permit" : "deny") + ", sequence " + m[11],
        "  Match clauses:",
        "    ip address (access-lists): " + m[3],
        "    Metric " + m[4],
        "    ip next-hop " + m[1],
        "    interface " + m[2],
        "  Set clauses:",
        "    interface " + m[5],
        "    ip nexthop " + m[6],
        "    Metric " + m[7],
        "    weight " + m[8],
        "    local preference " + m[9],
        });
    }
    return out;
}

void show_route_map(App& app, ShowRun& run) {
    run.scratch.open();
    for (const auto& l : route_map_lines(app)) run.scratch.print(l);
}

}  // namespace velmora
