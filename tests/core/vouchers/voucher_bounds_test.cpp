// The bounds of what a voucher holds, at and past each limit, whichever way
// it comes in (entry, copy, import): what is stored can always be posted.

#include "core/vouchers/voucher_bounds.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "core/ledgerdb/code_structure.h"
#include "core/vouchers/posting.h"
#include "core/vouchers/voucher_csv.h"
#include "voucher_fixture.h"

namespace chenglan::testing {
namespace {

// kLimit is the largest amount a voucher accepts, with 13 integer digits and two decimals. kPast
// is one cent more and is the first value with 14 integer digits. kLimitText is kLimit with
// thousands grouping, as it appears inside the refusal messages.
constexpr const char* kLimit = "9999999999999.99";
constexpr const char* kPast = "10000000000000.00";
const std::string kLimitText = "9,999,999,999,999.99";

class VoucherBounds : public VoucherTest {
  protected:
    void SetUp() override {
        VoucherTest::SetUp();
        // 1002001 keeps dollars, 1403 tons; 1122 gets two detail accounts.
        db().exec(
            "UPDATE iteminfo SET wbhs = 1, wbmc = '美元' WHERE itembm = '1002001';"
            "UPDATE iteminfo SET yl4 = 1, yl1 = '吨' WHERE itembm = '1403';"
            "INSERT INTO iteminfo (itembm, itemmc, jhd) VALUES ('1122001', '甲', 1),"
            " ('1122002', '乙', 1);");
    }
    // The refusal of saving the lines as a new voucher, "" when saved.
    std::string refusal(std::vector<VoucherLine> lines, year_month_day date = ymd(2026, 3, 5)) {
        // The draft goes through the same save path as entry. The yes_ asker answers any question,
        // so a refusal can only come from the bounds.
        VoucherDraft d = draft(date, std::move(lines));
        const SaveResult r = saveVoucher(ctx(), d, yes_);
        // Returning "" on success lets the case tables use an empty message to mean "accepted".
        return r.saved() ? std::string() : r.outcome.message;
    }
    VoucherImportResult import(const std::string& csv) {
        std::istringstream in(csv);
        // The options disable renumbering, so numbers in the CSV are kept as written.
        return importVouchersCsv(ctx(), in, {false, "t.csv"}, yes_);
    }
    PostingResult post(int month) {
        // Posting reads the code structure from the same database, so it sees the detail accounts
        // SetUp adds.
        PostingContext p{db(), "李四", 2026, month, true, CodeStructure::read(db()), {}};
        return postMonth(p);
    }
};

// The line is taken by value, so the table can build variants from line() without sharing state.
// parseOrThrow throws on text it cannot read.
VoucherLine withForeign(VoucherLine l, const char* foreign, double rate) {
    l.foreignAmount = Money::parseOrThrow(foreign);
    l.rate = rate;
    return l;
}

// Only the debit quantity and unit price are set. The price defaults to 0, so a case can test the
// quantity alone.
VoucherLine withQuantity(VoucherLine l, double debitQuantity, double unitPrice = 0) {
    l.debitQuantity = debitQuantity;
    l.unitPrice = unitPrice;
    return l;
}

TEST_F(VoucherBounds, LinesAndTotalsAtAndPastTheLimit) {
    // Infinity and NaN are refused with the same digit-count message as a huge finite value, so a
    // non-finite number never slips past a digit test.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<VoucherLine> lines;
        std::string message;  // "" when it is saved
    };
    // Messages number lines from 1. In "debit total past it" each line is within bounds, but
    // kLimit + 0.01 = 10000000000000.00, one cent past the limit, so the voucher total is what is
    // refused.
    const Case cases[] = {
        {"amount at the limit", {line("1001", kLimit, "0"), line("5001", "0", kLimit)}, ""},
        {"amount past it",
         {line("1001", kPast, "0"), line("5001", "0", kPast)},
         "第1行 借方金额的整数部分最多13位"},
        {"negative amount past it",
         {line("5001", "-10000000000000", "0"), line("1001", "0", "-10000000000000")},
         "第1行 借方金额的整数部分最多13位"},
        {"debit total past it",
         {line("1001", kLimit, "0"), line("1001", "0.01", "0"), line("5001", "0", kLimit)},
         "凭证的借方合计超过" + kLimitText},
        {"credit total past it",
         {line("5001", "0", kLimit), line("5001", "0", "0.01"), line("1001", kLimit, "0")},
         "凭证的贷方合计超过" + kLimitText},
        {"foreign amount past it",
         {withForeign(line("1002001", "1", "0"), kPast, 0), line("5001", "0", "1")},
         "第1行 外币金额的整数部分最多13位"},
        {"rate past nine digits",
         {withForeign(line("1002001", "1", "0"), "0", 1e9), line("5001", "0", "1")},
         "第1行 汇率的整数部分最多9位"},
        {"foreign amount on an account without a currency",
         {withForeign(line("1001", "650", "0"), "100", 6.5), line("5001", "0", "650")},
         "第1行 科目1001不核算外币,不能有外币金额和汇率"},
        {"quantity just below the limit",
         {withQuantity(line("1403", "1", "0"), 999'999'999'999.0), line("5001", "0", "1")},
         ""},
        {"quantity at the limit",
         {withQuantity(line("1403", "1", "0"), 1e12), line("5001", "0", "1")},
         "第1行 借方数量的整数部分最多12位"},
        {"quantity of 1e308",
         {withQuantity(line("1403", "1", "0"), 1e308), line("5001", "0", "1")},
         "第1行 借方数量的整数部分最多12位"},
        {"infinite quantity",
         {withQuantity(line("1403", "1", "0"), -inf), line("5001", "0", "1")},
         "第1行 借方数量的整数部分最多12位"},
        {"price not a number",
         {withQuantity(line("1403", "1", "0"), 1, nan), line("5001", "0", "1")},
         "第1行 单价的整数部分最多12位"},
        {"quantity on an account that keeps none",
         {line("5001", "0", "1"), withQuantity(line("1001", "1", "0"), 1)},
         "第2行 科目1001不是数量核算科目,不能有数量和单价"},
        {"control character in a summary",
         {line("1001", "1", "0", std::string("现\0金", 7)), line("5001", "0", "1")},
         "第1行 摘要不能含有换行等控制字符"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case uses May 1, so all cases share one month.
        EXPECT_EQ(refusal(c.lines, ymd(2026, 5, 1)), c.message);
        // Clearing the vouchers after each case keeps an accepted case, such as the one at the
        // limit, from adding to May's per-account total and pushing a later case over the monthly
        // limit.
        db().exec("DELETE FROM account");
    }
}

TEST_F(VoucherBounds, AMonthsTotalPerTopLevelAccountStaysWithinTheLimit) {
    // A single debit of kLimit on detail account 1122001 fills the March debit total of its
    // top-level account 1122.
    const VoucherKey full =
        save(ymd(2026, 3, 5), {line("1122001", kLimit, "0"), line("5001", "0", kLimit)});
    // 1122 sums its detail accounts: its March debits are full, its credits are not.
    const std::string message = "2026年3月科目1122的借方金额合计将超过" + kLimitText;
    // One more cent of debit on the sibling 1122002 would make 1122's March debits
    // 10000000000000.00, so it is refused. The credit side of 1122 is still empty, and April is a
    // separate month, so the next two saves pass.
    EXPECT_EQ(refusal({line("1122002", "0.01", "0"), line("1001", "0", "0.01")}), message);
    EXPECT_EQ(refusal({line("1001", "0.01", "0"), line("1122002", "0", "0.01")}), "");
    EXPECT_EQ(refusal({line("1122002", "0.01", "0"), line("1001", "0", "0.01")}, ymd(2026, 4, 1)),
              "");
    // The voucher itself counts once when it is changed.
    VoucherDraft again = *openVoucher(db(), full).draft;
    again.lines[0].summary = "改";
    // Resaving the same voucher replaces its own kLimit rather than adding to it. A copy dated
    // later in March adds a second kLimit and is refused with the same message.
    EXPECT_TRUE(saveVoucher(ctx(), again, yes_).saved());
    EXPECT_EQ(copyVoucher(ctx(), full, ymd(2026, 3, 20), yes_).outcome.message, message);

    EXPECT_TRUE(post(3).done());
    // The stored total read as an integer equals kLimit counted in cents: 9999999999999.99 × 100 =
    // 999,999,999,999,999.
    EXPECT_EQ(count("SELECT jf3 FROM accountcount WHERE kjnf = 2026 AND itembm = '1122'"),
              999'999'999'999'999);
}

TEST_F(VoucherBounds, AnImportIsBoundedAsEntryIs) {
    const std::string header =
        "year,month,date,number,line,code,summary,debit,credit,rate,fx_amount,qty_debit\n";
    // Each call yields two balanced rows: 1001 on the debit side and 5001 on the credit side. With
    // month 3 and number 2, the key is "2026,3,2026-03-05,2,". The {0:02d} format pads the month
    // in the date to 03.
    const auto voucher = [](int number, const std::string& amount, int month = 3) {
        const std::string key = fmt::format("2026,{0},2026-{0:02d}-05,{1},", month, number);
        return key + "1,1001,x," + amount + ",0,,,\n" + key + "2,5001,x,0," + amount + ",,,\n";
    };
    std::string tenHuge;
    for (int n = 1; n <= 10; ++n) tenHuge += voucher(n, "9999999999999999.99");
    // The refusal quotes only the first 40 characters of this field, followed by an ellipsis, so
    // the message stays short.
    const std::string tenMegabytes(10'000'000, '1');
    // The NUL splits the array. Building the string with sizeof minus the terminator keeps the NUL
    // and everything after it, which a plain const char* would cut off.
    static constexpr char kNulRow[] = "2026,3,2026-03-05,1,1,1001,a\0b,1,0,,,\n";
    struct Case {
        const char* what;
        std::string rows;
        std::string message;
    };
    const Case cases[] = {
        {"ten vouchers of sixteen digits", tenHuge,
         "CSV第2行: debit \"9999999999999999.99\": 金额的整数部分最多13位"},
        {"two full vouchers in one month", voucher(1, kLimit) + voucher(2, kLimit),
         "CSV第4行: 2026年3月科目1001的借方金额合计将超过" + kLimitText},
        {"a 10 MB field", "2026,3,2026-03-05,1,1,1001,x," + tenMegabytes + ",0,,,\n",
         "CSV第2行: debit \"" + std::string(40, '1') + "…\": 金额的整数部分最多13位"},
        {"seven decimals of a rate", "2026,3,2026-03-05,1,1,1002001,x,6.12,0,6.1234567,1,\n",
         "CSV第2行: rate \"6.1234567\": 汇率必须是数字，整数部分最多9位，小数最多6位。"},
        {"a quantity of 1e308", "2026,3,2026-03-05,1,1,1403,x,1,0,,,1e308\n",
         "CSV第2行: 第1行 借方数量的整数部分最多12位"},
        {"a quantity where none is kept", "2026,3,2026-03-05,1,1,1001,x,1,0,,,1\n",
         "CSV第2行: 第1行 科目1001不是数量核算科目,不能有数量和单价"},
        {"a foreign amount where no currency is kept",
         "2026,3,2026-03-05,1,1,1001,x,650,0,6.5,100,\n",
         "CSV第2行: 第1行 科目1001不核算外币,不能有外币金额和汇率"},
        {"a NUL byte in a summary", std::string(kNulRow, sizeof kNulRow - 1),
         "CSV第2行: 第1行 摘要不能含有换行等控制字符"},
        {"a quote left open",
         "2026,3,2026-03-05,1,1,1001,\"收款,100,0,,,\n" + voucher(2, "5") +
             "2026,3,2026-03-06,3,1,1001,\"现金\",5,0,,,\n",
         "CSV第2行: 此行的引号到第5行才结束，其后应为逗号或行尾，引号没有成对"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const VoucherImportResult r = import(header + c.rows);
        EXPECT_EQ(r.outcome.message, c.message);
    }
    // A refused import stores nothing, not even vouchers that were valid before the failing row.
    EXPECT_EQ(count("SELECT count(*) FROM account"), 0);

    // A full month and the next one import, and both post.
    const VoucherImportResult r = import(header + voucher(1, kLimit) + voucher(1, kLimit, 4));
    ASSERT_TRUE(r.outcome.ok) << r.outcome.message;
    EXPECT_TRUE(post(3).done());
    EXPECT_TRUE(post(4).done());
}

}  // namespace
}  // namespace chenglan::testing
