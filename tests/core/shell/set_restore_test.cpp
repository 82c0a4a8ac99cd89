// Restoring an account set that no longer opens, from the account-set list.

#include "core/shell/set_restore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/shell/backup.h"
#include "core/shell/operation_log.h"
#include "core/shell/password.h"
#include "core/shell/temp_home.h"

namespace chenglan {
namespace {

namespace fs = std::filesystem;

// The file is read as raw bytes in binary mode, so the damaged file can be compared byte for byte.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SetRestoreTest : public testing::TempHomeWithSet {
  protected:
    // The backup holds a marker row and an administrator password of "secret". The open set is
    // dropped before its first 4096 bytes are overwritten with filler and a stale journal is
    // written beside it.
    void SetUp() override {
        TempHomeWithSet::SetUp();
        good_ = folder_ / "good.bak";
        db().execute("INSERT INTO yhmc(yhmc) VALUES ('saved')");
        db().execute("UPDATE czyxx SET mm = ? WHERE id = 1", hashPassword("secret"));
        BackupScope scope{home(), code_, AccountSets(home()).key(), "管理员", {}};
        ASSERT_TRUE(backupAccountSet(db(), scope, good_).ok);
        // The open set is dropped before its file is overwritten below.
        set_.reset();
        // The set's file is damaged beyond opening, with a stale journal beside it.
        std::fstream f(setFile(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(0);
        f << std::string(4096, '\x11');
        f.close();
        std::ofstream(journal()) << std::string(512, '\x22');
        damagedBytes_ = readBytes(setFile());
    }

    // Leftover files the restore must not leave at the set's path: a .part file and the -journal
    // file.
    fs::path partFileOfSet() const { return setFile().string() + ".part"; }
    fs::path setFile() const { return home().accountSetFile(code_); }
    fs::path journal() const { return setFile().string() + "-journal"; }
    // Each call starts with an empty question list, checks that every question defaults to No,
    // answers with the given value and collects reported errors in errors_.
    Outcome restore(const fs::path& source, const std::string& password, bool answer) {
        questions_.clear();
        return restoreUnopenableAccountSet(
            AccountSets(home()), code_, source, password,
            [&](const Question& q) {
                questions_.push_back(q.text);
                EXPECT_FALSE(q.defaultYes);
                return answer;
            },
            [&](const std::string& t) { errors_.push_back(t); });
    }

    fs::path good_;
    std::string damagedBytes_;
    std::vector<std::string> questions_, errors_;
};

// With the right password and a Yes, the backup replaces the damaged file. The damaged file is
// kept, with its journal, as data/X001.damaged, and the message names that path.
TEST_F(SetRestoreTest, TheBackupTakesThePlaceOfTheDamagedSetWhichIsKept) {
    ASSERT_FALSE(AccountSets(home()).open(code_).outcome.ok);
    // Opening the set removed the stale journal, so it is written again for the restore to move.
    std::ofstream(journal()) << std::string(512, '\x22');  // the engine dropped the stale one

    Outcome o = restore(good_, "secret", true);
    ASSERT_TRUE(o.ok) << o.message;
    EXPECT_EQ(questions_, std::vector<std::string>{setRestoreQuestion(code_)});
    const fs::path damaged = folder_ / "data/X001.damaged";
    EXPECT_TRUE(o.message.starts_with(kMsgRestoreDone));
    EXPECT_NE(o.message.find(damaged.string()), std::string::npos);
    EXPECT_EQ(readBytes(damaged), damagedBytes_);
    EXPECT_TRUE(fs::exists(damaged.string() + "-journal"));
    EXPECT_FALSE(fs::exists(journal()));
    EXPECT_FALSE(fs::exists(partFileOfSet()));

    OpenedAccountSet set = openSet(code_);
    EXPECT_EQ(set.db.queryInt("SELECT count(*) FROM yhmc WHERE yhmc = 'saved'"), 1);
    bool logged = false;
    for (const auto& e : listOperationLog(set.db))
        logged = logged || e.title.starts_with("完成恢复:原帐套更名为");
    // On failure the message shows how many errors the restore reported, and the first one.
    EXPECT_TRUE(logged) << errors_.size() << (errors_.empty() ? "" : errors_[0]);

    // A second damaged file never replaces the first one kept.
    EXPECT_EQ(damagedSetFile(home(), code_), folder_ / "data/X001.damaged.2");
}

// Declining, a wrong password, a file that is not a set and a missing file are all refused, and
// each leaves the damaged file, its journal and the set's path as they were.
TEST_F(SetRestoreTest, RefusalsLeaveTheDamagedFileWhereItIs) {
    const fs::path junk = folder_ / "junk.bak";
    std::ofstream(junk) << std::string(8192, 'x');
    struct Case {
        fs::path source;
        std::string password;
        bool answer;
        std::string message;  // a part of it; empty: no message at all
    };
    const std::vector<Case> cases{
        {good_, "secret", false, ""},
        {good_, "wrong", true, "密码不对"},
        {junk, "secret", true, "不是帐套文件"},
        {folder_ / "missing.bak", "secret", true, "不存在"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source.string() + " " + c.password);
        Outcome o = restore(c.source, c.password, c.answer);
        EXPECT_FALSE(o.ok);
        if (c.message.empty()) {
            EXPECT_EQ(o.message, "");
        } else {
            EXPECT_TRUE(o.message.starts_with(kMsgRestoreFailed)) << o.message;
            EXPECT_NE(o.message.find(c.message), std::string::npos) << o.message;
        }
        // These checks run after every case, so no refusal may move or copy a file partway.
        EXPECT_EQ(readBytes(setFile()), damagedBytes_);
        EXPECT_TRUE(fs::exists(journal()));
        EXPECT_FALSE(fs::exists(folder_ / "data/X001.damaged"));
        EXPECT_FALSE(fs::exists(partFileOfSet()));
    }
    // Only listed sets, by their code.
    EXPECT_FALSE(restoreUnopenableAccountSet(AccountSets(home()), "../X001", good_, "secret",
                                             [](const Question&) { return true; }, {})
                     .ok);
}

}  // namespace
}  // namespace chenglan
