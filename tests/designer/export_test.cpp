// The lab export: the file's sections and values, the questions before it,
// the shared tables left alone, and the simulator loading what was exported.
#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <regex>

#include <unistd.h>

#include "common/app.h"
#include "common/text.h"
#include "designer/exportlab.h"
#include "fixture.h"
#include "networkfiles/loaders.h"
#include "networkfiles/netfile.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps each CR and LF as stored, which the line-end checks depend on. A file that
// cannot be opened reads as an empty string, so comparisons against expected content fail without
// an exception.
std::string read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The lines of a file split at CR LF; false when a line ends otherwise.
std::vector<std::string> crlf_lines(const std::string& bytes, bool& only_crlf) {
    std::vector<std::string> out;
    // The last two bytes decide the starting value, so an empty file or one whose last line lacks
    // CR LF fails at once. The loop can then only turn the flag off.
    only_crlf = bytes.size() >= 2 && bytes.substr(bytes.size() - 2) == "\r\n";
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            if (i == 0 || bytes[i - 1] != '\r') only_crlf = false;
            // The CR is cut only when it belongs to this line; the i > start test keeps an empty
            // line's length from going below zero. For "ab\r\n", start is 0 and i is 3, so the
            // length is 3 - 0 - 1 = 2, giving "ab".
            out.push_back(bytes.substr(start, i - start - (i > start && bytes[i - 1] == '\r' ? 1 : 0)));
            start = i + 1;
        }
    }
    return out;
}

// Adds a known four-device design to DesignTest, plus helpers that read the exported file back as
// lines. The expected rows in the tests below are worked out from the names, positions, links and
// addresses set in design(), so a change there has to be carried into them.
class ExportTest : public DesignTest {
protected:
    // Two routers, a switch and a PC: a serial link R1-R2 (R1 the DCE end), a
    // Frame Relay link between their second serial interfaces, Ethernet from
    // R1 and from the PC to the switch.
    void design() {
        // The order of these calls matters: it sets the order of the device blocks and the numbers
        // 1 to 4 in the coordinates section.
        place("2501", 100, 100, "R1");
        place("2501", 300, 100, "R2");
        place("2950", 100, 300, "SW1");
        place("PC", 300, 300, "PC1");
        link("Serial", "R1", "Serial0", "R2", "Serial0", kDce, kDte);
        // The ends are the reverse of the serial link's, so R1 and R2 each have one DCE and one
        // DTE interface. This link is also what gives both routers the subinterface Serial1.1 that
        // later expectations look for.
        link("Frame Relay", "R1", "Serial1", "R2", "Serial1", kDte, kDce);
        link("Ethernet", "R1", "Ethernet0", "SW1", "FastEthernet0/1");
        link("Ethernet", "PC1", "Ethernet0", "SW1", "FastEthernet0/2");
        set_address("R1", "Serial0", "10.0.0.1", "255.255.255.0");
        set_address("R2", "Serial0", "10.0.0.2", "255.255.255.0");
        set_address("R1", "Ethernet0", "192.168.1.1", "255.255.255.0");
        set_address("PC1", "Ethernet0", "192.168.1.10", "255.255.255.0");
        // An empty address and mask are set on purpose: the export writes them as "Unassigned" in
        // the device block and as "UA" in the routing row.
        set_address("R2", "Ethernet0", "", "");
        // A fatal assertion in a helper leaves only the helper. The calling test carries on, so a
        // failure here can be followed by others that merely result from it.
        ASSERT_EQ(model.link_count(), 4);
    }
    // Writes the ip table directly, without going through assign_address and its checks. It is an
    // UPDATE, so the device must already be placed, and a misspelt host or interface changes
    // nothing and reports nothing.
    void set_address(const std::string& h, const std::string& i, const std::string& a, const std::string& m) {
        db.exec("UPDATE ip SET ipadd = ?1, maskadd = ?2 WHERE hostname = ?3 AND interfacetype = ?4", {a, m, h, i});
    }
    fs::path file() { return env.root() / "lab1.exp"; }
    // Reads the file anew on each call, so a test that exports again gets the latest content. The
    // line-end check is non-fatal, and the lines are returned even when it fails.
    std::vector<std::string> exported() {
        bool crlf = false;
        auto lines = crlf_lines(read_bytes(file()), crlf);
        EXPECT_TRUE(crlf) << "every line ends with CR LF";
        return lines;
    }
    // Compares whole lines, blanks included, and returns the first match at or after from. A
    // missing line gives npos, the largest value, which also makes a "less than" position check
    // fail.
    static std::size_t find(const std::vector<std::string>& lines, const std::string& l, std::size_t from = 0) {
        for (std::size_t i = from; i < lines.size(); ++i)
            if (lines[i] == l) return i;
        return std::string::npos;
    }
    // Returns the lines strictly between the two markers. A missing first marker gives the same
    // empty result as an empty section; a missing second one means the slice runs to the end of
    // the file.
    static std::vector<std::string> slice(const std::vector<std::string>& lines, const std::string& from,
                                          const std::string& to) {
        // b is computed from a, so a has to come first. When from is missing, a + 1 wraps round to
        // 0, which does no harm because the next line returns before b is used.
        std::size_t a = find(lines, from), b = find(lines, to, a + 1);
        if (a == std::string::npos) return {};
        return {lines.begin() + static_cast<long>(a) + 1,
                b == std::string::npos ? lines.end() : lines.begin() + static_cast<long>(b)};
    }
};

