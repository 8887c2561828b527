// Login and enable passwords: the login looked up at the console's start (a
// telnet session arms its own), the enable password at every enable from
// user level; asked for with "password:", typed as masked characters and
// checked at Enter. Three wrong logins in a row end the session.
#include "console/console.h"

#include <optional>

#include "common/devsettings.h"
#include "common/secret.h"
#include "console/detail.h"

namespace velmora::console {

namespace {

// A password setting of the console device; nothing when it is not set. A
// device without the setting, or a settings table that cannot be read, has
// no password.
std::optional<std::string> device_password(App& app, const char* name) {
    SimState& s = app.state;
    if (!app.db.is_open() || s.tables.routervariables_table.empty()) return std::nullopt;
    try {
        auto v = get_setting(app, s.device.current_device, name);
        if (v && *v == marker::nothing) return std::nullopt;
        return v;
    } catch (const DbError&) {
        return std::nullopt;
    }
}

}  // namespace

// The console's own login: "password:" at the start when the line console
// password is set.
void Console::login_password_lookup() {
    SimState& s = app_.state;
    form_.vty_login = false;
    form_.wrong_logins = 0;
    if (auto v = device_password(app_, "lineconsole_pass")) {
        s.pw.expected_password = *v;
        s.pw.expected_password_length = static_cast<int>(v->size());
        s.out.start_prompt = text::password;
        s.pw.login_password_pending = true;
        s.pw.typed_password.assign(v->size() + 1, std::string());
    }
}

// enable from user level asks for the enable secret, or without one the
// enable password, whenever the device has one: read each time, so that a
// password set, changed or removed since counts at once.
bool Console::enable_password_lookup() {
    bool found = false;
    for (const char* name : {"enable_password", "secret_password"}) {
        if (auto v = device_password(app_, name)) {
            // The secret is kept as its digest; one kept in clear (a settings
            // table written before) is still compared as it stands.
            const bool digest = std::string_view(name) == "secret_password" && is_secret_digest(*v);
            form_.stored_enable_password = *v;
            form_.stored_enable_password_length = digest ? text::kLongestSecret : static_cast<int>(v->size());
            form_.stored_enable_is_digest = digest;
            form_.enable_password_armed = true;
            found = true;
        }
    }
    return found;
}

// An accepted enable with the enable password armed: "password:" follows
// what the line printed, and the console stays at user level until the
// password is given.
void Console::prompt_enable_password(std::string& x) {
    SimState& s = app_.state;
    ConsoleState& f = form_;
    s.mode.current_prompt = ">";
    s.out.line_already_written = true;
    if (f.text_repainted) {
        f.text_repainted = false;
        x += detail::kCrLf;
    } else if (f.completion_key_used) {
        f.completion_key_used = false;
        x += detail::kCrLf;
    }
    x += text::password;
    box_.append(x);
    s.pw.enable_password_pending = true;
    s.pw.typed_password.assign(static_cast<std::size_t>(f.stored_enable_password_length) + 1, std::string());
    s.pw.typed_password_count = 0;
    s.pw.expected_password_length = f.stored_enable_password_length;
    box_.send(KeyCode::Up);
    box_.send(KeyCode::End);
    f.enable_password_armed = false;
}

// A character typed at a password prompt is kept and shown as "*" (by the
// repaint of the queued Up); no more characters than the password has.
void Console::password_character(char c) {
    SimState& s = app_.state;
    box_.lock();
    if (s.pw.typed_password_count >= s.pw.expected_password_length) {
        if (app_.ui) app_.ui->message(text::too_long_password);
        return;
    }
    if (static_cast<int>(s.pw.typed_password.size()) <= s.pw.typed_password_count)
        s.pw.typed_password.resize(s.pw.typed_password_count + 1);
    s.pw.typed_password[s.pw.typed_password_count] = std::string(1, c);
    s.pw.mask_next_char = true;
    ++s.pw.typed_password_count;
    box_.send(KeyCode::Up);
}

// Backspace at a password prompt takes back the last character, never the
// prompt. False when no password is being typed.
bool Console::password_backspace() {
    SimState& s = app_.state;
    if (!s.pw.enable_password_pending && !s.pw.login_password_pending) return false;
    std::size_t n = box_.last_line();
    std::size_t len = n > 0 ? box_.line(n - 1).size() : box_.line(0).size();
    if (len <= 9) {
        box_.lock();
        return true;
    }
    if (s.pw.typed_password_count > 0) --s.pw.typed_password_count;
    if (s.pw.typed_password_count < static_cast<int>(s.pw.typed_password.size()))
        s.pw.typed_password[s.pw.typed_password_count].clear();
    return true;
}

void Console::password_check(const std::string& expected, bool digest) {
    SimState& s = app_.state;
    std::string typed;
    for (int i = 0; i < s.pw.typed_password_count && i < static_cast<int>(s.pw.typed_password.size()); ++i)
        typed += s.pw.typed_password[i];
    if (digest ? secret_matches(typed, expected) : typed == expected) {
        s.pw.mask_next_char = false;
        s.line.output_text.clear();
        s.pw.typed_password_count = 0;
        if (s.pw.login_prompt_active) {
            s.mode.current_prompt = ">";
            s.pw.login_prompt_active = false;
            form_.wrong_logins = 0;
            form_.vty_login = false;
        } else {
            s.mode.current_prompt = "#";
        }
        box_.append(prompt());
    } else {
        if (s.pw.login_prompt_active) {
            s.pw.login_prompt_active = false;
            if (++form_.wrong_logins >= 3) {
                bad_passwords();
                return;
            }
            s.pw.login_password_pending = true;
        } else {
            s.pw.enable_password_pending = true;
        }
        s.pw.typed_password_count = 0;
        box_.append(std::string(text::wrong_password) + "\r\n" + text::password);
    }
    s.out.line_already_written = true;
    box_.send(KeyCode::Up);
    box_.send(KeyCode::End);
}

// The third wrong login in a row: the session ends as devices end it. A
// telnet session closes and the console is back where telnet was typed; the
// console's own session starts over at the start text.
void Console::bad_passwords() {
    SimState& s = app_.state;
    const bool vty = form_.vty_login;
    form_.wrong_logins = 0;
    form_.vty_login = false;
    s.pw.typed_password_count = 0;
    s.pw.mask_next_char = false;
    s.pw.login_password_pending = false;
    if (vty && in_telnet_session()) {
        const std::string name = leave_session(true);
        box_.append(std::string(text::bad_passwords) + "\r\n\r\n[Connection to " + name +
                    " closed by foreign host]\r\n" + prompt());
        s.out.line_already_written = true;
        box_.send(KeyCode::Up);
        box_.send(KeyCode::End);
        return;
    }
    box_.send(KeyCode::End);
    box_.append(std::string(text::bad_passwords) + "\r\n\r\n" + text::press_enter);
    s.mode.current_prompt = ">";
    s.out.awaiting_start = true;
    s.out.start_prompt = s.device.current_hostname + ">";
}

}  // namespace velmora::console
