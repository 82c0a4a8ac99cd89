// The voucher query: each condition on lines written straight into
// `account`, the order, the voucher sequence and the account fields' aids.

#include "core/vouchers/voucher_query.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/ledgerdb/code_structure.h"
#include "core/shell/login.h"
#include "core/vouchers/voucher_store.h"
#include "voucher_fixture.h"

namespace chenglan::testing {
namespace {

// Each voucher is written straight through VoucherWriter and an UPDATE instead of saveVoucher, so
// the save rules never refuse the lines these queries need, such as one-sided vouchers or negative
// amounts.
class VoucherQueryTest : public TempHomeWithSet {
  protected:
    // One voucher of lines (code, debit, credit, summary) on the date, its
    // key from the date; review and posting marks as given.
    void write(year_month_day date, int number, std::vector<VoucherLine> lines,
               bool reviewed = false, bool posted = false) {
        // Year and month of the key come from the date, so a voucher dated 2026-02-28 lands in
        // month 2. The month goes through unsigned because std::chrono::month converts only to
        // unsigned.
        const VoucherKey key{static_cast<int>(date.year()),
                             static_cast<int>(static_cast<unsigned>(date.month())), number};
        VoucherWriter(db()).insert({key, isoDate(date), 0, "张三", ""}, lines);
        // The marks are set by a second statement on every row of the key, so all lines of one
        // voucher share the same review and posting marks. The values bind by position to ?1 to ?5
        // in the order passed.
        db().execute(
            "UPDATE account SET fhbz = ?4, jzbz = ?5 WHERE kjnf = ?1 AND kjyf = ?2 AND "
            "pzbh = ?3",
            key.year, key.month, key.number, reviewed, posted);
    }
    // Passes a default CodeStructure. Rows carry only key and line, and their codes are read back
    // through the result's code().
    VoucherQueryResult query(const VoucherQueryConditions& c) {
        return queryVoucherLines(db(), CodeStructure{}, c);
    }
    // "year-month-number/line code" of every row.
    std::vector<std::string> found(const VoucherQueryConditions& c) {
        std::vector<std::string> out;
        const VoucherQueryResult result = query(c);
        for (const auto& r : result.rows)
            out.push_back(std::to_string(r.key.year) + "-" + std::to_string(r.key.month) + "-" +
                          std::to_string(r.key.number) + "/" + std::to_string(r.line) + " " +
                          std::string(result.code(r)));
        return out;
    }
    // Checked below to run from 2026-03-01 to 2026-03-31.
    static VoucherQueryConditions march() { return defaultQueryConditions(2026, 3); }
};

using Found = std::vector<std::string>;

// Of the four vouchers straddling March, only the two dated in it are listed.
TEST_F(VoucherQueryTest, TheDefaultConditionListsTheWholeMonthAndNothingOfTheNextFirstDay) {
    write(ymd(2026, 2, 28), 1, {line("1001", "1", "0"), line("5001", "0", "1")});
    write(ymd(2026, 3, 31), 2, {line("1001", "3", "0"), line("5001", "0", "3")});
    // Number 1 is written after number 2, so the expected order cannot come from insertion order.
    write(ymd(2026, 3, 1), 1, {line("1001", "2", "0"), line("5001", "0", "2")});
    write(ymd(2026, 4, 1), 1, {line("1001", "4", "0"), line("5001", "0", "4")});
    EXPECT_EQ(isoDate(march().from), "2026-03-01");
    EXPECT_EQ(isoDate(march().to), "2026-03-31");
    // Ordered by number and line, whatever order they were written in.
    EXPECT_EQ(found(march()),
              (Found{"2026-3-1/1 1001", "2026-3-1/2 5001", "2026-3-2/1 1001", "2026-3-2/2 5001"}));

    // A range over months and years finds every day of it, inclusive.
    auto c = march();
    c.from = ymd(2026, 2, 28);
    c.to = ymd(2026, 4, 1);
    // 2026-02-28 to 2026-04-01 includes both end days, so all four vouchers of two lines each give
    // 8 rows.
    EXPECT_EQ(found(c).size(), 8u);
    // A range of one day finds only that day's voucher.
    c.from = c.to = ymd(2026, 3, 31);
    EXPECT_EQ(found(c), (Found{"2026-3-2/1 1001", "2026-3-2/2 5001"}));
    // From after to finds nothing rather than failing.
    c.from = ymd(2026, 4, 1);
    c.to = ymd(2026, 3, 1);
    EXPECT_TRUE(found(c).empty());
}

// Codes compare as strings. "1001001" sorts between "1001" and "1002", so it falls inside
// 1001..1002. "1002001" sorts after "1002", and "1012" after both, so neither is inside.
TEST_F(VoucherQueryTest, AccountRangeComparesCodesAsText) {
    write(ymd(2026, 3, 5), 1,
          {line("1001", "1", "0"), line("1001001", "1", "0"), line("1002", "1", "0"),
           line("1002001", "1", "0"), line("1012", "0", "4")});
    auto c = march();
    c.fromAccount = "1001";
    c.toAccount = "1002";
    EXPECT_EQ(found(c), (Found{"2026-3-1/1 1001", "2026-3-1/2 1001001", "2026-3-1/3 1002"}));
    // Either end alone, blanks around a code ignored.
    c.fromAccount = " 1002 ";
    c.toAccount = "";
    EXPECT_EQ(found(c), (Found{"2026-3-1/3 1002", "2026-3-1/4 1002001", "2026-3-1/5 1012"}));
    c.fromAccount = "";
    // Only the upper end is set. "1001001" is longer than "1001" with the same prefix and sorts
    // above it, so only 1001 is found.
    c.toAccount = "1001";
    EXPECT_EQ(found(c), (Found{"2026-3-1/1 1001"}));
    // A quote in a code is a character compared like any other, not SQL.
    c.toAccount = "1001' OR '1'='1";
    EXPECT_EQ(found(c), (Found{"2026-3-1/1 1001"}));
}

// Each line is compared by debit plus credit, inclusive at both ends. 99.99 is below 100 and
// 1000.01 is above 1000, while the 500 credit counts like a debit.
TEST_F(VoucherQueryTest, AmountsCompareDebitPlusCreditExactly) {
    write(ymd(2026, 3, 5), 1,
          {line("1001", "99.99", "0"), line("1001", "100", "0"), line("1001", "0", "500"),
           line("1001", "1000", "0"), line("1001", "0", "1000.01"), line("1001", "-200", "0"),
           line("5001", "0", "-700.00")});
    auto c = march();
    c.fromAmount = Money::parseOrThrow("100");
    c.toAmount = Money::parseOrThrow("1000");
    EXPECT_EQ(found(c), (Found{"2026-3-1/2 1001", "2026-3-1/3 1001", "2026-3-1/4 1001"}));
    // 0 leaves an end open; a negative bound is a bound.
    c.fromAmount = Money();
    c.toAmount = Money::parseOrThrow("-0.01");
    EXPECT_EQ(found(c), (Found{"2026-3-1/6 1001", "2026-3-1/7 5001"}));
    // With no upper end, only 1000.01 reaches the bound. The line of exactly 1000 stays out.
    c.fromAmount = Money::parseOrThrow("1000.01");
    c.toAmount = Money();
    EXPECT_EQ(found(c), (Found{"2026-3-1/5 1001"}));
}

// % and _ are not wildcards: "_" finds "a_b" but not "axb". A quote and a backslash match only
// themselves. A text of blanks alone sets no condition, but blanks beside other characters are
// kept, so " 付款" needs the blank before 付款.
TEST_F(VoucherQueryTest, SummaryTextIsFoundLiterally) {
    write(ymd(2026, 3, 5), 1,
          {line("1001", "1", "0", "完成100%"), line("1001", "1", "0", "完成1000"),
           line("1001", "1", "0", "a_b"), line("1001", "1", "0", "axb"),
           line("1001", "1", "0", "O'Brien 付款"), line("1001", "1", "0", "路径\\备份"),
           line("5001", "0", "6", "收款")});
    const std::vector<std::pair<std::string, Found>> cases = {
        {"%", {"2026-3-1/1 1001"}},
        {"_", {"2026-3-1/3 1001"}},
        {"'", {"2026-3-1/5 1001"}},
        {"\\", {"2026-3-1/6 1001"}},
        {"完成", {"2026-3-1/1 1001", "2026-3-1/2 1001"}},
        {"款", {"2026-3-1/5 1001", "2026-3-1/7 5001"}},
        {" 付款", {"2026-3-1/5 1001"}},  // blanks inside the text count
        {"   ",
         {"2026-3-1/1 1001", "2026-3-1/2 1001", "2026-3-1/3 1001", "2026-3-1/4 1001",
          "2026-3-1/5 1001", "2026-3-1/6 1001", "2026-3-1/7 5001"}},  // blank: any
        {"%' OR 1=1 --", {}},
    };
    for (const auto& [text, expected] : cases) {
        // Labels any failure with the summary text being searched.
        SCOPED_TRACE(text);
        auto c = march();
        c.summary = text;
        EXPECT_EQ(found(c), expected);
    }
}

// Voucher 2 is reviewed, 3 is reviewed and posted, and 1 and 12 carry neither mark. A number end
// of 0 or below is open, so 3..0 gives 3 and 12, and -5..2 gives 1 and 2.
TEST_F(VoucherQueryTest, MarksAndNumbers) {
    write(ymd(2026, 3, 5), 1, {line("1001", "1", "0")});
    write(ymd(2026, 3, 5), 2, {line("1001", "2", "0")}, true);
    write(ymd(2026, 3, 6), 3, {line("1001", "3", "0")}, true, true);
    write(ymd(2026, 3, 7), 12, {line("1001", "4", "0")});
    struct Case {
        MarkFilter reviewed, posted;
        int fromNumber, toNumber;
        std::vector<int> numbers;
    };
    const std::vector<Case> cases = {
        {MarkFilter::All, MarkFilter::All, 0, 0, {1, 2, 3, 12}},
        {MarkFilter::Yes, MarkFilter::All, 0, 0, {2, 3}},
        {MarkFilter::No, MarkFilter::All, 0, 0, {1, 12}},
        {MarkFilter::Yes, MarkFilter::No, 0, 0, {2}},
        {MarkFilter::All, MarkFilter::Yes, 0, 0, {3}},
        {MarkFilter::All, MarkFilter::All, 2, 3, {2, 3}},
        {MarkFilter::All, MarkFilter::All, 3, 0, {3, 12}},
        {MarkFilter::All, MarkFilter::All, -5, 2, {1, 2}},  // not above 0: open
    };
    for (const auto& k : cases) {
        auto c = march();
        c.reviewed = k.reviewed;
        c.posted = k.posted;
        c.fromNumber = k.fromNumber;
        c.toNumber = k.toNumber;
        std::vector<int> numbers;
        // Each voucher has one line, so the row numbers are exactly the voucher numbers.
        for (const auto& r : query(c).rows) numbers.push_back(r.key.number);
        EXPECT_EQ(numbers, k.numbers)
            << static_cast<int>(k.reviewed) << "/" << static_cast<int>(k.posted) << " "
            << k.fromNumber << ".." << k.toNumber;
    }
}

// The sequence counts distinct (year, month, number) keys in result order. 2025/3/1 is 1, 2026/3/1
// is 2, both lines of 2026/3/2 are 3, and 2026/4/2 is 4. 2026/4/5 is gone because its only line is
// 5001.
TEST_F(VoucherQueryTest, EveryVoucherOfTheResultGetsTheNextSequenceNumber) {
    write(ymd(2025, 3, 9), 1, {line("1001", "1", "0"), line("5001", "0", "1")});
    write(ymd(2026, 3, 9), 1, {line("1001", "1", "0"), line("5001", "0", "1")});
    write(ymd(2026, 3, 9), 2, {line("1001", "2", "0"), line("1001", "3", "0")});
    write(ymd(2026, 4, 2), 2, {line("1001", "4", "0")});
    write(ymd(2026, 4, 3), 5, {line("5001", "5", "0")});
    auto c = march();
    c.from = ymd(2025, 3, 1);
    c.to = ymd(2026, 4, 30);
    c.fromAccount = "1001";  // leaves out lines: the sequence counts vouchers listed
    c.toAccount = "1001";
    const VoucherQueryResult r = query(c);
    std::vector<int> sequence;
    std::vector<bool> shaded;
    for (const auto& row : r.rows) {
        sequence.push_back(row.sequence);
        shaded.push_back(row.shaded());
    }
    // The same month and number in another year is another voucher.
    EXPECT_EQ(sequence, (std::vector<int>{1, 2, 3, 3, 4}));
    // Here shading follows odd sequence numbers, so both lines of voucher 3 are shaded alike.
    EXPECT_EQ(shaded, (std::vector<bool>{true, false, true, true, false}));
    // Rows 0 and 1 belong to earlier vouchers, so 2026/3/2 starts at index 2.
    EXPECT_EQ(r.firstLineOf({2026, 3, 2}), std::optional<std::size_t>{2});
    // The first lines alone carry the same sequence.
    const VoucherQueryResult first = queryVoucherLines(db(), CodeStructure{}, c, 3);
    ASSERT_EQ(first.rows.size(), 3u);
    EXPECT_EQ(first.rows[2].sequence, 3);
    // A key with no listed row gives no index.
    EXPECT_EQ(r.firstLineOf({2026, 4, 5}), std::nullopt);
    // The name of 1001 comes from the account set's chart.
    EXPECT_EQ(r.nameOf(r.rows[0]), "库存现金");
    EXPECT_EQ(r.date(r.rows[1]), "2026-03-09");
}

TEST_F(VoucherQueryTest, ThePrintedListHasEveryColumnOfTheWindow) {
    write(ymd(2026, 3, 9), 7, {line("1002001", "12.50", "0", "存现"), line("1001", "0", "12.50")},
          true);
    // The review mark shows as √ and an absent posting mark as empty. The name is joined with its
    // parent's, and amounts are shown with two decimals.
    const DataTable t = voucherQueryTable(query(march()));
    ASSERT_EQ(t.rows.size(), 2u);
    std::vector<std::string> first;
    for (const Cell& cell : t.rows[0]) first.push_back(cellText(cell));
    EXPECT_EQ(first, (std::vector<std::string>{"2026", "3", "2026-03-09", "7", "√", "", "1002001",
                                               "银行存款/基本存款账户", "存现", "12.50", "0.00",
                                               "0", "0"}));
}

// The From field matches the mnemonic anywhere in it and the To field only at its start: "CK"
// inside YHCK finds 1002 for From but not for To. "%" finds nothing, so it is taken literally.
TEST_F(VoucherQueryTest, AccountFieldsFindMnemonicsAndResolveThem) {
    auto codes = [](const std::vector<AccountHit>& hits) {
        std::vector<std::string> out;
        for (const auto& h : hits) out.push_back(h.code);
        return out;
    };
    // From: anywhere in the mnemonic; to: at its start.
    auto has = [](const std::vector<std::string>& list, const char* code) {
        return std::find(list.begin(), list.end(), code) != list.end();
    };
    EXPECT_TRUE(has(codes(accountCompletion(db(), "CK", AccountField::From)), "1002"));  // YHCK
    EXPECT_FALSE(has(codes(accountCompletion(db(), "CK", AccountField::To)), "1002"));
    EXPECT_TRUE(has(codes(accountCompletion(db(), "YH", AccountField::To)), "1002"));
    EXPECT_TRUE(codes(accountCompletion(db(), "%", AccountField::From)).empty());

    const auto names = AccountNameCache::load(db(), CodeStructure{});
    // The mnemonic is padded so names line up: "JBCKZH" takes one blank and "KCXJ" three, both
    // reaching seven characters.
    EXPECT_EQ(completionEntry({"1002001", "基本存款账户", "JBCKZH"}, names),
              "JBCKZH 银行存款/基本存款账户");
    EXPECT_EQ(completionEntry({"1001", "库存现金", "KCXJ"}, names), "KCXJ   库存现金");

    // A known mnemonic becomes its code. Unknown text, a number and an empty text come back
    // unchanged.
    EXPECT_EQ(resolveAccountText(db(), "YHCK"), "1002");
    EXPECT_EQ(resolveAccountText(db(), "1002999"), "1002999");  // a number stays as typed
    EXPECT_EQ(resolveAccountText(db(), "NONE"), "NONE");
    EXPECT_EQ(resolveAccountText(db(), ""), "");
}

}  // namespace
}  // namespace chenglan::testing
