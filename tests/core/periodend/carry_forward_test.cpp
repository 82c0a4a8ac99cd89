// The profit-and-loss carry-forward on real account sets: vouchers typed and
// posted through the program, balances the test knows from its own amounts.

#include "core/periodend/carry_forward.h"

#include <gtest/gtest.h>

#include <set>

#include "../vouchers/voucher_fixture.h"
#include "core/ledgerdb/code_structure.h"
#include "core/periodend/carry_pairs.h"
#include "core/vouchers/posting.h"
#include "core/vouchers/voucher_store.h"

namespace chenglan::testing {
namespace {

Money m(const char* text) {
    return Money::parseOrThrow(text);
}

struct Shown {
    std::string code;
    Money debit, credit;
    friend bool operator==(const Shown&, const Shown&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Shown& s) {
        return os << s.code << " " << s.debit.toString() << "/" << s.credit.toString();
    }
};

std::vector<Shown> shown(const VoucherDraft& d) {
    std::vector<Shown> out;
    for (const auto& l : d.lines) out.push_back({l.code, l.debit, l.credit});
    return out;
}

class CarryTest : public VoucherTest {
  protected:
    // Saves a March voucher and posts the month.
    void book(std::vector<VoucherLine> lines) {
        save(ymd(2026, 3, 10), std::move(lines));
        post();
    }
    void post() {
        PostingContext p{db(), "张三", 2026, 3, true, CodeStructure::read(db()), {}};
        const PostingResult r = postMonth(p);
        ASSERT_TRUE(r.done() || r.status == PostingStatus::Nothing) << r.outcome.message;
    }
    CarryResult carry(CarryMode mode, bool keepRed = false, std::vector<int> pairs = {}) {
        CarryOptions o;
        o.mode = mode;
        o.keepRed = keepRed;
        o.pairSummary = "收支转结余";
        o.checkedPairs = std::move(pairs);
        return buildCarryForward(ctx(), o, yes_);
    }
    int addPair(const char* source, const char* target) {
        const AddPairResult r = addCarryPair(db(), source, target);
        EXPECT_TRUE(r.outcome.ok) << r.outcome.message;
        return r.id.value_or(0);
    }
    // March's posted movement of an account in its own direction (the set
    // starts in January of the year, so there is no opening).
    Money posted(const std::string& code) {
        Statement st = db().prepare(
            "SELECT COALESCE(c.jf3, 0), COALESCE(c.df3, 0), i.jhd FROM accountcount c "
            "JOIN iteminfo i ON i.itembm = c.itembm WHERE c.kjnf = 2026 AND c.itembm = ?");
        st.bind(1, code);
        if (!st.step()) return {};
        const Money debit = st.money(0), credit = st.money(1);
        return st.integer(2) == 1 ? debit - credit : credit - debit;
    }
};

// The sign rule: every combination of direction, sign and JZSY.
TEST(CarryLine, ReversesTheBalanceBySignRule) {
    struct Case {
        bool debitAccount;
        const char* balance;
        bool keepRed;
        const char* debit;
        const char* credit;
    };
    const Case cases[] = {
        {true, "80", false, "0", "80"},  {true, "-80", false, "80", "0"},
        {true, "80", true, "0", "80"},   {true, "-80", true, "0", "-80"},
        {false, "50", false, "50", "0"}, {false, "-50", false, "0", "50"},
        {false, "50", true, "50", "0"},  {false, "-50", true, "-50", "0"},
    };
    for (const Case& c : cases) {
        const VoucherLine l = carryLine("5001", c.debitAccount, m(c.balance), c.keepRed);
        EXPECT_EQ(l.debit, m(c.debit)) << c.debitAccount << " " << c.balance << " " << c.keepRed;
        EXPECT_EQ(l.credit, m(c.credit)) << c.debitAccount << " " << c.balance << " " << c.keepRed;
    }
    EXPECT_EQ(profitLine("3103", m("30")).credit, m("30"));
    EXPECT_EQ(profitLine("3103", m("-30")).debit, m("30"));
}

// An income account with a debit balance of 50: a credit of 50 without red
// figures, a debit of -50 with them; the profit account takes the other side.
TEST_F(CarryTest, IncomeWithDebitBalanceFollowsTheSetting) {
    book({line("5001", "50", "0"), line("1001", "0", "50")});
    const CarryResult plain = carry(CarryMode::Automatic, false);
    ASSERT_TRUE(plain.draft) << plain.outcome.message;
    EXPECT_EQ(shown(*plain.draft),
              (std::vector<Shown>{{"3103", m("50"), {}}, {"5001", {}, m("50")}}));

    const CarryResult red = carry(CarryMode::Automatic, true);
    ASSERT_TRUE(red.draft) << red.outcome.message;
    EXPECT_EQ(shown(*red.draft),
              (std::vector<Shown>{{"3103", m("50"), {}}, {"5001", m("-50"), {}}}));
}

// The automatic mode over detail accounts only: a parent's figures (which
// hold its children's) are never carried a second time. After saving and
// posting, class 5 is empty and 本年利润 holds the profit.
TEST_F(CarryTest, AutomaticModeClearsClassFiveIntoProfit) {
    book({line("1001", "1000", "0"), line("5001", "0", "1000")});
    book({line("5602001", "120.50", "0"), line("5602010", "79.50", "0"), line("5401", "300", "0"),
          line("1001", "0", "500")});
    book({line("1001", "40", "0"),
          line("5603002", "0", "40")});  // interest income: credit on an expense

    const CarryResult r = carry(CarryMode::Automatic);
    ASSERT_TRUE(r.draft) << r.outcome.message;
    const Money profit =
        posted("5001") - posted("5401") - posted("5602001") - posted("5602010") - posted("5603002");
    EXPECT_EQ(profit, m("540"));
    EXPECT_EQ(shown(*r.draft), (std::vector<Shown>{{"3103", {}, profit},
                                                   {"5001", m("1000"), {}},
                                                   {"5401", {}, m("300")},
                                                   {"5602001", {}, m("120.50")},
                                                   {"5602010", {}, m("79.50")},
                                                   {"5603002", m("40"), {}}}));
    const VoucherDraft& d = *r.draft;
    EXPECT_EQ(d.source, "sys_jzsy");
    EXPECT_EQ(d.date, ymd(2026, 3, 31));
    EXPECT_EQ(d.mode, EntryMode::New);
    for (const auto& l : d.lines) EXPECT_EQ(l.summary, "结转本年利润");
    EXPECT_EQ(count("SELECT COUNT(*) FROM sjlog WHERE title = '结转损益成功:2026-3'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM account WHERE pzly = 'sys_jzsy'"), 0)
        << "nothing is stored before the user saves";

    VoucherDraft draft = *r.draft;
    ASSERT_TRUE(saveVoucher(ctx(), draft, yes_).saved());
    EXPECT_EQ(count("SELECT COUNT(*) FROM account WHERE kjyf = 3 AND pzbh = " +
                    std::to_string(draft.number) + " AND pzly = 'sys_jzsy'"),
              6);
    post();
    Statement st = db().prepare("SELECT i.itembm FROM iteminfo i WHERE i.zl = 5 ORDER BY i.itembm");
    while (st.step()) EXPECT_TRUE(posted(st.text(0)).isZero()) << st.text(0);
    EXPECT_EQ(posted("3103"), profit);
}

TEST_F(CarryTest, PreconditionsInOrder) {
    EXPECT_EQ(carry(CarryMode::Automatic).outcome.message, kMsgCarryNothing);
    save(ymd(2026, 3, 5), {line("1001", "10", "0"), line("5001", "0", "10")});
    EXPECT_EQ(carry(CarryMode::Pairs).outcome.message, kMsgCarryNoPair);
    EXPECT_EQ(carry(CarryMode::Automatic).outcome.message, kMsgCarryUnposted);
    post();
    // A line without mark, or without account, counts as unposted too.
    db().execute("UPDATE account SET jzbz = NULL WHERE itembm = '5001'");
    EXPECT_EQ(carry(CarryMode::Automatic).outcome.message, kMsgCarryUnposted);
    db().execute("UPDATE account SET jzbz = 0, itembm = NULL WHERE itembm = '5001'");
    EXPECT_EQ(carry(CarryMode::Automatic).outcome.message, kMsgCarryUnposted);
    db().execute("UPDATE account SET jzbz = 1, itembm = '5001' WHERE itembm IS NULL");

    // A second carry-forward is refused until the first voucher is deleted.
    CarryResult first = carry(CarryMode::Automatic);
    ASSERT_TRUE(first.draft);
    ASSERT_TRUE(saveVoucher(ctx(), *first.draft, yes_).saved());
    EXPECT_EQ(carry(CarryMode::Automatic).outcome.message, kMsgCarryUnposted);
    post();
    EXPECT_EQ(carry(CarryMode::Automatic).outcome.message, kMsgCarryDone);
    PostingContext p{db(), "张三", 2026, 3, true, CodeStructure::read(db()), {}};
    ASSERT_TRUE(unpostMonth(p).done());
    ASSERT_TRUE(deleteVoucher(ctx(), *first.draft, yes_).deleted);
    post();
    EXPECT_TRUE(carry(CarryMode::Automatic).draft);
}

TEST_F(CarryTest, OpenEarlierMonthAsksInAutomaticMode) {
    book({line("1001", "10", "0"), line("5001", "0", "10")});
    setMonthStatus(db(), 2026, 2, false);
    CarryOptions o;
    const CarryResult r = buildCarryForward(ctx(), o, no_);
    EXPECT_TRUE(r.declined);
    EXPECT_FALSE(r.draft);
    ASSERT_EQ(questions_.size(), 1u);
    EXPECT_NE(questions_[0].find("没做结账账期:2026-2"), std::string::npos);
}

TEST_F(CarryTest, AutomaticTargetMustBeADetailAccount) {
    book({line("1001", "10", "0"), line("5001", "0", "10")});
    db().execute("INSERT INTO iteminfo (itembm, itemmc, zl, jhd, kmjc) VALUES (?, ?, 3, 0, 2)",
                 "3103001", "未分配");
    const CarryResult parent = carry(CarryMode::Automatic);
    EXPECT_FALSE(parent.draft);
    EXPECT_EQ(parent.outcome.message, "本年利润科目3103不是明细科目,无法结转。");

    db().execute("DELETE FROM iteminfo WHERE itembm LIKE '3103%'");
    EXPECT_EQ(carry(CarryMode::Automatic).outcome.message, kMsgCarryNoProfitAccount);

    // The old codes count whatever their name.
    db().execute(
        "INSERT INTO iteminfo (itembm, itemmc, zl, jhd, kmjc) VALUES ('3131', '利润', 3, 0, 1)");
    const CarryResult old = carry(CarryMode::Automatic);
    ASSERT_TRUE(old.draft) << old.outcome.message;
    EXPECT_EQ(old.draft->lines[0].code, "3131");
}

// Two pairs give two groups, each led by its target; a pair whose accounts
// have no balance adds nothing; the pairs' summary on every line.
TEST_F(CarryTest, PairsGiveOneGroupEach) {
    book({line("1001", "800", "0"), line("5001", "0", "800")});
    book({line("5602003", "200", "0"), line("5602011", "50", "0"), line("1001", "0", "250")});
    const int income = addPair("5001", "3103");
    const int idle = addPair("5111", "3103");
    const int expense = addPair("5602", "3104006");

    const CarryResult r = carry(CarryMode::Pairs, false, {income, idle, expense});
    ASSERT_TRUE(r.draft) << r.outcome.message;
    EXPECT_EQ(shown(*r.draft), (std::vector<Shown>{{"3103", {}, m("800")},
                                                   {"5001", m("800"), {}},
                                                   {"3104006", m("250"), {}},
                                                   {"5602003", {}, m("200")},
                                                   {"5602011", {}, m("50")}}));
    for (const auto& l : r.draft->lines) EXPECT_EQ(l.summary, "收支转结余");

    // Only the checked pairs count.
    const CarryResult one = carry(CarryMode::Pairs, false, {expense});
    ASSERT_TRUE(one.draft);
    EXPECT_EQ(one.draft->lines.size(), 3u);
    EXPECT_EQ(carry(CarryMode::Pairs, false, {idle}).outcome.message, kMsgCarryNothing);

    // Saved and posted, the carried accounts are empty.
    VoucherDraft d = *r.draft;
    ASSERT_TRUE(saveVoucher(ctx(), d, yes_).saved());
    post();
    for (const char* code : {"5001", "5602", "5602003", "5602011"})
        EXPECT_TRUE(posted(code).isZero()) << code;
    EXPECT_EQ(posted("3103"), m("800"));
    EXPECT_EQ(posted("3104006"), m("-250"));
}

// A group whose accounts cancel out gets no target line of 0, which could
// not be saved.
TEST_F(CarryTest, GroupThatCancelsOutHasNoZeroTargetLine) {
    book({line("5602001", "60", "0"), line("5602002", "0", "60")});
    const CarryResult r = carry(CarryMode::Pairs, false, {addPair("5602", "3103")});
    ASSERT_TRUE(r.draft) << r.outcome.message;
    EXPECT_EQ(shown(*r.draft),
              (std::vector<Shown>{{"5602001", {}, m("60")}, {"5602002", m("60"), {}}}));
    VoucherDraft d = *r.draft;
    EXPECT_TRUE(saveVoucher(ctx(), d, yes_).saved());
}

TEST_F(CarryTest, PairsAreCheckedWhenAdded) {
    EXPECT_EQ(addPair("5602", "3103"), 10);
    EXPECT_EQ(addPair("5001", "3103"), 20);
    struct Case {
        const char *source, *target, *message;
    };
    const Case refusals[] = {
        {"5602010", "3103", "源科目5602010与已有结转对的源科目5602重叠,同一科目不能结转两次"},
        {"56", "3103", "源科目56不存在"},
        {"1001", "3103", "源科目1001不是损益类科目"},
        {"5401", "3104", kMsgPickDetailTarget},
        {"5401", "9999", "目标科目9999不存在"},
        {"5603", "5603001", "目标科目不能是源科目或其下级科目"},
        {"5001", "3103", "源科目5001与已有结转对的源科目5001重叠,同一科目不能结转两次"},
    };
    for (const Case& c : refusals) {
        const AddPairResult r = addCarryPair(db(), c.source, c.target);
        EXPECT_FALSE(r.outcome.ok) << c.source;
        EXPECT_EQ(r.outcome.message, c.message);
    }
    // A parent after its child overlaps as well.
    addPair("5403001", "3103");
    EXPECT_FALSE(addCarryPair(db(), "5403", "3103").outcome.ok);

    const auto pairs = listCarryPairs(db());
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[0].sourceName, "管理费用");
    EXPECT_EQ(pairs[0].targetName, "本年利润");
    EXPECT_TRUE(deleteCarryPair(db(), 20).ok);
    EXPECT_EQ(deleteCarryPair(db(), 20).message, kMsgPairDeleteFailed);
    EXPECT_EQ(addPair("5001", "3103"), 40);
}

// Overlapping pairs stored before the check existed: each account is
// carried once, by the first pair that reaches it.
TEST_F(CarryTest, StoredOverlappingPairsCarryEachAccountOnce) {
    book({line("5602010", "70", "0"), line("5602001", "30", "0"), line("1001", "0", "100")});
    db().execute(
        "INSERT INTO t_szzjy (id, yKmbm, yKmmc, mKmbm, mKmmc) VALUES (10, '5602', '管理费用', "
        "'3103', '本年利润'), (20, '5602010', '办公费', '3104006', '未分配利润')");
    const CarryResult r = carry(CarryMode::Pairs, false, {10, 20});
    ASSERT_TRUE(r.draft) << r.outcome.message;
    EXPECT_EQ(shown(*r.draft),
              (std::vector<Shown>{
                  {"3103", m("100"), {}}, {"5602001", {}, m("30")}, {"5602010", {}, m("70")}}));
}

// Codes are compared, never matched as patterns: a source code holding
// pattern characters finds nothing.
TEST_F(CarryTest, SourceCodesAreNotPatterns) {
    book({line("5602010", "70", "0"), line("1001", "0", "70")});
    db().execute(
        "INSERT INTO t_szzjy (id, yKmbm, yKmmc, mKmbm, mKmmc) VALUES (10, '56%', 'x', '3103', "
        "'本年利润'), (20, '5_02', 'y', '3103', '本年利润')");
    EXPECT_EQ(carry(CarryMode::Pairs, false, {10, 20}).outcome.message, kMsgCarryNothing);
}

}  // namespace
}  // namespace chenglan::testing
