// A saved configuration text brought back into a device: the startup
// configuration at reload, copy startup-config running-config, and a copy
// from the TFTP server into the running configuration. The text is read as
// a device reads its startup configuration: each statement as if typed in
// global configuration mode, the sub-lines of a section in its mode. What
// the text does not name stays as it is (a merge).
#pragma once

#include <string>
#include <string_view>

#include "common/app.h"
#include "common/startupcfg.h"

namespace velmora {

// The first line of every configuration text the device keeps.
inline constexpr const char* kConfigTextFirstLine = "Current Configuration: 500 bytes";

// The configuration text held in a TFTP copy or backup file: the lines from
// the configuration's first line on, without the transfer lines before it and
// without the line break that ends the file. Empty when the file holds no
// configuration.
std::string config_text_of_copy(std::string_view file_text);

// Whether a saved value is a configuration text (not the erased marker,
// not empty).
bool is_config_text(std::string_view text);

// Merges `text` into the running configuration of `device`; the console
// stays on its own device and mode. Returns false (and changes nothing) when
// the text is no configuration text or no interpreter is installed.
bool apply_config_text(App& app, const std::string& device, std::string_view text);

// Makes `text` the running configuration of `device`: what the device runs
// and the text does not hold is taken back, then the text is merged. What is
// no configuration (the device, its modules, cables, links) stays.
bool replace_config_text(App& app, const std::string& device, std::string_view text);

// Every device's saved startup configuration (device, text).
StartupConfigHooks::Saved saved_startup_configs(App& app);
// Writes each saved text back as its device's startup configuration and
// makes it the device's running configuration.
void restore_startup_configs(App& app, const StartupConfigHooks::Saved& saved);

// copy startup-config running-config on the console's device: true when
// the device holds a configuration and it was merged.
bool copy_startup_to_running(App& app);

}  // namespace velmora
