/*
 * Wraps a SQLite connection, turns its error codes into DbError exceptions and tracks writes so
 * that callers can tell whether rows they read earlier are still current. Db prepares a Stmt,
 * whose values are bound from index 1 and whose columns are read from index 0 after next() returns
 * true. SQLite's update hook feeds the write log and its rollback hook a counter; write_mark
 * checks both against the connection's own counts, and later questions are answered relative to
 * that mark. Transaction groups changes, nests by savepoints and undoes them unless commit was
 * reached.
 */
#include "common/db.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <utility>

#include <fmt/format.h>

namespace velmora {

// Classifies a statement by its first word after blanks and opening parentheses: " (select 1)"
// yields SELECT and counts as reading. A statement that starts with anything else, a comment
// included, counts as changing.
std::string statement_operation(std::string_view sql) {
    std::size_t i = 0;
    while (i < sql.size() && (sql[i] == ' ' || sql[i] == '\t' || sql[i] == '\r' || sql[i] == '\n' || sql[i] == '(')) ++i;
    std::string word;
    // Clearing bit 0x20 makes an ASCII letter upper case; the loop condition admits nothing but
    // letters.
    while (i < sql.size() && ((sql[i] >= 'a' && sql[i] <= 'z') || (sql[i] >= 'A' && sql[i] <= 'Z')))
        word += static_cast<char>(sql[i++] & ~0x20);
    return word == "SELECT" || word == "WITH" || word == "VALUES" ? "reading the database" : "changing the database";
}

// The message names the kind of operation, not the SQL, which is available from statement() alone.
// The base class is built first, so the text is read before it is moved into the member.
DbError::DbError(int code, const std::string& reason, std::string statement)
    : std::runtime_error(statement.empty() ? reason : fmt::format("{} ({})", reason, statement_operation(statement))),
      code_(code),
      statement_(std::move(statement)) {}

// Errors of other types, and DbErrors without a statement, are passed over silently.
void log_failed_statement(std::string_view what, const std::exception& e) {
    const auto* d = dynamic_cast<const DbError*>(&e);
    if (!d || d->statement().empty()) return;
    fmt::print(stderr, "velmora: {}: {}\n  statement: {}\n", what, d->what(), d->statement());
}

// ---------------------------------------------------------------- Stmt

Stmt::Stmt(Stmt&& o) noexcept : db_(o.db_), stmt_(std::exchange(o.stmt_, nullptr)) {}

Stmt& Stmt::operator=(Stmt&& o) noexcept {
    if (this != &o) {
        // The statement held so far is finalised before it is replaced; the source is left null so
        // that its destructor does not finalise the same handle again.
        if (stmt_) sqlite3_finalize(stmt_);
        db_ = o.db_;
        stmt_ = std::exchange(o.stmt_, nullptr);
    }
    return *this;
}

Stmt::~Stmt() {
    if (stmt_) sqlite3_finalize(stmt_);
}

// As in the other binds, the index starts at 1, an error throws through fail, and the returned
// reference allows chaining.
Stmt& Stmt::bind(int index, std::int64_t v) {
    int rc = sqlite3_bind_int64(stmt_, index, v);
    if (rc != SQLITE_OK) db_->fail(rc, sqlite3_sql(stmt_));
    return *this;
}

Stmt& Stmt::bind(int index, double v) {
    int rc = sqlite3_bind_double(stmt_, index, v);
    if (rc != SQLITE_OK) db_->fail(rc, sqlite3_sql(stmt_));
    return *this;
}

Stmt& Stmt::bind(int index, std::string_view v) {
    // SQLITE_TRANSIENT has SQLite copy the bytes, so the view may end right after the call. A view
    // whose data pointer is null binds NULL, not an empty text.
    int rc = sqlite3_bind_text64(stmt_, index, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (rc != SQLITE_OK) db_->fail(rc, sqlite3_sql(stmt_));
    return *this;
}

// Binds without copying: the bytes must stay alive and unchanged until the parameter is bound anew
// or the statement is finalised.
Stmt& Stmt::bind_unchanged(int index, std::string_view v) {
    int rc = sqlite3_bind_text64(stmt_, index, v.data(), v.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (rc != SQLITE_OK) db_->fail(rc, "bind");
    return *this;
}

Stmt& Stmt::bind(int index, Null) {
    int rc = sqlite3_bind_null(stmt_, index);
    if (rc != SQLITE_OK) db_->fail(rc, sqlite3_sql(stmt_));
    return *this;
}

Stmt& Stmt::bind(int index, const Value& v) {
    // Calls the overload for the alternative the value holds.
    std::visit([&](const auto& x) { bind(index, x); }, v);
    return *this;
}

// The first value goes to parameter 1. Parameters beyond the list keep what they had, NULL in a
// fresh statement, and a surplus value throws.
Stmt& Stmt::bind_all(std::initializer_list<Value> values) {
    int i = 1;
    for (const auto& v : values) bind(i++, v);
    return *this;
}

Stmt& Stmt::bind_all(const std::vector<Value>& values) {
    int i = 1;
    for (const auto& v : values) bind(i++, v);
    return *this;
}

// True means a row is ready for the column readers, false that the statement has finished. fail
// throws, so the error path needs no return value.
bool Stmt::next() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    db_->fail(rc, sqlite3_sql(stmt_));
}

void Stmt::run() {
    // Rows are discarded, but the statement has to be stepped to its end to take full effect.
    while (next()) {
    }
}

void Stmt::reset() {
    // The result is ignored because it repeats the error of the last step, which next() has
    // already thrown.
    sqlite3_reset(stmt_);
    // sqlite3_reset keeps the bound values; without this a reused statement would carry over those
    // of its previous use.
    sqlite3_clear_bindings(stmt_);
}

int Stmt::column_count() const { return sqlite3_column_count(stmt_); }

std::string Stmt::column_name(int i) const {
    const char* n = sqlite3_column_name(stmt_, i);
    return n ? n : "";
}

// Ignores the case of ASCII letters. With duplicate names the first column wins, and -1 means
// there is none.
int Stmt::column_index(std::string_view name) const {
    int n = column_count();
    for (int i = 0; i < n; ++i) {
        const char* c = sqlite3_column_name(stmt_, i);
        if (!c) continue;
        std::string_view cv(c);
        if (cv.size() != name.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < cv.size() && same; ++k) {
            char a = cv[k], b = name[k];
            if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
            if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
            same = a == b;
        }
        if (same) return i;
    }
    return -1;
}

// For callers that cannot go on without the column: it throws where column_index returns -1.
int Stmt::need(std::string_view name) const {
    int i = column_index(name);
    if (i < 0) throw DbError(SQLITE_ERROR, fmt::format("no column {} in result", name));
    return i;
}

bool Stmt::is_null(int i) const { return sqlite3_column_type(stmt_, i) == SQLITE_NULL; }

std::string Stmt::text(int i) const {
    // The text is fetched before its length, since the fetch may convert the value and the byte
    // count must be that of the converted form. NULL comes back as an empty string; is_null tells
    // the two apart.
    const unsigned char* t = sqlite3_column_text(stmt_, i);
    if (!t) return {};
    return std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i)));
}

