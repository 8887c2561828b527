// show spanning-tree, show spanning-tree vlan N and show spanning-tree
// summary: VLAN 1 is the only spanning tree.
#include <fmt/format.h>

#include "common/text.h"
#include "show/show.h"
#include "switching/shows.h"
#include "switching/stp.h"
#include "switching/switching.h"

namespace velmora {

namespace {

// Prints three spanning-tree pages for the console's device into run.scratch. Each takes a fresh
// StpInput: the plain page only elects a root from it, while the VLAN and summary pages compute
// the topology and take the root from the role row flagged rootswitch. Without a root no lines are
// printed. Timers carries the intervals, in seconds, from a bridge's settings to hello_line.
struct Timers {
    std::int64_t hello = 2, forward = 15, max_age = 20;
};

// A stored 0 counts as not set and keeps the default, so hello 0, forward 10 and max age 0 come
// out as 2, 10 and 20. A null bridge yields 2, 15 and 20.
Timers timers_of(const StpBridge* b) {
    Timers t;
    if (!b) return t;
    if (b->hello_time) t.hello = b->hello_time;
    if (b->forward_time) t.forward = b->forward_time;
    if (b->max_age) t.max_age = b->max_age;
    return t;
}

std::string hello_line(const char* label, std::int64_t hello, std::int64_t max_age, std::int64_t forward) {
    return fmt::format("{} {} sec Max Age {} sec Forward Delay {} sec", label, hello, max_age, forward);
}

// Role and state come in already padded, to 8 and 6 characters; cost and priority are padded here.
// Cost 19 and priority 128 become "19" with 4 blanks and "128" with 7.
std::string port_line(const std::string& port, const char* role, const char* state, std::int64_t cost,
                      std::int64_t priority) {
    return port + "  " + role + state + pad_to(std::to_string(cost), 6) + pad_to(std::to_string(priority), 10) + "P2p";
}

constexpr const char* kHeading = "Interface        Role    Sts   Cost  Prio.Nbr  Type";

// The result points into t.roles, so the topology must outlive it. Callers take null to mean no
// root and print nothing.
const StpRole* root_row(const StpTopology& t) {
    for (const auto& r : t.roles)
        if (r.rootswitch) return &r;
    return nullptr;
}

}  // namespace

void show_spanning_tree(App& app, ShowRun& run) {
    const StpInput in = StpInput::read(app);
    auto [root, root_mac] = stp_elect_root(in);
    run.scratch.open();
    // The scratch is already open here, so without a root the page is open but empty; the other
    // two pages return before opening it.
    if (root.empty()) return;
    const std::string& me = app.state.device.current_device;
    const StpBridge* mine = in.bridge(me);
    // Read directly: all four 0 for a device without settings.
    std::int64_t priority = mine ? mine->priority : 0;
    Timers t = mine ? timers_of(mine) : Timers{0, 0, 0};
    const bool is_root = iequals(me, root);
    const std::string mac = is_root ? root_mac : in.mac_of(me);
    const std::string own_hello = hello_line("Hello time", t.hello, t.max_age, t.forward);

    std::vector<std::string> lines = {"VLAN0001", "Spanning tree enabled protocol ieee"};
    if (is_root) {
        lines.insert(lines.end(), {fmt::format("Root ID Priority {}", priority), "        Address " + mac,
                                   "This bridge is the root", own_hello});
    } else {
        // The root may have no bridge settings; its priority and timers then print as 0, where the
        // VLAN page falls back to 32768 and the Timers defaults.
        const StpBridge* r = in.bridge(root);
        Timers rt = r ? timers_of(r) : Timers{0, 0, 0};
        lines.insert(lines.end(), {fmt::format("Root ID Priority {}", r ? r->priority : 0),
                                   "        Address " + in.mac_of(root),
                                   hello_line("Hello time", rt.hello, rt.max_age, rt.forward)});
    }
    lines.insert(lines.end(),
                 {"", fmt::format("Bridge ID Priority {}", priority), "        Address " + mac, "", own_hello,
                  "[output omitted for brevity]"});
    for (const auto& l : lines) run.scratch.print(l);
}

void show_spanning_tree_vlan(App& app, ShowRun& run) {
    const StpInput in = StpInput::read(app);
    const StpTopology topo = stp_compute_topology(in);
    const StpRole* rr = root_row(topo);
    if (!rr) return;
    const std::string root = rr->devname;
    const StpBridge* rb = in.bridge(root);
    const Timers rt = timers_of(rb);
    const std::string& me = app.state.device.current_device;
    // Cost and priority are looked up under the console's device, so only its own ports may be
    // passed. The root branch qualifies because me and root then match.
    auto line = [&](const std::string& port, const char* role, const char* state) {
        return port_line(port, role, state, in.port_cost(me, port), in.port_priority(me, port));
    };

    run.scratch.open();
    auto& out = run.scratch;
    out.print("VLAN0001");
    out.print("Spanning tree enabled protocol ieee");
    out.print(fmt::format("Root ID Priority {}", rb ? rb->priority : 32768));
    out.print("Address " + in.mac_of(root));
    // The console's switch's cost to the root; the root itself shows a
    // FastEthernet link's.
    const std::int64_t root_cost = iequals(me, root) ? 19 : topo.root_cost(me).value_or(19);
    out.print(fmt::format("Cost {}", root_cost));
    out.print(hello_line("Hello Time", rt.hello, rt.max_age, rt.forward));

    // On the root the page stops after the designated ports: the Bridge ID block and the RP and
    // NDP rows are for other switches.
    if (iequals(me, root)) {
        out.print(kHeading);
        for (const auto& r : topo.roles)
            if (r.desport && iequals(r.devname, root))
                out.print(line(r.ports, "Desg    ", "FWD   "));
        return;
    }
    const StpBridge* mine = in.bridge(me);
    const Timers t = timers_of(mine);
    out.print(fmt::format("Bridge ID Priority {}", mine ? mine->priority : 0));
    out.print("Address " + in.mac_of(me));
    out.print(hello_line("Hello Time", t.hello, t.max_age, t.forward));
    out.print("Aging Time 300");
    out.print(kHeading);
    // Two passes put the root port above the designated ports, whatever their order in topo.roles.
    for (const auto& r : topo.roles)
        if (r.rootport && iequals(r.devname, me))
            out.print(line(r.ports, "RP      ", "FWD   "));
    for (const auto& r : topo.roles)
        if (r.desport && iequals(r.devname, me))
            out.print(line(r.ports, "Desg    ", "FWD   "));
    std::vector<std::string> blocked;
    const int number = in.devnum_of(me);
    // A port of this device that has a link but no row in topo.roles is taken as blocked. Links
    // are matched by device number, roles by name in any letter case.
    for (const auto& l : topo.links) {
        if (l.ref != number) continue;
        bool has_role = false;
        for (const auto& r : topo.roles)
            has_role = has_role || (iequals(r.devname, me) && iequals(r.ports, l.int_name));
        if (!has_role) blocked.push_back(l.int_name);
    }
    // Names compare as text, so fa0/10 comes before fa0/2; names equal but for letter case keep
    // their link order.
    std::stable_sort(blocked.begin(), blocked.end(),
                     [](const std::string& a, const std::string& b) { return to_lower(a) < to_lower(b); });
    for (const auto& p : blocked) out.print(line(p, "NDP     ", "BLK   "));
}

void show_spanning_tree_summary(App& app, ShowRun& run) {
    const StpInput in = StpInput::read(app);
    const StpTopology topo = stp_compute_topology(in);
    const StpRole* rr = root_row(topo);
    if (!rr) return;
    const std::string& me = app.state.device.current_device;
    int forwarding = 0;
    // Each role row counts as one forwarding port: 3 rows give 3 forwarding and 13 blocking.
    for (const auto& r : topo.roles)
        if (iequals(r.devname, me)) ++forwarding;
    // Sixteen ports in all; a device with more roles shows none blocked.
    const int blocking = std::max(0, 16 - forwarding);
    // The VLAN1 row and the total share this text, as there is one VLAN. Listening and Learning
    // are fixed at 0.
    const std::string counts = fmt::format("{}{}0           0         {}{}16", blocking, std::string(9, ' '),
                                           forwarding, std::string(13, ' '));
    run.scratch.open();
    auto& out = run.scratch;
    out.print(std::string("Root switch for vlans: ") + (iequals(me, rr->devname) ? "1" : "none"));
    out.print("Portfast bpdu-guard disabled for bridge.");
    out.print("UplinkFast is disabled");
    out.print("");
    out.print("Summary of connected spanning tree ports by vlan");
    out.print("Name      Blocking   Listening   Learning  Forwarding   STP Active");
    out.print(std::string(66, '-'));
    out.print("VLAN1     " + counts);
    out.print(std::string(66, '-'));
    out.print("1 VLAN    " + counts);
}

}  // namespace velmora
