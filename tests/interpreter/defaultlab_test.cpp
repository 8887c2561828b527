// The interpreter on the shipped database: the default lab of the seed, its
// settings tables and interface rows.
#include <gtest/gtest.h>

#include "app/areas.h"
#include "common/devsettings.h"
#include "common/paths.h"
#include "common/secret.h"
#include "interpreter/interpreter.h"
#include "networkfiles/network.h"
#include "show/show.h"
#include "support/testenv.h"

using namespace velmora;
namespace fs = std::filesystem;

namespace {

// Types lines into the interpreter on a copy of the seed database and checks the prompt, the mode,
// the settings and the interface tables they leave. SetUp opens the copy and makes the default lab
// current; after that type runs one line in whatever state the previous one left, so the order of
// lines within a test matters, and on moves the console to another device. The last two tests also
// fill in app.hooks, because what they check is done by handlers outside the interpreter.
class DefaultLab : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(env.root() / "db");
        fs::copy_file(test::program_dir() / kSeedDatabase, env.root() / "db" / "work.db");
        app.db.open((env.root() / "db" / "work.db").string());
        app.state.tables.select_default_lab();
        ASSERT_TRUE(set_default(app));
        // The starting prompt follows the device that is current after set_default: a host has the
        // single prompt ":", a router or switch starts in user mode.
        app.state.mode.current_prompt = app.state.device.device_kind == kHost ? ":" : ">";
        app.state.mode.config_prefix = "nill";
    }
    SimState& type(const std::string& line) {
        // Only output_text is emptied. The page buffer keeps what an earlier show command put
        // there until a test clears it.
        app.state.line.output_text.clear();
        app.state.line.command_line = line;
        lookup_command_word(app);
        return app.state;
    }
    void on(const std::string& device, const std::string& prompt) {
        app.state.device.current_device = device;
        app.state.device.current_hostname = get_setting(app, device, "hostname").value_or(device);
        // The kind is the device's index in the device table, the number that kRouter, kSwitch and
        // kHost are compared with; a name not in the table gives 0.
        app.state.device.device_kind =
            static_cast<int>(app.db.scalar_int("SELECT \"index\" FROM device WHERE Device_Name = ?1", {device}).value_or(0));
        app.state.mode.current_prompt = prompt;
        app.state.mode.config_prefix = "nill";
    }
    test::TempEnv env;
    App app;
};

}  // namespace

TEST_F(DefaultLab, RouterSession) {
    auto& st = app.state;
    ASSERT_EQ(st.device.current_device, "R1");
    ASSERT_EQ(st.device.device_kind, kRouter);
    // Shortened words are enough, and each line opens the mode the next one needs: from ">" to
    // "#", "(config)#" and "(config-if)#".
    type("en");
    EXPECT_EQ(st.mode.current_prompt, "#");
    type("conf t");
    EXPECT_EQ(st.mode.current_prompt, "(config)#");
    type("int s0");
    EXPECT_EQ(st.mode.current_prompt, "(config-if)#");
    EXPECT_EQ(st.mode.current_interface, "serial0");
    // The blank before the number is dropped, so the long form and the short "int s0" give names
    // of the same shape, ethernet0 and serial0.
    type("interface ethernet 0");
    EXPECT_EQ(st.mode.current_interface, "ethernet0");
    type("interface serial 4");
    EXPECT_FALSE(st.line.cmd_found);
    // Set by hand, as the refused interface line is no way back to global configuration, where
    // hostname is typed.
    st.mode.current_prompt = "(config)#";
    type("hostname Lab1");
    EXPECT_EQ(st.device.current_hostname, "Lab1");
    EXPECT_EQ(get_setting(app, "R1", "hostname"), "Lab1");
    // R2 is the name of another device in the lab, so the line is refused with a reply of its own.
    type("hostname R2");
    EXPECT_EQ(st.line.output_text, "this host name is already assigned");
    type("enable secret class1");
    // The secret is tested with secret_matches and not by comparing text, unlike the console
    // password below, which is stored as typed.
    EXPECT_TRUE(secret_matches("class1", get_setting(app, "R1", "secret_password").value_or("")));
    type("line console 0");
    EXPECT_EQ(st.mode.current_prompt, "(config-line)#");
    type("password c0n");
    EXPECT_EQ(get_setting(app, "R1", "lineconsole_pass"), "c0n");
    st.mode.current_prompt = "(config)#";  // as the console's exit leaves it
    st.mode.config_prefix = "nill";
    // The first # opens the text and the next one closes it; neither is stored. The apostrophe,
    // the blank and the brackets in between have to come through unchanged.
    type("banner motd #R1's [lab]#");
    EXPECT_EQ(get_setting(app, "R1", "banner_motd"), "R1's [lab]");
}

