// Fills the registry with every area of the simulator. The simulator, the
// headless console driver, the benchmarks and the tests start from here.
#pragma once

#include "common/registry.h"

namespace velmora {

void install_areas(Registry& registry);

}  // namespace velmora
