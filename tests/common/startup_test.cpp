// Start-up: the data-source section, the working copy of the seed, the
// password check, and the fatal path of the program.
#include <gtest/gtest.h>

#include <QLockFile>
#include <QSettings>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>

#include "common/paths.h"
#include "common/startup.h"
#include "common/sysconf.h"
#include "support/testenv.h"

using namespace velmora;
namespace fs = std::filesystem;

namespace {

std::string shipped_password() {
    return SystemConfig::load(test::program_dir() / kSystemConfig).get("database", "password").value();
}

// A copy of the program folder with its own system.conf.
fs::path program_copy(const test::TempEnv& env, const std::string& password) {
    fs::path dir = env.root() / "program";
    fs::create_directories(dir);
    for (const char* f : {"velmora", kSeedDatabase})
        fs::copy_file(test::program_dir() / f, dir / f, fs::copy_options::overwrite_existing);
    std::ofstream(dir / kSystemConfig) << "[database]\npassword=" << password << "\n";
    return dir;
}

std::string settings_text(const test::TempEnv& env) { return read_file(env.config_home() / "velmora" / "velmora.conf"); }

}  // namespace

TEST(Startup, FirstStartWritesTheDataSource) {
    test::TempEnv env;
    Db db;
    fs::path settings_path = settings_file("velmora");
    ASSERT_FALSE(fs::exists(settings_path));
    start_database(db, test::program_dir(), data_folder(), settings_path);
    ASSERT_TRUE(db.is_open());

    QSettings s(QString::fromStdString(settings_path.string()), QSettings::IniFormat);
    const fs::path working = env.data_home() / "velmora" / kSeedDatabase;
    struct Expect {
        const char* key;
        QVariant value;
    };
    const Expect expected[] = {
        {"velmora2/DBQ", QString::fromStdString(working.string())},
        {"velmora2/Description", "<Desired Description>"},
        {"velmora2/Driver", "SQLite 3"},
        {"velmora2/UID", "admin"},
        {"velmora2/SafeTransactions", 0},
        {"velmora2/ImplicitCommitSync", ""},
        {"velmora2/MaxBufferSize", 2048},
        {"velmora2/PageTimeout", 5},
        {"velmora2/Threads", 3},
        {"velmora2/UserCommitSync", "Yes"},
        {"ODBC Data Sources/velmora2", "SQLite 3"},
    };
    for (const auto& e : expected) {
        ASSERT_TRUE(s.contains(e.key)) << e.key;
        EXPECT_EQ(s.value(e.key).toString(), e.value.toString()) << e.key;
    }
    EXPECT_TRUE(fs::exists(working));
    // The engine settings are applied to the connection.
    EXPECT_EQ(db.scalar_text("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(db.scalar_int("PRAGMA cache_size"), -2048);
    EXPECT_EQ(db.scalar_int("PRAGMA busy_timeout"), 5000);
    EXPECT_EQ(db.scalar_int("PRAGMA synchronous"), 2);
    // The password is in no settings value.
    EXPECT_EQ(settings_text(env).find(shipped_password()), std::string::npos);
}

TEST(Startup, HandChangedValuesAreRestored) {
    test::TempEnv env;
    fs::path settings_path = settings_file("velmora");
    {
        Db db;
        start_database(db, test::program_dir(), data_folder(), settings_path);
    }
    {
        QSettings s(QString::fromStdString(settings_path.string()), QSettings::IniFormat);
        s.setValue("velmora2/DBQ", "/somewhere/else.db");
        s.setValue("velmora2/PageTimeout", 99);
        s.setValue("velmora2/UID", "mallory");
    }
    Db db;
    start_database(db, test::program_dir(), data_folder(), settings_path);
    QSettings s(QString::fromStdString(settings_path.string()), QSettings::IniFormat);
    EXPECT_EQ(s.value("velmora2/DBQ").toString().toStdString(), (env.data_home() / "velmora" / kSeedDatabase).string());
    EXPECT_EQ(s.value("velmora2/PageTimeout").toInt(), 5);
    EXPECT_EQ(s.value("velmora2/UID").toString(), "admin");
    EXPECT_EQ(db.path(), (env.data_home() / "velmora" / kSeedDatabase).string());
}

TEST(Startup, WorkingCopyIsKeptOrReplacedByDataVersion) {
    test::TempEnv env;
    fs::path working = data_folder() / kSeedDatabase;
    {
        Db db;
        start_database(db, test::program_dir(), data_folder(), settings_file("velmora"));
        db.exec("CREATE TABLE learner_mark (x INTEGER)");
    }
    {
        // Same data version: the working copy stays as it is.
        Db db;
        start_database(db, test::program_dir(), data_folder(), settings_file("velmora"));
        EXPECT_TRUE(db.table_exists("learner_mark"));
        db.exec("UPDATE db_meta SET value='older' WHERE name='data_version'");
    }
    // Another data version: replaced by the seed.
    Db db;
    start_database(db, test::program_dir(), data_folder(), settings_file("velmora"));
    EXPECT_FALSE(db.table_exists("learner_mark"));
    EXPECT_EQ(data_version_of(working), data_version_of(test::program_dir() / kSeedDatabase));
}

TEST(Startup, FailuresAreFatalAndNeverShowThePassword) {
    test::TempEnv env;
    struct Case {
        const char* what;
        std::string password;
        bool remove_seed;
        const char* expected;
    };
    const Case cases[] = {
        {"wrong password", "NotThePassword1", false, "Not a valid password"},
        {"missing database", shipped_password(), true, "is missing"},
    };
    for (const auto& c : cases) {
        fs::path dir = program_copy(env, c.password);
        if (c.remove_seed) fs::remove(dir / kSeedDatabase);
        fs::remove_all(data_folder());
        Db db;
        try {
            start_database(db, dir, data_folder(), settings_file("velmora"));
            ADD_FAILURE() << c.what;
        } catch (const StartupError& e) {
            std::string msg = e.what();
            EXPECT_NE(msg.find(c.expected), std::string::npos) << msg;
            EXPECT_EQ(msg.find(c.password), std::string::npos) << msg;
        }
        EXPECT_FALSE(db.is_open());
    }
}

TEST(Startup, ProgramEndsWithStatusOneOnAWrongPassword) {
    test::TempEnv env;
    const std::string wrong = "Wrong-Secret-42";
    fs::path dir = program_copy(env, wrong);
    auto r = test::run_process(dir / "velmora", {});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("Not a valid password"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(wrong), std::string::npos);
    EXPECT_EQ(r.err.find(shipped_password()), std::string::npos);
    EXPECT_EQ(r.out.find(wrong), std::string::npos);
    EXPECT_EQ(settings_text(env).find(wrong), std::string::npos);
}

// One simulator per data folder: a second one says so and ends with status
// 1 before it touches the working database; a lock whose simulator is gone
// is taken over.
TEST(Startup, OneSimulatorPerDataFolder) {
    test::TempEnv env;
    {
        DataFolderLock held(data_folder());
        EXPECT_THROW(DataFolderLock second(data_folder()), StartupError);
        auto r = test::run_process(test::program_dir() / "velmora", {});
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("The simulator is already running"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(data_folder() / kSeedDatabase));  // no working copy made under another's lock
    }
    DataFolderLock again(data_folder());  // released with its holder

    // A lock file left behind by a process that has ended.
    fs::path other = env.root() / "other";
    pid_t child = fork();
    if (child == 0) {
        QLockFile left(QString::fromStdString((other / kDataFolderLockFile).string()));
        fs::create_directories(other);
        _exit(left.tryLock(0) ? 0 : 1);  // ends without unlocking
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(fs::exists(other / kDataFolderLockFile));
    EXPECT_NO_THROW(DataFolderLock taken(other));
}

// A data folder that cannot be made or written: the message names the cause
// the system gave, not a later missing file.
TEST(Startup, AnUnwritableDataFolderNamesTheCause) {
    test::TempEnv env;
    struct Case {
        const char* what;
        fs::path folder;
        const char* cause;
    };
    // A regular file where a folder of the path should be.
    const fs::path file = env.root() / "not-a-folder";
    std::ofstream(file) << "x";
    std::vector<Case> cases{{"parent is a file", file / "velmora", "Not a directory"}};
    // A folder without write access (the superuser writes anywhere).
    const fs::path locked = env.root() / "locked" / "velmora";
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    if (::geteuid() != 0) cases.push_back({"no write access", locked, "Permission denied"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int step = 0; step < 2; ++step) {
            try {
                if (step == 0) DataFolderLock lock(c.folder);
                else {
                    Db db;
                    start_database(db, test::program_dir(), c.folder, settings_file("velmora"));
                }
                ADD_FAILURE() << "step " << step << " accepted";
            } catch (const StartupError& e) {
                const std::string msg = e.what();
                EXPECT_NE(msg.find(c.cause), std::string::npos) << msg;
                EXPECT_NE(msg.find(c.folder.string()), std::string::npos) << msg;
                EXPECT_EQ(msg.find("No such file or directory"), std::string::npos) << msg;
            }
        }
    }
    fs::permissions(locked, fs::perms::owner_all, fs::perm_options::replace);
}

// A working copy that is there but cannot be read is the learner's: start-up
// stops and says so, and the file stays byte for byte; a program run says it
// and ends with status 1.
TEST(Startup, ADamagedWorkingCopyIsKept) {
    test::TempEnv env;
    const fs::path working = data_folder() / kSeedDatabase;
    {
        Db db;
        start_database(db, test::program_dir(), data_folder(), settings_file("velmora"));
    }
    // The header page overwritten: no longer a database.
    std::string bytes = read_file(working);
    ASSERT_GT(bytes.size(), 100u);
    for (std::size_t i = 0; i < 100; ++i) bytes[i] = 'x';
    std::ofstream(working, std::ios::binary | std::ios::trunc) << bytes;
    try {
        Db db;
        start_database(db, test::program_dir(), data_folder(), settings_file("velmora"));
        ADD_FAILURE() << "a damaged working copy was opened";
    } catch (const StartupError& e) {
        const std::string msg = e.what();
        EXPECT_NE(msg.find("cannot be read: file is not a database"), std::string::npos) << msg;
        EXPECT_NE(msg.find(working.string()), std::string::npos) << msg;
    }
    EXPECT_EQ(read_file(working), bytes);
    auto r = test::run_process(test::program_dir() / "velmora", {});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("cannot be read"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(working), bytes);
}

// A save killed midway leaves its temporary beside the target: the next start
// removes it, and keeps what a save still under way writes.
TEST(Startup, TemporariesOfASaveKilledMidwayGoAtTheNextStart) {
    test::TempEnv env;
    const fs::path data = data_folder(), notes = data / kSaveNotesFolder, target = env.root() / "lab.con";
    fs::create_directories(data);
    std::ofstream(target) << "the saved lab";
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char c = 0;
        (void)!::read(go[0], &c, 1);
        set_save_notes_folder(notes);
        try {
            write_file_atomic(target, "the new lab");  // blocks on the FIFO in the temporary's place
        } catch (...) {
        }
        ::_exit(0);
    }
    // The child's temporary is a FIFO without a reader: the save stops
    // midway, its note written, and is killed there.
    const fs::path temporary = target.string() + ".tmp" + std::to_string(child);
    ASSERT_EQ(::mkfifo(temporary.c_str(), 0600), 0);
    ASSERT_EQ(::write(go[1], "x", 1), 1);
    // The note is made, then written: wait until it names the temporary.
    auto noted = [&] {
        std::error_code ec;
        if (!fs::exists(notes, ec)) return false;
        for (const auto& note : fs::directory_iterator(notes, ec))
            if (read_file(note.path()) == fs::absolute(temporary).string()) return true;
        return false;
    };
    for (int i = 0; i < 3000 && !noted(); ++i) ::usleep(10000);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_FALSE(fs::is_empty(notes));
    // A save of a process that still runs.
    const fs::path running = env.root() / ("other.con.tmp" + std::to_string(::getpid()));
    std::ofstream(running) << "under way";
    std::ofstream(notes / (std::to_string(::getpid()) + "-0")) << running.string();

    Db db;
    start_database(db, test::program_dir(), data, settings_file("velmora"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(temporary)));
    EXPECT_EQ(read_file(target), "the saved lab");
    EXPECT_TRUE(fs::exists(running));
    EXPECT_EQ(std::distance(fs::directory_iterator(notes), fs::directory_iterator()), 1);
    ::close(go[0]);
    ::close(go[1]);
    set_save_notes_folder({});
}
