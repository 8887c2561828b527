// The command interpreter's entry point.
#pragma once

#include "common/app.h"

namespace velmora {

// Interprets the typed line in app.state.command_line (hostname and mode
// suffix removed, blanks collapsed and trimmed) in the mode app.state.current_prompt
// on the console device. Leaves its results in the state: the four result
// flags, output_text ("nill": nothing to print), the new mode suffix in
// current_prompt, command_words, arg_values, and for long output page_buffer
// with show_output_pending raised.
void lookup_command_word(App& app);

}  // namespace velmora
