// The one verdict on an interface's state that every view reads: its status
// word and whether its line protocol is up, as the network snapshot judges
// them by the link rule (common/linkrule.h) from what both ends of its link
// configure. The area that holds the snapshot fills the hook
// (`registry.areas`, LinkVerdictHook); nothing stores the verdict while the
// simulator runs.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

struct App;

namespace link {

// An interface's state; not known for an interface the tables do not hold.
struct Verdict {
    bool known = false;
    std::string status;  // "up", "down" or "administratively down"
    bool up = false;     // the line protocol

    std::string_view protocol() const { return up ? "up" : "down"; }
};

}  // namespace link

// The hook the snapshot's area fills. Empty: no verdict is known.
struct LinkVerdictHook {
    std::function<link::Verdict(App&, const std::string& device, const std::string& int_name)> judge;
};

// The verdict on a device's interface (a router's interface, subinterface
// or loopback, a host's, a switch port "FastEthernet0/3", a switch's VLAN
// interface "vlan1" or "FastEthernet1").
link::Verdict link_verdict(App& app, std::string_view device, std::string_view int_name);

// A switch keeps the state of its ports and of its VLAN interface under
// settings names ("FastEthernet0/3_line", "FastEthernet1_prot"): for such a
// name, the word the verdict gives; nothing for any other name, or where no
// verdict is known.
std::optional<std::string> link_state_setting(App& app, std::string_view device, std::string_view name);

}  // namespace velmora
