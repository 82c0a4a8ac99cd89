#pragma once
// The cash-flow split of a voucher (xjll_gzdg): a small work sheet with one
// row per leaf cash-flow code, inflow and outflow per row. Closing the sheet
// compares its net flow with the voucher's net movement on cash-flow
// accounts, stores the rows that carry an amount and marks the voucher's
// lines split (xjllcf), all in one transaction. Voucher number 0 holds the
// cash-flow openings of an account set started during a year: they have no
// voucher to compare with or to mark.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ledgerdb/error_sink.h"
#include "core/ledgerdb/money.h"
#include "core/shell/outcome.h"
#include "core/vouchers/voucher.h"

namespace chenglan {

class Database;
struct VoucherDraft;

inline constexpr const char* kMsgSaveBeforeSplit = "修改保存后再拆分";
inline constexpr const char* kMsgNothingToSplit = "该凭证没有要拆分的科目";
inline constexpr const char* kMsgSplitVoucherGone = "该凭证不存在。";
inline constexpr const char* kCashFlowSplitCaption = "现金流量初值";
inline constexpr const char* kCashFlowAmountFormat = "##,###.00;-##,###.00;#;#";
inline constexpr const char* kSplitErrorTag = "Txjllcf.FormClose.data:--";

struct CashFlowSplitRow {
    std::string code;  // bm, a leaf code
    std::string name;  // mc
    Money inflow;      // lrje
    Money outflow;     // lcje
};

// The accounts whose lines take part in the split (iteminfo.xjll = 1), in code order.
std::vector<std::string> cashFlowAccounts(Database& db);

// The work sheet: one row per leaf code in code order, the stored amounts
// filled in.
std::vector<CashFlowSplitRow> openCashFlowSplit(Database& db, const VoucherKey& key);
// The stored rows alone, in code order.
std::vector<CashFlowSplitRow> storedCashFlowSplit(Database& db, const VoucherKey& key);
// V: debit − credit over the voucher's lines on cash-flow accounts.
Money voucherCashMovement(Database& db, const VoucherKey& key);

// "拆分&C" of the voucher window.
enum class SplitStart {
    Nothing,  // an empty voucher: nothing happens
    Refused,  // the message says why
    Open,     // open the split of `key`
};
struct SplitOpening {
    SplitStart start = SplitStart::Nothing;
    std::string message;
    VoucherKey key;
};
// Drops lines without account first, as the window does before every check.
SplitOpening checkSplitOpening(Database& db, VoucherDraft& draft);

// An amount typed into the sheet: empty is 0; more than two decimals or no
// number is refused with the reason.
struct AmountInput {
    std::optional<Money> amount;
    std::string refusal;
};
AmountInput parseCashAmount(std::string_view text);

struct SplitClosed {
    Outcome outcome;
    bool closes = true;    // false: the question was answered No, the sheet stays
    bool written = false;  // the rows and the mark are stored
    int mark = 0;          // the xjllcf written
    bool logged = false;   // a database failure, reported to the error sink
};
// Closing the sheet of `key` with `rows` (rows of codes not in the sheet, or
// codes given twice, are refused). A voucher above 0 must exist and have a
// line on a cash-flow account ("该凭证没有要拆分的科目"); it is checked (S vs V,
// asking to go on when they differ) and marked; number 0 is stored as it is.
// A database failure is rolled back and reported to `onError` with the tag
// "Txjllcf.FormClose.data:--".
SplitClosed closeCashFlowSplit(Database& db, const VoucherKey& key,
                               const std::vector<CashFlowSplitRow>& rows, const Asker& ask,
                               const ErrorSink& onError = {});

// The balance question, with V and S as plain numbers.
std::string splitDifferenceQuestion(Money voucher, Money sheet);

}  // namespace chenglan
