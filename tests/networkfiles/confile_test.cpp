// Configuration files, Load Config, Open Exported File, Load Lab, reload and
// Save Config.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>

#include <fmt/format.h>
#include <sqlite3.h>

#include "common/app.h"
#include "common/devsettings.h"
#include "common/paths.h"
#include "common/secret.h"
#include "common/text.h"
#include "interfaces/interfaces.h"
#include "networkfiles/codepage.h"
#include "networkfiles/confile.h"
#include "networkfiles/loaders.h"
#include "networkfiles/netfile.h"
#include "networkfiles/network.h"
#include "networkfiles/valueline.h"
#include "support/testenv.h"

using namespace velmora;
namespace fs = std::filesystem;

namespace {

// Answers every message box with OK and keeps what it showed.
struct RecordingUi : UiPort {
    std::vector<std::pair<std::string, std::string>> shown;  // text, title
    Answer message(const std::string& text, const std::string& title, Buttons, Icon) override {
        shown.emplace_back(text, title);
        return Answer::Ok;
    }
};

std::string read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A simulator session on its own copy of the seed database, started as the
// console starts: default lab, network mode.
struct Session {
    App app;
    RecordingUi ui;

    Session(const fs::path& folder, const std::string& name) {
        fs::create_directories(folder);
        fs::copy_file(test::program_dir() / kSeedDatabase, folder / name);
        app.db.open((folder / name).string());
        app.program_folder = test::program_dir();
        app.ui = &ui;
        app.state.tables.select_default_lab();
        app.db.exec("DELETE FROM bgp_dev_def");
        app.db.exec("DELETE FROM bgp_ip_def");
        fill_bgp_from_routing(app);
        EXPECT_TRUE(set_default(app));
    }

    std::string dump(const std::string& sql) {
        std::string out;
        Stmt s = app.db.prepare(sql);
        while (s.next()) {
            for (int i = 0; i < s.column_count(); ++i) {
                if (i) out += '|';
                out += s.is_null(i) ? std::string("\\N") : s.text(i);
            }
            out += '\n';
        }
        return out;
    }
    std::string table(const std::string& name) {
        return dump(fmt::format("SELECT * FROM {} ORDER BY rowid", Db::ident(name)));
    }
    std::map<std::string, std::string> everything() {
        std::map<std::string, std::string> all;
        Stmt t = app.db.prepare("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name");
        while (t.next()) {
            std::string name = t.text(0);
            all[name] = join(app.db.column_names(name), ",") + "\n" + table(name);
        }
        return all;
    }
    std::size_t count(const std::string& name) { return split_lines(table(name)).size(); }
};

class ConfigFileTest : public ::testing::Test {
protected:
    test::TempEnv env;
    fs::path dir() { return env.root(); }
    fs::path write(const std::string& name, const std::string& bytes) {
        fs::path p = env.root() / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }

    // The default lab with a learner's configuration, as the console has it.
    void configure(Session& s) {
        App& a = s.app;
        ASSERT_TRUE(set_setting(a, "R1", "hostname", "Core-1"));
        ASSERT_TRUE(set_setting(a, "R1", "enable_password", "class"));
        ASSERT_TRUE(set_setting(a, "R2", "hostname", "Edge"));
        a.db.exec("UPDATE route_ip_def SET ip = '10.0.0.1', mask = '255.0.0.0', mac_addr = '0010.7b3a.0001' "
                  "WHERE ref = 1 AND int_name = 'ethernet0'");
        a.db.exec("UPDATE route_ip_def SET next_hopip = '10.0.0.1', next_hopmask = '255.0.0.0' "
                  "WHERE ref = 5 AND int_name = 'fastethernet0/1'");
        a.db.exec("UPDATE int_det SET description = 'R1''s link', shutdown = 'up' WHERE ref = 1 AND int_name = 'serial0'");
        a.db.exec("INSERT INTO vlan_info VALUES (10, 'Sales', 5)");
        a.db.exec("INSERT INTO access_list VALUES (1, '10.0.0.0', '0.255.255.255', 1, 1)");
        a.db.exec("INSERT INTO staticroutedet VALUES ('20.0.0.0', '255.0.0.0', '10.0.0.2', 1)");
        a.db.exec("INSERT INTO rout_map_tbl VALUES ('map1', '10.0.0.9', 'serial0', 1, 5, 'serial0', '10.0.0.9', "
                  "'20', '10', '200', 1, 1, 10)");
        a.db.exec("INSERT INTO nat_pool VALUES ('pool1', '1.1.1.1', '1.1.1.9', '255.255.255.0', 1, 'Not Set', 1)");
        a.db.exec("INSERT INTO ARP VALUES ('ethernet0', '10.0.0.1', '0010.7b3a.0001', 1)");
        a.db.exec("INSERT INTO router_network VALUES (1, 'o', '10.0.0.0', '0.255.255.255', 0), "
                  "(1, 'e', '10.0.0.0', '', NULL)");
        a.state.net.lab_description = "First line\r\nSecond line with é";
        // The links' state follows what was set, as after a typed command.
        link_states_derive(a);
    }
};

// ------------------------------------------------------------ round trip

TEST_F(ConfigFileTest, SaveLoadAndSaveAgainGiveTheSameFile) {
    Session first(dir() / "a", "work.db");
    configure(first);
    fs::path a = dir() / "net.con";
    save_config(first.app, a);
    std::string bytes = read_bytes(a);

    // The layout: device blocks of the working columns, CR LF, numbers with
    // their blanks, truth values, markers in order.
    EXPECT_EQ(bytes.rfind("<2501>\r\n[R1]\r\nhostname:Core-1\r\nenable_password:class\r\n", 0), 0u);
    EXPECT_EQ(bytes.find("\n\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\nnetpath:"), std::string::npos);
    EXPECT_NE(bytes.find("<routing information>\r\n<1>\r\n<R1>\r\nd\r\nUA\r\nethernet0\r\n10.0.0.1\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\n<vlan information>\r\n 10 \r\nSales\r\n 5 \r\nEOR\r\n<mac information>\r\n"),
              std::string::npos);
    EXPECT_NE(bytes.find("Access list\r\n 1 \r\n10.0.0.0\r\n0.255.255.255\r\nTrue\r\n 1 \r\nEOR\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("<description>\r\nFirst line\r\nSecond line with \xE9\r\n<vlan information>"),
              std::string::npos);
    std::size_t at = 0;
    for (const char* m : {"<routing information>", "<ospf information>", "<eigrp information>", "<description>",
                          "<vlan information>", "<mac information>", "<port security>", "framemap", "intdevice",
                          "intdet", "virtual link", "nat device", "nat mapping", "Access list", "Extended Access list",
                          "MAC-Address Information", "IPV6-Information", "DHCP-Information", "<bgp information>",
                          "BGPneg-Information", "route_redist_information", "device_coordinates", "eigrp_asnum",
                          "dev_conntype", "Exp_filepath", "nat pool", "static route information",
                          "route map information"}) {
        std::size_t found = bytes.find(fmt::format("\r\n{}\r\n", m), at);
        ASSERT_NE(found, std::string::npos) << m;
        at = found + 1;
    }
    EXPECT_NE(bytes.find("route map information\r\nmap1\r\n10.0.0.9\r\nserial0\r\n 1 \r\n 5 \r\n"), std::string::npos);
    EXPECT_NE(bytes.find("static route information\r\n20.0.0.0\r\n255.0.0.0\r\n10.0.0.2\r\n 1 \r\nEOR\r\n"),
              std::string::npos);
    EXPECT_NE(bytes.find("\r\nrouter network information\r\n 1 \r\no\r\n10.0.0.0\r\n0.255.255.255\r\n 0 \r\nEOR\r\n"
                         " 1 \r\ne\r\n10.0.0.0\r\n\r\n\r\nEOR\r\n"),
              std::string::npos);

    // A fresh console loads it: the same network, the console on the file's
    // first device.
    Session second(dir() / "b", "work.db");
    std::vector<std::pair<int, int>> steps;
    load_config(second.app, a, [&](int s, int m) { steps.emplace_back(s, m); });
    SimState& st = second.app.state;
    EXPECT_TRUE(st.tables.loaded_network_current());
    EXPECT_EQ(st.device.current_device, "R1");
    EXPECT_EQ(st.device.current_hostname, "Core-1");
    EXPECT_EQ(st.mode.current_prompt, ">");
    EXPECT_EQ(st.out.start_prompt, "Core-1>");
    EXPECT_EQ(st.net.lab_description, "First line\r\nSecond line with é");
    EXPECT_EQ(st.line.output_text, "nill");
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back().second, kLoadConfigSteps);
    EXPECT_GE(steps.back().first, kLoadConfigSteps);
    EXPECT_EQ(get_setting(second.app, "R1", "enable_password"), "class");
    EXPECT_EQ(get_setting(second.app, "R2", "hostname"), "Edge");
    EXPECT_EQ(second.dump("SELECT description, shutdown FROM int_det WHERE ref = 1 AND int_name = 'serial0'"),
              "R1's link|up\n");
    EXPECT_EQ(second.table("staticroutedet"), first.table("staticroutedet"));
    EXPECT_EQ(second.table("rout_map_tbl"), first.table("rout_map_tbl"));
    EXPECT_EQ(second.table("nat_pool"), first.table("nat_pool"));
    EXPECT_EQ(second.table("router_network"), first.table("router_network"));
    EXPECT_EQ(second.table("access_list"), first.table("access_list"));
    EXPECT_EQ(second.table("vlan_info"), first.table("vlan_info"));
    EXPECT_EQ(second.table("ARP"), first.table("ARP"));
    EXPECT_EQ(second.table("route_ip"), first.table("route_ip_def"));
    EXPECT_EQ(second.table("int_device"), first.table("int_device"));
    EXPECT_EQ(second.table("device"), first.table("device"));

    fs::path b = dir() / "again.con";
    save_config(second.app, b);
    EXPECT_EQ(read_bytes(b), bytes);

    // Loading twice gives the same tables as loading once.
    auto once = second.everything();
    load_config(second.app, a);
    EXPECT_EQ(second.everything(), once);

    // The console's reload answered No reads the whole file again: access
    // lists, static routes and route maps come back too.
    for (const char* t : {"access_list", "staticroutedet", "rout_map_tbl", "nat_pool"})
        second.app.db.exec(fmt::format("DELETE FROM {}", t));
    set_setting(second.app, "R1", "hostname", "Renamed");
    second.app.state.device.current_hostname = "Renamed";
    EXPECT_TRUE(reload_network(second.app, a));
    EXPECT_EQ(second.everything(), once);
    EXPECT_EQ(second.app.state.out.start_prompt, "Core-1>");
}

// A file saved before the enable secret was kept as its digest holds it in
// clear: the load keeps its digest, and what is saved from then on holds the
// digest alone, loaded again as it is.
TEST_F(ConfigFileTest, AnEnableSecretInClearIsKeptAsItsDigest) {
    Session first(dir() / "a", "work.db");
    ASSERT_TRUE(set_setting(first.app, "R1", "secret_password", "class1"));
    ASSERT_TRUE(set_setting(first.app, "R2", "secret_password", "nill"));
    fs::path older = dir() / "older.con";
    save_config(first.app, older);
    ASSERT_NE(read_bytes(older).find("\r\nsecret_password:class1\r\n"), std::string::npos);

    Session second(dir() / "b", "work.db");
    load_config(second.app, older);
    const std::string digest = get_setting(second.app, "R1", "secret_password").value_or("");
    EXPECT_TRUE(is_secret_digest(digest)) << digest;
    EXPECT_TRUE(secret_matches("class1", digest));
    EXPECT_EQ(get_setting(second.app, "R2", "secret_password"), "nill");
    fs::path saved = dir() / "saved.con";
    save_config(second.app, saved);
    const std::string bytes = read_bytes(saved);
    EXPECT_EQ(bytes.find("class1"), std::string::npos);
    EXPECT_NE(bytes.find("\r\nsecret_password:" + digest + "\r\n"), std::string::npos);

    Session third(dir() / "c", "work.db");
    load_config(third.app, saved);
    EXPECT_EQ(get_setting(third.app, "R1", "secret_password"), digest);
}

// A secret in clear longer than a digest can be made of is refused with the
// file, the device and the setting named; one character less is kept as its
// digest. Neither ends the program.
TEST_F(ConfigFileTest, ASecretTooLongToDigestIsRefused) {
    Session s(dir() / "a", "work.db");
    fs::path good = dir() / "good.con";
    save_config(s.app, good);
    const std::string con = read_bytes(good);
    const std::string exp = read_bytes(test::program_dir() / "frnet.exp");
    auto with_secret = [](std::string text, const std::string& device, const std::string& secret) {
        const auto block = text.find("[" + device + "]\r\n");
        const auto at = text.find("\r\nsecret_password:", block) + 2;
        const auto end = text.find("\r\n", at);
        return text.replace(at, end - at, "secret_password:" + secret);
    };
    const std::string too_long(kSecretMaxLength + 1, 's'), longest(kSecretMaxLength, 's');
    load_config(s.app, good);
    const auto before = s.everything();
    for (bool config : {true, false}) {
        SCOPED_TRACE(config ? "configuration" : "exported");
        const std::string device = config ? "R2" : "R1";
        fs::path f = write(config ? "long.con" : "long.exp", with_secret(config ? con : exp, device, too_long));
        try {
            config ? load_config(s.app, f) : open_exported_file(s.app, f);
            ADD_FAILURE() << "accepted";
        } catch (const NetworkFileError& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find(f.string()), std::string::npos) << msg;
            EXPECT_NE(msg.find("device " + device + ", setting secret_password"), std::string::npos) << msg;
        }
        EXPECT_EQ(s.everything(), before);
    }
    load_config(s.app, write("longest.con", with_secret(con, "R2", longest)));
    const std::string digest = get_setting(s.app, "R2", "secret_password").value_or("");
    EXPECT_TRUE(secret_matches(longest, digest)) << digest;
}

