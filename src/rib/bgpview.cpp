/*
 * Loads the BGP interface and neighbour rows from the database into plain lists and answers
 * lookups on them by router number and address. A read fills the lists in rowid order and then
 * builds hash indexes that hold positions in those lists, so a change to a list makes them stale
 * until they are built again. The lookups go through these indexes, apart from the search for a
 * device's name, which scans the list. After a write, the interface rows concerned can be read
 * again one by one, which leaves the device and neighbour lists as they were.
 */
#include "rib/bgpview.h"

#include <algorithm>
#include <unordered_map>

#include <fmt/format.h>

#include "common/app.h"
#include "common/keptsql.h"
#include "common/routesource.h"
#include "common/text.h"

namespace velmora {

namespace {

// A router's number and an address, without regard to case.
std::string address_key(std::int64_t ref, std::string_view address) {
    return std::to_string(ref) + '\n' + to_lower(address);
}

}  // namespace

void BgpNeighbor::add(std::int64_t row_as, std::int64_t row_weight, bool row_shutdown, bool row_remote_as) {
    // The weight command changes every row the neighbour has; rows added
    // after it carry none, so the greatest is the one in force.
    weight = exists ? std::max(weight, row_weight) : row_weight;
    if (row_shutdown) shutdown = true;
    // A row from remote-as overrides the AS whatever came before; another row sets it only when it
    // is the first. Rows with AS 300 (not remote-as), 100 (remote-as) and 0 (not remote-as) give
    // 300, then 100, and stay at 100.
    if (row_remote_as) {
        configured = true;
        as = row_as;  // the latest remote-as holds
    } else if (!exists) {
        as = row_as;
    }
    // Set last, since the weight and the AS above both ask whether this is the first row.
    exists = true;
}

void BgpView::index() {
    ref_by_name_.clear();
    rows_by_ref_.clear();
    neighbours_by_ref_.clear();
    // emplace leaves an existing key alone, so of two devices whose names differ only in case the
    // first in the list wins. The two interface maps below keep their first row in the same way.
    for (const auto& [name, no] : devices) ref_by_name_.emplace(to_lower(name), no);
    for (std::size_t i = 0; i < rows.size(); ++i) rows_by_ref_[rows[i].ref].push_back(i);
    for (std::size_t i = 0; i < neighbours.size(); ++i) neighbours_by_ref_[neighbours[i].ref].push_back(i);
    neighbours_by_address_.clear();
    row_by_address_.clear();
    row_by_far_address_.clear();
    for (std::size_t i = 0; i < neighbours.size(); ++i)
        neighbours_by_address_[address_key(neighbours[i].ref, neighbours[i].address)].push_back(i);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        row_by_address_.emplace(address_key(rows[i].ref, rows[i].ip), i);
        row_by_far_address_.emplace(address_key(rows[i].ref, rows[i].next_hopip), i);
    }
}

const std::vector<std::size_t>& BgpView::rows_of(std::int64_t ref) const {
    // Gives a router without rows an empty list that outlives the call, as the result is a
    // reference. A reference to a real list holds only until the next index().
    static const std::vector<std::size_t> none;
    auto it = rows_by_ref_.find(ref);
    return it == rows_by_ref_.end() ? none : it->second;
}

const std::vector<std::size_t>& BgpView::neighbours_of(std::int64_t ref) const {
    static const std::vector<std::size_t> none;
    auto it = neighbours_by_ref_.find(ref);
    return it == neighbours_by_ref_.end() ? none : it->second;
}

std::int64_t BgpView::ref_of(std::string_view device) const {
    auto it = ref_by_name_.find(to_lower(device));
    return it == ref_by_name_.end() ? 0 : it->second;
}

std::string BgpView::device_of(std::int64_t ref) const {
    for (const auto& [name, no] : devices)
        if (no == ref) return name;
    return {};
}

std::int64_t BgpView::own_as(std::int64_t ref) const {
    // Only the first row that runs BGP counts. If it carries no AS number the search of the rows
    // ends there, and the neighbour rows decide.
    for (std::size_t i : rows_of(ref))
        if (rows[i].runs) {
            if (rows[i].as_number != 0) return rows[i].as_number;
            break;
        }
    for (std::size_t i : neighbours_of(ref))
        if (neighbours[i].local_as != 0) return neighbours[i].local_as;
    return 0;
}

BgpNeighbor BgpView::neighbour(std::int64_t ref, std::string_view address) const {
    BgpNeighbor n;
    auto it = neighbours_by_address_.find(address_key(ref, address));
    if (it == neighbours_by_address_.end()) return n;
    // The positions ascend, so the rows are added in table order, on which the latest remote-as
    // depends. An address without rows returns above with exists and configured false.
    for (std::size_t i : it->second) {
        const BgpNeighbourRow& r = neighbours[i];
        n.add(r.as, r.weight, r.shutdown, r.remote_as);
    }
    return n;
}

