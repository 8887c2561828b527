// Interfaces, addresses and WAN links of the simulated routers: the executor
// of the interface modes, interface addresses with their generated MAC
// addresses, interface ranges of switches, frame-relay maps and
// subinterfaces, the LAN attachment lookups and the link-layer readiness of
// ISDN and frame-relay interfaces.
#pragma once

#include <string>
#include <vector>

#include "common/app.h"

namespace velmora {

// ------------------------------------------------------------ executor
// Runs a command of "(config-if)#" or "(config-subif)#" on a router:
// `columns` are the executor arguments of the matched tree row (int_det
// columns, or frame_map columns in a subinterface), the captured placeholder
// values are the values written.
void interface_cmd_apply(App& app, const std::vector<std::string>& columns, const std::string& command_text);
// Removes the address of an interface (routing views, int_det, the
// neighbour's next hop, the in-use list and the LAN attachment rows).
void cmd_no_ip_address(App& app, const std::string& device, const std::string& interface_name);

// ------------------------------------------------------------ addresses
void set_interface_address(App& app, const std::string& address, const std::string& mask, const std::string& device,
                           const std::string& interface_name);
// True when another interface, switch or subinterface holds the address.
bool ip_address_in_use(App& app, const std::string& address, const std::string& device,
                       const std::string& interface_name);
// True when anything but the current subinterface holds the address.
bool subint_address_in_use(App& app, const std::string& address);
// True when the address was handed out and is in the in-use list.
bool dhcp_address_in_use(const SimState& st, const std::string& address);
// Fills the in-use list afresh from the tables of the network: interface and
// subinterface addresses, DHCP leases and the pools' DNS server and default
// router addresses.
void rebuild_used_addresses(App& app);
// Four characters: a letter a-f, a digit, a letter a-f, a digit.
std::string random_mac_suffix(SimState& st);
// "00A0.c914." and the random suffix.
std::string generated_mac(SimState& st);
// The router id rule for a new address: the identifier that results.
std::string router_id_after(const std::string& current_id, const std::string& new_address);

// ------------------------------------------------------ frame relay
void cmd_frame_relay_map(App& app, const LineWords& words);
void cmd_no_frame_relay_map(App& app, const LineWords& words);
void cmd_frame_relay_interface_dlci(App& app, int dlci);
void cmd_subif_ip_address(App& app, const std::string& address, const std::string& mask);
void cmd_subif_no_ip_address(App& app);
bool interface_has_address_or_map(App& app);
void cmd_create_subinterface(App& app);

// ------------------------------------------------------ interface range
// interface range TYPE SLOT/FIRST - LAST on a switch.
void cmd_interface_range(App& app, const LineWords& line_words);

// ------------------------------------------------------ LAN attachment
// Rebuilds the LAN attachment tables eth_iplist and sw_riplist from the
// current routing tables: empties both, completes eth_iplist when the network
// has a router Ethernet interface (with addressed_only, one whose address is
// set), then walks sw_riplist from every router interface. Every load and
// the reset run it; it also starts the list of addresses in use again.
void rebuild_lan_tables(App& app, bool addressed_only);
// Completes eth_iplist for the whole network (pairs already present are not
// written again).
void eth_iplist_build(App& app);
// Appends the switches and hosts each router interface reaches.
void sw_riplist_build(App& app);
void eth_iplist_add_device(App& app, const std::string& address, const std::string& mask);
// Router Ethernet addresses on the LAN of an address; element 0 is "".
std::vector<std::string> eth_masters_of_address(App& app, const std::string& address,
                                                const std::string& path_start_device);
// Routers whose LAN the console device is on; element 0 is "".
std::vector<std::string> switch_attached_routers(App& app);

// Whether the device has an interface of that name in the interface tables
// (false when the tables are missing).
bool device_has_interface(App& app, const std::string& device, const std::string& interface_name);

// ------------------------------------------------------------ link state
// Writes the snapshot's verdict on every interface into the columns an
// exported network file records it in (int_det line and prot, int_status in
// the routing views, a switch's _line and _prot settings): run just before
// such a file is written. Nothing else stores it.
void link_states_store(App& app);

// --------------------------------------------------- link-layer readiness
// Called when exit or Ctrl+Z leaves an ISDN or serial interface mode.
void isdn_l2_state_update(App& app);
void frame_l2_state_update(App& app);

}  // namespace velmora
