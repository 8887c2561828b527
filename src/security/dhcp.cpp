#include "security/dhcp.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>

#include "common/devsettings.h"
#include "common/ipv4.h"
#include "common/text.h"
#include "interfaces/ifcommon.h"
#include "interfaces/interfaces.h"
#include "rib/segments.h"
#include "rib/snapcache.h"
#include "show/show.h"

namespace velmora {

namespace {

using ifc::integer;
using ifc::run;
using ifc::text;

constexpr const char* kNoPool =
    "There is no address in the pool,first configure dhcp pool or there is no proper connection between client and "
    "server to assign the address";

// dev_no of a device in the current routing device table.
std::optional<std::int64_t> device_number(App& app, const std::string& device) { return ifc::dev_no(app, device); }

// A lease length: a whole number of days that fits the column.
std::optional<int> lease_days(const std::string& word) {
    if (word.empty() || word.size() > 5) return std::nullopt;
    int n = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n > 65535) return std::nullopt;
    return n;
}

// Sets one pool column in every row of the router that has a link.
void set_linked(App& app, std::int64_t dev, const char* column, const Value& value) {
    run(app, fmt::format("UPDATE dhcp_info_tbl SET {} = ?1 WHERE ref = ?2 AND next_hop_dev <> 'UA'", column),
        {value, dev});
}

bool address_taken(App& app, const std::unordered_set<std::string>& used, const std::string& address) {
    if (used.count(address)) return true;
    // An address an interface holds is never leased, listed or not.
    auto& h = app.hooks.handlers;
    return h.ip_address_in_use && h.ip_address_in_use(app, address, std::string(), std::string());
}

// The ranges a server leaves out of its pool, both ends included.
std::vector<std::pair<std::uint32_t, std::uint32_t>> excluded_ranges(App& app, std::int64_t server) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
    Stmt s = app.db.prepare("SELECT low_addr, high_addr FROM dhcp_excluded WHERE ref = ?1 ORDER BY rowid");
    s.bind(1, server);
    while (s.next()) {
        auto low = parse_ipv4(s.is_null(0) ? std::string() : s.text(0));
        auto high = parse_ipv4(s.is_null(1) ? std::string() : s.text(1));
        if (low && high) out.emplace_back(*low, *high);
    }
    return out;
}

bool excluded_by(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& ranges, std::uint32_t address) {
    for (const auto& [low, high] : ranges)
        if (address >= low && address <= high) return true;
    return false;
}

// Gives up the lease held in the row of (dev, interface): the address leaves
// the in-use list and the row's lease columns go back to unset.
void release_lease(App& app, std::int64_t dev, const std::string& interface_name) {
    auto held = text(app, "SELECT ip_add FROM dhcp_info_tbl WHERE ref = ?1 AND int_name = ?2 ORDER BY rowid LIMIT 1",
                     {dev, interface_name});
    if (!held) {
        if (!integer(app, "SELECT 1 FROM dhcp_info_tbl WHERE ref = ?1 AND int_name = ?2 LIMIT 1", {dev, interface_name}))
            return;
    } else if (*held != marker::unassigned) {
        ifc::used_release(app.state, *held);
    }
    run(app, "UPDATE dhcp_info_tbl SET ip_add = 'UA', mac_addr = 'UA' WHERE ref = ?1 AND int_name = ?2",
        {dev, interface_name});
}

// Frees a leased address: out of the in-use list, and unset in every row
// that holds it.
void free_address(App& app, const std::string& address) {
    ifc::used_release(app.state, address);
    run(app, "UPDATE dhcp_info_tbl SET ip_add = 'UA', mac_addr = 'UA' WHERE ip_add = ?1", {address});
}

