// debug ip rip and debug ip eigrp: one trace each time the command is given,
// read from the route tables: the adjacencies the protocol forms, the
// networks the router holds by it and their metrics. No debug state is kept;
// the trace goes to the console's pages.
#include <fmt/format.h>

#include "common/ipv4.h"
#include "common/routesource.h"
#include "common/text.h"
#include "rib/routetable.h"
#include "rib/snapcache.h"
#include "rib/snapshot.h"
#include "routing/routing.h"
#include "show/scratch.h"

namespace velmora {

namespace {

// Whether a route leaves through the neighbour of an adjacency.
bool through(const Route& r, const Adjacency& a) {
    for (const Hop& h : r.via)
        if (h.next_hop() == a.neighbour_address && iequals(h.exit_interface(), a.interface)) return true;
    return false;
}

// The router's rows of the route view, one per interface, in table order.
std::vector<const InterfaceRow*> interfaces_of(const NetworkSnapshot& net, const std::string& device) {
    std::vector<const InterfaceRow*> out;
    for (const InterfaceRow* r : net.route.of_device(device)) {
        bool seen = false;
        for (const InterfaceRow* k : out) seen = seen || iequals(k->int_name, r->int_name);
        if (!seen) out.push_back(r);
    }
    return out;
}

// ---------------------------------------------------------------- EIGRP

// The figures of a path as the trace writes them: the composite and its two
// terms, each x 256: the bandwidth term 10^7 / bandwidth, the delay term
// the delay in tens of microseconds.
std::string metric_text(const EigrpFigures& path, const EigrpFigures& reported) {
    auto bandwidth_term = [](const EigrpFigures& f) -> std::uint64_t {
        return f.bandwidth == 0 ? 0 : 256 * (10000000 / f.bandwidth);
    };
    auto delay_term = [](const EigrpFigures& f) -> std::uint64_t { return 256 * (f.delay / 10); };
    return fmt::format("M {} - {} {} SM {} - {} {}", eigrp_composite(path.bandwidth, path.delay),
                       bandwidth_term(path), delay_term(path), eigrp_composite(reported.bandwidth, reported.delay),
                       bandwidth_term(reported), delay_term(reported));
}

std::string eigrp_route_line(const std::string& network) {
    return "IP-EIGRP(Default-IP- Routing - Table : 100): Int " + network + "/24";
}

// The figures of one interface: its kind's, with the bandwidth set on it.
EigrpFigures figures_of(const NetworkSnapshot& net, const std::string& device, const std::string& int_name) {
    const NominalFigures n = nominal_figures(int_name);
    EigrpFigures f{n.bandwidth, n.delay};
    if (const InterfaceDetail* d = net.detail(device, int_name); d && d->bandwidth > 0)
        f.bandwidth = static_cast<std::uint64_t>(d->bandwidth);
    return f;
}

}  // namespace

std::vector<std::string> rip_debug_lines(const RouteTables& tables, const std::string& device) {
    std::vector<std::string> out = {"RIP protocol debugging is on"};
    const RouteTable& table = tables.of(device);
    const NetworkSnapshot& net = tables.snapshot();
    // The version a router's updates carry: "v2" when version 2 is set on
    // it, "v1" otherwise.
    auto version_word = [&](const std::string& router) -> std::string {
        return net.rip_version_of(router) == 2 ? "v2" : "v1";
    };
    // An update from each neighbour: the networks the router holds through it.
    for (const Adjacency& a : tables.adjacencies(device, RouteSource::rip)) {
        out.push_back("RIP: received " + version_word(a.neighbour) + " update from " + a.neighbour_address + " on " +
                      a.interface);
        for (const Route& r : table.routes)
            if (r.source == RouteSource::rip && through(r, a))
                out.push_back("      " + r.prefix.network_text() + " in " + std::to_string(r.metric) + " hops");
    }
    // An update out of each interface RIP runs on that carries packets: the
    // networks RIP runs on and those it holds, one hop further, none back out
    // of the interface it came by, nor the interface's own.
    const std::vector<const InterfaceRow*> rows = interfaces_of(net, device);
    auto runs_rip = [&](const std::string& int_name) {
        for (const InterfaceRow* r : rows)
            if (iequals(r->int_name, int_name)) return r->nw_protocol == RouteSource::rip;
        return false;
    };
    for (const InterfaceRow* i : rows) {
        const auto own = Prefix::of(i->ip, i->mask);
        if (i->nw_protocol != RouteSource::rip || !own || !tables.line_up(*i)) continue;
        out.push_back("RIP: sending " + version_word(device) + " update to 255.255.255.255 via " + i->int_name + "(" +
                      i->ip + ")");
        for (const Route& r : table.routes) {
            if (r.prefix == *own) continue;
            std::uint64_t metric = 0;
            if (r.source == RouteSource::connected) {
                bool runs = false;
                for (const Hop& h : r.via) runs = runs || runs_rip(h.exit_interface());
                if (!runs) continue;
                metric = 1;
            } else if (r.source == RouteSource::rip) {
                bool back = false;
                for (const Hop& h : r.via) back = back || iequals(h.exit_interface(), i->int_name);
                metric = std::uint64_t{r.metric} + 1;
                if (back || metric > 15) continue;
            } else {
                continue;
            }
            out.push_back("      network " + r.prefix.network_text() + ", metric " + std::to_string(metric));
        }
    }
    return out;
}

std::vector<std::string> eigrp_debug_lines(const RouteTables& tables, const std::string& device) {
    std::vector<std::string> out = {"IP-EIGRP Route Events debugging is on",
                                    "IP-EIGRP : Processing incoming update packet"};
    const NetworkSnapshot& net = tables.snapshot();
    const std::vector<EigrpLearned> learned = tables.eigrp_learned(device);
    // What the trace names, in its order, for the external line.
    struct Named {
        std::string network;
        EigrpFigures path, reported;
    };
    std::vector<Named> named;
    for (const Adjacency& a : tables.adjacencies(device, RouteSource::eigrp)) {
        // The link, by the neighbour's interface on it; then each network the
        // router holds through the neighbour.
        std::string link;
        for (const InterfaceRow* r : net.route.of_device(a.neighbour))
            if (iequals(r->int_name, a.neighbour_interface)) {
                link = network_text(r->ip, r->mask);
                break;
            }
        const EigrpFigures figures = figures_of(net, a.neighbour, a.neighbour_interface);
        if (!link.empty()) {
            out.push_back(eigrp_route_line(link));
            out.push_back(metric_text(figures, figures));
            named.push_back({link, figures, figures});
        }
        for (const EigrpLearned& l : learned) {
            if (l.over.neighbour_address != a.neighbour_address || !iequals(l.over.interface, a.interface)) continue;
            const std::string network = l.prefix.network_text();
            out.push_back(eigrp_route_line(network));
            out.push_back(metric_text(l.path, l.reported));
            named.push_back({network, l.path, l.reported});
        }
    }
    // The router's first static route, when the trace names its network.
    if (auto no = net.dev_no_of(device)) {
        auto it = net.static_routes.find(*no);
        if (it != net.static_routes.end() && !it->second.empty()) {
            const StaticRoute& s = it->second.front();
            for (const Named& n : named)
                if (iequals(n.network, s.dest_ipadd)) {
                    out.push_back("IP-EIGRP: Ext " + s.dest_ipadd + " " + s.dest_mask + " " +
                                  metric_text(n.path, n.reported));
                    break;
                }
        }
    }
    return out;
}

namespace {

void trace_to_pager(App& app, const std::vector<std::string>& lines) {
    ScratchOutput out;
    out.open();
    for (const std::string& l : lines) out.print(l);
    load_output_to_pager(app, out);
}

}  // namespace

void cmd_debug_ip_rip(App& app) {
    trace_to_pager(app, rip_debug_lines(kept_network(app)->routes, app.state.device.current_device));
}

void cmd_debug_eigrp(App& app) {
    trace_to_pager(app, eigrp_debug_lines(kept_network(app)->routes, app.state.device.current_device));
}

}  // namespace velmora
