/*
 * Lets tests drive a Console with typed keys against a small scripted interpreter and an in-memory
 * database. The Console hands a finished line to FakeInterpreter, which sets prompt, mode and
 * results in app.state, and the Console turns these into screen text. ConsoleRig ties the services
 * to counters and records that tests read afterwards. Settings must be in the table before the
 * step that reads them, for a login password the start Enter.
 */
#include "fakes.h"

#include <stdexcept>

#include "common/routesource.h"
#include "common/text.h"

namespace velmora::test {

// Each line ends in CR LF, so a split at CR LF gives n + 1 elements with an empty last one; 0
// gives an empty string.
std::string numbered_lines(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += "line " + std::to_string(i) + "\r\n";
    return out;
}

void FakeInterpreter::operator()(App& app) {
    SimState& s = app.state;
    s.reset_line_results();
    lines.push_back(s.line.command_line);
    const std::string& l = s.line.command_line;
    // A copy, because accept overwrites current_prompt while the branches need the prompt at which
    // the line was typed.
    const std::string p = s.mode.current_prompt;
    auto accept = [&](const std::string& next_prompt, const std::string& reply = marker::nothing) {
        s.line.cmd_found = s.line.cmd_accepted = true;
        s.mode.current_prompt = next_prompt;
        s.line.output_text = reply;
    };
    std::vector<std::string> w = split_blank(l);
    // A telnet session is opened as the packet path opens it: the device
    // left behind is where the escape and the end of the session return.
    auto open_session = [&](const std::string& target) {
        // The origin is saved before the current device is overwritten. Its return prompt is ":"
        // on a host, ">" at user level and "#" for all else, so a telnet typed at "(config)#"
        // comes back to "#".
        s.device.telnet_origins.push_back({s.device.current_device, s.device.current_hostname, s.device.device_kind,
                                           s.device.device_kind == kHost ? ":" : p == ">" ? ">" : "#", target, target});
        s.device.home_device = s.device.current_device;
        s.device.home_hostname = s.device.current_hostname;
        s.device.current_device = s.device.current_hostname = target;
    };
    if (l == "enable" && p == ">") {
        s.line.command_words[0] = "enable";
        return accept("#");
    }
    if (l == "disable" && p == "#") return accept(">");
    if ((l == "configure terminal" || l == "conf t") && p == "#")
        return accept("(config)#", "Enter configuration commands, one per line.  End with CNTL/Z.");
    if (l == "interface serial0" && p == "(config)#") {
        s.mode.current_interface = "serial0";
        s.mode.config_prefix = "serial0";
        return accept("(config-if)#", "");
    }
    if (l == "interface bri0" && p == "(config)#") {
        s.mode.current_interface = "IsdnBri0";
        return accept("(config-if)#", "");
    }
    if (l == "line console 0" && p == "(config)#") {
        s.mode.config_prefix = "lineconsole";
        return accept("(config-line)#", "");
    }
    if (l == "router rip" && p == "(config)#") {
        s.mode.router_protocol = RouteSource::rip;
        return accept("(config-router)#", "");
    }
    if (w.size() == 4 && w[0] == "ip" && w[1] == "dhcp" && w[2] == "pool") return accept("(config-dhcp)#", "");
    if (l == "vlan database" && p == "#") return accept("(vlan)#", "");
    // The question itself becomes the prompt; whoever handles the answer has to set a real one
    // again.
    if (l == "copy run tftp" && p == "#") return accept("Enter host address:");
    if (l == "hello") return accept(p, "Hello there");
    if (l == "t4") return accept(p, "");
    // This line and the next two give the console different kinds of failure: amb is accepted but
    // ambiguous, inc is found but incomplete, and dis is found and no more.
    if (l == "amb") {
        accept(p);
        s.line.cmd_ambiguous = true;
        return;
    }
    if (l == "inc") {
        s.line.cmd_found = true;
        s.line.cmd_incomplete = true;
        return;
    }
    if (l == "dis") {
        s.line.cmd_found = true;
        return;
    }
    if (l == "reload") {
        accept(p);
        s.line.last_command_word = "reload";
        return;
    }
    auto number = [](const std::string& t) { return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos; };
    if (w.size() == 2 && w[0] == "show" && number(w[1])) {
        int n = std::stoi(w[1]);
        accept(p, "");
        s.out.page_buffer = numbered_lines(n);
        s.out.show_output_pending = true;
        s.out.paging_active = split_lines(s.out.page_buffer).size() + 1 > 20;  // elements of the split at CR LF
        s.line.output_text = marker::nothing;
        return;
    }
    // Fills in the command words but leaves the prompt alone and cmd_found and cmd_accepted as the
    // reset left them.
    if (w.size() == 3 && w[0] == "router" && (w[1] == "eigrp" || w[1] == "ospf")) {
        s.line.command_words[0] = "router";
        s.line.command_words[1] = w[1];
        s.line.output_text = marker::nothing;
        return;
    }
    if (w.size() == 3 && w[0] == "interface" && w[1] == "loopback" && number(w[2]) && p == "(config)#") {
        s.line.command_words[0] = "interface";
        s.line.command_words[1] = "loopback";
        s.mode.loopback_number = std::stoi(w[2]);
        return accept("(config-if)#", "");
    }
    if (w.size() == 2 && w[0] == "hostname" && p == "(config)#") {
        s.device.current_hostname = w[1];
        return accept(p, "");
    }
    if (l == "half way") {  // changes the mode, the device and the results, then fails
        s.mode.current_prompt = "(config-if)#";
        s.mode.current_interface = "serial9";
        s.mode.config_prefix = "serial9";
        s.mode.subinterface_number = "9";
        s.device.current_hostname = "Half";
        s.line.command_words[0] = "interface";
        s.line.arg_values[0] = "serial9";
        s.line.arg_count = 1;
        s.line.cmd_found = s.line.cmd_accepted = true;
        s.line.output_text = "half";
        s.net.used_addresses.push_back("10.9.9.9");
        throw std::runtime_error("half way");
    }
    if (l == "boom") {
        // A "written" row that survives the DbError shows that the write was not rolled back;
        // without a scratch table there is just the error.
        if (app.db.table_exists("scratch")) app.db.exec("INSERT INTO scratch VALUES ('written')");
        throw DbError(1, "no such column: nothing");
    }
    // Has to stand before the general telnet branch, which would match R3 too and open the session
    // without a password.
    if (w.size() == 2 && w[0] == "telnet" && w[1] == "R3") {  // R3 has a vty password
        open_session("R3");
        s.pw.expected_password = "vty";
        s.pw.expected_password_length = 3;
        // Four empty slots, one more than the three characters of the password.
        s.pw.typed_password.assign(4, std::string());
        s.pw.login_password_pending = true;
        s.pw.telnet_password_prompt = true;
        return accept(">", "Trying 10.0.0.3 ... Open");
    }
    if (w.size() == 2 && w[0] == "telnet") {
        open_session(w[1]);
        accept(">");
        ++s.session.telnet_session_count;
        return;
    }
    s.line.output_text = marker::nothing;  // Command Not Found
}

ConsoleRig::ConsoleRig(const std::string& mode) {
    app.ui = &ui;
    app.db.open(":memory:", Db::Mode::ReadWriteCreate);
    ui.db = &app.db;
    app.db.exec(
        "CREATE TABLE routervariables_def (Config_Variable TEXT COLLATE NOCASE, R1_d TEXT, R1 TEXT, "
        "R2_d TEXT, R2 TEXT, \"2950_d\" TEXT, \"2950\" TEXT)");
    // The rows must exist from the start, since setting() updates and never inserts.
    for (const char* name : {"hostname", "lineconsole_pass", "enable_password", "secret_password"})
        app.db.exec("INSERT INTO routervariables_def VALUES (?1, 'nill', 'nill', 'nill', 'nill', 'nill', 'nill')",
                    {std::string(name)});
    app.state.session.router_sim_mode = mode == "router";
    app.state.session.switch_sim_mode = mode == "switch";

    // The lambdas hold this, so a rig must not be moved or copied once it is built.
    services.interpret = [this](App& a) { interp(a); };
    services.reset_default_lab = [this](App& a) {
        ++calls.reset_default_lab;
        SimState& s = a.state;
        if (s.session.switch_sim_mode) {
            s.device.current_device = s.device.current_hostname = "2950";
            s.device.device_kind = kSwitch;
        } else {
            s.device.current_device = s.device.current_hostname = "R1";
            s.device.device_kind = kRouter;
        }
        s.device.home_device = s.device.current_device;
        s.device.home_hostname = s.device.current_hostname;
    };
    services.renew_session_tables = [this](App& a) {
        ++calls.renew_tables;
        calls.renew_in_transaction = a.db.in_transaction();
    };
    services.clear_network = [this](App&) { ++calls.clear_network; };
    app.hooks.handlers.isdn_l2_state_update = [this](App&) { ++calls.isdn; };
    app.hooks.handlers.frame_l2_state_update = [this](App&) { ++calls.frame; };
    services.reload_network = [this](App&, const std::string& path) { calls.reloads.push_back(path); };
}

// A column name cannot be a bound parameter, so Db::ident puts it into the SQL text, while value
// and name are bound. A name without a row changes nothing and raises no error.
void ConsoleRig::setting(const std::string& device, const std::string& name, const std::string& value) {
    app.db.exec("UPDATE routervariables_def SET " + Db::ident(device) + " = ?1 WHERE Config_Variable = ?2",
                {value, name});
}

void ConsoleRig::load() {
    // Replaces an earlier Console, while the App with its database stays the same object.
    con = std::make_unique<console::Console>(app);
    con->load();
}

// Loading waits for the first keys, so a test can write settings before it. The whole script is
// parsed before the first press, so a script error leaves no key pressed.
void ConsoleRig::keys(std::string_view script) {
    if (!con) load();
    for (const console::Key& k : console::parse_key_script(script)) con->press(k);
}

}  // namespace velmora::test
