// What every part of the simulator is handed: the process-wide state, the one
// database session, the program folder and the message boxes.
#pragma once

#include <filesystem>

#include "common/db.h"
#include "common/state.h"
#include "common/uiport.h"
#include "interpreter/handlers.h"

namespace velmora {

struct App {
    SimState state;
    Db db;
    std::filesystem::path program_folder;
    std::filesystem::path data_folder;
    UiPort* ui = nullptr;
    Handlers handlers;
};

}  // namespace velmora
