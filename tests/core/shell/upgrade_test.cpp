// Upgrading account-set files of older layouts: renumbered accounts, added
// tables and columns, statements that fail, and a step cut off half-way.

#include "core/shell/upgrade.h"

#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/period_status.h"
#include "core/ledgerdb/schema.h"

namespace chenglan {
namespace {

struct Node {
    std::string code;
    int id, parent, cls;
};

// One account of each kind the renumbering tells apart.
const std::vector<Node> kChart = {
    {"1001", 1, -1, 1},   {"100101", 2, 1, 1},  // class 1 stays
    {"2001", 3, -1, 2},   {"200101", 5, 3, 2},  // level 1 keeps parent -1
    {"3001", 7, -1, 3},   {"300101", 8, 7, 3}, {"4001", 9, -1, 4},
    {"400101", 11, 9, 4}, {"5001", 12, -1, 5}, {"500101", 13, 12, 5},
};

// (id, parent) by account code.
using Ids = std::map<std::string, std::pair<int, int>>;

Ids idsOf(Database& db) {
    Ids out;
    Statement st = db.prepare("SELECT itembm, id, parent FROM iteminfo");
    while (st.step()) out[st.text(0)] = {st.integer(1), st.integer(2)};
    return out;
}

Ids chartIdsAfterUpgrade() {
    Ids out;
    for (const auto& n : kChart) {
        const int shift = n.cls == 1 ? 0 : (n.cls - 1) * 1000;
        out[n.code] = {n.id + shift, n.parent == -1 ? -1 : n.parent + shift};
    }
    return out;
}

std::vector<std::string> columnNames(Database& db, const std::string& table) {
    std::vector<std::string> out;
    Statement st = db.prepare("SELECT name FROM pragma_table_info(?) ORDER BY cid");
    st.bind(1, table);
    while (st.step()) out.push_back(st.text(0));
    return out;
}

// Every table with its columns (name, type, default) and every index, as text.
std::map<std::string, std::string> layoutOf(Database& db) {
    std::map<std::string, std::string> out;
    Statement tables = db.prepare(
        "SELECT name, type FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY name");
    while (tables.step()) {
        const std::string name = tables.text(0);
        std::string desc = tables.text(1) + ":";
        if (tables.text(1) == "table") {
            Statement cols =
                db.prepare("SELECT name, type, dflt_value FROM pragma_table_info(?) ORDER BY cid");
            cols.bind(1, name);
            while (cols.step())
                desc += " " + cols.text(0) + " " + cols.text(1) + " [" + cols.text(2) + "]";
        }
        out[name] = desc;
    }
    return out;
}

class UpgradeDatabase : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::temp_directory_path() /
                  ("chenglan-upgrade-" + std::to_string(::getpid()) + "-" + info->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    Database open(const std::string& name = "set.db") {
        return Database::open(folder_ / name, DbKey::fromPassphrase("test-key"),
                              Database::Mode::CreateIfMissing);
    }

    // A file of the given layout holding kChart.
    Database createOld(int version, const std::string& name = "set.db") {
        Database db = open(name);
        createSchema(db, version);
        for (const auto& n : kChart)
            db.execute(
                "INSERT INTO iteminfo(itembm, itemmc, id, parent, zl, kmjc) "
                "VALUES (?, 'x', ?, ?, ?, ?)",
                n.code, n.id, n.parent, n.cls, n.parent == -1 ? 1 : 2);
        return db;
    }

    std::filesystem::path folder_;
};

TEST_F(UpgradeDatabase, LeavesACurrentFileAlone) {
    Database db = createOld(kCurrentLayoutVersion);
    const Ids before = idsOf(db);
    const auto layout = layoutOf(db);

    EXPECT_EQ(upgradeDatabase(db), kCurrentLayoutVersion);
    EXPECT_EQ(idsOf(db), before);
    EXPECT_EQ(readLayoutVersion(db), kCurrentLayoutVersion);
    EXPECT_EQ(layoutOf(db), layout);
}

TEST_F(UpgradeDatabase, VersionTwoRenumbersClassesTwoToFiveAndAddsTheReportTable) {
    {
        Database db = createOld(2);
        ASSERT_FALSE(db.tableExists("tReportTmp"));

        EXPECT_EQ(upgradeDatabase(db), 2);
        EXPECT_EQ(idsOf(db), chartIdsAfterUpgrade());
        EXPECT_EQ(idsOf(db).at("200101"), std::make_pair(1005, 1003));
        EXPECT_EQ(idsOf(db).at("2001"), std::make_pair(1003, -1));
        EXPECT_TRUE(db.tableExists("tReportTmp"));
        EXPECT_EQ(readLayoutVersion(db), 5);
    }
    // The next opening finds version 5 and must not shift the numbers again.
    Database again = open();
    EXPECT_EQ(upgradeDatabase(again), 5);
    EXPECT_EQ(idsOf(again), chartIdsAfterUpgrade());
}

TEST_F(UpgradeDatabase, FileWithoutMarksTableGetsEveryStep) {
    Database db = createOld(-1);
    ASSERT_FALSE(db.tableExists("ylTable"));
    ASSERT_FALSE(db.columnExists("iteminfo", "khhs"));

    EXPECT_EQ(upgradeDatabase(db), -1);
    EXPECT_EQ(readLayoutVersion(db), 5);
    for (const char* table : {"ylTable", "khbm", "tjbm", "khqc", "tjqc", "t_szzjy", "tReportTmp"})
        EXPECT_TRUE(db.tableExists(table)) << table;
    for (const auto& [table, column] : {std::pair{"account", "khbm"},
                                        {"account", "tjbm"},
                                        {"iteminfo", "khhs"},
                                        {"iteminfo", "tjhs"}})
        EXPECT_TRUE(db.columnExists(table, column)) << table << "." << column;
    EXPECT_EQ(db.queryInt("SELECT COUNT(*) FROM ylTable WHERE yl7 = 999"), 1);
    // Rows that were there before the columns came read as "no partner/statistics accounting".
    EXPECT_EQ(db.queryInt("SELECT COUNT(*) FROM iteminfo WHERE khhs IS NOT 0 OR tjhs IS NOT 0"), 0);
    EXPECT_EQ(idsOf(db), chartIdsAfterUpgrade());
}

TEST_F(UpgradeDatabase, StatementThatFailsIsSkippedAndTheRestStillRuns) {
    Database db = createOld(0);
    // A partner table from an earlier, half-finished attempt; its rows must survive.
    db.exec(createTableSql(tableDef("khbm")));
    db.exec("INSERT INTO khbm(khbm, khmc, id, parent) VALUES ('001', 'kept', 1, -1)");

    EXPECT_EQ(upgradeDatabase(db), 0);
    EXPECT_EQ(readLayoutVersion(db), 5);
    EXPECT_EQ(db.queryInt("SELECT COUNT(*) FROM khbm WHERE khmc = 'kept'"), 1);
    for (const char* table : {"tjbm", "khqc", "tjqc", "t_szzjy", "tReportTmp"})
        EXPECT_TRUE(db.tableExists(table)) << table;
    EXPECT_TRUE(db.columnExists("account", "tjbm"));
    EXPECT_TRUE(db.columnExists("iteminfo", "tjhs"));
    EXPECT_EQ(idsOf(db), chartIdsAfterUpgrade());
}

// The import between account sets copies these tables by column position, so
// an upgraded file must match a new one column for column; the rest of the
// layout (types, defaults, indexes) is compared too.
TEST_F(UpgradeDatabase, EveryOldLayoutEndsLikeANewFile) {
    Database fresh = open("fresh.db");
    createSchema(fresh);
    const auto expected = layoutOf(fresh);
    const auto itemColumns = columnNames(fresh, "iteminfo");
    const auto accountColumns = columnNames(fresh, "account");
    ASSERT_EQ(itemColumns.back(), "tjhs");
    ASSERT_EQ(accountColumns.back(), "tjbm");

    for (int version = -1; version < kCurrentLayoutVersion; ++version) {
        SCOPED_TRACE("from version " + std::to_string(version));
        Database db = createOld(version, "v" + std::to_string(version + 1) + ".db");
        upgradeDatabase(db);
        EXPECT_EQ(columnNames(db, "iteminfo"), itemColumns);
        EXPECT_EQ(columnNames(db, "account"), accountColumns);
        EXPECT_EQ(layoutOf(db), expected);
    }
}

// A step cut off half-way (the program killed in the middle of the class-4
// renumbering) must leave no part of it behind, or the next opening would
// shift classes 2 and 3 a second time.
using UpgradeDeathTest = UpgradeDatabase;

TEST_F(UpgradeDeathTest, StepCutOffHalfWayRunsWholeOnTheNextOpening) {
    GTEST_FLAG_SET(death_test_style, "fast");  // the child must work on this very file
    createOld(2).close();

    EXPECT_EXIT(
        {
            Database db = open();
            sqlite3_create_function_v2(
                db.handle(), "die_now", 0, SQLITE_UTF8, nullptr,
                [](sqlite3_context*, int, sqlite3_value**) { std::_Exit(7); }, nullptr, nullptr,
                nullptr);
            // TEMP: the trigger lives in this connection only, never in the file.
            db.exec(
                "CREATE TEMP TRIGGER cut_off AFTER UPDATE OF id ON iteminfo "
                "WHEN NEW.zl = 4 BEGIN SELECT die_now(); END");
            upgradeDatabase(db);
        },
        ::testing::ExitedWithCode(7), "");

    Database db = open();
    EXPECT_EQ(readLayoutVersion(db), 2);
    EXPECT_EQ(upgradeDatabase(db), 2);
    EXPECT_EQ(idsOf(db), chartIdsAfterUpgrade());
    EXPECT_EQ(readLayoutVersion(db), 5);
}

}  // namespace
}  // namespace chenglan
