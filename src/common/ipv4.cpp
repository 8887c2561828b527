/*
 * Converts between dotted decimal text and 32-bit values, and derives networks and mask lengths
 * from them. Text goes through parse_ipv4 first, so the other steps work on plain integers with
 * the first number in the top byte.
 */
#include "common/ipv4.h"


namespace velmora {

std::optional<std::uint32_t> parse_ipv4(std::string_view text) {
    std::uint32_t out = 0, value = 0;
    int part = 0;
    std::size_t digits = 0;
    for (char c : text) {
        if (c == '.') {
            // Rejects an empty number and a fourth dot: the last number ends with the text, not
            // with a dot.
            if (digits == 0 || part == 3) return std::nullopt;
            out = (out << 8) | value;
            ++part;
            value = 0;
            digits = 0;
        } else if (c >= '0' && c <= '9') {
            if (++digits > 3) return std::nullopt;
            value = value * 10 + static_cast<std::uint32_t>(c - '0');
            if (value > 255) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    // The fourth number is still in value here, so it is joined in the return.
    if (digits == 0 || part != 3) return std::nullopt;
    return (out << 8) | value;
}

std::string ipv4_text(std::uint32_t a) {
    // At most 15 characters: within the small-string buffer, one allocation-free write.
    char buf[16];
    char* p = buf;
    for (int shift = 24; shift >= 0; shift -= 8) {
        unsigned v = (a >> shift) & 255u;
        if (v >= 100) *p++ = static_cast<char>('0' + v / 100);
        // Testing v rather than the digit keeps an inner zero: 205 gives "2", "0", "5".
        if (v >= 10) *p++ = static_cast<char>('0' + v / 10 % 10);
        *p++ = static_cast<char>('0' + v % 10);
        if (shift) *p++ = '.';
    }
    return std::string(buf, static_cast<std::size_t>(p - buf));
}

std::optional<int> mask_length(std::uint32_t mask) {
    int n = 0;
    while (n < 32 && (mask & (0x80000000u >> n))) ++n;
    if (mask != length_mask(n)) return std::nullopt;
    return n;
}

int Ipv4Prefix::length() const {
    int n = 0;
    for (std::uint32_t m = mask; m & 0x80000000u; m <<= 1) ++n;
    return n;
}

std::optional<Ipv4Prefix> Ipv4Prefix::of(std::string_view address, std::string_view mask) {
    auto a = parse_ipv4(address);
    auto m = parse_ipv4(mask);
    if (!a || !m) return std::nullopt;
    // A mask with a hole is accepted here.
    return Ipv4Prefix{*a & *m, *m};
}

std::string network_text(std::string_view address, std::string_view mask) {
    auto p = Ipv4Prefix::of(address, mask);
    return p ? p->network_text() : std::string();
}

// Counts dots only, so parts may be empty or not numeric.
std::optional<std::string> joined_parts(std::string_view dotted) {
    std::string out;
    int dots = 0;
    for (char c : dotted) {
        if (c == '.') ++dots;
        else out += c;
    }
    if (dots != 3) return std::nullopt;
    return out;
}

}  // namespace velmora
