// The IPv6 argument checks, interface addresses, unicast routing and the
// configuration of RIPng, OSPFv3 and EIGRP for IPv6.
#include <algorithm>
#include <cstdint>
#include <optional>

#include <fmt/format.h>

#include "common/devsettings.h"
#include "common/routesource.h"
#include "common/text.h"
#include "interfaces/ifcommon.h"
#include "ipv6/address_text.h"
#include "ipv6/ipv6.h"

namespace velmora {

namespace {

using ifc::integer;
using ifc::run;
using ifc::text;

// dev_no of the console device; 0 when it has no row.
std::int64_t console_device_number(App& app) { return ifc::dev_no(app, app.state.device.current_device).value_or(0); }

// A typed number of the protocol commands.
std::optional<std::int64_t> number(const std::string& word) {
    // The nine-character limit, sign included, keeps the value from 999999999 down to -99999999,
    // so the sum below cannot overflow. Empty text, a lone "-" and any other character among the
    // digits give nullopt; the callers take that as not typed and store nothing.
    if (word.empty() || word.size() > 9) return std::nullopt;
    std::size_t i = word[0] == '-' ? 1 : 0;
    if (i == word.size()) return std::nullopt;
    std::int64_t v = 0;
    for (; i < word.size(); ++i) {
        if (word[i] < '0' || word[i] > '9') return std::nullopt;
        v = v * 10 + (word[i] - '0');
    }
    // Only the first character can be the sign, so "-5" gives -5 while "5-" was already refused in
    // the loop.
    return word[0] == '-' ? -v : v;
}


// In the mode of interface loopback N the interface is loopbackN from the
// first IPv6 interface command on.
void settle_loopback(App& app) {
    auto& st = app.state;
    // Only the bare word is rewritten, so the call may be repeated: with loopback_number 3
    // "loopback" becomes "loopback3", and a second call leaves it alone. cmd_ipv6_address relies
    // on this, as it settles the name and then calls cmd_ipv6_enable, which settles it again.
    if (st.mode.current_interface == "loopback")
        st.mode.current_interface = "loopback" + std::to_string(st.mode.loopback_number);
}

// Stores the protocol's letter in the row of the current interface. There is one column for it, so
// RIPng, OSPFv3 or EIGRP typed later on the same interface replaces the earlier letter. The row is
// matched by name, so settle_loopback has to run first.
void set_protocol(App& app, std::int64_t dev, RouteSource protocol) {
    run(app, "UPDATE IPV_Info SET nw_protocol = ?1 WHERE ref = ?2 AND int_name = ?3",
        {std::string(letter_of(protocol)), dev, app.state.mode.current_interface});
}

// The last group of a generated address as a number; 0 when it is none.
long long running_index(const std::string& address) {
    auto colon = address.rfind(':');
    // Text without a colon is taken whole as the last group.
    std::string last = colon == std::string::npos ? address : address.substr(colon + 1);
    if (last.empty() || last.size() > 9) return 0;
    long long v = 0;
    for (char c : last) {
        // The group is read as decimal, in the way four_digits writes it: "0012" gives 12. A group
        // with a hexadecimal letter, as in "00A1", gives 0 and so never raises the largest index
        // that cmd_ipv6_enable looks for.
        if (c < '0' || c > '9') return 0;
        v = v * 10 + (c - '0');
    }
    return v;
}

}  // namespace

// ------------------------------------------------------- argument checks

std::string check_ipv6_prefix(App& app, const std::string& prefix, const std::string& length) {
    // The result is stored even when the prefix is refused, so a refusal clears the entered
    // address. cmd_ipv6_address later takes both the length and the entered address from the mode,
    // not from its argument.
    auto& m = app.state.mode;
    m.ipv6_entered_address = ipv6::check_prefix(prefix, length, &m.ipv6_prefix_length);
    return m.ipv6_entered_address;
}

std::string check_ipv6_eui64_prefix(App& app, const std::string& prefix, const std::string& rest) {
    auto& m = app.state.mode;
    std::string out = ipv6::check_eui64_prefix(prefix, rest, &m.ipv6_prefix_length);
    // Unlike check_ipv6_prefix, a refusal leaves the entered address of the mode as it was.
    if (!out.empty()) m.ipv6_entered_address = out;
    return out;
}

// Touches only the prefix length of the mode; the entered address keeps its value.
bool check_ipv6_prefix_syntax(App& app, const std::string& prefix, const std::string& length) {
    return ipv6::check_prefix_syntax(prefix, length, &app.state.mode.ipv6_prefix_length);
}

bool check_ipv6_address(App&, const std::string& address) { return ipv6::check_address(address); }

// ------------------------------------------- addresses and unicast routing

void cmd_ipv6_address(App& app, const std::string& prefix) {
    // The argument is the full text the checks returned, while length and entered address come
    // from the mode they filled. The steps are: refuse for DHCP, build or check the address, store
    // it, tell the neighbour's row, and enable IPv6. Both refusals return before anything is
    // written to the tables.
    auto& st = app.state;
    settle_loopback(app);
    // Read after the loopback name is settled, because each query below matches the row by this
    // name.
    const std::string iface = st.mode.current_interface;
    const std::int64_t dev = console_device_number(app);

    if (integer(app, "SELECT 1 FROM dhcp_info_tbl WHERE ref = ?1 AND int_name = ?2 AND ip_add <> 'UA' LIMIT 1",
                {dev, iface})) {
        st.line.output_text = "Address is already assigned to this interface through DHCP server,first remove that "
                              "address using no ip address dhcp command";
        return;
    }
    // Groups are colons plus one: three colons mean a 64-bit prefix whose identifier is still to
    // be generated, seven mean a full address. The empty text of a refused check counts as one
    // group and ends in the last branch, which changes nothing.
    const auto groups = std::count(prefix.begin(), prefix.end(), ':') + 1;
    std::string address, identifier = marker::unassigned;
    std::int64_t index = 0;
    if (groups == 4) {
        // The index runs over the rows of all devices, as neither query has a ref condition, so
        // two routers do not get the same identifier from the same count. With 4 as the largest,
        // index is 5 and the identifier 0000:FEFF:FE00:0005, which the prefix's four groups
        // complete to eight. The first one gets 1.
        bool any = integer(app,
                           "SELECT 1 FROM IPV_Info WHERE ip_fulladd <> 'UA' AND int_index IS NOT NULL "
                           "AND int_index <> 0 LIMIT 1",
                           {})
                       .has_value();
        index = any ? integer(app, "SELECT max(int_index) FROM IPV_Info", {}).value_or(0) + 1 : 1;
        identifier = "0000:FEFF:FE00:" + ipv6::four_digits(index);
        address = prefix + ":" + identifier;
    } else if (groups == 8) {
        // There is no device or interface in the condition, so an address held anywhere refuses
        // the command, even when it is this interface's own address typed again.
        if (integer(app, "SELECT 1 FROM IPV_Info WHERE ip_fulladd = ?1 LIMIT 1", {prefix})) {
            st.line.output_text = "This address is already assigned.Please choose another address";
            return;
        }
        address = prefix;
    } else {
        return;
    }
    // For a full address the identifier is still the unassigned marker and the index 0, which
    // wipes what an earlier eui-64 command left in the row. The interface show prints "EUI-64" by
    // that identifier, and index 0 keeps the row out of the test for generated ones above.
    run(app,
        "UPDATE IPV_Info SET ip_fulladd = ?1, subnet_mask = ?2, interface_id = ?3, int_index = ?4, ip_entadd = ?5 "
        "WHERE ref = ?6 AND int_name = ?7",
        {address, st.mode.ipv6_prefix_length, identifier, index, st.mode.ipv6_entered_address, dev, iface});

    Stmt& link = app.db.cached(
        "SELECT next_hop_dev, next_hop_intname FROM IPV_Info WHERE ref = ?1 AND int_name = ?2 ORDER BY rowid LIMIT 1");
    link.bind_all({dev, iface});
    std::string far_dev, far_if;
    // Both columns are copied into strings while the statement stands on its row. A missing row or
    // a NULL leaves them empty.
    if (link.next()) {
        far_dev = link.is_null(0) ? std::string() : link.text(0);
        far_if = link.is_null(1) ? std::string() : link.text(1);
    }
    // The read is ended before the next UPDATE writes to the same table.
    link.reset();
    // The interface at the other end of the link keeps this address and length as its next hop, so
    // a change here has to be written there too. Nothing is written when the link has no far end
    // or the far device has no number.
    if (!no_address(far_dev) && !no_address(far_if)) {
        if (auto far_no = ifc::dev_no(app, far_dev))
            run(app, "UPDATE IPV_Info SET next_hopip = ?1, next_hopmask = ?2 WHERE ref = ?3 AND int_name = ?4",
                {address, st.mode.ipv6_prefix_length, *far_no, far_if});
    }
    // Runs last, once the address is stored, so that an addressed interface also has a link-local
    // address without ipv6 enable being typed.
    cmd_ipv6_enable(app);
}

void cmd_ipv6_enable(App& app) {
    settle_loopback(app);
    const std::int64_t dev = console_device_number(app);
    const std::string& iface = app.state.mode.current_interface;
    // An interface keeps its link-local address; a new one takes the next
    // index after the largest in use.
    auto own = text(app, "SELECT link_localaddr FROM IPV_Info WHERE ref = ?1 AND int_name = ?2 ORDER BY rowid LIMIT 1",
                    {dev, iface});
    // A missing row, the unassigned marker and empty text all count as having no link-local
    // address yet.
    std::string link_local = own && *own != marker::unassigned && !own->empty() ? *own : std::string();
    if (link_local.empty()) {
        long long largest = 0;
        // Looks at all devices, so the new index is unique across the network and not just on this
        // router. If the largest last group is 0007, the new address ends in FE00:0008; with none
        // in use it ends in 0001.
        Stmt& s = app.db.cached("SELECT link_localaddr FROM IPV_Info WHERE link_localaddr <> 'UA'");
        while (s.next())
            if (!s.is_null(0)) largest = std::max(largest, running_index(s.text(0)));
        s.reset();
        link_local = "FE80:0000:0000:0000:0000:FEFF:FE00:" + ipv6::four_digits(largest + 1);
    }
    // The flag and the address are written even when the address was kept, so typing the command
    // again changes nothing further.
    run(app, "UPDATE IPV_Info SET ipv6_enable = 1, link_localaddr = ?1 WHERE ref = ?2 AND int_name = ?3",
        {link_local, dev, iface});
}

void cmd_ipv6_unicast_routing(App& app) { set_setting(app, app.state.device.current_device, "unicast_routing", "enable"); }

std::string ipv6_unicast_routing_state(App& app, const std::string& device) {
    // A device without the setting gives empty text, so callers compare with "enable" and need no
    // separate test for a missing value.
    return get_setting(app, device, "unicast_routing").value_or(std::string());
}

// ---------------------------------------------------- routing protocols
//
// Keywords are tested on the expanded words (an abbreviated keyword counts),
// values are taken from the typed words.

void cmd_ipv6_ospf(App& app, const LineWords& words) {
    const auto& W = words.expanded;
    const auto& T = words.typed;
    if (T.size() < 2) return;
    const std::int64_t dev = console_device_number(app);
    if (W[1] == "ospf") {
        // In "ipv6 ospf 1 area 0" the process is word 2 and the area word 4. Both have to be
        // numbers before anything is written, so a bad area leaves the interface's protocol as it
        // was.
        auto process = T.size() > 2 ? number(T[2]) : std::nullopt;
        auto area = T.size() > 4 ? number(T[4]) : std::nullopt;
        if (!process || !area) return;
        settle_loopback(app);
        set_protocol(app, dev, RouteSource::ospf);
        // The interface joins the router id the process already has (typed
        // under ipv6 router ospf before any interface ran OSPFv3).
        const std::string router_id =
            text(app,
                 "SELECT router_id FROM IPV6_OSPF_Info WHERE ref = ?1 AND router_id IS NOT NULL AND router_id <> 'UA' "
                 "ORDER BY rowid LIMIT 1",
                 {dev})
                .value_or(std::string(marker::unassigned));
        // Typed again on the interface, the process and area replace the
        // ones it ran in.
        if (integer(app, "SELECT 1 FROM IPV6_OSPF_Info WHERE ref = ?1 AND int_name = ?2 LIMIT 1",
                    {dev, app.state.mode.current_interface}))
            run(app, "UPDATE IPV6_OSPF_Info SET int_area_num = ?1, proc_id = ?2 WHERE ref = ?3 AND int_name = ?4",
                {*area, *process, dev, app.state.mode.current_interface});
        else
            run(app,
                "INSERT INTO IPV6_OSPF_Info (int_name, int_area_num, proc_id, router_id, ref) VALUES (?1, ?2, ?3, ?4, ?5)",
                {app.state.mode.current_interface, *area, *process, router_id, dev});
    } else if (W[1] == "router" && W[2] == "ospf") {
        auto process = T.size() > 3 ? number(T[3]) : std::nullopt;
        if (!process) return;
        // Every row of the device takes the new process number, those of its interfaces included.
        run(app, "UPDATE IPV6_OSPF_Info SET proc_id = ?1 WHERE ref = ?2", {*process, dev});
        // A process started before any interface runs it gets a row of its
        // own (no interface, no area) that keeps what its router mode sets.
        if (!integer(app, "SELECT 1 FROM IPV6_OSPF_Info WHERE ref = ?1 LIMIT 1", {dev}))
            run(app, "INSERT INTO IPV6_OSPF_Info (int_name, proc_id, ref) VALUES (?1, ?2, ?3)",
                {std::string(marker::unassigned), *process, dev});
    }
}

void cmd_ipv6_rip(App& app, const LineWords& words) {
    const auto& W = words.expanded;
    const auto& T = words.typed;
    if (T.size() < 2) return;
    const std::int64_t dev = console_device_number(app);
    // A reference on purpose: settle_loopback below may change the name, and the queries after it
    // must see "loopback3" and not "loopback". A copy taken here would keep the old name.
    const std::string& iface = app.state.mode.current_interface;
    if (W[1] == "rip") {
        if (T.size() < 3 || T[2].empty()) return;
        settle_loopback(app);
        set_protocol(app, dev, RouteSource::rip);
        // An interface has one row here, so a second name typed on it replaces the first.
        if (integer(app, "SELECT 1 FROM IPV6_rip_info WHERE ref = ?1 AND int_name = ?2 LIMIT 1", {dev, iface}))
            run(app, "UPDATE IPV6_rip_info SET rip_name = ?1 WHERE ref = ?2 AND int_name = ?3", {T[2], dev, iface});
        else
            run(app, "INSERT INTO IPV6_rip_info (int_name, rip_name, ref) VALUES (?1, ?2, ?3)", {iface, T[2], dev});
    } else if (W[1] == "router" && W[2] == "rip") {
        if (T.size() < 4 || T[3].empty()) return;
        run(app, "INSERT INTO IPV6_riprouter_info (rip_name, ref) VALUES (?1, ?2)", {T[3], dev});
    }
}

void cmd_ipv6_router_rip_sub(App& app, const LineWords& words) {
    const auto& W = words.expanded;
    const auto& T = words.typed;
    const std::int64_t dev = console_device_number(app);
    const std::string name =
        text(app, "SELECT rip_name FROM IPV6_riprouter_info WHERE ref = ?1 ORDER BY rowid LIMIT 1", {dev})
            .value_or(std::string());
    // A missing or unreadable number leaves the stored value as it is.
    if (W[0] == "maximum-paths") {
        if (auto n = T.size() > 1 ? number(T[1]) : std::nullopt)
            run(app, "UPDATE IPV6_riprouter_info SET maximum_path = ?1 WHERE ref = ?2 AND rip_name = ?3", {*n, dev, name});
    } else if (W[0] == "timers") {
        // The four timers are stored together or not at all. "timers 30 180 0 120" sets update 30,
        // timeout 180, hold-down 0 and garbage collection 120.
        if (T.size() < 5) return;
        auto u = number(T[1]), e = number(T[2]), h = number(T[3]), g = number(T[4]);
        if (!u || !e || !h || !g) return;
        run(app,
            "UPDATE IPV6_riprouter_info SET update_timer = ?1, time_outs = ?2, hold_down = ?3, garbage_collection = ?4 "
            "WHERE ref = ?5 AND rip_name = ?6",
            {*u, *e, *h, *g, dev, name});
    }
}

void cmd_ipv6_eigrp(App& app, const LineWords& words) {
    const auto& W = words.expanded;
    const auto& T = words.typed;
    if (T.size() < 2) return;
    const std::int64_t dev = console_device_number(app);
    // Also a reference, for the same reason as in cmd_ipv6_rip: the name may be settled after this
    // line.
    const std::string& iface = app.state.mode.current_interface;
    // The first word is tested too, because this handler also receives lines of the router mode,
    // such as router-id and no shutdown, that do not begin with ipv6.
    if (W[0] == "ipv6" && W[1] == "eigrp") {
        auto as = T.size() > 2 ? number(T[2]) : std::nullopt;
        if (!as) return;
        settle_loopback(app);
        set_protocol(app, dev, RouteSource::eigrp);
        if (integer(app, "SELECT 1 FROM IPV6_eigrp_info WHERE ref = ?1 AND int_name = ?2 LIMIT 1", {dev, iface}))
            run(app, "UPDATE IPV6_eigrp_info SET eigrp_num = ?1 WHERE ref = ?2 AND int_name = ?3", {*as, dev, iface});
        else
            // The interface joins the process as its router mode set it up
            // (router-id, no shutdown typed before any interface ran it).
            run(app,
                "INSERT INTO IPV6_eigrp_info (int_name, eigrp_num, router_id, shut_down, ref) "
                "SELECT ?1, ?2, coalesce((SELECT router_id FROM IPV6_eigrp_info WHERE ref = ?3 ORDER BY rowid LIMIT 1), 'UA'), "
                "coalesce((SELECT shut_down FROM IPV6_eigrp_info WHERE ref = ?3 ORDER BY rowid LIMIT 1), 0), ?3",
                {iface, *as, dev});
    } else if (W[0] == "router-id") {
        // The size test at the top guarantees word 1. The id goes to all EIGRP and all OSPFv3 rows
        // of the device, and interfaces that join later copy it from there.
        run(app, "UPDATE IPV6_eigrp_info SET router_id = ?1 WHERE ref = ?2", {T[1], dev});
        run(app, "UPDATE IPV6_OSPF_Info SET router_id = ?1 WHERE ref = ?2", {T[1], dev});
    } else if (W[0] == "no" && W[1] == "shutdown") {
        // A 1 in shut_down records that no shutdown was typed; rows start from 0 when the process
        // has no earlier row to copy from.
        run(app, "UPDATE IPV6_eigrp_info SET shut_down = 1 WHERE ref = ?1", {dev});
    } else if (T.size() >= 4 && W[1] == "router" && W[2] == "eigrp") {
        if (auto as = number(T[3])) {
            // Renumbers all rows of the device, so its interfaces follow the process named last.
            run(app, "UPDATE IPV6_eigrp_info SET eigrp_num = ?1 WHERE ref = ?2", {*as, dev});
            // A process started before any interface runs it gets a row of
            // its own (no interface) that keeps what its router mode sets.
            if (!integer(app, "SELECT 1 FROM IPV6_eigrp_info WHERE ref = ?1 LIMIT 1", {dev}))
                run(app, "INSERT INTO IPV6_eigrp_info (int_name, eigrp_num, ref) VALUES (?1, ?2, ?3)",
                    {std::string(marker::unassigned), *as, dev});
        }
    }
}

}  // namespace velmora
