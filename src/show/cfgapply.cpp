#include "show/cfgapply.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "common/devsettings.h"
#include "common/marker.h"
#include "common/routesource.h"
#include "common/secret.h"
#include "common/text.h"
#include "show/runcfg.h"

namespace velmora {

namespace {

std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto nl = text.find('\n', start);
        std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        out.emplace_back(line);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return out;
}

bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// The frame of the texts: lines that hold no statement.
bool frame_line(std::string_view line) {
    static constexpr std::array<std::string_view, 18> kFrame = {
        kConfigTextFirstLine, "version 12.0", "Version 12.0", "Version 12.1", "service timestamps debug uptime",
        "service timestamps log uptime", "no service password-encryption", "Building configuration...",
        "Current configuration:", "ip subnet - zero", "no ip directed-broadcast", "no fair - queue", "ip classless",
        "no ip http server", "no scheduler allocate", "End", "no service pad", "spanning-tree extend system-id"};
    for (auto f : kFrame)
        if (line == f) return true;
    return false;
}

// Statements that stand at the global level, whatever mode the lines
// before them opened.
bool global_line(std::string_view line) {
    static constexpr std::array<std::string_view, 21> kGlobal = {
        "interface ",          "router ",         "line ",         "hostname ",         "ip route ",
        "access-list ",        "ip nat pool ",    "ip nat inside source ", "ip nat outside source ", "ip dhcp ",
        "banner ",             "enable ",         "ipv6 router ",  "route-map ",        "ip access-list ",
        "no cdp run",          "ipv6 unicast-routing", "vtp ",     "ip default-gateway ", "vlan ",
        "spanning-tree vlan "};
    for (auto g : kGlobal)
        if (starts_with(line, g) || line == trim(g)) return true;
    return false;
}

bool unset_value(std::string_view v) {
    v = trim(v);
    return v.empty() || iequals(v, "Not Set") || iequals(v, "unassigned") || iequals(v, marker::unassigned) ||
           iequals(v, marker::nothing) || iequals(v, marker::not_applicable);
}

// "banner motd ^Ctext^C" as the texts list it, typed with a delimiter the
// text does not hold.
std::optional<std::string> banner_statement(std::string_view line) {
    constexpr std::string_view kHead = "banner motd ^C";
    if (!starts_with(line, kHead) || line.size() < kHead.size() + 2 || line.substr(line.size() - 2) != "^C")
        return std::nullopt;
    const std::string_view text = line.substr(kHead.size(), line.size() - kHead.size() - 2);
    for (char d : std::string_view("#$%&*~|@!"))
        if (text.find(d) == std::string_view::npos) return "banner motd " + std::string(1, d) + std::string(text) + d;
    return std::nullopt;
}

class Applier {
public:
    Applier(App& app, const std::string& device) : app_(app), device_(device) {}

    void run(const std::vector<std::string>& lines) {
        SimState& st = app_.state;
        st.mode.current_prompt = "(config)#";
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string line(trim(lines[i]));
            if (line.empty() || frame_line(line)) continue;
            if (line == "!") {
                to_global();
                continue;
            }
            // The address and its mask stand on two lines of the block.
            auto paired = [&](std::string_view first, std::string_view second, std::string_view joint) {
                if (!starts_with(line, first) || i + 1 >= lines.size() || !starts_with(trim(lines[i + 1]), second))
                    return false;
                const std::string address(trim(line.substr(first.size())));
                const std::string mask(trim(trim(lines[i + 1]).substr(second.size())));
                ++i;
                if (!unset_value(address) && !unset_value(mask))
                    type(std::string(first) + address + std::string(joint) + mask);
                return true;
            };
            if (paired("ip address ", "mask address ", " ") || paired("ipv6 address ", "ipv6 mask address ", "/"))
                continue;
            if (line == "description" || line == "mask address" || line == "ipv6 mask address") continue;
            if (starts_with(line, "enable secret 5 ")) {
                const std::string digest(trim(line.substr(16)));
                to_global();
                if (is_secret_digest(digest)) set_setting(app_, device_, "secret_password", digest);
                continue;
            }
            if (starts_with(line, "Password ")) {
                type("password " + line.substr(9));
                continue;
            }
            if (auto banner = banner_statement(line)) {
                to_global();
                type(*banner);
                continue;
            }
            if (global_line(line)) to_global();
            if (starts_with(line, "interface ")) {
                type(line);
                if (st.mode.current_prompt == "(config-if)#" || st.mode.current_prompt == "(config-subif)#")
                    open_interface_ = st.mode.current_interface;
                continue;
            }
            if (line == "shutdown" && !open_interface_.empty()) interface_shut_ = true;
            const std::string interface_name = open_interface_;
            // An access list is bound once the lists the text holds are in.
            if (!interface_name.empty() && starts_with(line, "ip access-group ")) {
                later_.emplace_back(interface_name, line);
                continue;
            }
            if (type(line)) continue;
            if (!st.line.cmd_found && st.mode.current_prompt != "(config)#") {
                // A statement of the global level after a section's lines.
                to_global();
                if (type(line)) continue;
            }
            // A statement of an interface that names what the text sets up
            // later (an access list bound before the list is listed): tried
            // again once the whole text is in.
            if (!interface_name.empty()) later_.emplace_back(interface_name, line);
        }
        to_global();
        for (const auto& [interface_name, line] : later_) {
            type("interface " + interface_name);
            open_interface_ = st.mode.current_interface;
            interface_shut_ = true;  // its block was brought up already
            type(line);
            to_global();
        }
    }

