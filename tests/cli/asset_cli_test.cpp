// asset on the command line, in-process: dictionaries and a card, three
// months run to saved vouchers that post and show in the books, the
// reversal rules and the queries.

#include "cli/cli_fixture.h"
#include "core/ledgerdb/database.h"
#include "core/shell/account_sets.h"

namespace chenglan::cli {
namespace {

using testing::contains;

// Each test starts on a new set opened in January 2026, with the working date on the 15th and
// department 01 added by hand. The helpers open the set as X001, the code the tests take the
// created set to have.
class AssetCli : public testing::CliTest {
  protected:
    void SetUp() override {
        CliTest::SetUp();
        // ASSERT_EQ ends SetUp at once when the set cannot be made, so no test runs on a missing
        // set.
        ASSERT_EQ(createSet("A", 2026, 1).code, 0);
        // date_ is the date the CLI runs work on; the three-month test moves it forward month by
        // month.
        date_ = "2026-01-15";
        // The cards below all use --dept 01, so the department must exist first; parent -1 makes
        // it a top-level code.
        exec("INSERT INTO bmbm (bmbm, bmmc, id, parent) VALUES ('01', '管理部', 1, -1)");
        // The cards take the first entry of each starter dictionary of the
        // new set: 房屋及建筑物, 购入, 在用.
    }
    // Expects exit code 0, shows the error stream when it is not, and still returns the result so
    // the caller can check the output.
    testing::CliResult ok(std::vector<std::string> args) {
        auto r = admin(args);
        EXPECT_EQ(r.code, 0) << r.err;
        return r;
    }
    void exec(const std::string& sql) {
        // Opens the set afresh for each statement, so no connection stays open between the CLI
        // runs.
        auto opened = AccountSets(ProgramHome(home_)).open("X001");
        opened.set->db.exec(sql);
    }
    std::int64_t count(const std::string& sql) {
        auto opened = AccountSets(ProgramHome(home_)).open("X001");
        // -1 stands for "no value", which no COUNT or ljzj the tests read can return.
        return opened.set->db.queryInt(sql).value_or(-1);
    }
    // Every card shares name, category, way and condition 1, department 01, booking date, account
    // 5602012 and one equipment line. Only the number, original value, method, expected months and
    // residual rate (5 unless given) differ.
    void addCard(const char* number, const char* original, const char* method, const char* months,
                 const char* residual = "5") {
        ok({"asset",
            "card",
            "add",
            "--number",
            number,
            "--name",
            "机床",
            "--category",
            "1",
            "--dept",
            "01",
            "--way",
            "1",
            "--condition",
            "1",
            "--original",
            original,
            "--booked",
            "2025-12-10",
            "--method",
            method,
            "--residual",
            residual,
            "--expected",
            months,
            "--account",
            "5602012",
            "--equipment",
            "电机|Y2|台|1|500.00|2025-12-10|"});
    }
};

TEST_F(AssetCli, ThreeMonthsToPostedVouchersInTheBooks) {
    // 12000 with a 5% residual over 60 months gives 12000 × 0.95 / 60 = 190.00 a month.
    addCard("0001", "12000", "年平均折旧法", "60");
    // 1000 with no residual over 7 months gives 1000 / 7 = 142.857, shown as 142.86. Together with
    // card 0001 that is 332.86 a month.
    addCard("0002", "1000", "年平均折旧法", "7", "0");
    auto shown = ok({"asset", "card", "show", "0002"});
    EXPECT_TRUE(contains(shown.out, "月折旧额,142.86")) << shown.out;
    EXPECT_TRUE(contains(ok({"asset", "category", "list"}).out, "1,房屋及建筑物\n"));
    EXPECT_TRUE(contains(ok({"asset", "method", "list"}).out, "6,出售,减少\n"));
    // The pipe-separated equipment fields come back joined by spaces, with the quantity and unit
    // written together as "1台".
    EXPECT_TRUE(contains(shown.out, "附属设备,电机 Y2 1台 500.00 2025-12-10 ")) << shown.out;

    // Each month follows the same order: no voucher before depreciation, "--no" refuses, "--yes"
    // runs once and only once, then the voucher is shown, saved, reviewed and posted.
    for (int month = 1; month <= 3; ++month) {
        SCOPED_TRACE(month);
        // The "0" prefix holds only for months 1 to 9, which covers this loop.
        date_ = "2026-0" + std::to_string(month) + "-15";
        auto r = admin({"asset", "voucher"});
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, "本月还没有折旧。\n");
        // Answering no to the confirmation exits with 1 and does not depreciate.
        EXPECT_EQ(admin({"asset", "depreciate", "--no"}).code, 1);
        r = ok({"asset", "depreciate", "--yes"});
        EXPECT_EQ(r.out, "折旧计算完毕！\n");
        EXPECT_EQ(admin({"asset", "depreciate", "--yes"}).err, "本月已经做过折旧。\n");
        r = ok({"asset", "voucher"});
        // Both lines carry the 332.86 sum of the two cards: a credit to 1602 and a debit to the
        // cards' expense account 5602012.
        EXPECT_EQ(r.out,
                  "line,code,account,summary,department,debit,credit\n"
                  "1,1602,累计折旧,折旧费用,,0.00,332.86\n"
                  "2,5602012,折旧费,计提折旧费用,,332.86,0.00\n");
        r = ok({"asset", "voucher", "--save", "--yes"});
        // The printed number is year-month-voucher number; each month's voucher is the first of
        // its month, so it ends in 1.
        EXPECT_EQ(r.out, "2026-" + std::to_string(month) + "-1\n");
        ok({"voucher", "review", "--all"});
        ok({"voucher", "post", "--yes"});
    }
    // Two lines per voucher over three posted months gives 6 posted rows from the depreciation
    // source.
    EXPECT_EQ(count("SELECT COUNT(*) FROM account WHERE pzly = 'sys_jzzj' AND jzbz = 1"), 6);

