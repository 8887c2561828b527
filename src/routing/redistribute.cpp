// Redistribution commands: which route sources each router hands to which
// routing protocol, and with what metric. A RIP or EIGRP command without its
// metric waits until default-metric is given in the same router mode on the
// same router; the commit takes default-metric's figures as the metric.
#include <fmt/format.h>

#include "common/devsettings.h"
#include "common/routesource.h"
#include "common/text.h"
#include "routing/routing.h"
#include "routing/rtcommon.h"

namespace velmora {

using namespace rt;

namespace {

// A pending entry of the list: router, letter of the router mode and the
// source word, joined by tabs (no device name holds one).
std::string pending_entry(const std::string& device, RouteSource protocol, const std::string& word) {
    return device + '\t' + std::string(letter_of(protocol)) + '\t' + word;
}

// The flag column of a source redistributed into a protocol; empty when the
// protocol does not take that source.
std::string flag_column(RouteSource protocol, const std::string& source) {
    if (protocol != RouteSource::rip && protocol != RouteSource::eigrp && protocol != RouteSource::ospf) return {};
    const auto from = route_source_named(source);
    if (!from || *from == protocol) return {};
    if (*from != RouteSource::static_route && *from != RouteSource::rip && *from != RouteSource::eigrp &&
        *from != RouteSource::ospf)
        return {};
    return source + "to" + std::string(name_of(protocol));
}

// The figures of a metric: the whole numbers that follow words[from], at
// most five (EIGRP's bandwidth, delay, reliability, load and MTU).
std::vector<std::int64_t> figures_after(const std::vector<std::string>& words, std::size_t from) {
    std::vector<std::int64_t> out;
    for (std::size_t i = from + 1; i < words.size() && out.size() < 5; ++i) {
        const auto n = whole_number(words[i]);
        if (!n) break;
        out.push_back(*n);
    }
    return out;
}

// The figures typed after "metric" on a redistribute line; none without it.
std::vector<std::int64_t> typed_metric(const LineWords& words) {
    for (std::size_t i = 2; i < words.typed.size() && i < words.expanded.size(); ++i)
        if (words.expanded[i] == "metric") return figures_after(words.typed, i);
    return {};
}

// OSPF takes a source with "subnets" however short the line: its
// externals then carry the default metric of 20.
bool names_subnets(const LineWords& words) {
    for (std::size_t i = 2; i < words.expanded.size(); ++i)
        if (words.expanded[i] == "subnets") return true;
    return false;
}

// Stores a source and the metric it is given. The metric row of the router,
// protocol and source is the one typed last: a line without a metric leaves
// none.
void store_row(App& app, const std::string& column, const std::string& source,
               const std::vector<std::int64_t>& metric) {
    const std::int64_t no = dev_no(app, app.state.device.current_device).value_or(0);
    const std::string letter(letter_of(app.state.mode.router_protocol));
    // The column name comes from the fixed set above, never from the line.
    run(app, fmt::format("INSERT INTO redist_tbl (nw_protocol, {}, ref) VALUES (?1, 1, ?2)", column), {letter, no});
    run(app, "DELETE FROM redist_metric WHERE ref = ?1 AND nw_protocol = ?2 AND source = ?3", {no, letter, source});
    if (metric.empty()) return;
    auto figure = [&](std::size_t i) -> Value {
        if (i < metric.size()) return metric[i];
        return Null{};
    };
    if (app.state.mode.router_protocol == RouteSource::eigrp)
        run(app,
            "INSERT INTO redist_metric (ref, nw_protocol, source, bandwidth, delay, reliability, load, mtu) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
            {no, letter, source, figure(0), figure(1), figure(2), figure(3), figure(4)});
    else
        run(app, "INSERT INTO redist_metric (ref, nw_protocol, source, metric) VALUES (?1, ?2, ?3, ?4)",
            {no, letter, source, metric[0]});
}

void add_pending(App& app, const std::string& word) {
    auto& list = app.state.routing.redistribute_list;
    if (list.empty() || !list.back().empty()) list.emplace_back();
    list.back() = pending_entry(app.state.device.current_device, app.state.mode.router_protocol, word);
    list.emplace_back();
}

// Word counts of one source: pending at exactly `pending` words (0: never),
// stored at once from `stored` words on.
struct Shape {
    const char* word;
    std::size_t pending;
    std::size_t stored;
};

// The keywords are read as the grammar wrote them out, so a keyword typed
// short or in capitals counts; the word counts and figures are the typed ones.
void redistribute(App& app, const LineWords& line, std::initializer_list<Shape> shapes) {
    const auto& words = line.typed;
    const auto& keyword = line.expanded;
    if (words.size() < 2 || keyword[0] != "redistribute") return;
    for (const Shape& s : shapes) {
        if (keyword[1] != s.word) continue;
        const std::string column = flag_column(app.state.mode.router_protocol, s.word);
        if (column.empty()) return;
        if (s.pending != 0 && words.size() == s.pending) add_pending(app, s.word);
        else if (words.size() >= s.stored || (s.pending == 0 && names_subnets(line)))
            as_unit(app, [&] { store_row(app, column, s.word, typed_metric(line)); });
        return;
    }
}

}  // namespace

void cmd_redistribute_rip(App& app, const LineWords& words) {
    redistribute(app, words, {{"static", 2, 3}, {"eigrp", 3, 4}, {"ospf", 3, 4}});
}

void cmd_redistribute_eigrp(App& app, const LineWords& words) {
    redistribute(app, words, {{"static", 2, 5}, {"rip", 2, 5}, {"ospf", 3, 6}});
}

void cmd_redistribute_ospf(App& app, const LineWords& words) {
    redistribute(app, words, {{"static", 0, 5}, {"rip", 0, 5}, {"eigrp", 0, 5}});
}

void cmd_default_metric(App& app, const LineWords& words) {
    const RouteSource protocol = app.state.mode.router_protocol;
    if (protocol != RouteSource::rip && protocol != RouteSource::eigrp) return;
    const std::string& device = app.state.device.current_device;
    auto& list = app.state.routing.redistribute_list;
    const std::string prefix = pending_entry(device, protocol, "");
    const std::vector<std::int64_t> metric = figures_after(words.typed, 0);
    as_unit(app, [&] {
        // The router keeps the default metric as typed, for its configuration.
        if (!metric.empty()) {
            std::string figures;
            for (const std::int64_t f : metric) figures += (figures.empty() ? "" : " ") + std::to_string(f);
            set_setting(app, device, protocol == RouteSource::rip ? "rip_default_metric" : "eigrp_default_metric", figures);
        }
        std::vector<std::string> kept;
        for (const std::string& entry : list) {
            if (entry.empty()) continue;
            if (entry.size() > prefix.size() && entry.compare(0, prefix.size(), prefix) == 0) {
                const std::string source = entry.substr(prefix.size());
                const std::string column = flag_column(protocol, source);
                if (!column.empty()) store_row(app, column, source, metric);
                continue;  // committed or not taken: the entry is done
            }
            kept.push_back(entry);
        }
        kept.emplace_back();
        list = std::move(kept);
    });
}

std::vector<std::string> pending_redistribution(const SimState& state, const std::string& device,
                                                RouteSource protocol) {
    std::vector<std::string> out;
    const std::string prefix = pending_entry(device, protocol, "");
    for (const std::string& entry : state.routing.redistribute_list)
        if (entry.size() > prefix.size() && entry.compare(0, prefix.size(), prefix) == 0)
            out.push_back(entry.substr(prefix.size()));
    return out;
}

void drop_pending_redistribution(SimState& state, const std::string& device, RouteSource protocol) {
    auto& list = state.routing.redistribute_list;
    const std::string prefix = pending_entry(device, protocol, "");
    std::erase_if(list, [&](const std::string& entry) {
        return entry.size() > prefix.size() && entry.compare(0, prefix.size(), prefix) == 0;
    });
    if (list.empty() || !list.back().empty()) list.emplace_back();
}

}  // namespace velmora