std::int64_t Stmt::integer(int i) const { return sqlite3_column_int64(stmt_, i); }

double Stmt::real(int i) const { return sqlite3_column_double(stmt_, i); }

Value Stmt::value(int i) const {
    // The type is read before the value, because a conversion by a column reader may change what
    // SQLite reports. Blobs take the default branch and are read as text.
    switch (sqlite3_column_type(stmt_, i)) {
        case SQLITE_INTEGER: return integer(i);
        case SQLITE_FLOAT: return real(i);
        case SQLITE_NULL: return Null{};
        default: return text(i);
    }
}

// ---------------------------------------------------------------- Db

namespace {

// Counts every rollback of a transaction into `counter`: a ROLLBACK and the
// rollback SQLite does by itself when a statement fails with a full disk, an
// I/O error, no memory or a busy database. Either way rows read since the
// last change stamp may be gone.
void count_rollbacks(sqlite3* db, std::int64_t* counter) {
    // SQLite keeps the address of the counter, so the hook has to be set again whenever the
    // counter moves with its Db.
    if (db) sqlite3_rollback_hook(db, [](void* c) { ++*static_cast<std::int64_t*>(c); }, counter);
}

}  // namespace

// The tables written, each with the number of its last write, and what the
// counts of the connection stood at when a mark was last taken.
struct Db::WriteLog {
    std::uint64_t seq = 0;     // writes seen row by row
    std::uint64_t epoch = 0;   // changes the rows do not account for
    std::unordered_map<std::string, std::uint64_t> last_write;  // lower-case table name -> seq
    // The table written last, to spare the lookup on runs of rows of one table.
    std::string last_name;
    // Points into last_write. An unordered_map keeps its elements in place when it grows, and no
    // entry is erased, so the pointer stays valid.
    std::uint64_t* last_slot = nullptr;
    ChangeStamp seen;
    // Value of seq when seen was taken; the difference to seq is the number of rows logged since.
    std::uint64_t seq_seen = 0;
    // The latest rows written, in order: which table (its number in
    // `table_numbers`) and rowid. Only writes after `rows_from` are listed.
    struct Row {
        std::uint64_t seq;
        int table;
        std::int64_t rowid;
    };
    // Upper limit for rows; the write that finds the list full empties it first.
    static constexpr std::size_t kRowsKept = 4096;
    std::vector<Row> rows;
    std::uint64_t rows_from = 0;
    std::unordered_map<std::string, int> table_numbers;
    int last_number = -1;