    // Takes back every statement of `current` (the device's text as it
    // runs now) that `saved` does not hold, so that the saved text, read
    // after this, leaves the device with exactly what was saved. A section
    // that the saved text lacks goes whole where a device removes it whole
    // (a routing process, a pool), and so does every access list; an
    // interface or a line loses its lines one by one. The hostname is left
    // to the saved text.
    void take_back(const std::vector<std::string>& current, const std::vector<std::string>& saved) {
        const auto kept = statements_of(saved);
        auto in_saved = [&](const Statement& s) {
            return std::find(kept.begin(), kept.end(), s) != kept.end();
        };
        auto section_in_saved = [&](const std::string& head) {
            return std::any_of(kept.begin(), kept.end(), [&](const Statement& s) { return iequals(s.section, head); });
        };
        std::vector<std::string> removed_sections;
        for (const Statement& s : statements_of(current)) {
            // A list gains every line typed into it, a line it holds as
            // well: each list goes whole and the saved text builds it anew.
            if (s.section.empty() && starts_with(s.line, "access-list ")) {
                const std::string list = s.line.substr(0, s.line.find(' ', 12));
                if (std::find(removed_sections.begin(), removed_sections.end(), list) != removed_sections.end())
                    continue;
                removed_sections.push_back(list);
                clear_mode();
                type("no " + list);
                continue;
            }
            if (starts_with(s.section, "ip access-list ")) {
                // Named lists are taken back by no typed line; the router
                // keeps them, their entries and their bindings in its rows.
                if (!named_lists_cleared_) {
                    named_lists_cleared_ = true;
                    if (const std::int64_t dev_no = rout_dev_no(app_, device_); dev_no != 0)
                        for (const char* table : {"Namd_Aclist", "Namd_Aclist_Det"})
                            if (app_.db.table_exists(table))
                                app_.db.exec(fmt::format("DELETE FROM {} WHERE ref_dev = ?1", table), {dev_no});
                }
                continue;
            }
            if (in_saved(s)) continue;
            if (s.section.empty()) {
                clear_mode();
                take_back_global(s.line);
                continue;
            }
            if (whole_section(s.section) && !section_in_saved(s.section)) {
                if (std::find(removed_sections.begin(), removed_sections.end(), s.section) != removed_sections.end())
                    continue;
                removed_sections.push_back(s.section);
                clear_mode();
                type("no " + s.section);
                continue;
            }
            if (s.line.empty()) continue;  // the section's head alone
            clear_mode();
            type(s.section);
            take_back_line(s.line);
        }
        clear_mode();
    }

private:
    // A statement of a configuration text: its section's head ("" at the
    // global level) and the statement, an address and its mask as one.
    struct Statement {
        std::string section;
        std::string line;
        bool operator==(const Statement& o) const { return iequals(section, o.section) && line == o.line; }
    };

    static bool whole_section(std::string_view head) {
        return starts_with(head, "router ") || starts_with(head, "ipv6 router ") || starts_with(head, "ip access-list ") ||
               starts_with(head, "ip dhcp pool ") || starts_with(head, "route-map ");
    }

    static bool section_head(std::string_view line) {
        return starts_with(line, "interface ") || starts_with(line, "line ") || whole_section(line) ||
               starts_with(line, "vlan ");
    }

