/*
 * Reads two text formats of a saved network into records, checks them against the tables of the
 * database, and writes the configuration format from the database. The parsers walk the lines with
 * one position, `pos`: the network part comes first, then each section is read up to a following
 * marker, with values and double keys checked on the way. Column counts wait for
 * check_record_widths(), because they need the database. Reader and writer of configuration files
 * go through the same three section lists, so a change to a list changes both. Refused input ends
 * the whole read without a partial result.
 */
#include "networkfiles/confile.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <type_traits>
#include <unordered_map>

#include "common/ipv4.h"
#include "common/routesource.h"
#include "common/text.h"
#include "networkfiles/codepage.h"
#include "networkfiles/network.h"
#include "networkfiles/valueline.h"

namespace velmora {

namespace fs = std::filesystem;

// Sections between the description and the BGP section, in file order. An entry gives the marker
// line, the table, whether the table's name is looked up in the current table set, and optionally
// how many values a record may lack at its end and which rows are saved. The reader requires each
// of these markers, even for a section without records.
const std::vector<ConfigSection>& config_sections_before_bgp() {
    static const std::vector<ConfigSection> s = {
        {"<vlan information>", "vlan_info", false},
        {"<mac information>", "mac_addr", false},
        {"<port security>", "port_security", false, 1},
        {"framemap", "frame_map", true},
        {"intdevice", "int_device", false},
        {"intdet", "int_det", false},
        {"virtual link", "ospf_dev", true},
        {"nat device", "nat_dev", true},
        {"nat mapping", "nat_inout", true},
        {"Access list", "access_list", false},
        {"Extended Access list", "Ext_Aclist", false},
        {"MAC-Address Information", "ARP", false},
        {"IPV6-Information", "IPV_Info", false},
        {"DHCP-Information", "dhcp_info_tbl", false},
    };
    return s;
}

// Sections between the BGP section and the exported file path. These markers are required in this
// order too, and the first one also ends the BGP section.
const std::vector<ConfigSection>& config_sections_after_bgp() {
    static const std::vector<ConfigSection> s = {
        {"BGPneg-Information", "bgp_negtbl", false, 1},
        {"route_redist_information", "redist_tbl", false},
        {"device_coordinates", "devicenames", false},
        {"eigrp_asnum", "eigrp_asnum", false},
        {"dev_conntype", "dev_conntype", false},
    };
    return s;
}

// Sections that close the file. The reader requires the first marker and lets later ones be left
// out, but those present must keep this order, so moving an entry breaks files written in the
// present one. The filters drop rows that hold only starting values: a port row with priority 128
// and cost 19 is not written, one with cost 4 is. NULL counts as the starting value.
const std::vector<ConfigSection>& config_sections_last() {
    static const std::vector<ConfigSection> s = {
        {"nat pool", "nat_pool", false},
        {"static route information", "staticroutedet", false},
        {"route map information", "rout_map_tbl", false},
        {"ipv6 ospf information", "IPV6_OSPF_Info", false},
        {"ipv6 rip information", "IPV6_rip_info", false},
        {"ipv6 rip router information", "IPV6_riprouter_info", false},
        {"ipv6 eigrp information", "IPV6_eigrp_info", false},
        // Only the settings that differ from the starting ones a load gives.
        {"spanning-tree information", "stp_info", false, 0,
         "IFNULL(switch_priority, 32768) <> 32768 OR IFNULL(sp_endis, 0) <> 0 OR IFNULL(root_switch, 0) <> 0 OR "
         "IFNULL(diameter, 0) <> 0 OR IFNULL(hello_time, 0) <> 0 OR IFNULL(forward_time, 0) <> 0 OR "
         "IFNULL(max_age, 0) <> 0 OR IFNULL(vlan_cost, 0) <> 0 OR IFNULL(vlan_portpriority, 0) <> 0"},
        {"spanning-tree port information", "stp_portinfo", false, 0,
         "IFNULL(port_priority, 128) <> 128 OR IFNULL(port_cost, 19) <> 19"},
        {"named access list information", "Namd_Aclist", false},
        {"named access list entries", "Namd_Aclist_Det", false},
        {"dhcp excluded address information", "dhcp_excluded", false},
        {"switch mac address information", "switch_macaddr", false},
        {"router network information", "router_network", false},
        {"route redistribution metric information", "redist_metric", false},
    };
    return s;
}

// A table whose section was left out gives the shared empty list, so a caller cannot tell it from
// a section without records. The reference otherwise points into `sections` and lasts only as long
// as that stays unchanged.
const Records& ConfigFileContent::records(std::string_view table) const {
    static const Records none;
    for (const auto& [section, recs] : sections)
        if (section->table == table) return recs;
    return none;
}

namespace {

[[noreturn]] void bad_file(const std::string& file, std::string_view section, const std::string& what) {
    throw NetworkFileError(fmt::format("{}: {}: {}", file, section, what));
}

// A column's value as its command writes it: `ok` tells whether the value
// (blanks around a number left out) is one the command could have written.
struct ColumnRule {
    // Zero-based position in the record, which is also the line's distance from the record's first
    // line.
    std::size_t column;
    const char* what;
    bool (*ok)(std::string_view value);
};

// Both ends belong to the range. With 1 to 65535, " 100 " passes after trimming and "70000" does
// not.
bool whole_in(std::string_view v, std::int64_t lo, std::int64_t hi) {
    auto n = whole_number(trim(v));
    return n && *n >= lo && *n <= hi;
}
bool address(std::string_view v) { return is_ipv4(v); }
bool address_or_none(std::string_view v) { return v.empty() || is_ipv4(v); }
// The upper limit is 2147483647, the largest signed 32-bit number.
bool device_number(std::string_view v) { return whole_in(v, 0, std::numeric_limits<std::int32_t>::max()); }
// Only the letters of these four routing protocols pass; those of other route sources are refused.
bool statement_protocol(std::string_view v) {
    for (RouteSource p : {RouteSource::rip, RouteSource::ospf, RouteSource::eigrp, RouteSource::bgp})
        if (iequals(v, letter_of(p))) return true;
    return false;
}
// An OSPF area (0 to 65535) or a BGP AS number (1 to 65535); none for RIP and EIGRP.
bool area_or_as(std::string_view v) { return trim(v).empty() || whole_in(v, 0, 65535); }

// The columns whose values the reader checks, by table: what the network
// and DHCP commands write there and nothing else.
const std::vector<ColumnRule>* rules_of(std::string_view table) {
    static const std::vector<ColumnRule> router_network = {
        {0, "router number", device_number},
        {1, "protocol", statement_protocol},
        {2, "network", address},
        {3, "wildcard", address_or_none},
        {4, "area", area_or_as},
    };
    static const std::vector<ColumnRule> dhcp_excluded = {
        {0, "router number", device_number},
        {1, "low address", address},
        {2, "high address", address_or_none},
    };
    static const std::vector<ColumnRule> static_routes = {
        {0, "destination", address},
        {1, "mask", address},
        {3, "router number", device_number},
    };
    static const std::vector<ColumnRule> eigrp_as = {
        {0, "router number", device_number},
        {1, "autonomous system", [](std::string_view v) { return whole_in(v, 1, 65535); }},
    };
    if (table == "router_network") return &router_network;
    if (table == "dhcp_excluded") return &dhcp_excluded;
    if (table == "staticroutedet") return &static_routes;
    if (table == "eigrp_asnum") return &eigrp_as;
    return nullptr;
}

// Tables without rules pass at once. A record too short to have a rule's column is left to the
// width check. Since each value takes one line, the place of a bad value is the record's start
// plus its column: a record starting at index 120 with a bad column 2 is reported at index 122.
void check_values(const std::string& file, std::string_view section, std::string_view table, const SectionRecords& r) {
    const auto* rules = rules_of(table);
    if (!rules) return;
    for (std::size_t i = 0; i < r.records.size(); ++i) {
        const auto& rec = r.records[i];
        for (const ColumnRule& rule : *rules) {
            if (rule.column >= rec.size() || rule.ok(rec[rule.column])) continue;
            bad_file_line(file, section, r.starts[i] + rule.column,
                          fmt::format("record {}: the {} \"{}\" is not a value the configuration can hold", i + 1,
                                      rule.what, rec[rule.column]));
        }
    }
}

// The columns that name a record's row, by table: a second record with the
// same values there (without regard to case and blanks) would give the row
// twice. Only the interface tables, whose writers keep one row per key.
struct RecordKey {
    // Their order is also the order in the message: for int_det, column 24 is shown first and then
    // column 1.
    std::vector<std::size_t> columns;
    const char* what;  // the key, as the message names it
};
const RecordKey* key_of(std::string_view table) {
    static const RecordKey int_device{{0}, "device number"};
    static const RecordKey int_det{{24, 1}, "device number and interface"};  // ref at 24
    static const RecordKey conn_types{{0, 1}, "device and interface"};
    if (table == "int_device") return &int_device;
    if (table == "int_det") return &int_det;
    if (table == "dev_conntype") return &conn_types;
    return nullptr;
}

// Remembers the key of each complete record and refuses the first one that comes again. Keys are
// compared trimmed and in lower case, so "Fa0/1" and " fa0/1" are the same, while the message
// shows the value in its own case.
void check_keys(const std::string& file, std::string_view section, std::string_view table, const SectionRecords& r) {
    const RecordKey* key = key_of(table);
    if (!key) return;
    std::unordered_map<std::string, std::size_t> first;  // key values (lower case, "\n" between) -> record
    std::string k;
    for (std::size_t i = 0; i < r.records.size(); ++i) {
        const auto& rec = r.records[i];
        k.clear();
        std::string shown;
        bool complete = true;
        for (std::size_t c : key->columns) {
            if (c >= rec.size()) complete = false;
            if (!complete) break;
            k += to_lower(trim(rec[c]));
            // Ends each part of the key, so that the pairs "1", "12" and "11", "2" do not run
            // together into the same text.
            k += '\n';
            shown += shown.empty() ? "" : " ";
            shown += fmt::format("\"{}\"", trim(rec[c]));
        }
        if (!complete) continue;  // the width check refuses it
        // An entry that is already there stays as it is, so at->second is the record that gave the
        // key first.
        auto [at, added] = first.try_emplace(k, i);
        if (!added)
            bad_file_line(file, section, r.starts[i],
                          fmt::format("record {} gives the {} {} a second time (record {} gave it)", i + 1, key->what,
                                      shown, at->second + 1));
    }
}

// The records of a record section whose every record must be ended. In a
// configuration file (`table` given) the values of the columns with a rule
// are checked, and a marker line inside the section is one given twice or
// out of order (the writer escapes a value that reads as a marker).
Records read_records(LineSpan lines, std::size_t& pos,
                     const std::vector<std::string_view>& stops, std::string_view record_end, const std::string& file,
                     std::string_view section, std::string_view table = {}, std::string_view key_table = {}) {
    // Looks ahead over the section without moving pos. A stray marker has to be found before the
    // records are read, as it would otherwise be taken for a value.
    for (std::size_t at = pos; !table.empty() && at < lines.size(); ++at) {
        if (std::find(stops.begin(), stops.end(), lines[at]) != stops.end()) break;
        if (lines[at] != record_end && is_marker_line(lines[at]))
            bad_file_line(file, section, at,
                          fmt::format("the marker \"{}\" stands out of place: a section is given twice or out of order",
                                      lines[at]));
    }
    // Leaves pos on the stop line, or at the end when no stop follows; the callers go on from
    // there.
    SectionRecords r = read_section_records(lines, pos, stops, record_end);
    if (r.open)
        bad_file_line(file, section, r.open_line,
                      fmt::format("record {} is cut short: its \"{}\" line is missing", r.records.size() + 1, record_end));
    check_values(file, section, table, r);
    // A caller can give key_table alone: the keys are then checked while the empty `table` keeps
    // the marker scan and the column rules switched off.
    check_keys(file, section, key_table.empty() ? table : key_table, r);
    return std::move(r.records);
}

}  // namespace

// ------------------------------------------------------------ reading

ConfigFileContent parse_config_lines(const std::vector<std::string>& lines, const std::string& file) {
    return parse_config_lines(line_views(lines), file);
}

ConfigFileContent parse_config_lines(LineSpan lines, const std::string& file) {
    ConfigFileContent c;
    std::size_t pos = 0;
    // Moves pos past the network part; the steps below continue from there, so their order is the
    // order of the file.
    c.network = parse_network_lines(lines, file, &pos);

    const auto& before = config_sections_before_bgp();
    const auto& after = config_sections_after_bgp();
    const auto& last = config_sections_last();
    // Steps over a marker that must stand at pos. The error names `section`, the one just read,
    // because that is where the text went on or ended instead. The length is tested first, as pos
    // may be at the end of the lines.
    auto expect = [&](std::string_view section, std::string_view marker) {
        if (pos >= lines.size() || lines[pos] != marker)
            bad_file_line(file, section, pos, fmt::format("missing marker \"{}\"", marker));
        ++pos;
    };

    {
        // The lines up to the first section marker are the description. With no line at all
        // c.description is left untouched, whereas a single line for an empty text does set it.
        std::vector<std::string> desc;
        while (pos < lines.size() && lines[pos] != before.front().marker) desc.push_back(line_value(lines[pos++]));
        if (!desc.empty()) c.description = join(desc, "\r\n");
    }
    // Reads one list of required sections. Each section ends at the marker of the next entry, and
    // the last one at `follower`, which is left in place for the caller to expect. The result
    // keeps pointers to the list entries, which stay valid because the lists are static and
    // constant.
    auto chain = [&](const std::vector<ConfigSection>& list, std::string_view previous, const char* follower) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            expect(i ? std::string_view(list[i - 1].marker) : previous, list[i].marker);
            const char* stop = i + 1 < list.size() ? list[i + 1].marker : follower;
            Records recs = read_records(lines, pos, {stop}, kConfigRecordEnd, file, list[i].marker, list[i].table);
            c.sections.emplace_back(&list[i], std::move(recs));
        }
    };
    chain(before, kDescriptionMarker, kConfigBgpMarker);
    expect(before.back().marker, kConfigBgpMarker);
    {
        JoinedCheck check{file, kConfigBgpMarker};
        // These records have no end line; a new pair of `<...>` header lines begins the next one,
        // so the section does not go through read_records().
        c.bgp = read_joined_section(lines, pos, after.front().marker, &check);
        check_record_devices(file, kConfigBgpMarker, c.bgp, c.network);
    }
    chain(after, kConfigBgpMarker, kExpPathMarker);
    expect(after.back().marker, kExpPathMarker);
    // Takes at most one line as the path; a second one makes the expect() below fail.
    if (pos < lines.size() && lines[pos] != last.front().marker) c.exported_file_path = line_value(lines[pos++]);

    // "nat pool" and the sections appended after it; each of these may be
    // the last of the file.
    expect(kExpPathMarker, last.front().marker);
    // The stops of section i are the markers of all later entries, so sections can be skipped. If
    // "ipv6 ospf information" follows "nat pool", `next` goes from 1 to 3 and the two entries
    // between get no place in c.sections. The last entry has no stops and is read to the end of
    // the file, where the loop ends.
    for (std::size_t i = 0;;) {
        std::vector<std::string_view> stops;
        for (std::size_t k = i + 1; k < last.size(); ++k) stops.emplace_back(last[k].marker);
        Records recs = read_records(lines, pos, stops, kConfigRecordEnd, file, last[i].marker, last[i].table);
        c.sections.emplace_back(&last[i], std::move(recs));
        if (pos >= lines.size()) break;
        std::size_t next = i + 1;
        while (lines[pos] != last[next].marker) ++next;  // the line is one of the stops
        i = next;
        ++pos;
    }
    return c;
}

