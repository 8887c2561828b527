#include "interpreter/install.h"

#include "interfaces/interfaces.h"

namespace velmora {

void install_handlers(Handlers& h) { install_interface_handlers(h); }

}  // namespace velmora
