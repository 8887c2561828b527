/*
 * Checks the table names behind the two selections, where the default lab adds _def to each base
 * name and a loaded network uses the plain name, and that the per-line reset leaves no old result
 * behind.
 */
#include <gtest/gtest.h>

#include "common/state.h"

using namespace velmora;

TEST(TableSet, SelectsDefaultLabAndLoadedNetwork) {
    TableSet t;
    t.select_default_lab();
    EXPECT_FALSE(t.loaded_network_current());
    for (const char* base : TableSet::base_names()) EXPECT_EQ(t.current(base), std::string(base) + "_def");
    EXPECT_EQ(t.frame_map_table, "frame_map_def");

    t.select_loaded_network();
    EXPECT_TRUE(t.loaded_network_current());
    for (const char* base : TableSet::base_names()) EXPECT_EQ(t.current(base), base);
    EXPECT_EQ(t.routervariables_table, "routervariables");
    // "device" is not a base name, so asking for it throws instead of returning a table.
    EXPECT_THROW(t.current("device"), std::invalid_argument);
    EXPECT_EQ(TableSet::base_names().size(), 14u);
}

TEST(SimState, LineResultsResetClearsEverySlot) {
    SimState s;
    s.line.cmd_found = s.line.cmd_accepted = s.line.cmd_ambiguous = s.line.cmd_incomplete = true;
    s.line.arg_count = 3;
    // Slot 6 lies beyond the count of 3, so a reset that cleared just the counted arguments would
    // leave it.
    s.line.arg_values[6] = "stale";
    s.reset_line_results();
    EXPECT_FALSE(s.line.cmd_found || s.line.cmd_accepted || s.line.cmd_ambiguous || s.line.cmd_incomplete);
    EXPECT_EQ(s.line.arg_count, 0);
    for (const auto& v : s.line.arg_values) EXPECT_TRUE(v.empty());
}
