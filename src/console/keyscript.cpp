/*
 * Turns a script into console keys in one pass: a plain character is typed as itself, a line feed
 * or tab becomes Enter or Tab, and a name in braces becomes the special key. A malformed brace
 * throws KeyScriptError, so the caller gets no partial list.
 */
#include "console/keyscript.h"

#include <array>
#include <string>
#include <utility>

namespace velmora::console {

std::vector<Key> parse_key_script(std::string_view script) {
    static const std::array<std::pair<std::string_view, KeyCode>, 11> names = {{
        {"Tab", KeyCode::Tab},
        {"Up", KeyCode::Up},
        {"Down", KeyCode::Down},
        {"Left", KeyCode::Left},
        {"Right", KeyCode::Right},
        {"Delete", KeyCode::Delete},
        {"Backspace", KeyCode::Backspace},
        {"End", KeyCode::End},
        {"Ctrl+Z", KeyCode::CtrlZ},
        {"Ctrl+^", KeyCode::CtrlCaret},
        {"Enter", KeyCode::Enter},
    }};
    std::vector<Key> keys;
    // Enough for any script, as no character yields more than one key.
    keys.reserve(script.size());
    for (std::size_t i = 0; i < script.size(); ++i) {
        char c = script[i];
        // Dropped so that CR LF gives one Enter; a lone CR gives no key.
        if (c == '\r') continue;
        if (c == '\n') {
            keys.push_back(Key::of(KeyCode::Enter));
        } else if (c == '\t') {
            keys.push_back(Key::of(KeyCode::Tab));
        } else if (c == '{') {
            // Tested before the name search, which would read "{{}" as a key named "{" and throw.
            if (script.substr(i, 3) == "{{}") {
                keys.push_back(Key::character('{'));
                i += 2;
                continue;
            }
            std::size_t close = script.find('}', i + 1);
            if (close == std::string_view::npos)
                throw KeyScriptError("unclosed key name at offset " + std::to_string(i));
            std::string_view name = script.substr(i + 1, close - i - 1);
            bool known = false;
            // Names match exactly, case included.
            for (const auto& [n, k] : names)
                if (n == name) {
                    keys.push_back(Key::of(k));
                    known = true;
                    break;
                }
            if (!known) throw KeyScriptError("unknown key name {" + std::string(name) + "}");
            // Resumes after the brace: for "{Up}" at 0, close is 3 and the next character read is
            // at 4.
            i = close;
        } else {
            keys.push_back(Key::character(c));
        }
    }
    return keys;
}

}  // namespace velmora::console
