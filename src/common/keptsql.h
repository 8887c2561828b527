// One-shot queries on statements the connection keeps: the areas' table
// code runs the same few statements over and over.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "common/app.h"

namespace velmora::kept {

// Quoted name of a table of the current set ("route_ip" -> "route_ip_def").
std::string tbl(const App& app, std::string_view base);

// Runs a statement kept for the connection.
void run(App& app, const std::string& sql, std::initializer_list<Value> values);
// First column of the first row; nothing when there is no row or it is NULL.
std::optional<std::string> text(App& app, const std::string& sql, std::initializer_list<Value> values);
std::optional<std::int64_t> integer(App& app, const std::string& sql, std::initializer_list<Value> values);

}  // namespace velmora::kept
