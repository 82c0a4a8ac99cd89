// backup, restore and compact on the command line, in-process.

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/cli_fixture.h"
#include "core/shell/account_sets.h"
#include "core/shell/backup.h"
#include "core/shell/key_change.h"
#include "core/shell/login.h"
#include "core/shell/settings.h"

namespace chenglan::cli {
namespace {

namespace fs = std::filesystem;
using testing::contains;

// Each test starts from one account set named A that opens in January 2026. The tests reach it as
// X001. An ASSERT in SetUp stops the test if the set cannot be created.
class BackupCliTest : public testing::CliTest {
  protected:
    void SetUp() override {
        CliTest::SetUp();
        // Resets the fixture's format and date fields before the set is created, so the commands
        // below run with the same format and date in every test.
        format_.clear();
        date_ = "2026-01-10";
        ASSERT_EQ(createSet("A", 2026, 1).code, 0);
    }

    // Opens the set's database file directly with the key kept by AccountSets, without going
    // through the CLI, so a test can plant or check rows. The callers keep each returned Database
    // inside a block so it goes out of scope before the next command touches the file.
    Database openSet() {
        ProgramHome home(home_);
        return Database::open(home.accountSetFile("X001"), AccountSets(home).key());
    }
    // An empty result from queryInt counts as 0, which reads as no marker.
    bool hasMarker(Database& db) {
        return db.queryInt("SELECT count(*) FROM yhmc WHERE yhmc = 'marker'").value_or(0) > 0;
    }
};

TEST_F(BackupCliTest, BackupRestoreAndCompactRoundTrip) {
    auto b = inSet({"backup"});
    ASSERT_EQ(b.code, 0) << b.err;
    // backup with no file argument writes into the bak folder under the home, using the proposed
    // name for X001 and today's local date. It prints that path on stdout and its success text on
    // stderr.
    const fs::path written = home_ / "bak" / proposedBackupName("X001", localToday());
    EXPECT_EQ(b.out, written.string() + "\n");
    EXPECT_NE(b.err.find("备份完成！"), std::string::npos);
    EXPECT_TRUE(fs::exists(written));

    // A second backup on the same day aims at the same proposed name and is refused with exit code
    // 1.
    auto again = inSet({"backup"});
    EXPECT_EQ(again.code, 1);
    EXPECT_NE(again.err.find("备份出错！"), std::string::npos);

    {
        // The marker row is added after the backup, so a restore that worked can be seen to remove
        // it.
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

    // After a confirmed restore the marker is gone from the live file. The file it replaced is
    // kept as data/X001.old, which still opens with the same key and still holds the marker.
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

    // compact runs on the restored set and prints its own success text.
    auto c = inSet({"compact"});
    ASSERT_EQ(c.code, 0) << c.err;
    EXPECT_EQ(c.out, "瘦身成功\n");
}

TEST_F(BackupCliTest, ExplicitFileAndRefusals) {
    // An explicit file argument replaces the proposed name, and that path is what gets printed.
    const fs::path file = home_ / "mine.bak";
    auto b = inSet({"backup", file.string()});
    ASSERT_EQ(b.code, 0) << b.err;
    EXPECT_EQ(b.out, file.string() + "\n");

    const fs::path junk = home_ / "junk.bak";
    // A plain text file stands in for a bad backup. The restore must give both the general error
    // and the reason. No X001.old may appear, so a rejected input never moves the current set
    // aside.
    std::ofstream(junk) << "not a database";
    auto r = inSet({"restore", junk.string(), "--yes"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("恢复出错！"), std::string::npos);
    EXPECT_NE(r.err.find("不是帐套文件"), std::string::npos) << r.err;  // and why
    EXPECT_FALSE(fs::exists(home_ / "data/X001.old"));

    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // Usage errors end with code 2, kept apart from the code 1 that the tests expect for refusals.
    // Each case is matched by a fragment of its English message.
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
        // The operator is inserted straight into czyxx with only id, name and an empty mm, so no
        // right is granted to him through the CLI.
        db.exec("INSERT INTO czyxx(id, name, mm) VALUES (2, '李四', '')");
    }
    const fs::path file = home_ / "x.bak";
    // Backup and restore are both refused with code 1 for this operator, and no backup file is
    // written.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"backup", file.string()},
          std::vector<std::string>{"restore", file.string(), "--yes"}}) {
        auto r = inSet(args, "李四");
        EXPECT_EQ(r.code, 1) << args[0];
        EXPECT_NE(r.err.find("您没有使用授权！"), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(file));
    // compact still succeeds for the same operator, so it is not gated by the right that backup
    // and restore need.
    auto c = inSet({"compact"}, "李四");
    EXPECT_EQ(c.code, 0) << c.err;
}

TEST_F(BackupCliTest, SetRestoreBringsBackASetThatNoLongerOpens) {
    const fs::path file = home_ / "good.bak";
    ASSERT_EQ(inSet({"backup", file.string()}).code, 0);
    {
        // Overwriting the first 4096 bytes with 0x11 spoils the file, so the following login must
        // fail with code 1.
        std::fstream f(home_ / "data/X001.db", std::ios::in | std::ios::out | std::ios::binary);
        f << std::string(4096, '\x11');
    }
    ASSERT_EQ(inSet({"login"}).code, 1);

    // set restore names the set itself and runs without --set, so it works even when the set will
    // not open. Without --yes it changes nothing, and no X001.damaged file is made.
    EXPECT_EQ(run({"set", "restore", "X001", file.string(), "--password", ""}).code, 1);
    EXPECT_FALSE(fs::exists(home_ / "data/X001.damaged"));
    const fs::path junk = home_ / "junk.bak";
    // 8192 bytes of 'j' are refused as not being an account set file, with both messages present.
    std::ofstream(junk) << std::string(8192, 'j');
    auto refused = run({"set", "restore", "X001", junk.string(), "--yes", "--password", ""});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(contains(refused.err, "恢复出错！") && contains(refused.err, "不是帐套文件"))
        << refused.err;

    // A confirmed restore moves the spoiled file aside as X001.damaged, names that file in its
    // output, and makes login work again.
    auto r = run({"set", "restore", "X001", file.string(), "--yes", "--password", ""});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "恢复完成！")) << r.out;
    EXPECT_TRUE(contains(r.out, "X001.damaged")) << r.out;
    EXPECT_TRUE(fs::exists(home_ / "data/X001.damaged"));
    EXPECT_EQ(inSet({"login"}).code, 0);

