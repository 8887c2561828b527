// The designer-open marker `marlowtempstr.txt` in the per-user data folder.
// The simulator writes it after the network designer has started, holding the
// designer's process id as decimal text; the designer removes it when it
// ends. A marker counts only while it names a live process: one left behind
// by a designer that ended abnormally is stale.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace velmora {

inline constexpr const char* kDesignerMarker = "marlowtempstr.txt";

std::filesystem::path designer_marker_path(const std::filesystem::path& data_folder);

// The process id the marker holds; nothing without a marker, or when it holds
// no positive whole number.
std::optional<std::int64_t> designer_marker_pid(const std::filesystem::path& data_folder);

// True when a process with this id exists.
bool process_alive(std::int64_t pid);

// True when the marker exists and names a live process.
bool designer_open(const std::filesystem::path& data_folder);

// Writes the marker with the designer's id, replacing any marker. Returns the
// reason on failure, empty on success.
std::string write_designer_marker(const std::filesystem::path& data_folder, std::int64_t pid);

// Removes the marker when it is stale (no id, or no live process with it),
// read-only or not. True when a marker was removed.
bool remove_stale_designer_marker(const std::filesystem::path& data_folder);

}  // namespace velmora
