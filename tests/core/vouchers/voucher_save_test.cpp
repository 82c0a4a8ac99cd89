// Saving vouchers: the rules in their order, numbering, what is stored, and
// a failed write leaving nothing behind.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/shell/operation_log.h"
#include "voucher_fixture.h"

namespace chenglan::testing {
namespace {

// Uses the fixture's context: maker 张三, accounting month March 2026 and January closed. Questions
// are recorded by yes_ and no_, and errors land in errors_.
class VoucherSave : public VoucherTest {};

// Amounts are stored in cents, so 100 becomes 10000. Every row repeats the header: year, month,
// date, number, total, line count 3, maker and 3 attachments. pzfl runs 1 to 3 in line order.
TEST_F(VoucherSave, StoresEveryLineWithTheHeaderRepeated) {
    VoucherDraft d =
        draft(ymd(2026, 3, 15), {line("1001", "100", "0", "收现金"),
                                 line("5001", "0", "60", "收入"), line("5001", "0", "40", "收入")});
    d.attachments = 3;
    const SaveResult r = saveVoucher(ctx(), d, yes_);
    ASSERT_TRUE(r.saved()) << r.outcome.message;
    // The message is compared exactly, including its three trailing blanks.
    EXPECT_EQ(r.outcome.message, "凭证保存成功。   ");
    // After saving, the draft switches to Change mode, takes the context's user as maker and no
    // longer counts as modified.
    EXPECT_EQ(d.mode, EntryMode::Change);
    EXPECT_EQ(d.maker, "张三");
    EXPECT_FALSE(isModified(d));

    Statement st = db().prepare(
        "SELECT kjnf, kjyf, rq, pzbh, pzfl, itembm, jfje, dfje, total, linecount, zd, fjs, dfkm, "
        "pzzy, fhbz, jzbz FROM account ORDER BY pzfl");
    std::vector<std::string> rows;
    while (st.step())
        rows.push_back(fmt::format("{} {} {} {} {} {} {} {} {} {} {} {} {} {} {} {}", st.integer(0),
                                   st.integer(1), st.text(2), st.integer(3), st.integer(4),
                                   st.text(5), st.int64(6), st.int64(7), st.int64(8), st.integer(9),
                                   st.text(10), st.integer(11), st.text(12), st.text(13),
                                   st.integer(14), st.integer(15)));
    // The debit line's counterpart is 5001. Both credit lines point back to 1001, the first line
    // on the debit side.
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "2026 3 2026-03-15 1 1 1001 10000 0 10000 3 张三 3 5001 收现金 0 0",
                        "2026 3 2026-03-15 1 2 5001 0 6000 10000 3 张三 3 1001 收入 0 0",
                        "2026 3 2026-03-15 1 3 5001 0 4000 10000 3 张三 3 1001 收入 0 0"}));
    const auto log = listOperationLog(db());
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front().title, "保存凭证:凭证号:1日期:2026-03-15");
}

TEST_F(VoucherSave, RefusalsNameTheLineInTheOrderOfTheRules) {
    struct Case {
        std::vector<VoucherLine> lines;
        std::string message;
        int line;
        FocusColumn focus;
    };
    const Case cases[] = {
        {{line("1001", "100", "0"), line("5001", "0", "60"), line("5001", "0", "39.99")},
         "借方和贷方金额不平",
         -1,
         FocusColumn::None},
        {{line("1001", "100", "0"), line("1002", "0", "100")},
         "第2行 必须是明细科目",
         1,
         FocusColumn::Account},
        {{line("1001", "100", "0"), line("99", "0", "100")},
         "第2行 必须是明细科目",
         1,
         FocusColumn::Account},
        {{line("1001", "100", "100"), line("1002", "0", "0")},
         "第1行 借方和贷方只能有一方不为0",
         0,
         FocusColumn::Debit},
        {{line("1001", "100", "0"), line("5001", "0", "0")},
         "第2行 借方和贷方不能都为0",
         1,
         FocusColumn::Debit},
        // A bad account is found before the amounts of the same line.
        {{line("1002", "0", "0")}, "第1行 必须是明细科目", 0, FocusColumn::Account},
    };
    for (const auto& c : cases) {
        VoucherDraft d = draft(ymd(2026, 3, 5), c.lines);
        const SaveResult r = saveVoucher(ctx(), d, yes_);
        EXPECT_EQ(r.status, SaveStatus::Refused) << c.message;
        EXPECT_EQ(r.outcome.message, c.message);
        EXPECT_EQ(r.line, c.line) << c.message;
        EXPECT_EQ(r.focus, c.focus) << c.message;
    }
    // No refused case leaves any row behind.
    EXPECT_EQ(count("SELECT count(*) FROM account"), 0);
}

