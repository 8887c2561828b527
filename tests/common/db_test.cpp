/*
 * Exercises the SQLite wrapper through its public calls: typed binding, row reading, identifier
 * quoting, nested transactions, error texts and the log of writes. Most tests start from a fresh
 * in-memory database with one table, so they share no rows. Two tests need a real file, one to
 * overwrite its pages from outside the engine, the other to write through a second connection.
 * Those put the process id in the file name, remove a leftover first, and close the database
 * before removing the file.
 */
#include <gtest/gtest.h>

#include "common/db.h"

#include <filesystem>
#include <functional>
#include <fstream>
#include <stdexcept>

#include <unistd.h>

using namespace velmora;

namespace {

Db memory_db() {
    Db db(":memory:", Db::Mode::ReadWriteCreate);
    // The NOCASE collation matters to callers: comparisons on name ignore ASCII case, while the
    // stored spelling is kept.
    db.exec("CREATE TABLE t (name TEXT COLLATE NOCASE, n INTEGER)");
    return db;
}

}  // namespace

TEST(Db, BoundValuesAreStoredAsTyped) {
    Db db = memory_db();
    // Quotes, brackets and LIKE wildcards are ordinary characters.
    for (const char* v : {"R1's link", "a[b]c", "100%", "s_ow", "'; DROP TABLE t; --"}) {
        db.exec("INSERT INTO t (name, n) VALUES (?1, 1)", {std::string(v)});
        // last_insert_rowid() picks out the row just written, so each value is read back exactly
        // as it was bound.
        EXPECT_EQ(db.scalar_text("SELECT name FROM t WHERE rowid = last_insert_rowid()"), v);
    }
    EXPECT_EQ(db.scalar_int("SELECT count(*) FROM t"), 5);
    // With = the underscore is no wildcard; "S_OW" finds the one row "s_ow" through the column's
    // collation alone.
    EXPECT_EQ(db.scalar_int("SELECT count(*) FROM t WHERE name = ?1", {std::string("S_OW")}), 1);
}

TEST(Db, RowsByNameAndOrdinal) {
    Db db = memory_db();
    db.exec("INSERT INTO t VALUES ('R1', 1), ('R2', NULL)");
    Stmt s = db.prepare("SELECT name, n FROM t ORDER BY rowid");
    ASSERT_TRUE(s.next());
    // Column names are looked up without regard to case. Ordinals count from 0, so integer(1)
    // below reads n.
    EXPECT_EQ(s.text("NAME"), "R1");
    EXPECT_EQ(s.integer(1), 1);
    ASSERT_TRUE(s.next());
    EXPECT_TRUE(s.is_null("n"));
    EXPECT_FALSE(s.next());
    // The statement already stands past its last row, and an unknown column name still throws.
    EXPECT_THROW(s.text("missing"), DbError);
}

TEST(Db, OneStatementPerPrepare) {
    Db db = memory_db();
    // The second statement is refused while preparing, before the first has run, so the table is
    // still there at the end.
    EXPECT_THROW(db.prepare("DELETE FROM t; DROP TABLE t"), DbError);
    // A closing semicolon with blanks after it is no second statement. The DELETE is only prepared
    // here, never stepped.
    EXPECT_NO_THROW(db.prepare("DELETE FROM t ; "));
    EXPECT_TRUE(db.table_exists("T"));
}

TEST(Db, IdentifierHelper) {
    struct Case {
        const char* name;
        bool ok;
    };
    // A name may start with a digit and hold inner spaces, hyphens and underscores, but must not
    // be empty or all blanks. The last two rows sit on either side of the length limit: 64
    // characters pass, 65 do not.
    const Case cases[] = {
        {"R1", true},        {"2950", true},          {"Work Station-1_a", true}, {"", false},
        {"   ", false},      {"R1]", false},          {"a\"b", false},            {"x;DROP", false},
        {"r1'", false},      {"tab\there", false},    {"é", false},
        {"a234567890123456789012345678901234567890123456789012345678901234", true},   // 64
        {"a2345678901234567890123456789012345678901234567890123456789012345", false}, // 65
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Db::valid_identifier(c.name), c.ok) << c.name;
        // A valid name contains no double quote, so ident only has to put quotes around it: 2950
        // becomes "2950", which SQL then reads as a name and not a number.
        if (c.ok)
            EXPECT_EQ(Db::ident(c.name), std::string("\"") + c.name + "\"");
        else
            EXPECT_THROW(Db::ident(c.name), DbError) << c.name;
    }
}

