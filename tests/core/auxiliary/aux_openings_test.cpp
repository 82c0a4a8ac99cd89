// The split of an account's year opening by auxiliary codes: what is offered
// and listed, what confirming stores, and how the total reaches the account's
// opening and its ancestors.

#include "core/auxiliary/aux_openings.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "core/ledgerdb/database.h"
#include "core/setup/openings.h"
#include "core/shell/temp_home.h"

namespace chenglan {
namespace {

// Shorthand for the amounts the tests compare against; Money keeps them in cents, so
// yuan("1200.50") is stored as 120050 and yuan("-200") as -20000.
Money yuan(std::string_view text) {
    return Money::parseOrThrow(text);
}

// Each test gets a temporary home with an account set. SetUp adds two detail accounts under 1122
// and a department tree in which 02 has the children 0201 and 0202, so the department leaves are
// 01, 0201 and 0202.
class AuxOpeningsTest : public testing::TempHomeWithSet {
  protected:
    void SetUp() override {
        // The base SetUp has to run first, because it provides the db() and set_ that every later
        // step writes into.
        TempHomeWithSet::SetUp();
        // 1122 应收账款 gets two detail accounts; the first carries every dimension.
        addAccount("1122001", "甲客户");
        // The second account keeps the template's flags, because the UPDATE below names only 1122
        // and 1122001. It is therefore refused a partner split, and it serves as the sibling whose
        // typed opening must survive.
        addAccount("1122002", "乙客户");
        // All four dimension flags are set on the parent 1122 and on 1122001 only.
        db().exec(
            "UPDATE iteminfo SET bmhs = 1, xmhs = 1, khhs = 1, tjhs = 1 "
            "WHERE itembm IN ('1122', '1122001')");
        // Departments: 01, and 02 with two children.
        addCodes("bmbm", {{"01", "财务部", 1, -1},
                          {"02", "销售部", 2, -1},
                          {"0201", "一组", 3, 2},
                          {"0202", "二组", 4, 2}});
    }

    // Adds a detail account under 1122. The id is one past the current maximum, so it is unique
    // among existing rows. The account's 2026 accountcount row is added as well; confirming a
    // split on an account that lacks this row is refused with kMsgNoSuchAccount.
    void addAccount(const std::string& code, const std::string& name) {
        const auto id = *db().queryInt("SELECT MAX(id) FROM iteminfo") + 1;
        const auto parent = *db().queryInt("SELECT id FROM iteminfo WHERE itembm = '1122'");
        db().execute(
            "INSERT INTO iteminfo(itembm, itemmc, id, parent, zl, jhd, kmjc, shortmc, yl4) "
            "VALUES (?, ?, ?, ?, 1, 1, 2, '', 0)",
            code, name, id, parent);
        // This row holds the ncye and ljjf figures that confirming a split rewrites and that
        // figure() reads back.
        db().execute("INSERT INTO accountcount(kjnf, itembm) VALUES (2026, ?)", code);
    }

    // Links one dictionary row into its tree: parent holds the id of the parent row, and -1 marks
    // a top-level code.
    struct Code {
        std::string code, name;
        int id, parent;
    };
    // A dictionary's rows as the dictionary window leaves them.
    void addCodes(const std::string& table, const std::vector<Code>& codes) {
        // The name column is derived from the first two letters of the table name, so "bmbm" gives
        // "bmmc" and "khbm" gives "khmc".
        const std::string name = table.substr(0, 2) + "mc";
        for (const Code& c : codes) {
            // Projects are stored with a code and a name only, so the id and parent of each Code
            // are ignored for them.
            if (table == "xmbm")
                db().execute("INSERT INTO xmbm(xmbm, xmmc) VALUES (?, ?)", c.code, c.name);
            else
                db().execute("INSERT INTO " + table + "(" + table + ", " + name +
                                 ", id, parent) VALUES (?, ?, ?, ?)",
                             c.code, c.name, c.id, c.parent);
        }
    }

