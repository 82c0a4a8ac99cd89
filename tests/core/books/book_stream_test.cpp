// The detail ledger as a stream of rows: each book of a range with
// sub-accounts, unposted lines and several months, checked row by row
// against the lines and sums the test keeps itself.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "book_fixture.h"
#include "core/books/detail_ledger.h"
#include "core/shell/account_set_info.h"

namespace chenglan::testing {
namespace {

// Keeps every line the test adds in lines_, so the expected book can be rebuilt from the test's
// own copy rather than from the database.
class BookStreamTest : public BookTest {
  protected:
    // The set starts in January and is current in December, so the period 1 to 12 passes the start
    // and current-month checks.
    AccountSetInfo info_ = [] {
        AccountSetInfo info;
        info.startYear = info.currentYear = 2026;
        info.startMonth = 1;
        info.currentMonth = 12;
        return info;
    }();
    std::vector<TestLine> lines_;

    // Writes the line to the database and keeps the same line in lines_; a line added through
    // add() alone would reach the stream but not the expected sums.
    void line(const TestLine& l) {
        add(l);
        lines_.push_back(l);
    }
};

TEST_F(BookStreamTest, EveryBookOfTheStreamAgreesWithTheTestsOwnSums) {
    setOpening("1012", 50000);
    setOpening("1012001", 30000);
    setOpening("1012002", 20000);
    // Months 2, 3 and 5; lines out of date order, on two sub-accounts, some
    // unposted, a credit that takes 1002002 below zero.
    line({3, 9, 4, "1012001", 12345, 0});
    // This line and the last one share month 2, day 5 and number 2, so they tie under the sort
    // below; in 1012's book the stable sort expects 1012002's credit before 1012001's debit, in
    // the order added.
    line({2, 5, 2, "1012002", 0, 7000});
    // This line and the one of 5/28 are unposted, so they count only in the pass with postedOnly
    // false.
    line({2, 1, 1, "1012001", 40000, 0, false});
    line({3, 2, 3, "1012002", 0, 25000});
    line({5, 28, 7, "1012001", 0, 999, false});
    line({5, 3, 6, "1012002", 801, 0});
    line({2, 5, 2, "1012001", 7000, 0});

    for (const bool postedOnly : {true, false}) {
        SCOPED_TRACE(postedOnly ? "posted only" : "with unposted lines");
        DetailLedgerRequest request{{2026, 1, 12}, "1012", "1012", postedOnly};
        std::vector<BookRow> rows;
        // The stream must return a false value, with each row passed to the callback in order; the
        // built ledger of the same request gives the row count and the accounts to walk.
        ASSERT_FALSE(streamDetailLedger(db(), info_, request,
                                        [&rows](const BookRow& r) { rows.push_back(r); }));
        // The stream is the same book as the collected ledger.
        const DetailLedger built = buildDetailLedger(db(), info_, request);
        ASSERT_EQ(built.rows.size(), rows.size());

        // operator[] gives 0 for any account of the range missing here, which is then taken as its
        // opening.
        std::map<std::string, std::int64_t> openings{
            {"1012", 50000}, {"1012001", 30000}, {"1012002", 20000}};
        // One book per account of the range, in code order, idle ones too.
        std::size_t at = 0;
        for (const RangeAccount& account : built.accounts) {
            const std::string& code = account.code;
            const std::int64_t opening = openings[code];
            SCOPED_TRACE(code);
            std::vector<TestLine> mine;
            for (const TestLine& l : lines_)
                if (l.code.starts_with(code) && (l.posted || !postedOnly)) mine.push_back(l);
            // For 1012, posted only: the two month-2 lines, then 3/2, 3/9 and 5/3, so the balance
            // runs 50000, 43000, 50000, 25000, 37345, 38146 over months 1, 2, 3 and 5, giving 1 +
            // 2 + 4 + 4 + 3 = 14 rows.
            std::stable_sort(mine.begin(), mine.end(), [](const TestLine& a, const TestLine& b) {
                return std::tie(a.month, a.day, a.number) < std::tie(b.month, b.day, b.number);
            });
            ASSERT_LT(at, rows.size());
            EXPECT_EQ(rows[at].kind, BookRowKind::Opening);
            EXPECT_EQ(rows[at].code, code);
            EXPECT_EQ(rows[at].balance.cents(), opening);
            ++at;
            std::int64_t balance = opening, yearDebit = 0, yearCredit = 0;
            std::size_t next = 0;
            // Month 1 shows although idle; then each month with lines.
            std::vector<int> months{1};
            for (const TestLine& l : mine)
                if (months.back() != l.month) months.push_back(l.month);
            for (const int month : months) {
                std::int64_t monthDebit = 0, monthCredit = 0;
                // next carries over between months; each month takes its run of sorted lines and
                // at moves one row per line.
                for (; next < mine.size() && mine[next].month == month; ++next, ++at) {
                    const TestLine& l = mine[next];
                    balance += l.debit - l.credit;
                    monthDebit += l.debit;
                    monthCredit += l.credit;
                    ASSERT_LT(at, rows.size());
                    const BookRow& r = rows[at];
                    EXPECT_EQ(r.kind, BookRowKind::Voucher);
                    EXPECT_EQ(r.date, BookTest::date(l.month, l.day));
                    EXPECT_EQ(r.number, l.number);
                    EXPECT_EQ(r.debit.cents(), l.debit);
                    EXPECT_EQ(r.credit.cents(), l.credit);
                    EXPECT_EQ(r.balance.cents(), balance);
                    EXPECT_EQ(r.code, code);
                }
                yearDebit += monthDebit;
                yearCredit += monthCredit;
                // Both the month total and the year-to-date row must exist before they are read by
                // index.
                ASSERT_LT(at + 1, rows.size());
                EXPECT_EQ(rows[at].kind, BookRowKind::MonthTotal);
                EXPECT_EQ(rows[at].monthText, fmt::format("{:02}", month));
                EXPECT_EQ(rows[at].debit.cents(), monthDebit);
                EXPECT_EQ(rows[at].credit.cents(), monthCredit);
                EXPECT_EQ(rows[at].balance.cents(), balance);
                EXPECT_EQ(rows[at + 1].kind, BookRowKind::YearToDate);
                EXPECT_EQ(rows[at + 1].debit.cents(), yearDebit);
                EXPECT_EQ(rows[at + 1].credit.cents(), yearCredit);
                at += 2;
            }
        }
        // Every streamed row is matched, with none past the last book.
        EXPECT_EQ(at, rows.size());
        // Summaries are not checked above, so they and the balances are compared row by row with
        // the built ledger.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].summary, built.rows[i].summary) << i;
            EXPECT_EQ(rows[i].balance, built.rows[i].balance) << i;
        }
    }
}

}  // namespace
}  // namespace chenglan::testing