TEST(Db, TransactionRollsBackUnlessCommitted) {
    Db db = memory_db();
    {
        Transaction t(db);
        db.exec("INSERT INTO t VALUES ('kept', 1)");
        t.commit();
    }
    {
        // No commit before the closing brace, so the destructor takes the insert back. The count
        // of 1 below is the row 'kept'.
        Transaction t(db);
        db.exec("INSERT INTO t VALUES ('lost', 2)");
    }
    EXPECT_FALSE(db.in_transaction());
    EXPECT_EQ(db.scalar_int("SELECT count(*) FROM t"), 1);
}

TEST(Db, InnerUnitIsASavepoint) {
    Db db = memory_db();
    Transaction outer(db);
    db.exec("INSERT INTO t VALUES ('outer', 1)");
    {
        // SQLite does not nest BEGIN, so a Transaction opened while another is active marks a
        // savepoint inside it.
        Transaction inner(db);
        db.exec("INSERT INTO t VALUES ('inner', 2)");
        // not committed: only the inner row goes
    }
    // Undoing the inner unit must leave the outer transaction open, or the row 'outer' would be
    // lost or committed too early.
    EXPECT_TRUE(db.in_transaction());
    {
        Transaction inner(db);
        db.exec("INSERT INTO t VALUES ('inner2', 3)");
        inner.commit();
    }
    // The inner commit only handed 'inner2' to the enclosing unit; this commit makes both
    // remaining rows permanent.
    outer.commit();
    Stmt s = db.prepare("SELECT group_concat(name, ',') FROM (SELECT name FROM t ORDER BY rowid)");
    ASSERT_TRUE(s.next());
    EXPECT_EQ(s.text(0), "outer,inner2");
}

TEST(Db, ErrorsCarryTheStatement) {
    Db db = memory_db();
    try {
        db.exec("INSERT INTO nowhere VALUES (1)");
        // Reached only if exec did not throw; without it a missing error would let the test pass.
        FAIL();
    } catch (const DbError& e) {
        EXPECT_NE(std::string(e.what()).find("nowhere"), std::string::npos);
        EXPECT_EQ(e.statement(), "INSERT INTO nowhere VALUES (1)");
    }
}

