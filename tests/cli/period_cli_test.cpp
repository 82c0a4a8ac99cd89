// period list, close and reopen on the command line, in-process, on an
// account set started in March 2026.

#include "cli/cli_fixture.h"

namespace chenglan::cli {
namespace {

using testing::contains;

class PeriodCli : public testing::CliTest {
  protected:
    void SetUp() override {
        CliTest::SetUp();
        ASSERT_EQ(createSet("A", 2026, 3).code, 0);
    }
};

TEST_F(PeriodCli, CloseAnswersItsQuestionsOnlyFromYesOrNo) {
    auto r = admin({"period", "list"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "period,status\n2026-03,未结账\n");

    // An empty month: the question is not answered, nothing changes.
    r = admin({"period", "close"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(contains(r.err, "此月没有凭证录入,是否做空月结?")) << r.err;
    r = admin({"period", "close", "--no"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(contains(r.err, "已取消")) << r.err;
    EXPECT_EQ(admin({"period", "list"}).out, "period,status\n2026-03,未结账\n");

    r = admin({"period", "close", "--yes"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "月结成功！\n");
    EXPECT_EQ(admin({"period", "list"}).out, "period,status\n2026-04,未结账\n2026-03,已结账\n");
    r = admin({"period", "close", "--yes"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "此月份已经月结!\n");

    // April, logged in without --date: the set's current month now.
    date_.clear();
    ASSERT_TRUE(contains(admin({"login"}).out, "2026-04"));
    ASSERT_EQ(admin({"voucher", "add", "--date", "2026-04-05", "--line", "1001,收款,10.00,0",
                     "--line", "3001,收款,0,10.00"})
                  .code,
              0);
    r = admin({"period", "close", "--yes"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "本月凭证没有全部登帐。\n");

    // A month of a year never opened stays open and the set stays in April.
    date_ = "2027-06-30";
    r = admin({"period", "close", "--yes"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(contains(r.err, "帐套的当前会计期间是2026-04,登录期间是2027-06")) << r.err;
    EXPECT_EQ(admin({"period", "list"}).out, "period,status\n2026-04,未结账\n2026-03,已结账\n");
}

TEST_F(PeriodCli, ReopenNeedsYesAndReopensTheMonthBefore) {
    ASSERT_EQ(admin({"period", "close", "--yes"}).code, 0);
    date_ = "2026-04-02";
    auto r = admin({"period", "reopen"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(contains(r.err, "反结账期间:2026-3")) << r.err;
    r = admin({"period", "reopen", "--yes"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "反结帐成功！\n");
    EXPECT_EQ(admin({"period", "list"}).out, "period,status\n2026-04,未结账\n2026-03,未结账\n");
    // From the first period: February was never closed.
    date_ = "2026-03-02";
    r = admin({"period", "reopen", "--yes"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "此期间还未做月结,无法反结账!\n");
}

TEST_F(PeriodCli, EachSubcommandNeedsItsMenuRight) {
    ASSERT_EQ(admin({"operator", "add", "--name", "无权", "--rights", "none"}).code, 0);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"period", "list"},
                                                 {"period", "close", "--yes"},
                                                 {"period", "reopen", "--yes"}}) {
        const auto r = inSet(args, "无权");
        EXPECT_EQ(r.code, 1) << args[1];
        EXPECT_TRUE(contains(r.err, "您没有使用授权")) << r.err;
    }
    EXPECT_EQ(admin({"period", "list"}).out, "period,status\n2026-03,未结账\n");
    const auto r = admin({"period", "shut"});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(contains(r.err, "unknown period command \"shut\"")) << r.err;
}

}  // namespace
}  // namespace chenglan::cli
