/*
 * Brings the database up from the program folder's seed and the settings file. start_database
 * writes the data-source section, reads path and engine settings back from it, and passes them to
 * ensure_working_copy and then open_session. DataFolderLock keeps a second simulator off the same
 * data folder and is separate from start_database, so the caller must take it first.
 * PrivateUserFolders instead points the process at throwaway folders through the environment.
 */
#include "common/startup.h"

#include <QLockFile>
#include <QSettings>
#include <QString>

#include <fmt/format.h>
#include <sqlite3.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include <unistd.h>

#include "common/paths.h"
#include "common/sysconf.h"

namespace velmora {

namespace fs = std::filesystem;

void write_data_source(QSettings& settings, const fs::path& database) {
    settings.beginGroup(kDataSourceName);
    settings.setValue("DBQ", QString::fromStdString(database.string()));
    settings.setValue("Description", "<Desired Description>");
    settings.setValue("Driver", "SQLite 3");
    settings.setValue("UID", "admin");
    settings.setValue("SafeTransactions", 0);
    settings.setValue("ImplicitCommitSync", "");
    settings.setValue("MaxBufferSize", 2048);
    settings.setValue("PageTimeout", 5);
    settings.setValue("Threads", 3);
    settings.setValue("UserCommitSync", "Yes");
    settings.endGroup();
    settings.beginGroup("ODBC Data Sources");
    settings.setValue(kDataSourceName, "SQLite 3");
    settings.endGroup();
    settings.sync();
}

// The key is the group and name written by write_data_source, joined by a slash: "velmora2/DBQ".
fs::path data_source_database(QSettings& settings) {
    return fs::path(settings.value(QString(kDataSourceName) + "/DBQ").toString().toStdString());
}

// Starts from the defaults of EngineSettings; a number that does not parse or is out of range
// leaves its default, so "abc" for PageTimeout gives 5.
EngineSettings data_source_engine(QSettings& settings) {
    EngineSettings e;
    const QString g = QString(kDataSourceName) + "/";
    bool ok = false;
    int v = settings.value(g + "MaxBufferSize").toInt(&ok);
    // Zero is refused as well, since open_session negates this value to state the cache size in
    // KiB.
    if (ok && v > 0) e.max_buffer_size_kib = v;
    v = settings.value(g + "PageTimeout").toInt(&ok);
    // Zero is accepted here and means that a lock is not waited for.
    if (ok && v >= 0) e.page_timeout_s = v;
    // Unlike the numbers, a missing entry does not keep the default: it compares as an empty text
    // and gives false.
    e.user_commit_sync = settings.value(g + "UserCommitSync").toString().compare("Yes", Qt::CaseInsensitive) == 0;
    return e;
}

std::string database_password(const fs::path& program_folder) {
    try {
        auto cfg = SystemConfig::load(program_folder / kSystemConfig);
        return cfg.get("database", "password").value_or("");
    } catch (const std::exception& e) {
        // Whatever the loading throws becomes a StartupError, so callers have one type to handle.
        throw StartupError(SQLITE_CANTOPEN, e.what());
    }
}

void start_database(Db& db, const fs::path& program_folder, const fs::path& data_folder,
                    const fs::path& settings_path) {
    const fs::path working = data_folder / kSeedDatabase;
    // Saves note their temporaries here; what a save killed midway left
    // behind goes now.
    const fs::path notes = data_folder / kSaveNotesFolder;
    remove_abandoned_temporaries(notes);
    set_save_notes_folder(notes);
    QSettings settings(QString::fromStdString(settings_path.string()), QSettings::IniFormat);
    // Must come before the reads below, which take the path and engine settings from this section.
    write_data_source(settings, working);

    const std::string password = database_password(program_folder);
    fs::path database = data_source_database(settings);
    ensure_working_copy(program_folder / kSeedDatabase, database);
    open_session(db, database, password, data_source_engine(settings));
}

DataFolderLock::DataFolderLock(const fs::path& data_folder) {
    std::error_code ec;
    // The lock file lies in this folder, so the folder has to exist before the lock is tried.
    fs::create_directories(data_folder, ec);
    if (ec)
        throw StartupError(SQLITE_CANTOPEN, fmt::format("The data folder {} cannot be created: {}.",
                                                        data_folder.string(), ec.message()));
    const fs::path file = data_folder / kDataFolderLockFile;
    lock_ = std::make_unique<QLockFile>(QString::fromStdString(file.string()));
    // Held for the life of the simulator: never stale by age, only when the
    // process that wrote it is gone.
    lock_->setStaleLockTime(0);
    // A timeout of 0 tries without waiting, so a second start is answered at once.
    if (lock_->tryLock(0)) return;
    if (lock_->error() == QLockFile::LockFailedError)
        throw StartupError(kAlreadyRunning,
                           "The simulator is already running for this user. Close it before starting another one.");
    // Say why: the folder refuses a new file (its access rights, a read-only
    // disk), or the lock file is there but cannot be read.
    std::string reason = "the lock file cannot be made";
    // errno is read right after access fails, before another call can change it.
    if (::access(data_folder.c_str(), W_OK) != 0) reason = std::error_code(errno, std::generic_category()).message();
    else if (lock_->error() == QLockFile::PermissionError) reason = "Permission denied";
    throw StartupError(SQLITE_CANTOPEN, fmt::format("The data folder {} cannot be written: {}.", data_folder.string(),
                                                    reason));
}

// Defined here because the header only declares QLockFile, and unique_ptr needs the complete type
// to delete it. Destroying the QLockFile releases the lock.
DataFolderLock::~DataFolderLock() = default;

PrivateUserFolders::PrivateUserFolders(const std::string& prefix) {
    std::string tmpl = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the six X in place, so tmpl holds the real folder name only after this
    // call.
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot create a temporary folder");
    // The variables set below hold for the whole process, so this object must be made before
    // anything looks the folders up.
    path_ = tmpl;
    fs::create_directories(path_ / "data");
    fs::create_directories(path_ / "config");
    ::setenv("XDG_DATA_HOME", (path_ / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (path_ / "config").c_str(), 1);
}

PrivateUserFolders::~PrivateUserFolders() {
    std::error_code ec;
    // The error_code form reports a failure instead of throwing, which a destructor must not do.
    fs::remove_all(path_, ec);
}

}  // namespace velmora
