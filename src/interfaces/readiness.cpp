// Link-layer readiness of ISDN and frame-relay interfaces, decided when the
// learner leaves the interface's configuration mode.
#include <fmt/format.h>

#include "common/devsettings.h"
#include "common/text.h"
#include "interfaces/ifcommon.h"
#include "interfaces/interfaces.h"

namespace velmora {

using namespace ifc;

namespace {

// Null, empty and "Not Set" in any letter case all count as not configured, so callers can pass a
// column or a setting as it comes.
bool is_set(const std::optional<std::string>& v) { return v && !v->empty() && !iequals(*v, "Not Set"); }

// The column name is formatted into the SQL because a parameter can't stand for an identifier, so
// pass fixed names from code. The IS NULL test is needed since NULL <> ?1 is not true in SQL; rows
// that already hold the value are left untouched.
void write_flag(App& app, const char* column, const std::string& int_name, std::int64_t no, bool ready) {
    for (auto v : kViews3)
        run(app,
            fmt::format("UPDATE {0} SET {1} = ?1 WHERE int_name = ?2 AND ref = ?3 AND ({1} IS NULL OR {1} <> ?1)",
                        tbl(app, v), column),
            {static_cast<std::int64_t>(ready ? 1 : 0), int_name, no});
}

// Optional fields keep a database null apart from an empty string.
struct IntDet {
    std::optional<std::string> encap, frame_type, dialer_dest, group, dial_string;
};

// Gives nothing when the current interface has no row; with several, the lowest rowid wins.
std::optional<IntDet> int_det_row(App& app) {
    const auto& st = app.state;
    Stmt& s = app.db.cached(
        R"(SELECT t.encap_short, t.frame_type, t.dailer_dest_ip, t.d_group_num, t.d_string
           FROM int_device d JOIN int_det t ON d."index" = t.ref WHERE d.dev_name = ?1 AND t.int_name = ?2
           ORDER BY t.rowid LIMIT 1)");
    s.bind(1, st.device.current_device).bind(2, st.mode.current_interface);
    std::optional<IntDet> out;
    if (s.next()) {
        auto col = [&](int i) { return s.is_null(i) ? std::optional<std::string>() : std::optional<std::string>(s.text(i)); };
        out = IntDet{col(0), col(1), col(2), col(3), col(4)};
    }
    // The columns are copied into strings before the reset, which frees the cached statement for
    // its next use.
    s.reset();
    return out;
}

}  // namespace

void isdn_l2_state_update(App& app) {
    const auto& st = app.state;
    auto no = dev_no(app, st.device.current_device);
    if (!no) return;
    auto row = int_det_row(app);
    // The row is tested before its fields are read. The encapsulation must match "ppp" exactly,
    // while "permit" matches in any letter case.
    bool ready = is_set(get_setting(app, st.device.current_device, "isdn_switch_type")) && row && row->encap &&
                 *row->encap == "ppp" && is_set(row->dialer_dest) &&
                 iequals(get_setting(app, st.device.current_device, "dlist_type").value_or(""), "permit") &&
                 is_set(row->group) && is_set(row->dial_string);
    // Written when not ready too, so a removed setting clears an earlier 1.
    write_flag(app, "l2_isdn", st.mode.current_interface, *no, ready);
}

void frame_l2_state_update(App& app) {
    const auto& st = app.state;
    auto no = dev_no(app, st.device.current_device);
    if (!no) return;
    std::string name = st.mode.current_interface;
    bool ready = false;
    // On a main interface the encapsulation and type come from int_det, and one map row of any
    // kind is enough.
    if (st.mode.current_prompt == "(config-if)#") {
        auto row = int_det_row(app);
        bool has_map = false;
        if (auto fidx = frame_index(app, st.device.current_device, st.mode.current_interface))
            has_map = integer(app, fmt::format("SELECT 1 FROM {} WHERE ref = ?1 LIMIT 1", tbl(app, "frame_map")), {*fidx})
                          .has_value();
        ready = row && row->encap && *row->encap == "framerelay" && is_set(row->frame_type) && has_map;
    } else if (st.mode.current_prompt == "(config-subif)#") {
        // A subinterface has its own name for the flag, and its encapsulation and type come from
        // its map row instead of int_det.
        name = subinterface_name(st);
        if (auto fidx = frame_index(app, st.device.current_device, st.mode.current_interface)) {
            Stmt& s = app.db.cached(fmt::format(
                "SELECT encap_short, frame_type FROM {} WHERE ref = ?1 AND subint_num = ?2 ORDER BY rowid LIMIT 1",
                tbl(app, "frame_map")));
            s.bind(1, *fidx).bind(2, st.mode.subinterface_number);
            if (s.next())
                ready = !s.is_null(0) && s.text(0) == "framerelay" && !s.is_null(1) && is_set(s.text(1));
            s.reset();
        }
    }
    // In a mode other than these two, ready is still false here and the flag becomes 0.
    write_flag(app, "l2_frame", name, *no, ready);
}

}  // namespace velmora
