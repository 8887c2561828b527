/*
 * Finds the program's folders, and reads and writes whole files. A save writes a temporary beside
 * its target, syncs it and renames it over the target, while a note in a separate folder names the
 * temporary. remove_abandoned_temporaries uses the notes left by ended processes to delete what
 * they had not finished. The notes folder has to be set before the first save, as saves without it
 * leave no notes.
 */
#include "common/paths.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <limits>
#include <memory>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

namespace velmora {

// Reads Linux's link to the running binary; if that fails, the result depends on the folder the
// program was started from.
fs::path executable_folder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fs::current_path();
    return exe.parent_path();
}

fs::path program_folder() { return executable_folder(); }

static fs::path home_folder() {
    const char* home = std::getenv("HOME");
    return home && *home ? fs::path(home) : fs::temp_directory_path();
}

static fs::path xdg(const char* var, const char* fallback) {
    const char* v = std::getenv(var);
    // A relative value is ignored like an unset one, as the XDG base directory rules ask.
    if (v && *v && fs::path(v).is_absolute()) return fs::path(v);
    return home_folder() / fallback;
}

fs::path data_folder() {
    fs::path p = xdg("XDG_DATA_HOME", ".local/share") / "velmora";
    std::error_code ec;
    // A failure is not reported here; it shows when a file in the folder is opened.
    fs::create_directories(p, ec);
    return p;
}

fs::path config_folder() { return xdg("XDG_CONFIG_HOME", ".config") / "velmora"; }

fs::path settings_file(std::string_view application) {
    return config_folder() / (std::string(application) + ".conf");
}

std::string normalize_path_text(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(fmt::format("cannot read {}", path.string()));
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) throw std::runtime_error(fmt::format("cannot read {}", path.string()));
    return ss.str();
}

namespace {

// An empty path, the state before set_save_notes_folder, turns the notes off.
fs::path& save_notes_folder() {
    static fs::path folder;
    return folder;
}

// A note that names a temporary while it exists: written before the
// temporary is made, removed after it is renamed or removed.
class TemporaryNote {
public:
    explicit TemporaryNote(const fs::path& temporary) {
        const fs::path& folder = save_notes_folder();
        if (folder.empty()) return;
        static std::atomic<unsigned> count{0};
        std::error_code ec;
        fs::create_directories(folder, ec);
        // The process id leads the name, which the cleanup reads back, and the counter separates
        // notes of one process: "4321-0", then "4321-1".
        note_ = folder / fmt::format("{}-{}", ::getpid(), count++);
        // The path is made absolute because the cleanup may run from another working folder. A
        // note that cannot be written does not stop the save.
        std::ofstream(note_, std::ios::binary) << fs::absolute(temporary, ec).string();
    }
    ~TemporaryNote() {
        std::error_code ignored;
        if (!note_.empty()) fs::remove(note_, ignored);
    }
    TemporaryNote(const TemporaryNote&) = delete;
    TemporaryNote& operator=(const TemporaryNote&) = delete;

private:
    fs::path note_;
};

// Writes a new file and syncs it to the disk, so that a rename over the
// target never leaves an empty or partial file after a crash. Nothing on
// success, else the reason.
std::error_code write_synced(const fs::path& path, std::string_view content) {
    // O_TRUNC reuses a leftover of the same name, and the umask narrows the 0666.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return {errno ? errno : EIO, std::generic_category()};
    int error = 0;
    // write may take only part of the content, so the loop goes on from done; a call interrupted
    // by a signal is repeated.
    for (std::size_t done = 0; done < content.size() && !error;) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) error = n < 0 ? errno : EIO;
        else done += static_cast<std::size_t>(n);
    }
    if (!error && ::fsync(fd) != 0) error = errno;
    // Closes on every path, and a close error counts only if nothing failed earlier, so the first
    // reason is the one returned.
    if (::close(fd) != 0 && !error) error = errno;
    return error ? std::error_code(error, std::generic_category()) : std::error_code();
}

}  // namespace

void set_save_notes_folder(const fs::path& folder) { save_notes_folder() = folder; }

