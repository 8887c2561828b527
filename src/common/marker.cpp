/*
 * Recognises values that name no address; "nill" is not among them.
 */
#include "common/marker.h"

#include "common/text.h"

namespace velmora {

bool no_address(std::string_view value) {
    return value.empty() || iequals(value, marker::unassigned) || iequals(value, marker::not_applicable) ||
           iequals(value, "unassigned");
}

}  // namespace velmora
