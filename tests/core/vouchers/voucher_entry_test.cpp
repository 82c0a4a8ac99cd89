// The voucher on screen: starting, the modified test, navigation, deleting,
// copying and the line tools.

#include <gtest/gtest.h>

#include "core/shell/operation_log.h"
#include "voucher_fixture.h"

namespace chenglan::testing {
namespace {

class VoucherEntry : public VoucherTest {};

TEST_F(VoucherEntry, NewVoucherDateAndNumber) {
    // The login date unless it is before the current month; then today in the
    // month, else the month's last day.
    EXPECT_EQ(newVoucherDate(ymd(2026, 3, 9), 2026, 3, ymd(2026, 5, 1)), ymd(2026, 3, 9));
    EXPECT_EQ(newVoucherDate(ymd(2026, 5, 9), 2026, 3, ymd(2026, 5, 1)), ymd(2026, 5, 9));
    EXPECT_EQ(newVoucherDate(ymd(2026, 2, 9), 2026, 3, ymd(2026, 3, 20)), ymd(2026, 3, 20));
    EXPECT_EQ(newVoucherDate(ymd(2026, 2, 9), 2026, 2, ymd(2026, 3, 20)), ymd(2026, 2, 9));
    EXPECT_EQ(newVoucherDate(ymd(2025, 2, 9), 2026, 2, ymd(2027, 3, 20)), ymd(2026, 2, 28));

    saveSimple(ymd(2026, 3, 1));
    VoucherDraft d = startNewVoucher(ctx(), ymd(2026, 3, 9), ymd(2026, 3, 9));
    EXPECT_EQ(d.number, 2);
    EXPECT_EQ(d.lines.size(), 10u);
    EXPECT_FALSE(isModified(d));  // ten empty lines are no change
    changeDate(ctx(), d, ymd(2026, 4, 1));
    EXPECT_EQ(d.number, 1);
    changeDate(ctx(), d, ymd(2026, 2, 1));  // before the month: the number stays
    EXPECT_EQ(d.number, 1);
}

TEST_F(VoucherEntry, ModifiedTest) {
    const VoucherKey k = saveSimple(ymd(2026, 3, 2));
    const auto fresh = [&] { return *openVoucher(db(), k).draft; };
    VoucherDraft d = fresh();
    d.lines.emplace_back();  // an empty line is removed, not a change
    EXPECT_FALSE(isModified(d));
    EXPECT_EQ(d.lines.size(), 2u);

    struct Case {
        const char* what;
        std::function<void(VoucherDraft&)> edit;
    };
    const Case changes[] = {
        {"summary", [](VoucherDraft& v) { v.lines[0].summary = "x"; }},
        {"amount", [](VoucherDraft& v) { v.lines[0].debit = Money::fromCents(1); }},
        {"attachments", [](VoucherDraft& v) { v.attachments = 2; }},
        {"date", [](VoucherDraft& v) { v.date = ymd(2026, 3, 3); }},
        {"number", [](VoucherDraft& v) { v.number = 4; }},
        {"added line", [](VoucherDraft& v) { v.lines.push_back(line("1001", "1", "0")); }},
        {"cleared stored line", [](VoucherDraft& v) { v.lines[1].code = " "; }},
    };
    for (const auto& c : changes) {
        d = fresh();
        c.edit(d);
        EXPECT_TRUE(isModified(d)) << c.what;
    }
    EXPECT_EQ(openVoucher(db(), {2026, 3, 99}).outcome.message, "没找到此凭证编号的凭证!");
}

TEST_F(VoucherEntry, NavigationCrossesMonthsAndYears) {
    ctx().currentMonth = 3;
    for (int i = 0; i < 3; ++i) saveSimple(ymd(2026, 3, 5));
    saveSimple(ymd(2026, 4, 1));
    saveSimple(ymd(2026, 4, 1));
    saveSimple(ymd(2026, 12, 31));
    saveSimple(ymd(2027, 1, 1));
    const auto go = [&](Navigation w, int y, int m, int n, bool isNew = false) {
        return navigateVoucher(db(), w, y, m, n, isNew);
    };
    using K = VoucherKey;
    EXPECT_EQ(go(Navigation::Next, 2026, 3, 3), (K{2026, 4, 1}));
    EXPECT_EQ(go(Navigation::Next, 2026, 3, 1), (K{2026, 3, 2}));
    EXPECT_EQ(go(Navigation::Previous, 2026, 4, 1), (K{2026, 3, 3}));
    EXPECT_EQ(go(Navigation::Next, 2026, 12, 1), (K{2027, 1, 1}));
    EXPECT_EQ(go(Navigation::Previous, 2027, 1, 1), (K{2026, 12, 1}));
    EXPECT_EQ(go(Navigation::First, 2026, 3, 2), (K{2026, 3, 1}));
    EXPECT_EQ(go(Navigation::Last, 2026, 3, 1), (K{2026, 3, 3}));
    EXPECT_EQ(go(Navigation::First, 2026, 5, 1), (K{2026, 4, 2}));  // empty month: the one before
    EXPECT_EQ(go(Navigation::Next, 2026, 3, 4, true), (K{2026, 3, 3}));  // a new voucher
    EXPECT_EQ(go(Navigation::Previous, 2026, 3, 4, true), (K{2026, 3, 3}));
    EXPECT_EQ(go(Navigation::Next, 2026, 4, 2), std::nullopt);  // May is empty: stay
    EXPECT_EQ(go(Navigation::Previous, 2026, 3, 1), std::nullopt);

    // With unsaved changes the window asks first; No drops them and moves on.
    VoucherDraft d = *openVoucher(db(), {2026, 3, 2}).draft;
    d.lines[0].summary = "未保存";
    NavigateResult r = navigate(ctx(), d, Navigation::Next, no_);
    EXPECT_EQ(questions_, std::vector<std::string>{"凭证已修改是否保存 "});
    ASSERT_TRUE(r.moved);
    EXPECT_EQ(r.draft->savedKey, (K{2026, 3, 3}));
    EXPECT_EQ(loadVoucher(db(), {2026, 3, 2})->lines[0].summary, "摘要");
    // Yes saves first; a refused save keeps the window where it is.
    d = *openVoucher(db(), {2026, 3, 2}).draft;
    d.lines[0].debit = Money::fromCents(1);
    r = navigate(ctx(), d, Navigation::Next, yes_);
    EXPECT_FALSE(r.moved);
    ASSERT_TRUE(r.save);
    EXPECT_EQ(r.save->outcome.message, "借方和贷方金额不平");
}

TEST_F(VoucherEntry, DeleteShowsThePreviousVoucherAndTakesTheSplitAlong) {
    saveSimple(ymd(2026, 3, 5));
    saveSimple(ymd(2026, 3, 5));
    db().execute("INSERT INTO xjll_gzdg (kjnf, kjyf, pzbh, bm) VALUES (2026, 3, 2, '01')");
    VoucherDraft d = *openVoucher(db(), {2026, 3, 2}).draft;
    DeleteResult r = deleteVoucher(ctx(), d, no_);
    EXPECT_FALSE(r.deleted);
    EXPECT_EQ(questions_, std::vector<std::string>{"是否删除当前凭证? "});
    r = deleteVoucher(ctx(), d, yes_);
    ASSERT_TRUE(r.deleted);
    EXPECT_EQ(r.show, (VoucherKey{2026, 3, 1}));
    EXPECT_EQ(count("SELECT count(*) FROM xjll_gzdg"), 0);
    EXPECT_EQ(listOperationLog(db()).front().title, "凭证删除:凭证号:2");

    // The only voucher of a month: a new voucher is started.
    const VoucherKey only = saveSimple(ymd(2026, 6, 5));
    d = *openVoucher(db(), only).draft;
    r = deleteVoucher(ctx(), d, yes_);
    EXPECT_TRUE(r.deleted);
    EXPECT_EQ(r.show, std::nullopt);
    EXPECT_TRUE(r.startNew);
    EXPECT_EQ(listOperationLog(db()).front().title, "凭证删除:凭证号:1");
}

TEST_F(VoucherEntry, CopyMakesAFreshVoucherOfTheOperator) {
    const VoucherKey k =
        save(ymd(2026, 3, 5), {line("1001", "100", "0", "原"), line("5001", "0", "100")});
    db().execute(
        "UPDATE account SET zd = '李四', fhbz = 1, fh = '王五', jzbz = 1, jz = '王五', "
        "pzly = 'sys_jzsy', xjllcf = 1, yl2 = '结算'");

    // An empty month asks first; No copies nothing.
    CopyResult r = copyVoucher(ctx(), k, ymd(2026, 5, 8), no_);
    EXPECT_FALSE(r.copy);
    EXPECT_EQ(questions_, std::vector<std::string>{"此会计月份还没有录入凭证,是否继续复制?"});
    r = copyVoucher(ctx(), k, ymd(2026, 5, 8), yes_);
    ASSERT_TRUE(r.copy) << r.outcome.message;
    EXPECT_EQ(r.outcome.message, "复制完成!");
    EXPECT_EQ(*r.copy, (VoucherKey{2026, 5, 1}));
    const Voucher c = *loadVoucher(db(), *r.copy);
    EXPECT_EQ(c.maker, "张三");
    EXPECT_FALSE(c.reviewed);
    EXPECT_FALSE(c.posted);
    EXPECT_EQ(c.reviewer, "");
    EXPECT_EQ(c.source, "");
    EXPECT_EQ(c.date, ymd(2026, 5, 8));
    EXPECT_FALSE(c.lines[0].cashFlowSplit);
    EXPECT_EQ(c.lines[0].summary, "原");
    EXPECT_EQ(c.lines[0].spare2, "结算");
    EXPECT_EQ(listOperationLog(db()).front().title, "凭证复制(From)2026-3编号:1(to)2026-5编号:1");

    // The next copy into that month takes the next number; closed and earlier months refuse.
    EXPECT_EQ(*copyVoucher(ctx(), k, ymd(2026, 5, 9), no_).copy, (VoucherKey{2026, 5, 2}));
    setMonthStatus(db(), 2026, 6, true);
    EXPECT_EQ(copyVoucher(ctx(), k, ymd(2026, 6, 1), yes_).outcome.message,
              "此期间已经月结,无法复制凭证!");
    EXPECT_EQ(copyVoucher(ctx(), k, ymd(2026, 2, 1), yes_).outcome.message,
              "不能录入当前会计月份之前的凭证");
}

TEST_F(VoucherEntry, LineTools) {
    VoucherDraft d = draft(ymd(2026, 3, 2), {line("1001", "100", "0"), line("5001", "0", "30"),
                                             line("5001", "0", "50")});
    d.lines[0].debitQuantity = 4;
    swapLine(d, 0);
    EXPECT_EQ(d.lines[0].credit, Money::parseOrThrow("100"));
    EXPECT_TRUE(d.lines[0].debit.isZero());
    EXPECT_EQ(d.lines[0].creditQuantity, 4);
    swapLine(d, 0);

    // The current line's own amount does not count; the difference goes to the short side.
    d.lines[2].credit = Money::parseOrThrow("999");
    ASSERT_TRUE(balanceLine(d, 2));
    EXPECT_EQ(d.lines[2].credit, Money::parseOrThrow("70"));
    d.lines[0].debit = Money::parseOrThrow("10");
    ASSERT_TRUE(balanceLine(d, 2));
    EXPECT_EQ(d.lines[2].debit, Money::parseOrThrow("20"));
    EXPECT_TRUE(d.lines[2].credit.isZero());

    // A new account clears what belonged to the old one.
    VoucherLine& l = d.lines[1];
    l.department = "01";
    l.project = "02";
    l.partner = "03";
    l.statistics = "04";
    l.rate = 6.5;
    l.foreignAmount = Money::fromCents(100);
    l.debitQuantity = l.creditQuantity = l.unitPrice = 1;
    setLineAccount(l, "5001");  // same code: kept
    EXPECT_EQ(l.partner, "03");
    setLineAccount(l, "1122");
    EXPECT_EQ(l.department + l.project + l.partner + l.statistics, "");
    EXPECT_EQ(l.rate, 0);
    EXPECT_TRUE(l.foreignAmount.isZero());
    EXPECT_EQ(l.debitQuantity + l.creditQuantity + l.unitPrice, 0);

    // Deleting a line with an account and an amount asks.
    ASSERT_TRUE(addLine(ctx(), d).ok);
    EXPECT_TRUE(deleteLine(ctx(), d, 3, no_).ok);  // the empty line goes without a question
    EXPECT_TRUE(questions_.empty());
    EXPECT_FALSE(deleteLine(ctx(), d, 0, no_).ok);
    EXPECT_EQ(questions_, std::vector<std::string>{"是否删除当前分录？  "});
    EXPECT_EQ(d.lines.size(), 3u);

    EXPECT_EQ(footerTotal(Money::parseOrThrow("1234567.5")), "￥1,234,567.50");
    EXPECT_EQ(footerTotal(std::nullopt), "￥0.00");
}

TEST_F(VoucherEntry, LeavingAModifiedVoucher) {
    // A new voucher is saved without a question before the next new one.
    VoucherDraft d = draft(ymd(2026, 3, 2), {line("1001", "1", "0"), line("5001", "0", "1")});
    LeaveResult r = settleBeforeLeaving(ctx(), d, LeaveKind::NewVoucher, no_);
    EXPECT_TRUE(r.proceed);
    EXPECT_TRUE(questions_.empty());
    ASSERT_TRUE(r.save && r.save->saved());

    // A stored one asks; closing asks with its own text, and a refused save keeps the window.
    d.lines[0].summary = "改";
    r = settleBeforeLeaving(ctx(), d, LeaveKind::NewVoucher, no_);
    EXPECT_TRUE(r.proceed);
    EXPECT_FALSE(r.save);
    d.lines[0].debit = Money::fromCents(5);
    r = settleBeforeLeaving(ctx(), d, LeaveKind::Close, yes_);
    EXPECT_FALSE(r.proceed);
    EXPECT_EQ(r.save->outcome.message, "借方和贷方金额不平");
    EXPECT_EQ(questions_,
              (std::vector<std::string>{"凭证已修改是否保存 ", "凭证已修改是否保存  "}));
    // Nothing changed: nothing asked.
    VoucherDraft stored = *openVoucher(db(), {2026, 3, 1}).draft;
    EXPECT_TRUE(settleBeforeLeaving(ctx(), stored, LeaveKind::Close, no_).proceed);
    EXPECT_EQ(questions_.size(), 2u);
}

TEST_F(VoucherEntry, ForeignAmountAndQuantityDialogs) {
    VoucherLine l = line("1001", "0", "0");
    l.rate = 6.5;
    l.foreignAmount = Money::parseOrThrow("100");
    ASSERT_TRUE(applyForeignAmount(l));
    EXPECT_EQ(l.debit, Money::parseOrThrow("650"));
    l.debit = Money();
    l.credit = Money::parseOrThrow("1");
    l.rate = 0.333333;
    ASSERT_TRUE(applyForeignAmount(l));
    EXPECT_EQ(l.credit, Money::parseOrThrow("33.33"));

    // A second quantity entry replaces its own part, blank before "#" included.
    VoucherLine q = line("1403", "0", "0", "购入材料");
    applyQuantity(q, true, Money::parseOrThrow("8"), 2, 4, "4.00", "件");
    EXPECT_EQ(q.summary, "购入材料 #4.00 ×2件=8.00");
    applyQuantity(q, true, Money::parseOrThrow("12"), 3, 4, "4.00", "件");
    EXPECT_EQ(q.summary, "购入材料 #4.00 ×3件=12.00");
    EXPECT_EQ(q.debitQuantity, 3);
    applyQuantity(q, false, Money::parseOrThrow("4"), 1, 4, "4.00", "件");
    EXPECT_EQ(q.debitQuantity, 0);
    EXPECT_EQ(q.creditQuantity, 1);
    EXPECT_EQ(q.credit, Money::parseOrThrow("4"));
    EXPECT_EQ(summaryWithoutQuantity("A#B"), "A");
}

}  // namespace
}  // namespace chenglan::testing
