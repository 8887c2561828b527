// The enable secret is kept only as its MD5-crypt digest ("$1$salt$hash"),
// the form the configuration lists after "enable secret 5": never in clear,
// not in the settings table and not in the files saved from it.
#pragma once

#include <string>
#include <string_view>

namespace velmora {

// A digest of the secret under a fresh random salt of four characters, as
// the device makes it. Throws
// std::runtime_error when the system's crypt library cannot make one.
std::string secret_digest(std::string_view secret);

// Whether a stored value has the form of a digest: "$1$", a salt of one to
// eight characters, "$" and the 22 characters of the hash.
bool is_secret_digest(std::string_view stored);

// Whether the typed text is the secret of the digest.
bool secret_matches(std::string_view typed, std::string_view digest);

// Whether a secret setting can be stored: nothing, a digest, or a secret in
// clear short enough for the crypt library to digest (it refuses a
// passphrase of 512 characters or more).
bool secret_can_be_stored(std::string_view value);
inline constexpr std::size_t kSecretMaxLength = 511;

// A secret setting as it is to be stored: the "nill" of no secret, the empty
// text and a digest stay as they are; a secret in clear becomes its digest.
std::string secret_to_store(std::string_view value);

}  // namespace velmora