TEST_F(DefaultLab, SwitchAndHostSessions) {
    auto& st = app.state;
    on("2950", "(config)#");
    // The port chosen becomes the prefix under which its settings are kept: after this line,
    // switchport mode trunk writes the trunk_opmode setting of port 0/2.
    type("int fa0/2");
    EXPECT_EQ(st.mode.config_prefix, "fastethernet0/2");
    type("switchport mode trunk");
    EXPECT_EQ(get_setting(app, "2950", "FastEthernet0/2_trunk_opmode"), "trunk");
    type("description to WS1's port");
    // A port's description is kept with the port, not with the switch.
    EXPECT_EQ(get_setting(app, "2950", "FastEthernet0/2_description"), "to WS1's port");
    EXPECT_EQ(get_setting(app, "2950", "description"), "");
    st.mode.current_prompt = "(config)#";
    type("ip default-gateway 10.0.0.1");
    EXPECT_EQ(get_setting(app, "2950", "default_gateway"), "10.0.0.1");

    on("WS1", ":");
    ASSERT_EQ(st.device.device_kind, kHost);
    // A host needs no interface command first: its address and mask go straight to the settings of
    // Ethernet0.
    type("ip address 10.0.0.2 255.0.0.0");
    EXPECT_TRUE(st.line.cmd_accepted);
    EXPECT_EQ(get_setting(app, "WS1", "Ethernet0_ip_address"), "10.0.0.2");
    EXPECT_EQ(get_setting(app, "WS1", "Ethernet0_dec_mask"), "255.0.0.0");
}

TEST_F(DefaultLab, TablesOfTheExecutor) {
    auto& st = app.state;
    // A loopback interface goes into the interface tables of the current set.
    on("R2", "(config)#");
    // One line has to add exactly one row to each of the five tables listed below; a table left
    // out would have no row for the new interface.
    type("interface loopback 3");
    EXPECT_EQ(st.mode.current_prompt, "(config-if)#");
    EXPECT_EQ(get_setting(app, "R2", "loopback_int"), "enable");
    for (const char* t : {"int_det", "route_ip_def", "ospf_ip_def", "eigrp_ip_def", "IPV_Info"})
        EXPECT_EQ(app.db.scalar_int(std::string("SELECT count(*) FROM ") + t + " WHERE int_name = 'loopback3'"), 1) << t;
    // The switch's VLANs decide which VLAN a port may take.
    on("2950", "(config)#");
    type("int fa0/4");
    type("switchport access vlan 30");
    EXPECT_EQ(st.line.output_text, "This Vlan number doesn't exist,so you cant assign this no. to a port");
    // A VLAN belongs to a switch through ref_dev, which holds the switch's dev_no. Once the row
    // for VLAN 30 is there, the same line that was refused is taken.
    auto ref = app.db.scalar_int("SELECT dev_no FROM rout_dev_def WHERE dev_name = '2950'");
    ASSERT_TRUE(ref);
    app.db.exec("INSERT INTO vlan_info (vlan_num, vlan_name, ref_dev) VALUES (30, 'lab', ?1)", {*ref});
    type("switchport access vlan 30");
    EXPECT_EQ(get_setting(app, "2950", "FastEthernet0/4_vlan"), "30");
    // A telnet session is cleared on whichever device holds it.
    set_setting(app, "R3", "telnetsession_id", "1");
    on("R1", "#");
    // Typed on R1 although R3 holds session 1, so the lookup cannot be limited to the current
    // device. The freed setting reads "nill", not an empty text.
    type("disconnect 1");
    EXPECT_EQ(get_setting(app, "R3", "telnetsession_id"), "nill");
}

