// debug ip rip and debug ip eigrp: one trace each time the command is given,
// derived from the interface rows of the routing views and their far-end
// columns. No debug state is kept; the trace goes to the console's pages.
#include <algorithm>
#include <map>
#include <unordered_map>

#include <fmt/format.h>

#include "common/ipv4.h"
#include "common/marker.h"
#include "common/routesource.h"
#include "common/text.h"
#include "rib/routetable.h"
#include "routing/routing.h"
#include "routing/rtcommon.h"
#include "show/scratch.h"

namespace velmora {

using namespace rt;

namespace {

// One interface row of a routing view, with its networks worked out once.
struct IfRow {
    std::string int_name, ip, mask, nh_dev, nh_int, nh_ip, nh_mask;
    RouteSource protocol = RouteSource::none;  // a letter no source has runs none
    bool up = false;
    std::string net;       // of ip under mask, "" when either is no dotted quad
    std::string link_net;  // of nh_ip under nh_mask, likewise
    std::size_t net_id = 0, link_net_id = 0;  // numbers of the two texts, equal texts equal numbers
    const std::vector<const IfRow*>* far_rows = nullptr;  // the rows of nh_dev
};

using RowList = std::vector<const IfRow*>;

// A routing view read once: its rows in stored order, each device's rows
// and the first row of each address.
class View {
public:
    View(App& app, std::string_view device_table, std::string_view interface_table) {
        std::unordered_map<std::int64_t, std::vector<std::string>> names;
        for (const auto& d : rows(app, fmt::format("SELECT dev_no, dev_name FROM {} ORDER BY rowid", tbl(app, device_table)),
                                  {}))
            if (auto no = whole_number(d[0])) names[*no].push_back(to_lower(d[1]));
        const auto all = rows(app,
                              fmt::format("SELECT int_name, ip, mask, next_hop_devname, next_hop_intname, next_hopip, "
                                          "next_hopmask, nw_protocol, int_status, ref FROM {} ORDER BY rowid",
                                          tbl(app, interface_table)),
                              {});
        rows_.reserve(all.size());
        std::vector<std::int64_t> refs;
        refs.reserve(all.size());
        for (const auto& r : all) {
            IfRow row;
            row.int_name = r[0];
            row.ip = r[1];
            row.mask = r[2];
            row.nh_dev = r[3];
            row.nh_int = r[4];
            row.nh_ip = r[5];
            row.nh_mask = r[6];
            row.protocol = route_source_of_letter(r[7]).value_or(RouteSource::none);
            row.up = whole_number(r[8]).value_or(0) != 0;
            row.net = network_text(row.ip, row.mask);
            row.link_net = network_text(row.nh_ip, row.nh_mask);
            rows_.push_back(std::move(row));
            refs.push_back(whole_number(r[9]).value_or(-1));
        }
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            by_ip_.emplace(to_lower(rows_[i].ip), &rows_[i]);
            auto n = names.find(refs[i]);
            if (n == names.end()) continue;
            for (const auto& name : n->second) by_device_[name].push_back(&rows_[i]);
        }
        std::unordered_map<std::string, std::size_t> ids;
        for (auto& row : rows_) {
            row.far_rows = &of(row.nh_dev);
            row.net_id = ids.emplace(row.net, ids.size()).first->second;
            row.link_net_id = ids.emplace(row.link_net, ids.size()).first->second;
        }
        network_count_ = ids.size();
    }
    // How many distinct network texts the rows hold.
    std::size_t network_count() const { return network_count_; }

