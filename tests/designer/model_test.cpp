// The design model: names, port sets, slots, placement, moves and the exit.
#include <regex>

#include "fixture.h"

namespace velmora::test {
namespace {

// The label keeps the first letter of the interface kind and the whole number behind it, so
// FastEthernet0/1, 0/10 and 0/12 stay distinct. A blank inside the kind is ignored (Gigabit
// Ethernet0/2 gives G0/2), and a module port shortens both halves around the slash: WAN Slot
// 1/Serial0 gives W1/S0.
TEST(DesignText, InterfaceLabels) {
    const std::pair<const char*, const char*> cases[] = {
        {"FastEthernet0/1", "F0/1"},     {"FastEthernet0/12", "F0/12"}, {"FastEthernet0/10", "F0/10"},
        {"GigabitEthernet0/1", "G0/1"},  {"Serial0/0", "S0/0"},         {"Ethernet0", "E0"},
        {"Serial1", "S1"},               {"Gigabit Ethernet0/2", "G0/2"}, {"WAN Slot 1/Serial0", "W1/S0"},
        {"Ethernet0/10", "E0/10"},
    };
    for (auto [name, label] : cases) EXPECT_EQ(link_label(name), label) << name;
}

TEST(DesignText, HostnamesAreSqueezedThenChecked) {
    // Squeezing can take more than the blanks: the last 1 goes as well, and RefusedDropsAndNames
    // relies on the same result when "my router 2" is stored as "myrouter".
    EXPECT_EQ(squeeze_hostname("my router 1"), "myrouter");
    EXPECT_EQ(squeeze_hostname(" R5"), "R5");
    EXPECT_EQ(squeeze_hostname("R1"), "R1");
    // Beyond the character rules, some well-formed words are reserved. rowid, oid and _rowid_ are
    // SQLite's built-in names for a table's row id, and OID in capitals shows that case does not
    // matter.
    const std::pair<const char*, bool> cases[] = {
        {"R1", true},          {"core-sw_2", true}, {"r", true},           {"1R", false},   {"R'1", false},
        {"R]1", false},        {"R:1", false},      {"R#1", false},        {"", false},     {"default", false},
        {"config_variable", false}, {"rowid", false},   {"OID", false},        {"_rowid_", false},
    };
    for (auto [name, ok] : cases) EXPECT_EQ(valid_hostname(name), ok) << name;
    // The longest accepted hostname has 32 characters; 33 is the first refused length.
    EXPECT_TRUE(valid_hostname(std::string(32, 'a')));
    EXPECT_FALSE(valid_hostname(std::string(33, 'a')));
    // The title filter drops the hyphen, underscore and slash but keeps letters, digits, the full
    // stop, blanks and even the tab.
    EXPECT_EQ(filter_title("Lab-1_a/b. x\t"), "Lab1ab. x\t");
}

// Each case pairs slot names with the text chosen in the row of the same position. A mixed choice
// takes two entries, so later rows move down: "B/2 Serial" lands third after A's pair. An
// "(empty)" row still holds its entry as a blank, which leaves WAN 2 second.
TEST(DesignText, SlotChoicesFollowTheRows) {
    using V = std::vector<std::string>;
    struct Case {
        V slots, texts, want;
    };
    const Case cases[] = {
        {{"WAN 1", "WAN 2"}, {"2 Serial", "1 Ethernet"}, {"WAN 1/2 Serial", "WAN 2/1 Ethernet"}},
        {{"WAN 1", "WAN 2"}, {"(empty)", "1 Ethernet"}, {"", "WAN 2/1 Ethernet"}},
        {{"A", "B"}, {"1 Serial and 1 Ethernet", "2 Serial"}, {"A/1 Serial", "A/1 Ethernet", "B/2 Serial"}},
        {{"A", "B"}, {"2 Serial", "1 Serial and 1 Ethernet"}, {"A/2 Serial", "B/1 Serial", "B/1 Ethernet"}},
        {{"A", "B", "C"}, {"", "", ""}, {}},
    };
    for (const auto& c : cases) {
        auto got = slot_choices_for(c.slots, c.texts);
        V want = c.want;
        // The function returns a fixed 11 entries, so the short expected lists are filled up with
        // empty strings before comparing.
        want.resize(11);
        EXPECT_EQ(V(got.begin(), got.end()), want) << c.texts[0];
    }
    using P = std::vector<std::pair<std::string, std::string>>;
    // A choice reads as slot, slash, count, blank, kind. The count becomes that many ports
    // numbered from 0 under the slot's name, here Serial0 and Serial1 for a count of 2.
    EXPECT_EQ(module_interfaces("WAN Slot 1/2 Serial"),
              (P{{"WAN Slot 1/Serial0", "Serial"}, {"WAN Slot 1/Serial1", "Serial"}}));
    // The port name keeps the kind FastEthernet, while its category is folded into Ethernet.
    EXPECT_EQ(module_interfaces("1/1 FastEthernet"), (P{{"1/FastEthernet0", "Ethernet"}}));
    EXPECT_EQ(module_interfaces("no slash"), P{});
    // Without the blank between count and kind nothing is recognised, and the result is empty just
    // as for a text with no slash.
    EXPECT_EQ(module_interfaces("A/2Serial"), P{});
}

TEST(DesignText, MacSuffixes) {
    // The fixed seed makes the 200 draws the same in every run, so a failure can be repeated.
    std::mt19937 r(3);
    std::regex form("[a-f][0-9][a-f][0-9]");
    for (int i = 0; i < 200; ++i) {
        std::string s = create_mac_suffix(r);
        EXPECT_TRUE(std::regex_match(s, form)) << s;
        // The full address is 14 characters: the prefix 00A0.c914. gives 10 and the suffix 4.
        EXPECT_EQ((kMacPrefix + s).size(), 14u);
    }
}

using Placement = DesignTest;

TEST_F(Placement, RouterInterfacesFromTheModelTables) {
    place("2501", 100, 100, "R1");
    // An unlinked router port carries UA in its address, far end and connection type, with line
    // number 0. The index numbers start at 1 and are shared by all devices, which the next router
    // shows.
    EXPECT_EQ(rows(R"(SELECT interfacetype, ipadd, maskadd, connected, todevice, tointerface, lineno, int_category,
                             label_x, label_y, "index", conn_type FROM ip ORDER BY rowid)"),
              "Ethernet0|UA|UA|0|UA|UA|0|Ethernet|0|0|1|UA\n"
              "Serial0|UA|UA|0|UA|UA|0|Serial|0|0|2|UA\n"
              "Serial1|UA|UA|0|UA|UA|0|Serial|0|0|3|UA\n");
    // ref points at the model's row in devicetemplate. dev_index counts from 1, whereas the
    // model's own device list is read from position 0.
    EXPECT_EQ(rows("SELECT dev_index, hostname, ref, xpos, ypos FROM devicenames"), "1|R1|5|100|100\n");
    EXPECT_EQ(dialogs.address_dialogs, 1);
    ASSERT_EQ(canvas.devices.size(), 1u);
    EXPECT_EQ(model.device_count(), 1);
    EXPECT_EQ(model.devices()[0].hostname, "R1");
    EXPECT_TRUE(model.network_designed);

    // Built-in ports come first, then the modules in slot order, with indexes going on from R1's
    // last, 3, to 4 through 9. Within a slot each kind numbers from 0, so slot 0 has both a
    // Serial0 and an Ethernet0.
    place("2621", 200, 100, "R2", {"1 Serial and 1 Ethernet", "2 Serial"});
    EXPECT_EQ(rows(R"(SELECT interfacetype, int_category, "index" FROM ip WHERE hostname = 'R2' ORDER BY rowid)"),
              "FastEthernet0/0|Ethernet|4\nFastEthernet0/1|Ethernet|5\nWAN Slot 0/Serial0|Serial|6\n"
              "WAN Slot 0/Ethernet0|Ethernet|7\nWAN Slot 1/Serial0|Serial|8\nWAN Slot 1/Serial1|Serial|9\n");
    ASSERT_EQ(dialogs.last_slot_rows.size(), 2u);
    EXPECT_EQ(dialogs.last_slot_rows[0].slot, "WAN Slot 0");
    EXPECT_EQ(dialogs.last_slot_rows[0].items,
              (std::vector<std::string>{"1 Serial", "2 Serial", "1 Ethernet", "1 Serial and 1 Ethernet"}));
    place("PC", 300, 100, "PC1");
    EXPECT_EQ(rows("SELECT interfacetype, int_category FROM ip WHERE hostname = 'PC1'"), "Ethernet0|Ethernet\n");
}

// A dropped device stands on the canvas, drawn where it was dropped, while
// its slot and address dialogs are answered.
TEST_F(Placement, DroppedDeviceIsDrawnBeforeItsDialogs) {
    std::vector<std::string> seen;
    // The hook runs as each dialog opens and looks at the canvas at that moment. A failed ASSERT
    // here leaves just the lambda, guarding the call to back() on an empty list.
    dialogs.opened = [&](const std::string& dialog) {
        ASSERT_FALSE(canvas.devices.empty()) << dialog;
        const auto& d = canvas.devices.back();
        seen.push_back(dialog + " " + d.text + " " + std::to_string(d.x) + "," + std::to_string(d.y));
    };
    place("2621", 200, 120, "R2", {"1 Serial and 1 Ethernet", "2 Serial"});
    place("PC", 300, 140, "PC1");
    // The slot dialog comes before the address dialog, and the PC has no slot dialog at all.
    EXPECT_EQ(seen, (std::vector<std::string>{"slots R2 200,120", "address R2 200,120", "address PC1 300,140"}));
    EXPECT_EQ(canvas.devices.size(), 2u);  // each drawn once
}

TEST_F(Placement, SwitchPortSetsAndMac) {
    place("2950", 100, 100, "SW1");
    EXPECT_EQ(rows(R"(SELECT min("index"), max("index"), count(*) FROM ip WHERE interfacetype LIKE 'FastEthernet0/%')"),
              "1|12|12\n");
    // Skipping the 12 numbered ports leaves FastEthernet1, at index 13. It has UA as its address
    // because one can be set there, whereas the switch ports hold NA; its far end is NA.
    EXPECT_EQ(rows(R"(SELECT interfacetype, ipadd, todevice, tointerface, int_category, "index" FROM ip
                      ORDER BY rowid LIMIT 1 OFFSET 12)"),
              "FastEthernet1|UA|NA|NA|Ethernet|13\n");
    EXPECT_EQ(rows("SELECT DISTINCT ipadd, maskadd FROM ip WHERE interfacetype <> 'FastEthernet1'"), "NA|NA\n");
    std::string mac = rows("SELECT mac_addr, dev_name FROM switch_macaddr");
    EXPECT_TRUE(std::regex_match(mac, std::regex("00A0\\.c914\\.[a-f][0-9][a-f][0-9]\\|SW1\n"))) << mac;

    // A switch numbers on from the highest index, even past free numbers.
    db.exec(R"(UPDATE ip SET "index" = 40 WHERE interfacetype = 'FastEthernet1')");
    // With 40 now the highest index, SW2 starts at 41 although 13 to 39 are free. Its 27 rows are
    // 24 ports, two gigabit ports and FastEthernet1.
    place("2960-24TT-L", 200, 100, "SW2");
    EXPECT_EQ(rows(R"(SELECT min("index"), count(*) FROM ip WHERE hostname = 'SW2')"), "41|27\n");
    EXPECT_EQ(rows(R"(SELECT interfacetype, int_category FROM ip WHERE hostname = 'SW2' ORDER BY rowid
                      LIMIT 3 OFFSET 24)"),
              "Gigabit Ethernet0/1|Ethernet\nGigabit Ethernet0/2|Ethernet\nFastEthernet1|FastEthernet\n");
    // On this model the two uplinks follow the first 12 ports and can be linked, hence UA as far
    // end, while the last port, Ethernet0, has NA.
    place("1912", 300, 100, "SW3");
    EXPECT_EQ(rows(R"(SELECT interfacetype, int_category, todevice FROM ip WHERE hostname = 'SW3' ORDER BY rowid
                      LIMIT 3 OFFSET 12)"),
              "FastEthernet0/26|Ethernet|UA\nFastEthernet0/27|Ethernet|UA\nEthernet0|Ethernet|NA\n");
    EXPECT_EQ(rows("SELECT count(*) FROM switch_macaddr"), "3\n");
}

TEST_F(Placement, RefusedDropsAndNames) {
    place("2501", 100, 100, "R1");
    EXPECT_EQ(dialogs.proposals.back(), "R1");
    struct Case {
        int x, y;
        std::string name;
        bool placed;
        const char* message;  // shown, or nullptr
    };
    // The r1 case shows that used names are matched without regard to case, and Oid and
    // Config_Variable show the same for reserved ones.
    const Case cases[] = {
        {110, 110, "X", false, nullptr},  // inside R1's overlap square: silently refused, no prompt
        {90, 90, "", false, nullptr},     // prompt cancelled
        {300, 100, "r1", false, "This hosname is already used,Please choose another name"},
        {300, 100, "R'1", false, "A hostname begins with a letter"},
        {300, 100, "9lives", false, "A hostname begins with a letter"},
        // The names the simulator refuses, with its message.
        {300, 100, "rowid", false, "invalid device name \"rowid\""},
        {300, 100, "Oid", false, "invalid device name \"Oid\""},
        {300, 100, "Config_Variable", false, "invalid device name \"Config_Variable\""},
        {140, 100, "my router 2", true, nullptr},  // exactly 40 pixels right: accepted
    };
    for (const auto& c : cases) {
        ui.shown.clear();
        const int before = model.device_count();
        place("2501", c.x, c.y, c.name);
        EXPECT_EQ(model.device_count(), before + (c.placed ? 1 : 0)) << c.name;
        if (c.message) {
            ASSERT_EQ(ui.shown.size(), 1u) << c.name;
            // rfind with start position 0 is a prefix test, so the rest of the message may change
            // without breaking the case.
            EXPECT_EQ(ui.shown[0].text.rfind(c.message, 0), 0u) << ui.shown[0].text;
            EXPECT_EQ(ui.shown[0].icon, UiPort::Icon::Critical);
        } else {
            EXPECT_TRUE(ui.shown.empty()) << c.name;
        }
        // A drop refused before its prompt leaves its name waiting in the fake dialog; left there,
        // it would answer the next case's prompt.
        if (!c.placed) dialogs.hostnames.clear();
    }
    // Every refusal gave its number back: the placed router was offered R2.
    EXPECT_EQ(dialogs.proposals.back(), "R2");
    EXPECT_EQ(rows("SELECT hostname FROM devicenames ORDER BY dev_index"), "R1\nmyrouter\n");
    place("2501", 400, 100, "R9");
    // The proposal follows the number of routers placed, not their names: R1, myrouter and then
    // R9, which was itself offered as R3.
    EXPECT_EQ(dialogs.proposals.back(), "R3");
    place("2970G-24T", 400, 300, "");
    place("2970G-24T", 400, 300, "S");
    // Switches have a counter of their own, and the cancelled first prompt gave its number back,
    // so the second is offered SW1 again.
    EXPECT_EQ(dialogs.proposals.back(), "SW1");
}

TEST_F(Placement, MovingADeviceCarriesItsLinkEndsAndLabels) {
    place("2501", 100, 100, "R1");
    place("2501", 300, 100, "R2");
    link("Serial", "R1", "Serial0", "R2", "Serial0", kDte, kDce);
    // Link lines are counted from 1, unlike the device list.
    const LinkLine before = model.lines()[1];
    // Pick R2 and drag it 100 pixels right and 50 down.
    model.mouse_down(true, false, 315, 115, "Serial");
    Pointer p;
    ASSERT_TRUE(model.mouse_move(true, 320, 120, p));
    EXPECT_EQ(p, Pointer::Icon);
    model.drop("Serial", 400, 150);
    model.end_move();
    const LinkLine after = model.lines()[1];
    EXPECT_EQ(after.x1, before.x1);
    EXPECT_EQ(after.y1, before.y1);
    // R2's link end moves by the same distance as its icon, from 315,115 to 415,165, while R1's
    // end above must not change.
    EXPECT_EQ(after.x2, before.x2 + 100);
    EXPECT_EQ(after.y2, before.y2 + 50);
    EXPECT_EQ(rows("SELECT xpos, ypos FROM devicenames WHERE hostname = 'R2'"), "400|150\n");
    EXPECT_EQ(model.devices()[1].x, "400");
    // Both labels erased, placed again and the canvas repainted from the tables.
    EXPECT_EQ(canvas.erased.size(), 2u);
    EXPECT_EQ(canvas.devices.size(), 2u);
    EXPECT_EQ(canvas.labels.size(), 2u);
    // R1's label: line 300 wide, R2 to the right and below: 44 right, 25 below.
    // R2's label, 14 left of its new corner, would touch its icon: it stands
    // clear of it on the left.
    EXPECT_EQ(rows("SELECT hostname, label_x, label_y FROM ip WHERE lineno = 1 ORDER BY rowid"),
              "R1|144|125\nR2|384|141\n");
    EXPECT_FALSE(model.moving_device);

    // A move into another device's square is refused; the next tree drop
    // places a device and moves nothing.
    model.mouse_down(true, false, 415, 165, "2501");
    ASSERT_TRUE(model.mouse_move(true, 416, 166, p));
    model.drop("2501", 105, 105);
    model.end_move();
    EXPECT_EQ(model.devices()[1].x, "400");
    place("2501", 100, 300, "R3");
    EXPECT_EQ(model.device_count(), 3);
    // Had the refused move stayed pending, the drop at 100,300 would have carried R2 there instead
    // of adding R3.
    EXPECT_EQ(model.devices()[1].x, "400");
}

TEST_F(Placement, ExitPaths) {
    // Nothing designed: no question, the marker goes.
    std::filesystem::path m = marker;
    write_file_atomic(m, "");
    EXPECT_EQ(model.exit_steps(), DesignModel::ExitOutcome::End);
    EXPECT_FALSE(std::filesystem::exists(m));
    EXPECT_TRUE(ui.shown.empty());

    place("2501", 100, 100, "R1");
    // The first exit removed the marker, so it is written again to show that Cancel leaves it
    // alone.
    write_file_atomic(m, "");
    // Cancel: window, design and marker stay.
    ui.answers = {UiPort::Answer::Cancel};
    EXPECT_EQ(model.exit_steps(), DesignModel::ExitOutcome::Stay);
    EXPECT_EQ(ui.shown.back().text, "Do you want to save the network");
    EXPECT_EQ(ui.shown.back().title, "Save the Network?");
    EXPECT_TRUE(std::filesystem::exists(m));
    // Yes, then the file dialog cancelled: the design stays.
    ui.answers = {UiPort::Answer::Yes};
    // No save path has been set yet, which the fake dialog answers as a cancelled choice.
    EXPECT_EQ(model.exit_steps(), DesignModel::ExitOutcome::Stay);
    EXPECT_EQ(rows("SELECT count(*) FROM devicenames"), "1\n");
    // Yes with a file, written: the tables are emptied and the designer ends.
    std::string written;
    model.savenetmap = [&](const std::string& path) {
        written = path;
        return true;
    };
    dialogs.save_as = (env.root() / "net.dgm").string();
    ui.answers = {UiPort::Answer::Yes};
    EXPECT_EQ(model.exit_steps(), DesignModel::ExitOutcome::End);
    EXPECT_EQ(written, dialogs.save_as);
    EXPECT_EQ(rows("SELECT count(*) FROM devicenames"), "0\n");
    EXPECT_FALSE(std::filesystem::exists(m));
}

TEST_F(Placement, EveryEditAsksAgainAfterASave) {
    place("2501", 100, 100, "R1");
    model.mark_saved();
    // No answer is queued, since a saved design ends without a question. The model is used further
    // after this, and the drag below needs R1 still in its device list.
    EXPECT_EQ(model.exit_steps(), DesignModel::ExitOutcome::End);
    // Only a move since the save: the counts are equal, still it asks.
    model.mouse_down(true, false, 115, 115, "2501");
    Pointer p;
    ASSERT_TRUE(model.mouse_move(true, 116, 116, p));
    // The empty tool name places nothing, yet the pending move is still carried out, from 100,100
    // to 300,300.
    model.drop("", 300, 300);
    model.end_move();
    ui.answers = {UiPort::Answer::No};
    EXPECT_EQ(model.exit_steps(), DesignModel::ExitOutcome::End);
    EXPECT_EQ(ui.shown.back().text, "Do you want to save the network");
    // Answering No ends the designer and empties the tables without saving.
    EXPECT_EQ(rows("SELECT count(*) FROM ip"), "0\n");
}

TEST_F(Placement, LoadEmptiesTheDesign) {
    // A switch is used because it also fills switch_macaddr, which a router would leave empty.
    place("2950", 100, 100, "SW1");
    model.load();
    for (const char* t : {"devicenames", "ip", "sub_int_det", "switch_macaddr"})
        EXPECT_EQ(rows(std::string("SELECT count(*) FROM ") + t), "0\n") << t;
    EXPECT_EQ(model.device_count(), 0);
    EXPECT_EQ(model.title_text, kTitleHint);
    EXPECT_FALSE(model.network_designed);
}

}  // namespace
}  // namespace velmora::test
