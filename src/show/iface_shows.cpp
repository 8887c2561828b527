// Interface shows of a router: the per-interface template sections, the
// interface brief table and the ARP table.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "common/marker.h"
#include "common/text.h"
#include "show/show_internal.h"

namespace velmora::show_detail {

// The arms keep the interface they list in a local value: a show typed with
// do from an interface mode leaves the interface being configured alone.

void per_interface_template_arm(ShowEnv& env) {
    ScratchOutput& out = env.run.scratch;
    out.open();
    const RowSet& rows = env.dev.interfaces();
    const int name_col = rows.column("int_name");
    if (name_col < 0) return;
    const auto sections = env.template_file().sections(env.run.text, env.run.model);
    const bool first_only = env.run.text == "show Router ip ospf virtual-links";
    // An interface with "no cdp enable" runs no CDP and is not listed by the CDP show.
    const int cdp_col = env.run.text == "show Router cdp interface" ? rows.column("cdp") : -1;
    for (const auto& r : rows.rows) {
        const std::string& iface = r[static_cast<std::size_t>(name_col)];
        if (cdp_col >= 0 && iequals(r[static_cast<std::size_t>(cdp_col)], "disabled")) continue;
        for (const TemplateSection* s : sections)
            for (const std::string& line : s->body) out.print(interface_line(env, line, iface));
        if (first_only) break;
    }
}

namespace {

struct Subinterface {
    std::string name, address;
};

// The subinterfaces of the console router ("ethernet0.10"): the rows of the
// routing view whose name carries a dot, once each, in stored order.
std::vector<Subinterface> subinterfaces(ShowEnv& env) {
    const auto& t = env.app.state.tables;
    const RowSet rows = RowSet::query(
        env.app.db,
        fmt::format("SELECT i.int_name, i.ip FROM {} i JOIN {} d ON d.dev_no = i.ref "
                    "WHERE d.dev_name = ?1 AND instr(i.int_name, '.') > 0 ORDER BY d.rowid, i.rowid",
                    Db::ident(t.route_ip_table), Db::ident(t.rout_dev_table)),
        {env.app.state.device.current_device});
    std::vector<Subinterface> out;
    for (const auto& r : rows.rows) {
        bool seen = false;
        for (const auto& s : out) seen = seen || iequals(s.name, r[0]);
        if (!seen) out.push_back({r[0], r[1]});
    }
    return out;
}

}  // namespace

void show_ip_interface_brief(ShowEnv& env) {
    ScratchOutput& out = env.run.scratch;
    out.open();
    out.print("Interface                   IP-Address     OK?   Method     Status    Protocol");
    const RowSet& rows = env.dev.interfaces();
    const int name_col = rows.column("int_name");
    const int ip_col = rows.column("ip_address");
    const int line_col = rows.column("line");
    const int prot_col = rows.column("prot");
    if (name_col < 0 || ip_col < 0 || line_col < 0 || prot_col < 0) return;
    const auto subs = subinterfaces(env);
    std::string line;
    auto print = [&](const std::string& iface, std::string address, const std::string& state, const std::string& prot) {
        // An interface without an address reads "unassigned", never the stored marker.
        if (no_address(address)) address = "unassigned";
        line.clear();
        line += pad(iface, 28);
        line += pad(address, 15);
        line += "YES   Manual     ";
        // "administratively down" runs past the column: one blank after it.
        line += state.size() < 10 ? pad(state, 10) : state + " ";
        line += prot;
        out.print(line);
    };
    // Each interface and subinterface reads the snapshot's verdict (where it
    // has none, the stored words, a shut interface administratively down).
    auto state_of = [&](const std::string& iface, const std::string& line, const std::string& prot) {
        const link::Verdict v = env.dev.verdict(iface);
        if (v.known) return std::make_pair(v.status, std::string(v.protocol()));
        const bool shut = line == "down" && env.dev.interface_value(iface, "shutdown").value_or("") == "down";
        return std::make_pair(shut ? std::string("administratively down") : line, prot);
    };
    for (const auto& r : rows.rows) {
        const std::string& iface = r[static_cast<std::size_t>(name_col)];
        std::string address = r[static_cast<std::size_t>(ip_col)];
        if (address == marker::unassigned && is_ethernet(iface)) address = dhcp_address(env, iface);
        const auto [state, prot] =
            state_of(iface, r[static_cast<std::size_t>(line_col)], r[static_cast<std::size_t>(prot_col)]);
        print(iface, address, state, prot);
        // Its subinterfaces follow it.
        const bool shut = state == "administratively down";
        for (const auto& s : subs)
            if (s.name.size() > iface.size() && s.name[iface.size()] == '.' &&
                iequals(s.name.substr(0, iface.size()), iface)) {
                const auto [sub_state, sub_prot] = state_of(s.name, shut ? "down" : state, shut ? "down" : prot);
                print(s.name, s.address, sub_state, sub_prot);
            }
    }
}

void show_arp(ShowEnv& env) {
    App& app = env.app;
    ScratchOutput& out = env.run.scratch;
    out.open();
    out.print("Protocol   Address           Age (min)  Hardware Addr     Type   Interface");
    const auto& t = app.state.tables;
    const auto dev_no = app.db.scalar_int(
        fmt::format("SELECT dev_no FROM {} WHERE dev_name = ?1 ORDER BY rowid LIMIT 1", Db::ident(t.rout_dev_table)),
        {app.state.device.current_device});
    if (!dev_no) return;
    const RowSet arp =
        RowSet::query(app.db, "SELECT int_name, ip_addr, mac_addr FROM ARP WHERE ref = ?1 ORDER BY rowid", {*dev_no});
    Stmt s = app.db.prepare(
        fmt::format("SELECT int_name, ip FROM {} WHERE ref = ?1 ORDER BY rowid", Db::ident(t.route_ip_table)));
    s.bind(1, *dev_no);
    while (s.next()) {
        const std::string iface = s.text(0);
        const std::string ip = s.text(1);
        // The entry of the address the interface has now: rows of earlier
        // addresses stay in the table but are no longer the interface's.
        std::string address = marker::unassigned, mac = marker::unassigned;
        for (const auto& r : arp.rows)
            if (iequals(r[0], iface) && r[1] == ip) {
                address = r[1];
                mac = r[2];
                break;
            }
        out.print("Internet   " + pad(address, 18) + "120        " + pad(mac, 18) + "ARPA   " + iface);
    }
}

}  // namespace velmora::show_detail
