#pragma once
// Voucher entry: the voucher on screen (a draft of header and lines), and
// everything the voucher window does with it: start, load, the modified
// test, saving, deleting, copying, navigating and the line tools. Questions
// go through the asker; every outcome carries the system's own text.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/ledgerdb/error_sink.h"
#include "core/shell/outcome.h"
#include "core/vouchers/voucher.h"
#include "core/vouchers/voucher_rules.h"
#include "core/vouchers/voucher_store.h"

namespace chenglan {

class Database;
struct Session;
struct Settings;

enum class EntryMode { New = 1, Change = 2, Review = 3 };

// Who enters vouchers, and under which options.
struct EntryContext {
    Database& db;
    std::string operatorName;
    bool voucherRight = false;       // the operator's right bz1
    bool editOthersAllowed = false;  // ztxx bz2
    int currentYear = 0, currentMonth = 0;
    bool warnEmptySummary = true;  // Set/InputZy 0
    ErrorSink onError;             // the error log
    // A line whose account carries a dimension needs its code (Set/RequireAuxCodes).
    bool requireAuxCodes = false;

    static EntryContext fromSession(Database& db, const Session& session, const Settings& settings,
                                    ErrorSink onError = {});
};

// The voucher on screen.
struct VoucherDraft {
    EntryMode mode = EntryMode::New;
    int number = 0;
    std::optional<std::chrono::year_month_day> date;
    int attachments = 0;
    std::vector<VoucherLine> lines;
    std::string source;  // pzly: empty for a voucher typed by hand

    // As loaded or last saved.
    std::optional<VoucherKey> savedKey;
    std::optional<std::chrono::year_month_day> savedDate;
    int savedAttachments = 0;
    std::vector<VoucherLine> savedLines;
    std::string maker, reviewer, poster;  // the name labels
    bool reviewed = false, posted = false;
    bool linesDeleted = false;

    // Takes what is on screen as stored under `key`.
    void markSaved(const VoucherKey& key);
};

inline constexpr int kNewVoucherLines = 10;

// The date of a new voucher: the login date unless it is before the current
// month; else today when today lies in the current month; else the month's
// last day.
std::chrono::year_month_day newVoucherDate(std::chrono::year_month_day loginDate, int currentYear,
                                           int currentMonth, std::chrono::year_month_day today);

// An empty voucher with the date above, the month's next number and ten
// empty lines.
VoucherDraft startNewVoucher(EntryContext& ctx, std::chrono::year_month_day loginDate,
                             std::chrono::year_month_day today);

// A new voucher on a given date, e.g. for the command line and generators.
VoucherDraft newVoucherOn(EntryContext& ctx, std::chrono::year_month_day date);

// In a new voucher, a date in or after the current month takes that month's
// next number.
void changeDate(EntryContext& ctx, VoucherDraft& draft, std::chrono::year_month_day date);

struct OpenedVoucher {
    Outcome outcome;  // "没找到此凭证编号的凭证!" when it has no line
    std::optional<VoucherDraft> draft;
};
OpenedVoucher openVoucher(Database& db, const VoucherKey& key, EntryMode mode = EntryMode::Change);

// Removes lines without account code (a stored one sets the lines-deleted
// flag). Returns true when no line remains.
bool removeEmptyLines(VoucherDraft& draft);
// The modified test: removes empty lines first, then compares with the
// voucher as loaded or last saved.
bool isModified(VoucherDraft& draft);

// Refusal of a change to another operator's voucher, unless the account set
// allows it.
std::optional<std::string> othersVoucherRefusal(const EntryContext& ctx, const VoucherDraft& draft);

enum class SaveStatus { Saved, Nothing, Refused, Declined, Failed };
struct SaveResult {
    SaveStatus status = SaveStatus::Nothing;
    Outcome outcome;  // the text to show: success box, refusal or error
    int line = -1;    // the refused line (0-based) for the cursor
    FocusColumn focus = FocusColumn::None;

    bool saved() const { return status == SaveStatus::Saved; }
};

// Saving: the open-months check, the rights, the auxiliary codes of
// dimensions a line's account does not carry blanked, every rule of the
// voucher, the numbering of a new voucher, then all lines in one transaction (the
// voucher's cash-flow split rows follow a changed number or date). A failed
// write rolls back, goes to the error log and is shown; the draft stays as
// typed. On success the draft becomes the saved voucher (change mode).
SaveResult saveVoucher(EntryContext& ctx, VoucherDraft& draft, const Asker& ask);

// Before the window leaves the voucher on screen. `kind` picks the question:
// navigation and number entry ask "凭证已修改是否保存 ", leaving asks
// "凭证已修改是否保存  ", and a new voucher saves a mode-1 voucher without
// asking. Returns true when the window may go on.
enum class LeaveKind { Navigate, NewVoucher, Close };
struct LeaveResult {
    bool proceed = true;
    std::optional<SaveResult> save;  // when a save was tried
};
LeaveResult settleBeforeLeaving(EntryContext& ctx, VoucherDraft& draft, LeaveKind kind,
                                const Asker& ask);

struct DeleteResult {
    Outcome outcome;
    bool deleted = false;
    // What to show next: the previous voucher, else the next, else a new one.
    std::optional<VoucherKey> show;
    bool startNew = false;
};
DeleteResult deleteVoucher(EntryContext& ctx, VoucherDraft& draft, const Asker& ask);

struct CopyResult {
    Outcome outcome;
    std::optional<VoucherKey> copy;
};
// Copies a stored voucher to a date as a new voucher with the next number
// of that month: made by the operator, unreviewed, unposted, without source
// mark and cash-flow split.
CopyResult copyVoucher(EntryContext& ctx, const VoucherKey& source,
                       std::chrono::year_month_day target, const Asker& ask);

// Navigation from the voucher on screen, after settling its changes.
struct NavigateResult {
    bool moved = false;
    std::optional<VoucherDraft> draft;
    std::optional<SaveResult> save;
};
NavigateResult navigate(EntryContext& ctx, VoucherDraft& draft, Navigation where, const Asker& ask);

// Line tools of the grid.
Outcome addLine(const EntryContext& ctx, VoucherDraft& draft);
// Asks before removing a line with an account and an amount.
Outcome deleteLine(const EntryContext& ctx, VoucherDraft& draft, int index, const Asker& ask);
// Exchanges debit and credit amounts and quantities of the line.
void swapLine(VoucherDraft& draft, int index);
// Puts the difference of the other lines on this line. False when a sum
// leaves the money range (nothing changes then).
bool balanceLine(VoucherDraft& draft, int index);
// A new account clears what belonged to the old one: the four auxiliary
// codes, the quantities and the foreign amount and rate.
void setLineAccount(VoucherLine& line, const std::string& code);

// The foreign-amount dialog: the local amount (rate x foreign amount, to the
// cent) goes to the credit when the credit is non-zero, else to the debit.
// False when the product leaves the money range (nothing changes then).
bool applyForeignAmount(VoucherLine& line);

// The quantity dialog's result on the debit or credit side: the amount,
// the quantity on that side (the other side 0), the unit price, and the
// summary with its quantity part " #price ×quantity+unit=amount" replaced.
void applyQuantity(VoucherLine& line, bool debitSide, Money amount, double quantity,
                   double unitPrice, std::string_view unitPriceText, std::string_view unit);
// The summary without an earlier quantity part: cut at the first "#", and
// the blank before it.
std::string summaryWithoutQuantity(std::string_view summary);

// The footer: "￥" and the total as "#0,.00", "￥0.00" when it cannot be formed.
std::string footerTotal(const std::optional<Money>& total);

}  // namespace chenglan
