// Saving and loading the switching tables with a configuration file.
#include <fstream>
#include <sstream>

#include "fixture.h"
#include "networkfiles/loaders.h"

using namespace velmora;

namespace {

class Files : public test::SwitchLab {
protected:
    std::filesystem::path file(const std::string& name) { return env.root() / name; }
    static std::string read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static void write(const std::filesystem::path& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    }
};

TEST_F(Files, SettingsSurviveSaveAndLoad) {
    save_config(app, file("a.con"));
    load_config(app, file("a.con"));
    ASSERT_TRUE(app.state.tables.loaded_network_current());
    EXPECT_EQ(q("SELECT count(*) FROM stp_info"), q("SELECT count(*) FROM rout_dev"));

    on("2950", "#");
    type("vlan database");
    type("vlan 10");
    on("2950", "(config)#");
    type("spanning-tree vlan 1 priority 4096");
    type("interface fastethernet 0/1");
    type("spanning-tree port-priority 32");
    type("switchport port-security mac-address sticky 0011.2233.4455");
    const std::string key = q("SELECT dev_no FROM rout_dev WHERE dev_name = '2950'");
    save_config(app, file("b.con"));

    // A load starts without the port settings of the network before.
    app.db.exec("INSERT INTO stp_portinfo (devnum, devname, ports) VALUES (99, 'gone', 'x')");
    load_config(app, file("b.con"));
    EXPECT_EQ(q("SELECT vlan_num || ' ' || ref_dev FROM vlan_info"), "10 " + key);
    EXPECT_EQ(q("SELECT port || ' ' || mac_addr || ' ' || ref_dev FROM port_security"), "0/1 0011.2233.4455 " + key);
    EXPECT_EQ(q("SELECT switch_priority FROM stp_info WHERE devname = '2950'"), "4096");
    EXPECT_EQ(q("SELECT switch_priority FROM stp_info WHERE devname = 'R1'"), "32768");
    EXPECT_EQ(q("SELECT group_concat(devname || ' ' || ports || ' ' || port_priority) FROM stp_portinfo"),
              "2950 fastethernet0/1 32");

    // An older file: port security records of two values, no spanning-tree
    // sections.
    std::string text = read(file("b.con"));
    auto cut = text.find("spanning-tree information\r\n");
    ASSERT_NE(cut, std::string::npos);
    text.erase(cut);
    const std::string with_key = "0/1\r\n0011.2233.4455\r\n " + key + " \r\nEOR\r\n";
    auto at = text.find(with_key);
    ASSERT_NE(at, std::string::npos) << text.substr(text.find("<port security>"), 80);
    text.replace(at, with_key.size(), "0/1\r\n0011.2233.4455\r\nEOR\r\n");
    write(file("old.con"), text);
    load_config(app, file("old.con"));
    EXPECT_EQ(q("SELECT port || ' ' || coalesce(ref_dev, 'none') FROM port_security"), "0/1 none");
    EXPECT_EQ(q("SELECT switch_priority FROM stp_info WHERE devname = '2950'"), "32768");
    EXPECT_EQ(q("SELECT count(*) FROM stp_portinfo"), "0");
}

// The spanning-tree lab saved and loaded into a fresh default lab: the
// bridge addresses travel with the file, so the same tree forms and one
// port of the triangle blocks, as when the lab is opened.
TEST_F(Files, SpanningTreeLabSavedAndLoadedGivesTheSameTree) {
    load_lab_file(app, test::program_dir() / "stplab.exp", "/stplab.exp");
    auto trees = [&] {
        std::string all;
        for (const char* sw : {"SW1", "SW2", "SW3"}) {
            on(sw, "#");
            all += show("show spanning-tree vlan 1");
        }
        return all;
    };
    const std::string opened = trees();
    EXPECT_NE(opened.find("BLK"), std::string::npos) << opened;
    save_config(app, file("stp.con"));
    ASSERT_TRUE(set_default(app));
    load_config(app, file("stp.con"));
    EXPECT_EQ(trees(), opened);

    // With the priority changed before the save, the new root stays too.
    on("SW3", "(config)#");
    type("spanning-tree vlan 1 priority 4096");
    const std::string moved = trees();
    save_config(app, file("stp2.con"));
    ASSERT_TRUE(set_default(app));
    load_config(app, file("stp2.con"));
    EXPECT_EQ(trees(), moved);
}

}  // namespace
