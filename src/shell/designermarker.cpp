/*
 * Keeps a process id in a small text file and decides from it whether the designer is running.
 * Reading yields an id or nothing, the id is then probed against the live processes, and removal
 * goes ahead only when that probe fails. No state is held in memory, so every call looks at the
 * disk and the process table afresh.
 */
#include "shell/designermarker.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <fstream>
#include <limits>
#include <system_error>

#include <sys/types.h>

namespace velmora {

namespace fs = std::filesystem;

fs::path designer_marker_path(const fs::path& data_folder) { return data_folder / kDesignerMarker; }

// Only the first line counts, with blanks and a carriage return trimmed off. The rest must be
// digits to the end: " 4711\r" gives 4711, but "4711x" gives nothing because parsing stops before
// the end.
std::optional<std::int64_t> designer_marker_pid(const fs::path& data_folder) {
    std::ifstream in(designer_marker_path(data_folder), std::ios::binary);
    if (!in) return std::nullopt;
    std::string text;
    std::getline(in, text);
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return std::nullopt;
    const auto last = text.find_last_not_of(" \t\r");
    std::int64_t pid = 0;
    const char* b = text.data() + first;
    const char* e = text.data() + last + 1;
    const auto [p, ec] = std::from_chars(b, e, pid);
    if (ec != std::errc() || p != e || pid <= 0) return std::nullopt;
    return pid;
}

bool process_alive(std::int64_t pid) {
    // Zero and negative ids name process groups, never one process.
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
    // Signal 0 delivers nothing; kill only checks that the process exists and may be signalled.
    if (::kill(static_cast<pid_t>(pid), 0) == 0) return true;
    return errno == EPERM;  // exists, owned by someone else
}

bool designer_open(const fs::path& data_folder) {
    const auto pid = designer_marker_pid(data_folder);
    return pid && process_alive(*pid);
}

std::string write_designer_marker(const fs::path& data_folder, std::int64_t pid) {
    std::error_code ec;
    // An error here is not reported by itself: if the folder is missing, opening the file below
    // fails and gives the reason.
    fs::create_directories(data_folder, ec);
    const fs::path path = designer_marker_path(data_folder);
    // Replace a read-only marker too.
    if (fs::exists(path, ec)) {
        fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ec);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return "cannot write " + path.string();
    out << pid;
    // Closing flushes the buffered digits, so a failed write, as on a full disk, shows up in the
    // test after it.
    out.close();
    if (!out) return "cannot write " + path.string();
    return {};
}

bool remove_stale_designer_marker(const fs::path& data_folder) {
    const fs::path path = designer_marker_path(data_folder);
    std::error_code ec;
    // symlink_status looks at the entry itself, so a link whose target is gone still counts as
    // present and can be removed.
    if (!fs::exists(fs::symlink_status(path, ec))) return false;
    if (designer_open(data_folder)) return false;
    return fs::remove(path, ec);
}

}  // namespace velmora