// Listed in the order they must have in the file; the order check walks this array from front to
// back.
const char* const kMarkers[] = {"<routing information>", "<ospf information>", "<eigrp information>",
                                "<description>",         "<bgp information>",  "<switchmacaddress>",
                                "<dev_coordinates>",     "<dev_conntype>",     "<subint information>"};

TEST_F(ExportTest, TheFileOfADesign) {
    design();
    // A row of the simulator's loaded network, which the export must not touch.
    db.exec("INSERT INTO route_ip (int_name, ref) VALUES ('keep', 99)");
    // The first description line is deliberately the same as a section marker, to show that it
    // cannot be mistaken for the real one when the file is read.
    write_exported_lab(db, random, file(), description_item("<dev_coordinates>\nTwo routers", true, "Lab1", true));
    const auto lines = exported();

    // The markers, each once and in order.
    std::size_t last = 0;
    for (const char* m : kMarkers) {
        std::size_t at = find(lines, m);
        ASSERT_NE(at, std::string::npos) << m;
        EXPECT_GT(at, last) << m;
        // Searching on from at + 1 finds a second copy. The description's <dev_coordinates> line
        // does not count as one, because it is exported with a blank behind it.
        EXPECT_EQ(find(lines, m, at + 1), std::string::npos) << m;
        last = at;
    }

    // Device blocks in the order of creation, every template setting each.
    const auto settings = db.scalar_int("SELECT count(*) FROM config_template").value_or(0);
    std::vector<std::string> heads;
    std::size_t per_device = 0;
    // A block starts with a model line in angle brackets, followed by the name in square brackets.
    // Both are joined into one head, and the extra ++i steps over the name so that it is not
    // counted as a setting.
    for (std::size_t i = 0; i < find(lines, "<routing information>"); ++i) {
        if (lines[i][0] == '<') {
            heads.push_back(lines[i] + lines[i + 1]);
            ++i;
        } else if (heads.size() == 1) {
            // Counted for the first device alone, while heads holds one entry. The total must
            // equal the number of template rows.
            ++per_device;
        }
    }
    EXPECT_EQ(heads, (std::vector<std::string>{"<2501>[R1]", "<2501>[R2]", "<2950>[SW1]", "<PC>[PC1]"}));
    EXPECT_EQ(static_cast<std::int64_t>(per_device), settings);
    // R1's block opens the file, so its lines are sought from 0 and must come before R2's name.
    // The R2 checks start at r2 in the same way and end at SW1, so that a match belongs to the
    // right device.
    const std::size_t r1 = 0, r2 = find(lines, "[R2]");
    EXPECT_LT(find(lines, "hostname:R1", r1), r2);
    EXPECT_LT(find(lines, "Serial0_ip_address:10.0.0.1", r1), r2);
    EXPECT_LT(find(lines, "Serial0_dec_mask:255.255.255.0", r1), r2);
    EXPECT_LT(find(lines, "Ethernet0_ip_address:Unassigned", r2), find(lines, "[SW1]"));
    EXPECT_LT(find(lines, "Ethernet0_dec_mask:Unassigned", r2), find(lines, "[SW1]"));

    // The joined sections: 20, 25, 19 and 13 value lines per record.
    std::size_t pos = find(lines, "<routing information>") + 1;
    auto routing = read_joined_section(lines, pos, "<ospf information>");
    pos = find(lines, "<ospf information>") + 1;
    auto ospf = read_joined_section(lines, pos, "<eigrp information>");
    pos = find(lines, "<eigrp information>") + 1;
    auto eigrp = read_joined_section(lines, pos, "<description>");
    auto bgp = read_bgp_section(lines, {"<switchmacaddress>"});
    // The first std::pair fixes the element type for the braced pairs after it, and pointers avoid
    // copying the records. All four sections must have as many records as the routing section;
    // only the width differs.
    for (auto [records, width] : {std::pair{&routing, 20u}, {&ospf, 25u}, {&eigrp, 19u}, {&bgp, 13u}}) {
        ASSERT_FALSE(records->empty());
        EXPECT_EQ(records->size(), routing.size());
        for (const auto& r : *records) EXPECT_EQ(r.values.size(), width) << r.dev_name;
    }
    // R1's serial link, as written; then its unlinked neighbours and the
    // subinterface row.
    const std::regex mac("00A0\\.c914\\.[a-f][0-9][a-f][0-9]");
    std::map<std::string, std::vector<std::string>> by_name;
    // Value 2 is the interface name, so the key reads like "R1 Serial0". If a device had two rows
    // for one interface, the later would replace the earlier.
    for (const auto& r : routing) by_name[r.dev_name + " " + r.values[2]] = r.values;
    auto s0 = by_name["R1 Serial0"];
    ASSERT_EQ(s0.size(), 20u);
    EXPECT_TRUE(std::regex_match(s0[19], mac)) << s0[19];
    // The MAC address is random, so it is checked by pattern and then replaced by a fixed word,
    // which lets the whole row be compared at once.
    s0[19] = "MAC";
    // Values 3 to 6 are the address, the mask, and the neighbour's name and interface. Numbers are
    // text with blanks around them: " 2 " at position 14 is the running index, and a negative
    // number has its sign in place of the leading blank.
    EXPECT_EQ(s0, (std::vector<std::string>{"d", "UA", "Serial0", "10.0.0.1", "255.255.255.0", "R2", "Serial0", "UA",
                                            "UA", " 0 ", "False", " 1 ", "False", "False", " 2 ", "False", "-1 ",
                                            "-1 ", "False", "MAC"}));
    auto e0 = by_name["R2 Ethernet0"];
    // The range from 3 up to but not including 7 takes the address, the mask and both neighbour
    // values; with no address and no link, all four are "UA".
    EXPECT_EQ(std::vector<std::string>(e0.begin() + 3, e0.begin() + 7),
              (std::vector<std::string>{"UA", "UA", "UA", "UA"}));
    EXPECT_EQ(e0[19], "");  // no address, no MAC
    auto sub = by_name["R1 Serial1.1"];
    ASSERT_EQ(sub.size(), 20u);
    EXPECT_EQ(std::vector<std::string>(sub.begin() + 3, sub.begin() + 7),
              (std::vector<std::string>{"UA", "UA", "R2", "Serial1.1"}));
    // A subinterface is left out of the running count and has index 0, which is how the index
    // check below tells it from a real interface.
    EXPECT_EQ(sub[14], " 0 ");
    EXPECT_EQ(sub[19], "");
    // A switch port has "NA" and no MAC address; the management interface no row.
    EXPECT_EQ(by_name["SW1 FastEthernet0/1"][3], "NA");
    EXPECT_EQ(by_name["SW1 FastEthernet0/1"][19], "");
    EXPECT_EQ(by_name.count("SW1 FastEthernet1"), 0u);
    // The running index counts the interface rows 1, 2, 3 ... without gaps.
    std::vector<long> indexes;
    // std::stol skips the leading blank and stops at the trailing one, so " 2 " becomes 2.
    for (const auto& r : routing)
        if (r.values[14] != " 0 ") indexes.push_back(std::stol(r.values[14]));
    // Sorted first, so the check covers gaps and duplicates but does not depend on the order of
    // the rows in the section.
    std::sort(indexes.begin(), indexes.end());
    for (std::size_t i = 0; i < indexes.size(); ++i) EXPECT_EQ(indexes[i], static_cast<long>(i + 1));

    // The description: a line equal to a marker gets a blank.
    EXPECT_EQ(slice(lines, "<description>", "<bgp information>"),
              (std::vector<std::string>{"<dev_coordinates> ", "Two routers#Lab1"}));
    // The record sections.
    auto macs = slice(lines, "<switchmacaddress>", "<dev_coordinates>");
    // One switch makes one record of three lines: the MAC address, the switch name and the [EOR]
    // mark.
    ASSERT_EQ(macs.size(), 3u);
    EXPECT_TRUE(std::regex_match(macs[0], mac));
    EXPECT_EQ(macs[1] + macs[2], "SW1[EOR]");
    EXPECT_EQ(join(slice(lines, "<dev_coordinates>", "<dev_conntype>"), "|"),
              " 1 |R1| 5 | 100 | 100 |[EOR]| 2 |R2| 5 | 300 | 100 |[EOR]| 3 |SW1| 13 | 100 | 300 |[EOR]| 4 |PC1| 17 | 300 | 300 |[EOR]");
    // Four links with two ends each give eight records. An interface without a link, such as R2's
    // Ethernet0, has none. The Ethernet links were made without naming their ends and come out as
    // DTE on both sides.
    EXPECT_EQ(join(slice(lines, "<dev_conntype>", "<subint information>"), "|"),
              "R1|Ethernet0|DTE (Data Terminal Equipment)|[EOR]|"
              "R1|Serial0|DCE (Data Circuit-Terminating Equipment)|[EOR]|"
              "R1|Serial1|DTE (Data Terminal Equipment)|[EOR]|"
              "R2|Serial0|DTE (Data Terminal Equipment)|[EOR]|"
              "R2|Serial1|DCE (Data Circuit-Terminating Equipment)|[EOR]|"
              "SW1|FastEthernet0/1|DTE (Data Terminal Equipment)|[EOR]|"
              "SW1|FastEthernet0/2|DTE (Data Terminal Equipment)|[EOR]|"
              "PC1|Ethernet0|DTE (Data Terminal Equipment)|[EOR]");
    // The file has no "<end>" line, so the slice runs to the last line. The single Frame Relay
    // link gives one entry that names both routers, each with its interface and subinterface
    // number.
    EXPECT_EQ(join(slice(lines, "<subint information>", "<end>"), "|"), "<R1>|Serial1| 1 |<R2>|Serial1| 1 ");

    // The shared tables are as they were; the export's own are gone (the
    // design's own stay).
    EXPECT_EQ(rows("SELECT int_name, ref FROM route_ip"), "keep|99\n");
    EXPECT_EQ(rows("SELECT count(*) FROM rout_dev"), "0\n");
    // The two names left are temporary tables of the design. SQLite keeps such tables private to
    // their connection, so another connection to the same database does not see them.
    EXPECT_EQ(rows("SELECT group_concat(name) FROM (SELECT name FROM sqlite_temp_master ORDER BY name)"),
              "devicenames,switch_macaddr\n");
}