// Dates before the accounting month are refused, and so is a closed current month. A later month
// is accepted, and numbering there starts at 1.
TEST_F(VoucherSave, DateRulesAndClosedMonths) {
    const auto refused = [&](year_month_day date) {
        VoucherDraft d = draft(date, {line("1001", "1", "0"), line("5001", "0", "1")});
        return saveVoucher(ctx(), d, yes_).outcome.message;
    };
    EXPECT_EQ(refused(ymd(2026, 2, 28)), "不能录入当前会计月份之前的凭证");
    EXPECT_EQ(refused(ymd(2025, 12, 31)), "不能录入当前会计月份之前的凭证");
    // The current month itself can be closed: no voucher goes into it.
    setMonthStatus(db(), 2026, 3, true);
    EXPECT_EQ(refused(ymd(2026, 3, 1)), "此期间已经月结,无法录入凭证!");
    // A later month is accepted and the voucher belongs to it.
    const VoucherKey k = saveSimple(ymd(2026, 4, 2));
    EXPECT_EQ(k, (VoucherKey{2026, 4, 1}));

    VoucherDraft noDate = draft(ymd(2026, 4, 2), {line("1001", "1", "0"), line("5001", "0", "1")});
    // A missing date, a number of 0 and a number of 32768 each get their own refusal message.
    noDate.date.reset();
    EXPECT_EQ(saveVoucher(ctx(), noDate, yes_).outcome.message, "必须输入凭证日期");
    VoucherDraft zero = draft(ymd(2026, 4, 2), {line("1001", "1", "0"), line("5001", "0", "1")});
    zero.number = 0;
    EXPECT_EQ(saveVoucher(ctx(), zero, yes_).outcome.message, "凭证号必须大于0");
    zero.number = 32768;
    EXPECT_EQ(saveVoucher(ctx(), zero, yes_).outcome.message, "请输入有效的凭证编号!");
}

TEST_F(VoucherSave, QuestionsForEmptySummariesAndForeignAmounts) {
    // Making 1001 a foreign-currency account enables the rate check: 100 × 6.5 = 650, so a debit
    // of 651 raises the question, and answering no declines the save.
    db().exec("UPDATE iteminfo SET wbhs = 1, wbmc = '美元' WHERE itembm = '1001'");
    VoucherLine fx = line("1001", "650", "0");
    fx.rate = 6.5;
    fx.foreignAmount = Money::parseOrThrow("100");
    VoucherLine wrongFx = fx;
    wrongFx.debit = Money::parseOrThrow("651");

    VoucherDraft d = draft(ymd(2026, 3, 5), {wrongFx, line("5001", "0", "651", "")});
    EXPECT_EQ(saveVoucher(ctx(), d, no_).status, SaveStatus::Declined);
    EXPECT_EQ(questions_,
              std::vector<std::string>{"第1行 外币金额乘汇率不等于本位币金额,是否继续？"});

    questions_.clear();
    // A summary of one blank counts as empty. The third line, with an empty code and zero amounts,
    // is dropped before the checks, so it neither raises the both-zero refusal nor gets stored.
    // That is why two rows remain once the empty-summary warning is off and no question is asked.
    d = draft(ymd(2026, 3, 5), {fx, line("5001", "0", "650", " "), line("5001", "0", "0", "")});
    d.lines.back().code = "";  // an empty line goes before the checks
    EXPECT_EQ(saveVoucher(ctx(), d, no_).status, SaveStatus::Declined);
    EXPECT_EQ(questions_, std::vector<std::string>{"2行处摘要为空,是否继续?"});
    ctx().warnEmptySummary = false;
    EXPECT_TRUE(saveVoucher(ctx(), d, no_).saved());
    EXPECT_EQ(count("SELECT count(*) FROM account"), 2);
}

