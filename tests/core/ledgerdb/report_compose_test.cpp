// Composition of a result set into pages: pagination, repeated headings, the
// total row, variables and column formats.

#include "core/ledgerdb/report_compose.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace chenglan {
namespace {

std::vector<const TextItem*> textsOf(const RenderedPage& page, const std::string& text) {
    std::vector<const TextItem*> out;
    for (const auto& t : page.texts)
        if (t.text == text) out.push_back(&t);
    return out;
}

// A voucher-line list: name, amount, quantity, count and a column whose field
// the data does not have.
class ReportCompose : public ::testing::Test {
  protected:
    ReportCompose() {
        layout_.title.text = "{帐套名称}明细";
        layout_.headers = {{"会计年度：{会计年度}", TextAlign::Left, PageFont{}}};
        layout_.footers = {{"第{页码}页 共{总页数}页", TextAlign::Center, PageFont{}}};
        layout_.columns = {{"name", "名称", 40, TextAlign::Left, "", false, ""},
                           {"amount", "金额", 40, TextAlign::Right, "#,##0.00", true, ""},
                           {"qty", "数量", 25, TextAlign::Right, "0.##", true, ""},
                           {"cnt", "张数", 20, TextAlign::Right, "#,##0", true, ""},
                           {"nosuch", "备注", 30, TextAlign::Left, "", false, ""}};
        layout_.totalRow = true;
        data_.columns = {{"name", "", CellKind::Text},
                         {"amount", "", CellKind::Money},
                         {"qty", "", CellKind::Real},
                         {"cnt", "", CellKind::Integer}};
    }

    // Amounts too large for a double to add up to the cent.
    void fill(int rows) {
        for (int i = 1; i <= rows; ++i)
            data_.rows.push_back({"r" + std::to_string(i), Money::fromCents(12345678901234 + i),
                                  0.25, std::int64_t{1000}});
    }

    RenderedReport compose() const {
        return composeReport(layout_, data_, {{"帐套名称", "澄岚商贸"}, {"会计年度", "2026"}},
                             "2026-12-14");
    }

    // Row names ("r17") on a page, top to bottom.
    static std::vector<std::string> rowNames(const RenderedPage& page) {
        std::vector<std::string> out;
        for (const auto& t : page.texts)
            if (t.text.size() > 1 && t.text[0] == 'r' &&
                std::isdigit(static_cast<unsigned char>(t.text[1])))
                out.push_back(t.text);
        return out;
    }

