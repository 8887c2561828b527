// velmora-replay as a process: start-up on a private database, the key
// script, the answers to questions and the exit status.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/testenv.h"

using namespace velmora::test;

namespace {

fs::path replay() { return program_dir() / "velmora-replay"; }

// Binary mode keeps line ends as they are stored, so golden files compare byte for byte. A file
// that cannot be opened reads as an empty string, and a missing .out file therefore shows up as a
// difference in the comparison.
std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Replay, StartUnknownLineAndExit) {
    TempEnv env;
    // After exit the whole output is the start line again: neither foo nor its error message is
    // left in it. The second run stops before exit to show what the screen held.
    auto r = run_process(replay(), {}, "\nfoo\nexit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Press \"Enter\" to start\n");
    r = run_process(replay(), {}, "\nfoo\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string want = "Press \"Enter\" to start\nR1>foo\nCommand Not Found\nR1>\n";
    // The length is asserted first because the subtraction below is unsigned: on a shorter output
    // it would wrap round and substr would throw instead of reporting a difference.
    ASSERT_GE(r.out.size(), want.size());
    EXPECT_EQ(r.out.substr(r.out.size() - want.size()), want);
    EXPECT_EQ(r.out.find('\r'), std::string::npos);
    // nothing of the run is left in the user's folders
    EXPECT_FALSE(fs::exists(env.data_home() / "velmora" / "commandsbackup.db"));
}

TEST(Replay, SwitchModeAndKeyNames) {
    TempEnv env;
    // Three {Backspace} keys take back abc, and {{} types one literal brace, so the line entered
    // is just "{".
    auto r = run_process(replay(), {"--mode", "switch"}, "\nabc{Backspace}{Backspace}{Backspace}{{}\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string want = "2950>{\nCommand Not Found\n2950>\n";
    EXPECT_EQ(r.out.substr(r.out.size() - want.size()), want) << r.out;
}

TEST(Replay, BadOptionsAndScripts) {
    TempEnv env;
    EXPECT_EQ(run_process(replay(), {"--mode", "hub"}, "").status, 2);
    EXPECT_EQ(run_process(replay(), {"--answers", "yes,maybe"}, "").status, 2);
    EXPECT_EQ(run_process(replay(), {"--frobnicate"}, "").status, 2);
    // A key name the script does not accept ends with the same status as a bad option, and the
    // error output quotes the name.
    auto r = run_process(replay(), {}, "{Home}");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("{Home}"), std::string::npos);
}

TEST(Replay, MessageBoxesGoToStandardError) {
    TempEnv env;
    auto r = run_process(replay(), {"--lab", "Basic"}, "\n");
    // A lab that cannot be loaded is only reported: the run goes on and still ends with 0.
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("[Load Lab Failure] Not able to find the Lab Path"), std::string::npos) << r.err;
}

TEST(Replay, QuestionsTakeTheGivenAnswersAndStopWithoutOne) {
    TempEnv env;
    auto r = run_process(replay(), {"--answers", "Cancel"}, "\nenable\nreload\n");
    EXPECT_EQ(r.out.find("Command Not Found"), std::string::npos) << r.out;
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("Do you like to save the changes to the configuration"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("R1#reload\n\nR1#\n"), std::string::npos) << r.out;

    // The same question with no answer left ends the run with its own status, 3, and the keys
    // after it are not typed.
    r = run_process(replay(), {}, "\nenable\nreload\nshow version\n");
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("Do you like to save the changes to the configuration"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("show version"), std::string::npos) << r.out;  // the run ended at the question
}

TEST(Replay, PasswordsSetAtTheConsoleAreAskedMaskedAndCompared) {
    TempEnv env;
    // The two exits after end lead back to the start line, so the next Enter has to log in with
    // the new line password.
    const std::string setup =
        "\nenable\nconf t\nline console 0\npassword class\nexit\nenable password en1\nenable secret sec9\nend\n"
        "exit\nexit\n";
    auto r = run_process(replay(), {}, setup + "\nclass\nenable\nen1\nsec9\n");
    EXPECT_EQ(r.out.find("Command Not Found"), std::string::npos) << r.out;
    ASSERT_EQ(r.status, 0) << r.err;
    // login with the line password, then the secret (not the enable password) after the first command
    EXPECT_NE(r.out.find("Press \"Enter\" to start\n\npassword:*****\nR1>enable\n"), std::string::npos) << r.out;
    // One star stands for each character: en1 gives three and is refused, sec9 gives four and is
    // accepted.
    const std::string want = "password:***\nwrong Password\npassword:****\nR1#\n";
    ASSERT_GE(r.out.size(), want.size()) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - want.size()), want) << r.out;
}

TEST(Replay, HelpAndCompletionAtTheConsole) {
    TempEnv env;
    // The ? acts without Enter and is not echoed. The list follows the prompt, and a fresh prompt
    // comes after it.
    auto r = run_process(replay(), {}, "\nfoo\n?");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("R1>foo\nCommand Not Found\nR1>\nlist of supported Commands in this mode:\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - 5), "\nR1>\n") << r.out;
    EXPECT_EQ(r.out.find("R1>?"), std::string::npos);

    // Tab completes ena to the full word and adds a space, ready for the next word. No line end
    // follows, since the line has not been entered.
    r = run_process(replay(), {}, "\nena\t");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string want = "\nR1>enable ";
    ASSERT_GE(r.out.size(), want.size());
    EXPECT_EQ(r.out.substr(r.out.size() - want.size()), want) << r.out;
}

// Whole console sessions kept as golden files: tests/console/golden/NAME.keys
// typed with the arguments of tests/golden-arguments.tsv must print
// NAME.out exactly. When a change of behaviour is intended, regenerate the
// file with tools/golden-replay and read the difference before committing.
TEST(Replay, GoldenSessions) {
    const fs::path dir = fs::path(VELMORA_TEST_SOURCE_DIR) / "console" / "golden";
    int sessions = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".keys") continue;
        ++sessions;
        const std::string name = entry.path().stem().string();
        TempEnv env;
        // rfind with position 0 matches only at the start of the name, so sessions whose names
        // begin with "switch" take the switch arguments.
        const auto args = golden_arguments(name.rfind("switch", 0) == 0 ? "session-switch" : "session");
        auto r = run_process(replay(), args, read_file(entry.path()));
        // A bad exit status stops the whole test here, while a difference in the output below lets
        // the remaining sessions run.
        ASSERT_EQ(r.status, 0) << name << ": " << r.err;
        fs::path golden = entry.path();
        golden.replace_extension(".out");
        EXPECT_EQ(r.out, read_file(golden)) << name;
    }
    // Without a lower limit, a folder with no .keys files would pass with nothing compared.
    EXPECT_GE(sessions, 2);
}

}  // namespace
