// The show scratch output: where a show or debug command prints its lines
// before they are moved into the console's pages. It lives in memory and keeps
// the rules of a text file: printing a line ends it with CR LF, opening it for
// output empties it, and reading it back drops empty lines but keeps lines
// made of blanks.
#pragma once

#include <string>
#include <string_view>

#include "common/app.h"

namespace velmora {

class ScratchOutput {
public:
    // Opening for output empties the scratch output.
    void open() { text_.clear(); }
    // Prints one line; a text holding CR LF prints several lines.
    void print(std::string_view line) {
        text_ += line;
        text_ += "\r\n";
    }
    const std::string& text() const { return text_; }
    bool empty() const { return text_.empty(); }

    // Appends every non-empty line, each followed by CR LF, to `out`. A line
    // ends at CR LF, at a lone CR or at a lone LF.
    void read_back(std::string& out) const;

private:
    std::string text_;
};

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
