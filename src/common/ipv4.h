// IPv4 addresses and prefixes as the tables keep them and the device prints
// them: the address is its 32-bit value, parsed from and written as dotted
// decimal here and nowhere else.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// Four decimal numbers of 0 to 255 joined by ".", each of one to three
// digits ("010" is 10); nothing for any other text ("", " 10.1.1.1",
// "10.1.1", "10.1.1.256", "10..1.1", "0010.1.1.1").
std::optional<std::uint32_t> parse_ipv4(std::string_view text);
inline bool is_ipv4(std::string_view text) { return parse_ipv4(text).has_value(); }
// Dotted decimal without leading zeros.
std::string ipv4_text(std::uint32_t address);
// The four numbers, the first (most significant) first.
inline std::array<unsigned, 4> ipv4_octets(std::uint32_t address) {
    return {address >> 24, (address >> 16) & 255u, (address >> 8) & 255u, address & 255u};
}

// The number of leading one bits of a mask whose ones are contiguous;
// nothing for a mask with a hole (255.0.255.0).
std::optional<int> mask_length(std::uint32_t mask);
// The mask of a prefix length of 0 to 32.
constexpr std::uint32_t length_mask(int length) {
    return length <= 0 ? 0u : length >= 32 ? ~0u : ~0u << (32 - length);
}

// The classful mask of an address by its first number: 255.0.0.0 for 1 to
// 127 (class A), 255.255.0.0 for 128 to 191 (B), 255.255.255.0 for 192 to
// 223 (C); nothing for 0 and for 224 and above.
constexpr std::optional<std::uint32_t> classful_mask(std::uint32_t address) {
    const std::uint32_t first = address >> 24;
    if (first == 0 || first >= 224) return std::nullopt;
    return first < 128 ? length_mask(8) : first < 192 ? length_mask(16) : length_mask(24);
}

// Whether an address agrees with a base address in every bit the wildcard
// leaves at 0 (bits at 1 are not looked at).
constexpr bool wildcard_match(std::uint32_t address, std::uint32_t base, std::uint32_t wildcard) {
    return ((address ^ base) & ~wildcard) == 0;
}

// A network and its mask; the network holds no bits outside the mask.
struct Ipv4Prefix {
    std::uint32_t network = 0;
    std::uint32_t mask = 0;

    // Leading one bits of the mask.
    int length() const;
    std::uint32_t broadcast() const { return network | ~mask; }
    bool holds(std::uint32_t address) const { return (address & mask) == network; }
    std::string network_text() const { return ipv4_text(network); }
    std::string mask_text() const { return ipv4_text(mask); }
    bool operator==(const Ipv4Prefix&) const = default;
    // Longer prefixes first, then by network.
    bool operator<(const Ipv4Prefix& o) const { return mask != o.mask ? mask > o.mask : network < o.network; }
    // The network of an address under a mask; nothing when either does not parse.
    static std::optional<Ipv4Prefix> of(std::string_view address, std::string_view mask);
};

// The network text of an address under a mask: "" when either does not parse.
std::string network_text(std::string_view address, std::string_view mask);

// The four parts of a dotted text joined without the dots ("10.1.1.2" gives
// "10112"); nothing unless it has exactly four parts. Router ids are chosen
// and compared by these texts.
std::optional<std::string> joined_parts(std::string_view dotted);

}  // namespace velmora
