// The enable secret's digest: its form, the check of a typed secret, and
// what is stored for a value as it comes.
#include <gtest/gtest.h>

#include "common/secret.h"

using namespace velmora;

TEST(SecretDigest, ChecksTheSecretAndNeverHoldsIt) {
    const std::string d = secret_digest("s3cret word");
    ASSERT_TRUE(is_secret_digest(d)) << d;
    EXPECT_EQ(d.size(), 3u + 4u + 1u + 22u) << "a salt of four characters, as the device's";
    EXPECT_EQ(d.find("s3cret"), std::string::npos);
    EXPECT_TRUE(secret_matches("s3cret word", d));
    for (const char* wrong : {"", "s3cret", "S3cret word", "s3cret word ", "s3cret wordx"})
        EXPECT_FALSE(secret_matches(wrong, d)) << wrong;
    // Each digest has its own salt.
    EXPECT_NE(secret_digest("s3cret word"), d);
    EXPECT_TRUE(secret_matches("", secret_digest("")));
}

TEST(SecretDigest, FormOfAStoredDigest) {
    struct Case {
        const char* value;
        bool digest;
    } cases[] = {
        {"$1$mERr$hx5rVt7rPNoS4wqbXKX7m0", true},
        {"$1$abcdefgh$hx5rVt7rPNoS4wqbXKX7m0", true},
        {"$1$abcdefghi$hx5rVt7rPNoS4wqbXKX7m0", false},  // salt too long
        {"$1$$hx5rVt7rPNoS4wqbXKX7m0", false},           // no salt
        {"$1$mERr$hx5rVt7rPNoS4wqbXKX7m", false},        // hash too short
        {"$1$mERr$hx5rVt7rPNoS4wqbXKX7m0x", false},      // too long
        {"$1$mE!r$hx5rVt7rPNoS4wqbXKX7m0", false},       // not a salt character
        {"$6$mERr$hx5rVt7rPNoS4wqbXKX7m0", false},
        {"5 $1$mERr$hx5rVt7rPNoS4wqbXKX7m0", false},
        {"class1", false},
        {"nill", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_secret_digest(c.value), c.digest) << c.value;
    // A text of the digest's form that is no digest of the typed secret.
    EXPECT_FALSE(secret_matches("class1", "$1$mERr$hx5rVt7rPNoS4wqbXKX7m0"));
    EXPECT_FALSE(secret_matches("class1", "class1"));
}

TEST(SecretDigest, WhatIsStored) {
    const std::string d = secret_digest("class1");
    EXPECT_EQ(secret_to_store("nill"), "nill");
    EXPECT_EQ(secret_to_store(""), "");
    EXPECT_EQ(secret_to_store(d), d);
    const std::string stored = secret_to_store("class1");
    EXPECT_TRUE(is_secret_digest(stored));
    EXPECT_TRUE(secret_matches("class1", stored));
}
