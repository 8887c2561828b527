// What one show reads of the console device, fetched once per show and then
// looked up in memory: its column of the per-device settings table, its
// interface rows (int_device joined with int_det) and its rows of the OSPF
// view. Names compare as the database compares them: without regard to case.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/app.h"
#include "common/linkverdict.h"

namespace velmora {

// Rows of one query, with their column names; values are texts, NULL reads
// as the empty text.
struct RowSet {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;

    // Index of the first column of that name (any case), or -1.
    int column(std::string_view name) const;
    // The first row whose column `key_column` equals `key` (any case).
    const std::vector<std::string>* find(std::string_view key_column, std::string_view key) const;
    // Runs a query and keeps every row.
    static RowSet query(Db& db, std::string_view sql, std::initializer_list<Value> values);

private:
    // Built on first use: lower-case column name -> first index; and, for
    // the last key column searched, lower-case key -> first row.
    mutable std::unordered_map<std::string, int> column_index_;
    mutable int key_column_ = -1;
    mutable std::unordered_map<std::string, std::size_t> key_index_;
};

// Rows of an outer query (one bound value: the device name) joined to the
// rows of an inner query (one bound value: the outer row's `outer_key`), in
// stored order; the columns of both, or of the inner query alone.
RowSet joined_rows(Db& db, const std::string& outer_sql, std::string_view outer_key, const std::string& inner_sql,
                   const std::string& device, bool keep_outer_columns);

class DeviceView {
public:
    DeviceView(App& app, std::string device);

    const std::string& device() const { return device_; }

    struct Setting {
        enum Kind { NoRow, NoColumn, Found } kind = NoRow;
        std::string value;  // NULL reads as empty
    };
    // The device's value of a setting (first row of that name, any case).
    Setting setting(std::string_view name);

    // int_device joined with int_det: the rows of the device, in stored order.
    const RowSet& interfaces();
    // The interface row of that name, or nothing.
    const std::vector<std::string>* interface_row(std::string_view int_name);
    // A column of the interface row; nothing when the row or the column is missing.
    std::optional<std::string> interface_value(std::string_view int_name, std::string_view column);

    // The status and line protocol of an interface of the device, as the
    // network snapshot judges them (remembered for the show).
    link::Verdict verdict(std::string_view int_name);

    // The OSPF view (OSPF device table joined with the OSPF interface table)
    // of the device; a column by name, nothing when row or column is missing.
    std::optional<std::string> ospf_value(std::string_view int_name, std::string_view column);
    // The routing view (routing device table joined with the routing
    // interface table) likewise: the interface's generated MAC address
    // lives there, beside the address it was made for.
    std::optional<std::string> routing_value(std::string_view int_name, std::string_view column);

private:
    std::optional<std::string> err_disabled_state(std::string_view key) const;
    void find_column();
    void load_settings();

    App& app_;
    std::string device_;
    // Settings are looked up one name at a time (and remembered, found or
    // not) until a show asks for many; then the device's whole column is read.
    bool column_known_ = false;
    bool has_column_ = false;
    std::string settings_table_;  // quoted
    std::string column_;          // quoted
    bool settings_loaded_ = false;
    std::unordered_map<std::string, std::optional<std::string>> settings_;  // lower-case name -> value
    std::string setting_sql_;
    std::optional<RowSet> interfaces_;
    std::unordered_map<std::string, link::Verdict> verdicts_;  // lower-case interface name
    std::optional<RowSet> ospf_;
    std::optional<RowSet> routing_;
};

}  // namespace velmora