// Returns the number of temporaries deleted, not of notes. A folder that cannot be opened gives an
// empty iteration and 0.
std::size_t remove_abandoned_temporaries(const fs::path& folder) {
    std::size_t removed = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        const auto dash = name.find('-');
        std::int64_t pid = 0;
        // Takes only names made of digits and dashes with a number in front, such as "4321-0";
        // other files in the folder are left alone.
        if (dash == std::string::npos || dash == 0 || name.find_first_not_of("0123456789-") != std::string::npos)
            continue;
        // Signal 0 delivers nothing and only tests for the process. Just ESRCH proves it is gone:
        // a refusal for lack of permission means it exists.
        pid = std::stoll(name.substr(0, dash));
        // A note of a process that still runs belongs to a save under way.
        if (pid > 0 && pid <= std::numeric_limits<pid_t>::max() &&
            (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH))
            continue;
        std::string temporary;
        {
            std::ifstream in(entry.path(), std::ios::binary);
            std::getline(in, temporary);
        }
        // Only a temporary of that process, by its name.
        const fs::path t(temporary);
        // For note "4321-0" the named file must end in ".tmp4321" and have something before that,
        // so a damaged note cannot delete an unrelated file.
        const std::string suffix = fmt::format(".tmp{}", pid);
        const std::string tname = t.filename().string();
        std::error_code ignored;
        if (t.is_absolute() && tname.size() > suffix.size() && tname.ends_with(suffix) && fs::remove(t, ignored))
            ++removed;
        // The note goes even when its temporary was already gone or did not qualify.
        fs::remove(entry.path(), ignored);
    }
    return removed;
}

// Replaces several files as one step as far as possible: all temporaries are written first, then
// the old targets get a second name, then the renames run. A failed write therefore leaves every
// target untouched, and a failed rename undoes the ones before it.
void write_files_together(const std::vector<FileContent>& files) {
    const std::string suffix = fmt::format(".tmp{}", ::getpid());
    std::vector<fs::path> temps;
    // The notes last until the function returns or throws, so they outlive the renames and
    // drop_temps.
    std::vector<std::unique_ptr<TemporaryNote>> notes;
    auto drop_temps = [&] {
        std::error_code ignored;
        for (const fs::path& t : temps) fs::remove(t, ignored);
    };
    for (const FileContent& f : files) {
        fs::path tmp = f.path;
        tmp += suffix;
        // Recorded before the write, so that drop_temps also removes a partly written file.
        temps.push_back(tmp);
        notes.push_back(std::make_unique<TemporaryNote>(tmp));
        if (const std::error_code reason = write_synced(tmp, f.content)) {
            drop_temps();
            throw std::runtime_error(fmt::format("cannot write {}: {}", f.path.string(), reason.message()));
        }
    }
    // Every temporary is complete. The older targets are kept under a second
    // name (a link, no copy) until every rename went through.
    const std::string keep_suffix = fmt::format(".old{}", ::getpid());
    std::vector<fs::path> kept(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::error_code ec;
        // A target that does not exist yet keeps an empty entry in kept, and undoing its rename
        // means deleting it.
        if (!fs::exists(files[i].path, ec)) continue;
        fs::path keep = files[i].path;
        keep += keep_suffix;
        // A hard link cannot replace an existing name, so a leftover from an earlier process with
        // the same id has to go first.
        fs::remove(keep, ec);
        fs::create_hard_link(files[i].path, keep, ec);
        if (!ec) kept[i] = keep;
    }
    auto drop_kept = [&] {
        std::error_code ignored;
        for (const fs::path& k : kept)
            if (!k.empty()) fs::remove(k, ignored);
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::error_code ec;
        // The temporary lies in the target's own folder, which keeps the rename within one file
        // system, where it replaces the target in one step.
        fs::rename(temps[i], files[i].path, ec);
        if (!ec) continue;
        // If the third of three renames fails, j covers 0 and 1; target 2 was not replaced and
        // needs no undoing.
        for (std::size_t j = 0; j < i; ++j) {
            std::error_code ignored;
            if (!kept[j].empty()) fs::rename(kept[j], files[j].path, ignored);
            else fs::remove(files[j].path, ignored);
        }
        drop_temps();
        drop_kept();
        throw std::runtime_error(fmt::format("cannot write {}: {}", files[i].path.string(), ec.message()));
    }
    drop_kept();
}

// The single-file save: one rename is the whole change, so no second name for the old target is
// needed.
void write_file_atomic(const fs::path& path, std::string_view content) {
    fs::path tmp = path;
    tmp += fmt::format(".tmp{}", ::getpid());
    // The reason of a failure is read before any further call can reuse it.
    auto failed = [&](std::error_code reason) {
        std::error_code ignored;
        fs::remove(tmp, ignored);
        throw std::runtime_error(fmt::format("cannot write {}: {}", path.string(), reason.message()));
    };
    // Made before the temporary and destroyed last, also when failed throws, so a crash at any
    // point between leaves a note to find it by.
    const TemporaryNote note(tmp);
    if (const std::error_code reason = write_synced(tmp, content)) failed(reason);
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) failed(ec);
}

}  // namespace velmora
