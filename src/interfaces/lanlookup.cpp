// LAN attachment: additions for switch and host addresses, and the lookups of
// the path search.
#include <array>
#include <optional>

#include <fmt/format.h>

#include "common/text.h"
#include "interfaces/ifcommon.h"
#include "interfaces/interfaces.h"

namespace velmora {

using namespace ifc;

namespace {

// Parses a strict dotted quad in one pass; empty text, spaces or a missing part give nothing.
// Leading zeros are read as decimal, so "010" is 10.
std::optional<std::array<unsigned, 4>> four_numbers(std::string_view text) {
    std::array<unsigned, 4> out{};
    int part = 0;
    bool digit = false;
    unsigned v = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            v = v * 10 + static_cast<unsigned>(c - '0');
            // Checked after each digit, so v never passes 2559 and a long run of digits cannot
            // overflow it.
            if (v > 255) return std::nullopt;
            digit = true;
        } else if (c == '.') {
            // A dot must close a number, and the fourth is refused: "1..2.3" fails at its second
            // dot.
            if (!digit || part >= 3) return std::nullopt;
            out[static_cast<std::size_t>(part++)] = v;
            v = 0;
            digit = false;
        } else {
            return std::nullopt;
        }
    }
    // The last number has no dot after it and is still in v; "10.1.2." fails here because digit is
    // false.
    if (!digit || part != 3) return std::nullopt;
    out[3] = v;
    return out;
}

std::optional<std::string> network_of(std::string_view address, std::string_view mask) {
    auto a = four_numbers(address);
    auto m = four_numbers(mask);
    if (!a || !m) return std::nullopt;
    return fmt::format("{}.{}.{}.{}", (*a)[0] & (*m)[0], (*a)[1] & (*m)[1], (*a)[2] & (*m)[2], (*a)[3] & (*m)[3]);
}

}  // namespace

// Adds one eth_iplist row for each router Ethernet address in the same network, each side masked
// with its own mask.
void eth_iplist_add_device(App& app, const std::string& address, const std::string& mask) {
    auto net = network_of(address, mask);
    if (!net) return;
    Stmt s = app.db.prepare(fmt::format(
        R"(SELECT i.int_name, i.ip, i.mask FROM {} d JOIN {} i ON d.dev_no = i.ref
           JOIN device v ON v.Device_Name = d.dev_name AND v."index" = 1 ORDER BY d.rowid, i.rowid)",
        tbl(app, "rout_dev"), tbl(app, "route_ip")));
    std::vector<std::string> masters;
    while (s.next()) {
        std::string name = s.is_null(0) ? "" : s.text(0);
        std::string ip = s.is_null(1) ? "" : s.text(1);
        std::string m = s.is_null(2) ? "" : s.text(2);
        if (to_lower(name).find("ethernet") == std::string::npos) continue;
        // An empty address passes this test but has no network below, so it is dropped there.
        if (iequals(ip, "UA") || iequals(ip, "Unassigned") || iequals(ip, "NA")) continue;
        auto n = network_of(ip, m);
        if (n && *n == *net) masters.push_back(ip);
    }
    for (const auto& m : masters) app.db.exec("INSERT INTO eth_iplist (master_ip, sub_ip) VALUES (?1, ?2)", {m, address});
}

std::vector<std::string> eth_masters_of_address(App& app, const std::string& address,
                                                const std::string& path_start_device) {
    std::vector<std::string> out{""};
    std::vector<std::string> masters;
    {
        Stmt& s = app.db.cached("SELECT master_ip FROM eth_iplist WHERE sub_ip = ?1 ORDER BY rowid");
        s.bind(1, address);
        while (s.next()) masters.push_back(s.is_null(0) ? "" : s.text(0));
        s.reset();
    }
    for (const auto& m : masters) {
        std::string owner =
            text(app,
                 fmt::format("SELECT d.dev_name FROM {} i JOIN {} d ON d.dev_no = i.ref WHERE i.ip = ?1 ORDER BY d.rowid, i.rowid LIMIT 1",
                             tbl(app, "route_ip"), tbl(app, "rout_dev")),
                 {m})
                .value_or("");
        auto nat = integer(app, fmt::format("SELECT nat_status FROM {} WHERE dev_name = ?1 ORDER BY rowid LIMIT 1", tbl(app, "nat_dev")),
                           {owner})
                       .value_or(0);
        // A master whose router has a nonzero nat_status is listed only when the path starts on
        // that router; no nat_dev row counts as 0.
        if (owner == path_start_device || nat == 0) out.push_back(m);
    }
    return out;
}

// Names are not made unique: a router with two sw_riplist rows for this device is listed twice.
std::vector<std::string> switch_attached_routers(App& app) {
    std::vector<std::string> out{""};
    Stmt& s = app.db.cached("SELECT mast_dev FROM sw_riplist WHERE sub_dev = ?1 ORDER BY rowid");
    s.bind(1, app.state.current_device);
    while (s.next()) out.push_back(s.is_null(0) ? "" : s.text(0));
    s.reset();
    return out;
}

}  // namespace velmora
