// Message boxes, behind an interface so that the windows show them and the
// headless driver and the tests answer them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Title of message boxes that name none.
inline constexpr const char* kApplicationTitle = "Network Simulator with Designer";

class UiPort {
public:
    enum class Buttons { Ok, YesNo, YesNoCancel, OkCancel };
    enum class Icon { None, Information, Question, Warning, Critical };
    enum class Answer { Ok, Yes, No, Cancel };

    virtual ~UiPort() = default;
    virtual Answer message(const std::string& text, const std::string& title = kApplicationTitle,
                           Buttons buttons = Buttons::Ok, Icon icon = Icon::None) = 0;
};

// The answers of a list given to a headless driver (--answers): words
// "yes", "no", "cancel" and "ok" in any case, separated by commas, blanks
// around a word ignored. Nothing when a word (an empty one too) names no
// answer; `unknown` then holds the first such word.
std::optional<std::vector<UiPort::Answer>> parse_answers(std::string_view list, std::string& unknown);

}  // namespace velmora
