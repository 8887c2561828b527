// Small text helpers shared by every part of the simulator.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// ASCII case-insensitive comparisons, as the device compares keywords.
char ascii_lower(char c);
std::string to_lower(std::string_view s);
bool iequals(std::string_view a, std::string_view b);
bool istarts_with(std::string_view text, std::string_view prefix);

std::string_view trim(std::string_view s);
// Splits at CR LF, LF or CR; a final line break yields no empty last line.
std::vector<std::string_view> split_lines(std::string_view text);
// Splits at single blanks, keeping empty pieces between doubled blanks.
std::vector<std::string> split_blank(std::string_view text);
std::string join(const std::vector<std::string>& parts, std::string_view sep);

// The whole text as a decimal number (a sign, digits, nothing else); nothing
// when it is not one or does not fit.
std::optional<std::int64_t> whole_number(std::string_view text);
// The number the text begins with, blanks and tabs before it skipped.
std::optional<std::int64_t> leading_number(std::string_view text);
// A month typed as its number (1 to 12) or by name, in any letter case, whole
// or cut to at least its first three letters; 1 for January. Nothing for any
// other word.
std::optional<int> month_of_year(std::string_view word);

}  // namespace velmora
