/*
 * Sends show texts through the fixture's show helper and checks what answers them: an arm set in
 * hooks_, or a template section put in place by write_templates. Arms made by record note their
 * tag and argument in calls_ and print the tag, so a test can check both the choice and the
 * printed lines. Where the choice depends on the device or the current interface, app_.state is
 * set before the show. The last tests cover the point where paging starts, write terminal, and a
 * show that throws.
 */
#include "show_fixture.h"

namespace velmora::test {
namespace {

// GoogleTest builds a new object for every TEST_F, so calls_ starts empty in each test; within one
// test the calls pile up until they are cleared.
class Dispatcher : public ShowFixture {
protected:
    // An arm that records the text it was called with and prints one line.
    ShowHooks::Arm record(const std::string& tag) {
        // The tag is copied because the arm outlives this call. The fixture is held by its bare
        // this pointer, so an arm must not run after the test object is gone.
        return [this, tag](App&, ShowRun& run) {
            calls_.push_back(tag + ":" + run.argument_text);
            run.scratch.open();
            run.scratch.print(tag);
        };
    }
    // In call order: tag:argument from the recorded arms, or the plain text that other arms push.
    std::vector<std::string> calls_;
};

TEST_F(Dispatcher, ArmsOfOtherPartsAreCalledByTheirText) {
    hooks_.ip_route = record("route");
    // This arm keeps the whole text instead of the argument and prints nothing, so the check below
    // is on calls_ and not on lines().
    hooks_.ipv6_rip = [this](App&, ShowRun& run) { calls_.push_back(run.text); };
    hooks_.running_config_switch = record("run-2970");
    show("show Router ip route");
    EXPECT_EQ(lines(), std::vector<std::string>{"route"});
    EXPECT_TRUE(app_.state.out.show_output_pending);

    // The ipv6 shows, in whatever letter case the word was typed.
    show("show Router ipv6 protocols", "show IPv6 protocols", {"show", "ipv6", "protocols"});
    EXPECT_EQ(calls_.back(), "show Router ipv6 protocols");

    // Only the 2970G-24T has its own running configuration builder.
    write_templates("show Switch running-config\nhostname $hostname\n\n");
    app_.state.device.current_device = "Sw1";
    app_.state.device.device_kind = kSwitch;
    show("show Switch running-config");
    EXPECT_EQ(lines(), std::vector<std::string>{"hostname Sw1"});
    // The state and the template stay as they were and only the stored category changes, so the
    // second show proves that the model is looked up when the show runs.
    exec("UPDATE device SET Dev_cat = '2970G-24T' WHERE Device_Name = 'Sw1'");
    show("show Switch running-config");
    EXPECT_EQ(lines(), std::vector<std::string>{"run-2970"});
}

TEST_F(Dispatcher, ControllerShowTakesTheTypedWords) {
    hooks_.controllers = record("ctl");
    // The argument is what follows the controllers word, with the interface name spelled out and
    // the unit set apart: s1 becomes serial 1, and nothing typed becomes an empty text.
    struct Case {
        std::string typed, argument;
    } cases[] = {{"show controllers serial 0", "serial 0"},
                 {"sh contr serial0", "serial 0"},
                 {"sh contr s 1", "serial 1"},
                 {"sh contr s1", "serial 1"},
                 {"show controllers", ""}};
    for (const auto& c : cases) {
        // Without this the second case would find two calls and fail the size check.
        calls_.clear();
        // The text and the word list are the same for every case, so the differing arguments can
        // only come from what was typed.
        show("show Router controller", c.typed, {"show", "controller", "serial"});
        ASSERT_EQ(calls_.size(), 1u) << c.typed;
        EXPECT_EQ(calls_[0], "ctl:" + c.argument);
    }
}

TEST_F(Dispatcher, SwitchportShowTakesThePortTypedSeparatelyOrJoined) {
    app_.state.device.current_device = "Sw1";
    app_.state.device.device_kind = kSwitch;
    // The section title has port_num where the port belongs, and the bare $ in the body is where
    // the port comes out in its short form.
    write_templates("show Switch interfaces FastEthernet port_num switchport\nName: $\n\n");
    // The empty word keeps the port's place in the list; the port itself, 0/1, stands in the typed
    // text alone.
    show("show Switch interfaces FastEthernet switchport", "show interfaces fastethernet 0/1 switchport",
         {"show", "interfaces", "FastEthernet", "", "switchport"});
    EXPECT_EQ(lines(), std::vector<std::string>{"Name: Fa0/1"});
    // In these two the port is joined to the name, once short and once in full. The two-digit 12
    // shows that the whole number after the slash is kept.
    for (const auto& typed : {"sh int fa0/12 sw", "sh int FastEthernet0/12 switchport"}) {
        show("show Switch interfaces FastEthernet switchport", typed,
             {"show", "interfaces", "FastEthernet", "", "switchport"});
        EXPECT_EQ(lines(), std::vector<std::string>{"Name: Fa0/12"}) << typed;
    }
}

TEST_F(Dispatcher, SpanningTreeForms) {
    hooks_.stp_compute_topology = [this](App&, ShowRun&) { calls_.push_back("compute"); };
    hooks_.spanning_tree_vlan = record("vlan");
    app_.state.device.device_kind = kSwitch;
    show("show Switch spanning-tree vlan", "show spanning-tree vlan 5", {"show", "spanning-tree", "vlan"});
    // The topology must be computed before the vlan arm prints. The arm gets no argument for this
    // form, although 5 was typed.
    EXPECT_EQ(calls_, (std::vector<std::string>{"compute", "vlan:"}));
    EXPECT_EQ(lines(), std::vector<std::string>{"vlan"});

    show("show Switch spanning-tree interface FastEthernet", "show spanning-tree interface fastethernet 0/1",
         {"show", "spanning-tree", "interface", "FastEthernet"});
    // No line is printed here, yet output counts as pending, so an empty result does not mean that
    // no show ran.
    EXPECT_TRUE(lines().empty());
    EXPECT_TRUE(app_.state.out.show_output_pending);
}

TEST_F(Dispatcher, LoopbackNameAndItsTwoEndings) {
    write_templates("show Router interfaces loopback\n$hostname loopback is up\n\n");
    // The number is kept apart from the name. The show joins them, loopback and 3 giving
    // loopback3, and leaves the joined name in the mode state.
    app_.state.mode.current_interface = "loopback";
    app_.state.mode.loopback_number = 3;
    show("show Router interfaces loopback");
    EXPECT_EQ(app_.state.mode.current_interface, "loopback3");
    EXPECT_EQ(lines(), std::vector<std::string>{"R1 loopback is up"});

    // The other ending: this arm fills page_buffer itself and returns true, so the template line
    // is not printed and nothing is marked as pending.
    hooks_.interfaces_loopback = [](App& app, ShowRun&) {
        app.state.out.page_buffer = "Loopback Interface\r\n";
        return true;
    };
    show("show Router interfaces loopback");
    EXPECT_EQ(app_.state.out.page_buffer, "Loopback Interface\r\n");
    EXPECT_FALSE(app_.state.out.show_output_pending);
}

TEST_F(Dispatcher, SerialInterfaceShowListsSubinterfacesBeforeTheTemplate) {
    // Both sections serve the same command; the framerelay one is taken once the interface's
    // encap_short says framerelay.
    write_templates(
        "show Router interfaces serial\n$int_name\n\n"
        "show Router interfaces serial framerelay\nframe relay serial\n\n");
    add_interface(1, 1, "serial0", "10.1.1.1", "255.255.255.0");
    add_interface(1, 2, "serial1");
    // ref is the interface number, so all three rows hang on serial0. The NA row is a map of the
    // main interface and not a subinterface, so its DLCI 300 must not show up in the list.
    exec(
        "INSERT INTO frame_map (subint_num, subint_ip, subint_mask, dlci_num, ref, shutdown, description) "
        "VALUES ('1', '10.2.2.1', '255.255.255.252', 102, 1, 1, 'to R2'), ('2', 'UA', 'UA', 0, 1, 0, 'UA'), "
        "('NA', 'NA', 'NA', 300, 1, 1, 'UA')");
    exec("UPDATE int_det SET shutdown = 'up' WHERE int_name = 'serial0'");  // no shutdown was given
    app_.state.mode.current_interface = "serial0";
    show("show Router interfaces serial", "show interfaces serial 0", {"show", "interfaces", "serial"});
    // In frame_map a shutdown of 1 prints as no shut and 0 as shutdown. UA, and a DLCI of 0, print
    // as Unassigned.
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "interface serial0", "ip address 10.1.1.1", "encapsulation frame-relay", "no shut", "!",
                           "interface serial0.1 Point-to-Point", "description to R2",
                           "ip address 10.2.2.1 mask address 255.255.255.252", "frame-relay interface-dlci 102",
                           "no shut", "!", "interface serial0.2 Point-to-Point", "description Unassigned",
                           "ip address Unassigned mask address Unassigned", "frame-relay interface-dlci Unassigned",
                           "shutdown", "!"}));  // the template's $int_name is dropped: the subinterface mark is set
    // The main interface's block says the state it is in.
    exec("UPDATE int_det SET shutdown = 'down' WHERE int_name = 'serial0'");
    show("show Router interfaces serial", "show interfaces serial 0", {"show", "interfaces", "serial"});
    ASSERT_GT(lines().size(), 3u);
    EXPECT_EQ(lines()[3], "shutdown");

    // serial1 has no subinterface rows, so here the template's $int_name does reach the output.
    app_.state.mode.current_interface = "serial1";
    show("show Router interfaces serial", "show interfaces serial 1", {"show", "interfaces", "serial"});
    EXPECT_EQ(lines(), std::vector<std::string>{"serial1"});
    exec("UPDATE int_det SET encap_short = 'framerelay' WHERE int_name = 'serial1'");
    show("show Router interfaces serial", "show interfaces serial 1", {"show", "interfaces", "serial"});
    EXPECT_EQ(lines(), std::vector<std::string>{"frame relay serial"});
}