std::vector<std::string> BgpView::neighbour_addresses(std::int64_t ref) const {
    std::vector<std::string> out;
    std::unordered_map<std::string, bool> seen;
    for (std::size_t i : neighbours_of(ref)) {
        const std::string& address = neighbours[i].address;
        // Skips what has no dot and so is no IPv4 address, such as the empty address of a peer
        // group.
        if (address.find('.') == std::string::npos) continue;
        if (seen.emplace(to_lower(address), true).second) out.push_back(address);
    }
    return out;
}

const BgpInterfaceRow* BgpView::link_to(std::int64_t ref, std::string_view address) const {
    auto it = row_by_far_address_.find(address_key(ref, address));
    // Points into rows, so the result must not be kept across a change to that list.
    return it == row_by_far_address_.end() ? nullptr : &rows[it->second];
}

const BgpInterfaceRow* BgpView::interface_at(std::int64_t ref, std::string_view address) const {
    auto it = row_by_address_.find(address_key(ref, address));
    return it == row_by_address_.end() ? nullptr : &rows[it->second];
}

namespace {

// Text that is no whole number counts as 0.
std::int64_t number_of(const Stmt& s, int i) { return whole_number(s.text(i)).value_or(0); }

// interface_row reads these by position, 0 to 8, so the order here and there must change together;
// read() takes the rowid behind them as column 9.
constexpr const char* kInterfaceColumns =
    "ref, int_name, ip_add, mask_add, next_hopip, next_hop_devname, nw_protocol, as_number, local_pref";

// The interface row a statement selecting kInterfaceColumns stands at.
BgpInterfaceRow interface_row(const Stmt& s) {
    BgpInterfaceRow r;
    r.ref = number_of(s, 0);
    r.int_name = s.text(1);
    r.ip = s.text(2);
    r.mask = s.text(3);
    r.next_hopip = s.text(4);
    r.next_hop_devname = s.text(5);
    r.runs = iequals(s.text(6), letter_of(RouteSource::bgp));
    r.as_number = s.is_null(7) ? 0 : s.integer(7);
    r.local_pref = number_of(s, 8);
    return r;
}

}  // namespace

BgpView BgpView::read(App& app) {
    BgpView view;
    {
        Stmt& s = app.db.cached(fmt::format("SELECT dev_name, dev_no FROM {} ORDER BY rowid", kept::tbl(app, "bgp_dev")));
        ResetOnExit done{s};
        while (s.next()) view.devices.emplace_back(s.text(0), number_of(s, 1));
    }
    {
        Stmt& s = app.db.cached(fmt::format("SELECT {}, rowid FROM {} ORDER BY rowid", kInterfaceColumns,
                                            kept::tbl(app, "bgp_ip")));
        ResetOnExit done{s};
        while (s.next()) {
            view.rows.push_back(interface_row(s));
            // Kept in step with rows: the same position in both lists is the same table row. The
            // ascending order from the query is what the binary search in reread_rows needs.
            view.rowids.push_back(s.integer(9));
        }
    }
    {
        Stmt& s = app.db.cached(
            "SELECT ref, neg_ip, neg_asnum, weight, shutdown, neg_conn, local_as FROM bgp_negtbl ORDER BY rowid");
        ResetOnExit done{s};
        while (s.next()) {
            BgpNeighbourRow n;
            n.ref = number_of(s, 0);
            n.address = s.text(1);
            n.as = number_of(s, 2);
            n.weight = number_of(s, 3);
            n.shutdown = number_of(s, 4) != 0;
            n.remote_as = number_of(s, 5) != 0;
            n.local_as = s.is_null(6) ? 0 : s.integer(6);
            view.neighbours.push_back(std::move(n));
        }
    }
    view.index();
    return view;
}

bool BgpView::reread_rows(App& app, const std::vector<std::int64_t>& written) {
    // Without a rowid for each row a written row can't be matched to its place. Two empty lists
    // pass, and new rows are then simply added.
    if (rowids.size() != rows.size()) return false;
    Stmt& s = app.db.cached(fmt::format("SELECT {} FROM {} WHERE rowid = ?1", kInterfaceColumns, kept::tbl(app, "bgp_ip")));
    for (std::int64_t id : written) {
        // Resets the statement at the end of each turn, so that the next rowid can be bound to it.
        ResetOnExit done{s};
        s.bind(1, id);
        // Rows stay in rowid order: a changed row keeps its place, a new one
        // takes its own.
        const auto at = std::lower_bound(rowids.begin(), rowids.end(), id);
        // With rowids 3, 5, 9, id 5 gives place 1 and is held; id 7 gives place 2, where a new row
        // goes in before 9; id 10 gives place 3, the end.
        const auto k = at - rowids.begin();
        const bool held = at != rowids.end() && *at == id;
        if (s.next()) {
            if (held) {
                rows[static_cast<std::size_t>(k)] = interface_row(s);
            } else {
                rows.insert(rows.begin() + k, interface_row(s));
                rowids.insert(at, id);
            }
        } else if (held) {
            // Both lists lose the same place. A rowid neither in the table nor held here changes
            // nothing.
            rows.erase(rows.begin() + k);
            rowids.erase(at);
        }
    }
    // Needed even after a mere change, as a row's addresses or router may differ; an insertion or
    // removal also shifts the positions behind it.
    index();
    return true;
}

}  // namespace velmora
