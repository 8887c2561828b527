/*
 * Reads saved network files into the database tables and writes the tables back out as an exported
 * file. NetworkFileText holds the text and its line views, and parse_network_lines moves one
 * position forward through device blocks, routing, OSPF and EIGRP, so these parts must come in
 * that order; the record sections and BGP are found by searching for their marker. Parsing fills a
 * NetworkFileContent and touches no table; load_network_content then replaces the rows inside one
 * transaction. Within each view the interface rows must be in place before complete_next_hops
 * joins the link ends. BGP has a path of its own: read_bgp_section, load_bgp_records, then
 * complete_bgp_next_hops.
 */
#include "networkfiles/netfile.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>
#include <sqlite3.h>

#include "common/devicename.h"
#include "common/paths.h"
#include "common/secret.h"
#include "common/text.h"
#include "networkfiles/codepage.h"
#include "networkfiles/network.h"
#include "networkfiles/valueline.h"

namespace velmora {

namespace fs = std::filesystem;

namespace {

// SQL parameters can stand for values but not for table or column names, so names go into the
// statement text through here. Device names read from a file pass this way too, since load_devices
// makes them column names.
std::string q(std::string_view name) { return Db::ident(name); }

// The text between the first and the last character of a header line.
std::string inner(std::string_view line) {
    // On an empty line substr(1, ...) would throw, so anything shorter than two characters gives
    // an empty name. The outer characters are dropped without a look at what they are: "<12>" and
    // "[12]" both give "12".
    if (line.size() < 2) return {};
    return std::string(line.substr(1, line.size() - 2));
}

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

// "[" name "]": the line after a model line.
bool is_name_line(std::string_view line) { return line.size() >= 2 && line.front() == '[' && line.back() == ']'; }

// A value line for a column: nothing when the line gives the column no value.
std::optional<Value> column_value(const ColumnInfo& col, const std::string& line) {
    // The exact words "True" and "False" count for every integer column, other spellings for flag
    // columns alone. A line "5" becomes 1 in a flag column and stays 5 in a plain number column.
    if (col.integer) {
        // A truth value column takes "True" and "False" in any letter case,
        // and any number other than 0 as true.
        const bool flag = col.flag;
        if (line == "True" || (flag && iequals(line, "true"))) return Value{std::int64_t{1}};
        if (line == "False" || (flag && iequals(line, "false"))) return Value{std::int64_t{0}};
        if (auto n = leading_number(line)) return Value{flag ? std::int64_t{*n != 0} : *n};
        // No value is different from 0: insert_numbered_rows leaves the parameter unbound, and
        // load_joined leaves the column out of its INSERT.
        return std::nullopt;
    }
    return Value{line};
}

}  // namespace

// The index counts from 0 and the message from 1. The index may lie one past the last line, as
// when a marker is missing at the end of the file, because only the number is printed and no line
// is read. Callers rely on this not returning: the code after a failed check goes on as if the
// check had held.
void bad_file_line(const std::string& file, std::string_view section, std::size_t line_index, const std::string& what) {
    throw NetworkFileError(fmt::format("{}: line {}, {}: {}", file, line_index + 1, section, what));
}

namespace {

// True when a byte of the text is outside ASCII; eight bytes at a time.
bool any_high_byte(std::string_view text) {
    // ORing all bytes together keeps a top bit that was set in any of them, so one test at the end
    // answers for the whole text. The byte E9, for example, leaves its 80 bit in `seen`.
    std::uint64_t seen = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        seen |= word;
    }
    // The last bytes, fewer than eight, go into the lowest byte of `seen`, which the mask covers
    // as well.
    for (; i < text.size(); ++i) seen |= static_cast<unsigned char>(text[i]);
    return (seen & 0x8080808080808080ULL) != 0;
}

}  // namespace

// The line views point into either `read_` or `converted_`, so they last no longer than this
// object. An empty file is accepted here and gives no lines; it is the parser that refuses it for
// having no device block.
NetworkFileText::NetworkFileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw NetworkFileError(fmt::format("{}: the file cannot be opened", path.string()));
    in.seekg(0, std::ios::end);
    // The size comes from seeking to the end, and tellg answers -1 when that fails. It must be
    // tested before the cast, which would turn -1 into a huge length.
    std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size < 0) throw NetworkFileError(fmt::format("{}: the file cannot be read", path.string()));
    const std::size_t length = static_cast<std::size_t>(size);
    read_.reset(new char[length > 0 ? length : 1]);
    if (!in.read(read_.get(), size)) throw NetworkFileError(fmt::format("{}: the file cannot be read", path.string()));
    std::string_view body(read_.get(), length);
    // A byte-order mark, as some editors write: the text after it is UTF-8
    // when it is valid UTF-8. Plain ASCII text needs no conversion.
    if (body.starts_with("\xEF\xBB\xBF")) {
        // Only the view moves past the three mark bytes. Valid UTF-8 is then used straight from
        // `read_` without a copy; otherwise the bytes after the mark are converted as code page
        // 1252.
        body.remove_prefix(3);
        if (!valid_utf8(body)) {
            converted_ = cp1252_to_utf8(body);
            body = converted_;
        }
    } else if (any_high_byte(body)) {
        // Without a mark, text with high bytes is taken as code page 1252 even if the bytes would
        // also be valid UTF-8. Exported files are written in that code page without a mark, so
        // they come back unchanged by this path.
        converted_ = cp1252_to_utf8(body);
        body = converted_;
    }
    // Equal pointers mean that `body` was switched to the converted text. In the other case the
    // views made below refer to `read_`, which therefore has to stay.
    if (body.data() == converted_.data()) read_.reset();  // only the converted text is used
    // CR, LF or CR LF ends a line, as split_lines cuts them. The next CR and
    // the next LF are each found by a search of their own.
    lines_.reserve(static_cast<std::size_t>(std::count(body.begin(), body.end(), '\n')) + 1);
    const char* const begin = body.data();
    const char* const end = begin + body.size();
    // A character that is not found gives `end` instead of null, so std::min can pick the nearer
    // line end without special cases.
    auto find = [end](const char* from, char ch) {
        const void* at = from < end ? std::memchr(from, ch, static_cast<std::size_t>(end - from)) : nullptr;
        return at ? static_cast<const char*>(at) : end;
    };
    const char* next_cr = find(begin, '\r');
    const char* next_lf = find(begin, '\n');
    const char* start = begin;
    while (start < end) {
        // A search is repeated only once its last hit lies behind `start`. A file with LF ends
        // alone is thus searched for CR a single time; searching anew for each line would scan the
        // rest of the file every time.
        if (next_cr < start) next_cr = find(start, '\r');
        if (next_lf < start) next_lf = find(start, '\n');
        const char* stop = std::min(next_cr, next_lf);
        // Text after the last line end is a line of its own. A file that ends with a line end
        // leaves the loop before this, so it gets no extra empty line.
        if (stop == end) {
            lines_.emplace_back(start, static_cast<std::size_t>(end - start));
            break;
        }
        lines_.emplace_back(start, static_cast<std::size_t>(stop - start));
        start = stop + 1;
        // CR LF is one line end, while LF CR is two: "a\r\nb" gives "a" and "b", but "a\n\rb"
        // gives "a", an empty line and "b".
        if (*stop == '\r' && start < end && *start == '\n') ++start;
    }
}

