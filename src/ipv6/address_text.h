// IPv6 address text: the checks of the typed IPv6 arguments and the helpers
// that rewrite address text. An address is kept in full form: 8 groups of
// exactly 4 hexadecimal digits joined by ":", letters in the case typed.
//
// The rules are narrower than the address architecture allows, as the device
// this console teaches accepts them: the first character of an address is
// 2-9 or a-e (either case), a prefix length is 64 to 127 (exactly 64 with
// eui-64), and "::" stands in a prefix only after at least four characters.
#pragma once

#include <string>
#include <string_view>

namespace velmora::ipv6 {

// Number of "::" in the text, scanning on after each one's two colons; `pos`
// gets the 1-based position of the last one found (0 when none).
int count_double_colons(std::string_view text, std::size_t* pos = nullptr);

// The text split at ":" has at least two groups, the first character is in
// the first-digit set and every group is 1 to 4 hexadecimal digits.
bool hex_groups_ok(std::string_view text);

// Each group of 1 to 3 characters padded with leading "0" to 4; groups of 4
// kept; groups of other lengths left out; joined by ":".
std::string pad_hex_group(std::string_view text);

// The prefix check of "ipv6 address A/L": the full form of A, or "" when
// refused. `length` receives L as typed once L is known to be a number.
std::string check_prefix(std::string_view prefix, std::string_view length_text, std::string* length);
// The same acceptance without building the text.
bool check_prefix_syntax(std::string_view prefix, std::string_view length_text, std::string* length);
// The prefix check of "ipv6 address P/64 eui-64" (`rest` is "64 eui-64"):
// the 4 groups of the prefix in full form, or "" when refused.
std::string check_eui64_prefix(std::string_view prefix, std::string_view rest, std::string* length);
// A ping or traceroute target without "/": the loopback, a full form of 8
// groups, or a compressed form that the prefix check accepts.
bool check_address(std::string_view address);

// The full form of a target as typed ("/" and the length dropped). The
// loopback "::1" stays as typed; text that is no address comes back as is.
std::string expand_address(std::string_view typed);

// Four bits per hexadecimal digit of the first four characters of each group;
// "" for fewer than two groups.
std::string to_binary(std::string_view address);

// True when the first `len_a` bits of `a` equal the first `len_b` bits of `b`
// (lengths as stored: text numbers). False for any unset value.
bool same_prefix(std::string_view a, std::string_view len_a, std::string_view b, std::string_view len_b);

// "0001" for 1: the running index of generated identifiers.
std::string four_digits(long long index);

// One of the three forms of the loopback a target may take.
bool is_loopback_form(std::string_view target);

}  // namespace velmora::ipv6
