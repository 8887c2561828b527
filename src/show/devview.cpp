#include "show/devview.h"

#include <fmt/format.h>

#include "common/text.h"

namespace velmora {

int RowSet::column(std::string_view name) const {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (iequals(columns[i], name)) return static_cast<int>(i);
    return -1;
}

const std::vector<std::string>* RowSet::find(std::string_view key_column, std::string_view key) const {
    const int c = column(key_column);
    if (c < 0) return nullptr;
    for (const auto& r : rows)
        if (iequals(r[static_cast<std::size_t>(c)], key)) return &r;
    return nullptr;
}

RowSet RowSet::query(Db& db, std::string_view sql, std::initializer_list<Value> values) {
    RowSet out;
    Stmt s = db.prepare(sql);
    s.bind_all(values);
    const int n = s.column_count();
    out.columns.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) out.columns.push_back(s.column_name(i));
    while (s.next()) {
        std::vector<std::string> row;
        row.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) row.push_back(s.text(i));
        out.rows.push_back(std::move(row));
    }
    return out;
}

DeviceView::DeviceView(App& app, std::string device) : app_(app), device_(std::move(device)) {}

void DeviceView::load_settings() {
    settings_loaded_ = true;
    const std::string table = Db::ident(app_.state.tables.routervariables_table);
    std::string column;
    {
        Stmt probe = app_.db.prepare(fmt::format("SELECT * FROM {} LIMIT 0", table));
        const int n = probe.column_count();
        for (int i = 0; i < n; ++i) {
            std::string c = probe.column_name(i);
            if (iequals(c, device_)) {
                column = std::move(c);
                break;
            }
        }
    }
    has_column_ = !column.empty() && Db::valid_identifier(column);
    Stmt s = app_.db.prepare(has_column_ ? fmt::format("SELECT Config_Variable, {} FROM {} ORDER BY rowid",
                                                       Db::ident(column), table)
                                         : fmt::format("SELECT Config_Variable FROM {} ORDER BY rowid", table));
    while (s.next()) {
        if (s.is_null(0)) continue;
        // The first row of a name wins, as a lookup takes the first row.
        settings_.try_emplace(to_lower(s.text(0)), has_column_ ? s.text(1) : std::string());
    }
}

DeviceView::Setting DeviceView::setting(std::string_view name) {
    if (!settings_loaded_) load_settings();
    auto it = settings_.find(to_lower(name));
    if (it == settings_.end()) return {};
    if (!has_column_) return {Setting::NoColumn, {}};
    return {Setting::Found, it->second};
}

const RowSet& DeviceView::interfaces() {
    if (!interfaces_)
        interfaces_ = RowSet::query(app_.db,
                                    "SELECT d.* FROM int_device AS i JOIN int_det AS d ON i.\"index\" = d.ref "
                                    "WHERE i.dev_name = ?1 ORDER BY i.rowid, d.rowid",
                                    {device_});
    return *interfaces_;
}

const std::vector<std::string>* DeviceView::interface_row(std::string_view int_name) {
    return interfaces().find("int_name", int_name);
}

std::optional<std::string> DeviceView::interface_value(std::string_view int_name, std::string_view column) {
    const auto* row = interface_row(int_name);
    if (!row) return std::nullopt;
    const int c = interfaces_->column(column);
    if (c < 0) return std::nullopt;
    return (*row)[static_cast<std::size_t>(c)];
}

std::optional<std::string> DeviceView::ospf_value(std::string_view int_name, std::string_view column) {
    if (!ospf_) {
        const auto& t = app_.state.tables;
        ospf_ = RowSet::query(app_.db,
                              fmt::format("SELECT d.*, i.* FROM {} AS d JOIN {} AS i ON d.dev_no = i.ref "
                                          "WHERE d.dev_name = ?1 ORDER BY d.rowid, i.rowid",
                                          Db::ident(t.ospf_dev_table), Db::ident(t.ospf_ip_table)),
                              {device_});
    }
    const auto* row = ospf_->find("int_name", int_name);
    if (!row) return std::nullopt;
    const int c = ospf_->column(column);
    if (c < 0) return std::nullopt;
    return (*row)[static_cast<std::size_t>(c)];
}

}  // namespace velmora
