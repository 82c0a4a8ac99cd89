#pragma once
// The auxiliary ledgers: for one dimension, the balances and movements of the
// accounts that carry it, per dimension code. General ledgers give one row
// per (code, account, month); detail ledgers an opening row, the voucher
// lines and a total row per month. The by-account windows show the same rows
// listed account by account.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/auxiliary/dimension.h"
#include "core/ledgerdb/aux_ledger_columns.h"
#include "core/ledgerdb/data_table.h"
#include "core/ledgerdb/money.h"

namespace chenglan {

class Database;
struct AccountSetInfo;

enum class AuxLedgerKind { General, Detail };
enum class AuxLedgerView { ByCode, ByAccount };

struct AuxLedgerQuery {
    Dimension dimension = Dimension::Department;
    int year = 0;
    int firstMonth = 1, lastMonth = 1;
    bool includeUnposted = false;  // 包括未记帐
    // Limit the computation to one dictionary code / one flagged account
    // (exact, as the windows' lists filter); unset computes them all.
    std::optional<std::string> code, account;
};

// The dialog's checks against the set's first and current periods; the
// message to show, or nullopt when the query may run. Months outside 1..12
// or a start after the end are refused too. The first form reads the periods
// from the set (ztxx); windows and commands pass the session's, as the books do.
std::optional<std::string> checkAuxLedgerQuery(Database& db, const AuxLedgerQuery& query,
                                               AuxLedgerKind kind);
std::optional<std::string> checkAuxLedgerQuery(const AccountSetInfo& info,
                                               const AuxLedgerQuery& query, AuxLedgerKind kind);

struct AuxGeneralRow {
    int block = 0;  // hh: ordinal of the account block within its code
    std::string account, code;
    int month = 0;
    Money opening, debit, credit, closing;
    std::string side;  // 借 / 贷, 平 when the closing balance is zero
};

struct AuxDetailRow {
    enum class Kind { Opening, Line, MonthTotal };
    Kind kind = Kind::Line;
    int year = 0, month = 0;  // month of the line or of the total row; S on the opening row
    std::string date;         // yyyy-mm-dd
    int voucherNumber = 0;    // lines only
    std::string summary;      // 期初余额 / 本月合计 on their rows
    std::string account, code;
    Money debit, credit;  // zero on the opening row
    Money balance;
    std::string side;
};

// Reported between (code, account) pairs: done and total pairs. Returning
// false cancels; the rows computed so far are kept.
using AuxProgress = std::function<bool(std::size_t done, std::size_t total)>;

// Throws DbError: an SQL error in a sum is never read as zero; and
// std::invalid_argument for months outside 1..12 or a start after the end
// (checkAuxLedgerQuery refuses those first). A parent code (not for projects)
// and a summary account sum, and in the detail ledger list, everything below
// them.
std::vector<AuxGeneralRow> auxGeneralLedger(Database& db, const AuxLedgerQuery& query,
                                            const AuxProgress& progress = {});
std::vector<AuxDetailRow> auxDetailLedger(Database& db, const AuxLedgerQuery& query,
                                          const AuxProgress& progress = {});

// Why a ledger of the query came out empty, for the caller to show: no
// account carries the dimension ("没有设置部门核算的科目"), the dictionary has
// no code ("还没有部门编码"), the chosen account or code is not among them, or
// else nothing was booked or opened for them up to the period. Throws DbError.
std::string auxLedgerEmptyReason(Database& db, const AuxLedgerQuery& query);

// The rows as the grids show them (the code or the account first, as the view
// lists them), with the account and code names, for print layouts and
// spreadsheet exports.
DataTable auxGeneralLedgerData(Database& db, Dimension dimension, AuxLedgerView view,
                               const std::vector<AuxGeneralRow>& rows);
DataTable auxDetailLedgerData(Database& db, Dimension dimension, AuxLedgerView view,
                              const std::vector<AuxDetailRow>& rows);

// The ledger's print source: its report key, window caption, spreadsheet
// title and third header label.
const AuxLedgerSource& auxLedgerSource(Dimension dimension, AuxLedgerKind kind, AuxLedgerView view);

}  // namespace chenglan
