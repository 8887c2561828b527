// Values that stand for "unset" in the tables and the state.
#pragma once

#include <string_view>

namespace velmora {

namespace marker {
inline constexpr const char* unassigned = "UA";
inline constexpr const char* not_applicable = "NA";
inline constexpr const char* nothing = "nill";      // no value, no password, nothing to print
inline constexpr const char* tree_nothing = "null";  // no reply in tree levels 1 to 9
inline constexpr int no_number = -1;
}  // namespace marker

// A stored address, or the far end of a link, that names none: empty, the
// unassigned or the not-applicable marker, or the word "Unassigned", in any
// letter case.
bool no_address(std::string_view value);

}  // namespace velmora
