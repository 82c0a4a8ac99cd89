// The books as pages: the T-account report four accounts to a band, and the
// general ledger's account tree for its page-by-page display.

#include <gtest/gtest.h>

#include "book_fixture.h"
#include "core/books/book_data.h"
#include "core/books/general_ledger_pages.h"
#include "core/ledgerdb/book_columns.h"
#include "core/ledgerdb/print_sources.h"

namespace chenglan::testing {
namespace {

// The totals are the sums of the given entries, as the report would carry them.
TAccount tAccount(const std::string& name, std::vector<TAccountEntry> debits,
                  std::vector<TAccountEntry> credits) {
    TAccount a;
    a.name = name;
    a.debits = std::move(debits);
    a.credits = std::move(credits);
    for (const auto& e : a.debits) a.debitTotal += e.amount;
    for (const auto& e : a.credits) a.creditTotal += e.amount;
    return a;
}

// Finds the column by field name; at() throws on a row or column out of range, which fails the
// test instead of reading past the end.
std::string text(const DataTable& t, std::size_t row, const std::string& field) {
    return cellText(t.rows.at(row).at(static_cast<std::size_t>(t.columnIndex(field))));
}

TEST(TAccountPage, FourAccountsStandSideBySideInABand) {
    TAccountReport r;
    const Money big = Money::fromCents(123456789);
    r.accounts = {tAccount("银行存款", {{7, big}, {9, Money::fromCents(100)}}, {}),
                  tAccount("库存现金", {}, {{8, Money::fromCents(500)}}),
                  tAccount("主营业务收入", {}, {{7, big}}), tAccount("管理费用", {}, {}),
                  tAccount("应付职工薪酬", {{3, Money::fromCents(1)}}, {})};
    // Five accounts fill one band and start a second. Each place in a band has three columns, j, s
    // and d, numbered by position. Each entry shows its voucher number in brackets before the
    // amount.
    const DataTable page = tAccountPageData(r);
    ASSERT_EQ(page.columns.size(), std::size_t{3 * kTAccountsPerBand});
    // Band 1: name, rule, two entry lines, rule, totals; an empty row; band 2
    // with one entry line.
    ASSERT_EQ(page.rows.size(), std::size_t{6 + 1 + 5});
    EXPECT_EQ(text(page, 0, "j1"), "银行存款");
    EXPECT_EQ(text(page, 0, "j4"), "管理费用");
    EXPECT_EQ(text(page, 1, "s1"), "┬");
    EXPECT_EQ(text(page, 2, "j1"), "(7) 1,234,567.89");
    EXPECT_EQ(text(page, 3, "j1"), "(9) 1.00");
    EXPECT_EQ(text(page, 2, "d2"), "(8) 5.00");
    EXPECT_EQ(text(page, 3, "d2"), "");
    // The debit total is 1,234,567.89 + 1.00 = 1,234,568.89, and a side without entries totals
    // 0.00.
    EXPECT_EQ(text(page, 5, "j1"), "1,234,568.89");
    EXPECT_EQ(text(page, 5, "d1"), "0.00");
    EXPECT_EQ(text(page, 5, "d3"), "1,234,567.89");
    EXPECT_EQ(text(page, 6, "j1"), "");
    EXPECT_EQ(text(page, 7, "j1"), "应付职工薪酬");
    EXPECT_EQ(text(page, 7, "j2"), "");  // the band's other places stay empty
    EXPECT_EQ(text(page, 9, "j1"), "(3) 0.01");
    // An empty report gives no rows at all.
    EXPECT_TRUE(tAccountPageData(TAccountReport{}).rows.empty());
}

TEST(TAccountPage, ItsLayoutFillsAnA4PortraitPage) {
    const PrintSource* source = findPrintSource("dzzpage");
    ASSERT_NE(source, nullptr);
    const ReportLayout layout = source->readyLayout();
    EXPECT_NO_THROW(validateLayout(layout));
    EXPECT_EQ(layout.paper, PaperSize::A4);
    EXPECT_EQ(layout.orientation, Orientation::Portrait);
    double width = 0;
    for (const auto& c : layout.columns) width += c.width;
    // The column widths add up to the printable width within 0.01.
    EXPECT_NEAR(width, layout.printableWidth(), 0.01);
    ASSERT_EQ(layout.footers.size(), 1u);
    EXPECT_NE(layout.footers[0].text.find("页码:{页码}"), std::string::npos);
}

class GeneralLedgerPagesTest : public BookTest {};

TEST_F(GeneralLedgerPagesTest, TheTreeHoldsTheRangeDownToTheLevel) {
    const auto codesOf = [](const std::vector<RangeAccount>& accounts) {
        std::vector<std::string> out;
        for (const auto& a : accounts) out.push_back(a.code);
        return out;
    };
    // Level 2 brings in the second-level 1002001 under 1002. topAccounts keeps only the accounts
    // at the head of the tree, and level 1 stops at the top codes.
    const auto two = generalLedgerAccounts(db(), "1001", "1002", 2);
    EXPECT_EQ(codesOf(two), (std::vector<std::string>{"1001", "1002", "1002001"}));
    EXPECT_EQ(codesOf(topAccounts(two)), (std::vector<std::string>{"1001", "1002"}));
    EXPECT_EQ(codesOf(generalLedgerAccounts(db(), "1001", "1002", 1)),
              (std::vector<std::string>{"1001", "1002"}));
    // A range that starts below a top account makes its sub-account a top.
    EXPECT_EQ(codesOf(topAccounts(generalLedgerAccounts(db(), "1002001", "1002001", 6))),
              (std::vector<std::string>{"1002001"}));
}

}  // namespace
}  // namespace chenglan::testing
