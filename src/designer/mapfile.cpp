// The network map file: the design kept from one run of the designer to the
// next.
#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/ipv4.h"
#include "common/paths.h"
#include "common/text.h"
#include "designer/model.h"
#include "networkfiles/codepage.h"
#include "networkfiles/netfile.h"
#include "networkfiles/valueline.h"

namespace velmora::designer {

namespace {

// parse_map finds each section by comparing whole lines with these texts, so a changed spelling
// would make it refuse maps already written. The connection type marker is the one that may be
// absent.
constexpr const char* kSubMarker = "<sub_int_inforamtion>";
constexpr const char* kCounterMarker = "<deviceindex>";
constexpr const char* kConnTypeMarker = "<conn_type>";
constexpr const char* kDescMarker = "<description>";
constexpr const char* kLinkMarker = "<connectors>";
constexpr const char* kNetworkHint = "Please enter the Description of the Network here\r\n";

// write_map asks this of the description's lines, the one place where free text could look like
// the start of a section.
bool map_marker(std::string_view l) {
    return l == kSubMarker || l == kCounterMarker || l == kConnTypeMarker || l == kDescMarker || l == kLinkMarker;
}

std::string num(std::int64_t n) { return number_text(n); }

// A null becomes the word Null, which parse_map turns back into a null in the subinterface
// records. Integers and reals go through number_text, and what is left is written as text.
std::string printed(const Stmt& s, int i) {
    if (s.is_null(i)) return "Null";
    Value v = s.value(i);
    if (auto* n = std::get_if<std::int64_t>(&v)) return num(*n);
    if (auto* d = std::get_if<double>(&v)) return number_text(*d);
    return s.text(i);
}

void line(std::string& out, std::string_view text) {
    out += text;
    out += "\r\n";
}

// Lines from the file's colour numbers (red in the low byte) and back.
std::uint32_t to_file_colour(std::uint32_t rgb) {
    // Red and blue change places and green stays: 0xFF8000 becomes 0x0080FF. Bits above the low 24
    // are dropped.
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

// Carries the reason a map is refused. open_map catches it as a std::exception and shows its text
// after the path.
struct MapError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Takes digits with an optional leading minus: "-15" gives -15, while "+5", "1.5" and "-" give
// nothing. The limit of 12 characters keeps n below 10^12, so the multiplication cannot overflow
// 64 bits.
std::optional<std::int64_t> whole(std::string_view s) {
    s = trim(s);
    if (s.empty() || s.size() > 12) return std::nullopt;
    bool neg = s[0] == '-';
    if (neg) s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    std::int64_t n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return neg ? -n : n;
}

// The whole text must be used up, so "12px" is refused though stod reads 12 from it. stod also
// accepts "nan" and "inf", which is why parse_map tests the link ends with isfinite.
std::optional<double> real(std::string_view s) {
    s = trim(s);
    if (s.empty() || s.size() > 24) return std::nullopt;
    try {
        std::size_t used = 0;
        double d = std::stod(std::string(s), &used);
        if (used != s.size()) return std::nullopt;
        return d;
    } catch (const std::logic_error&) {  // not a number, or too great
        return std::nullopt;
    }
}

// One device line with its position. ref is the "index" of its model in devicetemplate, the number
// that write_map joins on.
struct MapDevice {
    std::string hostname;
    std::int64_t ref = 0, x = 0, y = 0;
    std::string model;
};
struct MapInterface {
    std::string hostname;
    // They stand in the order of the file, which is also the order of the first eleven parameters
    // of open_map's insert into ip. The host name is bound after them as the twelfth.
    std::vector<Value> values;  // the eleven columns
};

// The whole map in memory. parse_map fills it without changing a table, so a file that is refused
// halfway leaves the current design alone.
struct MapContent {
    std::vector<MapDevice> devices;
    std::vector<MapInterface> interfaces;
    std::vector<std::vector<Value>> subinterfaces;
    int counters[3] = {0, 0, 0};
    std::vector<std::array<std::string, 3>> conn_types;
    std::string description;
    // Slot 0 is a placeholder, so that the first link line of the file gets number 1 and an
    // interface's line number can be used as the index.
    std::vector<LinkLine> lines{1};
};

// An address or mask as the design keeps it: none yet ("", "UA", "Null"),
// none ever ("NA"), or a dotted address.
bool address_text(std::string_view v) {
    return v.empty() || v == "UA" || v == "NA" || v == "Null" || is_ipv4(v);
}

// For label positions and allows negative values. Device positions are checked apart in parse_map,
// from 0 upwards.
bool in_range(std::int64_t n) { return n >= -kMaxDesignCoordinate && n <= kMaxDesignCoordinate; }

// The line break between the parts cannot occur inside a line of the file, so two different pairs
// cannot run together into one key.
std::string lower_key(std::string_view a, std::string_view b) {
    std::string k = to_lower(a);
    k += '\n';
    k += to_lower(b);
    return k;
}

// Locates the sections first, then reads them from top to bottom, and last checks what can only be
// known once all is read: far ends and link line numbers. It returns a complete content or throws,
// and only reads from the database.
MapContent parse_map(Db& db, const std::vector<std::string>& lines) {
    auto at = [&](const char* marker, std::size_t from) {
        for (std::size_t i = from; i < lines.size(); ++i)
            if (lines[i] == marker) return i;
        throw MapError(fmt::format("the section {} is missing", marker));
    };
    // Each search starts behind the marker found before, so the sections must stand in this order.
    // The connection type marker is not searched for here, since older maps lack it.
    const std::size_t sub = at(kSubMarker, 0), counters = at(kCounterMarker, sub + 1),
                      desc = at(kDescMarker, counters + 1), links = at(kLinkMarker, desc + 1);
    auto bad = [&](std::size_t i, const std::string& what) {
        return MapError(fmt::format("line {}: {}", i + 1, what));
    };
    MapContent c;
    // Models of the model list, compared exactly, and the interfaces each
    // can have (asked once a model).
    std::vector<std::pair<std::string, std::int64_t>> models;
    {
        Stmt s = db.prepare(R"(SELECT device, "index" FROM devicetemplate)");
        while (s.next()) models.emplace_back(s.text(0), s.integer(1));
    }
    std::unordered_map<std::string, std::unordered_set<std::string>> model_interfaces;
    // try_emplace reports whether the model is new, and only then is the database asked; a model
    // without interfaces is remembered too, as an empty set. The reference stays valid when more
    // models are added, because an unordered_map does not move its elements.
    auto interfaces_of = [&](const std::string& m) -> const std::unordered_set<std::string>& {
        auto [it, added] = model_interfaces.try_emplace(m);
        if (added)
            for (auto& n : possible_interfaces(db, m)) it->second.insert(std::move(n));
        return it->second;
    };
    std::unordered_set<std::string> device_names;                 // lower case
    std::unordered_map<std::string, std::size_t> interface_at;    // "device\ninterface" (lower case) -> record
    std::unordered_map<std::int64_t, std::size_t> interface_index;  // the "index" column -> record
    std::vector<std::size_t> interface_lines;                     // the first line of each record
    std::optional<std::int64_t> ref;
    std::string model;
    // The first character decides the kind of record: "<" opens a model, "[" a device, and any
    // other line is the first of an interface record. The model and the device stay in force for
    // the records below them.
    for (std::size_t i = 0; i < sub; ++i) {
        const std::string& l = lines[i];
        if (!l.empty() && l[0] == '<') {
            if (l.size() < 2 || l.back() != '>') throw bad(i, "a model line is not closed");
            model = l.substr(1, l.size() - 2);
            // Cleared first, so that an unknown model cannot go on with the number of the model
            // before it.
            ref.reset();
            for (const auto& [name, n] : models)
                if (name == model) ref = n;
            if (!ref) throw bad(i, "unknown model " + model);
        } else if (!l.empty() && l[0] == '[') {
            if (!ref) throw bad(i, "a device before its model line");
            if (l.size() < 2 || l.back() != ']') throw bad(i, "a device line is not closed");
            std::string h = l.substr(1, l.size() - 2);
            if (!valid_hostname(h)) throw bad(i, "the device name " + h + " is not valid");
            // Names are compared in lower case, so R1 and r1 count as the same device.
            if (!device_names.insert(to_lower(h)).second) throw bad(i, "the device " + h + " stands twice");
            // Both position lines must stand before the subinterface marker; otherwise the marker
            // itself would be read as a number.
            if (i + 2 >= sub) throw bad(i, "the position of " + h + " is missing");
            auto x = whole(lines[i + 1]), y = whole(lines[i + 2]);
            if (!x || !y || *x < 0 || *y < 0) throw bad(i + 1, "the position of " + h + " is not a number");
            if (*x > kMaxDesignCoordinate || *y > kMaxDesignCoordinate)
                throw bad(i + 1, fmt::format("the position of {} lies outside the design area (0 to {})", h,
                                             kMaxDesignCoordinate));
            c.devices.push_back({h, *ref, *x, *y, model});
            // Passes over the two position lines; the loop's own step then leaves the device line.
            i += 2;
        } else {
            if (c.devices.empty()) throw bad(i, "an interface before its device");
            if (i + 11 > sub) throw bad(i, "an interface record is cut short");
            const MapDevice& d = c.devices.back();
            MapInterface r{d.hostname, {}};
            // By k the lines are: 0 interface, 1 address, 2 mask, 3 connected, 4 far device, 5 far
            // interface, 6 link line, 7 category, 8 and 9 label position, 10 interface number.
            // Exactly one value is added for each, so r.values can be indexed by the same k.
            for (int k = 0; k < 11; ++k) {
                const std::string& v = lines[i + k];
                if (k == 0 && !interfaces_of(d.model).contains(v))
                    throw bad(i, fmt::format("{} is no interface of the model {}", v, d.model));
                if ((k == 1 || k == 2) && !address_text(v))
                    throw bad(i + k, fmt::format("the {} of {} {} is not an address", k == 1 ? "address" : "mask",
                                                 d.hostname, lines[i]));
                if (k == 3) {
                    if (v != "True" && v != "False") throw bad(i + k, "\"connected\" is neither True nor False");
                    // Kept as 1 or 0, the form in which write_map reads the connected column back.
                    r.values.emplace_back(std::int64_t{v == "True"});
                } else if (k == 6 || k == 8 || k == 9 || k == 10) {
                    auto n = whole(v);
                    if (!n) throw bad(i + k, "a number is expected");
                    if ((k == 8 || k == 9) && !in_range(*n))
                        throw bad(i + k, fmt::format("a label position lies outside the design area ({} to {})",
                                                     -kMaxDesignCoordinate, kMaxDesignCoordinate));
                    r.values.emplace_back(*n);
                } else {
                    r.values.emplace_back(v);
                }
            }
            // An unlinked far end kept as "UA" reads as the empty line the
            // designer writes for it.
            if (std::get<std::int64_t>(r.values[3]) == 0)
                for (int f : {4, 5})
                    if (std::get<std::string>(r.values[f]) == "UA") r.values[f] = std::string();
            if (!interface_at.try_emplace(lower_key(d.hostname, lines[i]), c.interfaces.size()).second)
                throw bad(i, fmt::format("the interface {} of {} stands twice", lines[i], d.hostname));
            // The number must be unique in the whole map, not just within a device, because
            // subinterfaces name their interface by it alone.
            if (!interface_index.try_emplace(std::get<std::int64_t>(r.values[10]), c.interfaces.size()).second)
                throw bad(i + 10, fmt::format("the interface number {} stands twice", std::get<std::int64_t>(r.values[10])));
            // Kept beside c.interfaces with the same index, so that the checks at the end can
            // still name the line at fault.
            interface_lines.push_back(i);
            c.interfaces.push_back(std::move(r));
            i += 10;
        }
    }
    // Subinterface records: the nine columns of sub_int_det, then EOR.
    std::vector<std::size_t> subinterface_lines;
    {
        // The table's own columns decide how many lines a record has and which of them must be
        // numbers.
        auto cols = table_columns(db, "sub_int_det");
        std::vector<Value> rec;
        std::size_t first = sub + 1;
        for (std::size_t i = sub + 1; i < counters; ++i) {
            const std::string& v = lines[i];
            // A prefix test: any line that begins with EOR ends the record. The record must then
            // be complete, neither short nor empty.
            if (v.rfind("EOR", 0) == 0) {
                if (rec.size() != cols.size()) throw bad(i, "a subinterface record has the wrong number of lines");
                c.subinterfaces.push_back(std::move(rec));
                subinterface_lines.push_back(first);
                rec.clear();
                // The next record starts behind this line; its number is stored for messages when
                // that record ends.
                first = i + 1;
                continue;
            }
            if (rec.size() >= cols.size()) throw bad(i, "a subinterface record has the wrong number of lines");
            const ColumnInfo& col = cols[rec.size()];
            // Tested before the number check, since a null may stand in an integer column as well.
            if (v == "Null") {
                rec.emplace_back(Null{});
            } else if (col.integer) {
                auto n = whole(v);
                if (!n) throw bad(i, "a number is expected");
                if ((col.name == "label_x" || col.name == "label_y") && !in_range(*n))
                    throw bad(i, fmt::format("a label position lies outside the design area ({} to {})",
                                             -kMaxDesignCoordinate, kMaxDesignCoordinate));
                rec.emplace_back(*n);
            } else {
                rec.emplace_back(v);
            }
        }
        // Values are left over when the counter marker comes before the last EOR, so the message
        // points at that marker.
        if (!rec.empty()) throw bad(counters, "a subinterface record has no end");
        // Each carries a number on an interface of the map, once, and links
        // to a device of the map.
        std::unordered_set<std::string> numbers;
        for (std::size_t k = 0; k < c.subinterfaces.size(); ++k) {
            const auto& r = c.subinterfaces[k];
            // Finds a value by column name, so the checks do not depend on the order of the
            // columns in the table.
            auto column = [&](const char* name) -> const Value& {
                for (std::size_t n = 0; n < cols.size(); ++n)
                    if (cols[n].name == name) return r[n];
                throw std::logic_error(fmt::format("sub_int_det has no column {}", name));
            };
            // ref holds the number of the carrying interface, the last line of an interface
            // record. A null or a text here counts as no interface.
            const auto* carrier = std::get_if<std::int64_t>(&column("ref"));
            if (!carrier || !interface_index.contains(*carrier))
                throw bad(subinterface_lines[k], "a subinterface belongs to no interface of the map");
            const auto* number = std::get_if<std::int64_t>(&column("sun_int_num"));
            // The dot keeps the pairs apart: interface 1 with number 12 gives "1.12" and interface
            // 11 with number 2 gives "11.2".
            if (!number || *number < 1 || !numbers.insert(fmt::format("{}.{}", *carrier, *number)).second)
                throw bad(subinterface_lines[k], "a subinterface number is missing or stands twice");
            const auto* to = std::get_if<std::string>(&column("todevice"));
            if (!to || !device_names.contains(to_lower(*to)))
                throw bad(subinterface_lines[k], "a subinterface links to no device of the map");
        }
    }
    // Counters, then the connection types a newer map keeps.
    std::size_t i = counters + 1;
    // Reads the router, switch and PC counters in this order. The loop stops early at a marker,
    // and a counter that is not there stays 0.
    for (int k = 0; k < 3 && i < desc && lines[i] != kConnTypeMarker; ++k, ++i) {
        auto n = whole(lines[i]);
        if (!n || *n < 0 || *n > 1000000) throw bad(i, "a counter is not a number");
        c.counters[k] = static_cast<int>(*n);
    }
    // The section is read only when its marker follows the counters directly; without it the list
    // stays empty and open_map sets no connection type.
    if (i < desc && lines[i] == kConnTypeMarker) {
        std::vector<std::string> rec;
        for (++i; i < desc; ++i) {
            if (lines[i].rfind("EOR", 0) == 0) {
                if (rec.size() != 3) throw bad(i, "a connection type record has the wrong number of lines");
                // At EOR the index i stands three lines behind the record's host name and one
                // behind its type, hence i - 3 and i - 1 in the messages.
                if (!interface_at.contains(lower_key(rec[0], rec[1])))
                    throw bad(i - 3, fmt::format("the connection type names {} {}, no interface of the map", rec[0],
                                                 rec[1]));
                if (rec[2] != kDte && rec[2] != kDce)
                    throw bad(i - 1, fmt::format("the connection type {} is neither DTE nor DCE", rec[2]));
                c.conn_types.push_back({rec[0], rec[1], rec[2]});
                rec.clear();
            } else {
                rec.push_back(lines[i]);
            }
        }
        if (!rec.empty()) throw bad(desc, "a connection type record has no end");
    }
    // CR LF goes between the lines and not after the last, so the line end that write_map adds
    // before the next marker does not become part of the text.
    for (std::size_t k = desc + 1; k < links; ++k) c.description += (k > desc + 1 ? "\r\n" : "") + lines[k];
    // Links, five lines each; a group cut short at the end is left out. The
    // ends are finite numbers of the design area.
    for (std::size_t k = links + 1; k + 5 <= lines.size(); k += 5) {
        // The file holds both x values before both y values, the order in which write_map puts
        // them out.
        auto x1 = real(lines[k]), x2 = real(lines[k + 1]), y1 = real(lines[k + 2]), y2 = real(lines[k + 3]);
        auto colour = whole(lines[k + 4]);
        if (!x1 || !x2 || !y1 || !y2 || !colour || *colour < 0 || *colour > 0xFFFFFF)
            throw bad(k, "a link line is not a number");
        // This also protects the casts below: turning a double that is not finite or too large
        // into an int is undefined.
        for (double v : {*x1, *x2, *y1, *y2})
            if (!std::isfinite(v) || v < -kMaxDesignCoordinate || v > kMaxDesignCoordinate)
                throw bad(k, fmt::format("a link line's end lies outside the design area ({} to {})",
                                         -kMaxDesignCoordinate, kMaxDesignCoordinate));
        LinkLine l;
        // The cast cuts off the fraction, so 10.7 becomes 10.
        l.x1 = static_cast<int>(*x1);
        l.x2 = static_cast<int>(*x2);
        l.y1 = static_cast<int>(*y1);
        l.y2 = static_cast<int>(*y2);
        l.rgb = to_file_colour(static_cast<std::uint32_t>(*colour));  // the swap is its own inverse
        // The colour read from the file counts as the line's own, so a later write_map puts it out
        // again instead of 0.
        l.template_colour = false;
        l.width = 1;
        l.visible = true;
        c.lines.push_back(l);
    }
    // What the interfaces name: a link to a device (and interface) of the
    // map, and a link line that the map has. An interface that carries
    // subinterfaces is linked without a far end of its own.
    const auto link_count = static_cast<std::int64_t>(c.lines.size()) - 1;
    // The empty text, "UA" and "NA" all stand for no far end and must not be looked up as names.
    auto named = [](const std::string& v) { return !v.empty() && v != "UA" && v != "NA"; };
    // This has to wait until every device, interface and link line is read, because a record may
    // name a far end that comes later in the file.
    for (std::size_t k = 0; k < c.interfaces.size(); ++k) {
        const MapInterface& r = c.interfaces[k];
        const std::size_t l = interface_lines[k];
        const auto& to = std::get<std::string>(r.values[4]);
        const auto& to_int = std::get<std::string>(r.values[5]);
        const bool connected = std::get<std::int64_t>(r.values[3]) != 0;
        // An interface without a link has no far end ("NA" where it never
        // has one); the designer writes nothing else there.
        if (!connected)
            for (int f : {4, 5})
                if (named(std::get<std::string>(r.values[f])))
                    throw bad(l + f, fmt::format("{} {} has no link but names a far end", r.hostname, lines[l]));
        if (connected && named(to) && !device_names.contains(to_lower(to)))
            throw bad(l + 4, fmt::format("{} {} links to {}, no device of the map", r.hostname, lines[l], to));
        if (connected && named(to) && named(to_int) && !interface_at.contains(lower_key(to, to_int)))
            throw bad(l + 5, fmt::format("{} {} links to {} {}, no interface of the map", r.hostname, lines[l], to,
                                         to_int));
        const std::int64_t line_no = std::get<std::int64_t>(r.values[6]);
        // 0 is accepted beside the real numbers: with 12 link lines, 0 to 12 pass and 13 is
        // refused.
        if (line_no < 0 || line_no > link_count)
            throw bad(l + 6, fmt::format("the link line {} is not one of the map's {}", line_no, link_count));
    }
    for (std::size_t k = 0; k < c.subinterfaces.size(); ++k) {
        auto cols = table_columns(db, "sub_int_det");
        for (std::size_t n = 0; n < cols.size(); ++n) {
            if (cols[n].name != "lineno") continue;
            const auto* line_no = std::get_if<std::int64_t>(&c.subinterfaces[k][n]);
            // A line number that is null is passed over; the limits are the same as for the
            // interfaces.
            if (line_no && (*line_no < 0 || *line_no > link_count))
                throw bad(subinterface_lines[k],
                          fmt::format("the link line {} is not one of the map's {}", *line_no, link_count));
        }
    }
    return c;
}

}  // namespace

// Builds the whole text in memory, in the order parse_map expects, and touches the file only at
// the end. A failed query or conversion therefore leaves an older file as it was. Throws on
// failure; write_map_reported turns that into a message.
void DesignModel::write_map(const std::string& path) {
    std::string out;
    {
        // Sorting by dev_index keeps the rows of a device together. Scattered rows would write its
        // device line more than once, which parse_map refuses.
        Stmt s = db_.prepare(R"(SELECT t.device, d.hostname, d.xpos, d.ypos, i.interfacetype, i.ipadd, i.maskadd,
                                       i.connected, i.todevice, i.tointerface, i.lineno, i.int_category, i.label_x,
                                       i.label_y, i."index"
                                FROM devicetemplate t JOIN devicenames d ON t."index" = d.ref
                                JOIN ip i ON d.hostname = i.hostname ORDER BY d.dev_index, i."index", i.rowid)");
        std::optional<std::string> last_model, last_host;
        while (s.next()) {
            const std::string m = s.text(0), h = s.text(1);
            bool model_written = false;
            // A model line is written only when the model changes: R1 and R2 of one model share
            // it, and a switch after them gets a new one.
            if (!last_model || *last_model != m) {
                line(out, "<" + m + ">");
                last_model = m;
                model_written = true;
            }
            // A new model line also forces a device line, since the interface records need a
            // device below their model.
            if (model_written || !last_host || *last_host != h) {
                line(out, "[" + h + "]");
                line(out, printed(s, 2));
                line(out, printed(s, 3));
                last_host = h;
            }
            const bool connected = !s.is_null(7) && s.integer(7) != 0;
            line(out, printed(s, 4));
            line(out, printed(s, 5));
            line(out, printed(s, 6));
            line(out, connected ? "True" : "False");
            for (int k : {8, 9}) {
                const std::string v = s.is_null(k) ? "" : s.text(k);
                // Without a link just "NA" is kept and anything else becomes an empty line,
                // because parse_map refuses a far end on an interface that has no link.
                line(out, connected ? v : v == "NA" ? "NA" : "");
            }
            for (int k = 10; k <= 14; ++k) line(out, printed(s, k));
        }
    }
    line(out, kSubMarker);
    {
        // The columns go out in table order with no names beside them, so a map fits only a
        // sub_int_det with the same columns in the same order.
        Stmt s = db_.prepare("SELECT * FROM sub_int_det ORDER BY rowid");
        while (s.next()) {
            for (int k = 0; k < s.column_count(); ++k) line(out, printed(s, k));
            line(out, "EOR");
        }
    }
    line(out, kCounterMarker);
    for (int n : {router_counter, switch_counter, pc_counter}) line(out, num(n));
    // The connection types, which the older maps lost.
    line(out, kConnTypeMarker);
    {
        // Interfaces whose type is still "UA" are left out, as parse_map accepts only kDte and
        // kDce here.
        Stmt s = db_.prepare(R"(SELECT hostname, interfacetype, conn_type FROM ip WHERE conn_type IS NOT 'UA'
                                ORDER BY "index", rowid)");
        while (s.next()) {
            for (int k = 0; k < 3; ++k) line(out, s.text(k));
            line(out, "EOR");
        }
    }
    line(out, kDescMarker);
    {
        // The title follows the description after a "#", and open_map splits there: "Two
        // routers#Lab" gives the description "Two routers" and the title "Lab".
        std::string item = title_text.empty() ? description_text : description_text + "#" + title_text;
        bool first = true;
        for (auto l : split_lines(item)) {
            if (!first) out += "\r\n";
            first = false;
            out += l;
            // The blank makes the line differ from the marker, so parse_map's exact comparison
            // does not end the description there.
            if (map_marker(l)) out += ' ';
        }
        out += "\r\n";
    }
    line(out, kLinkMarker);
    // Starts at 1 because slot 0 is the placeholder. Position is a line's only number in the file,
    // so leaving one out would shift the lines that interfaces refer to.
    for (int n = 1; n <= link_count_ && n < static_cast<int>(lines_.size()); ++n) {
        const LinkLine& l = lines_[n];
        for (int v : {l.x1, l.x2, l.y1, l.y2}) line(out, num(v));
        // A line in the template's colour has no colour of its own to store, so 0 is written for
        // it.
        line(out, num(l.template_colour ? 0 : to_file_colour(l.rgb)));
    }
    // Checked before anything is written: one character outside code page 1252 stops the whole
    // save.
    auto bytes = utf8_to_cp1252(out);
    if (!bytes) throw std::runtime_error("the design holds a character that the file's code page cannot hold");
    write_file_atomic(path, *bytes);
}

// True only when the file has been written. A link being drawn, an empty design, a cancelled
// dialog and a failed write all give false and leave the design marked as it was.
bool DesignModel::save_network() {
    if (link_in_progress) return false;
    if (!network_designed) {
        ui_.message("No Network has been designed to save", kDesignerTitle, UiPort::Buttons::Ok,
                    UiPort::Icon::Critical);
        return false;
    }
    const std::string path = dialogs_.save_network_as();
    if (path.empty()) return false;  // nothing written: the design stays unsaved
    if (!write_map_reported(path)) return false;
    last_written_file = path;
    mark_saved();
    return true;
}

// The step between write_map, which throws, and callers that want a plain yes or no; the user has
// already seen the reason when it returns false.
bool DesignModel::write_map_reported(const std::string& path) {
    try {
        write_map(path);
    } catch (const std::exception& e) {
        log_failed_statement("save the network", e);
        ui_.message(fmt::format("The network could not be saved: {}", e.what()), kDesignerTitle,
                    UiPort::Buttons::Ok, UiPort::Icon::Critical);
        return false;
    }
    return true;
}

// Asks for the file and leaves the rest to open_map. False covers a link in progress and a
// cancelled dialog as well as a failed load.
bool DesignModel::open_network(bool button) {
    if (link_in_progress) return false;
    const std::string path = dialogs_.open_network_file();
    if (path.empty()) return false;
    return open_map(path, button);
}

// Works in three stages: parse the file, replace the design tables, then bring the model's own
// fields in line with them. An error in the first two returns before any field is changed.
bool DesignModel::open_map(const std::string& path, bool button) {
    MapContent c;
    try {
        c = parse_map(db_, read_network_file_lines(path));
    } catch (const std::exception& e) {
        log_failed_statement("open the network", e);
        ui_.message(fmt::format("{} is not a network map this designer can open: {}", path, e.what()),
                    kDesignerTitle, UiPort::Buttons::Ok, UiPort::Icon::Critical);
        return false;
    }
    try {
        // The old rows are deleted and the new ones inserted in one transaction with the commit
        // last, so an error midway does not commit half a design.
        Transaction t(db_);
        db_.exec("DELETE FROM devicenames");
        db_.exec("DELETE FROM ip");
        db_.exec("DELETE FROM sub_int_det");
        db_.exec("DELETE FROM switch_macaddr");
        std::int64_t n = 0;
        for (const auto& d : c.devices) {
            // dev_index counts from 1 in file order, so the next write_map lists the devices in
            // the same order.
            db_.exec("INSERT INTO devicenames (dev_index, hostname, ref, xpos, ypos) VALUES (?1, ?2, ?3, ?4, ?5)",
                     {++n, d.hostname, d.ref, d.x, d.y});
            // The map does not keep a switch's bridge address: a new one.
            if (model_kind(d.model) == Kind::Switch)
                db_.exec("INSERT INTO switch_macaddr (mac_addr, dev_name) VALUES (?1, ?2)",
                         {kMacPrefix + create_mac_suffix(random_), d.hostname});
        }
        // The column order must match the values parse_map collected, with the host name last; a
        // column moved here alone would receive its neighbour's value.
        Stmt ins = db_.prepare(R"(INSERT INTO ip (interfacetype, ipadd, maskadd, connected, todevice, tointerface,
                                  lineno, int_category, label_x, label_y, "index", hostname)
                                  VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12))");
        for (const auto& r : c.interfaces) {
            ins.reset();
            std::vector<Value> v = r.values;
            v.emplace_back(r.hostname);
            ins.bind_all(v);
            ins.run();
        }
        auto cols = table_columns(db_, "sub_int_det");
        // Builds the two lists for the insert, for three columns "a,b,c" and "?,?,?". The columns
        // come from the same call as in parse_map, so the values fit them.
        std::string names, marks;
        for (std::size_t k = 0; k < cols.size(); ++k) {
            names += (k ? "," : "") + Db::ident(cols[k].name);
            marks += k ? ",?" : "?";
        }
        for (const auto& r : c.subinterfaces)
            db_.exec(fmt::format("INSERT INTO sub_int_det ({}) VALUES ({})", names, marks), r);
        // Has to follow the inserts into ip, since it updates rows that must already exist.
        for (const auto& ct : c.conn_types)
            db_.exec("UPDATE ip SET conn_type = ?1 WHERE hostname = ?2 AND interfacetype = ?3", {ct[2], ct[0], ct[1]});
        t.commit();
    } catch (const std::exception& e) {
        report(e);
        return false;
    }
    // From here on the tables hold the new design, and the fields follow. repaint_from_tables is
    // set before repaint so that the drawing uses the new rows.
    network_designed = true;
    description_hint_cleared = true;
    if (button) title_hint_cleared = true;
    replace_lines(c.lines);
    std::vector<DeviceEntry> table;
    // The device table keeps positions as text, unlike the numbers in devicenames.
    for (const auto& d : c.devices) table.push_back({std::to_string(d.x), std::to_string(d.y), d.model, d.hostname});
    replace_devices(std::move(table));
    router_counter = c.counters[0];
    switch_counter = c.counters[1];
    pc_counter = c.counters[2];
    if (auto hash = c.description.find('#'); hash != std::string::npos) {
        description_text = c.description.substr(0, hash);
        title_text = c.description.substr(hash + 1);
    } else {
        description_text = c.description;
    }
    // An empty description gets the hint back and counts as not filled in, which undoes the flag
    // set above; this must therefore come after it.
    if (description_text == kNetworkHint || description_text.empty()) {
        description_text = kNetworkHint;
        description_hint_cleared = false;
    }
    if (texts_changed) texts_changed();
    repaint_from_tables = true;
    repaint();
    // Comes last, so that the changes made while loading do not leave the freshly opened design
    // marked as unsaved.
    mark_saved();
    return true;
}

}  // namespace velmora::designer
