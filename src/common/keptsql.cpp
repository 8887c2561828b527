/*
 * Each query takes the statement kept under its SQL text, binds the values, steps it and resets it
 * for the next call with the same text. Values belong in the bindings, since every different text
 * asks for another statement.
 */
#include "common/keptsql.h"

namespace velmora::kept {

std::string tbl(const App& app, std::string_view base) { return Db::ident(app.state.tables.current(base)); }

void run(App& app, const std::string& sql, std::initializer_list<Value> values) {
    Stmt& s = app.db.cached(sql);
    s.bind_all(values);
    s.run();
    s.reset();
}

std::optional<std::string> text(App& app, const std::string& sql, std::initializer_list<Value> values) {
    Stmt& s = app.db.cached(sql);
    s.bind_all(values);
    std::optional<std::string> out;
    // Read before the reset, which gives up the row.
    if (s.next() && !s.is_null(0)) out = s.text(0);
    s.reset();
    return out;
}

std::optional<std::int64_t> integer(App& app, const std::string& sql, std::initializer_list<Value> values) {
    Stmt& s = app.db.cached(sql);
    s.bind_all(values);
    std::optional<std::int64_t> out;
    if (s.next() && !s.is_null(0)) out = s.integer(0);
    s.reset();
    return out;
}

}  // namespace velmora::kept
