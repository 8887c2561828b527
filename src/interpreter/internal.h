// Helpers shared by the interpreter's own files.
#pragma once

#include <string>

#include "common/state.h"
#include "common/text.h"

namespace velmora::detail {

// True when column `i` of a row of the current settings table holds a
// device's own value. The default lab's table pairs each device's default
// column with its working column (Config_Variable, def_R1, R1, def_R2, R2,
// ...): only the working columns belong to the devices.
inline bool is_device_column(const SimState& st, int i, const std::string& name) {
    if (i == 0 || iequals(name, "Config_Variable")) return false;
    const std::string& table = st.tables.routervariables_table;
    bool default_lab = table.size() > 4 && table.compare(table.size() - 4, 4, "_def") == 0;
    return !default_lab || i % 2 == 0;
}

}  // namespace velmora::detail
