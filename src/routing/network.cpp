// Network statements, router removal and the EIGRP autonomous-system numbers.
#include <algorithm>
#include <array>
#include <optional>

#include <fmt/format.h>

#include "common/devsettings.h"
#include "common/ipv4.h"
#include "common/marker.h"
#include "common/routesource.h"
#include "common/text.h"
#include "routing/routing.h"
#include "routing/rtcommon.h"
#include "show/runcfg.h"

namespace velmora {

using namespace rt;

namespace {

// Marks area X connected to the backbone: its interfaces, and the far ends
// that face them.
void mark_area_connected(App& app, std::int64_t area) {
    const std::string ospf_ip = tbl(app, "ospf_ip");
    run(app, fmt::format("UPDATE {} SET con_to_backbone = 1 WHERE int_area_num = ?1", ospf_ip), {area});
    run(app, fmt::format("UPDATE {} SET nxt_con_to_backbone = 1 WHERE nxt_int_area_num = ?1", ospf_ip), {area});
}

// The area numbers of a router's OSPF rows, in row order (NULL left out).
// The router's number is looked up first: a join on its name costs a pass
// over the device table for every interface row.
std::vector<std::int64_t> router_areas(App& app, const std::string& device) {
    std::vector<std::int64_t> out;
    const auto dev = dev_no(app, device);
    if (!dev) return out;
    Stmt& s = app.db.cached(fmt::format("SELECT int_area_num FROM {} WHERE ref = ?1 ORDER BY rowid", tbl(app, "ospf_ip")));
    s.bind(1, *dev);
    while (s.next())
        if (!s.is_null(0))
            if (auto n = whole_number(s.text(0))) out.push_back(*n);
    s.reset();
    return out;
}

}  // namespace

void ospf_network_area(App& app, const std::string& address, int area) {
    const std::string ospf_ip = tbl(app, "ospf_ip");
    run(app, fmt::format("UPDATE {} SET nw_protocol = '{}', int_area_num = ?1 WHERE ip = ?2", ospf_ip, letter_of(RouteSource::ospf)),
        {area, address});

    // The neighbour of the first link learns the area of this side.
    auto link = rows(app, fmt::format("SELECT next_hop_devname, next_hop_intname FROM {} WHERE ip = ?1 ORDER BY rowid LIMIT 1",
                                      ospf_ip),
                     {address});
    if (!link.empty()) {
        const std::string& nb_dev = link[0][0];
        const std::string& nb_int = link[0][1];
        if (!nb_dev.empty() && nb_dev != marker::unassigned) {
            std::int64_t nb_no = dev_no(app, nb_dev).value_or(0);
            if (!nb_int.empty() && nb_int != marker::unassigned)
                run(app, fmt::format("UPDATE {} SET nxt_int_area_num = ?1 WHERE int_name = ?2 AND ref = ?3", ospf_ip),
                    {area, nb_int, nb_no});
        }
    }

    // Backbone flags: only ever set.
    const std::string& device = app.state.device.current_device;
    if (area != 0) {
        bool connect = false;
        for (auto a : router_areas(app, device))
            if (a == 0) connect = true;
        if (!connect)
            connect = integer(app,
                              fmt::format("SELECT 1 FROM {} WHERE int_area_num = ?1 AND con_to_backbone <> 0 LIMIT 1", ospf_ip),
                              {area})
                          .has_value();
        if (connect) mark_area_connected(app, area);
    } else {
        std::vector<std::int64_t> done;
        for (auto a : router_areas(app, device)) {
            if (a == -1) continue;
            bool seen = false;
            for (auto d : done) seen = seen || d == a;
            if (seen) continue;
            done.push_back(a);
            mark_area_connected(app, a);
        }
    }
}

namespace {

// The interfaces a network statement covers. RIP, and EIGRP without a
// wildcard, take the classful network of the typed address and cover every
// interface inside it; OSPF, and EIGRP with a wildcard, cover every interface
// whose address agrees with the typed one in the bits the wildcard leaves at
// zero. BGP announces a network equal to the interface's own.
class Coverage {
public:
    Coverage() = default;  // covers nothing
    Coverage(RouteSource protocol, const std::string& network, const std::string& wildcard) {
        if (protocol == RouteSource::bgp) {
            bgp_network_ = network;
            valid_ = !network.empty();
            return;
        }
        auto n = parse_ipv4(network);
        if (!n) return;
        if (protocol == RouteSource::ospf || (protocol == RouteSource::eigrp && !wildcard.empty())) {
            auto w = parse_ipv4(wildcard);
            if (!w) return;
            wildcard_ = *w;
        } else {
            auto mask = classful_mask(*n);
            if (!mask) return;
            wildcard_ = ~*mask;
        }
        network_ = *n & ~wildcard_;
        valid_ = true;
    }

