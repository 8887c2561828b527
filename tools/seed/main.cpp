// velmora-seed: builds the seed database commandsbackup.db from data/.
//
//   velmora-seed --data DIR --conf system.conf --out commandsbackup.db
#include <QCommandLineParser>
#include <QStringList>

#include <cstdio>
#include <filesystem>
#include <string>

#include <fmt/format.h>

#include "common/db.h"
#include "common/paths.h"
#include "common/seed.h"
#include "common/sysconf.h"
#include "networkfiles/defaultlab.h"
#include "interpreter/treecompile.h"

namespace fs = std::filesystem;
using namespace velmora;

// Fills a temporary database next to the output in one transaction, then renames it into place, so
// a run that fails earlier leaves an existing output file as it was. Schema, rows, compiled
// settings, command tree and version record go through one connection, in that order. Exit status
// is 2 for a missing option, 1 for an exception.
int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    const QCommandLineOption data_option("data", "", "folder"), conf_option("conf", "", "file"),
        out_option("out", "", "file");
    parser.addOptions({data_option, conf_option, out_option});
    parser.parse(arguments);  // other arguments are passed over
    // An option that was not given yields an empty path, which the check below catches.
    auto path = [&](const QCommandLineOption& o) { return fs::path(parser.value(o).toStdString()); };
    const fs::path data = path(data_option), conf = path(conf_option), out = path(out_option);
    if (data.empty() || conf.empty() || out.empty()) {
        fmt::print(stderr, "usage: velmora-seed --data DIR --conf system.conf --out FILE\n");
        return 2;
    }
    try {
        auto password = SystemConfig::load(conf).get("database", "password");
        if (!password) throw std::runtime_error(fmt::format("{}: no database password setting", conf.string()));

        fs::path tmp = out;
        tmp += ".building";
        // A failed run can leave this file behind, and the schema script needs to start on a new
        // database.
        fs::remove(tmp);
        {
            Db db(tmp.string(), Db::Mode::ReadWriteCreate);
            db.exec("PRAGMA journal_mode = DELETE");
            db.exec_script(read_file(data / "schema.sql"));
            db.begin();
            SeedContext ctx{db, data};
            load_row_files(ctx);
            compile_default_lab_settings(db);
            compile_command_tree(ctx);
            // The version is computed from the running program's own bytes as well as the data
            // folder.
            write_seed_meta(db, compute_data_version(data, read_file("/proc/self/exe")), *password);
            db.commit();
            // SQLite refuses VACUUM inside a transaction, so it has to follow the commit.
            db.exec("VACUUM");
        }
        // The block above has ended db's lifetime by now.
        fs::rename(tmp, out);
    } catch (const std::exception& e) {
        fmt::print(stderr, "velmora-seed: {}\n", e.what());
        return 1;
    }
    return 0;
}