    // A missing backup file is a usage error (2), while --help succeeds.
    auto usage = run({"set", "restore", "X001"});
    EXPECT_EQ(usage.code, 2);
    EXPECT_EQ(run({"set", "restore", "--help"}).code, 0);
}

TEST_F(BackupCliTest, KeyChangeTakesTheNewKeyFromTheOptionOrTheTerminal) {
    const std::string key1 = "first own key", key2 = "second own key";
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> typed;  // the terminal's answers to the two prompts
        int code;
        std::string err;
    };
    // The first case expects an empty fragment, which contains always accepts; only its exit code
    // matters. The short key and the mismatched pair are refused with 1, and the unknown
    // subcommand with 2.
    const std::vector<Case> refusals{
        {{"key", "change", "--new-key", key1}, {}, 1, ""},  // no --yes, no terminal: No
        {{"key", "change", "--new-key", "short", "--yes"}, {}, 1, "至少要有 8 个字符"},
        {{"key", "change", "--yes"}, {"typed once", "typed twice"}, 1, "两次输入"},
        {{"key", "rotate"}, {}, 2, "key takes: change"},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.err);
        std::size_t asked = 0;
        Terminal t;
        // The administrator of X001 has no password.
        if (!c.typed.empty())
            t.readSecret = [&](const std::string& prompt) {
                return contains(prompt, "系统管理员") ? "" : c.typed.at(asked++);
            };
        auto r = run(c.args, t);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_TRUE(contains(r.err, c.err)) << r.err;
        // After every refusal the set must still open on its old key.
        EXPECT_EQ(inSet({"login"}).code, 0);  // still on the old key
    }

    auto byOption = run({"key", "change", "--new-key", key1, "--yes"});
    ASSERT_EQ(byOption.code, 0) << byOption.err;
    EXPECT_TRUE(contains(byOption.out, "密钥已更改")) << byOption.out;
    // The new key must not be echoed on either stream.
    EXPECT_FALSE(contains(byOption.out + byOption.err, key1));
    EXPECT_EQ(inSet({"login"}).code, 0);
    // Once the key has changed, the default key no longer opens the file and throws DbError.
    EXPECT_THROW(Database::open(home_ / "data/X001.db", DbKey::fromPassphrase(kDefaultDatabaseKey)),
                 DbError);

    Terminal t;
    // On the terminal route the key prompts get key2 and the confirmation is answered yes. The
    // open at the end throws, failing the test, unless the file now takes key2.
    t.readSecret = [&](const std::string& prompt) {
        return std::optional<std::string>(contains(prompt, "系统管理员") ? "" : key2);
    };
    t.askYesNo = [](const std::string&, bool) { return std::optional<bool>(true); };
    auto byTerminal = run({"key", "change"}, t);
    ASSERT_EQ(byTerminal.code, 0) << byTerminal.err;
    EXPECT_EQ(inSet({"login"}).code, 0);
    Database::open(home_ / "data/X001.db", DbKey::fromPassphrase(key2));
}