// Two saves take 1 and 2. A wanted number that is free (7) is kept, a used one (2) gives max + 1 =
// 3, and an empty month starts at 1.
TEST_F(VoucherSave, NumberingOfNewAndChangedVouchers) {
    saveSimple(ymd(2026, 3, 1));
    saveSimple(ymd(2026, 3, 1));
    EXPECT_EQ(nextVoucherNumber(db(), 2026, 3), 3);
    EXPECT_EQ(nextVoucherNumber(db(), 2026, 3, 7), 7);
    EXPECT_EQ(nextVoucherNumber(db(), 2026, 3, 2), 3);
    EXPECT_EQ(nextVoucherNumber(db(), 2026, 5), 1);

    // A new voucher typed with a used number takes max + 1.
    VoucherDraft d = draft(ymd(2026, 3, 9), {line("1001", "5", "0"), line("5001", "0", "5")});
    // The new number is written back into the draft.
    d.number = 1;
    ASSERT_TRUE(saveVoucher(ctx(), d, yes_).saved());
    EXPECT_EQ(d.number, 3);

    // Changing a stored voucher's number to a used one is refused.
    OpenedVoucher o = openVoucher(db(), {2026, 3, 3});
    ASSERT_TRUE(o.draft);
    o.draft->number = 2;
    EXPECT_EQ(saveVoucher(ctx(), *o.draft, yes_).outcome.message, "凭证号已使用,请修改凭证号 ");
    o.draft->number = 9;
    ASSERT_TRUE(saveVoucher(ctx(), *o.draft, yes_).saved());
    EXPECT_FALSE(voucherExists(db(), {2026, 3, 3}));
    EXPECT_TRUE(voucherExists(db(), {2026, 3, 9}));
}

// A negative debit counts on the credit side and a negative credit on the debit side. In the
// second voucher, 5001's first debit-side line is 222100101. Both debit-side lines, 222100101 and
// 1122, point to 5001, the first credit-side line, and the final 5001 credit points to 222100101.
TEST_F(VoucherSave, CounterpartIsTheFullCodeOfTheFirstOtherSideLine) {
    save(ymd(2026, 3, 2), {line("1001", "100", "0"), line("5001", "0", "100")});
    save(ymd(2026, 3, 2), {line("5001", "-30", "0"), line("222100101", "0", "-30"),
                           line("1122", "113", "0"), line("5001", "0", "113")});
    Statement st = db().prepare("SELECT dfkm FROM account ORDER BY pzbh, pzfl");
    std::vector<std::string> got;
    while (st.step()) got.push_back(st.text(0));
    // Negative debit and negative credit count on the other side.
    EXPECT_EQ(got,
              (std::vector<std::string>{"5001", "1001", "222100101", "5001", "5001", "222100101"}));
}

// After the maker becomes 李四, save, delete and addLine are all refused until editOthersAllowed is
// set. Once the voucher is reviewed, save and delete are refused even so.
TEST_F(VoucherSave, OthersVouchersAndReviewedVouchersStayAsTheyAre) {
    const VoucherKey k = saveSimple(ymd(2026, 3, 2));
    db().execute("UPDATE account SET zd = '李四'");
    OpenedVoucher o = openVoucher(db(), k);
    o.draft->lines[0].summary = "改";
    EXPECT_EQ(saveVoucher(ctx(), *o.draft, yes_).outcome.message, "不能修改他人制的凭证！     ");
    EXPECT_EQ(deleteVoucher(ctx(), *o.draft, yes_).outcome.message, "不能修改他人制的凭证！     ");
    EXPECT_EQ(addLine(ctx(), *o.draft).message, "不能修改他人制的凭证！     ");
    ctx().editOthersAllowed = true;
    ASSERT_TRUE(saveVoucher(ctx(), *o.draft, yes_).saved());

    db().execute("UPDATE account SET fhbz = 1, fh = '王五'");
    o = openVoucher(db(), k);
    // The reviewer is read back from the fh column.
    EXPECT_EQ(o.draft->reviewer, "王五");
    o.draft->lines[0].summary = "再改";
    EXPECT_EQ(saveVoucher(ctx(), *o.draft, yes_).outcome.message, "已复核或登帐的凭证不能修改 ");
    EXPECT_EQ(deleteVoucher(ctx(), *o.draft, yes_).outcome.message, "已复核或登帐的凭证不能删除 ");

    // With voucherRight off, the permission message replaces the review one, so the right is
    // checked first.
    ctx().voucherRight = false;
    EXPECT_EQ(saveVoucher(ctx(), *o.draft, yes_).outcome.message, "您没有凭证修改权限   ");
}

