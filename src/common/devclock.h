// The devices' clocks. Each device reads the local time moved by the offset
// that clock set gave it; a device never set reads the local time. The show
// of the clock and the console window's clock read the same.
#pragma once

#include <ctime>
#include <functional>
#include <string>

namespace velmora {

struct SimState;

// The local time of day: the given clock's, the system's when it is empty.
std::tm local_time_of(const std::function<std::tm()>& clock);

// The clock of `device` when the local time is `now`.
std::tm device_time(const SimState& state, const std::string& device, const std::tm& now);

}  // namespace velmora