    void note(const char* table, std::int64_t rowid) {
        // Numbers rise by one per row written, which keeps rows sorted by seq for the binary
        // search in rows_written_since.
        ++seq;
        if (!last_slot || !table_equal(last_name, table)) {
            std::string key(table);
            for (char& c : key)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            last_slot = &last_write[key];
            // A known table keeps its number; a new one gets the current count, so the numbers run
            // 0, 1, 2 and so on.
            last_number = table_numbers.try_emplace(key, static_cast<int>(table_numbers.size())).first->second;
            last_name = std::move(key);
        }
        *last_slot = seq;
        if (rows.size() == kRowsKept) {
            // A bulk write: who asks after it reads the tables whole.
            rows.clear();
            // The write being noted is still listed. When write 4097 empties a full list,
            // rows_from becomes 4096: a mark at 4096 can still be answered, one at 4095 cannot.
            rows_from = seq - 1;
        }
        rows.push_back(Row{seq, last_number, rowid});
    }
    // The first name must already be in lower case; just the second is folded, without building a
    // string for each row.
    static bool table_equal(const std::string& lower, const char* table) {
        std::size_t i = 0;
        for (; table[i]; ++i) {
            char c = table[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (i >= lower.size() || lower[i] != c) return false;
        }
        return i == lower.size();
    }
};

namespace {

// Notes each row written to a table (inserted, updated or deleted) in the log.
void log_writes(sqlite3* db, Db::WriteLog* log) {
    // The log lives on the heap behind a unique_ptr, so its address survives a move of the Db and
    // this hook, unlike the rollback hook, need not be set again.
    if (db)
        sqlite3_update_hook(
            db,
            [](void* l, int, const char*, const char* table, sqlite3_int64 rowid) {
                static_cast<Db::WriteLog*>(l)->note(table, rowid);
            },
            log);
}

}  // namespace

Db::Db() = default;
Db::Db(const std::string& path, Mode mode) { open(path, mode); }

Db::Db(Db&& o) noexcept
    : db_(std::exchange(o.db_, nullptr)),
      path_(std::move(o.path_)),
      cache_(std::move(o.cache_)),
      session_(std::exchange(o.session_, 0)),
      rollbacks_(o.rollbacks_),
      writes_(std::move(o.writes_)) {
    // Cached statements report errors through their Db pointer, which would otherwise still lead
    // to the moved-from object.
    for (auto& [sql, st] : cache_) st.db_ = this;
    // Directs the hook to the counter of this object instead of the one in the source.
    count_rollbacks(db_, &rollbacks_);
}

Db& Db::operator=(Db&& o) noexcept {
    if (this != &o) {
        // Finalises the cached statements and closes the old connection before its handle is
        // overwritten.
        close();
        db_ = std::exchange(o.db_, nullptr);
        path_ = std::move(o.path_);
        cache_ = std::move(o.cache_);
        session_ = std::exchange(o.session_, 0);
        rollbacks_ = o.rollbacks_;
        writes_ = std::move(o.writes_);
        for (auto& [sql, st] : cache_) st.db_ = this;
        count_rollbacks(db_, &rollbacks_);
    }
    return *this;
}

Db::~Db() { close(); }

// An open connection is closed first, so after a failed open the Db is closed and not back on the
// old file.
void Db::open(const std::string& path, Mode mode) {
    close();
    // No memory statistics are read: SQLite need not count (and lock) on
    // every allocation. Set once, before SQLite starts.
    static const bool no_memory_statistics = [] { return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK; }();
    (void)no_memory_statistics;
    // A connection belongs to one thread: SQLite need not lock around each call.
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (mode) {
        case Mode::ReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
        case Mode::ReadWriteCreate: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
        case Mode::ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
    }
    sqlite3* h = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &h, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails. It holds the message, which
        // must be read before the handle is closed.
        std::string msg = h ? sqlite3_errmsg(h) : sqlite3_errstr(rc);
        if (h) sqlite3_close(h);
        throw DbError(rc, fmt::format("cannot open {}: {}", path, msg));
    }
    // Makes the codes in DbError specific, such as a unique violation instead of a constraint
    // failure in general.
    sqlite3_extended_result_codes(h, 1);
    db_ = h;
    path_ = path;
    static std::atomic<std::uint64_t> sessions{0};
    // Numbers start at 1 and are not reused within the process; a moved-from Db goes back to 0.
    session_ = ++sessions;
    count_rollbacks(db_, &rollbacks_);
    // A new log for the new connection: marks of the old one tell nothing
    // here (the session in the stamp differs, so the first mark counts as a
    // change of everything).
    auto log = std::make_unique<WriteLog>();
    // One above the old log's epoch, so no mark taken on the previous connection can match.
    if (writes_) log->epoch = writes_->epoch + 1;
    writes_ = std::move(log);
    log_writes(db_, writes_.get());
}

