// The network map: the file as written, reopening it through both commands,
// the saved state, and files that are refused whole.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>

#include <fmt/format.h>

#include "common/ipv4.h"
#include "common/text.h"
#include "fixture.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

std::string read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
void write_bytes(const fs::path& p, const std::string& b) {
    std::ofstream out(p, std::ios::binary);
    out << b;
}

class MapTest : public DesignTest {
protected:
    void design() {
        place("2501", 100, 100, "R1");
        place("2501", 300, 100, "R2");
        link("Serial", "R1", "Serial0", "R2", "Serial0", kDce, kDte);
        link("Frame Relay", "R1", "Serial1", "R2", "Serial1", kDte, kDce);
        db.exec("UPDATE ip SET ipadd = '10.0.0.1', maskadd = '255.255.255.0' WHERE hostname = 'R1' AND "
                "interfacetype = 'Serial0'");
        model.title_text = "Lab1";
        model.description_text = "First line\n<connectors>";
    }
    fs::path file() { return env.root() / "net1.dgm"; }
    std::string tables() {
        return rows("SELECT * FROM devicenames ORDER BY dev_index") + "--\n" +
               rows(R"(SELECT * FROM ip ORDER BY "index")") + "--\n" + rows("SELECT * FROM sub_int_det ORDER BY rowid");
    }
};

TEST_F(MapTest, SavedFileAndItsReopening) {
    design();
    dialogs.save_as = file().string();
    ASSERT_TRUE(model.save_network());
    EXPECT_TRUE(model.design_saved);
    const std::string expected =
        "<2501>\r\n[R1]\r\n 100 \r\n 100 \r\n"
        "Ethernet0\r\nUA\r\nUA\r\nFalse\r\n\r\n\r\n 0 \r\nEthernet\r\n 0 \r\n 0 \r\n 1 \r\n"
        "Serial0\r\n10.0.0.1\r\n255.255.255.0\r\nTrue\r\nR2\r\nSerial0\r\n 1 \r\nSerial\r\n";
    const std::string bytes = read_bytes(file());
    EXPECT_EQ(bytes.substr(0, expected.size()), expected);
    // Both routers share one model line.
    EXPECT_EQ(bytes.find("<2501>", 1), std::string::npos);
    EXPECT_NE(bytes.find("\r\n[R2]\r\n 300 \r\n 100 \r\n"), std::string::npos);
    // The subinterface records, the counters, the connection types, the
    // description (a marker line gets a blank) and the two links.
    const auto tail_at = bytes.find("<sub_int_inforamtion>\r\n");
    ASSERT_NE(tail_at, std::string::npos);
    EXPECT_EQ(bytes.substr(tail_at),
              "<sub_int_inforamtion>\r\n"
              " 1 \r\nR1\r\nSerial1\r\n 2 \r\n 284 \r\n 115 \r\n 6 \r\nNull\r\n 1 \r\nEOR\r\n"
              " 1 \r\nR2\r\nSerial1\r\n 2 \r\n 144 \r\n 100 \r\n 3 \r\nNull\r\n 1 \r\nEOR\r\n"
              "<deviceindex>\r\n 2 \r\n 0 \r\n 0 \r\n"
              "<conn_type>\r\n"
              "R1\r\nSerial0\r\nDCE (Data Circuit-Terminating Equipment)\r\nEOR\r\n"
              "R1\r\nSerial1\r\nDTE (Data Terminal Equipment)\r\nEOR\r\n"
              "R2\r\nSerial0\r\nDTE (Data Terminal Equipment)\r\nEOR\r\n"
              "R2\r\nSerial1\r\nDCE (Data Circuit-Terminating Equipment)\r\nEOR\r\n"
              "<description>\r\nFirst line\r\n<connectors>#Lab1\r\n"
              "<connectors>\r\n"
              " 115 \r\n 315 \r\n 115 \r\n 115 \r\n 255 \r\n"
              " 115 \r\n 315 \r\n 115 \r\n 115 \r\n 65280 \r\n");

    // Reopened in a fresh window through each command: the same tables,
    // lines, counters and texts; the switches' bridge addresses drawn anew.
    // An unlinked interface's far end is written as an empty line and reads
    // back empty.
    std::string saved = tables();
    for (auto at = saved.find("|0|UA|UA|"); at != std::string::npos; at = saved.find("|0|UA|UA|"))
        saved.replace(at, 9, "|0|||");
    const auto lines = model.lines();
    for (bool button : {true, false}) {
        SCOPED_TRACE(button);
        model.load();
        model.title_text = "kept";
        ASSERT_TRUE(model.open_map(file().string(), button)) << (ui.shown.empty() ? "" : ui.shown.back().text);
        EXPECT_EQ(tables(), saved);
        ASSERT_EQ(model.link_count(), 2);
        for (int n = 1; n <= 2; ++n) {
            EXPECT_EQ(model.lines()[n].x1, lines[n].x1);
            EXPECT_EQ(model.lines()[n].y2, lines[n].y2);
            EXPECT_EQ(model.lines()[n].rgb, lines[n].rgb);
        }
        EXPECT_EQ(model.router_counter, 2);
        EXPECT_EQ(model.device_count(), 2);
        EXPECT_EQ(model.find_device("R2"), 1);
        EXPECT_EQ(model.description_text, "First line\r\n<connectors>");
        EXPECT_EQ(model.title_text, "Lab1");
        EXPECT_EQ(model.title_hint_cleared, button);
        EXPECT_TRUE(model.network_designed);
        EXPECT_TRUE(model.design_saved);
    }
}