// The interface a DHCP command of the console device is about: a host's
// one Ethernet interface, else the interface being configured.
std::string client_interface(App& app, std::int64_t dev, const std::string& current) {
    if (app.state.device.device_kind != kHost) return current;
    Stmt s = app.db.prepare(
        fmt::format("SELECT int_name FROM {} WHERE ref = ?1 ORDER BY rowid", ifc::tbl(app, "route_ip")));
    s.bind(1, dev);
    while (s.next()) {
        if (s.is_null(0)) continue;
        const std::string name = s.text(0);
        if (to_lower(name).find("ethernet") != std::string::npos && name.find('.') == std::string::npos) return name;
    }
    return "ethernet0";
}

// A server interface and the pool it offers.
struct Offer {
    std::string range, mask, dns, gateway, domain;
    std::int64_t server = 0;
    // The server's device and interface; the device is empty when the
    // client's row names them already.
    std::string server_device, server_interface;
};

// The pool stored with a server's interface row, when it has one.
std::optional<Offer> pool_of(App& app, std::int64_t ref, const std::string& device, const std::string& interface_name) {
    Stmt& s = app.db.cached(
        "SELECT ip_add_range, mask_add, dns_serv_addr, default_gate_addr, domain_name FROM dhcp_info_tbl "
        "WHERE ref = ?1 AND int_name = ?2 AND ip_add_range <> 'UA' ORDER BY rowid LIMIT 1");
    s.bind_all({ref, interface_name});
    if (!s.next()) {
        s.reset();
        return std::nullopt;
    }
    auto col = [&](int i) { return s.is_null(i) ? std::string(marker::unassigned) : s.text(i); };
    Offer o{col(0), col(1), col(2), col(3), col(4), ref, device, interface_name};
    s.reset();
    return o;
}

// The pool a client interface's request reaches. A router serves its pool
// without being told to (the service runs unless turned off). First the
// router at the other end of the interface's own cable; else the routers of
// the LAN the cable leads to, as a broadcast goes: through the switches, in
// the VLAN of the port, over links that are up. An interface that is not up
// yet asks on the LAN of the far end of its cable while that end is up. Of
// several servers on the LAN, one whose own address lies in its pool's
// network answers first.
std::optional<Offer> reachable_pool(App& app, const std::string& device, const std::string& interface_name) {
    {
        Stmt& direct = app.db.cached(
            "SELECT ref, int_name FROM dhcp_info_tbl WHERE ip_add_range <> 'UA' AND next_hop_intname = ?1 "
            "AND next_hop_dev = ?2 ORDER BY rowid LIMIT 1");
        direct.bind_all({interface_name, device});
        std::optional<std::pair<std::int64_t, std::string>> found;
        if (direct.next() && !direct.is_null(0) && !direct.is_null(1)) found.emplace(direct.integer(0), direct.text(1));
        direct.reset();
        // The row of the client already names this server.
        if (found) return pool_of(app, found->first, std::string(), found->second);
    }
    auto kept = kept_network(app);
    const NetworkSnapshot& net = kept->net;
    const Segments& segments = kept->routes.segments();
    const InterfaceRow* me = net.route.named(device, interface_name);
    if (!me) return std::nullopt;
    int segment = -1;
    if (net.link_up(*me)) {
        segment = segments.of(*me);
    } else if (!no_address(me->next_hop_devname) && !no_address(me->next_hop_intname)) {
        const InterfaceRow* far = net.route.named(me->next_hop_devname, me->next_hop_intname);
        auto end = far ? net.link_end(far->dev_name, far->int_name) : std::nullopt;
        if (far && end && end->admin_up) segment = segments.of(*far);
    }
    if (segment < 0) return std::nullopt;
    std::optional<Offer> first;
    for (const InterfaceRow* r : segments.members(segment)) {
        if (iequals(r->dev_name, device) && iequals(r->int_name, interface_name)) continue;
        if (net.device_kind_of(r->dev_name) != kRouter) continue;
        auto o = pool_of(app, r->dev_no, r->dev_name, r->int_name);
        if (!o) continue;
        auto net_addr = parse_ipv4(o->range), m = parse_ipv4(o->mask);
        if (net_addr && m && r->ip_value && (*r->ip_value & *m) == (*net_addr & *m)) return o;
        if (!first) first = std::move(o);
    }
    return first;
}