// Every 64-bit number is written as it stands (a blank or the minus sign
// before it, a blank after it) and reads back the same.
TEST_F(ConfigFileTest, NumbersAreWrittenWhole) {
    constexpr auto lowest = std::numeric_limits<std::int64_t>::min();
    constexpr auto highest = std::numeric_limits<std::int64_t>::max();
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, " 0 "}, {7, " 7 "}, {-7, "-7 "}, {lowest, "-9223372036854775808 "}, {highest, " 9223372036854775807 "}};
    for (const auto& [n, text] : cases) EXPECT_EQ(number_text(n), text);

    Session first(dir() / "a", "work.db");
    first.app.db.exec("INSERT INTO redist_metric (ref, nw_protocol, source, metric, bandwidth) "
                      "VALUES (1, 'r', 'static', ?1, ?2)",
                      {lowest, highest});
    fs::path f = dir() / "numbers.con";
    save_config(first.app, f);
    const std::string bytes = read_bytes(f);
    EXPECT_NE(bytes.find("\r\n-9223372036854775808 \r\n 9223372036854775807 \r\n"), std::string::npos);
    EXPECT_EQ(bytes.find("--"), std::string::npos);
    Session second(dir() / "b", "work.db");
    load_config(second.app, f);
    EXPECT_EQ(second.table("redist_metric"), first.table("redist_metric"));
    fs::path again = dir() / "again.con";
    save_config(second.app, again);
    EXPECT_EQ(read_bytes(again), bytes);
}

TEST_F(ConfigFileTest, CoordinatesAndThePathOfTheLabFile) {
    Session s(dir() / "a", "work.db");
    s.app.db.exec("INSERT INTO devicenames VALUES (0, 'R1', 1, 100, 120)");
    s.app.state.net.exported_file_path = "/frnet.exp";
    fs::path f = dir() / "lab.con";

    // Drawn from a picture: no coordinates, the lab file's path.
    s.app.state.net.diagram_from_coordinates = false;
    save_config(s.app, f);
    std::string bytes = read_bytes(f);
    EXPECT_NE(bytes.find("\r\ndevice_coordinates\r\neigrp_asnum\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\nExp_filepath\r\n/frnet.exp\r\nnat pool\r\n"), std::string::npos);

    // Drawn from coordinates: the records, an empty path, and the path is
    // forgotten.
    s.app.state.net.diagram_from_coordinates = true;
    save_config(s.app, f);
    bytes = read_bytes(f);
    EXPECT_NE(bytes.find("\r\ndevice_coordinates\r\n 0 \r\nR1\r\n 1 \r\n 100 \r\n 120 \r\nEOR\r\neigrp_asnum\r\n"),
              std::string::npos);
    EXPECT_NE(bytes.find("\r\nExp_filepath\r\n\r\nnat pool\r\n"), std::string::npos);
    EXPECT_EQ(s.app.state.net.exported_file_path, "");

    Session t(dir() / "b", "work.db");
    load_config(t.app, f);
    EXPECT_TRUE(t.app.state.net.diagram_from_coordinates);
    EXPECT_EQ(t.table("devicenames"), "0|R1|1|100|120\n");
}

