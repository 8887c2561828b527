// Building the seed database from the authored text under data/.
//
// The build runs the seed tool, which creates the schema, loads the row files
// and the compiled sources of each part of the simulator, and records the data
// version and the password verifier in db_meta.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/db.h"

namespace velmora {

struct SeedContext {
    Db& db;
    std::filesystem::path data_dir;
};

// Loads every `rows/<table>.tsv` file of the data folder into its table.
//
// Format: the first line that is not a comment names the columns, separated
// by tabs; every further line is one row, values separated by tabs. Lines
// starting with "#" and empty lines are skipped. In values "\N" alone stands
// for NULL, and "\t", "\n", "\r", "\\" for tab, line feed, carriage return and
// backslash. Throws std::runtime_error naming file and line on a bad row.
void load_row_files(SeedContext& ctx);
void load_row_file(Db& db, const std::filesystem::path& file);

// SHA-256 over the names and contents of every file below the data folder,
// and over the extra text given (the seed tool passes its own program, so that
// a changed compiler gives a new version too).
std::string compute_data_version(const std::filesystem::path& data_dir, const std::string& extra = {});

// Writes db_meta: data_version, password_salt and password_verifier.
void write_seed_meta(Db& db, const std::string& data_version, const std::string& password);

}  // namespace velmora