TEST_F(ExportTest, DescriptionItems) {
    struct Case {
        const char* description;
        // The flags d and t say whether the description and the title take part. A description
        // left out becomes one blank, and a title is added after "#", so with neither the item is
        // a single blank. Line ends become CR LF, and an existing CR LF is not doubled.
        bool d;
        const char* title;
        bool t;
        const char* item;
    } cases[] = {
        {"About", true, "Lab", true, "About#Lab"},
        {"About", true, "", false, "About"},
        {"", false, "Lab", true, " #Lab"},
        {"", false, "", false, " "},
        {"one\ntwo\r\nthree", true, "Lab", true, "one\r\ntwo\r\nthree#Lab"},
        {"<subint information>\n<bgp information>\nx", true, "", false,
         "<subint information> \r\n<bgp information> \r\nx"},
    };
    for (const auto& c : cases) EXPECT_EQ(description_item(c.description, c.d, c.title, c.t), c.item) << c.item;
}

TEST_F(ExportTest, PicturePaths) {
    // Only the last extension of the file name is replaced: net.v2.exp becomes net.v2.jpg. A dot
    // in a folder name is not taken for an extension, so /a.b/lab1 simply gains .jpg.
    for (auto [in, out] : {std::pair{"/a/lab1.exp", "/a/lab1.jpg"}, {"/a/net.v2.exp", "/a/net.v2.jpg"},
                           {"/a/lab1", "/a/lab1.jpg"}, {"/a.b/lab1", "/a.b/lab1.jpg"}})
        EXPECT_EQ(export_picture_path(in).string(), out) << in;
}