void Db::close() {
    // The cached statements are finalised before the connection closes. writes_ is left in place,
    // since open reads its epoch.
    cache_.clear();
    if (db_) {
        // The v2 form tolerates statements still held by callers: the connection is freed once the
        // last of them is finalised.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

void Db::fail(int rc, std::string_view context) const {
    // The message belongs to the latest call on the connection, so it has to be read before
    // another one is made.
    std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    throw DbError(rc, msg, std::string(context));
}

Stmt Db::prepare(std::string_view sql) {
    if (!db_) throw DbError(SQLITE_MISUSE, "database is not open");
    sqlite3_stmt* s = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), 0, &s, &tail);
    if (rc != SQLITE_OK) fail(rc, sql);
    // Wrapped before the checks below, so that a throw there finalises the handle.
    Stmt st(this, s);
    // Text made of blanks or comments alone prepares without an error but yields no statement.
    if (!s) throw DbError(SQLITE_MISUSE, "empty statement", std::string(sql));
    if (tail) {
        std::string_view rest(tail, static_cast<std::size_t>(sql.data() + sql.size() - tail));
        // Blanks and semicolons may follow the statement: "SELECT 1; " passes, "SELECT 1; SELECT
        // 2" throws at the second S. A trailing comment is refused as well.
        for (char c : rest) {
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != ';')
                throw DbError(SQLITE_MISUSE, "more than one statement", std::string(sql));
        }
    }
    return st;
}

// Returns the one shared statement for this exact text, reset and with its bindings cleared.
// Asking for the same text again while its rows are still being read restarts it under the first
// reader. The reference ends with clear_cache or close.
Stmt& Db::cached(const std::string& sql) {
    auto it = cache_.find(sql);
    if (it == cache_.end()) it = cache_.emplace(sql, prepare(sql)).first;
    it->second.reset();
    return it->second;
}

void Db::clear_cache() { cache_.clear(); }

// Returns the rows changed by the most recent INSERT, UPDATE or DELETE; a statement of another
// kind leaves SQLite's count at its earlier value.
int Db::exec(std::string_view sql, std::initializer_list<Value> values) {
    Stmt s = prepare(sql);
    s.bind_all(values);
    s.run();
    return sqlite3_changes(db_);
}

