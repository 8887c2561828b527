// The TFTP copy dialogue: answers, server check, files in the data folder.
#include "show/tftp.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/devsettings.h"
#include "common/paths.h"
#include "show/runcfg.h"
#include "show_fixture.h"

namespace velmora::test {
namespace {

// Keeps the text of each message and drops its title. Every box is answered Ok, whatever buttons
// it offers.
struct RecordingUi : UiPort {
    std::vector<std::string> shown;
    Answer message(const std::string& text, const std::string&, Buttons, Icon) override {
        shown.push_back(text);
        return Answer::Ok;
    }
};

class Tftp : public ShowFixture {
protected:
    void SetUp() override {
        exec("INSERT INTO routervariables (Config_Variable) VALUES ('startup-config')");
        add_device(3, "Work Station", "WS1");  // dev_no 4
        add_interface(4, 9, "ethernet0", "192.168.1.10", "255.255.255.0");
        add_interface(1, 1, "ethernet0", "192.168.1.1", "255.255.255.0");
        // The data folder lies inside the private environment, so the copies a test makes go away
        // with it.
        app_.data_folder = env_.data_home() / "velmora";
        app_.ui = &ui_;
        auto& st = app_.state;
        st.device.current_hostname = "R1";
        st.device.current_dev_cat = "Router";
    }
    // Enter after typing `answer` at the question the prompt holds.
    void answer(const std::string& typed) {
        auto& st = app_.state;
        // The handlers get the console text, not the bare answer, so the typed command and the
        // question have to stand before it.
        const std::string text = "R1#copy running-config tftp:\r\n" + st.mode.current_prompt + typed + "\r\n";
        // Kept as a copy, because the handler called below puts another prompt into the state.
        const std::string q = st.mode.current_prompt;
        if (q == kTftpHostQuestion)
            tftp_host_answer(app_, text);
        else if (q == kTftpDestQuestion)
            tftp_dest_filename_answer(app_, text);
        else if (q == kTftpRemoteHostQuestion)
            tftp_remote_host_answer(app_, text);
        else if (q == kTftpRemoteDestQuestion)
            copy_tftp_running_config(app_, text);
        else
            FAIL() << "no question: " << q;
    }
    std::string file(const std::string& name) { return read_file(app_.data_folder / name); }
    RecordingUi ui_;
};

TEST_F(Tftp, AnswerIsTakenFromTheConsoleText) {
    SimState st;
    st.device.current_hostname = "R1";
    st.mode.current_prompt = "Enter host address:";
    // The cases vary the line ending, blanks around the answer, a missing last line break and a
    // host name right before the question. Text without the question gives an empty answer.
    struct Case {
        const char *text, *answer;
    } cases[] = {
        {"R1#copy run tftp:\r\nEnter host address:10.0.0.1\r\n", "10.0.0.1"},
        {"R1#copy run tftp:\r\nEnter host address: 10.0.0.1 \r\n", "10.0.0.1"},
        {"R1#copy run tftp:\nEnter host address:10.0.0.1\n", "10.0.0.1"},
        {"R1#copy run tftp:\r\nEnter host address:10.0.0.1", "10.0.0.1"},  // before the line break
        {"x\r\nR1Enter host address:10.0.0.2\r\n", "10.0.0.2"},
        {"x\r\nR1Enter host address:10.0.0.3", "10.0.0.3"},
        {"x\r\nno colon here\r\n", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(tftp_answer(st, c.text), c.answer) << c.text;
}

TEST_F(Tftp, FileNamesStayInsideTheDataFolder) {
    // Blank names, both kinds of slash, control characters and names made of dots are refused, and
    // blanks around a lone dot do not help it through. Dots and blanks inside a name are fine, as
    // the good names show.
    for (const char* bad : {"", " ", "../x", "a/b", "a\\b", "..", "x\ty", "marlowtempstr", ".", " . "})
        EXPECT_FALSE(tftp_name_allowed(bad)) << bad;
    for (const char* good : {"lab1", "my config", "r1.backup"}) EXPECT_TRUE(tftp_name_allowed(good)) << good;

    app_.state.mode.current_prompt = kTftpDestQuestion;
    answer("../escape");
    // The name is checked before anything is written: neither the copy nor the backup exists
    // afterwards, and the question is over.
    EXPECT_EQ(app_.state.line.output_text, "%Error opening tftp://../escape (Invalid file name)");
    EXPECT_EQ(app_.state.mode.current_prompt, "#");
    EXPECT_FALSE(std::filesystem::exists(app_.data_folder / ".." / "escape.txt"));
    EXPECT_FALSE(std::filesystem::exists(app_.data_folder / kTftpBackupFile));
}

// Names past what the system can store and a store that cannot take the
// copy get the device's answer; the question is over and no local path shows.
TEST_F(Tftp, NamesAndStoresTheSystemRefuses) {
    auto& st = app_.state;
    // The copy adds ".txt", so 251 characters make a file name of 255, the usual limit of Linux
    // file systems; 252 would make 256.
    const std::string longest(251, 'n'), too_long(252, 'n');
    EXPECT_TRUE(tftp_name_allowed(longest));
    EXPECT_FALSE(tftp_name_allowed(too_long));
    // The length rule has to hold in both directions, for the copy to the server and the copy from
    // it.
    for (const char* question : {kTftpDestQuestion, kTftpRemoteDestQuestion}) {
        st.mode.current_prompt = question;
        answer(too_long);
        EXPECT_EQ(st.line.output_text, "%Error opening tftp://" + too_long + " (Invalid file name)") << question;
        EXPECT_EQ(st.mode.current_prompt, "#") << question;
    }
    st.mode.current_prompt = kTftpDestQuestion;
    answer(longest);
    EXPECT_EQ(st.mode.current_prompt, "#");
    EXPECT_TRUE(std::filesystem::exists(app_.data_folder / (longest + ".txt")));

    // A store that is no folder: the reason, not the path.
    app_.data_folder = env_.root() / "store";
    // The temporary stream closes at the end of this statement, so a regular file stands where the
    // copy expects its folder.
    std::ofstream(app_.data_folder) << "a file";
    st.mode.current_prompt = kTftpDestQuestion;
    answer("lab2");
    // The reply names what was typed and the system's reason; the folder's real path must not show
    // up in it.
    EXPECT_EQ(st.line.output_text, "%Error opening tftp://lab2 (Not a directory)");
    EXPECT_EQ(st.mode.current_prompt, "#");
}

TEST_F(Tftp, CopyRunningConfigToTheServer) {
    auto& st = app_.state;
    st.mode.current_prompt = kTftpHostQuestion;
    // No work station has this address, so the question ends here instead of being asked again.
    answer("10.9.9.9");
    EXPECT_EQ(st.line.output_text, "Destination is unknown or destination unreachable");
    EXPECT_EQ(st.mode.current_prompt, "#");

    st.mode.current_prompt = kTftpHostQuestion;
    answer("192.168.1.10");
    EXPECT_TRUE(st.line.cmd_found && st.line.cmd_accepted);
    EXPECT_EQ(st.mode.current_prompt, kTftpDestQuestion);
    answer("lab1");
    // The count, time and rate are expected as literal text and not worked out from the
    // configuration's length; the transfer text below repeats them.
    EXPECT_EQ(st.line.output_text, "!!\r\n1030 bytes copied in 2.489 secs(395 bytes/sec)");
    EXPECT_EQ(st.mode.current_prompt, "#");
    // The copy carries the text write memory keeps.
    const std::string config = startup_config_text(app_) + "\r\n";
    // rfind from position 0 returns 0 exactly when the text starts with the given string.
    EXPECT_EQ(config.rfind(startup_config_header() + "\r\nhostname R1\r\ninterface ethernet0\r\nip address 192.168.1.1\r\n", 0),
              0u);
    // In the files an empty line follows the "!!", unlike on the screen, and the server's address
    // is recorded after the count.
    const std::string transfer =
        "!!\r\n\r\n1030 bytes copied in 2.489 secs(395 bytes/sec)\r\nAddress or name of remote host[]:192.168.1.10\r\n";
    EXPECT_EQ(file("lab1.txt"), transfer + "Destination filename:lab1.txt\r\n" + config);
    // The backup differs from the named copy in one thing: it has no "Destination filename" line.
    EXPECT_EQ(file(kTftpBackupFile), transfer + config);

    // The same name again: a message, the question stands, the copy is kept
    // and the backup written anew.
    exec("UPDATE int_det SET ip_address = '192.168.1.2' WHERE ref = 1");
    // The address was changed first, so an old and a new copy can be told apart by their text.
    st.mode.current_prompt = kTftpDestQuestion;
    answer("lab1");
    EXPECT_EQ(ui_.shown, (std::vector<std::string>{"File already exists give a diffrent name"}));
    EXPECT_EQ(st.mode.current_prompt, kTftpDestQuestion);
    EXPECT_EQ(file("lab1.txt"), transfer + "Destination filename:lab1.txt\r\n" + config);
    EXPECT_NE(file(kTftpBackupFile).find("ip address 192.168.1.2"), std::string::npos);

    // A switch copies what it would keep too; an unreachable server is refused.
    st.device.current_dev_cat = "Switch";
    // The refused name left the question standing, so the prompt needs no setting here.
    answer("sw");
    EXPECT_EQ(file("sw.txt"), transfer + "Destination filename:sw.txt\r\n" + startup_config_text(app_) + "\r\n");
    st.mode.current_prompt = kTftpHostQuestion;
    // The third argument takes the place of the reachability check. The address is the right one,
    // so the refusal comes from the check alone.
    tftp_host_answer(app_, "Enter host address:192.168.1.10\r\n", [](App&, const std::string&) { return false; });
    EXPECT_EQ(st.mode.current_prompt, "#");
}

TEST_F(Tftp, CopyFromTheServerIntoTheStartupConfig) {
    auto& st = app_.state;
    // A known value, so that the failed loads below can be seen to leave the startup configuration
    // alone.
    set_setting("R1", "startup-config", "before");
    st.mode.current_prompt = kTftpRemoteHostQuestion;
    answer("192.168.1.10");
    EXPECT_EQ(st.line.output_text, "source filename[]? backup_cfg_for_router");
    EXPECT_EQ(st.mode.current_prompt, kTftpRemoteDestQuestion);
    // No copy was made to the server yet: nothing to load.
    answer("back");
    // The error names the fixed source file, not the destination "back" that was typed.
    EXPECT_EQ(st.line.output_text, "%Error opening tftp://backup_cfg_for_router (No such file or directory)");
    EXPECT_EQ(st.mode.current_prompt, "#");
    EXPECT_EQ(get_setting(app_, "R1", "startup-config"), "before");
    EXPECT_FALSE(std::filesystem::exists(app_.data_folder / "back.txt"));

    // A backup that holds no configuration: nothing is copied or stored.
    std::filesystem::create_directories(app_.data_folder);
    // Binary mode keeps each CR LF as written. The text has transfer lines but no "Current
    // Configuration" line.
    std::ofstream(app_.data_folder / kTftpBackupFile, std::ios::binary) << "!!\r\n\r\nline 'one'\r\nlast\r\n";
    st.mode.current_prompt = kTftpRemoteDestQuestion;
    answer("back");
    EXPECT_EQ(st.line.output_text, "%Error opening tftp://backup_cfg_for_router (Invalid argument)");
    EXPECT_EQ(get_setting(app_, "R1", "startup-config"), "before");
    EXPECT_FALSE(std::filesystem::exists(app_.data_folder / "back.txt"));

    // The configuration text alone becomes the startup configuration: the
    // transfer's lines and the file's last line break stay out.
    const std::string config = "Current Configuration: 500 bytes\r\nversion 12.0\r\nhostname 'one'\r\nlast";
    std::ofstream(app_.data_folder / kTftpBackupFile, std::ios::binary)
        << "!!\r\n\r\n1030 bytes copied in 2.489 secs(395 bytes/sec)\r\nAddress or name of remote host[]:192.168.1.10\r\n"
        << config << "\r\n";
    st.mode.current_prompt = kTftpRemoteDestQuestion;
    answer("back");
    EXPECT_EQ(st.line.output_text,
              "Accessing tftp://backup_cfg_for_router...\r\nLoading backup_cfg_for_router from "
              "192.168.1.10(via FastEthernet0/0):\r\n1030 bytes copied in 9.612 secs(107 bytes/sec)");
    EXPECT_EQ(st.mode.current_prompt, "#");
    EXPECT_EQ(get_setting(app_, "R1", "startup-config"), config);
    // The destination file gets the whole backup with the transfer lines, while the setting holds
    // the configuration alone.
    EXPECT_EQ(file("back.txt"), file(kTftpBackupFile));

    // A destination that exists: the question stands and nothing changes.
    set_setting("R1", "startup-config", "x");
    st.mode.current_prompt = kTftpRemoteDestQuestion;
    answer("back");
    // One message in the whole test: the earlier failures answered on the console and opened no
    // box.
    EXPECT_EQ(ui_.shown.size(), 1u);
    EXPECT_EQ(st.mode.current_prompt, kTftpRemoteDestQuestion);
    EXPECT_EQ(get_setting(app_, "R1", "startup-config"), "x");
}

// A file name keeps every character it may have: a colon is no end of it.
TEST_F(Tftp, FileNamesKeepTheirColons) {
    SimState st;
    st.device.current_hostname = "R1";
    for (const char* question : {kTftpDestQuestion, kTftpRemoteDestQuestion}) {
        st.mode.current_prompt = question;
        const std::string q = question;
        EXPECT_EQ(tftp_answer(st, "R1#copy run tftp:\r\n" + q + "a:b\r\n"), "a:b") << q;
        EXPECT_EQ(tftp_answer(st, "R1#copy run tftp:\r\n" + q + " lab:1:2 \r\n"), "lab:1:2") << q;
        EXPECT_EQ(tftp_answer(st, "R1#copy run tftp:\r\n" + q + "a:b"), "a:b") << q;
    }
    auto& state = app_.state;
    state.mode.current_prompt = kTftpDestQuestion;
    answer("a:b");
    EXPECT_EQ(state.mode.current_prompt, "#");
    // A name cut at the colon would have made a.txt, so both files are looked for.
    EXPECT_TRUE(std::filesystem::exists(app_.data_folder / "a:b.txt"));
    EXPECT_FALSE(std::filesystem::exists(app_.data_folder / "a.txt"));
}

TEST_F(Tftp, NetworkWithoutServer) {
    // The work station's interface rows stay; without its rout_dev row its address is no longer
    // found, and the same answer that works in the other tests is refused.
    exec("DELETE FROM rout_dev WHERE dev_name = 'WS1'");
    EXPECT_EQ(tftp_server_address(app_), "");
    app_.state.mode.current_prompt = kTftpHostQuestion;
    answer("192.168.1.10");
    EXPECT_EQ(app_.state.mode.current_prompt, "#");
}

}  // namespace
}  // namespace velmora::test
