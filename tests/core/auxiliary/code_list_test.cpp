// The dictionary reader's leaf flags and the flagged accounts of a dimension.

#include <gtest/gtest.h>

#include "core/auxiliary/code_list.h"
#include "core/ledgerdb/database.h"
#include "core/shell/temp_home.h"

namespace chenglan::testing {
namespace {

// Every test runs on a temporary home with an account set and its empty dictionaries.
class CodeListTest : public TempHomeWithSet {};

TEST_F(CodeListTest, TreeCodesInCodeOrderKnowTheirLeaves) {
    // Inserted out of order; "0102" is a leaf although "01020" would not be a child.
    for (auto [code, id, parent] : {std::tuple{"02", 4, -1}, std::tuple{"0101", 2, 1},
                                    std::tuple{"01", 1, -1}, std::tuple{"0102", 3, 1}})
        db().execute("INSERT INTO khbm (khbm, khmc, id, parent) VALUES (?, ?, ?, ?)", code,
                     std::string("单位") + code, id, parent);
    // The codes were inserted out of order and come back in code order.
    const auto codes = loadAuxCodes(db(), Dimension::Partner);
    ASSERT_EQ(codes.size(), 4u);
    std::vector<std::tuple<std::string, bool, int>> seen;
    for (const AuxCode& c : codes) seen.emplace_back(c.code, c.leaf, c.parent);
    // Only 01 is not a leaf, because 0101 and 0102 start with it. Each parent value is the stored
    // id of the parent, or -1.
    EXPECT_EQ(seen,
              (std::vector<std::tuple<std::string, bool, int>>{
                  {"01", false, -1}, {"0101", true, 1}, {"0102", true, 1}, {"02", true, -1}}));
    // The name is read from the khmc column.
    EXPECT_EQ(codes[1].name, "单位0101");
}

TEST_F(CodeListTest, ProjectsAreFlatAndAlwaysLeaves) {
    // The project 'P' is stored with a NULL name.
    db().execute("INSERT INTO xmbm (xmbm, xmmc) VALUES ('P1', '甲'), ('P', NULL)");
    const auto codes = loadAuxCodes(db(), Dimension::Project);
    ASSERT_EQ(codes.size(), 2u);
    // "P" sorts before "P1".
    EXPECT_EQ(codes[0].code, "P");
    EXPECT_TRUE(codes[0].leaf);  // "P1" is another project, not a child
    // A NULL name is read as the empty string.
    EXPECT_EQ(codes[0].name, "");
}

TEST_F(CodeListTest, FlaggedAccountsTellDetailAndSide) {
    // All partner flags are cleared first, so that exactly the two accounts named next are
    // returned.
    db().exec("UPDATE iteminfo SET khhs = 0");
    db().exec("UPDATE iteminfo SET khhs = 1 WHERE itembm IN ('1122', '2202')");
    const auto accounts = accountsFlagged(db(), Dimension::Partner);
    ASSERT_EQ(accounts.size(), 2u);
    EXPECT_EQ(accounts[0].code, "1122");
    // 1122 is a debit-side account and 2202 is a credit-side one, as the set's accounts define
    // them.
    EXPECT_TRUE(accounts[0].debitSide);
    EXPECT_EQ(accounts[1].code, "2202");
    EXPECT_FALSE(accounts[1].debitSide);
    // LIKE '1122_%' needs at least one more character, so it counts only longer codes; detail is
    // expected exactly when there are none.
    const bool hasChildren =
        db().queryInt("SELECT count(*) FROM iteminfo WHERE itembm LIKE '1122_%'").value_or(0) > 0;
    EXPECT_EQ(accounts[0].detail, !hasChildren);
}

TEST(Dimension, KeysAndMatchingRules) {
    // Dimensions are looked up by short keys such as "stat"; a table name such as "bmbm" is not a
    // key.
    EXPECT_EQ(dimensionByKey("stat"), Dimension::Statistics);
    EXPECT_FALSE(dimensionByKey("bmbm").has_value());
    const DimensionInfo& dept = dimensionInfo(Dimension::Department);
    // A department code matches a filter code it starts with, and never the reverse.
    EXPECT_TRUE(dimensionCodeMatches(dept, "0102", "01"));
    EXPECT_FALSE(dimensionCodeMatches(dept, "01", "0102"));
    const DimensionInfo& project = dimensionInfo(Dimension::Project);
    // Project codes match only when they are equal, so "P" does not cover "P1".
    EXPECT_FALSE(dimensionCodeMatches(project, "P1", "P"));
    EXPECT_TRUE(dimensionCodeMatches(project, "P1", "P1"));
}

}  // namespace
}  // namespace chenglan::testing
