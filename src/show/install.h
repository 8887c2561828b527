// Shows and configuration texts: the show dispatcher, write memory and erase,
// the configuration-text arms and the TFTP answers.
#pragma once

#include "common/registry.h"

namespace velmora {

void install_show(Registry& registry);

}  // namespace velmora
