// Loading and saving whole networks: Load Config, Open Exported File, Load
// Lab, the console's reload, and Save Config. GUI-free: the windows and the
// headless driver call these with a path and show the progress and the
// messages.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "common/app.h"

namespace velmora {

// Progress of a load: the step reached (1, 2, ...) and the bar's maximum.
// Steps beyond the maximum are still reported; the bar stays full.
using LoadProgress = std::function<void(int step, int maximum)>;

inline constexpr int kLoadConfigSteps = 14;
inline constexpr int kOpenExportedSteps = 10;
inline constexpr int kLoadLabSteps = 10;

// Load Config: the configuration file replaces the loaded network, which
// becomes current, and the console goes to the file's first device. The
// whole file is read and checked first and the tables change in one
// transaction: a bad file throws NetworkFileError (naming the file and the
// section) and leaves the tables and the state as they were.
void load_config(App& app, const std::filesystem::path& path, const LoadProgress& progress = {});

// Open Exported File: the same for an exported network file; the diagram is
// then drawn from the file's device coordinates.
void open_exported_file(App& app, const std::filesystem::path& path, const LoadProgress& progress = {});

// The lab loader on a lab file: `relative` is the lab's path as the lab
// index gives it (kept as exported_file_path). Throws as load_config.
void load_lab_file(App& app, const std::filesystem::path& full_path, const std::string& relative,
                   const LoadProgress& progress = {});

// The path of a lab in the lab index load_labs.txt of the program folder,
// with "/" separators ("/labs/x.exp"); nothing when the lab is not there or
// its path leaves the program folder. Throws NetworkFileError when the
// index cannot be read.
std::optional<std::string> find_lab_path(const std::filesystem::path& program_folder, const std::string& title);

// Load Lab: looks the lab up, loads it and tells the learner the outcome in
// a message box. The lab file's full path on success (the console keeps it
// for its reload).
std::optional<std::filesystem::path> load_lab(App& app, const std::string& title, const LoadProgress& progress = {});

// The console's reload answered No: the default lab is reset, a loaded
// network is read again from its file by the full loader of the file's kind
// (configuration, exported network or lab). A failure is shown in a message
// box and leaves the network as it was; the result tells whether it worked.
bool reload_network(App& app, const std::filesystem::path& loaded_file_path);
// The same for a loaded network, without the message: throws
// NetworkFileError and leaves the network as it was.
void reload_loaded_network(App& app, const std::filesystem::path& loaded_file_path);

// Save Config: writes the current network as a configuration file through a
// temporary file renamed over the target. A value the format cannot hold or
// a file that cannot be written throws NetworkFileError; the old file then
// stays untouched. Changes no table.
void save_config(App& app, const std::filesystem::path& path);

// Shows a load or save failure in a message box (on standard error without
// one).
void report_network_file_error(App& app, const std::string& message);

}  // namespace velmora
