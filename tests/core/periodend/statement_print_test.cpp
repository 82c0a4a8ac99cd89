// The shipped statements on paper, filled for a year of amounts in the tens
// of millions and red-ink entries: every value of the sheet prints whole,
// nothing is cut by its box, and the sheet's own headings head the columns.

#include "core/periodend/statement_print.h"

#include <gtest/gtest.h>

#include <set>

#include "core/ledgerdb/report_compose.h"
#include "core/ledgerdb/text_measure.h"
#include "core/periodend/account_figures.h"
#include "core/vouchers/posting.h"
#include "core/vouchers/voucher_fixture.h"
#include "core/vouchers/voucher_store.h"

namespace chenglan::testing {
namespace {

// Fills the 2026 books of the voucher fixture with a posted year of very large amounts, including
// red-ink (negative) lines, so that every statement has figures in the hundreds of millions to
// print.
class StatementPrintTest : public VoucherTest {
  protected:
    // Reopens January, sets the year's openings of five accounts, then, for each month, writes
    // four balanced vouchers and posts the month; the test stops at the first month whose posting
    // is not done.
    void generateYear() {
        setMonthStatus(db(), 2026, 1, false);  // the fixture closes January
        // Openings between about 23 million and 199 million make the balance sheet's totals reach
        // hundreds of millions even before any voucher.
        for (const auto& [code, amount] :
             std::vector<std::pair<const char*, const char*>>{{"1002", "98765432.10"},
                                                              {"1002001", "98765432.10"},
                                                              {"1601", "123456789.00"},
                                                              {"1602", "23456789.01"},
                                                              {"3001", "198765432.09"}})
            db().execute("UPDATE accountcount SET ncye = ? WHERE kjnf = 2026 AND itembm = ?",
                         Money::parseOrThrow(amount), code);
        for (int month = 1; month <= 12; ++month) {
            // The sales return keeps its voucher balanced by being negative on both sides. With no
            // opening, 1405 is credited 99,999,999.99 a month, and 1002001 loses 12 ×
            // 23,456,789.01 = 281,481,468.12 against its 98,765,432.10 opening, ending at
            // −182,716,036.02, so the year ends with negative balances to print.
            const std::vector<std::vector<VoucherLine>> vouchers = {
                {line("1122", "87654321.09", "0", "销售商品"),
                 line("5001", "0", "87654321.09", "销售商品")},
                {line("1122", "-12345678.90", "0", "销售退回冲红"),
                 line("5001", "0", "-12345678.90", "销售退回冲红")},
                {line("5401", "99999999.99", "0", "结转成本"),
                 line("1405", "0", "99999999.99", "结转成本")},
                {line("5602001", "23456789.01", "0", "管理费用"),
                 line("1002001", "0", "23456789.01", "管理费用")},
            };
            // Voucher numbers start again at 1 each month, because the key is (year, month,
            // number).
            int number = 1;
            for (const auto& lines : vouchers) {
                // The month is zero-padded, so month 3 gives "2026-03-28" and month 11 gives
                // "2026-11-28".
                const std::string date =
                    "2026-" + std::string(month < 10 ? "0" : "") + std::to_string(month) + "-28";
                VoucherWriter(db()).insert({{2026, month, number++}, date, 0, "张三", ""}, lines);
            }
            PostingContext p{db(), "李四", 2026, month, true, CodeStructure::read(db()), {}};
            const PostingResult r = postMonth(p);
            ASSERT_TRUE(r.done()) << month << ": " << r.outcome.message << " " << r.detail;
        }
    }

