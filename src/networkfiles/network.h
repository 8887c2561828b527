// The life of the simulated network: the reset to the default lab, clearing
// the loaded network, and the network file reader.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/app.h"
#include "interfaces/interfaces.h"

namespace velmora {

// A network file that cannot be loaded. The message names the file and the
// section; the network is unchanged.
class NetworkFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Device kind of a model text of the network files (exact comparison):
// kRouter, kSwitch, kHost, or kNoDevice for an unknown model.
int device_kind_of_model(std::string_view model);

// Resets the database to the default lab and chooses the console device by
// simulator mode (router_sim_mode, switch_sim_mode). One transaction. On a
// failure nothing is changed, the reason goes to standard error and to a
// message box, and the result is false.
bool set_default(App& app);

// Clears the loaded network (when it is current) and the shared feature tables.
void delcolumn(App& app);

// Gives every device of the current OSPF device table its router id: of its
// OSPF interface addresses, the one whose digits without dots compare greatest
// as text; the unassigned marker when it has none.
void device_id_populate(App& app);

// Reads a configuration or exported network file into the current (loaded
// network) table set: devices and their settings columns, the routing, OSPF
// and EIGRP sections, the rows derived from them, and the ARP and extended
// access-list sections of configuration files. The whole file is read and
// checked first; a bad file throws NetworkFileError and changes nothing. The
// table work is one transaction (a savepoint inside the caller's).
void openfile(App& app, const std::filesystem::path& path);

// Deletes the int_device, int_det, frame_device and frame_ip rows of every
// switch and host, so that only routers keep interface-settings rows. The
// loaders run it after reading a file.
void remove_nonrouter_interface_rows(App& app);

// Fills the current BGP tables from the current routing tables (appends).
void fill_bgp_from_routing(App& app);

// The tables a console starts afresh: the current BGP tables filled anew
// from the routing tables, no EIGRP AS numbers, no network statements, no
// connection types.
void renew_session_tables(App& app);

// The router id rule on a device's addresses in table order.
std::string choose_router_id(const std::vector<std::string>& addresses);

// The LAN attachment tables that the loaders rebuild (rebuild_lan_tables)
// are kept by the interfaces part: interfaces/interfaces.h.

}  // namespace velmora
