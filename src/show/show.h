// The show dispatcher: every show command the interpreter accepts (and write
// terminal) ends here with its canonical show text ("show Router ip route",
// "show Switch vlan", "show clock", "write terminal"). The dispatcher
// normalises the text, runs the arm that builds the output (or the template
// engine), and leaves the output in `page_buffer` with `show_output_pending`
// set and paging from 20 lines.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "common/app.h"
#include "common/showrun.h"
#include "show/scratch.h"

namespace velmora {

class DeviceView;

// Runs one show command with the arms of `hooks`.
void show_commands(App& app, const std::string& show_text, const ShowHooks& hooks);
// Runs one show command with the arms of the application's registry.
void show_commands(App& app, const std::string& show_text);

// True when the dispatcher builds the output of `text` itself or hands it to
// an arm of another part (on a device of `model`); false when the template
// engine answers it.
bool show_text_has_builder(const std::string& text, const std::string& model);

// The local time through the hooks (system clock when none is set).
std::tm show_local_time(const ShowHooks& hooks);
// The clock of the console's device: the local time moved by what clock set
// gave that device.
std::tm device_clock(App& app, const ShowHooks& hooks);
std::tm device_clock(App& app);
// clock set HH:MM:SS DAY MONTH YEAR (the month by number or by name): sets
// the console device's clock.
void cmd_clock_set(App& app, const LineWords& words);

}  // namespace velmora
