// The 8-bit text of the network files (code page 1252) and the UTF-8 text of
// the database.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// Every byte has a character; the five bytes the code page leaves undefined
// map to the control characters of the same number.
std::string cp1252_to_utf8(std::string_view bytes);

// Nothing when the text is not valid UTF-8 or holds a character the code
// page has no byte for.
std::optional<std::string> utf8_to_cp1252(std::string_view text);

// Whether the bytes are UTF-8 (no overlong forms, no surrogates).
bool valid_utf8(std::string_view bytes);

}  // namespace velmora
