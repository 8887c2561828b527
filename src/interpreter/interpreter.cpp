#include "interpreter/interpreter.h"

namespace velmora {

// Placeholder until the command-word tree is in: every line is unknown.
void lookup_command_word(App& app) {
    app.state.reset_line_results();
    app.state.output_text = "nill";
}

}  // namespace velmora
