// What the access-list and NAT code reads and writes of the console's state,
// in one place.
#pragma once

#include <array>
#include <string>

#include "common/state.h"

namespace velmora::acl {

inline const std::string& console_device(const SimState& s) { return s.device.current_device; }
inline int console_kind(const SimState& s) { return s.device.device_kind; }
inline const std::string& current_prompt(const SimState& s) { return s.mode.current_prompt; }
inline const std::string& current_interface(const SimState& s) { return s.mode.current_interface; }
inline const std::array<std::string, 11>& command_words(const SimState& s) { return s.line.command_words; }
inline std::string& output_text(SimState& s) { return s.line.output_text; }

}  // namespace velmora::acl
