#include "show/scratch.h"

namespace velmora {

void ScratchOutput::read_back(std::string& out) const {
    const std::string& t = text_;
    std::size_t start = 0;
    const std::size_t n = t.size();
    for (std::size_t i = 0; i <= n; ++i) {
        if (i == n || t[i] == '\r' || t[i] == '\n') {
            if (i > start) {
                out.append(t, start, i - start);
                out += "\r\n";
            }
            if (i < n && t[i] == '\r' && i + 1 < n && t[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
}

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
    mark_paging(app.state);
}

}  // namespace velmora