    using Row = std::tuple<std::string, std::string, std::int64_t>;  // code, account, cents
    // Reads the 2026 rows of one opening table as (code, account, cents) triples. It defaults to
    // the department table bmqc. Because the result is a set, comparisons do not depend on row
    // order.
    std::set<Row> stored(const std::string& table = "bmqc", const std::string& column = "bmbm") {
        std::set<Row> out;
        Statement st = db().prepare("SELECT " + column + ", itembm, qcye FROM " + table +
                                    " WHERE kjnf = 2026");
        while (st.step()) out.insert({st.text(0), st.text(1), st.int64(2)});
        return out;
    }
    // Reads one money column of the account's 2026 accountcount row; a missing row is reported
    // with the account code.
    Money figure(const std::string& column, const std::string& code) {
        Statement st = db().prepare("SELECT " + column +
                                    " FROM accountcount WHERE kjnf = 2026 AND itembm = ?");
        st.bind(1, code);
        EXPECT_TRUE(st.step()) << code;
        return st.money(0);
    }
    // By default this loads the department split of 1122001 for 2026, the account that carries
    // every dimension.
    AuxOpeningSplit load(const std::string& account = "1122001",
                         Dimension d = Dimension::Department) {
        return loadAuxOpening(db(), d, account, 2026);
    }
    // Saves through the path that also writes the account's opening. It takes the set's info,
    // whose current year decides whether 2026 may still be written.
    Outcome confirm(const AuxOpeningSplit& split) {
        return saveAuxOpeningWithAccount(db(), set_->info, split);
    }
    // Gives the split's row codes in the order the split lists them.
    static std::vector<std::string> codesOf(const AuxOpeningSplit& s) {
        std::vector<std::string> out;
        for (const AuxOpeningRow& r : s.rows) out.push_back(r.code);
        return out;
    }
};

TEST_F(AuxOpeningsTest, AnEmptySplitListsEveryLeafWithZeroAndConfirmingStoresNothing) {
    // An opening typed before the split: the split now decides it.
    OpeningSet typed = OpeningSet::load(db(), set_->info, 2026);
    // 500 is typed on 1122001 before any split exists, to show that confirming the split overrides
    // it.
    ASSERT_TRUE(typed.setAmounts("1122001", yuan("500"), {}, {}).ok);
    ASSERT_TRUE(typed.save(false).ok);

    const AuxOpeningSplit split = load();
    ASSERT_FALSE(split.refusal) << *split.refusal;
    EXPECT_EQ(split.accountName, "1122001  应收账款/甲客户");
    // Only leaf codes are offered, in code order; 02 is left out because it has the children 0201
    // and 0202.
    EXPECT_EQ(codesOf(split), (std::vector<std::string>{"01", "0201", "0202"}));
    for (const AuxOpeningRow& r : split.rows) {
        EXPECT_TRUE(r.offered) << r.code;
        EXPECT_TRUE(r.balance.isZero()) << r.code;
    }
    // rows[1] is 0201, and its name comes from the department dictionary.
    EXPECT_EQ(split.rows[1].name, "一组");

    // Confirming an all-zero split stores no rows and replaces the typed 500 with zero, both on
    // the account and on its parent 1122.
    const Outcome done = confirm(split);
    ASSERT_TRUE(done.ok) << done.message;
    EXPECT_TRUE(split.total().isZero());
    EXPECT_TRUE(stored().empty());
    EXPECT_TRUE(figure("ncye", "1122001").isZero());
    EXPECT_TRUE(figure("ncye", "1122").isZero());
}

TEST_F(AuxOpeningsTest, ConfirmingStoresTheBalancesAndClearingOneDeletesItsRow) {
    AuxOpeningSplit split = load();
    // Negative balances are accepted, so a department can hold a credit share of a debit account.
    ASSERT_TRUE(split.setBalance("01", yuan("1200.50")).ok);
    ASSERT_TRUE(split.setBalance("0202", yuan("-200")).ok);
    ASSERT_TRUE(confirm(split).ok);
    // 1200.50 is stored as 120050 cents and -200 as -20000. Both rows carry the account code
    // 1122001.
    EXPECT_EQ(stored(), (std::set<Row>{{"01", "1122001", 120050}, {"0202", "1122001", -20000}}));

    // Reloading reads the stored balances back into the offered rows.
    split = load();
    EXPECT_EQ(split.find("01")->balance, yuan("1200.50"));
    // The total is 1200.50 + (-200) = 1000.50.
    EXPECT_EQ(split.total(), yuan("1000.50"));
    // Money() is zero. Setting it clears the balance.
    ASSERT_TRUE(split.setBalance("01", Money()).ok);
    ASSERT_TRUE(confirm(split).ok);
    // A cleared balance deletes its row instead of storing a zero.
    EXPECT_EQ(stored(), (std::set<Row>{{"0202", "1122001", -20000}}));
    // The account's ncye follows the remaining total, which is -200.
    EXPECT_EQ(figure("ncye", "1122001"), yuan("-200"));
}

TEST_F(AuxOpeningsTest, AStoredRowOfACodeNoLongerOfferedIsListedAndCounts) {
    // 02 got its children after its balance was entered; 09 left the
    // dictionary; 0201 was stored twice for the account by an older program.
    db().exec(
        "INSERT INTO bmqc(kjnf, bmbm, itembm, qcye) VALUES (2026, '02', '1122001', 30000), "
        "(2026, '09', '1122001', 700), (2026, '0201', '1122001', 100), "
        "(2026, '0201', '1122001', 200), (2026, '01', '1122002', 999), "
        "(2025, '01', '1122001', 888), (2026, '', '1122001', 5)");
    // The seeded rows include two that belong to 1122002 or to 2025, and a row with an empty code.
    // None of them appear in this split's rows.
    AuxOpeningSplit split = load();
    // Stored codes that are not offered (02 is now a parent, and 09 is gone from the dictionary)
    // are still listed, merged into code order.
    EXPECT_EQ(codesOf(split), (std::vector<std::string>{"01", "02", "0201", "0202", "09"}));
    const AuxOpeningRow* parent = split.find("02");
    ASSERT_NE(parent, nullptr);
    // The parent code is listed because it has a stored balance, but it is not offered.
    EXPECT_FALSE(parent->offered);
    EXPECT_EQ(parent->name, "销售部");
    // A code that is no longer in the dictionary is listed with an empty name.
    EXPECT_EQ(split.find("09")->name, "");
    // The two stored 0201 rows are summed: 100 + 200 cents gives 3.00.
    EXPECT_EQ(split.find("0201")->balance, yuan("3"));
    // 30000 + 700 + 300 cents gives 310.00. The 5 cents under the empty code, the 999 of 1122002
    // and the 888 of 2025 are not counted.
    EXPECT_EQ(split.total(), yuan("310"));

    // The listed parent row can still be changed; an unlisted code cannot.
    ASSERT_TRUE(split.setBalance("02", yuan("250")).ok);
    // A code that is neither offered nor listed is refused, and so is the empty code.
    EXPECT_EQ(split.setBalance("03", yuan("1")).message, kMsgAuxCodeNotOffered);
    EXPECT_EQ(split.setBalance("", yuan("1")).message, kMsgAuxCodeNotOffered);
    ASSERT_TRUE(confirm(split).ok);
    // After confirming, 02 holds 250.00, 09 keeps 700, and the duplicate 0201 rows become one row
    // of 300. The other account's row is untouched, and the 2026 row with an empty code is gone.
    EXPECT_EQ(stored(), (std::set<Row>{{"02", "1122001", 25000},
                                       {"09", "1122001", 700},
                                       {"0201", "1122001", 300},
                                       {"01", "1122002", 999}}));
    // 250 + 7 + 3 gives the account's ncye of 260.
    EXPECT_EQ(figure("ncye", "1122001"), yuan("260"));
}

TEST_F(AuxOpeningsTest, EachDimensionOffersItsLeafCodesAndProjectsAll) {
    // The same three codes go into the partner, statistics and project dictionaries; 0101 is the
    // child of 01 in both trees.
    addCodes("khbm", {{"01", "甲", 1, -1}, {"0101", "甲一", 2, 1}, {"02", "乙", 3, -1}});
    addCodes("tjbm", {{"01", "甲", 1, -1}, {"0101", "甲一", 2, 1}, {"02", "乙", 3, -1}});
    addCodes("xmbm", {{"01", "甲", 0, 0}, {"0101", "甲一", 0, 0}, {"02", "乙", 0, 0}});
    // The tree dimensions offer only the leaves 0101 and 02. Projects are flat, so all three codes
    // are offered.
    const std::vector<std::string> leaves{"0101", "02"}, all{"01", "0101", "02"};
    EXPECT_EQ(codesOf(load("1122001", Dimension::Partner)), leaves);
    EXPECT_EQ(codesOf(load("1122001", Dimension::Statistics)), leaves);
    EXPECT_EQ(codesOf(load("1122001", Dimension::Project)), all);

    // A partner split is written to khqc under its khbm column, and the department table stays
    // empty.
    AuxOpeningSplit split = load("1122001", Dimension::Partner);
    ASSERT_TRUE(split.setBalance("02", yuan("88")).ok);
    ASSERT_TRUE(confirm(split).ok);
    EXPECT_EQ(stored("khqc", "khbm"), (std::set<Row>{{"02", "1122001", 8800}}));
    EXPECT_TRUE(stored().empty());
}

TEST_F(AuxOpeningsTest, AnAccountThatCannotCarryTheSplitIsRefused) {
    // This clears the statistics flag on 1122001 only.
    db().exec("UPDATE iteminfo SET tjhs = 0 WHERE itembm = '1122001'");
    // 9999 does not exist and 1122 has children. 1122002 was never flagged for partners, 1122001
    // has just lost statistics, and 1001 was not flagged for projects or departments by SetUp.
    const struct {
        const char* account;
        Dimension dimension;
        std::string message;
    } cases[] = {
        {"9999", Dimension::Department, kMsgNoSuchAccount},
        {"1122", Dimension::Department, kMsgParentAccount},
        {"1122002", Dimension::Partner, "该科目不核算往来单位!"},
        {"1122001", Dimension::Statistics, "该科目不核算统计!"},
        {"1001", Dimension::Project, "该科目不核算项目!"},
        {"1001", Dimension::Department, "该科目不核算部门!"},
    };
    for (const auto& c : cases) {
        const AuxOpeningSplit split = load(c.account, c.dimension);
        // A refused split has no rows, and confirming it returns the same refusal.
        ASSERT_TRUE(split.refusal) << c.account;
        EXPECT_EQ(*split.refusal, c.message) << c.account;
        EXPECT_TRUE(split.rows.empty());
        EXPECT_EQ(confirm(split).message, c.message) << c.account;
    }

    // Loaded while it could, saved after it got a child account.
    AuxOpeningSplit split = load();
    ASSERT_TRUE(split.setBalance("01", yuan("5")).ok);
    // Renaming 1122002 to 112200101 gives 1122001 a child by code prefix. Confirming checks the
    // account again at save time, not only when the split was loaded.
    db().exec("UPDATE iteminfo SET itembm = '112200101' WHERE itembm = '1122002'");
    EXPECT_EQ(confirm(split).message, kMsgParentAccount);
    EXPECT_TRUE(stored().empty());
}

TEST_F(AuxOpeningsTest, TheTotalBecomesTheOpeningOfTheAccountAndItsAncestors) {
    // A typed opening on the sibling and accumulated figures on the account stay.
    OpeningSet typed = OpeningSet::load(db(), set_->info, 2026);
    // 100 is typed on the sibling 1122002; it must survive and must reach the parent.
    ASSERT_TRUE(typed.setAmounts("1122002", yuan("100"), {}, {}).ok);
    ASSERT_TRUE(typed.save(false).ok);
    // 700 is the raw cents value, so figure() reads it as 7.
    db().exec("UPDATE accountcount SET ljjf = 700 WHERE kjnf = 2026 AND itembm = '1122001'");

    AuxOpeningSplit split = load();
    ASSERT_TRUE(split.setBalance("01", yuan("1000")).ok);
    ASSERT_TRUE(split.setBalance("0201", yuan("234.56")).ok);
    ASSERT_TRUE(confirm(split).ok);
    // 1000 + 234.56 gives 1234.56.
    EXPECT_EQ(figure("ncye", "1122001"), yuan("1234.56"));
    // The split changes only ncye; the account's ljjf of 7 is left as it was.
    EXPECT_EQ(figure("ljjf", "1122001"), yuan("7"));
    // The parent's ncye becomes 1234.56 from this account plus 100 from the sibling, which is
    // 1334.56.
    EXPECT_EQ(figure("ncye", "1122"), yuan("1334.56"));
    EXPECT_EQ(figure("ljjf", "1122"), yuan("7"));
    // The opening that OpeningSet loads for 1122 adds the ljjf to the ncye: 1334.56 + 7 gives
    // 1341.56.
    EXPECT_EQ(OpeningSet::load(db(), set_->info, 2026).find("1122")->opening, yuan("1341.56"));
}

TEST_F(AuxOpeningsTest, NothingIsWrittenWhenTheOpeningCannotTakeTheTotal) {
    AuxOpeningSplit split = load();
    ASSERT_TRUE(split.setBalance("01", yuan("10")).ok);

    // The account's row of the year is missing: the split is not kept either.
    db().exec("DELETE FROM accountcount WHERE itembm = '1122001'");
    EXPECT_EQ(confirm(split).message, kMsgNoSuchAccount);
    EXPECT_TRUE(stored().empty());
    // The year row is restored so that the later refusals come from the lock and the year, not
    // from this missing row.
    db().exec("INSERT INTO accountcount(kjnf, itembm) VALUES (2026, '1122001')");

    // Once the opening is marked started, both save functions refuse.
    setOpeningStarted(db(), 2026, true);
    EXPECT_EQ(confirm(split).message, kMsgOpeningLocked);
    EXPECT_EQ(saveAuxOpening(db(), set_->info, split).message, kMsgOpeningLocked);
    setOpeningStarted(db(), 2026, false);
    AccountSetInfo later = set_->info;
    // When the set's current year is 2027, the 2026 split can no longer be written.
    later.currentYear = 2027;
    EXPECT_EQ(saveAuxOpening(db(), later, split).message, kMsgYearReadOnly);

    // Each balance fits; their total does not.
    const Money most = Money::fromCents(kMaxOpeningCents);
    // A single balance above kMaxOpeningCents is refused as soon as it is set.
    EXPECT_EQ(split.setBalance("01", most + Money::fromCents(1)).message, kMsgAmountTooLarge);
    ASSERT_TRUE(split.setBalance("01", most).ok);
    // Two balances at the maximum each pass setBalance, but their sum does not fit. Confirming
    // refuses it and writes nothing.
    ASSERT_TRUE(split.setBalance("0201", most).ok);
    EXPECT_EQ(confirm(split).message, kMsgAmountTooLarge);
    EXPECT_TRUE(stored().empty());
    EXPECT_TRUE(figure("ncye", "1122001").isZero());
}

TEST(AuxAmount, TypedBalancesAreReadExactly) {
    const struct {
        const char* text;
        bool ok;
        std::string result;  // the amount, or the message
    } cases[] = {
        {"", true, "0.00"},
        {"  ", true, "0.00"},
        {"1,234.5", true, "1234.50"},
        {"-0.01", true, "-0.01"},
        {" 12 ", true, "12.00"},
        {"1.005", false, kMsgAuxAmountDecimals},
        {"1.000", false, kMsgAuxAmountDecimals},
        {"12a", false, kMsgAuxAmountInvalid},
        {"1,50", false, kMsgAuxAmountInvalid},
        {"10000000000000", false, kMsgAmountTooLarge},
    };
    for (const auto& c : cases) {
        // The amount starts at 99, so each case that succeeds proves that readAuxAmount overwrote
        // it.
        Money amount = yuan("99");
        const Outcome r = readAuxAmount(c.text, amount);
        EXPECT_EQ(r.ok, c.ok) << c.text;
        // A case that succeeds compares the formatted amount; a case that fails compares the
        // message. Blank text reads as zero, and commas are accepted in "1,234.5" but not in
        // "1,50". Three decimals are refused even when the extra digit is 0.
        EXPECT_EQ(c.ok ? amount.toString() : r.message, c.result) << c.text;
    }
}

}  // namespace
}  // namespace chenglan