// `file` has to live until the parser returns, because the lines passed on are views of its text.
ConfigFileContent parse_config_file(const fs::path& path) {
    const NetworkFileText file(path);
    return parse_config_lines(file.lines(), path.string());
}

ExportedFileContent parse_exported_lines(const std::vector<std::string>& lines, const std::string& file) {
    return parse_exported_lines(line_views(lines), file);
}

// `cur` is the index in `order` of the section being read, and it only grows. A section may be
// left out, but a marker that comes too late is no longer recognised as one. Records of the first
// and the last section are told apart by their `<...>` lines, those of the middle three by an end
// line.
ExportedFileContent parse_exported_lines(LineSpan lines, const std::string& file) {
    ExportedFileContent c;
    std::size_t pos = 0;
    c.network = parse_network_lines(lines, file, &pos);

    // The sections after the description, in the only order they may come;
    // all but the last may be missing.
    static const char* const order[] = {"<bgp information>", "<switchmacaddress>", "<dev_coordinates>",
                                        "<dev_conntype>", "<subint information>"};
    constexpr int kSubint = 4;
    // Gives the marker's index in `order`, or -1 for other lines, which include the markers of
    // sections before `from`.
    auto marker_after = [&](int from, std::string_view line) {
        for (int k = from; k <= kSubint; ++k)
            if (line == order[k]) return k;
        return -1;
    };
    // Has to cover the same range as marker_after(): the line at which read_records() stops is
    // looked up there again with the same `from`.
    auto stops_after = [&](int from) {
        std::vector<std::string_view> s;
        for (int k = from; k <= kSubint; ++k) s.emplace_back(order[k]);
        return s;
    };

    std::vector<std::string> desc;
    while (pos < lines.size() && marker_after(0, lines[pos]) < 0) desc.push_back(line_value(lines[pos++]));
    if (pos >= lines.size())
        bad_file_line(file, kDescriptionMarker, pos, fmt::format("missing marker \"{}\"", order[kSubint]));
    if (!desc.empty()) c.description = join(desc, "\r\n");

    int cur = marker_after(0, lines[pos]);
    while (cur != kSubint) {
        ++pos;
        if (cur == 0) {
            // The section is gone through twice. The first pass finds its end and checks the
            // headers, leaving pos on the next marker; the second reads the records with its own
            // position, starting from `first`.
            const std::size_t first = pos;
            std::vector<std::string_view> part;
            while (pos < lines.size() && marker_after(1, lines[pos]) < 0) part.emplace_back(lines[pos++]);
            // A header pair without values is a record cut short.
            for (std::size_t i = 0; i < part.size(); ++i)
                if (!part[i].empty() && part[i].front() == '<' &&
                    (i + 2 >= part.size() || (!part[i + 2].empty() && part[i + 2].front() == '<')))
                    bad_file_line(file, order[0], first + i, "a record is cut short: its header has no value lines");
            std::size_t p = first;
            JoinedCheck check{file, order[0]};
            // The section ends at the marker found after it (or the end).
            c.bgp = read_joined_section(lines, p, pos < lines.size() ? std::string_view(lines[pos]) : "\n", &check);
            check_record_devices(file, order[0], c.bgp, c.network);
        } else {
            // `cur` is 1, 2 or 3 here. Only the connection types have their keys checked for
            // doubles.
            Records recs = read_records(lines, pos, stops_after(cur + 1), "[EOR]", file, order[cur], {},
                                        cur == 3 ? "dev_conntype" : "");
            (cur == 1 ? c.switch_macs : cur == 2 ? c.coordinates : c.connection_types) = std::move(recs);
        }
        if (pos >= lines.size())
            bad_file_line(file, order[cur], pos, fmt::format("missing marker \"{}\"", order[kSubint]));
        // Cannot give -1, because the section was read up to a line that this same search accepts.
        cur = marker_after(cur + 1, lines[pos]);
    }

    // Starts behind the last marker. A record is a `<device>` line, an interface line and one or
    // more value lines, and it goes on until the next line that begins with `<`. That a record has
    // values is therefore tested when the next one begins, and once more after the loop.
    for (++pos; pos < lines.size(); ++pos) {
        const std::string_view line = lines[pos];
        if (line.empty() || line.front() != '<') {
            if (c.subinterfaces.empty())
                bad_file_line(file, order[kSubint], pos, fmt::format("the line \"{}\" belongs to no record", line));
            c.subinterfaces.back().values.push_back(line_value(line));
            continue;
        }
        if (!c.subinterfaces.empty() && c.subinterfaces.back().values.empty())
            bad_file_line(file, order[kSubint], pos, "a record is cut short: it has no subinterface number");
        if (pos + 1 >= lines.size() || (!lines[pos + 1].empty() && lines[pos + 1].front() == '<'))
            bad_file_line(file, order[kSubint], pos, "a record is cut short: its interface line is missing");
        // Takes off the first and the last character, so `<3>` gives "3"; a line of `<` alone
        // gives an empty name instead of a substr() length below zero.
        std::string device(line.size() >= 2 ? line.substr(1, line.size() - 2) : std::string_view());
        ++pos;
        // pos is already on the interface line, so pos - 1 is the index of the header. It counts
        // from 0, and the message about doubles adds 1.
        c.subinterfaces.push_back(SubinterfaceRecord{std::move(device), line_value(lines[pos]), {}, pos - 1});
    }
    if (!c.subinterfaces.empty() && c.subinterfaces.back().values.empty())
        bad_file_line(file, order[kSubint], pos, "a record is cut short: it has no subinterface number");
    // One record per subinterface: a second would add its row again.
    std::unordered_map<std::string, std::size_t> first;  // device, interface, number (lower case)
    // values.front() exists for each record, because those without a value were refused above.
    // Device, interface and number together form the key, so the same number may be used on
    // another interface.
    for (std::size_t i = 0; i < c.subinterfaces.size(); ++i) {
        const SubinterfaceRecord& r = c.subinterfaces[i];
        const std::string number(trim(r.values.front()));
        auto [at, added] =
            first.try_emplace(fmt::format("{}\n{}\n{}", to_lower(r.device), to_lower(r.interface), to_lower(number)), i);
        if (!added)
            bad_file_line(file, order[kSubint], r.line,
                          fmt::format("the subinterface {}.{} of device {} is given twice; its first record begins at "
                                      "line {}",
                                      r.interface, number, r.device, c.subinterfaces[at->second].line + 1));
    }
    return c;
}

