// Taking links and devices out of a design: the line of a removed link goes
// and every later link moves down one number, so link numbers stay dense.
#include <fmt/core.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "common/text.h"
#include "designer/model.h"

namespace velmora::designer {

// Lists the names in text order, so one ending in 0/10 comes before one ending in 0/2. An unknown
// host gives an empty list.
std::vector<std::string> DesignModel::connected_interfaces(const std::string& hostname) const {
    std::vector<std::string> out;
    Stmt s = db_.prepare("SELECT interfacetype FROM ip WHERE hostname = ?1 AND connected = 1 ORDER BY interfacetype");
    s.bind(1, hostname);
    while (s.next()) out.push_back(s.text(0));
    return out;
}

// Returns every interface of the host, connected or not, in rowid order. A NULL text column comes
// back as an empty string and a NULL connected flag as false, so callers never meet a NULL.
std::vector<DesignModel::InterfaceRow> DesignModel::interface_rows(const std::string& hostname) const {
    std::vector<InterfaceRow> out;
    Stmt s = db_.prepare(R"(SELECT interfacetype, ipadd, maskadd, connected, todevice, tointerface FROM ip
                            WHERE hostname = ?1 ORDER BY rowid)");
    s.bind(1, hostname);
    auto text = [&s](int i) { return s.is_null(i) ? std::string() : s.text(i); };
    while (s.next())
        out.push_back({text(0), text(1), text(2), !s.is_null(3) && s.integer(3) != 0, text(4), text(5)});
    return out;
}

// The sub_int_det rows carry no hostname; they hang on an interface through ref, which holds the
// "index" value of its ip row, hence the join. That column name is an SQL keyword and has to stay
// quoted. An empty result means the interface carries no subinterface links, which the replay's
// unlink action uses to tell the two kinds apart.
std::vector<DesignModel::SubinterfaceLink> DesignModel::subinterface_links(const std::string& hostname,
                                                                           const std::string& interface) const {
    std::vector<SubinterfaceLink> out;
    Stmt s = db_.prepare(R"(SELECT s.sun_int_num, s.todevice, s.tointerface, s.to_sub_int_num
                            FROM ip JOIN sub_int_det s ON ip."index" = s.ref
                            WHERE ip.hostname = ?1 AND ip.interfacetype = ?2 ORDER BY s.sun_int_num)");
    s.bind(1, hostname).bind(2, interface);
    while (s.next())
        out.push_back({static_cast<int>(s.integer(0)), s.is_null(1) ? "" : s.text(1), s.is_null(2) ? "" : s.text(2),
                       static_cast<int>(s.is_null(3) ? 0 : s.integer(3))});
    return out;
}

// The line of link `line` goes; the later lines move down one place.
void DesignModel::shift_lines(int line) {
    // Link numbers are used directly as positions in lines_, starting at 1, so a number of 0 or
    // one past the last link changes nothing here.
    if (line < 1 || line > link_count_ || line >= static_cast<int>(lines_.size())) return;
    for (int i = line; i < link_count_; ++i) {
        const int width = lines_[i].width;
        lines_[i] = lines_[i + 1];
        lines_[i].width = width;  // each line keeps its own width
    }
    // After the loop the last two places hold the same link, so the last one is dropped. With five
    // links and link 2 removed, links 3, 4 and 5 move to places 2, 3 and 4, place 5 is erased and
    // the count becomes 4.
    lines_.erase(lines_.begin() + link_count_);
    --link_count_;
    canvas_->lines_changed();
}

// Does in the tables what shift_lines does in memory; both must run for the same link or the
// numbers drift apart. Plain and subinterface links share one number sequence, so both tables are
// updated. Rows numbered exactly `line` are not touched, so the caller deletes or clears them
// first; otherwise the next link would come down onto the same number.
void DesignModel::renumber_links(int line) {
    db_.exec("UPDATE ip SET lineno = lineno - 1 WHERE lineno > ?1", {line});
    db_.exec("UPDATE sub_int_det SET lineno = lineno - 1 WHERE lineno > ?1", {line});
}

// Resets the link columns but keeps the row, so the interface can be linked again. Line number 0
// stands for no line and is never matched by renumber_links for a real link. Names that match no
// row change nothing.
void DesignModel::clear_interface(const std::string& hostname, const std::string& interface) {
    db_.exec(R"(UPDATE ip SET connected = 0, todevice = 'UA', tointerface = 'UA', lineno = 0, label_x = 0,
                label_y = 0 WHERE hostname = ?1 AND interfacetype = ?2)",
             {hostname, interface});
}

