#pragma once
// The codes of one auxiliary dictionary, read once, in code order.

#include <string>
#include <vector>

#include "core/auxiliary/dimension.h"

namespace chenglan {

class Database;

struct AuxCode {
    std::string code, name;
    int id = 0;        // tree dictionaries: the node's id
    int parent = -1;   // the parent's id, -1 at the top
    bool leaf = true;  // no other code begins with this one (always true for projects)
};

// Throws DbError.
std::vector<AuxCode> loadAuxCodes(Database& db, Dimension dimension);

struct FlaggedAccount {
    std::string code, name;
    bool debitSide = true;  // jhd = 1
    bool detail = true;     // no other account code begins with this one
};

// The accounts whose chart flag for the dimension is set, in code order.
// Throws DbError.
std::vector<FlaggedAccount> accountsFlagged(Database& db, Dimension dimension);

}  // namespace chenglan