ExportedFileContent parse_exported_file(const fs::path& path) {
    const NetworkFileText file(path);
    return parse_exported_lines(file.lines(), path.string());
}

// ------------------------------------------------------------ checking

namespace {

// With 10 columns and an optional tail of 1, records of 9 or 10 values pass. The tail is added on
// the left because columns - optional_tail is unsigned and would wrap if the tail were the larger.
void check_width(const std::string& file, std::string_view section, std::size_t columns, const Records& recs,
                 std::size_t optional_tail = 0) {
    for (std::size_t i = 0; i < recs.size(); ++i)
        if (recs[i].size() > columns || recs[i].size() + optional_tail < columns)
            bad_file(file, section,
                     fmt::format("record {} has {} values where its table has {} columns", i + 1, recs[i].size(),
                                 columns));
}

// The count must match exactly, without an optional tail. The device's number and name stand in
// the header and are not counted among the values.
void check_joined(const std::string& file, std::string_view section, std::size_t columns,
                  const std::vector<JoinedRecord>& recs) {
    for (std::size_t i = 0; i < recs.size(); ++i)
        if (recs[i].values.size() != columns)
            bad_file_line(file, section, recs[i].line,
                          fmt::format("the row of device <{}> has {} values where its table has {} columns",
                                      recs[i].dev_name, recs[i].values.size(), columns));
}

// With in_set, `base` is a key that the current table set turns into the name of the table in use;
// otherwise it is the table's name itself.
std::size_t width(App& app, std::string_view base, bool in_set) {
    return table_columns(app.db, in_set ? app.state.tables.current(base) : std::string(base)).size();
}

// The checks that both file formats share. The BGP records are passed on their own because they
// are kept beside the network part and not in it.
void check_views(App& app, const std::string& file, const NetworkFileContent& n, const std::vector<JoinedRecord>& bgp) {
    // Each device is a column of the settings table, whose width the
    // database bounds.
    const std::size_t most = most_network_devices(app.db);
    if (n.devices.size() > most)
        throw NetworkFileError(fmt::format("{}: device blocks: the file has {} devices; a network holds at most {}",
                                           file, n.devices.size(), most));
    check_joined(file, kRoutingMarker, width(app, "route_ip", true), n.routing);
    check_joined(file, kOspfMarker, width(app, "ospf_ip", true), n.ospf);
    check_joined(file, kEigrpMarker, width(app, "eigrp_ip", true), n.eigrp);
    check_joined(file, kConfigBgpMarker, width(app, "bgp_ip", true), bgp);
}

}  // namespace

