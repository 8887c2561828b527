/*
 * Gives tests a private home for data and settings, and runs programs with captured output. A
 * TempEnv points the XDG variables at a new temporary folder and puts the old values back at its
 * end; child processes started meanwhile inherit them. The variables belong to the whole process,
 * so environments that overlap must end in reverse order. Golden test arguments come from a table
 * in the test source folder.
 */
#include "support/testenv.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <csignal>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmora::test {

fs::path program_dir() { return VELMORA_PROGRAM_DIR_PATH; }
fs::path data_source_dir() { return VELMORA_DATA_SOURCE_DIR; }

TempEnv::TempEnv() {
    std::string tmpl = (fs::temp_directory_path() / "velmora-test-XXXXXX").string();
    // mkdtemp replaces the X characters in the string itself, so it needs a writable buffer.
    char* made = ::mkdtemp(tmpl.data());
    if (!made) std::abort();
    root_ = made;
    fs::create_directories(data_home());
    fs::create_directories(config_home());
    // The old values are read before they are replaced. The flag tells a variable that was unset
    // from one that was empty.
    if (const char* v = std::getenv("XDG_DATA_HOME")) { had_data_ = true; old_data_ = v; }
    if (const char* v = std::getenv("XDG_CONFIG_HOME")) { had_config_ = true; old_config_ = v; }
    ::setenv("XDG_DATA_HOME", data_home().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", config_home().c_str(), 1);
    // Programs started by a test run headless and answer their message boxes
    // on standard error.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("VELMORA_MESSAGES", "stderr", 1);
}

TempEnv::~TempEnv() {
    if (had_data_) ::setenv("XDG_DATA_HOME", old_data_.c_str(), 1); else ::unsetenv("XDG_DATA_HOME");
    if (had_config_) ::setenv("XDG_CONFIG_HOME", old_config_.c_str(), 1); else ::unsetenv("XDG_CONFIG_HOME");
    // With an error code remove_all does not throw on a file system error, which a destructor must
    // not let out.
    std::error_code ec;
    fs::remove_all(root_, ec);
}

// Input and output go through files, not pipes, so a program with much output cannot block on a
// full pipe while the parent waits.
ProcessResult run_process(const fs::path& program, const std::vector<std::string>& args, const std::string& input) {
    ProcessResult r;
    char in_name[] = "/tmp/velmora-in-XXXXXX";
    char out_name[] = "/tmp/velmora-out-XXXXXX";
    char err_name[] = "/tmp/velmora-err-XXXXXX";
    int in_fd = ::mkstemp(in_name), out_fd = ::mkstemp(out_name), err_fd = ::mkstemp(err_name);
    if (::write(in_fd, input.data(), input.size()) != static_cast<ssize_t>(input.size())) return r;
    ::lseek(in_fd, 0, SEEK_SET);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in_fd, 0);
        ::dup2(out_fd, 1);
        ::dup2(err_fd, 2);
        std::vector<char*> argv;
        std::string prog = program.string();
        argv.push_back(prog.data());
        // execv wants writable character pointers, so the arguments are copied; the copy must not
        // change once its pointers are taken.
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(prog.c_str(), argv.data());
        ::_exit(127);
    }
    // A program that does not end within two minutes is stopped: the test fails
    // instead of hanging.
    int status = 0;
    // Polls every 20 ms. The time counted is the sleep alone, so the limit is slightly more than
    // two minutes.
    for (int waited_ms = 0;; waited_ms += 20) {
        if (::waitpid(pid, &status, WNOHANG) == pid) break;
        if (waited_ms > 120000) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        ::usleep(20000);
    }
    // A program ended by a signal gives 128 plus its number: the kill above, signal 9, gives 137.
    // A program that cannot be started gives 127.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    auto slurp = [](const char* name) {
        std::ifstream f(name, std::ios::binary);
        std::ostringstream ss;
        ss << f.rdbuf();
        return ss.str();
    };
    r.out = slurp(out_name);
    r.err = slurp(err_name);
    ::close(in_fd); ::close(out_fd); ::close(err_fd);
    ::unlink(in_name); ::unlink(out_name); ::unlink(err_name);
    return r;
}

std::vector<std::string> golden_arguments(const std::string& kind, const std::string& title) {
    std::ifstream in(fs::path(VELMORA_TEST_SOURCE_DIR) / "golden-arguments.tsv");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const auto tab = line.find('\t');
        // The kind must fill the whole first column; a longer kind that merely starts with it does
        // not match.
        if (tab == std::string::npos || line.compare(0, tab, kind) != 0 || tab != kind.size()) continue;
        std::vector<std::string> args;
        std::istringstream words(line.substr(tab + 1));
        // TITLE is replaced after the split, so a title with blanks stays one argument.
        for (std::string w; words >> w;) args.push_back(w == "TITLE" ? title : w);
        return args;
    }
    throw std::runtime_error("golden-arguments.tsv has no kind " + kind);
}

}  // namespace velmora::test
