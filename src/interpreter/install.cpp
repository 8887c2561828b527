/*
 * Points the console's interpret hook at lookup_command_word, which handles typed lines.
 */
#include "interpreter/install.h"

#include "interpreter/interpreter.h"

namespace velmora {

void install_interpreter(Registry& registry) {
    registry.console.interpret = [](App& app) { lookup_command_word(app); };
}

}  // namespace velmora
