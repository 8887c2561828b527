/*
 * Turns what the database holds about one device into the statements of its configuration text.
 * router_statements drives the work: it looks up the device's routing number once, then has
 * helpers fill the head lines, interface blocks, routes, services and routing processes from their
 * own tables. The routing sections are built as CRLF text, so that one can be had alone, and are
 * split into lines again for the whole. NAT and BGP keep their own device numbers, looked up by
 * name. A number of 0 means the device has no row there, and the readers keyed on it then add no
 * lines.
 */
#include "show/cfgtext.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

#include "common/devsettings.h"
#include "common/ipv4.h"
#include "common/marker.h"
#include "common/routesource.h"
#include "common/text.h"
#include "show/devview.h"
#include "show/runcfg.h"

namespace velmora {

namespace {

// Ends each line of the section texts, the last one too, so that pieces can be joined without a
// separator between them.
constexpr const char* kCrLf = "\r\n";

// A stored value that stands for "not configured".
bool unset(std::string_view v) {
    // The value is trimmed before it is compared, so a string of blanks counts as not configured
    // just as an empty one does.
    const std::string_view t = trim(v);
    return t.empty() || iequals(t, "Not Set") || iequals(t, marker::unassigned) || iequals(t, marker::not_applicable) ||
           iequals(t, marker::nothing) || iequals(t, "unassigned");
}

// Keeps the first place of a line and drops later copies, so the order of the rows read stays the
// order of the text. The search runs over the whole list, including what other readers put there
// before.
void add_unique(std::vector<std::string>& lines, std::string line) {
    if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(std::move(line));
}

// Missing and unset values both come back as "", so a caller tests empty() and needs no second
// check.
std::string setting(App& app, const std::string& device, std::string_view name) {
    const auto v = get_setting(app, device, name);
    return v && !unset(*v) ? std::string(trim(*v)) : std::string();
}

// The table's name is spliced into the query because SQL cannot bind an identifier, hence the
// check first; the device name is bound. The lowest rowid wins when a name is stored twice, and 0
// stands for "not in this table".
std::int64_t dev_no_in(App& app, const std::string& table, const std::string& device) {
    if (!Db::valid_identifier(table)) return 0;
    return app.db
        .scalar_int(fmt::format("SELECT dev_no FROM {} WHERE dev_name = ?1 ORDER BY rowid LIMIT 1", Db::ident(table)),
                    {device})
        .value_or(0);
}

// A number column read as stored; nothing for NULL or a value that is no
// whole number.
std::optional<std::int64_t> number_of(const Stmt& s, int i) {
    // NULL is told apart from 0 here. Callers choose by value_or what a missing number means, and
    // that differs from column to column.
    if (s.is_null(i)) return std::nullopt;
    const std::string t(trim(s.text(i)));
    if (t.empty()) return std::nullopt;
    // One leading minus is allowed, so "-5" is a number, while "-", "+5" and "1.5" give nothing.
    std::size_t k = t[0] == '-' ? 1 : 0;
    if (k == t.size()) return std::nullopt;
    for (std::size_t j = k; j < t.size(); ++j)
        if (t[j] < '0' || t[j] > '9') return std::nullopt;
    // A string of digits can still be too large for 64 bits: "99999999999999999999" passes the
    // loop above, std::stoll throws, and the value reads as no number.
    try {
        return std::stoll(t);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A frame-relay map statement: the protocol (ip where none is stored), the
// far address, the DLCI and the broadcast word.
std::string frame_map_line(const std::string& protocol, const std::string& address, const std::string& dlci,
                           bool broadcast) {
    std::string line = "frame-relay map " + (unset(protocol) ? std::string("ip") : protocol) + " " + address + " " + dlci;
    if (broadcast) line += " broadcast";
    return line;
}

// "any", "host A" or "A W" of an access-list entry.
std::string acl_side(const std::string& address, const std::string& wildcard) {
    if (address == "0.0.0.0" && wildcard == "255.255.255.255") return "any";
    if (wildcard == "0.0.0.0" || wildcard.empty()) return "host " + address;
    return address + " " + wildcard;
}

// ------------------------------------------------------------ interfaces

struct InterfaceReader {
    // The two references belong to the caller, so a reader must not outlive them. It is built as
    // an aggregate, which ties the order of these three fields to the order of the values in
    // interface_statements.
    App& app;
    const std::string& device;
    // The device's number in the routing tables. At 0 the access-group, NAT and IPv6 lines are
    // left out, while the frame-relay methods still work, as they are keyed by a frame index
    // instead.
    std::int64_t rout_no;

    // The access lists bound to an interface (numbered in the routing view,
    // named in the named-list table) and its NAT marks.
    void bindings(const std::string& int_name, std::vector<std::string>& out) {
        if (rout_no == 0) return;
        Stmt& s = app.db.cached(fmt::format(
            "SELECT in_acl_num, out_acl_num, nat_inside_int, nat_outside_int FROM {} WHERE ref = ?1 AND int_name = ?2 "
            "ORDER BY rowid LIMIT 1",
            Db::ident(app.state.tables.route_ip_table)));
        // The statement is held by the database's cache and used again by later calls, so the
        // guard resets it however this scope is left.
        ResetOnExit done{s};
        s.bind(1, rout_no);
        s.bind(2, int_name);
        std::optional<std::int64_t> in, out_list, inside, outside;
        // The comma expressions put all four reads under the one if. Without a row the four
        // optionals stay empty and the tests below add nothing.
        if (s.next()) in = number_of(s, 0), out_list = number_of(s, 1), inside = number_of(s, 2), outside = number_of(s, 3);
        // A list number must be above 0 to count: 101 inbound with 0 outbound gives "ip
        // access-group 101 in" alone.
        if (in && *in > 0) out.push_back(fmt::format("ip access-group {} in", *in));
        if (out_list && *out_list > 0) out.push_back(fmt::format("ip access-group {} out", *out_list));
        Stmt& named = app.db.cached(
            "SELECT IFNULL(in_acl_name, ''), IFNULL(out_acl_name, '') FROM Namd_Aclist WHERE ref_dev = ?1 AND intname = ?2 "
            "ORDER BY rowid");
        ResetOnExit named_done{named};
        named.bind(1, rout_no);
        named.bind(2, int_name);
        // One interface may have several rows here, with a name in either direction or in both, so
        // the rows are read to the end and repeated bindings are dropped.
        while (named.next()) {
            if (!named.text(0).empty()) add_unique(out, "ip access-group " + named.text(0) + " in");
            if (!named.text(1).empty()) add_unique(out, "ip access-group " + named.text(1) + " out");
        }
        // These columns are flags, not numbers of lists: whatever number differs from 0 counts as
        // set, a stored -1 as well.
        if (inside && *inside != 0) out.push_back("ip nat inside");
        if (outside && *outside != 0) out.push_back("ip nat outside");
    }

    // The frame-relay maps of a serial interface (the map rows that are no
    // subinterface).
    void frame_maps(std::int64_t frame_index, std::vector<std::string>& out) {
        // A subint_num of 'NA' marks a map of the interface itself. The method subinterfaces reads
        // the rows of the same table that hold another value, so no row is listed by both.
        Stmt& s = app.db.cached(fmt::format(
            "SELECT protocol_name, dest_ipadd, dlci_num, broadcast, frame_type FROM {} WHERE ref = ?1 AND subint_num = 'NA' "
            "ORDER BY rowid",
            Db::ident(app.state.tables.frame_map_table)));
        ResetOnExit done{s};
        s.bind(1, frame_index);
        while (s.next()) {
            // A row without a far address maps nothing and is passed over.
            if (unset(s.text(1))) continue;
            std::string line = frame_map_line(s.text(0), s.text(1), s.text(2), number_of(s, 3).value_or(0) != 0);
            if (!unset(s.text(4))) line += " " + s.text(4);
            out.push_back(std::move(line));
        }
    }

    // The subinterfaces of an interface, each as its own block.
    void subinterfaces(const std::string& int_name, std::int64_t frame_index, std::vector<RouterStatements::Block>& out) {
        // Rows whose subint_num is NULL drop out too, since in SQL a comparison with NULL is not
        // true.
        Stmt& s = app.db.cached(fmt::format(
            "SELECT subint_num, subint_ip, subint_mask, protocol_name, dest_ipadd, dlci_num, broadcast, frame_type, "
            "encap_short, shutdown, description FROM {} WHERE ref = ?1 AND subint_num <> 'NA' ORDER BY rowid",
            Db::ident(app.state.tables.frame_map_table)));
        ResetOnExit done{s};
        s.bind(1, frame_index);
        while (s.next()) {
            RouterStatements::Block b;
            // Interface "Serial0" with number "1" becomes "Serial0.1". The dot matters later:
            // subinterface_text finds the blocks of an interface by it. The full name is also the
            // key under which bindings looks up access lists.
            b.name = int_name + "." + s.text(0);
            // A subinterface block carries its own head line, whereas the blocks made by
            // interface_statements hold the lines below the head only.
            b.lines.push_back("interface " + b.name);
            if (!unset(s.text(10))) b.lines.push_back("description " + s.text(10));
            const bool addressed = !unset(s.text(1));
            // Address and mask must stay on two adjacent lines in this order: the reader in
            // cfgapply.cpp joins an "ip address " line with a "mask address " line right after it.
            // Both are written even without an address, and that reader types nothing for a pair
            // that says unassigned.
            b.lines.push_back("ip address " + (addressed ? s.text(1) : std::string("unassigned")));
            b.lines.push_back("mask address " + (addressed ? s.text(2) : std::string("unassigned")));
            std::vector<std::string> more;
            bindings(b.name, more);
            b.lines.insert(b.lines.end(), more.begin(), more.end());
            const std::string encap = to_lower(s.text(8));
            // On a dot1q subinterface the word after the encapsulation comes from the frame_type
            // column, so a stored 10 there gives "encapsulation dot1q 10".
            if (encap == "dot1q") b.lines.push_back("encapsulation dot1q " + s.text(7));
            else if (encap == "framerelay") b.lines.push_back("encapsulation frame-relay");
            const auto dlci = number_of(s, 5).value_or(0);
            if (!unset(s.text(4))) {
                b.lines.push_back(
                    frame_map_line(s.text(3), s.text(4), std::to_string(dlci), number_of(s, 6).value_or(0) != 0));
            } else if (dlci > 0 && encap != "dot1q") {
                b.lines.push_back(fmt::format("frame-relay interface-dlci {}", dlci));
            }
            // In this column 0 means shut and a missing value counts as up. The interface rows
            // store the word "down" instead, so the two tests cannot be shared.
            if (number_of(s, 9).value_or(1) == 0) b.lines.push_back("shutdown");
            out.push_back(std::move(b));
        }
    }

    // IPv6 routing statements of an interface.
    void ipv6(const std::string& int_name, std::vector<std::string>& out) {
        // The three lookups below go by router and interface name, and their lines come out in the
        // order RIP, OSPF, EIGRP. Several processes may run on one interface, so each query reads
        // all its rows.
        if (rout_no == 0) return;
        Stmt& rip = app.db.cached("SELECT rip_name FROM IPV6_rip_info WHERE ref = ?1 AND int_name = ?2 ORDER BY rowid");
        ResetOnExit rip_done{rip};
        rip.bind(1, rout_no);
        rip.bind(2, int_name);
        while (rip.next())
            if (!unset(rip.text(0))) add_unique(out, "ipv6 rip " + rip.text(0) + " enable");
        // An OSPF line needs both numbers; a row that lacks the process or the area gives none.
        Stmt& ospf = app.db.cached(
            "SELECT proc_id, int_area_num FROM IPV6_OSPF_Info WHERE ref = ?1 AND int_name = ?2 ORDER BY rowid");
        ResetOnExit ospf_done{ospf};
        ospf.bind(1, rout_no);
        ospf.bind(2, int_name);
        while (ospf.next())
            if (number_of(ospf, 0) && number_of(ospf, 1))
                add_unique(out, fmt::format("ipv6 ospf {} area {}", *number_of(ospf, 0), *number_of(ospf, 1)));
        Stmt& eigrp = app.db.cached("SELECT eigrp_num FROM IPV6_eigrp_info WHERE ref = ?1 AND int_name = ?2 ORDER BY rowid");
        ResetOnExit eigrp_done{eigrp};
        eigrp.bind(1, rout_no);
        eigrp.bind(2, int_name);
        while (eigrp.next())
            if (auto as = number_of(eigrp, 0)) add_unique(out, fmt::format("ipv6 eigrp {}", *as));
    }
};

// Finds the key that links an interface to its rows in the frame map table. Nothing is returned
// when a table name is unusable or the interface has no frame row, and the caller then skips both
// the maps and the subinterfaces.
std::optional<std::int64_t> frame_index_of(App& app, const std::string& device, const std::string& int_name) {
    const auto& t = app.state.tables;
    if (!Db::valid_identifier(t.frame_device_table) || !Db::valid_identifier(t.frame_ip_table)) return std::nullopt;
    return app.db.scalar_int(fmt::format(R"(SELECT i."index" FROM {} d JOIN {} i ON d.dev_no = i.ref
                                            WHERE d.dev_name = ?1 AND i.int_name = ?2 ORDER BY i.rowid LIMIT 1)",
                                         Db::ident(t.frame_device_table), Db::ident(t.frame_ip_table)),
                             {device, int_name});
}

// Makes one block per interface row, in the order of the device view. Subinterfaces go to a list
// of their own in `out`, not into the block of their parent.
void interface_statements(App& app, const std::string& device, std::int64_t rout_no, RouterStatements& out) {
    InterfaceReader reader{app, device, rout_no};
    DeviceView dev(app, device);
    // The rows are held by reference, so `dev` has to live until the loop below is done.
    const RowSet& rows = dev.interfaces();
    // A column the table does not have reads as "", which unset takes as not configured, so its
    // statement is left out instead of the read failing.
    auto col = [&](const std::vector<std::string>& row, std::string_view name) {
        const int c = rows.column(name);
        return c < 0 ? std::string() : row[static_cast<std::size_t>(c)];
    };
    const auto& lease = app.hooks.shows.dhcp_interface_address;
    for (const auto& row : rows.rows) {
        RouterStatements::Block b;
        b.name = col(row, "int_name");
        std::vector<std::string>& lines = b.lines;
        const std::string bandwidth = col(row, "bandwidth");
        if (!unset(bandwidth)) lines.push_back("bandwidth " + bandwidth);
        // The hook is tested before it is called because it may not be installed. The line appears
        // when no address is stored but a lease supplies one; a stored address keeps it out.
        if (lease && unset(col(row, "ip_address")) && !unset(lease(app, b.name, device))) lines.push_back("ip address dhcp");
        reader.bindings(b.name, lines);
        reader.ipv6(b.name, lines);
        const std::string encap = to_lower(col(row, "encap_short"));
        const auto frame_index = frame_index_of(app, device, b.name);
        if (encap == "ppp") {
            lines.push_back("encapsulation ppp");
        } else if (encap == "framerelay") {
            // Without a stored "ietf" the plain form is written.
            lines.push_back(iequals(col(row, "frame_type"), "ietf") ? "encapsulation frame-relay ietf"
                                                                   : "encapsulation frame-relay");
            const std::string lmi = col(row, "lmi_type");
            // An LMI type stored as zelta gives no line, just as an unset one does.
            if (!unset(lmi) && !iequals(lmi, "zelta")) lines.push_back("frame-relay lmi-type " + lmi);
        }
        // Maps depend on the frame row being there, not on the encapsulation tested above.
        if (frame_index) reader.frame_maps(*frame_index, lines);
        // Shut as the interface shows read it (a loopback too): an
        // interface whose line is up was brought up, whatever an older file
        // left in its shutdown column.
        if (iequals(col(row, "shutdown"), "down") && !iequals(dev.interface_value(b.name, "line").value_or(""), "up"))
            lines.push_back("shutdown");
        const std::string clock = col(row, "clock_rate");
        if (!unset(clock)) lines.push_back("clock rate " + clock);
        // This has to stand before the next statement, which moves the block away: b.name cannot
        // be relied on after that.
        if (frame_index) reader.subinterfaces(b.name, *frame_index, out.subinterfaces);
        out.interfaces.push_back(std::move(b));
    }
}

// ----------------------------------------------------------- global lines

void static_routes(App& app, const std::string& device, std::int64_t rout_no, std::vector<std::string>& out) {
    // Without a routing number there are no stored routes to look for, but the default gateway
    // below is a device setting and is still read.
    if (rout_no != 0) {
        Stmt& s = app.db.cached(
            "SELECT dest_ipadd, dest_mask, nexthop_ipadd FROM staticroutedet WHERE refdev = ?1 ORDER BY rowid");
        ResetOnExit done{s};
        s.bind(1, rout_no);
        while (s.next()) add_unique(out, "ip route " + s.text(0) + " " + s.text(1) + " " + s.text(2));
    }
    const std::string gateway = setting(app, device, "default_gateway");
    if (!gateway.empty()) out.push_back("ip route 0.0.0.0 0.0.0.0 " + gateway);
}

void nat_lines(App& app, const std::string& device, std::vector<std::string>& out) {
    // NAT rows refer to the number in the NAT device table, so the routing number must not be used
    // in the queries below.
    const std::int64_t nat_no = dev_no_in(app, app.state.tables.nat_dev_table, device);
    if (nat_no == 0) return;
    {
        // Pools are listed before the source lists, so a text read from the top defines a pool
        // before a statement names it.
        Stmt& s = app.db.cached(
            "SELECT pool_name, beg_in_global, end_in_global, subnet_mask FROM nat_pool WHERE dev_ref = ?1 ORDER BY rowid");
        ResetOnExit done{s};
        s.bind(1, nat_no);
        // A row is a pool when it has a first address and a name without a blank. This keeps out
        // rows named "interface Serial0", which the next query turns into overload lines.
        while (s.next())
            if (!unset(s.text(1)) && s.text(0).find(' ') == std::string::npos)
                add_unique(out, "ip nat pool " + s.text(0) + " " + s.text(1) + " " + s.text(2) + " netmask " + s.text(3));
    }
    {
        // A binding named "interface NAME" is the overload of that interface.
        Stmt& s = app.db.cached(
            "SELECT pool_name, accesslist_num FROM nat_pool WHERE dev_ref = ?1 AND accesslist_num IS NOT NULL AND "
            "accesslist_num <> '' ORDER BY rowid");
        ResetOnExit done{s};
        s.bind(1, nat_no);
        // With list 1, a row named "P1" gives "ip nat inside source list 1 pool P1", and one named
        // "interface Serial0" gives "ip nat inside source list 1 interface Serial0 overload".
        while (s.next()) {
            const std::string name = s.text(0);
            if (name.rfind("interface ", 0) == 0)
                add_unique(out, "ip nat inside source list " + s.text(1) + " " + name + " overload");
            else
                add_unique(out, "ip nat inside source list " + s.text(1) + " pool " + name);
        }
    }
    // The pool and source list lines are already in `out` at this point, so a missing table name
    // here costs the static translations alone.
    if (!Db::valid_identifier(app.state.tables.nat_inout_table)) return;
    Stmt& s = app.db.cached(fmt::format(
        "SELECT inside_local, inside_global, outside_local, outside_global FROM {} WHERE ref = ?1 ORDER BY rowid",
        Db::ident(app.state.tables.nat_inout_table)));
    ResetOnExit done{s};
    s.bind(1, nat_no);
    while (s.next()) {
        // The inside and outside pairs are judged apart: one row may give two lines, one or none,
        // and half a pair gives none.
        if (!unset(s.text(0)) && !unset(s.text(1)))
            add_unique(out, "ip nat inside source static " + s.text(0) + " " + s.text(1));
        if (!unset(s.text(2)) && !unset(s.text(3)))
            add_unique(out, "ip nat outside source static " + s.text(2) + " " + s.text(3));
    }
}

// Entries are appended as they are stored, repeats included, because the first entry that matches
// a packet decides and so their order is part of the meaning. Standard lists come first, then
// extended ones, then named ones.
void access_lists(App& app, std::int64_t rout_no, std::vector<std::string>& out) {
    if (rout_no == 0) return;
    {
        Stmt& s = app.db.cached(
            "SELECT accesslist_num, ip, wildcard_mask, deny FROM access_list WHERE ref_devce = ?1 ORDER BY rowid");
        ResetOnExit done{s};
        s.bind(1, rout_no);
        while (s.next()) {
            const std::string side = acl_side(s.text(1), s.text(2));
            // A standard entry for one host reads as the bare address.
            const std::string shown = side.rfind("host ", 0) == 0 ? side.substr(5) : side;
            // A NULL or unreadable deny column counts as 0, which makes the entry a permit.
            out.push_back("access-list " + s.text(0) + (number_of(s, 3).value_or(0) != 0 ? " deny " : " permit ") + shown);
        }
    }
    {
        Stmt& s = app.db.cached(
            "SELECT acl_num, acl_pmt, acl_deny, prot_type, saddr, swcmask, daddr, dwcmask, doptr, dportno "
            "FROM Ext_Aclist WHERE ref_device = ?1 ORDER BY rowid");
        ResetOnExit done{s};
        s.bind(1, rout_no);
        while (s.next()) {
            // Permit wins when both flags are set and also when neither is; an entry denies when
            // permit is 0 and deny is not.
            const bool permit = number_of(s, 1).value_or(0) != 0 || number_of(s, 2).value_or(0) == 0;
            std::string line = "access-list " + s.text(0) + (permit ? " permit " : " deny ") + s.text(3) + " " +
                               acl_side(s.text(4), s.text(5)) + " " + acl_side(s.text(6), s.text(7));
            if (!unset(s.text(8))) line += " " + s.text(8) + " " + s.text(9);
            out.push_back(std::move(line));
        }
    }
    // Named lists: the entries are kept for the router, listed under its
    // first list as show access-lists lists them.
    std::vector<std::string> names;
    {
        // This table also holds the bindings, so one list may have a row for each interface it is
        // bound to; its name is taken once, at its first row.
        Stmt& s = app.db.cached("SELECT acl_name FROM Namd_Aclist WHERE ref_dev = ?1 ORDER BY rowid");
        ResetOnExit done{s};
        s.bind(1, rout_no);
        while (s.next())
            if (!s.text(0).empty()) add_unique(names, s.text(0));
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        out.push_back("ip access-list extended " + names[i]);
        // Later lists get their head line alone. The detail rows carry the router's number and no
        // list name in this query, so going on would print the same entries under every list.
        if (i != 0) continue;
        Stmt& s = app.db.cached(
            "SELECT acl_pmt, acl_deny, prot_type, saddr, swcmask, daddr, dwcmask FROM Namd_Aclist_Det WHERE ref_dev = ?1 "
            "ORDER BY rowid");
        ResetOnExit done{s};
        s.bind(1, rout_no);
        while (s.next()) {
            // The rule is that of the extended lists above: deny needs its own flag set and the
            // permit flag clear.
            const bool permit = number_of(s, 0).value_or(0) != 0 || number_of(s, 1).value_or(0) == 0;
            out.push_back(std::string(permit ? "permit " : "deny ") + s.text(2) + " " + acl_side(s.text(3), s.text(4)) +
                          " " + acl_side(s.text(5), s.text(6)));
        }
    }
}

void route_maps(App& app, const std::string& device, std::vector<std::string>& out) {
    // Route maps are filed under the BGP device number, so a device without a BGP row has none to
    // list.
    const std::int64_t bgp_no = dev_no_in(app, app.state.tables.bgp_dev_table, device);
    if (bgp_no == 0) return;
    // The inner query finds the first row of each map, which keeps the maps in the order they were
    // first stored, while the entries within one go by sequence number. Rows B 20, A 10, B 10 come
    // out as B 10, B 20, A 10.
    Stmt& s = app.db.cached(
        "SELECT m.routmap_name, m.permit, m.seq_num, m.acclist_num, m.metric, m.nexthop_ipadd, m.int_name, "
        "m.intname_set, m.nexthop_ipaddset, m.metric_set, m.weight_set, m.localpref_set FROM rout_map_tbl m "
        "JOIN (SELECT routmap_name AS name, MIN(rowid) AS first FROM rout_map_tbl WHERE ref = ?1 GROUP BY routmap_name) f "
        "ON f.name = m.routmap_name WHERE m.ref = ?1 ORDER BY f.first, m.seq_num, m.rowid");
    ResetOnExit done{s};
    s.bind(1, bgp_no);
    // Clause i belongs to column 3 + i of the query: the first four are matches and the last five
    // are sets. Reordering either list means reordering the other.
    static constexpr const char* kClauses[] = {"match ip address ", "match metric ", "match ip next-hop ",
                                               "match interface ", "set interface ", "set ip next-hop ",
                                               "set metric ", "set weight ", "set local-preference "};
    while (s.next()) {
        // A missing permit value reads as 0 and gives deny here, the reverse of the access lists.
        out.push_back("route-map " + s.text(0) + (number_of(s, 1).value_or(0) != 0 ? " permit " : " deny ") + s.text(2));
        for (int i = 0; i < 9; ++i)
            if (!unset(s.text(3 + i))) out.push_back(kClauses[i] + s.text(3 + i));
    }
}

// ------------------------------------------------------ routing sections

// The sources a process takes in, from its rows: "static", "rip", "eigrp",
// "ospf" in the order they were typed.
std::vector<std::string> redistributed(App& app, std::int64_t rout_no, RouteSource into) {
    std::vector<std::string> out;
    const std::string target(name_of(into));
    Stmt& s = app.db.cached(
        "SELECT statictorip, eigrptorip, ospftorip, statictoeigrp, riptoeigrp, ospftoeigrp, statictoospf, riptoospf, "
        "eigrptoospf FROM redist_tbl WHERE ref = ?1 AND nw_protocol = ?2 ORDER BY rowid");
    ResetOnExit done{s};
    s.bind(1, rout_no);
    s.bind(2, letter_of(into));
    // The nine pairs stand in the order of the nine columns selected above and are matched to them
    // by index. A column added to the query needs its pair at the same place.
    static constexpr struct {
        const char* source;
        const char* target;
    } kColumns[] = {{"static", "rip"},   {"eigrp", "rip"},  {"ospf", "rip"},   {"static", "eigrp"}, {"rip", "eigrp"},
                    {"ospf", "eigrp"},   {"static", "ospf"}, {"rip", "ospf"},  {"eigrp", "ospf"}};
    // Flags for another target are ignored: for RIP the first three columns can count. Sources
    // within one row come in column order, and a source set in several rows is listed once.
    while (s.next())
        for (int i = 0; i < 9; ++i)
            if (target == kColumns[i].target && number_of(s, i).value_or(0) != 0) add_unique(out, kColumns[i].source);
    return out;
}

std::vector<std::string> redistribute_lines(App& app, std::int64_t rout_no, RouteSource into) {
    std::vector<std::string> out;
    if (rout_no == 0) return out;
    for (const std::string& source : redistributed(app, rout_no, into)) {
        std::string line = "redistribute " + source;
        // The process number is the fixed 1 that ospf_section writes in its header, so the two
        // must change together.
        if (source == "ospf") line += " 1";
        // The number comes from the same lookup as the header in eigrp_section, so both name the
        // same system.
        if (source == "eigrp") line += fmt::format(" {}", eigrp_as_by_dev_no(app, rout_no));
        Stmt& m = app.db.cached(
            "SELECT metric, bandwidth, delay, reliability, load, mtu FROM redist_metric WHERE ref = ?1 AND nw_protocol = ?2 "
            "AND source = ?3 ORDER BY rowid LIMIT 1");
        ResetOnExit done{m};
        m.bind(1, rout_no);
        m.bind(2, letter_of(into));
        m.bind(3, source);
        if (m.next()) {
            // A single metric takes precedence, and the five figures are read when it is missing.
            // They follow the column order: 10000, 100, 255, 1 and 1500 give " metric 10000 100
            // 255 1 1500".
            if (auto metric = number_of(m, 0)) {
                line += fmt::format(" metric {}", *metric);
            } else {
                std::string figures;
                for (int i = 1; i <= 5; ++i)
                    if (auto f = number_of(m, i)) figures += fmt::format(" {}", *f);
                if (!figures.empty()) line += " metric" + figures;
            }
        }
        // "subnets" closes the line after any metric: static routes taken into OSPF with metric 20
        // read "redistribute static metric 20 subnets".
        if (into == RouteSource::ospf) line += " subnets";
        out.push_back(std::move(line));
    }
    return out;
}

// The network lines of a process: the statements it keeps in typed order;
// a router that keeps none (a network from an older file) and RIP read them
// from the interface rows that run the protocol. Rows whose address or mask
// is not a dotted address give no line. "" when no interface runs it.
std::string network_lines(App& app, const std::string& device, RouteSource protocol, bool& runs) {
    const auto& t = app.state.tables;
    const bool ospf = protocol == RouteSource::ospf;
    // A protocol that is neither RIP nor OSPF falls through to the EIGRP tables; the callers here
    // pass just these three.
    const std::string& ip_table =
        protocol == RouteSource::rip ? t.route_ip_table : ospf ? t.ospf_ip_table : t.eigrp_ip_table;
    const std::string& dev_table =
        protocol == RouteSource::rip ? t.rout_dev_table : ospf ? t.ospf_dev_table : t.eigrp_dev_table;
    // The flag is kept apart from the text because the text alone cannot tell. A process whose
    // rows hold no readable address gives "" and still runs, and its section is then written with
    // a header and no network lines.
    runs = false;
    const auto typed = network_statements(app, device, protocol);
    if (!typed.empty() && protocol == RouteSource::rip) {
        // RIP keeps each classful network once and lists them in address
        // order, whether or not an interface is in them yet.
        runs = true;
        std::vector<std::uint32_t> networks;
        for (const auto& st : typed) {
            const auto address = parse_ipv4(st.network);
            if (!address) continue;
            const auto mask = classful_mask(*address);
            const std::uint32_t network = mask ? *address & *mask : *address;
            if (std::find(networks.begin(), networks.end(), network) == networks.end()) networks.push_back(network);
        }
        std::sort(networks.begin(), networks.end());
        std::string out;
        for (const auto n : networks) out += "network " + ipv4_text(n) + kCrLf;
        return out;
    }
    if (!typed.empty()) {
        runs = true;
        std::string out;
        for (const auto& st : typed) out += "network " + network_statement_text(st) + kCrLf;
        return out;
    }
    // The area column is selected for OSPF alone, so column 2 may be read in that case only.
    Stmt& s =
        app.db.cached(fmt::format("SELECT i.ip, i.mask{} FROM {} AS i JOIN {} AS d ON d.dev_no = i.ref "
                                  "WHERE d.dev_name = ?1 AND i.nw_protocol = ?2 ORDER BY d.rowid, i.rowid",
                                  ospf ? ", i.int_area_num" : "", Db::ident(ip_table), Db::ident(dev_table)));
    ResetOnExit done{s};
    s.bind(1, device);
    s.bind(2, letter_of(protocol));
    std::string out;
    std::vector<std::string> listed;  // RIP: each classful network once
    while (s.next()) {
        // Set before the address is checked, since the row itself shows that the process runs on
        // the interface.
        runs = true;
        auto prefix = Ipv4Prefix::of(s.text(0), s.text(1));
        if (!prefix) continue;
        if (protocol == RouteSource::rip) {
            // RIP runs on whole classful networks: the statement reads as the
            // class A, B or C network of the interface.
            const auto mask = classful_mask(prefix->network);
            if (!mask) continue;
            const std::string network = ipv4_text(prefix->network & *mask);
            if (std::find(listed.begin(), listed.end(), network) != listed.end()) continue;
            listed.push_back(network);
            out += "network " + network + kCrLf;
            continue;
        }
        out += "network " + prefix->network_text();
        if (ospf) out += " " + ipv4_text(~prefix->mask) + " area " + s.text(2);
        out += kCrLf;
    }
    return out;
}

// The OSPF area lines of a router: stub areas from its interface rows, the
// virtual link from its process row.
std::vector<std::string> ospf_area_lines(App& app, const std::string& device, std::int64_t rout_no) {
    std::vector<std::string> out;
    const auto& t = app.state.tables;
    if (rout_no != 0 && Db::valid_identifier(t.ospf_ip_table)) {
        Stmt& s = app.db.cached(fmt::format(
            "SELECT int_area_num, int_area_type FROM {} WHERE ref = ?1 AND int_area_type IN ('S', 'T') ORDER BY rowid",
            Db::ident(t.ospf_ip_table)));
        ResetOnExit done{s};
        s.bind(1, rout_no);
        // Area 0 is passed over, as the backbone cannot be a stub. Type 'T' adds the word that
        // keeps summaries out, so area 2 of that type reads "area 2 stub no-summary"; several
        // interfaces in one area give one line.
        while (s.next())
            if (auto area = number_of(s, 0); area && *area > 0)
                add_unique(out, fmt::format("area {} stub{}", *area, iequals(s.text(1), "T") ? " no-summary" : ""));
    }
    // The process row is found by device name, so this part does not need the routing number that
    // the stub areas need.
    if (Db::valid_identifier(t.ospf_dev_table)) {
        Stmt& v = app.db.cached(fmt::format(
            "SELECT virtual_link, transit_area, vlink_to_router FROM {} WHERE dev_name = ?1 ORDER BY rowid LIMIT 1",
            Db::ident(t.ospf_dev_table)));
        ResetOnExit done{v};
        v.bind(1, device);
        // A row must be fetched before its columns are read, so next() stands first. The link
        // needs both its flag and the far router.
        if (v.next() && number_of(v, 0).value_or(0) != 0 && !unset(v.text(2)))
            out.push_back(fmt::format("area {} virtual-link {}", number_of(v, 1).value_or(0), v.text(2)));
    }
    return out;
}

// `networks` arrives as finished text whose lines already end in CRLF, while the two lists are
// turned into such text here. An empty part adds nothing, not even a blank line.
std::string section(const std::string& header, const std::vector<std::string>& before, const std::string& networks,
                    const std::vector<std::string>& after) {
    return header + kCrLf + crlf_lines(before) + networks + crlf_lines(after);
}

}  // namespace

std::string crlf_lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + kCrLf;
    return out;
}

// The result is a reference: into this object for a known interface, so it lasts no longer than
// the object and its list do, and otherwise to the static empty list, which outlives the call.
const std::vector<std::string>& RouterStatements::interface_lines(std::string_view name) const {
    static const std::vector<std::string> none;
    for (const auto& b : interfaces)
        if (iequals(b.name, name)) return b.lines;
    return none;
}

std::string RouterStatements::subinterface_text(std::string_view name) const {
    std::string out;
    // The length is compared before the character at that place is read. The dot keeps similar
    // names apart: for "Serial1" the block "Serial10.1" has a '0' there and is passed over.
    for (const auto& b : subinterfaces)
        if (b.name.size() > name.size() && b.name[name.size()] == '.' && iequals(b.name.substr(0, name.size()), name))
            out += crlf_lines(b.lines);
    return out;
}

// The section is "" when RIP does not run. Otherwise the version and redistribution stand before
// the networks and the default metric after them.
std::string rip_section(App& app, const std::string& device) {
    bool runs = false;
    const std::string networks = network_lines(app, device, RouteSource::rip, runs);
    if (!runs) return {};
    const std::int64_t no = rout_dev_no(app, device);
    std::vector<std::string> before;
    const std::string version = setting(app, device, "rip_version");
    // Another stored value gives no version line.
    if (version == "1" || version == "2") before.push_back("version " + version);
    const auto redistribute = redistribute_lines(app, no, RouteSource::rip);
    before.insert(before.end(), redistribute.begin(), redistribute.end());
    std::vector<std::string> after;
    if (const std::string metric = setting(app, device, "rip_default_metric"); !metric.empty())
        after.push_back("default-metric " + metric);
    return section("router rip", before, networks, after);
}

// Follows the layout of rip_section, except that the header carries the autonomous system number
// and there is no version line.
std::string eigrp_section(App& app, const std::string& device) {
    bool runs = false;
    const std::string networks = network_lines(app, device, RouteSource::eigrp, runs);
    if (!runs) return {};
    const std::int64_t no = rout_dev_no(app, device);
    std::vector<std::string> after;
    if (const std::string metric = setting(app, device, "eigrp_default_metric"); !metric.empty())
        after.push_back("default-metric " + metric);
    return section(fmt::format("router eigrp {}", eigrp_as_by_dev_no(app, no)), redistribute_lines(app, no, RouteSource::eigrp),
                   networks, after);
}

// Router id, area lines and redistribution all go before the networks, and nothing follows them.
std::string ospf_section(App& app, const std::string& device) {
    bool runs = false;
    const std::string networks = network_lines(app, device, RouteSource::ospf, runs);
    if (!runs) return {};
    const std::int64_t no = rout_dev_no(app, device);
    std::vector<std::string> before;
    if (const std::string id = setting(app, device, "ospf_router_id"); !id.empty()) before.push_back("router-id " + id);
    const auto areas = ospf_area_lines(app, device, no);
    before.insert(before.end(), areas.begin(), areas.end());
    const auto redistribute = redistribute_lines(app, no, RouteSource::ospf);
    before.insert(before.end(), redistribute.begin(), redistribute.end());
    return section("router OSPF 1", before, networks, {});
}

std::string bgp_section(App& app, const std::string& device) {
    const std::int64_t bgp_no = dev_no_in(app, app.state.tables.bgp_dev_table, device);
    if (bgp_no == 0 || !Db::valid_identifier(app.state.tables.bgp_ip_table)) return {};
    // The system number is the first one other than 0, looked for in the interface rows and then
    // in the local_as of the neighbour rows. The two blocks below therefore have to run in this
    // order.
    std::int64_t as = 0;
    std::vector<std::string> networks, neighbours;
    {
        Stmt& s = app.db.cached(fmt::format(
            "SELECT ip_add, mask_add, as_number FROM {} WHERE ref = ?1 AND nw_protocol = ?2 ORDER BY rowid",
            Db::ident(app.state.tables.bgp_ip_table)));
        ResetOnExit done{s};
        s.bind(1, bgp_no);
        s.bind(2, letter_of(RouteSource::bgp));
        while (s.next()) {
            // Read before the address is checked, so a row without a usable address can still
            // supply the number.
            if (as == 0) as = number_of(s, 2).value_or(0);
            const auto prefix = Ipv4Prefix::of(s.text(0), s.text(1));
            if (!prefix) continue;
            // The network of each interface the statements took in, as typed.
            add_unique(networks, "network " + prefix->network_text());
        }
    }
    {
        Stmt& s = app.db.cached(
            "SELECT neg_ip, neg_asnum, neg_pass, peer_grpname, weight, shutdown, local_as, neg_conn FROM bgp_negtbl "
            "WHERE ref = ?1 ORDER BY rowid");
        ResetOnExit done{s};
        s.bind(1, bgp_no);
        // One entry per neighbour and per peer group, in the order first
        // typed; a setting typed again holds its last value.
        struct Peer {
            std::string name, group, password;
            // An empty optional means that no row set the value, and no line is written for it.
            std::optional<std::int64_t> remote_as, weight;
            bool shutdown = false;
        };
        std::vector<Peer> peers, groups;
        // Finds an entry by its exact name or appends a new one. The reference holds until the
        // same list grows again, so it must not be kept across another call on that list.
        auto entry = [](std::vector<Peer>& list, const std::string& name) -> Peer& {
            for (auto& p : list)
                if (p.name == name) return p;
            list.push_back(Peer{name, {}, {}, {}, {}, false});
            return list.back();
        };
        // A row describes a group alone, a neighbour alone, or a neighbour in a group. The last
        // kind enters the group as well, so the group gets its own line even without a row of its
        // own.
        while (s.next()) {
            const std::string ip = s.text(0), group = s.text(3);
            if (as == 0) as = number_of(s, 6).value_or(0);
            if (!group.empty()) {
                Peer& g = entry(groups, group);
                if (ip.empty()) {
                    // Shutdown gathers over the rows: once one sets it, a later row with 0 does
                    // not clear it. The same holds for a neighbour below.
                    g.shutdown = g.shutdown || number_of(s, 5).value_or(0) != 0;
                    continue;
                }
            }
            if (ip.empty()) continue;
            Peer& p = entry(peers, ip);
            if (!group.empty()) p.group = group;
            // A row counts for the remote system when neg_conn is set, so a row that brings just a
            // password or a weight does not overwrite the number held so far.
            if (number_of(s, 7).value_or(0) != 0) p.remote_as = number_of(s, 1).value_or(0);
            if (!s.text(2).empty()) p.password = s.text(2);
            // A weight of 0 counts as not given and leaves an earlier weight in place.
            if (number_of(s, 4).value_or(0) != 0) p.weight = number_of(s, 4);
            if (number_of(s, 5).value_or(0) != 0) p.shutdown = true;
        }
        // The group's own lines come first; a setting of the group is listed
        // against it, not against each member.
        for (const Peer& g : groups) {
            neighbours.push_back("neighbor " + g.name + " peer-group");
            if (g.shutdown) neighbours.push_back("neighbor " + g.name + " shutdown");
        }
        for (const Peer& p : peers) {
            if (p.remote_as) neighbours.push_back(fmt::format("neighbor {} remote-as {}", p.name, *p.remote_as));
            if (!p.group.empty()) neighbours.push_back("neighbor " + p.name + " peer-group " + p.group);
            if (!p.password.empty()) neighbours.push_back("neighbor " + p.name + " password " + p.password);
            if (p.weight) neighbours.push_back(fmt::format("neighbor {} weight {}", p.name, *p.weight));
            bool group_shut = false;
            for (const Peer& g : groups)
                if (g.name == p.group && g.shutdown) group_shut = true;
            if (p.shutdown && !group_shut) neighbours.push_back("neighbor " + p.name + " shutdown");
        }
    }
    // A system number by itself does not make a section; at least one network or neighbour line is
    // needed.
    if (networks.empty() && neighbours.empty()) return {};
    std::vector<std::string> before;
    if (const std::string id = setting(app, device, "bgp_router_id"); !id.empty()) before.push_back("router-id " + id);
    return section(fmt::format("router bgp {}", as), before, crlf_lines(networks), neighbours);
}

std::string ipv6_routing_sections(App& app, const std::string& device) {
    const std::int64_t no = rout_dev_no(app, device);
    if (no == 0) return {};
    std::string out;
    {
        Stmt& s = app.db.cached(
            "SELECT rip_name, maximum_path, update_timer, time_outs, hold_down, garbage_collection FROM "
            "IPV6_riprouter_info WHERE ref = ?1 ORDER BY rowid");
        ResetOnExit done{s};
        s.bind(1, no);
        std::vector<std::string> names;
        while (s.next()) {
            // The first row of a process name supplies its settings, and later rows with that name
            // are skipped.
            if (unset(s.text(0)) || std::find(names.begin(), names.end(), s.text(0)) != names.end()) continue;
            names.push_back(s.text(0));
            std::vector<std::string> lines;
            // 16 stands for the default, also when the column is NULL, and a default is not
            // listed.
            const auto paths = number_of(s, 1).value_or(16);
            if (paths != 16) lines.push_back(fmt::format("maximum-paths {}", paths));
            const auto u = number_of(s, 2).value_or(30), e = number_of(s, 3).value_or(180),
                       h = number_of(s, 4).value_or(0), g = number_of(s, 5).value_or(120);
            // The four timers are one statement, so a change to one writes them all: a hold-down
            // of 10 with the rest at their defaults gives "timers 30 180 10 120".
            if (u != 30 || e != 180 || h != 0 || g != 120) lines.push_back(fmt::format("timers {} {} {} {}", u, e, h, g));
            out += section("ipv6 router rip " + s.text(0), lines, "", {});
        }
    }
    {
        // The table has rows per interface, so the first one with a process number stands for the
        // router and gives both the number and the router id.
        Stmt& s = app.db.cached(
            "SELECT proc_id, router_id FROM IPV6_OSPF_Info WHERE ref = ?1 AND proc_id IS NOT NULL ORDER BY rowid LIMIT 1");
        ResetOnExit done{s};
        s.bind(1, no);
        if (s.next() && number_of(s, 0)) {
            std::vector<std::string> lines;
            if (!unset(s.text(1))) lines.push_back("router-id " + s.text(1));
            out += section(fmt::format("ipv6 router ospf {}", *number_of(s, 0)), lines, "", {});
        }
    }
    {
        Stmt& s = app.db.cached(
            "SELECT eigrp_num, router_id, shut_down FROM IPV6_eigrp_info WHERE ref = ?1 ORDER BY rowid LIMIT 1");
        ResetOnExit done{s};
        s.bind(1, no);
        // Without a readable process number there is no section, whatever else the row holds.
        if (s.next() && number_of(s, 0)) {
            std::vector<std::string> lines;
            if (!unset(s.text(1))) lines.push_back("router-id " + s.text(1));
            // The process stands shut until no shutdown is typed in it.
            lines.push_back(number_of(s, 2).value_or(0) != 0 ? "no shutdown" : "shutdown");
            out += section(fmt::format("ipv6 router eigrp {}", *number_of(s, 0)), lines, "", {});
        }
    }
    return out;
}

RouterStatements router_statements(App& app, const std::string& device) {
    RouterStatements out;
    // Looked up once and handed to the readers that take it; the section builders take the device
    // name and find the number themselves.
    const std::int64_t rout_no = rout_dev_no(app, device);
    if (setting(app, device, "unicast_routing") == "enable") out.head.push_back("ipv6 unicast-routing");
    // The hook may not be installed, in which case the DHCP lines are missing and the rest is
    // built as usual. Blank lines in its text are dropped.
    if (const auto& dhcp = app.hooks.shows.dhcp_running_config) {
        const std::string text = dhcp(app);
        for (const auto line : split_lines(text))
            if (!line.empty()) out.head.emplace_back(line);
    }
    interface_statements(app, device, rout_no, out);
    static_routes(app, device, rout_no, out.routes);
    // The services keep this order: NAT, access lists, route maps and then the CDP line.
    nat_lines(app, device, out.services);
    access_lists(app, rout_no, out.services);
    route_maps(app, device, out.services);
    if (iequals(setting(app, device, "cdp_run"), "disable")) out.services.push_back("no cdp run");
    // The sections come back as CRLF text, or "" for a process that does not run, and are split
    // into one flat list. A section's head is then an ordinary line in it, followed by the lines
    // that belong to it, so the order must be kept.
    for (const std::string& text : {rip_section(app, device), eigrp_section(app, device), ospf_section(app, device),
                                    bgp_section(app, device), ipv6_routing_sections(app, device)})
        for (const auto line : split_lines(text))
            if (!line.empty()) out.routing.emplace_back(line);
    return out;
}

}  // namespace velmora
