/*
 * Reads single values of one device from the database. The settings table has one row per setting
 * and one column per device, so setting_value finds the row by query and the column by name, and
 * the small getters pass it a fixed setting name.
 */
#include "show/lookups.h"

#include <fmt/format.h>

#include "common/linkverdict.h"
#include "common/text.h"
#include "show/devview.h"

namespace velmora {

std::string setting_value(App& app, std::string_view device, std::string_view name) {
    // A link state answer takes precedence, and the stored row is then not read.
    if (auto state = link_state_setting(app, device, name)) return *state;
    Stmt s = app.db.prepare(fmt::format("SELECT * FROM {} WHERE Config_Variable = ?1 ORDER BY rowid LIMIT 1",
                                        Db::ident(app.state.tables.routervariables_table)));
    s.bind(1, name);
    if (!s.next()) return {};
    const int n = s.column_count();
    // The device is a column name, which cannot be bound as a parameter, so the columns are
    // searched for it.
    for (int i = 0; i < n; ++i)
        if (iequals(s.column_name(i), device)) return s.text(i);  // NULL reads as empty
    return {};
}

std::string line_console_password(App& app) { return setting_value(app, app.state.device.current_device, "lineconsole_pass"); }
std::string line_vty_password(App& app) { return setting_value(app, app.state.device.current_device, "linevty_pass"); }
std::string switch_hostname(App& app) { return setting_value(app, app.state.device.current_device, "hostname"); }
std::string switch_fe1_ip_address(App& app) {
    return setting_value(app, app.state.device.current_device, "FastEthernet1_ip_address");
}
std::string switch_fe1_mask(App& app) { return setting_value(app, app.state.device.current_device, "FastEthernet1_dec_mask"); }
std::string switch_fe1_shutdown(App& app) {
    return setting_value(app, app.state.device.current_device, "FastEthernet1_shutdown");
}
std::string config_variable_value(App& app, std::string_view name) {
    return setting_value(app, app.state.device.current_device, name);
}
std::string cdp_holdtime_value(App& app, std::string_view device) { return setting_value(app, device, "cdp_holdtime"); }

std::string device_category(App& app, std::string_view device) {
    Stmt& s = app.db.cached("SELECT Dev_cat FROM device WHERE Device_Name = ?1 ORDER BY rowid LIMIT 1");
    // The cached statement must be reset before its next use, whether or not a row was found.
    ResetOnExit done{s};
    s.bind(1, device);
    return s.next() ? s.text(0) : std::string();
}

}  // namespace velmora