TEST_F(ExportTest, TenDevicesWriteTwoDigitNumbers) {
    // Ten is the smallest count that gives a two-digit device number. With PCs alone and no links,
    // the sections for switch addresses, connection types and subinterfaces must come out empty.
    for (int i = 0; i < 10; ++i) place("PC", 50 + 60 * i, 50, "PC" + std::to_string(i + 1));
    write_exported_lab(db, random, file(), " ");
    const auto lines = exported();
    std::size_t pos = find(lines, "<routing information>") + 1;
    auto routing = read_joined_section(lines, pos, "<ospf information>");
    // One routing record per PC, so the last record must be that of device 10.
    ASSERT_EQ(routing.size(), 10u);
    EXPECT_EQ(routing.back().dev_no, 10);
    EXPECT_EQ(routing.back().dev_name, "PC10");
    EXPECT_NE(find(lines, "<10>"), std::string::npos);
    // An empty last section still writes its marker, which makes that marker the last line of the
    // file.
    EXPECT_EQ(lines.back(), "<subint information>");
    EXPECT_EQ(slice(lines, "<switchmacaddress>", "<dev_coordinates>"), std::vector<std::string>{});
    EXPECT_EQ(slice(lines, "<dev_conntype>", "<subint information>"), std::vector<std::string>{});
}

