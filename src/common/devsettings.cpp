#include "common/devsettings.h"

#include <fmt/format.h>

#include "common/text.h"

namespace velmora {

bool has_device_column(App& app, std::string_view device) {
    if (!Db::valid_identifier(device)) return false;
    for (const auto& c : app.db.column_names(app.state.tables.routervariables_table))
        if (iequals(c, device)) return true;
    return false;
}

std::optional<std::string> get_setting(App& app, std::string_view device, std::string_view name) {
    if (!has_device_column(app, device)) return std::nullopt;
    Stmt s = app.db.prepare(fmt::format("SELECT {} FROM {} WHERE Config_Variable = ?1 ORDER BY rowid LIMIT 1",
                                        Db::ident(device), Db::ident(app.state.tables.routervariables_table)));
    s.bind(1, name);
    if (!s.next() || s.is_null(0)) return std::nullopt;
    return s.text(0);
}

bool set_setting(App& app, std::string_view device, std::string_view name, std::string_view value) {
    if (!has_device_column(app, device)) return false;
    return app.db.exec(fmt::format("UPDATE {} SET {} = ?1 WHERE Config_Variable = ?2",
                                   Db::ident(app.state.tables.routervariables_table), Db::ident(device)),
                       {std::string(value), std::string(name)}) > 0;
}

}  // namespace velmora