// ------------------------------------------------------ exported networks

TEST_F(ConfigFileTest, OpenExportedDefaultLab) {
    Session s(dir() / "a", "work.db");
    std::vector<int> steps;
    fs::path quorvin = test::program_dir() / "quorvin.exp";
    open_exported_file(s.app, quorvin, [&](int step, int max) {
        EXPECT_EQ(max, kOpenExportedSteps);
        steps.push_back(step);
    });
    const SimState& st = s.app.state;
    EXPECT_TRUE(st.tables.loaded_network_current());
    EXPECT_EQ(s.table("device"), "1|2501|R1\n1|2501|R2\n1|2501|R3\n3|Work Station|WS1\n2|2950|2950\n");
    EXPECT_EQ(st.net.diagram_picture_path, (test::program_dir() / "quorvin.jpg").string());
    EXPECT_TRUE(st.net.diagram_from_coordinates);
    EXPECT_EQ(st.net.lab_description.rfind("The default lab consists of 3 routers", 0), 0u);
    EXPECT_EQ(st.out.start_prompt, "R1>");
    EXPECT_EQ(s.count("route_ip"), 12u);
    EXPECT_EQ(s.count("bgp_ip"), 12u);
    EXPECT_EQ(s.table("ARP"), "");  // no address is set
    EXPECT_EQ(s.dump("SELECT DISTINCT int_status FROM route_ip WHERE ref = 4"), "1\n");  // the host is up
    EXPECT_EQ(s.table("int_device"), "1|R1\n2|R2\n3|R3\n");
    EXPECT_GE(steps.size(), static_cast<std::size_t>(kOpenExportedSteps));
}

// The exported network's writer escapes as the configuration's does; an
// older file's description line with a blank after a marker reads as before.
TEST_F(ConfigFileTest, ExportedValuesTheLinesCannotHold) {
    Session s(dir() / "a", "work.db");
    App& a = s.app;
    ASSERT_TRUE(set_setting(a, "R2", "banner_motd", "two\nlines"));
    a.db.exec("UPDATE route_ip_def SET nwnum = '<x>' WHERE ref = 1 AND int_name = 'serial1'");
    a.db.exec("INSERT INTO switch_macaddr VALUES ('[EOR] mac', '2950')");
    fs::path f = dir() / "marked.exp";
    write_exported_network(a, f, "first\r\n<subint information>\r\nlast#Title");
    const std::string bytes = read_bytes(f);
    EXPECT_NE(bytes.find("\r\nbanner_motd:\x1btwo\\nlines\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\nfirst\r\n\x1b<subint information>\r\nlast#Title\r\n"), std::string::npos);

    open_exported_file(a, f);
    EXPECT_EQ(a.state.net.lab_description, "first\r\n<subint information>\r\nlast#Title");
    EXPECT_EQ(s.count("device"), 5u);
    EXPECT_EQ(get_setting(a, "R2", "banner_motd"), "two\nlines");
    EXPECT_EQ(s.dump("SELECT nwnum FROM route_ip WHERE ref = 1 AND int_name = 'serial1'"), "<x>\n");
    EXPECT_EQ(s.table("switch_macaddr"), "[EOR] mac|2950\n");
    // Written from the loaded network and read again: the same file (the
    // first load sets the hosts' interfaces up).
    fs::path again = dir() / "again.exp", third = dir() / "third.exp";
    write_exported_network(a, again, a.state.net.lab_description);
    open_exported_file(a, again);
    write_exported_network(a, third, a.state.net.lab_description);
    EXPECT_EQ(read_bytes(third), read_bytes(again));

    std::string old = bytes;
    const std::string escaped = "\x1b<subint information>";
    old.replace(old.find(escaped), escaped.size(), "<subint information> ");
    open_exported_file(a, write("old.exp", old));
    EXPECT_EQ(a.state.net.lab_description, "first\r\n<subint information> \r\nlast#Title");
}

TEST_F(ConfigFileTest, LoadLabReadsEverySection) {
    Session s(dir() / "a", "work.db");
    auto full = load_lab(s.app, "Frame Relay and Ring Lab");
    ASSERT_TRUE(full);
    ASSERT_EQ(s.ui.shown.size(), 1u);
    EXPECT_EQ(s.ui.shown[0], std::make_pair(std::string("Lab has been Successfully loaded into the Simulator"),
                                            std::string("Load Lab Success")));
    const SimState& st = s.app.state;
    EXPECT_EQ(*full, test::program_dir() / "frnet.exp");
    EXPECT_EQ(st.net.exported_file_path, "/frnet.exp");
    EXPECT_EQ(st.net.diagram_picture_path, (test::program_dir() / "frnet.jpg").string());
    EXPECT_FALSE(st.net.diagram_from_coordinates);
    EXPECT_EQ(st.net.lab_description.substr(st.net.lab_description.size() - 35), "PC2 to R4.#Frame Relay and Ring Lab");
    EXPECT_NE(st.net.lab_description.find("with\r\nsubinterfaces"), std::string::npos);
    EXPECT_EQ(st.device.current_device, "R1");
    EXPECT_EQ(st.out.start_prompt, "R1>");

    EXPECT_EQ(s.dump(R"(SELECT "index", Device_Name FROM device ORDER BY rowid)"),
              "1|R1\n1|R2\n1|R3\n1|R4\n1|R5\n1|R6\n2|SW1\n2|SW2\n3|PC1\n3|PC2\n");
    EXPECT_EQ(s.app.db.column_names("routervariables").size(), 11u);
    EXPECT_EQ(get_setting(s.app, "R4", "Ethernet0_ip_address"), "192.168.4.1");
    EXPECT_EQ(s.dump("SELECT dev_no, dev_name FROM rout_dev WHERE dev_no = 10"), "10|PC2\n");
    // Subinterfaces on the frame-relay interfaces of R1 and R2.
    EXPECT_EQ(s.dump(R"(SELECT d.dev_name, f.int_name, m.subint_num FROM frame_map m
                        JOIN frame_ip f ON f."index" = m.ref JOIN frame_device d ON d.dev_no = f.ref ORDER BY m.rowid)"),
              "R1|serial0|1\nR1|serial0|2\nR2|serial0|1\n");
    EXPECT_EQ(s.table("switch_macaddr"), "0050.0f11.2201|SW1\n0050.0f11.2202|SW2\n");
    EXPECT_EQ(s.count("devicenames"), 10u);
    EXPECT_EQ(s.count("dev_conntype"), 12u);
    // The BGP view from the file, next hops completed.
    EXPECT_EQ(s.dump("SELECT next_hopip, next_hopmask FROM bgp_ip WHERE ref = 1 AND int_name = 'serial0'"),
              "10.1.12.2|255.255.255.252\n");
    EXPECT_EQ(s.dump("SELECT DISTINCT int_status FROM route_ip WHERE ref IN (9, 10)"), "1\n");
    // Router ids and the address table as the other loaders give them.
    EXPECT_EQ(s.dump("SELECT device_id FROM ospf_dev WHERE dev_name IN ('R1', 'R2') ORDER BY dev_no"),
              "192.168.1.1\n10.1.23.1\n");
    EXPECT_EQ(s.dump("SELECT COUNT(*) FROM ARP"), "16\n");
    EXPECT_EQ(s.dump("SELECT DISTINCT dev_name FROM int_device ORDER BY rowid"), "R1\nR2\nR3\nR4\nR5\nR6\n");
    EXPECT_EQ(s.table("sw_riplist").empty(), false);

    // The console's reload reads it again the same way.
    auto before = s.everything();
    s.app.db.exec("UPDATE routervariables SET R1 = 'changed' WHERE Config_Variable = 'hostname'");
    EXPECT_TRUE(reload_network(s.app, *full));
    EXPECT_EQ(s.everything(), before);
    EXPECT_EQ(s.app.state.out.start_prompt, "R1>");

    // An empty value in the BGP section is a value like any other.
    EXPECT_EQ(s.dump("SELECT COUNT(*) FROM bgp_ip"), "24\n");
    std::string text = read_bytes(*full);
    const std::string first_bgp = "<bgp information>\r\n<1>\r\n<R1>\r\nethernet0\r\n192.168.1.1\r\n";
    ASSERT_NE(text.find(first_bgp), std::string::npos);
    text.replace(text.find(first_bgp), first_bgp.size(), "<bgp information>\r\n<1>\r\n<R1>\r\nethernet0\r\n\r\n");
    load_lab_file(s.app, write("empty.exp", text), "/empty.exp");
    EXPECT_EQ(s.dump("SELECT COUNT(*) FROM bgp_ip"), "24\n");
    EXPECT_EQ(s.dump("SELECT ip_add FROM bgp_ip WHERE rowid = (SELECT MIN(rowid) FROM bgp_ip)"), "\n");
    EXPECT_TRUE(reload_network(s.app, *full));

    // The same file opened as an exported network.
    open_exported_file(s.app, *full);
    EXPECT_TRUE(s.app.state.net.diagram_from_coordinates);
    EXPECT_EQ(s.count("devicenames"), 10u);
    EXPECT_EQ(s.dump("SELECT COUNT(*) FROM ARP"), "16\n");  // every addressed interface
}

