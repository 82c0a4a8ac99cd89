// Backup, restore, the automatic slots, the exit backup and compaction on real
// account sets in a temporary program folder.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "core/ledgerdb/schema.h"
#include "core/shell/auto_backup.h"
#include "core/shell/backup.h"
#include "core/shell/backup_io.h"
#include "core/shell/compaction.h"
#include "core/shell/exit_backup.h"
#include "core/shell/ini_file.h"
#include "core/shell/operation_log.h"
#include "core/shell/temp_home.h"

namespace chenglan {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// A missing file cannot be opened, so the iterator range is empty and the result is an empty
// string.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is closed at the end of the statement, so the bytes are on disk before the
// next line runs. The default output mode truncates.
void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// The marker rows a test writes to tell one state of the account set from another.
std::vector<std::string> markers(Database& db) {
    std::vector<std::string> out;
    // Rows with an empty yhmc are left out. Ordering by text makes the result independent of
    // insertion order.
    Statement st = db.prepare("SELECT yhmc FROM yhmc WHERE yhmc <> '' ORDER BY yhmc");
    while (st.step()) out.push_back(st.text(0));
    return out;
}

void addMarker(Database& db, const std::string& text) {
    db.execute("INSERT INTO yhmc(yhmc) VALUES (?)", text);
}

// The log keeps the first 60 characters of a title.
bool logged(const std::vector<std::string>& titles, const std::string& title) {
    // Matches when the stored title starts the expected one and is at least min(60, its size)
    // bytes long. An 80-byte title stored as its first 60 bytes matches; one cut to 50 does not.
    for (const auto& t : titles)
        if (t.size() >= std::min<std::size_t>(title.size(), 60) && title.rfind(t, 0) == 0)
            return true;
    return false;
}

// The fixture provides an open set through set_, db() and code_ in a temporary program folder.
class BackupTest : public testing::TempHomeWithSet {
  protected:
    DbKey key() const { return AccountSets(home()).key(); }
    // Every operation under test gets the home, the set code, the set key and the operator name.
    // Each error text it reports is appended to errors_.
    BackupScope scope() {
        return {home(), code_, key(), "管理员",
                [this](const std::string& t) { errors_.push_back(t); }};
    }
    fs::path dbFile() const { return home().accountSetFile(code_); }

    // Titles come back in the order listOperationLog gives them. logged() searches them without
    // regard to position.
    std::vector<std::string> logTitles() {
        std::vector<std::string> out;
        for (const auto& e : listOperationLog(db())) out.push_back(e.title);
        return out;
    }

