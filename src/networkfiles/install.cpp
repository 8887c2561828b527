/*
 * Connects the console to the network loaders through hooks in the registry, each a thin forwarder
 * that drops any result of the function it calls.
 */
#include "networkfiles/install.h"

#include "networkfiles/loaders.h"
#include "networkfiles/network.h"

namespace velmora {

void install_networkfiles(Registry& registry) {
    ConsoleHooks& c = registry.console;
    c.reset_default_lab = [](App& app) { set_default(app); };
    c.renew_session_tables = [](App& app) { renew_session_tables(app); };
    c.clear_network = [](App& app) { delcolumn(app); };
    c.reload_network = [](App& app, const std::string& path) { reload_loaded_network(app, path); };
}

}  // namespace velmora
