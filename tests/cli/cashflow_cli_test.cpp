// The cash flow on the command line: the code tree, the split of a voucher
// with its balance question, the openings, the overview and the figures.

#include "cli/cli_fixture.h"
#include "core/shell/account_sets.h"

namespace chenglan::cli {
namespace {

using testing::contains;

class CashflowCli : public testing::CliTest {
  protected:
    void SetUp() override {
        CliTest::SetUp();
        ASSERT_EQ(createSet("甲公司", 2026, 3).code, 0);
        {
            OpenResult opened = AccountSets(ProgramHome(home_)).open("X001");
            ASSERT_TRUE(opened.outcome.ok) << opened.outcome.message;
            // The shipped codes are removed so that only the tree added below exists.
            opened.set->db.exec("DELETE FROM xjll_code");  // the shipped codes aside
        }
        // Marking 1001 as a cash-flow account is what makes a voucher on it need a split.
        ASSERT_EQ(admin({"chart", "update", "1001", "--cash-flow"}).code, 0);
        // A code is its parent's code followed by the two-character segment, so the tree is 01,
        // 0101, 0102 and 02.
        for (auto [segment, parent, name] :
             {std::tuple{"01", "", "经营活动"}, std::tuple{"01", "01", "销售收到"},
              std::tuple{"02", "01", "其他收到"}, std::tuple{"02", "", "投资活动"}}) {
            std::vector<std::string> args{"cashflow", "code",   "add", "--segment",
                                          segment,    "--name", name};
            if (*parent) args.insert(args.end(), {"--parent", parent});
            const auto r = admin(args);
            ASSERT_EQ(r.code, 0) << r.err;
        }
        // Voucher 1: cash 500 in; voucher 2: no cash-flow account.
        ASSERT_EQ(admin({"voucher", "add", "--date", "2026-03-05", "--line", "1001,销售,500,0",
                         "--line", "5001,销售,0,500"})
                      .code,
                  0);
        ASSERT_EQ(admin({"voucher", "add", "--date", "2026-03-06", "--line", "5001,转账,9,0",
                         "--line", "2202,转账,0,9"})
                      .code,
                  0);
    }
    // The set is opened afresh on every call. The result is -1 when the query gives no value.
    std::int64_t dbInt(const std::string& sql) {
        OpenResult r = AccountSets(ProgramHome(home_)).open("X001");
        EXPECT_TRUE(r.outcome.ok) << r.outcome.message;
        return r.set->db.queryInt(sql).value_or(-1);
    }
};

TEST_F(CashflowCli, CodesAreMaintainedWithTheirChecks) {
    const auto list = admin({"cashflow", "code", "list"});
    ASSERT_EQ(list.code, 0) << list.err;
    EXPECT_TRUE(contains(list.out,
                         "code,name,direction,level,leaf\n01,经营活动,流入,1,no\n"
                         "0101,销售收到,流入,2,yes\n"))
        << list.out;
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"cashflow", "code", "add", "--segment", "1", "--name", "x"}, "每级编码长度为2位"},
        {{"cashflow", "code", "add", "--segment", "03", "--name", " "}, "请输入项目名称"},
        {{"cashflow", "code", "add", "--segment", "01", "--name", "x"}, "项目编码已经被使用"},
        {{"cashflow", "code", "delete", "01", "--yes"}, "不能删除汇总代码。"},
        {{"cashflow", "code", "update", "09", "--name", "x"}, "该代码已不存在。"},
    };
    // Each case is refused by a check of the code window with code 1: a segment that is not two
    // characters, a blank name, a code already in use, a summary code, or a code that no longer
    // exists.
    for (const Case& c : cases) {
        const auto r = admin(c.args);
        EXPECT_EQ(r.code, 1) << c.args[2];
        EXPECT_TRUE(contains(r.err, c.message)) << r.err;
    }
    // 借 is not a cash-flow direction, so it is a usage error (2) rather than a refusal.
    EXPECT_EQ(
        admin({"cashflow", "code", "add", "--segment", "03", "--name", "x", "--direction", "借"})
            .code,
        2);

    // Changing 0102's segment to 05 gives it the new code 0105, which is printed, and sets its
    // direction to 流出.
    const auto moved =
        admin({"cashflow", "code", "update", "0102", "--segment", "05", "--direction", "流出"});
    ASSERT_EQ(moved.code, 0) << moved.err;
    EXPECT_EQ(moved.out, "0105\n");
    EXPECT_TRUE(contains(admin({"cashflow", "code", "list"}).out, "0105,其他收到,流出,2,yes"));
    // A delete answered --no is refused, and only --yes removes the code.
    EXPECT_EQ(admin({"cashflow", "code", "delete", "0105", "--no"}).code, 1);
    ASSERT_EQ(admin({"cashflow", "code", "delete", "0105", "--yes"}).code, 0);
    EXPECT_FALSE(contains(admin({"cashflow", "code", "list"}).out, "0105"));
}