// A router serves DHCP once it has a pool (the service runs unless turned
// off), or once service dhcp was typed.
bool serves(App& app, std::int64_t dev) {
    return integer(app,
                   "SELECT 1 FROM dhcp_info_tbl WHERE ref = ?1 AND (dhcp_type = 'server' OR ip_add_range <> 'UA') LIMIT 1",
                   {dev})
        .has_value();
}

std::string padded(const std::string& v, std::size_t width) {
    return v.size() >= width ? v : v + std::string(width - v.size(), ' ');
}

}  // namespace

void cmd_dhcp_pool(App& app, const LineWords& words) {
    const auto& W = words.expanded;
    const auto& T = words.typed;
    if (T.size() < 2) return;
    auto dev = device_number(app, app.state.device.current_device);
    if (!dev) return;

    if (W[0] == "service" && W[1] == "dhcp") {
        set_linked(app, *dev, "dhcp_type", std::string("server"));
        return;
    }
    if (W[0] == "ip" && W[1] == "dhcp" && W[2] == "excluded-address") {
        // One address, or the range from the first to the second.
        if (T.size() < 4 || T.size() > 5) return;
        auto low = parse_ipv4(T[3]);
        auto high = T.size() == 5 ? parse_ipv4(T[4]) : low;
        if (!low || !high) return;
        if (*high < *low) {
            app.state.line.output_text = "% The high address must not be below the low address";
            return;
        }
        const std::string low_text = ipv4_text(*low), high_text = ipv4_text(*high);
        if (!integer(app, "SELECT 1 FROM dhcp_excluded WHERE ref = ?1 AND low_addr = ?2 AND high_addr = ?3 LIMIT 1",
                     {*dev, low_text, high_text}))
            run(app, "INSERT INTO dhcp_excluded (ref, low_addr, high_addr) VALUES (?1, ?2, ?3)",
                {*dev, low_text, high_text});
        return;
    }
    if (W[0] == "lease") {
        if (auto days = lease_days(T[1])) set_linked(app, *dev, "lease", static_cast<std::int64_t>(*days));
        return;
    }
    if (T.size() == 2) {
        if (W[0] == "domain-name") {
            set_linked(app, *dev, "domain_name", T[1]);
        } else if (W[0] == "dns-server" || W[0] == "default-router") {
            // An address of this router is what its clients are told to use:
            // it is in use by the router itself, and stays listed once.
            const bool own = integer(app,
                                     fmt::format("SELECT 1 FROM {} WHERE ref = ?1 AND ip = ?2 LIMIT 1",
                                                 ifc::tbl(app, "route_ip")),
                                     {*dev, T[1]})
                                 .has_value();
            if (own) {
                set_linked(app, *dev, W[0] == "dns-server" ? "dns_serv_addr" : "default_gate_addr", T[1]);
                return;
            }
            if (dhcp_address_in_use(app.state, T[1])) {
                app.state.line.output_text =
                    "This address already assigned to some other device or interface,choose another address";
                return;
            }
            set_linked(app, *dev, W[0] == "dns-server" ? "dns_serv_addr" : "default_gate_addr", T[1]);
            ifc::used_add(app.state, T[1]);
        }
        return;
    }
    if (W[0] == "ip" && W[1] == "dhcp" && W[2] == "pool") {
        if (T.size() >= 4 && !T[3].empty()) set_linked(app, *dev, "pool_name", T[3]);
    } else if (W[0] == "network") {
        set_linked(app, *dev, "ip_add_range", T[1]);
        set_linked(app, *dev, "mask_add", T[2]);
    }
}