TEST_F(MapTest, DescriptionCases) {
    place("2950", 100, 100, "SW1");
    struct Case {
        const char* description;
        const char* title;
        const char* reopened_description;
        const char* reopened_title;
        bool hint_cleared;
    } cases[] = {
        {"One line", "T", "One line", "T", true},
        {"a\nb\nc", "T", "a\r\nb\r\nc", "T", true},
        {"No title", "", "No title", "before", true},
        {"<connectors>", "", "<connectors> ", "before", true},  // a marker line gets a blank
        {"", "", "Please enter the Description of the Network here\r\n", "before", false},
    };
    dialogs.save_as = file().string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        model.description_text = c.description;
        model.title_text = c.title;
        ASSERT_TRUE(model.save_network());
        model.title_text = "before";
        ASSERT_TRUE(model.open_map(file().string(), true));
        EXPECT_EQ(model.description_text, c.reopened_description);
        EXPECT_EQ(model.title_text, c.reopened_title);
        EXPECT_EQ(model.description_hint_cleared, c.hint_cleared);
        // The switch's bridge address is drawn again.
        EXPECT_EQ(rows("SELECT dev_name FROM switch_macaddr"), "SW1\n");
    }
}

TEST_F(MapTest, SavedStateOnlyAfterAWrite) {
    dialogs.save_as = file().string();
    EXPECT_FALSE(model.save_network());
    EXPECT_EQ(ui.texts(), std::vector<std::string>{"No Network has been designed to save"});
    place("2501", 100, 100, "R1");
    dialogs.save_as.clear();
    EXPECT_FALSE(model.save_network());
    EXPECT_FALSE(model.design_saved);
    // A file that cannot be written: a message, still unsaved.
    dialogs.save_as = (env.root() / "no-such-folder" / "x.dgm").string();
    ui.shown.clear();
    EXPECT_FALSE(model.save_network());
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text.rfind("The network could not be saved", 0), 0u);
    model.check_saved_state();
    EXPECT_FALSE(model.design_saved);
}

