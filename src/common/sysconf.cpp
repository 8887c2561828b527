/*
 * Parses INI text into one flat map keyed by the section and key joined with a slash, and answers
 * lookups by building the same joined string, so letter case matters.
 */
#include "common/sysconf.h"

#include "common/paths.h"
#include "common/text.h"

namespace velmora {

SystemConfig SystemConfig::parse(const std::string& text) {
    SystemConfig cfg;
    std::string section;
    for (std::string_view line : split_lines(text)) {
        std::string_view t = trim(line);
        if (t.empty() || t.front() == '#' || t.front() == ';') continue;
        if (t.front() == '[' && t.back() == ']') {
            section = std::string(trim(t.substr(1, t.size() - 2)));
            continue;
        }
        auto eq = t.find('=');
        if (eq == std::string_view::npos) continue;
        std::string key(trim(t.substr(0, eq)));
        // Only the first "=" splits, so "a=b=c" stores "b=c" under "a". A repeated key keeps its
        // last value, and keys before any section line have an empty section.
        cfg.values_[section + "/" + key] = std::string(trim(t.substr(eq + 1)));
    }
    return cfg;
}

SystemConfig SystemConfig::load(const std::filesystem::path& path) { return parse(read_file(path)); }

std::optional<std::string> SystemConfig::get(const std::string& section, const std::string& key) const {
    auto it = values_.find(section + "/" + key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

}  // namespace velmora
