// Read-only lookups of single values of one device: a setting from the
// per-device settings table of the current table set, or the model text of a
// device. Each gives the empty text when the setting row, the device column
// or the device row is missing; values come back as stored ("nill" included).
#pragma once

#include <string>
#include <string_view>

#include "common/app.h"

namespace velmora {

// The value of setting `name` (matched without regard to case) in the column
// of `device` (the first column whose name equals it without regard to case).
std::string setting_value(App& app, std::string_view device, std::string_view name);

std::string line_console_password(App& app);  // lineconsole_pass
std::string line_vty_password(App& app);      // linevty_pass
std::string switch_hostname(App& app);        // hostname
std::string switch_fe1_ip_address(App& app);  // FastEthernet1_ip_address
std::string switch_fe1_mask(App& app);        // FastEthernet1_dec_mask
std::string switch_fe1_shutdown(App& app);    // FastEthernet1_shutdown
// Any setting of the console device.
std::string config_variable_value(App& app, std::string_view name);
// cdp_holdtime of the named device.
std::string cdp_holdtime_value(App& app, std::string_view device);

// Dev_cat of the first `device` row of that name; empty when there is none.
std::string device_category(App& app, std::string_view device);

}  // namespace velmora
