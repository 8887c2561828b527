// velmora-labnet: writes a lab's network file NAME.exp and its picture
// NAME.jpg from the readable network description NAME.net.
//
//   velmora-labnet --seed commandsbackup.db --models frnet.exp --source LAB.net --out PROGRAM_FOLDER
//   velmora-labnet --seed commandsbackup.db --picture-of NET.exp --out PROGRAM_FOLDER
//
// (the second form draws only the picture of a shipped network file, NET.jpg)
//
// The description names the devices with their model and place on the
// picture, the links between interfaces, and the starting addresses:
//
//   title: Switch LAN                 the lab's title (end of the description)
//   description: One switch ...       text shown with the diagram (lines add up)
//   device SW1 2950 110 90            name, model, left and top in pixels
//   link R1 serial0 R2 serial0        the first end of a serial link is DCE
//   address R1 ethernet0 192.168.1.1 255.255.255.0
//   gateway PC1 192.168.1.1
//
// The settings and interface rows of each model are those of the first device
// of that model in the models file (a shipped lab), with the names, links and
// addresses of the description. The network is then loaded as an exported
// file and written back by the network writer, so the file holds exactly what
// the simulator reads; a lab that does not load again fails the build.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <QColor>
#include <QCommandLineParser>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <fmt/format.h>

#include "common/app.h"
#include "common/text.h"
#include "networkfiles/confile.h"
#include "networkfiles/loaders.h"
#include "networkfiles/netfile.h"
#include "networkfiles/network.h"

namespace fs = std::filesystem;
using namespace velmora;

namespace {

// Two paths end in the same draw_picture, which needs just a Source. For a lab, read_source parses
// the description, read_models picks one template per model, and compose merges both into the
// lines of a draft file; main loads the draft into a scratch database, writes the final file from
// there, loads that again and counts its devices before drawing. For a shipped file,
// source_of_exported builds the Source from the file itself and nothing but the picture is
// written. Names are matched in lower case through key_of and to_lower, while the spelling given
// is kept for output.
constexpr int kBox = 49;  // device square in pixels (735 twips)

// The functions that build a Source leave kind and interfaces at their defaults. compose fills
// them in on its own copy of the devices, so they cannot be relied on elsewhere.
struct Device {
    std::string name, model;
    int x = 0, y = 0;
    int kind = 0;
    std::vector<std::string> interfaces;  // in row order
};
struct End {
    std::string device, intf;
};
struct Link {
    End a, b;
};
// The mask is empty when the address comes from source_of_exported, since the picture shows just
// the address.
struct Address {
    std::string ip, mask;
};
// The stem of the input file is kept in file. Gateways are keyed by lower-case device name alone,
// addresses by key_of.
struct Source {
    std::string file, title, description;
    std::vector<Device> devices;
    std::vector<Link> links;
    std::map<std::string, Address> addresses;  // "device\ninterface" (lower case)
    std::map<std::string, std::string> gateways;
};

// main catches this exception, removes its scratch files and returns 1. The noreturn mark lets
// callers that must return a value end with a call to fail.
[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what); }

// A newline is a safe separator because the names in a description are read as words without white
// space. R1 and Ethernet0 give "r1\nethernet0", which is split again at the newline where one
// device's addresses are wanted.
std::string key_of(const std::string& dev, const std::string& intf) { return to_lower(dev) + "\n" + to_lower(intf); }

