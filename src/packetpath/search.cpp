// The IPv4 path search: a packet forwarded as devices forward it, and its
// reply forwarded back the same way.
//
// A router sends by its route table (rib/routetable.h): the longest prefix that
// holds the destination, left by the route's exit interface towards its next
// hop, or towards the destination itself on a connected network. A host and
// a switch deliver on their own network and send everything else to their
// default gateway. At each step the device answering at the next-hop address
// on the exit's segment (a link, or a switched LAN within one VLAN) receives
// the packet. The access lists of every router interface crossed judge the
// packet (the outbound ones not for packets of the router itself), on the
// way there and on the way back; a translating router changes the source of
// a host's packet it sends through an outside interface, and answers for an
// inside-global address.
//
// Where a route holds several equal-cost next hops the search keeps the
// others on its exit stack and goes on with the next when one leads nowhere.
#include <algorithm>
#include <unordered_set>

#include "common/app.h"
#include "common/marker.h"
#include "common/text.h"
#include "packetpath/console.h"
#include "packetpath/packetpath.h"

namespace velmora {

namespace {

constexpr const char* kInbound = "inbound_check";
constexpr const char* kOutbound = "outbound_check";

class Forwarder {
public:
    Forwarder(App& app, const NetworkSnapshot& net, const RouteTables& routes, const PathQuery& query)
        : app_(app), net_(net), routes_(routes), query_(query), hooks_(app.hooks.path) {}

    PathResult run();

private:
    App& app_;
    const NetworkSnapshot& net_;
    const RouteTables& routes_;
    const PathQuery& query_;
    const PathServices& hooks_;

    // One way through the network.
    struct Leg {
        std::vector<std::string> hops;
        std::string end_device;
        std::string source;      // the source the packet left with
        std::string nat_router;  // the router that translated the source
        std::string nat_exit;    // the outside interface's address it left by
        std::string nat_source;  // the inside-global source it left with
        bool by_nat = false;     // the destination answered through a translation
    };
    // Where a device sends a packet: its exit, the address the frame goes to
    // and the segment it goes on.
    struct Step {
        const InterfaceRow* exit = nullptr;
        std::string exit_address;
        std::string next_address;
        int segment = -1;
    };
    struct Receiver {
        std::string device;
        const InterfaceRow* row = nullptr;
        std::string address;
        bool by_nat = false;
    };

    int kind(const std::string& device) const { return net_.device_kind_of(device); }
    std::string mgmt_address(const std::string& device) const {
        auto it = net_.mgmt_address.find(device);
        return it == net_.mgmt_address.end() ? std::string() : it->second.value_or("");
    }
    bool owns(const std::string& device, const std::string& address) const;
    std::vector<Step> steps_from(const std::string& device, const std::string& destination) const;
    bool receiver(int segment, const std::string& address, const std::string& sender, const std::string& destination,
                  Receiver& out) const;
    bool permits(const std::string& address, const std::string& source, const std::string& destination,
                 const char* direction) const;
    bool translates(const std::string& router, const InterfaceRow* came_in, const Step& step) const;
    // `only_exit`: the first device leaves by that address only.
    bool walk(Leg& leg, const std::string& device, const InterfaceRow* came_in, bool first, const std::string& source,
              const std::string& destination, std::unordered_set<std::string>& seen,
              const std::string& only_exit) const;
    bool leg(Leg& out, const std::string& device, const InterfaceRow* came_in, bool first, const std::string& source,
             const std::string& destination, const std::string& only_exit = {}) const {
        std::unordered_set<std::string> seen;
        return walk(out, device, came_in, first, source, destination, seen, only_exit);
    }
    bool there_and_back(PathResult& result, const std::string& only_exit) const;
    // The source a translated packet leaves by an exit with.
    std::string translated_source(const std::string& router, const Step& step) const;

