// Access lists and NAT: fills their command handlers, the path search's
// access-list checks and NAT lookups, and their show arms.
#pragma once

#include "common/registry.h"

namespace velmora {

void install_acl(Registry& registry);

}  // namespace velmora
