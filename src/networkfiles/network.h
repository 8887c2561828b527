// The life of the simulated network: the reset to the default lab, clearing
// the loaded network, and the network file reader.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "common/app.h"

namespace velmora {

// A network file that cannot be loaded. The message names the file and the
// section; the network is unchanged.
class NetworkFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Resets the database to the default lab and chooses the console device by
// simulator mode (router_sim_mode, switch_sim_mode). One transaction.
void set_default(App& app);

// Clears the loaded network (when it is current) and the shared feature tables.
void delcolumn(App& app);

// Reads a configuration or exported network file into the loaded-network
// tables. Throws NetworkFileError and changes nothing when the file is bad.
void openfile(App& app, const std::filesystem::path& path);

// Fills the current BGP tables from the current routing tables.
void fill_bgp_from_routing(App& app);

}  // namespace velmora
