// The answer printed after a line: the device's messages, the reply and the
// next prompt, or the start of paged output, a password prompt or the reload
// question.
#include "console/console.h"

#include "common/text.h"
#include "console/detail.h"

namespace velmora::console {

using detail::kCrLf;

bool Console::take_pending_break() {
    SimState& s = app_.state;
    if (form_.text_repainted || s.out.newline_pending) {
        form_.text_repainted = false;
        s.out.newline_pending = false;
        return true;
    }
    return false;
}

void Console::write_answer(std::string_view tail_text, std::size_t keep) {
    SimState& s = app_.state;
    s.out.line_already_written = true;
    box_.replace_tail(keep, tail_text);
    box_.send(KeyCode::Up);
    box_.send(KeyCode::End);
    s.line.command_line = " ";
    end_of_key();
}

// A router has one loopback interface: "interface loopback N" for any other
// number is refused and leaves the console in global configuration.
void Console::loopback_check() {
    SimState& s = app_.state;
    if (!s.line.cmd_found || s.line.command_words[0] != "interface" || s.line.command_words[1] != "loopback") return;
    if (!services_.device_has_interface) return;
    if (!services_.device_has_interface(app_, s.device.current_device, "loopback" + std::to_string(s.mode.loopback_number))) {
        s.line.output_text = "Only one Loopback Interface is supported";
        s.mode.current_prompt = "(config)#";
    }
}

void Console::print_result() {
    SimState& s = app_.state;
    loopback_check();
    if (!s.line.cmd_found) {
        std::string m = text::command_not_found;
        // A refused EIGRP autonomous-system number (1 to 65535) answers as any
        // refused line does.
        if (s.line.command_words[0] == "router" && s.line.command_words[1] == "ospf") m = "only process no 1 is supported";
        print_message(m);
        return;
    }
    if (s.line.cmd_accepted && !s.line.cmd_incomplete && !s.line.cmd_ambiguous) {
        print_accepted();
        return;
    }
    if (s.line.cmd_incomplete) {
        print_message(text::incomplete);
    } else if (s.line.cmd_ambiguous) {
        print_message(text::ambiguous);
    } else {
        // "command is disabled" does not look at the extra line break.
        std::string t;
        if (take_pending_break()) t = std::string(kCrLf) + text::disabled + std::string(kCrLf) + prompt();
        else t = std::string(text::disabled) + std::string(kCrLf) + prompt();
        write_answer(t, box_.size());
    }
}

void Console::print_message(const std::string& m) {
    SimState& s = app_.state;
    std::string t;
    if (take_pending_break()) {
        t = std::string(kCrLf) + m + std::string(kCrLf) + prompt();
    } else if (s.out.extra_line_before_message) {
        t = std::string(kCrLf) + m + std::string(kCrLf) + prompt();
        s.out.extra_line_before_message = false;
    } else {
        t = m + std::string(kCrLf) + prompt();
    }
    write_answer(t, box_.size());
}

void Console::print_accepted() {
    SimState& s = app_.state;
    ConsoleState& f = form_;
    std::string x;  // what follows the console text
    if (s.line.output_text != marker::nothing) {
        // After a move to another device the reply, not only the prompt,
        // goes on a line of its own below the typed line.
        if (take_pending_break()) {
            x = std::string(kCrLf) + s.line.output_text + std::string(kCrLf);
        } else if (s.out.extra_line_before_message) {
            x = std::string(kCrLf) + s.line.output_text + std::string(kCrLf);
            s.out.extra_line_before_message = false;
        } else {
            x = s.line.output_text + std::string(kCrLf);
        }
        s.line.output_text = marker::nothing;
    }
    if (iequals(s.line.last_command_word, "reload")) {
        reload_dialogue(box_.size(), std::move(x));
        return;
    }
    if (f.enable_password_armed) {
        prompt_enable_password(x);
        return;
    }
    if (s.pw.telnet_password_prompt) {
        prompt_telnet_password(x);
        return;
    }
    if (s.out.show_output_pending) {
        if (s.out.paging_active) start_paging();
        if (take_pending_break()) x += kCrLf;
        x += s.out.page_buffer;
        if (!s.out.paging_active) x += prompt();
        s.out.page_buffer.clear();
        s.out.show_output_pending = false;
        write_answer(x, box_.size());
        return;
    }
    if (take_pending_break()) {
        x += std::string(kCrLf) + s.out.page_buffer + prompt();
    } else if (s.out.extra_line_before_message) {
        x += s.out.page_buffer + std::string(kCrLf) + prompt();
        s.out.extra_line_before_message = false;
    } else if (detail::tftp_question(s.mode.current_prompt) >= 0) {
        x += s.out.page_buffer + s.mode.current_prompt;
    } else {
        x += s.out.page_buffer + prompt();
    }
    s.out.page_buffer.clear();
    write_answer(x, box_.size());
}

}  // namespace velmora::console
