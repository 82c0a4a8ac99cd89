/*
 * Keeps a ring of daily automatic backups for each account set. Rows in ylTable with yl7 = 2 and
 * yl1 = code record each slot's time stamp, its date as yyyymmdd and its slot number, and slot n
 * is the file data/Bak/<code>-n.bak. makeAutoBackup does nothing when a row already has today's
 * date, and refuses a set that fails the integrity check. Otherwise it takes a free slot while
 * fewer than slotCount rows exist, or else reuses the row with the oldest date. It writes the row
 * before copying the database, undoes the row when the copy fails, and switches AutoBak off on any
 * other error.
 */
#include "core/shell/auto_backup.h"

#include <fmt/format.h>

#include <ctime>
#include <set>
#include <vector>

#include "core/shell/backup_io.h"
#include "core/shell/ini_file.h"

namespace chenglan {
namespace {

struct SlotRow {
    std::int64_t id = 0;
    std::string time;       // yl2
    std::int64_t date = 0;  // yl5
    int slot = 0;           // yl6
};

// Ordered by date, then by id, so the first row is the oldest copy, and ties go to the lower id.
std::vector<SlotRow> slotRows(Database& db, const std::string& code) {
    std::vector<SlotRow> rows;
    Statement st = db.prepare(
        "SELECT idCode, yl2, yl5, yl6 FROM ylTable WHERE yl7 = 2 AND yl1 = ? ORDER BY yl5, idCode");
    st.bind(1, code);
    while (st.step()) rows.push_back({st.int64(0), st.text(1), st.int64(2), st.integer(3)});
    return rows;
}

// The lowest slot number no row holds: rows + 1 as long as the rows hold 1..rows.
int freeSlot(const std::vector<SlotRow>& rows) {
    std::set<int> used;
    for (const auto& r : rows) used.insert(r.slot);
    // Example: slots {1, 2, 4} give 3, and no rows give 1.
    int slot = 1;
    while (used.count(slot)) ++slot;
    return slot;
}

void switchAutoBackupOff(const ProgramHome& home) {
    // Called from inside makeAutoBackup's outer catch, so its own failures are swallowed and
    // cannot escape from there.
    try {
        updateIniFile(home.configFile(),
                      [](IniFile& ini) { ini.setBool("Set", "AutoBak", false); });
    } catch (const std::exception&) {
        // The backup is retried at the next close; nothing else to do here.
    }
}

}  // namespace

std::filesystem::path autoBackupFolder(const ProgramHome& home) {
    // Folder names are matched without regard to case: "Data\Bak" is data/Bak here.
    return home.dataFolder() / "Bak";
}

std::filesystem::path autoBackupSlotFile(const ProgramHome& home, const std::string& code,
                                         int slot) {
    // Code X001 with slot 2 gives data/Bak/X001-2.bak.
    return autoBackupFolder(home) / (code + "-" + std::to_string(slot) + ".bak");
}

std::chrono::local_seconds localNow() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    using namespace std::chrono;
    const year_month_day date{year{tm.tm_year + 1900}, month{static_cast<unsigned>(tm.tm_mon + 1)},
                              day{static_cast<unsigned>(tm.tm_mday)}};
    return local_days{date} + hours{tm.tm_hour} + minutes{tm.tm_min} + seconds{tm.tm_sec};
}

AutoBackupResult makeAutoBackup(Database& db, const BackupScope& scope, int slotCount,
                                std::chrono::local_seconds now) {
    using namespace std::chrono;
    const local_days dayStart = floor<days>(now);
    const year_month_day date{dayStart};
    const hh_mm_ss time{now - dayStart};
    const int y = static_cast<int>(date.year());
    const auto m = static_cast<unsigned>(date.month());
    const auto d = static_cast<unsigned>(date.day());
    // Year y, month m, day d give y*10000 + m*100 + d, so the integers sort in date order.
    const std::int64_t today = y * 10000LL + m * 100 + d;
    const std::string stamp =
        fmt::format("{:04d}{:02d}{:02d} {:02d}:{:02d}:{:02d}", y, m, d, time.hours().count(),
                    time.minutes().count(), time.seconds().count());

    AutoBackupResult result;
    try {
        const std::vector<SlotRow> rows = slotRows(db, scope.code);
        for (const auto& r : rows)
            if (r.date == today) return {AutoBackupStatus::AlreadyDone, r.slot};
        // A damaged set must not push the last sound copies out of the ring.
        if (auto problem = integrityProblem(db)) {
            report(scope.errorLog, "TMainForm.SaveBakFile-帐套文件已损坏: " + *problem);
            return {AutoBackupStatus::CopyFailed, 0};
        }

        std::optional<SlotRow> reused;
        // Below slotCount a new row takes the lowest free slot; at or above it, the oldest row's
        // slot is overwritten.
        if (static_cast<std::int64_t>(rows.size()) < slotCount) {
            result.slot = freeSlot(rows);
            db.execute("INSERT INTO ylTable(yl1, yl2, yl5, yl6, yl7) VALUES (?, ?, ?, ?, 2)",
                       scope.code, stamp, today, result.slot);
        } else {
            reused = rows.front();
            result.slot = reused->slot;
            db.execute("UPDATE ylTable SET yl2 = ?, yl5 = ? WHERE idCode = ?", stamp, today,
                       reused->id);
        }
        // The new row's id is kept so that a failed copy deletes exactly that row. It is 0 when a
        // row was reused.
        const std::int64_t newRowId = reused ? 0 : db.lastInsertRowId();

        // The row is written first so that the backup carries it.
        try {
            std::filesystem::create_directories(autoBackupFolder(scope.home));
            writeDatabaseCopy(db, autoBackupSlotFile(scope.home, scope.code, result.slot),
                              scope.key, /*replace=*/true);
        } catch (const std::exception& e) {
            report(scope.errorLog, std::string("TMainForm.SaveBakFile-") + e.what());
            // The reused row gets back its earlier time and date, so the ring's records stay as
            // they were before this attempt.
            if (reused)
                db.execute("UPDATE ylTable SET yl2 = ?, yl5 = ? WHERE idCode = ?", reused->time,
                           reused->date, reused->id);
            else
                db.execute("DELETE FROM ylTable WHERE idCode = ?", newRowId);
            result.status = AutoBackupStatus::CopyFailed;
            return result;
        }
        result.status = AutoBackupStatus::Written;
        return result;
    } catch (const std::exception& e) {
        report(scope.errorLog, std::string("TMainForm.AutoDBBak--") + e.what());
        // Any database error here sets [Set] AutoBak to false in the config file.
        switchAutoBackupOff(scope.home);
        result.status = AutoBackupStatus::Failed;
        return result;
    }
}

}  // namespace chenglan
