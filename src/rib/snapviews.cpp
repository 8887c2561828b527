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

void read_view(Db& db, InterfaceView& view, const std::string& dev_table, const std::string& ip_table, ViewKind kind) {
    view.table = ip_table;
    viewrows::read_rows(db, view.rows, view.rowids, dev_table, ip_table, kind);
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
            viewrows::read_rows(db, fresh, fresh_ids, dev_table, view.table, kind, {id});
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
        viewrows::read_rows(db, rows, rowids, dev_table, view.table, kind, {id});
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