int Db::exec(std::string_view sql, const std::vector<Value>& values) {
    Stmt s = prepare(sql);
    s.bind_all(values);
    s.run();
    return sqlite3_changes(db_);
}

// Runs several statements in sequence and stops at the first error. Those before it stay in effect
// unless a transaction around them is rolled back.
void Db::exec_script(const std::string& sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        std::string msg = err ? err : sqlite3_errstr(rc);
        // The message was allocated by SQLite and is copied above before being freed here.
        sqlite3_free(err);
        throw DbError(rc, msg);
    }
}

std::optional<Value> Db::scalar(std::string_view sql, std::initializer_list<Value> values) {
    Stmt s = prepare(sql);
    s.bind_all(values);
    // No row gives nullopt, while a NULL in the first column comes back as a Null value.
    // scalar_text and scalar_int return nullopt for both.
    if (!s.next()) return std::nullopt;
    return s.value(0);
}

std::optional<std::string> Db::scalar_text(std::string_view sql, std::initializer_list<Value> values) {
    Stmt s = prepare(sql);
    s.bind_all(values);
    if (!s.next() || s.is_null(0)) return std::nullopt;
    return s.text(0);
}

std::optional<std::int64_t> Db::scalar_int(std::string_view sql, std::initializer_list<Value> values) {
    Stmt s = prepare(sql);
    s.bind_all(values);
    if (!s.next() || s.is_null(0)) return std::nullopt;
    return s.integer(0);
}

// Views do not count as tables here, and letter case is ignored.
bool Db::table_exists(std::string_view table) {
    return scalar("SELECT 1 FROM sqlite_schema WHERE type='table' AND name=?1 COLLATE NOCASE",
                  {std::string(table)})
        .has_value();
}

std::vector<std::string> Db::column_names(std::string_view table) {
    std::vector<std::string> out;
    Stmt s = prepare("SELECT name FROM pragma_table_info(?1) ORDER BY cid");
    s.bind(1, table);
    while (s.next()) out.push_back(s.text(0));
    return out;
}

std::int64_t Db::last_insert_rowid() const { return sqlite3_last_insert_rowid(db_); }

// Accepts 1 to 64 ASCII letters, digits, underscores, hyphens and blanks, at least one of them not
// a blank.
bool Db::valid_identifier(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    bool any = false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == ' ';
        if (!ok) return false;
        if (c != ' ') any = true;
    }
    return any;
}

std::string Db::ident(std::string_view name) {
    if (!valid_identifier(name))
        throw DbError(SQLITE_MISUSE, fmt::format("not a plain name: \"{}\"", name));
    std::string out;
    out.reserve(name.size() + 2);
    // valid_identifier admits no quote characters, so the name can be enclosed without doubling
    // any.
    out += '"';
    out += name;
    out += '"';
    return out;
}

// IMMEDIATE takes the write lock at the start, so a busy database shows up here and not at the
// first write inside the transaction.
void Db::begin() { exec("BEGIN IMMEDIATE"); }
void Db::commit() { exec("COMMIT"); }
void Db::rollback() {
    // Nothing open: SQLite has rolled the transaction back itself (and the
    // rollback hook counted it).
    if (!in_transaction()) return;
    exec("ROLLBACK");
}
// Outside a transaction this also starts one, and releasing that outermost savepoint commits it.
void Db::savepoint(std::string_view name) { exec(fmt::format("SAVEPOINT {}", ident(name))); }
void Db::release(std::string_view name) { exec(fmt::format("RELEASE {}", ident(name))); }
void Db::rollback_to(std::string_view name) {
    // A rollback to a savepoint ends no transaction: the hook is not called.
    ++rollbacks_;
    // ROLLBACK TO undoes the changes but leaves the savepoint open; the release after it removes
    // it and, if it was the outermost, ends the transaction.
    exec(fmt::format("ROLLBACK TO {}", ident(name)));
    release(name);
}
// Combines what can reveal a change: rows changed by this connection, its rollbacks, commits by
// other connections (data_version) and changes of the schema. A closed Db returns the default
// stamp.
Db::ChangeStamp Db::change_stamp() {
    ChangeStamp stamp;
    if (!db_) return stamp;
    stamp.session = session_;
    stamp.changes = sqlite3_total_changes64(db_);
    stamp.rollbacks = rollbacks_;
    Stmt& s = cached("SELECT * FROM pragma_data_version, pragma_schema_version");
    if (s.next()) {
        stamp.data_version = s.integer(0);
        stamp.schema_version = s.integer(1);
    }
    // Ends the read at once, so the cached statement does not hold a read transaction open.
    s.reset();
    return stamp;
}

