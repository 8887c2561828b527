// The reload question. Yes: the configuration is kept and the device starts
// over at user level (enable asks for its password again). No: the network comes back as it was loaded (the
// file it was loaded from, or the default lab), and every device that holds a
// saved startup configuration comes back with it. Cancel: nothing happens.
#include "console/console.h"

#include <exception>
#include <optional>

#include "common/startupcfg.h"
#include "console/detail.h"

namespace velmora::console {

using detail::kCrLf;

void Console::reload_dialogue(std::size_t keep, std::string x) {
    SimState& s = app_.state;
    s.line.last_command_word.clear();
    s.out.line_already_written = true;
    commit_line();  // nothing stays locked while the question waits
    UiPort::Answer a = UiPort::Answer::Cancel;
    if (app_.ui) a = app_.ui->message(text::reload_question, kApplicationTitle, UiPort::Buttons::YesNoCancel);
    if (a == UiPort::Answer::Yes) {
        s.mode.current_prompt = ">";
        s.out.page_buffer = "Building configuration\r\n\r\n\r\nSimulated Bootstrap, Version 5.0, RELEASE SOF \r\n";
        x += std::string(kCrLf) + s.out.page_buffer;
    } else if (a == UiPort::Answer::No) {
        s.mode.current_prompt = ">";
        s.out.page_buffer = "\r\n\r\nSimulated Bootstrap, Version 5.0, RELEASE SOF\r\n";
        x += std::string(kCrLf) + s.out.page_buffer;
        // What was saved comes back: each device that holds a startup
        // configuration runs exactly it; the others run the network as it
        // was loaded.
        const StartupConfigHooks* startup = app_.hooks.areas.find<StartupConfigHooks>();
        StartupConfigHooks::Saved saved;
        if (startup && startup->saved) saved = startup->saved(app_);
        auto restore = [&] {
            if (!saved.empty() && startup->restore) startup->restore(app_, saved);
        };
        if (s.tables.loaded_network_current()) {
            if (services_.reload_network) {
                // The network comes back whole or not at all.
                try {
                    std::optional<Transaction> tx;
                    if (app_.db.is_open()) tx.emplace(app_.db);
                    services_.reload_network(app_, form_.loaded_file_path);
                    restore();
                    if (tx) tx->commit();
                } catch (const std::exception& e) {
                    if (app_.ui)
                        app_.ui->message(e.what(), kApplicationTitle, UiPort::Buttons::Ok, UiPort::Icon::Warning);
                }
            }
        } else if (services_.reset_default_lab) {
            services_.reset_default_lab(app_);
            try {
                std::optional<Transaction> tx;
                if (app_.db.is_open()) tx.emplace(app_.db);
                restore();
                if (tx) tx->commit();
            } catch (const std::exception& e) {
                if (app_.ui)
                    app_.ui->message(e.what(), kApplicationTitle, UiPort::Buttons::Ok, UiPort::Icon::Warning);
            }
        }
    } else {
        x += kCrLf;
    }
    box_.send(KeyCode::Up);
    box_.send(KeyCode::End);
    x += prompt();
    s.out.page_buffer.clear();
    box_.replace_tail(keep, x);
    s.line.command_line = " ";
}

}  // namespace velmora::console