    // Builds the call sources from the company name, the parsed period (dereferenced, so the
    // period text must parse), the account figures and the cash-flow figures, then fills the
    // statement from the home folder's template.
    StatementSheet fill(const std::string& code, const std::string& period,
                        const std::string& company) {
        AccountFigures figures(db());
        const CallSources sources{company, *fillPeriod(2026, period), accountFigureSource(figures),
                                  cashFlowFigureSource(db())};
        return previewStatement(db(), home().folder(), code, sources);
    }
};

TEST_F(StatementPrintTest, AFilledYearPrintsEveryValueWholeAndNothingCut) {
    generateYear();
    // Long enough that the rows above the column headings no longer fit; the layout then drops its
    // headers and the company line has to appear as plain text.
    const std::string longName = "上海浦东新区国际贸易有限公司陆家嘴金融贸易区第一分公司";
    const struct {
        const char* code;
        const char* title;
        const char* period;
        std::string company;
        std::vector<std::string> headings;  // empty: the rows above them did not fit
    } cases[] = {
        {"xq01",
         "资产负债表",
         "12月",
         "甲公司",
         {"资产", "行次", "期末余额", "年初余额", "负债和所有者权益", "行次", "期末余额",
          "年初余额"}},
        {"xq01", "资产负债表", "12月", longName, {}},
        {"xq02", "利润表", "全年", "甲公司", {"项目", "行次", "本年累计金额", "本月金额"}},
        {"xq03", "现金流量表", "下半年", "甲公司", {"项目", "行次", "本年累计金额", "本月金额"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.company);
        const StatementSheet sheet = fill(c.code, c.period, c.company);
        ASSERT_TRUE(sheet.refusal.empty()) << sheet.refusal;
        const StatementPrint print = statementPrint(sheet, c.title);
        // The header fields fill the report's account-set name and period; the last argument is
        // the printing date.
        const RenderedReport report = composeReport(
            print.layout, print.table,
            {{"帐套名称", c.company}, {"期间", std::string("2026年") + c.period}}, "2026-12-31");

        std::multiset<std::string> texts;
        std::vector<std::string> headings;
        for (std::size_t p = 0; p < report.pages.size(); ++p)
            for (const TextItem& t : report.pages[p].texts) {
                texts.insert(t.text);
                // Column headings are taken as the bold texts under 16 pt on the first page, in
                // print order; larger bold text is left out.
                if (p == 0 && t.font.bold && t.font.pointSize < 16) headings.push_back(t.text);
                // The 1e-6 mm allowance absorbs rounding in the width measurement, so only text
                // that is truly wider than its box fails.
                EXPECT_LE(textWidthMm(t.text, t.font), t.width + 1e-6)
                    << "\"" << t.text << "\" on page " << p + 1 << " at " << t.font.pointSize
                    << " pt is cut by its box of " << t.width << " mm";
            }
        if (c.headings.empty()) {
            EXPECT_TRUE(print.layout.headers.empty());
            EXPECT_TRUE(texts.contains("编制单位：" + c.company));
        } else {
            EXPECT_EQ(headings, c.headings);
        }
        // The template's column letters must never appear as headings on the paper.
        for (const char* letter : {"A", "B", "C"}) EXPECT_FALSE(texts.contains(letter));
        EXPECT_EQ(texts.count(c.title), report.pages.size()) << "the title prints once a page";

        // Every value of the sheet is on the paper as the window shows it.
        bool big = false, negative = false;
        // Text cells must appear as they are. Numbers must appear in their formatted form, except
        // that a short one (up to 6 characters) may also appear unformatted, since line numbers
        // print without decimals.
        for (const SheetValue& v : sheet.values) {
            if (!v.isNumber) {
                EXPECT_TRUE(texts.contains(v.text)) << v.text;
                continue;
            }
            const std::string amount = statementAmountText(v.text);
            // 14 characters is, for example, "123,456,789.00", so `big` means at least one amount
            // in the hundreds of millions.
            big = big || amount.size() >= 14;
            negative = negative || amount.starts_with("-");
            EXPECT_TRUE(texts.contains(amount) ||
                        (amount.size() <= 6 && texts.contains(v.text)))  // a line number
                << v.text << " at row " << v.row << " column " << v.column;
        }
        EXPECT_TRUE(big) << "an amount of hundreds of millions is printed";
        // Only the balance sheet is required to show a negative amount.
        if (std::string(c.code) == "xq01") {
            EXPECT_TRUE(negative) << "a negative amount is printed";
        }
    }
}

// The figures of a column print as amounts, line numbers as they are; a
// figure that needs more than two decimals keeps them.
TEST(StatementAmountText, GroupsThousandsAndKeepsRatios) {
    // Each case maps the shortest form of a figure to its printed form: two decimals are added,
    // thousands are grouped, and a ratio such as 0.3333 keeps its four decimals.
    const struct {
        const char* shortest;
        const char* shown;
    } cases[] = {
        {"0", "0.00"},
        {"98765432.1", "98,765,432.10"},
        {"-1199999999.88", "-1,199,999,999.88"},
        {"123", "123.00"},
        {"0.3333", "0.3333"},
    };
    for (const auto& c : cases) EXPECT_EQ(statementAmountText(c.shortest), c.shown) << c.shortest;

    // The sheet has four rows of three columns, with row 1 as the heading; the middle column holds
    // whole line numbers and the last holds amounts, one of them a ratio.
    StatementSheet sheet;
    sheet.values = {{1, 1, "项目", false}, {1, 2, "行次", false}, {1, 3, "金额", false},
                    {2, 1, "收入", false}, {2, 2, "1", true},     {2, 3, "1000", true},
                    {3, 1, "比率", false}, {3, 2, "2", true},     {3, 3, "0.125", true},
                    {4, 1, "成本", false}, {4, 2, "3", true},     {4, 3, "-5", true}};
    const StatementPrint print = statementPrint(sheet, "表");
    // Three table rows result because the heading row is not among the body rows.
    ASSERT_EQ(print.table.rows.size(), 3u);
    EXPECT_EQ(print.table.columns[1].kind, CellKind::Integer);
    // The amount column is Money even though it holds 0.125, which still prints as "0.125" rather
    // than rounded to two decimals.
    EXPECT_EQ(print.table.columns[2].kind, CellKind::Money);
    const RenderedReport report = composeReport(print.layout, print.table, {}, "2026-12-31");
    std::set<std::string> texts;
    for (const TextItem& t : report.pages.at(0).texts) texts.insert(t.text);
    for (const char* expected : {"1", "2", "3", "1,000.00", "0.125", "-5.00", "金额"})
        EXPECT_TRUE(texts.contains(expected)) << expected;
}

}  // namespace
}  // namespace chenglan::testing
