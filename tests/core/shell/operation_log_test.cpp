// The operation log writer and its automatic clean-up.

#include <gtest/gtest.h>

#include "core/ledgerdb/database.h"
#include "core/shell/operation_log.h"
#include "temp_home.h"

namespace chenglan {
namespace {

using OperationLog = testing::TempHome;

// An empty title writes nothing and returns false. The new id is the largest id plus one: once the
// only row is set to 41, the next row gets 42. The quote, percent sign, dashes and double quotes
// in the title are stored unchanged.
TEST_F(OperationLog, IdsFollowTheLargestAndTitlesStayVerbatim) {
    createSet("A");
    OpenedAccountSet s = openSet("X001");
    EXPECT_FALSE(appendOperationLog(s.db, "管理员", ""));  // empty titles are not written
    ASSERT_TRUE(appendOperationLog(s.db, "管理员", "first"));
    s.db.exec("UPDATE sjlog SET id = 41");
    const std::string tricky = "it's 100% -- \"quoted\"";
    ASSERT_TRUE(appendOperationLog(s.db, "O'Neil", tricky));
    auto entries = listOperationLog(s.db);
    ASSERT_EQ(entries.size(), 2u);
    auto it = std::find_if(entries.begin(), entries.end(), [](auto& e) { return e.id == 42; });
    ASSERT_NE(it, entries.end());
    EXPECT_EQ(it->title, tricky);
    EXPECT_EQ(it->operatorName, "O'Neil");
    EXPECT_EQ(it->time.size(), 16u);  // yyyy-mm-dd hh:mm
}

// The title is 70 three-byte characters. The cut keeps 60 characters, that is 180 bytes, so no
// character is split.
TEST_F(OperationLog, TitlesAreCutToSixtyCharactersNotBytes) {
    createSet("A");
    OpenedAccountSet s = openSet("X001");
    std::string longTitle;
    for (int i = 0; i < 70; ++i) longTitle += "账";
    ASSERT_TRUE(appendOperationLog(s.db, "x", longTitle));
    EXPECT_EQ(listOperationLog(s.db).at(0).title, longTitle.substr(0, 60 * 3));
}

// At 60000 rows nothing is removed and the result is empty. At 60001 rows the ids below 30001 are
// deleted and the cut-off id 30001 is returned. The ids 30001 to 60001 remain, and a report entry
// is added with id 60002.
TEST_F(OperationLog, CleanUpKeepsTheNewestThirtyThousandAndOne) {
    createSet("A");
    OpenedAccountSet s = openSet("X001");
    // Replaces the table with n rows inside one transaction. The statement is reset before each
    // bind so it can be reused.
    auto fill = [&](int n) {
        s.db.exec("DELETE FROM sjlog");
        Transaction tx(s.db);
        Statement ins = s.db.prepare("INSERT INTO sjlog(id, czy, title, rq) VALUES (?, 'x', 't', "
                                     "'2026-01-01 00:00')");
        for (int id = 1; id <= n; ++id) {
            ins.reset();
            ins.bind(1, id).run();
        }
        tx.commit();
    };
    fill(60000);
    EXPECT_FALSE(cleanOperationLog(s.db, "管理员"));
    EXPECT_EQ(s.db.queryInt("SELECT count(*) FROM sjlog"), 60000);

    fill(60001);
    auto m = cleanOperationLog(s.db, "管理员");
    ASSERT_TRUE(m);
    EXPECT_EQ(*m, 30001);
    // ids 30001..60001 stay, plus the entry that reports the clean-up.
    EXPECT_EQ(s.db.queryInt("SELECT min(id) FROM sjlog"), 30001);
    EXPECT_EQ(s.db.queryInt("SELECT count(*) FROM sjlog"), 30002);
    EXPECT_EQ(s.db.queryInt("SELECT count(*) FROM sjlog WHERE id = 60002 AND "
                            "title = '日志清理,删除ID小于30001的记录'"),
              1);
}

}  // namespace
}  // namespace chenglan
