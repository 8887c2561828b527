// The system configuration file `system.conf` of the program folder: a small
// INI file ("[section]" lines, "key=value" lines, "#" or ";" comments).
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace velmora {

class SystemConfig {
public:
    static SystemConfig parse(const std::string& text);
    // Throws std::runtime_error naming the file when it cannot be read.
    static SystemConfig load(const std::filesystem::path& path);

    std::optional<std::string> get(const std::string& section, const std::string& key) const;

private:
    std::map<std::string, std::string> values_;  // "section/key" -> value
};

}  // namespace velmora
