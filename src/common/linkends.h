// One end of a link as the tables configure it, turned into what the link
// rule (common/linkrule.h) judges: the interface commands and loaders read
// these values to store each end's status (interfaces/linkstate.cpp), and
// the route tables read them from their snapshot to judge the same links
// (rib/snaplinks.cpp), so both see one end the same way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/linkrule.h"
#include "common/marker.h"
#include "common/text.h"

namespace velmora::link {

// The configured values of one end, as read from the tables.
struct Stored {
    int kind = 1;  // the device's kind: 1 router, 2 switch, 3 host
    // The end's row in the routing views: its far end (device, interface),
    // its link-layer flags and the status stored last.
    bool has_route = false;
    std::string far_dev, far_int;
    bool l2_isdn = false, l2_frame = false;
    std::int64_t int_status = -1;
    // A router interface's settings row (int_det).
    bool has_det = false;
    std::string shutdown, encap, lmi, clock_rate;
    bool recorded_dce = false;  // dev_conntype records this end as DCE
    // A subinterface's row of its interface's map: whether it is not shut
    // down; none when the tables hold no such row.
    std::optional<bool> sub_up;
    // A switch port's shutdown setting ("down" when shut down); false when
    // the interface name names no port.
    bool switch_port = false;
    std::string switch_shutdown;

    bool found() const { return has_route || has_det; }
};

// The settings name of a switch port ("fastethernet0/3" ->
// "FastEthernet0/3", to which "_shutdown" and the like are added); empty
// when the name holds no port number.
inline std::string port_setting_name(std::string_view int_name) {
    const auto digit = int_name.find_first_of("0123456789");
    if (digit == std::string_view::npos) return {};
    std::string name = "FastEthernet";
    name += int_name.substr(digit);
    return name;
}

// A setting with a value: not empty, not "Not Set" and no unset marker.
inline bool is_set(std::string_view v) { return !no_address(v) && !iequals(v, "Not Set"); }

// The end the rule judges. A host is never shut down; a switch port is shut
// down by its setting, a router interface by its settings row, a
// subinterface by its map row (an interface without either by the status
// stored with it).
inline End end_from(std::string_view int_name, const Stored& s) {
    End e;
    e.medium = medium_of(int_name);
    e.cabled = s.has_route && !no_address(s.far_dev) && !no_address(s.far_int);
    switch (s.kind) {
    case 3: e.admin_up = true; break;
    case 2: e.admin_up = s.switch_port && s.switch_shutdown != "down"; break;
    default:
        e.admin_up = s.has_det ? s.shutdown != "down" : s.sub_up ? *s.sub_up : s.int_status == 1;
        e.encap = encap_of(s.encap);
        e.lmi = s.lmi;
        // Frame relay and ISDN carry nothing until their link layer is configured.
        if (e.medium == Medium::isdn) e.layer2_ready = s.l2_isdn;
        if (e.medium == Medium::serial) {
            e.layer2_ready = e.encap != Encap::frame_relay || s.l2_frame;
            e.unclocked_dce = !is_set(s.clock_rate) && s.recorded_dce;
        }
        break;
    }
    return e;
}

// The far end the single-router and single-switch simulators give every
// interface: a neighbour that is not simulated and agrees with it.
inline End agreeing_neighbour(const End& me) {
    End n = me;
    n.admin_up = true;
    n.cabled = true;
    n.layer2_ready = true;
    n.unclocked_dce = false;
    return n;
}

}  // namespace velmora::link
