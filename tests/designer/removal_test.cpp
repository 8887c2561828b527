// Removing links and devices: both ends cleared, the later links renumbered
// in both tables with their lines moved down, and the device table kept dense.
#include "fixture.h"

namespace velmora::test {
namespace {

// Runs the design model through whole scenarios of placing, linking and removing, and checks that
// its views agree: the database tables, the in-memory line and device lists, and the messages
// shown. A test builds its topology with place and link, queues the reply in ui.answers before a
// removal that asks, then reads the tables back as text. The expected strings depend on the order
// of the link calls, because a link's line number comes from that order and drops when an earlier
// line goes.
class RemovalTest : public DesignTest {
protected:
    // The filter on lineno leaves out unlinked rows, so a removed link shows up as missing text.
    // The part before "--" comes from ip and the part after it from sub_int_det, because a Frame
    // Relay end keeps its line number there while its ip row stays at 0.
    std::string links() {
        return rows("SELECT hostname, interfacetype, lineno, todevice FROM ip WHERE lineno <> 0 ORDER BY hostname, "
                    "interfacetype") +
               "--\n" + rows("SELECT ip.hostname, s.sun_int_num, s.lineno FROM ip JOIN sub_int_det s ON "
                             "ip.\"index\" = s.ref ORDER BY ip.hostname, s.sun_int_num");
    }
    // Assigns the queue instead of appending, so a reply left over from an earlier step cannot
    // answer a later question.
    void yes() { ui.answers = {UiPort::Answer::Yes}; }
};

TEST_F(RemovalTest, ThreeLinksRemovingTheFirst) {
    place("2501", 100, 100, "R1");
    place("2501", 300, 100, "R2");
    place("2501", 500, 100, "R3");
    place("2950", 500, 300, "SW1");
    link("Serial", "R1", "Serial0", "R2", "Serial0");
    link("Serial", "R2", "Serial1", "R3", "Serial0");
    link("Ethernet", "R3", "Ethernet0", "SW1", "FastEthernet0/1");
    // A copy taken before the removals, because the entries move down afterwards. Links sit at
    // indexes 1 to 3, matching their line numbers.
    const auto before = model.lines();
    EXPECT_EQ(model.connected_interfaces("R2"), (std::vector<std::string>{"Serial0", "Serial1"}));

    // No: nothing changes.
    ui.answers = {UiPort::Answer::No};
    EXPECT_FALSE(model.remove_connection("R2", "Serial0"));
    EXPECT_EQ(model.link_count(), 3);
    // Yes without a selection.
    yes();
    // Even with a Yes waiting, an empty interface name ends in a message and a false result.
    EXPECT_FALSE(model.remove_connection("R2", ""));
    EXPECT_EQ(ui.shown.back().text, "please select the interface to be removed");

    yes();
    ASSERT_TRUE(model.remove_connection("R2", "Serial0"));
    EXPECT_EQ(ui.shown.back().text, "The Connection has been removed successfully");
    EXPECT_EQ(ui.shown.back().title, "Connection Removal Success");
    // Both ends must be reset, not just the one named in the call: "UA" for the peer, and zeros
    // for the flag, the line number and the label position.
    EXPECT_EQ(rows(R"(SELECT hostname, connected, todevice, tointerface, lineno, label_x, label_y FROM ip
                      WHERE interfacetype = 'Serial0' AND hostname IN ('R1', 'R2') ORDER BY hostname)"),
              "R1|0|UA|UA|0|0|0\nR2|0|UA|UA|0|0|0\n");
    // With link 1 gone, R2-R3 drops from 2 to 1 and R3-SW1 from 3 to 2, each in the rows of both
    // its ends. Nothing follows "--" because no subinterfaces are in use.
    EXPECT_EQ(links(), "R2|Serial1|1|R3\nR3|Ethernet0|2|SW1\nR3|Serial0|1|R2\nSW1|FastEthernet0/1|2|R3\n--\n");
    ASSERT_EQ(model.link_count(), 2);
    // Three entries for two links: index 0 holds no link. The next checks show that old entry 2
    // now sits at 1 and old entry 3 at 2, with coordinates and colour carried along.
    EXPECT_EQ(model.lines().size(), 3u);
    EXPECT_EQ(model.lines()[1].x1, before[2].x1);
    EXPECT_EQ(model.lines()[2].y2, before[3].y2);
    EXPECT_EQ(model.lines()[2].rgb, before[3].rgb);

    // The highest link: nothing shifts.
    yes();
    ASSERT_TRUE(model.remove_connection("SW1", "FastEthernet0/1"));
    EXPECT_EQ(model.link_count(), 1);
    EXPECT_EQ(links(), "R2|Serial1|1|R3\nR3|Serial0|1|R2\n--\n");
}

TEST_F(RemovalTest, SharedFrameRelayLine) {
    place("2501", 100, 100, "R1");
    place("2501", 300, 100, "R2");
    place("2501", 500, 100, "R3");
    link("Frame Relay", "R1", "Serial0", "R2", "Serial0");
    link("Frame Relay", "R1", "Serial0", "R2", "Serial0");
    link("Serial", "R2", "Serial1", "R3", "Serial1");
    ASSERT_EQ(model.link_count(), 2);
    ASSERT_EQ(model.subinterface_links("R1", "Serial0").size(), 2u);

    EXPECT_FALSE(model.remove_subinterface("R1", "Serial0", 0));
    EXPECT_EQ(ui.shown.back().text, "Please Select SubInterface to remove");
    // The first of two: the line, its number and the flags stay.
    ASSERT_TRUE(model.remove_subinterface("R1", "Serial0", 1));
    EXPECT_EQ(model.link_count(), 2);
    EXPECT_EQ(links(), "R2|Serial1|2|R3\nR3|Serial1|2|R2\n--\nR1|2|1\nR2|2|1\n");
    EXPECT_EQ(rows("SELECT connected FROM ip WHERE interfacetype = 'Serial0' AND hostname IN ('R1','R2')"), "1\n1\n");
    // The second: the line goes, the later link moves down, both ends unlinked.
    ASSERT_TRUE(model.remove_subinterface("R1", "Serial0", 2));
    EXPECT_EQ(model.link_count(), 1);
    EXPECT_EQ(links(), "R2|Serial1|1|R3\nR3|Serial1|1|R2\n--\n");
    EXPECT_EQ(rows("SELECT connected FROM ip WHERE interfacetype = 'Serial0' AND hostname IN ('R1','R2')"), "0\n0\n");
}

TEST_F(RemovalTest, Devices) {
    place("2501", 100, 100, "R1");
    place("2501", 300, 100, "R2");
    place("2950", 100, 300, "SW1");
    place("2501", 500, 100, "R3");
    link("Serial", "R1", "Serial0", "R2", "Serial0");
    link("Ethernet", "R1", "Ethernet0", "SW1", "FastEthernet0/1");
    link("Serial", "R2", "Serial1", "R3", "Serial0");
    link("Frame Relay", "R1", "Serial1", "R3", "Serial1");
    link("Frame Relay", "R1", "Serial1", "R3", "Serial1");
    // The lines are R1-R2 as 1, R1-SW1 as 2, R2-R3 as 3 and the shared Frame Relay line as 4.
    // R2-R3 is the only one that does not touch R1, so its copy is kept for comparison.
    const auto r2r3 = model.lines()[3];
    const std::string tables_before = links();

    // No: the tables stay; the canvas is repainted all the same.
    const int clears = canvas.clears;
    // remove_device takes no argument; it acts on the device selected here.
    model.select_for_popup(model.find_device("R1"));
    ui.answers = {UiPort::Answer::No};
    EXPECT_FALSE(model.remove_device());
    EXPECT_EQ(links(), tables_before);
    EXPECT_EQ(canvas.clears, clears + 1);

    yes();
    ASSERT_TRUE(model.remove_device());
    EXPECT_EQ(ui.shown.back().text, "The device and all its connections have been removed successfully");
    EXPECT_EQ(rows("SELECT count(*) FROM ip WHERE hostname = 'R1'"), "0\n");
    EXPECT_EQ(rows("SELECT hostname FROM devicenames ORDER BY dev_index"), "R2\nSW1\nR3\n");
    EXPECT_EQ(links(), "R2|Serial1|1|R3\nR3|Serial0|1|R2\n--\n");
    EXPECT_EQ(rows(R"(SELECT hostname, interfacetype, connected, todevice FROM ip
                      WHERE (hostname = 'R2' AND interfacetype = 'Serial0') OR hostname = 'SW1' AND
                      interfacetype = 'FastEthernet0/1' OR (hostname = 'R3' AND interfacetype = 'Serial1'))"),
              "R2|Serial0|0|UA\nSW1|FastEthernet0/1|0|UA\nR3|Serial1|0|UA\n");
    ASSERT_EQ(model.link_count(), 1);
    EXPECT_EQ(model.lines()[1].x1, r2r3.x1);
    EXPECT_EQ(model.device_count(), 3);
    EXPECT_EQ(model.devices()[0].hostname, "R2");
    EXPECT_EQ(model.devices()[2].hostname, "R3");
    // R3 moved from index 3 to 2, and the slot it left must read as empty.
    EXPECT_TRUE(model.devices()[3].empty());
    EXPECT_EQ(model.router_counter, 3);  // names are not reused while devices remain

    // The index is looked up by name on each pass, because every removal can shift the devices
    // behind it.
    for (const char* h : {"R3", "SW1", "R2"}) {
        model.select_for_popup(model.find_device(h));
        yes();
        ASSERT_TRUE(model.remove_device()) << h;
    }
    EXPECT_EQ(model.device_count(), 0);
    EXPECT_EQ(model.link_count(), 0);
    EXPECT_EQ(model.router_counter + model.switch_counter + model.pc_counter, 0);
    EXPECT_FALSE(model.network_designed);
    // The switch_macaddr row stays after its switch is removed, unlike the ip and sub_int_det rows
    // checked next.
    EXPECT_EQ(rows("SELECT dev_name FROM switch_macaddr"), "SW1\n");
    EXPECT_EQ(rows("SELECT count(*) FROM ip") + rows("SELECT count(*) FROM sub_int_det"), "0\n0\n");
}

}  // namespace
}  // namespace velmora::test