TEST_F(VoucherSave, FailedWriteRollsBackAndKeepsTheDraft) {
    const VoucherKey k =
        save(ymd(2026, 3, 2), {line("1001", "100", "0"), line("5001", "0", "100")});
    // A cash-flow split row for voucher 1, to show it survives the failed save.
    db().execute(
        "INSERT INTO xjll_gzdg (kjnf, kjyf, pzbh, bm, lrje, lcje) VALUES (2026, 3, 1, "
        "'01', 100, 0)");
    // The trigger aborts only the third inserted line, so the failure comes part-way through
    // writing the changed voucher.
    db().exec(
        "CREATE TRIGGER fail_third BEFORE INSERT ON account WHEN NEW.pzfl = 3 "
        "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    OpenedVoucher o = openVoucher(db(), k);
    o.draft->number = 5;
    o.draft->lines = {line("1001", "50", "0"), line("1001", "50", "0"), line("5001", "0", "100")};
    const SaveResult r = saveVoucher(ctx(), *o.draft, yes_);
    EXPECT_EQ(r.status, SaveStatus::Failed);
    EXPECT_NE(r.outcome.message.find("disk full"), std::string::npos);
    // The error is reported once through the context's error callback, with a prefix naming the
    // save routine.
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_TRUE(errors_[0].starts_with("Tzw_kjpz.save_pz--")) << errors_[0];
    // The stored voucher and its split rows are as before; the draft still holds the typing.
    EXPECT_EQ(count("SELECT count(*) FROM account WHERE pzbh = 1"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM account WHERE pzbh = 5"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM xjll_gzdg WHERE pzbh = 1"), 1);
    EXPECT_EQ(o.draft->lines.size(), 3u);
    EXPECT_EQ(o.draft->number, 5);
    EXPECT_TRUE(isModified(*o.draft));
}

// Moving voucher 1 to 2026-04 number 7 carries its split row along (lrje 100). The stale row
// already at 2026/4/7 is removed, leaving one row.
TEST_F(VoucherSave, CashFlowSplitFollowsANewNumberAndDate) {
    const VoucherKey k = saveSimple(ymd(2026, 3, 2));
    db().execute(
        "INSERT INTO xjll_gzdg (kjnf, kjyf, pzbh, bm, lrje, lcje) VALUES (2026, 3, 1, "
        "'01', 100, 0)");
    // A stale split row at the target key belongs to no voucher and goes.
    db().execute(
        "INSERT INTO xjll_gzdg (kjnf, kjyf, pzbh, bm, lrje, lcje) VALUES (2026, 4, 7, "
        "'02', 5, 0)");
    OpenedVoucher o = openVoucher(db(), k);
    o.draft->date = ymd(2026, 4, 3);
    o.draft->number = 7;
    ASSERT_TRUE(saveVoucher(ctx(), *o.draft, yes_).saved());
    EXPECT_EQ(count("SELECT count(*) FROM xjll_gzdg WHERE kjyf = 3"), 0);
    EXPECT_EQ(count("SELECT lrje FROM xjll_gzdg WHERE kjnf = 2026 AND kjyf = 4 AND pzbh = 7"), 100);
    EXPECT_EQ(count("SELECT count(*) FROM xjll_gzdg"), 1);
}

// The fixture closes only January. With February open, a March save asks about period 2026-2
// first, and declining stores nothing.
TEST_F(VoucherSave, OpenEarlierMonthAsksBeforeSaving) {
    setMonthStatus(db(), 2026, 2, false);
    VoucherDraft d = draft(ymd(2026, 3, 2), {line("1001", "1", "0"), line("5001", "0", "1")});
    EXPECT_EQ(saveVoucher(ctx(), d, no_).status, SaveStatus::Declined);
    ASSERT_EQ(questions_.size(), 1u);
    EXPECT_NE(questions_[0].find("没做结账账期:2026-2"), std::string::npos);
    EXPECT_EQ(count("SELECT count(*) FROM account"), 0);
}

}  // namespace
}  // namespace chenglan::testing