// Has to follow the parser before the records are relied on: the value and key checks pass over
// records that are too short, and only here are these refused.
void check_record_widths(App& app, const std::string& file, const ConfigFileContent& c) {
    check_views(app, file, c.network, c.bgp);
    for (const auto& [section, recs] : c.sections)
        check_width(file, section->marker, width(app, section->table, section->in_set), recs, section->optional_tail);
}

void check_record_widths(App& app, const std::string& file, const ExportedFileContent& c) {
    check_views(app, file, c.network, c.bgp);
    check_width(file, "<switchmacaddress>", width(app, "switch_macaddr", false), c.switch_macs);
    check_width(file, "<dev_coordinates>", width(app, "devicenames", false), c.coordinates);
    check_width(file, "<dev_conntype>", width(app, "dev_conntype", false), c.connection_types);
    // A record must leave at least one column of the table to something other than its values.
    // With 12 columns up to 11 values pass, and fewer are accepted as well.
    std::size_t fm = width(app, "frame_map", true);
    for (std::size_t i = 0; i < c.subinterfaces.size(); ++i)
        if (c.subinterfaces[i].values.size() + 1 > fm)
            bad_file(file, "<subint information>", fmt::format("record {} has too many values", i + 1));
}

// ------------------------------------------------------------ writing

