/*
 * Puts the per-user database in place and connects to it. The data version in db_meta decides
 * whether the working copy is kept or made again from the seed, and the password verifier in the
 * same table decides whether the connection may be used. ensure_working_copy has to run before
 * open_session, which refuses a missing file instead of making one. Failures of both reach the
 * caller as StartupError with an SQLite result code.
 */
#include "common/session.h"

#include <sqlite3.h>

#include <system_error>

#include <fmt/format.h>
#include <unistd.h>

#include "common/sha256.h"

namespace velmora {

namespace fs = std::filesystem;

// The verifier is the digest of salt, colon and password: salt "ab" and password "x" hash "ab:x".
// Changing this form makes open_session refuse every database whose verifier was stored with the
// old one.
std::string password_verifier(const std::string& salt, const std::string& password) {
    return sha256_hex(salt + ":" + password);
}

// Any DbError gives "", so a damaged file and one without a version look alike here. That suits
// the seed, which ensure_working_copy refuses in both cases; for the working copy
// working_copy_version keeps them apart.
std::string data_version_of(const fs::path& database) {
    try {
        Db db(database.string(), Db::Mode::ReadOnly);
        if (!db.table_exists("db_meta")) return {};
        return db.scalar_text("SELECT value FROM db_meta WHERE name='data_version'").value_or("");
    } catch (const DbError&) {
        return {};
    }
}

namespace {

// The data version of an existing working copy: "" for a readable database
// that records none (an older copy, or an empty file). A copy that cannot be
// read (damaged, not a database, locked, no access) throws StartupError: it
// may hold the learner's work, so it is never replaced.
std::string working_copy_version(const fs::path& working) {
    try {
        Db db(working.string(), Db::Mode::ReadOnly);
        if (!db.table_exists("db_meta")) return {};
        return db.scalar_text("SELECT value FROM db_meta WHERE name='data_version'").value_or("");
    } catch (const DbError& e) {
        throw StartupError(e.code(), fmt::format("The working database {} cannot be read: {}. It is left as it is, "
                                                 "with the work saved in it; move it away to start again from the "
                                                 "shipped database.",
                                                 working.string(), sqlite3_errstr(e.code())));
    }
}

}  // namespace

void ensure_working_copy(const fs::path& seed, const fs::path& working) {
    std::error_code ec;
    if (!fs::exists(seed, ec))
        throw StartupError(SQLITE_CANTOPEN,
                           fmt::format("The simulation database {} is missing.", seed.string()));
    std::string seed_version = data_version_of(seed);
    // An empty version must stop here: a working copy that records none also yields "", and the
    // comparison below would take the two as equal.
    if (seed_version.empty())
        throw StartupError(SQLITE_CORRUPT,
                           fmt::format("The simulation database {} is not a valid seed.", seed.string()));
    const bool present = fs::exists(working, ec);
    // A file that is merely absent leaves ec clear. An error means the path could not be examined,
    // and going on would treat a copy that may exist as missing.
    if (ec)
        throw StartupError(SQLITE_CANTOPEN, fmt::format("The working database {} cannot be reached: {}.",
                                                        working.string(), ec.message()));
    // Absent or of another data version: made anew from the seed.
    if (present && working_copy_version(working) == seed_version) return;

    fs::create_directories(working.parent_path(), ec);
    if (ec)
        throw StartupError(SQLITE_CANTOPEN, fmt::format("The data folder {} cannot be created: {}.",
                                                        working.parent_path().string(), ec.message()));
    // The temporary lies beside the target, so the rename stays within one folder and swaps the
    // file in one step. The process id keeps two processes from sharing a temporary: process 42
    // writes the working name plus ".new42".
    fs::path tmp = working;
    tmp += fmt::format(".new{}", ::getpid());
    fs::copy_file(seed, tmp, fs::copy_options::overwrite_existing, ec);
    if (ec)
        throw StartupError(SQLITE_CANTOPEN, fmt::format("Cannot copy the simulation database to {}: {}",
                                                        working.string(), ec.message()));
    // The copy takes over the seed's permissions, and a seed installed read-only would give a
    // working copy that cannot be written.
    fs::permissions(tmp, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
    // Journal files of an older copy belong to that copy only.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        fs::path side = working;
        side += suffix;
        fs::remove(side, ec);
    }
    fs::rename(tmp, working, ec);
    if (ec) {
        // The message is taken first because the remove below overwrites ec.
        const std::string reason = ec.message();
        fs::remove(tmp, ec);
        throw StartupError(SQLITE_CANTOPEN, fmt::format("Cannot replace the simulation database {}: {}.",
                                                        working.string(), reason));
    }
}

void open_session(Db& db, const fs::path& database, const std::string& password, const EngineSettings& engine) {
    std::error_code ec;
    if (!fs::exists(database, ec))
        throw StartupError(SQLITE_CANTOPEN,
                           fmt::format("The simulation database {} is missing.", database.string()));
    try {
        db.open(database.string(), Db::Mode::ReadWrite);
        // SQLite counts this in milliseconds, so 5 s becomes 5000. It is set before the first
        // query so that the reads below already wait for a lock.
        db.exec(fmt::format("PRAGMA busy_timeout = {}", engine.page_timeout_s * 1000));
        if (!db.table_exists("db_meta"))
            throw StartupError(SQLITE_NOTADB,
                               fmt::format("{} is not a simulation database.", database.string()));
        auto salt = db.scalar_text("SELECT value FROM db_meta WHERE name='password_salt'");
        auto stored = db.scalar_text("SELECT value FROM db_meta WHERE name='password_verifier'");
        // A missing salt or verifier is refused like a wrong password, and testing for them first
        // keeps the dereferences valid.
        if (!salt || !stored || password_verifier(*salt, password) != *stored)
            throw StartupError(SQLITE_AUTH, "Not a valid password for the simulation database.");
        db.scalar("PRAGMA journal_mode = WAL");
        // A negative cache_size is a size in KiB, a positive one a number of pages: 2048 is passed
        // as -2048, which is 2 MiB.
        db.exec(fmt::format("PRAGMA cache_size = {}", -engine.max_buffer_size_kib));
        db.exec(engine.user_commit_sync ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL");
    } catch (const StartupError&) {
        // The caller owns db, so it is closed here and no refused connection stays open in its
        // hands.
        db.close();
        throw;
    } catch (const DbError& e) {
        db.close();
        throw StartupError(e.code(), fmt::format("Cannot open the simulation database: {}", e.what()));
    }
}

}  // namespace velmora
