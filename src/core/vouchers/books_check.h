#pragma once
// The books check ("数据校验"): every figure of accountcount that follows from
// the posted voucher lines and the year's openings is computed again and
// compared with what is stored, and the vouchers themselves are checked for
// faults no window should ever have written. A repair rewrites the computed
// figures; voucher faults are only reported, a person must settle them.
//
// What is computed, per year:
// - the month columns jf/df/wbjf/wbdf 1..12 of every account: the sums of the
//   posted lines (jzbz = 1) of its own code and of every code below it. The
//   foreign amount of a line (kept in wbjf) counts as foreign debit when the
//   line has a debit amount, else as foreign credit;
// - the quantity balance yl5 of every detail account: its opening quantity
//   (yl3) moved by its posted quantities in the account's direction. A parent's
//   yl5 is kept by nothing (posting moves the line's own account only) and is
//   not checked;
// - the openings ncye, ljjf, ljdf and the opening quantity yl3 of every parent
//   in the opening tree: the roll-up of its direct children, a child of the
//   parent's direction added and one of the other direction subtracted (its
//   accumulated debit still added under a parent whose name holds "增值税").
//   Foreign openings are not rolled up and not checked.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ledgerdb/data_table.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/error_sink.h"
#include "core/shell/outcome.h"
#include "core/vouchers/books_figures.h"
#include "core/vouchers/voucher.h"

namespace chenglan {

inline constexpr const char* kMsgBooksClean = "数据校验完成,没有发现差异。";
inline constexpr const char* kMsgAskRepairBooks =
    "将按已登帐凭证和期初数据重新计算的数字写入科目余额表,确认修复吗？";
inline constexpr const char* kMsgNothingToRepair = "没有需要修复的数据。";
inline constexpr const char* kMsgRepairFailed = "数据修复失败!";
inline constexpr const char* kLogRepairBooks = "数据校验修复:";
inline constexpr const char* kNoteRowMissing = "科目余额表中没有此科目的行";

enum class VoucherFaultKind {
    Unbalanced,        // debit total differs from credit total
    DuplicateNumber,   // two vouchers (different dates or repeated line numbers) share a number
    MixedHeader,       // attachments, maker, source or totals differ between lines
    DateOutsideMonth,  // the date does not lie in the voucher's year and month
    MixedMarks,        // review or posting marks differ between lines
    UnknownAccount,    // a line names a code the chart does not hold
    SummaryAccount,    // a line names an account that has sub-accounts
};

struct VoucherFault {
    VoucherKey key;
    VoucherFaultKind kind = VoucherFaultKind::Unbalanced;
    std::string code;  // the line's account, for the two account faults
    std::string text;  // what is wrong, as the user reads it
};

struct BooksReport {
    std::vector<int> years;  // the years checked
    std::vector<FigureDifference> figures;
    std::vector<VoucherFault> vouchers;
    std::int64_t lines = 0;        // voucher lines read
    std::int64_t postedLines = 0;  // of them posted

    bool clean() const { return figures.empty() && vouchers.empty(); }
};

// Opens a second connection to the same account-set file.
using ReaderFactory = std::function<Database()>;

// Checks one year, or every year that has voucher lines or accountcount rows.
// With `openReader` a second connection reads the later months of each year
// on a thread of its own; `db` must then hold no open transaction. DbError on
// a database failure.
BooksReport checkBooks(Database& db, std::optional<int> year = std::nullopt,
                       const ReaderFactory& openReader = {});

// The report as the window lists and exports it: the figure differences,
// then the voucher faults, under the captions "年份" .. "说明".
DataTable booksReportTable(const BooksReport& report);

struct RepairResult {
    Outcome outcome;
    std::size_t written = 0;  // figures rewritten
};
// Refused unless the operator is the administrator. Checks again, asks
// (default No) and writes every computed figure that
// differs in one transaction, adding missing accountcount rows; then logs
// "数据校验修复:" with the years and the number of figures. A No answer is a
// failure without message.
RepairResult repairBooks(Database& db, int operatorId, std::string_view operatorName,
                         std::optional<int> year, const Asker& ask, const ErrorSink& onError = {},
                         const ReaderFactory& openReader = {});

}  // namespace chenglan
