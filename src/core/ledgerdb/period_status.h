#pragma once
// Month status marks and the other kinds of rows of ylTable.

#include <optional>
#include <string>
#include <string_view>

#include "core/ledgerdb/error_sink.h"

namespace chenglan {

class Database;

// Kinds of ylTable rows (column yl7).
enum class MarkKind { MonthStatus = 1, BackupSlot = 2, OpeningInUse = 3, Version = 999 };

enum class MonthMode { Open = 0, Closed = 1, Ask = 2 };

// setYJstatus: Ask answers whether the month is closed; Open/Closed write the
// mark (one row per year and month) and answer false. Year and month texts are
// trimmed. Errors go to the sink and answer false.
bool setYJstatus(Database& db, std::string_view year, std::string_view month, MonthMode mode,
                 const ErrorSink& onError = {});

bool isMonthClosed(Database& db, int year, int month, const ErrorSink& onError = {});
// The writer behind setYJstatus for callers that write the mark inside their
// own transaction: a database error is raised, not swallowed, so that the
// caller can roll back everything it wrote with it.
void writeMonthStatus(Database& db, int year, int month, bool closed);
void setMonthStatus(Database& db, int year, int month, bool closed, const ErrorSink& onError = {});

// The oldest open month (by row order) other than the current one, as the
// texts stored; nullopt when there is none or on a database error.
struct OpenMonth {
    std::string year, month;
};
std::optional<OpenMonth> otherOpenMonth(Database& db, int currentYear, int currentMonth);

// The open-months check before a voucher is saved or the carry-forward runs:
// true when the caller must stop (the user answered No to the question).
bool openMonthsCheckStops(Database& db, int currentYear, int currentMonth, const Asker& ask);
// The question text of that check.
std::string openMonthsQuestion(const OpenMonth& open, int currentYear, int currentMonth);

// DealCount: the new quantity balance of an account after posting (true) or
// reverse posting (false) a quantity line. direction 1 = debit account.
double dealCount(int direction, bool posting, double balance, double creditQuantity,
                 double debitQuantity);

// The database layout version: -1 without ylTable, 0 without a version row.
int readLayoutVersion(Database& db);

}  // namespace chenglan
