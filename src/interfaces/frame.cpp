// Frame-relay maps of serial interfaces and the subinterfaces of router
// interfaces, both kept in frame_map.
#include <fmt/format.h>

#include "common/text.h"
#include "interfaces/ifcommon.h"
#include "interfaces/interfaces.h"

namespace velmora {

using namespace ifc;

namespace {

// A DLCI word: a whole number that fits the 16-bit column.
std::optional<std::int64_t> dlci_of(const std::string& w) {
    // The length test comes before the arithmetic: six digits reach at most 999999, so v cannot
    // overflow. Leading zeros count towards it, so "000016" gives 16 while "0000016" is refused.
    if (w.empty() || w.size() > 6) return std::nullopt;
    std::int64_t v = 0;
    for (char c : w) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v > 32767) return std::nullopt;
    return v;
}

// Broadcast flag and frame type of a map line by its word count: n is the
// index of the last word, `first` the index of the word after the DLCI.
bool map_options(const SimState& st, std::size_t n, std::size_t first, std::int64_t& broadcast, std::string& type) {
    const auto& W = st.line.command_words;
    // Nothing follows the DLCI. With first = 5, a map line of five words has n = 4 and lands here.
    if (n == first - 1) {
        broadcast = 0, type = marker::not_applicable;
    } else if (n == first && n < W.size() && W[n] == "broadcast") {
        // Tested before the next branch, which would otherwise store the word "broadcast" as a
        // frame type. The n < W.size() test is needed because n is counted on the caller's typed
        // words, while the words read here are command_words.
        broadcast = 1, type = marker::not_applicable;
    } else if (n == first && n < W.size()) {
        broadcast = 0, type = W[n];
    } else if (n == first + 1 && n < W.size()) {
        broadcast = 1, type = W[n];
    } else {
        // Any other word count leaves both results unset, and the callers then return before
        // writing.
        return false;
    }
    return true;
}

// Looks for the number held in the mode state, so callers test subinterface_current first;
// otherwise "" or "-1" would be searched for as a number.
bool subinterface_row_exists(App& app, std::int64_t fidx) {
    return integer(app, fmt::format("SELECT 1 FROM {} WHERE ref = ?1 AND subint_num = ?2 LIMIT 1", tbl(app, "frame_map")),
                   {fidx, app.state.mode.subinterface_number})
        .has_value();
}

}  // namespace

// The prompt decides where the map goes: a subinterface has one row, which is updated in place,
// while a physical interface gets a new row for each DLCI. Under other prompts nothing is written.
// The protocol is word 2, the destination word 3 and the DLCI word 4.
void cmd_frame_relay_map(App& app, const LineWords& line_words) {
    auto& st = app.state;
    const auto& words = line_words.typed;
    if (words.size() < 5) return;
    const std::size_t n = words.size() - 1;
    auto dlci = dlci_of(words[4]);
    const std::string fm = tbl(app, "frame_map");
    std::int64_t broadcast = 0;
    std::string type;
    if (st.mode.current_prompt == "(config-subif)#") {
        auto fidx = frame_index(app, st.device.current_device, st.mode.current_interface);
        // The order matters: *fidx may be read only once !fidx has been ruled out.
        if (!subinterface_current(st) || !fidx || !subinterface_row_exists(app, *fidx)) {
            st.line.output_text = "Please create the suninterface fiirst";
            return;
        }
        if (!dlci || !map_options(st, n, 5, broadcast, type)) return;
        run(app,
            fmt::format("UPDATE {} SET protocol_name = ?1, dest_ipadd = ?2, dlci_num = ?3, broadcast = ?4, frame_type = ?5 "
                        "WHERE ref = ?6 AND subint_num = ?7",
                        fm),
            {words[2], words[3], *dlci, broadcast, type, *fidx, st.mode.subinterface_number});
    } else if (st.mode.current_prompt == "(config-if)#") {
        auto fidx = frame_index(app, st.device.current_device, st.mode.current_interface);
        if (!fidx || !dlci) return;
        // The query covers every row of this interface, those of its subinterfaces included, so a
        // DLCI held by a subinterface is refused here too.
        if (integer(app, fmt::format("SELECT 1 FROM {} WHERE ref = ?1 AND dlci_num = ?2 LIMIT 1", fm), {*fidx, *dlci})) {
            st.line.output_text = "This DLCI number has been assigned,Please choose another DLCI number";
            return;
        }
        if (!map_options(st, n, 5, broadcast, type)) return;
        // Ids run over the whole table, not per interface; coalesce makes the first id 1 when the
        // table is empty.
        auto next_id = integer(app, fmt::format("SELECT coalesce(max(map_id), 0) + 1 FROM {}", fm), {});
        // 'NA' as subint_num marks a map of the interface itself. cmd_no_frame_relay_map and
        // interface_has_address_or_map find such rows by it, so the three must agree on the word.
        run(app,
            fmt::format("INSERT INTO {} (map_id, subint_num, subint_ip, subint_mask, protocol_name, dest_ipadd, dlci_num, "
                        "broadcast, frame_type, ref) VALUES (?1, 'NA', 'NA', 'NA', ?2, ?3, ?4, ?5, ?6, ?7)",
                        fm),
            {next_id.value_or(1), words[2], words[3], *dlci, broadcast, type, *fidx});
    }
}

