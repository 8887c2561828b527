// The mode words the console serves without the interpreter: exit, end and
// logout typed alone, and Ctrl+Z. At the exec level of a telnet session's
// device, exit and logout close the session.
#include "console/console.h"

#include <array>

#include "common/routesource.h"
#include "common/text.h"
#include "console/detail.h"

namespace velmora::console {

using detail::one_of;
using detail::set_result;

namespace {

// Modes that exit leaves for "(config)#".
constexpr std::array<std::string_view, 10> kSubModes = {
    "(config-router)#", "(config-if)#",     "(config-line)#",     "(config-subif)#", "(config-controller)#",
    "(config-ext-nacl)#", "(config-if-range)#", "(config-ext-acl)#", "(config-dhcp)#", "(config-route-map)#"};

// Modes that Ctrl+Z leaves for "#".
constexpr std::array<std::string_view, 8> kCtrlZModes = {
    "(config)#",       "(config-if)#",         "(config-router)#",   "(config-line)#",
    "(config-subif)#", "(config-controller)#", "(config-ext-nacl)#", "(vlan)#"};

}  // namespace

// Leaving an interface mode (exit, end, Ctrl+Z) settles its link layer.
void Console::link_state_updates() {
    // Both checks read current_prompt and current_interface, so callers must run this before they
    // change the prompt or clear the interface. Each handler is optional and is skipped when
    // unset.
    SimState& s = app_.state;
    if (s.mode.current_interface.find("IsdnBri") != std::string::npos && s.mode.current_prompt == "(config-if)#" &&
        s.device.device_kind != kSwitch && app_.hooks.handlers.isdn_l2_state_update)
        app_.hooks.handlers.isdn_l2_state_update(app_);
    // A "(config-subif)#" prompt is enough by itself: the serial name and the switch test apply to
    // "(config-if)#" alone.
    if (((s.mode.current_interface.find("serial") != std::string::npos && s.mode.current_prompt == "(config-if)#" &&
          s.device.device_kind != kSwitch) ||
         s.mode.current_prompt == "(config-subif)#") &&
        app_.hooks.handlers.frame_l2_state_update)
        app_.hooks.handlers.frame_l2_state_update(app_);
}

// True means the line was answered here, false leaves it to the caller. Outside a telnet session
// exit climbs one level at a time: from "(config-if)#" three of them give "(config)#", "#" and
// ">", and a fourth ends the session.
bool Console::serve_console_word() {
    SimState& s = app_.state;
    const std::string& cl = s.line.command_line;
    const std::string& mode = s.mode.current_prompt;
    // Tested before the plain exit below, which at "#" would only drop to ">" and leave the telnet
    // session open.
    if ((iequals(cl, "exit") || iequals(cl, "logout")) && (mode == ">" || mode == "#" || mode == ":") &&
        in_telnet_session()) {
        close_session_by_exit();
        return true;
    }
    if (iequals(cl, "exit")) {
        link_state_updates();
        const std::string p = s.mode.current_prompt;
        if (one_of(p, kSubModes)) {
            s.mode.current_prompt = "(config)#";
            s.mode.config_prefix = marker::nothing;
            s.mode.current_interface.clear();
            s.mode.current_port.clear();
            // The marker, not an empty string: print_accepted skips the marker but would print an
            // empty text as a blank line.
            s.line.output_text = marker::nothing;
        } else if (p == "(config)#") {
            s.mode.current_prompt = "#";
            s.line.output_text = text::configured;
        } else if (p == "(vlan)#") {
            s.mode.current_prompt = "#";
            s.line.output_text = "APPLY completed.\r\nExiting...";
        } else if (p == "#") {
            s.mode.current_prompt = ">";
            s.line.output_text = marker::nothing;
        } else if (p == ">") {
            // Nothing follows a finished session, so print_result and its prompt are skipped and
            // end_of_key is called here, as write_answer would do.
            form_.session_ended = true;
            s.line.output_text = marker::nothing;
            end_of_key();
            return true;
        } else {
            return false;
        }
        set_result(s, true, true);
        print_result();
        return true;
    }
    // Unlike exit, logout at "#" ends the session at once instead of stopping at ">". In
    // configuration modes it is not served here.
    if (iequals(cl, "logout") && (s.mode.current_prompt == ">" || s.mode.current_prompt == "#")) {
        s.mode.current_prompt = ">";
        form_.session_ended = true;
        s.line.output_text = marker::nothing;
        end_of_key();
        return true;
    }
    // Goes straight to "#" from any depth; typed at "#" it just brings the prompt again.
    if (iequals(cl, "end") && s.mode.current_prompt != ">") {
        // end leaves an interface mode as exit and Ctrl+Z do.
        link_state_updates();
        s.mode.current_prompt = "#";
        s.mode.config_prefix = marker::nothing;
        s.mode.current_interface.clear();
        s.mode.current_port.clear();
        s.mode.router_protocol = RouteSource::none;
        s.line.output_text = marker::nothing;
        set_result(s, true, true);
        print_result();
        return true;
    }
    return false;
}

void Console::on_ctrl_z() {
    SimState& s = app_.state;
    // During paging the key only stops the output; the mode stays as it was.
    if (s.out.paging_active) {
        end_paging();
        box_.lock();
        end_of_key();
        return;
    }
    if (one_of(s.mode.current_prompt, kCtrlZModes)) {
        link_state_updates();
        // No Enter wrote this prompt, so take_pending_break must start the next reply on a new
        // line.
        s.out.newline_pending = true;
        s.mode.current_port.clear();
        s.mode.current_prompt = "#";
        s.mode.config_prefix = marker::nothing;
        s.mode.current_interface.clear();
        box_.append(std::string(text::configured) + "\r\n" + s.device.current_hostname + "#");
        box_.send(KeyCode::End);
    } else {
        // In other modes nothing changes, and the lock keeps the key itself out of the text.
        box_.lock();
    }
    end_of_key();
}

}  // namespace velmora::console
