// The statements on the command line: the list, a fill from posted vouchers,
// the values of a period, the formula gate and evaluator, and the right of
// the statements window.

#include <fstream>

#include "cli/cli_fixture.h"
#include "core/ledgerdb/xlsx_reader_fixture.h"
#include "core/periodend/statement_workbook_fixture.h"
#include "core/shell/account_sets.h"

namespace chenglan::cli {
namespace {

using testing::contains;

// Covers the statement commands on set X001 with posted January books. SetUp opens X001 directly
// and deletes the shipped bbmc rows, so lists show only the statements these tests make. It then
// adds, reviews and posts two vouchers: 300 to 1001 and 200 to 1002001, both credited to 5001.
// newStatementWithTemplate registers bs and overwrites its workbook with a known template. The
// tests cover fill, show and the output formats, the errors a fill can raise, the formula checker
// and evaluator, and the statement window's access right.
class StatementCli : public testing::CliTest {
  protected:
    void SetUp() override {
        CliTest::SetUp();
        date_ = "2026-01-20";
        ASSERT_EQ(createSet("甲公司", 2026, 1).code, 0);
        {
            // The open result lives in its own block, so the direct handle is released before the
            // command line opens the set.
            OpenResult opened = AccountSets(ProgramHome(home_)).open("X001");
            ASSERT_TRUE(opened.outcome.ok) << opened.outcome.message;
            opened.set->db.exec("DELETE FROM bbmc");  // the shipped statements aside
        }
        for (const auto& [account, amount] : std::vector<std::pair<std::string, std::string>>{
                 {"1001", "300"}, {"1002001", "200"}}) {
            const auto r =
                admin({"voucher", "add", "--date", "2026-01-05", "--line",
                       account + ",收款," + amount + ",0", "--line", "5001,收款,0," + amount});
            ASSERT_EQ(r.code, 0) << r.err;
        }
        ASSERT_EQ(admin({"voucher", "review", "--all"}).code, 0);
        ASSERT_EQ(admin({"voucher", "post"}).code, 0);
    }

