// The network snapshot's interface views: the rows of a routing view joined
// with its device table, read whole or row by row after a change, and the
// DHCP leases laid over them.
#include <stdexcept>

#include <fmt/format.h>

#include "common/app.h"
#include "common/marker.h"
#include "common/routesource.h"
#include "common/text.h"
#include "rib/snapread.h"

namespace velmora::snapread {

std::string text_or_empty(const Stmt& s, int i) { return s.is_null(i) ? std::string() : s.text(i); }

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

// Reads the rows of a routing view in table order into `rows` and their
// rowids into `rowids`: all of them, or those of one rowid of the interface
// table.
void read_view_rows(Db& db, std::vector<InterfaceRow>& rows, std::vector<std::int64_t>& rowids,
                    const std::string& dev_table, const std::string& ip_table, ViewKind kind,
                    std::optional<std::int64_t> only = std::nullopt) {
    const bool ospf = kind == ViewKind::ospf;
    std::string sql = fmt::format(
        "SELECT d.dev_name, d.dev_no, i.int_name, i.ip, i.mask, i.next_hopip, i.next_hopmask, i.next_hop_devname, "
        "i.next_hop_intname, i.nw_protocol, i.int_status, i.l2_isdn, i.l2_frame, i.metric, i.in_acl_num, "
        "i.out_acl_num, i.nat_inside_int, i.nat_outside_int{}, i.rowid FROM {} AS i JOIN {} AS d ON d.dev_no = i.ref "
        "{}ORDER BY i.rowid, d.rowid",
        ospf ? ", i.int_area_num, i.int_area_type, i.con_to_backbone, i.nxt_int_area_num, i.nxt_int_area_type, "
               "i.nxt_con_to_backbone, d.virtual_link"
        : kind == ViewKind::route ? ", i.mac_addr"
                                  : "",
        Db::ident(ip_table), Db::ident(dev_table), only ? "WHERE i.rowid = ?1 " : "");
    Stmt& s = db.cached(sql);
    ResetOnExit done{s};
    if (only) s.bind(1, *only);
    const int rowid_column = s.column_count() - 1;
    while (s.next()) {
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
        r.nw_protocol = route_source_of_letter(text_or_empty(s, 9)).value_or(RouteSource::none);
        r.int_status = truth(s, 10);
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
        rows.push_back(std::move(r));
        rowids.push_back(s.integer(rowid_column));
    }
}

}  // namespace

void read_view(Db& db, InterfaceView& view, const std::string& dev_table, const std::string& ip_table, ViewKind kind) {
    view.table = ip_table;
    read_view_rows(db, view.rows, view.rowids, dev_table, ip_table, kind);
    view.index();
}

// Reads again the rows of a view whose interface-table rows were written
// (rowids ascending): each one's rows take the place of those it had, or
// of none at its place in table order.
void reread_view_rows(Db& db, InterfaceView& view, const std::string& dev_table, ViewKind kind,
                      const std::vector<std::int64_t>& written) {
    if (written.empty()) return;
    // Rows changed in place, as a changed setting leaves them: each keeps
    // its place, and the lookups stand while no address or device changed.
    {
        std::vector<InterfaceRow> fresh;
        std::vector<std::int64_t> fresh_ids;
        std::vector<std::pair<std::size_t, std::size_t>> places;  // [first, last) of each written rowid
        bool in_place = true;
        for (std::int64_t id : written) {
            const auto range = std::equal_range(view.rowids.begin(), view.rowids.end(), id);
            const std::size_t before = fresh.size();
            read_view_rows(db, fresh, fresh_ids, dev_table, view.table, kind, id);
            if (fresh.size() - before != static_cast<std::size_t>(range.second - range.first)) {
                in_place = false;
                break;
            }
            places.emplace_back(range.first - view.rowids.begin(), range.second - view.rowids.begin());
        }
        if (in_place) {
            bool moved = false;
            std::size_t k = 0;
            for (const auto& [first, last] : places)
                for (std::size_t i = first; i < last; ++i, ++k) {
                    InterfaceRow& r = view.rows[i];
                    moved = moved || r.ip != fresh[k].ip || r.dev_name != fresh[k].dev_name;
                    r = std::move(fresh[k]);
                    r.parse_addresses();
                }
            if (moved) view.index();
            return;
        }
    }
    std::vector<InterfaceRow> rows;
    std::vector<std::int64_t> rowids;
    rows.reserve(view.rows.size() + written.size());
    rowids.reserve(view.rows.size() + written.size());
    std::size_t i = 0;
    for (std::int64_t id : written) {
        for (; i < view.rows.size() && view.rowids[i] < id; ++i) {
            rows.push_back(std::move(view.rows[i]));
            rowids.push_back(view.rowids[i]);
        }
        while (i < view.rows.size() && view.rowids[i] == id) ++i;
        read_view_rows(db, rows, rowids, dev_table, view.table, kind, id);
    }
    for (; i < view.rows.size(); ++i) {
        rows.push_back(std::move(view.rows[i]));
        rowids.push_back(view.rowids[i]);
    }
    view.rows = std::move(rows);
    view.rowids = std::move(rowids);
    view.index();
}

// An Ethernet interface that holds a DHCP lease answers at the leased
// address, the one the shows list for it with its mask, and the far end of
// its link sees that address as its next hop.
void overlay_leases(App& app, NetworkSnapshot& net) {
    struct Lease {
        int dev_no;
        std::string int_name, ip;
    };
    std::vector<Lease> leases;
    {
        Stmt& s = app.db.cached("SELECT ref, int_name, ip_add FROM dhcp_info_tbl WHERE ip_add IS NOT NULL ORDER BY rowid");
        ResetOnExit done{s};
        while (s.next()) {
            Lease l{number_or(s, 0, 0), text_or_empty(s, 1), text_or_empty(s, 2)};
            if (!no_address(l.ip)) leases.push_back(std::move(l));
        }
    }
    if (leases.empty()) return;
    const auto& mask_of = app.hooks.shows.dhcp_interface_mask;
    for (InterfaceView* view : {&net.route, &net.ospf, &net.eigrp}) {
        bool changed = false;
        for (const Lease& l : leases) {
            for (InterfaceRow& r : view->rows) {
                if (r.dev_no != l.dev_no || !iequals(r.int_name, l.int_name) || !no_address(r.ip)) continue;
                std::string mask = mask_of ? mask_of(app, r.int_name, r.dev_name) : std::string();
                if (no_address(mask)) mask.clear();
                r.ip = l.ip;
                r.mask = mask;
                changed = true;
                net.leases_overlaid = true;
                for (InterfaceRow& far : view->rows)
                    if (iequals(far.next_hop_devname, r.dev_name) && iequals(far.next_hop_intname, r.int_name) &&
                        no_address(far.next_hopip)) {
                        far.next_hopip = l.ip;
                        far.next_hopmask = mask;
                    }
                break;
            }
        }
        if (changed) view->index();
    }
}

}  // namespace velmora::snapread
