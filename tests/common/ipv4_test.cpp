// Dotted addresses, masks and prefixes, and the rule for a value that holds
// no address.
#include <gtest/gtest.h>

#include "common/ipv4.h"
#include "common/marker.h"

using namespace velmora;

namespace {

TEST(Ipv4, ParseAcceptsFourDecimalNumbersOnly) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> value;
    } cases[] = {
        {"0.0.0.0", 0u},
        {"255.255.255.255", 0xffffffffu},
        {"10.1.2.3", 0x0a010203u},
        {"010.001.000.9", 0x0a010009u},  // leading zeros, three digits at most
        {"0010.1.1.1", std::nullopt},
        {"10.1.1.256", std::nullopt},
        {"999.1.1.1", std::nullopt},
        {"10.1.1", std::nullopt},
        {"10.1.1.1.1", std::nullopt},
        {"10..1.1", std::nullopt},
        {".10.1.1", std::nullopt},
        {"10.1.1.", std::nullopt},
        {" 10.1.1.1", std::nullopt},
        {"10.1.1.1 ", std::nullopt},
        {"10.1 .1.1", std::nullopt},
        {"+10.1.1.1", std::nullopt},
        {"10.1.1.0x1", std::nullopt},
        {"", std::nullopt},
        {"UA", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_ipv4(c.text), c.value) << '"' << c.text << '"';
}

TEST(Ipv4, PrintsWithoutLeadingZerosAndReadsBack) {
    for (const char* text : {"0.0.0.0", "9.10.99.100", "255.255.255.255", "192.168.1.254"}) {
        auto v = parse_ipv4(text);
        // Stops the test here, since the next line dereferences the optional.
        ASSERT_TRUE(v) << text;
        EXPECT_EQ(ipv4_text(*v), text);
    }
    // Leading zeros do not mean octal: 010 is read as 10, not 8, and printed without the zero.
    EXPECT_EQ(ipv4_text(*parse_ipv4("010.001.000.009")), "10.1.0.9");
}

TEST(Ipv4, MaskLengthOnlyForContiguousMasks) {
    struct Case {
        const char* mask;
        std::optional<int> length;
    } cases[] = {
        {"0.0.0.0", 0},           {"128.0.0.0", 1},         {"255.255.255.0", 24},
        {"255.255.255.252", 30},  {"255.255.255.255", 32},  {"255.0.255.0", std::nullopt},
        {"0.0.0.255", std::nullopt}, {"255.255.255.253", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mask_length(*parse_ipv4(c.mask)), c.length) << c.mask;
        if (c.length) EXPECT_EQ(length_mask(*c.length), *parse_ipv4(c.mask)) << c.mask;
    }
}

TEST(Ipv4, PrefixOfAnAddressUnderAMask) {
    struct Case {
        // In the first row 77 is 64 + 13, and the mask's 192 keeps the 64; setting the six host
        // bits gives the broadcast 64 + 63 = 127. In the second, 240 keeps 192 of 200, and the
        // four free bits of that number raise it to 207.
        const char *address, *mask, *network, *broadcast;
        int length;
    } cases[] = {
        {"192.168.1.77", "255.255.255.192", "192.168.1.64", "192.168.1.127", 26},
        {"172.16.200.9", "255.255.240.0", "172.16.192.0", "172.16.207.255", 20},
        {"10.1.1.1", "255.255.255.255", "10.1.1.1", "10.1.1.1", 32},
        {"10.1.1.1", "0.0.0.0", "0.0.0.0", "255.255.255.255", 0},
    };
    for (const auto& c : cases) {
        auto p = Ipv4Prefix::of(c.address, c.mask);
        ASSERT_TRUE(p) << c.address;
        EXPECT_EQ(p->network_text(), c.network);
        EXPECT_EQ(ipv4_text(p->broadcast()), c.broadcast);
        EXPECT_EQ(p->length(), c.length);
        EXPECT_TRUE(p->holds(*parse_ipv4(c.address)));
        EXPECT_EQ(network_text(c.address, c.mask), c.network);
    }
    // Either text failing to read as an address leaves no prefix. network_text answers the same
    // situation with an empty string instead of an empty optional.
    EXPECT_FALSE(Ipv4Prefix::of("10.1.1", "255.0.0.0"));
    EXPECT_FALSE(Ipv4Prefix::of("10.1.1.1", marker::unassigned));
    EXPECT_EQ(network_text(marker::unassigned, "255.0.0.0"), "");
    EXPECT_FALSE(Ipv4Prefix::of("10.2.0.0", "255.255.0.0")->holds(*parse_ipv4("10.3.0.1")));
}

