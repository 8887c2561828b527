/*
 * Decides whether access lists let a packet pass an interface, and which addresses NAT gives it.
 * SecurityTables::read loads the lists, bindings, pairs and pools at once, and SecurityTables::of
 * keeps the result on the network snapshot, so all checks on one snapshot share it. The access
 * checks find the interface by its address and answer true when no list governs it; once one does,
 * a packet that matches no entry is refused. The NAT functions combine pairs and pools with the
 * inside and outside marks of the snapshot's interfaces. Looking for exits can also note a
 * translation in the console's state.
 */
#include "security/checks.h"

#include <fmt/format.h>

#include "common/app.h"
#include "common/ipv4.h"
#include "common/marker.h"
#include "common/routesource.h"
#include "common/text.h"
#include "rib/snapshot.h"
#include "security/aclinternal.h"
#include "security/acl_address.h"

namespace velmora {

namespace {

// The direction texts the access checks compare with, case included. Any other text makes all
// three checks return true.
constexpr const char* kInbound = "inbound_check";
constexpr const char* kOutbound = "outbound_check";

std::string text_of(const Stmt& s, int i) { return s.is_null(i) ? std::string() : s.text(i); }

bool truth_of(const Stmt& s, int i) { return acl::truth_value(s, i); }

// Accepts an integer cell or a text with an optional minus sign: " -12 " gives -12. NULL, a real
// number or a text such as "12a" gives the fallback.
int number_of(const Stmt& s, int i, int fallback) {
    Value v = s.value(i);
    if (auto* n = std::get_if<std::int64_t>(&v)) return static_cast<int>(*n);
    if (auto* t = std::get_if<std::string>(&v)) {
        std::string_view w = trim(*t);
        bool negative = !w.empty() && w.front() == '-';
        if (negative) w.remove_prefix(1);
        // Nine digits at most after the sign, so n cannot overflow below.
        if (w.empty() || w.size() > 9) return fallback;
        int n = 0;
        for (char c : w) {
            if (c < '0' || c > '9') return fallback;
            n = n * 10 + (c - '0');
        }
        return negative ? -n : n;
    }
    return fallback;
}

// An address that names something.
bool assigned(const std::string& a) { return !no_address(a); }

// An entry with an unreadable address is still returned, marked invalid, and its address fields
// must not be compared. Because it stays in its list, a list made up of such entries alone is not
// empty and refuses packets instead of passing them.
SecurityTables::Entry entry_of(const std::string& s, const std::string& sw, const std::string& d,
                               const std::string& dw) {
    SecurityTables::Entry e;
    auto a = parse_ipv4(s), b = parse_ipv4(sw), c = parse_ipv4(d), w = parse_ipv4(dw);
    e.valid = a && b && c && w;
    if (e.valid) e.source = *a, e.source_wildcard = *b, e.destination = *c, e.destination_wildcard = *w;
    return e;
}

// The command word a packet's kind stands for in the protocol table; the TFTP
// host test's packets are covered by "ip" alone.
std::string command_of(PacketKind kind) {
    switch (kind) {
    case PacketKind::ping: return "ping";
    case PacketKind::traceroute: return "traceroute";
    case PacketKind::telnet: return "telnet";
    case PacketKind::transfer: break;
    }
    return {};
}

// The first entry whose addresses match and whose protocol covers the
// command decides; none: refused.
bool judge(const SecurityTables& t, const std::vector<SecurityTables::Entry>& entries, const std::string& source,
           const std::string& destination, const std::string& command) {
    auto s = parse_ipv4(source), d = parse_ipv4(destination);
    // An address that cannot be parsed is refused before any entry is tried.
    if (!s || !d) return false;
    for (const auto& e : entries) {
        if (!e.valid || !acl::wildcard_match(*s, e.source, e.source_wildcard) ||
            !acl::wildcard_match(*d, e.destination, e.destination_wildcard) || !t.covers(e.protocol, command))
            continue;
        return e.permit && !e.deny;
    }
    return false;
}

bool inbound(const std::string& d) { return d == kInbound; }
bool known_direction(const std::string& d) { return d == kInbound || d == kOutbound; }

}  // namespace

// ------------------------------------------------------------------- reading

SecurityTables SecurityTables::read(App& app) {
    SecurityTables t;
    Db& db = app.db;
    const auto& ts = app.state.tables;
    {
        Stmt s = db.prepare("SELECT trans_prot, match_cmd FROM Protocol_match ORDER BY rowid");
        while (s.next()) t.protocol_match[to_lower(text_of(s, 0))].insert(text_of(s, 1));
    }
    {
        Stmt s = db.prepare("SELECT accesslist_num, ip, wildcard_mask, deny, ref_devce FROM access_list ORDER BY rowid");
        while (s.next()) {
            // A standard entry has no destination. The two zero addresses just let entry_of parse
            // all four texts, since otherwise the entry would count as invalid; acl_std_check does
            // not look at them.
            Entry e = entry_of(text_of(s, 1), text_of(s, 2), "0.0.0.0", "0.0.0.0");
            e.deny = truth_of(s, 3);
            e.permit = !e.deny;
            // The key joins device and list number, so list 10 of one router stays apart from list
            // 10 of another.
            t.standard[key(number_of(s, 4, 0), number_of(s, 0, 0))].push_back(e);
        }
    }
    {
        Stmt s = db.prepare(
            "SELECT acl_num, acl_pmt, acl_deny, prot_type, saddr, swcmask, ref_device, daddr, dwcmask FROM Ext_Aclist "
            "ORDER BY rowid");
        while (s.next()) {
            Entry e = entry_of(text_of(s, 4), text_of(s, 5), text_of(s, 7), text_of(s, 8));
            e.permit = truth_of(s, 1);
            e.deny = truth_of(s, 2);
            e.protocol = to_lower(text_of(s, 3));
            t.extended[key(number_of(s, 6, 0), number_of(s, 0, 0))].push_back(e);
        }
    }
    {
        Stmt s = db.prepare(
            "SELECT acl_name, ref_dev, in_acl_name, out_acl_name, intname FROM Namd_Aclist ORDER BY rowid");
        while (s.next()) {
            const std::string name = text_of(s, 0);
            NamedBinding b;
            b.interface_name = to_lower(text_of(s, 4));
            // A direction is bound when its column repeats the list's own name, as the binding
            // command writes it. The test for an empty name is needed because it would equal the
            // blank columns and bind both directions.
            b.inbound = !name.empty() && iequals(text_of(s, 2), name);
            b.outbound = !name.empty() && iequals(text_of(s, 3), name);
            // The row a new list starts with has no interface yet and is left out.
            if (!b.interface_name.empty() && (b.inbound || b.outbound))
                t.named_bindings[number_of(s, 1, 0)].push_back(std::move(b));
        }
    }
    {
        Stmt s = db.prepare(
            "SELECT acl_pmt, acl_deny, prot_type, saddr, swcmask, ref_dev, daddr, dwcmask FROM Namd_Aclist_Det "
            "ORDER BY rowid");
        while (s.next()) {
            Entry e = entry_of(text_of(s, 3), text_of(s, 4), text_of(s, 6), text_of(s, 7));
            e.permit = truth_of(s, 0);
            e.deny = truth_of(s, 1);
            e.protocol = to_lower(text_of(s, 2));
            t.named[number_of(s, 5, 0)].push_back(e);
        }
    }
    {
        // Status 1 alone means translating; NULL or an unreadable value is taken as 0 and so as
        // off.
        Stmt s = db.prepare(
            fmt::format("SELECT dev_name, dev_no, nat_status FROM {} ORDER BY rowid", Db::ident(ts.nat_dev_table)));
        while (s.next())
            t.nat_devices.emplace(to_lower(text_of(s, 0)), NatDevice{number_of(s, 1, 0), number_of(s, 2, 0) == 1});
    }
    {
        Stmt s = db.prepare(fmt::format(
            "SELECT ref, inside_local, inside_global, outside_local, outside_global, in_gl_rprot FROM {} ORDER BY rowid",
            Db::ident(ts.nat_inout_table)));
        while (s.next())
            t.pairs[number_of(s, 0, 0)].push_back(
                Pair{text_of(s, 1), text_of(s, 2), text_of(s, 3), text_of(s, 4), text_of(s, 5)});
    }
    {
        Stmt s = db.prepare(
            "SELECT beg_in_global, end_in_global, subnet_mask, accesslist_num, glob_port, dev_ref, pool_name FROM "
            "nat_pool ORDER BY rowid");
        // Prepared once and run again for each overload binding, which is why it is reset before
        // new values are bound.
        Stmt address = db.prepare(fmt::format(
            "SELECT ip, mask FROM {} WHERE ref = ?1 AND int_name = ?2 ORDER BY rowid LIMIT 1", Db::ident(ts.route_ip_table)));
        while (s.next()) {
            // A blank or unreadable list number becomes 0, outside 1 to 99, so such a pool admits
            // no host.
            Pool pool{text_of(s, 6), text_of(s, 0), text_of(s, 1), text_of(s, 2), text_of(s, 4), number_of(s, 3, 0)};
            // An interface overload binding uses the interface's own address
            // as it stands now.
            if (acl::is_overload_binding(pool.name)) {
                // From here on the result depends on interface addresses, and this flag makes
                // tables() name their table as well.
                t.reads_interfaces = true;
                address.reset();
                // The part after the prefix is the interface name: "interface Serial0" looks up
                // "Serial0" on the pool's device.
                address.bind_all({number_of(s, 5, 0), pool.name.substr(std::string_view(acl::kOverloadPrefix).size())});
                // The stored range is cleared first, so an interface without a row leaves the pool
                // without an address instead of with an old one.
                pool.begin = pool.end = pool.mask = std::string();
                if (address.next()) {
                    pool.begin = pool.end = text_of(address, 0);
                    pool.mask = text_of(address, 1);
                }
            }
            t.pools[number_of(s, 5, 0)].push_back(std::move(pool));
        }
    }
    {
        // Maps a LAN host to its master addresses. The NAT code compares those with router
        // interfaces to find where the host is attached.
        Stmt s = db.prepare("SELECT master_ip, sub_ip FROM eth_iplist ORDER BY rowid");
        while (s.next()) t.lan_masters[text_of(s, 1)].push_back(text_of(s, 0));
    }
    return t;
}

// Names the tables that read() queries. A query added there needs its table here too, or this list
// no longer covers what the result was built from.
std::vector<std::string> SecurityTables::tables(const App& app) const {
    const auto& ts = app.state.tables;
    std::vector<std::string> out{"Protocol_match", "access_list", "Ext_Aclist", "Namd_Aclist", "Namd_Aclist_Det",
                                 ts.nat_dev_table, ts.nat_inout_table, "nat_pool", "eth_iplist"};
    if (reads_interfaces) out.push_back(ts.route_ip_table);
    return out;
}

// The first call for a snapshot reads the database and later ones return the same object. Changes
// made to the tables afterwards are not seen through that snapshot. The reference points into the
// object held by the snapshot, so keep the snapshot while using it.
const SecurityTables& SecurityTables::of(App& app, const NetworkSnapshot& net) {
    if (!net.security) net.security = std::make_shared<const SecurityTables>(read(app));
    return *net.security;
}

// Once a protocol has rows, just the commands in them are covered, and that holds for "ip" too.
// Without rows "ip" covers every command and any other protocol none. If tcp has the single row
// telnet, it covers telnet but not ping. The protocol must come in lower case.
bool SecurityTables::covers(const std::string& protocol, const std::string& command) const {
    auto it = protocol_match.find(protocol);
    if (it == protocol_match.end()) return protocol == "ip";
    return it->second.count(command) != 0;
}

const SecurityTables::NatDevice* SecurityTables::nat_device(const std::string& name) const {
    // The keys were stored in lower case, so the name is folded the same way.
    auto it = nat_devices.find(to_lower(name));
    return it == nat_devices.end() ? nullptr : &it->second;
}

namespace acl {

// ------------------------------------------------------------ access lists

bool acl_std_check(App& app, const NetworkSnapshot& net, const std::string& address, const Packet& packet,
                   const std::string& direction) {
    if (!known_direction(direction)) return true;
    const InterfaceRow* row = net.route.by_ip(address);
    if (!row) return true;
    const int list = inbound(direction) ? row->in_acl_num : row->out_acl_num;
    // An unbound interface (-1) and an extended list (100 to 199) both leave here, so this check
    // and acl_ext_check do not judge the same binding twice.
    if (list < 1 || list > 99) return true;
    const SecurityTables& t = SecurityTables::of(app, net);
    auto it = t.standard.find(SecurityTables::key(row->dev_no, list));
    if (it == t.standard.end() || it->second.empty()) return true;
    auto source = parse_ipv4(packet.source);
    // A list applies from here on, so a source that cannot be parsed is refused.
    if (!source) return false;
    for (const auto& e : it->second)
        if (e.valid && wildcard_match(*source, e.source, e.source_wildcard)) return !e.deny;
    return false;
}

// Finds its list as acl_std_check does, but for numbers 100 to 199, and leaves the decision to
// judge, which also weighs destination and protocol.
bool acl_ext_check(App& app, const NetworkSnapshot& net, const std::string& address, const Packet& packet,
                   const std::string& direction) {
    if (!known_direction(direction)) return true;
    const InterfaceRow* row = net.route.by_ip(address);
    if (!row) return true;
    const int list = inbound(direction) ? row->in_acl_num : row->out_acl_num;
    if (list < 100 || list > 199) return true;
    const SecurityTables& t = SecurityTables::of(app, net);
    auto it = t.extended.find(SecurityTables::key(row->dev_no, list));
    if (it == t.extended.end() || it->second.empty()) return true;
    return judge(t, it->second, packet.source, packet.destination, command_of(packet.kind));
}

// Named lists are bound by rows of their own and not by the interface's list numbers, so this
// check works independently of the two numbered ones.
bool named_acl_check(App& app, const NetworkSnapshot& net, const std::string& address, const Packet& packet,
                     const std::string& direction) {
    if (!known_direction(direction)) return true;
    const InterfaceRow* row = net.route.by_ip(address);
    if (!row) return true;
    const SecurityTables& t = SecurityTables::of(app, net);
    auto bindings = t.named_bindings.find(row->dev_no);
    if (bindings == t.named_bindings.end()) return true;
    // Binding rows hold the interface name in lower case, so the snapshot's name is folded before
    // the comparison.
    const std::string name = to_lower(row->int_name);
    bool bound = false;
    for (const auto& b : bindings->second)
        if (b.interface_name == name && (inbound(direction) ? b.inbound : b.outbound)) bound = true;
    if (!bound) return true;
    auto entries = t.named.find(row->dev_no);
    // A bound named list whose router has no entries refuses the packet, unlike a numbered list
    // without entries, which lets it pass.
    if (entries == t.named.end()) return false;
    return judge(t, entries->second, packet.source, packet.destination, command_of(packet.kind));
}

// --------------------------------------------------------------------- NAT

namespace {

// A device without a row in the NAT table counts as not translating.
bool translating(const SecurityTables& t, const std::string& device) {
    const SecurityTables::NatDevice* d = t.nat_device(device);
    return d && d->translating;
}

// Returns a reference to a shared empty list when the device or its pairs are missing, so callers
// can loop without a test. Otherwise it points into t and must not outlive it.
const std::vector<SecurityTables::Pair>& pairs_of(const SecurityTables& t, const std::string& device) {
    static const std::vector<SecurityTables::Pair> none;
    const SecurityTables::NatDevice* d = t.nat_device(device);
    if (!d) return none;
    auto it = t.pairs.find(d->dev_no);
    return it == t.pairs.end() ? none : it->second;
}

// Some address of the range [begin, end] has, under the pool's mask, the
// subnet of the outside interface.
bool range_reaches_subnet(const SecurityTables::Pool& pool, const InterfaceRow& outside) {
    auto b = parse_ipv4(pool.begin), e = parse_ipv4(pool.end), m = parse_ipv4(pool.mask);
    auto ip = parse_ipv4(outside.ip), om = parse_ipv4(outside.mask);
    // A range whose end lies before its begin reaches nothing, just like one with an unreadable
    // address.
    if (!b || !e || !m || !ip || !om || *b > *e) return false;
    const std::uint32_t subnet = *ip & *om;
    if ((subnet & *m) != subnet) return false;
    return (*b & *m) <= subnet && subnet <= (*e & *m);
}

bool same_subnet(const std::string& a, const std::string& b, const std::string& mask) {
    const std::string x = network_text(a, mask);
    // The test for empty keeps two addresses without a usable network text from counting as the
    // same subnet.
    return !x.empty() && x == network_text(b, mask);
}

}  // namespace

// Answers false whenever the console itself is a router, whatever device is asked about;
// nat_translating is the same question without that condition.
bool nat_status_of_device(App& app, const NetworkSnapshot& net, const std::string& device) {
    if (console_kind(app.state) == kRouter) return false;
    return translating(SecurityTables::of(app, net), device);
}

bool nat_inside_global_match(App& app, const NetworkSnapshot& net, const std::string& device, const std::string& target) {
    const SecurityTables& t = SecurityTables::of(app, net);
    // An empty target is refused first, since it would equal the blank inside-global text of an
    // incomplete pair.
    if (!translating(t, device) || target.empty()) return false;
    for (const auto& p : pairs_of(t, device))
        if (p.inside_global == target) return true;
    return false;
}

namespace {

// The exits by which the router translates the console host's packets,
// each with the inside-global address the packet leaves with: a static
// pair's, a pool's first address (an interface binding's: its address).
std::vector<std::pair<std::string, std::string>> translations(App& app, const NetworkSnapshot& net,
                                                              const std::string& router) {
    // Static pairs are tried first for all host addresses, and pools come in just when no pair
    // gave an exit. Both ways require the host's LAN on an inside interface and an outside
    // interface that fits by subnet or by announced protocol.
    const SecurityTables& t = SecurityTables::of(app, net);
    std::vector<std::string> hosts;
    for (const InterfaceRow* r : net.route.of_device(console_device(app.state)))
        if (assigned(r->ip)) hosts.push_back(r->ip);
    const std::vector<const InterfaceRow*> rows = net.route.of_device(router);
    std::vector<const InterfaceRow*> outside;
    for (const InterfaceRow* r : rows)
        if (r->nat_outside_int && assigned(r->ip)) outside.push_back(r);
    // The host's LAN is on an inside interface of the router.
    auto inside_lan = [&](const std::string& host) {
        auto it = t.lan_masters.find(host);
        if (it == t.lan_masters.end()) return false;
        for (const std::string& master : it->second)
            for (const InterfaceRow* r : rows)
                if (r->ip == master && r->nat_inside_int) return true;
        return false;
    };
    auto same_protocol = [](const std::string& announced, const InterfaceRow& o) {
        const auto source = route_source_of_letter(announced);
        // RouteSource::none is ruled out because it would otherwise equal an interface whose own
        // protocol is none.
        return source && *source != RouteSource::none && *source == o.nw_protocol;
    };

    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string& host : hosts) {
        // The first pair with the host's address is the one used; later pairs for the same host
        // are not tried, even if this one fits no outside interface.
        const SecurityTables::Pair* pair = nullptr;
        for (const auto& p : pairs_of(t, router))
            if (p.inside_local == host) {
                pair = &p;
                break;
            }
        if (!pair || !inside_lan(host)) continue;
        for (const InterfaceRow* o : outside)
            if (same_subnet(pair->inside_global, o->ip, o->mask) || same_protocol(pair->in_gl_rprot, *o))
                out.emplace_back(o->ip, pair->inside_global);
    }
    // One translated host is enough to skip the pools for the remaining ones too.
    if (!out.empty()) return out;

