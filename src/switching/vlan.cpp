// The VLAN database and the VTP mode of the simulated switches.
#include <charconv>

#include <fmt/format.h>

#include "common/devsettings.h"
#include "common/text.h"
#include "switching/checks.h"
#include "switching/switching.h"

namespace velmora {

// Keeps the VLAN database and VTP mode of the console's switch. VLANs are rows of vlan_info whose
// ref_dev is the owner's key, so switches can hold the same number independently.
// cmd_vlan_database passes the key from switch_key to add_vlan or delete_vlan, and vlan_known
// searches under that key first, then under the VTP servers reached. The VTP mode and each port's
// VLAN are device settings instead.
std::int64_t switch_key(App& app) {
    const auto& st = app.state;
    // A table name cannot be bound as a parameter, so it is checked before it goes into the SQL
    // text. If it fails, or the table has no row for the device, the device table decides.
    if (Db::valid_identifier(st.tables.rout_dev_table)) {
        auto n = app.db.scalar_int(fmt::format("SELECT dev_no FROM {} WHERE dev_name = ?1 ORDER BY rowid LIMIT 1",
                                               Db::ident(st.tables.rout_dev_table)),
                                   {st.device.current_device});
        if (n) return *n;
    }
    auto kind = app.db.scalar_int("SELECT \"index\" FROM device WHERE Device_Name = ?1 ORDER BY rowid LIMIT 1",
                                  {st.device.current_device});
    return kind.value_or(0);
}

std::optional<int> small_number(std::string_view text) {
    // std::from_chars accepts a minus sign but no plus, so a leading plus is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The digits must reach the end: "10a" stops at the a and is refused. A number too large for
    // int sets ec.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (v < -32768 || v > 32767) return std::nullopt;
    return v;
}

std::string pad_to(std::string_view value, std::size_t width) {
    std::string out(value);
    if (out.size() < width) out.append(width - out.size(), ' ');
    return out;
}

std::string vtp_mode_of_device(App& app) {
    return get_setting(app, app.state.device.current_device, "vtp_mode").value_or(std::string());
}

bool vtp_allows_vlan_config(App& app) {
    // vtp_mode_of_device would hide the difference between a missing mode, which refuses, and an
    // empty one, which allows.
    auto mode = get_setting(app, app.state.device.current_device, "vtp_mode");
    if (!mode) return false;
    return !iequals(*mode, "client");
}

bool vlan_known(App& app, const std::string& vlan) {
    // VLAN 1, the default VLAN, is on every switch: a port goes back to it.
    if (small_number(vlan) == 1) return true;
    const std::int64_t key = switch_key(app);
    if (app.db.scalar_int("SELECT 1 FROM vlan_info WHERE vlan_num = ?1 AND ref_dev = ?2 LIMIT 1", {vlan, key}))
        return true;
    for (int server : vtp_servers_reached(app))
        if (app.db.scalar_int("SELECT 1 FROM vlan_info WHERE vlan_num = ?1 AND ref_dev = ?2 LIMIT 1",
                              {vlan, std::int64_t{server}}))
            return true;
    return false;
}

void cmd_vtp_mode(App& app, const std::string& mode) {
    // Stored as given. The show pages compare with lower-case "server", "client" and
    // "transparent", so another spelling matches none of them.
    set_setting(app, app.state.device.current_device, "vtp_mode", mode);
}

namespace {

// Two words, as in vlan 5, give the name VLAN0005; four, as in vlan 5 name SALES, take the last
// word as the name. Other word counts and unreadable numbers return without a message.
void add_vlan(App& app, const std::vector<std::string>& typed, std::int64_t key) {
    auto& st = app.state;
    std::optional<int> number;
    std::string name;
    if (typed.size() == 2) {
        number = small_number(typed[1]);
        if (number) name = fmt::format("VLAN{:04d}", *number);
    } else if (typed.size() == 4) {
        number = small_number(typed[1]);
        name = typed[3];
    }
    if (!number) return;
    auto existing = app.db.scalar_int("SELECT 1 FROM vlan_info WHERE vlan_num = ?1 AND ref_dev = ?2 LIMIT 1",
                                      {std::int64_t{*number}, key});
    if (existing) {
        st.line.output_text = "This Vlan number already exists,give a different number";
        return;
    }
    if (*number == 1) {
        st.line.output_text = "VLAN 1is the default vlan give a different number";
        return;
    }
    app.db.exec("INSERT INTO vlan_info (vlan_num, vlan_name, ref_dev) VALUES (?1, ?2, ?3)",
                {std::int64_t{*number}, name, key});
    st.line.output_text = fmt::format("VLAN  {}  added\r\n    Name: {}", *number, name);
}

// Removes the VLAN from this switch's list (the other switches keep theirs)
// and puts this device's ports that were in it back into VLAN 1.
void delete_vlan(App& app, const std::vector<std::string>& typed, std::int64_t key) {
    if (typed.size() < 3) return;
    auto number = small_number(typed[2]);
    if (!number) return;
    app.db.exec("DELETE FROM vlan_info WHERE vlan_num = ?1 AND ref_dev = ?2", {std::int64_t{*number}, key});
    const std::string& device = app.state.device.current_device;
    // The ports move even when the delete matched no row, as with a learned VLAN. Values compare
    // as numbers, and ports in other VLANs keep theirs.
    for (int port = 1; port <= 12; ++port) {
        std::string setting = fmt::format("FastEthernet0/{}_vlan", port);
        auto value = get_setting(app, device, setting);
        if (!value) continue;
        auto current = small_number(trim(*value));
        if (current && *current == *number) set_setting(app, device, setting, "1");
    }
}

}  // namespace

void cmd_vlan_database(App& app, const LineWords& words) {
    const std::int64_t key = switch_key(app);
    // Keywords are matched on the expanded words, but number and name come from the typed ones.
    const auto& W = words.expanded;
    if (W[0] == "vlan")
        add_vlan(app, words.typed, key);
    else if (W[0] == "no" && W[1] == "vlan")
        delete_vlan(app, words.typed, key);
}

}  // namespace velmora
