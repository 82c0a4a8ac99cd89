// Two programs on one program folder, as real processes: Config.ini changed by
// both, a set busy in one, a key change while the other works, two creations.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "child_process.h"
#include "core/ledgerdb/busy_wait.h"
#include "core/shell/file_lock.h"
#include "core/shell/ini_file.h"
#include "core/shell/key_change.h"
#include "core/shell/settings.h"
#include "core/shell/temp_home.h"

namespace chenglan {
namespace {

namespace fs = std::filesystem;
using testing::ChildProcess;

// Passphrase the key-change tests switch to; the last test checks that Config.ini ends up holding
// the key derived from it.
constexpr const char* kNewKey = "晴川历历 hanyang 树";
// Where a program is expected to give up: short, so that the tests stay quick.
constexpr std::chrono::milliseconds kShortWait{300};

// Tests shorten the wait with setBusyWait, so the value read in SetUp is put back in TearDown and
// later tests start with the usual wait.
class TwoPrograms : public testing::TempHome {
  protected:
    void SetUp() override {
        TempHome::SetUp();
        wait_ = busyWait();
    }
    void TearDown() override {
        setBusyWait(wait_);
        TempHome::TearDown();
    }

    // Files ending in .rekey in the data folder are the copies a key change works on; tests
    // compare this list before and after to see whether any were made, removed or left behind.
    std::vector<fs::path> rekeyCopies() const {
        std::vector<fs::path> out;
        for (const auto& f : fs::directory_iterator(home().dataFolder()))
            if (f.path().extension() == ".rekey") out.push_back(f.path());
        return out;
    }

