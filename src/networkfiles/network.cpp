#include "networkfiles/network.h"

namespace velmora {

// Placeholders until the default lab is in.
void set_default(App& app) {
    auto& s = app.state;
    if (s.switch_sim_mode) {
        s.current_device = s.current_hostname = "2950";
        s.device_kind = kSwitch;
        s.current_dev_cat = "2950";
    } else {
        s.current_device = s.current_hostname = "R1";
        s.device_kind = kRouter;
        s.current_dev_cat = "2501";
    }
    s.home_device = s.current_device;
    s.home_hostname = s.current_hostname;
    s.rip_version = 0;
    s.vtp_config_revision = 0;
}

void delcolumn(App&) {}

void openfile(App&, const std::filesystem::path& path) {
    throw NetworkFileError("Network files cannot be read yet: " + path.string());
}

void fill_bgp_from_routing(App&) {}

}  // namespace velmora
