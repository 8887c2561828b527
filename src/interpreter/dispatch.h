// The dispatch of an accepted command to its handler.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "common/app.h"
#include "common/routesource.h"

namespace velmora {

// What the current configuration mode is about. A do line keeps it and puts
// it back with the mode suffix, so the mode stays in force after the exec
// command.
struct ModeContext {
    std::string config_prefix;
    std::string current_interface;
    std::string current_port;
    std::string port_number;
    std::string subinterface_number;
    decltype(ModeState::range_interfaces) range_interfaces;
    RouteSource router_protocol = RouteSource::none;
    int loopback_number = 0;
};

ModeContext save_mode_context(const SimState& st);
void restore_mode_context(SimState& st, const ModeContext& c);

// What the walk keeps from the start of a line for the dispatch.
struct WalkStart {
    std::string entry_prompt;
    std::string first_typed_word;  // before any do expansion
    std::optional<ModeContext> saved;  // set for a do line
};

// The last step of a line of two or more words: the gate, the handler of the
// expanded command, and the return to the mode of a do line.
void dispatch_command(App& app, const WalkStart& start);

}  // namespace velmora
