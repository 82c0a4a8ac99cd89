// chart commands of the command line, in-process, on a temporary program
// folder.

#include <fstream>
#include <sstream>

#include "cli/cli_fixture.h"
#include "core/ledgerdb/database.h"
#include "core/shell/account_sets.h"

namespace chenglan::cli {
namespace {

using testing::contains;

// Every test starts from one set created for January 2026. Because it is the folder's first set it
// is X001, which admin() and addVoucherLine() both open.
class ChartCli : public testing::CliTest {
  protected:
    void SetUp() override {
        CliTest::SetUp();
        // A failed create aborts the test here, so the tests below can rely on the set's starting
        // accounts, such as 1002001 and 1012006.
        ASSERT_EQ(createSet("A", 2026, 1).code, 0);
    }

    // The csv line of one account in `chart list` up to its mnemonic (the
    // auxiliary and class-name columns follow), empty when it is missing.
    std::string listed(const std::string& code) {
        // `chart list` runs again on every call, so the result shows the database after the latest
        // command.
        std::istringstream in(admin({"chart", "list"}).out);
        for (std::string line; std::getline(in, line);)
            if (line.rfind(code + ",", 0) == 0) {
                int separators = 0;
                // Commas inside a quoted name are not separators. A doubled quote toggles twice
                // and stays quoted, so for "O'Brien ""户""" the sixth real separator still falls
                // after the mnemonic.
                bool quoted = false;
                for (std::size_t i = 0; i < line.size(); ++i) {
                    if (line[i] == '"') quoted = !quoted;
                    // In "1002002,工商银行,1,借,2,GSYH,…" the sixth unquoted comma follows GSYH, so the
                    // cut keeps code, name, class, direction, level and mnemonic.
                    if (line[i] == ',' && !quoted && ++separators == 6) return line.substr(0, i);
                }
                // A line with fewer than six separators comes back whole.
                return line;
            }
        // Empty means the code is not listed. The tests use this to check that a refused add or a
        // delete left no row, or removed one.
        return {};
    }
    void addVoucherLine(const std::string& code) {
        // Opens the set's database directly instead of going through the command line, so a
        // voucher line can exist without a voucher command.
        OpenResult r = AccountSets(ProgramHome(home_)).open("X001");
        ASSERT_TRUE(r.outcome.ok) << r.outcome.message;
        // One debit line of 1 in voucher 1 of 2026-01, with the code bound to the placeholder.
        // This is enough for the chart commands to treat the account as used.
        r.set->db.execute(
            "INSERT INTO account(kjnf, kjyf, pzbh, pzfl, itembm, jfje) VALUES (2026, 1, 1, 1, ?, "
            "1)",
            code);
    }
};

TEST_F(ChartCli, AddTakesProposalsAndDerivedMnemonics) {
    auto child = admin({"chart", "add", "--parent", "1002", "--name", "工商银行"});
    ASSERT_EQ(child.code, 0) << child.err;
    // 1002001 already exists, so the next three-digit segment gives 1002002, which is printed
    // alone on stdout.
    EXPECT_EQ(child.out, "1002002\n");
    EXPECT_EQ(listed("1002002"), "1002002,工商银行,1,借,2,GSYH");

    auto cash = admin({"chart", "add", "--parent", "1001", "--name", "现金A", "--quantity",
                       "--unit", "元", "--department"});
    ASSERT_EQ(cash.code, 0) << cash.err;
    // 现金a differs from 现金A only in letter case. Its derived mnemonic XJA is already taken by
    // 1001001, so the listing expects XJA1.
    auto cash2 = admin({"chart", "add", "--parent", "1001", "--name", "现金a"});
    ASSERT_EQ(cash2.code, 0) << cash2.err;
    EXPECT_EQ(listed("1001001"), "1001001,现金A,1,借,2,XJA");
    EXPECT_EQ(listed("1001002"), "1001002,现金a,1,借,2,XJA1");

    // An explicit --mnemonic takes the place of the derived one. A level-1 account gets its code
    // from --segment and sits at level 1.
    auto top = admin({"chart", "add", "--level1", "--segment", "2299", "--name", "暂收款",
                      "--mnemonic", "ZSK9"});
    ASSERT_EQ(top.code, 0) << top.err;
    EXPECT_EQ(listed("2299"), "2299,暂收款,2,贷,1,ZSK9");
    // The --class=4 form with an equals sign is accepted alongside separate-value options such as
    // --direction.
    auto classed = admin({"chart", "add", "--level1", "--segment", "9001", "--class=4",
                          "--direction", "贷", "--name", "其他成本"});
    ASSERT_EQ(classed.code, 0) << classed.err;
    EXPECT_EQ(listed("9001"), "9001,其他成本,4,贷,1,QTCB");
}

TEST_F(ChartCli, RefusalsCarryTheSystemsMessages) {
    // An operator with no rights, used at the end to show that the right check refuses a delete.
    ASSERT_EQ(admin({"operator", "add", "--name", "乙", "--rights", "none"}).code, 0);
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err;
    };
    // Each case gives its args, an exit code and a piece of stderr. Code 1 is a refusal by the
    // books' own checks; code 2 is a usage error found in the arguments.
    const Case cases[] = {
        {{"chart", "add", "--parent", "1002", "--name", "基本存款账户"},
         1,
         "科目名称已经被使用,请更换!"},
        {{"chart", "add", "--parent", "1002", "--segment", "01", "--name", "甲"},
         1,
         "科目编码的长度有错误"},
        {{"chart", "add", "--parent", "1002", "--segment", "001", "--name", "甲"},
         1,
         "科目已经被使用"},
        {{"chart", "add", "--parent", "1002", "--name", "甲", "--quantity"}, 1, "请输入数量单位"},
        {{"chart", "add", "--parent", "1002", "--name", "甲", "--mnemonic", "YHCK"},
         1,
         "助记代码已经被使用,请更换!"},
        {{"chart", "add", "--parent", "9999", "--name", "甲"}, 1, "科目编码不存在!"},
        {{"chart", "add", "--name", "甲"}, 2, "--parent CODE or --level1"},
        {{"chart", "add", "--level1", "--segment", "9002", "--name", "甲"}, 2, "--class=1..5"},
        {{"chart", "add", "--parent", "1002", "--name", "甲", "--direction", "借方"},
         2,
         "--direction takes 借 or 贷"},
        {{"chart", "update", "1002001", "--department", "--no-department"}, 2, "--no-department"},
        {{"chart", "update", "1002001"}, 2, "needs something to change"},
        {{"chart", "delete", "1002"}, 1, "不能删除汇总科目。"},
        // The window's field lengths hold on the command line too.
        {{"chart", "add", "--parent", "1002", "--name", std::string(61, 'N')},
         1,
         "科目名称最多60个字符。"},
        {{"chart", "add", "--parent", "1002", "--name", "甲", "--quantity", "--unit", "立方米米米"},
         1,
         "数量单位最多4个字符。"},
        {{"chart", "add", "--parent", "1002", "--name", "甲\n乙"}, 1, "科目名称不能含有换行等控制字符!"},
        {{"chart", "update", "1002001", "--name", std::string(61, 'N')},
         1,
         "科目名称最多60个字符。"},
    };
    for (const Case& c : cases) {
        auto r = admin(c.args);
        // EXPECT lets the loop go on past a failing case; the subcommand name in args[1] tells
        // which case failed.
        EXPECT_EQ(r.code, c.code) << c.args[1] << " " << r.err;
        EXPECT_TRUE(contains(r.err, c.err)) << r.err;
    }
    // inSet with 乙 and an empty password. The refusal must come from missing rights, and the
    // account must still be listed.
    auto denied = inSet({"chart", "delete", "1012006", "--yes"}, "乙");
    EXPECT_EQ(denied.code, 1);
    EXPECT_TRUE(contains(denied.err, "您没有使用授权！")) << denied.err;
    EXPECT_NE(listed("1012006"), "");
}

TEST_F(ChartCli, QuotesInNamesAreCheckedLikeAnyText) {
    auto first = admin({"chart", "add", "--parent", "1002", "--name", "O'Brien \"户\""});
    ASSERT_EQ(first.code, 0) << first.err;
    // The csv listing quotes the name and doubles its inner quotes. Duplicate-name and
    // duplicate-mnemonic checks compare the text with its quotes.
    EXPECT_EQ(listed("1002002"), "1002002,\"O'Brien \"\"户\"\"\",1,借,2,OBRIENH");
    auto again = admin({"chart", "add", "--parent", "1002", "--name", "O'Brien \"户\""});
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(contains(again.err, "科目名称已经被使用,请更换!")) << again.err;
    // The mnemonic O' is accepted on add. Giving it to 1002001 afterwards is refused as taken, so
    // the check also applies to updates.
    auto mnemonic = admin({"chart", "add", "--parent", "1002", "--name", "丙", "--mnemonic", "O'"});
    ASSERT_EQ(mnemonic.code, 0) << mnemonic.err;
    auto taken = admin({"chart", "update", "1002001", "--mnemonic", "O'"});
    EXPECT_EQ(taken.code, 1);
    EXPECT_TRUE(contains(taken.err, "助记代码已经被使用,请更换!")) << taken.err;
}

TEST_F(ChartCli, UsedAccountsSplitAndOnlyTakeNewNames) {
    // From here on 1002001 counts as used: flags may no longer change, but name and mnemonic still
    // can.
    addVoucherLine("1002001");
    auto flags = admin({"chart", "update", "1002001", "--department"});
    EXPECT_EQ(flags.code, 1);
    EXPECT_TRUE(contains(flags.err, "友情提示:科目已经使用,只可以修改名称")) << flags.err;
    auto renamed = admin({"chart", "update", "1002001", "--name", "基本户", "--mnemonic", "JBH"});
    ASSERT_EQ(renamed.code, 0) << renamed.err;
    EXPECT_EQ(listed("1002001"), "1002001,基本户,1,借,2,JBH");

    // A used account takes no direct child. The refusal names `chart split 1002001` as the way
    // forward.
    auto add = admin({"chart", "add", "--parent", "1002001", "--name", "甲"});
    EXPECT_EQ(add.code, 1);
    EXPECT_TRUE(contains(add.err, "chart split 1002001")) << add.err;
    // --no declines the split and creates no child account.
    auto declined = admin({"chart", "split", "1002001", "--no"});
    EXPECT_EQ(declined.code, 1);
    EXPECT_EQ(listed("100200101"), "");

    auto split = admin({"chart", "split", "1002001", "--yes"});
    ASSERT_EQ(split.code, 0) << split.err;
    // The split creates 100200101 one level down, copying the name and mnemonic, and prints its
    // code.
    EXPECT_EQ(split.out, "100200101\n");
    EXPECT_EQ(listed("100200101"), "100200101,基本户,1,借,3,JBH");
    auto unused = admin({"chart", "split", "1001", "--yes"});
    EXPECT_EQ(unused.code, 1);
    // Splitting an unused account is refused, with a pointer to `chart add --parent`.
    EXPECT_TRUE(contains(unused.err, "chart add --parent 1001")) << unused.err;
    // The child made by the split also counts as used, so it cannot be deleted.
    auto used = admin({"chart", "delete", "100200101", "--yes"});
    EXPECT_EQ(used.code, 1);
    EXPECT_TRUE(contains(used.err, "科目已使用不能删除。")) << used.err;
}

TEST_F(ChartCli, DeleteAsksFirst) {
    // Without --yes and without a terminal the prompt takes its default, Cancel, so the account
    // stays.
    auto unanswered = admin({"chart", "delete", "1012006"});  // no terminal: the default, Cancel
    EXPECT_EQ(unanswered.code, 1);
    EXPECT_NE(listed("1012006"), "");
    auto deleted = admin({"chart", "delete", "1012006", "--yes"});
    ASSERT_EQ(deleted.code, 0) << deleted.err;
    EXPECT_EQ(listed("1012006"), "");
}

TEST_F(ChartCli, ExportImportRoundTrip) {
    const std::string file = (home_ / "chart.xls").string();
    auto exported = admin({"chart", "export", "--out", file});
    ASSERT_EQ(exported.code, 0) << exported.err;
    EXPECT_EQ(exported.out, "导出完毕!\n");
    const std::string before = admin({"chart", "list"}).out;

    ASSERT_EQ(admin({"chart", "add", "--parent", "1002", "--name", "工商银行"}).code, 0);
    // Importing the exported file drops the account added after the export, so the listing matches
    // the one taken before.
    auto imported = admin({"chart", "import", file, "--yes"});
    ASSERT_EQ(imported.code, 0) << imported.err;
    EXPECT_EQ(imported.out, "导入完毕!\n");
    EXPECT_EQ(admin({"chart", "list"}).out, before);

    // Once any voucher line exists, import is refused, even with --yes.
    addVoucherLine("1001");
    auto refused = admin({"chart", "import", file, "--yes"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(contains(refused.err, "已经录入凭证,基础资料不允许导入!")) << refused.err;
}

TEST_F(ChartCli, ImportRefusesABadFileNamingTheLine) {
    const std::string good = (home_ / "chart.xls").string();
    ASSERT_EQ(admin({"chart", "export", "--out", good}).code, 0);
    const std::string before = admin({"chart", "list"}).out;
    struct Case {
        std::string bytes, err;
    };
    const std::string header = "itembm\titemmc\tid\tparent\tzl\tjhd\tkmjc\t\r\n";
    const Case cases[] = {
        {"", "文件是空的,没有标题行"},
        {header, "文件中没有科目"},
        {header + "1001\t现金\t1\t-1\t1\t1\t1\t\r\n1001\t现金\t2\t-1\t1\t1\t1\t\r\n",
         "第3行: 科目编码1001与第2行重复"},
        {header + "1001001\t甲\t2\t1\t1\t1\t2\t\r\n", "第2行: 上级科目1001不在文件中"},
    };
    for (const Case& c : cases) {
        const std::string file = (home_ / "bad.txt").string();
        // The temporary stream is flushed and closed at the end of this statement, before the
        // import reads the file. Binary mode keeps the \r\n bytes as written.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        auto r = admin({"chart", "import", file, "--yes"});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(contains(r.err, c.err)) << r.err;
        // Errors must be the books' own messages, not raw database constraint text. The unchanged
        // listing shows that a failed import leaves the chart as it was.
        EXPECT_FALSE(contains(r.err, "UNIQUE")) << r.err;
        EXPECT_FALSE(contains(r.out, "导入完毕!")) << r.out;
        EXPECT_EQ(admin({"chart", "list"}).out, before);
    }
}

TEST_F(ChartCli, AFirstChildTakesOverTheOpeningsWhenTheAnswerIsYes) {
    // 1001 gets an opening balance of 500 before it has any children.
    ASSERT_EQ(admin({"opening", "set", "1001", "--ncye", "500"}).code, 0);
    for (const char* answer : {"", "--no"}) {
        std::vector<std::string> args{"chart", "add", "--parent", "1001", "--name", "人民币"};
        // The first pass adds no answer flag and the second adds --no; both must cancel with 已取消
        // and add nothing.
        if (*answer) args.push_back(answer);
        auto declined = admin(args);
        EXPECT_EQ(declined.code, 1) << answer;
        EXPECT_TRUE(contains(declined.err, "已取消")) << declined.err;
        EXPECT_EQ(listed("1001001"), "");
    }
    auto added = admin({"chart", "add", "--parent", "1001", "--name", "人民币", "--yes"});
    ASSERT_EQ(added.code, 0) << added.err;
    const std::string openings = admin({"opening", "list"}).out;
    // With --yes the new first child takes the parent's 500 opening, and the parent's own line
    // shows the same 500 as their total.
    EXPECT_TRUE(contains(openings, "1001001,人民币,借,500.00")) << openings;
    EXPECT_TRUE(contains(openings, "1001,库存现金,借,500.00")) << openings;
}

TEST_F(ChartCli, ASubAccountOfABankTakesItsMarksUnlessCleared) {
    ASSERT_EQ(admin({"chart", "add", "--parent", "1002", "--name", "工商银行"}).code, 0);
    ASSERT_EQ(
        admin({"chart", "add", "--parent", "1002", "--name", "建设银行", "--no-cash-flow"}).code,
        0);
    OpenResult r = AccountSets(ProgramHome(home_)).open("X001");
    ASSERT_TRUE(r.outcome.ok) << r.outcome.message;
    auto marks = [&](const std::string& code) {
        // Packs both marks into one number: 11 means xjyh and xjll are both 1, while 10 means xjyh
        // is 1 and xjll is 0.
        return r.set->db.queryInt("SELECT xjyh * 10 + xjll FROM iteminfo WHERE itembm = ?", code);
    };
    // 工商银行 became 1002002 and keeps both marks. 建设银行 became 1002003 with --no-cash-flow, so only
    // xjll is cleared.
    EXPECT_EQ(marks("1002002"), 11);
    EXPECT_EQ(marks("1002003"), 10);
}

TEST_F(ChartCli, HelpNamesEveryCommand) {
    auto help = admin({"chart", "help"});
    ASSERT_EQ(help.code, 0);
    // Checks for each subcommand's name after "chart " in the help text.
    for (const char* sub : {"add", "update", "delete", "split", "export", "import"})
        EXPECT_TRUE(contains(help.out, std::string("chart ") + sub)) << sub;
}

}  // namespace
}  // namespace chenglan::cli
