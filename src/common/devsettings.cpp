/*
 * Reads and writes single device settings in a table with one row per variable and one column per
 * device. A read first offers the name to the link judge and falls back to the stored cell when no
 * verdict is known; a write goes straight to the table. Both run on cached statements, whose text
 * differs per device because a column name cannot be a bound parameter.
 */
#include "common/devsettings.h"

#include <sqlite3.h>

#include <fmt/format.h>

#include "common/linkverdict.h"
#include "common/text.h"

namespace velmora {

bool has_device_column(App& app, std::string_view device) {
    if (!Db::valid_identifier(device)) return false;
    for (const auto& c : app.db.column_names(app.state.tables.routervariables_table))
        if (iequals(c, device)) return true;
    return false;
}

std::optional<int> device_kind_of(App& app, std::string_view device) {
    if (!app.db.is_open() || !app.db.table_exists("device")) return std::nullopt;
    auto kind = app.db.scalar_int("SELECT \"index\" FROM device WHERE Device_Name = ?1 ORDER BY rowid LIMIT 1",
                                  {std::string(device)});
    if (!kind) return std::nullopt;
    return static_cast<int>(*kind);
}

// A device that is not a column of the settings table makes the statement
// fail to prepare: that is the "no such device" answer, without a look at the
// table's columns on every read.
link::Verdict link_verdict(App& app, std::string_view device, std::string_view int_name) {
    const LinkVerdictHook* hook = app.hooks.areas.find<LinkVerdictHook>();
    if (!hook || !hook->judge) return {};
    return hook->judge(app, std::string(device), std::string(int_name));
}

std::optional<std::string> link_state_setting(App& app, std::string_view device, std::string_view name) {
    // For "fastethernet0/1_line" the last five characters pick the status and "fastethernet0/1" is
    // judged; a bare "_line" without the prefix is an ordinary setting.
    if (name.size() <= 5 || !istarts_with(name, "fastethernet")) return std::nullopt;
    const std::string_view what = name.substr(name.size() - 5);
    const bool line = iequals(what, "_line");
    if (!line && !iequals(what, "_prot")) return std::nullopt;
    const link::Verdict v = link_verdict(app, device, name.substr(0, name.size() - 5));
    if (!v.known) return std::nullopt;
    return line ? v.status : std::string(v.protocol());
}

std::optional<std::string> get_setting(App& app, std::string_view device, std::string_view name) {
    if (!Db::valid_identifier(device)) return std::nullopt;
    if (auto state = link_state_setting(app, device, name)) return state;
    Stmt* s = nullptr;
    try {
        // Should a variable have several rows, the earliest by rowid wins, whereas set_setting
        // updates them all.
        s = &app.db.cached(fmt::format("SELECT {} FROM {} WHERE Config_Variable = ?1 ORDER BY rowid LIMIT 1",
                                       Db::ident(device), Db::ident(app.state.tables.routervariables_table)));
    } catch (const DbError&) {
        return std::nullopt;
    }
    std::optional<std::string> value;
    try {
        s->bind(1, name);
        // A missing row and a NULL cell both give nothing; an empty text is still a value.
        if (s->next() && !s->is_null(0)) value = s->text(0);
    } catch (const DbError& e) {
        // The column went away with a reloaded network; other failures are real.
        if ((e.code() & 0xff) != SQLITE_ERROR) throw;
    }
    // Ends the read, so the kept statement does not stay open between calls.
    s->reset();
    return value;
}

bool set_setting(App& app, std::string_view device, std::string_view name, std::string_view value) {
    if (!Db::valid_identifier(device)) return false;
    Stmt* s = nullptr;
    try {
        s = &app.db.cached(fmt::format("UPDATE {} SET {} = ?1 WHERE Config_Variable = ?2",
                                       Db::ident(app.state.tables.routervariables_table), Db::ident(device)));
    } catch (const DbError&) {
        return false;
    }
    bool changed = false;
    try {
        s->bind(1, value);
        s->bind(2, name);
        s->run();
        // Counts matched rows, even when the value stays the same, so false means no such
        // variable: no row is inserted. Read it before another statement on this connection
        // replaces the count.
        changed = sqlite3_changes(app.db.handle()) > 0;
    } catch (const DbError& e) {
        // The column went away with a reloaded network; other failures are real.
        if ((e.code() & 0xff) != SQLITE_ERROR) throw;
    }
    s->reset();
    return changed;
}

}  // namespace velmora
