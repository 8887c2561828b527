// BGP neighbours, peer groups and settings of router bgp mode, clear ip bgp,
// and the three BGP shows. A neighbour is kept whatever the order in which
// the routers are configured; the shows read the sessions and the networks
// held from the route tables.
#include <algorithm>
#include <unordered_map>

#include <fmt/format.h>

#include "common/ipv4.h"
#include "common/marker.h"
#include "common/routesource.h"
#include "common/text.h"
#include "rib/snapcache.h"
#include "routing/routing.h"
#include "routing/rtcommon.h"
#include "show/show.h"

namespace velmora {

using namespace rt;

namespace {

constexpr const char* kNeighborMismatch = "Neighbor ip doesn't match or check the AS number of this router";
constexpr const char* kNoGroupConfigureFirst = "Peer group name doesn't exist,first configure the peer";
constexpr const char* kNoGroup = "Peer group name doesn't exist";
constexpr const char* kNeighborShutMismatch = "Neighbor ip doesn' match";
constexpr const char* kCheckOwnAs = "Check the autonomous system number of this device";

std::int64_t number_or_zero(const std::string& v) { return whole_number(v).value_or(0); }

// A name without a dot names a peer group; an address has dots.
bool is_group_name(const std::string& word) { return word.find('.') == std::string::npos; }

std::int64_t console_router(App& app) { return bgp_dev_ref(app, app.state.device.current_device); }

// The AS number of the router's first BGP interface (an interface a bgp
// network statement took in); 0 when it has none.
std::int64_t first_row_as(App& app, std::int64_t ref) {
    return integer(app,
                   fmt::format("SELECT as_number FROM {} WHERE ref = ?1 AND nw_protocol = '{}' ORDER BY rowid LIMIT 1",
                               tbl(app, "bgp_ip"), letter_of(RouteSource::bgp)),
                   {ref})
        .value_or(0);
}

// The router's own AS number: that of its BGP interfaces, else the one its
// neighbour statements were typed under; 0 when it runs no BGP.
std::int64_t own_as(App& app, std::int64_t ref) {
    if (const std::int64_t as = first_row_as(app, ref)) return as;
    return integer(app,
                   "SELECT local_as FROM bgp_negtbl WHERE ref = ?1 AND IFNULL(local_as, 0) <> 0 ORDER BY rowid LIMIT 1",
                   {ref})
        .value_or(0);
}

}  // namespace

// ------------------------------------------------------------- lookups

std::int64_t bgp_dev_ref(App& app, const std::string& device) { return dev_no(app, device, "bgp_dev").value_or(0); }

bool bgp_as_matches(App& app, std::int64_t ref, std::int64_t as) {
    const std::int64_t own = first_row_as(app, ref);
    return own != 0 && own == as;
}

std::string bgp_neighbor_device(App& app, const std::string& address, std::int64_t ref) {
    auto r = rows(app,
                  fmt::format("SELECT as_number, next_hop_devname FROM {} WHERE next_hopip = ?1 AND ref = ?2 "
                              "ORDER BY rowid LIMIT 1",
                              tbl(app, "bgp_ip")),
                  {address, ref});
    if (r.empty() || no_address(address)) return {};
    if (number_or_zero(r[0][0]) != app.state.mode.bgp_as_number) return {};
    return r[0][1];
}

bool bgp_peer_group_exists(App& app, const std::string& name) {
    return integer(app, "SELECT 1 FROM bgp_negtbl WHERE peer_grpname = ?1 AND ref = ?2 LIMIT 1",
                   {name, console_router(app)})
        .has_value();
}

bool bgp_neighbor_exists(App& app, const std::string& address, std::int64_t ref) {
    return integer(app, "SELECT 1 FROM bgp_negtbl WHERE neg_ip = ?1 AND ref = ?2 LIMIT 1", {address, ref}).has_value();
}

// ------------------------------------------------------------ commands

void cmd_bgp_neighbor(App& app, const LineWords& words) {
    // The setting's keyword as the grammar wrote it out (typed short or in
    // capitals); the neighbour and the value as typed.
    const auto& w = words.typed;
    const std::string& setting = words.expanded[2];
    if (w.size() < 3) return;
    auto& reply = app.state.line.output_text;
    as_unit(app, [&] {
        const std::int64_t me = console_router(app);
        if (is_group_name(w[1])) {
            // Only "peer-group" creates a group; a setting for a group that
            // does not exist is refused.
            if (setting != "peer-group" && !bgp_peer_group_exists(app, w[1])) {
                reply = kNoGroup;
                return;
            }
            run(app, "INSERT INTO bgp_negtbl (ref, neg_ip, neg_asnum, neg_pass, neg_conn, peer_grpname, weight, shutdown) "
                     "VALUES (?1, '', 0, '', 0, ?2, 0, 0)",
                {me, w[1]});
            return;
        }
        if (w.size() < 4) return;
        const std::string& value = w[3];
        const std::int64_t local_as = app.state.mode.bgp_as_number;
        if (setting == "remote-as") {
            // Kept whether or not the router's networks or the peer's BGP
            // exist yet: the shows tell whether the session forms.
            auto as = whole_number(value);
            if (!as) return;
            run(app,
                "INSERT INTO bgp_negtbl (ref, neg_ip, neg_asnum, neg_pass, neg_conn, peer_grpname, weight, shutdown, "
                "local_as) VALUES (?1, ?2, ?3, '', 1, '', 0, 0, ?4)",
                {me, w[1], *as, local_as});
            return;
        }
        // The other settings name a neighbour of this router: one typed with
        // remote-as, or the far end of a link of its AS.
        if (!bgp_neighbor_exists(app, w[1], me) && no_address(bgp_neighbor_device(app, w[1], me))) {
            reply = kNeighborMismatch;
            return;
        }
        if (setting == "password") {
            run(app, "INSERT INTO bgp_negtbl (ref, neg_ip, neg_asnum, neg_pass, neg_conn, peer_grpname, weight, shutdown) "
                     "VALUES (?1, ?2, 0, ?3, 0, '', 0, 0)",
                {me, w[1], value});
        } else if (setting == "peer-group") {
            if (!bgp_peer_group_exists(app, value)) {
                reply = kNoGroupConfigureFirst;
                return;
            }
            // The group stays a group of its own; the neighbour joins it with
            // what the group holds (a group shut keeps its members shut).
            if (!integer(app, "SELECT 1 FROM bgp_negtbl WHERE neg_ip = ?1 AND peer_grpname = ?2 AND ref = ?3 LIMIT 1",
                         {w[1], value, me}))
                run(app,
                    "INSERT INTO bgp_negtbl (ref, neg_ip, neg_asnum, neg_pass, neg_conn, peer_grpname, weight, shutdown) "
                    "VALUES (?1, ?2, 0, '', 0, ?3, 0, (SELECT IFNULL(MAX(shutdown), 0) FROM bgp_negtbl WHERE "
                    "peer_grpname = ?3 AND ref = ?1 AND neg_ip = ''))",
                    {me, w[1], value});
        } else if (setting == "weight") {
            auto weight = whole_number(value);
            if (!weight) return;
            if (bgp_neighbor_exists(app, w[1], me))
                run(app, "UPDATE bgp_negtbl SET weight = ?1 WHERE neg_ip = ?2 AND ref = ?3", {*weight, w[1], me});
            else
                run(app,
                    "INSERT INTO bgp_negtbl (ref, neg_ip, neg_asnum, neg_pass, neg_conn, peer_grpname, weight, shutdown) "
                    "VALUES (?1, ?2, 0, '', 0, '', ?3, 0)",
                    {me, w[1], *weight});
        }
    });
}

void cmd_bgp_neighbor_shutdown(App& app, const LineWords& words) {
    const auto& w = words.typed;
    if (w.size() < 2) return;
    auto& reply = app.state.line.output_text;
    as_unit(app, [&] {
        const std::int64_t me = console_router(app);
        if (is_group_name(w[1])) {
            if (!bgp_peer_group_exists(app, w[1])) {
                reply = kNoGroup;
                return;
            }
            run(app, "UPDATE bgp_negtbl SET shutdown = 1 WHERE peer_grpname = ?1 AND ref = ?2", {w[1], me});
            return;
        }
        if (!bgp_neighbor_exists(app, w[1], me) && no_address(bgp_neighbor_device(app, w[1], me))) {
            reply = kNeighborShutMismatch;
            return;
        }
        run(app, "UPDATE bgp_negtbl SET shutdown = 1 WHERE neg_ip = ?1 AND ref = ?2", {w[1], me});
    });
}

void cmd_clear_ip_bgp(App& app, const LineWords& words) {
    if (words.typed.size() < 2) return;
    // Any router that runs BGP, whichever router bgp line came last. Clearing
    // resets the router's sessions, which form again at once from its
    // configuration: the neighbours and peer groups stay as typed.
    if (own_as(app, console_router(app)) == 0) app.state.line.output_text = kCheckOwnAs;
}

void cmd_bgp_default_local_pref(App& app, const LineWords& words) {
    const auto& w = words.typed;
    if (w.size() < 4) return;
    auto pref = whole_number(w[3]);
    if (!pref) return;
    as_unit(app, [&] {
        run(app, fmt::format("UPDATE {} SET local_pref = ?1 WHERE ref = ?2 AND nw_protocol = '{}'", tbl(app, "bgp_ip"), letter_of(RouteSource::bgp)),
            {*pref, console_router(app)});
    });
}

// --------------------------------------------------------------- shows

namespace {

// Whether the session to a configured neighbour forms: the rule the route
// tables learn BGP networks by.
bool session_established(const RouteTables& tables, const std::string& device, const std::string& address) {
    return tables.bgp_session_established(device, address);
}

// The neighbours the session shows list: every neighbour typed with
// remote-as and not shut, in the order first typed.
std::vector<std::pair<std::string, BgpNeighbor>> listed_neighbours(const BgpView& bgp, std::int64_t me) {
    std::vector<std::pair<std::string, BgpNeighbor>> out;
    for (const auto& address : bgp.neighbour_addresses(me)) {
        const BgpNeighbor n = bgp.neighbour(me, address);
        if (!n.configured || n.shutdown) continue;
        out.emplace_back(address, n);
    }
    return out;
}

}  // namespace

std::string bgp_router_id(App& app, std::int64_t ref) {
    const auto kept = kept_network(app);
    std::string id;
    for (const auto& [name, no] : kept->net.bgp.devices)
        if (no == ref) {
            id = kept->routes.router_id(name, RouteSource::bgp);
            break;
        }
    return id.empty() ? marker::unassigned : id;
}

std::vector<std::string> ip_bgp_lines(const RouteTables& tables, const std::string& device) {
    const BgpView& bgp = tables.snapshot().bgp;
    const std::int64_t me = bgp.ref_of(device);
    // A router that runs no BGP has no id of it.
    const std::string id = bgp.own_as(me) == 0 ? std::string() : tables.router_id(device, RouteSource::bgp);
    std::vector<std::string> out = {
        "BGP table version is 5, local router ID is " + (id.empty() ? std::string(marker::unassigned) : id),
        "Status codes: s suppressed, d damped, h history, * valid, > best, i - internal",
        "Origin codes: i - IGP, e - EGP, ? - incomplete",
        "Network           Next Hop          Metric  LocPrf      Weight  Path",
    };
    // The local preference of the router's row for its own network, or of
    // its row of the link to the neighbour a network came from.
    auto local_pref = [&](const BgpHeld& h) -> std::int64_t {
        for (std::size_t k : bgp.rows_of(me)) {
            const BgpInterfaceRow& r = bgp.rows[k];
            if (h.own ? r.runs && Prefix::of(r.ip, r.mask) == h.prefix : iequals(r.next_hopip, h.next_hop))
                return r.local_pref;
        }
        return 0;
    };
    for (const BgpHeld& h : tables.bgp_held(device)) {
        std::string path;
        for (std::int64_t as : h.as_path) path += (path.empty() ? "" : " ") + std::to_string(as);
        out.push_back(pad(h.prefix.network_text(), 18) + pad(h.own ? "0.0.0.0" : h.next_hop, 18) + "0       " +
                      pad(std::to_string(local_pref(h)), 12) + pad(std::to_string(h.weight), 8) + path);
    }
    return out;
}

std::vector<std::string> ip_bgp_lines(App& app) {
    return ip_bgp_lines(kept_network(app)->routes, app.state.device.current_device);
}

std::vector<std::string> ip_bgp_neighbors_lines(App& app) {
    const auto kept = kept_network(app);
    const std::string& device = app.state.device.current_device;
    const BgpView& bgp = kept->net.bgp;
    std::vector<std::string> out;
    for (const auto& [address, n] : listed_neighbours(bgp, bgp.ref_of(device))) {
        const bool up = session_established(kept->routes, device, address);
        out.push_back("BGP neighbor " + address + " using remote AS " + std::to_string(n.as));
        // The neighbour's own id, once a session tells it.
        const InterfaceRow* far = up ? kept->net.route.by_ip(address) : nullptr;
        const std::string far_id = far ? kept->routes.router_id(far->dev_name, RouteSource::bgp) : std::string();
        out.push_back("router ID: " + (far_id.empty() ? address : far_id) + " version: 4");
        out.push_back(std::string("state: ") + (up ? "Established" : "Active") + " time: 23:37:29");
        out.push_back("Update src: loopback 0");
        out.push_back("hold time: 0 sec keepalive time: 0 sec");
        out.push_back("configured hold time/keepalive time: 180/60 sec");
        out.push_back("advertisement interval: 5 sec");
        out.push_back("");
        out.push_back("[output omitted for brevity]");
    }
    return out;
}

std::vector<std::string> ip_bgp_summary_lines(App& app) {
    const auto kept = kept_network(app);
    const std::string& device = app.state.device.current_device;
    const BgpView& bgp = kept->net.bgp;
    const std::int64_t me = bgp.ref_of(device);
    const std::int64_t as = bgp.own_as(me);
    if (as == 0) return {};
    std::string id = kept->routes.router_id(device, RouteSource::bgp);
    if (id.empty()) id = marker::unassigned;
    std::vector<std::string> out = {
        "BGP currently operating :",
        "AS: " + std::to_string(as),
        "Router ID: " + id,
        "Neighbor           V  AS      MsgRcvd  MsgSent  Up/Down  State/PfxRcd",
    };
    for (const auto& [address, n] : listed_neighbours(bgp, me))
        out.push_back(pad(address, 19) + "4  " + pad(std::to_string(n.as), 8) + "-        -        never    " +
                      (session_established(kept->routes, device, address) ? "estab" : "Active"));
    return out;
}

namespace {

void print_lines(ShowRun& run, const std::vector<std::string>& lines) {
    run.scratch.open();
    for (const auto& l : lines) run.scratch.print(l);
}

}  // namespace

void show_ip_bgp(App& app, ShowRun& run) { print_lines(run, ip_bgp_lines(app)); }
void show_ip_bgp_neighbors(App& app, ShowRun& run) { print_lines(run, ip_bgp_neighbors_lines(app)); }
void show_ip_bgp_summary(App& app, ShowRun& run) {
    auto lines = ip_bgp_summary_lines(app);
    if (!lines.empty()) print_lines(run, lines);
}

}  // namespace velmora