// Class A, B and C networks by the first number; none below 1 or from 224 on.
TEST(Ipv4, ClassfulMaskByTheFirstNumber) {
    // The rows sit at the edges of the classes: 127 and 128, 191 and 192, 223 and 224. 127 still
    // counts as class A.
    struct Case {
        const char* address;
        const char* mask;  // "" none
    } cases[] = {
        {"0.1.2.3", ""},
        {"1.0.0.0", "255.0.0.0"},
        {"10.1.2.3", "255.0.0.0"},
        {"127.255.255.255", "255.0.0.0"},
        {"128.0.0.1", "255.255.0.0"},
        {"172.16.5.4", "255.255.0.0"},
        {"191.255.0.1", "255.255.0.0"},
        {"192.0.0.1", "255.255.255.0"},
        {"192.168.1.77", "255.255.255.0"},
        {"223.255.255.1", "255.255.255.0"},
        {"224.0.0.9", ""},
        {"255.255.255.255", ""},
    };
    for (const auto& c : cases) {
        const auto mask = classful_mask(*parse_ipv4(c.address));
        // A missing mask is turned into an empty string, so that one comparison serves both
        // outcomes.
        EXPECT_EQ(mask ? ipv4_text(*mask) : std::string(), c.mask) << c.address;
    }
}

// A wildcard's 1 bits are not looked at; its 0 bits must agree.
TEST(Ipv4, WildcardMatch) {
    struct Case {
        const char *address, *base, *wildcard;
        bool match;
    } cases[] = {
        {"10.1.2.3", "10.0.0.0", "0.255.255.255", true},
        {"11.1.2.3", "10.0.0.0", "0.255.255.255", false},
        {"192.168.1.9", "192.168.1.9", "0.0.0.0", true},
        {"192.168.1.8", "192.168.1.9", "0.0.0.0", false},
        {"1.2.3.4", "0.0.0.0", "255.255.255.255", true},
        {"10.1.7.1", "10.1.0.1", "0.0.255.0", true},  // a hole in the wildcard
        {"10.1.7.2", "10.1.0.1", "0.0.255.0", false},
        {"10.1.2.3", "10.1.2.0", "0.0.0.3", true},
        {"10.1.2.4", "10.1.2.0", "0.0.0.3", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wildcard_match(*parse_ipv4(c.address), *parse_ipv4(c.base), *parse_ipv4(c.wildcard)), c.match)
            << c.address << " " << c.base << " " << c.wildcard;
}

// Router ids compare as their parts joined without the dots; a text of any
// other number of parts has no joined form.
TEST(Ipv4, JoinedParts) {
    // Only the number of parts counts, not what they hold. "..." has four empty parts and joins to
    // an empty string, a result that is present; an empty text is a single part and has none.
    const struct {
        const char* text;
        std::optional<std::string> joined;
    } cases[] = {
        {"10.1.1.2", "10112"}, {"192.168.10.1", "192168101"}, {"0.0.0.0", "0000"},
        {"...", ""},           {"10.1.1", std::nullopt},      {"10.1.1.2.3", std::nullopt},
        {"", std::nullopt},    {"UA", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(joined_parts(c.text), c.joined) << '"' << c.text << '"';
}

TEST(Ipv4, NoAddressRule) {
    // The whole text must be one of these words, in whatever case, or be empty.
    for (const char* v : {"", "UA", "ua", "NA", "na", "Unassigned", "UNASSIGNED", "unassigned"})
        EXPECT_TRUE(no_address(v)) << '"' << v << '"';
    for (const char* v : {"10.1.1.1", "0.0.0.0", " ", "U", "UAX", "Not Set", "unassigne"})
        EXPECT_FALSE(no_address(v)) << '"' << v << '"';
}

}  // namespace
