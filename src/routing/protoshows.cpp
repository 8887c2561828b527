// Routing protocol shows: the protocols with their interfaces and networks,
// the OSPF process, neighbours and database, the EIGRP neighbours and
// topology. Timers, states and counters are fixed texts.
#include <algorithm>

#include <fmt/format.h>

#include "common/ipv4.h"
#include "common/linkverdict.h"
#include "common/marker.h"
#include "common/routesource.h"
#include "common/text.h"
#include "rib/linkstate.h"
#include "rib/snapcache.h"
#include "routing/routing.h"
#include "routing/rtcommon.h"
#include "show/runcfg.h"
#include "show/show.h"

namespace velmora {

using namespace rt;

namespace {

std::string lines_joined(const std::vector<std::string>& lines) { return join(lines, kCrLf); }

// Matches at the start only: Ethernet0 counts, FastEthernet0/0 does not. The tests with icontains
// elsewhere accept both.
bool begins_with_ethernet(std::string_view name) { return istarts_with(name, "ethernet"); }

// The console router's rows of one protocol in its own table: interface
// name, address and mask, in stored order.
Rows protocol_rows(App& app, const char* dev_table, const char* ip_table, RouteSource protocol) {
    // The device number is looked up in the protocol's own device table, so the two table names
    // must belong together. They come from fixed text in the caller; the device name and protocol
    // letter are bound as values.
    return rows(app,
                fmt::format("SELECT i.int_name, i.ip, i.mask FROM {} i JOIN {} d ON d.dev_no = i.ref "
                            "WHERE d.dev_name = ?1 AND i.nw_protocol = ?2 ORDER BY i.rowid",
                            tbl(app, ip_table), tbl(app, dev_table)),
                {app.state.device.current_device, std::string(letter_of(protocol))});
}

}  // namespace

// Builds one block per protocol in a single loop, with the RIP, OSPF and EIGRP differences chosen
// by two flags. A router that runs none of them adds no lines.
std::string ip_protocols_text(App& app) {
    struct Protocol {
        const char* dev_table;
        const char* ip_table;
        RouteSource source;
    };
    // The order here is the order of the blocks on the screen.
    const Protocol protocols[] = {{"eigrp_dev", "eigrp_ip", RouteSource::eigrp},
                                  {"rout_dev", "route_ip", RouteSource::rip},
                                  {"ospf_dev", "ospf_ip", RouteSource::ospf}};
    std::vector<std::string> out;
    for (const Protocol& p : protocols) {
        const Rows r = protocol_rows(app, p.dev_table, p.ip_table, p.source);
        const bool rip = p.source == RouteSource::rip, ospf = p.source == RouteSource::ospf;
        // OSPF and EIGRP list their statements in typed order; a router that keeps
        // none lists the networks of its interfaces.
        const auto typed =
            rip ? std::vector<NetworkStatement>() : network_statements(app, app.state.device.current_device, p.source);
        // Either source is enough: statements without a matching interface still give a block, and
        // so do interfaces without statements.
        if (r.empty() && typed.empty()) continue;
        // RIP speaks of the version set on this router: version 2 sends and
        // takes 2, version 1 sends and takes 1, none sends 1 and takes both.
        const int version = rip ? rip_version_of(app, app.state.device.current_device) : 2;
        const std::string word = rip ? (version == 2 ? "rip v2" : "rip") : ospf ? "ospf" : "eigrp";
        out.push_back("Routing Protocol is " + word);
        // The update timers, the version control and the interfaces' versions
        // are RIP's; EIGRP speaks of its metric weights, OSPF of its id.
        if (rip) {
            out.push_back("Sending updates every 30 seconds, next due in 2 seconds");
            out.push_back("Invalid after 180 seconds, hold down 180, flushed after 240");
        }
        out.push_back("Outgoing update filter list for all interfaces is not set ");
        // The trailing space belongs to the RIP text alone, while the outgoing line above has it
        // for all three.
        out.push_back(std::string("Incoming update filter list for all interfaces is not set") + (rip ? " " : ""));
        if (ospf) {
            const std::string id = kept_network(app)->routes.router_id(app.state.device.current_device, RouteSource::ospf);
            // Without a router id the line is left out altogether.
            if (!id.empty()) out.push_back("Router ID " + id);
        } else if (!rip) {
            out.push_back("EIGRP metric weight K1=1, K2=0, K3=1, K4=0, K5=0");
            out.push_back("EIGRP maximum hopcount 100");
            out.push_back("EIGRP maximum metric variance 1");
        }
        out.push_back("Redistributing:" + word);
        if (rip) {
            out.push_back(version == 2   ? "Default version control: send version 2, receive version 2 "
                          : version == 1 ? "Default version control: send version 1, receive version 1 "
                                         : "Default version control: send version 1, receive any version ");
            out.push_back("Interface  Send  Recv  Key-chain  ");
            // The widths follow the heading: the name is padded to 11, and the send and receive
            // texts take 6 characters each, so they fall under Send and Recv. A change to one of
            // these needs the same change in the others.
            const char* send = version == 2 ? " 2    " : " 1    ";
            const char* receive = version == 2 ? " 2    " : version == 1 ? " 1    " : " 1 2  ";
            for (const auto& row : r) out.push_back(pad(row[0], 11) + send + receive + "trees ");
        }
        out.push_back("Routing for Networks:");
        // A null pointer means that the block ends without a distance line, which is the case for
        // RIP.
        const char* distance = rip ? nullptr : ospf ? "Distance: (default is 110)" : "Distance: internal 90 external 170";
        if (!typed.empty()) {
            for (const auto& st : typed) out.push_back(network_statement_text(st));
            if (distance) out.push_back(distance);
            // Typed statements replace the interface networks. As this skips the rest of the loop
            // body, the distance line has to be added here too.
            continue;
        }
        std::vector<std::string> networks;
        for (const auto& row : r) {
            std::string net = network_text(row[1], row[2]);
            // A row whose address and mask give no network is passed over.
            if (net.empty()) continue;
            if (rip) {
                // RIP runs on whole classful networks, each listed once.
                const auto address = parse_ipv4(net);
                const auto mask = address ? classful_mask(*address) : std::nullopt;
                if (!mask) continue;
                net = ipv4_text(*address & *mask);
                if (std::find(networks.begin(), networks.end(), net) != networks.end()) continue;
                networks.push_back(net);
            }
            // For EIGRP and OSPF the network goes out as it is, so two interfaces in one network
            // give two lines.
            out.push_back(net);
        }
        if (distance) out.push_back(distance);
    }
    return lines_joined(out);
}

// Works in two passes, connected networks first and learned routes second. The heading is returned
// even when neither pass finds a network.
std::string ip_eigrp_topology_text(App& app) {
    std::vector<std::string> out = {"IP-EIGRP Topology Process 77", "",
                                    "Codes: P - Passive, A - Active, U - Update, Q - Query,", "r - Reply status"};
    // The networks the router's EIGRP table holds: those of its up EIGRP
    // interfaces, then those it learned, each through its successors.
    const auto kept = kept_network(app);
    // This refers into the kept network, so the handle above must stay in scope for as long as the
    // snapshot and its rows are used.
    const NetworkSnapshot& net = kept->net;
    const std::string& me = app.state.device.current_device;
    auto entry = [&](const Prefix& p, std::size_t successors, std::uint64_t fd) {
        out.push_back("P " + p.network_text() + " , " + std::to_string(successors) + " successors, FD is " +
                      std::to_string(fd) + " ");
    };
    // Holds the connected networks only. The second pass checks against it, so a network that is
    // both connected and learned appears once, as connected.
    std::vector<Prefix> listed;
    for (const InterfaceRow* r : net.eigrp.of_device(me)) {
        // An interface that is down contributes no entry and does not enter the list, so a learned
        // route to the same network can still be shown.
        if (r->nw_protocol != RouteSource::eigrp || !link_state(net, me, r->int_name).up) continue;
        const auto p = r->prefix();
        if (!p || std::find(listed.begin(), listed.end(), *p) != listed.end()) continue;
        listed.push_back(*p);
        // Starts from the figures that go with the interface name. A stored bandwidth above zero
        // replaces the nominal one, while the delay stays nominal.
        NominalFigures f = nominal_figures(r->int_name);
        if (const InterfaceDetail* d = net.detail(me, r->int_name); d && d->bandwidth > 0)
            f.bandwidth = static_cast<std::uint64_t>(d->bandwidth);
        // A connected network has the interface itself as its single successor, and its distance
        // is computed here instead of being taken from a route.
        entry(*p, 1, eigrp_composite(f.bandwidth, f.delay));
        out.push_back("via Connected, " + r->int_name);
    }
    for (const Route& route : kept->routes.of(me).routes) {
        if (route.source != RouteSource::eigrp && route.source != RouteSource::eigrp_external) continue;
        if (std::find(listed.begin(), listed.end(), route.prefix) != listed.end()) continue;
        // Each next hop counts as a successor: a route over two equal paths shows 2 successors and
        // is followed by two via lines.
        entry(route.prefix, route.via.size(), route.metric);
        for (const Hop& h : route.via) out.push_back("via " + h.next_hop() + ", " + h.exit_interface());
    }
    return lines_joined(out);
}

// Gathers the router's areas first and then queries each one for its type and interface count. A
// router without a usable area gets empty text, not a bare heading.
std::string ip_ospf_text(App& app) {
    const std::string& me = app.state.device.current_device;
    const std::string id = kept_network(app)->routes.router_id(me, RouteSource::ospf);

    const std::string ip_table = tbl(app, "ospf_ip"), rout_dev = tbl(app, "rout_dev");
    std::vector<std::int64_t> areas;
    for (const auto& r : rows(app,
                              fmt::format("SELECT i.int_area_num FROM {} i JOIN {} d ON d.dev_no = i.ref "
                                          "WHERE d.dev_name = ?1 ORDER BY i.rowid",
                                          ip_table, rout_dev),
                              {me})) {
        // Values that are not whole numbers and the value -1 are skipped. The rest are kept once
        // each, in the order of their first row, which is also the order of the area blocks.
        auto a = whole_number(r[0]);
        if (!a || *a == -1) continue;
        bool seen = false;
        for (auto x : areas) seen = seen || x == *a;
        if (!seen) areas.push_back(*a);
    }
    if (areas.empty()) return {};

    std::vector<std::string> out;
    out.push_back("Routing Process \"OSPF 1\" with ID " + id);
    out.push_back("Supports only single TOS(TOS0) routes ");
    out.push_back("....");
    out.push_back(fmt::format("Number of areas in this router is {}.   0 normal 1 stub 0 nssa", areas.size()));
    const std::string area_rows = fmt::format(
        "SELECT i.int_area_type FROM {} i JOIN {} d ON d.dev_no = i.ref WHERE d.dev_name = ?1 AND i.int_area_num = ?2 "
        "ORDER BY i.rowid",
        ip_table, rout_dev);
    const std::string eight(8, ' ');
    for (auto a : areas) {
        const Rows r = rows(app, area_rows, {me, a});
        // If the rows of an area differ in type, the last stored one decides: S followed by T is
        // shown as Totally Stub. A type other than these two counts as Normal.
        const std::string type = r.empty() ? std::string() : r.back()[0];
        const char* shown = type == "S" ? "Stub" : type == "T" ? "Totally Stub" : "Normal";
        out.push_back("    Area " + std::to_string(a));
        // This counts stored rows, whether or not their links are up.
        out.push_back(eight + "Number of interfaces in this area is " + std::to_string(r.size()));
        out.push_back(eight + "It is a " + shown + " area");
        out.push_back(eight + "Area has no authentication");
        out.push_back(eight + "......");
    }
    return lines_joined(out);
}

// Takes the tables and the id lookup as arguments, so it needs no App and can serve tables from
// another source. The overload below feeds it the kept network.
std::string ip_ospf_neighbor_text(const RouteTables& tables, const std::string& device,
                                  const std::function<std::string(const std::string&)>& router_id) {
    std::vector<std::string> out = {
        "Neighbor ID       pri    State    Dead Time    Address           Interface"};
    // Only the id, address and interface vary from line to line. The priority, state and dead time
    // are fixed, so a neighbour that has an adjacency always reads FULL.
    for (const Adjacency& a : tables.adjacencies(device, RouteSource::ospf))
        out.push_back(pad(router_id(a.neighbour), 18) + "1      " + "FULL     " + "00:00:36     " +
                      pad(a.neighbour_address, 18) + a.interface);
    return lines_joined(out);
}

std::string ospf_router_id(App& app, const std::string& device) {
    return kept_network(app)->routes.router_id(device, RouteSource::ospf);
}

std::string ip_ospf_neighbor_text(App& app) {
    const auto kept = kept_network(app);
    // The lambda borrows the kept network by reference. That holds because the callee uses it only
    // during the call and does not store it.
    return ip_ospf_neighbor_text(kept->routes, app.state.device.current_device, [&](const std::string& device) {
        return kept->routes.router_id(device, RouteSource::ospf);
    });
}

// Fills the fields step by step and returns as soon as the interface's kind or state settles the
// rest. Fields not reached keep the defaults of the struct, and every path returns a value.
std::optional<ShowHooks::OspfInterface> ospf_interface(App& app, const std::string& iface) {
    const auto kept = kept_network(app);
    const NetworkSnapshot& net = kept->net;
    const std::string& me = app.state.device.current_device;
    ShowHooks::OspfInterface f;
    if (istarts_with(iface, "loopback")) {
        // A loopback needs no cost or neighbour search, so both fields stay at their defaults.
        f.network_type = f.state = "LOOPBACK";
        return f;
    }
    const bool broadcast = icontains(iface, "ethernet");
    f.network_type = broadcast ? "BROADCAST" : "POINT_TO_POINT";
    // The cost from the bandwidth, as the route table reckons it.
    NominalFigures nominal = nominal_figures(iface);
    if (const InterfaceDetail* d = net.detail(me, iface); d && d->bandwidth > 0)
        nominal.bandwidth = static_cast<std::uint64_t>(d->bandwidth);
    // The bandwidth is in kbit/s and the reference is 100 Mbit/s: 10000 gives 10, and 1544 gives
    // 64 after the division drops the remainder. The inner maximum prevents a division by zero.
    // The outer one lifts a result of 0, as for 1000000, to the lowest cost of 1.
    f.cost = std::max<std::uint64_t>(1, 100000000ull / (std::max<std::uint64_t>(1, nominal.bandwidth) * 1000ull));
    // The check comes after the cost, so an interface that is down still reports its type and
    // cost, but no neighbours.
    if (!link_state(net, me, iface).up) {
        f.state = "DOWN";
        return f;
    }
    std::vector<std::string> neighbours;
    for (const Adjacency& a : kept->routes.adjacencies(me, RouteSource::ospf))
        if (iequals(a.interface, iface)) neighbours.push_back(a.neighbour);
    f.neighbours = static_cast<int>(neighbours.size());
    if (!broadcast) {
        f.state = "POINT_TO_POINT";
        // A point-to-point link elects nobody, so each neighbour is adjacent.
        f.adjacent = f.neighbours;
        return f;
    }
    // On a broadcast link every router has priority 1: the highest router
    // ID is the designated router, the next the backup; the others are
    // adjacent to those two only.
    const std::string sql =
        fmt::format("SELECT device_id FROM {} WHERE dev_name = ?1 ORDER BY rowid LIMIT 1", tbl(app, "ospf_dev"));
    // A missing or unreadable id becomes 0, the lowest value, so such a router ranks below those
    // with a real id.
    auto id_of = [&](const std::string& device) -> std::uint32_t {
        const auto address = parse_ipv4(text(app, sql, {device}).value_or(""));
        return address ? *address : 0;
    };
    const std::uint32_t mine = id_of(me);
    std::size_t above = 0;
    for (const std::string& n : neighbours) above += id_of(n) > mine;
    f.state = above == 0 ? "DR" : above == 1 ? "BDR" : "DROTHER";
    // The designated router and the backup are adjacent to all neighbours. Any other router has at
    // least two neighbours above it, so the fixed 2 cannot exceed the neighbour count.
    f.adjacent = above < 2 ? f.neighbours : 2;
    return f;
}

// Lists address and interface per adjacency, with a dash in the other columns. The two heading
// lines appear even without neighbours.
std::string ip_eigrp_neighbors_text(const RouteTables& tables, const std::string& device) {
    std::vector<std::string> out = {
        "Address           Interface   Holdtime  Uptime    Q      Seq   SRTT   RTO   ",
        std::string(30, ' ') + "(secs)    (h:m:s)   count  Num   (ms)   (ms)   "};
    for (const Adjacency& a : tables.adjacencies(device, RouteSource::eigrp))
        out.push_back(pad(a.neighbour_address, 18) + pad(a.interface, 12) + " -        " + " -        " + " -     " +
                      " -    " + " -     " + " -    ");
    return lines_joined(out);
}

std::string ip_eigrp_neighbors_text(App& app) {
    // The handle from kept_network is a temporary that lasts until the whole return expression is
    // done, so the tables stay valid while the text is built.
    return ip_eigrp_neighbors_text(kept_network(app)->routes, app.state.device.current_device);
}

// For each area the router's own links that are up are collected, then followed to the far routers
// to list those as well. The result is empty if the router has no OSPF interface row or no router
// id.
std::string ip_ospf_database_text(App& app) {
    const std::string ip_table = tbl(app, "ospf_ip"), dev_table = tbl(app, "ospf_dev");
    const std::string& me = app.state.device.current_device;
    const auto kept = kept_network(app);
    if (!integer(app,
                 fmt::format("SELECT 1 FROM {} i JOIN {} d ON d.dev_no = i.ref WHERE d.dev_name = ?1 "
                             "AND i.nw_protocol = '{}' LIMIT 1",
                             ip_table, dev_table, letter_of(RouteSource::ospf)),
                 {me}))
        return {};
    const std::string id = kept->routes.router_id(me, RouteSource::ospf);
    if (id.empty()) return {};

    std::vector<std::string> out = {"        OSPF Router with ID (" + id + ") (process ID 1)"};
    // Areas are kept once each in the order of their first row, and the blocks below follow that
    // order.
    std::vector<std::int64_t> areas;
    for (const auto& r : rows(app,
                              fmt::format("SELECT i.int_area_num FROM {} i JOIN {} d ON d.dev_no = i.ref "
                                          "WHERE d.dev_name = ?1 AND i.nw_protocol = '{}' ORDER BY i.rowid",
                                          ip_table, dev_table, letter_of(RouteSource::ospf)),
                              {me})) {
        auto a = whole_number(r[0]);
        if (!a) continue;
        bool seen = false;
        for (auto x : areas) seen = seen || x == *a;
        if (!seen) areas.push_back(*a);
    }

    // The column order matters: the name must come first for the check in up_rows, and the far
    // router and far interface are read by position 1 and 2.
    const std::string own_sql = fmt::format(
        "SELECT i.int_name, i.next_hop_devname, i.next_hop_intname FROM {} i JOIN {} d ON d.dev_no = i.ref "
        "WHERE d.dev_name = ?1 AND i.int_area_num = ?2 AND i.nw_protocol = '{}' ORDER BY i.rowid",
        ip_table, dev_table, letter_of(RouteSource::ospf));
    // Confirms that the far interface runs OSPF in the same area. Without such a row the far
    // router is not listed.
    const std::string far_sql = fmt::format(
        "SELECT d.dev_name FROM {} i JOIN {} d ON d.dev_no = i.ref WHERE d.dev_name = ?1 AND i.int_name = ?2 "
        "AND i.int_area_num = ?3 AND i.nw_protocol = '{}' ORDER BY i.rowid LIMIT 1",
        ip_table, dev_table, letter_of(RouteSource::ospf));
    const std::string far_count_sql = fmt::format(
        "SELECT i.int_name FROM {} i JOIN {} d ON d.dev_no = i.ref WHERE d.dev_name = ?1 "
        "AND i.int_area_num = ?2 AND i.nw_protocol = '{}'",
        ip_table, dev_table, letter_of(RouteSource::ospf));
    // Only interfaces whose line protocol is up count.
    auto up_rows = [&](const std::string& device, Rows all) {
        Rows up;
        for (auto& r : all)
            if (link_verdict(app, device, r[0]).up) up.push_back(std::move(r));
        return up;
    };
    const std::string header = "Link ID               ADV Router            Age   Seq#          Checksum    Link Count";
    // The same id fills both the Link ID and the ADV Router column. The age, sequence number and
    // checksum are fixed text.
    auto link_line = [](const std::string& who, const std::string& count) {
        return pad(who, 22) + pad(who, 22) + "128   " + "0x80000007    " + "0XCEFF      " + count;
    };

    for (auto area : areas) {
        // The selection below holds pointers into these rows, so they must stay unchanged until
        // both blocks of the area are written.
        const Rows own = up_rows(me, rows(app, own_sql, {me, area}));
        // Router links, then network links (the router's Ethernet interfaces).
        for (int network_block = 0; network_block < 2; ++network_block) {
            std::vector<const std::vector<std::string>*> selected;
            for (const auto& r : own)
                if (!network_block || begins_with_ethernet(r[0])) selected.push_back(&r);
            // A block without links leaves out its heading too: an area reached only over serial
            // interfaces shows router links and no network links.
            if (selected.empty()) continue;
            out.push_back(" ");
            out.push_back(std::string(" ") + std::string(24, ' ') +
                          (network_block ? "Net Link States (Area " : "Router Link States (Area ") +
                          std::to_string(area) + ")");
            out.push_back(" ");
            out.push_back(header);
            // The router's own line comes first in each block, with a fixed count instead of one
            // worked out from its links.
            out.push_back(link_line(id, "   5"));
            for (const auto* r : selected) {
                const std::string& far_int = (*r)[2];
                // A far end on an Ethernet interface is not a router link; a
                // network link needs one that is and is not, so it never
                // lists a neighbour.
                if (icontains(far_int, "ethernet")) continue;
                if (network_block && !begins_with_ethernet(far_int)) continue;
                auto far = rows(app, far_sql, {(*r)[1], far_int, area});
                // The near side passed the check in up_rows; here the far side must be up as well
                // before the neighbour is listed.
                if (far.empty() || !link_verdict(app, (*r)[1], far_int).up) continue;
                const auto n = up_rows((*r)[1], rows(app, far_count_sql, {(*r)[1], area})).size();
                // The count is twice the number of the far router's OSPF interfaces in this area
                // that are up: 3 such interfaces show as 6.
                out.push_back(link_line(kept->routes.router_id(far[0][0], RouteSource::ospf), "   " + std::to_string(2 * n)));
            }
        }
    }
    return lines_joined(out);
}

namespace {

// The scratch output is opened even for empty text, so a show with nothing to say still opens it
// but prints nothing.
void print_arm(ShowRun& run, const std::string& text) {
    run.scratch.open();
    if (!text.empty()) run.scratch.print(text);
}

}  // namespace

// In these wrappers the text is built completely before print_arm opens the output.
void show_ip_protocols(App& app, ShowRun& run) { print_arm(run, ip_protocols_text(app)); }
void show_ip_eigrp_topology(App& app, ShowRun& run) { print_arm(run, ip_eigrp_topology_text(app)); }
void show_ip_ospf(App& app, ShowRun& run) { print_arm(run, ip_ospf_text(app)); }
void show_ip_ospf_neighbor(App& app, ShowRun& run) { print_arm(run, ip_ospf_neighbor_text(app)); }
void show_ip_ospf_database(App& app, ShowRun& run) { print_arm(run, ip_ospf_database_text(app)); }
void show_ip_eigrp_neighbors(App& app, ShowRun& run) { print_arm(run, ip_eigrp_neighbors_text(app)); }

}  // namespace velmora
