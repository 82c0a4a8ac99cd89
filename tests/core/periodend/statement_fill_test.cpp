/*
 * Tests how AccountFigures reads each keyword, how fillStatement fills a workbook, and the rules
 * for the statement list. StatementFill writes a small formula template for the statement "bs".
 * Each fill builds CallSources from the company name, a parsed period, the account figures and a
 * cash-flow stub. fillStatement writes one sheet per period, which shown() reads back through
 * statementSheet. The other tests check each refusal — formula errors, years out of range, missing
 * or damaged files, lock files, codes outside the folder and oversized sheets — and that each
 * leaves the workbook's bytes unchanged. The last test covers creating, renaming and deleting
 * statements.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/ledgerdb/database.h"
#include "core/periodend/account_figures.h"
#include "core/periodend/statement_fixture.h"
#include "core/periodend/statement_workbook_fixture.h"
#include "core/periodend/statements.h"
#include "core/periodend/xlsx_workbook.h"
#include "core/shell/account_set_info.h"
#include "core/shell/operation_log.h"

namespace chenglan {
namespace {

namespace fs = std::filesystem;
using testing::TemplateCell;

// Builds an amount from yuan and cents; for example, yuan(12, 50) is 1250 cents.
Money yuan(std::int64_t y, std::int64_t c = 0) {
    return Money::fromCents(y * 100 + c);
}

class AccountFiguresKeywords : public testing::StatementTest {};

TEST_F(AccountFiguresKeywords, EachKeywordMatchesTheFiguresWorkedOutByHand) {
    AccountFigures f(db());
    struct Case {
        const char* code;
        const char* keyword;
        int first, last;
        Money expected;
    } cases[] = {
        {"1001", "年初余额", 1, 3, yuan(1000)},  // without the carried columns
        {"1001", "期初余额", 1, 3, yuan(1150)},  // 1000 + 200 - 50
        {"1001", "期末余额", 1, 3, yuan(1480)},  // a quarter ends after March
        {"1001", "期初余额", 2, 2, yuan(1450)},
        {"1001", "期末余额", 4, 4, yuan(2479)},
        {"1001", "本期借方累计", 1, 3, yuan(330)},
        {"1001", "本期贷方累计", 1, 3, yuan(0)},
        {"1001", "本年借方累计", 1, 3, yuan(530)},  // 200 carried + 330
        {"1001", "本年贷方累计", 1, 3, yuan(50)},
        {"5001", "期末余额", 1, 2, yuan(500)},  // credit direction, signed in it
        {"5001", "期末余额", 1, 3, yuan(0)},
        {"5001", "本期损益结转", 1, 3, yuan(500)},
        {"5001", "本期损益结转", 1, 2, yuan(0)},
        {"5001", "本年损益结转", 3, 4, yuan(500)},
        {"3103", "本期损益结转", 1, 3, yuan(-500)},
        {"1002", "下级科目年初借方余额", 1, 3, yuan(600)},  // with the carried 100
        {"1002", "下级科目年初贷方余额", 1, 3, yuan(0)},
        {"1002", "下级科目期初借方余额", 3, 3, yuan(800)},
        {"1002", "下级科目期末借方余额", 1, 3, yuan(800)},
        {"1002", "下级科目期末贷方余额", 1, 3, yuan(30)},  // the overdrawn account
        {"1002002", "期末余额", 1, 3, yuan(-30)},
        {"9999", "期末余额", 1, 3, Money{}},   // no figures row
        {"5", "本年损益结转", 1, 3, Money{}},  // no row: nothing carried, whatever lies below
        {"5", "下级科目期末借方余额", 1, 3, Money{}},
        {"1001", "余额", 1, 3, Money{}},  // no such keyword
    };
    // The arguments are the code, the year, the first month, the keyword and then the last month.
    for (const Case& c : cases)
        EXPECT_EQ(f.value(c.code, 2026, c.first, c.keyword, c.last), c.expected)
            << c.code << " " << c.keyword << " " << c.first << ".." << c.last;
    // Sums worked out from the figures rows by the test itself.
    Money debits;
    // A NULL monthly debit column counts as zero in the hand-made sum.
    for (int m = 1; m <= 3; ++m)
        debits += Money::fromCents(
            *db().queryInt("SELECT COALESCE(jf" + std::to_string(m) +
                           ", 0) FROM accountcount WHERE kjnf = 2026 AND itembm = '1001'"));
    EXPECT_EQ(f.value("1001", 2026, 1, "本期借方累计", 3), debits);
}

class StatementFill : public testing::StatementTest {
  protected:
    void SetUp() override {
        StatementTest::SetUp();
        // The statement must be created before its workbook path is known and the template written
        // over it.
        ASSERT_TRUE(createStatement(db(), folder_, "bs", "资产负债表").ok);
        file_ = statementWorkbook(folder_, "bs");
        writeTemplate({});
    }

    void writeTemplate(std::vector<TemplateCell> extra) {
        // Rows and columns are zero-based: {2, 1} is B3, and {9, 2} is C10.
        std::vector<TemplateCell> cells{
            {0, 0, R"(ASC("帐套名称")资产负债表)"},
            {1, 0, "2013-12-31"},
            {2, 1, R"(ASC("ZW,1001,期末余额"))"},
            {3, 1, "12.5", TemplateCell::Number},
            {4, 1, "B3+B4", TemplateCell::Formula},
            {5, 1, "SUM(B3:B5)", TemplateCell::Formula},
            {2, 2, R"(ASC("ZW,1001,期末余额")+ASC("ZW,1002002,期末余额"))"},
            {3, 2, R"(ASC("ZW,1002,下级科目期末借方余额"))"},
            {4, 2, R"(ASC("ZW,1002,下级科目期末贷方余额"))"},
            {5, 2, R"(asc("zw,5001,本期损益结转"))"},
            {6, 2, R"(ASC("ZW,1001,期末余额,1"))"},
            {7, 2, R"(ASC("期间"))"},
            {8, 0, "heading text lower"},
            {9, 2, R"(ASC("XJ,01,本期流入"))"},
        };
        cells.insert(cells.end(), extra.begin(), extra.end());
        testing::writeTemplateWorkbook(file_, cells);
    }

    Outcome fill(const std::string& period, int year = 2026) {
        AccountFigures figures(db());
        CallSources s{"甲公司", *fillPeriod(year, period), accountFigureSource(figures),
                      [](std::string_view, int, int first, std::string_view, int last) {
                          return Money::fromCents(100 * (last - first + 1));
                      }};
        return fillStatement(db(), folder_, "bs", s, "张三");
    }

    std::map<std::string, std::string> shown(const std::string& period) {
        const StatementSheet sheet = statementSheet(folder_, "bs", period);
        EXPECT_EQ(sheet.refusal, "");
        std::map<std::string, std::string> out;
        // Keys are cell references such as "B3", and values are the text shown.
        for (const SheetValue& v : sheet.values) out[cellRef(v.row, v.column)] = v.text;
        return out;
    }

    fs::path file_;
};

TEST_F(StatementFill, AQuarterFillsFormulaCellsAndKeepsTheRest) {
    const Outcome o = fill("一季度");
    ASSERT_TRUE(o.ok) << o.message;
    EXPECT_EQ(o.message, "帐转表完成     ");
    auto v = shown("一季度");
    EXPECT_EQ(v["A1"], "甲公司资产负债表");
    EXPECT_EQ(v["A2"], "2013-12-31");
    EXPECT_EQ(v["B3"], "1480");
    // B5 is B3 + B4 = 1480 + 12.5. B6 is SUM(B3:B5) = 1480 + 12.5 + 1492.5 = 2985.
    EXPECT_EQ(v["B5"], "1492.5");  // the sheet's own formula, kept and computed
    EXPECT_EQ(v["B6"], "2985");
    EXPECT_EQ(v["C3"], "1450");  // 1480+-30
    EXPECT_EQ(v["C4"], "800");
    EXPECT_EQ(v["C5"], "30");
    // The lower-case asc and zw are still read as calls.
    EXPECT_EQ(v["C6"], "500");
    EXPECT_EQ(v["C7"], "0");
    EXPECT_EQ(v["C8"], "2026年一季度");
    EXPECT_EQ(v["A9"], "heading text lower");
    EXPECT_EQ(v["C10"], "3");  // three months of cash flow
    XlsxWorkbook book = XlsxWorkbook::open(file_);
    for (const XlsxCell& c : book.cells("一季度"))
        if (c.row == 3 && c.column == 2) {
            EXPECT_EQ(c.type, XlsxCell::Type::Number);
        }
    // The log keeps as much of the path as its column holds.
    const std::string logged = listOperationLog(db()).front().title;
    EXPECT_TRUE(("账转表完成:" + file_.string()).starts_with(logged)) << logged;
    EXPECT_GT(logged.size(), std::string("账转表完成:").size());

    // A month, then the quarter again: each period has its sheet, replaced in place.
    ASSERT_TRUE(fill("4月").ok);
    EXPECT_EQ(shown("4月")["B3"], "2479");
    ASSERT_TRUE(fill("一季度").ok);
    // New period sheets follow the two fixed sheets in the order first filled; refilling 一季度 keeps
    // its place.
    EXPECT_EQ(XlsxWorkbook::open(file_).sheetNames(),
              (std::vector<std::string>{"说明", "报表公式", "一季度", "4月"}));
    EXPECT_EQ(shown("一季度")["B3"], "1480");
}

TEST_F(StatementFill, TheSheetsOwnFormulasAreStoredWithTheirResults) {
    // A formula the program cannot work out keeps no stale result either.
    writeTemplate({{10, 1, "ROUND(B3,0)", TemplateCell::Formula}});
    ASSERT_TRUE(fill("一季度").ok);
    std::map<std::string, XlsxCell> stored;
    for (const XlsxCell& c : XlsxWorkbook::open(file_).cells("一季度"))
        stored[cellRef(c.row, c.column)] = c;
    struct Case {
        const char *ref, *formula, *value;
        XlsxCell::Type type;
    } cases[] = {
        {"B5", "B3+B4", "1492.5", XlsxCell::Type::Number},
        {"B6", "SUM(B3:B5)", "2985", XlsxCell::Type::Number},
        {"B11", "ROUND(B3,0)", "", XlsxCell::Type::Text},
    };
    for (const Case& c : cases) {
        const XlsxCell& cell = stored[c.ref];
        EXPECT_EQ(cell.formula, c.formula) << c.ref;
        EXPECT_EQ(cell.value, c.value) << c.ref;
        EXPECT_EQ(cell.type, c.type) << c.ref;
    }
}

TEST_F(StatementFill, AFormulaErrorStopsTheFillAndLeavesTheWorkbookAlone) {
    // Each bad cell goes into B11, reported as row 11, column 2 (one-based). The cases are an
    // unknown code form, a division and an extra argument.
    for (const auto& [cellText, message] : std::vector<std::pair<std::string, std::string>>{
             {R"(ASC("ZW,10-01,期末余额"))", R"(第11行2列公式错误 ASC("ZW,10-01,期末余额"))"},
             {R"(ASC("ZW,1001,期末余额")/ASC("ZW,9999,期末余额"))",
              R"(第11行2列公式错误 ASC("ZW,1001,期末余额")/ASC("ZW,9999,期末余额"))"},
             {R"(ASC("ZW,1001,期末余额,2"))", R"(第11行2列公式错误 ASC("ZW,1001,期末余额,2"))"}}) {
        writeTemplate({{10, 1, cellText}});
        const std::string before = testing::fileBytes(file_);
        const Outcome o = fill("一季度");
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.message, message);
        EXPECT_EQ(testing::fileBytes(file_), before);
    }
}

TEST_F(StatementFill, AYearTheSetNeverKeptLeavesTheWorkbookAlone) {
    const AccountSetInfo info = readAccountSetInfo(db());
    const std::string message = "报表年度应在" + std::to_string(info.startYear) + "年到" +
                                std::to_string(info.currentYear) + "年之间。";
    const std::string before = testing::fileBytes(file_);
    // Each year just outside startYear..currentYear, and each one far outside, gets the same
    // message without touching the file.
    for (const int year : {1900, info.startYear - 1, info.currentYear + 1, 99999}) {
        SCOPED_TRACE(year);
        EXPECT_EQ(fill("1月", year).message, message);
    }
    EXPECT_EQ(testing::fileBytes(file_), before);
    EXPECT_TRUE(fill("1月", info.currentYear).ok);
}

TEST_F(StatementFill, MissingWorkbookSheetOrRowAreRefused) {
    fs::remove(file_);
    EXPECT_EQ(fill("一季度").message, file_.string() + "报表不存在！");
    // A workbook with only Sheet1 lacks the formula sheet.
    lxw_workbook* wb = workbook_new(file_.string().c_str());
    workbook_add_worksheet(wb, "Sheet1");
    workbook_close(wb);
    const std::string before = testing::fileBytes(file_);
    EXPECT_EQ(fill("一季度").message, "没有发现'报表公式'页，无法完成帐转表     ");
    EXPECT_EQ(testing::fileBytes(file_), before);
    std::ofstream(file_, std::ios::trunc) << "damaged";
    const Outcome damaged = fill("一季度");
    EXPECT_FALSE(damaged.ok);
    EXPECT_NE(damaged.message.find("已损坏"), std::string::npos) << damaged.message;
    EXPECT_EQ(statementSheet(folder_, "bs", "一季度").refusal.find("已损坏") != std::string::npos,
              true);
    // No fill succeeded, so nothing is logged.
    EXPECT_EQ(listOperationLog(db()).size(), 0u);
}

TEST_F(StatementFill, AWorkbookOpenElsewhereOrAStoredCodeOutsideTheFolderIsRefused) {
    const std::string before = testing::fileBytes(file_);
    // A lock file of either naming style beside the workbook blocks the fill.
    for (const std::string lock : {".~lock.bs.xlsx#", "~$bs.xlsx"}) {
        std::ofstream(file_.parent_path() / lock) << "locked";
        const Outcome o = fill("一季度");
        EXPECT_EQ(o.message, "报表 " + file_.string() + " 正在被其他程序打开，请关闭后再帐转表。");
        EXPECT_EQ(testing::fileBytes(file_), before);
        fs::remove(file_.parent_path() / lock);
    }
    // A row that names a file outside the table folder is never followed.
    db().execute("INSERT INTO bbmc (bm, name) VALUES ('../bs', '外部')");
    // A real workbook at the escaped path would be reached if the code were followed.
    fs::copy_file(file_, folder_ / "bs.xlsx");
    AccountFigures figures(db());
    const CallSources s{"甲公司", *fillPeriod(2026, "1月"), accountFigureSource(figures), {}};
    EXPECT_EQ(fillStatement(db(), folder_, "../bs", s, "张三").message,
              "报表编码“../bs”无效，请先修改报表编码。");
    EXPECT_FALSE(statementSheet(folder_, "../bs", "1月").refusal.empty());
    EXPECT_FALSE(XlsxWorkbook::open(folder_ / "bs.xlsx").hasSheet("1月"));
    // Renaming to a valid code is allowed and leaves the outside file where it is.
    EXPECT_TRUE(renameStatement(db(), folder_, "../bs", "ext", "外部").ok);
    EXPECT_TRUE(fs::exists(folder_ / "bs.xlsx"));
}

TEST_F(StatementFill, ASheetTooLargeToShowIsRefusedForShowingOnly) {
    // Zero-based row 20000 is A20001; filling still works, but showing is refused.
    writeTemplate({{20000, 0, R"(ASC("期间"))"}});
    ASSERT_TRUE(fill("1月").ok);
    const StatementSheet sheet = statementSheet(folder_, "bs", "1月");
    EXPECT_EQ(sheet.refusal, "报表的单元格超出了可以显示的范围（A20001）。");
    EXPECT_TRUE(sheet.values.empty());
}

class StatementList : public testing::TempHomeWithSet {};

TEST_F(StatementList, NewRenameAndDeleteCheckEveryField) {
    db().exec("DELETE FROM bbmc");  // a new set lists the shipped statements; set them aside
    EXPECT_EQ(createStatement(db(), folder_, "", "x").message, "请输入报表编码。");
    EXPECT_EQ(createStatement(db(), folder_, "bs", "").message, "请输入报表名称。");
    for (const char* bad : {"../x", "a b", "a/b", "表1", "a.b", "a\\b"})
        EXPECT_EQ(createStatement(db(), folder_, bad, "x").message,
                  "报表编码只能由字母、数字、“-”和“_”组成，请重新输入。")
            << bad;
    // 21 characters is one more than the 20 allowed.
    EXPECT_EQ(createStatement(db(), folder_, std::string(21, 'a'), "x").message,
              "报表编码不能超过20个字符。");
    ASSERT_TRUE(createStatement(db(), folder_, "bs-1_A", "资产负债表").ok);
    const fs::path file = statementWorkbook(folder_, "bs-1_A");
    EXPECT_EQ(file, folder_ / "table" / "bs-1_A.xlsx");
    EXPECT_EQ(XlsxWorkbook::open(file).sheetNames(), std::vector<std::string>{"报表公式"});
    // With both the row and the workbook present, the first message is returned; with only the row
    // left, the second.
    EXPECT_EQ(createStatement(db(), folder_, "bs-1_A", "x").message,
              "报表编码已经使用，请重新定义一个报表编码");
    fs::remove(file);
    EXPECT_EQ(createStatement(db(), folder_, "bs-1_A", "x").message, "报表编码重复,请重新输入。 ");

    ASSERT_TRUE(createStatement(db(), folder_, "is", "利润表").ok);
    EXPECT_EQ(renameStatement(db(), folder_, "is", "bs-1_A", "x").message,
              "报表编码重复,请重新输入。 ");
    // Renaming to its own code counts as no duplicate.
    ASSERT_TRUE(renameStatement(db(), folder_, "is", "is", "损益表").ok);  // its own code is fine
    ASSERT_TRUE(renameStatement(db(), folder_, "is", "pl", "利润表").ok);
    EXPECT_TRUE(fs::exists(statementWorkbook(folder_, "pl")));  // the workbook follows its code
    EXPECT_FALSE(fs::exists(statementWorkbook(folder_, "is")));
    const auto list = listStatements(db());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].code, "pl");
    EXPECT_EQ(list[1].name, "利润表");

    std::string asked;
    // The question is asked first; a refusal leaves the list as it was.
    EXPECT_FALSE(deleteStatement(db(), "pl", [&](const Question& q) {
                     asked = q.text;
                     return false;
                 }).ok);
    EXPECT_EQ(asked, "确实要删除吗?    ");
    EXPECT_EQ(listStatements(db()).size(), 2u);
    EXPECT_TRUE(deleteStatement(db(), "pl", [](const Question&) { return true; }).ok);
    EXPECT_EQ(listStatements(db()).size(), 1u);
    EXPECT_TRUE(fs::exists(statementWorkbook(folder_, "pl")));  // the file stays
}

}  // namespace
}  // namespace chenglan
