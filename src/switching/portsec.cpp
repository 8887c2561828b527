// Static entries of the MAC address table and sticky secure addresses.
#include <fmt/format.h>

#include "common/text.h"
#include "switching/switching.h"

namespace velmora {

void cmd_mac_address_table_static(App& app, const std::string& line) {
    // mac-address-table static MAC vlan N interface TYPE SLOT/PORT
    const auto typed = split_blank(line);
    if (typed.size() < 8) return;
    auto vlan = small_number(typed[4]);
    if (!vlan) return;
    app.db.exec("INSERT INTO mac_addr (vla_num, mac_addr, type, ports) VALUES (?1, ?2, 'static', ?3)",
                {std::int64_t{*vlan}, typed[2], typed[7]});
}

void cmd_port_security_sticky_mac(App& app, const std::string& line) {
    // switchport port-security mac-address sticky MAC
    const auto typed = split_blank(line);
    if (typed.size() < 5) return;
    app.db.exec("INSERT INTO port_security (port, mac_addr, ref_dev) VALUES (?1, ?2, ?3)",
                {app.state.mode.current_port, typed[4], switch_key(app)});
}

void cmd_no_port_security(App& app, const std::vector<std::string>& settings, const std::string& device_column) {
    const std::string& table = app.state.tables.routervariables_table;
    if (Db::valid_identifier(device_column) && Db::valid_identifier(table)) {
        const std::string sql = fmt::format("UPDATE {} SET {} = ?1 WHERE Config_Variable = ?2", Db::ident(table),
                                            Db::ident(device_column));
        for (const auto& name : settings) {
            auto underscore = name.find('_');
            if (underscore == std::string::npos) continue;
            std::string suffix;
            for (char c : name.substr(underscore + 1))
                if (c != '_') suffix += c;
            Value value;
            if (suffix == "security") value = std::string("disable");
            else if (suffix == "secmax") value = std::int64_t{1};
            else if (suffix == "secviolatmode") value = std::string("shutdown");
            else continue;
            app.db.exec(sql, {value, name});
        }
    }
    // The port's sticky addresses on this switch; rows from files that name
    // no switch go whatever switch they came from.
    app.db.exec("DELETE FROM port_security WHERE port = ?1 AND (ref_dev = ?2 OR ref_dev IS NULL)",
                {app.state.mode.current_port, switch_key(app)});
}

}  // namespace velmora
