// Starting the network designer. The simulator starts the designer program
// with `--desmaincall NAME` and waits on the local socket NAME for one line:
// "shown PID" once the designer has opened the database and shown its
// window, or "error TEXT" when it could not.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "common/db.h"

namespace velmora {
struct App;
}

namespace velmora::designer {

inline constexpr const char* kDesignerProgram = "KestrelDesActxexeprj";
inline constexpr const char* kDesignerMarkerFile = "marlowtempstr.txt";

// Designer side: opens the database the simulator's data-source section names
// (the simulator's settings file), never writing that section. Throws
// StartupError; without the section it says to start the simulator once.
void open_designer_database(Db& db, const std::filesystem::path& program_folder,
                            const std::filesystem::path& simulator_settings);

// Designer side: sends the one line of the handshake. Returns false when the
// simulator could not be reached.
bool report_to_simulator(const std::string& socket_name, const std::string& line);

// Simulator side: starts the designer from the program folder and waits,
// with the window kept responsive, for its handshake (at most `timeout_ms`).
struct DesignerStartResult {
    bool started = false;
    std::int64_t pid = 0;
    std::string error;
};
DesignerStartResult start_designer_process(const std::filesystem::path& program_folder, int timeout_ms = 30000);

}  // namespace velmora::designer
