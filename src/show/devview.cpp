/*
 * Turns SQL rows into texts held in memory and answers a show's questions about one device from
 * them. RowSet runs a query once and builds its name and key indexes on the first lookup, so its
 * rows and columns must stay unchanged after that. DeviceView fills each of its caches when first
 * asked and keeps them for its own lifetime, so a view made before a write can still give the old
 * values. Port states and the OSPF device id may be overridden by live state, but only after a
 * stored row has been found.
 */
#include "show/devview.h"

#include <fmt/format.h>

#include "common/linkverdict.h"
#include "common/marker.h"
#include "common/text.h"

namespace velmora {

int RowSet::column(std::string_view name) const {
    // try_emplace keeps the first index of a repeated name: with columns dev_no, ref, DEV_NO, a
    // lookup of Dev_No gives 0. In a join that keeps the outer columns, the outer table therefore
    // wins a shared name.
    if (column_index_.empty() && !columns.empty())
        for (std::size_t i = 0; i < columns.size(); ++i)
            column_index_.try_emplace(to_lower(columns[i]), static_cast<int>(i));
    auto it = column_index_.find(to_lower(name));
    return it == column_index_.end() ? -1 : it->second;
}

const std::vector<std::string>* RowSet::find(std::string_view key_column, std::string_view key) const {
    const int c = column(key_column);
    if (c < 0) return nullptr;
    // Only one key column is indexed at a time, so alternating between two columns rebuilds the
    // index on each call. It starts at -1, which no found column equals, so the first search
    // always builds it.
    if (key_column_ != c) {
        key_column_ = c;
        key_index_.clear();
        for (std::size_t i = 0; i < rows.size(); ++i)
            key_index_.try_emplace(to_lower(rows[i][static_cast<std::size_t>(c)]), i);
    }
    auto it = key_index_.find(to_lower(key));
    // The pointer leads into rows and holds only while this RowSet lives and its rows are not
    // changed.
    return it == key_index_.end() ? nullptr : &rows[it->second];
}

RowSet RowSet::query(Db& db, std::string_view sql, std::initializer_list<Value> values) {
    RowSet out;
    Stmt s = db.prepare(sql);
    s.bind_all(values);
    const int n = s.column_count();
    out.columns.reserve(static_cast<std::size_t>(n));
    // Names are taken before the first step, so a query without rows still has its columns and
    // column() still works.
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

void DeviceView::find_column() {
    column_known_ = true;
    settings_table_ = Db::ident(app_.state.tables.routervariables_table);
    // A device is a column of the settings table, not a row. LIMIT 0 gives the column names
    // without reading any settings.
    Stmt probe = app_.db.prepare(fmt::format("SELECT * FROM {} LIMIT 0", settings_table_));
    const int n = probe.column_count();
    for (int i = 0; i < n; ++i) {
        const std::string c = probe.column_name(i);
        if (iequals(c, device_)) {
            // The name goes into SQL text, where it cannot be bound as a value. A column that is
            // not a valid identifier is treated as if the device had none.
            has_column_ = Db::valid_identifier(c);
            if (has_column_) column_ = Db::ident(c);
            break;
        }
    }
}

void DeviceView::load_settings() {
    settings_loaded_ = true;
    // Names looked up singly, including those remembered as missing, are dropped first because
    // try_emplace would not replace them. This invalidates iterators, so setting() searches again
    // after the load.
    settings_.clear();
    Stmt s = app_.db.prepare(
        has_column_ ? fmt::format("SELECT Config_Variable, {} FROM {} ORDER BY rowid", column_, settings_table_)
                    : fmt::format("SELECT Config_Variable FROM {} ORDER BY rowid", settings_table_));
    while (s.next()) {
        if (s.is_null(0)) continue;
        // The first row of a name wins, as a lookup takes the first row.
        settings_.try_emplace(to_lower(s.text(0)), has_column_ ? s.text(1) : std::string());
    }
}

// The row is found first, by memory, single query or full load, and only then may a port state
// replace its value. A setting without a row therefore stays NoRow whatever the port's state is.
DeviceView::Setting DeviceView::setting(std::string_view name) {
    if (!column_known_) find_column();
    const std::string key = to_lower(name);
    auto it = settings_.find(key);
    if (it == settings_.end() && !settings_loaded_) {
        // With 16 names remembered, a 17th different name reads the whole column. Repeated names
        // are answered from memory and do not count.
        if (settings_.size() >= 16) {
            load_settings();
            it = settings_.find(key);
        } else {
            if (setting_sql_.empty())
                setting_sql_ = fmt::format("SELECT {} FROM {} WHERE Config_Variable = ?1 ORDER BY rowid LIMIT 1",
                                           has_column_ ? column_ : std::string("1"), settings_table_);
            Stmt& q = app_.db.cached(setting_sql_);
            ResetOnExit done{q};
            q.bind(1, name);
            std::optional<std::string> value;
            // Without a device column the query selects the constant 1, so a result shows just
            // that the row exists. No result is stored as nullopt, which saves asking again.
            if (q.next()) value = has_column_ ? q.text(0) : std::string();
            it = settings_.emplace(key, std::move(value)).first;
        }
    }
    if (it == settings_.end() || !it->second) return {};
    if (!has_column_) return {Setting::NoColumn, {}};
    // Port security is asked before the link state, so its "down" wins.
    if (const auto port = err_disabled_state(key)) return {Setting::Found, *port};
    // A switch's port and VLAN interface states are the snapshot's verdict.
    if (auto state = link_state_setting(app_, device_, name)) return {Setting::Found, *state};
    return {Setting::Found, *it->second};
}

// A port that port security err-disabled reads down, line and protocol.
std::optional<std::string> DeviceView::err_disabled_state(std::string_view key) const {
    // The key must already be lower case. rfind from position 0 is a prefix test, and an empty
    // list of secure ports ends the check before any text is examined.
    if (app_.state.net.secure_ports.empty() || key.rfind("fastethernet", 0) != 0) return std::nullopt;
    const auto us = key.rfind('_');
    if (us == std::string_view::npos) return std::nullopt;
    const std::string_view what = key.substr(us + 1);
    if (what != "line" && what != "prot") return std::nullopt;
    // "fastethernet" has 12 letters, so in fastethernet0/1_line the underscore is at 15 and
    // substr(12, 3) gives the port 0/1.
    if (!app_.state.net.port_err_disabled(device_, key.substr(12, us - 12))) return std::nullopt;
    return std::string("down");
}

// Joined rows in stored order, outer rows first: each outer row is joined to
// its inner rows, queried one outer row at a time so that no join needs a
// sort of its own.
RowSet joined_rows(Db& db, const std::string& outer_sql, std::string_view outer_key, const std::string& inner_sql,
                   const std::string& device, bool keep_outer_columns) {
    RowSet outer = RowSet::query(db, outer_sql, {device});
    // The outer query must select outer_key, as the index is used below without a check.
    const int key = outer.column(outer_key);
    RowSet out;
    Stmt inner = db.prepare(inner_sql);
    const int n = inner.column_count();
    if (keep_outer_columns) out.columns = outer.columns;
    for (int i = 0; i < n; ++i) out.columns.push_back(inner.column_name(i));
    for (const auto& o : outer.rows) {
        // The one inner statement serves all outer rows, and it has to be reset before a new value
        // can be bound.
        inner.reset();
        inner.bind(1, std::string_view(o[static_cast<std::size_t>(key)]));
        // An outer row without inner rows adds nothing, as in an inner join.
        while (inner.next()) {
            std::vector<std::string> row;
            row.reserve(out.columns.size());
            if (keep_outer_columns) row = o;
            for (int i = 0; i < n; ++i) row.push_back(inner.text(i));
            out.rows.push_back(std::move(row));
        }
    }
    return out;
}

const RowSet& DeviceView::interfaces() {
    if (!interfaces_)
        interfaces_ = joined_rows(app_.db, "SELECT \"index\" FROM int_device WHERE dev_name = ?1 ORDER BY rowid",
                                  "index", "SELECT * FROM int_det WHERE ref = ?1 ORDER BY rowid", device_, false);
    // The reference stays good as long as the view does, since the rows are read once and not
    // replaced.
    return *interfaces_;
}

const std::vector<std::string>* DeviceView::interface_row(std::string_view int_name) {
    return interfaces().find("int_name", int_name);
}

// A missing row gives nothing even for line and prot, so the verdict is asked only for interfaces
// the device has.
std::optional<std::string> DeviceView::interface_value(std::string_view int_name, std::string_view column) {
    const auto* row = interface_row(int_name);
    if (!row) return std::nullopt;
    // The status and line protocol are the snapshot's verdict.
    const bool line = iequals(column, "line");
    if (line || iequals(column, "prot")) {
        const link::Verdict v = verdict(int_name);
        // A verdict that is not known falls through to the stored column.
        if (v.known) return line ? v.status : std::string(v.protocol());
    }
    // interface_row() has already filled interfaces_, so it can be read directly here.
    const int c = interfaces_->column(column);
    if (c < 0) return std::nullopt;
    return (*row)[static_cast<std::size_t>(c)];
}

link::Verdict DeviceView::verdict(std::string_view int_name) {
    const std::string key = to_lower(int_name);
    auto it = verdicts_.find(key);
    if (it == verdicts_.end()) it = verdicts_.emplace(key, link_verdict(app_, device_, int_name)).first;
    return it->second;
}

// The outer columns are kept here, so a column of the OSPF device table can be asked for through
// any of its interfaces.
std::optional<std::string> DeviceView::ospf_value(std::string_view int_name, std::string_view column) {
    if (!ospf_) {
        const auto& t = app_.state.tables;
        ospf_ = joined_rows(
            app_.db, fmt::format("SELECT * FROM {} WHERE dev_name = ?1 ORDER BY rowid", Db::ident(t.ospf_dev_table)),
            "dev_no", fmt::format("SELECT * FROM {} WHERE ref = ?1 ORDER BY rowid", Db::ident(t.ospf_ip_table)),
            device_, true);
    }
    const auto* row = ospf_->find("int_name", int_name);
    if (!row) return std::nullopt;
    // The hook's router id replaces the stored device_id, but the interface must have an OSPF row
    // first. An empty id reads as unassigned.
    if (column == "device_id" && app_.hooks.shows.ospf_router_id) {
        const std::string id = app_.hooks.shows.ospf_router_id(app_, device_);
        return id.empty() ? std::string(marker::unassigned) : id;
    }
    const int c = ospf_->column(column);
    if (c < 0) return std::nullopt;
    return (*row)[static_cast<std::size_t>(c)];
}

// The device table serves only to find dev_no, so the columns that can be asked for are those of
// the interface table.
std::optional<std::string> DeviceView::routing_value(std::string_view int_name, std::string_view column) {
    if (!routing_) {
        const auto& t = app_.state.tables;
        routing_ = joined_rows(
            app_.db, fmt::format("SELECT dev_no FROM {} WHERE dev_name = ?1 ORDER BY rowid", Db::ident(t.rout_dev_table)),
            "dev_no", fmt::format("SELECT * FROM {} WHERE ref = ?1 ORDER BY rowid", Db::ident(t.route_ip_table)),
            device_, false);
    }
    const auto* row = routing_->find("int_name", int_name);
    if (!row) return std::nullopt;
    const int c = routing_->column(column);
    if (c < 0) return std::nullopt;
    return (*row)[static_cast<std::size_t>(c)];
}

}  // namespace velmora