TEST_F(ExportTest, QuestionsBeforeTheExport) {
    int pictures = 0;
    std::vector<fs::path> picture_names;
    // Stands in for the drawing of the picture; it counts the calls and keeps the names it was
    // asked to draw for.
    model.picture_bytes = [&](const fs::path& name) {
        ++pictures;
        picture_names.push_back(name);
        return std::string("BM picture");
    };
    std::vector<bool> focused;
    // The argument is true for the title box and false for the description box.
    model.focus_box = [&](bool title) { focused.push_back(title); };
    dialogs.export_file = file().string();
    // Nothing placed.
    EXPECT_FALSE(model.export_lab());
    EXPECT_EQ(ui.texts(), std::vector<std::string>{kNoNetworkToExport});
    EXPECT_EQ(ui.shown.back().icon, UiPort::Icon::Critical);

    place("2501", 100, 100, "R1");
    // Yes to the title question: the box is emptied and focused.
    ui.shown.clear();
    // The answers are given in the order the questions are asked: title first, then description. A
    // Yes ends the export with false, so that the text can be typed before the next try.
    ui.answers = {UiPort::Answer::Yes};
    EXPECT_FALSE(model.export_lab());
    EXPECT_EQ(ui.shown.back().title, "Lab Title");
    EXPECT_EQ(model.title_text, "");
    // No, then Yes to the description question.
    ui.answers = {UiPort::Answer::No, UiPort::Answer::Yes};
    EXPECT_FALSE(model.export_lab());
    EXPECT_EQ(ui.shown.back().text, "Do you want to enter the lab description?");
    EXPECT_EQ(model.description_text, "");
    // The list was not cleared between the two tries, so it holds the title box from the first and
    // the description box from the second.
    EXPECT_EQ(focused, (std::vector<bool>{true, false}));
    // The file dialog cancelled: nothing written.
    dialogs.export_file.clear();
    // An empty path from the dialog stands for a cancel.
    ui.answers = {UiPort::Answer::No, UiPort::Answer::No};
    EXPECT_FALSE(model.export_lab());
    EXPECT_FALSE(fs::exists(file()));
    // Exported: file and picture; the saved state is left as it was.
    dialogs.export_file = file().string();
    ui.answers = {UiPort::Answer::No, UiPort::Answer::No};
    const bool dirty = model.design_dirty();
    EXPECT_TRUE(model.export_lab());
    EXPECT_TRUE(fs::exists(file()));
    // One picture after five calls of export_lab: the four that stopped early drew nothing.
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(picture_names, std::vector<fs::path>{env.root() / "lab1.jpg"});  // drawn for the name it is saved under
    EXPECT_EQ(read_bytes(env.root() / "lab1.jpg"), "BM picture");
    EXPECT_EQ(model.design_dirty(), dirty);
    EXPECT_EQ(slice(exported(), "<description>", "<bgp information>"), std::vector<std::string>{" "});
}

// A design with more devices than the simulator loads is refused before a
// question is asked or a file written; one device fewer goes on as usual.
TEST_F(ExportTest, MoreDevicesThanTheSimulatorLoadsAreRefusedFirst) {
    place("2501", 100, 100, "R1");
    model.picture_bytes = [](const fs::path&) { return std::string("BM picture"); };
    dialogs.export_file = file().string();
    // Fills the table directly, which is much shorter than placing each device. R1 keeps index 1
    // and the query adds 2 up to the given number, so fill(2000) leaves exactly 2000 rows, and a
    // second call starts again from R1.
    auto fill = [&](int devices) {
        db.exec("DELETE FROM devicenames WHERE dev_index > 1");
        db.exec(R"(WITH RECURSIVE n(k) AS (SELECT 2 UNION ALL SELECT k + 1 FROM n WHERE k < ?1)
                   INSERT INTO devicenames (dev_index, hostname, ref, xpos, ypos)
                   SELECT k, 'R' || k, 5, 10, 10 FROM n)",
                {std::int64_t{devices}});
    };
    fill(2000);
    ui.shown.clear();
    EXPECT_FALSE(model.export_lab());
    // The full list of texts is compared, which also proves that no question came before the
    // refusal.
    ASSERT_EQ(ui.texts(), std::vector<std::string>{"The network has 2000 devices; the simulator loads at most 1999. "
                                                   "Remove devices before the export."});
    EXPECT_EQ(ui.shown.back().icon, UiPort::Icon::Critical);
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_FALSE(fs::exists(env.root() / "lab1.jpg"));

    fill(1999);
    ui.shown.clear();
    dialogs.export_file.clear();  // the file dialog cancelled after the questions
    ui.answers = {UiPort::Answer::No, UiPort::Answer::No};
    EXPECT_FALSE(model.export_lab());
    // Reaching both questions shows that 1999 devices pass the limit; the empty path then ends the
    // export without writing a file.
    EXPECT_EQ(ui.texts(), (std::vector<std::string>{"Do you want to enter the lab title?",
                                                    "Do you want to enter the lab description?"}));
}

