/*
 * Decides and carries out the backup taken when the program is left. BakSet picks the mode, and
 * the folder is BakPath or one under the user's home. From the dialog, a target on the program
 * folder's file system is asked about first; then writeExitBackup checks the set's integrity
 * before copying it. Failures come back as an Outcome rather than an exception.
 */
#include "core/shell/exit_backup.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "core/shell/backup_io.h"

namespace chenglan {
namespace {

// HOME when it is set and non-empty, else the password entry of the current user, else the working
// folder.
std::filesystem::path userHome() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return std::filesystem::current_path();
}

// Walks up to the nearest existing ancestor, so a backup file not yet written still gets the
// device of its folder; nothing when even the root cannot be read.
std::optional<dev_t> deviceOf(std::filesystem::path path) {
    std::error_code ec;
    path = std::filesystem::absolute(path, ec);
    if (ec) return std::nullopt;
    while (true) {
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0) return st.st_dev;
        if (!path.has_relative_path()) return std::nullopt;
        path = path.parent_path();
    }
}

}  // namespace

// Any value other than 1 or 2, out-of-range ones included, asks.
ExitBackupMode exitBackupMode(const Settings& settings) {
    switch (settings.bakSet) {
        case 1:
            return ExitBackupMode::Always;
        case 2:
            return ExitBackupMode::Never;
        default:
            return ExitBackupMode::Ask;
    }
}

std::filesystem::path exitBackupFolder(const Settings& settings) {
    if (!settings.bakPath.empty()) return settings.bakPath;
    return userHome() / "澄岚会计数据备份";
}

std::string proposedExitBackupPath(const Settings& settings, const std::string& code) {
    const auto folder = exitBackupFolder(settings);
    std::error_code ec;
    // The creation error is ignored: the folder counts as usable exactly when it is a directory
    // afterwards.
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder, ec)) return {};
    return (folder / (code + ".bak")).string();
}

bool onSameDisk(const std::filesystem::path& target, const std::filesystem::path& programFolder) {
    const auto a = deviceOf(target);
    const auto b = deviceOf(programFolder);
    // An unknown device on either side gives false, so the dialog then writes without asking.
    return a && b && *a == *b;
}

Outcome writeExitBackup(Database& db, const BackupScope& scope, const std::string& target) {
    try {
        if (target.empty()) throw std::runtime_error("no backup path");
        // The copy replaces the last one: a damaged set must not take its place.
        if (auto problem = integrityProblem(db))
            return Outcome::failure(
                "备份失败:帐套文件已损坏(" + *problem + ")。\r原有的备份" + target + "没有被替换。",
                MessageKind::Plain);
        writeDatabaseCopy(db, target, scope.key, /*replace=*/true);
        return Outcome::success();
    } catch (const std::exception&) {
        return Outcome::failure(
            std::string(kMsgExitBackupFailed) + scope.databaseFile().string() + "\r" + target,
            MessageKind::Plain);
    }
}

ExitBackupAnswer exitBackupFromDialog(Database& db, const BackupScope& scope,
                                      const std::string& target, const Asker& ask) {
    // Declining returns stayInDialog with an empty failure message; an empty target skips the
    // question and lets writeExitBackup fail with its path message.
    if (!target.empty() && onSameDisk(target, scope.home.folder()) &&
        !ask(Question{kMsgExitBackupSameDisk, "操作确认", false}))
        return {true, Outcome::failure({})};
    return {false, writeExitBackup(db, scope, target)};
}

}  // namespace chenglan
