/*
 * Checks typed IPv6 addresses and prefixes and rewrites them as text, without ever making a binary
 * address object. The checks split the text at colons, test the groups and, on success, may return
 * a form padded to four digits per group; failure is an empty string or false. The compressed and
 * the full spelling follow separate rules, joined in prefix_rules. same_prefix compares strings of
 * "0" and "1" from to_binary, which expects groups that are already padded.
 */
#include "ipv6/address_text.h"

#include <vector>

#include <fmt/format.h>

#include "common/marker.h"
#include "common/text.h"

namespace velmora::ipv6 {

namespace {

// Empty groups are kept: "a::b" gives "a", "" and "b", and an empty text gives one empty group.
// The results are views, so the text has to outlive them.
std::vector<std::string_view> split_colon(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        auto c = text.find(':', start);
        if (c == std::string_view::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, c - start));
        start = c + 1;
    }
}

// The first digit accepted for an address: 0, 1 and f are left out, so "2001" passes and "fe80"
// does not.
bool first_digit(char c) { return (c >= '2' && c <= '9') || (c >= 'a' && c <= 'e') || (c >= 'A' && c <= 'E'); }

bool hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool hex_group(std::string_view g) {
    if (g.empty() || g.size() > 4) return false;
    for (char c : g)
        if (!hex_digit(c)) return false;
    return true;
}

// A length text that is a number: digits only, at most 9 of them.
bool number_text(std::string_view t, long* value) {
    // Nine digits stay below the limit of a 32-bit long, so the sum cannot overflow. `value` is
    // written only on success.
    if (t.empty() || t.size() > 9) return false;
    long v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    *value = v;
    return true;
}

// A group that is a decimal number of the value `n`.
bool decimal_is(std::string_view g, int n) {
    long v = 0;
    return number_text(g, &v) && v == n;
}

// "B::A" rewritten with zero groups up to 8 in all.
std::string fill_zero_groups(std::string_view before, std::string_view after) {
    std::string left = pad_hex_group(before);
    std::string right = after.empty() ? std::string() : pad_hex_group(after);
    // An empty side must count as no group, though split_colon would report one. For "2001:db8"
    // and "1", have is 3, so five "0000" groups go between "2001:0db8" and "0001".
    std::size_t have = 0;
    if (!left.empty()) have += split_colon(left).size();
    if (!right.empty()) have += split_colon(right).size();
    std::string out = left;
    for (std::size_t i = have; i < 8; ++i) {
        if (!out.empty()) out += ':';
        out += "0000";
    }
    if (!right.empty()) {
        if (!out.empty()) out += ':';
        out += right;
    }
    return out;
}

// The compressed form of the prefix check: one "::", more than six
// characters, at least four before it.
bool compressed_form(std::string_view prefix) {
    std::size_t pos = 0;
    // pos is the index of the second colon, so pos > 4 means four characters or more in front:
    // "2001::1" has pos 5 and passes, "200::1234" has pos 4 and fails.
    return count_double_colons(prefix, &pos) == 1 && prefix.size() > 6 && pos > 4;
}

// Acceptance of the prefix check, with the full form when `out` is given.
bool prefix_rules(std::string_view prefix, std::string* out) {
    if (compressed_form(prefix)) {
        auto at = prefix.find("::");
        std::string_view before = prefix.substr(0, at), after = prefix.substr(at + 2);
        // Joining both sides with a single colon lets the ordinary group check judge them:
        // "2001::1" becomes "2001:1", two groups. A third colon in a row leaves an empty group and
        // is refused.
        std::string joined(before);
        if (!after.empty()) joined += ":" + std::string(after);
        auto groups = split_colon(joined).size();
        if (groups < 2 || groups > 7) return false;
        if (!hex_groups_ok(joined)) return false;
        if (out) *out = fill_zero_groups(before, after);
        return true;
    }
    auto groups = split_colon(prefix);
    // The full form needs a first group of exactly four digits; later groups may be shorter and
    // are padded.
    if (groups.size() != 8) return false;
    if (groups[0].size() != 4 || !first_digit(groups[0][0])) return false;
    for (auto g : groups)
        if (!hex_group(g)) return false;
    if (out) *out = pad_hex_group(prefix);
    return true;
}

// The length of "A/L": a number from 64 to 127, stored as typed once it is
// known to be a number.
bool length_ok(std::string_view length_text, std::string* length) {
    long v = 0;
    if (!number_text(length_text, &v)) return false;
    // Stored before the range check, so "48" sets `length` and still returns false.
    if (length) *length = std::string(length_text);
    return v >= 64 && v < 128;
}

}  // namespace

int count_double_colons(std::string_view text, std::size_t* pos) {
    int count = 0;
    std::size_t p = 0, start = 0;
    for (;;) {
        auto at = text.find("::", start);
        if (at == std::string_view::npos) break;
        ++count;
        // Position of the second colon of the last pair found; it stays 0 when there is none.
        // Pairs do not overlap, so ":::" counts once.
        p = at + 1;
        start = at + 2;
    }
    if (pos) *pos = p;
    return count;
}

bool hex_groups_ok(std::string_view text) {
    auto groups = split_colon(text);
    if (groups.size() < 2) return false;
    if (groups[0].empty() || !first_digit(groups[0][0])) return false;
    for (auto g : groups)
        if (!hex_group(g)) return false;
    return true;
}

std::string pad_hex_group(std::string_view text) {
    std::string out;
    bool first = true;
    for (auto g : split_colon(text)) {
        // Empty and overlong groups are dropped, not reported, so callers that need strictness
        // check the groups first.
        if (g.empty() || g.size() > 4) continue;
        if (!first) out += ':';
        first = false;
        out.append(4 - g.size(), '0');
        out += g;
    }
    return out;
}