    static std::vector<Statement> statements_of(const std::vector<std::string>& lines) {
        std::vector<Statement> out;
        std::string section;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string line(trim(lines[i]));
            if (line.empty() || frame_line(line)) continue;
            if (line == "!") {
                section.clear();
                continue;
            }
            if (starts_with(line, "ip address ") && i + 1 < lines.size() &&
                starts_with(trim(lines[i + 1]), "mask address ")) {
                const std::string address(trim(line.substr(11)));
                const std::string mask(trim(trim(lines[i + 1]).substr(13)));
                ++i;
                if (!unset_value(address) && !unset_value(mask))
                    out.push_back({section, "ip address " + address + " " + mask});
                continue;
            }
            if (starts_with(line, "ipv6 address ") && i + 1 < lines.size() &&
                starts_with(trim(lines[i + 1]), "ipv6 mask address ")) {
                const std::string address(trim(line.substr(13)));
                const std::string length(trim(trim(lines[i + 1]).substr(18)));
                ++i;
                if (!unset_value(address) && !unset_value(length))
                    out.push_back({section, "ipv6 address " + address + "/" + length});
                continue;
            }
            if (line == "description" || line == "mask address" || line == "ipv6 mask address") continue;
            if (section_head(line)) {
                section = line;
                out.push_back({section, ""});
                continue;
            }
            if (global_line(line) || starts_with(line, "banner ")) section.clear();
            out.push_back({section, line});
        }
        return out;
    }

    // The global statement taken back as a device takes it back.
    void take_back_global(const std::string& line) {
        if (starts_with(line, "hostname ")) return;
        if (starts_with(line, "banner motd")) {
            type("no banner motd");
            return;
        }
        if (starts_with(line, "enable secret")) {
            type("no enable secret");
            return;
        }
        if (starts_with(line, "enable password")) {
            type("no enable password");
            return;
        }
        take_back_words(line);
    }

    // A line of an interface, a line block or a process, in its mode.
    void take_back_line(const std::string& line) {
        if (line == "shutdown") return;  // the saved block names its own state
        if (starts_with(line, "ip address ")) {
            type("no ip address");
            return;
        }
        for (const char* word : {"description ", "Password ", "password ", "clock rate ", "bandwidth "}) {
            if (starts_with(line, word)) {
                type("no " + to_lower(std::string(trim(word))));
                return;
            }
        }
        take_back_words(line);
    }

    // "no" and the statement; a device that takes the statement back by
    // fewer words (an access list by its number) is given fewer.
    void take_back_words(const std::string& line) {
        std::vector<std::string> words;
        for (std::size_t p = 0; p < line.size();) {
            const auto b = line.find_first_not_of(' ', p);
            if (b == std::string::npos) break;
            const auto e = line.find(' ', b);
            words.push_back(line.substr(b, e == std::string::npos ? std::string::npos : e - b));
            p = e == std::string::npos ? line.size() : e;
        }
        for (std::size_t n = words.size(); n >= 1; --n) {
            std::string typed = "no";
            for (std::size_t k = 0; k < n; ++k) typed += " " + words[k];
            if (type(typed)) return;
        }
    }

    // Back to the global level without bringing anything up.
    void clear_mode() {
        open_interface_.clear();
        interface_shut_ = false;
        to_global();
    }

    // Types one statement in the current mode; true when the interpreter
    // took it.
    bool type(const std::string& line) {
        SimState& st = app_.state;
        st.line.output_text.clear();
        st.line.command_line = line;
        app_.hooks.console.interpret(app_);
        return st.line.cmd_found && st.line.cmd_accepted && !st.line.cmd_incomplete && !st.line.cmd_ambiguous;
    }

    // Back to the global level: an interface whose block named no shutdown
    // is brought up, and its line protocol follows its settings, as when
    // the learner leaves the interface.
    void to_global() {
        SimState& st = app_.state;
        const std::string& p = st.mode.current_prompt;
        if (!open_interface_.empty() && (p == "(config-if)#" || p == "(config-subif)#")) {
            if (!interface_shut_ && !starts_with(to_lower(open_interface_), "loopback")) type("no shutdown");
            const auto& h = app_.hooks.handlers;
            const bool sub = p == "(config-subif)#";
            if (st.device.device_kind != kSwitch) {
                if (st.mode.current_interface.find("IsdnBri") != std::string::npos && !sub && h.isdn_l2_state_update)
                    h.isdn_l2_state_update(app_);
                if ((sub || st.mode.current_interface.find("serial") != std::string::npos) && h.frame_l2_state_update)
                    h.frame_l2_state_update(app_);
            }
        }
        open_interface_.clear();
        interface_shut_ = false;
        st.mode.current_prompt = "(config)#";
        st.mode.config_prefix = marker::nothing;
        st.mode.current_interface.clear();
        st.mode.current_port.clear();
        st.mode.subinterface_number.clear();
        st.mode.router_protocol = RouteSource::none;
    }

    App& app_;
    const std::string& device_;
    std::string open_interface_;
    bool interface_shut_ = false;
    bool named_lists_cleared_ = false;
    std::vector<std::pair<std::string, std::string>> later_;
};

}  // namespace

