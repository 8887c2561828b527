/*
 * Builds a network snapshot from the current table set part by part, and brings an earlier one up
 * to date after writes. A full take runs the readers in the order of the Part enumeration, then
 * lets the path services read the security tables onto the filled snapshot. An update asks the
 * database, against the earlier snapshot's write mark, which parts had a table written. The
 * interface and BGP parts are first tried row by row; where that fails, and for the other parts,
 * the part is emptied and read whole. The mark must belong to the same table set, because table
 * names are looked up afresh at each call.
 */
#include "rib/snapshot.h"

#include <fmt/format.h>

#include "common/app.h"
#include "rib/snapread.h"

namespace velmora {

using namespace snapread;

namespace {

using Part = NetworkSnapshot::Part;

// Reads one part of a snapshot into it, the part's members empty before.
void read_part(App& app, NetworkSnapshot& net, Part part) {
    const auto& t = app.state.tables;
    switch (part) {
    case Part::interfaces:
        read_view(app.db, net.route, t.rout_dev_table, t.route_ip_table, ViewKind::route);
        read_view(app.db, net.ospf, t.ospf_dev_table, t.ospf_ip_table, ViewKind::ospf);
        read_view(app.db, net.eigrp, t.eigrp_dev_table, t.eigrp_ip_table, ViewKind::eigrp);
        // The leases are laid over the rows just read, so this must follow the three views.
        overlay_leases(app, net);
        read_dev_no(app, net);
        break;
    case Part::settings:
        read_device_kinds(app, net);  // the settings keep the switches' port settings
        read_settings(app, net);
        read_switch_ports(app, net);
        break;
    case Part::static_routes: read_static_routes(app, net); break;
    case Part::redistributions: read_redistributions(app, net); break;
    case Part::sticky_addresses: read_sticky_addresses(app, net); break;
    case Part::dot1q: read_subinterfaces(app, net); break;
    case Part::bgp: net.bgp = BgpView::read(app); break;
    case Part::eigrp_as: read_eigrp_as(app, net); break;
    case Part::details: read_details(app, net); break;
    case Part::ipv6: net.ipv6 = Ipv6Network::read(app); break;
    }
}

// Empties the members of one part.
void clear_part(NetworkSnapshot& net, Part part) {
    switch (part) {
    case Part::interfaces:
        // Assigning a fresh view drops the rowids and the private indexes along with the rows, so
        // no index is left pointing at rows that are gone.
        net.route = InterfaceView{};
        net.ospf = InterfaceView{};
        net.eigrp = InterfaceView{};
        // Cleared with the rows that held the leases; left true, it would make
        // reread_interface_rows refuse later updates.
        net.leases_overlaid = false;
        net.dev_no.clear();
        break;
    case Part::settings:
        net.has_default_gateway_row = false;
        net.default_gateway.clear();
        net.mgmt_address.clear();
        net.hostnames.clear();
        net.device_kind.clear();
        net.switch_ports.clear();
        net.port_security.clear();
        net.rip_version.clear();
        net.ospf_router_id.clear();
        net.bgp_router_id.clear();
        net.port_shutdown.clear();
        break;
    case Part::static_routes: net.static_routes.clear(); break;
    case Part::redistributions: net.redistributions.clear(); break;
    case Part::sticky_addresses: net.sticky_addresses.clear(); break;
    case Part::dot1q:
        net.dot1q_vlans.clear();
        net.sub_up.clear();
        break;
    case Part::bgp: net.bgp = BgpView{}; break;
    case Part::eigrp_as: net.eigrp_as.clear(); break;
    case Part::details:
        net.int_det.clear();
        net.dce_ends.clear();
        break;
    case Part::ipv6: net.ipv6 = Ipv6Network{}; break;
    }
}

// Brings the interface views up to date row by row, when the database can
// tell which rows of the interface tables were written and nothing else of
// the part was: no device table, no lease. False when it cannot.
bool reread_interface_rows(App& app, NetworkSnapshot& net, const Db::WriteMark& mark) {
    const auto& t = app.state.tables;
    // Once a lease stands in a row, the views no longer match what was read from the tables, so
    // patching single rows is ruled out.
    if (net.leases_overlaid) return false;
    // A device table is joined into the rows of its view, so one write there can alter rows whose
    // own rowid was not reported. Ruling it out also means dev_no, taken from rout_dev, can stay
    // as it is.
    for (const std::string* table : {&t.rout_dev_table, &t.ospf_dev_table, &t.eigrp_dev_table})
        if (app.db.written_since(mark, *table)) return false;
    if (app.db.written_since(mark, "dhcp_info_tbl")) return false;
    struct View {
        InterfaceView& view;
        const std::string& dev_table;
        ViewKind kind;
    };
    const View views[] = {{net.route, t.rout_dev_table, ViewKind::route},
                          {net.ospf, t.ospf_dev_table, ViewKind::ospf},
                          {net.eigrp, t.eigrp_dev_table, ViewKind::eigrp}};
    std::vector<std::int64_t> written[3];
    // The written rows of the three views are collected before a view is changed. If the database
    // cannot tell for the third, the function returns with the first two untouched.
    for (int k = 0; k < 3; ++k) {
        const InterfaceView& v = views[k].view;
        // Rows are matched to the database by the rowid at the same position, so the two vectors
        // must be equally long; a view made without rowids fails here unless it is empty.
        if (v.rowids.size() != v.rows.size()) return false;
        auto rows = app.db.rows_written_since(mark, v.table);
        // No value means the database cannot tell which rows were written. An empty list is a
        // valid answer: that view had none.
        if (!rows) return false;
        written[k] = std::move(*rows);
    }
    for (int k = 0; k < 3; ++k) reread_view_rows(app.db, views[k].view, views[k].dev_table, views[k].kind, written[k]);
    // No row held a lease: the views were as read. A row read again may
    // take one now.
    overlay_leases(app, net);
    return true;
}

// Brings the BGP interface rows up to date row by row, when only the BGP
// interface table was written and the database can tell which rows. False
// when it cannot.
bool reread_bgp_rows(App& app, NetworkSnapshot& net, const Db::WriteMark& mark) {
    const auto& t = app.state.tables;
    // The row-by-row way covers the BGP interface table alone; a write to the device or neighbour
    // table sends the whole part to be read again.
    if (app.db.written_since(mark, t.bgp_dev_table) || app.db.written_since(mark, "bgp_negtbl")) return false;
    auto rows = app.db.rows_written_since(mark, t.bgp_ip_table);
    // A false from reread_rows is harmless even if it had begun changing rows, since the caller
    // then replaces net.bgp whole.
    return rows && net.bgp.reread_rows(app, *rows);
}

}  // namespace

// This list decides whether a part is read again after a write, so a table a reader uses but that
// is not named here would leave old values in the snapshot.
std::vector<std::string> NetworkSnapshot::tables_of(App& app, Part part) {
    const auto& t = app.state.tables;
    switch (part) {
    case Part::interfaces:
        return {t.rout_dev_table, t.route_ip_table, t.ospf_dev_table, t.ospf_ip_table,
                t.eigrp_dev_table, t.eigrp_ip_table, "dhcp_info_tbl"};
    case Part::settings: return {t.routervariables_table, "device"};
    case Part::static_routes: return {"staticroutedet"};
    case Part::redistributions: return {"redist_tbl", "redist_metric"};
    case Part::sticky_addresses: return {"port_security"};
    case Part::dot1q: return {t.frame_device_table, t.frame_ip_table, t.frame_map_table};
    case Part::bgp: return {t.bgp_dev_table, t.bgp_ip_table, "bgp_negtbl"};
    case Part::eigrp_as: return {"eigrp_asnum"};
    case Part::details: return {"int_device", "int_det", "dev_conntype"};
    // Parts may share tables: a write to rout_dev_table refreshes both this part and the
    // interfaces, and one to routervariables_table both this part and the settings.
    case Part::ipv6:
        return {"IPV_Info", t.rout_dev_table, t.routervariables_table, "IPV6_rip_info", "IPV6_OSPF_Info",
                "IPV6_eigrp_info"};
    }
    return {};
}

NetworkSnapshot NetworkSnapshot::take(App& app) {
    NetworkSnapshot net;
    net.one_device = app.state.session.router_sim_mode || app.state.session.switch_sim_mode;
    // Walks the enumeration by number, so kParts must equal its number of values: 10 covers 0
    // (interfaces) to 9 (ipv6).
    for (int p = 0; p < kParts; ++p) read_part(app, net, static_cast<Part>(p));
    // Comes last because the service is handed the snapshot and may use the parts read above.
    if (app.hooks.path.read_tables) app.hooks.path.read_tables(app, net);
    return net;
}

// `earlier` is taken by value: a caller done with it moves it in, while one whose snapshot is
// still in use passes a copy and keeps its own unchanged.
NetworkSnapshot NetworkSnapshot::take_again(App& app, NetworkSnapshot earlier, const Db::WriteMark& mark) {
    NetworkSnapshot net = std::move(earlier);
    net.one_device = app.state.session.router_sim_mode || app.state.session.switch_sim_mode;
    // The security tables stand while none of theirs was written.
    const PathServices& services = app.hooks.path;
    // Without security tables, or without a service to name their tables, nothing can show that
    // they still stand, so they count as written.
    bool security_written = !net.security || !services.tables_read;
    if (!security_written)
        for (const std::string& table : services.tables_read(app, net))
            security_written = security_written || app.db.written_since(mark, table);
    // Drops only this snapshot's reference; a copy held elsewhere keeps its tables. Reading them
    // again waits until the parts are up to date.
    if (security_written) net.security.reset();
    for (int p = 0; p < kParts; ++p) {
        const Part part = static_cast<Part>(p);
        bool written = false;
        for (const std::string& table : tables_of(app, part)) written = written || app.db.written_since(mark, table);
        if (!written) continue;
        // On success the part is already current and must skip the clearing below. On false it
        // falls through and is read whole.
        if (part == Part::interfaces && reread_interface_rows(app, net, mark)) continue;
        if (part == Part::bgp && reread_bgp_rows(app, net, mark)) continue;
        // The readers expect empty members, so clearing comes first; otherwise old entries could
        // remain beside the new ones.
        clear_part(net, part);
        read_part(app, net, part);
    }
    // Reads the security tables only if they were dropped or missing, now against the refreshed
    // parts.
    if (!net.security && services.read_tables) services.read_tables(app, net);
    return net;
}

}  // namespace velmora