// An export that fails at any step, the picture included, leaves the lab and
// the picture of the export before it as they were, and no temporary beside
// them.
TEST_F(ExportTest, AFailedExportKeepsTheEarlierFiles) {
    place("2501", 100, 100, "R1");
    dialogs.export_file = file().string();
    const fs::path picture = env.root() / "lab1.jpg";
    // This is the name of the picture's temporary file, the target name plus ".tmp" and the
    // process number, for example lab1.jpg.tmp4242. If that naming changes in the exporter, this
    // path must change too, or the second case no longer blocks anything.
    const fs::path blocked = env.root() / ("lab1.jpg.tmp" + std::to_string(::getpid()));
    struct Case {
        const char* name;
        std::function<std::string(const fs::path&)> picture;
        bool block_picture_file;  // the picture's file cannot be written (a full disk)
    };
    const Case cases[] = {
        {"picture not drawn",
         [](const fs::path&) -> std::string { throw std::runtime_error("the picture could not be drawn"); }, false},
        {"picture not written", [](const fs::path&) { return std::string("BM new picture"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The unnamed streams are closed at the end of each statement, so the old contents are
            // on disk before the export starts.
            std::ofstream(file(), std::ios::binary) << "old lab";
            std::ofstream(picture, std::ios::binary) << "old picture";
        }
        // A directory under the temporary's name makes opening that file for writing fail.
        if (c.block_picture_file) fs::create_directory(blocked);
        model.picture_bytes = c.picture;
        ui.shown.clear();
        ui.answers = {UiPort::Answer::No, UiPort::Answer::No};
        EXPECT_FALSE(model.export_lab());
        ASSERT_FALSE(ui.shown.empty());
        // rfind with position 0 tests for a prefix, so the reason after the colon may differ
        // between the cases.
        EXPECT_EQ(ui.shown.back().text.rfind("The lab could not be exported: ", 0), 0u) << ui.shown.back().text;
        EXPECT_EQ(read_bytes(file()), "old lab");
        EXPECT_EQ(read_bytes(picture), "old picture");
        // Must come before the scan, since the blocking directory itself has ".tmp" in its name.
        // In the first case there is nothing to remove, and fs::remove then just returns false.
        fs::remove(blocked);
        for (const auto& e : fs::directory_iterator(env.root()))
            EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    }
    // Once the picture can be written, both files are replaced.
    model.picture_bytes = [](const fs::path&) { return std::string("BM new picture"); };
    ui.answers = {UiPort::Answer::No, UiPort::Answer::No};
    EXPECT_TRUE(model.export_lab());
    EXPECT_EQ(read_bytes(picture), "BM new picture");
    // The old content was "old lab", so finding R1's name line proves that the lab was replaced as
    // well as the picture.
    EXPECT_NE(read_bytes(file()).find("\r\n[R1]\r\n"), std::string::npos);
}

// The simulator, on its own connection to the same database, loads the
// exported design with both of its loaders.
TEST_F(ExportTest, TheSimulatorLoadsTheExport) {
    design();
    write_exported_lab(db, random, file(), description_item("Two routers", true, "Lab1", true));
    // Answers Ok to every message, so a load does not wait for a user.
    struct Ui : UiPort {
        Answer message(const std::string&, const std::string&, Buttons, Icon) override { return Answer::Ok; }
    } sim_ui;
    // Each round uses a new App, so the second loader does not start from state the first one left
    // in memory; the expected results are the same for both.
    for (int loader = 0; loader < 2; ++loader) {
        SCOPED_TRACE(loader);
        App sim;
        sim.db.open(db.path());
        sim.program_folder = program_dir();
        sim.ui = &sim_ui;
        sim.state.tables.select_default_lab();
        if (loader == 0)
            open_exported_file(sim, file());
        else
            load_lab_file(sim, file(), "/lab1.exp");
        // Queries the simulator's own connection: columns joined by "|", a line feed after each
        // row, and null shown as empty text.
        auto dump = [&](const std::string& sql) {
            std::string out;
            Stmt s = sim.db.prepare(sql);
            while (s.next()) {
                for (int i = 0; i < s.column_count(); ++i) out += (i ? "|" : "") + (s.is_null(i) ? "" : s.text(i));
                out += "\n";
            }
            return out;
        };
        EXPECT_EQ(dump("SELECT Device_Name FROM device ORDER BY rowid"), "R1\nR2\nSW1\nPC1\n");
        EXPECT_EQ(dump(R"(SELECT d.dev_name, i.int_name, i.ip, i.mask, i.next_hop_devname, i.next_hop_intname,
                          i.next_hopip FROM rout_dev d JOIN route_ip i ON i.ref = d.dev_no
                          WHERE i.int_name IN ('Serial0', 'Serial1.1') ORDER BY d.dev_no, i.int_name)"),
                  "R1|Serial0|10.0.0.1|255.255.255.0|R2|Serial0|10.0.0.2\n"
                  "R1|Serial1.1|UA|UA|R2|Serial1.1|UA\n"
                  "R2|Serial0|10.0.0.2|255.255.255.0|R1|Serial0|10.0.0.1\n"
                  "R2|Serial1.1|UA|UA|R1|Serial1.1|UA\n");
        EXPECT_EQ(dump("SELECT dev_name, int_type, conn_type FROM dev_conntype WHERE int_type = 'Serial0' ORDER BY 1"),
                  "R1|Serial0|DCE (Data Circuit-Terminating Equipment)\nR2|Serial0|DTE (Data Terminal Equipment)\n");
        EXPECT_EQ(dump("SELECT hostname, xpos, ypos FROM devicenames ORDER BY dev_index"),
                  "R1|100|100\nR2|300|100\nSW1|100|300\nPC1|300|300\n");
        // IS NOT also counts a null, which != would leave out. The two rows are the two ends of
        // the Frame Relay link.
        EXPECT_EQ(dump("SELECT count(*) FROM frame_map WHERE subint_num IS NOT 'NA'"), "2\n");
        EXPECT_EQ(sim.state.net.lab_description, "Two routers#Lab1");
        EXPECT_EQ(sim.state.net.diagram_picture_path, (env.root() / "lab1.jpg").string());
    }
}

// The simulator and the designer on one data folder, each with its own
// connection, as the two programs run: a load in the simulator while a
// design is open leaves the design as the learner drew it (its next save
// writes it whole), and the design's edits leave the simulator's network.
TEST_F(ExportTest, ALoadInTheSimulatorAndTheOpenDesignKeepEachOthersTables) {
    design();
    const std::string design_positions = "R1|100|100\nR2|300|100\nSW1|100|300\nPC1|300|300\n";
    auto dump = [](Db& on, const std::string& sql) {
        std::string out;
        Stmt s = on.prepare(sql);
        while (s.next()) {
            for (int i = 0; i < s.column_count(); ++i) out += (i ? "|" : "") + (s.is_null(i) ? "" : s.text(i));
            out += "\n";
        }
        return out;
    };
    struct Ui : UiPort {
        Answer message(const std::string&, const std::string&, Buttons, Icon) override { return Answer::Ok; }
    } sim_ui;
    const fs::path lab = program_dir() / "frnet.exp";
    const fs::path saved_config = env.root() / "net.con";
    // The order matters: the third load reads net.con, which is saved during the first round.
    const std::function<void(App&)> loads[] = {
        [&](App& sim) { open_exported_file(sim, lab); },
        [&](App& sim) { load_lab_file(sim, lab, "/frnet.exp"); },
        [&](App& sim) { load_config(sim, saved_config); },
    };
    for (std::size_t k = 0; k < std::size(loads); ++k) {
        SCOPED_TRACE(k);
        App sim;
        sim.db.open(db.path());
        sim.program_folder = program_dir();
        sim.ui = &sim_ui;
        sim.state.tables.select_default_lab();
        loads[k](sim);
        if (k == 0) save_config(sim, saved_config);  // the lab as the simulator saves it, loaded last
        // Taken right after the load, as the reference for the check at the end of the round that
        // the designer's steps changed nothing here.
        const std::string lab_positions = dump(sim.db, "SELECT hostname, xpos, ypos FROM devicenames ORDER BY rowid");
        const std::string lab_bridges = dump(sim.db, "SELECT dev_name, mac_addr FROM switch_macaddr ORDER BY rowid");
        // Ten characters cover the first row and the start of the second. R1 at 90, 60 is the
        // lab's position; the design has its own R1 at 100, 100, so a mix-up of the two tables
        // would show.
        EXPECT_EQ(lab_positions.substr(0, 10), "R1|90|60\nR");
        EXPECT_EQ(lab_bridges, "SW1|0050.0f11.2201\nSW2|0050.0f11.2202\n");

        // The design is the learner's: its devices, models and positions.
        EXPECT_EQ(dump(db, "SELECT hostname, xpos, ypos FROM devicenames ORDER BY dev_index"), design_positions);
        EXPECT_EQ(dump(db, "SELECT dev_name FROM switch_macaddr"), "SW1\n");
        dialogs.save_as = (env.root() / "design.dgm").string();
        ui.shown.clear();
        ASSERT_TRUE(model.save_network());
        EXPECT_TRUE(ui.shown.empty());
        const std::string map = read_bytes(dialogs.save_as);
        // The saved map must begin with R1's block at the design's position, not the lab's.
        EXPECT_EQ(map.rfind("<2501>\r\n[R1]\r\n 100 \r\n 100 \r\n", 0), 0u);
        for (const char* part : {"\r\n[R2]\r\n 300 \r\n 100 \r\n", "\r\n<2950>\r\n[SW1]\r\n 100 \r\n 300 \r\n",
                                 "\r\n<PC>\r\n[PC1]\r\n 300 \r\n 300 \r\n"})
            EXPECT_NE(map.find(part), std::string::npos) << part;
        // The export carries the design, not the simulator's lab.
        write_exported_lab(db, random, file(), " ");
        const auto lines = exported();
        // Three lines are one switch record. The lab has two switches, so its table would have
        // given six lines.
        EXPECT_EQ(slice(lines, "<switchmacaddress>", "<dev_coordinates>").size(), 3u);  // SW1 alone
        EXPECT_EQ(slice(lines, "<dev_coordinates>", "<dev_conntype>").size(), 4u * 6u);

        // The designer's own steps (a new design, a device placed, the end of
        // the designer) leave the simulator's network as it was loaded.
        model.load();
        place("2501", 200, 200, "RX");
        model.pgmexit();
        EXPECT_EQ(dump(sim.db, "SELECT hostname, xpos, ypos FROM devicenames ORDER BY rowid"), lab_positions);
        EXPECT_EQ(dump(sim.db, "SELECT dev_name, mac_addr FROM switch_macaddr ORDER BY rowid"), lab_bridges);
        // Starts a new design and builds the same four devices again, because the next round
        // expects them. design() also checks for exactly four links, so links left over from this
        // round would be noticed.
        model.load();
        design();
    }
}

}  // namespace
}  // namespace velmora::test

