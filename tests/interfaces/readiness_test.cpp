// Link-layer readiness of ISDN and frame-relay interfaces.
#include "lab.h"

using namespace velmora;

namespace {

// Checks the l2_frame and l2_isdn flags that the route_ip, ospf_ip and eigrp_ip views show for an
// interface. A test changes the configuration, by typed commands or by SQL, then calls
// frame_l2_state_update or isdn_l2_state_update, and only then reads the flag with view; that
// order has to be kept for the flag to reflect the change. The ISDN tests first have to add an
// IsdnBri0 interface to R1.
class Readiness : public test::IfLab {};

TEST_F(Readiness, FrameRelayNeedsEncapsulationTypeAndMap) {
    interface("R1", "s0");
    ok("encapsulation frame-relay");
    frame_l2_state_update(app);
    // Encapsulation alone leaves the flag at 0; the map typed next is what completes it.
    EXPECT_EQ(view("route_ip", "R1", "serial0", "l2_frame"), "0");
    ok("frame-relay map ip 10.1.1.2 102 broadcast");
    frame_l2_state_update(app);
    for (auto v : {"route_ip", "ospf_ip", "eigrp_ip"}) EXPECT_EQ(view(v, "R1", "serial0", "l2_frame"), "1") << v;
    ok("encapsulation ppp");
    frame_l2_state_update(app);
    EXPECT_EQ(view("route_ip", "R1", "serial0", "l2_frame"), "0");
}

TEST_F(Readiness, SubinterfaceFlagGoesToItsOwnRows) {
    on("R1", "(config)#");
    ok("interface serial1.1 point-to-point");
    frame_l2_state_update(app);
    EXPECT_EQ(view("route_ip", "R1", "serial1.1", "l2_frame"), "0");
    // No map is typed for the point-to-point subinterface: encapsulation by itself takes its flag
    // from 0 to 1.
    ok("encapsulation frame-relay");
    frame_l2_state_update(app);
    EXPECT_EQ(view("ospf_ip", "R1", "serial1.1", "l2_frame"), "1");
    // The parent keeps 0, so the update may not write to serial1 when serial1.1 is the one
    // configured.
    EXPECT_EQ(view("route_ip", "R1", "serial1", "l2_frame"), "0");
}

TEST_F(Readiness, IsdnNeedsAllSix) {
    // The default lab has no ISDN interface: give R1 one.
    app.db.exec(R"(INSERT INTO int_det ("index", int_name, ref) SELECT 99, 'IsdnBri0', "index" FROM int_device WHERE dev_name = 'R1')");
    for (auto v : {"route_ip_def", "ospf_ip_def", "eigrp_ip_def"})
        app.db.exec(std::string("INSERT INTO ") + v + " (int_name, ref) SELECT 'IsdnBri0', dev_no FROM rout_dev_def WHERE dev_name = 'R1'");
    // isdn_l2_state_update is handed only app, with no interface name, so the mode is set as if
    // IsdnBri0 were being configured.
    app.state.mode.current_interface = "IsdnBri0";
    app.state.mode.current_prompt = "(config-if)#";
    // Four of the six conditions are columns of the interface row; the other two, the switch type
    // and the dialer-list type, are settings of the device.
    app.db.exec("UPDATE int_det SET encap_short = 'ppp', dailer_dest_ip = '10.0.0.2', d_group_num = '1', d_string = '5551234' "
                "WHERE int_name = 'IsdnBri0'");
    ASSERT_TRUE(set_setting(app, "R1", "isdn_switch_type", "basic-5ess")) << "no ISDN switch-type setting";
    ASSERT_TRUE(set_setting(app, "R1", "dlist_type", "PERMIT")) << "no dialer-list setting";
    isdn_l2_state_update(app);
    for (auto v : {"route_ip", "ospf_ip", "eigrp_ip"}) EXPECT_EQ(view(v, "R1", "IsdnBri0", "l2_isdn"), "1") << v;
    set_setting(app, "R1", "isdn_switch_type", "not set");
    isdn_l2_state_update(app);
    EXPECT_EQ(view("route_ip", "R1", "IsdnBri0", "l2_isdn"), "0");
    // The switch type is put back first, so that the upper-case PPP is the only condition that
    // fails. Case matters for encap_short, while the dialer-list type counts both as PERMIT here
    // and as permit in the typed test.
    set_setting(app, "R1", "isdn_switch_type", "basic-5ess");
    app.db.exec("UPDATE int_det SET encap_short = 'PPP' WHERE int_name = 'IsdnBri0'");
    isdn_l2_state_update(app);
    EXPECT_EQ(view("route_ip", "R1", "IsdnBri0", "l2_isdn"), "0");
}

}  // namespace

namespace {

// R1 with an ISDN interface, configured by typing.
class IsdnTyped : public test::IfLab {
protected:
    void SetUp() override {
        IfLab::SetUp();
        // The two kinds of table point at different parents: ref in int_det holds the index from
        // int_device, ref in the three _def tables holds dev_no from rout_dev_def.
        app.db.exec(R"(INSERT INTO int_det ("index", int_name, ref) SELECT 99, 'IsdnBri0', "index" FROM int_device WHERE dev_name = 'R1')");
        for (auto v : {"route_ip_def", "ospf_ip_def", "eigrp_ip_def"})
            app.db.exec(std::string("INSERT INTO ") + v +
                        " (int_name, ref) SELECT 'IsdnBri0', dev_no FROM rout_dev_def WHERE dev_name = 'R1'");
    }
};

TEST_F(IsdnTyped, DialerAndSwitchTypeMakeTheLinkReady) {
    on("R1", "(config)#");
    ok("isdn switch-type basic-5ess");
    ok("dialer-list 1 protocol ip permit");
    EXPECT_EQ(get_setting(app, "R1", "isdn_switch_type"), "basic-5ess");
    EXPECT_EQ(get_setting(app, "R1", "dlist_type"), "permit");
    ok("interface bri 0");
    ASSERT_EQ(app.state.mode.current_interface, "IsdnBri0");
    ok("encapsulation ppp");
    ok("dialer map ip 10.0.0.2");
    ok("dialer-group 1");
    isdn_l2_state_update(app);
    EXPECT_EQ(view("route_ip", "R1", "IsdnBri0", "l2_isdn"), "0");  // no dialer string yet
    ok("dialer string 5551234");
    ok("isdn spid1 0123456");
    EXPECT_EQ(int_det("R1", "IsdnBri0", "d_string"), "5551234");
    EXPECT_EQ(int_det("R1", "IsdnBri0", "dailer_dest_ip"), "10.0.0.2");
    EXPECT_EQ(int_det("R1", "IsdnBri0", "d_group_num"), "1");
    // The leading zero has to survive, so the number is kept as text.
    EXPECT_EQ(int_det("R1", "IsdnBri0", "isdn_spid1"), "0123456");
    isdn_l2_state_update(app);
    for (auto v : {"route_ip", "ospf_ip", "eigrp_ip"}) EXPECT_EQ(view(v, "R1", "IsdnBri0", "l2_isdn"), "1") << v;

    on("R1", "(config)#");
    ok("dialer-list 1 protocol ip deny");
    // dialer-list is typed in global configuration, so the interface is made current again by hand
    // before the update.
    app.state.mode.current_interface = "IsdnBri0";
    app.state.mode.current_prompt = "(config-if)#";
    isdn_l2_state_update(app);
    EXPECT_EQ(view("route_ip", "R1", "IsdnBri0", "l2_isdn"), "0");
}

}  // namespace