    bool covers(const std::string& ip, const std::string& mask) const {
        if (!valid_) return false;
        if (!bgp_network_.empty()) return network_text(ip, mask) == bgp_network_;
        auto a = parse_ipv4(ip);
        return a && wildcard_match(*a, network_, wildcard_);
    }

    bool valid() const { return valid_; }

    // The network the statement stands for, as the router lists it: the
    // typed address with the bits the statement ignores cleared (the
    // classful network for a statement without wildcard).
    std::string listed_network() const {
        if (!bgp_network_.empty()) return bgp_network_;
        return ipv4_text(network_);
    }

    // Two statements that cover the same addresses are one statement
    // ("network 10.1.1.0" and "network 10.0.0.0" under EIGRP).
    bool operator==(const Coverage&) const = default;

private:
    bool valid_ = false;
    std::string bgp_network_;
    std::uint32_t network_ = 0, wildcard_ = 0;
};

// The network statements a router keeps for RIP, OSPF, EIGRP and BGP, in
// typed order, each with its network as the router lists it (RIP: the
// classful network, no wildcard). A BGP statement keeps the AS number of the
// process it was typed in where an OSPF one keeps its area.
struct Statement : NetworkStatement {
    Coverage coverage;
};

bool keeps_statements(RouteSource protocol) {
    return protocol == RouteSource::rip || protocol == RouteSource::ospf || protocol == RouteSource::eigrp ||
           protocol == RouteSource::bgp;
}

// The interface table a protocol marks.
const char* interface_view(RouteSource protocol) {
    return protocol == RouteSource::rip     ? "route_ip"
           : protocol == RouteSource::eigrp ? "eigrp_ip"
           : protocol == RouteSource::bgp   ? "bgp_ip"
                                            : "ospf_ip";
}

// The number a statement keeps beside its network: the OSPF area, the BGP
// AS number.
bool keeps_number(RouteSource protocol) { return protocol == RouteSource::ospf || protocol == RouteSource::bgp; }

// The addresses of a router's interfaces with their masks, each once (an
// interface with several links has a row per link). The router is given by
// its number, looked up once by the caller: a join on its name here costs a
// second pass over the device table on every line typed.
Rows router_addresses(App& app, std::optional<std::int64_t> dev) {
    Rows out;
    if (!dev) return out;
    for (auto& r : rows(app, fmt::format("SELECT ip, mask FROM {} WHERE ref = ?1 ORDER BY rowid", tbl(app, "route_ip")),
                        {*dev}))
        if (std::none_of(out.begin(), out.end(), [&](const auto& o) { return o[0] == r[0]; })) out.push_back(std::move(r));
    return out;
}

std::vector<Statement> stored_statements(App& app, std::int64_t dev, RouteSource protocol) {
    std::vector<Statement> out;
    for (auto& n : network_statements_of(app, dev, protocol)) {
        Coverage coverage(protocol, n.network, n.wildcard);
        out.push_back({std::move(n), coverage});
    }
    return out;
}

void insert_statement(App& app, std::int64_t dev, RouteSource protocol, const std::string& network,
                      const std::string& wildcard, std::optional<std::int64_t> area) {
    run(app, "INSERT INTO router_network (dev_no, nw_protocol, network, wildcard, area_num) VALUES (?1, ?2, ?3, ?4, ?5)",
        {dev, std::string(letter_of(protocol)), network, wildcard, area ? Value(*area) : Value(Null{})});
}

// A router that keeps no statements of the protocol but runs it on some
// interfaces (a network from a file without statements) gets one statement
// per such interface, its network and the wildcard of its mask (RIP: its
// classful network), so that its statements describe what runs before they
// are changed.
void adopt_interface_statements(App& app, std::int64_t dev, RouteSource protocol) {
    if (integer(app, "SELECT 1 FROM router_network WHERE dev_no = ?1 AND nw_protocol = ?2 LIMIT 1",
                {dev, std::string(letter_of(protocol))}))
        return;
    const bool rip = protocol == RouteSource::rip, bgp = protocol == RouteSource::bgp;
    const Rows marked = rows(app,
                             fmt::format("SELECT {}, {} FROM {} WHERE ref = ?1 AND nw_protocol = ?2 ORDER BY rowid",
                                         bgp ? "ip_add, mask_add" : "ip, mask",
                                         protocol == RouteSource::ospf ? "int_area_num"
                                         : bgp                         ? "as_number"
                                                                       : "NULL",
                                         tbl(app, interface_view(protocol))),
                             {dev, std::string(letter_of(protocol))});
    std::vector<Coverage> added;
    for (const auto& r : marked) {
        auto prefix = Ipv4Prefix::of(r[0], r[1]);
        if (!prefix) continue;
        const std::string wildcard = rip || bgp ? std::string() : ipv4_text(~prefix->mask);
        const Coverage coverage(protocol, prefix->network_text(), wildcard);
        if (!coverage.valid() || std::find(added.begin(), added.end(), coverage) != added.end()) continue;
        added.push_back(coverage);
        std::optional<std::int64_t> number;
        if (keeps_number(protocol)) number = whole_number(r[2]).value_or(0);
        insert_statement(app, dev, protocol, rip ? coverage.listed_network() : prefix->network_text(), wildcard, number);
    }
}

// Keeps a typed statement: a new one goes after the others; one the router
// has already (the same addresses covered) stays where it is, in the area
// (the AS) typed last.
void keep_statement(App& app, std::int64_t dev, RouteSource protocol, const Coverage& coverage,
                    const std::string& wildcard, std::int64_t area) {
    adopt_interface_statements(app, dev, protocol);
    const std::optional<std::int64_t> typed_area = keeps_number(protocol) ? std::optional<std::int64_t>(area) : std::nullopt;
    for (const auto& st : stored_statements(app, dev, protocol)) {
        if (!(st.coverage == coverage)) continue;
        if (typed_area && st.area != typed_area)
            run(app, "UPDATE router_network SET area_num = ?1 WHERE rowid = ?2", {*typed_area, st.rowid});
        return;
    }
    insert_statement(app, dev, protocol, coverage.listed_network(), wildcard, typed_area);
}

}  // namespace

void cmd_router_network(App& app, const std::string& network, const std::string& wildcard, int area) {
    const RouteSource protocol = app.state.mode.router_protocol;
    if (!is_router_protocol(protocol)) return;
    const Coverage coverage(protocol, network, wildcard);
    as_unit(app, [&] {
        const auto dev = dev_no(app, app.state.device.current_device);
        // A statement the protocol cannot take covers nothing and is not kept.
        if (keeps_statements(protocol) && coverage.valid() && dev)
            keep_statement(app, *dev, protocol, coverage, wildcard,
                           protocol == RouteSource::bgp ? std::int64_t{app.state.mode.bgp_as_number} : area);
        for (const auto& r : router_addresses(app, dev)) {
            const std::string& ip = r[0];
            if (!coverage.covers(ip, r[1])) continue;
            if (protocol == RouteSource::rip || protocol == RouteSource::eigrp)
                run(app,
                    fmt::format("UPDATE {} SET nw_protocol = '{}' WHERE ip = ?1", tbl(app, interface_view(protocol)),
                                letter_of(protocol)),
                    {ip});
            else if (protocol == RouteSource::bgp)
                run(app,
                    fmt::format("UPDATE {} SET nw_protocol = '{}', as_number = ?1 WHERE ip_add = ?2", tbl(app, "bgp_ip"),
                                letter_of(protocol)),
                    {static_cast<std::int64_t>(app.state.mode.bgp_as_number), ip});
            else
                ospf_network_area(app, ip, area);
        }
    });
}

void cmd_no_router(App& app, const LineWords& words) {
    as_unit(app, [&] {
        const RouteSource protocol = app.state.mode.router_protocol;
        const std::string& device = app.state.device.current_device;
        const auto dev = dev_no(app, device);
        // An EIGRP process of another AS than the router runs is not there to
        // remove: the router keeps its own.
        if (protocol == RouteSource::eigrp && words.typed.size() > 3 && dev &&
            integer(app, "SELECT 1 FROM eigrp_asnum WHERE dev_no = ?1 LIMIT 1", {*dev})) {
            const auto as = whole_number(words.typed[3]);
            if (!as || !integer(app, "SELECT 1 FROM eigrp_asnum WHERE dev_no = ?1 AND As_Num = ?2 LIMIT 1", {*dev, *as}))
                return;
        }
        if (dev) {
            const std::string letter(letter_of(protocol));
            if (keeps_statements(protocol))
                run(app, "DELETE FROM router_network WHERE dev_no = ?1 AND nw_protocol = ?2", {*dev, letter});
            // The process's redistribution goes with it: typed again, it
            // starts without sources.
            if (is_router_protocol(protocol)) {
                run(app, "DELETE FROM redist_tbl WHERE ref = ?1 AND nw_protocol = ?2", {*dev, letter});
                run(app, "DELETE FROM redist_metric WHERE ref = ?1 AND nw_protocol = ?2", {*dev, letter});
            }
        }
        drop_pending_redistribution(app.state, device, protocol);
        // So do the version and the default metric it was given.
        if (protocol == RouteSource::rip) {
            set_setting(app, device, "rip_version", "");
            set_setting(app, device, "rip_default_metric", "");
        } else if (protocol == RouteSource::eigrp) {
            set_setting(app, device, "eigrp_default_metric", "");
        } else if (protocol == RouteSource::ospf) {
            set_setting(app, device, "ospf_router_id", "");
        }
        auto no = integer(app,
                          fmt::format("SELECT i.ref FROM {} i JOIN {} d ON d.dev_no = i.ref WHERE d.dev_name = ?1 "
                                      "ORDER BY i.rowid LIMIT 1",
                                      tbl(app, "route_ip"), tbl(app, "rout_dev")),
                          {device});
        if (!no) return;  // a device without interfaces runs nothing
        const std::string_view none = letter_of(RouteSource::none);
        if (protocol == RouteSource::rip) {
            run(app, fmt::format("UPDATE {} SET nw_protocol = '{}' WHERE ref = ?1", tbl(app, "route_ip"), none), {*no});
        } else if (protocol == RouteSource::ospf) {
            run(app, fmt::format("UPDATE {} SET nw_protocol = '{}' WHERE ref = ?1", tbl(app, "ospf_ip"), none), {*no});
        } else if (protocol == RouteSource::eigrp) {
            run(app, fmt::format("UPDATE {} SET nw_protocol = '{}' WHERE ref = ?1", tbl(app, "eigrp_ip"), none), {*no});
            run(app, "DELETE FROM eigrp_asnum WHERE dev_no = ?1", {*no});
        }
        run(app,
            fmt::format("UPDATE {} SET in_gl_rprot = '{}', out_gl_rprot = '{}' WHERE ref = ?1", tbl(app, "nat_inout"), none,
                        none),
            {*no});
        run(app, fmt::format("UPDATE nat_pool SET glob_port = '{}' WHERE dev_ref = ?1", none), {*no});
    });
}

void cmd_no_router_network(App& app, const std::string& network, const std::string& wildcard) {
    const RouteSource protocol = app.state.mode.router_protocol;
    if (!is_router_protocol(protocol)) return;
    const Coverage coverage(protocol, network, wildcard);
    const std::string none(letter_of(RouteSource::none));
    const std::string letter(letter_of(protocol));
    const std::string& device = app.state.device.current_device;
    // The protocol's own table and its address column.
    const std::string table = tbl(app, protocol == RouteSource::bgp ? "bgp_ip" : interface_view(protocol));
    const char* ip_column = protocol == RouteSource::bgp ? "ip_add" : "ip";
    as_unit(app, [&] {
        auto no = protocol == RouteSource::bgp ? std::optional<std::int64_t>(bgp_dev_ref(app, device)) : dev_no(app, device);
        if (!no || *no == 0) return;
        // RIP, OSPF and EIGRP: the statement goes, and an interface it covers
        // stays in the process when a remaining statement covers it too (in
        // the area of the last of them typed). A router that keeps no
        // statements (a network from an older file) takes back every
        // interface the typed one covers.
        std::vector<Statement> remaining;
        const auto statements_of = protocol == RouteSource::bgp ? dev_no(app, device) : no;
        if (keeps_statements(protocol) && statements_of) {
            for (auto& st : stored_statements(app, *statements_of, protocol)) {
                if (coverage.valid() && st.coverage == coverage)
                    run(app, "DELETE FROM router_network WHERE rowid = ?1", {st.rowid});
                else
                    remaining.push_back(std::move(st));
            }
        }
        for (const auto& r : router_addresses(app, protocol == RouteSource::bgp ? statements_of : no)) {
            const std::string& ip = r[0];
            if (!coverage.covers(ip, r[1])) continue;
            const Statement* still = nullptr;
            for (const auto& st : remaining)
                if (st.coverage.covers(ip, r[1])) still = &st;
            if (!still) {
                run(app,
                    fmt::format("UPDATE {} SET nw_protocol = ?1 WHERE ref = ?2 AND {} = ?3 AND nw_protocol = ?4", table,
                                ip_column),
                    {none, *no, ip, letter});
                continue;
            }
            if (protocol != RouteSource::ospf || !still->area) continue;
            const bool runs_elsewhere =
                integer(app,
                        fmt::format("SELECT 1 FROM {} WHERE ref = ?1 AND ip = ?2 AND nw_protocol = ?3 "
                                    "AND int_area_num IS NOT ?4 LIMIT 1",
                                    table),
                        {*no, ip, letter, *still->area})
                    .has_value();
            if (runs_elsewhere) ospf_network_area(app, ip, static_cast<int>(*still->area));
        }
        const bool still_runs =
            integer(app, fmt::format("SELECT 1 FROM {} WHERE ref = ?1 AND nw_protocol = ?2 LIMIT 1", table), {*no, letter})
                .has_value();
        if (still_runs) return;
        run(app,
            fmt::format("UPDATE {} SET in_gl_rprot = ?1, out_gl_rprot = ?1 WHERE ref = ?2", tbl(app, "nat_inout")),
            {none, *no});
        run(app, "UPDATE nat_pool SET glob_port = ?1 WHERE dev_ref = ?2", {none, *no});
    });
}

namespace {

// The statements a router keeps, each protocol's in typed order, read in one
// pass over the table.
struct KeptStatements {
    std::vector<Statement> rip, eigrp, ospf, bgp;

