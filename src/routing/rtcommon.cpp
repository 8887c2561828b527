/*
 * Small helpers for queries, addresses and text that routing commands share. The query helpers go
 * through the statements kept by the database, and as_unit wraps a command's writes in one
 * transaction.
 */
#include "routing/rtcommon.h"

#include <fmt/format.h>

#include "common/devsettings.h"
#include "common/ipv4.h"
#include "common/text.h"

namespace velmora::rt {

Rows rows(App& app, const std::string& sql, std::initializer_list<Value> values) {
    Stmt& s = app.db.cached(sql);
    s.bind_all(values);
    Rows out;
    const int n = s.column_count();
    while (s.next()) {
        std::vector<std::string> r;
        r.reserve(static_cast<std::size_t>(n));
        // NULL and an empty text come out alike, so callers cannot tell them apart.
        for (int i = 0; i < n; ++i) r.push_back(s.is_null(i) ? std::string() : s.text(i));
        out.push_back(std::move(r));
    }
    s.reset();
    return out;
}

std::optional<std::int64_t> dev_no(App& app, const std::string& device, std::string_view device_table) {
    // The table name is formatted in because a parameter can stand only for a value; with
    // duplicate names the lowest rowid wins.
    return integer(app,
                   fmt::format("SELECT dev_no FROM {} WHERE dev_name = ?1 ORDER BY rowid LIMIT 1", tbl(app, device_table)),
                   {device});
}

std::optional<std::array<int, 4>> octets(std::string_view address) {
    auto v = parse_ipv4(address);
    if (!v) return std::nullopt;
    std::array<int, 4> out{};
    const auto o = ipv4_octets(*v);
    for (std::size_t k = 0; k < 4; ++k) out[k] = static_cast<int>(o[k]);
    return out;
}

std::optional<int> router_id_compare(std::string_view a, std::string_view b) {
    auto x = joined_parts(a);
    auto y = joined_parts(b);
    if (!x || !y) return std::nullopt;
    int c = x->compare(*y);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int rip_version_of(App& app, std::string_view device) {
    const auto v = get_setting(app, device, "rip_version");
    if (!v) return 0;
    const std::string_view t = trim(*v);
    return t == "1" ? 1 : t == "2" ? 2 : 0;
}

std::string pad(std::string_view value, std::size_t width) {
    std::string out(value);
    if (out.size() < width) out.append(width - out.size(), ' ');
    return out;
}

bool icontains(std::string_view text, std::string_view part) {
    return to_lower(text).find(to_lower(part)) != std::string::npos;
}

void as_unit(App& app, const std::function<void()>& work) {
    Transaction t(app.db);
    work();
    // An exception from work() skips this commit and passes on to the caller.
    t.commit();
}

}  // namespace velmora::rt