// A subinterface record names its frame-relay interface without regard to
// case; a record whose interface is not there adds no row and takes no
// number.
TEST_F(ConfigFileTest, SubinterfaceRecordsFindTheirInterface) {
    Session s(dir() / "a", "work.db");
    std::string exp = read_bytes(test::program_dir() / "frnet.exp");
    const auto at = exp.find("<subint information>\r\n");
    ASSERT_NE(at, std::string::npos);
    exp = exp.substr(0, at) +
          "<subint information>\r\n<r1>\r\nSERIAL0\r\n 1 \r\n<R9>\r\nserial0\r\n 5 \r\n<R2>\r\nserial0\r\n 7 \r\n"
          "<R1>\r\nserial0\r\n 2 \r\n";
    open_exported_file(s.app, write("subint.exp", exp));
    EXPECT_EQ(s.dump(R"(SELECT m.map_id, d.dev_name, f.int_name, m.subint_num FROM frame_map m
                        JOIN frame_ip f ON f."index" = m.ref JOIN frame_device d ON d.dev_no = f.ref ORDER BY m.rowid)"),
              "1|R1|serial0|1\n2|R2|serial0|7\n3|R1|serial0|2\n");
}

TEST_F(ConfigFileTest, LabIndex) {
    fs::path prog = dir() / "prog";
    fs::create_directories(prog);
    std::ofstream(prog / "load_labs.txt", std::ios::binary)
        << "junk line\r\n\r\n labname = Lab A = extra \r\nlabpath = \\first\\a.exp\r\n"
           "labname = Lab A\r\nlabpath = \\second.exp\r\n"
           "labname=Escape\r\nlabpath=\\..\\..\\etc\\passwd\r\n"
           "labname=Empty\r\nlabpath=\r\n";
    EXPECT_EQ(find_lab_path(prog, "Lab A"), "/first/a.exp");  // the first entry wins
    EXPECT_EQ(find_lab_path(prog, "lab a"), std::nullopt);     // letter case counts
    EXPECT_EQ(find_lab_path(prog, "Escape"), std::nullopt);
    EXPECT_EQ(find_lab_path(prog, "Empty"), std::nullopt);
    EXPECT_THROW(find_lab_path(dir() / "none", "Lab A"), NetworkFileError);

    Session s(dir() / "a", "work.db");
    auto before = s.everything();
    EXPECT_FALSE(load_lab(s.app, "No such lab"));
    ASSERT_EQ(s.ui.shown.size(), 1u);
    EXPECT_EQ(s.ui.shown[0], std::make_pair(std::string("Not able to find the Lab Path"), std::string("Load Lab Failure")));
    EXPECT_EQ(s.everything(), before);
    EXPECT_FALSE(s.app.state.tables.loaded_network_current());

    // A lab file that cannot be read is refused and the network stays.
    s.app.program_folder = prog;
    std::ofstream(prog / "load_labs.txt", std::ios::binary) << "labname = Broken\r\nlabpath = \\broken.exp\r\n";
    std::ofstream(prog / "broken.exp", std::ios::binary) << "<2501>\r\n[R1]\r\nhostname:R1\r\n";
    s.ui.shown.clear();
    EXPECT_FALSE(load_lab(s.app, "Broken"));
    ASSERT_EQ(s.ui.shown.size(), 1u);
    EXPECT_EQ(s.ui.shown[0].second, "Load Lab Failure");
    EXPECT_EQ(s.ui.shown[0].first.rfind("Not able to open the Lab file: ", 0), 0u);
    EXPECT_EQ(s.everything(), before);
    // No index at all: no lab path.
    s.app.program_folder = dir() / "none";
    s.ui.shown.clear();
    EXPECT_FALSE(load_lab(s.app, "Broken"));
    ASSERT_EQ(s.ui.shown.size(), 1u);
    EXPECT_EQ(s.ui.shown[0].first, "Not able to find the Lab Path");
    EXPECT_EQ(s.everything(), before);
}

TEST_F(ConfigFileTest, EveryLabOfTheIndexLoads) {
    Session s(dir() / "a", "work.db");
    auto lines = read_network_file_lines(test::program_dir() / "load_labs.txt");
    int labs = 0;
    for (const auto& line : lines) {
        if (line.rfind("labname", 0) != 0) continue;
        std::string title(trim(line.substr(line.find('=') + 1)));
        s.ui.shown.clear();
        EXPECT_TRUE(load_lab(s.app, title)) << title;
        ASSERT_EQ(s.ui.shown.size(), 1u);
        EXPECT_EQ(s.ui.shown[0].second, "Load Lab Success") << title;
        ++labs;
    }
    EXPECT_GE(labs, 2);
    // Every lab the manual's tree offers can be loaded.
    for (const auto& line : read_network_file_lines(test::program_dir() / "labs-sim.txt")) {
        if (line.rfind("labname", 0) != 0) continue;
        std::string title(trim(line.substr(line.find('=') + 1)));
        EXPECT_TRUE(find_lab_path(test::program_dir(), title)) << title;
    }
}

// ----------------------------------------------------------- bad files

