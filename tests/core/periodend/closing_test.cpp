// Month-end closing and reverse closing on real account sets: the checks in
// their order with their texts, the year-end openings against figures worked
// out here from the test's own vouchers, and all-or-nothing writes.

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include <fmt/format.h>

#include "core/periodend/closing_fixture.h"
#include "core/shell/operation_log.h"

namespace chenglan::testing {
namespace {

// True when any operation-log entry has exactly this title.
bool logged(Database& db, const std::string& title) {
    const auto entries = listOperationLog(db);
    return std::any_of(entries.begin(), entries.end(),
                       [&](const LogEntry& e) { return e.title == title; });
}

class Closing : public ClosingTest {
  protected:
    // Adds one voucher of two lines, the same cents as a debit on one code and a credit on the
    // other, so each voucher balances.
    void voucher(int month, int number, const std::string& debitCode, const std::string& creditCode,
                 std::int64_t cents) {
        add({.month = month, .number = number, .code = debitCode, .debit = cents});
        add({.month = month, .number = number, .code = creditCode, .credit = cents});
    }
};

// January has no vouchers, so closing asks first; No cancels and leaves the period and mark as
// they were.
TEST_F(Closing, AnEmptyMonthIsClosedOnlyAfterTheUserAgrees) {
    ClosingContext ctx = context(2026, 1);
    ClosingResult r = closeMonth(ctx, answering({false}));
    EXPECT_EQ(r.status, ClosingStatus::Cancelled);
    ASSERT_EQ(questions_.size(), 1u);
    EXPECT_EQ(questions_[0].text, "此月没有凭证录入,是否做空月结?");
    EXPECT_EQ(period(), "2026-1");
    EXPECT_FALSE(isMonthClosed(db(), 2026, 1));

    // Yes closes January and moves the set to 2026-2.
    r = closeMonth(ctx, answering({true}));
    ASSERT_TRUE(r.done()) << r.outcome.message;
    EXPECT_EQ(r.outcome.message, "月结成功！   ");
    EXPECT_EQ(std::tie(r.newYear, r.newMonth), std::make_tuple(2026, 2));
    EXPECT_EQ(period(), "2026-2");
    EXPECT_TRUE(isMonthClosed(db(), 2026, 1));
    // count gives -1 when no row exists, so 0 shows a mark row for 2026-2 exists and its yl5 is 0.
    EXPECT_EQ(count("SELECT yl5 FROM ylTable WHERE yl7 = 1 AND yl1 = '2026' AND yl2 = '2'"), 0);
    EXPECT_TRUE(logged(db(), "月结成功:2026-1"));

    // The same January session, now behind the set's February, meets the already-closed refusal
    // and the period stays.
    r = closeMonth(ctx, answering({true}));
    EXPECT_EQ(r.status, ClosingStatus::Refused);
    EXPECT_EQ(r.outcome.message, "此月份已经月结!");
    EXPECT_EQ(period(), "2026-2");
}

// January is still open, so the question about earlier periods comes before anything else, and No
// cancels.
TEST_F(Closing, AnEarlierOpenPeriodIsAskedAboutBeforeUnpostedLinesRefuse) {
    voucher(3, 1, "1001", "3001", 10000);
    add({.month = 3, .number = 2, .code = "1001", .debit = 500, .posted = false});
    ClosingContext ctx = context(2026, 3);
    ClosingResult r = closeMonth(ctx, answering({false}));
    EXPECT_EQ(r.status, ClosingStatus::Cancelled);
    ASSERT_EQ(questions_.size(), 1u);
    // January's open mark was written when the set was made.
    EXPECT_EQ(questions_[0].text,
              "此月份之前还有未结账期间!\r未结账月份:2026-1\r如果继续月结,可能会出现问题!\r"
              "是否继续进行月结操作?");

    // Going on, the unposted line of voucher 2 refuses the closing while the dialog stays open.
    r = closeMonth(ctx, answering({true}));
    EXPECT_EQ(r.status, ClosingStatus::Refused);
    EXPECT_EQ(r.outcome.message, "本月凭证没有全部登帐。    ");
    EXPECT_FALSE(r.closeDialog);
    EXPECT_EQ(period(), "2026-3");
}

// Numbers 1, 2 and 4 leave a gap after 2; the refusal asks no question, closes the dialog and
// leaves February open.
TEST_F(Closing, AGapInTheVoucherNumbersNamesTheLastNumberBeforeIt) {
    closeMonthsBefore(2);
    for (int number : {1, 2, 4}) voucher(2, number, "1001", "3001", 100);
    ClosingContext ctx = context(2026, 2);
    const ClosingResult r = closeMonth(ctx, answering({}));
    EXPECT_EQ(r.outcome.message, "第2号凭证后出现断号。    ");
    EXPECT_TRUE(r.closeDialog);
    EXPECT_TRUE(questions_.empty());
    EXPECT_FALSE(isMonthClosed(db(), 2026, 2));
}

// Each fault is written inside a transaction that is never committed, so its changes go at the end
// of the case. Adding 5 cents to 1002's jf2 puts it 0.05 above 1002001. Setting both rows' ncye to
// 1000 cents keeps parent and child equal but leaves the whole set off by 10.
TEST_F(Closing, BalanceChecksNameTheFirstFault) {
    closeMonthsBefore(2);
    voucher(2, 1, "1002001", "3001", 12345);
    struct Case {
        const char* fault;
        std::string expected;
    } cases[] = {
        // A parent 0.05 above its child.
        {"UPDATE accountcount SET jf2 = jf2 + 5 WHERE itembm = '1002'",
         "1002科目余额与下级科目余额汇总不符,相差0.05"},
        // Children agree, but the assets no longer equal the rest.
        {"UPDATE accountcount SET ncye = 1000 WHERE itembm IN ('1002', '1002001')",
         "余额不平,相差10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        Transaction tx(db());
        db().exec(c.fault);
        ClosingContext ctx = context(2026, 2);
        const ClosingResult r = closeMonth(ctx, answering({}));
        EXPECT_EQ(r.status, ClosingStatus::Refused);
        EXPECT_EQ(r.outcome.message, c.expected);
        EXPECT_EQ(period(), "2026-2");
    }  // rolled back: the next case starts from sound figures
    // With the faults gone the same month closes.
    ClosingContext ctx = context(2026, 2);
    EXPECT_TRUE(closeMonth(ctx, answering({})).done());
}

// 1001 against 5001 leaves a balance on a level-one profit-and-loss account. The question defaults
// to No, so an Asker with no answers cancels.
TEST_F(Closing, TheProfitAndLossQuestionComesOnlyWhenALevelOneBalanceRemains) {
    closeMonthsBefore(2);
    voucher(2, 1, "1001", "5001", 10000);
    {
        ClosingContext ctx = context(2026, 2);
        ClosingResult r = closeMonth(ctx, answering({}));
        EXPECT_EQ(r.status, ClosingStatus::Cancelled);
        ASSERT_EQ(questions_.size(), 1u);
        EXPECT_EQ(questions_[0].text, "发现本月还有损益科目没有结转，是否继续？");
        EXPECT_FALSE(questions_[0].defaultYes);
        // Going on anyway: the set's code begins with X, so the month's uneven
        // profit-and-loss totals still stop the closing.
        r = closeMonth(ctx, answering({true}));
        EXPECT_EQ(r.outcome.message, "损益科目5001借贷不平,请重新修改凭证!");
        EXPECT_TRUE(r.closeDialog);
    }
    {
        // Carried by pairs, only the pairs' sources count; none are listed.
        questions_.clear();
        // With jzFlag 0 the question depends on the t_szzjy pairs: none at first, then a pair
        // whose source is 5001 brings it back.
        ClosingContext ctx = context(2026, 2, 0);
        closeMonth(ctx, answering({}));
        EXPECT_TRUE(questions_.empty());
        db().execute("INSERT INTO t_szzjy(id, yKmbm, mKmbm) VALUES (10, '5001', '3103')");
        closeMonth(ctx, answering({}));
        EXPECT_EQ(questions_.size(), 1u);
    }
    // The carry-forward voucher takes the balance away: no question.
    questions_.clear();
    // The carry-forward voucher debits 5001 by the same 10000 and is tagged as a system
    // carry-forward, so 5001 ends at zero and the closing goes through without a question.
    voucher(2, 2, "5001", "3103", 10000);
    db().execute("UPDATE account SET pzly = 'sys_jzsy' WHERE kjyf = 2 AND pzbh = 2");
    ClosingContext ctx = context(2026, 2);
    const ClosingResult r = closeMonth(ctx, answering({}));
    EXPECT_TRUE(r.done()) << r.outcome.message;
    EXPECT_TRUE(questions_.empty());
}

// The year-end of a year whose figures the test knows line by line.
class YearEnd : public ClosingTest {
  protected:
    // One stored line: cents of debit, credit and foreign amount, quantities in and out, and an
    // optional auxiliary column and code written onto it after it is added.
    struct Line {
        int month, number;
        std::string code;
        std::int64_t debit = 0, credit = 0, foreign = 0;
        double in = 0, out = 0;
        std::string auxColumn = {}, auxCode = {};
    };
    // Adds two materials under 1403 with the quantity mark yl4, and makes 1122 partner-accounted
    // and 2241 department-accounted. It then sets the money openings and opening quantities as
    // text in yl3 (steel 8, wood 1.5, their parent 9.5 = 8 + 1.5). Finally it stores the lines,
    // tags the auxiliary ones, and closes January to November.
    void SetUp() override {
        ClosingTest::SetUp();
        for (const char* sql : {
                 "INSERT INTO iteminfo(itembm, itemmc, zl, jhd, kmjc, yl4) VALUES "
                 "('1403001', '钢材', 1, 1, 2, 1), ('1403002', '木材', 1, 1, 2, 1)",
                 "INSERT INTO accountcount(kjnf, itembm) VALUES (2026, '1403001'), "
                 "(2026, '1403002')",
                 "UPDATE iteminfo SET yl4 = 1 WHERE itembm = '1403'",
                 "UPDATE iteminfo SET khhs = 1 WHERE itembm = '1122'",
                 "UPDATE iteminfo SET bmhs = 1 WHERE itembm = '2241'",
                 "INSERT INTO khbm(khbm, khmc) VALUES ('01', '华东'), ('0101', '甲厂'), "
                 "('02', '乙厂')",
                 "INSERT INTO bmbm(bmbm, bmmc) VALUES ('01', '财务部'), ('02', '销售部')",
                 // The partner openings: one of the parent code itself, one of its child.
                 "INSERT INTO khqc(kjnf, khbm, itembm, qcye) VALUES (2026, '01', '1122', 30000), "
                 "(2026, '0101', '1122', 50000)",
             })
            db().exec(sql);
        for (const auto& [code, cents] : openings_) setOpening(code, cents);
        for (const char* code : {"1403", "1403001", "1403002"})
            db().execute("UPDATE accountcount SET yl4 = 1 WHERE kjnf = 2026 AND itembm = ?", code);
        db().exec("UPDATE accountcount SET yl3 = '8' WHERE itembm = '1403001'");
        db().exec("UPDATE accountcount SET yl3 = '1.5' WHERE itembm = '1403002'");
        db().exec("UPDATE accountcount SET yl3 = '9.5' WHERE itembm = '1403'");
        for (const Line& l : lines_) {
            add({.month = l.month,
                 .number = l.number,
                 .code = l.code,
                 .debit = l.debit,
                 .credit = l.credit,
                 .foreign = l.foreign,
                 .quantityIn = l.in,
                 .quantityOut = l.out});
            if (!l.auxColumn.empty()) tagLastLine(l.auxColumn, l.auxCode);
        }
        // Goods without the quantity mark: posting still moved their quantity balance.
        db().exec("UPDATE accountcount SET yl5 = 4 WHERE kjnf = 2026 AND itembm = '1405'");
        closeMonthsBefore(12);
    }

    // Balance of a code at the year's end from the openings and every line
    // under it, in the code's direction; and the foreign balance likewise.
    std::pair<std::int64_t, std::int64_t> expectedBalance(const std::string& code, bool debit) {
        // Starts from the opening of exactly this code and adds every line whose code starts with
        // it, so a parent sums its children. The sign is turned for credit-direction accounts, and
        // the foreign amount counts with the line's side. For example, 1001 gives 100000 - 30000 -
        // 20000 - 3000 + 4000 + 7000 + 1000 - 400 = 58600, and 1002 gives 15000 with foreign 4000
        // - 2000 = 2000.
        std::int64_t balance = 0, foreign = 0;
        for (const auto& [c, cents] : openings_)
            if (c == code) balance = cents;
        for (const Line& l : lines_) {
            if (!l.code.starts_with(code)) continue;
            const std::int64_t move = l.debit - l.credit;
            balance += debit ? move : -move;
            const std::int64_t f = l.debit != 0 ? l.foreign : -l.foreign;
            foreign += debit ? f : -f;
        }
        return {balance, foreign};
    }
    double expectedQuantity(const std::string& code, double opening) {
        // Only lines of exactly this code count: steel 8 + 10 - 2 = 16, wood 1.5 + 5 = 6.5.
        double q = opening;
        for (const Line& l : lines_)
            if (l.code == code) q += l.in - l.out;
        return q;
    }

    // Assets 1001 and 1122 against capital 3001.
    std::vector<std::pair<std::string, std::int64_t>> openings_ = {
        {"1001", 100000}, {"1122", 80000}, {"3001", 180000}};
    // Each voucher balances: its lines sum to equal debits and credits. Voucher 9/1 sells to
    // partner 0101 and 9/2 carries 5001 to 3103, leaving 5001 at zero. In November partner 02
    // pays, and December's lines name departments 01 and 02 on 2241.
    std::vector<Line> lines_ = {
        {1, 1, "1002001", 30000, 0, 4000},
        {1, 1, "1001", 0, 30000},
        {3, 1, "1403001", 20000, 0, 0, 10},
        {3, 1, "1001", 0, 20000},
        {5, 1, "1405", 3000, 0, 0, 4},
        {5, 1, "1001", 0, 3000},
        {6, 1, "1403002", 15000, 0, 0, 5},
        {6, 1, "1002001", 0, 15000, 2000},
        {8, 1, "1001", 4000},
        {8, 1, "1403001", 0, 4000, 0, 0, 2},
        {9, 1, "1122", 12000, 0, 0, 0, 0, "khbm", "0101"},
        {9, 1, "5001", 0, 12000},
        {9, 2, "5001", 12000},
        {9, 2, "3103", 0, 12000},
        {11, 1, "1001", 7000},
        {11, 1, "1122", 0, 7000, 0, 0, 0, "khbm", "02"},
        {12, 1, "1001", 1000},
        {12, 1, "2241", 0, 1000, 0, 0, 0, "bmbm", "01"},
        {12, 2, "2241", 400, 0, 0, 0, 0, "bmbm", "02"},
        {12, 2, "1001", 0, 400},
    };
};

// Closing December closes the year: the set moves to 2027-1, the log names 2026-12, and the new
// year has a figures row for every row of the old.
TEST_F(YearEnd, TheNewYearOpensWithTheClosingBalancesQuantitiesAndAuxiliaryOpenings) {
    ClosingContext ctx = context(2026, 12);
    const ClosingResult r = closeMonth(ctx, answering({}));
    ASSERT_TRUE(r.done()) << r.outcome.message;
    EXPECT_EQ(r.outcome.message, "年结成功！    ");
    EXPECT_TRUE(r.yearEnd);
    EXPECT_EQ(period(), "2027-1");
    EXPECT_TRUE(isMonthClosed(db(), 2026, 12));
    EXPECT_EQ(count("SELECT yl5 FROM ylTable WHERE yl7 = 1 AND yl1 = '2027' AND yl2 = '1'"), 0);
    EXPECT_TRUE(logged(db(), "年结成功:2026-12"));
    EXPECT_EQ(count("SELECT count(*) FROM accountcount WHERE kjnf = 2027"),
              count("SELECT count(*) FROM accountcount WHERE kjnf = 2026"));

    struct Expect {
        const char* code;
        bool debit;
    } accounts[] = {{"1001", true},  {"1002", true},    {"1002001", true}, {"1122", true},
                    {"1403", true},  {"1403001", true}, {"1403002", true}, {"1405", true},
                    {"2241", false}, {"3001", false},   {"3103", false},   {"5001", false}};
    // Each 2027 row opens with the year-end balance and foreign balance worked out above; ljjf,
    // ljdf, jf1 and df12 start at zero.
    for (const Expect& a : accounts) {
        SCOPED_TRACE(a.code);
        Statement st = db().prepare(
            "SELECT ncye, wbncye, ljjf, ljdf, jf1, df12, yl3, yl5 FROM accountcount WHERE kjnf = "
            "2027 AND itembm = ?");
        st.bind(1, a.code);
        ASSERT_TRUE(st.step());
        const auto [balance, foreign] = expectedBalance(a.code, a.debit);
        EXPECT_EQ(st.int64(0), balance);
        EXPECT_EQ(st.int64(1), foreign);
        for (int c = 2; c <= 5; ++c) EXPECT_EQ(st.int64(c), 0);
    }
    // Quantities: each material's opening and moves; the summary account the
    // sum of its children, though no line names it.
    const double steel = expectedQuantity("1403001", 8), wood = expectedQuantity("1403002", 1.5);
    // yl3 (text) and yl5 carry the closing quantity and yl4 the mark. 1403 holds 16 + 6.5 = 22.5
    // though no line names it. 1405 has no mark, yet its moved quantity 4 is still carried.
    const std::map<std::string, std::pair<double, int>> quantities = {
        {"1403001", {steel, 1}},
        {"1403002", {wood, 1}},
        {"1403", {steel + wood, 1}},
        {"1405", {expectedQuantity("1405", 0), 0}}};
    for (const auto& [code, expected] : quantities) {
        const auto [q, flag] = expected;
        SCOPED_TRACE(code);
        Statement st =
            db().prepare("SELECT yl3, yl4, yl5 FROM accountcount WHERE kjnf = 2027 AND itembm = ?");
        st.bind(1, code);
        ASSERT_TRUE(st.step());
        EXPECT_DOUBLE_EQ(std::stod(st.text(0)), q);
        EXPECT_EQ(st.integer(1), flag);
        EXPECT_DOUBLE_EQ(st.real(2), q);
    }
    EXPECT_DOUBLE_EQ(steel + wood, 22.5);
    EXPECT_DOUBLE_EQ(expectedQuantity("1405", 0), 4);

    // Each code keeps its own balance: the parent partner 01 is not the sum
    // of itself and 0101.
    using Row = std::tuple<std::string, std::string, std::int64_t>;
    // Reads one 2027 auxiliary opening table as a set of code, account and balance.
    auto aux = [&](const std::string& table, const std::string& column) {
        std::set<Row> out;
        Statement st = db().prepare("SELECT " + column + ", itembm, qcye FROM " + table +
                                    " WHERE kjnf = 2027");
        while (st.step()) out.insert({st.text(0), st.text(1), st.int64(2)});
        return out;
    };
    // Partner 01 has no lines and keeps 30000, 0101 adds the sale (62000), and 02 opens at -7000
    // from its payment. On the credit account 2241, department 01's credit gives +1000 and 02's
    // debit -400, and no project openings exist.
    EXPECT_EQ(aux("khqc", "khbm"),
              (std::set<Row>{
                  {"01", "1122", 30000}, {"0101", "1122", 50000 + 12000}, {"02", "1122", -7000}}));
    EXPECT_EQ(aux("bmqc", "bmbm"), (std::set<Row>{{"01", "2241", 1000}, {"02", "2241", -400}}));
    EXPECT_TRUE(aux("xmqc", "xmbm").empty());
}

// Reopening January 2027 after the year-end takes the set back to 2026-12, needs a new login, and
// removes every 2027 row of the figures and of the auxiliary openings.
TEST_F(YearEnd, ReopeningJanuaryRemovesTheNewYearAndClosingAgainGivesTheSameRows) {
    ClosingContext december = context(2026, 12);
    ASSERT_TRUE(closeMonth(december, answering({})).done());
    const auto figures = figuresRows(2027);
    const auto partners = count("SELECT count(*) FROM khqc WHERE kjnf = 2027");
    ASSERT_FALSE(figures.empty());

    ClosingContext january = context(2027, 1);
    const ClosingResult r = reopenMonth(january);
    ASSERT_TRUE(r.done()) << r.outcome.message;
    EXPECT_EQ(r.outcome.message, "反结帐成功！    ");
    EXPECT_TRUE(r.loginAgain);
    EXPECT_EQ(std::tie(r.newYear, r.newMonth), std::make_tuple(2026, 12));
    EXPECT_EQ(period(), "2026-12");
    EXPECT_FALSE(isMonthClosed(db(), 2026, 12));
    EXPECT_TRUE(logged(db(), "反结账成功:2026-12"));
    for (const char* table : {"accountcount", "bmqc", "khqc"})
        EXPECT_EQ(count(std::string("SELECT count(*) FROM ") + table + " WHERE kjnf = 2027"), 0)
            << table;

    // Closing again from the December session rebuilds rows equal column by column to the first
    // ones, with as many partner openings.
    ASSERT_TRUE(closeMonth(december, answering({})).done());
    EXPECT_EQ(figuresRows(2027), figures);
    EXPECT_EQ(count("SELECT count(*) FROM khqc WHERE kjnf = 2027"), partners);
}

// An existing 2027 row for 1001 with jf1 700 stays one row. Its ncye is overwritten with the
// closing 58600 while jf1 keeps 700.
TEST_F(YearEnd, ANewYearRowThatAlreadyExistsIsReplacedNotDoubled) {
    // The chart window adds a row for an account made in the new year.
    db().exec("INSERT INTO accountcount(kjnf, itembm, jf1) VALUES (2027, '1001', 700)");
    ClosingContext ctx = context(2026, 12);
    ASSERT_TRUE(closeMonth(ctx, answering({})).done());
    EXPECT_EQ(count("SELECT count(*) FROM accountcount WHERE kjnf = 2027 AND itembm = '1001'"), 1);
    EXPECT_EQ(count("SELECT ncye FROM accountcount WHERE kjnf = 2027 AND itembm = '1001'"),
              expectedBalance("1001", true).first);
    EXPECT_EQ(count("SELECT jf1 FROM accountcount WHERE kjnf = 2027 AND itembm = '1001'"), 700);
}

// The triggers abort any insert or update of a mark row with yl7 1. The December closing then
// fails as a whole: no 2027 figures or partner openings, no log entry, an unchanged period, and
// the error passed to the context's callback under the year-end window's prefix.
TEST_F(YearEnd, AFailedWriteLeavesEverythingAsItWas) {
    // Period marks can no longer be written.
    db().exec(
        "CREATE TRIGGER no_mark_insert BEFORE INSERT ON ylTable WHEN NEW.yl7 = 1 "
        "BEGIN SELECT RAISE(ABORT, 'marks are locked'); END;"
        "CREATE TRIGGER no_mark_update BEFORE UPDATE ON ylTable WHEN NEW.yl7 = 1 "
        "BEGIN SELECT RAISE(ABORT, 'marks are locked'); END;");
    ClosingContext december = context(2026, 12);
    ClosingResult r = closeMonth(december, answering({}));
    EXPECT_EQ(r.status, ClosingStatus::Failed);
    EXPECT_EQ(r.outcome.message, "年结失败！    ");
    EXPECT_EQ(period(), "2026-12");
    EXPECT_EQ(count("SELECT count(*) FROM accountcount WHERE kjnf = 2027"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM khqc WHERE kjnf = 2027"), 0);
    EXPECT_FALSE(logged(db(), "年结成功:2026-12"));
    ASSERT_FALSE(errors_.empty());
    EXPECT_EQ(errors_.back(), "Tymjz.BitBtn2Click--marks are locked");

    // November is reopened with only the update trigger in place, so its closing fails in the
    // month-end way, with the trigger's text after the message.
    ClosingContext november = context(2026, 11);
    db().exec("DROP TRIGGER no_mark_update; DROP TRIGGER no_mark_insert;");
    setMonthStatus(db(), 2026, 11, false);
    db().exec(
        "CREATE TRIGGER no_mark_update BEFORE UPDATE ON ylTable WHEN NEW.yl7 = 1 "
        "BEGIN SELECT RAISE(ABORT, 'marks are locked'); END;");
    r = closeMonth(november, answering({true}));
    EXPECT_EQ(r.status, ClosingStatus::Failed);
    EXPECT_EQ(r.outcome.message, "月结出现异常!\rmarks are locked");
    EXPECT_EQ(period(), "2026-11");
    EXPECT_FALSE(logged(db(), "月结成功:2026-11"));

    // Reverse closing of a year-end: the new year's rows stay when the mark fails.
    db().exec("DROP TRIGGER no_mark_update");
    // With the year closed again, a failing mark update makes reopening January fail. The 2027
    // rows stay, the period stays 2027-1 and no new login is asked.
    ClosingContext decemberAgain = context(2026, 12);
    ASSERT_TRUE(closeMonth(decemberAgain, answering({})).done());
    db().exec(
        "CREATE TRIGGER no_mark_update BEFORE UPDATE ON ylTable WHEN NEW.yl7 = 1 "
        "BEGIN SELECT RAISE(ABORT, 'marks are locked'); END;");
    ClosingContext january = context(2027, 1);
    r = reopenMonth(january);
    EXPECT_EQ(r.status, ClosingStatus::Failed);
    EXPECT_EQ(r.outcome.message, "反结帐失败！    ");
    EXPECT_FALSE(r.loginAgain);
    EXPECT_EQ(period(), "2027-1");
    EXPECT_GT(count("SELECT count(*) FROM accountcount WHERE kjnf = 2027"), 0);
    EXPECT_EQ(errors_.back(), "Tfymjz.BitBtn2Click--marks are locked");
}

// January and February are closed and the set stands in March. Sessions built directly for June
// 2026, June 2027 or February (reopening) are all refused with a message naming both periods,
// months in two digits. Nothing is asked, and no mark changes.
TEST_F(Closing, OnlyTheSetsCurrentMonthIsClosedOrReopened) {
    closeMonthsBefore(3);
    db().exec("UPDATE ztxx SET kjnf = 2026, kjyf = 3");
    struct Case {
        int year, month;
        bool reopen;
    };
    // A later month of the year, a month of a year never opened; reopening
    // from an earlier month would reopen January under a closed February.
    for (const Case c : {Case{2026, 6, false}, Case{2027, 6, false}, Case{2026, 2, true}}) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
        ClosingContext ctx{
            db(), code_, "管理员", c.year, c.month, 2026, 1, CodeStructure::read(db()), 1, {}};
        const ClosingResult r = c.reopen ? reopenMonth(ctx) : closeMonth(ctx, answering({true}));
        EXPECT_EQ(r.status, ClosingStatus::Refused);
        EXPECT_EQ(r.outcome.message,
                  fmt::format("帐套的当前会计期间是2026-03,登录期间是{}-{:02d}。\r月结和反结帐只能"
                              "在当前会计期间进行,请以当前期间的日期登录。",
                              c.year, c.month));
        EXPECT_EQ(period(), "2026-3");
        EXPECT_FALSE(isMonthClosed(db(), c.year, c.month + (c.reopen ? 1 : 0)));
        EXPECT_TRUE(isMonthClosed(db(), 2026, 1));
        EXPECT_TRUE(isMonthClosed(db(), 2026, 2));
    }
    EXPECT_TRUE(questions_.empty());
}

// Reopening January 2026 first needs December 2025 closed. Once it is, the refusal is that the set
// can't go back before its start month, January 2026.
TEST_F(Closing, ReverseClosingChecksTheReopenedAndTheCurrentPeriod) {
    ClosingContext start = context(2026, 1);
    ClosingResult r = reopenMonth(start);
    // December 2025 was never closed.
    EXPECT_EQ(r.outcome.message, "此期间还未做月结,无法反结账!");
    EXPECT_TRUE(r.closeDialog);
    setMonthStatus(db(), 2025, 12, true);
    r = reopenMonth(start);
    EXPECT_EQ(r.outcome.message, "不能恢复到开帐前的期间。    ");
    EXPECT_TRUE(r.closeDialog);

    // A posted line in March blocks reopening, pointing to reverse posting for 2026-3, and
    // February stays closed.
    closeMonthsBefore(3);
    voucher(3, 1, "1001", "3001", 100);
    ClosingContext march = context(2026, 3);
    r = reopenMonth(march);
    EXPECT_EQ(r.outcome.message, "请使用反登帐恢复期间:2026-3的凭证登帐前状态。");
    EXPECT_FALSE(r.closeDialog);
    EXPECT_TRUE(isMonthClosed(db(), 2026, 2));

    // With the line unposted, reopening succeeds, moving the set back to February and opening it.
    db().exec("UPDATE account SET jzbz = 0");
    r = reopenMonth(march);
    ASSERT_TRUE(r.done()) << r.outcome.message;
    EXPECT_EQ(r.outcome.message, "反结帐成功！   ");
    EXPECT_TRUE(r.loginAgain);
    EXPECT_EQ(period(), "2026-2");
    EXPECT_FALSE(isMonthClosed(db(), 2026, 2));
    EXPECT_TRUE(logged(db(), "反结账成功:2026-2"));
}

// A posted line in February 2027 blocks reopening January, named by its own period, and the 2027
// figures stay.
TEST_F(YearEnd, ReopeningJanuaryRefusesWhileTheNewYearHasPostedLines) {
    ClosingContext december = context(2026, 12);
    ASSERT_TRUE(closeMonth(december, answering({})).done());
    db().exec(
        "INSERT INTO account(kjnf, kjyf, pzbh, itembm, jfje, jzbz) VALUES (2027, 2, 1, '1001', "
        "100, 1)");
    ClosingContext january = context(2027, 1);
    const ClosingResult r = reopenMonth(january);
    EXPECT_EQ(r.outcome.message, "请使用反登帐恢复期间:2027-2的凭证登帐前状态。");
    EXPECT_GT(count("SELECT count(*) FROM accountcount WHERE kjnf = 2027"), 0);
    EXPECT_EQ(period(), "2027-1");
}

// Marks written out of order come back newest first, months in two digits, each with its closed or
// open text.
TEST_F(Closing, ThePeriodListIsNewestFirst) {
    setMonthStatus(db(), 2026, 1, true);
    setMonthStatus(db(), 2026, 12, false);
    setMonthStatus(db(), 2026, 2, true);
    setMonthStatus(db(), 2025, 12, true);
    std::vector<std::string> shown;
    for (const PeriodRow& p : listPeriods(db())) shown.push_back(p.text() + " " + p.status());
    EXPECT_EQ(shown, (std::vector<std::string>{"2026-12 未结账", "2026-02 已结账", "2026-01 已结账",
                                               "2025-12 已结账"}));
}

}  // namespace
}  // namespace chenglan::testing
