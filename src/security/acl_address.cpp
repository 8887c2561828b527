/*
 * Carries the access-list bit test over to dotted text: each word is parsed first, and the
 * extended form is two such tests, source and destination, that must both hold.
 */
#include "security/acl_address.h"

namespace velmora::acl {

bool wildcard_match(std::string_view address, std::string_view list_address, std::string_view wildcard) {
    auto a = parse_ipv4(address), l = parse_ipv4(list_address), w = parse_ipv4(wildcard);
    return a && l && w && wildcard_match(*a, *l, *w);
}

bool wildcard_match_ext(std::string_view source, std::string_view destination, std::string_view list_source,
                        std::string_view list_destination, std::string_view source_wildcard,
                        std::string_view destination_wildcard) {
    return wildcard_match(source, list_source, source_wildcard) &&
           wildcard_match(destination, list_destination, destination_wildcard);
}

}  // namespace velmora::acl
