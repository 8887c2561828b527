// Static entries of the MAC address table, sticky secure addresses, and
// port security as configured and as frames met it.
#include <fmt/format.h>

#include "common/devsettings.h"
#include "common/text.h"
#include "rib/snapshot.h"
#include "show/show.h"
#include "switching/switching.h"

namespace velmora {

namespace {

// The number under which a switch's sticky addresses are kept (as
// switch_key, for any device).
std::int64_t key_of(App& app, const std::string& device) {
    const auto& st = app.state;
    if (Db::valid_identifier(st.tables.rout_dev_table)) {
        auto n = app.db.scalar_int(fmt::format("SELECT dev_no FROM {} WHERE dev_name = ?1 ORDER BY rowid LIMIT 1",
                                               Db::ident(st.tables.rout_dev_table)),
                                   {device});
        if (n) return *n;
    }
    return app.db.scalar_int("SELECT \"index\" FROM device WHERE Device_Name = ?1 ORDER BY rowid LIMIT 1", {device})
        .value_or(0);
}

// A port's view from its stored settings (blanks trimmed), its sticky
// addresses and what frames met there; nothing without port security.
std::optional<SecurePortView> secure_port_view(App& app, const std::string& device, int p,
                                               const PortSecuritySettings& settings,
                                               std::vector<std::string> sticky) {
    if (!iequals(settings.security, "enable")) return std::nullopt;
    SecurePortView v;
    v.port = p;
    if (auto m = small_number(settings.maximum); m && *m > 0) v.maximum = *m;
    v.mode = to_lower(settings.violation_mode);
    if (v.mode != "restrict" && v.mode != "protect") v.mode = "shutdown";
    v.addresses = std::move(sticky);
    const auto& met = app.state.net.secure_ports;
    if (auto it = met.find(secure_port_key(device, p)); it != met.end()) {
        v.addresses.insert(v.addresses.end(), it->second.learned.begin(), it->second.learned.end());
        v.violations = it->second.violations;
        v.err_disabled = it->second.err_disabled;
    }
    return v;
}

// The number under which the snapshot's switch keeps its sticky addresses
// (as key_of).
std::int64_t key_in(const NetworkSnapshot& net, const std::string& device) {
    if (auto n = net.dev_no_of(device)) return *n;
    return net.device_kind_of(device);
}

std::string action_text(const std::string& mode) {
    if (mode == "restrict") return "Restrict";
    if (mode == "protect") return "Protect";
    return "Shutdown";
}

}  // namespace

std::string secure_port_key(std::string_view device, int port) {
    return NetworkState::secure_port_key(device, fmt::format("0/{}", port));
}

std::optional<SecurePortView> secure_port_of(App& app, const std::string& device, int p) {
    auto setting = [&](const char* what) -> std::string {
        const std::string v = get_setting(app, device, fmt::format("FastEthernet0/{}_{}", p, what)).value_or(std::string());
        return std::string(trim(v));
    };
    const PortSecuritySettings settings{setting("security"), setting("secmax"), setting("secviolatmode")};
    if (!iequals(settings.security, "enable")) return std::nullopt;
    std::vector<std::string> sticky;
    Stmt s = app.db.prepare(
        "SELECT mac_addr FROM port_security WHERE port = ?1 AND (ref_dev = ?2 OR ref_dev IS NULL) ORDER BY rowid");
    s.bind(1, fmt::format("0/{}", p)).bind(2, key_of(app, device));
    while (s.next())
        if (!s.is_null(0)) sticky.push_back(s.text(0));
    return secure_port_view(app, device, p, settings, std::move(sticky));
}

std::vector<SecurePortView> secure_ports_of(App& app, const std::string& device) {
    std::vector<SecurePortView> out;
    for (int p = 1; p <= 12; ++p)
        if (auto v = secure_port_of(app, device, p)) out.push_back(std::move(*v));
    return out;
}

bool port_security_admits(App& app, const NetworkSnapshot& net, const std::string& device,
                          const std::string& interface_name) {
    const InterfaceRow* link = nullptr;
    for (const InterfaceRow* r : net.route.of_device(device))
        if (iequals(r->int_name, interface_name)) {
            link = r;
            break;
        }
    if (!link || net.device_kind_of(link->next_hop_devname) != kSwitch) return true;
    const std::string& port_name = link->next_hop_intname;
    const auto slash = port_name.rfind('/');
    const auto number = slash == std::string::npos ? std::nullopt : small_number(port_name.substr(slash + 1));
    if (!number || *number < 1 || *number > 12) return true;
    const std::string& sw = link->next_hop_devname;
    // An err-disabled port carries nothing, whatever its security now.
    if (app.state.net.port_err_disabled(sw, fmt::format("0/{}", *number))) return false;
    // The port as the snapshot of the network holds it.
    const PortSecuritySettings settings = net.port_security_of(sw, *number);
    if (!iequals(settings.security, "enable")) return true;
    std::vector<std::string> sticky;
    const std::string port_text = fmt::format("0/{}", *number);
    const std::int64_t key = key_in(net, sw);
    for (const StickyAddress& a : net.sticky_addresses)
        if (iequals(a.port, port_text) && (a.any_switch || a.ref_dev == key)) sticky.push_back(a.mac_addr);
    const std::optional<SecurePortView> secure = secure_port_view(app, sw, *number, settings, std::move(sticky));
    if (!secure) return true;
    const SecurePortView& port = *secure;
    auto& met = app.state.net.secure_ports[secure_port_key(sw, *number)];

    // The sender: the interface's MAC address, or the interface itself when
    // it has none.
    std::string mac = link->mac_addr;
    if (mac.empty() || mac == marker::unassigned) mac = to_lower(device) + " " + to_lower(interface_name);
    for (const auto& a : port.addresses)
        if (iequals(a, mac)) return true;
    if (static_cast<int>(port.addresses.size()) < port.maximum) {
        met.learned.push_back(mac);
        return true;
    }
    // A violation: protect drops quietly, restrict counts it, shutdown
    // counts it and err-disables the port. One line counts once however
    // many searches it runs.
    if (port.mode != "protect" && met.counted_line != app.state.line.serial) {
        ++met.violations;
        met.counted_line = app.state.line.serial;
    }
    if (port.mode == "shutdown") met.err_disabled = true;
    return false;
}

void show_switch_port_security(App& app, ShowRun& run) {
    const auto ports = secure_ports_of(app, app.state.device.current_device);
    const char* label = run.model == "2970G-24T" ? "Gi0/" : run.model == "1912" ? "Et0/" : "Fa0/";
    const std::string rule(75, '-');
    ScratchOutput& out = run.scratch;
    out.open();
    out.print("Secure Port  MaxSecureAddr  CurrentAddr  SecurityViolation  Security Action");
    out.print("                (Count)       (Count)          (Count)");
    out.print(rule);
    std::size_t beyond_one = 0;
    for (const auto& p : ports) {
        out.print(fmt::format("{:>11}{:>15}{:>13}{:>19}{:>17}", label + std::to_string(p.port), p.maximum,
                              p.addresses.size(), p.violations, action_text(p.mode)));
        if (p.addresses.size() > 1) beyond_one += p.addresses.size() - 1;
    }
    out.print(rule);
    out.print(fmt::format("Total Addresses in System (excluding one mac per port)     : {}", beyond_one));
    out.print("Max Addresses limit in System (excluding one mac per port) : 6272");
}

void cmd_mac_address_table_static(App& app, const LineWords& words) {
    // mac-address-table static MAC vlan N interface TYPE SLOT/PORT
    const auto& typed = words.typed;
    if (typed.size() < 8) return;
    auto vlan = small_number(typed[4]);
    if (!vlan) return;
    // The address is kept as the table lists it, in lower case however typed.
    app.db.exec("INSERT INTO mac_addr (vla_num, mac_addr, type, ports) VALUES (?1, ?2, 'static', ?3)",
                {std::int64_t{*vlan}, to_lower(typed[2]), typed[7]});
}

void cmd_port_security_sticky_mac(App& app, const LineWords& words) {
    // switchport port-security mac-address sticky MAC
    const auto& typed = words.typed;
    if (typed.size() < 5) return;
    app.db.exec("INSERT INTO port_security (port, mac_addr, ref_dev) VALUES (?1, ?2, ?3)",
                {app.state.mode.current_port, to_lower(typed[4]), switch_key(app)});
}

void cmd_no_port_security(App& app, const std::vector<std::string>& settings, const std::string& device_column) {
    const std::string& table = app.state.tables.routervariables_table;
    if (Db::valid_identifier(device_column) && Db::valid_identifier(table)) {
        const std::string sql = fmt::format("UPDATE {} SET {} = ?1 WHERE Config_Variable = ?2", Db::ident(table),
                                            Db::ident(device_column));
        for (const auto& name : settings) {
            auto underscore = name.find('_');
            if (underscore == std::string::npos) continue;
            std::string suffix;
            for (char c : name.substr(underscore + 1))
                if (c != '_') suffix += c;
            Value value;
            if (suffix == "security") value = std::string("disable");
            else if (suffix == "secmax") value = std::int64_t{1};
            else if (suffix == "secviolatmode") value = std::string("shutdown");
            else continue;
            app.db.exec(sql, {value, name});
        }
    }
    // The port's sticky addresses on this switch; rows from files that name
    // no switch go whatever switch they came from.
    app.db.exec("DELETE FROM port_security WHERE port = ?1 AND (ref_dev = ?2 OR ref_dev IS NULL)",
                {app.state.mode.current_port, switch_key(app)});
    // What frames met at the port goes with its security; an err-disabled
    // port stays so until shutdown and no shutdown.
    auto& met = app.state.net.secure_ports;
    if (auto it = met.find(NetworkState::secure_port_key(app.state.device.current_device, app.state.mode.current_port));
        it != met.end()) {
        if (it->second.err_disabled)
            it->second = NetworkState::SecurePort{{}, 0, true, 0};
        else
            met.erase(it);
    }
}

}  // namespace velmora
