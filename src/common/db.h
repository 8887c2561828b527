// Database session over the SQLite C API.
//
// One connection per process, opened at start-up and kept for the life of the
// process. Every value goes in as a bound parameter; identifiers that come from
// data (device names used as columns) pass `Db::ident`, which validates and
// quotes them. One statement per prepare.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace velmora {

// A failure of the database. `what()` is plain text for the learner: the
// engine's reason and, for a failing statement, the kind of work it was
// (reading or changing the database); the statement itself is kept apart
// (`statement()`) for the diagnostics on standard error.
class DbError : public std::runtime_error {
public:
    DbError(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
    DbError(int code, const std::string& reason, std::string statement);
    int code() const { return code_; }
    const std::string& statement() const { return statement_; }

private:
    int code_;
    std::string statement_;
};

// What a statement does, in words: "reading the database" for a query,
// "changing the database" for everything else.
std::string statement_operation(std::string_view sql);

// Writes the failing statement of a database error to standard error, under
// `what` (the learner's operation, such as "Load Config"); nothing for other
// errors or an error without a statement.
void log_failed_statement(std::string_view what, const std::exception& e);

// A value bound into a statement or read from a row.
struct Null {};
using Value = std::variant<Null, std::int64_t, double, std::string>;

class Db;

// A prepared statement. Step through rows with next(); read columns by
// ordinal or by name.
class Stmt {
public:
    Stmt(Stmt&& o) noexcept;
    Stmt& operator=(Stmt&& o) noexcept;
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    ~Stmt();

    Stmt& bind(int index, std::int64_t v);  // 1-based, as SQLite counts
    Stmt& bind(int index, int v) { return bind(index, static_cast<std::int64_t>(v)); }
    Stmt& bind(int index, double v);
    Stmt& bind(int index, std::string_view v);
    Stmt& bind(int index, const char* v) { return bind(index, std::string_view(v)); }
    Stmt& bind(int index, const std::string& v) { return bind(index, std::string_view(v)); }
    Stmt& bind(int index, Null);
    // Text that stays unchanged at the same place until the statement is
    // reset: bound without a copy.
    Stmt& bind_unchanged(int index, std::string_view v);
    Stmt& bind(int index, const Value& v);
    Stmt& bind_all(std::initializer_list<Value> values);
    Stmt& bind_all(const std::vector<Value>& values);

    // Advances to the next row; false when there are no more rows.
    bool next();
    // Runs a statement that returns no rows to completion.
    void run();
    void reset();

    int column_count() const;
    std::string column_name(int i) const;
    int column_index(std::string_view name) const;  // -1 when absent
    bool is_null(int i) const;
    std::string text(int i) const;  // "" for NULL
    std::int64_t integer(int i) const;
    double real(int i) const;
    Value value(int i) const;
    std::string text(std::string_view name) const { return text(need(name)); }
    std::int64_t integer(std::string_view name) const { return integer(need(name)); }
    bool is_null(std::string_view name) const { return is_null(need(name)); }
    Value value(std::string_view name) const { return value(need(name)); }

private:
    friend class Db;
    Stmt(Db* db, sqlite3_stmt* s) : db_(db), stmt_(s) {}
    int need(std::string_view name) const;
    Db* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

// Resets a kept statement when the scope ends, so that it never stays open
// between uses, also when a read fails.
struct ResetOnExit {
    Stmt& stmt;
    ~ResetOnExit() { stmt.reset(); }
};

class Db {
public:
    enum class Mode { ReadWrite, ReadWriteCreate, ReadOnly };

    Db();
    explicit Db(const std::string& path, Mode mode = Mode::ReadWrite);
    Db(Db&& o) noexcept;
    Db& operator=(Db&& o) noexcept;
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;
    ~Db();

    void open(const std::string& path, Mode mode = Mode::ReadWrite);
    void close();
    bool is_open() const { return db_ != nullptr; }
    const std::string& path() const { return path_; }

