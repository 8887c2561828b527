// The default lab as the seed database carries it.
#pragma once

#include "common/db.h"

namespace velmora {

// Fills the settings tables from config_template: routervariables gets one
// row per setting name, routervariables_def one row per setting name with
// each device's starting value in its default column and its working column
// (the template's value; the hostname is the device's name).
void compile_default_lab_settings(Db& db);

}  // namespace velmora
