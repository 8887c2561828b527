// Message boxes, behind an interface so that the windows show them and the
// headless driver and the tests answer them.
#pragma once

#include <string>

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

}  // namespace velmora
