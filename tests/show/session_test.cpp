// Configuration texts reached through typed lines on the shipped default lab:
// the interpreter, the installed show handlers and the shipped templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "common/devsettings.h"
#include "common/paths.h"
#include "interpreter/interpreter.h"
#include "networkfiles/network.h"
#include "show/runcfg.h"
#include "app/areas.h"
#include "show/tftp.h"
#include "support/testenv.h"

namespace velmora::test {
namespace {

// Runs typed lines against a private copy of the seed database, so a test may change settings and
// addresses freely. Tests pick a device with on(), send lines with type(), and use address() to
// write interface addresses straight into the tables.
class LabSession : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(env_.root() / "db");
        std::filesystem::copy_file(program_dir() / kSeedDatabase, env_.root() / "db" / "work.db");
        // The database must be open before set_default and on(), which both work on its tables
        // through app_.
        app_.db.open((env_.root() / "db" / "work.db").string());
        app_.program_folder = program_dir();
        app_.data_folder = env_.data_home() / "velmora";
        app_.state.tables.select_default_lab();
        // A fatal failure here ends SetUp, and GoogleTest then skips the test body instead of
        // running it on a half-prepared lab.
        ASSERT_TRUE(set_default(app_));
        install_areas(app_.hooks);
        on("R1", "#");
    }
    // Moves the session to another device without typing anything. The hostname falls back to the
    // device name when no setting is stored, and the kind falls back to 0 when the device table
    // has no such row.
    void on(const std::string& device, const std::string& prompt) {
        auto& st = app_.state;
        st.device.current_device = device;
        st.device.current_hostname = get_setting(app_, device, "hostname").value_or(device);
        st.device.device_kind = static_cast<int>(
            app_.db.scalar_int("SELECT \"index\" FROM device WHERE Device_Name = ?1", {device}).value_or(0));
        st.mode.current_prompt = prompt;
        st.mode.config_prefix = "nill";
    }
    // One typed line; the lines of its paged output.
    std::vector<std::string> type(const std::string& line) {
        // Both output buffers are emptied first, so the result holds the output of this line alone
        // and nothing left from an earlier one.
        auto& st = app_.state;
        st.line.output_text.clear();
        st.out.page_buffer.clear();
        st.line.command_line = line;
        lookup_command_word(app_);
        std::vector<std::string> out;
        const std::string& b = st.out.page_buffer;
        // Splits at each CRLF and keeps empty lines; text after the last CRLF is not returned. For
        // example, "a\r\n\r\nb" gives "a" and "".
        for (std::size_t start = 0, pos; (pos = b.find("\r\n", start)) != std::string::npos; start = pos + 2)
            out.push_back(b.substr(start, pos - start));
        return out;
    }
    // What the interfaces part leaves after ip address and no shutdown.
    void address(const std::string& device, const std::string& name, const std::string& ip) {
        // The interface and routing tables number devices separately, so each update looks up its
        // own ref by device name. A misspelt device or interface matches no row and changes
        // nothing, without an error.
        app_.db.exec(
            "UPDATE int_det SET ip_address = ?1, mask_address = '255.255.255.0', shutdown = 'up' "
            "WHERE int_name = ?2 AND ref = (SELECT \"index\" FROM int_device WHERE dev_name = ?3)",
            {ip, name, device});
        app_.db.exec(
            "UPDATE route_ip_def SET ip = ?1, mask = '255.255.255.0', int_status = 1 "
            "WHERE int_name = ?2 AND ref = (SELECT dev_no FROM rout_dev_def WHERE dev_name = ?3)",
            {ip, name, device});
    }
    // Declared before app_, so it is built first and destroyed last: the database that app_ holds
    // open lies under its root.
    TempEnv env_;
    App app_;
};

TEST_F(LabSession, RunningConfigWriteMemoryAndErase) {
    auto& st = app_.state;
    type("configure terminal");
    type("hostname Edge");
    type("line console 0");
    type("password c0n");
    type("exit");
    // Written directly to the tables in the middle of the typed dialogue; the later show commands
    // must pick it up from there.
    address("R1", "serial0", "10.1.1.1");
    type("end");
    ASSERT_EQ(st.mode.current_prompt, "#");

    auto r = type("show running-config");
    ASSERT_TRUE(st.line.cmd_found && st.line.cmd_accepted);
    ASSERT_GE(r.size(), 40u);
    EXPECT_EQ(r[8], "hostname Edge");
    // ethernet0 was never brought up: its block ends with "shutdown".
    EXPECT_EQ(std::vector<std::string>(r.begin() + 19, r.begin() + 23),
              (std::vector<std::string>{"shutdown", "interface serial0", "ip address 10.1.1.1",
                                        "mask address 255.255.255.0"}));
    // The line blocks follow the "End" line. The password typed under the console line must appear
    // in that block alone, with the other two left bare.
    const auto end = std::find(r.begin(), r.end(), "End");
    ASSERT_NE(end, r.end());
    EXPECT_EQ(std::vector<std::string>(end + 1, r.end()),
              (std::vector<std::string>{"line cons 0", "Password c0n", "login", "line aux 0", "line vty 0 4"}));

    // Nothing has been saved yet, so this also proves that the changes made so far touched only
    // the running configuration.
    EXPECT_EQ(type("show startup-config"),
              (std::vector<std::string>{"%% Non-volatile configuration memory is not present"}));
    type("write memory");
    ASSERT_TRUE(st.line.cmd_found && st.line.cmd_accepted);
    r = type("show startup-config");
    // Seven lines an interface, "shutdown" after ethernet0 and serial1.
    ASSERT_EQ(r.size(), 6u + 3 * 7 + 2 + 5);
    EXPECT_EQ(r[0], "Current Configuration: 500 bytes");
    EXPECT_EQ(r[6], "hostname Edge");
    EXPECT_EQ(r[13], "shutdown");
    EXPECT_EQ(r[16], "ip address 10.1.1.1");
    EXPECT_EQ(r.back(), "line vty 0 4");
    type("erase startup-config");
    EXPECT_EQ(type("show startup-config"),
              (std::vector<std::string>{"%% Non-volatile configuration memory is not present"}));
    type("copy running-config startup-config");
    // r still holds the text saved by write memory, so both ways of saving must give the same
    // number of lines.
    EXPECT_EQ(type("show startup-config").size(), r.size());
    type("write erase");
    // Reads the stored setting itself rather than the message shown for it. A missing setting
    // would fail too, since an empty optional equals no text.
    EXPECT_EQ(get_setting(app_, "R1", "startup-config"), kErasedStartupConfig);
    // R2 never saved a configuration in this test, yet its setting must hold the same erased text.
    EXPECT_EQ(get_setting(app_, "R2", "startup-config"), kErasedStartupConfig);
}

