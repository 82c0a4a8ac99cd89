// The books check: the accountcount figures computed again from posted lines
// and openings, the voucher faults, and the administrator's repair.
//
// Posting is done here by hand: the marks are set and the accountcount
// figures written as posting leaves them, so that the check is tested against
// figures worked out independently of it.

#include "core/vouchers/books_check.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/shell/operation_log.h"
#include "voucher_fixture.h"

namespace chenglan::testing {
namespace {

// Tests the books check and the repair that rewrites wrong figures. The check recomputes the
// year's accountcount figures from posted voucher lines and openings, and it reports voucher
// faults. The fixture posts one March purchase and writes its figures in cents on each account and
// its ancestors. Tests then corrupt single figures or rows, run checkBooks and compare the report,
// which figureTexts formats as one line per difference. Repairs go through repairBooks with an
// operator id and a yes_ or no_ answerer; administrator gives 1, and clerk inserts operator 2.
class BooksCheck : public VoucherTest {
  protected:
    void SetUp() override {
        // yl3 holds the stock as text and yl5 as a number; both are set so that neither reads as a
        // difference.
        VoucherTest::SetUp();
        // 10 units of material in stock at the start of the year.
        db().execute(
            "UPDATE accountcount SET yl3 = '10', yl5 = 10 WHERE kjnf = 2026 AND itembm = '1403'");
    }

