/*
 * Splits the scratch text into lines and joins the non-empty ones again with uniform line ends.
 */
#include "common/showrun.h"

namespace velmora {

void ScratchOutput::read_back(std::string& out) const {
    const std::string& t = text_;
    std::size_t start = 0;
    const std::size_t n = t.size();
    // Running to n inclusive lets the end of the text close an unterminated last line.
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

}  // namespace velmora