void cmd_ip_address_dhcp(App& app) {
    auto& st = app.state;
    const std::string device = st.device.current_device;
    auto dev = device_number(app, device);
    if (!dev) return;
    const std::string iface = client_interface(app, *dev, st.mode.current_interface);
    const std::string mac = generated_mac(st);

    auto static_ip = text(app,
                          fmt::format("SELECT ip FROM {} WHERE ref = ?1 AND int_name = ?2 AND ip <> 'UA' ORDER BY rowid LIMIT 1",
                                      ifc::tbl(app, "route_ip")),
                          {*dev, iface});
    if (static_ip) {
        st.line.output_text = "Address is already assigned to this interface,remove that address using no ip address command";
        return;
    }
    if (to_lower(iface).find("ethernet") == std::string::npos) {
        st.line.output_text = "Only Ethernet interface is allowed to assign the IP address";
        return;
    }
    auto offer = reachable_pool(app, device, iface);
    if (!offer) {
        st.line.output_text = kNoPool;
        return;
    }
    const std::string range = offer->range, mask = offer->mask, dns = offer->dns, gateway = offer->gateway,
                      domain = offer->domain;
    const std::int64_t server = offer->server;
    if (dns == marker::unassigned) {
        st.line.output_text = "IP address of a DNS server that is available to a DHCP client is not specified";
        return;
    }
    if (gateway == marker::unassigned) {
        st.line.output_text = "IP address of the default router for a DHCP client is not specified";
        return;
    }
    if (domain == marker::unassigned) {
        st.line.output_text = "Domain-Name for the DHCP client is not specified";
        return;
    }
    if (!integer(app, "SELECT 1 FROM dhcp_info_tbl WHERE ref = ?1 AND int_name = ?2 LIMIT 1", {*dev, iface})) return;

    // The hosts of the pool's subnet, lowest first; the interface's own
    // earlier lease is free for it again.
    auto net = parse_ipv4(range), m = parse_ipv4(mask);
    auto earlier = text(app, "SELECT ip_add FROM dhcp_info_tbl WHERE ref = ?1 AND int_name = ?2 ORDER BY rowid LIMIT 1",
                        {*dev, iface});
    const bool had_lease = earlier && *earlier != marker::unassigned;
    if (had_lease) ifc::used_release(st, *earlier);
    std::unordered_set<std::string> used;
    for (const auto& a : st.net.used_addresses)
        if (!a.empty()) used.insert(a);
    std::optional<std::string> leased;
    if (net && m) {
        const auto excluded = excluded_ranges(app, server);
        const std::uint32_t network = *net & *m, broadcast = network | ~*m;
        for (std::uint64_t n = static_cast<std::uint64_t>(network) + 1; n < broadcast; ++n) {
            const auto address = static_cast<std::uint32_t>(n);
            if (excluded_by(excluded, address)) continue;
            std::string candidate = ipv4_text(address);
            if (!address_taken(app, used, candidate)) {
                leased = candidate;
                break;
            }
        }
    }
    if (!leased) {
        if (had_lease) ifc::used_add(st, *earlier);
        st.line.output_text = kNoPool;
        return;
    }
    ifc::used_add(st, *leased);
    // The lease carries the client interface's own MAC address; an interface
    // that has none yet takes the one drawn for the lease.
    const std::string route_ip = ifc::tbl(app, "route_ip");
    std::string lease_mac = mac;
    if (auto own = text(app,
                        fmt::format("SELECT mac_addr FROM {} WHERE ref = ?1 AND int_name = ?2 ORDER BY rowid LIMIT 1",
                                    route_ip),
                        {*dev, iface});
        own && !own->empty() && *own != marker::unassigned)
        lease_mac = *own;
    else
        run(app, fmt::format("UPDATE {} SET mac_addr = ?1 WHERE ref = ?2 AND int_name = ?3", route_ip),
            {lease_mac, *dev, iface});
    // A host takes the pool's default router as its gateway unless it was
    // given one.
    if (st.device.device_kind == kHost) {
        auto own = get_setting(app, device, "default_gateway");
        if (own && (no_address(trim(*own)) || trim(*own).empty())) set_setting(app, device, "default_gateway", gateway);
    }
    // The row names the server that leased, wherever on the LAN it stands.
    run(app,
        "UPDATE dhcp_info_tbl SET ip_add = ?1, mac_addr = ?2, next_hop_dev = coalesce(nullif(?3, ''), next_hop_dev), "
        "next_hop_intname = coalesce(nullif(?4, ''), next_hop_intname) "
        "WHERE ref = ?5 AND int_name = ?6",
        {*leased, lease_mac, offer->server_device, offer->server_interface, *dev, iface});
}

