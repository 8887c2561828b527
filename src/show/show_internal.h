// Shared by the dispatcher and the show builders of this folder.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/app.h"
#include "show/devview.h"
#include "show/show.h"
#include "show/template.h"

namespace velmora::show_detail {

inline constexpr const char* kCrLf = "\r\n";
inline constexpr const char* kPvcText = "show Router frame-relay pvc pvc_num";
inline constexpr const char* kSwitchportText = "show Switch interfaces FastEthernet port_num switchport";

// Everything one show run works with.
struct ShowEnv {
    App& app;
    const ShowHooks& hooks;
    ShowRun& run;
    DeviceView dev;
    std::shared_ptr<const TemplateFile> templates;  // loaded on first use

    ShowEnv(App& a, const ShowHooks& h, ShowRun& r) : app(a), hooks(h), run(r), dev(a, a.state.device.current_device) {}
    const TemplateFile& template_file();
};

// The value followed by blanks up to `width` characters; a wider value is
// printed whole, without blanks.
std::string pad(std::string_view value, std::size_t width);
// The interface name holds "ETHERNET" (compared in upper case).
bool is_ethernet(std::string_view interface_name);
// DHCP lease of an interface of the console device, the unassigned marker
// when none.
std::string dhcp_address(ShowEnv& env, const std::string& interface_name);
std::string dhcp_mask(ShowEnv& env, const std::string& interface_name);

// Template engine (the last arm of the dispatcher).
void run_template_engine(ShowEnv& env);
// One body line with its fields filled as the engine fills them.
std::string engine_line(ShowEnv& env, std::string_view line);
// One body line with its fields filled for an interface of the per-interface arm.
std::string interface_line(ShowEnv& env, std::string_view line, const std::string& interface_name);

// Fields that describe a router interface as a whole ("if_state",
// "if_hardware", "if_address", "if_prefix", "if_description", "if_mtu",
// "if_encapsulation", "if_keepalive", "if_modem", "mac_addr"): the text, ""
// when the line it makes is left out (no address, no description), nothing
// when the name is none of these or the interface has no row.
std::optional<std::string> interface_field(ShowEnv& env, const std::string& interface_name, std::string_view name);
// "serial0" -> "Serial0", "fastethernet0/0" -> "FastEthernet0/0".
std::string interface_display_name(std::string_view interface_name);
// The interface's MAC address: the one show arp prints for its address.
std::string interface_mac(ShowEnv& env, const std::string& interface_name);

// Fields of a switch's shows: "vlan1_address", "vlan1_shutdown",
// "gateway_line", and per port ("FastEthernet0/3_<what>", or "port_<what>"
// for the port typed in the command) "state", "media", "status" (its row of
// show interfaces status) and "config" (its lines of the running
// configuration, several lines joined by CR LF, "" when it has none).
std::optional<std::string> switch_field(ShowEnv& env, std::string_view name);

// Frame-relay, history, clock and session shows.
// false: the show ended early. Without a DLCI typed, every PVC of the
// router (interface, DLCI) is left in `all`, each shown in turn.
bool pvc_setup(ShowEnv& env, std::vector<std::pair<std::string, std::string>>& all);
void serial_setup(ShowEnv& env);
void show_history(App& app);
void show_clock(App& app, const std::tm& now);
void show_sessions(ShowEnv& env);
void show_frame_relay_map(ShowEnv& env);
void show_frame_relay_lmi(ShowEnv& env);

// Interface, ARP shows.
void per_interface_template_arm(ShowEnv& env);
void show_ip_interface_brief(ShowEnv& env);
void show_arp(ShowEnv& env);

}  // namespace velmora::show_detail
