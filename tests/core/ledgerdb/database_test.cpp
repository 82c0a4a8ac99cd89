// The storage layer: bound values, NULL reads, transactions, keys and errors.

#include "core/ledgerdb/database.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "account_set_fixture.h"
#include "core/ledgerdb/busy_wait.h"

namespace chenglan {
namespace {

using testing::AccountSetTest;
using Storage = AccountSetTest;

// If the file is shorter than n bytes, the rest of the returned string stays as '\0'.
std::string firstBytes(const std::filesystem::path& file, std::size_t n) {
    std::ifstream in(file, std::ios::binary);
    std::string s(n, '\0');
    in.read(s.data(), static_cast<std::streamsize>(n));
    return s;
}

// The result is -1 when the query gives no value, which keeps that case apart from a real count of
// 0.
std::int64_t accountCount(Database& db) {
    return db.queryInt("SELECT count(*) FROM iteminfo").value_or(-1);
}

// Quotes, percent and underscore signs, comment markers and SQL text are all bound as parameters.
// Each value must read back unchanged and must match exactly one row under =.
TEST_F(Storage, BoundTextIsStoredAndFoundVerbatim) {
    const std::string values[] = {
        "O'Brien",
        "100%",
        "a -- b",
        "say \"hi\"",
        "银行存款/人民币",
        "x'); DROP TABLE iteminfo; --",
        "_%",
        "  padded  ",
    };
    // The ids 1 to 8 follow the order of the array, so the second loop reads each value back under
    // the same id it was written with.
    int id = 0;
    for (const auto& v : values)
        db_.execute("INSERT INTO iteminfo(id, itemmc) VALUES (?, ?)", ++id, v);

    id = 0;
    for (const auto& v : values) {
        SCOPED_TRACE(v);
        Statement st = db_.prepare("SELECT itemmc FROM iteminfo WHERE id = ?");
        st.bind(1, ++id);
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.text(0), v);
        // As a key the value matches itself only, never as a pattern.
        EXPECT_EQ(db_.queryInt("SELECT count(*) FROM iteminfo WHERE itemmc = ?", v), 1);
    }
    EXPECT_TRUE(db_.tableExists("iteminfo"));
}

// A NULL column reads as empty text, a numeric zero or an empty Money. queryInt gives nullopt both
// for a NULL value and when there is no row at all.
TEST_F(Storage, NullReadsAsZeroAndEmpty) {
    db_.execute("INSERT INTO account(itembm, hl, pzzy) VALUES (?, ?, ?)", Null{}, Null{},
                std::optional<std::string>{});
    Statement st = db_.prepare("SELECT itembm, hl, pzzy, kjnf FROM account");
    ASSERT_TRUE(st.step());
    EXPECT_TRUE(st.isNull("itembm"));
    EXPECT_EQ(st.text("itembm"), "");
    EXPECT_EQ(st.int64("itembm"), 0);
    EXPECT_EQ(st.real("hl"), 0.0);
    EXPECT_EQ(st.text("pzzy"), "");
    EXPECT_EQ(st.integer("KJNF"), 0);  // names are matched without case
    EXPECT_EQ(st.money("kjnf"), Money{});
    EXPECT_EQ(db_.queryInt("SELECT kjnf FROM account"), std::nullopt);
    EXPECT_EQ(db_.queryInt("SELECT kjnf FROM account WHERE 0"), std::nullopt);
}

// Money is bound as whole cents in an integer column, not as a real. A money value reads back the
// same whether it is fetched by column name or by index.
TEST_F(Storage, MoneyIsStoredAsWholeCents) {
    db_.execute("INSERT INTO account(jfje, dfje) VALUES (?, ?)", Money::fromCents(123456789),
                Money::fromCents(-5));
    EXPECT_EQ(db_.queryInt("SELECT jfje FROM account"), 123456789);
    EXPECT_EQ(db_.queryInt("SELECT typeof(jfje) = 'integer' FROM account"), 1);
    Statement st = db_.prepare("SELECT jfje, dfje FROM account");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.money("jfje"), Money::fromCents(123456789));
    EXPECT_EQ(st.money(1), Money::fromCents(-5));
}

