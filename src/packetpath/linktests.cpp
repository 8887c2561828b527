// The small questions the path search asks about an address or a device on
// the way, answered from the snapshot.
#include <cstdint>

#include "common/app.h"
#include "common/text.h"
#include "packetpath/packetpath.h"

namespace velmora {

bool ip_in_network(std::string_view address, std::string_view network, std::string_view mask) {
    const std::string left = network_text(address, mask);
    return !left.empty() && left == network_text(network, mask);
}

bool is_unassigned_word(std::string_view value) { return iequals(value, "unassigned"); }

bool interface_is_up(const NetworkSnapshot& net, std::string_view address) {
    const InterfaceRow* r = net.route.by_ip(address);
    return r && r->int_status;
}

namespace {
// PPP at one end of a serial link and HDLC at the other keeps its line
// protocol down: nothing crosses it.
bool encapsulations_agree(const NetworkSnapshot& net, const InterfaceRow& r) {
    const InterfaceDetail* here = net.detail(r.dev_name, r.int_name);
    const InterfaceDetail* there = net.detail(r.next_hop_devname, r.next_hop_intname);
    if (!here || !there) return true;
    return iequals(here->encap_short, "ppp") == iequals(there->encap_short, "ppp");
}
}  // namespace

bool link_subnet_matches(const NetworkSnapshot& net, std::string_view address) {
    const InterfaceRow* r = net.route.by_ip(address);
    if (!r) return false;
    auto none = [](const std::string& v) { return v.empty() || v == "UA"; };
    if (none(r->next_hopip) || none(r->next_hopmask)) return false;
    const std::string here = network_text(address, r->mask);
    return !here.empty() && iequals(here, network_text(r->next_hopip, r->next_hopmask)) &&
           encapsulations_agree(net, *r);
}

std::string default_route_marker(const NetworkSnapshot& net, std::string_view device) {
    auto v = net.default_gateway_of(device);
    if (!v) return {};
    for (const char* none : {"UA", "NA", "", "Unassigned", "unassigned"})
        if (*v == none) return {};
    return "dr";
}

std::string static_route_marker(const NetworkSnapshot& net, std::string_view device) {
    return net.first_static_route_of(device) ? "sr" : "";
}

bool area_crossing_allowed(const AreaSide& a1, const AreaSide& a2) {
    if (a1.num == a2.num) return true;
    auto normal_or_stub = [](const std::string& t) { return t != "T"; };
    // (i) and (ii): out of a normal or stub area, both ends on the backbone.
    if (normal_or_stub(a1.type) && a1.backbone && a2.backbone) return true;
    // (iii): a virtual link where a backbone connection is missing.
    return (!a1.backbone || !a2.backbone) && a2.virtual_link;
}

}  // namespace velmora
