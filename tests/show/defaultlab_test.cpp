// The shows on the shipped default lab, reset as the console does at load.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "common/devsettings.h"
#include "common/app.h"
#include "common/paths.h"
#include "networkfiles/network.h"
#include "show/show.h"
#include "show/template.h"
#include "support/testenv.h"

namespace velmora::test {
namespace {

// Answers Ok to each message whatever buttons it offers, so no test waits for a user.
struct SilentUi : UiPort {
    Answer message(const std::string&, const std::string&, Buttons, Icon) override { return Answer::Ok; }
};

// Each test gets a new fixture, calls start once for a router or a switch lab, and then reads
// shows as lists of lines through show.
class DefaultLab : public ::testing::Test {
protected:
    void start(bool switch_mode) {
        // The tests write to the database, so they work on a copy in the temporary folder and
        // leave the shipped seed as it is.
        const auto db = env_.root() / "lab.db";
        std::filesystem::copy_file(program_dir() / kSeedDatabase, db);
        app_.ui = &ui_;
        app_.db.open(db.string());
        app_.program_folder = program_dir();
        app_.state.session.switch_sim_mode = switch_mode;
        app_.state.tables.select_default_lab();
        // Comes last: the reset is given an App that already has its user interface, database,
        // program folder, mode and lab tables.
        ASSERT_TRUE(set_default(app_));
    }
    std::vector<std::string> show(const std::string& text) {
        // Without this the lines of an earlier show would be returned again in front of the new
        // ones.
        app_.state.out.page_buffer.clear();
        show_commands(app_, text);
        std::vector<std::string> out;
        const std::string& b = app_.state.out.page_buffer;
        // Each CR LF closes one line, so an empty line gives an empty string and text after the
        // last CR LF is dropped: "a", CR LF, CR LF, "b" gives "a" and "".
        for (std::size_t start = 0, pos; (pos = b.find("\r\n", start)) != std::string::npos; start = pos + 2)
            out.push_back(b.substr(start, pos - start));
        return out;
    }
    // Members are destroyed in reverse order, so app_ goes first, before the ui_ it points to and
    // the folder that holds its database.
    TempEnv env_;
    SilentUi ui_;
    App app_;
};

TEST_F(DefaultLab, InterfaceBriefOfR1BeforeAndAfterAddressing) {
    start(false);
    ASSERT_EQ(app_.state.device.current_device, "R1");
    const std::string header = "Interface                   IP-Address     OK?   Method     Status    Protocol";
    // Comparing the whole list fixes the number and order of the rows too. The row check after the
    // update relies on this: 0 is the header, 1 ethernet0 and 2 serial0.
    EXPECT_EQ(
        show("show Router ip interface brief"),
        (std::vector<std::string>{header, "ethernet0                   unassigned     YES   Manual     administratively down down",
                                  "serial0                     unassigned     YES   Manual     administratively down down",
                                  "serial1                     unassigned     YES   Manual     administratively down down"}));
    // What ip address and no shutdown leave in the interface row.
    app_.db.exec(
        "UPDATE int_det SET ip_address = '192.168.10.1', mask_address = '255.255.255.0', line = 'up', prot = 'up' "
        "WHERE int_name = 'serial0' AND ref = (SELECT \"index\" FROM int_device WHERE dev_name = 'R1')");
    // "up" is padded to the ten columns of Status, while "administratively down" is longer than
    // the column and is followed by a single blank.
    EXPECT_EQ(show("show Router ip interface brief")[2],
              "serial0                     192.168.10.1   YES   Manual     up        up");
}

TEST_F(DefaultLab, VersionOfTheModelOfTheConsoleDevice) {
    start(false);
    const auto r = show("show Router version");
    // Fatal, because the fixed positions read below have to exist.
    ASSERT_GT(r.size(), 20u);
    EXPECT_EQ(r[1], "Zelta OS 2500 Software (C2500-JS-L), Version 12.1(17), RELEASE SOFTWARE (fc1)");
    // Label and minutes on one line.
    EXPECT_TRUE(r[8].rfind("R1 uptime is ", 0) == 0) << r[8];
    // "R1 uptime is " has 13 characters and " minutes" has 8, so more than 21 means that something
    // stands between them. The length is tested first, which also keeps size() - 8 from wrapping.
    EXPECT_TRUE(r[8].size() > 21 && r[8].substr(r[8].size() - 8) == " minutes") << r[8];
    EXPECT_TRUE(app_.state.out.paging_active);
    EXPECT_EQ(show("show Router flash:")[3], "  1   11204788 c2500-js-l.121-17.bin");
}

TEST_F(DefaultLab, SwitchShowsOfThe2950) {
    start(true);
    ASSERT_EQ(app_.state.device.current_device, "2950");
    // The shows are called directly and not through a typed command, so the test sets the device
    // kind itself.
    app_.state.device.device_kind = kSwitch;
    const auto v = show("show Switch version");
    ASSERT_GT(v.size(), 20u);
    EXPECT_EQ(v[1], "Zelta OS C2950 Software (C2950-I6Q4L2-M), Version 12.1(22)EA4, RELEASE SOFTWARE (fc1)");
    // The version text counts the twelve ports the switch has, and no others.
    EXPECT_NE(std::find(v.begin(), v.end(), "12 FastEthernet/IEEE 802.3 interface(s)"), v.end());
    for (const auto& line : v) EXPECT_EQ(line.find("Gigabit"), std::string::npos) << line;
    const auto run = show("show Switch running-config");
    EXPECT_NE(std::find(run.begin(), run.end(), "hostname 2950"), run.end());
    EXPECT_NE(std::find(run.begin(), run.end(), "interface FastEthernet0/12"), run.end());
    EXPECT_EQ(std::find(run.begin(), run.end(), "interface FastEthernet0/13"), run.end());  // no such port
    EXPECT_NE(std::find(run.begin(), run.end(), " no ip address"), run.end());
    // Settings at their defaults print nothing; no line carries a marker.
    EXPECT_EQ(std::find(run.begin(), run.end(), " switchport access vlan 1"), run.end());
    for (const auto& line : run) EXPECT_EQ(line.find("UA"), std::string::npos) << line;

    // The VLAN 1 interface: its state and, once it has one, its address.
    const auto vlan1 = show("show Switch interfaces vlan 1");
    ASSERT_GT(vlan1.size(), 3u);
    EXPECT_EQ(vlan1[0].rfind("Vlan1 is ", 0), 0u) << vlan1[0];
    EXPECT_EQ(vlan1[2].find("Internet address"), std::string::npos) << vlan1[2];
    set_setting(app_, "2950", "FastEthernet1_ip_address", "192.168.10.2");
    set_setting(app_, "2950", "FastEthernet1_dec_mask", "255.255.255.0");
    EXPECT_EQ(show("show Switch interfaces vlan 1")[2], "  Internet address is 192.168.10.2/24");
}

// Compares the number of lines each section prints with the number its template body calls for, so
// a line that is lost or printed twice is noticed. The wording is not compared.
TEST_F(DefaultLab, EveryShippedSectionPrintsAllItsLinesOnTheDefaultLab) {
    start(false);
    const auto f = TemplateFile::parse(read_file(program_dir() / kShowTemplateFile));
    // These sections are printed once for each interface of the router, so their line count is
    // multiplied further down.
    const std::set<std::string> per_interface = {"show Router cdp interface", "show Router ip interface",
                                                 "show Router ip ospf interface", "show Router interfaces"};
    for (const bool on_switch : {false, true}) {
        // Both passes use the lab that start(false) reset; only the current device and its kind
        // are switched over.
        app_.state.device.current_device = on_switch ? "2950" : "R1";
        app_.state.device.device_kind = on_switch ? kSwitch : kRouter;
        const std::string model = on_switch ? "2950" : "2501";
        for (const TemplateSection& s : f.all()) {
            const bool switch_key = s.key.rfind("show Switch ", 0) == 0;
            // "write terminal" carries no device word and is therefore tried on both devices.
            if (switch_key != on_switch && s.key != "write terminal") continue;
            // Compares addresses: only the first section that the lookup gives for this model is
            // tested, and f has to stay alive as long as these pointers are used.
            if (f.sections(s.key, model).empty() || f.sections(s.key, model)[0] != &s) continue;  // other model
            // A text with a builder is skipped, as its output need not follow the section line by
            // line. The per-interface shows and the virtual links are still tested.
            if (show_text_has_builder(s.key, model) && !per_interface.count(s.key) &&
                s.key != "show Router ip ospf virtual-links")
                continue;
            // R1, a 2501, has no ISDN interface: these answer as such a router does.
            if (s.key == "show Router isdn status" || s.key == "show Router dialer") continue;
            SCOPED_TRACE(s.key + " on " + model);
            // Set again for every section, so that nothing left over from the previous one, such
            // as the switchport words, affects this show.
            app_.state.mode.current_interface = "serial0";
            app_.state.line.command_line = "show interfaces fastethernet 0/3 switchport";
            app_.state.line.command_words = {};
            // The empty fourth word stands where a port number would be, which keeps "switchport"
            // in fifth place.
            if (s.key == "show Switch interfaces FastEthernet port_num switchport")
                app_.state.line.command_words = {"show", "interfaces", "FastEthernet", "", "switchport"};
            const auto out = show(s.key);
            // Lines that say what is configured are left out where nothing
            // is: the default lab has no addresses and no descriptions.
            std::size_t want = 0;
            for (const std::string& line : s.body) {
                const bool port_description =
                    line.size() > 12 && line.compare(line.size() - 12, 12, "_description") == 0;
                // A line is left out only if the field is all it holds; with other text around it,
                // it still counts. The size test on the port lines makes sure that the seven
                // characters of "_config" can be compared.
                const bool left_out = line == "$if_address" || line == "$if_description" || port_description ||
                                      line == "$vlan1_shutdown" || line == "$vlan1_internet" || line == "$gateway_line" ||
                                      line == "$enable_lines" || line == "$banner_line" || line == "$con_password" ||
                                      line == "$vty_password" || line == "$vtp_lines" || line == "$stp_lines" ||
                                      (line.rfind("$FastEthernet0/", 0) == 0 && line.size() > 7 &&
                                       line.compare(line.size() - 7, 7, "_config") == 0);
                want += !left_out;
            }
            // A body of 10 lines with 2 left out gives 8, and so 24 for three interfaces. The OSPF
            // rule has to follow this step, because the OSPF interface show is also in the
            // per-interface set and its count must end at 0.
            if (per_interface.count(s.key)) want *= 3;  // R1 has three interfaces
            // The default lab runs no OSPF and has no virtual link: nothing to list.
            if (s.key == "show Router ip ospf interface" || s.key == "show Router ip ospf virtual-links") want = 0;
            EXPECT_EQ(out.size(), want);
        }
    }
}

}  // namespace
}  // namespace velmora::test
