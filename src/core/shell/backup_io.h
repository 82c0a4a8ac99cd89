#pragma once
// The file steps shared by backup, restore and compaction. Every file that
// takes the place of another is first written completely under a temporary
// name beside it, flushed to disk and then renamed, so that a crash at any
// moment leaves either the old or the new file, never half of one.
//
// Failure: every step raises (DbError from the engine, std::system_error or
// std::runtime_error from the file system).

#include <filesystem>
#include <string>

#include "core/ledgerdb/database.h"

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

// Throws std::runtime_error unless the file opens with the key, holds exactly
// one ztxx row and passes the engine's quick check.
void checkAccountSetFile(const std::filesystem::path& file, const DbKey& key);

}  // namespace chenglan
