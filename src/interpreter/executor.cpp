// The generic executor: writes a command's values into the per-device
// settings of the console device.
#include <fmt/format.h>

#include "common/devsettings.h"
#include "common/secret.h"
#include "common/text.h"
#include "interpreter/interpreter.h"
#include "interpreter/internal.h"

namespace velmora {

namespace {

// An empty prefix and the word "nill" both mean that no interface or line is selected, so callers
// must test through here before building a name from the prefix.
bool has_prefix(const std::string& p) { return !p.empty() && p != "nill"; }

// join_words in interpreter.cpp puts a blank before a word even when that word is empty, so "ip
// address" can arrive as "ip address ". Without the trim the whole-text comparisons in
// exec_config_command would miss it.
std::string rtrim_blanks(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Matches the whole list, letter case included. The size test comes first because it also keeps
// the index below within w.
bool words_are(const std::vector<std::string>& w, std::initializer_list<const char*> expect) {
    if (w.size() != expect.size()) return false;
    std::size_t i = 0;
    for (const char* e : expect)
        if (w[i++] != e) return false;
    return true;
}

// Unlike words_are, this compares the whole text and ignores letter case.
bool text_is(const std::string& text, std::initializer_list<const char*> list) {
    for (const char* t : list)
        if (iequals(text, t)) return true;
    return false;
}

// The device column of the settings table: the first column named like the
// device, letter case ignored.
std::string device_column(App& app) {
    for (const auto& c : app.db.column_names(app.state.tables.routervariables_table))
        if (iequals(c, app.state.device.current_device)) return c;
    // An empty result means the table has no column for this device; the caller then leaves its
    // handler uncalled.
    return {};
}

// Writes go to the current console device only. An empty name marks an unused slot and is dropped
// here, so callers need not filter their lists.
void put(App& app, const std::string& name, const std::string& value) {
    if (name.empty()) return;
    set_setting(app, app.state.device.current_device, name, value);
}

void each_name_last_first(App& app, const std::vector<std::string>& names, const std::string& value) {
    for (auto it = names.rbegin(); it != names.rend(); ++it) put(app, *it, value);
}

// Number of the device in the routing tables, else its device row, else 0.
std::int64_t device_reference(App& app) {
    const auto& st = app.state;
    // A table name cannot be a bound parameter and has to go into the SQL text, so it is used only
    // when it is a valid identifier. Otherwise, or when the table has no row for the device, the
    // lookup falls through to the device table.
    if (Db::valid_identifier(st.tables.rout_dev_table)) {
        auto n = app.db.scalar_int(
            fmt::format("SELECT dev_no FROM {} WHERE dev_name = ?1 ORDER BY rowid LIMIT 1", Db::ident(st.tables.rout_dev_table)),
            {st.device.current_device});
        if (n) return *n;
    }
    auto n = app.db.scalar_int("SELECT \"index\" FROM device WHERE Device_Name = ?1 ORDER BY rowid LIMIT 1",
                               {st.device.current_device});
    return n ? *n : 0;
}

// Clears the telnet session number given as the second typed word on
// whichever device holds it.
void disconnect(App& app, const std::vector<std::string>& names, const std::string& session) {
    const auto& table = app.state.tables.routervariables_table;
    // Each name is a settings row. At most one device column is cleared per row: the first one, in
    // column order, whose text equals the session number.
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (it->empty()) continue;
        Stmt s = app.db.prepare("SELECT * FROM " + Db::ident(table) + " WHERE Config_Variable = ?1 ORDER BY rowid LIMIT 1");
        s.bind(1, *it);
        if (!s.next()) continue;
        std::string column;
        for (int i = 0; i < s.column_count(); ++i) {
            // Skips the name column, the default columns of a "_def" table and null cells, so a
            // default that happens to equal the session number is not taken for a live session.
            if (!detail::is_device_column(app.state, i, s.column_name(i)) || s.is_null(i)) continue;
            if (s.text(i) == session) {
                column = s.column_name(i);
                break;
            }
        }
        if (column.empty() || !Db::valid_identifier(column)) continue;
        app.db.exec(fmt::format("UPDATE {} SET {} = ?1 WHERE Config_Variable = ?2", Db::ident(table), Db::ident(column)),
                    {std::string("nill"), *it});
    }
}

// The comparison is exact, so "r1" and "R1" are different names. The current device's own column
// is searched too, which means typing the name it already has counts as taken.
bool hostname_taken(App& app, const std::string& name) {
    const auto& table = app.state.tables.routervariables_table;
    Stmt s = app.db.prepare("SELECT * FROM " + Db::ident(table) + " WHERE Config_Variable = ?1 ORDER BY rowid LIMIT 1");
    s.bind(1, "hostname");
    if (!s.next()) return false;
    // The row's own name counts, as every device's hostname does.
    for (int i = 0; i < s.column_count(); ++i) {
        bool own_name = iequals(s.column_name(i), "Config_Variable");
        // is_device_column rejects the Config_Variable column, so own_name has to let it through.
        // The word "hostname" itself is therefore refused, since it is the text of that column.
        if (!own_name && !detail::is_device_column(app.state, i, s.column_name(i))) continue;
        if (!s.is_null(i) && s.text(i) == name) return true;
    }
    return false;
}

// Needs an int_device row for the current device, whose index becomes the ref of every row
// inserted here. Nothing is inserted when the device already has an interface whose name starts
// with "loopback", whatever its number, so repeating the command adds no duplicates.
void create_loopback(App& app) {
    auto& st = app.state;
    auto idx = app.db.scalar_int("SELECT \"index\" FROM int_device WHERE dev_name = ?1 ORDER BY rowid LIMIT 1",
                                 {st.device.current_device});
    if (!idx) return;
    auto existing = app.db.scalar_int(
        "SELECT count(*) FROM int_device JOIN int_det ON int_device.\"index\" = int_det.ref "
        "WHERE int_device.dev_name = ?1 AND int_det.int_name LIKE 'loopback%'",
        {st.device.current_device});
    if (existing && *existing > 0) return;
    std::string name = "loopback" + std::to_string(st.mode.loopback_number);
    app.db.exec("INSERT INTO int_det (int_name, shutdown, line, prot, ref) VALUES (?1, 'up', 'up', 'up', ?2)",
                {name, *idx});
    // The four routing tables take the same row, with status 1; IPV_Info has no status in its
    // insert and is filled separately.
    for (const std::string* t : {&st.tables.route_ip_table, &st.tables.ospf_ip_table, &st.tables.eigrp_ip_table,
                                 &st.tables.bgp_ip_table})
        app.db.exec(fmt::format("INSERT INTO {} (int_name, int_status, ref) VALUES (?1, 1, ?2)", Db::ident(*t)),
                    {name, *idx});
    app.db.exec("INSERT INTO IPV_Info (int_name, ref) VALUES (?1, ?2)", {name, *idx});
}

}  // namespace

// Works in numbered steps whose order matters: the names are first given their prefix, then
// redirected, and only then written. The list is a copy, so rewriting it does not touch the tree
// row it came from. A refused address, hostname or VLAN sets output_text and returns, which skips
// the remaining steps.
void exec_config_command(App& app, std::vector<std::string> names, const std::string& given_text) {
    auto& st = app.state;
    auto& h = app.hooks.handlers;

    // 1. A host's address goes to its one Ethernet interface.
    if (st.line.command_words[0] == "ip" && st.line.command_words[1] == "address" && st.device.device_kind == kHost)
        st.mode.config_prefix = st.mode.current_interface = "ethernet0";

    // 2. Typed words (index 0 is the first word) and command words.
    auto typed = split_blank(st.line.command_line);
    auto typed_word = [&](std::size_t n) { return n >= 1 && n <= typed.size() ? typed[n - 1] : std::string(); };
    std::string text = rtrim_blanks(given_text);
    auto cwords = split_blank(text);

    // 3. The interface or line prefix of the setting names.
    if (has_prefix(st.mode.config_prefix)) {
        // A switch's address and its VLAN interface's description are the
        // switch's own; a port's description belongs to that port.
        bool keep = st.device.device_kind == kSwitch &&
                    ((words_are(cwords, {"description"}) && istarts_with(st.mode.config_prefix, "vlan")) ||
                     words_are(cwords, {"ip", "address"}) ||
                     (cwords.size() >= 3 && cwords[0] == "no" && cwords[1] == "ip" && cwords[2] == "address"));
        // With the prefix "serial0", the name "ip_address" becomes "serial0_ip_address". Empty
        // names stay empty, so that put still skips them.
        if (!keep)
            for (auto& n : names)
                if (!n.empty()) n = st.mode.config_prefix + "_" + n;
    }

    // 4. Port modes of every member of an interface range.
    auto members = [&](auto fn) {
        // The size is converted to int before 1 is subtracted, so an empty list gives -1 and the
        // loop does not run. With 3 entries and range_last 5, the last index used is 2.
        const int last = std::min(st.mode.range_last, static_cast<int>(st.mode.range_interfaces.size()) - 1);
        for (int p = std::max(st.mode.range_first, 0); p <= last; ++p) {
            // Outside the range mode the members are "nill", which names no setting.
            const std::string& m = st.mode.range_interfaces[static_cast<std::size_t>(p)];
            if (!m.empty() && m != "nill") fn(m);
        }
    };
    if (iequals(text, "switchport mode trunk") || iequals(text, "switchport mode access")) {
        std::string mode = iequals(text, "switchport mode trunk") ? "trunk" : "access";
        // Only the range members are written here; the names passed in are handled by the command
        // table in step 10.
        members([&](const std::string& m) {
            put(app, m + "_trunk_opmode", mode);
            put(app, m + "_trunk_admode", mode);
        });
    }

    // 5. The management interface of a switch keeps its settings under FastEthernet1.
    for (auto& n : names) {
        // This has to follow step 3, because a name such as "vlan1_shutdown" may exist only once
        // the prefix "vlan1" has been joined to "shutdown".
        if (iequals(n, "vlan1_line")) n = "FastEthernet1_line";
        else if (iequals(n, "vlan1_prot")) n = "FastEthernet1_prot";
        else if (iequals(n, "vlan1_shutdown")) n = "FastEthernet1_shutdown";
    }

    // 6. Addresses of hosts and switches.
    if (words_are(cwords, {"ip", "address"})) {
        std::string address = typed_word(3), mask = typed_word(4);
        // The check runs before any address is recorded, so a refused address leaves the settings
        // and the address list as they were.
        if (h.ip_address_in_use && h.ip_address_in_use(app, address, st.device.current_device, st.mode.config_prefix)) {
            st.line.output_text = "This address is already assigned.Please choose another Address";
            return;
        }
        if (st.device.device_kind == kHost && h.set_interface_address)
            h.set_interface_address(app, address, mask, st.device.current_device, st.mode.config_prefix);
        if (h.eth_iplist_add_device) h.eth_iplist_add_device(app, address, mask);
    }

    // 7. disconnect.
    if (iequals(text, "disconnect")) disconnect(app, names, typed_word(2));

    // 8. IPv6 routing.
    if (iequals(text, "ipv6 unicast-routing")) {
        if (h.cmd_ipv6_unicast_routing) h.cmd_ipv6_unicast_routing(app);
        // Empty values make the generic write skip every name and also keep step 11 from running,
        // so the handler's work is all this command does.
        for (auto& v : st.line.arg_values) v.clear();
    }

    // 9. Removing the address of the loopback interface disables it.
    if (iequals(text, "no ip address") && st.mode.config_prefix == "loopback") put(app, "loopback_int", "disable");

    // 10. The command table.
    if (iequals(text, "shutdown")) {
        each_name_last_first(app, names, "down");
        if (st.device.device_kind == kSwitch) st.net.port_shut(st.device.current_device, st.mode.current_port);
    } else if (iequals(text, "no shutdown")) {
        each_name_last_first(app, names, "up");
    } else if (text_is(text, {"ip routing", "login", "ipx routing", "cdp run", "cdp advertise-v2", "vtp pruning",
                              "snmp-server enable traps vtp", "switchport port-security", "interface loopback"})) {
        each_name_last_first(app, names, "enable");
        // The setting is enabled even when create_loopback finds nothing to insert.
        if (iequals(text, "interface loopback")) create_loopback(app);
    } else if (iequals(text, "no switchport port-security")) {
        std::string column = device_column(app);
        if (!column.empty() && h.cmd_no_port_security) h.cmd_no_port_security(app, names, column);
    } else if (text_is(text, {"no ip domain-lookup", "no ip routing", "no cdp run"})) {
        each_name_last_first(app, names, "disable");
    } else if (text_is(text, {"no banner motd", "no ip route", "no ip address"})) {
        bool no_address = iequals(text, "no ip address");
        for (auto it = names.rbegin(); it != names.rend(); ++it) {
            if (no_address && st.device.device_kind != kRouter) {
                // The old address is read before put below, which may overwrite that very setting
                // with "unassigned"; afterwards the eth_iplist row to delete could no longer be
                // found.
                auto current = get_setting(app, st.device.current_device, "FastEthernet1_ip_address");
                if (current) app.db.exec("DELETE FROM eth_iplist WHERE sub_ip = ?1", {*current});
            }
            put(app, *it, "unassigned");
        }
        // Only the removal of a static route touches the static routes, and
        // only the route it names.
        if (iequals(text, "no ip route") && h.cmd_no_ip_route)
            h.cmd_no_ip_route(app, LineWords{typed, st.line.command_words});
    } else if (iequals(text, "switchport mode trunk") && has_prefix(st.mode.config_prefix)) {
        each_name_last_first(app, names, "trunk");
    } else if (iequals(text, "no switchport mode") && has_prefix(st.mode.config_prefix)) {
        // The names passed in are not used here; both settings are built from the prefix.
        put(app, st.mode.config_prefix + "_trunk_opmode", "down");
        put(app, st.mode.config_prefix + "_trunk_admode", "dynamic desirable");
    } else if (iequals(text, "switchport mode access") && has_prefix(st.mode.config_prefix)) {
        each_name_last_first(app, names, "access");
    } else {
        // Generic write.
        if (iequals(text, "hostname") && hostname_taken(app, typed_word(2))) {
            st.line.output_text = "this host name is already assigned";
            return;
        }
        // Names and values pair up by position. An empty name still uses up its value: names "",
        // "x" with values "5", "7" store 7 under "x". An empty value does not advance v, so every
        // name after it is skipped as well.
        std::size_t v = 0;
        for (auto& name : names) {
            if (v >= st.line.arg_values.size() || st.line.arg_values[v].empty()) continue;
            if (iequals(text, "switchport access vlan")) {
                bool known = false;
                if (app.hooks.handlers.vlan_known) {
                    known = app.hooks.handlers.vlan_known(app, st.line.arg_values[v]);
                } else {
                    // Without a vlan_known handler the VLAN must have a vlan_info row for this
                    // device's number; a failed or zero count means unknown.
                    auto ref = device_reference(app);
                    auto found = app.db.scalar_int("SELECT count(*) FROM vlan_info WHERE vlan_num = ?1 AND ref_dev = ?2",
                                                   {st.line.arg_values[v], ref});
                    known = found && *found != 0;
                }
                if (!known) {
                    st.line.output_text = "This Vlan number doesn't exist,so you cant assign this no. to a port";
                    return;
                }
            }
            // Replaces the whole name, including any prefix joined in step 3, so the gateway
            // belongs to the device and not to an interface.
            if (iequals(text, "ip default-gateway")) name = "default_gateway";
            // The enable secret is kept only as its digest.
            if (iequals(name, "secret_password")) put(app, name, secret_to_store(st.line.arg_values[v]));
            else put(app, name, st.line.arg_values[v]);
            ++v;
        }
    }

    // 11. A value given in interface-range mode sets the members' VLAN.
    if (!st.line.arg_values[0].empty()) {
        std::string vlan = st.line.arg_values[0];
        // A VLAN rejected by the check in step 10 has already returned, so it does not reach the
        // members. Outside range mode the members are "nill" and nothing is written.
        members([&](const std::string& m) { put(app, m + "_vlan", vlan); });
    }
    // 12. The new hostname is the prompt at once.
    if (iequals(text, "hostname")) {
        // The prompt takes the stored value, not the typed word, and stays unchanged if no value
        // is found.
        if (auto hn = get_setting(app, st.device.current_device, "hostname")) st.device.current_hostname = *hn;
    }
}

}  // namespace velmora
