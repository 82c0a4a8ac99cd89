// Account-set creation, listing, opening and deletion on real files.

#include <gtest/gtest.h>

#include <fstream>

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/period_status.h"
#include "core/shell/ini_file.h"
#include "core/shell/standard_chart.h"
#include "temp_home.h"

namespace chenglan {
namespace {

using Sets = testing::TempHome;

std::string firstBytes(const std::filesystem::path& file, std::size_t n) {
    std::ifstream in(file, std::ios::binary);
    std::string s(n, '\0');
    in.read(s.data(), static_cast<std::streamsize>(n));
    return s;
}

TEST_F(Sets, CreatingTwiceGivesX001AndX002WithEncryptedFilesAndYearRows) {
    EXPECT_EQ(createSet("甲公司", 2026, 4), "X001");
    EXPECT_EQ(createSet("乙公司", 2025, 12), "X002");
    AccountSets sets(home());
    auto list = sets.list();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].code, "X001");
    EXPECT_EQ(list[1].name, "乙公司");

    for (const char* code : {"X001", "X002"}) {
        // A plain SQLite reader sees no header: the file is encrypted.
        EXPECT_NE(firstBytes(home().accountSetFile(code), 16), std::string("SQLite format 3\0", 16));
        // The wrong key does not open it.
        EXPECT_THROW(Database::open(home().accountSetFile(code), DbKey::fromPassphrase("wrong")),
                     DbError);
    }

    OpenedAccountSet x1 = openSet("X001");
    const auto accounts = x1.db.queryInt("SELECT count(*) FROM iteminfo").value_or(0);
    EXPECT_EQ(accounts, static_cast<std::int64_t>(standardChart2013().size()));
    // One accountcount row per account, for the start year only.
    EXPECT_EQ(x1.db.queryInt("SELECT count(*) FROM accountcount WHERE kjnf = 2026"), accounts);
    EXPECT_EQ(x1.db.queryInt("SELECT count(*) FROM accountcount WHERE kjnf <> 2026"), 0);
    EXPECT_EQ(x1.db.queryInt("SELECT count(DISTINCT itembm) FROM accountcount"), accounts);
    EXPECT_EQ(readLayoutVersion(x1.db), 5);
    // The start month is open; only that month has a status row.
    EXPECT_EQ(x1.db.queryInt("SELECT count(*) FROM ylTable WHERE yl7 = 1"), 1);
    EXPECT_EQ(x1.db.queryInt("SELECT yl5 FROM ylTable WHERE yl7 = 1 AND yl1 = '2026' AND yl2 = '4'"),
              0);
    EXPECT_EQ(x1.info.startYear, 2026);
    EXPECT_EQ(x1.info.startMonth, 4);
    EXPECT_EQ(x1.info.currentMonth, 4);
    EXPECT_EQ(x1.info.standardType, "1");
}

TEST_F(Sets, CreationOptionsReachZtxx) {
    AccountSets sets(home());
    CreateRequest req;
    req.name = "Options";
    req.year = 2026;
    req.month = 7;
    req.segments = {4, 3, 2, 3, 1, 2};
    req.sameReviewerAllowed = false;  // the template holds 1
    req.editOthersAllowed = true;
    req.postUnreviewedAllowed = true;
    ASSERT_TRUE(sets.create(req).outcome.ok);
    OpenedAccountSet s = openSet("X001");
    EXPECT_FALSE(s.info.sameReviewerAllowed);
    EXPECT_TRUE(s.info.editOthersAllowed);
    EXPECT_TRUE(s.info.postUnreviewedAllowed);
    EXPECT_EQ(s.info.segments, (std::array<int, 6>{4, 3, 2, 3, 1, 2}));
}

TEST_F(Sets, CreationRefusals) {
    createSet("Alpha");
    struct Case {
        std::string name;
        int year, month;
        std::array<int, 6> segments;
        std::string message;
    };
    const Case cases[] = {
        {"", 2026, 1, {4, 3, 2, 2, 2, 2}, "请输入帐套名称。   "},
        {"   ", 2026, 1, {4, 3, 2, 2, 2, 2}, "请输入帐套名称。   "},
        {"ALPHA", 2026, 1, {4, 3, 2, 2, 2, 2}, "帐套名称已经存在,请更改!"},
        {" alpha ", 2026, 1, {4, 3, 2, 2, 2, 2}, "帐套名称已经存在,请更改!"},
        {"Beta", 1990, 1, {4, 3, 2, 2, 2, 2}, kMsgYearTooEarly},
        {"Beta", 2026, 13, {4, 3, 2, 2, 2, 2}, "会计月份必须在1到12之间!"},
        {"Beta", 2026, 1, {5, 3, 2, 2, 2, 2}, "科目级长:一至三级为4、3、2,四至六级为1到3位!"},
        {"Beta", 2026, 1, {4, 3, 2, 2, 4, 2}, "科目级长:一至三级为4、3、2,四至六级为1到3位!"},
    };
    AccountSets sets(home());
    for (const auto& c : cases) {
        CreateRequest req;
        req.name = c.name;
        req.year = c.year;
        req.month = c.month;
        req.segments = c.segments;
        CreateResult r = sets.create(req);
        EXPECT_FALSE(r.outcome.ok) << c.name;
        EXPECT_EQ(r.outcome.message, c.message) << c.name;
    }
    EXPECT_EQ(sets.list().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(home().accountSetFile("X002")));
}

