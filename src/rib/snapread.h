// The readers a network snapshot is taken with, one for each of its parts
// (rib/snapshot.cpp puts them together): the interface views with their
// leases, and the other tables the search reads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/db.h"
#include "rib/snapshot.h"

namespace velmora::snapread {

// The column readers and the views' kinds are the row reader's (common/viewrows.h).
using viewrows::number_or;
using viewrows::number_or_null;
using viewrows::text_or_empty;
using viewrows::truth;
using viewrows::ViewKind;

// Reads a routing view (its interface table joined with its device table)
// whole, and indexes it.
void read_view(Db& db, InterfaceView& view, const std::string& dev_table, const std::string& ip_table, ViewKind kind);
// Reads again the rows of a view whose interface-table rows were written
// (rowids ascending).
void reread_view_rows(Db& db, InterfaceView& view, const std::string& dev_table, ViewKind kind,
                      const std::vector<std::int64_t>& written);
// Lays the DHCP leases over the interface views.
void overlay_leases(App& app, NetworkSnapshot& net);

void read_settings(App& app, NetworkSnapshot& net);
void read_switch_ports(App& app, NetworkSnapshot& net);
void read_subinterfaces(App& app, NetworkSnapshot& net);
void read_device_kinds(App& app, NetworkSnapshot& net);
void read_static_routes(App& app, NetworkSnapshot& net);
void read_redistributions(App& app, NetworkSnapshot& net);
void read_sticky_addresses(App& app, NetworkSnapshot& net);
void read_eigrp_as(App& app, NetworkSnapshot& net);
void read_details(App& app, NetworkSnapshot& net);
void read_dev_no(App& app, NetworkSnapshot& net);

}  // namespace velmora::snapread