std::vector<std::string> read_network_file_lines(const fs::path& path) {
    const NetworkFileText file(path);
    // The strings are copied out because the text behind the views goes away with `file` on
    // return.
    return std::vector<std::string>(file.lines().begin(), file.lines().end());
}

// The views borrow from `lines`: the vector must outlive them and must not be changed while they
// are in use.
std::vector<std::string_view> line_views(const std::vector<std::string>& lines) {
    return std::vector<std::string_view>(lines.begin(), lines.end());
}

std::vector<JoinedRecord> read_joined_section(const std::vector<std::string>& lines, std::size_t& pos,
                                              std::string_view end_marker, const JoinedCheck* check) {
    // The temporary views live until this call has finished. That is long enough, as the records
    // hold strings of their own.
    return read_joined_section(line_views(lines), pos, end_marker, check);
}

// A row is a header pair, "<number>" and then the device name line, followed by value lines up to
// the next line that begins with "<". `pos` is left on the end marker, or at the end of the lines
// when there is none, so the caller must test for the marker and step over it. Without `check` a
// misplaced line raises no error.
std::vector<JoinedRecord> read_joined_section(LineSpan lines, std::size_t& pos, std::string_view end_marker,
                                              const JoinedCheck* check) {
    std::vector<JoinedRecord> out;
    bool in_record = false;
    // A marker or a device block where a row should begin: what follows it
    // would be lost.
    auto out_of_place = [&](std::size_t at) {
        if (!check) return;
        if (is_marker_line(lines[at]))
            bad_file_line(check->file, check->section, at,
                          fmt::format("the marker \"{}\" stands where a row or the marker \"{}\" should", lines[at],
                                      end_marker));
        // The second line of a row header is written as "<name>", so "[name]" below a "<" line
        // shows the shape of a device block.
        if (at + 1 < lines.size() && is_name_line(lines[at + 1]))
            bad_file_line(check->file, check->section, at,
                          fmt::format("the device block \"{}\" stands after the end of the device blocks", lines[at + 1]));
    };
    while (pos < lines.size() && lines[pos] != end_marker) {
        const std::size_t at = pos;
        const std::string_view line = lines[pos++];
        if (!line.empty() && line.front() == '<') {
            // Cleared before the header is judged: if the header is then skipped, its value lines
            // must not be added to the row before it.
            in_record = false;
            out_of_place(at);
            // A header with no name line after it, because the lines or the section end here,
            // gives no row. Stopping without reading on leaves the end marker for the caller.
            if (pos >= lines.size() || lines[pos] == end_marker) break;
            std::string name = inner(lines[pos++]);
            auto number = whole_number(trim(inner(line)));
            if (!number) continue;  // the record is skipped with its value lines
            // `at` is the index of the "<number>" line. The later checks build their messages from
            // it, with the name line at `at + 1`.
            out.push_back(JoinedRecord{*number, std::move(name), {}, at});
            in_record = true;
        } else if (in_record) {
            out.back().values.push_back(line_value(line));
        }
    }
    return out;
}

SectionRecords read_section_records(const std::vector<std::string>& lines, std::size_t& pos,
                                    const std::vector<std::string_view>& stops, std::string_view record_end) {
    return read_section_records(line_views(lines), pos, stops, record_end);
}

// Collects value lines until one begins with `record_end`, which closes the record. With lines
// "a", "b", "[EOR]" at 10 to 12, the record holds two values and starts at 10; another "[EOR]" at
// 13 adds an empty record that starts at 13. Reading ends on a stop line, where `pos` stays, or at
// the end of the lines.
SectionRecords read_section_records(LineSpan lines, std::size_t& pos, const std::vector<std::string_view>& stops,
                                    std::string_view record_end) {
    SectionRecords out;
    std::vector<std::string> current;
    for (; pos < lines.size(); ++pos) {
        const std::string_view line = lines[pos];
        bool stop = false;
        for (auto s : stops) stop = stop || line == s;
        // Lines gathered since the last record end are not returned as a record. `open` stays true
        // and `open_line` tells where they began, so the caller can decide what an unfinished
        // record means.
        if (stop) break;
        if (starts_with(line, record_end)) {
            out.records.push_back(std::move(current));
            out.starts.push_back(out.open ? out.open_line : pos);
            // The vector was moved from just above, which leaves its content unspecified; clear()
            // makes it a known empty vector again.
            current.clear();
            out.open = false;
        } else {
            if (!out.open) out.open_line = pos;
            current.push_back(line_value(line));
            out.open = true;
        }
    }
    return out;
}

std::vector<std::vector<std::string>> read_record_section(const std::vector<std::string>& lines,
                                                          std::string_view marker,
                                                          const std::vector<std::string_view>& stops,
                                                          std::string_view record_end) {
    return read_record_section(line_views(lines), marker, stops, record_end);
}

std::vector<std::vector<std::string>> read_record_section(LineSpan lines, std::string_view marker,
                                                          const std::vector<std::string_view>& stops,
                                                          std::string_view record_end) {
    std::size_t pos = 0;
    while (pos < lines.size() && lines[pos] != marker) ++pos;
    // A file without the section gives an empty list, the same as a section without records; it is
    // not an error.
    if (pos >= lines.size()) return {};
    ++pos;
    // Only closed records are passed on. Lines of a record that was still open at the stop line or
    // the end of the file are dropped here.
    return read_section_records(lines, pos, stops, record_end).records;
}

void check_record_devices(const std::string& file, std::string_view section, const std::vector<JoinedRecord>& records,
                          const NetworkFileContent& c) {
    if (records.empty()) return;
    std::unordered_set<std::string> names;
    for (const DeviceBlock& b : c.devices) names.insert(to_lower(b.name));
    // A record is its device's by number: a name line that differs from the
    // device's is read past when the number belongs to a device of the file.
    std::unordered_set<std::int64_t> numbers;
    // The first pass collects the numbers that occur at least once with the name of a device
    // block; the second refuses rows with other numbers. If R1 has a block and the rows are <3> R1
    // and <3> Rx, both pass, because the first ties 3 to R1. Two passes make the result
    // independent of the order of the rows.
    for (const JoinedRecord& r : records)
        if (names.contains(to_lower(r.dev_name))) numbers.insert(r.dev_no);
    for (const JoinedRecord& r : records)
        if (!numbers.contains(r.dev_no))
            bad_file_line(file, section, r.line + 1,
                          fmt::format("the record names the device \"{}\", which has no device block", r.dev_name));
}

std::size_t most_network_devices(Db& db) {
    // Each device takes one column of the settings table, and one more column holds the setting
    // names, hence the minus 1. Passing -1 reads the limit without changing it; a limit of 2000
    // columns leaves room for 1999 devices.
    return static_cast<std::size_t>(sqlite3_limit(db.handle(), SQLITE_LIMIT_COLUMN, -1)) - 1;
}

