#pragma once
// The long account names the voucher grid shows: the names of an account's
// ancestors from level 1 down and its own, joined by "/" (应交税费/应交增值税/
// 进项税额), read from the chart in one query and kept in memory.

#include <map>
#include <string>
#include <string_view>

namespace chenglan {

class Database;
class CodeStructure;

class AccountNameCache {
  public:
    // Reads iteminfo once. An ancestor missing from the chart is left out.
    static AccountNameCache load(Database& db, const CodeStructure& codes);
    // The long name, or nullptr for a code the chart does not hold.
    const std::string* longName(std::string_view code) const;
    std::size_t size() const { return names_.size(); }

  private:
    std::map<std::string, std::string, std::less<>> names_;
};

}  // namespace chenglan