    std::vector<Statement>* of(std::string_view letter) {
        for (auto [protocol, list] : {std::pair{RouteSource::rip, &rip}, std::pair{RouteSource::eigrp, &eigrp},
                                      std::pair{RouteSource::ospf, &ospf}, std::pair{RouteSource::bgp, &bgp}})
            if (iequals(letter, letter_of(protocol))) return list;
        return nullptr;
    }
    const std::vector<Statement>& of(RouteSource protocol) const {
        return protocol == RouteSource::rip     ? rip
               : protocol == RouteSource::eigrp ? eigrp
               : protocol == RouteSource::ospf  ? ospf
                                                : bgp;
    }
    bool empty() const { return rip.empty() && eigrp.empty() && ospf.empty() && bgp.empty(); }
};

KeptStatements kept_statements(App& app, std::int64_t dev) {
    KeptStatements out;
    Stmt& s = app.db.cached(
        "SELECT rowid, nw_protocol, network, wildcard, area_num FROM router_network WHERE dev_no = ?1 ORDER BY rowid");
    s.bind(1, dev);
    while (s.next()) {
        std::vector<Statement>* list = s.is_null(1) ? nullptr : out.of(s.text(1));
        if (!list) continue;
        Statement st;
        st.rowid = s.integer(0);
        st.network = s.is_null(2) ? std::string() : s.text(2);
        st.wildcard = s.is_null(3) ? std::string() : s.text(3);
        if (!s.is_null(4)) st.area = s.integer(4);
        st.coverage = Coverage(list == &out.rip     ? RouteSource::rip
                               : list == &out.eigrp ? RouteSource::eigrp
                               : list == &out.ospf  ? RouteSource::ospf
                                                    : RouteSource::bgp,
                               st.network, st.wildcard);
        list->push_back(std::move(st));
    }
    s.reset();
    return out;
}

}  // namespace

void apply_network_statements(App& app, const std::string& device) {
    const auto dev = dev_no(app, device);
    if (!dev) return;
    // A router that keeps no statements (a network from an older file, or
    // none typed yet) runs its protocols where they ran: nothing to bring
    // up to date.
    const KeptStatements kept = kept_statements(app, *dev);
    if (kept.empty()) return;
    const std::string none(letter_of(RouteSource::none));
    as_unit(app, [&] {
        for (const RouteSource protocol : {RouteSource::rip, RouteSource::eigrp, RouteSource::ospf}) {
            const std::vector<Statement>& statements = kept.of(protocol);
            // A router that keeps no statements of the protocol (a network
            // from an older file) runs it where it ran.
            if (statements.empty()) continue;
            const bool ospf = protocol == RouteSource::ospf;
            const std::string letter(letter_of(protocol));
            const std::string table = tbl(app, interface_view(protocol));
            const Rows interfaces =
                rows(app,
                     fmt::format("SELECT int_name, ip, mask, nw_protocol, {} FROM {} WHERE ref = ?1 ORDER BY rowid",
                                 ospf ? "int_area_num" : "NULL", table),
                     {*dev});
            std::vector<std::string> done;  // an interface with several links has a row per link
            for (const auto& r : interfaces) {
                const std::string& name = r[0];
                if (std::find(done.begin(), done.end(), name) != done.end()) continue;
                done.push_back(name);
                const Statement* last = nullptr;  // OSPF: the area typed last wins
                for (const auto& st : statements)
                    if (st.coverage.covers(r[1], r[2])) last = &st;
                const bool runs = r[3] == letter;
                if (!last) {
                    if (runs)
                        run(app,
                            fmt::format("UPDATE {} SET nw_protocol = ?1 WHERE ref = ?2 AND int_name = ?3 AND nw_protocol = ?4",
                                        table),
                            {none, *dev, name, letter});
                } else if (ospf) {
                    const std::int64_t area = last->area.value_or(0);
                    if (!runs || whole_number(r[4]) != area) ospf_network_area(app, r[1], static_cast<int>(area));
                } else if (!runs) {
                    run(app, fmt::format("UPDATE {} SET nw_protocol = ?1 WHERE ref = ?2 AND int_name = ?3", table),
                        {letter, *dev, name});
                }
            }
        }
        // BGP offers an interface's network exactly when a statement names
        // it, in the AS the statement was typed in.
        const std::vector<Statement>& bgp = kept.bgp;
        if (bgp.empty()) return;
        const std::string letter(letter_of(RouteSource::bgp));
        const std::string table = tbl(app, "bgp_ip");
        for (const auto& r : rows(app,
                                  fmt::format("SELECT rowid, ip_add, mask_add, nw_protocol, as_number FROM {} "
                                              "WHERE ref = ?1 ORDER BY rowid",
                                              table),
                                  {*dev})) {
            const Statement* last = nullptr;
            for (const auto& st : bgp)
                if (st.coverage.covers(r[1], r[2])) last = &st;
            const bool runs = r[3] == letter;
            const auto row = whole_number(r[0]).value_or(0);
            if (!last) {
                if (runs) run(app, fmt::format("UPDATE {} SET nw_protocol = ?1 WHERE rowid = ?2", table), {none, row});
            } else if (const std::int64_t as = last->area.value_or(0); !runs || whole_number(r[4]) != as) {
                run(app, fmt::format("UPDATE {} SET nw_protocol = ?1, as_number = ?2 WHERE rowid = ?3", table),
                    {letter, as, row});
            }
        }
    });
}

void cmd_router_eigrp_as(App& app, const LineWords& words) {
    if (words.typed.size() < 3) return;
    // The command tree lets only a whole number through; anything else
    // records nothing.
    const std::string& w = words.typed[2];
    if (w.empty() || w.size() > 9 || w.find_first_not_of("0123456789") != std::string::npos) return;
    const std::int64_t as = std::stoll(w);
    as_unit(app, [&] {
        auto no = dev_no(app, app.state.device.current_device);
        if (!no) return;
        run(app, "INSERT INTO eigrp_asnum (dev_no, As_Num) VALUES (?1, ?2)", {*no, as});
    });
}

std::int64_t eigrp_as_of_device(App& app, const std::string& device) {
    auto no = dev_no(app, device);
    if (!no) return 0;
    return integer(app, "SELECT As_Num FROM eigrp_asnum WHERE dev_no = ?1 ORDER BY rowid LIMIT 1", {*no}).value_or(0);
}

}  // namespace velmora
