#pragma once
// Changing the key of the account-set databases ("chenglan-cli key change").
//
// The built-in key is known to anyone who reads the program, so a user who
// wants the files to stay closed to others sets a pass phrase of their own.
// [Database] Key of Config.ini holds the key of every file in the program's
// data folder: the account sets data/*.db (listed in Config.ini or not), the
// template data/test2.db, the states before a restore data/*.old and the
// automatic backup slots data/Bak/*.bak.
//
// Other programs on the folder (file_lock.h): the change runs alone, and not
// while another program has a set open, whose connection would go on in the
// replaced file; it is refused naming those sets. A program that opens a set
// meanwhile waits and opens it under the new key, or says the set is busy.
//
// Whatever moment the program is stopped at, every file stays readable with a
// key Config.ini holds:
//  1. Each file F is held against writers and exported into F.rekey under the
//     new key; each copy is flushed and verified (opens with the new key,
//     passes the integrity check, same tables with the same numbers of rows).
//     A failure removes the copies; nothing else has changed.
//  2. Config.ini is saved once with Key = the new key and PreviousKey = the
//     old one, both stretched (settings.h). From here on the change is
//     finished forward, never undone.
//  3. Each F.rekey is renamed over F (a rename is atomic).
//  4. PreviousKey is removed from Config.ini.
// Stopped before 2: Config.ini and every file keep the old key; the .rekey
// copies are leftovers that the next start removes. Stopped between 2 and 4:
// each file is readable with Key or PreviousKey, and finishInterruptedKeyChange
// (run when the program starts) renames the remaining copies, re-encrypts any
// file still on the previous key and then removes PreviousKey. Either key may
// still be a pass phrase written by an older version.
//
// Backups written elsewhere (backup on demand, the exit backup) keep the key
// they were written with.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/ledgerdb/error_sink.h"
#include "core/shell/outcome.h"
#include "core/shell/program_home.h"

namespace chenglan {

inline constexpr const char* kMsgOldBackupsKeepTheirKey =
    "注意：更改之前在 data/Bak 以外做的备份(数据备份、退出备份)和 data 中的 .damaged "
    "文件仍使用原密钥，不能用新密钥打开；请保留原密钥。";

// Points of the change where a test stops it, as a crash would.
enum class KeyChangeStep {
    CopyVerified,  // one F.rekey is written and verified (before Config.ini changes)
    ConfigSaved,   // Config.ini holds the new key and the previous one
    FileSwapped,   // one F.rekey has replaced F
};
using KeyChangeProbe = std::function<void(KeyChangeStep, const std::filesystem::path&)>;

struct KeyChangeResult {
    Outcome outcome;
    std::vector<std::filesystem::path> changed;  // files now under the new key
    // Files left as they were (not readable with the current key), one line each.
    std::vector<std::string> skipped;
};

// The files the key covers, in a fixed order.
std::vector<std::filesystem::path> keyedFiles(const ProgramHome& home);

// Why a pass phrase cannot be the new key, or empty when it can: at least 8
// characters, valid UTF-8, no control characters, no blank at either end, not
// `current` (when given; the change itself compares the stretched keys).
std::string checkNewPassphrase(const std::string& passphrase, const std::string& current);

// Re-encrypts every keyed file with `newPassphrase` and stores it in
// Config.ini, as described above. An account set or template that cannot be
// read with the current key stops the change before anything is changed; an
// unreadable .old or slot file is skipped and listed. The pass phrase is never
// written to a log or a message. `probe` runs after each step (tests only).
KeyChangeResult changeDatabaseKey(const ProgramHome& home, const std::string& newPassphrase,
                                  ErrorSink errorLog, const KeyChangeProbe& probe = {});

// Completes a change that was stopped after Config.ini took the new key, or
// removes the copies of one stopped before, and replaces a pass phrase that an
// older version kept in Config.ini by its stretch. Does nothing (one read of
// Config.ini) when there is nothing to do, and leaves the files alone while
// another program is changing the key (kMsgSetsBusy when that change is
// past its commit). Returns the problems, one line per file that could not
// be brought to the new key; PreviousKey then stays.
std::vector<std::string> finishInterruptedKeyChange(const ProgramHome& home);

}  // namespace chenglan
