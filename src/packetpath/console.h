// What the packet path reads and writes of the console's state, in one place.
#pragma once

#include <string>

#include "common/state.h"

namespace velmora::pp {

inline const std::string& console_device(const SimState& s) { return s.device.current_device; }
inline int console_kind(const SimState& s) { return s.device.device_kind; }
inline const std::string& command_line(const SimState& s) { return s.line.command_line; }
inline std::string& output_text(SimState& s) { return s.line.output_text; }

}  // namespace velmora::pp
