#pragma once
// The automatic split of a used account and the deletion of an account.
//
// Both ask through the Asker and then change everything in one transaction:
// a failure part-way leaves the chart, the voucher lines and the yearly rows
// as they were.

#include <string>
#include <string_view>

#include "core/ledgerdb/error_sink.h"
#include "core/setup/chart.h"
#include "core/shell/outcome.h"

namespace chenglan {

inline constexpr const char* kAskSplitUsedAccount =
    "科目已在使用,确定自动增加下级科目吗？\r建议先选择否后退出,手工将帐套做下备份处理!";
inline constexpr const char* kMsgCannotDeleteSummary = "不能删除汇总科目。";
inline constexpr const char* kMsgCannotDeleteUsed = "科目已使用不能删除。";
inline constexpr const char* kMsgCannotDeleteDepartment = "部门核算中已使用不能删除。";
inline constexpr const char* kMsgCannotDeleteProject = "项目核算中已使用不能删除。";
inline constexpr const char* kAskDeleteAccount = "科目删除后不可恢复，确认要删除？";

// Some accountcount row (any year) of the code holds a figure: an opening,
// a foreign or quantity opening, or a posted month total.
bool hasYearFigures(Database& db, std::string_view code);

// Copies every accountcount row (all years) of `from` to `to`; a row that
// `to` already has for one of those years fails the copy (unique key).
void copyYearRows(Database& db, std::string_view from, std::string_view to);

// The second question of the split, naming the old and the new code.
std::string splitConfirmText(std::string_view oldCode, std::string_view newCode);

// The code of the child a split makes: the old code, (segment length - 1)
// zeros (four at most) and "1".
std::string splitChildCode(const CodeStructure& codes, std::string_view code);

struct SplitResult {
    Outcome outcome;  // a failure with an empty message: a question was answered No
    std::string newCode;
};

// After both questions (caption "提示"): the account gets a child with the
// same row (new id, level + 1, the new code), every voucher line of every
// year moves to the child, and every yearly accountcount row is copied to
// the child while the parent keeps its own.
SplitResult splitUsedAccount(ChartScope& scope, std::string_view code, const Asker& ask);

// "删 除": refuses a summary account, a used account and one with department
// or project openings; after the question (OK/Cancel) deletes the account and
// its accountcount rows of all years. A Cancel gives a failure with an empty
// message.
Outcome deleteAccount(ChartScope& scope, std::string_view code, const Asker& ask);

}  // namespace chenglan
