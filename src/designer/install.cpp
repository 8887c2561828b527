/*
 * Sets the registry's designer hook to a function that starts the designer process from the
 * program folder and copies its result over field by field.
 */
#include "designer/install.h"

#include "common/app.h"
#include "common/registry.h"
#include "designer/start.h"

namespace velmora::designer {

void install_designer(Registry& hooks) {
    hooks.windows.open_network_designer = [](App& app) {
        DesignerStartResult r = start_designer_process(app.program_folder);
        WindowHooks::DesignerStart s;
        s.started = r.started;
        s.pid = r.pid;
        s.error = r.error;
        return s;
    };
}

}  // namespace velmora::designer