    // Cleared by tests that run several operations, so each check sees only the latest errors.
    std::vector<std::string> errors_;
};

// ---- backup on demand and restore ----

TEST_F(BackupTest, ProposedNameHasNoLeadingZeros) {
    // Month 6 and day 5 appear as 6 and 5, not 06 and 05.
    EXPECT_EQ(proposedBackupName("X001", 2014y / 6 / 5), "X001-2014-6-5.bak");
    EXPECT_EQ(proposedBackupName("X012", 2026y / 12 / 31), "X012-2026-12-31.bak");
    // The backup folder is bak/ under the program folder, and it is created on the spot.
    EXPECT_EQ(prepareBackupFolder(home()), folder_ / "bak");
    EXPECT_TRUE(fs::is_directory(folder_ / "bak"));
}

TEST_F(BackupTest, RestoreBringsBackTheBackupAndKeepsTheReplacedStateAsOld) {
    addMarker(db(), "before");
    // The prepared folder exists, so the backup itself is the only step that can fail.
    const fs::path target = prepareBackupFolder(home()) / "X001-2026-1-5.bak";
    Outcome b = backupAccountSet(db(), scope(), target);
    ASSERT_TRUE(b.ok) << b.message;
    EXPECT_EQ(b.message, kMsgBackupDone);
    EXPECT_FALSE(isPlainDatabaseFile(target));
    // The partial file written during the copy is gone after success.
    EXPECT_FALSE(fs::exists(partFileOf(target)));
    EXPECT_TRUE(logged(logTitles(), "完成备份:" + target.string()));

    addMarker(db(), "after");
    // Changing the month as well shows below that the restore reports the backup's period.
    db().execute("UPDATE ztxx SET kjyf = 7");
    RestoreResult r = restoreAccountSet(db(), scope(), target);
    ASSERT_TRUE(r.outcome.ok) << r.outcome.message;
    EXPECT_EQ(r.outcome.message, kMsgRestoreDone);
    ASSERT_TRUE(r.info);
    EXPECT_EQ(r.info->currentMonth, 1);  // the backup's period, not the changed one
    EXPECT_EQ(r.info->currentYear, 2026);

    // The connection now works on the restored file.
    EXPECT_EQ(markers(db()), std::vector<std::string>{"before"});
    EXPECT_TRUE(
        logged(logTitles(), "完成恢复:原帐套更名为" + (folder_ / "data/X001.old").string()));
    // The replaced file is kept as X001.old and still opens with the same key.
    Database old = Database::open(folder_ / "data/X001.old", key());
    EXPECT_EQ(markers(old), (std::vector<std::string>{"after", "before"}));
    EXPECT_FALSE(fs::exists(partFileOf(dbFile())));
    EXPECT_TRUE(errors_.empty());

    // A second restore replaces the older .old.
    addMarker(db(), "third");
    ASSERT_TRUE(restoreAccountSet(db(), scope(), target).outcome.ok);
    Database old2 = Database::open(folder_ / "data/X001.old", key());
    // The new .old holds the state just before the second restore, including "third", so the first
    // .old was replaced.
    EXPECT_EQ(markers(old2), (std::vector<std::string>{"before", "third"}));
}

TEST_F(BackupTest, BackupNeverOverwritesAnExistingFile) {
    const fs::path target = prepareBackupFolder(home()) / "X001.bak";
    writeBytes(target, "keep me");
    Outcome o = backupAccountSet(db(), scope(), target);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.message, kMsgBackupFailed);
    EXPECT_EQ(readBytes(target), "keep me");
    // Exactly one error is reported, tagged with the target's path.
    EXPECT_EQ(errors_, std::vector<std::string>{"N62Click--" + target.string()});
    EXPECT_FALSE(fs::exists(partFileOf(target)));

    // Also not a backup of its own: the second one to a name is refused.
    const fs::path fresh = folder_ / "bak/fresh.bak";
    ASSERT_TRUE(backupAccountSet(db(), scope(), fresh).ok);
    const std::string first = readBytes(fresh);
    addMarker(db(), "later");
    // The second backup to fresh.bak is refused, and the first copy keeps its bytes without the
    // later marker.
    EXPECT_FALSE(backupAccountSet(db(), scope(), fresh).ok);
    EXPECT_EQ(readBytes(fresh), first);
}

TEST_F(BackupTest, BackupIntoAMissingFolderFailsAndLeavesNothing) {
    const fs::path target = folder_ / "nowhere/X001.bak";
    EXPECT_EQ(backupAccountSet(db(), scope(), target).message, kMsgBackupFailed);
    // The missing folder is not created on the way.
    EXPECT_FALSE(fs::exists(folder_ / "nowhere"));
}

