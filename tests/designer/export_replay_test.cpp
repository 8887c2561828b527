// A design made headless with kestrel-replay: its network map against the
// golden file, the map reopened and saved again, the exported lab's picture,
// and the simulator's console on the exported lab.
//
// tests/designer/golden/four-devices.actions is two routers, a switch and a
// PC with serial, Frame Relay and Ethernet links; four-devices.dgm is its
// map. When the map's format changes on purpose, write it again with
// tools/golden-replay and read the difference before committing.
#include <cstdint>

#include "common/paths.h"
#include "fixture.h"
// After the fixture: Qt's headers define "slots".
#include <QImage>

#include "designer/canvasimage.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

const fs::path kGolden = fs::path(VELMORA_TEST_SOURCE_DIR) / "designer" / "golden";

std::string design_actions() { return read_file(kGolden / "four-devices.actions"); }

ProcessResult kestrel(const std::string& actions) {
    return run_process(program_dir() / "kestrel-replay", golden_arguments("designer"), actions);
}

// The kind of picture file whose bytes these are, by their header.
std::string picture_kind(const std::string& bytes) {
    if (bytes.compare(0, 3, "\xFF\xD8\xFF") == 0) return "JPEG";
    if (bytes.compare(0, 8, "\x89PNG\r\n\x1A\n") == 0) return "PNG";
    if (bytes.size() > 54 && bytes.compare(0, 2, "BM") == 0) return "BMP";
    return "unknown";
}

// A decoded picture: the points of a box that stand out from the background
// (a JPEG shades colours a little, so near colours count as the background).
struct Picture {
    QImage image;
    static bool near(QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) < 60;
    }
    QRgb pixel(int x, int y) const { return image.pixel(x, y); }
    int marked(int x, int y, int w, int h, QRgb background) const {
        int n = 0;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) n += !near(pixel(i, j), background);
        return n;
    }
};

// Each name gets the format it says; what no picture name says gets a bitmap.
TEST(ExportPicture, FormatFollowsTheName) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    const struct {
        const char* name;
        const char* kind;
    } cases[] = {{"lab1.jpg", "JPEG"}, {"LAB1.JPG", "JPEG"}, {"lab1.jpeg", "JPEG"}, {"lab1.png", "PNG"},
                 {"lab1.bmp", "BMP"},  {"lab1.Bmp", "BMP"},  {"lab1", "BMP"}};
    for (const auto& c : cases) {
        const std::string bytes = designer::picture_file_bytes(image, c.name);
        EXPECT_EQ(picture_kind(bytes), c.kind) << c.name;
        const QImage back = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
        EXPECT_EQ(back.size(), image.size()) << c.name;
    }
}