Db::WriteMark Db::write_mark() {
    if (!db_ || !writes_) return {};
    WriteLog& w = *writes_;
    const ChangeStamp now = change_stamp();
    const ChangeStamp& was = w.seen;
    // The logged rows explain the change when SQLite's count rose by the same number: from 10 to
    // 13 with seq from 5 to 8 is 3 on both sides. A rise to 20 would leave 7 changes unlogged, as
    // when a whole table is emptied without calling the update hook, and the new epoch then
    // outdates all earlier marks.
    const bool explained = now.session == was.session && now.rollbacks == was.rollbacks &&
                           now.data_version == was.data_version && now.schema_version == was.schema_version &&
                           now.changes - was.changes == static_cast<std::int64_t>(w.seq - w.seq_seen);
    if (!explained) ++w.epoch;
    w.seen = now;
    w.seq_seen = w.seq;
    return {w.epoch, w.seq};
}

// Answers true whenever it cannot tell. The epoch moves in write_mark, not here, so a rollback or
// a write by another connection shows up after a newer mark has been taken.
bool Db::written_since(const WriteMark& mark, std::string_view table) const {
    if (!writes_) return true;
    const WriteLog& w = *writes_;
    if (mark.epoch != w.epoch) return true;
    if (mark.seq == w.seq) return false;
    std::string key(table);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    auto it = w.last_write.find(key);
    return it != w.last_write.end() && it->second > mark.seq;
}

// nullopt means the rows cannot be named and the table has to be read whole; an empty list means
// that no logged write touched it.
std::optional<std::vector<std::int64_t>> Db::rows_written_since(const WriteMark& mark, std::string_view table) const {
    if (!writes_) return std::nullopt;
    const WriteLog& w = *writes_;
    if (mark.epoch != w.epoch || mark.seq < w.rows_from) return std::nullopt;
    std::vector<std::int64_t> out;
    if (mark.seq == w.seq) return out;
    std::string key(table);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    auto number = w.table_numbers.find(key);
    if (number == w.table_numbers.end()) return out;
    // Finds the first write after the mark: for a mark at 7 that is the entry with seq 8.
    auto first = std::lower_bound(w.rows.begin(), w.rows.end(), mark.seq + 1,
                                  [](const WriteLog::Row& r, std::uint64_t seq) { return r.seq < seq; });
    for (auto it = first; it != w.rows.end(); ++it)
        if (it->table == number->second) out.push_back(it->rowid);
    std::sort(out.begin(), out.end());
    // A row written several times is reported once, in ascending order. Rowids of deleted rows are
    // included, so a caller may find no row for one.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// SQLite switches autocommit off while a transaction is open, whether begun by BEGIN or by a
// savepoint.
bool Db::in_transaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Db& db) : db_(db) {
    // BEGIN cannot be nested, so inside an open transaction a savepoint takes its place. The
    // counter gives each one a name of its own within the process.
    if (db_.in_transaction()) {
        static std::atomic<unsigned> counter{0};
        savepoint_ = fmt::format("sp{}", ++counter);
        db_.savepoint(savepoint_);
    } else {
        db_.begin();
    }
}

void Transaction::commit() {
    if (done_) return;
    if (savepoint_.empty())
        db_.commit();
    else
        db_.release(savepoint_);
    // Set after the call has succeeded: if it throws, the destructor still rolls back. A second
    // commit does nothing.
    done_ = true;
}

Transaction::~Transaction() {
    if (done_) return;
    try {
        // An empty name marks the object that began the transaction; a nested one undoes just its
        // own part.
        if (savepoint_.empty())
            db_.rollback();
        else
            db_.rollback_to(savepoint_);
    } catch (...) {
        // A failed rollback leaves SQLite to undo the transaction itself.
    }
}

}  // namespace velmora
