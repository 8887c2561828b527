// Shared helpers of the routing commands and route listings: table names of
// the current set, device numbers, dotted addresses and small queries.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/app.h"
#include "common/keptsql.h"
#include "common/text.h"

namespace velmora::rt {

// Table names and one-shot queries on kept statements.
using kept::integer;
using kept::run;
using kept::tbl;
using kept::text;

inline constexpr const char* kCrLf = "\r\n";


// Every row of a query, each column as text ("" for NULL).
using Rows = std::vector<std::vector<std::string>>;
Rows rows(App& app, const std::string& sql, std::initializer_list<Value> values);

// dev_no of a device in a device table of the current set ("rout_dev",
// "ospf_dev", ...); nothing when the device has no row.
std::optional<std::int64_t> dev_no(App& app, const std::string& device, std::string_view device_table = "rout_dev");

// The four octets of a dotted address (common/ipv4.h); nothing for anything
// else.
std::optional<std::array<int, 4>> octets(std::string_view address);

// Router-id order: the parts of each address, as stored, joined without the
// dots and compared as text. Nothing when either address does not have
// exactly four dot-separated parts.
std::optional<int> router_id_compare(std::string_view a, std::string_view b);

// The RIP version set under a router's router rip: 1 or 2; 0 when none is
// set (the router then sends version 1 and takes both).
int rip_version_of(App& app, std::string_view device);

// The text followed by blanks up to `width` characters; a wider text is
// written whole.
std::string pad(std::string_view value, std::size_t width);

// True when `text` holds `part`, compared without regard to case.
bool icontains(std::string_view text, std::string_view part);

// Runs the writes of one command as a unit: all of them or none. A refused
// statement leaves the tables as they were and throws on to the line's edge,
// which answers the learner.
void as_unit(App& app, const std::function<void()>& work);

}  // namespace velmora::rt