    std::chrono::milliseconds wait_{};
};

// Each of three programs makes 20 separate read-modify-write updates with keys of its own. If one
// update overwrote another's file, fewer than 3 × 20 = 60 keys would remain in section zt.
TEST_F(TwoPrograms, ConfigIniChangedByThreeAtOnceKeepsEveryChange) {
    constexpr int kPrograms = 3, kEntries = 20;
    std::vector<std::unique_ptr<ChildProcess>> programs;
    for (int p = 0; p < kPrograms; ++p)
        programs.push_back(std::make_unique<ChildProcess>([&, p](ChildProcess&) {
            for (int i = 0; i < kEntries; ++i)
                updateIniFile(home().configFile(), [&](IniFile& ini) {
                    ini.setInt("zt", "p" + std::to_string(p) + "e" + std::to_string(i), i);
                });
            return std::string("ok");
        }));
    for (auto& program : programs) EXPECT_EQ(program->result(), "ok");

    const IniFile ini = IniFile::load(home().configFile());
    EXPECT_EQ(ini.keys("zt").size(), std::size_t{kPrograms * kEntries});
    // No .tmp file may be left in the program folder once all the updates have finished.
    for (const auto& f : fs::directory_iterator(folder_))
        EXPECT_EQ(f.path().filename().string().find(".tmp"), std::string::npos) << f.path();
}

TEST_F(TwoPrograms, ConfigIniHeldPastTheWaitIsNamed) {
    ChildProcess other([&](ChildProcess& self) {
        // The lock is taken with the usual wait, before this program shortens its own.
        auto lock = FileLock::acquire(lockFileOf(home().configFile()), FileLock::Mode::Exclusive,
                                      busyWait());
        self.send(lock ? "holding" : "not locked");
        // Blocks until "done" arrives, so the lock is held through the whole refused update below.
        self.receive();
        return std::string("ok");
    });
    ASSERT_EQ(other.receive(), "holding");
    // Shortened only after the other program reports that it holds the lock, so the update gives
    // up after 300 ms instead of waiting out the usual time.
    setBusyWait(kShortWait);
    try {
        updateIniFile(home().configFile(), [](IniFile& ini) { ini.set("zt", "Current", "X001"); });
        ADD_FAILURE() << "changed under another program's lock";
    } catch (const FileBusy& e) {
        EXPECT_STREQ(e.what(), "Config.ini正在被其他程序使用,请稍后再试。");
    }
    other.send("done");
    EXPECT_EQ(other.result(), "ok");
    // The refused update must not have written Config.ini; the other program only locked its lock
    // file.
    EXPECT_FALSE(fs::exists(home().configFile()));
}

// Both creations run at the same moment; each must succeed, get a different code, and leave a set
// that opens.
TEST_F(TwoPrograms, TwoCreationsAtOnceMakeTwoSets) {
    std::vector<std::unique_ptr<ChildProcess>> programs;
    for (const char* name : {"甲公司", "乙公司"})
        programs.push_back(std::make_unique<ChildProcess>([&, name](ChildProcess&) {
            CreateRequest request;
            request.name = name;
            request.year = 2026;
            const CreateResult r = AccountSets(home()).create(request);
            return r.outcome.ok ? std::string("ok") : r.outcome.message;
        }));
    for (auto& program : programs) EXPECT_EQ(program->result(), "ok");

    const auto sets = AccountSets(home()).list();
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_NE(sets[0].code, sets[1].code);
    for (const auto& set : sets) EXPECT_TRUE(AccountSets(home()).open(set.code).outcome.ok);
}

// The other program holds the file: while it commits (exclusive) nothing can
// even be read, while it writes (reserved) nothing else can be written.
TEST_F(TwoPrograms, ABusySetIsWaitedForAndThenNamedAsUsedByAnotherProgram) {
    const std::string code = createSet("甲公司");
    // Under the exclusive hold the refusal may already come from opening; under the immediate hold
    // opening works and starting a transaction fails. Either way the message must be kMsgSetBusy.
    for (const char* hold : {"BEGIN EXCLUSIVE", "BEGIN IMMEDIATE"}) {
        SCOPED_TRACE(hold);
        ChildProcess other([&](ChildProcess& self) {
            OpenResult opened = AccountSets(home()).open(code);
            if (!opened.outcome.ok) return opened.outcome.message;
            opened.set->db.exec(hold);
            self.send("holding");
            self.receive();
            opened.set->db.exec("ROLLBACK");
            return std::string("ok");
        });
        ASSERT_EQ(other.receive(), "holding");
        setBusyWait(kShortWait);
        std::string message;
        OpenResult opened = AccountSets(home()).open(code);
        if (!opened.outcome.ok) {
            message = opened.outcome.message;
        } else {
            try {
                // Getting past this line means a write transaction began under the other program's
                // hold, which the expectation then reports as "written".
                Transaction tx(opened.set->db);
                message = "written";
            } catch (const DbError& e) {
                message = e.what();
            }
        }
        EXPECT_EQ(message, kMsgSetBusy);
        // This connection is closed before the other program is released, so it holds nothing when
        // that program rolls back or when the next round begins.
        opened.set.reset();
        setBusyWait(wait_);
        other.send("done");
        EXPECT_EQ(other.result(), "ok");
    }
    // After both rounds, with the other program gone and the usual wait back, the set opens
    // normally.
    EXPECT_TRUE(AccountSets(home()).open(code).outcome.ok);
}

TEST_F(TwoPrograms, AKeyChangeIsRefusedWhileAnotherProgramWorksInASet) {
    const std::string code = createSet("甲公司");
    createSet("乙公司");
    {
        ChildProcess other([&](ChildProcess& self) {
            OpenResult opened = AccountSets(home()).open(code);
            self.send(opened.outcome.ok ? "open" : opened.outcome.message);
            self.receive();
            return std::string("ok");
        });
        ASSERT_EQ(other.receive(), "open");
        setBusyWait(kShortWait);
        // The refusal lists only sets open elsewhere: 甲公司 is named with its code after the \r, and
        // 乙公司 is not.
        const KeyChangeResult r = changeDatabaseKey(home(), kNewKey, {});
        EXPECT_FALSE(r.outcome.ok);
        EXPECT_EQ(r.outcome.message,
                  "密钥未更改：以下帐套正在被其他程序使用，请先关闭这些程序再更改密钥。\r" + code +
                      " 甲公司");
        // Nor is a set deleted under it.
        EXPECT_EQ(
            AccountSets(home()).remove(code, "", [](const Question&) { return true; }).message,
            kMsgSetInUseElsewhere);
        other.send("done");
        EXPECT_EQ(other.result(), "ok");
    }
    // Nothing changed: the old key still opens every set, and no copy is left.
    EXPECT_FALSE(IniFile::load(home().configFile()).hasKey("Database", "Key"));
    // No .rekey copy may be left after a refused change.
    EXPECT_TRUE(rekeyCopies().empty());
    EXPECT_TRUE(AccountSets(home()).open(code).outcome.ok);
    // With the other program gone the change goes through.
    EXPECT_TRUE(changeDatabaseKey(home(), kNewKey, {}).outcome.ok);
    EXPECT_TRUE(AccountSets(home()).open(code).outcome.ok);
}

// Another program starting while the key changes: its clean-up at start must
// leave the copies of the change alone, and it opens no set until the files
// and Config.ini agree again.
TEST_F(TwoPrograms, AProgramStartingDuringAKeyChangeWaitsForIt) {
    // The changer pauses twice through its step callback, so that this program can look at the
    // folder at each stage of the change.
    const std::string code = createSet("甲公司");
    ChildProcess changer([&](ChildProcess& self) {
        bool copied = false;
        const KeyChangeResult r =
            changeDatabaseKey(home(), kNewKey, {}, [&](KeyChangeStep step, const fs::path&) {
                // copied makes the pause happen only at the first CopyVerified, since the step can
                // come more than once.
                if (step == KeyChangeStep::CopyVerified && !copied) {
                    copied = true;
                    self.send("copying");
                    self.receive();
                } else if (step == KeyChangeStep::ConfigSaved) {
                    self.send("committed");
                    self.receive();
                }
            });
        return r.outcome.ok ? std::string("ok") : r.outcome.message;
    });
    // Set after the changer has started, so only this program's waits are shortened and the
    // changer keeps the usual one.
    setBusyWait(kShortWait);

    ASSERT_EQ(changer.receive(), "copying");
    const auto copies = rekeyCopies();
    ASSERT_FALSE(copies.empty());
    // The start-up clean-up, run while the copies are still being made, reports nothing and must
    // not remove them; the next line checks that the same copies remain.
    EXPECT_TRUE(finishInterruptedKeyChange(home()).empty());
    EXPECT_EQ(rekeyCopies(), copies);
    EXPECT_EQ(AccountSets(home()).open(code).outcome.message, kMsgSetBusy);
    changer.send("go");

    ASSERT_EQ(changer.receive(), "committed");
    // Config.ini already names the new key, the files are still on the old one.
    EXPECT_EQ(finishInterruptedKeyChange(home()), std::vector<std::string>{kMsgSetsBusy});
    EXPECT_EQ(AccountSets(home()).open(code).outcome.message, kMsgSetBusy);
    changer.send("go");

    EXPECT_EQ(changer.result(), "ok");
    setBusyWait(wait_);
    EXPECT_TRUE(AccountSets(home()).open(code).outcome.ok);
    // The key stored in Config.ini must equal the one derived from kNewKey.
    EXPECT_EQ(databaseKey(IniFile::load(home().configFile())), DbKey::fromPassphrase(kNewKey));
}

}  // namespace
}  // namespace chenglan
