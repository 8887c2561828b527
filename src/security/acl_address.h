// Matching addresses against access-list entries and wildcards.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/ipv4.h"

namespace velmora::acl {

// The address equals the list address in every bit where the wildcard has a
// 0 (common/ipv4.h).
using velmora::wildcard_match;
// The same on texts; false when any of them is not a dotted address.
bool wildcard_match(std::string_view address, std::string_view list_address, std::string_view wildcard);
// Source and destination both match their list pair.
bool wildcard_match_ext(std::string_view source, std::string_view destination, std::string_view list_source,
                        std::string_view list_destination, std::string_view source_wildcard,
                        std::string_view destination_wildcard);

}  // namespace velmora::acl
