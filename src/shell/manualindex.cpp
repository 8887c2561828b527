/*
 * Reads the text index of a manual and turns lab, section and topic titles into named
 * destinations. Both readers load the whole file into lines first and share key_line() for "key =
 * value" lines; one walks section by section to build the tree, the other scans for a title and
 * looks at the line after it. Section and topic destinations come from fixed tables instead of the
 * file. Nothing is kept between calls except those tables, so a changed index file shows at the
 * next read.
 */
#include "shell/manualindex.h"

#include <charconv>
#include <fstream>

namespace velmora {

namespace fs = std::filesystem;

namespace {

std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The file is opened in binary and the CR removed by hand, so CR LF and LF files give the same
// lines on each platform. False means the file could not be opened; an empty file gives true and
// no lines.
bool read_lines(const fs::path& file, std::vector<std::string>& lines) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    return true;
}

constexpr const char* kSectionLine = "[section]";

}  // namespace

// "labname = A" gives key "labname" and value "A"; "labname = A = B" is refused for its second
// "=". A line with nothing after the "=" is still a key line, with an empty value.
std::optional<KeyLine> key_line(std::string_view line) {
    const auto eq = line.find('=');
    if (eq == std::string_view::npos || line.find('=', eq + 1) != std::string_view::npos) return std::nullopt;
    return KeyLine{std::string(trim_blanks(line.substr(0, eq))), std::string(trim_blanks(line.substr(eq + 1)))};
}

std::vector<ManualSection> read_manual_index(const fs::path& file) {
    std::vector<ManualSection> tree;
    std::vector<std::string> lines;
    if (!read_lines(file, lines)) return tree;
    std::size_t i = 0;
    while (i < lines.size() && lines[i] != kSectionLine) ++i;  // lines before the first section
    // Points into tree, whose elements may move on push_back; it stays valid because it is set
    // again right after each push. Keep the two together.
    ManualSection* current = nullptr;
    while (i < lines.size()) {
        // lines[i] is a "[section]" line.
        if (++i >= lines.size()) break;
        {
            const std::string& l = lines[i];
            const auto eq = l.find('=');
            // Split by hand because key_line() would refuse a title line with a second "="; here
            // "sectionname = A = B" still gives the title "A".
            if (eq != std::string::npos && trim_blanks(std::string_view(l).substr(0, eq)) == "sectionname") {
                const auto next = l.find('=', eq + 1);
                std::string_view title =
                    std::string_view(l).substr(eq + 1, next == std::string::npos ? std::string::npos : next - eq - 1);
                tree.push_back({std::string(trim_blanks(title)), {}});
                current = &tree.back();
            }
        }
        // The line after the title is used up as the count line whatever it holds, so a labname
        // line in this place is not listed.
        if (++i >= lines.size()) break;
        int n = 0;
        if (auto kv = key_line(lines[i]); kv && kv->key == "NumberOfLabs") {
            const std::string& v = kv->value;
            int parsed = 0;
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), parsed);
            // The whole value must be a number in the 16-bit range: "3x" and "40000" both leave n
            // at 0. A negative count is accepted but shows no labs, since count < n then fails at
            // once.
            if (ec == std::errc() && end == v.data() + v.size() && parsed >= -32768 && parsed <= 32767) n = parsed;
        }
        int count = 0;
        // Stops on the next "[section]" line without passing it, which is what the outer loop
        // expects to find at lines[i]. With NumberOfLabs = 1 and two labname lines only the first
        // is listed.
        for (++i; i < lines.size() && lines[i] != kSectionLine; ++i) {
            auto kv = key_line(lines[i]);
            if (kv && kv->key == "labname" && count < n) {
                if (current) current->labs.push_back(kv->value);
                ++count;
            }
        }
    }
    return tree;
}

// Sections and NumberOfLabs play no part here, so a lab the tree leaves out can still be found.
// The title is compared with a trimmed value, so a title with blanks around it never matches.
std::optional<std::string> find_lab_destination(const fs::path& file, std::string_view title) {
    std::vector<std::string> lines;
    if (!read_lines(file, lines)) return std::nullopt;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto kv = key_line(lines[i]);
        if (!kv || kv->key != "labname" || kv->value != title) continue;
        if (i + 1 >= lines.size()) return std::nullopt;
        auto path = key_line(lines[i + 1]);
        // The first labname line with the title that is directly followed by
        // a labpath line decides, even when it directly follows another one.
        if (!path || path->key != "labpath") continue;
        // The value split at each blank: the second word without its first character.
        std::string_view v = path->value;
        // For "Zelta-Manual #FRLab1" the blank is at 12, the rest is "#FRLab1" and the result
        // "FRLab1". Two blanks in a row make the second word empty, which gives nothing.
        const auto blank = v.find(' ');
        if (blank == std::string_view::npos) return std::nullopt;
        std::string_view rest = v.substr(blank + 1);
        std::string_view word = trim_blanks(rest.substr(0, rest.find(' ')));
        if (word.size() < 2) return std::nullopt;
        return std::string(word.substr(1));
    }
    return std::nullopt;
}

// Built at the first call and kept until the program ends, so callers may hold the reference.
// Titles are compared whole, so each must be spelled as in the index file, down to the blank in
// "Access -Lists".
const std::vector<NamedDest>& lab_manual_sections() {
    static const std::vector<NamedDest> table = {
        {"Basic Exercises", "BasicEx"},
        {"Router OS Fundamentals", "RoutingOS"},
        {"Routing Fundamentals Labs", "RFMain"},
        {"RIP/EIGRP Routing Scenarios", "RIPMain"},
        {"OSPF", "OSPFMain"},
        {"Access -Lists", "ACLMain"},
        {"NAT", "NATMain"},
        {"Exercises on DHCP", "DHCPMain"},
        {"Configuring PPP and ISDN", "ISDNMain"},
        {"Frame-Relay", "FRMain"},
        {"Exercises on IPv6", "IPV6Main"},
        {"Exercises on IPv6 Routing Protocols", "IPV6RPMain"},
        {"Exercises on BGP", "BGPMain"},
        {"Exercises on Route Redistribution", "REDISTMain"},
        {"Switch Fundamentals", "SwOSMain"},
        {"Spanning Tree Protocol", "STPMain"},
        {"Switch Configuration and VLAN", "SwCVLANMain"},
    };
    return table;
}

const std::vector<NamedDest>& essentials_topics() {
    static const std::vector<NamedDest> table = {
        {"Introduction", "Introduction"},
        {"Additional Resources", "AdditionalResources"},
        {"Numbering Systems and Conversion", "NumberingSystemsandConversion"},
        {"DHCP (Dynamic Host Configuration Protocol)", "DHCP"},
        {"DOS Utilities for Troubleshooting Network problems", "DOS"},
        {"Frequently used TCP/IP Protocols", "Frequently"},
        {"Zelta routers: 3-layer Hierarchical model", "Zelta"},
        {"Connectors and Cabling", "Connectors"},
        {"Zelta Router Connectivity", "ZeltaRouter"},
        {"Wireless Connectivity Technologies", "WirelessConTec"},
        {"Appendix", "Appendix"},
    };
    return table;
}

std::string section_named_dest(std::string_view section_title) {
    for (const NamedDest& d : lab_manual_sections())
        if (section_title == d.title) return d.dest;
    return {};
}

std::optional<std::string> topic_named_dest(std::string_view topic_title) {
    for (const NamedDest& d : essentials_topics())
        if (topic_title == d.title) return std::string(d.dest);
    return std::nullopt;
}

}  // namespace velmora
