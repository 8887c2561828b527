// Opening the simulation database: the per-user working copy of the shipped
// seed, the password check against the seed's verifier, and the engine
// settings of the data-source definition.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "common/db.h"

namespace velmora {

// A failure that ends start-up: the message is shown to the user and the
// program exits with status 1. It never contains the password.
class StartupError : public std::runtime_error {
public:
    StartupError(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

// Engine settings of the data-source definition, as the connection applies them.
struct EngineSettings {
    int max_buffer_size_kib = 2048;  // page cache
    int page_timeout_s = 5;          // wait for a lock held by the other program
    bool user_commit_sync = true;    // synchronous=FULL
};

// Salted verifier of the database password, as the seed stores it.
std::string password_verifier(const std::string& salt, const std::string& password);

// The data version recorded in a database's db_meta table ("" when absent).
std::string data_version_of(const std::filesystem::path& database);

// Makes sure the working database exists and carries the seed's data version:
// copies the seed over it (through a temporary file) when it is missing or
// differs. Throws StartupError when the seed is missing, the copy fails
// (naming the reason), or the working copy is there but cannot be read: a
// damaged copy is kept as it is, never replaced by the seed.
void ensure_working_copy(const std::filesystem::path& seed, const std::filesystem::path& working);

// Opens the working database, checks the password against the stored
// verifier and applies the engine settings. Throws StartupError.
void open_session(Db& db, const std::filesystem::path& database, const std::string& password,
                  const EngineSettings& engine);

}  // namespace velmora
