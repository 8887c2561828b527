// Key scripts: text in which each character is a key, a newline is Enter,
// and names in braces stand for the other keys: {Tab} {Up} {Down} {Left}
// {Right} {Delete} {Backspace} {End} {Ctrl+Z} {Ctrl+^} {Enter}; {{} is a
// literal "{". Carriage returns are ignored, so scripts may end lines with CR LF.
#pragma once

#include <stdexcept>
#include <string_view>
#include <vector>

#include "console/consolebox.h"

namespace velmora::console {

class KeyScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws KeyScriptError for an unknown or unclosed key name.
std::vector<Key> parse_key_script(std::string_view script);

}  // namespace velmora::console
