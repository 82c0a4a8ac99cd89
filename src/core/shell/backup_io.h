#pragma once
// The file steps shared by backup, restore and compaction. Every file that
// takes the place of another is first written completely under a temporary
// name beside it, flushed to disk and then renamed, so that a crash at any
// moment leaves either the old or the new file, never half of one.
//
// Failure: every step raises (DbError from the engine, std::system_error or
// std::runtime_error from the file system).

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/ledgerdb/database.h"
#include "core/shell/program_home.h"

namespace chenglan {

// The temporary name a replacement of `target` is written under: target + ".part".
std::filesystem::path partFileOf(const std::filesystem::path& target);

// Removes a database file together with the journal files the engine may have
// left beside it; a stale journal must never meet a new file of the same name.
// Missing files are not an error.
void removeDatabaseFiles(const std::filesystem::path& file);

// Flushes a file or a folder (after a rename) to the disk.
void syncToDisk(const std::filesystem::path& fileOrFolder);

// Copies the database of `source` into the new file `target` (which must not
// exist) with the engine's online backup: the copy is consistent even while the
// source connection stays in use. The copy is encrypted with `key` and flushed.
void copyDatabaseOnline(Database& source, const std::filesystem::path& target, const DbKey& key);

// Renames `from` to `to` and flushes the folder. Without `replace` an existing
// `to` is never touched and the rename fails instead.
void moveIntoPlace(const std::filesystem::path& from, const std::filesystem::path& to,
                   bool replace);

// Writes a copy of the source database to `target` through its part file.
void writeDatabaseCopy(Database& source, const std::filesystem::path& target, const DbKey& key,
                       bool replace);

// True when the file starts with the header of an unencrypted database.
bool isPlainDatabaseFile(const std::filesystem::path& file);

// Every table of a database with its number of rows, by name: two databases
// with equal counts hold the same amount of data.
using TableRowCounts = std::vector<std::pair<std::string, std::int64_t>>;
TableRowCounts tableRowCounts(Database& db);

// A file that cannot serve as an account set; what() is the reason in the
// user's words, for the message box.
class UnfitAccountSetFile : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Throws UnfitAccountSetFile unless `file` is an existing regular file.
void requireRegularFile(const std::filesystem::path& file);

// The first problems the engine's full integrity check finds, or nullopt when
// the database is sound. A page that cannot be read counts as a problem.
std::optional<std::string> integrityProblem(Database& db);

// Throws UnfitAccountSetFile unless the file opens with the key, passes the
// full integrity check, holds exactly one ztxx row, holds every table of the
// current layout after the upgrade and has an administrator. The file is
// upgraded in place, so it must be a copy the caller owns.
void checkAccountSetFile(const std::filesystem::path& file, const DbKey& key);

// Removes what interrupted backups, restores and compactions left in the
// program's own folders (data, data/Bak, bak): "*.db.part", "*.old.part",
// "*.bak.part", data/temp.db, the template's "*.building" and their journals.
// Only files untouched for `minAge` go, so another instance's copy in
// progress is left alone. Failures are ignored (tried again next time).
// Returns the files removed.
std::vector<std::filesystem::path> removeInterruptedCopies(
    const ProgramHome& home, std::chrono::minutes minAge = std::chrono::minutes(10));

}  // namespace chenglan
