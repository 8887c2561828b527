/*
 * Gathers what the network diagram shows and moves the console to a chosen device. Device names
 * and hostnames are tied together by one settings row, where the column is the device and the
 * value its hostname; most lookups start there. Listings then join the device table with the IPv4
 * or IPv6 interface rows and shorten the interface names, while hot spots come from plain text
 * lines. The table names are read from the shared state at each query, so results follow the
 * network that is current at that moment. Selecting a device is the one operation here that
 * changes that state.
 */
#include "shell/netdiagram.h"

#include <fmt/format.h>

#include <cctype>
#include <cstdlib>
#include <fstream>

#include "common/marker.h"
#include "common/text.h"
#include "console/console.h"

namespace velmora {

namespace {

// The vectors run in parallel: values[i] belongs to the column names[i]. Both are empty when no
// row was found.
struct Row {
    std::vector<std::string> names, values;
};

// A setting row of the current table, every column.
Row setting_row(App& app, std::string_view name) {
    Row row;
    try {
        // A table name cannot be bound as a parameter, so it goes through Db::ident into the text,
        // while the setting name is bound. Of several rows with the same name the one with the
        // lowest rowid counts.
        Stmt s = app.db.prepare(fmt::format("SELECT * FROM {} WHERE Config_Variable = ?1 ORDER BY rowid LIMIT 1",
                                            Db::ident(app.state.tables.routervariables_table)));
        s.bind(1, name);
        if (!s.next()) return row;
        for (int i = 0; i < s.column_count(); ++i) {
            row.names.push_back(s.column_name(i));
            row.values.push_back(s.is_null(i) ? std::string() : s.text(i));
        }
    } catch (const DbError&) {
        // Drops a half-read row: a failure between the two push_backs would leave names longer
        // than values, and callers index both with one counter.
        row = {};
    }
    return row;
}

// The hostname row of the current settings table, every column.
Row hostname_row(App& app) { return setting_row(app, "HostName"); }

std::vector<DeviceColumn> device_columns_of(App& app, const Row& row) {
    std::vector<DeviceColumn> out;
    const bool loaded = app.state.tables.loaded_network_current();
    // With seven columns, the loaded network gives indexes 1 to 6 and the default lab 2, 4 and 6.
    for (std::size_t i = loaded ? 1 : 2; i < row.names.size(); i += loaded ? 1 : 2)
        out.push_back({row.names[i], row.values[i]});
    return out;
}

bool contains_ethernet(std::string_view name) { return to_lower(name).find("ethernet") != std::string::npos; }

struct Interface {
    std::string name, ip, mask;
};

// Interfaces of a device in the routing view of the current table set.
std::vector<Interface> interfaces(App& app, const std::string& device, std::string_view condition) {
    std::vector<Interface> out;
    try {
        // The condition becomes part of the SQL text, so callers pass fixed text that is empty or
        // starts with AND. A database error ends the list with the rows read so far.
        Stmt s = app.db.prepare(fmt::format(
            "SELECT r.int_name, r.ip, r.mask FROM {} d JOIN {} r ON d.dev_no = r.ref WHERE d.dev_name = ?1 {} "
            "ORDER BY r.rowid",
            Db::ident(app.state.tables.rout_dev_table), Db::ident(app.state.tables.route_ip_table), condition));
        s.bind(1, device);
        while (s.next())
            out.push_back({s.is_null(0) ? "" : s.text(0), s.is_null(1) ? "" : s.text(1), s.is_null(2) ? "" : s.text(2)});
    } catch (const DbError&) {
    }
    return out;
}

// With addressed_only the rows marked 'UA' are left out. device_details() asks this way first to
// learn whether any IPv6 address exists, then again without the filter for the full listing.
std::vector<Interface> ipv6_rows(App& app, const std::string& device, bool addressed_only) {
    std::vector<Interface> out;
    try {
        Stmt s = app.db.prepare(fmt::format(
            "SELECT v.int_name, v.ip_fulladd, v.subnet_mask FROM {} d JOIN IPV_Info v ON d.dev_no = v.ref "
            "WHERE d.dev_name = ?1 {} ORDER BY v.rowid",
            Db::ident(app.state.tables.rout_dev_table), addressed_only ? "AND v.ip_fulladd <> 'UA'" : ""));
        s.bind(1, device);
        while (s.next())
            out.push_back({s.is_null(0) ? "" : s.text(0), s.is_null(1) ? "" : s.text(1), s.is_null(2) ? "" : s.text(2)});
    } catch (const DbError&) {
    }
    return out;
}

// A switch's management value: the not-applicable marker (and the
// unassigned one or nothing, which the default lab keeps for the same unset
// address) shows as "Unassigned".
std::string shown_setting(const std::string& v) {
    return v == marker::not_applicable || v == marker::unassigned || v.empty() ? "Unassigned" : v;
}

std::string shown(const std::string& v) { return v.empty() || v == marker::unassigned ? "Unassigned" : v; }

// Address and mask of a plain interface, with the DHCP lease of an
// unaddressed Ethernet interface.
std::string shown_address(App& app, const Interface& i, const std::string& device, const std::string& value) {
    std::string a = shown(value);
    // A stored address wins; the lease is asked for only when there is none, the name contains
    // "ethernet" and the hook is installed. The hook may answer with the unassigned marker itself,
    // so the result is translated once more.
    if (a == "Unassigned" && contains_ethernet(i.name) && app.hooks.shows.dhcp_interface_address) {
        a = app.hooks.shows.dhcp_interface_address(app, i.name, device);
        if (a == marker::unassigned) a = "Unassigned";
    }
    return a;
}
std::string shown_mask(App& app, const Interface& i, const std::string& device, const std::string& value) {
    std::string m = shown(value);
    if (m == "Unassigned" && contains_ethernet(i.name) && app.hooks.shows.dhcp_interface_mask) {
        m = app.hooks.shows.dhcp_interface_mask(app, i.name, device);
        if (m == marker::unassigned) m = "Unassigned";
    }
    return m;
}

void interface_lines(App& app, const std::string& device, std::vector<std::string>& out) {
    for (const Interface& i : interfaces(app, device, "")) {
        // A dot marks a subinterface, which subinterface_lines() lists later; without this test it
        // could appear twice.
        if (i.name.find('.') != std::string::npos) continue;
        const std::string label = detail_label(i.name);
        out.push_back(label + "_ipaddress:" + shown_address(app, i, device, i.ip));
        out.push_back(label + "_Subnetmask:" + shown_mask(app, i, device, i.mask));
    }
}

void subinterface_lines(App& app, const std::string& device, std::vector<std::string>& out) {
    // Only rows whose next_hop_devname is set to something other than 'UA' come back; a null there
    // fails the SQL comparison as well. Subinterfaces get no DHCP lookup.
    for (const Interface& i : interfaces(app, device, "AND r.next_hop_devname <> 'UA'")) {
        if (i.name.find('.') == std::string::npos) continue;
        const std::string label = subinterface_label(i.name);
        out.push_back(label + "_ipaddress:" + shown(i.ip));
        out.push_back(label + "_Subnetmask:" + shown(i.mask));
    }
}

}  // namespace

// ------------------------------------------------------------ devices

std::vector<DeviceColumn> device_columns(App& app) { return device_columns_of(app, hostname_row(app)); }

std::string device_hostname(App& app, std::string_view device_name) {
    const Row row = hostname_row(app);
    // Searches every column, not only the device columns, so the result does not depend on which
    // table layout is current. The fallback returns the name as it was passed, untrimmed.
    for (std::size_t i = 0; i < row.names.size(); ++i)
        if (iequals(row.names[i], trim(device_name))) return row.values[i];
    return std::string(device_name);
}

std::optional<std::string> find_device_column(App& app, std::string_view hostname) {
    // Compared with letter case, unlike the device names in device_hostname(). When two devices
    // share a hostname, the first column wins.
    for (const DeviceColumn& c : device_columns(app))
        if (c.hostname == hostname) return c.device;
    return std::nullopt;
}

// All checks come before the first assignment, so a refused hostname leaves the state and the
// console as they were. The order after that matters: the device sets the kind, the kind sets the
// prompt, and the prompt is written to the box.
bool select_device(App& app, console::Console* con, std::string_view hostname) {
    if (hostname.empty()) return false;
    const auto device = find_device_column(app, hostname);
    if (!device) return false;  // a hostname of no device selects nothing
    SimState& s = app.state;
    if (con) con->box().unlock();
    s.device.current_hostname = std::string(hostname);
    s.device.current_device = *device;
    s.device.telnet_origins.clear();  // the console leaves every telnet session
    // Only a loaded network moves the home device along; with the default lab the home fields keep
    // their values.
    if (s.tables.loaded_network_current()) {
        s.device.home_hostname = s.device.current_hostname;
        s.device.home_device = *device;
    }
    try {
        Stmt d = app.db.prepare(R"(SELECT "index", Dev_cat FROM device WHERE Device_Name = ?1 ORDER BY rowid LIMIT 1)");
        d.bind(1, *device);
        if (d.next()) {
            s.device.device_kind = static_cast<int>(d.integer(0));
            s.device.current_dev_cat = d.is_null(1) ? std::string() : d.text(1);
        }
    } catch (const DbError&) {
    }
    // Read after the query above because it depends on device_kind. A host named PC1 gets "PC1:",
    // any other kind, say R1, gets "R1>".
    s.mode.current_prompt = s.device.device_kind == kHost ? ":" : ">";
    s.out.start_prompt = s.device.current_hostname + s.mode.current_prompt;
    if (con) {
        // The prompt goes on a line of its own, right below the last line:
        // a text that already ends with a line end gets no second one.
        const std::string& text = con->box().text();
        // After the text "R1>" the box receives a line break and "R2>"; after a text ending in a
        // line feed, or in an empty box, just "R2>".
        const bool line_ended = text.empty() || text.back() == '\n';
        con->box().append((line_ended ? std::string() : std::string("\r\n")) + s.out.start_prompt);
    }
    // From here on, whatever the previous device left pending is dropped: an open password
    // question, buffered pages and unsent output would otherwise carry over to the new prompt.
    s.out.extra_line_before_message = true;
    s.pw.enable_password_pending = false;
    s.pw.login_password_pending = false;
    s.out.line_already_written = false;
    s.out.page_buffer.clear();
    s.line.output_text = marker::nothing;
    s.out.paging_active = false;
    if (con) con->press(console::Key::of(console::KeyCode::End));
    s.out.awaiting_start = false;
    return true;
}

// ------------------------------------------------------ placement lines

std::string placement_key(std::string_view line) {
    const auto c = line.find(':');
    if (c == std::string_view::npos) return {};
    return std::string(line.substr(0, c));
}

// "Top1:120:5" gives "120". The value is not trimmed: number_of() does that for numbers, while a
// device name keeps the blanks around it.
std::string placement_value_text(std::string_view line) {
    const auto c = line.find(':');
    if (c == std::string_view::npos) return {};
    const auto next = line.find(':', c + 1);
    return std::string(line.substr(c + 1, next == std::string_view::npos ? std::string_view::npos : next - c - 1));
}

namespace {
double number_of(const std::string& v) {
    const std::string t(trim(v));
    char* end = nullptr;
    const double d = std::strtod(t.c_str(), &end);
    // The whole trimmed text must be a number: "120" gives 120, but "120px" and an empty text give
    // 0.
    return end && *end == '\0' && !t.empty() ? d : 0.0;
}
}  // namespace

std::vector<HotSpotPlace> read_hot_spots(const std::vector<std::string>& lines) {
    std::vector<HotSpotPlace> spots;
    // Deliberately outside the loop: a spot whose group lacks a field takes that value from the
    // group before.
    HotSpotPlace cur;
    int c = 0;
    for (const std::string& line : lines) {
        const std::string key = placement_key(line);
        if (key.empty()) continue;
        // The counter counts hits, not distinct fields, and keys are matched by what they contain,
        // so "Top1" and "Top2" both count as Top. Five hits close a spot; a group that is still
        // short at the end of the lines is not returned.
        if (key.find("Image Name") != std::string::npos) ++c;
        if (key.find("Top") != std::string::npos) cur.top = number_of(placement_value_text(line)), ++c;
        if (key.find("Left") != std::string::npos) cur.left = number_of(placement_value_text(line)), ++c;
        if (key.find("Height") != std::string::npos) cur.height = number_of(placement_value_text(line)), ++c;
        if (key.find("Width") != std::string::npos) cur.width = number_of(placement_value_text(line)), ++c;
        if (c >= 5) {
            spots.push_back(cur);
            c = 0;
        }
    }
    return spots;
}

std::string hot_spot_device(const std::vector<std::string>& lines, int k) {
    const std::string wanted = "Image Name" + std::to_string(k);
    std::string device;
    for (const std::string& line : lines) {
        const std::string key = placement_key(line);
        for (auto at = key.find(wanted); at != std::string::npos; at = key.find(wanted, at + 1)) {
            const auto after = at + wanted.size();
            // For k = 1 this passes over "Image Name12" and searches on in the same key. The cast
            // is needed because isdigit is undefined for negative char values.
            if (after < key.size() && std::isdigit(static_cast<unsigned char>(key[after]))) continue;
            device = placement_value_text(line);
            // Leaves only the inner search; the lines after it are still read, so a later match
            // replaces this one.
            break;
        }
    }
    return device;
}

std::vector<std::string> read_text_lines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (in && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

// ------------------------------------------------------ device details

std::string detail_label(std::string_view name) {
    std::string prefix, rest;
    const auto slash = name.find('/');
    if (slash != std::string_view::npos) {
        const std::string_view before = name.substr(0, slash);
        // The braces build a string of two characters, the first letter and the last digit:
        // "fastethernet0" becomes "f0". Parentheses would select the constructor taking a count
        // and a character.
        if (!before.empty()) prefix = std::string{before.front(), before.back()};
        const auto next = name.find('/', slash + 1);
        // Takes only the part between the first and second slash, so for "serial0/0/1" this is "0"
        // and the final 1 does not show.
        rest = std::string(name.substr(slash + 1, next == std::string_view::npos ? std::string_view::npos : next - slash - 1));
    } else {
        rest = std::string(name);
    }
    // Without a slash this shortens the whole name, "serial0" to "s0"; with one it leaves a
    // two-digit port alone, so "fastethernet0/12" ends as "f0/12".
    if (rest.size() > 1) rest = std::string{rest.front(), rest.back()};
    return slash != std::string_view::npos ? prefix + "/" + rest : rest;
}

std::string subinterface_label(std::string_view name) {
    // Splits at the last dot and shortens only the part before it: "fastethernet0/1.10" becomes
    // "f0/1" plus ".10".
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return detail_label(name);
    return detail_label(name.substr(0, dot)) + std::string(name.substr(dot));
}

std::vector<std::string> device_details(App& app, const std::string& device, const std::string& hostname) {
    std::vector<std::string> out;
    // Stays the router kind when the device is unknown, its index is null or the query fails, so
    // such a device gets the interface listing.
    int kind = kRouter;
    try {
        Stmt d = app.db.prepare(R"(SELECT "index" FROM device WHERE Device_Name = ?1 ORDER BY rowid LIMIT 1)");
        d.bind(1, device);
        if (d.next() && !d.is_null(0)) kind = static_cast<int>(d.integer(0));
    } catch (const DbError&) {
    }
    if (kind == kSwitch) {
        out.push_back(hostname);
        // Looks the setting up in the column named like the device. Without such a column or row
        // it gives nothing and the line is left out, whereas a stored but unset value shows as
        // "Unassigned".
        auto value_of = [&](const char* setting) -> std::optional<std::string> {
            const Row row = setting_row(app, setting);
            for (std::size_t i = 0; i < row.names.size(); ++i)
                if (iequals(row.names[i], device)) return shown_setting(row.values[i]);
            return std::nullopt;
        };
        if (auto a = value_of("FastEthernet1_ip_address")) out.push_back("IpAddress:" + *a);
        if (auto m = value_of("FastEthernet1_dec_mask")) out.push_back("Subnetmask:" + *m);
        return out;
    }
    // One IPv4 address is enough for the plain listing, which then shows all interfaces, the
    // unaddressed ones included. The IPv6 table is read only when there is none.
    if (interfaces(app, device, "AND r.ip <> 'UA'").empty()) {
        // No IPv4 address: the IPv6 listing.
        const auto v6 = ipv6_rows(app, device, true);
        // Neither kind of address: the plain listing still runs, so the interfaces appear as
        // "Unassigned" or with their DHCP lease.
        if (v6.empty()) {
            out.push_back(hostname);
            interface_lines(app, device, out);
        } else {
            out.push_back(hostname + "(IPV6_Address)");
            for (const Interface& i : ipv6_rows(app, device, false)) {
                const std::string label = detail_label(i.name);
                out.push_back(label + ":" + shown_address(app, i, device, i.ip));
                out.push_back(label + "_SubnetMask:" + shown_mask(app, i, device, i.mask));
            }
        }
    } else {
        out.push_back(hostname);
        interface_lines(app, device, out);
    }
    // Comes after every router or host listing, the IPv6 one included; a switch has already
    // returned above.
    subinterface_lines(app, device, out);
    return out;
}

std::vector<std::string> details_of_hostname(App& app, const std::string& hostname) {
    if (hostname.empty()) return {};
    const std::string device = find_device_column(app, hostname).value_or(hostname);
    return device_details(app, device, hostname);
}

std::vector<std::string> first_device_details(App& app, std::string& hostname) {
    const auto columns = device_columns(app);
    // The hostname is handed back through the parameter, so the caller can show which device the
    // lines belong to. It is emptied when there are no device columns.
    hostname = columns.empty() ? std::string() : columns.front().hostname;
    const std::string device = find_device_column(app, hostname).value_or(hostname);
    return device_details(app, device, hostname);
}

}  // namespace velmora