    const auto balance = ok({"book", "balance", "--from", "1", "--to", "3", "--level", "1"});
    // 1602's credit over months 1 to 3 is 3 × 332.86 = 998.58.
    EXPECT_TRUE(contains(balance.out, "1602,累计折旧,1,,,,998.58,,998.58,,998.58")) << balance.out;

    // The third month stays: its voucher must go first.
    auto r = admin({"asset", "undepreciate", "--yes"});
    // Month 3's saved voucher still exists, so reversing its depreciation is refused with exit 1.
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(contains(r.err, "请先删除该凭证")) << r.err;

    const auto q = ok({"asset", "query", "depreciation", "--year", "2026", "--month", "3"});
    EXPECT_TRUE(contains(q.out, "bmbm,gzbh,gzmc,gzyz,y_ljzj,yzjl,yzje,ljzj,zcjz,yjcz\n")) << q.out;
    // Card 0002 in month 3: 285.72 from the two earlier months (2 × 142.86), a rate of 14.2857
    // (100 / 7), 142.86 this month, 428.58 in all, and 1000 − 428.58 = 571.42 left.
    EXPECT_TRUE(contains(q.out, "01,0002,机床,1000.00,285.72,14.2857,142.86,428.58,571.42,0.00"))
        << q.out;
    // The totals row sums both cards: 12000 + 1000 = 13000 original, 665.72 before the month (2 ×
    // 332.86), 332.86 this month and 998.58 in all.
    EXPECT_TRUE(contains(q.out, "合计,,,13000.00,665.72,,332.86,998.58,,")) << q.out;
    const auto assets = ok({"asset", "query", "by-category", "--code", "1"});
    EXPECT_TRUE(contains(assets.out, "合计,,,,13000.00,,,")) << assets.out;
    // The spreadsheet and the printed page of a query.
    for (const char* format : {"xlsx", "pdf"}) {
        SCOPED_TRACE(format);
        // format_ chooses the output format for the admin runs that follow, here the file's type.
        format_ = format;
        const auto file = home_ / (std::string("query.") + format);
        ok({"asset", "query", "depreciation", "--month", "3", "--out", file.string()});
        // More than 1000 bytes is only a rough sign that a real workbook or page was written.
        EXPECT_GT(std::filesystem::file_size(file), 1000u);
    }
}

TEST_F(AssetCli, WorkloadReversalAndRefusals) {
    // For the workload method the "expected" value is the card's total work, 1000 units.
    addCard("0001", "10000", "工作量法", "1000");
    // Without --year or --month the set's current month is used; a negative amount is refused and
    // names its row.
    auto r = admin({"asset", "workload", "set", "--card", "0001", "--amount", "-5"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "第1行本月工作量不能为负数。\n");
    // 10000 × (1 − 0.05) / 1000 = 9.50 per unit, so 30 units give 285.00. That leaves 9715.00 of
    // value and 500.00 (5%) residual, as the query below shows.
    ok({"asset", "workload", "set", "--year", "2026", "--month", "1", "--card", "0001", "--amount",
        "30"});
    ok({"asset", "depreciate", "--yes"});
    auto q = ok({"asset", "query", "depreciation", "--by", "category", "--code", "1"});
    EXPECT_TRUE(contains(q.out, "01,0001,机床,10000.00,0.00,0,285.00,285.00,9715.00,500.00"))
        << q.out;
    // Once a month is depreciated, its workload is locked.
    r = admin({"asset", "workload", "set", "--card", "0001", "--amount", "10"});
    EXPECT_EQ(r.err, "本月已经折旧不能修改。\n");
    // No voucher was saved this time, so the reversal goes through.
    r = ok({"asset", "undepreciate", "--yes"});
    EXPECT_EQ(r.out, "反折旧计算完毕！\n");
    // The reversal takes the card's accumulated depreciation back to zero.
    EXPECT_EQ(count("SELECT ljzj FROM gdzc_kp"), 0);
    const auto wl =
        ok({"asset", "query", "workload", "--year", "2026", "--from", "1", "--to", "1"});
    // The month's workload of 30 is kept after the reversal.
    EXPECT_TRUE(contains(wl.out, "1月,0001,机床,1000,30,30")) << wl.out;

    // Bad input is a usage error, a refused card names its reason.
    r = admin({"asset", "card", "add", "--number", "0002", "--original", "1.005"});
    EXPECT_EQ(r.code, 2);
    // Every option is valid here except the residual rate, so the 0–100 rule is the one reported.
    r = admin({"asset",        "card",       "add",        "--number",    "0002",
               "--name",       "车",         "--category", "1",           "--dept",
               "01",           "--way",      "1",          "--condition", "1",
               "--original",   "100",        "--booked",   "2025-12-01",  "--method",
               "年平均折旧法", "--residual", "120",        "--expected",  "10",
               "--account",    "5602012"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "预计净残值率应在0到100之间。\n");
}

}  // namespace
}  // namespace chenglan::cli
