/*
 * Loads the IPv6 tables of the database into an Ipv6Network and answers lookups on it. The joined
 * interface rows go into a vector in table order, the other four queries into hash maps with
 * lower-case keys. The lookups build their keys the same way, so the case of device and interface
 * names does not matter. The maps are filled with emplace, so among rows with the same key the
 * first in rowid order counts.
 */
#include "rib/ipv6snapshot.h"

#include <fmt/format.h>

#include "common/app.h"
#include "common/text.h"

namespace velmora {

namespace {

// NULL gives an empty string and a stored integer its decimal digits; other values go through
// text().
std::string cell(const Stmt& s, int i) {
    if (s.is_null(i)) return {};
    Value v = s.value(i);
    if (auto* n = std::get_if<std::int64_t>(&v)) return std::to_string(*n);
    return s.text(i);
}

// NULL and text that is not a whole number both give 0, so a caller cannot tell them from a stored
// 0.
std::int64_t number(const Stmt& s, int i) {
    if (s.is_null(i)) return 0;
    Value v = s.value(i);
    if (auto* n = std::get_if<std::int64_t>(&v)) return *n;
    return whole_number(s.text(i)).value_or(0);
}

// Text is trimmed first: " TRUE " and "1" are true, "0" and NULL are false.
bool truth(const Stmt& s, int i) {
    if (s.is_null(i)) return false;
    Value v = s.value(i);
    if (auto* n = std::get_if<std::int64_t>(&v)) return *n != 0;
    const std::string t(trim(s.text(i)));
    return iequals(t, "true") || whole_number(t).value_or(0) != 0;
}

}  // namespace

// The bar keeps number and name apart: 12 and "Gi0/1" give "12|gi0/1".
std::string Ipv6Network::key(std::int64_t ref, std::string_view int_name) {
    return std::to_string(ref) + "|" + to_lower(int_name);
}

// The setting is compared exactly, so "Enable" does not count, and a device without an entry does
// not route.
bool Ipv6Network::routes(std::string_view device) const {
    auto it = unicast.find(to_lower(device));
    return it != unicast.end() && it->second == "enable";
}

// The pointer leads into the map, so it must not outlive this object.
const std::string* Ipv6Network::rip_of(int ref, std::string_view int_name) const {
    auto it = rip.find(key(ref, int_name));
    return it == rip.end() ? nullptr : &it->second;
}

std::optional<std::int64_t> Ipv6Network::ospf_area_of(int ref, std::string_view int_name) const {
    auto it = ospf_area.find(key(ref, int_name));
    if (it == ospf_area.end()) return std::nullopt;
    return it->second;
}

const Ipv6Network::Eigrp* Ipv6Network::eigrp_of(int ref, std::string_view int_name) const {
    auto it = eigrp.find(key(ref, int_name));
    return it == eigrp.end() ? nullptr : &it->second;
}

Ipv6Network Ipv6Network::read(App& app) {
    Ipv6Network n;
    const auto& ts = app.state.tables;
    {
        // The order by v.rowid sets the order of rows, which later decides ties between routes.
        Stmt& q = app.db.cached(fmt::format(
            "SELECT d.dev_name, v.ref, v.int_name, v.ip_fulladd, v.subnet_mask, v.ip_entadd, v.interface_id, "
            "v.link_localaddr, v.next_hop_dev, v.next_hop_intname, v.next_hopip FROM IPV_Info v JOIN {} d "
            "ON d.dev_no = v.ref ORDER BY v.rowid, d.rowid",
            Db::ident(ts.rout_dev_table)));
        ResetOnExit done{q};
        while (q.next()) {
            Ipv6Row r;
            r.dev_name = cell(q, 0);
            r.ref = static_cast<int>(number(q, 1));
            r.int_name = cell(q, 2);
            r.address = cell(q, 3);
            r.length = cell(q, 4);
            r.entered = cell(q, 5);
            r.interface_id = cell(q, 6);
            r.link_local = cell(q, 7);
            r.next_hop_dev = cell(q, 8);
            r.next_hop_intname = cell(q, 9);
            r.next_hopip = cell(q, 10);
            n.rows.push_back(std::move(r));
        }
    }
    {
        Stmt& q = app.db.cached(fmt::format(
            "SELECT * FROM {} WHERE Config_Variable = 'unicast_routing' ORDER BY rowid LIMIT 1",
            Db::ident(ts.routervariables_table)));
        ResetOnExit done{q};
        // The row is read sideways: each column name becomes a key and its cell the setting.
        // Without such a row the map stays empty and routes is false for every device.
        if (q.next())
            for (int i = 0; i < q.column_count(); ++i) n.unicast.emplace(to_lower(q.column_name(i)), cell(q, i));
    }
    {
        Stmt& q = app.db.cached("SELECT ref, int_name, rip_name FROM IPV6_rip_info ORDER BY rowid");
        ResetOnExit done{q};
        while (q.next()) n.rip.emplace(key(number(q, 0), cell(q, 1)), cell(q, 2));
    }
    {
        Stmt& q = app.db.cached("SELECT ref, int_name, int_area_num FROM IPV6_OSPF_Info ORDER BY rowid");
        ResetOnExit done{q};
        while (q.next()) n.ospf_area.emplace(key(number(q, 0), cell(q, 1)), number(q, 2));
    }
    {
        Stmt& q = app.db.cached("SELECT ref, int_name, eigrp_num, router_id, shut_down FROM IPV6_eigrp_info ORDER BY rowid");
        ResetOnExit done{q};
        // shut_down goes into running without inversion: a true value lets the interface take part
        // in EIGRP.
        while (q.next())
            n.eigrp.emplace(key(number(q, 0), cell(q, 1)), Eigrp{number(q, 2), cell(q, 3), truth(q, 4)});
    }
    return n;
}

}  // namespace velmora