    // Pools: the first of the router's pools whose list admits the host.
    auto dev = net.dev_no_of(router);
    if (!dev) return out;
    auto pools = t.pools.find(*dev);
    if (pools == t.pools.end()) return out;
    // The pool's list is read like an access list, first match decides, but a missing list admits
    // nobody here, whereas acl_std_check would let the packet pass.
    auto admits = [&](const SecurityTables::Pool& pool, const std::string& host) {
        if (pool.list < 1 || pool.list > 99) return false;
        auto h = parse_ipv4(host);
        auto list = t.standard.find(SecurityTables::key(*dev, pool.list));
        if (!h || list == t.standard.end()) return false;
        for (const auto& e : list->second)
            if (e.valid && wildcard_match(*h, e.source, e.source_wildcard)) return !e.deny;
        return false;
    };
    for (const std::string& host : hosts) {
        if (!inside_lan(host)) continue;
        // The first pool with an address that admits the host is final. If it reaches no outside
        // interface, the host gets no exit and later pools are not tried.
        const SecurityTables::Pool* chosen = nullptr;
        for (const auto& pool : pools->second)
            if (assigned(pool.begin) && admits(pool, host)) {
                chosen = &pool;
                break;
            }
        if (!chosen) continue;
        // Remembers the size so that growth shows this host got an exit; an overload translation
        // is noted in that case alone.
        const std::size_t before = out.size();
        for (const InterfaceRow* o : outside)
            if (range_reaches_subnet(*chosen, *o) || same_protocol(chosen->glob_port, *o))
                out.emplace_back(o->ip, assigned(chosen->begin) ? chosen->begin : o->ip);
        if (out.size() > before && is_overload_binding(chosen->name))
            note_translation(app.state, router, chosen->name, host, chosen->begin);
    }
    return out;
}

}  // namespace

// An exit appears once for each host address that leaves by it, so the result may hold duplicates.
std::vector<std::string> nat_translate_hosts(App& app, const NetworkSnapshot& net, const std::string& router) {
    std::vector<std::string> out;
    for (auto& [exit, global] : translations(app, net, router)) out.push_back(exit);
    return out;
}

std::string nat_translated_source(App& app, const NetworkSnapshot& net, const std::string& router,
                                  const std::string& exit) {
    // Works the translations out again and returns the first that leaves by this exit. With
    // several host addresses the first one's global address is given; an empty text means no
    // translation there.
    for (auto& [by, global] : translations(app, net, router))
        if (by == exit) return global;
    return {};
}

bool nat_translating(App& app, const NetworkSnapshot& net, const std::string& device) {
    return translating(SecurityTables::of(app, net), device);
}

bool nat_outside_global_match(App& app, const NetworkSnapshot& net, const std::string& address,
                              const std::string& mask, const std::string& target, const std::string& device) {
    const SecurityTables& t = SecurityTables::of(app, net);
    const std::vector<const InterfaceRow*> rows = net.route.of_device(device);
    // The pairs are considered only when the target lies in the subnet of the given hop address;
    // otherwise just the device's own interfaces are tested at the end.
    if (same_subnet(target, address, mask)) {
        // A hop that enters the device through an interface marked outside.
        bool from_outside = false;
        for (const InterfaceRow* r : rows)
            if (r->ip == address && r->nat_outside_int) from_outside = true;
        for (const auto& p : pairs_of(t, device)) {
            // An outside pair answers for its global address when a LAN master of its
            // outside-local host is one of this device's interfaces.
            if (p.outside_global == target && assigned(p.outside_local)) {
                auto it = t.lan_masters.find(p.outside_local);
                if (it == t.lan_masters.end()) continue;
                for (const std::string& master : it->second)
                    for (const InterfaceRow* r : rows)
                        if (r->ip == master) return true;
            }
            // A static inside pair answers from the outside for its inside
            // host, when that host sits on an inside LAN of the device.
            if (from_outside && p.inside_global == target && assigned(p.inside_local)) {
                auto it = t.lan_masters.find(p.inside_local);
                if (it == t.lan_masters.end()) continue;
                for (const std::string& master : it->second)
                    for (const InterfaceRow* r : rows)
                        if (r->ip == master && r->nat_inside_int) return true;
            }
        }
    }
    // No pair answered, so the target may still be an address of the device itself. The first
    // interface that has it decides, and it counts only if marked outside.
    for (const InterfaceRow* r : rows)
        if (r->ip == target) return r->nat_outside_int;
    return false;
}

}  // namespace acl
}  // namespace velmora
