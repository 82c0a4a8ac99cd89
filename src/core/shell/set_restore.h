#pragma once
// Restoring an account set that cannot be opened any more (a damaged file, a
// wrong layout): the restore inside the set needs a login, which such a set
// refuses, so this one is reached from the account-set list. The damaged file
// is kept as data/<code>.damaged for a later repair; nothing is deleted.

#include <filesystem>
#include <string>

#include "core/ledgerdb/error_sink.h"
#include "core/shell/account_sets.h"
#include "core/shell/outcome.h"

namespace chenglan {

// The question asked before the set is replaced (default No).
std::string setRestoreQuestion(const std::string& code);

// data/<code>.damaged, or data/<code>.damaged.2, .3 ... when that exists.
std::filesystem::path damagedSetFile(const ProgramHome& home, const std::string& code);

// Puts the backup `source` in place of the listed account set `code` without
// opening that set: asks first, checks the backup as a restore does
// (checkAccountSetFile), requires the password of the backup's administrator
// (whoever restores must be able to log in afterwards), keeps the current
// file with its journal as damagedSetFile() and renames the checked copy into
// place. A refusal says why: "恢复出错！   " + "\r" + the reason; a declined
// question gives a failure without message.
Outcome restoreUnopenableAccountSet(const AccountSets& sets, const std::string& code,
                                    const std::filesystem::path& source,
                                    const std::string& adminPassword, const Asker& ask,
                                    ErrorSink errorLog);

}  // namespace chenglan