    // Prepares exactly one statement; trailing text other than blanks and
    // one semicolon is refused.
    Stmt prepare(std::string_view sql);
    // A prepared statement kept for the life of the connection, reset and with
    // its bindings cleared: for statements run on every typed line. The
    // reference is valid until the next call of cached() with the same text;
    // do not hold it across such a call.
    Stmt& cached(const std::string& sql);
    // Drops the kept statements (before schema changes that remove columns).
    void clear_cache();

    // Prepares, binds and runs one statement; returns the count of changed rows.
    int exec(std::string_view sql, std::initializer_list<Value> values = {});
    int exec(std::string_view sql, const std::vector<Value>& values);
    // Runs a script of several statements (schema files only; never data).
    void exec_script(const std::string& sql);

    // First column of the first row, or nothing when the query returns no row.
    std::optional<Value> scalar(std::string_view sql, std::initializer_list<Value> values = {});
    std::optional<std::string> scalar_text(std::string_view sql, std::initializer_list<Value> values = {});
    std::optional<std::int64_t> scalar_int(std::string_view sql, std::initializer_list<Value> values = {});

    bool table_exists(std::string_view table);
    std::vector<std::string> column_names(std::string_view table);
    std::int64_t last_insert_rowid() const;

    // True when `name` may stand as an identifier taken from data: letters,
    // digits, '_', '-', blank; 1 to 64 characters; not only blanks.
    static bool valid_identifier(std::string_view name);
    // Validated and quoted identifier; throws DbError for anything else.
    static std::string ident(std::string_view name);

    // Transactions. Nested use goes through savepoints.
    void begin();
    void commit();
    void rollback();
    void savepoint(std::string_view name);
    void release(std::string_view name);
    void rollback_to(std::string_view name);
    bool in_transaction() const;

    // What tells whether the data may have changed since an earlier stamp:
    // the rows this connection wrote (rolled back or not), its rollbacks, its
    // schema changes and the commits of other connections. Equal stamps of
    // one open connection: nothing changed in between.
    struct ChangeStamp {
        std::uint64_t session = 0;  // one number per open()
        std::int64_t changes = 0, rollbacks = 0, data_version = 0, schema_version = 0;
        bool operator==(const ChangeStamp&) const = default;
    };
    ChangeStamp change_stamp();

    // Which tables were written since a mark. A mark taken before reading
    // some tables stands for what was read; written_since then tells whether
    // a table may hold other rows now. Anything the written rows do not
    // account for (a rollback, a schema change, a commit of another
    // connection, a write the engine does not report row by row) counts as
    // a write to every table. Call written_since right after write_mark.
    struct WriteMark {
        std::uint64_t epoch = 0, seq = 0;
        bool operator==(const WriteMark&) const = default;
    };
    WriteMark write_mark();
    bool written_since(const WriteMark& mark, std::string_view table) const;
    // The rowids of the rows of a table written since a mark (inserted,
    // updated or deleted; each once, ascending), as far as the log reaches
    // back; nothing when it cannot tell which rows. Rows that an INSERT OR
    // REPLACE removes for a uniqueness conflict are not listed: ask only
    // about tables without unique keys.
    std::optional<std::vector<std::int64_t>> rows_written_since(const WriteMark& mark, std::string_view table) const;
    struct WriteLog;

    sqlite3* handle() const { return db_; }
    [[noreturn]] void fail(int rc, std::string_view context) const;

private:
    sqlite3* db_ = nullptr;
    std::string path_;
    std::unordered_map<std::string, Stmt> cache_;
    std::uint64_t session_ = 0;
    std::int64_t rollbacks_ = 0;
    std::unique_ptr<WriteLog> writes_;  // where the connection's row hook writes
};

// Runs a unit of work as a transaction (or a savepoint inside an open one):
// committed by commit(), rolled back when destroyed uncommitted.
class Transaction {
public:
    explicit Transaction(Db& db);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();
    void commit();

private:
    Db& db_;
    std::string savepoint_;  // empty for an outer transaction
    bool done_ = false;
};

}  // namespace velmora