    // While a reply to a translated packet travels: the translating router
    // answers at the inside-global address.
    mutable std::string nat_device_, nat_address_;
    bool answers_for_nat(const std::string& device, const std::string& address) const {
        return !nat_device_.empty() && address == nat_address_ && iequals(device, nat_device_);
    }
};

// A device answers at an address of an interface whose line protocol the
// route tables judge up (a host at any of its addresses, a switch at its
// management address).
bool Forwarder::owns(const std::string& device, const std::string& address) const {
    if (no_address(address)) return false;
    if (kind(device) == kSwitch) return mgmt_address(device) == address;
    for (const InterfaceRow* r : net_.route.of_device(device))
        if (r->ip == address && (kind(device) == kHost || routes_.line_up(*r))) return true;
    return false;
}

std::vector<Forwarder::Step> Forwarder::steps_from(const std::string& device, const std::string& destination) const {
    std::vector<Step> out;
    const int k = kind(device);
    if (k == kRouter) {
        const Route* route = routes_.route_to(device, destination);
        if (!route) return out;
        const std::vector<const InterfaceRow*> rows = net_.route.of_device(device);
        for (const Hop& h : route->via)
            for (const InterfaceRow* r : rows)
                if (iequals(r->int_name, h.exit_interface())) {
                    out.push_back(Step{r, r->ip, h.next_hop().empty() ? destination : h.next_hop(),
                                       routes_.segments().of(*r)});
                    break;
                }
        return out;
    }
    const auto dest = parse_ipv4(destination);
    if (!dest) return out;
    const std::optional<std::string> gateway = net_.default_gateway_of(device);
    const bool has_gateway = gateway && parse_ipv4(*gateway).has_value();
    if (k == kSwitch) {
        // The management interface: its own VLAN of the switch's LAN.
        const std::string own = mgmt_address(device);
        const int segment = routes_.segments().management(device);
        if (no_address(own) || segment < 0) return out;
        out.push_back(Step{nullptr, own, destination, segment});
        if (has_gateway && *gateway != destination) out.push_back(Step{nullptr, own, *gateway, segment});
        return out;
    }
    // A host: its own network, else its default gateway.
    for (const InterfaceRow* r : net_.route.of_device(device)) {
        auto prefix = Prefix::of(r->ip, r->mask);
        if (!prefix) continue;
        const int segment = routes_.segments().of(*r);
        if (prefix->holds(*dest))
            out.push_back(Step{r, r->ip, destination, segment});
        else if (has_gateway && prefix->holds(*parse_ipv4(*gateway)))
            out.push_back(Step{r, r->ip, *gateway, segment});
        break;
    }
    return out;
}

bool Forwarder::receiver(int segment, const std::string& address, const std::string& sender,
                         const std::string& destination, Receiver& out) const {
    if (segment < 0 || no_address(address)) return false;
    const Segments& segments = routes_.segments();
    for (const InterfaceRow* m : segments.members(segment)) {
        if (m->ip != address || iequals(m->dev_name, sender)) continue;
        const int k = kind(m->dev_name);
        if (k == kRouter && !routes_.line_up(*m)) continue;
        if (k == kSwitch) continue;
        out = Receiver{m->dev_name, m, address, false};
        return true;
    }
    for (const std::string& sw : segments.switches(segment))
        if (!iequals(sw, sender) && mgmt_address(sw) == address) {
            out = Receiver{sw, nullptr, address, false};
            return true;
        }
    // No interface holds it: a translating router on the segment may answer
    // for it as an inside-global address.
    if (address != destination) return false;
    for (const InterfaceRow* m : segments.members(segment))
        if (!iequals(m->dev_name, sender) && answers_for_nat(m->dev_name, destination) && routes_.line_up(*m)) {
            out = Receiver{m->dev_name, m, m->ip, false};
            return true;
        }
    if (!hooks_.nat_translating || !hooks_.nat_outside_global_match) return false;
    for (const InterfaceRow* m : segments.members(segment)) {
        if (kind(m->dev_name) != kRouter || iequals(m->dev_name, sender) || !routes_.line_up(*m)) continue;
        if (hooks_.nat_translating(app_, net_, m->dev_name) &&
            hooks_.nat_outside_global_match(app_, net_, m->ip, m->mask, destination, m->dev_name)) {
            out = Receiver{m->dev_name, m, m->ip, true};
            return true;
        }
    }
    return false;
}

bool Forwarder::permits(const std::string& address, const std::string& source, const std::string& destination,
                        const char* direction) const {
    if (!hooks_.acl_std_check && !hooks_.acl_ext_check && !hooks_.named_acl_check) return true;
    const Packet packet{source, destination, query_.kind};
    const std::string dir = direction;
    return (!hooks_.acl_std_check || hooks_.acl_std_check(app_, net_, address, packet, dir)) &&
           (!hooks_.acl_ext_check || hooks_.acl_ext_check(app_, net_, address, packet, dir)) &&
           (!hooks_.named_acl_check || hooks_.named_acl_check(app_, net_, address, packet, dir));
}

// A host's packet from an inside interface leaves through an outside
// interface the translation covers for the console host.
bool Forwarder::translates(const std::string& router, const InterfaceRow* came_in, const Step& step) const {
    if (!came_in || !came_in->nat_inside_int || !step.exit || !step.exit->nat_outside_int) return false;
    if (!hooks_.nat_status_of_device || !hooks_.nat_status_of_device(app_, net_, router)) return false;
    if (!hooks_.nat_translate_hosts) return false;
    for (const std::string& a : hooks_.nat_translate_hosts(app_, net_, router))
        if (a == step.exit_address) return true;
    return false;
}

std::string Forwarder::translated_source(const std::string& router, const Step& step) const {
    const std::string global =
        hooks_.nat_translated_source ? hooks_.nat_translated_source(app_, net_, router, step.exit_address) : std::string();
    return global.empty() ? step.exit_address : global;
}

bool Forwarder::walk(Leg& leg, const std::string& device, const InterfaceRow* came_in, bool first,
                     const std::string& source, const std::string& destination,
                     std::unordered_set<std::string>& seen, const std::string& only_exit) const {
    if (owns(device, destination) || answers_for_nat(device, destination)) {
        leg.end_device = device;
        return true;
    }
    if (!seen.insert(to_lower(device)).second) return false;  // a loop
    const int k = kind(device);
    // Only routers pass packets on.
    if (!first && k != kRouter) return false;
    for (const Step& step : steps_from(device, destination)) {
        if (first && !only_exit.empty() && step.exit_address != only_exit) continue;
        std::string src = source.empty() ? step.exit_address : source;
        const bool translated = k == kRouter && !first && translates(device, came_in, step);
        // The outbound list of the outside interface judges the packet as
        // it leaves: translated already.
        if (translated) src = translated_source(device, step);
        if (k == kRouter && !first && !permits(step.exit_address, src, destination, kOutbound)) continue;
        if (step.exit && hooks_.port_security_admits && !hooks_.port_security_admits(app_, net_, device, step.exit->int_name)) continue;
        Receiver rx;
        if (!receiver(step.segment, step.next_address, device, destination, rx)) continue;
        if (rx.row && kind(rx.device) == kRouter && !permits(rx.row->ip, src, destination, kInbound)) continue;
        const std::size_t mark = leg.hops.size();
        leg.hops.push_back(step.exit_address);
        leg.hops.push_back(rx.address);
        if (first) leg.source = src;
        if (translated) {
            leg.nat_router = device;
            leg.nat_exit = step.exit_address;
            leg.nat_source = src;
        }
        if (rx.by_nat) {
            leg.end_device = rx.device;
            leg.by_nat = true;
            return true;
        }
        if (walk(leg, rx.device, rx.row, false, src, destination, seen, {})) return true;
        leg.hops.resize(mark);
        if (translated) leg.nat_router.clear(), leg.nat_exit.clear(), leg.nat_source.clear();
    }
    return false;
}

bool Forwarder::there_and_back(PathResult& result, const std::string& only_exit) const {
    Leg there;
    if (!leg(there, query_.source_device, nullptr, true, query_.source_address, query_.target, only_exit)) return false;
    result.hops = there.hops;
    result.target_device = there.end_device;
    result.source_address = there.source.empty() ? query_.source_address : there.source;

    // The reply: from the device that answered back to the source, through
    // the translating router when the source was translated: to the source
    // the packet arrived with, at which that router answers.
    const std::string reply_to = there.nat_router.empty() ? result.source_address : there.nat_source;
    Leg back;
    nat_device_ = there.nat_router;
    nat_address_ = there.nat_router.empty() ? std::string() : reply_to;
    const bool returned = leg(back, there.end_device, nullptr, true, query_.target, reply_to);
    nat_device_.clear();
    nat_address_.clear();
    if (!returned) return false;
    result.back = back.hops;
    if (!there.nat_router.empty()) {
        const InterfaceRow* outside = net_.route.by_ip(there.nat_exit);
        Leg inside;
        if (!leg(inside, there.nat_router, outside, false, query_.target, result.source_address)) return false;
        result.back.insert(result.back.end(), inside.hops.begin(), inside.hops.end());
    }
    return true;
}

PathResult Forwarder::run() {
    PathResult result;
    if (!query_.source_address.empty() || kind(query_.source_device) != kRouter) {
        result.reached = there_and_back(result, {});
    } else {
        // A router's packet leaves with the address of its exit: each exit
        // the route offers is tried with the reply to its own address.
        std::vector<std::string> exits;
        for (const Step& step : steps_from(query_.source_device, query_.target))
            if (std::find(exits.begin(), exits.end(), step.exit_address) == exits.end())
                exits.push_back(step.exit_address);
        for (const std::string& exit : exits) {
            result = PathResult{};
            if ((result.reached = there_and_back(result, exit))) break;
        }
    }
    if (!result.reached) result = PathResult{};
    return result;
}

}  // namespace

PathResult search_ip_paths(App& app, const NetworkSnapshot& net, const RouteTables& routes, const PathQuery& query) {
    Forwarder f(app, net, routes, query);
    return f.run();
}

}  // namespace velmora
