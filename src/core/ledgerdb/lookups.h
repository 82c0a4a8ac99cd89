#pragma once
// Lookups of account codes and of the codes of the other code tables. Each
// returns its record instead of leaving it in shared state.

#include <map>
#include <string>
#include <string_view>

#include "core/ledgerdb/code_structure.h"
#include "core/ledgerdb/error_sink.h"

namespace chenglan {

class Database;

enum class LookupStatus { Leaf = 1, HasChildren = 2, NotFound = 3 };

struct AccountLookup {
    LookupStatus status = LookupStatus::NotFound;
    std::string name;
    int accountClass = 0;  // zl
    int direction = 0;     // jhd: 1 debit, 0 credit
    int level = 0;         // kmjc
    bool department = false, project = false, partner = false, statistics = false;
    bool foreignCurrency = false;
    std::string currency;
    // Set when the lookup failed on a database error: the text to show the user.
    std::string errorMessage;

    bool found() const { return status != LookupStatus::NotFound; }
    bool isLeaf() const { return status == LookupStatus::Leaf; }
};

// f_kmxx: the account and whether it has descendants. An empty code is not
// looked up at all.
AccountLookup lookupAccount(Database& db, std::string_view code, const ErrorSink& onError = {});

// f_kmxx_ls: lookups in a chart loaded once, without a database round trip.
// It does not tell descendants (status stays NotFound) and leaves the partner
// and statistics flags unset, as the ledgers that use it expect.
class ChartSnapshot {
public:
    static ChartSnapshot load(Database& db);
    AccountLookup lookup(std::string_view code) const;
    std::size_t size() const { return accounts_.size(); }

private:
    std::map<std::string, AccountLookup, std::less<>> accounts_;
};

// The other code tables.
enum class CodeTable { CashFlow, Department, Partner, Project, Statistics };
struct CodeLookup {
    LookupStatus status = LookupStatus::NotFound;
    std::string name;
    bool result = false;  // trees: found and leaf; f_xmxx: always true
};
// f_xjlldmxx, f_bmxx, f_khxx, f_xmxx, and the statistics codes' lookup (as
// f_bmxx).
CodeLookup lookupCode(Database& db, CodeTable table, std::string_view code,
                      const ErrorSink& onError = {});

// f_getsubkm: the proposed next segment of a new child of `parent` at
// `childLevel`, zero-padded to `segmentLength`; empty for level 1 or below.
std::string proposeChildSegment(Database& db, std::string_view parent, int childLevel,
                                int segmentLength, const ErrorSink& onError = {});

// kmbm_longname: code + two spaces + names from the top level down joined by
// "/"; kmbm_longname2: the names alone. Empty code gives empty text.
std::string accountLongName(Database& db, const CodeStructure& codes, std::string_view code,
                            const ErrorSink& onError = {});
std::string accountLongName2(Database& db, const CodeStructure& codes, std::string_view code,
                             const ErrorSink& onError = {});

}  // namespace chenglan
