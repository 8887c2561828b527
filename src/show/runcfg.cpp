/*
 * Builds the configuration texts of routers and switches, the switch interface, CDP, protocol and
 * controller shows, and the text that write memory stores. Values come from a DeviceView of the
 * console device, from direct queries and from the statements router_statements collects. The show
 * functions print into the scratch output of the run, while the startup text is returned as a
 * string and saved as a setting. The running and startup texts share the security lines, the IPv6
 * lookup and the router line block, so a change to one of those helpers alters both.
 */
#include "show/runcfg.h"

#include <crypt.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <utility>

#include "common/devsettings.h"
#include "common/routesource.h"
#include "common/secret.h"
#include "common/sha256.h"
#include "common/ipv4.h"
#include "common/text.h"
#include "show/cfgapply.h"
#include "show/cfgtext.h"
#include "show/devview.h"
#include "show/lookups.h"
#include "show/show_internal.h"
#include "show/template.h"

namespace velmora {

namespace {

constexpr const char* kCrLf = "\r\n";

// The value followed by blanks up to `width`; a wider value keeps one blank
// after it so that the columns never run together.
std::string column(std::string_view value, std::size_t width) {
    std::string out(value);
    // "R2" in a width of 15 gets 13 blanks; a value of 15 characters or more gets one. The
    // comparison comes before the subtraction because the sizes are unsigned and would wrap.
    out.append(value.size() < width ? width - value.size() : 1, ' ');
    return out;
}

// IPv6 address and mask of an interface of device `dev_no`; "Not Set" for
// both when it has none.
std::pair<std::string, std::string> ipv6_of(App& app, const std::string& int_name, std::int64_t dev_no) {
    // Rows holding 'UA' are filtered out in the query, so a later row with a real address can
    // still be the one found.
    Stmt& s = app.db.cached(
        "SELECT ip_fulladd, subnet_mask FROM IPV_Info WHERE int_name = ?1 AND ref = ?2 AND ip_fulladd <> 'UA' "
        "ORDER BY rowid LIMIT 1");
    ResetOnExit done{s};
    s.bind(1, int_name);
    s.bind(2, dev_no);
    if (!s.next()) return {"Not Set", "Not Set"};
    return {s.text(0), s.text(1)};
}

// A column the row set lacks reads as empty text, so the caller prints an empty value instead of
// indexing outside the row.
std::string value_of(const RowSet& rows, const std::vector<std::string>& row, std::string_view name) {
    const int c = rows.column(name);
    return c < 0 ? std::string() : row[static_cast<std::size_t>(c)];
}

// Breaks go between the lines and not after the last one, so callers that append more text add
// their own break first.
std::string join_crlf(std::initializer_list<std::string_view> lines) {
    std::string out;
    bool first = true;
    for (auto l : lines) {
        if (!first) out += kCrLf;
        first = false;
        out += l;
    }
    return out;
}

bool password_set(const std::string& p) { return p != marker::nothing; }

// An interface without an address reads "unassigned", as in the interface
// brief, never the stored marker.
std::string address_text(std::string v) {
    if (v == marker::unassigned || v == marker::not_applicable) return "unassigned";
    return v;
}

// A setting of the console device, "" when it is not set.
std::string set_value(DeviceView& dev, std::string_view name) {
    const auto s = dev.setting(name);
    if (s.kind != DeviceView::Setting::Found) return {};
    const std::string& v = s.value;
    // The different ways of storing "no value" are folded into empty text here, which leaves the
    // callers a single empty() test.
    if (v.empty() || v == marker::nothing || v == marker::unassigned || v == "unassigned") return {};
    return v;
}

}  // namespace

// ------------------------------------------- passwords, secret and banner

std::string enable_secret_digest(std::string_view device, std::string_view secret) {
    static constexpr char kSaltChars[] = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // The salt comes from the device and the secret and not from a random source, so the same pair
    // gives the same digest line each time the configuration is listed. The line break between the
    // two parts marks where one ends.
    const std::string seed = sha256_hex(std::string(device) + '\n' + std::string(secret));
    std::string setting = "$1$";
    // Two hex digits of the hash make one salt character, so the first eight digits are used. The
    // pair "a7" is 167, and 167 % 64 is 39, which picks "b" from the 64 characters.
    for (std::size_t i = 0; i < 4; ++i) {
        const int v = std::stoi(seed.substr(i * 2, 2), nullptr, 16);
        setting += kSaltChars[v % 64];
    }
    setting += '$';
    // crypt_r writes its result into this local structure, so out is valid only while it lives.
    // The return below copies the text into a string in time.
    crypt_data data{};
    const char* out = crypt_r(std::string(secret).c_str(), setting.c_str(), &data);
    // A library without the MD5 form answers "*" or nothing: the line then
    // holds no digest rather than the secret.
    if (!out || out[0] != '$') return "5 " + setting;
    return std::string("5 ") + out;
}

// Returns no value for a name that is not one of the four fields, and empty text for a known field
// that is not configured. Callers that pass a fixed known name rely on this and read the result
// without testing the optional.
std::optional<std::string> security_config_field(App& app, std::string_view name) {
    const bool enable = name == "enable_lines", banner = name == "banner_line", con = name == "con_password",
               vty = name == "vty_password";
    // switch_field offers its names here first, so a foreign name leaves before a device view is
    // made.
    if (!enable && !banner && !con && !vty) return std::nullopt;
    DeviceView dev(app, app.state.device.current_device);
    std::string out;
    auto add = [&](const std::string& l) {
        if (!out.empty()) out += kCrLf;
        out += l;
    };
    if (enable) {
        const std::string secret = set_value(dev, "secret_password");
        const std::string password = set_value(dev, "enable_password");
        // The secret is kept as its digest, listed as it is; one kept in
        // clear (a settings table written before) is never listed as such.
        if (is_secret_digest(secret)) add("enable secret 5 " + secret);
        else if (!secret.empty()) add("enable secret " + enable_secret_digest(app.state.device.current_device, secret));
        if (!password.empty()) add("enable password " + password);
    } else if (banner) {
        const std::string text = set_value(dev, "banner_motd");
        // The characters ^ and C are written on both sides as the delimiter of the banner text.
        if (!text.empty()) add("banner motd ^C" + text + "^C");
    } else if (con) {
        const std::string password = set_value(dev, "lineconsole_pass");
        // The login line goes with the password: without a password the console gets neither.
        if (!password.empty()) {
            add(" password " + password);
            add(" login");
        }
    } else {
        const std::string password = set_value(dev, "linevty_pass");
        if (!password.empty()) add(" password " + password);
    }
    return out;
}

// ------------------------------------------------------------ router text

std::int64_t rout_dev_no(App& app, std::string_view device) {
    // The number is read from the first column of the row, so this table must keep it there. 0
    // stands for a device without a row, and callers test for it.
    Stmt& s = app.db.cached(fmt::format("SELECT * FROM {} WHERE dev_name = ?1 ORDER BY rowid LIMIT 1",
                                        Db::ident(app.state.tables.rout_dev_table)));
    ResetOnExit done{s};
    s.bind(1, device);
    return s.next() ? s.integer(0) : 0;
}

// Statements come back in the order they were stored, because the query sorts by rowid. The
// protocol is matched by its letter.
std::vector<NetworkStatement> network_statements_of(App& app, std::int64_t dev_no, RouteSource protocol) {
    std::vector<NetworkStatement> out;
    Stmt& s = app.db.cached(
        "SELECT rowid, network, wildcard, area_num FROM router_network WHERE dev_no = ?1 AND nw_protocol = ?2 "
        "ORDER BY rowid");
    ResetOnExit done{s};
    s.bind(1, dev_no);
    s.bind(2, letter_of(protocol));
    while (s.next()) {
        NetworkStatement st;
        st.rowid = s.integer(0);
        st.network = s.text(1);
        st.wildcard = s.text(2);
        // The area stays empty for NULL, which keeps "no area" apart from area 0.
        if (!s.is_null(3)) st.area = s.integer(3);
        out.push_back(std::move(st));
    }
    return out;
}

std::vector<NetworkStatement> network_statements(App& app, std::string_view device, RouteSource protocol) {
    const std::int64_t dev_no = rout_dev_no(app, device);
    // Without a device number there is nothing to look up, and the list is empty.
    if (dev_no == 0) return {};
    return network_statements_of(app, dev_no, protocol);
}

std::string network_statement_text(const NetworkStatement& statement) {
    std::string out = statement.network;
    if (!statement.wildcard.empty()) out += " " + statement.wildcard;
    if (statement.area) out += fmt::format(" area {}", *statement.area);
    return out;
}

// Takes the first stored number of the device; 0 means that it has none.
std::int64_t eigrp_as_by_dev_no(App& app, std::int64_t dev_no) {
    Stmt& s = app.db.cached("SELECT As_Num FROM eigrp_asnum WHERE dev_no = ?1 ORDER BY rowid LIMIT 1");
    ResetOnExit done{s};
    s.bind(1, dev_no);
    return s.next() ? s.integer(0) : 0;
}

namespace {

// Takes the statements from the caller, so that show_running_config_router collects them once and
// uses them both here and for its other sections. The text ends with a line break after each line
// written here.
std::string interface_blocks(App& app, const RouterStatements& statements) {
    const std::int64_t dev_no = rout_dev_no(app, app.state.device.current_device);
    DeviceView dev(app, app.state.device.current_device);
    const RowSet& rows = dev.interfaces();
    std::string out;
    for (const auto& row : rows.rows) {
        const std::string name = value_of(rows, row, "int_name");
        // IPv6 values are kept in a table of their own under the routing device number, so they
        // are looked up by interface name and that number and not read from the row.
        const auto [v6, v6mask] = ipv6_of(app, name, dev_no);
        out += "interface " + name + kCrLf;
        out += "ip address " + address_text(value_of(rows, row, "ip_address")) + kCrLf;
        out += "mask address " + address_text(value_of(rows, row, "mask_address")) + kCrLf;
        out += "ipv6 address " + v6 + kCrLf;
        out += "ipv6 mask address " + v6mask + kCrLf;
        out += "description " + value_of(rows, row, "description") + kCrLf;
        // The interface's own statement lines come before its subinterfaces, so that the lines
        // stay under the interface heading they belong to.
        out += crlf_lines(statements.interface_lines(name));
        out += statements.subinterface_text(name);
    }
    return out;
}

}  // namespace

// Collects the statements itself, for callers that want the interface part alone.
std::string running_config_interfaces(App& app) {
    return interface_blocks(app, router_statements(app, app.state.device.current_device));
}

std::string running_config_router_rip(App& app) { return rip_section(app, app.state.device.current_device); }

std::string running_config_router_eigrp(App& app) { return eigrp_section(app, app.state.device.current_device); }

std::string running_config_router_ospf(App& app) { return ospf_section(app, app.state.device.current_device); }

std::string router_line_block(App& app) {
    // The three line passwords (lineconsole_pass, lineaux_pass, linevty_pass)
    // through one view of the device's settings.
    DeviceView dev(app, app.state.device.current_device);
    const std::string console = dev.setting("lineconsole_pass").value;
    const std::string aux = dev.setting("lineaux_pass").value;
    const std::string vty = dev.setting("linevty_pass").value;
    // The text starts and ends without a line break, and the caller supplies the breaks around it.
    // With just a console password "x" it reads "line cons 0", "Password x", "login", "line aux
    // 0", "line vty 0 4".
    std::string out = "line cons 0";
    if (password_set(console)) out += std::string(kCrLf) + "Password " + console + kCrLf + "login";
    out += std::string(kCrLf) + "line aux 0";
    if (password_set(aux)) out += std::string(kCrLf) + "Password " + aux + kCrLf + "login";
    if (password_set(vty))
        out += std::string(kCrLf) + "line vty 0 4 " + kCrLf + "Password " + vty + kCrLf + "login";
    else
        out += std::string(kCrLf) + "line vty 0 4";
    return out;
}

void show_running_config_router(App& app, ShowRun& run) {
    // Collected once for the whole listing: head, interface lines, routes, services and routing
    // are parts of this one result.
    const RouterStatements statements = router_statements(app, app.state.device.current_device);
    ScratchOutput& out = run.scratch;
    out.open();
    out.print(join_crlf({"Building configuration...", "Current configuration:", "!", " Version 12.0",
                         "service timestamps debug uptime", "service timestamps log uptime",
                         "no service password-encryption", "!"}));
    out.print("hostname " + app.state.device.current_hostname);
    // The optional holds a value for this fixed name, so it is read directly. With no enable lines
    // the separator "!" is left out as well.
    if (const auto enable = security_config_field(app, "enable_lines"); !enable->empty()) out.print("!\r\n" + *enable);
    out.print(join_crlf({"!", "ip subnet - zero", "!", "!"}));
    if (!statements.head.empty()) out.print(crlf_lines(statements.head) + "!");
    out.print(interface_blocks(app, statements));
    out.print(join_crlf({"no ip directed-broadcast", "no fair - queue", "!", "!"}));
    // The fixed text is joined straight to the crlf_lines blocks, so this relies on a block that
    // has lines ending with its own line break.
    out.print("ip classless\r\n" + crlf_lines(statements.routes) + "no ip http server\r\n" +
              crlf_lines(statements.services) + "no scheduler allocate\r\nEnd");
    if (const auto banner = security_config_field(app, "banner_line"); !banner->empty()) out.print(*banner);
    out.print(router_line_block(app));
    out.print(crlf_lines(statements.routing));
}

// ------------------------------------------------------------ switch texts

void show_running_config_switch(App& app, ShowRun& run) {
    const std::string hostname = switch_hostname(app);
    const std::string address = switch_fe1_ip_address(app);
    const std::string mask = switch_fe1_mask(app);
    const std::string shutdown = switch_fe1_shutdown(app);

    std::string text = join_crlf({"Building configuration...", "Current configuration:", "!", "Version 12.1",
                                  "no service pad", "service timestamps debug uptime", "service timestamps log uptime",
                                  "no service password-encryption", "!", "HostName"});
    text += kCrLf + hostname + kCrLf;
    if (const auto enable = security_config_field(app, "enable_lines"); !enable->empty()) text += "!\r\n" + *enable + kCrLf;
    // What the switch keeps beyond the fixed lines, as the other switch
    // models list it: VTP, spanning tree, each port's lines, the gateway.
    const ShowHooks no_hooks;
    // switch_field needs a ShowEnv, so one is made here around the current run with an empty set
    // of hooks.
    show_detail::ShowEnv env(app, no_hooks, run);
    // A field without a value and one with empty text both give nothing. Otherwise the line break
    // is added here, so an unset field leaves no blank line behind.
    auto field = [&](const std::string& name) {
        const auto v = show_detail::switch_field(env, name);
        return v && !v->empty() ? *v + kCrLf : std::string();
    };
    text += "!\r\n!\r\nip subnet - zero\r\n" + field("vtp_lines") + "!\r\nspanning-tree extend system-id\r\n" +
            field("stp_lines") + join_crlf({"!", "", "!"});
    // The settings are kept under FastEthernet0/1 to FastEthernet0/12, while the headings print
    // GigabitEthernet. A port with nothing configured still gets its heading, "no ip address" and
    // "!".
    for (int n = 1; n <= 12; ++n) {
        const std::string port = field(fmt::format("FastEthernet0/{}_config", n));
        text += fmt::format("\r\ninterface GigabitEthernet0/{}\r\nno ip address\r\n{}!", n, port);
    }
    text += std::string(kCrLf) + kCrLf;
    text += "interface Vlan 1\r\nip address\r\n" + address + "\r\nmask address\r\n" + mask +
            "\r\nno ip route-cache\r\n" + shutdown + "\r\n!\r\n" + field("gateway_line");
    const auto enable = security_config_field(app, "enable_lines");
    const auto banner = security_config_field(app, "banner_line");
    const auto con = security_config_field(app, "con_password");
    const auto vty = security_config_field(app, "vty_password");
    // The optionals come from fixed known names and hold a value, which is why they are read
    // without a test. Empty text adds no line.
    auto lines = [](const std::optional<std::string>& v) { return v->empty() ? std::string() : *v + kCrLf; };
    text += join_crlf({"ip classless", "no ip http server", "!", "!"}) + kCrLf;
    text += lines(banner) + "line con 0" + kCrLf + lines(con) + "transport input none\r\nline aux 0\r\nline vty 0 15" +
            kCrLf + lines(vty) + join_crlf({"!", "no scheduler allocate", "End"});
    run.scratch.open();
    run.scratch.print(text);
}

// Fixed text shared by the CPU interface and the switch ports. It has no line break at its end, so
// the callers add one.
std::string interface_counter_lines() {
    return join_crlf(
        {"Encapsulation ARPA, loopback not set", "ARP type: ARPA, ARP Timeout 04:00:00",
         "Last input 02:29:44, output never, output hang never", "Last clearing of show interface counters never",
         "Input queue: 0/75/0/0 (size/max/drops/flushes); Total output drops: 0", "Queueing strategy: fifo",
         "Output queue :0/40 (size/max)", "5 minute input rate 0 bits/sec, 0 packets/sec",
         "5 minute output rate 0 bits/sec, 0 packets/sec", "  269 packets input, 71059 bytes, 0 no buffer",
         "  Received 6 broadcasts, 0 runts, 0 giants, 0 throttles",
         "  0 input errors, 0 CRC, 0 frame, 0 overrun, 0 ignored", "  7290 packets output, 429075 bytes, 0 underruns",
         "  0 output errors, 3 interface resets", "  0 output buffer failures, 0 output buffers swapped out"});
}

std::string cpu_interface_lines() {
    return join_crlf({" Hardware is CPU Interface, address is 0005.7428.6123 (bia  0005.7428.6123)",
                      "MTU 1500 bytes, BW 1000000 Kbit, DLY 10 usec,",
                      " reliability 255/255, txload 1/255, rxload 1/255", "Auto -Duplex, Auto - speed"}) +
           kCrLf + interface_counter_lines();
}

std::string switch_port_status_lines(App& app) {
    // The counter text is the same for each port, so it is built once before the loop.
    const std::string counters = interface_counter_lines();
    DeviceView dev(app, app.state.device.current_device);
    auto value = [&](int n, const char* what) {
        return dev.setting(fmt::format("FastEthernet0/{}_{}", n, what)).value;
    };
    std::string out;
    for (int n = 1; n <= 12; ++n) {
        // The heading says GigabitEthernet, but line and protocol come from the FastEthernet0/n
        // settings: port 5 reads FastEthernet0/5_line and FastEthernet0/5_prot.
        out +=
            fmt::format("GigabitEthernet0/{} is {} , line protocol is {}\r\n", n, value(n, "line"), value(n, "prot"));
        out += "  Hardware is Gigabit Ethernet, address is  0005.6231.2512 (bia0005.6231.2512)\r\n";
        out += "  MTU 1500 bytes, BW 10000 Kbit, DLY 1000 usec,    reliability 255/255, txload 1/255, rxload 1/255\r\n";
        out += value(n, "dtype") + " -duplex , " + value(n, "speed") + " -speed\r\n";
        // The blank in front indents the first counter line only, as the counter text holds
        // several lines.
        out += " " + counters + kCrLf;
    }
    return out;
}

void show_interfaces_switch(App& app, ShowRun& run) {
    // VLAN 1 has its state under the FastEthernet1_ settings, the same ones switch_field reads for
    // its vlan1 fields.
    const std::string line = config_variable_value(app, "FastEthernet1_line");
    const std::string prot = config_variable_value(app, "FastEthernet1_prot");
    const std::string cpu = cpu_interface_lines();
    const std::string ports = switch_port_status_lines(app);
    run.scratch.open();
    run.scratch.print("Vlan 1 is " + line + " , line protocol is " + prot + kCrLf + "  " + cpu + kCrLf + ports);
}

// ------------------------------------------------------------------- CDP

bool cdp_running(App& app, std::string_view device) {
    // CDP runs unless the setting is exactly "disable"; a device without the setting counts as
    // running it.
    return get_setting(app, device, "cdp_run").value_or(std::string()) != "disable";
}

namespace {

struct CdpNeighbour {
    std::string name, local, port, address, holdtime, capability, platform;
};

// An interface of a router on which "no cdp enable" turned CDP off.
bool cdp_off_on_interface(App& app, std::string_view device, const std::string& int_name) {
    // The column name index is quoted because INDEX is a keyword in SQL.
    Stmt& s = app.db.cached(
        "SELECT t.cdp FROM int_det AS t JOIN int_device AS d ON d.\"index\" = t.ref "
        "WHERE d.dev_name = ?1 AND t.int_name = ?2 ORDER BY t.rowid LIMIT 1");
    ResetOnExit done{s};
    s.bind(1, device).bind(2, int_name);
    // A missing row or a NULL leaves CDP on, so an interface has to be marked as disabled to drop
    // out.
    return s.next() && !s.is_null(0) && iequals(s.text(0), "disabled");
}

// What a neighbour announces of itself: routers "R", switches "S I"; a work
// station sends no CDP at all (empty).
std::string cdp_capability(App& app, std::string_view device) {
    // A device whose kind is not known is announced as a router. The empty answer for a host is
    // what makes cdp_neighbours skip it.
    switch (device_kind_of(app, device).value_or(kRouter)) {
    case kSwitch: return "S I";
    case kHost: return {};
    default: return "R";
    }
}

// The neighbours at the other end of the console device's links, router or
// switch. A link carries CDP while its line protocol is up (both ends up)
// and CDP runs on both devices and on both interfaces. Neighbour discovery
// runs below the routing protocols, so a link counts whatever protocol its
// interface runs.
std::vector<CdpNeighbour> cdp_neighbours(App& app) {
    const auto& t = app.state.tables;
    const std::string& me = app.state.device.current_device;
    std::vector<CdpNeighbour> out;
    // A device that runs no CDP itself hears no neighbours, so the list is empty whatever its
    // links are.
    if (!cdp_running(app, me)) return out;
    Stmt& s = app.db.cached(
        fmt::format("SELECT i.int_name, i.next_hop_devname, i.next_hop_intname, i.next_hopip FROM {} AS i JOIN {} AS d "
                    "ON d.dev_no = i.ref WHERE d.dev_name = ?1 AND i.int_status = 1 ORDER BY d.rowid, i.rowid",
                    Db::ident(t.route_ip_table), Db::ident(t.rout_dev_table)));
    ResetOnExit done{s};
    s.bind(1, me);
    // A second statement with different SQL, so stepping it inside the loop does not disturb the
    // position of the outer query.
    Stmt& state =
        app.db.cached(fmt::format("SELECT int_status FROM {} WHERE int_name = ?1 AND ref = ?2 ORDER BY rowid LIMIT 1",
                                  Db::ident(t.route_ip_table)));
    ResetOnExit state_done{state};
    while (s.next()) {
        CdpNeighbour n;
        n.local = s.text(0);
        n.name = s.text(1);
        n.port = s.text(2);
        n.address = s.text(3);
        // A row without a next device, or with the marker in its place, describes an interface
        // that is not linked.
        if (n.name.empty() || n.name == marker::unassigned) continue;
        // Neighbours are found on the physical interfaces only.
        if (n.local.find('.') != std::string::npos) continue;
        // SQLite refuses new bindings on a statement that has been stepped and not reset, and this
        // one was stepped for the previous neighbour.
        state.reset();
        state.bind(1, n.port);
        // The state is looked up on the far end, under the neighbour's own device number and port
        // name. A missing row or a NULL state lets the neighbour through.
        state.bind(2, rout_dev_no(app, n.name));
        // Only a neighbour interface known to be down hides the neighbour.
        if (state.next() && !state.is_null(0) && state.integer(0) == 0) continue;
        // From here on the lookups use n.name as the device name. The hostname that the neighbour
        // shows replaces it as the last step, because the settings and tables are keyed by device
        // name; an earlier swap would make these lookups miss.
        n.capability = cdp_capability(app, n.name);
        if (n.capability.empty() || !cdp_running(app, n.name)) continue;
        if (cdp_off_on_interface(app, me, n.local) || cdp_off_on_interface(app, n.name, n.port)) continue;
        n.holdtime = cdp_holdtime_value(app, n.name);
        n.platform = device_category(app, n.name);
        // A switch announces its management address.
        if (n.capability != "R")
            if (auto vlan1 = get_setting(app, n.name, "FastEthernet1_ip_address"); vlan1 && is_ipv4(*vlan1))
                n.address = *vlan1;
        // The neighbour announces itself by its hostname.
        if (auto hostname = get_setting(app, n.name, "hostname"); hostname && !hostname->empty() && *hostname != marker::unassigned)
            n.name = *hostname;
        // n is made afresh for each row, so moving it into the list leaves nothing behind for the
        // next one.
        out.push_back(std::move(n));
    }
    return out;
}

}  // namespace

void show_cdp_neighbors(App& app, ShowRun& run) {
    const auto neighbours = cdp_neighbours(app);
    ScratchOutput& out = run.scratch;
    out.open();
    if (app.state.device.device_kind == kSwitch) {
        // A switch's legend and heading are its template's; the lines keep
        // the heading's columns.
        for (const TemplateSection* section : show_templates(app)->sections(run.text, run.model))
            for (const auto& line : section->body) out.print(line);
        // Widths follow the switch heading. A name of 17 characters or more keeps one blank and
        // pushes the following columns to the right.
        for (const auto& n : neighbours)
            out.print(column(n.name, 17) + column(n.local, 18) + column(n.holdtime, 11) + column(n.capability, 12) +
                      column(n.platform, 10) + n.port);
        return;
    }
    out.print("Capability Codes: R - Router, T - Trans Bridge, B - Source Route Bridge ");
    out.print("S -Switch, H - Host, i - IGMP, r - Repeater ");
    out.print("Device ID      Local Intrfce         HoldTime   Capability   Platform    Port ID");
    // The same columns as for a switch but with other widths, to stand under the router heading
    // printed above: "R2" is filled to 15, its local interface to 22.
    for (const auto& n : neighbours)
        out.print(column(n.name, 15) + column(n.local, 22) + column(n.holdtime, 11) + column(n.capability, 14) +
                  column(n.platform, 11) + n.port);
}

// Uses the same neighbour list as the short form, so both shows agree on who is listed. The
// address is the next hop, or the VLAN 1 address for a switch that has a valid one.
void show_cdp_neighbors_detail(App& app, ShowRun& run) {
    const auto neighbours = cdp_neighbours(app);
    ScratchOutput& out = run.scratch;
    out.open();
    for (const auto& n : neighbours)
        out.print("Device ID: " + n.name + kCrLf + "IP address: " + n.address + kCrLf + "Platform:   " + n.platform +
                  kCrLf + "Interface:  " + n.local + ",  Port ID: " + n.port + kCrLf + "Holdtime:   " + n.holdtime +
                  " sec");
}

// ------------------------------------------------ protocols, controllers

void show_protocols(App& app, ShowRun& run) {
    DeviceView dev(app, app.state.device.current_device);
    const RowSet& rows = dev.interfaces();
    ScratchOutput& out = run.scratch;
    out.open();
    out.print("Global values:\r\nInternet Protocol routing is enabled");
    // One line for each interface row, with the line and protocol words exactly as they are
    // stored.
    for (const auto& row : rows.rows)
        out.print(value_of(rows, row, "int_name") + " is " + value_of(rows, row, "line") + " , line protocol is " +
                  value_of(rows, row, "prot"));
}

void show_controllers(App& app, ShowRun& run) {
    const std::string& arg = run.argument_text;
    // The argument is split at the first blank: "serial 0/1" gives the type "serial" and the
    // number "0/1". Without a blank the whole text is the type and the number is empty.
    const auto blank = arg.find(' ');
    const std::string type = arg.substr(0, blank);
    const std::string number = blank == std::string::npos ? std::string() : arg.substr(blank + 1);
    std::string cable =
        app.db
            .scalar_text(
                "SELECT conn_type FROM dev_conntype WHERE dev_name = ?1 AND int_type = ?2 ORDER BY rowid LIMIT 1",
                {app.state.device.current_device, type + number})
            .value_or("");
    // No row and an empty cable type are treated alike, and the show then reports a DTE cable.
    if (cable.empty()) cable = "DTE";
    run.scratch.open();
    run.scratch.print("HD unit " + number +
                      ", idb = 0x1DBFEC, driver structure at 0x1E35D0\r\nbuffer size 1524 HD unit " + number +
                      ", V.35 " + cable + " cable\r\n<-- output omitted -->");
}

// ------------------------------------------------- startup configuration

std::string startup_config_header() {
    // Ends without a line break. The pieces added by startup_config_text therefore put a break in
    // front of themselves.
    return join_crlf({"Current Configuration: 500 bytes", "version 12.0", "service timestamps debug uptime",
                      "service timestamps log uptime", "no service password-encryption", "!"});
}

std::string gigabit_interface_name(std::string_view line) {
    // Works on the second word: "interface FastEthernet0/7" becomes "interface
    // gigabitethernet0/7". Fewer than two words, or no slash in the second, gives empty text.
    const auto words = split_blank(line);
    if (words.size() < 2) return {};
    const std::string& w = words[1];
    const auto slash = w.find('/');
    if (slash == std::string::npos) return {};
    const auto next = w.find('/', slash + 1);
    // The port runs up to a second slash if there is one, so "0/1/2" gives port 1. With no second
    // slash, npos as the length takes the rest of the word.
    return "interface gigabitethernet0/" + w.substr(slash + 1, next == std::string::npos ? next : next - slash - 1);
}

// The category and model choose one of three forms: the router text, the template of a switch, or
// the rewritten template for model 2970G-24T. A device that is neither a router nor a switch gets
// the header alone.
std::string startup_config_text(App& app) {
    SimState& st = app.state;
    std::string text = startup_config_header();
    if (st.device.current_dev_cat == "Router") {
        const std::int64_t dev_no = rout_dev_no(app, st.device.current_device);
        const RouterStatements statements = router_statements(app, st.device.current_device);
        DeviceView dev(app, st.device.current_device);
        const RowSet& rows = dev.interfaces();
        // The break goes before each line, so an empty list adds nothing at all.
        auto lines = [&](const std::vector<std::string>& list) {
            for (const auto& l : list) text += kCrLf + l;
        };
        // The enable lines go after the header, the banner before the line
        // block, as the running configuration lists them.
        if (const auto enable = security_config_field(app, "enable_lines"); !enable->empty()) text += kCrLf + *enable;
        lines(statements.head);
        for (const auto& row : rows.rows) {
            const std::string name = value_of(rows, row, "int_name");
            const auto [v6, v6mask] = ipv6_of(app, name, dev_no);
            text += "\r\nhostname " + st.device.current_hostname;
            text += "\r\ninterface " + name;
            text += "\r\nip address " + address_text(value_of(rows, row, "ip_address"));
            text += "\r\nmask address " + address_text(value_of(rows, row, "mask_address"));
            text += "\r\nipv6 address " + v6;
            text += "\r\nipv6 mask address " + v6mask;
            text += "\r\ndescription " + value_of(rows, row, "description");
            lines(statements.interface_lines(name));
            // The character after the interface name must be a dot, which gives "ethernet0.10" to
            // ethernet0 but keeps "ethernet01.5" out of it.
            for (const auto& b : statements.subinterfaces)
                if (b.name.size() > name.size() && b.name[name.size()] == '.' && iequals(b.name.substr(0, name.size()), name))
                    lines(b.lines);
        }
        lines(statements.routes);
        lines(statements.services);
        lines(statements.routing);
        // The line block goes with the interface blocks: a router without
        // interface rows keeps no line block.
        if (const auto banner = security_config_field(app, "banner_line"); !banner->empty()) text += kCrLf + *banner;
        text += kCrLf;
        if (!rows.rows.empty()) text += router_line_block(app);
    } else if (st.device.current_dev_cat == "Switch" && device_category(app, st.device.current_device) != "2970G-24T") {
        // The running configuration as show running-config prints it.
        const ShowHooks hooks;
        // A run is filled in as though the show had been typed, because its text and model are
        // what pick the template sections. Both must be set before the sections are asked for.
        ShowRun run;
        run.text = "show Switch running-config";
        run.model = device_category(app, st.device.current_device);
        show_detail::ShowEnv env(app, hooks, run);
        const auto sections = env.template_file().sections(run.text, run.model);
        for (const TemplateSection* s : sections)
            for (const std::string& as_read : s->body) {
                // Several lines of one field, and none of a field left out.
                const std::string line = show_detail::engine_line(env, as_read);
                if (!line.empty()) text += kCrLf + line;
            }
        if (!sections.empty()) text += kCrLf;  // the empty line that ends the section
    } else if (st.device.current_dev_cat == "Switch") {
        const std::string model = device_category(app, st.device.current_device);
        const auto templates = show_templates(app);
        const auto sections = templates->sections("show Switch running-config");
        if (!sections.empty()) {
            DeviceView dev(app, st.device.current_device);
            // Only the first section is used here, and its lines are handled one by one: port
            // names are rewritten, "$" lines are replaced by the device's values, and the others
            // are copied.
            for (const std::string& as_read : sections.front()->body) {
                std::string line = as_read;
                bool rewritten = false;
                // The slash marks a line that names a port. If the rewrite finds no port in the
                // second word, the line becomes empty and is dropped further down.
                if (model == "2970G-24T" && line.find('/') != std::string::npos) {
                    line = gigabit_interface_name(line);
                    rewritten = true;
                }
                if (!as_read.empty() && as_read[0] == '$') {
                    // A setting of the device; one it lacks (or leaves empty)
                    // is left out rather than ending the section.
                    if (rewritten) continue;
                    // The security names come first because their text is composed from stored
                    // passwords or the banner. They are not looked up as plain settings, and the
                    // continue keeps them from being tried as such.
                    if (auto lines = security_config_field(app, std::string_view(as_read).substr(1))) {
                        if (!lines->empty()) text += kCrLf + *lines;
                        continue;
                    }
                    const auto value = dev.setting(std::string_view(as_read).substr(1));
                    if (value.kind == DeviceView::Setting::Found) {
                        if (value.value.empty()) continue;
                        line = value.value;
                    } else if (value.kind == DeviceView::Setting::NoRow) {
                        continue;
                    }
                }
                if (line.empty()) continue;
                text += kCrLf + line;
            }
            text += kCrLf;  // the empty line that ends the section
        }
    }
    return text;
}

// Serves two commands. Copying from startup-config goes the other way, from the saved text into
// the running state, and must leave before the save below. Otherwise the current configuration is
// stored as the startup text.
void cmd_write_memory(App& app) {
    SimState& st = app.state;
    if (st.device.current_dev_cat != "Router" && st.device.current_dev_cat != "Switch") return;
    if (st.line.command_words[0] == "copy" && st.line.command_words[1] == "startup-config") {
        // copy startup-config running-config: the saved text merged into the
        // running configuration; with none saved, the memory says so.
        if (!copy_startup_to_running(app)) st.line.output_text = kErasedStartupConfig;
        return;
    }
    // Settings are stored in one column per device, so a device without its column has nowhere to
    // keep the text, and the command ends without saving.
    if (!has_device_column(app, st.device.current_device)) return;
    set_setting(app, st.device.current_device, kStartupConfigSetting, startup_config_text(app));
}

// The row is kept and its value replaced by the erased text, so a later reader finds that text
// instead of a missing setting. The caller names the setting to overwrite.
void cmd_erase_startup_config(App& app, const std::string& setting) {
    if (!has_device_column(app, app.state.device.current_device)) return;
    set_setting(app, app.state.device.current_device, setting, kErasedStartupConfig);
}

// ------------------------------------------------------------- wiring

void add_config_text_arms(ShowHooks& h) {
    // An arm that is already set stays as it is, so a caller can put in its own function before
    // this runs. Calling it a second time changes nothing.
    auto fill = [](ShowHooks::Arm& arm, void (*f)(App&, ShowRun&)) {
        if (!arm) arm = f;
    };
    fill(h.running_config_router, show_running_config_router);
    fill(h.running_config_switch, show_running_config_switch);
    fill(h.interfaces_switch, show_interfaces_switch);
    fill(h.protocols, show_protocols);
    fill(h.controllers, show_controllers);
    fill(h.cdp_neighbors, show_cdp_neighbors);
    fill(h.cdp_neighbors_detail, show_cdp_neighbors_detail);
}

}  // namespace velmora