    // The rows of a device, in stored order.
    const RowList& of(std::string_view device) const {
        auto it = by_device_.find(to_lower(device));
        return it == by_device_.end() ? none_ : it->second;
    }
    // The rows of the device at the far end of a row.
    const RowList& far(const IfRow& row) const { return *row.far_rows; }
    // The first row, of any device, holding an address.
    const IfRow* first_with_ip(std::string_view ip) const {
        if (no_address(ip)) return nullptr;
        auto it = by_ip_.find(to_lower(ip));
        return it == by_ip_.end() ? nullptr : it->second;
    }
    // Whether the interface holding an address is up.
    bool address_up(std::string_view ip) const {
        const IfRow* r = first_with_ip(ip);
        return r && r->up;
    }

private:
    RowList none_;
    std::size_t network_count_ = 0;
    std::vector<IfRow> rows_;  // never grows after the constructor
    std::unordered_map<std::string, RowList> by_device_;
    std::unordered_map<std::string, const IfRow*> by_ip_;  // emplace keeps the first
};

// A link to a neighbour: all three far-end columns set.
bool has_neighbour(const IfRow& r) { return !no_address(r.nh_int) && !no_address(r.nh_dev) && !no_address(r.nh_ip); }

// ------------------------------------------------------------------ RIP

void add_network_line(std::string& text, const std::string& network, int metric) {
    text += "      network ";
    text += network;
    text += ", metric ";
    text += static_cast<char>('0' + metric);
    text += "\r\n";
}

class RipTrace {
public:
    RipTrace(App& app) : app_(app), me_(app.state.device.current_device), view_(app, "rout_dev", "route_ip") {}

    void received(ScratchOutput& out) const {
        for (const IfRow* r : view_.of(me_)) {
            if (r->protocol != RouteSource::rip || !has_neighbour(*r)) continue;
            out.print("RIP: received " + version_word(r->nh_dev) + " update from " + r->nh_ip + " on " + r->int_name);
            if (!view_.address_up(r->nh_ip)) continue;
            for (const IfRow* s : view_.of(r->nh_dev)) {
                if (s->protocol != RouteSource::rip || iequals(s->nh_dev, me_) || !s->up || s->ip == marker::unassigned) continue;
                if (!s->net.empty()) out.print("      " + s->net + " in 1 hops");
            }
        }
    }

    std::string send_update_lines() const {
        std::string text;
        const std::string sent = version_word(me_);
        for (const IfRow* i : view_.of(me_)) {
            if (i->protocol != RouteSource::rip || !i->up) continue;
            text += "RIP: sending " + sent + " update to 255.255.255.255 via " + i->int_name + "(" + i->ip + ")\r\n";
            send_block(*i, text);
        }
        return text;
    }

private:
    // The version a router's updates carry: "v2" when version 2 is set on
    // it, "v1" otherwise.
    std::string version_word(const std::string& device) const {
        return rip_version_of(app_, device) == 2 ? "v2" : "v1";
    }

    // The networks of one update, after its sending line.
    void send_block(const IfRow& iface, std::string& text) const {
        const IfRow* own = view_.first_with_ip(iface.ip);
        if (!own) return;
        const std::string& h = own->nh_ip;
        if (no_address(h)) {
            text += update_networks(iface.ip, own->mask);
            return;
        }
        const std::string here = network_text(iface.ip, own->mask);
        if (here.empty() || !iequals(here, own->link_net)) return;
        const std::string& neighbour = own->nh_dev;
        const IfRow* c = nullptr;
        for (const IfRow* r : view_.of(neighbour))
            if (!iequals(r->ip, h)) {
                c = r;
                break;
            }
        if (!c) return;
        if (no_address(c->nh_ip)) {
            text += update_networks(iface.ip, own->mask);
            return;
        }
        if (c->net.empty() || !iequals(c->net, c->link_net)) return;
        const std::string& second = c->nh_dev;
        for (const IfRow* r : view_.of(second)) {
            if (iequals(r->ip, c->nh_ip) || no_address(r->ip)) continue;
            if (!r->net.empty()) add_network_line(text, r->net, iequals(r->nh_dev, me_) ? 1 : 2);
        }
        const IfRow* e = nullptr;
        for (const IfRow* r : view_.of(second))
            if (!iequals(r->nh_dev, neighbour)) {
                e = r;
                break;
            }
        if (!e || iequals(e->nh_dev, me_) || no_address(e->nh_dev) || no_address(e->nh_ip)) return;
        for (const IfRow* r : view_.of(e->nh_dev)) {
            if (iequals(r->ip, e->nh_ip) || no_address(r->ip)) continue;
            if (!r->net.empty()) add_network_line(text, r->net, 1);
        }
    }

