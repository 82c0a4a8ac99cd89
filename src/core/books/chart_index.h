#pragma once
// The chart as the books read it: loaded once, searched by code, with each
// account's direction, level, whether it is a detail account, and its long
// name (code, two blanks and the names from level 1 down joined by "/").

#include <map>
#include <string>
#include <string_view>

#include "core/books/year_figures.h"
#include "core/ledgerdb/code_structure.h"

namespace chenglan {

class Database;

struct IndexedAccount {
    std::string name, longName;
    Direction direction = Direction::Debit;
    int level = 0;
    bool leaf = true;
};

class ChartIndex {
  public:
    static ChartIndex load(Database& db);
    const IndexedAccount* find(std::string_view code) const;
    const CodeStructure& codes() const { return codes_; }

  private:
    CodeStructure codes_;
    std::map<std::string, IndexedAccount, std::less<>> accounts_;
};

}  // namespace chenglan
