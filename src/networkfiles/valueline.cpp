/*
 * Turns one value into one line of a network file and back, and prints result columns as text. A
 * value goes through a test that decides whether the plain line could be misread; only then is it
 * rebuilt character by character behind the escape character. Reading reverses this, and uses that
 * first character alone to tell the two forms apart. The UTF-8 helpers serve both directions, and
 * the marker list is the one piece of shared state, built once and then only read.
 */
#include "networkfiles/valueline.h"

#include <fmt/format.h>

#include <vector>

#include "networkfiles/codepage.h"
#include "networkfiles/confile.h"
#include "networkfiles/netfile.h"

namespace velmora {

namespace {

// The length of the UTF-8 sequence at text[i]; 0 when it is none.
std::size_t sequence_length(std::string_view text, std::size_t i) {
    auto b = static_cast<unsigned char>(text[i]);
    // The leading bits give the length: 0xE2 is 1110 0010, so three bytes. A continuation byte
    // (0x80 to 0xBF) in first place, or 0xF8 and above, gives 0.
    std::size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || i + len > text.size()) return 0;
    for (std::size_t k = 1; k < len; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
    return len;
}

char32_t code_point(std::string_view seq) {
    auto b = static_cast<unsigned char>(seq[0]);
    if (seq.size() == 1) return b;
    // Keeps only the payload bits of the lead byte; each later byte adds six more. The caller must
    // pass a sequence that sequence_length has accepted.
    char32_t c = b & (seq.size() == 2 ? 0x1F : seq.size() == 3 ? 0x0F : 0x07);
    for (std::size_t k = 1; k < seq.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(seq[k]) & 0x3F);
    return c;
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // For 0x20AC the three bytes are E2, 82 and AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool needs_escape(std::string_view value, std::string_view reserved_prefix) {
    if (value.empty()) return false;
    if (value.front() == kValueEscape || value.find_first_of("\r\n") != std::string_view::npos) return true;
    // The emptiness test matters: an empty prefix would match every value.
    if (!reserved_prefix.empty() && value.substr(0, reserved_prefix.size()) == reserved_prefix) return true;
    if (is_marker_line(value)) return true;
    // The first byte outside ASCII settles the question for the whole value, so a pure ASCII text
    // is never converted.
    for (char ch : value)
        if (static_cast<unsigned char>(ch) >= 0x80) return !utf8_to_cp1252(value).has_value();
    return false;
}

}  // namespace

bool is_marker_line(std::string_view line) {
    // Built on the first call and kept; the comparison below is exact, so case or a trailing blank
    // makes a line no marker.
    static const std::vector<std::string> all = [] {
        std::vector<std::string> m = {kRoutingMarker,   kOspfMarker,     kEigrpMarker,
                                      kDescriptionMarker, kConfigBgpMarker, kExpPathMarker,
                                      "EOR",            "[EOR]",         "<switchmacaddress>",
                                      "<dev_coordinates>", "<dev_conntype>", "<subint information>"};
        for (const auto* list : {&config_sections_before_bgp(), &config_sections_after_bgp(), &config_sections_last()})
            for (const auto& s : *list) m.emplace_back(s.marker);
        return m;
    }();
    for (const auto& m : all)
        if (line == m) return true;
    return false;
}

std::string value_line(std::string_view value, std::string_view reserved_prefix) {
    if (!needs_escape(value, reserved_prefix)) return std::string(value);
    // The leading character alone is enough for a marker text: "EOR" keeps its letters but no
    // longer equals the record end.
    std::string out(1, kValueEscape);
    for (std::size_t i = 0; i < value.size();) {
        char ch = value[i];
        if (ch == '\\') out += "\\\\";
        else if (ch == '\r') out += "\\r";
        else if (ch == '\n') out += "\\n";
        if (ch == '\\' || ch == '\r' || ch == '\n') {
            ++i;
            continue;
        }
        std::size_t len = sequence_length(value, i);
        if (len == 0) {
            // One byte is consumed, so the scan resumes at the very next one; a stray 0xE9 becomes
            // \x{e9}.
            out += fmt::format("\\x{{{:02x}}}", static_cast<unsigned char>(ch));
            ++i;
            continue;
        }
        std::string_view seq = value.substr(i, len);
        if (len == 1 || utf8_to_cp1252(seq))
            out += seq;
        else
            out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(code_point(seq)));
        i += len;
    }
    return out;
}

std::string line_value(std::string_view line) {
    // Backslashes in a plain line are ordinary text, just as value_line leaves them when nothing
    // else calls for escaping.
    if (line.empty() || line.front() != kValueEscape) return std::string(line);
    std::string out;
    for (std::size_t i = 1; i < line.size(); ++i) {
        char ch = line[i];
        if (ch != '\\' || i + 1 >= line.size()) {
            out += ch;
            continue;
        }
        char next = line[i + 1];
        if (next == '\\' || next == 'r' || next == 'n') {
            out += next == '\\' ? '\\' : next == 'r' ? '\r' : '\n';
            ++i;
            continue;
        }
        // \u{hex} and \x{hex}; anything else stands as it is.
        auto close = line.find('}', i);
        // At least one digit and at most eight, since close - i counts the backslash, the letter
        // and the opening brace too; eight hex digits still fit the 32 bits of v.
        if ((next == 'u' || next == 'x') && i + 2 < line.size() && line[i + 2] == '{' && close != std::string_view::npos &&
            close > i + 3 && close - i <= 11) {
            std::uint32_t v = 0;
            bool ok = true;
            for (std::size_t k = i + 3; k < close && ok; ++k) {
                char h = line[k];
                int d = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10
                                                     : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
                ok = d >= 0;
                v = v * 16 + static_cast<std::uint32_t>(d < 0 ? 0 : d);
            }
            if (ok && next == 'x' && v <= 0xFF) {
                out += static_cast<char>(v);
                i = close;
                continue;
            }
            // Surrogates and numbers above 0x10FFFF are no characters, so such an escape stays as
            // literal text.
            if (ok && next == 'u' && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
                append_utf8(out, v);
                i = close;
                continue;
            }
        }
        // Only the backslash is taken here; the rest of a rejected escape follows as ordinary
        // characters in the next rounds.
        out += ch;
    }
    return out;
}

std::string number_text(std::int64_t n) { return n < 0 ? fmt::format("{} ", n) : fmt::format(" {} ", n); }

std::string number_text(double d) { return d < 0 ? fmt::format("{} ", d) : fmt::format(" {} ", d); }

std::string printed_value(const Stmt& s, int column, bool flag) {
    if (s.is_null(column)) return {};
    Value v = s.value(column);
    if (auto* n = std::get_if<std::int64_t>(&v)) {
        // The flag counts for integer columns only: 0 gives False, any other number True.
        if (flag) return *n ? "True" : "False";
        return number_text(*n);
    }
    if (auto* d = std::get_if<double>(&v)) return number_text(*d);
    return s.text(column);
}

}  // namespace velmora
