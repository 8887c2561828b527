// The rule every device name keeps, in the simulator's network and
// configuration files and in the designer that writes them: a device name
// becomes the name of a column of the device settings table, so it is a
// plain name the tables can take (`Db::valid_identifier`: letters, digits,
// '_', '-' and blanks, at most 64, not only blanks), not one of the names the
// database keeps for the row number of every table (rowid, oid, _rowid_) and
// not the settings table's own first column (Config_Variable); letter case
// does not count.
#pragma once

#include <string>
#include <string_view>

namespace velmora {

bool valid_device_name(std::string_view name);

// Why a name is refused, as the file readers say it:
// `invalid device name "NAME" (...)`.
std::string device_name_refusal(std::string_view name);

}  // namespace velmora