TEST_F(BackupCliTest, KeyChangeNeedsTheAdministratorOfEverySet) {
    ASSERT_EQ(createSet("B", 2026, 1).code, 0);
    // Gives X002's administrator the password b-adm, so the two sets need different administrator
    // passwords.
    const auto passwd = run({"--set", "X002", "--user", "管理员", "--date", "2026-01-05",
                             "operator", "passwd", "--old", "", "--new", "b-adm"});
    ASSERT_EQ(passwd.code, 0) << passwd.err;
    const std::string key = "a key of our own";
    // stillOld opens both files with the default key. It throws, failing the test, if either file
    // was rekeyed.
    auto stillOld = [&] {
        Database::open(home_ / "data/X001.db", DbKey::fromPassphrase(kDefaultDatabaseKey));
        Database::open(home_ / "data/X002.db", DbKey::fromPassphrase(kDefaultDatabaseKey));
    };
    // One password for all fits only one of the two sets.
    for (const char* password : {"", "b-adm", "wrong"}) {
        auto r = run({"key", "change", "--new-key", key, "--password", password, "--yes"});
        EXPECT_EQ(r.code, 1) << password;
        EXPECT_TRUE(contains(r.err, "系统管理员密码不对,不能更改密钥: 帐套 X00")) << r.err;
        stillOld();
    }
    // On the terminal each set's administrator is asked in turn.
    std::vector<std::string> prompts;
    Terminal t;
    // Every prompt is recorded, and X002's prompt is answered with b-adm. The check below needs
    // exactly one prompt per set, first X001 and then X002, each naming the set's code and name.
    t.readSecret = [&](const std::string& prompt) {
        prompts.push_back(prompt);
        return std::optional<std::string>(contains(prompt, "X002") ? "b-adm" : "");
    };
    auto r = run({"key", "change", "--new-key", key, "--yes"}, t);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(prompts, (std::vector<std::string>{"帐套 X001 A 的系统管理员密码: ",
                                                 "帐套 X002 B 的系统管理员密码: "}));
    Database::open(home_ / "data/X002.db", DbKey::fromPassphrase(key));
}

TEST_F(BackupCliTest, AnInterruptedKeyChangeIsCompletedByTheNextCommand) {
    struct Killed {};
    ASSERT_EQ(createSet("B", 2026, 1).code, 0);
    // The hook throws right after the first FileSwapped step. That leaves one file on the new key
    // and the others still on the old one.
    auto killAfterFirstSwap = [](KeyChangeStep step, const fs::path&) {
        if (step == KeyChangeStep::FileSwapped) throw Killed{};
    };
    EXPECT_THROW(changeDatabaseKey(ProgramHome(home_), "a key of our own", {}, killAfterFirstSwap),
                 Killed);
    // The next ordinary command finishes the change. Every file listed below, data/test2.db
    // included, must then open with the new key.
    auto r = inSet({"login"});
    ASSERT_EQ(r.code, 0) << r.err;
    for (const char* file : {"data/X001.db", "data/X002.db", "data/test2.db"})
        Database::open(home_ / file, DbKey::fromPassphrase("a key of our own"));
}

}  // namespace
}  // namespace chenglan::cli
