// Where the programs find their files: the program folder (read-only data
// shipped with the suite), the per-user data folder (working database,
// simulated TFTP files, marker file) and the per-user settings folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

namespace fs = std::filesystem;

inline constexpr const char* kSeedDatabase = "commandsbackup.db";
inline constexpr const char* kSystemConfig = "system.conf";
inline constexpr const char* kProgramSubfolder = "ZeltaV12.2_Des";

// Folder of the running executable.
fs::path executable_folder();
// The program folder: the folder of the running executable.
fs::path program_folder();
// $XDG_DATA_HOME/velmora, default ~/.local/share/velmora. Created when missing.
fs::path data_folder();
// $XDG_CONFIG_HOME/velmora, default ~/.config/velmora.
fs::path config_folder();
// The settings file of a program ("velmora", "KestrelDesActxexeprj").
fs::path settings_file(std::string_view application);

// A path written in a data file: backslashes become slashes.
std::string normalize_path_text(std::string_view text);

// Reads a whole file; throws std::runtime_error naming the file on failure.
std::string read_file(const fs::path& path);
// Writes a file through a temporary beside it, synced to the disk and renamed
// over the target.
void write_file_atomic(const fs::path& path, std::string_view content);

// The folder where the saves of this process note their temporaries while
// they are written (one note a temporary, gone with it); empty: no notes.
void set_save_notes_folder(const fs::path& folder);
// Removes the temporaries that the notes in `folder` name for processes that
// no longer run (a save killed midway), and those notes. The number removed.
std::size_t remove_abandoned_temporaries(const fs::path& folder);

// Writes files that belong together (a lab and its picture): each through a
// temporary beside it, and only when every temporary is complete are they
// renamed over their targets. A failure while writing leaves every target as
// it was; a failed rename puts back the targets already replaced. Throws
// std::runtime_error naming the file and the reason.
struct FileContent {
    fs::path path;
    std::string_view content;
};
void write_files_together(const std::vector<FileContent>& files);

}  // namespace velmora
