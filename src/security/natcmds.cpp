// NAT configuration: interface marks, static and overload pairs, pools and
// their list bindings, and the removals.
#include <cctype>
#include <string_view>

#include <fmt/format.h>

#include "security/acl.h"
#include "security/aclinternal.h"
#include "security/acl_address.h"
#include "common/text.h"

namespace velmora::acl {

namespace {

constexpr const char* kGlobalConfig = "(config)#";

void set_nat_status(App& app, int dev_no, int status) {
    app.db.exec(fmt::format("UPDATE {} SET nat_status = ?1 WHERE dev_no = ?2", Db::ident(app.state.tables.nat_dev_table)),
                {status, dev_no});
}

// After a removal translation stays on while the device keeps a pair or a pool.
void settle_nat_status(App& app, int dev_no) {
    const bool pairs = app.db
                           .scalar_int(fmt::format("SELECT 1 FROM {} WHERE ref = ?1 LIMIT 1",
                                                   Db::ident(app.state.tables.nat_inout_table)),
                                       {dev_no})
                           .has_value();
    const bool pools = app.db.scalar_int("SELECT 1 FROM nat_pool WHERE dev_ref = ?1 LIMIT 1", {dev_no}).has_value();
    set_nat_status(app, dev_no, pairs || pools ? 1 : 0);
}

// The address of the first entry of standard list `list` on the device; "" when none.
std::string first_list_address(App& app, const std::string& list, int dev_no) {
    auto n = number_in(list, 1, 99);
    if (!n) return {};
    return app.db
        .scalar_text("SELECT ip FROM access_list WHERE accesslist_num = ?1 AND ref_devce = ?2 ORDER BY rowid LIMIT 1",
                     {*n, dev_no})
        .value_or("");
}

// The address of an interface of the console's device; "" when none.
std::string interface_address(App& app, const std::string& int_name) {
    const auto& t = app.state.tables;
    return app.db
        .scalar_text(fmt::format("SELECT i.ip FROM {} AS i JOIN {} AS d ON d.dev_no = i.ref WHERE d.dev_name = ?1 AND "
                                 "i.int_name = ?2 ORDER BY i.rowid LIMIT 1",
                                 Db::ident(t.route_ip_table), Db::ident(t.rout_dev_table)),
                     {console_device(app.state), int_name})
        .value_or("");
}

// The binding of ip nat inside source list N interface NAME overload: a pool
// row named "interface NAME" (no typed pool name holds a blank), whose
// addresses are the interface's own when the path search reads them.
std::string overload_binding_name(const std::string& int_name) { return "interface " + to_lower(int_name); }

// An interface word of a no ip nat line ("serial0", "s0"): its type
// abbreviation written out, as the add form's keyword gives it.
std::string interface_word(const std::string& word) {
    std::size_t n = 0;
    while (n < word.size() && std::isalpha(static_cast<unsigned char>(word[n]))) ++n;
    const std::string type = to_lower(word.substr(0, n));
    for (const char* full : {"serial", "ethernet"})
        if (n > 0 && std::string_view(full).substr(0, n) == type) return full + word.substr(n);
    return word;
}

void insert_pair(App& app, int dev_no, bool inside, const std::string& local, const std::string& global) {
    // A pair fills its own two columns; the other two stay empty.
    app.db.exec(fmt::format("INSERT INTO {} (ref, inside_local, inside_global, outside_local, outside_global) "
                            "VALUES (?1, ?2, ?3, ?4, ?5)",
                            Db::ident(app.state.tables.nat_inout_table)),
                {dev_no, inside ? local : std::string(), inside ? global : std::string(), inside ? std::string() : local,
                 inside ? std::string() : global});
}

}  // namespace

void note_translation(SimState& st, const std::string& router, const std::string& binding, const std::string& inside_local,
                      const std::string& inside_global) {
    for (const auto& t : st.net.nat_translations)
        if (t.router == router && t.binding == binding && t.inside_local == inside_local &&
            t.inside_global == inside_global)
            return;
    st.net.nat_translations.push_back({router, binding, inside_local, inside_global});
}

void forget_translations(SimState& st, const std::string& router, const std::string& binding) {
    auto& all = st.net.nat_translations;
    std::erase_if(all, [&](const auto& t) { return to_lower(t.router) == to_lower(router) && t.binding == binding; });
}

void cmd_ip_nat(App& app, const LineWords& words, const std::string& interface_name) {
    const Words ws(words);
    const std::string& word2 = words.expanded[2];
    if (current_prompt(app.state) != kGlobalConfig) {
        auto dev = rout_dev_no(app);
        if (!dev || interface_name.empty()) return;
        if (word2 != "inside" && word2 != "outside") return;
        set_interface_column(app, *dev, interface_name, "nat_inside_int", word2 == "inside" ? 1 : 0);
        set_interface_column(app, *dev, interface_name, "nat_outside_int", word2 == "outside" ? 1 : 0);
        return;
    }
    auto dev = nat_dev_no(app);
    if (!dev) return;
    std::string local, global;
    if (ws.W(5) == "static") {
        local = ws.w(6), global = ws.w(7);
    } else if (ws.W(5) == "list" && ws.W(10) == "overload") {
        // Every host the list permits leaves through the interface's address.
        auto list = number_in(ws.w(6), 1, 99);
        const std::string name = overload_binding_name(ws.W(8) + ws.w(9));
        if (list && word2 == "inside" &&
            app.db.exec("UPDATE nat_pool SET accesslist_num = ?1 WHERE pool_name = ?2 AND dev_ref = ?3",
                        {*list, name, *dev}) == 0)
            app.db.exec("INSERT INTO nat_pool (pool_name, accesslist_num, dev_ref) VALUES (?1, ?2, ?3)",
                        {name, *list, *dev});
    }
    if ((word2 == "inside" || word2 == "outside") && is_ipv4(local) && is_ipv4(global))
        insert_pair(app, *dev, word2 == "inside", local, global);
    set_nat_status(app, *dev, 1);
}

void cmd_ip_nat_pool(App& app, const LineWords& words) {
    const Words ws(words);
    const std::string &word2 = words.expanded[2], &word6 = words.expanded[6];
    auto dev = nat_dev_no(app);
    if (!dev) return;
    if (word6 == "pool") {
        // ip nat inside|outside source list N pool NAME
        const std::string& name = ws.w(8);
        auto list = number_in(ws.w(6), 1, 99);
        if (!name.empty() && list) {
            if (app.db.exec("UPDATE nat_pool SET accesslist_num = ?1 WHERE pool_name = ?2 AND dev_ref = ?3",
                            {*list, name, *dev}) == 0)
                app.db.exec("INSERT INTO nat_pool (pool_name, accesslist_num, dev_ref) VALUES (?1, ?2, ?3)",
                            {name, *list, *dev});
        }
    } else if (word2 == "pool") {
        // ip nat pool NAME START END netmask MASK
        const std::string &name = ws.w(4), &start = ws.w(5), &end = ws.w(6), &mask = ws.w(8);
        if (!name.empty() && is_ipv4(start) && is_ipv4(end) && is_ipv4(mask)) {
            if (app.db.exec("UPDATE nat_pool SET beg_in_global = ?1, end_in_global = ?2, subnet_mask = ?3 "
                            "WHERE pool_name = ?4 AND dev_ref = ?5",
                            {start, end, mask, name, *dev}) == 0)
                app.db.exec("INSERT INTO nat_pool (pool_name, beg_in_global, end_in_global, subnet_mask, dev_ref) "
                            "VALUES (?1, ?2, ?3, ?4, ?5)",
                            {name, start, end, mask, *dev});
        }
    }
    set_nat_status(app, *dev, 1);
}

void cmd_no_ip_nat_static(App& app, const LineWords& words, const std::string& interface_name) {
    const Words ws(words);
    const std::string& word3 = words.expanded[3];
    if (current_prompt(app.state) != kGlobalConfig) {
        // no ip nat inside|outside on an interface takes its mark off.
        auto dev = rout_dev_no(app);
        if (!dev || interface_name.empty()) return;
        if (word3 == "inside") set_interface_column(app, *dev, interface_name, "nat_inside_int", 0);
        if (word3 == "outside") set_interface_column(app, *dev, interface_name, "nat_outside_int", 0);
        return;
    }
    auto dev = nat_dev_no(app);
    if (!dev) return;
    const std::string table = Db::ident(app.state.tables.nat_inout_table);
    if (ws.W(6) == "static" && (word3 == "inside" || word3 == "outside")) {
        // Every pair of the device with that local address goes.
        app.db.exec(fmt::format("DELETE FROM {} WHERE ref = ?1 AND {} = ?2", table,
                                word3 == "inside" ? "inside_local" : "outside_local"),
                    {*dev, ws.w(7)});
    } else if (ws.W(6) == "list" && ws.W(10) == "overload" && word3 == "inside") {
        // The binding the overload line made, with the translations made
        // through it; a pair an older file holds for it (the list's first
        // address and the interface's address) goes too.
        const std::string int_name = interface_word(ws.w(9));
        const std::string name = overload_binding_name(int_name);
        if (auto list = number_in(ws.w(7), 1, 99)) {
            app.db.exec("DELETE FROM nat_pool WHERE pool_name = ?1 AND dev_ref = ?2 AND accesslist_num = ?3",
                        {name, *dev, *list});
            forget_translations(app.state, console_device(app.state), name);
        }
        const std::string local = first_list_address(app, ws.w(7), *dev);
        const std::string global = interface_address(app, to_lower(int_name));
        if (!local.empty() && !global.empty())
            app.db.exec(fmt::format("DELETE FROM {} WHERE ref = ?1 AND inside_local = ?2 AND inside_global = ?3", table),
                        {*dev, local, global});
    }
    settle_nat_status(app, *dev);
}

void cmd_no_ip_nat_pool(App& app, const LineWords& words) {
    const Words ws(words);
    const std::string& word7 = words.expanded[7];
    auto dev = nat_dev_no(app);
    if (!dev) return;
    if (word7 == "pool") {
        // no ip nat inside source list N pool NAME: only the binding goes.
        auto list = number_in(ws.w(7), 1, 99);
        forget_translations(app.state, console_device(app.state), ws.w(9));
        if (list)
            app.db.exec("UPDATE nat_pool SET accesslist_num = NULL WHERE pool_name = ?1 AND dev_ref = ?2 AND "
                        "accesslist_num = ?3",
                        {ws.w(9), *dev, *list});
    } else {
        forget_translations(app.state, console_device(app.state), ws.w(5));
        app.db.exec("DELETE FROM nat_pool WHERE pool_name = ?1 AND dev_ref = ?2", {ws.w(5), *dev});
    }
    settle_nat_status(app, *dev);
}

}  // namespace velmora::acl