namespace {

// The text of a configuration file, built line by line. Values go through
// the escape of the value lines; the lines the writer builds itself (headers,
// setting names) must stand as they are.
class ConfigWriter {
public:
    // Lines in code page 1252, each ended by CR LF. After a refusal it holds only the part written
    // so far.
    std::string out;

    void marker(std::string_view m) { raw(m); }

    // A line that holds a value; `reserved_prefix` is the beginning that the
    // section keeps for its own lines.
    void value_line(const std::string& value, std::string_view reserved_prefix) {
        text(velmora::value_line(value, reserved_prefix), "");
    }

    // A line built by the writer itself; `where` names the device and the
    // field for the learner.
    void text(const std::string& line, const std::string& where) {
        // Turns the fixed text into a function, so that both forms go through the same checks.
        text(line, [&where] { return where; });
    }
    // The same with the name made only when the line is refused.
    template <typename Where>
        requires std::is_invocable_r_v<std::string, Where>
    void text(std::string_view line, Where&& where) {
        // Plain ASCII without line breaks stands as it is in the code page.
        bool plain = true;
        // ASCII bytes are the same in UTF-8 and in code page 1252, so such a line needs no
        // conversion. A line break also leaves this short way, to be refused below.
        for (char ch : line)
            if (static_cast<unsigned char>(ch) >= 0x80 || ch == '\r' || ch == '\n') {
                plain = false;
                break;
            }
        if (plain) {
            raw(line);
            return;
        }
        // A break inside a line would give the reader one line more than was meant and shift the
        // values behind it.
        if (line.find_first_of("\r\n") != std::string::npos) refuse(where(), "holds a line break");
        auto bytes = utf8_to_cp1252(line);
        if (!bytes) refuse(where(), "holds a character that the file's code page (1252) cannot hold");
        raw(*bytes);
    }