void cmd_no_ip_address_dhcp(App& app, const std::string& interface_name) {
    auto dev = device_number(app, app.state.device.current_device);
    if (!dev) return;
    const std::string iface = client_interface(app, *dev, interface_name);
    if (app.state.device.device_kind == kHost) {
        // The gateway the lease gave goes with it.
        const std::string device = app.state.device.current_device;
        auto server = text(app,
                           "SELECT next_hop_dev FROM dhcp_info_tbl WHERE ref = ?1 AND int_name = ?2 AND ip_add <> 'UA' "
                           "ORDER BY rowid LIMIT 1",
                           {*dev, iface});
        auto server_dev = server ? device_number(app, *server) : std::nullopt;
        auto given = server_dev ? text(app,
                                       "SELECT default_gate_addr FROM dhcp_info_tbl WHERE ref = ?1 AND ip_add_range <> 'UA' "
                                       "ORDER BY rowid LIMIT 1",
                                       {*server_dev})
                                : std::nullopt;
        auto own = get_setting(app, device, "default_gateway");
        if (given && own && trim(*own) == *given) set_setting(app, device, "default_gateway", marker::unassigned);
    }
    release_lease(app, *dev, iface);
}

void cmd_clear_ip_dhcp_binding(App& app, const LineWords& words) {
    const std::string device = app.state.device.current_device;
    auto dev = device_number(app, device);
    if (!dev) return;
    if (!serves(app, *dev)) return;
    const auto& T = words.typed;
    if (T.size() != 5) return;
    const std::string& target = T[4];
    std::vector<std::string> leases;
    {
        Stmt s = app.db.prepare(
            "SELECT ip_add FROM dhcp_info_tbl WHERE ip_add <> 'UA' AND next_hop_dev = ?1 ORDER BY rowid");
        s.bind(1, device);
        while (s.next())
            if (!s.is_null(0)) leases.push_back(s.text(0));
    }
    for (const auto& a : leases)
        if (target == "*" || a == target) {
            free_address(app, a);
            if (target != "*") break;
        }
}

void show_ip_dhcp_binding(App& app, ShowRun& out) {
    const std::string device = app.state.device.current_device;
    auto dev = device_number(app, device);
    if (!dev) return;
    Stmt& first = app.db.cached(
        "SELECT dhcp_type, lease FROM dhcp_info_tbl WHERE ref = ?1 AND (dhcp_type <> 'UA' OR ip_add_range <> 'UA') "
        "ORDER BY rowid LIMIT 1");
    first.bind_all({*dev});
    if (!first.next()) {
        first.reset();
        return;
    }
    const std::int64_t lease = first.is_null(1) ? 0 : first.integer(1);
    first.reset();
    const std::string lease_text = (lease == 0 ? std::string("1") : std::to_string(lease)) + " day(s)";
    out.scratch.open();
    out.scratch.print("IP Address        Hardware Address  Lease expiration  Type");
    Stmt s = app.db.prepare(
        "SELECT ip_add, mac_addr FROM dhcp_info_tbl WHERE ip_add <> 'UA' AND next_hop_dev = ?1 ORDER BY rowid");
    s.bind(1, device);
    while (s.next()) {
        std::string ip = s.is_null(0) ? std::string() : s.text(0);
        std::string mac = s.is_null(1) ? std::string() : s.text(1);
        out.scratch.print(padded(ip, 18) + padded(mac, 18) + padded(lease_text, 18) + "Automatic");
    }
}