TEST_F(BackupTest, RestoreOfAnUnfitFileIsRefusedAndChangesNothing) {
    const fs::path junk = folder_ / "junk.bak";
    // 8192 bytes of 'x' are no database at all.
    writeBytes(junk, std::string(8192, 'x'));

    const fs::path otherKey = folder_ / "other-key.bak";
    {
        Database other = Database::open(otherKey, DbKey::fromPassphrase("another key"),
                                        Database::Mode::CreateIfMissing);
        // Readable only with another key, and holding a ztxx table.
        other.exec("CREATE TABLE ztxx(kjnf INTEGER); INSERT INTO ztxx VALUES (2026)");
    }
    const fs::path noZtxx = folder_ / "no-ztxx.bak";
    {
        Database other = Database::open(noZtxx, key(), Database::Mode::CreateIfMissing);
        other.exec("CREATE TABLE yhmc(yhmc TEXT)");
    }
    const fs::path twoRows = folder_ / "two-rows.bak";
    ASSERT_TRUE(backupAccountSet(db(), scope(), twoRows).ok);
    {
        Database other = Database::open(twoRows, key());
        // Doubling the single ztxx row leaves a backup with two rows.
        other.exec("INSERT INTO ztxx SELECT * FROM ztxx");
    }
    const fs::path truncated = folder_ / "truncated.bak";
    {
        std::string bytes = readBytes(twoRows);
        // Half the bytes of a sound backup leave a truncated file.
        writeBytes(truncated, bytes.substr(0, bytes.size() / 2));
    }

    addMarker(db(), "current");
    // The set file's bytes before each attempt. Every refusal must leave them unchanged.
    const std::string before = readBytes(dbFile());
    for (const fs::path& source :
         {junk, otherKey, noZtxx, twoRows, truncated, folder_ / "missing.bak"}) {
        SCOPED_TRACE(source.string());
        errors_.clear();
        RestoreResult r = restoreAccountSet(db(), scope(), source);
        EXPECT_FALSE(r.outcome.ok);
        // The message begins with the restore-failed text followed by a carriage return, ahead of
        // the reason.
        EXPECT_TRUE(r.outcome.message.starts_with(std::string(kMsgRestoreFailed) + "\r"))
            << r.outcome.message;
        EXPECT_FALSE(r.info);
        ASSERT_EQ(errors_.size(), 1u);
        // Each failure reports exactly one error, tagged at its start.
        EXPECT_EQ(errors_[0].rfind("Tmainform.N63Click--", 0), 0u) << errors_[0];
        EXPECT_EQ(readBytes(dbFile()), before);
        EXPECT_FALSE(fs::exists(folder_ / "data/X001.old"));
        EXPECT_FALSE(fs::exists(partFileOf(dbFile())));
        EXPECT_EQ(markers(db()), std::vector<std::string>{"current"});
    }
}

// Overwrites the middle of a few pages of an encrypted file: the engine can no
// longer read them.
void damagePages(const fs::path& file) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    for (int page = 2; page <= 6; ++page) {
        // Assumes 4096-byte pages. Page 2 is overwritten at bytes 9192 to 9391, page 6 at 25576 to
        // 25775.
        f.seekp(page * 4096 + 1000);
        f << std::string(200, '\x33');
    }
}

TEST_F(BackupTest, RestoreRefusesFilesThatCouldNotServeAsTheAccountSetAndSaysWhy) {
    const fs::path good = folder_ / "good.bak";
    ASSERT_TRUE(backupAccountSet(db(), scope(), good).ok);
    // Copies the sound backup and applies one change, so each case differs from a valid file in
    // one respect only.
    auto variant = [&](const std::string& name, const std::string& sql) {
        const fs::path file = folder_ / name;
        fs::copy_file(good, file);
        Database other = Database::open(file, key());
        other.exec(sql);
        return file;
    };
    // Has the right key and a valid ztxx row, but no other table.
    const fs::path onlyZtxx = folder_ / "only-ztxx.bak";
    {
        Database other = Database::open(onlyZtxx, key(), Database::Mode::CreateIfMissing);
        other.exec(createTableSql(tableDef("ztxx")));
        other.exec("INSERT INTO ztxx(kjnf, kjyf, qykjnf, qykjyf) VALUES (2026, 1, 2026, 1)");
    }
    const fs::path damaged = folder_ / "damaged.bak";
    fs::copy_file(good, damaged);
    damagePages(damaged);

    struct Case {
        fs::path file;
        std::string reason;
    };
    // Each case pairs a file with a piece of text that the refusal message must contain.
    const std::vector<Case> cases{
        {onlyZtxx, "缺少数据表"},
        {variant("no-voucher-table.bak", "DROP TABLE account"), "account"},
        {variant("no-operator.bak", "DELETE FROM czyxx"), "没有系统管理员"},
        {damaged, "已损坏"},
    };
    addMarker(db(), "current");
    const std::string before = readBytes(dbFile());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        errors_.clear();
        RestoreResult r = restoreAccountSet(db(), scope(), c.file);
        EXPECT_FALSE(r.outcome.ok);
        EXPECT_TRUE(r.outcome.message.starts_with(kMsgRestoreFailed));
        EXPECT_NE(r.outcome.message.find(c.reason), std::string::npos) << r.outcome.message;
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_EQ(readBytes(dbFile()), before);
        EXPECT_EQ(markers(db()), std::vector<std::string>{"current"});
    }

    // A backup of an older layout is brought up to date and accepted.
    const fs::path older =
        variant("older.bak", "DROP TABLE tReportTmp; UPDATE ylTable SET yl5 = 3 WHERE yl7 = 999");
    // This backup lacks tReportTmp and has a changed ylTable row with yl7 = 999; the restore still
    // accepts it.
    RestoreResult r = restoreAccountSet(db(), scope(), older);
    ASSERT_TRUE(r.outcome.ok) << r.outcome.message;
    // The missing table exists after the restore.
    EXPECT_TRUE(db().tableExists("tReportTmp"));
}

