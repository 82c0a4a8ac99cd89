#pragma once
// The window "帐套基本信息": the shown values of the ztxx row and its three
// bookkeeping options with who may change them.

#include <string>
#include <utility>
#include <vector>

#include "core/shell/account_set_info.h"
#include "core/shell/outcome.h"

namespace chenglan {

class Database;

inline constexpr const char* kMsgOptionsAdminOnly =
    "只有管理员才能修改\"凭证复核和制单可以是同一个人\"和\"可以修改别人制的凭证\"。";

// The four shown lines, caption and value, as stored in ztxx (the current
// period is the set's, not the login date's).
std::vector<std::pair<std::string, std::string>> setInfoLines(const std::string& code,
                                                              const std::string& name,
                                                              const AccountSetInfo& stored);

struct SetOptions {
    bool sameReviewerAllowed = false;    // bz1, administrator only
    bool editOthersAllowed = false;      // bz2, administrator only
    bool postUnreviewedAllowed = false;  // bz5, every operator
    bool operator==(const SetOptions&) const = default;
};
SetOptions optionsOf(const AccountSetInfo& info);

// Whether the logged-in operator is the administrator (the first operator).
bool isAdministrator(Database& db, const Session& session);

// Writes the options to ztxx and the session. A change of bz1 or bz2 by
// anyone but the administrator is refused and nothing is written.
Outcome saveSetOptions(Database& db, Session& session, const SetOptions& wanted);

}  // namespace chenglan