    // The networks of an update out of an interface whose far end is not
    // followed: own networks at metric 1, a neighbour's at 2, the first
    // network behind each of the neighbour's interfaces at 3.
    std::string update_networks(const std::string& address, const std::string& mask) const {
        const std::string own = network_text(address, mask);
        std::string text;
        // The networks already sent, by their numbers in the view.
        std::vector<bool>& sent = sent_;
        sent.assign(view_.network_count(), false);
        auto offer = [&](const std::string& net, std::size_t id, int metric) {
            if (net.empty() || sent[id] || iequals(net, own)) return;
            sent[id] = true;
            add_network_line(text, net, metric);
        };
        for (const IfRow* r : view_.of(me_)) {
            if (iequals(r->ip, address)) continue;
            if (no_address(r->nh_ip)) {
                if (!no_address(r->ip) && !r->net.empty()) add_network_line(text, r->net, 1);
                continue;
            }
            if (!r->link_net.empty()) {
                add_network_line(text, r->link_net, 1);
                sent[r->link_net_id] = true;
            }
            for (const IfRow* s : view_.far(*r)) {
                if (iequals(s->ip, r->nh_ip)) continue;
                if (s->ip != marker::unassigned) offer(s->net, s->net_id, 2);
                for (const IfRow* t : view_.far(*s)) {
                    if (iequals(t->ip, s->nh_ip) || iequals(t->nh_dev, me_)) continue;
                    if (!no_address(t->ip)) offer(t->net, t->net_id, 3);
                    break;  // only the first such row counts
                }
            }
        }
        return text;
    }

    App& app_;
    std::string me_;
    View view_;
    mutable std::vector<bool> sent_;  // kept between updates to spare allocations
};

// ---------------------------------------------------------------- EIGRP

// The bandwidth set on the interfaces (int_det), by device and interface in
// lower case; interfaces without one are not listed.
class SetBandwidths {
public:
    explicit SetBandwidths(App& app) {
        for (const auto& r : rows(app,
                                  R"(SELECT d.dev_name, t.int_name, t.bandwidth FROM int_device AS d JOIN int_det AS t
                                     ON d."index" = t.ref WHERE t.bandwidth > 0 ORDER BY t.rowid, d.rowid)",
                                  {}))
            if (auto bw = whole_number(r[2]); bw && *bw > 0)
                set_.emplace(std::make_pair(to_lower(r[0]), to_lower(r[1])), static_cast<std::uint64_t>(*bw));
    }
    // The figures of an interface: its kind's, with the bandwidth set on it.
    NominalFigures of(std::string_view device, std::string_view interface_name) const {
        NominalFigures n = nominal_figures(interface_name);
        if (set_.empty()) return n;
        auto it = set_.find(std::make_pair(to_lower(device), to_lower(interface_name)));
        if (it != set_.end()) n.bandwidth = it->second;
        return n;
    }

private:
    std::map<std::pair<std::string, std::string>, std::uint64_t> set_;  // the first row of each interface
};

// The EIGRP figures of a path, as the route table takes them: its lowest
// bandwidth and summed delay, by the kinds of the interfaces it holds and the
// bandwidth set on them.
struct PathFigures {
    std::uint64_t min_bandwidth = 0;  // kbit/s; 0 before the first interface
    std::uint64_t delay = 0;          // microseconds

    PathFigures then(const NominalFigures& n) const {
        PathFigures next = *this;
        next.min_bandwidth = min_bandwidth == 0 ? n.bandwidth : std::min(min_bandwidth, n.bandwidth);
        next.delay += n.delay;
        return next;
    }
    // The composite and its two terms, each x 256: the bandwidth term
    // 10^7 / bandwidth, the delay term the delay in tens of microseconds.
    std::uint64_t total() const { return eigrp_composite(min_bandwidth, delay); }
    std::uint64_t bandwidth_term() const { return min_bandwidth == 0 ? 0 : 256 * (10000000 / min_bandwidth); }
    std::uint64_t delay_term() const { return 256 * (delay / 10); }
};

PathFigures over(const NominalFigures& n) { return PathFigures{}.then(n); }