TEST_F(Sets, NamesWithQuotesAndCommentMarksAreStoredVerbatim) {
    const std::string name = "O'Brien \"50%\" -- 公司; DROP";
    EXPECT_EQ(createSet(name), "X001");
    EXPECT_EQ(AccountSets(home()).list().at(0).name, name);
    CreateRequest again;
    again.name = name;
    again.year = 2026;
    EXPECT_EQ(AccountSets(home()).create(again).outcome.message, "帐套名称已经存在,请更改!");
}

TEST_F(Sets, ListSkipsDeletedEntriesAndNumbersAreNeverReused) {
    createSet("A");
    createSet("B");
    createSet("C");
    AccountSets sets(home());
    ASSERT_TRUE(sets.remove("X002", "", [](const Question&) { return true; }).ok);
    auto list = sets.list();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].code, "X003");
    EXPECT_EQ(list[1].number, 3);
    EXPECT_EQ(sets.proposedCode(), "X004");
    EXPECT_EQ(createSet("D"), "X004");
    EXPECT_TRUE(std::filesystem::exists(home().dataFolder() / "X004.db"));
    EXPECT_EQ(IniFile::load(home().configFile()).get("zt4", "name"), "D");
}

TEST_F(Sets, DeletionNeedsYesAndTheAdministratorsPassword) {
    createSet("A");
    {
        OpenedAccountSet s = openSet("X001");
        s.db.execute("UPDATE czyxx SET mm = ? WHERE id = 1", std::string("x"));  // old clear text
    }
    AccountSets sets(home());
    bool asked = false;
    auto no = [&](const Question& q) {
        asked = true;
        EXPECT_EQ(q.text, "确实要删除吗?    ");
        EXPECT_FALSE(q.defaultYes);
        return false;
    };
    EXPECT_FALSE(sets.remove("X001", "x", no).ok);
    EXPECT_TRUE(asked);
    auto yes = [](const Question&) { return true; };
    // Opening re-hashes the clear-text password, so the right one still works.
    openSet("X001");
    EXPECT_EQ(sets.remove("X001", "wrong", yes).message, "请重新输入密码！   ");
    EXPECT_TRUE(std::filesystem::exists(home().accountSetFile("X001")));
    EXPECT_TRUE(sets.remove("X001", "x", yes).ok);
    EXPECT_FALSE(std::filesystem::exists(home().accountSetFile("X001")));
    EXPECT_TRUE(sets.list().empty());
}

TEST_F(Sets, OpeningRemembersCurrentAndRefusesBrokenSets) {
    createSet("A");
    createSet("B");
    AccountSets sets(home());
    EXPECT_TRUE(sets.currentCode().empty());
    openSet("X002");
    EXPECT_EQ(sets.currentCode(), "X002");

    EXPECT_EQ(sets.open("X999").outcome.message, "数据库连接失败！    ");
    std::filesystem::remove(home().accountSetFile("X001"));
    EXPECT_EQ(sets.open("X001").outcome.message, "数据库连接失败！    ");
    {
        std::ofstream junk(home().accountSetFile("X001"));
        junk << "not a database";
    }
    EXPECT_EQ(sets.open("X001").outcome.message, "数据库连接失败！    ");

    {
        OpenedAccountSet s = openSet("X002");
        s.db.exec("UPDATE ztxx SET kjnf = 1900");
    }
    OpenResult r = sets.open("X002");
    EXPECT_TRUE(r.fatal);
    EXPECT_EQ(r.outcome.message, "系统初始化信息失败,请重新登录系统!");
}

TEST_F(Sets, MissingTemplateIsRebuiltFromTheShippedChart) {
    createSet("A");
    ASSERT_TRUE(std::filesystem::remove(home().templateFile()));
    EXPECT_EQ(createSet("B"), "X002");
    EXPECT_TRUE(std::filesystem::exists(home().templateFile()));
    OpenedAccountSet s = openSet("X002");
    // Contra accounts are on the credit side; the administrator has no password.
    EXPECT_EQ(s.db.queryInt("SELECT jhd FROM iteminfo WHERE itembm = '1602'"), 0);
    EXPECT_EQ(s.db.queryInt("SELECT jhd FROM iteminfo WHERE itembm = '1702'"), 0);
    EXPECT_EQ(s.db.queryInt("SELECT count(*) FROM czyxx WHERE id = 1 AND name = '管理员' AND mm = ''"),
              1);
    // Parents link by node number; every non-top account has its parent in the chart.
    EXPECT_EQ(s.db.queryInt("SELECT count(*) FROM iteminfo c WHERE c.parent <> -1 AND NOT EXISTS "
                            "(SELECT 1 FROM iteminfo p WHERE p.id = c.parent AND "
                            "c.itembm LIKE p.itembm || '%')"),
              0);
}

TEST_F(Sets, AFileInTheWayIsNeverOverwritten) {
    std::filesystem::create_directories(home().dataFolder());
    {
        std::ofstream keep(home().accountSetFile("X001"));
        keep << "precious";
    }
    CreateRequest req;
    req.name = "A";
    req.year = 2026;
    EXPECT_EQ(AccountSets(home()).create(req).outcome.message, "建立帐套出现错误。   ");
    EXPECT_EQ(firstBytes(home().accountSetFile("X001"), 8), "precious");
    EXPECT_TRUE(AccountSets(home()).list().empty());
}

}  // namespace
}  // namespace chenglan
