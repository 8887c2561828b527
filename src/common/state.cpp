/*
 * Switches the simulator between its two sets of table names and clears what the interpreter found
 * for the previous line. The names in a TableSet are empty until one of the select methods has
 * run.
 */
#include "common/state.h"

#include <stdexcept>
#include <string_view>

namespace velmora {

const std::array<const char*, 14>& TableSet::base_names() {
    // The order must match members(): the select methods and current() pair the two lists by index
    // alone.
    static const std::array<const char*, 14> names = {
        "routervariables", "rout_dev", "route_ip", "ospf_dev",  "ospf_ip",      "eigrp_dev", "eigrp_ip",
        "bgp_dev",         "bgp_ip",   "nat_dev",  "nat_inout", "frame_device", "frame_ip",  "frame_map"};
    return names;
}

std::array<std::string*, 14> TableSet::members() {
    return {&routervariables_table, &rout_dev_table, &route_ip_table, &ospf_dev_table, &ospf_ip_table,
            &eigrp_dev_table,       &eigrp_ip_table, &bgp_dev_table,  &bgp_ip_table,   &nat_dev_table,
            &nat_inout_table,       &frame_device_table, &frame_ip_table, &frame_map_table};
}

void TableSet::select_default_lab() {
    auto m = members();
    // Index 1, for instance, sets rout_dev_table to "rout_dev_def".
    for (std::size_t i = 0; i < m.size(); ++i) *m[i] = std::string(base_names()[i]) + "_def";
}

void TableSet::select_loaded_network() {
    auto m = members();
    for (std::size_t i = 0; i < m.size(); ++i) *m[i] = base_names()[i];
}

const std::string& TableSet::current(std::string_view base) const {
    // members() hands out writable pointers and so is not const; here they are only read.
    auto m = const_cast<TableSet*>(this)->members();
    for (std::size_t i = 0; i < m.size(); ++i)
        if (base == base_names()[i]) return *m[i];
    throw std::invalid_argument("not a table of the table set: " + std::string(base));
}

// The typed line, its words and the output text are left as they are.
void SimState::reset_line_results() {
    line.cmd_found = line.cmd_accepted = line.cmd_ambiguous = line.cmd_incomplete = false;
    line.arg_count = 0;
    for (auto& v : line.arg_values) v.clear();
    ++line.serial;
}

}  // namespace velmora
