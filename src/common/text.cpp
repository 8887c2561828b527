/*
 * Helpers that compare, cut, join and read text without using the locale. Trimming and line
 * splitting return views into the caller's text, which must outlive them, while blank splitting
 * and joining build new strings. The number readers return nothing on failure instead of throwing,
 * and the month lookup builds on the strict one.
 */
#include "common/text.h"

#include <charconv>

namespace velmora {

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string to_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = ascii_lower(c);
    return out;
}

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

bool istarts_with(std::string_view text, std::string_view prefix) {
    // The size test comes first, so a text shorter than the prefix fails before any comparison.
    return text.size() >= prefix.size() && iequals(text.substr(0, prefix.size()), prefix);
}

std::string_view trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            out.push_back(text.substr(start, i - start));
            // Steps over the LF of a CR LF pair, so "a\r\nb" gives "a" and "b" with no empty line
            // between.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    if (start < text.size()) out.push_back(text.substr(start));
    return out;
}

std::vector<std::string> split_blank(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // Runs one past the last character so that the final piece is stored too. Empty text therefore
    // gives one empty piece, and "a  b" gives "a", "" and "b".
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ' ') {
            out.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += sep;
        out += parts[i];
    }
    return out;
}

std::optional<std::int64_t> whole_number(std::string_view text) {
    std::int64_t v = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    // Parsing stops at the first character that is not a digit, so "12a" leaves p short of the end
    // and is refused; leading_number accepts it as 12.
    if (text.empty() || ec != std::errc() || p != end) return std::nullopt;
    return v;
}

std::optional<std::int64_t> leading_number(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p == text.data()) return std::nullopt;
    return v;
}

std::optional<int> month_of_year(std::string_view word) {
    static const char* const names[] = {"january", "february", "march",     "april",   "may",      "june",
                                        "july",    "august",   "september", "october", "november", "december"};
    if (auto n = whole_number(word)) {
        if (*n >= 1 && *n <= 12 && word.find_first_not_of("0123456789") == std::string_view::npos)
            return static_cast<int>(*n);
        return std::nullopt;
    }
    const std::string w = to_lower(word);
    // Three letters are enough to tell the names apart, as in "jun" and "jul", so the first match
    // below is the only one. "sept" gives 9, while a word longer than the name fails.
    if (w.size() < 3) return std::nullopt;
    for (int i = 0; i < 12; ++i)
        if (std::string_view(names[i]).substr(0, w.size()) == w) return i + 1;
    return std::nullopt;
}

}  // namespace velmora