TEST_F(ConfigFileTest, BadFilesAreRefusedAndChangeNothing) {
    Session s(dir() / "a", "work.db");
    configure(s);
    fs::path good = dir() / "good.con";
    save_config(s.app, good);
    const std::string con = read_bytes(good);
    const std::string exp = read_bytes(test::program_dir() / "frnet.exp");

    auto without = [](std::string text, const std::string& piece) {
        auto at = text.find(piece);
        EXPECT_NE(at, std::string::npos) << piece;
        return text.erase(at, piece.size());
    };
    auto replace = [](std::string text, const std::string& from, const std::string& to) {
        auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    auto drop_line_before = [](std::string text, const std::string& marker) {
        auto end = text.find("\r\n" + marker + "\r\n");
        auto start = text.rfind("\r\n", end - 1);
        return text.erase(start, end - start);
    };
    // Moves the section that starts at marker `a` behind the one at `b`.
    auto swap = [](const std::string& text, const std::string& a, const std::string& b, const std::string& c) {
        auto pa = text.find("\r\n" + a + "\r\n") + 2, pb = text.find("\r\n" + b + "\r\n") + 2,
             pc = text.find("\r\n" + c + "\r\n") + 2;
        return text.substr(0, pa) + text.substr(pb, pc - pb) + text.substr(pa, pb - pa) + text.substr(pc);
    };
    struct Case {
        const char* name;
        std::string text;
        bool config;
        const char* section;
    };
    std::size_t intdet_eor = con.rfind("EOR\r\nvirtual link");
    const Case cases[] = {
        {"truncated", con.substr(0, con.find("\r\nintdet\r\n") + 2), true, "intdet"},
        {"cut inside the views", con.substr(0, con.find("<ospf information>") - 7), true, "<routing information>"},
        {"reordered", swap(con, "<mac information>", "<port security>", "framemap"), true, "<vlan information>"},
        {"marker missing", without(con, "\r\nnat mapping\r\n"), true, "nat device"},
        {"record cut short", con.substr(0, intdet_eor) + con.substr(intdet_eor + 5), true, "intdet"},
        {"record too wide", replace(con, "<vlan information>\r\n 10 \r\n", "<vlan information>\r\n 10 \r\nextra\r\n"),
         true, "<vlan information>"},
        {"hostile device name", replace(con, "[R2]", "[R2\"; DROP TABLE device; --]"), true, "device blocks"},
        {"unknown model", replace(con, "<2501>\r\n[R3]", "<9999>\r\n[R3]"), true, "device blocks"},
        {"exported file cut short", exp.substr(0, exp.size() - 5), false, "<subint information>"},
        {"exported subint marker missing", without(exp, "<subint information>\r\n"), false, "<dev_conntype>"},
        {"exported record cut short", without(exp, "SW2\r\n[EOR]\r\n"), false, "<switchmacaddress>"},
        {"exported sections reordered", swap(exp, "<switchmacaddress>", "<dev_coordinates>", "<dev_conntype>"), false,
         "<dev_coordinates>"},
        {"exported hostile name", replace(exp, "[PC2]", "[PC2]] ]"), false, "device blocks"},
        {"exported row cut short", drop_line_before(exp, "<ospf information>"), false, "<routing information>"},
        // A device block without its two header lines: its settings would
        // read as more of the device before, its records name no block.
        {"device header lines cut", without(con, "<2501>\r\n[R2]\r\n"), true, "device blocks"},
        {"record of a device without block", replace(con, "\r\n<3>\r\n<R3>\r\n", "\r\n<9>\r\n<R9>\r\n"), true,
         "<routing information>"},
        {"exported header lines cut", without(exp, "\r\n[PC2]\r\n"), false, "device blocks"},
        // Values no command writes.
        {"area out of range", replace(con, "0.255.255.255\r\n 0 \r\nEOR", "0.255.255.255\r\n-1 \r\nEOR"), true,
         "router network information"},
        {"smallest integer as area",
         replace(con, "0.255.255.255\r\n 0 \r\nEOR", "0.255.255.255\r\n-9223372036854775808 \r\nEOR"), true,
         "router network information"},
        {"network not an address", replace(con, "\r\no\r\n10.0.0.0\r\n", "\r\no\r\nabc\r\n"), true,
         "router network information"},
        {"excluded address out of range",
         replace(con, "dhcp excluded address information\r\n",
                 "dhcp excluded address information\r\n 1 \r\n10.0.0.300\r\n\r\nEOR\r\n"),
         true, "dhcp excluded address information"},
        {"section given twice",
         replace(con, "route map information\r\n", "static route information\r\nroute map information\r\n"), true,
         "static route information"},
        {"sections swapped", swap(con, "named access list information", "named access list entries",
                                  "dhcp excluded address information"),
         true, "named access list information"},
    };
    // Start from a loaded network, so that a refused load has something to keep.
    load_config(s.app, good);
    s.app.state.net.lab_description = "kept";
    const auto before = s.everything();
    const SimState state_before = s.app.state;
    for (const Case& c : cases) {
        fs::path f = write(fmt::format("bad.{}", c.config ? "con" : "exp"), c.text);
        try {
            if (c.config)
                load_config(s.app, f);
            else
                open_exported_file(s.app, f);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const NetworkFileError& e) {
            std::string msg = e.what();
            EXPECT_NE(msg.find(f.string()), std::string::npos) << c.name << ": " << msg;
            EXPECT_NE(msg.find(c.section), std::string::npos) << c.name << ": " << msg;
            if (std::string_view(c.name).starts_with("section"))
                EXPECT_NE(msg.find("given twice or out of order"), std::string::npos) << c.name << ": " << msg;
        }
        EXPECT_EQ(s.everything(), before) << c.name;
        EXPECT_EQ(s.app.state.net.lab_description, "kept") << c.name;
        EXPECT_EQ(s.app.state.device.current_hostname, state_before.device.current_hostname) << c.name;
    }
    EXPECT_THROW(load_config(s.app, dir() / "missing.con"), NetworkFileError);
    EXPECT_EQ(s.everything(), before);

    // A reload whose file went bad says so and keeps the network.
    fs::path f = write("gone.con", cases[0].text);
    EXPECT_FALSE(reload_network(s.app, f));
    EXPECT_EQ(s.everything(), before);
    EXPECT_FALSE(s.ui.shown.empty());
}

// A record given again and again (the same interface of the same device) is
// refused with the line of its first repeat and the key, whatever the
// number of copies; the network stays as it was.
TEST_F(ConfigFileTest, RepeatedInterfaceRecordsAreRefusedWithTheLineAndTheKey) {
    Session s(dir() / "a", "work.db");
    configure(s);
    fs::path good = dir() / "good.con";
    save_config(s.app, good);
    const std::vector<std::string> con = read_network_file_lines(good);
    const std::vector<std::string> exp = read_network_file_lines(test::program_dir() / "frnet.exp");
    auto find_line = [](const std::vector<std::string>& lines, const std::string& text, std::size_t from = 0) {
        for (std::size_t i = from; i < lines.size(); ++i)
            if (lines[i] == text) return i;
        ADD_FAILURE() << "no line " << text;
        return lines.size();
    };
    // The joined-section record of `device` whose interface line is `name`:
    // its header line and its length (up to the next header).
    auto joined_record = [&](const std::vector<std::string>& lines, const std::string& marker,
                             const std::string& device, const std::string& name) {
        std::size_t i = find_line(lines, marker) + 1;
        for (; i + 4 < lines.size(); ++i)
            if (lines[i] == device && lines[i + 4] == name) break;
        std::size_t end = i + 2;
        while (end < lines.size() && (lines[end].empty() || lines[end].front() != '<')) ++end;
        return std::pair{i, end - i};
    };
    // The file with `copies` more copies of lines [at, at + length) right
    // after them, and the line number (from 1) of the first copy.
    auto repeated = [](const std::vector<std::string>& lines, std::pair<std::size_t, std::size_t> rec, int copies,
                       const std::function<std::string(const std::string&)>& change = {}) {
        std::string text;
        const auto [at, length] = rec;
        for (std::size_t i = 0; i < at + length; ++i) text += lines[i] + "\r\n";
        for (int k = 0; k < copies; ++k)
            for (std::size_t i = at; i < at + length; ++i) text += (change ? change(lines[i]) : lines[i]) + "\r\n";
        for (std::size_t i = at + length; i < lines.size(); ++i) text += lines[i] + "\r\n";
        return std::pair{text, at + length + 1};
    };
    auto upper_ethernet = [](const std::string& l) { return l == "ethernet0" ? std::string("Ethernet0") : l; };
    const std::size_t intdet = find_line(con, "intdet") + 1;
    const std::size_t intdet_end = find_line(con, "EOR", intdet) + 1;
    const std::size_t subint = find_line(exp, "<subint information>") + 1;
    struct Case {
        const char* name;
        std::pair<std::string, std::size_t> file;  // text, line of the first repeat
        bool config;
        const char* section;
        const char* key;
    } cases[] = {
        {"routing row, many copies", repeated(con, joined_record(con, "<routing information>", "<1>", "ethernet0"), 3000),
         true, "<routing information>", "\"ethernet0\" of device <1>"},
        {"ospf row",
         repeated(con, joined_record(con, "<ospf information>", "<2>", "serial0"), 1), true, "<ospf information>",
         "\"serial0\" of device <2>"},
        {"eigrp row", repeated(con, joined_record(con, "<eigrp information>", "<1>", "ethernet0"), 2, upper_ethernet),
         true, "<eigrp information>", "\"Ethernet0\" of device <1>"},
        {"interface settings record", repeated(con, {intdet, intdet_end - intdet}, 500), true, "intdet",
         "device number and interface"},
        {"exported routing row",
         repeated(exp, joined_record(exp, "<routing information>", "<1>", "serial0"), 2000), false,
         "<routing information>", "\"serial0\" of device <1>"},
        {"exported subinterface", repeated(exp, {subint, 3}, 1000), false, "<subint information>",
         "subinterface serial0.1 of device R1"},
    };
    load_config(s.app, good);
    s.app.state.net.lab_description = "kept";
    const auto before = s.everything();
    for (const Case& c : cases) {
        fs::path f = write(fmt::format("repeated.{}", c.config ? "con" : "exp"), c.file.first);
        try {
            if (c.config)
                load_config(s.app, f);
            else
                open_exported_file(s.app, f);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const NetworkFileError& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find(fmt::format("{}: line {}, {}:", f.string(), c.file.second, c.section)),
                      std::string::npos)
                << c.name << ": " << msg;
            EXPECT_NE(msg.find(c.key), std::string::npos) << c.name << ": " << msg;
        }
        EXPECT_EQ(s.everything(), before) << c.name;
        EXPECT_EQ(s.app.state.net.lab_description, "kept") << c.name;
    }
}

// The devices a network file has: every "[name]" line right after a line
// that begins with "<" (a model line), wherever it stands.
std::set<std::string> devices_of(std::string_view text) {
    std::set<std::string> out;
    auto lines = split_lines(text);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::string_view l = lines[i], before = lines[i - 1];
        bool model = !before.empty() && (before.front() == '<' || before.substr(0, 4) == "\xEF\xBB\xBF<");
        if (model && l.size() >= 2 && l.front() == '[' && l.back() == ']')
            out.insert(to_lower(l.substr(1, l.size() - 2)));
    }
    return out;
}