// The first word selects the kind of line, and extra words after the expected ones are ignored.
// Names are not checked against each other here, so a link may stand before its devices; compose
// does that check.
Source read_source(const fs::path& path) {
    std::ifstream in(path);
    if (!in) fail("cannot read " + path.string());
    Source s;
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The view points into line and is valid until the next getline, so whatever is kept has
        // to be copied into strings.
        std::string_view t = trim(line);
        if (t.empty() || t.front() == '#') continue;
        // The colon counts only when the first word is none of the four keywords. In "title:
        // Switch LAN" the first word is "title:" with its colon, so the line reaches the key
        // branch.
        auto colon = t.find(':');
        std::istringstream words{std::string(t)};
        std::string w;
        words >> w;
        auto where = [&] { return fmt::format("{}:{}", path.string(), n); };
        if (w == "device") {
            Device d;
            if (!(words >> d.name >> d.model >> d.x >> d.y)) fail(where() + ": device NAME MODEL LEFT TOP");
            s.devices.push_back(d);
        } else if (w == "link") {
            Link l;
            if (!(words >> l.a.device >> l.a.intf >> l.b.device >> l.b.intf)) fail(where() + ": link DEV INT DEV INT");
            s.links.push_back(l);
        } else if (w == "address") {
            std::string dev, intf;
            Address a;
            if (!(words >> dev >> intf >> a.ip >> a.mask)) fail(where() + ": address DEV INT IP MASK");
            // A second address line for the same interface replaces the first, and so does a
            // second gateway line for a device.
            s.addresses[key_of(dev, intf)] = a;
        } else if (w == "gateway") {
            std::string dev, ip;
            if (!(words >> dev >> ip)) fail(where() + ": gateway DEV IP");
            s.gateways[to_lower(dev)] = ip;
        } else if (colon != std::string_view::npos) {
            std::string key(trim(t.substr(0, colon))), value(trim(t.substr(colon + 1)));
            // A later title replaces the earlier one, while description lines are joined with one
            // space between them.
            if (key == "title") s.title = value;
            else if (key == "description") s.description += (s.description.empty() ? "" : " ") + value;
            else fail(where() + ": unknown key " + key);
        } else {
            fail(where() + ": unknown line");
        }
    }
    // The stem names the outputs and scratch files and also feeds the MAC addresses in compose, so
    // renaming the description changes those addresses too.
    s.file = path.stem().string();
    if (s.devices.empty()) fail(path.string() + ": no device");
    return s;
}

// "fastethernet0/1" -> "FastEthernet0/1", as the settings keys spell them.
std::string setting_interface(const std::string& intf) {
    static const std::pair<const char*, const char*> words[] = {
        {"gigabitethernet", "GigabitEthernet"}, {"fastethernet", "FastEthernet"}, {"ethernet", "Ethernet"},
        {"serial", "Serial"}, {"loopback", "Loopback"}, {"isdnbri", "IsdnBri"}};
    const std::string low = to_lower(intf);
    // The match is anchored at the start, so "fastethernet0/1" is not taken for "ethernet". The
    // rest is appended from the lower-case text: "SERIAL0" becomes "Serial0".
    for (const auto& [l, u] : words)
        if (low.rfind(l, 0) == 0) return u + low.substr(std::string(l).size());
    // An interface of another type keeps the spelling it came with.
    return intf;
}

// block and setting_names point into the ExportedFileContent given to read_models, which therefore
// has to outlive this object.
struct Models {
    std::map<std::string, const DeviceBlock*> block;                      // by model
    const std::vector<std::string>* setting_names = nullptr;              // of the blocks' settings
    std::map<std::string, std::vector<std::string>> interfaces;          // a router's or host's rows
    std::map<std::string, std::vector<std::string>> routing, ospf, eigrp;  // template values by model
    std::map<std::string, std::string> picture_code;                     // designer code by model
};

