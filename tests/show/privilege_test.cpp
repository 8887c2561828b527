// show privilege answers the level of the mode the console is in.
#include "routing/lab.h"

namespace velmora::test {
namespace {

class Privilege : public RoutingLab {
protected:
    // Puts the console on the device in the prompt's mode, types the line and returns what it
    // shows. The buffer is emptied first so that an earlier case's text cannot pass for this
    // one's.
    std::string level(const std::string& device, const std::string& prompt, const std::string& line) {
        on(device, prompt);
        app.state.out.page_buffer.clear();
        const std::string answer = type(line);
        // The text may come back as the answer or lie in page_buffer; nill, null or an empty
        // answer means the buffer has it.
        return answer == "nill" || answer == "null" || answer.empty() ? app.state.out.page_buffer : answer;
    }
};

TEST_F(Privilege, TheLevelIsThatOfTheConsolesMode) {
    // The do form shows that configuration mode keeps level 15.
    struct Case {
        const char* device;
        const char* prompt;
        const char* line;
        const char* shown;
    } cases[] = {
        {"R1", ">", "show privilege", "Current privilege level is 1\r\n"},
        {"R1", "#", "show privilege", "Current privilege level is 15\r\n"},
        {"R1", "(config)#", "do show privilege", "Current privilege level is 15\r\n"},
        {"R1", ">", "sh priv", "Current privilege level is 1\r\n"},
        {"2950", ">", "show privilege", "Current privilege level is 1\r\n"},
        {"2950", "#", "show privilege", "Current privilege level is 15\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(level(c.device, c.prompt, c.line), c.shown) << c.device << c.prompt << " " << c.line;
}

}  // namespace
}  // namespace velmora::test