// Loads damaged files into one session, one after the other. A file is
// refused whole (no commit reaches the database, the state stays) or loaded
// with every device it has. Whether anything was committed is seen through a
// second connection, whose data version moves with every commit of the
// session's: no snapshot of the whole database is needed per file.
class DamagedFiles {
public:
    DamagedFiles(Session& s, const fs::path& db, const fs::path& folder)
        : s_(s), watch_(db.string(), Db::Mode::ReadOnly), folder_(folder) {
        version_ = data_version();
    }

    void attempt(std::string_view text, bool config, const std::string& what) {
        fs::path f = folder_ / (config ? "damaged.con" : "damaged.exp");
        std::ofstream(f, std::ios::binary | std::ios::trunc) << text;
        version_ = data_version();
        const SimState& st = s_.app.state;
        const std::string hostname = st.device.current_hostname, description = st.net.lab_description, prompt = st.out.start_prompt;
        try {
            if (config)
                load_config(s_.app, f);
            else
                open_exported_file(s_.app, f);
            ++loaded;
            std::set<std::string> names;
            Stmt d = s_.app.db.prepare("SELECT Device_Name FROM device");
            while (d.next()) names.insert(to_lower(d.text(0)));
            EXPECT_EQ(names, devices_of(text)) << what;
            EXPECT_NE(data_version(), version_) << what;
        } catch (const NetworkFileError& e) {
            ++refused;
            const std::string msg = e.what();
            EXPECT_NE(msg.find(f.string()), std::string::npos) << what << ": " << msg;
            EXPECT_EQ(msg.find("SELECT"), std::string::npos) << what << ": " << msg;
            EXPECT_EQ(msg.find("INSERT"), std::string::npos) << what << ": " << msg;
            EXPECT_LT(msg.size(), 400u) << what;
            EXPECT_EQ(data_version(), version_) << what << ": " << msg;
            EXPECT_EQ(st.device.current_hostname, hostname) << what;
            EXPECT_EQ(st.net.lab_description, description) << what;
            EXPECT_EQ(st.out.start_prompt, prompt) << what;
        }
    }

    int refused = 0, loaded = 0;

private:
    std::int64_t data_version() { return watch_.scalar_int("PRAGMA data_version").value_or(-1); }
    Session& s_;
    Db watch_;
    fs::path folder_;
    std::int64_t version_ = 0;
};

fs::path fixture(const std::string& name) { return fs::path(VELMORA_NETFILES_FIXTURES) / name; }

// A small configuration file with a record in most sections: the small
// network of the fixtures with a learner's additions, saved, its device blocks
// cut down to the host names.
std::vector<std::string> small_config_file(const fs::path& folder) {
    Session s(folder / "small", "work.db");
    open_exported_file(s.app, fixture("three.exp"));
    App& a = s.app;
    a.db.exec("UPDATE int_det SET description = 'to R2' WHERE ref = 1 AND int_name = 'serial0'");
    a.db.exec("INSERT INTO vlan_info VALUES (10, 'Sales', 3)");
    a.db.exec("INSERT INTO access_list VALUES (1, '10.0.0.0', '0.255.255.255', 1, 1)");
    a.db.exec("INSERT INTO staticroutedet VALUES ('20.0.0.0', '255.0.0.0', '10.0.0.2', 1)");
    a.db.exec("INSERT INTO nat_pool VALUES ('pool1', '1.1.1.1', '1.1.1.9', '255.255.255.0', 1, 'Not Set', 1)");
    a.db.exec("INSERT INTO eigrp_asnum VALUES (1, 100)");
    fs::path f = folder / "small.con";
    save_config(a, f);
    std::vector<std::string> out;
    bool blocks = true;
    for (auto& l : read_network_file_lines(f)) {
        if (!blocks || l.find(':') == std::string::npos || l.rfind("hostname:", 0) == 0) out.push_back(l);
        if (l.rfind("netpath:", 0) == 0) {
            out.push_back(l);
            blocks = false;
        }
    }
    return out;
}

// A file's text and where each of its lines begins.
struct FileText {
    std::string text;
    std::vector<std::size_t> starts;  // one more than lines: the end
    explicit FileText(const std::vector<std::string>& lines) {
        for (const auto& l : lines) {
            starts.push_back(text.size());
            text += l + "\r\n";
        }
        starts.push_back(text.size());
    }
    std::size_t lines() const { return starts.size() - 1; }
    std::string_view cut_before(std::size_t line) const { return std::string_view(text).substr(0, starts[line]); }
    std::string without(std::size_t line) const {
        return text.substr(0, starts[line]) + text.substr(starts[line + 1]);
    }
};

// Cutting a file short or losing one of its lines, at places spread over
// the whole file, is either refused whole or read with every device; nothing
// crashes.
TEST_F(ConfigFileTest, DamagedFilesNeverHalfLoad) {
    const FileText con(small_config_file(dir()));
    const FileText exp(read_network_file_lines(fixture("three.exp")));
    Session s(dir() / "a", "work.db");
    load_config(s.app, write("small.con", con.text));
    EXPECT_EQ(s.count("device"), 3u);
    DamagedFiles damaged(s, dir() / "a" / "work.db", dir());
    constexpr std::size_t kPlaces = 48;
    for (const FileText* file : {&con, &exp}) {
        const bool config = file == &con;
        const std::size_t n = file->lines();
        for (std::size_t k = 0; k < kPlaces; ++k) {
            std::size_t at = (n * k / kPlaces + k % 3) % n;  // spread over the file, not on a pattern
            damaged.attempt(file->cut_before(at), config, fmt::format("cut before line {}", at + 1));
            damaged.attempt(file->without(at), config, fmt::format("line {} lost", at + 1));
        }
    }
    EXPECT_EQ(damaged.refused + damaged.loaded, static_cast<int>(4 * kPlaces));
    EXPECT_GT(damaged.refused, damaged.loaded);

    // A refusal leaves every table as it was, row for row.
    load_config(s.app, write("small.con", con.text));
    const auto before = s.everything();
    damaged.attempt(con.cut_before(con.lines() / 2), true, "half a file");
    EXPECT_EQ(s.everything(), before);
}

// Files as editors and accidents leave them: a byte-order mark is skipped; a
// lost model line or a stray marker before a device block refuses the file,
// naming file, line and section, where they used to lose a device.
TEST_F(ConfigFileTest, AFileLoadsEveryDeviceOrNone) {
    Session s(dir() / "a", "work.db");
    open_exported_file(s.app, fixture("three.exp"));
    EXPECT_EQ(s.table("device"), "1|2501|R1\n1|2501|R2\n3|PC|PC1\n");
    const auto three = s.everything();
    open_exported_file(s.app, fixture("three-bom.exp"));
    EXPECT_EQ(s.everything(), three);

    struct Case {
        const char* file;
        const char* named;
    };
    for (const Case& c : {Case{"three-no-model-line.exp", "line 4, device blocks: the device name line \"[R2]\""},
                          Case{"three-stray-marker.exp", "line 8, <routing information>: the device block \"[PC1]\""}}) {
        try {
            open_exported_file(s.app, fixture(c.file));
            ADD_FAILURE() << c.file << ": accepted";
        } catch (const NetworkFileError& e) {
            EXPECT_NE(std::string(e.what()).find(fixture(c.file).string() + ": " + c.named), std::string::npos)
                << e.what();
        }
        EXPECT_EQ(s.everything(), three) << c.file;
    }

    // The same in a configuration file, whose first device a byte-order mark
    // used to hide.
    {
        Session lab(dir() / "b", "work.db");
        configure(lab);
        save_config(lab.app, dir() / "good.con");
    }
    fs::path good = dir() / "good.con";
    const std::string con = read_bytes(good);
    load_config(s.app, good);
    const auto five = s.everything();
    load_config(s.app, write("bom.con", "\xEF\xBB\xBF" + con));
    EXPECT_EQ(s.everything(), five);
    std::string lost = con;
    lost.erase(lost.find("<2501>\r\n[R2]"), 8);
    EXPECT_THROW(load_config(s.app, write("lost.con", lost)), NetworkFileError);
    EXPECT_EQ(s.everything(), five);

    // A name that the database keeps for the row number is no device name.
    for (const char* name : {"rowid", "OID", "_rowid_"}) {
        std::string renamed = con;
        renamed.replace(renamed.find("[R3]"), 4, fmt::format("[{}]", name));
        try {
            load_config(s.app, write("reserved.con", renamed));
            ADD_FAILURE() << name << ": accepted";
        } catch (const NetworkFileError& e) {
            EXPECT_NE(std::string(e.what()).find(fmt::format("invalid device name \"{}\"", name)), std::string::npos)
                << e.what();
        }
    }
    EXPECT_EQ(s.everything(), five);
}