    // One voucher in March: input tax and material bought from the bank,
    // with a foreign amount on the credit line and a quantity on the material.
    VoucherKey saveAndPostPurchase() {
        // Debits of 13.00 and 100.00 against a 113.00 credit, so the voucher balances.
        const VoucherKey k = save(
            ymd(2026, 3, 10),
            {line("222100101", "13", "0"), line("1403", "100", "0"), line("1002001", "0", "113")});
        // The foreign 15.00 sits in wbjf of the credit line, yet the matching figure below is
        // wbdf3, because the check places a line's foreign amount on the side of its money amount.
        db().execute("UPDATE account SET wbjf = 1500 WHERE itembm = '1002001'");
        // A quantity of 5 raises the material's yl5 from 10 to 15 below.
        db().execute("UPDATE account SET yl4 = 5 WHERE itembm = '1403'");
        // Every line is marked reviewed and posted; the check counts only posted lines.
        db().execute("UPDATE account SET fhbz = 1, fh = '李四', jzbz = 1, jz = '李四'");
        // What posting leaves: each line on its account and every ancestor.
        setFigure("222100101", "jf3", 1300);
        setFigure("2221001", "jf3", 1300);
        setFigure("2221", "jf3", 1300);
        setFigure("1403", "jf3", 10000);
        setFigure("1002001", "df3", 11300);
        setFigure("1002", "df3", 11300);
        setFigure("1002001", "wbdf3", 1500);
        setFigure("1002", "wbdf3", 1500);
        db().execute("UPDATE accountcount SET yl5 = 15 WHERE kjnf = 2026 AND itembm = '1403'");
        return k;
    }
    // Only the amount and code are bound; the column name is joined into the SQL, so callers pass
    // fixed column names.
    void setFigure(const std::string& code, const std::string& column, std::int64_t cents) {
        db().execute("UPDATE accountcount SET " + column + " = ? WHERE kjnf = 2026 AND itembm = ?",
                     cents, code);
    }
    std::vector<std::string> figureTexts(const BooksReport& r) {
        std::vector<std::string> out;
        for (const auto& d : r.figures)
            out.push_back(fmt::format("{} {} {} {} {} {}{}", d.code, d.year, d.month, d.column,
                                      d.storedText(), d.computedText(),
                                      d.rowMissing ? " missing" : ""));
        return out;
    }
    int administrator() { return 1; }
    int clerk() {
        db().execute("INSERT INTO czyxx(id, name, mm) VALUES (2, '李四', '')");
        return 2;
    }
};

TEST_F(BooksCheck, PostedFiguresOnEveryLevelAreClean) {
    saveAndPostPurchase();
    const BooksReport r = checkBooks(db(), 2026);
    EXPECT_TRUE(r.clean()) << ::testing::PrintToString(figureTexts(r));
    // lines counts all voucher lines of the year, and postedLines counts those with the posted
    // mark.
    EXPECT_EQ(r.lines, 3);
    EXPECT_EQ(r.postedLines, 3);
}

TEST_F(BooksCheck, UnpostedLinesDoNotCount) {
    // An unposted voucher has no figures to match, and none are expected.
    saveSimple(ymd(2026, 3, 5));
    EXPECT_TRUE(checkBooks(db(), 2026).clean());
}

TEST_F(BooksCheck, EachCorruptedFigureIsReportedWithStoredAndComputed) {
    saveAndPostPurchase();
    setFigure("2221001", "jf3", 1299);  // a middle level
    setFigure("1002", "wbjf3", 1500);   // foreign credit stored on the debit side
    setFigure("1001", "df7", 5);        // a month no line touched
    db().execute("UPDATE accountcount SET yl5 = 14 WHERE kjnf = 2026 AND itembm = '1403'");
    db().execute("DELETE FROM accountcount WHERE kjnf = 2026 AND itembm = '2221'");
    const BooksReport r = checkBooks(db(), 2026);
    // Differences come sorted by code. Month 0 marks a yearly figure such as yl5, quantities print
    // without decimals, and the deleted 2221 row reads as zero and is flagged missing.
    EXPECT_EQ(figureTexts(r), (std::vector<std::string>{
                                  "1001 2026 7 df7 0.05 0.00",
                                  "1002 2026 3 wbjf3 15.00 0.00",
                                  "1403 2026 0 yl5 14 15",
                                  "2221 2026 3 jf3 0.00 13.00 missing",
                                  "2221001 2026 3 jf3 12.99 13.00",
                              }));
    // The voucher itself is intact, so only figures are reported.
    EXPECT_TRUE(r.vouchers.empty());
}

TEST_F(BooksCheck, RepairRewritesTheFiguresInOneGoAndLogs) {
    saveAndPostPurchase();
    setFigure("2221001", "jf3", 1299);
    db().execute("DELETE FROM accountcount WHERE kjnf = 2026 AND itembm = '2221'");
    db().execute("UPDATE accountcount SET yl5 = 0 WHERE kjnf = 2026 AND itembm = '1403'");
    // Three places are rewritten: the 2221001 figure, the recreated 2221 row and the material's
    // yl5. The log title carries that count.
    const RepairResult r = repairBooks(db(), administrator(), "管理员", 2026, yes_);
    ASSERT_TRUE(r.outcome.ok) << r.outcome.message;
    EXPECT_EQ(r.written, 3u);
    EXPECT_EQ(questions_, std::vector<std::string>{kMsgAskRepairBooks});
    EXPECT_TRUE(checkBooks(db(), 2026).clean());
    EXPECT_EQ(count("SELECT jf3 FROM accountcount WHERE kjnf = 2026 AND itembm = '2221'"), 1300);
    EXPECT_EQ(listOperationLog(db()).front().title, "数据校验修复:2026年,3处");
    // Nothing left: nothing is asked.
    questions_.clear();
    // With nothing wrong, no question is asked and the reply is the nothing-to-repair message.
    EXPECT_EQ(repairBooks(db(), administrator(), "管理员", 2026, yes_).outcome.message,
              kMsgNothingToRepair);
    EXPECT_TRUE(questions_.empty());
}

TEST_F(BooksCheck, RepairIsRefusedToOthersAndDeclinedByNo) {
    saveAndPostPurchase();
    setFigure("1002", "df3", 1);
    // A non-administrator is refused before any question is put.
    const RepairResult refused = repairBooks(db(), clerk(), "李四", 2026, yes_);
    EXPECT_FALSE(refused.outcome.ok);
    EXPECT_EQ(refused.outcome.message, kMsgRepairAdminOnly);
    EXPECT_TRUE(questions_.empty());
    // Answering no gives a failure with no message and writes nothing, so df3 stays at the
    // corrupted 1.
    const RepairResult declined = repairBooks(db(), administrator(), "管理员", 2026, no_);
    EXPECT_FALSE(declined.outcome.ok);
    EXPECT_TRUE(declined.outcome.message.empty());
    EXPECT_EQ(count("SELECT df3 FROM accountcount WHERE kjnf = 2026 AND itembm = '1002'"), 1);
}

TEST_F(BooksCheck, ParentOpeningsMustBeTheRollUpOfTheirChildren) {
    // A debit bank account; input tax kept as a debit under the credit VAT
    // account: its balance is subtracted, its accumulated debit still added.
    db().execute("UPDATE iteminfo SET jhd = 1 WHERE itembm = '222100101'");
    // Parent 1002 opens at 500.00, the sum of its one child.
    setFigure("1002001", "ncye", 50000);
    setFigure("1002", "ncye", 50000);
    setFigure("222100101", "ncye", 200);
    setFigure("222100101", "ljjf", 700);
    for (const char* parent : {"2221001", "2221"}) {
        setFigure(parent, "ncye", -200);
        setFigure(parent, "ljjf", 700);
    }
    EXPECT_TRUE(checkBooks(db(), 2026).clean());

    // Three faults at once: an opening of 400.00 against 500.00, a quantity text of 3 where no
    // child has any, and an accumulated debit of 0.00 against 7.00. One repair fixes all three.
    setFigure("1002", "ncye", 40000);
    db().execute("UPDATE accountcount SET yl3 = '3' WHERE kjnf = 2026 AND itembm = '1002'");
    setFigure("2221", "ljjf", 0);
    EXPECT_EQ(figureTexts(checkBooks(db(), 2026)),
              (std::vector<std::string>{"1002 2026 0 ncye 400.00 500.00", "1002 2026 0 yl3 3 0",
                                        "2221 2026 0 ljjf 0.00 7.00"}));
    ASSERT_TRUE(repairBooks(db(), administrator(), "管理员", 2026, yes_).outcome.ok);
    EXPECT_TRUE(checkBooks(db(), 2026).clean());
}

TEST_F(BooksCheck, VoucherFaultsAreDescribed) {
    struct Case {
        const char* corruption;
        VoucherFaultKind kind;
        std::string text;
    };
    // Each case corrupts voucher 2026-3-1, whose two lines carry 100.00 each way, with pzfl 1 and
    // 2 being the line numbers the messages quote. A duplicate number lists both dates when they
    // differ; with one date, it names the repeated line numbers instead.
    const Case cases[] = {
        {"UPDATE account SET jfje = 10001 WHERE pzfl = 1", VoucherFaultKind::Unbalanced,
         "凭证2026-3-1借贷不平:借方100.01 贷方100.00"},
        {"UPDATE account SET rq = '2026-03-09' WHERE pzfl = 2", VoucherFaultKind::DuplicateNumber,
         "凭证号2026-3-1被多张凭证使用(日期2026-03-05,2026-03-09)"},
        {"UPDATE account SET pzfl = 1", VoucherFaultKind::DuplicateNumber,
         "凭证号2026-3-1被多张凭证使用(日期2026-03-05,分录行号重复)"},
        {"UPDATE account SET zd = '李四', fjs = 2 WHERE pzfl = 2", VoucherFaultKind::MixedHeader,
         "凭证2026-3-1各行的凭证头不一致:制单,附件数"},
        {"UPDATE account SET rq = '2026-04-01'", VoucherFaultKind::DateOutsideMonth,
         "凭证2026-3-1的日期2026-04-01不在2026年3月"},
        {"UPDATE account SET fhbz = 1, fh = '李四' WHERE pzfl = 1", VoucherFaultKind::MixedMarks,
         "凭证2026-3-1各行的复核标记不一致"},
        {"UPDATE account SET jz = '李四' WHERE pzfl = 2", VoucherFaultKind::MixedMarks,
         "凭证2026-3-1各行的登帐标记不一致"},
        {"UPDATE account SET itembm = '9999' WHERE pzfl = 1", VoucherFaultKind::UnknownAccount,
         "凭证2026-3-1第1行的科目9999不存在"},
        {"UPDATE account SET itembm = '1002' WHERE pzfl = 1", VoucherFaultKind::SummaryAccount,
         "凭证2026-3-1第1行的科目1002不是明细科目"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.corruption);
        // All lines are cleared so each case starts from one new voucher, checked clean before the
        // corruption.
        db().exec("DELETE FROM account");
        saveSimple(ymd(2026, 3, 5));
        EXPECT_TRUE(checkBooks(db(), 2026).clean());
        db().exec(c.corruption);
        const BooksReport r = checkBooks(db(), 2026);
        ASSERT_EQ(r.vouchers.size(), 1u);
        EXPECT_EQ(r.vouchers[0].kind, c.kind);
        EXPECT_EQ(r.vouchers[0].text, c.text);
        EXPECT_EQ(r.vouchers[0].key, (VoucherKey{2026, 3, 1}));
        // The voucher is unposted, so no figure differences mix into the result.
        EXPECT_TRUE(r.figures.empty());
    }
}

TEST_F(BooksCheck, ASecondReaderForTheLaterMonthsFindsTheSame) {
    saveAndPostPurchase();
    // An August voucher, posted, unbalanced and missing from the figures.
    VoucherWriter(db()).insert({{2026, 8, 1}, "2026-08-03", 0, "张三", ""},
                               {line("1001", "5", "0"), line("5001", "0", "4")});
    db().exec("UPDATE account SET jzbz = 1, jz = '李四' WHERE kjyf = 8");
    setFigure("1002", "jf3", 1);
    // The factory opens a second connection to the same file with the home's key. Given no year,
    // checkBooks covers every year and may read later months through it.
    const ReaderFactory reader = [this] {
        return Database::open(db().file(), AccountSets(home()).key());
    };
    const BooksReport one = checkBooks(db(), 2026);
    const BooksReport two = checkBooks(db(), std::nullopt, reader);
    EXPECT_EQ(figureTexts(two), figureTexts(one));
    EXPECT_EQ(figureTexts(two),
              (std::vector<std::string>{"1001 2026 8 jf8 0.00 5.00", "1002 2026 3 jf3 0.01 0.00",
                                        "5001 2026 8 df8 0.00 4.00"}));
    ASSERT_EQ(two.vouchers.size(), 1u);
    EXPECT_EQ(two.vouchers[0].text, "凭证2026-8-1借贷不平:借方5.00 贷方4.00");
    EXPECT_EQ(two.lines, one.lines);
    // Three March lines and two August lines are posted.
    EXPECT_EQ(two.postedLines, 5);
    // A second connection that cannot be opened leaves the whole year to the first.
    const BooksReport alone = checkBooks(
        db(), 2026, []() -> Database { throw DbError(26, "", "file is not a database"); });
    EXPECT_EQ(figureTexts(alone), figureTexts(one));
    EXPECT_EQ(alone.vouchers.size(), 1u);
}

TEST_F(BooksCheck, EveryYearWithLinesOrFiguresIsChecked) {
    saveAndPostPurchase();
    // A 2025 figure without any lines still brings that year into the check, and its 1.00 is
    // reported against 0.00 computed.
    db().execute("INSERT INTO accountcount(kjnf, itembm, jf1) VALUES (2025, '1001', 100)");
    const BooksReport r = checkBooks(db());
    EXPECT_EQ(r.years, (std::vector<int>{2025, 2026}));
    EXPECT_EQ(figureTexts(r), std::vector<std::string>{"1001 2025 1 jf1 1.00 0.00"});
}

}  // namespace
}  // namespace chenglan::testing