TEST_F(BackupTest, BackupOfADamagedSetIsAnErrorAndKeepsAClearlyLabelledCopy) {
    addMarker(db(), "kept");
    // Closes the fixture's connection, so the pages are damaged in a closed file and read through
    // a new connection.
    set_.reset();
    damagePages(dbFile());
    Database damaged = Database::open(dbFile(), key());

    const fs::path target = prepareBackupFolder(home()) / "X001-2026-1-5.bak";
    Outcome o = backupAccountSet(damaged, scope(), target);
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(o.message.starts_with(kMsgBackupFailed)) << o.message;
    EXPECT_NE(o.message.find("帐套文件已损坏"), std::string::npos) << o.message;
    // Never under the name a sound backup would have.
    EXPECT_FALSE(fs::exists(target));
    // The label is inserted before the .bak suffix of the intended name.
    const fs::path labelled = folder_ / "bak/X001-2026-1-5.damaged.bak";
    EXPECT_EQ(damagedCopyName(target), labelled);
    EXPECT_TRUE(fs::exists(labelled));
    EXPECT_NE(o.message.find(labelled.string()), std::string::npos);
    EXPECT_FALSE(fs::exists(partFileOf(target)));
    ASSERT_FALSE(errors_.empty());
    // The first error begins with the tag and the target path.
    EXPECT_TRUE(errors_[0].starts_with("N62Click--" + target.string()));
}

TEST_F(BackupTest, InterruptedCopiesAreRemovedWhenTheNextOperationStarts) {
    // Bak/ under data/ holds the automatic slots, so its leftovers are covered as well.
    fs::create_directories(folder_ / "data/Bak");
    prepareBackupFolder(home());
    // Partial copies, their journals, the compaction file, the template under construction and
    // partial slot and backup files.
    const std::vector<fs::path> leftovers{
        folder_ / "data/X001.db.part",        folder_ / "data/X001.db.part-journal",
        folder_ / "data/X001.old.part",       folder_ / "data/temp.db",
        folder_ / "data/temp.db-journal",     folder_ / "data/test2.db.building",
        folder_ / "data/Bak/X001-3.bak.part", folder_ / "bak/X001-2026-1-5.bak.part",
    };
    // Not ours, or possibly still being written by another instance.
    const std::vector<fs::path> others{folder_ / "data/notes.part", folder_ / "bak/X001.bak",
                                       folder_ / "data/X002.db.part"};
    // Two hours back, so the leftovers count as old. The other files keep fresh times.
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(2);

    // Each operation runs once, with a fresh set of leftovers planted before it.
    const std::vector<std::function<bool()>> operations{
        [&] { return backupAccountSet(db(), scope(), folder_ / "bak/fresh.bak").ok; },
        [&] { return restoreAccountSet(db(), scope(), folder_ / "bak/fresh.bak").outcome.ok; },
        [&] { return compactAccountSet(db(), scope()).ok; },
    };
    for (std::size_t i = 0; i < operations.size(); ++i) {
        SCOPED_TRACE(i);
        for (const auto& f : leftovers) {
            writeBytes(f, std::string(4096, 'p'));
            fs::last_write_time(f, longAgo);
        }
        for (const auto& f : others)
            if (!fs::exists(f)) writeBytes(f, "other");
        ASSERT_TRUE(operations[i]());
        for (const auto& f : leftovers) EXPECT_FALSE(fs::exists(f)) << f;
        for (const auto& f : others) EXPECT_TRUE(fs::exists(f)) << f;
    }
}

