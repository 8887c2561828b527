#include "interpreter/install.h"

#include "interfaces/interfaces.h"
#include "show/runcfg.h"

namespace velmora {

void install_handlers(Handlers& h) {
    install_interface_handlers(h);
    install_show_handlers(h);
}

}  // namespace velmora