// The device blocks are read first because the rows and coordinates that follow carry only a
// device name; model_of leads from that name to the model.
Models read_models(const ExportedFileContent& c) {
    Models m;
    std::map<std::string, std::string> model_of;
    m.setting_names = &c.network.setting_names;
    for (const DeviceBlock& b : c.network.devices) {
        model_of[to_lower(b.name)] = b.model;
        // The first block of a model stays its template; later devices of the same model add
        // nothing.
        if (!m.block.count(b.model)) m.block[b.model] = &b;
    }
    auto take = [&](const std::vector<JoinedRecord>& recs, std::map<std::string, std::vector<std::string>>& out,
                    bool list) {
        for (const JoinedRecord& r : recs) {
            const std::string& model = model_of[to_lower(r.dev_name)];
            // Rows of other devices of the model are skipped, since mixing them in would repeat
            // its interfaces in the list.
            if (to_lower(m.block[model]->name) != to_lower(r.dev_name)) continue;
            // The first row supplies the values that compose starts from for each interface of the
            // model. The third value is the interface name, collected in row order.
            if (!out.count(model)) out[model] = r.values;
            if (list && r.values.size() > 2) m.interfaces[model].push_back(r.values[2]);
        }
    };
    // Only the routing rows fill the interface list; taking it from the three tables alike would
    // enter the names more than once.
    take(c.network.routing, m.routing, true);
    take(c.network.ospf, m.ospf, false);
    take(c.network.eigrp, m.eigrp, false);
    // A coordinate record has the device name in its second field and the code in its third.
    // emplace keeps the code of the first record for a model.
    for (const auto& rec : c.coordinates)
        if (rec.size() >= 3) m.picture_code.emplace(model_of[to_lower(std::string(trim(rec[1])))], std::string(trim(rec[2])));
    return m;
}

// Numbers stand in the file with a space on each side, so 3 is written as " 3 ".
std::string number_line(long long n) { return fmt::format(" {} ", n); }

