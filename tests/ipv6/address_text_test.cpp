// The checks and rewrites of IPv6 address text.
#include <gtest/gtest.h>

#include "ipv6/address_text.h"

namespace velmora::ipv6 {
namespace {

// Runs tables of typed IPv6 texts through the checks and rewrites and compares the exact results.
// A refused text shows as an empty string or as false, depending on the function. Accepted
// addresses are written out as eight groups of four digits, with the case of typed letters kept,
// and the last test compares such full forms bit by bit over a prefix length.
TEST(Ipv6Text, PrefixArgument) {
    struct Case {
        const char *prefix, *length, *full;  // "" when refused
    };
    // In 2001:db8::1 three groups are given, so "::" stands for five zero groups. Neighbouring
    // rows mark the edges: 64 and 127 pass while 63 and 128 do not, and 2001:0:: passes while
    // 2001:: does not.
    const Case cases[] = {
        {"2001:db8::1", "64", "2001:0db8:0000:0000:0000:0000:0000:0001"},
        {"2001:DB8::1", "64", "2001:0DB8:0000:0000:0000:0000:0000:0001"},
        {"2001:db8::1", "63", ""},
        {"2001:db8::1", "128", ""},
        {"2001:db8::1", "127", "2001:0db8:0000:0000:0000:0000:0000:0001"},
        {"2001:db8::1", "6x", ""},
        {"fe80::1", "64", ""},
        {"1000::1", "64", ""},
        {"0:0:0:0:0:0:0:1", "64", ""},
        {"2001::", "64", ""},
        {"2001:0::", "64", "2001:0000:0000:0000:0000:0000:0000:0000"},
        {"2:3::4:5:6", "64", ""},
        {"2:3:4::1", "64", "0002:0003:0004:0000:0000:0000:0000:0001"},
        {"2001:db8::1::2", "64", ""},
        {"200:db8:0:0:0:0:0:1", "64", ""},
        {"2001:db8:0:0:0:0:0:12345", "64", ""},
        {"2001:db8:0:0:0:0:0:1", "64", "2001:0db8:0000:0000:0000:0000:0000:0001"},
        {"2001:db8:1:1::1", "64", "2001:0db8:0001:0001:0000:0000:0000:0001"},
        {"2001:dg8::1", "64", ""},
    };
    for (const auto& c : cases) {
        // Starts with a value no case uses, so the later comparison shows that the function really
        // wrote the length.
        std::string length = "before";
        EXPECT_EQ(check_prefix(c.prefix, c.length, &length), c.full) << c.prefix << "/" << c.length;
        // The syntax check must agree with the full check on each case, and it accepts null when
        // the length is not wanted.
        EXPECT_EQ(check_prefix_syntax(c.prefix, c.length, nullptr), *c.full != '\0') << c.prefix << "/" << c.length;
        if (std::string(c.length) != "6x") EXPECT_EQ(length, c.length) << "the length is kept even when refused";
    }
}

TEST(Ipv6Text, Eui64Prefix) {
    struct Case {
        const char *prefix, *rest, *result;
    };
    // Only the first four groups come back, the 64 bits before the interface part. 2001:: is
    // accepted here, unlike in the table above, while a length of 48 or any digit after "::" is
    // refused.
    const Case cases[] = {
        {"2001:db8::", "64 eui-64", "2001:0db8:0000:0000"},
        {"2001:db8::", "64 EUI-64", "2001:0db8:0000:0000"},
        {"2001:db8:1:2::", "64 eui-64", "2001:0db8:0001:0002"},
        {"2001::", "64 eui-64", "2001:0000:0000:0000"},
        {"2001:db8::", "48 eui-64", ""},
        {"2001:db8::1", "64 eui-64", ""},
        {"2001:db8:1:2:3::", "64 eui-64", ""},
        {"2001:db8::", "64", ""},
        {"2001:db8", "64 eui-64", ""},
        {"::", "64 eui-64", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(check_eui64_prefix(c.prefix, c.rest, nullptr), c.result) << c.prefix;
}

TEST(Ipv6Text, PingTargets) {
    // Loopback is a valid target in short, plain and padded form, though the prefix check above
    // refuses it.
    for (const char* ok : {"::1", "0:0:0:0:0:0:0:1", "0000:0000:0000:0000:0000:0000:0000:0001",
                           "2001:db8:0:0:0:0:0:1", "2001:db8:0:0:0:0:0:ab", "2001:db8::1", "2001:DB8::AB"})
        EXPECT_TRUE(check_address(ok)) << ok;
    // The third text has only seven groups and no "::" to fill the gap.
    for (const char* bad : {"", "::2", "2001:db8:0:0:0:0:1", "fe80::1", "1000:db8:0:0:0:0:0:1", "2001:db8:0:0:0:0:0:x",
                            "2001:db8::1::2"})
        EXPECT_FALSE(check_address(bad)) << bad;
}

TEST(Ipv6Text, TargetsExpandToTheFullForm) {
    // The length after the slash is dropped from the result.
    EXPECT_EQ(expand_address("2001:db8::1/64"), "2001:0db8:0000:0000:0000:0000:0000:0001");
    EXPECT_EQ(expand_address("2001:db8::1"), "2001:0db8:0000:0000:0000:0000:0000:0001");
    EXPECT_EQ(expand_address("2001:DB8:0:0:0:0:0:1"), "2001:0DB8:0000:0000:0000:0000:0000:0001");
    EXPECT_EQ(expand_address("2001:db8::/64"), "2001:0db8:0000:0000:0000:0000:0000:0000");
    // The short loopback is left as it is instead of being written out.
    EXPECT_EQ(expand_address("::1"), "::1");
    EXPECT_TRUE(is_loopback_form(expand_address("0:0:0:0:0:0:0:1")));
}

TEST(Ipv6Text, PrefixesOfTheTwoEnds) {
    EXPECT_EQ(to_binary("2001:0db8:0000:0000:0000:0000:0000:0001").size(), 128u);
    // Each hex digit gives four bits and colons give none: f is 1111 and 1 is 0001. Short groups
    // are not padded.
    EXPECT_EQ(to_binary("f:1"), "11110001");
    const char* a = "2001:0db8:0001:0000:0000:0000:0000:0001";
    const char* b = "2001:0DB8:0001:0000:0000:0000:0000:0002";
    // The addresses differ in the case of DB8 and in the last group; neither counts within the
    // first 64 bits.
    EXPECT_TRUE(same_prefix(a, "64", b, "64"));
    // The last digits are 0001 and 0010 in binary. They already differ in the last bit but one,
    // which is bit 127 and so still inside the prefix.
    EXPECT_FALSE(same_prefix(a, "127", b, "127"));
    EXPECT_FALSE(same_prefix(a, "64", "2001:0db8:0002:0000:0000:0000:0000:0002", "64"));
    // "UA" in place of an address and length matches nothing.
    EXPECT_FALSE(same_prefix(a, "64", "UA", "UA"));
}

}  // namespace
}  // namespace velmora::ipv6