TEST_F(MapTest, BadFilesLeaveTheDesign) {
    design();
    dialogs.save_as = file().string();
    ASSERT_TRUE(model.save_network());
    const std::string good = read_bytes(file());
    place("2501", 500, 100, "R3");
    const std::string before = tables();
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string b = good;
        b.replace(b.find(from), from.size(), to);
        return b;
    };
    const std::string cases[] = {
        replace("<deviceindex>\r\n", ""),                        // a section missing
        replace("<2501>", "<9999>"),                             // an unknown model
        replace("[R2]\r\n 300 ", "[R2]\r\nthree hundred"),       // a position that is no number
        replace("\r\nTrue\r\nR2", "\r\nyes\r\nR2"),              // connected neither True nor False
        replace(" 1 \r\nR2\r\nSerial1\r\n 2 \r\n", " 1 \r\nR2\r\n"),  // a subinterface record cut short
        replace("[R2]", "[R1]"),                                 // a device twice
        good.substr(0, good.find("\r\nSerial0\r\n10.0.0.1") + 30) + "\r\n<sub_int_inforamtion>\r\n"
            "<deviceindex>\r\n<description>\r\n<connectors>\r\n",  // an interface record cut short
        // Values the designer never writes.
        replace("\r\nSerial0\r\n10.0.0.1", "\r\nSerial77\r\n10.0.0.1"),      // no interface of the model
        replace("\r\n10.0.0.1\r\n", "\r\n'; drop table ip; --\r\n"),       // no address
        replace("\r\nTrue\r\nR2\r\n", "\r\nTrue\r\nR9\r\n"),                // a link to no device
        replace("[R2]\r\n 300 ", "[R2]\r\n 2147483647 "),                  // beyond the design area
        replace("<connectors>\r\n 115 ", "<connectors>\r\ninf"),              // a link end not finite
        replace("<connectors>\r\n 115 ", "<connectors>\r\nnan"),
        replace("Ethernet\r\n 0 \r\n 0 \r\n", "Ethernet\r\n 0 \r\n 2147483647 \r\n"),  // a label far away
        replace("\r\nSerial0\r\n 1 \r\nSerial\r\n", "\r\nSerial0\r\n 7 \r\nSerial\r\n"),  // no such link line
        replace("R2\r\nSerial0\r\nDTE", "R2\r\nSerial9\r\nDTE"),           // a connection type of no interface
        replace("\r\nEthernet0\r\nUA\r\n", "\r\nSerial0\r\nUA\r\n"),        // an interface twice
    };
    for (const auto& bad : cases) {
        write_bytes(file(), bad);
        ui.shown.clear();
        EXPECT_FALSE(model.open_map(file().string(), true)) << bad;
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].icon, UiPort::Icon::Critical);
        if (&bad != &cases[0]) EXPECT_NE(ui.shown[0].text.find(": line "), std::string::npos) << ui.shown[0].text;
        EXPECT_EQ(tables(), before);
        EXPECT_EQ(model.device_count(), 3);
    }
    // A map of an older designer, without the connection types, still opens.
    std::string old = good;
    old.erase(old.find("<conn_type>"), old.find("<description>") - old.find("<conn_type>"));
    write_bytes(file(), old);
    ASSERT_TRUE(model.open_map(file().string(), true));
    EXPECT_EQ(rows("SELECT count(*) FROM ip WHERE conn_type <> 'UA'"), "0\n");
    EXPECT_EQ(model.device_count(), 2);
}

