// The console window's file buttons: Open Exported File, Save Config and
// Load Config with their file dialogs, the wait cursor and the progress bar.
#pragma once

#include "common/app.h"

namespace velmora {

class FrmRoutSim;

// Sets the window's three file actions.
void wire_network_file_buttons(FrmRoutSim& form, App& app);

}  // namespace velmora