void check_unique_interfaces(const std::string& file, std::string_view section,
                             const std::vector<JoinedRecord>& records) {
    // One row per interface of a device: a second would be loaded and
    // searched as a link of its own. One pass, keyed by number and name.
    constexpr std::size_t kInterfaceColumn = 2;  // nw_protocol, nwnum, int_name
    std::unordered_map<std::string, std::size_t> first;  // "number\ninterface" (lower case) -> record
    std::string key;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const JoinedRecord& r = records[i];
        if (r.values.size() <= kInterfaceColumn) continue;  // the width check refuses it
        const std::string& name = r.values[kInterfaceColumn];
        // The line break keeps number and name apart: device 1 with "2e0" and device 12 with "e0"
        // would otherwise share a key. Names that differ only in letter case or outer blanks count
        // as the same interface.
        key = fmt::format("{}\n{}", r.dev_no, to_lower(trim(name)));
        // try_emplace leaves an existing entry alone, so `at` still points to the first row and
        // the message can give its line.
        auto [at, added] = first.try_emplace(key, i);
        if (!added)
            bad_file_line(file, section, r.line,
                          fmt::format("the interface \"{}\" of device <{}> ({}) is given twice; its first row begins "
                                      "at line {}",
                                      name, r.dev_no, r.dev_name, records[at->second].line + 1));
    }
}

NetworkFileContent parse_network_lines(const std::vector<std::string>& lines, const std::string& file,
                                       std::size_t* end) {
    return parse_network_lines(line_views(lines), file, end);
}

// Every refusal is thrown before a result is returned, so a caller never gets half a network.
// `end`, when given, receives the index of the first line after the description marker. The lookup
// tables hold views into `lines`, while the returned content owns its strings and may outlive
// them.
NetworkFileContent parse_network_lines(LineSpan lines, const std::string& file, std::size_t* end) {
    NetworkFileContent c;
    const char* blocks = "device blocks";
    std::size_t pos = 0;
    std::string ended_at;
    std::unordered_set<std::string> names;
    // Each spelling of a setting name gets a number once, and each name
    // without regard to case a group; a block marks the groups it has given.
    // The lines a block gives are most often those of the block before in
    // the same order: the name at the same place is compared first, and the
    // tables are asked only when it differs.
    std::unordered_map<std::string_view, std::size_t> key_numbers;  // as written
    // The two tables differ on purpose: "Hostname" and "hostname" get two numbers but one group,
    // so each spelling is kept while a repeat is found in either.
    std::unordered_map<std::string, std::size_t> key_groups;        // lower case
    std::vector<std::size_t> group_of;                              // by number
    std::vector<std::size_t> group_block;  // by group: the last block that gave it, plus one
    std::vector<std::pair<std::string_view, std::size_t>> keys_before, keys_now;  // name, number, in order
    auto key_number = [&](std::string_view key) {
        const std::size_t at = keys_now.size();
        // When the block before had the same name at this place, its number is reused without
        // hashing. Only an exact match counts, as numbers belong to spellings; a missing or extra
        // line merely sends the names after it to the table.
        if (at < keys_before.size() && keys_before[at].first == key) return keys_before[at].second;
        auto [number, added] = key_numbers.try_emplace(key, c.setting_names.size());
        if (added) {
            // The number handed out is the size of `setting_names` before this push. `group_of`
            // grows by one in the same branch, so both vectors can be indexed by that number.
            c.setting_names.emplace_back(key);
            auto [group, new_group] = key_groups.try_emplace(to_lower(key), group_block.size());
            if (new_group) group_block.push_back(0);
            group_of.push_back(group->second);
        }
        return number->second;
    };
    while (pos < lines.size()) {
        const std::string_view line = lines[pos];
        // Device blocks may end directly at a marker, without a netpath line. If that marker is
        // the OSPF one, the file has no routing section and `c.routing` stays empty.
        if (line == kRoutingMarker || line == kOspfMarker) {
            ended_at = line;
            ++pos;
            break;
        }
        if (!line.empty() && line.front() == '<') {
            std::string model = inner(line);
            if (pos + 1 >= lines.size())
                bad_file_line(file, blocks, pos, fmt::format("the model line \"{}\" has no device name line after it", line));
            std::string name = inner(lines[pos + 1]);
            int kind = device_kind_of_model(model);
            if (kind == kNoDevice) bad_file_line(file, blocks, pos, fmt::format("unknown model \"{}\"", model));
            if (!valid_device_name(name)) bad_file_line(file, blocks, pos + 1, device_name_refusal(name));
            // Names are compared without regard to case because they become column names of one
            // table, and SQLite does not tell column names apart by case.
            if (!names.insert(to_lower(name)).second)
                bad_file_line(file, blocks, pos + 1, fmt::format("the device name \"{}\" is used twice", name));
            c.devices.push_back(DeviceBlock{model, name, kind, {}});
            // A block without setting lines does not replace the list to compare with, so the next
            // block still meets the last useful order. After the swap `keys_now` holds an older
            // list, which is why it is cleared.
            if (!keys_now.empty()) keys_before.swap(keys_now);
            keys_now.clear();
            c.devices.back().settings.reserve(keys_before.size());
            pos += 2;
            continue;
        }
        // A device name line of its own: its model line is lost, and its
        // settings would go to the device before.
        if (is_name_line(line))
            bad_file_line(file, blocks, pos, fmt::format("the device name line \"{}\" has no model line before it", line));
        // Only the first colon separates, so "a:b:c" is the setting "a" with the value "b:c". A
        // line without a colon is passed over.
        auto colon = line.find(':');
        if (colon != std::string::npos) {
            const std::string_view key = line.substr(0, colon);
            std::string value = line_value(line.substr(colon + 1));
            if (key == "netpath") {
                c.netpath = value;
                if (pos + 1 >= lines.size() || lines[pos + 1] != kRoutingMarker)
                    bad_file_line(file, blocks, pos + 1,
                                  fmt::format("the netpath line is not followed by the marker \"{}\"", kRoutingMarker));
                ended_at = kRoutingMarker;
                // Steps over the netpath line and the routing marker checked just above, so
                // reading goes on at the first routing row.
                pos += 2;
                break;
            }
            // Setting lines before the first device block belong to no device and are ignored.
            if (!c.devices.empty()) {
                // A setting given twice in one block: the block has swallowed
                // the settings of a device whose header lines are lost.
                const std::size_t number = key_number(key);
                std::size_t& given_in = group_block[group_of[number]];
                // A group holds the count of devices at the time it was last given, so nothing
                // needs clearing between blocks. In block 1 the entry goes from 0 to 1, and a
                // second line finds 1 and is refused; in block 2 the same entry 1 no longer
                // matches 2.
                if (given_in == c.devices.size())
                    bad_file_line(file, blocks, pos,
                                  fmt::format("the setting \"{}\" of device {} is given twice", key,
                                              c.devices.back().name));
                given_in = c.devices.size();
                keys_now.emplace_back(key, number);
                // load_devices will store a digest of this value. Refusing a value that cannot be
                // stored here means that it is found while the tables are still untouched.
                if (iequals(key, "secret_password") && !secret_can_be_stored(value))
                    bad_file_line(file, blocks, pos,
                                  fmt::format("device {}, setting {}: the enable secret in clear is too long to be kept "
                                              "({} characters; at most {})",
                                              c.devices.back().name, key, value.size(), kSecretMaxLength));
                c.devices.back().settings.emplace_back(number, std::move(value));
            }
        }
        ++pos;
    }
    if (c.devices.empty()) bad_file_line(file, blocks, pos, "no device block before the routing section");
    // `ended_at` is empty only when the lines ran out, so `pos` is the line after the last one.
    if (ended_at.empty()) bad_file_line(file, blocks, pos, fmt::format("missing marker \"{}\"", kRoutingMarker));

    // read_joined_section stops either on the marker or at the end of the lines. This tells the
    // two apart and moves to the first line of the next section.
    auto expect = [&](const char* section, const char* marker) {
        if (pos >= lines.size() || lines[pos] != marker)
            bad_file_line(file, section, pos, fmt::format("missing marker \"{}\"", marker));
        ++pos;
    };
    auto checked = [&](const char* section) { return JoinedCheck{file, section}; };
    // If the OSPF marker ended the device blocks, it has already been stepped over. Reading a
    // routing section now would take the OSPF rows for routing rows.
    if (ended_at == kRoutingMarker) {
        JoinedCheck ck = checked(kRoutingMarker);
        c.routing = read_joined_section(lines, pos, kOspfMarker, &ck);
        expect(kRoutingMarker, kOspfMarker);
    }
    {
        JoinedCheck ck = checked(kOspfMarker);
        c.ospf = read_joined_section(lines, pos, kEigrpMarker, &ck);
        expect(kOspfMarker, kEigrpMarker);
    }
    {
        JoinedCheck ck = checked(kEigrpMarker);
        c.eigrp = read_joined_section(lines, pos, kDescriptionMarker, &ck);
        expect(kEigrpMarker, kDescriptionMarker);
    }
    // The device and interface checks run once all three sections are cut, so a missing marker is
    // reported before any doubtful row.
    check_record_devices(file, kRoutingMarker, c.routing, c);
    check_record_devices(file, kOspfMarker, c.ospf, c);
    check_record_devices(file, kEigrpMarker, c.eigrp, c);
    check_unique_interfaces(file, kRoutingMarker, c.routing);
    check_unique_interfaces(file, kOspfMarker, c.ospf);
    check_unique_interfaces(file, kEigrpMarker, c.eigrp);
    if (end) *end = pos;
    return c;
}