// Seeded damage to a map file: lines replaced by hostile values, lost,
// repeated or swapped. Each file is refused whole (the design stays, one
// message) or opens a design the designer could have drawn: interfaces of
// each device's model, addresses, links to devices of the map, positions and
// link ends inside the design area; saved again, it reads back the same.
TEST_F(MapTest, SeededDamagedMapsAreRefusedOrOpenSound) {
    design();
    place("2950", 100, 300, "SW1");
    place("PC", 300, 300, "PC1");
    link("Ethernet", "R1", "Ethernet0", "SW1", "FastEthernet0/1");
    link("Ethernet", "PC1", "Ethernet0", "SW1", "FastEthernet0/2");
    dialogs.save_as = file().string();
    ASSERT_TRUE(model.save_network());
    const fs::path good = env.root() / "good.dgm";
    fs::copy_file(file(), good);
    std::vector<std::string> lines;
    {
        const std::string bytes = read_bytes(good);
        for (std::size_t at = 0; at < bytes.size();) {
            const auto end = bytes.find("\r\n", at);
            lines.push_back(bytes.substr(at, end - at));
            at = end + 2;
        }
    }
    const std::vector<std::string> hostile = {
        "Serial77", "'; drop table ip; --", "inf", "-inf", "nan", "1e308", " 2147483647 ", "-2147483648",
        "99999999999", "", "Null", "True", "False", "R9", "r2", "<2501>", "[R1]", "EOR", "<conn_type>", "NA", "UA",
        "10.0.0.300", " 0 ", "-1 ", " 1 ", " 10001 ", "FastEthernet0/13", "Ethernet0", "DTE (Data Terminal Equipment)"};
    auto check_sound = [&](const std::string& what) {
        std::map<std::string, std::string> models;  // lower-case hostname -> model
        {
            Stmt d = db.prepare(R"(SELECT d.hostname, t.device, d.xpos, d.ypos FROM devicenames d
                                   JOIN devicetemplate t ON t."index" = d.ref)");
            while (d.next()) {
                models[to_lower(d.text(0))] = d.text(1);
                for (int k : {2, 3})
                    EXPECT_TRUE(d.integer(k) >= 0 && d.integer(k) <= kMaxDesignCoordinate) << what;
            }
        }
        Stmt s = db.prepare("SELECT hostname, interfacetype, ipadd, maskadd, connected, todevice FROM ip");
        while (s.next()) {
            auto m = models.find(to_lower(s.text(0)));
            ASSERT_NE(m, models.end()) << what;
            const auto names = possible_interfaces(db, m->second);
            EXPECT_NE(std::find(names.begin(), names.end(), s.text(1)), names.end()) << what << ": " << s.text(1);
            for (int k : {2, 3}) {
                const std::string v = s.is_null(k) ? "" : s.text(k);
                EXPECT_TRUE(v.empty() || v == "UA" || v == "NA" || v == "Null" || is_ipv4(v)) << what << ": " << v;
            }
            // A link names a device of the map (an interface that carries
            // subinterfaces has no far end of its own).
            const std::string to = s.is_null(5) ? "" : s.text(5);
            if (s.integer(4) != 0 && !to.empty() && to != "UA" && to != "NA")
                EXPECT_TRUE(models.contains(to_lower(to))) << what;
        }
        Stmt sub = db.prepare(R"(SELECT s.todevice, (SELECT count(*) FROM ip WHERE ip."index" = s.ref) FROM sub_int_det s)");
        while (sub.next()) {
            EXPECT_TRUE(models.contains(to_lower(sub.text(0)))) << what;
            EXPECT_EQ(sub.integer(1), 1) << what;
        }
        for (const LinkLine& l : model.lines())
            for (int v : {l.x1, l.x2, l.y1, l.y2}) EXPECT_LE(std::abs(v), kMaxDesignCoordinate) << what;
        // Saved again and reopened: the same design.
        const std::string once = tables();
        dialogs.save_as = (env.root() / "again.dgm").string();
        ASSERT_TRUE(model.save_network()) << what;
        EXPECT_EQ(read_bytes(dialogs.save_as).find("-2147483648"), std::string::npos) << what;
        ASSERT_TRUE(model.open_map(dialogs.save_as, true)) << what;
        EXPECT_EQ(tables(), once) << what;
    };
    std::mt19937 rng(20261218);
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    int refused = 0, opened = 0;
    ASSERT_TRUE(model.open_map(good.string(), true));
    bool design_is_good = true;
    const std::string good_tables = tables();
    for (int round = 0; round < 300; ++round) {
        if (!design_is_good) {
            ASSERT_TRUE(model.open_map(good.string(), true));
            design_is_good = true;
        }
        std::vector<std::string> damaged = lines;
        std::string what = fmt::format("round {}:", round);
        for (std::size_t n = 1 + pick(3); n > 0; --n) {
            const std::size_t at = pick(damaged.size());
            switch (pick(4)) {
                case 0: {
                    const std::string& v = hostile[pick(hostile.size())];
                    what += fmt::format(" line {} = \"{}\";", at + 1, v);
                    damaged[at] = v;
                    break;
                }
                case 1:
                    what += fmt::format(" line {} lost;", at + 1);
                    damaged.erase(damaged.begin() + static_cast<long>(at));
                    break;
                case 2:
                    what += fmt::format(" line {} twice;", at + 1);
                    damaged.insert(damaged.begin() + static_cast<long>(at), damaged[at]);
                    break;
                default: {
                    const std::size_t other = pick(damaged.size());
                    what += fmt::format(" lines {} and {} swapped;", at + 1, other + 1);
                    std::swap(damaged[at], damaged[other]);
                }
            }
        }
        std::string bytes;
        for (const auto& l : damaged) bytes += l + "\r\n";
        write_bytes(file(), bytes);
        ui.shown.clear();
        if (model.open_map(file().string(), true)) {
            ++opened;
            design_is_good = false;
            EXPECT_TRUE(ui.shown.empty()) << what;
            check_sound(what);
        } else {
            ++refused;
            ASSERT_EQ(ui.shown.size(), 1u) << what;
            EXPECT_EQ(ui.shown[0].icon, UiPort::Icon::Critical) << what;
            EXPECT_EQ(tables(), good_tables) << what;
        }
    }
    // Both outcomes were met (a damaged description or colour still opens).
    EXPECT_GT(refused, 100);
    EXPECT_GT(opened, 10);
}

}  // namespace
}  // namespace velmora::test