// Appends the lines of a complete network file to out, section after section. The names are
// checked before the first line is added, so a bad link or model fails early. The database is
// needed for the column lists of the three routing tables, which fix the number and order of the
// values in a row.
void compose(App& app, const Source& s, const Models& m, std::vector<std::string>& out) {
    std::map<std::string, const Device*> by_name;
    for (const Device& d : s.devices) {
        if (!m.block.count(d.model)) fail("no device of model " + d.model + " in the models file");
        // Names are compared in lower case, so PC1 and pc1 count as the same device.
        if (!by_name.emplace(to_lower(d.name), &d).second) fail("device " + d.name + " twice");
    }
    // Far ends of every interface.
    std::map<std::string, End> far;
    std::map<std::string, std::vector<std::string>> linked;  // device -> interfaces in link order
    for (const Link& l : s.links) {
        for (const End* e : {&l.a, &l.b}) {
            if (!by_name.count(to_lower(e->device))) fail("link to an unknown device " + e->device);
            // An interface that an earlier link has used is refused, because far can hold a single
            // partner for it.
            if (far.count(key_of(e->device, e->intf))) fail("interface linked twice: " + e->device + " " + e->intf);
            linked[to_lower(e->device)].push_back(to_lower(e->intf));
        }
        // Each end is stored under the other, so the rows of both devices can name their
        // neighbour.
        far[key_of(l.a.device, l.a.intf)] = l.b;
        far[key_of(l.b.device, l.b.intf)] = l.a;
    }

    // Device blocks.
    for (const Device& d : s.devices) {
        const DeviceBlock& t = *m.block.at(d.model);
        // Marks where this device's lines begin. The addresses below are searched from here on, or
        // they would also land in the blocks of earlier devices.
        const std::size_t start = out.size();
        out.push_back("<" + d.model + ">");
        out.push_back("[" + d.name + "]");
        // The pair is taken by value, so changing value leaves the template as it was for the next
        // device of the same model.
        for (auto [number, value] : t.settings) {
            const std::string& key = m.setting_names->at(number);
            const std::string low = to_lower(key);
            // Whatever ties the template to its old lab is reset: the host name becomes the new
            // one, and addresses, masks and a gateway not given in the description become UA, the
            // mark for no value. Other settings pass unchanged.
            if (low == "hostname") value = d.name;
            else if (low.ends_with("_ip_address") || low.ends_with("_dec_mask")) value = "UA";
            else if (low == "default_gateway")
                value = s.gateways.count(to_lower(d.name)) ? s.gateways.at(to_lower(d.name)) : "UA";
            out.push_back(key + ":" + value);
        }
        for (const auto& [k, a] : s.addresses) {
            auto nl = k.find('\n');
            if (k.substr(0, nl) != to_lower(d.name)) continue;
            const std::string intf = setting_interface(k.substr(nl + 1));
            // The test includes the interface name, the suffix and the colon from the start of the
            // line, so Ethernet0 matches neither FastEthernet0 nor Ethernet0/1. Lines are replaced
            // in place, which keeps the order of the template.
            for (std::size_t i = start; i < out.size(); ++i)
                if (std::string& line = out[i]; line.rfind(intf + "_ip_address:", 0) == 0) line = intf + "_ip_address:" + a.ip;
                else if (line.rfind(intf + "_dec_mask:", 0) == 0) line = intf + "_dec_mask:" + a.mask;
        }
    }

    // Interface rows: a router or host has the rows of its model, a switch
    // its linked ports.
    std::vector<Device> devs = s.devices;
    // Works on the copy devs because s is constant. The sections below walk this copy, so the
    // device order of the description also sets the device numbers.
    for (Device& d : devs) {
        d.kind = device_kind_of_model(d.model);
        if (d.kind != kSwitch && m.interfaces.count(d.model)) d.interfaces = m.interfaces.at(d.model);
        // Linked interfaces that the model's rows do not have are added at the end. The names in
        // linked are in lower case and the comparison is exact, so a row name has to be in lower
        // case to count as the same interface.
        for (const auto& i : linked[to_lower(d.name)])
            if (std::find(d.interfaces.begin(), d.interfaces.end(), i) == d.interfaces.end()) d.interfaces.push_back(i);
        if (d.kind == kSwitch)
            std::sort(d.interfaces.begin(), d.interfaces.end(), [](const std::string& a, const std::string& b) {
                // Ports are ordered by the number after the last slash. As text, fastethernet0/10
                // would come before fastethernet0/2; here 2 sorts before 10.
                auto num = [](const std::string& x) { return std::atoi(x.substr(x.rfind('/') + 1).c_str()); };
                return num(a) < num(b);
            });
    }
    // Keeps the low eight bits of the hash, which fit the two hexadecimal digits left for them in
    // the MAC addresses of this lab.
    const unsigned mac_base = static_cast<unsigned>(std::hash<std::string>{}(s.file) & 0xff);
    // Writes one marker and then a row for each interface of each device: the device number, its
    // name and the column values. The three tables share this code, and columns that one of them
    // lacks are simply not met in the loop.
    auto section = [&](const char* marker, const char* table, const std::map<std::string, std::vector<std::string>>& t) {
        out.push_back(marker);
        const auto cols = table_columns(app.db, table);
        int no = 0, index = 0;
        for (const Device& d : devs) {
            // no counts devices and index counts rows through the whole section. If the first
            // device has three interfaces, the first row of the second has no 2 and index 4.
            ++no;
            for (const std::string& intf : d.interfaces) {
                ++index;
                // Starts from the template row of the model. at throws when the model has no row
                // in this table, which ends the run with an error instead of writing a partial
                // section. The resize gives the row one value per column.
                std::vector<std::string> v = t.at(d.model);
                v.resize(cols.size());
                const std::string k = key_of(d.name, intf);
                const bool addressed = s.addresses.count(k) > 0;
                for (std::size_t c = 0; c < cols.size(); ++c) {
                    const std::string col = to_lower(cols[c].name);
                    // Columns not named here keep the template's value. For a switch that includes
                    // the address, mask and MAC columns, as those branches exclude it.
                    if (col == "int_name") v[c] = intf;
                    else if (col == "ip" && d.kind != kSwitch) v[c] = addressed ? s.addresses.at(k).ip : "UA";
                    else if (col == "mask" && d.kind != kSwitch) v[c] = addressed ? s.addresses.at(k).mask : "UA";
                    else if (col == "next_hop_devname") v[c] = far.count(k) ? far.at(k).device : "UA";
                    else if (col == "next_hop_intname") v[c] = far.count(k) ? to_lower(far.at(k).intf) : "UA";
                    else if (col == "next_hopip" || col == "next_hopmask") v[c] = "UA";
                    else if (col == "ref") v[c] = number_line(no);
                    else if (col == "index") v[c] = number_line(index);
                    else if (col == "mac_addr" && d.kind != kSwitch)
                        v[c] = fmt::format("0010.7b{:02x}.{:04x}", mac_base, index);
                }
                out.push_back(fmt::format("<{}>", no));
                out.push_back(fmt::format("<{}>", d.name));
                out.insert(out.end(), v.begin(), v.end());
            }
        }
    };
    section(kRoutingMarker, "route_ip", m.routing);
    section(kOspfMarker, "ospf_ip", m.ospf);
    section(kEigrpMarker, "eigrp_ip", m.eigrp);
    // Description and title share one line with # between them; main passes the same form to
    // write_exported_network.
    out.push_back(kDescriptionMarker);
    out.push_back(s.description + "#" + s.title);

    out.push_back("<switchmacaddress>");
    // Switches are numbered from 1 on their own, apart from the row index used for the other
    // devices. With a base of 1a the second switch gets 0050.0f1a.0002.
    int sw = 0;
    for (const Device& d : devs)
        if (d.kind == kSwitch) {
            out.push_back(fmt::format("0050.0f{:02x}.{:04x}", mac_base, ++sw));
            out.push_back(d.name);
            out.push_back("[EOR]");
        }
    out.push_back("<dev_coordinates>");
    // Coordinates are numbered from 0, unlike the device numbers of the routing sections, which
    // begin at 1.
    int k = 0;
    for (const Device& d : devs) {
        out.push_back(number_line(k++));
        out.push_back(d.name);
        // A model without a code in the models file is given 1.
        out.push_back(number_line(std::atoi(m.picture_code.count(d.model) ? m.picture_code.at(d.model).c_str() : "1")));
        out.push_back(number_line(d.x));
        out.push_back(number_line(d.y));
        out.push_back("[EOR]");
    }
    out.push_back("<dev_conntype>");
    for (const Link& l : s.links) {
        // The first end alone decides whether a link is serial, and it takes the DCE role.
        // Swapping the ends in the description therefore swaps the roles. Other links have no
        // entry here.
        if (to_lower(l.a.intf).rfind("serial", 0) != 0) continue;
        out.insert(out.end(), {l.a.device, setting_interface(l.a.intf), "DCE (Data Circuit-Terminating Equipment)",
                               "[EOR]", l.b.device, setting_interface(l.b.intf), "DTE (Data Terminal Equipment)", "[EOR]"});
    }
    out.push_back("<subint information>");
}

