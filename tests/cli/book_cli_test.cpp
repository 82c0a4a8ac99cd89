// The books on the command line: each report from typed vouchers with the
// books' own column names, its period options, its refusals, and the rights
// of its window.

#include "cli/cli_fixture.h"
#include "core/ledgerdb/xlsx_reader_fixture.h"

namespace chenglan::cli {
namespace {

// The set 甲公司 opens in March 2026 with two unposted vouchers, numbered 1 and 2. Each moves money
// from 1002001 (credit) to 1001 (debit): 500 and 120.50, so each side totals 620.50.
class BookCli : public testing::CliTest {
  protected:
    void SetUp() override {
        CliTest::SetUp();
        ASSERT_EQ(createSet("甲公司", 2026, 3).code, 0);
        for (const char* amount : {"500", "120.5"}) {
            const auto r = admin({"voucher", "add", "--date", "2026-03-05", "--line",
                                  std::string("1001,提现,") + amount + ",0", "--line",
                                  std::string("1002001,提现,0,") + amount});
            ASSERT_EQ(r.code, 0) << r.err;
        }
    }
};

TEST_F(BookCli, EveryReportListsTheTypedVouchers) {
    // Unposted lines show only when asked for.
    EXPECT_FALSE(testing::contains(admin({"book", "journal", "--account", "1001"}).out, "提现"));
    const auto journal = admin({"book", "journal", "--account", "1001", "--unposted"});
    ASSERT_EQ(journal.code, 0) << journal.err;
    EXPECT_TRUE(testing::contains(journal.out, "rq,pzbh,pzzy,dfkm,jfje,dfje,jhdmc,ye\n"))
        << journal.out;
    // The month's total row is dated the last day of March: 500 + 120.50 = 620.50 on the debit
    // side, with a debit balance of 620.50.
    EXPECT_TRUE(testing::contains(journal.out, "2026-03-31,,本月合计,,620.50,,借,620.50"))
        << journal.out;
    // For the range 1001–1002, voucher 2's line on 1002001 credits 120.50. It carries the running
    // balance -620.50 under 借, meaning a debit direction with a negative sign.
    const auto detail = admin({"book", "detail", "--account", "1001", "--to-account", "1002",
                               "--unposted", "--from", "3", "--to", "3"});
    EXPECT_TRUE(testing::contains(detail.out,
                                  "1002001,基本存款账户,2026-03-05,2,提现,1001,,120.50,借,-620.50"))
        << detail.out;
    const auto foreign = admin({"book", "detail", "--account", "1001", "--kind", "foreign"});
    EXPECT_TRUE(testing::contains(foreign.out, "hl,wbjf,jfje,wbdf,dfje,jhdmc,wbye,ye"))
        << foreign.out;
    const auto balance = admin({"book", "balance", "--unposted", "--level", "1"});
    EXPECT_TRUE(
        testing::contains(balance.out, "code,name,level,qcjf,qcdf,bqjf,bqdf,bnjf,bndf,qmjf,qmdf\n"))
        << balance.out;
    // At level 1, 1002's 620.50 credit appears in the current-period, year and closing credit
    // columns, and the level-2 account 1002001 is left out.
    EXPECT_TRUE(testing::contains(balance.out, "1002,银行存款,1,,,,620.50,,620.50,,620.50"))
        << balance.out;
    EXPECT_FALSE(testing::contains(balance.out, "1002001"));  // level 2
    const auto summary = admin({"book", "summary"});
    // summary shows 1001's 620.50 on the debit side even without --unposted.
    EXPECT_TRUE(testing::contains(summary.out, "1001,库存现金,620.50,0.00")) << summary.out;
    const auto t = admin({"book", "taccount", "--unposted"});
    EXPECT_TRUE(testing::contains(t.out, "1001,库存现金,借,(2),120.50")) << t.out;
    // The trial balance counts posted vouchers only, so with nothing posted 1001 does not appear.
    const auto trial = admin({"book", "trial"});
    EXPECT_TRUE(testing::contains(trial.out, "code,name,qcjf,qcdf,bqjf,bqdf,qmjf,qmdf,bnjf,bndf\n"))
        << trial.out;
    EXPECT_EQ(trial.out.find("1001"), std::string::npos);  // posted only

    // A multi-column book on 1002 defined with --arrange lists its column as 借,1002001,基本存款账户.
    ASSERT_EQ(
        admin({"book", "multicolumn", "define", "银行", "--account", "1002", "--arrange"}).code, 0);
    const auto multi = admin({"book", "multicolumn", "show", "银行", "--unposted"});
    EXPECT_TRUE(testing::contains(multi.out, "kjnf,kjyf,rq,pzbh,pzzy,d1,jfje,dfje,jhdmc,ye"))
        << multi.out;
    EXPECT_TRUE(testing::contains(admin({"book", "multicolumn", "list"}).out,
                                  "银行,1002,\"借,1002001,基本存款账户\""));
    EXPECT_EQ(admin({"book", "multicolumn", "delete", "银行", "--yes"}).code, 0);
}

TEST_F(BookCli, AMultiColumnBalanceBackAtZeroReadsPing) {
    // The two withdrawals (620.50 out of the bank) paid back in one voucher.
    ASSERT_EQ(admin({"voucher", "add", "--date", "2026-03-06", "--line", "1002001,存回,620.5,0",
                     "--line", "1001,存回,0,620.5"})
                  .code,
              0);
    ASSERT_EQ(
        admin({"book", "multicolumn", "define", "银行", "--account", "1002", "--arrange"}).code, 0);
    const auto multi = admin({"book", "multicolumn", "show", "银行", "--unposted"});
    ASSERT_EQ(multi.code, 0) << multi.err;
    // Voucher 2 leaves column d1 and the debit column empty, credits 120.50, and leaves the
    // balance at -620.50 借.
    EXPECT_TRUE(testing::contains(multi.out, "2026,3,2026-03-05,2,提现,,,120.50,借,-620.50\n"))
        << multi.out;
    // Voucher 3 fills d1 and the debit column with 620.50. The zero balance reads 平 and its amount
    // cell stays empty.
    EXPECT_TRUE(testing::contains(multi.out, "2026,3,2026-03-06,3,存回,620.50,620.50,,平,\n"))
        << multi.out;
}

// The bank account of the fixture is overdrawn: the trial balance keeps it
// under its own debit column with a minus sign and its total row says so; the
// balance table shows it under the credit column. The nets agree.
TEST_F(BookCli, TheTrialBalanceTotalSaysWhatItSums) {
    // Every voucher is reviewed and then posted, so the trial balance has figures to show.
    ASSERT_EQ(admin({"voucher", "review", "--all"}).code, 0);
    ASSERT_EQ(admin({"voucher", "post", "--yes"}).code, 0);
    const auto trial = admin({"book", "trial"});
    ASSERT_EQ(trial.code, 0) << trial.err;
    // The overdrawn 1002 keeps its closing balance in the debit column as -620.50.
    EXPECT_TRUE(testing::contains(trial.out, "1002,银行存款,,,,620.50,-620.50,,,620.50\n"))
        << trial.out;
    // In the total row the closing debit nets 1001's 620.50 against 1002's -620.50 to zero, shown
    // as empty. The current and year columns show 620.50 on each side.
    EXPECT_TRUE(testing::contains(
        trial.out,
        "合计,一级科目合计(反向余额为负数),,,620.50,620.50,,,"
        "620.50,620.50\n"))
        << trial.out;
    const auto balance = admin({"book", "balance", "--level", "1"});
    EXPECT_TRUE(testing::contains(balance.out, "1002,银行存款,1,,,,620.50,,620.50,,620.50\n"))
        << balance.out;
    // In the balance table's total row, 620.50 appears in every current, year and closing column.
    EXPECT_TRUE(testing::contains(balance.out, ",,,620.50,620.50,620.50,620.50,620.50,620.50\n"))
        << balance.out;
}

// Parse errors end with code 2 and an English message. Refusals raised by the books' own checks
// end with code 1 and the window's Chinese text. Examples are a --to month beyond 12, a reversed
// account range, month 4 while the current month is 3, and a year before the opening date.
TEST_F(BookCli, BadInputIsRefusedWithAClearMessage) {
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* message;
    } cases[] = {
        {{"book", "detail", "--account", "1001", "--from", "4", "--to", "3"}, 2, "--from and --to"},
        {{"book", "detail", "--account", "1001", "--to", "13"}, 2, "--from and --to"},
        {{"book", "detail", "--account", "1002", "--to-account", "1001"},
         1,
         "选择科目范围应按从小到大的次序"},
        {{"book", "detail", "--account", "10a1"}, 2, "account codes are digits"},
        {{"book", "detail", "--account", "1001", "--kind", "pretty"}, 2, "--kind"},
        {{"book", "general", "--account", "1001", "--from", "3", "--to", "4"},
         1,
         "终止月份不能大于当前会计月份"},
        {{"book", "detail", "--account", "1001", "--year", "2025"}, 1, "起始月份不能小于开帐日期"},
        {{"book", "trial", "--month", "4"}, 1, "月份不能大于当前会计月份"},
        {{"book", "summary", "--posted", "maybe"}, 2, "--posted takes yes, no or all"},
        {{"book", "multicolumn", "show", "无此定义"}, 1, "请选择多栏帐"},
        {{"book", "multicolumn", "define", "x", "--account", "1001", "--column", "借,1001"},
         1,
         "1001不是汇总科目!"},
        {{"book", "journal"}, 2, "needs --account"},
        {{"book", "general", "--all"}, 2, "--format xlsx --out FILE"},
    };
    for (const Case& c : cases) {
        const auto r = admin(c.args);
        EXPECT_EQ(r.code, c.code) << c.args[1] << " " << r.err;
        EXPECT_TRUE(testing::contains(r.err, c.message)) << r.err;
    }
}

TEST_F(BookCli, TheGeneralLedgerOfEveryAccountGoesToOneWorkbook) {
    const auto file = home_ / "总账.xlsx";
    // --all needs --format xlsx and --out. The range 1001–1002 holds two top-level accounts, so
    // the workbook has two sheets.
    const auto r = admin({"book", "general", "--all", "--account", "1001", "--to-account", "1002",
                          "--format", "xlsx", "--out", file.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    // One sheet per top-level account of the range, its sub-accounts inside.
    ASSERT_EQ(chenglan::testing::xlsxSheetCount(file), 2);
    const auto bank = chenglan::testing::readXlsxSheet(file, 2);
    EXPECT_EQ(bank.name, "1002 银行存款");
    EXPECT_EQ(bank.text("B1"), "总   账");
    EXPECT_EQ(bank.text("B2"), "2026年");
    EXPECT_EQ(bank.text("B4"), "期初余额");
    // 1002's own rows start at B4 and take three rows, so 1002001's opening row falls on B7.
    EXPECT_EQ(bank.text("B7"), "期初余额");  // 1002001 after 1002's three rows

    // Every book goes to a file the same way.
    const auto trial = home_ / "trial.xlsx";
    // The same --format and --out options send the trial balance to xlsx, whose first title cell
    // is checked, and the T-account to a PDF that must not be empty.
    const auto t = admin({"book", "trial", "--format", "xlsx", "--out", trial.string()});
    ASSERT_EQ(t.code, 0) << t.err;
    EXPECT_EQ(chenglan::testing::readXlsxSheet(trial).text("B1"), "试算平衡表");
    const auto pdf = home_ / "t.pdf";
    ASSERT_EQ(admin({"book", "taccount", "--unposted", "--format", "pdf", "--out", pdf.string()})
                  .code,
              0);
    EXPECT_GT(std::filesystem::file_size(pdf), 0u);
}

TEST_F(BookCli, EachReportNeedsTheRightOfItsWindow) {
    // 会计凭证、帐本查询 (2) opens the books, not the trial balance.
    ASSERT_EQ(admin({"operator", "add", "--name", "李四", "--rights", "2"}).code, 0);
    EXPECT_EQ(inSet({"book", "balance"}, "李四").code, 0);
    const auto refused = inSet({"book", "trial"}, "李四");
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(testing::contains(refused.err, "您没有使用授权")) << refused.err;
}

}  // namespace
}  // namespace chenglan::cli
