// The headless driver's network files: --lab, --open, --load and --save take
// the paths of the console's buttons and the lab chooser.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/testenv.h"

using namespace velmora::test;

namespace {

fs::path replay() { return program_dir() / "velmora-replay"; }

std::string bytes_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A configuration typed at the console survives Save Config and Load Config
// in a fresh console, and saving again gives the same file.
TEST(ReplayFiles, TypedConfigurationRoundTrip) {
    TempEnv env;
    fs::path a = env.root() / "a.con", b = env.root() / "b.con";
    auto r = run_process(replay(), {"--save", a.string()},
                         "\nenable\nconfigure terminal\nhostname Core\nenable password class\n"
                         "interface ethernet0\nip address 10.0.0.1 255.0.0.0\nend\n");
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_NE(r.out.find("Core(config-if)#"), std::string::npos) << r.out;
    std::string saved = bytes_of(a);
    EXPECT_EQ(saved.rfind("<2501>\r\n[R1]\r\nhostname:Core\r\nenable_password:class\r\n", 0), 0u);

    r = run_process(replay(), {"--load", a.string(), "--save", b.string()},
                    "\nenable\nclass\nshow ip interface brief\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Core>enable\npassword:*****\nCore#show ip interface brief\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("ethernet0                   10.0.0.1"), std::string::npos) << r.out;
    EXPECT_EQ(bytes_of(b), saved);
}

// What write memory, a description beginning with the record end and a
// marker as a description leave in the network saves, loads back and saves
// again byte for byte.
TEST(ReplayFiles, SavedAfterWriteMemory) {
    TempEnv env;
    fs::path a = env.root() / "a.con", b = env.root() / "b.con";
    auto r = run_process(replay(), {"--save", a.string()},
                         "\nenable\nconfigure terminal\nhostname Core\ninterface serial0\ndescription EOR link\n"
                         "interface ethernet0\ndescription nat pool\nend\nwrite memory\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string saved = bytes_of(a);
    ASSERT_FALSE(saved.empty());
    EXPECT_NE(saved.find("\r\n\x1b" "EOR link\r\n"), std::string::npos);

    r = run_process(replay(), {"--load", a.string(), "--save", b.string()},
                    "\nenable\nshow startup-config\n" + std::string(8, ' ') + "\nshow interfaces serial0\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("hostname Core"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Description: EOR link"), std::string::npos) << r.out;
    EXPECT_EQ(bytes_of(b), saved);
}

// reload answered No on a loaded network reads the file again; the console
// then takes the next line as typed.
TEST(ReplayFiles, ReloadAnsweredNoOnALoadedNetwork) {
    TempEnv env;
    fs::path a = env.root() / "a.con";
    auto r = run_process(replay(), {"--save", a.string()}, "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    for (const auto& opened : std::vector<std::vector<std::string>>{
             {"--load", a.string()}, {"--open", (program_dir() / "quorvin.exp").string()}}) {
        auto args = opened;
        args.insert(args.end(), {"--answers", "no"});
        r = run_process(replay(), args, "\nenable\nreload\nshow clock\n");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("SOF\nR1>show clock\n"), std::string::npos) << opened[0] << "\n" << r.out;
        EXPECT_EQ(r.out.find("R1>reload"), std::string::npos) << opened[0] << "\n" << r.out;
        EXPECT_EQ(r.out.find("Command Not Found"), std::string::npos) << opened[0] << "\n" << r.out;
    }
}

TEST(ReplayFiles, LabSaveLoadAndSaveAgain) {
    TempEnv env;
    fs::path a = env.root() / "a.con", b = env.root() / "b.con";
    auto r = run_process(replay(), {"--lab", "Frame Relay and Ring Lab", "--save", a.string()}, "\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("[Load Lab Success] Lab has been Successfully loaded into the Simulator"), std::string::npos)
        << r.err;
    EXPECT_NE(r.out.find("\nR1>"), std::string::npos) << r.out;
    std::string saved = bytes_of(a);
    ASSERT_FALSE(saved.empty());
    EXPECT_NE(saved.find("\r\nExp_filepath\r\n/frnet.exp\r\nnat pool\r\n"), std::string::npos);

    // A fresh console on the saved file: the same network, saved again byte
    // for byte.
    r = run_process(replay(), {"--load", a.string(), "--save", b.string()}, "\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("\nR1>"), std::string::npos) << r.out;
    EXPECT_EQ(bytes_of(b), saved);
}

TEST(ReplayFiles, OpenExportedFile) {
    TempEnv env;
    fs::path c = env.root() / "c.con";
    auto r = run_process(replay(), {"--open", (program_dir() / "frnet.exp").string(), "--save", c.string()}, "\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Drawn from the file's coordinates: they travel in the configuration.
    EXPECT_NE(bytes_of(c).find("\r\ndevice_coordinates\r\n 0 \r\nR1\r\n"), std::string::npos);
}

TEST(ReplayFiles, ABadFileIsReportedAndTheDefaultLabStays) {
    TempEnv env;
    fs::path bad = env.root() / "bad.con";
    std::ofstream(bad, std::ios::binary) << "<2501>\r\n[R1]\r\nhostname:Far\r\nnetpath:\r\n<routing information>\r\n";
    auto r = run_process(replay(), {"--load", bad.string()}, "\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find(bad.string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("<routing information>"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("\nR1>"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Far>"), std::string::npos) << r.out;
}

}  // namespace
