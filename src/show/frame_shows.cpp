// Frame-relay, history, clock and session shows, and the set-ups of the
// serial interface and PVC shows.
#include <fmt/format.h>

#include <charconv>

#include "common/marker.h"
#include "common/text.h"
#include "show/lookups.h"
#include "show/show_internal.h"

namespace velmora::show_detail {

namespace {

// The frame-relay rows of the console device: its map rows, each with the
// name of its interface first, in stored order (device, interface, map).
RowSet frame_rows(App& app) {
    // Follows three tables: the device's dev_no leads to its interfaces, and each interface's
    // index leads to its map rows. An interface without map rows yields nothing.
    const auto& t = app.state.tables;
    RowSet interfaces = joined_rows(
        app.db,
        fmt::format("SELECT dev_no FROM {} WHERE dev_name = ?1 ORDER BY rowid", Db::ident(t.frame_device_table)),
        "dev_no",
        fmt::format("SELECT \"index\", int_name FROM {} WHERE ref = ?1 ORDER BY rowid", Db::ident(t.frame_ip_table)),
        app.state.device.current_device, false);
    RowSet out;
    // Placed first so that callers can read the interface as r[0], and so that a lookup of
    // int_name finds this column even if the map table has one of that name.
    out.columns.push_back("int_name");
    Stmt maps =
        app.db.prepare(fmt::format("SELECT * FROM {} WHERE ref = ?1 ORDER BY rowid", Db::ident(t.frame_map_table)));
    const int n = maps.column_count();
    for (int i = 0; i < n; ++i) out.columns.push_back(maps.column_name(i));
    for (const auto& itf : interfaces.rows) {
        maps.reset();
        // itf holds the two selected columns in order: the index that the maps refer to, then the
        // interface name.
        maps.bind(1, std::string_view(itf[0]));
        while (maps.next()) {
            std::vector<std::string> row{itf[1]};
            for (int i = 0; i < n; ++i) row.push_back(maps.text(i));
            out.rows.push_back(std::move(row));
        }
    }
    return out;
}

// A column of a frame row by name ("" when the table has no such column).
struct FrameCols {
    // Keeps a reference, so the RowSet must outlive this object; callers declare both in the same
    // scope.
    explicit FrameCols(const RowSet& r) : rows(r) {}
    const std::string& get(const std::vector<std::string>& row, std::string_view name) const {
        // get() returns a reference, so a missing column needs an empty text that outlives the
        // call.
        static const std::string none;
        const int c = rows.column(name);
        return c < 0 ? none : row[static_cast<std::size_t>(c)];
    }
    const RowSet& rows;
};

// Empty, 0 and false in any case are false; other texts, even NA, are true.
bool truth(const std::string& v) { return !v.empty() && v != "0" && !iequals(v, "false"); }

// Marks of a value that is unset in a map row.
std::string or_unassigned(const std::string& v) { return v == marker::unassigned ? std::string("Unassigned") : v; }

}  // namespace

// Returns true when there is a PVC to show. Three words gather the interface and DLCI pairs in
// all, while four words leave all untouched and put the one match in env.run. Otherwise the page
// holds just the heading and the result is false.
bool pvc_setup(ShowEnv& env, std::vector<std::pair<std::string, std::string>>& all) {
    App& app = env.app;
    env.run.text = kPvcText;
    const auto words = split_blank(app.state.line.command_line);
    if (words.size() == 3) {
        const RowSet rows = frame_rows(app);
        const FrameCols col(rows);
        for (const auto& r : rows.rows)
            if (const auto dlci = whole_number(col.get(r, "dlci_num")); dlci && *dlci > 0)
                all.emplace_back(r[0], std::to_string(*dlci));
        // When no row has a DLCI above 0, control goes on to the heading below, as three words
        // carry no DLCI to search for.
        if (!all.empty()) return true;
    }
    const std::optional<std::int64_t> dlci = words.size() == 4 ? whole_number(words[3]) : std::nullopt;
    if (dlci) {
        env.run.typed_dlci = words[3];
        const RowSet rows = frame_rows(app);
        const FrameCols col(rows);
        for (const auto& r : rows.rows) {
            // Numbers are compared, not texts. A row whose DLCI is not a number gives nullopt,
            // which cannot equal the typed one. The first match in stored order wins.
            if (whole_number(col.get(r, "dlci_num")) == dlci) {
                env.run.dlci_interface = r[0];
                return true;
            }
        }
    }
    // Assigned rather than appended, so earlier page text is replaced.
    app.state.out.page_buffer = std::string("PVC Statistics for interface") + kCrLf;
    return false;
}

// Ends in one of two ways: with subinterfaces it writes their configuration to the page and sets
// the mark, and without them it may only change which template text is used. It has to run before
// the template engine, which reads both.
void serial_setup(ShowEnv& env) {
    App& app = env.app;
    const std::string& iface = app.state.mode.current_interface;
    // The subinterfaces of the interface: its map rows that name a subinterface.
    const RowSet rows = frame_rows(app);
    const FrameCols col(rows);
    bool any = false;
    std::string& buf = app.state.out.page_buffer;
    for (const auto& r : rows.rows) {
        // A map row marked NA belongs to the interface itself and is not listed as a subinterface.
        if (!iequals(r[0], iface) || iequals(col.get(r, "subint_num"), "NA")) continue;
        // The main interface's block is written once, ahead of its first subinterface, so an
        // interface without any leaves the page as it was.
        if (!any) {
            any = true;
            // Tells engine_line() to drop fields that have no setting instead of taking them from
            // the interface row.
            env.run.subinterface_mark = true;
            buf += "interface " + iface + kCrLf;
            buf += "ip address " + env.dev.interface_value(iface, "ip_address").value_or("") + kCrLf;
            buf += "encapsulation frame-relay";
            buf += kCrLf;
            // The state the interface is in.
            buf += env.dev.interface_value(iface, "shutdown").value_or("") == "up" ? "no shut" : "shutdown";
            buf += kCrLf;
            // No line end follows, because each subinterface block starts with one and the last is
            // closed after the loop.
            buf += "!";
        }
        const std::string& num = col.get(r, "subint_num");
        buf += kCrLf;
        // On Serial0 the number 2 gives "interface Serial0.2 Point-to-Point", while -1 stands for
        // a subinterface without a number.
        if (num == "-1")
            buf += "interface " + iface + " Sub Interface NA";
        else
            buf += "interface " + iface + "." + num + " Point-to-Point";
        buf += kCrLf;
        buf += "description " + or_unassigned(col.get(r, "description")) + kCrLf;
        buf += "ip address " + or_unassigned(col.get(r, "subint_ip")) + " mask address " +
               or_unassigned(col.get(r, "subint_mask")) + kCrLf;
        const std::string& dlci = col.get(r, "dlci_num");
        buf +=
            "frame-relay interface-dlci " + ((dlci.empty() || dlci == "0") ? std::string("Unassigned") : dlci) + kCrLf;
        // The map row stores 0 for shut down, and any other value, an empty one included, reads as
        // "no shut". The main interface above is judged the other way: only "up" gives "no shut".
        buf += col.get(r, "shutdown") == "0" ? "shutdown" : "no shut";
        buf += kCrLf;
        buf += "!";
    }
    if (any) {
        buf += kCrLf;
        return;
    }
    // The suffix selects other template sections for a frame-relay interface.
    if (env.dev.interface_value(iface, "encap_short").value_or("") == "framerelay") env.run.text += " framerelay";
}

void show_history(App& app) {
    const auto& h = app.state.out.command_history;
    // Entry 0 is passed over, so a history of one entry or none prints nothing. Lines are appended
    // to what the page already holds.
    for (std::size_t i = 1; i < h.size(); ++i)
        if (!h[i].empty()) {
            app.state.out.page_buffer += h[i];
            app.state.out.page_buffer += kCrLf;
        }
}

void show_clock(App& app, const std::tm& now) {
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // A month outside 0 to 11 falls back to January, which keeps the table index in range.
    const int mon = now.tm_mon >= 0 && now.tm_mon < 12 ? now.tm_mon : 0;
    // tm_year counts from 1900, so 124 prints as 2024. Numbers have no leading zeros: hour 9,
    // minute 5 and second 7 read 9:5:7.
    app.state.out.page_buffer = fmt::format("{}:{}:{} {} {} {}{}", now.tm_hour, now.tm_min, now.tm_sec, months[mon],
                                        now.tm_mday, now.tm_year + 1900, kCrLf);
}

void show_sessions(ShowEnv& env) {
    App& app = env.app;
    ScratchOutput& out = env.run.scratch;
    out.open();
    out.print("Conn   Host      Address        Byte  Idle  Conn Name ");
    const auto& t = app.state.tables;
    for (const char* setting : {"telneted_host1", "telneted_host2", "telneted_host3"}) {
        const DeviceView::Setting host = env.dev.setting(setting);
        // An empty text and "nill" both mark a slot without a session.
        if (host.kind != DeviceView::Setting::Found || host.value.empty() || host.value == "nill") continue;
        // The session id is looked up under the remote host's name, not the console device's.
        const std::string session = setting_value(app, host.value, "telnetsession_id");
        if (session.empty() || session == "nill") continue;
        std::string address;
        const auto dev_no =
            app.db.scalar_int(fmt::format("SELECT dev_no FROM {} WHERE dev_name = ?1 ORDER BY rowid LIMIT 1",
                                          Db::ident(t.rout_dev_table)),
                              {host.value});
        // The address is the remote host's: the ip of its first routing interface whose next hop
        // is the console device. If either lookup finds nothing the column stays blank, but the
        // session is still listed.
        if (dev_no)
            address = app.db
                          .scalar_text(fmt::format("SELECT ip FROM {} WHERE next_hop_devname = ?1 AND ref = ?2 "
                                                   "ORDER BY rowid LIMIT 1",
                                                   Db::ident(t.route_ip_table)),
                                       {app.state.device.current_device, *dev_no})
                          .value_or("");
        // The widths 7, 10 and 15 match the heading's Conn, Host and Address columns. A longer
        // name is not cut and moves the rest of its line.
        out.print(pad(session, 7) + pad(host.value, 10) + pad(address, 15) + "0     0     " + host.value);
    }
}

void show_frame_relay_map(ShowEnv& env) {
    App& app = env.app;
    ScratchOutput& out = env.run.scratch;
    out.open();
    const RowSet rows = frame_rows(app);
    const FrameCols col(rows);
    for (const auto& r : rows.rows) {
        // A subinterface not configured yet maps nothing: no line. A map the
        // learner typed is static.
        const std::string& dest = col.get(r, "dest_ipadd");
        const std::string& dlci = col.get(r, "dlci_num");
        // Both have to be missing: a row with only an address or only a DLCI still gets its line.
        if (no_address(dest) && (dlci.empty() || dlci == "0")) continue;
        const std::string& iface = r[0];
        std::string line = iface + " (" + env.dev.interface_value(iface, "line").value_or("") + ") : ip " +
                           col.get(r, "dest_ipadd") + " dlci " + col.get(r, "dlci_num") + ", static,";
        if (truth(col.get(r, "broadcast"))) line += " Broadcast,";
        const std::string& frame_type = col.get(r, "frame_type");
        // NA means that no type is set, so nothing is added; other texts follow the comma
        // directly, without a blank.
        if (frame_type != "NA") line += frame_type;
        line += " status defined, active";
        out.print(line);
    }
}

void show_frame_relay_lmi(ShowEnv& env) {
    static const char* const counters[7][4] = {
        {"Invalid Unnumbered info", "0", "Invalid Prot Disc", "0"},
        {"Invalid dummy call ref", "0", "Invalid Msg Type", "0"},
        {"Invalid Status Message", "0", "Invalid Lock Shift", "0"},
        {"Invalid Information ID", "0", "Invalid Report IE Len ", "0"},
        {"Invalid Report Request  ", "0", "Invalid Keep IE Len", "0"},
        {"Num Status Enq. Sent", "9", "Num Status msgs Rcvd", "0"},
        {"Num Update Status Rcvd", "0", "Num Status Timeouts", "9"},
    };
    ScratchOutput& out = env.run.scratch;
    out.open();
    const RowSet& rows = env.dev.interfaces();
    const int name_col = rows.column("int_name");
    const int encap_col = rows.column("encap_short");
    const int lmi_col = rows.column("lmi_type");
    // The name and encapsulation columns are needed to choose and title a block. The LMI type is
    // optional and prints as empty when its column is missing.
    if (name_col < 0 || encap_col < 0) return;
    for (const auto& r : rows.rows) {
        if (r[static_cast<std::size_t>(encap_col)] != "framerelay") continue;
        std::string block =
            "LMI Statistics for interface " + r[static_cast<std::size_t>(name_col)] +
            " (Frame Relay DTE) LMI TYPE= " + (lmi_col >= 0 ? r[static_cast<std::size_t>(lmi_col)] : std::string());
        for (const auto& c : counters) {
            block += kCrLf;
            // The padding puts the first number at column 24, the second label at 30 and its
            // number at 52. Some labels fill their width exactly, so a longer one would break the
            // alignment.
            block += pad(c[0], 24) + pad(c[1], 6) + pad(c[2], 22) + c[3];
        }
        // Each interface is printed as one text with its line breaks inside, and no break after
        // the last counter row.
        out.print(block);
    }
}

}  // namespace velmora::show_detail
