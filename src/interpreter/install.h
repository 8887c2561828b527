// Fills the command handlers of the interpreter with what the subsystems
// provide. Called once when the program starts.
#pragma once

#include "interpreter/handlers.h"

namespace velmora {

void install_handlers(Handlers& h);

}  // namespace velmora
