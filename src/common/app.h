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

namespace velmora {

class CommandTree;   // interpreter/tree.h
class TemplateFile;  // show/template.h
class FormResizer;   // formkit/modresize.h
struct KeptNetwork;  // packetpath/snapcache.h

// Read-only data read from the database or the program folder once and kept
// for the life of the application.
struct AppCaches {
    std::shared_ptr<const CommandTree> command_tree;  // read at start-up, before the first typed line
    // The show template file, read again only when it changed on disk.
    std::shared_ptr<const TemplateFile> show_templates;
    std::filesystem::file_time_type show_templates_mtime{};
    std::uintmax_t show_templates_size = 0;
    // The path search's snapshot of the network and the route tables derived
    // from it, kept while the database and the table set stay as they were
    // (packetpath/snapcache.h).
    std::shared_ptr<const KeptNetwork> kept_network;
    Db::ChangeStamp network_snapshot_stamp{};
    bool network_snapshot_of_loaded_set = false;
};

struct App {
    SimState state;
    Db db;
    std::filesystem::path program_folder;
    std::filesystem::path data_folder;
    UiPort* ui = nullptr;
    Registry hooks;
    AppCaches caches;
    // The windows' rescaling records, one set for the program (made by the
    // first window that rescales).
    std::shared_ptr<FormResizer> resizer;
};

}  // namespace velmora
