// velmora-defaultlab: writes the default lab's network file quorvin.exp and
// its picture quorvin.jpg from the seed database.
//
//   velmora-defaultlab --seed commandsbackup.db --out PROGRAM_FOLDER
//
// The file is written from the default-lab tables after a reset, so that it
// always holds the same network as the seed. Its first lines place the
// diagram's hot spots over the devices of the picture.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QColor>
#include <QCommandLineParser>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <fmt/format.h>

#include "common/app.h"
#include "networkfiles/netfile.h"
#include "networkfiles/network.h"

namespace fs = std::filesystem;
using namespace velmora;

namespace {

// Both outputs take device places from one table, kPlaces: main turns it into hot spots for the
// network file, and draw_picture paints squares at the same coordinates, so moving a device there
// moves both together. main works on a scratch copy of the seed, resets it to the default lab,
// writes the network from it, deletes the copy and draws the picture last. A failure on the way is
// thrown as an exception, which main reports with exit code 1 after deleting the scratch copy.
constexpr int kBox = 49;  // device square in pixels (735 twips)

struct Place {
    const char* name;
    const char* kind_label;
    int x, y;  // top left of the square
};
// Ends are positions in kPlaces, so reordering or inserting places means renumbering kLinks; {0,
// 4, ...} joins R1 to 2950.
struct Link {
    int a, b;
    const char* label_a;
    const char* label_b;
};

const Place kPlaces[] = {
    {"R1", "2501", 110, 90}, {"R2", "2501", 330, 90}, {"R3", "2501", 550, 90},
    {"WS1", "Work Station", 330, 300}, {"2950", "2950", 110, 300},
};
const Link kLinks[] = {
    {0, 1, "s0", "s0"}, {1, 2, "s1", "s0"}, {0, 4, "e0", "fa0/1"}, {3, 4, "e0", "fa0/2"},
};

// Integer halving puts the centre 24 pixels in: R1 at 110, 90 gives 134, 114.
QPoint centre(const Place& p) { return {p.x + kBox / 2, p.y + kBox / 2}; }

void draw_picture(const fs::path& file) {
    QImage img(720, 440, QImage::Format_RGB32);
    img.fill(QColor(255, 255, 255));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f("DejaVu Sans", 9);
    p.setFont(f);
    // Links run from centre to centre and are painted first, so that the filled device shapes then
    // cover their inner ends.
    for (const Link& l : kLinks) {
        QPoint a = centre(kPlaces[l.a]), b = centre(kPlaces[l.b]);
        bool serial = QString(l.label_a).startsWith('s');
        p.setPen(QPen(serial ? QColor(200, 40, 40) : QColor(20, 90, 200), 2));
        p.drawLine(a, b);
        p.setPen(QColor(40, 40, 40));
        // Labels sit 28% and 72% along the link. Between R1 and R2 the centres are 220 pixels
        // apart, so the offsets round to 62 and 158 and the texts start at x 200 and 296, 6 pixels
        // above the line.
        QPoint da = a + (b - a) * 0.28, db = a + (b - a) * 0.72;
        p.drawText(da + QPoint(4, -6), l.label_a);
        p.drawText(db + QPoint(4, -6), l.label_b);
    }
    for (const Place& d : kPlaces) {
        QRect r(d.x, d.y, kBox, kBox);
        bool router = QString(d.kind_label) == "2501";
        bool host = QString(d.kind_label) == "Work Station";
        p.setPen(QPen(QColor(30, 30, 30), 2));
        p.setBrush(router ? QColor(170, 205, 240) : host ? QColor(230, 230, 200) : QColor(180, 225, 180));
        if (router)
            p.drawEllipse(r);
        else
            p.drawRoundedRect(r, 6, 6);
        QFont bold = f;
        bold.setBold(true);
        p.setFont(bold);
        p.drawText(r, Qt::AlignCenter, d.name);
        p.setFont(f);
        p.drawText(QRect(d.x - 40, d.y + kBox + 2, kBox + 80, 16), Qt::AlignHCenter, d.kind_label);
    }
    p.end();
    // The image is saved beside its target and then renamed, so a failed save leaves an earlier
    // picture in place. The format must be named in save, as Qt cannot tell it from the .tmp
    // ending.
    fs::path tmp = file;
    tmp += ".tmp";
    if (!img.save(QString::fromStdString(tmp.string()), "JPG", 90))
        throw std::runtime_error("the picture cannot be written as JPEG: " + file.string());
    fs::rename(tmp, file);
}

}  // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    const QCommandLineOption seed_option("seed", "", "db"), out_option("out", "", "folder");
    parser.addOptions({seed_option, out_option});
    parser.parse(arguments);  // other arguments are passed over
    const fs::path seed = parser.value(seed_option).toStdString(), out = parser.value(out_option).toStdString();
    if (seed.empty() || out.empty()) {
        fmt::print(stderr, "usage: velmora-defaultlab --seed DB --out FOLDER\n");
        return 2;
    }
    // Qt reads the platform when QGuiApplication is constructed, so this must come first; a value
    // already in the environment is kept.
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication qapp(argc, argv);
    fs::path work = out / "quorvin.building.db";
    try {
        // copy_file without options refuses an existing target, so a copy left by an interrupted
        // run has to go first.
        fs::remove(work);
        fs::copy_file(seed, work);
        {
            // The inner block ends the life of app, and with it the use of the scratch database,
            // before that file is removed.
            App app;
            app.db.open(work.string());
            // As the console does at its start: the BGP view from the routing
            // view, then the reset.
            app.state.tables.select_default_lab();
            app.db.exec("DELETE FROM bgp_dev_def");
            app.db.exec("DELETE FROM bgp_ip_def");
            fill_bgp_from_routing(app);
            if (!set_default(app)) throw std::runtime_error("the reset failed");

            std::vector<HotSpot> spots;
            for (const Place& d : kPlaces) spots.push_back({d.name, d.x, d.y, kBox, kBox});
            write_exported_network(app, out / "quorvin.exp",
                                   "The default lab consists of 3 routers R1, R2, and R3 (2501) with console terminals "
                                   "attached. Router R1 has switch 2950 attached to Ethernet E0 interface. A work station "
                                   "is attached to the Swtich 2950. The physical configuration is as shown in the diagram.",
                                   placement_lines(spots));
        }
        fs::remove(work);
        draw_picture(out / "quorvin.jpg");
    } catch (const std::exception& e) {
        // The overload with an error code does not throw for a file system error, so the first
        // error is still the one reported.
        std::error_code ec;
        fs::remove(work, ec);
        fmt::print(stderr, "velmora-defaultlab: {}\n", e.what());
        return 1;
    }
    return 0;
}