TEST_F(BackupTest, LeftoversOfAnInterruptedRestoreDoNotHarmTheSet) {
    const fs::path target = folder_ / "good.bak";
    addMarker(db(), "saved");
    ASSERT_TRUE(backupAccountSet(db(), scope(), target).ok);
    set_.reset();

    // A crash mid-copy leaves a partial file, possibly with its journal: a
    // journal that met the next copy would be rolled back into it.
    const fs::path part = partFileOf(dbFile());
    // One page of a sound backup stands in the place of a copy cut short.
    writeBytes(part, readBytes(target).substr(0, 4096));
    fs::path journal = part;
    journal += "-journal";
    writeBytes(journal, std::string(4096, '\x5a'));

    // Reopening with the leftovers present still shows the saved state.
    set_.emplace(openSet(code_));
    EXPECT_EQ(markers(db()), std::vector<std::string>{"saved"});
    addMarker(db(), "newer");
    RestoreResult r = restoreAccountSet(db(), scope(), target);
    ASSERT_TRUE(r.outcome.ok) << r.outcome.message;
    // The restore worked despite the leftovers, which are gone afterwards.
    EXPECT_EQ(markers(db()), std::vector<std::string>{"saved"});
    EXPECT_FALSE(fs::exists(part));
    EXPECT_FALSE(fs::exists(journal));
    // A new connection confirms the restored state is in the file, not only in the old connection.
    set_.reset();
    set_.emplace(openSet(code_));
    EXPECT_EQ(markers(db()), std::vector<std::string>{"saved"});
}

// ---- automatic backup ----

struct Slot {
    // Slot number and date, as yyyymmdd.
    int slot;
    std::int64_t date;
    bool operator==(const Slot&) const = default;
};

// Rows with yl7 = 2 are the slot rows: yl6 holds the slot number and yl5 the date, in slot order.
std::vector<Slot> slots(Database& db) {
    std::vector<Slot> out;
    Statement st = db.prepare("SELECT yl6, yl5 FROM ylTable WHERE yl7 = 2 ORDER BY yl6");
    while (st.step()) out.push_back({st.integer(0), st.int64(1)});
    return out;
}

// 17:00 local time on the given day unless another hour is passed.
local_seconds at(year_month_day day, int hour = 17) {
    return local_days{day} + hours{hour};
}