    [[noreturn]] static void refuse(const std::string& where, std::string_view why) {
        throw NetworkFileError(fmt::format("The configuration cannot be saved: {} {}.", where, why));
    }

private:
    void raw(std::string_view line) {
        out += line;
        out += "\r\n";
    }
};

// Which columns of a statement's rows are truth values.
std::vector<bool> flag_columns(const Stmt& s) {
    // Worked out once per statement, so that the row loops only index the result and do not look
    // at column names again.
    std::vector<bool> flags;
    for (int i = 0; i < s.column_count(); ++i) flags.push_back(is_flag_column(s.column_name(i)));
    return flags;
}

// Writes each row of if_table under two header lines with its device's number and name, repeated
// for every row. The inner join leaves out rows whose ref matches no device. `order` goes into the
// SQL as it stands, while the table names pass through Db::ident(), so it must be an expression
// fixed in the code.
void write_joined(Db& db, ConfigWriter& w, const char* marker, const std::string& dev_table,
                  const std::string& if_table, const char* order) {
    w.marker(marker);
    Stmt s = db.prepare(fmt::format("SELECT d.dev_no, d.dev_name, i.* FROM {} d JOIN {} i ON d.dev_no = i.ref ORDER BY {}",
                                    Db::ident(dev_table), Db::ident(if_table), order));
    const std::vector<bool> flags = flag_columns(s);
    while (s.next()) {
        std::string name = s.is_null(1) ? std::string() : s.text(1);
        auto where = [&] { return fmt::format("device {} (section \"{}\")", name, marker); };
        w.text(fmt::format("<{}>", s.is_null(0) ? std::string() : s.text(0)), where);
        w.text("<" + name + ">", where);
        // Columns 0 and 1 are the header's dev_no and dev_name; the row of if_table starts at 2.
        // The prefix `<` is reserved because it marks a header line for the reader.
        for (int i = 2; i < s.column_count(); ++i) w.value_line(printed_value(s, i, flags[static_cast<std::size_t>(i)]), "<");
    }
}

// Writes the marker even when no row follows, as the reader requires it for most sections. Each
// column takes one line, NULL or not, so that a line's place in the record is its column number,
// which rules_of() and key_of() count on.
void write_records(Db& db, ConfigWriter& w, const ConfigSection& section, const TableSet& ts) {
    w.marker(section.marker);
    std::string table = section.in_set ? ts.current(section.table) : std::string(section.table);
    Stmt s = db.prepare(fmt::format("SELECT * FROM {}{}{} ORDER BY rowid", Db::ident(table),
                                    section.saved_rows ? " WHERE " : "", section.saved_rows ? section.saved_rows : ""));
    const std::vector<bool> flags = flag_columns(s);
    while (s.next()) {
        for (int i = 0; i < s.column_count(); ++i)
            w.value_line(printed_value(s, i, flags[static_cast<std::size_t>(i)]), kConfigRecordEnd);
        w.marker(kConfigRecordEnd);
    }
}

}  // namespace

