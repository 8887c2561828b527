// Test support: a private temporary folder with the XDG folders pointed into
// it, so that nothing a test does touches a real user's files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velmora::test {

namespace fs = std::filesystem;

// The program folder of the built program tree.
fs::path program_dir();
// The authored data folder of the source tree.
fs::path data_source_dir();

class TempEnv {
public:
    TempEnv();
    ~TempEnv();
    TempEnv(const TempEnv&) = delete;
    TempEnv& operator=(const TempEnv&) = delete;

    const fs::path& root() const { return root_; }
    fs::path data_home() const { return root_ / "data"; }
    fs::path config_home() const { return root_ / "config"; }

private:
    fs::path root_;
    std::string old_data_, old_config_;
    bool had_data_ = false, had_config_ = false;
};

// Runs a program with arguments and the given text on standard input; returns
// the exit status and what it wrote to standard output and standard error.
struct ProcessResult {
    int status = -1;
    std::string out;
    std::string err;
};
ProcessResult run_process(const fs::path& program, const std::vector<std::string>& args, const std::string& input = {});

// The arguments a golden output of `kind` is typed with
// (tests/golden-arguments.tsv, which tools/golden-replay reads too), with
// `title` for TITLE. Throws when the kind is not there.
std::vector<std::string> golden_arguments(const std::string& kind, const std::string& title = {});

}  // namespace velmora::test
