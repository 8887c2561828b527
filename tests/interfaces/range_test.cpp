// Interface ranges of the switch.
#include "common/text.h"
#include "lab.h"

using namespace velmora;

namespace {

// Runs the interface range command on the 2950 both as typed lines, checked through ok and type,
// and by direct calls to cmd_interface_range with hand-built LineWords. Either way the result
// lands in app.state.mode, as range_first, range_last and range_interfaces, and the tests read it
// back there or from the per-port trunk settings. SetUp leaves the switch in global configuration,
// where the range command is typed.
class Range : public test::IfLab {
protected:
    void SetUp() override {
        IfLab::SetUp();
        on("2950", "(config)#");
    }
};

TEST_F(Range, MembersTakeThePortCommands) {
    ok("interface range fastethernet 0/1 - 4");
    ASSERT_EQ(app.state.mode.current_prompt, "(config-if-range)#");
    EXPECT_EQ(app.state.mode.range_first, 1);
    EXPECT_EQ(app.state.mode.range_last, 4);
    // The list is indexed by port number, not by position in the range: element 3 is
    // fastethernet0/3 because 3 is the port.
    EXPECT_EQ(app.state.mode.range_interfaces[3], "fastethernet0/3");
    ok("switchport mode trunk");
    for (int p = 1; p <= 4; ++p)
        EXPECT_EQ(get_setting(app, "2950", "FastEthernet0/" + std::to_string(p) + "_trunk_opmode"), "trunk") << p;
    EXPECT_NE(get_setting(app, "2950", "FastEthernet0/5_trunk_opmode"), "trunk");
}

TEST_F(Range, MembersAreForgottenOutsideTheRangeMode) {
    auto& st = app.state;
    st.line.command_line = "interface range fastethernet 0/20 - 24";
    // The word list stops at fastethernet, so a direct call can take the port numbers only from
    // the split line.
    st.line.command_words = {"interface", "range", "fastethernet"};
    cmd_interface_range(app, LineWords{split_blank(st.line.command_line), st.line.command_words});
    ASSERT_EQ(st.mode.range_interfaces[24], "fastethernet0/24");
    on("2950", "(config)#");
    ok("interface fastethernet 0/5");
    // Starts at 1, as ports do, and runs over the whole list: a name left in 20 to 24 by the
    // earlier range would fail here.
    for (int p = 1; p < static_cast<int>(st.mode.range_interfaces.size()); ++p)
        EXPECT_TRUE(st.mode.range_interfaces[static_cast<std::size_t>(p)] == "nill") << p;
}

TEST_F(Range, TypedWithTheNumberAttached) {
    ok("interface range fastethernet0/2 - 3");
    ASSERT_EQ(app.state.mode.current_prompt, "(config-if-range)#");
    EXPECT_EQ(app.state.mode.range_first, 2);
    EXPECT_EQ(app.state.mode.range_last, 3);
    ok("switchport mode access");
    EXPECT_EQ(get_setting(app, "2950", "FastEthernet0/2_trunk_opmode"), "access");
    EXPECT_EQ(get_setting(app, "2950", "FastEthernet0/3_trunk_opmode"), "access");
}

TEST_F(Range, Bounds) {
    auto& st = app.state;
    auto range = [&](const std::string& line) {
        st.line.command_line = line;
        st.line.command_words = {"interface", "range", "fastethernet"};
        // Set before each call, so that a false cmd_found or an unchanged prompt afterwards is the
        // work of this call and not a leftover.
        st.line.cmd_found = true;
        st.mode.current_prompt = "(config)#";
        cmd_interface_range(app, LineWords{split_blank(line), st.line.command_words});
    };
    // The slot typed is not used: members carry slot 0.
    range("interface range fastethernet 1/2 - 3");
    EXPECT_TRUE(st.line.cmd_found);
    EXPECT_EQ(st.mode.range_interfaces[2], "fastethernet0/2");
    // A 24-port switch's last ports fit.
    range("interface range fastethernet 0/20 - 24");
    EXPECT_EQ(st.mode.range_interfaces[24], "fastethernet0/24");
    // A first port above the last fills nothing.
    st.mode.range_interfaces[7] = "";
    // Element 7 was emptied to "" rather than "nill", so the check below also shows that the call
    // does not reset it.
    range("interface range fastethernet 0/7 - 2");
    EXPECT_EQ(st.mode.range_first, 7);
    EXPECT_EQ(st.mode.range_last, 2);
    EXPECT_EQ(st.mode.range_interfaces[7], "");
    // A port the list cannot hold, or no number, is refused and the mode stays.
    for (const char* line : {"interface range fastethernet 0/1 - 49", "interface range fastethernet 0/x - 4",
                             "interface range fastethernet 0/1 - 99999999999", "interface range fastethernet"}) {
        range(line);
        EXPECT_FALSE(st.line.cmd_found) << line;
        EXPECT_EQ(st.mode.current_prompt, "(config)#") << line;
    }
    // Typed: the device's placeholder rules already keep to its ports.
    on("2950", "(config)#");
    EXPECT_EQ(type("interface range fastethernet 0/1 - 30"), "Command Not Found");
}

}  // namespace
