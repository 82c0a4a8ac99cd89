// Opening balances: editing rights, roll-up, saving, starting the year.

#include "core/setup/openings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>

#include "core/ledgerdb/database.h"
#include "core/setup/openings_import.h"
#include "core/shell/temp_home.h"

namespace chenglan {
namespace {

// Parses a literal figure into Money and throws on text it cannot read, so a mistyped expected
// value fails the test instead of comparing as zero.
Money yuan(std::string_view text) {
    return Money::parseOrThrow(text);
}

// Each test gets its own home directory from TempHome; the fixture keeps at most one opened
// account set, which every helper below works on.
class OpeningsTest : public chenglan::testing::TempHome {
  protected:
    // A set starting in `month` of 2026, which is also its current year.
    void openNew(int month = 1, const std::string& name = "期初测试") {
        // The previous set is destroyed before the new one is created, so only one set is ever
        // open at a time.
        set_.reset();
        set_.emplace(openSet(createSet(name, 2026, month)));
    }
    // Valid only after openNew; set_ is empty until then.
    Database& db() { return set_->db; }
    // Loads the openings of one year from the database as it stands, so edits made straight
    // through SQL before this call are seen and edits made after it are not.
    OpeningSet load(int year = 2026) { return OpeningSet::load(db(), set_->info, year); }

    // An account added the way the chart window adds one: its iteminfo row
    // and a row of the year.
    void addAccount(const std::string& code, const std::string& name, const std::string& parent,
                    int direction, int accountClass, int level) {
        // Dereferences the query result directly, so iteminfo must already hold at least one row;
        // the new id is one past the largest.
        const int id = static_cast<int>(*db().queryInt("SELECT MAX(id) FROM iteminfo")) + 1;
        // The parent is looked up by code and must already exist, or the dereference has no value
        // to read.
        const int parentId =
            static_cast<int>(*db().queryInt("SELECT id FROM iteminfo WHERE itembm = ?", parent));
        // The columns take the arguments in order: zl is the class, jhd the direction (1 debit, 0
        // credit in these tests) and kmjc the level; yl4 = 0 leaves the account without quantity
        // accounting.
        db().execute(
            "INSERT INTO iteminfo(itembm, itemmc, id, parent, zl, jhd, kmjc, shortmc, yl4) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, '', 0)",
            code, name, id, parentId, accountClass, direction, level);
        // Without a row for the year the account would not be among the year's records, and a set
        // loaded before this insert no longer matches the table on save.
        db().execute("INSERT INTO accountcount(kjnf, itembm) VALUES (2026, ?)", code);
    }
    // Reads straight from accountcount rather than from an OpeningSet, so it shows what a save
    // actually wrote; the column name is spliced into the SQL and is only ever given as a literal
    // here.
    Money stored(const std::string& column, const std::string& code) {
        Statement st = db().prepare("SELECT " + column +
                                    " FROM accountcount WHERE kjnf = 2026 AND itembm = ?");
        st.bind(1, code);
        // Fails the test when the year has no row for the code.
        EXPECT_TRUE(st.step()) << code;
        return st.money(0);
    }