// What a failure says is plain text naming the kind of work, never the
// statement; the statement goes to standard error when it is reported.
TEST(Db, FailuresSayWhatFailedWithoutTheStatement) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / ("velmora-db-test-damaged-" + std::to_string(::getpid()) + ".db");
    std::filesystem::remove(file);
    {
        Db db(file.string(), Db::Mode::ReadWriteCreate);
        db.exec("CREATE TABLE t (name TEXT)");
        // 200 rows of 100 characters are over 20,000 bytes, so the table spreads over several
        // pages. The block's end closes the connection, so the damage below meets a complete file.
        for (int i = 0; i < 200; ++i) db.exec("INSERT INTO t VALUES (?1)", {std::string(100, 'x')});
    }
    {
        // The table's pages overwritten: the file stays a database, its
        // contents are damaged.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        // With pages of 4096 bytes this lands 10 bytes into the second page, the table's root. The
        // 3000 bytes end inside that page, so the first page, with the file header and the schema,
        // stays readable and the database still opens.
        f.seekp(4096 + 10);
        const std::string junk(3000, '\xff');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    Db db(file.string(), Db::Mode::ReadWrite);
    struct Case {
        const char* sql;
        const char* said;
    };
    // The first two statements fail on the damaged page while running. The third fails while being
    // prepared, as the intact schema has no such column, and its message names the column because
    // the engine's own text does. The words in brackets follow the kind of statement.
    const Case cases[] = {
        {"SELECT count(*) FROM t WHERE name <> 'secret text of the statement'",
         "database disk image is malformed (reading the database)"},
        {"UPDATE t SET name = 'secret text of the statement'", "database disk image is malformed (changing the database)"},
        {"SELECT secret_text FROM t", "no such column: secret_text (reading the database)"},
    };
    for (const Case& c : cases) {
        try {
            db.scalar(c.sql);
            ADD_FAILURE() << c.sql;
        } catch (const DbError& e) {
            EXPECT_EQ(std::string(e.what()), c.said);
            EXPECT_EQ(e.statement(), c.sql);
            // GoogleTest allows one capture of standard error at a time, so each must be fetched
            // before the next begins.
            testing::internal::CaptureStderr();
            log_failed_statement("Save Config", e);
            const std::string err = testing::internal::GetCapturedStderr();
            EXPECT_NE(err.find("Save Config"), std::string::npos) << err;
            EXPECT_NE(err.find(c.sql), std::string::npos) << err;
        }
    }
    // Other errors write nothing.
    testing::internal::CaptureStderr();
    log_failed_statement("Save Config", std::runtime_error("disk full"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    db.close();
    std::filesystem::remove(file);
}

// What the write log tells about a mark: the tables written since, and of
// the latest writes the rows; whatever the rows do not account for counts
// as a write to every table.
TEST(Db, TablesAndRowsWrittenSinceAMark) {
    const auto file = std::filesystem::temp_directory_path() / ("velmora-writes-" + std::to_string(getpid()) + ".db");
    std::filesystem::remove(file);
    Db db(file.string(), Db::Mode::ReadWriteCreate);
    db.exec("CREATE TABLE t (name TEXT COLLATE NOCASE, n INTEGER)");
    db.exec("CREATE TABLE Other (n INTEGER)");
    db.exec("INSERT INTO t VALUES ('a', 1), ('b', 2), ('c', 3)");
    using Rows = std::vector<std::int64_t>;

    Db::WriteMark mark = db.write_mark();
    EXPECT_EQ(db.write_mark(), mark) << "nothing written";
    db.exec("UPDATE t SET n = 7 WHERE name IN ('c', 'a')");
    db.exec("DELETE FROM t WHERE name = 'b'");
    db.exec("INSERT INTO t VALUES ('d', 4)");
    ASSERT_NE(db.write_mark(), mark);
    EXPECT_TRUE(db.written_since(mark, "T")) << "names without regard to case";
    EXPECT_FALSE(db.written_since(mark, "other"));
    // Row ids are 1 to 4 in order of insertion. The update touches 1 and 3, the delete 2, and the
    // insert gets 4; the list comes back ascending, not in the order of writing.
    EXPECT_EQ(db.rows_written_since(mark, "t"), (Rows{1, 2, 3, 4}));
    // An empty list means that no row was written. It differs from the missing list expected
    // further down, which means that the rows are not known.
    EXPECT_EQ(db.rows_written_since(mark, "other"), Rows{});
    mark = db.write_mark();
    EXPECT_FALSE(db.written_since(mark, "t"));
    db.exec("UPDATE Other SET n = 1");  // no row: nothing written
    EXPECT_EQ(db.write_mark(), mark);

    // More rows than the log keeps: the table is known, the rows are not.
    db.exec("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 5000) INSERT INTO other SELECT i FROM k");
    db.write_mark();
    EXPECT_TRUE(db.written_since(mark, "other"));
    // Losing the rows of one table must not make an untouched table look written.
    EXPECT_FALSE(db.written_since(mark, "t"));
    EXPECT_FALSE(db.rows_written_since(mark, "other"));

    // Changes the rows do not account for count as writes to every table.
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The cases run in this order on one database. After the schema change the table has a second
    // column, so the insert that follows names n.
    const Case cases[] = {
        {"a rollback", [&] {
             Transaction unit(db);
             db.exec("UPDATE other SET n = 0 WHERE n = 1");
         }},
        {"a schema change", [&] { db.exec("ALTER TABLE other ADD COLUMN m INTEGER"); }},
        {"a commit of another connection", [&] { Db(file.string()).exec("INSERT INTO other (n) VALUES (9)"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mark = db.write_mark();
        c.change();
        db.write_mark();
        // None of the three changes touches t, so a yes here can come only from the rule that
        // counts them against every table.
        EXPECT_TRUE(db.written_since(mark, "t"));
        EXPECT_FALSE(db.rows_written_since(mark, "t"));
    }
    // A table emptied whole, which the engine may do without a word per row.
    mark = db.write_mark();
    db.exec("DELETE FROM other");
    db.write_mark();
    EXPECT_TRUE(db.written_since(mark, "other"));
    db.close();
    std::filesystem::remove(file);
}
