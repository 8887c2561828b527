// What every part of the simulator is handed: the process-wide state, the one
// database session, the program folder, the message boxes and the hooks of
// the areas (registry.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "common/db.h"
#include "common/state.h"
#include "common/uiport.h"
#include "common/registry.h"
#include "common/slots.h"

namespace velmora {

struct App {
    SimState state;
    Db db;
    std::filesystem::path program_folder;
    std::filesystem::path data_folder;
    UiPort* ui = nullptr;
    Registry hooks;
    // The areas' caches: what an area read from the database or the program
    // folder once and keeps for the life of the application, each in a slot
    // of a type of the area's own (the command tree, the show template file,
    // the network snapshot with its route tables, the windows' rescaling
    // records).
    Slots caches;
};

}  // namespace velmora
