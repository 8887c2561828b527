// The questions of a TFTP copy. The copy commands leave one of these as the
// prompt; the line typed after it is the answer, served by the TFTP hooks.
#include "console/console.h"

#include <array>
#include <functional>

#include "common/text.h"
#include "console/detail.h"

namespace velmora::console {

namespace {

// In the order of their answer hooks.
constexpr std::array<std::string_view, 4> kTftpQuestions = {"Enter host address:", "Enter Destination filename:",
                                                           "Enter address of remote host[]:",
                                                           "Enter Destination filename[]:"};

}  // namespace

int detail::tftp_question(std::string_view prompt) {
    for (std::size_t i = 0; i < kTftpQuestions.size(); ++i)
        if (iequals(prompt, kTftpQuestions[i])) return static_cast<int>(i);
    return -1;
}

void Console::answer_tftp_question(int question) {
    SimState& s = app_.state;
    const std::function<void(App&, std::string_view)>* answer[] = {
        &services_.tftp_host_answer, &services_.tftp_dest_filename_answer, &services_.tftp_remote_host_answer,
        &services_.copy_tftp_running_config};
    if (*answer[question]) {
        (*answer[question])(app_, box_.text());
    } else {
        // Without the TFTP hooks the question is dropped.
        s.mode.current_prompt = "#";
        s.line.output_text = marker::nothing;
        detail::set_result(s, true, true);
    }
    print_result();
}

}  // namespace velmora::console
