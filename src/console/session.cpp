// Sessions of the console: the session on the home device, ended by exit or
// logout at user level; the telnet password prompt of a session opened on
// another device; and the escape (Ctrl+^ then x) back to the home device.
//
// Telnet and the switch between sessions (disconnect, resume, the session
// list) belong in this file: the console keeps its sessions here, and the
// rest of the console sees only the device and prompt they leave.
#include "console/console.h"

#include "common/devsettings.h"
#include "console/detail.h"

namespace velmora::console {

// The session at user level ended (exit, logout): the start text again.
void Console::end_session() {
    SimState& s = app_.state;
    box_.send(KeyCode::End);
    box_.set_text(text::press_enter);
    form_.session_ended = false;
    s.out.awaiting_start = true;
    s.out.start_prompt = s.device.current_hostname + ">";
}

// A telnet line that reached a device with a vty password: "password:"
// follows what the line printed.
void Console::prompt_telnet_password(std::string& x) {
    SimState& s = app_.state;
    s.out.line_already_written = true;
    if (form_.text_repainted) {
        form_.text_repainted = false;
        x += detail::kCrLf;
    }
    x += text::password;
    box_.append(x);
    box_.send(KeyCode::Up);
    box_.send(KeyCode::End);
    s.pw.telnet_password_prompt = false;
}

// Ctrl+^ then x: back to the home device in privileged mode.
void Console::on_return_home() {
    SimState& s = app_.state;
    s.device.current_hostname = s.device.home_hostname;
    s.device.current_device = s.device.home_device;
    if (auto kind = device_kind_of(app_, s.device.current_device)) s.device.device_kind = *kind;
    s.mode.current_prompt = s.device.device_kind == kHost ? ":" : "#";
    box_.append(prompt());
    form_.help_list_shown = true;
    box_.send(KeyCode::Up);
    form_.escape_pending = false;
}

}  // namespace velmora::console
