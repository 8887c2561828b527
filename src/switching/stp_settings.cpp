// Spanning-tree settings of a device (VLAN 1 only) and of its ports.
#include <charconv>

#include <fmt/format.h>

#include "common/text.h"
#include "switching/stp.h"
#include "switching/switching.h"

namespace velmora {

namespace {

// The console device's number in the routing device table; nothing for a
// device the loaded network does not hold (its settings then change nothing).
std::optional<std::int64_t> device_number(App& app) {
    const auto& st = app.state;
    if (!Db::valid_identifier(st.tables.rout_dev_table)) return std::nullopt;
    return app.db.scalar_int(fmt::format("SELECT dev_no FROM {} WHERE dev_name = ?1 ORDER BY rowid LIMIT 1",
                                         Db::ident(st.tables.rout_dev_table)),
                             {st.device.current_device});
}

// A setting value as the placeholder rules admitted it: a whole number.
std::optional<std::int64_t> setting_value(const std::string& word) {
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return v;
}

}  // namespace

void cmd_spanning_tree(App& app, const LineWords& words) {
    auto& st = app.state;
    const auto& W = words.expanded;
    const auto& typed = words.typed;
    const std::size_t n = typed.size();

    // The form, told by the expanded keywords (abbreviations count) and the
    // number of words.
    std::string column;        // stp_info column to set, or
    bool port_setting = false; // the column is one of stp_portinfo
    bool remove = false;       // no spanning-tree vlan v
    bool primary = false;      // root primary: the priority that makes the switch the root
    std::size_t vlan_word = 0; // 1-based position of the VLAN word; 0: none
    std::optional<std::int64_t> value;
    if (W[0] == "spanning-tree" && n == 3) {
        if (W[1] == "vlan") column = "sp_endis", vlan_word = 3, value = 1;
        else if (W[1] == "cost") column = "port_cost", port_setting = true;
        else if (W[1] == "port-priority") column = "port_priority", port_setting = true;
        else if (W[1] == "priority") column = "switch_priority";
    } else if (n == 4 && W[0] == "no" && W[1] == "spanning-tree" && W[2] == "vlan") {
        remove = true, vlan_word = 4;
    } else if (n == 4 && W[0] == "spanning-tree" && W[1] == "vlan" && W[3] == "root") {
        column = "root_switch", vlan_word = 3, value = 1;
    } else if (n == 5 && W[0] == "spanning-tree" && W[1] == "vlan" && W[3] == "root" && W[4] == "primary") {
        primary = true, vlan_word = 3;
    } else if (n == 5 && W[0] == "spanning-tree" && W[1] == "vlan") {
        static const std::pair<const char*, const char*> kForms[] = {
            {"port-priority", "vlan_portpriority"}, {"hello-time", "hello_time"}, {"forward-time", "forward_time"},
            {"max-age", "max_age"},                 {"cost", "vlan_cost"},        {"priority", "switch_priority"},
        };
        for (const auto& [word, col] : kForms)
            if (W[3] == word) column = col, vlan_word = 3;
    } else if (n == 7 && W[0] == "spanning-tree" && W[1] == "vlan" && W[3] == "root" && W[4] == "primary" &&
               W[5] == "diameter") {
        column = "diameter", vlan_word = 3, primary = true;
    }
    if (column.empty() && !remove && !primary) return;

    if (vlan_word) {
        auto vlan = small_number(typed[vlan_word - 1]);
        if (!vlan || *vlan != 1) {
            st.line.output_text = "Vlan number 1 only allowed";
            return;
        }
    }
    if (!value && !remove && !column.empty()) {
        value = setting_value(typed.back());
        if (!value) return;
    }
    auto device = device_number(app);
    if (!device) return;
    if (primary) {
        // Below the priority of the bridge that is the root now, as the
        // switch finds it when the command is given.
        const StpInput in = StpInput::read(app);
        if (auto priority = stp_root_primary_priority(in, st.device.current_device))
            app.db.exec("UPDATE stp_info SET switch_priority = ?1 WHERE devnum = ?2", {*priority, *device});
        if (column.empty()) return;
    }
    if (remove) {
        app.db.exec("DELETE FROM stp_info WHERE devnum = ?1", {*device});
    } else if (port_setting) {
        app.db.exec(fmt::format("UPDATE stp_portinfo SET {} = ?1 WHERE devnum = ?2 AND ports = ?3", column),
                    {*value, *device, st.mode.current_interface});
    } else {
        app.db.exec(fmt::format("UPDATE stp_info SET {} = ?1 WHERE devnum = ?2", column), {*value, *device});
    }
}

void stp_add_port(App& app) {
    auto device = device_number(app);
    if (!device) return;
    app.db.exec("INSERT INTO stp_portinfo (devnum, devname, ports) VALUES (?1, ?2, ?3)",
                {*device, app.state.device.current_device, app.state.mode.current_interface});
}

}  // namespace velmora