TEST_F(LabSession, SwitchWriteMemoryUsesItsTemplate) {
    on("2950", "#");
    type("write memory");
    const std::string saved = get_setting(app_, "2950", "startup-config").value_or("");
    // rfind with position 0 can match only at the start, so this checks the prefix of the saved
    // text.
    EXPECT_EQ(saved.rfind(startup_config_header() + "\r\nBuilding configuration...", 0), 0u);
    EXPECT_NE(saved.find("\r\nhostname 2950\r\n"), std::string::npos);
    EXPECT_NE(saved.find("\r\ninterface FastEthernet0/12\r\n"), std::string::npos);
    EXPECT_EQ(saved.substr(saved.size() - 5), "end\r\n");
    // What was saved is what show running-config prints.
    std::string running;
    // type() strips the line ends, so they are put back here: a CRLF before each line and one
    // after the last, matching the saved layout.
    for (const auto& line : type("show running-config")) running += "\r\n" + line;
    EXPECT_EQ(saved, startup_config_header() + running + "\r\n");
}

TEST_F(LabSession, CdpOfTheMiddleRouter) {
    address("R1", "serial0", "10.1.1.1");
    address("R2", "serial0", "10.1.1.2");
    address("R2", "serial1", "10.2.2.1");
    address("R3", "serial0", "10.2.2.2");
    on("R2", ">");
    const auto r = type("show cdp neighbors");
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[3], "R1             serial0               180        R             2501       serial0");
    // The second column is R2's own interface and the last one the neighbour's, which is why this
    // row has serial1 first and serial0 at the end.
    EXPECT_EQ(r[4], "R3             serial1               180        R             2501       serial0");
    const auto d = type("show cdp neighbors detail");
    // The rows name no far address: no address line.
    ASSERT_EQ(d.size(), 8u);
    EXPECT_EQ(d[2], "Interface:  serial0,  Port ID: serial0");
    EXPECT_EQ(d[6], "Interface:  serial1,  Port ID: serial0");
}

TEST_F(LabSession, CopyToTheServerThroughThePrompt) {
    auto& st = app_.state;
    address("WS1", "ethernet0", "192.168.1.10");
    app_.db.exec("UPDATE route_ip_def SET ip = '192.168.1.10' WHERE ref = 4");
    // The dialogue, not the way to the server (the packet path's tests have it).
    app_.hooks.handlers.host_reachable = [](App&, const std::string&) { return true; };
    type("copy running-config tftp:");
    ASSERT_EQ(st.mode.current_prompt, kTftpHostQuestion);
    // Answers go directly to the handler of the current question, as screen text holding the
    // prompt followed by the reply. Each prompt is asserted first, because the next handler only
    // makes sense once the dialogue has moved on.
    tftp_host_answer(app_, "R1#copy running-config tftp:\r\nEnter host address:192.168.1.10\r\n");
    ASSERT_EQ(st.mode.current_prompt, kTftpDestQuestion);
    tftp_dest_filename_answer(app_, "Enter Destination filename:r1-config\r\n");
    EXPECT_EQ(st.mode.current_prompt, "#");
    // The name was given without an extension; the file on disk gets ".txt", and a backup file is
    // written beside it.
    EXPECT_TRUE(std::filesystem::exists(app_.data_folder / "r1-config.txt"));
    EXPECT_TRUE(std::filesystem::exists(app_.data_folder / kTftpBackupFile));

    // The check above does not stop the test when it fails, so the second dialogue sets its own
    // starting prompt.
    st.mode.current_prompt = "#";
    type("copy tftp: startup-config");
    ASSERT_EQ(st.mode.current_prompt, kTftpRemoteHostQuestion);
    tftp_remote_host_answer(app_, "Enter address of remote host[]:192.168.1.10\r\n");
    ASSERT_EQ(st.mode.current_prompt, kTftpRemoteDestQuestion);
    // The same handler finishes a copy into the startup configuration, as the show command below
    // confirms.
    copy_tftp_running_config(app_, "Enter Destination filename[]:restored\r\n");
    EXPECT_EQ(st.mode.current_prompt, "#");
    const auto r = type("show startup-config");
    // The configuration text alone, without the transfer's lines.
    ASSERT_GE(r.size(), 5u);
    EXPECT_EQ(r[0], "Current Configuration: 500 bytes");
    EXPECT_EQ(std::find(r.begin(), r.end(), "!!"), r.end());
}

}  // namespace
}  // namespace velmora::test