// The figures of the path through the neighbour and of the neighbour's own
// (reported) path.
std::string metric_text(const PathFigures& path, const PathFigures& reported) {
    return fmt::format("M {} - {} {} SM {} - {} {}", path.total(), path.bandwidth_term(), path.delay_term(),
                       reported.total(), reported.bandwidth_term(), reported.delay_term());
}

std::string eigrp_route_line(const std::string& network) {
    return "IP-EIGRP(Default-IP- Routing - Table : 100): Int " + network + "/24";
}

}  // namespace

void cmd_debug_ip_rip(App& app) {
    ScratchOutput out;
    out.open();
    out.print("RIP protocol debugging is on");
    RipTrace trace(app);
    trace.received(out);
    out.print(trace.send_update_lines());
    load_output_to_pager(app, out);
}

std::string eigrp_external_debug_lines(App& app, std::int64_t device_number) {
    const View eigrp(app, "eigrp_dev", "eigrp_ip");
    auto route = rows(app, "SELECT dest_ipadd, dest_mask FROM staticroutedet WHERE refdev = ?1 ORDER BY rowid LIMIT 1",
                      {device_number});
    if (route.empty()) return {};
    const std::string& dest = route[0][0];
    const std::string& dest_mask = route[0][1];
    auto line = [&](const PathFigures& path, const PathFigures& reported) {
        return "IP-EIGRP: Ext " + dest + " " + dest_mask + " " + metric_text(path, reported);
    };
    const SetBandwidths set(app);
    for (const IfRow* own : eigrp.of(app.state.device.current_device)) {
        if (own->protocol != RouteSource::eigrp || !own->up) continue;
        const IfRow* row = eigrp.first_with_ip(own->ip);
        if (!row || no_address(row->nh_ip)) continue;
        const std::string& h = row->nh_ip;
        const std::string& link = row->link_net;
        const PathFigures f1 = over(set.of(row->nh_dev, row->nh_int));
        if (!link.empty() && iequals(dest, link)) return line(f1, f1);
        const IfRow* g = nullptr;
        for (const IfRow* r : eigrp.of(row->nh_dev))
            if (!iequals(r->ip, h)) {
                g = r;
                break;
            }
        // No network behind the neighbour: go on with the next address.
        if (!g || no_address(g->nh_ip)) continue;
        const std::string& far = g->link_net;
        if (!far.empty() && iequals(dest, far)) {
            const NominalFigures beyond = set.of(g->nh_dev, g->nh_int);
            return line(f1.then(beyond), over(beyond));
        }
    }
    return {};
}

void cmd_debug_eigrp(App& app) {
    const std::string& me = app.state.device.current_device;
    const std::int64_t device_number = dev_no(app, me, "eigrp_dev").value_or(0);
    const View eigrp(app, "eigrp_dev", "eigrp_ip");
    const View route(app, "rout_dev", "route_ip");
    ScratchOutput out;
    out.open();
    out.print("IP-EIGRP Route Events debugging is on");
    out.print("IP-EIGRP : Processing incoming update packet");
    const SetBandwidths set(app);
    for (const IfRow* r : eigrp.of(me)) {
        if (r->protocol != RouteSource::eigrp || !has_neighbour(*r)) continue;
        const std::string& link = r->link_net;
        // The neighbour's figures for the link, and the path that leaves by
        // this router's own interface, as the route table takes it.
        const PathFigures link_figures = over(set.of(r->nh_dev, r->nh_int));
        const PathFigures f1 = over(set.of(me, r->int_name));
        if (!link.empty()) {
            out.print(eigrp_route_line(link));
            out.print(metric_text(link_figures, link_figures));
        }
        if (!route.address_up(r->nh_ip)) continue;
        for (const IfRow* s : eigrp.of(r->nh_dev)) {
            if (s->protocol != RouteSource::eigrp || iequals(s->nh_dev, me) || !s->up || s->ip == marker::unassigned) continue;
            const std::string& net = s->net;
            if (net.empty()) continue;
            out.print(eigrp_route_line(net));
            const NominalFigures network = set.of(r->nh_dev, s->int_name);
            out.print(metric_text(f1.then(network), over(network)));
        }
    }
    out.print(eigrp_external_debug_lines(app, device_number));
    load_output_to_pager(app, out);
}

}  // namespace velmora
