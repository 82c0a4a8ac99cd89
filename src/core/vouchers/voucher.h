#pragma once
// An accounting voucher: a dated, numbered set of debit and credit lines,
// stored as rows of `account` that repeat the header on every line.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ledgerdb/money.h"
#include "core/ledgerdb/text_rules.h"

namespace chenglan {

// Messages of voucher entry, exactly as the user sees them.
inline constexpr const char* kMsgNoVoucherRight = "您没有凭证修改权限   ";
inline constexpr const char* kMsgOthersVoucher = "不能修改他人制的凭证！     ";
inline constexpr const char* kMsgBeforeCurrentMonth = "不能录入当前会计月份之前的凭证";
inline constexpr const char* kMsgEmptySummaryTail = "行处摘要为空,是否继续?";
inline constexpr const char* kMsgNumberNotPositive = "凭证号必须大于0";
inline constexpr const char* kMsgNoDate = "必须输入凭证日期";
inline constexpr const char* kMsgUnbalanced = "借方和贷方金额不平";
inline constexpr const char* kMsgReviewedNoChange = "已复核或登帐的凭证不能修改 ";
inline constexpr const char* kMsgNumberUsed = "凭证号已使用,请修改凭证号 ";
inline constexpr const char* kMsgNumberInvalid = "请输入有效的凭证编号!";
inline constexpr const char* kMsgSaved = "凭证保存成功。   ";
inline constexpr const char* kMsgNotFound = "没找到此凭证编号的凭证!";
inline constexpr const char* kMsgReviewedNoDelete = "已复核或登帐的凭证不能删除 ";
inline constexpr const char* kMsgAskDeleteVoucher = "是否删除当前凭证? ";
inline constexpr const char* kMsgAskDeleteLine = "是否删除当前分录？  ";
inline constexpr const char* kMsgAskSaveModified = "凭证已修改是否保存 ";
inline constexpr const char* kMsgAskSaveOnLeave = "凭证已修改是否保存  ";
inline constexpr const char* kMsgSaveBeforePrint = "修改保存后再打印";
inline constexpr const char* kMsgMonthClosedEntry = "此期间已经月结,无法录入凭证!";
inline constexpr const char* kMsgMonthClosedCopy = "此期间已经月结,无法复制凭证!";
inline constexpr const char* kMsgAskCopyIntoEmptyMonth = "此会计月份还没有录入凭证,是否继续复制?";
inline constexpr const char* kMsgCopyDone = "复制完成!";
inline constexpr const char* kMsgVoucherCopyFailed = "复制出现异常,复制失败!";
inline constexpr const char* kCaptionConfirm = "操作确认";
inline constexpr const char* kCaptionHint = "提示";

inline constexpr std::size_t kSummaryStoredChars = 40;  // pzzy
inline constexpr std::size_t kSummaryTypedChars = 100;  // what the grid lets one type
inline constexpr std::size_t kAuxCodeChars = 6;         // bmbm, xmbm, khbm, tjbm
inline constexpr int kMaxVoucherNumber = 32767;
inline constexpr int kMaxAttachments = 999;

// Year, month and number identify a voucher; numbers are unique in a month.
struct VoucherKey {
    int year = 0, month = 0, number = 0;
    friend bool operator==(const VoucherKey&, const VoucherKey&) = default;
};

struct VoucherLine {
    std::string summary;  // pzzy
    std::string code;     // itembm
    Money debit, credit;  // jfje, dfje
    Money foreignAmount;  // wbjf, for debit and credit lines alike
    double rate = 0;      // hl
    double debitQuantity = 0, creditQuantity = 0, unitPrice = 0;  // yl4, yl5, yl6
    std::string department, project, partner, statistics;         // bmbm, xmbm, khbm, tjbm

    // Columns this program does not edit but keeps when a stored line is saved again.
    Money foreignCredit;                     // wbdf
    std::string oldPersonCode, oldUnitCode;  // grwlbm, dwwlbm
    std::int64_t carriedId = 0;              // id
    std::string spare1, spare2, spare3;      // yl1, yl2, yl3
    bool cashFlowSplit = false;              // xjllcf
    bool stored = false;  // read from the database (a removal sets the lines-deleted flag)

    // The debit side holds lines with a positive debit or a negative credit.
    bool onDebitSide() const { return debit.cents() > 0 || credit.cents() < 0; }
    bool empty() const;  // no account code (blanks only)
    friend bool operator==(const VoucherLine&, const VoucherLine&) = default;
};

// A stored voucher as read back.
struct Voucher {
    VoucherKey key;
    std::chrono::year_month_day date{};
    int attachments = 0;                    // fjs
    std::string maker, reviewer, poster;    // zd, fh, jz
    bool reviewed = false, posted = false;  // fhbz, jzbz
    std::string source;                     // pzly
    std::vector<VoucherLine> lines;
    std::vector<std::string> counterparts;  // dfkm of each line, as stored
};

struct VoucherTotals {
    Money debit, credit;
};
// Sums as the footer shows them; nullopt when a sum leaves the money range.
std::optional<VoucherTotals> sumLines(const std::vector<VoucherLine>& lines);

// dfkm of every line: the first account of the other side, in line order,
// as the full code.
std::vector<std::string> counterpartCodes(const std::vector<VoucherLine>& lines);

std::string trimBlanks(std::string_view text);

// An amount as typed: blanks around it ignored, at most two decimals, within
// the bound of every amount entering the books (13 digits before the point).
// nullopt with the reason in `error` otherwise; empty text is refused too.
std::optional<Money> parseAmount(std::string_view text, std::string* error = nullptr);

// The month before and after a year and month.
VoucherKey previousMonth(int year, int month);
VoucherKey nextMonth(int year, int month);

}  // namespace chenglan