std::string config_file_text(App& app) {
    Db& db = app.db;
    const SimState& st = app.state;
    const TableSet& ts = st.tables;
    ConfigWriter w;

    // Device blocks: the device columns of the settings table.
    std::vector<std::string> cols = db.column_names(ts.routervariables_table);
    // Column 0 holds the setting's name. In a loaded network each further column is a device;
    // otherwise the devices are at the even positions, so a table of seven columns gives 2, 4 and
    // 6.
    std::vector<std::size_t> device_cols;
    if (ts.loaded_network_current()) {
        for (std::size_t i = 1; i < cols.size(); ++i) device_cols.push_back(i);
    } else {
        for (std::size_t i = 2; i < cols.size(); i += 2) device_cols.push_back(i);
    }
    // The table has one row per setting but the file one block per device, so all rows are read
    // first and then gone through once per device. The positions come from column_names() and must
    // agree with the column order of SELECT *.
    std::vector<std::vector<std::string>> rows;  // every column as text, NULL as ""
    {
        Stmt s = db.prepare(fmt::format("SELECT * FROM {} ORDER BY rowid", Db::ident(ts.routervariables_table)));
        while (s.next()) {
            std::vector<std::string> r;
            for (int i = 0; i < s.column_count(); ++i) r.push_back(s.is_null(i) ? std::string() : s.text(i));
            rows.push_back(std::move(r));
        }
    }
    // Prepared once and reset for each device. If a name stands in the table more than once, the
    // row with the lowest rowid gives the model.
    Stmt model = db.prepare("SELECT Dev_cat FROM device WHERE Device_Name = ?1 ORDER BY rowid LIMIT 1");
    for (std::size_t col : device_cols) {
        const std::string& name = cols[col];
        model.reset();
        model.bind(1, name);
        std::string where = fmt::format("device {}", name);
        // The model is the first line of the block, so a device without one stops the save instead
        // of being left out.
        if (!model.next() || model.is_null(0)) ConfigWriter::refuse(where, "has no model in the device table");
        w.text(fmt::format("<{}>", model.text(0)), where);
        w.text("[" + name + "]", where);
        std::string line;
        for (const auto& r : rows) {
            auto field = [&] { return fmt::format("device {}, setting {}", name, r[0]); };
            // A colon in the name would move the border between name and value, and a name
            // beginning with `<` would look like the model line of a new block.
            if (r[0].find(':') != std::string::npos || (!r[0].empty() && r[0].front() == '<'))
                ConfigWriter::refuse(field(), "has a name that cannot stand in a setting line");
            line.assign(r[0]);
            line += ':';
            line += value_line(r[col]);
            w.text(line, field);
        }
    }
    w.text("netpath:" + value_line(st.net.diagram_picture_path), "the diagram picture path");

    // `index` is an SQL keyword and has to be quoted. The rowid settles the order of rows with
    // equal index, so that repeated saves give the same sequence.
    write_joined(db, w, kRoutingMarker, ts.rout_dev_table, ts.route_ip_table, "i.\"index\", i.rowid");
    write_joined(db, w, kOspfMarker, ts.ospf_dev_table, ts.ospf_ip_table, "i.\"index\", i.rowid");
    write_joined(db, w, kEigrpMarker, ts.eigrp_dev_table, ts.eigrp_ip_table, "i.\"index\", i.rowid");

    w.marker(kDescriptionMarker);
    {
        // No lines at all still writes one value line, so that the reader sets an empty
        // description instead of leaving it untouched.
        auto lines = split_lines(st.net.lab_description);
        if (lines.empty()) w.value_line("", {});
        for (auto l : lines) w.value_line(std::string(l), {});
    }
    for (const auto& s : config_sections_before_bgp()) write_records(db, w, s, ts);
    write_joined(db, w, kConfigBgpMarker, ts.bgp_dev_table, ts.bgp_ip_table, "i.ref, i.rowid");
    for (const auto& s : config_sections_after_bgp()) {
        // The coordinates are left out when the diagram does not use them, but the marker must
        // stay, because the reader refuses a file without it.
        if (std::string_view(s.table) == "devicenames" && !st.net.diagram_from_coordinates) {
            w.marker(s.marker);
            continue;
        }
        write_records(db, w, s, ts);
    }
    w.marker(kExpPathMarker);
    // A diagram drawn from coordinates gets an empty path, so the file names only one source for
    // the diagram; the line itself is written in both cases.
    w.value_line(st.net.diagram_from_coordinates ? std::string() : st.net.exported_file_path, {});
    for (const auto& s : config_sections_last()) write_records(db, w, s, ts);
    // `out` is a member of a local object, so without std::move the whole text would be copied.
    return std::move(w.out);
}

}  // namespace velmora
