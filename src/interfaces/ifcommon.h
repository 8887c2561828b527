// Shared helpers of the interface commands: table names of the current set,
// device numbers, the frame-relay interface index, the in-use list.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/app.h"
#include "common/keptsql.h"
#include "common/marker.h"

namespace velmora::ifc {

// Table names and one-shot queries on kept statements.
using kept::integer;
using kept::run;
using kept::tbl;
using kept::text;

// Number of rows a kept statement changed.
int changes(App& app, const std::string& sql, std::initializer_list<Value> values);

// Address and neighbour of an interface in the current routing table (empty
// texts when the row is missing or a value is NULL).
struct RouteLink {
    std::string ip, next_hop_devname, next_hop_intname;
    bool found = false;    // the row exists
    bool ip_null = false;  // its ip is NULL
};
RouteLink route_link(App& app, const std::string& interface_name, std::int64_t dev_no);
// The far end of a link forgets the interface's address as its next hop in
// every routing view; the wire itself stays. Nothing when the link has no
// far end.
void far_end_forgets_next_hop(App& app, const RouteLink& link);

// set_interface_address for a device number and the interface's row as
// route_link read it before the change.
void set_interface_address_of(App& app, const std::string& address, const std::string& mask, const std::string& device,
                              const std::string& interface_name, std::int64_t no, const RouteLink& link);

// dev_no of a device in the current routing device table.
std::optional<std::int64_t> dev_no(App& app, const std::string& device);
// int_device.index of a device (int_det.ref).
std::optional<std::int64_t> device_index(App& app, const std::string& device);
// frame_ip.index of an interface of a device (frame_map.ref).
std::optional<std::int64_t> frame_index(App& app, const std::string& device, const std::string& interface_name);

// True when the table has the column (compared without regard to case).
bool has_column(App& app, const std::string& quoted_table, const std::string& column);

// The in-use list always ends with one empty element.
void used_normalise(SimState& st);
void used_add(SimState& st, const std::string& address);
// Blanks the first element equal to the address.
void used_release(SimState& st, const std::string& address);

// A subinterface is current: a number other than "" and "-1".
bool subinterface_current(const SimState& st);
std::string subinterface_name(const SimState& st);

bool contains(std::string_view text, std::string_view part);

// The four routing views that hold interface addresses.
inline constexpr std::string_view kViews3[] = {"route_ip", "ospf_ip", "eigrp_ip"};

}  // namespace velmora::ifc