std::string dhcp_running_config(App& app) {
    auto dev = device_number(app, app.state.device.current_device);
    if (!dev) return {};
    std::string out;
    Stmt s = app.db.prepare("SELECT low_addr, high_addr FROM dhcp_excluded WHERE ref = ?1 ORDER BY rowid");
    s.bind(1, *dev);
    while (s.next()) {
        const std::string low = s.is_null(0) ? std::string() : s.text(0);
        const std::string high = s.is_null(1) ? std::string() : s.text(1);
        if (!out.empty()) out += "\r\n";
        out += "ip dhcp excluded-address " + low;
        if (high != low) out += " " + high;
    }
    // The pool: its values stand in every linked row of the server.
    Stmt p = app.db.prepare(
        "SELECT pool_name, ip_add_range, mask_add, default_gate_addr, dns_serv_addr, domain_name, lease FROM dhcp_info_tbl "
        "WHERE ref = ?1 AND next_hop_dev <> 'UA' AND pool_name IS NOT NULL AND pool_name <> 'UA' ORDER BY rowid LIMIT 1");
    p.bind(1, *dev);
    if (p.next()) {
        auto set = [&](int i) { return !p.is_null(i) && !p.text(i).empty() && p.text(i) != marker::unassigned; };
        auto add = [&](const std::string& line) {
            if (!out.empty()) out += "\r\n";
            out += line;
        };
        add("ip dhcp pool " + p.text(0));
        if (set(1)) add("network " + p.text(1) + (set(2) ? " " + p.text(2) : std::string()));
        if (set(3)) add("default-router " + p.text(3));
        if (set(4)) add("dns-server " + p.text(4));
        if (set(5)) add("domain-name " + p.text(5));
        if (!p.is_null(6) && p.integer(6) > 0) add("lease " + std::to_string(p.integer(6)));
    }
    return out;
}

std::string dhcp_interface_address(App& app, const std::string& interface_name, const std::string& device) {
    auto dev = device_number(app, device);
    if (!dev) return marker::unassigned;
    auto held = text(app, "SELECT ip_add FROM dhcp_info_tbl WHERE ref = ?1 AND int_name = ?2 ORDER BY rowid LIMIT 1",
                     {*dev, interface_name});
    return held ? *held : std::string(marker::unassigned);
}

std::string dhcp_interface_mask(App& app, const std::string& interface_name, const std::string& device) {
    auto dev = device_number(app, device);
    if (!dev) return marker::unassigned;
    Stmt& s = app.db.cached(
        "SELECT ip_add, next_hop_dev FROM dhcp_info_tbl WHERE ref = ?1 AND int_name = ?2 ORDER BY rowid LIMIT 1");
    s.bind_all({*dev, interface_name});
    if (!s.next()) {
        s.reset();
        return marker::unassigned;
    }
    const std::string held = s.is_null(0) ? std::string() : s.text(0);
    const std::string server = s.is_null(1) ? std::string() : s.text(1);
    s.reset();
    if (held.empty() || held == marker::unassigned) return marker::unassigned;
    // The pool of the router that leased it; any server's when that one has
    // none left.
    if (auto server_dev = device_number(app, server)) {
        if (auto m = text(app,
                          "SELECT mask_add FROM dhcp_info_tbl WHERE ref = ?1 AND mask_add <> 'UA' "
                          "AND ip_add_range <> 'UA' ORDER BY rowid LIMIT 1",
                          {*server_dev}))
            return *m;
    }
    return text(app, "SELECT mask_add FROM dhcp_info_tbl WHERE dhcp_type = 'server' ORDER BY rowid LIMIT 1", {})
        .value_or(std::string());
}

}  // namespace velmora