// Removes a plain link from either end: the near row names the far one, and both are cleared.
// Apart from the renumbering it leaves sub_int_det alone, so an interface that carries
// subinterface links has to go through remove_subinterface instead.
bool DesignModel::remove_connection(const std::string& hostname, const std::string& interface) {
    if (ui_.message("Are you sure you want to remove the connection", "Confirm Remove Connection",
                    UiPort::Buttons::YesNo, UiPort::Icon::Question) != UiPort::Answer::Yes)
        return false;
    if (interface.empty()) {
        ui_.message("please select the interface to be removed", kDesignerTitle);
        return false;
    }
    try {
        Stmt s = db_.prepare("SELECT todevice, tointerface, lineno FROM ip WHERE hostname = ?1 AND interfacetype = ?2");
        s.bind(1, hostname).bind(2, interface);
        if (!s.next()) return false;
        const std::string far_device = s.is_null(0) ? "" : s.text(0), far_interface = s.is_null(1) ? "" : s.text(1);
        const int line = static_cast<int>(s.is_null(2) ? 0 : s.integer(2));
        // This runs while the tables and lines_ still agree on the old number. The test for a
        // number above 0 matters below too: renumbering from 0 would pull every link down by one.
        if (line > 0) move_drawint(line, hostname);
        Transaction t(db_);
        clear_interface(hostname, interface);
        clear_interface(far_device, far_interface);
        if (line > 0) renumber_links(line);
        t.commit();
        // Memory follows only after the commit, so an exception from the SQL above leaves lines_
        // and link_count_ as they were.
        if (line > 0) shift_lines(line);
        mark_changed();
    } catch (const std::exception& e) {
        report(e);
        return false;
    }
    ui_.message("The Connection has been removed successfully", "Connection Removal Success");
    return true;
}

// Several subinterface links between the same two interfaces share one drawn line. Removing one
// deletes its row at both ends, but the line and its number go only with the last of them.
bool DesignModel::remove_subinterface(const std::string& hostname, const std::string& interface, int number) {
    if (number <= 0) {
        ui_.message("Please Select SubInterface to remove", kDesignerTitle);
        return false;
    }
    try {
        const auto near_index =
            db_.scalar_int(R"(SELECT "index" FROM ip WHERE hostname = ?1 AND interfacetype = ?2)", {hostname, interface});
        if (!near_index) return false;
        Stmt s = db_.prepare(R"(SELECT todevice, tointerface, to_sub_int_num, lineno FROM sub_int_det
                                WHERE sun_int_num = ?1 AND ref = ?2)");
        s.bind(1, number).bind(2, *near_index);
        if (!s.next()) return false;
        const std::string far_device = s.text(0), far_interface = s.text(1);
        const int far_number = static_cast<int>(s.integer(2)), line = static_cast<int>(s.integer(3));
        const auto on_line = db_.scalar_int(R"(SELECT count(*) FROM ip JOIN sub_int_det s ON ip."index" = s.ref
                                               WHERE ip.hostname = ?1 AND ip.interfacetype = ?2 AND s.todevice = ?3
                                               AND s.tointerface = ?4)",
                                            {hostname, interface, far_device, far_interface})
                                 .value_or(0);
        // The count is taken before the delete and from this end only, so it includes the link
        // being removed. With two links it is 2 and the line stays; when the second is removed it
        // is 1 and the line goes.
        const bool last_on_line = on_line < 2;
        if (last_on_line) move_drawint(line, hostname);
        Transaction t(db_);
        db_.exec("DELETE FROM sub_int_det WHERE sun_int_num = ?1 AND ref = ?2", {number, *near_index});
        const auto far_index = db_.scalar_int(R"(SELECT "index" FROM ip WHERE hostname = ?1 AND interfacetype = ?2)",
                                              {far_device, far_interface});
        if (far_index) db_.exec("DELETE FROM sub_int_det WHERE sun_int_num = ?1 AND ref = ?2", {far_number, *far_index});
        if (last_on_line) renumber_links(line);
        // Either end may still carry other subinterface links, so each interface loses its
        // connected flag only once no sub_int_det row refers to it.
        for (const auto& [h, i] : {std::pair{hostname, interface}, std::pair{far_device, far_interface}})
            db_.exec(R"(UPDATE ip SET connected = 0 WHERE hostname = ?1 AND interfacetype = ?2 AND NOT EXISTS
                        (SELECT 1 FROM sub_int_det s WHERE s.ref = ip."index"))",
                     {h, i});
        t.commit();
        if (last_on_line) shift_lines(line);
        mark_changed();
    } catch (const std::exception& e) {
        report(e);
        return false;
    }
    ui_.message("The Connection has been removed successfully", "Connection Removal Success");
    return true;
}

