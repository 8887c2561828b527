// DHCP on the simulated routers: a router serves one address pool on every
// interface that has a link (service dhcp, ip dhcp pool and the pool mode's
// commands), and a router Ethernet interface leases the first free address of
// the pool of the router at the other end of its own link (ip address dhcp).
// Pools and leases live in dhcp_info_tbl, one row per interface of the
// network; the addresses handed out are kept in the in-use list.
#pragma once

#include <string>

#include "common/app.h"

namespace velmora {

struct ShowRun;

// service dhcp, ip dhcp pool and the commands of "(config-dhcp)#".
void cmd_dhcp_pool(App& app, const LineWords& words);
// ip address dhcp on the current interface.
void cmd_ip_address_dhcp(App& app);
// no ip address dhcp: gives up the lease of the interface of the console device.
void cmd_no_ip_address_dhcp(App& app, const std::string& interface_name);
// clear ip dhcp binding * | A.B.C.D on a server.
void cmd_clear_ip_dhcp_binding(App& app, const LineWords& words);
// show ip dhcp binding.
void show_ip_dhcp_binding(App& app, ShowRun& run);
// The ip dhcp excluded-address lines of the console's router, joined by
// CR LF; empty when it leaves nothing out.
std::string dhcp_running_config(App& app);
// The address an interface of a device holds by DHCP; the unassigned marker
// when none.
std::string dhcp_interface_address(App& app, const std::string& interface_name, const std::string& device);
// The mask of that lease's pool; the unassigned marker when the interface
// holds no lease, "" when no router serves a pool.
std::string dhcp_interface_mask(App& app, const std::string& interface_name, const std::string& device);

}  // namespace velmora
