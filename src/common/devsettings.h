// The per-device settings table (routervariables or routervariables_def, as
// the current table set says): one row per setting name in Config_Variable,
// one column per device named after the device. Names compare without regard
// to letter case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/app.h"

namespace velmora {

// The value of a setting of a device; nothing when the device column or the
// setting row is missing, or the value is NULL.
std::optional<std::string> get_setting(App& app, std::string_view device, std::string_view name);

// Writes a setting of a device; false when the device column or the setting
// row is missing (nothing written).
bool set_setting(App& app, std::string_view device, std::string_view name, std::string_view value);

// True when the current settings table has a column for the device.
bool has_device_column(App& app, std::string_view device);

// The kind of a device (DeviceKind) as its row of the device table says;
// nothing when there is no such row or no device table.
std::optional<int> device_kind_of(App& app, std::string_view device);

}  // namespace velmora
