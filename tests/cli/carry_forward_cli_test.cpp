// carry-forward and carry-forward pairs on the command line, in-process, on
// an account set started in March 2026.

#include "cli/cli_fixture.h"
#include "core/ledgerdb/database.h"
#include "core/shell/account_sets.h"

namespace chenglan::cli {
namespace {

using testing::contains;

// The set opens in March 2026 with two unposted vouchers dated 2026-03-05: a sale of 1000 credited
// to 5001, and office supplies of 120.50 debited to 5602010.
class CarryCli : public testing::CliTest {
  protected:
    void SetUp() override {
        CliTest::SetUp();
        ASSERT_EQ(createSet("A", 2026, 3).code, 0);
        addVoucher({"1001,销售,1000,0", "5001,销售,0,1000"});
        addVoucher({"5602010,办公用品,120.50,0", "1001,办公用品,0,120.50"});
    }
    void addVoucher(const std::vector<std::string>& lines) {
        std::vector<std::string> args{"voucher", "add", "--date", "2026-03-05"};
        for (const auto& l : lines) args.insert(args.end(), {"--line", l});
        const auto r = admin(args);
        ASSERT_EQ(r.code, 0) << r.err;
    }
    void post() {
        const auto r = admin({"voucher", "post"});
        ASSERT_EQ(r.code, 0) << r.err;
    }
    // Each call opens the set afresh through AccountSets. The result is -1 when the query gives no
    // value.
    std::int64_t count(const std::string& sql) {
        auto opened = AccountSets(ProgramHome(home_)).open("X001");
        return opened.set->db.queryInt(sql).value_or(-1);
    }
};

TEST_F(CarryCli, BuildsShowsAndSavesTheVoucher) {
    // Carry-forward is refused while any voucher is unposted.
    auto r = admin({"carry-forward"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "凭证没有全部登帐。\n");
    // The administrator may post unreviewed lines only when the set allows it.
    ASSERT_EQ(admin({"voucher", "review", "--all"}).code, 0);
    post();

    // Without --save the voucher is only shown: 3103 is credited 1000 - 120.50 = 879.50, balancing
    // 5001's debit of 1000 against 5602010's credit of 120.50. The count confirms nothing was
    // stored.
    r = admin({"carry-forward"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "line,code,account,summary,debit,credit\n"
              "1,3103,本年利润,结转本年利润,0.00,879.50\n"
              "2,5001,主营业务收入,结转本年利润,1000.00,0.00\n"
              "3,5602010,办公费,结转本年利润,0.00,120.50\n");
    EXPECT_EQ(count("SELECT COUNT(*) FROM account WHERE pzly = 'sys_jzsy'"), 0);

    // --save stores the voucher as number 3 on 2026-03-31 with its three lines, and prints year,
    // month and voucher number.
    r = admin({"carry-forward", "--save"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "2026-3-3\n");
    EXPECT_EQ(count("SELECT COUNT(*) FROM account WHERE pzly = 'sys_jzsy' AND pzbh = 3 "
                    "AND rq LIKE '2026-03-31%'"),
              3);
    // Once the saved voucher is posted, a second carry-forward is refused. By then 5602's month-3
    // debit and credit cancel to zero.
    ASSERT_EQ(admin({"voucher", "review", "--all"}).code, 0);
    post();
    r = admin({"carry-forward", "--format", "json"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "结转凭证已生成过，如有必要删除后再结转。\n");
    EXPECT_EQ(count("SELECT COALESCE(jf3, 0) - COALESCE(df3, 0) FROM accountcount "
                    "WHERE kjnf = 2026 AND itembm = '5602'"),
              0);
}

TEST_F(CarryCli, PairsListAddDeleteAndBuild) {
    // The first pair gets id 10 and the next one accepted gets 20.
    auto r = admin({"carry-forward", "pairs", "add", "5602", "3103"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "10\n");
    // 5602010 lies under 5602, which is already a source, so the pair overlaps and is refused.
    r = admin({"carry-forward", "pairs", "add", "5602010", "3104006"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(contains(r.err, "重叠")) << r.err;
    // The target must be a detail account, and 3104 is not one.
    r = admin({"carry-forward", "pairs", "add", "5001", "3104"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "请选择明细科目!\n");
    ASSERT_EQ(admin({"carry-forward", "pairs", "add", "5001", "3104006"}).code, 0);

    r = admin({"carry-forward", "pairs", "list"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "id,source,source_name,target,target_name\n"
              "10,5602,管理费用,3103,本年利润\n"
              "20,5001,主营业务收入,3104006,未分配利润\n");

    ASSERT_EQ(admin({"voucher", "review", "--all"}).code, 0);
    post();
    // --pair 20 builds only that pair, moving 5001's 1000 to 3104006.
    r = admin({"carry-forward", "--mode", "pairs", "--pair", "20"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "line,code,account,summary,debit,credit\n"
              "1,3104006,未分配利润,收支转结余,0.00,1000.00\n"
              "2,5001,主营业务收入,收支转结余,1000.00,0.00\n");
    // Without --pair every pair is built, so pair 10 moves 5602's 120.50 to the debit side of
    // 3103.
    r = admin({"carry-forward", "--mode", "pairs"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "1,3103,本年利润,收支转结余,120.50,0.00\n")) << r.out;

    ASSERT_EQ(admin({"carry-forward", "pairs", "delete", "10"}).code, 0);
    // Deleting id 10 a second time fails, and building from that deleted id names it in the
    // refusal.
    r = admin({"carry-forward", "pairs", "delete", "10"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "删除失败!\n");
    r = admin({"carry-forward", "--mode", "pairs", "--pair", "10"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(contains(r.err, "没有编号为10的结转科目对")) << r.err;
}

TEST_F(CarryCli, BadInputIsAUsageError) {
    const std::vector<std::vector<std::string>> bad = {
        {"carry-forward", "--mode", "manual"},
        {"carry-forward", "--mode", "auto", "--pair", "10"},
        {"carry-forward", "extra"},
        {"carry-forward", "pairs"},
        {"carry-forward", "pairs", "add", "5001"},
        {"carry-forward", "pairs", "add", "50%", "3103"},
        {"carry-forward", "pairs", "delete", "x"},
        {"carry-forward", "pairs", "list", "extra"},
        {"carry-forward", "--unknown"},
    };
    // Each malformed call ends with code 2: a bad mode, --pair outside pairs mode, extra or
    // missing arguments, a non-digit code or id, or an unknown option.
    for (const auto& args : bad) {
        const auto r = admin(args);
        EXPECT_EQ(r.code, 2) << args.back() << ": " << r.err;
    }
    const auto help = run({"carry-forward", "--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(contains(help.out, "carry-forward pairs add SOURCE TARGET"));
}

TEST_F(CarryCli, NeedsTheCarryForwardRight) {
    // An operator with no rights is refused with code 1 both when building and for the pairs
    // subcommands.
    ASSERT_EQ(admin({"operator", "add", "--name", "无权", "--rights", "none"}).code, 0);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"carry-forward"},
          {"carry-forward", "pairs", "list"},
          {"carry-forward", "pairs", "add", "5001", "3103"}}) {
        const auto r = inSet(args, "无权");
        EXPECT_EQ(r.code, 1) << args.back();
        EXPECT_TRUE(contains(r.err, "您没有使用授权")) << r.err;
    }
}

}  // namespace
}  // namespace chenglan::cli
