/*
 * Turns the system or an injected clock into local time, then shifts it by a device's stored
 * offset in seconds.
 */
#include "common/devclock.h"

#include "common/state.h"

namespace velmora {

std::tm local_time_of(const std::function<std::tm()>& clock) {
    if (clock) return clock();
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

std::tm device_time(const SimState& state, const std::string& device, const std::tm& now) {
    const auto& offsets = state.device.clock_offsets;
    const auto it = offsets.find(device);
    if (it == offsets.end() || it->second == 0) return now;
    std::tm local = now;
    // With -1, mktime decides itself whether daylight saving applies; the second conversion
    // carries overflow, so 23:30 plus 3600 usually reads 00:30 next day.
    local.tm_isdst = -1;
    const std::time_t moved = std::mktime(&local) + static_cast<std::time_t>(it->second);
    std::tm out{};
    localtime_r(&moved, &out);
    return out;
}

}  // namespace velmora
