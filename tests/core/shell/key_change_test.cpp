// Changing the database key on real account sets, the template, the .old file
// and the automatic backup slots, including changes stopped at every step.

#include "core/shell/key_change.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/shell/auto_backup.h"
#include "core/shell/backup.h"
#include "core/shell/backup_io.h"
#include "core/shell/ini_file.h"
#include "core/shell/settings.h"
#include "core/shell/temp_home.h"

namespace chenglan {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNewKey = "晴川历历 hanyang 树";

// Thrown by a probe: leaves the change as a kill would, without its clean-up.
struct Killed {};

class KeyChangeTest : public testing::TempHome {
  protected:
    void SetUp() override {
        TempHome::SetUp();
        for (const char* name : {"甲公司", "乙公司"}) {
            const std::string code = createSet(name);
            OpenedAccountSet set = openSet(code);
            set.db.execute("INSERT INTO yhmc(yhmc) VALUES (?)", std::string("mark ") + name);
        }
        // A set file whose entry was lost, the state before a restore and a slot.
        fs::copy_file(home().accountSetFile("X001"), home().dataFolder() / "X009.db");
        fs::copy_file(home().accountSetFile("X001"), home().dataFolder() / "X001.old");
        OpenedAccountSet set = openSet("X001");
        BackupScope scope{home(), "X001", oldKey(), "管理员", {}};
        ASSERT_EQ(makeAutoBackup(set.db, scope, 5, localNow()).status, AutoBackupStatus::Written);
        // An on-demand backup outside data/Bak keeps its key.
        fs::create_directories(folder_ / "bak");
        ASSERT_TRUE(backupAccountSet(set.db, scope, folder_ / "bak/before.bak").ok);
    }