TEST_F(CashflowCli, ASplitIsCheckedAgainstTheVoucher) {
    // Only vouchers on a cash-flow account are pending.
    const auto pending = admin({"cashflow", "pending"});
    ASSERT_EQ(pending.code, 0) << pending.err;
    EXPECT_TRUE(contains(pending.out, "1,2026,3,1,1,2026-03-05,1001,销售,500.00,0.00,0"))
        << pending.out;
    // Voucher 2 has no line on a cash-flow account, so it never shows up as pending.
    EXPECT_FALSE(contains(pending.out, "2202"));

    // 300 of 500: the question, No keeps everything as it was.
    auto r = admin({"cashflow", "split", "2026", "3", "1", "--item", "0101=300", "--no"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(dbInt("SELECT count(*) FROM xjll_gzdg"), 0);
    // 300 in on 0101 plus 200 in and 0 out on 0102 adds up to the 500, so no question is asked.
    // The split stores two rows and sets xjllcf to 1 on the voucher.
    r = admin(
        {"cashflow", "split", "2026", "3", "1", "--item", "0101=300", "--item", "0102=200/0"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "2 rows stored, xjllcf = 1\n");
    EXPECT_EQ(dbInt("SELECT min(xjllcf) FROM account WHERE pzbh = 1"), 1);
    const auto shown = admin({"cashflow", "show", "2026", "3", "1"});
    EXPECT_TRUE(contains(shown.out,
                         "bm,mc,lrje,lcje\n0101,销售收到,300.00,0.00\n"
                         "0102,其他收到,200.00,0.00\n"))
        << shown.out;
    // A split voucher leaves the pending list unless --include-split is given.
    EXPECT_FALSE(contains(admin({"cashflow", "pending"}).out, "销售"));
    EXPECT_TRUE(contains(admin({"cashflow", "pending", "--include-split"}).out, "销售"));

    // A used code keeps its place.
    EXPECT_TRUE(contains(admin({"cashflow", "code", "delete", "0101", "--yes"}).err,
                         "代码已使用不能删除。"));
    EXPECT_TRUE(contains(
        admin({"cashflow", "code", "add", "--parent", "0101", "--segment", "01", "--name", "x"})
            .err,
        "代码已使用不能增加下级。"));

    struct Case {
        std::vector<std::string> item;
        int code;
        std::string message;
    } cases[] = {{{"--item", "0101=1.005"}, 2, "金额最多两位小数。"},
                 {{"--item", "0101"}, 2, "--item takes CODE=IN[/OUT]"},
                 {{"--item", "01=500"}, 1, "不存在或不是明细代码"}};
    for (const Case& c : cases) {
        std::vector<std::string> args{"cashflow", "split", "2026", "3", "1"};
        args.insert(args.end(), c.item.begin(), c.item.end());
        args.push_back("--yes");
        r = admin(args);
        EXPECT_EQ(r.code, c.code) << c.item[1];
        EXPECT_TRUE(contains(r.err, c.message)) << r.err;
    }
    // The failed splits leave the two stored rows as they were.
    EXPECT_EQ(dbInt("SELECT count(*) FROM xjll_gzdg"), 2);

    // Voucher 2 touches no cash-flow account: refused as the window refuses it.
    r = admin({"cashflow", "split", "2026", "3", "2", "--item", "0101=9", "--yes"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "该凭证没有要拆分的科目\n");
    EXPECT_EQ(dbInt("SELECT count(*) FROM xjll_gzdg WHERE pzbh = 2"), 0);
    EXPECT_EQ(dbInt("SELECT max(xjllcf) FROM account WHERE pzbh = 2"), 0);
}

TEST_F(CashflowCli, OpeningsAndFiguresOfTheStatement) {
    // The opening of a set started in March sits on 2026-1-0, unchecked.
    auto r = admin({"cashflow", "split", "2026", "1", "0", "--item", "0101=1000.10", "--no"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "1 rows stored\n");
    // An opening is refused for month 2.
    EXPECT_EQ(admin({"cashflow", "split", "2026", "2", "0", "--item", "0101=1"}).code, 1);
    ASSERT_EQ(admin({"cashflow", "split", "2026", "3", "1", "--item", "0101=500"}).code, 0);

    // 01 sums its children for the period: the current month gives 500, and the year to date adds
    // the opening, 1000.10 + 500 = 1500.10.
    EXPECT_EQ(admin({"cashflow", "value", "01", "本期流入", "--period", "3月"}).out, "500.00\n");
    EXPECT_EQ(admin({"cashflow", "value", "01", "本年累计流入", "--period", "3月"}).out,
              "1500.10\n");
    EXPECT_EQ(
        admin({"cashflow", "value", "0102", "流入", "--year", "2026", "--period", "全年"}).out,
        "0.00\n");
    // 余额 is not a known figure and 13月 is not a period, so both are usage errors.
    EXPECT_EQ(admin({"cashflow", "value", "01", "余额", "--period", "3月"}).code, 2);
    EXPECT_EQ(admin({"cashflow", "value", "01", "流入", "--period", "13月"}).code, 2);

    // A set started in January has no openings.
    ASSERT_EQ(createSet("乙公司", 2026, 1).code, 0);
    // X002 opens in January, so it is refused an opening.
    r = run({"--format", "csv", "cashflow", "split", "2026", "1", "0", "--set", "X002", "--user",
             "管理员", "--item", "0101=1"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(contains(r.err, "年初起用的帐套不用设置初值")) << r.err;
}

TEST_F(CashflowCli, EachCommandNeedsTheCashFlowRight) {
    // Right 2 alone is refused on all four commands, while the operator given 12 can list pending
    // vouchers.
    ASSERT_EQ(admin({"operator", "add", "--name", "李四", "--rights", "2"}).code, 0);
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"cashflow", "code", "list"},
             {"cashflow", "pending"},
             {"cashflow", "split", "2026", "1", "0", "--item", "0101=1"},
             {"cashflow", "show", "2026", "3", "1"}}) {
        const auto r = inSet(args, "李四");
        EXPECT_EQ(r.code, 1) << args[1];
        EXPECT_TRUE(contains(r.err, "您没有使用授权")) << r.err;
    }
    ASSERT_EQ(admin({"operator", "add", "--name", "王五", "--rights", "12"}).code, 0);
    EXPECT_EQ(inSet({"cashflow", "pending"}, "王五").code, 0);
    EXPECT_TRUE(contains(admin({"cashflow", "help"}).out, "cashflow split Y M N"));
}

}  // namespace
}  // namespace chenglan::cli