    // Optional because a set can only be built inside a test, once the temporary home exists.
    std::optional<OpenedAccountSet> set_;
};

// Checks all four figures of one record; the ASSERT returns only from this helper, so a missing
// code is reported and the calling test continues.
void expectAmounts(const OpeningSet& s, const std::string& code, std::string_view ncye,
                   std::string_view ljjf, std::string_view ljdf, std::string_view opening) {
    const OpeningRecord* r = s.find(code);
    ASSERT_NE(r, nullptr) << code;
    EXPECT_EQ(r->ncye, yuan(ncye)) << code;
    EXPECT_EQ(r->ljjf, yuan(ljjf)) << code;
    EXPECT_EQ(r->ljdf, yuan(ljdf)) << code;
    EXPECT_EQ(r->opening, yuan(opening)) << code;
}

// Years from startYear through currentYear pass; one year either side is refused with its own
// message.
TEST(OpeningYear, SelectionAndRightsFollowTheYearAndStartMonth) {
    AccountSetInfo info;
    info.startYear = 2025;
    info.startMonth = 1;
    info.currentYear = 2026;
    EXPECT_EQ(checkOpeningYear(info, 2024).message, kMsgYearBeforeStart);
    EXPECT_EQ(checkOpeningYear(info, 2027).message, kMsgYearAfterCurrent);
    EXPECT_TRUE(checkOpeningYear(info, 2025).ok);
    EXPECT_TRUE(checkOpeningYear(info, 2026).ok);

    struct Case {
        int startYear, startMonth, year;
        bool started, yearOpening, accumulated;
    };
    // Each row gives the start, the year asked for, whether the year is started, and the two
    // rights expected: year openings are editable only in the current year, 2026 here, accumulated
    // figures only when that year is not a January start, and a started year allows neither.
    const Case cases[] = {
        {2026, 1, 2026, false, true, false},  // January start: nothing accumulated
        {2026, 4, 2026, false, true, true},
        {2025, 1, 2026, false, true, true},    // a later current year is editable
        {2025, 1, 2025, false, false, false},  // an earlier year is not
        {2026, 4, 2026, true, false, false},   // started locks everything
    };
    // currentYear stays 2026 from above, so only the start and the year vary between rows.
    for (const Case& c : cases) {
        info.startYear = c.startYear;
        info.startMonth = c.startMonth;
        const OpeningRights r = openingRights(info, c.year, c.started);
        EXPECT_EQ(r.yearOpening, c.yearOpening)
            << c.startYear << "/" << c.startMonth << " " << c.year;
        EXPECT_EQ(r.accumulated, c.accumulated)
            << c.startYear << "/" << c.startMonth << " " << c.year;
    }
}

TEST_F(OpeningsTest, LoadsTheYearAsATreeInCodeOrder) {
    openNew();
    // A record whose parent was never placed still shows, as a top node.
    db().execute(
        "INSERT INTO iteminfo(itembm, itemmc, id, parent, zl, jhd, kmjc) "
        "VALUES ('1003001', '孤儿', 99999, 88888, 1, 1, 2)");
    db().execute("INSERT INTO accountcount(kjnf, itembm) VALUES (2026, '1003001')");
    const OpeningSet s = load();
    ASSERT_FALSE(s.records().empty());
    // Strictly increasing codes also mean no code appears twice.
    for (std::size_t i = 1; i < s.records().size(); ++i)
        EXPECT_LT(s.records()[i - 1].code, s.records()[i].code);

    const OpeningRecord* bank = s.find("1002");
    ASSERT_NE(bank, nullptr);
    ASSERT_EQ(bank->children.size(), 1u);
    EXPECT_EQ(s.records()[bank->children[0]].code, "1002001");
    // The child's parentIndex is the bank's position in records(), found by pointer difference,
    // which holds only if find returns a pointer into that same vector.
    EXPECT_EQ(s.records()[bank->children[0]].parentIndex,
              static_cast<int>(&*bank - &s.records()[0]));

    const OpeningRecord* tax = s.find("2221001");
    ASSERT_NE(tax, nullptr);
    EXPECT_EQ(tax->children.size(), 8u);
    EXPECT_STREQ(tax->directionText(), "贷");

    std::vector<std::string> tops;
    for (std::size_t i : s.topNodes()) tops.push_back(s.records()[i].code);
    EXPECT_NE(std::find(tops.begin(), tops.end(), "1003001"), tops.end());
    EXPECT_EQ(std::find(tops.begin(), tops.end(), "1002001"), tops.end());
    // Apart from the orphan, every top node has a four-character code, that is a level-one
    // account.
    for (const std::string& code : tops) EXPECT_TRUE(code.size() == 4 || code == "1003001") << code;
}

TEST_F(OpeningsTest, JanuaryStartKeepsAccumulatedReadOnlyAndOpeningEqualsYearOpening) {
    openNew(1);
    OpeningSet s = load();
    EXPECT_TRUE(s.rights().yearOpening);
    EXPECT_FALSE(s.rights().accumulated);
    // With a January start any non-zero accumulated figure is refused, even when the year opening
    // beside it is allowed.
    EXPECT_EQ(s.setAmounts("1001", yuan("1000"), yuan("5"), Money()).message,
              kMsgAccumulatedReadOnly);
    ASSERT_TRUE(s.setAmounts("1001", yuan("1000"), Money(), Money()).ok);
    expectAmounts(s, "1001", "1000", "0", "0", "1000");
}

// From April the opening follows the direction: debit 1001 gives 1000 + 300 − 100.5 = 1199.5,
// credit 2001 gives 1000 − 300 + 100.5 = 800.5.
TEST_F(OpeningsTest, AccumulatedFiguresGiveTheOpeningByDirection) {
    openNew(4);
    OpeningSet s = load();
    ASSERT_TRUE(s.setAmounts("1001", yuan("1000"), yuan("300"), yuan("100.5")).ok);
    expectAmounts(s, "1001", "1000", "300", "100.5", "1199.5");
    ASSERT_TRUE(s.setAmounts("2001", yuan("1000"), yuan("300"), yuan("100.5")).ok);
    expectAmounts(s, "2001", "1000", "300", "100.5", "800.5");
}

// 100200101 is debit and 100200102 credit under the debit 1002001: 1000 debit gives 1002001 1000
// and 1002 1000 + 50; 1000 credit takes 1002001 to 0; replacing it with 400 gives 1002001 600 and
// 1002 600 + 50 = 650.
TEST_F(OpeningsTest, RollUpAddsSameDirectionAndSubtractsTheOther) {
    openNew();
    addAccount("100200101", "活期", "1002001", 1, 1, 3);
    addAccount("100200102", "透支", "1002001", 0, 1, 3);
    addAccount("1002002", "一般存款账户", "1002", 1, 1, 2);
    OpeningSet s = load();
    ASSERT_TRUE(s.setAmounts("1002002", yuan("50"), Money(), Money()).ok);
    ASSERT_TRUE(s.setAmounts("100200101", yuan("1000"), Money(), Money()).ok);
    expectAmounts(s, "1002001", "1000", "0", "0", "1000");
    expectAmounts(s, "1002", "1050", "0", "0", "1050");
    ASSERT_TRUE(s.setAmounts("100200102", yuan("1000"), Money(), Money()).ok);
    expectAmounts(s, "1002001", "0", "0", "0", "0");
    expectAmounts(s, "1002", "50", "0", "0", "50");
    // Editing again replaces the figure rather than adding to it.
    ASSERT_TRUE(s.setAmounts("100200102", yuan("400"), Money(), Money()).ok);
    expectAmounts(s, "1002", "650", "0", "0", "650");
}

// The sign of a child at every level follows the direction of the edited account's parent, not of
// the level being summed: first 1601006 is credit, so the credit 1601006 adds to 1601 (100); then
// the parent is the debit 1601, so it becomes 500 − 100 = 400.
TEST_F(OpeningsTest, EveryAncestorIsComparedWithTheEditedAccountsParent) {
    openNew();
    addAccount("1601006", "减值准备", "1601", 0, 1, 2);
    addAccount("160100601", "房屋减值", "1601006", 0, 1, 3);
    OpeningSet s = load();
    // Both lower levels are credit: the debit 1601 adds its credit child.
    ASSERT_TRUE(s.setAmounts("160100601", yuan("100"), Money(), Money()).ok);
    expectAmounts(s, "1601006", "100", "0", "0", "100");
    expectAmounts(s, "1601", "100", "0", "0", "100");
    // Edited under the debit 1601 itself, the credit child is subtracted.
    ASSERT_TRUE(s.setAmounts("1601001", yuan("500"), Money(), Money()).ok);
    expectAmounts(s, "1601", "400", "0", "0", "400");
}

TEST_F(OpeningsTest, OtherDirectionChildAddsItsAccumulatedDebitOnlyUnderValueAddedTax) {
    struct Case {
        std::string parent, child, sibling;
        std::string ncye, ljjf, ljdf, opening;  // the parent's after both edits
    };
    // In both cases the child is a debit account under a credit parent: ncye is 500 − 200 = 300
    // and ljdf 40 − 30 = 10; ljjf is 10 + 80 = 90 under 2221001 but 10 − 80 = −70 under 2211; the
    // opening rolls up as its own figure, 530 − 250 = 280, in both.
    const Case cases[] = {
        {"2221001", "222100109", "222100105", "300", "90", "10", "280"},
        {"2211", "2211010", "2211001", "300", "-70", "10", "280"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parent);
        openNew(4, "期初测试" + c.parent);
        // A nine-digit code is a third-level account and a seven-digit one second-level.
        const int level = c.child.size() == 9 ? 3 : 2;
        addAccount(c.child, "待抵扣进项", c.parent, 1, 2, level);
        OpeningSet s = load();
        ASSERT_TRUE(s.setAmounts(c.sibling, yuan("500"), yuan("10"), yuan("40")).ok);
        ASSERT_TRUE(s.setAmounts(c.child, yuan("200"), yuan("80"), yuan("30")).ok);
        expectAmounts(s, c.child, "200", "80", "30", "250");
        expectAmounts(s, c.parent, c.ncye, c.ljjf, c.ljdf, c.opening);
    }
}

// An account with children is refused, as is an unknown code, and a refused edit leaves the
// figures as they were.
TEST_F(OpeningsTest, ParentRowsAndUnknownCodesRefuseEdits) {
    openNew();
    OpeningSet s = load();
    EXPECT_EQ(s.setAmounts("1002", yuan("1"), Money(), Money()).message, kMsgParentAccount);
    EXPECT_EQ(s.setAmounts("9999", yuan("1"), Money(), Money()).message, kMsgNoSuchAccount);
    EXPECT_TRUE(s.find("1002")->ncye.isZero());
}

// The sides are compared at level one: 6000 under 1601 less 1000 credit under 1602 leaves 5000 of
// assets, against 3000 + 1999.99 = 4999.99, so start refuses with the difference of 0.01.
TEST_F(OpeningsTest, StartChecksTheLevelOneBalanceAndLocksTheYear) {
    openNew();
    OpeningSet s = load();
    // Accumulated depreciation is a credit asset and counts against the assets.
    ASSERT_TRUE(s.setAmounts("1601001", yuan("6000"), Money(), Money()).ok);
    ASSERT_TRUE(s.setAmounts("1602", yuan("1000"), Money(), Money()).ok);
    ASSERT_TRUE(s.setAmounts("2001", yuan("3000"), Money(), Money()).ok);
    ASSERT_TRUE(s.setAmounts("3001", yuan("1999.99"), Money(), Money()).ok);

    const Outcome unbalanced = s.start();
    EXPECT_FALSE(unbalanced.ok);
    EXPECT_EQ(unbalanced.message, "期初余额不平,相差0.01");
    EXPECT_FALSE(s.started());
    EXPECT_FALSE(isOpeningStarted(db(), 2026));
    // start saves the figures before it checks the balance, so they are written even though the
    // start was refused.
    EXPECT_EQ(stored("ncye", "1601001"), yuan("6000"));  // saved on the way

    ASSERT_TRUE(s.setAmounts("3001", yuan("2000"), Money(), Money()).ok);
    const Outcome started = s.start();
    EXPECT_TRUE(started.ok);
    EXPECT_EQ(started.message, kMsgStarted);
    EXPECT_TRUE(isOpeningStarted(db(), 2026));
    EXPECT_FALSE(isOpeningStarted(db(), 2025));
    // A started year is marked by a ylTable row with yl7 = 3 and the year in yl1, and the check
    // for 2025 shows the mark belongs to one year only.
    EXPECT_EQ(db().queryInt("SELECT COUNT(*) FROM ylTable WHERE yl7 = 3 AND yl1 = '2026'"), 1);

    // Locked here and in any later load, until undone.
    EXPECT_EQ(s.setAmounts("1001", yuan("1"), Money(), Money()).message, kMsgOpeningLocked);
    OpeningSet again = load();
    EXPECT_TRUE(again.started());
    EXPECT_FALSE(again.rights().yearOpening);
    EXPECT_EQ(again.setAmounts("1001", yuan("1"), Money(), Money()).message, kMsgOpeningLocked);
    // Saving is refused while the year is started.
    EXPECT_FALSE(again.save().ok);

    ASSERT_TRUE(again.unstart().ok);
    EXPECT_FALSE(isOpeningStarted(db(), 2026));
    EXPECT_TRUE(again.setAmounts("1001", yuan("1"), Money(), Money()).ok);
    // After unstart there is still exactly one yl7 = 3 row, so the marker row is kept rather than
    // deleted, and no second one was ever added.
    EXPECT_EQ(db().queryInt("SELECT COUNT(*) FROM ylTable WHERE yl7 = 3"), 1);
}

// The window's fields allow 13 integer digits, unsigned foreign openings and
// 12-digit quantities; every other way in is held to the same.
TEST_F(OpeningsTest, FiguresOutsideTheFieldsRangesAreRefused) {
    // April start so accumulated figures can be edited; yl4 and wbhs give 1403 quantity and
    // foreign-currency accounting.
    openNew(4);
    db().execute("UPDATE iteminfo SET yl4 = 1, wbhs = 1 WHERE itembm = '1403'");
    OpeningSet s = load();
    // kMaxOpeningCents is the largest magnitude accepted; one cent more is refused.
    const Money most = Money::fromCents(kMaxOpeningCents);
    const Money tooMuch = Money::fromCents(kMaxOpeningCents + 1);
    struct Case {
        Outcome outcome;
        const char* message;
    };
    // The outcomes are computed while the array is built, in order, and every one is refused, so
    // 1001 keeps its zero figures.
    const Case cases[] = {
        {s.setAmounts("1001", tooMuch, Money(), Money()), kMsgAmountTooLarge},
        {s.setAmounts("1001", Money(), -tooMuch, Money()), kMsgAmountTooLarge},
        {s.setForeign("1403", yuan("-1"), Money(), Money()), kMsgForeignNegative},
        {s.setForeign("1403", Money(), Money(), tooMuch), kMsgAmountTooLarge},
        {s.setQuantityOpening("1403", tooMuch, 1), kMsgAmountTooLarge},
        {s.setQuantityOpening("1403", yuan("1"), 1e12), kMsgQuantityOutOfRange},
        {s.setQuantityOpening("1403", yuan("1"), std::nan("")), kMsgQuantityOutOfRange},
    };
    for (const Case& c : cases) EXPECT_EQ(c.outcome.message, c.message);
    expectAmounts(s, "1001", "0", "0", "0", "0");
    // The limit holds for the magnitude: minus the most in ncye and the most in ljdf are both
    // allowed.
    EXPECT_TRUE(s.setAmounts("1001", -most, Money(), most).ok);
    // Quantities stay below 1e12: 999999999999.5 passes while 1e12 and NaN are refused.
    EXPECT_TRUE(s.setQuantityOpening("1403", yuan("1"), 999999999999.5).ok);
}

TEST_F(OpeningsTest, SaveWritesEveryFigureAndRefusesWhenRowsNoLongerMatch) {
    openNew(4);
    db().execute("UPDATE iteminfo SET yl4 = 1, wbhs = 1 WHERE itembm = '1403'");
    db().execute("UPDATE accountcount SET yl5 = 10 WHERE itembm = '1403'");
    OpeningSet s = load();
    // The foreign-currency flag shows as auxiliary text ending in a bar.
    EXPECT_EQ(s.find("1403")->auxiliary, "外币核算|");
    ASSERT_TRUE(s.setAmounts("1002001", yuan("1234.56"), yuan("1"), yuan("2")).ok);
    ASSERT_TRUE(s.setQuantityOpening("1403", yuan("300"), 2.5).ok);
    ASSERT_TRUE(s.setForeign("1403", yuan("40"), yuan("5"), yuan("1")).ok);
    // Foreign figures follow the debit direction: 40 + 5 − 1 = 44; the stored quantity balance 10
    // plus the opening quantity 2.5 gives 12.5.
    EXPECT_EQ(s.find("1403")->wbOpening, yuan("44"));
    EXPECT_DOUBLE_EQ(s.find("1403")->quantityBalance, 12.5);
    EXPECT_EQ(s.setQuantityOpening("1001", yuan("1"), 1).message, kMsgNotQuantity);
    EXPECT_EQ(s.setForeign("1001", yuan("1"), Money(), Money()).message, kMsgNotForeign);

    const Outcome saved = s.save();
    ASSERT_TRUE(saved.ok) << saved.message;
    EXPECT_EQ(saved.message, kMsgOpeningsSaved);
    // A quiet save returns an empty message.
    EXPECT_EQ(s.save(false).message, "");
    // The parent's rolled-up figure is written as well as the detail account's.
    EXPECT_EQ(stored("ncye", "1002"), yuan("1234.56"));
    EXPECT_EQ(stored("ljdf", "1002001"), yuan("2"));
    EXPECT_EQ(stored("wbncye", "1403"), yuan("40"));
    EXPECT_EQ(stored("wbljjf", "1403"), yuan("5"));
    // The opening quantity is stored as text in yl3 and the balance as a number in yl5.
    EXPECT_EQ(db().queryInt("SELECT COUNT(*) FROM accountcount WHERE yl3 = '2.5' "
                            "AND yl5 = 12.5 AND itembm = '1403'"),
              1);

    OpeningSet reloaded = load();
    EXPECT_DOUBLE_EQ(reloaded.find("1403")->quantity, 2.5);
    EXPECT_EQ(reloaded.find("1403")->opening, yuan("300"));
    // On reload the opening is worked out again from the stored figures: 1234.56 + 1 − 2 =
    // 1233.56.
    EXPECT_EQ(reloaded.find("1002")->opening, yuan("1233.56"));

    // Another window adds an account to the year: nothing is written.
    ASSERT_TRUE(reloaded.setAmounts("1001", yuan("77"), Money(), Money()).ok);
    addAccount("1002002", "一般存款账户", "1002", 1, 1, 2);
    // The year's rows now differ from those loaded, so the save is refused as a whole and 1001 is
    // still zero in the table.
    EXPECT_EQ(reloaded.save().message, kMsgSaveMismatch);
    EXPECT_TRUE(stored("ncye", "1001").isZero());
}

TEST_F(OpeningsTest, ModifiedUntilSavedAndOnlyByAChangedFigure) {
    openNew(4);
    db().execute("UPDATE iteminfo SET yl4 = 1, wbhs = 1 WHERE itembm = '1403'");
    OpeningSet s = load();
    // Setting the same figures again or making a refused edit does not mark the set modified.
    EXPECT_FALSE(s.modified());
    // The same figures again, or a refused edit, change nothing.
    ASSERT_TRUE(s.setAmounts("1001", Money(), Money(), Money()).ok);
    ASSERT_TRUE(s.setForeign("1403", Money(), Money(), Money()).ok);
    ASSERT_TRUE(s.setQuantityOpening("1403", Money(), 0).ok);
    EXPECT_FALSE(s.setAmounts("1002", yuan("1"), Money(), Money()).ok);
    EXPECT_FALSE(s.modified());

    using Edit = std::function<Outcome(OpeningSet&)>;
    const Edit edits[] = {
        [](OpeningSet& o) { return o.setAmounts("1001", Money(), yuan("0.01"), Money()); },
        [](OpeningSet& o) { return o.setForeign("1403", Money(), Money(), yuan("2")); },
        [](OpeningSet& o) { return o.setQuantityOpening("1403", Money(), 1); },
    };
    // Each kind of edit marks the set modified, and a successful save clears the mark.
    for (const Edit& edit : edits) {
        ASSERT_TRUE(edit(s).ok);
        EXPECT_TRUE(s.modified());
        ASSERT_TRUE(s.save(false).ok);
        EXPECT_FALSE(s.modified());
    }
    // A save that is refused keeps the edits unsaved.
    ASSERT_TRUE(s.setAmounts("1001", yuan("5"), Money(), Money()).ok);
    addAccount("1002002", "一般存款账户", "1002", 1, 1, 2);
    EXPECT_EQ(s.save().message, kMsgSaveMismatch);
    // The refused save leaves the mark set.
    EXPECT_TRUE(s.modified());
}

// The balance moves by the change in the opening quantity: 7 + 4 = 11, then 2 replaces 4, so 11 −
// 2 = 9; the parent sums quantities 2 + 1.5 = 3.5 and money 50 + 30 = 80.
TEST_F(OpeningsTest, QuantityOpeningRollsUpAndMovesTheBalanceByTheChange) {
    openNew();
    addAccount("1403001", "钢材", "1403", 1, 1, 2);
    addAccount("1403002", "木材", "1403", 1, 1, 2);
    db().execute("UPDATE iteminfo SET yl4 = 1 WHERE itembm LIKE '1403%'");
    db().execute("UPDATE accountcount SET yl5 = 7 WHERE itembm = '1403001'");
    OpeningSet s = load();
    ASSERT_TRUE(s.setQuantityOpening("1403001", yuan("100"), 4).ok);
    ASSERT_TRUE(s.setQuantityOpening("1403002", yuan("30"), 1.5).ok);
    ASSERT_TRUE(s.setQuantityOpening("1403001", yuan("50"), 2).ok);
    EXPECT_DOUBLE_EQ(s.find("1403001")->quantityBalance, 9);  // 7 + 4, then - 2
    EXPECT_DOUBLE_EQ(s.find("1403")->quantity, 3.5);
    expectAmounts(s, "1403", "80", "0", "0", "80");
    // A parent cannot be given a quantity opening either.
    EXPECT_EQ(s.setQuantityOpening("1403", yuan("1"), 1).message, kMsgParentAccount);
}

TEST_F(OpeningsTest, QuickLocateTakesCodesAndMnemonics) {
    openNew();
    const OpeningSet s = load();
    struct Case {
        std::string entry;
        std::optional<std::string> code;
    };
    // Entries match a code or a mnemonic exactly; unknown text, text with quotes and the empty
    // entry find nothing.
    const Case cases[] = {{"1002001", "1002001"},         {"YHCK", "1002"},
                          {"9999", std::nullopt},         {"NONE", std::nullopt},
                          {"X' OR '1'='1", std::nullopt}, {"", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(s.locate(c.entry), c.code) << c.entry;
}

TEST_F(OpeningsTest, ImportAppliesAllLinesOrNone) {
    openNew(4);
    OpeningSet s = load();
    // The import takes a UTF-8 byte-order mark, CRLF and LF endings, blank lines, a quoted amount
    // with a thousands separator and empty fields read as zero.
    ASSERT_TRUE(importOpeningsCsv(s,
                                  "\xEF\xBB\xBF"
                                  "code,amount,ljjf,ljdf\r\n"
                                  "1001,\"1,000.50\",10,\r\n"
                                  "\n"
                                  "1002001,200,,5\n")
                    .ok);
    expectAmounts(s, "1001", "1000.5", "10", "0", "1010.5");
    // 1002001 is debit, so its opening is 200 − 5 = 195, and 1002 takes the same by roll-up.
    expectAmounts(s, "1002", "200", "0", "5", "195");

    struct Case {
        std::string csv, message;
    };
    const Case cases[] = {
        {"code,amount\n1001,5\n9999,1\n", "第3行: 科目编码不存在: \"9999\""},
        {"code,amount\n1001,5\n1002,1\n", "第3行: 科目 1002 有下级科目,只能录入明细科目的期初数据"},
        {"code,amount\n1001,5\n1001,6\n", "第3行: 科目 1001 重复"},
        {"code,amount\n1001,5\n2001,12a\n", "第3行: 金额有误: \"12a\""},
        // Money is never rounded on the way in.
        {"code,amount\n1001,1.005\n", "第2行: 金额最多两位小数: \"1.005\""},
        {"code,amount,ljjf\n1001,5,0.004\n", "第2行: 金额最多两位小数: \"0.004\""},
        {"code,amount\n1001,1.000\n", "第2行: 金额最多两位小数: \"1.000\""},
        {"code,amount\n1001,10000000000000\n", "第2行: 金额的整数部分最多13位!"},
        // A huge field is quoted cut short, not echoed whole.
        {"code,amount\n1001," + std::string(100000, '9') + "x\n",
         "第2行: 金额有误: \"" + std::string(40, '9') + "…\""},
        {"code,amount\n" + std::string(5000, '7') + ",1\n",
         "第2行: 科目编码不存在: \"" + std::string(40, '7') + "…\""},
        {"amount,ljjf\n5,1\n", "第1行: 标题行须有 code 和 amount 两列"},
    };
    // Every refused import leaves 1001 with the figures from the first import.
    for (const Case& c : cases) {
        const Outcome r = importOpeningsCsv(s, c.csv);
        EXPECT_EQ(r.message, c.message);
        expectAmounts(s, "1001", "1000.5", "10", "0", "1010.5");  // unchanged
    }
}

TEST_F(OpeningsTest, ExportShowsTheStoredYearWithOpeningAndDirection) {
    openNew(4);
    OpeningSet s = load();
    // Credit account 2001: 500 − 100 + 20 = 420 is exported as its opening, with direction 贷.
    ASSERT_TRUE(s.setAmounts("2001", yuan("500"), yuan("100"), yuan("20")).ok);
    ASSERT_TRUE(s.save().ok);
    const DataTable t = s.exportTable();
    // One exported row for each record of the year.
    ASSERT_EQ(t.rows.size(), s.records().size());
    const int code = t.columnIndex("itembm");
    for (const auto& row : t.rows) {
        if (std::get<std::string>(row[code]) != "2001") continue;
        EXPECT_EQ(std::get<std::string>(row[t.columnIndex("fx")]), "贷");
        EXPECT_EQ(std::get<Money>(row[t.columnIndex("qcye")]), yuan("420"));
        // Returns once 2001 is found; reaching the end of the rows fails the test.
        return;
    }
    ADD_FAILURE() << "2001 not exported";
}

}  // namespace
}  // namespace chenglan
