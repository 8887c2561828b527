// The console's pages of show and debug output, filled from the scratch
// output an arm printed into (common/showrun.h).
#pragma once

#include <string>
#include <string_view>

#include "common/app.h"
#include "common/showrun.h"

namespace velmora {

// Lines of a page: the console shows 20 before "--MORE--".
inline constexpr int kPageLines = 20;

// Sets `paging_active` when the page buffer cut at CR LF gives more than 20
// pieces (20 lines each ended by CR LF already give 21). Never clears it.
void mark_paging(SimState& state);

// Moves a debug command's output into the console's pages: the non-empty
// lines are appended to `page_buffer` (which is not emptied first),
// `show_output_pending` is set and paging starts from 20 lines. The scratch
// output is left as it is.
void load_output_to_pager(App& app, const ScratchOutput& scratch);

}  // namespace velmora
