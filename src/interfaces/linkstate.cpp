// The links' state as a file records it. Nothing stores an interface's
// status while the simulator runs: every view asks the network snapshot's
// verdict (common/devsettings.h, link_verdict). An exported network still
// carries the words in its rows (a router interface's line and prot, its
// int_status in the routing views, a switch's _line and _prot settings);
// they are written here, from the same verdict, just before such a file is
// written.
#include <fmt/format.h>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/devsettings.h"
#include "common/linkverdict.h"
#include "common/text.h"
#include "interfaces/ifcommon.h"
#include "interfaces/interfaces.h"

namespace velmora {

using namespace ifc;

namespace {

// Writes a column of a table's rows (joined to their device names by `ref`)
// where its value differs from the one the verdict gives.
template <typename Verdict>
void write_column(App& app, const std::string& table, const char* column, const std::string& ref_of_device_sql,
                  Verdict verdict) {
    std::vector<std::pair<std::int64_t, std::string>> changes;  // rowid, value
    {
        Stmt s = app.db.prepare(
            fmt::format("SELECT t.rowid, d.name, t.int_name, t.{} FROM {} t JOIN ({}) d ON d.ref = t.ref ORDER BY t.rowid",
                        column, table, ref_of_device_sql));
        while (s.next()) {
            if (s.is_null(1) || s.is_null(2)) continue;
            const std::optional<std::string> value = verdict(s.text(1), s.text(2));
            if (value && (s.is_null(3) || s.text(3) != *value)) changes.emplace_back(s.integer(0), *value);
        }
    }
    for (const auto& [rowid, value] : changes)
        run(app, fmt::format("UPDATE {} SET {} = ?1 WHERE rowid = ?2", table, column), {value, rowid});
}

}  // namespace

void link_states_store(App& app) {
    const LinkVerdictHook* hook = app.hooks.areas.find<LinkVerdictHook>();
    if (!hook || !hook->judge) return;
    std::unordered_map<std::string, link::Verdict> seen;
    auto verdict = [&](const std::string& device, const std::string& int_name) -> const link::Verdict& {
        auto [it, fresh] = seen.try_emplace(to_lower(device) + '\n' + to_lower(int_name));
        if (fresh) it->second = link_verdict(app, device, int_name);
        return it->second;
    };
    // The routing views: int_status of the interfaces (a subinterface keeps
    // the shutdown state its commands wrote).
    const std::string routers = fmt::format("SELECT dev_no AS ref, dev_name AS name FROM {}", tbl(app, "rout_dev"));
    for (auto v : {"route_ip", "ospf_ip", "eigrp_ip", "bgp_ip"})
        write_column(app, tbl(app, v), "int_status", routers,
                     [&](const std::string& d, const std::string& i) -> std::optional<std::string> {
                         if (i.find('.') != std::string::npos) return std::nullopt;
                         const link::Verdict& k = verdict(d, i);
                         if (!k.known) return std::nullopt;
                         return k.up ? "1" : "0";
                     });
    // The interface settings rows: line and prot.
    const std::string devices = R"(SELECT "index" AS ref, dev_name AS name FROM int_device)";
    for (const bool line : {true, false})
        write_column(app, "int_det", line ? "line" : "prot", devices,
                     [&](const std::string& d, const std::string& i) -> std::optional<std::string> {
                         const link::Verdict& k = verdict(d, i);
                         if (!k.known) return std::nullopt;
                         return line ? k.status : std::string(k.protocol());
                     });
    // The switches' ports and VLAN interfaces.
    std::vector<std::string> switches;
    {
        Stmt s = app.db.prepare(R"(SELECT Device_Name FROM device WHERE "index" = 2 ORDER BY rowid)");
        while (s.next())
            if (!s.is_null(0)) switches.push_back(s.text(0));
    }
    for (const auto& sw : switches) {
        for (int p = 0; p <= 12; ++p) {
            const std::string port = p == 0 ? std::string("FastEthernet1") : fmt::format("FastEthernet0/{}", p);
            const link::Verdict& k = verdict(sw, port);
            if (!k.known) continue;
            set_setting(app, sw, port + "_line", k.status);
            set_setting(app, sw, port + "_prot", k.protocol());
        }
    }
}

}  // namespace velmora
