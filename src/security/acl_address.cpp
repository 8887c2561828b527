#include "security/acl_address.h"

namespace velmora::acl {

std::optional<std::uint32_t> parse_dotted(std::string_view text) {
    std::uint32_t value = 0;
    int octets = 0;
    std::size_t i = 0;
    while (true) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;
        unsigned octet = 0;
        int digits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            octet = octet * 10 + static_cast<unsigned>(text[i] - '0');
            if (++digits > 3 || octet > 255) return std::nullopt;
            ++i;
        }
        value = (value << 8) | octet;
        if (++octets == 4) break;
        if (i >= text.size() || text[i] != '.') return std::nullopt;
        ++i;
    }
    if (i != text.size()) return std::nullopt;
    return value;
}

bool wildcard_match(std::string_view address, std::string_view list_address, std::string_view wildcard) {
    auto a = parse_dotted(address), l = parse_dotted(list_address), w = parse_dotted(wildcard);
    return a && l && w && wildcard_match(*a, *l, *w);
}

bool wildcard_match_ext(std::string_view source, std::string_view destination, std::string_view list_source,
                        std::string_view list_destination, std::string_view source_wildcard,
                        std::string_view destination_wildcard) {
    return wildcard_match(source, list_source, source_wildcard) &&
           wildcard_match(destination, list_destination, destination_wildcard);
}

}  // namespace velmora::acl
