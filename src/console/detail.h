// Small helpers shared by the files of the console (not for use outside it).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "common/app.h"
#include "common/state.h"

namespace velmora::console::detail {

inline constexpr std::string_view kCrLf = "\r\n";
// Lines of one page of show output.
inline constexpr std::size_t kPageLines = 20;

template <std::size_t N>
bool one_of(std::string_view s, const std::array<std::string_view, N>& list) {
    for (auto x : list)
        if (s == x) return true;
    return false;
}

inline std::string trim_blanks(std::string_view s) {
    std::size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    std::size_t e = s.find_last_not_of(' ');
    return std::string(s.substr(b, e - b + 1));
}

inline bool ends_with(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The result flags of a line the console answers itself.
inline void set_result(SimState& s, bool found, bool accepted) {
    s.line.cmd_found = found;
    s.line.cmd_accepted = accepted;
    s.line.cmd_incomplete = false;
    s.line.cmd_ambiguous = false;
}

// The message-of-the-day banner of the console's device followed by a line
// break, or "" when none is set (session.cpp).
std::string banner_lines(App& app);

// The TFTP copy question a prompt is (0 to 3, in the order of their answers),
// or -1 (tftp.cpp).
int tftp_question(std::string_view prompt);

}  // namespace velmora::console::detail