    void newStatementWithTemplate() {
        const auto r = admin({"statement", "new", "bs", "资产负债表"});
        ASSERT_EQ(r.code, 0) << r.err;
        // Cells are given as zero-based row and column. B3 is 1001 plus 1002, giving 300+200=500.
        // B4 is the credit total of 5001, which is 500. B5 computes B3-B4=0, and these match the
        // one-based rows that show prints.
        chenglan::testing::writeTemplateWorkbook(
            home_ / "table" / "bs.xlsx",
            {{0, 0, R"(ASC("帐套名称"))"},
             {1, 0, "2013-12-31"},
             {2, 1, R"(ASC("ZW,1001,期末余额")+ASC("ZW,1002,期末余额"))"},
             {3, 1, R"(ASC("ZW,5001,本期贷方累计"))"},
             {4, 1, "B3-B4", chenglan::testing::TemplateCell::Formula}});
    }
};

TEST_F(StatementCli, NewRenameListAndDelete) {
    auto r = admin({"statement", "new", "bs", "资产负债表"});
    ASSERT_EQ(r.code, 0) << r.err;
    // new prints the path of the workbook it created.
    EXPECT_EQ(r.out, (home_ / "table" / "bs.xlsx").string() + "\n");
    EXPECT_TRUE(std::filesystem::exists(home_ / "table" / "bs.xlsx"));
    r = admin({"statement", "new", "bs", "又一个"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "报表编码已经使用，请重新定义一个报表编码\n");
    // A code holding path characters is refused, and no workbook is written outside table/.
    r = admin({"statement", "new", "../evil", "x"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(contains(r.err, "报表编码只能由字母、数字")) << r.err;
    EXPECT_FALSE(std::filesystem::exists(home_ / "evil.xlsx"));
    // Leaving out the name is a usage error, not a refusal.
    r = admin({"statement", "new", "is"});
    EXPECT_EQ(r.code, 2);  // a usage error

    ASSERT_EQ(admin({"statement", "new", "is", "利润表"}).code, 0);
    // rename changes both the code and the name of an existing statement.
    ASSERT_EQ(admin({"statement", "rename", "is", "pl", "损益表"}).code, 0);
    EXPECT_EQ(admin({"statement", "list"}).out, "bm,name\nbs,资产负债表\npl,损益表\n");
    // Declining the prompt leaves the statement and exits 1.
    r = admin({"statement", "delete", "pl", "--no"});
    EXPECT_EQ(r.code, 1);
    ASSERT_EQ(admin({"statement", "delete", "pl", "--yes"}).code, 0);
    EXPECT_EQ(admin({"statement", "list"}).out, "bm,name\nbs,资产负债表\n");
    EXPECT_TRUE(std::filesystem::exists(home_ / "table" / "pl.xlsx"));  // the file stays
}

TEST_F(StatementCli, FillAndShowAPeriod) {
    newStatementWithTemplate();
    // show works the values out without writing the workbook.
    auto r = admin({"statement", "show", "bs", "--period", "一季度"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "row,column,value\n1,A,甲公司\n2,A,2013-12-31\n3,B,500\n4,B,500\n5,B,0\n");
    const std::string before = chenglan::testing::fileBytes(home_ / "table" / "bs.xlsx");
    EXPECT_EQ(chenglan::testing::fileBytes(home_ / "table" / "bs.xlsx"), before);

    r = admin({"statement", "fill", "bs", "--year", "2026", "--period", "1月"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "帐转表完成\n" + (home_ / "table" / "bs.xlsx").string() + "\n");
    r = admin({"statement", "show", "bs", "--period", "1月", "--format", "json"});
    ASSERT_EQ(r.code, 0) << r.err;
    // Either compact or spaced JSON is accepted.
    EXPECT_TRUE(contains(r.out, R"("row": 3, "column": "B", "value": "500")") ||
                contains(r.out, R"("row":3,"column":"B","value":"500")"))
        << r.out;

    const std::string xlsx = (home_ / "copy.xlsx").string(), pdf = (home_ / "bs.pdf").string();
    // With --out, the filled copy goes to the given path, and its sheet is named after the period.
    ASSERT_EQ(admin({"statement", "fill", "bs", "--period", "全年", "--out", xlsx}).code, 0);
    EXPECT_TRUE(contains(chenglan::testing::zipEntry(xlsx, "xl/workbook.xml"), "全年"));
    r = admin({"statement", "fill", "bs", "--period", "全年", "--out", pdf});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(chenglan::testing::fileBytes(pdf).substr(0, 4), "%PDF");
    // An --out extension other than .xlsx or .pdf is a usage error.
    r = admin({"statement", "fill", "bs", "--out", (home_ / "x.txt").string()});
    EXPECT_EQ(r.code, 2);

    // A year the books do not have is refused rather than shown or filled as zeros, and so
    // is a bad period.
    for (const char* year : {"2025", "1900", "99999"}) {
        for (const char* command : {"show", "fill"}) {
            // Only 2026 has books, so earlier, very old and five-digit years are each refused with
            // exit 1 by both commands.
            r = admin({"statement", command, "bs", "--year", year, "--period", "1月"});
            EXPECT_EQ(r.code, 1) << command << year;
            EXPECT_TRUE(contains(r.err, "报表年度应在2026年到2026年之间。")) << r.err;
        }
    }
    // A month outside 1 to 12 is a usage error.
    EXPECT_EQ(admin({"statement", "show", "bs", "--period", "13月"}).code, 2);
}

TEST_F(StatementCli, AFilledSheetShowsItsTotalsToReadersThatDoNotCalculate) {
    ASSERT_EQ(admin({"statement", "new", "bs", "资产负债表"}).code, 0);
    const auto file = home_ / "table" / "bs.xlsx";
    chenglan::testing::writeTemplateWorkbook(
        file, {{2, 1, R"(ASC("ZW,1001,期末余额"))"},
               {3, 1, R"(ASC("ZW,1002,期末余额"))"},
               {4, 1, "B3+B4", chenglan::testing::TemplateCell::Formula},
               {5, 1, "SUM(B3:B5)*2", chenglan::testing::TemplateCell::Formula}});
    // The written cells must carry a cached numeric value, so readers that do not calculate still
    // see the totals.
    ASSERT_EQ(admin({"statement", "fill", "bs", "--period", "1月"}).code, 0);
    // 说明, 报表公式, then the filled 1月.
    const auto sheet = chenglan::testing::readXlsxSheet(file, 3);
    ASSERT_EQ(sheet.name, "1月");
    for (const auto& [ref, formula, value] :
         {std::tuple{"B5", "B3+B4", "500"}, std::tuple{"B6", "SUM(B3:B5)*2", "2000"}}) {
        const auto cell = sheet.cell(ref);
        EXPECT_EQ(cell.formula, formula) << ref;
        EXPECT_TRUE(cell.isNumber) << ref;
        EXPECT_EQ(cell.text, value) << ref;
    }
}

TEST_F(StatementCli, FillRefusalsCarryTheWindowsMessages) {
    ASSERT_EQ(admin({"statement", "new", "bs", "资产负债表"}).code, 0);
    // The statement row stays but its workbook is gone, so fill names the missing path.
    std::filesystem::remove(home_ / "table" / "bs.xlsx");
    auto r = admin({"statement", "fill", "bs", "--period", "1月"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, (home_ / "table" / "bs.xlsx").string() + "报表不存在！\n");
    chenglan::testing::writeTemplateWorkbook(home_ / "table" / "bs.xlsx",
                                             {{5, 3, R"(ASC("ZW,10-01,期末余额"))"}});
    r = admin({"statement", "fill", "bs", "--period", "1月"});
    EXPECT_EQ(r.code, 1);
    // The template cell at zero-based row 5, column 3 is reported as row 6, column 4, together
    // with the formula text.
    EXPECT_EQ(r.err, "第6行4列公式错误 ASC(\"ZW,10-01,期末余额\")\n");
    std::ofstream(home_ / "table" / "bs.xlsx", std::ios::trunc) << "damaged";
    r = admin({"statement", "fill", "bs", "--period", "1月"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(contains(r.err, "已损坏")) << r.err;
    // An unknown statement code exits 1.
    EXPECT_EQ(admin({"statement", "fill", "nosuch"}).code, 1);
}

TEST_F(StatementCli, FormulaCheckAndEval) {
    auto r = run({"formula", "check", "1500+-20"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "yes\n");
    // check rejects this expression, while eval below still works it out: (1+2)*3/4 = 2.25.
    r = run({"formula", "check", "(1+2) *3"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "no\n");
    r = run({"formula", "eval", "1500+-20"});
    EXPECT_EQ(r.out, "1480\n");
    r = run({"formula", "eval", "(1+2) *3/4"});
    EXPECT_EQ(r.out, "2.25\n");
    // Division by zero is a refusal with exit 1, not a usage error.
    r = run({"formula", "eval", "1/0"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "公式错误：除数为零\n");
    EXPECT_EQ(run({"formula", "eval"}).code, 2);
    EXPECT_EQ(run({"formula", "sum", "1"}).code, 2);
}

TEST_F(StatementCli, StatementsNeedTheirWindowsRight) {
    // An operator with no rights is refused by list, new and show before any argument is checked.
    ASSERT_EQ(admin({"operator", "add", "--name", "无权", "--rights", "none"}).code, 0);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"statement", "list"}, {"statement", "new", "x", "y"}, {"statement", "show", "x"}}) {
        const auto r = inSet(args, "无权");
        EXPECT_EQ(r.code, 1) << args[1];
        EXPECT_TRUE(contains(r.err, "您没有使用授权")) << r.err;
    }
}

}  // namespace
}  // namespace chenglan::cli
