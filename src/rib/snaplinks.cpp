// The links of a network snapshot as the link rule judges them: each end
// from what its tables configure (common/linkends.h), and the one verdict on
// each interface (rib/linkstate.h) that the route tables and every view read.
#include <optional>

#include "common/linkends.h"
#include "common/state.h"
#include "common/text.h"
#include "rib/linkstate.h"
#include "rib/snapshot.h"

namespace velmora {

// Gathers what the tables hold on one interface into a link::Stored and lets link::end_from turn
// it into an end. A device of unknown kind is treated as a router, so its details, DCE record and
// subinterface state are still looked up. When in.found() rejects what was gathered, the caller
// gets nothing.
std::optional<link::End> NetworkSnapshot::link_end(std::string_view device, std::string_view int_name) const {
    link::Stored in;
    const int kind = device_kind_of(device);
    in.kind = kind == kNoDevice ? kRouter : kind;
    if (const InterfaceRow* r = route.named(device, int_name)) {
        in.has_route = true;
        in.far_dev = r->next_hop_devname;
        in.far_int = r->next_hop_intname;
        in.l2_isdn = r->l2_isdn;
        in.l2_frame = r->l2_frame;
        in.int_status = r->int_status ? 1 : 0;
    }
    if (in.kind == kRouter) {
        // int_det, dce_ends and sub_up are keyed in lower case, so both names are lowered once
        // here; route.named above folds case itself.
        const std::string dev = to_lower(device), name = to_lower(int_name);
        if (auto d = int_det.find({dev, name}); d != int_det.end()) {
            in.has_det = true;
            in.shutdown = d->second.shutdown;
            in.encap = d->second.encap_short;
            in.lmi = d->second.lmi_type;
            in.clock_rate = d->second.clock_rate;
        }
        in.recorded_dce = dce_ends.count({dev, name}) > 0;
        if (auto sub = sub_up.find({dev, name}); sub != sub_up.end()) in.sub_up = sub->second;
    } else if (in.kind == kSwitch) {
        const std::string port = link::port_setting_name(int_name);
        // A port setting name of FastEthernet0/3 gives the key "fastethernet0/3_shutdown". An
        // empty name keeps the key empty, which marks the interface as no switch port.
        const std::string key = port.empty() ? port : to_lower(port) + "_shutdown";
        in.switch_port = !key.empty();
        if (auto s = port_shutdown.find({to_lower(device), key}); s != port_shutdown.end())
            in.switch_shutdown = s->second;
    }
    if (!in.found()) return std::nullopt;
    return link::end_from(int_name, in);
}

// Judges the row's own end first; without one the link is down. A far end that is missing reaches
// the rule as a null pointer.
bool NetworkSnapshot::link_up(const InterfaceRow& row) const {
    std::optional<link::End> me = link_end(row.dev_name, row.int_name);
    if (!me) return false;
    if (one_device) {
        me->cabled = true;
        const link::End n = link::agreeing_neighbour(*me);
        return link::protocol_up(*me, &n);
    }
    std::optional<link::End> far;
    // The far end's names come from the route view, not from `row`, which may belong to the OSPF
    // or EIGRP view.
    if (me->cabled)
        if (const InterfaceRow* r = route.named(row.dev_name, row.int_name))
            far = link_end(r->next_hop_devname, r->next_hop_intname);
    return link::protocol_up(*me, far ? &*far : nullptr);
}

namespace {

constexpr int kSwitchPorts = 12;

// Matches a name beginning with "vlan" in either case, or exactly FastEthernet1; a port such as
// FastEthernet0/1 does not match and is judged as a port.
bool vlan_interface_name(std::string_view int_name) {
    return istarts_with(int_name, "vlan") || iequals(int_name, "FastEthernet1");
}

}  // namespace

// Tries three cases in order: a switch's VLAN interface, a subinterface, then a plain interface or
// port. The first two call this function again, but only with a port name or a name cut before its
// first dot, so the recursion ends.
link::Verdict link_state(const NetworkSnapshot& net, std::string_view device, std::string_view int_name) {
    link::Verdict v;
    const int kind = net.device_kind_of(device);
    if (kind == kSwitch && vlan_interface_name(int_name)) {
        const std::string dev = to_lower(device);
        // Whichever VLAN name was asked for, the shutdown setting is that of FastEthernet1. A
        // missing setting counts as not shut.
        auto shut = net.port_shutdown.find({dev, "fastethernet1_shutdown"});
        const bool admin_up = shut == net.port_shutdown.end() || shut->second != "down";
        v.known = true;
        v.status = admin_up ? "up" : std::string(link::kAdminDown);
        // The line protocol follows the ports: the first one that trunks or sits in VLAN 1 and is
        // itself up settles it. With port 1 in VLAN 5 and port 2 without settings, port 1 is
        // passed over and port 2 is asked, as its VLAN defaults to 1. If none is up, the status
        // stays "up" while v.up is not set.
        for (int p = 1; admin_up && !v.up && p <= kSwitchPorts; ++p) {
            const std::string port = "FastEthernet0/" + std::to_string(p);
            const SwitchPort sp = net.switch_port(device, port);
            if ((sp.trunk || sp.vlan == 1) && link_state(net, device, port).up) v.up = true;
        }
        return v;
    }
    // A subinterface: its own shutdown, then its interface.
    if (const auto dot = int_name.find('.'); dot != std::string_view::npos && kind != kSwitch) {
        const std::optional<link::End> me = net.link_end(device, int_name);
        const link::Verdict parent = link_state(net, device, int_name.substr(0, dot));
        if (!parent.known) {
            if (!me) return v;
            // No interface to follow: the subinterface's own link.
        } else {
            // A subinterface with no end of its own counts as shut. Testing own_up first also
            // guards the use of `me` below, since own_up is true only when `me` holds a value.
            const bool own_up = me ? me->admin_up : false;
            v.known = true;
            // A shut interface leaves its subinterfaces down.
            v.status = !own_up                          ? std::string(link::kAdminDown)
                       : parent.status == link::kAdminDown ? std::string("down")
                                                           : parent.status;
            v.up = own_up && me->layer2_ready && parent.up;
            return v;
        }
    }
    // Reached by plain interfaces and ports, and by a subinterface whose parent is unknown.
    std::optional<link::End> me = net.link_end(device, int_name);
    if (!me) {
        // A switch port without a cable has no row in the routing views.
        if (kind != kSwitch) return v;
        const std::string port = link::port_setting_name(int_name);
        if (port.empty()) return v;
        link::Stored in;
        in.kind = kSwitch;
        in.switch_port = true;
        if (auto s = net.port_shutdown.find({to_lower(device), to_lower(port) + "_shutdown"}); s != net.port_shutdown.end())
            in.switch_shutdown = s->second;
        me = link::end_from(int_name, in);
    }
    v.known = true;
    // The end is marked cabled before the neighbour and the status are worked out from it, so both
    // see a cabled interface.
    if (net.one_device) {
        me->cabled = true;
        const link::End n = link::agreeing_neighbour(*me);
        v.status = link::status_word(*me);
        v.up = link::protocol_up(*me, &n);
        return v;
    }
    std::optional<link::End> far;
    if (me->cabled)
        if (const InterfaceRow* r = net.route.named(device, int_name))
            far = net.link_end(r->next_hop_devname, r->next_hop_intname);
    v.status = link::status_word(*me);
    v.up = link::protocol_up(*me, far ? &*far : nullptr);
    return v;
}

}  // namespace velmora
