#pragma once
// A key change re-encrypts every account set of the data folder, so it is the
// act of every set's administrator: each one proves it with the password of
// operator 1, as deleting a set does.

#include <functional>
#include <optional>
#include <string>

#include "core/shell/outcome.h"
#include "core/shell/program_home.h"

namespace chenglan {

// The password typed for the administrator of one set, shown as "X001 甲公司"
// (the file name for a set Config.ini does not list); nullopt when none was
// given.
using AdministratorPassword = std::function<std::optional<std::string>(const std::string& set)>;

// Succeeds when the administrator's password of every account set the key
// change touches (data/*.db but the template) is the one `passwordFor` gives.
// A set that cannot be read is left to the key change, which refuses it.
Outcome checkKeyChangeAdministrators(const ProgramHome& home,
                                     const AdministratorPassword& passwordFor);

}  // namespace chenglan