    ReportLayout layout_;
    DataTable data_;
};

TEST_F(ReportCompose, LongListRepeatsHeadingsAndTotalsOnTheLastPage) {
    fill(10000);
    const RenderedReport report = compose();
    const std::size_t pages = report.pages.size();
    ASSERT_GT(pages, 100u);

    int expected = 1;
    for (std::size_t p = 0; p < pages; ++p) {
        SCOPED_TRACE(p);
        const auto& page = report.pages[p];
        EXPECT_EQ(page.width, 210);
        EXPECT_EQ(page.height, 297);
        EXPECT_EQ(textsOf(page, "名称").size(), 1u);
        EXPECT_EQ(textsOf(page, "备注").size(), 1u);
        EXPECT_EQ(textsOf(page, "澄岚商贸明细").size(), 1u);
        EXPECT_EQ(textsOf(page, "会计年度：2026").size(), 1u);
        const auto footer = textsOf(page, fmt::format("第{}页 共{}页", p + 1, pages));
        ASSERT_EQ(footer.size(), 1u);
        EXPECT_EQ(textsOf(page, "合计").size(), p + 1 == pages ? 1u : 0u);

        // Every row once, in order, and nothing runs into the footer.
        const auto names = rowNames(page);
        EXPECT_FALSE(names.empty());
        for (const auto& n : names) EXPECT_EQ(n, "r" + std::to_string(expected++));
        for (const auto& t : page.texts) {
            EXPECT_GE(t.y, 15 - 1e-9);
            if (&t != footer[0]) {
                EXPECT_LE(t.y + t.height, footer[0]->y + 1e-9) << t.text;
            }
        }
    }
    EXPECT_EQ(expected, 10001);
    // Full pages all hold the same number of rows.
    EXPECT_EQ(rowNames(report.pages[1]).size(), rowNames(report.pages[0]).size());

    const auto& last = report.pages.back();
    // 10000 * 123,456,789,012.34 + (1 + ... + 10000) cents.
    EXPECT_EQ(textsOf(last, "1,234,567,890,623,450.00").size(), 1u);
    EXPECT_EQ(textsOf(last, "2500").size(), 1u);        // quantities 10000 * 0.25
    EXPECT_EQ(textsOf(last, "10,000,000").size(), 1u);  // counts
}

TEST_F(ReportCompose, TotalRowThatDoesNotFitGoesToAPageOfItsOwn) {
    fill(500);
    const std::size_t perPage = rowNames(compose().pages[0]).size();

    data_.rows.clear();
    fill(static_cast<int>(perPage) - 1);
    const RenderedReport fits = compose();
    ASSERT_EQ(fits.pages.size(), 1u);
    EXPECT_EQ(textsOf(fits.pages[0], "合计").size(), 1u);

    data_.rows.clear();
    fill(static_cast<int>(perPage));
    const RenderedReport spills = compose();
    ASSERT_EQ(spills.pages.size(), 2u);
    EXPECT_EQ(rowNames(spills.pages[0]).size(), perPage);
    EXPECT_TRUE(textsOf(spills.pages[0], "合计").empty());
    const auto& second = spills.pages[1];
    EXPECT_TRUE(rowNames(second).empty());
    EXPECT_EQ(textsOf(second, "合计").size(), 1u);
    EXPECT_EQ(textsOf(second, "名称").size(), 1u);
    EXPECT_EQ(textsOf(second, "第2页 共2页").size(), 1u);
}

TEST_F(ReportCompose, TitleAndHeadingsCanStayOnTheFirstPage) {
    fill(300);
    layout_.titleOnEveryPage = false;
    layout_.repeatColumnHeaders = false;
    const RenderedReport report = compose();
    ASSERT_GE(report.pages.size(), 3u);
    EXPECT_EQ(textsOf(report.pages[0], "澄岚商贸明细").size(), 1u);
    EXPECT_EQ(textsOf(report.pages[0], "名称").size(), 1u);
    for (std::size_t p = 1; p < report.pages.size(); ++p) {
        EXPECT_TRUE(textsOf(report.pages[p], "澄岚商贸明细").empty());
        EXPECT_TRUE(textsOf(report.pages[p], "名称").empty());
        EXPECT_EQ(textsOf(report.pages[p], "会计年度：2026").size(), 1u);  // headers stay
    }
    // The room they leave takes more rows.
    EXPECT_GT(rowNames(report.pages[1]).size(), rowNames(report.pages[0]).size());
}

TEST_F(ReportCompose, EmptyResultGivesOnePageWithHeadings) {
    const RenderedReport report = compose();
    ASSERT_EQ(report.pages.size(), 1u);
    const auto& page = report.pages[0];
    for (const char* caption : {"名称", "金额", "数量", "张数", "备注", "合计", "第1页 共1页"})
        EXPECT_EQ(textsOf(page, caption).size(), 1u) << caption;
    EXPECT_EQ(textsOf(page, "0.00").size(), 1u);
}

TEST_F(ReportCompose, CellsFollowTheColumnFormatsAndMissingFieldsPrintEmpty) {
    data_.rows = {{"a", Money::fromCents(123456789), 2.675, std::int64_t{-1234567}},
                  {"b", Money::fromCents(-5), 1e-9, std::int64_t{0}}};
    layout_.columns[3].format = "#,##0;(#,##0);零";
    layout_.totalRow = false;
    const RenderedReport report = compose();
    const auto& page = report.pages[0];

    const auto amount = textsOf(page, "1,234,567.89");
    ASSERT_EQ(amount.size(), 1u);
    EXPECT_EQ(amount[0]->align, TextAlign::Right);
    EXPECT_EQ(textsOf(page, "-0.05").size(), 1u);
    EXPECT_EQ(textsOf(page, "2.68").size(), 1u);
    EXPECT_EQ(textsOf(page, "0").size(), 1u);  // 1e-9 as "0.##"
    EXPECT_EQ(textsOf(page, "(1,234,567)").size(), 1u);
    EXPECT_EQ(textsOf(page, "零").size(), 1u);

    // Nothing but the heading stands in the column of the missing field.
    const auto heading = textsOf(page, "备注");
    ASSERT_EQ(heading.size(), 1u);
    for (const auto& t : page.texts)
        if (t.x >= heading[0]->x - 1e-9 && t.x < heading[0]->x + heading[0]->width) {
            EXPECT_EQ(&t, heading[0]) << t.text;
        }
}

TEST_F(ReportCompose, GridFramesEveryRowAndColumn) {
    fill(3);
    RenderedReport report = compose();
    // Heading, three rows, total: six horizontals; five columns: six verticals.
    EXPECT_EQ(report.pages[0].lines.size(), 12u);
    layout_.gridLines = false;
    EXPECT_TRUE(compose().pages[0].lines.empty());
}

// A form such as the voucher: values of the result set in the header, parts
// side by side, the total caption across the text columns, signatures right
// below the rows.
TEST_F(ReportCompose, FormTextsTakeFieldsAndSpanTheTotal) {
    data_.columns.push_back({"no", "凭证号", CellKind::Integer});
    for (auto& c : layout_.columns) c.sum = c.field == "amount";
    data_.rows = {{"r1", Money::fromCents(150), 0.0, std::int64_t{1}, std::int64_t{7}},
                  {"r2", Money::fromCents(250), 0.0, std::int64_t{1}, std::int64_t{7}}};
    layout_.headers = {{"左:{帐套名称}\t中:{凭证号}\t右:{no}", TextAlign::Center, PageFont{}}};
    layout_.totalCaption = "合计:{凭证号}号";
    layout_.totalSpan = true;
    layout_.footers = {{"签:{name}", TextAlign::Left, PageFont{}}};
    layout_.footersAfterRows = true;
    const RenderedReport report = compose();
    ASSERT_EQ(report.pages.size(), 1u);
    const auto& page = report.pages[0];
    const auto left = textsOf(page, "左:澄岚商贸"), mid = textsOf(page, "中:7"),
               right = textsOf(page, "右:7");
    ASSERT_EQ(left.size(), 1u);
    ASSERT_EQ(mid.size(), 1u);
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(left[0]->align, TextAlign::Left);
    EXPECT_EQ(mid[0]->align, TextAlign::Center);
    EXPECT_EQ(right[0]->align, TextAlign::Right);
    EXPECT_NEAR(mid[0]->x - left[0]->x, (210.0 - 30) / 3, 1e-9);

    // The caption spans the first column only (the amount is the second) and
    // the page's first row gives {name}.
    const auto total = textsOf(page, "合计:7号");
    ASSERT_EQ(total.size(), 1u);
    EXPECT_EQ(total[0]->align, TextAlign::Left);
    const auto sum = textsOf(page, "4.00");
    ASSERT_EQ(sum.size(), 1u);
    const auto footer = textsOf(page, "签:r1");
    ASSERT_EQ(footer.size(), 1u);
    EXPECT_NEAR(footer[0]->y, total[0]->y + total[0]->height, 1e-9);

    // Spanning three text columns: the lines between them stop at the total row.
    layout_.columns[1].sum = false;
    layout_.columns[3].sum = true;
    const RenderedReport spanned = compose();
    const auto caption = textsOf(spanned.pages[0], "合计:7号");
    ASSERT_EQ(caption.size(), 1u);
    EXPECT_NEAR(caption[0]->width, 40 + 40 + 25 - 2, 1e-9);
    const double totalTop = caption[0]->y;
    int shortened = 0;
    for (const auto& l : spanned.pages[0].lines)
        if (l.x1 == l.x2 && std::abs(l.y2 - totalTop) < 1e-9) ++shortened;
    EXPECT_EQ(shortened, 2);
}

TEST_F(ReportCompose, ColumnsWiderThanThePageAreNarrowed) {
    for (auto& c : layout_.columns) c.width *= 3;
    fill(1);
    const RenderedReport report = compose();
    const auto& page = report.pages[0];
    for (const auto& t : page.texts) EXPECT_LE(t.x + t.width, 210 - 15 + 1e-9) << t.text;
}

TEST_F(ReportCompose, LayoutWithoutRoomForARowIsRefused) {
    layout_.bodyFont.pointSize = 400;
    EXPECT_THROW(compose(), std::invalid_argument);
}

TEST(ReportVariables, ValuesAreInsertedVerbatim) {
    const ReportVariables vars = {{"帐套名称", "O'Brien \"&\" 公司"},
                                  {"期间", "{页码}"},
                                  {"会计年度", "2026"},
                                  {"会计年度", "shadowed"},
                                  {"", "empty name"}};
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"{帐套名称}", "O'Brien \"&\" 公司"},
        {"'{帐套名称}'", "'O'Brien \"&\" 公司'"},
        {"{期间}", "{页码}"},  // not expanded twice
        {"{会计年度}年{会计年度}", "2026年2026"},
        {"{未知}/{会计年度", "{未知}/{会计年度"},
        {"{{会计年度}}", "{2026}"},
        {"}{", "}{"},
        {"{}", "empty name"},
        {"无变量", "无变量"},
    };
    for (const auto& c : cases) EXPECT_EQ(substituteVariables(c.text, vars), c.expected) << c.text;
}

