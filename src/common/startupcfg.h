// The saved startup configurations across a reload: the console reads them
// before the network comes back and hands them back after it, when each is
// written again and brought into its device's running configuration. The
// show area fills these hooks (in the registry's slot of this type); empty
// hooks: reload brings back the network alone.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace velmora {

struct App;

struct StartupConfigHooks {
    // Device and saved text, for every device that holds a configuration.
    using Saved = std::vector<std::pair<std::string, std::string>>;
    std::function<Saved(App&)> saved;
    std::function<void(App&, const Saved&)> restore;
};

}  // namespace velmora