TEST_F(BackupTest, AutomaticBackupRotatesThroughTheSlots) {
    // Days 1 to 3 fill slots 1 to 3 in turn.
    for (unsigned d = 1; d <= 3; ++d) {
        AutoBackupResult r = makeAutoBackup(db(), scope(), 3, at(2026y / 3 / d));
        EXPECT_EQ(r.status, AutoBackupStatus::Written);
        EXPECT_EQ(r.slot, static_cast<int>(d));
    }
    // The same day again writes nothing.
    const std::string slot3 = readBytes(autoBackupSlotFile(home(), code_, 3));
    // A later hour of the same day is still the same day, so the slot file stays byte for byte.
    EXPECT_EQ(makeAutoBackup(db(), scope(), 3, at(2026y / 3 / 3, 23)).status,
              AutoBackupStatus::AlreadyDone);
    EXPECT_EQ(readBytes(autoBackupSlotFile(home(), code_, 3)), slot3);

    addMarker(db(), "day 4");
    // Slot 1 holds the oldest date, 20260301, so day 4 reuses it.
    AutoBackupResult fourth = makeAutoBackup(db(), scope(), 3, at(2026y / 3 / 4));
    EXPECT_EQ(fourth.status, AutoBackupStatus::Written);
    EXPECT_EQ(fourth.slot, 1);
    EXPECT_EQ(slots(db()), (std::vector<Slot>{{1, 20260304}, {2, 20260302}, {3, 20260303}}));
    {
        Statement st = db().prepare("SELECT yl1, yl2 FROM ylTable WHERE yl7 = 2 AND yl6 = 1");
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.text(0), code_);
        // yl2 holds the full local timestamp of the backup, 17:00 on day 4.
        EXPECT_EQ(st.text(1), "20260304 17:00:00");
    }
    // The slot file is a backup of that day, carrying its own slot row.
    Database copy = Database::open(autoBackupSlotFile(home(), code_, 1), key());
    EXPECT_EQ(markers(copy), std::vector<std::string>{"day 4"});
    EXPECT_EQ(slots(copy).front(), (Slot{1, 20260304}));
    // Slot files are named after the code and slot number in data/Bak.
    EXPECT_EQ(autoBackupSlotFile(home(), code_, 1), folder_ / "data/Bak/X001-1.bak");
    EXPECT_TRUE(errors_.empty());

    // Fewer slots than rows: the oldest is reused and the other rows stay.
    EXPECT_EQ(makeAutoBackup(db(), scope(), 2, at(2026y / 3 / 5)).slot, 2);
    EXPECT_EQ(makeAutoBackup(db(), scope(), 2, at(2026y / 3 / 6)).slot, 3);
    EXPECT_EQ(slots(db()), (std::vector<Slot>{{1, 20260304}, {2, 20260305}, {3, 20260306}}));
}

TEST_F(BackupTest, AutomaticBackupCopyFailureUndoesTheSlotRow) {
    ASSERT_EQ(makeAutoBackup(db(), scope(), 2, at(2026y / 3 / 1)).status,
              AutoBackupStatus::Written);
    ASSERT_EQ(makeAutoBackup(db(), scope(), 2, at(2026y / 3 / 2)).status,
              AutoBackupStatus::Written);
    // The slot folder cannot be written: a file stands where it should be.
    fs::remove_all(autoBackupFolder(home()));
    writeBytes(autoBackupFolder(home()), "in the way");

    for (year_month_day day : {2026y / 3 / 3, 2026y / 3 / 4}) {
        errors_.clear();
        // 2 slots on day 3, then 3 on day 4, which would add a slot. Neither attempt leaves a row
        // behind.
        AutoBackupResult r = makeAutoBackup(db(), scope(), day == 2026y / 3 / 3 ? 2 : 3, at(day));
        EXPECT_EQ(r.status, AutoBackupStatus::CopyFailed);
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_EQ(errors_[0].rfind("TMainForm.SaveBakFile-", 0), 0u);
        EXPECT_EQ(slots(db()), (std::vector<Slot>{{1, 20260301}, {2, 20260302}}));
    }
    // A copy failure leaves automatic backup switched on. Passing true as the default means a
    // missing key also counts as on.
    EXPECT_TRUE(IniFile::load(home().configFile()).getBool("Set", "AutoBak", true));
}

TEST_F(BackupTest, AutomaticBackupOfADamagedSetKeepsTheSoundSlots) {
    ASSERT_EQ(makeAutoBackup(db(), scope(), 1, at(2026y / 3 / 1)).status,
              AutoBackupStatus::Written);
    const fs::path slot = autoBackupSlotFile(home(), code_, 1);
    const std::string sound = readBytes(slot);
    set_.reset();
    damagePages(dbFile());
    Database damaged = Database::open(dbFile(), key());
    // Any status except Written is accepted for a damaged set.
    EXPECT_NE(makeAutoBackup(damaged, scope(), 1, at(2026y / 3 / 2)).status,
              AutoBackupStatus::Written);
    // The sound slot file is not replaced by a copy of the damaged set.
    EXPECT_EQ(readBytes(slot), sound);
    EXPECT_FALSE(errors_.empty());
}