// A network wider than the settings table can hold is refused in a few
// words: file, section, what is wrong; never a statement of the database.
TEST_F(ConfigFileTest, ARefusalIsShort) {
    Session s(dir() / "a", "work.db");
    std::string text;
    for (int d = 1; d <= 2000; ++d) text += fmt::format("<2501>\r\n[R{}]\r\nhostname:R{}\r\n", d, d);
    text += "<routing information>\r\n<ospf information>\r\n<eigrp information>\r\n<description>\r\n \r\n"
            "<subint information>\r\n";
    const auto before = s.everything();
    fs::path f = write("wide.exp", text);
    try {
        open_exported_file(s.app, f);
        ADD_FAILURE() << "accepted";
    } catch (const NetworkFileError& e) {
        const std::string msg = e.what();
        EXPECT_EQ(msg, f.string() + ": device blocks: the file has 2000 devices; a network holds at most 1999");
    }
    EXPECT_EQ(s.everything(), before);
}

// Damaged copies of configuration files and exported networks, small and
// large: one or two line mutations each, from a fixed seed, a fixed number of
// cases. Each is refused whole or loaded with every device it has.
TEST_F(ConfigFileTest, MutatedFilesLoadWholeOrNotAtAll) {
    const FileText small_con(small_config_file(dir()));
    const FileText small_exp(read_network_file_lines(fixture("three.exp")));
    const FileText frnet(read_network_file_lines(test::program_dir() / "frnet.exp"));
    Session s(dir() / "a", "work.db");
    configure(s);
    fs::path good = dir() / "good.con";
    save_config(s.app, good);
    const FileText lab_con(read_network_file_lines(good));
    struct Base {
        const FileText* file;
        bool config;
    };
    // The large files are slower to load: one case in sixteen each.
    std::vector<Base> bases(7, Base{&small_con, true});
    bases.insert(bases.end(), 7, Base{&small_exp, false});
    bases.push_back({&frnet, false});
    bases.push_back({&lab_con, true});
    static const std::string_view markers[] = {
        "<routing information>", "<ospf information>", "<eigrp information>", "<description>", "intdet", "EOR",
        "[EOR]", "<subint information>", "nat pool", "<dev_coordinates>", "<2501>", "[R9]"};
    // VELMORA_FUZZ_SEED explores other cases by hand; the suite runs seed 15.
    const char* seed = std::getenv("VELMORA_FUZZ_SEED");
    std::mt19937 random(seed ? static_cast<unsigned>(std::strtoul(seed, nullptr, 10)) : 15u);
    auto below = [&](std::size_t n) { return n ? static_cast<std::size_t>(random() % n) : 0; };
    load_config(s.app, good);
    DamagedFiles damaged(s, dir() / "a" / "work.db", dir());
    constexpr int kCases = 64;
    for (int n = 0; n < kCases; ++n) {
        const Base& base = bases[below(bases.size())];
        const FileText& f = *base.file;
        std::vector<std::string_view> lines;
        for (std::size_t i = 0; i < f.lines(); ++i)
            lines.push_back(std::string_view(f.text).substr(f.starts[i], f.starts[i + 1] - f.starts[i] - 2));
        bool bom = false;
        std::string what = fmt::format("case {}:", n);
        for (std::size_t m = 0, count = 1 + below(2); m < count && !lines.empty(); ++m) {
            const std::size_t at = below(lines.size());
            const auto place = lines.begin() + static_cast<long>(at);
            switch (below(7)) {
                case 0:
                    lines.erase(place);
                    what += fmt::format(" line {} lost", at + 1);
                    break;
                case 1:
                    lines.insert(place, lines[at]);
                    what += fmt::format(" line {} twice", at + 1);
                    break;
                case 2: {
                    std::string_view copy = lines[below(lines.size())];
                    lines.insert(lines.begin() + static_cast<long>(at), copy);
                    what += fmt::format(" \"{}\" put before line {}", copy, at + 1);
                    break;
                }
                case 3:
                    if (at + 1 < lines.size()) std::swap(lines[at], lines[at + 1]);
                    what += fmt::format(" lines {} and {} swapped", at + 1, at + 2);
                    break;
                case 4: {
                    std::string_view marker = markers[below(std::size(markers))];
                    lines.insert(place, marker);
                    what += fmt::format(" \"{}\" put before line {}", marker, at + 1);
                    break;
                }
                case 5:
                    lines.resize(at + 1);
                    what += fmt::format(" cut after line {}", at + 1);
                    break;
                default:
                    bom = true;
                    what += " byte-order mark";
                    break;
            }
        }
        std::string text = bom ? "\xEF\xBB\xBF" : "";
        for (auto l : lines) {
            text += l;
            text += "\r\n";
        }
        damaged.attempt(text, base.config, what);
    }
    EXPECT_EQ(damaged.refused + damaged.loaded, kCases);
    EXPECT_GT(damaged.loaded, kCases / 10);
    EXPECT_GT(damaged.refused, kCases / 2);
}

// Every loader changes the tables in one transaction: one commit when it
// works, none when it refuses the file.
TEST_F(ConfigFileTest, ALoadIsOneTransaction) {
    Session s(dir() / "a", "work.db");
    configure(s);
    const fs::path con = dir() / "net.con";
    save_config(s.app, con);
    std::string damaged = read_bytes(con);
    damaged.replace(damaged.find("<ospf information>"), 18, "<ospf informatio>");
    int commits = 0;
    sqlite3_commit_hook(
        s.app.db.handle(), [](void* n) { return ++*static_cast<int*>(n), 0; }, &commits);
    struct Case {
        const char* name;
        std::function<void()> load;
        int commits;
    };
    const Case cases[] = {
        {"Load Config", [&] { load_config(s.app, con); }, 1},
        {"Open Exported File", [&] { open_exported_file(s.app, test::program_dir() / "quorvin.exp"); }, 1},
        {"Load Lab", [&] { ASSERT_TRUE(load_lab(s.app, "Single-Area OSPF")); }, 1},
        {"refused file", [&] { EXPECT_THROW(load_config(s.app, write("bad.con", damaged)), NetworkFileError); }, 0},
    };
    for (const Case& c : cases) {
        commits = 0;
        c.load();
        EXPECT_EQ(commits, c.commits) << c.name;
    }
    sqlite3_commit_hook(s.app.db.handle(), nullptr, nullptr);
}

TEST_F(ConfigFileTest, ReaderEdgeCases) {
    Session s(dir() / "a", "work.db");
    fs::path good = dir() / "good.con";
    save_config(s.app, good);
    std::string con = read_bytes(good);
    // LF-only line ends, a value line "eor" that is no record end, a
    // two-record port security section, a file without the appended
    // sections, and an empty path section.
    std::string text = con.substr(0, con.find("static route information"));
    auto put = [&](const std::string& from, const std::string& to) { text.replace(text.find(from), from.size(), to); };
    put("<port security>\r\nframemap", "<port security>\r\nfa0/1\r\neor\r\nEOR\r\nfa0/2\r\n\r\nEOR trailing\r\nframemap");
    put("Exp_filepath\r\n\r\nnat pool", "Exp_filepath\r\nnat pool");
    // Truth values in any letter case or as numbers; numbers with their blanks.
    put("Access list\r\nExtended", "Access list\r\n 1 \r\n1.0.0.0\r\n\r\ntrue\r\n 1 \r\nEOR\r\n"
                                    "2\r\n2.0.0.0\r\n 7 \r\n 7 \r\nx\r\nEOR\r\nExtended");
    std::string lf;
    for (char ch : text)
        if (ch != '\r') lf += ch;
    s.app.state.net.exported_file_path = "unchanged";
    load_config(s.app, write("lf.con", lf));
    EXPECT_EQ(s.table("port_security"), "fa0/1|eor|\\N\nfa0/2||\\N\n");  // older records: no switch key
    EXPECT_EQ(s.app.state.net.exported_file_path, "unchanged");
    EXPECT_EQ(s.table("staticroutedet"), "");
    EXPECT_EQ(s.table("access_list"), "1|1.0.0.0||1|1\n2|2.0.0.0| 7 |1|\\N\n");
}