TEST(KestrelReplayMap, GoldenMapAndItsReopening) {
    TempEnv env;
    const fs::path saved = env.root() / "net.dgm", again = env.root() / "again.dgm";
    auto r = kestrel(design_actions() + "save " + saved.string() + "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string golden = read_file(kGolden / "four-devices.dgm");
    EXPECT_EQ(read_file(saved), golden);
    // Opened by the button's command and saved again: the same bytes (tables,
    // links, counters, connection types, description and title).
    r = kestrel("open " + (kGolden / "four-devices.dgm").string() + "\nsave " + again.string() + "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(again), golden);
    EXPECT_NE(r.out.find("devicenames\n1|R1|5|100|100\n2|R2|5|300|100\n3|SW1|13|100|300\n4|PC1|17|300|300\n"),
              std::string::npos)
        << r.out;
}

class KestrelReplayExport : public ::testing::Test {
protected:
    void SetUp() override {
        auto r = kestrel(design_actions() + "export " + lab().string() + "\n");
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_TRUE(fs::exists(lab()));
    }
    fs::path lab() const { return env.root() / "lab1.exp"; }
    TempEnv env;
};

TEST_F(KestrelReplayExport, PictureDrawnAsOnTheCanvas) {
    const std::string bytes = read_file(env.root() / "lab1.jpg");
    ASSERT_EQ(picture_kind(bytes), "JPEG") << "the .jpg picture is a JPEG";
    const Picture b{QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()))};
    EXPECT_EQ(b.image.width(), 545);  // the canvas laid out in the window
    EXPECT_EQ(b.image.height(), 449);
    const QRgb background = b.pixel(540, 440);
    EXPECT_EQ(b.marked(450, 380, 90, 60, background), 0) << "nothing is drawn where no device stands";
    // Each icon, and the host name under it.
    for (auto [x, y] : {std::pair{100, 100}, {300, 100}, {100, 300}, {300, 300}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        EXPECT_GT(b.marked(x, y, 30, 30, background), 200);
        EXPECT_GT(b.marked(x, y + 31, 30, 12, background), 5);
    }
    // The Ethernet link from SW1 to PC1, one pixel wide between the icons.
    EXPECT_FALSE(Picture::near(b.pixel(250, 315), background));
    EXPECT_TRUE(Picture::near(b.pixel(250, 312), background));
}

TEST_F(KestrelReplayExport, TheSimulatorConsoleWorksOnTheExport) {
    // Both ends of the serial link brought up; R2 pings R1 across it.
    auto r = run_process(program_dir() / "velmora-replay", {"--open", lab().string()},
                         "\nshow ip interface brief\n"
                         "enable\nconfigure terminal\ninterface serial0\nno shutdown\nclock rate 64000\nend\n"
                         "{Device R2}\nenable\nconfigure terminal\ninterface serial0\nno shutdown\nend\n"
                         "ping 10.0.0.1\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto brief = r.out.find("R1>show ip interface brief");
    ASSERT_NE(brief, std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Ethernet0                   192.168.1.1", brief), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Serial0                     10.0.0.1", brief), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("R2#ping 10.0.0.1"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Success rate is 100 percent (5/5)"), std::string::npos) << r.out;
}

// The Frame Relay cloud drawn between the routers' Serial1 is a link of the
// physical ports as well as of the subinterfaces: with encapsulation, a DLCI
// and an address on each side, Serial1 and Serial1.1 come up and R2 pings R1
// across the cloud.
TEST_F(KestrelReplayExport, TheFrameRelayCloudCarriesThePhysicalPortsAndTheirSubinterfaces) {
    auto r = run_process(program_dir() / "velmora-replay", {"--open", lab().string()},
                         "\nenable\nconfigure terminal\ninterface serial1\nencapsulation frame-relay\nno shutdown\nexit\n"
                         "interface serial1.1 point-to-point\nip address 10.9.9.1 255.255.255.0\n"
                         "frame-relay interface-dlci 102\nend\n"
                         "{Device R2}\nenable\nconfigure terminal\ninterface serial1\nencapsulation frame-relay\n"
                         "clock rate 64000\nno shutdown\nexit\ninterface serial1.1 point-to-point\n"
                         "ip address 10.9.9.2 255.255.255.0\nframe-relay interface-dlci 201\nend\n"
                         "show ip interface brief\nping 10.9.9.1\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto brief = r.out.find("R2#show ip interface brief");
    ASSERT_NE(brief, std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Serial1                     unassigned     YES   Manual     up        up", brief),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Serial1.1                   10.9.9.2       YES   Manual     up        up", brief),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Success rate is 100 percent (5/5)", brief), std::string::npos) << r.out;
}

// A design with devices removed, exported, opened in the simulator and saved,
// then loaded and saved again: the second file is the first, byte for byte.
// One test entry per case, so that the cases run in parallel.
struct RemovalCase {
    const char* name;
    const char* removals;
};
const RemovalCase kRemovalCases[] = {
    {"nothing removed: a Frame Relay link between the second and the third router", ""},
    {"the first device", "remove R1\n"},
    {"one in the middle", "remove R2\n"},
    {"the switch and a router", "remove SW1\nremove R1\n"},
    {"then placed again", "remove R2\nplace 2501 300 500 R4\nlink Serial R4 Serial0 DCE R1 Serial1 DTE\n"
                          "remove R1\nplace PC 100 500 PC2\n"},
};

class KestrelReplayRoundTrip : public ::testing::TestWithParam<RemovalCase> {};

TEST_P(KestrelReplayRoundTrip, SavedTwiceAfterRemovals) {
    TempEnv env;
    const std::string placed =
        "place 2501 100 100 R1\nplace 2501 300 100 R2\nplace 2501 500 100 R3\nplace 2950 300 300 SW1\n"
        "place PC 500 300 PC1\nlink Serial R1 Serial0 DCE R2 Serial0 DTE\n"
        "link \"Frame Relay\" R2 Serial1 DTE R3 Serial1 DCE\nlink Ethernet R3 Ethernet0 DTE SW1 FastEthernet0/1 DTE\n"
        "link Ethernet PC1 Ethernet0 DTE SW1 FastEthernet0/2 DTE\naddress R3 Ethernet0 10.0.0.1 255.255.255.0\n"
        "address PC1 Ethernet0 10.0.0.2 255.255.255.0\n";
    const RemovalCase& c = GetParam();
    SCOPED_TRACE(c.name);
    const fs::path lab = env.root() / "lab.exp", first = env.root() / "a.con", second = env.root() / "b.con";
    auto r = run_process(program_dir() / "kestrel-replay", {"--seed", "5", "--answers", "no,no"},
                         placed + c.removals + "export " + lab.string() + "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    r = run_process(program_dir() / "velmora-replay", {"--open", lab.string(), "--save", first.string()}, "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    r = run_process(program_dir() / "velmora-replay", {"--load", first.string(), "--save", second.string()}, "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string a = read_file(first);
    ASSERT_NE(a.find("\r\nintdevice\r\n"), std::string::npos);
    EXPECT_EQ(read_file(second), a);
}

INSTANTIATE_TEST_SUITE_P(Removals, KestrelReplayRoundTrip, ::testing::ValuesIn(kRemovalCases),
                         [](const ::testing::TestParamInfo<RemovalCase>& info) {
                             return "case" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace velmora::test
