#pragma once
// Multi-column ledgers: named definitions that spread a summary account's
// sub-accounts over analysis columns (dlzzd), and the book of a definition
// over months of a year.

#include <optional>
#include <string>
#include <vector>

#include "core/books/account_book.h"
#include "core/books/book_conditions.h"
#include "core/ledgerdb/error_sink.h"
#include "core/shell/outcome.h"

namespace chenglan {

class Database;
struct AccountSetInfo;

inline constexpr const char* kMsgNotSummaryAccount = "不是汇总科目!  ";  // after the code
inline constexpr const char* kMsgDefinitionNameEmpty = "多栏帐名称不能为空!  ";
inline constexpr const char* kMsgNoColumns = "栏目不能为空!  ";
inline constexpr const char* kMsgColumnOutside = "栏目不是多栏帐下级科目!  ";
inline constexpr const char* kMsgDefinitionNameTaken = "多栏帐名称重复,请重新输入。  ";
inline constexpr const char* kMsgChooseDefinition = "请选择多栏帐    ";
inline constexpr const char* kMsgAskDeleteDefinition = "确实要删除吗?    ";
inline constexpr const char* kMsgAskRearrange = "是否确定重新编排多栏账科目?";

struct AnalysisColumn {
    bool debit = true;    // fx: "借" or "贷"
    std::string code;     // columnbm
    std::string caption;  // columnmc
};

struct ColumnDefinition {
    std::string name;
    std::string account;                  // itembm: a summary account
    std::vector<AnalysisColumn> columns;  // by code
};

// The definitions' names and accounts, by name.
std::vector<std::pair<std::string, std::string>> listDefinitions(Database& db);
std::optional<ColumnDefinition> loadDefinition(Database& db, const std::string& name);
// Every account below `account`, at every level, in code order, as columns
// on the side of its own direction.
std::vector<AnalysisColumn> arrangeColumns(Database& db, const std::string& account);
// The checks of saving in order; then the definition replaces the one named
// `previousName` (empty for a new one) in one transaction.
Outcome saveDefinition(Database& db, const ColumnDefinition& d, const std::string& previousName);
Outcome deleteDefinition(Database& db, const std::string& name, const Asker& ask);

struct MultiColumnRow {
    BookRowKind kind = BookRowKind::Voucher;
    int year = 0;
    std::optional<int> month, number;
    std::string date, summary;
    Money debit, credit;           // zero on total rows stays empty in a grid
    std::optional<Money> balance;  // none on the year-total row
    std::string word;
    std::vector<Money> analysis;  // d1..dN
};

struct MultiColumnLedger {
    std::optional<std::string> refusal;
    ColumnDefinition definition;  // the definition the book was written from
    std::string account, name, longName;
    Direction direction = Direction::Debit;
    std::vector<MultiColumnRow> rows;
};

struct MultiColumnRequest {
    std::string definition;
    BookPeriod period;
    bool postedOnly = true;
};
// A voucher's consecutive lines on the account share one row.
MultiColumnLedger buildMultiColumnLedger(Database& db, const AccountSetInfo& info,
                                         const MultiColumnRequest& request);

// The grid's columns in their order: the analysis columns of the account's
// own side, its total, the other side's analysis columns, its total.
struct MultiColumnLayoutEntry {
    std::string caption;
    int analysis = -1;  // index into `analysis`, or -1 for a total column
    bool debit = true;
};
std::vector<MultiColumnLayoutEntry> multiColumnLayout(const ColumnDefinition& d,
                                                      Direction direction);

}  // namespace chenglan
