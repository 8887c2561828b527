// Sessions of the console: the session on the home device, ended by exit or
// logout at user level; the telnet password prompt of a session opened on
// another device, its end by exit, logout or wrong passwords; and the escape
// (Ctrl+^ then x) that suspends it.
//
// Telnet and the switch between sessions (disconnect, resume, the session
// list) belong in this file: the console keeps its sessions here, and the
// rest of the console sees only the device and prompt they leave.
#include "console/console.h"

#include <optional>

#include "common/devsettings.h"
#include "common/routesource.h"
#include "console/detail.h"

namespace velmora::console {

std::string detail::banner_lines(App& app) {
    if (!app.db.is_open() || app.state.tables.routervariables_table.empty()) return {};
    std::optional<std::string> v;
    try {
        v = get_setting(app, app.state.device.current_device, "banner_motd");
    } catch (const DbError&) {
        return {};
    }
    if (!v || v->empty() || *v == marker::nothing || *v == marker::unassigned || *v == "unassigned") return {};
    return *v + std::string(detail::kCrLf);
}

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
    // The banner stands before the login, as the device shows it.
    x += detail::banner_lines(app_);
    x += text::password;
    box_.append(x);
    box_.send(KeyCode::Up);
    box_.send(KeyCode::End);
    s.pw.telnet_password_prompt = false;
    form_.vty_login = true;
    form_.wrong_logins = 0;
}

bool Console::in_telnet_session() const {
    const auto& origins = app_.state.device.telnet_origins;
    return !origins.empty() && origins.back().target == app_.state.device.current_device;
}

// The console leaves the innermost session for the device it was opened
// from, at the privilege it had there. A closed session is no longer listed
// (the session number and the slot are free again); a suspended one stays
// for resume. Returns the name of the session's device.
std::string Console::leave_session(bool closed) {
    SimState& s = app_.state;
    auto& origins = s.device.telnet_origins;
    const DeviceState::TelnetOrigin o = origins.back();
    origins.pop_back();
    if (closed && app_.db.is_open() && !s.tables.routervariables_table.empty()) {
        try {
            set_setting(app_, o.target, "telnetsession_id", marker::nothing);
            for (const char* slot : {"telneted_host1", "telneted_host2", "telneted_host3"})
                if (get_setting(app_, o.device, slot) == std::optional<std::string>(o.target))
                    set_setting(app_, o.device, slot, marker::nothing);
        } catch (const DbError&) {
            // A settings table without these rows lists no session anyway.
        }
    }
    s.device.current_device = o.device;
    s.device.current_hostname = o.hostname;
    if (o.kind != kNoDevice) s.device.device_kind = o.kind;
    // The session the console is back in, if any, was opened from the
    // device before.
    if (!origins.empty() && origins.back().target == o.device) {
        s.device.home_device = origins.back().device;
        s.device.home_hostname = origins.back().hostname;
    }
    s.mode.current_prompt = o.prompt;
    s.mode.config_prefix = marker::nothing;
    s.mode.current_interface.clear();
    s.mode.current_port.clear();
    s.mode.router_protocol = RouteSource::none;
    return o.name;
}

// exit or logout at the exec level of a telnet session's device: the
// connection closes and the console is back where telnet was typed.
void Console::close_session_by_exit() {
    SimState& s = app_.state;
    const std::string name = leave_session(true);
    s.line.output_text = "\r\n[Connection to " + name + " closed by foreign host]";
    detail::set_result(s, true, true);
    print_result();
}

// Ctrl+^ then x: a telnet session is suspended and the console is back on
// the device it was opened from. Outside a session the keys do nothing.
void Console::on_return_home() {
    form_.escape_pending = false;
    if (!in_telnet_session()) {
        box_.lock();
        return;
    }
    leave_session(false);
    box_.append(prompt());
    form_.help_list_shown = true;
    box_.send(KeyCode::Up);
}

}  // namespace velmora::console