TEST_F(BackupTest, AutomaticBackupOtherErrorSwitchesItOff) {
    // Without ylTable no slot row can be read, which is not a copy failure.
    db().exec("DROP TABLE ylTable");
    AutoBackupResult r = makeAutoBackup(db(), scope(), 5, at(2026y / 3 / 1));
    EXPECT_EQ(r.status, AutoBackupStatus::Failed);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0].rfind("TMainForm.AutoDBBak--", 0), 0u);
    // Here automatic backup is switched off in Config.ini, and no slot folder is created.
    EXPECT_FALSE(IniFile::load(home().configFile()).getBool("Set", "AutoBak", true));
    EXPECT_FALSE(fs::exists(autoBackupFolder(home())));
}

// ---- exit backup ----

TEST_F(BackupTest, ExitBackupProposesItsFolderAndCreatesIt) {
    Settings s;
    // The folder does not exist yet; proposing the path creates it.
    s.bakPath = (folder_ / "exit/backups").string();
    EXPECT_EQ(proposedExitBackupPath(s, code_), (folder_ / "exit/backups/X001.bak").string());
    EXPECT_TRUE(fs::is_directory(folder_ / "exit/backups"));

    writeBytes(folder_ / "plainfile", "x");
    s.bakPath = (folder_ / "plainfile/sub").string();
    // A folder below a plain file cannot be made, so no path is proposed.
    EXPECT_EQ(proposedExitBackupPath(s, code_), "");

    // HOME is pointed at the test folder and restored afterwards, or unset again if it was unset.
    const char* oldHome = std::getenv("HOME");
    const std::string saved = oldHome ? oldHome : "";
    ::setenv("HOME", folder_.c_str(), 1);
    // With no bakPath set, the exit backup goes to a fixed folder name under HOME.
    EXPECT_EQ(exitBackupFolder(Settings{}), folder_ / "澄岚会计数据备份");
    oldHome ? ::setenv("HOME", saved.c_str(), 1) : ::unsetenv("HOME");

    // bakSet 0 asks, 1 always backs up, 2 never does, and any other value asks.
    for (auto [bakSet, mode] : {std::pair{0, ExitBackupMode::Ask},
                                {1, ExitBackupMode::Always},
                                {2, ExitBackupMode::Never},
                                {7, ExitBackupMode::Ask}}) {
        s.bakSet = bakSet;
        EXPECT_EQ(exitBackupMode(s), mode) << bakSet;
    }
}

TEST_F(BackupTest, ExitBackupOnTheProgramDiskAsksFirstAndReplacesTheOldCopy) {
    const std::string target = (folder_ / "X001.bak").string();
    writeBytes(target, "an older copy");
    std::vector<Question> asked;
    bool answer = false;
    // Records every question and answers with the current value of answer.
    Asker ask = [&](const Question& q) {
        asked.push_back(q);
        return answer;
    };

    ExitBackupAnswer no = exitBackupFromDialog(db(), scope(), target, ask);
    // Declining keeps the dialog open and leaves the old copy as it was.
    EXPECT_TRUE(no.stayInDialog);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, kMsgExitBackupSameDisk);
    EXPECT_FALSE(asked[0].defaultYes);
    EXPECT_EQ(readBytes(target), "an older copy");

    answer = true;
    addMarker(db(), "at exit");
    // Once confirmed, the exit backup replaces the older copy at the same path.
    ExitBackupAnswer yes = exitBackupFromDialog(db(), scope(), target, ask);
    EXPECT_FALSE(yes.stayInDialog);
    EXPECT_TRUE(yes.outcome.ok);
    Database copy = Database::open(target, key());
    EXPECT_EQ(markers(copy), std::vector<std::string>{"at exit"});
}

TEST_F(BackupTest, SameDiskComparesFileSystems) {
    // A path that does not exist yet can still be compared.
    EXPECT_TRUE(onSameDisk(folder_ / "not/yet/made.bak", folder_));
    // Only where /proc exists, since it is a file system of its own.
    if (fs::is_directory("/proc/self")) {  // a file system of its own
        EXPECT_FALSE(onSameDisk("/proc/self/x.bak", folder_));
    }
}

