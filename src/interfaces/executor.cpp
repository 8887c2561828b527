// The executor of the interface modes of routers, and the removal of an
// interface address.
#include <fmt/format.h>

#include "common/text.h"
#include "interfaces/ifcommon.h"
#include "interfaces/interfaces.h"

namespace velmora {

using namespace ifc;

namespace {

// One UPDATE of one row: each (column, value) pair in order; columns that
// are not columns of the table are passed over, and a column named twice
// keeps its last value, as writing them one by one would leave it.
void update_row(App& app, const std::string& table, const std::vector<std::pair<std::string, std::string>>& sets,
                const std::string& where, std::initializer_list<Value> key) {
    // The WHERE clauses number the key from ?2: the first value takes ?1,
    // the others the numbers after the key.
    std::string assignments;
    std::vector<Value> values;
    const int after_key = static_cast<int>(key.size()) + 1;
    for (const auto& [col, value] : sets) {
        if (!has_column(app, table, col)) continue;
        const int number = values.empty() ? 1 : after_key + static_cast<int>(values.size());
        values.emplace_back(value);
        assignments += fmt::format("{}{} = ?{}", assignments.empty() ? "" : ", ", Db::ident(col), number);
    }
    if (values.empty()) return;
    Stmt& s = app.db.cached(fmt::format("UPDATE {} SET {} WHERE {}", table, assignments, where));
    s.bind(1, values[0]);
    int i = 2;
    for (const auto& v : key) s.bind(i++, v);
    for (std::size_t k = 1; k < values.size(); ++k) s.bind(i++, values[k]);
    s.run();
    s.reset();
}

// Writes the captured values into the named columns of one row: column i
// takes value i until the first empty value. Names that are not columns of
// the table are passed over.
void captured_write(App& app, const std::string& table, const std::vector<std::string>& columns,
                    const std::string& where, std::initializer_list<Value> key) {
    auto& vals = app.state.line.arg_values;
    std::vector<std::pair<std::string, std::string>> sets;
    std::size_t k = 0;
    for (const auto& col : columns) {
        if (k >= vals.size() || vals[k].empty()) continue;
        sets.emplace_back(col, vals[k]);
        ++k;
    }
    update_row(app, table, sets, where, key);
}

// Every named column := the value.
void fixed_write(App& app, const std::string& table, const std::vector<std::string>& columns, const std::string& value,
                 const std::string& where, std::initializer_list<Value> key) {
    std::vector<std::pair<std::string, std::string>> sets;
    for (const auto& col : columns) sets.emplace_back(col, value);
    update_row(app, table, sets, where, key);
}

// Column i := value i of the list (as many as both have).
void write_values(App& app, const std::string& table, const std::vector<std::string>& columns,
                  const std::vector<std::string>& values, const std::string& where, std::initializer_list<Value> key) {
    std::vector<std::pair<std::string, std::string>> sets;
    for (std::size_t i = 0; i < columns.size() && i < values.size(); ++i) sets.emplace_back(columns[i], values[i]);
    update_row(app, table, sets, where, key);
}

void clear_args(SimState& st) {
    for (auto& v : st.line.arg_values) v.clear();
}

void subinterface_command(App& app, const std::vector<std::string>& columns) {
    auto& st = app.state;
    const auto& W = st.line.command_words;
    auto fidx = frame_index(app, st.device.current_device, st.mode.current_interface);
    if (!fidx || !subinterface_current(st)) return;  // no subinterface: nothing to configure
    const std::string fm = tbl(app, "frame_map");
    const std::string where = "ref = ?2 AND subint_num = ?3";
    // The map row's shutdown column holds 1 while the subinterface is up;
    // its status follows from it where it is read.
    if (W[0] == "shutdown") {
        run(app, fmt::format("UPDATE {} SET shutdown = 0 WHERE ref = ?1 AND subint_num = ?2", fm),
            {*fidx, st.mode.subinterface_number});
    } else if (W[0] == "no" && W[1] == "shutdown") {
        run(app, fmt::format("UPDATE {} SET shutdown = 1 WHERE ref = ?1 AND subint_num = ?2", fm),
            {*fidx, st.mode.subinterface_number});
    } else if (W[0] == "encapsulation" && W[1] == "frame-relay") {
        write_values(app, fm, columns, {"framerelay", W[2].empty() ? std::string("zelta") : W[2]}, where,
                     {*fidx, st.mode.subinterface_number});
    } else if (W[0] == "encapsulation" && W[1] == "dot1q") {
        write_values(app, fm, columns, {"dot1q", st.line.arg_values[0]}, where, {*fidx, st.mode.subinterface_number});
    } else {
        captured_write(app, fm, columns, where, {*fidx, st.mode.subinterface_number});
    }
}

}  // namespace

void interface_cmd_apply(App& app, const std::vector<std::string>& columns, const std::string& /*command_text*/) {
    auto& st = app.state;
    const auto& W = st.line.command_words;
    if (st.mode.current_interface == "loopback") st.mode.current_interface = "loopback" + std::to_string(st.mode.loopback_number);
    if (st.mode.current_prompt == "(config-subif)#") {
        subinterface_command(app, columns);
        return;
    }
    const std::string& ci = st.mode.current_interface;
    auto idx = device_index(app, st.device.current_device);
    const std::string where = "int_name = ?2 AND ref = ?3";

    // ISDN and dialer commands only on ISDN interfaces; a refused command
    // writes nothing.
    if ((contains(ci, "dail") || W[0] == "isdn") && !contains(ci, "IsdnBri")) {
        st.line.cmd_found = false;
        clear_args(st);
        return;
    }
    // 1. LMI type on serial interfaces only.
    if (W[0] == "frame-relay" && W[1] == "lmi-type" && !contains(ci, "serial")) {
        st.line.cmd_found = false;
        return;
    }
    // 2. The address.
    if (W[0] == "ip" && W[1] == "address") {
        auto typed = split_blank(st.line.command_line);
        std::string address = typed.size() > 2 ? typed[2] : "", mask = typed.size() > 3 ? typed[3] : "";
        if (ip_address_in_use(app, address, st.device.current_device, ci)) {
            st.line.output_text = "This address is already assigned.Please choose another Address";
            return;
        }
        auto no = dev_no(app, st.device.current_device);
        // The interface's row, read once for the checks and the change.
        RouteLink link;
        if (no) link = route_link(app, ci, *no);
        const bool own = link.found && !link.ip_null && link.ip == address;
        // The interface's own address may be given again.
        if (!own && dhcp_address_in_use(st, address)) {
            st.line.output_text =
                "This address is already assigned to some other device or interface through DHCP pool, choose another address";
            return;
        }
        if (st.device.device_kind != kSwitch) {
            if (no && integer(app, "SELECT 1 FROM dhcp_info_tbl WHERE ref = ?1 AND int_name = ?2 AND ip_add <> 'UA' LIMIT 1",
                              {*no, ci})) {
                st.line.output_text = "Address is already assigned to this interface through DHCP server,first remove that "
                                 "address using no ip address dhcp command";
                return;
            }
            if (no) set_interface_address_of(app, address, mask, st.device.current_device, ci, *no, link);
        }
        if (contains(ci, "ethernet") && st.device.device_kind == kRouter) {
            eth_iplist_build(app);
            run(app, "UPDATE sw_riplist SET mast_ip = ?1 WHERE mast_dev = ?2 AND mast_int = ?3",
                {address, st.device.current_device, ci});
        }
        if (idx) captured_write(app, "int_det", columns, where, {ci, *idx});
    }
    // 3. Frame-relay encapsulation on serial interfaces only.
    if (W[0] == "encapsulation" && W[1] == "frame-relay") {
        if (contains(ci, "serial")) {
            if (idx)
                write_values(app, "int_det", columns, {"framerelay", W[2].empty() ? std::string("zelta") : W[2]}, where,
                             {ci, *idx});
            return;
        }
        st.line.cmd_found = false;
    }
    // 4. Removing the address.
    if (W[0] == "no" && W[1] == "ip" && W[2] == "address" && st.device.device_kind != kSwitch) {
        cmd_no_ip_address(app, st.device.current_device, ci);
        run(app, "UPDATE sw_riplist SET mast_ip = 'UA' WHERE mast_dev = ?1 AND mast_int = ?2", {st.device.current_device, ci});
    }
    // 5., 6. Shutdown, of a loopback too. The status words follow from the
    // configuration of both ends of the link where they are read.
    if (W[0] == "shutdown" || (W[0] == "no" && W[1] == "shutdown")) {
        std::vector<std::string> admin;
        for (const auto& c : columns)
            if (!iequals(c, "line") && !iequals(c, "prot")) admin.push_back(c);
        if (idx) fixed_write(app, "int_det", admin, W[0] == "shutdown" ? "down" : "up", where, {ci, *idx});
    }
    // 7., 8. CDP, and removed clock rate or bandwidth.
    if (idx) {
        if (W[0] == "cdp" && W[1] == "enable") fixed_write(app, "int_det", columns, "enabled", where, {ci, *idx});
        if (W[0] == "no" && W[1] == "cdp" && W[2] == "enable")
            fixed_write(app, "int_det", columns, "disabled", where, {ci, *idx});
        if (W[0] == "no" && ((W[1] == "clock" && W[2] == "rate") || W[1] == "bandwidth"))
            fixed_write(app, "int_det", columns, "Not Set", where, {ci, *idx});
    }
    // 10. The values of the settings commands, dialer and ISDN commands
    // included (they passed the gate above).
    bool settings = (W[0] == "clock" && W[1] == "rate") || W[0] == "keepalive" || W[0] == "bandwidth" ||
                    W[0] == "description" || (W[0] == "encapsulation" && W[1] != "frame-relay") ||
                    (W[0] == "frame-relay" && (W[1] == "lmi-type" || W[1] == "interface-dlci")) ||
                    W[0] == "dialer" || W[0] == "dialer-group" || W[0] == "isdn";
    // An encapsulation named by its keyword (encapsulation ppp, hdlc) writes
    // that keyword, as frame-relay writes its own.
    if (W[0] == "encapsulation" && (W[1] == "ppp" || W[1] == "hdlc")) {
        if (idx) write_values(app, "int_det", columns, {W[1]}, where, {ci, *idx});
    } else if (settings && idx) {
        captured_write(app, "int_det", columns, where, {ci, *idx});
    }
    // 11.
    clear_args(st);
}

void cmd_no_ip_address(App& app, const std::string& device, const std::string& interface_name) {
    auto& st = app.state;
    auto no = dev_no(app, device);
    if (!no) return;
    RouteLink link = route_link(app, interface_name, *no);
    std::string old = link.ip;
    if (no_address(old)) old.clear();
    // The address and the protocols that ran on it go together.
    Transaction unit(app.db);

    for (auto v : kViews3)
        run(app, fmt::format("UPDATE {} SET ip = 'UA', mask = 'UA' WHERE int_name = ?1 AND ref = ?2", tbl(app, v)),
            {interface_name, *no});
    run(app, fmt::format("UPDATE {} SET ip_add = 'UA', mask_add = 'UA' WHERE int_name = ?1 AND ref = ?2", tbl(app, "bgp_ip")),
        {interface_name, *no});
    if (auto idx = device_index(app, device))
        run(app, "UPDATE int_det SET ip_address = 'UA', mask_address = 'UA' WHERE int_name = ?1 AND ref = ?2",
            {interface_name, *idx});

    far_end_forgets_next_hop(app, link);
    if (!old.empty()) {
        if (st.device.device_kind == kRouter) run(app, "DELETE FROM eth_iplist WHERE master_ip = ?1", {old});
        else run(app, "DELETE FROM eth_iplist WHERE sub_ip = ?1", {old});
    }
    // A routing protocol no longer runs on an interface without an address.
    if (const auto& apply = app.hooks.handlers.apply_network_statements) apply(app, device);
    unit.commit();
    used_release(st, old);
}

}  // namespace velmora
