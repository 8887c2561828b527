// Network files (*.exp exported networks and labs, *.con configurations):
// reading them into memory, and the shared pieces of the section readers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/app.h"

namespace velmora {

// Marker lines.
inline constexpr const char* kRoutingMarker = "<routing information>";
inline constexpr const char* kOspfMarker = "<ospf information>";
inline constexpr const char* kEigrpMarker = "<eigrp information>";
inline constexpr const char* kDescriptionMarker = "<description>";

// The lines of a network file: 8-bit text (code page 1252) turned into UTF-8,
// split at CR LF (or a lone LF or CR). A UTF-8 byte-order mark is skipped,
// and the text after it is taken as UTF-8 when it is.
std::vector<std::string> read_network_file_lines(const std::filesystem::path& path);

// The same lines as views into the file's text, which the object holds (it
// is neither copied nor moved, so the views stay valid). The readers below
// take either form; the views spare a copy of every line.
using LineSpan = std::span<const std::string_view>;
class NetworkFileText {
public:
    explicit NetworkFileText(const std::filesystem::path& path);
    NetworkFileText(const NetworkFileText&) = delete;
    NetworkFileText& operator=(const NetworkFileText&) = delete;
    LineSpan lines() const { return lines_; }

private:
    std::unique_ptr<char[]> read_;  // the bytes as read (not cleared before)
    std::string converted_;         // the text turned into UTF-8, when it needed it
    std::vector<std::string_view> lines_;
};
std::vector<std::string_view> line_views(const std::vector<std::string>& lines);

struct DeviceBlock {
    std::string model;
    std::string name;
    int kind = 0;
    // The setting lines in file order: the number of the setting's name
    // (NetworkFileContent::setting_names) and the value.
    std::vector<std::pair<std::size_t, std::string>> settings;
};

// One record of a joined-table section: device number, device name and the
// value lines of one interface row.
struct JoinedRecord {
    std::int64_t dev_no = 0;
    std::string dev_name;
    std::vector<std::string> values;
    std::size_t line = 0;  // index of its header line in the file's lines
};

struct NetworkFileContent {
    std::vector<DeviceBlock> devices;
    // The setting names of the device blocks as written, each spelling once,
    // numbered in the order they first appear.
    std::vector<std::string> setting_names;
    std::optional<std::string> netpath;
    std::vector<JoinedRecord> routing, ospf, eigrp;
    std::vector<std::vector<std::string>> arp, ext_acl;  // configuration files only
};

// Reads and checks a whole network file: the device blocks (known models,
// valid and unique device names), the routing, OSPF and EIGRP sections with
// their markers in order, and the ARP and extended access-list sections.
// Throws NetworkFileError naming the file and the section.
NetworkFileContent parse_network_file(const std::filesystem::path& path);
// The same up to "<description>", without the ARP and extended access-list
// sections (left empty); `end`, when given, receives the index of the line
// after "<description>".
NetworkFileContent parse_network_lines(const std::vector<std::string>& lines, const std::string& file_label,
                                       std::size_t* end = nullptr);
NetworkFileContent parse_network_lines(LineSpan lines, const std::string& file_label, std::size_t* end = nullptr);

// Refuses a joined-section record of a device that has no block in the file
// (its header lines lost): a record whose number no record naming a device of
// the file carries. Throws NetworkFileError naming the line.
void check_record_devices(const std::string& file, std::string_view section, const std::vector<JoinedRecord>& records,
                          const NetworkFileContent& content);

// The most devices a network may have: each is a column of the settings
// table, whose width the database bounds (the settings' names take one).
std::size_t most_network_devices(Db& db);

// Refuses a second row of one device's interface in a joined-table section
// of the routing views (the same device number and interface name, without
// regard to case). Throws NetworkFileError naming the line and the key.
void check_unique_interfaces(const std::string& file, std::string_view section,
                             const std::vector<JoinedRecord>& records);

// Puts parsed network content into the current (loaded network) table set
// in a savepoint, as openfile does after reading. The interface-settings,
// IPv6 and DHCP rows are derived from the routing section, unless the caller
// fills those tables from sections of its own (`rows_from_file`). Throws
// DbError.
void load_network_content(App& app, const NetworkFileContent& content, bool rows_from_file = false);

// Throws NetworkFileError naming the file, the line (lines[line_index]) and
// the section.
[[noreturn]] void bad_file_line(const std::string& file, std::string_view section, std::size_t line_index,
                                const std::string& what);

// A checked joined-table section refuses what would lose the rows after it:
// a device block ("<" model ">" then "[" name "]") or a marker line standing
// where a row header should. Throws NetworkFileError naming the line.
struct JoinedCheck {
    const std::string& file;
    const char* section;
};

// A joined-table section from the line after its marker up to `end_marker`
// (or the end of the lines); values decoded (line_value). Unchecked, records
// whose device number is not a whole number are skipped with their value
// lines.
std::vector<JoinedRecord> read_joined_section(const std::vector<std::string>& lines, std::size_t& pos,
                                              std::string_view end_marker, const JoinedCheck* check = nullptr);
std::vector<JoinedRecord> read_joined_section(LineSpan lines, std::size_t& pos, std::string_view end_marker,
                                              const JoinedCheck* check = nullptr);

// The records of a record section, from lines[pos] (the line after its
// marker) up to the first line equal to one of `stops` or the end of the
// lines; pos is left there. A record ends at a line beginning with
// `record_end` ("EOR" in configuration files, "[EOR]" in exported files);
// values are decoded (line_value). `open` tells that the last record lacks
// its end line (it is not in `records`); it began at lines[open_line].
struct SectionRecords {
    std::vector<std::vector<std::string>> records;
    std::vector<std::size_t> starts;  // the line index of each record's first line
    bool open = false;
    std::size_t open_line = 0;
};
SectionRecords read_section_records(const std::vector<std::string>& lines, std::size_t& pos,
                                    const std::vector<std::string_view>& stops, std::string_view record_end);
SectionRecords read_section_records(LineSpan lines, std::size_t& pos, const std::vector<std::string_view>& stops,
                                    std::string_view record_end);

// Records of a record section found from the top by its marker (as above; a
// last record without its end line is dropped). Empty when the marker is
// missing.
std::vector<std::vector<std::string>> read_record_section(const std::vector<std::string>& lines,
                                                          std::string_view marker,
                                                          const std::vector<std::string_view>& stops,
                                                          std::string_view record_end);
std::vector<std::vector<std::string>> read_record_section(LineSpan lines, std::string_view marker,
                                                          const std::vector<std::string_view>& stops,
                                                          std::string_view record_end);

// The "<bgp information>" section: joined-table records of the BGP view, up
// to the first of `stops` ("BGPneg-Information" in configuration files,
// "<switchmacaddress>" in exported files). A record still open when the file
// ends is dropped. Empty when the marker is missing.
std::vector<JoinedRecord> read_bgp_section(const std::vector<std::string>& lines,
                                           const std::vector<std::string_view>& stops);
std::vector<JoinedRecord> read_bgp_section(LineSpan lines, const std::vector<std::string_view>& stops);

// Inserts BGP records into the current bgp_dev (a row per device number not
// yet present) and bgp_ip (a row per record; integer columns take the number
// the line begins with, 0 when none; other columns the line as it is). A
// record the database refuses is skipped.
void load_bgp_records(App& app, const std::vector<JoinedRecord>& records);

// Completes next_hopip and next_hopmask of the current bgp_ip rows from the
// interface at the far end of each link, as for the other views.
void complete_bgp_next_hops(App& app);

// Column of a table as the readers and writers of the files see it.
struct ColumnInfo {
    std::string name;
    bool integer = false;  // INTEGER column (numbers and truth values)
    bool flag = false;     // a truth-value column (is_flag_column)
};
std::vector<ColumnInfo> table_columns(Db& db, std::string_view table);

// Inserts the records of a record section into a table, values in column
// order: "True"/"False" as 1/0, integer columns by the number the line
// begins with (blanks ignored; an empty or non-number line leaves NULL),
// other columns verbatim. A record the database refuses is skipped.
void insert_numbered_rows(Db& db, std::string_view table, const std::vector<std::vector<std::string>>& records);

// Truth-value columns of the network tables (written as True/False).
bool is_flag_column(std::string_view column);

// Writes the current table set's network as an exported network file
// (device blocks from `device` and the settings table, the routing, OSPF,
// EIGRP and BGP views, the description, and the designer sections), CR LF
// line ends, through a temporary file renamed over the target.
// `leading_lines` go before the first device block.
void write_exported_network(App& app, const std::filesystem::path& path, std::string_view description,
                            const std::vector<std::string>& leading_lines = {});

// The picture-placement lines a shipped lab carries before its first device
// block: one hot spot a device over its square on the diagram's picture,
// positions and sizes in pixels, written in twips.
struct HotSpot {
    std::string name;
    int left = 0, top = 0, width = 0, height = 0;
};
std::vector<std::string> placement_lines(const std::vector<HotSpot>& spots);

}  // namespace velmora
