// Start-up of the simulation database, shared by the simulator and the
// headless console driver: the data-source definition in the settings, the
// per-user working copy of the seed, and the connection.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "common/db.h"
#include "common/session.h"

class QLockFile;
class QSettings;

namespace velmora {

inline constexpr const char* kDataSourceName = "velmora2";

// Writes the data-source section of the simulator's settings: every value is
// written at every start, so a value changed by hand is restored.
void write_data_source(QSettings& settings, const std::filesystem::path& database);

// What the connection takes from the data-source section.
std::filesystem::path data_source_database(QSettings& settings);
EngineSettings data_source_engine(QSettings& settings);

// The database password setting of the program folder's system.conf (empty
// when it names none). Throws StartupError when the file cannot be read.
std::string database_password(const std::filesystem::path& program_folder);

// The whole start: data-source section, working copy of the seed found in the
// program folder, password from the program folder's system.conf, connection.
// Throws StartupError.
void start_database(Db& db, const std::filesystem::path& program_folder, const std::filesystem::path& data_folder,
                    const std::filesystem::path& settings_path);

// One simulator per data folder: the simulator holds this lock on its data
// folder for its whole life, from before the working copy of the seed is
// made or refreshed. A lock left by a simulator that no longer runs is taken
// over. The designer, which shares the database, takes no lock.
class DataFolderLock {
public:
    // Throws StartupError saying that the simulator is already running when
    // another simulator holds the folder.
    explicit DataFolderLock(const std::filesystem::path& data_folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    std::unique_ptr<QLockFile> lock_;
};

inline constexpr const char* kDataFolderLockFile = "velmora.lock";
// The code of the StartupError of a data folder held by another simulator.
inline constexpr int kAlreadyRunning = 5;
// The folder of the data folder where saves note their temporaries.
inline constexpr const char* kSaveNotesFolder = "saving";

// The per-user folders of a headless run (the replay tools): a private
// temporary folder, named from `prefix`, holds the data and settings folders
// the process then uses, and is removed with the run. Throws
// std::runtime_error when it cannot be made.
class PrivateUserFolders {
public:
    explicit PrivateUserFolders(const std::string& prefix);
    ~PrivateUserFolders();
    PrivateUserFolders(const PrivateUserFolders&) = delete;
    PrivateUserFolders& operator=(const PrivateUserFolders&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace velmora
