// Text helpers of the designer's headless driver: splitting an action line
// into words and printing a design table.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/db.h"

namespace velmora::designer {

// Words of an action line: split at blanks; "..." keeps blanks and may be
// empty. Nothing when a quote is not closed.
std::optional<std::vector<std::string>> split_action(std::string_view line);
// The table's name, then one line per row in table order: values in column
// order joined by "|", whole numbers as digits, truth columns as True/False,
// null as nothing.
std::string dump_table(Db& db, const std::string& table);

}  // namespace velmora::designer
