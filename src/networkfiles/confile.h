// Configuration files (*.con) and the whole of exported network files
// (*.exp): every section read into memory and checked, and the
// configuration file written from the current table set.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/app.h"
#include "networkfiles/netfile.h"

namespace velmora {

using Records = std::vector<std::vector<std::string>>;

// The record sections of a configuration file after the description, in
// file order. `table` is a base name; `in_set` marks the tables of the
// current table set (rout_dev -> rout_dev or rout_dev_def).
struct ConfigSection {
    const char* marker;
    const char* table;
    bool in_set;
    // Trailing columns that records of older files may lack (left unset).
    std::size_t optional_tail = 0;
    // The rows saved, when not all: an SQL condition on the table's columns.
    const char* saved_rows = nullptr;
};
// Record sections up to "DHCP-Information"; then comes the BGP section.
const std::vector<ConfigSection>& config_sections_before_bgp();
// Record sections from "BGPneg-Information" to "dev_conntype"; then comes
// the "Exp_filepath" line.
const std::vector<ConfigSection>& config_sections_after_bgp();
// "nat pool", then the sections appended after it: static routes, route
// maps, the four IPv6 routing-protocol tables, the spanning-tree settings,
// named access lists and their entries, the addresses DHCP servers leave out,
// the switches' bridge addresses and the routers' OSPF and EIGRP network
// statements (files without them load as before).
const std::vector<ConfigSection>& config_sections_last();

inline constexpr const char* kConfigBgpMarker = "<bgp information>";
inline constexpr const char* kExpPathMarker = "Exp_filepath";
inline constexpr const char* kConfigRecordEnd = "EOR";

struct ConfigFileContent {
    NetworkFileContent network;
    std::optional<std::string> description;  // none when the section has no line
    // Records of every record section, by table base name.
    std::vector<std::pair<const ConfigSection*, Records>> sections;
    std::vector<JoinedRecord> bgp;
    std::optional<std::string> exported_file_path;  // none when the section has no line

    const Records& records(std::string_view table) const;
};

// Reads and checks a whole configuration file: every marker present and in
// order, every record ended. Throws NetworkFileError naming the file and the
// section.
ConfigFileContent parse_config_lines(const std::vector<std::string>& lines, const std::string& file_label);
ConfigFileContent parse_config_lines(LineSpan lines, const std::string& file_label);
ConfigFileContent parse_config_file(const std::filesystem::path& path);

// Subinterface record of an exported file.
struct SubinterfaceRecord {
    std::string device, interface;
    std::vector<std::string> values;
    std::size_t line = 0;  // index of its device line in the file's lines
};

struct ExportedFileContent {
    NetworkFileContent network;
    std::optional<std::string> description;
    std::vector<JoinedRecord> bgp;
    Records switch_macs, coordinates, connection_types;
    std::vector<SubinterfaceRecord> subinterfaces;
};

ExportedFileContent parse_exported_lines(const std::vector<std::string>& lines, const std::string& file_label);
ExportedFileContent parse_exported_lines(LineSpan lines, const std::string& file_label);
ExportedFileContent parse_exported_file(const std::filesystem::path& path);

// Checks that every record and joined row has one value per column of its
// table (the current table set's names). Throws NetworkFileError.
void check_record_widths(App& app, const std::string& file, const ConfigFileContent& c);
void check_record_widths(App& app, const std::string& file, const ExportedFileContent& c);

// The configuration file of the current table set, as 8-bit text. A value
// the format cannot hold (a line break, a character outside the code page,
// a line that would read as a marker, a record end or a header) throws
// NetworkFileError naming the device or table and the field. Clears
// exported_file_path when the diagram coordinates are written, as saving
// does.
std::string config_file_text(App& app);

}  // namespace velmora
