// Configuration texts computed from the tables: the running configuration of
// a router and of the 2970G-24T switch, that switch's interface status, CDP
// neighbours, show protocols and show controllers; and the startup
// configuration that write memory keeps in the device's "startup-config"
// setting and erase startup-config clears.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/app.h"
#include "common/routesource.h"
#include "show/show.h"

namespace velmora {

// ------------------------------------------------------------ router text
// The interface blocks of the console device (six lines each, every line
// ended by CR LF); empty when it has no interface rows.
std::string running_config_interfaces(App& app);
// "router rip", "router eigrp <as>", "router OSPF 1" sections; empty when the
// console device runs the protocol on no interface.
std::string running_config_router_rip(App& app);
std::string running_config_router_eigrp(App& app);
std::string running_config_router_ospf(App& app);
// A network statement of a router's routing process, in its stored row.
struct NetworkStatement {
    std::int64_t rowid = 0;
    std::string network;
    std::string wildcard;            // "" for the form without one
    std::optional<std::int64_t> area;  // OSPF only
};
// The statements of a router's process, in typed order; none for a router
// that keeps none, as after loading an older file.
std::vector<NetworkStatement> network_statements(App& app, std::string_view device, RouteSource protocol);
// The same for the router of routing-view number `dev_no`.
std::vector<NetworkStatement> network_statements_of(App& app, std::int64_t dev_no, RouteSource protocol);
// The statement as the protocol shows list it: "A", "A W" or "A W area N".
std::string network_statement_text(const NetworkStatement& statement);
// EIGRP autonomous-system number of a device, 0 when it has none.
std::int64_t eigrp_as_by_dev_no(App& app, std::int64_t dev_no);
// dev_no of a device in the current routing view, 0 when it has no row.
std::int64_t rout_dev_no(App& app, std::string_view device);

// ------------------------------------------- passwords, secret and banner
// The enable secret as the configuration lists it: "5" and the MD5-crypt
// digest of the secret ("$1$salt$hash"), its salt drawn from the device
// name and the secret so that the same secret reads the same on every show.
std::string enable_secret_digest(std::string_view device, std::string_view secret);
// The console device's lines of a running configuration for its settings,
// each line ended by nothing and lines joined by CR LF; "" when not set:
//   "enable_lines"  "enable secret 5 <digest>" and "enable password <p>";
//   "banner_line"   "banner motd ^C<text>^C";
//   "con_password"  " password <p>" and " login" for the console line;
//   "vty_password"  " password <p>" for the virtual terminal lines.
// Nothing for any other name.
std::optional<std::string> security_config_field(App& app, std::string_view name);

// The show arms: each prints into run.scratch.
void show_running_config_router(App& app, ShowRun& run);
void show_running_config_switch(App& app, ShowRun& run);
void show_interfaces_switch(App& app, ShowRun& run);
void show_cdp_neighbors(App& app, ShowRun& run);  // routers and switches
void show_cdp_neighbors_detail(App& app, ShowRun& run);
// CDP runs on the device: it has not been turned off by "no cdp run".
bool cdp_running(App& app, std::string_view device);
void show_protocols(App& app, ShowRun& run);
void show_controllers(App& app, ShowRun& run);  // reads run.argument_text ("serial 0")

// Fixed pieces of the switch interface status.
std::string interface_counter_lines();
std::string cpu_interface_lines();
std::string switch_port_status_lines(App& app);

// ------------------------------------------------- startup configuration
inline constexpr const char* kStartupConfigSetting = "startup-config";
inline constexpr const char* kErasedStartupConfig = "%% Non-volatile configuration memory is not present";

// The six header lines of a saved configuration, joined by CR LF.
std::string startup_config_header();
// The router's line blocks (console, aux, vty), joined by CR LF.
std::string router_line_block(App& app);
// "interface FastEthernet0/12" -> "interface gigabitethernet0/12"; "" when
// the second word holds no "/".
std::string gigabit_interface_name(std::string_view line);
// The text write memory stores for the console device (current_dev_cat
// "Router" or "Switch").
std::string startup_config_text(App& app);

void cmd_write_memory(App& app);
void cmd_erase_startup_config(App& app, const std::string& setting);

// Fills the arms of this folder that `hooks` leaves empty.
void add_config_text_arms(ShowHooks& hooks);

}  // namespace velmora
