// Links: the interfaces offered, both ends' rows, Frame Relay subinterfaces
// and their shared line, the pending link and its refusals, label places.
#include "fixture.h"

namespace velmora::test {
namespace {

class Links : public DesignTest {
protected:
    void SetUp() override {
        DesignTest::SetUp();
        place("2501", 100, 100, "R1");
        place("2501", 300, 100, "R2");
        place("2950", 100, 300, "SW1");
    }
};

TEST_F(Links, PlainLinksWriteBothEnds) {
    link("Serial", "R1", "Serial0", "R2", "Serial1", kDte, kDce);
    link("Ethernet", "R1", "Ethernet0", "SW1", "FastEthernet0/3", kDce, kDce);
    EXPECT_EQ(rows(R"(SELECT hostname, interfacetype, connected, todevice, tointerface, lineno, conn_type FROM ip
                      WHERE connected = 1 ORDER BY hostname, interfacetype)"),
              "R1|Ethernet0|1|SW1|FastEthernet0/3|2|DTE (Data Terminal Equipment)\n"
              "R1|Serial0|1|R2|Serial1|1|DTE (Data Terminal Equipment)\n"
              "R2|Serial1|1|R1|Serial0|1|DCE (Data Circuit-Terminating Equipment)\n"
              "SW1|FastEthernet0/3|1|R1|Ethernet0|2|DTE (Data Terminal Equipment)\n");
    EXPECT_EQ(model.link_count(), 2);
    EXPECT_FALSE(model.link_in_progress);
    // The DTE/DCE choice is offered for serial links only.
    EXPECT_EQ(dialogs.conn_type_shown, (std::vector<bool>{true, true, false, false}));
    // Red serial line, black Ethernet line, both 2 wide.
    EXPECT_EQ(model.lines()[1].rgb, 0xFF0000u);
    EXPECT_EQ(model.lines()[2].rgb, 0x000000u);
    EXPECT_EQ(model.lines()[2].width, 2);
    EXPECT_EQ(model.lines()[1].x2, 315);
    // Free interfaces only, the switch's management interface never.
    EXPECT_EQ(dialogs.offered[0], (std::vector<std::string>{"Serial0", "Serial1"}));
    EXPECT_EQ(dialogs.offered[3].size(), 12u);
    EXPECT_EQ(dialogs.offered[3].front(), "FastEthernet0/1");
    link("Serial", "R1", "Serial1", "R2", "Serial0");
    EXPECT_EQ(dialogs.offered[4], std::vector<std::string>{"Serial1"});
    EXPECT_EQ(dialogs.offered[5], std::vector<std::string>{"Serial0"});
    EXPECT_TRUE(model.design_dirty());
}

TEST_F(Links, RefusalsAndThePendingLink) {
    // A connector dropped away from every device, or on an overlap square only,
    // does nothing.
    model.drop("Serial", 500, 500);
    model.drop("Serial", 135, 135);
    EXPECT_FALSE(model.link_in_progress);
    EXPECT_TRUE(dialogs.offered.empty());
    // A device with nothing of the category to offer.
    model.drop("IsdnBri", 115, 115);
    ASSERT_EQ(ui.texts(), std::vector<std::string>{"There are no free interfaces for this device"});
    EXPECT_EQ(model.link_count(), 0);
    // The first-end dialog cancelled: no line.
    dialogs.interfaces.push_back(std::nullopt);
    model.drop("Serial", 115, 115);
    EXPECT_EQ(model.link_count(), 0);

    // First end chosen: the line follows the mouse.
    dialogs.interfaces.push_back(InterfaceChoice{"Serial0", kDte});
    model.drop("Serial", 115, 115);
    ASSERT_TRUE(model.link_in_progress);
    EXPECT_EQ(model.link_count(), 1);
    Pointer p;
    model.mouse_move(false, 200, 200, p);
    EXPECT_EQ(p, Pointer::Default);
    EXPECT_EQ(model.lines()[1].x2, 200);
    model.mouse_move(false, 315, 115, p);
    EXPECT_EQ(p, Pointer::Cross);
    // No tree drop while the link waits.
    place("2501", 500, 300, "R9");
    EXPECT_EQ(model.device_count(), 3);
    dialogs.hostnames.clear();

    // The first device again, a box edge, empty canvas: improper selection.
    for (auto [x, y] : {std::pair{115, 115}, std::pair{330, 115}, std::pair{600, 400}}) {
        ui.answers = {UiPort::Answer::Ok};
        model.mouse_down(true, false, x, y, "Serial");
        EXPECT_EQ(ui.shown.back().title, "Improper Selection");
        EXPECT_TRUE(model.link_in_progress);
    }
    // A device with nothing to offer: the message, then the improper selection.
    ui.shown.clear();
    ui.answers = {UiPort::Answer::Ok};
    model.mouse_down(true, false, 115, 315, "Serial");
    EXPECT_EQ(ui.texts(), (std::vector<std::string>{
                              "There are no free interfaces for this device",
                              "Please select the appropriate place to make the Connection.\r\nClick on Cancel to "
                              "cancel this connection"}));
    // Second-end dialog cancelled: still pending.
    dialogs.interfaces.push_back(std::nullopt);
    model.mouse_down(true, false, 315, 115, "Serial");
    EXPECT_TRUE(model.link_in_progress);
    EXPECT_EQ(model.link_count(), 1);
    // Cancel in the improper-selection box drops the line.
    ui.answers = {UiPort::Answer::Cancel};
    model.mouse_down(true, false, 600, 400, "Serial");
    EXPECT_FALSE(model.link_in_progress);
    EXPECT_EQ(model.link_count(), 0);
    EXPECT_EQ(rows("SELECT count(*) FROM ip WHERE connected = 1"), "0\n");
}

TEST_F(Links, FrameRelaySubinterfacesShareALine) {
    place("2501", 500, 100, "R3");
    db.exec("UPDATE ip SET ipadd = '10.0.0.1', maskadd = '255.0.0.0' WHERE hostname = 'R1' AND interfacetype = 'Serial0'");
    // An address on a Frame Relay end is announced, and kept when the link is
    // given up.
    dialogs.interfaces.push_back(InterfaceChoice{"Serial0", kDce});
    model.drop("Frame Relay", 115, 115);
    EXPECT_EQ(ui.shown.back().text, "I.P Address Configured on this Interface will be removed");
    EXPECT_EQ(ui.shown.back().icon, UiPort::Icon::Information);
    ui.answers = {UiPort::Answer::Cancel};
    model.mouse_down(true, false, 700, 400, "Frame Relay");
    EXPECT_EQ(rows("SELECT ipadd FROM ip WHERE hostname = 'R1' AND interfacetype = 'Serial0'"), "10.0.0.1\n");

    link("Frame Relay", "R1", "Serial0", "R2", "Serial0", kDce, kDte);
    EXPECT_EQ(rows("SELECT ipadd, maskadd FROM ip WHERE hostname = 'R1' AND interfacetype = 'Serial0'"), "UA|UA\n");
    link("Frame Relay", "R2", "Serial0", "R1", "Serial0");  // second pair, the other way round
    link("Frame Relay", "R1", "Serial0", "R3", "Serial0");  // to a third device: its own line
    EXPECT_EQ(model.link_count(), 2);
    // The interface with subinterfaces is offered again, after the free ones.
    EXPECT_EQ(dialogs.offered[3], (std::vector<std::string>{"Serial1", "Serial0"}));
    EXPECT_EQ(rows(R"(SELECT ip.hostname, s.sun_int_num, s.todevice, s.tointerface, s.lineno, s.to_sub_int_num
                      FROM sub_int_det s JOIN ip ON ip."index" = s.ref ORDER BY s.rowid)"),
              "R2|1|R1|Serial0|1|1\n"
              "R1|1|R2|Serial0|1|1\n"
              "R1|2|R2|Serial0|1|2\n"
              "R2|2|R1|Serial0|1|2\n"
              "R3|1|R1|Serial0|2|3\n"
              "R1|3|R3|Serial0|2|1\n");
    // The ip rows keep no far end; only the first subinterface sets connected
    // and the connection type.
    EXPECT_EQ(rows(R"(SELECT hostname, connected, todevice, lineno, conn_type FROM ip WHERE interfacetype = 'Serial0'
                      ORDER BY hostname)"),
              "R1|1|UA|0|DCE (Data Circuit-Terminating Equipment)\n"
              "R2|1|UA|0|DTE (Data Terminal Equipment)\n"
              "R3|1|UA|0|DTE (Data Terminal Equipment)\n");
    // One label place per end and far end: the second pair took the first's.
    EXPECT_EQ(rows(R"(SELECT count(DISTINCT s.label_x || ',' || s.label_y) FROM sub_int_det s JOIN ip
                      ON ip."index" = s.ref WHERE ip.hostname = 'R1' AND s.todevice = 'R2')"),
              "1\n");
    EXPECT_EQ(model.lines()[1].rgb, 0x00FF00u);
    // The repaint prints every subinterface label and no plain one.
    canvas.labels.clear();
    model.repaint();
    EXPECT_EQ(canvas.labels.size(), 6u);
    EXPECT_EQ(canvas.labels[0].text, "S0");
}

TEST_F(Links, LabelPlaces) {
    struct Case {
        int x1, y1, x2, y2, far_x, far_y, ref_x, ref_y, want_x, want_y;
    };
    // Far device right and below; left and above; vertical and horizontal
    // lines. A place on the icon (the reference point is the device's corner)
    // moves clear of it toward the far device: 286 would leave "S0" 14
    // pixels wide over the icon's left edge, 116,108 is inside it.
    const Case cases[] = {
        {0, 0, 100, 0, 300, 100, 100, 100, 144, 100},
        {0, 0, 100, 100, 100, 100, 300, 300, 284, 291},
        {50, 0, 50, 300, 300, 300, 100, 100, 100, 139},
        {0, 0, 31, 17, 300, 300, 100, 100, 132, 108},
    };
    link("Serial", "R1", "Serial0", "R2", "Serial0");
    for (const auto& c : cases) {
        std::vector<LinkLine> lines = model.lines();
        lines[1] = LinkLine{c.x1, c.y1, c.x2, c.y2, false, 0xFF0000, 2, true};
        model.replace_lines(lines);
        auto devices = model.devices();
        devices.pop_back();
        devices[1].x = std::to_string(c.far_x);
        devices[1].y = std::to_string(c.far_y);
        model.replace_devices(devices);
        canvas.labels.clear();
        model.drawlbl_move(1, 0, 1, "Serial0", c.ref_x, c.ref_y, "R2", "Serial0", false);
        ASSERT_EQ(canvas.labels.size(), 1u);
        EXPECT_EQ(canvas.labels[0].x, c.want_x) << c.x2;
        EXPECT_EQ(canvas.labels[0].y, c.want_y) << c.y2;
        EXPECT_EQ(rows("SELECT label_x, label_y FROM ip WHERE hostname = 'R1' AND lineno = 1"),
                  std::to_string(c.want_x) + "|" + std::to_string(c.want_y) + "\n");
    }
}

// Wherever the far device lies and wherever on an icon a link's end is
// pressed, no label of the link covers the icon of its own device.
using LabelPlacement = DesignTest;
TEST_F(LabelPlacement, LabelsStandBesideTheirIcons) {
    place("2950", 200, 200, "SW1");
    struct Case {
        int x, y;            // the PC's corner
        int dx, dy;          // where on the switch's icon its end is pressed
        bool switch_first;   // the connector dropped on the switch
    };
    const Case cases[] = {
        {300, 200, 15, 15, false}, {100, 200, 2, 2, false},  {200, 300, 28, 28, false}, {200, 100, 2, 28, false},
        {300, 300, 28, 2, false},  {100, 100, 15, 15, true}, {300, 100, 2, 2, true},    {100, 300, 28, 28, true},
        {240, 215, 2, 15, false},  {160, 160, 28, 15, false}, {215, 245, 15, 2, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string pc = "PC" + std::to_string(++n), port = "FastEthernet0/" + std::to_string(n);
        place("PC", c.x, c.y, pc);
        const std::pair<int, int> on_switch{200 + c.dx, 200 + c.dy}, on_pc{c.x + 15, c.y + 15};
        const auto [from, to] = c.switch_first ? std::pair{on_switch, on_pc} : std::pair{on_pc, on_switch};
        if (c.switch_first) {
            dialogs.interfaces.push_back(InterfaceChoice{port, kDte});
            dialogs.interfaces.push_back(InterfaceChoice{"Ethernet0", kDte});
        } else {
            dialogs.interfaces.push_back(InterfaceChoice{"Ethernet0", kDte});
            dialogs.interfaces.push_back(InterfaceChoice{port, kDte});
        }
        model.drop("Ethernet", from.first, from.second);
        model.mouse_down(true, false, to.first, to.second, "Ethernet");
        ASSERT_EQ(model.link_count(), n) << pc;
    }
    Stmt s = db.prepare(R"(SELECT ip.hostname, ip.interfacetype, ip.label_x, ip.label_y, d.xpos, d.ypos
                           FROM ip JOIN devicenames d ON d.hostname = ip.hostname WHERE ip.connected = 1)");
    int ends = 0;
    while (s.next()) {
        ++ends;
        const std::string label = link_label(s.text(1));
        const auto [w, h] = canvas.label_extent(label);
        const int lx = static_cast<int>(s.integer(2)), ly = static_cast<int>(s.integer(3));
        const int ix = static_cast<int>(s.integer(4)), iy = static_cast<int>(s.integer(5));
        const bool covers = lx < ix + kDeviceBox && lx + w > ix && ly < iy + kDeviceBox && ly + h > iy;
        EXPECT_FALSE(covers) << s.text(0) << " " << label << " at " << lx << "," << ly << " on the icon at " << ix
                             << "," << iy;
    }
    EXPECT_EQ(ends, 2 * n);
}

}  // namespace
}  // namespace velmora::test
