// backup, restore and compact on the command line, in-process.

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/cli_fixture.h"
#include "core/shell/account_sets.h"
#include "core/shell/backup.h"
#include "core/shell/login.h"

namespace chenglan::cli {
namespace {

namespace fs = std::filesystem;

class BackupCliTest : public testing::CliTest {
  protected:
    void SetUp() override {
        CliTest::SetUp();
        format_.clear();
        date_ = "2026-01-10";
        ASSERT_EQ(createSet("A", 2026, 1).code, 0);
    }

    Database openSet() {
        ProgramHome home(home_);
        return Database::open(home.accountSetFile("X001"), AccountSets(home).key());
    }
    bool hasMarker(Database& db) {
        return db.queryInt("SELECT count(*) FROM yhmc WHERE yhmc = 'marker'").value_or(0) > 0;
    }
};

TEST_F(BackupCliTest, BackupRestoreAndCompactRoundTrip) {
    auto b = inSet({"backup"});
    ASSERT_EQ(b.code, 0) << b.err;
    const fs::path written = home_ / "bak" / proposedBackupName("X001", localToday());
    EXPECT_EQ(b.out, written.string() + "\n");
    EXPECT_NE(b.err.find("备份完成！"), std::string::npos);
    EXPECT_TRUE(fs::exists(written));

    auto again = inSet({"backup"});
    EXPECT_EQ(again.code, 1);
    EXPECT_NE(again.err.find("备份出错！"), std::string::npos);

    {
        Database db = openSet();
        db.exec("INSERT INTO yhmc(yhmc) VALUES ('marker')");
    }
    // Without --yes and without a terminal nothing is replaced.
    EXPECT_EQ(inSet({"restore", written.string()}).code, 1);
    EXPECT_EQ(inSet({"restore", written.string(), "--no"}).code, 1);
    {
        Database db = openSet();
        EXPECT_TRUE(hasMarker(db));
    }

    auto r = inSet({"restore", written.string(), "--yes"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "恢复完成！\n");
    {
        Database db = openSet();
        EXPECT_FALSE(hasMarker(db));
        Database old =
            Database::open(home_ / "data/X001.old", AccountSets(ProgramHome(home_)).key());
        EXPECT_TRUE(hasMarker(old));
    }

    auto c = inSet({"compact"});
    ASSERT_EQ(c.code, 0) << c.err;
    EXPECT_EQ(c.out, "瘦身成功\n");
}

TEST_F(BackupCliTest, ExplicitFileAndRefusals) {
    const fs::path file = home_ / "mine.bak";
    auto b = inSet({"backup", file.string()});
    ASSERT_EQ(b.code, 0) << b.err;
    EXPECT_EQ(b.out, file.string() + "\n");

    const fs::path junk = home_ / "junk.bak";
    std::ofstream(junk) << "not a database";
    auto r = inSet({"restore", junk.string(), "--yes"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("恢复出错！"), std::string::npos);
    EXPECT_FALSE(fs::exists(home_ / "data/X001.old"));

    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case usage[] = {
        {{"restore"}, "restore needs the backup file"},
        {{"backup", "a.bak", "b.bak"}, "at most one file"},
        {{"compact", "now"}, "compact takes no arguments"},
        {{"backup", "--force"}, "unknown option --force"},
    };
    for (const auto& c : usage) {
        auto u = inSet(c.args);
        EXPECT_EQ(u.code, 2) << c.err;
        EXPECT_NE(u.err.find(c.err), std::string::npos) << u.err;
    }
}

TEST_F(BackupCliTest, BackupAndRestoreNeedTheirRight) {
    {
        Database db = openSet();
        db.exec("INSERT INTO czyxx(id, name, mm) VALUES (2, '李四', '')");
    }
    const fs::path file = home_ / "x.bak";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"backup", file.string()},
          std::vector<std::string>{"restore", file.string(), "--yes"}}) {
        auto r = inSet(args, "李四");
        EXPECT_EQ(r.code, 1) << args[0];
        EXPECT_NE(r.err.find("您没有使用授权！"), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(file));
    auto c = inSet({"compact"}, "李四");
    EXPECT_EQ(c.code, 0) << c.err;
}

}  // namespace
}  // namespace chenglan::cli