// Uses the same corner and size as the squares in draw_picture, so that the clickable areas lie
// over the drawn devices.
std::vector<HotSpot> hot_spots(const Source& s) {
    std::vector<HotSpot> spots;
    for (const Device& d : s.devices) spots.push_back({d.name, d.x, d.y, kBox, kBox});
    return spots;
}

// Short label of an interface for the picture: "s0", "e0", "fa0/1".
QString short_label(const std::string& intf) {
    // The name is split at its first digit: FastEthernet0/1 gives "fastethernet" and "0/1", hence
    // "fa0/1". Types other than the two named are cut to one letter, and a name without digits has
    // nothing after its tag.
    const std::string low = to_lower(intf);
    std::size_t digit = low.find_first_of("0123456789");
    std::string word = low.substr(0, digit), rest = digit == std::string::npos ? "" : low.substr(digit);
    std::string tag = word == "fastethernet" ? "fa" : word == "gigabitethernet" ? "gi" : word.substr(0, 1);
    return QString::fromStdString(tag + rest);
}

// Expects links to name devices in s.devices, since at throws for an unknown one. The layers go on
// in a fixed order: links with their labels, devices over them, addresses last.
void draw_picture(const Source& s, const fs::path& file, const char* format = "JPG") {
    // The image grows to fit its devices, with room for texts to the right and below. A device at
    // 330, 300 asks for at least 489 by 419 pixels.
    int w = 0, h = 0;
    for (const Device& d : s.devices) {
        w = std::max(w, d.x + kBox + 110);
        h = std::max(h, d.y + kBox + 70);
    }
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(255, 255, 255));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f("DejaVu Sans", 9);
    p.setFont(f);
    std::map<std::string, const Device*> by_name;
    for (const Device& d : s.devices) by_name[to_lower(d.name)] = &d;
    auto centre = [](const Device& d) { return QPointF(d.x + kBox / 2.0, d.y + kBox / 2.0); };
    const QFontMetrics fm(f);
    // An interface label stands beside its link just past the device and the
    // model line under it: left of a link that runs up or down (the addresses
    // are on the right), above one that runs across.
    auto end_label = [&](QPointF from, QPointF to, const QString& text) {
        const QPointF d = to - from;
        const double len = std::hypot(d.x(), d.y());
        // Two devices on the same spot give no direction, and the division below would be by zero.
        if (len < 1) return;
        // The label is anchored 54.5 pixels from the centre, whatever the length of the link. With
        // centres at x 134.5 and 354.5 the step is 54.5 of 220, which puts the anchor at x 189.
        const QPointF at = from + d * ((kBox / 2.0 + 30) / len);
        const QRectF box = fm.boundingRect(text);
        // A link counts as upright when it rises more than it runs; an exact diagonal gets its
        // label above.
        if (std::abs(d.y()) > std::abs(d.x()))
            p.drawText(QPointF(at.x() - box.width() - 5, at.y() + box.height() / 3), text);
        else
            p.drawText(QPointF(at.x() - box.width() / 2, at.y() - 5), text);
    };
    for (const Link& l : s.links) {
        QPointF a = centre(*by_name.at(to_lower(l.a.device))), b = centre(*by_name.at(to_lower(l.b.device)));
        const bool serial = to_lower(l.a.intf).rfind("serial", 0) == 0;
        p.setPen(QPen(serial ? QColor(200, 40, 40) : QColor(20, 90, 200), 2));
        p.drawLine(a, b);
        p.setPen(QColor(40, 40, 40));
        // The order of the points decides which end is labelled, so the second call has them
        // swapped.
        end_label(a, b, short_label(l.a.intf));
        end_label(b, a, short_label(l.b.intf));
    }
    for (const Device& d : s.devices) {
        const int kind = device_kind_of_model(d.model);
        QRect r(d.x, d.y, kBox, kBox);
        p.setPen(QPen(QColor(30, 30, 30), 2));
        p.setBrush(kind == kRouter ? QColor(170, 205, 240) : kind == kHost ? QColor(230, 230, 200) : QColor(180, 225, 180));
        if (kind == kRouter)
            p.drawEllipse(r);
        else
            p.drawRoundedRect(r, 6, 6);
        QFont bold = f;
        bold.setBold(true);
        p.setFont(bold);
        p.drawText(r, Qt::AlignCenter, QString::fromStdString(d.name));
        p.setFont(f);
        p.drawText(QRect(d.x - 40, d.y + kBox + 2, kBox + 80, 16), Qt::AlignHCenter,
                   QString::fromStdString(kind == kHost ? "Work Station" : d.model));
    }
    // The starting addresses beside their devices.
    p.setPen(QColor(90, 90, 90));
    QFont small("DejaVu Sans", 8);
    p.setFont(small);
    for (const Device& d : s.devices) {
        int line = 0;
        // The map is sorted, so a device's addresses appear in the order of their interface names.
        // For a device with its top at 90 the first baseline is at 130 and the next at 143.
        for (const auto& [k, a] : s.addresses) {
            auto nl = k.find('\n');
            if (k.substr(0, nl) != to_lower(d.name)) continue;
            p.drawText(QPointF(d.x + kBox + 6, d.y + kBox / 2 + 16 + 13 * line++),
                       short_label(k.substr(nl + 1)) + " " + QString::fromStdString(a.ip));
        }
    }
    p.end();
    // The rename comes after a successful save, so an earlier picture survives a failed one. The
    // format is passed by name because neither .tmp nor the final ending decides it.
    fs::path tmp = file;
    tmp += ".tmp";
    if (!img.save(QString::fromStdString(tmp.string()), format, 90))
        fail(std::string("the picture cannot be written as ") + format + ": " + file.string());
    fs::rename(tmp, file);
}

