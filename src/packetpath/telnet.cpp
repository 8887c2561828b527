// Telnet: the command, its reachability test and the session switch that
// moves the console onto the target; resume back onto a session's device.
#include <fmt/format.h>

#include "common/app.h"
#include "common/devsettings.h"
#include "common/marker.h"
#include "common/text.h"
#include "interfaces/interfaces.h"
#include "packetpath/console.h"
#include "packetpath/packetpath.h"
#include "rib/snapcache.h"

namespace velmora {

namespace {

constexpr const char* kUnrecognized = "% Unrecognized host or address, or protocol not running.";
constexpr const char* kNoPassword = "% Password required, but none set";
constexpr const char* kNoValue = "nill";

// The privilege the console has on the device it leaves for a session: a
// configuration mode (a do line) is privileged.
std::string origin_privilege(const SimState& st) {
    if (st.device.device_kind == kHost) return ":";
    return st.mode.current_prompt == ">" ? ">" : "#";
}

// Four parts between dots: the word is taken as an address.
bool dotted_quad_shape(const std::string& w) {
    std::size_t dots = 0;
    for (char c : w) dots += c == '.';
    return dots == 3;
}

// The hostname setting of a device column (found without regard to case).
std::string hostname_of(App& app, const NetworkSnapshot& net, const std::string& device) {
    for (const auto& [column, hostname] : net.hostnames)
        if (iequals(column, device)) return hostname;
    return get_setting(app, device, "hostname").value_or("");
}

}  // namespace

std::string telnet_target_column(App& app, const NetworkSnapshot& net, const std::string& typed) {
    std::string name = typed;
    if (dotted_quad_shape(typed)) {
        std::string owner;
        if (const InterfaceRow* r = net.route.by_ip(typed)) {
            owner = r->dev_name;
        } else {
            for (const auto& [column, hostname] : net.hostnames) {
                auto it = net.mgmt_address.find(column);
                if (it != net.mgmt_address.end() && it->second && *it->second == typed) {
                    owner = column;
                    break;
                }
            }
        }
        if (!owner.empty()) name = hostname_of(app, net, owner);
    }
    if (name.empty()) return {};
    return device_by_hostname(net, name);
}

void telnet_session_open(App& app, const NetworkSnapshot& net, const std::string& column) {
    SimState& st = app.state;
    const std::string password = get_setting(app, column, "linevty_pass").value_or(kNoValue);
    const std::string hostname = hostname_of(app, net, column);
    const int kind = net.device_kind_of(column);
    // The vty lines of a router or switch without a password take no login:
    // the connection is closed at once and nothing is recorded.
    if (kind != kHost && password == kNoValue) {
        pp::output_text(st) = std::string(kNoPassword) + "\r\n\r\n[Connection to " + hostname + " closed by foreign host]";
        return;
    }
    pp::telnet_origins(st).push_back({pp::console_device(st), pp::current_hostname(st), pp::console_kind(st),
                                      origin_privilege(st), column, hostname});
    pp::home_hostname(st) = pp::current_hostname(st);
    pp::home_device(st) = pp::console_device(st);
    pp::current_device(st) = column;
    pp::current_hostname(st) = hostname;

    if (kind != kNoDevice) pp::device_kind(st) = kind;
    // A host answers at ":"; a router or switch starts in user mode once its
    // vty password is given.
    std::string& prompt = pp::current_prompt(st);
    prompt = pp::console_kind(st) == kHost ? ":" : ">";

    if (password != kNoValue) {
        pp::PasswordPrompt p = pp::password_prompt(st);
        p.expected = password;
        p.expected_length = static_cast<int>(password.size());
        p.start_prompt = "password:";
        p.login_pending = true;
        p.typed.assign(password.size() + 1, std::string());
        p.typed_count = 0;
        p.telnet_prompt = true;
    }

    // A device keeps its session number while it holds one. A network file
    // that leaves the setting out holds none.
    auto free = [](const std::optional<std::string>& v) { return !v || v->empty() || *v == kNoValue; };
    if (free(get_setting(app, column, "telnetsession_id"))) {
        const int number = ++pp::telnet_session_count(st);
        set_setting(app, column, "telnetsession_id", std::to_string(number));
    }
    // The home device lists the target in its first free slot of three.
    const std::string& home = pp::home_device(st);
    const char* slots[] = {"telneted_host1", "telneted_host2", "telneted_host3"};
    for (const char* slot : slots)
        if (get_setting(app, home, slot) == std::optional<std::string>(column)) return;
    for (const char* slot : slots)
        if (free(get_setting(app, home, slot))) {
            set_setting(app, home, slot, column);
            return;
        }
}

bool telnet_reachable(App& app, const NetworkSnapshot& net, const RouteTables& routes, const std::string& address,
                      const std::string& column) {
    const bool found = reach_address(app, net, routes, address, PacketKind::telnet).reached;
    if (found) telnet_session_open(app, net, column);
    return found;
}

void cmd_telnet(App& app, const std::string& target) {
    const auto kept = begin_test(app);
    // The session goes to the device named or owning the address; an
    // address no device owns opens nothing.
    const std::string column = target.empty() ? std::string() : telnet_target_column(app, kept->net, target);
    if (!column.empty()) {
        const std::vector<std::string> addresses = target.find('.') != std::string::npos
                                                       ? std::vector<std::string>{target}
                                                       : device_addresses(kept->net, column);
        for (const std::string& a : addresses)
            if (telnet_reachable(app, kept->net, kept->routes, a, column)) break;
    }
    // A failure leaves the console where it was, in the mode it was in.
    if (!app.state.path.reachable) pp::output_text(app.state) = kUnrecognized;
    end_test(app);
}

void cmd_resume(App& app, const std::string& word) {
    SimState& st = app.state;
    if (word.empty()) return;
    const std::string& table = st.tables.routervariables_table;
    if (!Db::valid_identifier(table) || !app.db.table_exists(table)) return;

    // Session numbers and hostnames by device column (the working columns
    // only in the default lab's table).
    struct Cell {
        std::string column, value;
        bool session;
    };
    std::vector<Cell> cells;
    std::vector<std::pair<std::string, std::string>> sessions, hostnames;
    {
        Stmt s = app.db.prepare(fmt::format(
            "SELECT * FROM {} WHERE Config_Variable IN ('telnetsession_id', 'hostname') ORDER BY rowid", Db::ident(table)));
        const bool loaded = st.tables.loaded_network_current();
        while (s.next()) {
            const bool session = iequals(s.is_null(0) ? std::string() : s.text(0), "telnetsession_id");
            for (int c = loaded ? 1 : 2; c < s.column_count(); c += loaded ? 1 : 2)
                cells.push_back({s.column_name(c), s.is_null(c) ? std::string() : s.text(c), session});
        }
    }
    auto session_of = [&](const std::string& column) -> std::string {
        for (const Cell& c : cells)
            if (c.session && c.column == column) return c.value;
        return {};
    };
    auto hostname_of_column = [&](const std::string& column) -> std::optional<std::string> {
        for (const Cell& c : cells)
            if (!c.session && c.column == column) return c.value;
        return std::nullopt;
    };
    for (const Cell& c : cells) {
        if (c.value.empty() || c.value != word || (c.session && c.value == kNoValue)) continue;
        // A hostname leads only to a device that holds a session.
        if (!c.session) {
            const std::string number = session_of(c.column);
            if (number.empty() || number == kNoValue) continue;
        }
        auto hostname = hostname_of_column(c.column);
        if (!hostname) return;  // no hostname row: nothing changes
        pp::telnet_origins(st).push_back({pp::console_device(st), pp::current_hostname(st), pp::console_kind(st),
                                          origin_privilege(st), c.column, *hostname});
        pp::current_device(st) = c.column;
        pp::current_hostname(st) = *hostname;
        if (auto kind = app.db.scalar_int("SELECT \"index\" FROM device WHERE Device_Name = ?1 ORDER BY rowid LIMIT 1",
                                          {c.column}))
            pp::device_kind(st) = static_cast<int>(*kind);
        pp::output_text(st) = kNoValue;
        pp::current_prompt(st) = ">";
        return;
    }
}

}  // namespace velmora
