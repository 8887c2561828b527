// The lab export: the designed network written as an exported network file
// that the simulator loads, with the picture of the design beside it.
#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <string_view>

#include "common/db.h"

namespace velmora::designer {

inline constexpr const char* kNoNetworkToExport = "No Network has been designed to export";
// The design's number of devices and the most the simulator loads.
inline constexpr const char* kTooManyDevicesToExport =
    "The network has {} devices; the simulator loads at most {}. Remove devices before the export.";

// The picture beside an exported file: the file name without its last
// extension, then ".jpg" (a name without a dot gets ".jpg" appended).
std::filesystem::path export_picture_path(const std::filesystem::path& file);

// The description item of the file from the two boxes (a box holding only its
// hint counts as empty). Line breaks become CR LF; a line equal to a marker
// line of the file gets a trailing blank so that no reader stops on it.
std::string description_item(std::string_view description, bool description_filled, std::string_view title,
                             bool title_filled);

// Builds the export's tables from the design tables and gives the file's
// bytes (code page 1252); `write_exported_lab` writes them to `file`.
// The routing views and ARP are temporary tables of this connection,
// shadowing the shared ones while the file is written and dropped
// afterwards: a simulator working on a loaded network keeps its rows. The
// devices' settings are the template's, with each device's hostname and
// interface addresses. Throws DbError or std::runtime_error; the file is written
// through a temporary renamed over the target, so a failure leaves any older
// file as it was.
std::string exported_lab_bytes(Db& db, std::mt19937& random, const std::string& description);
void write_exported_lab(Db& db, std::mt19937& random, const std::filesystem::path& file,
                        const std::string& description);

}  // namespace velmora::designer