// The leading "no" moves each word one place on: protocol 3, destination 4, DLCI 5, options from
// 6. The typed values are part of the WHERE clause, so a line that does not match the stored map
// changes nothing and gives no message.
void cmd_no_frame_relay_map(App& app, const LineWords& line_words) {
    auto& st = app.state;
    const auto& words = line_words.typed;
    if (words.size() < 6) return;
    const std::size_t n = words.size() - 1;
    auto dlci = dlci_of(words[5]);
    auto fidx = frame_index(app, st.device.current_device, st.mode.current_interface);
    if (!dlci || !fidx) return;
    std::int64_t broadcast = 0;
    std::string type;
    if (!map_options(st, n, 6, broadcast, type)) return;
    const std::string fm = tbl(app, "frame_map");
    if (st.mode.current_prompt == "(config-subif)#") {
        // The row is the subinterface itself: only its map is taken off.
        if (!subinterface_current(st)) return;
        // Protocol and destination go back to 'UA' and broadcast to 0, while dlci_num and
        // frame_type stay. When ?7 is 'NA' the stored type is not compared, so a map with a frame
        // type can be taken off without typing it.
        run(app,
            fmt::format("UPDATE {} SET protocol_name = 'UA', dest_ipadd = 'UA', broadcast = 0 WHERE ref = ?1 AND "
                        "subint_num = ?2 AND protocol_name = ?3 AND dest_ipadd = ?4 AND dlci_num = ?5 AND broadcast = ?6 "
                        "AND (frame_type = ?7 OR ?7 = 'NA')",
                        fm),
            {*fidx, st.mode.subinterface_number, words[3], words[4], *dlci, broadcast, type});
        return;
    }
    // The three 'NA' tests keep subinterface rows out of the delete. Here the frame type has to
    // match exactly, unlike in the update above.
    run(app,
        fmt::format("DELETE FROM {} WHERE subint_num = 'NA' AND subint_ip = 'NA' AND subint_mask = 'NA' AND "
                    "protocol_name = ?1 AND dest_ipadd = ?2 AND dlci_num = ?3 AND ref = ?4 AND broadcast = ?5 AND "
                    "frame_type = ?6",
                    fm),
        {words[3], words[4], *dlci, *fidx, broadcast, type});
}

// Sets only the DLCI of the subinterface's row; protocol, destination and broadcast keep their
// values. The row must exist already, and that is checked before the range, so a missing
// subinterface gets the message even for a bad number.
void cmd_frame_relay_interface_dlci(App& app, int dlci) {
    auto& st = app.state;
    auto fidx = frame_index(app, st.device.current_device, st.mode.current_interface);
    if (!subinterface_current(st) || !fidx || !subinterface_row_exists(app, *fidx)) {
        st.line.output_text = "Please create the subinterface fiirst";
        return;
    }
    // The same range as dlci_of accepts, tested here because the number arrives already converted.
    if (dlci < 0 || dlci > 32767) {
        st.line.cmd_found = false;
        return;
    }
    run(app, fmt::format("UPDATE {} SET dlci_num = ?1 WHERE ref = ?2 AND subint_num = ?3", tbl(app, "frame_map")),
        {static_cast<std::int64_t>(dlci), *fidx, st.mode.subinterface_number});
}

// The address is kept in two places: the frame_map row, found by subinterface number, and what
// set_interface_address keeps under the full name, such as "serial0.1". A change to one needs the
// other.
void cmd_subif_ip_address(App& app, const std::string& address, const std::string& mask) {
    auto& st = app.state;
    auto fidx = frame_index(app, st.device.current_device, st.mode.current_interface);
    if (!subinterface_current(st) || !fidx || !subinterface_row_exists(app, *fidx)) {
        st.line.output_text = "Please create the suninterface fiirst";
        return;
    }
    run(app, fmt::format("UPDATE {} SET subint_ip = ?1, subint_mask = ?2 WHERE ref = ?3 AND subint_num = ?4", tbl(app, "frame_map")),
        {address, mask, *fidx, st.mode.subinterface_number});
    set_interface_address(app, address, mask, st.device.current_device, subinterface_name(st));
}

