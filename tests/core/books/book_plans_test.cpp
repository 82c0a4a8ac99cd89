// The books read the voucher lines of one account or one subtree through the
// index by account, never the whole year by voucher nor a scan of the table.
// Every statement a book runs on `account` is caught as it is prepared and its
// plan read back, on a set big enough (two years of lines, statistics as
// posting leaves them) for the engine to choose as it does in use.

#include <sqlcipher/sqlite3.h>

#include <cctype>
#include <functional>
#include <string_view>

#include "book_fixture.h"
#include "core/books/account_book.h"
#include "core/books/quantity_tools.h"
#include "core/ledgerdb/planner_statistics.h"

namespace chenglan::testing {
namespace {

class BookPlanTest : public BookTest {
  protected:
    void SetUp() override {
        BookTest::SetUp();
        Transaction tx(db());
        db().exec(
            "CREATE TEMP TABLE leaves AS SELECT row_number() OVER (ORDER BY itembm) - 1 AS n, "
            "itembm FROM iteminfo a WHERE NOT EXISTS (SELECT 1 FROM iteminfo b WHERE "
            "b.parent = a.id)");
        db().exec(
            "WITH RECURSIVE i(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM i WHERE n < 39999) "
            "INSERT INTO account (kjnf, kjyf, rq, pzbh, pzfl, itembm, jfje, dfje, jzbz, fhbz, "
            "pzzy) SELECT 2025 + n / 20000, 1 + n % 12, printf('%d-%02d-15', 2025 + n / 20000, "
            "1 + n % 12), n / 24 + 1, n % 4 + 1, (SELECT itembm FROM leaves WHERE "
            "leaves.n = i.n % (SELECT count(*) FROM leaves)), n % 3 * 100, 0, 1, 1, '摘要' "
            "FROM i");
        refreshPlannerStatistics(db());
        tx.commit();
        summary_ = text(
            "SELECT p.itembm FROM iteminfo p WHERE p.kmjc = 1 AND (SELECT count(*) FROM "
            "iteminfo c WHERE c.parent = p.id) > 1 ORDER BY p.itembm LIMIT 1");
        leaf_ = text("SELECT itembm FROM temp.leaves WHERE itembm > '" + summary_ +
                     "' ORDER BY itembm LIMIT 1");
    }

    static bool wordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
    // Whether `word` stands in `text` as a whole word.
    static bool hasWord(std::string_view text, std::string_view word) {
        for (auto at = text.find(word); at != std::string_view::npos;
             at = text.find(word, at + 1)) {
            const auto end = at + word.size();
            if ((at == 0 || !wordChar(text[at - 1])) &&
                (end == text.size() || !wordChar(text[end])))
                return true;
        }
        return false;
    }
    // Whether a plan line scans the voucher lines (the table or its alias a).
    static bool scansAccount(const std::string& plan) {
        std::size_t start = 0;
        while (start < plan.size()) {
            const auto end = plan.find('\n', start);
            const std::string_view line(plan.data() + start,
                                        (end == std::string::npos ? plan.size() : end) - start);
            if (line.starts_with("SCAN ")) {
                const std::string_view table = line.substr(5, line.find(' ', 5) - 5);
                if (table == "account" || table == "a") return true;
            }
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return false;
    }
    // Whether the statement asks for one account or a range of them ("itembm = ?", "itembm >= ?").
    static bool asksForAccounts(const std::string& sql) {
        for (auto at = sql.find("itembm"); at != std::string::npos;
             at = sql.find("itembm", at + 1)) {
            if (at > 0 && wordChar(sql[at - 1])) continue;
            auto i = at + 6;
            while (i < sql.size() && sql[i] == ' ') ++i;
            if (sql.compare(i, 2, ">=") == 0)
                i += 2;
            else if (sql.compare(i, 1, "=") == 0)
                i += 1;
            else
                continue;
            while (i < sql.size() && sql[i] == ' ') ++i;
            if (i < sql.size() && sql[i] == '?') return true;
        }
        return false;
    }

    // The statements on voucher lines that `work` prepares.
    std::vector<std::string> statementsOf(const std::function<void()>& work) {
        std::vector<std::string> seen;
        auto trace = [](unsigned, void* context, void* statement, void*) -> int {
            const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
            if (sql && hasWord(sql, "account"))
                static_cast<std::vector<std::string>*>(context)->push_back(sql);
            return 0;
        };
        sqlite3_trace_v2(db().handle(), SQLITE_TRACE_STMT, trace, &seen);
        work();
        sqlite3_trace_v2(db().handle(), 0, nullptr, nullptr);
        return seen;
    }

    std::string text(const std::string& sql) {
        Statement st = db().prepare(sql);
        return st.step() ? st.text(0) : std::string();
    }

    std::string planOf(const std::string& sql) {
        Statement st = db().prepare("EXPLAIN QUERY PLAN " + sql);
        std::string plan;
        while (st.step()) plan += st.text(3) + "\n";
        return plan;
    }

    std::string summary_, leaf_;
};

TEST_F(BookPlanTest, EveryBookReadsItsAccountsLinesByTheIndexByAccount) {
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    auto book = [this](std::string code, bool postedOnly, bool expand) {
        return [this, code, postedOnly, expand] {
            BookWriter writer(db(), 2026);
            std::vector<BookRow> rows;
            ASSERT_TRUE(writer.write(rows, {code, 1, 12, postedOnly, expand, false}));
        };
    };
    const std::vector<Case> cases{
        {"detail ledger of a leaf", book(leaf_, true, false)},
        {"detail ledger of a leaf, unposted lines too", book(leaf_, false, false)},
        {"detail ledger of a subtree", book(summary_, true, false)},
        {"journal by counterpart", book(leaf_, true, true)},
        {"T accounts", [this] { tAccountReport(db(), "甲", 2026, 6, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto statements = statementsOf(c.run);
        EXPECT_FALSE(statements.empty());
        for (const std::string& sql : statements) {
            const std::string plan = planOf(sql);
            SCOPED_TRACE(sql + "\n" + plan);
            EXPECT_FALSE(scansAccount(plan));
            // A statement on some accounts' lines must not read the year by voucher.
            if (asksForAccounts(sql)) {
                EXPECT_NE(plan.find("USING INDEX ix_account_item"), std::string::npos);
            }
        }
    }
}

}  // namespace
}  // namespace chenglan::testing
