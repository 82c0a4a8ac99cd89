#pragma once
// Opening balances of detail accounts from a CSV file: a header naming the
// columns "code" and "amount" (the year-opening balance) and optionally
// "ljjf" and "ljdf", then one account a line. Amounts roll up as typed in.

#include <string_view>

#include "core/setup/openings.h"

namespace chenglan {

// Applies every line or none: the first unknown code, parent account,
// repeated code or bad amount refuses with a message naming its line and
// leaves `set` as it was. Nothing is saved.
Outcome importOpeningsCsv(OpeningSet& set, std::string_view csv);

}  // namespace chenglan