// The description of a shipped network file, for its picture: devices at
// the places of its hot-spot lines, links from its routing rows (each pair of
// ends once), the addresses of its device settings.
Source source_of_exported(Db& db, const fs::path& file) {
    // The file is read twice: once by the parser for blocks and rows, and once below as plain text
    // for the hot-spot lines at its head.
    const ExportedFileContent c = parse_exported_file(file);
    Source s;
    s.file = file.stem().string();
    std::map<std::string, std::pair<int, int>> place;  // name -> left, top in pixels
    {
        std::ifstream in(file, std::ios::binary);
        std::string line, name;
        int left = -1, top = -1;
        // The hot spots end at the first line that begins with "<", where the network sections
        // start. Binary mode leaves carriage returns in the text on systems that would translate
        // them, so they are cut off by hand.
        while (std::getline(in, line) && !line.starts_with("<")) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const auto colon = line.find(':');
            if (colon == std::string::npos) continue;
            const std::string key = line.substr(0, colon), value = line.substr(colon + 1);
            if (key.starts_with("Image Name")) name = value;
            else if (key == "Top") top = std::atoi(value.c_str()) / 15;
            else if (key == "Left") left = std::atoi(value.c_str()) / 15;
            // A place is stored once name, left and top are all known, in whichever order they
            // came. The three are then cleared so that the next device cannot inherit a value.
            if (!name.empty() && left >= 0 && top >= 0) {
                place[to_lower(name)] = {left, top};
                name.clear();
                left = top = -1;
            }
        }
    }
    for (const DeviceBlock& b : c.network.devices) {
        if (!place.count(to_lower(b.name))) fail(file.string() + ": no place on the picture for " + b.name);
        Device d;
        d.name = b.name;
        d.model = b.model;
        std::tie(d.x, d.y) = place.at(to_lower(b.name));
        s.devices.push_back(d);
        for (const auto& [number, value] : b.settings) {
            const std::string& key = c.network.setting_names.at(number);
            const std::string low = to_lower(key);
            const auto at = low.find("_ip_address");
            // The suffix has 11 characters and must end the key. For "ethernet0_ip_address" it is
            // found at 9, and 9 + 11 is the full length of 20; a key that goes on after it is
            // skipped.
            if (at == std::string::npos || at + 11 != low.size() || value == "UA" || value.empty()) continue;
            s.addresses[key_of(b.name, low.substr(0, at))] = Address{value, ""};
        }
    }
    // The file's rows carry values without column names, so their positions are looked up in the
    // table of the database. A missing column is an error, as the links could not be read.
    const auto cols = table_columns(db, "route_ip");
    auto column = [&](const char* name) {
        for (std::size_t i = 0; i < cols.size(); ++i)
            if (to_lower(cols[i].name) == name) return i;
        fail(std::string("route_ip has no column ") + name);
    };
    const std::size_t intf = column("int_name"), dev = column("next_hop_devname"), far = column("next_hop_intname");
    std::set<std::string> seen;
    for (const JoinedRecord& r : c.network.routing) {
        // A row too short to hold the three columns is passed over, which keeps the indexing below
        // in range.
        if (r.values.size() <= std::max({intf, dev, far})) continue;
        const End a{r.dev_name, r.values[intf]}, b{r.values[dev], r.values[far]};
        if (b.device == "UA" || b.device.empty() || b.intf == "UA") continue;
        const std::string ka = key_of(a.device, a.intf), kb = key_of(b.device, b.intf);
        // A link shows up in the rows of both devices. After R1 serial0 to R2 serial0 is stored,
        // the row of R2 gives the same keys the other way round and is dropped. The end met first
        // becomes a.
        if (seen.count(kb + "\n" + ka)) continue;
        seen.insert(ka + "\n" + kb);
        s.links.push_back(Link{a, b});
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    const QCommandLineOption seed_option("seed", "", "db"), out_option("out", "", "folder"),
        models_option("models", "", "file"), source_option("source", "", "file"), picture_option("picture-of", "", "file");
    parser.addOptions({seed_option, out_option, models_option, source_option, picture_option});
    parser.parse(arguments);  // other arguments are passed over
    auto path = [&](const QCommandLineOption& o) { return fs::path(parser.value(o).toStdString()); };
    const fs::path seed = path(seed_option), out = path(out_option), models = path(models_option),
                   source = path(source_option), picture_of = path(picture_option);
    // This form is tested first, so --picture-of wins when the options of both forms are given.
    // The seed is opened read-only in place, as it serves only for the column names, and no
    // scratch copy is needed.
    if (!seed.empty() && !out.empty() && !picture_of.empty()) {
        // The picture of a shipped network file, drawn as the lab networks' are.
        if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        QGuiApplication qapp(argc, argv);
        try {
            Db db;
            db.open(seed.string(), Db::Mode::ReadOnly);
            // A bitmap under the .jpg name, as the designer writes the pictures
            // of the networks it exports.
            draw_picture(source_of_exported(db, picture_of), out / (picture_of.stem().string() + ".jpg"), "BMP");
        } catch (const std::exception& e) {
            fmt::print(stderr, "velmora-labnet: {}: {}\n", picture_of.string(), e.what());
            return 1;
        }
        return 0;
    }
    if (seed.empty() || out.empty() || models.empty() || source.empty()) {
        fmt::print(stderr,
                   "usage: velmora-labnet --seed DB --models FILE.exp --source LAB.net --out FOLDER\n"
                   "       velmora-labnet --seed DB --picture-of FILE.exp --out FOLDER\n");
        return 2;
    }
    // Must be set before QGuiApplication is constructed. The application object is needed for
    // drawing text, even with no window shown.
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication qapp(argc, argv);
    // Declared outside the try block so that the handler can remove the files. They stay empty
    // until the description has been read, and the handler skips empty paths.
    fs::path work, draft;
    try {
        const Source s = read_source(source);
        work = out / (s.file + ".building.db");
        draft = out / (s.file + ".draft.exp");
        // Has to stay alive as long as m, which points into it.
        const ExportedFileContent templ = parse_exported_file(models);
        const Models m = read_models(templ);
        // A scratch copy left from an interrupted run would make copy_file fail.
        fs::remove(work);
        fs::copy_file(seed, work);
        {
            // Loading changes the database, so it happens in the copy. The block ends the use of
            // that copy before it is removed below.
            App app;
            app.db.open(work.string());
            std::vector<std::string> lines;
            compose(app, s, m, lines);
            {
                // The inner block closes the stream, so that the draft is complete on disk before
                // open_exported_file reads it.
                std::ofstream f(draft, std::ios::binary);
                for (const auto& l : lines) f << l << "\r\n";
                if (!f) fail("cannot write " + draft.string());
            }
            app.state.tables.select_loaded_network();
            open_exported_file(app, draft);
            const fs::path target = out / (s.file + ".exp");
            // Title, description and hot spots are passed again from the source, while the network
            // itself comes from the database.
            write_exported_network(app, target, s.description + "#" + s.title, placement_lines(hot_spots(s)));
            // The lab must load as Load Lab loads it, with every device.
            load_lab_file(app, target, "/" + s.file + ".exp");
            // Compares the device rows after loading with the number of devices described. A
            // difference throws, so no picture is drawn and the run returns 1.
            Stmt c = app.db.prepare("SELECT count(*) FROM device");
            if (!c.next() || c.integer(0) != static_cast<std::int64_t>(s.devices.size()))
                fail("the written lab does not hold every device");
        }
        fs::remove(work);
        fs::remove(draft);
        draw_picture(s, out / (s.file + ".jpg"));
    } catch (const std::exception& e) {
        // Removal errors go into ec and are not looked at, so the message printed below is about
        // the first failure.
        std::error_code ec;
        if (!work.empty()) fs::remove(work, ec);
        if (!draft.empty()) fs::remove(draft, ec);
        fmt::print(stderr, "velmora-labnet: {}: {}\n", source.string(), e.what());
        return 1;
    }
    return 0;
}
