// The switch shows of this folder, as arms of the show dispatcher.
#pragma once

#include "common/app.h"

namespace velmora {

struct ShowRun;

// Spanning tree (prints into the scratch output).
void show_spanning_tree(App& app, ShowRun& run);
void show_spanning_tree_vlan(App& app, ShowRun& run);
void show_spanning_tree_summary(App& app, ShowRun& run);

// VLANs, trunks and tables of the console switch. The trunk and VLAN lists
// go straight into page_buffer; the others print into the scratch output.
void show_switch_interfaces_trunk(App& app, ShowRun& run);
void show_switch_vlan(App& app, ShowRun& run);
void show_switch_ip_interface_brief(App& app, ShowRun& run);
void show_switch_vlan_membership(App& app, ShowRun& run);
void show_switch_vtp_status(App& app, ShowRun& run);
void show_switch_mac_address_table(App& app, ShowRun& run);

}  // namespace velmora