TEST_F(BackupTest, ExitBackupFailureNamesBothFiles) {
    const std::string target = (folder_ / "missing/X001.bak").string();
    Outcome o = writeExitBackup(db(), scope(), target);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.kind, MessageKind::Plain);
    // Both paths appear, the set file first and the target after a carriage return.
    EXPECT_EQ(o.message, std::string(kMsgExitBackupFailed) + (folder_ / "data/X001.db").string() +
                             "\r" + target);
    // An empty target path also fails.
    EXPECT_FALSE(writeExitBackup(db(), scope(), "").ok);
}

TEST_F(BackupTest, ExitBackupOfADamagedSetKeepsTheLastCopy) {
    const std::string target = (folder_ / "X001.bak").string();
    // A sound copy is made first, to check that the failed attempt below leaves it alone.
    ASSERT_TRUE(writeExitBackup(db(), scope(), target).ok);
    const std::string sound = readBytes(target);
    set_.reset();
    damagePages(dbFile());
    Database damaged = Database::open(dbFile(), key());
    // The damaged set cannot be backed up, and the sound copy at the target stays unchanged.
    Outcome o = writeExitBackup(damaged, scope(), target);
    EXPECT_FALSE(o.ok);
    EXPECT_NE(o.message.find("帐套文件已损坏"), std::string::npos) << o.message;
    EXPECT_EQ(readBytes(target), sound);
}

// ---- compaction ----

TEST_F(BackupTest, CompactionShrinksTheFileAndKeepsDataAndKey) {
    addMarker(db(), "kept");
    {
        Transaction tx(db());
        // 4000 rows of 400 bytes, about 1.6 MB, in one transaction, then deleted, leaving free
        // pages.
        for (int i = 0; i < 4000; ++i)
            db().execute("INSERT INTO sjlog(id, czy, title, rq) VALUES (?, 'x', ?, '')", 100000 + i,
                         std::string(400, static_cast<char>('a' + i % 26)));
        tx.commit();
    }
    // Deletion leaves the file at its grown size until compaction.
    db().execute("DELETE FROM sjlog WHERE id >= 100000");
    const auto grown = fs::file_size(dbFile());

    Outcome o = compactAccountSet(db(), scope());
    ASSERT_TRUE(o.ok) << o.message << (errors_.empty() ? "" : errors_[0]);
    EXPECT_EQ(o.message, kMsgCompactDone);
    EXPECT_EQ(o.kind, MessageKind::Plain);
    // The file must shrink to less than half its grown size.
    EXPECT_LT(fs::file_size(dbFile()) * 2, grown);
    EXPECT_FALSE(isPlainDatabaseFile(dbFile()));
    // The compaction's working file is gone afterwards.
    EXPECT_FALSE(fs::exists(compactionFile(home())));
    // The connection is open on the compacted file; a fresh one works too.
    EXPECT_EQ(markers(db()), std::vector<std::string>{"kept"});
    set_.reset();
    set_.emplace(openSet(code_));
    EXPECT_EQ(markers(db()), std::vector<std::string>{"kept"});
    // The compacted file is still encrypted with the set key.
    EXPECT_THROW(Database::open(dbFile(), DbKey::fromPassphrase("wrong")), DbError);
}

TEST_F(BackupTest, FailedCompactionKeepsTheOldFileInUse) {
    addMarker(db(), "kept");
    // A folder inside the compaction file's path keeps that path from being removed.
    fs::create_directories(compactionFile(home()) / "blocked");  // temp.db cannot be removed
    const std::string before = readBytes(dbFile());
    Outcome o = compactAccountSet(db(), scope());
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.message, kMsgCompactFailed);
    EXPECT_EQ(o.kind, MessageKind::Plain);
    EXPECT_EQ(readBytes(dbFile()), before);
    EXPECT_EQ(markers(db()), std::vector<std::string>{"kept"});
    EXPECT_FALSE(errors_.empty());

    // A closed connection is reopened either way.
    fs::remove_all(compactionFile(home()));
    // The fixture's connection is closed before the second compaction.
    db().close();
    // After success the set is open again, and the data reads back through db().
    EXPECT_TRUE(compactAccountSet(db(), scope()).ok);
    EXPECT_EQ(markers(db()), std::vector<std::string>{"kept"});
}

}  // namespace
}  // namespace chenglan