TEST_F(Dispatcher, TwentyLinesArePagedNineteenAreNot) {
    for (int n : {19, 20}) {
        // The newline added after the loop makes the empty line that ends the section, so n lines
        // are expected and not n + 1.
        std::string t = "show Router long\n";
        for (int i = 0; i < n; ++i) t += "line " + std::to_string(i) + "\n";
        write_templates(t + "\n");
        show("show Router long");
        EXPECT_EQ(lines().size(), static_cast<std::size_t>(n));
        EXPECT_EQ(app_.state.out.paging_active, n == 20);
    }
}

// write terminal and show running-config name one configuration.
TEST_F(Dispatcher, WriteTerminalPrintsTheRunningConfiguration) {
    // The write terminal section is there to be passed over: its old text must appear for neither
    // kind of device.
    write_templates("write terminal\nold text\n\nshow Switch running-config\nhostname $hostname\n\n");
    hooks_.running_config_router = [](App&, ShowRun& run) {
        run.scratch.open();
        run.scratch.print("router text");
    };
    show("write terminal");
    EXPECT_EQ(lines(), std::vector<std::string>{"router text"});
    // Only the kind changes, so the switch template still fills in R1 as the hostname.
    app_.state.device.device_kind = kSwitch;
    show("write terminal");
    EXPECT_EQ(lines(), std::vector<std::string>{"hostname R1"});
}

// A show that fails half way leaves no output behind: the error goes on to
// the line's edge, which rolls the line back and answers it.
TEST_F(Dispatcher, FailingShowThrowsToTheLineEdge) {
    // The brief show reads int_det, so its query throws while the show is running.
    exec("DROP TABLE int_det");
    EXPECT_THROW(show("show Router ip interface brief"), DbError);
    EXPECT_TRUE(app_.state.out.page_buffer.empty());
    EXPECT_FALSE(app_.state.out.show_output_pending);
}

}  // namespace
}  // namespace velmora::test