std::string check_prefix(std::string_view prefix, std::string_view length_text, std::string* length) {
    std::string out;
    // The length is tested first, so `length` may be set even when the prefix is then refused.
    if (!length_ok(length_text, length) || !prefix_rules(prefix, &out)) return {};
    return out;
}

bool check_prefix_syntax(std::string_view prefix, std::string_view length_text, std::string* length) {
    return length_ok(length_text, length) && prefix_rules(prefix, nullptr);
}

std::string check_eui64_prefix(std::string_view prefix, std::string_view rest, std::string* length) {
    std::vector<std::string> words;
    for (auto& w : split_blank(rest))
        if (!w.empty()) words.push_back(w);
    if (words.size() < 2) return {};
    long v = 0;
    if (!number_text(words[0], &v)) return {};
    if (length) *length = words[0];
    std::string keyword = words[1];
    for (char& c : keyword)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (keyword != "EUI-64" || v != 64) return {};
    if (prefix.find("::") == std::string_view::npos || prefix.size() < 2) return {};
    // Cuts two characters on the assumption that "::" ends the text. If it stands elsewhere, an
    // empty group remains and is refused below: "2001:db8::1" is cut to "2001:db8:".
    auto groups = split_colon(prefix.substr(0, prefix.size() - 2));
    if (groups.empty() || groups.size() > 4) return {};
    if (groups[0].size() != 4 || !first_digit(groups[0][0])) return {};
    for (auto g : groups)
        if (!hex_group(g)) return {};
    std::string out;
    for (auto g : groups) {
        if (!out.empty()) out += ':';
        out.append(4 - g.size(), '0');
        out += g;
    }
    // Fills up to the four groups that make 64 bits: "2001:db8::" gives "2001:0db8:0000:0000".
    for (std::size_t i = groups.size(); i < 4; ++i) out += ":0000";
    return out;
}

bool check_address(std::string_view address) {
    if (address.empty()) return false;
    if (address.find("::") != std::string_view::npos) {
        if (address == "::1") return true;
        // A compressed target without a length: the prefix rules decide.
        return compressed_form(address) && prefix_rules(address, nullptr);
    }
    auto groups = split_colon(address);
    if (groups.size() != 8) return false;
    for (std::size_t i = 0; i < 7; ++i) {
        if (groups[i].empty() || groups[i].size() > 4) return false;
        // Goes on only while the text still fits the full loopback, zeros and a final 1. The first
        // group that differs hands the decision to the general rules, which refuse
        // "0:0:1:0:0:0:0:1" for its leading 0.
        if (decimal_is(groups[i], 0) && decimal_is(groups[7], 1)) continue;
        return first_digit(groups[0][0]) && hex_groups_ok(address);
    }
    return true;  // 0:0:0:0:0:0:0:1, the loopback in full
}

std::string expand_address(std::string_view typed) {
    // Nothing is validated here. Text without a colon comes back as typed, including any "/" part;
    // otherwise that part is dropped, so "2001:db8::1/64" gives eight padded groups.
    std::string_view a = typed.substr(0, typed.find('/'));
    if (a == "::1") return std::string(a);
    auto at = a.find("::");
    if (at != std::string_view::npos) {
        std::string_view after = a.substr(at + 2);
        // Text from a second "::" onward is dropped.
        after = after.substr(0, after.find("::"));
        return fill_zero_groups(a.substr(0, at), after);
    }
    if (a.find(':') == std::string_view::npos) return std::string(typed);
    std::string out;
    bool first = true;
    for (auto g : split_colon(a)) {
        if (!first) out += ':';
        first = false;
        if (!g.empty() && g.size() < 4) out.append(4 - g.size(), '0');
        out += g;
    }
    return out;
}

std::string to_binary(std::string_view address) {
    auto groups = split_colon(address);
    if (groups.size() < 2) return {};
    std::string out;
    out.reserve(128);
    for (auto g : groups) {
        // Four bits per hex digit, other characters skipped. Groups are not padded here: "db8"
        // adds 12 bits where "0db8" adds 16, so pass expanded text to keep the bit positions
        // right.
        for (std::size_t i = 0; i < g.size() && i < 4; ++i) {
            char c = g[i];
            int v = c >= '0' && c <= '9' ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
            if (v < 0) continue;
            for (int b = 3; b >= 0; --b) out += ((v >> b) & 1) ? '1' : '0';
        }
    }
    return out;
}

bool same_prefix(std::string_view a, std::string_view len_a, std::string_view b, std::string_view len_b) {
    if (no_address(a) || no_address(b) || no_address(len_a) || no_address(len_b)) return false;
    long la = 0, lb = 0;
    if (!number_text(len_a, &la) || !number_text(len_b, &lb)) return false;
    std::string ba = to_binary(a), bb = to_binary(b);
    // Cutting each side at its own length makes different lengths unequal too: for full addresses,
    // 64 bits never equal 65. A length beyond the text compares all of it.
    return ba.substr(0, static_cast<std::size_t>(la)) == bb.substr(0, static_cast<std::size_t>(lb));
}

// Four is a minimum width: 7 gives "0007" and 12345 stays as it is.
std::string four_digits(long long index) { return fmt::format("{:04d}", index); }

bool is_loopback_form(std::string_view target) {
    // Compares exact spellings, so another way to write the loopback, such as "0::1", is not
    // recognised.
    return target == "0000:0000:0000:0000:0000:0000:0000:0001" || target == "::1" || target == "0:0:0:0:0:0:0:1";
}

}  // namespace velmora::ipv6
