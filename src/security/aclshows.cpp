// show access-lists and show ip nat translations of the console's router.
#include <fmt/format.h>

#include "common/ipv4.h"
#include "common/marker.h"
#include "common/text.h"
#include "security/aclinternal.h"
#include "security/aclshows.h"
#include "show/show.h"

namespace velmora::acl {

namespace {

// These are compared as text with what the access-list commands stored, so they must be spelled
// exactly as the constants in aclcmds.cpp.
constexpr const char* kAny = "0.0.0.0";
constexpr const char* kAnyWildcard = "255.255.255.255";
constexpr const char* kHostWildcard = "0.0.0.0";

std::string text_of(const Stmt& s, int i) { return s.is_null(i) ? std::string() : s.text(i); }
bool flag_of(const Stmt& s, int i) { return truth_value(s, i); }

// The action word of an entry: permit when so flagged, else deny when so
// flagged, else permit.
const char* action(bool permit, bool deny) { return permit ? "permit" : deny ? "deny" : "permit"; }

bool is_any(const std::string& a, const std::string& w) { return a == kAny && w == kAnyWildcard; }

std::string pad18(const std::string& s) { return s.size() >= 18 ? s : s + std::string(18 - s.size(), ' '); }
std::string or_dashes(const std::string& s) { return no_address(s) ? "---" : s; }

}  // namespace

// Prints standard, extended and named entries in three passes, each by rowid. SecurityTables::read
// loads them in the same order, so the printed order within a list is the order in which entries
// are tried. A device without a routing row prints no entries.
void show_access_lists(App& app, ShowRun& run) {
    ScratchOutput& out = run.scratch;
    out.open();
    auto dev = rout_dev_no(app);
    if (!dev) return;
    Db& db = app.db;
    {
        Stmt s = db.prepare(
            "SELECT accesslist_num, ip, wildcard_mask, deny FROM access_list WHERE ref_devce = ?1 ORDER BY rowid");
        s.bind(1, *dev);
        while (s.next()) {
            const std::string ip = text_of(s, 1), wc = text_of(s, 2);
            // Standard rows hold a deny flag alone, so a missing or false flag means permit.
            std::string entry = flag_of(s, 3) ? "deny" : "permit";
            entry += is_any(ip, wc) ? " any" : " " + ip + "  wildcard bits " + wc;
            out.print(fmt::format("Standard IP access-list {}(compiled)\r\n{}\r\n", text_of(s, 0), entry));
        }
    }
    {
        Stmt s = db.prepare(
            "SELECT acl_num, acl_pmt, acl_deny, prot_type, saddr, swcmask, daddr, dwcmask, doptr, dportno "
            "FROM Ext_Aclist WHERE ref_device = ?1 ORDER BY rowid");
        s.bind(1, *dev);
        while (s.next()) {
            const std::string S = text_of(s, 4), SW = text_of(s, 5), D = text_of(s, 6), DW = text_of(s, 7);
            // Without an operator, or with the unassigned marker in its place, the port number is
            // left out too, since it says nothing alone.
            const std::string op = text_of(s, 8);
            const std::string port =
                op.empty() || iequals(op, marker::unassigned) ? std::string() : " " + op + " " + text_of(s, 9);
            std::string rest;
            if (is_any(S, SW) && is_any(D, DW))
                rest = "any any";
            else if (is_any(S, SW) && DW == kHostWildcard)
                rest = "any host " + D + port;
            else if (is_any(D, DW) && SW == kHostWildcard)
                rest = "host " + S + " any" + port;
            else if (is_any(D, DW))
                rest = S + " " + SW + " any" + port;
            else
                rest = S + " " + SW + " " + D + " " + DW + port;
            out.print(fmt::format("Extended IP access-list {}\r\n{} {} {}\r\n", text_of(s, 0),
                                  action(flag_of(s, 1), flag_of(s, 2)), text_of(s, 3), rest));
        }
    }
    {
        // Entry rows hold no list name, so the header takes the name from the router's first
        // Namd_Aclist row and stays blank when there is none.
        const std::string name = db.scalar_text("SELECT acl_name FROM Namd_Aclist WHERE ref_dev = ?1 ORDER BY rowid LIMIT 1",
                                                {*dev})
                                     .value_or("");
        Stmt s = db.prepare(
            "SELECT acl_pmt, acl_deny, prot_type, saddr, swcmask, daddr, dwcmask FROM Namd_Aclist_Det "
            "WHERE ref_dev = ?1 ORDER BY rowid");
        s.bind(1, *dev);
        while (s.next()) {
            const std::string S = text_of(s, 3), SW = text_of(s, 4), D = text_of(s, 5), DW = text_of(s, 6);
            // Apart from "any any", the destination is printed as address and wildcard in each
            // form, even when it is a single host.
            std::string rest;
            if (is_any(S, SW) && is_any(D, DW))
                rest = "any any";
            else if (SW == kHostWildcard)
                rest = "host " + S + " " + D + " " + DW;
            else
                rest = (is_any(S, SW) ? std::string("any") : S + " " + SW) + " " + D + " " + DW;
            out.print(fmt::format("Extended IP access list {}\r\n{} {} {}\r\n", name, action(flag_of(s, 0), flag_of(s, 1)),
                                  text_of(s, 2), rest));
        }
    }
}

// Joins three sources in one table: the static pairs, the translations noted while packets were
// sent, and one pool. The first two are found by device name; the pool needs the routing device
// number, so it comes last and can be left out alone.
void show_ip_nat_translations(App& app, ShowRun& run) {
    ScratchOutput& out = run.scratch;
    out.open();
    out.print("Pro    Inside global     Inside local      Outside local     Outside global");
    Db& db = app.db;
    const auto& t = app.state.tables;
    {
        // The pairs' ref is a number of the NAT device table, so the join goes through that table
        // to reach the name.
        Stmt s = db.prepare(fmt::format(
            "SELECT p.inside_global, p.inside_local, p.outside_local, p.outside_global FROM {} AS p JOIN {} AS d "
            "ON d.dev_no = p.ref WHERE d.dev_name = ?1 ORDER BY p.rowid",
            Db::ident(t.nat_inout_table), Db::ident(t.nat_dev_table)));
        s.bind(1, console_device(app.state));
        while (s.next())
            out.print("---    " + pad18(or_dashes(text_of(s, 0))) + pad18(or_dashes(text_of(s, 1))) +
                      pad18(or_dashes(text_of(s, 2))) + or_dashes(text_of(s, 3)));
    }
    // Each host that sent through an interface overload of this router, while
    // the binding stands.
    const std::string me = to_lower(console_device(app.state));
    for (const auto& tr : app.state.net.nat_translations)
        if (to_lower(tr.router) == me)
            out.print("---    " + pad18(tr.inside_global) + pad18(tr.inside_local) + "---" + std::string(15, ' ') + "---");
    auto dev = rout_dev_no(app);
    if (!dev) return;
    // The first pool that a list uses (a pool whose binding was removed
    // translates nobody).
    auto pool = db.scalar_text(
        "SELECT IFNULL(beg_in_global, '') FROM nat_pool WHERE dev_ref = ?1 AND IFNULL(accesslist_num, '') <> '' AND "
        "pool_name NOT LIKE 'interface %' ORDER BY rowid LIMIT 1",
        {*dev});
    // No pool prints no line, while a pool with an empty first address still gets one, with that
    // column blank.
    if (!pool) return;
    const std::string list_ip =
        db.scalar_text("SELECT IFNULL(ip, '') FROM access_list WHERE ref_devce = ?1 ORDER BY rowid LIMIT 1", {*dev})
            .value_or("");
    out.print("---    " + pad18(*pool) + pad18(list_ip) + "---" + std::string(15, ' ') + "---");
}

}  // namespace velmora::acl
