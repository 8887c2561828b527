// velmora-replay as a process: start-up on a private database, the key
// script, the answers to questions and the exit status.
#include <gtest/gtest.h>

#include "support/testenv.h"

using namespace velmora::test;

namespace {

fs::path replay() { return program_dir() / "velmora-replay"; }

TEST(Replay, StartUnknownLineAndExit) {
    TempEnv env;
    auto r = run_process(replay(), {}, "\nfoo\nexit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Press \"Enter\" to start\n");
    r = run_process(replay(), {}, "\nfoo\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string want = "Press \"Enter\" to start\nR1>foo\nCommand Not Found\nR1>\n";
    ASSERT_GE(r.out.size(), want.size());
    EXPECT_EQ(r.out.substr(r.out.size() - want.size()), want);
    EXPECT_EQ(r.out.find('\r'), std::string::npos);
    // nothing of the run is left in the user's folders
    EXPECT_FALSE(fs::exists(env.data_home() / "velmora" / "commandsbackup.db"));
}

TEST(Replay, SwitchModeAndKeyNames) {
    TempEnv env;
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
    auto r = run_process(replay(), {}, "{Home}");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("{Home}"), std::string::npos);
}

TEST(Replay, MessageBoxesGoToStandardError) {
    TempEnv env;
    auto r = run_process(replay(), {"--lab", "Basic"}, "\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("Basic"), std::string::npos) << r.err;
}

}  // namespace
