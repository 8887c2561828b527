/*
 * Turns an enable secret into a salted MD5-crypt digest and tests typed text against one. Making
 * and checking share crypt_text: a new digest gets a freshly generated setting, while a check
 * passes the stored digest itself as the setting. is_secret_digest guards both paths, so text of
 * another form is neither returned as a new digest nor matched.
 */
#include "common/secret.h"

#include <crypt.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <stdexcept>

#include "common/marker.h"

namespace velmora {

namespace {

constexpr std::string_view kPrefix = "$1$";

bool crypt_character(char c) {
    return c == '.' || c == '/' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// crypt_r of the text under the setting; empty when the library refuses
// (it answers a "*" token then).
std::string crypt_text(std::string_view text, const std::string& setting) {
    crypt_data data{};
    const char* out = crypt_r(std::string(text).c_str(), setting.c_str(), &data);
    // A refusal token such as "*0" lacks the leading "$", so it comes back as empty text.
    if (!out || out[0] != '$') return {};
    return out;
}

}  // namespace

std::string secret_digest(std::string_view secret) {
    // Six random bytes: the library makes the four salt characters of the
    // device's form from them.
    unsigned char random[6];
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    if (RAND_bytes(random, sizeof random) != 1 ||
        !crypt_gensalt_rn(kPrefix.data(), 0, reinterpret_cast<const char*>(random), sizeof random, setting,
                          sizeof setting))
        throw std::runtime_error("No salt for the enable secret could be drawn.");
    std::string out = crypt_text(secret, setting);
    if (!is_secret_digest(out)) throw std::runtime_error("The enable secret could not be digested (libcrypt).");
    return out;
}

bool is_secret_digest(std::string_view stored) {
    if (stored.substr(0, kPrefix.size()) != kPrefix) return false;
    const std::string_view rest = stored.substr(kPrefix.size());
    const auto end = rest.find('$');
    // With "abcd$" and 22 hash characters, rest holds 27, end is 4, and 27 - 4 - 1 = 22 passes.
    if (end == std::string_view::npos || end == 0 || end > 8 || rest.size() - end - 1 != 22) return false;
    for (std::size_t i = 0; i < rest.size(); ++i)
        if (i != end && !crypt_character(rest[i])) return false;
    return true;
}

bool secret_matches(std::string_view typed, std::string_view digest) {
    if (!is_secret_digest(digest)) return false;
    // crypt reads the prefix and salt from the digest and ignores the hash after them.
    const std::string out = crypt_text(typed, std::string(digest));
    // Sizes are compared first because CRYPTO_memcmp reads digest.size() bytes from both sides;
    // its time does not depend on where they differ.
    return out.size() == digest.size() && CRYPTO_memcmp(out.data(), digest.data(), digest.size()) == 0;
}

bool secret_can_be_stored(std::string_view value) {
    return value.empty() || value == marker::nothing || is_secret_digest(value) ||
           value.size() <= kSecretMaxLength;
}
static_assert(kSecretMaxLength < CRYPT_MAX_PASSPHRASE_SIZE, "the crypt library digests every secret kept");

std::string secret_to_store(std::string_view value) {
    // A value already in digest form is not digested again, so storing it repeatedly leaves it
    // unchanged.
    if (value.empty() || value == marker::nothing || is_secret_digest(value)) return std::string(value);
    return secret_digest(value);
}

}  // namespace velmora
