#include "common/devicename.h"

#include <fmt/format.h>

#include "common/db.h"
#include "common/text.h"

namespace velmora {

namespace {

// Names that SQLite gives the row number of every table: as the name of a
// device's settings column they would hide it.
bool row_number_name(std::string_view name) {
    return iequals(name, "rowid") || iequals(name, "oid") || iequals(name, "_rowid_");
}

}  // namespace

bool valid_device_name(std::string_view name) {
    return Db::valid_identifier(name) && !iequals(name, "Config_Variable") && !row_number_name(name);
}

std::string device_name_refusal(std::string_view name) {
    if (Db::valid_identifier(name) && row_number_name(name))
        return fmt::format("invalid device name \"{}\" (the database keeps this name for the row number)", name);
    if (Db::valid_identifier(name) && iequals(name, "Config_Variable"))
        return fmt::format("invalid device name \"{}\" (the name of the settings' first column)", name);
    return fmt::format("invalid device name \"{}\" (letters, digits, '_', '-' and blanks, at most 64)", name);
}

}  // namespace velmora
