/*
 * Reads interface rows for the routing views out of the database. read_rows picks one of two
 * queries, both starting with the same nine columns so that one function can fill the shared part
 * of a row, then adds the columns that the view kind brings. The column helpers turn NULL and
 * loosely typed values into plain fields. Addresses stay text here until parse_addresses is called
 * on a row.
 */
#include "common/viewrows.h"

#include <stdexcept>

#include <fmt/format.h>

#include "common/text.h"

namespace velmora {

// The numbers do not follow later changes to the texts, so call this again after changing an
// address or mask; prefix() works from the numbers alone.
void InterfaceRow::parse_addresses() {
    ip_value = parse_ipv4(ip);
    mask_value = parse_ipv4(mask);
    next_hopip_value = parse_ipv4(next_hopip);
    next_hopmask_value = parse_ipv4(next_hopmask);
}

namespace viewrows {

std::string text_or_empty(const Stmt& s, int i) { return s.is_null(i) ? std::string() : s.text(i); }

// Accepts a flag stored as a number or as text: 2 and "Yes" are true, while "0", blank text and
// NULL are false. Text that starts with digits counts by those digits, so "1x" is true.
bool truth(const Stmt& s, int i) {
    Value v = s.value(i);
    if (auto* n = std::get_if<std::int64_t>(&v)) return *n != 0;
    if (auto* d = std::get_if<double>(&v)) return *d != 0;
    if (auto* t = std::get_if<std::string>(&v)) {
        std::string_view w = trim(*t);
        if (iequals(w, "true") || iequals(w, "yes")) return true;
        if (iequals(w, "false") || iequals(w, "no") || w.empty()) return false;
        try {
            return std::stol(std::string(w)) != 0;
        } catch (const std::logic_error&) {  // not a number, or too great
            return false;
        }
    }
    return false;
}

// Text is read by its leading digits, so "12 a" gives 12. A value stored as a double gives
// nothing, as does NULL.
std::optional<int> number_or_null(const Stmt& s, int i) {
    if (s.is_null(i)) return std::nullopt;
    Value v = s.value(i);
    if (auto* n = std::get_if<std::int64_t>(&v)) return static_cast<int>(*n);
    if (auto* t = std::get_if<std::string>(&v)) {
        try {
            return std::stoi(std::string(trim(*t)));
        } catch (const std::logic_error&) {  // not a number, or too great
            return std::nullopt;
        }
    }
    return std::nullopt;
}

int number_or(const Stmt& s, int i, int fallback) { return number_or_null(s, i).value_or(fallback); }

namespace {

// The row a statement stands at, as far as its first nine columns give it:
// device name and number, the interface's name, address and mask, and its
// far end's address, mask, device and interface.
InterfaceRow address_columns(const Stmt& s) {
    InterfaceRow r;
    r.dev_name = text_or_empty(s, 0);
    r.dev_no = number_or(s, 1, 0);
    r.int_name = text_or_empty(s, 2);
    r.ip = text_or_empty(s, 3);
    r.mask = text_or_empty(s, 4);
    r.next_hopip = text_or_empty(s, 5);
    r.next_hopmask = text_or_empty(s, 6);
    r.next_hop_devname = text_or_empty(s, 7);
    r.next_hop_intname = text_or_empty(s, 8);
    return r;
}

}  // namespace

void read_rows(Db& db, std::vector<InterfaceRow>& rows, std::vector<std::int64_t>& rowids,
               const std::string& dev_table, const std::string& ip_table, ViewKind kind, Only only) {
    const bool ospf = kind == ViewKind::ospf;
    // The order of the selected columns is a contract with the numeric indexes below. In the short
    // query, NULL holds the place of dev_name so that ref still lands at index 1. In the joined
    // query, an interface whose ref matches two device rows comes out twice, with the same rowid.
    const std::string sql =
        only.addresses
            ? fmt::format("SELECT NULL, ref, int_name, ip, mask, next_hopip, next_hopmask, next_hop_devname, "
                          "next_hop_intname, rowid FROM {} WHERE ref IS NOT NULL {}ORDER BY rowid",
                          Db::ident(ip_table), only.rowid ? "AND rowid = ?1 " : "")
            : fmt::format(
                  "SELECT d.dev_name, d.dev_no, i.int_name, i.ip, i.mask, i.next_hopip, i.next_hopmask, "
                  "i.next_hop_devname, i.next_hop_intname, i.nw_protocol, i.int_status, i.l2_isdn, i.l2_frame, "
                  "i.metric, i.in_acl_num, i.out_acl_num, i.nat_inside_int, i.nat_outside_int{}, i.rowid "
                  "FROM {} AS i JOIN {} AS d ON d.dev_no = i.ref {}ORDER BY i.rowid, d.rowid",
                  ospf ? ", i.int_area_num, i.int_area_type, i.con_to_backbone, i.nxt_int_area_num, "
                         "i.nxt_int_area_type, i.nxt_con_to_backbone, d.virtual_link"
                  : kind == ViewKind::route ? ", i.mac_addr"
                                            : "",
                  Db::ident(ip_table), Db::ident(dev_table), only.rowid ? "WHERE i.rowid = ?1 " : "");
    Stmt& s = db.cached(sql);
    ResetOnExit done{s};
    // Binding the rowid leaves the SQL text the same whichever row is asked for, so the cache sees
    // one statement, not one for each row.
    if (only.rowid) s.bind(1, *only.rowid);
    // Each query ends with the rowid, whose index varies: 9 for addresses only, 18 for eigrp, 19
    // for route and 25 for ospf. A new column must go before it.
    const int rowid_column = s.column_count() - 1;
    while (s.next()) {
        InterfaceRow r = address_columns(s);
        // Pushed once for each row, in step with rows, so the entries added by one call pair up in
        // order.
        rowids.push_back(s.integer(rowid_column));
        if (!only.addresses) {
            r.nw_protocol = route_source_of_letter(text_or_empty(s, 9)).value_or(RouteSource::none);
            r.int_status = truth(s, 10);
            // truth() reads NULL and 0 alike as false; this keeps the two apart.
            r.int_status_stored = !s.is_null(10);
            r.l2_isdn = truth(s, 11);
            r.l2_frame = truth(s, 12);
            r.metric = number_or(s, 13, 0);
            r.in_acl_num = number_or(s, 14, -1);
            r.out_acl_num = number_or(s, 15, -1);
            r.nat_inside_int = truth(s, 16);
            r.nat_outside_int = truth(s, 17);
            if (ospf) {
                r.int_area_num = number_or_null(s, 18);
                r.int_area_type = text_or_empty(s, 19);
                r.con_to_backbone = truth(s, 20);
                r.nxt_int_area_num = number_or_null(s, 21);
                r.nxt_int_area_type = text_or_empty(s, 22);
                r.nxt_con_to_backbone = truth(s, 23);
                r.virtual_link = truth(s, 24);
            } else if (kind == ViewKind::route) {
                r.mac_addr = text_or_empty(s, 18);
            }
        }
        rows.push_back(std::move(r));
    }
}

}  // namespace viewrows

}  // namespace velmora
