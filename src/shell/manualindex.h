// The manual index files (labs-sim.txt for the lab manual, lab_basic_network.txt
// for the Networking Essentials manual): sections, each with a title, the
// count of labs its tree node shows and pairs of lab title and the named
// destination of the lab's page in the manual.
//
//   [section]
//   sectionname = Frame-Relay
//   NumberOfLabs = 1
//   labname = Frame Relay and Ring Lab
//   labpath = Zelta-Manual #FRLab1
//
// GUI-free: the windows build their trees from read_manual_index().
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct ManualSection {
    std::string title;
    std::vector<std::string> labs;  // the labs the tree shows, in file order
};

// The tree of an index file. A missing or unreadable file gives no sections;
// lines before the first "[section]" line are passed over; a section whose
// second line is no "sectionname" line adds no node (its labs go under the
// section before it, or nowhere); a third line that is no "NumberOfLabs" key
// line, or whose value is no whole number, shows no labs.
std::vector<ManualSection> read_manual_index(const std::filesystem::path& file);

// The named destination of a lab: the first "labname" line carrying the title
// (exactly) that is directly followed by a "labpath" line decides; its value's
// second word without its first character. Nothing when there is no such
// pair, the file cannot be read, or the labpath value has no second word.
std::optional<std::string> find_lab_destination(const std::filesystem::path& file, std::string_view title);

// A key line has exactly one "="; key and value are trimmed of blanks.
struct KeyLine {
    std::string key, value;
};
std::optional<KeyLine> key_line(std::string_view line);

// The named destination of a section of the lab manual; empty for a title
// not in the table (compared whole, with letter case).
std::string section_named_dest(std::string_view section_title);
// The same for a topic of the Networking Essentials manual; nothing for a
// title not in its table.
std::optional<std::string> topic_named_dest(std::string_view topic_title);

// The sections of the lab manual and the topics of the Networking
// Essentials manual, in the order of their tables: title and destination.
struct NamedDest {
    const char* title;
    const char* dest;
};
const std::vector<NamedDest>& lab_manual_sections();
const std::vector<NamedDest>& essentials_topics();

}  // namespace velmora
