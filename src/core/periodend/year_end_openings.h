#pragma once
// What the year-end closing writes for the next year: the figures rows
// (accountcount) with the closing balances as openings, and the openings of
// the auxiliary dimensions (departments, projects, business partners,
// statistics codes).

#include <array>
#include <string>
#include <vector>

#include "core/ledgerdb/money.h"
#include "core/periodend/closing_balances.h"

namespace chenglan {

class Database;

// One auxiliary dimension: its opening table, code column (also the column of
// the voucher lines and the name of its dictionary) and chart flag.
struct AuxDimension {
    const char* openingTable;
    const char* codeColumn;
    const char* chartFlag;
};
inline constexpr std::array<AuxDimension, 4> kAuxDimensions{{{"bmqc", "bmbm", "bmhs"},
                                                             {"xmqc", "xmbm", "xmhs"},
                                                             {"khqc", "khbm", "khhs"},
                                                             {"tjqc", "tjbm", "tjhs"}}};

struct AuxOpening {
    std::string code, account;
    Money balance;
};

// The next year's openings of one dimension: for every code of its
// dictionary (code order) and every detail account flagged for it, the
// year's opening of exactly that account and code plus the debits and minus
// the credits of all the year's saved lines of exactly that account and code
// (the other way round for a credit account). A pair without an opening and
// without lines is left out; a zero result with lines is kept.
std::vector<AuxOpening> prepareAuxOpenings(Database& db, const AuxDimension& dimension, int year);

// Writes the next year's rows, replacing any the year already has: the
// figures rows keep the month totals such a row may already carry, and its
// quantity balance keeps what was posted on top of its opening. The caller
// holds the transaction.
void writeNextYearFigures(Database& db, const ClosingBalances& balances);
void writeNextYearAuxOpenings(Database& db, const AuxDimension& dimension, int nextYear,
                              const std::vector<AuxOpening>& openings);

}  // namespace chenglan
