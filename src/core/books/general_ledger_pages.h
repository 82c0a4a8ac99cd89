#pragma once
// The general ledger one account at a time ("分页"): the accounts of the
// range down to the level as a tree, and every top-level account's ledger
// in one workbook, a sheet each ("xls打开全部&A", `book general --all`).

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/books/book_conditions.h"
#include "core/books/general_ledger.h"

namespace chenglan {

class Database;
struct AccountSetInfo;

inline constexpr const char* kGeneralLedgerTitle = "总   账";
inline constexpr const char* kGeneralLedgerMoneyFormat = "#,##0.00;-#,##0.00;";

// The accounts of the range (every account below the to-account included)
// whose level is not above `maxLevel`, in code order, with their tree links.
std::vector<RangeAccount> generalLedgerAccounts(Database& db, const std::string& from,
                                                const std::string& to, int maxLevel);

// The accounts of that list that have no parent in it, in code order.
std::vector<RangeAccount> topAccounts(const std::vector<RangeAccount>& accounts);

// Writes one sheet per top-level account of the range: the account's ledger
// (its subtree down to the level) without the code and name columns, the
// year and period in the heading. Returns the refusal of the first ledger
// that cannot be built (the period, or no figures at all); nothing is
// written then. Throws std::runtime_error when the file cannot be written.
std::optional<std::string> writeGeneralLedgerWorkbook(Database& db, const AccountSetInfo& info,
                                                      const GeneralLedgerRequest& request,
                                                      const std::filesystem::path& file);

}  // namespace chenglan