std::string config_text_of_copy(std::string_view file_text) {
    const auto lines = lines_of(file_text);
    std::size_t first = 0;
    while (first < lines.size() && lines[first] != kConfigTextFirstLine) ++first;
    if (first == lines.size()) return {};
    std::size_t end = lines.size();
    // The line break that ends the file is no line of the text.
    if (end > first + 1 && lines[end - 1].empty()) --end;
    std::string out;
    for (std::size_t i = first; i < end; ++i) {
        if (i > first) out += "\r\n";
        out += lines[i];
    }
    return out;
}

bool is_config_text(std::string_view text) {
    const auto lines = lines_of(text);
    for (const auto& l : lines)
        if (l == kConfigTextFirstLine) return true;
    return false;
}

namespace {

// Reads `text` into `device`; with `replace`, what the device runs now and
// the text does not hold is taken back first.
bool read_config_text(App& app, const std::string& device, std::string_view text, bool replace) {
    if (!is_config_text(text) || !app.hooks.console.interpret) return false;
    SimState& st = app.state;
    const DeviceState device_before = st.device;
    const ModeState mode_before = st.mode;
    const LineState line_before = st.line;
    const std::string page_before = st.out.page_buffer;
    const bool pending_before = st.out.show_output_pending, paging_before = st.out.paging_active;

    st.device.current_device = device;
    st.device.current_hostname = get_setting(app, device, "hostname").value_or(device);
    Stmt d = app.db.prepare(R"(SELECT "index" FROM device WHERE Device_Name = ?1 ORDER BY rowid LIMIT 1)");
    d.bind(1, device);
    if (d.next()) st.device.device_kind = static_cast<int>(d.integer(0));
    st.device.current_dev_cat = st.device.device_kind == kSwitch ? "Switch" : "Router";

    Applier applier(app, device);
    if (replace) applier.take_back(lines_of(startup_config_text(app)), lines_of(text));
    applier.run(lines_of(text));

    // The console stays where it was; a hostname the text set is its prompt.
    const std::string hostname = get_setting(app, device, "hostname").value_or(device);
    st.device = device_before;
    if (iequals(st.device.current_device, device)) st.device.current_hostname = hostname;
    if (iequals(st.device.home_device, device)) st.device.home_hostname = hostname;
    st.mode = mode_before;
    st.line = line_before;
    st.out.page_buffer = page_before;
    st.out.show_output_pending = pending_before;
    st.out.paging_active = paging_before;
    return true;
}

}  // namespace

bool apply_config_text(App& app, const std::string& device, std::string_view text) {
    return read_config_text(app, device, text, false);
}

bool replace_config_text(App& app, const std::string& device, std::string_view text) {
    return read_config_text(app, device, text, true);
}

StartupConfigHooks::Saved saved_startup_configs(App& app) {
    StartupConfigHooks::Saved out;
    const std::string& table = app.state.tables.routervariables_table;
    if (!app.db.is_open() || !Db::valid_identifier(table) || !app.db.table_exists(table)) return out;
    for (const auto& column : app.db.column_names(table)) {
        if (iequals(column, "Config_Variable") || !Db::valid_identifier(column)) continue;
        const auto text = get_setting(app, column, kStartupConfigSetting);
        if (text && is_config_text(*text)) out.emplace_back(column, *text);
    }
    return out;
}

void restore_startup_configs(App& app, const StartupConfigHooks::Saved& saved) {
    const std::string& table = app.state.tables.routervariables_table;
    for (const auto& [device, text] : saved) {
        if (!has_device_column(app, device)) continue;
        if (!set_setting(app, device, kStartupConfigSetting, text) && Db::valid_identifier(table)) {
            app.db.exec(fmt::format("INSERT INTO {} (Config_Variable) VALUES (?1)", Db::ident(table)),
                        {std::string(kStartupConfigSetting)});
            set_setting(app, device, kStartupConfigSetting, text);
        }
        replace_config_text(app, device, text);
    }
}

bool copy_startup_to_running(App& app) {
    const std::string device = app.state.device.current_device;
    const auto text = get_setting(app, device, kStartupConfigSetting);
    if (!text || !is_config_text(*text)) return false;
    return apply_config_text(app, device, *text);
}

}  // namespace velmora