NetworkFileContent parse_network_file(const fs::path& path) {
    const NetworkFileText file(path);
    const LineSpan lines = file.lines();
    NetworkFileContent c = parse_network_lines(lines, path.string());
    // This search begins again at the top of the file and does not depend on where the parser
    // stopped. A record ends at a line that merely begins with "EOR", and a file without either
    // section leaves its list empty.
    c.arp = read_record_section(lines, "MAC-Address Information", {"IPV6-Information"}, "EOR");
    c.ext_acl = read_record_section(lines, "Extended Access list", {"MAC-Address Information"}, "EOR");
    return c;
}

std::vector<ColumnInfo> table_columns(Db& db, std::string_view table) {
    // The columns of the tables asked for since the schema last changed: a
    // load asks for the same tables many times. Another connection, another
    // schema version or a rollback (which may undo a schema change) starts
    // afresh.
    struct Known {
        Db::ChangeStamp stamp;
        std::unordered_map<std::string, std::vector<ColumnInfo>> tables;  // by lower-case name
    };
    // One cache per thread, so no lock is needed. It holds the tables of a single stamp: working
    // with two connections in turn empties it at each change.
    thread_local Known known;
    const Db::ChangeStamp stamp = db.change_stamp();
    // A stamp with session 0 never matches, and its columns are not stored below either, so such a
    // connection asks the database every time.
    const bool same_schema = stamp.session != 0 && stamp.session == known.stamp.session &&
                             stamp.schema_version == known.stamp.schema_version &&
                             stamp.rollbacks == known.stamp.rollbacks;
    if (!same_schema) {
        known.tables.clear();
        known.stamp = stamp;
    }
    std::string key = to_lower(table);
    if (auto it = known.tables.find(key); it != known.tables.end()) return it->second;
    std::vector<ColumnInfo> out;
    // Values in the files are matched to columns by position, so the order by `cid`, the column's
    // place in the table, is essential.
    Stmt& s = db.cached("SELECT name, type FROM pragma_table_info(?1) ORDER BY cid");
    // The statement is cached and outlives this call. Left in the middle of its rows it would keep
    // the read open, and SQLite refuses to drop a table while a read is pending.
    ResetOnExit done{s};
    s.bind(1, table);
    while (s.next()) {
        std::string name = s.text(0);
        const bool flag = is_flag_column(name);
        out.push_back(ColumnInfo{std::move(name), iequals(s.text(1), "INTEGER"), flag});
    }
    if (out.empty()) throw DbError(0, fmt::format("no table {}", table));
    if (stamp.session != 0) known.tables.emplace(std::move(key), out);
    return out;
}

// Value number n of a record goes to column number n of the table. Values beyond the last column
// are ignored, and a record with fewer values fills the leading columns only.
void insert_numbered_rows(Db& db, std::string_view table, const std::vector<std::vector<std::string>>& records) {
    if (records.empty()) return;
    auto cols = table_columns(db, table);
    std::string names, marks;
    for (std::size_t i = 0; i < cols.size(); ++i) {
        names += i ? "," : "";
        names += q(cols[i].name);
        marks += i ? ",?" : "?";
    }
    Stmt ins = db.prepare(fmt::format("INSERT INTO {} ({}) VALUES ({})", q(table), names, marks));
    for (const auto& rec : records) {
        ins.reset();
        // Unbound columns are NULL; texts are bound without a copy.
        for (std::size_t i = 0; i < cols.size() && i < rec.size(); ++i) {
            const int at = static_cast<int>(i + 1);
            if (!cols[i].integer)
                ins.bind_unchanged(at, rec[i]);
            else if (auto cv = column_value(cols[i], rec[i]))
                ins.bind(at, *cv);
        }
        try {
            ins.run();
        } catch (const DbError& e) {
            // One refused row does not end the load: the failed INSERT leaves nothing behind, and
            // the remaining records are still tried.
            fmt::print(stderr, "velmora: {}: record skipped: {}\n", table, e.what());
        }
    }
}

// Decides by name alone how a column's values are read and written: column_value turns any number
// other than 0 into 1 for these, and write_joined passes the flag on to the printing. A new truth
// value column has to be added to the list to be treated so.
bool is_flag_column(std::string_view column) {
    static const char* const flags[] = {"int_status",     "l2_isdn",         "l2_frame",
                                        "nat_outside_int", "nat_inside_int", "con_to_backbone",
                                        "nxt_con_to_backbone", "virtual_link", "broadcast",
                                        "shutdown",        "deny",            "acl_pmt",
                                        "acl_deny",        "ipv6_enable",     "neg_conn",
                                        "nat_status",      "permit",          "eigrptorip",
                                        "ospftorip",       "statictorip",     "riptoeigrp",
                                        "ospftoeigrp",     "statictoeigrp",   "riptoospf",
                                        "eigrptoospf",     "statictoospf"};
    for (const char* f : flags)
        if (iequals(column, f)) return true;
    return false;
}

// ------------------------------------------------------------- loading

