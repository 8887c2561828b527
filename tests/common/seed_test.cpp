// Invariants of the shipped seed database and of the row-file loader.
#include <gtest/gtest.h>

#include <fstream>

#include "common/db.h"
#include "common/paths.h"
#include "common/seed.h"
#include "common/session.h"
#include "common/sysconf.h"
#include "support/testenv.h"

using namespace velmora;
namespace fs = std::filesystem;

TEST(SeedDatabase, CarriesVersionAndPasswordVerifier) {
    Db db((test::program_dir() / kSeedDatabase).string(), Db::Mode::ReadOnly);
    auto version = db.scalar_text("SELECT value FROM db_meta WHERE name='data_version'");
    ASSERT_TRUE(version);
    // The version is a SHA-256 digest in hexadecimal: 32 bytes, two digits each.
    EXPECT_EQ(version->size(), 64u);
    auto salt = db.scalar_text("SELECT value FROM db_meta WHERE name='password_salt'");
    auto verifier = db.scalar_text("SELECT value FROM db_meta WHERE name='password_verifier'");
    // Both optionals are dereferenced below, so the test must stop if either is missing.
    ASSERT_TRUE(salt && verifier);
    auto password = SystemConfig::load(test::program_dir() / kSystemConfig).get("database", "password");
    ASSERT_TRUE(password);
    // The verifier is worked out again from the stored salt and the password in the system
    // configuration. The seed and that configuration must therefore change together, or this
    // fails.
    EXPECT_EQ(password_verifier(*salt, *password), *verifier);
    EXPECT_NE(password_verifier(*salt, *password + "x"), *verifier);
    // The password itself is stored nowhere in the database.
    EXPECT_EQ(db.scalar_int("SELECT count(*) FROM db_meta WHERE value LIKE ?1", {"%" + *password + "%"}), 0);
}

TEST(SeedDatabase, SchemaFollowsTheDatabaseRules) {
    Db db((test::program_dir() / kSeedDatabase).string(), Db::Mode::ReadOnly);
    EXPECT_EQ(db.scalar_text("PRAGMA integrity_check"), "ok");
    // Every text column compares without regard to case; no other column
    // types than TEXT and INTEGER (and REAL where a value has a fraction).
    Stmt tables = db.prepare("SELECT name, sql FROM sqlite_schema WHERE type='table' ORDER BY name");
    // Counts the tables so that an empty listing cannot pass: the loop would then check nothing.
    int count = 0;
    while (tables.next()) {
        ++count;
        std::string table = tables.text(0);
        Stmt cols = db.prepare("SELECT name, type FROM pragma_table_info(?1)");
        cols.bind(1, table);
        while (cols.next()) {
            std::string type = cols.text(1);
            EXPECT_TRUE(type == "TEXT" || type == "INTEGER" || type == "REAL") << table << "." << cols.text(0);
            if (type == "TEXT") {
                // The collation shows in the table's CREATE statement after the column.
                // Look after the opening bracket, for the name quoted or bare.
                std::string sql = tables.text(1);
                std::string name = cols.text(0);
                // Starting at the bracket keeps a table name that contains the column's name from
                // being taken for the column.
                auto open = sql.find('(');
                auto at = std::string::npos;
                for (const std::string& form : {"\"" + name + "\" ", "[" + name + "] ", name + " "})
                    if (at == std::string::npos) at = sql.find(form, open);
                ASSERT_NE(at, std::string::npos) << table << "." << name;
                // The declaration ends at the first comma, line break or closing bracket. From
                // "(name TEXT COLLATE NOCASE, n INTEGER)" the piece cut out for name is "name TEXT
                // COLLATE NOCASE".
                auto end = sql.find_first_of(",\n)", at);
                std::string decl = sql.substr(at, end - at);
                EXPECT_NE(decl.find("COLLATE NOCASE"), std::string::npos) << table << ": " << decl;
            }
        }
    }
    EXPECT_GE(count, 1);
}

TEST(SeedBuilder, RowFileErrorsNameFileAndLine) {
    test::TempEnv env;
    Db db(":memory:", Db::Mode::ReadWriteCreate);
    db.exec("CREATE TABLE things (name TEXT COLLATE NOCASE, n INTEGER)");
    // The stream is a temporary, closed at the end of its statement, so the text is on disk before
    // the loader opens the path. Binary mode keeps the line ends as written.
    auto write = [&](const std::string& name, const std::string& text) {
        fs::path p = env.root() / name;
        std::ofstream(p, std::ios::binary) << text;
        return p;
    };
    // Good file: comments, escapes, NULL.
    load_row_file(db, write("things.tsv", "# comment\nname\tn\nR1's\t1\na\\tb\t\\N\n\n"));
    // The comment, the heading with the column names and the empty last line are no rows, which
    // leaves two.
    EXPECT_EQ(db.scalar_int("SELECT count(*) FROM things"), 2);
    // In the file, \t inside a value stands for a tab and \N for NULL, so the second row is a,
    // tab, b with no number.
    EXPECT_EQ(db.scalar_text("SELECT name FROM things WHERE n IS NULL"), "a\tb");

    struct Bad {
        std::string file, text, expected;
    };
    const Bad bad[] = {
        {"things.tsv", "name\tcolour\nx\ty\n", "no column colour"},
        {"things.tsv", "name\tn\nonly-one\n", "things.tsv:2: 1 values for 2 columns"},
        {"things.tsv", "name\tn\nx\\q\t1\n", "unknown escape"},
        {"nowhere.tsv", "name\nx\n", "no table nowhere"},
    };
    for (const auto& b : bad) {
        try {
            load_row_file(db, write(b.file, b.text));
            ADD_FAILURE() << b.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(b.expected), std::string::npos) << e.what();
        }
    }
}

TEST(SeedBuilder, DataVersionFollowsTheSources) {
    test::TempEnv env;
    fs::path dir = env.root() / "d";
    fs::create_directories(dir / "rows");
    std::ofstream(dir / "schema.sql") << "CREATE TABLE x (a TEXT);";
    std::string v1 = compute_data_version(dir);
    // Unchanged sources must give the same version again; a value that varied from run to run
    // would be useless for comparing.
    EXPECT_EQ(v1, compute_data_version(dir));
    std::ofstream(dir / "rows" / "x.tsv") << "a\n1\n";
    std::string v2 = compute_data_version(dir);
    EXPECT_NE(v1, v2);
    // The second argument enters the version too, so it can differ while the files stay the same.
    EXPECT_NE(v2, compute_data_version(dir, "other compiler"));
}