// interface, in every form, moves on to the interface named from each
// configuration mode that has it, and the next address lands on that
// interface, not on the one configured before.
TEST_F(DefaultLab, InterfaceFromEveryConfigurationMode) {
    auto& st = app.state;
    install_areas(app.hooks);  // the interface executor writes the addresses
    auto address_of = [&](const std::string& iface) {
        return app.db
            .scalar_text("SELECT r.ip FROM route_ip_def r JOIN rout_dev_def d ON r.ref = d.dev_no "
                         "WHERE d.dev_name = 'R1' AND r.int_name = ?1",
                         {iface})
            .value_or("<none>");
    };
    struct Case {
        const char* mode_line;  // typed in global configuration: the mode the case starts in
        const char* mode;
        const char* line;
        const char* iface;
    } cases[] = {
        {"", "(config)#", "interface loopback 0", "loopback0"},
        {"interface serial0", "(config-if)#", "interface loopback 0", "loopback0"},
        {"interface serial0", "(config-if)#", "int loopback0", "loopback0"},
        {"interface serial0", "(config-if)#", "interface ethernet 0", "ethernet0"},
        {"interface serial1.1 point-to-point", "(config-subif)#", "interface loopback 0", "loopback0"},
        {"line vty 0 4", "(config-line)#", "interface loopback 0", "loopback0"},
        {"line console 0", "(config-line)#", "interface serial 1", "serial1"},
        {"router rip", "(config-router)#", "interface loopback 0", "loopback0"},
        {"router rip", "(config-router)#", "int e0", "ethernet0"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string what = std::string(c.mode) + " " + c.line;
        on("R1", "(config)#");
        type("interface serial0");
        const std::string serial0 = "10.0.0." + std::to_string(++n);
        type("ip address " + serial0 + " 255.255.255.0");
        ASSERT_EQ(address_of("serial0"), serial0) << what;
        on("R1", "(config)#");
        // An empty mode line means that the case starts in global configuration itself.
        if (*c.mode_line) type(c.mode_line);
        // Selects serial0 in both fields, since on has just reset the prefix. An address that
        // followed the old interface would then land on serial0 and fail the last check of the
        // round.
        if (std::string(c.mode) == "(config-if)#") {
            st.mode.current_interface = st.mode.config_prefix = "serial0";
        }
        ASSERT_EQ(st.mode.current_prompt, c.mode) << what;
        type(c.line);
        EXPECT_TRUE(st.line.cmd_found && st.line.cmd_accepted) << what;
        EXPECT_EQ(st.mode.current_prompt, "(config-if)#") << what;
        // The loopback is selected by its kind; its number is the router's one loopback.
        const std::string iface = c.iface;
        // rfind with position 0 tests whether the name starts with loopback. For loopback0 the
        // mode holds just "loopback"; for the others it holds the full name, such as serial1.
        EXPECT_EQ(st.mode.current_interface, iface.rfind("loopback", 0) == 0 ? "loopback" : iface) << what;
        const std::string next = "10.9." + std::to_string(n) + ".1";
        type("ip address " + next + " 255.255.255.0");
        EXPECT_EQ(address_of(c.iface), next) << what;
        EXPECT_EQ(address_of("serial0"), serial0) << what;
    }
    // The loopback is the router's own, made once.
    EXPECT_EQ(get_setting(app, "R1", "loopback_int"), "enable");
    // No such setting may exist at all: the interface line typed while serial0 was being
    // configured must not be stored under serial0's prefix.
    EXPECT_EQ(get_setting(app, "R1", "serial0_loopback_int"), std::nullopt);
    // Six of the nine cases select the loopback, yet only one row may result.
    EXPECT_EQ(app.db.scalar_int("SELECT count(*) FROM int_det WHERE int_name LIKE 'loopback%' AND ref = "
                                "(SELECT \"index\" FROM int_device WHERE dev_name = 'R1')"),
              1);
}

TEST_F(DefaultLab, DoShowReachesTheShowCommands) {
    auto& st = app.state;
    app.program_folder = test::program_dir();
    // Only the show handler is installed here; it passes the text on to the real show_commands.
    app.hooks.handlers.show_commands = [](App& a, const std::string& text) { show_commands(a, text); };
    type("en");
    type("conf t");
    type("int s1");
    ASSERT_EQ(st.mode.current_prompt, "(config-if)#");
    // The do prefix runs the show command from interface configuration and leaves both the prompt
    // and the selected interface as they were.
    type("do sh ver");
    EXPECT_TRUE(st.out.show_output_pending);
    EXPECT_FALSE(st.out.page_buffer.empty());
    EXPECT_EQ(st.mode.current_prompt, "(config-if)#");
    EXPECT_EQ(st.mode.current_interface, "serial1");
    // type does not empty the page buffer, so without these two lines the checks after show clock
    // could pass on the output of show version.
    st.out.page_buffer.clear();
    st.out.show_output_pending = false;
    type("do show clock");
    EXPECT_TRUE(st.out.show_output_pending);
    EXPECT_FALSE(st.out.page_buffer.empty());
}