TEST(ReportVariables, BuiltInsWinAndThePrintDateIsGiven) {
    ReportLayout layout;
    layout.title.text = "{打印日期} {页码}/{总页数} {期间}";
    const auto report =
        composeReport(layout, DataTable{}, {{"页码", "x"}, {"期间", "O'1'"}}, "2026-01-31");
    ASSERT_EQ(report.pages.size(), 1u);
    ASSERT_EQ(report.pages[0].texts.size(), 1u);
    EXPECT_EQ(report.pages[0].texts[0].text, "2026-01-31 1/1 O'1'");
}

TEST(ReportFormats, CellsByPattern) {
    const struct {
        Cell cell;
        const char* pattern;
        const char* expected;
    } cases[] = {
        {Money::fromCents(123456789), "#,##0.00", "1,234,567.89"},
        {Money::fromCents(150), "0.##", "1.5"},
        {Money::fromCents(150), "", "1.50"},
        {2.675, "0.00", "2.68"},
        {-2.675, "0.00", "-2.68"},
        {1.005, "0.00", "1.01"},
        {1234.5, "#,##0.###", "1,234.5"},
        {-0.004, "0.00", "0.00"},
        {-0.004, "0.00;-0.00;-", "-"},
        {0.5, "0", "1"},
        {9.999, "0.00", "10.00"},
        {1e-7, "0.########", "0.0000001"},
        {123456789.125, "#,##0.00", "123,456,789.13"},
        {0.0, "#.##", ""},
        {2.5, "", "2.5"},
        {std::int64_t{1234567}, "#,##0", "1,234,567"},
        {std::int64_t{-5}, "0;(0)", "(5)"},
        {std::int64_t{0}, "0;-0;零", "零"},
        {std::int64_t{7}, "000", "007"},
        {std::int64_t{-9223372036854775807 - 1}, "#,##0", "-9,223,372,036,854,775,808"},
        {std::int64_t{42}, "", "42"},
        {std::string("2026-01-31"), "0.00", "2026-01-31"},
        {std::monostate{}, "0.00", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatCell(c.cell, c.pattern), c.expected)
            << c.pattern << " " << cellText(c.cell);
}

TEST(ReportFormats, LineHeightFollowsTheFontSize) {
    EXPECT_DOUBLE_EQ(lineHeight(PageFont{.pointSize = 10}), 5.6);
    EXPECT_DOUBLE_EQ(lineHeight(PageFont{.pointSize = 16}), 9.0);
    EXPECT_GT(lineHeight(PageFont{.pointSize = 0.01}), 0);
}

}  // namespace
}  // namespace chenglan
