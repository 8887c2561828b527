/*
 * Seeds both settings tables from the template, taking the device list from the column names of
 * routervariables_def. The layout is checked before the first insert, so a bad one throws with no
 * row written. Existing rows are not cleared, so a second run would add to them.
 */
#include "networkfiles/defaultlab.h"

#include <stdexcept>

#include <fmt/format.h>

#include "common/text.h"

namespace velmora {

void compile_default_lab_settings(Db& db) {
    auto cols = db.column_names("routervariables_def");
    // One name column plus pairs makes the count odd: two devices give 5 columns, with the working
    // columns at indexes 2 and 4.
    if (cols.size() < 3 || cols.size() % 2 == 0)
        throw std::runtime_error("routervariables_def must have Config_Variable and a pair of columns per device");
    // Each pair is a default column and the working column named after the device.
    std::vector<std::string> devices;
    for (std::size_t k = 2; k < cols.size(); k += 2) {
        devices.push_back(cols[k]);
        if (!db.scalar("SELECT 1 FROM device_def WHERE Device_Name = ?1", {cols[k]}))
            throw std::runtime_error(fmt::format("routervariables_def column {} names no device of device_def", cols[k]));
    }
    std::string names, marks;
    for (std::size_t i = 0; i < cols.size(); ++i) {
        names += i ? "," : "";
        names += Db::ident(cols[i]);
        marks += i ? ",?" : "?";
    }
    Stmt def = db.prepare(fmt::format("INSERT INTO routervariables_def ({}) VALUES ({})", names, marks));
    Stmt loaded = db.prepare("INSERT INTO routervariables (Config_Variable) VALUES (?1)");
    Stmt tpl = db.prepare(R"(SELECT Config_Variable, "default" FROM config_template ORDER BY rowid)");
    while (tpl.next()) {
        std::string name = tpl.text(0);
        Value start = tpl.value(1);
        def.reset();
        def.bind(1, name);
        for (std::size_t d = 0; d < devices.size(); ++d) {
            Value v = iequals(name, "hostname") ? Value{devices[d]} : start;
            // Parameters count from 1 and the first is the setting name, so device 0 fills 2 and
            // 3, device 1 fills 4 and 5.
            def.bind(static_cast<int>(2 + 2 * d), v).bind(static_cast<int>(3 + 2 * d), v);
        }
        def.run();
        loaded.reset();
        loaded.bind(1, name).run();
    }
}

}  // namespace velmora