// -------------------------------------------------------------- saving

// Whatever a value holds, the save keeps it: line breaks, texts equal to a
// marker or beginning like a record end or a row header, characters outside
// the code page. The file loads back into the same tables and saves again
// byte for byte; a file without such values stays as it was written before.
TEST_F(ConfigFileTest, EveryValueIsSavedAndReadBack) {
    Session first(dir() / "a", "work.db");
    configure(first);
    App& a = first.app;
    ASSERT_TRUE(set_setting(a, "R1", "startup-config", "\r\nhostname Core-1\r\n!\r\ninterface Serial0\r\n end"));
    ASSERT_TRUE(set_setting(a, "R2", "banner_motd", "#EOR\\n#"));
    ASSERT_TRUE(set_setting(a, "R3", "hostname", "路由器"));
    a.db.exec("UPDATE int_det SET description = 'EOR link' WHERE ref = 1 AND int_name = 'serial0'");
    a.db.exec("UPDATE int_det SET description = 'nat pool' WHERE ref = 1 AND int_name = 'ethernet0'");
    a.db.exec("UPDATE int_det SET description = '\x1b' || 'starts with the escape' WHERE ref = 2 AND int_name = 'serial0'");
    a.db.exec("UPDATE route_ip_def SET nwnum = '<x>' WHERE ref = 1 AND int_name = 'serial1'");
    a.db.exec("INSERT INTO vlan_info VALUES (2, 'EOR', 5)");
    a.db.exec("INSERT INTO vlan_info VALUES (3, '<routing information>', 5)");
    a.state.net.lab_description = "first\r\nintdet\r\n<vlan information>\r\nlast";

    // Save Config over an older file: it is replaced.
    fs::path f = write("net.con", "old contents");
    save_config(a, f);
    const std::string bytes = read_bytes(f);
    EXPECT_NE(bytes.find("\r\nhostname:\x1b\\u{8def}\\u{7531}\\u{5668}\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\nbanner_motd:#EOR\\n#\r\n"), std::string::npos);  // a backslash alone needs no escape
    EXPECT_NE(bytes.find("\r\n\x1b" "EOR link\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\n<description>\r\nfirst\r\n\x1bintdet\r\n\x1b<vlan information>\r\nlast\r\n"),
              std::string::npos);

    Session second(dir() / "b", "work.db");
    load_config(second.app, f);
    EXPECT_EQ(get_setting(second.app, "R1", "startup-config"), "\r\nhostname Core-1\r\n!\r\ninterface Serial0\r\n end");
    EXPECT_EQ(get_setting(second.app, "R2", "banner_motd"), "#EOR\\n#");
    EXPECT_EQ(get_setting(second.app, "R3", "hostname"), "路由器");
    EXPECT_EQ(second.app.state.net.lab_description, a.state.net.lab_description);
    const char* descriptions = "SELECT int_name, description FROM int_det WHERE description <> '' ORDER BY rowid";
    EXPECT_EQ(second.dump(descriptions), first.dump(descriptions));
    EXPECT_EQ(second.table("vlan_info"), first.table("vlan_info"));
    EXPECT_EQ(second.table("route_ip"), first.table("route_ip_def"));
    fs::path again = dir() / "again.con";
    save_config(second.app, again);
    EXPECT_EQ(read_bytes(again), bytes);
}

// Frame-relay and LMI types that the command tree does not offer, as older
// files carry them, load as the default type zelta; the tree's words (in any
// case), the unset markers and a dot1q subinterface's VLAN stay as saved
// (an empty type reads back empty).
TEST_F(ConfigFileTest, FrameRelayTypesTheTreeDoesNotOfferLoadAsZelta) {
    Session first(dir() / "a", "work.db");
    App& a = first.app;
    struct Interface {
        const char *name, *frame_type, *lmi, *want_frame_type, *want_lmi;
    } interfaces[] = {
        {"serial0", "oldtype", "oldtype", "zelta", "zelta"},
        {"serial1", "IETF", "ANSI", "IETF", "ANSI"},
        {"ethernet0", "NA", "q933a", "NA", "q933a"},
    };
    for (const Interface& i : interfaces)
        a.db.exec(fmt::format("UPDATE int_det SET encap_short = 'framerelay', frame_type = '{}', lmi_type = '{}' "
                              "WHERE ref = 1 AND int_name = '{}'",
                              i.frame_type, i.lmi, i.name));
    // Maps of R1's serial0 (subint_num NA) and its subinterfaces, told apart
    // by their DLCI.
    struct Map {
        int dlci;
        const char *subint, *encap, *frame_type, *want;
    } maps[] = {
        {101, "NA", "NULL", "'oldtype'", "zelta"}, {102, "NA", "NULL", "'ietf'", "ietf"},
        {103, "NA", "NULL", "'NA'", "NA"},         {104, "1", "'framerelay'", "'oldtype'", "zelta"},
        {105, "2", "'dot1q'", "'20'", "20"},       {106, "3", "NULL", "NULL", ""},
    };
    for (const Map& m : maps)
        a.db.exec(fmt::format("INSERT INTO {} (map_id, subint_num, dlci_num, frame_type, ref, encap_short) "
                              "VALUES ({}, '{}', {}, {}, 2, {})",
                              Db::ident(a.state.tables.frame_map_table), m.dlci - 100, m.subint, m.dlci, m.frame_type,
                              m.encap));
    fs::path f = dir() / "older.con";
    save_config(a, f);
    ASSERT_NE(read_bytes(f).find("oldtype"), std::string::npos);

    Session second(dir() / "b", "work.db");
    load_config(second.app, f);
    for (const Interface& i : interfaces) {
        SCOPED_TRACE(i.name);
        EXPECT_EQ(second.dump(fmt::format("SELECT frame_type, lmi_type FROM int_det WHERE ref = 1 AND int_name = '{}'",
                                          i.name)),
                  fmt::format("{}|{}\n", i.want_frame_type, i.want_lmi));
    }
    std::string want;
    for (const Map& m : maps) want += fmt::format("{}|{}\n", m.dlci, m.want);
    EXPECT_EQ(second.dump(fmt::format("SELECT dlci_num, frame_type FROM {} ORDER BY dlci_num",
                                      Db::ident(second.app.state.tables.frame_map_table))),
              want);
    // No interface of any device keeps a type the tree does not offer.
    EXPECT_EQ(second.dump("SELECT count(*) FROM int_det WHERE lmi_type NOT IN ('zelta', 'ansi', 'q933a')"), "0\n");
}

// What still refuses a save names the device, and the old file stays.
TEST_F(ConfigFileTest, ARefusedSaveNamesTheDeviceAndKeepsTheOldFile) {
    Session s(dir() / "a", "work.db");
    fs::path f = write("old.con", "old contents");
    s.app.db.exec("DELETE FROM device WHERE Device_Name = 'R2'");
    try {
        save_config(s.app, f);
        ADD_FAILURE() << "saved";
    } catch (const NetworkFileError& e) {
        EXPECT_NE(std::string(e.what()).find("device R2"), std::string::npos) << e.what();
    }
    EXPECT_EQ(read_bytes(f), "old contents");
    // A folder that cannot take the file, or a folder in the file's place:
    // the real reason, and nothing left behind.
    EXPECT_THROW(save_config(s.app, dir() / "no" / "such" / "folder.con"), NetworkFileError);
    EXPECT_FALSE(fs::exists(dir() / "no"));
    Session whole(dir() / "b", "work.db");
    fs::create_directories(dir() / "folder.con");
    try {
        save_config(whole.app, dir() / "folder.con");
        ADD_FAILURE() << "saved";
    } catch (const NetworkFileError& e) {
        EXPECT_NE(std::string(e.what()).find("Is a directory"), std::string::npos) << e.what();
    }
    for (const auto& entry : fs::directory_iterator(dir()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST(CodePage, EightBitText) {
    EXPECT_EQ(cp1252_to_utf8("caf\xE9 \x80 \x81"), "café € \xC2\x81");
    EXPECT_EQ(utf8_to_cp1252("café € ’"), std::string("caf\xE9 \x80 \x92"));
    EXPECT_EQ(utf8_to_cp1252("plain"), "plain");
    EXPECT_EQ(utf8_to_cp1252("中"), std::nullopt);
    EXPECT_EQ(utf8_to_cp1252("\xC3"), std::nullopt);      // cut short
    EXPECT_EQ(utf8_to_cp1252("\xC0\xAF"), std::nullopt);  // overlong
}

}  // namespace