    static DbKey oldKey() { return DbKey::fromPassphrase(kDefaultDatabaseKey); }
    static DbKey newKey() { return DbKey::fromPassphrase(kNewKey); }
    IniFile config() const { return IniFile::load(home().configFile()); }
    std::string configText() const {
        std::ifstream in(home().configFile(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    static bool opensWith(const fs::path& file, const DbKey& key) {
        try {
            Database db = Database::open(file, key);
            return !integrityProblem(db);
        } catch (const DbError&) {
            return false;
        }
    }

    std::vector<fs::path> rekeyLeftovers() const {
        std::vector<fs::path> out;
        for (const auto& dir : {home().dataFolder(), home().dataFolder() / "Bak"})
            for (const auto& e : fs::directory_iterator(dir))
                if (e.path().extension() == ".rekey") out.push_back(e.path());
        return out;
    }

    std::string markOf(const std::string& code) {
        OpenedAccountSet set = openSet(code);
        Statement st = set.db.prepare("SELECT yhmc FROM yhmc WHERE yhmc <> ''");
        return st.step() ? st.text(0) : std::string();
    }

    std::vector<std::string> errors_;
    ErrorSink sink() {
        return [this](const std::string& t) { errors_.push_back(t); };
    }
};

TEST_F(KeyChangeTest, EveryFileOfTheDataFolderMovesToTheNewKey) {
    const auto files = keyedFiles(home());
    const std::vector<fs::path> expected{
        folder_ / "data/Bak/X001-1.bak", folder_ / "data/X001.db", folder_ / "data/X001.old",
        folder_ / "data/X002.db",        folder_ / "data/X009.db", folder_ / "data/test2.db"};
    ASSERT_EQ(files, expected);

    KeyChangeResult r = changeDatabaseKey(home(), kNewKey, sink());
    ASSERT_TRUE(r.outcome.ok) << r.outcome.message;
    EXPECT_EQ(r.changed, expected);
    EXPECT_NE(r.outcome.message.find(kMsgOldBackupsKeepTheirKey), std::string::npos);
    EXPECT_EQ(r.outcome.message.find(kNewKey), std::string::npos);
    for (const auto& f : files) {
        EXPECT_TRUE(opensWith(f, newKey())) << f;
        EXPECT_FALSE(opensWith(f, oldKey())) << f;
    }
    // Config.ini keeps the stretched key, never the pass phrase.
    EXPECT_EQ(config().get("Database", "Key"), newKey().stored());
    EXPECT_EQ(configText().find(kNewKey), std::string::npos);
    EXPECT_FALSE(config().hasKey("Database", "PreviousKey"));
    EXPECT_EQ(fs::status(home().configFile()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(rekeyLeftovers().empty());
    EXPECT_TRUE(errors_.empty());

    // The program works on: sets open with their data, a new set comes from
    // the re-encrypted template, the old on-demand backup keeps the old key.
    EXPECT_EQ(markOf("X001"), "mark 甲公司");
    EXPECT_EQ(markOf("X002"), "mark 乙公司");
    const std::string third = createSet("丙公司");
    EXPECT_TRUE(opensWith(home().accountSetFile(third), newKey()));
    EXPECT_TRUE(opensWith(folder_ / "bak/before.bak", oldKey()));
}

TEST_F(KeyChangeTest, UnfitPassphrasesAndUnreadableSetsChangeNothing) {
    const std::string before = fs::exists(home().configFile()) ? "" : "missing";
    for (const std::string& bad :
         {std::string("short"), std::string("line\nbreak here"), std::string("bad\xff\xfe utf8"),
          std::string(" blank at the start"), std::string(kDefaultDatabaseKey)}) {
        SCOPED_TRACE(bad);
        KeyChangeResult r = changeDatabaseKey(home(), bad, sink());
        EXPECT_FALSE(r.outcome.ok);
        EXPECT_EQ(r.outcome.message, checkNewPassphrase(bad, kDefaultDatabaseKey));
    }

    // A set that cannot be read stops the change before any file moves.
    std::ofstream(home().dataFolder() / "X005.db") << std::string(8192, 'x');
    KeyChangeResult r = changeDatabaseKey(home(), kNewKey, sink());
    EXPECT_FALSE(r.outcome.ok);
    EXPECT_NE(r.outcome.message.find("X005.db"), std::string::npos) << r.outcome.message;
    EXPECT_FALSE(errors_.empty());
    for (const auto& e : errors_) EXPECT_EQ(e.find(kNewKey), std::string::npos);
    EXPECT_EQ(config().get("Database", "Key"), "");
    EXPECT_TRUE(rekeyLeftovers().empty());
    for (const auto& f : keyedFiles(home()))
        if (f.filename() != "X005.db") {
            EXPECT_TRUE(opensWith(f, oldKey())) << f;
        }
}

// A kill at each step: every file stays readable with a key Config.ini holds,
// and the next start completes (or forgets) the change.
TEST_F(KeyChangeTest, AChangeStoppedAtAnyStepLeavesEveryFileReadable) {
    struct Stop {
        KeyChangeStep step;
        int occurrence;  // the n-th time the step is reached
        bool committed;  // Config.ini already took the new key
    };
    const std::vector<Stop> stops{{KeyChangeStep::CopyVerified, 1, false},
                                  {KeyChangeStep::CopyVerified, 6, false},
                                  {KeyChangeStep::ConfigSaved, 1, true},
                                  {KeyChangeStep::FileSwapped, 1, true},
                                  {KeyChangeStep::FileSwapped, 5, true}};
    const fs::path pristine = folder_.string() + "-pristine";
    fs::remove_all(pristine);
    fs::copy(folder_, pristine, fs::copy_options::recursive);

    for (const auto& stop : stops) {
        SCOPED_TRACE(static_cast<int>(stop.step) * 10 + stop.occurrence);
        fs::remove_all(folder_);
        fs::copy(pristine, folder_, fs::copy_options::recursive);

        int reached = 0;
        auto probe = [&](KeyChangeStep step, const fs::path&) {
            if (step == stop.step && ++reached == stop.occurrence) throw Killed{};
        };
        EXPECT_THROW(changeDatabaseKey(home(), kNewKey, sink(), probe), Killed);

        const IniFile ini = config();
        EXPECT_EQ(ini.hasKey("Database", "PreviousKey"), stop.committed);
        const DbKey current = databaseKey(ini);
        for (const auto& f : keyedFiles(home())) {
            const bool readable =
                opensWith(f, current) ||
                (stop.committed &&
                 opensWith(f, keyOfConfigValue(ini.get("Database", "PreviousKey"))));
            EXPECT_TRUE(readable) << f;
            // Before the commit nothing but the copies has changed.
            if (!stop.committed) {
                EXPECT_TRUE(opensWith(f, oldKey())) << f;
            }
        }

        EXPECT_TRUE(finishInterruptedKeyChange(home()).empty());
        const DbKey expected = stop.committed ? newKey() : oldKey();
        EXPECT_EQ(config().get("Database", "Key"), stop.committed ? newKey().stored() : "");
        EXPECT_FALSE(config().hasKey("Database", "PreviousKey"));
        for (const auto& f : keyedFiles(home())) EXPECT_TRUE(opensWith(f, expected)) << f;
        EXPECT_TRUE(rekeyLeftovers().empty());
        EXPECT_EQ(markOf("X002"), "mark 乙公司");
    }
    fs::remove_all(pristine);
}

// Older versions kept the pass phrases themselves in Config.ini: such a
// folder opens as before, also in the middle of a change, and its Config.ini
// is converted once to the stretched keys.
TEST_F(KeyChangeTest, PassphrasesOfAnOlderVersionStillOpenAndAreStoredStretched) {
    struct Case {
        const char* name;
        bool stoppedAfterCommit;
    };
    const fs::path pristine = folder_.string() + "-pristine";
    fs::remove_all(pristine);
    fs::copy(folder_, pristine, fs::copy_options::recursive);
    for (const Case& c : {Case{"changed", false}, Case{"stopped after the commit", true}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder_);
        fs::copy(pristine, folder_, fs::copy_options::recursive);
        auto probe = [&](KeyChangeStep step, const fs::path&) {
            if (c.stoppedAfterCommit && step == KeyChangeStep::FileSwapped) throw Killed{};
        };
        if (c.stoppedAfterCommit)
            EXPECT_THROW(changeDatabaseKey(home(), kNewKey, sink(), probe), Killed);
        else
            ASSERT_TRUE(changeDatabaseKey(home(), kNewKey, sink()).outcome.ok);
        updateIniFile(home().configFile(), [&](IniFile& f) {
            f.set("Database", "Key", kNewKey);
            if (c.stoppedAfterCommit) f.set("Database", "PreviousKey", kDefaultDatabaseKey);
        });
        EXPECT_EQ(databaseKey(config()), newKey());

        EXPECT_TRUE(finishInterruptedKeyChange(home()).empty());
        EXPECT_EQ(config().get("Database", "Key"), newKey().stored());
        EXPECT_FALSE(config().hasKey("Database", "PreviousKey"));
        EXPECT_EQ(configText().find(kNewKey), std::string::npos);
        for (const auto& f : keyedFiles(home())) EXPECT_TRUE(opensWith(f, newKey())) << f;
        EXPECT_EQ(markOf("X001"), "mark 甲公司");
    }
    fs::remove_all(pristine);
}

// A folder that never changed its key needs no stretch at all: the built-in
// key's stretch is part of the program.
TEST(DatabaseKeyTest, TheBuiltInKeyIsKnownStretchedAndStoredKeysReadBack) {
    EXPECT_EQ(defaultDatabaseKey(), DbKey::fromPassphrase(kDefaultDatabaseKey));
    EXPECT_EQ(databaseKey(IniFile()), defaultDatabaseKey());
    const DbKey key = DbKey::fromPassphrase(kNewKey);
    EXPECT_EQ(DbKey::fromStored(key.stored()), key);
    for (const char* text : {"", "x''", "kdrvtb538q", "x'cc8b175a43ef83d4b098456d96bd5d14'",
                             "x'CC8B175A43EF83D4B098456D96BD5D14D162490714F72C1651BA84960F399FDC'",
                             "x'cc8b175a43ef83d4b098456d96bd5d14d162490714f72c1651ba84960f399fdg'"})
        EXPECT_FALSE(DbKey::fromStored(text)) << text;
}

}  // namespace
}  // namespace chenglan
