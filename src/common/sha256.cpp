/*
 * Wraps libcrypto's one-call digest and spells the 32 result bytes as 64 hexadecimal digits.
 */
#include "common/sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace velmora {

std::string sha256_hex(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // An empty view may hold a null pointer, so a valid address is passed with length 0.
    if (EVP_Digest(data.empty() ? "" : data.data(), data.size(), digest, &length, EVP_sha256(), nullptr) != 1 ||
        length != 32)
        throw std::runtime_error("The SHA-256 digest could not be computed (libcrypto).");
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: byte 0x3f gives "3f".
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 0xf];
    }
    return out;
}

}  // namespace velmora
