// What the packet path reads and writes of the console's state, in one place.
#pragma once

#include <string>
#include <vector>

#include "common/state.h"

namespace velmora::pp {

inline const std::string& console_device(const SimState& s) { return s.device.current_device; }
inline int console_kind(const SimState& s) { return s.device.device_kind; }
inline std::string& output_text(SimState& s) { return s.line.output_text; }

// The device the console is on, as telnet and resume move it.
inline std::string& current_device(SimState& s) { return s.device.current_device; }
inline std::string& current_hostname(SimState& s) { return s.device.current_hostname; }
inline int& device_kind(SimState& s) { return s.device.device_kind; }
inline std::string& current_prompt(SimState& s) { return s.mode.current_prompt; }
// Where the telnet escape returns to.
inline std::string& home_device(SimState& s) { return s.device.home_device; }
inline std::string& home_hostname(SimState& s) { return s.device.home_hostname; }
inline int& telnet_session_count(SimState& s) { return s.session.telnet_session_count; }
// The sessions the console is in, the innermost last.
inline std::vector<DeviceState::TelnetOrigin>& telnet_origins(SimState& s) { return s.device.telnet_origins; }

// The vty password the console asks after a session switch.
struct PasswordPrompt {
    std::string& expected;
    int& expected_length;
    std::vector<std::string>& typed;
    int& typed_count;
    bool& login_pending;
    bool& telnet_prompt;
    std::string& start_prompt;
};
inline PasswordPrompt password_prompt(SimState& s) {
    return {s.pw.expected_password,    s.pw.expected_password_length, s.pw.typed_password,
            s.pw.typed_password_count, s.pw.login_password_pending,   s.pw.telnet_password_prompt,
            s.out.start_prompt};
}

}  // namespace velmora::pp