namespace {

// Adds a settings column per device block and writes the setting lines. The
// table is rebuilt in one step with its rows in their order: cheaper than a
// column and hundreds of updates per device. The columns the table had keep
// their values; a device column holds, for each row, a view of the setting
// value read from the file (no copy of it) or nothing.
void load_devices(App& app, const NetworkFileContent& c) {
    Db& db = app.db;
    const std::string& rv = app.state.tables.routervariables_table;
    std::vector<std::string> cols = db.column_names(rv);
    if (cols.empty()) throw DbError(0, fmt::format("no table {}", rv));
    const std::size_t kept_columns = cols.size();
    // Everything is read into memory first, because the table itself is dropped before the new
    // rows are written. Column 0 holds the setting names.
    std::vector<std::vector<Value>> kept(kept_columns);  // by column, then row
    {
        Stmt s = db.prepare(fmt::format("SELECT * FROM {} ORDER BY rowid", q(rv)));
        while (s.next())
            for (std::size_t i = 0; i < kept_columns; ++i) kept[i].push_back(s.value(static_cast<int>(i)));
    }
    const std::size_t row_count = kept[0].size();
    // The rows of each setting name of the file, found once: the rows whose
    // name is the same without regard to case.
    std::unordered_map<std::string, std::vector<std::size_t>> rows_of_name;
    for (std::size_t r = 0; r < row_count; ++r)
        if (auto* t = std::get_if<std::string>(&kept[0][r])) rows_of_name[to_lower(*t)].push_back(r);
    // Settings unknown to the table point to this shared empty list, so the loop over the devices
    // needs no null test. The other pointers refer to entries of `rows_of_name`, which is not
    // changed after this.
    static const std::vector<std::size_t> no_rows;
    std::vector<const std::vector<std::size_t>*> rows_of_setting;  // by setting number
    std::vector<bool> is_secret;                                   // by setting number
    for (const std::string& name : c.setting_names) {
        const std::string lower = to_lower(name);
        auto it = rows_of_name.find(lower);
        rows_of_setting.push_back(it == rows_of_name.end() ? &no_rows : &it->second);
        is_secret.push_back(lower == "secret_password");
    }

    std::unordered_map<std::string, std::size_t> column_of_name;  // lower case; the settings name column left out
    for (std::size_t i = 1; i < cols.size(); ++i) column_of_name[to_lower(cols[i])] = i;
    // The columns from kept_columns on, row by row as they are written; a
    // view without data is no value.
    const std::size_t most_added = c.devices.size();
    std::size_t added_columns = 0;
    // One flat block, row after row: with three devices, the second new column of row 2 is at 2 *
    // 3 + 1 = 7. An empty value from the file has a data pointer and is stored as an empty text;
    // an entry never set has none and is not bound.
    std::vector<std::string_view> added(row_count * most_added);
    // A deque does not move its elements when it grows. The views in `added` may point into these
    // strings, and in a vector growing would invalidate them.
    std::deque<std::string> digests;  // values made here, kept while the rows are written

    Stmt dev = db.prepare(R"(INSERT INTO device ("index", Dev_cat, Device_Name) VALUES (?1, ?2, ?3))");
    for (const DeviceBlock& b : c.devices) {
        dev.reset();
        dev.bind(1, b.kind).bind(2, b.model).bind(3, b.name).run();
        // If the table already has a column of this name, its index comes back and the device's
        // values overwrite that column. Otherwise the new column gets the next index, which the
        // push_back below makes true.
        auto [found, is_new] = column_of_name.emplace(to_lower(b.name), cols.size());
        const std::size_t col = found->second;
        if (is_new) {
            cols.push_back(b.name);
            ++added_columns;
        }
        for (const auto& [number, as_read] : b.settings) {
            // Files saved before the enable secret was kept as its digest
            // hold it in clear: it is kept as its digest from the load on.
            const std::string* value = &as_read;
            if (is_secret[number]) {
                std::string digest = secret_to_store(as_read);
                // An empty answer from secret_to_store means that there is no digest to use, and
                // the value is kept as it was read.
                if (!digest.empty()) value = &digests.emplace_back(std::move(digest));
            }
            // A name that is not a setting changes nothing.
            for (std::size_t row : *rows_of_setting[number]) {
                // Columns the table had before live in `kept`, new ones in `added`, whose columns
                // count from 0: with five kept columns, column 6 is place 1 of its row.
                if (col >= kept_columns)
                    added[row * most_added + (col - kept_columns)] = *value;
                else
                    kept[col][row] = *value;
            }
        }
    }

    std::string decl, names, marks;
    for (std::size_t i = 0; i < cols.size(); ++i) {
        // NOCASE makes comparisons on these columns ignore ASCII letter case, the same way the
        // names are matched here through to_lower.
        decl += fmt::format("{}{} TEXT COLLATE NOCASE", i ? ", " : "", q(cols[i]));
        names += i ? "," : "";
        names += q(cols[i]);
        marks += i ? ",?" : "?";
    }
    // Dropping the table also drops its index, which frees the index name for the CREATE INDEX
    // below. SQLite undoes both DROP and CREATE on a rollback, so the surrounding transaction
    // still protects the old settings.
    db.exec(fmt::format("DROP TABLE {}", q(rv)));
    db.exec(fmt::format("CREATE TABLE {} ({})", q(rv), decl));
    db.exec(fmt::format("CREATE INDEX {} ON {} (Config_Variable)", q(rv + "_name"), q(rv)));
    Stmt ins = db.prepare(fmt::format("INSERT INTO {} ({}) VALUES ({})", q(rv), names, marks));
    for (std::size_t r = 0; r < row_count; ++r) {
        ins.reset();
        // The texts stay in `kept`, the file's content and `digests` while the
        // row is written: bound without a copy.
        for (std::size_t i = 0; i < kept_columns; ++i) {
            const int at = static_cast<int>(i + 1);
            if (auto* t = std::get_if<std::string>(&kept[i][r]))
                ins.bind_unchanged(at, *t);
            else
                ins.bind(at, kept[i][r]);
        }
        const std::string_view* values = added.data() + r * most_added;
        for (std::size_t i = 0; i < added_columns; ++i)
            if (values[i].data()) ins.bind_unchanged(static_cast<int>(kept_columns + i + 1), values[i]);
        ins.run();
    }
}

// One interface table with the device tables that go with it. load_joined adds a new device to
// each table of the list but looks for known ones in the first, so the list must not be empty.
struct ViewTables {
    std::string interfaces;
    std::vector<std::string> devices;  // the first decides whether a device is new
};

void load_joined(Db& db, const ViewTables& view, const std::vector<JoinedRecord>& records) {
    auto cols = table_columns(db, view.interfaces);
    int ref_col = -1;
    for (std::size_t i = 0; i < cols.size(); ++i)
        if (iequals(cols[i].name, "ref")) ref_col = static_cast<int>(i);

    // Holds the device numbers already stored and then those met in the records. insert() reports
    // a number as new once, so a device with ten interfaces still gets one row per device table.
    std::unordered_set<std::int64_t> known;
    {
        Stmt s = db.prepare(fmt::format("SELECT dev_no FROM {}", q(view.devices.front())));
        while (s.next())
            if (!s.is_null(0)) known.insert(s.integer(0));
    }
    std::vector<Stmt> dev_inserts;
    for (const auto& t : view.devices) {
        // These two tables call their number column "index", a word SQL reserves, so it is quoted.
        const char* key = t == "int_device" || t == "int_device_def" ? "\"index\"" : "dev_no";
        dev_inserts.push_back(db.prepare(fmt::format("INSERT INTO {} ({}, dev_name) VALUES (?1, ?2)", q(t), key)));
    }
    // Records that set the same columns share one prepared statement. A column without a value is
    // left out of the statement, so it takes the table's default instead of an explicit NULL.
    std::map<std::vector<bool>, Stmt> inserts;  // by the columns a record sets
    std::vector<bool> set, as_text;
    std::vector<std::int64_t> numbers;
    for (const JoinedRecord& rec : records) {
        if (known.insert(rec.dev_no).second) {
            for (auto& s : dev_inserts) {
                s.reset();
                s.bind(1, rec.dev_no).bind(2, rec.dev_name).run();
            }
        }
        // A text column takes its line as it is (bound without a copy from
        // the record); a number column the number its line gives.
        set.assign(cols.size(), false);
        as_text.assign(cols.size(), false);
        numbers.assign(cols.size(), 0);
        // The device number of the row header fills `ref` first. The exported rows hold `ref` as a
        // value line too, so the loop below may set it again; when an integer `ref` has a line
        // without a number, the header's number stands.
        if (ref_col >= 0) {
            set[static_cast<std::size_t>(ref_col)] = true;
            numbers[static_cast<std::size_t>(ref_col)] = rec.dev_no;
        }
        for (std::size_t i = 0; i < cols.size() && i < rec.values.size(); ++i) {
            if (!cols[i].integer) {
                set[i] = as_text[i] = true;
            } else if (auto v = column_value(cols[i], rec.values[i])) {
                set[i] = true;
                as_text[i] = false;
                numbers[i] = std::get<std::int64_t>(*v);
            }
        }
        auto it = inserts.find(set);
        if (it == inserts.end()) {
            std::string names, marks;
            for (std::size_t i = 0; i < cols.size(); ++i) {
                if (!set[i]) continue;
                if (!names.empty()) names += ",";
                names += q(cols[i].name);
                marks += marks.empty() ? "?" : ",?";
            }
            it = inserts.emplace(set, db.prepare(fmt::format("INSERT INTO {} ({}) VALUES ({})", q(view.interfaces),
                                                              names, marks)))
                     .first;
        }
        Stmt& ins = it->second;
        ins.reset();
        // Parameters are counted over the set columns alone, in the same order as the names were
        // listed: with columns 0 and 2 set, they are parameters 1 and 2.
        int k = 0;
        for (std::size_t i = 0; i < cols.size(); ++i) {
            if (!set[i]) continue;
            if (as_text[i])
                ins.bind_unchanged(++k, rec.values[i]);
            else
                ins.bind(++k, numbers[i]);
        }
        ins.run();
    }
}

// Every link end gets the address and mask of the interface at its far end,
// when that interface is in the same view. The rows to update are those of
// the interface table with the link end's name and device number.
void complete_next_hops(Db& db, const std::string& dev_table, const std::string& if_table, const char* ip_col = "ip",
                        const char* mask_col = "mask") {
    struct Row {
        std::int64_t dev_no;
        std::string dev, int_name, ip, mask, nh_dev, nh_int;
    };
    std::vector<Row> rows;
    {
        // The order decides which row stands for an interface that occurs twice, since `first`
        // keeps the earliest. All rows are read before the first update.
        Stmt s = db.prepare(fmt::format(
            "SELECT d.dev_no, d.dev_name, i.int_name, i.{}, i.{}, i.next_hop_devname, i.next_hop_intname "
            "FROM {} d JOIN {} i ON d.dev_no = i.ref ORDER BY d.rowid, i.rowid",
            ip_col, mask_col, q(dev_table), q(if_table)));
        auto t = [&](int i) { return s.is_null(i) ? std::string() : s.text(i); };
        while (s.next()) rows.push_back(Row{s.integer(0), t(1), t(2), t(3), t(4), t(5), t(6)});
    }
    // Keys in lower case: "ref\ninterface" and "device\ninterface".
    std::string key;
    // Both key builders fill the one shared `key` and return a reference to it. A result is good
    // only until the next call, so it must be used or copied at once, as the map insertions do.
    auto number_key = [&key](std::int64_t ref, std::string_view int_name) -> const std::string& {
        key.clear();
        fmt::format_to(std::back_inserter(key), "{}\n", ref);
        for (char ch : int_name) key += ascii_lower(ch);
        return key;
    };
    auto name_key = [&key](std::string_view dev, std::string_view int_name) -> const std::string& {
        key.clear();
        for (char ch : dev) key += ascii_lower(ch);
        key += '\n';
        for (char ch : int_name) key += ascii_lower(ch);
        return key;
    };
    // Several rows may share a number and interface name; each of their rowids is kept so that all
    // of them get the far end's address.
    std::unordered_map<std::string, std::vector<std::int64_t>> rowids;  // "ref\ninterface" -> rows
    {
        Stmt s = db.prepare(fmt::format("SELECT rowid, ref, int_name FROM {} WHERE ref IS NOT NULL", q(if_table)));
        while (s.next()) rowids[number_key(s.integer(1), s.is_null(2) ? std::string() : s.text(2))].push_back(s.integer(0));
    }
    std::unordered_map<std::string, std::size_t> first;  // "device\ninterface" (lower case) -> row
    for (std::size_t i = 0; i < rows.size(); ++i) first.emplace(name_key(rows[i].dev, rows[i].int_name), i);
    Stmt upd = db.prepare(fmt::format("UPDATE {} SET next_hopip = ?1, next_hopmask = ?2 WHERE rowid = ?3", q(if_table)));
    for (const Row& r : rows) {
        // A link end that is unassigned has no far side to look up, and its stored next hop stays
        // as it is. The same holds below when the far interface is not in this view.
        if (r.nh_dev == marker::unassigned || r.nh_int == marker::unassigned) continue;
        auto it = first.find(name_key(r.nh_dev, r.nh_int));
        if (it == first.end()) continue;
        const Row& far = rows[it->second];
        auto targets = rowids.find(number_key(r.dev_no, r.int_name));
        if (targets == rowids.end()) continue;
        for (std::int64_t id : targets->second) {
            upd.reset();
            upd.bind(1, far.ip.empty() ? std::string(marker::unassigned) : far.ip)
                .bind(2, far.mask.empty() ? std::string(marker::unassigned) : far.mask)
                .bind(3, id)
                .run();
        }
    }
}

void load_content(App& app, const NetworkFileContent& c, bool rows_from_file) {
    Db& db = app.db;
    const TableSet& ts = app.state.tables;
    load_devices(app, c);

    // One pass over the routing rows also fills the frame, interface and NAT device tables.
    // rout_dev_table comes first, so it decides which devices are new for all four.
    load_joined(db, {ts.route_ip_table, {ts.rout_dev_table, ts.frame_device_table, "int_device", ts.nat_dev_table}},
                c.routing);
    // Copies from the routing interfaces just loaded, so it has to follow them. Rows with index 0
    // are left out.
    db.exec(fmt::format(R"(INSERT INTO {} ("index", int_name, ref)
                           SELECT "index", int_name, ref FROM {} WHERE "index" <> 0 ORDER BY rowid)",
                        q(ts.frame_ip_table), q(ts.route_ip_table)));
    // With `rows_from_file` set, the rows of int_det, IPV_Info and dhcp_info_tbl are not derived
    // from the routing view; these tables are then left empty for the caller to fill.
    if (!rows_from_file)
        db.exec(fmt::format(R"(INSERT INTO int_det ("index", int_name, ip_address, mask_address, ref)
                               SELECT "index", int_name, ip, mask, ref FROM {} WHERE "index" <> 0 ORDER BY rowid)",
                            q(ts.route_ip_table)));
    complete_next_hops(db, ts.rout_dev_table, ts.route_ip_table);

    load_joined(db, {ts.ospf_ip_table, {ts.ospf_dev_table}}, c.ospf);
    complete_next_hops(db, ts.ospf_dev_table, ts.ospf_ip_table);
    load_joined(db, {ts.eigrp_ip_table, {ts.eigrp_dev_table}}, c.eigrp);
    complete_next_hops(db, ts.eigrp_dev_table, ts.eigrp_ip_table);

    db.exec("DELETE FROM dhcp_excluded");
    for (const char* t : {"IPV_Info", "dhcp_info_tbl"}) {
        db.exec(fmt::format("DELETE FROM {}", q(t)));
        if (rows_from_file) continue;
        db.exec(fmt::format(
            "INSERT INTO {} (int_name, next_hop_dev, next_hop_intname, ref) "
            "SELECT i.int_name, i.next_hop_devname, i.next_hop_intname, d.dev_no FROM {} d JOIN {} i ON i.ref = d.dev_no "
            "ORDER BY d.rowid, i.rowid",
            q(t), q(ts.rout_dev_table), q(ts.route_ip_table)));
    }
    // Rebuilt from the routing devices, one row for each, with only number and name set.
    db.exec("DELETE FROM stp_info");
    db.exec(fmt::format("INSERT INTO stp_info (devnum, devname) SELECT dev_no, dev_name FROM {} ORDER BY rowid",
                        q(ts.rout_dev_table)));

    insert_numbered_rows(db, "ARP", c.arp);
    insert_numbered_rows(db, "Ext_Aclist", c.ext_acl);
}

}  // namespace