// Takes away the whole subinterface, not just its address: its frame_map row and its rows in the
// four routing views are deleted.
void cmd_subif_no_ip_address(App& app) {
    auto& st = app.state;
    if (!subinterface_current(st)) return;
    auto no = dev_no(app, st.device.current_device);
    auto fidx = frame_index(app, st.device.current_device, st.mode.current_interface);
    // Built before the number is set to "-1" below; later it would name "serial0.-1" and the
    // deletes would miss the rows.
    const std::string sub = subinterface_name(st);
    if (fidx)
        run(app, fmt::format("DELETE FROM {} WHERE subint_num = ?1 AND ref = ?2", tbl(app, "frame_map")),
            {st.mode.subinterface_number, *fidx});
    // From here subinterface_current is false, so the commands that test it do nothing or ask for
    // a subinterface until a new number is set.
    st.mode.subinterface_number = "-1";
    if (!no) return;
    // Read before the deletes, which remove the row holding the address and the neighbour; both
    // are still needed afterwards.
    RouteLink link = route_link(app, sub, *no);
    const std::string old = link.ip;
    for (auto v : {"route_ip", "ospf_ip", "eigrp_ip", "bgp_ip"})
        run(app, fmt::format("DELETE FROM {} WHERE int_name = ?1 AND ref = ?2", tbl(app, v)), {sub, *no});
    if (!no_address(old)) used_release(st, old);
    far_end_forgets_next_hop(app, link);
}

// A row of a subinterface does not count as a map here, since only rows with subint_num 'NA' are
// looked for.
bool interface_has_address_or_map(App& app) {
    auto& st = app.state;
    auto ip = text(app,
                   fmt::format("SELECT i.ip FROM {} i JOIN {} d ON d.dev_no = i.ref WHERE d.dev_name = ?1 AND i.int_name = ?2 "
                               "ORDER BY i.rowid LIMIT 1",
                               tbl(app, "route_ip"), tbl(app, "rout_dev")),
                   {st.device.current_device, st.mode.current_interface});
    if (ip && !no_address(*ip)) return true;
    auto fidx = frame_index(app, st.device.current_device, st.mode.current_interface);
    if (!fidx) return false;
    return integer(app, fmt::format("SELECT 1 FROM {} WHERE ref = ?1 AND subint_num = 'NA' LIMIT 1", tbl(app, "frame_map")),
                   {*fidx})
        .has_value();
}

// Entering an existing subinterface again returns early and keeps its settings. A new one gets a
// row in frame_map, route_ip, ospf_ip and eigrp_ip, which later commands update rather than
// insert.
void cmd_create_subinterface(App& app) {
    auto& st = app.state;
    auto no = dev_no(app, st.device.current_device);
    auto fidx = frame_index(app, st.device.current_device, st.mode.current_interface);
    if (!no || !fidx || !subinterface_current(st)) return;
    const std::string fm = tbl(app, "frame_map");
    if (subinterface_row_exists(app, *fidx)) return;
    auto next_id = integer(app, fmt::format("SELECT coalesce(max(map_id), 0) + 1 FROM {}", fm), {});
    // The 1 goes to shutdown, where it means the subinterface is up.
    run(app,
        fmt::format("INSERT INTO {} (map_id, subint_num, ref, subint_ip, subint_mask, protocol_name, dest_ipadd, dlci_num, "
                    "broadcast, frame_type, encap_short, shutdown, description) "
                    "VALUES (?1, ?2, ?3, 'UA', 'UA', 'UA', 'UA', 0, 0, NULL, NULL, 1, 'UA')",
                    fm),
        {next_id.value_or(1), st.mode.subinterface_number, *fidx});
    const std::string sub = subinterface_name(st);
    const std::string route_ip = tbl(app, "route_ip");
    // An exact comparison: only these two names pass their neighbour on to the subinterface.
    // "fastethernet1", for example, takes the other branch and starts with 'UA'.
    if (st.mode.current_interface == "fastethernet0" || st.mode.current_interface == "ethernet0") {
        Stmt& phys = app.db.cached(fmt::format(
            "SELECT next_hop_devname, next_hop_intname FROM {} WHERE int_name = ?1 AND ref = ?2 ORDER BY rowid LIMIT 1",
            route_ip));
        phys.bind(1, st.mode.current_interface).bind(2, *no);
        // These values stand when the physical interface has no row or its neighbour columns are
        // NULL.
        std::string d = marker::unassigned, i = marker::unassigned;
        if (phys.next()) {
            if (!phys.is_null(0)) d = phys.text(0);
            if (!phys.is_null(1)) i = phys.text(1);
        }
        // Ends the read on the shared statement before the same table is written; d and i hold
        // their own copies.
        phys.reset();
        run(app,
            fmt::format("INSERT INTO {} (nwnum, int_name, ref, next_hop_devname, next_hop_intname, int_status) "
                        "VALUES ('UA', ?1, ?2, ?3, ?4, 1)",
                        route_ip),
            {sub, *no, d, i});
    } else {
        run(app,
            fmt::format("INSERT INTO {} (nwnum, int_name, ref, next_hop_devname, next_hop_intname) "
                        "VALUES ('UA', ?1, ?2, 'UA', 'UA')",
                        route_ip),
            {sub, *no});
    }
    for (auto v : {"ospf_ip", "eigrp_ip"})
        run(app,
            fmt::format("INSERT INTO {} (nwnum, int_name, ref, next_hop_devname, next_hop_intname) "
                        "VALUES ('UA', ?1, ?2, 'UA', 'UA')",
                        tbl(app, v)),
            {sub, *no});
}

}  // namespace velmora
