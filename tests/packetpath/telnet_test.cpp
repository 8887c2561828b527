// Traceroute, telnet, resume and the session shows typed on the shipped
// default lab, and one whole console session through the headless driver.
#include <gtest/gtest.h>

#include "lab.h"
#include "networkfiles/loaders.h"
#include "packetpath/packetpath.h"

namespace velmora::test {
namespace {

const std::string kUnrecognized = "% Unrecognized host or address, or protocol not running.";

std::string lines(const std::vector<std::string>& addresses, const std::vector<std::string>& closing = {}) {
    std::string out;
    for (const auto& a : addresses) out += trace_header() + trace_address_line(a);
    for (const auto& a : closing) out += trace_header() + trace_closing_line(a);
    return out;
}

class TelnetLab : public DefaultLab {
protected:
    std::string setting(const std::string& device, const std::string& name) {
        return get_setting(app, device, name).value_or("<none>");
    }
    std::string show(const std::string& line) {
        app.state.out.page_buffer.clear();
        type(line);
        return app.state.out.page_buffer;
    }
    // A vty password on each device, as `password` in its line vty mode sets it.
    void vty_passwords(std::initializer_list<const char*> devices) {
        for (const char* d : devices) set_setting(app, d, "linevty_pass", "lab7");
    }
    // RIP on every interface of a device, as its network statements mark it.
    void rip_on(const std::string& device) {
        app.db.exec("UPDATE route_ip_def SET nw_protocol = 'r' WHERE ref = "
                    "(SELECT dev_no FROM rout_dev_def WHERE dev_name = ?1)",
                    {device});
    }
};

TEST_F(TelnetLab, TraceroutesFromARouter) {
    EXPECT_EQ(type("traceroute 10.1.1.2"), lines({"10.1.1.1", "10.1.1.2"}));
    EXPECT_TRUE(app.state.path.reachable);
    EXPECT_EQ(type("traceroute R2"), lines({"10.1.1.1", "10.1.1.2"}));
    EXPECT_EQ(type("traceroute 10.1.1.1"), lines({}, {"10.1.1.1"}));
    EXPECT_EQ(type("traceroute 10.9.9.9"), "\r\nTrying 10.9.9.9\r\n% Destination unreachable; gateway or host down");
    EXPECT_FALSE(app.state.path.reachable);
    EXPECT_EQ(type("traceroute R7"), "\r\nTrying R7\r\n% Destination unreachable; gateway or host down");
    // Beyond R2 over R1's static route, with R3's route back: every router passed.
    config("R1", "ip route 10.2.2.0 255.255.255.0 10.1.1.2");
    on("R1", "#");
    EXPECT_EQ(type("traceroute 10.2.2.2"), "\r\nTrying 10.2.2.2\r\n% Destination unreachable; gateway or host down");
    config("R3", "ip route 10.1.1.0 255.255.255.0 10.2.2.1");
    on("R1", "#");
    EXPECT_EQ(type("traceroute 10.2.2.2"), lines({"10.1.1.1", "10.1.1.2", "10.2.2.1", "10.2.2.2"}));
    EXPECT_EQ(type("traceroute R3"), lines({"10.1.1.1", "10.1.1.2", "10.2.2.1", "10.2.2.2"}));
    EXPECT_EQ(app.state.path.path_start_device, "");
    EXPECT_EQ(app.state.path.source_device, "");
}

TEST_F(TelnetLab, TracerouteFromAHostStartsWithThePingOfItsGateway) {
    lan();
    rip_on("R1");
    rip_on("R2");  // R2 learns the way back to the host's LAN
    on("WS1", ":");
    const std::string ping = ping_success_reply("192.168.1.1") + "\r\n\r\n";
    const std::string out = type("traceroute R2");
    ASSERT_EQ(out.rfind(ping, 0), 0u) << out;
    EXPECT_NE(out.find(trace_address_line("10.1.1.2")), std::string::npos) << out;
    EXPECT_EQ(out.substr(out.size() - 2), "\r\n");
    // The host's own gateway answers for itself: no ping block.
    EXPECT_EQ(type("traceroute 192.168.1.1"), lines({}, {"192.168.1.1"}));
}

TEST_F(TelnetLab, TelnetOpensNumberedSessions) {
    lan();
    vty_passwords({"R1", "R2", "R3"});
    config("R1", "ip route 10.2.2.0 255.255.255.0 10.1.1.2");
    config("R3", "ip route 10.1.1.0 255.255.255.0 10.2.2.1");
    on("R1", "#");
    type("telnet R2");
    EXPECT_EQ(app.state.device.current_device, "R2");
    EXPECT_EQ(app.state.device.current_hostname, "R2");
    EXPECT_EQ(app.state.mode.current_prompt, ">");
    EXPECT_EQ(app.state.device.home_device, "R1");
    EXPECT_TRUE(app.state.pw.login_password_pending);
    EXPECT_EQ(setting("R2", "telnetsession_id"), "1");
    EXPECT_EQ(setting("R1", "telneted_host1"), "R2");

    // Back home and again: the number and the slot stay.
    on("R1", "#");
    type("telnet 10.1.1.2");
    EXPECT_EQ(app.state.device.current_device, "R2");
    EXPECT_EQ(setting("R2", "telnetsession_id"), "1");
    EXPECT_EQ(setting("R1", "telneted_host2"), "nill");

    // A host on R1's LAN: through its gateway, the session on the host.
    on("R1", "#");
    type("telnet 192.168.1.10");
    EXPECT_EQ(app.state.device.current_device, "WS1");
    EXPECT_EQ(app.state.mode.current_prompt, ":");
    EXPECT_EQ(setting("WS1", "telnetsession_id"), "2");
    // From the host on to a router: user mode there.
    type("telnet 10.1.1.1");
    EXPECT_EQ(app.state.device.current_device, "R1");
    EXPECT_EQ(app.state.mode.current_prompt, ">");
    EXPECT_EQ(app.state.device.home_device, "WS1");
    EXPECT_EQ(setting("WS1", "telneted_host1"), "R1");

    // R1's own address: a session to itself. Its slots then hold R2, WS1, R3;
    // a fourth target still opens its session but gets no slot.
    on("R1", "#");
    type("telnet R3");
    EXPECT_EQ(app.state.device.current_device, "R3");
    on("R1", "#");
    type("telnet 10.1.1.1");
    EXPECT_EQ(app.state.device.current_device, "R1");
    EXPECT_EQ(setting("R1", "telnetsession_id"), "3");
    EXPECT_EQ(setting("R3", "telnetsession_id"), "4");
    EXPECT_EQ(setting("R1", "telneted_host1"), "R2");
    EXPECT_EQ(setting("R1", "telneted_host2"), "WS1");
    EXPECT_EQ(setting("R1", "telneted_host3"), "R3");
}

TEST_F(TelnetLab, FailuresKeepTheConsoleAndWriteNothing) {
    struct Case {
        const char* device;
        const char* prompt;
        const char* line;
    };
    lan();
    for (const Case& c : {Case{"R1", ">", "telnet 10.9.9.9"}, Case{"R1", "#", "telnet 10.2.2.2"},
                          Case{"R1", "#", "telnet R7"}, Case{"R1", "#", "telnet 10.1.1"},
                          Case{"WS1", ":", "telnet 10.2.2.1"}, Case{"2950", "#", "telnet 10.1.1.2"}}) {
        on(c.device, c.prompt);
        EXPECT_EQ(type(c.line), kUnrecognized) << c.line;
        EXPECT_EQ(app.state.device.current_device, c.device) << c.line;
        EXPECT_EQ(app.state.mode.current_prompt, c.prompt) << c.line;
        EXPECT_FALSE(app.state.path.reachable);
    }
    EXPECT_EQ(app.db.scalar_int("SELECT count(*) FROM routervariables_def WHERE Config_Variable = 'telnetsession_id' "
                                "AND (R1 <> 'nill' OR R2 <> 'nill' OR R3 <> 'nill')"),
              0);
}

TEST_F(TelnetLab, VtyPasswordIsArmed) {
    config("R2", "line vty 0 4");
    app.state.mode.current_prompt = "(config-line)#";
    type("password lab7");
    ASSERT_EQ(setting("R2", "linevty_pass"), "lab7");
    on("R1", "#");
    type("telnet R2");
    EXPECT_EQ(app.state.device.current_device, "R2");
    EXPECT_EQ(app.state.mode.current_prompt, ">");
    EXPECT_TRUE(app.state.pw.login_password_pending);
    EXPECT_TRUE(app.state.pw.telnet_password_prompt);
    EXPECT_EQ(app.state.pw.expected_password, "lab7");
    EXPECT_EQ(app.state.out.start_prompt, "password:");
    // The session remembers where it was opened from, at which privilege.
    ASSERT_EQ(app.state.device.telnet_origins.size(), 1u);
    const auto& o = app.state.device.telnet_origins.back();
    EXPECT_EQ(o.device, "R1");
    EXPECT_EQ(o.prompt, "#");
    EXPECT_EQ(o.target, "R2");
    EXPECT_EQ(o.name, "R2");
}

// A router or switch whose vty lines have no password refuses the
// connection: the console stays, and no session number or slot is written.
// A host has no vty lines to refuse with.
TEST_F(TelnetLab, VtyWithoutPasswordRefusesTheConnection) {
    const std::string refused = "% Password required, but none set\r\n\r\n[Connection to R2 closed by foreign host]";
    struct Case {
        const char* from;
        const char* prompt;
        const char* line;
        const char* reply;
        const char* device;  // where the console is after the line
    } cases[] = {
        {"R1", "#", "telnet R2", refused.c_str(), "R1"},
        {"R1", ">", "telnet 10.1.1.2", refused.c_str(), "R1"},
        {"R1", "(config-if)#", "do telnet R2", refused.c_str(), "R1"},
        {"R1", "#", "telnet 10.1.1.1", "% Password required, but none set\r\n\r\n[Connection to R1 closed by foreign host]",
         "R1"},
        {"R1", "#", "telnet 192.168.1.10", "", "WS1"},
    };
    lan();
    for (const Case& c : cases) {
        on(c.from, c.prompt);
        app.state.device.telnet_origins.clear();
        EXPECT_EQ(type(c.line), c.reply) << c.line;
        EXPECT_EQ(app.state.device.current_device, c.device) << c.line;
        if (std::string(c.device) == c.from) {
            EXPECT_EQ(app.state.mode.current_prompt, c.prompt) << c.line;
            EXPECT_TRUE(app.state.device.telnet_origins.empty()) << c.line;
            EXPECT_FALSE(app.state.pw.login_password_pending) << c.line;
        }
    }
    EXPECT_EQ(setting("R2", "telnetsession_id"), "nill");
    EXPECT_EQ(setting("R1", "telnetsession_id"), "nill");
    EXPECT_EQ(setting("R1", "telneted_host1"), "WS1");
    EXPECT_EQ(setting("R1", "telneted_host2"), "nill");
}

TEST_F(TelnetLab, ResumeByNumberOrHostnameOfASession) {
    vty_passwords({"R2"});
    type("telnet R2");
    on("R1", "#");
    for (const char* line : {"resume 1", "resume R2"}) {
        on("R1", "#");
        type(line);
        EXPECT_EQ(app.state.device.current_device, "R2") << line;
        EXPECT_EQ(app.state.mode.current_prompt, ">") << line;
    }
    // No session on R3, none numbered 7: the console stays.
    for (const char* line : {"resume R3", "resume 7", "resume nill"}) {
        on("R1", "#");
        type(line);
        EXPECT_EQ(app.state.device.current_device, "R1") << line;
        EXPECT_EQ(app.state.mode.current_prompt, "#") << line;
    }
}

TEST_F(TelnetLab, SessionShowsAndDisconnect) {
    const std::string header = "Conn   Host      Address        Byte  Idle  Conn Name \r\n";
    const std::string users = "Line         User      Host(s)    Idle        Location\r\n";
    EXPECT_EQ(show("show users"), users);
    vty_passwords({"R2"});
    type("telnet R2");
    EXPECT_EQ(show("show users"), users + "*2 vty 0     R1        idle       00:00:00    10.1.1.1\r\n");
    on("R1", "#");
    EXPECT_EQ(show("show sessions"), header + "1      R2        10.1.1.2       0     0     R2\r\n");
    EXPECT_EQ(show("show users"), users);

    type("disconnect 1");
    EXPECT_EQ(get_setting(app, "R2", "telnetsession_id"), "nill");
    EXPECT_EQ(show("show sessions"), header);
    type("resume 1");
    EXPECT_EQ(app.state.device.current_device, "R1");
}

TEST_F(TelnetLab, DoTelnetLeavesTheConfigurationModeBehind) {
    vty_passwords({"R2"});
    on("R1", "(config-if)#");
    app.state.mode.current_interface = "serial0";
    app.state.mode.config_prefix = "serial0";
    type("do telnet R2");
    EXPECT_EQ(app.state.device.current_device, "R2");
    EXPECT_EQ(app.state.mode.current_prompt, ">");
    // Back there, the console is privileged.
    EXPECT_EQ(app.state.device.telnet_origins.back().prompt, "#");
    EXPECT_EQ(app.state.mode.config_prefix, "nill");
    // A do line that stays on the device keeps its mode.
    on("R1", "(config-if)#");
    type("do telnet 10.9.9.9");
    EXPECT_EQ(app.state.device.current_device, "R1");
    EXPECT_EQ(app.state.mode.current_prompt, "(config-if)#");
}

// The ring of the shipped frame-relay lab, RIP on every link.
TEST_F(TelnetLab, TracerouteAroundTheRing) {
    open_exported_file(app, program_dir() / "frnet.exp");
    const char* devices[] = {"R1", "R2", "R3", "R4", "R5", "R6"};
    for (const char* device : devices) {
        on(device, "(config)#");
        for (const char* i : {"serial0", "serial1"}) {
            type(std::string("interface ") + i);
            type("no shutdown");
            // The DCE ends of the ring's cables give the clock.
            if (std::string(i) == (std::string(device) == "R1" ? "serial0" : "serial1")) type("clock rate 64000");
            app.state.mode.current_prompt = "(config)#";
        }
    }
    app.db.exec("UPDATE route_ip SET nw_protocol = 'r' WHERE ip <> 'UA'");
    on("R1", "#");
    // R1's neighbour across its own link: one hop, not the way round.
    EXPECT_EQ(type("traceroute 10.1.16.1"), lines({"10.1.16.2", "10.1.16.1"}));
    // R4's address towards R5: R5 is two hops away by R6, R4 three by R2.
    const std::string over_r6 = type("traceroute 10.1.45.1");
    EXPECT_EQ(over_r6.find(trace_address_line("10.1.12.1")), std::string::npos) << over_r6;
    EXPECT_NE(over_r6.find(trace_address_line("10.1.16.2")), std::string::npos) << over_r6;

    on("R6", "(config)#");
    for (const char* i : {"serial0", "serial1"}) {
        type(std::string("interface ") + i);
        type("shutdown");
        app.state.mode.current_prompt = "(config)#";
    }
    on("R1", "#");
    const std::string over_r2 = type("traceroute 10.1.45.1");
    EXPECT_EQ(over_r2.find(trace_address_line("10.1.16.2")), std::string::npos) << over_r2;
    EXPECT_NE(over_r2.find(trace_address_line("10.1.23.2")), std::string::npos) << over_r2;
    EXPECT_NE(over_r2.find(trace_address_line("10.1.34.2")), std::string::npos) << over_r2;
}

// A whole session through the console: a refused telnet, the vty password,
// enable refused where no enable password is set, escape, resume, exit, and
// three wrong passwords.
TEST(TelnetConsole, SessionWithPasswordEscapeResumeAndExit) {
    TempEnv env;
    const fs::path three = data_source_dir().parent_path() / "tests" / "networkfiles" / "files" / "three.exp";
    const std::string keys =
        "\nen\ntelnet R2\n{Device R2}\nen\nconf t\nline vty 0 4\npassword lab7\nend\n{Device R1}\nen\n"
        "telnet R2\nlab\nlab7\nen\n{Ctrl+^}xshow sessions\nresume 1\nshow users\nexit\nshow sessions\n"
        "telnet R2\nx\ny\nz\nshow sessions\n{Ctrl+^}xresume PC1\ntelnet 10.9.9.9\n";
    auto r = run_process(program_dir() / "velmora-replay", {"--open", three.string()}, keys);
    ASSERT_EQ(r.status, 0) << r.err;
    // A command without a reply of its own is followed by an empty line;
    // typed password characters show as stars.
    const std::string want =
        "R1>en\n"
        "R1#telnet R2\n"
        "% Password required, but none set\n"
        "\n"
        "[Connection to R2 closed by foreign host]\n"
        "R1#\n"
        "R2>\n"
        "R2>en\n"
        "R2#configure t\n"
        "Enter configuration commands, one per line.  End with CNTL/Z.\n"
        "R2(config)#line vty 0 4\n"
        "\n"
        "R2(config-line)#password lab7\n"
        "\n"
        "R2(config-line)#end\n"
        "R2#\n"
        "R1>\n"
        "R1>en\n"
        "R1#telnet R2\n"
        "\n"
        "password:***\n"
        "wrong Password\n"
        "password:****\n"
        "R2>en\n"
        "% No password set\n"
        "R2>\n"
        "R1#show sessions\n"
        "\n"
        "\n"
        "Conn   Host      Address        Byte  Idle  Conn Name \n"
        "1      R2        10.0.0.2       0     0     R2\n"
        "R1#resume 1\n"
        "R2>show users\n"
        "\n"
        "Line         User      Host(s)    Idle        Location\n"
        "*2 vty 0     R1        idle       00:00:00    10.0.0.1\n"
        "R2>exit\n"
        "\n"
        "[Connection to R2 closed by foreign host]\n"
        "R1#show sessions\n"
        "\n"
        "Conn   Host      Address        Byte  Idle  Conn Name \n"
        "R1#telnet R2\n"
        "\n"
        "password:*\n"
        "wrong Password\n"
        "password:*\n"
        "wrong Password\n"
        "password:*\n"
        "% Bad passwords\n"
        "\n"
        "[Connection to R2 closed by foreign host]\n"
        "R1#show sessions\n"
        "\n"
        "Conn   Host      Address        Byte  Idle  Conn Name \n"
        "R1#resume PC1\n"
        "Command Not Found\n"
        "R1#telnet 10.9.9.9\n"
        "% Unrecognized host or address, or protocol not running.\n"
        "R1#\n";
    ASSERT_GE(r.out.size(), want.size()) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - want.size()), want) << r.out;
}

}  // namespace
}  // namespace velmora::test