void load_network_content(App& app, const NetworkFileContent& c, bool rows_from_file) {
    // A wrong table set is a mistake of the calling code and not of the file, hence logic_error
    // and not NetworkFileError. The test comes before the first DELETE.
    if (!app.state.tables.loaded_network_current())
        throw std::logic_error("a network file is read into the loaded-network tables only");
    Transaction t(app.db);
    // A reload reads the same file again: no device or interface may end up
    // twice.
    for (const char* name : {"device", "int_device", "int_det"}) app.db.exec(fmt::format("DELETE FROM {}", name));
    load_content(app, c, rows_from_file);
    t.commit();
    // The state in memory changes only after the commit, so an exception on the way leaves it as
    // it was. A file without a netpath line keeps the present picture path.
    app.state.net.lab_description.clear();
    if (c.netpath) app.state.net.diagram_picture_path = *c.netpath;
}

void openfile(App& app, const fs::path& path) {
    if (!app.state.tables.loaded_network_current())
        throw std::logic_error("a network file is read into the loaded-network tables only");
    // The file is read and checked in full before the tables are touched, so a bad file throws
    // here with the old network still loaded.
    NetworkFileContent c = parse_network_file(path);
    try {
        load_network_content(app, c);
    } catch (const DbError& e) {
        // Database errors become NetworkFileError, so callers meet one kind of failure for a file.
        // sqlite3_errstr gives the general text for the error code.
        throw NetworkFileError(fmt::format("{}: the network could not be loaded: the database refused it ({})",
                                           path.string(), sqlite3_errstr(e.code())));
    }
}

