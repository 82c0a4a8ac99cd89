// verify and voucher renumber on the command line, in-process, on an account
// set started in March 2026.

#include "cli/cli_fixture.h"
#include "core/ledgerdb/database.h"
#include "core/shell/account_sets.h"

namespace chenglan::cli {
namespace {

using testing::contains;

// Tests verify and voucher renumber on set X001, which starts in March 2026. add records an
// unreviewed voucher that debits 1002001 and credits 1001. sql opens the set directly and runs the
// statement, and postMarch uses it to mimic posting. postMarch sets the review and post marks on
// every row. It stores the March debit total on 1002001 and its parent 1002, and the credit total
// on 1001. The tests then change stored values or voucher rows and check what verify reports, what
// repair changes and who may repair.
class VerifyCli : public testing::CliTest {
  protected:
    void SetUp() override {
        CliTest::SetUp();
        ASSERT_EQ(createSet("A", 2026, 3).code, 0);
    }
    void add(const char* amount) {
        const std::string a(amount);
        const auto r = admin({"voucher", "add", "--date", "2026-03-05", "--line",
                              "1002001,存入," + a + ",0", "--line", "1001,存入,0," + a});
        ASSERT_EQ(r.code, 0) << r.err;
    }
    // Posting as it leaves the books: marks, and the amounts on every level.
    void sql(const std::string& statement) {
        auto opened = AccountSets(ProgramHome(home_)).open("X001");
        ASSERT_TRUE(opened.outcome.ok) << opened.outcome.message;
        opened.set->db.exec(statement);
    }
    void postMarch() {
        sql("UPDATE account SET fhbz = 1, fh = '管理员', jzbz = 1, jz = '管理员';"
            "UPDATE accountcount SET jf3 = (SELECT sum(jfje) FROM account) WHERE itembm IN "
            "('1002001', '1002');"
            "UPDATE accountcount SET df3 = (SELECT sum(dfje) FROM account) WHERE itembm = '1001'");
    }
};

TEST_F(VerifyCli, CleanBooksExitZeroADifferenceOneAndRepairMendsIt) {
    add("100");
    add("25.50");
    postMarch();
    // An empty format gives the one-line plain message instead of a table.
    format_ = "";
    auto r = admin({"verify"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "数据校验完成,没有发现差异。\n");

    // With 100 and 25.50 posted, the computed total is 125.50, but 12549 is stored, so verify
    // reports 125.49 against 125.50.
    sql("UPDATE accountcount SET jf3 = 12549 WHERE itembm = '1002'");
    format_ = "csv";
    r = admin({"verify", "--year", "2026"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out,
              "year,month,account,column,stored,computed,voucher,fault\n"
              "2026,3,1002,jf3,125.49,125.50,,\n");

    // Only the administrator repairs, and only after a Yes.
    ASSERT_EQ(admin({"operator", "add", "--name", "李四", "--rights", "all"}).code, 0);
    // An operator with every right is still refused, because repair needs the administrator.
    r = inSet({"verify", "--repair", "--yes"}, "李四");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "只有系统管理员才能修复数据!\n");
    r = admin({"verify", "--repair", "--no"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(contains(r.err, "已取消")) << r.err;
    // The declined repair changed nothing, so the difference remains.
    EXPECT_EQ(admin({"verify"}).code, 1);

    r = admin({"verify", "--repair", "--yes"});
    EXPECT_EQ(r.code, 0) << r.err;
    // Only the one differing number is rewritten, and the log records the year and the count.
    EXPECT_EQ(r.err, "数据修复完成,共改写1个数字。\n");
    r = admin({"verify", "--format", "json"});
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(contains(admin({"log", "list"}).out, "数据校验修复:2026年,1处"));
}

TEST_F(VerifyCli, VoucherFaultsAreListedAndNotRepaired) {
    add("100");
    // Only the row with pzfl = 2 gets another maker, so the voucher's rows disagree on their
    // header.
    sql("UPDATE account SET zd = '王五' WHERE pzfl = 2");
    // Voucher faults are listed but not repaired, so even --repair --yes exits 1.
    const auto r = admin({"verify", "--repair", "--yes"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out,
              "year,month,account,column,stored,computed,voucher,fault\n"
              "2026,3,,,,,1,凭证2026-3-1各行的凭证头不一致:制单\n");
    EXPECT_EQ(admin({"verify", "--year", "x"}).code, 2);
    // A non-numeric year and the xlsx format are both usage errors for verify.
    EXPECT_EQ(admin({"verify", "--format", "xlsx", "--out", (home_ / "v.xlsx").string()}).code, 2);
}

TEST_F(VerifyCli, RenumberClosesTheGapsOfTheSessionsMonth) {
    add("1");
    add("2");
    add("3");
    // Deleting voucher 2 of the three leaves a gap in March.
    ASSERT_EQ(admin({"voucher", "delete", "2026", "3", "2", "--yes"}).code, 0);
    auto r = admin({"voucher", "renumber", "--no"});
    EXPECT_EQ(r.code, 1);
    r = admin({"voucher", "renumber", "--yes"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "重排凭证号完成。\n");
    const std::string list = admin({"voucher", "list"}).out;
    // Voucher 3, with its amount of 3.00, now carries number 2.
    EXPECT_TRUE(contains(list, "2026,3,2,2026-03-05,2,3.00,")) << list;
    // With no gap left, a second renumber is refused with exit 1.
    r = admin({"voucher", "renumber", "--yes"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "没有发现本月凭证出现断号的现象，不能重排凭证号。\n");
    const std::string log = admin({"log", "list"}).out;
    EXPECT_TRUE(contains(log, "重排凭证编号,2026-3")) << log;
}

}  // namespace
}  // namespace chenglan::cli
