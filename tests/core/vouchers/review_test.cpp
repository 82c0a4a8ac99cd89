// Review of one voucher and of a month's batch, the month selection, and the
// lines the review list and the posting dialog show.

#include <gtest/gtest.h>

#include "core/shell/account_set_info.h"
#include "core/vouchers/month_lines.h"
#include "core/vouchers/review.h"
#include "posting_fixture.h"

namespace chenglan::testing {
namespace {

// Fixture adding a reviewer context (name, whether the maker may review, error sink) and a reader
// of one voucher's review marks.
class ReviewTest : public PostingTest {
  protected:
    ReviewContext reviewer(const std::string& name, bool sameAllowed) {
        return ReviewContext{db(), name, sameAllowed,
                             [this](const std::string& t) { errors_.push_back(t); }};
    }
    // Lists fhbz:fh for every line of March voucher number, ordered by line and joined by commas.
    std::string marks(int number) {
        Statement st = db().prepare(
            "SELECT group_concat(fhbz || ':' || fh, ',') FROM (SELECT fhbz, fh FROM account "
            "WHERE kjnf = 2026 AND kjyf = 3 AND pzbh = ? ORDER BY pzfl)");
        st.bind(1, number);
        return st.step() ? st.text(0) : "";
    }
};

TEST_F(ReviewTest, OneVoucherIsCheckedInOrder) {
    put(1, {line("1001", "10", "0"), line("5001", "0", "10")}, false, "张三");
    put(2, {line("1001", "10", "0"), line("5001", "0", "10")}, false, "李四");
    put(3, {line("1001", "10", "0"), line("5001", "0", "10")}, true, "李四");
    put(4, {line("1001", "10", "0"), line("5001", "0", "10")}, true, "李四");
    // Voucher 4 is both reviewed and posted. Its expected message is the posted one, so posting is
    // checked before review.
    db().exec("UPDATE account SET jzbz = 1 WHERE pzbh = 4");  // posted and reviewed: posted first

    struct Case {
        int number;
        bool sameAllowed;
        ReviewStatus status;
        std::string message;
    };
    // The checks run in order: unknown number, posted, already reviewed, reviewer who is also the
    // maker (refused unless allowed), then two accepted reviews.
    const Case cases[] = {
        {99, false, ReviewStatus::Refused, "没找到此凭证编号的凭证!"},
        {4, false, ReviewStatus::Refused, "该凭证已经登帐   "},
        {3, false, ReviewStatus::Refused, "该凭证已经复核过   "},
        {2, false, ReviewStatus::Refused, "复核、制单不能是同一个人   "},
        {1, false, ReviewStatus::Reviewed, ""},
        {2, true, ReviewStatus::Reviewed, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        ReviewContext ctx = reviewer("李四", c.sameAllowed);
        const ReviewResult r = reviewStored(ctx, {2026, 3, c.number});
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.outcome.message, c.message);
    }
    EXPECT_EQ(marks(1), "1:李四,1:李四");
    EXPECT_EQ(marks(2), "1:李四,1:李四");
    // Voucher 3 keeps 王五, the reviewer written by put, because a refused review changes no marks.
    EXPECT_EQ(marks(3), "1:王五,1:王五");
}

TEST_F(ReviewTest, TheVoucherWindowReviewsOnlyWhatIsSaved) {
    const VoucherKey key = saveSimple(ymd(2026, 3, 5));
    ReviewContext ctx = reviewer("李四", false);

    VoucherDraft empty = newVoucherOn(this->ctx(), ymd(2026, 3, 5));
    // A new empty draft gives Nothing rather than a refusal.
    EXPECT_EQ(reviewDraft(ctx, empty).status, ReviewStatus::Nothing);

    VoucherDraft changed = *openVoucher(db(), key, EntryMode::Review).draft;
    changed.lines[0].summary = "改过";
    // A draft that differs from what is stored is refused, and the stored marks stay unreviewed.
    const ReviewResult refused = reviewDraft(ctx, changed);
    EXPECT_EQ(refused.outcome.message, "修改保存后再复核   ");
    EXPECT_EQ(marks(key.number), "0:,0:");

    VoucherDraft shown = *openVoucher(db(), key, EntryMode::Review).draft;
    // A successful review also updates the draft that was passed in, as the next two checks show.
    ASSERT_TRUE(reviewDraft(ctx, shown).reviewed());
    EXPECT_TRUE(shown.reviewed);
    EXPECT_EQ(shown.reviewer, "李四");
    EXPECT_EQ(marks(key.number), "1:李四,1:李四");
}

TEST_F(ReviewTest, BatchSkipsTheReviewersOwnVouchersAndSaysSoOnce) {
    put(1, {line("1001", "10", "0"), line("5001", "0", "10")}, false, "李四");
    put(2, {line("1001", "10", "0"), line("5001", "0", "10")}, false, "张三");
    put(3, {line("1001", "10", "0"), line("5001", "0", "10")}, false, "李四");
    put(4, {line("1001", "10", "0"), line("5001", "0", "10")}, true, "张三");
    put(5, {line("1001", "10", "0"), line("5001", "0", "10")}, false, "张三", 4);
    // Voucher 4 is posted but unreviewed.
    db().exec("UPDATE account SET jzbz = 1, fhbz = 0 WHERE pzbh = 4");  // posted unreviewed

    ReviewContext strict = reviewer("李四", false);
    const BatchReviewResult r = batchReview(strict, 2026, 3);
    EXPECT_TRUE(r.outcome.ok);
    // The same-person warning appears once in the message, even though two vouchers were skipped.
    EXPECT_EQ(r.outcome.message, "制证、审核不能是同一个人！  ");
    // The counts are lines. Voucher 2's two lines were reviewed, and the four lines of vouchers 1
    // and 3 were skipped.
    EXPECT_EQ(r.reviewed, 2);
    EXPECT_EQ(r.skipped, 4);
    EXPECT_EQ(marks(1), "0:,0:");
    EXPECT_EQ(marks(2), "1:李四,1:李四");
    // The posted voucher is left out. Its marks stay fhbz 0 with the reviewer written by put.
    EXPECT_EQ(marks(4), "0:王五,0:王五");  // posted lines are not listed
    // Voucher 5 is in April, outside the batch.
    EXPECT_EQ(count("SELECT count(*) FROM account WHERE kjyf = 4 AND fhbz = 1"), 0);

    ReviewContext loose = reviewer("李四", true);
    const BatchReviewResult all = batchReview(loose, 2026, 3);
    EXPECT_EQ(all.outcome.message, "");
    // Allowing the maker reviews the four remaining lines of vouchers 1 and 3, with no warning.
    EXPECT_EQ(all.reviewed, 4);
    EXPECT_EQ(marks(3), "1:李四,1:李四");
}

TEST_F(ReviewTest, AFailedBatchMarksNothing) {
    put(1, {line("1001", "10", "0"), line("5001", "0", "10")}, false);
    put(2, {line("1001", "10", "0"), line("5001", "0", "10")}, false);
    // The trigger aborts review marking for voucher 2 only.
    db().exec(
        "CREATE TRIGGER refuse_review BEFORE UPDATE OF fhbz ON account WHEN NEW.pzbh = 2 "
        "BEGIN SELECT RAISE(ABORT, 'disk gone'); END");
    ReviewContext ctx = reviewer("李四", false);
    const BatchReviewResult r = batchReview(ctx, 2026, 3);
    EXPECT_FALSE(r.outcome.ok);
    EXPECT_EQ(r.reviewed, 0);
    // Voucher 1 stays unmarked too, so the batch is all or nothing.
    EXPECT_EQ(count("SELECT count(*) FROM account WHERE fhbz = 1"), 0);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_TRUE(errors_[0].starts_with("Tpzsh.Button1Click--")) << errors_[0];
}

TEST_F(ReviewTest, TheMonthMayNotLieBeforeTheStart) {
    AccountSetInfo info;
    info.startYear = 2026;
    info.startMonth = 3;
    EXPECT_EQ(reviewMonthRefusal(info, 2025, 12), "月份不能小于开帐日期");
    EXPECT_EQ(reviewMonthRefusal(info, 2026, 2), "月份不能小于开帐日期");
    // The start month and any later month give no refusal.
    EXPECT_FALSE(reviewMonthRefusal(info, 2026, 3));
    EXPECT_FALSE(reviewMonthRefusal(info, 2027, 1));
}

TEST_F(ReviewTest, ListsShowTheUnpostedLinesAsFiltered) {
    put(2, {line("10020101", "10", "0", "存"), line("5001", "0", "10")}, false);
    put(1, {line("1001", "10", "0"), line("5001", "0", "10")}, true);
    put(3, {line("1001", "10", "0"), line("5001", "0", "10")}, true);
    db().exec("UPDATE account SET jzbz = 1 WHERE pzbh = 3");
    const CodeStructure codes = CodeStructure::read(db());

    // The first flag takes unreviewed lines and the second reviewed ones. Posted voucher 3 is
    // never listed, so four lines remain, ordered by voucher number.
    const auto all = listMonthLines(db(), codes, 2026, 3, {true, true});
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].key.number, 1);
    EXPECT_EQ(all[2].key.number, 2);
    EXPECT_EQ(all[2].line, 1);
    // The name joins the names of each level, as in 银行存款/基本户.
    EXPECT_EQ(all[2].accountName, "银行存款/基本户");
    EXPECT_EQ(all[0].accountName, "库存现金");
    EXPECT_EQ(all[2].summary, "存");
    // Voucher 2's first line is at index 2 of the list.
    EXPECT_EQ(firstLineOf(all, {2026, 3, 2}), 2);

    // Only unreviewed voucher 2 remains.
    const auto unreviewed = listMonthLines(db(), codes, 2026, 3, {true, false});
    ASSERT_EQ(unreviewed.size(), 2u);
    EXPECT_FALSE(unreviewed[0].reviewed);
    // Only reviewed, unposted voucher 1 remains.
    const auto toPost = listMonthLines(db(), codes, 2026, 3, {false, true});
    ASSERT_EQ(toPost.size(), 2u);
    EXPECT_EQ(toPost[0].key.number, 1);

    const DataTable printed = reviewListTable(all);
    EXPECT_EQ(printed.rows.size(), 4u);
    // The printed table marks a reviewed line with √ and keeps amounts as Money, so 10.00 reads as
    // 1000 cents.
    EXPECT_EQ(std::get<std::string>(printed.rows[0][printed.columnIndex("fhbz")]), "√");
    EXPECT_EQ(std::get<Money>(printed.rows[2][printed.columnIndex("jfje")]),
              Money::fromCents(1000));
}

}  // namespace
}  // namespace chenglan::testing