// ------------------------------------------------------------------ BGP

std::vector<JoinedRecord> read_bgp_section(const std::vector<std::string>& lines,
                                           const std::vector<std::string_view>& stops) {
    return read_bgp_section(line_views(lines), stops);
}

// Unlike the other joined sections, a BGP record counts only when the next header or a stop line
// closes it and it has at least one value line. A file without the BGP marker gives an empty list.
std::vector<JoinedRecord> read_bgp_section(LineSpan lines, const std::vector<std::string_view>& stops) {
    std::vector<JoinedRecord> out;
    std::size_t pos = 0;
    while (pos < lines.size() && lines[pos] != "<bgp information>") ++pos;
    if (pos >= lines.size()) return out;
    std::optional<JoinedRecord> current;
    for (++pos; pos < lines.size(); ++pos) {
        const std::string_view line = lines[pos];
        bool stop = false;
        for (auto s : stops) stop = stop || line == s;
        if (stop) {
            if (current && !current->values.empty()) out.push_back(std::move(*current));
            return out;
        }
        if (!line.empty() && line.front() == '<') {
            if (current && !current->values.empty()) out.push_back(std::move(*current));
            current.reset();
            if (pos + 1 >= lines.size()) break;
            std::string name = inner(lines[++pos]);
            // A header whose number cannot be read leaves `current` empty, and its value lines are
            // then passed over. The name line has been consumed in either case, so it is not taken
            // for a header.
            if (auto n = whole_number(trim(inner(line)))) current = JoinedRecord{*n, std::move(name), {}};
        } else if (current) {
            current->values.emplace_back(line);
        }
    }
    return out;  // the file ended inside the section: the open record is dropped
}

// Reads values a little differently from load_joined: a number column whose line holds no number
// gets 0 instead of being left out. A device not yet in the BGP device table is added before its
// first record.
void load_bgp_records(App& app, const std::vector<JoinedRecord>& records) {
    Db& db = app.db;
    const TableSet& ts = app.state.tables;
    auto cols = table_columns(db, ts.bgp_ip_table);
    std::unordered_set<std::int64_t> known;
    {
        Stmt s = db.prepare(fmt::format("SELECT dev_no FROM {}", q(ts.bgp_dev_table)));
        while (s.next())
            if (!s.is_null(0)) known.insert(s.integer(0));
    }
    Stmt dev = db.prepare(fmt::format("INSERT INTO {} (dev_no, dev_name) VALUES (?1, ?2)", q(ts.bgp_dev_table)));
    // The number of values is enough as a key, because a record fills the leading columns without
    // gaps: three values mean the first three columns.
    std::map<std::size_t, Stmt> inserts;
    for (const JoinedRecord& rec : records) {
        if (known.insert(rec.dev_no).second) {
            dev.reset();
            dev.bind(1, rec.dev_no).bind(2, rec.dev_name).run();
        }
        std::vector<Value> values;
        for (std::size_t i = 0; i < cols.size() && i < rec.values.size(); ++i) {
            const std::string& v = rec.values[i];
            if (!cols[i].integer)
                values.emplace_back(v);
            else if (v == "True" || v == "False")
                values.emplace_back(std::int64_t{v == "True"});
            else
                values.emplace_back(leading_number(v).value_or(0));
        }
        // A record without values adds no interface row, though its device has already been
        // entered above.
        if (values.empty()) continue;
        try {
            // One statement per number of values a record gives.
            auto it = inserts.find(values.size());
            if (it == inserts.end()) {
                std::string names, marks;
                for (std::size_t i = 0; i < values.size(); ++i) {
                    names += i ? "," : "";
                    names += q(cols[i].name);
                    marks += i ? ",?" : "?";
                }
                it = inserts
                         .emplace(values.size(), db.prepare(fmt::format("INSERT INTO {} ({}) VALUES ({})",
                                                                        q(ts.bgp_ip_table), names, marks)))
                         .first;
            }
            it->second.reset();
            it->second.bind_all(values);
            it->second.run();
        } catch (const DbError& e) {
            fmt::print(stderr, "velmora: BGP record skipped: {}\n", e.what());
        }
    }
}

// Needs the rows of load_bgp_records in place. The BGP interface table has its own names for the
// address and mask columns, so they are passed in.
void complete_bgp_next_hops(App& app) {
    const TableSet& ts = app.state.tables;
    complete_next_hops(app.db, ts.bgp_dev_table, ts.bgp_ip_table, "ip_add", "mask_add");
}

