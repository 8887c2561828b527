// The interpreter answers the console's typed lines.
#pragma once

#include "common/registry.h"

namespace velmora {

void install_interpreter(Registry& registry);

}  // namespace velmora
