// The network files: the reset to the default lab, the clearing of the
// loaded network and the reload of a loaded network for the console.
#pragma once

#include "common/registry.h"

namespace velmora {

void install_networkfiles(Registry& registry);

}  // namespace velmora
