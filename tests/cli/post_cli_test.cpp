// voucher review, unreview, post and unpost on the command line, in-process,
// on an account set started in March 2026.

#include "cli/cli_fixture.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/period_status.h"
#include "core/shell/account_sets.h"

namespace chenglan::cli {
namespace {

using testing::contains;

// Fixture with two vouchers dated 2026-03-05, of 100.10 and 20.05. Each debits 1001 and credits
// 5001, and neither is reviewed yet.
class PostCli : public testing::CliTest {
  protected:
    void SetUp() override {
        CliTest::SetUp();
        ASSERT_EQ(createSet("A", 2026, 3).code, 0);
        for (const char* amount : {"100.10", "20.05"})
            ASSERT_EQ(admin({"voucher", "add", "--date", "2026-03-05", "--line",
                             std::string("1001,收款,") + amount + ",0", "--line",
                             std::string("5001,收款,0,") + amount})
                          .code,
                      0);
    }
    // Reads one column of the 2026 accountcount row for an account, in cents, or -1 when there is
    // no row. The column name is pasted into the SQL, while the code is bound as a parameter.
    std::int64_t figure(const char* column, const char* code) {
        auto opened = AccountSets(ProgramHome(home_)).open("X001");
        return opened.set->db
            .queryInt(std::string("SELECT ") + column +
                          " FROM accountcount WHERE kjnf = 2026 AND itembm = ?",
                      code)
            .value_or(-1);
    }
};

TEST_F(PostCli, ReviewPostAndTakeBack) {
    // Nothing is reviewed yet, so nothing is there to post.
    auto r = admin({"voucher", "post"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(contains(r.err, "本月没有要登帐的凭证")) << r.err;

    r = admin({"voucher", "review", "2026", "3", "1"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "2026-3-1 已复核\n");
    // Reviewing the same voucher twice is refused with exit code 1.
    r = admin({"voucher", "review", "2026", "3", "1"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(contains(r.err, "该凭证已经复核过")) << r.err;

    // Only voucher 1, the one reviewed, is listed with its two lines.
    r = admin({"voucher", "post", "--list"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "year,month,date,number,reviewed,code,account,summary,debit,qty_debit,credit,"
              "qty_credit\n"
              "2026,3,2026-03-05,1,1,1001,库存现金,收款,100.10,,0.00,\n"
              "2026,3,2026-03-05,1,1,5001,主营业务收入,收款,0.00,,100.10,\n");

    // review --all reviews only the two lines still pending, those of voucher 2.
    r = admin({"voucher", "review", "--all"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "2026-3 已复核2行\n");

    // All four lines post. The March debit on 1001 becomes 100.10 + 20.05 = 120.15, stored as
    // 12015.
    r = admin({"voucher", "post"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "2026-3 登帐4行\n");
    EXPECT_EQ(figure("jf3", "1001"), 12015);
    EXPECT_EQ(figure("df3", "5001"), 12015);

    // Review cannot be taken back while the lines are posted, so unpost has to come first.
    r = admin({"voucher", "unreview", "--yes"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(contains(r.err, "如果凭证已登帐，请先进行反登帐操作！")) << r.err;

    // --no leaves the posted figures untouched.
    r = admin({"voucher", "unpost", "--no"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(figure("jf3", "1001"), 12015);
    r = admin({"voucher", "unpost", "--yes"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "2026-3 反登帐4行\n");
    // Unposting takes the month's figure back to zero, which then lets unreview succeed.
    EXPECT_EQ(figure("jf3", "1001"), 0);

    r = admin({"voucher", "unreview", "--yes"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "反复核完成！\n");
}

TEST_F(PostCli, RefusalsAndBadArguments) {
    {
        // The braces end the opened set before the commands run. March is marked closed directly
        // in its database.
        auto opened = AccountSets(ProgramHome(home_)).open("X001");
        setMonthStatus(opened.set->db, 2026, 3, true);
    }
    // Review still works in a closed month, but post and unpost are refused.
    ASSERT_EQ(admin({"voucher", "review", "--all"}).code, 0);
    for (const char* sub : {"post", "unpost"}) {
        const auto r = admin({"voucher", sub, "--yes"});
        EXPECT_EQ(r.code, 1) << sub;
        EXPECT_TRUE(contains(r.err, "此月份已经月结,请先反月结后在做此处理!")) << r.err;
    }
    // Each call must fail with a message. The cases are a missing voucher number, a non-numeric
    // number, month 13, February (before the March start), a stray word, and --list on unpost.
    const std::vector<std::vector<std::string>> bad = {
        {"voucher", "review", "2026", "3"},
        {"voucher", "review", "2026", "3", "x"},
        {"voucher", "review", "--all", "--month", "13"},
        {"voucher", "review", "--all", "--year", "2026", "--month", "2"},
        {"voucher", "post", "extra"},
        {"voucher", "unpost", "--list"},
    };
    for (const auto& args : bad) {
        const auto r = admin(args);
        EXPECT_NE(r.code, 0) << args[2];
        EXPECT_FALSE(r.err.empty()) << args[2];
    }
    EXPECT_TRUE(contains(admin(bad[3]).err, "月份不能小于开帐日期"));
}

TEST_F(PostCli, EachCommandNeedsTheRightOfItsWindow) {
    ASSERT_EQ(admin({"operator", "add", "--name", "无权", "--rights", "none"}).code, 0);
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"voucher", "review", "2026", "3", "1"},
                                               {"voucher", "review", "--all"},
                                               {"voucher", "unreview", "--yes"},
                                               {"voucher", "post"},
                                               {"voucher", "post", "--list"},
                                               {"voucher", "unpost", "--yes"}}) {
        // Each command is refused with exit code 1 for an operator without rights, whether it
        // reads or changes vouchers.
        const auto r = inSet(args, "无权");
        EXPECT_EQ(r.code, 1) << args[1];
        EXPECT_TRUE(contains(r.err, "您没有使用授权！")) << args[1] << ": " << r.err;
    }
}

}  // namespace
}  // namespace chenglan::cli