// ------------------------------------------------------------- writing

namespace {

// A value line: text through the escape of the value lines, whose reserved
// beginning is that of the section's lines.
std::string printed(const Stmt& s, int i, bool flag, std::string_view reserved_prefix) {
    // NULL is written as an empty line, so the lines after it keep their places; readers match
    // value lines to columns by position.
    if (s.is_null(i)) return {};
    if (Value v = s.value(i); auto* t = std::get_if<std::string>(&v)) return value_line(*t, reserved_prefix);
    return printed_value(s, i, flag);
}

void write_joined(Db& db, std::string& out, const char* marker, const std::string& dev_table,
                  const std::string& if_table, const char* order, bool flags) {
    out += marker;
    out += "\r\n";
    // The first two columns are the device number and name for the header pair, and the interface
    // table's own columns follow from index 2. `order` goes into the SQL as it is, so it must name
    // columns by the aliases d and i.
    Stmt s = db.prepare(fmt::format("SELECT d.dev_no, d.dev_name, i.* FROM {} d JOIN {} i ON d.dev_no = i.ref ORDER BY {}",
                                    q(dev_table), q(if_table), order));
    while (s.next()) {
        out += fmt::format("<{}>\r\n<{}>\r\n", s.is_null(0) ? std::string() : s.text(0), s.is_null(1) ? "" : s.text(1));
        for (int i = 2; i < s.column_count(); ++i) {
            out += printed(s, i, flags && is_flag_column(s.column_name(i)), "<");
            out += "\r\n";
        }
    }
}

void write_records(Db& db, std::string& out, const char* marker, const std::string& select) {
    out += marker;
    out += "\r\n";
    Stmt s = db.prepare(select);
    while (s.next()) {
        // A text that begins like the record end line is escaped by its reserved prefix; otherwise
        // it would close the record early when read back.
        for (int i = 0; i < s.column_count(); ++i) out += printed(s, i, false, "[EOR]") + "\r\n";
        out += "[EOR]\r\n";
    }
}

}  // namespace

// The whole file is built in memory and written in one step at the end. Device blocks, routing,
// OSPF, EIGRP and description must keep this order, as parse_network_lines expects each marker
// right where the section before it ends.
void write_exported_network(App& app, const fs::path& path, std::string_view description,
                            const std::vector<std::string>& leading_lines) {
    Db& db = app.db;
    const TableSet& ts = app.state.tables;
    std::string out;
    for (const auto& l : leading_lines) out += l + "\r\n";

    // Device blocks.
    std::vector<std::string> cols = db.column_names(ts.routervariables_table);
    std::vector<std::vector<std::string>> settings;  // rows: name, then every column
    {
        Stmt s = db.prepare(fmt::format("SELECT * FROM {} ORDER BY rowid", q(ts.routervariables_table)));
        while (s.next()) {
            std::vector<std::string> r;
            for (int i = 0; i < s.column_count(); ++i) r.push_back(s.is_null(i) ? std::string() : s.text(i));
            settings.push_back(std::move(r));
        }
    }
    {
        Stmt d = db.prepare("SELECT Dev_cat, Device_Name FROM device ORDER BY rowid");
        while (d.next()) {
            std::string name = d.text(1);
            out += fmt::format("<{}>\r\n[{}]\r\n", d.text(0), name);
            std::size_t col = 0;
            // The search starts at 1 because column 0 holds the setting names, so 0 can mean "not
            // found". Such a device still gets all its setting lines, with empty values.
            for (std::size_t i = 1; i < cols.size() && !col; ++i)
                if (iequals(cols[i], name)) col = i;
            for (const auto& r : settings) {
                std::string value = col ? r[col] : std::string();
                out += r[0] + ":" + value_line(value) + "\r\n";
            }
        }
    }
    write_joined(db, out, kRoutingMarker, ts.rout_dev_table, ts.route_ip_table, "d.rowid, i.rowid", true);
    write_joined(db, out, kOspfMarker, ts.ospf_dev_table, ts.ospf_ip_table, "d.rowid, i.rowid", true);
    write_joined(db, out, kEigrpMarker, ts.eigrp_dev_table, ts.eigrp_ip_table, "d.rowid, i.rowid", true);
    out += kDescriptionMarker;
    out += "\r\n";
    {
        // An empty description is written as a single blank, so there is still a line between this
        // marker and the next one.
        std::string item(description.empty() ? std::string_view(" ") : description);
        // A line equal to a marker would end the description early: it is
        // written escaped.
        for (auto l : split_lines(item)) {
            out += value_line(l);
            out += "\r\n";
        }
    }
    // These rows are ordered by device number, not by the device table's order, and their truth
    // value columns are printed as plain numbers.
    write_joined(db, out, "<bgp information>", ts.bgp_dev_table, ts.bgp_ip_table, "i.ref, i.rowid", false);
    write_records(db, out, "<switchmacaddress>", "SELECT * FROM switch_macaddr ORDER BY rowid");
    write_records(db, out, "<dev_coordinates>", "SELECT * FROM devicenames ORDER BY rowid");
    write_records(db, out, "<dev_conntype>", "SELECT * FROM dev_conntype ORDER BY rowid");
    out += "<subint information>\r\n";
    {
        Stmt s = db.prepare(fmt::format(
            "SELECT d.dev_name, f.int_name, m.subint_num FROM {} m JOIN {} f ON f.\"index\" = m.ref "
            "JOIN {} d ON d.dev_no = f.ref WHERE m.subint_num <> 'NA' ORDER BY m.rowid",
            q(ts.frame_map_table), q(ts.frame_ip_table), q(ts.frame_device_table)));
        while (s.next()) {
            std::string number = s.is_null(2) ? "" : s.text(2);
            std::string line = value_line(number, "<");
            out += fmt::format("<{}>\r\n{}\r\n{}\r\n", s.text(0), value_line(s.text(1), "<"),
                               line == number ? " " + number + " " : line);
        }
    }
    // The text is converted as a whole before the target is touched. One character outside code
    // page 1252 stops the save here, and an existing file stays as it is.
    auto bytes = utf8_to_cp1252(out);
    if (!bytes)
        throw NetworkFileError(fmt::format("{}: the network holds a character that the file's code page cannot hold",
                                           path.string()));
    write_file_atomic(path, *bytes);
}

// Gives six lines for each spot, in the order of the list. The running number starts at 0 and is
// used twice, as the value of "Number" and as part of the "Image Name" key; a top of 10 pixels is
// written as "Top:150".
std::vector<std::string> placement_lines(const std::vector<HotSpot>& spots) {
    constexpr int kTwips = 15;  // to the pixel
    std::vector<std::string> lines;
    int k = 0;
    for (const HotSpot& h : spots) {
        lines.push_back(fmt::format("Number:{}", k));
        lines.push_back(fmt::format("Image Name{}:{}", k, h.name));
        lines.push_back(fmt::format("Top:{}", h.top * kTwips));
        lines.push_back(fmt::format("Left:{}", h.left * kTwips));
        lines.push_back(fmt::format("Height:{}", h.height * kTwips));
        lines.push_back(fmt::format("Width:{}", h.width * kTwips));
        ++k;
    }
    return lines;
}

}  // namespace velmora