// Takes the device's links away one at a time, then its own rows, then its entry in device_table.
// Each link has its own transaction and is shifted in memory straight after, so if a later step
// throws, the links already removed stay removed in both places and the result is false.
bool DesignModel::remove_device() {
    const std::string host = selected_hostname;
    bool removed = false;
    if (ui_.message("Are you sure you want to remove the Device", "Confirm Remove Device", UiPort::Buttons::YesNo,
                    UiPort::Icon::Question) == UiPort::Answer::Yes) {
        try {
            // Plain links, lowest number first.
            for (;;) {
                // The query is repeated on each turn because every removal renumbers the rest. If
                // the device has links 2 and 5, removing 2 turns 5 into 4, and the next turn reads
                // that 4.
                Stmt s = db_.prepare(R"(SELECT lineno, todevice, tointerface FROM ip WHERE hostname = ?1
                                        AND connected = 1 AND lineno <> 0 ORDER BY lineno LIMIT 1)");
                s.bind(1, host);
                if (!s.next()) break;
                const int line = static_cast<int>(s.integer(0));
                const std::string far_device = s.text(1), far_interface = s.text(2);
                move_drawint(line, host);
                Transaction t(db_);
                clear_interface(far_device, far_interface);
                // Must come before the renumbering. With links 2 and 3 on this device, renumbering
                // first would turn 3 into 2, and this delete would take both rows. Deleting the
                // row is also what lets the loop end.
                db_.exec("DELETE FROM ip WHERE hostname = ?1 AND lineno = ?2", {host, line});
                renumber_links(line);
                t.commit();
                shift_lines(line);
            }
            // Subinterface links, lowest line first.
            for (;;) {
                Stmt s = db_.prepare(R"(SELECT s.lineno, s.sun_int_num, s.todevice, s.tointerface, s.to_sub_int_num,
                                               ip."index"
                                        FROM ip JOIN sub_int_det s ON ip."index" = s.ref
                                        WHERE ip.hostname = ?1 ORDER BY s.lineno, s.rowid LIMIT 1)");
                s.bind(1, host);
                if (!s.next()) break;
                const int line = static_cast<int>(s.integer(0)), number = static_cast<int>(s.integer(1));
                const std::string far_device = s.text(2), far_interface = s.text(3);
                const int far_number = static_cast<int>(s.integer(4));
                const std::int64_t own_index = s.integer(5);
                // This count covers both ends, and a link has one row at each, so 2 means the last
                // link on the line, where remove_subinterface, counting one end, tests for fewer
                // than 2.
                const bool last_on_line =
                    db_.scalar_int(R"(SELECT count(*) FROM ip JOIN sub_int_det s ON ip."index" = s.ref
                                      WHERE s.lineno = ?1)",
                                   {line})
                        .value_or(0) <= 2;
                if (last_on_line) move_drawint(line, host);
                Transaction t(db_);
                const auto far_index = db_.scalar_int(
                    R"(SELECT "index" FROM ip WHERE hostname = ?1 AND interfacetype = ?2)", {far_device, far_interface});
                if (far_index) {
                    db_.exec("DELETE FROM sub_int_det WHERE ref = ?1 AND sun_int_num = ?2", {*far_index, far_number});
                    db_.exec(R"(UPDATE ip SET connected = 0 WHERE "index" = ?1 AND NOT EXISTS
                                (SELECT 1 FROM sub_int_det s WHERE s.ref = ?1))",
                             {*far_index});
                }
                // This end's row, by its own interface too, so that the far
                // interface's rows of the same numbers stay.
                db_.exec("DELETE FROM sub_int_det WHERE lineno = ?1 AND sun_int_num = ?2 AND ref = ?3",
                         {line, number, own_index});
                if (last_on_line) renumber_links(line);
                t.commit();
                if (last_on_line) shift_lines(line);
            }
            Transaction t(db_);
            // The device's ip rows go last because the loop above finds its subinterface links by
            // joining through them.
            db_.exec("DELETE FROM ip WHERE hostname = ?1", {host});
            db_.exec("DELETE FROM devicenames WHERE hostname = ?1", {host});
            t.commit();
            int i = find_device(host);
            // Only positions below device_count_ hold devices, so the count drops only when a real
            // entry is erased.
            if (i >= 0 && i < device_count_) {
                // The later entries move down; an empty entry stays last.
                device_table.erase(device_table.begin() + i);
                --device_count_;
            }
            mark_changed();
            removed = true;
        } catch (const std::exception& e) {
            report(e);
        }
        if (removed) {
            ui_.message("The device and all its connections have been removed successfully", "Device Removal Success");
            // Once the last device is gone, the counters start again from zero and the design
            // counts as not begun.
            if (db_.scalar_int("SELECT count(*) FROM devicenames").value_or(0) == 0) {
                router_counter = switch_counter = pc_counter = 0;
                network_designed = false;
            }
        }
    }
    // Reached after a No or an error as well, since a removal that failed partway may already have
    // taken some links. The flag is set before the repaint it is meant for.
    repaint_from_tables = true;
    repaint();
    return removed;
}

}  // namespace velmora::designer