// A Transaction that is destroyed without commit rolls its work back, including when an exception
// leaves its scope. Once committed, the row stays.
TEST_F(Storage, TransactionLeftByExceptionRollsBack) {
    try {
        Transaction tx(db_);
        addAccount("1001", "库存现金");
        throw std::runtime_error("abandoned");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(db_.inTransaction());
    EXPECT_EQ(accountCount(db_), 0);

    {
        Transaction tx(db_);
        addAccount("1001", "库存现金");
        tx.commit();
    }
    EXPECT_EQ(accountCount(db_), 1);
}

// A Transaction opened inside another one works as a savepoint. Dropping it undoes only its own
// account (1002), and the outer transaction stays open. A committed inner transaction (1012) is
// kept once the outer one commits too.
TEST_F(Storage, NestedTransactionRolledBackKeepsOuterWork) {
    {
        Transaction outer(db_);
        addAccount("1001", "库存现金");
        {
            Transaction inner(db_);
            addAccount("1002", "银行存款");
        }  // no commit
        EXPECT_TRUE(db_.inTransaction());
        {
            Transaction inner(db_);
            addAccount("1012", "其他货币资金");
            inner.commit();
        }
        outer.commit();
    }
    EXPECT_FALSE(db_.inTransaction());
    EXPECT_EQ(db_.queryInt("SELECT count(*) FROM iteminfo WHERE itembm IN ('1001', '1012')"), 2);
    EXPECT_EQ(db_.queryInt("SELECT count(*) FROM iteminfo WHERE itembm = '1002'"), 0);

    // A committed savepoint still goes when its outer transaction is dropped.
    {
        // Destruction runs in reverse order: inner is destroyed first, already committed, and then
        // outer rolls back without a commit, taking 1121 with it.
        Transaction outer(db_);
        Transaction inner(db_);
        addAccount("1121", "应收票据");
        inner.commit();
    }
    EXPECT_EQ(db_.queryInt("SELECT count(*) FROM iteminfo WHERE itembm = '1121'"), 0);
}

// After the file is closed, its first 16 bytes must differ from the plain SQLite header. Opening
// with a wrong key throws a DbError that carries the engine's message, and the right key finds the
// one account again.
TEST_F(Storage, FileIsEncryptedAndOpensOnlyWithItsKey) {
    addAccount("1001", "库存现金");
    db_.close();
    EXPECT_NE(firstBytes(dbFile(), 16), std::string("SQLite format 3\0", 16));

    try {
        Database::open(dbFile(), DbKey::fromPassphrase("wrong-key"));
        FAIL() << "a wrong key opened the file";
    } catch (const DbError& e) {
        EXPECT_FALSE(e.engineMessage().empty());
    }

    Database again = Database::open(dbFile(), DbKey::fromPassphrase("test-key"));
    EXPECT_EQ(accountCount(again), 1);
}

// Opening without CreateIfMissing does not create the missing file. A text file that is not a
// database is refused as well.
TEST_F(Storage, OpeningWhatIsNoDatabaseFails) {
    EXPECT_THROW(Database::open(folder_ / "missing.db", DbKey::fromPassphrase("test-key")),
                 DbError);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "missing.db"));

    std::ofstream(folder_ / "notes.txt") << "just some text, long enough to be a page header";
    EXPECT_THROW(Database::open(folder_ / "notes.txt", DbKey::fromPassphrase("test-key")), DbError);
}

// A DbError keeps the failing SQL, puts that SQL into what(), and holds the engine's own message
// separately. This holds for prepare, for execute and for exec.
TEST_F(Storage, ErrorsCarryTheSqlText) {
    const std::string badTable = "SELECT * FROM no_such_table WHERE a = ?";
    try {
        db_.prepare(badTable);
        FAIL() << "prepare succeeded";
    } catch (const DbError& e) {
        EXPECT_EQ(e.sql(), badTable);
        EXPECT_NE(std::string(e.what()).find(badTable), std::string::npos);
        EXPECT_NE(e.engineMessage().find("no_such_table"), std::string::npos);
    }

    // A failure while stepping: the unique code index refuses a second 1001.
    addAccount("1001", "库存现金");
    const std::string insert = "INSERT INTO iteminfo(itembm) VALUES (?)";
    try {
        db_.execute(insert, "1001");
        FAIL() << "duplicate code accepted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.sql(), insert);
    }

    try {
        db_.exec("UPDATE nothing SET x = 1");
        FAIL() << "exec succeeded";
    } catch (const DbError& e) {
        EXPECT_EQ(e.sql(), "UPDATE nothing SET x = 1");
    }

    Statement st = db_.prepare("SELECT itembm FROM iteminfo");
    ASSERT_TRUE(st.step());
    // Asking for a column that the query did not select throws.
    EXPECT_THROW(st.text("itemmc"), DbError);
}

// A file held or replaced by another connection: the user reads the system's
// text, never the engine's words with the SQL.
TEST_F(Storage, AFileHeldOrReplacedElsewhereGivesTheSystemsText) {
    // Only the second connection is opened under the 100 ms busy wait. The earlier setting is put
    // back for everything that follows.
    const auto wait = busyWait();
    setBusyWait(std::chrono::milliseconds(100));
    Database other = Database::open(dbFile(), DbKey::fromPassphrase("test-key"));
    setBusyWait(wait);
    // BEGIN IMMEDIATE takes the write lock on db_, so the insert through other meets a held file.
    // It reports kMsgSetBusy and marks the error as caused by another program.
    db_.exec("BEGIN IMMEDIATE");
    try {
        other.execute("INSERT INTO iteminfo(itembm) VALUES (?)", "1001");
        FAIL() << "a held file was written";
    } catch (const DbError& e) {
        EXPECT_STREQ(e.what(), kMsgSetBusy);
        EXPECT_TRUE(e.byOtherProgram());
    }
    db_.exec("ROLLBACK");

    // Renamed over, as a key change or a restore does.
    std::filesystem::copy_file(dbFile(), folder_ / "copy.db");
    std::filesystem::rename(folder_ / "copy.db", dbFile());
    try {
        other.execute("INSERT INTO iteminfo(itembm) VALUES (?)", "1001");
        FAIL() << "a replaced file was written";
    } catch (const DbError& e) {
        EXPECT_STREQ(e.what(), kMsgSetReplaced);
        EXPECT_EQ(e.engineMessage(), kMsgSetReplaced);
    }
}

// Table and column names are matched without regard to case, and only as whole names. "yl" is not
// found even though the table YLTABLE begins with it.
TEST_F(Storage, SchemaQueriesIgnoreCase) {
    EXPECT_TRUE(db_.tableExists("YLTABLE"));
    EXPECT_FALSE(db_.tableExists("yl"));
    EXPECT_TRUE(db_.columnExists("iteminfo", "KHHS"));
    EXPECT_FALSE(db_.columnExists("iteminfo", "khbm"));
}

}  // namespace
}  // namespace chenglan
