#pragma once
// What the auxiliary-code pickers of the voucher window list: the codes of a
// dictionary in code order, business partners by name, and the match of
// what the user types.

#include <string_view>
#include <vector>

#include "core/auxiliary/code_list.h"

namespace chenglan {

// Throws DbError.
std::vector<AuxCode> pickerCodes(Database& db, Dimension dimension);

// Partners in the order of their names as Chinese readers sort them
// (pinyin); equal names by code.
void sortByName(std::vector<AuxCode>& codes);

// A picker entry matches typed text when its code begins with it or its
// name contains it; Latin letters in either case.
bool pickerMatches(const AuxCode& code, std::string_view typed);

}  // namespace chenglan
