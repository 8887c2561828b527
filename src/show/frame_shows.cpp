// Frame-relay, history, clock and session shows, and the set-ups of the
// serial interface and PVC shows.
#include <charconv>
#include <fmt/format.h>

#include "common/text.h"
#include "show/lookups.h"
#include "show/show_internal.h"

namespace velmora::show_detail {

namespace {

// The frame-relay rows of the console device: map rows joined to their
// interface and device rows.
std::string frame_rows_sql(const TableSet& t, std::string_view columns, std::string_view where) {
    return fmt::format(
        "SELECT {} FROM {} AS d JOIN {} AS i ON d.dev_no = i.ref JOIN {} AS m ON i.\"index\" = m.ref "
        "WHERE d.dev_name = ?1{} ORDER BY d.rowid, i.rowid, m.rowid",
        columns, Db::ident(t.frame_device_table), Db::ident(t.frame_ip_table), Db::ident(t.frame_map_table), where);
}

bool whole_number(std::string_view s, std::int64_t& out) {
    if (s.empty()) return false;
    const char* b = s.data();
    const char* e = s.data() + s.size();
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e;
}

bool truth(const std::string& v) {
    return !v.empty() && v != "0" && !iequals(v, "false");
}

// Marks of a value that is unset in a map row.
std::string or_unassigned(const std::string& v) { return v == "UA" ? std::string("Unassigned") : v; }

}  // namespace

bool pvc_setup(ShowEnv& env) {
    App& app = env.app;
    env.run.text = kPvcText;
    const auto words = split_blank(app.state.command_line);
    std::int64_t dlci = 0;
    bool known = words.size() == 4 && whole_number(words[3], dlci);
    if (known) {
        env.run.typed_dlci = words[3];
        Stmt s = app.db.prepare(frame_rows_sql(app.state.tables, "i.int_name", " AND m.dlci_num = ?2"));
        s.bind(1, app.state.current_device).bind(2, dlci);
        if (s.next()) {
            env.run.dlci_interface = s.text(0);
            return true;
        }
    }
    app.state.page_buffer = std::string("PVC Statistics for interface") + kCrLf;
    return false;
}

void serial_setup(ShowEnv& env) {
    App& app = env.app;
    const std::string& iface = app.state.current_interface;
    // The subinterfaces of the interface: its map rows that name a subinterface.
    Stmt s = app.db.prepare(frame_rows_sql(app.state.tables,
                                           "m.subint_num, m.subint_ip, m.subint_mask, m.dlci_num, m.shutdown, "
                                           "m.description",
                                           " AND i.int_name = ?2 AND m.subint_num <> 'NA'"));
    s.bind(1, app.state.current_device).bind(2, iface);
    bool any = false;
    std::string& buf = app.state.page_buffer;
    while (s.next()) {
        if (!any) {
            any = true;
            env.run.subinterface_mark = true;
            buf += "interface " + iface + kCrLf;
            buf += "ip address " + env.dev.interface_value(iface, "ip_address").value_or("") + kCrLf;
            buf += "encapsulation frame-relay";
            buf += kCrLf;
            buf += "no shut";
            buf += kCrLf;
            buf += "!";
        }
        const std::string num = s.text(0);
        buf += kCrLf;
        if (num == "-1")
            buf += "interface " + iface + " Sub Interface NA";
        else
            buf += "interface " + iface + "." + num + " Point-to-Point";
        buf += kCrLf;
        buf += "description " + or_unassigned(s.text(5)) + kCrLf;
        buf += "ip address " + or_unassigned(s.text(1)) + " mask address " + or_unassigned(s.text(2)) + kCrLf;
        const std::string dlci = s.text(3);
        buf += "frame-relay interface-dlci " + ((dlci.empty() || dlci == "0") ? std::string("Unassigned") : dlci) +
               kCrLf;
        buf += s.integer(4) == 0 && !s.is_null(4) ? "shutdown" : "no shut";
        buf += kCrLf;
        buf += "!";
    }
    if (any) {
        buf += kCrLf;
        return;
    }
    if (env.dev.interface_value(iface, "encap_short").value_or("") == "framerelay") env.run.text += " framerelay";
}

void show_history(App& app) {
    const auto& h = app.state.command_history;
    for (std::size_t i = 1; i < h.size(); ++i)
        if (!h[i].empty()) {
            app.state.page_buffer += h[i];
            app.state.page_buffer += kCrLf;
        }
}

void show_clock(App& app, const std::tm& now) {
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const int mon = now.tm_mon >= 0 && now.tm_mon < 12 ? now.tm_mon : 0;
    app.state.page_buffer = fmt::format("{}:{}:{} {} {} {}{}", now.tm_hour, now.tm_min, now.tm_sec, months[mon],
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
        if (host.kind != DeviceView::Setting::Found || host.value.empty() || host.value == "nill") continue;
        const std::string session = setting_value(app, host.value, "telnetsession_id");
        if (session.empty() || session == "nill") continue;
        std::string address;
        const auto dev_no = app.db.scalar_int(
            fmt::format("SELECT dev_no FROM {} WHERE dev_name = ?1 ORDER BY rowid LIMIT 1", Db::ident(t.rout_dev_table)),
            {host.value});
        if (dev_no)
            address = app.db.scalar_text(fmt::format("SELECT ip FROM {} WHERE next_hop_devname = ?1 AND ref = ?2 "
                                                     "ORDER BY rowid LIMIT 1",
                                                     Db::ident(t.route_ip_table)),
                                         {app.state.current_device, *dev_no})
                          .value_or("");
        out.print(pad(session, 7) + pad(host.value, 10) + pad(address, 15) + "0     0     " + host.value);
    }
}

void show_frame_relay_map(ShowEnv& env) {
    App& app = env.app;
    ScratchOutput& out = env.run.scratch;
    out.open();
    Stmt s = app.db.prepare(frame_rows_sql(
        app.state.tables, "i.int_name, m.dest_ipadd, m.dlci_num, m.broadcast, m.frame_type, m.subint_num", ""));
    s.bind(1, app.state.current_device);
    while (s.next()) {
        const std::string iface = s.text(0);
        std::string line = iface + " (" + env.dev.interface_value(iface, "line").value_or("") + ") : ip " +
                           s.text(1) + " dlci " + s.text(2) + ", Dynamic,";
        if (truth(s.text(3))) line += " Broadcast,";
        const std::string frame_type = s.text(4);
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
    if (name_col < 0 || encap_col < 0) return;
    for (const auto& r : rows.rows) {
        if (r[static_cast<std::size_t>(encap_col)] != "framerelay") continue;
        std::string block = "LMI Statistics for interface " + r[static_cast<std::size_t>(name_col)] +
                            " (Frame Relay DTE) LMI TYPE= " +
                            (lmi_col >= 0 ? r[static_cast<std::size_t>(lmi_col)] : std::string());
        for (const auto& c : counters) {
            block += kCrLf;
            block += pad(c[0], 24) + pad(c[1], 6) + pad(c[2], 22) + c[3];
        }
        out.print(block);
    }
}

}  // namespace velmora::show_detail
