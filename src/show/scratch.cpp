/*
 * Moves a command's printed output into the console's page buffer and measures whether it needs
 * paging.
 */
#include "show/scratch.h"

namespace velmora {

void mark_paging(SimState& state) {
    // Pieces after cutting at CR LF = number of CR LF + 1.
    std::size_t pieces = 1;
    const std::string& b = state.out.page_buffer;
    for (std::size_t pos = b.find("\r\n"); pos != std::string::npos; pos = b.find("\r\n", pos + 2)) {
        if (++pieces > static_cast<std::size_t>(kPageLines)) {
            state.out.paging_active = true;
            return;
        }
    }
}

void load_output_to_pager(App& app, const ScratchOutput& scratch) {
    scratch.read_back(app.state.out.page_buffer);
    app.state.out.show_output_pending = true;
    // Counted after the read-back, so text that was already in the buffer counts towards the limit
    // too.
    mark_paging(app.state);
}

}  // namespace velmora