namespace velmora::test {
namespace {

// Sets up devices for the address checks. The Frame Relay link between R2 and R3 is there to give
// R2's Serial0 a subinterface, while R1's interfaces stay free of links.
class AddressTest : public DesignTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, since the calls below use what it prepares.
        DesignTest::SetUp();
        place("2501", 100, 100, "R1");
        place("2970G-24T", 300, 100, "SW1");
        place("2501", 500, 100, "R2");
        place("2501", 100, 300, "R3");
        link("Frame Relay", "R2", "Serial0", "R3", "Serial0");
    }
};

TEST_F(AddressTest, ChecksInOrder) {
    struct Case {
        const char* host;
        const char* model;
        const char* chosen;
        const char* address;
        const char* mask;
        const char* message;  // "" when stored
        // Whether the input boxes are to be emptied. This is not the same as being stored: a
        // missing interface choice and a duplicate address are refused and still clear them.
        bool cleared;
    } cases[] = {
        {"R1", "2501", "Serial0", "", "255.0.0.0", "Please fill in the IP and MASK address fields", false},
        {"R1", "2501", "x", "10.0.0.1", "255.0.0.0",
         "Please select the Interface Name\r\nfor which IP Address to be assigned", true},
        {"R2", "2501", "Serial0", "10.0.0.1", "bad", "Please remove the subinterfaces to assign I.P address", false},
        {"R1", "2501", "Serial0", "10.0.0", "255.0.0.0", "wrong IP address format", false},
        {"R1", "2501", "Serial0", "10.0.0.256", "255.0.0.0", "Invalid IP address", false},
        {"R1", "2501", "Serial0", "10.300.0.1", "255.0.0.0", "Invalid IP address", false},
        {"R1", "2501", "Serial0", "10..0.1", "255.0.0.0", "Invalid IP address", false},
        {"R1", "2501", "Serial0", "a.b.c.d", "255.0.0.0", "Invalid IP address", false},
        {"R1", "2501", "Serial0", " 10.0.0.1", "255.0.0.0", "Invalid IP address", false},
        {"R1", "2501", "Serial0", "10.0.0.1", "255.255.255", "wrong subnet mask address format", false},
        {"R1", "2501", "Serial0", "10.0.0.1", "255.255.255.300", "Invalid Subnet mask address", false},
        {"R1", "2501", "Serial0", "10.0.0.1", "255.0.255.0", "", true},
        {"R1", "2501", "Serial0", "10.0.0.1", "255.0.0.0", "", true},  // the same address again
        {"R1", "2501", "Serial1", "10.0.0.1", "255.0.0.0", "this IP address is already assigned", true},
        {"R1", "2501", "Serial1", "010.0.0.1", "255.0.0.0", "", true},  // compared as text
        {"SW1", "2970G-24T", "SW1 IP Configuration", "10.0.0.9", "255.0.0.0", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.address) + " " + c.mask);
        ui.shown.clear();
        // A copy of the whole table, so that a refused address can be shown to have changed no row
        // at all.
        const std::string before = rows("SELECT hostname, interfacetype, ipadd, maskadd FROM ip ORDER BY rowid");
        auto out = model.assign_address(c.host, c.model, c.chosen, c.address, c.mask);
        EXPECT_EQ(out.stored, std::string(c.message).empty());
        EXPECT_EQ(out.clear_boxes, c.cleared);
        if (out.stored) {
            EXPECT_TRUE(ui.shown.empty());
        } else {
            // Fatal, because the next line reads the first message and needs it to exist.
            ASSERT_EQ(ui.shown.size(), 1u);
            EXPECT_EQ(ui.shown[0].text, c.message);
            EXPECT_EQ(rows("SELECT hostname, interfacetype, ipadd, maskadd FROM ip ORDER BY rowid"), before);
        }
    }
    EXPECT_EQ(rows("SELECT interfacetype, ipadd, maskadd FROM ip WHERE ipadd LIKE '%.%' ORDER BY rowid"),
              "Serial0|10.0.0.1|255.0.0.0\nSerial1|010.0.0.1|255.0.0.0\nGigabitEthernet1|10.0.0.9|255.0.0.0\n");
}

}  // namespace
}  // namespace velmora::test
