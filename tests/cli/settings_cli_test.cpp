// settings show|set|slots|import-chart|import-phrases and set
// info|options|relength on the command line.

#include "cli/cli_fixture.h"
#include "core/periodend/statement_workbook_fixture.h"

namespace chenglan::cli {
namespace {

using testing::contains;

// Exercises the settings and set commands on set X001 while X002 exists as an import source:
// checking and saving settings, importing the chart and phrases, set info and options, and
// relength of a chart level. SetUp fixes the session date and creates both sets, so X001 is the
// first one made. postVoucher adds, reviews and posts one balanced voucher against 5001. Tests
// call it before the checks that need posted books, such as the import refusal and the relength
// rewrite. One test replaces the terminal's yes/no prompt to capture the exact question text. The
// other tests answer prompts with --yes or --no.
class SettingsCli : public testing::CliTest {
  protected:
    void SetUp() override {
        CliTest::SetUp();
        date_ = "2026-01-20";
        ASSERT_EQ(createSet("甲公司", 2026, 1).code, 0);
        ASSERT_EQ(createSet("乙公司", 2026, 1).code, 0);
    }
    void postVoucher(const std::string& account, const std::string& amount) {
        const auto r =
            admin({"voucher", "add", "--date", "2026-01-05", "--line",
                   account + ",收款," + amount + ",0", "--line", "5001,收款,0," + amount});
        ASSERT_EQ(r.code, 0) << r.err;
        ASSERT_EQ(admin({"voucher", "review", "--all"}).code, 0);
        ASSERT_EQ(admin({"voucher", "post"}).code, 0);
    }
};

TEST_F(SettingsCli, SettingsAreCheckedAsTheWindowChecksThem) {
    // A value inside the allowed range is saved with the plain saved message.
    auto r = admin({"settings", "set", "Countxsw", "3"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "保存完毕!\n");
    // The lower-case key reaches the same setting, and 5 is above its maximum of 4, so the range
    // message comes back with exit 1.
    r = admin({"settings", "set", "countxsw", "5"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "数量中单价保留小数位:最大4,最小0\n");
    r = admin({"settings", "set", "JZSY", "保留红字"});
    ASSERT_EQ(r.code, 0) << r.err;
    // The 科目摘要设置 keys take effect at once and say so, as the window does.
    for (const char* key : {"zjSet", "ZyIme", "CurPos", "szzjyZY"}) {
        r = admin({"settings", "set", key, "1"});
        ASSERT_EQ(r.code, 0) << key << ": " << r.err;
        EXPECT_EQ(r.err, "保存完毕,设置已生效!\n") << key;
    }
    // An unknown key is a usage error.
    EXPECT_EQ(admin({"settings", "set", "NoSuchKey", "1"}).code, 2);
    r = admin({"settings", "show"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "其它设置,Countxsw,数量中单价保留小数位,3\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "其它设置,JZSY,结转损益设置,保留红字\n")) << r.out;
    // No settings slot files exist yet, so only the header is printed.
    EXPECT_EQ(admin({"settings", "slots"}).out, "file,time\n");
}

TEST_F(SettingsCli, ImportsCopyFromTheOtherSetAndRefuseOnceVouchersExist) {
    auto r = admin({"settings", "import-chart", "--from", "X002", "--yes"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "科目导入成功!\n");
    // Before the chart is overwritten, a backup of X001 is written to data/Bak.
    EXPECT_TRUE(std::filesystem::exists(home_ / "data" / "Bak" / "X001-6.bak"));
    r = admin({"settings", "import-chart", "--from", "X001", "--yes"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "不能从当前帐套导入\n");
    // Answering --no declines the import, which exits 1.
    r = admin({"settings", "import-phrases", "--from", "X002", "--no"});
    EXPECT_EQ(r.code, 1);
    r = admin({"settings", "import-phrases", "--from", "X002", "--yes"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "凭证摘要导入成功!\n");

    // Once a voucher is posted, both the chart import and the basic-data import are refused.
    postVoucher("1001", "10");
    r = admin({"settings", "import-chart", "--from", "X002", "--yes"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "科目导入失败!\n已经录入凭证,基础资料不允许导入!\n");
}

TEST_F(SettingsCli, AChartImportKeepsTheOpeningsOfTheAccountsThatStay) {
    ASSERT_EQ(admin({"opening", "set", "1001", "--ncye", "500"}).code, 0);
    ASSERT_EQ(admin({"opening", "set", "1002001", "--ncye", "300"}).code, 0);
    // In X002, 1002001 is removed, so the import will drop that account from X001 along with its
    // 300 opening.
    const auto other = run({"--set", "X002", "--user", "管理员", "--password", "", "--date", date_,
                            "chart", "delete", "1002001", "--yes"});
    ASSERT_EQ(other.code, 0) << other.err;

    // No --yes is given, so the import must ask. The stub records each question and answers yes.
    std::vector<std::string> asked;
    Terminal t;
    t.askYesNo = [&](const std::string& question, bool) {
        asked.push_back(question);
        return std::optional<bool>(true);
    };
    const auto r = run({"--set", "X001", "--user", "管理员", "--password", "", "--date", date_,
                        "settings", "import-chart", "--from", "X002"},
                       t);
    ASSERT_EQ(r.code, 0) << r.err;
    // Exactly one question is asked, and it lists each account whose opening will be cleared.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0],
              "是否要从帐套：\nX002 乙公司导入科目?\n当前帐套的科目将被覆盖!\n"
              "以下科目的期初数据将被清空:\n1002001 基本存款账户");
    const auto openings = admin({"opening", "list"});
    EXPECT_TRUE(contains(openings.out, "\n1001,库存现金,借,500.00,")) << openings.out;
    // 1002 now shows 0.00 because the 300 carried by its removed child 1002001 is gone, while 1001
    // keeps its 500.
    EXPECT_TRUE(contains(openings.out, "\n1002,银行存款,借,0.00,")) << openings.out;
    EXPECT_FALSE(contains(openings.out, "1002001")) << openings.out;
}

TEST_F(SettingsCli, InfoAndOptions) {
    ASSERT_EQ(admin({"set", "options", "--same-reviewer", "no", "--post-unreviewed", "yes"}).code,
              0);
    const auto r = admin({"set", "info"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "field,value\n1.代号以及名称：,X001-甲公司\n2.各级科目长度：,4-3-2-2-2-2\n"
              "3.开帐会计期间：,2026年1月\n4.当前会计期间：,2026年1月\nsame-reviewer,no\n"
              "edit-others,yes\npost-unreviewed,yes\n");
    EXPECT_EQ(admin({"set", "options"}).code, 2);
}

TEST_F(SettingsCli, RelengthRewritesThePostedBooksAndNamesTheStatementsToCheck) {
    postVoucher("1002001", "200");
    ASSERT_EQ(admin({"statement", "new", "bs", "资产负债表"}).code, 0);
    chenglan::testing::writeTemplateWorkbook(home_ / "table" / "bs.xlsx",
                                             {{2, 1, R"(ASC("ZW,1002001,期末余额"))"}});

    // Lengthening a level without --fill is a usage error.
    auto r = admin({"set", "relength", "--level", "2", "--length", "4", "--cut", "front"});
    EXPECT_EQ(r.code, 2);  // a longer level needs a fill
    // Cutting level 2 from 3 digits to 2 makes existing codes collide, so the change is refused
    // with exit 1.
    r = admin({"set", "relength", "--level", "2", "--length", "2", "--cut", "back", "--yes"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(contains(r.err, "编码重复,不能修改")) << r.err;

    // Level 2 goes from 3 to 4 digits with a 0 added at the front, so 1002001 becomes 10020001.
    r = admin({"set", "relength", "--level", "2", "--length", "4", "--fill", "0", "--side", "front",
               "--yes"});
    ASSERT_EQ(r.code, 0) << r.err;
    // The bs formula references 1002001, so that statement is named for hand editing.
    EXPECT_TRUE(contains(r.out, "以下报表的公式用到已改变的科目编码,请逐一修改:\n资产负债表(bs)"))
        << r.out;
    EXPECT_TRUE(contains(r.err, "] 修改account\n")) << r.err;
    // The rewritten posted books still pass verify.
    EXPECT_EQ(admin({"verify"}).code, 0);
    r = admin({"book", "balance"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "\n10020001,基本存款账户,")) << r.out;
    EXPECT_FALSE(contains(r.out, "\n1002001,")) << r.out;
    EXPECT_TRUE(contains(admin({"set", "info"}).out, "4-4-2-2-2-2"));
}

}  // namespace
}  // namespace chenglan::cli
