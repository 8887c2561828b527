// The links of a network snapshot as the link rule judges them: each end
// from what its tables configure (common/linkends.h), as the interface
// commands judge it when they store its status, so a table and a show agree
// without the table reading the status a command stored.
#include <optional>

#include "common/linkends.h"
#include "common/state.h"
#include "common/text.h"
#include "rib/snapshot.h"

namespace velmora {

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
        const std::string key = port.empty() ? port : to_lower(port) + "_shutdown";
        in.switch_port = !key.empty();
        if (auto s = port_shutdown.find({to_lower(device), key}); s != port_shutdown.end())
            in.switch_shutdown = s->second;
    }
    if (!in.found()) return std::nullopt;
    return link::end_from(int_name, in);
}

bool NetworkSnapshot::link_up(const InterfaceRow& row) const {
    std::optional<link::End> me = link_end(row.dev_name, row.int_name);
    if (!me) return false;
    if (one_device) {
        me->cabled = true;
        const link::End n = link::agreeing_neighbour(*me);
        return link::protocol_up(*me, &n);
    }
    std::optional<link::End> far;
    if (me->cabled)
        if (const InterfaceRow* r = route.named(row.dev_name, row.int_name))
            far = link_end(r->next_hop_devname, r->next_hop_intname);
    return link::protocol_up(*me, far ? &*far : nullptr);
}

}  // namespace velmora
