// SHA-256 digest, used for the database password verifier and the seed's
// data version.
#pragma once

#include <string>
#include <string_view>

namespace velmora {

// Lower-case hexadecimal SHA-256 of the bytes.
std::string sha256_hex(std::string_view data);

}  // namespace velmora
