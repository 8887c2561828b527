// The one place that knows every area. An area adds its installer here and
// nothing else outside its own folder.
#include "app/areas.h"

#include "console/console.h"
#include "interfaces/install.h"
#include "interpreter/install.h"
#include "ipv6/install.h"
#include "networkfiles/install.h"
#include "packetpath/install.h"
#include "security/install_dhcp.h"
#include "routing/install.h"
#include "security/install_acl.h"
#include "show/install.h"
#include "switching/install.h"

namespace velmora {

void install_areas(Registry& registry) {
    install_interpreter(registry);
    console::install_console(registry);
    install_networkfiles(registry);
    install_interfaces(registry);
    install_show(registry);
    install_packetpath(registry);
    install_dhcp(registry);
    install_ipv6(registry);
    install_switching(registry);
    install_routing(registry);
    install_acl(registry);
}

}  // namespace velmora
